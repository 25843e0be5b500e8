// The capture controller in text: the two dumps with their summary, the proposed file name
// with each used channel's label, and the configuration rows' clear and check.
#include "Scope/CSCOPE_WORKER.h"
#include "platform/Error.h"
#include "tests/Scope/scope_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using scope_test::Log_Capture;

TEST(Worker_Debug, LongDumpWritesEveryPartInOrder)
{
    CSCOPE_WORKER w;
    w.ScpType = 503;
    Log_Capture log;
    EXPECT_EQ(w.Show_Debug_Info(), "TotChNo=8, ScpType=503, ");
    const std::vector<std::string> e = log.entries();
    // Searches for a whole entry from a given position and returns the entry count when there is
    // none. A missing entry therefore breaks the chain of ASSERT_LT checks below, so one chain
    // proves both presence and order.
    auto find = [&](const std::string& text, size_t from) {
        for (size_t i = from; i < e.size(); ++i)
            if (e[i] == text) return i;
        return e.size();
    };
    const size_t head = find("===Scope_Worker INF===", 0);
    ASSERT_LT(head, e.size());
    EXPECT_EQ(e[head + 1], "DevInf_Scp:     ======>>>");
    const size_t summary = find("TotChNo=8, ScpType=503, ", head);
    const size_t total = find(">>>>>>   Total CH size=8", head);
    const size_t vch = find(">>>>>>   Total VCH size=0", head);
    ASSERT_LT(summary, total);
    ASSERT_LT(total, vch);
    ASSERT_LT(vch, e.size());
    // Eight channel dumps, each followed by an empty line.
    int dumps = 0, blanks = 0;
    // Only the entries between the two size lines are counted, so blank lines elsewhere in the
    // dump do not disturb the result.
    for (size_t i = total + 1; i < vch; ++i) {
        if (e[i].rfind("CH[", 0) == 0) ++dumps;
        if (e[i].empty()) ++blanks;
    }
    EXPECT_EQ(dumps, 8);
    EXPECT_EQ(blanks, 8);
    EXPECT_TRUE(log.has("====== ParaBin:  ScpUnitParaBin"));
}

TEST(Worker_Debug, ShortDumpWritesRecords)
{
    CSCOPE_WORKER w;
    w.ScpType = 503;
    w.VCH_List.push_back(new CSCP_CHITEM_II());
    Log_Capture log;
    EXPECT_EQ(w.Get_Debug_String_Short(), "TotChNo=8, ScpType=503, ");
    // The expected texts stop at #L, so they do not depend on what the record writes after it.
    const std::string tail = " CSCOPE_WORKER::Get_Debug_String_Short:: in #L";
    EXPECT_TRUE(log.has("(80001): ===Scope_Worker INF=== (Short)" + tail));
    EXPECT_TRUE(log.has("(80001): TotChNo=8, ScpType=503, " + tail));
    EXPECT_TRUE(log.has("(80001): Total CH size=8" + tail));
    EXPECT_TRUE(log.has("(80001): Total VCH size=1" + tail));
    int dumps = 0;
    for (const auto& s : log.entries())
        if (s.rfind("CH[", 0) == 0) ++dumps;
    // Eight channels and the one virtual channel pushed above.
    EXPECT_EQ(dumps, 9);
}

TEST(Worker_Debug, FileNameNamesModelRateAndUsedChannels)
{
    CSCOPE_WORKER w;
    w.DevInf_Scp.Set_Dev_ID(3, 7, 5);   // Vel-EP
    w.ScpType = 503;
    EXPECT_EQ(w.Get_Default_File_Name(), "Vel-EP-10K");

    CSCP_CHITEM_II* ch2 = w.Get_CH(2);
    ch2->Used = true;
    ch2->Set_32bit(true);
    ch2->Setup_Mon_Item_Short(0, SCP_MON_NOR, 0x0011);
    // A kind with a name gives an underscore, the name and the code as four hex digits. Kind 9
    // below has none, so its bare number follows the width directly and the code is decimal:
    // 32B9_300.
    EXPECT_EQ(w.Get_Default_File_Name(), "Vel-EP-10K_CH2-32B_NOR_0x0011");
    ch2->Setup_Mon_Item_Short(0, 9, 300);
    EXPECT_EQ(w.Get_Default_File_Name(), "Vel-EP-10K_CH2-32B9_300");
    w.Get_CH(0)->Used = true;
    w.Get_CH(0)->Setup_Mon_Item_Short(0, SCP_MON_PWA, 0x1A);
    // Labels follow the slot order, not the order in which the channels were switched on.
    EXPECT_EQ(w.Get_Default_File_Name(), "Vel-EP-10K_CH0-16B_PWA_0x001A_CH2-32B9_300");

    w.ScpType = 777;
    // Stays empty if nothing is thrown, so the comparison at the end fails in that case too.
    std::string text;
    try {
        w.Get_Default_File_Name();
    } catch (const platform::app_error& e) {
        text = e.what();
    }
    EXPECT_EQ(text, "Get the scope spec type name failed!");
}

TEST(Worker_Debug, ConfigurationRowsClearAndCheck)
{
    CSCOPE_WORKER w;
    EXPECT_FALSE(w.Is_HLT_Config_Exist());
    // One row is enough for the check to succeed; no channel rows are needed.
    w.HLT_Config.load_one_line_string("V2,2,0x25,16");
    EXPECT_TRUE(w.Is_HLT_Config_Exist());
    w.Clear_HLT_Config();
    EXPECT_FALSE(w.Is_HLT_Config_Exist());
}

} // namespace
