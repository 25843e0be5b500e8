// What the window gallery checks on every picture, by machine: each shown window lies
// inside the screen and is at least its minimum size; no shown widget is cut by its
// parents so that less than its minimum size shows; no shown text holds a character the
// English language does not use (CJK, Hangul, full-width forms, the replacement
// character) while the language is English; every shown tool button has an icon or a text
// and a tooltip; no shown label's, button's or check box's text (nor a drawn diagram's
// caption) needs more room than the widget gives it; and no two shown sibling widgets'
// texts lie over each other. Each fault is one line naming the widget, so a picture's
// verdict reads as a list.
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
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTextFrame>
#include <QToolButton>
#include <QWidget>

#include "param/DiagramImage.h"

#include <algorithm>
#include <cmath>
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

// The part of a widget a person can see of it, in its own coordinates: what its parents
// let show, where from a scrolled area's view outwards only the directions a person cannot
// scroll count (the rest lies outside the part in view, and a person scrolls to it; the
// scrolled area itself is checked in its own parents), and likewise from a splitter's pane
// outwards the direction a person drags the splitter in. A work area without scroll bars,
// or a panel's scroll box with its bars turned off, cuts like any parent.
inline QRect shown_part(const QWidget* w)
{
    constexpr int far = 1 << 20;
    QRect part = w->rect();
    QPoint off(0, 0);   // the widget's origin in the current parent's coordinates
    bool free_x = false, free_y = false;
    const QWidget* c = w;
    for (const QWidget* p = w->parentWidget(); p; c = p, p = p->parentWidget()) {
        off += c->pos();
        if (auto* a = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); a && a->viewport() == p) {
            free_x = free_x || a->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            free_y = free_y || a->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        }
        if (auto* sp = qobject_cast<const QSplitter*>(p->parentWidget())) {
            free_x = free_x || sp->orientation() == Qt::Horizontal;
            free_y = free_y || sp->orientation() == Qt::Vertical;
        }
        QRect clip = p->rect().translated(-off);
        if (free_x) clip.setCoords(-far, clip.top(), far, clip.bottom());
        if (free_y) clip.setCoords(clip.left(), -far, clip.right(), far);
        part &= clip;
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

// ---- a text squeezed below its own size ----
// A widget's own size may be set below what its text needs (a page that places its
// controls itself, a fixed width): neither its minimum size nor its parents tell, and Qt
// draws such a text cut at the widget's edge (labels, buttons and check boxes never elide
// it). So the text is laid out as Qt lays it out, in the widget's font, in the room the
// widget's style gives it, and must show whole in the part of that room a person sees.

inline std::string cut_text_fault(const QWidget* w, const QString& text, QSize need, QSize room)
{
    QString shown = text;
    shown.replace('\n', ' ');
    return "text cut: " + name_of(w) + " '" + shown.left(60).toStdString() + "' needs " + size_text(need) +
           ", has " + size_text(room);
}

// A text without its mnemonic marks, as a button shows it.
inline QString without_mnemonic(QString text)
{
    text.replace("&&", QString(QChar(0x1)));
    text.remove('&');
    text.replace(QChar(0x1), '&');
    return text;
}

// One line of text placed in `room` as QPainter places an item's text: its advance and
// the font's height aligned there, the baseline at the ascent. It shows whole when every
// pixel its glyphs cover inside that box lies inside `seen`: the glyphs' ink may stop
// short of the advance (a letter's side bearing) or reach a pixel past it (a "T"'s bar),
// and neither is a letter cut. `need` is the room it asks for.
inline bool line_shows_whole(const QFontMetrics& fm, const QString& text, const QRect& room, Qt::Alignment align,
                             const QRect& seen, QSize& need)
{
    need = QSize(fm.horizontalAdvance(text), fm.height());
    const QRect box = QStyle::alignedRect(Qt::LeftToRight, align, need, room);
    // alignedRect keeps a box larger than the room at the room's origin; QPainter centres it
    // about the room's centre all the same.
    int x = box.x(), y = box.y();
    if (need.width() > room.width()) {
        if (align & Qt::AlignRight) x = room.right() + 1 - need.width();
        else if (align & Qt::AlignHCenter) x = room.x() + (room.width() - need.width()) / 2;
    }
    if (need.height() > room.height()) {
        if (align & Qt::AlignBottom) y = room.bottom() + 1 - need.height();
        else if (align & Qt::AlignVCenter) y = room.y() + (room.height() - need.height()) / 2;
    }
    const QRect ink = fm.tightBoundingRect(text).translated(x, y + fm.ascent()) & QRect(QPoint(x, y), need);
    return ink.isEmpty() || seen.contains(ink);
}

inline std::vector<std::string> single_line_faults(const QWidget* w, const QString& text, const QFont& font,
                                                   const QRect& room, Qt::Alignment align)
{
    const QRect seen = room & shown_part(w);
    QSize need;
    if (line_shows_whole(QFontMetrics(font), text, room, align, seen, need)) return {};
    return {cut_text_fault(w, text, need, seen.size())};
}

// A label's text as QLabel lays it out: a line of plain text through the style's item
// text, a text that wraps or holds line breaks as the same item text does, a rich text as
// a document of the room's width.
inline std::vector<std::string> label_text_faults(const QLabel* l)
{
    const QString text = l->text();
    if (text.trimmed().isEmpty() || !l->pixmap().isNull()) return {};
    // The room QLabel gives its text: the contents, less the margin and the indent.
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth()) indent = l->fontMetrics().horizontalAdvance('x') / 2 - l->margin();
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    if (indent > 0) {
        if (align & Qt::AlignLeft) room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight) room.setRight(room.right() - indent);
        if (align & Qt::AlignTop) room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
    }
    const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich && !l->wordWrap() && !text.contains('\n')) return single_line_faults(l, text, l->font(), room, align);
    QSize need;
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setHtml(text);
        QTextOption opt = doc.defaultTextOption();
        opt.setWrapMode(l->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
        doc.setDefaultTextOption(opt);
        QTextFrameFormat fmt = doc.rootFrame()->frameFormat();
        fmt.setMargin(0);
        doc.rootFrame()->setFrameFormat(fmt);
        doc.setTextWidth(room.width());
        need = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
    } else {
        const int flags = l->wordWrap() ? int(Qt::TextWordWrap) : 0;
        need = l->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, text).size();
    }
    const QRect seen = room & shown_part(l);
    if (need.width() <= seen.width() && need.height() <= seen.height()) return {};
    return {cut_text_fault(l, text, need, seen.size())};
}

