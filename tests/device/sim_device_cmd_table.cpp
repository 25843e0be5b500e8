// The command layer's single commands over every real link against the simulated drive:
// the serial framings on a pseudo-terminal (Modbus RTU and ASCII, the threaded and the
// streaming serial link) and the TCP framings on loopback (Modbus/TCP, RTU over TCP, HLLT,
// HLT). One table of commands runs on each link: what the drive received (function,
// register, count and the value written, in order), what the device reports and what the
// drive did. A command that rides on a vendor function the link does not carry sends
// nothing and reports its failure (or its documented defaults).
#include "Communication/BASE_COMM.h"
#include "Communication/SerialPortInfo.h"
#include "device/DEVICE_CMD.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Link_Drive.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kPort = 933;

// ---------------- the links ----------------
struct Link_Case {
    const char* name;
    int type;
    sim::Mode mode;   // serial links: the drive's framing
    int ptrl;         // serial links: the protocol index (1: ASCII 7,E,1; 6: RTU 8,N,2)
    bool fe, f5, f6;  // the vendor functions the link carries

    bool serial() const { return type == 1 || type == 2 || type == 4; }
    bool carries(int fc) const { return fc == 0 || (fc == 0xFE && fe) || (fc == 0xF5 && f5) || (fc == 0xF6 && f6); }
};
void PrintTo(const Link_Case& l, std::ostream* os) { *os << l.name; }

const Link_Case kLinks[] = {
    {"RTU", 1, sim::Mode::RTU, 6, false, true, true},
    {"ASCII", 1, sim::Mode::ASCII, 1, false, false, false},
    {"HCT", 2, sim::Mode::HCT, 6, true, true, true},
    {"HCTL", 4, sim::Mode::HCTL, 6, true, true, true},
    {"MBAP", 5, sim::Mode::RTU, 0, false, true, true},
    {"RTU_TCP", 11, sim::Mode::RTU, 0, false, true, true},
    {"HLLT", 10, sim::Mode::RTU, 0, true, true, true},
    {"HLT", 9, sim::Mode::RTU, 0, true, true, true},
};

// ---------------- the drive's view of a request ----------------
// (function, first register, count, value): a two-register write carries its 32-bit value
// (low word first); the block functions give sub-code << 16 | address, their word count
// and (downloads) the first word.
using V = std::tuple<int, int, int, int32_t>;

V view(const sim::Logged_Request& r)
{
    const auto& p = r.pdu;
    auto at = [&](size_t i) { return p.size() >= i + 2 ? int(p[i] << 8 | p[i + 1]) : 0; };
    switch (r.function) {
    case 0xF5:
        return {0xF5, p.size() > 3 ? p[3] << 16 | at(4) : 0, p.size() > 2 ? (p[2] - 3) / 2 : 0, at(6)};
    case 0xF6: return {0xF6, p.size() > 3 ? p[3] << 16 | at(4) : 0, p.size() > 6 ? p[6] : 0, 0};
    case 0x10: {
        const int n = at(4);
        const int32_t v = n == 2 && p.size() >= 11 ? int32_t(uint32_t(at(7)) | uint32_t(at(9)) << 16) : 0;
        return {0x10, at(2), n, v};
    }
    default: return {r.function, at(2), at(4), 0};
    }
}

// ---------------- the commands ----------------
struct Ctx {
    DEVICE_CMD& dev;
    sim::Drive_Model& m;
    sim::Sim_Commands& c;
};

std::string b(bool v) { return v ? "true" : "false"; }
std::string ok(bool v) { return v ? "ok" : "failed"; }
// The command runs before this is called (an argument's order of evaluation is open).
std::string val(bool v, int32_t x) { return v ? std::to_string(x) : "failed"; }

struct Row {
    const char* name;
    int needs;                                         // the vendor function it rides on (0: none)
    void (*arrange)(Ctx&);                             // the drive (under its lock) and the device before
    std::string (*act)(DEVICE_CMD&);                   // what the device reports
    std::string result;
    std::vector<V> (*wire)(const Cmd_Reg_Codes&);      // what the drive received, in order
    std::string (*drive)(sim::Drive_Model&, sim::Sim_Commands&);   // what the drive did
    std::string drive_state;
    std::string without = "failed";                    // the report on a link without `needs`
};

