// The scope window as a person sees it on the simulated Vel drive's streaming serial link:
// on a 1600 x 1000 and a 1366 x 768 screen the channel frames show their items' whole
// names and the CH5~CH8 frames can be worked; the window's caption while it runs, after
// Stop and with a file opened; the X-Y chart pane beside the plot is wide enough to read,
// and a "Draw" that has nothing to draw says why; the contour window opens with its first
// step's buttons whole.
#include "tests/ui/Scope_Job_Fixture.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/ScopeVel_Page_Buffer_Contour.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/ScopeVel_XY.h"
#include "main/TMain_F.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scope_job_views {

namespace scope_job_views_test {

class ScopeJobViews : public ui_test::Scope_Job_Fixture {
protected:
    ScopeJobViews() : Scope_Job_Fixture(985) {}
};

// Whether a closed list box shows its chosen entry whole: the text fits the box's text field.
::testing::AssertionResult shows_whole(QComboBox* box)
{
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.currentText = box->currentText();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    const int need = box->fontMetrics().horizontalAdvance(box->currentText());
    if (need <= field.width()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "'" << box->currentText().toStdString() << "' needs " << need
                                         << " pixels, its box shows " << field.width();
}

// The whole name of the first item in every channel frame the person can reach, CH1 to CH4
// below the plot and CH5 on the side panel's CH5~CH8 tab; CH5's frame can be worked there
// at either screen size: its rows are reached and another item is chosen.
TEST_F(ScopeJobViews, TheChannelFramesShowWholeItemNamesAndCh5CanBeWorkedAtBothScreenSizes)
{
    const QRect screens[] = {Main_F->screen()->availableGeometry(), QRect(0, 0, 1366, 768)};
    TScopeVel_F* w = nullptr;
    for (const QRect& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
        Main_F->setGeometry(screen);
        QApplication::processEvents();
        if (!w) w = open_scope_from_tree();
        ASSERT_NE(w, nullptr);
        as_user::detail::settle();
        const QString name = "Motor feedback position [PUU]";
        EXPECT_TRUE(as_user::sees(w, name));
        ASSERT_GE(w->CH_Frames().size(), 5u);
        ASSERT_TRUE(as_user::choose_tab(w->PageControl2->tabBar(), "CH5~CH8"));
        for (int c = 0; c < 5; ++c) {
            SCOPED_TRACE(c);
            TCH_Frame* f = w->CH_Frames().at(size_t(c));
            EXPECT_TRUE(as_user::can_use(f->cmbMonItem));
            EXPECT_EQ(f->cmbMonItem->currentText(), name);
            EXPECT_TRUE(shows_whole(f->cmbMonItem));
        }
        // CH5's frame: whole in the part of its box in view, before any scrolling.
        TCH_Frame* ch5 = w->CH_Frames().at(4);
        const QRect part = as_user::detail::shown_part(ch5);
        EXPECT_TRUE(part.size() == ch5->size()) << "CH5's frame shows " << part.width() << "x" << part.height()
                                                << " of " << ch5->width() << "x" << ch5->height();
        ASSERT_TRUE(as_user::scroll_into_view(ch5->stVal));
        EXPECT_TRUE(as_user::can_use(ch5->stVal));
        ASSERT_TRUE(as_user::scroll_into_view(ch5->cmbMonItem));
        const QString other = ch5->cmbMonItem->itemText(3);
        ASSERT_TRUE(as_user::choose(ch5->cmbMonItem, other));
        EXPECT_EQ(ch5->cmbMonItem->currentText(), other);
        EXPECT_TRUE(shows_whole(ch5->cmbMonItem));
        ASSERT_TRUE(as_user::choose(ch5->cmbMonItem, name));
    }
}

// The caption names the window and its device with the capture's title while idle, is the
// window's bare caption from Run on, stays so after Stop, and names the file once one is
// opened.
TEST_F(ScopeJobViews, TheCaptionWhileIdleRunningStoppedAndWithAFileOpened)
{
    TScopeVel_F* w = open_scope_from_tree();
    ASSERT_NE(w, nullptr);
    const std::string device = "Scope" + dev->Get_Dev_Title_Text();
    EXPECT_EQ(w->windowTitle().toStdString(), device + "  " + w->Get_Scope_Worker()->asTitle);

    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_TRUE(dev->Is_Comm_Scope_Running());
    ASSERT_TRUE(as_user::wait_until([w] { return w->Got_Data_Size() >= 2000; }));
    EXPECT_EQ(w->windowTitle().toStdString(), "Scope");
    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_FALSE(dev->Is_Comm_Scope_Running());
    as_user::detail::settle();
    EXPECT_EQ(w->windowTitle().toStdString(), "Scope");

    const std::filesystem::path scp = prog / "titled.scp";
    ASSERT_TRUE(save_scope_file(w, scp));
    prompts.expect_open_file(QString::fromStdString(scp.string()));
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbOpen));
    as_user::detail::settle();
    EXPECT_EQ(w->windowTitle().toStdString(), device + " : " + scp.string());
}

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

// The contour window as it opens from the tree on either screen: its first step's buttons,
// "Open" among them, are seen whole without scrolling.
class ScopeContourOpens : public ScopeJobViews, public ::testing::WithParamInterface<QSize> {};

TEST_P(ScopeContourOpens, WithItsFirstStepsButtonsWhole)
{
    Main_F->setGeometry(QRect(QPoint(0, 0), GetParam()));
    QApplication::processEvents();
    ASSERT_TRUE(as_user::tree_node(tree(), {project_node(), "[Device#01]", "Data Scope", "Scope Contour"}));
    ASSERT_TRUE(as_user::wait_until([this] { return TScopeVel_F::Of_Device(dev, 2) != nullptr; }));
    TScopeVel_F* c = TScopeVel_F::Of_Device(dev, 2);
    ASSERT_TRUE(as_user::wait_until([c] { return c->isVisible(); }));
    as_user::detail::settle();
    TScope_Page_Contour_F* page = c->Contour_Page();
    ASSERT_NE(page, nullptr);
    for (QPushButton* b : {page->btLoad_Scp_For_X, page->btLoad_Scp_For_Y, page->btnOpenContourFile}) {
        SCOPED_TRACE(b->text().toStdString());
        const QRect part = as_user::detail::shown_part(b);
        EXPECT_EQ(part.size(), b->size()) << "shows " << part.height() << " of " << b->height() << " pixels' height";
        EXPECT_TRUE(as_user::sees(c, b->text()));
        EXPECT_TRUE(as_user::can_use(b));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScopeContourOpens, ::testing::Values(QSize(1600, 1000), QSize(1366, 768)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace scope_job_views_test

} // namespace test_scope_job_views
