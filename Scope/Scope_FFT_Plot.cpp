// The FFT window's picture and view operations (see the header).
#include "Scope/Scope_FFT_Plot.h"

#include "Scope/CSCOPE_FFT_WORKER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_Label_Width.h"
#include "app/Str_Utils.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kBlack = 0x000000;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kFuchsia = 0xFF00FF;

// A tick's number as the window prints it: up to fifteen significant digits, no
// trailing zeros.
std::string Tick_Text(double v) { return Str_Printf("%.15g", v); }

// A pixel offset from another, saturated like every computed pixel (a rectangle may lie
// anywhere in the 32-bit range).
int32_t Off(int32_t a, int32_t d) { return Trunc_To_Int32(double(a) + d, INT32_MIN); }

} // namespace

void CScope_FFT_Plot::Setup_Rect() { fft.Set_Draw_Rect(kLeft, 0, img.Width(), Off(img.Height(), -50)); }

void CScope_FFT_Plot::Clear_Plot()
{
    const int32_t w = img.Width(), h = img.Height(), bottom = fft.nBottom;
    img.Set_Brush_Color(kBackColor);
    img.Fill_Rect({kLeft, 0, w, Off(bottom, 1)});
    img.Set_Brush_Color(kBlack);
    img.Fill_Rect({kLeft, Off(bottom, 1), w, h});
    img.Fill_Rect({0, 0, kLeft, h});
}

bool CScope_FFT_Plot::Draw_FFT(int32_t start, int32_t end, double maxV, double minV)
{
    if (!fft.Is_FFT_Ready()) return false;
    // Must come first: the loop and Draw_Ticks read the view and its scales back from the worker.
    // Nothing is cleared here, so callers run Clear_Plot before.
    if (!fft.Set_Draw_Range(start, end, minV, maxV)) return false;
    const CSCOPE_WORKER* w = fft.Get_Scope_Worker();
    const int32_t first = Trunc_To_Int32(fft.ROD_start, INT32_MIN);
    // A range of 0..1 over a single bin draws that bin alone.
    const int32_t last = std::min(Trunc_To_Int32(fft.ROD_end, INT32_MIN), fft.nFFTDataSize - 1);
    for (int32_t c = 0; c < fft.Get_Channel_Count(); ++c) {
        const CSCP_CHITEM_II* ch = w->Get_CH(c);
        const float* m = fft.Get_Magnitudes(c);
        if (!ch || !ch->Used || !ch->Show || !m) continue;
        img.Set_Pen_Color(ch->nColor);
        double x = kLeft;
        bool down = false;
        // Bins that fall into one pixel column are drawn as the column's highest one: a
        // line through every bin of a long spectrum would go up and down across the
        // whole column and paint the plot solid.
        bool held = false;
        int32_t col = 0;
        double col_y = 0.0;
        // Emits the held column once: a pen move for the first point of a stretch, a line for
        // later ones. It clears held, so a further call without a new bin does nothing.
        const auto put = [&] {
            if (!held) return;
            const int32_t yi = Trunc_To_Int32(col_y, INT32_MIN);
            if (down) img.Line_To(col, yi);
            else img.Move_To(col, yi);
            down = true;
            held = false;
        };
        for (int32_t b = first; b <= last; ++b) {
            // x advances for a bin that is not finite too, so a gap keeps its width and later bins
            // their place.
            if (b > first) x += fft.dPixelPerPoint;
            const double y = (fft.ROD_maxV - double(m[b])) * fft.dPixelPerValue;
            if (!std::isfinite(y)) {
                put();
                down = false;
                continue;
            }
            const int32_t xi = Trunc_To_Int32(x, INT32_MIN);
            if (held && xi == col) {
                // A smaller y is higher on the picture. With 0.25 pixels per bin, the first four
                // bins lie at x 40 to 40.75 and all end in column 40 as one point.
                col_y = std::min(col_y, y);
                continue;
            }
            put();
            col = xi;
            col_y = y;
            held = true;
        }
        put();
    }
    Draw_Ticks();
    return true;
}

