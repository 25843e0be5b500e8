// A device's tool window opened as a person opens it: the device stands in the project,
// the project tree shows its nodes, and the person clicks the tool's node under the
// device's node. The program shows the window in the main window's work area and
// activates it once the tree's change is done.
#pragma once
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "app/Vcl_Timer.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"
#include "tests/ui/Work_Area_Steps.h"

#include <QStringList>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace ui_test {

// The device put into the project and the tree rebuilt, as the program shows a device it
// has just added; the status scan stays off, so that only the test's acts reach the drive.
inline void Show_In_Project(Device* dev)
{
    Main_F->Timer_Status_Scan->Set_Enabled(false);
    auto& devs = currentProject->DevVector;
    if (std::find(devs.begin(), devs.end(), dev) == devs.end()) devs.push_back(dev);
    ProjectTree_F->ReconstructTreeView();
}

// The project lets the device go without freeing it (the fixture owns it).
inline void Leave_Project(Device* dev)
{
    if (selectedDevice == dev) selectedDevice = nullptr;
    if (!currentProject) return;
    auto& devs = currentProject->DevVector;
    devs.erase(std::remove(devs.begin(), devs.end(), dev), devs.end());
}

// A click on a node makes its device the selected one, and the tree's status panel reads
// that device on the device's status thread (its monitor items select P0.045 on the way):
// a test that counts the drive's requests lets that read end and be shown first (a bound
// only).
inline void Wait_Status_Read()
{
    EXPECT_TRUE(as_user::wait_until([] { return !ProjectTree_F || !ProjectTree_F->Status_Read_Pending(); }, 30000))
        << "the status panel's read did not end";
}

// The node `node` under the device's node (under the folder `folder` first when given)
// clicked as the person clicks it, and the status panel's read of its device let end;
// false when the tree shows no such node.
inline bool Click_Device_Node(const DEVICE_APP* dev, const QString& node, const QString& folder = {})
{
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    const QStringList at = tree_steps::device_path(tree, dev);
    if (at.size() != 2) {
        ADD_FAILURE() << "the project tree shows no node of the device";
        return false;
    }
    const bool ok = folder.isEmpty() ? as_user::tree_node(tree, {at[0], at[1], node})
                                     : as_user::tree_node(tree, {at[0], at[1], folder, node});
    as_user::detail::settle();   // the hand-over the tree's change queued
    Wait_Status_Read();
    return ok;
}

// The person turns to another window of the work area: its tab, or else the device's
// information window opened by the device's node. The main window deactivates `w` as it
// is covered.
inline bool Cover_By_Other_Window(const DEVICE_APP* dev, QWidget* w)
{
    if (!Cover_By_Tab(w)) {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        const QStringList at = tree_steps::device_path(tree, dev);
        if (at.size() != 2) {
            ADD_FAILURE() << "the project tree shows no node of the device";
            return false;
        }
        if (!as_user::tree_node(tree, {at[0], at[1]})) return false;
        as_user::detail::settle();
        Wait_Status_Read();
    }
    if (In_Front(w)) {
        ADD_FAILURE() << "no other window came in front of " << w->windowTitle().toStdString();
        return false;
    }
    return true;
}

// `w` brought back to the front by its tab: the main window activates it.
inline bool Back_By_Tab(QWidget* w)
{
    if (!Choose_Window_Tab(w)) return false;
    as_user::detail::settle();
    if (!In_Front(w)) ADD_FAILURE() << "its tab did not bring " << w->windowTitle().toStdString() << " to the front";
    return In_Front(w);
}

// The person turns to another window and comes back to `w` by its tab: `w` is deactivated
// as it is covered and activated as it comes to the front again.
inline bool Come_Back_By_Tab(const DEVICE_APP* dev, QWidget* w)
{
    return Cover_By_Other_Window(dev, w) && Back_By_Tab(w);
}

} // namespace ui_test
