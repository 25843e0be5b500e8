// What a person sees of a window: every text its shown widgets show (labels, buttons,
// fields, group titles, tabs, the entries in view of lists, tables and headers), and
// whether a text, a button's or a label's whole text is on show where a person sees it,
// uncovered and not cut off.
#pragma once
#include "tests/ui/support/As_User_Reach.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace as_user {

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
