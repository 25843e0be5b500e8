// The long-term capture's bookkeeping: enabling, the target path, the term size and the
// queue length it asks for (table rates, the T30 type's own channel rates, periods beyond
// range), the samples ready for the next term, and the term file's name.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/LTSCP_Term_Name.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using scope_test::Log_Capture;
using scope_test::Scope_Test;

class Long_Term : public Scope_Test {};

TEST_F(Long_Term, EnablingStartsTheCountAndDisablingKeepsTheState)
{
    CSCOPE_WORKER w;
    EXPECT_TRUE(w.LTSCP_Enable_Long_Scp(true, 120));
    EXPECT_TRUE(w.LTSCP.bEnableLongTerm);
    EXPECT_EQ(w.LTSCP.sec_period, 120);
    w.LTSCP.nFileCnt = 5;
    w.LTSCP.size_period = 1200000;

    EXPECT_TRUE(w.LTSCP_Enable_Long_Scp(false, 60));
    EXPECT_FALSE(w.LTSCP.bEnableLongTerm);
    EXPECT_EQ(w.LTSCP.sec_period, 120);
    EXPECT_EQ(w.LTSCP.nFileCnt, 5);
    EXPECT_EQ(w.LTSCP.size_period, 1200000);

    EXPECT_TRUE(w.LTSCP_Enable_Long_Scp(true, 30));
    EXPECT_EQ(w.LTSCP.sec_period, 30);
    EXPECT_EQ(w.LTSCP.nFileCnt, 0);
    EXPECT_EQ(w.LTSCP.size_period, 1200000);
}

TEST_F(Long_Term, PathSplitsAtTheLastSeparator)
{
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
    };
    const Case cases[] = {
        {"/data/run.scp", "/data/", "run.scp"},
        {"/data/a b/run.x.scp", "/data/a b/", "run.x.scp"},
        {"run.scp", "", "run.scp"},
        {"/data/", "/data/", ""},
        {"/run", "/", "run"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CSCOPE_WORKER w;
        w.LTSCP.asDir = "old/";
        w.LTSCP.asDefName = "old";
        w.LTSCP_Set_File_Path(c.path);
        EXPECT_EQ(w.LTSCP.asDir, c.dir) << c.path;
        EXPECT_EQ(w.LTSCP.asDefName, c.name) << c.path;
    }
}

TEST_F(Long_Term, TermNameCarriesTheCountAndTheLocalTime)
{
    LONG_TERM_SCP_DS lt;
    lt.asDir = "/data/";
    lt.asDefName = "run.scp";
    lt.nFileCnt = 3;
    double t = 0;
    ASSERT_TRUE(platform::Encode_DateTime(2024, 3, 5, 14, 7, 9, 123, t));
    EXPECT_EQ(LTSCP_Term_File_Name(lt, t), "/data/run.scp-LTerm(F000003)-2024-03-05-14-7-9-123.scp");
    lt.nFileCnt = 1234567;
    ASSERT_TRUE(platform::Encode_DateTime(2031, 12, 31, 23, 59, 59, 0, t));
    EXPECT_EQ(LTSCP_Term_File_Name(lt, t), "/data/run.scp-LTerm(F1234567)-2031-12-31-23-59-59-0.scp");
}

// A failed term (nothing to save) still spends its number: a later term never reuses it.
TEST_F(Long_Term, EveryTermSaveSpendsANumber)
{
    platform::ManualClock clk;
    testsupport::Clock_Scope clock_in_use(clk);
    double t = 0;
    ASSERT_TRUE(platform::Encode_DateTime(2024, 3, 5, 14, 7, 9, 123, t));
    clk.set_wall(t);
    CSCOPE_WORKER w;
    w.LTSCP_Enable_Long_Scp(true, 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(w.LTSCP_Save_One_Term(), 0);
        EXPECT_EQ(w.LTSCP.nFileCnt, i);
    }
}

struct Size_Case {
    const char* what;
    int16_t type;
    std::vector<int16_t> khz;   // the channels' own rates (T30 only); also the channel count
    int32_t sec_period;
    int32_t result;             // size_period, -1 on failure
    int16_t scp_sec;            // after the call (unchanged on a refusal before the set-up)
    const char* text;           // asLastErr after a failure
};

