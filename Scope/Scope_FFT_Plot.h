// The FFT window's picture and view operations, kept in the core so that the sanitizer
// builds and the tests reach them without a screen: clearing the plot, drawing the
// spectrum of the shown channels with both axes' ticks, the tool buttons' view changes
// (with their "Out of boundaries!" refusals), the zoom to a rubber band and the cursor
// read-out. It paints through IScope_Canvas; the window owns the canvas and the worker.
// A value that is not finite is never drawn: its curve is lifted there and goes on at the
// next finite value. Beside it, the window's texts: its caption, the RMS cells and the
// "On-Line" tab's range.
#pragma once
#include "Scope/Scope_Canvas.h"

#include <cstdint>
#include <string>

class CScopeFFT_Worker;
class CSCOPE_WORKER;

// The caption after a computation: "FFT", "FFT , RMS" or "RMS" (empty for neither), then
// " : ", N and " Points".
std::string Scope_FFT_Caption(bool fft, bool rms, int32_t points);
// A value in the pattern "000.000": at least three integer digits, three decimals; "--"
// for a value that is not finite.
std::string Scope_FFT_Format_000(double v);
// A channel's RMS cell: "N/A" for a channel that does not exist or is not used, its
// scaled RMS when it is shown, "--" otherwise.
std::string Scope_FFT_RMS_Text(const CScopeFFT_Worker& fft, int32_t ch);
// The "On-Line" tab's Start and End (blanks around them removed) as integers; false
// unless both are whole decimal numbers within 32 bits.
bool Scope_FFT_Parse_Range(const std::string& start, const std::string& end, int32_t& s, int32_t& e);
// Gives every channel the range as its FFT and RMS range.
void Scope_FFT_Set_Ranges(CSCOPE_WORKER& worker, int32_t s, int32_t e);

class CScope_FFT_Plot {
public:
    static constexpr int32_t kLeft = 40;
    static constexpr int32_t kBackColor = 0x00808000;   // teal: red 0, green 128, blue 128

    enum class Tool { ShowAll, ZoomIn, ZoomOut, ShiftLeft, ShiftRight, ShiftUp, ShiftDown };

    CScope_FFT_Plot(CScopeFFT_Worker& worker, IScope_Canvas& image) : fft(worker), img(image) {}

    // The worker's plot rectangle from the picture: left 40, top 0, right = width,
    // bottom = height - 50.
    void Setup_Rect();
    void Clear_Plot();
    // Draws the spectrum of bins start..end between minV and maxV (the worker cuts them);
    // false, with nothing drawn, when the worker has no spectrum or the range no scale.
    bool Draw_FFT(int32_t start, int32_t end, double maxV, double minV);
    // Clears and redraws for a tool button; false, view unchanged, with the refusal
    // ("Out of boundaries!") in `refusal` for a shift beyond the bins.
    bool Apply_Tool(Tool tool, std::string& refusal);
    // The view of a rubber band (left, top, right, bottom in pixels); false for a band not
    // wider or taller than 2 pixels, or a plot without size.
    bool Zoom_To_Band(const Scope_Rect& band);
    // The read-out at a pixel of the plot: the bin under it (point) and the text written
    // into the black box under the plot. False left of the plot or without a spectrum.
    bool Read_Out(int32_t x, int32_t y, int32_t& point, std::string& text);

private:
    CScopeFFT_Worker& fft;
    IScope_Canvas& img;
    void Draw_Ticks();
};
