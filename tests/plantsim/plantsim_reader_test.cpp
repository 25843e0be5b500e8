// The .dit reader through its export: what a well-formed file yields, and that every file it
// refuses leaves the caller's rows and vector exactly as they were.
#include "Dit_Reader.h"
#include "plantsim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <vector>

#include <unistd.h>

using namespace plantsim;
namespace fs = std::filesystem;

namespace {

// One entry of section 3, eight bytes in the file: group at 0, index at 2, value at 4. Group and
// index form the key the reader looks up, so group 2, index 4 is P2_04 and group 8, index 5 is
// H1_05.
struct Record {
    uint16_t group;
    uint16_t index;
    int32_t value;
};

// Writes a file by the analysis-file layout: header, section table, sections 1-5 in id order.
struct DitFile {
    uint32_t model = 0x30007;
    uint16_t file_code = 0x6A31;
    // Samples per channel in the high-rate pair. The default is the smallest count the reader
    // accepts: 32767 is refused.
    int32_t n1 = 32768;
    // Puts a second pair of n2 samples per channel behind the first, with its flag in section 1
    // and its count in section 2.
    bool low_freq = false;
    int32_t n2 = 4096;
    // One record for each of the nineteen positions the reader fills, plus group 10, index 0
    // (H3_00), the motor kind that decides whether the motor inertia is kept. The layout test
    // relies on there being 20 records, 160 bytes.
    std::vector<Record> records = {{2, 4, 300}, {2, 49, 25}, {2, 94, 0x1000}, {2, 6, 100}, {2, 26, 7},
                                   {2, 25, 150}, {1, 37, 55}, {2, 23, 900}, {2, 24, 12}, {2, 43, 1200},
                                   {2, 44, 6}, {2, 45, 1500}, {2, 46, 3}, {2, 98, 2000}, {2, 99, 4},
                                   {2, 101, 2500}, {2, 102, 5}, {8, 5, 150}, {8, 7, 420}, {10, 0, 0}};
    // Decides only what the table lists. bytes() writes sections 1 to 5 in any case, so leaving an
    // id out hides a section whose bytes are still in the file.
    std::vector<uint16_t> table = {0, 1, 2, 3, 4, 5}; // ids listed, in table order
    // The two channels have different slopes and both go negative, so exchanged blocks, a shift by
    // one sample or a lost sign all give wrong values.
    std::function<int32_t(int)> ch1 = [](int k) { return 1000 * k - 7; };
    std::function<int32_t(int)> ch2 = [](int k) { return -3 * k + 11; };

    // Stores the low byte first by explicit shifts, so the file does not depend on the host's byte
    // order. The vector must already reach past the field, because indexing does not grow it.
    static void put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
    {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    }
    static void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    }
    // Never returns 0: a length that is already a multiple of 16 gets 16 more bytes. 131072 gives
    // 16, 131076 gives 12.
    static size_t pad(size_t len) { return 16 - len % 16; }

    // Builds one section with its id at offset 0 and its whole length, padding included, at offset
    // 2. An id outside 1 to 5 gives an empty vector.
    std::vector<uint8_t> section(uint16_t id) const
    {
        std::vector<uint8_t> s;
        // Has to run before any field of the section is put, because assign clears the whole
        // buffer. The zeros it leaves are also the padding.
        auto header = [&](size_t len) {
            s.assign(len, 0);
            put16(s, 0, id);
            put32(s, 2, uint32_t(len));
        };
        switch (id) {
        case 1:
            header(144);
            put16(s, 44, 2);
            put16(s, 46, low_freq ? 1 : 0);
            break;
        case 2:
            header(144);
            put32(s, 48, 16000);
            put32(s, 52, uint32_t(n1));
            if (low_freq)
                put32(s, 56, uint32_t(n2));
            break;
        case 3: {
            const size_t recs = 8 * records.size();
            header(32 + recs + pad(recs));
            put16(s, 16, uint16_t(records.size()));
            for (size_t i = 0; i < records.size(); ++i) {
                put16(s, 32 + 8 * i, records[i].group);
                put16(s, 34 + 8 * i, records[i].index);
                put32(s, 36 + 8 * i, uint32_t(records[i].value));
            }
            break;
        }
        case 4: {
            // Writes n samples from offset at and returns the offset just past their padding,
            // which is where the next block starts.
            auto block = [&](size_t at, int n, const std::function<int32_t(int)>& v) {
                for (int k = 0; k < n; ++k)
                    put32(s, at + 4 * size_t(k), uint32_t(v(k)));
                return at + 4 * size_t(n) + pad(4 * size_t(n));
            };
            const size_t b1 = 4 * size_t(n1), b2 = low_freq ? 4 * size_t(n2) : 0;
            // The 16 leading bytes, then each block with its own padding. For 32768 samples that
            // is 16 + 2 * (131072 + 16) = 262192.
            size_t len = 16 + 2 * (b1 + pad(b1));
            if (low_freq)
                len += 2 * (b2 + pad(b2));
            header(len);
            size_t at = block(16, n1, ch1);
            at = block(at, n1, ch2);
            if (low_freq) {
                at = block(at, n2, [](int k) { return 5 * k; });
                block(at, n2, [](int k) { return 6 * k; });
            }
            break;
        }
        case 5:
            header(32);
            break;
        }
        return s;
    }

