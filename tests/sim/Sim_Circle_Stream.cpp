// A circular motion of two axes (see Sim_Circle_Stream.h).
#include "tests/sim/Sim_Circle_Stream.h"

#include <algorithm>
#include <cmath>

namespace sim {

double Circle_Path::angle_at(int64_t i) const
{
    const double last = turns * samples_per_turn;
    // Holds the axes at the ends: with 1 turn of 1000 samples, index 1500 counts as 1000 and a
    // negative one as 0. Clockwise, sample 250 is then at -90 degrees from a start of 0.
    const double k = std::min(double(std::max<int64_t>(i, 0)), last);
    const double sign = direction == 1 ? -1.0 : 1.0;
    return start_degree + sign * 360.0 * k / samples_per_turn;
}

static double radius_at(const Circle_Path& p, double deg)
{
    // With radius 10000, deviation 5 and 3 lobes, 60 degrees gives cos 180 = -1 and so 9995.
    return p.radius + p.deviation * std::cos(p.lobes * deg * M_PI / 180);
}

double Circle_Path::x_at(int64_t i) const
{
    const double a = angle_at(i);
    return std::round(cx + radius_at(*this, a) * std::cos(a * M_PI / 180));
}

double Circle_Path::y_at(int64_t i) const
{
    const double a = angle_at(i);
    return std::round(cy + radius_at(*this, a) * std::sin(a * M_PI / 180));
}

Sample_Hook Circle_Path::hook() const
{
    // The hook keeps a copy, so it may outlive this path and ignores later changes to it.
    const Circle_Path p = *this;
    return [p](int32_t item, int64_t index, int, int64_t& value) {
        if (item == p.item_x) value = int64_t(p.x_at(index));
        else if (item == p.item_y) value = int64_t(p.y_at(index));
        else return false;
        return true;
    };
}

} // namespace sim
