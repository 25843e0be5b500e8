// The ball-bar circle fit against exact circles and numpy (ballbar_reference.py, run by
// Debian's interpreter): exact circles of radius 10,000 around (5, -3) and of radius
// 1,000 around (10^6, 10^6), 100 to 100,000 points over 1.5 turns, give their centre and
// radius; circles rounded to integer positions agree with numpy's least squares of
// x*D + y*E + F = -(x^2 + y^2); collinear and one-point sets are refused where numpy's
// system has a rank below 3.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_ds_2d.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace ballbar_peer {

std::string hex(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

struct Points {
    std::vector<double> x, y;
};

Points circle(double cx, double cy, double r, int n, bool rounded, double a0 = 0.3)
{
    Points p;
    for (int i = 0; i < n; ++i) {
        const double a = a0 + 3 * M_PI * i / (n - 1);   // 1.5 turns
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (rounded) {
            x = std::round(x);
            y = std::round(y);
        }
        p.x.push_back(x);
        p.y.push_back(y);
    }
    return p;
}

// The fit of a ball-bar set over all points; false when it is refused.
bool fit(const Points& p, double& cx, double& cy, double& r)
{
    CSCOPE_WORKER w;
    w.InitCH(2);
    for (int c = 0; c < 2; ++c) w.Get_CH(c)->DataQue->Create_Buffer(int(p.x.size()) + 1);
    w.Get_CH(0)->DataQue->Push_Array(p.x.data(), int(p.x.size()));
    w.Get_CH(1)->DataQue->Push_Array(p.y.data(), int(p.y.size()));
    CCBALLBAR b;
    b.pCH_X = w.Get_CH(0);
    b.pCH_Y = w.Get_CH(1);
    b.nFindCenterType = 4;
    b.nStart = 0;
    b.nEnd = int32_t(p.x.size()) - 1;
    if (!b.FindCircleCenter()) return false;
    cx = b.dCX;
    cy = b.dCY;
    r = b.dRadius1;
    return true;
}

TEST(BallBarPeer, ExactCirclesGiveTheirCentreAndRadius)
{
    struct Case { double cx, cy, r; };
    for (const Case& c : {Case{5, -3, 10000}, Case{1e6, 1e6, 1000}})
        for (int n : {100, 1000, 10000, 100000}) {
            double cx = 0, cy = 0, r = 0;
            ASSERT_TRUE(fit(circle(c.cx, c.cy, c.r, n, false), cx, cy, r)) << c.r << " " << n;
            EXPECT_NEAR(cx, c.cx, 1e-6) << c.r << " " << n;
            EXPECT_NEAR(cy, c.cy, 1e-6) << c.r << " " << n;
            EXPECT_NEAR(r, c.r, 1e-6) << c.r << " " << n;
        }
}

TEST(BallBarPeer, RoundedCirclesAgreeWithNumpyAndDegenerateSetsAreRefused)
{
    std::mt19937 rng(108);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Points> cases = {circle(5, -3, 10000, 100000, true), circle(1e6, 1e6, 1000, 10000, true)};
    for (int k = 0; k < 10; ++k)
        cases.push_back(circle(2e6 * (unit(rng) - 0.5), 2e6 * (unit(rng) - 0.5), 50 + 20000 * unit(rng),
                               100 + int(5000 * unit(rng)), true, 6 * unit(rng)));
    // Refused: collinear points, one point repeated, a single point.
    Points line, same, one;
    for (int i = 0; i < 50; ++i) {
        line.x.push_back(3 * i - 7);
        line.y.push_back(-2 * i + 1000);
        same.x.push_back(12345);
        same.y.push_back(-678);
    }
    one.x.push_back(4);
    one.y.push_back(9);
    cases.push_back(line);
    cases.push_back(same);
    cases.push_back(one);

    testsupport::Temp_Dir dir;
    const auto in = dir.path() / "in.txt", out = dir.path() / "out.txt";
    {
        std::ofstream f(in);
        for (const Points& p : cases) {
            f << "C " << p.x.size() << '\n';
            for (size_t i = 0; i < p.x.size(); ++i) f << hex(p.x[i]) << ' ' << hex(p.y[i]) << '\n';
        }
    }
    const auto run = testsupport::run_program(
        {"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/tests/Scope/ballbar_reference.py", in.string(), out.string()});
    ASSERT_EQ(run.exit_code, 0) << run.describe;
    std::ifstream f(out);
    std::string row;
    size_t c = 0;
    while (std::getline(f, row)) {
        ASSERT_LT(c, cases.size());
        std::istringstream is(row);
        int rank = 0;
        double wx = 0, wy = 0, wr = 0;
        is >> rank >> wx >> wy >> wr;
        double cx = 0, cy = 0, r = 0;
        const bool ok = fit(cases[c], cx, cy, r);
        EXPECT_EQ(ok, rank == 3) << "case " << c;
        if (ok && rank == 3) {
            const double scale = std::max({std::fabs(wx), std::fabs(wy), wr});
            EXPECT_NEAR(cx, wx, 1e-9 * scale) << "case " << c;
            EXPECT_NEAR(cy, wy, 1e-9 * scale) << "case " << c;
            EXPECT_NEAR(r, wr, 1e-9 * wr) << "case " << c;
        }
        ++c;
    }
    EXPECT_EQ(c, cases.size());
}

} // namespace ballbar_peer
