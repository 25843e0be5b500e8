// The scope window's X-Y chart as a person opens it on a 1366 x 768 screen, against the
// simulated Vel drive on its streaming serial link: the chart pane beside the plot is wide
// enough to read, and a "Draw" that has nothing to draw says why.
#include "tests/ui/Scope_Job_Fixture.h"

#include "Scope/ScopeVel_Pages.h"
#include "Scope/ScopeVel_XY.h"
#include "main/TMain_F.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace scope_job_views_test {

class ScopeJobViews : public ui_test::Scope_Job_Fixture {
protected:
    ScopeJobViews() : Scope_Job_Fixture(985) {}
};

TEST_F(ScopeJobViews, TheXyPaneIsReadableBesideThePlotAndAnEmptyDrawSaysWhy)
{
    // The main window as a person has it on a 1366 x 768 screen.
    Main_F->setGeometry(QRect(0, 0, 1366, 738));
    QApplication::processEvents();
    TScopeVel_F* w = open_scope_from_tree();
    ASSERT_NE(w, nullptr);
    TScope_Page_XYchart_F* page = open_xy_page(w);
    ASSERT_NE(page, nullptr);
    TScopr_XY_Chart_Frame* pane = w->XY_Chart_Frame();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(as_user::wait_until([pane] { return pane->isVisible(); }));
    EXPECT_GE(pane->width(), 300);
    EXPECT_GE(w->imgScope->width(), 300) << "the time plot gave its room to the pane";

    // No capture yet: "Draw" draws nothing, and the message pane says why.
    TScope_XYChart_CH_UI_Frame* set1 = page->Get_XY_Set_UI_Frame(0);
    // The set's rows scroll in their tab: the person scrolls to the button first.
    ASSERT_TRUE(as_user::scroll_into_view(set1->bbSetXYchatSE));
    ASSERT_TRUE(as_user::click(set1->bbSetXYchatSE));
    EXPECT_TRUE(Main_F->meErrMsg->toPlainText().contains("Set[1] draws nothing: there is no capture yet"))
        << Main_F->meErrMsg->toPlainText().toStdString();
}

} // namespace scope_job_views_test
