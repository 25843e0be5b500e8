// How a person reads the status frame's axis grid: each heading and value whole in its
// column, scrolled into view with the wheel where the grid is wider than its panel, with
// nothing lying over it.
#pragma once
#include "Status_Frame_Test_Util.h"
#include "tests/ui/support/As_User.h"

#include <QFont>
#include <QFontMetrics>
#include <QTableWidget>

#include <algorithm>
#include <string>

namespace status_frame_test {

// The width a status grid cell's text asks for as the grid writes it: its offset from the
// cell's left edge (2 for the grid's own drawing, 5 for the bold alarm code, 10 for the
// bold servo and STO states), the text, and two pixels after it.
inline int text_need(const QTableWidget* g, int col, int row)
{
    const QString text = g->item(row, col) ? g->item(row, col)->text() : QString();
    QFont bold = g->font();
    bold.setBold(true);
    if (row == 0 || col == 0 || col == 1 || col == 4 || col == 5)
        return 2 + QFontMetrics(g->font()).horizontalAdvance(text) + 2;
    if (col == 2) return 5 + QFontMetrics(bold).horizontalAdvance(text) + 2;
    const bool sto_known = text == "0" || text == "1" || text == "2";
    const QString shown = col == 6 ? (sto_known ? QString("STO") : QString("---")) : text;
    return 10 + QFontMetrics(bold).horizontalAdvance(shown) + 2;
}

// The cell scrolled into the grid's view with the wheel over the grid, as far as needed.
inline ::testing::AssertionResult scroll_to(QTableWidget* g, int col, int row)
{
    QWidget* vp = g->viewport();
    for (int i = 0; i < 100; ++i) {
        const QRect at = g->visualRect(g->model()->index(row, col));
        int notches = 0;
        if (at.right() > vp->rect().right()) notches = -1;
        else if (at.left() < 0) notches = 1;
        if (!notches) return ::testing::AssertionSuccess();
        if (!as_user::wheel(vp, QPoint(vp->width() / 2, std::min(vp->height() - 1, 10)), notches))
            return ::testing::AssertionFailure() << "the grid takes no wheel";
    }
    return ::testing::AssertionFailure() << "the grid scrolls no further to column " << col;
}

// Every point of the cell shows the grid: its parents do not cut it, and no other widget
// lies over it.
inline ::testing::AssertionResult shown_whole(QTableWidget* g, const QRect& cell)
{
    QWidget* vp = g->viewport();
    QWidget* top = vp->window();
    const QRect shown = as_user::detail::shown_part(vp).translated(-vp->mapTo(top, QPoint(0, 0)));
    if (!shown.contains(cell)) return ::testing::AssertionFailure() << "the cell is partly out of view";
    for (int x = cell.left(); x <= cell.right(); x += 3)
        for (int y = cell.top(); y <= cell.bottom(); y += 4) {
            QWidget* hit = as_user::detail::seen_at(top, vp->mapTo(top, QPoint(x, y)), vp);
            if (hit != vp && !vp->isAncestorOf(hit))
                return ::testing::AssertionFailure() << "covered at " << x << "," << y << " by "
                                                     << (hit ? as_user::describe(hit) : std::string("nothing"));
        }
    return ::testing::AssertionSuccess();
}

// Every heading and every value of the grid's first axis row reads whole in its column,
// each scrolled into view where the grid is wider than its panel.
inline void check_first_row_reads_whole(QTableWidget* g)
{
    as_user::detail::lay_out();
    ASSERT_GT(g->rowCount(), 1);
    for (int row : {0, 1})
        for (int col = 0; col < g->columnCount(); ++col) {
            if (!g->item(row, col) || g->item(row, col)->text().isEmpty()) continue;
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << col << " '"
                                            << g->item(row, col)->text().toStdString() << "'");
            ASSERT_TRUE(scroll_to(g, col, row));
            const QRect cell = cell_rect(g, col, row);
            EXPECT_GE(cell.width(), text_need(g, col, row));
            EXPECT_TRUE(shown_whole(g, cell));
        }
}

} // namespace status_frame_test
