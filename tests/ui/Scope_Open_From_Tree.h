// The scope window opened as the project tree's scope node opens it: on the main window a
// person clicks the device's "Data Scope" node and the program shows the window in its
// work area and activates it.
#pragma once
#include "Scope/ScopeVel.h"
#include "device/Device.h"
#include "app/Vcl_Timer.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace ui_test {

// The device put in the program's project (the fixture keeps owning it), the project
// tree showing its nodes, and the main window filling the screen's free area, as a person
// has it. The status scan's reads stay off the drive's log the tests read.
inline void Put_Device_On_Main_Window(Device& dev)
{
    ASSERT_NE(Main_F, nullptr) << "the program's main window is not made";
    Main_F->Timer_Status_Scan->Set_Enabled(false);
    currentProject->DevVector.push_back(&dev);
    ProjectTree_F->ReconstructTreeView();
    Main_F->setGeometry(Main_F->screen()->availableGeometry());
    Main_F->show();
    ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    QApplication::processEvents();
}

// The device taken out of the project again before the program's forms go: the project
// lets it go without freeing it.
inline void Take_Device_Off_Main_Window(Device& dev)
{
    if (currentProject) {
        auto& devs = currentProject->DevVector;
        devs.erase(std::remove(devs.begin(), devs.end(), &dev), devs.end());
    }
    if (selectedDevice == &dev) selectedDevice = nullptr;
}

// A node under the device's node in the project tree clicked, as a person reaches it:
// the device's `node`, or the `child` under it ("Data Scope", "Ballbar").
inline void Click_Device_Node(const DEVICE_APP& dev, const QString& node, const QString& child = {})
{
    ASSERT_NE(ProjectTree_F, nullptr) << "the program's project tree is not made";
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    const QStringList at = tree_steps::device_path(tree, &dev);
    ASSERT_EQ(at.size(), 2) << "the project tree shows no node of the device";
    if (child.isEmpty()) ASSERT_TRUE(as_user::tree_node(tree, {at[0], at[1], node}));
    else ASSERT_TRUE(as_user::tree_node(tree, {at[0], at[1], node, child}));
    // The main window activates the window it showed once the tree's change is done.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The scope window opened by the device's "Data Scope" node of the main window's project
// tree, shown in the work area and activated by the program.
inline void Open_Scope_By_Node(Device& dev, QPointer<TScopeVel_F>& w)
{
    ASSERT_NO_FATAL_FAILURE(Click_Device_Node(dev, "Data Scope"));
    ASSERT_TRUE(as_user::wait_until([&] {
        w = TScopeVel_F::Of_Device(&dev);
        return !w.isNull() && w->isVisible();
    })) << "the scope node opened no scope window";
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

} // namespace ui_test
