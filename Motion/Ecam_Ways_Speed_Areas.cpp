// The E-CAM creation way of the speed areas: its fields, the area grid and the table it
// builds.
#include "Motion/Ecam.h"
#include "Motion/Ecam_Ways_Local.h"

#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "device/Ecam_util.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

using namespace ecam_ways_local;

namespace {

void set_font_colour(QLineEdit* e, Qt::GlobalColor c)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Text, c);
    e->setPalette(p);
}

} // namespace

// ---------------- speed areas ----------------
void TECAM_F::edProfile1_S1Change()
{
    if (!edProfile1_S[4] || profile_lock != 0) return;
    profile_lock = 1;
    try {
        const int n = int_text(edAreaNo->text());
        for (QLineEdit* e : edProfile1_S) set_font_colour(e, Qt::black);
        double p[4];
        for (int i = 0; i < 4; ++i) p[i] = rval(edProfile1_S[i]);
        const ecam_edit::Area_Split s = ecam_edit::Percent_To_Points(p, n);
        if (s.negative)
            for (QLineEdit* e : edProfile1_S) set_font_colour(e, Qt::red);
        edProfile1_S[4]->setText(real_text(s.pct[4]));
        for (int i = 0; i < 5; ++i) edPoints_S[i]->setText(QString::number(s.points[i]));
    } catch (const std::exception&) {
        // A field being typed leaves the others as they were.
    }
    profile_lock = 0;
}

void TECAM_F::edPoints_S1Change()
{
    if (!edPoints_S[4] || profile_lock != 0) return;
    profile_lock = 2;
    try {
        const int n = int_text(edAreaNo->text());
        int c[4];
        for (int i = 0; i < 4; ++i) c[i] = ival(edPoints_S[i]);
        const ecam_edit::Area_Split s = ecam_edit::Points_To_Percent(c, n);
        for (QLineEdit* e : edPoints_S) set_font_colour(e, s.negative ? Qt::red : Qt::black);
        for (int i = 0; i < 5; ++i) edProfile1_S[i]->setText(QString::fromStdString(ecam::C_Fmt("%0.1f", s.pct[i])));
        for (int i = 0; i < 5; ++i) edPoints_S[i]->setText(QString::number(s.points[i]));
    } catch (const std::exception&) {
    }
    profile_lock = 0;
}

void TECAM_F::edAreaNoChange()
{
    if (!pECAM || !ed_nDetailY_No) return;
    CECAMTABLE& t = pECAM->Tables[Current_Axis()];
    const QString text = edAreaNo->text().trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && n > 0) t.nDetail = 720 / n + 1;
    ed_nDetailY_No->setText(QString::number(t.nDetail));
    edProfile1_S1Change();
    if (cbCreateTable->currentIndex() == 4) edPS1Change();
}

void TECAM_F::bbCreateProfileTBClick()
{
    const int a = Current_Axis();
    CSPEEDSEC& spd = pECAM->SpeedSec[a];
    try {
        const std::string M = input_error();
        spd.nLead = read_as("Lead Input error!", [&] { return ival(edLead); });
        spd.nTotN = read_as("Points Input error!", [&] { return ival(edAreaNo) + 1; });
        spd.nSs = read_as("S curve no. Input error!", [&] { return ival(ed_nS); });
        spd.dAutoP583 = read_as("P5-83: " + M, [&] { return double(ival(edP583)); });
        spd.dAutoP584 = read_as("P5-84: " + M, [&] { return double(ival(edP584)); });
        spd.dPulseS = read_as("Slave Pulse: " + M, [&] { return rval(edPulseS); });
        spd.dPulseM = read_as("Master Pulse: " + M, [&] { return rval(edPulseM); });
        const char* names[] = {"IDLE1: ", "ACC: ", "CONST: ", "DEC: ", "IDLE2: "};
        int32_t* counts[] = {&spd.nS1, &spd.nS2, &spd.nS3, &spd.nS4, &spd.nS5};
        for (int i = 0; i < 5; ++i) *counts[i] = read_as(names[i] + M, [&] { return ival(edPoints_S[i]); });
        spd.cbAutoMatchWay = cbAutoMatchWay->currentIndex();
        if (!spd.CaleSpeedSec()) throw platform::app_error(spd.strErrMsg);
        if (spd.cbAutoMatchWay == 1) edP584->setText(QString::number(ecam::Trunc32(spd.dAuto_Rlt)));
        if (spd.cbAutoMatchWay == 2) {
            edLead->setText(QString::number(ecam::Trunc32(spd.dAuto_Rlt)));
            spd.nLead = read_as("Lead Input error!", [&] { return ival(edLead); });
        }
        stACCrlt->setText("ACC=" + real_text(spd.dAcc));
        Reset_P519_Edit();
        Start_Manual_Table();
        for (int i = 0; i < spd.nTotN && i + 1 < sgCAMtable->columnCount(); ++i)
            Set_Cell_Of(sgCAMtable, i + 1, 2, QString::number(ecam::Trunc32(spd.dPOS[size_t(i)] + 0.5)));
        if (CheckBox2->isChecked()) {
            sgCAMtable->setRowCount(8);
            Set_Cell_Of(sgCAMtable, 0, 4, "(1)dSPD");
            Set_Cell_Of(sgCAMtable, 0, 5, "(2)dSPD0");
            Set_Cell_Of(sgCAMtable, 0, 6, "(3)dVV");
            for (int i = 0; i < spd.nTotN && i + 1 < sgCAMtable->columnCount(); ++i) {
                Set_Cell_Of(sgCAMtable, i + 1, 4, real_text(spd.SPD[size_t(i)]));
                Set_Cell_Of(sgCAMtable, i + 1, 5, real_text(spd.dSPD0[size_t(i)]));
                Set_Cell_Of(sgCAMtable, i + 1, 6, real_text(spd.dVV[size_t(i)]));
            }
        }
        bbDrawClick();
        pECAM->nCreateType[a] = 1;
        PageControl4->setCurrentWidget(tsTableInProfile1);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = (std::string("bbCreateProfileTBClick() Failed!  : \n") + e.what());
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::edUnitChange()
{
    const QString u = edUnit->text().trimmed();
    lbMaster_V2_Unit->setText(u + "/s");
    lbY2_Unit->setText(u);
    lbV2_Unit->setText(u + "/s");
}

void TECAM_F::cbPulseMClick()
{
    const bool on = cbPulseM->isChecked();
    edPulseM->setEnabled(on);
    stMaster_V2->setVisible(on);
    lbMaster_V2_Unit->setVisible(on);
}

void TECAM_F::edMaster_VChange()
{
    if (!cbPulseM) return;
    try {
        if (edMaster_V->text().trimmed().isEmpty() || edPulseM->text().trimmed().isEmpty()) {
            stMaster_V2->setText(QString::fromStdString(input_error()));
            return;
        }
        CSLAVEINF& si = pECAM->SlaveInf[Current_Axis()];
        si.dMasterV1 = rval(edMaster_V);
        if (cbPulseM->isChecked()) stMaster_V2->setText(real_text(ecam::Fdiv(si.dMasterV1, rval(edPulseM))));
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}

void TECAM_F::edPulseSChange()
{
    // No exception leaves a slot: a text that is no number is kept as the last error.
    try {
        pECAM->SlaveInf[Current_Axis()].dSlavePulse = rval(edPulseS);
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}
