// The Parameter Helper window's storing of a value against the simulated drive on a
// pseudo-terminal (Modbus RTU): a value written reaches the drive's register and leaves
// the data set unmarked, a write the drive refuses leaves the value stored and marked with
// the drive's reason, and a data set the parameter worker thread holds (before the store,
// or taken while the duplicate question is open) gets nothing stored or written.
#include "device/Device.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/Para_Field_View_Rules.h"
#include "tests/param/param_sim_link.h"
#include "tests/param/param_test_util.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Test_Sync.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace para_view;

namespace {

constexpr int kPort = 968;

// A thread that holds a data set's action lock, as a worker thread's action does, until
// the holder is destroyed.
class Set_Holder {
public:
    explicit Set_Holder(const CParaM_Worker& set)
    {
        thread = std::thread([this, &set] {
            std::lock_guard lk(set.Action_Lock());
            gate.enter_and_wait();
        });
        gate.wait_inside();
    }
    ~Set_Holder()
    {
        gate.release();
        thread.join();
    }

private:
    testsupport::Gate gate;
    std::thread thread;
};

class Sim_View_Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        param_test::temp_root();
        missing.next = &cmds;
        ASSERT_NO_FATAL_FAILURE(param_test::connect_rtu_drive(rtu, &missing, dev, kPort));
        {
            std::lock_guard lk(rtu->lock());
            sim::apply_profile(rtu->model(), cmds, sim::Profile::Vel, 1);
        }
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        // P1.000-P1.029 and P2.000-P2.029: 32-bit hexadecimal, 0 ... 0xFFFF.
        auto* u = new CParaM_MUnit(&ds);
        u->nStationID = 0;
        u->Setup_Group_Size(3, 0);
        for (int g = 0; g < 3; ++g) {
            u->Setup_Group_Capacity(g, 30);
            for (int i = 0; i < 30; ++i) {
                CParaM_Item* it = u->Get_Para_By_GPID(g, i);
                it->Set_GPID(g, i);
                it->nConfigVer = 3;
                it->sConfig[6] = 0x0081;
                it->Update_Cofig(0xFFFF, 0, 0);
            }
        }
        ds.ModuleList.push_back(u);
        unit = u;
        dev.Set_ParaM_Worker(&ds);
        dev.DI_Para_List = {{0, 2, 10, "DI1"}, {1, 2, 11, "DI2"}};
        unit->Get_Para_By_GPID(2, 10)->Set_Value(0x0114);
    }
    void TearDown() override
    {
        dev.Set_ParaM_Worker(nullptr);
        dev.FreeComm();
        rtu->stop();
        platform::unregister_port_path(kPort);
    }
    int32_t on_drive(int g, int i)
    {
        std::lock_guard lk(rtu->lock());
        return rtu->model().param(1, g, i);
    }
    CParaM_Item* item(int g, int i) { return unit->Get_Para_By_GPID(g, i); }
    Store_Result store(int g, int i, const std::string& text, bool to_drive,
                       const std::function<int(const std::string&, const std::string&)>& ask = nullptr)
    {
        return Store_Value_Text([this]() -> DEVICE_MODULE* { return &dev; }, 0, g, i, text, to_drive, ask, error);
    }

    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    std::unique_ptr<sim::Sim_Drive> rtu;
    Device dev;
    CParaM_Worker ds;
    CParaM_MUnit* unit = nullptr;
    std::string error;
};

} // namespace

TEST_F(Sim_View_Store, AWrittenValueReachesTheDriveAndAWriteTheDriveRefusesStaysStoredAndMarked)
{
    ASSERT_EQ(store(1, 5, "0x1234", true), Store_Result::Stored) << error;
    EXPECT_EQ(on_drive(1, 5), 0x1234);
    EXPECT_EQ(item(1, 5)->Get_Value(), 0x1234);
    EXPECT_FALSE(item(1, 5)->Is_Modified());

    // Update: the data set only, marked as changed.
    ASSERT_EQ(store(1, 6, "0x0042", false), Store_Result::Stored) << error;
    EXPECT_EQ(on_drive(1, 6), 0);
    EXPECT_TRUE(item(1, 6)->Is_Modified());

    {
        std::lock_guard lk(rtu->lock());
        missing.refuse(-1, 1, 7, sim::Sim_Missing::Write);
    }
    EXPECT_EQ(store(1, 7, "0x0077", true), Store_Result::Failed);
    EXPECT_NE(error.find("The parameter value is updated, but writing to Servo failed!!"), std::string::npos) << error;
    EXPECT_EQ(item(1, 7)->Get_Value(), 0x77);
    EXPECT_TRUE(item(1, 7)->Is_Modified());
    EXPECT_EQ(on_drive(1, 7), 0);
}

TEST_F(Sim_View_Store, ABusyDataSetGetsNothingStoredOrWritten)
{
    {
        Set_Holder holder(ds);
        EXPECT_EQ(store(1, 5, "0x0005", true), Store_Result::Busy);
    }
    EXPECT_EQ(item(1, 5)->Get_Value(), 0);
    EXPECT_EQ(on_drive(1, 5), 0);

    // Taken while the duplicate question is open: nothing after Yes.
    std::unique_ptr<Set_Holder> holder;
    const Store_Result r = store(2, 11, "0x0114", true, [&](const std::string&, const std::string&) {
        EXPECT_FALSE(CParaM_DS_Guard::Held_By_This_Thread(&ds));   // let go for the question
        holder = std::make_unique<Set_Holder>(ds);
        return 6;
    });
    EXPECT_EQ(r, Store_Result::Busy);
    holder.reset();
    EXPECT_EQ(item(2, 11)->Get_Value(), 0);
    EXPECT_EQ(on_drive(2, 11), 0);

    // Free again: Yes writes the duplicate.
    ASSERT_EQ(store(2, 11, "0x0114", true, [](const std::string&, const std::string&) { return 6; }),
              Store_Result::Stored)
        << error;
    EXPECT_EQ(on_drive(2, 11), 0x0114);
}
