// The width a plot's number label takes on the picture, for spacing labels so that none
// is written over its neighbour. The canvases write text in DejaVu Sans at point size x
// 96 / 72 pixels, whose digits, signs and points are at most 0.64 of that wide; the
// estimate is never below the drawn width of such a label.
#pragma once
#include <cstdint>
#include <string>

inline int32_t Scope_Label_Width(const std::string& text, int32_t points)
{
    const double px = double(points) * 96.0 / 72.0;
    return int32_t(double(text.size()) * px * 0.64 + 0.999);
}
