// Reading the HWC files from the drive (whole into the table) and the module-list upload,
// against a drive that serves prepared files and records every request.
#include "hwc_test_util.h"

#include "HWconfig/HWC_Device_Reader.h"
#include "HWconfig/HWconfig_Connect.h"
#include "device/DEVICE_CMD.h"

#include <functional>

using namespace hwc_test;
using Req = Fake_Drive::Request;

// Fixture for reading a drive into a worker's table and for uploading its module list. Its two
// helpers reduce HWC_File_Table to file numbers and row counts, so one comparison shows which
// files were kept, in what order, and how far a refused file had got.
class ConnectTest : public Hwc_Fixture {
protected:
    static std::vector<int> file_ids(const HWconfig_Worker& w)
    {
        std::vector<int> v;
        for (const auto& t : w.HWC_File_Table) v.push_back(t.FileID);
        return v;
    }
    // The count includes header rows, so a table holding only its header counts 1, and a 32-word
    // record split into rows of eight words adds 4.
    static std::vector<size_t> row_counts(const HWconfig_Worker& w)
    {
        std::vector<size_t> v;
        for (const auto& t : w.HWC_File_Table) v.push_back(t.Row_List.size());
        return v;
    }
};

TEST_F(ConnectTest, ReadWholeDriveThenConvert)
{
    const auto files = Build_Drive({{2, 0x200, PM, {{100, 0x201, 0}}}, {3, 0x300, DM_2, {{1, 0x301, 0}, {2, 0x302, 1}}}},
                                   {{6, 0, "", {{0, 0x110, -1}}}}, {{1, 0x300, "MB"}});
    Fake_Drive drive(files);
    HWconfig_Worker w;
    HWconfig_Connect c(drive);
    ASSERT_TRUE(c.Read_Full_HWC_Content(w)) << c.ErrMsg;
    ASSERT_EQ(w.HWC_File_Table.size(), 10u);
    // Every file is kept word for word.
    for (int n = 1; n <= 10; ++n) {
        const auto& t = w.HWC_File_Table[size_t(n - 1)];
        EXPECT_EQ(t.FileID, n);
        std::vector<uint16_t> words;
        // The rows of a file joined in order must give the drive's words again, header included.
        // The cast undoes the signed storage of a row's words before they are compared with the
        // unsigned ones.
        for (const auto& r : t.Row_List)
            for (int16_t x : r.Val_Row) words.push_back(static_cast<uint16_t>(x));
        EXPECT_EQ(words, files.at(n)) << "File " << n;
    }
    // File 1: header rows at 0 and 8, records at 16 and 24; File 2 record by record;
    // later files record by record at 8 + size x j.
    const std::vector<Req> head = {{1, 0, 8}, {1, 8, 8}, {1, 16, 8}, {1, 24, 8}, {2, 0, 8}, {2, 8, 8}, {2, 16, 8},
                                   {3, 0, 8}, {4, 0, 8}, {4, 8, 32}, {5, 0, 8}, {5, 8, 32}};
    // Stops the test if there are fewer requests than expected, because the next line builds a
    // range of head.size() elements from the start of the list. Only that prefix is compared;
    // requests for the later files are left open.
    ASSERT_GE(drive.requests.size(), head.size());
    EXPECT_EQ(std::vector<Req>(drive.requests.begin(), drive.requests.begin() + long(head.size())), head);

    ASSERT_TRUE(w.Convert_HWC_Table_To_DS()) << w.ErrMsg;
    ASSERT_EQ(w.moduleList.size(), 3u);
    EXPECT_EQ(w.moduleList[1]->modelBarcode, "MB");
    EXPECT_EQ(w.moduleList[1]->unitList[1]->tableID, 1);

    // A second read starts from an empty table.
    ASSERT_TRUE(c.Read_Full_HWC_Content(w));
    // Ten tables again, not twenty: the read replaces the table rather than adding to it.
    EXPECT_EQ(w.HWC_File_Table.size(), 10u);
}

