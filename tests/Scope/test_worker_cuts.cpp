// The capture controller's queue cuts, cursor texts, worker copy and the parts of the
// streaming set-up that need no drive: the configuration export's rows and checks, the
// Vel-EP switch to the streaming type and the gap-filling settings of a worker alone.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CScope_File_FV2001.h"
#include "Scope/Scopemonitems.h"
#include "device/Device.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/Scope/scpfile_2001_builder.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

// The ten spare places keep the buffer larger than the sample count. A failed ASSERT returns from
// this helper only, so the calling test goes on to its own checks.
void fill(CSCP_CHITEM_II& ch, int n, double first = 0.0)
{
    ASSERT_TRUE(ch.DataQue->Create_Buffer(n + 10));
    for (int i = 0; i < n; ++i) ch.DataQue->Push(first + i);
}

int count(const CSCP_CHITEM_II& ch) { return ch.DataQue->nCount.load(); }

// The queue's samples, oldest first.
std::vector<double> samples(CSCP_CHITEM_II& ch)
{
    std::vector<double> v;
    for (int i = 0; i < count(ch); ++i) v.push_back(ch.DataQue->Seek(i));
    return v;
}

// The samples are small whole numbers, so comparing the doubles exactly is sound. With n = 0 the
// result is empty whatever first is, which is why a case that keeps nothing can leave its first
// value at 0.
std::vector<double> run(double first, int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(first + i);
    return v;
}

// A worker whose used slot 0 is the base channel: slot i holds counts[i] samples whose
// values are 1000 * i + index.
void setup(CSCOPE_WORKER& w, const std::vector<int>& counts)
{
    for (size_t i = 0; i < counts.size(); ++i) {
        CSCP_CHITEM_II& ch = *w.Get_CH(int(i));
        ch.Used = i == 0;
        // Up to 1000 samples a slot the value ranges do not overlap, so a value names both its
        // slot and its index: 1250 is slot 1, index 250.
        fill(ch, counts[i], 1000.0 * double(i));
        // The view 3..7 is a marker. Sew_All_CH_Queue is expected to leave it alone, while
        // Trim_Front and Sew_All_CH_Data_Queue have to replace it.
        ch.start = 3;
        ch.end = 7;
    }
}

} // namespace

// ------------------------------------------------------------------ cuts

TEST(Worker_Cuts, SewAllKeepsTheWindowAndTheViews)
{
    struct Case {
        int32_t first, n;
        std::vector<int> counts;
        std::vector<int> kept;   // per slot
        int32_t first_kept;
    };
    // In the first case slot 1 has 300 samples, so a start of 100 leaves 200 and the requested 500
    // is cut down to that, slot by slot. A start of 999 in 1000 samples is expected to empty the
    // queue, not to keep the one last sample.
    const Case cases[] = {
        {100, 500, {1000, 300}, {500, 200}, 100},
        {999, 10, {1000, 1000}, {0, 0}, 0},
        {-5, 10, {1000, 1000}, {10, 10}, 0},   // a negative start counts as 0
        {10, -5, {1000, 1000}, {0, 0}, 0},     // so does a negative count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.n));
        CSCOPE_WORKER w;
        setup(w, c.counts);
        ASSERT_TRUE(w.Sew_All_CH_Queue(c.first, c.n));
        for (size_t i = 0; i < c.counts.size(); ++i) {
            CSCP_CHITEM_II& ch = *w.Get_CH(int(i));
            EXPECT_EQ(samples(ch), run(1000.0 * double(i) + c.first_kept, c.kept[i])) << i;
            EXPECT_EQ(ch.start, 3);
            EXPECT_EQ(ch.end, 7);
        }
    }
}

TEST(Worker_Cuts, QueueCutTakesANegativeStartOrCountAsZero)
{
    struct Case {
        int first, n, kept;
        double first_kept;
    };
    // A negative start is raised to 0 before the count applies, so {-5, 10} keeps ten samples and
    // not five. The start next to the lowest int gives the same result, so the sum of start and
    // count must not be formed from the raw value.
    for (const Case& c : {Case{-5, 10, 10, 0.0}, Case{-2147483647, 3, 3, 0.0}, Case{4, -1, 0, 0.0}, Case{4, 3, 3, 4.0}}) {
        SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.n));
        CSCP_CHITEM_II ch;
        fill(ch, 50);
        ASSERT_TRUE(ch.DataQue->Sew_Data_Queue(c.first, c.n));
        EXPECT_EQ(samples(ch), run(c.first_kept, c.kept));
    }
}

