// Connecting every drive family end to end through the links the factory makes, against
// the simulated drive on pseudo-terminals and loopback TCP: identity, specification
// identity, the third-generation gate, the serial housekeeping, the axis word of Bry and
// Mox, the Dov-L switch to the streaming link, the Modbus scan, and a drive that falls
// silent after connecting.
#include "Communication/BASE_COMM.h"
#include "device/Device.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Reply_Wait_Floor.h"
#include "device/Encoder_Barcode_Access.h"

#include "tests/device/sim_device_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

constexpr int kPort = 951;

constexpr uint16_t R_P0_080 = 0x00A0;
constexpr uint16_t R_MON_SEL = 0x005A;   // P0.045
constexpr uint16_t R_P3_000 = 0x0300;
constexpr uint16_t R_P3_004 = 0x0308;
constexpr uint16_t R_P3_005 = 0x030A;
constexpr uint16_t R_P3_008 = 0x0310;
constexpr uint16_t R_P5_000 = 0x0500;

using Reqs = std::vector<sim::Logged_Request>;

uint16_t reg_of(const sim::Logged_Request& r) { return r.pdu.size() >= 4 ? uint16_t(r.pdu[2] << 8 | r.pdu[3]) : 0; }
bool is_read(const sim::Logged_Request& r, uint16_t reg) { return r.function == 0x03 && reg_of(r) == reg; }
bool is_write(const sim::Logged_Request& r, uint16_t reg) { return r.function == 0x10 && reg_of(r) == reg; }
// The 32-bit value of a two-register write (low word first).
int32_t value_of(const sim::Logged_Request& r)
{
    if (r.pdu.size() < 11) return 0;
    return int32_t(uint32_t(r.pdu[7] << 8 | r.pdu[8]) | uint32_t(r.pdu[9] << 8 | r.pdu[10]) << 16);
}
// Place of the first request that matches, or -1.
template <class P> long first(const Reqs& reqs, P pred)
{
    auto it = std::find_if(reqs.begin(), reqs.end(), pred);
    return it == reqs.end() ? -1 : long(it - reqs.begin());
}
template <class P> long count(const Reqs& reqs, P pred) { return long(std::count_if(reqs.begin(), reqs.end(), pred)); }
// The monitor items selected, in order (the device-information reads select -143, -164
// and -173; other readers may select their own).
std::vector<int32_t> info_selections(const Reqs& reqs)
{
    std::vector<int32_t> out;
    for (const auto& r : reqs)
        if (is_write(r, R_MON_SEL)) {
            const int32_t v = value_of(r);
            if (v == -143 || v == -164 || v == -173) out.push_back(v);
        }
    return out;
}

DEV_INF identity_of(sim::Profile p)
{
    const auto& info = sim::profile_info(p);
    DEV_INF d;
    d.Set_Dev_ID(info.id_words[0], info.id_words[1], info.id_words[2]);
    return d;
}

bool has_entry(const device_test::Log_Capture& log, const std::string& text)
{
    for (const auto& e : log.entries())
        if (e.find(text) != std::string::npos) return true;
    return false;
}

// Values the three device-information values hold before a connect, so that a read
// that should not happen shows.
constexpr int32_t kRateBefore = -7, kEncoderBefore = -8, kResolutionBefore = -9;

// A drive on a pseudo-terminal under the port number kPort, with the command hook behind
// a hook that can take parameters and monitor items away.
struct Family_Connect : ::testing::Test {
    void SetUp() override
    {
        device_test::temp_root();
        missing.next = &cmds;
        drive.model().hook = &missing;
        device_test::attach_rtu(dev, drive, kPort);
    }
    void TearDown() override
    {
        device_test::detach(dev, drive, kPort);
    }
    void serve(sim::Profile p, uint8_t station)
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive, cmds, p, station);
    }
    // The identity chosen before connecting, as the add-device window sets it, with a
    // mark in the specification and in the three values.
    void choose(const DEV_INF& inf)
    {
        dev.SetDevInf(inf);
        dev.strPFDD_Name = "MARK";
        dev.nSmpRateType = kRateBefore;
        dev.nMotorEncoderType = kEncoderBefore;
        dev.nMotorResolution = kResolutionBefore;
    }
    int32_t drive_param(uint8_t st, int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(st, group, index);
    }

    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
};

