// Version-2 parameter files written by our writers and loaded by our loaders: what a file
// carries comes back whole, twice over, and what it does not carry is left as the loaders
// say (a full save restores user groups and tables; an unlisted table goes away).
#include "fv2_test_sets.h"
#include "param/CParaM_File_FV2.h"
#include "param_files_util.h"
#include "tests/sim/Sim_HWC_Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace fv2_test;

namespace {

using Variant = CParaM_File_FV2::Save_Variant;

class FV2RoundTrip : public ::testing::Test {
protected:
    void SetUp() override { param_test::temp_root(); }

    // Saves `ds` with the variant to a file and loads it into `out` with the loader of the
    // file's version; the failure texts go to the test's output.
    bool save_and_load(CParaM_Worker& ds, Variant v, CParaM_Worker& out)
    {
        const std::string name = (dir / ("set" + std::to_string(++n) + ".par")).string();
        CParaM_File_FV2 w;
        bool saved = false;
        switch (v) {
        case Variant::Full: saved = w.Save_Para_File(ds, name); break;
        case Variant::Basic: saved = w.Save_Para_File_Basic(ds, name); break;
        case Variant::Core: saved = w.Save_Para_File_Core(ds, name); break;
        }
        EXPECT_TRUE(saved) << w.strLastErr;
        if (!saved) return false;
        CParaM_File_FV2 r;
        const bool loaded = v == Variant::Core ? r.Load_Para_File_2001(out, name) : r.Load_Para_File_2002(out, name);
        EXPECT_TRUE(loaded) << r.strLastErr;
        return loaded;
    }

    // What no file carries, made equal so that the content comparison sees the rest: the
    // load source and last errors, the model block's memo and read source, and the
    // user-group setup's active index, modified flag and entry captions (the loader sets
    // the first two and leaves the captions empty).
    static void forget_what_files_do_not_carry(const CParaM_Worker& from, CParaM_Worker& to)
    {
        to.nParaLoadSrc = from.nParaLoadSrc;
        // A set starts with an empty hardware configuration; a file without one keeps it.
        if (!from.mptr_HWC && to.mptr_HWC && to.mptr_HWC->HWC_File_Table.empty()) to.Free_HWC();
        to.strLastErr = from.strLastErr;
        to.ModelInfo.nParaReadSource = from.ModelInfo.nParaReadSource;
        to.ModelInfo.strMemo = from.ModelInfo.strMemo;
        to.UDG_Setup.nActiveGroupIndex = from.UDG_Setup.nActiveGroupIndex;
        to.UDG_Setup.bModified = from.UDG_Setup.bModified;
        auto& groups = to.UDG_Setup.paraGroupList;
        for (size_t g = 0; g < groups.size() && g < from.UDG_Setup.paraGroupList.size(); ++g)
            for (size_t e = 0; e < groups[g].paraList.size() && e < from.UDG_Setup.paraGroupList[g].paraList.size(); ++e) {
                EXPECT_EQ(groups[g].paraList[e].strCap, "");
                groups[g].paraList[e].strCap = from.UDG_Setup.paraGroupList[g].paraList[e].strCap;
            }
    }

