// A whole update from the updater's dialog on the simulated drive (tens of seconds).
#include "Dialog_Rig.h"
#include "Update_Rig.h"

#include <gtest/gtest.h>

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

} // namespace
