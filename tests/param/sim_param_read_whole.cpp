// Reading a single-axis drive's whole parameter set, its configuration and its dynamic
// configurations through the command layer against the simulated drive's parameter
// table, over Modbus RTU on a pseudo-terminal and over Modbus/TCP on a loopback port:
// what reaches the data set and the configuration database, and which requests the
// drive saw in which order.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CPARAM_CONFIG_FILE_CFI.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param_sim_link.h"
#include "param_test_util.h"
#include "platform/AppPaths.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace param_test;

namespace {

constexpr int kPort = 961;
constexpr uint16_t kCmdReg = 0x0210;       // P2.008
constexpr uint16_t kGroupSize = 0xFE02;    // H2.001
constexpr uint16_t kCapacity = 0xFE06;     // H2.003

uint16_t reg_of(int gid, int index) { return uint16_t(uint32_t(gid) * 256u + uint32_t(index) * 2u); }
uint16_t cfg_of(int gid, int index) { return uint16_t(uint32_t(gid) * 256u + uint32_t(index)); }

struct Req {
    int fc;
    uint16_t reg;
    int count;
};

enum class Link { RTU, TCP };

class ReadWhole : public ::testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        temp_root();
        // The configuration database lives in the user data folder: a fresh one each test.
        user_in_use.emplace(testsupport::Folder_Scope::Folders{.user = user.path()});
        fault.next = &cmds;
        use_table(sim::profile_param_table(sim::Profile::Vel));
        if (GetParam() == Link::RTU) {
            ASSERT_NO_FATAL_FAILURE(connect_rtu_drive(rtu, &fault, dev, kPort));
        } else {
            ASSERT_NO_FATAL_FAILURE(connect_tcp_drive(tcp, &fault, dev));
        }
        set_profile_identity(dev.DevInf, sim::Profile::Vel);
        with_drive([&](sim::Drive_Model& m) {
            serve_profile_table(m, cmds, sim::Profile::Vel, table);
        });
        fn.Set_Progress_Callback([this](int32_t kind, int32_t pos, std::string text) {
            notes.emplace_back(kind, pos, std::move(text));
        });
        clear_log();
    }
    void TearDown() override
    {
        dev.FreeComm();
        if (rtu) rtu->stop();
        if (tcp) tcp->stop();
        platform::unregister_port_path(kPort);
        user_in_use.reset();
    }
    void use_table(const sim::Param_Table& t) { table = t; }
    void reinstall(const sim::Param_Table& t)
    {
        table = t;
        with_drive([&](sim::Drive_Model& m) { sim::install_param_table(m, cmds, 1, table); });
    }
    template <class F>
    void with_drive(F f)
    {
        std::lock_guard lk(rtu ? rtu->lock() : tcp->lock());
        f(rtu ? rtu->model() : tcp->model());
    }
    // The loopback drive keeps its whole log: later reads skip what came before.
    void clear_log() { seen = (rtu ? rtu->requests() : tcp->requests()).size(); }
    std::vector<Req> reqs()
    {
        std::vector<Req> out;
        const auto all = rtu ? rtu->requests() : tcp->requests();
        for (size_t n = seen; n < all.size(); ++n) {
            const auto& r = all[n];
            const auto& p = r.pdu;
            if (p.size() < 4) continue;
            const uint16_t reg = uint16_t(p[2] << 8 | p[3]);
            const int count = (r.function == 3 || r.function == 0x10) && p.size() >= 6 ? (p[4] << 8 | p[5]) : 1;
            out.push_back({r.function, reg, count});
        }
        return out;
    }
    int count_of(const std::vector<Req>& rs, int fc, uint16_t reg)
    {
        return int(std::count_if(rs.begin(), rs.end(), [&](const Req& r) { return r.fc == fc && r.reg == reg; }));
    }
    int records(const std::vector<Req>& rs)
    {
        return int(std::count_if(rs.begin(), rs.end(), [](const Req& r) { return r.fc == 0xF0; }));
    }
    int32_t drive_value(int gid, int index)
    {
        int32_t v = 0;
        with_drive([&](sim::Drive_Model& m) { v = sim::axis_param(m, 1, 0, gid, index); });
        return v;
    }
    bool stored()
    {
        CPARAM_CONFIG_FILE_CFI db;
        bool exists = false;
        return db.Check_Config_Exist(ds.DevInf, exists) && exists;
    }
    std::vector<std::string> statuses() const
    {
        std::vector<std::string> out;
        for (auto& [k, p, t] : notes)
            if (k == CParaM_Function::NOTE_STATUS) out.push_back(t);
        return out;
    }
    std::vector<int32_t> positions() const
    {
        std::vector<int32_t> out;
        for (auto& [k, p, t] : notes)
            if (k == CParaM_Function::NOTE_SET) out.push_back(p);
        return out;
    }

    size_t seen = 0;
    testsupport::Temp_Dir user;
    std::optional<testsupport::Folder_Scope> user_in_use;   // the configuration database's folder
    sim::Sim_Commands cmds;
    sim::Sim_Register_Fault fault;
    std::unique_ptr<sim::Sim_Drive> rtu;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    sim::Param_Table table;
    DEVICE_MODULE dev;
    CParaM_Function fn;
    CParaM_Worker ds;
    std::vector<std::tuple<int32_t, int32_t, std::string>> notes;
};

