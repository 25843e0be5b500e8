// The PR editor's statement paths: the expression grid edited cell by cell and written,
// refused edits, row moves, the statement and condition panels and parameter choices.
#include "Pr_Editor_Window_Fixture.h"

using pr_editor_test::choose_in;
using pr_editor_test::tick_box;
using pr_editor_test::type_in;

namespace {
using pr_editor_test::PrEditorWindow;
using pr_editor_test::PrStatementWindow;
using pr_editor_test::press;
using testsupport::Scripted_Prompt;
} // namespace

namespace {

TEST_F(PrStatementWindow, AStatementPathIsEditedCellByCellAndWrittenToTheDrive)
{
    put_path(4, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    ASSERT_FALSE(w->CatePal_Express->isHidden());
    QTableWidget* g = w->sgOperatorExpressionGrid;
    ASSERT_EQ(g->rowCount(), 2);

    // The destination's chooser lies over the clicked cell; a kind it does not offer becomes
    // its default and the value starts at 0.
    Click_Cell(w, 1, 1);
    ASSERT_FALSE(w->cmbOpC->isHidden());
    EXPECT_EQ(w->cmbOpC->geometry().topLeft(), g->visualRect(g->model()->index(1, 1)).topLeft());
    Type_Into(w->cmbOpC, "Mon[*]");
    EXPECT_EQ(Cell(w, 1, 1), "User[*]");
    EXPECT_EQ(Cell(w, 1, 2), "0");
    Click_Cell(w, 1, 4);
    ASSERT_FALSE(w->cmbOpA->isHidden());
    Type_Into(w->cmbOpA, "Constant");
    Click_Cell(w, 1, 5);
    ASSERT_FALSE(w->txtValue->isHidden());
    EXPECT_EQ(w->txtValue->text(), "0");
    Type_Value(w->txtValue, "26");
    EXPECT_EQ(Cell(w, 1, 5), "26");
    // The completed row got its number and the empty row below it.
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(Cell(w, 1, 0), "1");
    EXPECT_EQ(Cell(w, 2, 3), "=");

    Held h = held(4);
    ASSERT_EQ(h.items.size(), 1u);
    EXPECT_EQ(h.items[0].strOpC, "User[*]@0");
    EXPECT_EQ(h.items[0].strOpA, "Constant@26");
    EXPECT_EQ(h.data_word, h.header);
    EXPECT_EQ(w->txtBinaryAddress->text().toInt(), h.header);

    // A text that is no number changes neither the cell nor the statement; the line warns.
    Type_Value(w->txtValue, "abc");
    EXPECT_EQ(Cell(w, 1, 5), "26");
    EXPECT_EQ(held(4).items[0].strOpA, "Constant@26");
    EXPECT_EQ(w->txtExpressionDescript->palette().color(QPalette::Window), QColor(Qt::yellow));

    // Hexadecimal: the row's values switch, the statement keeps the number.
    Click_Cell(w, 1, 9);
    ASSERT_FALSE(w->chkHex->isHidden());
    press(w->chkHex);
    EXPECT_EQ(Cell(w, 1, 9), "v");
    EXPECT_EQ(Cell(w, 1, 5), "0x001A");
    EXPECT_EQ(Cell(w, 1, 2), "0");   // zero reads the same in both forms
    EXPECT_TRUE(held(4).items[0].isHex);

    // The quick setting "Next" closes the statement with 0 == 0 and the jump word FFFF.
    press(w->btnStatementIfNext);
    h = held(4);
    ASSERT_EQ(h.items.size(), 2u);
    EXPECT_EQ(h.items[1].strOpC, "if@FFFF");
    EXPECT_EQ(h.items[1].strSymbol, "==");

    // Shown again after another path, the grid and the condition come from the statement.
    Show_Path(w, 1);
    Show_Path(w, 4);
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(Cell(w, 1, 5), "0x001A");
    EXPECT_EQ(Cell(w, 1, 9), "v");
    EXPECT_EQ(w->cmbIfTrueGotoPr->currentText(), "Next PR#");
    EXPECT_EQ(w->cmbCompareOperator->currentText(), "==");
    EXPECT_EQ(w->lstPrNumList->count(), 1);

    // Written to the drive: the image and the path's data word.
    press(w->bbDownloadAllPr);
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(sim::statement_memory(drive.model(), h.image.size()), h.image);
    }
    EXPECT_EQ(at_drive(6, 9), h.header);
}

TEST_F(PrStatementWindow, ARefusedEditLeavesStatementImageAndGridAsTheyWere)
{
    put_path(4, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    Click_Cell(w, 1, 1);
    Type_Into(w->cmbOpC, "Arr[*]");
    Click_Cell(w, 1, 4);
    Type_Into(w->cmbOpA, "Px.xxx");
    EXPECT_EQ(Cell(w, 1, 5), "P0.000");
    press(w->btnStatementIfNext);
    const Held before = held(4);
    ASSERT_EQ(before.items.size(), 2u);

    // The condition's kind choosers take any typed text; one the compiler cannot place in
    // B fails the rebuild, and nothing changes.
    const size_t lines = rec.pane_lines().size();
    Type_Into(w->cmbIfOpBType, "Px.xxx");
    const Held after = held(4);
    ASSERT_EQ(after.items.size(), 2u);
    EXPECT_EQ(after.items[1].strOpB, "Constant@0");
    EXPECT_EQ(after.image, before.image);
    EXPECT_EQ(after.data_word, before.data_word);
    ASSERT_GT(rec.pane_lines().size(), lines);
    EXPECT_NE(rec.pane_lines().back().find("TPrMode_F::GuiToStatements"), std::string::npos) << rec.pane_lines().back();

    // Mended, the condition lets the next edits through again.
    Type_Into(w->cmbIfOpBType, "Constant");

    // An index typed beyond the data array is corrected to its last element.
    Click_Cell(w, 1, 2);
    ASSERT_FALSE(w->txtValue->isHidden());
    Type_Value(w->txtValue, "90000");
    int data_size = 0;
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        data_size = ds->mptr_PrStatements->Get_Data_Array_Size();
    }
    EXPECT_EQ(w->txtValue->text().toStdString(), std::to_string(data_size - 1));
    EXPECT_EQ(Cell(w, 1, 2), std::to_string(data_size - 1));
    EXPECT_EQ(w->txtExpressionDescript->palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_EQ(held(4).items[0].strOpC, "Arr[*]@" + std::to_string(data_size - 1));

    // Delete removes the highlighted row from the statement.
    Click_Cell(w, 1, 0);
    press(w->btnDeleteAItem);
    EXPECT_EQ(held(4).items.size(), 1u);
    EXPECT_EQ(w->sgOperatorExpressionGrid->rowCount(), 2);
}

// The message pane's report of a failed rebuild names the editor's method that failed and
// the line of the report.
TEST_F(PrStatementWindow, AFailedRebuildIsReportedUnderTheFailingMethod)
{
    put_path(4, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    Click_Cell(w, 1, 1);
    Type_Into(w->cmbOpC, "Arr[*]");
    press(w->btnStatementIfNext);
    const size_t lines = rec.pane_lines().size();
    Type_Into(w->cmbIfOpBType, "Px.xxx");
    ASSERT_GT(rec.pane_lines().size(), lines);
    const std::string line = rec.pane_lines().back();
    const std::string tail = " in [Motion/PrMode]::TPrMode_F::GuiToStatements #Line";
    const size_t at = line.rfind(tail);
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_NE(line.find("LogErr: "), std::string::npos) << line;
    const std::string digits = line.substr(at + tail.size());
    EXPECT_TRUE(!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) << line;
}

TEST_F(PrStatementWindow, RowsMoveByDragAndByTheMoveMenuAndAConstantDivisorOfZeroIsRed)
{
    put_path(4, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    for (int r = 1; r <= 3; ++r) {
        Click_Cell(w, r, 1);
        Type_Into(w->cmbOpC, "User[*]");
        Click_Cell(w, r, 2);
        Type_Value(w->txtValue, std::to_string(r).c_str());
        Click_Cell(w, r, 4);
        Type_Into(w->cmbOpA, "Constant");
        Click_Cell(w, r, 5);
        Type_Value(w->txtValue, std::to_string(r * 10).c_str());
    }
    Click_Cell(w, 3, 6);
    Type_Into(w->cmbOperator, "/");
    Click_Cell(w, 3, 7);
    Type_Into(w->cmbOpB, "Constant");
    const auto order = [&] {
        std::vector<std::string> c;
        for (const auto& e : held(4).items) c.push_back(e.strOpC);
        return c;
    };
    using V = std::vector<std::string>;
    ASSERT_EQ(order(), (V{"User[*]@1", "User[*]@2", "User[*]@3"}));
    EXPECT_EQ(held(4).items[2].strOpB, "Constant@0");

    // The grid's delegate draws the divisor cell red and a plain cell of another row white.
    QTableWidget* g = w->sgOperatorExpressionGrid;
    const auto colour_at = [&](int row, int column) {
        QImage cell(60, 20, QImage::Format_RGB32);
        cell.fill(Qt::black);
        QPainter p(&cell);
        QStyleOptionViewItem option;
        option.rect = cell.rect();
        g->itemDelegate()->paint(&p, option, g->model()->index(row, column));
        p.end();
        return QColor(cell.pixel(57, 17));
    };
    EXPECT_EQ(colour_at(3, 8), QColor(Qt::red));
    EXPECT_EQ(colour_at(2, 5), QColor(Qt::white));

    // Dragging row 1 below row 3 moves its expression; the grid shows the statement again.
    g->verticalHeader()->moveSection(1, 3);
    QApplication::processEvents();
    EXPECT_EQ(order(), (V{"User[*]@2", "User[*]@3", "User[*]@1"}));
    EXPECT_EQ(Cell(w, 3, 2), "1");
    EXPECT_EQ(g->verticalHeader()->logicalIndex(3), 3);
    EXPECT_EQ(held(4).data_word, held(4).header);

    // "Move" offers every expression row but the highlighted one (3) and moves it there.
    ASSERT_EQ(w->nExprRow, 3);
    ASSERT_TRUE(as_user::scroll_into_view(g->viewport(), g->visualRect(g->model()->index(3, 0)).center()));
    QMenu* popup = as_user::right_click(g->viewport(), g->visualRect(g->model()->index(3, 0)).center());
    ASSERT_EQ(popup, w->popExpressionMenu);
    std::vector<std::string> offered;
    QAction* to_first = nullptr;
    for (QAction* a : w->popMoveToSubItem->actions()) {
        offered.push_back(a->text().toStdString());
        if (a->text() == "1") to_first = a;
    }
    EXPECT_EQ(offered, (V{"1", "2"}));
    ASSERT_NE(to_first, nullptr);
    const QPoint move_at = popup->actionGeometry(w->popMoveToSubItem->menuAction()).center();
    as_user::detail::move_pointer(popup, move_at);
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, move_at);
    ASSERT_TRUE(as_user::wait_until([&] { return w->popMoveToSubItem->isVisible(); }));
    ASSERT_TRUE(as_user::click(w->popMoveToSubItem, w->popMoveToSubItem->actionGeometry(to_first).center()));
    EXPECT_EQ(order(), (V{"User[*]@1", "User[*]@2", "User[*]@3"}));

    // The empty last row dragged up stays at the end and moves nothing.
    g->verticalHeader()->moveSection(4, 1);
    QApplication::processEvents();
    EXPECT_EQ(order(), (V{"User[*]@1", "User[*]@2", "User[*]@3"}));
    EXPECT_EQ(Cell(w, 4, 3), "=");
    EXPECT_EQ(Cell(w, 4, 1), "");
}

TEST_F(PrStatementWindow, TheStatementPanelMovesThePathToAnotherStatementAndCopiesOneIntoIt)
{
    put_path(4, 0x0B, 0);
    put_path(5, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    for (int path : {4, 5}) {
        Show_Path(w, path);
        Click_Cell(w, 1, 1);
        Type_Into(w->cmbOpC, "Arr[*]");
        Click_Cell(w, 1, 2);
        Type_Value(w->txtValue, std::to_string(path).c_str());
        Click_Cell(w, 1, 4);
        Type_Into(w->cmbOpA, "Constant");
    }
    ASSERT_EQ(held(4).items.size(), 1u);
    ASSERT_EQ(held(5).items.size(), 1u);
    EXPECT_EQ(held(5).items[0].strOpC, "Arr[*]@5");
    EXPECT_EQ(w->cmbStatementIndex->count(), 2);
    EXPECT_EQ(w->cmbStatementIndex->currentText(), "S1");

    // Copy S0 into the shown statement: its expressions, compiled, the path list kept.
    choose_in(w->cmbCopyFromStatementIndex, 0);
    press(w->btnCopyFromStatementIndex);
    Held h = held(5);
    ASSERT_EQ(h.items.size(), 1u);
    EXPECT_EQ(h.items[0].strOpC, "Arr[*]@4");
    EXPECT_EQ(Cell(w, 1, 2), "4");
    EXPECT_EQ(h.data_word, h.header);
    ASSERT_EQ(w->lstPrNumList->count(), 1);
    EXPECT_EQ(w->lstPrNumList->item(0)->text(), "5");

    // Choosing S0 moves path 5 to the first statement, which then lists both paths.
    choose_in(w->cmbStatementIndex, 0);
    QApplication::processEvents();
    EXPECT_EQ(w->lstPrNumList->count(), 2);
    EXPECT_EQ(w->cmbStatementIndex->currentText(), "S0");
}

TEST_F(PrStatementWindow, TheConditionPanelSetsTheJumpWordAndMendsItsValues)
{
    put_path(4, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    Click_Cell(w, 1, 1);
    Type_Into(w->cmbOpC, "User[*]");
    Click_Cell(w, 1, 4);
    Type_Into(w->cmbOpA, "Constant");

    // Kinds, comparison and targets as the user picks them: true PR#5, false the empty entry.
    Type_Into(w->cmbIfOpAType, "Arr[*]");
    EXPECT_EQ(w->txtIfOpA->text(), "0");
    Type_Into(w->cmbIfOpBType, "Constant");
    choose_in(w->cmbCompareOperator, w->cmbCompareOperator->findText(">"));
    choose_in(w->cmbIfFalseGotoPr, 0);
    const int pr5 = w->cmbIfTrueGotoPr->findText("PR#5");
    choose_in(w->cmbIfTrueGotoPr, pr5);
    Held h = held(4);
    ASSERT_EQ(h.items.size(), 2u);
    EXPECT_EQ(h.items[1].strOpC, "if@6405");
    EXPECT_EQ(h.items[1].strOpA, "Arr[*]@0");

    // "-" is a number being typed: nothing changes; a negative index becomes 0, a text that
    // is no number "0", an index beyond the array its last element.
    Type_Value(w->txtIfOpA, "-");
    EXPECT_EQ(w->txtIfOpA->text(), "-");
    EXPECT_EQ(held(4).image, h.image);
    Type_Value(w->txtIfOpA, "-3");
    EXPECT_EQ(w->txtIfOpA->text(), "0");
    Type_Value(w->txtIfOpB, "x");
    EXPECT_EQ(w->txtIfOpB->text(), "0");
    Type_Value(w->txtIfOpA, "12");
    EXPECT_EQ(held(4).items[1].strOpA, "Arr[*]@12");

    // "Stop" drops the condition.
    press(w->btnStatementIfStop);
    EXPECT_EQ(held(4).items.size(), 1u);
    EXPECT_TRUE(w->cmbIfOpAType->currentText().isEmpty());
}

TEST_F(PrStatementWindow, AParameterIsChosenByGroupAndIndexAndNoStatementWritesP5_007)
{
    put_path(4, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    Click_Cell(w, 1, 1);
    Type_Into(w->cmbOpC, "Px.xxx");
    EXPECT_EQ(Cell(w, 1, 2), "P0.000");
    Click_Cell(w, 1, 4);
    Type_Into(w->cmbOpA, "Px.xxx");

    const auto choose_group = [&](const char* group) {
        const int i = w->cmbPt->findText(group);
        ASSERT_GE(i, 0);
        pr_editor_test::choose_by_keys(w->cmbPt, group);
        QApplication::processEvents();
    };
    // The destination's index list of P5 leaves out 7; the source's holds it.
    Click_Cell(w, 1, 2);
    ASSERT_FALSE(w->cmbPt->isHidden());
    ASSERT_FALSE(w->cmbPv->isHidden());
    choose_group("P5");
    EXPECT_EQ(w->cmbPv->findText("7"), -1);
    EXPECT_GE(w->cmbPv->findText("8"), 0);
    const int twenty = w->cmbPv->findText("20");
    ASSERT_GE(twenty, 0);
    pr_editor_test::choose_by_keys(w->cmbPv, "20");
    EXPECT_EQ(Cell(w, 1, 2), "P5.020");

    Click_Cell(w, 1, 5);
    choose_group("P5");
    const int seven = w->cmbPv->findText("7");
    ASSERT_GE(seven, 0);
    pr_editor_test::choose_by_keys(w->cmbPv, "7");
    EXPECT_EQ(Cell(w, 1, 5), "P5.007");
    const Held h = held(4);
    ASSERT_EQ(h.items.size(), 1u);
    EXPECT_EQ(h.items[0].strOpC, "Px.xxx@P5.020");
    EXPECT_EQ(h.items[0].strOpA, "Px.xxx@P5.007");
}

} // namespace
