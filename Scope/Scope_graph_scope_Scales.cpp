// The time plot's grid, time scale and value scales (two formats, and the second device's
// scale of a multi-device capture), and the hit test of the grid rows.
#include "Scope/Scope_graph_scope.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "platform/DateTime.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <stdexcept>

namespace {

// The locale is created once, on the first label, and kept for later calls. If newlocale fails it
// stays null, and uselocale with a null argument changes nothing, so labels are still written, in
// the thread's current locale.
locale_t scale_numeric_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// A label into a bounded buffer, with "." as the decimal point whatever the locale.
template <class... A>
std::string Label(const char* format, A... args)
{
    char buf[128];
    // uselocale switches the calling thread only, so other threads keep their number format. The
    // old locale must go back before returning, or later formatting on this thread would change
    // too.
    locale_t old = uselocale(scale_numeric_locale());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // Output longer than 127 characters is cut to fit, and the buffer stays terminated.
    std::snprintf(buf, sizeof buf, format, args...);
#pragma GCC diagnostic pop
    uselocale(old);
    return buf;
}

// Picks the number format of one channel: float channels ignore asFormat, and an empty or rejected
// asFormat falls back to two decimals. The returned pointer may point into the channel's own
// string, so use it before asFormat changes.
const char* Label_Format(const CSCP_CHITEM_II& ch)
{
    if (ch.FloatType) return "%0.4f";
    if (ch.asFormat.empty() || !CSCP_CHITEM_II::Is_Usable_Format(ch.asFormat)) return "%0.2f";
    return ch.asFormat.c_str();
}

// Accepts null, so callers can pass the result of Get_CH straight in.
bool Shown(const CSCP_CHITEM_II* ch) { return ch && ch->Used && ch->Show; }

} // namespace

// The time divisions: the rows arrays hold 21 entries, so at most 20.
static int32_t Time_Divs(const CSCOPE_WORKER& w) { return std::clamp<int32_t>(w.nGridDiv, 1, 20); }

// Besides drawing, this records the row and column positions in nHGridY and nVGridX with their
// counts. DrawMaxMinScale_M2 and Hit_Test_CH_Marker read the rows, so they work on whatever grid
// was drawn last.
bool CSCOPE_GRAPH_SCOPE::DrawBackGridLine()
{
    try {
        if (!pImage || !pScpWorker) return false;
        IScope_Canvas& c = *pImage;
        c.Set_Pen_Style(Scope_Pen_Style::Dot);
        c.Set_Pen_Color(clrGrid);
        int32_t nDiv = 10;
        for (int32_t i = 0; i < pScpWorker->Get_CH_Count(); ++i) {
            const CSCP_CHITEM_II* ch = pScpWorker->Get_CH(i);
            if (!ch || !ch->Used) continue;
            const double d = std::trunc(ch->Max - ch->min);   // in double: NaN and huge ranges never win
            // The smallest whole span below 10 among the used integer channels sets the row count,
            // hidden channels included. With Max 5 and min 0 the grid gets 5 divisions and 6
            // lines, one unit each; a span of 0.5 cuts to 0 and is passed over.
            if (d < nDiv && d >= 1 && !ch->FloatType) nDiv = int32_t(d);
        }
        nHGridCnt = nDiv + 1;
        if (nHGridCnt > 21) {
            nHGridCnt = 21;
            nDiv = 20;
        }
        double step = double(SCRLOC.B - SCRLOC.T) / nDiv;
        for (int32_t k = 0; k < nHGridCnt; ++k) {
            // The last row takes SCRLOC.B itself, because the summed step may land just under it
            // and be cut to one pixel above.
            const int32_t y = k == nDiv ? SCRLOC.B : Trunc_To_Int32(SCRLOC.T + k * step, INT32_MIN);
            nHGridY[k] = y;
            c.Move_To(SCRLOC.L, y);
            c.Line_To(SCRLOC.R, y);
        }
        const int32_t m = Time_Divs(*pScpWorker);
        step = double(nPlotWidth) / m;
        nVGridCnt = m + 1;
        for (int32_t k = 0; k <= m; ++k) {
            const int32_t x = Trunc_To_Int32(SCRLOC.L + k * step, INT32_MIN);
            nVGridX[k] = x;
            c.Move_To(x, SCRLOC.T);
            c.Line_To(x, SCRLOC.B);
        }
        c.Set_Pen_Style(Scope_Pen_Style::Solid);
        Wait_Draw();
        return true;
    } catch (const std::exception& e) {
        Fail("DrawBackGridLine", e.what());
    } catch (...) {
        Fail("DrawBackGridLine", "UNKE");
    }
    return false;
}