    // Joins the 128-byte header, the section table and the five sections. The table has 16 bytes
    // of its own header and 16 per entry, so with the default six entries section 1 starts at 128
    // + 112 = 240.
    std::vector<uint8_t> bytes() const
    {
        const size_t table_len = 16 + 16 * table.size();
        std::vector<uint8_t> out(128 + table_len, 0);
        put16(out, 0, file_code);
        put16(out, 2, 0x1003);
        put32(out, 6, model);
        put16(out, 128, 0);
        put32(out, 130, uint32_t(table_len));
        put16(out, 134, uint16_t(table.size()));
        // Slot 0 is the table itself, which always sits at 128. The other slots are filled as the
        // sections are appended.
        uint32_t address[6] = {128};
        for (uint16_t id = 1; id <= 5; ++id) {
            address[id] = uint32_t(out.size());
            const std::vector<uint8_t> s = section(id);
            out.insert(out.end(), s.begin(), s.end());
        }
        // The entries can be filled only now, when every section has its address. They follow the
        // order of table, not the order of the sections in the file, which is how a test lists
        // section 4 before section 2.
        for (size_t k = 0; k < table.size(); ++k) {
            put16(out, 144 + 16 * k, table[k]);
            put32(out, 146 + 16 * k, address[table[k] % 6]);
        }
        return out;
    }
};

// Gives each test its own folder and caller tables filled with sentinels. A test that expects a
// refusal reads and then asks untouched(); after a successful read it must call fill_sentinels()
// again first.
class plantsim_reader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id separates test programs running at the same time, the counter the tests
        // within one program.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() / ("plantsim_reader_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(dir_);
        // Sized once, before the pointers are taken. A later resize could move the rows and leave
        // pointers_ dangling.
        storage_.resize(kDitRows);
        // Rows reached in reverse order of their storage: the table is pointers, not a block.
        for (size_t k = 0; k < kDitRows; ++k)
            pointers_.push_back(&storage_[kDitRows - 1 - k]);
        fill_sentinels();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Gives each row and each of the 27 parameter positions a value that depends on its place, so
    // untouched() also notices values that were moved and not just overwritten.
    void fill_sentinels()
    {
        for (size_t k = 0; k < kDitRows; ++k)
            storage_[k] = SampleRow{int32_t(0x5A5A0000 + k), -int32_t(k)};
        auto* v = reinterpret_cast<int32_t*>(&params_);
        for (int i = 0; i < 27; ++i)
            v[i] = 7000 + i;
    }

    // The stream is a temporary, closed at the end of its statement, so the file is complete
    // before its path is returned.
    std::string write(const std::vector<uint8_t>& bytes, const std::string& name = "line.dit")
    {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }

    uint8_t read(const std::string& path) { return Dit_Reader_DynamicIO(path.c_str(), pointers_.data(), &params_); }

    // Checks the storage directly and not through pointers_, so it still works when a test has set
    // one of the pointers to null.
    bool untouched() const
    {
        for (size_t k = 0; k < kDitRows; ++k)
            if (storage_[k].column0 != int32_t(0x5A5A0000 + k) || storage_[k].column1 != -int32_t(k))
                return false;
        const auto* v = reinterpret_cast<const int32_t*>(&params_);
        for (int i = 0; i < 27; ++i)
            if (v[i] != 7000 + i)
                return false;
        return true;
    }
    // Row k as the reader sees it, through the pointer table. It lies at storage_[kDitRows - 1 -
    // k].
    const SampleRow& row(size_t k) const { return *pointers_[k]; }

    fs::path dir_;
    std::vector<SampleRow> storage_;
    std::vector<SampleRow*> pointers_;
    DitParamVector params_{};
};

} // namespace

