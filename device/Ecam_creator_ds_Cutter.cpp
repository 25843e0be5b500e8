// The rotary cutter generators: tables I and II of fixed shape, the dynamic and printer
// synchronisation tables from a step profile, the allowed cut-length text and the
// closing master and slave scaling.
#include "device/Ecam_creator_ds.h"

#include "device/ECAM_DS.h"
#include "device/Ecam_util.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/Error.h"

#include <cmath>

using ecam::Fchk;
using ecam::Fdiv;

namespace {
// Builds the slave position table of one cut by two routes. CalcuateCutterTable_I and
// CalcuateCutterTable_II place 7 or 8 nodes by formula after Table_Checks, while Cutting_AdjSyn
// and Cutting_PrinterSyn add up the steps of Step_Profile into nTotN + 1 nodes. The second route
// needs the area sizes ns1, ns2, ns3 and nsS, which Input_And_Check_Degree_For_AdjSyn can derive
// from degrees. The four runs call Master_Scaling before they swap the new nodes into pNode, so a
// failed run keeps the old table, though other members may have changed.
constexpr double kPi = 3.141592653589793;
} // namespace

bool CCUTTER::Fail(const char* method, const std::string& text, const std::source_location& where)
{
    ErrMsg::Log_Err(400, text, "CCUTTER", method, int(where.line()));
    strErrMsg = text;
    return false;
}

// Reports by raising, so it belongs inside the caller's try block. With dDR1 = 600 and 2 knives
// the pitch is 300, and the default factors allow lengths from 90 to 900.
void CCUTTER::Table_Checks(int32_t type)
{
    nCreateType = type;
    dPitch = Fdiv(dDR1, nKnife);
    dVm = Fchk((100 + dVcp) / 100);
    const double Lmax = Fchk(dMaxL * dPitch);
    const double Lmin = Fchk(dMinL * dPitch);
    std::string range;
    if (!ecam::C_Format(range, 300, "%f ~ %f", Lmin, Lmax)) ecam::Raise("UNKE");
    if (dBigL > Lmax || dBigL < Lmin - 0.00001) ecam::Raise(IniCfg::Get_Msg("E_CAM_F", 32, "L is out of range!") + range);
    if (dVcp > 20 || dVcp < -20) ecam::Raise(IniCfg::Get_Msg("E_CAM_F", 33, "V is out of range! (-20%~20%)"));
}

// pSlaveInf must be set before a run. With nP584check at 0 the pulses per cut are derived: dENDpls
// = 10000, dDR2 = 500 and dBigL = 300 give 20 pulses per unit and nP584_Rlt = 6000. Otherwise
// nP584_Rlt is the input, and 6000 / 300 gives the same 20.
void CCUTTER::Master_Scaling(bool printer)
{
    if (!pSlaveInf) ecam::Raise("UNKE");
    if (nP584check == 0) {
        pSlaveInf->dMasterPulse = Fdiv(dENDpls, dDR2);
        nP584_Rlt = ecam::Trunc32(Fdiv(Fchk(dENDpls * dBigL), dDR2));
    } else {
        pSlaveInf->dMasterPulse = Fdiv(nP584_Rlt, dBigL);
    }
    if (printer)
        pSlaveInf->dSlavePulse = Fdiv(Fchk(Fdiv(dPUU, Fchk(dd1 * kPi)) * nGB), nGA);
    else
        pSlaveInf->dSlavePulse = Fdiv(Fchk(Fdiv(dPUU, dDR1) * nGB), nGA);
}

bool CCUTTER::CalcuateCutterTable_I(bool bAutoK)
{
    try {
        Table_Checks(2);
        // With bAutoK false, dR and dK are used as they stand, so both must already suit the
        // current length.
        if (bAutoK) {
            dR = Fdiv(dBigL, dPitch);
            // The ranges join without a jump: dK is 2 at dR = 1, 2.5 at 1.5 and 6 at 2. For dR =
            // 1.8 it is 0.3 * 7 + 2.5 = 4.6.
            if (dR > 0 && dR <= 1) {
                dK = 2 - (1 - dR) * 0.5;
                dKmin = 1.5;
                dKmax = 2.0;
            } else if (dR > 1 && dR <= 1.5) {
                dK = dR + 1;
                dKmin = 2.0;
                dKmax = 2.5;
            } else if (dR > 1.5 && dR < 2) {
                dK = (dR - 1.5) * 7 + 2.5;
                dKmin = 2.5;
                dKmax = 6.0;
            } else if (dR >= 2) {
                dK = dKmin = dKmax = 6.0;
            }
        }
        // W1 and W2 are places on a scale of 100000 per knife, mirrored about 50000, which Pn
        // converts to slave units. With dR = 1, dVm = 1, dK = 2 and Pn = 1 the nodes are 0, 16666,
        // 33333, 50000, 66666, 83333 and 100000, an even advance.
        const double W1 = Fdiv(Fchk(62500 - 16666 * dVm * dR), Fchk(1.5 * dK - 0.25));
        const double W2 = Fchk(W1 * dK);
        const double Pn = Fdiv(Fdiv(Fdiv(Fchk(double(nGB) * dPUU), nGA), 100000), nKnife);
        std::vector<double> n{0,
                              double(ecam::Trunc32(W1 * Pn)),
                              double(ecam::Trunc32(W2 * Pn)),
                              double(ecam::Trunc32(50000 * Pn)),
                              double(ecam::Trunc32((100000 - W2) * Pn)),
                              double(ecam::Trunc32((100000 - W1) * Pn)),
                              Fchk(100000 * Pn)};
        Master_Scaling(false);
        pNode.swap(n);
        nNodeSize = 7;
        return true;
    } catch (const platform::app_error& e) {
        return Fail("CalcuateCutterTable_I", e.what());
    } catch (...) {
        return Fail("CalcuateCutterTable_I", "UNKE");
    }
}

