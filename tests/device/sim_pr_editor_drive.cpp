// The PR editor's drive work against the simulated drive over Modbus RTU on a pseudo-
// terminal: "Write all paths" in ascending path order after the statements (a refused
// statement write writes no path and does not open the paths), one path and its read-back
// with the three-axis drive's per-axis data words, a path run and stop through the
// trigger P5.007, the monitor's busy and final values, and the gear ratio refused while
// the servo is on.
#include "Communication/BASE_COMM.h"
#include "Motion/PR_Path.h"
#include "Motion/PrMode_Drive.h"
#include "Motion/PrMode_Rules.h"
#include "Motion/PrMode_Unit.h"
#include "PrEncode/KvrStatements.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/param/param_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_PR.h"
#include "tests/sim/Sim_PR_Trigger.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Stands for no real port: Start ties this number to the drive's pseudo-terminal path, InitCom
// then opens that path, and TearDown removes the entry again.
constexpr int kPort = 957;

// A parameter write as the drive saw it: first register and register count.
struct Wr {
    int addr, count;
    bool operator==(const Wr&) const = default;
};
// Lets a failed comparison print the register in hex, the way the drive addresses it: a block of
// four registers at 1548 shows as {0x60c x4}.
std::ostream& operator<<(std::ostream& os, const Wr& w) { return os << std::hex << "{0x" << w.addr << " x" << std::dec << w.count << "}"; }

// A device that owns its parameter store. The destructor takes the store's pointer out of the base
// class first, because the member ds is destroyed before the base destructor runs and would leave
// it dangling.
class Pr_Device : public DEVICE_MODULE {
public:
    ~Pr_Device() override { Set_ParaM_Worker(nullptr); }
    // Each call builds a new worker, so only the unit of the latest call is in the device's store.
    // The returned pointer is what the fixture keeps as unit.
    CParaM_MUnit* Add_Unit(int station)
    {
        ds = std::make_unique<CParaM_Worker>();
        Set_ParaM_Worker(ds.get());
        auto* u = new CParaM_MUnit(ds.get());
        u->nStationID = station;
        u->Setup_Group_Size(8, 0);
        for (int g = 0; g < 8; ++g) u->Setup_Group_Capacity(g, 100);
        ds->ModuleList.push_back(u);
        return u;
    }
    std::unique_ptr<CParaM_Worker> ds;
};