void CScope_FFT_Plot::Draw_Ticks()
{
    const int32_t w = img.Width(), h = img.Height(), bottom = fft.nBottom;
    const double span_px = double(fft.nRight) - double(fft.nLeft);
    img.Set_Brush_Color(kBlack);
    img.Fill_Rect({0, Off(bottom, 1), w, h});
    img.Set_Font_Color(kFuchsia);
    img.Set_Font_Size(10);
    img.Set_Pen_Color(kWhite);

    const SCALER_UNIT_DS& X = fft.X_Axis;
    double v = X.dBaseGrid;
    // The axis's unit under its right end; a tick's number that would run into it or into
    // the number before it is left out (the tick stays).
    const std::string unit = "[Hz]";
    const int64_t unit_x = int64_t(w) - Scope_Label_Width(unit, 10) - 2;
    img.Text_Out(int32_t(unit_x), Off(bottom, 11), unit);
    int64_t free_from = INT64_MIN;
    for (int i = 0; i < 9; ++i) {
        // The step is added before the test, so the grid's base gets no tick here, unlike on the Y
        // axis below.
        v += X.dUnitValue;
        if (v < X.dValueS || X.dSpanRange == 0) continue;
        // With dValueS 100, dSpanRange 400 and a plot 600 pixels wide, v = 200 lands at 0.25 * 600
        // + 40 = 190. The test above also keeps a zero span from dividing.
        const int32_t px = Trunc_To_Int32((v - X.dValueS) / X.dSpanRange * span_px + kLeft, INT32_MIN);
        img.Move_To(px, Off(bottom, 1));
        img.Line_To(px, Off(bottom, 9));
        const std::string text = Tick_Text(v);
        const int32_t tx = Off(px, -8);
        if (tx < free_from || int64_t(tx) + Scope_Label_Width(text, 10) + 4 > unit_x) continue;
        img.Text_Out(tx, Off(bottom, 11), text);
        // Moves on only when a number was painted, so a left-out one does not block the next. A
        // text 20 pixels wide at 182 frees the row from 206.
        free_from = int64_t(tx) + Scope_Label_Width(text, 10) + 4;
    }
    const SCALER_UNIT_DS& Y = fft.Y_Axis;
    v = Y.dBaseGrid;
    for (int k = 0; k <= 9; ++k) {
        if (k > 0) v += Y.dUnitValue;
        // Repeated adding leaves a residue where zero is meant (-0.3 plus three times 0.1 gives
        // about 3e-17), which would be printed as such a number.
        if (std::fabs(v) < 1e-10) v = 0;
        if (v < Y.dValueS || Y.scaler_unit == 0) continue;
        // v is in the axis's scaled unit and is divided back to the spectrum's own. With
        // scaler_unit 0.5, v = 10 stands for 20; under a ROD_maxV of 50 at 3 pixels per value it
        // lies at (50 - 20) * 3 = 90.
        const int32_t py = Trunc_To_Int32((fft.ROD_maxV - v / Y.scaler_unit) * fft.dPixelPerValue, INT32_MIN);
        img.Move_To(35, py);
        img.Line_To(40, py);
        img.Text_Out(1, py, Tick_Text(v));
    }
}

bool CScope_FFT_Plot::Apply_Tool(Tool tool, std::string& refusal)
{
    refusal.clear();
    if (!fft.Is_FFT_Ready()) return false;
    // The changes are made on copies; a refused shift returns before Clear_Plot, so picture and
    // view stay as they were.
    double s = fft.ROD_start, e = fft.ROD_end, hi = fft.ROD_maxV, lo = fft.ROD_minV;
    const int32_t last = fft.nFFTDataSize - 1;
    switch (tool) {
    case Tool::ShowAll:
        s = 0;
        e = last;
        hi = fft.FFTV_Max;
        lo = fft.FFTV_Min;
        break;
    case Tool::ZoomIn:
        // Each limit moves by a tenth of its own value, not of the span: bins 100 to 1000 become
        // 110 to 900, and a start of 0 stays.
        s += 0.1 * s;
        e -= 0.1 * e;
        hi -= 0.1 * hi;
        lo -= 0.1 * lo;
        break;
    case Tool::ZoomOut:
        s -= 0.1 * s;
        e += 0.1 * e;
        hi += 0.1 * hi;
        lo += 0.1 * lo;
        break;
    case Tool::ShiftLeft:
        // The curve moves left, so the view goes to higher bins. With last = 511, an end of 501
        // may still shift to 511, one of 502 is refused.
        if (last < e + 10) {
            refusal = "Out of boundaries!";
            return false;
        }
        s += 10;
        e += 10;
        break;
    case Tool::ShiftRight:
        if (s - 10 < 0) {
            refusal = "Out of boundaries!";
            return false;
        }
        s -= 10;
        e -= 10;
        break;
    case Tool::ShiftUp:
        hi -= 0.1 * hi;
        lo += 0.1 * lo;
        break;
    case Tool::ShiftDown:
        hi += 0.1 * hi;
        lo -= 0.1 * lo;
        break;
    }
    Clear_Plot();
    return Draw_FFT(Trunc_To_Int32(s, INT32_MIN), Trunc_To_Int32(e, INT32_MIN), hi, lo);
}

