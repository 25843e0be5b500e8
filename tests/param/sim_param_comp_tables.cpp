// The compensation tables against the simulated drive on a pseudo-terminal (Modbus RTU):
// the cogging table read, written and kept through the hidden table registers with the
// drive's pauses, the dead-time table read through P5.012, failures part way with the
// drive's modes afterwards, and the table codes kept out of every log and frame dump.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/FwTableManager.h"
#include "param_test_util.h"
#include "platform/Clock.h"
#include "tests/support/Reply_Wait_Floor.h"
#include "tests/support/Step_Clock.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Comp_Tables.h"
#include "tests/sim/Sim_Drive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPort = 963;
constexpr uint16_t R_CMD = 0x0210, R_DT = 0x0518, R_KEEP = 0x1F54, R_INDEX = 0x1F5A, R_VALUE = 0x1F5C;

using Step_Clock = testsupport::Step_Clock;

// One request as the tests compare them: 'R' or 'W', the register within the axis, and
// for a write its value.
struct Op {
    char kind;
    uint16_t reg;
    int32_t value = 0;
    bool operator==(const Op&) const = default;
};

class CompTablesOnWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        param_test::temp_root();
        drive.model().hook = &tables;
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        dev.Get_Comm()->ComInf.nPort = kPort;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
        drive.clear_log();
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    template <class F>
    auto with_drive(F f)
    {
        std::lock_guard lk(drive.lock());
        return f(tables);
    }
    std::vector<Op> ops()
    {
        std::vector<Op> out;
        for (const auto& r : drive.requests()) {
            const uint16_t reg = uint16_t((r.pdu[2] << 8 | r.pdu[3]) & 0x1FFF);
            if (r.function == 0x03) out.push_back({'R', reg});
            else if (r.function == 0x10 && r.pdu.size() >= 11)
                out.push_back({'W', reg, int32_t(uint32_t(r.pdu[7] << 8 | r.pdu[8]) | uint32_t(r.pdu[9] << 8 | r.pdu[10]) << 16)});
            else out.push_back({'?', reg});
        }
        return out;
    }
    static std::vector<Op> hidden_on()
    {
        const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
        return {{'W', R_CMD, c.Protected_Access}, {'W', R_CMD, c.Hidden_Groups}};
    }
    static std::vector<Op> hidden_off() { return {{'W', R_CMD, 0}, {'W', R_CMD, DEVICE_CMD_Settings::Codes().Hidden_Groups}}; }
    static std::map<uint32_t, size_t> count(const std::vector<uint32_t>& sleeps)
    {
        std::map<uint32_t, size_t> m;
        for (uint32_t s : sleeps) ++m[s];
        return m;
    }
    bool hidden_open() { return with_drive([](sim::Sim_Comp_Tables& t) { return t.cmds.stations[1].hidden_open; }); }
    int32_t cmd_reg() { return with_drive([](sim::Sim_Comp_Tables& t) { return t.cmds.stations[1].last_code; }); }

    sim::Sim_Commands cmds;
    sim::Sim_Comp_Tables tables{cmds};
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    DEVICE_MODULE dev;
    CParaM_Function fn;
};

} // namespace

