// The inertia evaluation panel's jog as a person uses it on the simulated Vel: connected
// from its tree node's menu, the panel opened from "Adjust > Inertia Evaluation" in the
// main window and enabled, the jog button held. A held jog stops when the program loses
// the keyboard to another program's window; a stop the drive refuses leaves both jog
// buttons greyed and is sent again at each monitor tick until the drive takes it. The
// families with a two-point motion of their own go the whole way to the J/L download.
#include "App_Fixture.h"
#include "Gain_Test_Data.h"
#include "Ui_Sim_Vel.h"
#include "Ui_Waits.h"

#include "Communication/BASE_COMM.h"
#include "GainTuning/TGainControl_F.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/Project.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <mutex>
#include <string>

namespace {

constexpr int kInertiaJogPort = 1085;
constexpr uint8_t kInertiaStation = 3;

class InertiaJogJob : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->resize(1500, 950);
        Main_F->show();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    // The drive of a family with its parameter table and its two-point motion, servo on,
    // running its own control mode; a project device on it (named "Vel" whatever the
    // family, the name the tree shows).
    void Start(sim::Profile profile)
    {
        tuning.motion = true;
        tuning.estimate_x10 = 123;
        tuning.pass_ms = 300;
        drive.model().hook = &tuning;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), profile, kInertiaStation);
            sim::install_param_table(drive.model(), cmds, kInertiaStation, sim::profile_param_table(profile));
            drive.model().hook = &tuning;
            auto& m = drive.model();
            m.set_param(kInertiaStation, 1, 1, 0x0102);   // the drive's own control mode
            m.set_param(kInertiaStation, 0, 46, 2);       // servo on
            m.set_param(kInertiaStation, 1, 37, 40);
            tuning.motions[kInertiaStation].mode = 0x0102;
            cmds.stations[kInertiaStation].monitor_sel = 0;
        }
        ASSERT_TRUE(drive.start());
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(kInertiaJogPort), drive.path());
        dev = ui_test::New_Vel_Device(kInertiaJogPort);
        dev->Set_Dev_No(1);
        currentProject->DevVector.push_back(dev);
        // The parameter data set as the editor's first read leaves it.
        ui_test::Add_Private_Param_Unit(set);
        dev->Set_ParaM_Worker(&set);
        ProjectTree_F->ReconstructTreeView();
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dev) dev->Set_ParaM_Worker(nullptr);
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kInertiaJogPort);
        App_Fixture::TearDown();
    }
    QTreeWidget* Tree() const { return ProjectTree_F->projectTreeView; }
    QString Root() const { return Tree()->topLevelItem(0)->text(0); }
    void Connect()
    {
        ASSERT_TRUE(tree_steps::connect_first_device(Tree(), dev));
    }
    // The panel from its node, enabled from its introduction page, the jog offered.
    void Open_Panel(const QString& device = "Vel")
    {
        ASSERT_NO_FATAL_FAILURE(Connect());
        ASSERT_TRUE(as_user::tree_node(Tree(), Root(), device, "Adjust", "Inertia Evaluation"));
        w = TGainControl_F::Of_Device(dev);
        ASSERT_FALSE(w.isNull());
        ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
        ASSERT_TRUE(as_user::click(w->btnOK));
        ASSERT_TRUE(w->Is_Panel_Active()) << w->sLastErr;
        ASSERT_TRUE(as_user::wait_until([&] { return w->bbJogPositve->isEnabled() && w->bbJogPositve->isVisible(); }));
    }
    sim::Sim_Tuning::Motion Motion()
    {
        std::lock_guard lk(drive.lock());
        return tuning.motions[kInertiaStation];
    }
    int Jog_Dir() { return Motion().jog_dir; }
    void Set_Pos(int64_t pos)
    {
        std::lock_guard lk(drive.lock());
        tuning.motions[kInertiaStation].pos = pos;
    }
    int32_t Get(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(kInertiaStation, group, index);
    }
    // The stops (P4.005 = 0) the drive was sent since its log was last cleared.
    int Stops_Sent()
    {
        const int reg = 4 * 256 + 5 * 2;
        int n = 0;
        for (const auto& r : drive.requests()) {
            const auto& p = r.pdu;   // station, function, register, ...
            if (p.size() < 6 || (p[2] << 8 | p[3]) != reg) continue;
            if (r.function == 0x06 && (p[4] << 8 | p[5]) == 0) ++n;
            if (r.function == 0x10 && p.size() >= 11 && (p[7] | p[8] | p[9] | p[10]) == 0) ++n;
        }
        return n;
    }

    testsupport::Scripted_Prompt prompts;
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    sim::Sim_Drive drive{sim::Mode::RTU, kInertiaStation};
    CParaM_Worker set;
    Device* dev = nullptr;
    QPointer<TGainControl_F> w;
};

} // namespace