// ---------------- the families on a serial link ----------------

struct Family_Case {
    const char* name;
    sim::Profile drive;
    sim::Profile chosen;   // the identity chosen before connecting
    int32_t p3_008;        // the drive's P3.008 before connecting
    bool gate_open;        // the specification rebuilt and the three values read
    int32_t axis_id;       // nAxis_ID of the specification identity afterwards
};

TEST_F(Family_Connect, EachFamilyIdentifiesAndMeetsTheThirdGenerationGate)
{
    // The connect's motor barcode read has tests of its own; here it answers without
    // traffic, so the requests counted are those of the identity and its gate.
    struct Quiet_Barcode {
        Encoder_Barcode_Hooks saved = Set_Encoder_Barcode_Hooks(
            {[](DEVICE_CMD*, int, int32_t& c) { return c = 0, true; },
             [](DEVICE_CMD*, int, int32_t& c, char*) { return c = 0, true; }, {}});
        ~Quiet_Barcode() { Set_Encoder_Barcode_Hooks(saved); }
    } quiet;
    const Family_Case cases[] = {
        {"Vel", sim::Profile::Vel, sim::Profile::Vel, 5, true, 0},
        {"Bry", sim::Profile::Bry, sim::Profile::Bry, 0, true, 1},
        {"Mox", sim::Profile::Mox, sim::Profile::Mox, 3, true, 2},
        {"Tav", sim::Profile::Tav, sim::Profile::Tav, 0, false, 0},
        {"Hux", sim::Profile::Hux, sim::Profile::Hux, 2, false, 0},
        // The gate looks at the specification held before the read, not at the drive.
        {"Vel drive, Tav chosen", sim::Profile::Vel, sim::Profile::Tav, 0, false, 0},
        {"Mox drive, Tav chosen", sim::Profile::Mox, sim::Profile::Tav, 0, false, 0},
        {"Tav drive, Vel chosen", sim::Profile::Tav, sim::Profile::Vel, 0, true, 0},
    };
    uint8_t station = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++station;
        serve(c.drive, station);
        {
            std::lock_guard lk(drive.lock());
            drive.model().set_param(station, 3, 8, c.p3_008);
            drive.model().set_param(station, 3, 4, 9);
        }
        dev.DisConnect(discon_caller::Project_Tree);
        choose(identity_of(c.chosen));
        dev.ComInf.nSP_ID = 100;   // left from another drive: only Dov-L keeps it
        drive.clear_log();
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();

        const auto& info = sim::profile_info(c.drive);
        const bool hux = c.drive == sim::Profile::Hux;
        const DEV_INF& read = dev.Get_Read_DevInf();
        EXPECT_EQ(dev.Get_Station(), station);
        EXPECT_EQ(read.nDev0, 3);
        EXPECT_EQ(read.nDev1, info.id_words[1]);
        EXPECT_EQ(read.nDev2, info.id_words[2]);
        EXPECT_EQ(read.nVer, info.version);
        EXPECT_EQ(read.nSubVer, hux ? 0 : info.sub_version);   // Hux has no sub-version
        EXPECT_TRUE(dev.DevInf.Is_Equal(read));
        EXPECT_EQ(dev.DevInf.nAxis_ID, c.axis_id);
        EXPECT_EQ(dev.ComInf.nSP_ID, 0);
        EXPECT_EQ(dev.Get_Comm()->ComInf.nSP_ID, 0);

        // The serial housekeeping before the identity: station at 255, P3.004 cleared,
        // P3.008 read and cleared only when it was set.
        const Reqs reqs = drive.requests();
        const long station_read = first(reqs, [](auto& r) { return r.station == 255 && is_read(r, R_P3_000); });
        const long p3_004 = first(reqs, [](auto& r) { return is_write(r, R_P3_004); });
        const long p3_008 = first(reqs, [](auto& r) { return is_read(r, R_P3_008); });
        const long ident = first(reqs, [](auto& r) { return r.function == 0x67; });
        EXPECT_EQ(station_read, 0);
        EXPECT_GT(p3_004, station_read);
        EXPECT_GT(p3_008, p3_004);
        EXPECT_GT(ident, p3_008);
        EXPECT_EQ(count(reqs, [](auto& r) { return is_write(r, R_P3_008); }), c.p3_008 != 0 ? 1 : 0);
        EXPECT_EQ(drive_param(station, 3, 4), 0);
        EXPECT_EQ(drive_param(station, 3, 8), 0);
        EXPECT_EQ(count(reqs, [](auto& r) { return is_read(r, R_P5_000); }), hux ? 0 : 1);

        const bool axis_word = c.gate_open && info.p0_080.has_value();
        EXPECT_EQ(count(reqs, [](auto& r) { return is_read(r, R_P0_080); }), axis_word ? 1 : 0);
        if (c.gate_open) {
            DEVICE_SPEC ref;
            ASSERT_TRUE(ref.Spec_Setup_by_DevInf(read));
            EXPECT_EQ(dev.strPFDD_Name, ref.strPFDD_Name);
            EXPECT_EQ(dev.nSpec_ID, ref.nSpec_ID);
            EXPECT_EQ(dev.Servo_GA_ID, ref.Servo_GA_ID);
            EXPECT_EQ(info_selections(reqs), (std::vector<int32_t>{-143, -164, -173}));
            auto item = [&](int32_t i) { return info.monitor.count(i) ? info.monitor.at(i) : 0; };
            EXPECT_EQ(dev.Get_Scope_Sample_Rate_Type(), item(-143));
            EXPECT_EQ(dev.Get_Motor_Encoder_Type(), item(-164));
            EXPECT_EQ(dev.Get_Motor_Resolution(), item(-173));
        } else {
            EXPECT_EQ(dev.strPFDD_Name, "MARK");
            EXPECT_TRUE(info_selections(reqs).empty());
            EXPECT_EQ(dev.Get_Scope_Sample_Rate_Type(), kRateBefore);
            EXPECT_EQ(dev.Get_Motor_Encoder_Type(), kEncoderBefore);
            EXPECT_EQ(dev.Get_Motor_Resolution(), kResolutionBefore);
        }
    }
}

