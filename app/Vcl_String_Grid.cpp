// The string grid.
#include "app/Vcl_String_Grid.h"

#include "app/IniCfg_Caption.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>

// Draws a cell as the grid does (fixed cells in the button face, texts 2 pixels in, in
// the grid's font colour), then lets the hook draw over it.
class Vcl_String_Grid::Cell_Delegate : public QStyledItemDelegate {
public:
    explicit Cell_Delegate(Vcl_String_Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        const int col = idx.column(), row = idx.row();
        const bool fixed = col < grid_->nFixedCols || row < grid_->nFixedRows;
        int state = fixed ? State_Fixed : 0;
        if (opt.state & QStyle::State_Selected) state |= State_Selected;
        if (opt.state & QStyle::State_HasFocus) state |= State_Focused;
        p->save();
        const QColor back = fixed ? QApplication::palette().color(QPalette::Button)
                                  : ((state & State_Selected) && !fixed ? QApplication::palette().color(QPalette::Highlight)
                                                                         : QColor(Qt::white));
        p->fillRect(opt.rect, back);
        p->setPen((state & State_Selected) && !fixed ? QApplication::palette().color(QPalette::HighlightedText)
                                                     : grid_->cFont);
        p->setFont(opt.font);
        p->drawText(opt.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, idx.data().toString());
        p->restore();
        if (grid_->OnDrawCell) {
            p->save();
            grid_->OnDrawCell(col, row, *p, opt.rect, state);
            p->restore();
        }
    }

private:
    Vcl_String_Grid* grid_;
};

Vcl_String_Grid::Vcl_String_Grid(QWidget* parent, const QString& name) : QTableWidget(parent)
{
    vcl::tag(this, "TStringGrid", name);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setItemDelegate(new Cell_Delegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setWordWrap(false);
    setColumnCount(5);
    setRowCount(5);
    Set_DefaultColWidth(nDefaultColWidth);
    Set_DefaultRowHeight(nDefaultRowHeight);
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if ((col < nFixedCols || row < nFixedRows) && OnFixedCellClick) OnFixedCellClick(col, row);
        if (OnClick) OnClick();
    });
}

Vcl_String_Grid::~Vcl_String_Grid() = default;

QString Vcl_String_Grid::Cells(int col, int row) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void Vcl_String_Grid::Set_Cells(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount()) return;
    QTableWidgetItem* it = item(row, col);
    if (!it) setItem(row, col, it = new QTableWidgetItem);
    it->setText(text);
}

void Vcl_String_Grid::Set_ColCount(int n)
{
    const int old = columnCount();
    setColumnCount(std::max(0, n));
    for (int c = old; c < columnCount(); ++c) setColumnWidth(c, nDefaultColWidth);
    Apply_Scroll();
}

void Vcl_String_Grid::Set_RowCount(int n)
{
    const int old = rowCount();
    setRowCount(std::max(0, n));
    for (int r = old; r < rowCount(); ++r) setRowHeight(r, nDefaultRowHeight);
    Apply_Scroll();
}

void Vcl_String_Grid::Set_FixedCols(int n)
{
    nFixedCols = std::max(0, n);
    if (nLeftCol < nFixedCols) nLeftCol = nFixedCols;
    Apply_Scroll();
}

void Vcl_String_Grid::Set_FixedRows(int n)
{
    nFixedRows = std::max(0, n);
    if (nTopRow < nFixedRows) nTopRow = nFixedRows;
    Apply_Scroll();
}

int Vcl_String_Grid::ColWidths(int col) const { return columnWidth(col); }

void Vcl_String_Grid::Set_ColWidths(int col, int width)
{
    if (col >= 0 && col < columnCount()) setColumnWidth(col, std::max(0, width));
}

void Vcl_String_Grid::Set_DefaultColWidth(int width)
{
    nDefaultColWidth = width;
    for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, width);
}

void Vcl_String_Grid::Set_DefaultRowHeight(int height)
{
    nDefaultRowHeight = height;
    verticalHeader()->setDefaultSectionSize(height);
    for (int r = 0; r < rowCount(); ++r) setRowHeight(r, height);
}

void Vcl_String_Grid::Set_LeftCol(int col)
{
    col = std::clamp(col, nFixedCols, std::max(nFixedCols, columnCount() - 1));
    if (col == nLeftCol) return;
    nLeftCol = col;
    Apply_Scroll();
    if (OnTopLeftChanged) OnTopLeftChanged();
}

void Vcl_String_Grid::Set_TopRow(int row)
{
    row = std::clamp(row, nFixedRows, std::max(nFixedRows, rowCount() - 1));
    if (row == nTopRow) return;
    nTopRow = row;
    Apply_Scroll();
    if (OnTopLeftChanged) OnTopLeftChanged();
}

// Rows and columns scrolled out of view are hidden: the fixed ones stay in place and the
// grid moves by whole rows and columns.
void Vcl_String_Grid::Apply_Scroll()
{
    for (int c = 0; c < columnCount(); ++c) setColumnHidden(c, c >= nFixedCols && c < nLeftCol);
    for (int r = 0; r < rowCount(); ++r) setRowHidden(r, r >= nFixedRows && r < nTopRow);
}

