// The EEPROM read on its own thread against the simulated drive's EEPROM mode (Modbus RTU
// on a pseudo-terminal, the Vel family's block): the image read whole while another thread
// moves the address register, the progress and end posted in order, a stop before the
// next address, and the refusals and failures with what reached the drive.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/Device.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tools/engtools/EEPROM_Reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace {

constexpr int kEepromReaderPort = 983;

class SimEepromReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        platform::set_ui(&ui);
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 1);
            drive.model().hook = &cmds;
            for (int32_t k = 0; k < cmds.eeprom_size; ++k)
                image.push_back(int32_t(0x01000000u * uint32_t(k) + 0x4C47u + uint32_t(k)));
            cmds.set_eeprom_image(image);
        }
        // P0.000's record says the firmware has private parameters, so the private
        // switch really reaches the drive.
        auto* u = new CParaM_MUnit(&ds);
        u->nStationID = 0;
        u->Setup_Group_Size(7, 0);
        for (int g = 0; g < 7; ++g) u->Setup_Group_Capacity(g, 10);
        uint16_t w[16] = {};
        w[8] = 1;
        u->Get_Para_By_GPID(0, 0)->Set_Config(0, 0, 2, w);
        ds.ModuleList.push_back(u);
        dev.Set_ParaM_Worker(&ds);
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kEepromReaderPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        dev.FW_VBUS_START_ADDR = sim::profile_info(sim::Profile::Vel).eeprom_first;
        dev.FW_VBUS_SIZE = sim::profile_info(sim::Profile::Vel).eeprom_size;
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kEepromReaderPort;
        ASSERT_TRUE(link.InitCom(kEepromReaderPort, 5, 6));
    }
    void TearDown() override
    {
        drive.set_on_taken(nullptr);
        dev.FreeComm();
        dev.Set_ParaM_Worker(nullptr);
        drive.stop();
        platform::unregister_port_path(kEepromReaderPort);
        platform::set_ui(nullptr);
    }
    template <class F>
    void with(F f)
    {
        std::lock_guard lk(drive.lock());
        f(cmds);
    }
    // One read on its thread; the messages it posted, in order, up to its end.
    // `during` runs before the thread's first step.
    eeprom::Read_Result Run(std::vector<platform::Message>& posted,
                            const std::function<void(eeprom::EEPROM_Read_Thread&)>& during = {})
    {
        platform::QueueTarget target;
        eeprom::EEPROM_Read_Thread t(dev, target.handle());
        t.start(true);
        if (during) during(t);
        t.resume();
        platform::Message m;
        while (target.take(m, 30000)) {
            posted.push_back(m);
            if (m.msg == eeprom::WM_EEPROM_READ_DONE) break;
        }
        t.join();
        return t.Take_Result();
    }

    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    CParaM_Worker ds;
    Device dev;
    std::vector<int32_t> image;
};

// Each address pair is one session of the command layer: another thread writing the
// address register all along never slips between an address and its value.
TEST_F(SimEepromReader, ReadsTheWholeBlockWhileAnotherThreadMovesTheAddressRegister)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    const Eeprom_Reg_Codes e = DEVICE_CMD_Settings::Eeprom_Codes();
    std::atomic<bool> done{false};
    std::atomic<int> moves{0};
    std::thread mover;
    std::vector<platform::Message> posted;
    const eeprom::Read_Result r = Run(posted, [&](eeprom::EEPROM_Read_Thread&) {
        mover = std::thread([&] {
            while (!done) {
                if (dev.CMD_write_para(0, 5, 11, 8056)) ++moves;
            }
        });
    });
    done = true;
    mover.join();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values, image);
    EXPECT_EQ(r.start, 8056);
    EXPECT_EQ(r.entries, 64);
    EXPECT_GT(moves.load(), 0);
    // Progress in rising percentages up to 100, then the end.
    ASSERT_GE(posted.size(), 2u);
    EXPECT_EQ(posted.back().msg, eeprom::WM_EEPROM_READ_DONE);
    platform::WPARAM last = 0;
    for (size_t i = 0; i + 1 < posted.size(); ++i) {
        EXPECT_EQ(posted[i].msg, eeprom::WM_EEPROM_READ_PROGRESS) << i;
        EXPECT_GT(posted[i].wparam, last) << i;
        last = posted[i].wparam;
    }
    EXPECT_EQ(last, 100u);
    with([&](sim::Sim_Commands& s) {
        EXPECT_EQ(s.cmd_writes, (std::vector<int32_t>{c.Private_On, e.Access_1, e.Access_2, c.Private_Off}));
        EXPECT_EQ(s.eeprom_reads, 64);
    });
}

