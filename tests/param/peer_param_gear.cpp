// The electronic gears against Python's exact fractions
// (fractions.Fraction(R*B, P*A), reduced by math.gcd): fixed cases around the 32-bit
// limits and a seeded spread over the whole input range, refusals included.
#include "param/Gear_Ratio_Rules.h"
#include "param/ParaM_Form_Rules.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

TEST(GearPeer, RatioAgreesWithPythonFractions)
{
    struct Case {
        int64_t r, p, a, b, max44, max45;
    };
    constexpr int64_t M = para_form::Gear_Default_Max;
    std::vector<Case> cases = {
        {16777216, 100000, 1, 1, M, M},      {16777216, 100000, 2, 3, M, M},
        {16777216, 1000000000, 1, 1, M, M},  {1280000, 3, M, M, M, M},
        {16777216, 7, 1, M, M, M},           {16777216, M, M, 1, M, M},
        {16777216, 0, 1, 1, M, M},           {16777216, 1, 0, 1, M, M},
        {16777216, 1, 1, 0, M, M},           {16777216, -1, 1, 1, M, M},
        {16777216, 100000, 1, 1, 524287, M}, {16777216, 100000, 1, 1, 524288, 3125},
    };
    std::mt19937_64 gen(46);
    std::uniform_int_distribution<int64_t> any(-5, M), small(1, 1000);
    for (int i = 0; i < 300; ++i) {
        const bool wide = i % 2 == 0;
        cases.push_back({16777216, wide ? any(gen) : small(gen) * 1000, wide ? any(gen) : small(gen),
                         wide ? any(gen) : small(gen), M, i % 3 == 0 ? 100000 : M});
    }
    std::vector<std::string> args{std::string(VADOZ_SOURCE_DIR) + "/tests/param/peer_gear.py"};
    for (const Case& c : cases) {
        std::ostringstream s;
        s << c.r << "," << c.p << "," << c.a << "," << c.b << "," << c.max44 << "," << c.max45;
        args.push_back(s.str());
    }
    std::string out;
    ASSERT_EQ(platform::run_and_wait("/usr/bin/python3", args, &out), 0) << out;
    std::istringstream lines(out);
    int accepted = 0, refused = 0;
    for (const Case& c : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        int64_t n = 0, d = 0;
        const bool ok = para_form::Pr_Index_Gear(c.r, c.p, c.a, c.b, c.max44, c.max45, n, d);
        const std::string ours = ok ? std::to_string(n) + " " + std::to_string(d) : "refused";
        EXPECT_EQ(ours, line) << c.r << "," << c.p << "," << c.a << "," << c.b << "," << c.max44 << "," << c.max45;
        (ok ? accepted : refused)++;
    }
    // The spread must reach both outcomes, or it proves little.
    EXPECT_GT(accepted, 50);
    EXPECT_GT(refused, 20);
}

// The gear page's calculator against Python's fractions and math.lcm with exact integers:
// generated PUU sets (round and awkward values, zeros and negatives among them), the same
// proposals, and the same sets refused (a PUU not above 0, N or M outside its range).
TEST(GearPeer, PageCalculatorAgreesWithPythonFractionsAndLcm)
{
    using gear_page::Calc_Gear;
    const std::array<gear_page::Value_Range, 5> ranges = {
        {{1, 536870911}, {1, 536870911}, {1, 536870911}, {1, 536870911}, {1, 2147483647}}};
    using Set = std::array<std::optional<int64_t>, 4>;
    constexpr std::nullopt_t _ = std::nullopt;
    std::vector<Set> sets = {
        Set{10000, _, _, _}, Set{10000, 1000, _, _}, Set{10000, 9999, _, _}, Set{_, 3, _, 7},
        Set{0, _, _, _},     Set{-5, 100, _, _},     Set{16777216, 1, 2, 3}, Set{1, _, _, _},
        Set{33554432, _, _, _}, Set{_, _, _, 2147483647},
    };
    std::mt19937_64 gen(110);
    for (int i = 0; i < 400; ++i) {
        Set s{};
        const int mask = int(gen() % 15) + 1;
        for (int k = 0; k < 4; ++k) {
            if (!(mask >> k & 1)) continue;
            const int kind = int(gen() % 4);
            s[size_t(k)] = kind == 0   ? int64_t(gen() % 100 + 1) * 1000
                           : kind == 1 ? int64_t(1) << (gen() % 26)
                           : kind == 2 ? int64_t(gen() % 5000) - 2
                                       : int64_t(gen() % 50000000 + 1);
        }
        sets.push_back(s);
    }
    std::vector<std::string> args{std::string(VADOZ_SOURCE_DIR) + "/tests/param/peer_gear_calc.py"};
    for (const auto& s : sets) {
        std::string a;
        for (int k = 0; k < 4; ++k) a += (k ? ":" : "") + (s[size_t(k)] ? std::to_string(*s[size_t(k)]) : "");
        args.push_back(a);
    }
    std::string out;
    ASSERT_EQ(platform::run_and_wait("/usr/bin/python3", args, &out), 0) << out;
    std::istringstream lines(out);
    int accepted = 0, refused = 0;
    for (size_t i = 0; i < sets.size(); ++i) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        std::array<Calc_Gear, 4> gears{};
        for (size_t k = 0; k < 4; ++k)
            if (sets[i][k]) gears[k] = {true, std::to_string(*sets[i][k])};
        const gear_page::Calc_Result r = gear_page::Calculate(gears, ranges);
        ASSERT_TRUE(r.ran);
        std::string ours = "refused";
        if (!r.error) {
            ours.clear();
            for (const auto& n : r.numerators) ours += (n ? std::to_string(*n) : "-") + " ";
            ours += std::to_string(r.denominator);
        }
        EXPECT_EQ(ours, line) << args[i + 1];
        (r.error ? refused : accepted)++;
    }
    EXPECT_GT(accepted, 50);
    EXPECT_GT(refused, 50);
}
