// The version-2 parameter file's loaders, section readers and text dump on files built
// here byte by byte from the published layout (little-endian fields, 16-byte heads, the
// table behind a 128- or 224-byte header), all in memory.
#include "app/ErrMsg.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Worker.h"
#include "param_test_util.h"
#include "tests/support/File_Size_Limit.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

// Appends the low 16 bits, low byte first. Negative numbers go out in two's complement, so group
// -3 becomes the bytes FD FF.
void u16(Bytes& b, int v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
// Low word first, then the high word: 70000 is 0x00011170 and is written as 70 11 01 00. The
// 64-bit parameter lets callers pass sizes and negative values without a cast.
void u32(Bytes& b, int64_t v)
{
    u16(b, int(v & 0xFFFF));
    u16(b, int((v >> 16) & 0xFFFF));
}
void zeros(Bytes& b, size_t n) { b.append(n, '\0'); }
// Fills exactly n bytes, cutting a longer text and padding a shorter one with zeros. A text of n
// bytes or more leaves no terminating zero in the slot, and the path memo test relies on that.
Bytes text_slot(const std::string& t, size_t n)
{
    Bytes s = t.substr(0, n);
    s.resize(n, '\0');
    return s;
}

// One section as build_file lays it out. A test can state a size that differs from the body, or
// list a section in the table without storing it, to build files that the plain case would not
// give.
struct Section {
    int sid;
    Bytes body;           // behind the 16-byte head
    int64_t size = -1;    // stored SSIZE; -1: 16 + body
    bool write = true;    // false: listed, not written (compact save's 17)
};

// Header, table and sections, addresses chained from the sizes.
Bytes build_file(int version, std::vector<Section> secs, int dev1 = 1, int64_t sub_ver = 0)
{
    (void)sub_ver;
    const int head = version == 0x2002 ? 224 : 128;
    // The table also lists the file header and itself, so it has two entries more than there are
    // sections.
    const size_t n = secs.size() + 2;
    Bytes f;
    u16(f, 0x6730);
    u16(f, version);
    // Both layouts fill the first 16 bytes with the same three device numbers (3, dev1 and 5) but
    // at different offsets. The 0x2002 form stores them as consecutive words from offset 4.
    if (version == 0x2002) {
        u16(f, 3);
        u16(f, dev1);
        u16(f, 5);
        u16(f, 0);
        u16(f, 0);
        u16(f, 1);
    } else {
        u16(f, 0);
        // Written low word first, this puts dev1 at offset 6 and the 3 at offset 8. With dev1 = 1
        // the value is 0x00030001.
        u32(f, (int64_t(3) << 16) | dev1);
        u16(f, 5);
        zeros(f, 4);
    }
    zeros(f, size_t(head) - f.size());
    // table
    u16(f, 0);
    // The table's size covers its own 16-byte head and 16 bytes for each entry. Three sections
    // make n = 5 and a size of 96; six make n = 8 and 144.
    u32(f, 16 + 16 * int64_t(n));
    u16(f, int(n));
    zeros(f, 8);
    // An entry is 2 + 4 + 4 + 6 = 16 bytes: id, address, size and padding. Tests that patch the
    // table by offset depend on this.
    auto entry = [&](int sid, int64_t addr, int64_t size) {
        u16(f, sid);
        u32(f, addr);
        u32(f, size);
        zeros(f, 6);
    };
    // The header goes in under id -1 at address 0, followed by the table under id 0, so real
    // sections begin at the third entry.
    entry(-1, 0, head);
    entry(0, head, 16 + 16 * int64_t(n));
    // The first section starts right behind the table. In a 0x2002 file with six sections that is
    // 224 + 16 + 16 * 8 = 368, the offset which the dump tests use.
    int64_t addr = head + 16 + 16 * int64_t(n);
    // The loop takes references because the size worked out here is read again when the section
    // heads are written below.
    for (auto& s : secs) {
        if (s.size < 0) s.size = 16 + int64_t(s.body.size());
        entry(s.sid, addr, s.size);
        // An unwritten section moves the address on as well. If it is the last one listed, its own
        // address is exactly the end of the file.
        addr += s.size;
    }
    for (auto& s : secs) {
        if (!s.write) continue;
        // The section head is 2 + 4 + 10 = 16 bytes and repeats the id and size of the table
        // entry.
        u16(f, s.sid);
        u32(f, s.size);
        zeros(f, 10);
        f += s.body;
    }
    return f;
}

// Two numbers and padding make 128 bytes, so the section has a stored size of 144. In section 21
// the loader takes the first as nVer and the second as nSubVer.
Bytes body_fw(int64_t a, int64_t b)
{
    Bytes s;
    u32(s, a);
    u32(s, b);
    zeros(s, 120);
    return s;
}

using Words = std::array<uint16_t, 16>;

// One unit: groups and, per group, its parameters (pid = position).
struct Unit {
    int lid = 0, mid = 3, tid = 0, normal = 1, hidden = 0;
    std::vector<int> caps{2};
    Words cfg = param_test::record23(1000, 0, 10, 0);
    std::vector<std::array<int, 3>> extra;   // value records for (gid, pid, value) not in caps order
    // Values are value_base + 10 * group position + pid, so a test can tell from the number which
    // record was read. With base 100, position 1 and pid 2 the value is 112.
    int value_base = 100;
    // Positions from normal upwards are the hidden groups, numbered downwards from -1. With normal
    // = 2, position 2 is group -1 and position 3 is group -2.
    int gid_of(int k) const { return k < normal ? k : normal - k - 1; }
};

// Common start of the sections that hold several blocks: a 16-byte row with the count, then a
// 16-byte row for each block with its position and size. Block data therefore begins at 16 + 16 *
// blocks.
Bytes count_and_index(int count, const std::vector<int64_t>& sizes)
{
    Bytes s;
    u16(s, count);
    zeros(s, 14);
    for (size_t i = 0; i < sizes.size(); ++i) {
        u16(s, int(i));
        u32(s, sizes[i]);
        zeros(s, 10);
    }
    return s;
}

// Writes one 16-bit capacity per group, then the padding. The caller chooses the padding because
// sections 16 and 34 differ when the list ends on a 16-byte boundary.
Bytes unit_caps(const Unit& u, int pad)
{
    Bytes s;
    for (int c : u.caps) u16(s, c);
    zeros(s, size_t(pad));
    return s;
}

Bytes body_16(const std::vector<Unit>& units)
{
    std::vector<Bytes> blocks;
    for (const Unit& u : units) {
        Bytes b;
        u16(b, u.mid);
        u16(b, u.tid);
        u16(b, u.normal);
        u16(b, u.hidden);
        zeros(b, 8);
        const int g = int(u.caps.size());
        // Here a list that already ends on a boundary still gets a whole row of zeros: 8 groups
        // take 16 bytes and 16 more follow. One group takes 2 bytes and gets 14.
        b += unit_caps(u, 16 - (2 * g) % 16);
        for (int k = 0; k < g; ++k)
            for (int p = 0; p < u.caps[size_t(k)]; ++p) {
                // A configuration record is 48 bytes: gid, pid, the sixteen words (32 bytes) and
                // 12 bytes of padding.
                u16(b, u.gid_of(k));
                u16(b, p);
                for (uint16_t w : u.cfg) u16(b, w);
                zeros(b, 12);
            }
        blocks.push_back(b);
    }
    std::vector<int64_t> sizes;
    for (auto& b : blocks) sizes.push_back(int64_t(b.size()));
    Bytes s = count_and_index(int(units.size()), sizes);
    for (auto& b : blocks) s += b;
    return s;
}

Bytes body_34(const std::vector<Unit>& units)
{
    std::vector<Bytes> blocks;
    for (const Unit& u : units) {
        Bytes b;
        u16(b, 0);
        u16(b, u.lid);
        u16(b, u.mid);
        u16(b, u.tid);
        u16(b, u.normal);
        u16(b, u.hidden);
        u16(b, 1);
        u16(b, 0);
        const int g = int(u.caps.size());
        // The outer modulo turns a padding of 16 into 0, which is the difference from section 16.
        // With 8 groups the value records follow the capacities directly.
        b += unit_caps(u, (16 - (2 * g) % 16) % 16);
        for (int k = 0; k < g; ++k)
            for (int p = 0; p < u.caps[size_t(k)]; ++p) {
                // A value record is 16 bytes: gid, pid, a 32-bit value and 8 bytes of padding.
                u16(b, u.gid_of(k));
                u16(b, p);
                u32(b, u.value_base + 10 * k + p);
                zeros(b, 8);
            }
        // Extra records go behind the regular ones and are not counted in the capacities. A test
        // that wants them read has to raise a stored capacity itself.
        for (auto& e : u.extra) {
            u16(b, e[0]);
            u16(b, e[1]);
            u32(b, e[2]);
            zeros(b, 8);
        }
        blocks.push_back(b);
    }
    std::vector<int64_t> sizes;
    for (auto& b : blocks) sizes.push_back(int64_t(b.size()));
    Bytes s = count_and_index(int(units.size()), sizes);
    for (auto& b : blocks) s += b;
    return s;
}

Bytes body_17(const std::vector<std::pair<std::string, std::string>>& items)
{
    Bytes s;
    u16(s, int(items.size()));
    zeros(s, 14);
    for (auto& [t, c] : items) {
        // Rounds up to the next multiple of 16 and adds a full row when the length is already a
        // multiple: 12 bytes give 16 and 16 give 32. At least one zero byte therefore ends each
        // text.
        const size_t L = t.size() / 16 * 16 + 16, M = c.size() / 16 * 16 + 16;
        u16(s, int(L + M + 16));
        u16(s, int(L));
        u16(s, int(M));
        zeros(s, 10);
        s += text_slot(t, L) + text_slot(c, M);
    }
    return s;
}

// Writes the UTF-16 code units low byte first with neither a byte order mark nor a terminator.
// Padding and lengths are left to the caller.
Bytes utf16(const std::u16string& t)
{
    Bytes s;
    for (char16_t c : t) u16(s, c);
    return s;
}

struct Group {
    std::u16string caption;
    std::vector<std::pair<int, int>> paras;
};

Bytes body_1007(const std::u16string& name, const std::vector<Group>& groups)
{
    Bytes s;
    u16(s, int(groups.size()));
    zeros(s, 14);
    // N counts its own two bytes as well as the text slot, which is why the slot is N - 2. A name
    // of 7 characters gives 16 * (16 / 16) + 16 = 32, an empty one gives 16.
    const size_t N = 16 * ((2 * name.size() + 2) / 16) + 16;
    u16(s, int(N));
    s += text_slot(utf16(name), N - 2);
    for (size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        const size_t b = 2 * g.caption.size(), p = g.paras.size();
        u16(s, int(i));
        // The 48 is the 16-byte group head plus the extra row that caption and entries each get.
        // The caption "Four" (8 bytes) with 4 entries gives 0 + 16 + 48 = 64.
        u32(s, int64_t(16 * (b / 16) + 16 * (4 * p / 16) + 48));
        u16(s, int(p));
        // The caption length is stored in bytes, not characters, and without the padding of its
        // slot.
        u16(s, int(b));
        zeros(s, 6);
        s += text_slot(utf16(g.caption), 16 * (b / 16) + 16);
        for (auto& [gid, pid] : g.paras) {
            u16(s, gid);
            u16(s, pid);
        }
        // Entries that fill their rows exactly still get a row of zeros: four entries take 16
        // bytes and 16 more follow. The size above counts that row.
        zeros(s, 16 - (4 * p) % 16);
    }
    return s;
}

// The count, the index range and the values are independent arguments, so a test can state a count
// that disagrees with the range or with what is stored.
Bytes body_table(int64_t n, int64_t first, int64_t last, const std::vector<int32_t>& values)
{
    Bytes s;
    u32(s, n);
    u32(s, first);
    u32(s, last);
    u32(s, 0);
    for (int32_t v : values) u32(s, v);
    zeros(s, 16 - (4 * values.size()) % 16);
    return s;
}

Bytes body_1018(const std::vector<std::pair<int, std::vector<std::string>>>& units)
{
    // Each unit takes a 16-byte head and 100 path records of 144 bytes, which is 14416.
    std::vector<int64_t> sizes(units.size(), 14416);
    Bytes s = count_and_index(int(units.size()), sizes);
    for (auto& [lid, memos] : units) {
        u16(s, lid);
        u16(s, 100);
        zeros(s, 12);
        for (int p = 0; p < 100; ++p) {
            u16(s, p);
            // Two bytes of path number and 142 of text make the 144-byte record. Paths beyond the
            // given memos get an empty slot, so 100 records are written whatever the list holds.
            s += text_slot(size_t(p) < memos.size() ? memos[size_t(p)] : std::string(), 142);
        }
    }
    return s;
}

struct Pr {
    int type_b = 1, data_base = 1000, user_base = 2000;
    std::vector<uint16_t> code{1};
    std::vector<std::string> user_comments, memos;
};

Bytes body_1028(const Pr& pr)
{
    const size_t n = pr.code.size();
    Bytes s = count_and_index(1, {int64_t(112 + 16 * (n / 8) + 144 * (pr.user_comments.size() + pr.memos.size()))});
    // With the 32 bytes of count and index in front, the numbers that follow start at offset 48 of
    // the body. The comment count is then at 56 and the memo count at 64, the bytes that tests
    // overwrite.
    zeros(s, 16);
    u32(s, 60160);
    u32(s, 1152);
    u32(s, int64_t(pr.user_comments.size()));
    u32(s, int64_t(n));
    u32(s, int64_t(pr.memos.size()));
    u32(s, pr.type_b);
    u32(s, pr.data_base);
    u32(s, pr.user_base);
    for (uint16_t w : pr.code) u16(s, w);
    // Fills the last row of 8 words. One word gets 14 bytes, while an empty image or a multiple of
    // 8 words gets a full 16.
    zeros(s, 16 - 2 * (n % 8));
    for (size_t i = 0; i < pr.user_comments.size(); ++i) {
        // Each comment and each memo is a 144-byte record: a 32-bit index equal to its position
        // and 140 bytes of text.
        u32(s, int64_t(i));
        s += text_slot(pr.user_comments[i], 140);
    }
    for (size_t i = 0; i < pr.memos.size(); ++i) {
        u32(s, int64_t(i));
        s += text_slot(pr.memos[i], 140);
    }
    return s;
}

// A plain single-axis 0x2002 file around the given extra sections.
Bytes file_2002(const std::vector<Unit>& units, std::vector<Section> tail = {}, int dev1 = 1)
{
    // The values (34) are placed in front of the configuration (16) they need, so the loader has
    // to find sections through the table and not by file order. Extra sections start at the sixth
    // table entry.
    std::vector<Section> secs{{21, body_fw(7, 3)}, {34, body_34(units)}, {16, body_16(units)}};
    for (auto& t : tail) secs.push_back(t);
    return build_file(0x2002, secs, dev1);
}

// The text matters after a success as well: a load can return true and still report a skipped
// parameter in err.
struct Loaded {
    bool ok;
    std::string err;
};

Loaded load(CParaM_Worker& ds, const Bytes& bytes)
{
    CParaM_File_FV2 f;
    const bool ok = f.Load_Para_File_Memory(ds, bytes);
    return {ok, f.strLastErr};
}

class FV2Read : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the recorder starts fresh and pane_texts
    // finds the messages of the current test.
    testsupport::Recording_Ui ui;
};

