// The digital-I/O sets against the simulated drive over a pseudo-terminal (Modbus RTU):
// an axis' settings read in one request per run, the poll of two requests (three where
// the drive delivers its DI levels), and the sets of a three-axis Kip drive with their
// clash lines and failures.
#include "Communication/BASE_COMM.h"
#include "HWconfig/HWconfig_Worker.h"
#include "device/C_DIO_DS_CAN.h"
#include "device/DEVICE_MODULE.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_DIO.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kPort = 951;

class DioOnLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        missing.next = &cmds;
        drive.model().hook = &missing;
        // DI 1-5 are P2.010-P2.014, DI 6-8 P2.040-P2.042; DO 1-3 P2.018-P2.020.
        for (int n = 0; n < 5; ++n) dev.DI_Para_List.push_back({n, 2, 10 + n, "DI"});
        for (int n = 0; n < 3; ++n) dev.DI_Para_List.push_back({5 + n, 2, 40 + n, "DI"});
        for (int n = 0; n < 3; ++n) dev.DO_Para_List.push_back({n, 2, 18 + n, "DO"});
        for (const auto& p : dev.DI_Para_List) di_params.push_back({p.nGroup, p.nIdx});
        for (const auto& p : dev.DO_Para_List) do_params.push_back({p.nGroup, p.nIdx});
    }
    void Start(int series)
    {
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = int16_t(series);
        dev.ReadDevInf = dev.DevInf;
        BASE_COMM* link = dev.Get_Comm();
        link->ComInf.nPort = kPort;
        ASSERT_TRUE(link->InitCom(kPort, 5, 6));
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // (station, function, register, count) of the requests since the last call.
    std::vector<std::vector<int>> taken()
    {
        const auto all = drive.requests();
        std::vector<std::vector<int>> out;
        for (size_t i = seen; i < all.size(); ++i) {
            const auto& p = all[i].pdu;
            out.push_back({p[0], p[1], p.size() >= 4 ? (p[2] << 8 | p[3]) : -1, p.size() >= 6 ? (p[4] << 8 | p[5]) : -1});
        }
        seen = all.size();
        return out;
    }

    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    DEVICE_MODULE dev;
    std::vector<sim::Dio_Param> di_params, do_params;
    size_t seen = 0;
    testsupport::Recording_Ui ui;
};

TEST_F(DioOnLink, RunsAndPollRequests)
{
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 1);
        sim::set_dio_settings(drive.model(), 1, 0, di_params, {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108});
        sim::set_dio_settings(drive.model(), 1, 0, do_params, {0x201, 0x202, 0x203});
        sim::set_dio_words(drive.model(), 1, 0, {0x0108, 0x0F, 0x3, 0x5, 0x6, 0x9, 0x00F0});
        sim::set_di_level_support(cmds, false);
    }
    Start(7);
    C_DIO_DS ds;
    ASSERT_TRUE(ds.Init_DS(&dev));
    taken();
    ASSERT_TRUE(ds.Read_DIO_Items()) << ErrMsg::Last_Msg_Text.get();
    EXPECT_EQ(ds.pDI_Value, (std::vector<int32_t>{0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108}));
    EXPECT_EQ(ds.pDO_Value, (std::vector<int32_t>{0x201, 0x202, 0x203}));
    EXPECT_EQ(ds.Get_ContrlMode_Name(), "Pr/S Mode");
    EXPECT_FALSE(ds.Get_DI_HW_Flag());
    // Runs of five and three in two reads, the DO run, P1.001, then the function query
    // (written to P2.008 and read back).
    const std::vector<std::vector<int>> items = {{1, 3, 0x0214, 10}, {1, 3, 0x0250, 6}, {1, 3, 0x0224, 6},
                                                 {1, 3, 0x0102, 2},  {1, 16, 0x0210, 2}, {1, 3, 0x0210, 2}};
    EXPECT_EQ(taken(), items);

    ASSERT_TRUE(ds.Read_DIO_Control_Paras());
    EXPECT_EQ(taken(), (std::vector<std::vector<int>>{{1, 3, 0x040C, 8}, {1, 3, 0x030C, 2}}));
    EXPECT_EQ(ds.nP409, 9u);
    EXPECT_TRUE(ds.Is_DI_P306_Bit_On(3));

    {
        std::lock_guard lk(drive.lock());
        sim::set_di_level_support(cmds, true);
    }
    ASSERT_TRUE(ds.Read_DIO_Items());
    EXPECT_TRUE(ds.Get_DI_HW_Flag());
    EXPECT_EQ(ds.nDI_HW_Level, 0xF0u);
    taken();
    ASSERT_TRUE(ds.Read_DIO_Control_Paras());
    EXPECT_EQ(taken(), (std::vector<std::vector<int>>{{1, 3, 0x040C, 8}, {1, 3, 0x030C, 2}, {1, 3, 0x00CA, 2}}));
    EXPECT_TRUE(ds.Is_DI_HW_Bit_On(7));
}

