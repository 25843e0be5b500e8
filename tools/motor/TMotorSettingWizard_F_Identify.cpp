// The motor setting wizard's identification run: its start, its polling, its stop and the alarm shown.
#include "tools/motor/TMotorSettingWizard_F.h"
#include "tools/motor/TMotorSettingWizard_F_Local.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "platform/Error.h"
#include "tools/motor/MotorParaSetting.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace motor_wizard_local;

std::string TMotorSettingWizard_F::Alarm_Line(int32_t code)
{
    const std::string key = motor_wizard::Alarm_Key(code);
    return key + " : " + IniCfg::Get_SysMsg_By_Key(pDevice ? pDevice->Alarm_Lang_Section_Name : "", key, key);
}

void TMotorSettingWizard_F::Show_Alarm_Text(int32_t code)
{
    if (code < 1) return;
    RichEdit1->appendPlainText(qs(Alarm_Line(code)));
}

void TMotorSettingWizard_F::Read_Alarm()
{
    try {
        int32_t code = 0;
        nAlarmCode = pDevice && pDevice->CMD_read_alarm_code(nAxis, code) ? code : -1;
        btnStartIdentify->setEnabled(nAlarmCode == 0);
        Show_Alarm_Text(nAlarmCode);
    } catch (...) {
        nAlarmCode = -2;
    }
}

void TMotorSettingWizard_F::Hide_Identify_Marks()
{
    for (QWidget* w : {pnlElectricOK, pnlUvwPhase, pnlHallSensorPhaseSequence, pnlHallSensorPara, pnlIdentifySuccess})
        w->setVisible(false);
}

void TMotorSettingWizard_F::btnStartIdentifyClick()
{
    trace("MMMID " + clk() + " ID start click");
    RichEdit1->clear();
    Read_Alarm();
    if (nAlarmCode != 0) {
        MyShowMessage(nAlarmCode < 0 ? std::string("Reading alarm code failed!") : Alarm_Line(nAlarmCode), "");
        return;
    }
    const std::string t70 = msg(70, "Servo On?");
    const std::string text = t70 + "\n" + msg(71, "1. Confirm the emergency brake is effective") + "\n" +
                             msg(72, "2.Please check there are no people in the working area of the machine!");
    if (prompt().message_box(this, QMessageBox::Warning, qs(t70), qs(text), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    Hide_Identify_Marks();
    if (!pMotorPara->Enable_Motor_IdentifyTuning()) return;
    btnStartIdentify->setEnabled(false);
    btnStopIdentify->setEnabled(true);
    nIdentifyProgress = 0;
    FailedTicks.Start();
    Timer1->start();
    bIdentifying = true;
    lbIdentifiedStatus->setVisible(true);
    lbProcessingStr->setText(qs(msg(18, "Processing")));
    btnPrevStep->setEnabled(false);
    btnNextStep->setEnabled(false);
}

void TMotorSettingWizard_F::Complete_Identification()
{
    Timer1->stop();
    pnlIdentifySuccess->setVisible(true);
    btnStartIdentify->setEnabled(true);
    btnStopIdentify->setEnabled(false);
    btnNextStep->setEnabled(true);
    btnPrevStep->setEnabled(false);
    bIdentifying = false;
    bIdentified = true;
    const std::string done_text = msg(22, "Identification process completed");
    lbProcessingStr->setText(qs(done_text));
    pMotorPara->Disable_Motor_IdentifyTuning();
    MyShowMessage(done_text, "");
    if (!PMC.Read_Paras_From_Device(pDevice, nAxis, 2)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
    Show_Para_List(PMC);
}

void TMotorSettingWizard_F::Timer1Timer()
{
    bool failed = false;
    try {
        Read_Alarm();
        if (nAlarmCode > 0) {
            Add_Step_Log("Alarm Occurse:" + std::to_string(nAlarmCode));
            btnStopIdentifyClick();
        }
        int32_t progress = 0;
        if (!pDevice->CMD_read_monitor_data(nAxis, -160, progress)) throw platform::app_error(pDevice->Get_Last_Error());
        nIdentifyProgress = progress;
        ProgressBar1->setValue(std::clamp(progress, 0, 100));
        lbIdentifiedStatus->setText(QString::number(progress) + " %");
        const unsigned marks = motor_wizard::Stage_Marks(progress);
        if (marks & motor_wizard::Mark_Electric) pnlElectricOK->setVisible(true);
        if (marks & motor_wizard::Mark_Uvw_Phase) pnlUvwPhase->setVisible(true);
        if (marks & motor_wizard::Mark_Hall_Phase) pnlHallSensorPhaseSequence->setVisible(true);
        if (marks & motor_wizard::Mark_Hall_Para) pnlHallSensorPara->setVisible(true);
        FailedTicks.Good();
        if (motor_wizard::Is_Complete(progress) && bIdentifying) Complete_Identification();
    } catch (const platform::app_error& e) {
        const std::string line = std::string("Timer1Timer() :") + e.what();
        Add_Step_Log(line);
        Add_Msg_Time(line);
        failed = true;
    } catch (...) {
        Add_Step_Log("Timer1Timer() unknown exception!");
        Add_Msg_Time("Timer1Timer() unknown exception!");
        failed = true;
    }
    // A drive that stops answering does not keep the run going for ever: after a second of
    // failed ticks the run is stopped as the Stop button stops it.
    if (failed && Timer1->isActive() && FailedTicks.Failed()) {
        const std::string line = motor_wizard::Failed_Ticks_Stop_Text(FailedTicks.Count());
        Add_Step_Log(line);
        Add_Msg_Time(line);
        btnStopIdentifyClick();
    }
}

void TMotorSettingWizard_F::btnStopIdentifyClick()
{
    try {
        trace("MMMID " + clk() + " ID stop click");
        Timer1->stop();
        if (pMotorPara->Disable_Motor_IdentifyTuning()) {
            btnStartIdentify->setEnabled(true);
            lbProcessingStr->setText(qs(msg(34, "Stop Identification")));
            btnPrevStep->setEnabled(true);
            bIdentifying = false;
        }
        Read_Alarm();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TMotorSettingWizard_F::btnAlarmResetClick()
{
    try {
        trace("MMMID " + clk() + " reset ale click");
        pDevice->CMD_reset_alarm(nAxis);
        RichEdit1->clear();
        Read_Alarm();
    } catch (...) {
    }
}