// Joins three parts: the store in dev, a Modbus link, and the simulated drive at the other end of
// the pseudo-terminal. The tests act through pr_mode on the store and the link, then check what
// arrived with writes(), at_drive() and triggers(). There is no SetUp, so each test must call
// Start itself before it touches dev or unit.
class PrEditorDrive : public ::testing::Test {
protected:
    // The series number goes into the device identity and so decides which drive kind the pr_mode
    // functions see; the tests use 6 for the three-axis drive and 7 otherwise.
    void Start(int series)
    {
        device_test::temp_root();
        // The hooks are chained from trigger over faults and missing to cmds. This happens without
        // the lock, so it has to come before drive.start().
        missing.next = &cmds;
        faults.next = &missing;
        trigger.next = &faults;
        drive.model().hook = &trigger;
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = int16_t(series);
        dev.ReadDevInf = dev.DevInf;
        dev.PR_Path_Max_Size = 99;
        dev.Get_Comm()->ComInf.nPort = kPort;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
        with_drive([](sim::Drive_Model& m) { sim::put_statement_info(m, 9000, 12000); });
        unit = dev.Add_Unit(0);
        // Every path gets its own data value, so a block sent to the wrong place shows up. Path 17
        // gets the definition 0x102 (17 % 16 = 1, shifted by 8, plus 2) and the data 16993. All
        // are marked modified, which lets a test see whether a write clears the mark.
        for (int p = 1; p <= 99; ++p) set_path(p, 0x00000002 | uint32_t(p % 16) << 8, p * 1000 - 7);
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // Runs f with the drive's lock held. Keep at_drive() and triggers() out of f, since they take
    // that lock themselves.
    template <class F>
    void with_drive(F f)
    {
        std::lock_guard lk(drive.lock());
        f(drive.model());
    }
    void set_path(int path, uint32_t def, int32_t data)
    {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        unit->Get_Para_By_GPID(g, i)->Set_Value_And_Modified(int32_t(def), 0, true);
        unit->Get_Para_By_GPID(g, i + 1)->Set_Value_And_Modified(data, 0, true);
    }
    // Writes of parameters of groups 5 to 7 (registers 0x500..0x7FF) since the last call.
    std::vector<Wr> writes()
    {
        const auto all = drive.requests();
        std::vector<Wr> out;
        for (size_t k = seen; k < all.size(); ++k) {
            const auto& p = all[k].pdu;
            // Byte 0 is the station and byte 1 the function. The size check comes first because
            // the register count is read from bytes 4 and 5.
            if (p.size() < 6 || (p[1] != 0x10 && p[1] != 0x06)) continue;
            // The mask drops the axis, which sits in the bits from 13 up: P6.006 of axis 1 is
            // register 0x260C and is listed as 0x60C. Writes to different axes therefore look
            // alike here.
            const int addr = (p[2] << 8 | p[3]) & 0x1FFF;
            if (addr < 0x500 || addr > 0x7FF) continue;
            out.push_back({addr, p[1] == 0x06 ? 1 : (p[4] << 8 | p[5])});
        }
        seen = all.size();
        return out;
    }
    // A parameter fills two registers, low word first. P6.007 of axis 1 is read from 0x260E and
    // 0x260F.
    int32_t at_drive(int axis, int g, int i)
    {
        std::lock_guard lk(drive.lock());
        const uint16_t r = uint16_t(((axis << 13) ^ (g << 8)) + 2 * i);
        return int32_t(uint32_t(drive.model().reg(1, r)) | uint32_t(drive.model().reg(1, uint16_t(r + 1))) << 16);
    }
    void servo(bool on)
    {
        with_drive([&](sim::Drive_Model& m) { m.set_param(1, 0, 46, on ? 2 : 0); });
    }
    // Returns a copy made under the lock, so the caller can compare it while the drive goes on
    // running.
    std::vector<int32_t> triggers()
    {
        std::lock_guard lk(drive.lock());
        return trigger.triggers[1];
    }

    // The hooks are declared before the drive because members are destroyed in reverse order: the
    // drive, whose model points at trigger, must go before they do.
    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    sim::Sim_PR_Faults faults;
    sim::Sim_PR_Trigger trigger;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    size_t seen = 0;
    Pr_Device dev;
    CParaM_MUnit* unit = nullptr;
    testsupport::Recording_Ui ui;
};

TEST_F(PrEditorDrive, WriteAllPathsSendsEachPathAsOneBlockInAscendingOrder)
{
    Start(7);
    std::vector<int> told;
    pr_mode::Write_All_Request r;
    r.path_count = 99;
    r.written = [&](int p) { told.push_back(p); };
    std::string failure;
    writes();
    ASSERT_TRUE(pr_mode::Write_All_Paths(dev, r, failure)) << failure;
    std::vector<Wr> expected;
    for (int p = 1; p <= 99; ++p) {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(p, g, i);
        // One block holds the definition and the data, two registers each. Path 3 starts at
        // P6.006, so it is expected at 6 * 256 + 12 = 0x60C with a count of 4.
        expected.push_back({g * 256 + 2 * i, 4});
    }
    EXPECT_EQ(writes(), expected);
    EXPECT_EQ(told.size(), 99u);
    EXPECT_EQ(told.back(), 99);
    // The two ends of the range and the pair around the group change: path 49 takes indexes 98 and
    // 99, the last of a 100-entry group.
    for (int p : {1, 49, 50, 99}) {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(p, g, i);
        EXPECT_EQ(at_drive(0, g, i + 1), p * 1000 - 7) << p;
        EXPECT_FALSE(unit->Get_Para_By_GPID(g, i)->Is_Modified()) << p;
    }
}

TEST_F(PrEditorDrive, ARefusedStatementWriteWritesNoPath)
{
    Start(7);
    KvrStatements program(60160, 1152, 64);
    program.AddNewStatement();
    pr_mode::Write_All_Request r;
    r.path_count = 99;
    // Both this flag and the program are set so that the statements are written ahead of the
    // paths; the refusal below is meant for that step.
    r.supports_statements = true;
    r.statements = &program;
    {
        std::lock_guard lk(drive.lock());
        faults.fail_block(1);
    }
    const auto commands_before = cmds.cmd_writes.size();
    writes();
    std::string failure;
    EXPECT_FALSE(pr_mode::Write_All_Paths(dev, r, failure));
    EXPECT_FALSE(failure.empty());
    // Group 6 starts at register 0x600, so any path write would be at or above it, while writes to
    // group 5 are allowed.
    for (const Wr& w : writes()) EXPECT_LT(w.addr, 0x600) << w;
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(cmds.cmd_writes.size(), commands_before) << "the paths were made writable";
    }
    // Path 1 keeps its mark, so the store still shows it as not yet written.
    EXPECT_TRUE(unit->Get_Para_By_GPID(6, 2)->Is_Modified());