// ---------------- heads, table, configuration and values ----------------

TEST_F(FV2Read, LoadsUnitsValuesAndIdentity)
{
    Unit a;
    a.lid = 4;
    // Two normal groups and a hidden one give the three capacities below to groups 0, 1 and -1.
    a.normal = 2;
    a.hidden = 1;
    a.caps = {2, 3, 1};
    Unit b = a;
    b.lid = 9;
    b.value_base = 500;
    CParaM_Worker ds;
    auto r = load(ds, file_2002({a, b}));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(ds.DevInf.nDev0, 3);
    EXPECT_EQ(ds.DevInf.nDev1, 1);
    EXPECT_EQ(ds.DevInf.nDev2, 5);
    EXPECT_EQ(ds.DevInf.nVer, 7);
    EXPECT_EQ(ds.DevInf.nSubVer, 3);
    ASSERT_EQ(ds.ModuleList.size(), 2u);   // the configuration template is gone
    for (auto* u : ds.ModuleList) EXPECT_EQ(u->nContentStatus, 2);
    EXPECT_EQ(ds.ModuleList[0]->nLayoutID, 4);
    EXPECT_EQ(ds.ModuleList[1]->nLayoutID, 9);
    // Group 1 is at position 1, so the value is 100 + 10 + 2. The next line reads group -1 at
    // position 2 of the second unit: 500 + 20 + 0.
    EXPECT_EQ(ds.ModuleList[0]->Get_Para_By_GPID(1, 2)->Get_Value(), 112);
    EXPECT_EQ(ds.ModuleList[1]->Get_Para_By_GPID(-1, 0)->Get_Value(), 520);
    EXPECT_EQ(ds.ModuleList[1]->Get_Negative_Group_Num(), 1);
}

