// Choosing what a window offers by the text a person reads on it: an entry of a combo
// box, a list, a table or a tree (found by its text, brought into view and clicked), a tab,
// a slider's value, an item of the menu bar's menus or of a context menu, and a node of a
// tree reached by opening the nodes on its way.
#pragma once
#include "tests/ui/support/As_User_Act.h"
#include "tests/ui/support/As_User_Reach.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>

namespace as_user {

namespace detail {

inline bool click_index(QAbstractItemView* view, const QModelIndex& idx, bool dbl = false)
{
    view->scrollTo(idx);   // a person scrolls the list to the entry first
    settle();
    const QRect r = view->visualRect(idx);
    QWidget* vp = view->viewport();
    const QPoint p = r.intersected(vp->rect()).center();
    if (r.isEmpty() || !vp->rect().contains(p)) {
        ADD_FAILURE() << "the entry '" << idx.data().toString().toStdString() << "' of " << describe(view)
                      << " cannot be brought into view";
        return false;
    }
    if (auto res = reachable(vp, p); !res) {
        ADD_FAILURE() << "cannot click the entry '" << idx.data().toString().toStdString() << "': " << res.message();
        return false;
    }
    activate(vp);
    if (dbl)
        double_click_at(vp, p);
    else
        QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, p);
    settle();
    return true;
}

inline QModelIndex find_row(QAbstractItemModel* m, const QModelIndex& parent, const QString& text, int column = 0)
{
    const QString want = plain(text).trimmed();
    for (int r = 0; r < m->rowCount(parent); ++r) {
        const QModelIndex i = m->index(r, column, parent);
        if (plain(i.data().toString()).trimmed() == want) return i;
    }
    return {};
}

inline std::string entries(QAbstractItemModel* m, const QModelIndex& parent = {})
{
    std::string s;
    for (int r = 0; r < m->rowCount(parent) && r < 40; ++r) s += " '" + m->index(r, 0, parent).data().toString().toStdString() + "'";
    return s;
}

// In a combo box's open list: the entry brought into view and clicked where it shows, then
// the list closed over it. False (the list closed) when the entry cannot be clicked or the
// box does not show it after.
inline bool click_open_entry(QComboBox* c, const QModelIndex& idx, const QString& text)
{
    QAbstractItemView* view = c->view();
    // The popup ignores a release that comes within a double click's time of its opening
    // (so the opening click's own release does not choose); a person's next click comes later.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    // A person judges the entry once the list is up and laid out: its popup shown, the view
    // sized (its resize and layout events delivered) and the entry placed. A loaded machine
    // may deliver those only after a few more events.
    QWidget* popup = view->window();
    QWidget* vp = view->viewport();
    const auto laid_out = [&] {
        if (!view->isVisible() || vp->rect().isEmpty() || popup->testAttribute(Qt::WA_PendingResizeEvent) ||
            vp->testAttribute(Qt::WA_PendingResizeEvent))
            return false;
        view->scrollTo(idx);
        return !view->visualRect(idx).isEmpty();
    };
    settle();
    wait_until([&] { return !popup->isVisible() || laid_out(); }, 10000);
    if (!popup->isVisible()) {
        ADD_FAILURE() << "the list of " << describe(c) << " closed before its entry '" << text.toStdString()
                      << "' could be clicked";
        return false;
    }
    view->scrollTo(idx);
    settle();
    const QRect r = view->visualRect(idx);
    if (r.isEmpty() || !vp->rect().contains(r.center())) {
        ADD_FAILURE() << "the entry '" << text.toStdString() << "' of " << describe(c) << " cannot be brought into view";
        c->hidePopup();
        return false;
    }
    if (!(idx.flags() & Qt::ItemIsEnabled)) {
        ADD_FAILURE() << "the entry '" << text.toStdString() << "' of " << describe(c) << " is not enabled";
        c->hidePopup();
        return false;
    }
    detail::move_pointer(vp, r.center());
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, r.center());
    settle();
    if (view->isVisible()) {
        ADD_FAILURE() << "the list of " << describe(c) << " stayed open";
        c->hidePopup();
        return false;
    }
    if (plain(c->currentText()).trimmed() != plain(text).trimmed()) {
        ADD_FAILURE() << describe(c) << " shows '" << c->currentText().toStdString() << "' after choosing '"
                      << text.toStdString() << "'";
        return false;
    }
    return true;
}
// Opens a closed combo box's list with a click at `at` (a person's click, after the box
// is activated): false, with the failure added, when no list opened.
inline bool click_list_open(QComboBox* c, const QPoint& at)
{
    activate(c);
    if (!c->view()->isVisible()) QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
    settle();
    if (!c->view()->isVisible()) {
        ADD_FAILURE() << "clicking " << describe(c) << " opened no list";
        return false;
    }
    return true;
}

} // namespace detail

