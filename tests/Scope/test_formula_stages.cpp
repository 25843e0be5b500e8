// The formula engine stage by stage: tokens, postfix, folding, object code, values and
// the exact failure texts.
#include "Scope/ArithmeticParser.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Tokens are separated by one blank and an empty list gives "", so the tables below can write a
// whole token list as one string. A blank inside a token would look the same as a separator.
std::string join(const Texts& t)
{
    std::string s;
    for (const auto& x : t) s += (s.empty() ? "" : " ") + x;
    return s;
}

// Both parsers exist before the table is read, so entries added by each construction would push
// the size past 20. The three lists below run in the same order as the table; inserting an entry
// shifts the index ranges checked here and the "*" at index 4 that the object code test relies on.
TEST(FormulaVocabulary, TableHasTwentyEntriesWithTheirFlagsAndStaysSoForAnotherParser)
{
    ArithmeticParser p1, p2;
    const auto& t = getOperatorTable();
    ASSERT_EQ(t.size(), 20u);
    const char* names[] = {"(", ")", ",", "~", "*", "/", "%", "+", "-", "&", "^", "|",
                           "abs", "sqrt", "pow", "sin", "cos", "tan", "log", "diff"};
    // A higher number binds tighter: "*" with 14 goes before "+" with 13, so "ch1+ch2*3"
    // multiplies first. Parentheses, the comma and the functions have 0, which keeps them waiting
    // on the operator stack while operators of higher priority are moved out.
    const int prio[] = {0, 0, 0, 16, 14, 14, 14, 13, 13, 9, 8, 7, 0, 0, 0, 0, 0, 0, 0, 0};
    const int ops[] = {0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 2, 1, 1, 1, 1, 1};
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(t[i].getName(), names[i]);
        EXPECT_EQ(t[i].getPriority(), prio[i]);
        EXPECT_EQ(t[i].getOperandCount(), ops[i]);
        // Indices 0 to 2 are punctuation, 3 to 11 operators and 12 to 19 functions. The
        // punctuation entries must answer false to both questions.
        EXPECT_EQ(t[i].isFunction(), i >= 12);
        EXPECT_EQ(t[i].isOperator(), i >= 3 && i < 12);
    }
    EXPECT_TRUE(t[0].isLeftParen());
    EXPECT_TRUE(t[1].isRightParen());
    EXPECT_TRUE(t[2].isComma());
    EXPECT_EQ(p1.getOperator("sqrt").getOperandCount(), 1);
    // An unknown name gives an entry whose name is empty, so callers can test the name instead of
    // a null.
    EXPECT_TRUE(p1.getOperator("nope").getName().empty());
}

// The whole text has to be one finite decimal number. A sign, a bare leading or trailing point and
// an exponent are accepted; a trailing tab, hexadecimal and the words "inf" and "nan" are not.
// Overflow is refused, while "1e-400", too small for a double, still counts as a number.
TEST(FormulaVocabulary, NumberTest)
{
    struct Row { const char* text; bool number; };
    // About 1e400, above the largest double of about 1.8e308, so overflow is met without an
    // exponent in the text.
    const std::string many_nines(400, '9');   // overflows a double
    const Row rows[] = {
        {"", false}, {"007", true}, {"3.", true}, {"3..", false}, {"2e-3", true}, {"12", true},
        {"0.5", true}, {"1e3", true}, {"-2", true}, {"+7", true}, {".5", true}, {"1.2.3", false},
        {"12a", false}, {"ch1", false}, {"inf", false}, {"nan", false}, {"0x10", false},
        {"1e999", false}, {many_nines.c_str(), false}, {"1e", false}, {"5\t", false},
        {"1e-400", true},
    };
    for (const Row& r : rows) EXPECT_EQ(isNumber(r.text), r.number) << r.text;
}

TEST(FormulaVocabulary, IntegerView)
{
    struct Row { double v; int32_t i; };
    // The fraction is cut towards zero and the low 32 bits are kept: 4294967297 is 2^32 + 1 and
    // gives 1, and 3e9 wraps to -1294967296. NaN, infinity and -9.3e18, which lies below the
    // 64-bit range, give 0.
    const Row rows[] = {{3.9, 3}, {-3.9, -3}, {4294967297.0, 1}, {3e9, int32_t(3000000000LL - 4294967296LL)},
                        {NAN, 0}, {INFINITY, 0}, {-9.3e18, 0}, {-2147483648.0, INT32_MIN}};
    for (const Row& r : rows) EXPECT_EQ(formulaIntView(r.v), r.i) << r.v;
}

TEST(FormulaVocabulary, ContainerStackAndCopy)
{
    CTokenCodeContainer c;
    // Creating zero slots succeeds, and index 0 is then already out of range and gives null.
    EXPECT_TRUE(c.create(0));
    EXPECT_EQ(c.getAt(0), nullptr);
    ASSERT_TRUE(c.create(2));
    TokenCode t;
    t.setKind(TOKEN_NUMBER);
    t.m_text = "a much longer text than before";
    t.m_value.number = 4.5;
    EXPECT_FALSE(c.setAt(-1, t));
    EXPECT_FALSE(c.setAt(2, t));
    // The two refused writes, one below and one past the two slots, have left the first slot at
    // kind 0.
    EXPECT_EQ(c.getAt(0)->getKind(), 0);
    EXPECT_TRUE(c.setAt(1, t));
    EXPECT_EQ(c.getAt(1)->m_text, t.m_text);

    TokenCode d;
    d.m_text = "x";
    // A null source is reported as false and leaves the target's text in place; a copy from a real
    // token takes both the text and the value.
    EXPECT_FALSE(d.copyFrom(nullptr));
    EXPECT_EQ(d.m_text, "x");
    EXPECT_TRUE(d.copyFrom(&t));
    EXPECT_EQ(d.m_text, t.m_text);
    EXPECT_EQ(d.m_value.number, 4.5);

    CTokenCodeStack s;
    // Popping is allowed even before create and gives null, the same sign of emptiness that a
    // caller has to test for.
    EXPECT_EQ(s.pop(), nullptr);
    s.create(2);
    EXPECT_TRUE(s.push(&t));
    EXPECT_TRUE(s.push(&t));
    // With two slots the third push is refused, and neither this nor the null push changes the
    // count of 2.
    EXPECT_FALSE(s.push(&t));
    EXPECT_FALSE(s.push(nullptr));
    EXPECT_EQ(s.getCount(), 2);
    EXPECT_NE(s.pop(), nullptr);
    EXPECT_EQ(s.getCount(), 1);
}

