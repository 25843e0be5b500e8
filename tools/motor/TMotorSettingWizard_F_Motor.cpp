// The motor setting wizard's motor kind and motor data: typed, taken from the motor libraries or from the drive.
#include "tools/motor/TMotorSettingWizard_F.h"
#include "tools/motor/TMotorSettingWizard_F_Local.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "device/DEVICE_APP.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/UiService.h"
#include "tools/motor/MotorParaSetting.h"
#include "tools/motor/Motor_Profile_Library.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>

using namespace motor_wizard_local;

void TMotorSettingWizard_F::bbRotateMotorClick() { Motor_Kind_Click(false); }
void TMotorSettingWizard_F::bbLinearMotorClick() { Motor_Kind_Click(true); }

void TMotorSettingWizard_F::Motor_Kind_Click(bool linear)
{
    try {
        trace(std::string("MMMID ") + (linear ? "LM " : "RM ") + clk() + " enter");
        if (Get_Selected_Axis() == -2) throw platform::app_error(kAxisRefused);
        if (!Is_Control_Mode_Allowed()) {
            MyShowMessage(IniCfg::Get_Global_Value_Text(206, "It's forbidden to use this function in this control mode! "), "");
            return;
        }
        if (!Read_Motor_Paras()) {
            MyShowMessage("Reading Motor parameters failed  \n\n" + ErrMsg::Last_Err_Text.get_own());
            return;
        }
        bMotorParaWritten = bFeedbackWritten = bParaSourceSelected = bIdentified = bResolutionWritten = false;
        btnNextStep->setEnabled(false);
        rbNorvikNTC->setVisible(linear);
        pMotorPara->Items[MotorParaSetting::PM_000].Set_Value(linear ? 2 : 0);
        Show_Motor_Paras();
        nStep += 1;
        pageCtrlMotorParaGroup->setCurrentWidget(linear ? tabLinearParameter : tabRotateParameter);
        Show_Step();
    } catch (const std::exception& e) {
        platform::ui().show_error_box(e.what());
    }
}

