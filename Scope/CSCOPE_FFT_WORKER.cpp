// The spectrum and RMS worker (see the header). The transform is the real FFT of
// Scope/Real_Fft, in single precision, whose half spectrum is rearranged into the layout
// the magnitudes are read from: the real parts of bins 0 to N/2 in elements 0 to N/2, the
// imaginary part of bin k in element N/2 + k for k = 1 to N/2 - 1.
#include "Scope/CSCOPE_FFT_WORKER.h"

#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_BUFFER_SCP_DS.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Real_Fft.h"
#include "Scope/Scope_Queue_Read_Guard.h"
#include "Scope/Spectrum_Kernels.h"
#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "device/Device.h"
#include "platform/Error.h"
#include "stream/CQueue_Short.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <new>

// Per-window working storage, built by Init_Array for one N and dropped by Free_Array. DO_FFT runs
// the channels one after another through the single centred and half buffers, so a channel's
// results must be moved out before the next one is transformed.
struct CScopeFFT_Worker::Engine {
    explicit Engine(int32_t n) : fft(n) {}
    spectrum::Real_Fft fft;   // its tables for N, made once
    std::vector<std::complex<float>> half;   // N/2 + 1 bins
    std::vector<float> centred;              // one channel's samples less their mean
    std::vector<const float*> rows;          // every channel's samples, for their sums
    std::vector<double> sums;
};

namespace {

// A sample as float32; beyond float's range it becomes an infinity of its sign rather
// than a conversion the language leaves undefined.
float To_Float(double v)
{
    // The comparisons are made in double, before the narrowing. A NaN fails both tests and passes
    // through the cast as a NaN.
    if (v > double(FLT_MAX)) return HUGE_VALF;
    if (v < -double(FLT_MAX)) return -HUGE_VALF;
    return float(v);
}

// Copies n samples of the queue, from its held sample `from` on (below 0 counts as 0),
// into out; what the queue does not hold stays 0. The count and the oldest slot are
// loaded once, so a sample appended meanwhile is not read half-published.
void Copy_Held(const CQueue_Short& q, int64_t from, int32_t n, float* out)
{
    // Zeroing comes first because each early return below, and a queue shorter than the request,
    // relies on it. With 5 samples held, from = 3 and n = 4, two samples are copied and the last
    // two elements stay 0.
    std::fill(out, out + n, 0.0f);
    if (!q.bAllocated || !q.pData || q.nSize <= 0) return;
    const int64_t count = q.nCount.load(std::memory_order_acquire);
    if (from < 0) from = 0;
    if (count <= 0 || from >= count) return;
    const int64_t take = std::min<int64_t>(n, count - from);
    // Held sample numbers count from the oldest one, so they are turned into a ring slot here.
    // With nSize 8, nOldest 6 and from 3 the copy starts at slot 9 % 8 = 1. The sum is 64-bit so
    // that it cannot overflow before the modulo.
    int64_t slot = (int64_t(q.nOldest.load(std::memory_order_acquire)) + from) % q.nSize;
    for (int64_t k = 0; k < take; ++k) {
        out[k] = To_Float(q.pData[slot]);
        if (++slot >= q.nSize) slot = 0;
    }
}

// The number of samples a channel holds, 0 when the item, its queue or the queue's storage is
// absent. Callers subtract 1 to get the last index, so an empty channel gives -1 and therefore an
// empty range.
int32_t Held_Count(const CSCP_CHITEM_II* ch)
{
    if (!ch || !ch->DataQue || !ch->DataQue->bAllocated) return 0;
    return ch->DataQue->nCount.load(std::memory_order_acquire);
}

// The worker itself must not be null; both callers test it before they build the guard. Only a
// missing device is handled here, by a null link.
BASE_COMM* Link_Of(const CSCOPE_WORKER* w) { return w->pDevice ? w->pDevice->Get_Comm() : nullptr; }

// The single test for taking part in the FFT copy, the extremes and the RMS values. It accepts
// null, so the result of Get_CH can be passed straight in.
bool Is_Drawn(const CSCP_CHITEM_II* ch) { return ch && ch->Used && ch->Show; }

} // namespace

CScopeFFT_Worker::CScopeFFT_Worker() = default;

CScopeFFT_Worker::~CScopeFFT_Worker()
{
    Free_Array();
    Free_RMS_Array();
}

