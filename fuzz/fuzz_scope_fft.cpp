// The FFT worker on fuzzed captures: channel and sample counts, sample values (float and
// double bit patterns, NaN, infinities, huge numbers), rings that wrapped, used and shown
// flags, FFT and RMS ranges, the scope type and period, then a fuzzed sequence of the
// transform, RMS, draw ranges, pixel conversions, the state listing and the plot's
// drawing, tool buttons, band zoom and read-out. Nothing may be
// undefined (UBSan) or read outside a queue (ASan: every ring is exactly as large as its
// slots), every copy stays within the samples held, and a draw range that is accepted
// leaves finite scales.
#include "Scope/CSCOPE_FFT_WORKER.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_FFT_Plot.h"
#include "fuzz_null_canvas.h"
#include "fuzz_reader.h"
#include "fuzz_temp_folders.h"
#include "platform/Error.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Channels, ranges and pixels: plausible ones up to a little past the largest ring.
int32_t fft_index(Fuzz_Reader& r) { return r.any_index(-5, 300); }

void check_scales(const CScopeFFT_Worker& f)
{
    const double v[] = {f.dPixelPerPoint, f.dPixelPerValue, f.X_Axis.dValueS, f.X_Axis.dValueE,
                        f.X_Axis.dUnitValue, f.Y_Axis.dValueS, f.Y_Axis.dValueE, f.Y_Axis.dUnitValue};
    for (double x : v)
        if (!std::isfinite(x)) std::abort();
    if (f.ROD_start < 0 || f.ROD_end > (f.nFFTDataSize > 1 ? f.nFFTDataSize - 1 : 1) || f.ROD_end <= f.ROD_start)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        Fuzz_Temp_Folders("scope_fft");
        static Quiet_Ui ui;
        platform::set_ui(&ui);
        return true;
    }();
    (void)once;
    Fuzz_Reader r(data, size);
    static const int16_t kTypes[] = {503, 505, 211, 848, 999};
    CSCOPE_WORKER w;
    w.InitCH(int16_t(r.small(1, 6)));
    w.ScpType = kTypes[r.byte() % 5];
    w.nLowRatePeriod = r.small(-1, 15);
    for (int32_t i = 0; i < w.TotChNo; ++i) {
        CSCP_CHITEM_II& ch = *w.Get_CH(i);
        const int ring = r.small(0, 300);
        if (ring > 0) {
            ch.DataQue->Create_Buffer(ring);
            for (int k = int(r.byte()) * 2; k > 0; --k) ch.DataQue->Push(r.any_value());
        }
        ch.Used = r.flag();
        ch.Show = r.flag();
        ch.Scaler = r.any_value();
        ch.FFT_start = fft_index(r);
        ch.FFT_end = fft_index(r);
    }
    CScopeFFT_Worker f;
    Fuzz_Null_Canvas img(false, 12);
    CScope_FFT_Plot plot(f, img);
    f.Set_Draw_Rect(fft_index(r), fft_index(r), fft_index(r), fft_index(r));
    if (r.flag()) {
        img.w = r.small(0, 200) * 8;
        img.h = r.small(0, 100) * 8;
        plot.Setup_Rect();
    }
    f.bUseOriginalScale = r.flag();
    try {
        f.Init_Array(&w);
    } catch (const platform::app_error&) {
    }
    for (int step = 0; step < 16; ++step) {
        switch (r.byte() % 10) {
        case 7: plot.Draw_FFT(fft_index(r), fft_index(r), r.any_value(), r.any_value()); break;
        case 8: {
            std::string why;
            plot.Apply_Tool(CScope_FFT_Plot::Tool(r.small(0, 6)), why);
            break;
        }
        case 9: {
            int32_t point = 0;
            std::string text;
            plot.Zoom_To_Band({fft_index(r), fft_index(r), fft_index(r), fft_index(r)});
            plot.Read_Out(fft_index(r), fft_index(r), point, text);
            break;
        }
        case 0: f.DO_FFT(); break;
        case 1: f.Calc_RMS(fft_index(r), fft_index(r)); break;
        case 2: {
            const bool ok = f.Set_Draw_Range(fft_index(r), fft_index(r), r.any_value(), r.any_value());
            if (ok) check_scales(f);
            break;
        }
        case 3: (void)f.Pixel_To_Point(fft_index(r)); (void)f.Pixel_To_Freq(fft_index(r)); (void)f.Pixel_To_Amp(fft_index(r)); break;
        case 4: (void)f.Get_RMS(r.small(-1, 7), r.flag()); (void)f.Get_Freq_Per_Point(); (void)f.Get_Y_Scaler(); break;
        case 5: f.bUseOriginalScale = r.flag(); break;
        default: if (r.byte() % 8 == 0) f.Debug_Print("fuzz"); break;
        }
    }
    return 0;
}
