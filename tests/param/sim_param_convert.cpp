// Converting a set made for an older model into one for the connected drive's model, the
// target configuration taken by configuration source 2: read from the simulated drive over
// Modbus/TCP when the configuration database lacks the identity, from the database (and
// no request at all) once it holds it.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/ParaM_Action_Options.h"
#include "param_convert_util.h"
#include "param_sim_link.h"
#include "platform/AppPaths.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace param_test;

namespace {

class ConvertFromDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_root();
        user_in_use.emplace(testsupport::Folder_Scope::Folders{.user = user.path()});
        table = sim::profile_param_table(sim::Profile::Vel);
        // An older firmware of the model: P1 ends at P1.081 and P2 at P2.046 (no P2.060).
        for (auto& g : table.groups) {
            if (g.first == 1) g.second = 82;
            if (g.first == 2) g.second = 47;
        }
        ASSERT_NO_FATAL_FAILURE(connect_tcp_drive(tcp, &cmds, dev));
        const auto& info = sim::profile_info(sim::Profile::Vel);
        target_inf.Set_Dev_ID(int16_t(info.id_words[0]), int16_t(info.id_words[1]), int16_t(info.id_words[2]));
        {
            std::lock_guard lk(tcp->lock());
            sim::apply_profile(tcp->model(), cmds, sim::Profile::Vel, 1);
            sim::install_param_table(tcp->model(), cmds, 1, table);
        }
        source = make_convert_set(SERIES_Tav);
        put(*source, 1, 44, 1);
        put(*source, 1, 45, 10);
        put(*source, 1, 10, 55);
    }
    void TearDown() override
    {
        dev.FreeComm();
        tcp->stop();
        user_in_use.reset();
    }
    // A conversion record as the editor fills it: the target set has the drive's identity
    // and one empty unit.
    void fill(ST_PARA_CVT_OPT& opt)
    {
        opt.pTargetWorker->DevInf = target_inf;
        ASSERT_TRUE(opt.pTargetWorker->Create_Para_MUnit_For_Singleton());
        opt.pSourceWorker = source.get();
        opt.pDevice = &dev;
        opt.nCfgSrc = 2;
        opt.bUpgrade = 1;
    }
    // Configuration requests (group sizes, capacities, records) since the mark.
    int config_requests(size_t from)
    {
        int n = 0;
        const auto all = tcp->requests();
        for (size_t k = from; k < all.size(); ++k)
            if (all[k].function == 0xF0 || all[k].function == 3) ++n;
        return n;
    }

    testsupport::Temp_Dir user;
    std::optional<testsupport::Folder_Scope> user_in_use;   // the configuration database's folder
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Param_Table table;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    DEVICE_MODULE dev;
    DEV_INF target_inf;
    std::unique_ptr<CParaM_Worker> source;
};

} // namespace

TEST_F(ConvertFromDrive, TheTargetConfigurationComesFromTheDriveThenFromTheDatabase)
{
    ST_PARA_CVT_OPT opt;
    fill(opt);
    CParaM_Function fn;
    std::vector<int32_t> positions;
    fn.Set_Progress_Callback([&](int32_t kind, int32_t pos, std::string) {
        if (kind == CParaM_Function::NOTE_SET) positions.push_back(pos);
    });
    const size_t mark = tcp->requests().size();
    ASSERT_TRUE(fn.Convert_Para_MWorker(opt)) << fn.Get_Last_Error();
    EXPECT_EQ(opt.pTargetWorker->nParaLoadSrc, 4);
    // The records were read: one per parameter of the drive's table.
    EXPECT_GE(config_requests(mark), table.total());
    // 11, 12, the configuration read's own notes, then 25.
    ASSERT_GE(positions.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(positions.begin(), positions.begin() + 2), (std::vector<int32_t>{11, 12}));
    EXPECT_NE(std::find(positions.begin() + 2, positions.end(), 25), positions.end());

    // The target has the drive's layout, and the source's values where they fit.
    CParaM_MUnit* t = opt.pTargetWorker->Get_MUnit_By_Index(0);
    for (auto [gid, cap] : table.groups) EXPECT_EQ(t->Get_Group_Capacity_by_GID(gid), cap) << gid;
    EXPECT_EQ(op_of(*opt.pTargetWorker, 0, 0), 0x7002);
    EXPECT_EQ(op_of(*opt.pTargetWorker, 1, 81), 0x7000);
    // The Tav-to-Vel rules stop at P2.060, which this drive lacks: P1.044 is rescaled
    // (16777216 / 1280000 reduce to 8192 / 625), P1.045 keeps the carried value, and the
    // conversion still succeeds.
    EXPECT_EQ(opt.nUpgradeType, -201);
    EXPECT_EQ(value_of(*opt.pTargetWorker, 1, 44), 8192);
    EXPECT_EQ(op_of(*opt.pTargetWorker, 1, 44) & 0x7300, 0x7200);
    EXPECT_EQ(value_of(*opt.pTargetWorker, 1, 45), 10);
    EXPECT_EQ(op_of(*opt.pTargetWorker, 1, 45), 0x7000);

    // Once the database holds the configuration, the drive is not asked.
    ASSERT_TRUE(fn.Config_Save_To_DB(opt.pTargetWorker)) << fn.Get_Last_Error();
    ST_PARA_CVT_OPT again;
    fill(again);
    positions.clear();
    const size_t mark2 = tcp->requests().size();
    ASSERT_TRUE(fn.Convert_Para_MWorker(again)) << fn.Get_Last_Error();
    EXPECT_EQ(tcp->requests().size(), mark2);
    // 11, 15, 25, one per group of the 13, then the three steps of 5.
    EXPECT_EQ(positions, (std::vector<int32_t>{11, 15, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 43, 48, 53}));
    EXPECT_EQ(value_of(*again.pTargetWorker, 1, 44), 8192);
    EXPECT_EQ(again.pTargetWorker->Get_MUnit_By_Index(0)->Get_Group_Capacity_by_GID(1), 82);
}
