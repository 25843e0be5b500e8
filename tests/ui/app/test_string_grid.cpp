// The string grid: its geometry in numbers (cells, grid lines, fixed and scrolled parts),
// scrolling by whole rows and columns through every way a user has, the events each user
// action gives, the default drawing under the draw-cell hook, hints and cursors, and the
// caption loader's string-grid rule on it.
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_String_Grid.h"
#include "platform/AppPaths.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Cell {
    Cell(int c, int r) : col(c), row(r) {}
    int col, row;
    bool operator==(const Cell&) const = default;
};

// A grid shown on the offscreen display at a known size, every event recorded.
struct Grid_Rig {
    QWidget window;
    Vcl_String_Grid* grid;
    std::vector<Cell> selected, fixedClicks;
    int clicks = 0, dblClicks = 0, enters = 0, topLeft = 0;
    std::vector<int> keys;
    std::vector<QPoint> moves;
    bool refuse = false;

    explicit Grid_Rig(int cols = 8, int rows = 30, QSize size = {400, 300})
    {
        window.resize(size);
        grid = new Vcl_String_Grid(&window, "strgTest");
        grid->setGeometry(QRect(QPoint(0, 0), size));
        grid->Set_ColCount(cols);
        grid->Set_RowCount(rows);
        grid->OnSelectCell = [this](int c, int r, bool& can) {
            selected.push_back({c, r});
            if (refuse) can = false;
        };
        grid->OnFixedCellClick = [this](int c, int r) { fixedClicks.push_back({c, r}); };
        grid->OnClick = [this] { ++clicks; };
        grid->OnDblClick = [this] { ++dblClicks; };
        grid->OnEnter = [this] { ++enters; };
        grid->OnTopLeftChanged = [this] { ++topLeft; };
        grid->OnKeyDown = [this](int k) { keys.push_back(k); };
        grid->OnMouseMove = [this](const QPoint& p) { moves.push_back(p); };
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::processEvents();
    }
    QWidget* vp() const { return grid->viewport(); }
    QPoint centre(int c, int r) const { return grid->CellRect(c, r).center(); }
    void click(int c, int r) { QTest::mouseClick(vp(), Qt::LeftButton, {}, centre(c, r)); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(grid, k, m); }
    // A double click as the window system gives it: press, release, a press that makes
    // the double click, the double click, release.
    void double_click(int c, int r)
    {
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, vp()->mapTo(&window, centre(c, r)));
    }
    void wheel(QPoint angle)
    {
        QWheelEvent e(QPointF(50, 50), QPointF(vp()->mapToGlobal(QPoint(50, 50))), QPoint(), angle, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp(), &e);
    }
    QImage image() { return grid->grab().toImage(); }
};

// The forms' arithmetic: column c in view starts after the fixed columns and the
// scrollable ones from LeftCol, each with its grid line.
int expected_left(const Vcl_String_Grid& g, int c)
{
    int x = 0;
    for (int i = 0; i < g.FixedCols(); ++i) x += g.ColWidths(i) + g.GridLineWidth();
    if (c < g.FixedCols()) {
        x = 0;
        for (int i = 0; i < c; ++i) x += g.ColWidths(i) + g.GridLineWidth();
        return x;
    }
    for (int i = g.LeftCol(); i < c; ++i) x += g.ColWidths(i) + g.GridLineWidth();
    return x;
}

int expected_top(const Vcl_String_Grid& g, int r)
{
    const int step = g.DefaultRowHeight() + g.GridLineWidth();
    return r < g.FixedRows() ? r * step : (g.FixedRows() + r - g.TopRow()) * step;
}

// The grid's own cell editor is a line edit on its viewport.
bool cell_editor_open(const Vcl_String_Grid& g)
{
    const auto* ed = g.viewport()->findChild<QLineEdit*>();
    return ed && ed->isVisible();
}

int red_pixels(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90) ++n;
        }
    return n;
}

struct Geometry_Case {
    const char* name;
    int fixedCols, fixedRows;
    std::vector<int> widths;
    int rowHeight;
    int leftCol, topRow;
};

} // namespace

