// What the gallery reads of a work area of windows (the main window's area of tool windows):
// it shows no scroll bar of its own. The program keeps every window inside the area's view
// while the area can hold it at its least size, so a bar of the area's own means a window
// the program opened, fitted or arranged reaches past the view, its title bar or its lower
// edge scrolled to, and a wheel turned past the end of another window's page scrolls the
// whole area. Each fault is one line naming the area, its view and the windows past it.
#pragma once
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QWidget>

#include <string>
#include <vector>

#include "Gallery_Checks.h"

namespace gallery {

inline std::vector<std::string> work_area_faults(QWidget* window)
{
    std::vector<std::string> out;
    for (QMdiArea* area : window->findChildren<QMdiArea*>()) {
        if (!area->isVisible()) continue;
        const bool v = area->verticalScrollBar()->isVisible(), h = area->horizontalScrollBar()->isVisible();
        if (!v && !h) continue;
        const QRect view = area->viewport()->rect();
        std::string f = "work area shows its own " + std::string(v && h ? "scroll bars" : v ? "vertical scroll bar" : "horizontal scroll bar") +
                        ": " + name_of(area) + " " + size_text(view.size());
        for (QMdiSubWindow* s : area->subWindowList())
            if (s->isVisible() && !s->isMinimized() && !view.contains(s->geometry()))
                f += ", past it '" + s->windowTitle().toStdString() + "' " + size_text(s->size()) + " at " +
                     std::to_string(s->x()) + "," + std::to_string(s->y());
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace gallery