// Chooses an entry by its text: in a combo box its list is opened with a click and the entry
// clicked; in a list or table the entry (first column) is brought into view and clicked.
inline bool choose(QWidget* box, const QString& text)
{
    if (auto* c = qobject_cast<QComboBox*>(box)) {
        // An editable box opens its list from its arrow; a click on its text only edits it.
        QPoint at = c->rect().center();
        if (c->isEditable()) {
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = true;
            const QRect arrow = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, c);
            if (!arrow.isEmpty()) at = arrow.center();
        }
        if (auto r = detail::reachable(c, at); !r) {
            ADD_FAILURE() << "cannot open the list: " << r.message();
            return false;
        }
        const QModelIndex idx = detail::find_row(c->model(), c->rootModelIndex(), text, c->modelColumn());
        if (!idx.isValid()) {
            ADD_FAILURE() << describe(c) << " offers no '" << text.toStdString() << "':" << detail::entries(c->model());
            return false;
        }
        if (!detail::click_list_open(c, at)) return false;
        return detail::click_open_entry(c, idx, text);
    }
    if (auto* v = qobject_cast<QAbstractItemView*>(box)) {
        if (!v->model()) {
            ADD_FAILURE() << describe(v) << " has no entries";
            return false;
        }
        const QModelIndex idx = detail::find_row(v->model(), v->rootIndex(), text);
        if (!idx.isValid()) {
            ADD_FAILURE() << describe(v) << " offers no '" << text.toStdString() << "':" << detail::entries(v->model(), v->rootIndex());
            return false;
        }
        return detail::click_index(v, idx);
    }
    ADD_FAILURE() << describe(box) << " is neither a combo box nor a list";
    return false;
}

// Chooses an entry of a combo box whose list is filled as it opens (the entry cannot be
// looked for before): the list opened with a click, then the entry clicked where it shows.
inline bool choose_when_open(QComboBox* c, const QString& text)
{
    if (!c || c->isEditable()) {
        ADD_FAILURE() << "no closed list to open: " << describe(c);
        return false;
    }
    const QPoint at = c->rect().center();
    if (auto r = detail::reachable(c, at); !r) {
        ADD_FAILURE() << "cannot open the list: " << r.message();
        return false;
    }
    if (!detail::click_list_open(c, at)) return false;
    const QModelIndex idx = detail::find_row(c->model(), c->rootModelIndex(), text, c->modelColumn());
    if (!idx.isValid()) {
        ADD_FAILURE() << describe(c) << " offers no '" << text.toStdString() << "':" << detail::entries(c->model());
        c->hidePopup();
        return false;
    }
    return detail::click_open_entry(c, idx, text);
}

// Chooses a cell or row of a view by its model index (found by the test from what the view
// shows): brought into view and clicked, or double-clicked.
inline bool click_entry(QAbstractItemView* view, const QModelIndex& idx, bool double_click = false)
{
    if (!view || !idx.isValid()) {
        ADD_FAILURE() << "no such entry in " << describe(view);
        return false;
    }
    return detail::click_index(view, idx, double_click);
}

