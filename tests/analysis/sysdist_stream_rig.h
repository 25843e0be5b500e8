// The analysis' scope capture rig: a system-analysis worker on a device that talks to the
// simulated Vel drive over the streaming serial link (a pseudo-terminal), with the
// drive's scope streaming the analysis' 504 type; the run fixture adds the drive's
// sweep (Sim_SysDist in front of the two-point motion's mode switch and the commands),
// whose chirp through the plant model the paired channels carry while a sweep is armed.
#pragma once
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_spec_factory.h"
#include "analysis/CSysDist_Worker.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/Device.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "stream/CQueue_Short.h"
#include "tests/Scope/worker_rig.h"
#include "tests/analysis/analysis_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/sim/Sim_SysDist.h"
#include "tests/sim/Sim_Tuning.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <string>
#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

namespace analysis_test {

inline constexpr int kPort = 963;
inline constexpr int kQueue = 60000;

class SysDistCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            drive.model().hook = &cmds;
            cmds.monitor[-143] = 0;
            cmds.station_monitor[1][-143] = 0;
        }
        ASSERT_TRUE(drive.start());
        ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, kPort, drive.path()));
        dev.SetDevInf(dev.DevInf);
        scope = std::make_unique<sim::Sim_Serial_Scope>(drive);
        scope->start();
        worker = std::make_unique<CSysDist_Worker>();
        worker->Set_Device(&dev);
        worker->Set_Axis(0);
        ASSERT_TRUE(worker->Read_Check_Dev_FW_Support()) << worker->strErrMsg;
        worker->BodeA.devInf = worker->DevInf;
        worker->BodeA.nScpRateType = 0;
    }
    void TearDown() override
    {
        if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        if (scope) scope->stop();
        scope.reset();
        worker.reset();
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
    }
    // The P3-08 values the drive took since the log was cleared.
    std::vector<int32_t> p308_writes()
    {
        std::vector<int32_t> out;
        const int reg = dev.Get_Para_Addr(0, 3, 8).reg;
        for (const auto& r : drive.requests())
            if (auto w = worker_rig::write_of(r); w && w->reg == reg) out.push_back(w->value);
        return out;
    }
    // Takes the link's data notices until channel 0 holds n samples.
    void wait_samples(int n)
    {
        const CQueue_Short& q = *worker->ScpWorker_SysDist.Get_CH(0)->DataQue;
        while (q.nCount.load() < n) {
            platform::Message m;
            ASSERT_TRUE(target.take(m, 5000)) << "no data notice";
        }
    }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    Device dev;
    std::unique_ptr<sim::Sim_Serial_Scope> scope;
    platform::QueueTarget target;
    std::unique_ptr<CSysDist_Worker> worker;   // before the device goes
};
inline std::vector<std::tuple<int, int, int32_t>> para_writes(sim::Sim_Drive& drive)
{
    std::vector<std::tuple<int, int, int32_t>> out;
    for (const auto& r : drive.requests()) {
        auto w = worker_rig::write_of(r);
        if (!w) continue;
        const int group = int8_t(w->reg >> 8), index = (w->reg & 0xFF) / 2;
        if (group == 2 && index == 8 && w->value != DEVICE_CMD_Settings::Switch_Code()) continue;
        out.emplace_back(group, index, w->value);
    }
    return out;
}

// A test clock whose ticks run 500 ms on with every reading by the test's thread, so a
// wait bounded by the tick count ends after a few requests; everything else (pauses,
// the link's own waits) keeps the real clock. It is never destroyed: a link's thread may
// still be inside a reading of it when the test puts the real clock back.
class Racing_Tick_Clock : public platform::Clock {
public:
    // The one clock of the test program, for the calling thread (install it with
    // testsupport::Clock_Scope).
    static Racing_Tick_Clock& For_This_Thread()
    {
        static Racing_Tick_Clock& c = *new Racing_Tick_Clock;
        c.me_ = std::this_thread::get_id();
        return c;
    }
    uint32_t tick_count() override
    {
        if (std::this_thread::get_id() != me_) return prev_.tick_count();
        return extra_ += 500, prev_.tick_count() + extra_;
    }
    void sleep_ms(uint32_t ms) override { prev_.sleep_ms(ms); }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return prev_.wait_until_done(cv, lk, ms, done);
    }

private:
    Racing_Tick_Clock() : prev_(platform::clock()) {}
    platform::Clock& prev_;
    std::atomic<std::thread::id> me_{};
    uint32_t extra_ = 0;
};

class SysDistRun : public SysDistCapture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SysDistCapture::SetUp());
        worker->nQueue_Samples = kQueue;
        ASSERT_TRUE(sweep.plant.load(plant_file()));
        {
            std::lock_guard lk(drive.lock());
            for (int i : {23, 24, 43, 44, 45, 46, 95, 96, 97, 98, 99, 100, 101, 102, 103})
                drive.model().set_param(1, 2, i, 500 + i);
            drive.model().set_param(1, 1, 1, 0x0102);
            drive.model().set_param(1, 2, 47, 0x0013);
            drive.model().set_param(1, -3, 0, 0);    // rotary motor
            drive.model().set_param(1, -3, 33, 330);
            drive.model().set_param(1, -3, 34, 340);
            drive.model().set_param(1, 1, 37, 137);
            drive.model().set_param(1, -1, 0, 1000);
            drive.model().set_param(1, -1, 1, 1001);
            drive.model().set_param(1, 0, 46, 2);   // servo on
            // The drive sweeps: the sweep command in front of the motion's mode switch (which
            // takes the command layer's switch code) and the commands.
            tuning.motion = true;
            tuning.switch_code = DEVICE_CMD_Settings::Switch_Code();
            drive.model().hook = &sweep;
        }
        scope->stop();
        scope->sample_hook = sweep.source();
        scope->gate = [this] { return sweep.armed(); };
        scope->start();
    }
    static std::string plant_file()
    {
        return std::string(VADOZ_SOURCE_DIR) + "/tests/fixtures/analysis/two_mass_model.txt";
    }
    int32_t param_of(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(1, group, index);
    }
    // The control mode the drive runs now (as the mode switch took it).
    int32_t drive_mode()
    {
        std::lock_guard lk(drive.lock());
        return tuning.motions[1].mode;
    }
    void prepare_and_enter()
    {
        CSysDist_Worker& w = *worker;
        ASSERT_TRUE(w.Do_Prepare_Setup()) << w.Get_Axis_Error_Text();
        ASSERT_TRUE(w.Setup_Round1()) << w.Get_Axis_Error_Text();
        ASSERT_TRUE(w.Assign_Scp_HWND_MSG(target.handle(), WM_COMM_SCOPE_MSG));
        ASSERT_TRUE(w.Do_Enter_SysDist_Mode()) << w.Get_Axis_Error_Text();
    }
    // The round's start as the step dialog runs it: the servo on, then the sweep.
    void start_sweep(int first_cmd = 1)
    {
        CSysDist_Worker& w = *worker;
        ASSERT_TRUE(dev.CMD_set_servo_on(0)) << dev.Get_Last_Error();
        ASSERT_TRUE(w.Do_Start_SysDist_Scan(first_cmd)) << w.Get_Axis_Error_Text();
    }

    sim::Sim_Tuning tuning{&cmds};
    sim::Sim_SysDist sweep{&tuning};
};


} // namespace analysis_test
