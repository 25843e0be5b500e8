// The control-mode setting page on a Vel drive (full-closed loop, the mode list of the
// default description file): opened from its tree node, the lists filled from the data
// set, the diagram by mode, "Read" and "Set" against the simulated drive, the hot spots
// that open the neighbouring pages, and a data set held by the parameter thread.
#include "Setting_Pages_A.h"
#include "Wizard_Test_Page.h"
#include "tests/ui/support/Tree_Steps.h"

#include "app/IniCfg.h"
#include "param/DiagramImage.h"
#include "param/TControlModeSelect_F.h"
#include "main/Built_In_Forms.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_setting_control_mode {

using namespace setting_test;

namespace {

const std::string kRestart = "Please to restart the Servo to enable new setting! ";

class ControlModePage : public Setting_Page_Fixture {
protected:
    int Port() const override { return 1100; }
    // The mode list comes from the model's field descriptions.
    void Prepare_Files() override { Copy_Field_Descriptions(prog.path()); }
    TControlModeSelect_F* Open_Page()
    {
        return Open<TControlModeSelect_F>("Mode Setting", Device_Form_Kind::ControlModeSelect);
    }
    // The item of the mode list carrying the code.
    static int Item_Of(TControlModeSelect_F* p, int code)
    {
        for (int i = 0; i < p->cmbModeSelect->count(); ++i)
            if (p->cmbModeSelect->itemText(i).startsWith(QString("[%1]").arg(code))) return i;
        return -1;
    }
    std::vector<std::pair<int, int>> Para_Requests()
    {
        auto r = Para_Only(Reads());
        for (const auto& w : Para_Only(Writes())) r.push_back(w);
        return r;
    }
    // A page's node under the device's "Setting" folder clicked in the project tree.
    void Click_Setting_Node(const QString& node)
    {
        Show_Setting_Branch();
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        const QStringList at = tree_steps::device_path(tree, dev);
        ASSERT_EQ(at.size(), 2) << "the project tree shows no node of the device";
        ASSERT_TRUE(as_user::tree_node(tree, {at[0], at[1], "Setting", node}));
        QApplication::processEvents();
    }
    // Stands a test page in for a neighbouring page's kind until the test ends.
    void Stand_In(Device_Form_Kind kind)
    {
        wizard_test::Register_Test_Page(kind);
        stand_ins.push_back(kind);
    }
    void TearDown() override
    {
        holder.reset();
        Setting_Page_Fixture::TearDown();
        for (Device_Form_Kind k : stand_ins) Qt_Form_Registry::Unregister(k);
        if (!stand_ins.empty()) Register_Built_In_Forms();
    }
    std::unique_ptr<Set_Holder> holder;
    std::vector<Device_Form_Kind> stand_ins;
};

TEST_F(ControlModePage, OpensFromItsNodeAndFillsItsListsFromTheDataSetAlone)
{
    Set(1, 1, 0x1002, true);
    Set(1, 74, 0x0031);
    rec.pane.clear();
    TControlModeSelect_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle().left(12), "Control Mode");
    EXPECT_EQ(p->cmbModeSelect->count(), 16);
    EXPECT_EQ(p->cmbModeSelect->currentIndex(), 2);
    EXPECT_EQ(p->cmbP1_074_X->count(), 3);
    EXPECT_EQ(p->cmbP1_074_X->currentIndex(), 1);
    EXPECT_FALSE(p->gbxP1_074->isHidden());
    EXPECT_FALSE(p->lbP1_001_modify->isHidden());
    EXPECT_TRUE(p->lbP1_074_modify->isHidden());
    EXPECT_EQ(p->PageControl1->currentWidget(), p->tabSpeedControl);
    EXPECT_TRUE(p->pnlP1_074->isHidden());
    const auto pane = rec.pane_lines();
    ASSERT_FALSE(pane.empty());
    EXPECT_NE(pane.back().find("CTRL idx=2, P1_001_YX=2"), std::string::npos) << pane.back();
    // Showing reads no drive and stores nothing.
    EXPECT_TRUE(Para_Requests().empty());
    EXPECT_EQ(Value(1, 1), 0x1002);
    EXPECT_EQ(Value(1, 74), 0x0031);
    EXPECT_TRUE(Modified(1, 1));
    EXPECT_FALSE(Modified(1, 74));

    // Its node clicked again shows the same page.
    Click_Setting_Node("Mode Setting");
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ControlModeSelect), p);
}