void CSCOPE_GRAPH_SCOPE::DrawTimeScale(Scope_PointF)
{
    try {
        if (!pImage || !pScpWorker) return;
        IScope_Canvas& c = *pImage;
        c.Set_Font_Color(clrGrid);
        c.Set_Font_Size(8);
        const CSCP_CHITEM_II* base = pScpWorker->Find_Base_CH();
        if (!base) return;
        const int32_t m = Time_Divs(*pScpWorker);
        // Sample positions become milliseconds through dHZ_Tms. With start 1000, end 3000, dHZ_Tms
        // 0.5 and 10 divisions, the span is 1000 ms, a division is 100 ms, and the labels run from
        // 500 to 1500.
        const double spanMs = (double(base->end) - base->start) * base->dHZ_Tms;
        const double msPerDiv = spanMs / m;
        const double pxPerDiv = double(nPlotWidth) / m;
        const double t0 = base->start * base->dHZ_Tms;
        const int32_t h = c.Text_Height("1234");
        const int32_t y0 = SCRLOC.B + 5;
        const double x0 = SCRLOC.L - 10.0;
        for (int32_t i = 0; i <= m; ++i) {
            // Odd divisions are written one text height lower, so neighbouring labels do not run
            // into each other.
            const int32_t y = (i % 2) * h + y0;
            int32_t x = Trunc_To_Int32(x0 + i * pxPerDiv, INT32_MIN);
            std::string text;
            if (pScpWorker->bShowInPCtime) {
                // The offset is cut to whole milliseconds before it is added to the time base. If
                // the result cannot be decoded, the label stays empty.
                const double t = platform::Inc_Milli_Second(pScpWorker->dtPC_TimeBase, Trunc_To_Int32(i * msPerDiv + t0, INT32_MIN));
                int yy = 0, mo = 0, d = 0, hh = 0, mi = 0, ss = 0, ms = 0;
                if (platform::Decode_DateTime(t, yy, mo, d, hh, mi, ss, ms)) text = Label("%02d:%02d:%02d.%d", hh, mi, ss, ms);
            } else {
                text = Label("%4.3f", i * msPerDiv + t0);
                if (i == m) x = SCRLOC.R - 30;
            }
            c.Text_Out(x, y, text);
        }
        if (!pScpWorker->bShowInPCtime) {
            c.Set_Font_Color(clrGrid);
            c.Text_Out(SCRLOC.R - 10, SCRLOC.B + 2 * h, "(ms)");
        }
        Wait_Draw();
    } catch (const std::exception& e) {
        Fail("DrawTimeScale", e.what());
    } catch (...) {
        Fail("DrawTimeScale", "UNKE");
    }
}

void CSCOPE_GRAPH_SCOPE::DrawMaxMinScale(Scope_PointF pt)
{
    try {
        if (nValueAxisFmt == 1) DrawMaxMinScale_M2(pt);
        else DrawMaxMinScale_M1_A(pt);
    } catch (const std::exception& e) {
        Fail("DrawMaxMinScale", e.what());
    } catch (...) {
        Fail("DrawMaxMinScale", "UNKE");
    }
}

