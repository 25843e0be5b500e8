// The E-CAM settings file (.ecd): the whole store of a device as INI text, written in
// version 0x1002 and read in 0x1002 and the older single-axis 0x1001. The file is written
// whole through the INI table (a temporary file renamed over the old one); a read goes
// into a scratch copy of the store, which replaces the store's content only when the
// whole file has been read. Reals are written with "." and read with "." or ",". The unit
// texts cross the file boundary through the one code-page setting.
#include "device/ECAM_DS.h"

#include "device/Ecam_util.h"
#include "app/Num_Utils.h"
#include "app/Version_Info.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

#include <cmath>
#include <memory>

namespace {
constexpr int kFileCode = 26672;
constexpr int kVer1001 = 4097;
constexpr int kVer1002 = 4098;
constexpr double kPi = 3.141592653589793;

std::string code_page()
{
    const std::string cp = platform::ansi_code_page();
    return cp == "UTF-8" || cp == "utf-8" || cp == "UTF8" ? std::string() : cp;
}

std::unique_ptr<platform::IniFile> open_ini(const std::string& path)
{
    auto ini = std::make_unique<platform::IniFile>(path, code_page());
    if (!ini->loaded()) return nullptr;
    return ini;
}

std::string N(const char* base, int n) { return base + std::to_string(n); }
std::string K(int k, int sub) { return std::to_string(k) + "." + std::to_string(sub); }

struct Rd {
    const platform::IniFile& ini;
    int i(const std::string& s, const std::string& k, int def = 0) const { return ini.ReadInteger(s, k, def); }
    double r(const std::string& s, const std::string& k, double def = 0.0) const
    {
        double v = def;
        const std::string t = ini.ReadString(s, k, "");
        if (t.empty() || !ecam::Parse_Real(t, v) || !std::isfinite(v)) return def;
        return v;
    }
    std::string t(const std::string& s, const std::string& k, const std::string& def) const
    {
        return ini.ReadString(s, k, def);
    }
};

struct Wr {
    platform::IniFile& ini;
    void i(const std::string& s, const std::string& k, int v) { ini.WriteInteger(s, k, v); }
    void r(const std::string& s, const std::string& k, double v) { ini.WriteString(s, k, ecam::Real_Text(v)); }
    void t(const std::string& s, const std::string& k, const std::string& v) { ini.WriteString(s, k, v); }
};

bool fail(ECAM_DS* s, const std::string& text)
{
    s->strLastErr = text;
    return false;
}

// A table value as a 32-bit integer; one that is no number takes the lowest.
int32_t table_value(double v) { return Trunc_To_Int32(v, INT32_MIN); }

// The points of a cubic, sized by Init_NodeA; false with the cubic's text.
bool read_cubic(ECAM_DS& d, int a, const Rd& rd, const std::string& sec, int count, bool v1001)
{
    CCUBIC& c = d.Cubic[a];
    if (!c.Init_NodeA(count)) return false;
    for (int k = 0; k < count; ++k) {
        CUBIC_NODE& p = c.pNodeA[size_t(k)];
        p.dThea = rd.r(sec, K(k, 1));
        p.dRpos = rd.r(sec, K(k, 2));
        if (v1001) {
            p.nType = rd.i(sec, K(k, 3));
            p.dOtD = rd.r(sec, K(k, 4));
            p.dInD = rd.r(sec, K(k, 5));
        } else {
            p.dOtD = rd.r(sec, K(k, 3));
            p.dInD = rd.r(sec, K(k, 4));
            p.nType = rd.i(sec, K(k, 5));
        }
    }
    return true;
}

bool read_table(ECAM_DS& d, int a, const Rd& rd, const std::string& sec)
{
    const int32_t n = d.Para[a].nP5_82;
    CECAMTABLE& t = d.Tables[a];
    if (n < 5 || n > 720 || !t.Check_Area_Size(n + 1)) {
        t.Check_Area_Size(0);
        d.strLastErr = t.strErr;
        return false;
    }
    for (int k = 0; k <= n; ++k) t.pPos[size_t(k)] = table_value(std::trunc(rd.r(sec, std::to_string(k))));
    return true;
}
} // namespace