TEST(StringGrid, CellsStartWhereTheFormsArithmeticPutsThemAndEachGridLineBelongsToItsCell)
{
    const std::vector<Geometry_Case> cases = {
        {"one fixed row and column", 1, 1, {90, 40, 40, 40, 40, 40, 40, 40}, 20, 1, 1},
        {"no fixed cells", 0, 0, {30, 31, 32, 33, 34, 35, 36, 37}, 17, 0, 0},
        {"two fixed columns, scrolled", 2, 1, {50, 20, 60, 70, 10, 5, 45, 0}, 24, 4, 7},
        {"scrolled down only", 1, 2, {80, 64, 64, 64, 64, 64, 64, 64}, 15, 1, 12},
        {"scrolled right only", 1, 1, {100, 3, 77, 77, 77, 77, 77, 77}, 30, 5, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Grid_Rig rig(static_cast<int>(k.widths.size()), 30);
        Vcl_String_Grid& g = *rig.grid;
        g.Set_FixedCols(k.fixedCols);
        g.Set_FixedRows(k.fixedRows);
        g.Set_DefaultRowHeight(k.rowHeight);
        for (size_t c = 0; c < k.widths.size(); ++c) g.Set_ColWidths(static_cast<int>(c), k.widths[c]);
        g.Set_LeftCol(k.leftCol);
        g.Set_TopRow(k.topRow);
        QApplication::processEvents();
        ASSERT_EQ(g.LeftCol(), k.leftCol);
        ASSERT_EQ(g.TopRow(), k.topRow);
        EXPECT_EQ(g.GridLineWidth(), 1);
        const QRect client = g.viewport()->rect();
        EXPECT_EQ(g.viewport()->mapTo(&g, QPoint(0, 0)), QPoint(0, 0));   // client = the grid's own coordinates
        for (int c = 0; c < g.ColCount(); ++c) {
            EXPECT_EQ(g.ColWidths(c), k.widths[static_cast<size_t>(c)]) << "column " << c;   // scrolled or not
            for (int r = 0; r < g.RowCount(); ++r) {
                SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
                const bool out = (c >= k.fixedCols && c < k.leftCol) || (r >= k.fixedRows && r < k.topRow);
                const QRect cell(expected_left(g, c), expected_top(g, r), g.ColWidths(c), k.rowHeight);
                if (out || !cell.intersects(client)) {
                    EXPECT_TRUE(g.CellRect(c, r).isEmpty());
                    continue;
                }
                EXPECT_EQ(g.CellRect(c, r), cell.intersected(client));
                int mc = -2, mr = -2;
                for (QPoint p : {cell.topLeft(), cell.bottomRight(), cell.bottomRight() + QPoint(1, 1)}) {
                    if (!client.contains(p) || g.ColWidths(c) == 0) continue;
                    ASSERT_TRUE(g.MouseToCell(p, mc, mr)) << p.x() << "," << p.y();
                    EXPECT_EQ(Cell(mc, mr), Cell(c, r)) << p.x() << "," << p.y();
                }
            }
        }
    }
}

TEST(StringGrid, PointsBeyondTheLastCellAreNoCell)
{
    Grid_Rig rig(3, 3);
    int c = 7, r = 7;
    EXPECT_FALSE(rig.grid->MouseToCell(QPoint(399, 10), c, r));
    EXPECT_EQ(Cell(c, r), Cell(-1, -1));
    EXPECT_FALSE(rig.grid->MouseToCell(QPoint(10, 299), c, r));
    EXPECT_TRUE(rig.grid->CellRect(3, 0).isEmpty());
    EXPECT_TRUE(rig.grid->CellRect(0, -1).isEmpty());
}

TEST(StringGrid, AnInPlaceEditorPlacedByTheFormsArithmeticCoversItsCellExactly)
{
    Grid_Rig rig(10, 40);
    Vcl_String_Grid& g = *rig.grid;
    for (int c = 0; c < 10; ++c) g.Set_ColWidths(c, 40 + 7 * c);
    g.Set_DefaultRowHeight(18);
    auto* ed = new QLineEdit(&g);
    ed->setFrame(false);
    ed->setStyleSheet("QLineEdit { background: rgb(0, 255, 0); border: none; }");
    struct Place {
        int left, top, col, row;
    };
    for (const Place& k : std::vector<Place>{{1, 1, 3, 4}, {3, 9, 4, 12}, {5, 20, 5, 20}, {2, 2, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << "cell " << k.col << "," << k.row << " at " << k.left << "," << k.top);
        g.Set_LeftCol(k.left);
        g.Set_TopRow(k.top);
        // the frame's placing: fixed columns, then LeftCol .. c - 1, each with its grid line
        int x = g.ColWidths(0) + g.GridLineWidth();
        for (int c = g.LeftCol(); c < k.col; ++c) x += g.ColWidths(c) + g.GridLineWidth();
        const int y = (g.DefaultRowHeight() + g.GridLineWidth()) * (k.row - g.TopRow() + 1);
        ed->setGeometry(x, y, g.ColWidths(k.col), g.DefaultRowHeight());
        ed->show();
        QApplication::processEvents();
        EXPECT_EQ(ed->geometry(), g.CellRect(k.col, k.row));
        const QImage img = rig.image();
        const QRect cell = g.CellRect(k.col, k.row);
        const QColor green(0, 255, 0);
        for (QPoint p : {cell.topLeft(), cell.topRight(), cell.bottomLeft(), cell.bottomRight()})
            EXPECT_EQ(img.pixelColor(p), green) << p.x() << "," << p.y();
        // the grid lines around it stay visible
        for (QPoint p : {cell.topLeft() - QPoint(1, 1), cell.bottomRight() + QPoint(1, 1)})
            EXPECT_NE(img.pixelColor(p), green) << p.x() << "," << p.y();
    }
}

TEST(StringGrid, ScrollBarsWheelAndKeysMoveByWholeRowsAndColumnsAndFixedCellsStay)
{
    Grid_Rig rig(12, 60);
    Vcl_String_Grid& g = *rig.grid;
    g.Set_FixedCols(1);
    g.Set_FixedRows(1);
    g.Set_DefaultRowHeight(20);
    for (int c = 0; c < 12; ++c) g.Set_ColWidths(c, 60);
    g.Set_Cells(0, 0, "corner");
    g.Set_Cells(0, 30, "name 30");
    g.Set_Cells(5, 0, "head 5");
    QApplication::processEvents();
    QScrollBar* vb = g.verticalScrollBar();
    QScrollBar* hb = g.horizontalScrollBar();
    ASSERT_TRUE(vb->isVisible());
    ASSERT_TRUE(hb->isVisible());
    EXPECT_EQ(vb->minimum(), 1);
    EXPECT_EQ(vb->maximum(), g.Max_TopRow());
    EXPECT_EQ(hb->minimum(), 1);
    EXPECT_EQ(hb->maximum(), g.Max_LeftCol());
    // the last row ends wholly in view at the largest top row, and one more would not fit
    const int step = g.DefaultRowHeight() + 1;
    EXPECT_LE(step * (1 + 59 - g.Max_TopRow()) + g.DefaultRowHeight(), g.viewport()->height());
    EXPECT_GT(step * (1 + 59 - g.Max_TopRow() + 1) + g.DefaultRowHeight(), g.viewport()->height());

    const int lines = QApplication::wheelScrollLines();
    const int wholeRows = (g.viewport()->height() - step - g.DefaultRowHeight()) / step + 1;
    EXPECT_EQ(vb->pageStep(), wholeRows);
    struct Move {
        const char* name;
        std::function<void()> act;
        int left, top;
    };
    // The bars are set to exact places from code: the grid following its bars is the subject.
    const std::vector<Move> moves = {
        {"vertical bar", [&] { vb->setValue(30); }, 1, 30},   // the grid class itself: an exact bar place no drag gives
        {"horizontal bar", [&] { hb->setValue(4); }, 4, 30},   // the grid class itself: an exact bar place no drag gives
        {"wheel down one notch", [&] { rig.wheel({0, -120}); }, 4, 30 + lines},
        {"wheel up two notches", [&] { rig.wheel({0, 240}); }, 4, 30 - lines},
        {"half notches add up", [&] { rig.wheel({0, -60}); rig.wheel({0, -60}); }, 4, 30},
        {"sideways wheel", [&] { rig.wheel({-120, 0}); }, 5, 30},
        {"bar's page step", [&] { vb->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 5, 30 + wholeRows},
        {"wheel past the top", [&] { rig.wheel({0, 120 * 100}); }, 5, 1},
        {"set past the end", [&] { g.Set_LeftCol(99); }, 11, 1},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        rig.topLeft = 0;
        m.act();
        QApplication::processEvents();
        EXPECT_EQ(g.LeftCol(), m.left);
        EXPECT_EQ(g.TopRow(), m.top);
        EXPECT_EQ(rig.topLeft, 1);   // one notice per move
        EXPECT_EQ(vb->value(), g.TopRow());
        EXPECT_EQ(hb->value(), g.LeftCol());
        // the fixed row and column stay in place
        EXPECT_EQ(g.CellRect(0, 0).topLeft(), QPoint(0, 0));
        EXPECT_EQ(g.CellRect(g.LeftCol(), g.TopRow()).topLeft(), QPoint(61, 21));
        int c = -1, r = -1;
        ASSERT_TRUE(g.MouseToCell(QPoint(70, 30), c, r));
        EXPECT_EQ(Cell(c, r), Cell(g.LeftCol(), g.TopRow()));
    }
    // setting what is there already moves nothing
    g.Set_LeftCol(1);
    rig.topLeft = 0;
    g.Set_TopRow(g.TopRow());
    g.Set_LeftCol(0);   // a fixed column: the first scrollable one is already in view
    EXPECT_EQ(rig.topLeft, 0);
    EXPECT_EQ(g.LeftCol(), 1);

    // keys: the selection walks and the view follows it by whole rows
    g.Set_LeftCol(1);
    g.Set_TopRow(1);
    rig.selected.clear();
    rig.click(2, 2);
    const int lastWhole = 1 + (g.viewport()->height() - step - g.DefaultRowHeight()) / step;
    for (int r = 3; r <= lastWhole + 2; ++r) rig.key(Qt::Key_Down);
    EXPECT_EQ(g.Row(), lastWhole + 2);
    EXPECT_EQ(g.TopRow(), 3);   // two rows up, the selected one ends wholly in view
    EXPECT_EQ(rig.selected.size(), static_cast<size_t>(lastWhole + 1));
    EXPECT_EQ(rig.selected.back(), Cell(2, lastWhole + 2));
    EXPECT_EQ(lastWhole, wholeRows);
    for (int i = 0; i < lastWhole; ++i) rig.key(Qt::Key_Up);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.TopRow(), 2);   // the row above the top one comes in under the header
    g.Set_TopRow(1);
    for (int i = 0; i < 10; ++i) rig.key(Qt::Key_Right);
    EXPECT_EQ(g.Col(), 11);
    EXPECT_EQ(g.LeftCol(), g.Max_LeftCol());
    rig.key(Qt::Key_Right);   // at the last column: nothing
    EXPECT_EQ(g.Col(), 11);
    for (int i = 0; i < 20; ++i) rig.key(Qt::Key_Left);
    EXPECT_EQ(g.Col(), 1);   // never into the fixed column
    EXPECT_EQ(g.LeftCol(), 1);
    rig.key(Qt::Key_PageDown);
    EXPECT_EQ(g.Row(), 2 + wholeRows);
    EXPECT_EQ(g.TopRow(), 3);

    // the fixed cells keep their texts and their face after scrolling
    g.Set_TopRow(30);
    g.Set_LeftCol(5);
    QApplication::processEvents();
    EXPECT_EQ(g.CellRect(0, 30).topLeft(), QPoint(0, 21));
    EXPECT_EQ(g.CellRect(5, 0).topLeft(), QPoint(61, 0));
    const QImage img = rig.image();
    EXPECT_EQ(img.pixelColor(g.CellRect(0, 0).bottomRight() - QPoint(2, 2)), g.palette().color(QPalette::Button));
}

TEST(StringGrid, FewerRowsOrMoreFixedOnesBringTopRowBackAndSayItOnce)
{
    Grid_Rig rig(6, 50);
    Vcl_String_Grid& g = *rig.grid;
    g.Set_TopRow(40);
    g.Set_LeftCol(4);
    rig.topLeft = 0;
    g.Set_RowCount(10);
    EXPECT_EQ(g.TopRow(), 9);
    EXPECT_EQ(rig.topLeft, 1);
    g.Set_ColCount(3);
    EXPECT_EQ(g.LeftCol(), 2);
    EXPECT_EQ(rig.topLeft, 2);
    g.Set_FixedRows(2);   // TopRow 9 is still scrollable
    EXPECT_EQ(rig.topLeft, 2);
    g.Set_TopRow(2);
    g.Select_Cell(1, 2);
    g.Set_FixedRows(3);
    EXPECT_EQ(g.TopRow(), 3);
    EXPECT_EQ(Cell(g.Col(), g.Row()), Cell(-1, -1));   // a cell that became fixed is no longer selected
    // new columns take the default width, and every row the default height
    g.Set_DefaultColWidth(33);
    g.Set_ColCount(5);
    g.Set_DefaultRowHeight(13);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(g.ColWidths(c), 33);
    EXPECT_EQ(g.CellRect(0, 1).height(), 13);
    EXPECT_EQ(g.RowHeights(1), 13);
}

TEST(StringGrid, EachUserActionGivesItsEventsOnceWithItsCell)
{
    Grid_Rig rig(6, 10);
    Vcl_String_Grid& g = *rig.grid;
    g.setFocus();
    QApplication::processEvents();
    rig.enters = 0;

    // a scrollable cell: selected, then clicked
    rig.click(3, 4);
    EXPECT_EQ(rig.selected, (std::vector<Cell>{{3, 4}}));
    EXPECT_EQ(rig.clicks, 1);
    EXPECT_EQ(Cell(g.Col(), g.Row()), Cell(3, 4));
    EXPECT_TRUE(rig.fixedClicks.empty());
    // the same cell again asks again (a second click re-reads on the forms)
    rig.click(3, 4);
    EXPECT_EQ(rig.selected.size(), 2u);

    // fixed cells are never selected; they are clicked
    struct Fixed_Case {
        int col, row;
    };
    for (const auto& k : std::vector<Fixed_Case>{{0, 0}, {0, 5}, {4, 0}}) {
        rig.selected.clear();
        rig.fixedClicks.clear();
        rig.clicks = 0;
        rig.click(k.col, k.row);
        EXPECT_TRUE(rig.selected.empty());
        EXPECT_EQ(rig.fixedClicks, (std::vector<Cell>{{k.col, k.row}}));
        EXPECT_EQ(rig.clicks, 0);
        EXPECT_EQ(Cell(g.Col(), g.Row()), Cell(3, 4));
    }
    // pressed on one fixed cell and released on another: no click
    rig.fixedClicks.clear();
    QTest::mousePress(rig.vp(), Qt::LeftButton, {}, rig.centre(0, 3));
    QTest::mouseRelease(rig.vp(), Qt::LeftButton, {}, rig.centre(0, 6));
    EXPECT_TRUE(rig.fixedClicks.empty());
    // a right click selects nothing
    rig.selected.clear();
    QTest::mouseClick(rig.vp(), Qt::RightButton, {}, rig.centre(2, 2));
    EXPECT_TRUE(rig.selected.empty());

    // a refused cell is not selected
    rig.refuse = true;
    rig.click(1, 1);
    EXPECT_EQ(rig.selected, (std::vector<Cell>{{1, 1}}));
    EXPECT_EQ(Cell(g.Col(), g.Row()), Cell(3, 4));
    rig.key(Qt::Key_Down);
    EXPECT_EQ(Cell(g.Col(), g.Row()), Cell(3, 4));
    rig.refuse = false;

    // keyboard: one select per key, with the new cell
    rig.selected.clear();
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key_Left);
    EXPECT_EQ(rig.selected, (std::vector<Cell>{{3, 5}, {2, 5}}));

    // a double click: its first click selects, the double click itself only says so
    rig.selected.clear();
    rig.clicks = rig.dblClicks = 0;
    rig.double_click(4, 6);
    EXPECT_EQ(rig.dblClicks, 1);
    EXPECT_EQ(rig.selected, (std::vector<Cell>{{4, 6}}));
    EXPECT_EQ(rig.clicks, 1);
    rig.fixedClicks.clear();
    rig.double_click(0, 6);
    EXPECT_EQ(rig.dblClicks, 2);
    EXPECT_EQ(rig.fixedClicks, (std::vector<Cell>{{0, 6}}));   // the first click only
    EXPECT_FALSE(cell_editor_open(g));   // the grid's own editing is off

    // the mouse moving, in client coordinates
    rig.moves.clear();
    QMouseEvent move(QEvent::MouseMove, QPointF(33, 44), QPointF(rig.vp()->mapToGlobal(QPoint(33, 44))), Qt::NoButton,
                     Qt::NoButton, {});
    QApplication::sendEvent(rig.vp(), &move);
    ASSERT_FALSE(rig.moves.empty());
    EXPECT_EQ(rig.moves.back(), QPoint(33, 44));

    // focus from elsewhere enters the grid once; a window coming back does not
    QLineEdit other(&rig.window);
    other.show();
    other.setFocus();
    QApplication::processEvents();
    rig.enters = 0;
    g.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(rig.enters, 1);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&g, &back);
    EXPECT_EQ(rig.enters, 1);
}

