// The buffered and long-term capture records that hold channel items, and the low-rate
// scope types.
#include "Scope/CSCP_BUFFER_SCP_DS.h"
#include "tests/Scope/scope_test_util.h"

#include <gtest/gtest.h>

namespace {

TEST(Chitem_Buffer, LowRateScopeTypes)
{
    // Membership goes by exact value: 211 and 411 pass while their neighbours 210, 212, 410 and
    // 412 do not.
    for (int32_t t : {211, 411, 505, 506}) EXPECT_TRUE(Is_Low_Rate_Scope_Type(t)) << t;
    for (int32_t t : {0, -1, 201, 210, 212, 410, 412, 503, 504, 507, 531, 827}) EXPECT_FALSE(Is_Low_Rate_Scope_Type(t)) << t;
}

TEST(Chitem_Buffer, LongTermClearKeepsTheNamesAndBothRecordsDumpToTheLog)
{
    LONG_TERM_SCP_DS lt;
    lt.bEnableLongTerm = true;
    lt.sec_period = 10;
    lt.size_period = 200000;
    lt.nFileCnt = 3;
    lt.asDefName = "run";
    lt.asDir = "/data/scope";
    scope_test::Log_Capture log;
    lt.Show_Debug_Info("start");
    lt.Clear();
    EXPECT_FALSE(lt.bEnableLongTerm);
    EXPECT_EQ(lt.sec_period + lt.size_period + lt.nFileCnt, 0);
    EXPECT_EQ(lt.asDefName, "run");
    EXPECT_EQ(lt.asDir, "/data/scope");

    CSCP_BUFFER_SCP_DS ds;
    ds.Clear();
    ds.SampleRate = 1;
    ds.nOp_type = 4;
    ds.Over_Mode = 1;
    ds.CH_Src_Idx = 0x30000051;
    ds.Compared_Val = -7;
    ds.Last_ms = 2000;
    ds.Show_Debug_Info("GO");
    const auto lines = log.entries();
    // Three lines come from the long-term record and two from the buffered settings; then each of
    // four channel items adds its nine-line dump, 41 lines in all.
    ASSERT_EQ(lines.size(), 3u + 2u + 4u * 9u);
    EXPECT_EQ(lines[0], "=====> LT SCP : start");
    EXPECT_EQ(lines[1], "bEnableLongTerm=1, sec_period=10, size_period=200000, nFileCnt=3, ");
    EXPECT_EQ(lines[2], "Def name=run, Dir=/data/scope");
    EXPECT_EQ(lines[3], "======Buffered SCP Settings : GO");
    // The source word is printed twice, in hexadecimal and in decimal: 0x30000051 is 805306449.
    EXPECT_EQ(lines[4], "  SampleRate=1, nOp_type=4, Over_Mode=1, CH_Src_Idx=30000051(805306449), Compared_Val=-7, "
                        "Last_ms=2000");
    // The first line of item i is at 5 + 9 * i, so 5, 14, 23 and 32. The label is the slot index
    // plus one, and after Clear all four items print CH[1].
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[size_t(5 + 9 * i)].substr(0, 5), "CH[1]") << i;
}

} // namespace
