// The PR statement editor's core: value texts, operand kinds by slot, typed and clamped
// values, targets and jump words, the rebuild of a statement from the grid and the
// condition (applied whole or not at all), the display back, the data words of the
// statement paths, the byte-code list and the expression overview; and the round trip
// grid -> statement -> compile -> disassemble -> display over generated statements.
#include "Motion/PR_Path.h"
#include "Motion/PrMode_Statements.h"
#include "motion_test_util.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "PrEncode/KvrStatements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace pr_mode;

namespace {

// Cells fill from the left, and cells past the end of the list keep what a new Grid_Row holds.
// Nothing checks the length here, so the list must not be longer than a row.
Grid_Row row(std::initializer_list<const char*> cells)
{
    Grid_Row r;
    size_t i = 0;
    for (const char* c : cells) r[i++] = c;
    return r;
}

// A grid as the editor holds it: the header row, the given rows, the empty row.
std::vector<Grid_Row> grid_of(std::initializer_list<Grid_Row> rows)
{
    // The header takes index 0, so expression n sits at grid[n]. Column 0 is the number, 1 and 2
    // are C, 4 and 5 are A, 6 is the operator, 7 and 8 are B, and 9 is the hexadecimal mark. Tests
    // that need the last given row to be the one being typed pop the closing empty row again.
    std::vector<Grid_Row> g{row({"", "Type", "Value", "=", "Type", "Value", "Opr", "Type", "Value", "Hex"})};
    g.insert(g.end(), rows);
    g.push_back(Empty_Grid_Row());
    return g;
}

// Values pass through 32 bits. Hexadecimal output has at least four digits and grows when needed,
// so 26 gives 0x001A and 123456 gives 0x1E240. A pattern with the top bit set reads as negative,
// so 0xFFFFFFFF gives -1. Text that is no number, or needs more than 32 bits, counts as 0.
TEST(PrStatementTexts, ValueFormatWritesDecimalAndHexadecimalValues)
{
    // Zero has two spellings in hexadecimal mode: a plain 0 or a blank stays "0", while a bare 0x
    // prefix becomes 0x0000.
    struct Case {
        const char* text;
        bool hex;
        const char* want;
    } cases[] = {
        {"0", true, "0"},           {"", true, "0"},
        {"   ", false, "0"},        {"26", true, "0x001A"},
        {"0x1a", true, "0x001A"},   {"0x1a", false, "26"},
        {"-1", true, "0xFFFFFFFF"}, {"-1", false, "-1"},
        {"$1F", false, "31"},       {"abc", false, "0"},
        {"0x", true, "0x0000"},     {"123456", true, "0x1E240"},
        {"99999999999", false, "0"}, {"0xFFFFFFFF", false, "-1"},
        {"0x123456789", false, "0"}, {"-2147483648", true, "0x80000000"},
        {"255", false, "255"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueFormat(c.text, c.hex), c.want) << c.text << " hex " << c.hex;
}

// A lone sign or prefix is the start of a number, so it must not be rejected while the user is
// still typing. Decimal text has to fit a signed 32-bit value, so 2147483648 is refused, but
// hexadecimal text is taken as a bit pattern, so 0xFFFFFFFF is -1. The prefix is case sensitive:
// 0x1A is a number and 0X1A is not.
TEST(PrStatementTexts, TypedValuesAreNumbersNumbersBeingTypedOrNoNumbers)
{
    struct Case {
        const char* text;
        Typed_State state;
        int32_t value;
    } cases[] = {
        {"-", Typed_State::Typing, 0},          {"0x", Typed_State::Typing, 0},
        {"$", Typed_State::Typing, 0},          {"12", Typed_State::Number, 12},
        {"-3", Typed_State::Number, -3},        {"0x1A", Typed_State::Number, 26},
        {"$ff", Typed_State::Number, 255},      {"0xFFFFFFFF", Typed_State::Number, -1},
        {"abc", Typed_State::Not_Number, 0},    {"", Typed_State::Not_Number, 0},
        {"1.5", Typed_State::Not_Number, 0},    {"0x1G", Typed_State::Not_Number, 0},
        {"2147483648", Typed_State::Not_Number, 0}, {"0X1A", Typed_State::Not_Number, 0},
    };
    for (const auto& c : cases) {
        const auto v = Read_Typed_Value(c.text);
        EXPECT_EQ(v.state, c.state) << c.text;
        // The value is compared for finished numbers alone; the zeros in the other table rows are
        // filler.
        if (c.state == Typed_State::Number) {
            EXPECT_EQ(v.value, c.value) << c.text;
        }
    }
}

// A kind the slot does not offer is replaced by that slot's default, which is User[*] for the
// destination C and Constant for the source operands tried here. The same text can therefore give
// different answers: Px.xxx stays in If_A but becomes Constant in If_B.
TEST(PrStatementTexts, ChoosersKeepTheirOwnKindsAndFallBackToTheSlotDefault)
{
    struct Case {
        Operand_Slot slot;
        const char* text;
        const char* want;
    } cases[] = {
        {Operand_Slot::C, "Mon[*]", "User[*]"},    {Operand_Slot::C, "Constant", "User[*]"},
        {Operand_Slot::C, "Arr[*]", "Arr[*]"},     {Operand_Slot::B, "Px.xxx", "Constant"},
        {Operand_Slot::B, "Mon[*]", "Constant"},   {Operand_Slot::B, "User[*]", "User[*]"},
        {Operand_Slot::A, "Mon[*]", "Mon[*]"},     {Operand_Slot::A, "junk", "Constant"},
        {Operand_Slot::Operator, "^", ""},         {Operand_Slot::Operator, "%", "%"},
        {Operand_Slot::If_A, "Px.xxx", "Px.xxx"},  {Operand_Slot::If_B, "Px.xxx", "Constant"},
        {Operand_Slot::If_B, "Constant", "Constant"},
    };
    for (const auto& c : cases) EXPECT_EQ(Slot_Choice(c.slot, c.text), c.want) << c.text;
    EXPECT_EQ(Fresh_Value("Px.xxx"), "P0.000");
    EXPECT_EQ(Fresh_Value("Arr[*]"), "0");
    // Three digits are the least width of a parameter index and not a limit: 20 becomes 020, while
    // 1234 keeps its four digits.
    EXPECT_EQ(Parameter_Value_Text("P5", 20), "P5.020");
    EXPECT_EQ(Parameter_Value_Text("P12", 7), "P12.007");
    EXPECT_EQ(Parameter_Value_Text("P5", 1234), "P5.1234");
}

// Every slot offers exactly the kinds the compiler places there.
TEST(PrStatementTexts, SlotEntriesAreTheKindsTheCompilerAccepts)
{
    motion_test::temp_root();
    const char* kinds[] = {"User[*]", "Constant", "Arr[*]", "Px.xxx", "Mon[*]"};
    // A parameter needs a group and an index. The number 3 serves the other kinds, since it is a
    // valid element index as well as a plain constant, so a refusal can be put down to the kind
    // and not to the value.
    const auto value = [](const std::string& k) { return k == "Px.xxx" ? std::string("P5.20") : std::string("3"); };
    const auto offered = [](Operand_Slot s, const std::string& k) {
        const auto& e = Slot_Entries(s);
        return std::find(e.begin(), e.end(), k) != e.end();
    };
    for (const std::string k : kinds) {
        const std::string op = k + "@" + value(k);
        // Each try puts the operand under test into one slot and fills the others with kinds known
        // to compile. AddOperation takes A, then B if there is one, and the destination C after
        // them; IfStatement takes A, B, the jump word and the comparison.
        struct Try {
            Operand_Slot slot;
            std::function<void(KvrStatement&)> add;
        } tries[] = {
            {Operand_Slot::A, [&](KvrStatement& s) { s.AddOperation(op, "User[*]@1", false); }},
            {Operand_Slot::B, [&](KvrStatement& s) { s.AddOperation("User[*]@0", op, "User[*]@1", "+", false); }},
            {Operand_Slot::C, [&](KvrStatement& s) { s.AddOperation("User[*]@0", op, false); }},
            {Operand_Slot::If_A, [&](KvrStatement& s) { s.IfStatement(op, "Constant@1", "if@FFFF", "=="); }},
            {Operand_Slot::If_B, [&](KvrStatement& s) { s.IfStatement("User[*]@0", op, "if@FFFF", "=="); }},
        };
        for (auto& t : tries) {
            // A new program for each try keeps a refused operand from spoiling the compile of the
            // next one.
            KvrStatements p(60160, 1152, 64);
            p.AddNewStatement();
            t.add(*p.statementsList->back());
            // The comparison works in both directions: an offered kind must compile, and a kind
            // that is not offered must be refused. Changing Slot_Entries or the compiler alone
            // makes this fail.
            EXPECT_EQ(p.CompileStatement(), offered(t.slot, k)) << k << " in slot " << int(t.slot);
        }
    }
}

// The two last arguments are the sizes of Arr[*] and User[*], and the highest index is one less,
// so 900 becomes 799 and 64 becomes 63. A Constant is a value and not an index, so 900 passes
// unchanged and has no range text.
TEST(PrStatementTexts, ElementIndexesAreClampedToTheirArray)
{
    struct Case {
        const char* kind;
        int32_t value;
        const char* text;
        bool corrected;
        const char* description;
    } cases[] = {
        {"Arr[*]", 900, "799", true, "Array[*] = (0~799)"},
        {"Arr[*]", -3, "0", true, "Array[*] = (0~799)"},
        {"Arr[*]", 799, "799", false, "Array[*] = (0~799)"},
        {"User[*]", 64, "63", true, "User[*] = (0~63)"},
        {"User[*]", 0, "0", false, "User[*] = (0~63)"},
        {"Constant", 900, "900", false, ""},
    };
    for (const auto& c : cases) {
        const auto r = Check_Element_Index(c.kind, c.value, 800, 64);
        EXPECT_EQ(r.text, c.text) << c.kind << " " << c.value;
        EXPECT_EQ(r.corrected, c.corrected) << c.kind << " " << c.value;
        EXPECT_EQ(r.description, c.description);
    }
    // An empty array corrects every index to 0 and stays there.
    EXPECT_EQ(Check_Element_Index("Arr[*]", 5, 0, 64).text, "0");
    // Index 0 counts as right even for an array without elements; otherwise a value just corrected
    // to 0 would be reported as corrected again.
    EXPECT_FALSE(Check_Element_Index("Arr[*]", 0, 0, 64).corrected);

    // The search goes by the whole number in the brackets. Looking up 1 must match neither [17],
    // which only begins with that digit, nor the second item of the list, which is number 7.
    const std::vector<std::string> items{"[0] Position", "[7] Speed", "[17]Torque"};
    bool found = false;
    EXPECT_EQ(Monitor_Description(items, "7", found), "Mon[7] Speed");
    EXPECT_TRUE(found);
    // The flag is still true from the lookup before, so this also shows that a failed search
    // clears it.
    EXPECT_EQ(Monitor_Description(items, "1", found), "1 : Unknow!");
    EXPECT_FALSE(found);
}

// Unfinished input keeps its text and sets typing, so the field is not rewritten under the user's
// hands. Finished input is mended when it is no number or lies outside its array. Parameter and
// monitor texts pass through unchecked, which is why junk survives for Px.xxx.
TEST(PrStatementTexts, ConditionValuesWaitWhileTypedAndAreMendedOtherwise)
{
    // A valid value keeps its spelling: 0x3F is 63, the last of 64 elements, and is not rewritten
    // as decimal.
    struct Case {
        const char* kind;
        const char* text;
        bool typing, changed;
        const char* want;
    } cases[] = {
        {"Arr[*]", "-", true, false, "-"},      {"Constant", "0x", true, false, "0x"},
        {"User[*]", "$", true, false, "$"},     {"Arr[*]", "abc", false, true, "0"},
        {"Arr[*]", "900", false, true, "799"},  {"User[*]", "-2", false, true, "0"},
        {"User[*]", "0x3F", false, false, "0x3F"}, {"Constant", "-5", false, false, "-5"},
        {"Constant", "", false, true, "0"},     {"Px.xxx", "junk", false, false, "junk"},
        {"Mon[*]", "7", false, false, "7"},
    };
    for (const auto& c : cases) {
        const auto r = Check_Condition_Value(c.kind, c.text, 800, 64);
        EXPECT_EQ(r.typing, c.typing) << c.kind << " " << c.text;
        EXPECT_EQ(r.changed, c.changed) << c.kind << " " << c.text;
        EXPECT_EQ(r.text, c.want) << c.kind << " " << c.text;
    }
}

// Targets exist in three forms that must agree: the text in the list, one byte of the jump word,
// and the position in the list. Bytes 0 to 99 are path numbers, 255 goes on to the next path, and
// 100 stands for a stop.
TEST(PrStatementTexts, TargetTextsMakeTheJumpWordAndComeBackAsListEntries)
{
    struct Case {
        const char* text;
        int byte;
    } cases[] = {{"PR#5", 5}, {"PR#0", 0}, {"PR#99", 99}, {"Next PR#", 255}, {"", 100}, {"Stop", 100}};
    for (const auto& c : cases) EXPECT_EQ(Target_Byte(c.text), c.byte) << c.text;
    // PR#255 is refused although 255 is a valid byte, because that byte is reached through the
    // text Next PR# and not through a path number.
    for (const char* bad : {"PR#", "PR#x", "PR#150", "PR#-1", "PR#255"})
        EXPECT_THROW(Target_Byte(bad), platform::app_error) << bad;

    // The first argument is the true target and goes into the low byte; the false target goes into
    // the high byte. With 5 and 100 that is 0x05 and 0x64, hence 6405.
    EXPECT_EQ(Jump_Operand(5, 100), "if@6405");
    EXPECT_EQ(Jump_Operand(255, 255), "if@FFFF");
    int t = 0, f = 0;
    ASSERT_TRUE(Split_Jump_Operand("if@FF05", t, f));
    EXPECT_EQ(t, 5);
    EXPECT_EQ(f, 255);
    EXPECT_FALSE(Split_Jump_Operand("User[*]@3", t, f));

    // Entry 0 is the empty one and entry 1 is Next PR#, so path n stands at n + 2: path 5 at 7 and
    // path 99 at 101. Bytes 100 to 254 name no path and fall back to entry 0.
    struct Item {
        int byte, item;
    } items[] = {{5, 7}, {0, 2}, {99, 101}, {255, 1}, {100, 0}, {150, 0}, {254, 0}};
    for (const auto& i : items) EXPECT_EQ(Target_Item(i.byte), i.item) << i.byte;
    // Every entry the lists offer is the byte it shows.
    const auto& entries = Target_Entries();
    // 102 entries are the empty one, Next PR# and the hundred paths 0 to 99. The loop below then
    // goes from text to byte and back to the position for each of them.
    ASSERT_EQ(entries.size(), 102u);
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(size_t(Target_Item(Target_Byte(entries[i]))), i) << entries[i];
}

// The fill depends on the position of the cell, the row's own texts and the highlighted row. The
// divisor test comes before the highlight, so a division by zero stays visible in a highlighted
// row.
TEST(PrStatementTexts, CellFillsMarkAConstantDivisorOfZero)
{
    const auto divide = row({"1", "User[*]", "1", "=", "Constant", "5", "/", "Constant", "0", ""});
    const auto remainder_empty = row({"2", "User[*]", "1", "=", "Constant", "5", "%", "Constant", "", ""});
    const auto hex_zero = row({"1", "User[*]", "1", "=", "Constant", "5", "/", "Constant", "0x0000", "v"});
    // The 0 here is the index of a user variable and not its value, so nothing is known about the
    // divisor and the cell is not marked.
    const auto by_user = row({"1", "User[*]", "1", "=", "Constant", "5", "/", "User[*]", "0", ""});
    const auto times = row({"1", "User[*]", "1", "=", "Constant", "5", "*", "Constant", "0", ""});
    // Column 8 holds the value of B. A highlighted value of 0 marks no expression row, and the
    // header keeps its fixed fill although its row number is 0 too. The number column stays fixed
    // under the highlight, while the hexadecimal column takes it.
    struct Case {
        const char* name;
        Grid_Row cells;
        int row, column, highlighted;
        Cell_Fill want;
    } cases[] = {
        {"divisor 0", divide, 1, 8, 0, Cell_Fill::Zero_Divisor},
        {"empty divisor after %", remainder_empty, 2, 8, 0, Cell_Fill::Zero_Divisor},
        {"hexadecimal zero", hex_zero, 1, 8, 0, Cell_Fill::Zero_Divisor},
        {"red before the highlight", divide, 1, 8, 1, Cell_Fill::Zero_Divisor},
        {"a user variable divisor", by_user, 1, 8, 0, Cell_Fill::Plain},
        {"multiplied by 0", times, 1, 8, 0, Cell_Fill::Plain},
        {"another column of the row", divide, 1, 5, 0, Cell_Fill::Plain},
        {"highlighted row", divide, 1, 5, 1, Cell_Fill::Highlight},
        {"number column", divide, 1, 0, 1, Cell_Fill::Fixed},
        {"equals column", divide, 1, 3, 0, Cell_Fill::Fixed},
        {"header row", divide, 0, 5, 0, Cell_Fill::Fixed},
        {"hex column", divide, 1, 9, 0, Cell_Fill::Fixed},
        {"hex column highlighted", divide, 1, 9, 1, Cell_Fill::Highlight},
        {"empty cell", Empty_Grid_Row(), 2, 5, 0, Cell_Fill::Empty},
    };
    for (const auto& c : cases) EXPECT_EQ(Expression_Cell_Fill(c.row, c.column, c.cells, c.highlighted), c.want) << c.name;
}

// Gives each test an empty program and a parameter unit large enough for the words of paths 0 to
// 99. The tests edit grids through rebuild() and then look at the statement, the compiled image
// and the path's data word.
class PrStatementEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        motion_test::temp_root();
        // Groups 0 to 7 are needed because path words lie in groups 6 and 7. Fifty paths of two
        // words fill a group of 100: path 99 has its definition at P7.98 and its data at P7.99.
        ASSERT_TRUE(unit.Setup_Group_Size(8, 0));
        for (int g = 0; g < 8; ++g) ASSERT_TRUE(unit.Setup_Group_Capacity(g, 100));
    }
    // Offset 0 is the definition word of the path and offset 1 its data word. Path 51, for
    // example, gives P7.2 and P7.3. The result is dereferenced unchecked, so the path must lie in
    // 0 to 99 and SetUp must have run.
    CParaM_Item& word(int path, int offset)
    {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        return *unit.Get_Para_By_GPID(g, i + offset);
    }
    // The grid is passed by reference because a successful rebuild tidies it in place. The error
    // text is cleared first, so what it holds afterwards belongs to this call.
    bool rebuild(int path, std::vector<Grid_Row>& grid, const Condition_Texts& c = {})
    {
        error.clear();
        return Rebuild_Statement(program, &unit, path, 99, grid, c, error);
    }
    // Returns a copy, so that an image taken before a rebuild can be compared with the one after
    // it.
    std::vector<uint16_t> image() const { return *program.StatementBinary; }

