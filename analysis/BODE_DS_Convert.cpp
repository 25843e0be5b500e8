// The Bode line's preparation around the computation: loading the channels, the unit
// conversion, the band merge of two rounds at 100 Hz, the raw-data check, the smoothed
// magnitude and the small services of the window (point lookup, name, load inertia, dump).
#include "analysis/BODE_DS.h"

#include "analysis/Bode_Calc.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCP_CHITEM_II.h"

#include <cstdio>
#include <source_location>

namespace {

// A trace of the calling method, named as its class and the method, with the line of the call.
void trace(const std::string& text, const std::source_location& at = std::source_location::current())
{
    ErrMsg::Log_Err(200, text, ErrMsg::Name_At::Split, at);
}

// A number as the run-time library's default floating-point text writes it.
std::string num(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

void copy_point(SysDistData& dst, int at, const SysDistData& src, int from)
{
    dst.px_re[at] = src.px_re[from];
    dst.py_re[at] = src.py_re[from];
    dst.raw_px[at] = src.raw_px[from];
    dst.raw_py[at] = src.raw_py[from];
    dst.sys_mag[at] = src.sys_mag[from];
    dst.sys_phs[at] = src.sys_phs[from];
    dst.sys_frq[at] = src.sys_frq[from];
    dst.sys_frq_lg[at] = src.sys_frq_lg[from];
    dst.sys_phs_mod[at] = src.sys_phs_mod[from];
}

// The first point at or above 100 Hz; -1 when there is none.
int first_at_100(const SysDistData& d)
{
    if (!d.sys_frq) return -1;
    for (int i = 0; i < d.nSize; ++i)
        if (d.sys_frq[i] >= 100.0) return i;
    return -1;
}

} // namespace

void BODE_DS::Load_Scope_Data(CSCP_CHITEM_II* ch1, CSCP_CHITEM_II* ch2)
{
    if (!Is_Data_Array_Ready()) return;
    auto queue = [](CSCP_CHITEM_II* ch) -> CQueue_Short* {
        if (!ch || !ch->DataQue || !ch->DataQue->bAllocated || ch->DataQue->nSize <= 0) return nullptr;
        return ch->DataQue.get();
    };
    CQueue_Short* q1 = queue(ch1);
    CQueue_Short* q2 = queue(ch2);
    if (!q1 || !q2) return;
    q1->Seek(0);
    q2->Seek(0);
    uint8_t tag = 0;
    for (int i = 0; i < nSize; ++i) {
        px_re[i] = q1->Read_Next_With_Tag(tag);
        px_im[i] = 0;
        py_re[i] = q2->Read_Next_With_Tag(tag);
        py_im[i] = 0;
    }
}

bool BODE_DS::Get_ConvertUnit(double& dCoeff_X, double& dCoeff_Y)
{
    dCoeff_X = 1.0;
    dCoeff_Y = 1.0;
    if (nBodeType == 2) {
        const std::string head = "BODE_DS::Get_ConvertUnit() PM00=" + std::to_string(nPM00);
        if (nPM00 == 2) {
            dCoeff_X = 3200.0;
            trace(head + ", H107=PM49=" + std::to_string(nPM49));
        } else if (nPM00 == 3) {
            dCoeff_X = 32.0;
            trace(head + ", H107=PM49=0x5C");
        } else {
            dCoeff_X = 32.0;
            trace(head + ", H107=PM33=" + std::to_string(nPM33));
        }
        trace("BODE_DS::Get_ConvertUnit final H107=" + std::to_string(nH107));
        dCoeff_Y = nH107 * 0.00007216875;
    }
    trace("BODE_DS::Get_ConvertUnit() result : dCoeff_X=" + num(dCoeff_X) + ", dCoeff_Y=" + num(dCoeff_Y));
    return true;
}

void BODE_DS::ConvertSystemModelUnit(int bode_type, double dCoeff_X, double dCoeff_Y)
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

void BODE_DS::ConvertSystemModelUnit_By_File()
{
    ConvertSystemModelUnit(nBodeType, 32.0, nH107 * 0.00007216875);
}

void BODE_DS::MergeData()
{
    const SysDistData& hi = normalFreqData;
    if (!bFreqLow) {
        if (!operationData.CreateDataArray(hi.nSize)) return;
        if (hi.px_re)
            for (int i = 0; i < hi.nSize; ++i) copy_point(operationData, i, hi, i);
        nCatchPoints = hi.nSize;
        operationData.bReady = true;
        return;
    }
    const SysDistData& lo = lowFreqData;
    int high_start = first_at_100(hi);
    if (high_start < 0) high_start = 0;
    const int low_first = first_at_100(lo);
    const int low_end = low_first < 0 ? 0 : low_first - 1;
    trace("MergeData() High Start=" + std::to_string(high_start) + ", Low End=" + std::to_string(low_end));
    // Without a low point at 100 Hz LowEnd is 0: only the first low point joins.
    const int total = hi.nSize + low_end - high_start + 1;
    if (!operationData.CreateDataArray(total)) return;
    int at = 0;
    if (lo.px_re)
        for (int i = 0; i <= low_end && i < lo.nSize && at < total; ++i) copy_point(operationData, at++, lo, i);
    if (hi.px_re)
        for (int i = high_start; i < hi.nSize && at < total; ++i) copy_point(operationData, at++, hi, i);
    nCatchPoints = total;
    operationData.bReady = true;
}

void BODE_DS::Copy_From_Operation_Data()
{
    const SysDistData& op = operationData;
    if (!InitDataArray(op.nSize)) return;
    for (int i = 0; i < op.nSize && op.px_re; ++i) {
        px_re[i] = op.px_re[i];
        py_re[i] = op.py_re[i];
        sys_frq[i] = op.sys_frq[i];
        sys_mag[i] = op.sys_mag[i];
        sys_phs[i] = op.sys_phs[i];
        sys_phs_mod[i] = op.sys_phs_mod[i];
        sys_frq_log[i] = op.sys_frq_lg[i];
        px_im[i] = 0;
        py_im[i] = 0;
    }
    for (int k = 0; k < 3; ++k) {
        dResFrq[k] = op.dResFrq[k];
        dResMag[k] = op.dResMag[k];
    }
    bReady = true;
}

bool BODE_DS::Check_Raw_Data()
{
    int same_count = 0, occurs = 0, start_index = 0;
    if (bFreqLow && lowFreqData.raw_px && normalFreqData.raw_px) {
        const int n = std::min(lowFreqData.nSize, normalFreqData.nSize);
        for (int i = 0; i < n; ++i) {
            if (normalFreqData.raw_px[i] == lowFreqData.raw_px[i]) {
                if (same_count == 0) start_index = i;
                ++same_count;
            } else if (same_count > 10) {
                ++occurs;
            }
        }
    }
    trace("Check_Raw_Data() nOcurryCnt=" + std::to_string(occurs) + ", same_Count=" +
                                std::to_string(same_count) + ", nStartIndex=" + std::to_string(start_index));
    return same_count > 0 || occurs > 0;
}

void BODE_DS::DoSmoothMag(int level)
{
    trace("Enter BODE_DS::DoSmoothMag() rank=" + std::to_string(level));
    if (sys_mag_smooth) sys_mag_smooth = Renew_Data_Array(std::move(sys_mag_smooth));
    nNyquistIdx = 0;
    if (!sys_frq) return;
    for (int i = 0; i < nSize; ++i)
        if (sys_frq[i] > nSampleFrq / 2) {
            nNyquistIdx = i;
            break;
        }
    if (!sys_mag_smooth || !sys_mag) return;
    bode_calc::smooth_growing_window(sys_mag.get(), sys_mag_smooth.get(), nNyquistIdx, nSampleFrq >= 16000 ? 250 : 35);
}

void BODE_DS::Find_Freq_Index(double f, double& frq, double& mag) const
{
    frq = 0;
    mag = 0;
    if (!sys_frq || !sys_mag || nSize <= 0) return;
    int i = 0;
    while (i < nSize - 1 && !(sys_frq[i] >= f)) ++i;
    frq = sys_frq[i];
    mag = sys_mag[i];
}

std::string BODE_DS::Get_Line_Name() const
{
    switch (nLineID) {
    case 1: return "Bode_A";
    case 2: return "Bode_B";
    case 3: return "Bode_2nd";
    default: return "Bode_X";
    }
}

double BODE_DS::Get_Load_Inertia() const
{
    const double j = nH105 / 10000000.0;
    if (j != 0) return j;
    MyShowMessage(IniCfg::Get_Msg("SysDist", 78, "The current load inertia is 0, assign the load inertia to 0.000113"), "");
    return 0.000113;
}

std::string BODE_DS::Debug_Print_Info(const std::string& prefix)
{
    char buf[200];
    auto at = [](const Bode_Array& a, int n, int i) { return a && i < n ? a[i] : 0.0; };
    Add_Msg_Time("      BODE  INFO  ===>  : " + prefix);
    std::snprintf(buf, sizeof buf, "TotChNo=%d, nQueSize=%d, nNowTotData=%d, nCH1_idx=%d, nCH2_idx=%d", TotChNo, nQueSize,
                  nNowTotData, nCH1_idx, nCH2_idx);
    Add_Msg_Time(buf);
    std::snprintf(buf, sizeof buf, "nSize=%d, nS=%d, nE=%d, bReady=%d, bDataBad=%d", nSize, nS, nE, bReady ? 1 : 0,
                  bDataBad ? 1 : 0);
    Add_Msg_Time(buf);
    if (operationData.sys_frq_lg) {
        std::snprintf(buf, sizeof buf, "      operationData.sys_frq_lg[10]=%f ",
                      at(operationData.sys_frq_lg, operationData.nSize, 10));
        Add_Msg_Time(buf);
    }
    operationData.Debug_Print_Info(" (4)operationData");
    normalFreqData.Debug_Print_Info(" (5)normalFreqData");
    operationData.Debug_Print_Info(" (6)operationData");
    if (sys_frq_log)
        std::snprintf(buf, sizeof buf, "nLineID=%d, sys_frq_log [0]=%f, [10]=%f, [20]=%f ", nLineID,
                      at(sys_frq_log, nSize, 0), at(sys_frq_log, nSize, 10), at(sys_frq_log, nSize, 20));
    else
        std::snprintf(buf, sizeof buf, "nLineID=%d, sys_frq_log is NULL ", nLineID);
    Add_Msg_Time(prefix + ":" + buf);
    return buf;
}
