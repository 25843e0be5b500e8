// The check of the E-CAM creation ways' inputs, and the showing of the ways' settings from the
// store.
#include "Motion/Ecam.h"
#include "Motion/Ecam_Ways_Local.h"

#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "device/Ecam_util.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"
#include "device/Ecam_creator_ds.h"

#include <QComboBox>
#include <QTableWidget>

using namespace ecam_ways_local;

// ---------------- the ways' inputs and the store ----------------
void TECAM_F::Check_Way_Inputs(int a, int way, std::string& label)
{
    auto iv = [&](const char* name, const QString& text) {
        label = name;
        return int_text(text);
    };
    auto rv = [&](const char* name, const QString& text) {
        label = name;
        return MyStrToFloat(text.toStdString());
    };
    if (way == 1) {
        CSPEEDSEC& s = pECAM->SpeedSec[a];
        int32_t* f[] = {&s.nS1, &s.nS2, &s.nS3, &s.nS4, &s.nS5};
        const char* names[] = {"Speed Fitting : S1 ", "Speed Fitting : S2 ", "Speed Fitting : S3 ", "Speed Fitting : S4 ",
                               "Speed Fitting : S5 "};
        for (int i = 0; i < 5; ++i) *f[i] = iv(names[i], edPoints_S[i]->text());
        s.nLead = iv("Speed Fitting : Lead ", edLead->text());
        s.nSs = iv("Speed Fitting : S-curve ", ed_nS->text());
        s.cbAutoMatchWay = cbAutoMatchWay->currentIndex();
    } else if (way >= 2 && way <= 4) {
        CCUTTER& c = pECAM->Cutter[a];
        c.asUnit = edUnitInCutter->text().toStdString();
        c.nGA = iv("Rotary Shear : A", edGearA->text());
        c.nGB = iv("Rotary Shear : B", edGearB->text());
        c.nKnife = iv("Rotary Shear : Knife", edKnifeNo->text());
        c.dDR1 = rv("Rotary Shear : circum. of R1", edLd1->text());
        c.dDR2 = rv("Rotary Shear : circum. of R2", edLd2->text());
        c.knifeDiameter = rv("Rotary Shear : knifeDiameter ", edD1->text());
        c.encoderDiameter = rv("Rotary Shear : encoderDiameter ", edD2->text());
        c.dENDpls = iv("Rotary Shear : Ecoder", edEncoderPs->text());
        c.dPUU = rv("Rotary Shear : PUU", edPu->text());
        c.dBigL = rv("Rotary Shear : Lead", edBigL->text());
        c.dVcp = iv("Rotary Shear : V%", edVcp->text());
        c.nP584check = cbHaveP584->isChecked() ? 1 : 0;
        if (way != 4) c.nBigKPos = tbK->value();
        if (way == 4) {
            c.nScureSy = iv("Rotary Shear : S-curve", edPSS->text());
            c.nACCSy = iv("Rotary Shear : ACC", edPS2->text());
            c.nSYNSy = iv("Rotary Shear : Syn.", edPS3->text());
        }
    } else if (way == 5 || way == 7) {
        CCUBIC& c = pECAM->Cubic[a];
        const int n = sgM->rowCount() - 1;
        label = "Cubic";
        if (!c.Init_NodeA(n)) throw platform::app_error(c.strErrMsg);
        c.nSampleDeg = iv("Cubic: Sample", edSapRate->text());
        if (cbAssignCMN->isChecked()) c.nCMN = iv("Cubic: CMN", edAssignCMN->text());
        for (int r = 1; r <= n; ++r) {
            const std::string row = "Cubic: Row" + std::to_string(r);
            CUBIC_NODE& p = c.pNodeA[size_t(r) - 1];
            p.dThea = rv(row.c_str(), Cell_Of(sgM, 1, r));
            p.dRpos = rv(row.c_str(), Cell_Of(sgM, 2, r));
            const QString o = Cell_Of(sgM, 4, r).trimmed(), i = Cell_Of(sgM, 5, r).trimmed(), t = Cell_Of(sgM, 3, r).trimmed();
            p.dOtD = o == "NA" ? -1.0 : rv(row.c_str(), o);
            p.dInD = i == "NA" ? -1.0 : rv(row.c_str(), i);
            p.nType = t == "NA" ? -1 : type_number(t);
        }
    } else if (way == 6) {
        CCUTTER& c = pECAM->Cutter[a];
        auto v = [&](QTableWidget* t, int r) { return Cell_Of(t, 1, r); };
        c.asUnit = v(veCutPtr, 1).toStdString();
        c.nPL = iv("Printer: PL", v(veCutPtr, 2));
        c.nBL = iv("Printer: BL", v(veCutPtr, 3));
        c.nGA = iv("Printer: A", v(veCutPtr, 4));
        c.nGB = iv("Printer: B", v(veCutPtr, 5));
        c.dPUU = iv("Printer: PUU", v(veCutPtr, 6));
        c.dDR1 = rv("Printer: R1", v(veCutPtr, 7));
        c.dENDpls = iv("Printer: encoder pulse", v(veCutPtr, 8));
        c.dDR2 = rv("Printer: R2", v(veCutPtr, 9));
        c.nScureSy = iv("Printer: S-curve", v(veCutPtrAdv, 2));
        c.nACCSy = iv("Printer: ACC", v(veCutPtrAdv, 1));
        c.nSYNSy = iv("Printer: Sync.", v(veCutPtrAdv, 3));
    }
}

