// Cut texts: fitting them to their room, drawing them, and their tool tips.
#include "app/Cut_Text.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace cut_text {

namespace {

// A line too wide for the room, ended by an ellipsis.
QString Fit_Line(const QFontMetrics& fm, const QString& line, int width, bool& cut)
{
    if (fm.horizontalAdvance(line) <= width) return line;
    cut = true;
    return fm.elidedText(line, Qt::ElideRight, width);
}

// The lines a wrapped text takes in the width, as QPainter::drawText breaks them (at word
// boundaries; a word wider than the width stands alone on its line).
QStringList Wrapped_Lines(const QFont& font, const QString& text, int width)
{
    QString t = text;
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(t, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString s = t.mid(line.textStart(), line.textLength());
        while (!s.isEmpty() && (s.back().isSpace() || s.back() == QChar::LineSeparator)) s.chop(1);
        lines << s;
    }
    layout.endLayout();
    return lines;
}

// A widget's own tool tip as rich text: as Qt shows it, a plain one escaped, a rich one as
// it is.
QString Rich(const QString& own) { return Qt::mightBeRichText(own) ? own : own.toHtmlEscaped(); }

} // namespace

QString Fitted(const QFont& font, const QRect& room, int flags, const QString& text, bool* cut)
{
    bool was_cut = false;
    QString shown = text;
    const int width = room.width();
    if (width > 0 && !text.isEmpty()) {
        const QFontMetrics fm(font);
        if (!(flags & Qt::TextWordWrap)) {
            QStringList lines = text.split(QLatin1Char('\n'));
            for (QString& line : lines) line = Fit_Line(fm, line, width, was_cut);
            if (was_cut) shown = lines.join(QLatin1Char('\n'));
        } else {
            const QStringList lines = Wrapped_Lines(font, text, width);
            // The lines the room's height holds; at least one, the room's single line.
            const int room_lines = std::max(1, (room.height() + fm.leading()) / std::max(1, fm.lineSpacing()));
            const bool too_many = lines.size() > room_lines;
            const bool too_wide = std::any_of(lines.begin(), lines.end(),
                                              [&](const QString& l) { return fm.horizontalAdvance(l) > width; });
            if (too_many || too_wide) {
                QStringList kept = lines.mid(0, std::min<qsizetype>(lines.size(), room_lines));
                if (too_many) {
                    // The last line kept carries the rest of the text up to its ellipsis.
                    QStringList rest = lines.mid(room_lines - 1);
                    kept.back() = rest.join(QLatin1Char(' '));
                    kept.back().replace(QChar::LineSeparator, QLatin1Char(' '));
                    kept.back() = fm.elidedText(kept.back(), Qt::ElideRight, width);
                    was_cut = true;
                }
                for (QString& line : kept) line = Fit_Line(fm, line, width, was_cut);
                shown = kept.join(QLatin1Char('\n'));
            }
        }
    }
    if (cut) *cut = was_cut;
    return shown;
}

bool Draw(QPainter& p, const QRect& room, int flags, const QString& text)
{
    bool cut = false;
    const QString shown = Fitted(p.font(), room, flags, text, &cut);
    // A fitted text holds its own line breaks: wrapped again it could break otherwise.
    p.drawText(room, cut ? flags & ~Qt::TextWordWrap : flags, shown);
    return cut;
}

QString Tip_Of(const QString& text, const QString& own_html)
{
    QString s = text.toHtmlEscaped();
    s.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (!own_html.trimmed().isEmpty()) s += QStringLiteral("<br>") + own_html;
    // <qt> makes it rich text even when the escaped text holds no tag.
    return QStringLiteral("<qt>") + s + QStringLiteral("</qt>");
}

QRect Combo_Label_Room(const QStyleOptionComboBox& opt, const QStyle* style, const QWidget* box)
{
    QRect room = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    // As the style draws the closed box's label: after the icon, a pixel in at each side.
    if (!opt.currentIcon.isNull()) {
        if (opt.direction == Qt::RightToLeft)
            room.setRight(room.right() - opt.iconSize.width() - 4);
        else
            room.setLeft(room.left() + opt.iconSize.width() + 4);
    }
    return room.adjusted(1, 0, -1, 0);
}

QString Cut_Combo_Text(const QComboBox* box)
{
    if (!box) return {};
    const QString text = box->currentText();
    if (text.isEmpty()) return {};
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    opt.currentText = text;
    opt.currentIcon = box->itemIcon(box->currentIndex());
    opt.iconSize = box->iconSize();
    QRect room;
    if (const QLineEdit* edit = box->lineEdit()) {
        // The field's own room, less the margins it keeps beside its text.
        room = edit->contentsRect().adjusted(2, 0, -2, 0);
    } else {
        room = Combo_Label_Room(opt, box->style(), box);
    }
    return box->fontMetrics().horizontalAdvance(text) > room.width() ? text : QString();
}

