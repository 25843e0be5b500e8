// Whether a person could act on a widget, the check every call of As_User.h makes first:
// the widget visible, enabled, inside its window's shown area and on the screen, its
// window in front (no modal window, pop-up or tool window over it) and no other widget
// covering the point the mouse would go. Also the waits and names the other parts share,
// and where a person clicks a button.
#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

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

} // namespace as_user
