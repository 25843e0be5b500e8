// Zooming shared by the two-dimensional charts that keep their range as dMaxX/dMinX/
// dMaxY/dMinY over a drawing rectangle rcDraw at d_X/d_Y pixels per unit.
#pragma once

#include <cstdint>

// Narrows the chart's range to a band dragged on it from pixel (x1, y1) to (x2, y2); a
// band without width or height still opens a range of five units.
template <class Chart>
void Scope_2d_Zoom_To_Band(Chart& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    double max_x = (double(x2) - c.rcDraw.L) / c.d_X + c.dMinX;
    const double min_x = (double(x1) - c.rcDraw.L) / c.d_X + c.dMinX;
    if (max_x <= min_x) max_x = min_x + 5;
    double max_y = c.dMaxY - (double(y1) - c.rcDraw.T) / c.d_Y;
    const double min_y = c.dMaxY - (double(y2) - c.rcDraw.T) / c.d_Y;
    if (max_y <= min_y) max_y = min_y + 5;
    c.dMaxX = max_x;
    c.dMinX = min_x;
    c.dMaxY = max_y;
    c.dMinY = min_y;
}

// Widens the chart's range to three times its size about the same centre.
template <class Chart>
void Scope_2d_Zoom_Out(Chart& c)
{
    const double wx = c.dMaxX - c.dMinX, wy = c.dMaxY - c.dMinY;
    c.dMinX -= wx;
    c.dMaxX += wx;
    c.dMinY -= wy;
    c.dMaxY += wy;
}