TEST_F(Family_Connect, MoxWithoutItsAxisWordStillConnectsAsTheWholeDrive)
{
    serve(sim::Profile::Mox, 4);
    {
        std::lock_guard lk(drive.lock());
        missing.params.insert({0, 80});
    }
    DEV_INF chosen = identity_of(sim::Profile::Mox);
    chosen.nAxis_ID = 5;   // what the read identity carries into the specification identity
    choose(chosen);
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    EXPECT_EQ(dev.DevInf.nAxis_ID, 0);
    EXPECT_EQ(dev.DevInf.nDev1, 23);
    EXPECT_EQ(count(drive.requests(), [](auto& r) { return is_read(r, R_P0_080); }), 1);
    // Past the gate all the same: the three values follow the drive.
    EXPECT_EQ(dev.Get_Motor_Resolution(), sim::profile_info(sim::Profile::Mox).monitor.at(-173));
}

TEST_F(Family_Connect, MissingEncoderTypeWarnsOnConnectButFailsTheScopeRead)
{
    serve(sim::Profile::Vel, 6);
    {
        std::lock_guard lk(drive.lock());
        missing.monitor_items.insert(-164);
    }
    const auto& info = sim::profile_info(sim::Profile::Vel);
    choose(identity_of(sim::Profile::Vel));
    {
        device_test::Log_Capture log;
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
        EXPECT_TRUE(has_entry(log, "Warning! Read Motor Encoder Type failed!"));
        EXPECT_FALSE(has_entry(log, "Warning! Read Motor Resolution failed!"));
    }
    EXPECT_EQ(dev.Get_Motor_Encoder_Type(), kEncoderBefore);
    EXPECT_EQ(dev.Get_Scope_Sample_Rate_Type(), info.monitor.at(-143));
    EXPECT_EQ(dev.Get_Motor_Resolution(), info.monitor.at(-173));
    // The failed selection's own text stays as the last error text.
    EXPECT_NE(dev.Get_Last_Error().find("write P0-45 failed!"), std::string::npos) << dev.Get_Last_Error();

    dev.nMotorResolution = kResolutionBefore;
    DEV_INF r;
    EXPECT_FALSE(dev.Read_Dev_ID_Ver_Motor(r));
    EXPECT_EQ(dev.Get_Last_Error(), "Read Motor Encoder Type failed!");
    EXPECT_EQ(r.nDev1, 7);
    EXPECT_EQ(r.nDev2, 1);
    EXPECT_EQ(r.nVer, info.version);
    EXPECT_EQ(dev.Get_Motor_Resolution(), kResolutionBefore);   // it stopped at -164

    // The gate of this read looks at the device's specification, not at the identity
    // it has just read: under a second-generation specification nothing more is read.
    dev.SetDevInf(identity_of(sim::Profile::Tav));
    drive.clear_log();
    EXPECT_TRUE(dev.Read_Dev_ID_Ver_Motor(r)) << dev.Get_Last_Error();
    EXPECT_EQ(r.nDev1, 7);
    EXPECT_TRUE(info_selections(drive.requests()).empty());
}

