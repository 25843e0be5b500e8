// Runs of parameters between the simulated drive and the device's data set over a real
// link (Modbus RTU on a pseudo-terminal, Modbus/TCP on loopback): what went over the
// wire, what the drive and the data set hold afterwards, the pane diagnostic of a
// refused write, the data set written to Vez and Kip drives, the private parameters and
// the motor texts.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/device/sim_device_wire.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using device_test::W;

constexpr int kPort = 947;

struct Link_Case {
    const char* name;
    int type;   // 1: Modbus RTU on a pseudo-terminal, 5: Modbus/TCP
};

// A drive that takes write requests and never answers them.
struct Silent_Writes : sim::Model_Hook {
    sim::Model_Hook* next = nullptr;
    bool quiet_writes = false;
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override
    {
        if (quiet_writes && req.size() > 1 && req[1] == 0x10) {
            ans.clear();
            return true;
        }
        return next->answer(m, req, ans);
    }
};

// A device with a data set of its own.
class Para_Device : public DEVICE_MODULE {
public:
    ~Para_Device() override { Set_ParaM_Worker(nullptr); }
    CParaM_MUnit* Add_Unit(int station, int module_id, int groups, int capacity)
    {
        if (!ds) {
            ds = std::make_unique<CParaM_Worker>();
            Set_ParaM_Worker(ds.get());
        }
        auto* u = new CParaM_MUnit(ds.get());
        u->nStationID = station;
        u->nModuleID = module_id;
        u->Setup_Group_Size(groups, 0);
        for (int g = 0; g < groups; ++g) u->Setup_Group_Capacity(g, capacity);
        ds->ModuleList.push_back(u);
        return u;
    }
    std::unique_ptr<CParaM_Worker> ds;
};

class ParaOnLink : public ::testing::TestWithParam<Link_Case> {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        const int type = GetParam().type;
        drive = type == 1 ? std::make_unique<sim::Link_Drive>(sim::Mode::RTU, 1) : std::make_unique<sim::Link_Drive>(type, 1);
        missing.next = &cmds;
        silent.next = &missing;
        drive->model().hook = &silent;
    }
    // Starts the drive and connects the device's link to it (identity: kind 3, series).
    void Start(int series)
    {
        ASSERT_TRUE(drive->start());
        ASSERT_TRUE(dev.CreateComm(GetParam().type));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = int16_t(series);
        dev.ReadDevInf = dev.DevInf;
        BASE_COMM* link = dev.Get_Comm();
        if (drive->serial()) {
            platform::register_port_path(kPort, drive->path());
            link->ComInf.nPort = kPort;
            ASSERT_TRUE(link->InitCom(kPort, 5, 6));
        } else {
            ASSERT_TRUE(link->InitCom_TCP("127.0.0.1", drive->port())) << link->Get_Err_Msg();
        }
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive->stop();
        if (drive->serial()) platform::unregister_port_path(kPort);
    }
    std::vector<W> wire()
    {
        const auto all = drive->requests();
        auto out = device_test::wire_of(all, seen);
        seen = all.size();
        return out;
    }
    size_t of_function(const std::vector<W>& w, int fc)
    {
        size_t n = 0;
        for (const auto& r : w) n += std::get<0>(r) == fc;
        return n;
    }
    int32_t at_drive(int st, int axis, int g, int i)
    {
        std::lock_guard lk(drive->lock());
        return sim::axis_param(drive->model(), uint8_t(st), axis, g, i);
    }
    void set_at_drive(int st, int axis, int g, int i, int32_t v)
    {
        std::lock_guard lk(drive->lock());
        sim::set_axis_param(drive->model(), uint8_t(st), axis, g, i, v);
    }

    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    Silent_Writes silent;
    std::unique_ptr<sim::Link_Drive> drive;
    size_t seen = 0;
    Para_Device dev;
    testsupport::Recording_Ui ui;
};

