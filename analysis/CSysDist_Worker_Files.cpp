// The run controller's file operations: a .dit file opened into line A or B and its curve
// and analysis rebuilt, a line saved as a binary .dit or as a text export, and the
// one-touch prediction saved as a .onetouch file. The formats belong to CSYS_DIST_FILE and
// the prediction bridge; the worker chooses the line, checks name and data, and rebuilds.
#include "analysis/CSysDist_Worker.h"

#include "analysis/CSYS_DIST_FILE.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace {
[[noreturn]] void Raise(const std::string& text) { throw platform::app_error(text); }

bool Has_Extension(const std::string& file_name, const char* ext)
{
    std::string e = std::filesystem::path(file_name).extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return e == ext;
}

std::string No_Data_Text() { return IniCfg::Get_Msg("SysDist", 3, "No Data Exist!"); }
std::string Bad_Format_Text() { return IniCfg::Get_Msg("ScopeALL_F", 33, "Don't support this file format!"); }

// A line that failed to open must not look ready: no arrays, no points.
void Drop_Line(BODE_DS& line)
{
    line.DeleteAllDataArray();
    line.nSize = 0;
    line.bReady = false;
}
} // namespace

bool CSysDist_Worker::Open_SysDist(const std::string& file_name, int line_no)
{
    BODE_DS& line = line_no == 2 ? BodeB : BodeA;
    bool read = false;
    try {
        std::error_code ec;
        if (!std::filesystem::exists(file_name, ec)) Raise(IniCfg::Get_Msg("SysDist", 29, "File not Exists !"));
        if (!Has_Extension(file_name, ".dit")) Raise("Don't support this file format!");
        CSYS_DIST_FILE file;
        read = true;
        if (!file.Open_SysDisFileBinary_V1003_Temp(file_name, line) && !file.Open_SysDisFile_V1002(file_name, line))
            Raise(file.strErrMsg);
        // A text export read back may hold no points: nothing to rebuild a curve from.
        if (line.nSize <= 0 && line.nCatchPoints <= 0) Raise(No_Data_Text());
        line.nNowTotData = line.nCatchPoints;
        bLowFreq = line.bFreqLow;
        nType = line.nBodeType;
        nRatedCurrent = line.nRatedCurrent;
        bPredictionMode = false;
        DevInf = line.devInf;
        if (!line.bFreqLow) {
            if (line.devInf.Get_Dev12_Code() == 0x100003) {
                line.nHzE = line.nSampleFrq;
            } else {
                line.nScpRateType = line.nSampleFrq == 20000 ? 0 : 1;
                line.nHzE = line.nSampleFrq / 4;
            }
            line.ConvertSystemModelUnit_By_File();
            if (!line.DevSetFrq() || !line.Calc_Bode() || !line.Find_StartEnd() || !line.Find_Resonance3())
                Raise(line.errText);
        } else {
            const int rate = line.nSampleFrq == 20000 ? 0 : 1;
            line.nScpRateType = line.normalFreqData.nScpRateType = line.lowFreqData.nScpRateType = rate;
            line.lowFreqData.isSecondAnalysis = true;
            line.nHzE = line.nSampleFrq / 4;
            double cx = 1.0, cy = 1.0;
            line.Get_ConvertUnit(cx, cy);
            line.normalFreqData.ConvertSystemModelUnit(line.nBodeType, cx, cy);
            line.normalFreqData.CaleFFT(line.nSampleFrq, line.nHzE);
            cx = cy = 1.0;
            line.Get_ConvertUnit(cx, cy);
            line.lowFreqData.ConvertSystemModelUnit(line.nBodeType, cx, cy);
            line.lowFreqData.CaleFFT(line.nSampleFrq, 100);
            line.MergeData();
            line.Copy_From_Operation_Data();
            line.Find_StartEnd();
            line.Find_Resonance3();
            line.Copy_From_Operation_Data();
        }
        if (line.nSize <= 0) Raise(No_Data_Text());
        if (Is_CurveFit_Applicable()) {
            CurveFitting.bFitted = false;
            line.DoSmoothMag(FineAdjust.nSmoothMagLevel);
            line.DoFindVibration(FineAdjust.nVibHigh, FineAdjust.nVibLow);
            VibrationPoints& v = line.vibPoints;
            if (line.sys_mag && line.sys_frq) {
                CurveFitting.CurveFitting_Iteration(line.nPM00, line.nP137, line.nHzE, v.nPeakIdx.get(),
                                                    v.nValleyIdx.get(), line.sys_mag.get(), line.nSize,
                                                    line.sys_frq.get(), v.nCount, v.dPeakMag.get(), v.dPeakFrq.get(),
                                                    v.dValleyMag.get(), v.dValleyFrq.get(), line.Get_Load_Inertia(),
                                                    line.nP249);
                PhysicalParaCal.Calc_Physical_Para(CurveFitting.dParams.get(), CurveFitting.nOrder, line.nSize,
                                                   line.sys_frq.get());
            }
        }
        for (BODE_DS* l : {&BodeA, &BodeB})
            if (l->bReady) l->Find_StartEnd();
        return true;
    } catch (const platform::app_error& e) {
        if (read) Drop_Line(line);
        return Fail(e.what());
    } catch (...) {
        if (read) Drop_Line(line);
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Save_SysDist(const std::string& file_name, int line_no)
{
    try {
        const BODE_DS& line = line_no == 2 ? BodeB : BodeA;
        if (!line.bReady) Raise(No_Data_Text());
        if (!Has_Extension(file_name, ".dit")) Raise(Bad_Format_Text());
        CSYS_DIST_FILE file;
        if (!file.Save_SysDisFileBinary_V1003(file_name, line)) Raise("Save Bode data failed!");
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Save_SysDist_As_Text(const std::string& file_name, int line_no)
{
    try {
        const BODE_DS& line = line_no == 2 ? BodeB : BodeA;
        if (!line.bReady) Raise(No_Data_Text());
        CSYS_DIST_FILE file;
        if (!file.Save_SysDisFile_V1003(file_name, line)) Raise(file.strErrMsg);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Save_SystemPredictionFile(const std::string& file_name)
{
    try {
        if (!Has_Extension(file_name, ".onetouch")) Raise(Bad_Format_Text());
        // The writer reads line A's arrays: a line without them has nothing to save.
        if (!BodeA.bReady || !BodeA.Is_Data_Array_Ready()) Raise(No_Data_Text());
        if (!Prediction_Bridge.Save_OneTouch_File(file_name, BodeA)) Raise(Prediction_Bridge.strErrMsg);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Download_Parameters_For_OneTouch(int level)
{
    try {
        if (level < 0 || level >= CSysPrediction_Bridge::kSets)
            Raise("No proposed parameter set of level " + std::to_string(level) + "!");
        if (!dev) Raise("No device for the system analysis!");
        const sPara& p = Prediction_Bridge.stParas.para[level];
        auto one = [&](int group, int index, int32_t v) {
            if (!dev->CMD_write_para(nAxis, group, index, v)) Raise(dev->Get_Last_Error());
        };
        auto block = [&](int group, int index, std::initializer_list<int32_t> v) {
            const std::vector<int32_t> buf(v);
            if (!dev->CMD_write_para_N(nAxis, group, index, int(buf.size()), buf.data())) Raise(dev->Get_Last_Error());
        };
        one(1, 37, Prediction_Bridge.stCalPara.inertia_ratio_estimate);
        one(2, 32, p.P2_32);
        one(2, 31, p.P2_31);
        platform::sleep_ms(1);
        one(2, 89, p.P2_89);
        one(2, 26, p.P2_26);
        one(2, 0, p.P2_00);
        one(2, 2, p.P2_02);
        one(2, 4, p.P2_04);
        one(2, 6, p.P2_06);
        block(2, 23, {p.P2_23, p.P2_24});
        block(2, 43, {p.P2_43, p.P2_44, p.P2_45, p.P2_46});
        block(2, 95, {p.P2_95, p.P2_96, p.P2_97, p.P2_98});
        block(2, 99, {p.P2_99, p.P2_100, p.P2_101, p.P2_102});
        block(2, 103, {p.P2_103});
        block(2, 25, {p.P2_25});
        block(2, 49, {p.P2_49});
        block(1, 89, {p.P1_89, p.P1_90, p.P1_91, p.P1_92});
        block(1, 93, {p.P1_93, p.P1_94});
        block(2, 94, {p.P2_94});
        // Words 34..37: the level's proposed P1-25..P1-28 as the user confirmed them.
        block(1, 25, {p.reserved_1, p.reserved_2, p.reserved_3, p.reserved_4});
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

CSysPrediction_Bridge& CSysDist_Worker::Process_Final_PredictionControl(int, int mechanism)
{
    CSysPrediction_Bridge& br = Prediction_Bridge;
    try {
        BODE_DS& a = BodeA;
        Trace("nH105=" + std::to_string(a.nH105) + ", nH107=" + std::to_string(a.nH107) +
                  ", nP249=" + std::to_string(a.nP249) + ", nSampleFrq=" + std::to_string(a.nSampleFrq));
        const double J = a.nH105 * 1e-7;
        const double K = a.devInf.Is_Linear_Motor() ? a.nH107 * 1e-2 : a.nH107 * 1e-3;
        const double D = a.nPM00 == 2 ? 209715200.0 : 2097152.0;
        br.dP137_Present = double(a.nP137);
        sPara& now = br.stParaNow;
        now.P2_00 = a.nP200, now.P2_02 = a.nP202, now.P2_04 = a.nP204, now.P2_06 = a.nP206;
        now.P2_25 = a.nP225, now.P2_49 = a.nP249, now.P2_31 = a.nP231, now.P2_32 = a.nP232;
        now.P2_89 = a.nP289, now.P2_90 = a.nP290, now.P2_26 = a.nP226;
        now.P2_23 = a.nP223, now.P2_24 = a.nP224, now.P2_43 = a.nP243, now.P2_44 = a.nP244;
        now.P2_45 = a.nP245, now.P2_46 = a.nP246, now.P2_98 = a.nP298, now.P2_99 = a.nP299;
        now.P2_101 = a.nP2101, now.P2_102 = a.nP2102, now.P2_94 = a.nP294;
        now.P1_89 = a.nP189, now.P1_90 = a.nP190, now.P1_91 = a.nP191;
        now.P1_92 = a.nP192, now.P1_93 = a.nP193, now.P1_94 = a.nP194;
        br.nResult = -1;
        const SysDistData& hi = a.normalFreqData;
        const SysDistData& lo = a.lowFreqData;
        const Capture_Array cur_hi{hi.raw_py.get(), hi.raw_py ? hi.nSize : 0};
        const Capture_Array spd_hi{hi.raw_px.get(), hi.raw_px ? hi.nSize : 0};
        const Capture_Array cur_lo{lo.raw_py.get(), lo.raw_py ? lo.nSize : 0};
        const Capture_Array spd_lo{lo.raw_px.get(), lo.raw_px ? lo.nSize : 0};
        // The lengths never exceed what the raw copies hold.
        auto bounded = [](int64_t want, const Capture_Array& c) { return int32_t(std::min<int64_t>(want, c.size)); };
        auto calc = [&] {
            return br.Calc_Plant_And_Inertia(cur_hi, spd_hi, D, cur_lo, spd_lo, J, K, a.nSampleFrq, a.nP249, mechanism);
        };
        if (FineAdjust.bSystemModelToOpenLoop) {
            br.Set_Capture_Lengths(bounded(HzRange.nCatchPoint, cur_hi), bounded(32768, cur_lo));
            nPlant2Speed_Result = calc();
            if (a.sys_mag && a.sys_phs) br.GetOpenLoopMagPhs(a.sys_mag.get(), a.sys_phs.get(), a.nSize);
        } else {
            if (!BodeB.Copy(a)) Raise("Copy Bode_A to Bode_B failed!");
            br.Set_Capture_Lengths(bounded(65536, cur_hi), bounded(16384, cur_lo));
            br.nResult = calc();
        }
    } catch (const platform::app_error& e) {
        br.nResult = -1;
        Fail(e.what());
    } catch (...) {
        br.nResult = -1;
        Fail("UNKE");
    }
    return br;
}
