// The capture controller's view arithmetic on workers whose queues the tests fill: the
// drawing scales and bounds, the view history and its menu, the show-all fits, the
// shifts, the cursor and base line, and the zoom.
#include "Scope/CSCOPE_WORKER.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// n samples value_of(i) in a queue of capacity cap (n + 10 by default).
template <class F>
void fill(CSCP_CHITEM_II& ch, int n, F value_of, int cap = -1)
{
    ASSERT_TRUE(ch.DataQue->Create_Buffer(cap > 0 ? cap : n + 10));
    for (int i = 0; i < n; ++i) ch.DataQue->Push(value_of(i));
}

// Each sample equals its own index, so a value read back tells directly which position it came
// from.
void fill(CSCP_CHITEM_II& ch, int n, int cap = -1)
{
    fill(ch, n, [](int i) { return double(i); }, cap);
}

// Puts a channel into the state most cases need: used, shown and filled with 0 to n - 1. The view
// and the drawing scales are not set here, so a case that depends on them sets them afterwards.
CSCP_CHITEM_II& used(CSCOPE_WORKER& w, int slot, int n = 1000)
{
    CSCP_CHITEM_II& ch = *w.Get_CH(slot);
    ch.Used = true;
    ch.Show = true;
    fill(ch, n);
    return ch;
}

// The bounds are passed upper first, then lower.
void view(CSCP_CHITEM_II& ch, int32_t s, int32_t e, double mx, double mn)
{
    ch.start = s;
    ch.end = e;
    ch.Max = mx;
    ch.min = mn;
}

// Keeps the captions the worker adds, in order, so that a case can compare the whole menu after a
// push or a restore.
struct Menu : IScope_View_Rec_Menu {
    std::vector<std::string> items;
    int clears = 0;
    void Clear_Items() override
    {
        ++clears;
        items.clear();
    }
    void Add_Item(const std::string& caption) override { items.push_back(caption); }
};

// Frees the virtual channels when the scope ends. It must be declared after its worker: locals are
// destroyed in reverse order, and the destructor still reaches into the worker's list through the
// reference.
class Owned_VCH {
public:
    explicit Owned_VCH(CSCOPE_WORKER& w) : w_(w) {}
    ~Owned_VCH()
    {
        for (CSCP_CHITEM_II* v : w_.VCH_List) delete v;
        w_.VCH_List.clear();
    }
    CSCP_CHITEM_II& add(int n)
    {
        CSCP_CHITEM_II* v = w_.Create_One_VCH();
        v->Used = true;
        v->Show = true;
        fill(*v, n);
        return *v;
    }

private:
    CSCOPE_WORKER& w_;
};

// Gives the form in which a float channel's sample sits in the queue: the 32 bits of the float
// read as a signed integer, then widened to double. 1.5f has the bits 0x3FC00000 and so becomes
// 1069547520. A double holds any 32-bit integer exactly, so the pattern can be recovered without
// loss.
double as_float_pattern(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof f);
    return double(int32_t(bits));
}

} // namespace

// ------------------------------------------------------------------ draw range and scale

TEST(Worker_Draw_Range, ViewsArePulledInAndScaled)
{
    CSCOPE_WORKER w;
    testsupport::Recording_Ui ui;
    Owned_VCH vchs(w);
    CSCP_CHITEM_II& a = used(w, 0, 500);   // capacity 510
    // Start and end both lie outside the data and the two bounds are equal, so one call has to
    // repair the span and avoid a division by zero in the value scale.
    view(a, -5, 9999, 10.0, 10.0);
    CSCP_CHITEM_II& v = vchs.add(300);
    view(v, -5, 9999, 1.0, 0.0);
    w.Calculate_d_X_d_Y(60, 15, 660, 215, 600, 200);
    EXPECT_EQ(a.start, 0);
    EXPECT_EQ(a.end, 509);   // the capacity, not the samples held
    EXPECT_EQ(v.start, 0);
    EXPECT_EQ(v.end, 299);   // the samples held
    EXPECT_DOUBLE_EQ(a.dY, 200.0);   // equal bounds: a range of 1
    EXPECT_EQ(w.rcDraw.left, 60);
    EXPECT_EQ(w.rcDraw.bottom, 215);
    // A view whose start equals its end is scaled as one sample step, so the 600 pixels give a dx
    // of 600 and not a division by zero.
    view(a, 7, 7, 1.0, 0.0);
    w.Calculate_d_X_d_Y(0, 0, 600, 200, 600, 200);
    EXPECT_DOUBLE_EQ(a.dx, 600.0);
}

TEST(Worker_Draw_Range, AllItemsShareTheLongestViewsScaleButThePerChannelRateType)
{
    struct Case {
        int16_t type;
        double dx0, dx1;
    };
    // With type 503 both channels take the scale of the longer view, 600 / 1000 = 0.6. With type
    // 848 the second channel is scaled by its own span, 600 / 500 = 1.2.
    for (const Case& c : {Case{503, 0.6, 0.6}, Case{848, 0.6, 1.2}}) {
        SCOPED_TRACE(c.type);
        CSCOPE_WORKER w;
        w.ScpType = c.type;
        // Spans of 1000 and 500 sample steps, so 600 pixels give exactly 0.6 and 1.2.
        view(used(w, 0, 1001), 0, 1000, 1, 0);
        view(used(w, 1, 1001), 0, 500, 1, 0);
        ASSERT_TRUE(w.Calc_Draw_Range(0, 0, 600, 100));
        EXPECT_NEAR(w.Get_CH(0)->dx, c.dx0, 1e-9);
        EXPECT_NEAR(w.Get_CH(1)->dx, c.dx1, 1e-9);
    }
}

