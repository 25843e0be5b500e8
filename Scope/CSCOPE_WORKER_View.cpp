// The view arithmetic the scope window and the plots draw with: the drawing scales of the
// plot rectangle, the value bounds, the view history with its menu, the show-all fits and
// the shifts, the conversions between time and sample index, the cursor and the base line.
//
// Samples from drives and files may be NaN or huge (float channels) and a view may have no
// scale yet, so every double turned into a 32-bit index or value saturates (NaN as 0), and
// sums of indexes are formed in 64 bits.
#include "Scope/CSCOPE_WORKER.h"

#include "Scope/Scope_spec.h"
#include "app/Num_Utils.h"
#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// A view record holds four 32-bit values per channel, so eight channels take indexes 0 to 31 of a
// record. Channels from the ninth on are neither recorded nor brought back.
constexpr int32_t kMaxRecordedSlots = 8;
// One slot of the ring stays free, since equal next and oldest positions mean an empty history. At
// most 19 views are therefore held.
constexpr uint32_t kRingSlots = 20;

// Needs an item that has a queue. The count may grow between two calls while a capture runs, so a
// result is a snapshot and not a fixed length.
int32_t Count_Of(const CSCP_CHITEM_II& ch) { return ch.DataQue->nCount.load(std::memory_order_acquire); }

// True only if the queue has a buffer and at least one sample. Both are needed before Seek or a
// clamp to count - 1 makes sense.
bool Readable(const CSCP_CHITEM_II& ch)
{
    const CQueue_Short& q = *ch.DataQue;
    return q.bAllocated && q.pData && q.nSize > 0 && Count_Of(ch) > 0;
}

// The sample's value as the plot draws it: a float channel's 32-bit pattern read as a float.
double Drawn_Value(const CSCP_CHITEM_II& ch, double v)
{
    // For a float channel the stored double carries the bit pattern as a whole number: 1065353216
    // is 0x3F800000 and is drawn as 1.0. Other channels are drawn by the stored value itself.
    if (!ch.FloatType) return v;
    int64_t whole = 0;
    // Casting NaN or a double outside the 64-bit range to an integer is undefined in C++, so these
    // cases are settled before the plain cast is reached.
    if (std::isnan(v)) whole = 0;
    else if (v >= 9.2233720368547758e18) whole = std::numeric_limits<int64_t>::max();
    else if (v <= -9.2233720368547758e18) whole = std::numeric_limits<int64_t>::min();
    else whole = int64_t(v);
    // The unsigned conversions keep the low 32 bits, so a pattern stored signed or unsigned gives
    // the same float: -1082130432 and 3212836864 both become 0xBF800000, which is -1.0.
    const uint32_t bits = uint32_t(uint64_t(whole));
    float f;
    // Copying the bytes reinterprets the bits without breaking the aliasing rules, which a pointer
    // cast would do.
    std::memcpy(&f, &bits, sizeof f);
    return double(f);
}

// The cursor's sample brought within the samples held; false for an item without any.
bool Clamp_Cursor(CSCP_CHITEM_II& ch)
{
    // An item without samples gets index 0 and the position -1, -1, so no position from an earlier
    // capture is left behind.
    if (!Readable(ch)) {
        ch.nCurIndex = 0;
        ch.nCurX = -1;
        ch.nCurY = -1;
        return false;
    }
    // With 200 samples held, an index of 500 becomes 199 and one of -3 becomes 0.
    ch.nCurIndex = std::clamp(ch.nCurIndex, 0, Count_Of(ch) - 1);
    return true;
}

} // namespace

// ------------------------------------------------------------------ draw range and scale

