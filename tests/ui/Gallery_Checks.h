// What the window gallery checks on every picture, by machine: each shown window lies
// inside the screen and is at least its minimum size; no shown widget is cut by its
// parents so that less than its minimum size shows; no shown text holds a character the
// English language does not use (CJK, Hangul, full-width forms, the replacement
// character) while the language is English; every shown tool button has an icon or a text
// and a tooltip; and no two shown sibling widgets' texts lie over each other. Each fault
// is one line naming the widget, so a picture's verdict reads as a list.
#pragma once
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

namespace gallery {

inline std::string name_of(const QWidget* w)
{
    std::string n = w->metaObject()->className();
    if (!w->objectName().isEmpty()) n += " " + w->objectName().toStdString();
    return n;
}

inline std::string size_text(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

// A widget a person sees: shown with all its parents, not an internal part of Qt's own
// (the tool bar's extension arrow, a scroll area's corner).
inline bool seen(const QWidget* w)
{
    if (!w->isVisible() || w->visibleRegion().isEmpty()) return false;
    return !w->objectName().startsWith("qt_");
}

// Inside a scrolled area, a widget may lie outside the part in view: a person scrolls to it.
inline bool in_scrolled_area(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* a = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); a && a->viewport() == p)
            return true;
    return false;
}

// The part of a widget its parents show, in its own coordinates.
inline QRect shown_part(const QWidget* w)
{
    QRect part = w->rect();
    QPoint off(0, 0);   // the widget's origin in the current parent's coordinates
    const QWidget* c = w;
    for (const QWidget* p = w->parentWidget(); p; c = p, p = p->parentWidget()) {
        off += c->pos();
        part &= p->rect().translated(-off);
        if (p->isWindow()) break;
    }
    return part;
}

// A character the English texts never hold: a sign of a text that missed its language file.
inline bool foreign(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || c == 0xFFFD || (c >= 0x1100 && c <= 0x11FF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

inline bool has_foreign(const QString& s)
{
    for (char32_t c : s.toUcs4())
        if (foreign(c)) return true;
    return false;
}

// The texts a widget shows itself (not its children's).
inline QStringList own_texts(const QWidget* w)
{
    QStringList out;
    if (w->isWindow()) out << w->windowTitle();
    if (auto* s = qobject_cast<const QMdiSubWindow*>(w)) out << s->windowTitle();
    if (auto* l = qobject_cast<const QLabel*>(w)) out << l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) out << b->text() << b->toolTip();
    else if (auto* e = qobject_cast<const QLineEdit*>(w)) out << e->text() << e->placeholderText();
    else if (auto* c = qobject_cast<const QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    } else if (auto* sb = qobject_cast<const QAbstractSpinBox*>(w)) out << sb->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) out << g->title();
    if (auto* tb = qobject_cast<const QTabBar*>(w))
        for (int i = 0; i < tb->count(); ++i)
            if (tb->isTabVisible(i)) out << tb->tabText(i);
    return out;
}

// Where a widget's text lies, in its parent's coordinates; empty for a widget without one.
inline QRect text_area(QWidget* w)
{
    const QRect g = w->geometry();
    auto aligned = [&](QSize want, Qt::Alignment a) {
        const QSize s = want.boundedTo(g.size());
        return QStyle::alignedRect(w->layoutDirection(), a, s, g);
    };
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().trimmed().isEmpty()) return {};
        if (l->wordWrap()) return g;
        const QRect c = l->contentsRect().translated(g.topLeft());
        const QSize s = l->sizeHint().boundedTo(c.size());
        return QStyle::alignedRect(l->layoutDirection(), l->alignment(), s, c);
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        if (b->text().trimmed().isEmpty()) return {};
        return aligned(b->sizeHint(), Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().trimmed().isEmpty() && b->icon().isNull() ? QRect() : g;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)) return g;
    if (auto* gb = qobject_cast<QGroupBox*>(w)) {
        if (gb->title().trimmed().isEmpty()) return {};
        QStyleOptionGroupBox opt;
        opt.initFrom(gb);
        opt.text = gb->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxLabel | (gb->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
        opt.features = gb->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        opt.textAlignment = gb->alignment();
        QRect r = gb->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, gb);
        if (gb->isCheckable())
            r |= gb->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, gb);
        return r.translated(g.topLeft()) & g;
    }
    return {};
}

// A window's place: inside `area` (the screen, or the main window's work area for a window
// inside it, in global coordinates) and at least as large as its minimum size.
inline std::vector<std::string> frame_faults(QWidget* window, const QRect& area)
{
    std::vector<std::string> out;
    const QRect frame = window->isWindow() ? window->frameGeometry()
                                           : QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (!area.contains(frame))
        out.push_back("outside the screen: " + name_of(window) + " at " + std::to_string(frame.x()) + "," +
                      std::to_string(frame.y()) + " " + size_text(frame.size()));
    const QSize min = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (min.isValid() && (window->width() < min.width() || window->height() < min.height()))
        out.push_back("smaller than its minimum: " + name_of(window) + " " + size_text(window->size()) + " of " +
                      size_text(min));
    return out;
}

// The faults of one top-level window and everything it shows, on `screen`.
inline std::vector<std::string> faults_of(QWidget* window, const QRect& screen, bool english)
{
    std::vector<std::string> out = frame_faults(window, screen);
    std::vector<QWidget*> all{window};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window->window()) continue;   // a window of its own gets its own check
        all.push_back(w);
    }
    for (QWidget* w : all) {
        if (!seen(w)) continue;
        if (english) {
            for (const QString& t : own_texts(w))
                if (has_foreign(t)) {
                    out.push_back("not English: " + name_of(w) + " '" + t.left(40).toStdString() + "'");
                    break;
                }
        }
        // A tab bar's own scroll arrows are Qt's, drawn as arrows and explained by the tabs.
        if (auto* tb = qobject_cast<QToolButton*>(w); tb && !qobject_cast<QTabBar*>(tb->parentWidget())) {
            if (tb->icon().isNull() && tb->arrowType() == Qt::NoArrow && tb->text().trimmed().isEmpty())
                out.push_back("tool button without icon or text: " + name_of(w));
            if (tb->toolTip().trimmed().isEmpty()) out.push_back("tool button without tooltip: " + name_of(w));
        }
        if (w != window && !in_scrolled_area(w)) {
            const QSize need = w->minimumSizeHint().expandedTo(w->minimumSize()).boundedTo(w->size());
            const QRect part = shown_part(w);
            if (need.isValid() && (part.width() < need.width() || part.height() < need.height()))
                out.push_back("cut by its parent: " + name_of(w) + " shows " + size_text(part.size()) + " of " +
                              size_text(need));
        }
    }
    // Texts over texts: siblings only, each pair once.
    for (QWidget* parent : all) {
        if (!seen(parent)) continue;
        std::vector<std::pair<QWidget*, QRect>> texts;
        for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (c->isWindow() || !seen(c)) continue;
            const QRect r = text_area(c);
            if (!r.isEmpty()) texts.emplace_back(c, r);
        }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (texts[i].second.intersects(texts[j].second)) {
                    const QRect both = texts[i].second & texts[j].second;
                    out.push_back("texts overlap: " + name_of(texts[i].first) + " / " + name_of(texts[j].first) +
                                  " (" + size_text(both.size()) + ")");
                }
    }
    return out;
}

} // namespace gallery
