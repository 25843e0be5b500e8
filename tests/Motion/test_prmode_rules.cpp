// The PR editor's window-free rules: the path-type list and its filters, folding the
// "Pr. Mode" controls into a path's words and showing them again, the type-8 refusals,
// the time texts, the global and homing words, the jump renumbering of list edits, the
// button caption and the monitor's cursor.
#include "Motion/PrMode_Rules.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace pr_mode;

namespace {

std::vector<int> codes(const std::vector<std::string>& list)
{
    std::vector<int> out;
    for (const auto& e : list) out.push_back(Parse_PathType_Entry(e));
    return out;
}

TEST(PrTypeList, EntriesParseAndFiltersRemoveByPosition)
{
    EXPECT_EQ(codes(Builtin_PathType_List()), (std::vector<int>{0, 1, 2, 3, 7, 8, 10, 11}));
    EXPECT_EQ(Parse_PathType_Entry("[ 0xF ]：circular"), 15);
    EXPECT_EQ(Parse_PathType_Entry(""), -1);
    for (const char* bad : {"N/A", "[x]：?", "]0[", "[]"})
        EXPECT_THROW(Parse_PathType_Entry(bad), platform::app_error) << bad;

    struct Row {
        uint32_t dev01;
        bool index_coord, statements;
        std::vector<int> kept;
    };
    const Row rows[] = {
        {0x30001, true, true, {0, 1, 2, 3, 7, 8, 10, 11}},
        {0x30001, false, true, {0, 1, 2, 3, 7, 8}},
        {0x30001, true, false, {0, 1, 2, 3, 7, 8, 10}},
        {0x3000B, true, true, {0, 1, 2, 3, 7, 8, 10}},  // Wik: no "0xB" entry
        {0x30013, true, false, {0, 1, 2, 3, 7, 8, 10}}, // Zan: seven left, nothing more goes
    };
    for (const auto& r : rows)
        EXPECT_EQ(codes(Filter_PathType_List(Builtin_PathType_List(), r.dev01, r.index_coord, r.statements)), r.kept)
            << std::hex << r.dev01 << r.index_coord << r.statements;

    // A statement word with bit 4 (0x1B) still selects the statement entry; a type the
    // list lacks selects nothing; an unreadable entry is passed over.
    const auto list = Builtin_PathType_List();
    EXPECT_EQ(Find_PathType_Item(list, 0x1B & 0xF), 7);
    EXPECT_EQ(Find_PathType_Item(list, 4), -1);
    EXPECT_EQ(Find_PathType_Item({"junk", "[4]：linear"}, 4), 1);
}

PrFoldContext context(int groups = 8, int capacity = 100)
{
    PrFoldContext c;
    c.groupCount = groups;
    c.groupCapacity = [capacity](int) { return capacity; };
    c.convertValue = [](int, int, const std::string& text) -> int32_t {
        if (text == "12.5") return 125;
        throw platform::app_error("Read only: " + text);
    };
    return c;
}

PrPanelFields panel(int type)
{
    PrPanelFields f;
    f.type = type;
    f.ins = 1, f.autoRun = 1, f.unit = 1, f.incCap = 3, f.dir = 2, f.slow = 1, f.auto2 = 1;
    f.acc = 1, f.dec = 2, f.spd = 3, f.dly = 4, f.ovlp = 5, f.sel = 2, f.fatFile = 6, f.pathItem = 9;
    f.optBit24 = true;
    f.data = "-1234", f.data2 = "100", f.data2_2 = "2", f.data3 = "-7";
    f.binaryAddress = "0x40";
    return f;
}

TEST(PrFoldPath, DefinitionAndDataWordPerType)
{
    struct Row {
        int type;
        uint32_t def;
        int32_t data, data1, data2;
        int version = 0;
    };
    // INS 0x10, AUTO 0x20, UNIT 0x40, CMD 3 0xC0, ACC 1, DEC 2, SPD 3, DLY 4, OVLP 5, SEL 2.
    const Row rows[] = {
        {0, 0, 77, 0, 0},
        {1, 0x00402171, -1234, 0, 0},
        {2, 0x014321F2, -1234, 0, 0},
        {3, 0x014321F3, -1234, 0, 0},
        {4, 0x254321F4, -1234, 100, -7},
        {5, 0x00402125, -1234, 0, 0},
        {7, 0x00400017, 9, 0, 0},
        {10, 0x054321BA, -1234, 0, 0},
        {11, 0x0B, 0x40, 0, 0},
        {11, 0x1B, 0x40, 0, 0, 1},
        {13, 0x0547210D, -1234, 0, 0},
        {14, 0x2543213E, -1234, 100 * 2 + 2 * 0x20000, -7},
        {15, 0x254321FF, -1234, 200, -14},
    };
    for (const auto& r : rows) {
        auto ctx = context();
        ctx.statementVersion = r.version;
        const PrFolded got = Fold_Path_Fields(panel(r.type), 0xFFFFFFFFu, 77, ctx);
        EXPECT_EQ(got.def, r.def) << "type " << r.type << std::hex << " got " << got.def;
        EXPECT_EQ(got.data, r.data) << "type " << r.type;
        EXPECT_EQ(got.threeAxis, r.type == 4 || r.type == 14 || r.type == 15) << "type " << r.type;
        if (got.threeAxis) {
            EXPECT_EQ(got.data1, r.data1) << "type " << r.type;
            EXPECT_EQ(got.data2, r.data2) << "type " << r.type;
        }
    }
    // A helical Y of 100 with initial angle 2 packs to 0x400C8.
    EXPECT_EQ(Fold_Path_Fields(panel(14), 0, 0, context()).data1, 0x400C8);
    EXPECT_THROW(Fold_Path_Fields(panel(6), 0, 0, context()), platform::app_error);
    EXPECT_THROW(Fold_Path_Fields(panel(-1), 0, 0, context()), platform::app_error);
    // A data text that is no integer fails with the conversion's own text.
    auto f = panel(2);
    f.data = "12a";
    try {
        Fold_Path_Fields(f, 0, 0, context());
        ADD_FAILURE() << "no failure";
    } catch (const platform::app_error& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
}

TEST(PrFoldPath, FieldsAreCutToTheirWidthAndAnEmptyControlKeepsItsBits)
{
    // ACC 17 would spill into DEC; DEC without a selection keeps the held nibble.
    auto f = panel(2);
    f.acc = 17;
    f.dec = -1;
    f.incCap = -1;
    const uint32_t held = 0x0000A0C2;
    const PrFolded got = Fold_Path_Fields(f, held, 0, context());
    EXPECT_EQ((got.def >> 8) & 0xF, 1u);
    EXPECT_EQ((got.def >> 12) & 0xF, 0xAu);
    EXPECT_EQ((got.def >> 6) & 3, 3u);
    EXPECT_EQ(got.def >> 28, 0u);
    // A jump without a target keeps the held target; G-code without a file keeps nibble A.
    auto j = panel(7);
    j.pathItem = -1;
    EXPECT_EQ(Fold_Path_Fields(j, 0, 42, context()).data, 42);
    auto g = panel(13);
    g.fatFile = -1;
    EXPECT_EQ((Fold_Path_Fields(g, 0x00050000, 0, context()).def >> 16) & 0xF, 5u);
}

PrPanelFields write_panel(int dest, int src)
{
    PrPanelFields f = panel(8);
    f.unit = 0;
    f.destType = dest;
    f.sourType = src;
    f.gp = " 5 ";
    f.ix = "39";
    f.gpS = "2";
    f.ixS = "10";
    f.data = "7";
    f.sourTypeText = "3= Source of data  : Monitor Variable";
    f.dataCaption = "DATA";
    return f;
}

TEST(PrFoldPath, WriteParameterPathsAndTheirRefusals)
{
    const std::string m22 = "The group number of the written parameter  exceeds the max group size!";
    const std::string m23 = "The parameter index of the written paramete exceeds the max value!";
    const std::string m24 = "Parameter Index input Error!";
    struct Row {
        const char* what;
        std::function<void(PrPanelFields&)> edit;
        std::string failure; // empty: folds
        uint32_t def = 0;
        int32_t data = 0;
    };
    const std::vector<Row> rows = {
        {"P5.039 from a value", [](PrPanelFields& f) { f.data = "12.5"; }, "", 0x00452738, 125},
        {"read-only destination", [](PrPanelFields& f) { f.data = "9"; }, "Read only: 9"},
        {"group 9 of 8", [](PrPanelFields& f) { f.gp = "9"; }, m22},
        {"negative group", [](PrPanelFields& f) { f.gp = "-1"; }, m22},
        {"index 200 of 100", [](PrPanelFields& f) { f.ix = "200"; }, m23},
        {"negative index", [](PrPanelFields& f) { f.ix = "-3"; }, m23},
        {"group no number", [](PrPanelFields& f) { f.gp = "P5"; }, m24},
        {"index no number", [](PrPanelFields& f) { f.ix = ""; }, m24},
        {"source parameter", [](PrPanelFields& f) { f.sourType = 1; }, "", 0x04452738, 0x20A},
        {"source group 8 of 8", [](PrPanelFields& f) { f.sourType = 1, f.gpS = "8"; }, m22},
        {"source index 100", [](PrPanelFields& f) { f.sourType = 1, f.ixS = "100"; }, m23},
        {"source index negative", [](PrPanelFields& f) { f.sourType = 1, f.ixS = "-1"; }, m23},
        {"source array", [](PrPanelFields& f) { f.sourType = 2, f.data = "4095"; }, "", 0x08452738, 4095},
        {"source array 4096", [](PrPanelFields& f) { f.sourType = 2, f.data = "4096"; }, m24},
        {"source array negative", [](PrPanelFields& f) { f.sourType = 2, f.data = "-1"; }, m24},
        {"monitor [12]", [](PrPanelFields& f) { f.sourType = 3, f.sourceMon = "(x) speed [12]"; }, "", 0x0C452738, 12},
        {"monitor plain", [](PrPanelFields& f) { f.sourType = 3, f.sourceMon = " 33 "; }, "", 0x0C452738, 33},
        {"monitor empty", [](PrPanelFields& f) { f.sourType = 3; }, "3= Source of data  : Monitor Variable Error!"},
        {"array destination 1A", [](PrPanelFields& f) { f.destType = 1, f.gp = "4095", f.data = "1A"; }, "",
         0x014FFF38, 26},
        {"array destination ZZ", [](PrPanelFields& f) { f.destType = 1, f.data = "ZZ"; }, "\" DATA \" input error!"},
        {"array address 4096", [](PrPanelFields& f) { f.destType = 1, f.gp = "4096"; }, m24},
        {"array address negative", [](PrPanelFields& f) { f.destType = 1, f.gp = "-5"; }, m24},
    };
    for (const auto& r : rows) {
        auto f = write_panel(0, 0);
        r.edit(f);
        if (r.failure.empty()) {
            const PrFolded got = Fold_Path_Fields(f, 0, 0, context());
            EXPECT_EQ(got.def, r.def) << r.what << std::hex << " got " << got.def;
            EXPECT_EQ(got.data, r.data) << r.what;
        } else {
            try {
                Fold_Path_Fields(f, 0, 0, context());
                ADD_FAILURE() << r.what << ": no failure";
            } catch (const platform::app_error& e) {
                EXPECT_EQ(e.what(), r.failure) << r.what;
            }
        }
    }
}

TEST(PrShowPath, ShownFieldsFoldBackToTheSameWords)
{
    struct Row {
        uint32_t def;
        std::array<int32_t, 3> words;
    };
    const Row rows[] = {
        {0x00402171, {-1234, 0, 0}},   {0x014321F2, {5000, 0, 0}},       {0x00400017, {9, 0, 0}},
        {0x08452718, {4095, 0, 0}},    {0x04452718, {0x20A, 0, 0}},      {0x054321BA, {3, 0, 0}},
        {0x0547210D, {1, 0, 0}},       {0x154321F4, {10, 20, 30}},       {0x2543213E, {1, 0x400C8, -7}},
        {0x254321FF, {1, 400, -14}},
    };
    for (const auto& r : rows) {
        const PrShownFields s = Show_Path_Fields(r.def, r.words);
        PrPanelFields f;
        f.type = s.type;
        f.ins = s.ins, f.autoRun = s.autoRun, f.unit = s.unit, f.incCap = s.incCap;
        f.dir = s.dir, f.slow = s.slow, f.auto2 = s.auto2;
        f.acc = s.acc, f.dec = s.dec, f.spd = s.spd, f.dly = s.dly, f.ovlp = s.ovlp, f.sel = s.sel;
        f.fatFile = s.fatFile, f.pathItem = s.pathItem, f.optBit24 = s.optBit24;
        f.destType = s.destType, f.sourType = s.sourType;
        f.gp = s.gp, f.ix = s.ix, f.gpS = s.gpS, f.ixS = s.ixS;
        f.data = s.data, f.data2 = s.data2, f.data2_2 = s.data2_2, f.data3 = s.data3;
        auto ctx = context();
        ctx.convertValue = [](int, int, const std::string& t) { return int32_t(std::stol(t)); };
        const PrFolded got = Fold_Path_Fields(f, 0, 0, ctx);
        EXPECT_EQ(got.def, r.def) << std::hex << r.def << " got " << got.def;
        EXPECT_EQ(got.data, r.words[0]) << std::hex << r.def;
        if (got.threeAxis) {
            EXPECT_EQ(got.data1, r.words[1]) << std::hex << r.def;
            EXPECT_EQ(got.data2, r.words[2]) << std::hex << r.def;
        }
    }
    // Circular values 1 and 2 are shown halved, helical value 1 split; SEL 0xF reads 15.
    const auto c = Show_Path_Fields(0xF000000F, {1, 400, -14});
    EXPECT_EQ(c.data2, "200");
    EXPECT_EQ(c.data3, "-7");
    EXPECT_EQ(c.sel, 15);
    const auto h = Show_Path_Fields(0x0E, {1, 0x400C8, 3});
    EXPECT_EQ(h.data2, "100");
    EXPECT_EQ(h.data2_2, "2");
    // Bits 5, 6 and 7 show item 1; " x 0.1" only on types 2 and 3; the other types show "0".
    const auto b = Show_Path_Fields(0x010000E1, {0, 0, 0});
    EXPECT_EQ(b.autoRun, 1);
    EXPECT_EQ(b.unit, 1);
    EXPECT_EQ(b.inc, 1);
    EXPECT_FALSE(b.optBit24Visible);
    EXPECT_FALSE(b.optBit24);
    EXPECT_EQ(b.data2, "0");
    // Type 4's labels by SEL.
    EXPECT_EQ(Show_Path_Fields(0x20000004, {0, 0, 0}).dataLabels, (std::array<int, 3>{1, 2, -1}));
    EXPECT_EQ(Show_Path_Fields(0x30000004, {0, 0, 0}).dataLabels, (std::array<int, 3>{0, 2, -1}));
    // Monitor sources: the item naming the number, none when no item does.
    EXPECT_EQ(Find_Monitor_Item({"[1] a", "[12] b", "[120] c"}, 12), 1);
    EXPECT_EQ(Find_Monitor_Item({"[1] a"}, 12), -1);
    EXPECT_EQ(Table_Item_Text("AC", 3, "200", 23), "AC03 : 200 (P5.023)");
}

TEST(PrTimeTexts, ByTypeMotorAndUnit)
{
    struct Row {
        int type;
        bool linear;
        int unit;
        bool tenth;
        const char *acc, *dec;
        bool hints;
    };
    // ACC 200, DEC 100, speed 3000.0, v 600.
    const Row rows[] = {
        {1, false, 0, false, "Time=4.000 ms", "Time=2.000 ms", true},
        {1, false, 1, false, "--", "--", false},
        {1, true, 0, false, "Time=0.024000 ms", "Time=0.012000 ms", false},
        {2, false, 0, false, "Time=200.000 ms", "Time=100.000 ms", true},
        {3, false, 0, true, "Time=20.000 ms", "Time=10.000 ms", true},
        {2, true, 0, false, "Time=0.120 ms", "Time=0.060 ms", false},
        {7, false, 0, false, "", "", false},
    };
    for (const auto& r : rows) {
        const auto t = Acc_Dec_Time_Texts(r.type, r.linear, r.unit, 200, 100, 3000.0, 600, r.tenth);
        EXPECT_EQ(t.acc, r.acc) << r.type << r.linear << r.unit;
        EXPECT_EQ(t.dec, r.dec) << r.type << r.linear << r.unit;
        EXPECT_EQ(t.hints, r.hints) << r.type << r.linear << r.unit;
    }
}

TEST(PrPageWords, CompositionsReplaceOnlyTheirOwnBits)
{
    // P5.003 = 0x12345 shows PL 5 .. OVF 1, STP 0; STP 7 adds 7 << 28; STP 8 is a word above
    // 2^31, not a negative number; the hidden bits 20-27 stay.
    EXPECT_EQ(Compose_P5_003(0x12345, 5, 4, 3, 2, 1, 7), 0x70012345u);
    EXPECT_EQ(Compose_P5_003(0, 0, 0, 0, 0, 0, 8), 0x80000000u);
    EXPECT_EQ(Compose_P5_003(0x0AB00000, 1, 1, 1, 1, 1, 1), 0x1AB11111u);
    EXPECT_EQ(Compose_P5_003(0x12345, Sel(-1), 0, 0, 0, 0, 0), 0x5u);
    EXPECT_EQ(Compose_P5_003(0, 17, 0, 0, 0, 0, 0), 1u);
    // P5.098: EV1 PR#51, EV3 PR#63; bits above 15 kept.
    EXPECT_EQ(Compose_P5_098(0x12340000, 1, 0, 13, 0), 0x12340D01u);
    EXPECT_EQ(Compose_P5_098(0x0D01, Sel(-1), Sel(-1), Sel(-1), 2), 0x2D01u);
    // P5.004 = 0x1212 shown as X 2, Y 1, Z 2 keeps its digit above Z.
    EXPECT_EQ(Compose_P5_004(0x1212, 2, 1, 2), 0x1212u);
    EXPECT_EQ(Compose_P5_004(0x1212, 4, 0, 2), 0x1204u);
    EXPECT_EQ(Compose_P5_004(0x0B, Sel(-1), 0, 0), 0x0Bu);
    // P6.000: path 0xFF and the boot digit 3 not clicked are kept; nibble C kept.
    EXPECT_EQ(Compose_P6_000(0x3A0000FF, Sel(-1), 1, 2, 3, 4, Sel(-1)), 0x3A4321FFu);
    EXPECT_EQ(Compose_P6_000(0x3A0000FF, 5, 0, 0, 0, 0, 1), 0x1A000005u);
    EXPECT_EQ(Boot_Item(0x30000000), 1);
    EXPECT_EQ(Boot_Item(0x0FFFFFFF), 0);
}

std::vector<PathWords> jumps(int n, std::vector<std::pair<int, int>> jump_targets)
{
    std::vector<PathWords> p(size_t(n + 1));
    for (int i = 1; i <= n; ++i) p[size_t(i)] = {0x00000002, i * 100};
    for (auto [path, target] : jump_targets) p[size_t(path)] = {0x00300017, target};
    return p;
}

TEST(PrListEdit, JumpsFollowInsertAndMove)
{
    EXPECT_EQ(Mapping_Insert(5, 2), (std::vector<int>{0, 1, 3, 4, 5, -1}));
    EXPECT_EQ(Mapping_Insert(5, 5), (std::vector<int>{0, 1, 2, 3, 4, -1}));
    EXPECT_EQ(Mapping_Move(5, 4, 5), (std::vector<int>{0, 1, 2, 3, 5, 4}));
    EXPECT_EQ(Mapping_Identity(3), (std::vector<int>{0, 1, 2, 3}));

    // Insert at path 5 of 99 (the words have already moved: the jumps sit at 2, 11, 21).
    auto p = jumps(99, {{2, 7}, {11, 99}, {21, 3}, {30, 0}});
    const auto r = Remap_Jumps(p, Mapping_Insert(99, 5));
    EXPECT_EQ(p[2].data, 8);
    EXPECT_EQ(p[11].def, 0u);
    EXPECT_EQ(p[11].data, 0);
    EXPECT_EQ(p[21].data, 3);
    EXPECT_EQ(p[30].data, 0);
    EXPECT_EQ(p[21].def, 0x00300017u);
    EXPECT_TRUE(r.cleared);
    EXPECT_EQ(r.changed, (std::vector<int>{2, 11}));
    EXPECT_EQ(p[40].data, 4000); // a position path's data word is no target

    // Move path 10 up: jumps to 9 go to 10 and back; a target outside the table is left.
    auto q = jumps(99, {{1, 9}, {2, 10}, {3, 11}, {4, 250}, {5, -1}});
    const auto s = Remap_Jumps(q, Mapping_Move(99, 9, 10));
    EXPECT_EQ(q[1].data, 10);
    EXPECT_EQ(q[2].data, 9);
    EXPECT_EQ(q[3].data, 11);
    EXPECT_EQ(q[4].data, 250);
    EXPECT_EQ(q[5].data, -1);
    EXPECT_FALSE(s.cleared);
    EXPECT_EQ(s.changed, (std::vector<int>{1, 2}));
}

TEST(PrButtonsAndMonitor, CaptionCursorAndCommentSize)
{
    EXPECT_EQ(Path_Button_Caption(5, 0xB, false, false), "[PR#05]    T:B  ");
    EXPECT_EQ(Path_Button_Caption(5, 0xB, true, true), "[PR#05]    T:1B   *");
    EXPECT_EQ(Path_Button_Caption(12, 0xA, true, false), "[PR#12]    T:A  ");
    // 10005 and 5 point at PR#5's row; 3 at PR#3's.
    EXPECT_EQ(Monitor_Cursor_Top(10005, 0, 4), 5 * 24 + 4 - 15);
    EXPECT_EQ(Monitor_Cursor_Top(10005, 2, 4), Monitor_Cursor_Top(5, 2, 4));
    EXPECT_EQ(Monitor_Cursor_Top(3, 1, 0), 2 * 24 - 15);
    EXPECT_EQ(Monitor_Path(10005), 5);
    EXPECT_EQ(Memo_Size_Text("原點 ok"), "(5/140)");
}

} // namespace

#include "platform/IniFile.h"

namespace {

// The lists the program ships: every type entry reads, type 0xA stays seventh and 0xB
// eighth (the filters remove by position), the kinds of a write-parameter path are in
// their item order.
TEST(PrShippedLists, TypeListsKeepThePositionsTheFiltersRemove)
{
    platform::IniFile ini(std::filesystem::path(VADOZ_SOURCE_DIR) / "data/Language/SysMessage.ini");
    ASSERT_TRUE(ini.loaded());
    const auto list = [&](const std::string& section) {
        std::vector<std::string> out;
        for (int n = 0; n < 40; ++n) {
            const std::string t = ini.ReadString(section, std::to_string(n) + ".0", "");
            if (!t.empty()) out.push_back(t);
        }
        return out;
    };
    for (const char* model : {"Vel_PR_Path", "Kip_PR_Path", "Vez_PR_Path"}) {
        const auto types = list(model);
        ASSERT_GE(types.size(), 8u) << model;
        EXPECT_EQ(Parse_PathType_Entry(types[6]), 0xA) << model;
        EXPECT_EQ(Parse_PathType_Entry(types[7]), 0xB) << model;
        for (const auto& t : types) EXPECT_NO_THROW(Parse_PathType_Entry(t)) << model << " " << t;
        const auto no_index = codes(Filter_PathType_List(types, 0x30007, false, true));
        EXPECT_EQ(std::count(no_index.begin(), no_index.end(), 0xA), 0) << model;
        EXPECT_EQ(std::count(no_index.begin(), no_index.end(), 0xB), 0) << model;
    }
    for (int t : {4, 0xE, 0xF}) EXPECT_GE(Find_PathType_Item(list("Vez_PR_Path"), t), 8) << t;
    EXPECT_EQ(list("PrType_8_Source_Type").size(), 4u);
    EXPECT_EQ(list("PrType_8_Dest_Type").size(), 2u);
    EXPECT_EQ(list("P5_004_Y_X0_8").size(), 3u);
    EXPECT_EQ(list("P5_004_Y_X9_A").size(), 3u);
    EXPECT_FALSE(list("Vel_Mon_Item").empty());
}

} // namespace

namespace {

TEST(PrHomingLists, TheMethodDecidesWhichOptionsApplyAndTheMemoryIsShared)
{
    Homing_Memory memory;
    Homing_Lists l{2, 1, 1};
    // X = 4 clears and disables Y (remembered), P5.004 gets Y = 0; X = 2 brings Y 1 back.
    l.x = 4;
    Homing_X_Change(l, memory);
    EXPECT_EQ(l.y, -1);
    EXPECT_FALSE(l.yEnabled);
    EXPECT_TRUE(l.zEnabled);
    EXPECT_EQ(Compose_Homing_P5_004(0x1111, l), 0x1104u);
    l.x = 2;
    Homing_X_Change(l, memory);
    EXPECT_EQ(l.y, 1);
    EXPECT_TRUE(l.yEnabled);
    // X = 8 disables both: P5.004 = 8 (the digit above Z kept).
    l.x = 8;
    Homing_X_Change(l, memory);
    EXPECT_FALSE(l.yEnabled);
    EXPECT_FALSE(l.zEnabled);
    EXPECT_EQ(Compose_Homing_P5_004(0x1000, l), 0x1008u);
    // X = 4 then 5 remembers "no selection": a later X = 2 leaves Y empty, which keeps
    // the held digit. A second page shares the memory.
    l = {4, 2, 0};
    Homing_X_Change(l, memory);
    l.x = 5;
    Homing_X_Change(l, memory);
    Homing_Lists other{2, -1, -1};
    Homing_X_Change(other, memory);
    EXPECT_EQ(other.y, -1);
    EXPECT_EQ(other.z, 1);   // remembered when X = 8 disabled Z
    EXPECT_EQ(Compose_Homing_P5_004(0x0020, other), 0x0122u);
    // X = 1 disables Z only; no X selection disables nothing.
    Homing_Lists one{1, 2, 1};
    Homing_X_Change(one, memory);
    EXPECT_TRUE(one.yEnabled);
    EXPECT_FALSE(one.zEnabled);
    EXPECT_EQ(Compose_Homing_P5_004(0x0F00, one), 0x21u);
    Homing_Lists none{-1, -1, -1};
    Homing_X_Change(none, memory);
    EXPECT_TRUE(none.yEnabled);
    EXPECT_TRUE(none.zEnabled);
    EXPECT_STREQ(Homing_Y_Section(8), "P5_004_Y_X0_8");
    EXPECT_STREQ(Homing_Y_Section(10), "P5_004_Y_X9_A");
    EXPECT_STREQ(Homing_Y_Section(11), "");
    EXPECT_STREQ(Homing_Y_Section(-1), "");
}

// The glyph of a button at (0, 0)-(199, 23): box from x0 = 140, y0 = 2 to (197, 21),
// middle line ym = 11.
TEST(PrFlowGlyph, LinesByTypeAndFlags)
{
    using Line = std::vector<std::pair<int, int>>;
    const Line entry{{148, 2}, {148, 11}}, hook_in{{145, 2}, {145, 7}, {148, 7}, {148, 11}};
    const Line bar1{{145, 11}, {151, 11}}, bar2{{145, 13}, {151, 13}};
    const Line go_on{{148, 11}, {148, 21}}, next{{145, 21}, {145, 16}, {148, 16}};
    const Line branch{{148, 11}, {148, 16}, {153, 16}};
    struct Case {
        uint32_t def;
        std::vector<Line> lines;
    } cases[] = {
        {0x1, {entry, bar1, bar2}},
        {0x21, {entry, go_on}},
        {0x28, {entry, go_on}},
        {0x2, {entry, bar1, bar2}},
        {0x12, {hook_in, bar1, bar2}},
        {0x22, {entry, bar1, bar2, next}},
        {0x3, {entry, go_on}},
        {0x23, {entry, go_on, next}},
        {0x7, {entry, branch}},
        {0xA, {entry, bar1, bar2}},
        {0x0400002A, {entry, next, go_on}},
        {0x5, {entry}},
    };
    for (const Case& c : cases) {
        const Path_Glyph g = Flow_Glyph(c.def, 12, false, 0, 0, 199, 23);
        EXPECT_EQ(g.lines, c.lines) << std::hex << c.def;
        EXPECT_EQ(g.fill, 0xC4C4E1u) << std::hex << c.def;
        EXPECT_EQ(std::make_tuple(g.box_left, g.box_top, g.box_right, g.box_bottom), std::make_tuple(140, 2, 197, 21));
        EXPECT_FALSE(g.star);
    }
    // An empty path is the box alone, in its own colour; a jump names its target; an
    // unsaved path carries the star.
    const Path_Glyph empty = Flow_Glyph(0x0, 0, false, 0, 0, 199, 23);
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(empty.fill, 0xC6D3EFu);
    const Path_Glyph jump = Flow_Glyph(0x7, 42, true, 0, 48, 199, 71);
    EXPECT_EQ(jump.text, "Pr42");
    EXPECT_EQ(std::make_pair(jump.text_x, jump.text_y), std::make_pair(158, 56));
    EXPECT_TRUE(jump.star);
    EXPECT_EQ(std::make_pair(jump.star_x, jump.star_y), std::make_pair(182, 52));
}

} // namespace
