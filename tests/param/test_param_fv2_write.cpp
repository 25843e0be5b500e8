// The version-2 parameter file writers: layouts of the three variants, the section sizes,
// the refusal of data sets the readers would not load (hardware-configuration tables they
// could not convert among them), the temporary file that replaces the target only when
// complete, the position checks against the plan, and the texts.
#include "app/Version_Info.h"
#include "fv2_test_sets.h"
#include "param/CParaM_File_FV2.h"
#include "platform/CodePage.h"
#include "tests/support/Code_Page_Scope.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace fv2_test;
using namespace std::string_literals;
using param_test::pane_texts;

namespace {

using Variant = CParaM_File_FV2::Save_Variant;

// Saves the set with the variant into memory and returns the bytes ("" on failure).
std::string save_bytes(CParaM_Worker& ds, Variant v, CParaM_File_FV2* file = nullptr)
{
    // Without a caller's writer a private one is used, whose strLastErr is lost on return. Tests
    // that check the error text or use an overridden writer pass their own.
    CParaM_File_FV2 own;
    CParaM_File_FV2& f = file ? *file : own;
    // The buffer is shared because the save takes ownership of the stream. This second reference
    // keeps the bytes readable after the stream is gone.
    auto buf = std::make_shared<std::string>();
    // A failed save returns an empty string even if some sections had already reached the buffer,
    // so empty() is the failure test for callers.
    if (!f.Save_Para_Stream(v, ds, std::make_unique<Kvr_Memory_Stream>(buf, true))) return {};
    return *buf;
}

// Saves the set with the variant to the named file.
bool save_file(CParaM_File_FV2& f, CParaM_Worker& ds, Variant v, const std::string& target)
{
    // These are the file entry points that take a target name, unlike save_bytes, which hands over
    // a stream. Tests about the replaced target and leftover files therefore have to go through
    // here.
    return v == Variant::Full    ? f.Save_Para_File(ds, target)
           : v == Variant::Basic ? f.Save_Para_File_Basic(ds, target)
                                 : f.Save_Para_File_Core(ds, target);
}

// Keeps the order of the section table, so comparing the result with a list checks the order of
// the sections as well as their presence.
std::vector<int> sids(const std::vector<Entry>& t)
{
    std::vector<int> v;
    for (auto& e : t) v.push_back(e.sid);
    return v;
}

bool all_zero(const std::string& b, size_t at, size_t n)
{
    // at() throws when the range runs past the end, so a file that is too short fails the test
    // instead of passing on bytes outside the string.
    for (size_t i = 0; i < n; ++i)
        if (b.at(at + i) != 0) return false;
    return true;
}

using Code_Page = testsupport::Code_Page_Scope;

} // namespace