TEST_F(ConnectTest, ReadOffsetsAndRowCounts)
{
    auto files = Build_Drive({}, {}, {}, 32, 3);
    // Word 2 of File 1's first row is the number of files to read, so Files 5 to 10 must not be
    // requested although the drive was built with them.
    files[1][2] = 4;   // four files only
    // File 4 with two records of 24 words.
    files[4] = {};
    Put_Row(files[4], {3, 2, 24});
    files[4].resize(8 + 48, 0x55);
    Fake_Drive drive(files);
    HWconfig_Worker w;
    HWconfig_Connect c(drive);
    ASSERT_TRUE(c.Read_Full_HWC_Content(w)) << c.ErrMsg;
    EXPECT_EQ(file_ids(w), (std::vector<int>{1, 2, 3, 4}));
    // File 1 has two header rows and three records, which makes 5. File 4 has one header row and
    // two records of 24 words, each split into 24 / 8 = 3 rows, which makes 1 + 2 x 3 = 7.
    EXPECT_EQ(row_counts(w), (std::vector<size_t>{5, 1, 1, 7}));
    const std::vector<Req> want = {{1, 0, 8}, {1, 8, 8}, {1, 16, 8}, {1, 24, 8}, {1, 32, 8}, {2, 0, 8},
                                   {3, 0, 8}, {4, 0, 8}, {4, 8, 24}, {4, 32, 24}};
    EXPECT_EQ(drive.requests, want);

    // The same worker is read into again from a drive of two files, so the four tables of the
    // earlier read have to be gone afterwards.
    files[1][2] = 2;
    Fake_Drive two(files);
    ASSERT_TRUE(HWconfig_Connect(two).Read_Full_HWC_Content(w));
    EXPECT_EQ(file_ids(w), (std::vector<int>{1, 2}));
}

