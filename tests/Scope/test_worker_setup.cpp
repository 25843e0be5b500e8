// The capture controller's set-up: queue sizes per scope type and buffer length (table
// rates, low-rate periods, per-channel rates of the T30 type), the checks before anything
// is allocated (sizes beyond 32 bits, the total cap, missing periods and rates), the
// failure texts and the shared last-error text, the scope-type lists without a drive, the
// default view ranges, and the base-channel lookups.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_spec.h"
#include "Scope/Scope_spec_factory.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Temp_Dir.h"
#include "tests/Scope/queue_cap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using scope_test::Log_Capture;
using scope_test::Scope_Test;

using scope_test::Queue_Cap;

DEV_INF vel_identity()
{
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 1);
    return inf;
}

struct Size_Case {
    int16_t type;
    int16_t sec;
    int32_t period;
    int32_t n;
    int16_t khz;
    double ts;
};

class Worker_Setup : public Scope_Test {};

TEST_F(Worker_Setup, QueuesAreSizedByRateBufferLengthAndPeriod)
{
    const Size_Case cases[] = {
        {503, 1, -1, 200001, 10, 0.1},
        {504, 2, -1, 800001, 20, 0.05},
        {820, 1, -1, 10001, 0, 2.0},
        {505, 1, 3, 6680, 1, 3.0},
        {505, 1, 4, 5000, 1, 4.0},
        {506, 2, 1000, 40, 1, 1000.0},
        {505, 1, 1500, 20, 1, 1500.0},
    };
    for (const Size_Case& c : cases) {
        CSCOPE_WORKER w;
        w.InitCH(2);
        w.ScpType = c.type;
        w.ScpSec = c.sec;
        w.nLowRatePeriod = c.period;
        Log_Capture log;
        ASSERT_TRUE(w.SetupDataQue()) << c.type << " " << w.asLastErr;
        for (int i = 0; i < 2; ++i) {
            const CSCP_CHITEM_II* ch = w.Get_CH(i);
            EXPECT_EQ(ch->nQueSize, c.n) << c.type;
            EXPECT_EQ(ch->DataQue->nSize, c.n) << c.type;
            EXPECT_EQ(ch->nSampleHZK, c.khz) << c.type;
            EXPECT_DOUBLE_EQ(ch->dHZ_Tms, c.ts) << c.type;
            EXPECT_EQ(ch->start, 0);
            EXPECT_EQ(ch->end, c.n) << c.type;
        }
        EXPECT_TRUE(log.has("   nScopeType=" + std::to_string(c.type) + ", nQueSize=" + std::to_string(c.n) +
                            ", dDSP_Data_Ts="))
            << c.type;
    }
    CSCOPE_WORKER w;
    w.ScpType = 503;
    Log_Capture log;
    ASSERT_TRUE(w.SetupDataQue());
    EXPECT_TRUE(log.has("   nScopeType=503, nQueSize=200001, dDSP_Data_Ts=0.1"));
}

TEST_F(Worker_Setup, BufferLengthChangeResizesEveryQueue)
{
    CSCOPE_WORKER w;
    w.ScpType = 503;
    ASSERT_TRUE(w.SetupDataQue());
    w.Get_CH(3)->DataQue->Push(5.0);
    ASSERT_TRUE(w.Setup_Sec_Factor(3));
    EXPECT_EQ(w.ScpSec, 3);
    EXPECT_EQ(w.Get_CH(3)->nQueSize, 600001);
    EXPECT_EQ(w.Get_CH(3)->DataQue->nCount.load(), 0);
}

struct Refusal {
    int16_t type;
    int16_t sec;
    int32_t period;
    int cap_mb;   // 0: the default
    const char* text;
};

