// A device's node under "Adjust" in the project tree, clicked as a person clicks it: the
// project's node, the device's node, the folder and the node itself. The program shows
// the window the node opens in its work area and activates it once the tree's change is
// done (a dialog the node opens is activated by its showing).
#pragma once
#include "device/DEVICE_APP.h"
#include "main/TProjectTree_F.h"
#include "tests/ui/Device_Node_Steps.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"

#include <QApplication>
#include <QString>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ui_test {

// False (and a failure) when the tree shows no such node of the device.
inline bool Click_Adjust_Node(const DEVICE_APP* dev, const QString& node)
{
    return Click_Device_Node(dev, node, "Adjust");
}

// Whether the tree shows the device's node under "Adjust" (the person looks, clicks nothing).
inline bool Shows_Adjust_Node(const DEVICE_APP* dev, const QString& node)
{
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        QTreeWidgetItem* root = tree->topLevelItem(r);
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* d = root->child(i);
            if (d->type() != MyTreeNode::Type || static_cast<MyTreeNode*>(d)->pDevice != dev) continue;
            for (int f = 0; f < d->childCount(); ++f) {
                QTreeWidgetItem* folder = d->child(f);
                if (folder->isHidden() || folder->text(0).trimmed() != "Adjust") continue;
                for (int k = 0; k < folder->childCount(); ++k)
                    if (!folder->child(k)->isHidden() && folder->child(k)->text(0).trimmed() == node) return true;
            }
        }
    }
    return false;
}

} // namespace ui_test