// Saves a small set in each variant and walks its section table. The full variant lists section 33
// when the set has a hardware configuration, while the multi-axis and compact variants list it
// even without one. The table starts at 224 behind the 0x2002 header and its memo block, and at
// 128 behind the shorter compact header.
TEST(ParamFv2Write, VariantsListTheirSectionsContiguouslyAtTheirAddresses)
{
    testsupport::Recording_Ui ui;
    struct Case {
        const char* name;
        Variant variant;
        bool hwc;
        size_t table_at;
        std::vector<int> sids;
    } cases[] = {
        {"full, nothing extra", Variant::Full, false, 224, {-1, 0, 21, 34, 16, 17, 1007, 1018}},
        {"full with HWC", Variant::Full, true, 224, {-1, 0, 21, 33, 34, 16, 17, 1007, 1018}},
        {"multi-axis without HWC", Variant::Basic, false, 224, {-1, 0, 21, 33, 34, 16, 17}},
        {"compact", Variant::Core, false, 128, {-1, 0, 1, 33, 34, 16, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParaM_Worker ds;
        make_bare_set(ds);
        // Cases without this call leave the set with no hardware configuration, which shows which
        // variants list section 33 regardless.
        if (c.hwc) ds.Create_HWC();
        const std::string b = save_bytes(ds, c.variant);
        ASSERT_FALSE(b.empty());
        const auto t = table_at(b, c.table_at);
        EXPECT_EQ(sids(t), c.sids);
        // The table head: SID 0, SSIZE 16 + 16 x SNUM, SNUM.
        EXPECT_EQ(u16(b, c.table_at), 0);
        // SNUM counts the entries for the header (-1) and for the table itself (0). Eight listed
        // ids give 16 + 16 x 8 = 144 bytes.
        EXPECT_EQ(u32(b, c.table_at + 2), 16 + 16 * c.sids.size());
        // Entry 0 describes the file header, from address 0 up to the table, and entry 1 describes
        // the table. Together with the loop below this leaves no gap or overlap from the first
        // byte on.
        EXPECT_EQ(t[0].saddr, 0u);
        EXPECT_EQ(t[0].ssize, c.table_at);
        EXPECT_EQ(t[1].saddr, c.table_at);
        for (size_t i = 1; i < t.size(); ++i) EXPECT_EQ(t[i].saddr, t[i - 1].saddr + t[i - 1].ssize) << i;
        // Every written section starts with its own head.
        for (size_t i = 2; i < t.size(); ++i) {
            // The compact variant lists section 17 but stores no bytes for it. Its address equals
            // the file size, so reading a head there would run past the end.
            if (c.variant == Variant::Core && t[i].sid == 17) continue;
            // A section head starts with the id in two bytes, followed by the size in four. Both
            // must agree with the table entry that points to the section.
            EXPECT_EQ(int16_t(u16(b, t[i].saddr)), t[i].sid);
            EXPECT_EQ(u32(b, t[i].saddr + 2), t[i].ssize);
        }
        if (c.variant == Variant::Core) {
            // The listed section 17 points at the end of the file and has SSIZE 16.
            EXPECT_EQ(t.back().saddr, b.size());
            EXPECT_EQ(t.back().ssize, 16u);
        } else {
            EXPECT_EQ(t.back().saddr + t.back().ssize, b.size());
        }
    }
    // Golden numbers of the edge cases.
    CParaM_Worker full;
    make_bare_set(full);
    auto t = table_at(save_bytes(full, Variant::Full), 224);
    // 16 + 16 x 8 entries = 144, so section 21 begins at 224 + 144 = 368. Later tests use that
    // address as a plain number.
    EXPECT_EQ(t[1].ssize, 144u);
    EXPECT_EQ(find(t, 21)->saddr, 368u);
    CParaM_Worker core;
    make_bare_set(core);
    t = table_at(save_bytes(core, Variant::Core), 128);
    // Seven entries take 16 + 16 x 7 = 128 bytes, so section 1 starts at 128 + 128 = 256. It is
    // 144 bytes long, which puts section 33 at 400.
    EXPECT_EQ(t[1].ssize, 128u);
    EXPECT_EQ(find(t, 1)->saddr, 256u);
    EXPECT_EQ(find(t, 33)->saddr, 400u);
    CParaM_Worker basic;
    make_bare_set(basic);
    t = table_at(save_bytes(basic, Variant::Basic), 224);
    // A set without a hardware configuration still gets section 33 here, as a bare 16-byte head,
    // and section 34 follows directly.
    EXPECT_EQ(find(t, 33)->ssize, 16u);
    EXPECT_EQ(find(t, 34)->saddr, find(t, 33)->saddr + 16);
}

// Checks the fixed fields byte by byte, because a round trip would not notice a writer and a
// loader that moved a field together. The compact header and the 0x2002 header hold the same
// device numbers in different layouts, so both are read at their own offsets.
TEST(ParamFv2Write, HeadersAndSubHeadersCarryIdentityVersionDateAndMemo)
{
    testsupport::Recording_Ui ui;
    CParaM_Worker ds;
    make_bare_set(ds);
    ds.DevInf.nRL = 2;
    const std::string core = save_bytes(ds, Variant::Core);
    // Stops the test before the fixed offsets below are read from a file that is too short or from
    // a failed save.
    ASSERT_EQ(core.size() > 400, true);
    EXPECT_EQ(u16(core, 0), 0x6730);
    EXPECT_EQ(u16(core, 2), 0x2001);
    EXPECT_EQ(u16(core, 4), 0);
    // The compact header packs two device numbers into one 32-bit field, 3 in the high half and 1
    // in the low half. The 0x2002 header stores the same 3, 1 and 7 as separate words from offset
    // 4.
    EXPECT_EQ(u32(core, 6), (3u << 16) + 1);
    EXPECT_EQ(u16(core, 10), 7);
    EXPECT_EQ(core.substr(16, 32), std::string(32, 'A'));
    EXPECT_TRUE(all_zero(core, 48, 80));
    // Section 1: Sub-Flag 1, blank, CofgVer 0, ParVer nVer, 112 zero bytes.
    EXPECT_EQ(u32(core, 256 + 16), 1u);
    EXPECT_EQ(u32(core, 256 + 24), 0u);
    // The four 32-bit fields end at 32, and 112 zero bytes bring the section to 144. The parameter
    // version is the drive's nVer.
    EXPECT_EQ(u32(core, 256 + 28), 1234u);
    EXPECT_TRUE(all_zero(core, 256 + 32, 112));

    // The stamp is rebuilt below from whole seconds, so it can lie up to a second before the real
    // moment of saving. The two-second margin on both sides absorbs this.
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(2);
    const std::string full = save_bytes(ds, Variant::Full);
    const auto after = std::chrono::system_clock::now() + std::chrono::seconds(2);
    EXPECT_EQ(u16(full, 2), 0x2002);
    EXPECT_EQ((std::vector<int>{u16(full, 4), u16(full, 6), u16(full, 8), u16(full, 10), u16(full, 12), u16(full, 14)}),
              (std::vector<int>{3, 1, 7, 0, 0, 1}));
    std::tm tm{};
    // The file holds the full year and months from 1 to 12, while std::tm counts years from 1900
    // and months from 0.
    tm.tm_year = u16(full, 16) - 1900;
    tm.tm_mon = uint8_t(full[18]) - 1;
    tm.tm_mday = uint8_t(full[19]);
    tm.tm_hour = uint8_t(full[20]);
    tm.tm_min = uint8_t(full[21]);
    tm.tm_sec = uint8_t(full[22]);
    // A negative value lets mktime find out whether daylight saving applies. A fixed 0 would shift
    // the stamp by an hour for part of the year in many time zones.
    tm.tm_isdst = -1;
    // mktime reads the fields as local time, so the comparison holds only if the file stores local
    // time.
    const auto stamp = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    EXPECT_LE(before, stamp);
    EXPECT_LE(stamp, after);
    // The milliseconds lie at the odd offset 23, directly behind the single-byte seconds, so the
    // word is not aligned. The 103 zero bytes from 25 then reach the end of the 128-byte header.
    EXPECT_LT(u16(full, 23), 1000);
    EXPECT_TRUE(all_zero(full, 25, 103));
    std::string memo = Get_App_Version() + "Vadoz_Soft";
    // The memo slot is 32 bytes wide, so resize fills a shorter text with zeros and cuts a longer
    // one. With the 64 zero bytes after it the block ends at 224, where the section table starts.
    memo.resize(32, '\0');
    EXPECT_EQ(full.substr(128, 32), memo);
    EXPECT_TRUE(all_zero(full, 160, 64));
    // Section 21 at 368: nVer, nSubVer, nVer, nSubVer, nRL, 0, 0, 0, then 96 zero bytes.
    const uint32_t sub[8] = {1234, 56, 1234, 56, 2, 0, 0, 0};
    // The eight fields end 48 bytes into the section, and the 96 zero bytes complete its 144. A
    // change in either count moves all later sections.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(u32(full, 368 + 16 + 4 * size_t(i)), sub[i]) << i;
    EXPECT_TRUE(all_zero(full, 368 + 48, 96));
}

// A capacity takes two bytes per group and the list is filled up to a multiple of 16, but the two
// sections treat an exact fit differently. With 8 groups (16 bytes) section 34 adds nothing and
// section 16 adds a whole blank line. With 13 groups (26 bytes) both add 6.
TEST(ParamFv2Write, CapacityPaddingOfValueAndConfigurationUnits)
{
    testsupport::Recording_Ui ui;
    // groups -> padding behind the capacities in section 34 and in section 16.
    struct Case {
        int normal, hidden, pad34, pad16;
    } cases[] = {{8, 0, 0, 16}, {5, 3, 0, 16}, {13, 0, 6, 6}, {1, 0, 14, 14}, {9, 0, 14, 14}, {16, 0, 0, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normal + c.hidden);
        EXPECT_EQ(CParaM_File_FV2::Value_Capacity_Padding(c.normal + c.hidden), c.pad34);
        EXPECT_EQ(CParaM_File_FV2::Config_Capacity_Padding(c.normal + c.hidden), c.pad16);
        CParaM_Worker ds;
        // Normal groups hold two parameters and hidden ones hold one, so the record count expected
        // below is 2 x normal + hidden.
        make_bare_set(ds, std::vector<int>(size_t(c.normal), 2), std::vector<int>(size_t(c.hidden), 1));
        const std::string b = save_bytes(ds, Variant::Full);
        ASSERT_FALSE(b.empty());
        const auto t = table_at(b, 224);
        const int g = c.normal + c.hidden;
        // Section 34: head 16, count line 16, one index entry, unit head, capacities.
        const size_t unit34 = find(t, 34)->saddr + 48;
        // The unit head counts normal and hidden groups separately, while the capacity list behind
        // it covers both, so the padding depends on their sum.
        EXPECT_EQ(u16(b, unit34 + 8), c.normal);
        EXPECT_EQ(u16(b, unit34 + 10), c.hidden);
        const size_t caps34 = unit34 + 16;
        EXPECT_TRUE(all_zero(b, caps34 + 2 * size_t(g), size_t(c.pad34)));
        const size_t rec34 = caps34 + 2 * size_t(g) + size_t(c.pad34);
        EXPECT_EQ(u16(b, rec34), 0);        // P0.000 first
        EXPECT_EQ(u16(b, rec34 + 2), 0);
        EXPECT_EQ(u32(b, rec34 + 4), 0u);   // its value 0 (station 0, gid 0, pid 0)
        // Value records are 16 bytes apart. Finding parameter 1 exactly one record further on
        // shows that the padding was not counted twice or left out.
        EXPECT_EQ(u16(b, rec34 + 16 + 2), 1);   // then P0.001
        // The index entry holds the unit's own size: unit head, filled-up capacities and 16 bytes
        // per value. For 13 normal groups that is 16 + 32 + 16 x 26 = 464.
        EXPECT_EQ(u32(b, find(t, 34)->saddr + 32 + 2), uint32_t(16 + (2 * g + 15) / 16 * 16 + 16 * (2 * c.normal + c.hidden)));
        // Section 16.
        const size_t unit16 = find(t, 16)->saddr + 48;
        const size_t caps16 = unit16 + 16;
        EXPECT_TRUE(all_zero(b, caps16 + 2 * size_t(g), size_t(c.pad16)));
        const size_t rec16 = caps16 + 2 * size_t(g) + size_t(c.pad16);
        EXPECT_EQ(u16(b, rec16), 0);
        // Configuration records are 48 bytes long, three times a value record, so the second one
        // starts that much further on.
        EXPECT_EQ(u16(b, rec16 + 48 + 2), 1);
    }
}

// Compares the size functions with totals worked out by hand. The plan fixes section addresses
// before anything is written, so a wrong size here would show up in a save as a position mismatch.
// Both units hold 100 parameters but have 8 and 9 groups, which isolates the effect of the
// capacity padding.
TEST(ParamFv2Write, SectionSizesFollowTheirRules)
{
    testsupport::Recording_Ui ui;
    CParaM_File_FV2 f;
    {
        CParaM_Worker ds;
        make_bare_set(ds, {20, 20, 20, 20, 10, 5, 3, 2}, {});   // 8 groups, 100 parameters
        param_test::Unit_Spec s;
        s.tid = 5;
        s.normal = {20, 20, 20, 20, 10, 5, 3, 1};
        s.negative = {1};   // 9 groups, 100 parameters
        param_test::add_unit(ds, s);
        // 16 for the unit head, 16 for 8 capacities and 100 x 16 for the values make 1632. The
        // ninth group of the other unit opens a second capacity line, which gives 1648.
        EXPECT_EQ(f.Calc_Unit_Value_Size(ds, 0), 1632);
        EXPECT_EQ(f.Calc_Unit_Value_Size(ds, 1), 1648);
        // Both units come to 16 + 32 + 100 x 48 = 4848. Section 16 gives 8 groups an extra blank
        // line, so 8 and 9 groups take the same space. The second number selects the unit by its
        // tid, while the value size above takes the position in the list.
        EXPECT_EQ(f.Calc_Unit_Config_Size(ds, 3, 0), 4848);
        EXPECT_EQ(f.Calc_Unit_Config_Size(ds, 3, 5), 4848);
        // The first 32 bytes are the section head and the count line, the second 32 are one
        // 16-byte index entry for each of the two units.
        EXPECT_EQ(f.Calc_Value_Block_Size(ds), 32 + 32 + 1632 + 1648);
        EXPECT_EQ(f.Calc_Config_Block_Size(ds), 32 + 32 + 4848 + 4848);
        // Each unit has a 16-byte head and 100 path records of 144 bytes, 14416 together. Two
        // units plus 64 bytes of head, count line and index make 28896.
        EXPECT_EQ(f.Calc_PR_Block_Size(ds), 28896);
        // A set without a PR program still has a size here, made up of the head and the count
        // line.
        EXPECT_EQ(f.Calc_PR_Statements_Block_Size(ds), 32);
        EXPECT_TRUE(pane_texts(ui).empty());

        // A unit that is not found gives -1 and a line in the message pane, so callers have to
        // test the result before adding it to a total.
        EXPECT_EQ(f.Calc_Unit_Value_Size(ds, 2), -1);
        EXPECT_EQ(pane_texts(ui), std::vector<std::string>{"the unit is not found!"});
        EXPECT_EQ(f.Calc_Unit_Config_Size(ds, 3, 9), -1);
        EXPECT_EQ(pane_texts(ui).back(), "Get Unit Modlue failed!");
    }
    {
        CParaM_Worker ds;
        make_bare_set(ds);
        add_pr_statements(ds, 8, 3);   // W 8, S 3, A 64
        // 112 fixed bytes, 16 for the 8 words of byte code and 144 for each of the 3 statements
        // and 64 user elements: 112 + 16 + 144 x 67 = 9776. The fixed part already includes one
        // 16-byte line of byte code.
        EXPECT_EQ(f.Calc_PR_Statements_Block_Size(ds), 9776);
    }
}

// Covers the small variable-length sections at their edges: no entries, texts that need filling up
// and tables that fit exactly. Several slots use 16 x floor(n / 16) + 16 bytes, so content that is
// already a multiple of 16 gets one more blank line.
TEST(ParamFv2Write, SmallSectionsHaveTheirExactBytes)
{
    testsupport::Recording_Ui ui;
    {   // Empty user-group setup: count 0, a 16-byte name slot, SSIZE 48.
        CParaM_Worker ds;
        make_bare_set(ds);
        const std::string b = save_bytes(ds, Variant::Full);
        auto e = find(table_at(b, 224), 1007);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->ssize, 48u);
        EXPECT_EQ(u16(b, e->saddr + 16), 0);
        // The word in front of the name gives the size of the whole slot, itself included, and not
        // the length of the text. An empty name therefore stores 16.
        EXPECT_EQ(u16(b, e->saddr + 32), 16);
        EXPECT_TRUE(all_zero(b, e->saddr + 34, 14));
    }
    {   // User groups in exact UTF-16LE.
        CParaM_Worker ds;
        make_bare_set(ds);
        add_user_groups(ds);
        const std::string b = save_bytes(ds, Variant::Full);
        auto e = find(table_at(b, 224), 1007);
        ASSERT_TRUE(e);
        size_t at = e->saddr + 16;
        EXPECT_EQ(u16(b, at), 2);
        at += 16;
        // "Tuning Set": 10 units, slot 16 * floor(22 / 16) + 16 = 32.
        EXPECT_EQ(u16(b, at), 32);
        EXPECT_EQ(b.substr(at + 2, 20), platform::utf8_to_utf16le_bytes("Tuning Set"));
        EXPECT_TRUE(all_zero(b, at + 22, 10));
        at += 32;
        // Group 0: 5 entries, caption of 9 UTF-16 units (18 bytes) -> slot 32, entries 20 + 12.
        EXPECT_EQ(u16(b, at), 0);
        // 16 bytes of group head, 32 of caption slot and 32 of entries (5 x 4 plus 12 zeros) make
        // 80, which is the step to the next group.
        EXPECT_EQ(u32(b, at + 2), uint32_t(16 + 16 + 48));
        EXPECT_EQ(u16(b, at + 6), 5);
        // The caption length counts bytes, not characters: 9 UTF-16 units are 18. Unlike the setup
        // name, the caption has its length in the group head.
        EXPECT_EQ(u16(b, at + 8), 18);
        // The s suffix makes a std::string of the full length. A plain literal would end at the
        // zero byte after the G.
        const std::string cap = "G\0a\0i\0n\0 \0\x9E\x58\xCA\x76 \0\xFC\0"s;
        EXPECT_EQ(b.substr(at + 16, 18), cap);
        EXPECT_TRUE(all_zero(b, at + 34, 14));
        // Entries are four bytes long, so offset 8 is the start of the third one. Its first word
        // is negative and has to be read as signed.
        EXPECT_EQ(int16_t(u16(b, at + 48 + 8)), -3);
        EXPECT_TRUE(all_zero(b, at + 48 + 20, 12));
        at += 80;
        // Group 1: empty caption (16-byte slot), no entries (16 zero bytes): 48.
        EXPECT_EQ(u16(b, at), 1);
        EXPECT_EQ(u32(b, at + 2), 48u);
        // The last group must end exactly where the section does, which catches a size rule that
        // counts a slot the writer leaves out.
        EXPECT_EQ(at + 48, e->saddr + e->ssize);
    }
    {   // Dead-time table of 4 entries: 16 bytes of values and 16 zero bytes, SSIZE 64.
        CParaM_Worker ds;
        make_bare_set(ds);
        add_dead_time(ds, 3, 6);
        const std::string b = save_bytes(ds, Variant::Full);
        auto e = find(table_at(b, 224), 1017);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->ssize, 64u);
        // The count line holds the number of entries, the first and last index and a zero. Indexes
        // 3 to 6 give 4 entries, whose values start at 32 and end with the one at 44.
        EXPECT_EQ((std::vector<uint32_t>{u32(b, e->saddr + 16), u32(b, e->saddr + 20), u32(b, e->saddr + 24),
                                         u32(b, e->saddr + 28), u32(b, e->saddr + 32), u32(b, e->saddr + 44)}),
                  (std::vector<uint32_t>{4, 3, 6, 0, 23, 53}));
        EXPECT_TRUE(all_zero(b, e->saddr + 48, 16));
    }
    {   // An empty table stores count 0 and the pair 0 to -1; model sections of 32 and 224.
        CParaM_Worker ds;
        make_bare_set(ds);
        ds.Create_Cogging_Table();
        std::string b = save_bytes(ds, Variant::Full);
        auto t = table_at(b, 224);
        auto e = find(t, 1027);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->ssize, 48u);
        // The last index of an empty table is -1, stored as a signed 32-bit number and seen here
        // as all ones.
        EXPECT_EQ(u32(b, e->saddr + 24), 0xFFFFFFFFu);
        // Without model items the section is its head and a count line.
        EXPECT_EQ(find(t, 17)->ssize, 32u);
        add_model_items(ds);
        b = save_bytes(ds, Variant::Basic);
        t = table_at(b, 224);
        e = find(t, 17);
        EXPECT_EQ(e->ssize, 224u);
        EXPECT_EQ(u16(b, e->saddr + 16), 4);
        // An item starts with its total size and the sizes of its title and content slots: 16 for
        // this head + 16 + 16 = 48. The texts follow in that order, filled up with zeros.
        EXPECT_EQ((std::vector<int>{u16(b, e->saddr + 32), u16(b, e->saddr + 34), u16(b, e->saddr + 36)}),
                  (std::vector<int>{48, 16, 16}));
        EXPECT_EQ(b.substr(e->saddr + 48, 16), "ServoBarcode\0\0\0\0"s);
        EXPECT_EQ(b.substr(e->saddr + 64, 16), "abc"s + std::string(13, '\0'));
    }
}