    // Off-line nothing is asked.
    dev.Get_Comm()->CloseCom();
    EXPECT_FALSE(pr_mode::Write_All_Paths(dev, r, failure));
    EXPECT_EQ(failure, "It's Off-Line now! Please Set it On-Line!");
}

TEST_F(PrEditorDrive, RunStopAndTheMonitorOfTheRunningPath)
{
    Start(7);
    bool servo_off = false;
    std::string failure;
    servo(false);
    EXPECT_FALSE(pr_mode::Run_Path(dev, 0, 5, servo_off, failure));
    EXPECT_TRUE(servo_off);
    EXPECT_TRUE(triggers().empty());

    servo(true);
    // The first read of the trigger after the run reports busy and the next one the final value,
    // so the order of the two polls below matters.
    with_drive([&](sim::Drive_Model&) { trigger.busy_reads = 1; });
    ASSERT_TRUE(pr_mode::Run_Path(dev, 0, 5, servo_off, failure)) << failure;
    const auto busy = pr_mode::Poll_Monitor(dev, 0);
    ASSERT_TRUE(busy.ok) << busy.failure;
    // A busy path reads as 10000 plus its number; Monitor_Path takes the 10000 off again.
    EXPECT_EQ(busy.value, 10005);
    EXPECT_EQ(pr_mode::Monitor_Path(busy.value), 5);
    const auto done = pr_mode::Poll_Monitor(dev, 0);
    EXPECT_EQ(done.value, 5);
    // Busy and finished values of one path must give the same cursor position, or the monitor's
    // view would jump when the path ends.
    EXPECT_EQ(pr_mode::Monitor_Cursor_Top(busy.value, 0, 10), pr_mode::Monitor_Cursor_Top(done.value, 0, 10));
    ASSERT_TRUE(pr_mode::Stop_Path(dev, 0, failure)) << failure;
    EXPECT_EQ(triggers(), (std::vector<int32_t>{5, 1000}));
    EXPECT_EQ(pr_mode::Poll_Monitor(dev, 0).value, 1000);

    // The gear ratio is refused while the servo is on.
    const int32_t gear[2] = {3, 4};
    EXPECT_FALSE(dev.CMD_write_para_N(0, 1, 44, 2, gear));
    servo(false);
    EXPECT_TRUE(dev.CMD_write_para_N(0, 1, 44, 2, gear));

    // A closed link stops the monitor without asking the drive.
    dev.Get_Comm()->CloseCom();
    const auto before = drive.requests().size();
    const auto closed = pr_mode::Poll_Monitor(dev, 0);
    EXPECT_TRUE(closed.link_closed);
    EXPECT_FALSE(closed.ok);
    EXPECT_EQ(drive.requests().size(), before);
}