// Ticks (on) or clears (off) the check box of an entry of a checkable list or tree by a
// click on its box, when it is not already so.
inline bool tick_entry(QAbstractItemView* view, const QModelIndex& idx, bool on = true)
{
    if (!view || !idx.isValid()) {
        ADD_FAILURE() << "no such entry in " << describe(view);
        return false;
    }
    const auto checked = [&] { return idx.data(Qt::CheckStateRole).toInt() == Qt::Checked; };
    if (checked() == on) return true;
    view->scrollTo(idx);
    detail::settle();
    QStyleOptionViewItem opt;
    opt.initFrom(view->viewport());
    opt.rect = view->visualRect(idx);
    opt.index = idx;
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.text = idx.data().toString();
    opt.showDecorationSelected = true;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, view);
    const QPoint p = box.isEmpty() ? QPoint(opt.rect.left() + 8, opt.rect.center().y()) : box.center();
    if (opt.rect.isEmpty() || !view->viewport()->rect().contains(p)) {
        ADD_FAILURE() << "the entry '" << opt.text.toStdString() << "' of " << describe(view) << " cannot be brought into view";
        return false;
    }
    if (auto res = detail::reachable(view->viewport(), p); !res) {
        ADD_FAILURE() << "cannot tick the entry '" << opt.text.toStdString() << "': " << res.message();
        return false;
    }
    detail::activate(view->viewport());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    detail::settle();
    if (checked() != on) {
        ADD_FAILURE() << "clicking the box of '" << opt.text.toStdString() << "' in " << describe(view) << " did not "
                      << (on ? "tick" : "clear") << " it";
        return false;
    }
    return true;
}

// A tab of a tab bar, by its caption.
inline bool choose_tab(QTabBar* bar, const QString& caption)
{
    if (!bar) {
        ADD_FAILURE() << "no tab bar";
        return false;
    }
    for (int i = 0; i < bar->count(); ++i) {
        if (plain(bar->tabText(i)).trimmed() != plain(caption).trimmed()) continue;
        if (!bar->isTabVisible(i) || !bar->isTabEnabled(i)) {
            ADD_FAILURE() << "the tab '" << caption.toStdString() << "' of " << describe(bar) << " is hidden or disabled";
            return false;
        }
        const QRect r = bar->tabRect(i);
        if (auto res = detail::reachable(bar, r.center()); !res) {
            ADD_FAILURE() << "cannot click the tab '" << caption.toStdString() << "': " << res.message();
            return false;
        }
        detail::activate(bar);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
        detail::settle();
        return true;
    }
    std::string tabs;
    for (int i = 0; i < bar->count(); ++i) tabs += " '" + bar->tabText(i).toStdString() + "'";
    ADD_FAILURE() << describe(bar) << " has no tab '" << caption.toStdString() << "':" << tabs;
    return false;
}

// The tab of a tab widget that shows `page`, by the caption a person reads on it.
inline bool choose_tab(QTabWidget* tabs, QWidget* page)
{
    const int i = tabs && page ? tabs->indexOf(page) : -1;
    if (i < 0) {
        ADD_FAILURE() << "no tab of " << describe(tabs) << " holds " << describe(page);
        return false;
    }
    return choose_tab(tabs->tabBar(), tabs->tabText(i));
}

// Clicks a frame or group box where none of its own controls lie (its lower left corner,
// inside the frame line), as a person clicks a box to choose it.
inline bool click_box(QWidget* box)
{
    if (!box) {
        ADD_FAILURE() << "no box to click";
        return false;
    }
    return click(box, QPoint(3, box->height() - 3));
}

// Moves a slider to a value as a person does with the keyboard: a click on its handle,
// then the arrow keys one step at a time (each step a change of its own).
inline bool slide_to(QSlider* slider, int value)
{
    if (!slider) {
        ADD_FAILURE() << "no slider";
        return false;
    }
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = slider->orientation();
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.upsideDown = slider->invertedAppearance() != (slider->orientation() == Qt::Horizontal && slider->isRightToLeft());
    opt.subControls = QStyle::SC_SliderHandle | QStyle::SC_SliderGroove;
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
    if (!click(slider, handle.isEmpty() ? slider->rect().center() : handle.center())) return false;
    if (QApplication::focusWidget() != slider) {
        ADD_FAILURE() << describe(slider) << " takes no keyboard focus";
        return false;
    }
    while (slider->value() != value) {
        const int before = slider->value();
        const bool up = value > before;
        const bool horizontal = slider->orientation() == Qt::Horizontal;
        QTest::keyClick(slider, horizontal ? (up != slider->isRightToLeft() ? Qt::Key_Right : Qt::Key_Left)
                                           : (up ? Qt::Key_Up : Qt::Key_Down));
        detail::settle();
        if (slider->value() == before) {
            ADD_FAILURE() << describe(slider) << " moves no further than " << before << " towards " << value;
            return false;
        }
    }
    return true;
}