TEST_F(ControlModePage, TheDiagramFollowsTheModeAndTheFullClosedChoice)
{
    TControlModeSelect_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    struct Case {
        int32_t p1_001, p1_074;
        QWidget* TControlModeSelect_F::*sheet;
        bool panel;
    };
    const Case cases[] = {
        {0, 0, &TControlModeSelect_F::tabPositionControl, true},
        {1, 1, &TControlModeSelect_F::tabFullClosedPositionControl, true},
        {0x0102, 0, &TControlModeSelect_F::tabSpeedControl, false},
        {3, 1, &TControlModeSelect_F::tabTorqueControl, false},
        {6, 1, &TControlModeSelect_F::tabFullClosedPositionControl, true},
        {6, 2, &TControlModeSelect_F::tabPositionControl, true},
        {10, 0, &TControlModeSelect_F::tabSpeedControl, false},
        {11, 0, &TControlModeSelect_F::tabPositionControl, true},
        {82, 0, &TControlModeSelect_F::tabPositionControl, true},
    };
    for (const Case& c : cases) {
        Set(1, 1, c.p1_001);
        Set(1, 74, c.p1_074);
        Bring_Back(p);
        EXPECT_EQ(p->PageControl1->currentWidget(), p->*c.sheet) << c.p1_001;
        EXPECT_EQ(!p->pnlP1_074->isHidden(), c.panel) << c.p1_001;
    }
    // A code no item carries is shown as such; the diagram still follows.
    EXPECT_EQ(p->cmbModeSelect->currentText(), "82 (unknown)");
    EXPECT_NE(rec.pane_lines().back().find("CTRL idx=-1, P1_001_YX=82"), std::string::npos);
    EXPECT_TRUE(Para_Requests().empty());
}

TEST_F(ControlModePage, ReadTakesBothParametersFromTheDriveAndStopsAtTheFirstFailure)
{
    TControlModeSelect_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    Set_Drive(1, 1, 0x2003);
    Set_Drive(1, 74, 0x0041);
    drive.clear_log();
    testsupport::click(p->btnRead);
    EXPECT_EQ(Reads(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 74}}));
    EXPECT_EQ(Value(1, 1), 0x2003);
    EXPECT_EQ(p->cmbModeSelect->currentIndex(), Item_Of(p, 3));
    EXPECT_EQ(p->cmbP1_074_X->currentIndex(), 1);
    EXPECT_EQ(p->PageControl1->currentWidget(), p->tabTorqueControl);

    missing.refuse(-1, 1, 1, sim::Sim_Missing::Read);
    drive.clear_log();
    rec.messages.clear();
    Set_Drive(1, 74, 0);
    testsupport::click(p->btnRead);
    EXPECT_EQ(Reads(), (std::vector<std::pair<int, int>>{{1, 1}}));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].rfind("Read Para Fail : ", 0), 0u) << rec.messages[0];
    EXPECT_EQ(Value(1, 74), 0x0041);
}

TEST_F(ControlModePage, SetWritesTheCodeInTheChosenItemsBracketsAndKeepsTheOtherBits)
{
    Set(1, 1, 0xAB00);
    Set(1, 74, 0x0120);
    TControlModeSelect_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    Pick(p->cmbModeSelect, Item_Of(p, 10));
    EXPECT_EQ(p->PageControl1->currentWidget(), p->tabSpeedControl);
    // Picking a mode changes the diagram only.
    EXPECT_EQ(Value(1, 1), 0xAB00);
    Pick(p->cmbP1_074_X, 2);
    EXPECT_EQ(Value(1, 74), 0x0122);
    EXPECT_TRUE(Modified(1, 74));
    EXPECT_FALSE(p->lbP1_074_modify->isHidden());
    EXPECT_TRUE(Para_Only(Writes()).empty());

    rec.messages.clear();
    testsupport::click(p->btnSetCtrlMode);
    EXPECT_EQ(Para_Only(Writes()), (std::vector<std::pair<int, int>>{{1, 1}, {1, 74}}));
    EXPECT_EQ(Drive(1, 1), 0xAB0A);
    EXPECT_EQ(Drive(1, 74), 0x0122);
    EXPECT_EQ(rec.messages, std::vector<std::string>{kRestart});
    EXPECT_TRUE(p->lbP1_074_modify->isHidden());
}

