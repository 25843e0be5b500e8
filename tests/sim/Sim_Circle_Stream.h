// A circular motion of two axes as the drive's scope sees it: the X and Y positions of a
// path around a centre, with a radial deviation of known size (lobes around the circle),
// in a direction and for a number of turns the test sets, after which the axes stand
// still at the end point. Its hook makes a scope stream carry the path on the two
// monitor items a test chose, so a live ball-bar test runs against it.
#pragma once
#include "tests/sim/Sim_Scope_Stream.h"

#include <cstdint>

namespace sim {

struct Circle_Path {
    int32_t item_x = 0;   // the monitor items (selector values) that carry X and Y
    int32_t item_y = 0;
    double cx = 0, cy = 0;
    double radius = 10000;
    // Radial deviation: the path's distance from the centre is radius + deviation x
    // cos(lobes x angle), so it spans radius - deviation .. radius + deviation.
    double deviation = 0;
    int lobes = 3;
    int direction = 2;   // 1 clockwise, 2 counter-clockwise (the ball-bar set's codes)
    double turns = 1;
    int samples_per_turn = 1000;
    double start_degree = 0;

    // Position at sample index i (from 0), rounded to a whole position unit.
    double x_at(int64_t i) const;
    double y_at(int64_t i) const;
    // The angle (degrees, counter-clockwise from +X) of the path at sample i.
    double angle_at(int64_t i) const;
    // Supplies item_x and item_y; every other item is left to the stream.
    Sample_Hook hook() const;
};

} // namespace sim
