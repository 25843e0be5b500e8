// The scope window opened as the project tree's scope node opens it, then activated; shown
// at a fixed size for the tests and benches that paint it. Shared by the scope fixtures.
#pragma once
#include "Scope/ScopeVel.h"
#include "device/Device.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace ui_test {

inline void Open_Scope_From_Tree(Device& dev, QPointer<TScopeVel_F>& w, bool shown = false)
{
    DEVICE_APP::ScopeNodeClick(&dev);
    w = TScopeVel_F::Of_Device(&dev);
    ASSERT_FALSE(w.isNull());
    w->FormActivate();   // the bench has no main window, through which a person activates it
    if (shown) {
        w->resize(1200, 800);
        w->show();
    }
    QApplication::processEvents();
}

} // namespace ui_test
