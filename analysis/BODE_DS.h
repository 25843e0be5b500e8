// One Bode line: everything of one measured frequency response of a drive axis. The
// identity of the drive, the sweep and capture settings, the parameter snapshot taken
// before the sweep, the two captured channels and the curves made from them, the three
// strongest resonances, the vibration points, and the ranges and scales the chart uses.
// The line owns its arrays (all of nSize points), its three capture data sets and its
// vibration points.
#pragma once
#include "analysis/SysDistData.h"
#include "analysis/VibrationPoints.h"
#include "device/Device_base.h"

#include <cstdint>
#include <string>

class CSCP_CHITEM_II;

class BODE_DS {
public:
    BODE_DS();
    ~BODE_DS();
    BODE_DS(const BODE_DS&) = delete;
    BODE_DS& operator=(const BODE_DS&) = delete;

    DEV_INF devInf;
    OperationSysDistData operationData;
    SysDistData normalFreqData;
    SysDistData lowFreqData;
    int32_t nScpRateType = 0;
    int32_t nLineID = 0;
    char barcode[24] = {};
    std::string timeText;
    int32_t nSampleFrq = 0;
    int32_t nNyquistIdx = 0;
    int32_t nHzS = 0, nHzE = 0, nHzInc = 0, nHzOffset = 0;
    int32_t nRatedCurrent = 0;
    int32_t nBodeType = 0;
    int32_t nPow = 0, nCatchPoints = 0;
    bool bAllowMoveMac = false;
    bool bFreqLow = false;
    int32_t TotChNo = 0, nQueSize = 0, nNowTotData = 0;
    int32_t nCH1_idx = 0, nCH2_idx = 0;

    // The parameter snapshot, filled by the run controller before the sweep.
    int32_t nH100 = 0, nH101 = 0, nP231 = 0, nP232 = 0;
    int16_t ParNo = 0;
    int32_t nP137 = 0, nP200 = 0, nP202 = 0, nP204 = 0, nP206 = 0, nP223 = 0, nP224 = 0, nP225 = 0,
            nP226 = 0, nP243 = 0, nP244 = 0, nP245 = 0, nP246 = 0, nP249 = 0, nP298 = 0, nP299 = 0,
            nP2101 = 0, nP2102 = 0, nP295 = 0, nP296 = 0, nP297 = 0, nP2100 = 0, nP2103 = 0, nP289 = 0,
            nP294 = 0, nP189 = 0, nP190 = 0, nP191 = 0, nP192 = 0, nP193 = 0, nP194 = 0, nP290 = 0,
            nP125 = 0, nP126 = 0, nP127 = 0, nP128 = 0, nP129 = 0;
    int32_t nH105 = 0, nH107 = 0;
    int32_t nPM00 = 0;   // the motor kind
    int32_t nPM33 = 0, nPM34 = 0, nPM49 = 0, nPM68 = 0, nPM73 = 0, nPM76 = 0, nPM77 = 0, nPM78 = 0;

    int32_t nSize = 0;
    int32_t nS = 0, nE = 0;
    bool bReady = false;
    bool bDataBad = false;
    Bode_Array px_re, px_im, py_re, py_im;
    Bode_Array fx_re, fx_im, fy_re, fy_im;
    Bode_Array raw_px, raw_py;
    Bode_Array sys_mag, sys_phs, sys_frq, sys_frq_log;
    Bode_Array h_re, h_im;
    Bode_Array sys_phs_work;
    Bode_Array sys_phs_mod;
    Bode_Array sys_mag_avg;   // made by the resonance search only
    Bode_Array sys_mag_smooth;
    VibrationPoints vibPoints;
    int32_t nPhsJumpIdx = 0, nPhsFromIdx = 0, nPhsJumpLimit = 0, nPhsToIdx = 0;
    bool bViewModifiedPhase = false;
    double dResFrq[3] = {0, 0, 0};
    double dResMag[3] = {0, 0, 0};
    double dMaxX = 0, dMinX = 0, dMaxY = 0, dMinY = 0, dMaxMag = 0, dMaxPhs = 0, dMaxFrqLog = 0,
           dMinMag = 0, dMinPhs = 0, dMinFrqLog = 0;
    double dScaleIdx = 0, dScaleX = 0, dScaleY = 0, dScaleFrqLog = 0, dScaleMag = 0, dScalePhs = 0;
    int32_t nCursorX = -10, nCursorMagY = -10, nCursorPhsY = -10;
    bool bKeepScale = false;
    bool bHalfRate = false;
    std::string errText;

    // ---- the data set ----
    // Arrays of n points, contents unset; clears bReady. px_re and py_re have their first
    // `written` points unset (the caller writes them), every other point of every array
    // is 0.
    bool InitDataArray(int n, int written = 0);
    void DeleteAllDataArray();
    bool Is_Data_Array_Ready() const { return px_re && px_im && py_re && py_im; }
    Bode_Array Renew_Data_Array(Bode_Array old);
    bool DevSetFrq();
    int Get_Scope_Run_Type() const;
    bool Copy(const BODE_DS& src);
    bool Find_MaxMin();
    void Calc_Scale();

    // ---- the computation ----
    bool DO_fft();
    bool CalcFreq();
    bool CalcMagPhs();
    bool ModifyPhase(int from, int to);
    bool Calc_Bode();
    bool Find_StartEnd();
    bool Find_Resonance3();

    // ---- conversion, merge, smoothing and small services ----
    void Load_Scope_Data(CSCP_CHITEM_II* ch1, CSCP_CHITEM_II* ch2);
    bool Get_ConvertUnit(double& dCoeff_X, double& dCoeff_Y);
    void ConvertSystemModelUnit(int bode_type, double dCoeff_X, double dCoeff_Y);
    void ConvertSystemModelUnit_By_File();
    void MergeData();
    void Copy_From_Operation_Data();
    bool Check_Raw_Data();
    void DoSmoothMag(int level);
    // The first point at or above f (the last point when f lies beyond the axis).
    void Find_Freq_Index(double f, double& frq, double& mag) const;
    std::string Get_Line_Name() const;
    double Get_Load_Inertia() const;
    std::string Debug_Print_Info(const std::string& prefix);

    // ---- vibration points ----
    bool DoFindVibration(double high, double low);
    void Refresh_Vibration_Values(const int32_t* valley_idx, const int32_t* peak_idx, VibrationPoints& list);
};
