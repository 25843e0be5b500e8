// The parameter editor opened as the user opens it: the device's "Parameter Editor" node,
// with the drive on line over RTU. The load question (page 50 of the option dialog) is
// answered with "reload", the whole set is read on the editor's worker thread behind the
// wait window, and the pages show one group each. Closing only minimises the editor, and
// the node shows the same window again.
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"
#include "Ui_Waits.h"

#include "app/TMSG_F.h"
#include "app/Vcl_String_Grid.h"
#include "app/Vcl_Timer.h"
#include "main/Project.h"
#include "main/Qt_Form_Registry.h"
#include "param/CParaM_Thread.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Editor_F_Registration.h"
#include "param/TParaM_Grid_FrameF.h"
#include "param/TParaM_Setting_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/support/Recording_Ui.h"

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <future>

namespace {

constexpr int kPort = 1060;

} // namespace

class EditorRead : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        platform::set_ui(&rec);
        Para_Editor_Registration::Install();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 3);
            sim::install_param_table(drive.model(), cmds, 3, sim::profile_param_table(sim::Profile::Vel));
            drive.model().hook = &cmds;
        }
        ASSERT_TRUE(drive.start());
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(kPort), drive.path());
        dev = ui_test::New_Vel_Device(kPort);
        currentProject->DevVector.push_back(dev);
        ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        Para_Editor_Registration::Uninstall();
        drive.stop();
        platform::unregister_port_path(kPort);
        App_Fixture::TearDown();
    }
    TParaM_Editor_F* Editor() const
    {
        return qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ParaEditor));
    }
    // Page 50 answered: reload now, ask no more.
    void Answer_Load_Question(testsupport::Scripted_Prompt& p)
    {
        p.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
            auto& w = static_cast<TParaM_Setting_F&>(d);
            EXPECT_EQ(w.Action(), TParaM_Setting_F::Load);
            w.ckbParaProp_AutoLoad->setChecked(true);
            w.ckbParaProp_Ask->setChecked(false);
            w.btnOk->click();
        });
    }
    // The wait window stays until the editor has handled the action's result.
    void Wait_For_Result(testsupport::Scripted_Prompt& p, bool* busy_seen)
    {
        p.expect_dialog("MSG_F", [this, busy_seen](QDialog& d) {
            if (busy_seen) *busy_seen = Editor() && Editor()->bUI_Busy;
            // Its close box and Esc do nothing while the action runs.
            d.close();
            d.reject();
            EXPECT_TRUE(d.isVisible());
            ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
        });
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    Device* dev = nullptr;
};

TEST_F(EditorRead, TheNodeOpensTheEditorWhichReadsTheWholeSetAndShowsAPagePerGroup)
{
    bool busy = false;
    {
        testsupport::Scripted_Prompt p;
        Answer_Load_Question(p);
        Wait_For_Result(p, &busy);
        DEVICE_APP::ParaListNodeClick(dev);
    }
    TParaM_Editor_F* e = Editor();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(busy) << "the editor is busy while its thread reads";
    EXPECT_FALSE(e->bUI_Busy);
    EXPECT_EQ(dev->Get_ParaM_Worker(), &e->ParaMWorker);
    EXPECT_TRUE(e->ParaMWorker.Is_Loaded_From_Drive());
    ASSERT_NE(e->pActiveMUnit, nullptr);
    ASSERT_FALSE(e->ParaGroupUIList.empty());
    EXPECT_EQ(int(e->ParaGroupUIList.size()), e->pActiveMUnit->Get_Total_Group_Num());
    EXPECT_EQ(e->pgctlPara->tabText(0).toStdString(), "  P0.XXX  ");
    EXPECT_EQ(e->ParaGroupUIList[0]->pGridFrame->nLayoutMode, 0);
    EXPECT_NE(std::find(rec.messages.begin(), rec.messages.end(), "Read from Driver OK !"), rec.messages.end());
    // A value read from the drive is in its cell.
    TParaM_Grid_FrameF* g0 = e->ParaGroupUIList[0]->pGridFrame;
    EXPECT_FALSE(g0->strgPara->Cells(g0->nColValue, 1).isEmpty());

    // Closing only minimises it; the node brings the same window back with its pages.
    auto* sub = qobject_cast<QMdiSubWindow*>(e->parentWidget());
    ASSERT_NE(sub, nullptr);
    const size_t pages = e->ParaGroupUIList.size();
    sub->close();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(Editor(), e) << "the registry keeps the minimised editor";
    EXPECT_TRUE(sub->isMinimized());
    DEVICE_APP::ParaListNodeClick(dev);
    EXPECT_EQ(Editor(), e);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(e->ParaGroupUIList.size(), pages);
}

TEST_F(EditorRead, WhileARereadRunsTheGridsAreDeafAndTheWaitWindowCannotBeClosed)
{
    {
        testsupport::Scripted_Prompt p;
        Answer_Load_Question(p);
        Wait_For_Result(p, nullptr);
        DEVICE_APP::ParaListNodeClick(dev);
    }
    TParaM_Editor_F* e = Editor();
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->ParaGroupUIList.empty());
    QPointer<TParaM_Grid_FrameF> frame = e->ParaGroupUIList[0]->pGridFrame;

    // The second read is held inside its action until the test has looked.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    e->pParaThread->Action_Test_Hook = [released](int32_t) { released.wait(); };
    bool locked = false, edited = false;
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("MSG_F", [&](QDialog& d) {
            locked = frame && frame->Is_UI_Locked();
            if (frame) {
                frame->strgParaSelectCell(frame->nColValue, 1);
                edited = frame->InputEd->isVisible();
            }
            d.close();
            d.reject();
            EXPECT_TRUE(d.isVisible());
            release.set_value();
            ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
        });
        e->tbReadParaClick();
    }
    e->pParaThread->Action_Test_Hook = nullptr;
    EXPECT_TRUE(locked);
    EXPECT_FALSE(edited) << "a click while the set is read opens no editor";
    EXPECT_FALSE(e->bUI_Busy);
    // The read rebuilt the pages: the old frame is retired and freed later.
    EXPECT_TRUE(!frame || frame->Is_Retired());
    ASSERT_FALSE(e->ParaGroupUIList.empty());
}