    testsupport::Temp_Dir dir;
    testsupport::Recording_Ui ui;
    int n = 0;
};

// Gives every item of a non-Kip set the configuration format its loader takes (2): a set
// read from such a drive holds format-2 items.
void as_format_2(CParaM_Worker& ds)
{
    for (auto* u : ds.ModuleList)
        for (int32_t g = 0; g < u->Get_Total_Group_Num(); ++g) {
            int32_t gid = 0;
            u->Cvt_GID_from_Group_Index(g, gid);
            for (int32_t p = 0; p < u->Get_Group_Capacity_by_GID(gid); ++p) {
                CParaM_Item* item = u->Get_Para_By_GPID(gid, p);
                const int32_t value = int32_t(item->Get_Value_Raw());
                uint16_t words[16];
                std::copy(item->Get_sConfig(), item->Get_sConfig() + 16, words);
                ASSERT_TRUE(item->Set_Config(gid, p, 2, words));
                item->Set_Value_Raw(value, 0);
            }
        }
}

TEST_F(FV2RoundTrip, FullSaveComesBackWholeTwiceOver)
{
    CParaM_Worker ds;
    make_full_set(ds);
    as_format_2(ds);
    ds.ModuleList[1]->nStationID = 0;   // a single-axis file names no station
    ds.Get_Distinct_Config_Unit_Size();

    CParaM_Worker once;
    ASSERT_TRUE(save_and_load(ds, Variant::Full, once));
    CParaM_Worker twice;
    ASSERT_TRUE(save_and_load(once, Variant::Full, twice));

    for (CParaM_Worker* loaded : {&once, &twice}) {
        loaded->Get_Distinct_Config_Unit_Size();
        forget_what_files_do_not_carry(ds, *loaded);
        EXPECT_TRUE(ds.Check_Is_Content_Same(*loaded));
        for (size_t u = 0; u < ds.ModuleList.size(); ++u)   // which unit, when one differs
            EXPECT_TRUE(ds.ModuleList[u]->Is_Same_Fully(*loaded->ModuleList[u])) << u << ErrMsg::Last_Msg_Text.get();
        ASSERT_TRUE(loaded->m_DeadTimeTable && loaded->m_CoggingTable);
        EXPECT_EQ(loaded->m_CoggingTable->Get_Value(9), -81);
        EXPECT_EQ(loaded->UDG_Setup.paraGroupList.size(), 2u);
        EXPECT_EQ(loaded->UDG_Setup.paraGroupList[0].strGroupCaption, ds.UDG_Setup.paraGroupList[0].strGroupCaption);
    }
}

TEST_F(FV2RoundTrip, EmptyAndMissingTablesLoadAsSaved)
{
    CParaM_Worker ds;
    make_bare_set(ds);
    ASSERT_TRUE(ds.Create_DeadTime_Table());   // created, never filled: range 0 to -1

    // The set that receives the file holds tables from before; the file decides.
    CParaM_Worker out;
    make_full_set(out);
    ASSERT_TRUE(save_and_load(ds, Variant::Full, out));
    ASSERT_TRUE(out.m_DeadTimeTable);
    EXPECT_EQ(out.m_DeadTimeTable->Get_Table_Size(), 0);
    EXPECT_TRUE(out.m_DeadTimeTable->Is_Same(*ds.m_DeadTimeTable));
    EXPECT_FALSE(out.m_CoggingTable);
    EXPECT_TRUE(out.UDG_Setup.paraGroupList.empty());
    EXPECT_EQ(out.UDG_Setup.strUDG_setup_name, "");
}

TEST_F(FV2RoundTrip, DeviceDependentLimitsSurviveRepeatedSaves)
{
    // A non-Kip drive's format-2 record whose maximum and default depend on the device
    // (bit 3 of AW1): the drive read lowered their low words once; files keep that.
    CParaM_Worker ds;
    make_bare_set(ds);
    auto* unit = ds.ModuleList[0];
    param_test::Record r = param_test::record23(5000, 0, 1200, 0x0008);
    ASSERT_TRUE(unit->Import_Config(1, 1, 2, 16, r.data(), false));
    const CParaM_Item* item = unit->Get_Para_By_GPID(1, 1);
    const int64_t max = item->Get_Max(), def = item->Get_Default();
    const std::vector<uint16_t> words(item->Get_sConfig(), item->Get_sConfig() + 16);

    CParaM_Worker* from = &ds;
    CParaM_Worker rounds[3];
    for (auto& to : rounds) {
        ASSERT_TRUE(save_and_load(*from, Variant::Full, to));
        const CParaM_Item* back = to.ModuleList[0]->Get_Para_By_GPID(1, 1);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Get_Max(), max);
        EXPECT_EQ(back->Get_Default(), def);
        EXPECT_EQ(std::vector<uint16_t>(back->Get_sConfig(), back->Get_sConfig() + 16), words);
        from = &to;
    }
}

// A Kip drive as a whole read leaves it: a hardware configuration converted from the
// drive's files (control module at station 200, a two-axis drive module at 1 and 2) and
// one value unit per station, each with the layout id its module gives it.
void make_converted_kip_set(CParaM_Worker& ds)
{
    ds.DevInf.nDev0 = 3;
    ds.DevInf.nDev1 = 26;
    ds.DevInf.nDev2 = 2;
    ds.DevInf.nVer = 2011;
    ds.DevInf.nSubVer = 3;
    ds.DevInf.nRL = 2;
    ds.Free_Pr_Statements();
    set_kip_hwc(ds, {{1, 0x100, "0x0001002000080000", {{200, 0x101, 0}}},
                     {3, 0x300, "0x0003004100000100", {{1, 0x301, 0}, {2, 0x302, 1}}}});
    const struct { int32_t station, mid, tid, lid; } units[] = {{200, 1, 0, 0x101}, {1, 3, 0, 0x301}, {2, 3, 1, 0x302}};
    for (const auto& u : units) {
        Unit_Spec s;
        s.station = u.station;
        s.mid = u.mid;
        s.tid = u.tid;
        s.lid = u.lid;
        s.normal = {3, 2};
        s.negative = {1, 1, 2};
        param_test::add_unit(ds, s);
    }
    add_model_items(ds);
}

