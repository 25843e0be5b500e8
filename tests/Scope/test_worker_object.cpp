// The capture controller as an object: what a new worker holds, the channel array's
// replacement and growth, the slot and pair scheme with its selectability, the view reset,
// the virtual-channel list and the notification size with its range guard.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_spec.h"
#include "tests/Scope/scope_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using scope_test::Log_Capture;

TEST(Worker_Object, NewWorkerHoldsItsStartValues)
{
    CSCOPE_WORKER w;
    EXPECT_EQ(w.DevInf_Scp.nDev0, 0);
    EXPECT_EQ(w.DevInf_Scp.nVer, 0);
    EXPECT_EQ(w.pDevice, nullptr);
    EXPECT_EQ(w.pScpSpec, nullptr);
    EXPECT_EQ(w.dtPC_Start, 0.0);
    EXPECT_EQ(w.dtPC_End, 0.0);
    EXPECT_FALSE(w.bShowInPCtime);
    EXPECT_EQ(w.dtPC_TimeBase, 0.0);
    EXPECT_EQ(w.nSubFlag, 0);
    EXPECT_EQ(w.ScpSec, 1);
    EXPECT_EQ(w.ScpType, 1);
    EXPECT_EQ(w.nRateListType, 0);
    EXPECT_EQ(w.nDevRateListType, 0);
    EXPECT_EQ(w.nMDS_Role, 0);
    EXPECT_EQ(w.nLowRatePeriod, 1);
    EXPECT_EQ(w.nLowRateNotifySize, 0);
    EXPECT_EQ(w.asTitle, "");
    EXPECT_EQ(w.asScpFileName, "");
    EXPECT_EQ(w.asCaptionNote, "");
    EXPECT_FALSE(w.bFineTune);
    EXPECT_EQ(w.nBaseCH, 0);
    EXPECT_FALSE(w.bHas32bitCH);
    EXPECT_EQ(w.Get_VCH_Count(), 0u);
    EXPECT_EQ(w.pMonItems_Type0, nullptr);
    EXPECT_EQ(w.pMonItems_Type2, nullptr);
    EXPECT_EQ(w.pMonItems_EXT, nullptr);
    EXPECT_EQ(w.pMonItems_Type3, nullptr);
    EXPECT_EQ(w.asContinueScpName, "");
    EXPECT_EQ(w.asLastErr, "");
    EXPECT_EQ(w.nGridDiv, 10);
    EXPECT_EQ(w.nViewStart, 0);
    EXPECT_EQ(w.nViewEnd, 0);
    EXPECT_EQ(w.nViewRecOldest, 0u);
    EXPECT_EQ(w.nViewRecNext, 0u);
    EXPECT_EQ(w.pViewRecMenu, nullptr);
    EXPECT_EQ(w.nTriggerType, 0);
    EXPECT_EQ(w.nTriggerLevel, 0);
    EXPECT_EQ(w.nCatchFreq, 1);
    EXPECT_EQ(w.nCatchPoints, 512);
    EXPECT_EQ(w.nScpAux, 0);
    EXPECT_NE(w.pDecoder, nullptr);
    EXPECT_FALSE(w.Is_HLT_Config_Exist());

    // The stream description is all zero, the "none" marker of the record's own default
    // included.
    EXPECT_EQ(w.HLLT_Info.nFrameSpan, 0);
    EXPECT_EQ(w.HLLT_Info.nRateHz, 0);
    EXPECT_EQ(w.HLLT_Info.nFrameDataSize, 0);
    EXPECT_EQ(w.HLLT_Info.nBlockCount, 0);
    EXPECT_EQ(w.HLLT_Info.nRowBytes, 0);
    EXPECT_EQ(w.HLLT_Info.nRowsPerFrame, 0);
    EXPECT_EQ(w.HLLT_Info.nLast, 0);

    EXPECT_FALSE(w.LTSCP.bEnableLongTerm);
    EXPECT_EQ(w.LTSCP.nFileCnt, 0);

    EXPECT_FALSE(w.FineTune.bEnable);
    EXPECT_FALSE(w.FineTune.bOnlyZoomTime);
    EXPECT_TRUE(w.FineTune.bOnlyZoomValue);
    EXPECT_EQ(w.FineTune.nMoveOffset, 200);
    EXPECT_EQ(w.FineTune.nZoomMultiple, 120);
    ASSERT_EQ(w.FineTune.CH_Props.size(), 8u);
    for (const auto& p : w.FineTune.CH_Props) {
        EXPECT_FALSE(p.bSelected);
        EXPECT_EQ(p.dStartMs, 0.0);
        EXPECT_EQ(p.dEndMs, 20000.0);
        EXPECT_EQ(p.Max, 32767.0);
        EXPECT_EQ(p.min, -32768.0);
    }

    EXPECT_TRUE(w.GapDrawOpt.bGapFill);
    EXPECT_EQ(w.GapDrawOpt.nGapDrawWay, 1);
    EXPECT_EQ(w.GapDrawOpt.nGapColor, 255);

    ASSERT_EQ(w.TotChNo, 8);
    EXPECT_EQ(w.Get_CH_Count(), 8);
    for (int i = 0; i < 8; ++i) {
        const CSCP_CHITEM_II* ch = w.Get_CH(i);
        ASSERT_NE(ch, nullptr) << i;
        EXPECT_EQ(ch->nCH_Idx, i);
        EXPECT_EQ(ch->nColor, int32_t(Get_Default_CH_Color(i))) << i;
        EXPECT_FALSE(ch->Used) << i;
        EXPECT_FALSE(ch->Show) << i;
        EXPECT_EQ(ch->nBaseIndex, 0);
        EXPECT_EQ(ch->nBaseIndexSaved, 0);
        EXPECT_EQ(ch->Max, 32767.0);
        EXPECT_EQ(ch->min, -32768.0);
    }
    EXPECT_EQ(w.Get_CH(8), nullptr);
    EXPECT_EQ(w.Get_CH(-1), nullptr);
}

