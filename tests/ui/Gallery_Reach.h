// What a person can reach of a window, read as the window tests' acts read it
// (support/As_User_Reach.h): every enabled control the window shows (a button, a box, an
// edit, a list, a tab) has a size, and at the point a person would click it lies inside the
// part its parents show (inside their masks too), or in a part a person scrolls to or opens
// by dragging a splitter; on the screen; and under no other widget of its window, taking
// the click there itself. A tab past the end of its bar is reached by the bar's scroll
// buttons, so a bar without them must show it. A control that fails is one a person cannot
// use at this screen size, so each is a fault of the window, one line naming the control
// and what keeps a person from it.
#pragma once
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Gallery_Checks.h"
#include "support/As_User_Reach.h"

namespace gallery {

// A widget a person acts on: not the part of another control (a combo box's or spin box's
// own edit, an item view's header or viewport, a scrolled area's bars) and not one of Qt's
// own helpers.
inline bool is_control(const QWidget* w)
{
    if (w->objectName().startsWith("qt_")) return false;
    const QWidget* p = w->parentWidget();
    if (p && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))) return false;
    if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QHeaderView*>(w)) return false;
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->isCheckable();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// Whether a tab bar shows the scroll buttons that bring a tab past its end into view.
inline bool scrolls_its_tabs(const QTabBar* tb)
{
    for (const QToolButton* b : tb->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisible()) return true;
    return false;
}

// The points a person clicks a control at: a button's (its indicator and text for a check
// box), each tab a tab bar shows (whole, or the part of it the bar shows when the bar has
// no scroll buttons that bring the rest in), the centre of the rest.
inline std::vector<QPoint> click_points(QWidget* w)
{
    if (auto* tb = qobject_cast<QTabBar*>(w)) {
        std::vector<QPoint> out;
        const bool scrolls = scrolls_its_tabs(tb);
        for (int i = 0; i < tb->count(); ++i) {
            if (!tb->isTabVisible(i) || !tb->isTabEnabled(i)) continue;
            const QRect r = tb->tabRect(i);
            if (tb->rect().contains(r)) out.push_back(r.center());
            else if (!scrolls && tb->rect().intersects(r)) out.push_back(r.intersected(tb->rect()).center());
        }
        return out;
    }
    return {as_user::detail::click_point(w)};
}

// A tab that lies wholly past the end of its bar, which has no scroll buttons to bring it
// in: named, or empty.
inline std::string tab_past_the_end(const QTabBar* tb)
{
    if (scrolls_its_tabs(tb)) return {};
    for (int i = 0; i < tb->count(); ++i)
        if (tb->isTabVisible(i) && tb->isTabEnabled(i) && !tb->rect().intersects(tb->tabRect(i)))
            return "cut off: tab '" + tb->tabText(i).toStdString() + "' of " + name_of(tb) +
                   " lies past the bar's end, which has no scroll buttons";
    return {};
}

// The sub-window of the main window's work area that holds a widget, or none.
inline const QMdiSubWindow* sub_window_of(const QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (auto* s = qobject_cast<const QMdiSubWindow*>(w)) return s;
    return nullptr;
}

// Whether a person scrolls the area far enough, with its bars (none turned off), to bring
// a point that lies `past` pixels beyond its view (below or right of it when positive)
// into it: the bar's room left that way covers it (an item view scrolls by items, so any
// room left will do).
inline bool scrolls_to(const QAbstractScrollArea* a, Qt::Orientation o, int past)
{
    if (past == 0) return true;
    const QScrollBar* bar = o == Qt::Vertical ? a->verticalScrollBar() : a->horizontalScrollBar();
    const Qt::ScrollBarPolicy policy = o == Qt::Vertical ? a->verticalScrollBarPolicy() : a->horizontalScrollBarPolicy();
    if (policy == Qt::ScrollBarAlwaysOff) return false;
    const int room = past > 0 ? bar->maximum() - bar->value() : bar->value() - bar->minimum();
    return qobject_cast<const QAbstractItemView*>(a) ? room > 0 : room >= std::abs(past);
}