// Checks the path memos, the user elements and the byte code of the PR sections. The amount of
// byte code stored depends on three numbers in the set that may disagree, and the size rule has to
// clip them the same way as the writer.
TEST(ParamFv2Write, PrSectionsStoreMemosCommentsAndClippedByteCode)
{
    testsupport::Recording_Ui ui;
    CParaM_Worker ds;
    make_bare_set(ds);
    add_pr_statements(ds, 0, 0);
    ds.ModuleList[0]->Set_PR_Memo(4, std::string(150, 'm'));   // fills its slot, no terminator
    std::string b = save_bytes(ds, Variant::Full);
    auto t = table_at(b, 224);
    auto m = find(t, 1018);
    // Head and count line (32), index entry (16) and unit head (16) come before the path records.
    // A record has a two-byte path number and 142 bytes of text, hence the step of 144.
    const size_t path4 = m->saddr + 32 + 16 + 16 + 4 * 144;
    EXPECT_EQ(u16(b, path4), 4);
    EXPECT_EQ(b.substr(path4 + 2, 142), std::string(142, 'm'));
    // The next record still starts with its own number, so the 150-character memo was cut to 142
    // and did not spill over.
    EXPECT_EQ(u16(b, path4 + 144), 5);
    // A byte code of 0 words: the statement information, then 16 zero bytes.
    auto e = find(t, 1028);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ssize, uint32_t(112 + 144 * 64));
    // The index entry repeats the size of the whole section here, unlike section 34, where it
    // gives the size of one unit.
    EXPECT_EQ(u32(b, e->saddr + 32 + 2), e->ssize);
    const size_t info = e->saddr + 64;
    EXPECT_EQ(u32(b, info + 12), 0u);
    EXPECT_TRUE(all_zero(b, info + 32, 16));
    EXPECT_EQ(u32(b, info + 48), 0u);
    EXPECT_EQ(b.substr(info + 52, 14), "first element\0"s);

    // An image whose first word claims more than it holds stores only what it holds.
    struct Case {
        // The stored count is the smallest of the claim in the first word, the capacity and the
        // words really held: 100 claimed with 40 held stores 40, and with a capacity of 20 it
        // stores 20.
        int first_word, capacity, held, stored;
    } cases[] = {{9, 1152, 1152, 9}, {5000, 1152, 1152, 1152}, {100, 1152, 40, 40}, {100, 20, 1152, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_word);
        CParaM_Worker d2;
        make_bare_set(d2);
        add_pr_statements(d2, 0, 1);
        // Fills the image to the held length first, because the line below then overwrites word 0
        // with the claimed count.
        d2.mptr_PrStatements->StatementBinary->assign(size_t(c.held), 0x5A5A);
        (*d2.mptr_PrStatements->StatementBinary)[0] = uint16_t(c.first_word);
        d2.mptr_PrStatements->capacity = c.capacity;
        CParaM_File_FV2 f;
        b = save_bytes(d2, Variant::Full, &f);
        ASSERT_FALSE(b.empty()) << f.strLastErr;
        e = find(table_at(b, 224), 1028);
        EXPECT_EQ(u32(b, e->saddr + 64 + 12), uint32_t(c.stored));
        // The division rounds down because the 112 already contains one line. 9 words (18 bytes)
        // need two lines, one from the 112 and one from 9 / 8 = 1.
        EXPECT_EQ(e->ssize, uint32_t(112 + 16 * (c.stored / 8) + 144 * 65));
        // The public size function must clip as the writer does. If it trusted the first word, the
        // plan would place the end of the section behind the bytes written.
        EXPECT_EQ(f.Calc_PR_Statements_Block_Size(d2), int32_t(e->ssize));
        EXPECT_EQ(e->saddr + e->ssize, b.size());
    }
}

