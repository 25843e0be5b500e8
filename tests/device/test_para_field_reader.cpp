// The field-description reader over a fixture file: every attribute of a field and its
// default, the value lists from items, ranges (masked or not) and tables, the look-up of
// a parameter by its texts in the list of its axis, the fallback of an undescribed
// parameter, lists at and beyond the limit with what a failed read keeps, and files that
// do not load. The device's field worker on top of it: its field lists, its failure texts
// and its language texts.
#include "param/CPARA_FIELD.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "param/CPara_Field_XML_Worker.h"
#include "tests/device/device_ds_util.h"
#include "tests/device/device_test_util.h"
#include "tests/param/para_field_dump.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using device_test::Log_Capture;
using Values = std::vector<int32_t>;

const std::string kFixture = device_test::fixture("dio/PFDD_FIELDT.xml").string();

// The error records written since the capture began, without their source line.
std::vector<std::string> errors(const Log_Capture& log)
{
    std::vector<std::string> out;
    for (const auto& e : log.entries_starting({"(400)"})) out.push_back(e.substr(0, e.rfind(" in #L")));
    return out;
}

const CPARA_FIELD_ITEM* field_named(const CPARA_FIELD& f, const std::string& name)
{
    for (const auto& i : f.Field_List)
        if (i.name == name) return &i;
    return nullptr;
}

class FieldReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        ASSERT_TRUE(r.Open_XML_File(kFixture)) << r.Get_Last_Error();
    }
    CPARA_FIELD read(int32_t axis, int32_t gid, int32_t pid)
    {
        CPARA_FIELD f;
        EXPECT_TRUE(r.Parse_Para_Filed(axis, gid, pid, f)) << gid << "." << pid;
        return f;
    }

    testsupport::Recording_Ui ui;
    CPara_Field_XML_Worker r;
};

TEST_F(FieldReader, EveryAttributeOfAFieldIsTaken)
{
    const CPARA_FIELD f = read(0, 1, 0);
    EXPECT_EQ(f.axid, 0);
    EXPECT_EQ(f.GID, 1);
    EXPECT_EQ(f.PID, 0);
    EXPECT_EQ(f.strSP_VCL, "");
    std::vector<std::string> lines;
    for (const auto& i : f.Field_List) lines.push_back(para_field_test::dump_item(i));
    const std::vector<std::string> want = {
        "  FIELD name=X|vcl=ComboBox|cont=Self|unit=|unit_LM=|pic=|min=0|max=0|lang=P1_000.X|has_mask=0|mask=0|"
        "BitS=0|BitE=3|ro=0|dec=1|byfw=0|n=3|items=0,1,2\n",
        "  FIELD name=Y|vcl=Edit_Can|cont=|unit=ms|unit_LM=mm|pic=p/y.png|min=0|max=9|lang=|has_mask=0|mask=0|"
        "BitS=4|BitE=7|ro=0|dec=2|byfw=0|n=0|items=\n",
        // A mask wins over BitS and BitE.
        "  FIELD name=M|vcl=RadioGroup|cont=|unit=|unit_LM=|pic=|min=0|max=0|lang=|has_mask=1|mask=768|"
        "BitS=-1|BitE=-1|ro=0|dec=1|byfw=0|n=2|items=256,512\n",
        "  FIELD name=B|vcl=CheckBox_Group|cont=|unit=|unit_LM=|pic=|min=0|max=0|lang=|has_mask=0|mask=0|"
        "BitS=12|BitE=15|ro=0|dec=1|byfw=0|n=4|items=0,1,2,3\n",
        "  FIELD name=S|vcl=StatusGroup|cont=|unit=|unit_LM=|pic=|min=0|max=0|lang=|has_mask=0|mask=0|"
        "BitS=16|BitE=17|ro=1|dec=1|byfw=0|n=2|items=0,1\n",
    };
    EXPECT_EQ(lines, want);
    for (const auto& i : f.Field_List) {
        EXPECT_EQ(i.axid, 0);
        EXPECT_EQ(i.gid, 1);
        EXPECT_EQ(i.pid, 0);
    }
    EXPECT_EQ(read(0, 1, 1).strSP_VCL, "MAP_VCL");
}

