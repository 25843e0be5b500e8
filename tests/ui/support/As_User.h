// Window tests act as the person at the screen: every call here first checks that a person
// could do it (the widget is visible, enabled, not covered by another widget at the point
// the mouse would go, inside its window's shown area and on the screen) and fails the test,
// naming the widget and its window, when not. Only then does it act, through QTest, as a
// person does: the mouse at the widget's centre, keys to the focused widget, menus opened
// from the menu bar, tree nodes expanded by their arrows and clicked.
//
// Inside a modal window of the scripted prompt seam (tests/support/Scripted_Prompt.h) the
// same calls play the user: the seam shows the window and runs the test's act on it.
#pragma once
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace as_user {

// "name (class) in window 'title' (name)", for the failure messages.
inline std::string describe(const QWidget* w)
{
    if (!w) return "(no widget)";
    std::string s = w->objectName().isEmpty() ? std::string("(unnamed)") : w->objectName().toStdString();
    s += std::string(" (") + w->metaObject()->className() + ")";
    const QWidget* top = w->window();
    if (top && top != w) {
        s += " in window '" + top->windowTitle().toStdString() + "'";
        if (!top->objectName().isEmpty()) s += " (" + top->objectName().toStdString() + ")";
    }
    return s;
}

// The text a person reads on a widget, without the mnemonic marks.
inline QString plain(QString text)
{
    text.replace("&&", QString(QChar(0x1)));
    text.remove('&');
    text.replace(QChar(0x1), '&');
    return text;
}

// Waits, bounded, letting the event loop run, until the condition holds. The bound (about
// ten seconds) counts the pauses between the loop's turns, which a loaded machine stretches
// as it slows the program; the clock ends the wait at twice the bound whatever the turns
// take, so a turn that blocks (a handler waiting out a silent link) cannot stretch it
// without end.
template <class F> bool wait_until(F f, int ms = 10000)
{
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * int64_t(ms));
    for (int waited = 0; waited < ms && std::chrono::steady_clock::now() < ceiling; waited += 5) {
        if (f()) return true;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return f();
}

namespace detail {

inline void settle(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i) QApplication::processEvents();
}

// The layouts that a change asked for, all run, before a person's eye goes to the window:
// a nested layout's request is posted by the one inside it, level after level.
inline void lay_out()
{
    for (int level = 0; level < 16; ++level) QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The part of a widget its parents let show, in its window's coordinates.
inline QRect shown_part(const QWidget* w)
{
    const QWidget* top = w->window();
    if (w == top) return w->rect();
    QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && r.isValid(); p = p->isWindow() ? nullptr : p->parentWidget())
        r &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    return r;
}

// The window a tool window (a floating pane, Qt::Tool) belongs to; the window system keeps
// it in front of that window.
inline QWidget* tool_owner(const QWidget* tool)
{
    return tool->parentWidget() ? tool->parentWidget()->window() : nullptr;
}

// A shown tool window of `owner` (or of one of its tool windows) that lies at the point: the
// active one when several do (the one a person works in is raised), else the last shown.
inline QWidget* tool_window_at(const QWidget* owner, const QPoint& global)
{
    QWidget* found = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets()) {
        if (t->windowType() != Qt::Tool || !t->isVisible() || !t->frameGeometry().contains(global)) continue;
        bool owned = false;
        for (const QWidget* o = tool_owner(t); o && !owned; o = o->windowType() == Qt::Tool ? tool_owner(o) : nullptr)
            owned = o == owner;
        if (!owned) continue;
        if (t == QApplication::activeWindow()) return t;
        found = t;
    }
    return found;
}

// The top-level window a person sees at a point of the screen: an open popup, then a modal
// window, then the active window, then whichever window lies there (the window system
// raises the window a person works in); in front of each of them its tool windows.
inline QWidget* top_level_at(const QPoint& global)
{
    for (QWidget* w : {QApplication::activePopupWidget(), QApplication::activeModalWidget(),
                       QApplication::activeWindow()}) {
        if (!w || !w->isVisible()) continue;
        if (QWidget* tool = tool_window_at(w, global)) return tool;
        if (w->frameGeometry().contains(global)) return w;
    }
    QWidget* w = QApplication::topLevelAt(global);
    if (QWidget* tool = w ? tool_window_at(w, global) : nullptr) return tool;
    return w;
}

// The modal window that keeps a person from the window `top`, or none: a modal window
// other than `top` and its own dialogs' owner (an open pop-up is the modal window's own).
inline QWidget* modal_in_front_of(const QWidget* top)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == top || modal->isAncestorOf(top) || top == QApplication::activePopupWidget()) return nullptr;
    return modal;
}