namespace detail {

inline QAction* find_action(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* a : actions)
        if (!a->isSeparator() && plain(a->text()).trimmed() == plain(text).trimmed()) return a;
    return nullptr;
}

inline std::string action_texts(const QList<QAction*>& actions)
{
    std::string s;
    for (QAction* a : actions)
        if (!a->isSeparator() && a->isVisible()) s += " '" + plain(a->text()).toStdString() + "'";
    return s;
}

inline bool wait_shown(QWidget* w)
{
    for (int i = 0; i < 200 && !w->isVisible(); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return w->isVisible();
}

} // namespace detail

// Opens a menu of the window's menu bar and walks its items by their texts, clicking the
// last: menu(window, "File", "Open"), menu(window, "Tools", "Burn", "Encoder").
inline bool menu(QWidget* window, std::initializer_list<QString> path)
{
    if (!window || path.size() < 2) {
        ADD_FAILURE() << "a menu path needs a window, a menu and an item";
        return false;
    }
    QMenuBar* bar = nullptr;
    if (auto* mw = qobject_cast<QMainWindow*>(window->window())) bar = mw->menuBar();
    if (!bar) bar = window->window()->findChild<QMenuBar*>();
    if (!bar) {
        ADD_FAILURE() << describe(window) << " has no menu bar";
        return false;
    }
    auto it = path.begin();
    QAction* a = detail::find_action(bar->actions(), *it);
    if (!a || !a->isVisible()) {
        ADD_FAILURE() << "the menu bar of " << describe(window) << " shows no '" << it->toStdString()
                      << "':" << detail::action_texts(bar->actions());
        return false;
    }
    if (!a->isEnabled()) {
        ADD_FAILURE() << "the menu '" << it->toStdString() << "' is disabled";
        return false;
    }
    const QRect r = bar->actionGeometry(a);
    if (auto res = detail::reachable(bar, r.center()); !res) {
        ADD_FAILURE() << "cannot open the menu '" << it->toStdString() << "': " << res.message();
        return false;
    }
    detail::activate(bar);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
    QMenu* m = a->menu();
    if (!m || !detail::wait_shown(m)) {
        ADD_FAILURE() << "the menu '" << it->toStdString() << "' did not open";
        return false;
    }
    for (++it; it != path.end(); ++it) {
        QAction* item = detail::find_action(m->actions(), *it);
        if (!item || !item->isVisible()) {
            ADD_FAILURE() << "the menu shows no '" << it->toStdString() << "':" << detail::action_texts(m->actions());
            m->close();
            return false;
        }
        if (!item->isEnabled()) {
            ADD_FAILURE() << "the menu item '" << it->toStdString() << "' is disabled";
            for (QWidget* p = QApplication::activePopupWidget(); p; p = QApplication::activePopupWidget()) p->close();
            return false;
        }
        const QRect ir = m->actionGeometry(item);
        if (auto res = detail::reachable(m, ir.center()); !res) {
            ADD_FAILURE() << "cannot click the menu item '" << it->toStdString() << "': " << res.message();
            for (QWidget* p = QApplication::activePopupWidget(); p; p = QApplication::activePopupWidget()) p->close();
            return false;
        }
        if (item->menu()) {
            detail::move_pointer(m, ir.center());
            QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, ir.center());
            m = item->menu();
            if (!detail::wait_shown(m)) {
                ADD_FAILURE() << "the submenu '" << it->toStdString() << "' did not open";
                return false;
            }
            continue;
        }
        if (std::next(it) != path.end()) {
            ADD_FAILURE() << "the menu item '" << it->toStdString() << "' has no submenu";
            return false;
        }
        detail::move_pointer(m, ir.center());
        QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, ir.center());
        detail::settle();
        return true;
    }
    ADD_FAILURE() << "the menu path ends on a submenu";
    return false;
}
template <class... T> bool menu(QWidget* window, const QString& first, const T&... rest)
{
    return menu(window, {first, QString(rest)...});
}