    CParaM_MUnit unit{nullptr};
    // The image has room for 1152 words, and there are 64 user variables, so User[*] runs from 0
    // to 63.
    KvrStatements program{60160, 1152, 64};
    std::string error;
};

TEST_F(PrStatementEditor, RowsBecomeExpressionsAndTheGridIsTidied)
{
    // The low four bits, 0xB, make path 3 a statement path. Without that type the compile would
    // leave its data word alone, and the address check further down would fail.
    word(3, 0).Set_Value(0x0B);
    auto grid = grid_of({
        row({"1", "User[*]", "1", "=", "Constant", "0x001A", "+", "Arr[*]", "2", "v"}),
        row({"2", "Arr[*]", "5", "=", "Px.xxx", "P5.020", "*", "", "", ""}),   // operator without B
        row({"3", "", "", "=", "Constant", "7", "", "", "", ""}),            // no C: nothing
        row({"4", "Px.xxx", "P6.001", "=", "Mon[*]", "7", "", "Constant", "9", ""}),   // B without operator
        row({"", "User[*]", "2", "=", "Constant", "-4", "", "", "", ""}),   // the row being typed
    });
    grid.pop_back();   // the last row is the one just completed
    ASSERT_TRUE(rebuild(3, grid)) << error;

    const KvrStatement* st = program.GetStatement(3, false);
    ASSERT_NE(st, nullptr);
    // Five rows give two expressions. Rows 2 and 4 are half-made and are skipped in this pass, and
    // row 3 has no destination, which leaves the first row and the one being typed.
    ASSERT_EQ(st->items.size(), 2u);
    EXPECT_EQ(st->items[0].strOpC, "User[*]@1");
    // Operands are stored in decimal whatever the cell shows, so 0x001A becomes 26. How the row
    // was written survives in isHex alone.
    EXPECT_EQ(st->items[0].strOpA, "Constant@26");
    EXPECT_EQ(st->items[0].strOpB, "Arr[*]@2");
    EXPECT_EQ(st->items[0].strSymbol, "+");
    EXPECT_TRUE(st->items[0].isHex);
    EXPECT_EQ(st->items[1].strOpC, "User[*]@2");
    EXPECT_EQ(st->items[1].strOpA, "Constant@-4");
    EXPECT_TRUE(st->items[1].strOpB.empty());

    // The half-made rows lost their operator and B; the completed last row got its number
    // and the empty row below it.
    EXPECT_EQ(grid[2], row({"2", "Arr[*]", "5", "=", "Px.xxx", "P5.020", "", "", "", ""}));
    EXPECT_EQ(grid[4], row({"4", "Px.xxx", "P6.001", "=", "Mon[*]", "7", "", "", "", ""}));
    // The header, the five given rows and the new empty row make seven.
    ASSERT_EQ(grid.size(), 7u);
    EXPECT_EQ(grid[5][0], "5");
    EXPECT_EQ(grid[6], Empty_Grid_Row());
    // The path's data word is its statement's address.
    EXPECT_EQ(word(3, 1).Get_Value(), st->headerAddress);

    // The next rebuild takes the tidied rows as C = A; completing a middle row adds no row.
    ASSERT_TRUE(rebuild(3, grid)) << error;
    // Rows 2 and 4 now count as plain assignments, so rows 1, 2, 4 and 5 give four expressions.
    // Row 3 still has no destination and is still left out.
    ASSERT_EQ(program.GetStatement(3, false)->items.size(), 4u);
    EXPECT_EQ(program.GetStatement(3, false)->items[1].strOpC, "Arr[*]@5");
    EXPECT_EQ(program.GetStatement(3, false)->items[2].strOpA, "Mon[*]@7");
    // The last row was already the empty one, so nothing was completed at the end and the grid
    // does not grow.
    EXPECT_EQ(grid.size(), 7u);
}

