// Steps a person takes in the scope window and its tool windows, built on as_user: a tool
// bar button (or its entry behind the bar's extension button), a tab of a bar too narrow
// for all its tabs, a page of the side panel by its sheet, a control of a scrolled panel
// brought into view first, a field typed and taken with Enter.
#pragma once
#include "tests/ui/support/As_User.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QStyleOptionGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui_test {

// Clicks a button that opens a menu (a drop-down tool button, a tool bar's extension button)
// and then the menu's item of that text, as a person does: the menu runs its own event loop
// from the click, so the item is clicked from inside it once it is shown.
inline bool click_menu_item_of(QToolButton* b, const QString& item)
{
    if (auto r = as_user::can_use(b); !r) {
        ADD_FAILURE() << "cannot open the menu: " << r.message();
        return false;
    }
    auto done = std::make_shared<bool>(false);
    auto found = std::make_shared<std::string>();
    auto* timer = new QTimer(b);
    timer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    auto shown_at = std::make_shared<int>(-1);
    QObject::connect(timer, &QTimer::timeout, b, [timer, item, done, found, ticks, shown_at] {
        ++*ticks;
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const bool give_up = *ticks > 2000;
        if (!m || !m->isVisible()) {
            if (give_up || *done) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        if (*done || give_up) {
            // A click that did not end the menu: close it, so the test goes on and fails.
            if (give_up) *done = false;
            m->close();
            timer->stop();
            timer->deleteLater();
            return;
        }
        // The menu ignores a release that comes within a double click's time of its
        // opening; a person's click on an item comes later.
        if (*shown_at < 0) *shown_at = *ticks;
        if ((*ticks - *shown_at) * 5 < QApplication::doubleClickInterval() + 20) return;
        QAction* a = nullptr;
        for (QAction* x : m->actions())
            if (!x->isSeparator() && as_user::plain(x->text()).trimmed() == item) a = x;
        if (!a || !a->isVisible() || !a->isEnabled()) {
            for (QAction* x : m->actions())
                if (x->isVisible() && !x->isSeparator()) *found += " '" + as_user::plain(x->text()).toStdString() + "'";
            m->close();
            timer->stop();
            timer->deleteLater();
            return;
        }
        const QRect r = m->actionGeometry(a);
        as_user::detail::move_pointer(m, r.center());
        QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, r.center());
        *done = true;
    });
    QPointer<QTimer> alive(timer);
    timer->start();
    as_user::click(b);
    as_user::wait_until([alive] { return !alive || !alive->isActive(); });
    if (!*done) ADD_FAILURE() << "the menu of " << as_user::describe(b) << " offers no usable '" << item.toStdString() << "':" << *found;
    return *done;
}

// A tool bar button, found by its action, clicked as a person clicks it; one that the bar's
// width leaves out is chosen in the menu of the bar's extension button.
inline bool click_tool(QToolBar* bar, QAction* a)
{
    QWidget* b = bar ? bar->widgetForAction(a) : nullptr;
    if (!b) {
        ADD_FAILURE() << "the tool bar " << as_user::describe(bar) << " has no button for "
                      << (a ? a->objectName().toStdString() : std::string("(no action)"));
        return false;
    }
    if (!b->isVisible() && a->isVisible())
        if (auto* ext = bar->findChild<QToolButton*>("qt_toolbar_ext_button"); ext && ext->isVisible())
            return click_menu_item_of(ext, as_user::plain(a->text()).trimmed());
    return as_user::click(b);
}

// A tab of a bar too narrow for all its tabs: the bar's scroll arrows are clicked until the
// tab is in view, then the tab.
inline bool choose_scrolled_tab(QTabBar* bar, const QString& caption)
{
    int i = -1;
    for (int k = 0; bar && k < bar->count(); ++k)
        if (as_user::plain(bar->tabText(k)).trimmed() == caption) i = k;
    if (i < 0) return as_user::choose_tab(bar, caption);
    for (int k = 0; k < 30; ++k) {
        const QRect r = bar->tabRect(i);
        QToolButton* right = bar->findChild<QToolButton*>("ScrollRightButton");
        QToolButton* left = bar->findChild<QToolButton*>("ScrollLeftButton");
        const int room = bar->width() - (right && right->isVisible() ? 2 * right->width() : 0);
        if (r.left() >= 0 && r.right() < room) break;
        QToolButton* arrow = r.left() < 0 ? left : right;
        // An arrow greyed out has no further to go: the tab is as far in view as it comes.
        if (!arrow || !arrow->isEnabled() || !as_user::click(arrow)) break;
    }
    return as_user::choose_tab(bar, caption);
}