// The motor kind a connect leaves is the one the drive's own model reads (PM.000 on a model
// with linear motors and the PM group, rotary on any other), whatever model the device was
// set up as before: a later identity read, as the scope window makes at every run, finds
// the same kind.
TEST_F(Family_Connect, TheMotorKindFollowsTheDrivesOwnModel)
{
    DEV_INF wik;   // third generation, no linear motors
    wik.Set_Dev_ID(3, 11, 0);
    const DEV_INF vel = identity_of(sim::Profile::Vel);
    struct Case {
        const char* name;
        sim::Profile drive;
        DEV_INF chosen;
        int32_t pm_000;    // the drive's motor kind parameter
        bool pm_refused;   // the drive refuses reads of PM.000
        bool connects;
        int32_t kind;      // the motor kind afterwards
        const char* text;
    };
    const Case cases[] = {
        {"linear Vel set up as Vel", sim::Profile::Vel, vel, 2, false, true, 2, "[2]Linear Motor"},
        {"linear Vel set up as Wik", sim::Profile::Vel, wik, 2, false, true, 2, "[2]Linear Motor"},
        {"rotary Vel set up as Wik", sim::Profile::Vel, wik, 0, false, true, 0, "[0]Rotary Motor"},
        {"Tav set up as Vel", sim::Profile::Tav, vel, 2, false, true, 0, "[0]Rotary Motor"},
        // A motor kind that cannot be read fails the connect as it does for a device set
        // up as the drive's model.
        {"Vel refusing PM.000 set up as Vel", sim::Profile::Vel, vel, 2, true, false, 0, ""},
        {"Vel refusing PM.000 set up as Wik", sim::Profile::Vel, wik, 2, true, false, 0, ""},
    };
    uint8_t station = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++station;
        serve(c.drive, station);
        {
            std::lock_guard lk(drive.lock());
            drive.model().set_param(station, -3, 0, c.pm_000);
            missing.params.clear();
            if (c.pm_refused) missing.params.insert({-3, 0});
        }
        dev.DisConnect(discon_caller::Project_Tree);
        choose(c.chosen);
        const bool connected = dev.Connect_Via_App();
        ASSERT_EQ(connected, c.connects) << dev.Get_Last_Error();
        if (!connected) {
            EXPECT_NE(dev.Get_Last_Error().find("COM is unable to read Device ID! <BR><BR>"), std::string::npos)
                << dev.Get_Last_Error();
            continue;
        }
        EXPECT_EQ(dev.Get_Read_DevInf().nRL, c.kind);
        EXPECT_EQ(dev.DevInf.nRL, c.kind);
        EXPECT_EQ(dev.Is_Linear_Motor_Axis(0), c.kind == 2);
        EXPECT_EQ(dev.Get_Motor_Type_Text_By_AXID(0), c.text);
        // The read the scope window makes at its run finds the same kind.
        DEV_INF again;
        ASSERT_TRUE(dev.Read_Dev_ID_Ver_Motor(again)) << dev.Get_Last_Error();
        EXPECT_EQ(again.nRL, c.kind);
    }
}

