// The system analysis's job as a person does it, on the streaming serial link of the
// simulated Vel drive sweeping its two-mass plant: opened from the project tree's "System
// Analysis" node, a sweep range set on the developer page (Ctrl+D), a bad range refused,
// Run through the step dialog's warning, the chart and its margins, save and open of the
// line, ending with what reached the drive and what the window shows. And a run on a drive
// whose servo was off that the drive refuses once the run has switched the servo on: the
// servo is off again when the person closes the step dialog.
#include "tests/ui/Plant_Margins.h"
#include "tests/ui/Scope_Job_Fixture.h"
#include "tests/ui/When_Shown.h"

#include "analysis/BODE_DS.h"
#include "analysis/CSysDist_Worker.h"
#include "analysis/TSysDistDlg_F.h"
#include "analysis/TSysDist_Chart_F.h"
#include "analysis/TSysDist_F.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_CMD_Settings.h"
#include "param/TParaM_Form_F.h"
#include "tests/sim/Sim_Jog.h"
#include "tests/sim/Sim_SysDist.h"
#include "tests/sim/Sim_Tuning.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <filesystem>
#include <string>

namespace sysdist_job_test {

namespace fs = std::filesystem;

class SysDistJob : public ui_test::Scope_Job_Fixture {
protected:
    SysDistJob() : Scope_Job_Fixture(987) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Scope_Job_Fixture::SetUp());
        ASSERT_TRUE(sweep.plant.load(std::string(VADOZ_SOURCE_DIR) + "/tests/fixtures/analysis/two_mass_model.txt"));
        {
            std::lock_guard lk(drive.lock());
            for (int i : {23, 24, 43, 44, 45, 46, 95, 96, 97, 98, 99, 100, 101, 102, 103})
                drive.model().set_param(1, 2, i, 500 + i);
            drive.model().set_param(1, 2, 47, 0x0013);
            drive.model().set_param(1, -3, 0, 0);   // rotary motor
            drive.model().set_param(1, 1, 37, 137);
            drive.model().set_param(1, 0, 46, 2);   // servo on
            tuning.motion = true;
            tuning.switch_code = DEVICE_CMD_Settings::Switch_Code();
            drive.model().hook = &sweep;
        }
        scope->stop();
        scope->sample_hook = sweep.source();
        scope->gate = [this] { return sweep.armed(); };
        scope->start();
    }
    void TearDown() override
    {
        if (TSysDist_F::nViewMode != 1) TSysDist_F::nViewMode = 1;   // the program-wide view, as it started
        if (QPointer<TSysDist_F> w = TSysDist_F::Of_Device(dev)) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Scope_Job_Fixture::TearDown();
    }
    TSysDist_F* open_from_tree()
    {
        if (!as_user::tree_node(tree(), {project_node(), "[Device#01]", "Adjust", "System Analysis"})) return nullptr;
        as_user::wait_until([this] { return TSysDist_F::Of_Device(dev) != nullptr; });
        TSysDist_F* w = TSysDist_F::Of_Device(dev);
        if (w) as_user::wait_until([w] { return w->isVisible(); });
        return w;
    }
    int32_t param_of(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(1, group, index);
    }
    // Types the developer page's range: start, end and the power of two of the points.
    static void type_range(TSysDist_F& w, const QString& s, const QString& e, const QString& power)
    {
        ASSERT_TRUE(as_user::type_into(w.edHzS, s));
        ASSERT_TRUE(as_user::type_into(w.edHzE, e));
        ASSERT_TRUE(as_user::type_into(w.edPower, power));
    }

    sim::Sim_Tuning tuning{&cmds};
    sim::Sim_SysDist sweep{&tuning};
    ui_test::Dialog_Answer answer;
    testsupport::Temp_Dir files;
};

