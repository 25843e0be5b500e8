// The HWC file table: rows, copies, sizes, the readable dump, and the module list built
// from the table.
#include "hwc_test_util.h"

#include "device/CMotorBarcodeTranslator_V45.h"

#include <regex>

using namespace hwc_test;

namespace {

// A worker's table made of the prepared files 1 to last, as a full read stores them.
void Fill_Table(HWconfig_Worker& w, const Files& f, int last = 10)
{
    w.HWC_File_Table.clear();
    for (int n = 1; n <= last; ++n) {
        ST_HWC_FILE_TABLE t;
        t.FileID = n;
        const auto& words = f.at(n);
        for (size_t i = 0; i + 8 <= words.size(); i += 8) {
            int16_t row[8];
            for (int k = 0; k < 8; ++k) row[k] = static_cast<int16_t>(words[i + size_t(k)]);
            t.Add_Row(8, row);
        }
        w.HWC_File_Table.push_back(t);
    }
}

} // namespace

class TableTest : public Hwc_Fixture {
protected:
    void TearDown() override
    {
        Set_Motor_Barcode_Translator_Hooks({});
        Hwc_Fixture::TearDown();
    }
};

TEST_F(TableTest, AppendRowsAndCopies)
{
    const int16_t w[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ST_HWC_FILE_TABLE t;
    EXPECT_FALSE(t.Add_Row(9, w));
    EXPECT_TRUE(t.Row_List.empty());
    EXPECT_TRUE(t.Add_Row(3, w));
    ASSERT_EQ(t.Row_List.size(), 1u);
    EXPECT_EQ(t.Row_List[0].Val_Row[7], 8);
    EXPECT_FALSE(t.Add_Rows(12, w));
    EXPECT_FALSE(t.Add_Rows(-8, w));
    EXPECT_TRUE(t.Add_Rows(0, w));
    EXPECT_EQ(t.Row_List.size(), 1u);
    EXPECT_TRUE(t.Add_Rows(16, w));
    ASSERT_EQ(t.Row_List.size(), 3u);
    EXPECT_EQ(t.Row_List[2].Val_Row[0], 9);

    ST_HWC_FILE_TABLE copy = t;
    copy.Add_Row(8, w);
    EXPECT_EQ(t.Row_List.size(), 3u);
    EXPECT_EQ(t.Get_Data_Size(), 48);
}

TEST_F(TableTest, SizeOfTheWholeTable)
{
    HWconfig_Worker w;
    EXPECT_EQ(w.Calc_HWC_File_Table_Size(), 0);
    w.HWC_File_Table.resize(3);
    const size_t rows[] = {1, 17, 2};
    for (int i = 0; i < 3; ++i) {
        w.HWC_File_Table[size_t(i)].FileID = i + 1;
        w.HWC_File_Table[size_t(i)].Row_List.resize(rows[i]);
    }
    const size_t at = mark();
    EXPECT_EQ(w.Calc_HWC_File_Table_Size(), 320);
    const auto log = log_since(at);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rfind("(300): File 1:16 ::HWconfig_Worker::Calc_HWC_File_Table_Size", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("(300): File 2:272 ", 0), 0u);
    EXPECT_EQ(log[2].rfind("(300): File 3:32 ", 0), 0u);
}

TEST_F(TableTest, DumpFile)
{
    HWconfig_Worker w;
    auto p = user / "dump.ini";
    testsupport::write_bytes(p, "[Old]\nkey=value\n");
    ASSERT_TRUE(w.Save_HWC_File_Table_as_file(p));
    auto stamp = [](std::string s) {
        return std::regex_replace(s, std::regex("DateTime=\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d"), "DateTime=T");
    };
    EXPECT_EQ(stamp(testsupport::read_bytes(p)), "[TDateTme]\nDateTime=T\n\n");

    w.HWC_File_Table.resize(4);
    auto& a = w.HWC_File_Table[0];
    a.FileID = 3;
    a.Row_List.resize(2);
    a.Row_List[0].Val_Row[0] = 3;
    a.Row_List[0].Val_Row[1] = 1;
    a.Row_List[0].Val_Row[2] = -1;
    a.Row_List[1].Val_Row[0] = 0x1234;
    w.HWC_File_Table[1].FileID = 1;   // no rows: no section
    auto& b = w.HWC_File_Table[2];
    b.FileID = 3;
    b.Row_List.resize(1);
    b.Row_List[0].Val_Row[7] = 7;
    auto& c = w.HWC_File_Table[3];
    c.FileID = -2;
    c.Row_List.resize(1);
    ASSERT_TRUE(w.Save_HWC_File_Table_as_file(p));
    EXPECT_EQ(stamp(testsupport::read_bytes(p)), "[TDateTme]\nDateTime=T\n"
                                                 "\n[File_3]\n"
                                                 "0=0000, 0000, 0000, 0000, 0000, 0000, 0000, 0007, \n"
                                                 "1=1234, 0000, 0000, 0000, 0000, 0000, 0000, 0000, \n"
                                                 "\n[File_-2]\n"
                                                 "0=0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, \n\n");
    a.Row_List.pop_back();
    w.HWC_File_Table.resize(1);
    ASSERT_TRUE(w.Save_HWC_File_Table_as_file(p));
    EXPECT_EQ(stamp(testsupport::read_bytes(p)),
              "[TDateTme]\nDateTime=T\n\n[File_3]\n0=0003, 0001, FFFF, 0000, 0000, 0000, 0000, 0000, \n\n");

    EXPECT_FALSE(w.Save_HWC_File_Table_as_file(user / "no/such/folder/dump.ini"));
    EXPECT_NE(w.ErrMsg.find("No such file or directory"), std::string::npos) << w.ErrMsg;
    EXPECT_NE(log_values().back().find("HWconfig_Worker::Save_HWC_File_Table_as_file"), std::string::npos);
    EXPECT_EQ(w.HWC_File_Table.size(), 1u);
}

TEST_F(TableTest, ConvertEmptyAndIncompleteTables)
{
    HWconfig_Worker w;
    EXPECT_TRUE(w.Convert_HWC_Table_To_DS());
    EXPECT_TRUE(w.moduleList.empty());

    // A table holding only File 1 is refused with a clear error instead of an uncaught
    // out-of-range access.
    Fill_Table(w, Build_Drive({}), 1);
    const size_t at = mark();
    EXPECT_FALSE(w.Convert_HWC_Table_To_DS());
    EXPECT_EQ(w.ErrMsg, "HWC Error: the table holds no File 2!");
    EXPECT_TRUE(w.moduleList.empty());
    const auto log = log_since(at);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("(400): HWC Error: the table holds no File 2! ::HWconfig_Worker::Convert_HWC_Table_To_DS", 0), 0u);

    HWconfig_Worker z;
    Fill_Table(z, Build_Drive({}), 7);
    EXPECT_TRUE(z.Convert_HWC_Table_To_DS());
    EXPECT_TRUE(z.moduleList.empty());
}

