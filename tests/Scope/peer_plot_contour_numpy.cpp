// The contour error against numpy (contour_reference.py, run by Debian's interpreter):
// straight reference paths (horizontal, vertical, random slopes that move at least one
// unit along X per millisecond) with noisy measured paths, S and k from 1 to 20. At every
// evaluated point the error is numpy's signed perpendicular distance and the enlarged
// point is the measured point moved by S times that offset.
#include "Scope/Scope_ds_2d.h"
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

namespace {

std::string hex(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

struct Path {
    double S;
    int k;
    std::vector<double> ax, bx, ay, by;
};

TEST(ContourDiffPeer, ErrorsMatchNumpysPerpendicularDistance)
{
    std::mt19937 rng(53);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<Path> paths;
    for (int c = 0; c < 36; ++c) {
        Path p;
        p.k = 1 + c % 20;
        p.S = 1 + (c * 7) % 20;
        const int n = 150 + 10 * c;
        const int kind = c % 3;   // 0 horizontal, 1 vertical, 2 a random slope
        // At least 1.5 units along X per sample where the path is not vertical (so also per
        // millisecond, and where a search runs into the path's first sample).
        const double vx = kind == 1 ? 0.0 : (1.5 + 3 * (unit(rng) + 1)) * (unit(rng) < 0 ? -1 : 1);
        const double vy = kind == 0 ? 0.0 : kind == 1 ? (2 + unit(rng)) : vx * 4 * unit(rng);
        const double x0 = 1000 * unit(rng), y0 = 1000 * unit(rng);
        for (int i = 0; i < n; ++i) {
            p.ax.push_back(kind == 1 ? x0 : x0 + vx * i);
            p.ay.push_back(y0 + vy * i);
            p.bx.push_back(p.ax.back() + 0.3 * unit(rng));
            p.by.push_back(p.ay.back() + 0.3 * unit(rng));
        }
        paths.push_back(std::move(p));
    }
    testsupport::Temp_Dir dir;
    const auto in = dir.path() / "in.txt", out = dir.path() / "out.txt";
    {
        std::ofstream f(in);
        for (const Path& p : paths) {
            f << "C " << hex(p.S) << ' ' << p.k << ' ' << p.ax.size() << '\n';
            for (size_t i = 0; i < p.ax.size(); ++i)
                f << hex(p.ax[i]) << ' ' << hex(p.bx[i]) << ' ' << hex(p.ay[i]) << ' ' << hex(p.by[i]) << '\n';
        }
    }
    const auto run = testsupport::run_program(
        {"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/tests/Scope/contour_reference.py", in.string(), out.string()});
    ASSERT_EQ(run.exit_code, 0) << run.describe;
    std::ifstream f(out);
    std::string line;
    size_t c = 0, checked = 0;
    SCOPE_CONTOUR_DIFF d;
    while (std::getline(f, line)) {
        if (line == "C") {
            ASSERT_LT(c, paths.size());
            const Path& p = paths[c++];
            ASSERT_TRUE(d.Create_Arrays(int32_t(p.ax.size())));
            for (size_t i = 0; i < p.ax.size(); ++i) ASSERT_TRUE(d.Set_Point(int32_t(i), p.ax[i], p.bx[i], p.ay[i], p.by[i]));
            ASSERT_TRUE(d.Calc_Diff(p.S, p.k));
            continue;
        }
        std::istringstream row(line);
        int j = 0;
        double ec = 0, ex = 0, ey = 0;
        row >> j >> ec >> ex >> ey;
        const Path& p = paths[c - 1];
        EXPECT_NEAR(d.Ec_sim[j], ec, 1e-7) << "path " << c - 1 << " point " << j;
        EXPECT_NEAR(d.enlarge_PX1r[j], ex, 1e-6 * (1 + p.S)) << "path " << c - 1 << " point " << j;
        EXPECT_NEAR(d.enlarge_PY1r[j], ey, 1e-6 * (1 + p.S)) << "path " << c - 1 << " point " << j;
        // The points after it, up to the next evaluated one, share its result.
        for (int q = j + 1; q < std::min<int>(j + p.k, int(p.ax.size())); ++q) EXPECT_EQ(d.Ec_sim[q], d.Ec_sim[j]);
        ++checked;
    }
    EXPECT_EQ(c, paths.size());
    EXPECT_GT(checked, 1000u);
}

} // namespace