TEST(Worker_Cuts, TrimFrontKeepsFromTheBaseStartAndViewsAllOfIt)
{
    struct Case {
        int32_t base_start;
        std::vector<int> kept;
        int32_t end;
    };
    // For a start of 250 the base keeps 1000 - 250 = 750 samples and slot 1 keeps 600 - 250 = 350.
    // A start at the length or beyond it empties both queues and gives an end of 0, not -1.
    for (const Case& c : {Case{250, {750, 350}, 749}, Case{1000, {0, 0}, 0}, Case{5000, {0, 0}, 0}}) {
        SCOPED_TRACE(c.base_start);
        CSCOPE_WORKER w;
        setup(w, {1000, 600});
        // Only the base channel's start is moved. Slot 1 still has a start of 3, yet it must be
        // cut at the base's position too, so that the samples of the two slots stay aligned in
        // time.
        w.Get_CH(0)->start = c.base_start;
        ASSERT_TRUE(w.Trim_Front()) << w.asLastErr;
        for (int i = 0; i < 2; ++i) {
            CSCP_CHITEM_II& ch = *w.Get_CH(i);
            EXPECT_EQ(samples(ch), run(1000.0 * i + (c.kept[size_t(i)] ? c.base_start : 0), c.kept[size_t(i)])) << i;
            EXPECT_EQ(ch.start, 0);
            // The end comes from the base channel for both slots: with 750 samples kept it is 749,
            // also in slot 1, which has only 350.
            EXPECT_EQ(ch.end, c.end);
        }
    }
}

TEST(Worker_Cuts, SewDataQueueCutsToTheBaseLengthAfterTheSkip)
{
    struct Case {
        int32_t skip;
        int kept_base, kept_long;
        int32_t end;
    };
    // The skip comes off the front first, then the longer queue is cut to what the base has left:
    // with 100 skipped the base keeps 700, and slot 1 goes from 900 to 700. A skip of 900 passes
    // the base's 800, so slot 1 is emptied although it would have 100 samples left.
    for (const Case& c : {Case{0, 800, 800, 799}, Case{100, 700, 700, 699}, Case{900, 0, 0, 0}}) {
        SCOPED_TRACE(c.skip);
        CSCOPE_WORKER w;
        setup(w, {800, 1000});
        ASSERT_TRUE(w.Sew_All_CH_Data_Queue(c.skip));
        EXPECT_EQ(samples(*w.Get_CH(0)), run(c.skip, c.kept_base));
        EXPECT_EQ(samples(*w.Get_CH(1)), run(1000.0 + c.skip, c.kept_long));
        EXPECT_EQ(w.Get_CH(1)->start, 0);
        EXPECT_EQ(w.Get_CH(1)->end, c.end);
    }
}

TEST(Worker_Cuts, WithoutABaseChannelNothingIsCut)
{
    CSCOPE_WORKER w;
    setup(w, {100, 100});
    w.Get_CH(0)->Used = false;
    EXPECT_FALSE(w.Trim_Front());
    // Cleared so that a text left by Trim_Front cannot be taken for one from the next call.
    w.asLastErr.clear();
    EXPECT_FALSE(w.Sew_All_CH_Data_Queue(0));
    EXPECT_EQ(w.asLastErr, "");   // no record of its own
    EXPECT_EQ(count(*w.Get_CH(1)), 100);
}