TEST_F(ControlModePage, SetShowsEachFailureAndTheRestartNoticeOnlyAfterAnAcceptedWrite)
{
    TControlModeSelect_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    missing.refuse(-1, 1, 1, sim::Sim_Missing::Write);
    rec.messages.clear();
    testsupport::click(p->btnSetCtrlMode);
    // P1.001 refused, P1.074 still written, one notice.
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_NE(rec.messages[0], kRestart);
    EXPECT_EQ(rec.messages[1], kRestart);
    EXPECT_EQ(Writes().back(), std::make_pair(1, 74));

    missing.refuse(-1, 1, 74, sim::Sim_Missing::Write);
    rec.messages.clear();
    testsupport::click(p->btnSetCtrlMode);
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_NE(rec.messages[0], kRestart);
    EXPECT_NE(rec.messages[1], kRestart);
}

TEST_F(ControlModePage, OfflineNoChoiceAndABusyDataSetWriteNothing)
{
    TControlModeSelect_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    // An unknown mode shown is no choice: the mode is not guessed.
    Set(1, 1, 99);
    Bring_Back(p);
    ASSERT_EQ(p->cmbModeSelect->currentText(), "99 (unknown)");
    rec.messages.clear();
    testsupport::click(p->btnSetCtrlMode);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Please select the item to operate!"});
    EXPECT_TRUE(Para_Requests().empty());

    Set(1, 1, 2);
    Bring_Back(p);
    holder = std::make_unique<Set_Holder>(*ds);
    Set(1, 1, 3);
    Bring_Back(p);   // its showing is skipped while the action runs
    EXPECT_EQ(p->cmbModeSelect->currentIndex(), Item_Of(p, 2));
    rec.messages.clear();
    testsupport::click(p->btnSetCtrlMode);
    testsupport::click(p->btnRead);
    EXPECT_EQ(rec.messages, std::vector<std::string>(2, TPara_Wizard_Base_F::Data_Set_Busy_Text()));
    EXPECT_TRUE(Para_Requests().empty());
    holder.reset();

    dev->DisConnect(0);
    rec.messages.clear();
    testsupport::click(p->btnSetCtrlMode);
    testsupport::click(p->btnRead);
    EXPECT_EQ(rec.messages, std::vector<std::string>(2, "It's offline!"));
}

TEST_F(ControlModePage, DiagramBlocksOpenTheirPagesAtInclusiveBounds)
{
    Stand_In(Device_Form_Kind::CommandSource);
    Stand_In(Device_Form_Kind::Limit);
    Set(1, 1, 0);
    TControlModeSelect_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    auto open = [&](Device_Form_Kind k) { return Qt_Form_Registry::Window_Of(dev, k) != nullptr; };

    EXPECT_EQ(Press(p->imgPositionMode, 81, 90), Qt::ArrowCursor);
    EXPECT_FALSE(open(Device_Form_Kind::CommandSource));
    EXPECT_EQ(Press(p->imgPositionMode, 80, 90), Qt::PointingHandCursor);
    EXPECT_TRUE(open(Device_Form_Kind::CommandSource));
    Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::CommandSource)->close();
    QApplication::processEvents();

    // The torque diagram's speed limit block opens the limit page.
    Set(1, 1, 3);
    Bring_Back(p);
    EXPECT_EQ(Press(p->imgTorqueMode, 361, 30), Qt::ArrowCursor);
    EXPECT_FALSE(open(Device_Form_Kind::Limit));
    EXPECT_EQ(Press(p->imgTorqueMode, 290, 10), Qt::PointingHandCursor);
    EXPECT_TRUE(open(Device_Form_Kind::Limit));

    // The external encoder block shows the hand and opens nothing.
    Set(1, 1, 0);
    Set(1, 74, 1);
    Bring_Back(p);
    ASSERT_EQ(p->PageControl1->currentWidget(), p->tabFullClosedPositionControl);
    EXPECT_EQ(Press(p->imgFullPositionMode, 480, 275), Qt::PointingHandCursor);
}

