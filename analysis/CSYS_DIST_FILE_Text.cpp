// The text form of the analysis file: the export (a readable INI-style listing of a line,
// version 0x1003) and the reader of the older text layout (version 0x1002 or later).
#include "analysis/BODE_DS.h"
#include "analysis/Bin_Field_IO.h"
#include "analysis/CSYS_DIST_FILE.h"

#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "app/Version_Info.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr int kFileCode = 27184;   // 0x6A30

struct Gain_Key {
    const char* key;
    int32_t BODE_DS::*member;
    bool in_older_layout;
};

// The export's 31 keys of section Gain, in order; the older layout has 26 of them.
const Gain_Key kGain[] = {
    {"P1-37", &BODE_DS::nP137, true},   {"P2-00", &BODE_DS::nP200, true},    {"P2-02", &BODE_DS::nP202, true},
    {"P2-04", &BODE_DS::nP204, true},   {"P2-06", &BODE_DS::nP206, true},    {"P2-23", &BODE_DS::nP223, true},
    {"P2-24", &BODE_DS::nP224, true},   {"P2-25", &BODE_DS::nP225, true},    {"P2-26", &BODE_DS::nP226, true},
    {"P2-43", &BODE_DS::nP243, true},   {"P2-44", &BODE_DS::nP244, true},    {"P2-45", &BODE_DS::nP245, true},
    {"P2-46", &BODE_DS::nP246, true},   {"P2-49", &BODE_DS::nP249, true},    {"P2-98", &BODE_DS::nP298, false},
    {"P2-99", &BODE_DS::nP299, false},  {"P2-101", &BODE_DS::nP2101, false}, {"P2-102", &BODE_DS::nP2102, false},
    {"P2-31", &BODE_DS::nP231, true},   {"P2-32", &BODE_DS::nP232, true},    {"P2-89", &BODE_DS::nP289, true},
    {"P2-94", &BODE_DS::nP294, true},   {"P1-89", &BODE_DS::nP189, true},    {"P1-90", &BODE_DS::nP190, true},
    {"P1-91", &BODE_DS::nP191, true},   {"P1-92", &BODE_DS::nP192, true},    {"P1-93", &BODE_DS::nP193, true},
    {"P1-94", &BODE_DS::nP194, true},   {"H1-05", &BODE_DS::nH105, true},    {"H1-07", &BODE_DS::nH107, true},
    {"PM-00", &BODE_DS::nPM00, false},
};

struct Text_Error {
    std::string text;
};

void line_out(std::string& out, const std::string& s)
{
    out += s;
    out += '\n';
}

std::string kv(const char* key, long long v)
{
    return std::string(key) + "=" + std::to_string(v);
}

} // namespace