TEST(Worker_Cuts, TimeScaleFromAnotherWorkersBaseChannel)
{
    CSCOPE_WORKER master, client;
    setup(master, {10});
    master.Get_CH(0)->dx = 0.65;
    client.Get_CH(3)->dY = 2.5;
    ASSERT_TRUE(client.Copy_Draw_Dx_Dy(master));
    // The time scale goes to every channel of the client, used or not, since the client here has
    // no used slot set up. The vertical scale of slot 3 is its own and must survive.
    for (int i = 0; i < client.TotChNo; ++i) EXPECT_EQ(client.Get_CH(i)->dx, 0.65) << i;
    EXPECT_EQ(client.Get_CH(3)->dY, 2.5);
    CSCOPE_WORKER none;   // no base channel
    // A source without a base channel still returns true, so a caller cannot tell from the result
    // that nothing was copied. The 7 shows that the old scale stayed.
    client.Get_CH(0)->dx = 7;
    ASSERT_TRUE(client.Copy_Draw_Dx_Dy(none));
    EXPECT_EQ(client.Get_CH(0)->dx, 7.0);
}

TEST(Worker_Cuts, CursorTexts)
{
    CSCOPE_WORKER w;
    setup(w, {2000});
    CSCP_CHITEM_II& base = *w.Get_CH(0);
    base.nCurIndex = 1234;
    base.nSampleHZK = 10;
    EXPECT_EQ(w.Get_Time_Text_At_Pos(true), "1234");
    // Index 1234 at 10 samples a millisecond is 123.4 ms, written with three decimals and padded
    // to ten characters.
    EXPECT_EQ(w.Get_Time_Text_At_Pos(false), "   123.400");
    // Below 1 kHz: by the sample period.
    base.nSampleHZK = 0;
    base.dHZ_Tms = 2.0;
    // 1234 samples of 2.0 ms each give 2468 ms. A rate of 0 and one of -1 both take this path, so
    // the division by the rate must be reached with positive rates only.
    EXPECT_EQ(w.Get_Cursor_Time_ms(), 2468.0);
    base.nSampleHZK = -1;
    EXPECT_EQ(w.Get_Cursor_Time_ms(), 2468.0);

    base.nSampleHZK = 4;
    base.nCurIndex = 6001;   // 1500.25 ms
    w.bShowInPCtime = true;
    ASSERT_TRUE(platform::Encode_DateTime(2024, 3, 5, 8, 9, 10, 0, w.dtPC_TimeBase));
    // 6001 / 4 = 1500.25 ms after 8:09:10 is 8:09:11 and 500 ms, and the remaining 0.25 ms becomes
    // the last group, 250. The date and time parts carry no leading zeros.
    EXPECT_EQ(w.Get_Time_Text_At_Pos(false), "2024/3/5 8:9:11.500.250");
    w.bFineTune = true;
    // The fine-tune flag wins over the PC time, which is still switched on here.
    EXPECT_EQ(w.Get_Time_Text_At_Pos(false), ".....");
    CSCOPE_WORKER none;
    EXPECT_EQ(none.Get_Time_Text_At_Pos(true), "0");
    EXPECT_EQ(none.Get_Cursor_Time_ms(), 0.0);
}

// ------------------------------------------------------------------ copy

TEST(Worker_Copy, CaptureWithChannelsAndVirtualChannelsReplacesTheTargets)
{
    CSCOPE_WORKER src;
    src.InitCH(16);
    src.ScpType = 503;
    src.asTitle = "src";
    src.nGridDiv = 4;
    // Every slot gets its own length and first value, so a channel copied into the wrong place
    // shows up in the comparison: slot 5 holds 25 samples from 500.
    for (int i = 0; i < 16; ++i) fill(*src.Get_CH(i), 20 + i, 100.0 * i);
    src.Add_VCH(src.Get_CH(2));
    src.Add_VCH(src.Get_CH(5));

    CSCOPE_WORKER dst;
    CScope_Decoder* own_decoder = dst.pDecoder;
    // The target gets state of its own before the copy. The stop condition, the configuration row
    // and the decoder object have to survive, while the view record has to be gone.
    dst.StopCond.nLastPoints = 77;
    dst.Push_View_Record();
    dst.HLT_Config.load_one_line_string("8,8,0x25,16");
    dst = src;
    EXPECT_EQ(dst.TotChNo, 16);
    ASSERT_EQ(dst.VCH_List.size(), 2u);
    // The second virtual channel was made from slot 5, so its samples have to arrive along with
    // the item itself.
    EXPECT_EQ(samples(*dst.VCH_List[1]), run(500.0, 25));
    EXPECT_EQ(dst.asTitle, "src");
    EXPECT_EQ(dst.ScpType, 503);
    EXPECT_EQ(dst.nGridDiv, 4);
    EXPECT_EQ(dst.nViewRecNext, 0u);
    EXPECT_EQ(dst.pDecoder, own_decoder);
    EXPECT_EQ(dst.StopCond.nLastPoints, 77);
    EXPECT_EQ(dst.HLT_Config.vRows.size(), 1u);   // the rows are not copied
    for (int i = 0; i < 16; ++i) EXPECT_EQ(samples(*dst.Get_CH(i)), run(100.0 * i, 20 + i)) << i;
    // The copies are the target's own.
    src.Get_CH(0)->DataQue->Reset();
    EXPECT_EQ(count(*dst.Get_CH(0)), 20);
}

