// The program's side of the one-touch prediction: it owns every array that crosses the
// tuning library's boundary, scales the two captures into the library's units, calls the
// library in its required order, keeps the five proposal sets and the speed open-loop
// curves, hands curves to the windows and saves and loads it all as a .onetouch file.
#pragma once
#include "tunecalc/tunecalc.h"

#include <cstdint>
#include <string>
#include <vector>

class BODE_DS;

// The library functions the bridge calls, by pointer: the real exports unless a test puts
// its own in their place.
struct Tunecalc_Api {
    int32_t (*info_func)(int32_t) = ::info_func;
    int32_t (*one_touch_initial)(Cal_para*) = ::one_touch_initial;
    int32_t (*check_bode_length)(Cal_para*) = ::check_bode_length;
    int32_t (*plant_bode)(const double*, const double*, const double*, const double*, Cal_para*, double*, double*,
                          double*) = ::plant_bode;
    int32_t (*inertia_estimate)(const double*, const double*, const double*, const double*, const double*,
                                const double*, Cal_para*) = ::inertia_estimate;
    int32_t (*freq_auto_tune)(const double*, const double*, const double*, Cal_para*, sParas*) = ::freq_auto_tune;
    int32_t (*speed_open_loop_mag_phs_A_line)(const double*, int32_t, const sPara*, const double*, const double*,
                                              Cal_para*, double*, double*) = ::speed_open_loop_mag_phs_A_line;
    int32_t (*speed_open_loop_mag_phs)(const double*, int32_t, const sParas*, const double*, const double*, Cal_para*,
                                       double*, double*) = ::speed_open_loop_mag_phs;
};

// A capture channel handed to the bridge with the number of values it holds.
struct Capture_Array {
    const double* data = nullptr;
    int64_t size = 0;
};

class CSysPrediction_Bridge {
public:
    static constexpr int kParaCount = 33;
    static constexpr int kSets = 5;

    CSysPrediction_Bridge();
    CSysPrediction_Bridge(const CSysPrediction_Bridge&) = delete;
    CSysPrediction_Bridge& operator=(const CSysPrediction_Bridge&) = delete;

    int16_t nParaGroup[kParaCount];
    int16_t nParaIndex[kParaCount];
    int32_t* pParaValuePtr[kSets][kParaCount];
    // The predicted curves of the five sets: one block of rows × bode_length values each.
    std::vector<double> pPredictMag, pPredictPhs;
    int nPredictRows = 0;
    std::vector<double> pOpenLoopMag, pOpenLoopPhs;
    int32_t nDllInfo = 0;
    double dP137_Present = 0;
    std::vector<double> pPlant, pZinv;   // bode_length complex values each (real, imaginary)
    std::vector<double> pTorqueHigh, pSpeedHigh, pTorqueLow, pSpeedLow;
    sPara stParaNow;
    sParas stParas;
    Cal_para stCalPara{};
    std::string strErrMsg;
    int32_t nResult = 0;
    Tunecalc_Api Api;

    void Init_Para_Table();
    void Set_Capture_Lengths(int32_t high_length, int32_t low_length);
    // The whole calculation; -1 (strErrMsg naming the array) when a capture holds fewer
    // values than its length, before any library call.
    int32_t Calc_Plant_And_Inertia(Capture_Array current_high, Capture_Array speed_high, double speed_divisor,
                                   Capture_Array current_low, Capture_Array speed_low, double motor_inertia,
                                   double current_scale, int32_t sample_frequency, int32_t p249, int32_t mechanism);
    int32_t Calc_freq_auto_tune();
    // Copy at most dest_size values of the curves into the caller's arrays.
    void GetOpenLoopMagPhs(double* mag, double* phs, int dest_size);
    void GetPredictionMagPhs(int32_t set, double* mag, double* phs, int dest_size);
    bool Alloc_Prediction_Curves(int32_t rows, int32_t points);
    void Alloc_OpenLoop_Curves(int32_t points);

    // The frequency grid of the last calculation (none after a .onetouch read, which
    // stores no grid) and its length.
    const double* Bode_Frequency() const { return pBodeFrequency.empty() ? nullptr : pBodeFrequency.data(); }
    int Bode_Frequency_Length() const { return int(pBodeFrequency.size()); }
    // Rebuilds the grid an opened .onetouch file does not store from its calculation
    // record (sampling frequency, drive type, round lengths) by the library's grid rule:
    // the low round's bins up to 100 Hz, then the high round's above 100 Hz up to its
    // upper frequency. False, with the grid left empty, when the record does not describe
    // a grid of its own bode_length and low_bode_length points.
    bool Rebuild_Bode_Frequency();

    bool Save_OneTouch_File(const std::string& file_name, const BODE_DS& line);
    bool Write_OneTouch_File(const std::string& file_name, const BODE_DS& line);
    bool Open_OneTouch_File(const std::string& file_name, BODE_DS& line);
    bool Read_OneTouch_File_V1000(const std::string& file_name, BODE_DS& line);

private:
    std::vector<double> pBodeFrequency;
    void Fail_Text(const std::string& text);
};

// The default-valued parameter set (the library's defaults).
sPara Default_sPara();
