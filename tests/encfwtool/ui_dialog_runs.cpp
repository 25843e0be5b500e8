// Runs from the updater's dialog against the simulated drive and its encoder: a failing
// run, stops by the close box, and (in the slow program) a whole update.
#include "Dialog_Rig.h"
#include "Update_Rig.h"
#include "tests/ui/support/As_User.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
using namespace enctest;

// The dialog set up on the rig's folder, port and image.
struct Run_Rig {
    Run_Rig() : ports({rig.drive->path()}), ui(rig.tmp)
    {
        ui.select_port(kPort);
        ui.import_file(ui.write_file("image.bin", encfw::image_bytes(rig.request.image)));
        EXPECT_TRUE(ui.dlg->ImageLoaded());
        ui.dlg->show();
    }
    bool status_is(const std::string& t) const { return ui.status_text() == t; }
    Rig rig;
    Enumerated_Ports ports;
    Dialog_Rig ui;
};

void expect_stopped(Run_Rig& r)
{
    EXPECT_FALSE(r.ui.dlg->Running());
    EXPECT_FALSE(r.ui.dlg->isVisible());
    EXPECT_EQ(r.ui.status_text(), "Stop updating");
    EXPECT_EQ(r.ui.dlg->Result(), 0);
    EXPECT_FALSE(std::filesystem::exists(r.rig.tmp.dump()));
}

TEST(EncDialogRun, AFailedRunShowsTheCodeTextAndKeepsTheListsDisabled)
{
    Temp_Folder tmp;
    tmp.write_ini(std::string(Temp_Folder::kIni) + "[PortMap]\n9=" + (tmp.dir / "no-such-tty").string() + "\n");
    Enumerated_Ports none({});
    Dialog_Rig r(tmp);
    r.import_file(r.write_file("image.bin", std::vector<uint8_t>(encfw::kImageBytes, 0x5A)));
    r.select_port(9);
    r.update()->click();
    EXPECT_TRUE(r.dlg->Running());
    EXPECT_FALSE(r.update()->isEnabled());
    EXPECT_FALSE(r.import()->isEnabled());
    EXPECT_FALSE(r.ports()->isEnabled());
    EXPECT_FALSE(r.encoders()->isEnabled());
    ASSERT_TRUE(settle_until([&] { return !r.dlg->Running(); }));
    EXPECT_EQ(r.dlg->Result(), 1);
    EXPECT_EQ(r.status_text(), "Drive Open Error");
    EXPECT_EQ(r.status()->TextColor(), QColor(255, 0, 0));
    EXPECT_TRUE(r.update()->isEnabled());
    EXPECT_TRUE(r.import()->isEnabled());
    EXPECT_FALSE(r.ports()->isEnabled());
    EXPECT_FALSE(r.encoders()->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(tmp.dump()));
    platform::unregister_port_path(9);
}

// The stop command before a run is forgotten when the run starts.
TEST(EncDialogRun, AStopRequestedBeforeUpdateDoesNotStopTheRun)
{
    Temp_Folder tmp;
    tmp.write_ini(std::string(Temp_Folder::kIni) + "[PortMap]\n9=" + (tmp.dir / "no-such-tty").string() + "\n");
    Enumerated_Ports none({});
    Dialog_Rig r(tmp);
    r.import_file(r.write_file("image.bin", std::vector<uint8_t>(encfw::kImageBytes, 0x5A)));
    r.select_port(9);
    r.dlg->OnStopRequest();
    r.update()->click();
    ASSERT_TRUE(settle_until([&] { return !r.dlg->Running(); }));
    EXPECT_EQ(r.dlg->Result(), 1);
    EXPECT_EQ(r.status_text(), "Drive Open Error");
    platform::unregister_port_path(9);
}

// The close box pressed at once after Update, before the run's thread may have begun:
// the run stops before it opens the port. The window's thread presses it right after the
// click, while the run's thread is only starting; on a busy machine that thread may now and
// then be scheduled first and reach the port before the stop, which no test can hold back.
// So the pair is tried up to five times: a run that did not honour an early stop sends its
// requests every time.
TEST(EncDialogRun, CloseBoxRightAfterUpdateStopsTheRunBeforeThePortOpens)
{
    bool quiet = false;
    for (int attempt = 0; attempt < 5 && !quiet; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt + 1));
        Run_Rig r;
        r.rig.drive->clear_log();
        r.ui.update()->click();
        EXPECT_FALSE(r.ui.dlg->close());
        ASSERT_TRUE(settle_until([&] { return !r.ui.dlg->isVisible(); }));
        expect_stopped(r);
        quiet = r.rig.drive->requests().empty();
    }
    EXPECT_TRUE(quiet);
}