// Fails with the reason a person could not act on `w` at `local`, or succeeds.
inline ::testing::AssertionResult reachable(QWidget* w, QPoint local)
{
    if (!w) return ::testing::AssertionFailure() << "no widget to act on";
    if (!w->isVisible()) return ::testing::AssertionFailure() << describe(w) << " is not visible";
    if (!w->isEnabled()) return ::testing::AssertionFailure() << describe(w) << " is not enabled";
    QWidget* top = w->window();
    if (!top->isVisible()) return ::testing::AssertionFailure() << "the window of " << describe(w) << " is not shown";
    QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    const QPoint global = w->mapToGlobal(local);
    if (!avail.contains(global))
        return ::testing::AssertionFailure() << describe(w) << " lies at " << global.x() << "," << global.y()
                                             << ", off the screen's " << avail.width() << "x" << avail.height();
    if (!top->geometry().contains(global))
        return ::testing::AssertionFailure() << describe(w) << " lies outside its window";
    // Cut off by a parent (a widget in front of it is found below).
    if (!shown_part(w).contains(w->mapTo(top, local)))
        return ::testing::AssertionFailure() << describe(w) << " is cut off at the point a person would click";
    if (QWidget* modal = modal_in_front_of(top))
        return ::testing::AssertionFailure() << describe(w) << " is behind the modal window '"
                                             << modal->windowTitle().toStdString() << "'";
    QWidget* seen_top = top_level_at(global);
    if (seen_top != top)
        return ::testing::AssertionFailure() << describe(w) << " is covered by the window "
                                             << (seen_top ? describe(seen_top) : std::string("(none)"));
    QWidget* hit = top->childAt(top->mapFromGlobal(global));
    if (!hit) hit = top;
    if (hit != w && !w->isAncestorOf(hit))
        return ::testing::AssertionFailure() << describe(w) << " is covered by " << describe(hit);
    return ::testing::AssertionSuccess();
}

// A person clicking into a window makes it the active one.
inline void activate(QWidget* w)
{
    QWidget* top = w->window();
    if (QApplication::activeWindow() == top || QApplication::activePopupWidget()) return;
    top->activateWindow();
    top->raise();
    for (int i = 0; i < 100 && QApplication::activeWindow() != top; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A window hidden and shown again, or left in front when a dialog closed, keeps the
    // offscreen platform's focus, which then reports no change and activates nothing; a
    // window system activates the window a person clicks into.
    if (QApplication::activeWindow() != top && top->windowHandle() && QGuiApplication::focusWindow() == top->windowHandle())
        QApplication::setActiveWindow(top);
}

// The checks every act of the mouse makes first (the widget visible, enabled, uncovered
// and on the screen at that point): refused with `refusal` and the reason, or the widget's
// window brought forward, the act done and its events let run.
template <class F> bool act_at(QWidget* w, QPoint p, const char* refusal, F act)
{
    if (auto r = reachable(w, p); !r) {
        ADD_FAILURE() << refusal << r.message();
        return false;
    }
    activate(w);
    act();
    settle();
    return true;
}

// Where a person clicks a button: its centre, or, for a check box or radio button wider
// than its text, the indicator and text it reacts to.
inline QPoint click_point(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
        const QRect r = b->style()->subElementRect(radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect, &opt, b);
        if (!r.isEmpty()) return r.intersected(b->rect()).center();
    }
    return w->rect().center();
}

// A person's double click: press, release, press, release, through the window as the
// window system delivers them, so that the toolkit makes the double click of the second
// press and each press goes to the widget at the point at that moment (a first click may
// have opened an edit box there). QTest's widget double click sends the double-click event
// alone, which an item view takes for a press and a grid for nothing.
inline void double_click_at(QWidget* w, QPoint local)
{
    QWidget* top = w->window();
    QWindow* win = top->windowHandle();
    if (!win) {
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, local);
        return;
    }
    QTest::mouseDClick(win, Qt::LeftButton, Qt::NoModifier, win->mapFromGlobal(w->mapToGlobal(local)));
}

} // namespace detail

// A widget is usable by a person: visible, enabled, uncovered and on the screen at its
// click point. Use for a check that must fail when the window hides what the job needs.
inline ::testing::AssertionResult can_use(QWidget* w)
{
    if (!w) return ::testing::AssertionFailure() << "no widget";
    return detail::reachable(w, detail::click_point(w));
}

