// Replacing a DI function code on every input of a drive connected over a pseudo-terminal
// (Modbus RTU) while one input's setting cannot be read: the others are changed in the
// drive and in the data set, the unreadable one is named in the failure text.
#include "device/Device.h"
#include "param/CParaM_Worker.h"
#include "tests/device/device_test_util.h"
#include "tests/device/sim_device_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace {

constexpr int kPort = 942;

TEST(Sim_Dio, DiCodeReplacementWithOneDiUnreadable)
{
    device_test::temp_root();
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Missing missing(&cmds);
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 1);
        drive.model().hook = &missing;
        for (int n = 0; n < 6; ++n) drive.model().set_param(1, 2, 10 + n, 0x0101 + n);
        drive.model().set_param(1, 2, 12, 0x0114);       // DI 3: function 20
        drive.model().set_param(1, 2, 14, 0x00220014);   // DI 5: function 20 too
        drive.model().set_param(1, 2, 15, 0x0014);       // DI 6: function 20, unreadable
        missing.refuse(-1, 2, 15, sim::Sim_Missing::Read);
    }
    Device dev;
    device_test::attach_rtu(dev, drive, kPort);
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    dev.DI_Para_List.clear();
    for (int n = 0; n < 6; ++n) dev.DI_Para_List.push_back({n, 2, 10 + n, "DI" + std::to_string(n + 1)});

    CParaM_Worker ds;
    auto* u = new CParaM_MUnit(&ds);
    u->nStationID = 0;
    u->Setup_Group_Size(3, 0);
    for (int g = 0; g < 3; ++g) u->Setup_Group_Capacity(g, 20);
    ds.ModuleList.push_back(u);
    dev.Set_ParaM_Worker(&ds);

    bool found = false;
    std::string text;
    EXPECT_FALSE(dev.PARA_DI_All_Write_NewValue_For_OldValue(0, 0, 20, true, found, text));
    EXPECT_TRUE(found);
    EXPECT_EQ(text.rfind("DI6:Reading the DI parameter failed!", 0), 0u) << text;
    EXPECT_EQ(dev.Get_Last_Error(), text);
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(drive.model().param(1, 2, 12), 0x0100);
        EXPECT_EQ(drive.model().param(1, 2, 14), 0x00220000);
        EXPECT_EQ(drive.model().param(1, 2, 15), 0x0014);   // never read, never written
        EXPECT_EQ(drive.model().param(1, 2, 10), 0x0101);
    }
    EXPECT_EQ(u->Get_Para_By_GPID(2, 12)->Get_Value_Int(), 0x0100);
    EXPECT_EQ(u->Get_Para_By_GPID(2, 14)->Get_Value_Int(), 0x00220000);
    EXPECT_FALSE(u->Get_Para_By_GPID(2, 14)->Is_Modified());
    EXPECT_EQ(u->Get_Para_By_GPID(2, 15)->Get_Value_Int(), 0);

    dev.Set_ParaM_Worker(nullptr);
    device_test::detach(dev, drive, kPort);
}

} // namespace