std::unique_ptr<Module_Base> drive_module(std::vector<int> stations)
{
    auto m = std::make_unique<Module_Base>();
    m->moduleID = 3;
    m->modelName = "KD3";
    m->unitCount = int32_t(stations.size());
    m->InitialUnitList(uint32_t(stations.size()));
    for (size_t i = 0; i < stations.size(); ++i) {
        m->unitList[i]->stationID = stations[i];
        m->unitList[i]->tableID = int(i);
    }
    return m;
}

TEST_F(DioOnLink, ThreeAxisKipDrive)
{
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), cmds, sim::Profile::Kip, 1);
        sim::add_kip_axes(drive.model(), 3);
        for (int a = 1; a <= 3; ++a) {
            sim::set_dio_settings(drive.model(), uint8_t(a), 0, di_params, {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108});
            sim::set_dio_settings(drive.model(), uint8_t(a), 0, do_params, {0x201, 0x202, 0x203});
        }
        drive.model().set_param(1, 2, 12, 0x0112);       // axis 1 DI 3: function 0x12
        drive.model().set_param(2, 2, 40, 0x00060000);   // axis 2 DI 6 on input 6
        drive.model().set_param(3, 2, 11, 0x00060001);   // axis 3 DI 2 on input 6
        drive.model().set_param(3, 2, 20, 0x00020033);   // axis 3 DO 3 on output 2
    }
    dev.HWC().moduleList.push_back(drive_module({1, 2, 3}));
    Start(18);

    C_DIO_DS_CAN can;
    ASSERT_TRUE(can.Reload_DIO(&dev)) << ErrMsg::Last_Msg_Text.get();
    ASSERT_EQ(can.Get_Count(), 3);
    // Each axis was read at its own station.
    std::vector<int> stations;
    for (const auto& r : taken())
        if (r[1] == 3 && r[2] == 0x0214) stations.push_back(r[0]);
    EXPECT_EQ(stations, (std::vector<int>{1, 2, 3}));

    bool dup = false;
    std::vector<std::string> lines;
    ASSERT_TRUE(can.Check_All_DI_Value_Duplicate(&dev, 1, 0, 0x00060012, dup, lines));
    EXPECT_TRUE(dup);
    EXPECT_EQ(lines, (std::vector<std::string>{"Axis[1] The following items are duplicated!", "    DI[1] VS DI[3]",
                                               "The following physic DI items are duplicated!",
                                               "    Axis[01]-DI[1] VS Axis[02]-DI[6]",
                                               "    Axis[01]-DI[1] VS Axis[03]-DI[2]"}));
    ASSERT_TRUE(can.Check_All_DO_Value_Duplicate(&dev, 2, 0, 0x00020033, dup, lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"The following physic DO items are duplicated!",
                                               "    Axis[02]-DO[1] VS Axis[03]-DO[3]"}));
    taken();
    EXPECT_FALSE(can.Check_All_DI_Value_Duplicate(&dev, 0, 0, 0x12, dup, lines));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Failed to find the matched axis!");
    EXPECT_TRUE(taken().empty());   // checks of a loaded object ask nothing of the drive

    {
        std::lock_guard lk(drive.lock());
        missing.refuse(3, 0, 0, sim::Sim_Missing::Read);   // unrelated
        missing.refuse(3, 1, 1, sim::Sim_Missing::Read);   // the third axis' P1.001
    }
    EXPECT_FALSE(can.Reload_DIO(&dev));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Faild to create DIO of AX#3");
    EXPECT_TRUE(can.Need_Reload());
    EXPECT_FALSE(can.Check_All_DI_Value_Duplicate(&dev, 1, 0, 0x12, dup, lines));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Failed to re-load all DI items!");
}

} // namespace