TEST(FormulaParser, FreshAndCounted)
{
    ArithmeticParser p;
    // -1.0 is the value while no constant has been computed; a formula that uses a channel keeps
    // it, as SetFormulaVerdictsAndTexts shows.
    EXPECT_EQ(p.m_constResult, -1.0);
    EXPECT_EQ(p.m_chCount, 0);
    EXPECT_TRUE(p.m_prevValues.empty());
    EXPECT_TRUE(p.m_firstSample);
    p.setChCount(3);
    // setChCount gives each channel one remembered value for "diff", starting at 0.0. The separate
    // first-sample flag is what keeps that 0.0 from being taken for a real earlier sample.
    EXPECT_EQ(p.m_prevValues, std::vector<double>(3, 0.0));
}

TEST(FormulaTokenizer, TokensCountsAndReasons)
{
    // `refs` also selects the stage that fails: -2 means tokenize refuses the formula, -1 means
    // checkToken refuses a token, and other values are the number of channel references, with
    // repeats counted, so "ch1*ch1" gives 2. In the -2 rows `tokens` is not compared.
    struct Row { std::string formula; std::string tokens; int refs; std::string error; };
    // A minus right after "(" joins the operand, so "(-3)" holds the token "-3", but a blank
    // between them keeps the two apart. Elsewhere a minus splits, so "1e-3" becomes "1e", "-" and
    // "3" and fails on "1e". Blanks are dropped while a tab stays in its token. Parentheses are
    // only counted here: "(1))(" has two of each and passes, their order being left to to_postfix.
    const Row rows[] = {
        {"", "", 0, ""},
        {"ch1+ch2", "ch1 + ch2", 2, ""},
        {"ch1*ch1", "ch1 * ch1", 2, ""},
        {"sin( ch1 )", "sin ( ch1 )", 1, ""},
        {"(-3)*ch1", "( -3 ) * ch1", 1, ""},
        {"-3*ch1", "- 3 * ch1", 1, ""},
        {"( -3)", "( - 3 )", 0, ""},
        {"(-ch1)", "( -ch1 )", -1, "checkToken() error ! :don't support '-ch1' !"},
        {"((1)", "", -2, "tokenize() error! : lack of ')'"},
        {"(1))", "", -2, "tokenize() error! : lack of '('"},
        {"(1))(", "( 1 ) ) (", 0, ""},
        {"2!", "2 !", -1, "checkToken() error ! :don't support '!' !"},
        {"2ch1", "2ch1", -1, "checkToken() error ! :don't support '2ch1' !"},
        {"1e3", "1e3", 0, ""},
        {"1e-3", "1e - 3", -1, "checkToken() error ! :don't support '1e' !"},
        {"3\t+1", "3\t + 1", -1, "checkToken() error ! :don't support '3\t' !"},
        {"ch1+", "ch1 +", 1, ""},
        {"ch5", "ch5", -1, "checkToken() error ! :don't support 'ch5' !"},
        {"1e999", "1e999", -1, "checkToken() error ! :don't support '1e999' !"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.formula);
        ArithmeticParser p;
        p.setChCount(4);
        const bool ok = p.tokenize(r.formula.c_str());
        EXPECT_EQ(ok, r.refs != -2);
        if (!ok) {
            EXPECT_EQ(p.getErrorMessage(), r.error);
            continue;
        }
        EXPECT_EQ(join(p.m_tokens), r.tokens);
        // checkToken reads the tokens left by tokenize, so it runs only after that has succeeded.
        EXPECT_EQ(p.checkToken(), r.refs);
        if (r.refs < 0) {
            EXPECT_EQ(p.getErrorMessage(), r.error);
        }
    }
}

// Bytes from 0x80 are operand characters, neither blanks nor letters to lower.
TEST(FormulaTokenizer, HighBytesAreOperandCharacters)
{
    ArithmeticParser p;
    // In Latin-1 0xA0 is the no-break space and 0xC4 a capital letter. Character tests that
    // followed such a code page would drop the first byte and change the second.
    std::string f = "ch1+\xA0\xC4";
    EXPECT_FALSE(p.SetFormula(f));
    EXPECT_EQ(p.getErrorMessage(), "SetFormula() error! : checkToken() error ! :don't support '\xA0\xC4' !");
    // The tokens of the failed compile are still there to be inspected.
    EXPECT_EQ(join(p.m_tokens), "ch1 + \xA0\xC4");
    // Reading stops at the first zero byte.
    EXPECT_TRUE(p.SetFormula(std::string("ch1\0+", 5)));
    // Had the "+" behind the zero byte been read, the formula would lack an operand and SetFormula
    // would have failed.
    EXPECT_EQ(join(p.m_tokens), "ch1");
}