// ---------------- the Dov-L family ----------------

struct DovL_Case {
    const char* name;
    sim::Profile drive;
    int32_t p3_005;   // the drive's P3.005 before connecting
};

TEST_F(Family_Connect, DovLFamilySwitchesToItsStreamingLinkOverModbusWhenNeeded)
{
    const DovL_Case cases[] = {
        {"Dov-L, Modbus first", sim::Profile::DovL, 0},
        {"Dov-L, streaming already", sim::Profile::DovL, 1},
        {"Cav-L, Modbus first", sim::Profile::CavL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.drive, 4);
        {
            std::lock_guard lk(drive.lock());
            drive.model().set_param(4, 3, 5, c.p3_005);
        }
        dev.FreeComm();
        choose(identity_of(c.drive));
        dev.ComInf.nCOMM_Type = 4;
        dev.ComInf.nSP_ID = 0;
        dev.Set_Station(4);   // known from an earlier connection: the streaming link is tried there
        drive.clear_log();
        device_test::Log_Capture log;
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();

        EXPECT_EQ(dev.ComInf.nSP_ID, 100);
        EXPECT_EQ(dev.Get_Comm()->ComInf.nSP_ID, 100);
        EXPECT_EQ(drive_param(4, 3, 5), 1);
        EXPECT_EQ(dev.Get_Station(), 4);
        const auto& info = sim::profile_info(c.drive);
        const DEV_INF& read = dev.Get_Read_DevInf();
        EXPECT_EQ(read.Get_Dev12_Code(), info.id_words[1] << 16 | info.id_words[2]);
        EXPECT_EQ(read.nVer, info.version);
        EXPECT_EQ(read.nSubVer, info.sub_version);
        EXPECT_TRUE(dev.DevInf.Is_Equal(read));
        // Past the gate: the specification of the L model and the three values.
        DEVICE_SPEC ref;
        ASSERT_TRUE(ref.Spec_Setup_by_DevInf(read));
        EXPECT_EQ(dev.nSpec_ID, read.Get_Dev12_Code());
        EXPECT_EQ(dev.strPFDD_Name, ref.strPFDD_Name);
        EXPECT_EQ(dev.Get_Scope_Sample_Rate_Type(), info.monitor.at(-143));
        EXPECT_EQ(dev.Get_Motor_Encoder_Type(), info.monitor.at(-164));
        EXPECT_EQ(dev.Get_Motor_Resolution(), info.monitor.at(-173));

        const Reqs reqs = drive.requests();
        const long sw = first(reqs, [](auto& r) { return is_write(r, R_P3_005); });
        const long ident = first(reqs, [](auto& r) { return r.function == 0x67; });
        ASSERT_GE(ident, 0);
        // The housekeeping goes over the streaming link, after any switch.
        EXPECT_GT(first(reqs, [](auto& r) { return is_write(r, R_P3_004); }), sw);
        if (c.p3_005 == 0) {
            // Over Modbus RTU 8,N,2 at 38400: the station from station 255, then the
            // switch at that station.
            ASSERT_GE(sw, 1);
            const auto& w = reqs[size_t(sw)];
            EXPECT_EQ(w.station, 4);
            EXPECT_EQ(value_of(w), 1);
            EXPECT_EQ(w.line.baud, 38400);
            EXPECT_EQ(w.line.stop_bits, 2);
            EXPECT_TRUE(is_read(reqs[size_t(sw - 1)], R_P3_000));
            EXPECT_EQ(reqs[size_t(sw - 1)].station, 255);
            EXPECT_GT(ident, sw);
            EXPECT_TRUE(has_entry(log, "Dov/C-L connect via switching P3-05 to 1."));
        } else {
            EXPECT_EQ(sw, -1);
            EXPECT_TRUE(has_entry(log, "Dov/C-L connect via HCTL. (P3-05 is originally 1)"));
        }
        // Everything after the switch went over the streaming link at its own setting.
        for (size_t i = size_t(sw + 1); i < reqs.size(); ++i) EXPECT_EQ(reqs[i].line.baud, 115200) << i;
    }
}

