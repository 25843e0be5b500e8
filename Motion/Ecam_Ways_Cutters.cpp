// The E-CAM creation ways of the cutters: the rotary cutter, the dynamic-sync and the printer
// cutter.
#include "Motion/Ecam.h"
#include "Motion/Ecam_Ways_Local.h"

#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "Motion/Ecam_fastinput.h"
#include "device/Ecam_util.h"
#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"
#include "device/Ecam_creator_ds.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "param/TParaM_Form_F.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <cmath>

using namespace ecam_ways_local;

namespace {

void set_back_colour(QWidget* e, QColor c)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, c);
    e->setPalette(p);
}

} // namespace

// ---------------- rotary cutter ----------------
void TECAM_F::edD1Change()
{
    if (bDiaLock || !stLrange) return;
    bDiaLock = true;
    try {
        CCUTTER& cut = pECAM->Cutter[Current_Axis()];
        const double d1 = rval(edD1);
        cut.nKnife = ival(edKnifeNo);
        cut.dDR1 = kPi * d1;
        cut.knifeDiameter = d1;
        edLd1->setText(f3(kPi * d1));
        stLrange->setText(QString::fromStdString(cut.Get_LeadRange()));
        bDiaLock = false;
        edBigLChange();
    } catch (const std::exception&) {
        stLrange->setText("(?~?)");
    }
    bDiaLock = false;
}

void TECAM_F::edLd1Change()
{
    if (bDiaLock || !stLrange) return;
    bDiaLock = true;
    try {
        CCUTTER& cut = pECAM->Cutter[Current_Axis()];
        cut.dDR1 = rval(edLd1);
        edD1->setText(f3(cut.dDR1 / kPi));
        cut.nKnife = ival(edKnifeNo);
        const int way = cbCreateTable->currentIndex();
        // The user's own bounds of the setting dialog's E-CAM page, when its box is there and checked.
        const QCheckBox* range = ParaM_Form_F ? ParaM_Form_F->findChild<QCheckBox*>("cbECAM_Lrange") : nullptr;
        if (range && range->isChecked()) {
            cut.dMinL = rval(ParaM_Form_F->edL_min);
            cut.dMaxL = rval(ParaM_Form_F->edL_max);
        } else if (way == 3) {
            cut.dMinL = 0.07, cut.dMaxL = 2.5;
        } else if (way == 4) {
            cut.dMinL = 0.03, cut.dMaxL = 1.88;
            const int n = ival(edAreaNo);
            double max_l = 0;
            if (!ecam_edit::Adj_Syn_Max_L(n, ival(edPSS), ival(edPS2), ival(edPS3), max_l))
                throw platform::app_error(smsg(64, "The range of input degree is out of range!") + "\n" +
                                          smsg(67, "In order to avoid this situation, you can decrease the input of Acc. "
                                                   "degree or Syns. degree."));
            cut.dMaxL = max_l;
        } else {
            cut.dMinL = 0.3, cut.dMaxL = 3.0;
        }
        stLrange->setText(QString::fromStdString(cut.Get_LeadRange()));
        if (way == 4) {
            const int v = ecam_edit::Vcp_Range(cut.dMaxL, rval(edBigL), cut.dDR1, cut.nKnife);
            stVcp->setText(QString("% (-%1% ~ %1%)").arg(v));
        }
        Add_Msg_Time("Now pcut->dMinL=" + ecam_edit::Number_Text(cut.dMinL) +
                     ", pcut->dMaxL=" + ecam_edit::Number_Text(cut.dMaxL));
    } catch (const std::exception&) {
    }
    bDiaLock = false;
}

void TECAM_F::edD2Change()
{
    if (bDiaLock || !edLd2) return;
    bDiaLock = true;
    try {
        CCUTTER& cut = pECAM->Cutter[Current_Axis()];
        const double d2 = rval(edD2);
        cut.encoderDiameter = d2;
        cut.dDR2 = kPi * d2;
        edLd2->setText(f3(kPi * d2));
    } catch (const std::exception&) {
    }
    bDiaLock = false;
}

void TECAM_F::edLd2Change()
{
    if (bDiaLock || !edD2) return;
    bDiaLock = true;
    try {
        edD2->setText(f3(rval(edLd2) / kPi));
    } catch (const std::exception&) {
    }
    bDiaLock = false;
}