TEST(Worker_Draw_Range, RangeIsTheFirstStartAndTheLargestEnd)
{
    CSCOPE_WORKER w;
    view(used(w, 0), 100, 199, 1, 0);
    view(used(w, 1), 0, 399, 1, 0);
    ASSERT_TRUE(w.Calc_Draw_Range(0, 0, 600, 100));
    // The start comes from the first used channel even though the second one begins earlier, at 0;
    // the end is the larger of the two.
    EXPECT_EQ(w.nViewStart, 100);
    EXPECT_EQ(w.nViewEnd, 399);
    EXPECT_EQ(w.nGridDiv, 10);

    CSCOPE_WORKER one;
    view(used(one, 0), 10, 14, 1, 0);
    ASSERT_TRUE(one.Calc_Draw_Range(0, 0, 600, 100));
    // The span of 4 steps gives 4 divisions, while the span of 299 above is held at 10. The worker
    // without used channels below shows the lower limit of 1.
    EXPECT_EQ(one.nGridDiv, 4);

    CSCOPE_WORKER none;   // nothing used: the range stays, the grid is clamped from it
    ASSERT_TRUE(none.Calc_Draw_Range(0, 0, 600, 100));
    EXPECT_EQ(none.nGridDiv, 1);
    EXPECT_EQ(none.nViewStart, 0);
}

TEST(Worker_Draw_Range, BordersWidenOnlyNarrowIntegerRangesOfDriveBufferedTypes)
{
    struct Case {
        int16_t type;
        bool is_float;
        double mx, mn, want_mx, want_mn;
    };
    // A narrow span is one below 5: 4.9 is widened by 2 at both ends, while 10 to 5 is left alone.
    // The second row has its Max below its min; its span of -3 also counts as narrow, so -3 and 0
    // become -1 and -2. Float channels and type 848 keep their bounds.
    const Case cases[] = {
        {503, false, 4.9, 0, 6.9, -2.0},
        {503, false, -3, 0, -1.0, -2.0},
        {503, false, 10, 5, 10, 5},
        {503, true, 4.9, 0, 4.9, 0},
        {848, false, 4.9, 0, 4.9, 0},
        {503, false, kNaN, 0, kNaN, -2.0},   // a NaN span counts as 0
        // 4294967295 for a 32-bit full-scale channel: compared in double, never narrowed
        {503, false, 2147483647.0, -2147483648.0, 2147483647.0, -2147483648.0},
        {503, false, 1e300, -1e300, 1e300, -1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mx) + " " + std::to_string(c.mn));
        CSCOPE_WORKER w;
        w.ScpType = c.type;
        CSCP_CHITEM_II& ch = *w.Get_CH(0);
        ch.FloatType = c.is_float;
        ch.Max = c.mx;
        ch.min = c.mn;
        ASSERT_TRUE(w.Adjust_Max_Min_Border());
        // NaN is unequal to itself, so the expected NaN needs its own branch.
        if (std::isnan(c.want_mx)) {
            EXPECT_TRUE(std::isnan(ch.Max));
        }
        else EXPECT_DOUBLE_EQ(ch.Max, c.want_mx);
        EXPECT_DOUBLE_EQ(ch.min, c.want_mn);
    }
}

TEST(Worker_Draw_Range, FullScaleFollowsEachChannelsWidthOrTheWideSwitch)
{
    CSCOPE_WORKER w;
    // One 32-bit channel beside a 16-bit one shows that, with the argument false, the full scale
    // follows the width of the channel concerned.
    w.Get_CH(1)->Set_32bit(true);
    ASSERT_TRUE(w.Setup_All_CH_Full_Scale_MaxMin(false));
    EXPECT_EQ(w.Get_CH(0)->Max, 32767.0);
    EXPECT_EQ(w.Get_CH(0)->min, -32768.0);
    EXPECT_EQ(w.Get_CH(1)->Max, 2147483647.0);
    EXPECT_EQ(w.Get_CH(1)->min, -2147483648.0);
    // The flag and the argument are both set here, and the 16-bit channel then takes the 32-bit
    // range as well.
    w.bHas32bitCH = true;
    ASSERT_TRUE(w.Setup_All_CH_Full_Scale_MaxMin(true));
    EXPECT_EQ(w.Get_CH(0)->Max, 2147483647.0);
}

// ------------------------------------------------------------------ history

TEST(Worker_View_History, RingKeepsNineteenRecordsAndListsThemNewestFirst)
{
    CSCOPE_WORKER w;
    Menu menu;
    w.pViewRecMenu = &menu;
    // The pushes fill slots 0 to 19, then the next position wraps to 0 and meets the oldest
    // record, which is dropped by moving the oldest position to 1. One slot therefore stays out of
    // use, 19 records remain, and equal positions can mean an empty ring. The menu labels are slot
    // numbers, hence [19] down to [1].
    for (int i = 0; i < 20; ++i) w.Push_View_Record();
    EXPECT_EQ(w.nViewRecOldest, 1u);
    EXPECT_EQ(w.nViewRecNext, 0u);
    ASSERT_EQ(menu.items.size(), 19u);
    EXPECT_EQ(menu.items.front(), "[19] Max=");
    EXPECT_EQ(menu.items.back(), "[1] Max=");
}

TEST(Worker_View_History, PreviousRecordGivesBackTheViewWithWholeBounds)
{
    CSCOPE_WORKER w;
    // Sixteen channels are needed so that slot 12 exists for the check that higher slots are not
    // recorded.
    w.InitCH(16);
    Menu menu;
    w.pViewRecMenu = &menu;
    // The record holds the bounds as 32-bit integers, so the fractions are cut toward zero: 5.7
    // comes back as 5 and -5.7 as -5.
    view(used(w, 0), 10, 500, 5.7, -5.7);
    view(used(w, 12), 1, 2, 3, 4);
    w.Push_View_Record();
    EXPECT_EQ(menu.items, (std::vector<std::string>{"[0] Max="}));
    // Both views are overwritten so that a restored value can be told from one that was never
    // touched.
    view(*w.Get_CH(0), 0, 0, 0, 0);
    view(*w.Get_CH(12), 9, 9, 9, 9);
    ASSERT_TRUE(w.Setup_Show_Previous_Record()) << w.asLastErr;
    const CSCP_CHITEM_II& ch = *w.Get_CH(0);
    EXPECT_EQ(ch.start, 10);
    EXPECT_EQ(ch.end, 500);
    EXPECT_EQ(ch.Max, 5.0);
    EXPECT_EQ(ch.min, -5.0);
    EXPECT_EQ(w.Get_CH(12)->start, 9);   // slots from 8 on are not recorded
    // Going back consumes the record, and the menu is rebuilt to match; the next call therefore
    // finds the ring empty.
    EXPECT_TRUE(menu.items.empty());

    // An empty ring: nothing changes.
    view(*w.Get_CH(0), 1, 2, 3, 4);
    EXPECT_FALSE(w.Setup_Show_Previous_Record());
    EXPECT_EQ(w.asLastErr, "No draw record!");
    EXPECT_EQ(w.Get_CH(0)->start, 1);
}