TEST(Worker_Object, UnitImageHoldsTheThreeParametersWithUsageCleared)
{
    CSCOPE_WORKER w;
    EXPECT_EQ(w.ScpUnitParaBin.strName, "ScpUnitParaBin");
    ASSERT_EQ(w.ScpUnitParaBin.Get_Group_Count(), 1);
    const CPARAM_BIN_GROUP* g = w.ScpUnitParaBin.Get_Group_By_Index(0);
    EXPECT_EQ(g->strGroupName, "UnitGrp");
    ASSERT_EQ(g->vItems.size(), 3u);
    const int want[3][2] = {{1, 44}, {1, 45}, {-3, 4}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(g->vItems[i].Axis, 0) << i;
        EXPECT_EQ(g->vItems[i].GID, want[i][0]) << i;
        EXPECT_EQ(g->vItems[i].PID, want[i][1]) << i;
        EXPECT_EQ(g->vItems[i].Usage, 0) << i;
    }
}

TEST(Worker_Object, FineTuneItemsAreExactlyTheCountAsked)
{
    DRAW_FINE_TUNE_PROPERTY ft;
    for (int n : {3, 8, 5, 0, 2}) {
        if (!ft.CH_Props.empty()) ft.CH_Props[0].bSelected = true;
        EXPECT_TRUE(Ensure_Fine_Tune_Items(ft, n));
        ASSERT_EQ(ft.CH_Props.size(), size_t(n));
        // Items kept are kept as they were; new ones come with the defaults.
        if (n > 1) {
            EXPECT_FALSE(ft.CH_Props.back().bSelected);
        }
    }
    ft.CH_Props[0].bSelected = true;
    Ensure_Fine_Tune_Items(ft, 4);
    EXPECT_TRUE(ft.CH_Props[0].bSelected);
    EXPECT_EQ(ft.CH_Props[3].dEndMs, 20000.0);
}

TEST(Worker_Object, ChannelArrayIsReplacedGrownAndFreed)
{
    CSCOPE_WORKER w;
    EXPECT_TRUE(w.InitCH(0));
    EXPECT_EQ(w.TotChNo, 0);
    EXPECT_EQ(w.pCH, nullptr);
    EXPECT_EQ(w.Get_CH(0), nullptr);
    EXPECT_EQ(w.Calc_Notify_Point_Size(), 1000);

    ASSERT_TRUE(w.InitCH(8));
    std::vector<CSCP_CHITEM_II*> old;
    for (int i = 0; i < 8; ++i) {
        old.push_back(w.Get_CH(i));
        w.Get_CH(i)->Used = true;
    }
    ASSERT_TRUE(w.ApeendNewCH(4));
    ASSERT_EQ(w.TotChNo, 12);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w.Get_CH(i), old[size_t(i)]) << i;
        EXPECT_TRUE(w.Get_CH(i)->Used) << i;
    }
    for (int i = 8; i < 12; ++i) {
        const CSCP_CHITEM_II* ch = w.Get_CH(i);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->nCH_Idx, i);
        EXPECT_EQ(ch->nColor, int32_t(Get_Default_CH_Color(i)));
        EXPECT_FALSE(ch->Used);
        EXPECT_FALSE(ch->Show);
        EXPECT_EQ(ch->Max, 32767.0);
        EXPECT_EQ(ch->min, -32768.0);
    }

    EXPECT_TRUE(w.Set_All_CH_Used(false));
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(w.Get_CH(i)->Used);
    EXPECT_TRUE(w.Set_All_CH_Used(true));
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(w.Get_CH(i)->Used);

    EXPECT_TRUE(w.Free_CH());
    EXPECT_EQ(w.TotChNo, 0);
    EXPECT_EQ(w.pCH, nullptr);
    EXPECT_TRUE(w.ApeendNewCH(2));
    EXPECT_EQ(w.TotChNo, 2);
    EXPECT_EQ(w.Get_CH(1)->nCH_Idx, 1);
}

