// A string grid as the forms use it: a QTableWidget whose cell (c, r) is item (r, c), its
// fixed rows and columns ordinary cells kept in view (Qt's own headers hidden), scrolled
// by whole rows and columns (`TopRow`, `LeftCol`, the first scrollable row and column in
// view) with the scroll bars, the mouse wheel and the keyboard, with the grid properties
// and events the forms bind. The caption loader's string-grid rule holds for it
// ("TStringGrid").
//
// Geometry is the forms' own, which their placing arithmetic relies on: a column of width
// w takes w pixels and one of grid line after it (a Qt section of w + 1), so column c in
// view starts at the sum of ColWidths(i) + GridLineWidth() over the fixed columns and over
// the columns from LeftCol() to c - 1; rows likewise with DefaultRowHeight(). The grid has
// no frame, so a child widget of the grid placed by that arithmetic lands exactly over its
// cell (the grid's and its viewport's coordinates are the same).
//
// Cells are drawn by the grid first (text, fixed cells in the button face), then the
// draw-cell hook may draw over them. A text wider than its cell ends in an ellipsis where
// it is cut (the hook draws its texts so through Draw_Cell_Text), and the tool tip over
// such a cell shows the whole text, above the grid's hint when one is shown. Hints are
// rich-text tool tips: "<br>" is a line break, texts taken from parameters are escaped by
// the caller (Hint_Escape). The mouse
// cursor is set by the forms' cursor numbers (-4 text beam, -12 drag, -20 help, 0 the
// default), kept in the property "cursorNumber" for tests.
#pragma once
#include <QColor>
#include <QRect>
#include <QString>
#include <QTableWidget>

#include <functional>
#include <utility>
#include <vector>

class QPainter;

class Vcl_String_Grid : public QTableWidget {
    Q_OBJECT
public:
    Vcl_String_Grid(QWidget* parent, const QString& name);
    ~Vcl_String_Grid() override;

    // ---- cells, in (column, row) order ----
    QString Cells(int col, int row) const;
    void Set_Cells(int col, int row, const QString& text);
    // Several cells of one row ({column, text}), each left as Set_Cells leaves it, with one
    // change notice for the row's columns from the first to the last changed instead of
    // one a cell (so itemChanged and cellChanged name the first of them only).
    void Set_Row_Cells(int row, const std::vector<std::pair<int, QString>>& cells);
    int ColCount() const { return columnCount(); }
    void Set_ColCount(int n);
    int RowCount() const { return rowCount(); }
    // New rows and columns start with empty texts.
    void Set_RowCount(int n);
    int FixedCols() const { return nFixedCols; }
    void Set_FixedCols(int n);
    int FixedRows() const { return nFixedRows; }
    void Set_FixedRows(int n);
    int ColWidths(int col) const;
    void Set_ColWidths(int col, int width);
    // Several columns' widths ({column, width}), left as that many Set_ColWidths calls
    // leave them, with one pass over the rows and columns instead of one a column.
    void Set_ColWidths(const std::vector<std::pair<int, int>>& widths);
    int DefaultColWidth() const { return nDefaultColWidth; }
    // Every column takes the width.
    void Set_DefaultColWidth(int width);
    int DefaultRowHeight() const { return nDefaultRowHeight; }
    // Every row takes the height.
    void Set_DefaultRowHeight(int height);
    int GridLineWidth() const { return 1; }
    // The height of row `row` (every row has the default height).
    int RowHeights(int row) const;

    // ---- scrolling: the first scrollable column and row in view ----
    int LeftCol() const { return nLeftCol; }
    void Set_LeftCol(int col);
    int TopRow() const { return nTopRow; }
    void Set_TopRow(int row);
    // Scrollable rows and columns wholly or partly in view.
    int VisibleColCount() const;
    int VisibleRowCount() const;
    // The largest TopRow and LeftCol the scroll bars reach: the last row or column then
    // ends wholly in view.
    int Max_TopRow() const;
    int Max_LeftCol() const;

    // ---- geometry, in the grid's client (viewport) coordinates ----
    // The cell's rectangle without its grid lines, cut at the client's edges; empty for a
    // cell out of view.
    QRect CellRect(int col, int row) const;
    // The cell under a point (a grid line belongs to the cell left of or above it); false
    // (and -1, -1) outside every cell.
    bool MouseToCell(const QPoint& p, int& col, int& row) const;