INSTANTIATE_TEST_SUITE_P(Links, ReadWhole, ::testing::Values(Link::RTU, Link::TCP),
                         [](const auto& i) { return i.param == Link::RTU ? std::string("RTU") : std::string("TCP"); });

// Whether the single-axis road's failure record begins with the text.
bool named(const Log_Capture& log, const std::string& text)
{
    for (auto& e : log.errors())
        if (e.rfind("(400): " + text, 0) == 0 && e.find("::DO_Read_Whole_Para_For_GVel") != std::string::npos)
            return true;
    return false;
}

// Values the drive's hook answers on its own (the command register holds the last code
// written, the data-array start moves with each window read, the capacities answer their
// selector).
bool live_register(int gid, int index)
{
    return (gid == 2 && index == 8) || (gid == 5 && index == 11) || (gid == 7 && index == 3) || (gid == -2 && index == 3);
}

TEST_P(ReadWhole, ReadAllTwiceFromTheDriveThenFromTheDatabase)
{
    ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &ds, 2)) << fn.Get_Last_Error();
    EXPECT_EQ(ds.nParaLoadSrc, 1);
    EXPECT_TRUE(stored());
    auto first = reqs();
    // The configuration read: the group sizes, one capacity per group, one record per
    // parameter, and the dynamic records again.
    EXPECT_EQ(count_of(first, 3, kGroupSize), 1);
    EXPECT_EQ(count_of(first, 3, kCapacity), int(table.groups.size()));
    EXPECT_EQ(records(first), table.total() + 4);
    // Hidden groups opened first and closed last.
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first.front().fc == 6 || first.front().fc == 0x10);
    EXPECT_EQ(first.front().reg, kCmdReg);
    EXPECT_EQ(first.back().reg, kCmdReg);
    EXPECT_NE(first.back().fc, 3);
    // Each read-alone item travels alone; the blocks around it are cut in front of it.
    for (auto [g, i] : {std::pair{1, 4}, {1, 10}, {4, 2}, {4, 3}}) {
        EXPECT_EQ(count_of(first, 3, reg_of(g, i)), 1) << g << "." << i;
        for (auto& r : first)
            if (r.fc == 3 && r.reg == reg_of(g, i)) {
                EXPECT_EQ(r.count, 2);
            }
    }
    EXPECT_EQ(count_of(first, 3, reg_of(1, 0)), 1);   // P1.000..003 in one block
    EXPECT_EQ(count_of(first, 3, reg_of(1, 5)), 1);   // P1.005..009

    auto check_set = [&] {
        CParaM_MUnit* unit = ds.Get_MUnit_By_Index(0);
        ASSERT_NE(unit, nullptr);
        for (auto [gid, cap] : table.groups) {
            ASSERT_EQ(unit->Get_Group_Capacity_by_GID(gid), cap);
            for (int i = 0; i < cap; ++i) {
                CParaM_Item* it = unit->Get_Para_By_GPID(gid, i);
                ASSERT_NE(it, nullptr);
                if (!live_register(gid, i)) {
                    EXPECT_EQ(int32_t(it->Get_Value_Raw()), drive_value(gid, i)) << gid << "." << i;
                }
                EXPECT_FALSE(it->Is_Modified());
                auto rec = table.record_of(gid, i);
                if (table.desc(gid, i).device_default) {
                    rec[1] = uint16_t(rec[1] - 1);
                    rec[5] = uint16_t(rec[5] - 1);
                }
                if (gid == 0 && i == 0) continue;   // the firmware version as default
                if (gid == 0 && i == 80) continue;  // the axis word as default
                if (gid == 5 && i == 0) continue;
                if (gid == 3 && i == 0) continue;
                if (gid == -2 && i == 1) continue;   // the group sizes as default
                if (gid == 1 && i == 55) continue;   // rewritten from the motor's parameters
                for (int w = 0; w < 9; ++w) EXPECT_EQ(it->Get_sConfig()[w], rec[size_t(w)]) << gid << "." << i << " w" << w;
            }
        }
    };
    check_set();
    // P1.055 takes its default from the rotary motor's PM.032 after the values are read.
    EXPECT_EQ(ds.Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 55)->Get_Default(),
              int64_t(int16_t(table.record_of(-3, 32)[5])));
    const int64_t max37 = ds.Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 37)->Get_Max();
    const int64_t def37 = ds.Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 37)->Get_Default();
    EXPECT_EQ(max37, 100000);
    EXPECT_EQ(def37, table.desc(1, 37).value);

    // The second read takes the configuration from the database and asks the drive only
    // for the dynamic records.
    clear_log();
    ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &ds, 2)) << fn.Get_Last_Error();
    auto second = reqs();
    EXPECT_EQ(count_of(second, 3, kGroupSize), 0);
    EXPECT_EQ(count_of(second, 3, kCapacity), 0);
    std::set<uint16_t> recs;
    for (auto& r : second)
        if (r.fc == 0xF0) recs.insert(r.reg);
    EXPECT_EQ(recs, (std::set<uint16_t>{cfg_of(1, 9), cfg_of(1, 37), cfg_of(2, 34), cfg_of(6, 1)}));
    EXPECT_EQ(records(second), 4);
    check_set();
    EXPECT_EQ(ds.Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 37)->Get_Max(), max37);
    EXPECT_EQ(ds.Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 37)->Get_Default(), def37);
}

