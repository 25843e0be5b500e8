// The end of a round: the captured channels become a Bode curve (CaleFFT), the capture
// data sets are loaded, converted and transformed, the rounds of a low-frequency run are
// joined at 100 Hz, and the curve analysis (smoothing, vibration points, fits) follows.
// Everything reads the channel queues after the stop, when no receive path loads them.
#include "analysis/CSysDist_Worker.h"

#include "Communication/BASE_COMM.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "app/ErrMsg.h"
#include "device/Device.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "stream/CQueue_Short.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {
[[noreturn]] void Raise(const std::string& text) { throw platform::app_error(text); }
} // namespace

bool ST_HZ_RANGE::Set_Auto_Range(int32_t e, int32_t inc, int32_t n)
{
    nHzE = e;
    nHzInc = inc;
    if (n <= 0 || (n & (n - 1)) != 0) return false;
    int p = 0;
    while ((1 << p) < n) ++p;
    nPower = p;
    nCatchPoint = n;
    return true;
}

int64_t CSysDist_Worker::Round_Capture_Samples() const
{
    const int64_t points = pBodeWork ? std::max<int32_t>(pBodeWork->nCatchPoints, 0) : 0;
    return bLowFreq ? points + std::max<int32_t>(SpecSysDist.nLowFreqSkip, 0) : points;
}

int32_t CSysDist_Worker::Capture_Rate_Hz() const
{
    int32_t hz = 0;
    if (ScpWorker_SysDist.Stream_Rate_HZ(hz) && hz > 0) return hz;
    return pBodeWork && pBodeWork->nSampleFrq > 0 ? pBodeWork->nSampleFrq : 20000;
}

int64_t CSysDist_Worker::No_Data_Wait_Us(int64_t last_samples) const
{
    const int64_t n = std::max<int64_t>(last_samples, 0);
    // The samples come in blocks, each block late by what the drive and the link take:
    // the last notice's samples and ten periods are followed by the next block's time
    // and its delivery, and before the first block by the time the stream takes to start.
    const int64_t samples_us = (n + 10) * 1000000 / Capture_Rate_Hz();
    return samples_us + kStream_Block_Us + kStream_Late_Us + (n == 0 ? kStream_Start_Us : 0);
}

int64_t CSysDist_Worker::Capture_Capacity() const
{
    int64_t cap = -1;
    for (int c = 0; c < 2; ++c) {
        const CSCP_CHITEM_II* ch = ScpWorker_SysDist.Get_CH(c);
        const int64_t n = ch && ch->DataQue && ch->DataQue->bAllocated ? std::max<int32_t>(ch->DataQue->nSize, 0) : 0;
        cap = cap < 0 ? n : std::min(cap, n);
    }
    return std::max<int64_t>(cap, 0);
}

int32_t CSysDist_Worker::Round2_Auto_Points() const
{
    const int spec = dev ? dev->Spec_Tune.nSysDist_Spec_ID : 300;
    return !Is_Prediction_Mode() && (spec == 300 || spec == 301) ? 32768 : 16384;
}

int64_t CSysDist_Worker::Run_Capture_Samples() const
{
    const int64_t skip = bLowFreq ? std::max<int32_t>(SpecSysDist.nLowFreqSkip, 0) : 0;
    const int64_t round1 = int64_t(std::max<int32_t>(HzRange.nCatchPoint, 0)) + skip;
    if (!bLowFreq) return round1;
    const int64_t points2 = HzRange.bManual ? std::max<int32_t>(HzRange.nCatchPoint, 0) : Round2_Auto_Points();
    return std::max(round1, 2 * points2 + skip);
}

void CSysDist_Worker::Require_Capacity(int64_t need) const
{
    const int64_t cap = Capture_Capacity();
    if (need > cap)
        Raise("The sweep needs " + std::to_string(need) + " samples per channel, the capture holds " +
              std::to_string(cap) + "! Please choose fewer points.");
}