// Scrolls the widget into view as a person does, with the mouse wheel over each scrolled
// area that holds it (a work area, a scroll area), until its centre shows; fails when the
// areas cannot scroll that far. `local` names another point of the widget to bring into
// view (a button a widget draws itself).
inline bool scroll_into_view(QWidget* w, QPoint local = QPoint(-1, -1))
{
    if (!w) {
        ADD_FAILURE() << "no widget to scroll to";
        return false;
    }
    detail::lay_out();   // a part a click just showed has its place only once laid out
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(p);
        if (!area || !area->viewport()->isAncestorOf(w)) continue;
        QWidget* vp = area->viewport();
        for (int turns = 0; turns < 400; ++turns) {
            const QPoint c = w->mapTo(vp, local.x() < 0 ? w->rect().center() : local);
            const QRect view = vp->rect();
            int dy = 0, dx = 0;
            if (c.y() >= view.bottom()) dy = -120;
            else if (c.y() < view.top()) dy = 120;
            if (c.x() >= view.right()) dx = -120;
            else if (c.x() < view.left()) dx = 120;
            if (!dy && !dx) break;
            const int before_v = area->verticalScrollBar()->value(), before_h = area->horizontalScrollBar()->value();
            const QPoint at = view.center();
            // Shift turns the wheel sideways.
            QWheelEvent wheel(at, vp->mapToGlobal(at), QPoint(), QPoint(0, dy ? dy : dx), Qt::NoButton,
                              dy ? Qt::NoModifier : Qt::AltModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp, &wheel);
            detail::settle(1);
            if (area->verticalScrollBar()->value() == before_v && area->horizontalScrollBar()->value() == before_h) {
                ADD_FAILURE() << "the area " << describe(area) << " scrolls no further towards " << describe(w);
                return false;
            }
        }
    }
    detail::settle();
    return true;
}

// Clicks a widget (a button, a tab, a frame) at its centre with the left button.
inline bool click(QWidget* w)
{
    const QPoint p = w ? detail::click_point(w) : QPoint();
    return detail::act_at(w, p, "cannot click: ", [&] {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p);
    });
}

// Clicks a widget at a point of its own (a button a widget draws itself, as a list of
// category buttons does), with the same checks as at its centre.
inline bool click(QWidget* w, QPoint local)
{
    return detail::act_at(w, local, "cannot click: ", [&] {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, local);
    });
}

// Clicks a widget where `click` would, with keys held (Shift, Ctrl) as a person holds them
// through the click.
inline bool click_holding(QWidget* w, Qt::KeyboardModifiers mods)
{
    const QPoint p = w ? detail::click_point(w) : QPoint();
    return detail::act_at(w, p, "cannot click: ", [&] {
        QTest::mouseClick(w, Qt::LeftButton, mods, p);
    });
}

// Double-clicks a widget at its centre.
inline bool double_click(QWidget* w, QPoint local = QPoint(-1, -1))
{
    const QPoint p = local.x() < 0 && w ? w->rect().center() : local;
    return detail::act_at(w, p, "cannot double-click: ", [&] {
        detail::double_click_at(w, p);
    });
}
// Presses the left button on a widget at its centre and keeps it down (a jog button held),
// with the checks of a click; `release` lets it go.
inline bool press(QWidget* w)
{
    const QPoint p = w ? w->rect().center() : QPoint();
    return detail::act_at(w, p, "cannot press: ", [&] {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p);
    });
}

// Lets go of the button held on the widget since `press`. The finger comes up wherever the
// widget is now (it may have been disabled or covered meanwhile), so nothing is refused.
inline bool release(QWidget* w)
{
    if (!w) {
        ADD_FAILURE() << "no widget to release the button over";
        return false;
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    detail::settle();
    return true;
}

// Presses the left button at a point of the widget's own (a chart's point picked with the
// mouse) and keeps it down; `move_to` then drags, `release` lets it go.
inline bool press(QWidget* w, QPoint local)
{
    return detail::act_at(w, local, "cannot press: ", [&] {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, local);
    });
}