// Every refusal comes before any queue is touched, stores its own text in the shared
// last-error text (nothing was asked of a drive), and InitScp reports its own text on top.
TEST_F(Worker_Setup, RefusedSizesTouchNoQueueAndLeaveTheirOwnText)
{
    const Refusal cases[] = {
        {777, 1, -1, 0, "Get scope rate HZ failed!"},
        {505, 1, 0, 0, "Low rate period out of range!"},
        {505, 1, -1, 0, "Low rate period out of range!"},
        // 10738 × 20 kHz × 20 s wraps to a small size in 32 bits.
        {504, 10738, -1, 0, "Data queue size out of range!"},
        {504, 10737, -1, 0, "Data queue size out of range!"},
        {504, 0, -1, 0, ""},
        {504, -1, -1, 0, "Data queue size out of range!"},
        {503, 1, -1, 1, "Data queue size out of range!"},
        // Eight queues of 200,001 slots take 20,800,104 bytes.
        {503, 1, -1, 19, "Data queue size out of range!"},
        {503, 1, -1, 20, ""},
        // Without a setting the cap is 4096 MB: 16 queues of 24,000,001 slots are refused.
        {504, 60, -1, 0, "Data queue size out of range!"},
    };
    for (const Refusal& c : cases) {
        CSCOPE_WORKER w;
        w.ScpType = 503;
        ASSERT_TRUE(w.SetupDataQue());
        std::unique_ptr<Queue_Cap> cap;
        if (c.cap_mb) cap = std::make_unique<Queue_Cap>(c.cap_mb);
        w.ScpType = c.type;
        w.ScpSec = c.sec;
        w.nLowRatePeriod = c.period;
        if (c.sec == 60) w.InitCH(16);
        ErrMsg::Last_Msg_Text = "an older reason";
        const bool ok = w.SetupDataQue();
        EXPECT_EQ(ok, *c.text == 0) << c.type << " " << c.sec;
        if (ok) continue;
        EXPECT_EQ(w.asLastErr, c.text);
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get_own(), c.text);
        if (c.sec != 60) {
            for (int i = 0; i < 8; ++i) EXPECT_EQ(w.Get_CH(i)->DataQue->nSize, 200001) << c.type << " " << c.sec;
        }

        ErrMsg::Last_Msg_Text = "an older reason";
        Log_Capture log;
        EXPECT_FALSE(w.InitScp(vel_identity(), c.type, c.period));
        EXPECT_EQ(w.asLastErr, "Failed to setup Data Queue !");
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get_own(), "Failed to setup Data Queue !");
        EXPECT_TRUE(log.has(std::string("(404): ") + c.text + " CSCOPE_WORKER::SetupDataQue:: in #L"));
        EXPECT_TRUE(log.has("(404): Failed to setup Data Queue ! CSCOPE_WORKER::InitScp:: in #L"));
        // What InitScp was given stays.
        EXPECT_EQ(w.ScpType, c.type);
        EXPECT_EQ(w.nLowRatePeriod, c.period);
        EXPECT_EQ(w.DevInf_Scp.nDev1, 7);
    }
}

TEST_F(Worker_Setup, ShippedSettingsCapTheQueuesAt4096MB)
{
    platform::IniFile shipped(scope_test::source_dir() / "data" / "APP.ini");
    EXPECT_EQ(shipped.ReadInteger("Scope", "Max_Queue_MB", -1), 4096);
}

TEST_F(Worker_Setup, T30QueuesFollowEachChannelsRate)
{
    CSCOPE_WORKER w;
    w.InitCH(3);
    const int16_t khz[] = {4, 1, 20};
    for (int i = 0; i < 3; ++i) w.Get_CH(i)->nSampleHZK = khz[i];
    ASSERT_TRUE(w.SetupDataQue_T30(1));
    EXPECT_EQ(w.ScpSec, 1);
    const int32_t n[] = {80001, 20001, 400001};
    for (int i = 0; i < 3; ++i) {
        const CSCP_CHITEM_II* ch = w.Get_CH(i);
        EXPECT_EQ(ch->nQueSize, n[i]);
        EXPECT_EQ(ch->DataQue->nSize, n[i]);
        EXPECT_DOUBLE_EQ(ch->dHZ_Tms, 1.0 / khz[i]);
        EXPECT_EQ(ch->start, 0);
        EXPECT_EQ(ch->end, n[i] - 1);
        EXPECT_EQ(ch->nSampleHZK, khz[i]);
    }

    // A channel without a rate is refused before any queue changes.
    for (int16_t bad : {0, -2}) {
        w.Get_CH(2)->nSampleHZK = bad;
        ErrMsg::Last_Msg_Text = "an older reason";
        EXPECT_FALSE(w.SetupDataQue_T30(2));
        EXPECT_EQ(w.asLastErr, "CH3 has no sample rate!");
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get_own(), "CH3 has no sample rate!");
        EXPECT_EQ(w.Get_CH(0)->DataQue->nSize, 80001);
    }
    // A size beyond 32 bits, and a total above the cap.
    w.Get_CH(2)->nSampleHZK = 20;
    EXPECT_FALSE(w.SetupDataQue_T30(6000));
    EXPECT_EQ(w.asLastErr, "Data queue size out of range!");
    {
        Queue_Cap cap(5);
        EXPECT_FALSE(w.SetupDataQue_T30(1));
        EXPECT_EQ(w.asLastErr, "Data queue size out of range!");
    }
    EXPECT_EQ(w.Get_CH(0)->DataQue->nSize, 80001);
}