TEST_F(FV2Read, Version2001LoadsVersionOneSubZeroWhateverItsParVer)
{
    Unit a;
    Bytes sec1;
    u32(sec1, 1);
    u32(sec1, 0);
    u32(sec1, 0);
    // The 777 is there to be ignored: the checks below expect nVer 1 and nSubVer 0.
    u32(sec1, 777);
    zeros(sec1, 112);
    // Section 33 is stored as a bare head, and 17 is listed with 16 bytes but not written, so its
    // address is the end of the file. Neither may fail the load.
    const Bytes f = build_file(0x2001, {{1, sec1}, {33, {}}, {34, body_34({a})}, {16, body_16({a})},
                                        {17, {}, 16, false}});
    CParaM_Worker ds;
    auto r = load(ds, f);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(ds.DevInf.nVer, 1);
    EXPECT_EQ(ds.DevInf.nSubVer, 0);
    EXPECT_EQ(ds.DevInf.nDev0, 3);
    EXPECT_EQ(ds.DevInf.nDev1, 1);
    EXPECT_EQ(ds.DevInf.nRL, 0);
    EXPECT_EQ(ds.ModuleList.size(), 1u);
}

// The configuration records are the items' records as kept: a device-dependent format-2
// record (bit 3 of word 6) loads with its words unchanged, twice in a row.
TEST_F(FV2Read, ConfigurationRecordsLoadUnchanged)
{
    Unit a;
    a.cfg = param_test::record23(5000, 0, 300, 0x0008);
    const Bytes f = file_2002({a});
    for (int round = 0; round < 2; ++round) {
        // Both rounds load the same bytes into a new set, so a change kept outside the set would
        // show up in the second round.
        CParaM_Worker ds;
        auto r = load(ds, f);
        ASSERT_TRUE(r.ok) << r.err;
        const uint16_t* w = ds.ModuleList[0]->Get_Para_By_GPID(0, 1)->Get_sConfig();
        EXPECT_TRUE(std::equal(w, w + 16, a.cfg.begin()));
    }
}

// Sixteen groups end the capacity list of a value unit on a 16-byte boundary: no padding.
TEST_F(FV2Read, ValueUnitOnSixteenByteBoundaryHasNoPadding)
{
    // 8 and 16 groups end their capacity lists on a boundary and get no padding; 9 groups take 18
    // bytes and get 14, and 13 take 26 and get 6. A reader that skipped a row too many would lose
    // one whole value record.
    for (int groups : {8, 9, 13, 16}) {
        Unit a;
        a.normal = groups;
        a.caps.assign(size_t(groups), 1);
        CParaM_Worker ds;
        auto r = load(ds, file_2002({a}));
        ASSERT_TRUE(r.ok) << groups << ": " << r.err;
        EXPECT_EQ(r.err, "") << groups;
        for (int g = 0; g < groups; ++g)
            EXPECT_EQ(ds.ModuleList[0]->Get_Para_By_GPID(g, 0)->Get_Value(), 100 + 10 * g) << groups << " " << g;
    }
}