TEST(FormulaPostfix, OrderBalanceAndReasons)
{
    struct Row { std::string formula; std::string postfix; std::string error; };
    // Operators of equal priority leave in order of arrival, so "ch1-ch2-ch3" subtracts from the
    // left. The same rule moves the first "~" of "~~ch1" out before its operand has come, and the
    // "*" of "ch1*-3" before the 3, which the balance check then reports. A function without
    // parentheses waits below the operators and takes all that follows: "sin ch1+1" is the sine of
    // ch1+1.
    const Row rows[] = {
        {"ch1+ch2*3", "ch1 ch2 3 * +", ""},
        {"(ch1+ch2)*3", "ch1 ch2 + 3 *", ""},
        {"ch1/ch2*3", "ch1 ch2 / 3 *", ""},
        {"ch1-ch2-ch3", "ch1 ch2 - ch3 -", ""},
        {"ch1&3|ch2^1", "ch1 3 & ch2 1 ^ |", ""},
        {"sin(ch1)+1", "ch1 sin 1 +", ""},
        {"abs(ch1-ch2)", "ch1 ch2 - abs", ""},
        {"diff(ch1)", "ch1 diff", ""},
        {"pow(ch1+1,2)", "ch1 1 + 2 pow", ""},
        {"pow(~ch1,2)", "ch1 ~ 2 pow", ""},
        {"(-3)*ch1", "-3 ch1 *", ""},
        {"~ch1*2", "ch1 ~ 2 *", ""},
        {"ch1*~2", "ch1 2 ~ *", ""},
        {"~(~ch1)", "ch1 ~ ~", ""},
        {"sin ch1", "ch1 sin", ""},
        {"sin ch1+1", "ch1 1 + sin", ""},
        {"~~ch1", "~ ch1 ~", "checkPostixBalance() error! : wrong operand : ~"},
        {"-3+ch1", "3 - ch1 +", "checkPostixBalance() error! : wrong operand : -"},
        {"ch1+", "ch1 +", "checkPostixBalance() error! : wrong operand : +"},
        {"ch1*-3", "ch1 * 3 -", "checkPostixBalance() error! : wrong operand : *"},
        {"pow(2)", "2 pow", "checkPostixBalance() error! : wrong operand : pow"},
        {")(", "", "to_postfix() error! : Not found '(' "},
        {"ch1 ch2", "ch1 ch2", "checkPostixBalance() error! : input formula error! ch2"},
        {"sin(1,2)", "1 2 sin", "checkPostixBalance() error! : input formula error! 0"},
        {"", "", "checkPostixBalance() error! : input formula error! "},
        {"()", "", "checkPostixBalance() error! : input formula error! "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.formula);
        ArithmeticParser p;
        p.setChCount(4);
        ASSERT_TRUE(p.tokenize(r.formula.c_str()));
        // Conversion fails only for ")(" in this table; the other faulty rows convert to a list,
        // and checkPostixBalance finds the missing or surplus operand in it. checkToken is left
        // out because neither stage needs its result here.
        const bool converted = p.to_postfix();
        if (!converted) {
            EXPECT_EQ(p.getErrorMessage(), r.error);
            continue;
        }
        EXPECT_EQ(join(p.m_postfix), r.postfix);
        EXPECT_EQ(p.checkPostixBalance(), r.error.empty());
        if (!r.error.empty()) {
            EXPECT_EQ(p.getErrorMessage(), r.error);
        }
    }
}

