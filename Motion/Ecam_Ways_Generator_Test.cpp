// The E-CAM developer's generator test: fresh generators on the same inputs, compared with the
// table.
#include "Motion/Ecam.h"
#include "Motion/Ecam_Ways_Local.h"

#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "device/Ecam_util.h"
#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"
#include "device/Ecam_creator_ds.h"

#include <QComboBox>
#include <QTableWidget>

#include <cmath>

using namespace ecam_ways_local;

// ---------------- generator test ----------------
void TECAM_F::Button1Click()
{
    const int way = cbCreateTable->currentIndex();
    auto report = [](const char* name) {
        std::string path;
        return ECAM_Report_Path(name, path) ? path : std::string();
    };
    try {
        if (way == 1) {
            CSPEEDSEC spd;
            const int lead = ival(edLead), ss = ival(ed_nS), tot = ival(edAreaNo) + 1;
            int s[5];
            for (int i = 0; i < 5; ++i) s[i] = ival(edPoints_S[i]);
            const double p583 = rval(edP583), p584 = rval(edP584), ps = rval(edPulseS), pm = rval(edPulseM);
            spd.Set_Area_Points(tot, s[0], s[1], s[2], s[3], s[4]);
            spd.Set_Auto_Match(cbAutoMatchWay->currentIndex(), pm, ps, p583, p584);
            const bool r = spd.Calc_SpeedSec_Node_Table(lead, ss);
            // A false result leaves no tables to show, dump or report: its text is shown.
            if (!r) return MyShowMessage(spd.strErrMsg, "");
            for (int i = 0; i < tot && i + 1 < sgCAMtable->columnCount(); ++i)
                Set_Cell_Of(sgCAMtable, i + 1, 3, QString::fromStdString(ecam::C_Fmt("%.15g", spd.dPOS[size_t(i)])));
            spd.Debug_Print(" input by size : rlt=1");
            ECAM_Test_SpeedSec(report("S_SPD.ini"), spd);
            return;
        }
        if (way == 5) {
            CCUBIC c;
            c.nCMN = ival(edAssignCMN);
            c.nSampleDeg = ival(edSapRate);
            const int n = sgM->rowCount() - 1;
            c.Init_NodeA(n);
            for (int r = 1; r <= n && size_t(r) <= c.pNodeA.size(); ++r) {
                CUBIC_NODE& p = c.pNodeA[size_t(r) - 1];
                p.dThea = int_text(Cell_Of(sgM, 1, r));
                p.dRpos = int_text(Cell_Of(sgM, 2, r));
                if (Cell_Of(sgM, 4, r) != "NA") p.dOtD = int_text(Cell_Of(sgM, 4, r));
                if (Cell_Of(sgM, 5, r) != "NA") p.dInD = int_text(Cell_Of(sgM, 5, r));
                if (Cell_Of(sgM, 3, r) != "NA") p.nType = type_number(Cell_Of(sgM, 3, r));
            }
            c.CalePointB_Type();
            ECAM_TABLE_PRIME_DS list;
            int scale = 1;
            for (int i = 0; i < cbP519->currentIndex(); ++i) scale *= 10;
            c.To_Prime_Table(list, scale);
            c.Debug_Print("CubicB ");
            list.Debug_Print("CubicB rlt ");
            const int cols = sgCAMtable->columnCount() - 1;
            if (list.Get_Size() != cols) Add_Msg_Time("The nTotN is not the same!");
            int d = 0;
            for (int col = 0; col < cols; ++col) {
                const int A = int_text(Cell(col + 1, 1)), P = int_text(Cell(col + 1, 2));
                // A grid longer than the node list ends the comparison with the range
                // error, shown like the command's other errors.
                if (col >= list.Get_Size()) throw platform::app_error("List index out of bounds (" + std::to_string(col) + ")");
                const PRIME_NODE& node = list.Node_List[size_t(col)];
                if (node.nDeg != A || node.nPos != P) {
                    Add_Msg_Time(" not the same: " + std::to_string(col));
                    ++d;
                }
            }
            Add_Msg_Time(" Compare result, the size of differences: " + std::to_string(d));
            ECAM_Test_Cubic(report("S_Cubic.ini"), c);
            return;
        }
        if (way == 2 || way == 3 || way == 4 || way == 6) {
            CCUTTER cut;
            CSLAVEINF si;
            cut.pSlaveInf = &si;
            bool ok = false;
            if (way == 2 || way == 3) {
                try {
                    cut.nGA = ival(edGearA);
                    cut.nGB = ival(edGearB);
                    cut.nKnife = ival(edKnifeNo);
                    cut.nP584check = cbHaveP584->isChecked() ? 1 : 0;
                    if (cut.nP584check) {
                        cut.nP584_Rlt = ival(edP584);
                    } else {
                        cut.dENDpls = rval(edEncoderPs);
                        cut.dDR2 = rval(edLd2);
                    }
                    cut.dPUU = rval(edPu);
                    cut.dBigL = rval(edBigL);
                    cut.dVcp = rval(edVcp);
                    cut.dDR1 = rval(edLd1);
                    cut.dMinL = way == 2 ? 0.3 : 0.07;
                    cut.dMaxL = way == 2 ? 3.0 : 2.5;
                } catch (const std::exception& e) {
                    throw platform::app_error("Cutter: " + input_error() + e.what());
                }
                ok = way == 2 ? cut.CalcuateCutterTable_I(true) : cut.CalcuateCutterTable_II(true);
            } else if (way == 4) {
                read_sync_inputs(*this, cut);
                cut.dMinL = 0.03;
                cut.dMaxL = 1.88;
                ok = cut.Cutting_AdjSyn();
            } else {
                cut.nTotN = ival(edAreaNo);
                cut.nGA = int_text(Cell_Of(veCutPtr, 1, 4));
                cut.nGB = int_text(Cell_Of(veCutPtr, 1, 5));
                cut.nP584check = cbHaveP584->isChecked() ? 1 : 0;
                cut.nP584_Rlt = ival(edP584);
                if (!cut.nP584check) cut.dENDpls = int_text(Cell_Of(veCutPtr, 1, 8));
                cut.dPUU = MyStrToFloat(Cell_Of(veCutPtr, 1, 6).toStdString());
                const double deg1 = MyStrToFloat(Cell_Of(veCutPtrAdv, 1, 1).toStdString());
                const double degS = MyStrToFloat(Cell_Of(veCutPtrAdv, 1, 2).toStdString());
                const double degA = MyStrToFloat(Cell_Of(veCutPtrAdv, 1, 3).toStdString());
                const double d2 = MyStrToFloat(Cell_Of(veCutPtr, 1, 9).toStdString());
                cut.dDR2 = kPi * d2;
                cut.nPL = int_text(Cell_Of(veCutPtr, 1, 2));
                cut.nBL = int_text(Cell_Of(veCutPtr, 1, 3));
                cut.dd1 = MyStrToFloat(Cell_Of(veCutPtr, 1, 7).toStdString());
                const ecam_edit::Printer_Counts pc = ecam_edit::Printer_Point_Counts(cut.nTotN, deg1, degS, degA, cut.nPL, d2);
                cut.ns1 = pc.ns1, cut.ns2 = pc.ns2, cut.ns3 = pc.ns3, cut.nsS = pc.nsS;
                cut.bCutPtrModifyY = cbCutPtrModifyY->isChecked();
                ok = cut.Cutting_PrinterSyn();
            }
            if (!ok) throw platform::app_error(cut.strErrMsg);
            const int M = way == 2 || way == 3 ? 7 : cut.nTotN;
            int same = 0, diff = 0;
            for (int k = 0; k < M; ++k) {
                const int v = int_text(Cell(k + 1, 2));
                if (size_t(k) < cut.pNode.size() && v == ecam::Trunc32(cut.pNode[size_t(k)])) ++same;
                else ++diff;
            }
            const char* caps[] = {"", "", "Cutter_I rlt: node size=", "Cutter_II rlt: node size=",
                                  "Cutter_III rlt: node size=", "", "Cutter_IV rlt: node size="};
            cut.Debug_Print(caps[way] + std::to_string(M));
            Add_Msg_Time(" Compare result, the size of differences: " + std::to_string(diff) + ", same=" + std::to_string(same));
            const char* files[] = {"", "", "S_CUT-T1.ini", "S_CUT-T2.ini", "S_CUT-T3.ini", "", "S_CUT-T4.ini"};
            ECAM_Test_Cutter(report(files[way]), cut);
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