bool Standard_Draw_Cuts(const QStyleOptionViewItem& o)
{
    if (!(o.features & QStyleOptionViewItem::HasDisplay) || o.text.isEmpty() || o.textElideMode == Qt::ElideNone)
        return false;
    // The room the style gives the text: its text rectangle less the margin it keeps.
    const QStyle* style = o.widget ? o.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1;
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget).adjusted(margin, 0, -margin, 0);
    const int flags = int(o.displayAlignment) | (o.features & QStyleOptionViewItem::WrapText ? int(Qt::TextWordWrap) : 0);
    bool cut = false;
    Fitted(o.font, room, flags, o.text, &cut);
    return cut;
}

namespace {
// The view's and the delegate's own filling of an item's option, as their painting fills
// it (both are protected and virtual: a view or a delegate that fills it otherwise is
// asked through its override).
struct Opened_View : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
};
struct Opened_Delegate : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};
} // namespace

QString Cut_Cell_Text(const QAbstractItemView* view, const QModelIndex& index)
{
    if (!view || !index.isValid()) return {};
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(view->itemDelegateForIndex(index));
    if (!delegate || dynamic_cast<const Cut_Text_Delegate*>(delegate)) return {};
    QStyleOptionViewItem o;
    (view->*(&Opened_View::initViewItemOption))(&o);
    o.rect = view->visualRect(index);
    (delegate->*(&Opened_Delegate::initStyleOption))(&o, index);
    return Standard_Draw_Cuts(o) ? o.text : QString();
}

} // namespace cut_text

// ---------------- the delegate ----------------

namespace {
quint64 Cell_Key(const QModelIndex& index) { return quint64(quint32(index.row())) << 32 | quint32(index.column()); }
} // namespace

void Cut_Text_Delegate::Keep(const QModelIndex& index, const QString& drawn, bool cut) const
{
    if (!index.isValid()) return;
    if (cut)
        cut_.insert(Cell_Key(index), Drawn{index.data(Qt::DisplayRole).toString(), drawn});
    else
        cut_.remove(Cell_Key(index));
}

void Cut_Text_Delegate::Draw_Text(QPainter& p, const QModelIndex& index, const QRect& room, int flags,
                                  const QString& text) const
{
    Keep(index, text, cut_text::Draw(p, room, flags, text));
}

void Cut_Text_Delegate::Paint_Standard(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(p, option, index);
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    Keep(index, o.text, cut_text::Standard_Draw_Cuts(o));
}

QString Cut_Text_Delegate::Cut_Whole_Text(const QModelIndex& index) const
{
    if (!index.isValid()) return {};
    const auto it = cut_.constFind(Cell_Key(index));
    if (it == cut_.constEnd() || it->held != index.data(Qt::DisplayRole).toString()) return {};
    return it->whole;
}

bool Cut_Text_Delegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (event && view && event->type() == QEvent::ToolTip) {
        const QString whole = Cut_Whole_Text(index);
        if (!whole.isEmpty()) {
            QToolTip::showText(event->globalPos(), cut_text::Tip_Of(whole, cut_text::Rich(index.data(Qt::ToolTipRole).toString())),
                               view->viewport(), view->visualRect(index));
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// ---------------- the style ----------------

void Cut_Text_Style::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (element != CE_ComboBoxLabel || !box || box->editable || box->currentText.isEmpty())
        return QProxyStyle::drawControl(element, option, painter, widget);
    QStyleOptionComboBox fitted = *box;
    const QRect room = cut_text::Combo_Label_Room(*box, proxy(), widget);
    // One line, as the label draws it, in the box's font; a box whose painting shortened
    // its text itself passes one that fits, drawn as it is.
    if (box->fontMetrics.horizontalAdvance(box->currentText) > room.width())
        fitted.currentText = box->fontMetrics.elidedText(box->currentText, Qt::ElideRight, room.width());
    QProxyStyle::drawControl(element, &fitted, painter, widget);
}

// ---------------- tool tips ----------------

namespace {

// The combo box a widget is for the person: the box, or an editable box's field.
QComboBox* Box_Of(QWidget* w)
{
    auto* box = qobject_cast<QComboBox*>(w);
    if (!box && qobject_cast<QLineEdit*>(w)) box = qobject_cast<QComboBox*>(w->parentWidget());
    return box && (box == w || box->lineEdit() == w) ? box : nullptr;
}

// The plain item view (a table, a tree, a list) whose viewport the widget is.
QAbstractItemView* View_Of(QWidget* w)
{
    auto* view = qobject_cast<QAbstractItemView*>(w->parentWidget());
    return view && view->viewport() == w && !qobject_cast<QHeaderView*>(view) ? view : nullptr;
}

} // namespace

bool Cut_Text_Tips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (QComboBox* box = Box_Of(w)) {
        const QString whole = cut_text::Cut_Combo_Text(box);
        if (whole.isEmpty()) return false;
        QToolTip::showText(help->globalPos(), cut_text::Tip_Of(whole, cut_text::Rich(box->toolTip())), box, box->rect());
        return true;
    }
    if (QAbstractItemView* view = View_Of(w)) {
        const QModelIndex index = view->indexAt(help->pos());
        const QString whole = cut_text::Cut_Cell_Text(view, index);
        if (whole.isEmpty()) return false;
        QToolTip::showText(help->globalPos(), cut_text::Tip_Of(whole, cut_text::Rich(index.data(Qt::ToolTipRole).toString())),
                           w, view->visualRect(index));
        return true;
    }
    return false;
}