// Moves the mouse over a widget to a point of its own, as a person's hand does on its way:
// with no button down the widget sees the pointer rest there (a chart's read-out follows
// it), with the button a `press` keeps down it is a drag.
inline bool move_to(QWidget* w, QPoint local)
{
    return detail::act_at(w, local, "cannot move the mouse there: ", [&] {
        // The move as the window system reports it to the widget under the pointer, with the
        // buttons held since `press`. QTest moves a pointer with no button held by placing the
        // cursor, which reports nothing when it is there already and goes to whichever window
        // lies first at that point.
        const QPointF at(local);
        QMouseEvent me(QEvent::MouseMove, at, QPointF(w->mapToGlobal(local)), Qt::NoButton, QTestPrivate::qtestMouseButtons,
                       Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        QSpontaneKeyEvent::setSpontaneous(&me);
        QApplication::instance()->notify(w, &me);
    });
}

// Lets go of the left button held since `press` at a point of the widget, where a drag ends.
inline bool release(QWidget* w, QPoint local)
{
    if (!w) {
        ADD_FAILURE() << "no widget to release the button over";
        return false;
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, local);
    detail::settle();
    return true;
}

// The same with another mouse button held (a widget that reacts to the right or the
// middle button as to the left).
inline bool press(QWidget* w, Qt::MouseButton button)
{
    const QPoint p = w ? w->rect().center() : QPoint();
    return detail::act_at(w, p, "cannot press: ", [&] {
        QTest::mousePress(w, button, Qt::NoModifier, p);
    });
}
// The button may come up away from the widget, at a point of the widget's own (outside it
// when the person has slid off).
inline bool release(QWidget* w, Qt::MouseButton button, QPoint local = QPoint(-1, -1))
{
    if (!w) {
        ADD_FAILURE() << "no widget to release the button over";
        return false;
    }
    QTest::mouseRelease(w, button, Qt::NoModifier, local == QPoint(-1, -1) ? w->rect().center() : local);
    detail::settle();
    return true;
}

namespace detail {
// The pointer moved, no button held, to a point of a widget: through its window, as the
// window system brings the pointer's moves to the window under it (QTest's widget path
// moves the platform's cursor, whose move reaches the first window lying there, later).
inline void move_pointer(QWidget* w, QPoint local)
{
    if (QWindow* win = w->window()->windowHandle())
        QTest::mouseMove(win, win->mapFromGlobal(w->mapToGlobal(local)));
    else
        QTest::mouseMove(w, local);
}
} // namespace detail

// Moves the mouse, no button held, to a point of a widget (a plot that reads the pointer's
// position), with the checks of a click at that point. The hand arrives from the pixel beside
// the point (left of it, or right at the widget's left edge), so the point's move always
// comes: the toolkit drops a move to where the pointer already rests (an earlier window's
// hover there), and the scope's plots ignore a move to the last point any of them saw.
inline bool hover(QWidget* w, QPoint local)
{
    return detail::act_at(w, local, "cannot move the mouse onto: ", [&] {
        detail::move_pointer(w, local + QPoint(local.x() > 0 ? -1 : 1, 0));
        detail::move_pointer(w, local);
    });
}

// Drags with the left button from one point of a widget to another: the mouse moved to the
// first, pressed, moved with the button held, released at the second. Both points are
// checked as a click's.
inline bool drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    for (const QPoint p : {from, to})
        if (auto r = detail::reachable(w, p); !r) {
            ADD_FAILURE() << "cannot drag on: " << r.message();
            return false;
        }
    detail::activate(w);
    // The whole drag through the window, as the window system delivers it, so that the
    // pointer's place is one for the toolkit and the window alike.
    if (QWindow* win = w->window()->windowHandle()) {
        const auto at = [w, win](QPoint p) { return win->mapFromGlobal(w->mapToGlobal(p)); };
        QTest::mouseMove(win, at(from));
        QTest::mousePress(win, Qt::LeftButton, mods, at(from));
        QTest::mouseMove(win, at(to));   // the button is held: a move with it down
        QTest::mouseRelease(win, Qt::LeftButton, mods, at(to));
    } else {
        QTest::mouseMove(w, from);
        QTest::mousePress(w, Qt::LeftButton, mods, from);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, mods, to);
    }
    detail::settle();
    return true;
}

// Turns the mouse wheel over a point of a widget by `notches` (one notch is 120; positive
// turns away from the person), with the checks of a click there.
inline bool wheel(QWidget* w, QPoint local, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return detail::act_at(w, local, "cannot turn the wheel over: ", [&] {
        QTest::mouseMove(w, local);
        QWheelEvent ev(QPointF(local), QPointF(w->mapToGlobal(local)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, mods,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &ev);
    });
}

// Ticks (on) or clears (off) a check box or checkable button by clicking it, when it is
// not already so.
inline bool tick(QAbstractButton* check, bool on = true)
{
    if (!check) {
        ADD_FAILURE() << "no check box to tick";
        return false;
    }
    if (check->isChecked() == on) {
        if (auto r = can_use(check); !r) {
            ADD_FAILURE() << "cannot tick: " << r.message();
            return false;
        }
        return true;
    }
    if (!as_user::click(check)) return false;
    if (check->isChecked() != on) {
        ADD_FAILURE() << "clicking " << describe(check) << " did not " << (on ? "tick" : "clear") << " it";
        return false;
    }
    return true;
}

namespace detail {
// Where a checkable group box draws its title's check box.
inline QRect title_check_rect(QGroupBox* box)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    opt.text = box->title();
    opt.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, box);
}
} // namespace detail

// Ticks a checkable group box by clicking its title's check box.
inline bool tick(QGroupBox* box, bool on = true)
{
    if (!box || !box->isCheckable()) {
        ADD_FAILURE() << "no checkable group box: " << describe(box);
        return false;
    }
    if (box->isChecked() == on) return true;
    const QRect r = detail::title_check_rect(box);
    if (auto res = detail::reachable(box, r.center()); !res) {
        ADD_FAILURE() << "cannot tick: " << res.message();
        return false;
    }
    detail::activate(box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, r.center());
    detail::settle();
    if (box->isChecked() != on) {
        ADD_FAILURE() << "clicking " << describe(box) << " did not " << (on ? "tick" : "clear") << " it";
        return false;
    }
    return true;
}