TEST(Worker_Object, GrowthBeyondTheCountFieldFailsAndKeepsTheArray)
{
    CSCOPE_WORKER w;
    ASSERT_TRUE(w.InitCH(32000));
    CSCP_CHITEM_II* first = w.Get_CH(0);
    Log_Capture log;
    EXPECT_FALSE(w.ApeendNewCH(768));
    EXPECT_EQ(w.TotChNo, 32000);
    EXPECT_EQ(w.Get_CH(0), first);
    EXPECT_EQ(w.asLastErr, "CH size exceeds the max!");
    EXPECT_TRUE(log.has("(404): CH size exceeds the max! CSCOPE_WORKER::ApeendNewCH:: in #L"));
    EXPECT_TRUE(w.ApeendNewCH(767));
    EXPECT_EQ(w.TotChNo, 32767);
}

TEST(Worker_Object, PairsFollowTheGroupsOfFour)
{
    CSCOPE_WORKER w;
    const int pairs[][2] = {{0, 2}, {1, 3}, {2, 0}, {3, 1}, {4, 6}, {5, 7}, {6, 4}, {7, 5}, {13, 15}};
    for (const auto& p : pairs) {
        EXPECT_EQ(w.Get_Pair_CH_Index(p[0]), p[1]) << p[0];
        EXPECT_EQ(w.Is_Pair_Low_CH(p[0]), p[0] % 4 < 2) << p[0];
        EXPECT_EQ(w.Is_Pair_High_CH(p[0]), p[0] % 4 >= 2) << p[0];
    }
    EXPECT_EQ(w.Get_Pair_CH(0), w.Get_CH(2));
    EXPECT_EQ(w.Get_Pair_CH(7), w.Get_CH(5));
    EXPECT_EQ(w.Get_Pair_CH(-1), nullptr);
    EXPECT_EQ(w.Get_Pair_CH(-2), nullptr);
    EXPECT_EQ(w.Get_Pair_CH(6 + 8), nullptr);
    EXPECT_FALSE(w.Is_Pair_Low_CH(-1));
    EXPECT_FALSE(w.Is_Pair_High_CH(-2));

    w.Get_CH(2)->Set_32bit(true);
    w.Get_CH(1)->Set_32bit(true);
    EXPECT_TRUE(w.Is_Merged_High_CH(2));
    EXPECT_FALSE(w.Is_Merged_High_CH(1));   // a low slot
    EXPECT_FALSE(w.Is_Merged_High_CH(3));   // a 16-bit high slot
    EXPECT_FALSE(w.Is_Merged_High_CH(10));  // no such slot
}

TEST(Worker_Object, SelectabilityFollowsSchemeTypeAndMergedHalves)
{
    struct Case {
        int32_t scheme;   // -1: no capability
        int16_t type;
        std::vector<int> not_selectable;
    };
    const Case cases[] = {
        {1, 552, {1, 2, 3}},
        {1, 503, {2}},
        {2, 552, {}},
        {-1, 552, {}},
    };
    for (const Case& c : cases) {
        CSOPCE_SPEC spec(0);
        spec.n32BitMode = c.scheme;
        CSCOPE_WORKER w;
        if (c.scheme >= 0) w.pScpSpec = &spec;
        w.SetScpType(c.type);
        w.Get_CH(2)->Set_32bit(true);
        EXPECT_EQ(w.Is_32bit_By_Pair_Merge(), c.scheme == 1);
        EXPECT_EQ(w.Is_32bit_By_CH(), c.scheme == 2);
        for (int s = -1; s <= 8; ++s) {
            const bool off = std::find(c.not_selectable.begin(), c.not_selectable.end(), s) != c.not_selectable.end();
            EXPECT_EQ(w.Is_CH_Selectable(s), !off) << "scheme " << c.scheme << " type " << c.type << " slot " << s;
        }
    }
}

TEST(Worker_Object, SmallSettings)
{
    CSCOPE_WORKER w;
    const struct {
        int16_t type;
        bool std_type, hlt, hllt;
    } types[] = {{501, true, false, false}, {599, true, false, false}, {600, false, false, false},
                 {531, true, false, true},  {848, false, false, true}, {920, false, true, false}};
    for (const auto& t : types) {
        EXPECT_TRUE(w.SetScpType(t.type));
        EXPECT_EQ(w.ScpType, t.type);
        EXPECT_EQ(w.Is_Std_Scope_Type(), t.std_type) << t.type;
        EXPECT_EQ(w.Is_HLT_Type(), t.hlt) << t.type;
        EXPECT_EQ(w.Is_HLLT_Type(), t.hllt) << t.type;
    }
    EXPECT_TRUE(w.Set_Low_Rate_Period(-1));
    EXPECT_EQ(w.nLowRatePeriod, -1);
    w.Set_Scp_File_Name("a.scp");
    EXPECT_EQ(w.asScpFileName, "a.scp");
    w.Set_Scp_File_Name("");
    EXPECT_EQ(w.asScpFileName, "");
}