TEST_P(ParaOnLink, RunsReadAndWrittenWithTheirMarks)
{
    {
        std::lock_guard lk(drive->lock());
        sim::apply_profile(drive->model(), cmds, sim::Profile::Vel, 1);
    }
    Start(7);
    CParaM_MUnit* u = dev.Add_Unit(0, 0, 5, 40);
    for (int count : {1, 4, 5, 6, 9, 12}) {
        for (int i = 0; i < count; ++i) set_at_drive(1, 0, 4, i, 1000 * count + i * 7 - 50);
        for (int i = 0; i < 40; ++i) u->Get_Para_By_GPID(4, i)->Set_Modified(true);
        std::vector<int32_t> buf(size_t(count), 0);
        wire();
        ASSERT_TRUE(dev.PARA_Read_Sync_DS(0, 4, 0, buf.data(), count)) << dev.Get_Last_Error();
        const auto r = wire();
        EXPECT_EQ(r.size(), size_t((count + 4) / 5)) << count;
        EXPECT_EQ(of_function(r, 0x03), r.size());
        EXPECT_EQ(std::get<1>(r.front()), 0x0400);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(u->Get_Para_By_GPID(4, i)->Get_Value_Int(), 1000 * count + i * 7 - 50);
            EXPECT_FALSE(u->Get_Para_By_GPID(4, i)->Is_Modified());
        }
        EXPECT_TRUE(u->Get_Para_By_GPID(4, count)->Is_Modified());

        std::vector<int32_t> out(static_cast<size_t>(count), 0);
        for (int i = 0; i < count; ++i) out[size_t(i)] = -70000 * (i + 1);
        for (int i = 0; i < 40; ++i) u->Get_Para_By_GPID(1, i)->Set_Modified(true);
        ASSERT_TRUE(dev.PARA_Write_Sync_DS(0, 1, 3, out.data(), count, true)) << dev.Get_Last_Error();
        const auto w = wire();
        EXPECT_EQ(w.size(), size_t((count + 3) / 4)) << count;
        EXPECT_EQ(of_function(w, 0x10), w.size());
        EXPECT_EQ(std::get<1>(w.front()), 0x0106);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(at_drive(1, 0, 1, 3 + i), out[size_t(i)]);
            EXPECT_FALSE(u->Get_Para_By_GPID(1, 3 + i)->Is_Modified());
        }
        EXPECT_TRUE(u->Get_Para_By_GPID(1, 3 + count)->Is_Modified());
    }
    EXPECT_TRUE(ui.pane_lines().empty());
}

TEST_P(ParaOnLink, RefusedWriteExplainsAndSilentDriveDoesNot)
{
    {
        std::lock_guard lk(drive->lock());
        sim::apply_profile(drive->model(), cmds, sim::Profile::Vel, 1);
        drive->model().set_param(1, 0, 46, 2);   // servo on
    }
    missing.refuse(1, 1, 10, sim::Sim_Missing::Write);
    Start(7);
    CParaM_MUnit* u = dev.Add_Unit(0, 0, 2, 20);
    CParaM_Item* nofly = u->Get_Para_By_GPID(1, 10);
    nofly->sConfig[7] = 0x0008;   // may not change while the servo is on
    ASSERT_TRUE(nofly->Is_No_Fly());
    const std::vector<int32_t> v{5, 6, 7};
    wire();
    EXPECT_FALSE(dev.PARA_Write_Sync_DS(0, 1, 9, v.data(), 3, true));
    EXPECT_NE(dev.Get_Last_Error().find("CMD_write_para_N"), std::string::npos) << dev.Get_Last_Error();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(u->Get_Para_By_GPID(1, 9 + i)->Get_Value_Int(), v[size_t(i)]);
        EXPECT_TRUE(u->Get_Para_By_GPID(1, 9 + i)->Is_Modified());
    }
    // The refused block, then the servo-state read of P0.046.
    EXPECT_EQ(wire(), (std::vector<W>{{0x10, 0x0112, 6}, {0x03, 0x005C, 2}}));
    ASSERT_EQ(ui.pane_lines().size(), 1u);
    const std::string line = ui.pane_lines()[0];
    EXPECT_NE(line.find("]:Wrting Failed!  <br><br>" + dev.Get_Para_Name_Text(1, 10) + ":"), std::string::npos) << line;
    EXPECT_NE(line.find(dev.Get_Para_Name_Text(1, 74) + ":This parameter can't be written when Servo On!"),
              std::string::npos)
        << line;

    // A drive that does not answer: no diagnostic and no servo-state read.
    missing.refusals.clear();
    for (auto& p : {1, 2, 3}) u->Get_Para_By_GPID(1, p)->Set_Modified(false);
    {
        std::lock_guard lk(drive->lock());
        silent.quiet_writes = true;
    }
    const testsupport::Shipped_Reply_Waits no_answers;
    dev.Get_Comm()->Set_Max_Retry(1);
    EXPECT_FALSE(dev.PARA_Write_Sync_DS(0, 1, 1, v.data(), 3, true));
    EXPECT_TRUE(u->Get_Para_By_GPID(1, 2)->Is_Modified());
    EXPECT_EQ(of_function(wire(), 0x03), 0u);
    EXPECT_EQ(ui.pane_lines().size(), 1u);
}

