// The Bode line's data set (arrays, sampling frequency, scope run code, copy, chart ranges
// and scales) and its run of the frequency-response computation.
#include "analysis/BODE_DS.h"

#include "analysis/Bode_Calc.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <source_location>
#include <stdexcept>

namespace {

// Holds the curves of one frequency-response measurement and drives their calculation, while the
// arithmetic itself lies in bode_calc. InitDataArray sizes the arrays; after the samples are
// filled in, Calc_Bode runs the transforms, the frequencies and the response in that order.
// Find_StartEnd then sets the shown range nS to nE, from which Find_MaxMin takes the limits that
// Calc_Scale turns into scales. The Curves made here borrow raw pointers from the data set, so
// they are built anew for a calculation and must not be kept across InitDataArray. Failures are
// caught, logged and returned as false.
bode_calc::Curves curves_of(BODE_DS& d)
{
    bode_calc::Curves c;
    c.n = d.nSize;
    c.px_re = d.px_re.get(), c.px_im = d.px_im.get(), c.py_re = d.py_re.get(), c.py_im = d.py_im.get();
    c.fx_re = d.fx_re.get(), c.fx_im = d.fx_im.get(), c.fy_re = d.fy_re.get(), c.fy_im = d.fy_im.get();
    c.sys_mag = d.sys_mag.get(), c.sys_phs = d.sys_phs.get(), c.sys_frq = d.sys_frq.get();
    c.sys_frq_log = d.sys_frq_log.get();
    c.h_re = d.h_re.get(), c.h_im = d.h_im.get(), c.sys_phs_work = d.sys_phs_work.get();
    c.sys_phs_mod = d.sys_phs_mod.get();
    return c;
}

// A size of 0 passes InitDataArray but is refused here, so the calculations can count on at least
// one point.
void require_arrays(const BODE_DS& d)
{
    if (!d.Is_Data_Array_Ready() || !d.sys_frq || d.nSize <= 0) throw platform::app_error("No data array!");
}

// The default argument is evaluated where the call stands, so the log names the method that failed
// and not this helper. A null e stands for something thrown that is not a std::exception.
void log_failure(const std::exception* e, const std::source_location& at = std::source_location::current())
{
    ErrMsg::Log_Err(404, e ? e->what() : "UNKE", ErrMsg::Name_At::First, at);
}

// Copies n points of a capture data set's curves, the way the line's copy and the band
// merge move them (imaginary parts become 0 through the fresh arrays).
void copy_round(SysDistData& dst, const SysDistData& src)
{
    // The target is sized to the source before the test below, so both indices stay in range in
    // the loop. nScpRateType is not copied here; Copy sets it for the rounds that need it.
    if (!dst.CreateDataArray(src.nSize)) throw platform::app_error("CreateDataArray() failed!");
    if (!src.px_re) return;   // a round never loaded has nothing to copy
    for (int i = 0; i < src.nSize; ++i) {
        dst.px_re[i] = src.px_re[i];
        dst.py_re[i] = src.py_re[i];
        dst.raw_px[i] = src.raw_px[i];
        dst.raw_py[i] = src.raw_py[i];
        dst.sys_mag[i] = src.sys_mag[i];
        dst.sys_phs[i] = src.sys_phs[i];
        dst.sys_phs_mod[i] = src.sys_phs_mod[i];
        dst.sys_frq[i] = src.sys_frq[i];
        dst.sys_frq_lg[i] = src.sys_frq_lg[i];
    }
}

// A flat curve has no difference and would divide by zero, so 1 is used instead: span 130 gives 5
// for a difference of 26, and 130 for a difference of 0.
double scale_of(double span, double diff)
{
    return span / (diff == 0 ? 1 : diff);
}

} // namespace

BODE_DS::BODE_DS()
{
    devInf.nRL = 0;
}

BODE_DS::~BODE_DS()
{
    DeleteAllDataArray();
}