bool CCUTTER::CalcuateCutterTable_II(bool bAutoK)
{
    try {
        Table_Checks(3);
        if (bAutoK) {
            dR = Fdiv(dBigL, dPitch);
            // Keeps the divisor of dK above 0: at the limit, 50000 - 17857.125 * 2.8 is 0.05.
            if (dVm * dR > 2.8) ecam::Raise("Vm * R must <= 2.8!");
            dKmin = 0;
            dKmax = 1.0;
            const double A = 50000 - 7142.857 * dVm * dR;
            const double B = ((40000 - 14285.714 * dVm * dR) + (100000 - 6 * A) / 45) * 9 / 7;
            const double C = (10 * B + 100000 - 6 * A) / 9;
            dK = Fdiv(C, 50000 - 17857.125 * dVm * dR);
            // At dVm * dR = 2.8, C is about -11429; a negative dK would put the second node before
            // the first.
            if (dK < 0) dK = 0;
        }
        nBigKPos = ecam::Trunc32((dK + 0.0005) * 1000);
        // With dR = 1 and dVm = 1, dK comes out at 0.444, and for Pn = 1 the nodes are even
        // sevenths: 0, 14285, 28571, 42857 and so on to 100000.
        const double A = Fchk(50000 - 7142.857 * dVm * dR);
        const double B = Fchk((50000 - 17857.125 * dVm * dR) * dK);
        const double C = Fchk((40000 - 14285.714 * dVm * dR) + B / 5);
        const double Pn = Fdiv(Fdiv(Fdiv(Fchk(double(nGB) * dPUU), nGA), 100000), nKnife);
        auto t = [&](double v) { return double(ecam::Trunc32(v * Pn)); };
        std::vector<double> n{0, t(B), t(C), t(A), t(100000 - A), t(100000 - C), t(100000 - B), t(100000)};
        Master_Scaling(false);
        pNode.swap(n);
        nNodeSize = 8;
        return true;
    } catch (const platform::app_error& e) {
        return Fail("CalcuateCutterTable_II", e.what());
    } catch (...) {
        return Fail("CalcuateCutterTable_II", "UNKE");
    }
}

std::string CCUTTER::Get_LeadRange()
{
    try {
        dPitch = Fdiv(dDR1, nKnife);
        std::string s;
        if (!ecam::C_Format(s, 300, "(%0.3f~%0.3f)", Fchk(dMinL * dPitch), Fchk(dMaxL * dPitch))) ecam::Raise("UNKE");
        return s;
    } catch (...) {
        Fail("Get_LeadRange", "UNKE");
        return "???";
    }
}

// S1 and the ramp D count twice, S3 and SS once. With nTotN = 360, S1 = 30, S3 = 100 and SS = 40,
// D is 80 and the sizes become 30, 80, 100 and 41.
bool CCUTTER::Input_And_Check_Degree_For_AdjSyn(double S1, double S3, double SS)
{
    try {
        const double D = Fchk((360 - 2 * S1 - S3 - SS) / 2);
        if (D < 1) ecam::Raise("The degree of Acc/Dec Area is <1!!");
        ns1 = ecam::Trunc32(Fchk(nTotN * S1) / 360 + 0.5);
        ns2 = ecam::Trunc32(Fchk(nTotN * D) / 360);
        ns3 = ecam::Trunc32(Fchk(nTotN * S3) / 360 + 0.5);
        if (ns2 % 2 != 0) ++ns2;
        // nsS takes the remainder, including what rounding and the even ramp shifted, so the areas
        // fill exactly nTotN + 1 steps, as Cutting_AdjSyn demands.
        nsS = int32_t(int64_t(nTotN) + 1 - 2 * (int64_t(ns1) + ns2) - ns3);
        if (ns1 <= 0 || ns2 <= 0 || ns3 <= 0 || nsS <= 0) ecam::Raise("The point of each area is not reasonable!");
        return true;
    } catch (const platform::app_error& e) {
        return Fail("Input_And_Check_Degree_For_AdjSyn", e.what());
    } catch (...) {
        return Fail("Input_And_Check_Degree_For_AdjSyn", "UNKE");
    }
}

