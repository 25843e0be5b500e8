// The whole-file read against a drive that reports more than the reader can take: record
// counts whose records would run past the 16-bit word offsets of a file, and a file table
// past its size limit. Such a drive is refused from the header that reports it, before
// any of those records is asked for; the largest counts that still fit are read whole.
#include "hwc_test_util.h"

#include "HWconfig/HWconfig_Connect.h"

#include <algorithm>

using namespace hwc_test;
using Req = Fake_Drive::Request;

namespace {

// A drive that answers every read: each file a header of (record count, record size) as
// set, File 1 with its second header row, and records of made-up words wherever asked.
// It keeps no words, so it can report any count; it records every request and, so that a
// reader that does not refuse still ends, stops answering after a generous number of them.
class Endless_Drive : public HWC_File_Reader {
public:
    struct Head {
        int count = 0, size = 8;
    };
    int files = 10;
    std::map<int, Head> heads;
    Head others;   // the files not in heads
    std::vector<Req> requests;
    static constexpr size_t kStopAfter = 200000;

    bool Read_HWC_N(uint16_t file, uint16_t offset, int16_t count, uint16_t* out) override
    {
        if (count < 1) return true;
        requests.push_back({file, offset, count});
        if (requests.size() > kStopAfter || file < 1 || file > files) return false;
        for (int i = 0; i < count; ++i) out[i] = static_cast<uint16_t>(offset + i);
        const Head h = heads.count(file) ? heads.at(file) : others;
        const int row = file == 1 ? 8 : 0;   // the header row with the count and size
        if (file == 1 && offset == 0) {
            std::fill(out, out + count, 0);
            out[2] = static_cast<uint16_t>(files);
        } else if (offset == row) {
            std::fill(out, out + count, 0);
            out[0] = 3;
            out[1] = static_cast<uint16_t>(h.count);
            out[2] = static_cast<uint16_t>(h.size);
        }
        return true;
    }
    std::string Get_Last_Error() const override { return "no answer"; }

    size_t requests_of(int file) const
    {
        size_t n = 0;
        for (const auto& r : requests) n += r.file == file;
        return n;
    }
};

std::vector<int> File_Ids(const HWconfig_Worker& w)
{
    std::vector<int> v;
    for (const auto& t : w.HWC_File_Table) v.push_back(t.FileID);
    return v;
}

std::string Past_Msg(int file, int start, int count, int size)
{
    return "HWC Error: File " + std::to_string(file) + " lists " + std::to_string(count) + " records of " +
           std::to_string(size) + " words from word " + std::to_string(start) +
           ", which end past word 0xFFFF, the last a 16-bit offset reaches!";
}

} // namespace

class ConnectBoundsTest : public Hwc_Fixture {
protected:
    // The refusal is logged once, as error 400 of the read.
    void Expect_Logged_400(size_t at, const std::string& error)
    {
        const auto log = log_since(at);
        ASSERT_EQ(log.size(), 1u) << error;
        EXPECT_EQ(log[0].rfind("(400): " + error + " ::HWconfig_Connect::Read_Full_HWC_Content in #L", 0), 0u)
            << log[0];
    }
};

TEST_F(ConnectBoundsTest, HugeCountsAreRefusedFromTheirHeader)
{
    struct Case {
        const char* name;
        int files;
        std::map<int, Endless_Drive::Head> heads;
        Endless_Drive::Head others;
        std::string error;
        std::vector<int> kept;
        size_t requests;   // every one a header row
    } cases[] = {
        {"32767 files of 32767 records of 96 words", 32767, {}, {32767, 96}, Past_Msg(1, 16, 32767, 96), {}, 2},
        {"File 2 of 32767 records of 8 words", 32767, {{2, {32767, 8}}}, {}, Past_Msg(2, 8, 32767, 8), {1}, 3},
        {"File 7 whose last record would wrap onto its header", 10, {{7, {8192, 8}}}, {}, Past_Msg(7, 8, 8192, 8),
         {1, 2, 3, 4, 5, 6}, 8},
        {"File 300 of 32767 records of 96 words", 32767, {{300, {32767, 96}}}, {}, Past_Msg(300, 8, 32767, 96),
         [] {
             std::vector<int> v;
             for (int n = 1; n < 300; ++n) v.push_back(n);
             return v;
         }(),
         301},
    };
    for (const auto& c : cases) {
        Endless_Drive drive;
        drive.files = c.files;
        drive.heads = c.heads;
        drive.others = c.others;
        HWconfig_Worker w;
        HWconfig_Connect con(drive);
        const size_t at = mark();
        EXPECT_FALSE(con.Read_Full_HWC_Content(w)) << c.name;
        EXPECT_EQ(con.ErrMsg, c.error) << c.name;
        EXPECT_EQ(File_Ids(w), c.kept) << c.name;
        EXPECT_EQ(drive.requests.size(), c.requests) << c.name;
        const auto records = std::count_if(drive.requests.begin(), drive.requests.end(), [](const Req& r) {
            return r.offset != 0 && !(r.file == 1 && r.offset == 8);
        });
        EXPECT_EQ(records, 0) << c.name;
        Expect_Logged_400(at, c.error);
    }
}

