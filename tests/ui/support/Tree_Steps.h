// Steps on the project tree that many window tests take, as a person takes them: the
// first device's node shown and clicked, or its right-click menu used.
#pragma once
#include "tests/ui/support/As_User.h"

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

} // namespace tree_steps
