// Steps on the project tree that many window tests take, as a person takes them: the
// first device's node shown and clicked, or its right-click menu used.
#pragma once
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_APP.h"
#include "main/MyTreeNode.h"
#include "tests/ui/support/As_User.h"

#include <QStringList>
#include <QTreeWidget>

namespace tree_steps {

// The point a person clicks on the first device's node (the root expanded and the node
// scrolled into view first); an invalid point when there is no such node.
inline QPoint first_device_point(QTreeWidget* tree)
{
    QTreeWidgetItem* root = tree->topLevelItem(0);
    if (!root || root->childCount() == 0) return {-1, -1};
    tree->expandItem(root);
    QTreeWidgetItem* node = root->child(0);
    tree->scrollToItem(node);
    const QRect r = tree->visualItemRect(node);
    return {r.left() + 5, r.center().y()};
}

// The first device's node clicked (the menus follow the chosen device).
inline bool choose_first_device(QTreeWidget* tree)
{
    const QPoint p = first_device_point(tree);
    if (p.x() < 0) {
        ADD_FAILURE() << "the project tree shows no device";
        return false;
    }
    return as_user::click(tree->viewport(), p);
}

// An item of the first device's right-click menu, the node clicked first when `choose`.
inline bool first_device_menu(QTreeWidget* tree, const QString& item, bool choose = false)
{
    if (choose && !choose_first_device(tree)) return false;
    const QPoint p = first_device_point(tree);
    if (p.x() < 0) {
        ADD_FAILURE() << "the project tree shows no device";
        return false;
    }
    return as_user::context_menu(tree->viewport(), p, item);
}

// The first device connected through its node's menu: true once its link is open (the
// failure names the device's last error).
inline bool connect_first_device(QTreeWidget* tree, DEVICE_APP* dev, bool choose = false)
{
    if (!first_device_menu(tree, "Connect", choose)) return false;
    const bool open = as_user::wait_until([&] { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); });
    if (!open) ADD_FAILURE() << "the device did not come on line: " << dev->Get_Last_Error();
    return open;
}

// The texts a person reads on the way to a device's own nodes: the project's node and the
// device's node under it; empty when the tree shows no node of the device.
inline QStringList device_path(QTreeWidget* tree, const DEVICE_APP* dev)
{
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        QTreeWidgetItem* root = tree->topLevelItem(r);
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* c = root->child(i);
            if (c->type() == MyTreeNode::Type && static_cast<MyTreeNode*>(c)->pDevice == dev)
                return {root->text(0), c->text(0)};
        }
    }
    return {};
}

} // namespace tree_steps
