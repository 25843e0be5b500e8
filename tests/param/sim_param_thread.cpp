// The parameter worker thread against the simulated drive: the messages each action posts
// to its window in order, the failure texts and lists handed over with each result (also
// while the next queued action runs), codes without an action, the end of the loop,
// exceptions inside actions, requests made while an action runs, two threads on one data
// set and the progress window that some actions leave set.
#include "app/ErrMsg.h"
#include "param/CParaM_MUnit.h"
#include "param/ParaM_Action_Options.h"
#include "param_thread_util.h"
#include "param_worker_util.h"
#include "platform/Error.h"
#include "tests/support/Test_Sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

using namespace param_test;

namespace {

constexpr uint16_t kFileCmdReg = 0x0202;   // P2.001

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Whether an error record with the text and the method was written.
bool logged(const Log_Capture& log, const std::string& text, const std::string& method)
{
    const auto e = log.errors();
    return std::find(e.begin(), e.end(), "(400): " + text + " ::CParaM_Thread::" + method) != e.end();
}

class ParamThread : public Thread_Fixture {};

TEST_F(ParamThread, ActionsThatSucceedAgainstTheDrive)
{
    // Three units of a drive whose configuration the set holds, for the read by option.
    CParaM_Worker opt_set;
    for (int s = 0; s < 3; ++s) add_unit(opt_set, {s, {3, 12}});
    opt_set.DevInf = dev.DevInf;
    th->ReadOpt.pDevice = &dev;
    th->ReadOpt.pWorker = &opt_set;
    th->ReadOpt.nReadType = CPARAM_READ_OPT::READ_GROUPS;
    th->ReadOpt.AxisList = {0, 1, 2};
    th->ReadOpt.GIDList = {0, 1};

    struct Case {
        int32_t code;
        CParaM_Worker* set;
        bool progress;
    };
    const Case cases[] = {
        {CParaM_Thread::ACT_READ_WHOLE, &ds, true},
        {CParaM_Thread::ACT_READ_BY_OPTION, &opt_set, true},
        {CParaM_Thread::ACT_LOAD_CONFIG, &ds, true},
        {CParaM_Thread::ACT_MANUAL_BK_FILE, nullptr, false},
    };
    for (const Case& c : cases) {
        std::vector<int64_t> positions;
        EXPECT_EQ(shape(run(c.code, c.set), &positions), action_shape(c.code, PARA_MSG_SUCCESS, c.progress))
            << c.code;
        const CParaM_Thread::Action_Outputs out = last_outputs();
        EXPECT_EQ(out.action, c.code);
        EXPECT_EQ(out.result, int32_t(PARA_MSG_SUCCESS)) << c.code << ": " << out.sErrMsg;
        EXPECT_EQ(out.sErrMsg, "") << c.code;
        for (int64_t p : positions) {
            EXPECT_GE(p, 0) << c.code;
            EXPECT_LE(p, 100) << c.code;
        }
        switch (c.code) {
        case CParaM_Thread::ACT_READ_WHOLE:
            EXPECT_EQ(ds.nParaLoadSrc, 1);
            ASSERT_EQ(ds.Get_MUnit_Count(), 1);
            EXPECT_EQ(positions.back(), 100);
            break;
        case CParaM_Thread::ACT_READ_BY_OPTION:
            // The report lines come with the result.
            ASSERT_FALSE(out.ResultList.empty());
            EXPECT_EQ(out.ResultList.back(), "AXID[2] reading ok!");
            EXPECT_EQ(out.ResultList, th->ReadOpt.ResultList);
            EXPECT_EQ(positions.back(), 100);
            break;
        case CParaM_Thread::ACT_LOAD_CONFIG:
            // The configuration read into a set of its own (which holds no values), then
            // copied over the owner's set that the read before filled.
            EXPECT_EQ(ds.nParaLoadSrc, 0);
            ASSERT_EQ(ds.Get_MUnit_Count(), 1);
            for (auto [gid, cap] : table.groups)
                EXPECT_EQ(ds.Get_MUnit_By_Index(0)->Get_Group_Capacity_by_GID(gid), cap) << gid;
            break;
        default: {
            // The manual backup file: its command written to the control module's P2.001.
            bool sent = false;
            for (auto& r : drive->requests())
                if (r.function == 0x10 && r.pdu.size() >= 9 && uint16_t(r.pdu[2] << 8 | r.pdu[3]) == kFileCmdReg &&
                    uint16_t(r.pdu[7] << 8 | r.pdu[8]) == CParaM_Thread::MANUAL_BK_FILE_CMD)
                    sent = true;
            EXPECT_TRUE(sent);
        }
        }
    }
}

TEST_F(ParamThread, FailedActionsReportTheirTextBeforeTheResult)
{
    DEVICE_MODULE unlinked;   // no link: every drive access fails at once
    unlinked.DevInf = dev.DevInf;
    CParaM_Worker kept;
    add_unit(kept, {7, {3}});
    kept.nParaLoadSrc = 2;

    struct Case {
        int32_t code;
        DEVICE_MODULE* device;
        std::string prefix;
    };
    const Case cases[] = {
        {CParaM_Thread::ACT_READ_WHOLE, &unlinked, "Reading failed! :"},
        {CParaM_Thread::ACT_READ_BY_OPTION, &dev, "Copy values failed! : \n\n"},   // the record is not filled
        {CParaM_Thread::ACT_LOAD_CONFIG, &unlinked, "Load default config. failed! : \n\n"},
        {CParaM_Thread::ACT_MANUAL_BK_FILE, &dev, "Generating Manual BK File failed! :"},
    };
    with_drive([&](sim::Drive_Model&) { cmds.file_statuses = {0x070000}; });
    for (const Case& c : cases) {
        th->pDevice = c.device;
        CParaM_Worker* set = c.code == CParaM_Thread::ACT_LOAD_CONFIG ? &kept : &ds;
        const auto msgs = run(c.code, set);
        const auto s = shape(msgs);
        ASSERT_GE(s.size(), 3u) << c.code;
        EXPECT_EQ(s.front(), "411/201/" + std::to_string(c.code));
        EXPECT_EQ(s[s.size() - 2], "427/400/" + std::to_string(c.code));
        EXPECT_EQ(s.back(), "427/201/" + std::to_string(c.code));
        const CParaM_Thread::Action_Outputs out = last_outputs();
        EXPECT_EQ(out.action, c.code);
        EXPECT_EQ(out.result, int32_t(PARA_MSG_FAILURE)) << c.code;
        EXPECT_TRUE(starts_with(out.sErrMsg, c.prefix)) << c.code << ": " << out.sErrMsg;
        EXPECT_GT(out.sErrMsg.size(), c.prefix.size()) << c.code;
        // The failure says so once, whichever layer said it first.
        EXPECT_EQ(out.sErrMsg.find(c.prefix, 1), std::string::npos) << c.code << ": " << out.sErrMsg;
    }
    // The configuration that could not be read left the owner's set as it was.
    EXPECT_EQ(kept.nParaLoadSrc, 2);
    ASSERT_EQ(kept.Get_MUnit_Count(), 1);
    EXPECT_EQ(kept.Get_MUnit_By_Index(0)->nStationID, 7);
}

// Two failing actions queued one behind the other each hand their own text over with their
// result: the owner reads the first while the second runs and fails, and a pair whose texts
// it reads only after both have ended still gives both.
TEST_F(ParamThread, QueuedFailuresEachKeepTheirOwnText)
{
    DEVICE_MODULE unlinked;   // no link: the whole read fails at once
    unlinked.DevInf = dev.DevInf;
    auto queue_pair = [&] {
        th->pDevice = &unlinked;
        ASSERT_TRUE(th->Resume_Action(CParaM_Thread::ACT_READ_WHOLE, &ds));
        th->pDevice = nullptr;   // the backup file without a device
        ASSERT_TRUE(th->Resume_Action(CParaM_Thread::ACT_MANUAL_BK_FILE, nullptr));
    };
    auto expect_read = [](const CParaM_Thread::Action_Outputs& o) {
        EXPECT_EQ(o.action, CParaM_Thread::ACT_READ_WHOLE);
        EXPECT_EQ(o.result, int32_t(PARA_MSG_FAILURE));
        EXPECT_TRUE(starts_with(o.sErrMsg, "Reading failed! :")) << o.sErrMsg;
    };
    auto expect_backup = [](const CParaM_Thread::Action_Outputs& o) {
        EXPECT_EQ(o.action, CParaM_Thread::ACT_MANUAL_BK_FILE);
        EXPECT_EQ(o.result, int32_t(PARA_MSG_FAILURE));
        EXPECT_EQ(o.sErrMsg, "The device is null!");
    };

    // Read as each result comes, the second action running meanwhile.
    ASSERT_NO_FATAL_FAILURE(queue_pair());
    for (int32_t code : {CParaM_Thread::ACT_READ_WHOLE, CParaM_Thread::ACT_MANUAL_BK_FILE}) {
        const auto msgs = until_end(win, code);
        ASSERT_GE(msgs.size(), 2u);
        EXPECT_EQ(shape(msgs)[shape(msgs).size() - 2], "427/400/" + std::to_string(code));
        CParaM_Thread::Action_Outputs o;
        ASSERT_TRUE(th->Take_Outputs(o)) << code;
        if (code == CParaM_Thread::ACT_READ_WHOLE) expect_read(o);
        else expect_backup(o);
    }

    // Read only after both have ended.
    ASSERT_NO_FATAL_FAILURE(queue_pair());
    until_end(win, CParaM_Thread::ACT_READ_WHOLE);
    until_end(win, CParaM_Thread::ACT_MANUAL_BK_FILE);
    CParaM_Thread::Action_Outputs first, second, none;
    ASSERT_TRUE(th->Take_Outputs(first));
    ASSERT_TRUE(th->Take_Outputs(second));
    EXPECT_FALSE(th->Take_Outputs(none));
    expect_read(first);
    expect_backup(second);
}

// Each request is an operation of its own: a write that fails without a reason of its own
// (every parameter's write failed, each with its reason in the failed list, on a device
// without a link) reports no reason, not the text the read before it, on the same thread,
// stored when it failed.
TEST_F(ParamThread, AFailureWithoutAReasonOfItsOwnDoesNotTakeAnEarlierActionsText)
{
    DEVICE_MODULE unlinked;
    unlinked.DevInf = dev.DevInf;
    th->pDevice = &unlinked;
    run(CParaM_Thread::ACT_READ_WHOLE, &ds);
    const CParaM_Thread::Action_Outputs read = last_outputs();
    ASSERT_EQ(read.result, int32_t(PARA_MSG_FAILURE));
    ASSERT_TRUE(starts_with(read.sErrMsg, "Reading failed! :")) << read.sErrMsg;
    ASSERT_GT(read.sErrMsg.size(), std::string("Reading failed! :").size());

    CParaM_Worker set;
    add_unit(set, {0, {3}, {}, 1});   // no drive module: no path writes to enable first
    th->Set_Write_Opt({0});
    EXPECT_EQ(shape(run(CParaM_Thread::ACT_WRITE_NORMAL, &set)),
              action_shape(CParaM_Thread::ACT_WRITE_NORMAL, PARA_MSG_FAILURE, true));
    const CParaM_Thread::Action_Outputs write = last_outputs();
    EXPECT_EQ(write.result, int32_t(PARA_MSG_FAILURE));
    // Each parameter's own reason is in the list.
    EXPECT_TRUE(std::any_of(write.FailedList.begin(), write.FailedList.end(), [](const std::string& line) {
        return line.find("COM object is not set!") != std::string::npos;
    })) << write.sErrMsg;
    EXPECT_EQ(write.sErrMsg, "") << "no reason given, not the read's";
}

// The write and copy actions hand their failed-write list over, the multi-axis compare and
// the read by option their report lines; an owner that takes none keeps only the newest
// records.
TEST_F(ParamThread, ResultRecordsCarryTheListsOfTheirActionAndAreBounded)
{
    th->pDevice = nullptr;
    th->ParaFunction.FailedList = {"left from before"};
    th->ReadOpt.ResultList = {"read line"};
    th->CmpMaOpt.ResultList = {"compare line"};
    th->Action_Test_Hook = [](int32_t) { throw platform::app_error("stopped"); };
    struct Case {
        int32_t code;
        std::vector<std::string> failed, lines;
    } cases[] = {
        {CParaM_Thread::ACT_WRITE_MODIFIED, {"left from before"}, {}},
        {CParaM_Thread::ACT_COPY_BY_AXIS, {"left from before"}, {}},
        {CParaM_Thread::ACT_COMPARE_MA, {}, {"compare line"}},
        {CParaM_Thread::ACT_READ_BY_OPTION, {}, {"read line"}},
        {CParaM_Thread::ACT_MANUAL_BK_FILE, {}, {}},
    };
    for (const auto& c : cases) {
        run(c.code, &ds);
        const auto o = last_outputs();
        EXPECT_EQ(o.action, c.code);
        EXPECT_EQ(o.sErrMsg, "stopped") << c.code;
        EXPECT_EQ(o.FailedList, c.failed) << c.code;
        EXPECT_EQ(o.ResultList, c.lines) << c.code;
    }
    const size_t extra = 5;
    for (size_t i = 0; i < CParaM_Thread::kKeptOutputs + extra; ++i) run(CParaM_Thread::ACT_MANUAL_BK_FILE, nullptr);
    size_t kept = 0;
    CParaM_Thread::Action_Outputs o;
    while (th->Take_Outputs(o)) ++kept;
    EXPECT_EQ(kept, CParaM_Thread::kKeptOutputs);
}

TEST_F(ParamThread, CodesWithoutActionPostOnlyStartAndEnd)
{
    for (int32_t code : {7, 104, 211, 212, 9999, -1}) EXPECT_EQ(shape(run(code, &ds)), bare_shape(code)) << code;
    // The thread is still there for a real action.
    th->pDevice = nullptr;
    EXPECT_EQ(shape(run(CParaM_Thread::ACT_MANUAL_BK_FILE, nullptr)),
              action_shape(CParaM_Thread::ACT_MANUAL_BK_FILE, PARA_MSG_FAILURE, false));
}

TEST_F(ParamThread, EndActionEndsTheLoopAndLaterRequestsStartNothing)
{
    Log_Capture log;
    EXPECT_EQ(shape(run(CParaM_Thread::ACT_END, nullptr)), bare_shape(CParaM_Thread::ACT_END));
    ASSERT_TRUE(th->wait_idle(60000));
    ASSERT_TRUE(th->finished());
    EXPECT_EQ(log.traces("ParaM thread end."), std::vector<std::string>{"ParaM thread end."});
    // The body has returned, so nothing can be posted for these any more.
    EXPECT_TRUE(th->Resume_Action(CParaM_Thread::ACT_MANUAL_BK_FILE, nullptr));
    EXPECT_TRUE(th->Resume_Action(CParaM_Thread::ACT_END, nullptr));
    EXPECT_EQ(win.size(), 0u);
    th.reset();   // the owner's free returns
    EXPECT_EQ(win.size(), 0u);
}

TEST_F(ParamThread, FreeingWithoutAnEndRequestEndsTheThread)
{
    // A thread that ran an action, freed without a 500: it runs one itself.
    Log_Capture log;
    EXPECT_EQ(shape(run(211, nullptr)), bare_shape(211));
    th.reset();
    EXPECT_EQ(shape(until_end(win, CParaM_Thread::ACT_END)), bare_shape(CParaM_Thread::ACT_END));
    EXPECT_EQ(log.traces("ParaM thread end.").size(), 1u);
    // One created suspended and never asked for anything is freed as well.
    CParaM_Thread idle(true);
}

TEST_F(ParamThread, ExceptionInsideAnActionIsReportedAndTheThreadLivesOn)
{
    struct Case {
        int32_t code;
        int kind;   // 0 the program's error, 1 a standard exception, 2 anything else
        std::string text;
        std::string method;
    };
    const Case cases[] = {
        {CParaM_Thread::ACT_READ_WHOLE, 0, "raised in the read", "Read_Whole_Para"},
        {CParaM_Thread::ACT_READ_BY_OPTION, 1, "standard in the read by option", "Execute"},
        {CParaM_Thread::ACT_MANUAL_BK_FILE, 2, "UNKE", "Execute"},
        {CParaM_Thread::ACT_LOAD_CONFIG, 0, "raised in the configuration load", "Load_Para_Cfg_SA_Action"},
        {CParaM_Thread::ACT_COMPARE_MA, 1, "standard in the compare", "Execute"},
        {CParaM_Thread::ACT_WRITE_ALL, 1, "standard in the write", "Write_Whole_Para"},
        {CParaM_Thread::ACT_WRITE_MODIFIED, 2, "UNKE", "Write_Whole_Para"},
    };
    for (const Case& c : cases) {
        Log_Capture log;
        th->Action_Test_Hook = [&c](int32_t) {
            if (c.kind == 0) throw platform::app_error(c.text);
            if (c.kind == 1) throw std::runtime_error(c.text);
            throw 42;
        };
        EXPECT_EQ(shape(run(c.code, &ds)), action_shape(c.code, PARA_MSG_FAILURE, false)) << c.code;
        EXPECT_EQ(last_outputs().sErrMsg, c.text);
        EXPECT_TRUE(logged(log, c.text, c.method)) << c.code;
        // The next request still runs.
        th->Action_Test_Hook = nullptr;
        EXPECT_EQ(shape(run(212, nullptr)), bare_shape(212));
    }
}

TEST_F(ParamThread, RequestsMadeDuringAnActionRunAfterItsEndInOrder)
{
    testsupport::Gate gate;
    CParaM_Worker other;
    int32_t seen_action = 0;
    CParaM_Worker* seen_set = nullptr;
    th->Action_Test_Hook = [&](int32_t code) {
        if (code != CParaM_Thread::ACT_READ_BY_OPTION) return;
        gate.enter_and_wait();
        // What the owner asked for meanwhile changed nothing of this action.
        seen_action = th->nAction;
        seen_set = th->pWorker;
    };
    ASSERT_TRUE(th->Resume_Action(CParaM_Thread::ACT_READ_BY_OPTION, &ds));
    gate.wait_inside();
    // The owner sets its fields for the next request as usual while the action runs.
    th->hNotifyWnd = win.handle();
    th->pDevice = &dev;
    ASSERT_TRUE(th->Resume_Action(211, &other));
    ASSERT_TRUE(th->Resume_Action(CParaM_Thread::ACT_MANUAL_BK_FILE, &other));
    ASSERT_TRUE(th->Resume_Action(CParaM_Thread::ACT_END, nullptr));
    ASSERT_TRUE(th->Resume_Action(212, &other));   // after the end: starts nothing
    gate.release();

    // The read by option of a record that is not filled fails after its first progress note.
    std::vector<std::string> want = action_shape(CParaM_Thread::ACT_READ_BY_OPTION, PARA_MSG_FAILURE, true);
    for (auto& s : bare_shape(211)) want.push_back(s);
    for (auto& s : action_shape(CParaM_Thread::ACT_MANUAL_BK_FILE, PARA_MSG_SUCCESS, false)) want.push_back(s);
    for (auto& s : bare_shape(CParaM_Thread::ACT_END)) want.push_back(s);
    auto msgs = until_end(win, CParaM_Thread::ACT_END);
    // Each result came with its own record: the requests made meanwhile left the failed
    // read's text alone.
    CParaM_Thread::Action_Outputs read, backup, none;
    ASSERT_TRUE(th->Take_Outputs(read));
    ASSERT_TRUE(th->Take_Outputs(backup));
    EXPECT_FALSE(th->Take_Outputs(none));
    th.reset();   // the owner's free returns once the 500 has run
    EXPECT_EQ(shape(msgs), want);
    EXPECT_EQ(win.size(), 0u);
    EXPECT_EQ(seen_action, CParaM_Thread::ACT_READ_BY_OPTION);
    EXPECT_EQ(seen_set, &ds);
    EXPECT_EQ(read.action, CParaM_Thread::ACT_READ_BY_OPTION);
    EXPECT_EQ(read.result, int32_t(PARA_MSG_FAILURE));
    EXPECT_TRUE(starts_with(read.sErrMsg, "Copy values failed! : \n\n")) << read.sErrMsg;
    EXPECT_EQ(backup.action, CParaM_Thread::ACT_MANUAL_BK_FILE);
    EXPECT_EQ(backup.result, int32_t(PARA_MSG_SUCCESS));
    EXPECT_EQ(backup.sErrMsg, "");
}

TEST_F(ParamThread, TwoThreadsOnOneDataSetTakeTurns)
{
    platform::QueueTarget win_b;
    CParaM_Thread second(true);
    second.hNotifyWnd = win_b.handle();
    second.pDevice = &dev;

    testsupport::Gate gate;
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> order;
    auto note = [&](const std::string& s) {
        std::lock_guard lk(m);
        order.push_back(s);
        cv.notify_all();
    };
    th->Action_Test_Hook = [&](int32_t) {
        gate.enter_and_wait();
        note("first leaves");
    };
    second.Action_Test_Hook = [&](int32_t) { note("second enters"); };

    ASSERT_TRUE(th->Resume_Action(CParaM_Thread::ACT_READ_BY_OPTION, &ds));
    gate.wait_inside();
    ASSERT_TRUE(second.Resume_Action(CParaM_Thread::ACT_READ_BY_OPTION, &ds));
    // The second thread's start message comes at once, while the first still works.
    platform::Message start;
    ASSERT_TRUE(win_b.take(start, 60000));
    EXPECT_EQ(shape({start}), std::vector<std::string>{"411/201/109"});
    {
        // Give a second thread that did not wait its chance to show it; with the set's lock
        // this wait always runs to its end, which changes no outcome.
        std::unique_lock lk(m);
        cv.wait_for(lk, std::chrono::milliseconds(100), [&] { return !order.empty(); });
    }
    gate.release();
    EXPECT_EQ(shape(until_end(win, 109)), action_shape(109, PARA_MSG_FAILURE, true));
    EXPECT_EQ(shape(until_end(win_b, 109)), (std::vector<std::string>{"427/2000", "427/400/109", "427/201/109"}));
    std::lock_guard lk(m);
    EXPECT_EQ(order, (std::vector<std::string>{"first leaves", "second enters"}));
}

TEST_F(ParamThread, SomeActionsLeaveTheProgressWindowSet)
{
    // Actions 107, 109 and 110 leave the function object's window set, so actions that do
    // not set it (106, 108, 210) still report progress to it; 100 clears it.
    th->pDevice = nullptr;   // every action fails at once; only the window matters here
    struct Step {
        int32_t code;
        bool left_set;
    };
    const Step steps[] = {
        {CParaM_Thread::ACT_READ_WHOLE, false},      {CParaM_Thread::ACT_MANUAL_BK_FILE, false},
        {CParaM_Thread::ACT_COMPARE_MA, true},       {CParaM_Thread::ACT_MANUAL_BK_FILE, true},
        {CParaM_Thread::ACT_COPY_BY_AXIS, true},     {CParaM_Thread::ACT_READ_WHOLE, false},
        {CParaM_Thread::ACT_READ_BY_OPTION, true},   {CParaM_Thread::ACT_CONVERT, true},
        {CParaM_Thread::ACT_READ_WHOLE, false},      {CParaM_Thread::ACT_LOAD_CONFIG, true},
        {CParaM_Thread::ACT_COPY_BY_AXIS, true},
    };
    ST_PARA_CVT_OPT cvt;
    th->Set_Cvt_Opt(&cvt);
    for (const Step& s : steps) {
        const auto msgs = run(s.code, &ds);
        ASSERT_FALSE(msgs.empty());
        // Read after the end message: the thread no longer touches the function object.
        EXPECT_EQ(th->ParaFunction.nNotifyMode, s.left_set ? 1 : 0) << s.code;
        EXPECT_EQ(th->ParaFunction.hNotifyWindow, s.left_set ? win.handle() : platform::NO_TARGET) << s.code;
    }
}

} // namespace