TEST_F(FV2Read, UnknownParameterIsReportedAndSkipped)
{
    Unit a;
    a.extra = {{{2, 99, 5}}};
    a.caps = {3};
    CParaM_Worker ds;
    // the extra record is counted by a capacity of the file: one more in group 0
    Unit file_unit = a;
    // The unit stores four value records, three regular ones and the extra, but its capacity still
    // says 3.
    Bytes b34 = body_34({file_unit});
    // bump the stored capacity of group 0 to cover the extra record
    const size_t cap_at = 16 + 16 + 16;
    // The configuration section keeps capacity 3. The unknown (2, 99) is thus read as one of the
    // unit's records and has no item to go to.
    b34[cap_at] = char(4);
    const Bytes f = build_file(0x2002, {{21, body_fw(1, 1)}, {34, b34}, {16, body_16({a})}});
    auto r = load(ds, f);
    ASSERT_TRUE(r.ok) << r.err;
    // The load has succeeded, yet the text stays in strLastErr and the same text is shown in the
    // message pane.
    EXPECT_EQ(r.err, "The parameter is null! P2,99");
    auto pane = param_test::pane_texts(ui);
    EXPECT_NE(std::find(pane.begin(), pane.end(), "The parameter is null! P2,99"), pane.end());
}

struct Fail_Case {
    const char* name;
    Bytes file;
    std::string text;
};

// One byte cut off a file ends the load with the text of the read that came up short.
Bytes cut(const Bytes& b, size_t n) { return b.substr(0, n); }

TEST_F(FV2Read, RefusedFilesFailWithTheirTexts)
{
    Unit a;
    const Bytes good = file_2002({a});
    Unit bad_cap = a;
    // The oversized capacity sits in group position 3, and the 3 at the end of the expected SIZEER
    // texts is that position.
    bad_cap.caps = {2, 2, 2, 551};
    bad_cap.normal = 4;
    Unit cap550 = a;
    cap550.caps = {1, 1, 1, 550};
    cap550.normal = 4;
    Unit zero_normal = a;
    zero_normal.normal = 0;
    Unit too_many = a;
    too_many.normal = 200;
    too_many.caps.assign(100, 0);
    Bytes wrong_code = good;
    wrong_code[0] = 0x31;
    Bytes table_sid = good;
    // Offset 224 is the first byte behind the 0x2002 header, the low byte of the table's own id,
    // which should be 0.
    table_sid[224] = 1;
    Bytes ver = good;
    ver[2] = 0x03;

    // a configuration unit that claims far more records than the file holds
    Bytes big16 = body_16({a});
    // 550 is a capacity the loader accepts, so this file gets past the capacity check and fails
    // when the 48-byte records run out.
    big16[16 + 16 + 16] = char(0x26);   // capacity 0x0226 = 550
    big16[16 + 16 + 17] = char(0x02);
    // a section 16 count that the file cannot back
    Bytes many16 = body_16({a});
    // The count promises 120 index rows, or 1920 bytes, far more than is left in the file, because
    // section 16 is the last one.
    many16[0] = char(120);

    // In the first 551 case both sections hold the bad capacity and the error names 16, so the
    // configuration is checked before the values. The section 34 case therefore pairs the bad
    // values with a configuration of 550.
    const std::vector<Fail_Case> cases = {
        {"file code", wrong_code, "Not par file code!"},
        {"table sid", table_sid, "SID is not 0!"},
        {"version", ver, "Not yet support this File Version!"},
        {"551 capacity 16", file_2002({bad_cap}), "SIZEER: 16E-3"},
        {"551 capacity 34",
         build_file(0x2002, {{21, body_fw(1, 1)}, {34, body_34({bad_cap})}, {16, body_16({cap550})}}), "SIZEER: 34E-3"},
        {"zero groups 16", build_file(0x2002, {{21, body_fw(1, 1)}, {34, body_34({a})}, {16, body_16({zero_normal})}}),
         "File Anomaly! SIZEER: 16D-001"},
        {"200 groups 16", build_file(0x2002, {{21, body_fw(1, 1)}, {34, body_34({a})}, {16, body_16({too_many})}}),
         "File Anomaly! SIZEER: 16D-003"},
        {"no config", build_file(0x2002, {{21, body_fw(1, 1)}, {34, body_34({[&] { Unit u = a; u.tid = 4; return u; }()})},
                                          {16, body_16({a})}}),
         "The MID-TID config doesn't exist!"},
        {"records beyond the file", build_file(0x2002, {{21, body_fw(1, 1)}, {34, body_34({a})}, {16, big16}}),
         "Read Cfg-48 Failed !"},
        {"units beyond the file", build_file(0x2002, {{21, body_fw(1, 1)}, {34, body_34({a})}, {16, many16}}),
         "Read aHWCFile.FID Failed !"},
        {"short head", cut(good, 10), "Read Head Fields Failed !"},
    };
    for (const auto& c : cases) {
        CParaM_Worker ds;
        auto r = load(ds, c.file);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.err, c.text) << c.name;
    }
    CParaM_Worker ds;
    // 550 loads and 551 is refused, which fixes the limit from both sides.
    auto r = load(ds, file_2002({cap550}));
    EXPECT_TRUE(r.ok) << r.err;
}

TEST_F(FV2Read, TwentyOneTableEntriesAreRefused)
{
    Unit a;
    std::vector<Section> secs{{21, body_fw(1, 1)}, {34, body_34({a})}, {16, body_16({a})}};
    // The invented ids also show that sections the loader does not know are passed over. The limit
    // counts table entries: 3 + 14 sections plus the header and table entries make 19.
    for (int i = 0; i < 14; ++i) secs.push_back({5000 + i, {}});
    CParaM_Worker ds;
    EXPECT_TRUE(load(ds, build_file(0x2002, secs)).ok);   // 19 entries
    secs.push_back({6000, {}});
    EXPECT_TRUE(load(ds, build_file(0x2002, secs)).ok);   // 20
    secs.push_back({6001, {}});
    auto r = load(ds, build_file(0x2002, secs));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "SSIZE is not reasonable! 0B-001");
}

// ---------------- optional sections ----------------

TEST_F(FV2Read, ModelTextsEndAtTheirFirstZeroByte)
{
    Unit a;
    CParaM_Worker ds;
    // "ServoBarcode" has 12 bytes in a 16-byte slot, so a reader that kept the padding would fail
    // the comparison. The second item checks that an empty title does not disturb the content
    // behind it.
    auto r = load(ds, file_2002({a}, {{17, body_17({{"ServoBarcode", "AB1"}, {"", "x"}})}}));
    ASSERT_TRUE(r.ok) << r.err;
    ASSERT_EQ(ds.ModelInfo.ModelItemList.size(), 2u);
    EXPECT_EQ(ds.ModelInfo.ModelItemList[0].Title, "ServoBarcode");
    EXPECT_EQ(ds.ModelInfo.ModelItemList[0].Content, "AB1");
    EXPECT_EQ(ds.ModelInfo.ModelItemList[1].Title, "");
}