// Each mode's diagram holds all its blocks whole, the lowest ones too (the pulse divider
// and the external encoder below the position loops, the speed path of the torque mode):
// a person scrolls to the lowest block, sees it and clicks its lower part.
TEST_F(ControlModePage, EachDiagramShowsItsLowestBlocksWholeAndTheyOpenTheirPages)
{
    Stand_In(Device_Form_Kind::PulseDividor);
    Stand_In(Device_Form_Kind::CommandSource);
    TControlModeSelect_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    struct Case {
        int32_t p1_001, p1_074;
        DiagramImage* TControlModeSelect_F::*img;
        QPoint lowest;            // near the bottom edge of the diagram's lowest block
        Device_Form_Kind opens;   // what a click there opens
    };
    const Case cases[] = {
        {0, 0, &TControlModeSelect_F::imgPositionMode, {95, 228}, Device_Form_Kind::PulseDividor},
        {0, 1, &TControlModeSelect_F::imgFullPositionMode, {95, 228}, Device_Form_Kind::PulseDividor},
        {2, 0, &TControlModeSelect_F::imgVelocityMode, {45, 88}, Device_Form_Kind::CommandSource},
        {3, 0, &TControlModeSelect_F::imgTorqueMode, {40, 218}, Device_Form_Kind::CommandSource},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p1_001);
        Set(1, 1, c.p1_001);
        Set(1, 74, c.p1_074);
        Bring_Back(p);
        DiagramImage* img = p->*c.img;
        ASSERT_TRUE(img->isVisible());
        EXPECT_TRUE(img->rect().contains(img->Drawn_Area()))
            << "the diagram " << img->width() << "x" << img->height() << " cuts what it draws at "
            << img->Drawn_Area().right() << "," << img->Drawn_Area().bottom();
        ASSERT_TRUE(as_user::scroll_into_view(img, c.lowest));
        ASSERT_TRUE(as_user::click(img, c.lowest));
        QWidget* opened = Qt_Form_Registry::Window_Of(dev, c.opens);
        ASSERT_NE(opened, nullptr);
        opened->close();
        QApplication::processEvents();
    }
    // The external encoder, the full-closed diagram's lowest block, at its bottom edge.
    Set(1, 1, 0);
    Set(1, 74, 1);
    Bring_Back(p);
    ASSERT_TRUE(as_user::scroll_into_view(p->imgFullPositionMode, QPoint(445, 275)));
    ASSERT_TRUE(as_user::hover(p->imgFullPositionMode, QPoint(445, 275)));
    EXPECT_EQ(p->imgFullPositionMode->Cursor_Shape(), Qt::PointingHandCursor);
}

TEST_F(ControlModePage, PickingAModeOfAPrDriveClosesTheCommandSourcePage)
{
    Stand_In(Device_Form_Kind::CommandSource);
    Set(1, 1, 1);
    TControlModeSelect_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    // A PR drive's tree offers no command source node: the diagram's block opens the page,
    // and the mode page is brought back by its tab.
    ASSERT_EQ(p->PageControl1->currentWidget(), p->tabPositionControl);
    ASSERT_TRUE(as_user::hover(p->imgPositionMode, QPoint(45, 65)));
    ASSERT_TRUE(as_user::click(p->imgPositionMode, QPoint(45, 65)));
    QWidget* source = Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::CommandSource);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(ui_test::In_Front(source));
    ASSERT_TRUE(ui_test::Choose_Window_Tab(p));
    Pick(p->cmbModeSelect, Item_Of(p, 2));
    QApplication::processEvents();
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::CommandSource), nullptr);

    // On a drive that is not in PR mode the page, opened from its tree node, stays. The tree
    // was built for the PR drive; a pick on the mode page rebuilds it for the mode read.
    Set(1, 1, 0);
    Pick(p->cmbModeSelect, Item_Of(p, 0));
    QApplication::processEvents();
    Click_Setting_Node("Command Source");
    ASSERT_NE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::CommandSource), nullptr);
    ASSERT_TRUE(ui_test::Choose_Window_Tab(p));
    Pick(p->cmbModeSelect, Item_Of(p, 3));
    QApplication::processEvents();
    EXPECT_NE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::CommandSource), nullptr);
}

TEST_F(ControlModePage, WithoutTheFullClosedLoopP1074IsNeitherShownReadNorWritten)
{
    dev->FW_FULL_CLOSED_LOOP = false;
    Set(1, 1, 0x0100, true);
    Set(1, 74, 0x0001, true);
    TControlModeSelect_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->gbxP1_074->isHidden());
    EXPECT_TRUE(p->lbP1_001_modify->isHidden());
    // The full-closed choice is not consulted: the plain position diagram.
    EXPECT_EQ(p->PageControl1->currentWidget(), p->tabPositionControl);
    testsupport::click(p->btnRead);
    EXPECT_EQ(Para_Only(Reads()), (std::vector<std::pair<int, int>>{{1, 1}}));
    Pick(p->cmbModeSelect, Item_Of(p, 6));
    testsupport::click(p->btnSetCtrlMode);
    EXPECT_EQ(Para_Only(Writes()), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(Drive(1, 1), 0x0006);
}

} // namespace

} // namespace test_setting_control_mode