// The tab of a tab widget that shows `sheet`, chosen by the caption a person reads on it.
inline bool choose_sheet(QTabWidget* tabs, QWidget* sheet)
{
    const int i = tabs && sheet ? tabs->indexOf(sheet) : -1;
    if (i < 0) {
        ADD_FAILURE() << "no tab shows " << as_user::describe(sheet);
        return false;
    }
    if (tabs->currentIndex() == i) return true;
    // A tab bar down a scrolled window is brought into view first, at its end nearest the
    // tab: a tab past the bar's end comes in by the bar's arrows.
    QTabBar* bar = tabs->tabBar();
    const QPoint at = bar->tabRect(i).center();
    const QPoint near(std::clamp(at.x(), 0, std::max(0, bar->width() - 1)), std::clamp(at.y(), 0, std::max(0, bar->height() - 1)));
    if (!as_user::scroll_into_view(bar, near)) return false;
    return choose_scrolled_tab(tabs->tabBar(), as_user::plain(tabs->tabText(i)).trimmed());
}

// The window of the main window's work area that holds `w`, or none.
inline QMdiSubWindow* work_area_window_of(QWidget* w)
{
    for (QWidget* c = w; c && !c->isWindow(); c = c->parentWidget())
        if (auto* s = qobject_cast<QMdiSubWindow*>(c)) return s;
    return nullptr;
}

// Where a person clicks a window of the work area to bring it forward: the first part of
// its title bar the other windows leave in view, clear of the window menu's icon at the left
// and the buttons at the right; (-1, -1) where they hide all of it.
inline QPoint title_bar_point(QMdiSubWindow* frame)
{
    const int y = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame) / 2;
    for (int x = 40; x < frame->width() - 100; x += 10)
        if (as_user::detail::reachable(frame, QPoint(x, y))) return {x, y};
    return {-1, -1};
}

// A window of the work area brought in front of the others as a person brings it: a click
// on its title bar, or where the other windows hide all of it, on the window's tab in the
// main window's window tabs.
inline bool bring_window_forward(QMdiSubWindow* frame)
{
    if (!frame || !frame->mdiArea()) {
        ADD_FAILURE() << as_user::describe(frame) << " is no window of the work area";
        return false;
    }
    if (frame->mdiArea()->activeSubWindow() == frame) return true;
    const auto in_front = [frame](const char* by) {
        if (frame->mdiArea()->activeSubWindow() == frame) return true;
        ADD_FAILURE() << "a click on its " << by << " brought " << as_user::describe(frame->widget()) << " no forward";
        return false;
    };
    if (const QPoint at = title_bar_point(frame); at.x() >= 0) return as_user::click(frame, at) && in_front("title bar");
    const QString title = frame->widget() ? frame->widget()->windowTitle() : frame->windowTitle();
    for (QTabBar* tabs : frame->mdiArea()->window()->findChildren<QTabBar*>("TabSet1"))
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == title) return as_user::choose_tab(tabs, as_user::plain(title)) && in_front("tab");
    std::string windows;
    for (const QMdiSubWindow* s : frame->mdiArea()->subWindowList())
        if (s->isVisible())
            windows += " " + as_user::describe(s->widget()) + " at " + std::to_string(s->x()) + "," + std::to_string(s->y()) +
                       " " + std::to_string(s->width()) + "x" + std::to_string(s->height()) + ";";
    ADD_FAILURE() << "no part of the title bar of " << as_user::describe(frame->widget())
                  << " is in view, and it has no window tab:" << windows;
    return false;
}

