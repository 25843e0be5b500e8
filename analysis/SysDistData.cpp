// The capture data set: its arrays, the loading from the scope's channel queues, the unit
// conversion, the debug dump and its own run of the frequency-response computation.
#include "analysis/SysDistData.h"

#include "analysis/Bode_Calc.h"
#include "app/ErrMsg.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "platform/Error.h"

#include <cstdio>
#include <new>
#include <stdexcept>

namespace {

Bode_Array zeros(int n)
{
    return Bode_Zeros(size_t(n));
}

// A channel's queue that can be read (a queue without slots has nothing to give).
CQueue_Short* readable_queue(CSCP_CHITEM_II* ch)
{
    if (!ch || !ch->DataQue || !ch->DataQue->bAllocated || ch->DataQue->nSize <= 0) return nullptr;
    return ch->DataQue.get();
}

bode_calc::Curves curves_of(SysDistData& d)
{
    bode_calc::Curves c;
    c.n = d.nSize;
    c.px_re = d.px_re.get(), c.px_im = d.px_im.get(), c.py_re = d.py_re.get(), c.py_im = d.py_im.get();
    c.fx_re = d.fx_re.get(), c.fx_im = d.fx_im.get(), c.fy_re = d.fy_re.get(), c.fy_im = d.fy_im.get();
    c.sys_mag = d.sys_mag.get(), c.sys_phs = d.sys_phs.get(), c.sys_frq = d.sys_frq.get();
    c.sys_frq_log = d.sys_frq_lg.get();
    c.h_re = d.h_re.get(), c.h_im = d.h_im.get(), c.sys_phs_work = d.sys_phs_work.get();
    c.sys_phs_mod = d.sys_phs_mod.get();
    return c;
}

void require_arrays(const SysDistData& d)
{
    if (!d.px_re || !d.sys_frq || d.nSize <= 0) throw platform::app_error("No data array!");
}

} // namespace

SysDistData::~SysDistData()
{
    DeleteAllDataArray();
}

OperationSysDistData::~OperationSysDistData()
{
    pBuffer.reset();
}

bool SysDistData::CreateDataArray(int n, bool samples_written)
{
    try {
        nSize = n;
        DeleteAllDataArray();
        bReady = false;
        if (n < 0) throw platform::app_error("Negative array size!");
        for (Bode_Array* a : {&px_im, &py_im, &fx_re, &fx_im, &fy_re, &fy_im, &sys_mag, &sys_phs, &sys_frq,
                              &sys_frq_lg, &h_re, &h_im, &sys_phs_work, &sys_phs_mod})
            *a = zeros(n);
        for (Bode_Array* a : {&px_re, &py_re, &raw_px, &raw_py})
            *a = samples_written ? Bode_For_Writing(size_t(n), size_t(n)) : zeros(n);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    } catch (...) {
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::First);
    }
    // No array is left that is shorter than nSize says.
    DeleteAllDataArray();
    nSize = 0;
    return false;
}

void SysDistData::DeleteAllDataArray()
{
    for (Bode_Array* a : {&px_re, &px_im, &py_re, &py_im, &fx_re, &fx_im, &fy_re, &fy_im, &raw_px, &raw_py, &sys_mag,
                          &sys_phs, &sys_frq, &sys_frq_lg, &h_re, &h_im, &sys_phs_work, &sys_mag_avg, &sys_phs_mod})
        a->reset();
}

void SysDistData::Load_Scope_Data(int n, CSCP_CHITEM_II* ch_x, CSCP_CHITEM_II* ch_y)
{
    nSize = n;
    if (!CreateDataArray(n)) return;
    CQueue_Short* qx = readable_queue(ch_x);
    CQueue_Short* qy = readable_queue(ch_y);
    if (!qx || !qy) return;   // nothing captured: the arrays stay zero
    qx->Seek(0);
    qy->Seek(0);
    uint8_t tag = 0;
    for (int i = 0; i < n; ++i) {
        px_re[i] = qx->Read_Next_With_Tag(tag);
        px_im[i] = 0;
        py_re[i] = qy->Read_Next_With_Tag(tag);
        py_im[i] = 0;
    }
}