bool CScope_FFT_Plot::Zoom_To_Band(const Scope_Rect& band)
{
    if (!fft.Is_FFT_Ready()) return false;
    const int32_t l = std::min(band.L, band.R), r = std::max(band.L, band.R);
    const int32_t t = std::min(band.T, band.B), b = std::max(band.T, band.B);
    if (!(int64_t(r) - l > 2 || int64_t(b) - t > 2)) return false;
    const double w = double(fft.nRight) - double(fft.nLeft), h = double(fft.nBottom) - double(fft.nTop);
    if (w == 0 || h == 0) return false;
    const double span = fft.ROD_end - fft.ROD_start, vspan = fft.ROD_maxV - fft.ROD_minV;
    // The inverse of the drawing's pixel mapping. With ROD_start 100, a span of 400 bins and a
    // width of 600, pixels 190 and 340 give bins 200 and 300; a band reaching outside is cut to
    // the existing bins.
    const int32_t s = std::max(0, Trunc_To_Int32((double(l) - kLeft) * span / w + fft.ROD_start, INT32_MIN));
    const int32_t e = std::min(fft.nFFTDataSize - 1, Trunc_To_Int32((double(r) - kLeft) * span / w + fft.ROD_start, INT32_MIN));
    const double lo = (double(fft.nBottom) - b) * vspan / h + fft.ROD_minV;
    const double hi = fft.ROD_maxV - vspan * t / h;
    Clear_Plot();
    return Draw_FFT(s, e, hi, lo);
}

bool CScope_FFT_Plot::Read_Out(int32_t x, int32_t y, int32_t& point, std::string& text)
{
    if (!fft.Is_FFT_Ready() || x < kLeft) return false;
    // Adding 0.5 before the cut picks the nearest bin: 12.6 gives 13. The frequency and amplitude
    // are asked for the pixel itself, not for this bin or a curve.
    point = Trunc_To_Int32(fft.Pixel_To_Point(x) + 0.5, INT32_MIN);
    text = Str_Printf("X[%d]:%0.1f(HZ), Y: %0.1f(amp) ", point, fft.Pixel_To_Freq(x), fft.Pixel_To_Amp(y));
    img.Set_Brush_Color(kBlack);
    img.Fill_Rect({kLeft, Off(fft.nBottom, 30), img.Width(), img.Height()});
    img.Set_Font_Color(kWhite);
    img.Set_Font_Size(10);
    img.Text_Out(kLeft, Off(fft.nBottom, 30), text);
    return true;
}

std::string Scope_FFT_Caption(bool fft, bool rms, int32_t points)
{
    std::string c;
    if (fft && rms)
        c = "FFT , RMS";
    else if (fft)
        c = "FFT";
    else if (rms)
        c = "RMS";
    return c + " : " + std::to_string(points) + " Points";
}

std::string Scope_FFT_Format_000(double v)
{
    if (!std::isfinite(v)) return "--";
    // The width of 7 counts the point and would count a sign, so the absolute value is printed and
    // the sign put before it: -1.5 gives -001.500.
    const std::string digits = Str_Printf("%07.3f", std::fabs(v));
    // A value that rounds to zero shows no sign.
    return v < 0 && digits != "000.000" ? "-" + digits : digits;
}

std::string Scope_FFT_RMS_Text(const CScopeFFT_Worker& fft, int32_t ch)
{
    const CSCOPE_WORKER* w = fft.Get_Scope_Worker();
    const CSCP_CHITEM_II* item = w ? w->Get_CH(ch) : nullptr;
    if (!item || !item->Used) return "N/A";
    if (!item->Show) return "--";
    return Scope_FFT_Format_000(fft.Get_RMS(ch, true));
}

namespace {

bool Parse_Int32(const std::string& text, int32_t& out)
{
    const size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos) return false;
    const size_t b = text.find_last_not_of(" \t");
    const std::string t = text.substr(a, b - a + 1);
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would make a good
    // number fail.
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    if (errno != 0 || end != t.c_str() + t.size() || v < INT32_MIN || v > INT32_MAX) return false;
    out = int32_t(v);
    return true;
}

} // namespace

bool Scope_FFT_Parse_Range(const std::string& start, const std::string& end, int32_t& s, int32_t& e)
{
    // Both go to locals first, so s and e keep their values when either text fails.
    int32_t a = 0, b = 0;
    if (!Parse_Int32(start, a) || !Parse_Int32(end, b)) return false;
    s = a;
    e = b;
    return true;
}

void Scope_FFT_Set_Ranges(CSCOPE_WORKER& worker, int32_t s, int32_t e)
{
    // Unused channels get the range too, stored as given, with no ordering or cutting.
    for (int32_t i = 0; i < worker.Get_CH_Count(); ++i) {
        CSCP_CHITEM_II* ch = worker.Get_CH(i);
        if (!ch) continue;
        ch->FFT_start = ch->RMS_s = s;
        ch->FFT_end = ch->RMS_e = e;
    }
}
