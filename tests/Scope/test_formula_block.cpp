// The block evaluation against the sample-by-sample one: the same values bit for bit, the
// same failure at the same sample with the same text, and the same memory of "diff" for
// what follows, over runs of every length around the block and vector widths.
#include "Scope/ArithmeticParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

bool same_value(double a, double b)
{
    return std::isnan(a) ? std::isnan(b) : std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Two channels of mostly ordinary samples with rare special ones (NaN, infinities, zeros,
// a huge and a tiny value, powers of two) at irregular places, and squares near rounding
// ties; `special_every` 0 gives none of the special ones.
std::vector<std::vector<double>> channels(size_t n, uint64_t seed, size_t special_every)
{
    const double specials[] = {NAN, INFINITY, -INFINITY, 0.0, -0.0, 1e200, 1e-200, DBL_MAX, DBL_TRUE_MIN, 2.0, 0.5, 90.0};
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> power(-30, 30);
    std::vector<std::vector<double>> c(2, std::vector<double>(n));
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < 2; ++k) {
            double v = (i + k) % 3 ? 1000.0 * std::sin(double(i) * 0.013 + double(k)) + 0.5
                                   : std::ldexp(mantissa(gen), power(gen)) * (gen() % 2 ? -1 : 1);
            if (special_every && gen() % special_every == 0) v = specials[gen() % std::size(specials)];
            c[k][i] = v;
        }
    return c;
}

struct Outcome {
    std::vector<double> values;   // of the samples evaluated, in order
    std::vector<size_t> failed;   // the samples that failed
    std::vector<std::string> texts;
};

// Every sample in turn; a failed one is recorded and the next goes on.
Outcome one_by_one(ArithmeticParser& p, const std::vector<std::vector<double>>& c)
{
    Outcome o;
    for (size_t i = 0; i < c[0].size(); ++i) {
        const double v[2] = {c[0][i], c[1][i]};
        double r = -1;
        if (p.calculate_formula(r, 2, v)) {
            o.values.push_back(r);
        } else {
            o.failed.push_back(i);
            o.texts.push_back(p.getErrorMessage());
        }
    }
    return o;
}

// Runs of `run` samples (the last one shorter) by the block evaluation; after a failed
// sample the next call starts at the sample after it.
Outcome by_blocks(ArithmeticParser& p, const std::vector<std::vector<double>>& c, size_t run)
{
    Outcome o;
    const size_t n = c[0].size();
    std::vector<double> r(run);
    size_t i = 0;
    while (i < n) {
        const size_t len = std::min(run, n - i);
        const double* columns[2] = {c[0].data() + i, c[1].data() + i};
        const int32_t done = p.calculate_block(r.data(), int32_t(len), 2, columns);
        EXPECT_GE(done, 0);
        EXPECT_LE(size_t(done), len);
        o.values.insert(o.values.end(), r.begin(), r.begin() + done);
        i += size_t(done);
        if (size_t(done) < len) {
            EXPECT_EQ(r[size_t(done)], 0.0);
            o.failed.push_back(i);
            o.texts.push_back(p.getErrorMessage());
            ++i;
        }
    }
    return o;
}

void expect_same(const Outcome& want, const Outcome& got)
{
    EXPECT_EQ(got.failed, want.failed);
    EXPECT_EQ(got.texts, want.texts);
    ASSERT_EQ(got.values.size(), want.values.size());
    int wrong = 0;
    for (size_t i = 0; i < want.values.size(); ++i)
        if (!same_value(got.values[i], want.values[i]) && ++wrong <= 5)
            ADD_FAILURE() << "value " << i << ": " << std::hexfloat << got.values[i] << " instead of " << want.values[i];
    EXPECT_EQ(wrong, 0);
}

// Back to the processor's own extensions when a test ends.
struct Baseline_Reset {
    ~Baseline_Reset() { formulaBlockBaselineOnly(false); }
};

const char* const kFormulas[] = {
    "ch1*1000+300", "ch2-ch1", "(ch1+ch2)*0.5", "abs(ch1-ch2)", "sqrt(pow(ch1,2)+pow(ch2,2))",
    "sqrt(pow(ch2,2)+pow(ch1,2))", "pow(ch1,2)+ch2", "pow(ch1-ch2,2)", "pow(ch1,3)", "pow(ch2,ch1)",
    "sin(ch1)*cos(ch2)", "tan(ch1)-ch2", "log(abs(ch1)+1)", "log(ch1)", "sqrt(ch1)/~ch2", "ch1/ch2",
    "ch1%ch2", "~ch1&ch2^3|4", "diff(ch1)+diff(ch2)*2", "diff(ch1*2)+diff(5)", "ch2", "7", "ch1*1e300*1e300",
};

} // namespace