// Opens every tab that keeps `w` out of sight, the outermost first, as a person clicks
// the tab of the page that holds the control (a run, for one, brings another page forward);
// its window of the work area brought forward first where another window lies over it.
inline bool bring_to_front(QWidget* w)
{
    if (QMdiSubWindow* frame = work_area_window_of(w); frame && frame->mdiArea() && frame->mdiArea()->activeSubWindow() != frame)
        for (QMdiSubWindow* other : frame->mdiArea()->subWindowList())
            if (other != frame && other->isVisible() && !other->isMinimized() &&
                other->geometry().intersects(frame->geometry())) {
                if (!bring_window_forward(frame)) return false;
                break;
            }
    std::vector<std::pair<QTabWidget*, QWidget*>> tabs;
    for (QWidget* c = w; c && !c->isWindow(); c = c->parentWidget()) {
        QWidget* stack = c->parentWidget();
        auto* tw = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tw && tw->indexOf(c) >= 0) tabs.emplace_back(tw, c);
    }
    for (auto it = tabs.rbegin(); it != tabs.rend(); ++it)
        if (it->first->currentWidget() != it->second && !choose_sheet(it->first, it->second)) return false;
    return true;
}

// Clicks the check box of a checkable group box's title, whatever the box does with the
// click (a folding panel may refuse to open and fold back); its page opened and the title
// scrolled into view first, as a person brings it there.
inline bool click_title_check(QGroupBox* box)
{
    if (!box || !box->isCheckable()) {
        ADD_FAILURE() << "no checkable group box: " << as_user::describe(box);
        return false;
    }
    const QPoint at = as_user::detail::title_check_rect(box).center();
    return bring_to_front(box) && as_user::scroll_into_view(box, at) && as_user::click(box, at);
}

// A control of a page of a tab widget or of a scrolled panel: its page opened, brought
// into view with the wheel, then clicked.
inline bool click_in_view(QWidget* w)
{
    return bring_to_front(w) && as_user::scroll_into_view(w) && as_user::click(w);
}
inline bool tick_in_view(QAbstractButton* w, bool on = true)
{
    return bring_to_front(w) && as_user::scroll_into_view(w) && as_user::tick(w, on);
}
inline bool choose_in_view(QWidget* w, const QString& text)
{
    return bring_to_front(w) && as_user::scroll_into_view(w) && as_user::choose(w, text);
}

// The n-th entry of a combo box's list, chosen as a person does: the box's page opened and
// the box brought into view, its list opened with a click and the entry clicked where it
// shows (a list narrower than its entries shows their start, which is where a person
// clicks).
inline bool choose_entry(QComboBox* box, int n)
{
    if (!box || n < 0 || n >= box->count()) {
        ADD_FAILURE() << as_user::describe(box) << " has no entry " << n;
        return false;
    }
    if (!bring_to_front(box) || !as_user::scroll_into_view(box) || !as_user::click(box)) return false;
    QAbstractItemView* view = box->view();
    if (!view->isVisible()) {
        ADD_FAILURE() << "clicking " << as_user::describe(box) << " opened no list";
        return false;
    }
    // The list ignores a release within a double click's time of its opening; a person's
    // next click comes later.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    if (!as_user::click_entry(view, box->model()->index(n, box->modelColumn(), box->rootModelIndex()))) {
        box->hidePopup();
        return false;
    }
    if (view->isVisible() || box->currentIndex() != n) {
        ADD_FAILURE() << as_user::describe(box) << " shows '" << box->currentText().toStdString() << "' after its entry " << n
                      << " was clicked";
        box->hidePopup();
        return false;
    }
    return true;
}

// A field typed into the same way; with `enter` the value is taken with Enter, as a field
// that acts on Enter needs.
// A text of several lines (a configuration) is pasted as a person pastes it from another
// program: the field emptied, then Ctrl+V.
inline bool type_in_view(QWidget* field, const QString& text, bool enter = false)
{
    if (!bring_to_front(field) || !as_user::scroll_into_view(field)) return false;
    if (text.contains('\n')) {
        QGuiApplication::clipboard()->setText(text);   // as the other program leaves it
        if (!as_user::type_into(field, "") || !as_user::press_key(field, Qt::Key_V, Qt::ControlModifier)) return false;
    } else if (!as_user::type_into(field, text)) {
        return false;
    }
    return !enter || as_user::press_key(field, Qt::Key_Return);
}

} // namespace ui_test