TEST(StringGrid, KeysReachOnKeyDownAsVkNumbers)
{
    struct Key_Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int vk;
    };
    const std::vector<Key_Case> cases = {
        {Qt::Key_Return, {}, 13}, {Qt::Key_Enter, Qt::KeypadModifier, 13}, {Qt::Key_Left, {}, 37},
        {Qt::Key_Up, {}, 38},     {Qt::Key_Right, {}, 39},                  {Qt::Key_Down, {}, 40},
        {Qt::Key_0, {}, 48},      {Qt::Key_7, {}, 55},                      {Qt::Key_9, {}, 57},
        {Qt::Key_0, Qt::KeypadModifier, 96}, {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_9, Qt::KeypadModifier, 105}, {Qt::Key_Minus, {}, 189},    {Qt::Key_Minus, Qt::KeypadModifier, 109},
    };
    Grid_Rig rig(4, 4);
    for (const auto& k : cases) {
        EXPECT_EQ(Vcl_String_Grid::Vk_Of(k.key, k.mods), k.vk) << k.key;
        rig.keys.clear();
        rig.key(k.key, k.mods);
        EXPECT_EQ(rig.keys, std::vector<int>{k.vk}) << k.key;
    }
}

TEST(StringGrid, TheHookDrawsOverTheGridsOwnDrawingOfEachCell)
{
    Grid_Rig rig(5, 6);
    Vcl_String_Grid& g = *rig.grid;
    QFont f = g.font();
    f.setPixelSize(18);
    g.setFont(f);
    g.Set_DefaultRowHeight(22);
    g.Set_Font_Color(QColor(255, 0, 0));
    g.Set_Cells(2, 2, QString(12, QChar(0x2588)));   // full blocks: text pixels are the font colour
    g.Set_Cells(0, 2, QString(12, QChar(0x2588)));
    QApplication::processEvents();
    const QColor white = g.palette().color(QPalette::Base), face = g.palette().color(QPalette::Button);
    QImage img = rig.image();
    EXPECT_EQ(img.pixelColor(rig.centre(3, 3)), white);
    EXPECT_EQ(img.pixelColor(rig.centre(0, 3)), face);
    EXPECT_EQ(img.pixelColor(rig.centre(3, 0)), face);
    const QRect r33 = g.CellRect(3, 3);
    EXPECT_NE(img.pixelColor(r33.bottomRight() + QPoint(1, 1)), white);   // grid lines
    EXPECT_NE(img.pixelColor(QPoint(r33.right() + 1, r33.center().y())), white);
    // texts in the font colour, from 2 pixels in
    EXPECT_GT(red_pixels(img, g.CellRect(2, 2)), 20);
    EXPECT_GT(red_pixels(img, g.CellRect(0, 2)), 20);
    EXPECT_EQ(red_pixels(img, QRect(g.CellRect(2, 2).topLeft(), QSize(2, 22))), 0);
    EXPECT_EQ(red_pixels(img, g.CellRect(2, 3)), 0);

    struct Drawn {
        int col, row, state;
        QRect rect;
    };
    std::vector<Drawn> drawn;
    g.OnDrawCell = [&](int c, int r, QPainter& p, const QRect& rect, int state) {
        drawn.push_back({c, r, state, rect});
        if (c == 3 && r == 3) p.fillRect(rect.adjusted(-5, -5, 5, 5), QColor(0, 0, 255));   // beyond its cell
        if (c == 2 && r == 2) p.fillRect(QRect(rect.left(), rect.top(), 4, 4), QColor(0, 200, 0));
    };
    g.Select_Cell(1, 1);
    img = rig.image();
    EXPECT_EQ(img.pixelColor(rig.centre(3, 3)), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(r33.topLeft()), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(r33.bottomRight()), QColor(0, 0, 255));
    EXPECT_NE(img.pixelColor(r33.bottomRight() + QPoint(1, 1)), QColor(0, 0, 255));   // held inside the cell
    EXPECT_NE(img.pixelColor(r33.topLeft() - QPoint(2, 2)), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(g.CellRect(2, 2).topLeft()), QColor(0, 200, 0));
    EXPECT_GT(red_pixels(img, g.CellRect(2, 2).adjusted(4, 4, 0, 0)), 20);   // beside the hook's square
    auto find = [&](int c, int r) {
        for (const auto& d : drawn)
            if (d.col == c && d.row == r) return d;
        return Drawn{-1, -1, -1, {}};
    };
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 6; ++r) {
            const Drawn d = find(c, r);
            ASSERT_EQ(d.col, c) << c << "," << r;
            EXPECT_EQ(d.rect, g.CellRect(c, r)) << c << "," << r;
            EXPECT_EQ((d.state & Vcl_String_Grid::State_Fixed) != 0, c == 0 || r == 0) << c << "," << r;
            EXPECT_EQ((d.state & Vcl_String_Grid::State_Selected) != 0, c == 1 && r == 1) << c << "," << r;
        }
}

