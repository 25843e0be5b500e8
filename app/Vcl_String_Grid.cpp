// The string grid.
//
// Scrolling hides the rows and columns between the fixed ones and TopRow / LeftCol, so the
// fixed cells stay where they are and the view moves by whole rows and columns; Qt's own
// scroll offset stays 0. The scroll bars count rows and columns: the grid sets their range
// and value itself, and a user's move of either sets TopRow or LeftCol. Mouse and keys are
// handled here, not by the item view, so that every selection passes OnSelectCell and no
// fixed cell is ever selected.
#include "app/Vcl_String_Grid.h"

#include "app/Cut_Text.h"
#include "app/IniCfg_Caption.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

// Draws a cell as the grid does (fixed cells in the button face, texts 2 pixels in, in
// the grid's font colour), then lets the hook draw over it, inside the cell only. What the
// hook draws last of a cell's text is what the cell's tool tip goes by.
class Vcl_String_Grid::Cell_Delegate : public Cut_Text_Delegate {
public:
    explicit Cell_Delegate(Vcl_String_Grid* grid) : Cut_Text_Delegate(grid), grid_(grid) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        const int col = idx.column(), row = idx.row();
        const bool fixed = col < grid_->nFixedCols || row < grid_->nFixedRows;
        int state = fixed ? State_Fixed : 0;
        if (opt.state & QStyle::State_Selected) state |= State_Selected;
        if (opt.state & QStyle::State_HasFocus) state |= State_Focused;
        const QPalette& pal = grid_->palette();
        const bool highlighted = (state & State_Selected) && !fixed;
        const QColor back = fixed ? pal.color(QPalette::Button)
                                  : highlighted ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
        p->save();
        p->setClipRect(opt.rect);
        p->fillRect(opt.rect, back);
        p->setPen(highlighted ? pal.color(QPalette::HighlightedText) : grid_->cFont);
        p->setFont(opt.font);
        Draw_Text(*p, idx, opt.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, idx.data().toString());
        p->restore();
        if (grid_->OnDrawCell) {
            p->save();
            p->setClipRect(opt.rect);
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
    // No frame: the grid's client coordinates are its viewport's, so a child placed by the
    // grid's arithmetic lands on its cell.
    setFrameShape(QFrame::NoFrame);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setCornerButtonEnabled(false);
    cell_delegate_ = new Cell_Delegate(this);
    setItemDelegate(cell_delegate_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setWordWrap(false);
    connect(model(), &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        first = std::clamp(first, 0, static_cast<int>(vColWidths.size()));
        vColWidths.insert(vColWidths.begin() + first, static_cast<size_t>(last - first + 1), nDefaultColWidth);
        Clamp_Top_Left();
    });
    connect(model(), &QAbstractItemModel::columnsRemoved, this, [this](const QModelIndex&, int first, int last) {
        const int n = static_cast<int>(vColWidths.size());
        first = std::clamp(first, 0, n);
        last = std::clamp(last + 1, first, n);
        vColWidths.erase(vColWidths.begin() + first, vColWidths.begin() + last);
        Clamp_Top_Left();
    });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { Clamp_Top_Left(); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { Clamp_Top_Left(); });
    Set_DefaultColWidth(nDefaultColWidth);
    Set_DefaultRowHeight(nDefaultRowHeight);
    setColumnCount(5);
    setRowCount(5);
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
    // A new cell is made with its text: one change for the view, not two.
    if (QTableWidgetItem* it = item(row, col))
        it->setText(text);
    else
        setItem(row, col, new QTableWidgetItem(text));
}

void Vcl_String_Grid::Set_Row_Cells(int row, const std::vector<std::pair<int, QString>>& cells)
{
    if (row < 0 || row >= rowCount()) return;
    if (isSortingEnabled()) {
        // A sorted grid moves rows as their cells change, which its views must hear of.
        for (const auto& [col, text] : cells) Set_Cells(col, row, text);
        return;
    }
    int first = columnCount(), last = -1;
    {
        // A notice a cell is a signal through every view and the widget's own item
        // signals; a page of a few thousand cells spends more on them than on its items.
        const QSignalBlocker quiet(model());
        for (const auto& [col, text] : cells) {
            if (col < 0 || col >= columnCount()) continue;
            if (QTableWidgetItem* it = item(row, col)) {
                // an unchanged text is no change, as for a single cell
                if (it->text() == text) continue;
                it->setText(text);
            } else {
                setItem(row, col, new QTableWidgetItem(text));
            }
            first = std::min(first, col);
            last = std::max(last, col);
        }
    }
    if (last >= 0) emit model()->dataChanged(model()->index(row, first), model()->index(row, last));
}

void Vcl_String_Grid::Set_ColCount(int n) { setColumnCount(std::max(0, n)); }

void Vcl_String_Grid::Set_RowCount(int n) { setRowCount(std::max(0, n)); }

void Vcl_String_Grid::Set_FixedCols(int n)
{
    nFixedCols = std::max(0, n);
    if (currentColumn() >= 0 && currentColumn() < nFixedCols) selectionModel()->clear();
    Clamp_Top_Left();
    viewport()->update();
}

void Vcl_String_Grid::Set_FixedRows(int n)
{
    nFixedRows = std::max(0, n);
    if (currentRow() >= 0 && currentRow() < nFixedRows) selectionModel()->clear();
    Clamp_Top_Left();
    viewport()->update();
}

int Vcl_String_Grid::ColWidths(int col) const
{
    return col >= 0 && col < static_cast<int>(vColWidths.size()) ? vColWidths[static_cast<size_t>(col)] : 0;
}

void Vcl_String_Grid::Set_ColWidths(int col, int width)
{
    if (col < 0 || col >= static_cast<int>(vColWidths.size())) return;
    vColWidths[static_cast<size_t>(col)] = std::max(0, width);
    Apply_Scroll();
}

void Vcl_String_Grid::Set_ColWidths(const std::vector<std::pair<int, int>>& widths)
{
    bool any = false;
    for (const auto& [col, width] : widths) {
        if (col < 0 || col >= static_cast<int>(vColWidths.size())) continue;
        vColWidths[static_cast<size_t>(col)] = std::max(0, width);
        any = true;
    }
    if (any) Apply_Scroll();
}

int Vcl_String_Grid::RowHeights(int row) const
{
    return row >= 0 && row < rowCount() ? nDefaultRowHeight : 0;
}

void Vcl_String_Grid::Set_DefaultColWidth(int width)
{
    nDefaultColWidth = std::max(0, width);
    horizontalHeader()->setDefaultSectionSize(nDefaultColWidth + GridLineWidth());
    std::fill(vColWidths.begin(), vColWidths.end(), nDefaultColWidth);
    Apply_Scroll();
}

void Vcl_String_Grid::Set_DefaultRowHeight(int height)
{
    nDefaultRowHeight = std::max(0, height);
    verticalHeader()->setDefaultSectionSize(nDefaultRowHeight + GridLineWidth());
    Apply_Scroll();
}

void Vcl_String_Grid::Set_LeftCol(int col) { Move_Top_Left(col, nTopRow); }

void Vcl_String_Grid::Set_TopRow(int row) { Move_Top_Left(nLeftCol, row); }

// Moves the first scrollable column and row in view; one OnTopLeftChanged when either moved.
void Vcl_String_Grid::Move_Top_Left(int left, int top)
{
    left = std::clamp(left, nFixedCols, std::max(nFixedCols, columnCount() - 1));
    top = std::clamp(top, nFixedRows, std::max(nFixedRows, rowCount() - 1));
    if (left == nLeftCol && top == nTopRow) return;
    nLeftCol = left;
    nTopRow = top;
    Apply_Scroll();
    if (OnTopLeftChanged) OnTopLeftChanged();
}

// After the counts or the fixed rows and columns changed: TopRow and LeftCol back in range,
// the new rows and columns sized.
void Vcl_String_Grid::Clamp_Top_Left()
{
    const int left = std::clamp(nLeftCol, nFixedCols, std::max(nFixedCols, columnCount() - 1));
    const int top = std::clamp(nTopRow, nFixedRows, std::max(nFixedRows, rowCount() - 1));
    const bool moved = left != nLeftCol || top != nTopRow;
    nLeftCol = left;
    nTopRow = top;
    Apply_Scroll();
    if (moved && OnTopLeftChanged) OnTopLeftChanged();
}

// A section holds its cell and the grid line after it.
void Vcl_String_Grid::Apply_Scroll()
{
    const int g = GridLineWidth();
    for (int c = 0; c < columnCount(); ++c) {
        const bool hide = c >= nFixedCols && c < nLeftCol;
        if (isColumnHidden(c) != hide) setColumnHidden(c, hide);
        const int size = ColWidths(c) + g;
        if (!hide && columnWidth(c) != size) setColumnWidth(c, size);
    }
    const int rowSize = nDefaultRowHeight + g;
    for (int r = 0; r < rowCount(); ++r) {
        const bool hide = r >= nFixedRows && r < nTopRow;
        if (isRowHidden(r) != hide) setRowHidden(r, hide);
        if (!hide && rowHeight(r) != rowSize) setRowHeight(r, rowSize);
    }
    Sync_Scroll_Bars();
}

int Vcl_String_Grid::Fixed_Width() const
{
    int x = 0;
    for (int c = 0; c < std::min(nFixedCols, columnCount()); ++c) x += ColWidths(c) + GridLineWidth();
    return x;
}

int Vcl_String_Grid::Fixed_Height() const
{
    return std::min(nFixedRows, rowCount()) * (nDefaultRowHeight + GridLineWidth());
}

int Vcl_String_Grid::Max_TopRow() const
{
    const int n = rowCount();
    if (n <= nFixedRows) return nFixedRows;
    const int step = nDefaultRowHeight + GridLineWidth();
    const int room = viewport()->height() - Fixed_Height();
    int top = n - 1, bottom = nDefaultRowHeight;   // the last row's cell ends in view
    while (top - 1 >= nFixedRows && bottom + step <= room) {
        --top;
        bottom += step;
    }
    return top;
}

int Vcl_String_Grid::Whole_Rows() const
{
    const int room = viewport()->height() - Fixed_Height() - nDefaultRowHeight;
    return room < 0 ? 1 : room / (nDefaultRowHeight + GridLineWidth()) + 1;
}

int Vcl_String_Grid::Max_LeftCol() const
{
    const int n = columnCount();
    if (n <= nFixedCols) return nFixedCols;
    const int room = viewport()->width() - Fixed_Width();
    int left = n - 1, right = ColWidths(n - 1);
    while (left - 1 >= nFixedCols && right + ColWidths(left - 1) + GridLineWidth() <= room) {
        --left;
        right += ColWidths(left) + GridLineWidth();
    }
    return left;
}

void Vcl_String_Grid::Sync_Scroll_Bars()
{
    const bool was = bSyncing;
    bSyncing = true;
    // Qt's own offset stays 0: the hidden rows and columns are the scrolling.
    if (horizontalHeader()->offset() != 0) horizontalHeader()->setOffset(0);
    if (verticalHeader()->offset() != 0) verticalHeader()->setOffset(0);
    QScrollBar* vb = verticalScrollBar();
    vb->setRange(nFixedRows, std::max(Max_TopRow(), nTopRow));
    vb->setSingleStep(1);
    vb->setPageStep(Whole_Rows());
    vb->setValue(nTopRow);
    QScrollBar* hb = horizontalScrollBar();
    hb->setRange(nFixedCols, std::max(Max_LeftCol(), nLeftCol));
    hb->setSingleStep(1);
    hb->setPageStep(std::max(1, VisibleColCount()));
    hb->setValue(nLeftCol);
    bSyncing = was;
}

void Vcl_String_Grid::updateGeometries()
{
    const bool was = bSyncing;
    bSyncing = true;
    QTableWidget::updateGeometries();
    bSyncing = was;
    Sync_Scroll_Bars();
}

void Vcl_String_Grid::scrollContentsBy(int dx, int dy)
{
    if (bSyncing) return;
    if (dy != 0) Set_TopRow(verticalScrollBar()->value());
    if (dx != 0) Set_LeftCol(horizontalScrollBar()->value());
}

// Navigation is the grid's own (keyPressEvent); the item view's, which would also pick a
// first current cell when the grid takes the focus, is off.
QModelIndex Vcl_String_Grid::moveCursor(CursorAction, Qt::KeyboardModifiers) { return {}; }

// Brings a scrollable cell wholly into view by moving TopRow and LeftCol.
void Vcl_String_Grid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid()) return;
    const int row = index.row(), col = index.column();
    int top = nTopRow, left = nLeftCol;
    if (row >= nFixedRows) {
        const int step = nDefaultRowHeight + GridLineWidth();
        const int room = viewport()->height() - Fixed_Height();
        const bool whole = row >= nTopRow && (row - nTopRow) * step + nDefaultRowHeight <= room;
        if (hint == PositionAtTop || row < nTopRow) top = row;
        else if (hint == PositionAtBottom || !whole) {
            // the lowest top row that still shows the row whole
            top = row;
            for (int bottom = nDefaultRowHeight; top - 1 >= nFixedRows && bottom + step <= room; bottom += step) --top;
        }
    }
    if (col >= nFixedCols) {
        const int room = viewport()->width() - Fixed_Width();
        int end = ColWidths(col);
        for (int c = nLeftCol; c < col; ++c) end += ColWidths(c) + GridLineWidth();
        if (col < nLeftCol) left = col;
        else if (end > room) {
            // the leftmost first column that still shows the column whole
            left = col;
            int right = ColWidths(col);
            while (left - 1 >= nFixedCols && right + ColWidths(left - 1) + GridLineWidth() <= room) {
                --left;
                right += ColWidths(left) + GridLineWidth();
            }
        }
    }
    Move_Top_Left(left, top);
}

