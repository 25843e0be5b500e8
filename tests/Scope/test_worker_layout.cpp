// The capture controller's channel layout: the slots a scope type uses, the 32-bit pair
// decisions of the pair scheme (flags set by the user, same sources), the per-channel
// scheme, the counts and the check of power-module (PWA) channels.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_spec.h"
#include "device/Device.h"
#include "platform/Error.h"
#include "stream/SCOPE_SAMPLE_DS.h"
#include "tests/Scope/scope_test_util.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using scope_test::Log_Capture;
using scope_test::Scope_Test;

DEV_INF identity(int16_t series, int16_t sub)
{
    DEV_INF inf;
    inf.Set_Dev_ID(3, series, sub);
    return inf;
}
const DEV_INF kVel = identity(7, 1);   // pair scheme
const DEV_INF kKip = identity(18, 0);  // a data size per channel

std::vector<int> used_slots(const CSCOPE_WORKER& w)
{
    std::vector<int> out;
    for (int i = 0; i < w.TotChNo; ++i)
        if (w.Get_CH(i)->Used) out.push_back(i);
    return out;
}

// Every slot watches its own source (axis 0, normal kind, code 0x10 + slot).
void distinct_sources(CSCOPE_WORKER& w)
{
    for (int i = 0; i < w.TotChNo; ++i) w.Get_CH(i)->Setup_Mon_Item_Short(0, 0, 0x10 + i);
}

class Worker_Layout : public Scope_Test {};