// Writes eleven levels from Max down to min, with channels of even index on the left and odd on
// the right. The side follows the index, not the order among shown channels, so hiding one channel
// never moves another across.
void CSCOPE_GRAPH_SCOPE::DrawMaxMinScale_M1_A(Scope_PointF)
{
    try {
        if (!pImage || !pScpWorker) return;
        IScope_Canvas& c = *pImage;
        c.Set_Brush_Color(clrBK);
        c.Fill_Rect(YSCALELOC);
        c.Fill_Rect(YSCALELOC2);
        c.Set_Pen_Color(clrGrid);
        c.Set_Font_Size(7);
        int32_t nLeft = 0, nRight = 0;
        for (int32_t i = 0; i < pScpWorker->Get_CH_Count(); ++i)
            if (Shown(pScpWorker->Get_CH(i))) ++(i % 2 ? nRight : nLeft);
        // These ten intervals are fixed and do not follow nHGridCnt. For the label step below, a
        // plot 300 pixels high gives a divH of 30; three channels on one side with 12-pixel text
        // need 36, so the step is 2 and levels 0, 2, 4 up to 10 are labelled.
        const double divH = double(SCRLOC.B - SCRLOC.T) / 10;
        const int32_t th = c.Text_Height("1234");
        // Only every labelStep-th level is labelled, so a side's stacked labels fit.
        const int32_t labelStep = std::max(1, Trunc_To_Int32(std::ceil(std::max(nLeft, nRight) * double(th) / divH), INT32_MIN));
        for (int32_t k = 0; k <= 10; ++k) {
            const int32_t y = Trunc_To_Int32(SCRLOC.T + k * divH, INT32_MIN);
            c.Move_To(SCRLOC.R, y);
            c.Line_To(SCRLOC.R + 5, y);
            c.Move_To(SCRLOC.L - 5, y);
            c.Line_To(SCRLOC.L, y);
        }
        // Starting half a text height above the plot centres the first channel's label on its
        // level.
        const int32_t y0 = SCRLOC.T - th / 2;
        int32_t slots[2] = {0, 0};
        for (int32_t i = 0; i < pScpWorker->Get_CH_Count(); ++i) {
            const CSCP_CHITEM_II* ch = pScpWorker->Get_CH(i);
            if (!Shown(ch)) continue;
            const bool right = i % 2;
            const int32_t slot = slots[right]++;
            const double stepV = (ch->Max - ch->min) / 10;
            c.Set_Font_Color(ch->nColor);
            const char* format = Label_Format(*ch);
            const int32_t x = right ? SCRLOC.R + 20 : 0;
            c.Set_Pen_Style(Scope_Pen_Style::Dot);
            for (int32_t k = 0; k <= 10; ++k) {
                if (k % labelStep) continue;
                // Only the first channel on a side draws the dotted leader from tick to label; the
                // channels stacked below it share that line.
                if (slot == 0) {
                    c.Move_To(right ? SCRLOC.R + 5 : SCRLOC.L - 5, Trunc_To_Int32(SCRLOC.T + k * divH, INT32_MIN));
                    c.Line_To(x, Trunc_To_Int32(y0 + k * divH + th / 2, INT32_MIN));
                }
                // Scaler is applied after the level is worked out. Max 10, min -10 and Scaler 0.1
                // give a step of 2, so level 3 is 4 and shows as 0.40 in the default format.
                c.Text_Out(x, Trunc_To_Int32(y0 + k * divH + double(slot) * th, INT32_MIN), Label(format, (ch->Max - k * stepV) * ch->Scaler));
            }
        }
        c.Set_Font_Color(clrGrid);
        c.Text_Out(SCRLOC.L + 5, 1, "(value)");
        Save_Background();
    } catch (const std::exception& e) {
        Fail("DrawMaxMinScale_M1_A", e.what());
    } catch (...) {
        Fail("DrawMaxMinScale_M1_A", "UNKE");
    }
}

// Stacks one line per shown channel in up to three blocks: Max at the top, the value at the
// selected grid row in the middle, and min at the bottom. Brackets tie each block to its level.
void CSCOPE_GRAPH_SCOPE::DrawMaxMinScale_M2(Scope_PointF)
{
    try {
        if (!pImage || !pScpWorker) return;
        IScope_Canvas& c = *pImage;
        c.Set_Font_Size(8);
        c.Set_Brush_Color(clrBK);
        c.Fill_Rect(YSCALELOC);
        c.Fill_Rect(YSCALELOC2);
        const int32_t k = pScpWorker->Get_Shown_CH_Count();
        const int32_t th = c.Text_Height("1234");
        // The block height is kept in 64 bits so that the sums below cannot overflow; y32 clamps
        // them back for the canvas.
        const int64_t m = int64_t(th) * k;
        const int64_t yBot = SCRLOC.B - m;
        const int32_t L = SCRLOC.L, T = SCRLOC.T, B = SCRLOC.B;
        bool middle = false;
        int64_t yMid = 0, yMidB = 0;
        // The middle block is dropped, and the selection with it, when it cannot fit between the
        // other two. With SCRLOC.B at 300 and 14-pixel text, 5 channels need 148 against a yBot of
        // 230 and fit; 10 channels need 288 against 160 and do not.
        if (3 + 2 * m + 5 > yBot) {
            nSelMarker = -1;
        } else if (nHGridCnt >= 2) {
            // A row chosen on an older, larger grid (or none drawn yet) is not a row of
            // this one: the middle row stands in for it.
            if (nSelMarker < 0 || nSelMarker >= nHGridCnt) nSelMarker = nHGridCnt / 2;
            middle = true;
            yMid = nHGridY[nSelMarker];
            // The block is centred on its row, then pushed clear of the top or bottom block. With
            // a block height of 70 and the row at 40 it would start at 5, so it moves to 78. The
            // room test above ensures that one push does not cause an overlap at the other end.
            yMidB = yMid - m / 2;
            if (3 + m > yMidB) yMidB = 3 + m + 5;
            else if (yMidB + m > yBot) yMidB = yBot - m - 5;
        }
        auto y32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        // Draws a short tick at the level, then two slanted lines that open from it to the top and
        // bottom of the label block.
        auto bracket = [&](int32_t level, int64_t block) {
            c.Move_To(L, level);
            c.Line_To(L - 10, level);
            c.Move_To(L - 20, y32(block));
            c.Line_To(L - 5, level);
            c.Line_To(L - 20, y32(block + m));
        };
        c.Set_Pen_Color(clrGrid);
        bracket(T, 3);
        if (middle) bracket(y32(yMid), yMidB);
        bracket(B, yBot);
        c.Set_Brush_Color(clrBK);
        int32_t j = 0;
        for (int32_t i = 0; i < pScpWorker->Get_CH_Count(); ++i) {
            const CSCP_CHITEM_II* ch = pScpWorker->Get_CH(i);
            if (!Shown(ch)) continue;
            const int32_t n = i + 1;
            c.Set_Font_Color(ch->nColor);
            c.Text_Out(3, y32(int64_t(j) * th + 3), Label("[%d]%0.2f", n, ch->Max * ch->Scaler));
            if (middle) {
                // Linear between Max at row 0 and min at the last row: Max 5, min 0 and row 2 of 6
                // give 3. The divisor cannot be zero, since middle is set only with at least two
                // rows.
                const float v = float(ch->Max - (ch->Max - ch->min) * nSelMarker / (nHGridCnt - 1));
                c.Text_Out(6, y32(int64_t(j) * th + yMidB), Label("[%d]%0.2f", n, double(v) * ch->Scaler));
            }
            c.Text_Out(3, y32(int64_t(j) * th + yBot), Label("[%d]%0.2f", n, ch->min * ch->Scaler));
            ++j;
        }
        Wait_Draw();
        if (pUI_Form)
            if (CSCOPE_WORKER* second = pUI_Form->Get_MDS_Scope_Worker(1)) DrawValueScale_MDS(second);
        Save_Background();
    } catch (const std::exception& e) {
        Fail("DrawMaxMinScale_M2", e.what());
    } catch (...) {
        Fail("DrawMaxMinScale_M2", "UNKE");
    }
}