// The T30 type's table rate is a placeholder: InitScp sizes its channels by their own
// rates, and a channel not configured yet simply gets no queue.
TEST_F(Worker_Setup, T30ThroughInitScpSizesByChannelRates)
{
    CSCOPE_WORKER w;
    w.InitCH(4);
    w.Get_CH(0)->nSampleHZK = 4;
    w.Get_CH(1)->nSampleHZK = 2;
    w.Get_CH(3)->nSampleHZK = 0;
    w.Get_CH(2)->nSampleHZK = -1;
    ASSERT_TRUE(w.Get_CH(3)->DataQue->Create_Buffer(10));
    ASSERT_TRUE(w.InitScp(vel_identity(), 848, -1)) << w.asLastErr;
    const int32_t n[] = {80001, 40001, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const CSCP_CHITEM_II* ch = w.Get_CH(i);
        EXPECT_EQ(ch->nQueSize, n[i]) << i;
        EXPECT_EQ(ch->DataQue->nSize, n[i]) << i;
        EXPECT_EQ(ch->end, n[i]) << i;
        EXPECT_EQ(ch->start, 0);
        EXPECT_TRUE(ch->Used);
        EXPECT_EQ(ch->ScpType, 848);
    }
    EXPECT_DOUBLE_EQ(w.Get_CH(0)->dHZ_Tms, 0.25);
    EXPECT_DOUBLE_EQ(w.Get_CH(1)->dHZ_Tms, 0.5);
    EXPECT_EQ(w.Get_CH(0)->nSampleHZK, 4);
    EXPECT_FALSE(w.Get_CH(3)->DataQue->bAllocated);
}

TEST_F(Worker_Setup, InitScpMarksUsedSlotsByType)
{
    CSCOPE_WORKER w;
    ASSERT_TRUE(w.InitScp(vel_identity(), 552, -1));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.Get_CH(i)->Used, i == 0 || i == 2) << i;
    ASSERT_TRUE(w.InitScp(vel_identity(), 825, -1));
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(w.Get_CH(i)->Used);
        EXPECT_EQ(w.Get_CH(i)->ScpType, 825);
    }
}

TEST_F(Worker_Setup, DeviceWithoutLinkTakesTheSecondListAndShowsItsOwnFailure)
{
    Device dev;
    dev.SetDevInf(vel_identity());
    CSCOPE_WORKER w;
    ASSERT_TRUE(w.Setup_default_with_Device(&dev)) << w.asLastErr;
    EXPECT_EQ(w.pDevice, &dev);
    ASSERT_NE(w.pScpSpec, nullptr);
    EXPECT_EQ(w.pScpSpec, CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(dev.Scp_Spec_TypeID));
    EXPECT_EQ(w.ScpType, 501);
    EXPECT_EQ(w.nDevRateListType, 1);
    EXPECT_EQ(w.DevInf_Scp.nDev1, 7);
    EXPECT_EQ(w.Get_CH(0)->nQueSize, 160001);
    EXPECT_FALSE(w.Is_Scope_Running());

    // A set-up that cannot size its queues reports the sizing's reason, not an older one.
    Queue_Cap cap(1);
    ErrMsg::Last_Msg_Text = "an older reason";
    EXPECT_FALSE(w.Setup_default_with_Device(&dev));
    EXPECT_EQ(w.asLastErr, "Failed to setup Data Queue !");

    EXPECT_FALSE(w.Setup_default_with_Device(nullptr));
    EXPECT_EQ(w.asLastErr, "Device is NULL!");
}

TEST_F(Worker_Setup, BindingFollowsTheDeviceAndNullClearsBoth)
{
    Device dev;
    dev.SetDevInf(vel_identity());
    CSCOPE_WORKER w;
    w.ScpType = 552;
    w.Bind_Device(&dev);
    EXPECT_EQ(w.pDevice, &dev);
    EXPECT_NE(w.pScpSpec, nullptr);
    EXPECT_EQ(w.ScpType, 552);
    EXPECT_EQ(w.DevInf_Scp.nDev1, 0);
    w.Bind_Device(nullptr);
    EXPECT_EQ(w.pDevice, nullptr);
    EXPECT_EQ(w.pScpSpec, nullptr);
    EXPECT_FALSE(w.Is_Scope_Running());
}