TEST_F(FV2RoundTrip, MultiAxisAndCompactSavesKeepValuesAndLayout)
{
    CParaM_Worker kip;
    make_converted_kip_set(kip);
    CParaM_Worker kip_back;
    ASSERT_TRUE(save_and_load(kip, Variant::Basic, kip_back));
    ASSERT_EQ(kip_back.ModuleList.size(), kip.ModuleList.size());
    for (size_t u = 0; u < kip.ModuleList.size(); ++u)
        EXPECT_TRUE(kip.ModuleList[u]->Is_Same_Fully(*kip_back.ModuleList[u])) << "unit " << u;
    ASSERT_TRUE(kip_back.mptr_HWC);
    EXPECT_TRUE(kip.mptr_HWC->Is_Same_Fully(*kip_back.mptr_HWC));

    // The compact file carries no firmware sub-version: it loads as version 1.0...
    // ...nor path memos (and, like every single-axis file, no station).
    CParaM_Worker single;
    make_full_set(single);
    as_format_2(single);
    single.ModuleList[1]->nStationID = 0;
    for (auto* u : single.ModuleList)
        for (int32_t path = 0; path < 100; ++path) u->Set_PR_Memo(path, "");
    CParaM_Worker single_back;
    ASSERT_TRUE(save_and_load(single, Variant::Core, single_back));
    ASSERT_EQ(single_back.ModuleList.size(), single.ModuleList.size());
    for (size_t u = 0; u < single.ModuleList.size(); ++u)
        EXPECT_TRUE(single.ModuleList[u]->Is_Same_Fully(*single_back.ModuleList[u])) << u << ErrMsg::Last_Msg_Text.get();
    EXPECT_EQ(single_back.DevInf.nVer, 1);
    EXPECT_EQ(single_back.DevInf.nSubVer, 0);
}

// Every data set the parameter-file tests build comes back equal from the file the program
// saves for its kind of drive (the full variant for a single-axis drive, the multi-axis one
// otherwise): the loaders refuse nothing the writers stored, hardware configurations
// included.
TEST_F(FV2RoundTrip, EveryTestSetComesBackFromTheFileItsDriveKindIsSavedIn)
{
    struct Case {
        const char* name;
        std::function<void(CParaM_Worker&)> make;
    } cases[] = {
        {"bare single-axis", [](CParaM_Worker& ds) { make_bare_set(ds); }},
        {"full single-axis", make_full_set},
        {"Kip with hardware configuration", make_kip_set},
        {"Kip with control and power modules", [](CParaM_Worker& ds) { files_test::make_kip_axes_set(ds); }},
        {"Kip as a whole read leaves it", make_converted_kip_set},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CParaM_Worker ds;
        c.make(ds);
        const bool single = ds.DevInf.Is_Single_Axis_Type();
        if (single) {
            as_format_2(ds);
            for (auto* u : ds.ModuleList) u->nStationID = 0;   // a single-axis file names no station
        }
        ds.Get_Distinct_Config_Unit_Size();
        CParaM_Worker back;
        // A new set has a PR program; a file without one leaves it there.
        if (!ds.mptr_PrStatements) back.Free_Pr_Statements();
        ASSERT_TRUE(save_and_load(ds, single ? Variant::Full : Variant::Basic, back));
        back.Get_Distinct_Config_Unit_Size();
        forget_what_files_do_not_carry(ds, back);
        // The sub-header carries the firmware version, sub-version and the motor kind.
        EXPECT_EQ(back.DevInf.nRL, ds.DevInf.nRL);
        EXPECT_TRUE(ds.Check_Is_Content_Same(back)) << ErrMsg::Last_Msg_Text.get_own();
        ASSERT_EQ(back.ModuleList.size(), ds.ModuleList.size());
        for (size_t u = 0; u < ds.ModuleList.size(); ++u)   // which unit, when one differs
            EXPECT_TRUE(ds.ModuleList[u]->Is_Same_Fully(*back.ModuleList[u])) << u << ErrMsg::Last_Msg_Text.get_own();
        if (ds.mptr_HWC) {
            ASSERT_TRUE(back.mptr_HWC);
            EXPECT_TRUE(ds.mptr_HWC->Is_Same_Fully(*back.mptr_HWC));
            EXPECT_FALSE(back.mptr_HWC->moduleList.empty());
        }
    }
}

} // namespace
