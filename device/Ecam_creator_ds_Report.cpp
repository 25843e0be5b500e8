// The developer reports of a generator run: the inputs, intermediate results and the
// table of one run as INI-like text lines ended by CR LF, numbers as C printf writes them.
// A report is made in memory and written whole, so a failed step leaves the old report (or
// none) and never a part of a new one.
#include "device/Ecam_creator_ds.h"

#include "device/Ecam_util.h"
#include "app/IniCfg.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <filesystem>

#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

namespace {
// The lines of one report; the first failing step ends it.
struct Report {
    // Bounds one formatted item, not the report. A value of 1e300 under %f alone needs more than
    // 300 characters and would end the report.
    size_t limit;
    std::string bytes;
    // Once false it stays false: later items are skipped and write refuses, so checking the result
    // of write is enough.
    bool ok = true;
    // One formatted item; with `eol` followed by CR LF.
    template <class... T>
    void put(bool eol, const char* fmt, T... v)
    {
        if (!ok) return;
        std::string s;
        bool fits;
        // Text without values goes through %s, so a percent sign in it is not taken for a
        // conversion. With values, their types must match fmt: int32_t for %d, double for %f.
        if constexpr (sizeof...(T) == 0)
            fits = ecam::C_Format(s, limit, "%s", fmt);
        else
            fits = ecam::C_Format(s, limit, fmt, v...);
        if (!fits) {
            ok = false;
            return;
        }
        bytes += s;
        if (eol) bytes += "\r\n";
    }
    bool write(const std::string& path) const
    {
        if (!ok) return false;
        return platform::write_whole_file(path, bytes);
    }
};
} // namespace

// Without an ini object or with an empty setting the default applies. A relative setting is placed
// under the user data folder, an absolute one is used as it is.
std::string ECAM_Report_Folder()
{
    const std::filesystem::path def = platform::AppPaths::user_path("Temp/ECAM");
    if (!IniCfg::pAppIni) return def.string();
    const std::string v = IniCfg::pAppIni->ReadString("ECAM", "Report_Folder", "");
    if (v.empty()) return def.string();
    std::filesystem::path p(v);
    return (p.is_absolute() ? p : platform::AppPaths::user_path(v)).string();
}

bool ECAM_Report_Path(const std::string& name, std::string& out)
{
    std::filesystem::path p;
    // A refused name leaves out unchanged.
    if (!platform::safe_join(ECAM_Report_Folder(), name, p)) return false;
    out = p.string();
    return true;
}

bool ECAM_Test_SpeedSec(const std::string& path, const CSPEEDSEC& s)
{
    Report r{300, {}};
    r.put(true, "[Speed Area Creation]");
    r.put(true, "nTotN=%d, nS1=%d, nS2,=%d nS3=%d, nS4=%d, nS5=%d, nSs=%d,", s.nTotN, s.nS1, s.nS2, s.nS3, s.nS4, s.nS5,
          s.nSs);
    r.put(true, "nLead=%d, cbAutoMatchWay=%d ", s.nLead, s.cbAutoMatchWay);
    r.put(true, "dPulseM=%f, dPulseS=%f, dAuto_Rlt=%f, dAutoP584=%f, dAutoP583=%f,", s.dPulseM, s.dPulseS, s.dAuto_Rlt,
          s.dAutoP584, s.dAutoP583);
    r.put(true, "[Calc Rlt]");
    r.put(true, "dAcc=%f, dDec=%f, dSum=%f, dCONST_SPD=%f, ", s.dAcc, s.dDec, s.dSum, s.dCONST_SPD);
    r.put(true, "[Table]");
    r.put(true, "size=%d, ", s.nTotN);
    // The list stays on one line, and the report ends without CR LF.
    r.put(false, "list=");
    // The size written above is nTotN, but the list stops at the shorter of nTotN and dPOS, so it
    // can hold fewer entries, for instance when no table has been calculated yet.
    for (int32_t i = 0; i < s.nTotN && size_t(i) < s.dPOS.size(); ++i) r.put(false, "%f, ", s.dPOS[size_t(i)]);
    return r.write(path);
}

