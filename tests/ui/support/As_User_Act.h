// The person's hands on a widget that As_User_Reach.h found reachable: scrolling it into
// view, clicks, presses and releases, pointer moves and drags, the mouse rested for a tool
// tip, the wheel, ticks of check boxes and group boxes, keys and typing into a field.
#pragma once
#include "tests/ui/support/As_User_Reach.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QToolTip>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace as_user {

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
// window system brings the pointer's moves to the window under it. Never through QTest's
// widget path: that moves the platform's cursor, whose move reaches the first window lying
// there, later, and whose place outlives the test: a window a later test shows under it
// takes the pointer's entry and draws the hover of the control there. A widget not shown
// has no window: the move is sent to it alone.
inline void move_pointer(QWidget* w, QPoint local)
{
    if (QWindow* win = w->window()->windowHandle()) {
        QTest::mouseMove(win, win->mapFromGlobal(w->mapToGlobal(local)));
    } else {
        QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, QGuiApplication::mouseButtons(),
                         QGuiApplication::keyboardModifiers());
        QApplication::sendEvent(w, &move);
    }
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

// Rests the mouse on a point of a widget (hover's checks and move) until the tool tip
// comes, and reads it: the help event that Qt's tool tip timer sends to the widget under
// the resting pointer, sent at once; the tool tip's rich text, or empty when none shows.
inline QString tool_tip_at(QWidget* w, QPoint local)
{
    // A tip still fading from an earlier rest would read as this one's.
    QToolTip::hideText();
    if (!wait_until([] { return !QToolTip::isVisible(); })) {
        ADD_FAILURE() << "an earlier tool tip does not go";
        return {};
    }
    if (!hover(w, local)) return {};
    QWidget* top = w->window();
    const QPoint global = w->mapToGlobal(local);
    QWidget* under = top->childAt(top->mapFromGlobal(global));
    if (!under) under = top;
    QHelpEvent rest(QEvent::ToolTip, under->mapFromGlobal(global), global);
    QApplication::sendEvent(under, &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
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

// Drags a grip (a splitter's handle) with the left button from a point of it by an offset:
// the grip is checked as a click there, and the pointer ends wherever the offset takes it
// inside the grip's window, as a person drags a handle across what lies beside it.
inline bool drag_grip(QWidget* grip, QPoint from, QPoint by)
{
    if (auto r = detail::reachable(grip, from); !r) {
        ADD_FAILURE() << "cannot drag: " << r.message();
        return false;
    }
    QWidget* top = grip->window();
    const QPoint to = grip->mapTo(top, from + by);
    if (!top->rect().contains(to)) {
        ADD_FAILURE() << "the drag of " << describe(grip) << " would end outside its window";
        return false;
    }
    detail::activate(grip);
    QWindow* win = top->windowHandle();
    if (!win) {
        ADD_FAILURE() << "the window " << describe(top) << " is not shown";
        return false;
    }
    const auto at = [grip, win](QPoint p) { return win->mapFromGlobal(grip->mapToGlobal(p)); };
    QTest::mouseMove(win, at(from));
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, at(from));
    QTest::mouseMove(win, at(from + by));
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, at(from + by));
    detail::settle();
    return true;
}

// Turns the mouse wheel over a point of a widget by `notches` (one notch is 120; positive
// turns away from the person), with the checks of a click there. The turn comes through
// the widget's window as the window system brings it: to the widget lying under the
// pointer, passed on to its parents while none takes it, and giving the focus to a widget
// that takes the focus by the wheel, as a person's wheel does.
inline bool wheel(QWidget* w, QPoint local, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return detail::act_at(w, local, "cannot turn the wheel over: ", [&] {
        detail::move_pointer(w, local);
        const QPointF global(w->mapToGlobal(local));
        QWindow* win = w->window()->windowHandle();
        QWheelEvent ev(win ? win->mapFromGlobal(global) : QPointF(local), global, QPoint(), QPoint(0, 120 * notches),
                       Qt::NoButton, mods, Qt::NoScrollPhase, false);
        // The window system's events are spontaneous, and the toolkit passes only those on
        // to the parents and lets them give the focus; sendEvent would make it synthetic.
        QSpontaneKeyEvent::setSpontaneous(&ev);
        qApp->notify(win ? static_cast<QObject*>(win) : w, &ev);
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

} // namespace as_user
