// The PR editor's window tests act as the person at the screen: a field typed into, a list
// entry chosen, a box ticked, a tab clicked, each scrolled into view first as the person
// scrolls the editor's panels to it.
#pragma once
#include "Motion/TPrMode_F.h"
#include "main/TProjectTree_F.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"
#include "tests/ui/support/User_Steps.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace pr_editor_test {

// Types a text into an edit field, replacing what it holds.
inline void type_in(QWidget* field, const QString& text)
{
    ASSERT_TRUE(as_user::scroll_into_view(field));
    ASSERT_TRUE(as_user::type_into(field, text));
}

// Chooses a list entry by its text; a list that also takes typing is opened by its arrow.
inline void choose_in(QComboBox* box, const QString& text)
{
    ASSERT_TRUE(as_user::scroll_into_view(box));
    if (box->isEditable()) {
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.editable = true;
        const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box);
        ASSERT_TRUE(as_user::click(box, arrow.center()));
    }
    ASSERT_TRUE(as_user::choose(box, text));
}

// Chooses the list entry at a place of the list (the person reads its text there).
inline void choose_in(QComboBox* box, int index)
{
    ASSERT_TRUE(index >= 0 && index < box->count()) << box->objectName().toStdString() << " has no entry " << index;
    choose_in(box, box->itemText(index));
    ASSERT_EQ(box->currentIndex(), index) << "an earlier entry of " << box->objectName().toStdString() << " has the same text";
}

// Chooses a list entry with the keyboard: a click gives the list the focus (Escape closes
// what it opened), then the entry's text is typed and the list goes to the entry that
// begins so. For a list narrower than its entries, where a click at an entry's middle
// would miss the list.
inline void choose_by_keys(QComboBox* box, const QString& text)
{
    ASSERT_TRUE(as_user::scroll_into_view(box));
    ASSERT_TRUE(as_user::click(box));
    if (box->view()->isVisible()) {
        ASSERT_TRUE(as_user::press_key(box, Qt::Key_Escape));
    }
    ASSERT_TRUE(as_user::wait_until([&] { return !box->view()->isVisible(); }));
    // The list takes keys typed within a short time as one search; a person's earlier
    // typing has ended before.
    QTest::qWait(QApplication::keyboardInputInterval() + 20);
    for (QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A');
        ASSERT_TRUE(as_user::press_key(box, key));
    }
    ASSERT_EQ(box->currentText(), text) << box->objectName().toStdString();
}

// Clicks the tab at a place of a tab bar.
inline void choose_in(QTabBar* bar, int index)
{
    ASSERT_TRUE(index >= 0 && index < bar->count()) << bar->objectName().toStdString() << " has no tab " << index;
    ASSERT_TRUE(as_user::scroll_into_view(bar));
    ASSERT_TRUE(as_user::choose_tab(bar, bar->tabText(index)));
}

// A button pressed, and a check box ticked, as the person does (scrolled into view first).
using ui_steps::press;
using ui_steps::tick_box;

// The editor opened as a person opens it: the device's "PR Mode Setup" node under "Motion"
// in the project tree. The program shows the window in its work area and activates it once
// the tree's change is done.
inline TPrMode_F* open_from_tree(DEVICE_APP* dev)
{
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    const QStringList at = tree_steps::device_path(tree, dev);
    if (at.size() != 2) {
        ADD_FAILURE() << "the project tree shows no node of the device";
        return nullptr;
    }
    if (!as_user::tree_node(tree, {at[0], at[1], "Motion", "PR Mode Setup"})) return nullptr;
    TPrMode_F* w = TPrMode_F::Of_Device(dev);
    EXPECT_NE(w, nullptr) << "the node opened no PR editor";
    if (w) {
        EXPECT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    }
    return w;
}

} // namespace pr_editor_test
