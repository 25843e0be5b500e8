// Copying parameter values between axes and writing them to the simulated drive (Modbus/TCP
// on a loopback port): one write per writable parameter, never repeated; the marks and
// modified flags; single refused writes listed; the stop at the eleventh failure in a row.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Action_Options.h"
#include "param_sim_link.h"
#include "param_test_util.h"
#include "param_worker_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace param_test;

namespace {

// Copies parameter values between two sets in memory, with and without writing them on to a
// simulated drive, and checks the outcome from three sides: the target's items, the drive's own
// values and the write requests that arrived. SetUp takes the drive's P1 values and the request
// count last, so the checks see only what the copy did. Refusals are planted in `missing`, which
// stands in front of the normal command handler. The second test runs several cases on one fixture
// and therefore calls TearDown and SetUp itself between them.
uint16_t reg_of(int gid, int index) { return uint16_t(uint32_t(gid) * 256u + uint32_t(index) * 2u); }

// Skipped by the copy altogether: the target keeps its old value and gets mark 3.
constexpr int kReadOnly = 12;      // P1.012 in the target
// Takes the source's value in the set, but no write is sent for it.
constexpr int kNotWritable = 13;   // P1.013 in the target

class CopyToDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_root();
        // Linked before the server starts, since the server is handed `missing` and ordinary
        // commands have to get through to `cmds`.
        missing.next = &cmds;
        ASSERT_NO_FATAL_FAILURE(connect_tcp_drive(tcp, &missing, dev));
        set_profile_identity(dev.DevInf, sim::Profile::Vel);
        {
            std::lock_guard lk(tcp->lock());
            serve_profile_table(tcp->model(), cmds, sim::Profile::Vel, sim::profile_param_table(sim::Profile::Vel));
        }
        Unit_Spec s;
        // Group 0 gets 3 parameters and group 1 gets 14, so P0.000 to P0.002 and P1.000 to P1.013
        // exist.
        s.normal = {3, 14};
        add_unit(source, s);
        add_unit(target, s);
        // Values far from the target's own 100 + k, so a copied item cannot be mistaken for an
        // untouched one.
        for (int k = 0; k < 14; ++k) source.Get_Para_By_GPID(0, 1, k)->Set_Value_Raw(5000 + k, 0);
        for (int k = 0; k < 3; ++k) source.Get_Para_By_GPID(0, 0, k)->Set_Value_Raw(6000 + k, 0);
        // Both restrictions are set on the target only; the source's items carry neither.
        target.Get_Para_By_GPID(0, 1, kReadOnly)->sConfig[7] = 0x0004;
        target.Get_Para_By_GPID(0, 1, kNotWritable)->sConfig[7] = 0x0040;
        // Station 0 into station 0 twice: P1, then P0.
        opt.pDevice = &dev;
        opt.pSourceWorker = &source;
        opt.pTargetWorker = &target;
        // The order matters: with P1 first, a stop in that pair shows as P0 left uncopied.
        opt.PairList = {{0, 0, {1}}, {0, 0, {0}}};
        for (int k = 0; k < 14; ++k) before[k] = at_drive(1, k);
        seen = tcp->requests().size();
    }
    void TearDown() override
    {
        dev.FreeComm();
        tcp->stop();
    }
    // Looks into the model directly instead of asking over Modbus, so checking a value adds no
    // request to the count.
    int32_t at_drive(int gid, int index)
    {
        std::lock_guard lk(tcp->lock());
        return sim::axis_param(tcp->model(), 1, 0, gid, index);
    }
    // Write requests since the set-up, by register.
    std::map<uint16_t, int> writes()
    {
        std::map<uint16_t, int> out;
        const auto all = tcp->requests();
        for (size_t n = seen; n < all.size(); ++n) {
            const auto& r = all[n];
            // Functions 6 and 0x10 are the single and multiple register writes. The register is in
            // bytes 2 and 3, high byte first: 0x01, 0x18 is 280, which reg_of gives for P1.012
            // (256 + 24). Counting per register makes a repeated write show up as 2.
            if ((r.function == 6 || r.function == 0x10) && r.pdu.size() >= 4) ++out[uint16_t(r.pdu[2] << 8 | r.pdu[3])];
        }
        return out;
    }
    size_t requests() { return tcp->requests().size() - seen; }
    CParaM_Item* t(int gid, int k) { return target.Get_Para_By_GPID(0, gid, k); }

    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    // Declared after the two handlers, so it is destroyed before them.
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    DEVICE_MODULE dev;
    CParaM_Worker source, target;
    CParaM_Function fn;
    CPARAM_COPY_AXIS_OPT opt;
    size_t seen = 0;
    std::map<int, int32_t> before;   // P1's values in the drive before the copy
};