TEST_F(Worker_Setup, ScopeTypeListsWithoutADrive)
{
    CSCOPE_WORKER w;
    int32_t type = 7;
    EXPECT_TRUE(w.Read_Sample_Rate_List(type).empty());
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(w.Get_Sample_Rate_List(1).empty());

    CSOPCE_SPEC fixed(0);
    fixed.vScpType = {503, 504};
    fixed.vScpTypeAlt = {};
    w.pScpSpec = &fixed;
    type = 7;
    w.nDevRateListType = 5;
    EXPECT_EQ(w.Read_Sample_Rate_List(type), (std::vector<int32_t>{503, 504}));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(w.nDevRateListType, 0);
    EXPECT_EQ(w.Get_Sample_Rate_List(1), (std::vector<int32_t>{503, 504}));
    fixed.vScpTypeAlt = {501};
    EXPECT_EQ(w.Get_Sample_Rate_List(1), (std::vector<int32_t>{501}));
    EXPECT_EQ(w.Get_Sample_Rate_List(0), (std::vector<int32_t>{503, 504}));

    // A family whose drive tells the list, with no device: the second list.
    fixed.bAltScpTypeList = true;
    EXPECT_EQ(w.Read_Sample_Rate_List(type), (std::vector<int32_t>{501}));
    EXPECT_EQ(type, 1);
}

TEST_F(Worker_Setup, EmptyTypeListFallsBackTo501)
{
    Device dev;
    dev.SetDevInf(vel_identity());
    CSOPCE_SPEC empty(0);
    CSCOPE_SPEC_FACTORY::Before_Build_Hook = nullptr;
    CSCOPE_WORKER w;
    // The device's family gives lists; this case needs an empty one, so the record the
    // factory holds is emptied for the test (the factory is reset after it).
    auto* spec = const_cast<CSOPCE_SPEC*>(CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(dev.Scp_Spec_TypeID));
    spec->vScpType.clear();
    spec->vScpTypeAlt.clear();
    Log_Capture log;
    ASSERT_TRUE(w.Setup_default_with_Device(&dev)) << w.asLastErr;
    EXPECT_EQ(w.ScpType, 501);
    EXPECT_TRUE(log.has("Warning! Setup_default_with_Device() can't find a Scope type item!"));
    EXPECT_TRUE(log.has("(210): Enter in #L"));
}

// ------------------------------------------------------------------ default ranges

struct Range_Case {
    const char* name;
    int16_t type;
    bool common;
    std::vector<int> wide_used_shown;   // 32-bit slots, used and shown
    std::vector<int> wide_idle;         // 32-bit slots, not used
    bool all_wide;                      // common: every channel wide
    std::vector<int> wide_slots;        // per channel: the wide ones
};

TEST_F(Worker_Setup, DefaultValueRanges)
{
    const Range_Case cases[] = {
        {"per channel", 503, false, {}, {1}, false, {1}},
        {"per channel 405", 405, false, {}, {}, true, {}},
        {"common slot 0", 503, true, {0}, {}, true, {}},
        {"common slot 2 skipped", 503, true, {2}, {}, false, {}},
        {"common slot 3 skipped", 503, true, {3}, {}, false, {}},
        {"common slot 6", 503, true, {6}, {}, true, {}},
        {"common unused", 503, true, {}, {0}, false, {}},
        {"common 405", 405, true, {}, {}, true, {}},
        {"common 405 slot 2", 405, true, {2}, {}, true, {}},
    };
    for (const Range_Case& c : cases) {
        CSCOPE_WORKER w;
        w.ScpType = c.type;
        for (int s : c.wide_used_shown) {
            w.Get_CH(s)->Set_32bit(true);
            w.Get_CH(s)->Used = w.Get_CH(s)->Show = true;
        }
        for (int s : c.wide_idle) w.Get_CH(s)->Set_32bit(true);
        ASSERT_TRUE(w.SetCH_DefMaxMin(c.common));
        for (int i = 0; i < 8; ++i) {
            bool wide = c.all_wide;
            for (int s : c.wide_slots) wide = wide || s == i;
            EXPECT_EQ(w.Get_CH(i)->Max, wide ? 2147483647.0 : 32767.0) << c.name << " slot " << i;
            EXPECT_EQ(w.Get_CH(i)->min, wide ? -2147483648.0 : -32768.0) << c.name << " slot " << i;
        }
    }
}

