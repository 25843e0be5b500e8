// Steps on the project tree that many window tests take, as a person takes them: a
// device's node (the first, or the n-th) shown and clicked, or its right-click menu used.
#pragma once
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_APP.h"
#include "main/MyTreeNode.h"
#include "tests/ui/support/As_User.h"

#include <QStringList>
#include <QTreeWidget>

namespace tree_steps {

// The point a person clicks on the n-th device's node (the root expanded and the node
// scrolled into view first); an invalid point when there is no such node.
inline QPoint device_point(QTreeWidget* tree, int n)
{
    QTreeWidgetItem* root = tree->topLevelItem(0);
    if (!root || root->childCount() <= n) return {-1, -1};
    tree->expandItem(root);
    QTreeWidgetItem* node = root->child(n);
    tree->scrollToItem(node);
    const QRect r = tree->visualItemRect(node);
    return {r.left() + 5, r.center().y()};
}
inline QPoint first_device_point(QTreeWidget* tree) { return device_point(tree, 0); }

// The n-th device's node clicked (the menus follow the chosen device).
inline bool choose_device(QTreeWidget* tree, int n)
{
    const QPoint p = device_point(tree, n);
    if (p.x() < 0) {
        ADD_FAILURE() << "the project tree shows no device " << n;
        return false;
    }
    return as_user::click(tree->viewport(), p);
}
inline bool choose_first_device(QTreeWidget* tree) { return choose_device(tree, 0); }

// An item of the n-th device's right-click menu, its node clicked first when `choose`.
inline bool device_menu(QTreeWidget* tree, int n, const QString& item, bool choose = false)
{
    if (choose && !choose_device(tree, n)) return false;
    const QPoint p = device_point(tree, n);
    if (p.x() < 0) {
        ADD_FAILURE() << "the project tree shows no device " << n;
        return false;
    }
    return as_user::context_menu(tree->viewport(), p, item);
}
inline bool first_device_menu(QTreeWidget* tree, const QString& item, bool choose = false)
{
    return device_menu(tree, 0, item, choose);
}

// The n-th device connected through its node's menu: true once its link is open (the
// failure names the device's last error).
inline bool connect_device(QTreeWidget* tree, int n, DEVICE_APP* dev, bool choose = false)
{
    if (!device_menu(tree, n, "Connect", choose)) return false;
    const bool open = as_user::wait_until([&] { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); });
    if (!open) ADD_FAILURE() << "the device did not come on line: " << dev->Get_Last_Error();
    return open;
}
inline bool connect_first_device(QTreeWidget* tree, DEVICE_APP* dev, bool choose = false)
{
    return connect_device(tree, 0, dev, choose);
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