// Folded values are carried at full precision, as the shortest text that reads back.
TEST(FormulaFolding, FoldsConstantsAtFullPrecision)
{
    // `in` is a postfix list and `out` the same list after folding. In the first row 2 3 + becomes
    // 5 and then 5 4 * becomes 20.
    struct Row { Texts in; std::string out; };
    // An operator is folded when its operands are plain numbers. Nothing is reordered, so "2 ch1 *
    // 3 *" keeps both factors. "5 diff" folds to 0 because a constant does not change. The text
    // has to read back as a number and "inf" does not pass isNumber, so "0 log" and "10 400 pow"
    // are left as they are.
    const Row rows[] = {
        {{"2", "3", "+", "4", "*"}, "20"},
        {{"ch1", "2", "3", "+", "*"}, "ch1 5 *"},
        {{"2", "ch1", "*", "3", "*"}, "2 ch1 * 3 *"},
        {{"1", "3", "/"}, "0.3333333333333333"},
        {{"5", "diff"}, "0"},
        {{"2", "10", "pow", "ch2", "+"}, "1024 ch2 +"},
        {{"ch1", "1000000", "1", "+", "+"}, "ch1 1000001 +"},
        {{"1000000", "1", "+"}, "1000001"},
        {{"2500000", "1", "*"}, "2500000"},
        {{"1", "3", "-"}, "-2"},
        {{"1", "3", "-", "2", "*"}, "-4"},
        {{"ch1", "ch2"}, "ch1 ch2"},
        // non-finite results stay unfolded
        {{"0", "log"}, "0 log"},
        {{"10", "400", "pow"}, "10 400 pow"},
        {{"1", "1e300", "1e300", "*", "+"}, "1 1e300 1e300 * +"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(join(r.in));
        ArithmeticParser p;
        p.setChCount(4);
        // The list is written straight into the parser, so folding is tested without the tokenizer
        // and the balance check.
        p.m_postfix = r.in;
        // Picks out the last row: the other lists that end in "+" have "10", "3" or "1000000"-like
        // entries elsewhere, and only this one has "1e300" at index 1.
        if (r.in.back() == "+" && r.in[1] == "1e300") {
            // the overflow fails the fold: the list stays as it was
            EXPECT_FALSE(p.to_simplifyPostfix());
            EXPECT_EQ(p.getErrorMessage(), "to_simplifyPostfix() error! : calculate operator failed!*");
        } else {
            EXPECT_TRUE(p.to_simplifyPostfix());
        }
        EXPECT_EQ(join(p.m_postfix), r.out);
    }
}

TEST(FormulaObjectCode, KindsValuesAndFailures)
{
    ArithmeticParser p;
    p.setChCount(4);
    // "1e+06" and "-3" are single tokens here although the tokenizer would split such text outside
    // parentheses; to_objectCode reads each entry as a whole.
    p.m_postfix = {"ch1", "2", "*", "ch3", "1e+06", "0.3333333333333333", "-3"};
    ASSERT_TRUE(p.to_objectCode());
    ASSERT_EQ(p.m_objectCode.m_count, 7);
    EXPECT_EQ(p.m_objectCode.getAt(0)->getKind(), TOKEN_CHANNEL);
    // Channels are stored from zero: "ch1" becomes 0 and "ch3" becomes 2.
    EXPECT_EQ(p.m_objectCode.getAt(0)->m_value.channel, 0);
    EXPECT_EQ(p.m_objectCode.getAt(1)->m_value.number, 2.0);
    EXPECT_EQ(p.m_objectCode.getAt(2)->getKind(), TOKEN_OPERATOR);
    // The token points at the shared table entry itself, so the table's entries must not move
    // while object code refers to them.
    EXPECT_EQ(p.m_objectCode.getAt(2)->m_value.op, &getOperatorTable()[4]);
    EXPECT_EQ(p.m_objectCode.getAt(3)->m_value.channel, 2);
    EXPECT_EQ(p.m_objectCode.getAt(4)->m_value.number, 1e6);
    // The sixteen digits of the folded text read back as exactly the double 1.0 / 3.0, so passing
    // a folded value on as text loses nothing.
    EXPECT_EQ(p.m_objectCode.getAt(5)->m_value.number, 1.0 / 3.0);
    EXPECT_EQ(p.m_objectCode.getAt(6)->m_value.number, -3.0);

    p.m_postfix = {"x1"};
    EXPECT_FALSE(p.to_objectCode());
    EXPECT_EQ(p.getErrorMessage(), "ArithmeticParser::to_objectCode() failed! : unknown token! : x1");
    // The failed conversion leaves the earlier seven tokens in place. Keeping them from being
    // evaluated is a matter for the whole compile, checked in FailedCompileIsNotEvaluated.
    EXPECT_EQ(p.m_objectCode.m_count, 7);

    // The range check needs an announced channel count; with 0 even "ch99" passes, and a missing
    // channel is found when a sample is evaluated.
    ArithmeticParser q;   // no channel count: no range check
    q.m_postfix = {"ch99"};
    ASSERT_TRUE(q.to_objectCode());
    EXPECT_EQ(q.m_objectCode.getAt(0)->m_value.channel, 98);
}

TEST(FormulaArithmetic, OperatorsAndTheirFailures)
{
    const double nan = std::nan(""), inf = INFINITY;
    // `a` is the operand taken from the stack first, so it is the right one: "/" with a = 4 and b
    // = 1 is 1/4, and "pow" with 10 and 2 is 2 to the 10th. "diff" is the exception, a being the
    // current value and b the earlier one: 7 - 5 = 2. Operators with one operand use `a`.
    struct Row { const char* name; double a, b; bool ok; double r; };
    // "%" and the bit operators work on the integer view, so 7.9 % 3.9 is 7 % 3 = 1 and a divisor
    // of 0.5 counts as zero. The smallest int32 value % -1 fails because its quotient does not
    // fit. For "+", "-" and "*" an infinite or NaN result passes when an operand explains it, as
    // inf + 1, but fails for 1e308 + 1e308 or inf - inf. "pow" and "log" may give an infinity from
    // finite operands. Angles are in degrees.
    const Row rows[] = {
        {"%", 3, 7, true, 1}, {"%", 3.9, 7.9, true, 1}, {"%", 3, -7, true, -1}, {"%", 0, 7, false, 0},
        {"%", 0.5, 7, false, 0}, {"%", -1, -2147483648.0, false, 0}, {"%", -1, 5, true, 0},
        {"/", 0, 1, false, 0}, {"/", -0.0, 1, false, 0}, {"/", 4, 1, true, 0.25}, {"/", inf, inf, false, 0},
        {"&", 3.2, 6.7, true, 2}, {"|", 2, 5, true, 7}, {"^", 3, 6, true, 5}, {"~", 0, 0, true, -1},
        {"~", -1.5, 0, true, 0}, {"sin", 90, 0, true, 1}, {"cos", 180, 0, true, -1},
        {"pow", 10, 2, true, 1024}, {"abs", -2, 0, true, 2}, {"diff", 7, 5, true, 2},
        {"+", 1e308, 1e308, false, 0}, {"-", inf, inf, false, 0}, {"*", inf, 0, false, 0},
        {"sin", inf, 0, false, 0}, {"+", inf, 1, true, inf}, {"+", nan, 1, true, nan},
        {"pow", 400, 10, true, inf}, {"log", 0, 0, true, -inf}, {"*", 2, 1e308, false, 0},
        {"abs", -inf, 0, true, inf}, {"-", 1, inf, true, inf},
    };
    ArithmeticParser p;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.a) + " " + std::to_string(r.b));
        // No row expects -99, so a success that never writes the result is noticed. In failing
        // rows the value is not compared.
        double v = -99;
        EXPECT_EQ(p.calculateOperator(v, r.name, r.a, r.b), r.ok);
        if (!r.ok) {
            EXPECT_EQ(p.getErrorMessage(), std::string("calculate operator failed!") + r.name);
        } else if (std::isnan(r.r)) {
            EXPECT_TRUE(std::isnan(v));
        } else {
            EXPECT_EQ(v, r.r);
        }
    }
    double v = 0;
    // The root of a negative number is a success with NaN, unlike the sine of infinity, which
    // fails.
    EXPECT_TRUE(p.calculateOperator(v, "sqrt", -1, 0));
    EXPECT_TRUE(std::isnan(v));
    EXPECT_TRUE(p.calculateOperator(v, "log", 1000, 0));
    // "log" is the decimal logarithm; the small tolerance allows for rounding in the library.
    EXPECT_NEAR(v, 3.0, 1e-15);
    // "(" has a table entry but no calculation, and the text differs from that of an operator that
    // fails on its operands.
    EXPECT_FALSE(p.calculateOperator(v, "(", 1, 2));
    EXPECT_EQ(p.getErrorMessage(), "unknown operator!(");
}

