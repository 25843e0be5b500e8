// The E-CAM window's wizard of the table's creation (its steps and the manual table) and its
// engage settings.
#include "Motion/Ecam.h"
#include "Motion/Ecam_Local.h"

#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <cmath>

using namespace ecam_local;

// ---------------- wizard ----------------
void TECAM_F::cbCreateTableChange()
{
    try {
        const int way = cbCreateTable->currentIndex();
        edAreaNo->setReadOnly(false);
        edAreaNo->setEnabled(true);
        palRAM_act->show();
        gbK->setVisible(way == 2 || way == 3);
        bbDraw->show();
        if (way == 2) edAreaNo->setText("6");
        if (way == 3) edAreaNo->setText("7");
        if (way == 4) edAreaNo->setText("200");
        if (way == 6) edAreaNo->setText("60");
        Lay_Out_Way(way);
        stMark->setVisible(way == 1 || way == 2 || way == 3 || way == 4 || way == 6);
        Show_Way_Figure(way);
        nWizardStep = 1;
        Show_Step(1);
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}

void TECAM_F::Show_Step(int n)
{
    try {
        bbPrev->setEnabled(n != 1);
        bbNext->setEnabled(n != 4);
        palRAM_act->hide();
        bbDraw->hide();
        QString text;
        const int way = cbCreateTable->currentIndex();
        switch (n) {
        case 1:
            pcSetting->setCurrentWidget(tsBlank);
            text = msg(49, "Choose one approach to create E-CAM Table");
            break;
        case 2: {
            QWidget* pages[] = {tsTable, tsProfile1, tsCutting, tsCutting, tsCutting, tsCubic, tbCutPrint, tsCubic};
            if (way >= 0 && way <= 7) pcSetting->setCurrentWidget(pages[way]);
            Show_Way_Tab(way);
            palRAM_act->show();
            bbDraw->show();
            text = cbCreateTable->currentText();
            break;
        }
        case 3:
            pcSetting->setCurrentWidget(tsStep2);
            // The cubic ways scale their samples by the P5-19 list's item.
            if (way == 5 || way == 7)
                edP519->setText(QString::fromStdString(ecam_edit::Number_Text(std::pow(10.0, -std::max(0, cbP519->currentIndex())))));
            text = msg(51, "Parameter Setting");
            break;
        case 4:
            pcSetting->setCurrentWidget(tsStep3);
            text = msg(52, "Engage Setting");
            break;
        default:
            break;
        }
        stStepInf->setText(cbCreateTable->currentText() + "\n\n\nStep " + QString::number(n) + "\n" + text);
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}

void TECAM_F::bbNextClick()
{
    if (nWizardStep < 4) ++nWizardStep;
    Show_Step(nWizardStep);
}

void TECAM_F::bbPrevClick()
{
    if (nWizardStep > 0) --nWizardStep;
    Show_Step(nWizardStep);
}

void TECAM_F::tbNewEditClick()
{
    edAreaNo->setText("5");
    edP583->setText("1");
    edP584->setText("3600");
    for (QLineEdit* e : {edP585, edP586, edP587, edP590, edP592V, edP589}) e->setText("0");
    edP591->setText("1");
    edP581->setText("100");
    gbP588_Y->clear();
    for (int n = 0; n <= 6; ++n)
        gbP588_Y->addItem(QString::fromStdString(
            IniCfg::Get_Caption(SECTION, "gbP588_Y" + std::to_string(n), std::to_string(n) + ":")));
    gbP588_Y->setCurrentIndex(0);
    gbP588_Z->setCurrentIndex(0);
    cbP588_U_0->setChecked(true);
    cbP588_U_1->setChecked(false);
    cbP588_U_2->setChecked(false);
    cbP588_U_8->setChecked(false);
    Reset_P519_Edit();
    Start_Manual_Table();
    pcSetting->setCurrentWidget(tsTable);
    cbCreateTable->setCurrentIndex(-1);
    Show_Step(nWizardStep);
    bbPrev->setEnabled(false);
    bbNext->setEnabled(false);
    bbDraw->hide();
    pcSetting->setCurrentWidget(tsBlank);
}

void TECAM_F::Reset_P519_Edit() { edP519->setText(IniCfg::Is_Decimal_Comma() ? "1,000" : "1.000"); }

void TECAM_F::Start_Manual_Table()
{
    const int axis = Current_Axis();
    pCurTable = &pECAM->Tables[axis];
    DrawCamBackground(-1);
    DrawCircuitBackground();
    pECAM->nCreateType[axis] = 0;
    if (!Init_Table_Grid(axis)) MyShowMessage(strErrMsg, "");
}

void TECAM_F::Fill_PR_Choices()
{
    cbP588_BA->clear();
    cbP588_BA->addItem("0: N/A");
    for (int n = 1; n <= pDevice->PR_Path_Max_Size; ++n) cbP588_BA->addItem(QString::asprintf("PR%.2d", n));
    cbP588_BA->setCurrentIndex(0);
}

// ---------------- engage settings ----------------
int32_t TECAM_F::Engage_Word() const
{
    ecam_edit::P588_Settings s;
    s.y = std::max(0, gbP588_Y->currentIndex());
    s.z = std::max(0, gbP588_Z->currentIndex());
    s.u0 = cbP588_U_0->isChecked();
    s.u1 = cbP588_U_1->isChecked();
    s.u2 = cbP588_U_2->isChecked();
    s.u8 = cbP588_U_8->isChecked();
    s.u2_item = std::max(0, rgP588_U2->checkedId());
    s.ba = std::max(0, cbP588_BA->currentIndex());
    return ecam_edit::Pack_P588(s);
}

void TECAM_F::Show_Engage_Word(int32_t word)
{
    const ecam_edit::P588_Settings s = ecam_edit::Unpack_P588(word);
    gbP588_Y->setCurrentIndex(s.y < gbP588_Y->count() ? s.y : 0);
    gbP588_Z->setCurrentIndex(s.z < gbP588_Z->count() ? s.z : 0);
    cbP588_U_0->setChecked(s.u0);
    cbP588_U_1->setChecked(s.u1);
    cbP588_U_2->setChecked(s.u2);
    cbP588_U_8->setChecked(s.u8);
    if (s.u2 && rgP588_U2->button(s.u2_item)) rgP588_U2->button(s.u2_item)->setChecked(true);
    cbP588_BA->setCurrentIndex(s.ba < cbP588_BA->count() ? s.ba : 0);
    edP589->setEnabled(s.u2);
    edP592V->setEnabled(s.u2);
}

void TECAM_F::cbP588_U_0Click()
{
    if (cbP588_U_0->isChecked()) {
        cbP588_U_1->setChecked(false);
        cbP588_U_2->setChecked(false);
        cbP588_U_8->setChecked(false);
    } else if (!cbP588_U_1->isChecked() && !cbP588_U_2->isChecked() && !cbP588_U_8->isChecked()) {
        cbP588_U_0->setChecked(true);
    }
}

void TECAM_F::cbP588_U_1Click(QCheckBox* clicked)
{
    edP589->setEnabled(cbP588_U_2->isChecked());
    if (clicked->isChecked()) {
        cbP588_U_0->setChecked(false);
        if (rgP588_U2->checkedId() < 0) rgP588_U2->button(0)->setChecked(true);
    }
    for (QAbstractButton* b : rgP588_U2->buttons()) b->setEnabled(cbP588_U_2->isChecked());
    edP592V->setEnabled(cbP588_U_2->isChecked());
}
