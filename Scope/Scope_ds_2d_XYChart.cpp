// The X-Y chart set: sample ranges from times, shown ranges, scales, the point walk, the
// reverse mapping, zoom and the restarts of on-line drawing.
#include "Scope/Scope_ds_2d.h"

#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_ds_2d_Zoom.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"
#include "stream/CQueue_Short.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// The samples a channel's queue holds; 0 without a channel or a buffer.
int32_t XY_Sample_Count(const CSCP_CHITEM_II* ch)
{
    // The acquire load keeps later sample reads from moving ahead of the count.
    if (!ch || !ch->DataQue->bAllocated || ch->DataQue->nSize <= 0) return 0;
    return ch->DataQue->nCount.load(std::memory_order_acquire);
}

// "%f" without the user's locale.
std::string Fixed6(double v)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals it
    // still fits, so to_chars cannot run out of room.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

void XY_Report(const char* op, const std::exception& e) { Add_Msg_Time(std::string(op) + "() failed! :" + e.what()); }

} // namespace

// Sets bShow and clrLine itself because Reset() leaves them alone, so a later Reset() keeps the
// chart's visibility and colour.
CCXYCHART::CCXYCHART()
{
    Reset();
    bShow = false;
    clrLine = 0;
}

void CCXYCHART::Reset()
{
    bLinked = false;
    pCH_X = pCH_Y = nullptr;
    x_start = x_end = 0;
    dMaxX = dMinX = dMaxY = dMinY = 0;
    d_X = d_Y = 0;
    nDrawIdxX = nDrawIdxY = 0;
    bDrawn = false;
}

// Only the pointers are dropped; the channels are not freed. Is_CH_Data_Ready() is false from then
// on.
void CCXYCHART::Unlink_CH() { pCH_X = pCH_Y = nullptr; }

// Tells that both queues have a buffer, not that they hold samples. FindMaxMin() and
// Get_Fisrt_Draw_Pos() therefore also check the start indexes against the counts.
bool CCXYCHART::Is_CH_Data_Ready() const
{
    const auto has_queue = [](const CSCP_CHITEM_II* ch) {
        return ch && ch->DataQue->bAllocated && ch->DataQue->nSize > 0;
    };
    return has_queue(pCH_X) && has_queue(pCH_Y);
}

// Turns times into an inclusive index range and throws on a missing channel or unknown rate,
// before first and last are touched. At 2000 Hz, 10 to 50 ms gives 20 to 100; with 80 samples
// held, last becomes 79. first is not capped at the count, so its users must test it.
bool CCXYCHART::Set_StartEnd_by_ms(CSCP_CHITEM_II* ch, const char* missing, double start_ms, double end_ms,
                                   int32_t& first, int32_t& last)
{
    if (!ch) throw platform::app_error(missing);
    int32_t rate = 0;
    if (!CSCOPE_MANAGER::Spec_Rate_HZ(ch->ScpType, rate)) throw platform::app_error("Get scope rate HZ failed!");
    first = Trunc_To_Int32(rate * start_ms / 1000, INT32_MIN);
    last = Trunc_To_Int32(rate * end_ms / 1000, INT32_MIN);
    const int32_t count = XY_Sample_Count(ch);
    if (first < 0) first = 0;
    if (last >= count) last = count - 1;
    // An empty queue has just made last -1.
    if (last < 0) last = 0;
    return true;
}

// Turns the shared helper's exceptions into a logged false; x_start and x_end then keep their old
// values.
bool CCXYCHART::Set_X_StartEnd_by_ms(double start_ms, double end_ms)
{
    try {
        return Set_StartEnd_by_ms(pCH_X, "CH-X is NULL!", start_ms, end_ms, x_start, x_end);
    } catch (const std::exception& e) {
        XY_Report("Set_X_StartEnd_by_ms", e);
        return false;
    }
}

bool CCXYCHART::Set_Y_StartEnd_by_ms(double start_ms, double end_ms)
{
    try {
        return Set_StartEnd_by_ms(pCH_Y, "CH-Y is NULL!", start_ms, end_ms, y_start, y_end);
    } catch (const std::exception& e) {
        XY_Report("Set_Y_StartEnd_by_ms", e);
        return false;
    }
}