TEST_F(CompTablesOnWire, CoggingTableIsReadWrittenAndKeptWithTheDrivesPauses)
{
    const std::vector<int32_t> drive_table = with_drive([](sim::Sim_Comp_Tables& t) { return t.cogging; });
    CoggingTableManager table;
    {
        Step_Clock clk;
        ASSERT_TRUE(fn.Read_Cogging_Table(&dev, &table)) << fn.Get_Last_Error();
        std::vector<uint32_t> expected;
        for (int i = 0; i < 128; ++i) expected.insert(expected.end(), {2u, 10u});
        EXPECT_EQ(clk.sleeps, expected);
    }
    EXPECT_EQ(table.To_String(), "startIndex=0, endIndex=127, Table is not null.");
    for (int i = 0; i < 128; ++i) ASSERT_EQ(table.Get_Value(i), drive_table[size_t(i)]) << i;
    std::vector<Op> expected = hidden_on();
    for (int i = 0; i < 128; ++i) expected.insert(expected.end(), {{'W', R_INDEX, i}, {'R', R_VALUE}});
    for (const Op& o : hidden_off()) expected.push_back(o);
    EXPECT_EQ(ops(), expected);
    EXPECT_FALSE(hidden_open());

    // Written back with new entries: 25 pauses of 3 ms, one after every fifth entry.
    for (int i = 0; i < 128; ++i) table.Set_Value(i, -3 * i + 11);
    drive.clear_log();
    {
        Step_Clock clk;
        table.Write_Table(&dev);
        EXPECT_EQ(count(clk.sleeps), (std::map<uint32_t, size_t>{{3u, 25u}}));
    }
    expected = hidden_on();
    expected.push_back({'W', R_CMD, DEVICE_CMD_Settings::Table_Codes().Table_Write_Mode});
    for (int i = 0; i < 128; ++i) expected.insert(expected.end(), {{'W', R_INDEX, i}, {'W', R_VALUE, -3 * i + 11}});
    for (const Op& o : hidden_off()) expected.push_back(o);
    EXPECT_EQ(ops(), expected);
    with_drive([](sim::Sim_Comp_Tables& t) {
        EXPECT_EQ(t.entries_stored, 128);
        for (int i = 0; i < 128; ++i) EXPECT_EQ(t.cogging[size_t(i)], -3 * i + 11) << i;
        EXPECT_EQ(t.keeps, 0);
    });

    drive.clear_log();
    table.Keep_Table_In_Drive(&dev);
    expected = hidden_on();
    expected.push_back({'W', R_KEEP, DEVICE_CMD_Settings::Table_Codes().Table_Keep});
    for (const Op& o : hidden_off()) expected.push_back(o);
    EXPECT_EQ(ops(), expected);
    with_drive([](sim::Sim_Comp_Tables& t) {
        EXPECT_EQ(t.keeps, 1);
        EXPECT_EQ(t.kept, t.cogging);
    });
    EXPECT_FALSE(hidden_open());
}

TEST_F(CompTablesOnWire, DeadTimeTableIsReadThroughP5012WithoutPauses)
{
    const std::vector<int32_t> drive_table = with_drive([](sim::Sim_Comp_Tables& t) { return t.dead_time; });
    DeadTimeTableManager table;
    Step_Clock clk;
    ASSERT_TRUE(fn.Read_DeadTime_Table(&dev, &table)) << fn.Get_Last_Error();
    EXPECT_TRUE(clk.sleeps.empty());
    EXPECT_EQ(table.Get_Table_Size(), 33);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(table.Get_Value(i), drive_table[size_t(i)]) << i;
    std::vector<Op> expected{{'W', R_CMD, DEVICE_CMD_Settings::Table_Codes().DeadTime_Read_Mode}};
    for (int i = 0; i < 33; ++i) expected.push_back({'R', R_DT});
    expected.push_back({'W', R_CMD, 0});
    EXPECT_EQ(ops(), expected);
    with_drive([](sim::Sim_Comp_Tables& t) { EXPECT_FALSE(t.dead_time_mode); });
}