TEST_F(FV2Read, ModelLimitsAndCounts)
{
    Unit a;
    // Writes the section's count row and a single item head with the given lengths. The caller
    // appends the text bytes, so lengths that body_17 would never produce can be tried.
    auto item_head = [](int t, int c) {
        Bytes s;
        u16(s, 1);
        zeros(s, 14);
        u16(s, t + c + 16);
        u16(s, t);
        u16(s, c);
        zeros(s, 10);
        return s;
    };
    // A title of 1024 and a content of 16 bytes need 1040 characters. The next file has one title
    // byte more and is refused for its length, not for missing data.
    Bytes b1024 = item_head(1024, 16) + Bytes(1040, 'a');
    Bytes b1025 = item_head(1025, 16) + Bytes(1041, 'a');
    // A count of 90 with no item behind it: section 17 comes last here, so the first item read
    // already meets the end of the file.
    Bytes many;
    u16(many, 90);
    zeros(many, 14);
    const std::vector<Fail_Case> cases = {
        {"1025", file_2002({a}, {{17, b1025}}), "File Anomaly! SIZEER: 17C1-002"},
        {"count beyond the file", file_2002({a}, {{17, many}}), "Item Info error !"},
    };
    for (const auto& c : cases) {
        CParaM_Worker ds;
        auto r = load(ds, c.file);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.err, c.text) << c.name;
    }
    CParaM_Worker ds;
    EXPECT_TRUE(load(ds, file_2002({a}, {{17, b1024}})).ok);
    // a listed section 17 that starts at the end of the file
    CParaM_Worker ds2;
    auto r = load(ds2, file_2002({a}, {{17, {}, 16, false}}));
    EXPECT_TRUE(r.ok) << r.err;
    EXPECT_TRUE(ds2.ModelInfo.ModelItemList.empty());
}

// The user-array comments come first in the file, then the statement memos.
TEST_F(FV2Read, PrCommentsLoadInTheWritersOrder)
{
    Unit a;
    Pr pr;
    pr.user_comments = {"first element", "second element"};
    pr.memos = {"memo of statement 0"};
    CParaM_Worker ds;
    auto r = load(ds, file_2002({a}, {{1028, body_1028(pr)}}));
    ASSERT_TRUE(r.ok) << r.err;
    ASSERT_TRUE(ds.mptr_PrStatements && ds.mptr_PrStatements->UserData);
    EXPECT_EQ(ds.mptr_PrStatements->UserData->Get_Comment(0), "first element");
    EXPECT_EQ(ds.mptr_PrStatements->UserData->Get_Comment(1), "second element");
    EXPECT_EQ(ds.mptr_PrStatements->type_b_ver, 1);
    // With a type other than 0 the bases stored in the file are kept. The next test shows type 0
    // replacing them.
    EXPECT_EQ(ds.mptr_PrStatements->data_array_base_addr, 1000);
    EXPECT_EQ(ds.mptr_PrStatements->user_array_base_addr, 2000);
}