TEST(ParamFv2Write, AnsiTextsAreCutAtACharacterBoundaryOfTheCodePage)
{
    testsupport::Recording_Ui ui;
    struct Case {
        const char* cp;
        std::string text;
        std::string stored;   // in the code page, before the zero fill
    } cases[] = {
        // UTF-8: a two-byte character at bytes 141..142 does not fit.
        {"UTF-8", std::string(141, 'a') + "\xC3\xA9", std::string(141, 'a')},
        {"UTF-8", std::string(140, 'a') + "\xC3\xA9", std::string(140, 'a') + "\xC3\xA9"},
        // Big5: the same with a double-byte character.
        {"CP950", std::string(141, 'a') + "\xE4\xB8\xAD", std::string(141, 'a')},
        {"CP950", std::string(140, 'a') + "\xE4\xB8\xAD", std::string(140, 'a') + "\xA4\xA4"},
        // ASCII longer than the slot is cut at the slot.
        {"CP950", std::string(150, 'a'), std::string(142, 'a')},
        // A code page that does not keep ASCII as it is converts ASCII too.
        {"EBCDIC-US", "a\\b~c", "\x81\xE0\x82\xA1\x83"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cp) + " " + std::to_string(c.text.size()));
        // The code page is switched before the set is filled and saved, so the conversion runs
        // with the one named in the case.
        Code_Page cp(c.cp);
        CParaM_Worker ds;
        make_bare_set(ds);
        add_pr_statements(ds, 0, 1);
        ds.ModuleList[0]->Set_PR_Memo(0, c.text);
        (*ds.mptr_PrStatements->statementsList)[0]->strDescription = c.text.substr(2);
        const std::string b = save_bytes(ds, Variant::Full);
        ASSERT_FALSE(b.empty());
        const auto t = table_at(b, 224);
        std::string slot = c.stored;
        // The slot is filled up with zeros, so the byte freed by dropping a character that does
        // not fit must be zero and not half of that character.
        slot.resize(142, '\0');
        EXPECT_EQ(b.substr(find(t, 1018)->saddr + 64 + 2, 142), slot);
        // The statement memo (140 bytes) gets the same text less two characters.
        slot = c.stored.substr(2);
        slot.resize(140, '\0');
        auto e = find(t, 1028);
        // The statement records come behind the user elements, and with a single statement its
        // text is the last 140 bytes of the section. Dropping two characters puts the cut at the
        // same place as in the 142-byte slot.
        EXPECT_EQ(b.substr(e->saddr + e->ssize - 140, 140), slot);
    }
}

