// The command layer's core and parameter access against an in-process link: the link
// object's life, addressing and chunking, the value layout, the failure texts (with their
// secrets masked), the software-protect lock, the device lock, the hold of a free link and
// the drive's serial settings.
#include "Communication/CMODBUS_COMM.h"
#include "platform/Clock.h"
#include "tests/device/device_cmd_fake.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Test_Sync.h"
#include "tests/support/Turn_Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using device_test::Fake_Device;
using device_test::Req;

namespace {

struct Env {
    Env() { device_test::temp_root(); }
};

class DeviceCmd : public ::testing::Test {
protected:
    void SetUp() override { clock_in_use.emplace(clk); }
    void TearDown() override { clock_in_use.reset(); }
    device_test::Fake_Link& L() { return *d.link; }

    Env env;
    platform::ManualClock clk{1000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    Fake_Device d;
};

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

} // namespace

// ---------------- the link object and the core ----------------
TEST(DeviceCmdCore, LinkLifeStationAndTexts)
{
    Env env;
    DEVICE_CMD d;
    EXPECT_EQ(d.Get_Last_Error(), "");
    int32_t v = 0;
    EXPECT_FALSE(d.CMD_read_para(0, 2, 8, v));
    EXPECT_EQ(d.Get_Last_Error(), "AX(0)Para(2, 8)ST(0):COM object is not set!");

    // Types without a link class leave no link.
    for (int type : {0, 3, 6, 7, 8}) {
        EXPECT_FALSE(d.CreateComm(type)) << type;
        EXPECT_EQ(d.Get_Comm(), nullptr);
        EXPECT_EQ(d.Get_Last_Error(), "Create COMM failed!");
    }
    ASSERT_TRUE(d.CreateComm(1));
    BASE_COMM* first = d.Get_Comm();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ComInf.nCOMM_Type, 1);
    EXPECT_EQ(first->nComType, 1);
    // Not opened: a read fails with the link's text.
    EXPECT_FALSE(d.CMD_read_para(0, 2, 8, v));
    EXPECT_TRUE(contains(d.Get_Last_Error(), "CERR#")) << d.Get_Last_Error();

    d.Set_Station(300);
    EXPECT_EQ(d.Get_Station(), 44);
    EXPECT_EQ(d.ComInf.nStat, 300);
    EXPECT_EQ(d.Get_Comm()->ComInf.nStat, 300);

    ASSERT_TRUE(d.CreateComm(1));   // replaces the first link
    EXPECT_NE(d.Get_Comm(), nullptr);
    EXPECT_FALSE(d.CreateComm(0));  // the link is freed before the type is refused
    EXPECT_EQ(d.Get_Comm(), nullptr);
    EXPECT_TRUE(d.FreeComm());
    EXPECT_EQ(d.Get_MB_Funt_Err(), 0);
}

TEST_F(DeviceCmd, ReferenceTextAndLastErrorSurvivesSuccess)
{
    EXPECT_EQ(d.Get_Para_Ref_Text(0, -1, 5), "AX(0)Para(-1, 5)ST(1):");
    d.Set_Station(255);
    EXPECT_EQ(d.Get_Para_Ref_Text(3, 2, 8), "AX(3)Para(2, 8)ST(255):");
    d.Set_Station(1);

    L().fail_when = [](const Req& r) { return r.kind == 'R'; };
    int32_t v = 0;
    EXPECT_FALSE(d.CMD_read_para(0, 1, 1, v));
    const std::string text = d.Get_Last_Error();
    EXPECT_EQ(text, "AX(0)Para(1, 1)ST(1):The drive did not answer. (CERR#2003203) no answer");
    EXPECT_TRUE(d.CMD_write_para(0, 1, 1, 5));
    EXPECT_EQ(d.Get_Last_Error(), text);
}