// Discards the old curves and marks the set as not ready, even if the size is unchanged. A size of
// 0 is accepted, while a negative one ends in the failure path.
bool BODE_DS::InitDataArray(int n, int written)
{
    try {
        nSize = n;
        // The old arrays go before the new ones are made, so the two sets never take up memory
        // together.
        DeleteAllDataArray();
        bReady = false;
        if (n < 0) throw platform::app_error("Negative array size!");
        // sys_mag_avg is missing from this list on purpose of use: it stays empty until
        // Find_Resonance3 hands it to the resonance search.
        for (Bode_Array* a : {&px_im, &py_im, &fx_re, &fx_im, &fy_re, &fy_im, &raw_px, &raw_py, &sys_mag, &sys_phs,
                              &sys_frq, &sys_frq_log, &h_re, &h_im, &sys_phs_work, &sys_phs_mod, &sys_mag_smooth})
            *a = Bode_Zeros(size_t(n));
        // written is the number of points the caller is going to fill into these two arrays, and
        // it is capped at the array size: written = 1500 with n = 1000 counts as 1000.
        for (Bode_Array* a : {&px_re, &py_re})
            *a = written > 0 ? Bode_For_Writing(size_t(n), size_t(std::min(written, n))) : Bode_Zeros(size_t(n));
        return true;
    } catch (const std::exception& e) {
        log_failure(&e);
    } catch (...) {
        log_failure(nullptr);
    }
    // No array is left that is shorter than nSize says.
    DeleteAllDataArray();
    nSize = 0;
    return false;
}

// Leaves nSize as it is, so a caller that does not allocate again has to set it to 0, as the
// failure path of InitDataArray does.
void BODE_DS::DeleteAllDataArray()
{
    for (Bode_Array* a : {&px_re, &px_im, &py_re, &py_im, &fx_re, &fx_im, &fy_re, &fy_im, &raw_px, &raw_py, &sys_mag, &sys_phs,
                          &sys_frq, &sys_frq_log, &h_re, &h_im, &sys_phs_work, &sys_phs_mod, &sys_mag_avg, &sys_mag_smooth})
        a->reset();
}

// The array is handed over by value and released first, so old and new do not exist side by side.
// The old values are lost; the result holds nSize points, or none if nSize is negative.
Bode_Array BODE_DS::Renew_Data_Array(Bode_Array old)
{
    old.reset();
    return Bode_Zeros(size_t(nSize > 0 ? nSize : 0));
}

// The device codes are tested first and fix the frequency by themselves; nScpRateType and
// bHalfRate count only for the remaining devices. Code 0x30005 gives 4000 even with bHalfRate set,
// while another device with a rate type of 1 and bHalfRate gets 8000.
bool BODE_DS::DevSetFrq()
{
    const int32_t dev01 = devInf.Get_Dev01_Code();
    if (dev01 == 0x30004 || dev01 == 0x30006 || dev01 == 0x30008 || dev01 == 0x30009)
        nSampleFrq = 8000;
    else if (dev01 == 0x30005)
        nSampleFrq = 4000;
    else if (devInf.Get_Dev12_Code() == 0x100003)
        nSampleFrq = 4000;
    else if (nScpRateType == 0)
        nSampleFrq = bHalfRate ? 10000 : 20000;
    else
        nSampleFrq = bHalfRate ? 8000 : 16000;
    return true;
}

// The first match wins, from the special case to the general one, so the rate type matters only
// when neither device test applies.
int BODE_DS::Get_Scope_Run_Type() const
{
    if (devInf.Is_Kip_Family()) return 0xFFFF;
    const int32_t dev12 = devInf.Get_Dev12_Code();
    if (dev12 == 0x100003 || dev12 == 0x180003) return 2;
    if (nScpRateType != 0) return 3;
    return 5;
}

