// Formula values against muparser, an independent expression evaluator, on the arithmetic
// both share: numbers, channels, + - * /, parentheses, abs, sqrt, pow (muparser's "^"),
// log (its log10) and the degree functions (x*P/180). Its optimizer is off, so each
// operator computes what the C library computes and values must match bit for bit.
#include "Scope/ArithmeticParser.h"
#include "tests/Scope/formula_gen.h"

#include <gtest/gtest.h>
#include <muParser.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Any NaN matches any NaN. muparser's abs keeps the sign of a negative zero (it negates
// only below zero), so the two zeros match too.
bool same(double a, double b)
{
    if (std::isnan(a) && std::isnan(b)) return true;
    if (a == 0.0 && b == 0.0) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void compare(const std::string& ours, const std::string& theirs, const std::vector<std::vector<double>>& samples)
{
    SCOPED_TRACE(ours + "   |   " + theirs);
    ArithmeticParser p;
    p.setChCount(3);
    ASSERT_TRUE(p.SetFormula(ours)) << p.getErrorMessage();
    mu::Parser mp;
    mp.EnableOptimizer(false);
    double ch[3] = {0, 0, 0};
    mp.DefineVar("ch1", &ch[0]);
    mp.DefineVar("ch2", &ch[1]);
    mp.DefineVar("ch3", &ch[2]);
    mp.DefineConst("P", 3.141592653589793);
    mp.SetExpr(theirs);
    for (const auto& s : samples) {
        std::copy(s.begin(), s.end(), ch);
        const double want = mp.Eval();
        double got = 0;
        const bool ok = p.calculate_formula(got, 3, s.data());
        // Where ours refuses a sample (a division by zero, an overflow, a NaN from finite
        // operands) muparser computes on; those samples are not compared here.
        if (!ok) continue;
        EXPECT_TRUE(same(got, want)) << "ch=" << s[0] << "," << s[1] << "," << s[2] << " got " << got << " want " << want;
    }
}

const std::vector<std::vector<double>> kSamples = {
    {2.5, 1, 4}, {-3, 0.5, 7}, {0, 0, 0}, {1e6 + 1, -1e-3, 123.456}, {90, 180, 45}, {-0.25, 1e-300, 3},
};

TEST(FormulaPeerMuparser, ExamplesOfTheEngine)
{
    const std::pair<const char*, const char*> rows[] = {
        {"ch1*1000+300", "(ch1*1000)+300"},
        {"ch2-ch1", "ch2-ch1"},
        {"ch1/ch2", "ch1/ch2"},
        {"(ch1+ch2)*0.5", "(ch1+ch2)*0.5"},
        {"abs(ch1-ch2)", "abs(ch1-ch2)"},
        {"sqrt(pow(ch1,2)+pow(ch2,2))", "sqrt((ch1^2)+(ch2^2))"},
        {"sin(ch1)*cos(ch2)", "sin(ch1*P/180)*cos(ch2*P/180)"},
        {"log(abs(ch1)+1)", "log10(abs(ch1)+1)"},
        {"ch1+(1000000+1)", "ch1+(1000000+1)"},
        {"ch1*(1/3)", "ch1*(1/3)"},
        {"(-3)*ch1", "(-3)*ch1"},
        {"ch1", "ch1"},
        {"tan(ch3)", "tan(ch3*P/180)"},
    };
    for (const auto& r : rows) compare(r.first, r.second, kSamples);
}

TEST(FormulaPeerMuparser, GeneratedFormulas)
{
    std::mt19937 rng(20261217);
    for (int i = 0; i < 400; ++i) {
        const formula_gen::Tree b = formula_gen::gen(rng, 4);
        compare(b.ours, b.theirs, kSamples);
        if (HasFatalFailure()) return;
    }
}

} // namespace