// Besides the buffers this unbinds the capture, so Calc_RMS fails and Get_RMS returns 0 until
// Init_Array binds one again. RMS results are left alone; Free_RMS_Array drops those.
bool CScopeFFT_Worker::Free_Array()
{
    try {
        pEngine.reset();
        Input.clear();
        Transform.clear();
        Magnitudes.clear();
        // clear() alone keeps the capacity; shrink_to_fit asks for the memory to be given back as
        // well.
        Input.shrink_to_fit();
        Transform.shrink_to_fit();
        Magnitudes.shrink_to_fit();
        nFFT_Point_Size = 0;
        nFFTDataSize = 0;
        pScpWorker = nullptr;
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Free_Array()") + e.what());
        return false;
    }
}

// Emptying RMS_Result is what makes Is_RMS_Ready false. Calc_RMS calls this first, so a failed
// calculation does not leave the previous values on show.
bool CScopeFFT_Worker::Free_RMS_Array()
{
    try {
        RMS_Samples.clear();
        RMS_Samples.shrink_to_fit();
        RMS_Result.clear();
        nRMS_Point_Size = 0;
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Free_RMS_Array()") + e.what());
        return false;
    }
}

// Must run before DO_FFT and Calc_RMS, since it alone binds the capture and builds the engine. The
// old arrays are freed before the new ones are allocated, so both sets are never held together.
bool CScopeFFT_Worker::Init_Array(CSCOPE_WORKER* worker)
{
    Free_Array();
    pScpWorker = worker;
    if (!worker) throw platform::app_error("Scope Worker object is NULL!");
    // The receive thread may be appending while the stream runs: the copy holds the
    // queues as the scope window's own reads do.
    Scope_Queue_Read_Guard guard(worker, Link_Of(worker));
    // The base channel alone decides N for all channels. The others are read from their own
    // FFT_start and padded with zeros where they hold less.
    const CSCP_CHITEM_II* base = worker->Find_First_Data_CH();
    if (!base) throw platform::app_error("Data is not ready!");
    try {
        // The range is cut to the recorded samples before N is chosen: reading on past
        // the last sample would wrap into the ring's oldest ones.
        const int64_t first = std::max<int64_t>(0, base->FFT_start);
        const int64_t last = std::min<int64_t>(base->FFT_end, int64_t(Held_Count(base)) - 1);
        // N is the largest power of two not above d, and at least 1. A range of 0 to 1500 gives d
        // = 1499 and N = 1024. An empty base channel has last = -1, which leaves N = 1 and
        // nFFTDataSize = 0, so Is_FFT_Ready stays false.
        const int64_t d = last - first - 1;
        int32_t n = 1;
        while (int64_t(n) * 2 <= d) n *= 2;
        nFFT_Point_Size = n;
        nFFTDataSize = n >> 1;

        const int32_t chs = worker->Get_CH_Count();
        // Every channel gets a row, drawn or not, so that a row index equals the worker's channel
        // index. Rows of channels that are not drawn stay zero.
        Input.assign(size_t(chs), std::vector<float>(size_t(n), 0.0f));
        Transform.assign(size_t(chs), std::vector<float>(size_t(n), 0.0f));
        Magnitudes.assign(size_t(chs), std::vector<float>(size_t(nFFTDataSize), 0.0f));
        pEngine = std::make_unique<Engine>(n);
        pEngine->half.assign(size_t(n / 2 + 1), {});
        pEngine->centred.assign(size_t(n), 0.0f);

        for (int32_t i = 0; i < chs; ++i) {
            const CSCP_CHITEM_II* ch = worker->Get_CH(i);
            if (Is_Drawn(ch) && ch->DataQue) Copy_Held(*ch->DataQue, ch->FFT_start, n, Input[size_t(i)].data());
        }
        return true;
    } catch (const std::bad_alloc&) {
        ErrMsg::Last_Err_Text = std::string("Out of Memory !");
        // Free_Array clears the binding; it is put back so that RMS values can still be calculated
        // after the spectrum arrays did not fit in memory.
        CSCOPE_WORKER* keep = pScpWorker;
        Free_Array();
        pScpWorker = keep;
        return false;
    }
}