// The condition is compiled as the last item of its statement, and the comparison decides whether
// there is one at all: with no comparison chosen, targets that are filled in are ignored.
TEST_F(PrStatementEditor, TheConditionClosesTheStatementWithItsJumpWord)
{
    struct Case {
        const char* name;
        Condition_Texts condition;
        const char* jump;   // nullptr: no condition
    } cases[] = {
        {"true PR#5, false empty", {"Arr[*]", "2", "Constant", "10", ">", "PR#5", ""}, "if@6405"},
        {"quick Next", {"Constant", "0", "Constant", "0", "==", "Next PR#", "Next PR#"}, "if@FFFF"},
        {"quick Stop", {"", "0", "", "0", "", "", ""}, nullptr},
        {"no comparison", {"User[*]", "1", "Constant", "3", "", "PR#1", "PR#2"}, nullptr},
        {"monitor and user", {"Mon[*]", "7", "User[*]", "3", "!=", "PR#0", "PR#99"}, "if@6300"},
    };
    for (const auto& c : cases) {
        auto grid = grid_of({row({"1", "User[*]", "1", "=", "Constant", "5", "", "", "", ""})});
        // All cases use path 4. A rebuild replaces the items of the statement, so the counts below
        // start afresh and do not add up over the cases.
        ASSERT_TRUE(rebuild(4, grid, c.condition)) << c.name << ": " << error;
        const KvrStatement& st = *program.GetStatement(4, false);
        if (!c.jump) {
            EXPECT_EQ(st.items.size(), 1u) << c.name;
            EXPECT_FALSE(Display_Statement(st).condition.present) << c.name;
            continue;
        }
        ASSERT_EQ(st.items.size(), 2u) << c.name;
        // A condition uses the same item type as an expression: the jump word stands in the place
        // of the destination, and the comparison in the place of the operator.
        EXPECT_EQ(st.items[1].strOpC, c.jump) << c.name;
        EXPECT_EQ(st.items[1].strSymbol, c.condition.compare) << c.name;
        // Shown again, the panel holds what was set.
        const auto shown = Display_Statement(st).condition;
        EXPECT_TRUE(shown.present);
        EXPECT_EQ(Target_Entries()[size_t(shown.trueItem)], c.condition.trueTarget) << c.name;
        EXPECT_EQ(Target_Entries()[size_t(shown.falseItem)], c.condition.falseTarget) << c.name;
        EXPECT_EQ(shown.kindA, c.condition.kindA);
        EXPECT_EQ(shown.valueB, c.condition.valueB);
    }
}