TEST_F(SysDistJob, SweepFromTheTreeShowsTheChartAndMarginsAndSavesAndOpensTheLine)
{
    TSysDist_F* w = open_from_tree();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(as_user::sees(w, "Run"));
    // A test knob, not a person's: the capture's queues sized for the test's sweep.
    w->Worker->nQueue_Samples = 60000;

    // The developer page holds the sweep range: Ctrl+D shows it.
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::ControlModifier));
    ASSERT_TRUE(as_user::choose_tab(w->PageControl1->tabBar(), "Debug"));
    ASSERT_TRUE(as_user::tick(w->ckbMannual));

    // A reversed range is refused and the run keeps its old range: the step dialog that
    // follows is cancelled on its warning, and the typed range never reached the drive.
    ASSERT_NO_FATAL_FAILURE(type_range(*w, "2000", "10", "13"));
    TSysDistDlg_F* dlg = TSysDistDlg_F::Of_Device(dev, false);
    ASSERT_NE(dlg, nullptr);
    drive.clear_log();
    expect_message_window("Hz Ranges' value error!");
    answer.when_shown(dlg, [&] { EXPECT_TRUE(as_user::click(dlg->bbStep1_Cancel)); });
    ASSERT_TRUE(as_user::click(w->bbRun));
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_FALSE(w->Worker->HzRange.bManual);   // the automatic range it had
    EXPECT_NE(std::make_tuple(w->Worker->HzRange.nHzS, w->Worker->HzRange.nHzE), std::make_tuple(2000, 10));
    for (const auto& [reg, value] : writes()) {
        EXPECT_FALSE(reg == reg_of(-2, 31) && value == 2000);
        EXPECT_FALSE(reg == reg_of(-2, 32) && value == 10);
    }
    EXPECT_EQ(sweep.sweeps, 0);

    // The sweep: 20 to 2000 Hz, 8192 points, 60 % of the rated current. The start showed
    // the run's own (automatic) range, so Manual is ticked again.
    EXPECT_FALSE(w->ckbMannual->isChecked());
    ASSERT_TRUE(as_user::tick(w->ckbMannual));
    ASSERT_NO_FATAL_FAILURE(type_range(*w, "20", "2000", "13"));
    ASSERT_TRUE(as_user::choose_tab(w->PageControl1->tabBar(), "Bode"));
    ASSERT_TRUE(as_user::type_into(w->edRatedCurrent, "60"));
    bool warned = false;
    answer.when_shown(dlg, [&] {
        warned = bool(as_user::sees(dlg, "I have read the warning above"));
        EXPECT_TRUE(as_user::tick(dlg->cbxAlreadyReadl));
        EXPECT_TRUE(as_user::click(dlg->bbStep1_Yes));
    });
    expect_message_window("System analysis finished!");
    ASSERT_TRUE(as_user::click(w->bbRun));
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_TRUE(warned);

    // What reached the drive: the sweep as typed, and the drive given back.
    const sim::Sim_SysDist::Sweep s = sweep.sweep();
    EXPECT_EQ(std::make_tuple(s.level, s.f0, s.f1, s.points), std::make_tuple(60, 20, 2000, 8192));
    EXPECT_EQ(sweep.sweeps, 1);
    EXPECT_EQ(param_of(2, 47), 0x0013);

    // What the window shows: line A on the chart, its margins those of the plant.
    const BODE_DS& a = *w->Worker->Get_Bode_A();
    ASSERT_TRUE(a.bReady);
    EXPECT_EQ(a.nSize, 8192);
    TSysDist_Chart_F& chart = *w->SysDist_Chart_F1;
    const ui_test::Plant_Margins want = ui_test::scipy_plant_margins(a.nHzS, a.nHzE, a.nSampleFrq);
    ASSERT_TRUE(want.ok) << want.out;
    ASSERT_NO_FATAL_FAILURE(ui_test::expect_margins_shown(chart, true, want, double(a.nSampleFrq) / a.nSize));
    ASSERT_TRUE(as_user::scroll_into_view(chart.stPhsMarginFreqA));
    EXPECT_TRUE(as_user::sees(w, chart.stPhsMarginFreqA->text()));
    // The whole frequency shows: its field is as wide as its text, inside its panel.
    EXPECT_GE(chart.stPhsMarginFreqA->width(), chart.stPhsMarginFreqA->sizeHint().width());
    EXPECT_TRUE(QRect(QPoint(0, 0), chart.gbxALine->size())
                    .contains(QRect(chart.stPhsMarginFreqA->mapTo(chart.gbxALine, QPoint(0, 0)),
                                    chart.stPhsMarginFreqA->size())));
    {
        const QImage& mag = chart.Mag_Image();
        int lit = 0;
        for (int y = 0; y < mag.height(); ++y)
            for (int x = 0; x < mag.width(); ++x)
                if (mag.pixel(x, y) == QColor(Qt::red).rgb()) ++lit;
        EXPECT_GT(lit, 100) << "line A is not drawn";
    }

    // Save: only line A holds data, so no line question; the bare name gets ".dit".
    const fs::path dit = files / "sweep.dit";
    prompts.expect_save_file(QString::fromStdString((files / "sweep").string()));
    expect_message_window("OK");
    ASSERT_TRUE(as_user::click(w->tbSave));
    EXPECT_TRUE(prompts.all_answered());
    ASSERT_TRUE(fs::exists(dit));

    // Open into line B, chosen on the load page: line B's margins are line A's.
    prompts.expect_open_file(QString::fromStdString(dit.string()));
    prompts.expect_dialog("ParaM_Form_F", [](QDialog& d) {
        auto& f = static_cast<TParaM_Form_F&>(d);
        EXPECT_TRUE(as_user::click(f.rgDistLoadOpt->Item(1)));
        EXPECT_TRUE(as_user::click(f.Button9));   // OK
    });
    ASSERT_TRUE(as_user::click(w->tbOpen));
    EXPECT_TRUE(prompts.all_answered());
    const BODE_DS& b = *w->Worker->Get_Bode_B();
    ASSERT_TRUE(b.bReady);
    EXPECT_EQ(b.nSize, a.nSize);
    EXPECT_TRUE(chart.cbShowBline->isChecked());
    EXPECT_EQ(chart.stPhsMarginB->text(), chart.stPhsMarginA->text());
    EXPECT_EQ(chart.stPhsMarginFreqB->text(), chart.stPhsMarginFreqA->text());
    EXPECT_EQ(sweep.sweeps, 1);   // opening a file starts nothing on the drive
}

