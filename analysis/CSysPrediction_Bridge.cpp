// The one-touch prediction bridge: parameter table, capture scaling and the tuning
// library's calculation in its required order.
#include "analysis/CSysPrediction_Bridge.h"

#include "app/ErrMsg.h"

#include <cmath>
#include <new>
#include <stdexcept>

namespace {

struct Table_Entry {
    int16_t group, index;
    int32_t sPara::*field;
};

// The 33 parameters of a proposal set, in the table's order, with their field of sPara.
const Table_Entry kTable[CSysPrediction_Bridge::kParaCount] = {
    {2, 0, &sPara::P2_00},   {2, 2, &sPara::P2_02},   {2, 4, &sPara::P2_04},   {2, 6, &sPara::P2_06},
    {2, 25, &sPara::P2_25},  {2, 49, &sPara::P2_49},  {2, 31, &sPara::P2_31},  {2, 32, &sPara::P2_32},
    {2, 89, &sPara::P2_89},  {2, 26, &sPara::P2_26},  {2, 23, &sPara::P2_23},  {2, 24, &sPara::P2_24},
    {2, 43, &sPara::P2_43},  {2, 44, &sPara::P2_44},  {2, 45, &sPara::P2_45},  {2, 46, &sPara::P2_46},
    {2, 98, &sPara::P2_98},  {2, 99, &sPara::P2_99},  {2, 101, &sPara::P2_101}, {2, 102, &sPara::P2_102},
    {2, 95, &sPara::P2_95},  {2, 96, &sPara::P2_96},  {2, 97, &sPara::P2_97},  {2, 100, &sPara::P2_100},
    {2, 103, &sPara::P2_103}, {2, 94, &sPara::P2_94}, {1, 89, &sPara::P1_89},  {1, 90, &sPara::P1_90},
    {1, 91, &sPara::P1_91},  {1, 92, &sPara::P1_92},  {1, 93, &sPara::P1_93},  {1, 94, &sPara::P1_94},
    {2, 90, &sPara::P2_90},
};

struct Bridge_Error {
    std::string text;
};

} // namespace

sPara Default_sPara()
{
    return sPara{};
}

CSysPrediction_Bridge::CSysPrediction_Bridge()
{
    stParaNow = Default_sPara();
    for (sPara& p : stParas.para) p = Default_sPara();
    Init_Para_Table();
}

void CSysPrediction_Bridge::Init_Para_Table()
{
    for (int k = 0; k < kParaCount; ++k) {
        nParaGroup[k] = kTable[k].group;
        nParaIndex[k] = kTable[k].index;
        for (int s = 0; s < kSets; ++s) pParaValuePtr[s][k] = &(stParas.para[s].*kTable[k].field);
    }
}

void CSysPrediction_Bridge::Set_Capture_Lengths(int32_t high_length, int32_t low_length)
{
    stCalPara.high_length = high_length;
    stCalPara.low_length = low_length;
}

void CSysPrediction_Bridge::Fail_Text(const std::string& text)
{
    strErrMsg = text;
    ErrMsg::Log_Trace(text);
}

int32_t CSysPrediction_Bridge::Calc_Plant_And_Inertia(Capture_Array current_high, Capture_Array speed_high,
                                                      double speed_divisor, Capture_Array current_low,
                                                      Capture_Array speed_low, double motor_inertia, double current_scale,
                                                      int32_t sample_frequency, int32_t p249, int32_t mechanism)
{
    try {
        const int32_t high = stCalPara.high_length, low = stCalPara.low_length;
        const std::pair<const char*, std::pair<Capture_Array, int32_t>> arrays[] = {
            {"current_high", {current_high, high}},
            {"speed_high", {speed_high, high}},
            {"current_low", {current_low, low}},
            {"speed_low", {speed_low, low}},
        };
        for (const auto& [name, a] : arrays)
            if (a.second < 0 || (a.second > 0 && !a.first.data) || a.first.size < a.second) {
                Fail_Text(std::string("CSysPrediction_Bridge::Calc_Plant_And_Inertia() :") + name + " holds " +
                          std::to_string(a.first.size) + " values, fewer than its length " + std::to_string(a.second));
                return -1;
            }
        nDllInfo = Api.info_func(0);
        stCalPara.drive_type = 1;
        stCalPara.tuning_mode = mechanism;
        stCalPara.P2_49_value = p249;
        stCalPara.sample_frequency = sample_frequency;
        stCalPara.motor_inertia = motor_inertia;
        const double root3 = std::sqrt(3.0);
        pTorqueHigh.assign(size_t(high), 0.0);
        pSpeedHigh.assign(size_t(high), 0.0);
        for (int i = 0; i < high; ++i) {
            pTorqueHigh[i] = current_scale * (current_high.data[i] / 524288) / root3;
            pSpeedHigh[i] = speed_high.data[i] / speed_divisor;
        }
        pTorqueLow.assign(size_t(low), 0.0);
        pSpeedLow.assign(size_t(low), 0.0);
        for (int i = 0; i < low; ++i) {
            pTorqueLow[i] = current_scale * (current_low.data[i] / 524288) / root3;
            pSpeedLow[i] = speed_low.data[i] / speed_divisor;
        }
        int32_t code = Api.one_touch_initial(&stCalPara);
        if (code != 0) return code;
        Api.check_bode_length(&stCalPara);
        const int32_t len = stCalPara.bode_length > 0 ? stCalPara.bode_length : 0;
        pPlant.assign(size_t(len) * 2, 0.0);
        pZinv.assign(size_t(len) * 2, 0.0);
        pBodeFrequency.assign(size_t(len), 0.0);
        code = Api.plant_bode(pTorqueHigh.data(), pSpeedHigh.data(), pTorqueLow.data(), pSpeedLow.data(), &stCalPara,
                              pPlant.data(), pZinv.data(), pBodeFrequency.data());
        if (code != 0) return code;
        code = Api.inertia_estimate(pTorqueHigh.data(), pSpeedHigh.data(), pTorqueLow.data(), pSpeedLow.data(),
                                    pPlant.data(), pBodeFrequency.data(), &stCalPara);
        if (code != 0) return code;
        return Calc_freq_auto_tune();
    } catch (...) {
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::First);
        return -1;
    }
}