TEST_P(ReadWhole, FullReadAnnouncesEveryStepBeforeItRuns)
{
    ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &ds, 1)) << fn.Get_Last_Error();
    const auto st = statuses();
    const auto model = std::find(st.begin(), st.end(), "reading model information ......");
    ASSERT_NE(model, st.end());
    EXPECT_EQ(*(model + 1), "action done ......");
    // The positions: 0..3, three steps and one per group for the configuration, 30, 32,
    // one per group, 50, 52, 60, 75, 85, 95, 100.
    const auto pos = positions();
    const int groups = int(table.groups.size());
    std::vector<int32_t> want{0, 1, 2, 3};
    for (int n = 1; n <= 3 + groups; ++n) want.push_back(3 + n);
    want.push_back(30);
    want.push_back(32);
    for (int n = 1; n <= groups; ++n) want.push_back(32 + n);
    for (int p : {50, 52, 60, 75, 85, 95, 100}) want.push_back(p);
    EXPECT_EQ(pos, want);
    // The status between 85 and 95 is the model information's.
    std::vector<std::string> order;
    for (auto& [k, p, t] : notes)
        if ((k == CParaM_Function::NOTE_SET && (p == 85 || p == 95)) || t == "reading model information ......")
            order.push_back(t.empty() ? std::to_string(p) : t);
    EXPECT_EQ(order, (std::vector<std::string>{"85", "reading model information ......", "95"}));
}

TEST_P(ReadWhole, ConfigurationAloneAndTheKipRefusal)
{
    ASSERT_TRUE(fn.Config_Read_From_Drive(&ds, &dev)) << fn.Get_Last_Error();
    EXPECT_EQ(ds.DevInf.nVer, sim::profile_info(sim::Profile::Vel).version);
    EXPECT_EQ(ds.Get_MUnit_By_Index(0)->Get_Total_Capacity(), table.total());
    EXPECT_TRUE(stored());
    const auto r = reqs();
    EXPECT_EQ(records(r), table.total());
    EXPECT_EQ(count_of(r, 3, kCapacity), int(table.groups.size()));
    EXPECT_EQ(positions().front(), 0);

    // A drive that answers as the Kip family's control module.
    with_drive([&](sim::Drive_Model& m) { m.id_words[1] = 18; });
    CParaM_Worker kip;
    clear_log();
    EXPECT_FALSE(fn.Config_Read_From_Drive(&kip, &dev));
    EXPECT_EQ(fn.Get_Last_Error(), "Not yet support for Kip");
    EXPECT_EQ(records(reqs()), 0);
    EXPECT_FALSE(fn.Config_Load_From_DB(&kip));
    EXPECT_EQ(fn.Get_Last_Error(), "Not yet support for Kip");
}