bool CSYS_DIST_FILE::Save_SysDisFile_V1003(const std::string& file_name, const BODE_DS& line)
{
    try {
        std::string out;
        out.reserve(256 + size_t(line.nSize > 0 ? line.nSize : 0) * 140);
        line_out(out, "[Header]");
        line_out(out, kv("FileCode", kFileCode));
        line_out(out, kv("FileVer", 4099));
        line_out(out, kv("BodeOpt", line.nLineID));
        line_out(out, kv("DEV0", line.devInf.Get_Dev0()));
        line_out(out, kv("DEV1", line.devInf.Get_Series_Type()));
        line_out(out, kv("DEV2", line.devInf.Get_Dev2()));
        line_out(out, "SoftVer=" + Get_App_Version_Text());
        line_out(out, "");

        line_out(out, "[Input]");
        line_out(out, kv("RatedCurrent", line.nRatedCurrent));
        line_out(out, kv("BodeType", line.nBodeType));
        line_out(out, kv("AllowMoveMac", line.bAllowMoveMac ? 1 : 0));
        line_out(out, kv("CH1Idx", line.nCH1_idx));
        line_out(out, kv("CH2Idx", line.nCH2_idx));
        line_out(out, kv("size power", line.nPow));
        line_out(out, kv("FreqLow", line.bFreqLow ? 1 : 0));
        line_out(out, "CatchPoints_1_" + std::to_string(line.nHzE) + "Hz=" + std::to_string(line.normalFreqData.nSize));
        if (line.bFreqLow) line_out(out, kv("CatchPoints_1_100Hz", line.lowFreqData.nSize));
        line_out(out, "");

        line_out(out, "[Gain]");
        for (const Gain_Key& g : kGain) line_out(out, kv(g.key, line.*g.member));
        line_out(out, "");

        line_out(out, "[Inf]");
        line_out(out, kv("P2-31", line.nP231));
        line_out(out, kv("P2-32", line.nP232));
        line_out(out, kv("H1-00", line.nH100));
        line_out(out, kv("H1-01", line.nH101));
        line_out(out, "Barcode=" + std::string(line.barcode, strnlen(line.barcode, sizeof line.barcode)));
        line_out(out, kv("Sample Rate", line.nSampleFrq));
        line_out(out, "Time=" + line.timeText);
        line_out(out, kv("DataBad", line.bDataBad ? 1 : 0));
        line_out(out, "");

        line_out(out, "[Vibration_Points]");
        const VibrationPoints& vp = line.vibPoints;
        const int v = vp.Is_Empty() ? 0 : std::min(vp.nCount, vp.nRoom);
        line_out(out, kv("Size", v));
        for (int i = 0; i < v; ++i) {
            const std::string is = std::to_string(i);
            line_out(out, "FreqLow_" + is + "=" + std::to_string(Trunc_To_Int32(vp.dValleyFrq[i], 0)));
            line_out(out, "dBLow_" + is + "=" + std::to_string(Trunc_To_Int32(vp.dValleyMag[i], 0)));
            line_out(out, "FreqHigh_" + is + "=" + std::to_string(Trunc_To_Int32(vp.dPeakFrq[i], 0)));
            line_out(out, "dBHigh_" + is + "=" + std::to_string(Trunc_To_Int32(vp.dPeakMag[i], 0)));
        }
        line_out(out, "");

        line_out(out, "[BODE]");
        char buf[256];
        std::snprintf(buf, sizeof buf, "    Fields=,      %17.10s,      %17.10s,      %17.10s,      %17.10s,      %17.10s,",
                      "CH1 x", "CH2 y", "freq", "dB", "phase");
        line_out(out, buf);
        const bool arrays = line.px_re && line.py_re && line.sys_frq && line.sys_mag && line.sys_phs;
        for (int i = 0; arrays && i < line.nSize; ++i) {
            std::snprintf(buf, sizeof buf, "%010d=      %17.10f,      %17.10f,      %17.10f,      %17.10f,      %17.10f,       ",
                          i, line.px_re[i], line.py_re[i], line.sys_frq[i], line.sys_mag[i], line.sys_phs[i]);
            line_out(out, buf);
        }

        platform::Whole_File file(file_name);
        if (file.Create().empty()) throw Text_Error{"Write Parameter File Init Failed !"};
        if (!file.Write(out.data(), out.size()) || !file.Commit()) throw Text_Error{"File Close Error !"};
        return true;
    } catch (const Text_Error& e) {
        strErrMsg = e.text;
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
    ErrMsg::Log_Err(404, strErrMsg, ErrMsg::Name_At::First);
    return false;
}

bool CSYS_DIST_FILE::Open_SysDisFile_V1002(const std::string& file_name, BODE_DS& line)
{
    try {
        line.bReady = false;
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(file_name, ec);
        platform::IniFile ini(file_name);
        if (ec || !ini.loaded()) throw Text_Error{"Open File Failed!"};
        if (ini.ReadInteger("Header", "FileCode", 0) != kFileCode) throw Text_Error{"Unknow file format!"};
        if (ini.ReadInteger("Header", "FileVer", 0) < 4098)
            throw Text_Error{"This is an old version format of file, it can't be open!"};
        const int dev2 = ini.ReadInteger("Header", "DEV2", 0);
        const int dev1 = ini.ReadInteger("Header", "DEV1", 0);
        const int dev0 = ini.ReadInteger("Header", "DEV0", 0);
        line.devInf.Set_Dev_ID(int16_t(dev0), int16_t(dev1), int16_t(dev2));

        line.nRatedCurrent = ini.ReadInteger("Input", "RatedCurrent", 0);
        line.nCH1_idx = ini.ReadInteger("Input", "CH1Idx", 0);
        line.nCH2_idx = ini.ReadInteger("Input", "CH2Idx", 0);
        line.nPow = ini.ReadInteger("Input", "size power", 12);
        const int catch_points = ini.ReadInteger("Input", "CatchPoints", 0);
        // Every point needs a line of its own of more than ten characters: a count the file
        // cannot hold is refused before the arrays are made.
        if (catch_points < 0 || uint64_t(catch_points) * 11 > uint64_t(bytes))
            throw Text_Error{"Read CatchPoints error !"};
        line.nCatchPoints = catch_points;
        line.bFreqLow = ini.ReadInteger("Input", "FreqLow", 0) == 1;

        line.ParNo = int16_t(ini.ReadInteger("Gain", "ParNo", line.ParNo));
        for (const Gain_Key& g : kGain)
            if (g.in_older_layout) line.*g.member = ini.ReadInteger("Gain", g.key, 0);

        line.nP231 = ini.ReadInteger("Inf", "P2-31", 0);
        line.nP232 = ini.ReadInteger("Inf", "P2-32", 0);
        line.nH100 = ini.ReadInteger("Inf", "H1-00", 0);
        line.nH101 = ini.ReadInteger("Inf", "H1-01", 0);
        const std::string bar = ini.ReadString("Inf", "Barcode", "");
        std::memset(line.barcode, 0, sizeof line.barcode);
        std::memcpy(line.barcode, bar.data(), std::min<size_t>(bar.size(), sizeof line.barcode - 1));
        line.nSampleFrq = ini.ReadInteger("Inf", "Sample Rate", 0);
        line.timeText = ini.ReadString("Inf", "Time", "");
        line.bDataBad = ini.ReadInteger("Inf", "DataBad", 0) != 0;
        line.nBodeType = ini.ReadInteger("Inf", "BodeType", 1);

        if (!line.InitDataArray(line.nCatchPoints)) throw Text_Error{"InitDataArray() failed!"};
        for (Bode_Array* a : {&line.px_re, &line.px_im, &line.py_re, &line.py_im, &line.fx_re, &line.fx_im, &line.fy_re,
                              &line.fy_im, &line.raw_px, &line.raw_py, &line.sys_mag, &line.sys_phs, &line.sys_frq,
                              &line.sys_frq_log, &line.h_re, &line.h_im, &line.sys_phs_work, &line.sys_phs_mod,
                              &line.sys_mag_smooth})
            std::fill_n(a->get(), line.nSize, 0.0);
        char key[16];
        for (int i = 0; i < line.nSize; ++i) {
            std::snprintf(key, sizeof key, "%010d", i);
            const std::string text = ini.ReadString("Data", key, "0");
            const size_t eq = text.find('='), comma = text.find(','), semi = text.find(';');
            const size_t from = eq == std::string::npos ? 0 : eq + 1;
            // A missing separator leaves an empty value, which the conversion refuses.
            const std::string first =
                comma != std::string::npos && comma >= from ? text.substr(from, comma - from) : std::string();
            const std::string second = comma != std::string::npos && semi != std::string::npos && semi > comma
                                           ? text.substr(comma + 1, semi - comma - 1)
                                           : std::string();
            line.px_re[i] = MyStrToFloat(first);
            line.py_re[i] = MyStrToFloat(second);
            line.px_im[i] = 0;
            line.py_im[i] = 0;
        }
        line.bReady = true;
        return true;
    } catch (const Text_Error& e) {
        strErrMsg = e.text;
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
    line.bReady = false;
    ErrMsg::Log_Err(404, strErrMsg, ErrMsg::Name_At::First);
    return false;
}