// Presses a key (with modifiers) where the window's keyboard focus is, as a keyboard does;
// a shortcut of the window (Alt+R, a menu's key) is found through the shortcut map. An open
// pop-up takes the key whatever window is named. Refused for a window behind a modal one: a
// person can neither click into it nor reach it with the keyboard.
inline bool press_key(QWidget* window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    if (!window) {
        ADD_FAILURE() << "no window for the key";
        return false;
    }
    QWidget* top = window->window();
    if (!top->isVisible()) {
        ADD_FAILURE() << "the window " << describe(top) << " is not shown";
        return false;
    }
    if (QWidget* modal = QApplication::activePopupWidget() ? nullptr : detail::modal_in_front_of(top)) {
        ADD_FAILURE() << "cannot press a key in " << describe(top) << ": it is behind the modal window '"
                      << modal->windowTitle().toStdString() << "'";
        return false;
    }
    // A person clicks into the window first to give it the keyboard.
    detail::activate(top);
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = top->focusWidget();
    if (!target) {
        ADD_FAILURE() << "no widget of " << describe(top) << " has the keyboard focus";
        return false;
    }
    QTest::keyPress(target, static_cast<Qt::Key>(key), mods);
    // The key comes up where the focus is by then: Tab or a shortcut may have moved it on,
    // or closed the widget that took the press.
    QWidget* up = QApplication::activePopupWidget();
    if (!up) up = QApplication::focusWidget();
    if (up) QTest::keyRelease(up, static_cast<Qt::Key>(key), mods);
    detail::settle();
    return true;
}

// Presses a key while a pop-up (a list's entries, a menu) is open, where the window system
// delivers it: to the pop-up's part that has the focus (a list's entries), else the pop-up.
inline bool press_key_in_popup(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) {
        ADD_FAILURE() << "no pop-up is open for the key";
        return false;
    }
    QWidget* target = popup->focusWidget() ? popup->focusWidget() : popup;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
    detail::settle();
    return true;
}

// Types a text into an edit field, a spin box or an editable combo box: a click into the
// field, everything in it selected (End and Shift+Home in a line, else Ctrl+A), then the
// text's keys. Nothing else is pressed:
// a field that takes its value on Enter or on leaving it gets that from the test.
inline bool type_into(QWidget* field, const QString& text)
{
    if (!field) {
        ADD_FAILURE() << "no field to type into";
        return false;
    }
    QWidget* target = field;
    if (auto* c = qobject_cast<QComboBox*>(field); c && c->lineEdit()) target = c->lineEdit();
    QPoint p = target->rect().center();
    if (auto* sb = qobject_cast<QAbstractSpinBox*>(field)) {
        // The text part, not the arrows.
        QLineEdit* le = sb->findChild<QLineEdit*>();
        if (le) p = le->geometry().center();
    }
    if (auto r = detail::reachable(target, p); !r) {
        ADD_FAILURE() << "cannot type into: " << r.message();
        return false;
    }
    if (auto* le = qobject_cast<QLineEdit*>(target); le && le->isReadOnly()) {
        ADD_FAILURE() << describe(field) << " is read-only";
        return false;
    }
    detail::activate(target);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, p);
    detail::settle();
    const auto in_field = [target](QWidget* f) {
        return f && (f == target || target->isAncestorOf(f) || f->focusProxy() == target || target->focusProxy() == f);
    };
    QWidget* focus = QApplication::focusWidget();
    if (!in_field(focus) && in_field(target->window()->focusWidget())) {
        // The click gave the field its window's focus, but the window's activation on the
        // offscreen platform came late or went elsewhere: active again, the window hands the
        // keyboard to the widget the click chose.
        detail::activate(target);
        focus = QApplication::focusWidget();
    }
    if (!in_field(focus)) {
        // A field that takes the focus only by Tab, or not at all, gets no keys from a click.
        ADD_FAILURE() << describe(field) << " takes no keyboard focus from a click (it is at " << describe(focus) << ")";
        return false;
    }
    if (qobject_cast<QLineEdit*>(focus)) {
        // End, then Shift+Home: selects the whole line whatever shortcut Ctrl+A has here.
        QTest::keyClick(focus, Qt::Key_End);
        QTest::keyClick(focus, Qt::Key_Home, Qt::ShiftModifier);
    } else {
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    }
    if (text.isEmpty()) {
        QTest::keyClick(focus, Qt::Key_Delete);
    } else {
        // A line break is the Return key (a text field of several lines).
        const QStringList lines = text.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(focus, Qt::Key_Return);
            if (!lines[i].isEmpty()) QTest::keyClicks(focus, lines[i]);
        }
    }
    detail::settle();
    return true;
}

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
    QTest::mouseMove(vp, r.center());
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
        detail::activate(c);
        if (!c->view()->isVisible()) QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
        detail::settle();
        QAbstractItemView* view = c->view();
        if (!view->isVisible()) {
            ADD_FAILURE() << "clicking " << describe(c) << " opened no list";
            return false;
        }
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
    detail::activate(c);
    if (!c->view()->isVisible()) QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
    detail::settle();
    QAbstractItemView* view = c->view();
    if (!view->isVisible()) {
        ADD_FAILURE() << "clicking " << describe(c) << " opened no list";
        return false;
    }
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
            QTest::mouseMove(m, ir.center());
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
        QTest::mouseMove(m, ir.center());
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
    QTest::mouseMove(m, ir.center());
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