std::vector<double> CCUTTER::Step_Profile(double base, double a) const
{
    const size_t N = size_t(nTotN);
    std::vector<double> s(N + 1, 0.0);
    size_t p = 0;
    auto put = [&](double v) {
        if (p <= N) s[p++] = v;
    };
    const double sync = Fchk(ns2 * a + base);
    for (int32_t i = 0; i < ns1; ++i) put(base);
    for (int32_t i = 1; i <= ns2; ++i) put(base + i * a);
    for (int32_t i = 0; i < ns3; ++i) put(sync);
    for (int32_t i = 0; i < ns2; ++i) put(sync - i * a);
    for (int32_t i = 0; i < ns1; ++i) put(base);
    for (int32_t i = 0; i < nsS; ++i) put(base);
    s[N] = base;
    // A window of 1 changes nothing, and one of 0 would divide by zero.
    if (nsS < 2) return s;
    std::vector<double> buf(size_t(nsS), base);
    buf.insert(buf.end(), s.begin(), s.end());
    std::vector<double> m(N + 1);
    double sum = nsS * base;
    // Mean of the last nsS steps, with base steps put in front to fill the first windows. Steps 1,
    // 1, 3, 3, 1, 1 with nsS = 2 become 1, 1, 2, 3, 2, 1: the sum stays 10 because the closing
    // base steps let the ramp leave the window.
    for (size_t i = 0; i <= N; ++i) {
        sum = sum + buf[size_t(nsS) + i] - buf[i];
        m[i] = sum / nsS;
    }
    return m;
}

bool CCUTTER::Cutting_AdjSyn()
{
    try {
        nCreateType = 4;
        if (nTotN < 0 || nTotN > kECAM_Max_Points - 1 || ns1 < 0 || ns2 < 0 || ns3 < 0 || nsS < 0 ||
            2 * (int64_t(ns1) + ns2) + ns3 + nsS != int64_t(nTotN) + 1)
            ecam::Raise("The total size of each area is not the same as the E-CAM table size!");
        dPitch = Fdiv(dDR1, nKnife);
        dR = Fdiv(dBigL, dPitch);
        dVm = Fchk((100 + dVcp) / 100);
        // Here dR includes dVm, while the two fixed tables keep the factors apart.
        dR = Fchk(dVm * dR);
        // Equivalent to asking for a base step of at least 0. With nTotN = 360, ns2 = 80 and ns3 =
        // 100, dR may reach 360 / 181, about 1.99.
        if (Fdiv(nTotN, double(ns2 + ns3 + 1)) < dR)
            ecam::Raise(IniCfg::Get_Msg("E_CAM_F", 68,
                                        "The ratio of cut lingth is not between the recommended range, it would "
                                        "result in the incorrect table value!") +
                        " \n" +
                        IniCfg::Get_Msg("E_CAM_F", 69,
                                        "Please input the recommended value of  cut length or Speed Compensation."));
        const int32_t M = nTotN - ns2 - ns3;
        // a and dBaseStep are solved so that the synchronous step is dR * dPitch / nTotN and steps
        // 1 to nTotN add up to one pitch. For those sizes, pitch 300 and dR = 1.5, the base is
        // 0.412 and a is 0.01047, so the synchronous step is 0.412 + 80 * a = 1.25.
        const double a = Fdiv(Fchk((dR - 1) * dPitch), double(ns2) * (M - 1));
        dBaseStep = Fchk((Fdiv(dR, nTotN) - Fdiv(dR - 1, M - 1)) * dPitch);
        const double Pk = Fdiv(Fdiv(Fchk(Fdiv(dPUU, nKnife) * nGB), nGA), dPitch);
        const std::vector<double> m = Step_Profile(dBaseStep, a);
        const size_t N = size_t(nTotN);
        std::vector<double> node(N + 1, 0.0);
        double p = 0;
        for (size_t i = 1; i <= N; ++i) {
            p = Fchk(p + m[i]);
            // Rounding the running total, not the single steps, keeps rounding errors from adding
            // up.
            node[i] = double(ecam::Trunc32(p * Pk + 0.5));
        }
        // The end takes one knife's exact share, unrounded, in place of the sum.
        node[N] = Fdiv(Fdiv(Fchk(double(nGB) * dPUU), nGA), nKnife);
        Master_Scaling(false);
        pNode.swap(node);
        nNodeSize = nTotN + 1;
        return true;
    } catch (const platform::app_error& e) {
        return Fail("Cutting_AdjSyn", e.what());
    } catch (...) {
        return Fail("Cutting_AdjSyn", "UNKE");
    }
}