    // ---- selection ----
    int Col() const { return currentColumn(); }
    int Row() const { return currentRow(); }
    // Selects a cell as a user's click does (OnSelectCell runs; it may refuse), scrolling
    // it into view.
    void Select_Cell(int col, int row);

    // ---- texts, colours, hints and cursor ----
    QColor Font_Color() const { return cFont; }
    void Set_Font_Color(const QColor& c);
    void Set_Hint(const QString& html);
    QString Hint() const { return strHint; }
    void Set_ShowHint(bool on);
    bool ShowHint() const { return bShowHint; }
    // A parameter's text as a hint shows it (HTML-escaped, "<br>" kept as a break).
    static QString Hint_Escape(const QString& text);
    // Draws a cell's text from the draw-cell hook as the grid draws its own (text flags as
    // QPainter::drawText takes them): a text that does not fit ends in an ellipsis, and
    // the cell's tool tip then shows it whole.
    void Draw_Cell_Text(QPainter& p, int col, int row, const QRect& room, int flags, const QString& text);
    void Set_Cursor_Number(int vcl_cursor);
    int Cursor_Number() const { return nCursor; }
    // The grid's own cell editing (a developer switch; off by default): a double click,
    // F2 or a typed key then edits the current cell in place.
    void Set_Editing(bool on);
    bool Editing() const { return bEditing; }

    // ---- events ----
    // Each runs once per user action. A click on a scrollable cell: OnSelectCell, then
    // OnClick. A click on a fixed cell selects nothing: OnFixedCellClick when the button
    // is released over the cell it was pressed on. A double click: OnDblClick only (its
    // first click has selected). A handler may run an event loop; the grid checks the
    // cell again after it.
    // A cell is about to be selected (by a click or the keyboard); false refuses it.
    std::function<void(int col, int row, bool& can_select)> OnSelectCell;
    // After the grid drew a cell, clipped to the cell; state bit 0 selected, bit 1 focused,
    // bit 2 fixed.
    std::function<void(int col, int row, QPainter& p, const QRect& rect, int state)> OnDrawCell;
    std::function<void()> OnTopLeftChanged;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void()> OnEnter;
    // The key code of a pressed key as the forms take it (VK numbers: 13 Enter, 37..40
    // arrows, 48..57 digits, 96..105 keypad digits, 109 and 189 minus).
    std::function<void(int key)> OnKeyDown;
    std::function<void(const QPoint& p)> OnMouseMove;
    std::function<void(int col, int row)> OnFixedCellClick;

    static constexpr int State_Selected = 1, State_Focused = 2, State_Fixed = 4;
    // The VK number of a Qt key (0 for a key without one).
    static int Vk_Of(int qt_key, Qt::KeyboardModifiers mods);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    // The view scrolls only through TopRow and LeftCol.
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers mods) override;

public:
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    class Cell_Delegate;
    void Apply_Scroll();
    void Sync_Scroll_Bars();
    void Clamp_Top_Left();
    void Move_Top_Left(int left, int top);
    void Show_Hint_Now();
    // The tool tip at a point of the client: a cut cell's whole text, then the hint when
    // hints are on; empty when neither.
    QString Tip_At(const QPoint& p) const;
    void Show_Tip(const QPoint& global);
    // Start of a scrollable column or row in view (the fixed ones before it included).
    int Fixed_Width() const;
    int Fixed_Height() const;
    // Scrollable rows wholly in view (at least 1): a page.
    int Whole_Rows() const;
    int nFixedCols = 1, nFixedRows = 1;
    int nDefaultColWidth = 64, nDefaultRowHeight = 24;
    int nLeftCol = 1, nTopRow = 1;
    std::vector<int> vColWidths;   // cell widths without the grid line
    QColor cFont = Qt::black;
    QString strHint;
    bool bShowHint = false;
    bool bHintShown = false;   // the tool tip on screen is this grid's
    int nCursor = 0;
    bool bEditing = false;
    bool bSyncing = false;   // scroll bars set by the grid itself, not by a user
    int nWheelY = 0, nWheelX = 0;   // wheel angles not yet a whole step
    int nPressCol = -1, nPressRow = -1;   // fixed cell the mouse went down on
    Cell_Delegate* cell_delegate_ = nullptr;
};