namespace {

std::vector<std::string> folder_names(const std::filesystem::path& dir)
{
    std::vector<std::string> v;
    for (auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(v.begin(), v.end());
    return v;
}

// A writer whose zero fill of one size writes one byte more (or fails): a section writer
// that disagrees with its size rule, or a disk that fills at that point.
class Odd_Blank_File : public CParaM_File_FV2 {
public:
    Odd_Blank_File(int count, bool fail) : count_(count), fail_(fail) {}
    bool Write_Blank_Bytes(int count) override
    {
        // The fill is recognised by its size alone, not by its place in the file. The first
        // section that writes a blank of that size is the one that fails, so a layout change can
        // move the failure to another section.
        if (count != count_) return CParaM_File_FV2::Write_Blank_Bytes(count);
        if (fail_) return Fail("Write blank to FILE error!!");
        return CParaM_File_FV2::Write_Blank_Bytes(count + 1);
    }

private:
    int count_;
    bool fail_;
};

// A memory stream that refuses every write reaching beyond `limit` bytes (a full disk).
class Full_Disk_Stream : public Kvr_Stream {
public:
    explicit Full_Disk_Stream(int64_t limit) : limit_(limit) {}
    size_t Read(void*, size_t) override { return 0; }
    size_t Write(const void* src, size_t n) override
    {
        // A write that does not fit is refused as a whole and leaves the position and the content
        // unchanged, rather than storing the part that would fit.
        if (pos_ + int64_t(n) > limit_) return 0;
        // The buffer grows only when a write passes its end, so seeking back and writing again
        // replaces bytes in place.
        if (size_t(pos_) + n > buf_.size()) buf_.resize(size_t(pos_) + n);
        std::memcpy(buf_.data() + pos_, src, n);
        pos_ += int64_t(n);
        return n;
    }
    bool Seek(int64_t o, int origin) override
    {
        pos_ = origin == SEEK_SET ? o : origin == SEEK_CUR ? pos_ + o : int64_t(buf_.size()) + o;
        return pos_ >= 0;
    }
    int64_t Tell() override { return pos_; }
    int64_t Size() override { return int64_t(buf_.size()); }
    bool Close() override { return true; }

private:
    int64_t limit_, pos_ = 0;
    std::string buf_;
};

} // namespace

// Each case breaks one limit by the smallest step or nearly so. A refusal has to come before any
// file is created, so the folder stays empty. Limits checked while the plan is built leave a
// general text in strLastErr and put the detail in the message pane.
TEST(ParamFv2Write, DataSetsTheReadersWouldRefuseAreRefusedBeforeWriting)
{
    struct Case {
        const char* name;
        std::function<void(CParaM_Worker&)> make;
        std::string text;       // strLastErr
        std::string pane;       // a pane line, when other than the text
    } cases[] = {
        {"151 units",
         [](CParaM_Worker& ds) {
             // The bare set already has one unit, so 150 more make 151. For the same reason the
             // unit added in the next cases is called unit 1, counted from 0.
             for (int i = 0; i < 150; ++i) param_test::add_unit(ds, param_test::Unit_Spec{});
         },
         "Cannot save: the data set holds 151 units, a file at most 150!", ""},
        {"no normal group", [](CParaM_Worker& ds) { param_test::add_unit(ds, {0, {}, {1}}); },
         "Cannot save: unit 1 has 0 normal groups, a file 1 to 200!", ""},
        {"201 hidden groups", [](CParaM_Worker& ds) { param_test::add_unit(ds, {0, {1}, std::vector<int>(201, 0)}); },
         "Cannot save: unit 1 has 201 hidden groups, a file 0 to 200!", ""},
        {"101 groups", [](CParaM_Worker& ds) { param_test::add_unit(ds, {0, std::vector<int>(60, 0), std::vector<int>(41, 0)}); },
         "Cannot save: unit 1 has 101 groups, a file at most 100!", ""},
        {"capacity 551", [](CParaM_Worker& ds) { param_test::add_unit(ds, {0, {1, 551}}); },
         "Cannot save: unit 1, group index 1 holds 551 parameters, a file at most 550!", ""},
        {"65 user-array elements",
         [](CParaM_Worker& ds) {
             // The PR program is created first, and its user array is then replaced with one that
             // is an element too long.
             add_pr_statements(ds, 0, 0);
             ds.mptr_PrStatements->UserData = std::make_unique<CUserArray>(65);
         },
         "Cannot save: the PR user array holds 65 elements, a file at most 64!", ""},
        {"1153 statements", [](CParaM_Worker& ds) { add_pr_statements(ds, 0, 1153); },
         "Cannot save: the PR program holds 1153 statements, a file at most 1152!", ""},
        {"dead-time range of 70000", [](CParaM_Worker& ds) { ds.Create_DeadTime_Table(); ds.m_DeadTimeTable->Set_Index_Range(0, 69999); },
         "Cannot save: the dead-time table spans 70000 indexes, at most 65536!", ""},
        {"101 model items",
         [](CParaM_Worker& ds) {
             for (int i = 0; i < 101; ++i) ds.ModelInfo.ModelItemList.push_back({"t", "c"});
         },
         "Buildup Section Block Failed !", "Model information holds 101 items, more than 100!"},
        {"model text of 1024 bytes",
         [](CParaM_Worker& ds) { ds.ModelInfo.ModelItemList.push_back({"ServoModel", std::string(1024, 'x')}); },
         "Buildup Section Block Failed !", "Model information text of 1024 bytes is too long (at most 1023)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Recording_Ui ui;
        testsupport::Temp_Dir dir;
        CParaM_Worker ds;
        make_bare_set(ds);
        c.make(ds);
        CParaM_File_FV2 f;
        EXPECT_FALSE(f.Save_Para_File(ds, (dir / "a.par").string()));
        EXPECT_EQ(f.strLastErr, c.text);
        const auto pane = pane_texts(ui);
        // An empty pane text in the case means that the pane shows the same line as strLastErr.
        EXPECT_NE(std::find(pane.begin(), pane.end(), c.pane.empty() ? c.text : c.pane), pane.end());
        // Neither the target nor a temporary file may exist after a refusal.
        EXPECT_TRUE(folder_names(dir.path()).empty());
    }
    // Within the limits the same fixtures' neighbours save.
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    CParaM_Worker ds;
    make_bare_set(ds);
    // 2 normal and 98 hidden groups reach the limit of 100 groups, and 550 is the largest
    // capacity. The lines below add the largest program and 100 model texts of 1023 bytes, so a
    // limit set one too low fails here.
    param_test::add_unit(ds, {0, {1, 550}, std::vector<int>(98, 0)});
    add_pr_statements(ds, 0, 1152);
    for (int i = 0; i < 100; ++i) ds.ModelInfo.ModelItemList.push_back({"t", std::string(1023, 'c')});
    CParaM_File_FV2 f;
    EXPECT_TRUE(f.Save_Para_File(ds, (dir / "a.par").string())) << f.strLastErr;
}

// Makes saves fail at three stages, in the plan, in an early section and in a later one, with an
// older file at the target. That file must keep its content, and the folder must not hold a second
// name.
TEST(ParamFv2Write, AFailedSaveLeavesTheOlderFileAndNoTemporaryFile)
{
    testsupport::Temp_Dir dir;
    const std::string target = (dir / "set.par").string();
    struct Case {
        const char* name;
        int odd_blank;   // 0: none
        bool fail;
        bool many_items;
        std::string text;
    } cases[] = {
        {"plan refused", 0, false, true, "Buildup Section Block Failed !"},
        {"write fails in the sub-header", 96, true, false, "Save Sub-Head Section Failed !"},
        {"write fails in the values", 14, true, false, "Save VALUE Section Failed !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Recording_Ui ui;
        { std::ofstream(target, std::ios::binary) << "older file"; }
        CParaM_Worker ds;
        make_bare_set(ds);
        if (c.many_items)
            for (int i = 0; i < 101; ++i) ds.ModelInfo.ModelItemList.push_back({"t", "c"});
        // The first case is refused while the plan is built, so its odd size of 0 has no effect.
        // The other two let the save begin and then fail a blank of 96 or 14 bytes.
        Odd_Blank_File f(c.odd_blank, c.fail);
        EXPECT_FALSE(f.Save_Para_File(ds, target));
        EXPECT_EQ(f.strLastErr, c.text);
        // The older content shows that a save which had already written sections did not write
        // them to the target itself.
        EXPECT_EQ(read_file(target), "older file");
        EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"set.par"});
    }
    // A complete save replaces the older file and leaves nothing else.
    testsupport::Recording_Ui ui;
    CParaM_Worker ds;
    make_full_set(ds);
    CParaM_File_FV2 f;
    ASSERT_TRUE(f.Save_Para_File(ds, target)) << f.strLastErr;
    const std::string b = read_file(target);
    EXPECT_EQ(u16(b, 0), 0x6730);
    EXPECT_EQ(table_at(b, 224).back().saddr + table_at(b, 224).back().ssize, b.size());
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"set.par"});
    // A folder that does not exist.
    CParaM_File_FV2 g;
    // A writer that cannot open its output fails at the start, with a text that names no section.
    EXPECT_FALSE(g.Save_Para_File_Core(ds, (dir / "none" / "x.bin").string()));
    EXPECT_EQ(g.strLastErr, "Write Parameter File Init Failed !");
}