int Vcl_String_Grid::VisibleColCount() const
{
    int n = 0;
    const int w = viewport()->width();
    for (int c = nLeftCol, x = Fixed_Width(); c < columnCount() && x < w; ++c, ++n)
        x += ColWidths(c) + GridLineWidth();
    return n;
}

int Vcl_String_Grid::VisibleRowCount() const
{
    int n = 0;
    const int h = viewport()->height();
    for (int r = nTopRow, y = Fixed_Height(); r < rowCount() && y < h; ++r, ++n) y += nDefaultRowHeight + GridLineWidth();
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
    if (col < nFixedCols || row < nFixedRows || col >= columnCount() || row >= rowCount()) return;
    bool can = true;
    if (OnSelectCell) OnSelectCell(col, row, can);
    // the handler may have changed the grid
    if (!can || col >= columnCount() || row >= rowCount()) return;
    setCurrentCell(row, col);
    scrollTo(model()->index(row, col));
}

void Vcl_String_Grid::Set_Font_Color(const QColor& c)
{
    cFont = c;
    viewport()->update();
}

QString Vcl_String_Grid::Tip_At(const QPoint& p) const
{
    const QString hint = bShowHint ? strHint : QString();
    const QString whole = cell_delegate_->Cut_Whole_Text(indexAt(p));
    if (!whole.isEmpty()) return cut_text::Tip_Of(whole, hint);
    // <qt> makes it rich text even when the escaped text holds no tag.
    return hint.isEmpty() ? QString() : QStringLiteral("<qt>%1</qt>").arg(hint);
}

