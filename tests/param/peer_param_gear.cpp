// The rotary index page's electronic gear against Python's exact fractions
// (fractions.Fraction(R*B, P*A), reduced by math.gcd): fixed cases around the 32-bit
// limits and a seeded spread over the whole input range, refusals included.
#include "param/ParaM_Form_Rules.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cstdint>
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