// ---------------- addressing ----------------
TEST_F(DeviceCmd, AddressingTable)
{
    struct Case {
        bool kip;
        int axis, group, index;
        uint8_t st;
        uint16_t reg;
    } cases[] = {
        {false, 0, 2, 8, 1, 0x0210},   {false, 0, 3, 1, 1, 0x0302},   {false, 0, -3, 0, 1, 0xFD00},
        {false, 0, -1, 5, 1, 0xFF0A},  {false, 1, -1, 5, 1, 0xDF0A},  {false, 1, 2, 8, 1, 0x2210},
        {false, 200, 2, 1, 1, 0x0202}, {false, 8, 2, 8, 1, 0x0210},   {true, 200, 2, 1, 200, 0x0202},
        {true, 100, 0, 3, 100, 0x0006}, {true, 2, -3, 0, 2, 0xFD00},
    };
    L().cmds.lock_hidden = false;
    for (const auto& c : cases) {
        Fake_Device dev;
        dev.link->cmds.lock_hidden = false;
        if (c.kip) dev.Make_Kip();
        int32_t v = 0;
        ASSERT_TRUE(dev.CMD_read_para(c.axis, c.group, c.index, v)) << dev.Get_Last_Error();
        ASSERT_TRUE(dev.CMD_write_para(c.axis, c.group, c.index, 7));
        ASSERT_EQ(dev.link->reqs.size(), 2u);
        for (const Req& r : dev.link->reqs) {
            EXPECT_EQ(r.st, c.st) << c.axis << "," << c.group << "," << c.index;
            EXPECT_EQ(r.addr, c.reg) << c.axis << "," << c.group << "," << c.index;
            EXPECT_EQ(r.count, 2);
        }
    }
}

TEST_F(DeviceCmd, RawAddressesUseTheAxisBitsOutsideKip)
{
    uint16_t w[3] = {1, 2, 3};
    ASSERT_TRUE(d.CMD_Write_By_Addr(1, 0x0400, 3, w));
    ASSERT_TRUE(d.CMD_Read_By_Addr(1, 0x0400, 3, w));
    EXPECT_EQ(L().reqs[0].addr, 0x2400);
    EXPECT_EQ(L().reqs[1].addr, 0x2400);
    EXPECT_EQ(L().reqs[1].count, 3);
    d.Make_Kip();
    ASSERT_TRUE(d.CMD_Read_By_Addr(3, 0x0400, 1, w));
    EXPECT_EQ(L().reqs[2].st, 3);
    EXPECT_EQ(L().reqs[2].addr, 0x0400);
}

// ---------------- values and chunks ----------------
TEST_F(DeviceCmd, ValueLayoutRoundTrips)
{
    for (int32_t v : {int32_t(0x00120034), int32_t(-1), int32_t(0x7FFF8000), int32_t(0)}) {
        L().reqs.clear();
        ASSERT_TRUE(d.CMD_write_para(0, 1, 4, v));
        const Req& w = L().reqs[0];
        EXPECT_EQ(w.words[0], uint16_t(uint32_t(v) & 0xFFFF));
        EXPECT_EQ(w.words[1], uint16_t(uint32_t(v) >> 16));
        int32_t back = 12345;
        ASSERT_TRUE(d.CMD_read_para(0, 1, 4, back));
        EXPECT_EQ(back, v);
    }
}

TEST_F(DeviceCmd, RunsAreCutIntoChunks)
{
    struct Case {
        bool read;
        int count;
        std::vector<uint16_t> counts;   // registers per request
    } cases[] = {
        {true, 12, {10, 10, 4}}, {true, 5, {10}}, {true, 0, {}},   {true, -3, {}},
        {false, 9, {8, 8, 2}},   {false, 4, {8}}, {false, 0, {}},
    };
    for (const auto& c : cases) {
        L().reqs.clear();
        std::vector<int32_t> vals(16);
        for (size_t i = 0; i < vals.size(); ++i) vals[i] = int32_t(i * 1000 + 7);
        const bool ok = c.read ? d.CMD_read_para_N(0, 4, 10, c.count, vals.data())
                               : d.CMD_write_para_N(0, 4, 10, c.count, vals.data());
        ASSERT_TRUE(ok) << d.Get_Last_Error();
        ASSERT_EQ(L().reqs.size(), c.counts.size()) << c.count;
        uint16_t reg = 0x0414;
        for (size_t i = 0; i < c.counts.size(); ++i) {
            EXPECT_EQ(L().reqs[i].kind, c.read ? 'R' : 'W');
            EXPECT_EQ(L().reqs[i].addr, reg);
            EXPECT_EQ(L().reqs[i].count, c.counts[i]);
            reg = uint16_t(reg + c.counts[i]);
        }
    }
    // What the run wrote, the run reads back in order.
    std::vector<int32_t> in(12), out(12, 0);
    for (int i = 0; i < 12; ++i) in[size_t(i)] = -i * 65537;
    ASSERT_TRUE(d.CMD_write_para_N(0, 6, 0, 12, in.data()));
    ASSERT_TRUE(d.CMD_read_para_N(0, 6, 0, 12, out.data()));
    EXPECT_EQ(in, out);
}