TEST_F(ConnectTest, ReadFailuresAndTheirMessages)
{
    const auto base = Build_Drive({{3, 0x300, DM_1, {{1, 0x301, 0}}}, {3, 0x301, DM_1, {{2, 0x311, 0}}},
                                   {3, 0x302, DM_1, {{3, 0x321, 0}}}},
                                  {}, {}, 24, 3);
    // Each case fails one read, given as file and word offset, and expects the message for that
    // place. The offsets follow from the layout: File 1's third record is at 16 + 2 x 8 = 32, and
    // File 5's record 2, counted from 0, is at 8 + 2 x 24 = 56. The kept list stops before the
    // failing file, since a partly read file does not enter the table.
    struct Case {
        const char* name;
        std::pair<int, int> fail;
        std::string error;
        std::vector<int> kept;
    } cases[] = {
        {"File 1 header", {1, 0}, "CMD_read_HWC_N() Failed! << F:1,R:0,Size:8", {}},
        {"File 1 second header row", {1, 8}, "Reading F1 Row2 Failed! << F:1,R:8,Size:8:Illegal data address", {}},
        {"File 1 third record", {1, 32}, "Reading F1 Row2+n Failed! << F:1,R:32,Size:8:Illegal data address", {}},
        {"File 2 record", {2, 16}, "CMD_read_HWC_N() Failed! << F:2,R:16,Size:8", {1}},
        {"File 3 header", {3, 0}, "CMD_read_HWC_N() Failed! << F:3,R:0,Size:8", {1, 2}},
        {"File 5 record 2", {5, 56}, "CMD_read_HWC_N() Failed! << F:5,R:56,Size:24", {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        Fake_Drive drive(base);
        drive.fail_at.insert(c.fail);
        HWconfig_Worker w;
        HWconfig_Connect con(drive);
        // Remembers the log's position so that log_since returns just the entries this read adds,
        // not those of earlier cases.
        const size_t at = mark();
        EXPECT_FALSE(con.Read_Full_HWC_Content(w)) << c.name;
        EXPECT_EQ(con.ErrMsg, c.error) << c.name;
        EXPECT_EQ(file_ids(w), c.kept) << c.name;
        const auto log = log_since(at);
        ASSERT_EQ(log.size(), 1u);
        // The source line number after the last L is copied from the entry itself. Everything
        // before it is compared exactly, while edits that move the logging line do not break the
        // test.
        EXPECT_EQ(log[0], "(400): " + c.error + " ::HWconfig_Connect::Read_Full_HWC_Content in #L" +
                              log[0].substr(log[0].rfind('L') + 1));
    }

    // File 3 gets one record of 12 words, which is not a whole number of 8-word rows. The words
    // can be read, but the record cannot be added as rows, so File 3 is left out of the table.
    auto twelve = base;
    twelve[3] = {};
    Put_Row(twelve[3], {3, 1, 12});
    twelve[3].resize(20);
    Fake_Drive drive(twelve);
    HWconfig_Worker w;
    HWconfig_Connect con(drive);
    EXPECT_FALSE(con.Read_Full_HWC_Content(w));
    EXPECT_EQ(con.ErrMsg, "Add a File_n Data Record row failed!");
    EXPECT_EQ(file_ids(w), (std::vector<int>{1, 2}));
}

TEST_F(ConnectTest, RecordSizesBeyondTheReceiveBufferAreRefused)
{
    // 101 is the first size above the 100-word buffer. -8 is stored as 0xFFF8 and has to be taken
    // as a negative size, not as 65528, which the message confirms by printing it signed.
    for (int size : {101, -8}) {
        for (int file : {1, 2, 5}) {
            auto files = Build_Drive({{3, 0x300, DM_1, {{1, 0x301, 0}}}});
            // File 1 gives its record size in its second header row, at word 8 + 2 = 10; the other
            // files give it in word 2 of their only header row.
            files[file][file == 1 ? 10 : 2] = static_cast<uint16_t>(size);
            Fake_Drive drive(files);
            HWconfig_Worker w;
            HWconfig_Connect con(drive);
            EXPECT_FALSE(con.Read_Full_HWC_Content(w));
            EXPECT_EQ(con.ErrMsg, "HWC Error: File " + std::to_string(file) + " record size " + std::to_string(size) +
                                      " does not fit the receive buffer of 100 words!");
            for (const auto& r : drive.requests) EXPECT_LE(r.count, 100);
        }
    }
}

TEST_F(ConnectTest, WordsOfAShortRecordNotSentAreZero)
{
    auto files = Build_Drive({});
    files[2] = {};
    // Two records of 3 words each, so the second starts at word 8 + 3 = 11. In File 2 a record
    // shorter than a row still takes a row of its own, and its words 3 to 7 must be zero.
    Put_Row(files[2], {3, 2, 3});
    files[2].insert(files[2].end(), {0xA1, 0xA2, 0xA3, 0xB1, 0xB2, 0xB3});
    Fake_Drive drive(files);
    HWconfig_Worker w;
    ASSERT_TRUE(HWconfig_Connect(drive).Read_Full_HWC_Content(w));
    const auto& f2 = w.HWC_File_Table[1];
    ASSERT_EQ(f2.Row_List.size(), 3u);
    const int16_t want[8] = {0xB1, 0xB2, 0xB3, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(want, want + 8, f2.Row_List[2].Val_Row));
    // The header row read before is not left over in the record rows either.
    EXPECT_EQ(f2.Row_List[1].Val_Row[3], 0);
}

// With no COM object set, the very first request fails. The connection's message says which read
// failed, while the cause is obtained from the reader's own last error.
TEST_F(ConnectTest, ThroughTheDeviceCommandLayer)
{
    DEVICE_CMD device;
    HWC_Device_Reader reader(device);
    HWconfig_Worker w;
    HWconfig_Connect con(reader);
    EXPECT_FALSE(con.Read_Full_HWC_Content(w));
    EXPECT_EQ(con.ErrMsg, "CMD_read_HWC_N() Failed! << F:1,R:0,Size:8");
    EXPECT_EQ(reader.Get_Last_Error(), "COM object is not set!");
}

// ---- the module-list upload ----

TEST_F(ConnectTest, UploadBuildsTheModulesAndTables)
{
    Fake_Drive drive(Build_Upload_Drive({{3, CM_48, {{200, 0}}}, {5, DM_2, {{1, 0}, {2, 1}}}, {4, PM, {{100, 0}}}}));
    HWconfig_Worker w;
    // Leftovers from earlier work: three default tables and one module. The exact sizes checked
    // below hold only if the upload clears both lists first.
    w.HWC_File_Table.resize(3);
    w.moduleList.push_back(std::make_unique<Module_Base>());
    HWconfig_Connect con(drive);
    ASSERT_TRUE(con.UploadModuleList(w)) << con.ErrMsg;
    // Placed in kind order by the editing rules.
    ASSERT_EQ(w.moduleList.size(), 3u);
    EXPECT_EQ(w.moduleList[0]->modelName, "KPM-P20A");
    EXPECT_EQ(w.moduleList[1]->modelName, "DMK41A-2");
    EXPECT_EQ(w.moduleList[2]->modelName, "KCM-KT20A");
    EXPECT_EQ(w.moduleList[0]->unitList[0]->stationID, 100);
    EXPECT_EQ(w.moduleList[1]->unitList[1]->stationID, 2);
    EXPECT_EQ(w.moduleList[1]->unitList[1]->tableID, 1);
    EXPECT_EQ(w.moduleList[2]->unitList[0]->stationID, 200);
    // The tables keep the order of File 2's records, 3, 5, 4, although the module list above has
    // been arranged differently.
    EXPECT_EQ(file_ids(w), (std::vector<int>{1, 2, 3, 5, 4}));
    // File 1 contributes only its first row here, unlike in the whole read. File 2 has its header
    // and three 8-word records, and each module file has its header and one 32-word record, 1 + 4
    // = 5 rows.
    EXPECT_EQ(row_counts(w), (std::vector<size_t>{1, 4, 5, 5, 5}));
    // File 2's three records come in one request of 24 words. A module's record lies in its file
    // at the module's position in File 2, at 8 + 32 x position: position 0 is word 8 of File 3,
    // position 1 word 40 of File 5 and position 2 word 72 of File 4.
    const std::vector<Req> want = {{1, 0, 8}, {2, 0, 8}, {2, 8, 24}, {3, 0, 8}, {3, 8, 32},
                                   {5, 0, 8}, {5, 40, 32}, {4, 0, 8}, {4, 72, 32}};
    EXPECT_EQ(drive.requests, want);
}

TEST_F(ConnectTest, UploadWithoutModules)
{
    Fake_Drive drive(Build_Upload_Drive({}));
    HWconfig_Worker w;
    // An empty list is a success, not an error, and leaves the header rows of Files 1 and 2 in the
    // table.
    ASSERT_TRUE(HWconfig_Connect(drive).UploadModuleList(w));
    EXPECT_TRUE(w.moduleList.empty());
    EXPECT_EQ(file_ids(w), (std::vector<int>{1, 2}));
    EXPECT_EQ(row_counts(w), (std::vector<size_t>{1, 1}));
}

TEST_F(ConnectTest, UploadBatches)
{
    // Requests hold whole records: 16 records of 8 words are split into 15 x 8 = 120 words and a
    // last 8, yet 14 x 9 = 126 and 2 x 100 = 200 words each go in one request. The rows are cut
    // from the words received, not one per record: 10 x 12 = 120 words give 15 rows plus the
    // header, and 126 words also give 15, the last six words making no row.
    struct Case {
        int records, length;
        std::vector<Req> batches;
        size_t f2Rows;
    } cases[] = {
        {16, 8, {{2, 8, 120}, {2, 128, 8}}, 17},
        {10, 12, {{2, 8, 120}}, 16},
        {14, 9, {{2, 8, 126}}, 16},
        {2, 100, {{2, 8, 200}}, 26},
    };
    for (const auto& c : cases) {
        // IO modules (kind 0) are accepted up to 16 times.
        std::vector<Upload_Module> mods(size_t(c.records), Upload_Module{6, IOM, {{7, 0}}});
        Fake_Drive drive(Build_Upload_Drive(mods, c.length, 16));
        HWconfig_Worker w;
        HWconfig_Connect con(drive);
        ASSERT_TRUE(con.UploadModuleList(w)) << con.ErrMsg;
        std::vector<Req> got;
        for (const auto& r : drive.requests)
            if (r.file == 2 && r.offset != 0) got.push_back(r);
        EXPECT_EQ(got, c.batches) << c.records << "x" << c.length;
        EXPECT_EQ(w.HWC_File_Table[1].Row_List.size(), c.f2Rows);
        EXPECT_EQ(w.moduleList.size(), size_t(c.records));
    }
}

TEST_F(ConnectTest, UploadModuleFilesSharedAndFailing)
{
    // Two modules naming file 5: a table each, holding the header row and its own record.
    Fake_Drive drive(Build_Upload_Drive({{5, DM_1, {{1, 0}}}, {5, DM_2, {{2, 0}, {3, 0}}}, {5, DM_1, {{4, 0}}}}));
    HWconfig_Worker w;
    HWconfig_Connect con(drive);
    ASSERT_TRUE(con.UploadModuleList(w));
    EXPECT_EQ(file_ids(w), (std::vector<int>{1, 2, 5, 5, 5}));
    // Table 3 belongs to the second module, and its row 1 is the first row of that module's
    // record, just after the header row. Finding DM_2's code here shows that position 1 was read
    // from word 40, not the first record again.
    EXPECT_EQ(w.HWC_File_Table[3].Row_List[1].Val_Row[3], 0x0100);   // DM_2's code, last word

    // The third module's record cannot be read.
    drive.fail_at.insert({5, 8 + 2 * 32});
    drive.requests.clear();
    const size_t at = mark();
    EXPECT_FALSE(con.UploadModuleList(w));
    EXPECT_EQ(con.ErrMsg, "CMD_read_HWC_N() Failed! << F:5,R:72,Size:32 :Illegal data address");
    EXPECT_EQ(w.moduleList.size(), 2u);
    // The third module's table stays with its header row alone, because the header was read before
    // the record failed. The first two modules and their full tables are kept.
    EXPECT_EQ(row_counts(w), (std::vector<size_t>{1, 4, 5, 5, 1}));
    const auto log = log_since(at);
    ASSERT_EQ(log.size(), 2u);   // logged by the module read and again by the upload
    EXPECT_NE(log[0].find("::HWconfig_Connect::ReadModuleFile_AddModule in"), std::string::npos);
    EXPECT_NE(log[1].find("::HWconfig_Connect::UploadModuleList in"), std::string::npos);
}

TEST_F(ConnectTest, UploadRefusals)
{
    const auto base = Build_Upload_Drive({{3, DM_1, {{1, 0}}}, {3, DM_2, {{2, 0}, {3, 0}}}});
    // Each case spoils one word or file of a good drive, and the row counts show how far the
    // upload got. A record count of 1 in File 3 still serves the module at position 0, so the
    // refusal comes at position 1, after a full table of 5 rows. Size 104 is 13 whole rows, so it
    // tests the buffer limit and not the row rule that 12 breaks. Too many units are noticed only
    // once the record's rows are in the table.
    struct Case {
        const char* name;
        std::function<void(Files&)> spoil;
        std::string error;
        std::vector<size_t> rows;   // the tables kept
    } cases[] = {
        {"header records not 3", [](Files& f) { f[3][0] = 2; }, "File 3: Header Record count is not 3!", {1, 3, 1}},
        {"module record length 12", [](Files& f) { f[3][2] = 12; }, "Add a File_n Data Record row failed!", {1, 3, 1}},
        {"module file shorter than File 2", [](Files& f) { f[3][1] = 1; },
         "File 3Count:1 is not match with File 2:1", {1, 3, 5, 1}},
        {"module record length beyond the buffer", [](Files& f) { f[3][2] = 104; },
         "HWC Error: File 3 record size 104 does not fit the receive buffer of 100 words!", {1, 3, 1}},
        {"units beyond the record", [](Files& f) { f[3][8 + 5] = 4; },
         "HWC Error: File 3 record of 32 words cannot hold 4 units!", {1, 3, 5}},
        {"more than 16 records", [](Files& f) { f[2][1] = 17; }, "HWC Error: File 2 lists 17 module records, more than 16!",
         {1}},
        {"record length under 3", [](Files& f) { f[2][2] = 2; }, "HWC Error: File 2 record length 2 is under 3 words!",
         {1}},
        {"record length beyond the buffer", [](Files& f) { f[2][2] = 101; },
         "HWC Error: File 2 record size 101 does not fit the receive buffer of 100 words!", {1}},
        // A record not at its own position: the files are read whole, which this drive's
        // File 1 (one row) cannot give.
        {"position word", [](Files& f) { f[2][8 + 8 + 1] = 5; },
         "Reading F1 Row2 Failed! << F:1,R:8,Size:8:Illegal data address", {}},
        {"File 1", [](Files& f) { f.erase(1); }, "CMD_read_HWC_N() Failed! << F:1,R:0,Size:8", {}},
    };
    for (const auto& c : cases) {
        Files f = base;
        c.spoil(f);
        Fake_Drive drive(f);
        HWconfig_Worker w;
        HWconfig_Connect con(drive);
        EXPECT_FALSE(con.UploadModuleList(w)) << c.name;
        EXPECT_EQ(con.ErrMsg, c.error) << c.name;
        EXPECT_EQ(row_counts(w), c.rows) << c.name;
        // The bound is 220 and not 100 because one request for File 2 may carry several records
        // and so exceed the size allowed for a single record.
        for (const auto& r : drive.requests) EXPECT_LE(r.count, 220) << c.name;
    }

    // A module the kind rules refuse.
    std::vector<Upload_Module> cms = {{3, CM_48, {{200, 0}}}, {3, CM_KT17R, {{201, 0}}}};
    Fake_Drive drive(Build_Upload_Drive(cms));
    HWconfig_Worker w;
    HWconfig_Connect con(drive);
    EXPECT_FALSE(con.UploadModuleList(w));
    EXPECT_EQ(con.ErrMsg, "Add Module Failed :Control Module is Full. Max = 1");
    EXPECT_EQ(w.moduleList.size(), 1u);
}

// A drive whose File 2 gives the module's kind in word 1 follows the conversion's reading:
// after the File 2 record that shows it, the upload reads the files whole and converts
// them, the same list the device's own read gives (no limit of 16 records in that reading).
TEST_F(ConnectTest, UploadOfADriveInTheConversionsReadingReadsItWholeAndConverts)
{
    std::vector<Module_Rec> seventeen;
    for (int i = 0; i < 17; ++i) seventeen.push_back({4, 0x500 + i, IOM, {{10 + i, 0x600 + i, i}}});
    struct Case {
        const char* name;
        Files files;
        // The few reads by which the upload recognises the drive's reading. Four records of File 2
        // are fetched together as 32 words, but with seventeen listed only the first record is
        // fetched, and the limit of 16 must not refuse the drive.
        std::vector<Req> upload_reads;   // before the whole read
        size_t modules;
    } cases[] = {
        {"four modules, a virtual one, texts",
         Build_Drive({{2, 0x200, PM, {{100, 0x201, 0}}},
                      {3, 0x300, DM_2, {{1, 0x301, 0}, {2, 0x302, 1}}},
                      {1, 0x100, CM_48, {{200, 0x101, 0}}},
                      {3, 0x400, DM_1, {{3, 0x401, 2}}}},
                     {{6, 0, "", {{0, 0x110, -1}}}}, {{1, 0x300, "MB"}, {4, 0x401, "motor 3"}}),
         {{1, 0, 8}, {2, 0, 8}, {2, 8, 32}}, 5},
        {"seventeen modules", Build_Drive(seventeen), {{1, 0, 8}, {2, 0, 8}, {2, 8, 8}}, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fake_Drive whole(c.files);
        // The reference result, made by the separate steps of whole read and conversion. The
        // upload below has to give the same tables and modules in the same order.
        HWconfig_Worker want;
        ASSERT_TRUE(HWconfig_Connect(whole).Read_Full_HWC_Content(want));
        ASSERT_TRUE(want.Convert_HWC_Table_To_DS()) << want.ErrMsg;
        ASSERT_EQ(want.moduleList.size(), c.modules);

        Fake_Drive drive(c.files);
        HWconfig_Worker w;
        w.moduleList.push_back(std::make_unique<Module_Base>());
        HWconfig_Connect con(drive);
        const size_t at = mark();
        ASSERT_TRUE(con.UploadModuleList(w)) << con.ErrMsg;
        // Changing to the other reading is a normal course of the upload, so nothing may be logged
        // as an error.
        EXPECT_TRUE(log_since(at).empty());
        std::vector<Req> reads = c.upload_reads;
        // After the first reads the whole read starts again from File 1 and repeats its full
        // sequence of requests; the rows already fetched are not reused.
        reads.insert(reads.end(), whole.requests.begin(), whole.requests.end());
        EXPECT_EQ(drive.requests, reads);
        EXPECT_EQ(file_ids(w), file_ids(want));
        EXPECT_EQ(row_counts(w), row_counts(want));
        ASSERT_EQ(w.moduleList.size(), want.moduleList.size());
        for (size_t i = 0; i < w.moduleList.size(); ++i) {
            const Module_Base& a = *w.moduleList[i];
            const Module_Base& b = *want.moduleList[i];
            EXPECT_EQ(a.QIPCode, b.QIPCode) << i;
            EXPECT_EQ(a.modelName, b.modelName) << i;
            EXPECT_EQ(a.modelBarcode, b.modelBarcode) << i;
            EXPECT_EQ(a.layoutID, b.layoutID) << i;
            ASSERT_EQ(a.unitList.size(), b.unitList.size()) << i;
            for (size_t u = 0; u < a.unitList.size(); ++u) {
                EXPECT_EQ(a.unitList[u]->stationID, b.unitList[u]->stationID) << i << "." << u;
                EXPECT_EQ(a.unitList[u]->tableID, b.unitList[u]->tableID) << i << "." << u;
                EXPECT_EQ(a.unitList[u]->MotorName, b.unitList[u]->MotorName) << i << "." << u;
            }
        }
    }
}

TEST_F(ConnectTest, UploadInTheConversionsReadingEndsWithTheReadsOrTheConversionsMessage)
{
    const auto base = Build_Drive({{3, 0x300, DM_2, {{1, 0x301, 0}, {2, 0x302, 1}}}, {4, 0x500, IOM, {{7, 0x501, 0}}}});
    // The first case fails during the whole read, whose message is passed on unchanged. The second
    // reads without error and fails in the conversion, so its message is put behind the
    // conversion's prefix. The word changed there, 8 + 8 + 1, is word 1 of File 2's second record.
    struct Case {
        const char* name;
        std::function<void(Files&, Fake_Drive&)> spoil;
        std::string error;
    } cases[] = {
        {"a module record refused", [](Files&, Fake_Drive& d) { d.fail_at.insert({5, 8}); },
         "CMD_read_HWC_N() Failed! << F:5,R:8,Size:32"},
        {"a kind past the largest", [](Files& f, Fake_Drive&) { f[2][8 + 8 + 1] = 7; },
         "Convert_HWC_Table_To_DS() failed! :HWC Error: the current MIN is >max MID!"},
    };
    for (const Case& c : cases) {
        Files f = base;
        Fake_Drive drive(f);
        // The spoiling works on the files held by the drive already built, since some cases change
        // its words and others its list of failing reads.
        c.spoil(drive.files, drive);
        HWconfig_Worker w;
        HWconfig_Connect con(drive);
        const size_t at = mark();
        EXPECT_FALSE(con.UploadModuleList(w)) << c.name;
        EXPECT_EQ(con.ErrMsg, c.error) << c.name;
        const auto log = log_since(at);
        // Guards the call to back() below. Only the last entry is compared, which leaves room for
        // entries logged earlier by the steps inside the upload.
        ASSERT_FALSE(log.empty()) << c.name;
        EXPECT_NE(log.back().find(c.error + " ::HWconfig_Connect::UploadModuleList in"), std::string::npos)
            << log.back();
    }
}