constexpr uint16_t R_CMD = 0x0210;   // P2.008

void none(Ctx&) {}
std::string nothing(sim::Drive_Model&, sim::Sim_Commands&) { return ""; }
std::string p(sim::Drive_Model& m, int g, int i) { return std::to_string(m.param(1, g, i)); }

const std::vector<Row>& rows()
{
    static const std::vector<Row> r = {
        {"AliasSupport", 0, [](Ctx& x) { x.c.alias_support = 1; },
         [](DEVICE_CMD& d) { return b(d.CMD_Is_Support_Alias()); }, "true",
         [](const Cmd_Reg_Codes&) { return std::vector<V>{{0x10, R_CMD, 2, 333}, {0x03, R_CMD, 2, 0}}; }, nothing, ""},
        {"AliasLength", 0, [](Ctx& x) { x.c.alias_length = 24; },
         [](DEVICE_CMD& d) {
             int32_t n = 0;
             const bool done = d.CMD_Read_Alias_Length(n);
             return val(done, n);
         },
         "24", [](const Cmd_Reg_Codes&) { return std::vector<V>{{0x10, R_CMD, 2, 329}, {0x03, R_CMD, 2, 0}}; },
         nothing, ""},
        {"PrivateOn", 0, none, [](DEVICE_CMD& d) { return ok(d.CMD_Enable_Private_Para(0)); }, "ok",
         [](const Cmd_Reg_Codes& c) { return std::vector<V>{{0x10, R_CMD, 2, c.Private_On}}; },
         [](sim::Drive_Model&, sim::Sim_Commands& c) { return b(c.stations[1].private_on); }, "true"},
        {"PrivateOff", 0, [](Ctx& x) { x.c.stations[1].private_on = true; },
         [](DEVICE_CMD& d) { return ok(d.CMD_Disable_Private_Para(0)); }, "ok",
         [](const Cmd_Reg_Codes& c) { return std::vector<V>{{0x10, R_CMD, 2, c.Private_Off}}; },
         [](sim::Drive_Model&, sim::Sim_Commands& c) { return b(c.stations[1].private_on); }, "false"},
        {"PrPathWritable", 0, none, [](DEVICE_CMD& d) { return ok(d.CMD_Enable_PR_Path_Writable(0)); }, "ok",
         [](const Cmd_Reg_Codes& c) {
             return std::vector<V>{{0x10, R_CMD, 2, c.Protected_Access}, {0x10, R_CMD, 2, c.PR_Write}};
         },
         [](sim::Drive_Model&, sim::Sim_Commands& c) { return b(c.stations[1].pr_write); }, "true"},
        {"PrStatementWritable", 0, none, [](DEVICE_CMD& d) { return ok(d.CMD_Enable_PR_Statement_Writable()); }, "ok",
         [](const Cmd_Reg_Codes& c) {
             return std::vector<V>{{0x10, R_CMD, 2, c.Protected_Access}, {0x10, R_CMD, 2, c.PR_Write}};
         },
         [](sim::Drive_Model&, sim::Sim_Commands& c) { return b(c.stations[1].pr_write); }, "true"},
        {"PrStatementBurn", 0, none, [](DEVICE_CMD& d) { return ok(d.CMD_Enable_PR_Statement_Burn_Action()); }, "ok",
         [](const Cmd_Reg_Codes& c) { return std::vector<V>{{0x10, R_CMD, 2, c.Burn}, {0x10, R_CMD, 2, c.PR_Write}}; },
         [](sim::Drive_Model& m, sim::Sim_Commands& c) {
             return std::to_string(c.pr_burns) + " burn, P2.008=" + p(m, 2, 8);
         },
         "1 burn, P2.008=999"},
        {"DataArrayBurn", 0, none, [](DEVICE_CMD& d) { return ok(d.CMD_Enable_Data_Array_Burn_Action()); }, "ok",
         [](const Cmd_Reg_Codes& c) {
             return std::vector<V>{{0x10, R_CMD, 2, c.Burn}, {0x10, R_CMD, 2, c.Data_Array}};
         },
         [](sim::Drive_Model&, sim::Sim_Commands& c) { return std::to_string(c.data_array_burns) + " burn"; },
         "1 burn"},
        {"PmWritable", 0, [](Ctx& x) { x.dev.PM_GROUP_SUPPORTED = true; },
         [](DEVICE_CMD& d) { return ok(d.CMD_Write_PM_Writable(0)); }, "ok",
         [](const Cmd_Reg_Codes& c) { return std::vector<V>{{0x10, R_CMD, 2, c.PM_Write}}; },
         [](sim::Drive_Model&, sim::Sim_Commands& c) { return b(c.stations[1].pm_open); }, "true"},
        {"AbsHomeReset", 0, none, [](DEVICE_CMD& d) { return ok(d.CMD_Reset_Abs_Home(0)); }, "ok",
         [](const Cmd_Reg_Codes&) { return std::vector<V>{{0x10, R_CMD, 2, 271}, {0x10, 0x028E, 2, 1}}; },
         [](sim::Drive_Model&, sim::Sim_Commands& c) { return std::to_string(c.abs_home_resets) + " reset"; },
         "1 reset"},
        {"ControlModeSwitch", 0, none, [](DEVICE_CMD& d) { return ok(d.CMD_Switch_Control_By_SW(0, 0x0B)); }, "ok",
         [](const Cmd_Reg_Codes&) {
             return std::vector<V>{{0x10, 0x0102, 2, 0x0B}, {0x10, R_CMD, 2, 501},   // P1.001, then the switch
                                   {0x10, 0x0502, 2, 0}, {0x10, 0x0502, 2, 1}};     // P5.001 off and on
         },
         [](sim::Drive_Model& m, sim::Sim_Commands& c) {
             std::string s = "P1.001=" + p(m, 1, 1) + ", P5.001:";
             for (int32_t v : c.control_writes) s += " " + std::to_string(v);
             return s;
         },
         "P1.001=11, P5.001: 0 1"},
        {"ServoOff", 0,
         [](Ctx& x) {
             x.dev.cmd_Servo_Off = -1;
             x.m.set_param(1, 2, 30, 1);
         },
         [](DEVICE_CMD& d) { return ok(d.CMD_set_servo_off(0)); }, "ok",
         [](const Cmd_Reg_Codes&) { return std::vector<V>{{0x10, 0x023C, 2, -1}}; },
         [](sim::Drive_Model& m, sim::Sim_Commands&) { return p(m, 2, 30); }, "-1"},
        {"EepromSafeModeOff", 0, none, [](DEVICE_CMD& d) { return ok(d.CMD_disable_EEPROM_safe_mode(0)); }, "ok",
         [](const Cmd_Reg_Codes&) { return std::vector<V>{{0x10, 0x023C, 2, -5}}; },
         [](sim::Drive_Model& m, sim::Sim_Commands&) { return p(m, 2, 30); }, "-5"},
        {"ResetAlarm", 0, [](Ctx& x) { x.m.set_param(1, 0, 1, 0x0305); },
         [](DEVICE_CMD& d) { return ok(d.CMD_reset_alarm(0)); }, "ok",
         [](const Cmd_Reg_Codes&) { return std::vector<V>{{0x10, 0x0002, 2, 0}}; },
         [](sim::Drive_Model& m, sim::Sim_Commands&) { return p(m, 0, 1); }, "0"},
        {"MotorType", 0,
         [](Ctx& x) {
             x.dev.Support_LPM = true;
             x.dev.PM_GROUP_SUPPORTED = true;
             x.m.set_param(1, -3, 0, 2);   // PM.000, refused until the PM group is opened
         },
         [](DEVICE_CMD& d) {
             int32_t t = -1;
             const bool done = d.CMD_read_motor_type(0, t);
             return val(done, t);
         },
         "2", [](const Cmd_Reg_Codes& c) { return std::vector<V>{{0x10, R_CMD, 2, c.PM_Write}, {0x03, 0xFD00, 2, 0}}; },
         nothing, ""},
        {"DiDoValues", 0,
         [](Ctx& x) {
             x.dev.DI_Para_List = {{0, 2, 10, "DI1"}, {1, 2, 11, "DI2"}};
             x.dev.DO_Para_List = {{0, 2, 18, "DO1"}};
             x.m.set_param(1, 2, 18, 0x0101);
         },
         [](DEVICE_CMD& d) {
             int32_t di = -1, dout = -1;
             const bool r = d.CMD_Write_DI_Value(0, 1, 0x0145) && d.CMD_Read_DI_Value(0, 1, di) &&
                            d.CMD_Read_DO_Value(0, 0, dout) && d.CMD_Write_DO_Value(0, 0, 0x0177);
             return r ? std::to_string(di) + "," + std::to_string(dout) : "failed";
         },
         "325,257",
         [](const Cmd_Reg_Codes&) {
             return std::vector<V>{{0x10, 0x0216, 2, 0x0145}, {0x03, 0x0216, 2, 0}, {0x03, 0x0224, 2, 0},
                                   {0x10, 0x0224, 2, 0x0177}};
         },
         [](sim::Drive_Model& m, sim::Sim_Commands&) { return p(m, 2, 11) + "," + p(m, 2, 18); }, "325,375"},
        {"PrStatementArea", 0xF6,
         [](Ctx& x) {
             x.dev.PR_Support_Statements = true;
             x.m.blocks[0x72] = {{0, 5000}, {1, 0xFFFE}};
         },
         [](DEVICE_CMD& d) {
             int32_t t = -1, da = -1, ua = -1;
             if (!d.CMD_read_pr_statement_ver(t, da, ua)) return std::string("failed");
             return std::to_string(t) + "," + std::to_string(da) + "," + std::to_string(ua);
         },
         "1,5000,-2", [](const Cmd_Reg_Codes&) { return std::vector<V>{{0xF6, 0x72 << 16, 2, 0}}; }, nothing, "",
         "0,9408,12160"},   // the defaults stand when the area cannot be read
        {"ByteCodeSize", 0xF6, [](Ctx& x) { x.m.blocks[0x6E] = {{0, 300}}; },
         [](DEVICE_CMD& d) {
             int32_t n = -1;
             const bool done = d.CMD_Read_PR_Statement_ByteCode_Size(0, n);
             return val(done, n);
         },
         "300", [](const Cmd_Reg_Codes&) { return std::vector<V>{{0xF6, 0x6E << 16, 1, 0}}; }, nothing, ""},
        {"VendorBlockRead", 0xFE,
         [](Ctx& x) {
             for (int k = 0; k < 7; ++k) {
                 x.m.set_reg(1, uint16_t(64 + 2 * k), uint16_t(100 + k));
                 x.m.set_reg(1, uint16_t(65 + 2 * k), uint16_t(k));
             }
         },
         [](DEVICE_CMD& d) {
             int32_t out[7] = {};
             if (!d.CMD_Read_FE(64, 7, out)) return std::string("failed");
             std::string s;
             for (int32_t v : out) s += (s.empty() ? "" : ",") + std::to_string(v);
             return s;
         },
         "100,65637,131174,196711,262248,327785,393322",
         [](const Cmd_Reg_Codes&) { return std::vector<V>{{0xFE, 64, 10, 0}, {0xFE, 74, 4, 0}}; }, nothing, ""},
        {"BlockDownload", 0xF5, none,
         [](DEVICE_CMD& d) {
             const uint16_t w[3] = {5, 0xFFFF, 7};
             return ok(d.CMD_download_F5(9, 110, 0x20, 3, w));
         },
         "ok", [](const Cmd_Reg_Codes&) { return std::vector<V>{{0xF5, 110 << 16 | 0x20, 3, 5}}; },
         [](sim::Drive_Model& m, sim::Sim_Commands&) {
             std::string s;
             for (uint16_t a = 0x20; a < 0x23; ++a) s += (s.empty() ? "" : ",") + std::to_string(m.blocks[110][a]);
             return s;
         },
         "5,65535,7"},
        {"ScopeRunCommand", 0, none,
         [](DEVICE_CMD& d) {
             if (!d.CMD_write_scope_run_cmd(0, 0x21)) return std::string("failed");
             const int run = d.Get_Comm()->Is_Scope_Run();
             if (!d.CMD_write_scope_run_cmd(0, 0)) return std::string("failed");
             return std::to_string(run) + "," + std::to_string(d.Get_Comm()->Is_Scope_Run());
         },
         "1,0", [](const Cmd_Reg_Codes&) { return std::vector<V>{{0x10, 0x0310, 2, 0x21}, {0x10, 0x0310, 2, 0}}; },
         nothing, ""},
    };
    return r;
}

