// The capture controller's virtual channels, data checks, trigger information and
// fine-tune switch.
#include "Scope/CSCOPE_WORKER.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The queue gets ten slots more than it needs, so n samples never wrap and n = 0 still leaves a
// buffer that merely holds nothing.
void fill(CSCP_CHITEM_II& ch, int n, double first = 0.0)
{
    ASSERT_TRUE(ch.DataQue->Create_Buffer(n + 10));
    for (int i = 0; i < n; ++i) ch.DataQue->Push(first + i);
}

// Virtual channels a test made, freed by the test itself: the worker's own release of
// them is not what these tests look at.
void drop_vchs(CSCOPE_WORKER& w)
{
    for (CSCP_CHITEM_II* v : w.VCH_List) delete v;
    // Emptying the list after the deletes leaves no dangling pointer for the worker to meet when
    // it is destroyed at the end of the scope.
    w.VCH_List.clear();
}

} // namespace

TEST(Worker_VCH, AddedVirtualChannelIsACopyWithItsOwnSamples)
{
    CSCOPE_WORKER w;
    CSCP_CHITEM_II* ch = w.Get_CH(3);
    ch->Used = true;
    ch->Scaler = 0.25;
    ch->asFormat = "%10.2f";
    ch->nSampleHZK = 10;
    // The samples run from 5 to 1004, so the value at position i of the copy has to be 5.0 + i.
    fill(*ch, 1000, 5.0);

    ASSERT_TRUE(w.Add_VCH(ch));
    ASSERT_EQ(w.VCH_List.size(), 1u);
    CSCP_CHITEM_II* v = w.VCH_List[0];
    ASSERT_NE(v, ch);
    EXPECT_EQ(v->DataQue->nCount.load(), 1000);
    for (int i : {0, 1, 500, 999}) EXPECT_EQ(v->DataQue->Seek(i), 5.0 + i);
    EXPECT_DOUBLE_EQ(v->Scaler, 0.25);
    EXPECT_EQ(v->asFormat, "%10.2f");
    EXPECT_TRUE(v->Used);

    // The copy's queue is its own.
    v->DataQue->Reset();
    // The source holds no negative sample, so a queue shared by both items would show up in the
    // source's count as well as in its first value.
    v->DataQue->Push(-1.0);
    EXPECT_EQ(ch->DataQue->nCount.load(), 1000);
    EXPECT_EQ(ch->DataQue->Seek(0), 5.0);

    EXPECT_FALSE(w.Add_VCH(nullptr));
    EXPECT_EQ(w.VCH_List.size(), 1u);

    // Create_One_VCH both appends the new item to VCH_List and returns the same pointer. The item
    // starts unused and empty, so a caller has to set Used and fill the queue before the data
    // checks count it.
    CSCP_CHITEM_II* made = w.Create_One_VCH();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(w.VCH_List.size(), 2u);
    EXPECT_EQ(w.VCH_List[1], made);
    EXPECT_FALSE(made->Used);
    EXPECT_EQ(made->DataQue->nCount.load(), 0);
    drop_vchs(w);
}

TEST(Worker_VCH, TriggerInformationResetsToZero)
{
    CSCOPE_WORKER w;
    EXPECT_EQ(w.nCatchFreq, 1);
    EXPECT_EQ(w.nCatchPoints, 512);
    w.nSubFlag = 7;
    w.nTriggerType = 2;
    w.nTriggerLevel = -300;
    EXPECT_TRUE(w.ResetTriggerInf());
    EXPECT_EQ(w.nSubFlag, 0);
    EXPECT_EQ(w.nTriggerType, 0);
    EXPECT_EQ(w.nTriggerLevel, 0);
    // The reset writes 0 here too; it does not bring back the 1 and 512 that a new worker starts
    // with.
    EXPECT_EQ(w.nCatchFreq, 0);
    EXPECT_EQ(w.nCatchPoints, 0);
}