TEST_P(ParaOnLink, DataSetToVezDriveWritesEveryAxis)
{
    {
        std::lock_guard lk(drive->lock());
        sim::apply_profile(drive->model(), cmds, sim::Profile::Vez, 1);
    }
    Start(6);
    ASSERT_TRUE(dev.DevInf.Is_Vez_Family());
    std::vector<CParaM_MUnit*> units;
    for (int a = 0; a < 3; ++a) {
        units.push_back(dev.Add_Unit(a, 0, 3, 12));
        for (int i = 0; i < 6; ++i) {
            units.back()->Get_Para_By_GPID(2, 4 + i)->Set_Value(100 * a + i);
            units.back()->Get_Para_By_GPID(2, 4 + i)->Set_Modified(true);
        }
    }
    wire();
    ASSERT_TRUE(dev.PARA_Write_DS_To_Device(-1, 2, 4, 6)) << dev.Get_Last_Error();
    // One block per axis (cut by the command layer into four and two values).
    std::vector<W> expect;
    for (int a = 0; a < 3; ++a) {
        expect.emplace_back(0x10, sim::axis_param_reg(a, 2, 4), 8);
        expect.emplace_back(0x10, sim::axis_param_reg(a, 2, 8), 4);
    }
    EXPECT_EQ(wire(), expect);
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(at_drive(1, a, 2, 4 + i), 100 * a + i);
            EXPECT_FALSE(units[size_t(a)]->Get_Para_By_GPID(2, 4 + i)->Is_Modified());
        }
}

TEST_P(ParaOnLink, DataSetToKipDriveWritesTheDriveModulesInUnitOrder)
{
    {
        std::lock_guard lk(drive->lock());
        sim::apply_profile(drive->model(), cmds, sim::Profile::Kip, 1);
        drive->model().extra_stations.insert({2, 3, 100, 200});
    }
    Start(18);
    struct U {
        int station, module;
    };
    const U layout[] = {{3, 3}, {200, 1}, {2, 3}, {100, 2}};
    for (const auto& l : layout) {
        CParaM_MUnit* u = dev.Add_Unit(l.station, l.module, 2, 10);
        for (int i = 0; i < 3; ++i) {
            u->Get_Para_By_GPID(1, 2 + i)->Set_Value(l.station * 10 + i);
            u->Get_Para_By_GPID(1, 2 + i)->Set_Modified(true);
        }
    }
    wire();
    ASSERT_TRUE(dev.PARA_Write_DS_To_Device(-1, 1, 2, 3)) << dev.Get_Last_Error();
    const auto log = drive->requests();
    std::vector<int> stations;
    for (size_t i = seen; i < log.size(); ++i) stations.push_back(log[i].station);
    EXPECT_EQ(stations, (std::vector<int>{3, 2}));
    for (const auto& l : layout) {
        const bool dm = l.module == 3;
        for (int i = 0; i < 3; ++i) {
            if (dm) {
                EXPECT_EQ(at_drive(l.station, 0, 1, 2 + i), l.station * 10 + i);
            }
            EXPECT_EQ(dev.ds->Get_MUnit_By_StationID(l.station)->Get_Para_By_GPID(1, 2 + i)->Is_Modified(), !dm);
        }
    }
}

TEST_P(ParaOnLink, PrivateParametersAndMotorTexts)
{
    {
        std::lock_guard lk(drive->lock());
        sim::apply_profile(drive->model(), cmds, sim::Profile::Vel, 1);
        cmds.monitor[-143] = 1;
        cmds.monitor[-164] = 4;
        cmds.monitor[-173] = 131072;
    }
    Start(7);
    CParaM_MUnit* u = dev.Add_Unit(0, 0, 1, 4);
    ASSERT_TRUE(dev.PARA_Enable_Private_Config(0, true));   // no extension word: nothing sent
    CParaM_Item* p0 = u->Get_Para_By_GPID(0, 0);
    p0->nConfigVer = 2;
    p0->sConfig[8] = 0x0001;
    ASSERT_TRUE(dev.PARA_Enable_Private_Config(0, true)) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.PARA_Enable_Private_Config(0, false)) << dev.Get_Last_Error();
    {
        std::lock_guard lk(drive->lock());
        const auto codes = DEVICE_CMD_Settings::Codes();
        EXPECT_EQ(cmds.cmd_writes, (std::vector<int32_t>{codes.Private_On, codes.Private_Off}));
    }

    EXPECT_EQ(dev.DEV_Motor_Connected_Status(0), 1);
    dev.Servo_GA_ID = 3;
    ASSERT_TRUE(dev.ReadDeviceInformation()) << dev.Get_Last_Error();
    EXPECT_EQ(dev.Get_Motor_Rate_Text(), "[1]8K/16K");
    EXPECT_EQ(dev.Get_Encoder_Type_Text(), "Mon164[4]Encoder2");
    EXPECT_EQ(dev.Get_Mon173_Text(), "131072");
    EXPECT_EQ(dev.Get_Motor_Type_Text_By_AXID(0), dev.Get_Motor_Type_Text(dev.ReadDevInf.nRL));
}

INSTANTIATE_TEST_SUITE_P(Links, ParaOnLink, ::testing::Values(Link_Case{"RTU", 1}, Link_Case{"MBTCP", 5}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
