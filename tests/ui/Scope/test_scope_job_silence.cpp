// The scope window while the simulated Vel drive falls silent during a capture on its
// streaming serial link, as a person watches it: the warning panel tells of every three
// seconds without scope data while the run goes on, and a drive that stops answering too
// is told of before the link gives it up, which then ends the run.
#include "tests/ui/Scope_Job_Fixture.h"

#include "Scope/Scope_ch_frame.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <atomic>
#include <string>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scope_job_silence {

namespace scope_job_silence_test {

class ScopeJobSilence : public ui_test::Scope_Job_Fixture {
protected:
    ScopeJobSilence() : Scope_Job_Fixture(987) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Scope_Job_Fixture::SetUp());
        // The drive's stream goes on only while it is not held.
        scope->stop();
        scope->gate = [this] { return !held.load(); };
        scope->start();
    }

    // The scope window with CH1 on an item and a capture under way.
    TScopeVel_F* running_scope()
    {
        TScopeVel_F* w = open_scope_from_tree();
        if (!w) return nullptr;
        TCH_Frame* f = w->CH_Frames().at(0);
        if (!as_user::choose(f->cmbMonItem, f->cmbMonItem->itemText(1))) return nullptr;
        if (!as_user::click(w->bbRun) || !dev->Is_Comm_Scope_Running()) return nullptr;
        if (!as_user::wait_until([w] { return w->Got_Data_Size() >= 200; })) return nullptr;
        return w;
    }

    static bool warns(TScopeVel_F* w)
    {
        return as_user::sees(w, "No Scope data coming over 3 seconds!") && w->panWarn->isVisible();
    }

    std::atomic<bool> held{false};
};

// The stream stops, the drive still answers: the panel says so, and once its X has put it
// away it says so again after the next three seconds of silence; the run goes on.
TEST_F(ScopeJobSilence, TheWarningPanelTellsOfEveryThreeSecondsWithoutScopeData)
{
    TScopeVel_F* w = running_scope();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->panWarn->isVisible());
    held = true;
    ASSERT_TRUE(as_user::wait_until([w] { return warns(w); }, 15000)) << "no warning of the silence";
    const QString first = w->lbNoDataTime->text();
    EXPECT_TRUE(dev->Is_Comm_Scope_Running());
    EXPECT_TRUE(as_user::sees(w, "Stop"));
    ASSERT_TRUE(as_user::click(w->Button1));
    EXPECT_FALSE(w->panWarn->isVisible());
    ASSERT_TRUE(as_user::wait_until([w] { return warns(w); }, 15000)) << "the silence was told once only";
    EXPECT_NE(w->lbNoDataTime->text(), first);
    EXPECT_TRUE(dev->Is_Comm_Scope_Running());
    EXPECT_TRUE(prompts.seen.empty());

    // Data again: the panel goes.
    held = false;
    EXPECT_TRUE(as_user::wait_until([w] { return !w->panWarn->isVisible(); }, 15000));
}

// The drive freezes: no stream, no answers. The warning comes while the run still shows,
// before the link gives the drive up; then the off-line message, and the run has ended.
TEST_F(ScopeJobSilence, AFrozenDriveIsWarnedOfBeforeTheLinkGivesItUp)
{
    TScopeVel_F* w = running_scope();
    ASSERT_NE(w, nullptr);
    bool warned_first = false;
    prompts.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
        warned_first = w->panWarn->isVisible();
        d.raise();
        d.activateWindow();
        as_user::wait_until([&d] { return QApplication::activeWindow() == &d; }, 2000);
        EXPECT_TRUE(as_user::sees(&d, "Unable to access device!"));
        auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
        if (as_user::can_use(m.btnOK)) as_user::click(m.btnOK);
        if (d.isVisible()) d.reject();
    });
    held = true;
    // Nothing can come late from here on: the links wait what they are set to.
    const testsupport::Shipped_Reply_Waits shipped;
    drive.inject({sim::Fault::No_Answer, 1000000});
    ASSERT_TRUE(as_user::wait_until([this, w] { return warns(w) || !prompts.seen.empty(); }, 20000));
    EXPECT_TRUE(prompts.seen.empty()) << "the link gave the drive up before the window warned";
    ASSERT_TRUE(as_user::wait_until([this] { return prompts.all_answered(); }, 30000)) << "the link never gave up";
    EXPECT_TRUE(warned_first);
    EXPECT_TRUE(as_user::wait_until([this] { return !dev->Is_Comm_Scope_Running(); }));
    EXPECT_TRUE(as_user::wait_until([w] { return as_user::sees(w, "Run"); }));
}

} // namespace scope_job_silence_test

} // namespace test_scope_job_silence