// A text wider than its cell, whether the grid draws it or the hook draws it again, ends in
// an ellipsis where the cell cuts it; the tool tip over the cell shows it whole, above the
// grid's hint when hints are on. A text that fits is drawn whole and has no tip of its own.
TEST(StringGrid, ATextWiderThanItsCellEndsInAnEllipsisAndItsTipShowsItWhole)
{
    Grid_Rig rig(5, 4);
    Vcl_String_Grid& g = *rig.grid;
    const QString number = "-2147483648";
    const QFontMetrics fm(g.font());
    g.Set_ColWidths({{1, fm.horizontalAdvance(number) - 4}, {2, fm.horizontalAdvance(number) - 4}});
    g.Set_Cells(1, 1, number);   // the grid's own drawing, 2 pixels in
    g.Set_Cells(2, 1, number);   // drawn again by the hook, 6 pixels in, on yellow
    g.Set_Cells(3, 1, "12");
    const QColor yellow(255, 255, 217);
    g.OnDrawCell = [&](int c, int r, QPainter& p, const QRect& rect, int) {
        if (c != 2 || r != 1) return;
        p.fillRect(rect, yellow);
        p.setPen(g.Font_Color());
        g.Draw_Cell_Text(p, c, r, rect.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         g.Cells(c, r));
    };
    g.viewport()->update();
    QApplication::processEvents();
    // The cell as it should show: its background, then the text as fitted.
    auto expected = [&](int col, QColor back, int indent, int right) {
        const QRect cell = g.CellRect(col, 1);
        QImage img(cell.size(), QImage::Format_RGB32);
        img.fill(back);
        QPainter p(&img);
        p.setFont(g.font());
        p.setPen(g.Font_Color());
        const QRect room = QRect(QPoint(0, 0), cell.size()).adjusted(indent, 0, -right, 0);
        p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(g.Cells(col, 1), Qt::ElideRight, room.width()));
        return img;
    };
    const QImage img = rig.image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.copy(g.CellRect(1, 1)), expected(1, g.palette().color(QPalette::Base), 2, 2));
    EXPECT_EQ(img.copy(g.CellRect(2, 1)), expected(2, yellow, 6, 0));

    const auto tip = [&](int col) { return as_user::tool_tip_at(rig.vp(), rig.centre(col, 1)); };
    EXPECT_EQ(tip(1), "<qt>-2147483648</qt>");
    EXPECT_EQ(tip(2), "<qt>-2147483648</qt>");
    EXPECT_EQ(tip(3), "");
    g.Set_Hint("Get Help");
    g.Set_ShowHint(true);
    EXPECT_EQ(tip(2), "<qt>-2147483648<br>Get Help</qt>");
    EXPECT_EQ(tip(3), "<qt>Get Help</qt>");
}