// A failure part way: the entries before it read, the rest 0, the function object's text
// is the device's, and the drive's modes as the operation leaves them: the cogging read
// leaves the hidden groups open; the dead-time read leaves its mode (P2.008 back at 0) once.
TEST_F(CompTablesOnWire, FailurePartWayLeavesTheReadEntriesAndTheDrivesModes)
{
    struct Case {
        const char* name;
        int fail_at;
        bool cogging;
    };
    for (const Case c : {Case{"cogging entry 10", 10, true}, Case{"dead-time entry 5", 5, false},
                         Case{"first dead-time entry", 0, false}}) {
        SCOPED_TRACE(c.name);
        with_drive([&](sim::Sim_Comp_Tables& t) {
            t.fail_cogging_entry = c.cogging ? c.fail_at : -1;
            t.fail_dead_time_read = c.cogging ? -1 : c.fail_at;
        });
        drive.clear_log();
        param_test::Log_Capture log;
        CoggingTableManager cog;
        DeadTimeTableManager dt;
        IFwTableManager& table = c.cogging ? static_cast<IFwTableManager&>(cog) : dt;
        const bool ok = c.cogging ? fn.Read_Cogging_Table(&dev, &cog) : fn.Read_DeadTime_Table(&dev, &dt);
        EXPECT_FALSE(ok);
        const std::string text = fn.Get_Last_Error();
        EXPECT_NE(text.find(c.cogging ? "Para(-1, 46)" : "Para(5, 12)"), std::string::npos) << text;
        EXPECT_EQ(log.errors().back(), "(400): " + text + " CParaM_Function::" +
                                          (c.cogging ? "Read_Cogging_Table" : "Read_DeadTime_Table") + "::");
        const std::vector<int32_t> drive_table =
            with_drive([&](sim::Sim_Comp_Tables& t) { return c.cogging ? t.cogging : t.dead_time; });
        for (int i = 0; i < int(table.Get_Table_Size()); ++i)
            EXPECT_EQ(table.Get_Value(i), i < c.fail_at ? drive_table[size_t(i)] : 0) << i;
        const std::vector<Op> sent = ops();
        if (c.cogging) {
            EXPECT_TRUE(hidden_open());
            EXPECT_EQ(sent.back(), (Op{'R', R_VALUE}));
            // Opened again for the next case, as a later operation would.
        } else {
            EXPECT_EQ(sent.back(), (Op{'W', R_CMD, 0}));
            EXPECT_EQ(sent.size(), size_t(1 + c.fail_at + 1 + 1));
            EXPECT_EQ(cmd_reg(), 0);
            with_drive([](sim::Sim_Comp_Tables& t) { EXPECT_FALSE(t.dead_time_mode); });
        }
    }
    // P5.012 answers as the data-array window again.
    with_drive([](sim::Sim_Comp_Tables& t) {
        t.fail_dead_time_read = -1;
        t.cmds.data_array[0] = 4242;
    });
    int32_t v = 0;
    ASSERT_TRUE(dev.CMD_read_para(0, 5, 12, v)) << dev.Get_Last_Error();
    EXPECT_EQ(v, 4242);
}

// Every read of P5.012 in the dead-time mode moves the drive to its next entry, so a read
// that the link asked for twice cannot be told from the next one. An answer that comes
// after the link's wait (and so after the link has asked again) ends the read as failed:
// no entry ever holds a neighbour's value, and a later read finds the table whole.
TEST_F(CompTablesOnWire, LateAnswerFailsTheDeadTimeReadInsteadOfShiftingItsEntries)
{
    const std::vector<int32_t> drive_table = with_drive([](sim::Sim_Comp_Tables& t) { return t.dead_time; });
    const int late_entry = 4;
    // The drive's answers in order: the mode write, then one a read; the read of entry
    // late_entry is answered after the link's wait has passed, inside the wait of the
    // link's second try.
    const int late_ms = int(testsupport::Answered_Wait_Ms) * 3 / 2;
    drive.inject({sim::Fault::None, 1 + late_entry});
    drive.inject({sim::Fault::Late_Answer, 1, late_ms});
    DeadTimeTableManager table;
    EXPECT_FALSE(fn.Read_DeadTime_Table(&dev, &table));
    for (int i = 0; i < int(table.Get_Table_Size()); ++i) {
        const int32_t v = table.Get_Value(i);
        EXPECT_TRUE(v == 0 || v == drive_table[size_t(i)]) << "entry " << i << " holds " << v;
        if (i < late_entry) {
            EXPECT_EQ(v, drive_table[size_t(i)]) << i;
        }
    }
    // The drive sent its late answer; a new read takes the whole table.
    std::this_thread::sleep_for(std::chrono::milliseconds(late_ms));
    drive.clear_faults();
    DeadTimeTableManager again;
    ASSERT_TRUE(fn.Read_DeadTime_Table(&dev, &again)) << fn.Get_Last_Error();
    for (int i = 0; i < 33; ++i) EXPECT_EQ(again.Get_Value(i), drive_table[size_t(i)]) << i;
    with_drive([](sim::Sim_Comp_Tables& t) { EXPECT_FALSE(t.dead_time_mode); });
}

