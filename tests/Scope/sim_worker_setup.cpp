// The capture controller's scope-type choice against the simulated Vel drive on a
// pseudo-terminal (Modbus RTU): the drive tells through monitor item -143 which of the
// family's two lists applies; a closed link or a failed read each have their own answer.
#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_WORKER.h"
#include "device/Device.h"
#include "platform/SerialPort.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

constexpr int kPort = 948;

// Each test gets a simulated Vel drive at station 1 and a device joined to it by an open serial
// link. The hook put in here lets a test refuse single monitor items.
class Worker_Rate_List : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            drive.model().hook = &missing;
        }
        ASSERT_TRUE(drive.start());
        // The link opens ports by number, so kPort must map to the drive's pseudo-terminal before
        // InitCom runs; the path exists once the drive has started.
        platform::register_port_path(kPort, drive.path());
        DEV_INF inf;
        const auto& info = sim::profile_info(sim::Profile::Vel);
        inf.Set_Dev_ID(int16_t(info.id_words[0]), int16_t(info.id_words[1]), int16_t(info.id_words[2]));
        dev.SetDevInf(inf);
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
    }
    void TearDown() override
    {
        // Teardown runs in reverse of the set-up: the link goes first, then the drive behind it,
        // then the port mapping.
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // Sets the answer in both the general table and station 1's own, so the two cannot disagree.
    void drive_answers(int32_t list_type)
    {
        std::lock_guard lk(drive.lock());
        cmds.monitor[-143] = list_type;
        cmds.station_monitor[1][-143] = list_type;
    }

    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Missing missing{&cmds};
    // Declared after the hook it points to, so it is destroyed before it.
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
};

TEST_F(Worker_Rate_List, DriveAnswerChoosesTheList)
{
    struct Case {
        const char* name;
        int answer;   // -1: the read is refused
        int32_t type, dev_type;
        int16_t scope_type;
    };
    // Only answer 1 selects 501 and 502. Answer 2 is kept as type 2 yet uses the 503 list, and a
    // refused read ends as type 0, just like answer 0.
    const Case cases[] = {
        {"answer 0", 0, 0, 0, 503},
        {"answer 1", 1, 1, 1, 501},
        {"answer 2", 2, 2, 2, 503},
        {"failed read", -1, 0, 0, 503},
    };
    for (const Case& c : cases) {
        if (c.answer >= 0) {
            // Called before the guard below because it takes the drive's lock itself.
            drive_answers(c.answer);
            std::lock_guard lk(drive.lock());
            missing.monitor_items.clear();
        } else {
            std::lock_guard lk(drive.lock());
            missing.monitor_items.insert(-143);
        }
        CSCOPE_WORKER w;
        ASSERT_TRUE(w.Setup_default_with_Device(&dev)) << c.name << ": " << w.asLastErr;
        EXPECT_EQ(w.ScpType, c.scope_type) << c.name;
        EXPECT_EQ(w.nDevRateListType, c.dev_type) << c.name;
        // A value no case expects, so a match proves that the call set it.
        int32_t type = -5;
        const std::vector<int32_t>& list = w.Read_Sample_Rate_List(type);
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(list, c.dev_type == 1 ? (std::vector<int32_t>{501, 502}) : (std::vector<int32_t>{503, 504}))
            << c.name;
        EXPECT_FALSE(w.Is_Scope_Running());
    }
}

TEST_F(Worker_Rate_List, ClosedLinkTakesTheSecondListWithoutAsking)
{
    // An answer of 0 would lead to 503, so getting 501 below shows that it was not used.
    drive_answers(0);
    dev.Get_Comm()->CloseCom();
    // Counted after the link closes, leaving out the traffic of connecting.
    const size_t before = drive.requests().size();
    CSCOPE_WORKER w;
    ASSERT_TRUE(w.Setup_default_with_Device(&dev)) << w.asLastErr;
    EXPECT_EQ(w.ScpType, 501);
    EXPECT_EQ(w.nDevRateListType, 1);
    EXPECT_EQ(drive.requests().size(), before);
}

} // namespace
