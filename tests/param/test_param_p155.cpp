// P1.055's limits follow the motor parameter that PM.000's motor type chooses: which source
// each motor type takes, the report, the 1.05 factor, the cases that change nothing, and
// limits that P1.055's own record cannot hold.
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_Worker.h"
#include "param_test_util.h"

#include <optional>

using namespace param_test;

namespace {

struct Item_Spec {
    int32_t format = 3;
    Record words{};
};

// A format-3 signed 32-bit record.
Item_Spec s32(int32_t max, int32_t min, int32_t def) { return {3, record23(uint32_t(max), uint32_t(min), uint32_t(def), 0x0001)}; }

struct P155_Case {
    const char* name;
    int32_t pm_capacity;           // 0: no motor group
    int64_t motor_type;
    std::optional<Item_Spec> source; // placed at the pid the motor type chooses (when the group holds it)
    int32_t p1_capacity;           // 55 or less: no P1.055
    Item_Spec p155;
    bool changed;
    int64_t max, min, def;         // P1.055's limits afterwards, when changed
    std::string report;            // the one pane line; empty: none
};

int32_t source_pid(int64_t motor_type) { return motor_type == 2 ? 48 : motor_type == 3 ? 72 : 32; }

void put(CParaM_MUnit& u, int32_t gid, int32_t pid, const Item_Spec& s, int64_t value)
{
    Record r = s.words;
    ASSERT_TRUE(u.Import_Config(gid, pid, s.format, 16, r.data(), false));
    u.Get_Para_By_GPID(gid, pid)->Set_Value_Raw(value, 0);
}

} // namespace

TEST(Param_P155, TheMotorTypeChoosesTheSourceAndP155GetsWhatItsRecordHolds)
{
    const Item_Spec p155_default = s32(100, -100, 7);
    const P155_Case cases[] = {
        {"linear motor", 73, 2, s32(5000, 0, 3000), 56, p155_default, true, 5250, 0, 3000,
         "Update P1-55 cfg (LM): use PM-48(max, min, def)=(5000,0, 3000)"},
        {"IM motor", 73, 3, s32(6001, -5, 20), 56, p155_default, true, 6301, -5, 20,
         "Update P1-55 cfg (IM): use PM-72(max, min, def)=(6001,-5, 20)"},
        {"rotary motor", 73, 0, s32(20, 1, 2), 56, p155_default, true, 21, 1, 2,
         "Update P1-55 cfg (RM, others): use PM-32(max, min, def)=(20,1, 2)"},
        {"IPM motor", 73, 1, s32(19, 0, 0), 56, p155_default, true, 19, 0, 0,
         "Update P1-55 cfg (RM, others): use PM-32(max, min, def)=(19,0, 0)"},
        {"another type code", 73, 7, s32(1000, 0, 0), 56, p155_default, true, 1050, 0, 0,
         "Update P1-55 cfg (RM, others): use PM-32(max, min, def)=(1000,0, 0)"},
        {"no motor group", 0, 0, std::nullopt, 56, p155_default, false, 0, 0, 0, "PM-00 does not exist!"},
        {"no PM.048", 33, 2, std::nullopt, 56, p155_default, false, 0, 0, 0, ""},
        {"no P1.055", 73, 2, s32(5000, 0, 3000), 50, p155_default, false, 0, 0, 0, ""},
        // A format-1 signed P1.055 holds -32768 to 32767: 32000 * 1.05 stops at 32767
        // instead of turning into -31936.
        {"format-1 signed P1.055", 73, 0, s32(32000, -40000, 40000), 56, {1, record1(100, 0, 0, 0x0002, 0)},
         true, 32767, -32768, 32767, "Update P1-55 cfg (RM, others): use PM-32(max, min, def)=(32000,-40000, 40000)"},
        // A 16-bit unsigned P1.055 of format 3 holds 0 to 65535.
        {"16-bit unsigned P1.055", 73, 0, s32(70000, -1, 65536), 56, {3, record23(100, 0, 0, 0x0008)}, true,
         65535, 0, 65535, "Update P1-55 cfg (RM, others): use PM-32(max, min, def)=(70000,-1, 65536)"},
        // A 32-bit signed P1.055 stops at the largest 32-bit number.
        {"32-bit signed P1.055", 73, 0, s32(2100000000, 0, 0), 56, p155_default, true, 2147483647, 0, 0,
         "Update P1-55 cfg (RM, others): use PM-32(max, min, def)=(2100000000,0, 0)"},
    };
    for (const P155_Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Recording_Ui ui;
        CParaM_Worker ds;
        auto* u = new CParaM_MUnit(&ds);
        ds.ModuleList.push_back(u);
        u->nModuleID = 3;
        ASSERT_TRUE(u->Setup_Group_Size(2, c.pm_capacity > 0 ? 3 : 2));
        ASSERT_TRUE(u->Setup_Group_Capacity(0, 1));
        ASSERT_TRUE(u->Setup_Group_Capacity(1, c.p1_capacity));
        ASSERT_TRUE(u->Setup_Group_Capacity(-1, 0));
        ASSERT_TRUE(u->Setup_Group_Capacity(-2, 0));
        for (int32_t p = 0; p < c.p1_capacity; ++p) put(*u, 1, p, s32(10, 0, 0), 0);
        if (c.p1_capacity > 55) put(*u, 1, 55, c.p155, 5);
        if (c.pm_capacity > 0) {
            ASSERT_TRUE(u->Setup_Group_Capacity(-3, c.pm_capacity));
            for (int32_t p = 0; p < c.pm_capacity; ++p) put(*u, -3, p, s32(10, 0, 0), 0);
            put(*u, -3, 0, s32(10, 0, 0), c.motor_type);
            if (c.source) put(*u, -3, source_pid(c.motor_type), *c.source, 0);
        }
        Record before{};
        if (c.p1_capacity > 55) std::copy_n(u->Get_Para_By_GPID(1, 55)->Get_sConfig(), 16, before.begin());
        ErrMsg::Last_Msg_Text = "before";

        Log_Capture log;
        CParaM_Function fn;
        EXPECT_TRUE(fn.Process_P155_Config_SP(nullptr, u));
        // A second run finds the same source and gives the same limits.
        const std::vector<std::string> once = pane_texts(ui);
        EXPECT_TRUE(fn.Process_P155_Config_SP(nullptr, u));

        if (c.report.empty()) {
            EXPECT_TRUE(once.empty());
            EXPECT_TRUE(log.errors().empty());
            EXPECT_EQ(fn.Get_Last_Error(), "before");
        } else {
            EXPECT_EQ(once, std::vector<std::string>{c.report});
            EXPECT_EQ(fn.Get_Last_Error(), c.report);
            ASSERT_FALSE(log.errors().empty());
            EXPECT_EQ(log.errors().front(), "(500): " + c.report + " CParaM_Function::Process_P155_Config_SP::");
        }
        if (c.p1_capacity <= 55) continue;
        const CParaM_Item* p155 = u->Get_Para_By_GPID(1, 55);
        if (c.changed) {
            EXPECT_EQ(p155->Get_Max(), c.max);
            EXPECT_EQ(p155->Get_Min(), c.min);
            EXPECT_EQ(p155->Get_Default(), c.def);
        } else {
            EXPECT_TRUE(std::equal(before.begin(), before.end(), p155->Get_sConfig()));
        }
        // The value is never touched.
        EXPECT_EQ(p155->Get_Value_Int(), 5);
    }
}