bool BODE_DS::Copy(const BODE_DS& src)
{
    try {
        // Tested before anything is changed, so an unready source leaves this data set untouched.
        if (!src.bReady) throw platform::app_error(IniCfg::Get_Msg("COMM", 11, "Source Bode is not ready!"));
        // Stays false until the last step, so a copy that breaks off halfway is not taken for a
        // finished one.
        bReady = false;
        devInf.Set_Dev_ID_By_Code(src.devInf.Get_Dev01_Code(), int16_t(src.devInf.Get_Dev2()));
        std::memcpy(barcode, src.barcode, 18);
        nSampleFrq = src.nSampleFrq;
        timeText = src.timeText;
        nHzS = src.nHzS, nHzE = src.nHzE, nHzInc = src.nHzInc, nHzOffset = src.nHzOffset;
        nRatedCurrent = src.nRatedCurrent, nBodeType = src.nBodeType, nPow = src.nPow, nCatchPoints = src.nCatchPoints;
        bAllowMoveMac = src.bAllowMoveMac;
        TotChNo = src.TotChNo, nQueSize = src.nQueSize, nNowTotData = src.nNowTotData;
        nCH1_idx = src.nCH1_idx, nCH2_idx = src.nCH2_idx;

        nH100 = src.nH100, nH101 = src.nH101, nP231 = src.nP231, nP232 = src.nP232, ParNo = src.ParNo;
        nP137 = src.nP137, nP200 = src.nP200, nP202 = src.nP202, nP204 = src.nP204, nP206 = src.nP206;
        nP223 = src.nP223, nP224 = src.nP224, nP225 = src.nP225, nP226 = src.nP226, nP243 = src.nP243;
        nP244 = src.nP244, nP245 = src.nP245, nP246 = src.nP246, nP249 = src.nP249, nP298 = src.nP298;
        nP299 = src.nP299, nP2101 = src.nP2101, nP2102 = src.nP2102;
        nP289 = src.nP289, nP290 = src.nP290, nP294 = src.nP294;
        nP189 = src.nP189, nP190 = src.nP190, nP191 = src.nP191, nP192 = src.nP192, nP193 = src.nP193, nP194 = src.nP194;
        nH105 = src.nH105, nH107 = src.nH107;
        nPM00 = src.nPM00, nPM68 = src.nPM68, nPM76 = src.nPM76, nPM77 = src.nPM77, nPM78 = src.nPM78;

        nSize = src.nSize, nS = src.nS, nE = src.nE, bDataBad = src.bDataBad;
        for (int k = 0; k < 3; ++k) dResFrq[k] = src.dResFrq[k];
        dMaxX = src.dMaxX, dMinX = src.dMinX, dMaxY = src.dMaxY, dMinY = src.dMinY, dMaxMag = src.dMaxMag;
        dMaxPhs = src.dMaxPhs, dMaxFrqLog = src.dMaxFrqLog, dMinMag = src.dMinMag, dMinPhs = src.dMinPhs;
        dMinFrqLog = src.dMinFrqLog;
        dScaleIdx = src.dScaleIdx, dScaleX = src.dScaleX, dScaleY = src.dScaleY, dScaleFrqLog = src.dScaleFrqLog;
        dScaleMag = src.dScaleMag, dScalePhs = src.dScalePhs;
        nCursorX = src.nCursorX, nCursorMagY = src.nCursorMagY, nCursorPhsY = src.nCursorPhsY;
        nScpRateType = src.nScpRateType;

        // Has to run before the copying, since it replaces the arrays. Those not in the table
        // below, such as h_re and sys_phs_work, keep the zeros they get here.
        if (!InitDataArray(nSize)) throw platform::app_error("InitDataArray() failed!");
        const std::pair<Bode_Array*, const Bode_Array*> arrays[] = {
            {&px_re, &src.px_re},         {&px_im, &src.px_im},       {&py_re, &src.py_re},
            {&py_im, &src.py_im},         {&fx_re, &src.fx_re},       {&fx_im, &src.fx_im},
            {&fy_re, &src.fy_re},         {&fy_im, &src.fy_im},       {&sys_mag, &src.sys_mag},
            {&sys_phs, &src.sys_phs},     {&sys_phs_mod, &src.sys_phs_mod}, {&sys_frq, &src.sys_frq},
            {&sys_frq_log, &src.sys_frq_log}, {&sys_mag_smooth, &src.sys_mag_smooth}};
        for (const auto& [dst, from] : arrays) {
            // An empty source array would hand memcpy a null pointer, so the copy is given up
            // instead.
            if (!*from) throw platform::app_error("Source Bode has no data array!");
            // The length is in bytes: 1024 points take 8192.
            std::memcpy(dst->get(), from->get(), sizeof(double) * size_t(nSize));
        }

        normalFreqData.nScpRateType = src.normalFreqData.nScpRateType;
        copy_round(normalFreqData, src.normalFreqData);
        copy_round(operationData, src.operationData);
        if (src.bFreqLow) {
            bFreqLow = true;
            lowFreqData.nScpRateType = src.lowFreqData.nScpRateType;
            copy_round(lowFreqData, src.lowFreqData);
        }
        bReady = true;
        return true;
    } catch (const std::exception& e) {
        log_failure(&e);
    } catch (...) {
        log_failure(nullptr);
    }
    return false;
}