TEST_F(Worker_Setup, DefaultAndHeldTimeRanges)
{
    CSCOPE_WORKER w;
    w.ScpType = 503;
    ASSERT_TRUE(w.SetupDataQue());
    w.Get_CH(0)->start = w.Get_CH(0)->end = 7;
    ASSERT_TRUE(w.SetCH_DefStartEnd());
    EXPECT_EQ(w.Get_CH(0)->start, 0);
    EXPECT_EQ(w.Get_CH(0)->end, 200001);

    for (int k = 0; k < 1000; ++k) w.Get_CH(1)->DataQue->Push(k);
    auto* vq = new CSCP_CHITEM_II();
    ASSERT_TRUE(vq->DataQue->Create_Buffer(10));
    vq->DataQue->Push(1.0);
    vq->DataQue->Push(2.0);
    vq->start = 5;
    w.VCH_List.push_back(vq);
    ASSERT_TRUE(w.SetCH_MaxStartEnd());
    EXPECT_EQ(w.Get_CH(1)->end, 999);
    EXPECT_EQ(w.Get_CH(0)->end, -1);
    EXPECT_EQ(vq->start, 0);
    EXPECT_EQ(vq->end, 1);

    // The continuous scope is refused before any view changes.
    w.ScpType = 1;
    w.Get_CH(1)->end = 5;
    vq->end = 5;
    EXPECT_FALSE(w.SetCH_MaxStartEnd());
    EXPECT_EQ(w.asLastErr, "Don't support A_CONTINUE_SCP!");
    EXPECT_EQ(w.Get_CH(1)->end, 5);
    EXPECT_EQ(vq->end, 5);
    // Without channel items the virtual channels are still set.
    w.InitCH(0);
    EXPECT_TRUE(w.SetCH_MaxStartEnd());
    EXPECT_EQ(vq->end, 1);
}

// ------------------------------------------------------------------ capability and base channel

TEST_F(Worker_Setup, BaseChannelLookup)
{
    CSCOPE_WORKER w;
    w.ScpType = 503;
    EXPECT_EQ(w.Find_Base_CH(), nullptr);
    EXPECT_EQ(w.nBaseCH, -1);

    // Used virtual channels serve when no channel qualifies: the first used one.
    w.VCH_List.push_back(new CSCP_CHITEM_II());
    w.VCH_List.push_back(new CSCP_CHITEM_II());
    w.VCH_List[0]->Used = false;
    w.VCH_List[1]->Used = false;
    EXPECT_EQ(w.Find_Base_CH(), nullptr);
    w.VCH_List[1]->Used = true;
    EXPECT_EQ(w.Find_Base_CH(), w.VCH_List[1]);
    EXPECT_EQ(w.nBaseCH, -1);

    ASSERT_TRUE(w.SetupDataQue());
    w.Get_CH(0)->Used = false;
    w.Get_CH(1)->Used = true;
    EXPECT_EQ(w.Find_Base_CH(), w.Get_CH(1));
    EXPECT_EQ(w.nBaseCH, 1);
    // A base exists before any sample does.
    EXPECT_EQ(w.Find_First_Data_CH(), nullptr);
    w.Get_CH(2)->Used = true;
    w.Get_CH(2)->DataQue->Push(1.0);
    EXPECT_EQ(w.Find_First_Data_CH(), w.Get_CH(2));

    // The T30 type skips a channel without a rate.
    w.ScpType = 848;
    w.Get_CH(1)->nSampleHZK = 0;
    w.Get_CH(2)->nSampleHZK = 4;
    EXPECT_EQ(w.Find_Base_CH(), w.Get_CH(2));
    EXPECT_EQ(w.nBaseCH, 2);

    w.InitCH(0);
    EXPECT_EQ(w.Find_First_Data_CH(), nullptr);
}

TEST_F(Worker_Setup, CapabilityFromTheIdentity)
{
    CSCOPE_WORKER w;
    w.DevInf_Scp = vel_identity();
    const CSOPCE_SPEC* spec = w.Find_Matched_Scope_Spec();
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->nSpecType, 4);
    EXPECT_EQ(w.pScpSpec, nullptr);
}

} // namespace
