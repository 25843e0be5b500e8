// Shared set-up of the parameter worker thread's tests: a single-axis drive of the Vel
// family with its parameter table on a loopback Modbus/TCP port, a device linked to it, a
// data set, a queue target standing in for the owner window and a thread created
// suspended; and readers of the messages the thread posts.
#pragma once
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Thread.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Messages.h"
#include "param_sim_link.h"
#include "param_test_util.h"
#include "platform/AppPaths.h"
#include "platform/MessageTarget.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace param_test {

// The messages of one action up to and including its end message (427 with wParam 201 and
// the code). The limit is a safety net for a broken build only.
inline std::vector<platform::Message> until_end(platform::QueueTarget& w, int32_t code)
{
    std::vector<platform::Message> out;
    platform::Message m;
    while (w.take(m, 60000)) {
        out.push_back(m);
        if (m.msg == WM_PARA_THREAD_NOTIFY && m.wparam == PARA_MSG_ACTION && m.lparam == code) break;
    }
    return out;
}

// The messages in short: "411/201/code", "427/<result>/code", "427/201/code"; a run of
// progress notes becomes one "427/2000" (their positions go to `positions`).
inline std::vector<std::string> shape(const std::vector<platform::Message>& msgs, std::vector<int64_t>* positions = nullptr)
{
    std::vector<std::string> out;
    for (auto& m : msgs) {
        const std::string head = m.msg == WM_PARA_THREAD_START ? "411/" : m.msg == WM_PARA_THREAD_NOTIFY ? "427/" : "?/";
        if (m.msg == WM_PARA_THREAD_NOTIFY && m.wparam == PARA_MSG_PROGRESS) {
            if (positions) positions->push_back(int64_t(m.lparam));
            if (out.empty() || out.back() != "427/2000") out.push_back("427/2000");
            continue;
        }
        out.push_back(head + std::to_string(m.wparam) + "/" + std::to_string(m.lparam));
    }
    return out;
}

// The sequence of an action that reports its result, with or without progress notes.
inline std::vector<std::string> action_shape(int32_t code, int result, bool progress)
{
    const std::string c = std::to_string(code);
    std::vector<std::string> out{"411/201/" + c};
    if (progress) out.push_back("427/2000");
    out.push_back("427/" + std::to_string(result) + "/" + c);
    out.push_back("427/201/" + c);
    return out;
}

// A code without an action: its start and end messages only.
inline std::vector<std::string> bare_shape(int32_t code)
{
    const std::string c = std::to_string(code);
    return {"411/201/" + c, "427/201/" + c};
}

class Thread_Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_root();
        // The configuration database lives in the user data folder: a fresh one each test.
        user_in_use.emplace(testsupport::Folder_Scope::Folders{.user = user.path()});
        table = sim::profile_param_table(sim::Profile::Vel);
        ASSERT_NO_FATAL_FAILURE(connect_tcp_drive(drive, &cmds, dev));
        set_profile_identity(dev.DevInf, sim::Profile::Vel);
        with_drive([&](sim::Drive_Model& m) {
            serve_profile_table(m, cmds, sim::Profile::Vel, table);
            // The backup-file actions meet the file handshake in P2.001/P2.002, as a Kip's
            // control module answers it.
            cmds.file_handshake = true;
        });
        // The editor's data set is the device's data set: the device's own parameter
        // operations (private parameters, visibility) look it up there.
        dev.Set_ParaM_Worker(&ds);
        th = std::make_unique<CParaM_Thread>(true);
        th->hNotifyWnd = win.handle();
        th->pDevice = &dev;
    }
    void TearDown() override
    {
        th.reset();
        dev.Set_ParaM_Worker(nullptr);
        dev.FreeComm();
        if (drive) drive->stop();
        user_in_use.reset();
    }
    template <class F>
    void with_drive(F f)
    {
        std::lock_guard lk(drive->lock());
        f(drive->model());
    }
    // The record handed over with the latest result message; older ones not yet taken are
    // dropped, and an empty record comes back when there is none.
    CParaM_Thread::Action_Outputs last_outputs()
    {
        CParaM_Thread::Action_Outputs out, next;
        while (th->Take_Outputs(next)) out = std::move(next);
        return out;
    }
    // Requests the action and returns its messages up to its end message.
    std::vector<platform::Message> run(int32_t code, CParaM_Worker* set)
    {
        EXPECT_TRUE(th->Resume_Action(code, set));
        return until_end(win, code);
    }

    testsupport::Temp_Dir user;
    std::optional<testsupport::Folder_Scope> user_in_use;   // the configuration database's folder
    sim::Sim_Commands cmds;
    sim::Param_Table table;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> drive;
    DEVICE_MODULE dev;
    CParaM_Worker ds;
    platform::QueueTarget win;
    std::unique_ptr<CParaM_Thread> th;
};

} // namespace param_test