// Reads the samples through the queues' own read positions, so calling it in the middle of a point
// walk would make Get_Next_Draw_Pos() go on from the wrong sample. Without usable data the range
// is 0 to 1 on both axes.
bool CCXYCHART::FindMaxMin(bool square)
{
    try {
        const int32_t nx = XY_Sample_Count(pCH_X), ny = XY_Sample_Count(pCH_Y);
        if (!Is_CH_Data_Ready() || x_start < 0 || x_start >= nx || y_start < 0 || y_start >= ny) {
            dMaxX = 1.0;
            dMinX = 0;
            dMaxY = 1.0;
            dMinY = 0;
            return true;
        }
        const auto range = [](CQueue_Short& q, int32_t first, int32_t last, int32_t count, double& hi, double& lo) {
            // Seek() hands back the first sample and the read after it steps past that same
            // sample, so the loop starts at first + 1.
            hi = lo = q.Seek(first);
            q.Read_Next();
            for (int32_t i = first + 1; i <= std::min(last, count - 1); ++i) {
                const double v = q.Read_Next();
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
        };
        range(*pCH_X->DataQue, x_start, x_end, nx, dMaxX, dMinX);
        range(*pCH_Y->DataQue, y_start, y_end, ny, dMaxY, dMinY);
        if (square) {
            // X 100 to 300 and Y 0 to 50 give h = 110, so X becomes 90 to 310 and Y -85 to 135:
            // equal spans about each axis's own centre.
            const double h = std::max(std::fabs(dMaxX - dMinX), std::fabs(dMaxY - dMinY)) / 2 * 1.1;
            const double mx = (dMaxX + dMinX) / 2, my = (dMaxY + dMinY) / 2;
            dMinX = mx - h;
            dMaxX = mx + h;
            dMinY = my - h;
            dMaxY = my + h;
        }
        return true;
    } catch (const std::exception& e) {
        XY_Report("FindMaxMin", e);
        return false;
    }
}

bool CCXYCHART::Set_Max_Min(double max_x, double min_x, double max_y, double min_y)
{
    dMaxX = max_x;
    dMinX = min_x;
    dMaxY = max_y;
    dMinY = min_y;
    return true;
}

// Uses the range as it stands, so the range must be set first. Both axes share the larger span:
// 600 by 300 pixels with X 0 to 200 and Y 0 to 50 give d_X = 3 and d_Y = 1.5. A zero span counts
// as 1 to avoid dividing by zero.
bool CCXYCHART::Calculate_d_X_d_Y(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom)
{
    rcDraw = {left, top, right, bottom};
    double span = std::max(dMaxX - dMinX, dMaxY - dMinY);
    if (span == 0.0) span = 1;
    d_X = width / span;
    d_Y = height / span;
    return true;
}

bool CCXYCHART::Get_Fisrt_Draw_Pos(int32_t& x, int32_t& y)
{
    // Cleared first, so Get_Value_By_Pos() refuses to answer until the new walk has reached its
    // end.
    bDrawn = false;
    try {
        if (!Is_CH_Data_Ready()) throw platform::app_error("CH is NULL!");
        const int32_t nx = XY_Sample_Count(pCH_X), ny = XY_Sample_Count(pCH_Y);
        if (x_start < 0 || x_start >= nx || y_start < 0 || y_start >= ny)
            throw platform::app_error("Data index is out of range!");
        uint8_t tag = 0;
        // Places both queues at their start samples. Get_Next_Draw_Pos() reads on from there
        // without seeking, so nothing else may move these read positions during the walk.
        pCH_X->DataQue->Seek(x_start);
        pCH_Y->DataQue->Seek(y_start);
        const double vx = pCH_X->DataQue->Read_Next_With_Tag(tag);
        const double vy = pCH_Y->DataQue->Read_Next_With_Tag(tag);
        nDrawIdxX = x_start;
        nDrawIdxY = y_start;
        x = std::clamp(Pixel_X(vx), std::min(rcDraw.L, rcDraw.R), std::max(rcDraw.L, rcDraw.R));
        y = std::clamp(Pixel_Y(vy), std::min(rcDraw.T, rcDraw.B), std::max(rcDraw.T, rcDraw.B));
        return true;
    } catch (const std::exception& e) {
        XY_Report("Get_Fisrt_Draw_Pos", e);
        return false;
    }
}

// Pairs the samples in step, one from each queue, and ends as soon as either range or queue runs
// out. The indexes serve only as limits; the values come from the queues' read positions.
bool CCXYCHART::Get_Next_Draw_Pos(int32_t& x, int32_t& y)
{
    if (!Is_CH_Data_Ready()) return false;
    ++nDrawIdxX;
    ++nDrawIdxY;
    if (nDrawIdxX > x_end || nDrawIdxY > y_end || nDrawIdxX >= XY_Sample_Count(pCH_X) ||
        nDrawIdxY >= XY_Sample_Count(pCH_Y)) {
        // Reaching the end marks the chart as fully drawn, which opens the reverse mapping in
        // Get_Value_By_Pos().
        bDrawn = true;
        return false;
    }
    uint8_t tag = 0;
    const double vx = pCH_X->DataQue->Read_Next_With_Tag(tag);
    const double vy = pCH_Y->DataQue->Read_Next_With_Tag(tag);
    x = Pixel_X(vx);
    y = Pixel_Y(vy);
    return true;
}

bool CCXYCHART::Get_Value_By_Pos(int32_t px, int32_t py, int32_t& vx, int32_t& vy) const
{
    if (px < rcDraw.L || px > rcDraw.R || py < rcDraw.T || py > rcDraw.B || !bShow || !bDrawn) return false;
    // Undoes the pixel mapping. With the left edge at 60, d_X = 2 and dMinX = 100, pixel 80 gives
    // 110. Y is taken down from dMaxY because pixel rows grow downwards.
    vx = Trunc_To_Int32((double(px) - rcDraw.L) / d_X + dMinX, INT32_MIN);
    vy = Trunc_To_Int32(dMaxY - (double(py) - rcDraw.T) / d_Y, INT32_MIN);
    return true;
}

// Only the range changes; the scales stay as they are until Calculate_d_X_d_Y() is called.
bool CCXYCHART::Calc_Draw_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    try {
        Scope_2d_Zoom_To_Band(*this, x1, y1, x2, y2);
        Add_Msg_Time("CCXYCHART::Calc_Draw_Area():set_id=" + std::to_string(set_id) + ", (dMaxX, dMinX) X=(" +
                     Fixed6(dMaxX) + ", " + Fixed6(dMinX) + "), Y(" + Fixed6(dMaxY) + ", " + Fixed6(dMinY) + ")");
        return true;
    } catch (const std::exception& e) {
        XY_Report("Calc_Draw_Area", e);
        return false;
    }
}