// Right-clicks a widget at a point and gives back the pop-up menu it opened, shown, for a
// test that reads what the menu offers (and closes it, or chooses with a click in it);
// fails when the click opens no menu.
inline QMenu* right_click(QWidget* w, QPoint local)
{
    if (auto r = detail::reachable(w, local); !r) {
        ADD_FAILURE() << "cannot right-click: " << r.message();
        return nullptr;
    }
    detail::activate(w);
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, local);
    // Qt sends the context menu event on the press for a spontaneous event only; send it as
    // the window system would after the right click.
    QContextMenuEvent ev(QContextMenuEvent::Mouse, local, w->mapToGlobal(local));
    QApplication::sendEvent(w, &ev);
    detail::settle();
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!m || !m->isVisible()) {
        ADD_FAILURE() << "a right click on " << describe(w) << " opened no menu";
        return nullptr;
    }
    return m;
}

// Chooses an item of a context (pop-up) menu that a right click on `w` opened.
inline bool context_menu(QWidget* w, QPoint local, const QString& item)
{
    QMenu* m = right_click(w, local);
    if (!m) return false;
    QAction* a = detail::find_action(m->actions(), item);
    if (!a || !a->isVisible() || !a->isEnabled()) {
        ADD_FAILURE() << "the menu offers no usable '" << item.toStdString() << "':" << detail::action_texts(m->actions());
        m->close();
        return false;
    }
    const QRect ir = m->actionGeometry(a);
    detail::move_pointer(m, ir.center());
    QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, ir.center());
    detail::settle();
    return true;
}

namespace detail {

// Notes whether a tree's items were taken away while a person looked for a node: the
// program rebuilds its project tree on a link's notice or at a connect's end, and the nodes
// found before are gone (and their items freed).
class Tree_Rebuild_Watch {
public:
    explicit Tree_Rebuild_Watch(QAbstractItemModel* m)
        : removed_(QObject::connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, [this] { rebuilt = true; })),
          reset_(QObject::connect(m, &QAbstractItemModel::modelAboutToBeReset, [this] { rebuilt = true; }))
    {
    }
    ~Tree_Rebuild_Watch()
    {
        QObject::disconnect(removed_);
        QObject::disconnect(reset_);
    }
    Tree_Rebuild_Watch(const Tree_Rebuild_Watch&) = delete;
    Tree_Rebuild_Watch& operator=(const Tree_Rebuild_Watch&) = delete;
    bool rebuilt = false;

private:
    QMetaObject::Connection removed_, reset_;
};

// Rebuilt: the program took the nodes away during the walk. Moved: the program scrolled the
// tree under the person (its own selection of a node brings that node into view), so the
// node the person was about to act on is no longer where they saw it.
enum class Walk { Done, Failed, Rebuilt, Moved };