TEST_F(plantsim_reader, reads_samples_and_settings)
{
    DitFile f;
    ASSERT_EQ(read(write(f.bytes())), 1);
    // The first and last rows catch a wrong start or end, the two between them a wrong step.
    for (size_t k : {size_t(0), size_t(1), size_t(12345), kDitRows - 1}) {
        EXPECT_EQ(row(k).column0, f.ch2(int(k))) << k; // second block first
        EXPECT_EQ(row(k).column1, f.ch1(int(k))) << k;
    }
    const DitParamVector& p = params_;
    EXPECT_EQ(p.speed_gain, 300);
    EXPECT_EQ(p.speed_filter, 25);
    EXPECT_EQ(p.position_mode, 0x1000);
    EXPECT_EQ(p.speed_int_gain, 100);
    EXPECT_EQ(p.speed_fb_gain, 7);
    EXPECT_EQ(p.torque_filter, 150);
    EXPECT_EQ(p.inertia_ratio, 55);
    EXPECT_EQ(p.torque_constant, 420);
    EXPECT_EQ(p.motor_inertia, 150);
    EXPECT_EQ(p.notch1_freq, 900);
    EXPECT_EQ(p.notch1_depth, 12);
    EXPECT_EQ(p.notch2_freq, 1200);
    EXPECT_EQ(p.notch2_depth, 6);
    EXPECT_EQ(p.notch3_freq, 1500);
    EXPECT_EQ(p.notch3_depth, 3);
    EXPECT_EQ(p.notch4_freq, 2000);
    EXPECT_EQ(p.notch4_depth, 4);
    EXPECT_EQ(p.notch5_freq, 2500);
    EXPECT_EQ(p.notch5_depth, 5);
    // The caller's own positions keep their values.
    for (int i : {0, 1, 2, 14, 17, 20, 23, 26})
        EXPECT_EQ(reinterpret_cast<const int32_t*>(&params_)[i], 7000 + i) << i;
}

// The four counts pad by 16, 12, 8 and 4 bytes, so block 2 starts at offset 131104 of section 4
// each time. A reader that took no padding after 32768 samples would start four samples early, and
// one that always skipped 16 bytes would be late for the other three. Samples past kDitRows are
// left out.
TEST_F(plantsim_reader, block_two_starts_after_a_full_or_partial_padding)
{
    for (int32_t n1 : {32768, 32769, 32770, 32771}) {
        DitFile f;
        f.n1 = n1;
        fill_sentinels();
        ASSERT_EQ(read(write(f.bytes())), 1) << n1;
        EXPECT_EQ(row(0).column0, f.ch2(0)) << n1;
        EXPECT_EQ(row(kDitRows - 1).column0, f.ch2(int(kDitRows) - 1)) << n1;
        EXPECT_EQ(row(kDitRows - 1).column1, f.ch1(int(kDitRows) - 1)) << n1;
    }
    // With the low-frequency pair behind it, only the high-rate pair is returned.
    DitFile low;
    low.low_freq = true;
    ASSERT_EQ(read(write(low.bytes())), 1);
    EXPECT_EQ(row(kDitRows - 1).column0, low.ch2(int(kDitRows) - 1));
}

// The extension is compared with case, from the last point on, so two.points.dit passes and
// line.dit.bak does not. A folder with a fitting name is refused too.
TEST_F(plantsim_reader, path_checks)
{
    const std::vector<uint8_t> good = DitFile().bytes();
    EXPECT_EQ(read(write(good, "caps.DIT")), 0);
    EXPECT_EQ(read(write(good, "mixed.Dit")), 0);
    EXPECT_EQ(read(write(good, "line.dit.bak")), 0);
    EXPECT_EQ(read((dir_ / "missing.dit").string()), 0);
    EXPECT_EQ(read(dir_.string() + "/"), 0);
    fs::create_directories(dir_ / "folder.dit");
    EXPECT_EQ(read((dir_ / "folder.dit").string()), 0);
    EXPECT_TRUE(untouched());
    EXPECT_EQ(read(write(good, "two.points.dit")), 1);

    EXPECT_TRUE(Dit_Extension_Ok("dit"));   // no point: the whole path is compared
    EXPECT_FALSE(Dit_Extension_Ok("/tmp/dit"));
    EXPECT_FALSE(Dit_Extension_Ok("a.dit "));
    EXPECT_FALSE(Dit_Extension_Ok("a.b/dit"));
}

