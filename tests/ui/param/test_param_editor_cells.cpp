// The parameter editor's grid cells as a person reads and scrolls them, opened from the
// project tree on the simulated Vel drive: a 32-bit range too wide for its column ends in
// an ellipsis and shows whole as the cell's tool tip, and the mouse wheel over the value
// cell's in-place editor scrolls the grid unless the person is typing into the editor.
#include "Editor_Drive_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "app/Vcl_String_Grid.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_editor_cells {

namespace {

class EditorCells : public editor_test::Editor_Drive_Fixture {
protected:
    // The editor opened and read from the tree, showing its first page (P0).
    TParaM_Grid_FrameF* Open_First_Page()
    {
        editor = Open_And_Read();
        if (!editor) return nullptr;
        if (!as_user::wait_until([&] { return editor->isVisible() && !editor->ParaGroupUIList.empty(); })) return nullptr;
        return editor->ParaGroupUIList[0]->pGridFrame;
    }
    static int Row_Where(const Vcl_String_Grid& g, int col, const QString& text)
    {
        for (int r = 1; r < g.RowCount(); ++r)
            if (g.Cells(col, r) == text) return r;
        return -1;
    }
    TParaM_Editor_F* editor = nullptr;
};

// The cell as the grid frame draws a range cell: its background, then its text 6 pixels in,
// centred upright, in the grid's font and colour.
QImage Range_Cell(const Vcl_String_Grid& g, QSize size, QColor back, const QString& text)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(back);
    QPainter p(&img);
    p.setFont(g.font());
    p.setPen(g.Font_Color());
    p.drawText(QRect(QPoint(0, 0), size).adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    return img;
}

TEST_F(EditorCells, ARangeTooWideForItsColumnEndsInAnEllipsisAndShowsWholeAsItsToolTip)
{
    TParaM_Grid_FrameF* f = Open_First_Page();
    ASSERT_NE(f, nullptr);
    Vcl_String_Grid* g = f->strgPara;
    struct Case {
        const char* what;
        int col;
        QString text;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"a 32-bit minimum", f->nColMin, "-2147483648", true},
        {"a 32-bit maximum", f->nColMax, "2147483647", true},
        {"a 16-bit minimum", f->nColMin, "-32768", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int row = Row_Where(*g, c.col, c.text);
        ASSERT_GT(row, 0) << "the page lists an item of that range";
        ASSERT_TRUE(as_user::wait_until([&] { return !g->CellRect(c.col, row).isEmpty(); })) << "the row is in view";
        const QRect cell = g->CellRect(c.col, row);
        const QFontMetrics fm(g->font());
        const int room = cell.width() - 6;
        // The column keeps its width: the case is a real one.
        ASSERT_EQ(fm.horizontalAdvance(c.text) > room, c.cut);
        g->viewport()->repaint();
        const QImage seen = g->viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
        const QColor back = seen.pixelColor(1, 1);
        const QString shown = c.cut ? fm.elidedText(c.text, Qt::ElideRight, room) : c.text;
        EXPECT_EQ(seen, Range_Cell(*g, cell.size(), back, shown)) << "the cell shows '" << shown.toStdString() << "'";
        if (c.cut) EXPECT_NE(seen, Range_Cell(*g, cell.size(), back, c.text)) << "not the number cut short";
        const QString tip = as_user::tool_tip_at(g->viewport(), cell.center());
        EXPECT_EQ(tip, c.cut ? "<qt>" + c.text + "</qt>" : QString());
    }
}

TEST_F(EditorCells, TheWheelOverTheInPlaceEditorScrollsTheGridOnlyWhileTheEditorHasNoFocus)
{
    TParaM_Grid_FrameF* f = Open_First_Page();
    ASSERT_NE(f, nullptr);
    Vcl_String_Grid* g = f->strgPara;
    // A writable value cell: a click opens the editor over it, focused for typing.
    int row = -1;
    for (int r = g->TopRow(); r < g->TopRow() + 3 && row < 0; ++r) {
        const CParaM_Item* item = editor->pActiveMUnit->Get_Para_By_GPID(0, r - 1);
        if (item && !item->Is_Read_Only()) row = r;
    }
    ASSERT_GT(row, 0) << "a writable parameter heads the page";
    ASSERT_TRUE(as_user::click_entry(g, g->model()->index(row, f->nColValue)));
    QLineEdit* ed = f->InputEd;
    ASSERT_TRUE(as_user::wait_until([&] { return ed->isVisible() && ed->hasFocus(); }));
    const QString text = ed->text();
    const int top = g->TopRow();

    ASSERT_TRUE(as_user::wheel(ed, ed->rect().center(), -1));
    EXPECT_EQ(g->TopRow(), top) << "the grid stays under the editor being typed into";
    EXPECT_TRUE(ed->hasFocus());

    // The person clicks into the search field: the editor stays over its cell, unfocused.
    ASSERT_TRUE(as_user::click(editor->edSearch));
    ASSERT_TRUE(as_user::wait_until([&] { return !ed->hasFocus(); }));
    ASSERT_TRUE(ed->isVisible());
    ASSERT_TRUE(as_user::wheel(ed, ed->rect().center(), -1));
    EXPECT_GT(g->TopRow(), top) << "the wheel scrolls the grid";
    EXPECT_EQ(ed->text(), text);
}

} // namespace

} // namespace test_param_editor_cells
