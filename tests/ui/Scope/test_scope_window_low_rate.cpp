// The scope window's low-rate capture on an offscreen display, against the simulated Vel
// drive on Modbus RTU (a pseudo-terminal at 115200 baud, 8N2): the drive answers the poll
// (function 0x64) with counted frames while the run command stands in P3.008, so what the
// queues must hold is computed from sim::Low_Scope_Source::word without reading a frame.
// A test supported-device list names the drive's model "1245184", the one model the
// low-rate scope admits.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/TLowScopeThread.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/SupportDevices.h"
#include "platform/AppPaths.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "stream/CQueue_Short.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Low_Scope.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/Scope_Low_Rate_Fixture.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

// Named: the window tests are compiled in batches, next to other files' helpers.
namespace scope_low_rate_test {

namespace fs = std::filesystem;
constexpr int kPort = 976;
constexpr uint32_t TEAL = 0x808000;

class ScopeWindowLowRate : public ui_test::Scope_Low_Rate_Fixture {
protected:
    ScopeWindowLowRate() : Scope_Low_Rate_Fixture(kPort) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Scope_Low_Rate_Fixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(connect(5));
        ASSERT_EQ(dev.DevInf.Get_Model_Name(), "1245184");
        ASSERT_TRUE(dev.Is_RS485_Low_Scope()) << dev.Get_Last_Error();
    }

    // Opened from the tree's scope node; the low-rate page set as the user leaves it for a
    // thread-polled capture of the given period text.
    void open(const char* period = "3", bool low_rate = true)
    {
        ASSERT_NO_FATAL_FAILURE(open_shown_from_tree());
        TScope_Page_SP_Funt_F* page = w->SP_Funt_Page();
        ASSERT_NE(page, nullptr);
        // The low-rate page's tab shows with the engineering key Alt+D.
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
        // A link the low-rate scope does not admit unticks the box again at the click.
        if (page->cbxLowScp->isChecked() != low_rate) {
            ASSERT_TRUE(ui_test::click_in_view(page->cbxLowScp));
        }
        // The form keeps the timer box disabled; thread mode is its unticked state.
        page->cbxLowScpTimer->setChecked(false);   // disabled on the form: no person can tick it
        // The period's field shows with the low-rate box ticked only.
        if (!page->gbxLowScp->isHidden()) {
            ASSERT_TRUE(ui_test::type_in_view(page->edLowScp_T, period));
        }
        drive.clear_log();
        ui.messages.clear();
        ui.details.clear();
    }

    void run_stop() { ASSERT_TRUE(ui_test::click_in_view(w->bbRun)); }
    int reg_of(int group, int index) const { return dev.Get_Para_Addr(0, group, index).reg; }
    // The drive's log since it was cleared: the writes of selectors and P3.008 as
    // (register, value), and the position of every request among them.
    struct Log_Item {
        bool poll = false;
        int reg = 0;
        int32_t value = 0;
    };
    std::vector<Log_Item> scope_log()
    {
        const std::vector<int> regs = {reg_of(0, 4),  reg_of(0, 6),  reg_of(0, 5),  reg_of(0, 7), reg_of(0, 65),
                                       reg_of(0, 67), reg_of(0, 66), reg_of(0, 68), reg_of(3, 8)};
        std::vector<Log_Item> out;
        for (const auto& r : drive.requests()) {
            if (r.function == 0x64) {
                out.push_back({true, 0, 0});
            } else if (const auto x = worker_rig::write_of(r)) {
                if (std::find(regs.begin(), regs.end(), x->reg) != regs.end()) out.push_back({false, x->reg, x->value});
            }
        }
        return out;
    }
    static size_t writes_in(const std::vector<Log_Item>& log)
    {
        return size_t(std::count_if(log.begin(), log.end(), [](const Log_Item& i) { return !i.poll; }));
    }
    // Runs the event loop until the queue of CH1 holds n samples.
    bool wait_queue(int n)
    {
        return loop_until([&] { return w->Get_Scope_Worker()->Get_CH(0)->DataQue->nCount.load() >= n; });
    }
    // Every queue of a used channel among the first four holds the drive's words of the
    // frames it sent, in order.
    void expect_queues_hold_the_drives_words()
    {
        const int sets = 8 * frames_sent();
        ASSERT_GT(sets, 0);
        CSCOPE_WORKER* worker = w->Get_Scope_Worker();
        ASSERT_TRUE(worker->Get_CH(0)->Used);
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(c);
            const CSCP_CHITEM_II* ch = worker->Get_CH(c);
            if (!ch->Used) continue;
            const CQueue_Short& q = *ch->DataQue;
            ASSERT_EQ(q.nCount.load(), sets);
            const bool b32 = ch->Is_32bit() && c < 2;
            for (int i = 0; i < sets; ++i) {
                const uint32_t lo = sim::Low_Scope_Source::word(c, uint32_t(i));
                const double want =
                    b32 ? double(int32_t(lo | uint32_t(sim::Low_Scope_Source::word(c + 2, uint32_t(i))) << 16))
                        : double(lo);
                double v = 0.0;
                uint8_t tag = 0;
                q.Get_At(i, v, tag);
                ASSERT_EQ(v, want) << "sample " << i;
            }
        }
    }
};

