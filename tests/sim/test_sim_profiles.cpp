// The simulated drive's families and refusals as the command layer meets them over a
// pseudo-terminal (Modbus RTU): where each axis of a Vez drive keeps its parameters, and
// which reads and writes a drive refuses with an exception reply.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "platform/AppPaths.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kPort = 947;

// (station, function, first register, register count) of a logged request.
using Req = std::tuple<int, int, int, int>;

// The program's folders and its log in a temporary folder, from before the device is
// made (it logs at once) until after it is gone.
struct Temp_Folders {
    testsupport::Temp_Dir dir;
    testsupport::Folder_Scope folders{{.program = dir / "prog", .user = dir / "user", .log = dir / "Log"}};
};

class DriveFamilies : public ::testing::Test {
protected:
    void SetUp() override
    {
        missing.next = &cmds;
        drive.model().hook = &missing;
        drive.model().extra_stations = {2};
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kPort;
        link.ComInf.nBaud = 5;
        link.ComInf.nPtrl = 6;
        ASSERT_TRUE(link.InitCom(kPort, 5, 6));
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    std::vector<Req> wire()
    {
        std::vector<Req> out;
        for (const auto& r : drive.requests()) {
            const auto& p = r.pdu;
            out.emplace_back(r.station, r.function, p.size() >= 4 ? p[2] << 8 | p[3] : 0,
                             p.size() >= 6 ? p[4] << 8 | p[5] : 0);
        }
        drive.clear_log();
        return out;
    }
    void family(uint16_t series)
    {
        dev.DevInf = DEV_INF();
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = series;
    }

    Temp_Folders folders;
    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    DEVICE_CMD dev;
};

// Three axes behind one station: the command layer puts the axis into the register
// address, and each axis finds its own values there.
TEST_F(DriveFamilies, VezDriveKeepsEachAxisInItsOwnRegisters)
{
    const auto& info = sim::profile_info(sim::Profile::Vez);
    EXPECT_EQ(info.axes, 3);
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), cmds, sim::Profile::Vez, 1);
    }
    DEV_INF inf;
    ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, inf)) << dev.Get_Last_Error();
    EXPECT_EQ(inf.Get_Dev01_Code(), 0x30006);
    EXPECT_TRUE(inf.Is_Vez_Family());
    EXPECT_EQ(inf.Get_Axis_Count(), 3);
    EXPECT_EQ(inf.nVer, info.version);
    EXPECT_EQ(inf.nSubVer, info.sub_version);
    family(6);
    wire();

    // A run of six values per axis: two requests (four values, then two), each at the
    // drive's one station.
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<int32_t> v(6);
        for (int k = 0; k < 6; ++k) v[size_t(k)] = axis * 1000 - k;
        ASSERT_TRUE(dev.CMD_write_para_N(axis, 1, 10, 6, v.data())) << dev.Get_Last_Error();
        const int reg = sim::axis_param_reg(axis, 1, 10);
        EXPECT_EQ(wire(), (std::vector<Req>{{1, 0x10, reg, 8}, {1, 0x10, reg + 8, 4}})) << axis;
    }
    EXPECT_EQ(sim::axis_param_reg(1, 1, 10), 0x2114);
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<int32_t> got(6, -1);
        ASSERT_TRUE(dev.CMD_read_para_N(axis, 1, 10, 6, got.data())) << dev.Get_Last_Error();
        std::lock_guard lk(drive.lock());
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(got[size_t(k)], axis * 1000 - k) << axis << "." << k;
            EXPECT_EQ(sim::axis_param(drive.model(), 1, axis, 1, 10 + k), axis * 1000 - k) << axis << "." << k;
        }
    }

    // What the drive holds for one axis only the command layer finds on that axis.
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 1, 2, 0, 1, 777);
        cmds.lock_hidden = false;
    }
    int32_t v = -1;
    ASSERT_TRUE(dev.CMD_read_para(2, 0, 1, v)) << dev.Get_Last_Error();
    EXPECT_EQ(v, 777);
    ASSERT_TRUE(dev.CMD_read_para(0, 0, 1, v)) << dev.Get_Last_Error();
    EXPECT_EQ(v, 0);

    // A hidden group: the axis is XORed into the group's top bits (H1.045 of axis 1).
    wire();
    ASSERT_TRUE(dev.CMD_write_para(1, -1, 45, 55)) << dev.Get_Last_Error();
    EXPECT_EQ(wire(), (std::vector<Req>{{1, 0x10, 0xDF5A, 2}}));
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(sim::axis_param(drive.model(), 1, 1, -1, 45), 55);
    EXPECT_EQ(sim::axis_param(drive.model(), 1, 0, -1, 45), 0);
}