TEST_F(FieldReader, AttributeTextsReadByTheirRules)
{
    const CPARA_FIELD f = read(0, 3, 0);
    struct Case {
        const char* name;
        int32_t min, max;
        int32_t dec;
        bool ro, byfw;
        int32_t bits, bite;
        bool has_mask;
        int32_t mask;
        Values items;
    } cases[] = {
        {"min12abc", 12, 0, 1, false, false, 0, 0, false, 0, {}},
        {"hex1x", 1, -16, 1, false, false, 0, 0, false, 0, {}},   // an "x" makes it hexadecimal
        {"big", -1, INT32_MAX, 1, false, false, 0, 0, false, 0, {}},
        {"neg", INT32_MIN, INT32_MIN, 1, false, false, 0, 0, false, 0, {}},
        {"decHEX", 0, 0, 1, true, false, 0, 0, false, 0, {}},     // only "hex" is hexadecimal; yes reads 0
        {"decdec", 0, 0, 1, false, true, 0, 0, false, 0, {}},
        {"decempty", 0, 0, 1, false, false, 0, 7, false, 0, {}},
        {"mask12", 0, 0, 1, false, false, -1, -1, true, 12, {0, 4, 8, 12}},
        {"mask0C", 0, 0, 1, false, false, -1, -1, true, 12, {0, 4, 8, 12}},   // a wide range, stepped over
        // A negative value whose sign bit lies outside the mask passes it.
        {"maskneg", 0, 0, 1, false, false, -1, -1, true, 12, {-3, -2, -1, 0, 4}},
        {"masksign", 0, 0, 1, false, false, -1, -1, true, int32_t(0x80000001u), {INT32_MIN, INT32_MIN + 1, 0, 1}},
        {"reversed", 0, 0, 1, false, false, 0, 0, false, 0, {4}},
        {"top", 0, 0, 1, false, false, 0, 0, false, 0, {2147483645, 2147483646, 2147483647}},   // no wrap
        {"bottom", 0, 0, 1, false, false, 0, 0, false, 0, {INT32_MIN, INT32_MIN + 1}},
    };
    ASSERT_EQ(f.Field_List.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CPARA_FIELD_ITEM* i = field_named(f, c.name);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->min, c.min);
        EXPECT_EQ(i->max, c.max);
        EXPECT_EQ(i->dec_type, c.dec);
        EXPECT_EQ(i->read_only, c.ro);
        EXPECT_EQ(i->ByFW, c.byfw);
        EXPECT_EQ(i->BitS, c.bits);
        EXPECT_EQ(i->BitE, c.bite);
        EXPECT_EQ(i->is_BitMask, c.has_mask);
        EXPECT_EQ(i->BitMask, c.mask);
        EXPECT_EQ(i->Item_List, c.items);
        EXPECT_EQ(i->Get_Range_Text(true), c.min == 0 && c.max == 0 ? "" : "(" + std::to_string(c.min) + " ~ " +
                                                                              std::to_string(c.max) + ")");
    }
}

