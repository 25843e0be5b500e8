// One scope capture of a frequency sweep: the two channels as complex samples, their
// transforms, the response H = X / Y with its magnitude, folded and unwrapped phase on the
// frequency axis, the shown range and the three strongest resonances. A Bode line holds
// three of these (the normal round, the low-frequency round and the merged operation set).
#pragma once
#include "platform/ZeroedBlock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

class CSCP_CHITEM_II;

// The sample and result arrays are zeroed blocks: a large one comes as fresh zero pages
// that are touched only where a value is written, so opening a long sweep does not first
// write tens of megabytes of zeros into arrays the calculation fills later (or never).
// The deleter keeps the block's size, which its release needs, and whether the block was
// made to be written whole (such a block may be kept for the next one of its size).
struct Bode_Free {
    size_t bytes = 0;
    bool written = false;
    void operator()(double* p) const noexcept
    {
        if (written)
            platform::free_written(p, bytes);
        else
            platform::free_zeroed(p, bytes);
    }
};
using Bode_Array = std::unique_ptr<double[], Bode_Free>;

// n doubles, all 0 (never a null array, also for n = 0); std::bad_alloc when there is no room.
inline Bode_Array Bode_Zeros(size_t n)
{
    if (n > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
    const size_t bytes = (n > 0 ? n : 1) * sizeof(double);
    void* p = platform::alloc_zeroed(bytes);
    if (!p) throw std::bad_alloc();
    return Bode_Array(static_cast<double*>(p), Bode_Free{bytes});
}

// n doubles whose first `used` the caller writes before reading any (they come unset), the
// rest 0; std::bad_alloc when there is no room.
inline Bode_Array Bode_For_Writing(size_t n, size_t used)
{
    if (n > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
    const size_t bytes = (n > 0 ? n : 1) * sizeof(double);
    void* p = platform::alloc_for_writing(bytes, std::min(n, used) * sizeof(double));
    if (!p) throw std::bad_alloc();
    return Bode_Array(static_cast<double*>(p), Bode_Free{bytes, true});
}

class SysDistData {
public:
    SysDistData() = default;
    virtual ~SysDistData();
    SysDistData(const SysDistData&) = delete;
    SysDistData& operator=(const SysDistData&) = delete;

    bool bReady = false;
    int32_t nScpRateType = 0;
    bool isSecondAnalysis = false;
    int32_t nS = 0, nE = 0;
    int32_t nSize = 0;
    Bode_Array px_re, px_im, py_re, py_im;
    Bode_Array fx_re, fx_im, fy_re, fy_im;
    Bode_Array raw_px, raw_py;
    int32_t nPhsJumpIdx = 0, nPhsFromIdx = 0, nPhsJumpLimit = 0, nPhsToIdx = 0;
    Bode_Array sys_mag, sys_phs, sys_frq, sys_frq_lg;
    int32_t nPhsRound = 0;
    Bode_Array h_re, h_im;
    Bode_Array sys_phs_work;
    Bode_Array sys_mag_avg;   // made by the resonance search only
    Bode_Array sys_phs_mod;
    double dResFrq[3] = {0, 0, 0};
    double dResMag[3] = {0, 0, 0};

    // Fresh zero-filled arrays of n points (all but sys_mag_avg); clears bReady. With
    // `samples_written`, px_re, py_re, raw_px and raw_py come with their points unset: the
    // caller writes all n of each.
    bool CreateDataArray(int n, bool samples_written = false);
    void DeleteAllDataArray();

    // n points of both channels from their queues, read alternately, x first.
    void Load_Scope_Data(int n, CSCP_CHITEM_II* ch_x, CSCP_CHITEM_II* ch_y);
    // A low-frequency capture: skip samples of each queue dropped first; with decimate only
    // the samples of odd j are kept (count / 2 points).
    void Load_Scope_Data_LowFreq(int count, CSCP_CHITEM_II* ch_x, CSCP_CHITEM_II* ch_y, int skip, bool decimate);
    void ConvertSystemModelUnit(int bode_type, double dCoeff_X, double dCoeff_Y);
    void Debug_Print_Info(const std::string& caption);

    // The computation: transforms, then response, axis and unwrapping in one pass, shown
    // range and resonances.
    bool DO_fft();
    bool DO_FFT_II(int fs, int fmax);
    bool Find_StartEnd(int fmax);
    bool Find_Resonance3();
    bool CaleFFT(int fs, int fmax);
};

// The operation data set filled by the band merge. The buffer and the flag are carried
// but nothing fills or reads them.
class OperationSysDistData : public SysDistData {
public:
    OperationSysDistData() = default;
    ~OperationSysDistData() override;

    std::unique_ptr<uint8_t[]> pBuffer;
    bool bFlag = false;
};
