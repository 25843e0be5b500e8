// The motor setting wizard's frame: the axis list, the step indicator and log, the moves between steps, the close.
#include "tools/motor/TMotorSettingWizard_F.h"
#include "tools/motor/TMotorSettingWizard_F_Local.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/Error.h"
#include "tools/motor/MotorParaSetting.h"
#include "tools/motor/Motor_Profile_Library.h"

#include <QShowEvent>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

using namespace motor_wizard_local;

void TMotorSettingWizard_F::Fill_Axis_List()
{
    try {
        cmbAxisSta->clear();
        std::vector<std::string> list;
        if (pDevice) pDevice->HWC_Get_All_DM_Axis_Text_List(list, false, false);
        for (const std::string& t : list) cmbAxisSta->addItem(qs(t));
        cmbAxisSta->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Showing device station failed! \n") + e.what());
    }
}

int TMotorSettingWizard_F::Get_Selected_Axis()
{
    if (!pDevice || pDevice->DevInf.Is_Vez_Family() || !pDevice->DevInf.Is_Kip_Family()) return nAxis = 0;
    if (!pDevice->Is_ParaM_Worker_Ready()) return nAxis = -2;
    return nAxis = motor_wizard::Axis_From_Text(cmbAxisSta->currentIndex() < 0 ? std::string()
                                                                              : cmbAxisSta->currentText().toStdString());
}

void TMotorSettingWizard_F::cmbAxisStaChange()
{
    if (Get_Selected_Axis() == -2) throw platform::app_error(kAxisRefused);
    pMotorPara->nAxis = nAxis;
}