inline Walk walk_tree(QTreeWidget* tree, std::initializer_list<QString> path, bool double_click,
                      const Tree_Rebuild_Watch& watch)
{
    auto match = [](auto count, auto child, const QString& want) -> QTreeWidgetItem* {
        QTreeWidgetItem* found = nullptr;
        int partial = 0;
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* c = child(i);
            if (c->isHidden()) continue;
            const QString t = plain(c->text(0)).trimmed();
            if (t == want.trimmed()) return c;
            if (t.contains(want.trimmed())) {
                found = c;
                ++partial;
            }
        }
        return partial == 1 ? found : nullptr;
    };
    QTreeWidgetItem* node = nullptr;
    for (auto it = path.begin(); it != path.end(); ++it) {
        QTreeWidgetItem* next =
            node ? match(node->childCount(), [node](int i) { return node->child(i); }, *it)
                 : match(tree->topLevelItemCount(), [tree](int i) { return tree->topLevelItem(i); }, *it);
        if (!next) {
            std::string have;
            const int n = node ? node->childCount() : tree->topLevelItemCount();
            for (int i = 0; i < n; ++i)
                have += " '" + (node ? node->child(i) : tree->topLevelItem(i))->text(0).toStdString() + "'";
            ADD_FAILURE() << "the tree " << describe(tree) << " shows no node '" << it->toStdString() << "' here:" << have;
            return Walk::Failed;
        }
        node = next;
        tree->scrollToItem(node);
        QWidget* vp = tree->viewport();
        const auto in_view = [&] {
            const QRect r = tree->visualItemRect(node);
            return !r.isEmpty() && vp->rect().contains(r.center());
        };
        settle();
        if (watch.rebuilt) return Walk::Rebuilt;
        if (!in_view()) {
            // Scrolled again with nothing run in between: a node in view now was moved by
            // the program meanwhile; one that is not cannot be shown at all.
            tree->scrollToItem(node);
            if (in_view()) return Walk::Moved;
            ADD_FAILURE() << "the node '" << it->toStdString() << "' cannot be brought into view";
            return Walk::Failed;
        }
        const QRect r = tree->visualItemRect(node);
        if (std::next(it) != path.end()) {
            if (node->isExpanded()) continue;
            // The arrow before the node's text.
            const QPoint arrow(r.left() - tree->indentation() / 2, r.center().y());
            if (arrow.x() < 0 || node->childIndicatorPolicy() == QTreeWidgetItem::DontShowIndicator ||
                (node->childCount() == 0 && node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)) {
                ADD_FAILURE() << "the node '" << it->toStdString() << "' has nothing to open";
                return Walk::Failed;
            }
            if (auto res = reachable(vp, arrow); !res) {
                ADD_FAILURE() << "cannot open the node '" << it->toStdString() << "': " << res.message();
                return Walk::Failed;
            }
            activate(vp);
            if (watch.rebuilt) return Walk::Rebuilt;
            if (tree->visualItemRect(node) != r) return Walk::Moved;
            QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, arrow);
            settle();
            if (watch.rebuilt) return Walk::Rebuilt;
            if (!node->isExpanded()) {
                ADD_FAILURE() << "clicking the arrow of '" << it->toStdString() << "' did not open it";
                return Walk::Failed;
            }
            continue;
        }
        const QPoint p = r.intersected(vp->rect()).center();
        if (auto res = reachable(vp, p); !res) {
            ADD_FAILURE() << "cannot click the node '" << it->toStdString() << "': " << res.message();
            return Walk::Failed;
        }
        if (node->isDisabled()) {
            ADD_FAILURE() << "the node '" << it->toStdString() << "' is disabled";
            return Walk::Failed;
        }
        activate(vp);
        if (watch.rebuilt) return Walk::Rebuilt;
        if (tree->visualItemRect(node) != r) return Walk::Moved;
        if (double_click)
            double_click_at(vp, p);
        else
            QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, p);
        settle();
        return Walk::Done;   // what the click does may rebuild the tree: that is its own
    }
    return Walk::Failed;
}

} // namespace detail

// Walks a tree by its nodes' texts from a top-level node, opening each node on the way with
// its arrow, and clicks the last: tree_node(tree, "[Device#01] ...", "Setting", "Gear Ratio").
// A node matches by its whole text, or else by being the only node of its level that
// contains the text (a device node's text carries its state). When the program rebuilds
// the tree on the way, or scrolls it under the person's eyes, the person sees it drawn anew
// and walks it again from the top.
inline bool tree_node(QTreeWidget* tree, std::initializer_list<QString> path, bool double_click = false)
{
    if (!tree || path.size() == 0) {
        ADD_FAILURE() << "no tree or no path";
        return false;
    }
    for (int walks = 0; walks < 10; ++walks) {
        detail::Tree_Rebuild_Watch watch(tree->model());
        const detail::Walk w = detail::walk_tree(tree, path, double_click, watch);
        if (w != detail::Walk::Rebuilt && w != detail::Walk::Moved) return w == detail::Walk::Done;
    }
    ADD_FAILURE() << "the tree " << describe(tree) << " was rebuilt or moved under every walk to '"
                  << std::data(path)[path.size() - 1].toStdString() << "'";
    return false;
}
template <class... T> bool tree_node(QTreeWidget* tree, const QString& first, const T&... rest)
{
    return tree_node(tree, {first, QString(rest)...});
}

} // namespace as_user