// With configured codes (which the drive shares), every table operation and a refused
// keep write: no log entry, no link trace and no failure text shows a code, in decimal or
// as the bytes of a frame, nor the check bytes of the frames that carried one.
TEST_F(CompTablesOnWire, TableCodesNeverAppearInLogsOrFrameDumps)
{
    testsupport::Temp_Dir dir;
    platform::IniFile ini(dir.path() / "APP.ini");
    ini.WriteString("Comm_Secret", "TableCodes", "6001,6002,6003");
    // The drive reads the codes from the settings on its own thread while it answers, under
    // its lock: the settings are swapped under that lock too.
    platform::IniFile* const saved = IniCfg::pAppIni;
    with_drive([&](sim::Sim_Comp_Tables&) { IniCfg::pAppIni = &ini; });
    struct Restore {
        std::function<void()> back;
        ~Restore() { back(); }
    } restore{[this, saved] { with_drive([saved](sim::Sim_Comp_Tables&) { IniCfg::pAppIni = saved; }); }};
    ASSERT_EQ(DEVICE_CMD_Settings::Table_Codes().Table_Keep, 6003);

    BASE_COMM* link = dev.Get_Comm();
    link->bEnableLogTxRx = true;
    param_test::Log_Capture log;
    std::vector<std::string> texts;
    auto keep_texts = [&] {
        texts.push_back(ErrMsg::Last_Msg_Text.get());
        texts.push_back(dev.Get_Last_Error());
        texts.push_back(fn.Get_Last_Error());
        texts.push_back(link->Get_TX_MB_Text() + link->Get_RX_MB_Text());
        texts.push_back(link->Get_TX_OG_Text() + link->Get_RX_OG_Text());
    };
    CoggingTableManager cog;
    cog.Set_Index_Range(0, 4);
    cog.Alloc_Table();
    cog.Write_Table(&dev);
    keep_texts();
    cog.Keep_Table_In_Drive(&dev);
    keep_texts();
    DeadTimeTableManager dt;
    ASSERT_TRUE(fn.Read_DeadTime_Table(&dev, &dt)) << fn.Get_Last_Error();
    keep_texts();
    with_drive([](sim::Sim_Comp_Tables& t) {
        EXPECT_EQ(t.entries_stored, 5);   // the drive took the configured codes
        EXPECT_EQ(t.keeps, 1);
    });
    // Refused while the hidden groups are closed: the failure texts carry the value.
    EXPECT_FALSE(dev.CMD_write_para(0, -1, 42, 6003));
    keep_texts();
    drive.inject({sim::Fault::Bad_Check, 20, 0, 2});
    EXPECT_FALSE(dev.CMD_write_para(0, 2, 8, 6002));
    keep_texts();
    drive.clear_faults();
    for (const auto& e : log.entries()) texts.push_back(e);

    auto hex = [](uint8_t a, uint8_t b) {
        char t[8];
        std::snprintf(t, sizeof t, "%02X %02X", a, b);
        return std::string(t);
    };
    std::vector<std::string> secrets = {"6001", "6002", "6003", hex(0x17, 0x71), hex(0x17, 0x72), hex(0x17, 0x73)};
    size_t carried = 0;
    for (const auto& r : drive.requests()) {
        const uint16_t reg = uint16_t((r.pdu[2] << 8 | r.pdu[3]) & 0x1FFF);
        if (r.function != 0x10 || r.pdu.size() < 11 || (reg != R_CMD && reg != R_KEEP)) continue;
        const int32_t v = int32_t(uint32_t(r.pdu[7] << 8 | r.pdu[8]));
        if (v < 6001 || v > 6003) continue;
        const uint16_t crc = sim::crc16(r.pdu.data(), r.pdu.size());
        secrets.push_back(hex(uint8_t(crc), uint8_t(crc >> 8)));
        ++carried;
    }
    EXPECT_GE(carried, 4u);
    bool traced = false;
    for (const auto& t : texts) {
        if (t.find("MB Tx[") != std::string::npos) traced = true;
        for (const auto& s : secrets) EXPECT_EQ(t.find(s), std::string::npos) << s << " in: " << t;
    }
    EXPECT_TRUE(traced) << "the link wrote no trace of its frames";
}