TEST_F(TableTest, ConvertWholeDrive)
{
    Set_Motor_Barcode_Translator_Hooks({[](const std::string& b) { return "MOTOR(" + b + ")"; }, {}});
    const auto files = Build_Drive(
        {{2, 0x200, PM, {{100, 0x201, 0}}},
         {3, 0x300, DM_2, {{1, 0x301, 0}, {2, 0x302, 1}}},
         {1, 0x100, CM_48, {{200, 0x101, 0}}},
         {3, 0x400, DM_1, {{3, 0x401, 2}}}},
        {{6, 0, "", {{0, 0x110, -1}, {0, 0x111, -1}}}},
        {{3, 0x301, std::string("ABC\0D", 5)}, {1, 0x300, "MB-300"}, {4, 0x401, "motor 3"},
         {2, 0x999, "nobody"}});
    HWconfig_Worker w;
    Fill_Table(w, files);
    const size_t at = mark();
    ASSERT_TRUE(w.Convert_HWC_Table_To_DS()) << w.ErrMsg;
    ASSERT_EQ(w.moduleList.size(), 5u);
    const std::string want[] = {"KPM-P20A", "DMK41A-2", "KCM-KT20A", "DMK40A-1", "VM"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(w.moduleList[i]->modelName, want[i]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.moduleList[size_t(i)]->slotPositionCode, i);
    const auto& dm = *w.moduleList[1];
    EXPECT_EQ(dm.layoutID, 0x300);
    EXPECT_EQ(dm.modelBarcode, "MB-300");
    EXPECT_EQ(dm.unitList[1]->stationID, 2);
    EXPECT_EQ(dm.unitList[1]->layoutID, 0x302);
    EXPECT_EQ(dm.unitList[1]->positionCode, 0x302);
    EXPECT_EQ(dm.unitList[1]->tableID, 1);
    EXPECT_EQ(dm.unitList[0]->MotorBarcode, "ABC0D");   // a byte of 0 stands for '0'
    EXPECT_EQ(dm.unitList[0]->MotorName, "MOTOR(ABC0D)");
    EXPECT_EQ(w.moduleList[3]->unitList[0]->MotorName, "motor 3");
    EXPECT_EQ(w.moduleList[2]->unitList[0]->stationID, 200);
    const auto& vm = *w.moduleList[4];
    EXPECT_EQ(vm.moduleID, 6);
    EXPECT_EQ(vm.layoutID, 0x110);
    EXPECT_EQ(vm.unitList.size(), 2u);
    EXPECT_EQ(vm.unitList[1]->layoutID, 0x111);
    EXPECT_EQ(vm.QIPCode, "");
    EXPECT_EQ(w.Get_DM_Unit_Total_Count(), 5);
    const auto log = log_since(at);
    ASSERT_EQ(log.size(), 1u);   // the text whose layout id matches nothing
    EXPECT_EQ(log[0].rfind("(404): Can't find the matched info type:2, LID=2457, strInfo=nobody", 0), 0u);
}

TEST_F(TableTest, ConvertKindsAndCounters)
{
    // Record 1 of File 2 names kind 4, whose module file holds no record: no module.
    auto files = Build_Drive({{3, 0x300, DM_1, {{1, 0x301, 0}}},
                              {4, 0x350, IOM, {}},
                              {3, 0x400, "0x7777000000000000", {{5, 0x401, 0}}}});
    files[6] = {};
    Put_Row(files[6], {3, 0, 32});
    HWconfig_Worker w;
    Fill_Table(w, files);
    ASSERT_TRUE(w.Convert_HWC_Table_To_DS()) << w.ErrMsg;
    ASSERT_EQ(w.moduleList.size(), 2u);
    const auto& unknown = *w.moduleList[1];
    EXPECT_EQ(unknown.modelName, "UNKNOWN");
    EXPECT_EQ(unknown.moduleID, -1);
    EXPECT_TRUE(unknown.unitList.empty());
    EXPECT_EQ(unknown.slotPositionCode, 2);
    EXPECT_EQ(unknown.layoutID, 0x400);

    // Kind above max MID: the modules before it stay.
    auto bad = Build_Drive({{3, 0x300, DM_1, {{1, 0x301, 0}}}, {6, 0x600, DM_1, {}}});
    HWconfig_Worker b;
    Fill_Table(b, bad);
    EXPECT_FALSE(b.Convert_HWC_Table_To_DS());
    EXPECT_EQ(b.ErrMsg, "HWC Error: the current MIN is >max MID!");
    EXPECT_EQ(b.moduleList.size(), 1u);
}

TEST_F(TableTest, ConvertUnitRowsAgainstCatalogueUnits)
{
    // DM_2 gives two units; the module row says three.
    HWconfig_Worker w;
    Fill_Table(w, Build_Drive({{3, 0x300, DM_2, {{1, 0x301, 0}, {2, 0x302, 0}, {3, 0x303, 0}}},
                               {3, 0x400, DM_3, {{4, 0x401, 0}, {5, 0x402, 0}}}}));
    ASSERT_TRUE(w.Convert_HWC_Table_To_DS()) << w.ErrMsg;
    const auto& a = *w.moduleList[0];
    ASSERT_EQ(a.unitList.size(), 2u);
    EXPECT_EQ(a.unitList[1]->stationID, 2);
    EXPECT_EQ(a.ErrMsg, "index out of range(2).");
    const auto& b = *w.moduleList[1];
    ASSERT_EQ(b.unitList.size(), 3u);
    EXPECT_EQ(b.unitList[1]->positionCode, 0x402);
    EXPECT_EQ(b.unitList[2]->positionCode, 3);   // not covered by the module row
    EXPECT_EQ(b.unitList[2]->stationID, 0);
}

TEST_F(TableTest, ConvertFileCountsDecideVirtualModulesAndTexts)
{
    const auto files = Build_Drive({{3, 0x300, DM_1, {{1, 0x301, 0}}}}, {{6, 0, "", {{9, 0x110, 0}}}},
                                   {{5, 0x301, "ENC"}});
    HWconfig_Worker nine;
    Fill_Table(nine, files, 9);
    ASSERT_TRUE(nine.Convert_HWC_Table_To_DS());
    ASSERT_EQ(nine.moduleList.size(), 2u);
    EXPECT_EQ(nine.moduleList[0]->unitList[0]->EncoderBarcode, "");

    auto noVm = Build_Drive({{3, 0x300, DM_1, {{1, 0x301, 0}}}});
    HWconfig_Worker eight;
    Fill_Table(eight, noVm, 8);
    ASSERT_TRUE(eight.Convert_HWC_Table_To_DS());
    EXPECT_EQ(eight.moduleList.size(), 1u);

    HWconfig_Worker ten;
    Fill_Table(ten, files);
    ASSERT_TRUE(ten.Convert_HWC_Table_To_DS());
    EXPECT_EQ(ten.moduleList[0]->unitList[0]->EncoderBarcode, "ENC");
}

TEST_F(TableTest, ConvertTextOfSeventeenBytes)
{
    const std::string text = "0123456789ABCDEFG";
    HWconfig_Worker w;
    Fill_Table(w, Build_Drive({{3, 0x300, DM_1, {{1, 0x301, 0}}}}, {}, {{5, 0x301, text}}));
    // The seventeenth byte is the high byte of word 0 of the record's second text row.
    EXPECT_EQ(w.HWC_File_Table[9].Row_List[3].Val_Row[0], 0x4700);
    ASSERT_TRUE(w.Convert_HWC_Table_To_DS());
    EXPECT_EQ(w.moduleList[0]->unitList[0]->EncoderBarcode, text);
    EXPECT_EQ(w.moduleList[0]->unitList[0]->MotorName, "");
}

TEST_F(TableTest, ConvertRefusesWhatTheTableDoesNotHold)
{
    const auto good = Build_Drive({{3, 0x300, DM_1, {{1, 0x301, 0}}}, {3, 0x400, DM_1, {{2, 0x401, 0}}}}, {}, {});
    struct Case {
        const char* name;
        std::function<void(HWconfig_Worker&)> spoil;
        std::string error;
        size_t kept;
    } cases[] = {
        {"more modules of a kind than records", [](HWconfig_Worker& w) { w.HWC_File_Table[4].Row_List.resize(5); },
         "HWC Error: File 5 has no row 5!", 1},
        {"module file missing", [](HWconfig_Worker& w) { w.HWC_File_Table.resize(4); },
         "HWC Error: the table holds no File 5!", 0},
        {"File 2 count past its rows", [](HWconfig_Worker& w) { w.HWC_File_Table[1].Row_List[0].Val_Row[1] = 9; },
         "HWC Error: File 2 has no row 3!", 2},
        {"kind below 1", [](HWconfig_Worker& w) { w.HWC_File_Table[1].Row_List[2].Val_Row[1] = 0; },
         "HWC Error: File 2 record 1 names module kind 0!", 1},
        {"File 10 record past its rows", [](HWconfig_Worker& w) { w.HWC_File_Table[9].Row_List[0].Val_Row[1] = 1; },
         "HWC Error: File 10 has no row 1!", 2},
        {"File 8 negative unit count",
         [](HWconfig_Worker& w) {
             auto& f8 = w.HWC_File_Table[7];
             f8.Row_List[0].Val_Row[1] = 1;
             f8.Row_List.resize(5);
             f8.Row_List[1].Val_Row[5] = -3;
         },
         "HWC Error: File 8 record 0 has -3 units!", 2},
        {"File 8 unit rows missing",
         [](HWconfig_Worker& w) {
             auto& f8 = w.HWC_File_Table[7];
             f8.Row_List[0].Val_Row[1] = 1;
             f8.Row_List.resize(2);
             f8.Row_List[1].Val_Row[5] = 30000;
         },
         "HWC Error: File 8 has no row 30001!", 2},
    };
    for (const auto& c : cases) {
        HWconfig_Worker w;
        Fill_Table(w, good);
        c.spoil(w);
        EXPECT_FALSE(w.Convert_HWC_Table_To_DS()) << c.name;
        EXPECT_EQ(w.ErrMsg, c.error) << c.name;
        EXPECT_EQ(w.moduleList.size(), c.kept) << c.name;
    }

    // A text longer than 299 bytes, or of a negative length.
    for (int bytes : {300, -1}) {
        HWconfig_Worker w;
        Fill_Table(w, Build_Drive({{3, 0x300, DM_1, {{1, 0x301, 0}}}}, {}, {{5, 0x301, "x"}}));
        w.HWC_File_Table[9].Row_List[1].Val_Row[3] = static_cast<int16_t>(bytes);
        EXPECT_FALSE(w.Convert_HWC_Table_To_DS());
        EXPECT_EQ(w.ErrMsg, "HWC Error: File 10 record 0 has a text of " + std::to_string(bytes) + " bytes!");
    }
}
