// The device's hardware-configuration read against the simulated modular drive on
// loopback TCP: the HWC files over the wire into the caller's worker, the configuration
// taken over by the device, and its axis captions with the alarms read from each axis.
#include "Communication/BASE_COMM.h"
#include "HWconfig/HWConfig_DS.h"
#include "device/DEVICE_MODULE.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kStation = 5;

struct Link_Case {
    const char* name;
    int type;
};

using Tcp_Drive = sim::Link_Drive;

sim::Kip_HWC_Profile Kip_Profile()
{
    sim::Kip_HWC_Profile p;
    p.modules = {{2, 0x200, "0x0002002000000000", {{100, 0x201, 0}}},
                 {3, 0x300, "0x0003004100000100", {{1, 0x301, 0}, {2, 0x302, 1}}},
                 {1, 0x100, "0x0001002000080000", {{200, 0x101, 0}}},
                 {3, 0x400, "0x0003004000000000", {{3, 0x401, 2}}}};
    return p;
}

class DeviceHwcOverTcp : public ::testing::TestWithParam<Link_Case> {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        const fs::path cat = platform::AppPaths::program_path("Data/HW Module Spec.csv");
        fs::create_directories(cat.parent_path());
        fs::copy_file(fs::path(VADOZ_TEST_SOURCE_DIR) / "tests/fixtures/HWconfig/HW Module Spec.csv", cat,
                      fs::copy_options::overwrite_existing);
        drive = std::make_unique<Tcp_Drive>(GetParam().type, kStation);
        {
            std::lock_guard lk(drive->lock());
            sim::apply_kip_hwc_profile(drive->model(), hwc, Kip_Profile(), kStation);
            drive->model().extra_stations.insert({1, 2, 3});
            drive->model().set_param(2, 0, 1, 0x21);
        }
        ASSERT_TRUE(drive->start());
        ASSERT_TRUE(dev.CreateComm(GetParam().type)) << dev.Get_Last_Error();
        dev.Set_Station(kStation);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 18;
        ASSERT_TRUE(dev.Get_Comm()->InitCom_TCP("127.0.0.1", drive->port()));
    }
    void TearDown() override
    {
        dev.FreeComm();
        if (drive) drive->stop();
    }

    std::unique_ptr<Tcp_Drive> drive;
    sim::Sim_HWC_Files hwc;
    DEVICE_MODULE dev;
    testsupport::Recording_Ui ui;
};

TEST_P(DeviceHwcOverTcp, ReadsTheConfigurationAndCaptionsItsAxesWithTheirAlarms)
{
    HWconfig_Worker target;
    ASSERT_TRUE(dev.HWC_Read_Info(target)) << dev.Get_Last_Error();
    EXPECT_EQ(target.HWC_File_Table.size(), 10u);
    ASSERT_EQ(target.moduleList.size(), 4u);
    EXPECT_EQ(target.moduleList[1]->modelName, "DMK41A-2");
    const auto reads = drive->requests();
    for (const auto& r : reads) {
        EXPECT_EQ(r.function, 0x14);
        EXPECT_EQ(r.station, kStation);
    }
    EXPECT_TRUE(dev.HWC().moduleList.empty());

    // Taken over by the device in layout order (highest layout id first).
    ASSERT_TRUE(dev.HWC_Set_Info(&target));
    std::vector<int> ids;
    ASSERT_TRUE(dev.HWC_Get_All_DM_Axis_ID_List(ids));
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(dev.HWC_Get_Axis_Count(), 5);
    EXPECT_EQ(dev.HWC_Get_Max_DI_Count(), 48);
    EXPECT_EQ(dev.HWC_Get_Max_DO_Count(), 24);

    std::vector<std::string> texts;
    ASSERT_TRUE(dev.HWC_Get_All_DM_Axis_Text_List(texts, true, false)) << dev.Get_Last_Error();
    EXPECT_EQ(texts, (std::vector<std::string>{"Axis[1] ", "Axis[2]    AL021", "Axis[3] "}));
    // One read of P0.001 (register 2, two registers) at each axis's station.
    const auto all = drive->requests();
    ASSERT_EQ(all.size(), reads.size() + 3);
    for (size_t i = 0; i < 3; ++i) {
        const auto& r = all[reads.size() + i];
        EXPECT_EQ(r.station, int(i) + 1);
        EXPECT_EQ(r.function, 0x03);
        ASSERT_GE(r.pdu.size(), 6u);
        EXPECT_EQ(r.pdu[2] << 8 | r.pdu[3], 2);
        EXPECT_EQ(r.pdu[4] << 8 | r.pdu[5], 2);
    }
}

TEST_P(DeviceHwcOverTcp, ARefusedFileEndsTheReadWithTheConnectorsMessage)
{
    {
        std::lock_guard lk(drive->lock());
        hwc.fail_at = {{3, 0}};
    }
    HWconfig_Worker target;
    EXPECT_FALSE(dev.HWC_Read_Info(target));
    EXPECT_EQ(dev.Get_Last_Error(), "CMD_read_HWC_N() Failed! << F:3,R:0,Size:8");
    ASSERT_EQ(target.HWC_File_Table.size(), 2u);
    EXPECT_TRUE(target.moduleList.empty());
    for (const auto& l : ui.pane_lines()) EXPECT_EQ(l.find("Read Full HWC ok!"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Links, DeviceHwcOverTcp, ::testing::Values(Link_Case{"MBTCP", 5}, Link_Case{"HLLT", 10}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