// ---------------- the table ----------------
class CommandOnLink : public ::testing::TestWithParam<std::tuple<Link_Case, size_t>> {
protected:
    const Link_Case& link() const { return std::get<0>(GetParam()); }
    const Row& row() const { return rows()[std::get<1>(GetParam())]; }

    void SetUp() override
    {
        device_test::temp_root();
        const Link_Case& l = link();
        drive = l.serial() ? std::make_unique<sim::Link_Drive>(l.mode, 1)
                           : std::make_unique<sim::Link_Drive>(l.type, 1);
        drive->model().hook = &cmds;
        ASSERT_TRUE(drive->start());
        ASSERT_TRUE(dev.CreateComm(l.type)) << dev.Get_Last_Error();
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;   // a Vel drive: neither Kip nor generation 1 or 2
        BASE_COMM& c = *dev.Get_Comm();
        if (l.serial()) {
            platform::register_port_path(kPort, drive->path());
            // The streaming link checks now and then that its port is still there.
            SerialPortInfo::Set_Enumerator([path = drive->path()](std::vector<SerialPortInfo::Port_Desc>& out) {
                out.push_back({path, "sim", false, 0, 0});
                return true;
            });
            // The settings go in before the port opens: a receive thread reads them.
            const int baud = l.type == 2 ? 401 : 5;
            c.ComInf.nPort = kPort;
            c.ComInf.nBaud = baud;
            c.ComInf.nPtrl = l.ptrl;
            ASSERT_TRUE(c.InitCom(kPort, baud, l.ptrl)) << c.Get_Err_Msg();
        } else {
            c.ComInf.tcp_ip = "127.0.0.1";
            c.ComInf.nPort = drive->port();
            ASSERT_TRUE(c.InitCom_TCP("127.0.0.1", drive->port())) << c.Get_Err_Msg();
        }
    }
    void TearDown() override
    {
        dev.FreeComm();
        if (drive) drive->stop();
        if (link().serial()) {
            SerialPortInfo::Set_Enumerator({});
            platform::unregister_port_path(kPort);
        }
    }

    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Link_Drive> drive;
    DEVICE_CMD dev;
};