TEST(EncDialogRun, CloseBoxWhileWaitingForTheEncoderStopsTheRunThenCloses)
{
    Run_Rig r;
    r.rig.with_encoder([](sim::Sim_Encoder& e) { e.linked = false; });
    r.ui.update()->click();
    ASSERT_TRUE(settle_until([&] { return r.status_is("Please connect or reconnect the encoder"); }));

    // Escape does nothing during a run.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(r.ui.dlg.get(), &esc);
    settle();
    EXPECT_TRUE(r.ui.dlg->isVisible());
    EXPECT_TRUE(r.ui.dlg->Running());

    // The close box: nothing is being written yet, so no question; the dialog stays until
    // the run has ended.
    EXPECT_FALSE(r.ui.dlg->close());
    EXPECT_EQ(r.ui.confirms, 0);
    ASSERT_TRUE(settle_until([&] { return !r.ui.dlg->isVisible(); }));
    expect_stopped(r);
    EXPECT_EQ(r.rig.committed(), std::vector<uint16_t>(r.rig.committed().size(), r.rig.committed().front()));
}

// The drive holds its answer to a word of the write pass until the test lets it go: the
// run stands at that word while the person acts. `mute`: the word's retries then go
// unanswered.
struct Held_Word {
    Held_Word(Rig& r, int page, int word, bool mute = false)
        : at(r, page, word, [this, word, mute](sim::Sim_Encoder& e) {
              hold();
              if (mute) leave_word_unanswered(e, word);
          })
    {
    }
    ~Held_Word() { release(); }
    void hold()
    {
        std::unique_lock lk(m);
        cv.wait_for(lk, std::chrono::seconds(60), [this] { return released; });
    }
    void release()
    {
        std::lock_guard lk(m);
        released = true;
        cv.notify_all();
    }
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
    At_Word at;
};

// The close box while page 0 is written asks first. No: the run goes on. Yes, at word 100:
// the run ends within that word, and the dialog stays, saying the update stopped, with
// Update to run it again (the encoder is left without valid firmware).
TEST(EncDialogRun, CloseBoxInTheWritePassAsksBeforeStopping)
{
    Run_Rig r;
    r.ui.confirmAnswer = false;
    Held_Word stopAt(r.rig, 0, 100, true);
    auto first = std::make_unique<Held_Word>(r.rig, 0, 50);
    ASSERT_TRUE(as_user::click(r.ui.update()));
    ASSERT_TRUE(as_user::wait_until([&] { return first->at.reached(); }, 60000));
    ASSERT_TRUE(as_user::wait_until([&] { return r.status_is("Page 0 data write to RAM"); }));
    EXPECT_TRUE(as_user::sees(r.ui.dlg.get(), "Page 0 data write to RAM"));
    EXPECT_FALSE(r.ui.dlg->close());
    EXPECT_EQ(r.ui.confirms, 1);
    first.reset();   // declined: the run goes on
    ASSERT_TRUE(as_user::wait_until([&] { return stopAt.at.reached(); }, 60000));
    EXPECT_TRUE(r.ui.dlg->Running());
    EXPECT_TRUE(r.ui.dlg->isVisible());

    r.ui.confirmAnswer = true;
    EXPECT_FALSE(r.ui.dlg->close());
    EXPECT_EQ(r.ui.confirms, 2);
    stopAt.release();
    ASSERT_TRUE(as_user::wait_until([&] { return !r.ui.dlg->Running(); }, 60000));
    settle();
    EXPECT_TRUE(as_user::sees(r.ui.dlg.get(), "Stop updating"));
    EXPECT_TRUE(as_user::can_use(r.ui.update()));
    EXPECT_TRUE(as_user::can_use(r.ui.import()));
    EXPECT_EQ(r.ui.dlg->Result(), 0);
    EXPECT_LE(stopAt.at.words_after(), 1);
    EXPECT_LE(stopAt.at.requests_after(), 4u);   // one word's data, index, command and echo read
    EXPECT_NE(r.rig.committed(), r.rig.request.image);
    EXPECT_FALSE(std::filesystem::exists(r.rig.tmp.dump()));

    // The close box now closes it.
    EXPECT_TRUE(r.ui.dlg->close());
    EXPECT_FALSE(r.ui.dlg->isVisible());
}

} // namespace
