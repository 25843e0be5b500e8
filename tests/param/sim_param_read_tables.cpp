// The whole read of a single-axis drive with its compensation tables, against the
// simulated drive's parameter table and tables on a pseudo-terminal: the full read fills
// the tables the model has, the short read touches none, a failing table entry leaves the
// read standing with the drive's modes put back; and the first-generation drive whose
// group sizes and capacities live in P7.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/FwTableManager.h"
#include "param_test_util.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Step_Clock.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Comp_Tables.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace param_test;

namespace {

constexpr int kPort = 964;
constexpr uint16_t R_INDEX = 0x1F5A, R_VALUE = 0x1F5C;

using Skip_Clock = testsupport::Step_Clock;

class ReadTables : public ::testing::Test {
protected:
    void start(sim::Profile p)
    {
        temp_root();
        user_in_use.emplace(testsupport::Folder_Scope::Folders{.user = user.path()});
        drive.model().hook = &tables;
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
        const auto& info = sim::profile_info(p);
        dev.DevInf.nDev0 = info.id_words[0];
        dev.DevInf.nDev1 = info.id_words[1];
        dev.DevInf.nDev2 = info.id_words[2];
        table = sim::profile_param_table(p);
        with_drive([&](sim::Drive_Model& m) {
            sim::apply_profile(m, cmds, p, 1);
            sim::install_param_table(m, cmds, 1, table);
            for (size_t i = 0; i < tables.cogging.size(); ++i) tables.cogging[i] = int32_t(7 * i) - 300;
            for (size_t i = 0; i < tables.dead_time.size(); ++i) tables.dead_time[i] = int32_t(11 * i) + 5;
        });
        fn.Set_Progress_Callback([this](int32_t kind, int32_t, std::string text) {
            if (kind == CParaM_Function::NOTE_STATUS) statuses.push_back(std::move(text));
        });
        started = true;
    }
    void TearDown() override
    {
        if (!started) return;
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
        user_in_use.reset();
    }
    template <class F>
    void with_drive(F f)
    {
        std::lock_guard lk(drive.lock());
        f(drive.model());
    }
    // Requests that touch a register of axis 0 (reads and writes), since the last clear.
    // function 0: any (a configuration record's address reads as its register here).
    int touches(uint16_t reg, int function = 0)
    {
        int n = 0;
        for (const auto& r : drive.requests())
            if (r.pdu.size() >= 4 && uint16_t(r.pdu[2] << 8 | r.pdu[3]) == reg && (function == 0 || r.function == function)) ++n;
        return n;
    }
    bool saw(const std::string& status) const
    {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }

    bool started = false;
    testsupport::Temp_Dir user;
    std::optional<testsupport::Folder_Scope> user_in_use;   // the configuration database's folder
    Skip_Clock clock;
    sim::Sim_Commands cmds;
    sim::Sim_Comp_Tables tables{cmds};
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::Param_Table table;
    DEVICE_MODULE dev;
    CParaM_Function fn;
    CParaM_Worker ds;
    std::vector<std::string> statuses;
};

TEST_F(ReadTables, FullReadFillsTheModelsTablesAndTheShortReadNone)
{
    start(sim::Profile::Vel);
    dev.FW_DEAD_TIME_TABLE = true;
    dev.FW_COGGING_TABLE = true;
    ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &ds, 1)) << fn.Get_Last_Error();
    EXPECT_EQ(ds.nParaLoadSrc, 1);
    ASSERT_NE(ds.m_DeadTimeTable, nullptr);
    ASSERT_NE(ds.m_CoggingTable, nullptr);
    ASSERT_EQ(ds.m_DeadTimeTable->Get_Table_Size(), 33);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(ds.m_DeadTimeTable->Get_Value(i), 11 * i + 5) << i;
    ASSERT_EQ(ds.m_CoggingTable->Get_Table_Size(), 128);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(ds.m_CoggingTable->Get_Value(i), 7 * i - 300) << i;
    with_drive([&](sim::Drive_Model&) {
        EXPECT_FALSE(tables.dead_time_mode);
        EXPECT_FALSE(cmds.stations[1].hidden_open);
    });

    // The short read leaves the tables, PR statements and model information alone.
    CParaM_Worker other;
    statuses.clear();
    drive.clear_log();
    ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &other, 2)) << fn.Get_Last_Error();
    EXPECT_EQ(other.m_DeadTimeTable, nullptr);
    EXPECT_EQ(other.m_CoggingTable, nullptr);
    with_drive([&](sim::Drive_Model&) {
        EXPECT_EQ(tables.index_writes, 128);   // the full read's only
        EXPECT_EQ(tables.value_reads, 128);
        EXPECT_EQ(tables.dead_time_reads, 33);
    });
    EXPECT_EQ(touches(R_INDEX), 0);
    EXPECT_EQ(touches(R_VALUE), 0);
    for (const char* s : {"reading dead time table ......", "reading cogging table ......", "reading PR statemests ......",
                          "reading model information ......"})
        EXPECT_FALSE(saw(s)) << s;

    // A model without the tables: none is made, and a held one is let go.
    dev.FW_DEAD_TIME_TABLE = false;
    dev.FW_COGGING_TABLE = false;
    drive.clear_log();
    ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &ds, 1)) << fn.Get_Last_Error();
    EXPECT_EQ(ds.m_DeadTimeTable, nullptr);
    EXPECT_EQ(ds.m_CoggingTable, nullptr);
    EXPECT_EQ(touches(R_INDEX), 0);
}