TEST(Worker_VCH, DataChecksCountOnlyUsedItemsWithSamples)
{
    struct Case {
        const char* what;
        bool ch_used;
        int ch_samples;
        bool vch;   // one virtual channel
        bool vch_used;
        int vch_samples;
        bool normal, virt;
    };
    const std::vector<Case> cases{
        {"nothing", false, 0, false, false, 0, false, false},
        {"used channel with samples", true, 3, false, false, 0, true, false},
        {"samples only in an unused channel", false, 3, false, false, 0, false, false},
        {"used channel without samples", true, 0, false, false, 0, false, false},
        {"used virtual channel with samples", false, 0, true, true, 4, false, true},
        {"unused virtual channel with samples", false, 0, true, false, 4, false, false},
        {"both", true, 1, true, true, 1, true, true},
    };
    for (const auto& c : cases) {
        CSCOPE_WORKER w;
        // Slot 6 makes the check look past the first channels, which stay unused.
        CSCP_CHITEM_II* ch = w.Get_CH(6);
        ch->Used = c.ch_used;
        // With a sample count of 0 the channel still owns a ten-slot buffer, so the row without
        // samples depends on the queue's count and not on whether a buffer exists.
        fill(*ch, c.ch_samples);
        if (c.vch) {
            CSCP_CHITEM_II* v = w.Create_One_VCH();
            ASSERT_NE(v, nullptr);
            v->Used = c.vch_used;
            fill(*v, c.vch_samples);
        }
        EXPECT_EQ(w.Is_Normal_CH_Data_Exist(), c.normal) << c.what;
        EXPECT_EQ(w.Is_VCH_Data_Exist(), c.virt) << c.what;
        EXPECT_EQ(w.Is_CH_Data_Exist(), c.normal || c.virt) << c.what;
        drop_vchs(w);
    }
}

TEST(Worker_VCH, DataChecksOnAWorkerWithoutChannels)
{
    CSCOPE_WORKER w;
    // With no normal channels left, the checks must cope with an empty channel list and still
    // reach the virtual ones.
    ASSERT_TRUE(w.InitCH(0));
    EXPECT_FALSE(w.Is_Normal_CH_Data_Exist());
    CSCP_CHITEM_II* v = w.Create_One_VCH();
    ASSERT_NE(v, nullptr);
    v->Used = true;
    fill(*v, 2);
    EXPECT_FALSE(w.Is_Normal_CH_Data_Exist());
    EXPECT_TRUE(w.Is_CH_Data_Exist());
    drop_vchs(w);
}

TEST(Worker_VCH, FineTuneSwitch)
{
    CSCOPE_WORKER w;
    EXPECT_FALSE(w.bFineTune);
    w.Enable_Fine_Tune(true);
    EXPECT_TRUE(w.bFineTune);
    w.Enable_Fine_Tune(false);
    EXPECT_FALSE(w.bFineTune);
}

// ---- the PC time of the first sample

namespace {

// A fixed date keeps the encoded values comparable with the literal texts in the case table.
double at(int h, int mi, int s, int ms)
{
    double v = 0.0;
    EXPECT_TRUE(platform::Encode_DateTime(2026, 3, 14, h, mi, s, ms, v));
    return v;
}

// Comparing text at millisecond resolution avoids exact comparison of date-time doubles. A failed
// decode gives "?", which matches none of the expected texts.
std::string text_of(double dt)
{
    int y, mo, d, h, mi, s, ms;
    if (!platform::Decode_DateTime(dt, y, mo, d, h, mi, s, ms)) return "?";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
    return buf;
}

} // namespace