bool ECAM_Save_Ini_File(ECAM_DS* s, const std::string& path)
{
    if (!s) return false;
    platform::IniFile ini(path, code_page());
    ini.Clear();
    const std::string cp = code_page();
    if (cp.empty()) ini.set_encoding(platform::IniFile::Encoding::Utf8);
    else ini.set_encoding(platform::IniFile::Encoding::CodePage, cp);
    ini.set_new_file_line_end("\r\n");
    Wr w{ini};
    const int axes = std::clamp<int32_t>(s->nAxisCount, 0, ECAM_DS::kAxes);
    w.i("Header", "FileCode", kFileCode);
    w.i("Header", "FileVer", kVer1002);
    w.i("Header", "DEV1", s->DevInf.Get_Dev01_Code());
    w.i("Header", "DEV2", s->DevInf.Get_Dev2());
    w.i("Header", "Axis", s->nAxisCount);
    w.t("Header", "SoftVer", Get_App_Version_Text());
    for (int n = 0; n < axes; ++n) w.i("SubHead", N("CreateType_", n), s->nCreateType[n]);
    for (int n = 0; n < axes; ++n) {
        w.t(N("Section", n), "dash", std::string(52, '-'));
        const std::string para = N("PARA_", n);
        for (int k = 0; k < 12; ++k) w.i(para, "P5-" + std::to_string(81 + k), s->Para[n].P5_8x(k));
        w.r(para, "P5-19", s->Para[n].dP5_19);

        const CSLAVEINF& si = s->SlaveInf[n];
        const std::string slave = N("SlaveInf_", n);
        w.t(slave, "asUnitSlave", si.asUnitSlave);
        w.r(slave, "dSlavePulse", si.dSlavePulse);
        w.r(slave, "dMasterPulse", si.dMasterPulse);
        w.r(slave, "dMasterV1", si.dMasterV1);
        w.r(slave, "dMasterV2", si.dMasterV2);

        const CSPEEDSEC& sp = s->SpeedSec[n];
        const std::string prof = N("Profile_", n);
        w.i(prof, "nIDL", sp.nS1);
        w.i(prof, "nACC", sp.nS2);
        w.i(prof, "nCONST", sp.nS3);
        w.i(prof, "nDEC", sp.nS4);
        w.i(prof, "nIDL2", sp.nS5);
        w.i(prof, "nLead", sp.nLead);
        w.i(prof, "nScurve", sp.nSs);
        w.i(prof, "cbAutoMatchWay", sp.cbAutoMatchWay);

        const CCUTTER& cu = s->Cutter[n];
        const std::string cut = N("Cutter_", n);
        w.t(cut, "asUnit", cu.asUnit);
        w.i(cut, "nGA", cu.nGA);
        w.i(cut, "nGB", cu.nGB);
        w.i(cut, "nKnife", cu.nKnife);
        w.r(cut, "dDR1", cu.dDR1);
        w.r(cut, "dDR2", cu.dDR2);
        w.r(cut, "knifeDiameter", cu.knifeDiameter);
        w.r(cut, "encoderDiameter", cu.encoderDiameter);
        w.r(cut, "nENDpls", cu.dENDpls);
        w.r(cut, "nPUU", cu.dPUU);
        w.r(cut, "nCutL", cu.dBigL);
        w.r(cut, "nVcmp", cu.dVcp);
        w.i(cut, "nP584check", cu.nP584check);
        w.i(cut, "nScureSy", cu.nScureSy);
        w.i(cut, "nACCSy", cu.nACCSy);
        w.i(cut, "nSYNSy", cu.nSYNSy);
        w.i(cut, "nPL", cu.nPL);
        w.i(cut, "nBL", cu.nBL);
        w.i(cut, "BigKPos", cu.nBigKPos);

        const CCUBIC& cb = s->Cubic[n];
        const std::string cub = N("Cubic_", n);
        const int points = std::max(0, std::min<int>(cb.nTotN, int(cb.pNodeA.size())));
        w.i(cub, "nCubicPointN", points);
        w.i(cub, "nSampleDeg", cb.nSampleDeg);
        w.i(cub, "nCMN", cb.nCMN);
        for (int k = 0; k < points; ++k) {
            const CUBIC_NODE& p = cb.pNodeA[size_t(k)];
            w.r(cub, K(k, 1), p.dThea);
            w.r(cub, K(k, 2), p.dRpos);
            w.r(cub, K(k, 3), p.dOtD);
            w.r(cub, K(k, 4), p.dInD);
            w.i(cub, K(k, 5), p.nType);
        }

        const CECAMTABLE& t = s->Tables[n];
        const std::string tab = N("Table_", n);
        const bool have = t.bArray;
        w.i(tab, "bHaveTabl", have ? 1 : 0);
        if (have) {
            const int64_t last = std::min<int64_t>(s->Para[n].nP5_82, int64_t(std::min<size_t>(t.pPos.size(), size_t(std::max(t.nPoints, 0)))) - 1);
            for (int64_t k = 0; k <= last; ++k) w.i(tab, std::to_string(k), t.pPos[size_t(k)]);
        }
    }
    if (!ini.UpdateFile()) return fail(s, "Save File Failed!");
    return true;
}