void Vcl_String_Grid::Show_Tip(const QPoint& global)
{
    const QString tip = Tip_At(viewport()->mapFromGlobal(global));
    if (tip.isEmpty()) {
        QToolTip::hideText();
        bHintShown = false;
        return;
    }
    QToolTip::showText(global, tip, viewport());
    bHintShown = true;
}

void Vcl_String_Grid::Show_Hint_Now() { Show_Tip(QCursor::pos()); }

void Vcl_String_Grid::Draw_Cell_Text(QPainter& p, int col, int row, const QRect& room, int flags, const QString& text)
{
    cell_delegate_->Draw_Text(p, model()->index(row, col), room, flags, text);
}

void Vcl_String_Grid::Set_Hint(const QString& html)
{
    if (html == strHint) return;
    strHint = html;
    if (bShowHint && bHintShown && QToolTip::isVisible()) Show_Hint_Now();
}

void Vcl_String_Grid::Set_ShowHint(bool on)
{
    bShowHint = on;
    if (on) {
        if (bHintShown && QToolTip::isVisible()) Show_Hint_Now();   // the text may have changed meanwhile
        return;
    }
    // Hidden once the current event is done: a mouse-move handler switches the hints off
    // and, over an area, on again, and a tool tip on screen should not flicker.
    QTimer::singleShot(0, this, [this] {
        if (!bShowHint && bHintShown) {
            QToolTip::hideText();
            bHintShown = false;
        }
    });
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
    switch (vcl_cursor) {
    case 0: viewport()->unsetCursor(); break;
    case -4: viewport()->setCursor(Qt::IBeamCursor); break;
    case -12: viewport()->setCursor(Qt::DragMoveCursor); break;
    case -20: viewport()->setCursor(Qt::WhatsThisCursor); break;
    default: viewport()->setCursor(Qt::ArrowCursor); break;
    }
}