// Mirrors the three blocks on the right edge for the second worker, with fixed 12-pixel lines. The
// middle block is always the midpoint of Max and min and ignores nSelMarker. It neither clears its
// area nor sets the font size; DrawMaxMinScale_M2 does both before calling.
void CSCOPE_GRAPH_SCOPE::DrawValueScale_MDS(CSCOPE_WORKER* second)
{
    try {
        if (!pImage || !second) return;
        IScope_Canvas& c = *pImage;
        const int32_t k = second->Get_Shown_CH_Count();
        const int32_t R = SCRLOC.R, T = SCRLOC.T, B = SCRLOC.B;
        const int32_t rows = 12 * k;
        const int32_t yBot = B - rows + 12;
        const int32_t yMidB = (T + B) / 2 - rows / 2;
        const int32_t yMid = (T + B) / 2;
        c.Set_Pen_Color(clrGrid);
        auto bracket = [&](int32_t level, int32_t block) {
            c.Move_To(R, level);
            c.Line_To(R + 10, level);
            c.Move_To(R + 10, block);
            c.Line_To(R, level);
            c.Line_To(R + 10, block + rows);
        };
        bracket(T, 3);
        bracket(yMid, yMidB);
        bracket(B, yBot);
        int32_t j = 0;
        for (int32_t i = 0; i < second->Get_CH_Count(); ++i) {
            const CSCP_CHITEM_II* ch = second->Get_CH(i);
            if (!Shown(ch)) continue;
            const int32_t n = i + 1;
            c.Set_Font_Color(ch->nColor);
            c.Text_Out(R + 10, j * 12 + 3, Label("[%d]%0.2f", n, ch->Max * ch->Scaler));
            c.Text_Out(R + 10, j * 12 + yMidB, Label("[%d]%0.2f", n, (ch->Max + ch->min) / 2 * ch->Scaler));
            c.Text_Out(R + 10, j * 12 + yBot, Label("[%d]%0.2f", n, ch->min * ch->Scaler));
            ++j;
        }
        Wait_Draw();
    } catch (const std::exception& e) {
        Fail("DrawValueScale_MDS", e.what());
    } catch (...) {
        Fail("DrawValueScale_MDS", "UNKE");
    }
}

// Selects the grid row near the click, for DrawMaxMinScale_M2 to use when it next draws. A miss
// returns -1 and leaves the earlier selection alone.
int32_t CSCOPE_GRAPH_SCOPE::Hit_Test_CH_Marker(Scope_Point pt)
{
    if (!(pt.X > SCRLOC.L - 10 && pt.X < SCRLOC.L + 10)) return -1;
    // The limits are exclusive, so a row catches up to 9 pixels either side. Where zones overlap
    // the upper row wins: with rows at 100 and 115, a click at 108 picks the one at 100.
    for (int32_t i = 0; i < std::min(nHGridCnt, 21); ++i)
        if (pt.Y > nHGridY[i] - 10 && pt.Y < nHGridY[i] + 10) {
            nSelMarker = i;
            return i;
        }
    return -1;
}