TEST_F(DeviceCmd, FailedRunsKeepTheChunksDone)
{
    L().cmds.lock_hidden = false;
    for (int i = 0; i < 12; ++i) L().model.set_param(1, 4, i, 100 + i);
    int n = 0;
    L().fail_when = [&](const Req&) { return ++n == 2; };
    std::vector<int32_t> out(12, -1);
    EXPECT_FALSE(d.CMD_read_para_N(0, 4, 0, 12, out.data()));
    EXPECT_EQ(out[4], 104);
    EXPECT_EQ(out[5], -1);
    EXPECT_EQ(d.Get_Last_Error(), "The drive did not answer. (CERR#2003203) no answer");
    EXPECT_EQ(d.CS_Lockers(), 0);

    n = 0;
    std::vector<int32_t> in{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(d.CMD_write_para_N(0, 4, 0, 6, in.data()));
    EXPECT_EQ(d.Get_Last_Error(), "AX(0)Para(4, 0)ST(1): : CMD_write_para_N ::(4,0)[6]=1, 2, 3, 4, 5, 6,  : <br>"
                                  "The drive did not answer. (CERR#2003203) no answer");
    EXPECT_EQ(L().model.param(1, 4, 3), 4);   // the first chunk stays written
    EXPECT_EQ(d.CS_Lockers(), 0);
}

// ---------------- failure texts and secrets ----------------
TEST_F(DeviceCmd, WriteFailureTextAndMaskedSecrets)
{
    device_test::Log_Capture log;
    L().fail_when = [](const Req& r) { return r.kind == 'W'; };
    EXPECT_FALSE(d.CMD_write_para(0, 2, 8, 5));
    const std::string ref = "AX(0)Para(2, 8)ST(1):";
    EXPECT_EQ(d.Get_Last_Error(),
              "Error! CMD_write_para():" + ref + ", AX0 : " + ref + ", Val=5:The drive did not answer. (CERR#2003203) no answer");

    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    const std::string code = std::to_string(c.Protected_Access);
    EXPECT_FALSE(d.CMD_write_para(0, 2, 8, c.Protected_Access));
    EXPECT_TRUE(contains(d.Get_Last_Error(), ", Val=****:")) << d.Get_Last_Error();
    EXPECT_FALSE(contains(d.Get_Last_Error(), code));
    EXPECT_FALSE(d.CMD_write_para(0, 5, 95, 864209));
    EXPECT_FALSE(d.CMD_write_para(0, 5, 96, 864209));
    EXPECT_TRUE(contains(d.Get_Last_Error(), ", Val=****:"));
    L().fail_when = nullptr;
    const int32_t run[3] = {11, 864209, 864209};
    ASSERT_TRUE(d.CMD_write_para_N(0, 5, 94, 3, run));
    ASSERT_TRUE(d.CMD_enable_hidden_par(0));

    bool saw_record = false, saw_run = false;
    for (const auto& e : log.entries()) {
        EXPECT_FALSE(contains(e, "864209")) << e;
        EXPECT_FALSE(contains(e, code)) << e;
        if (contains(e, ", Val=5:") && contains(e, "DEVICE_CMD::CMD_write_para")) saw_record = true;
        if (contains(e, "OK! CMD_write_para_N ::(5,94)[3]=11, ****, ****, ")) saw_run = true;
    }
    EXPECT_TRUE(saw_record);
    EXPECT_TRUE(saw_run);
}

TEST_F(DeviceCmd, NoLinkFailsEveryAccessAndLeavesTheLockFree)
{
    d.Drop_Link();
    int32_t v = 0;
    uint16_t w = 0;
    const std::vector<std::pair<const char*, std::function<bool()>>> ops = {
        {"read", [&] { return d.CMD_read_para(0, 1, 1, v); }},
        {"write", [&] { return d.CMD_write_para(0, 1, 1, 1); }},
        {"read_N", [&] { return d.CMD_read_para_N(0, 1, 1, 2, &v); }},
        {"write_N", [&] { return d.CMD_write_para_N(0, 1, 1, 1, &v); }},
        {"by_addr", [&] { return d.CMD_Read_By_Addr(0, 0, 1, &w); }},
        {"write_by_addr", [&] { return d.CMD_Write_By_Addr(0, 0, 1, &w); }},
    };
    for (const auto& [name, op] : ops) {
        d.Set_Station(1);
        EXPECT_FALSE(op()) << name;
        EXPECT_TRUE(contains(d.Get_Last_Error(), "COM object is not set!")) << name;
        EXPECT_EQ(d.CS_Lockers(), 0) << name;
    }
}

TEST_F(DeviceCmd, SoftwareProtectLockRefusesHiddenGroupsSilently)
{
    d.bSW_Protect_Lock = true;
    L().fail_when = [](const Req&) { return true; };
    int32_t v = 0;
    EXPECT_FALSE(d.CMD_read_para(0, 1, 1, v));   // leaves a text
    const std::string text = d.Get_Last_Error();
    uint16_t w = 0;
    EXPECT_FALSE(d.CMD_read_para(0, -1, 1, v));
    EXPECT_FALSE(d.CMD_write_para(0, -2, 1, 1));
    EXPECT_FALSE(d.CMD_read_para_N(0, -3, 0, 2, &v));
    EXPECT_FALSE(d.CMD_write_para_N(0, -1, 0, 1, &v));
    EXPECT_FALSE(d.CMD_Write_By_Addr(0, 0x8000, 1, &w));
    EXPECT_EQ(L().reqs.size(), 1u);
    EXPECT_EQ(d.Get_Last_Error(), text);
}

TEST_F(DeviceCmd, LockDiagnosticAndLockWaitTrace)
{
    device_test::Log_Capture log;
    d.Lock_CS();
    d.DO_Print_CS();
    d.Unlock_CS();
    auto e = log.entries_starting({"(300)"});
    ASSERT_FALSE(e.empty());
    EXPECT_TRUE(contains(e.back(), "CS: LockCount=1, RecursionCount=1, SpinCount=0")) << e.back();
    EXPECT_TRUE(contains(e.back(), "DEVICE_CMD::DO_Print_CS"));
}

// The refresh of a window reads on the user interface's thread only when nobody else uses
// the link: the hold is taken when no other thread holds the command lock or the link's
// lock, and otherwise not, without waiting; a hold not taken leaves both locks as it found
// them. While it is held the holder's own requests go through and nobody else gets the
// link.
TEST_F(DeviceCmd, AFreeLinkHoldIsTakenOnlyWhenNoOtherThreadUsesTheLink)
{
    enum class Busy { Nothing, Command_Lock, Link_Lock };
    const struct {
        const char* name;
        Busy busy;
        bool held;
    } cases[] = {
        {"both free", Busy::Nothing, true},
        {"another thread's command", Busy::Command_Lock, false},
        {"another thread on the link alone, as the keep-alive", Busy::Link_Lock, false},
    };
    L().model.set_param(1, 1, 1, 42);
    for (const auto& c : cases) {
        std::mutex m;
        std::condition_variable cv;
        bool holding = false, let_go = false;
        std::thread other([&] {
            if (c.busy == Busy::Command_Lock) d.Lock_CS();
            if (c.busy == Busy::Link_Lock) L().Link_Lock.lock();
            std::unique_lock lk(m);
            holding = true;
            cv.notify_all();
            // Bounded, a safety net only: a hold that waited would be let in here, and
            // then count as taken.
            cv.wait_for(lk, std::chrono::seconds(30), [&] { return let_go; });
            if (c.busy == Busy::Command_Lock) d.Unlock_CS();
            if (c.busy == Busy::Link_Lock) L().Link_Lock.unlock();
        });
        {
            std::unique_lock lk(m);
            cv.wait(lk, [&] { return holding; });
        }
        {
            const DEVICE_CMD::Free_Link_Hold hold(d);
            EXPECT_EQ(bool(hold), c.held) << c.name;
            if (hold) {
                int32_t v = 0;
                EXPECT_TRUE(d.CMD_read_para(0, 1, 1, v)) << c.name << ": " << d.Get_Last_Error();
                EXPECT_EQ(v, 42) << c.name;
                bool link_taken = true;
                std::thread([&] {
                    link_taken = L().Link_Lock.try_lock();
                    if (link_taken) L().Link_Lock.unlock();
                }).join();
                EXPECT_FALSE(link_taken) << c.name << ": another thread got the held link";
            }
        }
        EXPECT_EQ(d.CS_Lockers(), c.busy == Busy::Command_Lock ? 1 : 0) << c.name;
        EXPECT_EQ(L().Link_Lock.Users(), c.busy == Busy::Link_Lock ? 1 : 0) << c.name;
        {
            std::lock_guard lk(m);
            let_go = true;
        }
        cv.notify_all();
        other.join();
        EXPECT_EQ(d.CS_Lockers(), 0) << c.name;
        EXPECT_EQ(L().Link_Lock.Users(), 0) << c.name;
    }
    // Without a link the command lock alone is held.
    d.Drop_Link();
    {
        const DEVICE_CMD::Free_Link_Hold hold(d);
        EXPECT_TRUE(hold);
        EXPECT_EQ(d.CS_Lockers(), 1);
    }
    EXPECT_EQ(d.CS_Lockers(), 0);
}

// A hold that waits its turn (the refresh tick of a window during a jog) comes in behind
// the command or request in progress, or gives up once its wait runs out (here: when the
// test says so, on a clock whose waits end only then), and a wait it gave up holds up no
// later command or request. It waits for the command lock three times the link's turn
// wait as the last waiting hold found it, within the cap, and for the link the link's own.
TEST_F(DeviceCmd, AHoldThatWaitsItsTurnComesInBehindTheOneInProgressAndGivesUpHoldingNobody)
{
    enum class Busy { Command_Lock, Link_Lock };
    const struct {
        const char* name;
        Busy busy;
        bool let_go_in_time;   // else its wait runs out first
    } cases[] = {
        {"another thread's command, done in time", Busy::Command_Lock, true},
        {"another thread's command past the wait", Busy::Command_Lock, false},
        {"another thread on the link alone, done in time", Busy::Link_Lock, true},
        {"another thread on the link alone past the wait, as the keep-alive on a silent drive", Busy::Link_Lock,
         false},
    };
    testsupport::Turn_Clock turns;
    const testsupport::Clock_Scope turns_in_use(turns);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        L().Set_Turn_Wait(40);
        const uint32_t command_wait = std::min<uint32_t>(3 * d.Hold_Turn_Wait(), BASE_COMM::kTurn_Wait_Cap_Ms);
        auto take = [&] { c.busy == Busy::Command_Lock ? d.Lock_CS() : L().Link_Lock.lock(); };
        auto give = [&] { c.busy == Busy::Command_Lock ? d.Unlock_CS() : L().Link_Lock.unlock(); };
        // The later one waits in line as lock() does, for as long as it takes on this clock
        // (the test ends its wait only should it never be served).
        auto take_later = [&] {
            return c.busy == Busy::Command_Lock ? d.Try_Lock_CS_For(60000) : L().Link_Lock.try_lock_for(60000);
        };
        auto waiting = [&] { return c.busy == Busy::Command_Lock ? d.CS_Lockers() : L().Link_Lock.Users(); };

        testsupport::Gate other_gate, hold_gate, later_gate;
        std::atomic<bool> hold_answered{false}, later_in{false}, held{false};
        std::thread other([&] {
            take();
            other_gate.enter_and_wait();
            give();
        });
        other_gate.wait_inside();
        std::thread hold([&] {
            const DEVICE_CMD::Free_Link_Hold h(d, DEVICE_CMD::Free_Link_Hold::Wait::Turn);
            held = bool(h);
            hold_answered = true;
            if (held) hold_gate.enter_and_wait();
        });
        std::thread later;
        // Lets every thread go, whatever it waits for, and joins it.
        auto finish = [&] {
            turns.Expire(hold.get_id());
            if (later.joinable()) turns.Expire(later.get_id());
            other_gate.release();
            hold_gate.release();
            later_gate.release();
            for (std::thread* t : {&other, &hold, &later})
                if (t->joinable()) t->join();
        };
        EXPECT_TRUE(testsupport::eventually([&] { return turns.Waiting(hold.get_id()); }))
            << "the hold did not wait for its turn";
        EXPECT_EQ(turns.Asked(hold.get_id()), c.busy == Busy::Command_Lock ? command_wait : 40u);
        // A later command or request asks meanwhile: in line behind the hold.
        const int before_later = waiting();
        later = std::thread([&] {
            if (!take_later()) return;
            later_in = true;
            later_gate.enter_and_wait();
            give();
        });
        EXPECT_TRUE(testsupport::eventually([&] { return waiting() == before_later + 1; }));
        if (c.let_go_in_time) {
            other_gate.release();
        } else {
            turns.Expire(hold.get_id());
        }
        EXPECT_TRUE(testsupport::eventually([&] { return hold_answered.load(); }, std::chrono::seconds(10)));
        EXPECT_EQ(held.load(), c.let_go_in_time);
        EXPECT_FALSE(later_in) << "the later one came in ahead of the hold";
        if (c.let_go_in_time) {
            hold_gate.release();
        } else {
            EXPECT_EQ(d.CS_Lockers(), c.busy == Busy::Command_Lock ? 2 : 0) << "the hold kept the command lock";
            other_gate.release();   // the later one is next: the hold's withdrawn turn is passed over
        }
        EXPECT_TRUE(testsupport::eventually([&] { return later_in.load(); }, std::chrono::seconds(10)))
            << "the later one was held up";
        finish();
        // A lock left stuck would hold every later case: those end here.
        if (HasFailure()) break;
        if (c.busy == Busy::Link_Lock) EXPECT_EQ(d.Hold_Turn_Wait(), 40u);
        EXPECT_EQ(d.CS_Lockers(), 0);
        EXPECT_EQ(L().Link_Lock.Users(), 0);
    }
}