// The code is compared as a whole 32-bit value: 0x70003, which is 0x30007 with its halves
// exchanged, is refused. Both ends of the accepted ranges are tried with a neighbour outside, such
// as 0x3000B and 0x3000C.
TEST_F(plantsim_reader, model_codes)
{
    const std::pair<uint32_t, uint8_t> cases[] = {
        {0x30001, 1}, {0x3000B, 1}, {0x30800, 1}, {0x30801, 1}, {0x3000C, 0}, {0x30000, 0}, {0x00030007, 1}, {0x70003, 0}};
    for (auto [model, expect] : cases) {
        DitFile f;
        f.model = model;
        // An accepted model overwrites the rows and the vector, so the sentinels are renewed
        // before each case.
        fill_sentinels();
        EXPECT_EQ(read(write(f.bytes())), expect) << std::hex << model;
        if (!expect) {
            EXPECT_TRUE(untouched()) << std::hex << model;
        }
    }
    EXPECT_STREQ(Dit_Series_Text(0x30800), "KeyPad");
    EXPECT_STREQ(Dit_Series_Text(0x3000A), "Lur Series");
    // The file code is not tested.
    DitFile other;
    other.file_code = 0x6A30;
    EXPECT_EQ(read(write(other.bytes())), 1);
}

// Keys are P and the group for groups 1 and 2, and H and the group less 7 for 8 and 10. The index
// has at least two digits, so 4 becomes 04 and 101 stays 101.
TEST_F(plantsim_reader, parameter_store_rules)
{
    EXPECT_EQ(Dit_Param_Key(2, 4), "P2_04");
    EXPECT_EQ(Dit_Param_Key(2, 31), "P2_31");
    EXPECT_EQ(Dit_Param_Key(2, 101), "P2_101");
    EXPECT_EQ(Dit_Param_Key(8, 5), "H1_05");
    EXPECT_EQ(Dit_Param_Key(10, 0), "H3_00");
    EXPECT_EQ(Dit_Param_Key(1, 37), "P1_37");

    {   // First value wins; the motor kind H3_00 1 drops the motor inertia; missing keys read 0.
        DitFile f;
        f.records = {{2, 4, 300}, {2, 4, 999}, {8, 5, 150}, {8, 7, 420}, {10, 0, 1}};
        ASSERT_EQ(read(write(f.bytes())), 1);
        EXPECT_EQ(params_.speed_gain, 300);
        EXPECT_EQ(params_.motor_inertia, 0);
        EXPECT_EQ(params_.torque_constant, 420);
        EXPECT_EQ(params_.notch4_depth, 0);
    }
    {   // Without H3_00 the motor is rotary.
        DitFile f;
        f.records = {{8, 5, 150}, {8, 7, 420}};
        ASSERT_EQ(read(write(f.bytes())), 1);
        EXPECT_EQ(params_.motor_inertia, 150);
    }
    {   // Values pass through single precision; a value beyond int32 after rounding saturates.
        DitFile f;
        // Above 2^24 a float holds only even integers, and ties go to the even mantissa: 16777217
        // becomes 16777216 and -16777219 becomes -16777220. 2147483647 rounds up to 2^31 and is
        // held at the int32 maximum, while -2^31 is exact.
        f.records = {{2, 4, 16777217}, {2, 6, -16777219}, {2, 26, 2147483647}, {2, 25, -2147483647 - 1}};
        ASSERT_EQ(read(write(f.bytes())), 1);
        EXPECT_EQ(params_.speed_gain, 16777216);
        EXPECT_EQ(params_.speed_int_gain, -16777220);
        EXPECT_EQ(params_.speed_fb_gain, 2147483647);
        EXPECT_EQ(params_.torque_filter, -2147483647 - 1);
    }
    {   // No parameter section: every reader position is 0, the samples are still read.
        DitFile f;
        f.table = {0, 1, 2, 4, 5};
        fill_sentinels();
        ASSERT_EQ(read(write(f.bytes())), 1);
        EXPECT_EQ(params_.speed_gain, 0);
        EXPECT_EQ(params_.notch5_depth, 0);
        EXPECT_EQ(params_.feedback_mode, 7000);
        EXPECT_EQ(row(3).column1, f.ch1(3));
    }
}

