// Reading chosen groups or a user-defined group's parameters on three axes of a drive
// whose configuration the data set already holds, over Modbus RTU on a pseudo-terminal
// and over Modbus/TCP on a loopback port: the account lines, the progress positions, the
// values that reach the items and the requests the drive saw. Also the message window
// that a whole read opens when the hidden groups cannot be opened.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/CUDG_SETUP.h"
#include "param/ParaM_Action_Options.h"
#include "param_sim_link.h"
#include "param_test_util.h"
#include "param_worker_util.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace param_test;

namespace {

constexpr int kPort = 962;
constexpr uint16_t kCmdReg = 0x0210;   // P2.008

enum class Link { RTU, TCP };

// Three units at stations 0, 1 and 2 (the drive's axes 0..2): P0 with 3, P1 with 12
// parameters and the hidden H1 with 2. The drive holds other values than the set.
int32_t drive_value_of(int axis, int gid, int pid) { return 50000 + 1000 * axis + 100 * gid + pid; }

class ReadOpt : public ::testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        temp_root();
        if (GetParam() == Link::RTU) {
            ASSERT_NO_FATAL_FAILURE(connect_rtu_drive(rtu, &fault, dev, kPort));
        } else {
            ASSERT_NO_FATAL_FAILURE(connect_tcp_drive(tcp, &fault, dev));
        }
        fault.next = &cmds;
        set_profile_identity(dev.DevInf, sim::Profile::Vel);
        ds.DevInf = dev.DevInf;
        with_drive([&](sim::Drive_Model& m) {
            serve_profile_table(m, cmds, sim::Profile::Vel, sim::profile_param_table(sim::Profile::Vel));
            cmds.stations[1].hidden_open = false;
            for (int a = 0; a < 3; ++a)
                for (auto [g, cap] : {std::pair{0, 3}, {1, 12}, {-1, 2}})
                    for (int p = 0; p < cap; ++p) sim::set_axis_param(m, 1, a, g, p, drive_value_of(a, g, p));
        });
        for (int s = 0; s < 3; ++s) add_unit(ds, {s, {3, 12}, {2}});
        fn.Set_Progress_Callback([this](int32_t kind, int32_t pos, std::string) {
            if (kind == CParaM_Function::NOTE_SET) positions.push_back(pos);
        });
        opt.pDevice = &dev;
        opt.pWorker = &ds;
        opt.nReadType = CPARAM_READ_OPT::READ_GROUPS;
        opt.AxisList = {0, 1, 2};
        udg.strGroupCaption = "Tuning";
        for (auto [g, p] : {std::pair{1, 2}, {1, 99}, {0, 1}}) udg.Add_Para({g, p, ""});
        seen = log().size();
    }
    void TearDown() override
    {
        dev.FreeComm();
        if (rtu) rtu->stop();
        if (tcp) tcp->stop();
        platform::unregister_port_path(kPort);
    }
    template <class F>
    void with_drive(F f)
    {
        std::lock_guard lk(rtu ? rtu->lock() : tcp->lock());
        f(rtu ? rtu->model() : tcp->model());
    }
    std::vector<sim::Logged_Request> log() { return rtu ? rtu->requests() : tcp->requests(); }
    // Requests since the set-up: (function, register).
    std::vector<std::pair<int, uint16_t>> reqs()
    {
        std::vector<std::pair<int, uint16_t>> out;
        const auto all = log();
        for (size_t n = seen; n < all.size(); ++n)
            if (all[n].pdu.size() >= 4) out.push_back({all[n].function, uint16_t(all[n].pdu[2] << 8 | all[n].pdu[3])});
        return out;
    }
    int32_t value(int s, int g, int p) { return int32_t(ds.Get_MUnit_By_StationID(s)->Get_Para_By_GPID(g, p)->Get_Value_Raw()); }
    bool modified(int s, int g, int p) { return ds.Get_MUnit_By_StationID(s)->Get_Para_By_GPID(g, p)->Is_Modified(); }

    size_t seen = 0;
    sim::Sim_Commands cmds;
    sim::Sim_Register_Fault fault;
    std::unique_ptr<sim::Sim_Drive> rtu;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    DEVICE_MODULE dev;
    CParaM_Function fn;
    CParaM_Worker ds;
    CPARAM_READ_OPT opt;
    CUDG_GROUP udg;
    std::vector<int32_t> positions;
};