// Chosen parameters of a chosen station and axis refuse reads, writes or both with an
// exception reply; a firmware that lacks a parameter refuses its reads everywhere.
TEST_F(DriveFamilies, RefusalsByStationAxisAndAccess)
{
    using M = sim::Sim_Missing;
    struct Case {
        const char* name;
        M::Refusal refusal;
        bool lacks = false;   // in `params` (a firmware that lacks P1.010) instead
        bool vez = false;     // axes behind station 1; otherwise the station is the axis (Kip)
        int axis = 1;
        bool write = false;
        int index = 10;       // the run of `count` values from P1.index
        int count = 1;
        bool refused = false;
    };
    const Case cases[] = {
        {"write refused at its station", {1, 0, 1, 10, M::Write}, false, false, 1, true, 10, 1, true},
        {"  its read goes through", {1, 0, 1, 10, M::Write}, false, false, 1, false, 10, 1, false},
        {"  a write at another station goes through", {1, 0, 1, 10, M::Write}, false, false, 2, true, 10, 1, false},
        {"read refused at every station", {-1, 0, 1, 10, M::Read}, false, false, 2, false, 10, 1, true},
        {"  its write goes through", {-1, 0, 1, 10, M::Read}, false, false, 1, true, 10, 1, false},
        {"both refused at station 2: read", {2, 0, 1, 10, M::Read_Write}, false, false, 2, false, 10, 1, true},
        {"both refused at station 2: write", {2, 0, 1, 10, M::Read_Write}, false, false, 2, true, 10, 1, true},
        {"  station 1 unaffected", {2, 0, 1, 10, M::Read_Write}, false, false, 1, true, 10, 1, false},
        {"a run through the parameter", {1, 0, 1, 10, M::Write}, false, false, 1, true, 8, 4, true},
        {"a run ending before it", {1, 0, 1, 10, M::Read_Write}, false, false, 1, true, 6, 4, false},
        {"a read run through it", {1, 0, 1, 10, M::Read}, false, false, 1, false, 9, 2, true},
        {"Vez: write refused on axis 1", {-1, 1, 1, 10, M::Write}, false, true, 1, true, 10, 1, true},
        {"  axis 0 unaffected", {-1, 1, 1, 10, M::Write}, false, true, 0, true, 10, 1, false},
        {"  axis 2 unaffected", {-1, 1, 1, 10, M::Write}, false, true, 2, true, 10, 1, false},
        {"lacking firmware: read", {}, true, false, 2, false, 10, 1, true},
        {"lacking firmware: write goes through", {}, true, false, 2, true, 10, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int station = c.vez ? 1 : c.axis;
        const int reg_axis = c.vez ? c.axis : 0;
        {
            std::lock_guard lk(drive.lock());
            missing.refusals.clear();
            missing.params.clear();
            if (c.lacks) missing.params.insert({1, 10});
            else {
                const M::Refusal& r = c.refusal;
                missing.refuse(r.station, r.group, r.index, r.access, r.axis);
            }
            for (int k = 0; k < c.count; ++k) sim::set_axis_param(drive.model(), uint8_t(station), reg_axis, 1, c.index + k, 5);
        }
        family(c.vez ? 6 : 18);
        wire();
        std::vector<int32_t> v(size_t(c.count), 1234);
        const bool ok = c.write ? dev.CMD_write_para_N(c.axis, 1, c.index, c.count, v.data())
                                : dev.CMD_read_para_N(c.axis, 1, c.index, c.count, v.data());
        EXPECT_EQ(ok, !c.refused) << dev.Get_Last_Error();
        const auto w = wire();
        ASSERT_EQ(w.size(), 1u);   // one request, answered (an exception reply is not retried)
        EXPECT_EQ(std::get<0>(w[0]), station);
        if (c.refused) {
            EXPECT_EQ(dev.Get_MB_Funt_Err(), c.write ? 3 : 2);
        }
        std::lock_guard lk(drive.lock());
        for (int k = 0; k < c.count; ++k) {
            const int32_t held = sim::axis_param(drive.model(), uint8_t(station), reg_axis, 1, c.index + k);
            // A refused write stores nothing; a read leaves the drive as it was.
            EXPECT_EQ(held, c.write && !c.refused ? 1234 : 5) << k;
            if (!c.write && !c.refused) {
                EXPECT_EQ(v[size_t(k)], 5) << k;
            }
        }
    }
}

} // namespace