TEST_F(PrEditorDrive, ThreeAxisPathsSendEachAxisItsOwnDataWord)
{
    Start(6); // the three-axis drive: Dev01 0x30006
    ASSERT_TRUE(pr_mode::Is_Three_Axis_Drive(dev));
    pr_mode::PrPanelFields f;
    f.type = 15;
    f.ins = f.autoRun = f.incCap = f.acc = f.dec = f.spd = f.dly = f.ovlp = f.sel = 0;
    // Axis 0 is sent as typed and the other two doubled: 100, -20, 30 become the words 100, -40,
    // 60. With the other fields at 0, the definition is just the type, 15 = 0x0F.
    f.data = "100", f.data2 = "-20", f.data3 = "30";
    pr_mode::PrFoldContext ctx;
    const auto folded = pr_mode::Fold_Path_Fields(f, 0, 0, ctx);
    ASSERT_TRUE(pr_mode::Store_Folded_Path(*unit, 3, folded, true));
    std::string failure;
    ASSERT_TRUE(pr_mode::Write_Path(dev, 0, 3, failure)) << failure;
    EXPECT_EQ(at_drive(0, 6, 7), 100);
    EXPECT_EQ(at_drive(1, 6, 7), -40);
    EXPECT_EQ(at_drive(2, 6, 7), 60);
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(uint32_t(at_drive(axis, 6, 6)), 0x0Fu) << axis;

    // Read back into a cleared store; the display halves the circular values again.
    unit->Clear_PR_Axis_Words();
    ASSERT_TRUE(pr_mode::Read_Path(dev, 0, 3, failure)) << failure;
    const auto shown = pr_mode::Show_Path_Fields(0x0F, pr_mode::Path_Axis_Words(*unit, 3));
    EXPECT_EQ(shown.data, "100");
    EXPECT_EQ(shown.data2, "-20");
    EXPECT_EQ(shown.data3, "30");
    unit->Clear_PR_Axis_Words();
    ASSERT_TRUE(pr_mode::Read_Axis_Words(dev, 99, failure)) << failure;
    // The store holds the raw words, so the doubled values are expected here, not the displayed
    // ones.
    EXPECT_EQ(pr_mode::Path_Axis_Words(*unit, 3), (std::array<int32_t, 3>{100, -40, 60}));
}

TEST_F(PrEditorDrive, TheMonitorAsksAtMostOncePer300msAndNeverWhileOff)
{
    Start(7);
    uint32_t now = 1000;
    pr_mode::Pr_Monitor monitor([&] { return now; });
    const auto trigger_reads = [&] {
        size_t n = 0;
        for (const auto& r : drive.requests())
            n += r.function == 0x03 && r.pdu.size() >= 4 && (r.pdu[2] << 8 | r.pdu[3]) == 0x050E;
        return n;
    };
    pr_mode::Monitor_Poll poll;
    for (int k = 0; k < 10; ++k, now += 100) EXPECT_FALSE(monitor.Tick(dev, 0, poll));
    EXPECT_EQ(trigger_reads(), 0u);
    ASSERT_TRUE(monitor.Set_Enabled(dev, true));
    int polls = 0;
    for (int k = 0; k < 30; ++k, now += 50) polls += monitor.Tick(dev, 0, poll);   // 1.5 s in 50 ms steps
    // The clock runs from 2000 to 3450 in this loop. The first tick after switching on polls at
    // once, then 2300, 2600, 2900 and 3200 follow; 3500 is no longer reached.
    EXPECT_EQ(polls, 5);
    EXPECT_EQ(trigger_reads(), 5u);
    EXPECT_TRUE(poll.ok) << poll.failure;
    // The clock wraps at 32 bits without a burst of polls.
    now = 0xFFFFFF00u;
    polls = 0;
    // The clock passes zero after six steps: 0xFFFFFF00 + 300 gives 44, and the unsigned
    // difference is still 300. Comparing the times directly would go wrong here.
    for (int k = 0; k < 12; ++k, now += 50) polls += monitor.Tick(dev, 0, poll);
    EXPECT_LE(polls, 3);
    monitor.Set_Enabled(dev, false);
    const size_t off = trigger_reads();
    // Steps of 400 ms exceed the interval, so every one of these ticks would poll if the monitor
    // were on.
    for (int k = 0; k < 10; ++k, now += 400) EXPECT_FALSE(monitor.Tick(dev, 0, poll));
    EXPECT_EQ(trigger_reads(), off);
    // A closed link: switching on is refused; a running monitor's next poll switches it off.
    ASSERT_TRUE(monitor.Set_Enabled(dev, true));
    dev.Get_Comm()->CloseCom();
    now += 400;
    // Tick still answers true, because the caller has to learn of the closed link from poll; no
    // read reaches the drive.
    EXPECT_TRUE(monitor.Tick(dev, 0, poll));
    EXPECT_TRUE(poll.link_closed);
    EXPECT_FALSE(monitor.Enabled());
    EXPECT_FALSE(monitor.Set_Enabled(dev, true));
    EXPECT_EQ(trigger_reads(), off);
}