enum class Walk { Done, Failed, Rebuilt };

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
        settle();
        if (watch.rebuilt) return Walk::Rebuilt;
        const QRect r = tree->visualItemRect(node);
        QWidget* vp = tree->viewport();
        if (r.isEmpty() || !vp->rect().contains(r.center())) {
            ADD_FAILURE() << "the node '" << it->toStdString() << "' cannot be brought into view";
            return Walk::Failed;
        }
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
// the tree on the way, the person sees it drawn anew and walks it again from the top.
inline bool tree_node(QTreeWidget* tree, std::initializer_list<QString> path, bool double_click = false)
{
    if (!tree || path.size() == 0) {
        ADD_FAILURE() << "no tree or no path";
        return false;
    }
    for (int walks = 0; walks < 10; ++walks) {
        detail::Tree_Rebuild_Watch watch(tree->model());
        const detail::Walk w = detail::walk_tree(tree, path, double_click, watch);
        if (w != detail::Walk::Rebuilt) return w == detail::Walk::Done;
    }
    ADD_FAILURE() << "the tree " << describe(tree) << " was rebuilt under every walk to '"
                  << std::data(path)[path.size() - 1].toStdString() << "'";
    return false;
}
template <class... T> bool tree_node(QTreeWidget* tree, const QString& first, const T&... rest)
{
    return tree_node(tree, {first, QString(rest)...});
}

namespace detail {

inline bool shown_to_person(const QWidget* w)
{
    return w->isVisible() && !shown_part(w).isEmpty();
}

// Where a label's text lies on it: the box its plain text takes, or its contents for rich
// text.
inline QRect label_text_rect(const QLabel* l)
{
    QRect cr = l->contentsRect();
    const int m = l->margin();
    cr.adjust(m, m, -m, -m);
    const bool rich = l->textFormat() == Qt::RichText || l->textFormat() == Qt::MarkdownText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (rich) return cr;
    const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0) | int(Qt::TextShowMnemonic);
    return l->fontMetrics().boundingRect(cr, flags, l->text()).intersected(cr);
}

// Where a group box draws its title.
inline QRect group_title_rect(QGroupBox* box)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.subControls = QStyle::SC_GroupBoxLabel | (box->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
    opt.text = box->title();
    opt.textAlignment = box->alignment();
    opt.lineWidth = 1;
    opt.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    const QRect r = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    return r.isEmpty() ? box->rect() : r;
}

// Each text a widget shows, with where: `note(text, widget that draws it, box in that
// widget's coordinates)`.
template <class F> void each_text(QWidget* w, F note)
{
    if (auto* l = qobject_cast<QLabel*>(w)) note(l->text(), w, label_text_rect(l));
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) note(plain(b->text()), w, w->rect());
    else if (auto* e = qobject_cast<QLineEdit*>(w)) note(e->text(), w, w->rect());
    else if (auto* c = qobject_cast<QComboBox*>(w)) note(c->currentText(), w, w->rect());
    else if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) note(sb->text(), w, w->rect());
    else if (auto* t = qobject_cast<QTextEdit*>(w)) note(t->toPlainText(), t->viewport(), t->viewport()->rect());
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) note(p->toPlainText(), p->viewport(), p->viewport()->rect());
    else if (auto* g = qobject_cast<QGroupBox*>(w)) note(plain(g->title()), w, group_title_rect(g));
    else if (auto* s = qobject_cast<QStatusBar*>(w)) note(s->currentMessage(), w, w->rect());
    if (auto* tb = qobject_cast<QTabBar*>(w))
        for (int i = 0; i < tb->count(); ++i)
            if (tb->isTabVisible(i)) note(plain(tb->tabText(i)), w, tb->tabRect(i));
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
        // The entries in view: what the viewport shows.
        QWidget* vp = v->viewport();
        const QRect vr = vp->rect();
        QAbstractItemModel* m = v->model();
        std::vector<QModelIndex> todo{v->rootIndex()};
        int budget = 20000;
        while (!todo.empty() && budget > 0) {
            const QModelIndex parent = todo.back();
            todo.pop_back();
            for (int r = 0; r < m->rowCount(parent) && budget > 0; ++r)
                for (int c = 0; c < m->columnCount(parent) && budget > 0; ++c, --budget) {
                    const QModelIndex i = m->index(r, c, parent);
                    const QRect at = v->visualRect(i);
                    if (!vr.intersects(at)) continue;
                    note(i.data().toString(), vp, at & vr);
                    if (c == 0 && m->hasChildren(i)) todo.push_back(i);
                }
        }
    }
    if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model()) {
        QWidget* vp = h->viewport();
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s)) continue;
            const int pos = h->sectionViewportPosition(s), size = h->sectionSize(s);
            const QRect at = h->orientation() == Qt::Horizontal ? QRect(pos, 0, size, vp->height())
                                                                : QRect(0, pos, vp->width(), size);
            note(h->model()->headerData(s, h->orientation()).toString(), vp, at & vp->rect());
        }
    }
}