TEST_F(InertiaJogJob, AHeldJogStopsWhenAnotherWindowTakesTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Vel));
    ASSERT_NO_FATAL_FAILURE(Open_Panel());
    ASSERT_TRUE(as_user::press(w->bbJogPositve));
    // The button marked positive sends the CW run's 4999, which the drive runs in its
    // negative sense (4998 is its positive one).
    ASSERT_EQ(Jog_Dir(), -1) << "the drive jogs while the button is held";
    // Another program's window comes to the front. The window system's switch (Alt+Tab) is
    // no key of this program: the other window is activated as the window system does it.
    QWidget other;
    other.setWindowTitle("another program");
    other.setGeometry(100, 100, 300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(as_user::wait_until([&] { return QApplication::activeWindow() == &other; }));
    EXPECT_EQ(Jog_Dir(), 0) << "the drive still jogs with the panel in the background";
    // The button comes up over the panel later: the drive stays stopped, and no box comes.
    ASSERT_TRUE(as_user::release(w->bbJogPositve));
    EXPECT_EQ(Jog_Dir(), 0);
    EXPECT_TRUE(prompts.all_answered());
}

TEST_F(InertiaJogJob, ARefusedStopGreysTheJogAndIsSentAgainEachTickUntilTheDriveTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Vel));
    ASSERT_NO_FATAL_FAILURE(Open_Panel());
    ASSERT_TRUE(as_user::press(w->bbJogPositve));
    ASSERT_EQ(Jog_Dir(), -1);   // 4999: the drive's negative sense
    // The drive refuses the stop at the release and at the first tick after it.
    drive.inject({.kind = sim::Fault::Refuse_Write, .count = 2, .code = 4, .group = 4, .index = 5});
    drive.clear_log();
    QString text;
    prompts.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
        auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
        text = m.stMsgMain->text();
        // While the box stands the jog buttons are already greyed: no second jog can start.
        EXPECT_FALSE(w->bbJogPositve->isEnabled());
        EXPECT_FALSE(w->bbJogNegetive->isEnabled());
        as_user::click(m.btnOK);
    });
    ASSERT_TRUE(as_user::release(w->bbJogPositve));
    ASSERT_TRUE(prompts.all_answered());
    EXPECT_TRUE(text.contains("Set CW stop failed!")) << text.toStdString();
    // Refused twice, then taken: three stops reached the drive, and it stands.
    ASSERT_TRUE(as_user::wait_until([&] { return Jog_Dir() == 0; }, 20000)) << "the stop was not sent again";
    EXPECT_EQ(Stops_Sent(), 3);
    // Once the drive has stopped, the next tick offers the jog again.
    EXPECT_TRUE(as_user::wait_until([&] { return w->bbJogPositve->isEnabled() && w->bbJogNegetive->isEnabled(); }));
    EXPECT_TRUE(as_user::can_use(w->bbJogNegetive));
}

namespace {
struct Jog_Variant {
    const char* name;
    sim::Profile profile;
    const char* model;   // as the tree names the device
    int32_t mode_in;   // the control mode the drive runs while the panel is enabled
};
class InertiaJogVariants : public InertiaJogJob, public ::testing::WithParamInterface<Jog_Variant> {};
} // namespace