TEST_F(FV2Read, PrTypeZeroTakesTheDefaultBasesAndLimits)
{
    Unit a;
    Pr pr;
    // The file still stores the bases 1000 and 2000, and the expected 9408 and 12160 show that
    // type 0 does not use them.
    pr.type_b = 0;
    pr.code.clear();   // L = 0: an empty image, then 16 bytes of padding
    pr.user_comments = {"u"};
    CParaM_Worker ds;
    auto r = load(ds, file_2002({a}, {{1028, body_1028(pr)}}));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(ds.mptr_PrStatements->data_array_base_addr, 9408);
    EXPECT_EQ(ds.mptr_PrStatements->user_array_base_addr, 12160);
    EXPECT_EQ(ds.mptr_PrStatements->UserData->Get_Comment(0), "u");

    // One comment more than the 64 the loader allows. All 65 are really stored, so the refusal
    // comes from the limit and not from a short file.
    Pr many;
    many.user_comments.assign(65, "c");
    CParaM_Worker ds2;
    r = load(ds2, file_2002({a}, {{1028, body_1028(many)}}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "File Anomaly! SIZEER: 1028D-003");

    // counts the file cannot back
    Bytes lying = body_1028(pr);
    lying[16 + 16 + 16 + 8] = char(60);   // A = 60 with one record stored
    CParaM_Worker ds3;
    r = load(ds3, file_2002({a}, {{1028, lying}}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "Read   User Array Index error !");
}

TEST_F(FV2Read, PathMemos)
{
    Unit a;
    a.lid = 2;
    CParaM_Worker ds;
    // Unit 7 is not in the set and its memos are passed over without failing the load. The text of
    // 150 characters is cut to 142 and fills its slot with no zero byte, and it must still be read
    // whole.
    auto r = load(ds, file_2002({a}, {{1018, body_1018({{7, {"skip"}}, {2, {"m0", std::string(150, 'x')}}})}}));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(ds.ModuleList[0]->Get_PR_Memo(0), "m0");
    EXPECT_EQ(ds.ModuleList[0]->Get_PR_Memo(1), std::string(142, 'x'));
}

// A full save (it lists 1007) restores the groups and exactly the tables it lists.
TEST_F(FV2Read, FullSaveRestoresGroupsAndTables)
{
    Unit a;
    const std::u16string name = u"Setup \u00e4";
    const std::vector<Group> groups = {{u"Gr\u00fcppe \u8ef8", {{0, 1}, {-3, 5}}}, {u"", {}},
                                       {u"Four", {{1, 1}, {1, 2}, {1, 3}, {1, 4}}}};
    CParaM_Worker ds;
    // The set starts with a filled cogging table and an active group, so the checks below can tell
    // replaced state from state that was merely left alone.
    ds.Create_Cogging_Table();
    ds.m_CoggingTable->Set_Index_Range(0, 3);
    ds.m_CoggingTable->Alloc_Table();
    ds.UDG_Setup.nActiveGroupIndex = 2;
    // The dead-time table holds 4 entries for indexes 2 to 5. The cogging table is listed but
    // empty: count 0 with the range 0 to -1.
    auto r = load(ds, file_2002({a}, {{17, body_17({})}, {1007, body_1007(name, groups)},
                                      {1017, body_table(4, 2, 5, {10, -20, 30, 40})}, {1027, body_table(0, 0, -1, {})},
                                      {1018, body_1018({})}}));
    ASSERT_TRUE(r.ok) << r.err;
    const CUDG_SETUP& s = ds.UDG_Setup;
    EXPECT_EQ(s.strUDG_setup_name, "Setup \xc3\xa4");
    EXPECT_EQ(s.nActiveGroupIndex, -1);
    EXPECT_TRUE(s.bModified);
    ASSERT_EQ(s.paraGroupList.size(), 3u);
    EXPECT_EQ(s.paraGroupList[0].strGroupCaption, "Gr\xc3\xbcppe \xe8\xbb\xb8");
    ASSERT_EQ(s.paraGroupList[0].paraList.size(), 2u);
    // The stored word 0xFFFD has to be read as signed to give -3.
    EXPECT_EQ(s.paraGroupList[0].paraList[1].gid, -3);
    EXPECT_EQ(s.paraGroupList[0].paraList[1].pid, 5);
    EXPECT_EQ(s.paraGroupList[1].strGroupCaption, "");
    // Four entries fill exactly one row and are followed by a row of zeros. Neither the last entry
    // nor the padding may be miscounted.
    EXPECT_EQ(s.paraGroupList[2].paraList.size(), 4u);

    ASSERT_TRUE(ds.m_DeadTimeTable);
    EXPECT_EQ(ds.m_DeadTimeTable->startIndex, 2);
    EXPECT_EQ(ds.m_DeadTimeTable->endIndex, 5);
    // Values are looked up by table index, not by position: index 3 is the second entry because
    // the range starts at 2.
    EXPECT_EQ(ds.m_DeadTimeTable->Get_Value(3), -20);
    EXPECT_EQ(ds.m_DeadTimeTable->Get_Value(5), 40);
    ASSERT_TRUE(ds.m_CoggingTable);
    EXPECT_EQ(ds.m_CoggingTable->Get_Table_Size(), 0);
    EXPECT_EQ(ds.m_CoggingTable->startIndex, 0);
    EXPECT_EQ(ds.m_CoggingTable->endIndex, -1);
    EXPECT_FALSE(ds.m_CoggingTable->Has_Table());

    // a full save without 1017 and 1027 leaves the set without tables
    auto r2 = load(ds, file_2002({a}, {{1007, body_1007(u"", {})}, {1018, body_1018({})}}));
    ASSERT_TRUE(r2.ok) << r2.err;
    // The same set is loaded again, so these pointers are null because the second load removed the
    // tables of the first.
    EXPECT_FALSE(ds.m_DeadTimeTable);
    EXPECT_FALSE(ds.m_CoggingTable);
    EXPECT_TRUE(ds.UDG_Setup.paraGroupList.empty());
}

TEST_F(FV2Read, TablesAndGroupsThatTheFileCannotBackFail)
{
    Unit a;
    Bytes many_groups = body_1007(u"n", {});
    many_groups[0] = char(50);
    Bytes many_paras = body_1007(u"n", {{u"g", {{1, 1}}}});
    // The body has 16 bytes of count and 16 of name, and the entry count is 6 bytes into the group
    // head. It now claims 90 entries where one is stored.
    many_paras[16 + 16 + 6] = char(90);
    // Count 3 contradicts the range 0 to 4, which has 5 entries. The 70000 case agrees with its
    // range and fails for lack of data instead.
    const std::vector<Fail_Case> cases = {
        {"count against range", file_2002({a}, {{1007, body_1007(u"", {})}, {1017, body_table(3, 0, 4, {1, 2, 3})}}),
         "The stored size of SEC_1017 does not match its index range!"},
        {"count beyond the file", file_2002({a}, {{1007, body_1007(u"", {})}, {1027, body_table(70000, 0, 69999, {1})}}),
         "Read SEC_1027 : Data value error!"},
        {"groups beyond the file", file_2002({a}, {{1007, many_groups}}), "Read Secion 1007 Group ID error !"},
        {"entries beyond the file", file_2002({a}, {{1007, many_paras}}),
         "Read Secion 1007 Group Paramater GID error !"},
    };
    for (const auto& c : cases) {
        CParaM_Worker ds;
        auto r = load(ds, c.file);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.err, c.text) << c.name;
    }
}

TEST_F(FV2Read, UnopenableFileFailsWithTheInitText)
{
    CParaM_File_FV2 f;
    CParaM_Worker ds;
    EXPECT_FALSE(f.Load_Para_File_2002(ds, (param_test::temp_root() / "missing.par").string()));
    EXPECT_EQ(f.strLastErr, "Write Parameter File Init Failed !");
    std::string text;
    EXPECT_FALSE(f.Dump_Par_As_Text((param_test::temp_root() / "x.txt").string(),
                                    (param_test::temp_root() / "missing.par").string()));
    EXPECT_EQ(f.strLastErr, "Open Parameter File Failed !");
    // The parameter file named here does not exist either, so the expected text shows that a
    // failure to open the output is the one reported.
    EXPECT_FALSE(f.Dump_Par_As_Text((param_test::temp_root() / "no_dir" / "x.txt").string(), "whatever"));
    EXPECT_EQ(f.strLastErr, "Open TXT file Failed !");
}

// The number of records is stated apart from the records themselves, so a test can announce more
// than it stores.
Bytes body_216(int lid, int stated, const std::vector<std::array<uint16_t, 18>>& records)
{
    Bytes s;
    u16(s, 1);
    zeros(s, 14);
    u16(s, 0);
    u32(s, 16 + 48 * int64_t(records.size()));
    zeros(s, 10);
    u16(s, 0);
    u16(s, 0);
    u16(s, lid);
    u16(s, stated);
    zeros(s, 8);
    for (auto& r : records) {
        // gid, pid and the sixteen configuration words come to 36 bytes, and 12 bytes of padding
        // complete the 48-byte record.
        for (uint16_t w : r) u16(s, w);
        zeros(s, 12);
    }
    return s;
}

Bytes body_33(const std::vector<std::pair<int, int64_t>>& files, size_t rows_stored)
{
    Bytes s;
    u16(s, int(files.size()));
    zeros(s, 14);
    for (auto& [fid, size] : files) {
        u16(s, fid);
        u32(s, size);
        zeros(s, 10);
    }
    // A row is 16 bytes of eight words, and the words count on through all rows: row 4 ends with 4
    // * 8 + 7 = 39. How many rows are stored does not depend on the sizes listed above.
    for (size_t r = 0; r < rows_stored; ++r)
        for (int k = 0; k < 8; ++k) u16(s, int(r * 8 + size_t(k)));
    return s;
}

// Counts that the rest of the file cannot back fail before anything is taken over.
TEST_F(FV2Read, CountsAreCheckedBeforeAnythingIsApplied)
{
    Unit a;
    a.lid = 3;
    {
        Bytes b17 = body_17({{"T", "C"}});
        b17[0] = char(30);
        CParaM_Worker ds;
        auto r = load(ds, file_2002({a}, {{17, b17}}));
        EXPECT_EQ(r.err, "Item Info error !");
        EXPECT_TRUE(ds.ModelInfo.ModelItemList.empty());
    }
    {
        std::array<uint16_t, 18> rec{};
        rec[0] = 0;
        rec[1] = 0;
        const Words w = param_test::record23(77, 0, 1, 0);
        std::copy(w.begin(), w.end(), rec.begin() + 2);
        CParaM_Worker ds;
        // Ten records are stated and one is stored. That one is complete and would raise the
        // maximum to 77, yet it must not be applied.
        auto r = load(ds, file_2002({a}, {{216, body_216(3, 10, {rec})}}));
        EXPECT_EQ(r.err, "Read Cfg-48 Failed !");
        // The failure leaves the configuration template in the list, so the set has two units and
        // the value unit is the second. Its maximum is still the 1000 of section 16.
        ASSERT_EQ(ds.ModuleList.size(), 2u);
        EXPECT_EQ(ds.ModuleList[1]->Get_Para_By_GPID(0, 0)->Get_Max(), 1000);
    }
    {
        Bytes b1018 = body_1018({{3, {"m0"}}});
        // Keeps the count and index rows, the unit head and two of the 100 path records. The memo
        // of path 0 is complete in the file but must not reach the unit.
        b1018 = b1018.substr(0, 32 + 16 + 144 * 2);   // two paths stored
        CParaM_Worker ds;
        auto r = load(ds, file_2002({a}, {{1018, b1018}}));
        EXPECT_EQ(r.err, "Read Path index error !");
        EXPECT_EQ(ds.ModuleList.back()->Get_PR_Memo(0), "");
    }
    {
        Pr pr;
        pr.user_comments = {"c0"};
        Bytes b = body_1028(pr);
        // The user comment "c0" is stored whole; the check below expects it to stay out because
        // the memo count behind it cannot be met.
        b[16 + 16 + 16 + 16] = char(20);   // S = 20 with none stored
        CParaM_Worker ds;
        auto r = load(ds, file_2002({a}, {{1028, b}}));
        EXPECT_EQ(r.err, "Read   User Array Index error !");
        ASSERT_TRUE(ds.mptr_PrStatements && ds.mptr_PrStatements->UserData);
        EXPECT_EQ(ds.mptr_PrStatements->UserData->Get_Comment(0), "");
    }
    {
        Bytes b = body_1007(u"n", {{u"g", {{1, 1}}}});
        b[0] = char(40);
        CParaM_Worker ds;
        auto r = load(ds, file_2002({a}, {{1007, b}}));
        EXPECT_EQ(r.err, "Read Secion 1007 Group ID error !");
        EXPECT_TRUE(ds.UDG_Setup.paraGroupList.empty());
    }
    {
        CParaM_Worker ds;
        // The two files ask for 32 + 1600 bytes, or 102 rows, and 3 are stored. Even counting the
        // sections that follow, the file is too short.
        std::vector<Section> secs{{21, body_fw(1, 1)}, {33, body_33({{4, 32}, {5, 1600}}, 3)}, {34, body_34({a})},
                                  {16, body_16({a})}};
        auto r = load(ds, build_file(0x2002, secs));
        EXPECT_EQ(r.err, "Read aHWCFile.FileN.RowN Failed !");
        ASSERT_TRUE(ds.mptr_HWC);
        EXPECT_TRUE(ds.mptr_HWC->HWC_File_Table.empty());
    }
}

TEST_F(FV2Read, HardwareConfigurationSection)
{
    Unit a;
    {
        // three files of 32, 0 and 48 bytes: 2, 0 and 3 rows, in that order
        CParaM_Worker ds;
        load(ds, build_file(0x2002, {{21, body_fw(1, 1)}, {33, body_33({{4, 32}, {5, 0}, {6, 48}}, 5)},
                                     {34, body_34({a})}, {16, body_16({a})}}));
        ASSERT_TRUE(ds.mptr_HWC);
        const auto& t = ds.mptr_HWC->HWC_File_Table;
        ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(t[0].FileID, 4);
        // Rows come from the stored size divided by 16: 32 gives 2, 0 gives none and 48 gives 3.
        // The third file therefore starts at stored row 2.
        EXPECT_EQ(t[0].Row_List.size(), 2u);
        EXPECT_EQ(t[1].Row_List.size(), 0u);
        EXPECT_EQ(t[2].Row_List.size(), 3u);
        EXPECT_EQ(t[2].Row_List[2].Val_Row[7], 39);
    }
    {
        // a bare head leaves an existing configuration as it is
        CParaM_Worker ds;
        ds.Create_HWC();
        ds.mptr_HWC->HWC_File_Table.resize(1);
        auto r = load(ds, build_file(0x2002, {{21, body_fw(1, 1)}, {33, {}}, {34, body_34({a})}, {16, body_16({a})}}));
        EXPECT_TRUE(r.ok) << r.err;
        ASSERT_TRUE(ds.mptr_HWC);
        EXPECT_EQ(ds.mptr_HWC->HWC_File_Table.size(), 1u);
    }
    {
        // a 0x2001 file reads section 33 always
        CParaM_Worker ds;
        // This file lists no section 33 and fails for it, whereas the 0x2002 files from file_2002
        // load without one.
        auto r = load(ds, build_file(0x2001, {{1, body_fw(1, 0)}, {34, body_34({a})}, {16, body_16({a})}}));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.err, "Seek to section head Failed !");
    }
}