// Every formula over runs of 1, 7 and around the block of 256 samples (one short of it, it,
// one past it, two and a bit), with and without special values: the same outcome as one
// sample at a time.
// Each also with the baseline instructions only.
TEST(FormulaBlock, SameAsSampleBySampleForEveryRunLength)
{
    const Baseline_Reset reset;
    const size_t runs[] = {1, 7, 255, 256, 257, 600};
    for (const auto& [baseline, special_every] : {std::pair{false, size_t(0)}, std::pair{false, size_t(37)},
                                                  std::pair{true, size_t(0)}, std::pair{true, size_t(37)}}) {
        formulaBlockBaselineOnly(baseline);
        const auto c = channels(1000, 5 + special_every, special_every);
        for (const char* f : kFormulas) {
            ArithmeticParser ref;
            ref.setChCount(2);
            ASSERT_TRUE(ref.SetFormula(f)) << f;
            const Outcome want = one_by_one(ref, c);
            if (special_every == 0 && std::string(f) != "ch1*1e300*1e300" && std::string(f) != "ch1/ch2" &&
                std::string(f) != "ch1%ch2" && std::string(f) != "log(ch1)" && std::string(f) != "sqrt(ch1)/~ch2") {
                EXPECT_TRUE(want.failed.empty()) << f;   // long runs reach the block loops
            }
            for (size_t run : runs) {
                SCOPED_TRACE(std::string(f) + " in runs of " + std::to_string(run) +
                             (special_every ? " with special values" : "") + (baseline ? ", baseline" : ""));
                ArithmeticParser p;
                p.setChCount(2);
                ASSERT_TRUE(p.SetFormula(f));
                expect_same(want, by_blocks(p, c, run));
            }
        }
    }
}

// Squares near rounding ties, at powers of two and outside the range where their rounding
// error is exact: the block's x*x is taken only where the library's pow gives that too.
TEST(FormulaBlock, SquaresAreThePowOfTheSampleBySampleEvaluation)
{
    std::mt19937_64 gen(19);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> power(-560, 560);
    std::vector<std::vector<double>> c(2, std::vector<double>(40000));
    for (size_t i = 0; i < c[0].size(); ++i) {
        c[0][i] = std::ldexp(mantissa(gen), power(gen)) * (i % 2 ? -1 : 1);
        c[1][i] = i % 5 ? 1000.0 * std::cos(double(i) * 0.0007) - 3.0 : std::ldexp(1.0, power(gen));
    }
    const Baseline_Reset reset;
    for (bool baseline : {false, true}) {
        formulaBlockBaselineOnly(baseline);
        for (const char* f : {"sqrt(pow(ch1,2)+pow(ch2,2))", "pow(ch1,2)", "pow(ch2,2)-pow(ch1,2)"}) {
            SCOPED_TRACE(std::string(f) + (baseline ? ", baseline" : ""));
            ArithmeticParser ref, p;
            ref.setChCount(2);
            p.setChCount(2);
            ASSERT_TRUE(ref.SetFormula(f));
            ASSERT_TRUE(p.SetFormula(f));
            expect_same(one_by_one(ref, c), by_blocks(p, c, 4096));
        }
    }
}

// A failure at any place of a block ends the call there, at the first failing sample, with
// the results before it; "diff" then measures against the last sample that succeeded.
TEST(FormulaBlock, StopsAtTheFirstFailureAndDiffGoesOnFromTheLastSuccess)
{
    for (int32_t at : {0, 1, 6, 255, 256, 300}) {
        SCOPED_TRACE(at);
        std::vector<double> a(301), b(301, 2.0);
        for (size_t i = 0; i < a.size(); ++i) a[i] = double(i) * 3.0;
        b[size_t(at)] = 0.0;
        if (at + 5 < 301) b[size_t(at) + 5] = 0.0;   // a second failure later in the block
        ArithmeticParser p;
        p.setChCount(2);
        ASSERT_TRUE(p.SetFormula("ch1/ch2+diff(ch1)"));
        std::vector<double> r(a.size(), -1.0);
        const double* columns[2] = {a.data(), b.data()};
        EXPECT_EQ(p.calculate_block(r.data(), int32_t(a.size()), 2, columns), at);
        EXPECT_EQ(p.getErrorMessage(), "ArithmeticParser::calculate_formula() failed! : calculate operator failed!/");
        for (int32_t i = 0; i < at; ++i) ASSERT_EQ(r[size_t(i)], a[size_t(i)] / 2.0 + (i ? 3.0 : 0.0)) << i;
        const double next[2] = {a[size_t(at)] + 1.0, 2.0};
        double v = 0;
        ASSERT_TRUE(p.calculate_formula(v, 2, next));
        EXPECT_EQ(v, next[0] / 2.0 + (at ? 4.0 : 0.0));   // against sample at - 1, or the first diff
    }
}

// Nothing to evaluate changes nothing; the inputs the program cannot explain (more values
// than announced, fewer than the formula's channels) fail or succeed as one by one.
TEST(FormulaBlock, EmptyRunsAndUnexplainedInputsAsSampleBySample)
{
    ArithmeticParser p;
    p.setChCount(2);
    ASSERT_TRUE(p.SetFormula("diff(ch1)"));
    const double a[] = {5, 7, 4}, b[] = {0, 0, 0};
    const double* columns[2] = {a, b};
    double r[3] = {-1, -1, -1};
    EXPECT_EQ(p.calculate_block(r, 0, 2, columns), 0);
    EXPECT_EQ(r[0], -1.0);
    EXPECT_EQ(p.calculate_block(r, 3, 2, columns), 3);
    EXPECT_EQ((std::vector<double>(r, r + 3)), (std::vector<double>{0, 2, -3}));   // the first diff is 0

    ArithmeticParser q;
    q.setChCount(1);
    ASSERT_TRUE(q.SetFormula("ch1+1"));
    EXPECT_EQ(q.calculate_block(r, 3, 2, columns), 0);   // more values than announced
    EXPECT_EQ(q.getErrorMessage(), "ArithmeticParser::calculate_formula() Exception! ");
    ArithmeticParser s;
    ASSERT_TRUE(s.SetFormula("ch2"));
    EXPECT_EQ(s.calculate_block(r, 3, 1, columns), 0);   // ch2 of one value
    EXPECT_EQ(s.getErrorMessage(), "ArithmeticParser::calculate_formula() failed! : unknown CH index! ch2");
}
