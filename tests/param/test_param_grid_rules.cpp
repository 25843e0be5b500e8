// The parameter grid's rules without a window: the column table of every layout, the font
// colour, the font size's row height and widths, the hint areas after scrolling, the name
// and axis-header readers (nothing beyond 32 bits accepted), the cell texts of a row in
// each layout, the headers, the selected cell's hint, the language texts and their file,
// and the not-loaded warning of Enter on the injectable clock.
#include "param/ParaM_Grid_Rules.h"

#include "app/IniCfg.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param_test_util.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

using namespace para_grid;
using param_test::record1;
using param_test::record23;

namespace {

CParaM_Item item3(int gid, int pid, uint32_t max, uint32_t min, uint32_t def, uint16_t aw1, uint16_t aw2 = 0)
{
    CParaM_Item it;
    auto r = record23(max, min, def, aw1, aw2);
    it.Set_Config(gid, pid, 3, r.data());
    return it;
}

CParaM_Item item2(int gid, int pid, uint32_t max, uint32_t min, uint32_t def, uint16_t aw1)
{
    CParaM_Item it;
    auto r = record23(max, min, def, aw1);
    it.Set_Config(gid, pid, 2, r.data());
    return it;
}

// The cells a row writes, by column (the last write of a column wins).
std::map<int32_t, std::string> cells(const Row_Texts& row)
{
    std::map<int32_t, std::string> out;
    for (auto& [c, t] : row.cells) out[c] = t;
    return out;
}

// The widths a grid ends with after a font size's list was applied in order.
std::map<int32_t, int32_t> final_widths(const std::vector<Col_Width>& list)
{
    std::map<int32_t, int32_t> out;
    for (auto& w : list) out[w.col] = w.width;
    return out;
}

std::vector<int32_t> widths_of(const Header_Layout& h)
{
    std::vector<int32_t> out(size_t(h.col_count), h.default_width < 0 ? 64 : h.default_width);
    for (auto& w : h.widths) out.at(size_t(w.col)) = w.width;
    return out;
}

} // namespace

TEST(Param_Grid_Rules, ColumnTableOfEveryModeAndDriveModuleCount)
{
    // name, read, value, mark, unit, gap, min, max, default, desc, value last
    auto one_axis = [](int) { return Col_Index{0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 7}; };
    auto all_axes = [](int dm) { return Col_Index{0, 1, 4, -1, -1, -1, -1, -1, -1, dm + 4, dm + 3}; };
    auto values = [](int) { return Col_Index{0, -1, 1, -1, -1, -1, -1, -1, -1, 3, 2}; };
    auto dashboard = [](int) { return Col_Index{0, -1, 1, 2, -1, -1, -1, -1, -1, 3, 1}; };
    auto axes = [](int dm) { return Col_Index{0, -1, 1, 2, -1, -1, -1, -1, -1, 3, dm}; };
    struct Case {
        int mode;
        Col_Index (*expect)(int);
        bool all, dm_asked;
    };
    const Case cases[] = {
        {0, one_axis, false, false}, {1, all_axes, true, true},   {2, one_axis, false, false},
        {3, all_axes, true, true},   {4, one_axis, false, false}, {5, values, false, false},
        {6, dashboard, false, true}, {7, axes, true, true},
        // Modes not listed take the table of mode 0.
        {-1, one_axis, false, false}, {8, one_axis, false, false},
    };
    for (const Case& c : cases)
        for (int dm : {1, 3, 16}) {
            SCOPED_TRACE("mode " + std::to_string(c.mode) + " dm " + std::to_string(dm));
            const Col_Index cols = Decide_Col_Index(c.mode, dm);
            EXPECT_EQ(cols, c.expect(dm));
            EXPECT_EQ(Is_All_Axes(c.mode), c.all);
            EXPECT_EQ(Uses_DM_Size(c.mode), c.dm_asked);
            // A value column: every axis column in the all-axes layouts, the one value
            // column elsewhere.
            for (int col = -1; col <= cols.nColDesc + 1; ++col) {
                const bool expect = c.all ? (col >= cols.nColValue && col <= cols.nColValueLast) : col == cols.nColValue;
                EXPECT_EQ(Is_Value_Col(c.mode, cols, col), expect) << "column " << col;
            }
        }
}