// Why a person cannot act on the control at `local`, or empty: cut off by a parent where
// no scrolled area scrolls to it, off the screen, or under another widget of its window.
// A point past a scrolled area's view is read where the person's scrolling brings it, at
// the view's edge, and there the area's own content must be in front.
inline std::string reach_fault(QWidget* w, QPoint local, const QRect& screen)
{
    QWidget* top = w->window();
    if (w->width() <= 0 || w->height() <= 0) return "of no size: " + name_of(w);
    const std::string at = " at " + std::to_string(local.x()) + "," + std::to_string(local.y());
    QPoint p = local;
    const QWidget* in_front = w;   // what a person must find at the point; none past a splitter
    // The widget whose mask leaves the point out (a widget shows only what its mask leaves),
    // or none. A point that lies past the edge of a splitter's pane as well comes into view
    // as the person drags the handle: a frame taller than its pane masks what the pane does
    // not hold, as the device status frame masks the rows it cannot show whole.
    const QWidget* masked_by = nullptr;
    for (const QWidget* c = w;; c = c->parentWidget()) {
        if (!masked_by && !c->mask().isEmpty() && !c->mask().contains(p)) masked_by = c;
        if (c == top) break;
        const QWidget* parent = c->parentWidget();
        p = c->mapToParent(p);
        if (parent->rect().contains(p)) continue;
        const QRect view = parent->rect();
        // A pane of a splitter grows as the person drags the splitter's handle, whose edge
        // then lies at the point: the pane itself must be in view.
        if (auto* split = qobject_cast<const QSplitter*>(parent->parentWidget())) {
            const bool along = split->orientation() == Qt::Vertical ? view.left() <= p.x() && p.x() <= view.right()
                                                                      : view.top() <= p.y() && p.y() <= view.bottom();
            if (along) {
                p = QPoint(std::clamp(p.x(), view.left(), view.right()), std::clamp(p.y(), view.top(), view.bottom()));
                in_front = nullptr;
                masked_by = nullptr;
                continue;
            }
        }
        auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (!area || area->viewport() != parent) return "cut off: " + name_of(w) + at + " by " + name_of(parent);
        const int past_x = p.x() < view.left() ? p.x() - view.left() : p.x() > view.right() ? p.x() - view.right() : 0;
        const int past_y = p.y() < view.top() ? p.y() - view.top() : p.y() > view.bottom() ? p.y() - view.bottom() : 0;
        if (!scrolls_to(area, Qt::Horizontal, past_x) || !scrolls_to(area, Qt::Vertical, past_y))
            return "cut off: " + name_of(w) + at + " past the view of " + name_of(area) + ", which scrolls no further";
        p = QPoint(std::clamp(p.x(), view.left(), view.right()), std::clamp(p.y(), view.top(), view.bottom()));
        in_front = parent;
    }
    if (masked_by) return "cut off: " + name_of(w) + at + " by the mask of " + name_of(masked_by);
    const QPoint global = top->mapToGlobal(p);
    if (!screen.contains(global))
        return "off the screen: " + name_of(w) + at + " (" + std::to_string(global.x()) + "," +
               std::to_string(global.y()) + " on the screen)";
    QWidget* hit = top->childAt(p);
    if (!in_front || hit == in_front || (hit && in_front->isAncestorOf(hit))) return {};
    // A click there lands on the window's own surface (the control takes no clicks).
    if (!hit) return "not at its point: " + name_of(w) + at + ", where the window shows its own surface";
    // Another sub-window of the work area comes forward at a click on it.
    const QMdiSubWindow* own = sub_window_of(w);
    const QMdiSubWindow* other = sub_window_of(hit);
    if (own && other && own != other) return {};
    return "covered: " + name_of(w) + at + " lies under " + name_of(hit);
}

// A dock the person brings forward by its tab: stacked with others, another's tab chosen.
inline bool behind_its_tab(const QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (auto* d = qobject_cast<const QDockWidget*>(w)) return d->visibleRegion().isEmpty();
    return false;
}

// The faults of reach of one top-level window and everything it shows, on `screen`.
inline std::vector<std::string> reach_faults(QWidget* window, const QRect& screen)
{
    std::vector<std::string> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || !is_control(w) || behind_its_tab(w)) continue;
        if (auto* tb = qobject_cast<QTabBar*>(w))
            if (std::string f = tab_past_the_end(tb); !f.empty()) {
                out.push_back(std::move(f));
                continue;
            }
        for (const QPoint& p : click_points(w))
            if (std::string f = reach_fault(w, p, screen); !f.empty()) {
                out.push_back(std::move(f));
                break;
            }
    }
    return out;
}

} // namespace gallery