TEST(StringGrid, ARowWrittenAtOnceTellsTheViewOnceOfTheColumnsThatChanged)
{
    Grid_Rig rig(6, 4);
    Vcl_String_Grid& g = *rig.grid;
    g.Set_Cells(1, 2, "kept");
    g.Set_Cells(4, 2, "old");
    QSignalSpy changed(g.model(), &QAbstractItemModel::dataChanged);
    struct Case {
        const char* name;
        int row;
        std::vector<std::pair<int, QString>> cells;
        std::vector<QString> after;   // the row's texts afterwards
        int first, last;              // the columns told of, or -1 for no notice
    };
    const Case cases[] = {
        {"new, changed and unchanged cells; a column beyond the grid is left out; the last text of a column wins",
         2,
         {{1, "kept"}, {3, "x"}, {4, "new"}, {9, "beyond"}, {-1, "before"}, {3, "y"}},
         {"", "kept", "", "y", "new", ""},
         3,
         4},
        {"the same texts again: no notice", 2, {{1, "kept"}, {3, "y"}, {4, "new"}}, {"", "kept", "", "y", "new", ""}, -1, -1},
        {"an emptied cell", 2, {{4, ""}}, {"", "kept", "", "y", "", ""}, 4, 4},
        {"a row beyond the grid writes nothing", 7, {{0, "no"}}, {"", "kept", "", "y", "", ""}, -1, -1},
        {"every cell of another row", 1, {{0, "a"}, {5, "f"}}, {"", "kept", "", "y", "", ""}, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changed.clear();
        g.Set_Row_Cells(c.row, c.cells);
        for (int col = 0; col < 6; ++col) EXPECT_EQ(g.Cells(col, 2), c.after[size_t(col)]) << col;
        if (c.first < 0) {
            EXPECT_EQ(changed.count(), 0);
            continue;
        }
        ASSERT_EQ(changed.count(), 1);
        const QModelIndex from = changed[0][0].toModelIndex(), to = changed[0][1].toModelIndex();
        EXPECT_EQ(from.row(), c.row);
        EXPECT_EQ(to.row(), c.row);
        EXPECT_EQ(from.column(), c.first);
        EXPECT_EQ(to.column(), c.last);
    }
    EXPECT_EQ(g.Cells(0, 1), "a");
    EXPECT_EQ(g.Cells(5, 1), "f");
}

TEST(StringGrid, CursorNumbersMapToShapesAndStayReadable)
{
    struct Cursor_Case {
        int number;
        Qt::CursorShape shape;
    };
    Grid_Rig rig(3, 3);
    for (const auto& k : std::vector<Cursor_Case>{{-20, Qt::WhatsThisCursor},
                                                  {-4, Qt::IBeamCursor},
                                                  {-12, Qt::DragMoveCursor},
                                                  {0, Qt::ArrowCursor}}) {
        rig.grid->Set_Cursor_Number(k.number);
        EXPECT_EQ(rig.grid->property("cursorNumber").toInt(), k.number);
        EXPECT_EQ(rig.grid->Cursor_Number(), k.number);
        EXPECT_EQ(rig.vp()->cursor().shape(), k.shape) << k.number;
    }
}

TEST(StringGrid, HintsAreRichTextWithParameterTextsEscaped)
{
    struct Escape_Case {
        const char* text;
        const char* hint;
    };
    for (const auto& k : std::vector<Escape_Case>{{"a < b & c > d", "a &lt; b &amp; c &gt; d"},
                                                  {"one<br>two", "one<br>two"},
                                                  {"\"quoted\"", "&quot;quoted&quot;"},
                                                  {"<b>not bold</b>", "&lt;b&gt;not bold&lt;/b&gt;"}})
        EXPECT_EQ(Vcl_String_Grid::Hint_Escape(k.text), k.hint) << k.text;

    Grid_Rig rig(3, 3);
    Vcl_String_Grid& g = *rig.grid;
    auto hover = [&] {
        QHelpEvent e(QEvent::ToolTip, QPoint(20, 20), rig.vp()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(rig.vp(), &e);
        QApplication::processEvents();
    };
    g.Set_Hint("P0.001:" + Vcl_String_Grid::Hint_Escape("x < 5") + "<br>def=1");
    hover();
    EXPECT_FALSE(QToolTip::isVisible());   // hints off
    g.Set_ShowHint(true);
    hover();
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains("P0.001:x &lt; 5<br>def=1"));
    EXPECT_TRUE(Qt::mightBeRichText(QToolTip::text()));
    // off and on again within one event (a mouse move over another area): the tip stays, with the new text
    g.Set_ShowHint(false);
    g.Set_Hint("Get Help");
    g.Set_ShowHint(true);
    QApplication::processEvents();
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains("Get Help"));
    g.Set_ShowHint(false);
    // the tip fades on Qt's own timer; the wait is only a safety net
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));
}