TEST(Worker_Copy, LowRateCaptureLosesItsPeriodButKeepsItsSamples)
{
    CSCOPE_WORKER src;
    src.ScpType = 1;   // a low-rate type: its queue set-up needs a period
    src.nLowRatePeriod = 5;
    fill(*src.Get_CH(0), 50, 3.0);
    CSCOPE_WORKER dst;
    dst = src;
    // The period reads -1 afterwards and not 5, so the copy of the queues must not depend on a
    // valid period; otherwise the 50 samples below would be lost.
    EXPECT_EQ(dst.nLowRatePeriod, -1);
    EXPECT_EQ(samples(*dst.Get_CH(0)), run(3.0, 50));
}

TEST(Worker_Copy, SelfAssignmentKeepsEverything)
{
    CSCOPE_WORKER w;
    fill(*w.Get_CH(0), 30);
    w.Add_VCH(w.Get_CH(0));
    CSCP_CHITEM_II* item = w.Get_CH(0);
    // Going through a reference assigns the object to itself without the plain w = w that
    // compilers can warn about. A copy that cleared its target first would destroy its own source
    // here, so the item pointer, the samples and the virtual channel are all checked.
    CSCOPE_WORKER& same = w;
    w = same;
    EXPECT_EQ(w.Get_CH(0), item);
    EXPECT_EQ(count(*w.Get_CH(0)), 30);
    EXPECT_EQ(w.VCH_List.size(), 1u);
}

TEST(Worker_Copy, FileLoadedCaptureIntoAWorkerWithADevice)
{
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    const scpfile::File f = scpfile::sample_file(2, 40);
    const auto path = dir.path() / "a.scp";
    testsupport::write_bytes(path, f.bytes());
    CSCOPE_WORKER loaded;
    CScope_File_FV2001 file;
    ASSERT_TRUE(file.Load_From_Scp_File_FV2001(&loaded, path.string())) << file.strLastErr;

    Device dev;
    CSCOPE_WORKER target;
    // The loaded worker is given no device in this test, and the assignment must not pass that on:
    // the target keeps the link it had.
    target.pDevice = &dev;
    target = loaded;
    EXPECT_EQ(target.pDevice, &dev);
    EXPECT_EQ(target.ScpType, loaded.ScpType);
    EXPECT_EQ(target.TotChNo, loaded.TotChNo);
    for (int i = 0; i < loaded.TotChNo; ++i) {
        EXPECT_EQ(samples(*target.Get_CH(i)), samples(*loaded.Get_CH(i))) << i;
        EXPECT_EQ(target.Get_CH(i)->Used, loaded.Get_CH(i)->Used) << i;
    }
    EXPECT_EQ(target.ScpUnitParaBin.Get_Group_Count(), loaded.ScpUnitParaBin.Get_Group_Count());
    // Detached so that the worker's destructor runs without a device.
    target.pDevice = nullptr;
}

// ------------------------------------------------------------------ export and gap filling without a drive