TEST_P(ReadWhole, TwentyOneNormalGroupsAreReadButNotStored)
{
    sim::Param_Table t;
    for (int g = 0; g < 21; ++g) t.groups.push_back({g, 2});
    t.groups.push_back({-1, 1});
    t.groups.push_back({-2, 4});
    t.special[{-2, 2}].value = 0;
    t.special[{-2, 3}].value = 0;
    t.special[{2, 1}].value = 0;
    reinstall(t);
    Log_Capture log;
    ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &ds, 2)) << fn.Get_Last_Error();
    EXPECT_EQ(ds.Get_MUnit_By_Index(0)->Get_Normal_Group_Num(), 21);
    EXPECT_FALSE(stored());
    bool saw404 = false;
    for (auto& e : log.errors()) saw404 |= e.rfind("(404): Failed to save CFI : ", 0) == 0;
    EXPECT_TRUE(saw404);
    // The next read asks the drive again, and the configuration read alone fails with the
    // database's text.
    clear_log();
    ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &ds, 2)) << fn.Get_Last_Error();
    EXPECT_EQ(count_of(reqs(), 3, kGroupSize), 1);
    CParaM_Worker other;
    EXPECT_FALSE(fn.Config_Read_From_Drive(&other, &dev));
    EXPECT_EQ(fn.Get_Last_Error(), "Too many groups for the CFI!");
}