TEST_F(plantsim_reader, refuses_layouts_that_do_not_hold_together)
{
    using Patch = std::function<void(std::vector<uint8_t>&)>;
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { DitFile::put32(b, at, v); };
    const std::vector<uint8_t> good = DitFile().bytes();
    // Section addresses from the table (entry k at 144 + 16k lists section k).
    auto address = [&](int k) {
        // The top byte is widened to unsigned before its shift, as shifting it by 24 in a signed
        // int could reach the sign bit.
        const uint8_t* p = &good[146 + 16 * size_t(k)];
        return size_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24));
    };
    const size_t s2 = address(2), s3 = address(3), s4 = address(4);
    // These pin the offsets the patches below use. If the default file changes its layout, the
    // test stops here and does not go on to patch the wrong bytes.
    ASSERT_EQ(s2, 384u);
    ASSERT_EQ(s4 - s3, 48u + 16u * 10u); // 20 records and their padding
    ASSERT_EQ(good.size(), s4 + 262192u + 32u);

    // file builds the starting bytes and patch, when there is one, damages them afterwards. Faults
    // that DitFile can express itself need no patch.
    struct Case {
        const char* what;
        std::function<DitFile()> file;
        Patch patch;
    };
    // The numbers sit close to the limits. Block 2 ends at 16 + 131072 + 16 + 131072 = 262176, so
    // a section 4 of 262175 bytes is one short; a section 2 of 52 bytes ends right before its
    // count; 200000 falls inside block 2, which runs from 131840 to 262912 in the file.
    const Case cases[] = {
        {"too few samples", [] { DitFile f; f.n1 = 32767; return f; }, nullptr},
        {"negative sample count", [] { DitFile f; f.n1 = 32768; return f; }, [&](auto& b) { put32(b, s2 + 52, 0x80000000u); }},
        {"no section 2", [] { DitFile f; f.table = {0, 1, 3, 4, 5}; return f; }, nullptr},
        {"no section 4", [] { DitFile f; f.table = {0, 1, 2, 3, 5}; return f; }, nullptr},
        {"section 4 before 2", [] { DitFile f; f.table = {0, 1, 4, 2, 3, 5}; return f; }, nullptr},
        {"huge sample count", [] { return DitFile(); }, [&](auto& b) { put32(b, s2 + 52, 0x7FFFFFFFu); }},
        {"cut inside block 2", [] { return DitFile(); }, [](auto& b) { b.resize(200000); }},
        {"cut inside the header", [] { return DitFile(); }, [](auto& b) { b.resize(100); }},
        {"cut inside the table", [] { return DitFile(); }, [](auto& b) { b.resize(150); }},
        {"too many table entries", [] { return DitFile(); }, [](auto& b) { b.resize(1000); DitFile::put16(b, 134, 0xFFFF); }},
        {"section beyond the file", [] { return DitFile(); }, [&](auto& b) { put32(b, 144 + 16 * 5 + 2, 0xFFFFFFF0u); }},
        {"section size beyond the file", [] { return DitFile(); }, [&](auto& b) { put32(b, s4 + 2, 0x7FFFFFFFu); }},
        {"section 4 shorter than its blocks", [] { return DitFile(); }, [&](auto& b) { put32(b, s4 + 2, 262175u); }},
        {"section 2 shorter than its count", [] { return DitFile(); }, [&](auto& b) { put32(b, s2 + 2, 52u); }},
        {"parameter count beyond the section", [] { return DitFile(); }, [&](auto& b) { DitFile::put16(b, s3 + 16, 0xFFFF); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.file().bytes();
        if (c.patch)
            c.patch(bytes);
        fill_sentinels();
        EXPECT_EQ(read(write(bytes)), 0) << c.what;
        EXPECT_TRUE(untouched()) << c.what;
    }
    // And the untouched standard file is read, so each refusal above is the patch's doing.
    EXPECT_EQ(read(write(good)), 1);
    // A section 4 that ends exactly where block 2 ends (no padding after it) still holds it.
    std::vector<uint8_t> tight = good;
    put32(tight, s4 + 2, 262176u);
    EXPECT_EQ(read(write(tight)), 1);
}

TEST_F(plantsim_reader, missing_caller_tables_are_refused)
{
    const std::string path = write(DitFile().bytes());
    EXPECT_EQ(Dit_Reader_DynamicIO(nullptr, pointers_.data(), &params_), 0);
    EXPECT_EQ(Dit_Reader_DynamicIO(path.c_str(), nullptr, &params_), 0);
    EXPECT_EQ(Dit_Reader_DynamicIO(path.c_str(), pointers_.data(), nullptr), 0);
    // A null deep in the table must be found before anything is stored: rows 0 to 19999 have valid
    // pointers, and they too must keep their sentinels.
    pointers_[20000] = nullptr;
    EXPECT_EQ(Dit_Reader_DynamicIO(path.c_str(), pointers_.data(), &params_), 0);
    EXPECT_TRUE(untouched());
}