INSTANTIATE_TEST_SUITE_P(Links, ReadOpt, ::testing::Values(Link::RTU, Link::TCP),
                         [](const auto& i) { return i.param == Link::RTU ? std::string("RTU") : std::string("TCP"); });

TEST_P(ReadOpt, GroupsOnThreeAxes)
{
    opt.GIDList = {0, 1};
    opt.pUDG_Group = &udg;   // not read in group mode
    opt.ResultList = {"kept"};
    ds.Get_MUnit_By_StationID(1)->Get_Para_By_GPID(1, 7)->Set_Modified(true);
    ASSERT_TRUE(fn.Read_Para_Values_By_Option(&opt)) << fn.Get_Last_Error();
    std::vector<std::string> want{"kept"};
    for (int s = 0; s < 3; ++s) {
        const std::string n = std::to_string(s);
        for (const char* l : {"AXID[@] ", "  Axis[@] GID=0", "  Axis[@] GID=1", "AXID[@] reading ok!"}) {
            std::string line = l;
            line.replace(line.find('@'), 1, n);
            want.push_back(line);
        }
    }
    EXPECT_EQ(opt.ResultList, want);
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 0, 1, 33, 34, 66, 67, 100}));
    for (int s = 0; s < 3; ++s)
        for (auto [g, cap] : {std::pair{0, 3}, {1, 12}})
            for (int p = 0; p < cap; ++p) {
                EXPECT_EQ(value(s, g, p), drive_value_of(s, g, p)) << s << ":" << g << "." << p;
                EXPECT_FALSE(modified(s, g, p));
            }
    // Blocks of five: one read for P0, three for P1 on each axis, nothing else (the hidden
    // groups are not opened, no single-parameter reads for the user-defined group).
    const auto r = reqs();
    EXPECT_EQ(r.size(), 12u);
    EXPECT_TRUE(std::all_of(r.begin(), r.end(), [](auto& q) { return q.first == 3; }));
    EXPECT_EQ(ds.nParaLoadSrc, 0);
}

TEST_P(ReadOpt, FailedGroupMissingUnitAndEmptyList)
{
    // A closed hidden group fails with its text; the next group is still read.
    opt.AxisList = {0, 7, 2};
    opt.GIDList = {-1, 0};
    ASSERT_TRUE(fn.Read_Para_Values_By_Option(&opt)) << fn.Get_Last_Error();
    EXPECT_EQ(value(2, 0, 2), drive_value_of(2, 0, 2));
    EXPECT_EQ(value(2, -1, 0), 1000 * 2 - 100);   // unchanged
    for (auto& q : reqs()) EXPECT_NE(q.second, kCmdReg) << "the hidden groups were opened";
    ASSERT_FALSE(fn.Read_Para_Values_from_Drive_For_MUnit_One_Group(&dev, ds.Get_MUnit_By_StationID(0), -1));
    const std::string failed = fn.Get_Last_Error();
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(opt.ResultList, (std::vector<std::string>{"AXID[0] ", "  Axis[0] GID=-1", failed, "  Axis[0] GID=0",
                                                        "AXID[0] reading ok!", "AXID[7] ", "AXID[2] ", "  Axis[2] GID=-1",
                                                        failed, "  Axis[2] GID=0", "AXID[2] reading ok!"}));
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 0, 1, 66, 67, 100}));

    opt.ResultList.clear();
    opt.GIDList.clear();
    positions.clear();
    ASSERT_TRUE(fn.Read_Para_Values_By_Option(&opt)) << fn.Get_Last_Error();
    EXPECT_EQ(opt.ResultList, (std::vector<std::string>{"AXID[0] ", "AXID[0] reading ok!", "AXID[7] ", "AXID[2] ",
                                                        "AXID[2] reading ok!"}));
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 100}));
}