TEST_F(PrEditorDrive, APageStoresAllItsValuesOrNone)
{
    Start(7);
    for (int i : {20, 21}) {
        auto r = param_test::record23(65500, 0, 0, 0x0001);
        ASSERT_TRUE(unit->Import_Config(5, i, 3, 16, r.data(), false));
        // Both start at 1 without a mark, so a stored 5 counts as a change and a stored 1 does
        // not.
        unit->Get_Para_By_GPID(5, i)->Set_Value_And_Modified(1, 0, false);
    }
    std::string failure;
    // A text that is no number, and a value beyond the maximum, after a good value.
    for (const char* bad : {"abc", "70000"}) {
        // The good value comes first on purpose: storing entry by entry would already have changed
        // P5.020 when P5.021 is refused, so all texts must be checked before any is stored. 70000
        // is above the limit of 65500 set in the record.
        EXPECT_FALSE(pr_mode::Store_Page_Values(dev, 0, {{5, 20, "5"}, {5, 21, bad}}, failure)) << bad;
        EXPECT_FALSE(failure.empty()) << bad;
        EXPECT_EQ(unit->Get_Para_By_GPID(5, 20)->Get_Value(), 1) << "a value before the refused one was stored";
        EXPECT_FALSE(unit->Get_Para_By_GPID(5, 20)->Is_Modified()) << bad;
    }
    ASSERT_TRUE(pr_mode::Store_Page_Values(dev, 0, {{5, 20, "5"}, {5, 21, "1"}}, failure)) << failure;
    EXPECT_EQ(unit->Get_Para_By_GPID(5, 20)->Get_Value(), 5);
    EXPECT_TRUE(unit->Get_Para_By_GPID(5, 20)->Is_Modified());
    EXPECT_FALSE(unit->Get_Para_By_GPID(5, 21)->Is_Modified()) << "an unchanged value got its mark";

    // Without a station nothing reaches the data set or the drive.
    writes();
    EXPECT_FALSE(pr_mode::Store_Page_Values(dev, pr_mode::PR_NO_STATION, {{5, 20, "6"}}, failure));
    EXPECT_EQ(failure, "Getting device station failed!");
    EXPECT_FALSE(pr_mode::Write_Path(dev, pr_mode::PR_NO_STATION, 1, failure));
    EXPECT_EQ(pr_mode::Poll_Monitor(dev, pr_mode::PR_NO_STATION).failure, "Getting device station failed!");
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(unit->Get_Para_By_GPID(5, 20)->Get_Value(), 5);
}

} // namespace