// ---------------- the drive's serial settings ----------------
TEST_F(DeviceCmd, SerialSettingsWriteFollowsTheDrive)
{
    struct Case {
        int com_type, mb_type, baud_before;
        int32_t value;
        int baud_after;
        int reopens;
        const char* note;
    } cases[] = {
        {1, 1, 1, 0x12, 1, 0, " : not need to Re-connect!"},
        {1, 1, 0, 0x12, 1, 1, " : COMM re-open OK!"},
        {1, 0, 1, 0x12, 2, 1, " : COMM re-open OK!"},
        {1, -1, 1, 3, 3, 1, " : COMM re-open OK!"},
        {2, 1, 0, 0x12, 0, 0, " : write OK!"},
        {10, 1, 0, 0x12, 0, 0, " : write OK!"},
    };
    for (const auto& c : cases) {
        device_test::Log_Capture log;
        Fake_Device dev(c.com_type, c.com_type);
        dev.link->ComInf.nMB_Type = c.mb_type;
        dev.link->ComInf.nBaud = c.baud_before;
        dev.ComInf.nBaud = c.baud_before;
        const uint32_t t0 = clk.tick_count();
        ASSERT_TRUE(dev.CMD_write_para(0, 3, 1, c.value)) << dev.Get_Last_Error();
        EXPECT_EQ(dev.link->ComInf.nBaud, c.baud_after);
        EXPECT_EQ(dev.ComInf.nBaud, c.baud_after);
        EXPECT_EQ(dev.link->reopens, c.reopens);
        EXPECT_EQ(dev.link->closes, c.reopens);
        if (c.reopens) {
            EXPECT_EQ(clk.tick_count() - t0, 1020u);
        }
        EXPECT_EQ(dev.link->model.param(1, 3, 1), c.value);
        bool noted = false;
        for (const auto& e : log.entries())
            if (contains(e, "Para(3, 1) do write= 0x" + std::string(c.value == 3 ? "0003" : "0012") + ": " + c.note))
                noted = true;
        EXPECT_TRUE(noted) << c.note;
    }
    // A failed reopening leaves the link closed with the new code.
    L().ComInf.nMB_Type = 1;
    L().reopen_ok = false;
    EXPECT_FALSE(d.CMD_write_para(0, 3, 2, 0x70));
    EXPECT_TRUE(contains(d.Get_Last_Error(), ":Failed to re-initial COMM!")) << d.Get_Last_Error();
    EXPECT_EQ(L().ComInf.nPtrl, 7);
    EXPECT_FALSE(L().Is_Open());
    EXPECT_EQ(d.CS_Lockers(), 0);
}

TEST_F(DeviceCmd, RunWriteOfSerialSettingsOnlyTellsThePane)
{
    testsupport::Recording_Ui ui;
    struct Case {
        int index, count;
        std::vector<std::string> lines;
    } cases[] = {
        {0, 1, {}},
        {0, 2, {"(2)P3.001 is changed! (NDO)"}},
        {1, 2, {"(2)P3.001 is changed! (NDO)", "(2)P3.002 is changed! (NDO)"}},
        {3, 2, {}},
    };
    for (const auto& c : cases) {
        ui.pane.clear();
        const int32_t v[2] = {0x11, 0x11};
        ASSERT_TRUE(d.CMD_write_para_N(0, 3, c.index, c.count, v));
        std::vector<std::string> got;
        for (const auto& l : ui.pane_lines())
            got.push_back(l.substr(l.find("]:") + 2));
        EXPECT_EQ(got, c.lines) << c.index << "," << c.count;
    }
    EXPECT_EQ(L().closes, 0);
}