TEST_F(SysDistJob, ARunTheDriveRefusesAfterItSwitchedTheServoOnGivesTheServoBack)
{
    sim::Sim_Jog jog(&sweep);   // in front of the sweep: it records and refuses the servo switch
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, 0, 46, 0);   // the servo is off
        drive.model().hook = &jog;
    }
    // The drive answers through the sweep again before the jog goes: the window's close in
    // the tear-down still talks to the drive.
    struct Hook_Back {
        sim::Sim_Drive& drive;
        sim::Model_Hook* hook;
        ~Hook_Back()
        {
            std::lock_guard lk(drive.lock());
            drive.model().hook = hook;
        }
    } hook_back{drive, &sweep};
    TSysDist_F* w = open_from_tree();
    ASSERT_NE(w, nullptr);
    w->Worker->nQueue_Samples = 60000;
    TSysDistDlg_F* dlg = TSysDistDlg_F::Of_Device(dev, false);
    ASSERT_NE(dlg, nullptr);
    {
        // The run's first switch of P2.030 is its servo on; the drive refuses the next one,
        // the analysis mode's entry that the step dialog makes when it opens.
        std::lock_guard lk(drive.lock());
        jog.writes.clear();
        jog.fail_write(0, 2, 30, 2);
    }
    QString shown;
    answer.when_shown(dlg, [&] {
        shown = dlg->stErr->isVisible() ? dlg->stErr->text() : QString();
        EXPECT_FALSE(as_user::can_use(dlg->bbStep1_Yes)) << "the run cannot go on";
        // The error page offers no button: the window's close box, which belongs to the
        // window system and no widget of the program, closes it as the window system does.
        dlg->close();
    });
    ASSERT_TRUE(as_user::click(w->bbRun));
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_TRUE(shown.contains("Write P2-30 Failed!")) << shown.toStdString();
    EXPECT_EQ(sweep.sweeps, 0);
    std::lock_guard lk(drive.lock());
    std::vector<std::pair<int32_t, bool>> p2_030;   // value, refused
    for (const auto& j : jog.writes)
        if (j.group == 2 && j.index == 30) p2_030.emplace_back(j.value, j.refused);
    ASSERT_GE(p2_030.size(), 3u);
    EXPECT_EQ(p2_030[0], std::make_pair(int32_t(1), false)) << "the run switched the servo on";
    EXPECT_EQ(p2_030[1], std::make_pair(int32_t(5), true)) << "the drive refused the entry";
    EXPECT_EQ(drive.model().param(1, 0, 46) & 2, 0) << "the servo stays on after the refused run";
}

} // namespace sysdist_job_test