TEST_P(ReadOpt, UserDefinedGroupOnEachAxis)
{
    opt.nReadType = CPARAM_READ_OPT::READ_UDG;
    opt.pUDG_Group = &udg;
    opt.GIDList = {1};   // not used in this mode
    opt.AxisList = {0, 7, 1, 2};
    // The second axis's P1.002 fails: it keeps its value and its modified mark.
    const uint16_t reg = uint16_t(((1u << 13) ^ (1u << 8)) + 4u);
    with_drive([&](sim::Drive_Model&) { fault.fail_at(3, reg); });
    ds.Get_MUnit_By_StationID(1)->Get_Para_By_GPID(1, 2)->Set_Modified(true);
    ds.Get_MUnit_By_StationID(2)->Get_Para_By_GPID(1, 2)->Set_Modified(true);
    ASSERT_TRUE(fn.Read_Para_Values_By_Option(&opt)) << fn.Get_Last_Error();
    with_drive([&](sim::Drive_Model&) { fault.clear(); });
    EXPECT_EQ(opt.ResultList,
              (std::vector<std::string>{"Axis[0]  UDG group :Tuning", "Para(1, 99) is null", "Axis[1]  UDG group :Tuning",
                                        "Para(1, 2) : reading failed!", "Para(1, 99) is null",
                                        "Axis[2]  UDG group :Tuning", "Para(1, 99) is null"}));
    EXPECT_EQ(value(0, 1, 2), drive_value_of(0, 1, 2));
    EXPECT_EQ(value(0, 0, 1), drive_value_of(0, 0, 1));
    EXPECT_EQ(value(1, 1, 2), 1000 + 100 + 2);
    EXPECT_TRUE(modified(1, 1, 2));
    EXPECT_EQ(value(1, 0, 1), drive_value_of(1, 0, 1));
    EXPECT_EQ(value(2, 1, 2), drive_value_of(2, 1, 2));
    EXPECT_FALSE(modified(2, 1, 2));
    EXPECT_EQ(value(0, 1, 3), 103);   // only the group's parameters
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 100}));
}

TEST_P(ReadOpt, RecordNotFilled)
{
    struct Case {
        const char* name;
        std::function<void(CPARAM_READ_OPT&)> change;
        const char* text;
    } cases[] = {
        {"no axes", [](CPARAM_READ_OPT& o) { o.AxisList.clear(); }, "The setting is not OK!"},
        {"no device", [](CPARAM_READ_OPT& o) { o.pDevice = nullptr; }, "The setting is not OK!"},
        {"no data set", [](CPARAM_READ_OPT& o) { o.pWorker = nullptr; }, "The setting is not OK!"},
        {"no group", [](CPARAM_READ_OPT& o) { o.nReadType = CPARAM_READ_OPT::READ_UDG; }, "The UDG group is null!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPARAM_READ_OPT o = opt;
        o.GIDList = {0};
        c.change(o);
        Log_Capture log;
        EXPECT_FALSE(fn.Read_Para_Values_By_Option(&o));
        EXPECT_EQ(fn.Get_Last_Error(), c.text);
        EXPECT_TRUE(o.ResultList.empty());
        ASSERT_FALSE(log.errors().empty());
        const std::string rec = std::string("(400): ") + c.text + " CParaM_Function::Read_Para_Values_By_Option";
        EXPECT_EQ(log.errors().front().rfind(rec, 0), 0u) << log.errors().front();
    }
    EXPECT_TRUE(reqs().empty());
}

// When the hidden groups cannot be opened the read goes on, and the message window is
// opened with the reason as a line of its own.
TEST_P(ReadOpt, HiddenGroupsThatWillNotOpenAreShownInTheMessageWindow)
{
    testsupport::Recording_Ui ui;
    with_drive([&](sim::Drive_Model&) { fault.fail_at(0, kCmdReg); });
    fn.Read_Para_Values_from_Drive_For_MUnit(&dev, ds.Get_MUnit_By_StationID(0));
    with_drive([&](sim::Drive_Model&) { fault.clear(); });
    EXPECT_GE(ui.msg_window_shown, 1);
    const auto pane = ui.pane_lines();
    ASSERT_FALSE(pane.empty());
    EXPECT_EQ(pane.front().rfind("Enable Hidden failed! :", 0), 0u) << pane.front();
    EXPECT_GT(pane.front().size(), std::string("Enable Hidden failed! :").size());
    // P0 and P1 of the unit were still read.
    EXPECT_EQ(value(0, 1, 11), drive_value_of(0, 1, 11));
}

} // namespace