// The widget a person sees at a point of `parent` (in its coordinates): its topmost shown
// child there, deepest first. A widget that lets the mouse through is seen only where it
// fills its background (a hint label); a frame line or a picture of lines drawn over others
// lets them show. `looked_at` and its parents are always seen.
inline QWidget* seen_at(QWidget* parent, QPoint p, const QWidget* looked_at)
{
    const QObjectList& kids = parent->children();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        auto* c = qobject_cast<QWidget*>(*it);
        if (!c || c->isWindow() || c->isHidden()) continue;
        const QPoint q = c->mapFromParent(p);
        if (!c->rect().contains(q) || (!c->mask().isEmpty() && !c->mask().contains(q))) continue;
        if (QWidget* deeper = seen_at(c, q, looked_at)) return deeper;
        if (!c->testAttribute(Qt::WA_TransparentForMouseEvents) || c->autoFillBackground() || c == looked_at ||
            c->isAncestorOf(looked_at))
            return c;
    }
    return nullptr;
}

// Whether a person sees a box of a widget: at least half of the part of it that its parents
// let show lies on the screen with no other widget or window in front of it (judged on a
// grid of points over it). `cover` names what lies in front where it does not show.
struct Sight {
    bool seen = false;
    QWidget* cover = nullptr;
};
inline Sight sight_of(QWidget* where, const QRect& area)
{
    QWidget* top = where->window();
    const QRect shown = shown_part(where).translated(-where->mapTo(top, QPoint(0, 0)));
    const QRect r = area & shown;
    if (r.isEmpty()) return {};
    QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    const int nx = std::clamp(r.width() / 12, 1, 6), ny = std::clamp(r.height() / 12, 1, 3);
    Sight out;
    int open = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const QPoint p(r.left() + (2 * i + 1) * r.width() / (2 * nx), r.top() + (2 * j + 1) * r.height() / (2 * ny));
            const QPoint global = where->mapToGlobal(p);
            if (!avail.contains(global)) continue;
            if (QWidget* front = top_level_at(global); front != top) {
                if (front) out.cover = front;
                continue;
            }
            // Another widget of the window in front; the widget itself, a part of it, or a
            // parent where the widget has a hole (a mask) is no cover.
            QWidget* hit = seen_at(top, top->mapFromGlobal(global), where);
            if (hit && hit != where && !where->isAncestorOf(hit) && !hit->isAncestorOf(where)) {
                out.cover = hit;
                continue;
            }
            ++open;
        }
    out.seen = 2 * open >= nx * ny;
    return out;
}

} // namespace detail

// What a window's visible widgets show (labels, buttons, fields, group titles, tabs, the
// entries in view of lists and tables) and its title, whether or not something lies in
// front of them: a check of every text the window has on show.
inline QStringList shown_texts(QWidget* window)
{
    QStringList out;
    if (!window) return out;
    out << window->windowTitle();
    const auto add = [&out](const QString& s, QWidget*, const QRect&) { out << s; };
    if (detail::shown_to_person(window)) detail::each_text(window, add);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (detail::shown_to_person(w)) detail::each_text(w, add);
    return out;
}

// Passes when a visible widget of the window shows the text (as part of what it shows) where
// a person sees it: not covered by another widget or window, not cut off; or when the shown
// window's (or form's) title holds it.
inline ::testing::AssertionResult sees(QWidget* window, const QString& text)
{
    if (!window) return ::testing::AssertionFailure() << "no window to look at";
    // The title shows on the window's frame, or where the window hosts a form (its tab).
    if (window->isVisible() && window->windowTitle().contains(text)) return ::testing::AssertionSuccess();
    bool hidden = false;
    QWidget* cover = nullptr;
    bool found = false;
    const auto look = [&](QWidget* w) {
        if (!detail::shown_to_person(w)) return;
        detail::each_text(w, [&](const QString& s, QWidget* where, const QRect& area) {
            if (found || !s.contains(text)) return;
            const detail::Sight sight = detail::sight_of(where, area);
            if (sight.seen) {
                found = true;
                return;
            }
            hidden = true;
            if (sight.cover) cover = sight.cover;
        });
    };
    look(window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (found) break;
        look(w);
    }
    if (found) return ::testing::AssertionSuccess();
    if (hidden)
        return ::testing::AssertionFailure() << describe(window) << " has '" << text.toStdString()
                                             << "' on show, but a person cannot see it: "
                                             << (cover ? "covered by " + describe(cover) : std::string("out of view"));
    const QStringList shown = shown_texts(window);
    std::string all;
    for (const QString& s : shown)
        if (!s.trimmed().isEmpty() && all.size() < 3000) all += " '" + s.left(80).toStdString() + "'";
    return ::testing::AssertionFailure() << describe(window) << " shows no '" << text.toStdString() << "'; it shows:" << all;
}