bool BODE_DS::Find_MaxMin()
{
    try {
        require_arrays(*this);
        // Both ends belong to the range, so nE has to be an existing index. nS may equal nE.
        if (nS < 0 || nE >= nSize || nS > nE) throw platform::app_error("Bad shown range!");
        // Starting from the first shown point and not from 0 keeps the limits right for curves
        // that lie wholly above or below zero.
        dMaxX = dMinX = px_re[nS];
        dMaxY = dMinY = py_re[nS];
        dMaxMag = dMinMag = sys_mag[nS];
        dMaxPhs = dMinPhs = sys_phs_mod[nS];
        dMaxFrqLog = dMinFrqLog = sys_frq_log[nS];
        auto widen = [](double v, double& mx, double& mn) {
            if (v > mx) mx = v;
            if (v < mn) mn = v;
        };
        for (int i = nS + 1; i <= nE; ++i) {
            widen(px_re[i], dMaxX, dMinX);
            widen(py_re[i], dMaxY, dMinY);
            widen(sys_mag[i], dMaxMag, dMinMag);
            widen(sys_phs_mod[i], dMaxPhs, dMinPhs);
            widen(sys_frq_log[i], dMaxFrqLog, dMinFrqLog);
        }
        if (!bKeepScale) {
            // The end farther from zero is moved outward to a multiple of 3 and widened by a
            // tenth, then both ends get a margin of 3. Limits of 20.5 and -10 become 21, then 23,
            // then 26 at the top and -13 at the bottom. With 5 and -40.2 the lower end goes to
            // -42, -46 and -49, and the upper one to 8.
            const double a = std::fabs(std::trunc(dMaxMag));
            const double b = std::fabs(std::trunc(dMinMag));
            if (a > b) {
                dMaxMag = 3 * std::trunc(dMaxMag / 3) + 3;
                dMaxMag = std::trunc(dMaxMag * 1.1);
            } else {
                dMinMag = 3 * std::trunc(dMinMag / 3) - 3;
                dMinMag = std::trunc(dMinMag * 1.1);
            }
            dMaxMag += 3;
            dMinMag -= 3;
        }
        // The phase as measured is shown on a fixed axis of -180 to 180, whatever the curve holds.
        if (!bViewModifiedPhase) {
            dMaxPhs = 180;
            dMinPhs = -180;
        } else if (!bKeepScale) {
            // Makes the axis symmetric about zero: 30 and -100 become 100 and -100. If both are 0
            // they stay 0, and scale_of deals with the missing difference.
            dMaxPhs = std::max(dMaxPhs, std::fabs(dMinPhs));
            if (dMaxPhs > 0) dMinPhs = -dMaxPhs;
        }
        return true;
    } catch (const std::exception& e) {
        log_failure(&e);
    } catch (...) {
        log_failure(nullptr);
    }
    return false;
}

// Uses the limits as they stand, so Find_MaxMin has to run first. Converting the indices to double
// keeps the fraction: nS = 0 and nE = 1000 give an index scale of 0.5.
void BODE_DS::Calc_Scale()
{
    dScaleIdx = scale_of(500, double(nE) - double(nS));
    dScaleX = scale_of(130, dMaxX - dMinX);
    dScaleY = scale_of(130, dMaxY - dMinY);
    dScaleMag = scale_of(130, dMaxMag - dMinMag);
    dScalePhs = scale_of(130, dMaxPhs - dMinPhs);
    dScaleFrqLog = scale_of(500, dMaxFrqLog - dMinFrqLog);
}

// ---- the computation ----

