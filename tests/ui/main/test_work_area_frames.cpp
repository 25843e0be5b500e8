// Every window of the main window's work area stays inside the area's view as the area
// changes under it: the parameter editor that a connect opens (the area's window tabs
// appear after it came up) and a setting page opened from the project tree over it, on the
// stage's screen and, in an entry of its own, on a 1280 x 720 one. The area then shows no
// scroll bar of its own, so a wheel turned past the end of a window's scrolled page moves
// nothing else; and the page's own body shows a bar only where it scrolls something.
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"
#include "Ui_Waits.h"
#include "tests/ui/Work_Area_Steps.h"
#include "tests/ui/support/As_User.h"

#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/TGearRatio_F.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Setting_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace test_work_area_frames {

namespace {

constexpr int kPort = 1291;

// What the work area shows of its own: a scroll bar of the area itself, not of a window.
::testing::AssertionResult Area_Shows_No_Bar()
{
    QMdiArea* area = Main_F->MdiArea;
    const bool v = area->verticalScrollBar()->isVisible(), h = area->horizontalScrollBar()->isVisible();
    if (!v && !h) return ::testing::AssertionSuccess();
    auto out = ::testing::AssertionFailure();
    out << "the work area (" << area->viewport()->width() << "x" << area->viewport()->height() << ") shows its own "
        << (v && h ? "scroll bars" : v ? "vertical scroll bar" : "horizontal scroll bar") << "; its windows:";
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->isVisible() && !s->isMinimized())
            out << " '" << s->windowTitle().toStdString() << "' " << s->width() << "x" << s->height() << " at "
                << s->x() << "," << s->y() << ";";
    return out;
}

// Where a window's title bar lies in the work area's view (its frame's top edge).
int Title_Top(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget())->y(); }

} // namespace

class FramesInWorkArea : public App_Fixture {
protected:
    // The program's own editor registration, installed at start: the connect makes it.
    FramesInWorkArea() { keep_para_editor = true; }

    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        platform::set_ui(&rec);
        ASSERT_TRUE(ui_test::Start_Vel_Drive_With_Table(drive, cmds, kPort));
        dev = ui_test::New_Vel_Device(kPort);
        dev->SW_PAR_MAIN_NODE = true;
        currentProject->DevVector.push_back(dev);
        IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
        Main_F->show();
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drive.stop();
        platform::unregister_port_path(kPort);
        App_Fixture::TearDown();
    }
    QString Device_Node() const
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        QTreeWidgetItem* root = tree->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0).contains("Device#")) return root->child(i)->text(0);
        return {};
    }
    // The device on line as a person puts it: its node, then the switch; the connect asks
    // whether to read the drive's parameters, the person reads them, and the editor the
    // connect made comes up with them.
    TParaM_Editor_F* Connect()
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        EXPECT_TRUE(as_user::tree_node(tree, {tree->topLevelItem(0)->text(0), Device_Node()}));
        {
            testsupport::Scripted_Prompt p;
            p.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
                auto& w = static_cast<TParaM_Setting_F&>(d);
                as_user::tick(w.ckbParaProp_AutoLoad, true);
                as_user::tick(w.ckbParaProp_Ask, false);
                as_user::click(w.btnOk);
            });
            p.expect_dialog("MSG_F", [](QDialog& d) { ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); })); });
            EXPECT_TRUE(as_user::click(Main_F->imgOnOff));
        }
        EXPECT_TRUE(dev->Is_Online()) << dev->Get_Last_Error();
        auto* e = qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ParaEditor));
        EXPECT_TRUE(e && as_user::wait_until([e] { return e->isVisible(); })) << "the connect showed no editor";
        as_user::detail::settle();
        return e;
    }
    TGearRatio_F* Open_Gear_Page()
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        EXPECT_TRUE(as_user::tree_node(tree, {tree->topLevelItem(0)->text(0), Device_Node(), "Setting", "Gear Ratio"}));
        as_user::detail::settle();
        return qobject_cast<TGearRatio_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::GearRatio));
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    Device* dev = nullptr;
};

// The editor comes up while the connect still shows its question; the window tabs that
// appear above the area after it make the area lower, and the editor is fitted again.
TEST_F(FramesInWorkArea, TheEditorAConnectOpensStaysInsideTheAreaAsItShrinks)
{
    TParaM_Editor_F* e = Connect();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(Main_F->TabSet1->isVisible()) << "the window tabs show above the area";
    EXPECT_TRUE(ui_test::Frame_Inside_Work_Area(e));
    EXPECT_TRUE(Area_Shows_No_Bar());
}

// A setting page opened over the editor fits the area with the editor, and a wheel turned
// over its body past the body's end scrolls neither the area nor another window away.
TEST_F(FramesInWorkArea, ASettingPageOverTheEditorFitsAndTheWheelPastItsEndMovesNoTitleBar)
{
    TParaM_Editor_F* e = Connect();
    ASSERT_NE(e, nullptr);
    TGearRatio_F* p = Open_Gear_Page();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(ui_test::Frame_Inside_Work_Area(p));
    EXPECT_TRUE(ui_test::Frame_Inside_Work_Area(e));
    EXPECT_TRUE(Area_Shows_No_Bar());
    auto* body = p->findChild<QScrollArea*>("sbxBody");
    ASSERT_NE(body, nullptr);
    const int page_top = Title_Top(p), editor_top = Title_Top(e);
    // Past the body's end: more notches than its bar has steps.
    QWidget* vp = body->viewport();
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(as_user::wheel(vp, vp->rect().center(), -3));
    EXPECT_EQ(Title_Top(p), page_top) << "the page's title bar moved with the wheel";
    EXPECT_EQ(Title_Top(e), editor_top) << "the editor's title bar moved with the wheel";
    EXPECT_TRUE(Area_Shows_No_Bar());
}

// The page's body shows a bar only for what it scrolls: on a screen whose area is lower
// than the page, the frame takes the vertical bar's width beside the page, so nothing
// scrolls sideways and the controls at the page's right edge show whole.
TEST_F(FramesInWorkArea, TheGearPageShowsOnlyTheBarItScrollsAndItsRightEdgeWhole)
{
    TGearRatio_F* p = Open_Gear_Page();
    ASSERT_NE(p, nullptr);
    auto* body = p->findChild<QScrollArea*>("sbxBody");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->widget(), nullptr);
    const bool lower = body->widget()->height() > body->viewport()->height();
    EXPECT_EQ(body->verticalScrollBar()->isVisible(), lower);
    EXPECT_FALSE(body->horizontalScrollBar()->isVisible())
        << "a sideways bar for " << body->widget()->width() - body->viewport()->width() << " px";
    for (QWidget* w : std::initializer_list<QWidget*>{p->cmbNumerator, p->edP1_045}) {
        const QRect shown = as_user::detail::shown_part(w);
        EXPECT_EQ(shown.size(), w->size()) << as_user::describe(w) << " is cut to " << shown.width() << "x"
                                           << shown.height();
    }
    EXPECT_TRUE(Area_Shows_No_Bar());
}

} // namespace test_work_area_frames