void SysDistData::Load_Scope_Data_LowFreq(int count, CSCP_CHITEM_II* ch_x, CSCP_CHITEM_II* ch_y, int skip, bool decimate)
{
    nSize = decimate ? count / 2 : count;
    if (!CreateDataArray(nSize)) return;
    CQueue_Short* qx = readable_queue(ch_x);
    CQueue_Short* qy = readable_queue(ch_y);
    if (!qx || !qy) return;
    qx->Seek(0);
    qy->Seek(0);
    uint8_t tag = 0;
    for (int k = 0; k < skip; ++k) {
        qx->Read_Next_With_Tag(tag);
        qy->Read_Next_With_Tag(tag);
    }
    int at = 0;
    for (int j = 0; j < count; ++j) {
        if (decimate && j % 2 == 0) {
            qx->Read_Next_With_Tag(tag);
            qy->Read_Next_With_Tag(tag);
            continue;
        }
        if (at >= nSize) break;
        px_re[at] = qx->Read_Next_With_Tag(tag);
        px_im[at] = 0;
        py_re[at] = qy->Read_Next_With_Tag(tag);
        py_im[at] = 0;
        ++at;
    }
}

void SysDistData::ConvertSystemModelUnit(int bode_type, double dCoeff_X, double dCoeff_Y)
{
    if (!px_re || !raw_px) return;
    for (int i = 0; i < nSize; ++i) {
        raw_px[i] = px_re[i];
        raw_py[i] = py_re[i];
    }
    if (bode_type != 2) return;
    for (int i = 0; i < nSize; ++i) {
        px_re[i] = px_re[i] / dCoeff_X;
        py_re[i] = py_re[i] * dCoeff_Y;
    }
}

void SysDistData::Debug_Print_Info(const std::string& caption)
{
    char buf[160];
    Add_Msg_Time("      SysDistData  INFO  ===>  : " + caption);
    std::snprintf(buf, sizeof buf, "bReady=%d, nScpRateType=%d, isSecondAnalysis=%d, ", bReady ? 1 : 0, nScpRateType,
                  isSecondAnalysis ? 1 : 0);
    Add_Msg_Time(buf);
    std::snprintf(buf, sizeof buf, "nS=%d, nE=%d, nSize=%d, ", nS, nE, nSize);
    Add_Msg_Time(buf);
}

bool SysDistData::DO_fft()
{
    try {
        require_arrays(*this);
        const char* failure = nullptr;
        if (!bode_calc::transforms(curves_of(*this), &failure)) throw platform::app_error(failure);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    } catch (...) {
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::First);
    }
    return false;
}

bool SysDistData::DO_FFT_II(int fs, int fmax)
{
    try {
        require_arrays(*this);
        const bode_calc::Curves c = curves_of(*this);
        bode_calc::Unwrap_State st;
        for (int i = 0; i < nSize; ++i) {
            bode_calc::freq_point(c, fs, i);
            bode_calc::response_point(c, fmax, i, st);
        }
        bode_calc::unwrap(c, st.nPhsFromIdx, st.nPhsToIdx, st, &nPhsRound);
        nPhsJumpIdx = st.nPhsJumpIdx;
        nPhsFromIdx = st.nPhsFromIdx;
        nPhsJumpLimit = st.nPhsJumpLimit;
        nPhsToIdx = st.nPhsToIdx;
        bReady = true;
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    } catch (...) {
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::First);
    }
    return false;
}

bool SysDistData::Find_StartEnd(int fmax)
{
    try {
        require_arrays(*this);
        bode_calc::find_start_end(curves_of(*this), fmax, nS, nE);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    } catch (...) {
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::First);
    }
    return false;
}

bool SysDistData::Find_Resonance3()
{
    try {
        require_arrays(*this);
        if (nE < nS || nE >= nSize) throw platform::app_error("Bad shown range!");
        bode_calc::find_resonance3(curves_of(*this), nS, nE, sys_mag_avg, dResFrq, dResMag);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    } catch (...) {
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::First);
    }
    return false;
}

bool SysDistData::CaleFFT(int fs, int fmax)
{
    try {
        if (!DO_fft()) throw platform::app_error("DO_fft() failed!");
        if (!DO_FFT_II(fs, fmax)) throw platform::app_error("DO_FFT_II() failed!");
        if (!Find_StartEnd(fmax)) throw platform::app_error("Find_StartEnd() failed!");
        Find_Resonance3();
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    } catch (...) {
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::First);
    }
    return false;
}