TEST_F(Family_Connect, ModbusScanTakesTheFirstSettingThatAnswersLowestBaudFirst)
{
    // A port that reaches the drive at more than one setting: at 4800 only with one stop
    // bit (protocol 1, 7,E,1), at any faster rate with either. Baud rate in the outer
    // loop gives (0, 1); protocol in the outer loop would give (1, 0).
    serve(sim::Profile::Vel, 6);
    {
        std::lock_guard lk(drive.lock());
        drive.mode = sim::Mode::ASCII;
        drive.hears = [](const sim::Port_Line& l) { return l.baud != 4800 || l.stop_bits == 1; };
    }
    int baud = -1, ptrl = -1;
    device_test::Log_Capture log;
    ASSERT_TRUE(dev.Connect_Scan_Modbus_DovL(kPort, baud, ptrl, false)) << dev.Get_Last_Error();
    EXPECT_EQ(baud, 0);
    EXPECT_EQ(ptrl, 1);
    EXPECT_TRUE(has_entry(log, "Port=" + std::to_string(kPort) + ", buad=0, protocol=1 Read P3-00 OK! station=6"));
    EXPECT_TRUE(has_entry(log, "Success! Cost time="));
    // Without the switch flag it only reads.
    const Reqs reqs = drive.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_TRUE(is_read(reqs[0], R_P3_000));
    EXPECT_EQ(reqs[0].station, 255);
    EXPECT_EQ(drive_param(6, 3, 5), 0);
    EXPECT_EQ(dev.Get_Comm(), nullptr);   // the scan leaves no link behind
}

TEST_F(Family_Connect, ModbusScanWithSwitchLeavesTheDriveOnItsStreamingLink)
{
    // A Dov-L drive set to Modbus ASCII 7,N,2: the first setting the scan tries.
    serve(sim::Profile::DovL, 7);
    {
        std::lock_guard lk(drive.lock());
        drive.mode = sim::Mode::ASCII;
    }
    int baud = -1, ptrl = -1;
    ASSERT_TRUE(dev.Connect_Scan_Modbus_DovL(kPort, baud, ptrl, true)) << dev.Get_Last_Error();
    EXPECT_EQ(baud, 0);
    EXPECT_EQ(ptrl, 0);
    EXPECT_EQ(drive_param(7, 3, 5), 1);
    const Reqs reqs = drive.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_TRUE(is_write(reqs[1], R_P3_005));
    EXPECT_EQ(reqs[1].station, 7);

    // The drive now answers its streaming link only, and a device set up for it
    // connects there.
    choose(identity_of(sim::Profile::DovL));
    dev.ComInf.nCOMM_Type = 4;
    drive.clear_log();
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    EXPECT_EQ(dev.Get_Station(), 7);
    EXPECT_EQ(dev.Get_Read_DevInf().nDev1, 16);
    EXPECT_EQ(count(drive.requests(), [](auto& r) { return is_write(r, R_P3_005); }), 0);
}

TEST(Connect_Scan, UnusablePortStopsAtTheFirstSetting)
{
    device_test::temp_root();
    constexpr int kNowhere = 952;
    platform::register_port_path(kNowhere, "/nonexistent/vadoz-tty");
    Device dev;
    int baud = -1, ptrl = -1;
    device_test::Log_Capture log;
    EXPECT_FALSE(dev.Connect_Scan_Modbus_DovL(kNowhere, baud, ptrl, true));
    platform::unregister_port_path(kNowhere);
    EXPECT_EQ(dev.Get_Last_Error(), "COM port error!");
    EXPECT_EQ(baud, -1);
    EXPECT_EQ(ptrl, -1);
    // One opening only: the scan did not go on to the next setting.
    long opens = 0;
    for (const auto& e : log.entries())
        if (e.find("MB ERR#") == 0) ++opens;
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(has_entry(log, "Filed! Cost time="));
}