void Vcl_String_Grid::Set_Editing(bool on)
{
    bEditing = on;
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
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
    const bool nav = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_Left ||
                     e->key() == Qt::Key_Right || e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown;
    if (!nav) {
        if (bEditing) QTableWidget::keyPressEvent(e);
        else e->ignore();
        return;
    }
    e->accept();
    if (rowCount() <= nFixedRows || columnCount() <= nFixedCols) return;
    int row = currentRow(), col = currentColumn();
    const bool none = row < nFixedRows || col < nFixedCols;
    if (none) {
        // no cell selected yet: the first key selects the first cell in view
        row = nTopRow;
        col = nLeftCol;
    } else {
        const int page = Whole_Rows();
        switch (e->key()) {
        case Qt::Key_Up: --row; break;
        case Qt::Key_Down: ++row; break;
        case Qt::Key_Left: --col; break;
        case Qt::Key_Right: ++col; break;
        case Qt::Key_PageUp: row -= page; break;
        case Qt::Key_PageDown: row += page; break;
        default: break;
        }
        row = std::clamp(row, nFixedRows, rowCount() - 1);
        col = std::clamp(col, nFixedCols, columnCount() - 1);
        if (row == currentRow() && col == currentColumn()) return;
    }
    Select_Cell(col, row);
}