// Works only on the copies made by Init_Array, so it needs no queue guard. The samples in Input
// are not altered: the mean is removed into the scratch buffer, and Get_Input still returns them
// as recorded.
bool CScopeFFT_Worker::DO_FFT()
{
    try {
        if (!pEngine) throw platform::app_error("No samples");
        const int32_t n = nFFT_Point_Size;
        const int32_t half = nFFTDataSize;
        // With N = 1 there are no magnitude bins, so the transform is skipped and the call still
        // succeeds.
        if (half > 0) {
            Engine& e = *pEngine;
            e.rows.clear();
            for (const std::vector<float>& in : Input) e.rows.push_back(in.data());
            e.sums.resize(Input.size());
            spectrum::Sums_In_Order(e.rows.data(), e.rows.size(), n, e.sums.data());
            for (size_t c = 0; c < Input.size(); ++c) {
                // Without this step a constant offset in the signal would show up as a large value
                // in bin 0 and flatten the rest of the plot. The mean is taken over all N
                // elements, including zeros that pad a short channel.
                const double mean = e.sums[c] / double(n);
                spectrum::Centre(Input[c].data(), n, mean, e.centred.data());
                e.fft.Forward(e.centred.data(), e.half.data());
                spectrum::Spread_And_Magnitudes(e.half.data(), half, Transform[c].data(), Magnitudes[c].data());
            }
        }
        Find_FFT_Max_Min();
        return true;
    } catch (const std::exception&) {
        asErrText = "CScopeFFT_Worker::DO_FFT" + std::to_string(98);
        return false;
    }
}

// Sets the extremes from which Get_Y_Scaler derives its factor. Without any magnitudes the
// previous extremes are kept.
void CScopeFFT_Worker::Find_FFT_Max_Min()
{
    if (Magnitudes.empty() || Magnitudes[0].empty()) return;
    FFTV_Min = FFTV_Max = Magnitudes[0][0];
    for (size_t c = 0; c < Magnitudes.size(); ++c) {
        if (!pScpWorker || !Is_Drawn(pScpWorker->Get_CH(int32_t(c)))) continue;
        for (float v : Magnitudes[c]) {
            if (v < FFTV_Min) FFTV_Min = v;
            if (v > FFTV_Max) FFTV_Max = v;
        }
    }
}