bool BODE_DS::DO_fft()
{
    try {
        require_arrays(*this);
        // Filled in by the transforms when they fail; the text travels through the exception into
        // errText and the log.
        const char* failure = nullptr;
        if (!bode_calc::transforms(curves_of(*this), &failure)) throw platform::app_error(failure);
        return true;
    } catch (const std::exception& e) {
        // Kept for the caller to show. An exception of another kind is only logged and leaves the
        // earlier text in place.
        errText = e.what();
        log_failure(&e);
    } catch (...) {
        log_failure(nullptr);
    }
    return false;
}

bool BODE_DS::CalcFreq()
{
    try {
        require_arrays(*this);
        const bode_calc::Curves c = curves_of(*this);
        // The frequencies follow from nSampleFrq, so it has to be set before this runs.
        for (int i = 0; i < nSize; ++i) bode_calc::freq_point(c, nSampleFrq, i);
        return true;
    } catch (const std::exception& e) {
        errText = e.what();
        log_failure(&e);
    } catch (...) {
        log_failure(nullptr);
    }
    return false;
}

bool BODE_DS::CalcMagPhs()
{
    try {
        require_arrays(*this);
        const bode_calc::Curves c = curves_of(*this);
        // One state goes through the whole loop and carries the phase unwrapping from point to
        // point, so the points have to be taken in ascending order.
        bode_calc::Unwrap_State st;
        nPhsFromIdx = nPhsToIdx = 0;
        for (int i = 0; i < nSize; ++i) bode_calc::response_point(c, nHzE, i, st);
        nPhsFromIdx = st.nPhsFromIdx;
        nPhsToIdx = st.nPhsToIdx;
        // The set becomes ready only when the phase correction succeeds as well. The return value
        // covers the response alone, so a caller that needs the corrected phase has to look at
        // bReady.
        if (ModifyPhase(nPhsFromIdx, nPhsToIdx)) bReady = true;
        return true;
    } catch (const std::exception& e) {
        errText = e.what();
        log_failure(&e);
    } catch (...) {
        log_failure(nullptr);
    }
    return false;
}

// Can be called again with another range, because it starts from a fresh state each time. The
// range finally used replaces nPhsFromIdx and nPhsToIdx.
bool BODE_DS::ModifyPhase(int from, int to)
{
    try {
        require_arrays(*this);
        // to may equal nSize, so 0 to nSize covers the whole curve; nE, in contrast, has to be
        // smaller than nSize.
        if (from < 0 || to > nSize) throw platform::app_error("Bad phase range!");
        bode_calc::Unwrap_State st;
        bode_calc::unwrap(curves_of(*this), from, to, st, nullptr);
        nPhsJumpIdx = st.nPhsJumpIdx;
        nPhsFromIdx = st.nPhsFromIdx;
        nPhsJumpLimit = st.nPhsJumpLimit;
        nPhsToIdx = st.nPhsToIdx;
        return true;
    } catch (const std::exception& e) {
        errText = e.what();
        log_failure(&e);
    } catch (...) {
        log_failure(nullptr);
    }
    return false;
}

bool BODE_DS::Calc_Bode()
{
    // The first step that fails ends the chain, and the later ones do not run on incomplete
    // curves.
    return DO_fft() && CalcFreq() && CalcMagPhs();
}

bool BODE_DS::Find_StartEnd()
{
    try {
        require_arrays(*this);
        // nS and nE are results here. Find_MaxMin, Calc_Scale and Find_Resonance3 read them, so
        // this has to run before those.
        bode_calc::find_start_end(curves_of(*this), nHzE, nS, nE);
        return true;
    } catch (const std::exception& e) {
        errText = e.what();
        log_failure(&e);
    } catch (...) {
        log_failure(nullptr);
    }
    return false;
}

bool BODE_DS::Find_Resonance3()
{
    try {
        require_arrays(*this);
        if (nE < nS || nE >= nSize) throw platform::app_error("Bad shown range!");
        // sys_mag_avg is passed on its own because the Curves have no member for it. The results
        // land in dResFrq and dResMag.
        bode_calc::find_resonance3(curves_of(*this), nS, nE, sys_mag_avg, dResFrq, dResMag);
        return true;
    } catch (const std::exception& e) {
        errText = e.what();
        log_failure(&e);
    } catch (...) {
        log_failure(nullptr);
    }
    return false;
}