bool CCXYCHART::Calc_ZoomIn_Area()
{
    Scope_2d_Zoom_Out(*this);
    return true;
}

bool CCXYCHART::Setup_Online_Draw(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom, double max_x, double min_x, double max_y, double min_y)
{
    // The range goes in first, because the scales on the next line are computed from it.
    Set_Max_Min(max_x, min_x, max_y, min_y);
    Calculate_d_X_d_Y(width, height, left, top, right, bottom);
    bOnlineReady = true;
    bFirstDrawPT = true;
    nQueAbsPos = 0;
    bFirstDataIn = true;
    // The maximum starts below the minimum, which no range of real samples can do.
    dMaxXF = -2.0;
    dMinXF = -1.0;
    nDiffBig = 0;
    return true;
}

bool CCXYCHART::Auto_Adjust_Online_Range(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom)
{
    // Lowered while range, scales and start position change, and raised again only as the last
    // step.
    bOnlineReady = false;
    // Both axes get 1.2 times the larger span. X -10 to 10 and Y 0 to 5 give m = 24, so X becomes
    // -12 to 12 and Y -9.5 to 14.5.
    const double m = 1.2 * std::max(std::fabs(dMaxXF - dMinXF), std::fabs(dMaxYF - dMinYF));
    const double cx = (dMaxXF + dMinXF) / 2, cy = (dMaxYF + dMinYF) / 2;
    dMaxXF = cx + m / 2;
    dMinXF = cx - m / 2;
    dMaxYF = cy + m / 2;
    dMinYF = cy - m / 2;
    Set_Max_Min(dMaxXF, dMinXF, dMaxYF, dMinYF);
    bFirstDrawPT = true;
    bFirstDataIn = true;
    nDiffBig = 0;
    Calculate_d_X_d_Y(width, height, left, top, right, bottom);
    // On-line drawing goes on with the samples that arrive from now on.
    if (pCH_X && pCH_X->DataQue->bAllocated) nQueAbsPos = pCH_X->DataQue->nWrite.load(std::memory_order_acquire);
    bOnlineReady = true;
    return true;
}

// Measures how far the X queue's write position has moved from nQueAbsPos, without moving
// nQueAbsPos itself. Equal positions mean nothing new, even for n = 0.
bool CCXYCHART::Has_New_Points(int32_t n) const
{
    if (!pCH_X || !pCH_X->DataQue->bAllocated) return false;
    const CQueue_Short& q = *pCH_X->DataQue;
    const int32_t w = q.nWrite.load(std::memory_order_acquire);
    if (w == nQueAbsPos) return false;
    int64_t d = int64_t(w) - nQueAbsPos;
    // A write position behind the saved one has wrapped round the ring. With size 1000, saved 990
    // and write 15, -975 becomes 25 new samples.
    if (d < 0) d += q.nSize;
    return d >= n;
}