bool CCUTTER::Cutting_PrinterSyn()
{
    try {
        nCreateType = 6;
        // Replaces the dDR1 the caller had set; dBigL is likewise overwritten below, before
        // Master_Scaling reads it.
        dDR1 = double(nPL) + nBL;
        if (ns1 < 0 || ns2 <= 0 || ns3 < 0 || nsS < 0)
            ecam::Raise(IniCfg::Get_Msg("E_CAM_F", 64, "The range of input degree is out of range!") + "\n" +
                        IniCfg::Get_Msg("E_CAM_F", 67,
                                        "In order to avoid this situation, you can decrease the input of Acc. degree "
                                        "or Syns. degree."));
        if (nTotN < 0 || nTotN > kECAM_Max_Points - 1 ||
            2 * (int64_t(ns1) + ns2) + ns3 + nsS > int64_t(nTotN) + 1)
            ecam::Raise("The total size of each area is not the same as the E-CAM table size!");
        dBigL = dDR2;
        const int32_t M = nTotN - ns2 - ns3;
        // The same solution as in Cutting_AdjSyn, with dDR2 as the synchronous travel and dDR1 as
        // the period. The base step can be negative here, and the table then starts by running
        // backwards.
        const double a = Fdiv(dDR2 - dDR1, double(ns2) * (M - 1));
        dBaseStep = Fchk(Fdiv(dDR2, nTotN) - Fdiv(dDR2 - dDR1, M - 1));
        const double Pc = Fdiv(Fdiv(Fchk(double(nGB) * dPUU), nGA), Fchk(dd1 * kPi));
        const std::vector<double> m = Step_Profile(dBaseStep, a);
        const size_t N = size_t(nTotN);
        std::vector<double> node(N + 1);
        node[0] = m[0];
        for (size_t i = 1; i <= N; ++i) node[i] = Fchk(node[i - 1] + m[i]);
        const double period = double(nPL) + nBL;
        if (bCutPtrModifyY) {
            size_t k = 0;
            // k stops at the lowest node of a falling start; the table is turned to begin there,
            // with the nodes before it moved one period on. Nodes 0, -1, -2, 1, 5 with period 5
            // give k = 2 and the result 0, 3, 7, 6, 5.
            for (size_t i = 1; i <= N && node[i - 1] > node[i]; ++i) k = i;
            std::vector<double> t(N + 1);
            for (size_t i = k; i <= N; ++i) t[i - k] = node[i];
            for (size_t i = 0; i <= k; ++i) t[N - k + i] = node[i] + period;
            for (size_t i = 0; i <= N; ++i) node[i] = t[i] - t[0];
        } else {
            // Without the rotation the table still starts at 0 and ends one period on,
            // so that every node is scaled once below.
            const double first = node[0];
            for (double& v : node) v -= first;
            node[N] = period;
        }
        for (double& v : node) v = double(ecam::Trunc32(v * Pc + 0.5));
        Master_Scaling(true);
        pNode.swap(node);
        nNodeSize = nTotN + 1;
        return true;
    } catch (const platform::app_error& e) {
        return Fail("Cutting_PrinterSyn", e.what());
    } catch (...) {
        return Fail("Cutting_PrinterSyn", "UNKE");
    }
}

void CCUTTER::Debug_Print(const std::string&) const
{
    std::string line;
    ecam::C_Format(line, 300, "    nCreateType=%d, nTotN=%d, nGA=%d, nGB=%d, nKnife=%d, nP584check=%d, nP584_Rlt=%d",
                   nCreateType, nTotN, nGA, nGB, nKnife, nP584check, nP584_Rlt);
    ecam::C_Format(line, 300, "    dDR1=%f, dDR2=%f, dENDpls=%f, dBigL=%f, dVcp=%f, dPUU=%f, dMinL=%f, dMaxL=%f", dDR1,
                   dDR2, dENDpls, dBigL, dVcp, dPUU, dMinL, dMaxL);
    ecam::C_Format(line, 300, "    (III)nScureSy=%d, nACCSy=%d, nSYNSy=%d, ", nScureSy, nACCSy, nSYNSy);
    ecam::C_Format(line, 300, "    (III)ns1=%d, ns2=%d, ns3=%d, nsS=%d", ns1, ns2, ns3, nsS);
    for (int32_t i = 0; i < 7 && i < nNodeSize && size_t(i) < pNode.size(); ++i)
        ecam::C_Format(line, 300, "    Node[%03d]:%f,   ", i, pNode[size_t(i)]);
}
