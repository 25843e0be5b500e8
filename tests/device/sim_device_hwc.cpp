// The device's hardware-configuration read against the simulated modular drive on
// loopback TCP: the HWC files over the wire into the caller's worker, the configuration
// taken over by the device, its axis captions with the alarms read from each axis, and the
// link freed while an HWC read on another thread waits for its answer.
#include "Communication/BASE_COMM.h"
#include "HWconfig/HWConfig_DS.h"
#include "device/DEVICE_MODULE.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Reply_Wait_Floor.h"
#include "tests/support/Test_Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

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

// Holds the drive's answer to the first file-record read until the test lets it go.
struct Held_First_Read : sim::Model_Hook {
    explicit Held_First_Read(sim::Model_Hook* next_hook) : next(next_hook) {}
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override
    {
        if (!held.exchange(true)) gate.enter_and_wait();
        return next->answer(m, req, ans);
    }
    sim::Model_Hook* next;
    std::atomic<bool> held{false};
    testsupport::Gate gate;
};

// An HWC read takes only the link's lock, not the device's command lock: freeing the link
// meanwhile waits until the read has its answer, and only then frees the link.
TEST_P(DeviceHwcOverTcp, FreeingTheLinkWaitsForAnHwcReadOnAnotherThread)
{
    // The held answer comes when the test releases it; the wait is only a safety net.
    testsupport::Reply_Wait_Floor patient(60000);
    Held_First_Read hold(&hwc);
    {
        std::lock_guard lk(drive->lock());
        drive->model().hook = &hold;
    }
    uint16_t words[8] = {};
    bool read_ok = false;
    std::thread reader([&] { read_ok = dev.CMD_read_HWC_N(kStation, 1, 0, 8, words); });
    hold.gate.wait_inside();   // the read holds the link's lock and waits for its answer
    BASE_COMM* link = dev.Get_Comm();
    ASSERT_NE(link, nullptr);
    std::atomic<bool> freed{false};
    std::thread freer([&] {
        EXPECT_TRUE(dev.FreeComm());
        freed = true;
    });
    // The read's reference and lock, and the free waiting for the lock behind it.
    EXPECT_TRUE(testsupport::eventually([&] { return freed || link->Link_Lock.Users() >= 3; }));
    EXPECT_FALSE(freed);
    hold.gate.release();
    reader.join();
    freer.join();
    EXPECT_TRUE(read_ok) << dev.Get_Last_Error();
    EXPECT_EQ(std::vector<uint16_t>(words, words + 8), std::vector<uint16_t>(hwc.files.at(1).begin(),
                                                                             hwc.files.at(1).begin() + 8));
    EXPECT_EQ(dev.Get_Comm(), nullptr);
    {
        std::lock_guard lk(drive->lock());
        drive->model().hook = &hwc;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, DeviceHwcOverTcp, ::testing::Values(Link_Case{"MBTCP", 5}, Link_Case{"HLLT", 10}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