class Worker_Export : public scope_test::Scope_Test {
protected:
    void SetUp() override
    {
        Scope_Test::SetUp();
        for (const char* f : {"Scope.xml", "Scope_Kip.xml", "Scope_Dov_L.xml"})
            scope_test::put_catalogue(
                f, scope_test::read_bytes(scope_test::source_dir() / "data" / "Data" / "ScopeMonItems" / f));
        DEV_INF kip;
        kip.Set_Dev_ID(3, 18, 0);
        dev.SetDevInf(kip);
        prepare();
    }
    // Brings the worker to a known state, and is called again before each refusal case because
    // those cases damage it. Bind_Device comes first, as the capability record must be there
    // before InitScp is tried.
    void prepare()
    {
        w.Bind_Device(&dev);
        ASSERT_NE(w.pScpSpec, nullptr);
        ASSERT_TRUE(w.InitScp(dev.DevInf, 825, -1)) << w.asLastErr;
        // The channel frames' choice: NOR on axis 1 in every slot, int16.
        for (int i = 0; i < w.TotChNo; ++i) {
            CSCP_CHITEM_II& ch = *w.Get_CH(i);
            ch.Setup_Mon_Item_Short(1, 0, 0x0B);
            ch.nDataType = SCP_DS_INT16;
            // Alternating flags reveal an export that loses them: the import it ends in switches
            // Show on for the channels it sets up, so the export has to put the old values back.
            ch.Show = i % 2 == 0;
        }
    }
    void TearDown() override
    {
        w.pDevice = nullptr;
        Scope_Test::TearDown();
    }
    Device dev;
    CSCOPE_WORKER w;
};

TEST_F(Worker_Export, RowsForEverySlotInLowerCaseAndTheShowFlagsKept)
{
    CSCP_CHITEM_II& cpu = *w.Get_CH(3);
    cpu.Setup_Mon_Item_Short(int16_t(0xA302), 1, 0x7A);
    cpu.nDataType = SCP_DS_INT32;
    cpu.Set_32bit(true);
    ASSERT_TRUE(w.Convert_Setting_To_CSV_Standard()) << w.asLastErr;
    // One header row and eight channel rows. Row numbers start at 1 while slots start at 0, so
    // slot 3 is found in row 4.
    ASSERT_EQ(w.HLT_Config.vRows.size(), 9u);
    EXPECT_EQ(w.HLT_Config.make_one_line_string(0), "8,8,0x25,16");
    EXPECT_EQ(w.HLT_Config.make_one_line_string(1), "1,nor,1,0xb,int16");
    EXPECT_EQ(w.HLT_Config.make_one_line_string(4), "4,cpu,2,0x7a,int32");
    EXPECT_EQ(w.ScpType, 825);
    for (int i = 0; i < w.TotChNo; ++i) EXPECT_EQ(w.Get_CH(i)->Show, i % 2 == 0) << i;
    // The row carries just the 2 of 0xA302 as its axis, and the word has to be whole again after
    // the import. The cast is needed because nAxis is signed and would compare as a negative
    // number.
    EXPECT_EQ(uint16_t(w.Get_CH(3)->nAxis), 0xA302);
    // A second export gives the same rows.
    const auto first = w.HLT_Config.vRows.size();
    // The rows must be replaced and not appended, or the table would grow to 18 rows.
    ASSERT_TRUE(w.Convert_Setting_To_CSV_Standard()) << w.asLastErr;
    EXPECT_EQ(w.HLT_Config.vRows.size(), first);
    EXPECT_EQ(w.HLT_Config.make_one_line_string(4), "4,cpu,2,0x7a,int32");
}

TEST_F(Worker_Export, MonitorChannelsTakeTheirItemsScaleAndFormat)
{
    ASSERT_NE(w.pMonItems_Type0, nullptr);
    const ScopeItemParserDLL::MonItem* item = nullptr;
    // An item whose scale differs from 1.0 is needed, since 1.0 is also what a channel without a
    // catalogue entry gets and would prove nothing.
    for (const auto& m : w.pMonItems_Type0->Items)
        if (m.Scaler != 1.0 && !item) item = &m;
    ASSERT_NE(item, nullptr);
    // Held by value, so the expected scale and format do not depend on the list staying in place
    // during the export.
    const ScopeItemParserDLL::MonItem want = *item;
    w.Get_CH(0)->Setup_Mon_Item_Short(0, 2, want.MonIndex);
    ASSERT_TRUE(w.Convert_Setting_To_CSV_Standard()) << w.asLastErr;
    EXPECT_EQ(w.Get_CH(0)->Scaler, want.Scaler);
    EXPECT_EQ(w.Get_CH(0)->asFormat, want.Format);
    EXPECT_EQ(w.Get_CH(0)->Get_MonType(), 2);
}