TEST_F(FieldReader, AParameterIsFoundByItsTextsInTheListOfItsAxis)
{
    struct Case {
        int32_t axis, gid, pid;
        std::vector<std::string> names;   // "ALL" alone: the fallback
    } cases[] = {
        {0, 1, 0, {"X", "Y", "M", "B", "S"}},
        {3, 1, 0, {"X", "Y", "M", "B", "S"}},    // every other axis reads the axes' list
        {-1, 1, 0, {"X", "Y", "M", "B", "S"}},
        {100, 1, 0, {"VPX"}},
        {200, 1, 0, {"CPX"}},
        {100, 3, 0, {"ALL"}},
        {0, 2, 0, {"ALL"}},                       // "02", " 2" and "0x2" are not group 2
        {0, 2, 5, {"G2"}},
        {0, 2, 2, {"ALL"}},                       // it lies in group 1
        {0, 1, 2, {"ALL"}},                       // its own GID differs from its group's
        {0, 1, 9, {"ALL"}},                       // only the first group 1 is searched
        {0, -2, 10, {"X"}},
        {0, -3, 5, {"Z"}},
        {0, 1, 3, {}},                            // the first of two, without fields: no fallback
        {0, 99, 0, {"ALL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.axis) + ":" + std::to_string(c.gid) + "." + std::to_string(c.pid));
        const CPARA_FIELD f = read(c.axis, c.gid, c.pid);
        std::vector<std::string> names;
        for (const auto& i : f.Field_List) names.push_back(i.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(f.axid, c.axis);
        EXPECT_EQ(f.GID, c.gid);
        EXPECT_EQ(f.PID, c.pid);
        EXPECT_EQ(r.Find_Para_Node(c.axis, c.gid, c.pid) != nullptr, c.names != std::vector<std::string>{"ALL"});
    }

    // The fallback: the whole value in one edit box.
    const CPARA_FIELD f = read(100, 7, 8);
    ASSERT_EQ(f.Field_List.size(), 1u);
    EXPECT_EQ(para_field_test::dump_item(f.Field_List[0]),
              "  FIELD name=ALL|vcl=Edit_Can|cont=Self|unit=|unit_LM=|pic=|min=-1|max=-1|lang=|has_mask=0|mask=0|"
              "BitS=0|BitE=1|ro=0|dec=1|byfw=0|n=0|items=\n");
    EXPECT_EQ(f.Field_List[0].axid, 100);
    EXPECT_EQ(f.Field_List[0].gid, 7);
    EXPECT_EQ(f.Field_List[0].pid, 8);
}

TEST_F(FieldReader, ValueListsFromItemsAndTables)
{
    const CPARA_FIELD f = read(0, 1, 4);
    struct Case {
        const char* name;
        Values items;
        const char* lang;
    } cases[] = {
        {"T1", {1, 4, 5, 6, 16}, "T_LANG"},   // items before the table dropped, after it not read
        {"T2", {1, 4, 5, 6, 16}, ""},         // no tbl_lang empties the field's own section
        {"T3", {}, "NEW"},                    // a missing table is no failure
        {"T4", {0, -7}, ""},                  // an item without value is 0; others skipped
    };
    ASSERT_EQ(f.Field_List.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        EXPECT_EQ(f.Field_List[k].name, cases[k].name);
        EXPECT_EQ(f.Field_List[k].Item_List, cases[k].items);
        EXPECT_EQ(f.Field_List[k].lang_sec, cases[k].lang);
    }

    struct Tbl {
        const char* name;
        size_t size;
        Values head;
    } tables[] = {
        {"MODE_TBL", 5, {1, 4, 5, 6, 16}}, {"EMPTY_TBL", 0, {}}, {"NO_SUCH_TBL", 0, {}},
        {"", 0, {}},  {"Para_Field2", 0, {}},   // a parameter list reads as a table of no items
        {"FULL_TBL", 65536, {1, 2, 3}},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        Values v{99};
        EXPECT_TRUE(r.Parse_Table_Item_List(t.name, v));
        ASSERT_EQ(v.size(), t.size);
        EXPECT_TRUE(std::equal(t.head.begin(), t.head.end(), v.begin()));
    }
    EXPECT_EQ(r.Get_Last_Error(), "");
}

TEST_F(FieldReader, ListsBeyondTheLimitFailNamingTheTableOrField)
{
    // At the limit: read whole.
    EXPECT_EQ(read(0, 50, 0).Field_List.at(0).Item_List.size(), 65536u);

    struct Case {
        int32_t pid;
        const char* text;
        std::vector<std::string> kept;   // the items read before the failing one
        const char* sp;
        size_t logged;                   // the table read's own record comes first
    } cases[] = {
        // OVER alone would just fit; with A's value the parameter's lists do not.
        {1, "The fields of parameter 50.1 on axis 0 have more than 65536 values together (at field OVER)!", {"A"},
         "KEEP", 1},
        {2, "The fields of parameter 50.2 on axis 0 have more than 65536 values together (at field HALF2)!",
         {"HALF1"}, "", 1},
        {3, "Item table OVER_TBL has more than 65536 values!", {"A"}, "", 2},
        {4, "The fields of parameter 50.4 on axis 0 have more than 65536 values together (at field TBL)!", {"A"},
         "", 1},
        {5, "Field WIDE of parameter 50.5 on axis 0 has more than 65536 values!", {}, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pid);
        Log_Capture log;
        CPARA_FIELD f;
        f.strSP_VCL = "stale";
        EXPECT_FALSE(r.Parse_Para_Filed(0, 50, c.pid, f));
        EXPECT_EQ(r.Get_Last_Error(), c.text);
        std::vector<std::string> names;
        for (const auto& i : f.Field_List) names.push_back(i.name);
        EXPECT_EQ(names, c.kept);
        EXPECT_EQ(f.strSP_VCL, c.sp);
        EXPECT_EQ(f.GID, 50);
        EXPECT_EQ(f.PID, c.pid);
        const auto errs = errors(log);
        ASSERT_EQ(errs.size(), c.logged);
        EXPECT_EQ(errs.back(), std::string("(400): ") + c.text + " ::CPara_Field_XML_Worker::Parse_Para_Filed");
        if (c.logged == 2) {
            EXPECT_EQ(errs[0], std::string("(400): ") + c.text + " ::CPara_Field_XML_Worker::Parse_Table_Item_List");
        }
    }

    Log_Capture log;
    Values v{1, 2};
    EXPECT_FALSE(r.Parse_Table_Item_List("OVER_TBL", v));
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(errors(log), std::vector<std::string>{
                               "(400): Item table OVER_TBL has more than 65536 values! "
                               "::CPara_Field_XML_Worker::Parse_Table_Item_List"});
    // A later request goes on as before.
    EXPECT_EQ(read(0, 1, 0).Field_List.size(), 5u);
}

// A table read again answers as the first read did; one worker opening another file reads
// that file's tables, also under the same names; a table beyond the limit fails each time.
TEST(FieldReaderFiles, TablesAreThoseOfTheFileOpenAndFailEveryTime)
{
    const fs::path dir = device_test::temp_root() / "pfdd_tables";
    fs::create_directories(dir);
    const auto file = [&](const char* name, const std::string& tables) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << "<PFDD><Content>" + tables + "<Para_Field2/></Content></PFDD>";
        return p.string();
    };
    const std::string first = file("first.xml", "<TBL><item value=\"1\"/><item_pour start=\"5\" end=\"6\"/></TBL>"
                                                "<OVER><item_pour start=\"0\" end=\"65536\"/></OVER>");
    const std::string second = file("second.xml", "<TBL><item value=\"9\"/></TBL><OTHER><item value=\"2\"/></OTHER>");
    testsupport::Recording_Ui ui;
    CPara_Field_XML_Worker r;
    ASSERT_TRUE(r.Open_XML_File(first));
    struct Read {
        const char* table;
        bool ok;
        Values list;
    };
    const auto check = [&](const std::vector<Read>& reads) {
        for (const Read& want : reads) {
            SCOPED_TRACE(want.table);
            Log_Capture log;
            Values v{42};
            EXPECT_EQ(r.Parse_Table_Item_List(want.table, v), want.ok);
            EXPECT_EQ(v, want.list);
            EXPECT_EQ(errors(log).size(), want.ok ? 0u : 1u);
        }
    };
    check({{"TBL", true, {1, 5, 6}}, {"TBL", true, {1, 5, 6}}, {"OVER", false, {}}, {"OVER", false, {}},
           {"OTHER", true, {}}});
    ASSERT_TRUE(r.Open_XML_File(second));
    check({{"TBL", true, {9}}, {"OTHER", true, {2}}, {"OVER", true, {}}});
}

TEST(FieldReaderFiles, AFileThatDoesNotLoadGivesFallbacksAndEmptyTables)
{
    const fs::path dir = device_test::temp_root() / "pfdd_files";
    fs::create_directories(dir);
    struct Case {
        const char* what;
        const char* text;   // null: no file
        bool opens;
    } cases[] = {
        {"missing", nullptr, false},
        {"empty", "", false},
        {"malformed", "<PFDD><Content><DI_TBL><item value=\"1\"/></Content></PFDD>", false},
        {"no element at all", "<!-- nothing -->", true},
        {"no Content", "<PFDD><DI_TBL><item value=\"1\"/></DI_TBL></PFDD>", true},
        {"no parameter list", "<PFDD><Content><DI_TBL><item value=\"1\"/></DI_TBL></Content></PFDD>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path p = dir / (std::string(c.what) + ".xml");
        if (c.text) std::ofstream(p, std::ios::binary) << c.text;
        testsupport::Recording_Ui ui;
        Log_Capture log;
        CPara_Field_XML_Worker r;
        EXPECT_EQ(r.Open_XML_File(p.string()), c.opens);
        EXPECT_EQ(r.Get_File_Path(), p.string());
        if (!c.opens) {
            EXPECT_EQ(r.Get_Last_Error(), "Failed to load the file!");
            EXPECT_EQ(errors(log), std::vector<std::string>{
                                       "(400): Failed to load the file! ::CPara_Field_XML_Worker::Open_XML_File"});
        } else {
            EXPECT_TRUE(errors(log).empty());
        }
        CPARA_FIELD f;
        EXPECT_TRUE(r.Parse_Para_Filed(0, 1, 0, f));
        ASSERT_EQ(f.Field_List.size(), 1u);
        EXPECT_EQ(f.Field_List[0].name, "ALL");
        Values v{5};
        const bool has_table = std::string(c.what) == "no parameter list";
        EXPECT_TRUE(r.Parse_Table_Item_List("DI_TBL", v));
        EXPECT_EQ(v, has_table ? Values{1} : Values{});
    }
}

// Masked ranges wider and narrower than their masks, starting below, at and above zero:
// each list holds exactly the values of the range a walk over every value keeps (a
// negative value passes when the mask has no sign bit, any other value when it has no
// bit outside the mask), in ascending order.
TEST(FieldReaderFiles, MaskedRangesKeepEveryValueTheMaskHoldsAndNoOther)
{
    struct Case {
        int64_t start, end;
        uint32_t mask;
    } cases[] = {
        {0, 0xF00, 0xF00},         {0, 0xFFFF, 0xF0F0},       {1, 0xFFFF, 0x8421},      {0x123, 0x4567, 0x5A5A},
        {-40, 300, 0x0C},          {-40, 300, 0x8000000Cu},   {-5, -1, 0x80000003u},    {7, 7, 0x7},
        {8, 7, 0xFF},              {0, 100000, 0x1},          {0, 100000, 0},           {65535, 2000000, 0x1F0000},
        {2147479000, 2147483647, 0x7FFFF00Fu},               {-2147483648, -2147480000, 0x80000F0Fu},
        {0x3FFF0000, 0x40100000, 0x40000005u},               {1000, 0x7FFFFFFF, 0x80000000u},
    };
    const fs::path dir = device_test::temp_root() / "pfdd_masks";
    fs::create_directories(dir);
    std::string text = "<PFDD><Content><Para_Field2><Group GID=\"1\"><Para GID=\"1\" PID=\"0\">";
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "<Field name=\"F" + std::to_string(i) + "\" BitMask=\"0x" + [](uint32_t m) {
            char b[16];
            std::snprintf(b, sizeof b, "%X", m);
            return std::string(b);
        }(cases[i].mask) + "\"><item_pour start=\"" + std::to_string(cases[i].start) + "\" end=\"" +
                std::to_string(cases[i].end) + "\"/></Field>";
    text += "</Para></Group></Para_Field2></Content></PFDD>";
    const fs::path p = dir / "masks.xml";
    std::ofstream(p, std::ios::binary) << text;
    testsupport::Recording_Ui ui;
    CPara_Field_XML_Worker r;
    ASSERT_TRUE(r.Open_XML_File(p.string()));
    CPARA_FIELD f;
    ASSERT_TRUE(r.Parse_Para_Filed(0, 1, 0, f)) << r.Get_Last_Error();
    ASSERT_EQ(f.Field_List.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end) + " mask " + std::to_string(c.mask));
        Values want;
        for (int64_t v = c.start; v <= c.end; ++v) {
            const bool passes = v < 0 && !(c.mask & 0x80000000u) ? true : (uint32_t(int32_t(v)) & ~c.mask) == 0;
            if (passes) want.push_back(int32_t(v));
            // Past the top of the mask's non-negative values nothing more passes.
            if (v >= 0 && uint64_t(v) > (c.mask & 0x7FFFFFFFu)) break;
        }
        EXPECT_EQ(f.Field_List[i].Item_List, want);
    }
}

// The group and index texts of the file match a request only where they are the text the
// request's number prints: no sign before a positive number, no leading zero, no minus
// before zero, nothing past 32 bits; only the first group of a number is searched.
TEST(FieldReaderFiles, GroupAndIndexTextsMatchOnlyTheTextsTheNumbersPrint)
{
    struct Group {
        const char* gid;
        std::vector<std::pair<const char*, const char*>> params;   // PID text, field name
    };
    const std::vector<Group> groups = {
        {"-0", {{"1", "minus zero"}}},
        {"0", {{"0", "zero"}, {"-0", "zero minus zero"}, {"01", "zero 01"}, {"1", "zero one"}}},
        {"+5", {{"1", "plus five"}}},
        {"5", {{"+1", "five plus one"}, {"2147483647", "five top"}, {"2147483648", "five past the top"}}},
        {"-2147483648", {{"-2147483648", "bottom bottom"}, {"-2147483649", "bottom past"}}},
        {"2147483648", {{"1", "group past the top"}}},
        {"5", {{"1", "second five"}}},
        {"7a", {{"1", "seven a"}}},
        {"", {{"1", "empty"}}},
    };
    struct Ask {
        int32_t gid, pid;
        const char* name;   // "ALL": not described
    } asks[] = {
        {0, 1, "zero one"},     {0, 0, "zero"},           {5, 1, "ALL"},          {5, 2147483647, "five top"},
        {INT32_MIN, INT32_MIN, "bottom bottom"},          {INT32_MIN, INT32_MAX, "ALL"},
        {5, INT32_MIN, "ALL"},  {7, 1, "ALL"},            {0, 10, "ALL"},         {-2147483647 - 1, 1, "ALL"},
    };
    std::string text = "<PFDD><Content><Para_Field2>";
    for (const Group& g : groups) {
        text += std::string("<Group GID=\"") + g.gid + "\">";
        for (const auto& [pid, name] : g.params)
            text += std::string("<Para GID=\"") + g.gid + "\" PID=\"" + pid + "\"><Field name=\"" + name + "\"/></Para>";
        text += "</Group>";
    }
    text += "</Para_Field2></Content></PFDD>";
    const fs::path dir = device_test::temp_root() / "pfdd_numbers";
    fs::create_directories(dir);
    const fs::path p = dir / "numbers.xml";
    std::ofstream(p, std::ios::binary) << text;
    testsupport::Recording_Ui ui;
    CPara_Field_XML_Worker r;
    ASSERT_TRUE(r.Open_XML_File(p.string()));
    for (const Ask& a : asks) {
        SCOPED_TRACE(std::to_string(a.gid) + "." + std::to_string(a.pid));
        CPARA_FIELD f;
        ASSERT_TRUE(r.Parse_Para_Filed(0, a.gid, a.pid, f));
        ASSERT_EQ(f.Field_List.size(), 1u);
        EXPECT_EQ(f.Field_List[0].name, a.name);
    }
}

// ---------------- the device's field worker ----------------
class FieldWorkerAnswers : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path prog = device_test::temp_root() / "prog";
        fs::create_directories(prog / "Data" / "PFDD");
        fs::copy_file(kFixture, prog / "Data" / "PFDD" / "PFDD_FIELDT.xml", fs::copy_options::overwrite_existing);
        const fs::path lang = prog / "Language" / "PFDD_LANG" / "FIELDT" / "ParaField_0.ini";
        fs::create_directories(lang.parent_path());
        std::ofstream(lang) << "[P1]\nP1.000.X=Mode\nP1.000.X.Val1=[1] : Speed\n[VP1]\nVP1.000.VPX.Val1=one\n";
        CPARA_FIELD_MANAGER::Free_All();
        dev.strPFDD_Name = "FIELDT";
    }
    void TearDown() override { CPARA_FIELD_MANAGER::Free_All(); }

    testsupport::Recording_Ui ui;
    device_test::DS_Device dev;
};