// A save to a file stores the very bytes the same save makes on a stream, the moment of
// saving apart (offsets 16 to 24 of a file with the 0x2002 header), for every variant of a
// set with every section, and of one whose file is several times what the save gathers
// before it writes (a megabyte).
TEST(ParamFv2Write, AFileHoldsTheBytesOfTheSameSaveOnAStream)
{
    testsupport::Temp_Dir dir;
    struct Case {
        Variant variant;
        bool stamped;
        int extra_units;   // of 2,200 parameters each
    } cases[] = {{Variant::Full, true, 0}, {Variant::Basic, true, 0}, {Variant::Core, false, 0}, {Variant::Full, true, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.variant)) + " with " + std::to_string(c.extra_units) + " more units");
        testsupport::Recording_Ui ui;
        CParaM_Worker ds;
        make_full_set(ds);
        // A unit takes about 2200 x (16 + 48) = 140,800 bytes for values and configurations.
        // Eighty of them give more than 11 million bytes, so the gathered data has to be written
        // out several times.
        for (int u = 0; u < c.extra_units; ++u) param_test::add_unit(ds, {0, {550, 550, 550}, {550}});
        // All cases use the same name, so from the second one on the save replaces the file of the
        // case before, which may be longer or shorter.
        const std::string target = (dir / "same.par").string();
        CParaM_File_FV2 f;
        const bool saved = save_file(f, ds, c.variant, target);
        ASSERT_TRUE(saved) << f.strLastErr;
        // The stream save runs after the file save, so the two stamps differ at least in the
        // milliseconds as a rule.
        std::string file = read_file(target), stream = save_bytes(ds, c.variant);
        ASSERT_GT(stream.size(), 1000u);
        // The compact variant stores no time and is compared in full. In the others the nine bytes
        // from the year to the milliseconds are cleared in both copies.
        if (c.stamped)
            for (std::string* b : {&file, &stream}) b->replace(16, 9, 9, '\0');
        EXPECT_EQ(file.size(), stream.size());
        // Comparing to a bool keeps a mismatch from printing both files, which can be many
        // megabytes long.
        EXPECT_TRUE(file == stream);
        EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"same.par"});
    }
}