// The rows survive just the first two refusals, for a missing device or capability record. From
// the check of the scope type on, the old rows are already gone when the export fails.
TEST_F(Worker_Export, RefusalsLeaveTheRowsAsTheyWere)
{
    struct Case {
        const char* name;
        void (*edit)(CSCOPE_WORKER&);
        const char* text;
        bool rows_kept;
    };
    const Case cases[] = {
        {"no device", [](CSCOPE_WORKER& x) { x.pDevice = nullptr; }, "Device is NULL!", true},
        {"no capability", [](CSCOPE_WORKER& x) { x.pScpSpec = nullptr; }, "Not found the scope spec!", true},
        {"not a Kip type", [](CSCOPE_WORKER& x) { x.ScpType = 503; }, "Not matched Scope type!", false},
        {"kind without a name", [](CSCOPE_WORKER& x) { x.Get_CH(2)->Setup_Mon_Item_Short(1, 9, 1); },
         "CH item's MonType is error!", false},
        {"data size without a text", [](CSCOPE_WORKER& x) { x.Get_CH(2)->nDataType = 999; }, "CH item's DS is error!",
         false},
        {"16bit is written, the import refuses it", [](CSCOPE_WORKER& x) { x.Get_CH(2)->nDataType = SCP_DS_16BIT; },
         "create for HLLT scope failed!!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a null capability record, a foreign scope type or a broken
        // channel behind.
        prepare();
        w.HLT_Config.clear();
        w.HLT_Config.load_one_line_string("old");
        c.edit(w);
        EXPECT_FALSE(w.Convert_Setting_To_CSV_Standard());
        EXPECT_EQ(w.asLastErr, c.text);
        // The emptiness test has to come first, because row 0 can only be read when there is one.
        // The comparison works both ways: a case marked false fails if the old row is still there.
        EXPECT_EQ(!w.HLT_Config.vRows.empty() && w.HLT_Config.make_one_line_string(0) == "old", c.rows_kept);
        w.pDevice = &dev;
    }
}

TEST(Worker_Export_Vel, ContinuousTypeBecomesItsStreamingType)
{
    CSCOPE_WORKER w;
    w.ScpType = 502;
    for (int i = 0; i < w.TotChNo; ++i) {
        w.Get_CH(i)->Setup_Mon_Item_Short(0, 0, 10 + i);
        w.Get_CH(i)->m_strMonType = "NOR";
        fill(*w.Get_CH(i), 5);
    }
    ASSERT_TRUE(w.Convert_Setting_To_CSV()) << w.asLastErr;
    EXPECT_EQ(w.ScpType, 532);
    int bytes = 0;
    // Old samples and kind texts belong to the continuous type, so every slot has to be emptied
    // and relabelled. Slots from 4 up are switched off and get the data type text int0.
    for (int i = 0; i < w.TotChNo; ++i) {
        const CSCP_CHITEM_II& ch = *w.Get_CH(i);
        EXPECT_EQ(ch.ScpType, 532) << i;
        EXPECT_EQ(count(ch), 0) << i;
        EXPECT_EQ(ch.m_strMonType, "") << i;
        if (i >= 4) {
            EXPECT_FALSE(ch.Used) << i;
            EXPECT_EQ(ch.m_strDataType, "int0") << i;
        }
        // The row size is worked out again from the used channels, 4 bytes for a 32-bit one and 2
        // for the others, so the test does not fix which slots are in use.
        if (ch.Used) bytes += ch.Is_32bit() ? 4 : 2;
    }
    EXPECT_EQ(w.HLLT_Info.nRowBytes, bytes);
    EXPECT_EQ(w.HLLT_Info.nFrameSpan, 16);
    EXPECT_EQ(w.HLLT_Info.nBlockCount, 128);
    // A frame holds whole rows, with no bytes left over.
    EXPECT_EQ(w.HLLT_Info.nRowsPerFrame * bytes, w.HLLT_Info.nFrameDataSize);
    // The streaming type maps onto itself.
    const HLLT_SCOPE_INFO once = w.HLLT_Info;
    ASSERT_TRUE(w.Convert_Setting_To_CSV()) << w.asLastErr;
    EXPECT_EQ(w.ScpType, 532);
    EXPECT_EQ(w.HLLT_Info.nFrameDataSize, once.nFrameDataSize);

    CSCOPE_WORKER other;
    // Type 505 has no streaming counterpart. The search must fail before anything is changed, so
    // the type, the samples and the used flag are all expected to stay.
    other.ScpType = 505;
    fill(*other.Get_CH(0), 5);
    other.Get_CH(0)->Used = true;
    EXPECT_FALSE(other.Convert_Setting_To_CSV());
    EXPECT_EQ(other.asLastErr, "Can not find the mathced scope type!");
    EXPECT_EQ(other.ScpType, 505);
    EXPECT_EQ(count(*other.Get_CH(0)), 5);
    EXPECT_TRUE(other.Get_CH(0)->Used);
}

TEST(Worker_Export_Path, ConfigurationFileLivesInTheUserDataFolder)
{
    const std::string p = Get_MyScopeConfig_Path();
    const auto want = platform::AppPaths::user_path("Data/ScopeMonItems/MyScopeConfig.csv");
    EXPECT_EQ(p, want.string());
    // The folder has to exist once the path is known; the file itself need not.
    EXPECT_TRUE(std::filesystem::is_directory(want.parent_path()));
}

TEST(Worker_Interpolation, KindsAndValuesReachTheDecoder)
{
    struct Case {
        int32_t kind;
        double value;
        int mode;
        double whole;
    };
    // Fractions are cut towards zero, so 7.8 gives 7 and -2.9 gives -2. Values beyond a 32-bit
    // integer stop at its limits and NaN becomes 0, which matters because converting such a double
    // directly is undefined in C++. A kind of -1 is treated like 0.
    const Case cases[] = {{0, 7.8, 1, 7}, {1, -2.9, 2, -2}, {-1, 0, 1, 0},
                          {0, 1e12, 1, 2147483647.0}, {0, -1e12, 1, -2147483648.0},
                          {0, std::numeric_limits<double>::quiet_NaN(), 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CSCOPE_WORKER w;   // no device: the decoder alone
        w.Setup_Interpolation(true, c.kind, c.value);
        EXPECT_TRUE(w.pDecoder->Interp.bEnable);
        EXPECT_EQ(w.pDecoder->Interp.nMode, c.mode);
        EXPECT_EQ(w.pDecoder->Interp.dFixValue, c.whole);
        EXPECT_EQ(w.asLastErr, "");
    }
}

TEST(Worker_Stream_Run, NeedsADeviceWithALink)
{
    struct Case {
        bool device;
        const char* text;
    };
    for (const Case& c : {Case{false, "Device is NULL!"}, Case{true, "The device has no link!"}}) {
        SCOPED_TRACE(c.text);
        Device dev;
        CSCOPE_WORKER w;
        w.pDevice = c.device ? &dev : nullptr;
        fill(*w.Get_CH(0), 5);
        w.StopCond.bMet = true;
        EXPECT_FALSE(w.Run_Scope_HLLT());
        EXPECT_EQ(w.asLastErr, c.text);
        // Refused before anything: the queues and the stop condition stay.
        EXPECT_EQ(count(*w.Get_CH(0)), 5);
        EXPECT_TRUE(w.StopCond.bMet);
        // Cleared so that the text checked next comes from Stop_Scope_HLLT and not from the
        // refused start.
        w.asLastErr.clear();
        EXPECT_FALSE(w.Stop_Scope_HLLT());
        EXPECT_EQ(w.asLastErr, c.text);
        w.pDevice = nullptr;
    }
}