// Run: the four selectors, then P3.008 = 6 + 16 × the period; the poller fills the queues
// with the drive's words. Stop: the poller is parked before P3.008 = 0 (no poll after it),
// and the capture is drawn whole.
TEST_F(ScopeWindowLowRate, ARunPollsTheDriveIntoTheQueuesAndTheStopParksThePollerFirst)
{
    ASSERT_NO_FATAL_FAILURE(open("3"));
    ASSERT_NO_FATAL_FAILURE(run_stop());
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(w->bbRun->text(), "Stop");
    EXPECT_EQ(w->Low_Scope_Mode(), LOW_SCOPE_THREAD_MODE);
    EXPECT_EQ(w->Get_Scope_Worker()->ScpType, 506);
    ASSERT_NE(w->Low_Scope_Thread(), nullptr);
    EXPECT_FALSE(w->SP_Funt_Page()->Timer_LOW_SCP->Enabled());

    const auto started = scope_log();
    ASSERT_GE(writes_in(started), 5u);
    const std::vector<int> selectors = {reg_of(0, 4), reg_of(0, 6), reg_of(0, 5), reg_of(0, 7)};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(started[i].reg, selectors[i]) << i;
    EXPECT_EQ(started[4].reg, reg_of(3, 8));
    EXPECT_EQ(started[4].value, 6 + 16 * 3);

    ASSERT_TRUE(wait_queue(3 * LOW_SCOPE_NOTIFY_POINTS));
    ASSERT_NO_FATAL_FAILURE(run_stop());
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(w->bbRun->text(), "Run");
    EXPECT_TRUE(w->Low_Scope_Thread()->suspended());
    const auto log = scope_log();
    ASSERT_FALSE(log.empty());
    EXPECT_FALSE(log.back().poll);
    EXPECT_EQ(log.back().reg, reg_of(3, 8));
    EXPECT_EQ(log.back().value, 0);
    // Every poll the drive took was answered with a frame, and the queues hold them all.
    EXPECT_EQ(size_t(frames_sent()), log.size() - writes_in(log));
    expect_queues_hold_the_drives_words();

    // A second run takes the same poller on again from a fresh start.
    const TLowScopeThread* poller = w->Low_Scope_Thread();
    ASSERT_NO_FATAL_FAILURE(run_stop());
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(w->Low_Scope_Thread(), poller);
    const int before = frames_sent();
    EXPECT_TRUE(loop_until([&] { return frames_sent() >= before + 2; })) << frames_sent() << " frames, " << before
                                                                          << " before the second run";
    ASSERT_NO_FATAL_FAILURE(run_stop());
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
}