TEST(StringGrid, TheDeveloperSwitchLetsTheGridEditItsCells)
{
    Grid_Rig rig(4, 4);
    Vcl_String_Grid& g = *rig.grid;
    g.Set_Cells(2, 2, "old");
    EXPECT_FALSE(g.Editing());
    rig.double_click(2, 2);
    EXPECT_FALSE(cell_editor_open(g));
    g.Set_Editing(true);
    EXPECT_TRUE(g.Editing());
    rig.double_click(2, 2);
    ASSERT_TRUE(cell_editor_open(g));
    auto* editor = g.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), "old");
    editor->selectAll();
    QTest::keyClicks(editor, "new");
    EXPECT_EQ(editor->text(), "new");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();   // the item view commits on a queued call
    EXPECT_EQ(g.Cells(2, 2), "new");
    g.Set_Editing(false);
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.editTriggers(), QAbstractItemView::NoEditTriggers);
}

namespace {

class StringGridCaptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::write_bytes(prog / "Language/Caption.ini", "[Grid_F]\n"
                                                                "strgTest.Cap.2=Name,,Value;P0.001\n"
                                                                "strgTest.Cap.0=Name0,Read0,Value0;P0.000\n"
                                                                "strgTest.0.3.Cap.2=row three\n");
        IniCfg::Create_Locks();
        ASSERT_TRUE(IniCfg::Init_INI_File());
        IniCfg::LangSW = 2;
        IniCfg::Load_Language();
    }
    testsupport::Temp_Dir prog;
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
    testsupport::Ini_Tables_Scope tables;
};

} // namespace

TEST_F(StringGridCaptions, TheCaptionLoadersRuleFillsCellsByColumnAndRowFixedCellsIncluded)
{
    QWidget form;
    vcl::tag_form(&form, "TGrid_F", "Grid_F");
    auto* g = new Vcl_String_Grid(&form, "strgTest");
    g->Set_ColCount(3);
    g->Set_RowCount(4);
    g->Set_TopRow(2);   // scrolling changes nothing in the rule
    IniCfg_Caption::LoadCaption(&form, "Grid_F");
    EXPECT_EQ(g->Cells(0, 0), "Name");
    EXPECT_EQ(g->Cells(1, 0), "Read0");   // empty: the language-0 text
    EXPECT_EQ(g->Cells(2, 0), "Value");
    EXPECT_EQ(g->Cells(0, 1), "P0.001");
    EXPECT_EQ(g->Cells(0, 3), "row three");
    EXPECT_EQ(g->item(0, 2)->text(), "Value");   // cell (c, r) is item (r, c)
    EXPECT_EQ(g->font().family(), "Tahoma");
    EXPECT_TRUE(g->horizontalHeader()->isHidden());
    EXPECT_TRUE(g->verticalHeader()->isHidden());
}