// A hardware-configuration table that the loaders' conversion refuses is refused by every
// variant before the target is touched, with the conversion's reason; a saved table is one
// the loader takes back.
TEST(ParamFv2Write, HardwareConfigurationsTheLoaderCannotConvertAreRefused)
{
    testsupport::Temp_Dir dir;
    const std::string target = (dir / "kip.par").string();
    // Files of 2, 0 and 3 rows: File 2 lists no module.
    auto no_module_list = [](CParaM_Worker& ds) {
        // The tables are rebuilt from nothing. The inner loop does not run for the second one,
        // which is therefore present but has no rows, and this is what the expected reason
        // reports.
        ds.mptr_HWC->HWC_File_Table.clear();
        const int rows[3] = {2, 0, 3};
        for (int f = 0; f < 3; ++f) {
            ST_HWC_FILE_TABLE t;
            t.FileID = f + 1;
            for (int r = 0; r < rows[f]; ++r) {
                int16_t w[8];
                // The words differ by file, row and column: file index 2, row 1, column 3 gives
                // 0x2013.
                for (int i = 0; i < 8; ++i) w[i] = int16_t(f * 0x1000 + r * 0x10 + i);
                t.Add_Row(8, w);
            }
            ds.mptr_HWC->HWC_File_Table.push_back(t);
        }
    };
    // File 2 names a module kind above the largest that File 1 allows.
    auto kind_too_high = [](CParaM_Worker& ds) { ds.mptr_HWC->HWC_File_Table[1].Row_List[1].Val_Row[1] = 9; };
    struct Case {
        const char* name;
        std::function<void(CParaM_Worker&)> spoil;
        Variant variant;
        std::string reason;
    } cases[] = {
        {"no module list, full", no_module_list, Variant::Full, "HWC Error: File 2 has no row 0!"},
        {"no module list, multi-axis", no_module_list, Variant::Basic, "HWC Error: File 2 has no row 0!"},
        {"no module list, compact", no_module_list, Variant::Core, "HWC Error: File 2 has no row 0!"},
        {"module kind too high, multi-axis", kind_too_high, Variant::Basic, "HWC Error: the current MIN is >max MID!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Recording_Ui ui;
        { std::ofstream(target, std::ios::binary) << "older file"; }
        CParaM_Worker ds;
        make_kip_set(ds);
        c.spoil(ds);
        // Taken before the save, because the check runs a trial conversion, and a conversion that
        // worked on the set itself would change this count.
        const size_t modules = ds.mptr_HWC->moduleList.size();
        CParaM_File_FV2 f;
        const bool saved = save_file(f, ds, c.variant, target);
        EXPECT_FALSE(saved);
        const std::string text = "Cannot save: the hardware configuration's table does not convert: " + c.reason;
        EXPECT_EQ(f.strLastErr, text);
        const auto pane = pane_texts(ui);
        EXPECT_NE(std::find(pane.begin(), pane.end(), text), pane.end());
        EXPECT_TRUE(read_file(target) == "older file");
        EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"kip.par"});
        // The refusal belongs to the common save path, so a save to a stream is turned down as
        // well.
        EXPECT_TRUE(save_bytes(ds, c.variant).empty());
        // The trial left the set's own module list alone.
        EXPECT_EQ(ds.mptr_HWC->moduleList.size(), modules);
    }
    // The test set as it is saves, and its file loads.
    testsupport::Recording_Ui ui;
    CParaM_Worker ds;
    make_kip_set(ds);
    CParaM_File_FV2 w;
    ASSERT_TRUE(w.Save_Para_File_Basic(ds, target)) << w.strLastErr;
    CParaM_Worker back;
    CParaM_File_FV2 r;
    // Loading the unspoiled set's file shows that the check does not refuse a table the loader
    // accepts.
    EXPECT_TRUE(r.Load_Para_File_2002(back, target)) << r.strLastErr;
}