// The families whose two-point motion has a variant of its own go the whole way a person
// goes: enabled, jogged both ways, two points taken, the speed downloaded, the run to the
// estimate, the J/L downloaded, and Exit, which puts the drive's own control mode back.
TEST_P(InertiaJogVariants, EnterJogPointsRunEstimateDownloadAndExitPutTheDriveBack)
{
    const Jog_Variant& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(c.profile));
    {
        // A gear of 145/144, so the stroke of one motor turn (16777216 PUU) below is less
        // than a turn of the load: the run warns first.
        std::lock_guard lk(drive.lock());
        drive.model().set_param(kInertiaStation, 1, 44, 144);
        drive.model().set_param(kInertiaStation, 1, 45, 145);
    }
    ASSERT_NO_FATAL_FAILURE(Open_Panel(c.model));
    EXPECT_EQ(Motion().mode, c.mode_in);

    // The buttons send the CW run's 4999 and the CCW run's 4998, which the drive runs in its
    // negative and its positive sense: each turns the motor against its mark.
    struct Dir {
        QPushButton* button;
        int dir;
    };
    for (const Dir d : {Dir{w->bbJogPositve, -1}, Dir{w->bbJogNegetive, 1}}) {
        SCOPED_TRACE(d.dir);
        ASSERT_TRUE(as_user::wait_until([&] { return d.button->isEnabled(); }));
        ASSERT_TRUE(as_user::press(d.button));
        EXPECT_EQ(Jog_Dir(), d.dir);
        ASSERT_TRUE(as_user::release(d.button));
        EXPECT_EQ(Jog_Dir(), 0);
    }

    // The points, from the positions the panel shows.
    Set_Pos(0);
    ASSERT_TRUE(as_user::wait_until([&] { return w->stNowRev->text() == "0"; }));
    ASSERT_TRUE(as_user::click(w->bbPt1));
    Set_Pos(16777216);
    ASSERT_TRUE(as_user::wait_until([&] { return w->stNowRev->text() == "16777216"; }));
    ASSERT_TRUE(as_user::click(w->bbPt2));
    EXPECT_TRUE(as_user::sees(w, "} 16777216"));

    // The speed downloaded, then the run to the estimate.
    ASSERT_TRUE(as_user::wait_until([&] { return w->edEstiSpd->isVisible(); }));
    ASSERT_TRUE(as_user::type_into(w->edEstiSpd, "300"));
    ASSERT_TRUE(as_user::type_into(w->edAccDec, "100"));
    ASSERT_TRUE(as_user::click(w->bbDnPara));
    EXPECT_TRUE(as_user::wait_until([&] { return w->imgDnOk->isVisible(); })) << w->sLastErr;
    prompts.expect_message(QMessageBox::Yes);   // the stroke's range warning
    ASSERT_TRUE(as_user::wait_until([&] { return w->bbPrStart->isEnabled(); }));
    ASSERT_TRUE(as_user::click(w->bbPrStart));
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_TRUE(Motion().running);
    ASSERT_TRUE(as_user::wait_until([&] { return w->stJL->text() == "12.3"; }, 30000)) << w->stJL->text().toStdString();
    ASSERT_TRUE(as_user::click(w->bbPrStart));   // Stop Moving
    EXPECT_FALSE(Motion().running);

    // The J/L to P1.037 after its question.
    QString question, detail;
    prompts.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(question, detail, "YES"));
    ASSERT_TRUE(as_user::wait_until([&] { return w->btnWriteJL->isEnabled(); }));
    ASSERT_TRUE(as_user::click(w->btnWriteJL));
    ASSERT_TRUE(prompts.all_answered());
    EXPECT_TRUE(question.contains("Continue to download to P1.037?")) << question.toStdString();
    EXPECT_EQ(Get(1, 37), 123);

    // Exit: the drive runs its own control mode again.
    ASSERT_TRUE(as_user::click(w->btnExit));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(Motion().mode, 0x0102);
    EXPECT_EQ(Get(1, 1), 0x0102);
    EXPECT_EQ(Get(1, 37), 123) << "the download is the user's and stays";
}

INSTANTIATE_TEST_SUITE_P(Families, InertiaJogVariants,
                         ::testing::Values(Jog_Variant{"DovL", sim::Profile::DovL, "Dov-L", 0x0100},
                                           Jog_Variant{"CavL", sim::Profile::CavL, "Cav-L", 0x0101}),
                         [](const auto& info) { return std::string(info.param.name); });