// The period and link checks: a refused run writes no selector and no P3.008 and shows
// why; the edges 1 and 15 run with their run commands.
TEST_F(ScopeWindowLowRate, PeriodsOutsideOneToFifteenAndNonNumbersAreRefusedBeforeAnyWrite)
{
    struct Case {
        const char* period;
        bool runs;
        std::string text;   // the refusal's message
    };
    const std::string range = "Start the low-rate Scope failed!  \n\nLow Scope Time Unit (ms): 1~15 ms";
    const std::vector<Case> cases = {
        {"0", false, range},
        {"16", false, range},
        {" 1 ", true, ""},
        {"15", true, ""},
        {"2ms", false, "Start the low-rate Scope failed!  \n\n'2ms' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        ASSERT_NO_FATAL_FAILURE(open(c.period));
        ASSERT_NO_FATAL_FAILURE(run_stop());
        EXPECT_EQ(dev.Is_Comm_Scope_Running(), c.runs);
        if (!c.runs) {
            ASSERT_FALSE(ui.messages.empty());
            EXPECT_EQ(ui.messages[0], c.text);
            EXPECT_EQ(writes_in(scope_log()), 0u);
            EXPECT_EQ(w->bbRun->text(), "Run");
            continue;
        }
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        const auto log = scope_log();
        ASSERT_EQ(writes_in(log), 5u);
        EXPECT_EQ(log[4].value, 6 + 16 * std::stoi(c.period));
        ASSERT_NO_FATAL_FAILURE(run_stop());
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    }

    // A frame that cannot resolve its choice: refused at the hand-over, nothing written.
    {
        ASSERT_NO_FATAL_FAILURE(open("3"));
        TCH_Frame* f = w->CH_Frames().at(0);
        const int keep = f->cmbMonType->currentIndex();
        f->cmbMonType->addItem("Something else");   // a type the window does not know: no person can add it
        ASSERT_TRUE(ui_test::choose_entry(f->cmbMonType, f->cmbMonType->count() - 1));
        ASSERT_NO_FATAL_FAILURE(run_stop());
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages[0].rfind("Start the low-rate Scope failed!  \n\n", 0), 0u) << ui.messages[0];
        EXPECT_NE(ui.messages[0].find("CH1:Unknown CH type!"), std::string::npos) << ui.messages[0];
        EXPECT_EQ(writes_in(scope_log()), 0u);
        f->cmbMonType->removeItem(f->cmbMonType->count() - 1);
        f->cmbMonType->setCurrentIndex(keep);   // the frame put back as it was, with the made-up type gone
    }

    // The low-rate box unticked: the properties page and message 66, nothing written.
    ASSERT_NO_FATAL_FAILURE(open("3", false));
    ASSERT_NO_FATAL_FAILURE(run_stop());
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0], "Start Scope failed! \nYou must check the Low-Rate Scope to run Scope!");
    EXPECT_EQ(w->PageControl2->currentWidget(), w->tbProper);
    EXPECT_EQ(writes_in(scope_log()), 0u);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Another baud on the Modbus serial link: text 111 with the baud detail; at 115200
    // baud a model the low-rate scope does not admit gets text 111 without detail.
    struct Link_Case {
        const char* what;
        int baud;
        bool admitted;
        std::string detail;
    };
    const std::vector<Link_Case> links = {
        {"38400 baud", 3, true, "Baud must be 115200!"},
        {"another model", 5, false, ""},
    };
    for (const Link_Case& l : links) {
        SCOPED_TRACE(l.what);
        dev.FreeComm();
        if (!l.admitted) {
            fs::remove(platform::AppPaths::program_dir() / "SupportDevices.ini");
            ASSERT_TRUE(SupportDevices_Load_INI());
        }
        ASSERT_NO_FATAL_FAILURE(connect(l.baud));
        ASSERT_NO_FATAL_FAILURE(open("3"));
        ASSERT_NO_FATAL_FAILURE(run_stop());
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], "It doesn't support the Scope function for the currently connected COM port!");
        EXPECT_EQ(ui.details[0], l.detail);
        EXPECT_EQ(writes_in(scope_log()), 0u);
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Whatever ends the link's use parks the poller first: a disconnect (which stops the
// capture on the drive), the link freed under a running capture, the link's off-line
// notice; the low-rate page's timer is stopped with it.
TEST_F(ScopeWindowLowRate, ThePollerIsParkedBeforeTheLinkGoesOrIsDisconnected)
{
    auto run = [&] {
        ASSERT_NO_FATAL_FAILURE(open("2"));
        ASSERT_NO_FATAL_FAILURE(run_stop());
        ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
        ASSERT_TRUE(wait_queue(LOW_SCOPE_NOTIFY_POINTS));
    };

    // Disconnect: the window's stop runs first, so the last the drive hears is P3.008 = 0.
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_TRUE(dev.DisConnect(0));
    EXPECT_TRUE(w->Low_Scope_Thread()->suspended());
    EXPECT_EQ(w->bbRun->text(), "Run");
    auto log = scope_log();
    ASSERT_FALSE(log.empty());
    EXPECT_FALSE(log.back().poll);
    EXPECT_EQ(log.back().value, 0);
    expect_queues_hold_the_drives_words();
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The link freed under a running capture: parked before it goes, and it stays so.
    dev.FreeComm();
    ASSERT_NO_FATAL_FAILURE(connect(5));
    ASSERT_NO_FATAL_FAILURE(run());
    dev.FreeComm();
    EXPECT_TRUE(w->Low_Scope_Thread()->suspended());
    EXPECT_EQ(w->Low_Scope_Thread()->Get_State(), TLowScopeThread::Suspend);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The link's off-line notice (parked before the capture is drawn, "Run" and teal) and
    // its reopen notice (parked before the link is opened again).
    ASSERT_NO_FATAL_FAILURE(connect(5));
    for (const int code : {COMM_SCOPE_OFFLINE, COMM_SCOPE_REOPEN}) {
        SCOPED_TRACE(code);
        ASSERT_NO_FATAL_FAILURE(run());
        platform::post(w->Handle(), WM_COMM_SCOPE_MSG, code, 0);
        QApplication::processEvents();
        EXPECT_TRUE(w->Low_Scope_Thread()->suspended());
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        if (code == COMM_SCOPE_OFFLINE) {
            EXPECT_EQ(w->bbRun->text(), "Run");
            EXPECT_EQ(w->State_Color(), TEAL);
        } else {
            EXPECT_EQ(ui.messages.size(), 1u);
        }
        const int frames = frames_sent();
        for (int k = 0; k < 20; ++k) QApplication::processEvents();
        EXPECT_EQ(frames_sent(), frames);
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Timer mode: the page's timer runs in place of the poller and stops with the link.
    dev.FreeComm();
    ASSERT_NO_FATAL_FAILURE(connect(5));
    ASSERT_NO_FATAL_FAILURE(open("2"));
    w->SP_Funt_Page()->cbxLowScpTimer->setChecked(true);   // disabled on the form, as in open()
    ASSERT_NO_FATAL_FAILURE(run_stop());
    ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back() + " / " + ui.details.back());
    EXPECT_EQ(w->Low_Scope_Mode(), LOW_SCOPE_TIMER_MODE);
    EXPECT_TRUE(w->SP_Funt_Page()->Timer_LOW_SCP->Enabled());
    EXPECT_EQ(w->Low_Scope_Thread(), nullptr);
    dev.FreeComm();
    EXPECT_FALSE(w->SP_Funt_Page()->Timer_LOW_SCP->Enabled());
}

} // namespace scope_low_rate_test