// The odd writer adds one byte and reports success, so no write fails. The save must still stop at
// the section concerned, because the position reached is compared with the planned one. Without
// that, the later sections would lie one byte behind their table entries.
TEST(ParamFv2Write, AWriterThatDisagreesWithThePlanFailsTheSave)
{
    struct Case {
        Variant variant;
        int odd_blank;
        std::string text;
    } cases[] = {
        {Variant::Full, 103, "Save Head Section Failed !"},       // header reserve
        {Variant::Full, 96, "Save Sub-Head Section Failed !"},
        {Variant::Core, 112, "Save Sub-Head Section Failed !"},
        {Variant::Full, 14, "Save VALUE Section Failed !"},       // first count line
        {Variant::Basic, 6, "Save Head Section Failed !"},        // a table entry
        {Variant::Full, 12, "Save CONFIG Section Failed !"},      // a configuration record's blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::Recording_Ui ui;
        CParaM_Worker ds;
        make_bare_set(ds);
        Odd_Blank_File f(c.odd_blank, false);
        EXPECT_TRUE(save_bytes(ds, c.variant, &f).empty());
        EXPECT_EQ(f.strLastErr, c.text);
        const auto pane = pane_texts(ui);
        // Guards the index of the second-last line below.
        ASSERT_GE(pane.size(), 2u);
        // rfind with position 0 tests for a prefix. The positions that follow it depend on the
        // layout and are left out.
        EXPECT_EQ(pane[pane.size() - 2].rfind("Now Pos=", 0), 0u) << pane[pane.size() - 2];
        EXPECT_EQ(pane.back(), c.text);
    }
}

TEST(ParamFv2Write, TablesLeaveTheirTraceAndAFullDiskNamesTheFieldAndTheSection)
{
    {
        testsupport::Recording_Ui ui;
        testsupport::Temp_Dir dir;
        CParaM_Worker ds;
        make_bare_set(ds);
        add_dead_time(ds, 0, 3);
        CParaM_File_FV2 f;
        EXPECT_TRUE(f.Save_Para_File(ds, (dir / "t.par").string()));
        // A successful save can leave text in strLastErr, here the trace of the dead-time table.
        // Callers have to go by the returned bool and not by an empty text.
        EXPECT_EQ(f.strLastErr, "Enter ");
        EXPECT_EQ(pane_texts(ui), std::vector<std::string>{"Enter "});
    }
    {
        testsupport::Recording_Ui ui;
        CParaM_Worker ds;
        make_bare_set(ds);
        CParaM_File_FV2 plan;
        // Builds the plan alone, without writing, to learn where section 34 will start. A limit
        // computed from it stays right when earlier sections change size.
        ASSERT_TRUE(plan.Buildup_Section_Block(ds));
        // Record 1 of the values: its value field starts 100 bytes into section 34.
        CParaM_File_FV2 f;
        // Heads, index and capacities fill 80 bytes and record 0 ends at 96. The group and
        // parameter numbers of record 1 still fit below 100, and the write of its value is the
        // first to be refused.
        EXPECT_FALSE(f.Save_Para_Stream(Variant::Full, ds,
                                        std::make_unique<Full_Disk_Stream>(int64_t(plan.Find_Block_Info(34)->SADDR) + 100)));
        EXPECT_EQ(f.strLastErr, "Save VALUE Section Failed !");
        // The first line names the field and the second the section, in the order in which the
        // failure passes up through the save.
        EXPECT_EQ(pane_texts(ui), (std::vector<std::string>{"Write Value error!", "Save VALUE Section Failed !"}));
    }
}