bool CSysDist_Worker::Check_Capture_Capacity()
{
    try {
        Require_Capacity(Run_Capture_Samples());
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

void CSysDist_Worker::Check_Capture(int count, int skip) const
{
    for (int c = 0; c < 2; ++c) {
        const CSCP_CHITEM_II* ch = ScpWorker_SysDist.Get_CH(c);
        const int64_t held = ch && ch->DataQue ? ch->DataQue->nCount.load() : 0;
        if (count < 0 || skip < 0 || held < int64_t(count) + skip)
            Raise("The capture holds " + std::to_string(held) + " samples of channel " + std::to_string(c + 1) +
                  ", the round needs " + std::to_string(int64_t(count) + skip) + "!");
    }
}

bool CSysDist_Worker::CaleFFT(BODE_DS& line)
{
    try {
        Trace("   Enter CaleFFT()" + std::string(48, '.'));
        Check_Capture(line.nCatchPoints, 0);
        if (!line.InitDataArray(line.nCatchPoints)) Raise(line.errText);
        line.Load_Scope_Data(ScpWorker_SysDist.Get_CH(0), ScpWorker_SysDist.Get_CH(1));
        Trace("      In CSysDist_Worker::CaleFFT() call bode_a->lowFreqData.ConvertSystemModelUnit()");
        double cx = 1.0, cy = 1.0;
        BodeA.Get_ConvertUnit(cx, cy);
        line.ConvertSystemModelUnit(line.nBodeType, cx, cy);
        line.DevSetFrq();
        if (!line.Calc_Bode()) Raise(line.errText);
        if (!line.Find_StartEnd()) Raise(line.errText);
        line.Find_Resonance3();
        CurveFitting.bFitted = false;
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

void CSysDist_Worker::Run_Curve_Analysis()
{
    BODE_DS& a = BodeA;
    a.DoSmoothMag(FineAdjust.nSmoothMagLevel);
    a.DoFindVibration(FineAdjust.nVibHigh, FineAdjust.nVibLow);
    VibrationPoints& v = a.vibPoints;
    if (!a.sys_mag || !a.sys_frq) Raise("No curve to analyse!");
    CurveFitting.CurveFitting_Iteration(a.nPM00, a.nP137, a.nHzE, v.nPeakIdx.get(), v.nValleyIdx.get(), a.sys_mag.get(),
                                        a.nSize, a.sys_frq.get(), v.nCount, v.dPeakMag.get(), v.dPeakFrq.get(),
                                        v.dValleyMag.get(), v.dValleyFrq.get(), a.Get_Load_Inertia(), a.nP249);
    PhysicalParaCal.Calc_Physical_Para(CurveFitting.dParams.get(), CurveFitting.nOrder, a.nSize, a.sys_frq.get());
}

bool CSysDist_Worker::Process_Dist_Normal_Done()
{
    try {
        BODE_DS& a = BodeA;
        if (!CaleFFT(a)) Raise("Call CaleFFT() Failed in Process_Dist_Normal_Done()! \n" + Get_Axis_Error_Text());
        a.normalFreqData.nScpRateType = a.nScpRateType;
        a.normalFreqData.Load_Scope_Data(a.nCatchPoints, ScpWorker_SysDist.Get_CH(0), ScpWorker_SysDist.Get_CH(1));
        double cx = 1.0, cy = 1.0;
        a.Get_ConvertUnit(cx, cy);
        a.normalFreqData.ConvertSystemModelUnit(a.nBodeType, cx, cy);
        a.normalFreqData.CaleFFT(a.nSampleFrq, a.nHzE);
        a.MergeData();
        if (!Is_CurveFit_Applicable()) return true;
        try {
            Run_Curve_Analysis();
        } catch (const std::exception& e) {
            Fail(e.what());
            Raise("Process CurveFit data failed!");
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Process_Round1_Done_of_LowFreq()
{
    try {
        BODE_DS& a = BodeA;
        Trace("1st done.. Now BodeA size=" + std::to_string(a.nNowTotData) + ", 2ndsize=" +
                  std::to_string(bode_2nd.nNowTotData) + ", Now BODE ID=" + std::to_string(pBodeWork->nLineID));
        if (dev && dev->Get_Comm()) bPktLost = dev->Get_Comm()->Is_Pkt_Lost();
        if (!Do_Recover_From_SysDist()) Trace("Do_Recover_From_SysDist() failed!");
        a.normalFreqData.nScpRateType = a.nScpRateType;
        Check_Capture(a.nCatchPoints, SpecSysDist.nLowFreqSkip);
        a.normalFreqData.Load_Scope_Data_LowFreq(a.nCatchPoints, ScpWorker_SysDist.Get_CH(0), ScpWorker_SysDist.Get_CH(1),
                                                 SpecSysDist.nLowFreqSkip, false);
        a.normalFreqData.isSecondAnalysis = a.bHalfRate;
        double cx = 1.0, cy = 1.0;
        a.Get_ConvertUnit(cx, cy);
        a.normalFreqData.ConvertSystemModelUnit(a.nBodeType, cx, cy);
        a.normalFreqData.CaleFFT(a.nSampleFrq, a.nHzE);
        CaleFFT(a);   // a failure leaves its text; round 2 still starts
        Trace("進行Round2 prcess bode_second" + std::string(42, '-'));
        Trace("Enter Round2");
        bode_2nd.Copy(a);
        bode_2nd.bHalfRate = true;
        if (!HzRange.bManual) {
            const int32_t n = Round2_Auto_Points();
            HzRange.Set_Auto_Range(100, n, n);
        }
        if (!Do_Enter_SysDist_Mode()) Trace("Do_Enter_SysDist_Mode failed");
        bode_2nd.Copy(a);
        bode_2nd.bHalfRate = true;
        bode_2nd.nLineID = 3;
        Copy_Hz_Range_To_Bode(bode_2nd);
        bode_2nd.nCatchPoints *= 2;
        Trace("Set_ActiveBode(&bode_second)");
        Set_Active_Bode(&bode_2nd);
        platform::sleep_ms(100);
        if (!Do_Second_Run()) Raise("Start the Sencond SysDist() failed!" + strErrMsg);
        HzRange.Debug_Print_Content();
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Process_Round2_Done_of_LowFreq()
{
    try {
        BODE_DS& a = BodeA;
        BODE_DS& b2 = bode_2nd;
        if (!CaleFFT(b2)) {
            Set_Active_Bode(&BodeA);
            Raise("Call CaleFFT() Failed in MsgHdlr! \n" + Get_Axis_Error_Text());
        }
        a.lowFreqData.nScpRateType = a.nScpRateType;
        Check_Capture(b2.nCatchPoints, SpecSysDist.nLowFreqSkip);
        a.lowFreqData.Load_Scope_Data_LowFreq(b2.nCatchPoints, ScpWorker_SysDist.Get_CH(0), ScpWorker_SysDist.Get_CH(1),
                                              SpecSysDist.nLowFreqSkip, SpecSysDist.bLowFreqHalfRate);
        a.lowFreqData.isSecondAnalysis = true;
        Trace("      bode_a->lowFreqData.ConvertSystemModelUnit()");
        double cx = 1.0, cy = 1.0;
        a.Get_ConvertUnit(cx, cy);
        a.lowFreqData.ConvertSystemModelUnit(b2.nBodeType, cx, cy);
        a.lowFreqData.CaleFFT(b2.nSampleFrq, b2.nHzE);
        a.MergeData();
        Set_Active_Bode(&BodeA);
        if (!MergeData(a, b2)) Raise(strErrMsg);
        a.Copy_From_Operation_Data();
        if (FineAdjust.bSystemModelToOpenLoop && a.nBodeType == 2) {
            Trace("      Do Process_Final_PredictionControl(2, 1);");
            Process_Final_PredictionControl(2, 1);
            return true;
        }
        if (Is_CurveFit_Applicable()) {
            Trace("      Do DoSmoothMag ");
            FineAdjust.Show();
            try {
                Run_Curve_Analysis();
            } catch (const std::exception& e) {
                Fail(e.what());
                Trace(std::string("Do CurveFit Exception! : ") + e.what());
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::MergeData(BODE_DS& target, const BODE_DS& low)
{
    try {
        if (!target.sys_frq || !low.sys_frq || target.nSize <= 0 || low.nSize < 0) Raise("No Bode data to merge!");
        int s = 0;
        for (int i = 0; i < target.nSize; ++i)
            if (target.sys_frq[i] >= 100.0) {
                s = i;
                break;
            }
        int e = 0;
        for (int i = 0; i < low.nSize; ++i)
            if (low.sys_frq[i] > 100.0) {
                e = i - 1;
                break;
            }
        if (e >= low.nSize) e = low.nSize - 1;
        const int n = target.nSize - s + e + 1;
        if (n <= 0) Raise("No Bode data to merge!");
        // Every row array of the joined line is made before the target is touched.
        BODE_DS tmp;
        if (!tmp.InitDataArray(n)) Raise("Merge: the joined arrays cannot be made! " + tmp.errText);
        struct Row {
            Bode_Array BODE_DS::*arr;
        };
        const Row rows[9] = {{&BODE_DS::px_re},   {&BODE_DS::px_im},   {&BODE_DS::py_re},
                             {&BODE_DS::py_im},   {&BODE_DS::sys_mag}, {&BODE_DS::sys_phs},
                             {&BODE_DS::sys_frq}, {&BODE_DS::sys_frq_log}, {&BODE_DS::sys_phs_mod}};
        for (const Row& r : rows)
            if (!(low.*r.arr) && e >= 0) Raise("Merge: the low-frequency line has no data!");
        for (const Row& r : rows)
            if (!(target.*r.arr)) Raise("Merge: the normal line has no data!");
        for (int i = 0; i < n; ++i) {
            const bool from_low = i <= e;
            const BODE_DS& src = from_low ? low : target;
            const int k = from_low ? i : s + (i - e - 1);
            for (const Row& r : rows) (tmp.*r.arr)[i] = (src.*r.arr)[k];
        }
        // The joined line takes the new arrays whole: its other arrays get the new length
        // with contents unset, as a fresh line's have.
        static constexpr Bode_Array BODE_DS::*kAll[] = {
            &BODE_DS::px_re,   &BODE_DS::px_im,   &BODE_DS::py_re,       &BODE_DS::py_im,        &BODE_DS::fx_re,
            &BODE_DS::fx_im,   &BODE_DS::fy_re,   &BODE_DS::fy_im,       &BODE_DS::raw_px,       &BODE_DS::raw_py,
            &BODE_DS::sys_mag, &BODE_DS::sys_phs, &BODE_DS::sys_frq,     &BODE_DS::sys_frq_log,  &BODE_DS::h_re,
            &BODE_DS::h_im,    &BODE_DS::sys_phs_work, &BODE_DS::sys_phs_mod, &BODE_DS::sys_mag_smooth};
        for (auto m : kAll) (target.*m).swap(tmp.*m);
        target.sys_mag_avg.reset();
        target.nSize = n;
        target.bReady = true;
        target.nCatchPoints = n;
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (const std::bad_alloc&) {
        return Fail("Merge: the joined arrays cannot be made!");
    } catch (...) {
        return Fail("UNKE");
    }
}