bool ECAM_Test_Cubic(const std::string& path, const CCUBIC& c)
{
    Report r{300, {}};
    r.put(true, "[Cubic Creation]");
    r.put(true, "nTotN=%d, nCMN=%d, nTotCM,=%d nSampleDeg=%d,", c.nTotN, c.nCMN, c.nTotCM, c.nSampleDeg);
    r.put(true, "[pNodeB List]");
    // These are the user points of pNodeA, not the dense list; dM1 and dM2 show what the last
    // CalePointB_Type stored.
    for (int32_t i = 0; i < c.nTotN && size_t(i) < c.pNodeA.size(); ++i) {
        const CUBIC_NODE& p = c.pNodeA[size_t(i)];
        r.put(true, "Node[%d], nType=%d, dThea=%f, dRpos=%f, dM1=%f, dOtD=%f, dM2=%f, dInD=%f", i, p.nType, p.dThea,
              p.dRpos, p.dM1, p.dOtD, p.dM2, p.dInD);
    }
    ECAM_TABLE_PRIME_DS list;
    CCUBIC copy = c;   // the writer changes nothing in the generator it reports
    // To_Prime_Table can set strErrMsg and so is not const. Its result is not examined: fewer than
    // two points give size=0, and a run that fails midway lists the nodes gathered until then.
    // Scale 1 leaves the positions unscaled, as whole numbers.
    copy.To_Prime_Table(list, 1);
    r.put(true, "[Table]");
    r.put(true, "size=%d, ", list.Get_Size());
    r.put(false, "list=");
    for (int32_t i = 0; i < list.Get_Size(); ++i) r.put(false, "%d, ", list.Node_List[size_t(i)].nPos);
    return r.write(path);
}

bool ECAM_Test_Cutter(const std::string& path, const CCUTTER& c)
{
    // The lines here carry more values, so the limit is twice that of the other two reports.
    Report r{600, {}};
    r.put(true, "[CUTTER Creation]");
    r.put(true, "TYPE =%d, ", c.nCreateType);
    r.put(true, "ATTRI_A=:, nGA=%d, nGB=%d, nP584check=%d,  nP584_Rlt=%d, nBigKPos=%d, nPL=%d, nBL=%d,", c.nGA, c.nGB,
          c.nP584check, c.nP584_Rlt, c.nBigKPos, c.nPL, c.nBL);
    r.put(true, "ATTRI_B=:,  nKnife=%d, dDR1=%f, knifeDiameter=%f, dENDpls=%f, dDR2=%f, encoderDiameter=%f ", c.nKnife,
          c.dDR1, c.knifeDiameter, c.dENDpls, c.dDR2, c.encoderDiameter);
    r.put(true, "ATTRI_C=:, dPUU=%f, dBigL=%f, dVcp=%f,", c.dPUU, c.dBigL, c.dVcp);
    r.put(true, "ATTRI_D=:, nTotN=%d, nScureSy=%d, nACCSy=%d, nSYNSy=%d ", c.nTotN, c.nScureSy, c.nACCSy, c.nSYNSy);
    r.put(true, "ATTRI_E=:, ns1=%d, ns2=%d, ns3=%d, nsS=%d ", c.ns1, c.ns2, c.ns3, c.nsS);
    r.put(true, "ATTRI_F=:, bCutPtrModifyY=%d, dd1=%f  ", c.bCutPtrModifyY ? 1 : 0, c.dd1);
    r.put(true, "ATTRI_G=:, dMinL=%f, dMaxL=%f  ", c.dMinL, c.dMaxL);
    r.put(true, "[Table]");
    r.put(true, "nCreateType=%d. size=%d, ", c.nCreateType, c.nNodeSize);
    r.put(false, "list=");
    // Both bounds are needed: nNodeSize is a plain public member and need not match pNode, and an
    // index past the end of pNode would read outside it.
    for (int32_t i = 0; i < c.nNodeSize && size_t(i) < c.pNode.size(); ++i) r.put(false, "%f, ", c.pNode[size_t(i)]);
    return r.write(path);
}