TEST(Worker_View_History, BoundsBeyondTheRecordsRangeSaturate)
{
    CSCOPE_WORKER w;
    // Converting a double outside the 32-bit range, or a NaN, to an integer is undefined in C++,
    // so the record has to saturate first: 1e300 becomes the largest 32-bit value and NaN becomes
    // 0. Elements 1 and 3 of the record hold this channel's Max and min.
    view(used(w, 0), 0, 9, 1e300, kNaN);
    w.Push_View_Record();
    EXPECT_EQ(w.ViewRecords[0][1], std::numeric_limits<int32_t>::max());
    EXPECT_EQ(w.ViewRecords[0][3], 0);
    view(*w.Get_CH(0), 0, 9, -1e300, 0);
    w.Push_View_Record();
    EXPECT_EQ(w.ViewRecords[1][1], std::numeric_limits<int32_t>::min());
}

// ------------------------------------------------------------------ show-all

TEST(Worker_Show_All, CommonRangeWithMargin)
{
    struct Case {
        int16_t type;
        double lo, hi, want_max, want_min;
    };
    // Type 503 adds a margin that is not a fixed share of the span: 5.5 on each side for 100 to
    // 200, but 0.5 for -100 to 100. Type 848 takes the extremes as they are.
    for (const Case& c : {Case{503, 100, 200, 205.5, 94.5}, Case{503, -100, 100, 100.5, -100.5},
                          Case{848, 100, 200, 200, 100}}) {
        SCOPED_TRACE(c.type);
        CSCOPE_WORKER w;
        w.ScpType = c.type;
        CSCP_CHITEM_II& a = *w.Get_CH(0);
        a.Used = a.Show = true;
        // With 101 samples the ramp reaches both ends exactly: i = 0 gives lo and i = 100 gives
        // hi.
        fill(a, 101, [&](int i) { return c.lo + i * (c.hi - c.lo) / 100; });
        CSCP_CHITEM_II& hidden = *w.Get_CH(1);
        hidden.Used = true;
        hidden.Show = false;
        // These samples are far above the others, so counting a hidden channel would at once show
        // in the common Max.
        fill(hidden, 10, [](int) { return 1e6; });
        ASSERT_TRUE(w.Setup_Show_All());
        EXPECT_DOUBLE_EQ(a.Max, c.want_max);
        EXPECT_DOUBLE_EQ(a.min, c.want_min);
        EXPECT_EQ(a.start, 0);
        EXPECT_EQ(a.end, 100);
        EXPECT_EQ(w.nViewRecNext, 1u);
    }
}

TEST(Worker_Show_All, PerItemFitsOfAFlatChannel)
{
    CSCOPE_WORKER w;
    w.ScpType = 503;
    CSCP_CHITEM_II& ch = used(w, 0, 50);
    // Writing to the buffer directly replaces the ramp with a flat line while the count stays at
    // 50.
    for (int i = 0; i < 50; ++i) ch.DataQue->pData[i] = 7.0;
    view(ch, 10, 20, 0, 0);
    // The fit to the current range leaves the time view alone and opens a flat line by 10 on both
    // sides, from 7 to 17 and -3. The adjusting fit below opens it by 2 and shows all 50 samples,
    // 0 to 49.
    ASSERT_TRUE(w.Setup_Show_All_CurrentRage());
    EXPECT_EQ(ch.Max, 17.0);
    EXPECT_EQ(ch.min, -3.0);
    EXPECT_EQ(ch.start, 10);
    ASSERT_TRUE(w.Setup_Show_All_Adjust());
    EXPECT_EQ(ch.Max, 9.0);
    EXPECT_EQ(ch.min, 5.0);
    EXPECT_EQ(ch.end, 49);
    // The bounds are deliberately upside down: a fit that recalculated them could not leave Max at
    // 1.
    view(ch, 3, 4, 1, 2);
    ASSERT_TRUE(w.Setup_Show_All_But_Keep_MaxMin());
    EXPECT_EQ(ch.start, 0);
    EXPECT_EQ(ch.end, 49);
    EXPECT_EQ(ch.Max, 1.0);
}

TEST(Worker_Show_All, WithoutSamplesNothingChangesAndNothingIsRecorded)
{
    CSCOPE_WORKER w;
    // The channel is used but holds no samples. The fits answer false, and the shifts answer -1,
    // which keeps this apart from 0 for a move and 1 for a view already at the edge. No history
    // record is pushed, so going back would not land on a view that never changed.
    w.Get_CH(0)->Used = true;
    EXPECT_FALSE(w.Setup_Show_All());
    EXPECT_FALSE(w.Setup_Show_All_Adjust());
    EXPECT_FALSE(w.Setup_Show_All_CurrentRage());
    EXPECT_FALSE(w.Setup_Show_All_But_Keep_MaxMin());
    EXPECT_EQ(w.Setup_Show_Shift_Left(0), -1);
    EXPECT_EQ(w.Setup_Show_Shift_Right(), -1);
    EXPECT_EQ(w.Setup_Show_Shift_Up(), -1);
    EXPECT_EQ(w.Setup_Show_Shift_Down(), -1);
    EXPECT_EQ(w.nViewRecNext, 0u);
}

// ------------------------------------------------------------------ shifts