TEST(Worker_VCH, TimeBaseIsTheEndMovedBackByTheBaseChannelsDuration)
{
    struct Case {
        const char* what;
        int samples;
        int16_t khz;
        double period_ms;   // dHZ_Tms
        const char* base;
    };
    // The duration counts the intervals between samples, one fewer than the samples: 20,001
    // samples at 10 per ms last 20,000 / 10 = 2,000 ms, which moves 12:00:10 back to 12:00:08. Ten
    // samples at 4 kHz last 9 / 4 = 2.25 ms, cut to 2 ms. Zero or one sample, or neither a rate
    // nor a usable period, gives a duration of 0 and the base equals the end.
    const std::vector<Case> cases{
        {"20,001 samples at 10 kHz", 20001, 10, 0.1, "2026-03-14 12:00:08.000"},
        {"10 samples at 4 kHz: 2.25 ms, whole ms", 10, 4, 0.25, "2026-03-14 12:00:09.998"},
        {"an empty queue", 0, 10, 0.1, "2026-03-14 12:00:10.000"},
        {"one sample", 1, 10, 0.1, "2026-03-14 12:00:10.000"},
        // Below 1 kHz the whole-kHz rate is 0: the sample period measures.
        {"500 Hz, 1,001 samples", 1001, 0, 2.0, "2026-03-14 12:00:08.000"},
        {"no rate and no period", 1001, 0, -1.0, "2026-03-14 12:00:10.000"},
    };
    for (const auto& c : cases) {
        CSCOPE_WORKER w;
        CSCP_CHITEM_II* ch = w.Get_CH(0);
        ch->Used = true;
        ch->nSampleHZK = c.khz;
        ch->dHZ_Tms = c.period_ms;
        ASSERT_TRUE(ch->DataQue->Create_Buffer(c.samples + 10));
        for (int i = 0; i < c.samples; ++i) ch->DataQue->Push(i);
        w.dtPC_Start = at(12, 0, 0, 0);
        w.dtPC_End = at(12, 0, 10, 0);
        w.bShowInPCtime = true;
        EXPECT_TRUE(w.Process_PC_Time_Axis_Base()) << c.what;
        EXPECT_EQ(text_of(w.dtPC_TimeBase), c.base) << c.what;
        EXPECT_TRUE(w.bShowInPCtime) << c.what;
    }
}

TEST(Worker_VCH, NoPcTimeOrNoBaseClearsTheShowFlag)
{
    {
        // The channel could serve as base here, but neither PC time is set, so the show flag is
        // dropped and the time base is left at its earlier 123.0. The call still returns true, so
        // a caller has to look at bShowInPCtime to learn the outcome.
        CSCOPE_WORKER w;
        w.Get_CH(0)->Used = true;
        ASSERT_TRUE(w.Get_CH(0)->DataQue->Create_Buffer(10));
        w.bShowInPCtime = true;
        w.dtPC_TimeBase = 123.0;
        EXPECT_TRUE(w.Process_PC_Time_Axis_Base());
        EXPECT_FALSE(w.bShowInPCtime);
        EXPECT_EQ(w.dtPC_TimeBase, 123.0);
    }
    {
        CSCOPE_WORKER w;   // no used channel, no virtual channel
        w.dtPC_Start = at(12, 0, 0, 0);
        w.dtPC_End = at(12, 0, 10, 0);
        w.bShowInPCtime = true;
        w.dtPC_TimeBase = 123.0;
        EXPECT_TRUE(w.Process_PC_Time_Axis_Base());
        EXPECT_FALSE(w.bShowInPCtime);
        EXPECT_EQ(w.dtPC_TimeBase, 123.0);
    }
}

TEST(Worker_VCH, VirtualChannelServesAsBaseWhenNoChannelDoes)
{
    CSCOPE_WORKER w;
    CSCP_CHITEM_II* v = w.Create_One_VCH();
    ASSERT_NE(v, nullptr);
    v->Used = true;
    v->nSampleHZK = 1;
    // The queue is only partly filled, so the duration must come from the 1,001 samples held and
    // not from the capacity: 1,000 intervals at 1 kHz make one second.
    ASSERT_TRUE(v->DataQue->Create_Buffer(2000));
    for (int i = 0; i < 1001; ++i) v->DataQue->Push(i);
    w.dtPC_Start = at(12, 0, 0, 0);
    w.dtPC_End = at(12, 0, 10, 0);
    EXPECT_TRUE(w.Process_PC_Time_Axis_Base());
    EXPECT_EQ(text_of(w.dtPC_TimeBase), "2026-03-14 12:00:09.000");
    drop_vchs(w);
}
