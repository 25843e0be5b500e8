// Whole updates from the updater's dialog on the simulated drive (tens of seconds each).
#include "Dialog_Rig.h"
#include "Drive_Program.h"
#include "Update_Rig.h"
#include "tests/ui/support/As_User.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>

namespace {
using namespace enctest;

TEST(EncDialogSlow, AWholeUpdateEndsUpdateFinishedAndClosesTheDialog)
{
    Rig rig;
    Enumerated_Ports ports({rig.drive->path()});
    Dialog_Rig ui(rig.tmp);
    ui.select_port(kPort);
    rig.with_encoder([](sim::Sim_Encoder& e) { e.encoder_id = 4; });
    ui.encoders()->setCurrentIndex(4);
    ui.import_file(ui.write_file("image.bin", encfw::image_bytes(rig.request.image)));
    ui.dlg->show();
    ui.update()->click();
    ASSERT_TRUE(settle_until([&] { return !ui.dlg->isVisible(); }, 300))
        << ui.status_text() << " " << ui.dlg->findChild<QProgressBar*>("1008")->value();
    EXPECT_FALSE(ui.dlg->Running());
    EXPECT_EQ(ui.status_text(), "Update finished");
    EXPECT_EQ(ui.dlg->Result(), 0);
    EXPECT_EQ(ui.dlg->findChild<QProgressBar*>("1008")->value(), 100);
    EXPECT_EQ(rig.committed(), rig.request.image);
    EXPECT_EQ(rig.dump(), encfw::image_bytes(rig.request.image));
    rig.with_encoder([](sim::Sim_Encoder& e) { EXPECT_EQ(e.selected_id, 4); });
}

// The job as a person does it on the simulated drive program: the update stopped in page 1
// (Yes to the question), the encoder's power cut with the program's signal, Update again:
// the update waits, asking to connect or reconnect the encoder, until the power is back,
// then goes on and ends verified.
TEST(EncDialogSlow, AStoppedUpdateIsRecoveredAfterAPowerCycleOfTheEncoder)
{
    platform::ManualClock clock;
    Clock_Install install{&clock};
    Port_Timeouts timeouts;
    Temp_Folder tmp;
    Drive_Program drive({"--encoder", "--encoder-ini", tmp.ini().string()});
    ASSERT_TRUE(drive.ok);
    Enumerated_Ports ports({drive.path});
    Dialog_Rig ui(tmp);
    ui.select_port(kProgramPort);
    std::vector<uint16_t> image(encfw::kImageWords);
    std::mt19937 rng(96);
    for (auto& w : image) w = uint16_t(rng());
    ui.import_file(ui.write_file("image.bin", encfw::image_bytes(image)));
    ui.dlg->show();
    auto status_is = [&](const char* t) { return [&ui, t] { return ui.status_text() == t; }; };

    ASSERT_TRUE(as_user::click(ui.update()));
    ASSERT_TRUE(as_user::wait_until(status_is("Page 1 data write to RAM"), 300000)) << ui.status_text();
    EXPECT_FALSE(ui.dlg->close());
    EXPECT_EQ(ui.confirms, 1);
    ASSERT_TRUE(as_user::wait_until([&] { return !ui.dlg->Running(); }, 60000));
    EXPECT_TRUE(as_user::sees(ui.dlg.get(), "Stop updating"));

    ASSERT_TRUE(drive.signal_and_wait(SIGPWR, "encoder power off", 1));
    ASSERT_TRUE(as_user::click(ui.update()));
    ASSERT_TRUE(as_user::wait_until(status_is("Please connect or reconnect the encoder"), 60000)) << ui.status_text();
    EXPECT_TRUE(as_user::sees(ui.dlg.get(), "Please connect or reconnect the encoder"));
    ASSERT_TRUE(drive.signal_and_wait(SIGPWR, "encoder power on", 1));
    ASSERT_TRUE(settle_until([&] { return !ui.dlg->isVisible(); }, 600)) << ui.status_text();
    EXPECT_EQ(ui.status_text(), "Update finished");
    EXPECT_EQ(ui.dlg->Result(), 0);
    std::ifstream in(tmp.dump(), std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), encfw::image_bytes(image));
}

} // namespace