TEST(Worker_Shift, LeftStopsAtTheLastSampleWithAStepThatStaysReduced)
{
    CSCOPE_WORKER w;
    view(used(w, 0), 500, 990, 0, 0);
    view(used(w, 1), 0, 499, 0, 0);
    // Channel 0 ends at 990 and its last sample is 999, so the step of 200 shrinks to 9. The
    // reduced step then carries over to channel 1, which moves by 9 as well although it has room
    // for the full 200. The order of the channels therefore matters to the result.
    w.FineTune.nMoveOffset = 200;
    EXPECT_EQ(w.Setup_Show_Shift_Left(0), 0);
    EXPECT_EQ(w.Get_CH(0)->start, 509);
    EXPECT_EQ(w.Get_CH(0)->end, 999);
    EXPECT_EQ(w.Get_CH(1)->start, 9);
    EXPECT_EQ(w.Get_CH(1)->end, 508);
    EXPECT_EQ(w.Setup_Show_Shift_Left(0), 1);
    EXPECT_EQ(w.Get_CH(1)->start, 9);
    // Mode 1 moves on and clamps the end to the count.
    EXPECT_EQ(w.Setup_Show_Shift_Left(1), 0);
    // The full step applies again: 509 + 200 = 709. The end would be 1199 and is cut to 1000, the
    // count itself and not the last index 999, so in this mode the end can lie one past the
    // samples.
    EXPECT_EQ(w.Get_CH(0)->start, 709);
    EXPECT_EQ(w.Get_CH(0)->end, 1000);
}

TEST(Worker_Shift, RightStopsAtTheFirstSample)
{
    CSCOPE_WORKER w;
    view(used(w, 0), 0, 100, 0, 0);
    w.FineTune.nMoveOffset = 200;
    // The view already begins at sample 0, so the call reports 1 and moves nothing.
    EXPECT_EQ(w.Setup_Show_Shift_Right(), 1);
    EXPECT_EQ(w.Get_CH(0)->start, 0);
    // From 50 the step of 200 shrinks to 50, which keeps the span of 100 samples.
    view(*w.Get_CH(0), 50, 150, 0, 0);
    EXPECT_EQ(w.Setup_Show_Shift_Right(), 0);
    EXPECT_EQ(w.Get_CH(0)->start, 0);
    EXPECT_EQ(w.Get_CH(0)->end, 100);
}