TEST_F(FV2Read, DynamicConfigurationKeepsValuesAndNeedsTheParameter)
{
    Unit a;
    a.lid = 5;
    std::array<uint16_t, 18> rec{};
    rec[0] = 0;
    rec[1] = 1;
    const Words w = param_test::record23(2000, 0, 7, 0);
    std::copy(w.begin(), w.end(), rec.begin() + 2);
    CParaM_Worker ds;
    auto r = load(ds, file_2002({a}, {{216, body_216(5, 1, {rec})}}));
    ASSERT_TRUE(r.ok) << r.err;
    const CParaM_Item* item = ds.ModuleList[0]->Get_Para_By_GPID(0, 1);
    // The value stays 100 + 0 + 1 from section 34 while the maximum changes from 1000 to the
    // record's 2000. The record's 7 does not replace the value.
    EXPECT_EQ(item->Get_Value(), 101);
    EXPECT_EQ(item->Get_Max(), 2000);

    // Group 0 has the two parameters 0 and 1, so pid 9 finds nothing. Unlike an unknown value
    // record in section 34, this ends the load.
    rec[1] = 9;   // no such parameter
    CParaM_Worker ds2;
    r = load(ds2, file_2002({a}, {{216, body_216(5, 1, {rec})}}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err.rfind("Read Import_Config Failed B2! :The parameter doesn't exist!", 0), 0u) << r.err;
}


// The reason a dynamic record is refused is the reader's own, read back from its thread's
// copy: failures that another thread stores meanwhile never take its place.
TEST_F(FV2Read, ARefusedDynamicRecordGivesItsOwnReasonWhileAnotherThreadFails)
{
    Unit a;
    a.lid = 5;
    std::array<uint16_t, 18> rec{};
    rec[1] = 9;   // no such parameter
    const Words w = param_test::record23(2000, 0, 7, 0);
    std::copy(w.begin(), w.end(), rec.begin() + 2);
    const Bytes file = file_2002({a}, {{216, body_216(5, 1, {rec})}});
    // Lives for the whole loop, so the failures of its thread can fall between the reader's own
    // failure and the reading of its text.
    param_test::Foreign_Failures other;
    // The overlap of the two threads depends on timing, so one round would prove little. The
    // ASSERTs stop at the first wrong text.
    for (int round = 0; round < 300; ++round) {
        CParaM_Worker ds;
        const auto r = load(ds, file);
        ASSERT_FALSE(r.ok);
        ASSERT_EQ(r.err.rfind("Read Import_Config Failed B2! :The parameter doesn't exist! (gid, pid)=0, 9", 0), 0u)
            << "round " << round << ": " << r.err;
    }
}

TEST_F(FV2Read, PrSectionWithAnotherIdFails)
{
    Unit a;
    Bytes f = file_2002({a}, {{1028, body_1028(Pr{})}});
    // the head of section 1028 (the sixth table entry) carries 1018
    const size_t entry = 224 + 16 + 16 * 5;
    // Confirms that the computed entry is the one for 1028 before its address is used; a change in
    // file_2002's section order would otherwise patch the wrong place.
    ASSERT_EQ(uint8_t(f[entry]), 1028 & 0xFF);
    // Two address bytes are enough because this file is far smaller than 65536 bytes. The table
    // entry keeps 1028, so only the section's own head disagrees.
    const size_t head = size_t(uint8_t(f[entry + 2])) | size_t(uint8_t(f[entry + 3])) << 8;
    f[head] = char(1018 & 0xFF);
    f[head + 1] = char(1018 >> 8);
    CParaM_Worker ds;
    auto r = load(ds, f);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "This Section ID is not 1028!");
}

