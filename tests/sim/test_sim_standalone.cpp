// The drive as vadoz_drive_sim serves it, met by the command layer over a pseudo-terminal:
// the tuning and sweep commands reach the drive's tuning and sweep models, and on the
// streaming framing the family's scope streams while P3.008 holds a run command; on the
// plain Modbus framing no scope is there to stream. The drive's own clock stops a jog that
// hears nothing, also while the drive is silent; a Kip with modules serves its parameter
// file over FTP, so the program's read of the whole drive fills the set and the hardware
// configuration.
#include "Communication/BASE_COMM.h"
#include "GainTuning/CGAIN_TUNE_AUTO.h"
#include "GainTuning/TGainMonThrd.h"
#include "HWconfig/HWconfig_Worker.h"
#include "Scope/Scopemonitems.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_CMD.h"
#include "device/CMONINF.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Kip_Par_File.h"
#include "tests/sim/Sim_Motor.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Own_Clock.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Standalone.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace {

constexpr int kStandalonePort = 949;

struct Link_Case {
    const char* name;
    sim::Mode mode;
    int comm_type;   // the program's link type for it
    bool streams;
};

// The program's folders and its log in a temporary folder, from before the device is
// made until after it is gone.
struct Standalone_Folders {
    testsupport::Temp_Dir dir;
    testsupport::Folder_Scope folders{{.program = dir / "prog", .user = dir / "user", .log = dir / "Log"}};
};

class StandaloneDrive : public ::testing::TestWithParam<Link_Case> {
protected:
    void TearDown() override
    {
        if (served) served->stop();
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kStandalonePort);
    }

    Standalone_Folders folders;   // first: the device logs from its construction on
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{GetParam().mode, 1};
    std::optional<sim::Standalone_Serial> served;
    DEVICE_CMD dev;
};

TEST_P(StandaloneDrive, TakesTuningAndSweepAndStreamsWhereTheLinkStreams)
{
    const Link_Case& c = GetParam();
    {
        std::lock_guard lk(drive.lock());
        served.emplace(drive, cmds, sim::Profile::Vel, 1);
    }
    ASSERT_TRUE(drive.start());
    served->start();
    EXPECT_EQ(served->scope != nullptr, c.streams);
    platform::register_port_path(kStandalonePort, drive.path());
    ASSERT_TRUE(dev.CreateComm(c.comm_type));
    dev.Set_Station(1);
    BASE_COMM& link = *dev.Get_Comm();
    link.ComInf.nPort = kStandalonePort;
    ASSERT_TRUE(link.InitCom(kStandalonePort, 5, 6));
    ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, dev.DevInf)) << dev.Get_Last_Error();

    // The tuning command (taken while the hidden groups are open) and the sweep's first
    // command reach the drive's models.
    ASSERT_TRUE(dev.CMD_enable_hidden_par(0)) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.CMD_write_para(0, -2, 45, 8)) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.CMD_write_para(0, -2, 28, 1)) << dev.Get_Last_Error();
    {
        std::lock_guard lk(drive.lock());
        const auto& tuned = served->hooks.tuning.tune_cmds;
        EXPECT_NE(std::find(tuned.begin(), tuned.end(), 8), tuned.end());
        EXPECT_EQ(served->hooks.sweep.commands, std::vector<int32_t>{1});
    }
    // The group sizes come from the model's table.
    int32_t visible = 0, semi = 0, hidden = 0;
    ASSERT_TRUE(dev.CMD_read_para_group_size(0, visible, semi, hidden)) << dev.Get_Last_Error();
    EXPECT_EQ(visible, 10);
    if (!c.streams) return;
    // The run command of the family's scope type 503 (4 in P3.008) starts its stream.
    ASSERT_TRUE(dev.CMD_write_para(0, 3, 8, 4)) << dev.Get_Last_Error();
    EXPECT_TRUE(served->scope->wait_made(3));
    EXPECT_EQ(served->scope->scope_type(), 503);
}