TEST(Worker_Shift, FineTuneTicksAndAxesChooseTheChannelsVirtualChannelsAlwaysMove)
{
    struct Case {
        const char* name;
        bool enable, time, value;
        size_t props;   // fine-tune items (slots beyond have none)
        bool ch0_moves_time, ch1_moves_time, ch1_moves_value;
    };
    // With fine tuning enabled, a channel moves on an axis only if its item is ticked and that
    // axis is switched on. A slot without an item counts as not ticked. With fine tuning off,
    // ticks and axis flags have no effect.
    const Case cases[] = {
        {"off", false, false, false, 8, true, true, true},
        {"only CH2 ticked, time off", true, false, true, 8, false, false, true},
        {"only CH2 ticked, time on", true, true, false, 8, false, true, false},
        {"no fine-tune items", true, true, true, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w;
        Owned_VCH vchs(w);
        view(used(w, 0), 100, 200, 10, 0);
        view(used(w, 1), 100, 200, 10, 0);
        CSCP_CHITEM_II& v = vchs.add(1000);
        view(v, 100, 200, 10, 0);
        w.FineTune.bEnable = c.enable;
        w.FineTune.bOnlyZoomTime = c.time;
        w.FineTune.bOnlyZoomValue = c.value;
        Ensure_Fine_Tune_Items(w.FineTune, int32_t(c.props));
        // The size check keeps the index within the list in the row that creates no items.
        if (c.props > 1) w.FineTune.CH_Props[1].bSelected = true;
        w.FineTune.nMoveOffset = 10;
        EXPECT_EQ(w.Setup_Show_Shift_Left(0), 0);
        EXPECT_EQ(w.Get_CH(0)->start, c.ch0_moves_time ? 110 : 100);
        EXPECT_EQ(w.Get_CH(1)->start, c.ch1_moves_time ? 110 : 100);
        EXPECT_EQ(v.start, 110);
        EXPECT_EQ(w.Setup_Show_Shift_Down(), 0);
        // Shifting down raises the bounds, here from 10 to 20, since the curve sinks when the
        // window moves up. Shifting up afterwards undoes it.
        EXPECT_EQ(w.Get_CH(1)->Max, c.ch1_moves_value ? 20.0 : 10.0);
        EXPECT_EQ(v.Max, 20.0);
        EXPECT_EQ(w.Setup_Show_Shift_Up(), 0);
        EXPECT_EQ(v.Max, 10.0);
    }
}

// ------------------------------------------------------------------ time, cursor, base line

TEST(Worker_Cursor, TimeAndIndexConversions)
{
    CSCOPE_WORKER w;
    w.Get_CH(0)->dHZ_Tms = 1.0;
    // The quotient is cut toward zero on both sides of 0, so 2.99 gives 2 and -2.5 gives -2, not
    // -3.
    EXPECT_EQ(w.Convert_TMS_To_Point_Index(0, 2.99), 2);
    EXPECT_EQ(w.Convert_TMS_To_Point_Index(0, -2.5), -2);
    EXPECT_EQ(w.Convert_TMS_To_Point_Index(0, 1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(w.Convert_TMS_To_Point_Index(0, kNaN), 0);
    w.Get_CH(0)->dHZ_Tms = 0.0;   // no period yet
    // Dividing by a period of 0 gives infinity, which saturates like any other value too large for
    // 32 bits.
    EXPECT_EQ(w.Convert_TMS_To_Point_Index(0, 5.0), std::numeric_limits<int32_t>::max());
    w.Get_CH(1)->dHZ_Tms = 0.1;
    EXPECT_DOUBLE_EQ(w.Convert_Point_Index_To_TMS(1, 10), 1.0);
    EXPECT_EQ(w.Convert_TMS_To_Point_Index(8, 1.0), -1);
    EXPECT_EQ(w.asLastErr, "CH index is wrong!");
    // Clearing the text makes sure the second conversion sets the error itself.
    w.asLastErr.clear();
    EXPECT_EQ(w.Convert_Point_Index_To_TMS(8, 1), -1.0);
    EXPECT_EQ(w.asLastErr, "CH index is wrong!");

    CSCP_CHITEM_II& ch = used(w, 2, 1000);
    ch.dHZ_Tms = 0.1;
    // A thousand samples span 999 intervals of 0.1 ms. By the same rule an empty channel gives (0
    // - 1) * 0.5 = -0.5 below, so callers cannot assume a length of at least 0.
    EXPECT_NEAR(w.Get_CH_Time_Length(2), 99.9, 1e-9);
    EXPECT_EQ(w.Get_CH_Time_Length(9), 0.0);
    CSCOPE_WORKER empty;
    empty.Get_CH(0)->dHZ_Tms = 0.5;
    EXPECT_EQ(empty.Get_CH_Time_Length(0), -0.5);
    EXPECT_EQ(empty.Get_CH_Time_Length(-1), 0.0);   // no time-base channel
}

TEST(Worker_Cursor, PositionAndMarkers)
{
    struct Case {
        const char* name;
        int x;
        double dx;
        int n;   // samples
        int want_pos, want_mark_x;
    };
    // The index is the start plus the distance in samples, rounded: x 63 is 3 pixels into the
    // plot, 3 / 2 = 1.5, so 101.5 becomes 102. The marker goes back the other way and sits 4
    // pixels left of the sample: 60 + 2 * 2 - 4 = 60. An index outside the samples is held at 0 or
    // the last one, but the marker may still fall outside the plot, as -144 does.
    const Case cases[] = {
        {"x 63", 63, 2.0, 1000, 102, 60},
        {"x 62", 62, 2.0, 1000, 101, 58},
        {"no scale", 63, 0.0, 1000, 0, -1},
        {"beyond the samples", 5000, 2.0, 120, 119, 94},
        {"left of the plot", -100000, 2.0, 1000, 0, -144},
        {"NaN scale", 63, kNaN, 1000, 0, 0},
        {"no samples", 63, 2.0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w;
        CSCP_CHITEM_II& ch = *w.Get_CH(0);
        ch.Used = true;
        // The capacity stays at 1200 in all rows, so the limit of 119 can come only from the 120
        // samples held.
        fill(ch, c.n, [](int i) { return 2.0 * i; }, 1200);
        view(ch, 100, 300, 1000, 0);
        ch.dx = c.dx;
        ch.dY = 0.5;
        w.rcDraw = {60, 10, 660, 510};
        ASSERT_TRUE(w.Calc_Current_Pos(c.x));
        EXPECT_EQ(ch.nCurIndex, c.want_pos);
        EXPECT_EQ(ch.nCurX, c.want_mark_x);
        // The row with a NaN scale enters neither branch, because NaN equals neither 2.0 nor 0.0;
        // its value and marker height are not checked.
        if (c.n > 0 && c.dx == 2.0) {
            EXPECT_EQ(ch.dCurValue, 2.0 * c.want_pos);
            // The marker row is also 4 pixels above the point: for index 102 the value is 204, and
            // (1000 - 204) * 0.5 + 10 - 4 = 404.
            EXPECT_EQ(ch.nCurY, int32_t((1000 - 2.0 * c.want_pos) * 0.5 + 10 - 4.0));
        } else if (c.dx == 0.0 || c.n == 0) {
            EXPECT_EQ(ch.nCurY, -1);
        }
    }
}

TEST(Worker_Cursor, FloatChannelMarksItsPatternsValueAndKeepsTheStoredInteger)
{
    CSCOPE_WORKER w;
    CSCP_CHITEM_II& ch = *w.Get_CH(0);
    ch.Used = true;
    ch.FloatType = true;
    const double stored = as_float_pattern(1.5f);
    fill(ch, 10, [&](int) { return stored; });
    view(ch, 0, 9, 11.5, 0);
    ch.dx = 10.0;
    ch.dY = 2.0;
    w.rcDraw = {0, 0, 90, 100};
    ASSERT_TRUE(w.Calc_Current_Pos(30));
    EXPECT_EQ(ch.nCurIndex, 3);
    // The current value stays the raw integer pattern from the queue, while the marker height
    // below uses the decoded 1.5. Code that displays dCurValue of a float channel has to decode it
    // first.
    EXPECT_EQ(ch.dCurValue, stored);
    EXPECT_EQ(ch.nCurY, 16);   // (11.5 - 1.5) * 2 - 4
}

TEST(Worker_Cursor, BaseLineFollowsTheCursorAndItsBackupComesBack)
{
    CSCOPE_WORKER w;
    Owned_VCH vchs(w);
    CSCP_CHITEM_II& a = used(w, 0, 100);
    CSCP_CHITEM_II& v = vchs.add(50);
    for (CSCP_CHITEM_II* ch : {&a, &v}) {
        view(*ch, 0, 49, 100, 0);
        ch->dx = 1.0;
        ch->dY = 1.0;
    }
    w.rcDraw = {0, 0, 50, 100};
    // With a dx of 1 and a plot starting at 0, x 20 selects sample 20, whose value is also 20.
    ASSERT_TRUE(w.Calc_Current_Pos(20));
    ASSERT_TRUE(w.Record_Base_Line_Value());
    EXPECT_EQ(a.nBaseIndex, a.nCurIndex);
    EXPECT_EQ(a.dBaseValue, 20.0);
    EXPECT_EQ(v.nBaseIndex, 20);
    // The backup is taken while the base line is at 20, before the next record overwrites it.
    w.Backup_Base_Line_Property();
    // The base index is limited along with the value, so it becomes 99 and not the 999 of the
    // cursor.
    a.nCurIndex = 999;   // beyond the samples: the read takes the last one
    ASSERT_TRUE(w.Record_Base_Line_Value());
    EXPECT_EQ(a.nBaseIndex, 99);
    EXPECT_EQ(a.dBaseValue, 99.0);
    a.Used = false;   // restored whatever its use
    w.Restore_Base_Line_Property();
    EXPECT_EQ(a.nBaseIndex, 20);
    EXPECT_EQ(a.dBaseValue, 20.0);
}

// ------------------------------------------------------------------ zoom

namespace {
// The rubber-band case channel: start 0, dx 0.5, Max 1000, dY 0.25 in a plot at 60, 15.
CSCP_CHITEM_II& band_channel(CSCOPE_WORKER& w, int16_t type, bool is_float = false)
{
    // The type decides whether a zoom widens the new bounds: 503 does so for ordinary zooms, 825
    // keeps them as measured.
    w.ScpType = type;
    CSCP_CHITEM_II& ch = used(w, 0, 1000);
    ch.FloatType = is_float;
    view(ch, 0, 999, 1000, 0);
    ch.dx = 0.5;
    ch.dY = 0.25;
    // The left and top edges are not 0, so a calculation that forgot to subtract them would give
    // wrong samples and values.
    w.rcDraw = {60, 15, 660, 515};
    return ch;
}
} // namespace

TEST(Worker_Zoom, RubberBandTakesTheSamplesAndValuesUnderIt)
{
    struct Case {
        const char* name;
        int16_t type;
        bool is_float;
        double want_max, want_min;
    };
    // Rows 40 and 115 lie 25 and 100 pixels below the top, which gives 1000 - 25 / 0.25 = 900 and
    // 1000 - 100 / 0.25 = 600. The streaming type takes these directly. The 16-bit figures follow
    // from one unit more on both sides, 901 and 599, and then 5% of that span plus 0.5: 15.1 + 0.5
    // = 15.6, hence 916.6 and 583.4. A float channel is widened less.
    const Case cases[] = {
        {"16-bit, drive-buffered", 503, false, 916.6, 583.4},
        {"float, drive-buffered", 503, true, 901.4505, 598.7005},
        {"streaming", 825, false, 900, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w;
        CSCP_CHITEM_II& ch = band_channel(w, c.type, c.is_float);
        ASSERT_TRUE(w.Calc_Zoom_Area(110, 40, 160, 115, false));
        // Columns 110 and 160 are samples (110 - 60) / 0.5 = 100 and 200; one more sample is taken
        // on both sides.
        EXPECT_EQ(ch.start, 99);
        EXPECT_EQ(ch.end, 201);
        EXPECT_NEAR(ch.Max, c.want_max, 1e-9);
        EXPECT_NEAR(ch.min, c.want_min, 1e-9);
        EXPECT_EQ(w.nViewRecNext, 1u);
    }
}

TEST(Worker_Zoom, AnalysisBandSetsTheAnalysisRangesAndKeepsTheView)
{
    CSCOPE_WORKER w;
    CSCP_CHITEM_II& ch = band_channel(w, 503);
    // The last argument redirects the band's samples to the FFT and RMS ranges, so start and end
    // stay. The value bounds still change, to the plain 900 and 600 without widening, even though
    // the type is 503.
    ASSERT_TRUE(w.Calc_Zoom_Area(110, 40, 160, 115, true));
    EXPECT_EQ(ch.start, 0);
    EXPECT_EQ(ch.end, 999);
    EXPECT_EQ(ch.FFT_start, 99);
    EXPECT_EQ(ch.RMS_s, 99);
    EXPECT_EQ(ch.FFT_end, 201);
    EXPECT_EQ(ch.RMS_e, 201);
    EXPECT_EQ(ch.Max, 900.0);
    EXPECT_EQ(ch.min, 600.0);
    EXPECT_EQ(w.nViewRecNext, 0u);   // no history record
}

// A band of no height (the horizontal drag that chooses an analysis range) leaves the
// bounds as they were where nothing would widen them; where the zoom widens them, it
// still does. The band's samples are taken either way.
TEST(Worker_Zoom, AFlatBandKeepsTheBoundsWhereNothingWidensThem)
{
    struct Case {
        const char* name;
        int16_t type;
        bool analysis;
        double want_max, want_min;
    };
    // Row 40 is the value 900 in the band channel's view of 1000 to 0.
    const Case cases[] = {
        {"analysis, drive-buffered", 503, true, 1000, 0},
        {"ordinary, streaming", 825, false, 1000, 0},
        {"analysis, streaming", 825, true, 1000, 0},
        {"ordinary, drive-buffered: widened", 503, false, 901.6, 898.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w;
        CSCP_CHITEM_II& ch = band_channel(w, c.type);
        ASSERT_TRUE(w.Calc_Zoom_Area(110, 40, 160, 40, c.analysis));
        EXPECT_NEAR(ch.Max, c.want_max, 1e-9);
        EXPECT_NEAR(ch.min, c.want_min, 1e-9);
        // An analysis band delivers its samples in the FFT range and an ordinary one in the view.
        EXPECT_EQ(c.analysis ? ch.FFT_start : ch.start, 99);
        EXPECT_EQ(c.analysis ? ch.FFT_end : ch.end, 201);
    }
}

TEST(Worker_Zoom, BandAboveTheFullScaleEndsAtItsEdge)
{
    CSCOPE_WORKER w;
    CSCP_CHITEM_II& ch = band_channel(w, 503);
    // Rows 15 and 31 now stand for 40000 and 39984, both above the 16-bit maximum. They are pulled
    // in to 32767 and 32766, and the margin of 0.05 + 0.5 is added after that, so the final Max
    // lies slightly beyond 32767.
    ch.Max = 40000;
    ch.dY = 1.0;
    ASSERT_TRUE(w.Calc_Zoom_Area(110, 15, 160, 31, false));
    EXPECT_NEAR(ch.Max, 32767.55, 1e-9);
    EXPECT_NEAR(ch.min, 32765.45, 1e-9);
}

TEST(Worker_Zoom, ItemWithoutAScaleIsLeftAsItIs)
{
    struct Case {
        const char* name;
        double dx, dY;
        bool view_kept, bounds_kept;
    };
    // The time half needs a usable dx and the value half a usable dY, and each is zoomed or left
    // on its own. Zero, NaN and infinity all count as no scale.
    const Case cases[] = {
        {"dx 0", 0.0, 0.25, true, false},
        {"dY 0", 0.5, 0.0, false, true},
        {"dx NaN", kNaN, 0.25, true, false},
        {"dY infinite", 0.5, std::numeric_limits<double>::infinity(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w;
        CSCP_CHITEM_II& ch = band_channel(w, 503);
        ch.dx = c.dx;
        ch.dY = c.dY;
        ASSERT_TRUE(w.Calc_Zoom_Area(110, 40, 160, 115, false));   // the other half goes on
        EXPECT_EQ(ch.start == 0 && ch.end == 999, c.view_kept);
        EXPECT_EQ(ch.Max == 1000 && ch.min == 0, c.bounds_kept);
        // The error text is set although the call returned true, so for a partial zoom the return
        // value alone does not tell that one half was left out.
        EXPECT_EQ(w.asLastErr, "The CH has no draw scale!");
    }
    CSCOPE_WORKER w;
    CSCP_CHITEM_II& ch = band_channel(w, 503);
    ch.dY = 0.0;
    // The double-click zoom differs from the band: one unusable scale makes it fail, and neither
    // the samples nor the bounds change.
    EXPECT_FALSE(w.Calc_Zoom_For_DblClick(0, 20));
    EXPECT_EQ(ch.start, 0);
    EXPECT_EQ(ch.Max, 1000.0);
}

TEST(Worker_Zoom, VirtualChannelsFailingHalfIsReportedInThePane)
{
    testsupport::Recording_Ui ui;
    CSCOPE_WORKER w;
    Owned_VCH vchs(w);
    CSCP_CHITEM_II& ch = band_channel(w, 825);
    CSCP_CHITEM_II& v = vchs.add(1000);
    view(v, 0, 999, 1000, 0);
    // The value scale is valid, so only the time half of this item can fail.
    v.dx = 0.0;   // no time scale yet
    v.dY = 0.25;
    ASSERT_TRUE(w.Calc_Zoom_Area(110, 40, 160, 115, false));
    EXPECT_EQ(ch.start, 99);
    EXPECT_EQ(v.start, 0);
    EXPECT_EQ(v.Max, 900.0);   // its value half still zooms
    bool reported = false;
    // The zoom as a whole still returns true, so the pane is where the failure shows. The text
    // numbers virtual channels from 1, so the first one is VCH[1].
    for (const auto& line : ui.pane_lines())
        if (line.find("Calc VCH[1] new start/end failed!") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
}

TEST(Worker_Zoom, DoubleClickDoublesTheSpansAroundTheCursor)
{
    struct Case {
        int32_t pos;
        int32_t want_start, want_end;
    };
    // The span of 200 samples becomes 400, centred on the cursor: 500 gives 300 to 700. Near an
    // edge the excess is cut off and not moved to the other side, so 50 gives 0 to 250 and 950
    // gives 750 to 999.
    for (const Case& c : {Case{500, 300, 700}, Case{50, 0, 250}, Case{950, 750, 999}}) {
        SCOPED_TRACE(c.pos);
        CSCOPE_WORKER w;
        CSCP_CHITEM_II& ch = used(w, 0, 1000);
        view(ch, 400, 600, 100, -100);
        ch.dY = 1.0;
        // The time centre is the stored cursor index; the x passed below is 0 in all the cases and
        // plays no part in the result. Calc_Current_Pos is what normally sets that index.
        ch.nCurIndex = c.pos;
        w.rcDraw = {0, 10, 600, 210};
        ASSERT_TRUE(w.Calc_Zoom_For_DblClick(0, 90));   // the row of the value 20
        EXPECT_EQ(ch.start, c.want_start);
        EXPECT_EQ(ch.end, c.want_end);
        // The value centre comes from the row: 100 - (90 - 10) / 1 = 20. The span of 200 doubles
        // to 400, which gives 220 and -180.
        EXPECT_EQ(ch.Max, 220.0);
        EXPECT_EQ(ch.min, -180.0);
        EXPECT_EQ(w.nViewRecNext, 0u);
    }
    CSCOPE_WORKER w;
    // A new worker's channel is unused, which is refused with its own message, apart from the one
    // for a null pointer.
    EXPECT_FALSE(w.Calc_Zoom_For_CH_DblClick(w.Get_CH(0), 0, 0));
    EXPECT_EQ(w.asLastErr, "The CH is not actived!");
    EXPECT_FALSE(w.Calc_Zoom_For_CH_DblClick(nullptr, 0, 0));
    EXPECT_EQ(w.asLastErr, "CH is NULL!");
}

TEST(Worker_Zoom, StepsAboutTheCentre)
{
    struct Case {
        const char* name;
        bool in, is_float, is32;
        int32_t s, e;
        double mx, mn;
        int32_t want_s, want_e;
        double want_mx, want_mn;
    };
    // The figures fit a factor of 1.2 about the centre. Zooming in turns the half span of 100
    // samples into 83.3, so 116 to 283, and one more on both sides gives 115 to 284; the bounds
    // become 1000 / 1.2 + 1 = 834.33. Zooming out gives 80 to 320, then 79 to 321, and 1201. A
    // float channel adds 0.5 in place of 1: 12 + 0.5.
    const Case cases[] = {
        {"in", true, false, false, 100, 300, 1000, -1000, 115, 284, 834.3333333333, -834.3333333333},
        {"out", false, false, false, 100, 300, 1000, -1000, 79, 321, 1201, -1201},
        {"out to the full scale", false, false, false, 0, 999, 30000, -30000, 0, 999, 32767, -32768},
        {"out of a float channel", false, true, false, 100, 300, 10, -10, 79, 321, 12.5, -12.5},
        {"32-bit full scale", false, false, true, 100, 300, 2e9, -2e9, 79, 321, 2147483647.0, -2147483648.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w;
        w.ScpType = 503;
        CSCP_CHITEM_II& ch = used(w, 0);
        // The queue has 1010 slots, so nQueSize is set to the sample count by hand to make 999 the
        // last index a zoom can reach.
        ch.nQueSize = 1000;
        ch.FloatType = c.is_float;
        // The width selects the full scale that limits the zoom: 2e9 * 1.2 would be 2.4e9, beyond
        // the 32-bit maximum.
        ch.Set_32bit(c.is32);
        view(ch, c.s, c.e, c.mx, c.mn);
        ASSERT_TRUE(c.in ? w.Calc_Zoom_In() : w.Calc_Zoom_Out()) << w.asLastErr;
        EXPECT_EQ(ch.start, c.want_s);
        EXPECT_EQ(ch.end, c.want_e);
        EXPECT_NEAR(ch.Max, c.want_mx, 1e-6);
        EXPECT_NEAR(ch.min, c.want_mn, 1e-6);
        EXPECT_EQ(w.nViewRecNext, 1u);
    }
}

TEST(Worker_Zoom, FineTuneChoosesChannelsAndAxes)
{
    struct Case {
        const char* name;
        bool time, value;
        size_t props;
        bool slot2_time, slot2_value;
    };
    // Slot 2 is the one ticked channel. In the last row the list ends before it, so it has no item
    // and nothing moves although both axes are on.
    const Case cases[] = {
        {"time only", true, false, 8, true, false},
        {"neither axis", false, false, 8, false, false},
        {"value only", false, true, 8, false, true},
        {"fine-tune list too short", true, true, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w;
        w.ScpType = 503;
        for (int i = 0; i < 3; ++i) {
            CSCP_CHITEM_II& ch = used(w, i);
            ch.nQueSize = 1000;
            view(ch, 100, 300, 1000, -1000);
        }
        w.FineTune.bEnable = true;
        w.FineTune.bOnlyZoomTime = c.time;
        w.FineTune.bOnlyZoomValue = c.value;
        Ensure_Fine_Tune_Items(w.FineTune, int32_t(c.props));
        // The ticks are cleared first, so the result does not depend on how new items are
        // initialised.
        for (auto& p : w.FineTune.CH_Props) p.bSelected = false;
        if (c.props > 2) w.FineTune.CH_Props[2].bSelected = true;
        ASSERT_TRUE(w.Calc_Zoom_In());
        EXPECT_EQ(w.nViewRecNext, 1u);   // recorded even when nothing moves
        for (int i = 0; i < 3; ++i) {
            const CSCP_CHITEM_II& ch = *w.Get_CH(i);
            const bool t = i == 2 && c.slot2_time, v = i == 2 && c.slot2_value;
            EXPECT_EQ(ch.start, t ? 115 : 100) << i;
            EXPECT_EQ(ch.Max == 1000.0, !v) << i;
        }
    }
}

TEST(Worker_Zoom, MultipleBelowOnePercentIsRefusedBeforeTheHistory)
{
    // The multiple is a percentage, and zero or a negative one cannot give a usable span. The
    // check comes before the push, so a refused zoom leaves no record that would later restore an
    // unchanged view.
    for (int32_t m : {0, -5}) {
        CSCOPE_WORKER w;
        view(used(w, 0), 100, 300, 10, 0);
        w.Get_CH(0)->nQueSize = 1000;
        w.FineTune.nZoomMultiple = m;
        EXPECT_FALSE(w.Calc_Zoom_In());
        EXPECT_EQ(w.asLastErr, "Zoom multiple out of range!");
        EXPECT_FALSE(w.Calc_Zoom_Out());
        EXPECT_EQ(w.nViewRecNext, 0u);
        EXPECT_EQ(w.Get_CH(0)->start, 100);
    }
}

TEST(Worker_Zoom, ChecksOfProposedViews)
{
    struct Span_Case {
        int32_t cap, s, e, want_s, want_e;
        bool ok;
    };
    // A span of no length is opened by one on both sides, as 5 to 5 becomes 4 to 6, and then held
    // within the queue, so 999 to 999 becomes 998 to 999. A capacity of 1 has no room for two
    // different indexes and is refused. The last row has a difference that does not fit into 32
    // bits, so the limits must be applied without relying on end - start.
    const Span_Case spans[] = {
        {1000, 0, 999, 0, 999, true},
        {1000, 999, 999, 998, 999, true},
        {1000, 5, 5, 4, 6, true},
        {1, 0, 0, 0, 0, false},
        {1000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0, 999, true},
    };
    for (const Span_Case& c : spans) {
        CSCOPE_WORKER w;
        w.Get_CH(0)->nQueSize = c.cap;
        // The check corrects its arguments in place, so copies are passed and the table row stays
        // as it was.
        int32_t s = c.s, e = c.e;
        EXPECT_EQ(w.CheckNew_start_end(0, s, e), c.ok) << c.s << " " << c.e;
        if (c.ok) {
            EXPECT_EQ(s, c.want_s);
            EXPECT_EQ(e, c.want_e);
        } else {
            EXPECT_EQ(w.asLastErr, "out of  range! ");
        }
    }
    struct Value_Case {
        double mx, mn, want_mx, want_mn;
    };
    // Equal bounds are moved apart by 1 on both sides, but Max may not pass 32767, so at the top
    // only the lower bound gives way. In the last row min starts above Max and ends two units
    // lower, at 32765.5.
    for (const Value_Case& c : {Value_Case{100, 100, 101, 99}, Value_Case{32767, 32767, 32767, 32766},
                                Value_Case{32767, 32767.5, 32767, 32765.5}}) {
        CSCOPE_WORKER w;
        double mx = c.mx, mn = c.mn;
        EXPECT_TRUE(w.CheckNew_Max_Min(false, mx, mn));
        EXPECT_EQ(mx, c.want_mx);
        EXPECT_EQ(mn, c.want_mn);
    }
    {
        // NaN bounds compare false everywhere: no span can be made, and they stay.
        CSCOPE_WORKER w;
        double mx = kNaN, mn = kNaN;
        EXPECT_FALSE(w.CheckNew_Max_Min(false, mx, mn));
        EXPECT_EQ(w.asLastErr, "out of  range! ");
        EXPECT_TRUE(std::isnan(mx));
    }
    CSCOPE_WORKER w;
    CSCP_CHITEM_II& ch = used(w, 0, 1000);
    // The columns are start and end before the check, then after it. A span of one step is
    // stretched to two, except at 998 to 999, where the end is already the last sample. An end of
    // 5000 is pulled back to 999, the last of the samples held, not of the 1010 slots.
    const int32_t views[][4] = {{10, 11, 10, 12}, {10, 5000, 10, 999}, {998, 999, 998, 999}};
    for (const auto& v : views) {
        ch.start = v[0];
        ch.end = v[1];
        w.Check_start_end_range();
        EXPECT_EQ(ch.start, v[2]);
        EXPECT_EQ(ch.end, v[3]);
    }
}