// A table entry that fails does not fail the whole read: the entries before it are kept,
// the rest are 0, the load source says "drive", and the drive leaves the dead-time mode
// (P2.008 back at 0) and its hidden groups as the read's end leaves them.
TEST_F(ReadTables, FailingTableEntryDuringTheWholeRead)
{
    start(sim::Profile::Vel);
    dev.FW_DEAD_TIME_TABLE = true;
    dev.FW_COGGING_TABLE = true;
    struct Case {
        const char* name;
        int cogging_entry, dead_time_read;
    } cases[] = {{"cogging entry 10", 10, -1}, {"dead-time entry 5", -1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        with_drive([&](sim::Drive_Model&) {
            tables.fail_cogging_entry = c.cogging_entry;
            tables.fail_dead_time_read = c.dead_time_read;
        });
        Log_Capture log;
        CParaM_Worker set;
        ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &set, 1)) << fn.Get_Last_Error();
        EXPECT_EQ(set.nParaLoadSrc, 1);
        ASSERT_NE(set.m_DeadTimeTable, nullptr);
        ASSERT_NE(set.m_CoggingTable, nullptr);
        for (int i = 0; i < 33; ++i)
            EXPECT_EQ(set.m_DeadTimeTable->Get_Value(i), c.dead_time_read < 0 || i < c.dead_time_read ? 11 * i + 5 : 0) << i;
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ(set.m_CoggingTable->Get_Value(i), c.cogging_entry < 0 || i < c.cogging_entry ? 7 * i - 300 : 0) << i;
        // The failure's own record names the entry's register.
        const std::string op = c.cogging_entry >= 0 ? "CParaM_Function::Read_Cogging_Table" : "CParaM_Function::Read_DeadTime_Table";
        const std::string reg = c.cogging_entry >= 0 ? "Para(-1, 46)" : "Para(5, 12)";
        bool named = false;
        for (auto& e : log.errors()) named |= e.find(op) != std::string::npos && e.find(reg) != std::string::npos;
        EXPECT_TRUE(named);
        if (c.dead_time_read >= 0) {
            EXPECT_FALSE(log.traces("Read DeadTime Table failed!").empty());
        }
        with_drive([&](sim::Drive_Model&) {
            EXPECT_FALSE(tables.dead_time_mode);
            EXPECT_FALSE(cmds.stations[1].hidden_open);
        });
    }
}

// The first generation keeps the group sizes in P7.001 and the capacity selector in P7.002.
TEST_F(ReadTables, FirstGenerationTableInP7)
{
    start(sim::Profile::Rud);
    drive.clear_log();
    ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &ds, 2)) << fn.Get_Last_Error();
    CParaM_MUnit* unit = ds.Get_MUnit_By_Index(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Get_Normal_Group_Num(), table.normal_count());
    EXPECT_EQ(unit->Get_Total_Capacity(), table.total());
    for (auto [gid, cap] : table.groups) {
        ASSERT_EQ(unit->Get_Group_Capacity_by_GID(gid), cap) << gid;
        for (int i = 0; i < cap; ++i) {
            if (gid == 7 && i <= 3) continue;   // the size word, the selector and the capacity it selects
            if (gid == 2 && i <= 8) continue;   // the file handshake and the command register
            int32_t want = 0;
            const int g = gid;   // clang 14 cannot capture a structured binding
            with_drive([&](sim::Drive_Model& m) { want = sim::axis_param(m, 1, 0, g, i); });
            EXPECT_EQ(int32_t(unit->Get_Para_By_GPID(gid, i)->Get_Value_Raw()), want) << gid << "." << i;
        }
    }
    EXPECT_EQ(touches(0x0702, 3), 1);                       // P7.001, the group sizes
    EXPECT_EQ(touches(0x0706, 3), int(table.groups.size()));   // P7.003: one per group
    EXPECT_EQ(touches(0xFE02), 0);                          // never H2.001
    EXPECT_EQ(touches(0xFE06), 0);
}

} // namespace