TEST_F(Long_Term, TermSizeAndQueueLength)
{
    const Size_Case cases[] = {
        {"10 kHz, 120 s", 503, {0, 0}, 120, 1200000, 9, ""},
        {"10 kHz, 19 s", 503, {0, 0}, 19, 190000, 3, ""},
        {"10 kHz, 0 s", 503, {0, 0}, 0, 0, 3, ""},
        {"20 kHz, 59 s", 504, {0}, 59, 1180000, 5, ""},
        // The T30 type's table rate is a placeholder: the channels' own rate counts.
        {"T30 at 4 kHz", 848, {4, 4, 4}, 120, 480000, 9, ""},
        {"T30 at 1 kHz", 848, {1}, 40, 40000, 5, ""},
        // A file holds one sample count for all its channels.
        {"T30 at two rates", 848, {4, 20, 4}, 120, -1, 1, "Err_LT 3:Long term scope needs one rate for all CH!"},
        {"T30 with a channel without rate", 848, {4, 0}, 120, -1, 1,
         "Err_LT 3:Long term scope needs one rate for all CH!"},
        {"T30 without rates", 848, {0, 0}, 120, -1, 1, "Err_LT 3:No data CH !"},
        // 20 kHz × 120,000 s does not fit 32 bits; ScpSec 6003 would.
        {"term beyond 32 bits", 504, {0}, 120000, -1, 1, "Err_LT 3:Long term period out of range!"},
        {"T30 term beyond 32 bits", 848, {4}, 600000, -1, 1, "Err_LT 3:Long term period out of range!"},
        // 700,000 s: ScpSec 35,003 does not fit 16 bits.
        {"buffer beyond 16 bits", 503, {0}, 700000, -1, 1, "Err_LT 3:Long term period out of range!"},
        {"negative period", 503, {0}, -20, -1, 1, "Err_LT 3:Long term period out of range!"},
        // The set-up's own refusals (a low-rate type needs a period; an unknown type).
        {"low-rate type", 505, {0}, 20, -1, 4, "Err_LT 3:"},
        {"unknown type", 777, {0}, 20, -1, 4, "Err_LT 3:"},
    };
    for (const Size_Case& c : cases) {
        CSCOPE_WORKER w;
        w.InitCH(int16_t(c.khz.size()));
        for (size_t i = 0; i < c.khz.size(); ++i) w.Get_CH(int32_t(i))->nSampleHZK = c.khz[i];
        w.ScpType = c.type;
        w.LTSCP_Enable_Long_Scp(true, c.sec_period);
        w.LTSCP.size_period = 77;
        Log_Capture log;
        EXPECT_EQ(w.LTSCP_Calc_Data_Size_From_Freq(), c.result) << c.what;
        EXPECT_EQ(w.ScpSec, c.scp_sec) << c.what;
        if (c.result < 0) {
            EXPECT_EQ(w.asLastErr, c.text) << c.what;
            EXPECT_TRUE(log.has(std::string("(404): ") + c.text + " CSCOPE_WORKER::LTSCP_Calc_Data_Size_From_Freq::"))
                << c.what;
            EXPECT_EQ(w.LTSCP.size_period, 77) << c.what;
            continue;
        }
        EXPECT_EQ(w.LTSCP.size_period, c.result) << c.what;
        // The queues hold 20 × ScpSec seconds at the term's rate, every channel used.
        const int64_t hz = c.type == 848 ? int64_t(c.khz[0]) * 1000 : (c.type == 504 ? 20000 : 10000);
        for (int32_t i = 0; i < w.TotChNo; ++i) {
            const CSCP_CHITEM_II* ch = w.Get_CH(i);
            EXPECT_EQ(ch->DataQue->nSize, hz * 20 * c.scp_sec + 1) << c.what << " CH" << i;
            EXPECT_GT(int64_t(ch->DataQue->nSize) - 1, int64_t(c.result) + hz * 40) << c.what;
        }
        EXPECT_EQ(w.Find_Base_CH(), w.Get_CH(0)) << c.what;
    }
}