INSTANTIATE_TEST_SUITE_P(Links, StandaloneDrive,
                         ::testing::Values(Link_Case{"ModbusRtu", sim::Mode::RTU, 1, false},
                                           Link_Case{"StreamingSerial", sim::Mode::HCTL, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The standalone drive sweeps the two-mass machine of the tests' fixture, written into its
// code (the program's folder holds no fixtures): the same coefficients and warm-up.
TEST(StandalonePlant, TheDrivesBuiltInPlantIsTheTestsTwoMassModel)
{
    sim::Plant_Model fixture;
    ASSERT_TRUE(fixture.load(std::string(VADOZ_SOURCE_DIR) + "/tests/fixtures/analysis/two_mass_model.txt"));
    sim::Drive_Model m{1};
    sim::Sim_Commands cmds;
    const sim::Standalone_Hooks hooks{m, cmds, sim::Profile::Vel, 1};
    EXPECT_EQ(hooks.sweep.plant.b, fixture.b);
    EXPECT_EQ(hooks.sweep.plant.a, fixture.a);
    EXPECT_EQ(hooks.sweep.plant.warm_periods, fixture.warm_periods);
}

// ---------------------------------------------------------------- the drive's own clock
// A jog request PDU: group.index written with v (two registers, low word first).
std::vector<uint8_t> write_pdu(uint8_t st, int group, int index, int32_t v)
{
    const uint16_t r = uint16_t(group * 256 + 2 * index);
    const uint32_t u = uint32_t(v);
    return {st, 0x10, uint8_t(r >> 8), uint8_t(r), 0, 2, 4, uint8_t(u >> 8), uint8_t(u), uint8_t(u >> 24), uint8_t(u >> 16)};
}

struct Clock_Case {
    const char* name;
    bool silent;   // the drive falls silent after the jog began (else the link just stops)
};

class OwnClock : public ::testing::TestWithParam<Clock_Case> {
protected:
    void SetUp() override { clock_in_use.emplace(clock); }
    void TearDown() override
    {
        own.stop();
        clock_in_use.reset();
    }
    platform::ManualClock clock{1000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    std::mutex lock;
    sim::Drive_Model m{1};
    sim::Sim_Commands cmds;
    sim::Standalone_Hooks hooks{m, cmds, sim::Profile::Vel, 1};
    sim::Own_Clock own{lock, m, hooks.tuning};
};

TEST_P(OwnClock, AJogThatHearsNothingWithinTheTimeOutStopsByTheDrivesOwnClock)
{
    const Clock_Case& c = GetParam();
    std::mutex stops_m;
    std::condition_variable stops_cv;
    std::vector<uint8_t> stops;
    own.on_stop = [&](uint8_t st) {
        std::lock_guard lk(stops_m);
        stops.push_back(st);
        stops_cv.notify_all();
    };
    own.period_ms = 5;
    own.start();
    {
        std::lock_guard lk(lock);
        for (const auto& [g, i, v] : {std::tuple{3, 3, 1}, std::tuple{3, 4, 1}, std::tuple{4, 5, 100},
                                      std::tuple{4, 5, 4998}})
            ASSERT_EQ(m.answer(write_pdu(1, g, i, v)).size(), 6u);
        ASSERT_NE(hooks.tuning.motions[1].jog_dir, 0);
        m.silent = c.silent;
        if (c.silent) EXPECT_TRUE(m.answer(write_pdu(1, 4, 5, 4998)).empty()) << "a silent drive answered";
    }
    // Within the time-out the drive jogs on; past it, the drive's own clock stops it
    // without any request coming.
    clock.advance(1000);
    {
        std::lock_guard lk(lock);
        hooks.tuning.watch_keepalive(m, 1);
        EXPECT_NE(hooks.tuning.motions[1].jog_dir, 0) << "stopped within the time-out";
    }
    clock.advance(1);
    std::unique_lock lk(stops_m);
    const bool stopped = stops_cv.wait_for(lk, std::chrono::seconds(30), [&] { return !stops.empty(); });
    ASSERT_TRUE(stopped) << "the drive's clock did not stop the jog";
    EXPECT_EQ(stops, std::vector<uint8_t>{1});
    std::lock_guard dl(lock);
    EXPECT_EQ(hooks.tuning.motions[1].jog_dir, 0);
    EXPECT_EQ(m.param(1, 0, 1), sim::Sim_Tuning::kKeepAliveAlarm);
}

INSTANTIATE_TEST_SUITE_P(Links, OwnClock,
                         ::testing::Values(Clock_Case{"LinkStops", false}, Clock_Case{"DriveSilent", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the motor on the monitor
// The status monitor's items follow the motor: a jog's position, speed and torque while it
// runs, either way, read as the status monitor reads an item (P0.045, then P0.044) and as a
// status register shows the item its selection names; once the jog stops the position
// stays where the motor came to and the speed and torque are 0.
class MotorOnTheMonitor : public ::testing::Test {
protected:
    void SetUp() override { clock_in_use.emplace(clock); }
    void TearDown() override { clock_in_use.reset(); }
    int32_t Read(int group, int index)
    {
        const uint16_t r = uint16_t(group * 256 + 2 * index);
        const std::vector<uint8_t> a = m.answer({1, 0x03, uint8_t(r >> 8), uint8_t(r), 0, 2});
        if (a.size() != 7) {
            ADD_FAILURE() << "no answer to the read of P" << group << "." << index;
            return 0;
        }
        return int32_t(uint32_t(a[3] << 8 | a[4]) | uint32_t(a[5] << 8 | a[6]) << 16);
    }
    void Write(int group, int index, int32_t v) { ASSERT_EQ(m.answer(write_pdu(1, group, index, v)).size(), 6u); }
    int32_t Item(int32_t code)
    {
        Write(0, 45, code);
        return Read(0, 44);
    }

    platform::ManualClock clock{1000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    sim::Drive_Model m{1};
    sim::Sim_Commands cmds;
    sim::Standalone_Hooks hooks{m, cmds, sim::Profile::Vel, 1};
};

TEST_F(MotorOnTheMonitor, PositionSpeedAndTorqueFollowAJogBothWaysAndStayAtItsStop)
{
    enum { Position = 0, Command = 1, Error = 2, Speed = 7, Torque = 11 };
    EXPECT_EQ(Item(Position), 0);
    EXPECT_EQ(Item(Speed), 0);
    Write(4, 5, 200);   // the jog's speed, rpm
    struct Run {
        int32_t command;   // P4.005
        int sign;
    };
    // 200 rpm for 50 ms turn the motor a sixth of a revolution of 16,777,216 pulses (PUU
    // through the factory's gear of 1 / 1); the position loop's gain P2.000 = 120 rad/s
    // and feed forward P2.002 = 50 % leave it behind by 200 / 60 x 16777216 x 0.5 / 120.
    const int64_t leg = 200 * 50 * 16777216LL / 60000;   // 2,796,202.67 pulses: the part carries on
    const int64_t behind = int64_t(200 / 60.0 * 16777216 * 0.5 / 120);
    int64_t at = 0;
    for (const Run& r : {Run{4998, 1}, Run{4999, -1}}) {
        SCOPED_TRACE(r.command);
        Write(4, 5, r.command);
        clock.advance(50);
        at = r.sign > 0 ? leg : 0;
        EXPECT_EQ(Item(Command), at);
        EXPECT_EQ(Item(Error), r.sign * behind);
        EXPECT_EQ(Item(Position), at - r.sign * behind);
        EXPECT_EQ(Item(Speed), r.sign * 2000);   // 0.1 rpm
        EXPECT_EQ(Item(Torque), r.sign * 7);     // 5 % to turn, 1 % more each 100 rpm
        // A status register shows the item its selection names.
        Write(0, 17, Speed);
        EXPECT_EQ(Read(0, 9), r.sign * 2000);
    }
    Write(4, 5, 0);
    clock.advance(50);
    EXPECT_EQ(Item(Position), at);
    EXPECT_EQ(Item(Error), 0);
    EXPECT_EQ(Item(Speed), 0);
    EXPECT_EQ(Item(Torque), 0);
}

// A channel configuration's rows (the Ethernet drives' packed-row stream) carry the motor's
// items as the monitor reads them, the feedback position (item 0) and the position error
// (item 2) among them, in the scope catalogue's units: the torque in 0.01 %, the DC bus
// voltage as item 15 in 0.1 V.
TEST_F(MotorOnTheMonitor, AChannelConfigurationsRowsCarryTheMotorsItems)
{
    Write(4, 5, 300);
    Write(4, 5, 4999);
    clock.advance(40);
    struct Row {
        int32_t item;   // of the configuration row
        int code;
        int32_t monitor_item;
        int32_t per_monitor_unit;
    };
    const Row rows[] = {{0x0, sim::DC_INT32, 0, 1},  {0x7, sim::DC_INT16, 7, 1}, {0xB, sim::DC_INT16, 11, 100},
                        {0xF, sim::DC_INT16, 14, 10}, {0x1, sim::DC_INT32, 1, 1}, {0x2, sim::DC_INT32, 2, 1}};
    std::vector<sim::Stream_Channel> channels;
    for (const Row& r : rows) channels.push_back({r.code, 0, r.item});
    sim::Hllt_Source src(sim::Hllt_Config::of_code(0x26, channels));
    src.hook = hooks.scope_source();
    const std::vector<uint8_t> f = src.next();
    ASSERT_GT(f.size(), 4u);
    const uint8_t* at = f.data() + 4;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        const int n = sim::data_code_bytes(r.code);
        int64_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | at[i];
        if (n == 2) v = int16_t(v);
        if (n == 4) v = int32_t(v);
        at += n;
        const int32_t monitor = Item(r.monitor_item);
        EXPECT_NE(monitor, 0) << "the jogging motor has no value of the item";
        EXPECT_EQ(v, int64_t(monitor) * r.per_monitor_unit);
    }
}

// A revolution of the motor is its encoder's 16,777,216 pulses, and its position in PUU
// follows the gear P1.044 / P1.045 as the program reckons a revolution (16777216 / N x
// M): a jog of 60 rpm for a second (4998, the positive sense) moves the command and, once
// the motor stands, the feedback by one revolution in the gear's PUU, and by its pulses
// (PUU x N / M: a gear of 3 / 1 commands in steps of three pulses); 4999 brings it back
// the same way.
TEST_F(MotorOnTheMonitor, ARevolutionIsTheEncodersPulsesAndThroughTheGearThePuuOfTheProgramsRevolution)
{
    enum { Position = 0, Command = 1, FeedbackPulse = 3, CommandPulse = 4 };
    struct Gear {
        int32_t n, m;
        int64_t puu;   // a revolution: 16777216 / N x M, toward zero
    };
    const Gear gears[] = {{1, 1, 16777216}, {16777216, 100000, 100000}, {128, 10, 1310720}, {3, 1, 5592405}};
    Write(4, 5, 60);
    for (const Gear& g : gears) {
        SCOPED_TRACE(testing::Message() << "P1.044 = " << g.n << ", P1.045 = " << g.m);
        Write(1, 44, g.n);
        Write(1, 45, g.m);
        struct Leg {
            int32_t command;
            int64_t turns;   // where the leg ends, in revolutions
        };
        for (const Leg& l : {Leg{4998, 1}, Leg{4999, 0}}) {
            SCOPED_TRACE(l.command);
            Write(4, 5, l.command);
            clock.advance(500);
            EXPECT_EQ(Item(Command), 8388608LL * g.m / g.n) << "half way";
            clock.advance(500);
            Write(4, 5, 0);
            EXPECT_EQ(Item(CommandPulse), l.turns * g.puu * g.n / g.m);
            EXPECT_EQ(Item(FeedbackPulse), l.turns * g.puu * g.n / g.m) << "the motor stands where its command is";
            EXPECT_EQ(Item(Command), l.turns * g.puu);
            EXPECT_EQ(Item(Position), l.turns * g.puu);
        }
    }
}

// Every item of the status monitor (its own items and its status rows' choices, the
// language's "MonDesc_GVel") and of the scope's list for the model (Scope.xml, the rotary
// motor's) is in the simulated drive's table of the motor's items, as an item it shows or
// one named as not simulated; the items the drive does not simulate read 0.
TEST_F(MotorOnTheMonitor, EveryItemOfTheStatusMonitorAndTheScopeListIsInTheDrivesTable)
{
    auto in = [](const std::vector<sim::Motor_Item>& t, int32_t item) {
        return std::any_of(t.begin(), t.end(), [&](const sim::Motor_Item& i) { return i.item == item; });
    };
    std::vector<int32_t> monitor;
    for (const CMonItemSel& e : Mon_Item_Table())
        if (e.nIdx < 200) monitor.push_back(e.nIdx);   // 200.. and 300.. are the mapping and status rows
    platform::IniFile texts(std::filesystem::path(VADOZ_SOURCE_DIR) / "data/Language/SysMessage.ini");
    ASSERT_TRUE(texts.loaded());
    for (const std::string& key : texts.ReadSection("MonDesc_GVel")) monitor.push_back(std::stoi(key));
    ASSERT_GE(monitor.size(), 60u);
    for (int32_t item : monitor) EXPECT_TRUE(in(sim::motor_items(), item)) << "status monitor item " << item;

    const std::string xml = testsupport::read_bytes(std::filesystem::path(VADOZ_SOURCE_DIR) /
                                                    "data/Data/ScopeMonItems/Scope.xml");
    std::vector<ScopeItemParserDLL::MonItem> scope;
    ASSERT_TRUE(ScopeMonItems::Load_ScopeMonItems_Text(xml.data(), xml.size(), 0, scope));
    ASSERT_FALSE(scope.empty());
    for (const auto& it : scope) EXPECT_TRUE(in(sim::scope_motor_items(), it.MonIndex)) << it.Name;

    // A jogging motor with the servo on leaves the items it does not simulate at 0.
    Write(2, 30, 1);
    Write(4, 5, 300);
    Write(4, 5, 4998);
    clock.advance(100);
    for (const sim::Motor_Item& it : sim::motor_items())
        if (!it.simulated) EXPECT_EQ(Item(it.item), 0) << it.what;
}

// The status monitor's items read what a drive of the model shows for the motor's state:
// jogging with the servo on, at rest, with the servo off and with an alarm. The gear makes
// 100,000 PUU of a revolution; the factory's loop gain 120 rad/s and feed forward 50 %
// leave the motor behind its command by v x 0.5 / 120. The DO state word and P0.046 show
// the outputs' functions (DO1 servo ready, DO2 servo on, DO3 zero speed, DO4 brake release,
// DO5 servo alarm, each of contact A, and DO1 and DO5 of contact B, turned round); the DI
// state word is what the inputs are.
TEST_F(MotorOnTheMonitor, TheItemsReadWhatADriveOfTheModelShowsForTheMotorsState)
{
    constexpr int32_t kSkip = INT32_MIN;   // the item is not asked in this state
    struct State {
        const char* name;
        std::function<void()> bring;   // brings the drive to the state
        std::map<int32_t, int32_t> items;
        int32_t p4_009, p0_046;
    };
    // 300 rpm for 100 ms: half a revolution, 8,388,608 pulses, 50,000 PUU; the error
    // 300 / 60 x 16777216 x 0.5 / 120 = 349,525 pulses, 2,083 PUU.
    const std::map<int32_t, int32_t> moving = {
        {0, 50000 - 2083}, {1, 50000}, {2, 2083},   {3, 8388608 - 349525}, {4, 8388608}, {5, 349525},
        {6, 0},            {7, 3000},  {8, 0},      {9, 3000},             {10, 0},      {11, 8},
        {12, 8},           {13, 8},    {14, 311},   {15, 10},              {16, 35},     {32, 0x4},
        {33, 0x0B},        {35, 0},    {36, 0},     {37, 0},               {49, 0},      {51, 300},
    };
    const State states[] = {
        {"jogging at 300 rpm",
         [&] {
             Write(1, 44, 16777216);
             Write(1, 45, 100000);
             Write(4, 7, 0x4);   // the third input on, as software put it
             Write(2, 30, 1);
             Write(4, 5, 300);
             Write(4, 5, 4998);
             clock.advance(100);
         },
         moving, 0x0B, 0x83},
        {"at rest",
         [&] {
             Write(4, 5, 0);
             clock.advance(100);
         },
         {{0, 50000}, {1, 50000}, {2, 0}, {3, 8388608}, {5, 0}, {7, 0}, {11, 0}, {12, 0}, {13, 8}, {33, 0x0F}, {51, 0}},
         0x0F, 0x87},
        {"servo off", [&] { Write(2, 30, 0); }, {{33, 0x05}, {35, 0}}, 0x05, 0x05},
        {"an alarm", [&] { Write(0, 1, 0x21); }, {{33, 0x14}, {35, 0x21}}, 0x14, 0x44},
        // Contact B turns an output round: DO1 (servo ready, off with the alarm) shows on,
        // DO5 (servo alarm, on) shows off; the functions themselves are as they were.
        {"DO1 and DO5 of contact B",
         [&] {
             Write(2, 18, 0x01);
             Write(2, 22, 0x07);
         },
         {{33, 0x05}},
         0x05, 0x44},
        {"a load of 4.0 on the motor", [&] { Write(1, 37, 40); }, {{15, 40}}, kSkip, kSkip},
    };
    std::set<int32_t> asked;
    for (const State& st : states) {
        SCOPED_TRACE(st.name);
        st.bring();
        for (const auto& [item, value] : st.items) {
            EXPECT_EQ(Item(item), value) << "item " << item;
            asked.insert(item);
        }
        if (st.p4_009 != kSkip) EXPECT_EQ(Read(4, 9), st.p4_009) << "the DO state word";
        if (st.p0_046 != kSkip) EXPECT_EQ(Read(0, 46), st.p0_046) << "the output states";
    }
    // A status register shows the same item as the monitor read.
    Write(0, 17, 15);
    EXPECT_EQ(Read(0, 9), 40);
    // Every item the drive shows was asked of it here.
    for (const sim::Motor_Item& it : sim::motor_items())
        if (it.simulated) EXPECT_TRUE(asked.count(it.item)) << it.what << " is not checked";
}

// The two-point run of the PR path (P6.003 to P6.005, P5.041's dwell, P5.007 = 1 starts
// it) moves the command from its first point to its second within a pass and dwells
// there, its points given in PUU through the gear; the feedback trails the command while
// it moves and reaches it in the dwell, and the inertia ratio shows the run's estimate
// once it has made one. The stop (P5.007 = 1000) leaves the motor where the command was.
TEST_F(MotorOnTheMonitor, ATwoPointRunMovesThroughTheGearAndShowsItsEstimateOnceMade)
{
    enum { Position = 0, Command = 1, Error = 2, Speed = 7, Inertia = 15 };
    Write(1, 44, 16777216);
    Write(1, 45, 100000);   // 100,000 PUU a revolution
    Write(6, 3, 0);
    Write(6, 5, 400000);    // four revolutions
    Write(5, 41, 200);      // the dwell, ms
    hooks.tuning.passes_to_estimate = 2;
    Write(5, 7, 1);
    clock.advance(hooks.tuning.pass_ms / 2);
    EXPECT_EQ(Item(Command), 200000) << "half way there";
    EXPECT_EQ(Item(Speed), 2400) << "four revolutions a second";
    EXPECT_GT(Item(Error), 0);
    EXPECT_EQ(Item(Position), Item(Command) - Item(Error));
    EXPECT_EQ(Item(Inertia), 10) << "P1.037 before an estimate";
    clock.advance(hooks.tuning.pass_ms / 2 + 100);
    EXPECT_EQ(Item(Command), 400000) << "in the dwell";
    EXPECT_EQ(Item(Position), 400000);
    EXPECT_EQ(Item(Speed), 0);
    clock.advance(100 + hooks.tuning.pass_ms / 4);
    EXPECT_EQ(Item(Command), 300000) << "a quarter of the way back";
    EXPECT_EQ(Item(Speed), -2400);
    clock.advance(hooks.tuning.pass_ms);
    EXPECT_EQ(Item(Inertia), hooks.tuning.estimate_x10) << "the estimate after two passes";
    Write(5, 7, 1000);   // the run ends where it is
    const int32_t stopped = Item(Command);
    EXPECT_GT(stopped, 0);
    clock.advance(1000);
    EXPECT_EQ(Item(Command), stopped);
    EXPECT_EQ(Item(Position), stopped);
}

// ---------------------------------------------------------------- the tuning run
// The program's tuning core over a link to the drive a person runs: a finished run leaves
// the gains the drive's tuning rule gives for its plant and the tuning level it holds, each
// within its record's range, and the wizard's After differs from its Before.
class PersonsTuning : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_clock(&clock);
        {
            std::lock_guard lk(drive.lock());
            served.emplace(drive, cmds, sim::Profile::Vel, 1);
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kStandalonePort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kStandalonePort;
        ASSERT_TRUE(link.InitCom(kStandalonePort, 5, 6));
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kStandalonePort);
        platform::set_clock(nullptr);
    }
    // A whole run as the wizard makes it, to its end.
    void Run(CGAIN_TUNE_AUTO& tune)
    {
        tune.pDevice = &dev;
        tune.Set_Active_AxisStation(0);
        ASSERT_TRUE(tune.Read_Paras_Backup()) << tune.strLastErr;
        ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(8)) << tune.strLastErr;
        ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(2)) << tune.strLastErr;
        ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(1)) << tune.strLastErr;
        CGainMonItem mon;
        mon.Set_Device(&dev);
        mon.bReadTuneStatus = true;
        clock.advance(10000);
        ASSERT_TRUE(mon.ReadMonItem());
        ASSERT_EQ(mon.nTuneProgress.load(), 100);
        ASSERT_TRUE(tune.Read_Paras_Result()) << tune.strLastErr;
        ASSERT_TRUE(tune.Write_AutoTune_Stop()) << tune.strLastErr;
    }
    // The parameter's record as the drive sends it, decoded as the data layer does.
    ::testing::AssertionResult Record(int group, int index, CParaM_Item& item)
    {
        uint16_t words[16] = {};
        if (!dev.CMD_read_para_config(0, group, index, 16, words))
            return ::testing::AssertionFailure() << dev.Get_Last_Error();
        if (!item.Set_Config(group, index, 2, words)) return ::testing::AssertionFailure() << "record refused";
        return ::testing::AssertionSuccess();
    }
    static int32_t Value(const C_PARA_STORAGE& gains, const C_PARA_STORAGE& notches, int group, int index)
    {
        int32_t v = 0;
        C_PARA_STORAGE g = gains, n = notches;
        EXPECT_TRUE(g.Get_Value(group, index, v) || n.Get_Value(group, index, v)) << group << "." << index;
        return v;
    }

    Standalone_Folders folders;
    platform::ManualClock clock{5000};
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    std::optional<sim::Standalone_Serial> served;
    DEVICE_MODULE dev;
};

TEST_F(PersonsTuning, ARunLeavesTheGainsOfTheDrivesRuleForItsPlantWithinTheirRanges)
{
    struct Gain {
        int group, index;
        int32_t value;
    };
    constexpr int32_t kRecordMax = -1;   // the maximum the parameter's record gives
    struct Case {
        const char* name;
        int32_t level;          // P2.105 before the run (0: as the drive holds it)
        int32_t plant_x10;      // the load the motor turns
        std::vector<Gain> after;
    };
    // bw = 10 Hz x level / sqrt(1 + JR): P2.004 2 pi bw, P2.000 and P2.089 a quarter of it,
    // P2.006 and P2.026 bw, P2.025 and P2.049 10000 / (8 bw) within 4 to 50.
    const Case cases[] = {
        {"the factory level on the simulated plant", 0, 30,
         {{2, 4, 345}, {2, 0, 86}, {2, 89, 86}, {2, 6, 55}, {2, 26, 55}, {2, 25, 22}, {2, 49, 22}, {1, 37, 30}}},
        {"the highest level on the bare motor", 21, 0,
         {{2, 4, 1319}, {2, 0, 329}, {2, 89, 329}, {2, 6, 210}, {2, 26, 210}, {2, 25, 5}, {2, 49, 5}, {1, 37, 0}}},
        {"the lowest level, a slow filter at its end", 1, 30,
         {{2, 4, 31}, {2, 0, 7}, {2, 89, 7}, {2, 6, 5}, {2, 26, 5}, {2, 25, 50}, {2, 49, 50}, {1, 37, 30}}},
        {"a load past the inertia ratio's range, which its record's maximum ends", 11, 150000,
         {{2, 4, 6}, {2, 0, 1}, {2, 6, 1}, {2, 25, 50}, {1, 37, kRecordMax}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lk(drive.lock());
            served->hooks.tuning.plant_inertia_x10 = c.plant_x10;
            if (c.level) drive.model().set_param(1, 2, 105, c.level);
        }
        CGAIN_TUNE_AUTO tune;
        ASSERT_NO_FATAL_FAILURE(Run(tune));
        for (const Gain& g : c.after) {
            SCOPED_TRACE(testing::Message() << "P" << g.group << "." << g.index);
            int32_t want = g.value;
            if (want == kRecordMax) {
                CParaM_Item item;
                ASSERT_TRUE(Record(g.group, g.index, item));
                want = int32_t(item.Get_Max());
            }
            EXPECT_EQ(Value(tune.Gain_Result, tune.Notch_Result, g.group, g.index), want);
            int32_t held = 0;
            ASSERT_TRUE(dev.CMD_read_para(0, g.group, g.index, held)) << dev.Get_Last_Error();
            EXPECT_EQ(held, want) << "the stop kept the run's gains";
        }
        // Every value of both sets lies within its record's range, and the loop gains moved.
        for (const C_PARA_STORAGE* set : {&tune.Gain_Result, &tune.Notch_Result})
            for (const ST_PARA_BED& bed : set->vBeds)
                for (int k = 0; k < bed.nSize; ++k) {
                    SCOPED_TRACE(testing::Message() << "P" << bed.nGID << "." << bed.nPID + k);
                    CParaM_Item item;
                    ASSERT_TRUE(Record(bed.nGID, bed.nPID + k, item));
                    EXPECT_GE(bed.nValue[k], item.Get_Min());
                    EXPECT_LE(bed.nValue[k], item.Get_Max());
                }
        for (const auto& [g, i] : {std::pair{2, 0}, std::pair{2, 4}, std::pair{2, 6}})
            EXPECT_NE(Value(tune.Gain_Backup, tune.Notch_Backup, g, i), Value(tune.Gain_Result, tune.Notch_Result, g, i))
                << "P" << g << "." << i << ": After is Before";
    }
}

// The monitor items a drive on line answers whatever its motor does: its bus voltage, the
// temperature of its power stage and the type of its motor's encoder, each from the
// drive's table.
TEST_F(PersonsTuning, TheMonitorReadsTheBusVoltageTheTemperatureAndTheEncoderTypeOfADriveOnLine)
{
    ASSERT_FALSE(sim::held_monitor_items().empty());
    for (const sim::Held_Item& h : sim::held_monitor_items()) {
        SCOPED_TRACE(h.what);
        int32_t v = 0;
        ASSERT_TRUE(dev.CMD_read_monitor_data(0, h.item, v)) << dev.Get_Last_Error();
        EXPECT_EQ(v, h.value);
        EXPECT_GT(v, 0);
    }
}

// ---------------------------------------------------------------- a Kip with modules
class StandaloneKip : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path prog = platform::AppPaths::program_dir();
        fs::create_directories(prog / "Data");
        fs::copy_file(fs::path(VADOZ_SOURCE_DIR) / "data/Data/HW Module Spec.csv", prog / "Data/HW Module Spec.csv");
        testsupport::write_bytes(folders.dir / "APP.ini", "");
        ini = std::make_unique<platform::IniFile>(folders.dir / "APP.ini");
        saved_ini = IniCfg::pAppIni;
        IniCfg::pAppIni = ini.get();
        {
            std::lock_guard lk(drive.lock());
            mods.emplace(drive.model(), cmds, kStation);
            // Values of the drive's own: a parameter of axis 2 and one of the control module.
            drive.model().set_param(2, 1, 7, 4321);
            drive.model().set_param(200, 4, 3, -77);
        }
        std::string why;
        ASSERT_TRUE(mods->start_ftp(0, why)) << why;
        ini->WriteInteger("Drive_FTP", "Port", mods->ftp_port());
        ASSERT_TRUE(drive.start());
        ASSERT_TRUE(dev.CreateComm(5));
        dev.ComInf.nCOMM_Type = 5;
        dev.ComInf.tcp_ip = "127.0.0.1";
        dev.ComInf.nPort = drive.port();
        ASSERT_TRUE(dev.Connect()) << dev.Get_Last_Error();
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        mods.reset();
        IniCfg::pAppIni = saved_ini;
    }
    static constexpr uint8_t kStation = 1;
    Standalone_Folders folders;
    std::unique_ptr<platform::IniFile> ini;
    platform::IniFile* saved_ini = nullptr;
    sim::Sim_Commands cmds;
    sim::Sim_Mbtcp_Drive drive{sim::Mbtcp_Framing::MBAP, kStation};
    sim::Standalone_Hooks hooks{drive.model(), cmds, sim::Profile::Kip, kStation};
    std::optional<sim::Standalone_Modules> mods;
    DEVICE_MODULE dev;
};

TEST_F(StandaloneKip, AReadOfTheWholeDriveFillsTheSetAndTheHardwareConfiguration)
{
    CParaM_Worker ds;
    CParaM_Function fn;
    ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &ds, 2)) << fn.Get_Last_Error();
    EXPECT_TRUE(ds.Is_Loaded_From_Drive());
    // A unit per station of the modules, with the drive's values.
    std::vector<int> stations;
    for (CParaM_MUnit* u : ds.ModuleList) stations.push_back(u->nStationID);
    std::sort(stations.begin(), stations.end());
    EXPECT_EQ(stations, (std::vector<int>{1, 2, 3, 100, 200}));
    ASSERT_NE(ds.Get_MUnit_By_StationID(2), nullptr);
    EXPECT_EQ(ds.Get_MUnit_By_StationID(2)->Get_Para_By_GPID(1, 7)->Get_Value(), 4321);
    EXPECT_EQ(ds.Get_MUnit_By_StationID(200)->Get_Para_By_GPID(4, 3)->Get_Value(), -77);
    EXPECT_EQ(ds.Get_MUnit_By_StationID(3)->Get_Para_By_GPID(1, 7)->Get_Value(), 0);
    // Each unit holds the groups its control module tells, P0 to P8 of 120 parameters (the
    // gain window's P1.037 among them), each starting at its record's default: the control
    // mode PT, the inputs and outputs with the family's functions.
    for (CParaM_MUnit* u : ds.ModuleList) {
        SCOPED_TRACE(u->nStationID);
        for (int g = 0; g < 9; ++g) EXPECT_EQ(u->Get_Group_Capacity_by_GID(g), 120) << "P" << g;
    }
    const CParaM_MUnit* axis3 = ds.Get_MUnit_By_StationID(3);
    for (const auto& [g, i, v] : {std::tuple{1, 1, 0}, std::tuple{2, 10, 0x101}, std::tuple{2, 12, 0x109},
                                  std::tuple{2, 21, 0x108}, std::tuple{1, 55, 3000}}) {
        SCOPED_TRACE(testing::Message() << "P" << g << "." << i);
        EXPECT_EQ(axis3->Get_Para_By_GPID(g, i)->Get_Value(), v);
        EXPECT_EQ(axis3->Get_Para_By_GPID(g, i)->Get_Default(), v);
    }
    // The hardware configuration the device takes from the set: its three drive-module axes.
    ASSERT_NE(ds.mptr_HWC, nullptr);
    ASSERT_TRUE(dev.HWC_Set_Info(ds.mptr_HWC.get())) << dev.Get_Last_Error();
    EXPECT_TRUE(dev.Has_Axis());
    std::vector<int> axes;
    ASSERT_TRUE(dev.HWC_Get_All_DM_Axis_ID_List(axes));
    std::sort(axes.begin(), axes.end());
    EXPECT_EQ(axes, (std::vector<int>{1, 2, 3}));
    // A drive module's P2.002 is its position feed forward gain, read over the link as it
    // stands; only the control module's is the file handshake.
    int32_t feed_forward = 0;
    ASSERT_TRUE(dev.CMD_read_para(2, 2, 2, feed_forward)) << dev.Get_Last_Error();
    EXPECT_EQ(feed_forward, sim::kip_default(2, 2));
    EXPECT_NE(feed_forward, 0);
    // A value written over the link is in the next file the drive prepares.
    ASSERT_TRUE(dev.CMD_write_para(2, 1, 7, 99)) << dev.Get_Last_Error();
    CParaM_Worker again;
    ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &again, 2)) << fn.Get_Last_Error();
    EXPECT_EQ(again.Get_MUnit_By_StationID(2)->Get_Para_By_GPID(1, 7)->Get_Value(), 99);
}

} // namespace