TEST_P(CommandOnLink, DriveReceivesTheCommandAndTheDeviceReportsItsResult)
{
    const Row& r = row();
    const bool carried = link().carries(r.needs);
    {
        std::lock_guard lk(drive->lock());
        Ctx x{dev, drive->model(), cmds};
        r.arrange(x);
    }
    const size_t before = drive->requests().size();
    const std::string result = r.act(dev);

    std::vector<V> seen;
    const auto log = drive->requests();
    for (size_t i = before; i < log.size(); ++i) seen.push_back(view(log[i]));
    if (!carried) {
        EXPECT_EQ(result, r.without);
        EXPECT_TRUE(seen.empty());
        return;
    }
    EXPECT_EQ(result, r.result) << dev.Get_Last_Error();
    EXPECT_EQ(seen, r.wire(DEVICE_CMD_Settings::Codes()));
    std::lock_guard lk(drive->lock());
    EXPECT_EQ(r.drive(drive->model(), cmds), r.drive_state);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandOnLink,
                         ::testing::Combine(::testing::ValuesIn(kLinks), ::testing::Range<size_t>(0, rows().size())),
                         [](const auto& i) {
                             return std::string(std::get<0>(i.param).name) + "_" + rows()[std::get<1>(i.param)].name;
                         });

} // namespace