int32_t CSysPrediction_Bridge::Calc_freq_auto_tune()
{
    int32_t code = 0;
    const std::string prefix = "CSysPrediction_Bridge::Calc_freq_auto_tune() :";
    try {
        const int32_t len = stCalPara.bode_length;
        // The library writes bode_length values into each array: they must hold them.
        if (len < 0 || pPlant.size() < size_t(len) * 2 || pZinv.size() < size_t(len) * 2 ||
            pBodeFrequency.size() < size_t(len))
            throw Bridge_Error{"No plant for the present Bode grid! result=-1"};
        code = Api.freq_auto_tune(pPlant.data(), pBodeFrequency.data(), pZinv.data(), &stCalPara, &stParas);
        if (code != 0) throw Bridge_Error{"Call DLL freq_auto_tune() failed! result=" + std::to_string(code)};
        Alloc_OpenLoop_Curves(len);
        const double p137 = std::isfinite(dP137_Present) && std::fabs(dP137_Present) < 2e9 ? dP137_Present : 0;
        code = Api.speed_open_loop_mag_phs_A_line(pBodeFrequency.data(), int32_t(p137), &stParaNow, pPlant.data(),
                                                  pZinv.data(), &stCalPara, pOpenLoopMag.data(), pOpenLoopPhs.data());
        if (code != 0)
            throw Bridge_Error{"Call DLL speed_open_loop_mag_phs_A_line() failed! result=" + std::to_string(code)};
        // The five rows the library fills; a library that counts otherwise is not ours.
        const int32_t rows = Api.info_func(1);
        if (rows != kSets) {
            code = -1;
            throw Bridge_Error{"Unexpected number of proposal sets " + std::to_string(rows) + ", result=-1"};
        }
        if (!Alloc_Prediction_Curves(rows, len)) {
            code = -1;
            throw Bridge_Error{strErrMsg + ", result=" + std::to_string(code)};
        }
        code = Api.speed_open_loop_mag_phs(pBodeFrequency.data(), stCalPara.inertia_ratio_estimate, &stParas,
                                           pPlant.data(), pZinv.data(), &stCalPara, pPredictMag.data(),
                                           pPredictPhs.data());
        if (code == 0) return 0;
        throw Bridge_Error{"Call DLL speed_open_loop_mag_phs() failed! result=" + std::to_string(code)};
    } catch (const Bridge_Error& e) {
        Fail_Text(prefix + "Exception:" + e.text);
    } catch (...) {
        Fail_Text(prefix + "Exception unknown!");
    }
    return code;
}

void CSysPrediction_Bridge::GetOpenLoopMagPhs(double* mag, double* phs, int dest_size)
{
    const int len = stCalPara.bode_length;
    if (len <= 0) return;
    if (pOpenLoopMag.size() < size_t(len) || pOpenLoopPhs.size() < size_t(len)) {
        MyShowMessage("CSysPrediction_Bridge::GetOpenLoopMagPhs() Exception!", "");
        return;
    }
    const int n = std::min(len, dest_size);
    for (int i = 0; i < n && mag && phs; ++i) {
        mag[i] = pOpenLoopMag[size_t(i)];
        phs[i] = pOpenLoopPhs[size_t(i)];
    }
}

void CSysPrediction_Bridge::GetPredictionMagPhs(int32_t set, double* mag, double* phs, int dest_size)
{
    if (set < 0 || set >= kSets) {
        ErrMsg::Log_Err(200, "GetPredictionMagPhs() set " + std::to_string(set) + " is not a proposal set", ErrMsg::Name_At::Split);
        return;
    }
    const int len = stCalPara.bode_length;
    if (len <= 0) return;
    const size_t need = size_t(set + 1) * size_t(len);
    if (set >= nPredictRows || pPredictMag.size() < need || pPredictPhs.size() < need) {
        MyShowMessage("CSysPrediction_Bridge::GetPredictionMagPhs() Exception!", "");
        return;
    }
    const int n = std::min(len, dest_size);
    for (int i = 0; i < n && mag && phs; ++i) {
        mag[i] = pPredictMag[size_t(set) * len + i];
        phs[i] = pPredictPhs[size_t(set) * len + i];
    }
}

bool CSysPrediction_Bridge::Alloc_Prediction_Curves(int32_t rows, int32_t points)
{
    pPredictMag.clear();
    pPredictPhs.clear();
    nPredictRows = 0;
    try {
        if (rows < 0 || points < 0) throw std::bad_alloc();
        pPredictMag.assign(size_t(rows) * size_t(points), 0.0);
        pPredictPhs.assign(size_t(rows) * size_t(points), 0.0);
        nPredictRows = rows;
        return true;
    } catch (const std::exception& e) {
        pPredictMag.clear();
        pPredictPhs.clear();
        strErrMsg = e.what();
        return false;
    }
}

void CSysPrediction_Bridge::Alloc_OpenLoop_Curves(int32_t points)
{
    pOpenLoopMag.assign(size_t(points > 0 ? points : 0), 0.0);
    pOpenLoopPhs.assign(size_t(points > 0 ? points : 0), 0.0);
}