// Records are `size` words from word `start`: the largest count ends at word 0xFFFF and is
// read to its last record; one more would pass it and is refused before any record read.
TEST_F(ConnectBoundsTest, LargestRecordCountThatFitsIsReadOneMoreIsRefused)
{
    struct Case {
        int file, size, fits;
    } cases[] = {
        {1, 8, 8190}, {1, 96, 682}, {1, 2, 32760}, {2, 8, 8191},
        {2, 100, 655}, {4, 8, 8191}, {4, 96, 682}, {4, 48, 1365},
    };
    for (const auto& c : cases) {
        const int start = c.file == 1 ? 16 : 8;
        const std::string name = "File " + std::to_string(c.file) + ", " + std::to_string(c.size) + " words";
        const size_t headers = 5;   // File 1 twice, Files 2, 3 and 4
        for (const int count : {c.fits, c.fits + 1}) {
            Endless_Drive drive;
            drive.files = 4;
            drive.heads[c.file] = {count, c.size};
            HWconfig_Worker w;
            HWconfig_Connect con(drive);
            const size_t at = mark();
            const bool ok = con.Read_Full_HWC_Content(w);
            if (count == c.fits) {
                ASSERT_TRUE(ok) << name << ": " << con.ErrMsg;
                EXPECT_EQ(drive.requests.size(), headers + size_t(count)) << name;
                Req last{};
                for (const auto& r : drive.requests)
                    if (r.file == c.file) last = r;
                EXPECT_EQ(last, (Req{c.file, start + c.size * (count - 1), c.size})) << name;
                EXPECT_LE(last.offset + last.count, 0x10000) << name;
                const size_t rows = c.file == 1 ? 2 + size_t(count)
                                  : c.file == 2 ? 1 + size_t(count)
                                                : 1 + size_t(count) * size_t(c.size / 8);
                ASSERT_EQ(w.HWC_File_Table.size(), 4u) << name;
                EXPECT_EQ(w.HWC_File_Table[size_t(c.file - 1)].Row_List.size(), rows) << name;
            } else {
                EXPECT_FALSE(ok) << name;
                EXPECT_EQ(con.ErrMsg, Past_Msg(c.file, start, count, c.size)) << name;
                EXPECT_EQ(drive.requests_of(c.file), c.file == 1 ? 2u : 1u) << name;
                Expect_Logged_400(at, con.ErrMsg);
            }
        }
    }
}