// A rebuild that fails anywhere leaves the statement, the image, the data word, the
// program's addresses and the grid as they were.
TEST_F(PrStatementEditor, AFailedRebuildChangesNothing)
{
    word(6, 0).Set_Value(0x0B);
    auto grid = grid_of({row({"1", "User[*]", "1", "=", "Constant", "5", "", "", "", ""})});
    ASSERT_TRUE(rebuild(6, grid, {"User[*]", "1", "Constant", "3", "<", "PR#2", "Next PR#"})) << error;
    // Its address depends on the length of the statement before it. A failed rebuild that had
    // compiled a shorter or longer statement would show up here even if the statement itself was
    // put back.
    program.AddNewStatement();   // a statement after this one, whose address a compile moves
    ASSERT_TRUE(Compile_And_Map(program, &unit, 99));
    // A copy and not a reference, because the rebuilds below work on the live statement.
    const KvrStatement before = *program.GetStatement(6, false);
    const auto words = image();
    const int32_t used = program.iCompilerIndex;
    const int32_t next_address = program.statementsList->back()->headerAddress;
    // A marker in place of the statement's address. Any mapping done by a failed rebuild would
    // overwrite it.
    word(6, 1).Set_Value(777);

    // Correct rows stand ahead of the bad one in most cases, so the failure comes after part of
    // the new statement could already have been built.
    const auto good = row({"1", "User[*]", "1", "=", "Constant", "5", "", "", "", ""});
    const auto more = row({"2", "Arr[*]", "4", "=", "Constant", "8", "", "", "", ""});
    struct Case {
        const char* name;
        std::vector<Grid_Row> grid;
        Condition_Texts condition;
        const char* error;   // a part of the reason
    } cases[] = {
        {"unknown kind in the second row", grid_of({good, more, row({"3", "Const", "1", "=", "Constant", "2", "", "", "", ""})}),
         {}, "Const"},
        {"a constant as destination", grid_of({more, row({"2", "Constant", "1", "=", "Constant", "2", "", "", "", ""})}), {}, ""},
        {"a parameter without index", grid_of({more, row({"2", "Px.xxx", "P5", "=", "Constant", "2", "", "", "", ""})}), {},
         "Parameter operand is not Px.xxx: P5"},
        {"an index outside its array", grid_of({more, row({"2", "User[*]", "64", "=", "Constant", "2", "", "", "", ""})}), {},
         ""},
        {"a target PR# without number", grid_of({more}), {"User[*]", "1", "Constant", "3", "<", "PR#x", ""}, "'x'"},
        {"a parameter compared as B", grid_of({more}), {"User[*]", "1", "Px.xxx", "P5.1", "<", "PR#1", ""}, ""},
    };
    for (auto& c : cases) {
        auto g = c.grid;
        // A completed last row would otherwise get its number and a new empty row.
        g.pop_back();
        // Taken after the empty row is removed. A successful rebuild would now number the last row
        // and add an empty one, so an equal grid proves that the tidying was held back as well.
        const auto typed = g;
        EXPECT_FALSE(rebuild(6, g, c.condition)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(g, typed) << c.name;
        const KvrStatement& st = *program.GetStatement(6, false);
        // The sizes must agree before the loop, which indexes both lists with the same counter.
        ASSERT_EQ(st.items.size(), before.items.size()) << c.name;
        for (size_t i = 0; i < st.items.size(); ++i) EXPECT_EQ(st.items[i].strOpC, before.items[i].strOpC) << c.name;
        EXPECT_EQ(st.headerAddress, before.headerAddress);
        EXPECT_EQ(st.lastAddress, before.lastAddress) << c.name;
        EXPECT_EQ(st.executeSecond, before.executeSecond) << c.name;
        EXPECT_EQ(program.statementsList->back()->headerAddress, next_address) << c.name;
        EXPECT_EQ(program.iCompilerIndex, used) << c.name;
        EXPECT_EQ(image(), words) << c.name;
        EXPECT_EQ(word(6, 1).Get_Value(), 777) << c.name;
    }

    // A path without a statement gets none from a failed rebuild, and one from a good one.
    const size_t count = program.statementsList->size();
    auto bad = grid_of({row({"1", "Constant", "1", "=", "Constant", "2", "", "", "", ""})});
    EXPECT_FALSE(rebuild(9, bad));
    EXPECT_EQ(program.statementsList->size(), count);
    EXPECT_EQ(program.GetStatement(9, false), nullptr);
    auto fine = grid_of({more});
    EXPECT_TRUE(rebuild(9, fine)) << error;
    EXPECT_EQ(program.statementsList->size(), count + 1);
}

// A data word is written when three things hold: the definition word has the statement type, a
// statement lists the path, and the path is within the given limit. Each of the paths here fails
// or meets a different one.
TEST_F(PrStatementEditor, CompileWritesOnlyTheDataWordsOfStatementPaths)
{
    // Paths 2 and 51 are statement paths, path 5 a position path listed in a statement's
    // PR list, path 7 a statement path without a statement.
    word(2, 0).Set_Value(0x0B);
    // 0x1B has the statement type 0xB in its low four bits, and the bit above them must not hide
    // it.
    word(51, 0).Set_Value(0x1B);
    word(5, 0).Set_Value(0x02);
    word(7, 0).Set_Value(0x0B);
    // The marker 4242 shows which words were left alone. It is stored with the modified mark off,
    // so that the check below can tell a plain write from one that also sets the mark.
    for (int p : {2, 5, 7, 51}) word(p, 1).Set_Value_And_Modified(4242, 0, false);
    program.AddNewStatement();
    KvrStatement& s0 = *program.statementsList->back();
    s0.AddOperation("Constant@1", "User[*]@0", false);
    s0.AddPrNum(2);
    // Being listed is not enough. The definition word of path 5 has type 2, so its data word holds
    // a position and must not be replaced by an address.
    s0.AddPrNum(5);
    program.AddNewStatement();
    KvrStatement& s1 = *program.statementsList->back();
    s1.AddOperation("Constant@2", "User[*]@1", false);
    s1.AddPrNum(51);

    ASSERT_TRUE(Compile_And_Map(program, &unit, 99));
    EXPECT_EQ(word(2, 1).Get_Value(), s0.headerAddress);
    EXPECT_EQ(word(51, 1).Get_Value(), s1.headerAddress);
    EXPECT_NE(s0.headerAddress, s1.headerAddress);
    EXPECT_EQ(word(5, 1).Get_Value(), 4242);
    EXPECT_EQ(word(7, 1).Get_Value(), 4242);
    EXPECT_FALSE(word(2, 1).Is_Modified());   // the value only; the mark stays

    // Paths beyond the model's path count are not mapped; a refused image maps nothing.
    word(51, 1).Set_Value(4242);
    // With 50 as the highest path, path 51 keeps its marker, although it is a statement path and
    // its statement compiles.
    ASSERT_TRUE(Compile_And_Map(program, &unit, 50));
    EXPECT_EQ(word(51, 1).Get_Value(), 4242);
    // A constant cannot be a destination, so the compile fails. Mapping follows a successful
    // compile, and so path 2 keeps its marker.
    s1.AddOperation("Constant@2", "Constant@1", false);
    word(2, 1).Set_Value(4242);
    EXPECT_FALSE(Compile_And_Map(program, &unit, 99));
    EXPECT_EQ(word(2, 1).Get_Value(), 4242);
}

TEST(PrStatementDisplay, StatementsShowAsGridRowsConditionAndPanelTexts)
{
    // The number given to the constructor is the first path of the statement; the one added next
    // makes the list 3 and 8.
    KvrStatement st(3);
    st.AddPrNum(8);
    st.strDescription = "fill";
    // The operands are given as A, B, C, but the grid shows C first, so Px.xxx ends up in the
    // first columns. The hexadecimal flag changes how numbers and element indexes are shown, while
    // a parameter keeps its text.
    st.AddOperation("User[*]@10", "Constant@255", "Px.xxx@P5.20", "&", true);
    st.AddOperation("Constant@-1", "Arr[*]@4", true);
    st.AddOperation("Mon[*]@7", "User[*]@0", false);
    st.IfStatement("Px.xxx@P5.20", "Constant@3", "if@FF05", ">=");
    st.AddOperation("Constant@9", "User[*]@9", false);   // after the condition: not shown
    // Both addresses belong to the statement, so its length is 30 - 10 + 1 = 21. The stored time
    // of 1260 is shown as 1.26.
    st.headerAddress = 10, st.lastAddress = 30, st.executeSecond = 1260;

    const auto v = Display_Statement(st);
    // Header, three expressions and the closing empty row. The condition has its own panel and
    // takes no row, and the display ends at it.
    ASSERT_EQ(v.rows.size(), 5u);
    EXPECT_EQ(v.rows[1], row({"1", "Px.xxx", "P5.20", "=", "User[*]", "0x000A", "&", "Constant", "0x00FF", "v"}));
    EXPECT_EQ(v.rows[2], row({"2", "Arr[*]", "0x0004", "=", "Constant", "0xFFFFFFFF", "", "", "", "v"}));
    EXPECT_EQ(v.rows[3], row({"3", "User[*]", "0", "=", "Mon[*]", "7", "", "", "", ""}));
    EXPECT_EQ(v.rows[4], Empty_Grid_Row());
    const auto& q = v.condition;
    EXPECT_TRUE(q.present);
    // The jump word FF05 has 5 in the low byte, which is entry 5 + 2 = 7, and 255 in the high
    // byte, which is entry 1.
    EXPECT_EQ(q.trueItem, 7);
    EXPECT_EQ(q.falseItem, 1);
    EXPECT_TRUE(q.showParameter);
    EXPECT_FALSE(q.showMonitor);
    EXPECT_EQ(q.groupText, "P5");
    EXPECT_EQ(q.indexText, "20");
    EXPECT_EQ(q.compare, ">=");
    EXPECT_EQ(q.valueB, "3");
    EXPECT_EQ(v.paths, (std::vector<std::string>{"3", "8"}));
    EXPECT_EQ(v.address, "10");
    EXPECT_EQ(v.length, "21");
    EXPECT_EQ(v.time, "1.26");
    EXPECT_EQ(v.comment, "fill");

    // Targets above 99 other than 255 show the empty entry; a monitor operand shows its
    // chooser; a parameter without two parts shows P0 and 0.
    struct Case {
        const char* a;
        const char* jump;
        int t, f;
        bool parameter, monitor;
        const char* group;
    } cases[] = {
        {"Mon[*]@7", "if@6496", 0, 0, false, true, ""},
        {"Px.xxx@P5", "if@FFFE", 0, 1, true, false, "P0"},
        {"Constant@1", "if@0063", 101, 2, false, false, ""},
    };
    for (const auto& c : cases) {
        KvrStatement s;
        s.IfStatement(c.a, "Constant@0", c.jump, "==");
        const auto w = Display_Statement(s);
        EXPECT_EQ(w.condition.trueItem, c.t) << c.jump;
        EXPECT_EQ(w.condition.falseItem, c.f) << c.jump;
        EXPECT_EQ(w.condition.showParameter, c.parameter) << c.a;
        EXPECT_EQ(w.condition.showMonitor, c.monitor) << c.a;
        EXPECT_EQ(w.condition.groupText, c.group) << c.a;
        EXPECT_EQ(w.rows.size(), 2u);
    }
    const auto none = Display_Statement(KvrStatement(1)).condition;
    EXPECT_FALSE(none.present);
    EXPECT_EQ(none.valueA, "0");
    // -1 means that nothing is selected because there is no condition, which differs from entry 0,
    // the empty target of a condition that does exist.
    EXPECT_EQ(none.trueItem, -1);
}

TEST(PrStatementDisplay, ByteCodeListsTheChosenWords)
{
    motion_test::temp_root();
    KvrStatements p(60160, 1152, 64);
    // S0 covers addresses 0 to 2 and S1 covers 3 to 5, each up to and including a word 0xA100. The
    // last word lies outside the used length set below, so Total must not list it.
    const std::vector<uint16_t> words{6, 0x1111, 0xA100, 0x2222, 0x3333, 0xA100, 0xBEEF};
    p.CopyByteCodeFrom(words, int(words.size()));
    p.iCompilerIndex = 6;
    KvrStatement second;
    second.headerAddress = 3, second.lastAddress = 5;

    using L = std::vector<std::string>;
    EXPECT_EQ(Byte_Code_Lines(p, "S1", nullptr), (L{"[3] : 0x2222 (8738)", "[4] : 0x3333 (13107)", "[5] : 0xA100 (41216)"}));
    EXPECT_EQ(Byte_Code_Lines(p, "S0", nullptr), (L{"[0] : 0x0006 (6)", "[1] : 0x1111 (4369)", "[2] : 0xA100 (41216)"}));
    EXPECT_EQ(Byte_Code_Lines(p, "Total", nullptr),
              (L{"[0] : 0x0006 (6)", "[1] : 0x1111 (4369)", "[2] : 0xA100 (41216)", "[3] : 0x2222 (8738)",
                 "[4] : 0x3333 (13107)", "[5] : 0xA100 (41216)"}));
    // This lists word 0 of the image and then the range of the given statement. Without a
    // statement only word 0 is left.
    EXPECT_EQ(Byte_Code_Lines(p, "This", &second),
              (L{"[0] : 0x0006 (6)", "[3] : 0x2222 (8738)", "[4] : 0x3333 (13107)", "[5] : 0xA100 (41216)"}));
    EXPECT_EQ(Byte_Code_Lines(p, "This", nullptr), (L{"[0] : 0x0006 (6)"}));
    EXPECT_TRUE(Byte_Code_Lines(p, "Sx", nullptr).empty());
    // Addresses beyond the image are never read.
    second.lastAddress = 5000;
    // Word 0 and the addresses 3 to 1151 make 1150 lines; the range is cut at the size of the
    // image and not at the used length.
    EXPECT_EQ(Byte_Code_Lines(p, "This", &second).size(), 1152u - 3u + 1u);
    p.iCompilerIndex = 9000;
    EXPECT_EQ(Byte_Code_Lines(p, "Total", nullptr).size(), 1152u);
    // The list is limited to the image, but this text shows the count as it is, even when it is
    // larger than the limit beside it.
    EXPECT_EQ(Byte_Code_Count_Text(p, 1150), "9000 / 1150");
    EXPECT_EQ(Zoom_Entries(2), (L{"This", "Total", "S0", "S1"}));
}

TEST(PrStatementDisplay, OverviewShowsTheMarkedStatements)
{
    motion_test::temp_root();
    KvrStatements p(60160, 1152, 64);
    // S1 stays without any item, to show that an empty statement still gets its START row.
    for (int i = 0; i < 3; ++i) p.AddNewStatement();
    KvrStatement& s0 = *(*p.statementsList)[0];
    s0.AddOperation("Constant@26", "User[*]@1", true);
    s0.IfStatement("Constant@5", "User[*]@3", "if@FF07", ">");
    KvrStatement& s2 = *(*p.statementsList)[2];
    s2.AddOperation("Px.xxx@P5.20", "Arr[*]@2", "User[*]@4", "-", false);
    s2.IfStatement("Px.xxx@P1.1", "Constant@-2", "if@0564", "<=");

    // There is one mark per statement, in program order. S0 and S2 give a START row, an expression
    // and a condition each, S1 only its START row: 3 + 1 + 3 = 7.
    const auto rows = Overview_Rows(p, {true, true, true});
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], row({"0", "S0", "START", "", "", "", "", "", "", ""}));
    EXPECT_EQ(rows[1], row({"1", "User[*]", "0x0001", "=", "Constant", "0x001A", "", "", "", "Hex"}));
    // In a condition a constant or a parameter shows its value, but a user variable shows its kind
    // without the index. The jump word FF07 gives PR#7 for true, and 255 for false leaves the cell
    // blank.
    EXPECT_EQ(rows[2], row({"2", "IF", "5>User[*]", "", "True  ->", "PR#7", "", "False ->", "", ""}));
    EXPECT_EQ(rows[3], row({"3", "S1", "START", "", "", "", "", "", "", ""}));
    EXPECT_EQ(rows[4], row({"4", "S2", "START", "", "", "", "", "", "", ""}));
    EXPECT_EQ(rows[6][1], "IF");
    // The numbers in the first column count the rows of this list, so S2 now begins at 0 and its
    // expression is row 1, where it was row 5 in the full list.
    const auto marked = Overview_Rows(p, {false, false, true});
    ASSERT_EQ(marked.size(), 3u);
    EXPECT_EQ(marked[1], row({"1", "User[*]", "4", "=", "Px.xxx", "P5.20", "-", "Arr[*]", "2", ""}));
    // 0564 has 0x64 = 100 in the low byte, so the true side is blank here, and 5 in the high byte
    // gives PR#5 on the false side.
    EXPECT_EQ(marked[2], row({"2", "IF", "P1.1<=-2", "", "True  ->", "", "", "False ->", "PR#5", ""}));
    // The list of marks may be shorter than the program: statements without a mark are left out.
    EXPECT_TRUE(Overview_Rows(p, {}).empty());
}