TEST_F(CopyToDrive, WithoutWritingNothingReachesTheDrive)
{
    ASSERT_TRUE(fn.Copy_Paras_By_Axis_Opt(opt)) << fn.Get_Last_Error();
    EXPECT_EQ(requests(), 0u);
    for (int k = 0; k < 14; ++k) {
        // P1.013 is not left out: its restriction only matters once values are written, so here it
        // is marked like the rest.
        if (k == kReadOnly) continue;
        EXPECT_EQ(t(1, k)->Get_UI_OP(), 0x1003) << k;
        EXPECT_TRUE(t(1, k)->Is_Modified()) << k;
        EXPECT_EQ(t(1, k)->Get_Value_Int(), 5000 + k) << k;
    }
    EXPECT_EQ(t(1, kReadOnly)->Get_UI_OP(), 3);
    EXPECT_EQ(t(1, kReadOnly)->Get_Value_Int(), 100 + kReadOnly);
    EXPECT_EQ(at_drive(1, 0), before[0]);
}

TEST_F(CopyToDrive, WritesOncePerParameterAndStopsAtTheEleventhFailureInARow)
{
    struct Case {
        const char* what;
        std::set<int> refused;   // P1 indexes whose writes the drive refuses
        std::string error;       // empty: the copy succeeds
        int last_visited;        // the last P1 index copied
        // A stop adds a line of its own after the refusals: 11 + 1 = 12 in the last case.
        size_t failed_lines;
    } cases[] = {
        {"all accepted", {}, "", 13, 0},
        {"two refused", {5, 7}, "Some actions failed!", 13, 2},
        {"ten refused, then one accepted", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "Some actions failed!", 13, 10},
        {"eleven refused", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "Failed to write parameters for 10 times! ", 10, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp for the first case; the later ones need a fresh
        // drive.
        if (&c != cases) {
            TearDown();
            // The sets are members and outlive TearDown, so their old units go before SetUp adds
            // new ones.
            source.Free_MUnit_List();
            target.Free_MUnit_List();
            SetUp();
        }
        missing.refusals.clear();
        for (int k : c.refused) missing.refuse(1, 1, k, sim::Sim_Missing::Write);
        opt.bWriteToDrive = true;
        const bool ok = fn.Copy_Paras_By_Axis_Opt(opt);
        EXPECT_EQ(ok, c.error.empty()) << fn.Get_Last_Error();
        if (!ok) {
            EXPECT_EQ(fn.Get_Last_Error(), c.error);
        }
        // `fn` is the same object in every case, so this also shows that the list starts afresh
        // with each copy.
        EXPECT_EQ(fn.FailedList.size(), c.failed_lines);

        const auto w = writes();
        for (int k = 0; k < 14; ++k) {
            CParaM_Item* it = t(1, k);
            // The failing item that causes the stop counts as visited: with eleven refusals P1.010
            // is still copied and tried, P1.011 is not.
            const bool visited = k <= c.last_visited;
            const bool writable = k != kReadOnly && k != kNotWritable;
            EXPECT_EQ(w.count(reg_of(1, k)) ? w.at(reg_of(1, k)) : 0, visited && writable ? 1 : 0) << k;
            if (!visited) {
                EXPECT_EQ(it->Get_UI_OP(), 0) << k;
                EXPECT_EQ(it->Get_Value_Int(), 100 + k) << k;
                continue;
            }
            if (k == kReadOnly) {
                EXPECT_EQ(it->Get_UI_OP(), 3);
                EXPECT_EQ(it->Get_Value_Int(), 100 + k);
                continue;
            }
            EXPECT_EQ(it->Get_Value_Int(), 5000 + k) << k;
            if (k == kNotWritable) {
                EXPECT_EQ(it->Get_UI_OP(), 0x3002);
                EXPECT_FALSE(it->Is_Modified());
                EXPECT_EQ(at_drive(1, k), before[k]);
            } else if (c.refused.count(k)) {
                // A refused write keeps the new value in the set and leaves it flagged as
                // modified, since the drive still has the old one.
                EXPECT_EQ(it->Get_UI_OP(), 0x2003) << k;
                EXPECT_TRUE(it->Is_Modified()) << k;
                EXPECT_EQ(at_drive(1, k), before[k]) << k;
            } else {
                // The same mark as a copy without writing; the cleared modified flag is what tells
                // that the drive took the value.
                EXPECT_EQ(it->Get_UI_OP(), 0x1003) << k;
                EXPECT_FALSE(it->Is_Modified()) << k;
                EXPECT_EQ(at_drive(1, k), 5000 + k) << k;
            }
        }
        // The second pair runs only when the first did not stop.
        const bool second = c.last_visited == 13;
        EXPECT_EQ(at_drive(0, 1) == 6001, second);
        EXPECT_EQ(t(0, 1)->Get_UI_OP(), second ? 0x1003 : 0);
        if (c.last_visited < 13) {
            EXPECT_EQ(fn.FailedList.back(), c.error);
        }
    }
}

} // namespace