TEST(Param_Grid_Rules, FontColourByModeAndLoadSource)
{
    struct Case {
        int mode, src;
        uint32_t colour;
    };
    const Case cases[] = {
        {0, 1, 0x000000}, {0, 2, 0x000080}, {0, 5, 0x800080}, {0, 0, 0x0000FF}, {0, 3, 0x0000FF},
        {0, 4, 0x0000FF}, {0, -1, 0x0000FF}, {1, 1, 0x000000}, {2, 2, 0x000080}, {6, 5, 0x800080},
        // Every compare result is blue, whatever the set's source.
        {4, 1, 0xFF0000}, {4, 2, 0xFF0000}, {4, 0, 0xFF0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decide_Font_Color(c.mode, c.src), c.colour) << "mode " << c.mode << " source " << c.src;
}

TEST(Param_Grid_Rules, FontSizeGivesRowHeightAndTruncatedWidths)
{
    struct Case {
        int mode, dm, col_count, size;
        double scale;
        int row_height;
        std::map<int32_t, int32_t> widths;
    };
    const Case cases[] = {
        // Size 8 at scale 1: a = 6, so the value column is 72; icon, Read and gap columns
        // keep their widths.
        {0, 1, 15, 8, 1.0, 16, {{0, 47}, {7, 72}, {8, 12}, {9, 36}, {11, 72}, {12, 72}, {13, 72}, {14, 300}}},
        {4, 1, 15, 8, 1.0, 16, {{0, 47}, {7, 72}, {8, 12}, {9, 36}, {11, 72}, {12, 72}, {13, 72}, {14, 300}}},
        // a = 8.4375: 64.06, 101.25, 16.875, 50.625 and 421.875 are truncated.
        {2, 1, 15, 9, 1.25, 20, {{0, 64}, {7, 101}, {8, 16}, {9, 50}, {11, 101}, {12, 101}, {13, 101}, {14, 421}}},
        // All axes, three drive modules: R and W 3a + 5, write-all and each axis 12a.
        {1, 3, 8, 8, 1.0, 16, {{0, 47}, {1, 23}, {2, 23}, {3, 72}, {4, 72}, {5, 72}, {6, 72}, {7, 300}}},
        {3, 1, 6, 10, 1.5, 26, {{0, 83}, {1, 38}, {2, 38}, {3, 135}, {4, 135}, {5, 562}}},
        // Dashboard: the fixed name, description and mark widths come last.
        {6, 1, 4, 8, 1.0, 16, {{0, 47}, {1, 72}, {2, 5}, {3, 220}}},
        // Mode 7 with two axes: the table of the other layouts, then the fixed widths.
        {7, 2, 4, 8, 1.0, 16, {{0, 47}, {1, 72}, {2, 5}, {3, 220}}},
        // Mode 5 has only name, value and description.
        {5, 1, 4, 8, 1.0, 16, {{0, 47}, {1, 72}, {3, 300}}},
        // Columns beyond the grid get no width.
        {0, 1, 9, 8, 1.0, 16, {{0, 47}, {7, 72}, {8, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " size " + std::to_string(c.size));
        const Font_Layout f = Set_Font_Size(c.mode, Decide_Col_Index(c.mode, c.dm), c.col_count, c.size, c.scale);
        EXPECT_EQ(f.row_height, c.row_height);
        EXPECT_EQ(final_widths(f.widths), c.widths);
    }
}

TEST(Param_Grid_Rules, HintAreasFollowScrolling)
{
    const std::vector<int32_t> one = widths_of(One_Axis_Header());
    const std::vector<int32_t> all = widths_of(Axes_Header({1, 2, 5}));
    const std::vector<int32_t> dash = widths_of(Dashboard_Header());
    ASSERT_EQ(one, (std::vector<int32_t>{46, 16, 16, 16, 16, 16, 60, 80, 12, 80, 3, 80, 80, 80, 400}));
    ASSERT_EQ(all, (std::vector<int32_t>{46, 21, 21, 85, 80, 80, 80, 400}));
    ASSERT_EQ(dash, (std::vector<int32_t>{66, 80, 12, 400}));
    struct Case {
        int mode, dm;
        const std::vector<int32_t>* widths;
        int fixed, left;
        Hint_Areas expect;   // help, read, edit, write each, write all
    };
    const Case cases[] = {
        // One group of one axis, one fixed column (47 with its line).
        {0, 1, &one, 1, 0, {662, 1062, 179, 239, 240, 320, -1, -1, -1, -1}},
        {0, 1, &one, 1, 1, {615, 1015, 132, 192, 193, 273, -1, -1, -1, -1}},
        // Scrolled onto the value column: the Read column is out of view.
        {0, 1, &one, 1, 7, {469, 869, 47, -1, 47, 127, -1, -1, -1, -1}},
        // Past the value column: no edit area either.
        {0, 1, &one, 1, 8, {388, 788, 47, -1, 47, -1, -1, -1, -1, -1}},
        // Compare: never a read area.
        {4, 1, &one, 1, 0, {662, 1062, 0, -1, 240, 320, -1, -1, -1, -1}},
        {4, 1, &one, 1, 1, {615, 1015, 0, -1, 193, 273, -1, -1, -1, -1}},
        {4, 1, &one, 1, 8, {388, 788, 0, -1, 47, -1, -1, -1, -1, -1}},
        // All axes, three drive modules, four fixed columns (177 with their lines); the
        // read and write columns are fixed and stay where they are.
        {1, 3, &all, 4, 0, {597, 997, 47, 68, 354, 596, 69, 90, 91, 176}},
        {1, 3, &all, 4, 4, {420, 820, 47, 68, 177, 419, 69, 90, 91, 176}},
        {1, 3, &all, 4, 5, {339, 739, 47, 68, 177, 338, 69, 90, 91, 176}},
        {1, 3, &all, 4, 7, {177, 577, 47, 68, 177, -1, 69, 90, 91, 176}},
        // Dashboard, one fixed column: no read area at all.
        {6, 1, &dash, 1, 0, {228, 628, -1, -1, 134, 214, -1, -1, -1, -1}},
        {6, 1, &dash, 1, 1, {161, 561, -1, -1, 67, 147, -1, -1, -1, -1}},
        {6, 1, &dash, 1, 2, {80, 480, -1, -1, 67, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " LeftCol " + std::to_string(c.left));
        EXPECT_EQ(Calc_Rect_Range(c.mode, Decide_Col_Index(c.mode, c.dm), *c.widths, 1, c.fixed, c.left), c.expect);
    }
    EXPECT_EQ(Rect_Range_Text(Calc_Rect_Range(0, Decide_Col_Index(0, 1), one, 1, 1, 1)),
              "  Read(S,E)=132,192,Edit(S,E)=193,273,Help(S,E)=615,1015");
    EXPECT_EQ(Rect_Range_Text(Calc_Rect_Range(0, Decide_Col_Index(0, 1), one, 1, 1, 8)),
              "  Read(S,E)=47,-1,Edit(S,E)=47,-1,Help(S,E)=388,788");
    // A grid narrower than its column table counts the missing columns 0 wide.
    const Hint_Areas narrow = Calc_Rect_Range(0, Decide_Col_Index(0, 1), {46, 16}, 1, 1, 1);
    EXPECT_EQ(narrow.nHelpS, 47 + 17);
    EXPECT_EQ(narrow.nHelpE, 47 + 17);
}

TEST(Param_Grid_Rules, NameParserReadsEveryNameFormAndRefusesTheRest)
{
    struct Case {
        const char* name;
        bool ok;
        int group, index;
        const char* reason;   // nullptr: not checked
    };
    const Case cases[] = {
        {"H2.005", true, -2, 5, nullptr},
        {"PM.010", true, -3, 10, nullptr},
        {"P1 - 05", true, 1, 5, nullptr},
        {"CP1.002", true, 1, 2, nullptr},
        {"VP3.004", true, 3, 4, nullptr},
        {"P0.000", true, 0, 0, nullptr},
        {"  P12.345 ", true, 12, 345, nullptr},
        {"P2147483647.2147483647", true, INT_MAX, INT_MAX, nullptr},
        {"P-2147483648.0", true, INT_MIN, 0, nullptr},
        {"H2147483647.1", true, -INT_MAX, 1, nullptr},
        {"HPM.7", true, -3, 7, nullptr},   // any name holding "PM" is the motor group
        {"X1.001", false, 0, 0, "Not correct formated para name!"},
        {"P1005", false, 0, 0, "Not correct formated para name!"},
        {"", false, 0, 0, "Not correct formated para name!"},
        {"p1.005", false, 0, 0, "Not correct formated para name!"},   // letters as they are
        {"AXP1.005", false, 0, 0, "Not correct formated para name!"},  // "P" too far in
        {"P.5", false, 0, 0, "'' is not a valid integer value"},
        {"P1.", false, 0, 0, "'' is not a valid integer value"},
        {"PA.1", false, 0, 0, "'A' is not a valid integer value"},
        {"-P1", false, 0, 0, "'' is not a valid integer value"},
        // Beyond 32 bits: refused, never wrapped.
        {"P1.4294967301", false, 0, 0, "'4294967301' is not a valid integer value"},
        {"P4294967297.1", false, 0, 0, "'4294967297' is not a valid integer value"},
        {"P2147483648.1", false, 0, 0, nullptr},
        {"P1.99999999999999999999999", false, 0, 0, nullptr},
        {"H-2147483648.1", false, 0, 0, "'-2147483648' is not a valid integer value"},
        {"H4294967294.1", false, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t g = 77, i = 88;
        std::string reason;
        EXPECT_EQ(Parse_Para_Name_To_GPID(c.name, g, i, &reason), c.ok);
        if (c.ok) {
            EXPECT_EQ(g, c.group);
            EXPECT_EQ(i, c.index);
        } else {
            EXPECT_EQ(g, 77);
            EXPECT_EQ(i, 88);
            EXPECT_FALSE(reason.empty());
            if (c.reason) {
                EXPECT_EQ(reason, c.reason);
            }
        }
    }
    // Every name the items write reads back to their group and index.
    for (int module : {1, 2, 3})
        for (auto [gid, pid] : std::vector<std::pair<int, int>>{{0, 0}, {1, 37}, {8, 999}, {-1, 2}, {-2, 5}, {-3, 10}}) {
            CParaM_Item it;
            it.Set_GPID(gid, pid);
            for (bool dotted : {true, false}) {
                int32_t g = 0, i = 0;
                const std::string name = it.Get_Name_Text(dotted, module);
                ASSERT_TRUE(Parse_Para_Name_To_GPID(name, g, i)) << name;
                EXPECT_EQ(g, gid) << name;
                EXPECT_EQ(i, pid) << name;
            }
        }
}

TEST(Param_Grid_Rules, AxisHeadersAndModifiedCellsReadBack)
{
    struct Case {
        const char* header;
        bool ok;
        int station;
    };
    const Case cases[] = {
        {"Axis[5]", true, 5},        {"Axis[ 12 ]", true, 12},   {"Axis[200]", true, 200},
        {"x[1]y[2]", true, 1},       {"Axis[]", false, 0},       {"Axis", false, 0},
        {"Axis[3", false, 0},        {"Axis]3[", false, 0},      {"Axis[A]", false, 0},
        {"Axis[4294967296]", false, 0}, {"Axis[2147483648]", false, 0}, {"Axis[2147483647]", true, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        int32_t s = -9;
        EXPECT_EQ(Parse_Axis_Station(c.header, s), c.ok);
        EXPECT_EQ(s, c.ok ? c.station : -9);
    }
    EXPECT_EQ(Axis_Header_Text(5), "Axis[5]");

    // The station of a column: left of the axes none; an axis column its header's; every
    // one-axis layout the unit's own.
    std::string reason;
    EXPECT_EQ(Get_AxisStation_By_Col(1, 3, "Axis[2]", 9, &reason), -1);
    EXPECT_EQ(Get_AxisStation_By_Col(1, 4, "Axis[2]", 9, &reason), 2);
    EXPECT_EQ(Get_AxisStation_By_Col(3, 6, "Axis[5]", 9, &reason), 5);
    EXPECT_EQ(Get_AxisStation_By_Col(7, 4, "Axis[100]", 9, &reason), 100);
    EXPECT_TRUE(reason.empty());
    EXPECT_EQ(Get_AxisStation_By_Col(1, 5, "   Value", 9, &reason), -1);
    EXPECT_EQ(reason, "'' is not a valid integer value");
    for (int mode : {0, 2, 4, 5, 6}) EXPECT_EQ(Get_AxisStation_By_Col(mode, 7, "Axis[2]", 9), 9);

    struct Cell {
        const char* text;
        const char* value;
    };
    const Cell cells_[] = {
        {"[12.5]*", "12.5"}, {" 7 ", "7"}, {"[ -3 ]*", "-3"}, {"12]", "12"}, {"[12", "12"},
        {"", ""},            {"[]*", ""},  {"0x00FF", "0x00FF"},
    };
    for (const Cell& c : cells_) EXPECT_EQ(Axes_Cell_Value(c.text), c.value) << c.text;
    // What an all-axes cell shows reads back to the value.
    for (bool modified : {false, true}) EXPECT_EQ(Axes_Cell_Value(Axes_Value_Text("-12.25", modified)), "-12.25");
    EXPECT_EQ(Axes_Value_Text("5", true), "[5]*");
    EXPECT_EQ(Axes_Value_Text("5", false), "5");
}

TEST(Param_Grid_Rules, RowTextsOfEachLayout)
{
    // P1.037: 0 ~ 1000, default 10, value 123 modified.
    CParaM_Item plain = item3(1, 37, 1000, 0, 10, 0);
    plain.Set_Value_And_Modified(123, 0, true);
    // A mapping parameter and a device-dependent default (format 2, AW1 bits 6 and 3).
    CParaM_Item mapping = item2(2, 5, 500, 1, 7, 1 << 6);
    CParaM_Item by_device = item2(3, 4, 900, 2, 8, 1 << 3);
    // Format 1 with AW1 bit 12: not visible.
    CParaM_Item hidden;
    auto r1 = record1(100, 0, 1, (1 << 12) | (1 << 14), 0x2000);
    hidden.Set_Config(1, 38, 1, r1.data());
    ASSERT_FALSE(hidden.Is_Visible());
    ASSERT_TRUE(mapping.Is_Mapping_Para());
    ASSERT_TRUE(by_device.Is_Default_By_Device());
    const Device_Texts dev{"rpm", "Speed limit"};

    const Col_Index one = Decide_Col_Index(0, 1);
    using M = std::map<int32_t, std::string>;
    // Layout 0: the item's own mark.
    Row_Texts row = Group_Row_1G1A(one, &plain, 3, dev);
    EXPECT_TRUE(row.clear);
    EXPECT_EQ(cells(row), (M{{0, "P1.037"}, {7, "123"}, {8, "*"}, {9, "rpm"}, {11, "0"}, {12, "1000"}, {13, "10"}, {14, "Speed limit"}}));
    EXPECT_EQ(row.at(8), "*");
    EXPECT_EQ(row.at(10), std::nullopt);
    // Layout 0: not visible, only "XX" in the Read column, the row not emptied; no item,
    // nothing at all.
    row = Group_Row_1G1A(one, &hidden, 3, dev);
    EXPECT_FALSE(row.clear);
    EXPECT_EQ(cells(row), (M{{6, "XX"}}));
    row = Group_Row_1G1A(one, nullptr, 3, dev);
    EXPECT_FALSE(row.clear);
    EXPECT_TRUE(row.cells.empty());
    // Mapping "*" and an empty default; the device-dependent default's "#" after all three.
    row = Group_Row_1G1A(one, &mapping, 1, dev);
    EXPECT_EQ(cells(row), (M{{0, "CP2.005"}, {7, "7"}, {8, ""}, {9, "rpm"}, {11, "*"}, {12, "*"}, {13, ""}, {14, "Speed limit"}}));
    row = Group_Row_1G1A(one, &by_device, 2, dev);
    EXPECT_EQ(cells(row), (M{{0, "VP3.004"}, {7, "8"}, {8, ""}, {9, "rpm"}, {11, "2#"}, {12, "900#"},
                             {13, "#Depend on Devices#"}, {14, "Speed limit"}}));

    // Layout 2: the mark the data set reports, not the item's; hidden and missing items
    // give no row.
    const Col_Index udg = Decide_Col_Index(2, 1);
    auto urow = UDG_Row_1G1A(udg, &plain, 3, false, dev);
    ASSERT_TRUE(urow.has_value());
    EXPECT_EQ(urow->at(8), "");
    EXPECT_EQ(urow->at(0), "P1.037");
    EXPECT_EQ(UDG_Row_1G1A(udg, &plain, 3, true, dev)->at(8), "*");
    EXPECT_FALSE(UDG_Row_1G1A(udg, &hidden, 3, true, dev).has_value());
    EXPECT_FALSE(UDG_Row_1G1A(udg, nullptr, 3, true, dev).has_value());

    // Layout 4: "$" and the plain limits, the device default without its added "#".
    const Col_Index cmp = Decide_Col_Index(4, 1);
    row = Compare_Row(cmp, by_device, 3, dev);
    EXPECT_EQ(cells(row), (M{{0, "P3.004"}, {7, "8"}, {8, "$"}, {9, "rpm"}, {11, "2"}, {12, "900"},
                             {13, "#Depend on Devices"}, {14, "Speed limit"}}));
    CParaM_Item equal = plain;
    equal.Set_UI_OP(0x8001);
    EXPECT_FALSE(Compare_Shows(&equal));
    EXPECT_TRUE(Compare_Shows(&plain));
    EXPECT_FALSE(Compare_Shows(nullptr));

    // Layout 6: name, value, mark, description in columns 0 to 3.
    const Col_Index dash = Decide_Col_Index(6, 1);
    auto drow = Dashboard_Row(dash, &plain, 3, true, "Speed limit");
    ASSERT_TRUE(drow.has_value());
    EXPECT_TRUE(drow->clear);
    EXPECT_EQ(cells(*drow), (M{{0, "P1.037"}, {1, "123"}, {2, "*"}, {3, "Speed limit"}}));
    EXPECT_EQ(Dashboard_Row(dash, &plain, 3, false, "")->at(2), "");
    EXPECT_FALSE(Dashboard_Row(dash, &hidden, 3, true, "x").has_value());

    // Layouts 1 and 3: "[v]*" for a modified axis value, a missing item's cell left empty,
    // the description after the last axis.
    const Col_Index all = Decide_Col_Index(1, 3);
    row = Axes_Row(all, "P1.037", {&plain, nullptr, &mapping}, "Speed limit");
    EXPECT_TRUE(row.clear);
    EXPECT_EQ(cells(row), (M{{0, "P1.037"}, {4, "[123]*"}, {6, "7"}, {7, "Speed limit"}}));
}

TEST(Param_Grid_Rules, HeadersOfEachLayoutKeepTheirBlanks)
{
    using M = std::map<int32_t, std::string>;
    const Header_Layout one = One_Axis_Header();
    EXPECT_EQ(one.col_count, 15);
    EXPECT_EQ(one.fixed_cols, 1);
    EXPECT_FALSE(one.header.clear);
    EXPECT_EQ(cells(one.header), (M{{6, ""}, {7, "   Value[X]"}, {8, "*"}, {9, "   Unit"}, {11, "   Min"},
                                    {12, "   Max"}, {13, " Default"}, {14, "   Description"}}));

    // Stations out of sequence; a column without unit keeps its header unwritten.
    const Header_Layout all = Axes_Header({1, 2, 5, -1});
    EXPECT_EQ(all.col_count, 9);
    EXPECT_EQ(all.fixed_cols, 4);
    EXPECT_EQ(cells(all.header), (M{{1, " R"}, {2, " W"}, {3, " Write ALL Axex"}, {4, "Axis[1]"}, {5, "Axis[2]"}, {6, "Axis[5]"}}));
    EXPECT_EQ(final_widths(all.widths),
              (std::map<int32_t, int32_t>{{0, 46}, {1, 21}, {2, 21}, {3, 85}, {4, 80}, {5, 80}, {6, 80}, {7, 80}, {8, 400}}));

    const Header_Layout dash = Dashboard_Header();
    EXPECT_EQ(dash.col_count, 4);
    EXPECT_EQ(dash.fixed_cols, -1);
    EXPECT_EQ(dash.default_width, 3);
    EXPECT_EQ(cells(dash.header), (M{{0, ""}, {1, "   Value[X]"}, {2, "*"}, {3, "   Description"}}));

    // A language change: no axis letter, and three blanks before "Default" when the
    // language file has no key 18.
    EXPECT_EQ(cells(Lang_Update_Header(Decide_Col_Index(0, 1))),
              (M{{6, ""}, {7, "   Value"}, {9, "   Unit"}, {11, "   Min"}, {12, "   Max"}, {13, "   Default"}, {14, "   Description"}}));
    EXPECT_EQ(cells(Lang_Update_Header(Decide_Col_Index(2, 1))), cells(Lang_Update_Header(Decide_Col_Index(0, 1))));

    // A language file's text replaces the English one.
    testsupport::Temp_Dir dir;
    testsupport::write_bytes(dir / "Message.ini", "[ParaList_F]\n14.0=Wert\n18.0=Vorgabe\n[ALL]\n81.0=Trennen?\n");
    platform::IniFile ini(dir / "Message.ini");
    platform::IniFile* saved = IniCfg::pMessageIni;
    IniCfg::pMessageIni = &ini;
    EXPECT_EQ(One_Axis_Header().header.at(7), "Wert[X]");
    EXPECT_EQ(Lang_Update_Header(Decide_Col_Index(0, 1)).at(13), "Vorgabe");
    EXPECT_EQ(All_Text(81), "Trennen?");
    EXPECT_EQ(List_Text(15), "   Unit");
    IniCfg::pMessageIni = saved;
}

TEST(Param_Grid_Rules, LanguageFileHoldsTheGridTextsButNotTheBlankedOnes)
{
    platform::IniFile ini(std::filesystem::path(VADOZ_SOURCE_DIR) / "data/Language/Message.ini");
    ASSERT_TRUE(ini.loaded());
    for (int key : {72, 73, 74, 108, 121, 269, 270})
        EXPECT_EQ(ini.ReadString("ParaList_F", std::to_string(key) + ".0", "?"), List_Default(key)) << key;
    for (int key : {63, 64, 81}) EXPECT_EQ(ini.ReadString("ALL", std::to_string(key) + ".0", "?"), All_Default(key)) << key;
    // Texts with blanks at their ends stay built in: the file would drop the blanks.
    for (int key : {14, 15, 16, 17, 18, 19, 115}) {
        EXPECT_EQ(ini.ReadString("ParaList_F", std::to_string(key) + ".0", "?"), "?") << key;
        const std::string text = List_Default(key);
        EXPECT_TRUE(text.front() == ' ' || text.back() == ' ') << key;
    }
    EXPECT_EQ(List_Default(115), "Please to restart the Servo to enable new setting! ");
    EXPECT_EQ(List_Default(999), "");
}

TEST(Param_Grid_Rules, SelectedAllAxesCellHintListsAttributes)
{
    // Format 3: AW2 bit 2 read-only, 3 no fly, 4 restart; AW1 bit 9 volatile.
    struct Case {
        uint16_t aw1, aw2;
        const char* tail;
    };
    const Case cases[] = {
        {0, 0, ""},
        {0, 1 << 2, "Read Only.<br>"},
        {0, 1 << 3, "No Fly.<br>"},
        {0, 1 << 4, "Need reboot.<br>"},
        {1 << 9, 0, "Volatile.<br>"},
        {1 << 9, (1 << 2) | (1 << 3) | (1 << 4), "Read Only.<br>No Fly.<br>Need reboot.<br>Volatile.<br>"},
    };
    for (const Case& c : cases) {
        const CParaM_Item it = item3(-2, 5, 300, 0, 20, c.aw1, c.aw2);
        EXPECT_EQ(Selected_Cell_Hint(it, 3, "Gain <a>", "Hz"), std::string("H2.005:Gain <a><br>def=20Hz:0~300<br>") + c.tail);
    }
}

TEST(Param_Grid_Rules, AxisUnitsAreTheDriveModulesInSetOrder)
{
    CParaM_Worker set;
    struct U {
        int mid, tid, station;
    };
    // Drive modules 1, 2 and 5 with a control and a power module between them, and a
    // configuration template (table id -1) that is no axis.
    for (U u : {U{3, 0, 1}, U{1, 0, 200}, U{3, 0, 2}, U{2, 0, 100}, U{3, -1, 7}, U{3, 1, 5}}) {
        auto* unit = new CParaM_MUnit(&set);
        unit->nModuleID = u.mid;
        unit->nTableID = u.tid;
        unit->nStationID = u.station;
        set.ModuleList.push_back(unit);
    }
    std::vector<int32_t> stations;
    for (CParaM_MUnit* u : Axis_Units(set)) stations.push_back(u->nStationID);
    EXPECT_EQ(stations, (std::vector<int32_t>{1, 2, 5}));
    EXPECT_EQ(int32_t(stations.size()), set.Get_ParaUnit_DM_Size());
    EXPECT_TRUE(Axis_Units(CParaM_Worker()).empty());
}

TEST(Param_Grid_Rules, NotLoadedWarningOnThePlatformClock)
{
    using S = Not_Loaded_Warning::Step;
    // Ticks around the counter's start and its wrap: the first Enter always warns, a
    // second one within 300 ms does nothing, one 300 ms or more later warns again.
    for (uint32_t start : {0u, 1u, 100u, 0xFFFFFFFFu, 0xFFFFFF00u, 0x80000000u}) {
        SCOPED_TRACE(start);
        platform::ManualClock clock(start);
        Not_Loaded_Warning w(&clock);
        EXPECT_FALSE(w.Ever_Warned());
        EXPECT_EQ(w.On_Enter(true), S::Write);
        ASSERT_EQ(w.On_Enter(false), S::Warn_Then_Write);
        clock.advance(2500);   // the box stays up a while
        w.Warned();
        EXPECT_TRUE(w.Ever_Warned());
        clock.advance(100);
        EXPECT_EQ(w.On_Enter(false), S::Skip);
        EXPECT_EQ(w.On_Enter(true), S::Write);   // a set read from the drive never waits
        clock.advance(199);
        EXPECT_EQ(w.On_Enter(false), S::Skip);
        clock.advance(1);
        EXPECT_EQ(w.On_Enter(false), S::Warn_Then_Write);
    }
    // Without a clock of its own it reads the program's clock.
    platform::ManualClock program(0xFFFFFFF0u);
    testsupport::Clock_Scope program_in_use(program);
    Not_Loaded_Warning w;
    EXPECT_EQ(w.On_Enter(false), S::Warn_Then_Write);
    w.Warned();
    program.advance(299);
    EXPECT_EQ(w.On_Enter(false), S::Skip);
    program.advance(1);
    EXPECT_EQ(w.On_Enter(false), S::Warn_Then_Write);
    program_in_use.put_back();
    EXPECT_EQ(&Not_Loaded_Warning::Shared(), &Not_Loaded_Warning::Shared());
}