TEST(PrStatementDisplay, StatementTableRowsDescribeEveryStatement)
{
    motion_test::temp_root();
    KvrStatements p(60160, 1152, 64);
    EXPECT_TRUE(Statement_Table_Rows(p).empty());
    // With true, GetStatement creates the statement of a path that has none. The statements for
    // paths 3 and 5 thus become S0 and S1, in the order of the calls.
    p.GetStatement(3, true)->AddOperation("Constant@26", "User[*]@1", false);
    p.GetStatement(5, true);
    p.GetStatement(3, false)->strDescription = "ramp";
    // Path 9 runs the first statement too; the third runs no path.
    (*p.statementsList)[0]->AddPrNum(9);
    p.AddNewStatement();
    // The compile has to come before the table is made, because it gives the statements the
    // addresses from which start and length are taken.
    ASSERT_TRUE(p.CompileStatement());
    const auto rows = Statement_Table_Rows(p);
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const KvrStatement& st = *(*p.statementsList)[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i][0], "");
        EXPECT_EQ(rows[i][1], "S" + std::to_string(i));
        EXPECT_EQ(rows[i][2], "");
        EXPECT_EQ(rows[i][3], std::to_string(st.headerAddress));
        EXPECT_EQ(rows[i][4], std::to_string(st.lastAddress - st.headerAddress + 1));
        EXPECT_EQ(rows[i][5], st.GetExecuteSecondText());
    }
    // S0 has an expression and S2 has nothing, so the length must follow the contents of a
    // statement.
    EXPECT_GT(std::stoi(rows[0][4]), std::stoi(rows[2][4]));
    // With several paths each number is followed by a separator, the last one too. A single path
    // stands without one.
    EXPECT_EQ(rows[0][6], "3, 9, ");
    EXPECT_EQ(rows[1][6], "5");
    EXPECT_EQ(rows[2][6], "");
    EXPECT_EQ(rows[0][7], "ramp");
    EXPECT_EQ(rows[1][7], "");
}