// Uses the capture bound by Init_Array but neither its FFT window nor its arrays, so DO_FFT need
// not have run. Every failure is reported as false, without a text.
bool CScopeFFT_Worker::Calc_RMS(int32_t start, int32_t end)
{
    try {
        if (!Free_RMS_Array()) throw platform::app_error("Func Free_RMS_Array() failed!");
        if (!pScpWorker) throw platform::app_error("Data is not ready!");
        // Held from before the sample count is read until the end of the call, so the range cut to
        // that count still fits when the samples are copied.
        Scope_Queue_Read_Guard guard(pScpWorker, Link_Of(pScpWorker));
        const CSCP_CHITEM_II* base = pScpWorker->Find_First_Data_CH();
        if (!base) throw platform::app_error("Data is not ready!");
        int64_t s = std::max<int32_t>(start, 0);
        int64_t e = std::min<int64_t>(end, int64_t(Held_Count(base)) - 1);
        if (e < s) throw platform::app_error("Data is not ready!");
        const int32_t chs = pScpWorker->Get_CH_Count();
        for (int32_t i = 0; i < chs; ++i) {
            CSCP_CHITEM_II* ch = pScpWorker->Get_CH(i);
            if (!ch) continue;
            // The cut range is written to the channel items, and the copy below reads its start
            // from there, so this loop must come first.
            ch->RMS_s = int32_t(s);
            ch->RMS_e = int32_t(e);
        }
        // Both ends belong to the range: 10 to 19 is 10 samples. The test above guarantees at
        // least one, so the division by n is defined.
        const int32_t n = int32_t(e - s + 1);
        nRMS_Point_Size = n;
        RMS_Result.assign(size_t(chs), 0.0);
        RMS_Samples.assign(size_t(chs), std::vector<float>(size_t(n), 0.0f));
        for (int32_t i = 0; i < chs; ++i) {
            const CSCP_CHITEM_II* ch = pScpWorker->Get_CH(i);
            if (ch && ch->DataQue) Copy_Held(*ch->DataQue, ch->RMS_s, n, RMS_Samples[size_t(i)].data());
        }
        for (int32_t i = 0; i < chs; ++i) {
            if (!Is_Drawn(pScpWorker->Get_CH(i))) continue;
            double sum = 0.0;
            // Each square is divided before it is added, which keeps the sum at the size of the
            // mean. Samples 3 and 4 give 4.5 + 8 = 12.5 and an RMS of about 3.54. Padding zeros of
            // a shorter channel count in n and lower its value.
            for (float x : RMS_Samples[size_t(i)]) sum += double(x) * double(x) / double(n);
            RMS_Result[size_t(i)] = std::sqrt(sum);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The stored value is unscaled; the channel's Scaler is applied on reading, so a changed Scaler
// takes effect without a new Calc_RMS. Returns 0 for an unknown channel or when no capture is
// bound.
double CScopeFFT_Worker::Get_RMS(int32_t ch, bool scaled) const
{
    if (ch < 0 || size_t(ch) >= RMS_Result.size() || !pScpWorker) return 0.0;
    const CSCP_CHITEM_II* item = pScpWorker->Get_CH(ch);
    if (!item) return 0.0;
    return scaled ? RMS_Result[size_t(ch)] * item->Scaler : RMS_Result[size_t(ch)];
}

// Already true once Init_Array has succeeded with N of 2 or more; until DO_FFT has run the
// magnitudes are all zero.
bool CScopeFFT_Worker::Is_FFT_Ready() const { return nFFTDataSize > 0 && !Magnitudes.empty() && pScpWorker; }

// The pointer covers nFFTDataSize values and is valid until the next Init_Array or Free_Array.
// Get_Transform and Get_Input follow the same rule with nFFT_Point_Size values.
const float* CScopeFFT_Worker::Get_Magnitudes(int32_t ch) const
{
    if (ch < 0 || size_t(ch) >= Magnitudes.size() || Magnitudes[size_t(ch)].empty()) return nullptr;
    return Magnitudes[size_t(ch)].data();
}

const float* CScopeFFT_Worker::Get_Transform(int32_t ch) const
{
    if (ch < 0 || size_t(ch) >= Transform.size() || Transform[size_t(ch)].empty()) return nullptr;
    return Transform[size_t(ch)].data();
}

const float* CScopeFFT_Worker::Get_Input(int32_t ch) const
{
    if (ch < 0 || size_t(ch) >= Input.size() || Input[size_t(ch)].empty()) return nullptr;
    return Input[size_t(ch)].data();
}

// To be called before Set_Draw_Range, which derives the pixels per bin and per value from this
// rectangle. The Pixel_To functions read the rectangle directly, so a change affects them at once.
void CScopeFFT_Worker::Set_Draw_Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    nLeft = left;
    nTop = top;
    nRight = right;
    nBottom = bottom;
}

namespace {

// The grid step of an axis span: the power of ten of the span's decade, halved when fewer
// than five steps would fit. False for a span that is not a positive finite number (its
// logarithm would become no power).
bool Grid_Unit(double span, bool below_one_down, double& unit)
{
    if (!std::isfinite(span) || !(span > 0.0)) return false;
    // Truncation goes toward zero. A span of 4000 has logarithm 3.6, so the unit is 1000, and as
    // only 4 steps fit it becomes 500. For 0.07 the logarithm is -1.15, which would give 0.1, more
    // than the span; with below_one_down it is lowered to -2.15 and the unit is 0.01.
    double l = std::log10(span);
    if (below_one_down && l < 0) l -= 1.0;
    unit = std::pow(10.0, std::trunc(l));
    if (!std::isfinite(unit) || !(unit > 0.0)) return false;
    if (span / unit < 5) unit /= 2;
    return true;
}

bool Fill_Axis(SCALER_UNIT_DS& a, double scaler, double from, double to, double span, double unit)
{
    a.scaler_unit = scaler;
    a.dValueS = from * scaler;
    a.dValueE = to * scaler;
    a.dSpanRange = span;
    a.dUnitValue = unit;
    // The base is the multiple of the unit next to the start on the side of zero: a start of 1250
    // with unit 500 gives 1000, a start of -1250 gives -1000.
    const double grid = std::trunc(a.dValueS / unit);
    a.dBaseGrid = unit * grid;
    return std::isfinite(a.dValueS) && std::isfinite(a.dValueE) && std::isfinite(a.dBaseGrid);
}

} // namespace

// Repairs the requested range, then derives the pixel factors and both axes. Needs the bin count
// from Init_Array, the extremes from DO_FFT and the rectangle from Set_Draw_Rect.
bool CScopeFFT_Worker::Set_Draw_Range(int32_t start, int32_t end, double minV, double maxV)
{
    int64_t s = start, e = end;
    // An empty or reversed request becomes the 20 bins up to its end: 100 to 100 turns into 80 to
    // 100. The start is then held at 0 and the end at the last bin.
    if (e <= s) s = e - 20;
    if (s < 0) s = 0;
    if (e > int64_t(nFFTDataSize) - 1) e = int64_t(nFFTDataSize) - 1;
    if (s == 0 && e == 0) e = 1;
    // A range left empty or reversed by the cuts has no scale.
    if (e <= s) return false;
    // Tested first because a NaN would fail both comparisons below and slip through. Reversed
    // limits collapse to the upper one and are then widened, so 10 to 4 becomes 1 to 7.
    if (!std::isfinite(minV) || !std::isfinite(maxV)) return false;
    if (minV > maxV) minV = maxV;
    if (minV == maxV) {
        minV -= 3;
        maxV += 3;
    }
    const double vspan = maxV - minV;
    if (!std::isfinite(vspan) || !(vspan > 0.0)) return false;
    // A span so narrow that a pixel holds no value of it (the division overflows) has no
    // scale either.
    const double per_point = (double(nRight) - double(nLeft)) / double(e - s);
    const double per_value = (double(nBottom) - double(nTop)) / vspan;
    if (!std::isfinite(per_point) || !std::isfinite(per_value)) return false;

    // Nothing has been stored up to here, so a refusal above leaves the previous range intact. A
    // refusal by the axis code below leaves these new values in place.
    ROD_start = double(s);
    ROD_end = double(e);
    ROD_maxV = maxV;
    ROD_minV = minV;
    dPixelPerPoint = per_point;
    dPixelPerValue = per_value;

    // Turns bins into hertz. Bins 0 to 400 at 7.8125 Hz each span 3125 Hz, which gives a grid step
    // of 500 Hz.
    const double xs = Get_Freq_Per_Point();
    double xspan = double(e - s) * xs;
    if (xspan < 0) xspan = 1.0;
    double unit = 0;
    if (!Grid_Unit(xspan, false, unit) || !Fill_Axis(X_Axis, xs, double(s), double(e), xspan, unit)) return false;

    const double ys = Get_Y_Scaler();
    const double yspan = vspan * ys;
    if (!Grid_Unit(yspan, true, unit) || !Fill_Axis(Y_Axis, ys, minV, maxV, yspan, unit)) return false;
    return true;
}

// The nFFTDataSize bins cover half the sample rate: 8000 Hz with 512 bins gives 4000 / 512 =
// 7.8125 Hz per bin. Without a rate the result is 1, so the axis counts bins instead.
double CScopeFFT_Worker::Get_Freq_Per_Point() const
{
    try {
        if (!pScpWorker || nFFTDataSize <= 0) throw platform::app_error("Get scope rate HZ failed!");
        int32_t rate = 0;
        if (Is_Low_Rate_Scope_Type(pScpWorker->ScpType)) {
            // A period of 0 (or a negative one) gives no rate.
            if (pScpWorker->nLowRatePeriod <= 0) throw platform::app_error("Get scope rate HZ failed!");
            // The period is taken as milliseconds per sample and the rate rounded to whole hertz:
            // a period of 3 gives 333.
            rate = int32_t(std::trunc(1000.0 / double(pScpWorker->nLowRatePeriod) + 0.5));
        } else if (!CSCOPE_MANAGER::Spec_Rate_HZ(pScpWorker->ScpType, rate)) {
            throw platform::app_error("Get scope rate HZ failed!");
        }
        return double(rate) * 0.5 / double(nFFTDataSize);
    } catch (const std::exception&) {
        return 1.0;
    }
}

// Stretches the spread between the extremes to 9900 axis units, for example by 2200 for magnitudes
// from 0 to 4.5. Equal extremes would divide by zero, so they give 1, as does the original scale.
double CScopeFFT_Worker::Get_Y_Scaler() const
{
    if (bUseOriginalScale || FFTV_Max == FFTV_Min) return 1.0;
    const double s = 9900.0 / (FFTV_Max - FFTV_Min);
    return std::isfinite(s) && s != 0.0 ? s : 1.0;
}

// The inverse of the drawing scale, as a fractional bin. With nLeft 40, nRight 1040 and bins 0 to
// 500, x = 540 gives 250. Positions outside the rectangle are extrapolated, not clamped. A
// rectangle of no width yields NAN, which leads to the message and the fallback.
double CScopeFFT_Worker::Pixel_To_Point(int32_t x) const
{
    const double w = double(nRight) - double(nLeft);
    const double v = w != 0.0 ? ROD_start + (double(x) - nLeft) * (ROD_end - ROD_start) / w : NAN;
    if (std::isfinite(v)) return v;
    Add_Msg_Time("Error!  !");
    return 0.0;
}

double CScopeFFT_Worker::Pixel_To_Freq(int32_t x) const
{
    const double w = double(nRight) - double(nLeft);
    // Same interpolation over the axis values, with 0.5 added to the result: the middle of a 0 to
    // 4000 Hz axis reads 2000.5.
    const double v = w != 0.0 ? X_Axis.dValueS + (double(x) - nLeft) * (X_Axis.dValueE - X_Axis.dValueS) / w + 0.5 : NAN;
    if (std::isfinite(v)) return v;
    Add_Msg_Time("Error! final Freq.=1.0!");
    return 1.0;
}

double CScopeFFT_Worker::Pixel_To_Amp(int32_t y) const
{
    const double h = double(nBottom) - double(nTop);
    // Pixel rows grow downward while amplitudes grow upward, so the top row maps to dValueE and
    // the distance from it is subtracted. The result is in scaled axis units, with the
    // Get_Y_Scaler factor included.
    const double v = h != 0.0 ? Y_Axis.dValueE - (double(y) - nTop) * (Y_Axis.dValueE - Y_Axis.dValueS) / h : NAN;
    if (std::isfinite(v)) return v;
    Add_Msg_Time("Error! final Freq.=1.0!");
    return 1.0;
}

void CScopeFFT_Worker::Debug_Print(const std::string& tag) const
{
    // Formatted to any length: a large double prints in full.
    Add_Msg_Time("=== CScopeFFT_Worker ==== strTag=" + tag);
    Add_Msg_Time("  FFT info ====");
    Add_Msg_Time(Str_Printf("    nFFT_Point_Size=%d, nFFTDataSize=%d, nRMS_Point_Size=%d", nFFT_Point_Size,
                            nFFTDataSize, nRMS_Point_Size));
    Add_Msg_Time(Str_Printf("    bUseOriginalScale=%d, FFTV_Min=%f, FFTV_Max=%f", int(bUseOriginalScale), FFTV_Min,
                            FFTV_Max));
    Add_Msg_Time("  RMS info ====");
    Add_Msg_Time(Str_Printf("    RMS is ready=%d, nRMS_Point_Size=%d", int(Is_RMS_Ready()), nRMS_Point_Size));
    Add_Msg_Time("  CH info ====");
    if (pScpWorker) {
        for (int32_t i = 0; i < pScpWorker->Get_CH_Count(); ++i) {
            const CSCP_CHITEM_II* ch = pScpWorker->Get_CH(i);
            if (!ch) continue;
            // Channels are numbered from 1 in this text but from 0 in the code.
            Add_Msg_Time(Str_Printf("    CH[%d] is ready=%d, RMS_s=%d, RMS_e=%d, RMS_idx=%d  ", i + 1,
                                    int(ch->Is_Data_Exist()), ch->RMS_s, ch->RMS_e, ch->RMS_idx));
            Add_Msg_Time(Str_Printf("        FFT_start=%d, FFT_end=%d", ch->FFT_start, ch->FFT_end));
        }
    }
    const auto axis = [](const char* name, const SCALER_UNIT_DS& a) {
        Add_Msg_Time(std::string("  SCALER_UNIT_DS ==== strTag") + name);
        Add_Msg_Time(Str_Printf("    scaler_unit=%f, dValueS=%f, dValueE=%f", a.scaler_unit, a.dValueS, a.dValueE));
        Add_Msg_Time(Str_Printf("    dSpanRange=%f, dUnitValue=%f, dBaseGrid=%f", a.dSpanRange, a.dUnitValue,
                                a.dBaseGrid));
    };
    axis("X-Axis", X_Axis);
    axis("Y-Axis", Y_Axis);
    Add_Msg_Time("  Draw info ====  ");
    Add_Msg_Time(Str_Printf("    ROD_start=%f, ROD_end=%f, ROD_maxV=%f, ROD_minV=%f", ROD_start, ROD_end, ROD_maxV,
                            ROD_minV));
}