TEST(Worker_Object, NotifySizeIsThreeOverDxWithinTheIntegerRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double dx;
        int32_t want;
    } cases[] = {
        {0.0, 75},
        {0.05, 60},
        {4.0, 0},
        {-0.5, -6},
        {1e-12, std::numeric_limits<int32_t>::max()},
        {-1e-12, std::numeric_limits<int32_t>::min()},
        {3.0 / 2147483648.0, std::numeric_limits<int32_t>::max()},
        {nan, 1000},
        {inf, 0},
    };
    CSCOPE_WORKER w;
    for (const auto& c : cases) {
        w.Get_CH(0)->dx = c.dx;
        EXPECT_EQ(w.Calc_Notify_Point_Size(), c.want) << c.dx;
    }
    w.InitCH(0);
    EXPECT_EQ(w.Calc_Notify_Point_Size(), 1000);
}

TEST(Worker_Object, ViewResetEmptiesEveryQueue)
{
    for (bool keep : {true, false}) {
        CSCOPE_WORKER w;
        w.InitCH(3);
        w.VCH_List.push_back(new CSCP_CHITEM_II());
        const int sizes[] = {10, 0, 5};
        for (int i = 0; i < 3; ++i) {
            CSCP_CHITEM_II* ch = w.Get_CH(i);
            ch->nQueSize = sizes[i];
            if (sizes[i] > 0) {
                ASSERT_TRUE(ch->DataQue->Create_Buffer(sizes[i]));
            }
            for (int k = 0; k < sizes[i] - 1; ++k) ch->DataQue->Push(k);
            ch->start = 3;
            ch->end = 4;
            ch->Max = 100.0;
            ch->min = -7.0;
        }
        CSCP_CHITEM_II* v = w.Get_VCH(0);
        v->nQueSize = 4;
        ASSERT_TRUE(v->DataQue->Create_Buffer(4));
        v->DataQue->Push(1.0);
        v->start = 1;
        v->Max = 9.0;
        v->min = 8.0;

        EXPECT_TRUE(w.Reset_All_CH_View(keep));
        for (int i = 0; i < 3; ++i) {
            const CSCP_CHITEM_II* ch = w.Get_CH(i);
            EXPECT_EQ(ch->start, 0);
            EXPECT_EQ(ch->end, sizes[i] - 1);
            EXPECT_EQ(ch->DataQue->nCount.load(), 0);
            EXPECT_EQ(ch->DataQue->nSize, sizes[i]);
            EXPECT_EQ(ch->Max, keep ? 100.0 : 32767.0);
            EXPECT_EQ(ch->min, keep ? -7.0 : -32768.0);
        }
        EXPECT_EQ(v->start, 0);
        EXPECT_EQ(v->end, 3);
        EXPECT_EQ(v->DataQue->nCount.load(), 0);
        EXPECT_EQ(v->Max, keep ? 9.0 : 32767.0);
        EXPECT_EQ(v->min, keep ? 8.0 : -32768.0);
    }
}

TEST(Worker_Object, VirtualChannelListPositions)
{
    CSCOPE_WORKER w;
    EXPECT_EQ(w.Get_VCH(0), nullptr);
    EXPECT_TRUE(w.Free_All_VCH());
    EXPECT_EQ(w.Get_VCH_Count(), 0u);

    w.VCH_List.push_back(new CSCP_CHITEM_II());
    w.VCH_List.push_back(nullptr);   // an empty entry is skipped when freeing
    w.VCH_List.push_back(new CSCP_CHITEM_II());
    EXPECT_EQ(w.Get_VCH_Count(), 3u);
    EXPECT_EQ(w.Get_VCH(0), w.VCH_List[0]);
    EXPECT_EQ(w.Get_VCH(2), w.VCH_List[2]);
    EXPECT_EQ(w.Get_VCH(-1), nullptr);
    EXPECT_EQ(w.Get_VCH(3), nullptr);
    EXPECT_TRUE(w.Free_All_VCH());
    EXPECT_EQ(w.Get_VCH_Count(), 0u);
    // A worker freed with virtual channels left releases them (the sanitizer build
    // reports a leak otherwise).
    w.VCH_List.push_back(new CSCP_CHITEM_II());
}

} // namespace
