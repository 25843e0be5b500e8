// One statement: operand normalisation, expression list edits, PR numbers, compare and the
// execution-time text.
#include "tests/PrEncode/prencode_test_util.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

namespace {

TEST(PrStatement, OperandsWrittenInHexadecimalAreStoredInDecimal)
{
    struct Case {
        const char* in;
        const char* stored;
    } cases[] = {
        {"Constant@0x1F", "Constant@31"},
        {"User[*]@0x10", "User[*]@16"},
        {"Constant@0x", "Constant@0"},      // nothing after the x
        {"Constant@0xG1", "Constant@0"},    // not hexadecimal
        {"Constant@0xFFFFFFFF", "Constant@-1"},
        {"Constant@12", "Constant@12"},
        {"Mon[*]@7", "Mon[*]@7"},
        {"Px.xxx@P5.3", "Px.xxx@P5.3"},     // the kind is never split at x
        {"if@FF05", "if@FF05"},
        {"Constant@0X1F", "Constant@0X1F"}, // only a lower-case x
        {"Constant@1x2x3", "Constant@1x2x3"},
        {"Constant@1 2", "Constant@1 2"},   // a blank makes more than two parts
        {"Constant", "Constant"},
        {"", ""},
    };
    for (const auto& c : cases) {
        KvrStatement st;
        ASSERT_TRUE(st.AddOperation(c.in, c.in, c.in, "+", true));
        ASSERT_TRUE(st.AddOperation(c.in, c.in, false));
        ASSERT_TRUE(st.IfStatement(c.in, c.in, c.in, ">"));
        EXPECT_EQ(st.items[0].strOpA, c.stored) << c.in;
        EXPECT_EQ(st.items[0].strOpB, c.stored) << c.in;
        EXPECT_EQ(st.items[0].strOpC, c.stored) << c.in;
        EXPECT_TRUE(st.items[0].isHex);
        EXPECT_EQ(st.items[1].strOpA, c.stored) << c.in;
        EXPECT_EQ(st.items[1].strOpB, "");
        EXPECT_EQ(st.items[1].strSymbol, "");
        EXPECT_EQ(st.items[1].strOpC, c.stored) << c.in;
        EXPECT_EQ(st.items[2].strOpA, c.stored) << c.in;
        EXPECT_EQ(st.items[2].strOpB, c.stored) << c.in;
        EXPECT_EQ(st.items[2].strOpC, c.in) << "the jump operand is kept as given";
        EXPECT_FALSE(st.items[2].isHex);
    }
}

TEST(PrStatement, PrNumbersAreKeptAsText)
{
    KvrStatement empty;
    empty.AddPrNum(5);
    empty.AddPrNum(5);
    EXPECT_EQ(empty.strPrIndex, "5|");

    KvrStatement made(5);
    EXPECT_EQ(made.strPrIndex, "5");
    made.AddPrNum(6);
    EXPECT_EQ(made.strPrIndex, "5|6|");

    KvrStatement gaps;
    gaps.strPrIndex = "3||4|";
    gaps.RemovePrNum(4);
    EXPECT_EQ(gaps.strPrIndex, "3|");

    KvrStatement padded;
    padded.strPrIndex = "03|3|";
    padded.RemovePrNum(3);
    EXPECT_EQ(padded.strPrIndex, "03|");
}

TEST(PrStatement, PrListIsRebuiltFromTheText)
{
    testsupport::Recording_Ui ui;
    KvrStatement st;
    st.strPrIndex = "3|17|";
    const int32_t* list = nullptr;
    ASSERT_EQ(st.GetPrList(&list), 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(list[1], 17);
    ASSERT_TRUE(st.prList.has_value());

    st.strPrIndex = "";
    EXPECT_EQ(st.GetPrList(&list), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_FALSE(st.prList.has_value());
    EXPECT_TRUE(ui.pane_lines().empty());

    st.strPrIndex = "3|x7|";
    EXPECT_EQ(st.GetPrList(&list), 0);
    EXPECT_FALSE(st.prList.has_value());
    ASSERT_EQ(ui.pane_lines().size(), 1u);
    EXPECT_NE(ui.pane_lines()[0].find("LogMsg: EX in ["), std::string::npos) << ui.pane_lines()[0];
    EXPECT_NE(ui.pane_lines()[0].find("]::KvrStatement::GetPrList #Line"), std::string::npos) << ui.pane_lines()[0];
}

std::string order(const KvrStatement& st)
{
    std::string s;
    for (const auto& e : st.items) s += e.strOpA;
    return s;
}

TEST(PrStatement, ExpressionsMoveAndOutOfRangePositionsFailWithAPaneLine)
{
    testsupport::Recording_Ui ui;
    KvrStatement st;
    for (const char* a : {"A", "B", "C"}) st.AddOperation(a, "X", false);
    EXPECT_TRUE(st.MoveOperation(2, 2));
    EXPECT_EQ(order(st), "ABC");
    EXPECT_TRUE(st.MoveOperation(0, 2));
    EXPECT_EQ(order(st), "BCA");
    EXPECT_TRUE(ui.pane_lines().empty());

    for (auto [from, to] : {std::pair{3, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
        EXPECT_FALSE(st.MoveOperation(from, to)) << from << "->" << to;
        EXPECT_EQ(order(st), "BCA");
    }
    EXPECT_EQ(ui.pane_lines().size(), 4u);

    EXPECT_EQ(st.GetExpression(3), nullptr);
    EXPECT_EQ(st.GetExpression(-1), nullptr);
    ASSERT_NE(st.GetExpression(2), nullptr);
    EXPECT_EQ(st.GetExpression(2)->strOpA, "A");
    EXPECT_TRUE(st.Clear());
    EXPECT_TRUE(st.items.empty());
}

TEST(PrStatement, CopyTakesEverythingButThePrList)
{
    KvrStatement src;
    src.AddOperation("Constant@0x10", "User[*]@1", true);
    src.items[0].strOpA = "Constant@0x10";   // as it is, without normalising
    src.headerAddress = 4;
    src.lastAddress = 9;
    src.strPrIndex = "3|";
    src.strDescription = "note";
    src.executeSecond = 1260;
    src.GetPrList();

    KvrStatement dst;
    dst.AddOperation("Constant@1", "User[*]@2", false);
    dst.strPrIndex = "8|";
    dst.GetPrList();
    ASSERT_TRUE(dst.Copy_Statement(src));
    ASSERT_EQ(dst.items.size(), 1u);
    EXPECT_EQ(dst.items[0].strOpA, "Constant@0x10");
    EXPECT_TRUE(dst.items[0].isHex);
    EXPECT_EQ(dst.headerAddress, 4);
    EXPECT_EQ(dst.lastAddress, 9);
    EXPECT_EQ(dst.strPrIndex, "3|");
    EXPECT_EQ(dst.strDescription, "note");
    EXPECT_EQ(dst.executeSecond, 1260);
    EXPECT_FALSE(dst.prList.has_value());
}

TEST(PrStatement, CompareLooksAtFieldsAndTheNumberOfExpressionsOnly)
{
    auto make = [] {
        KvrStatement s;
        s.AddOperation("Constant@1", "User[*]@1", false);
        s.AddOperation("Constant@2", "User[*]@2", false);
        s.headerAddress = 1;
        s.lastAddress = 5;
        s.strPrIndex = "3|";
        s.strDescription = "d";
        s.executeSecond = 7;
        return s;
    };
    const KvrStatement base = make();
    KvrStatement other = make();
    other.items[1].strOpA = "Constant@99";
    EXPECT_TRUE(base.Compare(other)) << "expression texts are not compared";

    struct Case {
        const char* what;
        void (*change)(KvrStatement&);
    } cases[] = {
        {"headerAddress", [](KvrStatement& s) { s.headerAddress = 2; }},
        {"lastAddress", [](KvrStatement& s) { s.lastAddress = 6; }},
        {"strPrIndex", [](KvrStatement& s) { s.strPrIndex = "4|"; }},
        {"strDescription", [](KvrStatement& s) { s.strDescription = "e"; }},
        {"executeSecond", [](KvrStatement& s) { s.executeSecond = 8; }},
        {"prList present", [](KvrStatement& s) { s.GetPrList(); }},
        {"fewer expressions", [](KvrStatement& s) { s.items.pop_back(); }},
    };
    for (const auto& c : cases) {
        KvrStatement changed = make();
        c.change(changed);
        EXPECT_FALSE(base.Compare(changed)) << c.what;
    }
    KvrStatement more = make();
    more.AddOperation("Constant@3", "User[*]@3", false);
    EXPECT_TRUE(base.Compare(more)) << "a partner with more expressions still walks";
}

TEST(PrStatement, ExecutionTimeIsShownInMicrosecondsWithTwoDecimals)
{
    for (auto [ns, text] : {std::pair{1260, "1.26"}, {0, "0.00"}, {1990, "1.99"}, {2500000, "2500.00"}}) {
        KvrStatement st;
        st.executeSecond = ns;
        EXPECT_EQ(st.GetExecuteSecondText(), text) << ns;
    }
}

} // namespace