int Vcl_String_Grid::VisibleColCount() const
{
    int n = 0;
    for (int c = nLeftCol; c < columnCount(); ++c)
        if (columnViewportPosition(c) >= 0 && columnViewportPosition(c) < viewport()->width()) ++n;
    return n;
}

int Vcl_String_Grid::VisibleRowCount() const
{
    int n = 0;
    for (int r = nTopRow; r < rowCount(); ++r)
        if (rowViewportPosition(r) >= 0 && rowViewportPosition(r) < viewport()->height()) ++n;
    return n;
}

QRect Vcl_String_Grid::CellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount()) return {};
    if (isColumnHidden(col) || isRowHidden(row)) return {};
    return visualRect(model()->index(row, col)).intersected(viewport()->rect());
}

bool Vcl_String_Grid::MouseToCell(const QPoint& p, int& col, int& row) const
{
    const QModelIndex idx = indexAt(p);
    col = idx.isValid() ? idx.column() : -1;
    row = idx.isValid() ? idx.row() : -1;
    return idx.isValid();
}

void Vcl_String_Grid::Select_Cell(int col, int row)
{
    bool can = true;
    if (OnSelectCell) OnSelectCell(col, row, can);
    if (can) setCurrentCell(row, col);
}

void Vcl_String_Grid::Set_Font_Color(const QColor& c)
{
    cFont = c;
    viewport()->update();
}

void Vcl_String_Grid::Set_Hint(const QString& html) { strHint = html; }

void Vcl_String_Grid::Set_ShowHint(bool on)
{
    bShowHint = on;
    if (!on) QToolTip::hideText();
}

QString Vcl_String_Grid::Hint_Escape(const QString& text)
{
    QString s = text.toHtmlEscaped();
    s.replace(QStringLiteral("&lt;br&gt;"), QStringLiteral("<br>"), Qt::CaseInsensitive);
    return s;
}

void Vcl_String_Grid::Set_Cursor_Number(int vcl_cursor)
{
    nCursor = vcl_cursor;
    setProperty("cursorNumber", vcl_cursor);
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (vcl_cursor) {
    case -4: shape = Qt::IBeamCursor; break;
    case -12: shape = Qt::DragMoveCursor; break;
    case -20: shape = Qt::WhatsThisCursor; break;
    default: break;
    }
    viewport()->setCursor(shape);
}

void Vcl_String_Grid::Set_Editing(bool on)
{
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

int Vcl_String_Grid::Vk_Of(int qt_key, Qt::KeyboardModifiers mods)
{
    const bool keypad = mods & Qt::KeypadModifier;
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return (keypad ? 96 : 48) + (qt_key - Qt::Key_0);
    switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    default: return 0;
    }
}

void Vcl_String_Grid::keyPressEvent(QKeyEvent* e)
{
    if (OnKeyDown) OnKeyDown(Vk_Of(e->key(), e->modifiers()));
    const int row = currentRow(), col = currentColumn();
    int r = row, c = col;
    switch (e->key()) {
    case Qt::Key_Up: r = std::max(nFixedRows, row - 1); break;
    case Qt::Key_Down: r = std::min(rowCount() - 1, row + 1); break;
    case Qt::Key_Left: c = std::max(nFixedCols, col - 1); break;
    case Qt::Key_Right: c = std::min(columnCount() - 1, col + 1); break;
    default: return;
    }
    if (r < 0 || c < 0) return;
    if (r < nTopRow) Set_TopRow(r);
    if (c < nLeftCol) Set_LeftCol(c);
    Select_Cell(c, r);
    scrollTo(model()->index(r, c));
}

void Vcl_String_Grid::mouseMoveEvent(QMouseEvent* e)
{
    QTableWidget::mouseMoveEvent(e);
    if (OnMouseMove) OnMouseMove(e->position().toPoint());
}

void Vcl_String_Grid::mousePressEvent(QMouseEvent* e)
{
    int col = -1, row = -1;
    if (MouseToCell(e->position().toPoint(), col, row) && col >= nFixedCols && row >= nFixedRows) {
        bool can = true;
        if (OnSelectCell) OnSelectCell(col, row, can);
        if (!can) return;
    }
    QTableWidget::mousePressEvent(e);
}

void Vcl_String_Grid::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableWidget::mouseDoubleClickEvent(e);
    if (OnDblClick) OnDblClick();
}

void Vcl_String_Grid::focusInEvent(QFocusEvent* e)
{
    QTableWidget::focusInEvent(e);
    if (OnEnter) OnEnter();
}

void Vcl_String_Grid::wheelEvent(QWheelEvent* e)
{
    const int steps = e->angleDelta().y() / 120;
    if (steps) Set_TopRow(nTopRow - 3 * steps);
    e->accept();
}

bool Vcl_String_Grid::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        if (bShowHint && !strHint.isEmpty()) QToolTip::showText(he->globalPos(), strHint, viewport());
        else QToolTip::hideText();
        return true;
    }
    return QTableWidget::viewportEvent(e);
}