// ---------------- the text dump ----------------

TEST_F(FV2Read, DumpOfAFullSave)
{
    Unit a;
    const Bytes f = file_2002({a}, {{17, body_17({})}, {1007, body_1007(u"", {})}, {1018, body_1018({})}});
    CParaM_File_FV2 d;
    std::string text;
    ASSERT_TRUE(d.Dump_Par_Memory_As_Text(f, text)) << d.strLastErr;
    // The dump prints decimal numbers: 26416 is 0x6730 and 8194 is 0x2002.
    EXPECT_NE(text.find("[MainHead]\r\nFileCode=26416\r\nFileVer=8194\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[SEC0_BlockInfo]\r\nSID=0, SSIZE=144, SNUM=8\r\nSID=-1, SADDR=0, SSIZE=224\r\n"),
              std::string::npos)
        << text;
    // Section 21 starts at 224 + 144 = 368, and its size is the 16-byte head plus the 128 bytes of
    // body_fw.
    EXPECT_NE(text.find("[SEC_21]\r\nSID=21, SSIZE=144, ftell=368\r\n"), std::string::npos) << text;
    size_t blocks = 0;
    // The table's heading is "[SEC0_BlockInfo]" and does not match "[SEC_", so the count covers
    // the six sections, while vBlockInfo also has the header and table entries.
    for (size_t p = text.find("[SEC_"); p != std::string::npos; p = text.find("[SEC_", p + 1)) ++blocks;
    EXPECT_EQ(blocks, 6u);
    EXPECT_EQ(d.vBlockInfo.size(), 8u);

    // the same through files
    const auto dir = param_test::temp_root();
    const auto par = (dir / "dump.par").string();
    std::ofstream(par, std::ios::binary) << f;
    CParaM_File_FV2 d2;
    ASSERT_TRUE(d2.Dump_Par_As_Text(par + ".parse.txt", par)) << d2.strLastErr;
    std::ifstream in(par + ".parse.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

// A dump to a file replaces an earlier dump only when it is written whole: a parameter file
// that cannot be opened, or a write that fails part-way (a full disk), leaves the earlier
// dump as it was and nothing beside it; a damaged file's dump keeps the lines up to the break.
TEST_F(FV2Read, ADumpReplacesAnEarlierOneOnlyWhole)
{
    Unit a;
    const Bytes f = file_2002({a}, {{17, body_17({})}, {1007, body_1007(u"", {})}, {1018, body_1018({})}});
    const auto dir = param_test::temp_root() / "dump_whole";
    // Files left by an interrupted run would upset the count of directory entries below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto par = (dir / "a.par").string();
    const auto cut_par = (dir / "cut.par").string();
    const auto txt = (dir / "a.txt").string();
    std::ofstream(par, std::ios::binary) << f;
    // The cut at 300 falls inside the table, which spans 224 to 368, so the main header can still
    // be dumped in full.
    std::ofstream(cut_par, std::ios::binary) << cut(f, 300);
    const std::string earlier = "an earlier dump\r\n";
    auto read = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Case {
        const char* what;
        std::string par;
        rlim_t limit;  // 0: none
        const char* text;
    };
    const Case cases[] = {
        {"no parameter file", (dir / "missing.par").string(), 0, "Open Parameter File Failed !"},
        {"a full disk", par, 40, "Write SEC0 F2!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(txt, std::ios::binary) << earlier;
        CParaM_File_FV2 d;
        bool ok = true;
        if (c.limit) {
            // The limit ends with this block, so it does not touch the checks below or the earlier
            // dump written for the next case.
            const testsupport::File_Size_Limit full(c.limit);
            ok = d.Dump_Par_As_Text(txt, c.par);
        } else {
            ok = d.Dump_Par_As_Text(txt, c.par);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(d.strLastErr.rfind(c.text, 0), 0u) << d.strLastErr;
        // The old text must survive although the dump was started with the same name.
        EXPECT_EQ(read(txt), earlier);
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
        // The three are a.par, cut.par and a.txt.
        EXPECT_EQ(files, 3u) << "a temporary file was left beside the dump";
    }
    CParaM_File_FV2 d;
    EXPECT_FALSE(d.Dump_Par_As_Text(txt, cut_par));
    EXPECT_EQ(read(txt).rfind("[MainHead]\r\nFileCode=26416\r\n", 0), 0u) << read(txt);
    std::filesystem::remove_all(dir);
}

TEST_F(FV2Read, DumpRefusesSizesThatWouldLoopOrRunPastTheEnd)
{
    Unit a;
    const Bytes f = file_2002({a}, {{17, body_17({})}, {1007, body_1007(u"", {})}, {1018, body_1018({})}});
    // SSIZE of section 21's head (at 368) set to 0, then past the end of the file
    for (uint8_t size : {uint8_t(0), uint8_t(15), uint8_t(0xFF)}) {
        Bytes g = f;
        // Only the low word of the size is overwritten: 0 and 15 are smaller than the section's
        // own head, so a dump stepping by them would not get past it, and 0x7FFF reaches beyond
        // the end of the file.
        g[368 + 2] = char(size);
        g[368 + 3] = char(size == 0xFF ? 0x7F : 0);
        CParaM_File_FV2 d;
        std::string text;
        EXPECT_FALSE(d.Dump_Par_Memory_As_Text(g, text)) << int(size);
        EXPECT_EQ(d.strLastErr, "Skip blank error !") << int(size);
    }
    CParaM_File_FV2 d;
    std::string text;
    // Without its last 3 bytes the file ends inside section 1018, whose stored size is left
    // unchanged.
    EXPECT_FALSE(d.Dump_Par_Memory_As_Text(cut(f, f.size() - 3), text));
}

} // namespace