// ---------------- a drive that falls silent ----------------

TEST_F(Family_Connect, DriveFallingSilentFailsTheNextCommandButNotAConnectOnTheOpenLink)
{
    serve(sim::Profile::Vel, 3);
    choose(identity_of(sim::Profile::Vel));
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();

    drive.inject({sim::Fault::No_Answer, INT_MAX, 0, 2});
    const testsupport::Shipped_Reply_Waits silent;   // nothing is answered from here on
    int32_t v = 0;
    EXPECT_FALSE(dev.CMD_read_para(0, 3, 0, v));
    const std::string text = dev.Get_Last_Error();
    EXPECT_EQ(text.rfind(dev.Get_Para_Ref_Text(0, 3, 0), 0), 0u) << text;
    EXPECT_NE(text.find("CERR#"), std::string::npos) << text;

    // The link still reports open: connecting again sends nothing and succeeds.
    drive.clear_log();
    {
        device_test::Log_Capture log;
        EXPECT_TRUE(dev.Connect());
        EXPECT_TRUE(has_entry(log, "MMCONN OK D1"));
    }
    EXPECT_TRUE(drive.requests().empty());

    // A refresh of the information window reports both failed reads in the message
    // pane and still succeeds.
    EXPECT_FALSE(dev.ReadDeviceInformation());
    EXPECT_EQ(dev.Get_Last_Error().rfind("COM is unable to read Device ID! <BR><BR>", 0), 0u) << dev.Get_Last_Error();
    testsupport::Recording_Ui ui;
    EXPECT_TRUE(dev.Read_Detail_Device_Info());
    const auto lines = ui.pane_lines();
    auto shown = [&](const std::string& t) {
        return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(t) != std::string::npos; });
    };
    EXPECT_TRUE(shown("Read Model Inoformation unsuccessfully!"));
    EXPECT_TRUE(shown("Read Device Inoformation unsuccessfully!"));
}

// ---------------- a third-generation drive over TCP ----------------

TEST(Tcp_Family_Connect, ModbusTcpStopsAfterTheIdentity)
{
    device_test::temp_root();
    sim::Sim_Commands cmds;
    sim::Sim_Mbtcp_Drive drive(sim::Mbtcp_Framing::MBAP, 1);
    drive.model().hook = &cmds;
    sim::apply_profile(drive.model(), cmds, sim::Profile::Bry, 9);
    ASSERT_TRUE(drive.start());
    Device dev;
    dev.SetDevInf(identity_of(sim::Profile::Bry));
    dev.strPFDD_Name = "MARK";
    dev.nMotorResolution = kResolutionBefore;
    dev.ComInf.nCOMM_Type = 5;
    dev.ComInf.tcp_ip = "127.0.0.1";
    dev.ComInf.nPort = drive.port();
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    EXPECT_EQ(dev.Get_Station(), 9);
    EXPECT_EQ(dev.Get_Read_DevInf().nDev1, 20);
    EXPECT_EQ(dev.Get_Read_DevInf().nVer, sim::profile_info(sim::Profile::Bry).version);
    EXPECT_TRUE(dev.DevInf.Is_Equal(dev.Get_Read_DevInf()));
    // No housekeeping, no axis word, no gate: the specification stays as chosen.
    EXPECT_EQ(dev.DevInf.nAxis_ID, 0);
    EXPECT_EQ(dev.strPFDD_Name, "MARK");
    EXPECT_EQ(dev.Get_Motor_Resolution(), kResolutionBefore);
    const Reqs reqs = drive.requests();
    EXPECT_EQ(count(reqs, [](auto& r) { return is_write(r, R_P3_004) || is_read(r, R_P3_008); }), 0);
    EXPECT_EQ(count(reqs, [](auto& r) { return is_read(r, R_P0_080); }), 0);
    EXPECT_TRUE(info_selections(reqs).empty());
    dev.DisConnect(discon_caller::Project_Tree);
    dev.FreeComm();
    drive.stop();
}

} // namespace