void TECAM_F::edBigLChange()
{
    if (!stVcp || cbCreateTable->currentIndex() != 4) return;
    try {
        const int v = ecam_edit::Vcp_Range_Of_L(rval(edBigL), rval(edLd1), ival(edKnifeNo));
        stVcp->setText(QString("% (-%1% ~ %1%)").arg(v));
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}

void TECAM_F::edUnitInCutterChange() { edUnit->setText(edUnitInCutter->text()); }

void TECAM_F::cbHaveP584Click()
{
    const bool given = cbHaveP584->isChecked();
    for (QLineEdit* e : {edD2, edLd2, edEncoderPs}) {
        e->setEnabled(!given);
        set_back_colour(e, given ? QColor(Qt::gray) : QColor(Qt::white));
    }
    edP584Change();
}

void TECAM_F::edP584Change()
{
    if (!cbHaveP584) return;
    const int way = cbCreateTable->currentIndex();
    try {
        if ((way == 2 || way == 3 || way == 4) && cbHaveP584->isChecked()) {
            try {
                edPulseM->setText(f3(ecam::Fdiv(rval(edP584), rval(edBigL))));
            } catch (const std::exception& e) {
                throw platform::app_error(std::string("edP584Change() Show case2~4 Failed! :") + e.what());
            }
        } else if (way == 6) {
            try {
                const double pl = MyStrToFloat(Cell_Of(veCutPtr, 1, 2).toStdString());
                const double bl = MyStrToFloat(Cell_Of(veCutPtr, 1, 3).toStdString());
                edPulseM->setText(f3(ecam::Fdiv(rval(edP584), pl + bl)));
            } catch (const std::exception& e) {
                throw platform::app_error(std::string("edP584Change() Show case6 Failed! :") + e.what());
            }
        }
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
        ErrMsg::Last_Msg_Text = (e.what());
    }
}

void TECAM_F::bbSetPuClick()
{
    TECAM_FastInput_F* d = TECAM_FastInput_F::Show_Page(pDevice, TECAM_FastInput_F::PuEdit, "E-CAM");
    if (d && d->result() == 1) edPu->setText(d->stPu->text());
}

void TECAM_F::bbCutterOkClick()
{
    const int way = cbCreateTable->currentIndex();
    if (way == 2) Create_Cutter_I();
    if (way == 3) Create_Cutter_II();
}

namespace {

// The inputs that tables I and II read alike; a conversion failure raises "Cutter: " with
// the input error and the conversion's own text.
void read_cutter_inputs(TECAM_F& w, CCUTTER& cut)
{
    try {
        cut.nGA = ival(w.edGearA);
        cut.nGB = ival(w.edGearB);
        cut.nKnife = ival(w.edKnifeNo);
        cut.nP584check = w.cbHaveP584->isChecked() ? 1 : 0;
        if (cut.nP584check) {
            cut.nP584_Rlt = ival(w.edP584);
        } else {
            cut.dENDpls = rval(w.edEncoderPs);
            cut.dDR2 = rval(w.edLd2);
        }
        cut.dPUU = rval(w.edPu);
        cut.dBigL = rval(w.edBigL);
        cut.dVcp = rval(w.edVcp);
        w.edLd1Change();
        cut.dDR1 = rval(w.edLd1);
    } catch (const std::exception& e) {
        throw platform::app_error("Cutter: " + input_error() + e.what());
    }
}

// Keeps a failed table build's reason and shows it.
void report_table_failure(TECAM_F& w, const std::exception& e)
{
    w.strErrMsg = e.what();
    Dlg_Msg_Detail_Info(smsg(74, "Creating the table failed!") + " :<br><br>" + w.strErrMsg, "");
}

// Builds the cutter table of the current axis the first way (two == false) or the
// second, shows it on its page and draws it; the cutter stays busy meanwhile.
bool create_cutter_table(TECAM_F& w, bool two)
{
    const int a = w.Current_Axis();
    CCUTTER& cut = w.pECAM->Cutter[a];
    w.bCutterBusy = true;
    try {
        w.Reset_P519_Edit();
        w.pECAM->nCreateType[a] = two ? 3 : 2;
        read_cutter_inputs(w, cut);
        w.edAreaNo->setText(two ? "7" : "6");
        if (!w.Init_Table_Grid(a)) throw platform::app_error(w.strErrMsg);
        if (!(two ? cut.CalcuateCutterTable_II(true) : cut.CalcuateCutterTable_I(true)))
            throw platform::app_error(cut.strErrMsg);
        w.Show_Cutter_Result(two);
        w.PageControl3->setCurrentWidget(w.tsTableInCutter);
        w.bbDrawClick();
        w.bCutterBusy = false;
        return true;
    } catch (const std::exception& e) {
        w.bCutterBusy = false;
        report_table_failure(w, e);
        return false;
    }
}

} // namespace

bool TECAM_F::Create_Cutter_I() { return create_cutter_table(*this, false); }

bool TECAM_F::Create_Cutter_II() { return create_cutter_table(*this, true); }

void TECAM_F::Show_Cutter_Result(bool two)
{
    try {
        const int a = Current_Axis();
        CCUTTER& cut = pECAM->Cutter[a];
        const CSLAVEINF& si = pECAM->SlaveInf[a];
        const int nodes = two ? 8 : 7;
        if (two) {
            Label13->setText("Vr*R=" + real_text(cut.dVm * cut.dR));
            Label12->setText("K=" + real_text(cut.dK));
        }
        for (int i = 0; i < nodes && size_t(i) < cut.pNode.size(); ++i)
            Set_Cell_Of(sgCAMtable, i + 1, 2, QString::number(ecam::Trunc32(cut.pNode[size_t(i)])));
        if (!two) {
            stKmin->setText(real_text(cut.dKmin));
            stKmax->setText(real_text(cut.dKmax));
        }
        edPulseS->setText(f3(si.dSlavePulse));
        edPulseM->setText(f3(si.dMasterPulse));
        edGearA->setText(QString::number(cut.nGA));
        edGearB->setText(QString::number(cut.nGB));
        edKnifeNo->setText(QString::number(cut.nKnife));
        edEncoderPs->setText(real_text(cut.dENDpls));
        edPu->setText(real_text(cut.dPUU));
        edBigL->setText(real_text(cut.dBigL));
        edVcp->setText(real_text(cut.dVcp));
        if (!cbHaveP584->isChecked()) {
            edP584->setText(QString::number(cut.nP584_Rlt));
            edP583->setText("1");
        }
        gbK->setEnabled(true);
        {
            QSignalBlocker b(tbK);
            tbK->setMaximum(ecam::Trunc32(cut.dKmax * 1000));
            tbK->setMinimum(ecam::Trunc32(cut.dKmin * 1000));
            tbK->setValue(ecam::Trunc32(cut.dK * 1000));
        }
        edK->setText(f3(cut.dK));
        gbK->show();
        if (two) {
            stKmin->setText(f3(tbK->minimum() / 1000.0));
            stKmax->setText(f3(tbK->maximum() / 1000.0));
        }
    } catch (const std::exception&) {
        MyShowMessage("CalcuateCutterTable() Failed!", "");
    }
}

void TECAM_F::tbKChange()
{
    if (bCutterBusy || !edK) return;
    const int a = Current_Axis();
    CCUTTER& cut = pECAM->Cutter[a];
    cut.dK = tbK->value() / 1000.0;
    edK->setText(f3(cut.dK));
    const int way = pECAM->nCreateType[a];
    if (way == 2 || way == 3) {
        const bool ok = way == 2 ? cut.CalcuateCutterTable_I(false) : cut.CalcuateCutterTable_II(false);
        if (!ok) MyShowMessage(cut.strErrMsg, "");
        bCutterBusy = true;
        Show_Cutter_Result(way == 3);
        bCutterBusy = false;
    }
    if (!bShowing) bbDrawClick();
}

// ---------------- dynamic sync and printer ----------------
bool TECAM_F::Check_AdjSyn_Degrees(CCUTTER& cut)
{
    try {
        const double w = rval(edPS1), s = rval(edPS3), c = rval(edPSS);
        const double acc = ecam_edit::Adj_Syn_Acc_Degree(w, s, c);
        {
            QSignalBlocker b(edPS2);
            edPS2->setText(real_text(acc));
        }
        stPS4->setText(real_text(acc));
        stPS5->setText(real_text(w));
        cut.nTotN = ival(edAreaNo);
        const bool ok = cut.Input_And_Check_Degree_For_AdjSyn(c, s, w);
        edNN1->setText(QString::number(cut.ns1));
        edNN2->setText(QString::number(cut.ns2));
        edNN3->setText(QString::number(cut.ns3));
        edNNS->setText(QString::number(cut.nsS));
        if (!ok)
            throw platform::app_error(smsg(64, "The range of input degree is out of range!") + "<br>" +
                                      smsg(67, "In order to avoid this situation, you can decrease the input of Acc. "
                                               "degree or Syns. degree."));
        stCutIVinf->setStyleSheet(QString());
        return true;
    } catch (const platform::app_error& e) {
        strErrMsg = e.what();
    } catch (const std::exception&) {
        strErrMsg = "UNKE";
    }
    stCutIVinf->setStyleSheet("color: red");
    stCutIVinf->setText(QString::fromStdString(strErrMsg));
    return false;
}

void TECAM_F::edPS1Change()
{
    if (!stCutIVinf || degree_lock.exchange(true)) return;
    if (!Check_AdjSyn_Degrees(pECAM->Cutter[Current_Axis()])) MyShowMessage(strErrMsg, "");
    degree_lock = false;
}

void TECAM_F::bbCreateCutIVClick()
{
    const int way = cbCreateTable->currentIndex();
    if (way == 4) Create_Cutter_III();
    if (way == 6) Create_Cutter_IV();
}

void TECAM_F::bbCuterPrinterClick()
{
    if (!Create_Cutter_IV()) MyShowMessage(strErrMsg, "");
}

namespace {

// The table of a synchronisation way into row 2, then the pulse fields and the chart.
void show_sync_result(TECAM_F& w, CCUTTER& cut, int axis, ECAM_DS& store)
{
    if (!w.Init_Table_Grid(axis)) throw platform::app_error(w.strErrMsg);
    for (int i = 0; i <= cut.nTotN && size_t(i) < cut.pNode.size(); ++i) {
        QTableWidgetItem* it = w.sgCAMtable->item(2, i + 1);
        if (it) it->setText(QString::number(ecam::Trunc32(cut.pNode[size_t(i)])));
    }
    if (!cut.nP584check) {
        w.edEncoderPs->setText(real_text(cut.dENDpls));
        w.edP584->setText(QString::number(cut.nP584_Rlt));
        w.edP583->setText("1");
    }
    w.edPulseS->setText(f3(store.SlaveInf[axis].dSlavePulse));
    w.edPulseM->setText(f3(store.SlaveInf[axis].dMasterPulse));
    w.ckY_V0->setChecked(false);
    w.bbDrawClick();
    w.PageControl3->setCurrentWidget(w.tsTableInCutter);
}

} // namespace

bool TECAM_F::Create_Cutter_III()
{
    const int a = Current_Axis();
    CCUTTER& cut = pECAM->Cutter[a];
    try {
        pECAM->nCreateType[a] = 4;
        read_sync_inputs(*this, cut);
        if (!cut.Cutting_AdjSyn()) throw platform::app_error(cut.strErrMsg);
        show_sync_result(*this, cut, a, *pECAM);
        return true;
    } catch (const std::exception& e) {
        report_table_failure(*this, e);
        return false;
    }
}

bool TECAM_F::Create_Cutter_IV()
{
    const int a = Current_Axis();
    CCUTTER& cut = pECAM->Cutter[a];
    auto row = [this](QTableWidget* t, int r) { return Cell_Of(t, 1, r).toStdString(); };
    auto row_int = [&](QTableWidget* t, int r) { return int_text(Cell_Of(t, 1, r)); };
    try {
        pECAM->nCreateType[a] = 6;
        cut.nTotN = ival(edAreaNo);
        cut.nGA = row_int(veCutPtr, 4);
        cut.nGB = row_int(veCutPtr, 5);
        cut.nP584check = cbHaveP584->isChecked() ? 1 : 0;
        if (!cut.nP584check) cut.dENDpls = row_int(veCutPtr, 8);
        cut.dPUU = MyStrToFloat(row(veCutPtr, 6));
        const double deg1 = MyStrToFloat(row(veCutPtrAdv, 1)), degS = MyStrToFloat(row(veCutPtrAdv, 2)),
                     degA = MyStrToFloat(row(veCutPtrAdv, 3));
        const double d2 = MyStrToFloat(row(veCutPtr, 9));
        cut.dDR2 = kPi * d2;
        cut.nPL = row_int(veCutPtr, 2);
        cut.nBL = row_int(veCutPtr, 3);
        cut.dd1 = MyStrToFloat(row(veCutPtr, 7));
        const ecam_edit::Printer_Counts c = ecam_edit::Printer_Point_Counts(cut.nTotN, deg1, degS, degA, cut.nPL, d2);
        cut.ns1 = c.ns1, cut.ns2 = c.ns2, cut.ns3 = c.ns3, cut.nsS = c.nsS;
        cut.bCutPtrModifyY = cbCutPtrModifyY->isChecked();
        if (!cut.Cutting_PrinterSyn()) throw platform::app_error(cut.strErrMsg);
        show_sync_result(*this, cut, a, *pECAM);
        return true;
    } catch (const std::exception& e) {
        report_table_failure(*this, e);
        return false;
    }
}

void TECAM_F::veCutPtrKeyUp()
{
    const QString t = Cell_Of(veCutPtr, 1, 8);
    if (!t.isEmpty()) edP584->setText(t.trimmed());
}