TEST_F(Worker_Layout, DefaultUseBySlotCountOfTheType)
{
    const struct {
        int16_t type;
        int slots;
        std::vector<int> used;
    } cases[] = {
        {552, 8, {0, 2}},
        {562, 8, {0, 2}},
        {504, 8, {0, 1, 2, 3}},
        {503, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {825, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {552, 3, {0, 2}},
    };
    for (const auto& c : cases) {
        CSCOPE_WORKER w;
        w.InitCH(int16_t(c.slots));
        w.Set_All_CH_Used(true);
        for (int i = 0; i < c.slots; ++i) w.Get_CH(i)->Show = i % 2 == 0;
        w.ScpType = c.type;
        w.Decide_All_CH_Default_Used_By_Scope_Type();
        EXPECT_EQ(used_slots(w), c.used) << c.type;
        for (int i = 0; i < c.slots; ++i) EXPECT_EQ(w.Get_CH(i)->Show, i % 2 == 0);
    }
    // A type not in the table changes nothing and says why.
    CSCOPE_WORKER w;
    w.Get_CH(5)->Used = true;
    w.ScpType = 777;
    Log_Capture log;
    w.Decide_All_CH_Default_Used_By_Scope_Type();
    EXPECT_EQ(used_slots(w), std::vector<int>{5});
    EXPECT_EQ(w.asLastErr, "Not found the scope spec of supporting CH size!");
    EXPECT_TRUE(log.has("(404): Not found the scope spec of supporting CH size! "
                        "CSCOPE_WORKER::Decide_All_CH_Default_Used_By_Scope_Type:: in #L"));
}

TEST_F(Worker_Layout, FlaggedLowSlotTakesItsPartnersWord)
{
    CSCOPE_WORKER w;
    w.DevInf_Scp = kVel;
    w.pScpSpec = w.Find_Matched_Scope_Spec();
    ASSERT_TRUE(w.Is_32bit_By_Pair_Merge());
    w.ScpType = 503;
    distinct_sources(w);
    w.Get_CH(0)->Setup_Mon_Item_Short(1, 2, 0x55);
    w.Get_CH(0)->Set_32bit(true);
    ASSERT_TRUE(w.Process_CH_Merged());
    const CSCP_CHITEM_II* hi = w.Get_CH(2);
    EXPECT_EQ(hi->nAxis, 1);
    EXPECT_EQ(hi->nMonType, 2);
    EXPECT_EQ(hi->nMonCmdRaw, 0x55);
    EXPECT_TRUE(w.Get_CH(0)->Is_32bit());
    EXPECT_TRUE(hi->Is_32bit());
    EXPECT_TRUE(w.Get_CH(0)->Used);
    EXPECT_FALSE(hi->Used);
    EXPECT_TRUE(w.bHas32bitCH);
    EXPECT_EQ(w.Get_Used_CH_Count(), 7);
    for (int i : {1, 3, 4, 5, 6, 7}) EXPECT_FALSE(w.Get_CH(i)->Is_32bit()) << i;
    EXPECT_FALSE(w.Is_CH_Selectable(2));
}

TEST_F(Worker_Layout, SameSourcesMergeAndDifferentOnesSplit)
{
    CSCOPE_WORKER w;
    w.DevInf_Scp = kVel;
    w.pScpSpec = w.Find_Matched_Scope_Spec();
    w.ScpType = 503;
    distinct_sources(w);
    // Slots 1 and 3 watch one source; 4 and 6 were flagged by an older file though their
    // sources differ.
    w.Get_CH(3)->Setup_Mon_Item_Short(0, 0, 0x11);
    w.Get_CH(4)->Set_32bit(true);
    w.Get_CH(6)->Set_32bit(true);
    ASSERT_TRUE(w.Decide_All_CH_32bit_By_MonItem_Set());
    EXPECT_TRUE(w.Get_CH(1)->Is_32bit());
    EXPECT_TRUE(w.Get_CH(3)->Is_32bit());
    EXPECT_TRUE(w.Get_CH(1)->Used);
    EXPECT_FALSE(w.Get_CH(3)->Used);
    EXPECT_FALSE(w.Get_CH(4)->Is_32bit());
    EXPECT_FALSE(w.Get_CH(6)->Is_32bit());
    EXPECT_TRUE(w.Get_CH(4)->Used);
    EXPECT_TRUE(w.Get_CH(6)->Used);
    EXPECT_TRUE(w.bHas32bitCH);

    // A 4-slot type leaves the upper pairs unused.
    w.ScpType = 504;
    distinct_sources(w);
    ASSERT_TRUE(w.Decide_All_CH_32bit_By_MonItem_Set());
    EXPECT_EQ(used_slots(w), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(w.bHas32bitCH);

    // An unknown type reaches the caller; the merge reports it as its own failure.
    w.ScpType = 777;
    EXPECT_THROW(w.Decide_All_CH_32bit_By_MonItem_Set(), platform::app_error);
    Log_Capture log;
    EXPECT_FALSE(w.Process_CH_Merged());
    EXPECT_EQ(w.asLastErr, "Not found the scope spec of supporting CH size!");
    EXPECT_TRUE(log.has("CSCOPE_WORKER::Process_CH_Merged:: in #L"));
}

// Stored or loaded channels keep the pairs their flags give: two slots that merely watch
// one source stay two 16-bit channels, a flag on a high slot alone pairs nothing.
TEST_F(Worker_Layout, PairingAsFlaggedFollowsTheLowSlotsFlagOnly)
{
    CSCOPE_WORKER w;
    w.DevInf_Scp = kVel;
    w.pScpSpec = w.Find_Matched_Scope_Spec();
    w.ScpType = 503;
    distinct_sources(w);
    w.Get_CH(0)->Setup_Mon_Item_Short(1, 2, 0x55);
    w.Get_CH(0)->Set_32bit(true);
    w.Get_CH(3)->Setup_Mon_Item_Short(0, 0, 0x11);   // the source of slot 1, unflagged
    w.Get_CH(6)->Set_32bit(true);                     // a high slot flagged alone
    ASSERT_TRUE(w.Process_CH_Pairing_As_Flagged()) << w.asLastErr;
    const bool is32[8] = {true, false, true, false, false, false, false, false};
    const bool used[8] = {true, true, false, true, true, true, true, true};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.Get_CH(i)->Is_32bit(), is32[i]);
        EXPECT_EQ(w.Get_CH(i)->Used, used[i]);
    }
    EXPECT_EQ(w.Get_CH(2)->nMonCmdRaw, 0x55);
    EXPECT_EQ(w.Get_CH(2)->nAxis, 1);
    EXPECT_EQ(w.Get_CH(3)->nMonCmdRaw, 0x11);
    EXPECT_FALSE(w.Is_CH_Selectable(2));
    EXPECT_TRUE(w.Is_CH_Selectable(3));

    // The same channels through the merge before a run: the shared source pairs 1 and 3.
    ASSERT_TRUE(w.Process_CH_Merged());
    EXPECT_TRUE(w.Get_CH(1)->Is_32bit());
    EXPECT_TRUE(w.Get_CH(3)->Is_32bit());

    // A 4-slot type leaves the upper pairs unused; an unknown type is refused.
    w.ScpType = 504;
    distinct_sources(w);
    for (int i = 0; i < 8; ++i) w.Get_CH(i)->Set_32bit(i == 1);
    ASSERT_TRUE(w.Process_CH_Pairing_As_Flagged());
    EXPECT_EQ(used_slots(w), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(w.Get_CH(3)->Is_32bit());
    w.ScpType = 777;
    Log_Capture log;
    EXPECT_FALSE(w.Process_CH_Pairing_As_Flagged());
    EXPECT_EQ(w.asLastErr, "Not found the scope spec of supporting CH size!");
    EXPECT_TRUE(log.has("CSCOPE_WORKER::Process_CH_Pairing_As_Flagged"));
}

TEST_F(Worker_Layout, PerChannelSchemeUsesEverySlot)
{
    CSCOPE_WORKER w;
    w.DevInf_Scp = kKip;
    w.pScpSpec = w.Find_Matched_Scope_Spec();
    ASSERT_TRUE(w.Is_32bit_By_CH());
    w.ScpType = 504;
    w.bHas32bitCH = true;
    ASSERT_TRUE(w.Decide_All_CH_32bit_By_flag());
    EXPECT_EQ(w.Get_Used_CH_Count(), 8);
    EXPECT_TRUE(w.bHas32bitCH);

    // The merge is the pair scheme's: nothing changes here.
    w.Set_All_CH_Used(false);
    w.Get_CH(0)->Set_32bit(true);
    ASSERT_TRUE(w.Process_CH_Merged());
    EXPECT_EQ(w.Get_Used_CH_Count(), 0);

    // Columns: a used 32-bit channel in slot 2 or 3 of its group counts once.
    for (int i = 0; i < 4; ++i) w.Get_CH(i)->Used = true;
    w.Get_CH(0)->Set_32bit(false);
    w.Get_CH(2)->Set_32bit(true);
    EXPECT_EQ(w.Get_Data_Column_Count(), 3);
    EXPECT_EQ(w.Get_Used_CH_Count(), 4);
    w.Get_CH(1)->Show = true;
    w.Get_CH(5)->Show = true;
    EXPECT_EQ(w.Get_Shown_CH_Count(), 1);
    EXPECT_EQ(w.Get_CH_Count(), 8);
}

TEST_F(Worker_Layout, FlagDecisionWithoutACapabilityFails)
{
    CSCOPE_WORKER w;
    w.DevInf_Scp = kVel;
    w.ScpType = 777;
    w.Get_CH(0)->Set_32bit(true);
    EXPECT_FALSE(w.Decide_All_CH_32bit_By_flag());
    EXPECT_EQ(w.asLastErr, "Not found the scope spec of supporting CH size!");
}

TEST_F(Worker_Layout, PowerModuleChannelsAreChecked)
{
    const struct {
        std::vector<int> pwa16, pwa32, idle32;
        bool ok;
        const char* text;
    } cases[] = {
        {{0, 1}, {}, {}, true, ""},
        {{0, 1, 5}, {}, {}, false, "Max 2 CH can be set as PWA type!<br>"},
        {{4}, {2}, {}, false, "CH3 is PWA type, 16-bit data only!  <br>"},
        {{}, {1, 2, 3}, {}, false,
         "CH2 is PWA type, 16-bit data only!  <br>CH3 is PWA type, 16-bit data only!  <br>"
         "CH4 is PWA type, 16-bit data only!  <br>Max 2 CH can be set as PWA type!<br>"},
        {{0}, {}, {6}, true, ""},
    };
    for (const auto& c : cases) {
        CSCOPE_WORKER w;
        w.asLastErr = "older";
        auto pwa = [&](int s, bool used, bool b32) {
            w.Get_CH(s)->Setup_Mon_Item_Short(0, SCP_MON_PWA, 1);
            w.Get_CH(s)->Used = used;
            w.Get_CH(s)->Set_32bit(b32);
        };
        for (int s : c.pwa16) pwa(s, true, false);
        for (int s : c.pwa32) pwa(s, true, true);
        for (int s : c.idle32) pwa(s, false, true);
        EXPECT_EQ(w.Check_CH_Settings_For_PWA(), c.ok) << c.text;
        EXPECT_EQ(w.asLastErr, c.text);
    }
}

// The streaming serial link reads slot s of a sample at byte position kPos[s] of the packet
// (byte 0 being the packet's own), 16 or 32 bits wide as the slot's channel is.
constexpr int kPos[8] = {1, 5, 3, 7, 9, 13, 11, 15};

TEST_F(Worker_Layout, DecoderParserPlacesEachSlotAndReadsItsWidth)
{
    const struct {
        int16_t type;
        std::set<int> wide;   // slots whose channel is 32-bit
        bool all_eight;       // slots 4 to 7 are laid out too
    } cases[] = {
        {501, {}, true},
        {503, {0, 2}, true},
        {503, {1, 3, 4, 6}, true},
        {501, {5, 7}, true},
        {504, {}, false},
        {504, {0, 2, 4}, false},
        {502, {1, 3, 5, 6}, false},
        {552, {0}, false},
    };
    // A record whose layout is none the worker would give: what stays as it was shows.
    auto stale = [] {
        SCOPE_SAMPLE_DS r;
        for (int s = 0; s < 8; ++s) r.Set_Channel(s + 1, 30, s % 2 == 0);
        return r;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " wide " + std::to_string(c.wide.size()));
        CSCOPE_WORKER w;
        w.ScpType = c.type;
        for (int s : c.wide) w.Get_CH(s)->Set_32bit(true);
        SCOPE_SAMPLE_DS rec = stale();
        const SCOPE_SAMPLE_DS before = rec;
        ASSERT_TRUE(w.Decide_Decoder_Parser(rec));
        for (int s = 0; s < 8; ++s) {
            SCOPED_TRACE(s);
            if (s >= 4 && !c.all_eight) {
                EXPECT_EQ(rec.nCH_Pos[s], before.nCH_Pos[s]);
                EXPECT_EQ(rec.CH_Getter[s], before.CH_Getter[s]);
                continue;
            }
            EXPECT_EQ(rec.nCH_Pos[s], kPos[s] - 1);
            EXPECT_EQ(rec.CH_Getter[s], c.wide.count(s) ? &SCOPE_SAMPLE_DS::Get_I32 : &SCOPE_SAMPLE_DS::Get_I16);
        }
    }

    // Read through the record: words of slots 0, 2, 1, 3 in packet order; a 32-bit slot 0
    // takes slot 2's word as its high half.
    CSCOPE_WORKER w;
    w.ScpType = 503;
    w.Get_CH(0)->Set_32bit(true);
    SCOPE_SAMPLE_DS rec;
    ASSERT_TRUE(w.Decide_Decoder_Parser(rec));
    const uint8_t sample[8] = {0x34, 0x12, 0xFE, 0xFF, 0x02, 0x00, 0x80, 0xFF};
    rec.Load_Bytes_8(sample);
    EXPECT_EQ(rec.Get_CH_Value(1), int32_t(0xFFFE1234));
    EXPECT_EQ(rec.Get_CH_Value(3), -2);
    EXPECT_EQ(rec.Get_CH_Value(2), 2);
    EXPECT_EQ(rec.Get_CH_Value(4), -128);
}

TEST_F(Worker_Layout, MergeLaysOutTheBoundDevicesSampleRecord)
{
    Device dev;
    CSCOPE_WORKER w;
    w.DevInf_Scp = kVel;
    w.pScpSpec = w.Find_Matched_Scope_Spec();
    w.ScpType = 503;
    distinct_sources(w);
    w.Get_CH(1)->Set_32bit(true);
    SCOPE_SAMPLE_DS& rec = dev.Scope_Sample_DS();

    // Without a device the merge has no record to lay out.
    ASSERT_TRUE(w.Process_CH_Merged());
    EXPECT_EQ(rec.CH_Getter[1], &SCOPE_SAMPLE_DS::Get_I16);

    w.pDevice = &dev;
    ASSERT_TRUE(w.Process_CH_Merged());
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(rec.nCH_Pos[s], kPos[s] - 1);
        const bool wide = s == 1 || s == 3;   // the pair of slot 1 and its partner
        EXPECT_EQ(rec.CH_Getter[s], wide ? &SCOPE_SAMPLE_DS::Get_I32 : &SCOPE_SAMPLE_DS::Get_I16);
    }
    w.pDevice = nullptr;
}

TEST_F(Worker_Layout, ScopeTypeIsCopiedIntoEveryItem)
{
    CSCOPE_WORKER w;
    w.ScpType = 552;
    ASSERT_TRUE(w.Assign_CH_With_ScpType());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.Get_CH(i)->ScpType, 552);
}

} // namespace