TEST_F(FieldWorkerAnswers, FieldListsAndTextsThroughTheWorker)
{
    CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
    ASSERT_NE(w, nullptr) << dev.Get_Last_Error();
    CPARA_FIELD f;
    EXPECT_TRUE(w->Parse_Field_Config(0, 1, 0, f));
    EXPECT_EQ(f.Field_List.size(), 5u);
    EXPECT_TRUE(w->Parse_Field_Config(0, 42, 1, f));   // undescribed: the fallback
    ASSERT_EQ(f.Field_List.size(), 1u);
    EXPECT_EQ(f.Field_List[0].name, "ALL");
    EXPECT_EQ(f.Field_List[0].vcl_type, "Edit_Can");

    EXPECT_EQ(w->Get_Lang_Text("P1", "P1.000.X", "def"), "Mode");
    EXPECT_EQ(w->Get_Lang_Text("P1", "P1.000.Q", "def"), "def");
    EXPECT_EQ(w->Get_Lang_Text("P9", "P1.000.X", ""), "");

    struct Case {
        int32_t axis, gid, pid;
        const char* field;
        std::vector<std::string> texts;
    } cases[] = {
        {0, 1, 0, "X", {"[0]:", "[1] : Speed", "[2]:"}},   // the file holds each entry's whole text
        {100, 1, 0, "VPX", {"one"}},
        {0, 1, 0, "Y", {}},
        {0, 1, 0, "NONE", {}},
        {0, 42, 1, "ALL", {}},   // undescribed: the fallback has no values
        {0, 42, 1, "Z", {}},
        {0, 1, 4, "T1", {"[1]:", "[4]:", "[5]:", "[6]:", "[16]:"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts{"stale"};
        EXPECT_TRUE(w->Get_PFDD_Para_Field_Text_List(c.axis, c.gid, c.pid, c.field, texts)) << c.field;
        EXPECT_EQ(texts, c.texts) << c.field;
    }
    EXPECT_EQ(w->Get_Last_Error(), "");
}

TEST_F(FieldWorkerAnswers, AReaderFailureIsReportedAgainWithTheWorkersText)
{
    CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
    ASSERT_NE(w, nullptr);
    Log_Capture log;
    CPARA_FIELD f;
    EXPECT_FALSE(w->Parse_Field_Config(0, 50, 1, f));
    EXPECT_EQ(w->Get_Last_Error(), "failed to load para field cfg!");
    ASSERT_EQ(f.Field_List.size(), 1u);   // what the reader kept
    const auto errs = errors(log);
    ASSERT_EQ(errs.size(), 2u);
    EXPECT_NE(errs[0].find("::CPara_Field_XML_Worker::Parse_Para_Filed"), std::string::npos) << errs[0];
    EXPECT_EQ(errs[1], "(400): failed to load para field cfg! ::CPARA_FIELD_WORKER::Parse_Field_Config");
    const auto pane = ui.pane_lines();
    ASSERT_FALSE(pane.empty());
    EXPECT_NE(pane.back().find("]:failed to load para field cfg!"), std::string::npos) << pane.back();

    std::vector<std::string> texts{"stale"};
    EXPECT_FALSE(w->Get_PFDD_Para_Field_Text_List(0, 50, 2, "HALF1", texts));
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(w->Get_Last_Error(), "failed to load DI list table cfg!");
}

TEST_F(FieldWorkerAnswers, WithoutALanguageFileEveryTextIsItsDefault)
{
    fs::remove_all(device_test::temp_root() / "prog" / "Language" / "PFDD_LANG" / "FIELDT");
    CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Get_Lang_File(), nullptr);
    EXPECT_EQ(w->Get_Lang_Text("P1", "P1.000.X", "def"), "def");
    std::vector<std::string> texts;
    EXPECT_TRUE(w->Get_PFDD_Para_Field_Text_List(0, 1, 0, "X", texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"[0]:", "[1]:", "[2]:"}));
}

} // namespace