bool ECAM_Open_Ini_File(ECAM_DS* s, const std::string& path)
{
    if (!s) return false;
    int ver = 0;
    {
        auto ini = open_ini(path);
        if (!ini) return fail(s, "Open File Failed!");
        if (ini->ReadInteger("Header", "FileCode", 0) != kFileCode) return fail(s, "Not  E-CAM files!");
        ver = ini->ReadInteger("Header", "FileVer", 0);
    }
    if (ver == kVer1001) return ECAM_Open_Ini_File_V1001(s, path);
    if (ver == kVer1002) return ECAM_Open_Ini_File_V1002(s, path);
    return fail(s, "Unknow file version!");
}

bool ECAM_Open_Ini_File_V1002(ECAM_DS* s, const std::string& path)
{
    if (!s) return false;
    auto ini = open_ini(path);
    if (!ini) return fail(s, "Open File Failed!");
    const Rd rd{*ini};
    auto scratch = std::make_unique<ECAM_DS>();
    ECAM_DS& d = *scratch;
    d.Copy_Content_From(*s);
    d.DevInf.Set_Dev_ID_By_Code(rd.i("Header", "DEV1"), int16_t(rd.i("Header", "DEV2")));
    d.nAxisCount = d.DevInf.Get_Axis_Count();
    for (int n = 0; n < d.nAxisCount && n < ECAM_DS::kAxes; ++n) {
        d.nCreateType[n] = rd.i("SubHead", N("CreateType_", n));
        const std::string para = N("PARA_", n);
        for (int k = 0; k < 12; ++k) d.Para[n].P5_8x(k) = rd.i(para, "P5-" + std::to_string(81 + k));
        d.Para[n].dP5_19 = rd.r(para, "P5-19");

        CSLAVEINF& si = d.SlaveInf[n];
        const std::string slave = N("SlaveInf_", n);
        si.asUnitSlave = rd.t(slave, "asUnitSlave", "mm");
        si.dSlavePulse = rd.r(slave, "dSlavePulse");
        si.dMasterPulse = rd.r(slave, "dMasterPulse");
        si.dMasterV1 = rd.r(slave, "dMasterV1");
        si.dMasterV2 = rd.r(slave, "dMasterV2");

        CSPEEDSEC& sp = d.SpeedSec[n];
        const std::string prof = N("Profile_", n);
        sp.nTotN = int32_t(int64_t(d.Para[n].nP5_82) + 1);
        sp.nS1 = rd.i(prof, "nIDL");
        sp.nS2 = rd.i(prof, "nACC");
        sp.nS3 = rd.i(prof, "nCONST");
        sp.nS4 = rd.i(prof, "nDEC");
        sp.nS5 = rd.i(prof, "nIDL2");
        sp.nLead = rd.i(prof, "nLead");
        sp.nSs = rd.i(prof, "nScurve");
        sp.cbAutoMatchWay = rd.i(prof, "cbAutoMatchWay");

        CCUTTER& cu = d.Cutter[n];
        const std::string cut = N("Cutter_", n);
        cu.asUnit = rd.t(cut, "asUnit", "0");
        cu.nGA = rd.i(cut, "nGA");
        cu.nGB = rd.i(cut, "nGB");
        cu.nKnife = rd.i(cut, "nKnife");
        cu.dDR1 = rd.r(cut, "dDR1");
        cu.dDR2 = rd.r(cut, "dDR2");
        cu.knifeDiameter = rd.r(cut, "knifeDiameter", 1.0);
        cu.encoderDiameter = rd.r(cut, "encoderDiameter", 1.0);
        cu.dENDpls = rd.r(cut, "nENDpls");
        cu.dPUU = rd.r(cut, "nPUU");
        cu.dBigL = rd.r(cut, "nCutL");
        cu.dVcp = rd.r(cut, "nVcmp");
        cu.nP584check = rd.i(cut, "nP584check");
        cu.nScureSy = rd.i(cut, "nScureSy");
        cu.nACCSy = rd.i(cut, "nACCSy");
        cu.nSYNSy = rd.i(cut, "nSYNSy");
        cu.nPL = rd.i(cut, "nPL");
        cu.nBL = rd.i(cut, "nBL");
        cu.nBigKPos = rd.i(cut, "BigKPos");

        const std::string cub = N("Cubic_", n);
        const int count = rd.i(cub, "nCubicPointN");
        d.Cubic[n].nSampleDeg = rd.i(cub, "nSampleDeg");
        d.Cubic[n].nCMN = rd.i(cub, "nCMN");
        if (!read_cubic(d, n, rd, cub, count, false)) return fail(s, d.Cubic[n].strErrMsg);
        if (!read_table(d, n, rd, N("Table_", n))) return fail(s, d.strLastErr);
    }
    s->Copy_Content_From(d);
    return true;
}