// A button's text beside its indicator (a check or radio box), its icon and, for a push
// button, its menu arrow, in the room the style's contents rectangle leaves.
inline std::vector<std::string> button_text_faults(const QAbstractButton* b)
{
    const QString text = without_mnemonic(b->text());
    if (text.trimmed().isEmpty()) return {};
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QRect room;
    Qt::Alignment align = Qt::AlignCenter;
    int beside = 0;   // what the text shares its room with
    if (qobject_cast<const QCheckBox*>(b)) {
        room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
        align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<const QRadioButton*>(b)) {
        room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
        align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (auto* p = qobject_cast<const QPushButton*>(b)) {
        if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
        if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
        room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        if (p->menu()) beside += b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
    } else if (auto* t = qobject_cast<const QToolButton*>(b)) {
        // A tool button shows its text alone when it has no picture or is told to.
        if (t->toolButtonStyle() != Qt::ToolButtonTextOnly && !t->icon().isNull()) return {};
        if (t->arrowType() != Qt::NoArrow || t->popupMode() == QToolButton::MenuButtonPopup) return {};
        const int fw = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        room = b->rect().adjusted(fw, fw, -fw, -fw);
    } else {
        return {};
    }
    // The icon goes before the text, the two centred together in a push button's room.
    if (!b->icon().isNull() && !qobject_cast<const QToolButton*>(b)) beside += b->iconSize().width() + 4;
    if (beside > 0) {
        if (align & Qt::AlignLeft) room.setLeft(room.left() + beside);
        else room.adjust(beside / 2, 0, -(beside - beside / 2), 0);
    }
    return single_line_faults(b, text, b->font(), room, align);
}

// A diagram that draws itself: every caption inside its box, every box and line inside the
// control, so that no block is cut at the picture's edge.
inline std::vector<std::string> diagram_text_faults(const DiagramImage* d)
{
    if (!d->pixmap().isNull()) return {};   // the page's own picture
    std::vector<std::string> out;
    const QRect drawn = d->Drawn_Area();
    if (!drawn.isEmpty() && !d->rect().contains(drawn))
        out.push_back("drawing cut: " + name_of(d) + " draws " + size_text(QSize(drawn.right() + 1, drawn.bottom() + 1)) +
                      " in " + size_text(d->size()));
    for (const DiagramImage::Caption& c : d->Captions()) {
        const QSize need = QFontMetrics(c.font).boundingRect(QRect(0, 0, c.room.width(), 1 << 20), c.flags, c.text).size();
        if (need.width() > c.room.width() || need.height() > c.room.height())
            out.push_back(cut_text_fault(d, c.text, need, c.room.size()));
    }
    return out;
}

inline std::vector<std::string> text_faults(const QWidget* w)
{
    if (auto* d = qobject_cast<const DiagramImage*>(w)) return diagram_text_faults(d);
    if (auto* l = qobject_cast<const QLabel*>(w)) return label_text_faults(l);
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return button_text_faults(b);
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
        if (w != window) {
            const QSize need = w->minimumSizeHint().expandedTo(w->minimumSize()).boundedTo(w->size());
            const QRect part = shown_part(w);
            if (need.isValid() && (part.width() < need.width() || part.height() < need.height()))
                out.push_back("cut by its parent: " + name_of(w) + " shows " + size_text(part.size()) + " of " +
                              size_text(need));
        }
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
        for (std::string& f : text_faults(w)) out.push_back(std::move(f));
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
