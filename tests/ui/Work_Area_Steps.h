// A person's steps among the tool windows of the main window's work area: a window
// brought to the front by its tab in the window tab bar, another window brought in front
// of it first, as after working elsewhere. The main window activates the window that
// comes to the front and deactivates the one it covers.
#pragma once
#include "main/TMain_F.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include <gtest/gtest.h>

namespace ui_test {

// Whether the window is the front one of the work area.
inline bool In_Front(QWidget* w)
{
    QMdiSubWindow* s = Main_F->MdiArea->currentSubWindow();
    return s && w && (s == w || s->widget() == w);
}

// The window's tab chosen, by the title a person reads on it.
inline bool Choose_Window_Tab(QWidget* w)
{
    if (!w) return false;
    const bool ok = as_user::choose_tab(Main_F->TabSet1, w->windowTitle());
    QApplication::processEvents();
    return ok;
}

// Another window of the work area brought in front of `w` by its tab; false when the
// work area holds no other window.
inline bool Cover_By_Tab(QWidget* w)
{
    QTabBar* tabs = Main_F->TabSet1;
    for (int i = 0; i < tabs->count(); ++i) {
        const QString text = tabs->tabText(i);
        if (text == w->windowTitle()) continue;
        const bool ok = as_user::choose_tab(tabs, text);
        QApplication::processEvents();
        return ok;
    }
    return false;
}

// Whether the window's frame, title bar and all, lies inside the work area's view, so that
// no edge of it waits behind the area's scroll bars.
inline ::testing::AssertionResult Frame_Inside_Work_Area(QWidget* w)
{
    auto* frame = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    if (!frame || !frame->mdiArea()) return ::testing::AssertionFailure() << "the window is not in the work area";
    const QRect room = frame->mdiArea()->viewport()->rect();
    if (room.contains(frame->geometry())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "frame " << frame->width() << "x" << frame->height() << " at "
                                         << frame->x() << "," << frame->y() << " in an area of " << room.width()
                                         << "x" << room.height();
}

} // namespace ui_test