void CSCOPE_WORKER::Calculate_d_X_d_Y(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
                                      int32_t height)
{
    try {
        // The rectangle is kept because Calc_Current_Pos later turns pointer positions into
        // samples relative to its left and top edges.
        rcDraw = {left, top, right, bottom};
        for (int32_t i = 0; i < TotChNo; ++i) {
            CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch || !ch->Used) continue;
            if (ch->start < 0) ch->start = 0;
            // The capacity, not the samples held: a running capture fills the view.
            const int32_t cap = ch->DataQue->nSize;
            if (ch->end >= cap) ch->end = cap - 1;
            // The subtraction is done in double, so extreme start and end values cannot overflow.
            // A view from 100 to 500 on a width of 800 gives 2 pixels per sample.
            double span = double(ch->end) - double(ch->start);
            if (span == 0.0) span = 1.0;
            ch->dx = width / span;
            double range = ch->Max - ch->min;
            // Equal bounds would divide by zero; a range of 1 stands in for them. Bounds of 100
            // and -100 on a height of 400 give 2 pixels per unit of value.
            if (range == 0.0) range = 1.0;
            ch->dY = height / range;
        }
        // The virtual channels have their own pass because their views are limited in a different
        // way.
        Calculate_VCH_d_X_d_Y(width, height);
    } catch (const platform::app_error& e) {
        Log_Failure("Calculate_d_X_d_Y", e.what());
    }
}

// Unlike the normal channels, virtual channels are limited by the samples they hold and not by the
// queue's capacity. Items not in use are scaled as well.
void CSCOPE_WORKER::Calculate_VCH_d_X_d_Y(int32_t width, int32_t height)
{
    try {
        for (CSCP_CHITEM_II* v : VCH_List) {
            if (!v || !v->DataQue) continue;
            if (v->start < 0) v->start = 0;
            const int32_t n = Count_Of(*v);
            if (v->end >= n) v->end = n - 1;
            double span = double(v->end) - double(v->start);
            if (span == 0.0) span = 1.0;
            v->dx = width / span;
            double range = v->Max - v->min;
            if (range == 0.0) range = 1.0;
            v->dY = height / range;
        }
    } catch (const platform::app_error& e) {
        Log_Failure("Calculate_VCH_d_X_d_Y", e.what());
    }
}