void Vcl_String_Grid::mouseMoveEvent(QMouseEvent* e)
{
    if (OnMouseMove) OnMouseMove(e->position().toPoint());
}

void Vcl_String_Grid::mousePressEvent(QMouseEvent* e)
{
    nPressCol = nPressRow = -1;
    // The press that makes a double click selects nothing: the double click follows.
    if (e->button() != Qt::LeftButton || (e->flags() & Qt::MouseEventCreatedDoubleClick)) return;
    int col = -1, row = -1;
    if (!MouseToCell(e->position().toPoint(), col, row)) return;
    if (col < nFixedCols || row < nFixedRows) {
        nPressCol = col;
        nPressRow = row;
        return;
    }
    bool can = true;
    if (OnSelectCell) OnSelectCell(col, row, can);
    if (!can || col >= columnCount() || row >= rowCount()) return;
    setCurrentCell(row, col);
    if (OnClick) OnClick();
}

void Vcl_String_Grid::mouseReleaseEvent(QMouseEvent* e)
{
    const int pcol = nPressCol, prow = nPressRow;
    nPressCol = nPressRow = -1;
    if (e->button() != Qt::LeftButton || pcol < 0) return;
    int col = -1, row = -1;
    if (MouseToCell(e->position().toPoint(), col, row) && col == pcol && row == prow && OnFixedCellClick)
        OnFixedCellClick(col, row);
}

void Vcl_String_Grid::mouseDoubleClickEvent(QMouseEvent* e)
{
    nPressCol = nPressRow = -1;
    if (e->button() != Qt::LeftButton) return;
    if (bEditing) {
        const QModelIndex idx = indexAt(e->position().toPoint());
        if (idx.isValid() && idx == currentIndex()) edit(idx, DoubleClicked, e);
    }
    if (OnDblClick) OnDblClick();
}

void Vcl_String_Grid::focusInEvent(QFocusEvent* e)
{
    QTableWidget::focusInEvent(e);
    // the window coming back to the front does not enter the grid again
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && OnEnter) OnEnter();
}

void Vcl_String_Grid::wheelEvent(QWheelEvent* e)
{
    e->accept();
    nWheelY += e->angleDelta().y();
    nWheelX += e->angleDelta().x();
    const int rows = nWheelY / 120, cols = nWheelX / 120;
    nWheelY -= rows * 120;
    nWheelX -= cols * 120;
    if (rows || cols) Move_Top_Left(nLeftCol - cols, nTopRow - rows * QApplication::wheelScrollLines());
}

bool Vcl_String_Grid::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        Show_Tip(static_cast<QHelpEvent*>(e)->globalPos());
        return true;
    }
    return QTableWidget::viewportEvent(e);
}
