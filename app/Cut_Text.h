// Texts shown in less room than they need. A cell or a box that shows only the start of its
// text reads as another text ("-214748364" for -2147483648), so a text that does not fit
// ends in an ellipsis where it is cut, and the person reads it whole as the tool tip.
//
// The program's owner-drawn grids draw their cells' texts through Cut_Text_Delegate (the
// string grid's draw-cell hook through the grid, Vcl_String_Grid::Draw_Cell_Text). Every
// other text of that kind is drawn by Qt, and two manners the program's application
// installs (Operation_Application) cover them whatever form made the widget:
// - Cut_Text_Style, the application's style, ends the closed combo box's current text in
//   an ellipsis where the box cuts it (Qt's own styles clip it at the box's edge);
// - Cut_Text_Tips gives such a box, and a cell of a plain Qt item view (a table, a tree, a
//   list) whose standard drawing ends its text in an ellipsis, the whole text as its tool
//   tip.
// The invariant: a combo box's current text or an item view cell's text that a person sees
// shortened ends in an ellipsis, and resting the mouse on it shows it whole.
#pragma once
#include <QHash>
#include <QObject>
#include <QProxyStyle>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QComboBox;
class QFont;
class QPainter;
class QStyleOptionComboBox;
class QStyleOptionViewItem;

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
// The room a closed, not editable combo box gives its current text, as the style lays out
// its label: the edit field less the icon and a pixel at each side.
QRect Combo_Label_Room(const QStyleOptionComboBox& opt, const QStyle* style, const QWidget* box);
// The whole current text of a combo box whose closed box shows it cut; empty otherwise.
QString Cut_Combo_Text(const QComboBox* box);
// Whether the standard item drawing (QStyledItemDelegate's, under its elide mode) ends the
// text of the item that the option describes in an ellipsis.
bool Standard_Draw_Cuts(const QStyleOptionViewItem& o);
// The whole text of a cell of a plain item view (one whose delegate is Qt's styled one, not
// a Cut_Text_Delegate) that its standard drawing shows cut; empty otherwise.
QString Cut_Cell_Text(const QAbstractItemView* view, const QModelIndex& index);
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

// The application's style: its own platform style, with the closed combo box's current
// text fitted to the room the box gives it (ended in an ellipsis where it is cut). A box
// whose own painting shortened the text already draws it as it is.
class Cut_Text_Style : public QProxyStyle {
public:
    // A fresh style of that name as the base (QStyleFactory's keys).
    explicit Cut_Text_Style(const QString& base_key) : QProxyStyle(base_key) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// The tool tip of a combo box whose closed box shows its current text cut, and of a plain
// item view's cell whose standard drawing ends its text in an ellipsis: the whole text, before
// the widget's (or the cell's) own tool tip if it has one. An application-wide event
// filter, so that every box and table of the program has it however its form made it; a
// Cut_Text_Delegate's cells keep their delegate's tool tip.
class Cut_Text_Tips : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