// ---- the round trip over generated statements ----

struct Generator {
    std::mt19937 rng;
    // The seed alone decides the sequence of draws, so the seed printed with a failure is enough
    // to repeat that case with the same standard library.
    explicit Generator(unsigned seed) : rng(seed) {}
    // Both ends are included, so callers that index a list pass its size less one.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    std::string kind(Operand_Slot s)
    {
        const auto& e = Slot_Entries(s);
        return e[size_t(pick(0, int(e.size()) - 1))];
    }
    // A value as the editor's controls write it (parameters with three index digits,
    // hexadecimal rows through ValueFormat).
    std::string value(const std::string& kind, bool hex)
    {
        if (kind == "Px.xxx") return Parameter_Value_Text("P" + std::to_string(pick(0, 7)), pick(0, 99));
        int32_t v = 0;
        // The ranges follow the valid indexes, 800 array elements and 64 user variables, because
        // an index outside its array would make the rebuild fail. One constant in four is any
        // 32-bit pattern; the others stay within 70000 either way, which still goes beyond 16
        // bits.
        if (kind == "Arr[*]") v = pick(0, 799);
        else if (kind == "User[*]") v = pick(0, 63);
        else if (kind == "Mon[*]") v = pick(0, 255);
        else v = pick(0, 3) == 0 ? int32_t(rng()) : pick(-70000, 70000);
        return ValueFormat(std::to_string(v), hex);
    }
    Grid_Row expression(size_t r)
    {
        // About one row in three is hexadecimal. The flag is drawn once and used for all values of
        // the row, since a row has a single mark in column 9.
        const bool hex = pick(0, 2) == 0;
        Grid_Row g = Empty_Grid_Row();
        g[0] = std::to_string(r);
        // The kind must be drawn before its value, because the value depends on it; the comma
        // operator guarantees that order.
        g[1] = kind(Operand_Slot::C), g[2] = value(g[1], hex);
        g[4] = kind(Operand_Slot::A), g[5] = value(g[4], hex);
        if (pick(0, 1)) {
            // Draws from the first seven operators, so the slot must offer at least that many.
            // Operator and B are filled together, as a rebuild would clear a row that has only one
            // of them.
            g[6] = Slot_Entries(Operand_Slot::Operator)[size_t(pick(0, 6))];
            g[7] = kind(Operand_Slot::B), g[8] = value(g[7], hex);
        }
        g[9] = hex ? "v" : "";
        return g;
    }
    std::string target()
    {
        const auto& e = Target_Entries();
        return e[size_t(pick(0, int(e.size()) - 1))];
    }
    Condition_Texts condition()
    {
        // One statement in four gets no condition. Its comparison is then empty, which is what the
        // test uses to tell whether a condition must be shown.
        if (pick(0, 3) == 0) return {};
        const char* cmp[] = {">", ">=", "<", "<=", "==", "!="};
        Condition_Texts c;
        c.kindA = kind(Operand_Slot::If_A);
        // Condition parameters are written without leading zeros, as P5.7, unlike the grid cells,
        // where value() would write P5.007.
        c.valueA = c.kindA == "Px.xxx" ? "P" + std::to_string(pick(0, 7)) + "." + std::to_string(pick(0, 99))
                                       : value(c.kindA, false);
        c.kindB = kind(Operand_Slot::If_B);
        c.valueB = value(c.kindB, false);
        c.compare = cmp[pick(0, 5)];
        c.trueTarget = target(), c.falseTarget = target();
        return c;
    }
};