// The table limit counts a 32-byte head, 16 bytes a file and 16 bytes a row; a file that
// would take the table past it is refused from its header.
TEST_F(ConnectBoundsTest, TablePastItsLimitIsRefusedFromTheHeaderThatTakesItThere)
{
    const auto files = Build_Drive({{3, 0x300, DM_2, {{1, 0x301, 0}, {2, 0x302, 1}}}}, {}, {{1, 0x300, "MB"}});
    int64_t bytes = 32;
    {
        Fake_Drive drive(files);
        HWconfig_Worker w;
        ASSERT_TRUE(HWconfig_Connect(drive).Read_Full_HWC_Content(w));
        for (const auto& t : w.HWC_File_Table) bytes += 16 + 16 * int64_t(t.Row_List.size());
        ASSERT_GT(w.HWC_File_Table.back().Row_List.size(), 1u);   // File 10 has records
    }
    for (const int64_t limit : {bytes, bytes - 1}) {
        Fake_Drive drive(files);
        HWconfig_Worker w;
        HWconfig_Connect con(drive, limit);
        const size_t at = mark();
        const bool ok = con.Read_Full_HWC_Content(w);
        if (limit == bytes) {
            EXPECT_TRUE(ok) << con.ErrMsg;
            EXPECT_EQ(w.HWC_File_Table.size(), 10u);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(con.ErrMsg, "HWC Error: File 10 makes the HWC file table " + std::to_string(bytes) +
                                  " bytes, more than " + std::to_string(limit) + "!");
        EXPECT_EQ(File_Ids(w), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(drive.requests.back(), (Req{10, 0, 8}));
        Expect_Logged_400(at, con.ErrMsg);
    }
}

// The upload's read of one module record: the record at the module's position must end
// within the file's 16-bit offsets too.
TEST_F(ConnectBoundsTest, ModuleRecordPastTheOffsetsIsRefused)
{
    for (const int k : {681, 682}) {
        Endless_Drive drive;
        drive.heads[5] = {32767, 96};
        HWconfig_Worker w;
        HWconfig_Connect con(drive);
        const bool ok = con.ReadModuleFile_AddModule(5, uint16_t(k), w);
        if (k == 681) {
            EXPECT_EQ(drive.requests, (std::vector<Req>{{5, 0, 8}, {5, 8 + 96 * 681, 96}}));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(con.ErrMsg, "HWC Error: File 5 record 682 of 96 words ends past word 0xFFFF, "
                                  "the last a 16-bit offset reaches!");
            EXPECT_EQ(drive.requests, (std::vector<Req>{{5, 0, 8}}));
        }
    }
}

// Records of no words are refused from the header that lists them: their reads send no
// request and add nothing to the table's bound, so without the refusal a drive listing
// 32,767 files of 32,767 empty records cost about 10^9 loop passes.
TEST_F(ConnectBoundsTest, RecordsOfNoWordsAreRefusedFromTheirHeader)
{
    struct Case {
        const char* name;
        int files;
        std::map<int, Endless_Drive::Head> heads;
        Endless_Drive::Head others;
        int refused;   // the file named in the message
        std::vector<int> kept;
    } cases[] = {
        {"File 1 of 32767 empty records", 3, {{1, {32767, 0}}}, {}, 1, {}},
        {"File 2 of one empty record", 10, {{2, {1, 0}}}, {}, 2, {1}},
        {"File 5 of 100 empty records", 10, {{5, {100, 0}}}, {}, 5, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        Endless_Drive drive;
        drive.files = c.files;
        drive.heads = c.heads;
        drive.others = c.others;
        HWconfig_Worker w;
        HWconfig_Connect con(drive);
        const size_t at = mark();
        EXPECT_FALSE(con.Read_Full_HWC_Content(w)) << c.name;
        const std::string error = "HWC Error: File " + std::to_string(c.refused) + " lists records of 0 words!";
        EXPECT_EQ(con.ErrMsg, error) << c.name;
        EXPECT_EQ(File_Ids(w), c.kept) << c.name;
        // Only header rows were asked for: the files before it and the refused one's.
        EXPECT_EQ(drive.requests.size(), size_t(c.refused) + 1) << c.name;
        Expect_Logged_400(at, error);
    }
    // A file of no records may say any size.
    Endless_Drive drive;
    drive.files = 3;
    drive.others = {0, 0};
    HWconfig_Worker w;
    EXPECT_TRUE(HWconfig_Connect(drive).Read_Full_HWC_Content(w));
    EXPECT_EQ(File_Ids(w), (std::vector<int>{1, 2, 3}));

    // The upload's module record is refused likewise, before it is asked for.
    Endless_Drive up;
    up.heads[5] = {3, 0};
    HWconfig_Worker u;
    HWconfig_Connect con(up);
    EXPECT_FALSE(con.ReadModuleFile_AddModule(5, 0, u));
    EXPECT_EQ(con.ErrMsg, "HWC Error: File 5 lists records of 0 words!");
    EXPECT_EQ(up.requests, (std::vector<Req>{{5, 0, 8}}));
    EXPECT_TRUE(u.moduleList.empty());
}
