// What the window gallery reads of the scope window's X-Y charts: each set the plot has
// drawn spreads its points over more than one value on each axis. A set one of whose
// channels holds a single value over the capture (a 16-bit half of a 32-bit position, the
// following error of a steady jog) draws a straight line along one axis, often on the
// plot's edge, and shows nothing of the one channel against the other. The points are
// read as the plot shows them: the pixels of the set's colour in its picture.
#pragma once
#include "Gallery_Checks.h"

#include "Scope/ScopeVel_XY.h"
#include "Scope/Scope_ds_2d.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

namespace gallery {

// The columns and rows of the picture that hold a pixel of the colour.
inline std::pair<size_t, size_t> spread_of(const QImage& image, QRgb colour)
{
    std::set<int> columns, rows;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                columns.insert(x);
                rows.insert(y);
            }
    }
    return {columns.size(), rows.size()};
}

inline std::vector<std::string> xy_chart_faults(QWidget* window)
{
    std::vector<std::string> out;
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.push_back(window);
    for (QWidget* w : all) {
        auto* frame = dynamic_cast<TScopr_XY_Chart_Frame*>(w);
        if (!frame || !frame->imgALL2 || !seen(frame->imgALL2)) continue;
        // The plot's own picture, without the check box over its corner.
        QImage image(frame->imgALL2->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        frame->imgALL2->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        for (int i = 0; i < frame->Contour_Worker().Get_XY_Chart_Count(); ++i) {
            const CCXYCHART* set = frame->Contour_Worker().Get_XY_Chart(i);
            if (!set || !set->bDrawn) continue;
            const auto [columns, rows] = spread_of(image, scopevel_xy::Rgb_Of(set->clrLine));
            if (columns > 1 && rows > 1) continue;
            out.push_back("flat X-Y chart: " + name_of(frame->imgALL2) + " set " + std::to_string(i + 1) +
                          " draws its points on " + std::to_string(columns) + " column(s) and " + std::to_string(rows) +
                          " row(s) of its plot, one of its channels holding one value");
        }
    }
    return out;
}

} // namespace gallery