// What a disassembled statement shows of a grid row: the image keeps no hexadecimal
// flag, and a parameter comes back without leading index zeros.
Grid_Row as_disassembled(Grid_Row g)
{
    // The value columns of C, A and B; the kind of each stands one column to the left.
    for (int c : {2, 5, 8}) {
        if (g[size_t(c - 1)] == "Px.xxx") {
            // Rewrites the part after the dot as a plain number: P5.007 is split into P5. and 007,
            // and becomes P5.7.
            const auto dot = g[size_t(c)].find('.');
            g[size_t(c)] = g[size_t(c)].substr(0, dot + 1) + std::to_string(std::stoi(g[size_t(c)].substr(dot + 1)));
        } else if (!g[size_t(c)].empty()) {
            // 0x001A becomes 26. Unused B cells have to be skipped, because ValueFormat turns an
            // empty text into 0.
            g[size_t(c)] = ValueFormat(g[size_t(c)], false);
        }
    }
    g[9].clear();
    return g;
}

// Each seed builds a program through the editor, checks the display against the input, then reads
// the compiled words into a second program and checks again. At the end that program is rebuilt
// from its own display and must compile to the same words.
TEST_F(PrStatementEditor, GridStatementCompileDisassembleDisplayGivesTheSameRows)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Generator gen(seed);
        // Each seed has its own unit and program instead of those of the fixture, so that no
        // statement or address carries over from one seed to the next.
        CParaM_MUnit u(nullptr);
        u.Setup_Group_Size(8, 0);
        for (int g = 0; g < 8; ++g) u.Setup_Group_Capacity(g, 100);
        KvrStatements p(60160, 1152, 64);
        struct Edited {
            int path;
            std::vector<Grid_Row> grid;
            Condition_Texts condition;
        };
        std::vector<Edited> edited;
        const int paths = gen.pick(1, 6);
        for (int k = 0; k < paths; ++k) {
            // Each statement draws from its own block of 15 paths, 1 to 15, then 16 to 30, up to
            // 76 to 90 for the sixth. No path can come twice, and all stay below the limit of 99.
            const int path = 1 + k * 15 + gen.pick(0, 14);
            int g = 0, x = 0;
            CVT_PathNo_To_GPID(path, g, x);
            // The path must have the statement type before the rebuild, or its data word would not
            // get the address by which the second program finds the statement again.
            u.Get_Para_By_GPID(g, x)->Set_Value(0x0B);
            Edited e{path, grid_of({}), gen.condition()};
            // Takes away the empty row so that the generated ones follow the header directly; the
            // empty row is put back after them.
            e.grid.pop_back();
            const int rows = gen.pick(0, 6);
            for (int r = 1; r <= rows; ++r) e.grid.push_back(gen.expression(size_t(r)));
            e.grid.push_back(Empty_Grid_Row());
            std::string why;
            // The rebuild may change the grid it is given, so it works on a copy. The copy must
            // come out equal, because complete rows need no tidying.
            auto g2 = e.grid;
            ASSERT_TRUE(Rebuild_Statement(p, &u, path, 99, g2, e.condition, why)) << "seed " << seed << ": " << why;
            ASSERT_EQ(g2, e.grid) << "seed " << seed;
            edited.push_back(std::move(e));
        }
        // The statements as edited show the grid and the condition again.
        for (const auto& e : edited) {
            const auto v = Display_Statement(*p.GetStatement(e.path, false));
            // Starts at 1 to leave out the header row, which has no generated counterpart.
            for (size_t r = 1; r < e.grid.size(); ++r) EXPECT_EQ(v.rows[r], e.grid[r]) << "seed " << seed << " row " << r;
            EXPECT_EQ(v.rows.size(), e.grid.size()) << "seed " << seed;
            EXPECT_EQ(v.condition.present, !e.condition.compare.empty()) << "seed " << seed;
            if (v.condition.present) {
                EXPECT_EQ(v.condition.kindA, e.condition.kindA);
                EXPECT_EQ(v.condition.valueA, e.condition.valueA) << "seed " << seed;
                EXPECT_EQ(v.condition.valueB, e.condition.valueB) << "seed " << seed;
                EXPECT_EQ(Target_Entries()[size_t(v.condition.trueItem)], e.condition.trueTarget) << "seed " << seed;
                EXPECT_EQ(Target_Entries()[size_t(v.condition.falseItem)], e.condition.falseTarget) << "seed " << seed;
            }
        }

        // The image disassembled and mapped through the data words gives the same rows.
        KvrStatements back(60160, 1152, 64);
        // Only the used words are handed over. Operands, jumps and statement bounds have to come
        // from the image itself, with nothing taken from the first program's objects.
        back.CopyByteCodeFrom(*p.StatementBinary, p.iCompilerIndex);
        ASSERT_TRUE(back.Disassemble()) << "seed " << seed;
        // Two entries for each of the paths 0 to 99, definition at 2 * path and data at 2 * path +
        // 1, so path 51 uses 102 and 103. Path 0 is not filled in and stays zero.
        std::vector<int32_t> table(200, 0);
        for (int path = 1; path <= 99; ++path) {
            int g = 0, x = 0;
            CVT_PathNo_To_GPID(path, g, x);
            table[size_t(2 * path)] = int32_t(u.Get_Para_By_GPID(g, x)->Get_Value());
            table[size_t(2 * path + 1)] = int32_t(u.Get_Para_By_GPID(g, x + 1)->Get_Value());
        }
        // The image does not say which path runs a statement. That comes from the table, where the
        // data word of a statement path holds the statement's address, so this has to follow the
        // disassembly.
        ASSERT_TRUE(back.MappingFromPrMode(table)) << "seed " << seed;
        for (const auto& e : edited) {
            const KvrStatement* st = back.GetStatement(e.path, false);
            ASSERT_NE(st, nullptr) << "seed " << seed << " path " << e.path;
            const auto v = Display_Statement(*st);
            ASSERT_EQ(v.rows.size(), e.grid.size()) << "seed " << seed;
            for (size_t r = 1; r < e.grid.size(); ++r)
                EXPECT_EQ(v.rows[r], as_disassembled(e.grid[r])) << "seed " << seed << " row " << r;
            if (v.condition.present) {
                EXPECT_EQ(Target_Entries()[size_t(v.condition.trueItem)], e.condition.trueTarget) << "seed " << seed;
                // Condition values were generated in decimal, so the expected text goes through
                // ValueFormat in decimal mode too.
                EXPECT_EQ(v.condition.valueB, ValueFormat(e.condition.valueB, false)) << "seed " << seed;
            }

            // Rebuilt from what it shows, the statement compiles to the same words.
            auto g = v.rows;
            // The panel holds list positions, and these are turned back into target texts. A
            // statement without a condition has -1 there, which must not be used as an index and
            // becomes an empty text.
            Condition_Texts c{v.condition.kindA, v.condition.valueA, v.condition.kindB, v.condition.valueB,
                              v.condition.compare,
                              v.condition.trueItem < 0 ? "" : Target_Entries()[size_t(v.condition.trueItem)],
                              v.condition.falseItem < 0 ? "" : Target_Entries()[size_t(v.condition.falseItem)]};
            std::string why;
            // No parameter unit is passed, so this rebuild is about the statement and the image
            // and has no data words to update.
            ASSERT_TRUE(Rebuild_Statement(back, nullptr, e.path, 99, g, c, why)) << "seed " << seed << ": " << why;
        }
        // The used lengths are compared first. The comparison below covers just that many words
        // and would not notice extra ones at the end of the rebuilt image.
        EXPECT_EQ(back.iCompilerIndex, p.iCompilerIndex) << "seed " << seed;
        EXPECT_TRUE(std::equal(back.StatementBinary->begin(), back.StatementBinary->begin() + p.iCompilerIndex,
                               p.StatementBinary->begin()))
            << "seed " << seed;
    }
}

} // namespace
