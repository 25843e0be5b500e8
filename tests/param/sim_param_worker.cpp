// The data set's re-read of a run of parameters from the drive, through the command layer
// and the Modbus serial link against the simulated drive on a pseudo-terminal.
#include "device/DEVICE_CMD.h"
#include "Communication/BASE_COMM.h"
#include "param/CParaM_Worker.h"
#include "param_worker_util.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Drive.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace param_test;

namespace {

constexpr int kPort = 941;

class ReadSyncOnWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_root();
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        dev.Get_Comm()->ComInf.nPort = kPort;
        dev.Get_Comm()->ComInf.nBaud = 5;
        dev.Get_Comm()->ComInf.nPtrl = 6;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
        {
            std::lock_guard lk(drive.lock());
            for (int i = 0; i < 8; ++i) drive.model().set_param(1, 1, i, -70001 * i);
        }
        // Station 0 has P1.000 ... P1.002 only.
        add_unit(ds, {.station = 0, .normal = {2, 3}});
        drive.clear_log();
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // Value and modified mark of P1.000 ... P1.002 of station 0.
    std::vector<std::tuple<int64_t, bool>> group1()
    {
        std::vector<std::tuple<int64_t, bool>> out;
        for (int p = 0; p < 3; ++p) {
            CParaM_Item* it = ds.Get_MUnit_By_StationID(0)->Get_Para_By_GPID(1, p);
            out.emplace_back(it->Get_Value(), it->Is_Modified());
        }
        return out;
    }

    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    DEVICE_CMD dev;
    CParaM_Worker ds;
};

} // namespace

TEST_F(ReadSyncOnWire, WithoutStoringOnlyTheCallersBufferChanges)
{
    const auto before = group1();
    std::vector<int32_t> buffer(4, 0);
    ASSERT_TRUE(ds.Read_Para_Sync_DS(dev, false, 0, 1, 1, 4, buffer.data())) << ds.strLastErr;
    EXPECT_EQ(buffer, (std::vector<int32_t>{-70001, -140002, -210003, -280004}));
    EXPECT_EQ(group1(), before);
    EXPECT_EQ(drive.requests().size(), 1u);
}

TEST_F(ReadSyncOnWire, StoringFillsTheItemsTheUnitHasAndKeepsTheirMarks)
{
    ds.Get_MUnit_By_StationID(0)->Get_Para_By_GPID(1, 2)->Set_Modified(true);
    // Indexes 1 to 6: the unit has 1 and 2; the rest are skipped.
    ASSERT_TRUE(ds.Read_Para_Sync_DS(dev, true, 0, 1, 1, 6)) << ds.strLastErr;
    EXPECT_EQ(group1(), (std::vector<std::tuple<int64_t, bool>>{{100, false}, {-70001, false}, {-140002, true}}));
    EXPECT_EQ(drive.requests().size(), 2u);   // five values, then one

    // A station without unit: the read still happens and nothing is stored.
    CParaM_Worker empty;
    std::vector<int32_t> buffer(2, 0);
    EXPECT_TRUE(empty.Read_Para_Sync_DS(dev, true, 0, 1, 0, 2, buffer.data()));
    EXPECT_EQ(buffer, (std::vector<int32_t>{0, -70001}));
}

TEST_F(ReadSyncOnWire, ARefusedReadStoresNothingAndReportsTheDevicesText)
{
    testsupport::Recording_Ui ui;
    Log_Capture log;
    const auto before = group1();
    drive.inject({sim::Fault::Exception, 1, 0, 2});
    EXPECT_FALSE(ds.Read_Para_Sync_DS(dev, true, 0, 1, 0, 3));
    const std::string text = dev.Get_Last_Error();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(ds.strLastErr, text);
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), text);
    EXPECT_EQ(pane_texts(ui), (std::vector<std::string>{text}));
    const auto errors = log.errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "(400): " + text + " ::CParaM_Worker::Read_Para_Sync_DS");
    EXPECT_EQ(group1(), before);
}