// Group counts and capacities beyond what a parameter file can hold end the read before
// anything is sized by them, naming the group and the value.
TEST_P(ReadWhole, DriveCountsBeyondTheFileLimitsAreRefused)
{
    struct Case {
        const char* name;
        int size_word;          // H2.001, or -1 to keep
        int group, capacity;    // a capacity to change, group -100: none
        const char* text;
    } cases[] = {
        {"no normal group", 0x0300, -100, 0, "The drive's count of normal groups is out of range! count=0"},
        {"too many together", (60 << 8) | 60, -100, 0, "The drive's count of groups is out of range! count=120"},
        {"capacity", -1, 3, 551, "The capacity of group 3 is out of range! capacity=551"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reinstall(sim::profile_param_table(sim::Profile::Vel));
        with_drive([&](sim::Drive_Model& m) {
            if (c.size_word >= 0) sim::set_axis_param(m, 1, 0, -2, 1, c.size_word);
            if (c.group != -100) cmds.group_capacity[c.group] = c.capacity;
        });
        clear_log();
        Log_Capture log;
        EXPECT_FALSE(fn.API_Read_Whole_Para_DS(&dev, &ds, 2));
        EXPECT_TRUE(named(log, std::string("Reading Config failed! :") + c.text)) << fn.Get_Last_Error();
        EXPECT_EQ(ds.nParaLoadSrc, 0);
        const sim::Param_Table vel = sim::profile_param_table(sim::Profile::Vel);
        // Groups 0, 1, 2 before it.
        EXPECT_EQ(records(reqs()), c.group == 3 ? vel.capacity(0) + vel.capacity(1) + vel.capacity(2) : 0);
        EXPECT_FALSE(stored());
    }
}

// A failure at a chosen request ends the read with its text and load source 0; the hidden
// groups stay open.
TEST_P(ReadWhole, FailureAtAChosenRequest)
{
    struct Case {
        const char* name;
        bool extension;
        uint8_t fc;
        uint16_t reg;
        const char* text;
    } cases[] = {
        {"group sizes", true, 3, kGroupSize, "Reading Config failed! :"},
        {"fifth listed record", false, 0xF0, cfg_of(1, 39), "Reading dynamic configurations failed! :CFG(0::1, 39)"},
        {"block read", true, 3, reg_of(2, 10), "Reading Config failed!Read the group failed:CParaM_Function::Read_Para_from_Drv():"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Param_Table t = sim::profile_param_table(sim::Profile::Vel, true, c.extension);
        reinstall(t);
        int n = 1;
        // The listed record fails on its second request: the first is the configuration read.
        if (c.fc == 0xF0) n = 2;
        with_drive([&](sim::Drive_Model&) {
            fault.fail_at(c.fc, c.reg, n);
            cmds.stations[1].hidden_open = false;
        });
        std::filesystem::remove(user.path() / "CfgAll.cfi");
        clear_log();
        Log_Capture log;
        EXPECT_FALSE(fn.API_Read_Whole_Para_DS(&dev, &ds, 2));
        EXPECT_EQ(fn.Get_Last_Error().rfind("Reading failed! :", 0), 0u) << fn.Get_Last_Error();
        EXPECT_TRUE(named(log, c.text));
        EXPECT_EQ(ds.nParaLoadSrc, 0);
        with_drive([&](sim::Drive_Model&) {
            EXPECT_TRUE(cmds.stations[1].hidden_open);
            fault.clear();
        });
    }
}

TEST_P(ReadWhole, DynamicReReadInListAndFlagMode)
{
    // List mode: P0.000 without the extension, a drive without its motor group.
    reinstall(sim::profile_param_table(sim::Profile::Vel, false, false));
    ASSERT_TRUE(fn.Config_Read_From_Drive(&ds, &dev)) << fn.Get_Last_Error();
    CParaM_MUnit* unit = ds.Get_MUnit_By_Index(0);
    unit->Get_Para_By_GPID(1, 9)->Set_Value_And_Modified(5, 0, true);
    Log_Capture log;
    clear_log();
    ASSERT_TRUE(fn.ReReadSomeParaConfig(&dev, unit)) << fn.Get_Last_Error();
    EXPECT_EQ(records(reqs()), 30);
    std::vector<std::string> missing;
    for (auto& e : log.errors())
        if (e.rfind("(500): ", 0) == 0) missing.push_back(e.substr(7, e.find(" CParaM_Function::") - 7));
    EXPECT_EQ(missing, (std::vector<std::string>{"The parameter is not found ! Para(-3, 4)",
                                                 "The parameter is not found ! Para(-3, 15)",
                                                 "The parameter is not found ! Para(-3, 16)"}));
    EXPECT_EQ(unit->Get_Para_By_GPID(1, 9)->Get_Value_Raw(), table.desc(1, 9).value);
    EXPECT_FALSE(unit->Get_Para_By_GPID(1, 9)->Is_Modified());

    // Flag mode: only the records marked dynamic.
    reinstall(sim::profile_param_table(sim::Profile::Vel));
    CParaM_Worker flagged;
    ASSERT_TRUE(fn.Config_Read_From_Drive(&flagged, &dev)) << fn.Get_Last_Error();
    clear_log();
    ASSERT_TRUE(fn.ReReadSomeParaConfig(&dev, flagged.Get_MUnit_By_Index(0))) << fn.Get_Last_Error();
    std::set<uint16_t> recs;
    for (auto& r : reqs())
        if (r.fc == 0xF0) recs.insert(r.reg);
    EXPECT_EQ(recs, (std::set<uint16_t>{cfg_of(1, 9), cfg_of(1, 37), cfg_of(2, 34), cfg_of(6, 1)}));
    // The device-dependent default is lowered once.
    EXPECT_EQ(flagged.Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 37)->Get_Default(), table.desc(1, 37).value);

    // A unit without P0.000 takes the list mode without a word about P0.000.
    CParaM_Worker bare;
    ASSERT_TRUE(bare.Create_Para_MUnit_For_Singleton());
    CParaM_MUnit* b = bare.Get_MUnit_By_Index(0);
    ASSERT_TRUE(b->Setup_Group_Size(6, 3));
    for (auto [g, c] : {std::pair{0, 0}, {1, 82}, {2, 47}, {3, 0}, {4, 6}, {5, 76}, {-1, 0}, {-2, 0}, {-3, 17}})
        ASSERT_TRUE(b->Setup_Group_Capacity(g, c));
    Log_Capture quiet;
    clear_log();
    ASSERT_TRUE(fn.ReReadSomeParaConfig(&dev, b)) << fn.Get_Last_Error();
    EXPECT_EQ(records(reqs()), 33);
    EXPECT_TRUE(quiet.errors().empty()) << quiet.errors().front();

    // A closed link: false, nothing sent.
    dev.Get_Comm()->CloseCom();
    clear_log();
    EXPECT_FALSE(fn.ReReadSomeParaConfig(&dev, flagged.Get_MUnit_By_Index(0)));
    EXPECT_TRUE(reqs().empty());
}

} // namespace
