// Converting a parameter set between drive models: what the normal conversion carries over
// and how it marks each target parameter, the order of the conversion's steps and its
// refusals, the upgrade type of each pair of models, and the generation upgrade's rules
// on their documented cases, a rule set that stops, and results that a 32-bit value
// cannot hold.
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/ParaM_Action_Options.h"
#include "param/ParaM_Convert_Tables.h"
#include "param_convert_util.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace param_test;
using namespace param_convert;

namespace {

// The record's target set replaced by one of the given model, the source given.
struct Conversion {
    Conversion(int16_t source_series, int16_t target_series)
        : source(make_convert_set(source_series))
    {
        delete opt.pTargetWorker;
        opt.pTargetWorker = make_convert_set(target_series).release();
        opt.pSourceWorker = source.get();
        opt.nCfgSrc = 0;
        opt.bUpgrade = 1;
    }
    CParaM_Worker& s() { return *source; }
    CParaM_Worker& t() { return *opt.pTargetWorker; }
    bool run() { return fn.Convert_Para_MWorker(opt); }

    std::unique_ptr<CParaM_Worker> source;
    ST_PARA_CVT_OPT opt;
    CParaM_Function fn;
};

} // namespace

TEST(Param_Convert, TheNormalConversionMarksEachTargetParameterByItsFirstFittingRule)
{
    struct Case {
        const char* name;
        int32_t gid, pid;
        std::function<void(CParaM_Worker& s, CParaM_Worker& t)> setup;
        int64_t value;
        int32_t op;
    };
    // Every target item starts at 9 with default 3 and limits -100 ... 100, the source at 5.
    const Case cases[] = {
        {"in range", 1, 10, nullptr, 5, 0x7000},
        {"at the maximum", 1, 10, [](auto& s, auto&) { put(s, 1, 10, 100); }, 100, 0x7000},
        {"at the minimum", 1, 10, [](auto& s, auto&) { put(s, 1, 10, -100); }, -100, 0x7000},
        {"above the maximum", 1, 10, [](auto& s, auto&) { put(s, 1, 10, 101); }, 9, 0x7040},
        {"below the minimum", 1, 10, [](auto& s, auto&) { put(s, 1, 10, -101); }, 9, 0x7040},
        {"first parameter, equal values", 0, 0, [](auto& s, auto&) { put(s, 0, 0, 9); }, 3, 0x7002},
        {"the source lacks it", 2, 94, nullptr, 3, 0x7002},
        {"a group the source lacks", 5, 4, nullptr, 3, 0x7002},
        {"mapping", 1, 10, [](auto&, auto& t) { reconfig(t, 1, 10, 100, -100, 3, AW_S32 | AW_MAPPING); put(t, 1, 10, 9); },
         3, 0x7004},
        {"read-only, source in range", 1, 10,
         [](auto&, auto& t) { reconfig(t, 1, 10, 100, -100, 3, AW_S32 | AW_READ_ONLY); put(t, 1, 10, 9); }, 3, 0x7008},
        {"unsigned source, signed target", 1, 10, [](auto& s, auto&) { reconfig(s, 1, 10, 100, 0, 5, AW_U32); }, 9,
         0x7010},
        {"hexadecimal only on the target", 1, 10,
         [](auto& s, auto& t) {
             reconfig(s, 1, 10, 100, 0, 5, AW_U32);
             reconfig(t, 1, 10, 100, 0, 3, AW_HEX32);
             put(t, 1, 10, 9);
         },
         9, 0x7010},
        {"unsigned on both sides", 1, 10,
         [](auto& s, auto& t) {
             reconfig(s, 1, 10, 100, 0, 5, AW_U32);
             reconfig(t, 1, 10, 100, 0, 3, AW_U32);
             put(t, 1, 10, 9);
         },
         5, 0x7000},
        {"not listed for the model", 1, 10,
         [](auto&, auto& t) {
             reconfig(t, 1, 10, 100, 0, 3, 0x1000, 1);
             put(t, 1, 10, 9);
             item(t, 1, 10).Set_UI_OP(0x1002);
         },
         9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source lacks P2.094 and the whole of P5.
        auto s = make_convert_set(SERIES_Tav, {43, 98, 94, 12, 1});
        auto t = make_convert_set(SERIES_Tav);
        if (CParaM_Item* it = s->Get_MUnit_By_Index(0)->Get_Para_By_GPID(c.gid, c.pid)) it->Set_Value_Raw(5, 0);
        reconfig(*t, c.gid, c.pid, 100, -100, 3);
        put(*t, c.gid, c.pid, 9);
        if (c.setup) c.setup(*s, *t);
        CParaM_Function fn;
        ASSERT_TRUE(fn.Convert_Normal_Para_MUnit(nullptr, s->Get_MUnit_By_Index(0), t->Get_MUnit_By_Index(0)));
        EXPECT_EQ(value_of(*t, c.gid, c.pid), c.value);
        EXPECT_EQ(op_of(*t, c.gid, c.pid), c.op);
    }
}

TEST(Param_Convert, AnEmptyTargetUnitConvertsWithoutStatuses)
{
    auto s = make_convert_set(SERIES_Tav);
    CParaM_Worker t;
    auto* u = new CParaM_MUnit(&t);
    t.ModuleList.push_back(u);
    CParaM_Function fn;
    EXPECT_TRUE(fn.Convert_Normal_Para_MUnit(nullptr, s->Get_MUnit_By_Index(0), u));
}

TEST(Param_Convert, TheConversionRunsItsStepsInOrderAndMarksTheTargetConverted)
{
    Conversion c(SERIES_Wik, SERIES_Vel);
    std::vector<std::pair<int32_t, int32_t>> notes;
    c.fn.Set_Progress_Callback([&](int32_t kind, int32_t pos, std::string) { notes.emplace_back(kind, pos); });
    c.opt.nUpgradeType = 77;
    c.opt.bUpgrade = 0;
    ASSERT_TRUE(c.run()) << c.fn.Get_Last_Error();
    EXPECT_EQ(c.opt.nUpgradeType, 77);   // no upgrade asked, none written
    EXPECT_EQ(c.t().nParaLoadSrc, 4);
    // 11, 25, one per group (9 groups), then 5 for the conversion and 5 for the mark.
    std::vector<int32_t> positions;
    for (auto [k, p] : notes) positions.push_back(p);
    EXPECT_EQ(positions, (std::vector<int32_t>{11, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 39, 44}));

    notes.clear();
    c.opt.bUpgrade = 1;
    ASSERT_TRUE(c.run());
    EXPECT_EQ(c.opt.nUpgradeType, CVT_SP_Wik_TO_Vel);
    EXPECT_EQ(notes.back().second, 49);
}

TEST(Param_Convert, RefusalsOfTheConversion)
{
    testsupport::Recording_Ui ui;
    {
        // A multi-axis source is refused before any progress note.
        Conversion c(SERIES_Tav, SERIES_Vel);
        c.s().DevInf.nDev1 = 18;
        int notes = 0;
        c.fn.Set_Progress_Callback([&](int32_t, int32_t, std::string) { ++notes; });
        EXPECT_FALSE(c.run());
        EXPECT_EQ(c.fn.Get_Last_Error(), "Not yet support for Kip");
        EXPECT_EQ(notes, 0);
    }
    {
        Conversion c(SERIES_Tav, SERIES_Vel);
        c.opt.nCfgSrc = 2;
        c.opt.pTargetWorker->Free_All();
        // A database without the identity and a target set without a unit.
        testsupport::Temp_Dir user;
        {
            testsupport::Folder_Scope in_user{{.user = user.path()}};
            EXPECT_FALSE(c.run());
        }
        EXPECT_EQ(c.fn.Get_Last_Error(), "The Para_MUnit is null!");
    }
    {
        Conversion c(SERIES_Tav, SERIES_Vel);
        c.opt.pTargetWorker->Free_All();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(c.fn.Get_Last_Error(), "The target of convertion is null!");
    }
}

TEST(Param_Convert, TheUpgradeTypeOfEachPairOfModels)
{
    const std::tuple<int16_t, int16_t, int16_t, int32_t> cases[] = {
        {SERIES_Tav, 0, SERIES_Vel, 201}, {SERIES_Jor, 0, SERIES_Vel, 201}, {SERIES_Hux, 0, SERIES_Wik, 202},
        {SERIES_Hux, 7, SERIES_Wik, 0},   {SERIES_Hux, 6, SERIES_Wik, 202}, {SERIES_Vel, 0, SERIES_Wik, 203},
        {SERIES_Wik, 0, SERIES_Vel, 204}, {SERIES_Tav, 0, SERIES_Wik, 205}, {SERIES_Tav, 0, SERIES_Tav, 300},
        {SERIES_Jor, 0, SERIES_Wik, 300}, {SERIES_Hux, 0, SERIES_Vel, 300}, {SERIES_Vel, 0, SERIES_Vel, 300},
    };
    for (auto [s, sub, t, type] : cases) {
        DEV_INF a, b;
        a.Set_Dev_ID(3, s, sub);
        b.Set_Dev_ID(3, t, 0);
        EXPECT_EQ(CParaM_Function::Check_Convert_Upgrade_Type(a, b), type) << s << "/" << sub << " -> " << t;
    }
}

TEST(Param_Convert, TheUpgradeTypesWithoutRulesChangeNothingButTheirTrace)
{
    for (auto [s, sub, t, type, trace] :
         {std::tuple{SERIES_Vel, 0, SERIES_Wik, 203, "CVT_SP_Vel_TO_Wik do nothing."},
          std::tuple{SERIES_Wik, 0, SERIES_Vel, 204, "CVT_SP_Wik_TO_Vel do nothing."},
          std::tuple{SERIES_Hux, 7, SERIES_Wik, 0, ""}, std::tuple{SERIES_Tav, 0, SERIES_Tav, 300, ""}}) {
        Conversion c(s, t);
        c.s().DevInf.nDev2 = int16_t(sub);
        put(c.s(), 1, 44, 7);
        Log_Capture log;
        ASSERT_TRUE(c.run());
        EXPECT_EQ(c.opt.nUpgradeType, type);
        EXPECT_EQ(value_of(c.t(), 1, 44), 7);
        EXPECT_EQ(op_of(c.t(), 1, 44), 0x7000);
        EXPECT_EQ(log.traces("CVT_SP_").size(), *trace ? 1u : 0u);
        if (*trace) {
            EXPECT_EQ(log.traces("CVT_SP_")[0], trace);
        }
    }
}

TEST(Param_Convert, TheUpgradeRulesOnTheirDocumentedCases)
{
    struct Case {
        const char* name;
        int16_t from, to;
        std::function<void(CParaM_Worker& s, CParaM_Worker& t)> setup;
        std::vector<std::tuple<int32_t, int32_t, int64_t, int32_t>> expect;   // gid, pid, value, status
    };
    const Case cases[] = {
        {"Tav to Vel gear", SERIES_Tav, SERIES_Vel,
         [](auto& s, auto&) {
             put(s, 1, 44, 128);
             put(s, 1, 45, 10);
             put(s, 2, 60, 3);
         },
         {{1, 44, 1048576, 0x7200}, {1, 45, 6250, 0x7200}, {2, 60, 3 * 8192, 0x7200}}},
        {"Hux to Wik gear", SERIES_Hux, SERIES_Wik,
         [](auto& s, auto&) {
             put(s, 1, 44, 1);
             put(s, 1, 45, 1);
         },
         {{1, 44, 65536, 0x7200}, {1, 45, 625, 0x7200}}},
        {"Tav P2.049 0 and 31 with one decimal", SERIES_Tav, SERIES_Vel,
         [](auto& s, auto& t) { reconfig(t, 2, 49, 100000, 0, 0, AW_S32 | AW_ONE_DECIMAL); put(s, 2, 49, 0); },
         {{2, 49, 4, 0x7200}}},
        {"Tav P2.049 31", SERIES_Tav, SERIES_Wik,
         [](auto& s, auto& t) { reconfig(t, 2, 49, 100000, 0, 0, AW_S32 | AW_ONE_DECIMAL); put(s, 2, 49, 31); },
         {{2, 49, 100, 0x7200}}},
        {"Tav P2.049 32", SERIES_Tav, SERIES_Vel, [](auto& s, auto&) { put(s, 2, 49, 32); }, {{2, 49, 32, 0x7100}}},
        {"Hux P2.049 above and below", SERIES_Hux, SERIES_Wik, [](auto& s, auto&) { put(s, 2, 49, 40); },
         {{2, 49, 100, 0x7200}}},
        {"Hux P2.049 below", SERIES_Hux, SERIES_Wik, [](auto& s, auto&) { put(s, 2, 49, -1); }, {{2, 49, 4, 0x7200}}},
        {"Hux factor", SERIES_Hux, SERIES_Wik,
         [](auto& s, auto&) {
             put(s, 1, 54, 100);
             put(s, 2, 35, 100);
         },
         {{1, 54, 10485, 0x7200}, {2, 35, 10486, 0x7200}}},
        {"Hux P2.047 0", SERIES_Hux, SERIES_Wik, [](auto&, auto& t) { reconfig(t, 2, 47, 0xFFFF, 0, 0x1234); },
         {{2, 47, 0x1270, 0x7200}}},
        {"Hux P2.047 0x23", SERIES_Hux, SERIES_Wik,
         [](auto& s, auto& t) {
             reconfig(t, 2, 47, 0xFFFF, 0, 0x1234);
             put(s, 2, 47, 0x23);
         },
         {{2, 47, 0x1203, 0x7200}}},
        {"Tav P1.000 0x0102", SERIES_Tav, SERIES_Vel, [](auto& s, auto&) { put(s, 1, 0, 0x0102); },
         {{1, 0, 0x1152, 0x7200}}},
        {"Tav P1.000 0x2000 to Vel", SERIES_Tav, SERIES_Vel,
         [](auto& s, auto& t) {
             reconfig(t, 1, 0, 0xFFFF, 0, 0x0321);
             put(s, 1, 0, 0x2000);
         },
         {{1, 0, 0x0321, 0x7200}}},
        {"Tav P1.000 0x2000 to Wik", SERIES_Tav, SERIES_Wik,
         [](auto& s, auto& t) {
             reconfig(t, 1, 0, 0xFFFF, 0, 0x0321, AW_U32);
             put(s, 1, 0, 0x2000);
         },
         {{1, 0, 0x0321, 0x7010}}},
        {"Hux P1.032 low nibble 2", SERIES_Hux, SERIES_Wik,
         [](auto& s, auto&) {
             put(s, 1, 32, 0x12);
             put(s, 5, 3, 33);
             put(s, 5, 20, 44);
         },
         {{5, 3, 33, 0x7000}, {5, 20, 44, 0x7000}}},
        {"Hux P1.032 low nibble 1", SERIES_Hux, SERIES_Wik,
         [](auto& s, auto&) {
             put(s, 1, 32, 0x21);
             put(s, 1, 35, 55);
             put(s, 5, 3, 33);
         },
         {{5, 3, 0, 0x7200}, {5, 20, 55, 0x7200}}},
        {"statuses are added", SERIES_Hux, SERIES_Wik,
         [](auto& s, auto& t) {
             reconfig(t, 2, 9, 10, -10, 0);
             put(s, 2, 9, 11);
         },
         {{2, 9, 5, 0x7240}, {1, 52, 0, 0x7100}, {0, 35, 0, 0x7200}}},
        {"Jor motor parameters", SERIES_Jor, SERIES_Vel,
         [](auto& s, auto& t) {
             put(s, -3, 0, 2);
             put(s, -3, 4, 4000);
             put(s, -3, 45, 30);
             reconfig(t, -3, 45, 100000, 0, 9);
         },
         {{-3, 4, 10, 0x7200}, {-3, 45, 3000, 0x7200}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        testsupport::Recording_Ui ui;
        Conversion c(k.from, k.to);
        k.setup(c.s(), c.t());
        ASSERT_TRUE(c.run()) << c.fn.Get_Last_Error();
        EXPECT_EQ(c.opt.nUpgradeType, CParaM_Function::Check_Convert_Upgrade_Type(c.s().DevInf, c.t().DevInf));
        EXPECT_GT(c.opt.nUpgradeType, 200);
        for (auto [gid, pid, value, op] : k.expect) {
            EXPECT_EQ(value_of(c.t(), gid, pid), value) << gid << "." << pid;
            EXPECT_EQ(op_of(c.t(), gid, pid), op) << gid << "." << pid;
        }
    }
}

TEST(Param_Convert, AFailingRuleSetNegatesTheTypeAndTheConversionStillSucceeds)
{
    for (auto [from, to, type] : {std::tuple{SERIES_Tav, SERIES_Vel, 201}, std::tuple{SERIES_Hux, SERIES_Wik, 202},
                                  std::tuple{SERIES_Tav, SERIES_Wik, 205}}) {
        SCOPED_TRACE(type);
        testsupport::Recording_Ui ui;
        Conversion c(from, to);
        // The target lacks P2.068 (Tav) and P3.007 (Hux): the rule set stops there.
        delete c.opt.pTargetWorker;
        c.opt.pTargetWorker = make_convert_set(to, {43, 98, 60, 7, 1, 21}).release();
        put(c.s(), 1, 44, 2);
        ASSERT_TRUE(c.run()) << c.fn.Get_Last_Error();
        EXPECT_EQ(c.opt.nUpgradeType, -type);
        EXPECT_EQ(c.t().nParaLoadSrc, 4);
        // What ran before the stop stays.
        EXPECT_EQ(op_of(c.t(), 1, 44), 0x7200);
    }
}

TEST(Param_Convert, AResultOutsideTheThirtyTwoBitSpanIsLeftToTheUserAndNamed)
{
    struct Case {
        const char* name;
        int16_t from, to;
        int32_t gid, pid;
        int32_t input;
        std::function<void(CParaM_Worker& s)> setup;
        bool fits;
        int64_t stored;   // when it fits
    };
    const Case cases[] = {
        // Hux to Wik numerators scale by 65536: 65535 lands just inside, 65536 on 2^32.
        {"gear just inside", SERIES_Hux, SERIES_Wik, 1, 44, 65535, nullptr, true, int32_t(0xFFFF0000u)},
        {"gear just outside", SERIES_Hux, SERIES_Wik, 1, 44, 65536, nullptr, false, 0},
        {"negative gear just inside", SERIES_Hux, SERIES_Wik, 2, 61, -32768, nullptr, true, -2147483648LL},
        {"negative gear just outside", SERIES_Hux, SERIES_Wik, 2, 61, -32769, nullptr, false, 0},
        {"denominator outside", SERIES_Tav, SERIES_Vel, 1, 45, 6871948, nullptr, false, 0},
        {"P2.028 times 10", SERIES_Hux, SERIES_Wik, 2, 28, 429496730, nullptr, false, 0},
        {"P3.007 times 2", SERIES_Hux, SERIES_Wik, 3, 7, -1073741825, nullptr, false, 0},
        {"P3.007 times 2 inside", SERIES_Hux, SERIES_Wik, 3, 7, 2147483647, nullptr, true, -2},
        {"the factor just inside", SERIES_Hux, SERIES_Wik, 1, 54, 40960001, nullptr, true, -4},
        {"the factor just outside", SERIES_Hux, SERIES_Wik, 1, 54, 40960002, nullptr, false, 0},
        {"max-ratio over a zero maximum", SERIES_Tav, SERIES_Vel, 1, 54, 5,
         [](CParaM_Worker& s) { reconfig(s, 1, 54, 0, -100, 0); }, false, 0},
        {"max-ratio outside", SERIES_Tav, SERIES_Vel, 2, 35, 1000,
         [](CParaM_Worker& s) { reconfig(s, 2, 35, 1, -100, 0); }, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        testsupport::Recording_Ui ui;
        Conversion c(k.from, k.to);
        if (k.setup) k.setup(c.s());
        put(c.s(), k.gid, k.pid, k.input);
        ASSERT_TRUE(c.run()) << c.fn.Get_Last_Error();
        EXPECT_GT(c.opt.nUpgradeType, 200);
        const std::string line = DEVICE_MODULE::Para_Name_Text(true, k.gid, k.pid) +
                                 ": the converted value does not fit in 32 bits; it is left for the user to set.";
        const auto pane = pane_texts(ui);
        if (k.fits) {
            EXPECT_EQ(value_of(c.t(), k.gid, k.pid), k.stored);
            EXPECT_EQ(op_of(c.t(), k.gid, k.pid) & 0x7300, 0x7200);
            EXPECT_EQ(std::count(pane.begin(), pane.end(), line), 0);
        } else {
            // The normal conversion's value (the source's) stays.
            EXPECT_EQ(value_of(c.t(), k.gid, k.pid), item(c.s(), k.gid, k.pid).Get_Value_Raw());
            EXPECT_EQ(op_of(c.t(), k.gid, k.pid) & 0x7300, 0x7100);
            EXPECT_EQ(std::count(pane.begin(), pane.end(), line), 1);
        }
    }
}

TEST(Param_Convert, HuxToWikResetsItsRunsAndNamesTheMissingOnes)
{
    testsupport::Recording_Ui ui;
    Conversion c(SERIES_Hux, SERIES_Wik);
    // P0 ends at P0.039: P0.040 to P0.042 are missing and reported, the walk goes on.
    delete c.opt.pTargetWorker;
    c.opt.pTargetWorker = make_convert_set(SERIES_Wik, {40, 98, 95, 12, 1, 21}).release();
    for (const stGPID& run : HUX_TO_WIK_DEFAULT_RANGES)
        for (int32_t p = run.nPID; p < run.nPID + run.nCount && !(run.nGID == 0 && p >= 40); ++p) {
            reconfig(c.t(), run.nGID, p, 1000, -1000, 7);
            put(c.s(), run.nGID, p, 11);
        }
    ASSERT_TRUE(c.run());
    EXPECT_EQ(c.opt.nUpgradeType, 202);
    int reset = 0;
    for (const stGPID& run : HUX_TO_WIK_DEFAULT_RANGES)
        for (int32_t p = run.nPID; p < run.nPID + run.nCount && !(run.nGID == 0 && p >= 40); ++p) {
            EXPECT_EQ(value_of(c.t(), run.nGID, p), 7) << run.nGID << "." << p;
            EXPECT_EQ(op_of(c.t(), run.nGID, p), 0x7200);
            ++reset;
        }
    EXPECT_EQ(reset, 64 - 3);
    std::vector<std::string> missing;
    for (auto& l : ui.pane_lines())
        if (l.find("is NULL!") != std::string::npos) missing.push_back(l);
    EXPECT_EQ(missing, (std::vector<std::string>{"P0.040 is NULL!", "P0.041 is NULL!", "P0.042 is NULL!"}));
}
