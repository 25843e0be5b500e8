// Texts shown in less room than they need. A cell or a box that shows only the start of its
// text reads as another text ("-214748364" for -2147483648), so a text that does not fit
// ends in an ellipsis where it is cut, and the person reads it whole as the tool tip.
//
// The program's owner-drawn grids draw their cells' texts through Cut_Text_Delegate (the
// string grid's draw-cell hook through the grid, Vcl_String_Grid::Draw_Cell_Text); combo
// boxes are Qt's own drawing, which ends a cut current text in an ellipsis itself, and
// Cut_Combo_Tips, installed on the application, gives them the tool tip.
#pragma once
#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

class QComboBox;
class QFont;
class QPainter;

namespace cut_text {
// The text as it fits the room under the text flags (alignment, Qt::TextWordWrap): the
// whole text when it fits; otherwise each line that is too wide ends in an ellipsis, and
// a wrapped text keeps the lines the room's height holds, the last of them carrying the
// rest of the text up to its ellipsis. `cut` (when given) says whether it was cut.
QString Fitted(const QFont& font, const QRect& room, int flags, const QString& text, bool* cut = nullptr);
// Draws the text into the room, fitted so, with the painter's font and pen; true when it
// was cut. A text that fits is drawn exactly as QPainter::drawText draws it.
bool Draw(QPainter& p, const QRect& room, int flags, const QString& text);
// A whole text as a rich-text tool tip (escaped: a "<" of the text shows as it is), then,
// on the next line, the widget's own tool tip when it has one (`own_html`, rich text).
QString Tip_Of(const QString& text, const QString& own_html = {});
// The whole current text of a combo box whose closed box shows it cut; empty otherwise.
QString Cut_Combo_Text(const QComboBox* box);
} // namespace cut_text

// A delegate that draws its cells' texts itself: each text drawn through Draw_Text (or a
// cell left to the standard drawing through Paint_Standard) is kept with whether it was
// cut, and the tool tip over a cell whose text was cut shows it whole, before the cell's
// own tool tip if it has one.
class Cut_Text_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws a cell's text with cut_text::Draw.
    void Draw_Text(QPainter& p, const QModelIndex& index, const QRect& room, int flags, const QString& text) const;
    // The standard drawing (QStyledItemDelegate::paint), whose style ends a cut text in an
    // ellipsis itself.
    void Paint_Standard(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The whole text of a cell whose last drawing cut it, while the cell still holds the
    // text it held then; empty otherwise.
    QString Cut_Whole_Text(const QModelIndex& index) const;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    struct Drawn {
        QString held;    // the cell's text when it was drawn
        QString whole;   // the text drawn, cut
    };
    void Keep(const QModelIndex& index, const QString& drawn, bool cut) const;
    // Cells (row, column) whose last drawing cut their text. Drawing is const in Qt's
    // delegates; what it keeps is only for the tool tip.
    mutable QHash<quint64, Drawn> cut_;
};

// The tool tip of a combo box whose closed box shows its current text cut: the whole text,
// before the box's own tool tip if it has one. An application-wide event filter, so that
// every box of the program has it however its form made it.
class Cut_Combo_Tips : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
