// The speed-area generator and the node list of a generated table.
#include "device/Ecam_creator_ds.h"

#include "device/Ecam_util.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/Error.h"

using ecam::Fchk;
using ecam::Fdiv;

// ---- node list ----

bool ECAM_TABLE_PRIME_DS::Clear()
{
    Node_List.clear();
    return true;
}

bool ECAM_TABLE_PRIME_DS::Add_Node(int32_t nDeg, int32_t nPos)
{
    Node_List.push_back({nDeg, nPos});
    return true;
}

void ECAM_TABLE_PRIME_DS::Debug_Print(const std::string&) const
{
    // The developer dump: formatted into its line buffer and sent nowhere.
    std::string line;
    ecam::C_Format(line, 300, "    Node_List.size()=%d, nScale=%d ", Get_Size(), nScale);
    for (int32_t i = 0; i < Get_Size(); ++i)
        ecam::C_Format(line, 300, "    Node[%03d]:%03d, %10d ", i, Node_List[size_t(i)].nDeg, Node_List[size_t(i)].nPos);
}

// ---- speed areas ----

bool CSPEEDSEC::Free_Tables()
{
    SPD.clear();
    dSPD0.clear();
    dVV.clear();
    dPOS.clear();
    return true;
}

bool CSPEEDSEC::Set_Area_Points(int32_t tot, int32_t s1, int32_t s2, int32_t s3, int32_t s4, int32_t s5)
{
    nTotN = tot;
    nS1 = s1;
    nS2 = s2;
    nS3 = s3;
    nS4 = s4;
    nS5 = s5;
    return true;
}

bool CSPEEDSEC::Set_Auto_Match(int32_t way, double pulse_m, double pulse_s, double p583, double p584)
{
    cbAutoMatchWay = way;
    dPulseM = pulse_m;
    dPulseS = pulse_s;
    dAutoP583 = p583;
    dAutoP584 = p584;
    return true;
}

bool CSPEEDSEC::Calc_SpeedSec_Node_Table(int32_t lead, int32_t ss)
{
    try {
        Free_Tables();
        nLead = lead;
        nSs = ss;
        return CaleSpeedSec();
    } catch (...) {
        ErrMsg::Log_Err(400, "UNKE", ErrMsg::Name_At::Split);
        strErrMsg = "UNKE";
        return false;
    }
}

bool CSPEEDSEC::CaleSpeedSec()
{
    try {
        Run();
        return true;
    } catch (const platform::app_error& e) {
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Split);
        strErrMsg = e.what();
    } catch (...) {
        ErrMsg::Log_Err(400, "UNKE", ErrMsg::Name_At::Split);
        strErrMsg = "UNKE";
    }
    return false;
}

void CSPEEDSEC::Run()
{
    Free_Tables();
    const int64_t total = int64_t(nS1) + nS2 + nS3 + nS4 + nS5 + 1;
    if (nS1 < 0 || nS2 < 0 || nS3 < 0 || nS4 < 0 || nS5 < 0 || total != nTotN)
        ecam::Raise(IniCfg::Get_Msg("E_CAM_F", 9, "The points of each area doesn't match total points!") + "\n" +
                    IniCfg::Get_Msg("E_CAM_F", 10, "The total points = E-CAM Areas Number + 1"));
    if (nSs > nS5) ecam::Raise(IniCfg::Get_Msg("E_CAM_F", 65, "S > IDLE2!"));
    // A negative window would size the window's buffer below the table.
    if (nSs < 0) ecam::Raise("S < 0!");
    if (nTotN > kECAM_Max_Points)
        ecam::Raise(IniCfg::Get_Msg("E_CAM_F", 12, "Area size out of range! Must in 5~720."));

    const double A = double(nS2 + 2 * nS3 + nS4);
    const double areas = double(nTotN - 1);
    if (cbAutoMatchWay == 1) {
        double v = Fdiv(dPulseM, dPulseS);
        v = Fchk(Fchk(Fchk(v * dAutoP583) * nLead) * areas);
        dAuto_Rlt = Fchk(Fdiv(v, A) * 2);
    } else if (cbAutoMatchWay == 2) {
        const double ratio = Fdiv(Fdiv(dPulseS, dPulseM) * dAutoP584, dAutoP583);
        dAuto_Rlt = Fchk(Fdiv(Fchk(A * ratio), areas) * 0.5);
        nLead = ecam::Trunc32(dAuto_Rlt);
    }

    dAcc = Fdiv(Fdiv(double(int64_t(nLead) * 2), double(nS2)), A);
    dDec = nS4 >= 1 ? Fdiv(nS2 * dAcc, double(nS4)) : Fchk(nS2 * dAcc);

    const size_t n = size_t(nTotN);
    SPD.assign(n, 0.0);
    dCONST_SPD = Fchk(nS2 * dAcc);
    size_t p = 1 + size_t(nS1);
    for (int32_t i = 1; i <= nS2; ++i) SPD[p++] = i * dAcc;
    for (int32_t i = 0; i < nS3; ++i) SPD[p++] = dCONST_SPD;
    for (int32_t j = 1; j <= nS4; ++j) SPD[p++] = dCONST_SPD - j * dDec;

    dSPD0.assign(n, 0.0);
    dVV.assign(n + size_t(nSs), 0.0);
    if (nSs >= 2) {
        for (size_t k = 0; k < n; ++k) dVV[size_t(nSs) + k] = SPD[k];
        dSum = 0;
        for (size_t l = 0; l < n; ++l) {
            dSum = dSum + dVV[l + size_t(nSs)] - dVV[l];
            dSPD0[l] = dSum / nSs;
        }
    } else {
        dSPD0 = SPD;
    }

    dPOS.assign(n, 0.0);
    if (n > 0) dPOS[0] = dSPD0[0];
    for (size_t l = 1; l < n; ++l) {
        const double t = dPOS[l - 1] + dSPD0[l];
        dPOS[l] = t > nLead ? double(nLead) : t;
    }
}

void CSPEEDSEC::Debug_Print(const std::string&) const
{
    std::string line;
    ecam::C_Format(line, 300, "    nTotN=%d, nS1=%d, nS2=%d, nS3=%d, nS4=%d, nS5=%d, nSs=%d, nLead=%d", nTotN, nS1,
                   nS2, nS3, nS4, nS5, nSs, nLead);
    ecam::C_Format(line, 300, "    dAcc=%f, dDec=%f, dCONST_SPD=%f", dAcc, dDec, dCONST_SPD);
    for (size_t i = 0; i < dPOS.size(); ++i) ecam::C_Format(line, 300, "    dPOS[%03d]:%f", int(i), dPOS[i]);
}