// A stop asked for while the drive answers the fifth address: no sixth address is asked
// for, the private parameters are hidden again and the read ends cancelled, with no values.
TEST_F(SimEepromReader, AStopEndsTheReadBeforeItsNextAddress)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    std::atomic<eeprom::EEPROM_Read_Thread*> running{nullptr};
    drive.set_on_taken([&] {
        {
            std::lock_guard lk(drive.lock());
            if (cmds.eeprom_reads != 5) return;
        }
        if (eeprom::EEPROM_Read_Thread* t = running.load()) t->Stop();
    });
    std::vector<platform::Message> posted;
    const eeprom::Read_Result r = Run(posted, [&](eeprom::EEPROM_Read_Thread& t) { running = &t; });
    ASSERT_FALSE(r.ok) << "the stop never reached the thread";
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.values.empty());
    with([&](sim::Sim_Commands& s) {
        EXPECT_EQ(s.eeprom_reads, 5);
        ASSERT_FALSE(s.cmd_writes.empty());
        EXPECT_EQ(s.cmd_writes.back(), c.Private_Off);
    });
}

// What ends a read, and whether the drive was reached at all: refusals before any drive
// access send nothing; a failure on the drive hides the private parameters again.
TEST_F(SimEepromReader, FailuresEndTheReadWithTheirText)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string text;
        bool reaches_drive;
    };
    const std::string series = dev.DevInf.Get_Series_Type_Text();
    const std::vector<Case> cases = {
        {"refused address", [&] { with([](sim::Sim_Commands& s) { s.eeprom_refused = {8060}; }); },
         "Reading EEPROM addr=8060 failed!!", true},
        // The record names more addresses than the drive has: the first one past its block.
        {"block past the drive's",
         [&] {
             with([](sim::Sim_Commands& s) { s.eeprom_refused.clear(); });
             dev.FW_VBUS_SIZE = 65;
         },
         "Reading EEPROM addr=8120 failed!!", true},
        {"no block on the model", [&] { dev.FW_VBUS_SIZE = 0; }, series + " don't support reading EEPROM! ", false},
        {"off-line", [&] { dev.Get_Comm()->CloseCom(); }, "The selected device is NOT on-line!", false},
    };
    for (const Case& k : cases) {
        k.arrange();
        with([](sim::Sim_Commands& s) {
            s.cmd_writes.clear();
            s.eeprom_reads = 0;
        });
        drive.clear_log();
        std::vector<platform::Message> posted;
        const eeprom::Read_Result r = Run(posted);
        EXPECT_FALSE(r.ok) << k.what;
        EXPECT_FALSE(r.cancelled) << k.what;
        EXPECT_EQ(r.error, k.text) << k.what;
        EXPECT_TRUE(r.values.empty()) << k.what;
        ASSERT_FALSE(posted.empty()) << k.what;
        EXPECT_EQ(posted.back().msg, eeprom::WM_EEPROM_READ_DONE) << k.what;
        if (k.reaches_drive) {
            with([&](sim::Sim_Commands& s) {
                ASSERT_FALSE(s.cmd_writes.empty()) << k.what;
                EXPECT_EQ(s.cmd_writes.back(), c.Private_Off) << k.what;
            });
        } else {
            EXPECT_TRUE(drive.requests().empty()) << k.what;
        }
    }
}

// A data set in use by a running action (here a window's guard on the test's thread) refuses
// the read before anything is sent; once it is free the read goes through.
TEST_F(SimEepromReader, ADataSetInUseRefusesTheRead)
{
    drive.clear_log();
    {
        CParaM_DS_Guard guard(&ds);
        ASSERT_TRUE(guard);
        std::vector<platform::Message> posted;
        const eeprom::Read_Result r = Run(posted);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, CParaM_DS_Guard::Busy_Text);
        EXPECT_TRUE(drive.requests().empty());
    }
    std::vector<platform::Message> posted;
    const eeprom::Read_Result r = Run(posted);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values, image);
}

} // namespace