// Works in two passes: first each item's view is clipped and scaled on its own, then the overall
// range is gathered from the clipped views and one common time scale replaces the separate ones.
// The order matters, as the second pass relies on the clipped starts and ends.
bool CSCOPE_WORKER::Calc_Draw_Range(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    try {
        // The difference is formed in 64 bits, since two extreme 32-bit edges could overflow, and
        // is then brought back into range.
        const int32_t width = Clamp_To_Int32(int64_t(right) - left);
        const int32_t height = Clamp_To_Int32(int64_t(bottom) - top);
        Calculate_d_X_d_Y(left, top, right, bottom, width, height);

        bool found = false;
        int64_t longest = 0;
        auto visit = [&](const CSCP_CHITEM_II* ch) {
            if (!ch || !ch->Used) return;
            const int64_t span = int64_t(ch->end) - ch->start;
            // The first item in use seeds the range, so values from an earlier call do not mix in.
            // Later items can only raise the end; the start stays that of the first item. With no
            // item in use the former range remains.
            if (!found) {
                found = true;
                nViewStart = ch->start;
                nViewEnd = ch->end;
                longest = span;
                return;
            }
            // This is the longest single view, not the distance from the first start to the last
            // end: views 0 to 100 and 900 to 1000 give 100.
            if (span > longest) longest = span;
            if (ch->end > nViewEnd) nViewEnd = ch->end;
        };
        for (int32_t i = 0; i < TotChNo; ++i) visit(Get_CH(i));
        for (const CSCP_CHITEM_II* v : VCH_List) visit(v);

        // A view of 3 sample steps gets 3 divisions and one of 4000 gets 10. An empty or reversed
        // range still gets 1, so the count is never 0.
        nGridDiv = int32_t(std::clamp<int64_t>(int64_t(nViewEnd) - nViewStart, 1, 10));
        if (longest == 0) longest = 1;
        // All items share the time scale of the longest view, but the per-channel-rate
        // type, whose channels run at rates of their own.
        if (!Is_HLLT_T30_Scope_Type(ScpType)) {
            // With a width of 1000 and a longest view of 500, every item in use gets 2 pixels per
            // sample, and an item viewing 250 samples fills half the width. Only dx is replaced;
            // dY stays as set per item.
            const double dx = width / double(longest);
            for (int32_t i = 0; i < TotChNo; ++i)
                if (CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Used) ch->dx = dx;
            for (CSCP_CHITEM_II* v : VCH_List)
                if (v && v->Used) v->dx = dx;
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Calc_Draw_Range", e.what());
    }
    return false;
}

// Meant to run after a fit, because a fit overwrites Max and min. For other than the standard
// scope types it reports success and changes nothing.
bool CSCOPE_WORKER::Adjust_Max_Min_Border()
{
    try {
        if (!Is_Std_Scope_Type()) return true;
        auto widen = [](CSCP_CHITEM_II* ch) {
            // The span toward zero as a whole number, compared in double: a NaN span
            // counts as 0, one beyond the 32-bit range as wide.
            double k = ch->Max - ch->min;
            // Bounds of 10 and 6 have a span of 4 and become 12 and 4. A span of 4.9 is cut to 4
            // and widened too, while 5.0 is left alone. The absolute value treats reversed bounds
            // alike.
            k = std::isnan(k) ? 0.0 : std::trunc(k);
            if (std::fabs(k) < 5.0) {
                ch->Max += 2.0;
                ch->min -= 2.0;
            }
        };
        // Float channels keep their bounds, as two units on each side could swamp a signal that
        // moves between 0 and 1. Virtual channels below are widened whatever their FloatType says.
        for (int32_t i = 0; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i); ch && !ch->FloatType) widen(ch);
        for (CSCP_CHITEM_II* v : VCH_List)
            if (v) widen(v);
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Adjust_Max_Min_Border", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Setup_All_CH_Full_Scale_MaxMin(bool wide)
{
    // The request for the wide scale takes effect only if the capture has a 32-bit channel. A
    // 32-bit channel gets the 32-bit range either way, and virtual channels are not touched.
    const bool all32 = wide && bHas32bitCH;
    for (int32_t i = 0; i < TotChNo; ++i) {
        CSCP_CHITEM_II* ch = Get_CH(i);
        if (!ch) continue;
        const bool is32 = ch->Is_32bit() || all32;
        ch->Max = is32 ? double(INT32_MAX) : 32767.0;
        ch->min = is32 ? -2147483648.0 : -32768.0;
    }
    return true;
}

// ------------------------------------------------------------------ view history

bool CSCOPE_WORKER::Push_View_Record()
{
    // Writes the present view into the next ring slot, so callers must push before they change the
    // view. Bounds are stored as whole numbers: a Max of 3.7 comes back as 3.
    int32_t* rec = ViewRecords[nViewRecNext % kRingSlots];
    const int32_t n = std::min<int32_t>(TotChNo, kMaxRecordedSlots);
    for (int32_t i = 0; i < n; ++i) {
        const CSCP_CHITEM_II* ch = Get_CH(i);
        if (!ch) continue;
        rec[4 * i] = ch->start;
        rec[4 * i + 1] = Trunc_To_Int32(ch->Max, 0);
        rec[4 * i + 2] = ch->end;
        rec[4 * i + 3] = Trunc_To_Int32(ch->min, 0);
    }
    nViewRecNext %= kRingSlots;
    nViewRecOldest %= kRingSlots;
    // When the write position is about to meet the oldest record, that record is given up. With
    // next at 19 and oldest at 0, oldest moves to 1 and next to 0, which leaves 19 records held.
    if ((nViewRecNext + 1) % kRingSlots == nViewRecOldest) nViewRecOldest = (nViewRecOldest + 1) % kRingSlots;
    nViewRecNext = (nViewRecNext + 1) % kRingSlots;
    if (pViewRecMenu) Update_Draw_Record_Menu();
    return true;
}

// Takes the newest record off the ring and applies it, so repeated calls walk back through the
// history. The view being left is not recorded. Virtual channels are not part of the records and
// keep their view.
bool CSCOPE_WORKER::Setup_Show_Previous_Record()
{
    try {
        if (!Is_CH_Data_Exist()) throw platform::app_error("No CH data exist!");
        // Adding the ring size first keeps the unsigned difference from wrapping: next 2 and
        // oldest 18 give (2 + 20 - 18) % 20 = 4 records.
        const uint32_t held = (nViewRecNext % kRingSlots + kRingSlots - nViewRecOldest % kRingSlots) % kRingSlots;
        if (held == 0) throw platform::app_error("No draw record!");
        // Stepping back from slot 0 must land on 19. A bare unsigned 0 - 1 would wrap to
        // 4294967295, whose remainder by 20 is 15.
        nViewRecNext = (nViewRecNext % kRingSlots + kRingSlots - 1) % kRingSlots;
        // The menu is rebuilt after the position has moved, so the record now being applied is no
        // longer offered.
        Update_Draw_Record_Menu();
        const int32_t* rec = ViewRecords[nViewRecNext];
        const int32_t n = std::min<int32_t>(TotChNo, kMaxRecordedSlots);
        for (int32_t i = 0; i < n; ++i) {
            CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch) continue;
            ch->start = rec[4 * i];
            ch->Max = double(rec[4 * i + 1]);
            ch->end = rec[4 * i + 2];
            ch->min = double(rec[4 * i + 3]);
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Setup_Show_Previous_Record", e.what());
    }
    return false;
}

void CSCOPE_WORKER::Update_Draw_Record_Menu()
{
    if (!pViewRecMenu) return;
    pViewRecMenu->Clear_Items();
    const uint32_t oldest = nViewRecOldest % kRingSlots;
    const uint32_t held = (nViewRecNext % kRingSlots + kRingSlots - oldest) % kRingSlots;
    // Newest first; each caption names its ring slot, which the window's handler reads back.
    for (uint32_t n = held; n >= 1; --n)
        pViewRecMenu->Add_Item("[" + std::to_string((oldest + n - 1) % kRingSlots) + "] Max=");
}

// ------------------------------------------------------------------ show-all

bool CSCOPE_WORKER::Setup_Show_All()
{
    try {
        if (!Is_CH_Data_Exist()) return false;
        Push_View_Record();
        // The time range is opened before the extremes are sought. For scope type 1 this call
        // fails and leaves the views as they are; its result is not looked at, so the value fit
        // still goes on.
        SetCH_MaxStartEnd();
        bool found = false;
        double hi = 0.0, lo = 0.0;
        auto take = [&](CSCP_CHITEM_II* ch) {
            double mn = 0.0, mx = 0.0;
            if (!ch->Find_Max_Min(false, mn, mx)) return;
            // The first extremes replace the initial zeros. Otherwise signals between 50 and 80
            // would be fitted from 0.
            if (!found) {
                found = true;
                hi = mx;
                lo = mn;
                return;
            }
            hi = std::max(hi, mx);
            lo = std::min(lo, mn);
        };
        for (int32_t i = 0; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Used && ch->Show) take(ch);
        for (CSCP_CHITEM_II* v : VCH_List)
            if (v) take(v);
        if (Is_Std_Scope_Type()) {
            // The margin follows the smaller of half the span and half the absolute sum. For 100
            // and 0 both halves are 50, the margin is 5.5 and the bounds become 105.5 and -5.5. A
            // flat signal at 20 gets 20.5 and 19.5.
            const double m = std::min(std::fabs(hi - lo) / 2.0, std::fabs(hi + lo) / 2.0);
            const double margin = std::fabs(m * 0.1 + 0.5);
            hi += margin;
            lo -= margin;
            // Reached when the margin is lost in the precision of a double, as with a flat signal
            // near 1e17, where adding 0.5 changes nothing.
            if (hi == lo) {
                hi += 100.0;
                lo -= 100.0;
            }
        }
        // All shown channels in use get the same bounds, so their traces can be compared on one
        // value scale.
        for (int32_t i = 0; i < TotChNo; ++i) {
            if (CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Used && ch->Show) {
                ch->Max = hi;
                ch->min = lo;
            }
        }
        for (CSCP_CHITEM_II* v : VCH_List) {
            if (v && v->Used && v->Show) {
                v->Max = hi;
                v->min = lo;
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Setup_Show_All", e.what());
    }
    return false;
}

namespace {
// Each item's bounds from its own samples in view; equal extremes spread by `spread`.
void Fit_Each(CSCOPE_WORKER& w, double spread)
{
    // An item without extremes keeps its bounds. Neither Used nor Show is asked, so hidden items
    // are fitted too.
    auto fit = [&](CSCP_CHITEM_II* ch) {
        double mn = 0.0, mx = 0.0;
        if (!ch || !ch->Find_Max_Min(false, mn, mx)) return;
        // A flat signal at 7 with a spread of 10 gets 17 and -3. With a spread of 0 the bounds
        // stay equal, and widening them is left to Adjust_Max_Min_Border.
        if (spread > 0.0 && mx == mn) {
            ch->Max = mx + spread;
            ch->min = mn - spread;
        } else {
            ch->Max = mx;
            ch->min = mn;
        }
    };
    for (int32_t i = 0; i < w.TotChNo; ++i) fit(w.Get_CH(i));
    for (CSCP_CHITEM_II* v : w.VCH_List) fit(v);
}
} // namespace

// Shows the whole capture in time but gives each item bounds of its own, where Setup_Show_All uses
// one common pair. The border step comes last, as the fit would overwrite it.
bool CSCOPE_WORKER::Setup_Show_All_Adjust()
{
    try {
        if (!Is_CH_Data_Exist()) return false;
        Push_View_Record();
        SetCH_MaxStartEnd();
        Fit_Each(*this, 0.0);
        Adjust_Max_Min_Border();
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Setup_Show_All_Adjust", e.what());
    }
    return false;
}

// Fits only the values and leaves start and end alone. A flat signal gets a span of 20 from the
// spread, which is already wide enough for the border step to pass over.
bool CSCOPE_WORKER::Setup_Show_All_CurrentRage()
{
    try {
        if (!Is_CH_Data_Exist()) return false;
        Push_View_Record();
        Fit_Each(*this, 10.0);
        Adjust_Max_Min_Border();
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Setup_Show_All_CurrentRage", e.what());
    }
    return false;
}

// The counterpart in time: start and end are opened to the whole capture, while Max and min stay.
bool CSCOPE_WORKER::Setup_Show_All_But_Keep_MaxMin()
{
    try {
        if (!Is_CH_Data_Exist()) return false;
        Push_View_Record();
        SetCH_MaxStartEnd();
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Setup_Show_All_But_Keep_MaxMin", e.what());
    }
    return false;
}

// ------------------------------------------------------------------ shifts

bool CSCOPE_WORKER::Fine_Tune_Allows(int32_t slot, bool time_axis) const
{
    // With fine tuning off every channel may move. With it on, the channel must be selected and
    // the flag for the axis in question must be set. The callers ask this for normal channels
    // only; virtual channels move whenever they are shown.
    if (!FineTune.bEnable) return true;
    if (slot < 0 || size_t(slot) >= FineTune.CH_Props.size()) return false;
    return FineTune.CH_Props[size_t(slot)].bSelected && (time_axis ? FineTune.bOnlyZoomTime : FineTune.bOnlyZoomValue);
}

// Moves the views toward later samples, so the traces travel left. Returns -1 on failure or
// without data, 1 if an item already stood at its last sample, and otherwise 0. In mode 1 the edge
// is not reported, so the result there is 0.
int32_t CSCOPE_WORKER::Setup_Show_Shift_Left(int32_t mode)
{
    try {
        if (!Is_CH_Data_Exist()) return -1;
        int32_t result = 0;
        Push_View_Record();
        // A step reduced at one item's edge stays reduced for the items after it.
        int64_t step = FineTune.nMoveOffset;
        auto move = [&](CSCP_CHITEM_II& ch) {
            const int64_t n = Count_Of(ch);
            if (mode == 1) {
                // In this mode the step is not reduced. Only the end is held at the sample count,
                // so the view gets shorter at the edge instead of stopping.
                ch.start = Clamp_To_Int32(ch.start + step);
                ch.end = Clamp_To_Int32(ch.end + step);
                if (ch.end > n) ch.end = int32_t(n);
                return;
            }
            if (ch.end >= n - 1) result = 1;
            // With 1000 samples, an end of 995 and a step of 50, the step shrinks to 4 and the end
            // lands on 999, so the span is kept. An end already past the last sample gives a
            // negative step, which pulls the view back.
            if (ch.end + step >= n) step = n - ch.end - 1;
            ch.start = Clamp_To_Int32(ch.start + step);
            ch.end = Clamp_To_Int32(ch.end + step);
        };
        for (int32_t i = 0; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Show && Fine_Tune_Allows(i, true)) move(*ch);
        for (CSCP_CHITEM_II* v : VCH_List)
            if (v && v->Show) move(*v);
        return result;
    } catch (const platform::app_error& e) {
        Log_Failure("Setup_Show_Shift_Left", e.what());
    }
    return -1;
}

// Moves the views toward earlier samples. The results are those of the left shift, with 1 meaning
// that an item already stood at its first sample.
int32_t CSCOPE_WORKER::Setup_Show_Shift_Right()
{
    try {
        if (!Is_CH_Data_Exist()) return -1;
        int32_t result = 0;
        Push_View_Record();
        int64_t step = FineTune.nMoveOffset;
        auto move = [&](CSCP_CHITEM_II& ch) {
            if (ch.start < 1) result = 1;
            // With a start of 30 and a step of 50 the step becomes 30: the start lands on 0 and
            // the end moves by the same amount, which keeps the span.
            if (ch.start - step < 0) step = ch.start;
            ch.start = Clamp_To_Int32(ch.start - step);
            ch.end = Clamp_To_Int32(ch.end - step);
        };
        for (int32_t i = 0; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Show && Fine_Tune_Allows(i, true)) move(*ch);
        for (CSCP_CHITEM_II* v : VCH_List)
            if (v && v->Show) move(*v);
        return result;
    } catch (const platform::app_error& e) {
        Log_Failure("Setup_Show_Shift_Right", e.what());
    }
    return -1;
}

// Lowering both bounds raises the trace, because the drawn height is counted from Max downward.
// With a step of 10, bounds of 100 and -100 become 90 and -110. The range is unchanged, there is
// no edge to stop at, and so 0 is the only result besides -1.
int32_t CSCOPE_WORKER::Setup_Show_Shift_Up()
{
    try {
        if (!Is_CH_Data_Exist()) return -1;
        Push_View_Record();
        const double step = double(FineTune.nMoveOffset);
        auto move = [&](CSCP_CHITEM_II& ch) {
            ch.Max -= step;
            ch.min -= step;
        };
        for (int32_t i = 0; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Show && Fine_Tune_Allows(i, false)) move(*ch);
        for (CSCP_CHITEM_II* v : VCH_List)
            if (v && v->Show) move(*v);
        return 0;
    } catch (const platform::app_error& e) {
        Log_Failure("Setup_Show_Shift_Up", e.what());
    }
    return -1;
}

// Raises both bounds, the opposite of the upward shift. The move offset counts value units here,
// while the left and right shifts take it as samples.
int32_t CSCOPE_WORKER::Setup_Show_Shift_Down()
{
    try {
        if (!Is_CH_Data_Exist()) return -1;
        Push_View_Record();
        const double step = double(FineTune.nMoveOffset);
        auto move = [&](CSCP_CHITEM_II& ch) {
            ch.Max += step;
            ch.min += step;
        };
        for (int32_t i = 0; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Show && Fine_Tune_Allows(i, false)) move(*ch);
        for (CSCP_CHITEM_II* v : VCH_List)
            if (v && v->Show) move(*v);
        return 0;
    } catch (const platform::app_error& e) {
        Log_Failure("Setup_Show_Shift_Down", e.what());
    }
    return -1;
}

// ------------------------------------------------------------------ time and sample index, cursor, base line

int32_t CSCOPE_WORKER::Convert_TMS_To_Point_Index(int32_t slot, double ms)
{
    try {
        const CSCP_CHITEM_II* ch = Get_CH(slot);
        if (!ch) throw platform::app_error("CH index is wrong!");
        // The period is in ms per sample and the fraction is dropped: 2.6 ms at 0.5 ms gives 5.2
        // and so index 5. The index is not checked against the samples held.
        return Trunc_To_Int32(ms / ch->dHZ_Tms, 0);
    } catch (const platform::app_error& e) {
        Log_Failure("Convert_TMS_To_Point_Index", e.what());
    }
    return -1;
}

// The way back from index to time: index 5 at 0.5 ms gives 2.5 ms, so a time that went through
// both conversions may come back up to one period smaller.
double CSCOPE_WORKER::Convert_Point_Index_To_TMS(int32_t slot, int32_t index)
{
    try {
        const CSCP_CHITEM_II* ch = Get_CH(slot);
        if (!ch) throw platform::app_error("CH index is wrong!");
        return double(index) * ch->dHZ_Tms;
    } catch (const platform::app_error& e) {
        Log_Failure("Convert_Point_Index_To_TMS", e.what());
    }
    return -1.0;
}

double CSCOPE_WORKER::Get_CH_Time_Length(int32_t slot)
{
    // A negative slot asks for the time-base channel. Find_Base_CH also sets nBaseCH, so such a
    // call changes the worker's state.
    const CSCP_CHITEM_II* ch = slot < 0 ? Find_Base_CH() : Get_CH(slot);
    if (!ch) return 0.0;
    // Samples bound the periods between them: 1001 samples at 0.5 ms last 500 ms.
    return double(Count_Of(*ch) - 1) * ch->dHZ_Tms;
}

// Relies on the rectangle, dx and dY from the last Calc_Draw_Range and undoes that scaling to find
// the sample under the pointer for each item in use.
bool CSCOPE_WORKER::Calc_Current_Pos(int32_t x)
{
    try {
        auto place = [&](CSCP_CHITEM_II& ch) {
            // A scale of 0 means the item has not been laid out yet; dividing by it would give no
            // usable index.
            if (ch.dx == 0.0) {
                ch.nCurIndex = 0;
                ch.nCurX = -1;
                ch.nCurY = -1;
                return;
            }
            // The half rounds to the nearest sample. With start 100, left edge 50 and 2 pixels per
            // sample, a pointer at 250 gives 100 + 100 + 0.5 and so index 200.
            ch.nCurIndex = Trunc_To_Int32(double(ch.start) + (double(x) - rcDraw.left) / ch.dx + 0.5, 0);
            // A pointer beyond this item's samples reads its nearest sample.
            if (!Clamp_Cursor(ch)) return;
            // dCurValue keeps the stored value; the float reading is used only for the height on
            // screen.
            ch.dCurValue = ch.DataQue->Seek(ch.nCurIndex);
            const double v = Drawn_Value(ch, ch.dCurValue);
            // The position is worked out from the chosen sample, not from the pointer, so it snaps
            // to the sample. Index 200 in the example gives 50 + 200 - 4 = 246.
            ch.nCurX = Trunc_To_Int32(rcDraw.left + (double(ch.nCurIndex) - ch.start) * ch.dx - 4.0, 0);
            ch.nCurY = Trunc_To_Int32((ch.Max - v) * ch.dY + rcDraw.top - 4.0, 0);
        };
        for (int32_t i = 0; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Used) place(*ch);
        for (CSCP_CHITEM_II* v : VCH_List)
            if (v && v->Used) place(*v);
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Calc_Current_Pos", e.what());
    }
    return false;
}

// Takes the sample under the cursor as the base line, so Calc_Current_Pos should have placed the
// cursor before.
bool CSCOPE_WORKER::Record_Base_Line_Value()
{
    try {
        auto record = [](CSCP_CHITEM_II& ch) {
            // An item without samples keeps its former base value, while its base index becomes 0
            // through the cursor reset.
            if (Clamp_Cursor(ch)) ch.dBaseValue = ch.DataQue->Seek(ch.nCurIndex);
            ch.nBaseIndex = ch.nCurIndex;
        };
        for (int32_t i = 0; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Used) record(*ch);
        for (CSCP_CHITEM_II* v : VCH_List)
            if (v && v->Used) record(*v);
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Record_Base_Line_Value", e.what());
    }
    return false;
}

void CSCOPE_WORKER::Backup_Base_Line_Property()
{
    // There is one saved pair per item, so a second backup overwrites the first.
    auto backup = [](CSCP_CHITEM_II& ch) {
        ch.dBaseValueSaved = ch.dBaseValue;
        ch.nBaseIndexSaved = ch.nBaseIndex;
    };
    for (int32_t i = 0; i < TotChNo; ++i)
        if (CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Used) backup(*ch);
    for (CSCP_CHITEM_II* v : VCH_List)
        if (v && v->Used) backup(*v);
}

void CSCOPE_WORKER::Restore_Base_Line_Property()
{
    auto restore = [](CSCP_CHITEM_II& ch) {
        ch.dBaseValue = ch.dBaseValueSaved;
        ch.nBaseIndex = ch.nBaseIndexSaved;
    };
    // Use is not asked here, so a channel switched off since the backup gets its base line back as
    // well.
    for (int32_t i = 0; i < TotChNo; ++i)
        if (CSCP_CHITEM_II* ch = Get_CH(i)) restore(*ch);
    for (CSCP_CHITEM_II* v : VCH_List)
        if (v) restore(*v);
}