void TECAM_F::Show_Way_Inputs(int a, int way)
{
    if (way == 1) {
        const CSPEEDSEC& s = pECAM->SpeedSec[a];
        const int32_t f[] = {s.nS1, s.nS2, s.nS3, s.nS4, s.nS5};
        profile_lock = 2;
        for (int i = 0; i < 5; ++i) edPoints_S[i]->setText(QString::number(f[i]));
        profile_lock = 0;
        edPoints_S1Change();
        edLead->setText(QString::number(s.nLead));
        ed_nS->setText(QString::number(s.nSs));
        cbAutoMatchWay->setCurrentIndex(s.cbAutoMatchWay);
        bbCreateProfileTBClick();
        edP519->setText(QString::fromStdString(ecam_edit::Number_Text(pECAM->Para[a].dP5_19)));
    } else if (way >= 2 && way <= 4) {
        const CCUTTER c = pECAM->Cutter[a];
        edUnitInCutter->setText(QString::fromStdString(c.asUnit));
        edGearA->setText(QString::number(c.nGA));
        edGearB->setText(QString::number(c.nGB));
        edKnifeNo->setText(QString::number(c.nKnife));
        bDiaLock = true;
        edLd1->setText(real_text(c.dDR1));
        edLd2->setText(real_text(c.dDR2));
        edD1->setText(real_text(c.knifeDiameter));
        edD2->setText(real_text(c.encoderDiameter));
        bDiaLock = false;
        edEncoderPs->setText(real_text(c.dENDpls));
        edPu->setText(real_text(c.dPUU));
        edBigL->setText(real_text(c.dBigL));
        edVcp->setText(real_text(c.dVcp));
        cbHaveP584->setChecked(c.nP584check != 0);
        if (way == 4) {
            degree_lock = true;
            edPSS->setText(QString::number(c.nScureSy));
            edPS2->setText(QString::number(c.nACCSy));
            edPS3->setText(QString::number(c.nSYNSy));
            degree_lock = false;
            Create_Cutter_III();
        } else {
            bbCutterOkClick();
            bShowing = false;
            tbK->setValue(c.nBigKPos);
            tbKChange();
        }
    } else if (way == 5 || way == 7) {
        const CCUBIC& c = pECAM->Cubic[a];
        {
            QSignalBlocker b(sgM);
            sgM->setRowCount(c.nTotN + 1);
            const std::array<std::string, 3> items{kTypeItems[0], kTypeItems[1], kTypeItems[2]};
            for (int i = 0; i < c.nTotN; ++i) {
                const CUBIC_NODE& n = c.pNodeA[size_t(i)];
                Set_Cell_Of(sgM, 0, i + 1, QString::number(i));
                Set_Cell_Of(sgM, 1, i + 1, QString::number(ecam::Trunc32(n.dThea)));
                Set_Cell_Of(sgM, 2, i + 1, real_text(n.dRpos));
                const auto t = ecam_edit::Cubic_Row_Texts(ecam::Trunc32(n.dThea), n.nType, ecam::Trunc32(n.dOtD),
                                                          ecam::Trunc32(n.dInD), items);
                for (int k = 0; k < 3; ++k) Set_Cell_Of(sgM, 3 + k, i + 1, QString::fromStdString(t[size_t(k)]));
            }
        }
        edSapRate->setText(QString::number(c.nSampleDeg));
        std::vector<std::string> items;
        for (int i = 0; i < cbP519->count(); ++i) items.push_back(cbP519->itemText(i).toStdString());
        cbP519->setCurrentIndex(ecam_edit::Find_P519_Item(items, pECAM->Para[a].dP5_19));
        bbCreateCubicClick();
    } else if (way == 6) {
        const CCUTTER& c = pECAM->Cutter[a];
        const QString v[] = {QString::fromStdString(c.asUnit), QString::number(c.nPL), QString::number(c.nBL),
                             QString::number(c.nGA), QString::number(c.nGB), real_text(c.dPUU), real_text(c.dDR1),
                             real_text(c.dENDpls), real_text(c.dDR2)};
        QSignalBlocker b(veCutPtr);
        for (int r = 1; r <= 9; ++r) Set_Cell_Of(veCutPtr, 1, r, v[r - 1]);
        Set_Cell_Of(veCutPtrAdv, 1, 1, QString::number(c.nACCSy));
        Set_Cell_Of(veCutPtrAdv, 1, 2, QString::number(c.nScureSy));
        Set_Cell_Of(veCutPtrAdv, 1, 3, QString::number(c.nSYNSy));
        bbCuterPrinterClick();
    }
}