bool ECAM_Open_Ini_File_V1001(ECAM_DS* s, const std::string& path)
{
    if (!s) return false;
    auto ini = open_ini(path);
    if (!ini) return fail(s, "Open File Failed!");
    const Rd rd{*ini};
    auto scratch = std::make_unique<ECAM_DS>();
    ECAM_DS& d = *scratch;
    d.Copy_Content_From(*s);
    d.DevInf.Set_Dev_ID_By_Code(rd.i("Header", "DEV1"), int16_t(rd.i("Header", "DEV2")));
    d.nAxisCount = d.DevInf.Get_Axis_Count();
    d.nCreateType[0] = int32_t(int64_t(rd.i("Header", "nImgFrom", 1)) - 1);
    ECAM_PARA& pa = d.Para[0];
    for (int k = 0; k < 12; ++k) pa.P5_8x(k) = rd.i("PARA", "P5-" + std::to_string(81 + k));
    pa.dP5_19 = rd.r("PARA", "P5-19");

    CSLAVEINF& si = d.SlaveInf[0];
    si.asUnitSlave = rd.t("Info", "InfoUnit", "mm");
    si.dSlavePulse = rd.r("Info", "PulseS");
    si.dMasterPulse = rd.r("Info", "PulseM");
    si.dMasterV1 = rd.r("Info", "MasterV");
    si.dMasterV2 = si.dMasterPulse == 0 ? 0.0 : si.dMasterV1 / si.dMasterPulse;
    if (!std::isfinite(si.dMasterV2)) si.dMasterV2 = 0.0;

    CSPEEDSEC& sp = d.SpeedSec[0];
    const int64_t n = pa.nP5_82;
    sp.nTotN = int32_t(n + 1);
    auto area = [&](const char* key) {
        // The percentage of the areas, the product taken whole, rounded to the nearest area.
        const int64_t prod = n * rd.i("Profile1", key);
        return table_value(std::trunc(double(prod) / 100 + 0.5));
    };
    sp.nS1 = area("edProfile1_S1");
    sp.nS2 = area("edProfile1_S2");
    sp.nS3 = area("edProfile1_S3");
    sp.nS4 = area("edProfile1_S4");
    sp.nS5 = int32_t(n - sp.nS1 - sp.nS2 - sp.nS3 - sp.nS4);
    (void)rd.i("Profile1", "edProfile1_S5");
    sp.nLead = rd.i("Profile1", "Lead");
    sp.nSs = rd.i("Profile1", "S-curve");
    sp.cbAutoMatchWay = rd.i("Profile1", "MatchType");

    CCUTTER& cu = d.Cutter[0];
    const int type = d.nCreateType[0];
    if (type == 2 || type == 3 || type == 4) {
        const char* c = "Cutter";
        cu.asUnit = rd.t(c, "CutterUnit", "0");
        cu.nGA = rd.i(c, "GearA");
        cu.nGB = rd.i(c, "GearB");
        cu.nKnife = rd.i(c, "KnifeNo");
        cu.dDR1 = rd.r(c, "D1") * kPi;
        cu.dDR2 = rd.r(c, "D2") * kPi;
        cu.dENDpls = rd.r(c, "EnCoderPls");
        cu.dPUU = rd.r(c, "Pu");
        cu.dBigL = rd.r(c, "BigL");
        cu.dVcp = rd.r(c, "Vcp");
        cu.nP584check = rd.i(c, "HaveP584");
        cu.nBigKPos = rd.i(c, "BigKPos");
        cu.nScureSy = rd.i(c, "nScureSy", 100);
        cu.nACCSy = rd.i(c, "nACCSy", 60);
        cu.nSYNSy = rd.i(c, "nSYNSy", 30);
        cu.nPL = rd.i(c, "nPL");
        cu.nBL = rd.i(c, "nBL");
    } else if (type == 6) {
        const char* c = "CutPrint";
        cu.asUnit = rd.t(c, "CutterUnit", "0");
        cu.nGA = rd.i(c, "GearA");
        cu.nGB = rd.i(c, "GearB");
        cu.dDR1 = rd.r(c, "d1");
        cu.dDR2 = rd.r(c, "d2");
        cu.dENDpls = rd.r(c, "EnCoderPls");
        cu.dPUU = rd.r(c, "Pu");
        cu.nScureSy = rd.i(c, "DegS");
        cu.nACCSy = rd.i(c, "Deg1");
        cu.nSYNSy = rd.i(c, "DegA");
        cu.nPL = rd.i(c, "PL");
        cu.nBL = rd.i(c, "BL");
        cu.nKnife = rd.i(c, "nKnife");
        cu.dBigL = rd.r(c, "nCutL");
        cu.dVcp = rd.r(c, "nVcmp");
        cu.nP584check = rd.i(c, "nP584check");
        cu.nBigKPos = rd.i(c, "BigKPos");
    }

    const int count = rd.i("Cubic", "TotNo");
    d.Cubic[0].nSampleDeg = rd.i("Cubic", "SampDeg");
    d.Cubic[0].nCMN = rd.i("Cubic", "nCMN");
    if (!read_cubic(d, 0, rd, "Cubic", count, true)) return fail(s, d.Cubic[0].strErrMsg);
    if (!read_table(d, 0, rd, "Talbe")) return fail(s, d.strLastErr);
    s->Copy_Content_From(d);
    return true;
}