// Passes when a person reads a button's or a label's whole text: it is shown, uncovered,
// not cut by its parents (a scrolled area's edge included) and as large as its text asks (a
// narrower button clips it, "Emergency Stop" showing as "Emerge"). A button with neither
// text nor picture fails: it tells a person nothing.
inline ::testing::AssertionResult sees_whole(QWidget* w)
{
    auto* b = qobject_cast<QAbstractButton*>(w);
    auto* l = qobject_cast<QLabel*>(w);
    if (!b && !l) return ::testing::AssertionFailure() << "no button or label to look at";
    const QString text = plain(b ? b->text() : l->text());
    const std::string who = describe(w) + " '" + text.toStdString() + "'";
    if (b && text.trimmed().isEmpty() && b->icon().isNull())
        return ::testing::AssertionFailure() << describe(w) << " shows neither a text nor a picture";
    if (!detail::shown_to_person(w)) return ::testing::AssertionFailure() << who << " is not on show";
    const QRect part = detail::shown_part(w);
    if (part.size() != w->size())
        return ::testing::AssertionFailure() << who << " is cut by its parents to " << part.width() << "x" << part.height()
                                             << " of " << w->width() << "x" << w->height();
    // A label that wraps needs its width's height; any other text its own size.
    QSize need = b ? w->sizeHint() : w->minimumSizeHint();
    if (w->hasHeightForWidth()) need.setHeight(w->heightForWidth(w->width()));
    if (w->width() < need.width() || w->height() < need.height())
        return ::testing::AssertionFailure() << who << " is " << w->width() << "x" << w->height() << ", its text needs "
                                             << need.width() << "x" << need.height();
    const detail::Sight sight = detail::sight_of(w, w->rect());
    if (!sight.seen)
        return ::testing::AssertionFailure() << who << " is out of view" << (sight.cover ? ", covered by " + describe(sight.cover) : "");
    return ::testing::AssertionSuccess();
}

// Passes when a person reads a label's whole text: the label is shown, its text fits the
// room the label gives it (no letter cut off at an edge), and every point of the text's
// box, its edges included, shows the label itself: no other widget or window lies over
// any part of it. Stricter than `sees`, which asks only that most of it shows.
inline ::testing::AssertionResult reads_whole(QLabel* label)
{
    if (!label || !detail::shown_to_person(label))
        return ::testing::AssertionFailure() << (label ? describe(label) : std::string("no label")) << " is not on show";
    QRect room = label->contentsRect();
    room.adjust(label->margin(), label->margin(), -label->margin(), -label->margin());
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0) | int(Qt::TextShowMnemonic);
    const QRect need = label->fontMetrics().boundingRect(room, flags, label->text());
    if (need.width() > room.width() || need.height() > room.height())
        return ::testing::AssertionFailure() << describe(label) << " '" << label->text().toStdString() << "' needs "
                                             << need.width() << "x" << need.height() << " of its " << room.width()
                                             << "x" << room.height();
    QWidget* top = label->window();
    const QRect box = need & room;
    const QRect shown = detail::shown_part(label).translated(-label->mapTo(top, QPoint(0, 0)));
    if (!shown.contains(box))
        return ::testing::AssertionFailure() << describe(label) << " '" << label->text().toStdString() << "' is partly out of view";
    const int nx = std::clamp(box.width() / 4, 2, 24), ny = std::clamp(box.height() / 3, 2, 8);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const QPoint p(box.left() + i * (box.width() - 1) / (nx - 1), box.top() + j * (box.height() - 1) / (ny - 1));
            const QPoint global = label->mapToGlobal(p);
            QWidget* front = detail::top_level_at(global);
            QWidget* hit = front == top ? detail::seen_at(top, top->mapFromGlobal(global), label) : front;
            if (hit != label && !label->isAncestorOf(hit))
                return ::testing::AssertionFailure() << describe(label) << " '" << label->text().toStdString()
                                                     << "' is covered at " << p.x() << "," << p.y() << " by "
                                                     << (hit ? describe(hit) : std::string("nothing of the window"));
        }
    return ::testing::AssertionSuccess();
}

} // namespace as_user