TEST(FormulaArithmetic, ChannelReferences)
{
    // `number` counts from 1 as written in the formula, unlike the zero-based index in the object
    // code. It is 0 in each failing row.
    struct Row { int count; const char* text; bool ok; int number; const char* error; };
    // The part after "ch" is read as a number and must be a whole one, so "ch2.0" is channel 2 and
    // "ch1.5" is refused. 4294967297 does not fit 32 bits and is refused instead of wrapping to
    // channel 1. "CH1" fails because lowering the letters is left to SetFormula. A count of 0
    // lifts the upper limit.
    const Row rows[] = {
        {4, "ch3", true, 3, ""}, {4, "ch0", false, 0, "ch index is out of range! "},
        {4, "ch5", false, 0, "ch index is out of range! "}, {4, "ch1.5", false, 0, "ch index is not Integer! "},
        {4, "ch", false, 0, "transfer ch index failed! "}, {4, "chx", false, 0, "transfer ch index failed! "},
        {4, "xch1", false, 0, "start without 'ch'! "}, {4, "CH1", false, 0, "start without 'ch'! "},
        {0, "ch99", true, 99, ""}, {4, "ch2.0", true, 2, ""},
        {0, "ch4294967297", false, 0, "ch index is not Integer! "}, {0, "ch1e999", false, 0, "transfer ch index failed! "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ArithmeticParser p;
        p.setChCount(r.count);
        // Starting from -5 shows that a failing call also writes the number, as 0.
        int32_t n = -5;
        EXPECT_EQ(p.isChannelRef(r.text, n), r.ok);
        EXPECT_EQ(n, r.number);
        if (!r.ok) {
            EXPECT_EQ(p.getErrorMessage(), r.error);
        }
    }
}

// One evaluation table: formula, channel count, samples in order; the last sample's
// result or the failure text.
struct EvalRow {
    std::string formula;
    // Goes to setChCount. With 0 no channel number is refused by the compile, so a missing channel
    // shows up at evaluation; a negative number skips the call.
    int count;
    // The length of each sample is passed as the number of values, so a row can give fewer than
    // its formula needs.
    std::vector<std::vector<double>> samples;
    std::vector<double> results;   // one per sample while they succeed
    std::string error;             // of the sample after the results; empty: all succeed
};

// Each row has its own parser, kept for all samples of the row, so "diff" sees them as one series.
// Samples beyond the listed results must all fail with the row's text. A failed ASSERT leaves this
// function and skips the remaining rows.
void run_rows(const std::vector<EvalRow>& rows)
{
    for (const EvalRow& r : rows) {
        SCOPED_TRACE(r.formula);
        ArithmeticParser p;
        if (r.count >= 0) p.setChCount(r.count);
        ASSERT_TRUE(p.SetFormula(r.formula)) << p.getErrorMessage();
        for (size_t i = 0; i < r.samples.size(); ++i) {
            double v = -99;
            const bool ok = p.calculate_formula(v, static_cast<int32_t>(r.samples[i].size()), r.samples[i].data());
            if (i < r.results.size()) {
                ASSERT_TRUE(ok) << p.getErrorMessage();
                // NaN is unequal to itself, so EXPECT_EQ could never pass for it.
                if (std::isnan(r.results[i]))
                    EXPECT_TRUE(std::isnan(v));
                else
                    EXPECT_EQ(v, r.results[i]) << "sample " << i;
            } else {
                EXPECT_FALSE(ok);
                // The initial -99 has to be replaced: a failed evaluation gives 0.
                EXPECT_EQ(v, 0.0);
                EXPECT_EQ(p.getErrorMessage(), r.error);
            }
        }
    }
}

TEST(FormulaEvaluation, ValuesAndFailures)
{
    // calculate_formula puts this before the text that calculateOperator or the channel check has
    // left.
    const std::string F = "ArithmeticParser::calculate_formula() failed! : ";
    // In "ch1&255|ch2" 4097.5 is cut to 4097, & 255 leaves 1, and | 256 gives 257. -7 % 3 is -1,
    // with the sign of the left operand. "diff" remembers channels, so of a product such as ch1*2
    // it gives 0 for 5 and then 7. (ch1-ch1)*log(0) is 0 times minus infinity, a NaN that neither
    // operand explains. In "300-ch1*2" the sample 1e308 overflows in the multiplication, so the
    // text names "*" and not "-".
    run_rows({
        {"ch1*1000+300", 1, {{2.5}}, {2800}, ""},
        {"ch2-ch1", 2, {{1, 4}}, {3}, ""},
        {"ch1/ch2", 2, {{1, 4}, {1, 0}}, {0.25}, F + "calculate operator failed!/"},
        {"ch1%ch2", 2, {{-7, 3}, {5, 0.5}}, {-1}, F + "calculate operator failed!%"},
        {"~ch1", 1, {{-1.5}}, {0}, ""},
        {"sqrt(ch1)", 1, {{-1}}, {NAN}, ""},
        {"diff(ch1)", 1, {{5}, {7}, {4}}, {0, 2, -3}, ""},
        {"diff(3)+ch1", 1, {{5}, {7}}, {5, 7}, ""},
        {"diff(ch1*2)", 1, {{5}, {7}}, {0, 0}, ""},
        {"ch3", 0, {{1, 2}}, {}, F + "unknown CH index! ch3"},
        {"ch1+ch3", 0, {{1, 2}}, {}, F + "unknown CH index! ch3"},
        {"ch1*1e300*1e300", 1, {{1}}, {}, F + "calculate operator failed!*"},
        {"ch1+sin(ch2)", 2, {{1, INFINITY}}, {}, F + "calculate operator failed!sin"},
        {"(ch1-ch1)*log(0)", 1, {{1}}, {}, F + "calculate operator failed!*"},
        {"ch1+log(0)", 1, {{1}}, {-INFINITY}, ""},
        // the channel operand is checked when its operator takes it, after earlier failures
        {"ch3+1/ch1", 0, {{0, 1}}, {}, F + "calculate operator failed!/"},
        {"ch1&255|ch2", 2, {{4097.5, 256}}, {257}, ""},
        {"pow(ch1,2)", 1, {{1e200}}, {INFINITY}, ""},
        // one step of + - *: a value that is not finite is explained by its operand or fails
        {"ch1*1000+300", 1, {{INFINITY}, {NAN}}, {INFINITY, NAN}, ""},
        {"ch2-ch1", 2, {{INFINITY, INFINITY}}, {}, F + "calculate operator failed!-"},
        {"300-ch1*2", 1, {{5}, {1e308}}, {290}, F + "calculate operator failed!*"},
        {"ch1*2-300", 1, {{5}}, {-290}, ""},
    });
}

// A formula that is only a channel gives that channel's value.
TEST(FormulaEvaluation, ChannelAloneGivesItsValue)
{
    // The last row has no announced count and therefore compiles; the missing ch2 fails when the
    // sample with one value is evaluated.
    run_rows({
        {"ch1", 2, {{1.5, 2}, {-3, 0}}, {1.5, -3}, ""},
        {"(ch2)", 2, {{1.5, 2}}, {2}, ""},
        {"ch2", 0, {{1}}, {}, "ArithmeticParser::calculate_formula() failed! : unknown CH index! ch2"},
    });
}

// Every diff of a channel gives 0 at the first evaluation after setChCount.
TEST(FormulaEvaluation, FirstDiffOfEveryChannelIsZero)
{
    // The first-sample state has to last for the whole evaluation. If the first "diff" ended it,
    // the second would measure 7 against the initial 0 and give 7. The second sample gives 1 + 3 =
    // 4, and in the other order 3 * 10 + 1 = 31.
    run_rows({
        {"diff(ch1)+diff(ch2)", 2, {{5, 7}, {6, 10}}, {0, 4}, ""},
        {"diff(ch2)*10+diff(ch1)", 2, {{5, 7}, {6, 10}}, {0, 31}, ""},
    });
}

// Every one-step pair of + - * (the first result taken as the second's left and as its
// right operand), and each alone, gives the two operations in the formula's order.
TEST(FormulaEvaluation, EveryOneStepPairOfAddSubtractMultiplyKeepsItsOrder)
{
    // The expected values use the same double operations in the same order, so they can be
    // compared exactly.
    const auto apply = [](char op, double l, double r) { return op == '+' ? l + r : op == '-' ? l - r : l * r; };
    const std::vector<std::vector<double>> samples = {{5, 7}, {6, 3.5}, {-2.5, 0}, {1e9, -1e9}};
    for (char op : {'+', '-', '*'}) {
        struct Row {
            std::string formula;
            std::function<double(double, double)> value;
        };
        // The functions hold `op` and `apply` by reference, which is valid because `rows` is used
        // up within the same turn of the loop.
        std::vector<Row> rows = {
            {std::string("ch1") + op + "ch2", [&](double x, double y) { return apply(op, x, y); }},
            {std::string("3") + op + "ch2", [&](double, double y) { return apply(op, 3, y); }},
        };
        for (char op2 : {'+', '-', '*'}) {
            // `op2` is captured by value since its loop has ended before the functions are called.
            // The three forms put the first result on the left of a constant, on the right of a
            // constant and on the right of a channel. Order shows with "-": for 5 and 7,
            // 3-(ch1-ch2) is 5, while swapped operands would give -5.
            rows.push_back({std::string("(ch1") + op + "ch2)" + op2 + "3",
                            [&, op2](double x, double y) { return apply(op2, apply(op, x, y), 3); }});
            rows.push_back({std::string("3") + op2 + "(ch1" + op + "ch2)",
                            [&, op2](double x, double y) { return apply(op2, 3, apply(op, x, y)); }});
            rows.push_back({std::string("ch2") + op2 + "(ch1" + op + "4)",
                            [&, op2](double x, double y) { return apply(op2, y, apply(op, x, 4)); }});
        }
        for (const Row& r : rows) {
            SCOPED_TRACE(r.formula);
            ArithmeticParser p;
            p.setChCount(2);
            ASSERT_TRUE(p.SetFormula(r.formula));
            for (const auto& s : samples) {
                double v = -1;
                EXPECT_TRUE(p.calculate_formula(v, 2, s.data()));
                EXPECT_EQ(v, r.value(s[0], s[1])) << s[0] << ", " << s[1];
            }
        }
    }
}

// The same results whether a sample takes the program or the plain token walk (more
// values than setChCount announced take the walk).
TEST(FormulaEvaluation, ProgramAndTokenWalkAgree)
{
    const char* formulas[] = {"ch1*1000+300", "diff(ch1)+diff(ch2)*2", "ch1%ch2", "~ch1&ch2^3|4",
                              "sqrt(pow(ch1,2)+pow(ch2,2))", "sin(ch1)*cos(ch2)-tan(ch1)", "log(abs(ch1)+1)",
                              "ch2", "diff(ch1*2)+diff(5)"};
    const std::vector<std::vector<double>> samples = {{5, 7, 0}, {6, 3.5, 0}, {-2.5, 0, 0}, {1e9, -1e9, 0}};
    for (const char* f : formulas) {
        SCOPED_TRACE(f);
        ArithmeticParser fast, walk;
        fast.setChCount(2);
        walk.setChCount(2);
        // setChCount(2) made two remembered values; the third gives the extra value a place.
        // Without it the call with three values would end as in
        // MoreValuesThanAnnouncedFailAsException.
        walk.m_prevValues.push_back(0.0);   // three values taken: the walk
        ASSERT_TRUE(fast.SetFormula(f));
        ASSERT_TRUE(walk.SetFormula(f));
        for (const auto& s : samples) {
            // The two start values differ, so a pair of calls that both leave their result
            // unwritten does not pass as equal.
            double a = -1, b = -2;
            const bool oa = fast.calculate_formula(a, 2, s.data());
            // The third value is 0 and no formula refers to it; it serves only to choose the walk.
            const bool ob = walk.calculate_formula(b, 3, s.data());
            EXPECT_EQ(oa, ob);
            EXPECT_EQ(fast.getErrorMessage(), walk.getErrorMessage());
            if (std::isnan(a)) {
                EXPECT_TRUE(std::isnan(b));
            }
            else EXPECT_EQ(a, b);
        }
    }
}

// A square by "pow" is the C library's pow bit for bit, alone or chained with another
// operator: also near a rounding tie, where x*x is not what pow gives, at powers of two and
// where the square is not a normal number.
TEST(FormulaEvaluation, SquareIsTheLibrarysPowBitForBit)
{
    volatile double exponent = 2.0;   // with a literal 2 the compiler makes the reference x*x
    const double two = exponent;
    // 134217727 is 2^27 - 1, and its square 2^54 - 2^28 + 1 needs 54 bits, one more than a double
    // holds, so it lies exactly between two doubles. 1e154 squared still fits, 1e200 squared
    // overflows, 1e-160 squared is subnormal and 1e-200 squared becomes 0.
    std::vector<double> xs = {0.0, -0.0, 1.0, -3.0, 0.1, 134217727.0, 67108865.0, 94906267.0,
                              std::sqrt(2.0), std::nextafter(std::sqrt(2.0), 2.0), std::nextafter(std::sqrt(2.0), 1.0),
                              1e-200, 1e-160, 1e154, 1e200, DBL_MIN, DBL_TRUE_MIN, DBL_MAX, INFINITY, -INFINITY, NAN};
    // The fixed seed repeats the same samples in each run. With powers up to 560 either way the
    // squares reach about 2^1120 and 2^-1120, past both ends of the double range.
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> power(-560, 560);
    for (int i = 0; i < 100000; ++i) xs.push_back(std::ldexp(mantissa(gen), power(gen)) * (i % 2 ? -1 : 1));
    for (int i = 0; i < 100000; ++i) xs.push_back(1000.0 * std::sin(i * 0.001) + 0.5);
    int not_x_times_x = 0;   // the samples reach the squares where pow must be asked
    for (double x : xs)
        if (std::bit_cast<uint64_t>(x * x) != std::bit_cast<uint64_t>(std::pow(x, two))) ++not_x_times_x;
    // With a library whose pow always equals x*x this test could not tell the two apart, so it
    // asks for more than 50 samples where the bits differ.
    EXPECT_GT(not_x_times_x, 50);

    struct Row {
        const char* formula;
        std::function<double(double, double)> value;
    };
    const Row rows[] = {
        {"pow(ch1,2)", [&](double x, double) { return std::pow(x, two); }},
        {"ch2+pow(ch1,2)", [&](double x, double y) { return y + std::pow(x, two); }},
        {"pow(ch1-ch2,2)", [&](double x, double y) { return std::pow(x - y, two); }},
        {"sqrt(pow(ch1,2)+pow(ch2,2))", [&](double x, double y) { return std::sqrt(std::pow(x, two) + std::pow(y, two)); }},
        {"pow(ch1,3)", [&](double x, double) { return std::pow(x, two + 1); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.formula);
        ArithmeticParser p;
        p.setChCount(2);
        ASSERT_TRUE(p.SetFormula(r.formula));
        int wrong = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            // The second channel alternates between a positive value and a small negative one, so
            // sums and differences are formed with both signs.
            const double v[2] = {xs[i], i % 3 ? 0.25 : -1e-3};
            const double want = r.value(v[0], v[1]);
            double got = 0;
            if (!p.calculate_formula(got, 2, v)) continue;   // "+" and "-" of infinities fail
            // Comparing bits also tells 0.0 from -0.0, which == would not; NaNs are accepted
            // whatever their bits.
            const bool same = std::isnan(want) ? std::isnan(got) : std::bit_cast<uint64_t>(got) == std::bit_cast<uint64_t>(want);
            // `wrong` counts all mismatches, but only the first five are printed.
            if (!same && ++wrong <= 5) ADD_FAILURE() << std::hexfloat << v[0] << ": " << got << " instead of " << want;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The shapes that run as straight-line code ("sqrt(pow(chX,2)+pow(chY,2))" and
// "f(chX) op g(chY)") give what the plain token walk gives, bit for bit and failure for
// failure: on squares near a rounding tie, at powers of two, beyond the doubles, and for
// infinities and NaN. Each formula also runs in a form of the same value that is none of
// the shapes ("ch1*1" for ch1), which takes the step loop.
TEST(FormulaEvaluation, StraightLineShapesAgreeWithTheTokenWalk)
{
    // The first 25 entries are the special values, and the pair loop below uses that number. A
    // value added here needs the 25 changed too, or the last ones, the infinities and NaN, drop
    // out of the full pairing.
    std::vector<double> xs = {0.0, -0.0, 1.0, -3.0, 0.1, 2.0, 0.5, 134217727.0, 67108865.0, 94906267.0, 90.0, -270.0,
                              std::sqrt(2.0), std::nextafter(std::sqrt(2.0), 2.0), 1e-200, 1e-160, 1e154, 1e200,
                              DBL_MIN, DBL_TRUE_MIN, DBL_MAX, -DBL_MAX, INFINITY, -INFINITY, NAN};
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> power(-40, 40);
    for (int i = 0; i < 4000; ++i) xs.push_back(std::ldexp(mantissa(gen), power(gen)) * (i % 2 ? -1 : 1));
    for (int i = 0; i < 4000; ++i) xs.push_back(1000.0 * std::sin(i * 0.001) + 0.5);
    std::vector<std::array<double, 3>> samples;
    // The second channel is the same list in a scattered order. There are 8025 values and 7919
    // shares no factor with that, so each value also appears exactly once as the second channel.
    for (size_t i = 0; i < xs.size(); ++i) samples.push_back({xs[i], xs[(i * 7919 + 13) % xs.size()], 0.0});
    // All pairs of the special values. The "sqrt" shapes depend on this for their failure: 1e154
    // with itself gives two squares near 1e308 whose sum overflows, whereas 1e200 squared is
    // already infinite and explains an infinite sum.
    for (size_t i = 0; i < 25; ++i)
        for (size_t j = 0; j < 25; ++j) samples.push_back({xs[i], xs[j], 0.0});

    const char* formulas[][2] = {
        {"sqrt(pow(ch1,2)+pow(ch2,2))", "sqrt(pow(ch1*1,2)+pow(ch2,2))"},
        {"sqrt(pow(ch2,2)+pow(ch1,2))", "sqrt(pow(ch2,2)+pow(ch1*1,2))"},
        {"sqrt(pow(ch1,2)+pow(ch1,2))", "sqrt(pow(ch1*1,2)+pow(ch1,2))"},
        {"sin(ch1)*cos(ch2)", "sin(ch1*1)*cos(ch2)"},
        {"cos(ch2)-tan(ch1)", "cos(ch2)-tan(ch1*1)"},
        {"log(ch1)/abs(ch2)", "log(ch1*1)/abs(ch2)"},
        {"sqrt(ch1)/~ch2", "sqrt(ch1*1)/~ch2"},
        {"abs(ch1)%abs(ch2)", "abs(ch1*1)%abs(ch2)"},
    };
    for (const auto& f : formulas) {
        SCOPED_TRACE(f[0]);
        for (const char* formula : f) {
            ArithmeticParser fast, walk;
            fast.setChCount(2);
            walk.setChCount(2);
            walk.m_prevValues.push_back(0.0);   // three values taken: the walk
            ASSERT_TRUE(fast.SetFormula(formula));
            // The reference is always the shape itself, also while `fast` runs the rewritten form.
            // Multiplying by 1 keeps zeros with their sign, infinities and NaN, so both forms must
            // give the same results and failures.
            ASSERT_TRUE(walk.SetFormula(f[0]));
            int wrong = 0, failures = 0;
            for (const auto& s : samples) {
                double a = -1, b = -2;
                const bool oa = fast.calculate_formula(a, 2, s.data());
                const bool ob = walk.calculate_formula(b, 3, s.data());
                failures += !ob;
                // The texts are compared as well as the verdicts, so a failure blamed on a
                // different operator counts as a mismatch.
                const bool same = oa == ob && fast.getErrorMessage() == walk.getErrorMessage() &&
                                  (std::isnan(b) ? std::isnan(a) : std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b));
                if (!same && ++wrong <= 5)
                    ADD_FAILURE() << formula << std::hexfloat << " at " << s[0] << ", " << s[1] << ": " << a << " instead of " << b
                                  << " (" << fast.getErrorMessage() << " / " << walk.getErrorMessage() << ")";
            }
            EXPECT_EQ(wrong, 0) << formula;
            EXPECT_GT(failures, 0) << formula;   // the failure paths are reached too
        }
    }
}

TEST(FormulaEvaluation, MoreValuesThanAnnouncedFailAsException)
{
    ArithmeticParser p;
    p.setChCount(1);
    ASSERT_TRUE(p.SetFormula("ch1+1"));
    const double v[2] = {1, 2};
    double r = 0;
    EXPECT_FALSE(p.calculate_formula(r, 2, v));
    // Unlike other failures this one leaves the computed 1 + 1 = 2 in the result: the exception
    // comes after the formula has been evaluated.
    EXPECT_EQ(r, 2.0);
    EXPECT_EQ(p.getErrorMessage(), "ArithmeticParser::calculate_formula() Exception! ");
    // The single remembered value is still 0.0, so the failed sample has not become the reference
    // for a later "diff".
    EXPECT_EQ(p.m_prevValues, std::vector<double>{0.0});
}

TEST(FormulaCompile, SetFormulaVerdictsAndTexts)
{
    // `constant` is the expected m_constResult: the value of a formula without channels, or -1
    // when there is none or the compile fails. As a formula can itself evaluate to -1, the number
    // alone does not tell these cases apart.
    struct Row { std::string formula; int count; bool ok; std::string error; double constant; };
    const std::string S = "SetFormula() error! : ";
    // Failures in the tokenizer, the token check and the conversion carry the SetFormula prefix;
    // those of the balance check and the constant calculation do not. "log(0)" cannot be folded to
    // text but is still calculated as minus infinity, and subtracting it from itself gives a NaN,
    // which fails the compile.
    const Row rows[] = {
        {"SIN(CH1)", 1, true, "", -1.0},
        {"2*3+1", 1, true, "", 7.0},
        {"1/3*3", 0, true, "", 1.0},
        {"ch7", 0, true, "", -1.0},
        {"ch3", 2, false, S + "checkToken() error ! :don't support 'ch3' !", -1.0},
        {"(ch1", 2, false, S + "tokenize() error! : lack of ')'", -1.0},
        {"ch1+", 2, false, "checkPostixBalance() error! : wrong operand : +", -1.0},
        {")(", 2, false, S + "to_postfix() error! : Not found '(' ", -1.0},
        {"5%0", 0, false, "calculate() error! : calculate operator failed!%", -1.0},
        {"1e999+ch1", 1, false, S + "checkToken() error ! :don't support '1e999' !", -1.0},
        {"log(0)", 0, true, "", -INFINITY},
        {"log(0)-log(0)", 0, false, "calculate() error! : calculate operator failed!-", -1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.formula);
        ArithmeticParser p;
        p.setChCount(r.count);
        EXPECT_EQ(p.SetFormula(r.formula), r.ok);
        // The formula is kept as it was given, capitals included, even when the compile fails.
        EXPECT_EQ(p.m_formula, r.formula);
        if (!r.ok) {
            EXPECT_EQ(p.getErrorMessage(), r.error);
        }
        EXPECT_EQ(p.m_constResult, r.constant);
    }
}

TEST(FormulaCompile, FoldingKeepsEveryDigit)
{
    // 1000001 has seven digits, so a folded text of six significant digits would turn it into
    // 1000000. The rows with 1/3 need the full double in the same way.
    run_rows({
        {"ch1+(1000000+1)", 1, {{0}}, {1000001}, ""},
        {"ch1*(1/3)", 1, {{3}}, {3 * (1.0 / 3.0)}, ""},
        {"ch1*(1/3)", 1, {{1}}, {1.0 / 3.0}, ""},
    });
}

// A failing fold is only printed; the formula still compiles and evaluates unfolded.
TEST(FormulaCompile, FailingFoldStillCompiles)
{
    ArithmeticParser p;
    p.setChCount(1);
    EXPECT_TRUE(p.SetFormula("ch1+1/0"));
    EXPECT_EQ(join(p.m_postfix), "ch1 1 0 / +");
    double r = 5;
    // `r` is both the sample and the result. The value of ch1 does not matter here since 1/0 fails
    // in any case.
    EXPECT_FALSE(p.calculate_formula(r, 1, &r));
    EXPECT_EQ(p.getErrorMessage(), "ArithmeticParser::calculate_formula() failed! : calculate operator failed!/");
}

// The object code of a failed compile is never evaluated, and an earlier failure text stays.
TEST(FormulaCompile, FailedCompileIsNotEvaluated)
{
    // These fail at different stages: the balance check, the token check, the tokenizer and the
    // calculation of a constant.
    const char* bad[] = {"ch1+", "ch9", "(ch1", "5%0"};
    for (const char* f : bad) {
        SCOPED_TRACE(f);
        ArithmeticParser p;
        p.setChCount(1);
        // A good compile first leaves object code behind. If it were still used after the failed
        // one, the sample 1 would give 2 instead of a failure.
        ASSERT_TRUE(p.SetFormula("ch1*2"));
        ASSERT_FALSE(p.SetFormula(f));
        const std::string failure = p.getErrorMessage();
        double r = 9;
        const double v = 1;
        EXPECT_FALSE(p.calculate_formula(r, 1, &v));
        EXPECT_EQ(r, 0.0);
        EXPECT_EQ(p.getErrorMessage(),
                  "ArithmeticParser::calculate_formula() failed! : Calculation is not completed! more OP remained!");
        // The evaluation has replaced the compile's text, so it is put back before checking that a
        // successful SetFormula does not clear it.
        p.m_errorMessage = failure;
        EXPECT_TRUE(p.SetFormula("ch1"));
        EXPECT_EQ(p.getErrorMessage(), failure);
    }
    // A parser that never had a formula fails with the same text as one whose compile failed, here
    // with no values and a null pointer.
    ArithmeticParser fresh;
    double r = 3;
    EXPECT_FALSE(fresh.calculate_formula(r, 0, nullptr));
    EXPECT_EQ(fresh.getErrorMessage(),
              "ArithmeticParser::calculate_formula() failed! : Calculation is not completed! more OP remained!");
}

} // namespace