// Refusals of the period or the rates come before the queues are re-sized.
TEST_F(Long_Term, RefusedTermLeavesTheQueues)
{
    CSCOPE_WORKER w;
    w.InitCH(2);
    w.Get_CH(0)->nSampleHZK = 4;
    w.Get_CH(1)->nSampleHZK = 4;
    w.ScpType = 848;
    ASSERT_TRUE(w.SetupDataQue());
    w.Get_CH(0)->DataQue->Push_Fill(1, 2.0, 10);
    w.Get_CH(1)->nSampleHZK = 2;
    w.LTSCP_Enable_Long_Scp(true, 120);
    EXPECT_EQ(w.LTSCP_Calc_Data_Size_From_Freq(), -1);
    EXPECT_EQ(w.ScpSec, 1);
    EXPECT_EQ(w.Get_CH(0)->DataQue->nSize, 80001);
    EXPECT_EQ(w.Get_CH(0)->DataQue->nCount.load(), 10);
}

struct Ready_Case {
    const char* what;
    std::vector<int32_t> written;   // samples appended per channel
    std::vector<int32_t> saved;     // of them already saved (second read cursor)
    std::vector<bool> used;
    int32_t size_period;
    bool enabled;
    int32_t result;
};

TEST_F(Long_Term, SamplesReadyForTheNextTerm)
{
    const Ready_Case cases[] = {
        {"more than a term", {1500000}, {0}, {true}, 1200000, true, 1200000},
        {"less than a term", {300000}, {0}, {true}, 1200000, true, 300000},
        {"off", {300000}, {0}, {true}, 1200000, false, 0},
        {"after a saved term", {1500, 1500}, {1000, 1000}, {true, true}, 1200, true, 500},
        // Channels are published one after another: only what every used channel holds.
        {"a later channel behind", {1000, 990, 1000}, {0, 0, 0}, {true, true, true}, 1200, true, 990},
        {"the time base behind", {980, 1000}, {0, 0}, {true, true}, 1200, true, 980},
        {"an unused channel behind", {1000, 10}, {0, 0}, {true, false}, 1200, true, 1000},
        {"a term size of 0", {1000}, {0}, {true}, 0, true, 0},
    };
    for (const Ready_Case& c : cases) {
        CSCOPE_WORKER w;
        w.InitCH(int16_t(c.written.size()));
        for (size_t i = 0; i < c.written.size(); ++i) {
            CSCP_CHITEM_II* ch = w.Get_CH(int32_t(i));
            ch->Used = c.used[i];
            ASSERT_TRUE(ch->DataQue->Create_Buffer(1800001));
            ch->DataQue->Push_Fill(1, 3.0, c.written[i]);
            ch->DataQue->nRead2 = c.saved[i];
        }
        w.LTSCP.bEnableLongTerm = c.enabled;
        w.LTSCP.size_period = c.size_period;
        EXPECT_EQ(w.LTSCP_Get_Current_Save_Size_Of_1CH(), c.result) << c.what;
    }
}

// A used channel that has no queue has nothing to give: no term is cut.
TEST_F(Long_Term, UsedChannelWithoutQueueHoldsTheTermBack)
{
    CSCOPE_WORKER w;
    w.InitCH(2);
    for (int i = 0; i < 2; ++i) w.Get_CH(i)->Used = true;
    ASSERT_TRUE(w.Get_CH(0)->DataQue->Create_Buffer(100));
    w.Get_CH(0)->DataQue->Push_Fill(1, 3.0, 50);
    w.LTSCP.bEnableLongTerm = true;
    w.LTSCP.size_period = 40;
    EXPECT_EQ(w.LTSCP_Get_Current_Save_Size_Of_1CH(), 0);
}

TEST_F(Long_Term, NoChannelWithAQueueIsAFailure)
{
    for (bool enabled : {true, false}) {
        CSCOPE_WORKER w;
        w.LTSCP.bEnableLongTerm = enabled;
        w.LTSCP.size_period = 100;
        w.Get_CH(0)->Used = true;
        Log_Capture log;
        EXPECT_EQ(w.LTSCP_Get_Current_Save_Size_Of_1CH(), -1);
        EXPECT_EQ(w.asLastErr, "No data CH !");
        EXPECT_TRUE(log.has("(404): No data CH ! CSCOPE_WORKER::LTSCP_Get_Current_Save_Size_Of_1CH::"));
    }
}

} // namespace