void TMotorSettingWizard_F::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void TMotorSettingWizard_F::FormActivate()
{
    try {
        if (pDevice) selectedDevice = pDevice;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        IniCfg_Caption::LoadCaption(this, SECTION);
        bbRotateMotor->setVisible(pDevice && pDevice->Support_SPM);
        bbLinearMotor->setVisible(pDevice && pDevice->Support_LPM);
        const int lang = IniCfg::LangSW;
        lbPM_040->setText(lang == 1 || lang == 2 ? QString::fromUtf8("PM.040 旋轉馬達堵轉電流 ") : "PM.040 Stall Current");
        setWindowTitle(qs(IniCfg::Get_Caption(SECTION.toStdString(), "Cap", "Motor Setting Wizard")) +
                       (pDevice ? qs(pDevice->Get_Dev_Title_Text()) : QString()));
        Fill_Direction_Texts();
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

void TMotorSettingWizard_F::Fill_Direction_Texts()
{
    const int64_t kind = pMotorPara->Items[MotorParaSetting::PM_000].Get_Value_Raw();
    meDirection->clear();
    const std::string keep = "2. If needed to change the polarity, please check “Reverse the polarity” and press “Confirm”.";
    if (kind == 0) {
        meDirection->setPlainText(qs(msg(23, "1. Before using CW/CCW buttons to run the motor and define the polarity, please "
                                             "make sure all personnel keep a safe distance from the machine.") +
                                     "\n" + msg(24, keep.c_str())));
        bbNegetive->setText(qs(msg(28, "Counterclockwise")));
        bbPositive->setText(qs(msg(29, "Clockwise")));
        cbInverseDirection->setText(qs(msg(32, "Reverse Polarity")));
    } else if (kind == 2) {
        meDirection->setPlainText(qs(msg(25, "1. Before using Forward/Backward buttons to run the motor and define the "
                                             "polarity, please make sure all personnel keep a safe distance from the "
                                             "machine.") +
                                     "\n" + msg(26, keep.c_str())));
        bbNegetive->setText(qs(msg(30, "Backward")));
        bbPositive->setText(qs(msg(31, "Forward")));
        cbInverseDirection->setText(qs(msg(33, "Reverse Polarity")));
    }
}

void TMotorSettingWizard_F::Set_Indicator(QLabel* box, QLabel* arrow, bool reached)
{
    if (box) {
        box->setPixmap(reached ? picCurrent : picNext);
        box->setProperty("reached", reached);
    }
    if (arrow) {
        if (!(reached ? picArrowReached : picArrowNext).isNull()) arrow->setPixmap(reached ? picArrowReached : picArrowNext);
        arrow->setProperty("reached", reached);
    }
}

// The boxes mark every step reached so far alike; the caption of the step the user is on
// stands out from them, bold in the boxes' blue.
void TMotorSettingWizard_F::Mark_Current_Step()
{
    QLabel* const captions[] = {lbMotorTypeSelect, lbMotorParameterSetting, lbMotorFeedbackSetting,
                                lbMotorFeedbackSetting, lbMotorIdentify, lbMotorDirectionSetting, lbFlowFinsh};
    QLabel* const current = nStep >= 0 && nStep < 7 ? captions[nStep] : nullptr;
    for (QLabel* l : captions) {
        QFont f = l->font();
        f.setBold(l == current);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, l == current ? QColor(0, 0, 160) : palette().color(QPalette::WindowText));
        l->setPalette(p);
    }
}

void TMotorSettingWizard_F::Written_Marks_Hidden()
{
    imgWriteLinearParaOk->setVisible(false);
    imgWriteRotateParaOk->setVisible(false);
}

void TMotorSettingWizard_F::Add_Step_Log(const std::string& text)
{
    trace("MMMID SHS :" + text);
    ListBox1->addItem(qs(text));
    ListBox1->scrollToBottom();
}

void TMotorSettingWizard_F::Show_Step()
{
    try {
        Add_Step_Log("Switch to Step=" + std::to_string(nStep) + "--------------------------");
        Panel1->setVisible(true);
        Mark_Current_Step();
        Set_Indicator(imgMotorTypeSelect, nullptr, true);
        switch (nStep) {
        case 0:
            btnPrevStep->setVisible(false);
            btnNextStep->setVisible(false);
            Set_Indicator(imgMotorParameterSetting, imgArrow[0], false);
            for (QRadioButton* r : {rbManualSetting, rbMotorParameterFromDB, rbFromFile}) {
                grpSource->setExclusive(false);
                r->setChecked(false);
                grpSource->setExclusive(true);
            }
            bParaSourceSelected = false;
            bMotorParaWritten = false;
            imgWriteLinearParaOk->setVisible(false);
            imgWriteRotateParaOk->setVisible(false);
            imgWriteSignalParaOk->setVisible(false);
            break;
        case 1: {
            btnPrevStep->setVisible(true);
            btnPrevStep->setEnabled(true);
            btnNextStep->setVisible(true);
            btnNextStep->setEnabled(bMotorParaWritten);
            Set_Indicator(imgMotorParameterSetting, imgArrow[0], true);
            Set_Indicator(imgMotorFeedbackSetting, imgArrow[1], false);
            const bool on = bParaSourceSelected && bMotorParaWritten;
            gbxMotorTemperatureDetect->setVisible(on);
            gbxLinearPara->setVisible(on);
            gbxRotatedPara->setVisible(on);
            btnWriteLinearParameters->setEnabled(on);
            btnWriteRotateParameters->setEnabled(on);
            pageCtrlSettingStep->setCurrentIndex(1);
            Fill_Motor_Series();
            if (on) Show_Motor_Para_Groups(true);
            break;
        }
        case 2:
            btnNextStep->setEnabled(bFeedbackWritten);
            Set_Indicator(imgMotorFeedbackSetting, imgArrow[1], true);
            Set_Indicator(imgMotorIdentify, imgArrow[2], false);
            pageCtrlSettingStep->setCurrentIndex(2);
            rbSignalSourceClick();
            btnNextStep->setEnabled(bFeedbackWritten);
            Layout_Feedback_Page();
            lbProcessingStr->clear();
            break;
        case 3:
            Set_Indicator(imgMotorFeedbackSetting, imgArrow[1], true);
            Set_Indicator(imgMotorIdentify, imgArrow[2], false);
            pageCtrlSettingStep->setCurrentIndex(3);
            lbProcessingStr->clear();
            pMotorPara->Read_PM004_Value();
            Show_Resolution_Paras();
            Layout_Resolution_Page();
            break;
        case 4:
            btnPrevStep->setEnabled(!bIdentified);
            btnNextStep->setVisible(true);
            btnNextStep->setEnabled(bIdentified);
            Set_Indicator(imgMotorIdentify, imgArrow[2], true);
            pageCtrlSettingStep->setCurrentIndex(4);
            lbIdentifiedStatus->setVisible(false);
            Read_Alarm();
            break;
        case 6:
            btnNextStep->setVisible(false);
            Set_Indicator(imgFlowFinsh, imgArrow[4], true);
            pageCtrlSettingStep->setCurrentIndex(6);
            btnSaveANewMotorProfile->setVisible(true);
            palFileOP->setVisible(true);
            if (!PMC.Read_Paras_From_Device(pDevice, nAxis, 2)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
            Show_Para_List(PMC);
            break;
        default:
            pageCtrlSettingStep->setCurrentIndex(nStep);
            break;
        }
        if (nStep == 0) pageCtrlSettingStep->setCurrentIndex(0);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TMotorSettingWizard_F::btnNextStepClick()
{
    if (pMotorPara->Is_Vel_EP_Drive() && nStep == 2 && !btnWriteSignalParameters->isVisibleTo(this) &&
        !pMotorPara->Is_Hall_Sensor_Selectable()) {
        if (!pMotorPara->SetAndWriteHallSenser(false)) MyShowMessage("Failed to set without hallsenseser ! ");
    }
    nStep = motor_wizard::Next_Step(nStep);
    Show_Step();
}

void TMotorSettingWizard_F::btnPrevStepClick()
{
    nStep = motor_wizard::Prev_Step(nStep);
    Show_Step();
}

void TMotorSettingWizard_F::btnExitClick()
{
    trace("MMMID " + clk() + " close ");
    close();
}

void TMotorSettingWizard_F::keyPressEvent(QKeyEvent* e)
{
    // Esc leaves the wizard as its Exit does, wherever the keyboard is in it.
    if (e->matches(QKeySequence::Cancel)) {
        btnExitClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TMotorSettingWizard_F::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TMotorSettingWizard_F::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    if (e->isAccepted()) FormClose();
}

void TMotorSettingWizard_F::FormClose()
{
    if (bClosed) return;
    bClosed = true;
    Timer1->stop();
    if (bIdentifying) pMotorPara->Disable_Motor_IdentifyTuning();
    // The identification request goes back to 0 whenever it reached the drive, also when a
    // later writer failed and the motor data counts as not written.
    if (bMotorParaWritten || bIdentifyRequested) pMotorPara->WriteIdentifyPara(0);
    BalloonHint1->hide();
    if (pDevice) pDevice->Resume_Clear_Timeout_Thread(vKeepAliveClaims);
    vKeepAliveClaims.clear();
    if (pDevice && Of_Device(pDevice) == this) pDevice->Remove_Form(Device_Form_Kind::MotorSettingWizard);
    deleteLater();
}

bool TMotorSettingWizard_F::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* ed = qobject_cast<QLineEdit*>(o);
        if (!ed) return QDialog::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        // Moving and selecting keys are no typing, nor is Esc (its text is a control
        // character), which leaves the window.
        if ((k->text().isEmpty() && k->key() != Qt::Key_Backspace) || k->key() == Qt::Key_Escape)
            return QDialog::eventFilter(o, e);
        const char32_t key = k->key() == Qt::Key_Backspace ? 8 : char32_t(k->text().toUcs4().value(0));
        if (!motor_wizard::Key_Passes(key, ed->text().toStdString(), IniCfg::Is_Decimal_Comma())) return true;
    }
    return QDialog::eventFilter(o, e);
}
