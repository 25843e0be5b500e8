// Formula values and failures against a reference evaluator in Python (formula_reference.py,
// run by Debian's interpreter), on what muparser does not cover: "%", "&", "|", "^", "~",
// "diff" over sample sequences, and the samples where an operator fails (division by zero,
// an integer remainder by zero, a NaN or an infinity from operands that hold none).
// Values compare bit for bit, any NaN matching any NaN; failures compare by their text.
#include "Scope/ArithmeticParser.h"
#include "tests/Scope/formula_gen.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Sample = std::vector<double>;

struct Case {
    std::string ours, rpn;
    bool channel;
    std::vector<Sample> samples;
};

// One run of the reference over all cases: one answer line per sample, in order.
std::vector<std::string> reference(const std::vector<Case>& cases)
{
    testsupport::Temp_Dir dir;
    const auto in = dir.path() / "in.txt", out = dir.path() / "out.txt";
    {
        std::ofstream f(in);
        for (const Case& c : cases) {
            f << "F 3 " << c.rpn << '\n';
            for (const Sample& s : c.samples) {
                f << 'S';
                for (double v : s) f << ' ' << formula_gen::hex(v);
                f << '\n';
            }
        }
    }
    const auto run = testsupport::run_program(
        {"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/tests/Scope/formula_reference.py", in.string(), out.string()});
    EXPECT_EQ(run.exit_code, 0) << run.describe;
    std::vector<std::string> lines;
    std::ifstream f(out);
    for (std::string line; std::getline(f, line);) lines.push_back(line);
    return lines;
}

bool same(double a, double b)
{
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string show(const Sample& s)
{
    std::ostringstream o;
    o.precision(17);
    for (double v : s) o << v << ' ';
    return o.str();
}

// Evaluates every case with the engine and compares each sample with the reference's
// answer. Returns how many samples failed in both (so a caller can see the failure rules
// were exercised).
int compare_all(const std::vector<Case>& cases)
{
    const std::vector<std::string> answers = reference(cases);
    size_t line = 0;
    int failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ours + "   |   " + c.rpn);
        ArithmeticParser p;
        p.setChCount(3);
        const bool compiled = p.SetFormula(c.ours);
        if (!c.channel) {
            // A formula of constants is computed once while compiling; its failure is the
            // compile's.
            if (line >= answers.size()) {
                ADD_FAILURE() << "the reference gave too few answers";
                return failures;
            }
            const std::string& first = answers[line];
            if (first[0] == 'X') {
                EXPECT_FALSE(compiled);
                EXPECT_EQ(p.getErrorMessage(), "calculate() error! : " + first.substr(2));
                line += c.samples.size();
                ++failures;
                continue;
            }
        }
        if (!compiled) {
            ADD_FAILURE() << p.getErrorMessage();
            line += c.samples.size();
            continue;
        }
        for (const Sample& s : c.samples) {
            if (line >= answers.size()) {
                ADD_FAILURE() << "the reference gave too few answers";
                return failures;
            }
            const std::string& want = answers[line++];
            double got = -1;
            const bool ok = p.calculate_formula(got, 3, s.data());
            if (want[0] == 'X') {
                ++failures;
                EXPECT_FALSE(ok) << "sample " << show(s) << " gave " << got;
                EXPECT_EQ(got, 0.0);
                EXPECT_EQ(p.getErrorMessage(), "ArithmeticParser::calculate_formula() failed! : " + want.substr(2))
                    << "sample " << show(s);
            } else {
                const double v = std::strtod(want.c_str() + 2, nullptr);
                EXPECT_TRUE(ok) << "sample " << show(s) << ": " << p.getErrorMessage();
                EXPECT_TRUE(same(got, v)) << "sample " << show(s) << " got " << got << " want " << v;
            }
        }
    }
    EXPECT_EQ(line, answers.size());
    return failures;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values that reach every failure rule and the edges of the integer view.
const double kPool[] = {0.0,   -0.0,   1.0,    -1.0,         2.5,           -7.0,         3.0,
                        90.0,  180.0,  255.75, 1e308,        -1e308,        kInf,         -kInf,
                        kNaN,  1e-320, 3e9,    2147483648.0, -2147483648.0, 4294967297.0, -3.9};

std::vector<Sample> sequence(std::mt19937& rng, size_t length)
{
    std::vector<Sample> s(length, Sample(3));
    for (Sample& v : s)
        for (double& x : v) x = kPool[rng() % std::size(kPool)];
    return s;
}

TEST(FormulaPeerPython, OperatorsOverSampleSequences)
{
    // Written by hand: each operator on its own, diff of channels and of expressions, and
    // the failure rules; the samples run as one sequence so "diff" measures across them.
    const std::pair<const char*, const char*> rows[] = {
        {"ch1%ch2", "@0 @1 %"},         {"ch1&ch2", "@0 @1 &"},
        {"ch1|ch2", "@0 @1 |"},         {"ch1^ch2", "@0 @1 ^"},
        {"~ch1", "@0 ~"},               {"ch1/ch2", "@0 @1 /"},
        {"ch1*ch2", "@0 @1 *"},         {"ch1-ch2", "@0 @1 -"},
        {"ch1+ch2", "@0 @1 +"},         {"sin(ch1)", "@0 sin"},
        {"tan(ch1)", "@0 tan"},         {"log(ch1)", "@0 log"},
        {"sqrt(ch1)", "@0 sqrt"},       {"pow(ch1,ch2)", "@0 @1 pow"},
        {"diff(ch1)", "@0 diff"},       {"diff(ch1)+diff(ch2)", "@0 diff @1 diff +"},
        {"diff(ch1*2)", "@0 #0x1p+1 * diff"},
        {"ch1&255|ch2", "@0 #0x1.fep+7 & @1 |"},
        {"ch1%(-1)", "@0 #-0x1p+0 %"},  {"abs(ch1)", "@0 abs"},
        {"5%0", "#0x1.4p+2 #0x0p+0 %"}, {"pow(10,400)+ch1", "#0x1.4p+3 #0x1.9p+8 pow @0 +"},
    };
    std::mt19937 rng(4242);
    std::vector<Case> cases;
    for (const auto& r : rows) {
        const std::string rpn = r.second;
        const bool channel = rpn.find('@') != std::string::npos;
        cases.push_back({r.first, r.second, channel, sequence(rng, 40)});
    }
    EXPECT_GT(compare_all(cases), 0);
}

TEST(FormulaPeerPython, GeneratedFormulasWithEveryOperator)
{
    std::mt19937 rng(77031);
    std::vector<Case> cases;
    for (int i = 0; i < 300; ++i) {
        const formula_gen::Tree t = formula_gen::gen(rng, 4, false);
        cases.push_back({t.ours, t.rpn, t.channel, sequence(rng, 6)});
    }
    EXPECT_GT(compare_all(cases), 0);
}

// The trees and samples of the muparser comparison, all of them: the samples it leaves out
// because our engine refuses them are checked here.
TEST(FormulaPeerPython, TreesOfTheMuparserComparison)
{
    const std::vector<Sample> samples = {
        {2.5, 1, 4}, {-3, 0.5, 7}, {0, 0, 0}, {1e6 + 1, -1e-3, 123.456}, {90, 180, 45}, {-0.25, 1e-300, 3},
    };
    std::mt19937 rng(20261217);
    std::vector<Case> cases;
    for (int i = 0; i < 400; ++i) {
        const formula_gen::Tree t = formula_gen::gen(rng, 4);
        cases.push_back({t.ours, t.rpn, t.channel, samples});
    }
    EXPECT_GT(compare_all(cases), 0);
}

} // namespace