void TMotorSettingWizard_F::bbIMMotorClick()
{
    try {
        bMotorParaWritten = bFeedbackWritten = bParaSourceSelected = bIdentified = bResolutionWritten = false;
        btnNextStep->setEnabled(false);
        rbNorvikNTC->setVisible(true);
        if (!pMotorPara->Setup_IM_Motor_Para_List())
            throw platform::app_error("Setup IM Moter Parameters failed!  \n\n" + pMotorPara->strLastError);
        if (!pMotorPara->ReadIMPara())
            throw platform::app_error("Read values for IM Moter Parameters failed!  \n\n" + pMotorPara->strLastError);
        pMotorPara->Items[MotorParaSetting::PM_000].Set_Value(3);
        Show_Motor_Paras();
        nStep = 1;
        pageCtrlMotorParaGroup->setCurrentWidget(tabIMParameter);
        Show_Step();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

bool TMotorSettingWizard_F::Is_Control_Mode_Allowed()
{
    try {
        if (pMotorPara->Is_Vel_EP_Drive()) return true;
        int32_t mode = 0;
        // A read that fails without raising counts as not allowed: the mode is unknown.
        if (!pDevice || !pDevice->CMD_read_para(nAxis, 1, 1, mode)) return false;
        const int low = mode & 0xF;
        return low != 0xB && low != 0xC;
    } catch (...) {
        return false;
    }
}

bool TMotorSettingWizard_F::Read_Motor_Paras()
{
    try {
        if (!pDevice->DevInf.Is_Kip_Family()) nAxis = 0;
        else if (Get_Selected_Axis() == -2) throw platform::app_error(kAxisRefused);
        pMotorPara->Set_Device(pDevice);
        pMotorPara->nAxis = nAxis;
        if (!pMotorPara->ReadMotorPara())
            throw platform::app_error("Read Motor Parameters Error. Please Check the communication is OK! \n\n" +
                                      pMotorPara->strLastError);
        if (!PMC.Read_Paras_From_Device(pDevice, nAxis, 1)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = std::string(e.what());
        return false;
    }
}

void TMotorSettingWizard_F::btnShowSettingsClick()
{
    if (!Read_Motor_Paras()) {
        MyShowMessage("Reading Motor parameters failed  \n\n" + ErrMsg::Last_Err_Text.get_own());
        return;
    }
    Show_Motor_Paras();
}

void TMotorSettingWizard_F::Show_Motor_Paras()
{
    MotorParaSetting& s = *pMotorPara;
    std::string t;
    s.Get_Servo_Rated_Current_Text(t);
    edServoRatedCurrent->setText(qs(t));
    s.Get_Servo_Max_Current_Text(t);
    edServoMaxCurrent->setText(qs(t));
    edP1_037->setText(qs(s.Get_P1037_Value_Text()));
    Show_Resolution_Paras();
    edPM_045->setText(qs(s.Get_PM045_Value_Text()));
    edPM_046->setText(qs(s.Get_PM046_Value_Text()));
    edPM_047->setText(qs(s.Get_PM047_Value_Text()));
    edPM_048->setText(qs(s.Get_PM048_Value_Text()));
    edPM_049->setText(qs(s.Get_PM049_Value_Text()));
    edPM_028->setText(qs(s.Get_PM028_Value_Text()));
    edPM_029->setText(qs(s.Get_PM029_Value_Text()));
    edPM_030->setText(qs(s.Get_PM030_Value_Text()));
    edPM_031->setText(qs(s.Get_PM031_Value_Text()));
    edPM_032->setText(qs(s.Get_PM032_Value_Text()));
    edPM_033->setText(qs(s.Get_PM033_Value_Text()));
    edPM_034->setText(qs(s.Get_PM034_Value_Text()));
    if (s.Is_Vel_EP_Drive()) {
        palPM040->setVisible(s.Is_PM040_Writable());
        edPM_040->setText(qs(s.Get_PM040_Value_Text()));
    } else {
        palPM040->setVisible(false);
    }
    for (QWidget* w : {palPM035, palPM036, palPM050, palPM051}) w->setVisible(false);
    QRadioButton* temps[] = {rbNoTemperatureDetect, rbNorvikNTC, rbNormalNTC, rbNormalPTC, rbNormalKTY};
    const int64_t t22 = s.Get_PM022_Value();
    grpTemperature->setExclusive(false);
    for (int i = 0; i < 5; ++i) temps[i]->setChecked(i == t22);
    grpTemperature->setExclusive(true);
    if (s.Is_Orb_Drive()) Enable_Temperature_Options();
    edPM_024->setText(qs(s.Get_PM024_Value_Text()));
    rbNormalKTY->setVisible(s.Is_Bry_Drive());
    // The feedback page.
    const int u = s.Get_PM003_U();
    rbCN2->setChecked(u == 0);
    rbCN5->setChecked(u == 1);
    rbCN2_2->setChecked(u == 2);
    bool p0_080_zero = false;
    try {
        p0_080_zero = pDevice->Is_P0_080_Zero();
    } catch (...) {
    }
    if (p0_080_zero) {
        rbCN2->setText("CN2-1");
        rbCN2_2->setVisible(true);
        imgCN2_2->setVisible(true);
    } else {
        rbCN2->setText("CN2");
        rbCN2_2->setVisible(false);
        imgCN2_2->setVisible(false);
        if (rbCN2_2->isChecked()) {
            grpSignalSource->setExclusive(false);
            rbCN2_2->setChecked(false);
            grpSignalSource->setExclusive(true);
        }
    }
    cmbSignalType->setCurrentIndex(s.Get_PM003_X());
    cmbSignalTypeChange();
    (s.Is_PM003_Y_Set() ? rbHaveHallSensor : rbNoHallSensor)->setChecked(true);
    (s.Get_PM009_Bit5() ? rbHallCN5 : rbHallCN2)->setChecked(true);
    Layout_Hall_Source();
    if (s.Items[MotorParaSetting::PM_000].Get_Value_Raw() == 3) Fill_IM_Grid();
}

void TMotorSettingWizard_F::Fill_IM_Grid()
{
    const int widths[] = {80, 80, 80, 180};
    for (int c = 0; c < 4; ++c) strgIM_Paras->setColumnWidth(c, widths[c]);
    const char* heads[] = {"", "value", "Unit", "Description"};
    for (int c = 1; c < 4; ++c) strgIM_Paras->setItem(0, c, new QTableWidgetItem(heads[c]));
    for (int i = 65; i <= 72; ++i) {
        CParaM_Item* it = pMotorPara->Get_Para_By_GPID(-3, i);
        if (!it) continue;
        const int row = i - 64;
        strgIM_Paras->setItem(row, 0, new QTableWidgetItem(qs(pDevice->Get_Para_Name_Text(-3, i))));
        strgIM_Paras->setItem(row, 1, new QTableWidgetItem(qs(it->Get_Value_Text())));
        strgIM_Paras->setItem(row, 2, new QTableWidgetItem(qs(it->Get_Unit_Text())));
        strgIM_Paras->setItem(row, 3, new QTableWidgetItem(qs(pDevice->PARA_Get_Desc_Text(nAxis, -3, i))));
    }
}

void TMotorSettingWizard_F::Enable_Temperature_Options()
{
    for (QRadioButton* r : {rbNorvikNTC, rbNormalNTC, rbNormalPTC}) r->setEnabled(true);
}

void TMotorSettingWizard_F::rbMotorParameterSourceClick()
{
    bParaSourceSelected = true;
    if (rbMotorParameterFromDB->isChecked()) {
        Enable_Motor_Para_Edits(false);
        cmbMotorSeries->setCurrentIndex(cmbMotorSeries->count() > 0 ? 0 : -1);
        cmbMotorSeriesChange();
        cmbMotorModel->setCurrentIndex(-1);
        pnlFromDB->setVisible(true);
        pnlFromFile->setVisible(false);
        Show_Motor_Para_Groups(false);
        // No motor library for this kind beside the program: the empty lists say where
        // the library is looked for, and the step log what else can be done.
        if (cmbMotorSeries->count() == 0) {
            const bool linear = pMotorPara->Items[MotorParaSetting::PM_000].Get_Value_Raw() == 2;
            const std::string folder =
                platform::AppPaths::program_path(std::string("Data/MotorProfile/").append(linear ? "Linear" : "Rotate"))
                    .string();
            cmbMotorSeries->setPlaceholderText("No motor data");
            cmbMotorModel->setPlaceholderText("No motor data");
            Add_Step_Log("No motor data in the database (" + folder +
                         "): enter the motor data by hand or take it from a motor parameter file.");
        }
    } else {
        Enable_Motor_Para_Edits(true);
        pnlFromDB->setVisible(false);
        pnlFromFile->setVisible(rbFromFile->isChecked());
        Show_Motor_Para_Groups(rbManualSetting->isChecked());
        for (QRadioButton* r : {rbNoTemperatureDetect, rbNorvikNTC, rbNormalNTC, rbNormalPTC}) r->setEnabled(true);
    }
    btnShowSettings->setVisible(rbManualSetting->isChecked());
}

void TMotorSettingWizard_F::Enable_Motor_Para_Edits(bool on)
{
    for (const char* n : {"PM_029", "PM_030", "PM_031", "PM_032", "PM_033", "PM_034", "PM_046", "PM_047", "PM_048",
                          "PM_049", "PM_045"})
        if (auto* e = findChild<QLineEdit*>(QString("ed") + n)) e->setEnabled(on);
}

void TMotorSettingWizard_F::Show_Motor_Para_Groups(bool on)
{
    gbxMotorTemperatureDetect->setVisible(on);
    gbxLinearPara->setVisible(on);
    gbxRotatedPara->setVisible(on);
    btnWriteLinearParameters->setEnabled(on);
    btnWriteRotateParameters->setEnabled(on);
}

void TMotorSettingWizard_F::Fill_Motor_Series()
{
    cmbMotorSeries->clear();
    cmbMotorModel->clear();
    Show_Motor_Para_Groups(false);
    const int64_t kind = pMotorPara->Items[MotorParaSetting::PM_000].Get_Value_Raw();
    if (kind == 0) {
        for (const auto& s : *pManager->Get_Rotate_Series_List()) cmbMotorSeries->addItem(qs(s.Name));
    } else if (kind == 2) {
        for (const auto& s : *pManager->Get_Linear_Series_List()) cmbMotorSeries->addItem(qs(s.Name));
    }
}

void TMotorSettingWizard_F::cmbMotorSeriesChange()
{
    if (cmbMotorSeries->currentIndex() < 0) return;
    const std::string name = cmbMotorSeries->currentText().toStdString();
    rbNoTemperatureDetect->setEnabled(true);
    rbNorvikNTC->setEnabled(name == "Norvik");
    rbNormalNTC->setEnabled(name != "Norvik" && name != "PBA");
    rbNormalPTC->setEnabled(name != "Norvik");
    if (pMotorPara->Is_Orb_Drive()) Enable_Temperature_Options();
    const int64_t kind = pMotorPara->Items[MotorParaSetting::PM_000].Get_Value_Raw();
    Show_Motor_Para_Groups(false);
    cmbMotorModel->clear();
    if (kind == 0) {
        if (Rotate_Profile_List* l = pManager->Find_Rotate_Series(name))
            for (auto& p : *l)
                cmbMotorModel->addItem(qs(p->ModelName), QVariant::fromValue(static_cast<void*>(p.get())));
    } else if (kind == 2) {
        if (Linear_Profile_List* l = pManager->Find_Linear_Series(name))
            for (auto& p : *l)
                cmbMotorModel->addItem(qs(p->ModelName), QVariant::fromValue(static_cast<void*>(p.get())));
    }
}

void TMotorSettingWizard_F::cmbMotorModelChange()
{
    if (cmbMotorModel->currentIndex() < 0) return;
    const int64_t kind = pMotorPara->Items[MotorParaSetting::PM_000].Get_Value_Raw();
    void* p = cmbMotorModel->currentData().value<void*>();
    if (kind == 0) {
        if (!p) return;
        Show_Rotate_Profile(*static_cast<RotateMotorProfile*>(p));
    } else if (kind == 2) {
        if (!p) return;
        Show_Linear_Profile(*static_cast<LinearMotorProfile*>(p));
    }
    Show_Motor_Para_Groups(true);
}

namespace {
void unit_into(QComboBox* c, const MP_PARA_ITEM& it) { c->setCurrentIndex(it.nUnit < 0 ? -1 : it.nUnit); }
} // namespace

void TMotorSettingWizard_F::Show_Rotate_Profile(const RotateMotorProfile& p)
{
    edPM_029->setText(qs(p.ContinuousCurrent.Get_Text()));
    unit_into(cmbPM_029_Unit, p.ContinuousCurrent);
    edPM_030->setText(qs(p.PeakCurrent.Get_Text()));
    unit_into(cmbPM_030_Unit, p.PeakCurrent);
    edPM_031->setText(qs(p.RatedRPM.Get_Text()));
    edPM_032->setText(qs(p.MaxRPM.Get_Text()));
    edPM_033->setText(qs(p.TorqueConstant.Get_Text()));
    unit_into(cmbPM_033_Unit, p.TorqueConstant);
    edPM_034->setText(qs(p.RotorInertia.Get_Text()));
    unit_into(cmbPM_034_Unit, p.RotorInertia);
    edPM_028->setText(qs(p.PitchHole.Get_Text()));
    if (pMotorPara->Is_Orb_Drive() && p.ThermalResistance.bValid) {
        edPM_024->setText(qs(p.ThermalResistance.Get_Text()));
        QRadioButton* opts[] = {rbNoTemperatureDetect, rbNorvikNTC, rbNormalNTC, rbNormalPTC};
        grpTemperature->setExclusive(false);
        for (int i = 0; i < 4; ++i) opts[i]->setChecked(i == p.ThermalResistance.nUnit);
        grpTemperature->setExclusive(true);
    }
}

void TMotorSettingWizard_F::Show_Linear_Profile(const LinearMotorProfile& p)
{
    edPM_046->setText(qs(p.ContinuousCurrent.Get_Text()));
    unit_into(cmbPM_046_Unit, p.ContinuousCurrent);
    edPM_047->setText(qs(p.PeakCurrent.Get_Text()));
    unit_into(cmbPM_047_Unit, p.PeakCurrent);
    edPM_048->setText(qs(p.MaxSpeed.Get_Text()));
    edPM_049->setText(qs(p.ForceConstant.Get_Text()));
    unit_into(cmbPM_049_Unit, p.ForceConstant);
    edPM_045->setText(qs(p.PitchHole.Get_Text()));
    if (p.PitchHole.bValid) pMotorPara->Set_PM045_Value(p.PitchHole.dValue);
    if (pMotorPara->Is_Orb_Drive() && p.ThermalResistance.bValid) {
        edPM_024->setText(qs(p.ThermalResistance.Get_Text()));
        QRadioButton* opts[] = {rbNoTemperatureDetect, rbNorvikNTC, rbNormalNTC, rbNormalPTC};
        grpTemperature->setExclusive(false);
        for (int i = 0; i < 4; ++i) opts[i]->setChecked(i == p.ThermalResistance.nUnit);
        grpTemperature->setExclusive(true);
    }
}

void TMotorSettingWizard_F::Show_Servo_Currents(int index)
{
    cmbServoRatedCurrent->setCurrentIndex(index);
    cmbServoMaxCurrent->setCurrentIndex(index);
    std::string t;
    try {
        pMotorPara->Get_Servo_Rated_Current_Text(t);
        edServoRatedCurrent->setText(qs(motor_wizard::Drive_Current_Text(MyStrToFloat(t), index)));
        pMotorPara->Get_Servo_Max_Current_Text(t);
        edServoMaxCurrent->setText(qs(motor_wizard::Drive_Current_Text(MyStrToFloat(t), index)));
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TMotorSettingWizard_F::cmbRotateMotorCurrentUnitChange()
{
    const int i = cmbPM_029_Unit->currentIndex();
    for (QComboBox* c : {cmbPM_029_Unit, cmbPM_030_Unit, cmbPM_033_Unit, cmbPM_040_Unit}) c->setCurrentIndex(i);
    btnNextStep->setEnabled(false);
    Show_Servo_Currents(i);
}

void TMotorSettingWizard_F::cmbLinearMotorCurrentUnitChange(QComboBox* sender)
{
    const int i = sender->currentIndex();
    for (QComboBox* c : {cmbPM_046_Unit, cmbPM_047_Unit, cmbPM_049_Unit}) c->setCurrentIndex(i);
    btnNextStep->setEnabled(false);
    Show_Servo_Currents(i);
}

void TMotorSettingWizard_F::cmbServoCurrentUnitChange(QComboBox* sender) { Show_Servo_Currents(sender->currentIndex()); }

void TMotorSettingWizard_F::rbTemperatureDetectClick()
{
    const bool shown = !rbNoTemperatureDetect->isChecked() && !rbNorvikNTC->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lbPM_024), static_cast<QWidget*>(edPM_024),
                       static_cast<QWidget*>(lbPM_024_Unit)})
        w->setVisible(shown);
    btnNextStep->setEnabled(false);
    Written_Marks_Hidden();
}
