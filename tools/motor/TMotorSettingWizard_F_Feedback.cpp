// The motor setting wizard's feedback steps: the signal source and type, the hall sensor, the encoder resolution.
#include "tools/motor/TMotorSettingWizard_F.h"
#include "tools/motor/TMotorSettingWizard_F_Local.h"

#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"
#include "tools/motor/MotorParaSetting.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using namespace motor_wizard_local;

// Decides which choices the page offers for the present source and drive. The signal type can be
// chosen only with CN2 on a drive that allows it; otherwise the box goes back to its first entry
// and is hidden.
void TMotorSettingWizard_F::Layout_Feedback_Page()
{
    try {
        MotorParaSetting& s = *pMotorPara;
        if (rbCN2->isChecked() && s.Is_Signal_Type_Selectable()) gbxSignalType->setVisible(true);
        else {
            cmbSignalType->setCurrentIndex(0);
            gbxSignalType->setVisible(false);
        }
        // This block has to follow the general rule above because it overrides it: on these drives
        // the two source buttons are locked and the signal type stays hidden. Only the hall choice
        // may remain, and without it there is nothing to write, so btnNextStep is enabled straight
        // away.
        if (s.Is_Vel_EP_Drive()) {
            rbCN2->setEnabled(false);
            rbCN5->setEnabled(false);
            gbxSignalType->setVisible(false);
            const bool hall = s.Is_Hall_Sensor_Selectable();
            gbxHallSensor->setVisible(hall);
            btnNextStep->setEnabled(!hall);
            btnWriteSignalParameters->setVisible(hall);
            gbxPM009_Bit5->setVisible(false);
        }
    } catch (...) {
    }
}

void TMotorSettingWizard_F::Layout_Hall_Source()
{
    // The hall connector matters only when the encoder is on CN2 and a hall sensor is present, so
    // both buttons are tested and both click handlers call this.
    gbxPM009_Bit5->setVisible(rbCN2->isChecked() && rbHaveHallSensor->isChecked());
}

void TMotorSettingWizard_F::rbSignalSourceClick()
{
    Layout_Feedback_Page();
    // Comes after Layout_Feedback_Page, which may enable btnNextStep; in the other order a changed
    // source could be passed over without a write.
    btnNextStep->setEnabled(false);
    imgWriteSignalParaOk->setVisible(false);
    Layout_Hall_Source();
}

void TMotorSettingWizard_F::cmbSignalTypeChange()
{
    const bool sine = cmbSignalType->currentIndex() == 1;
    imgSquareWave->setVisible(!sine);
    imgSineWave->setVisible(sine);
    btnNextStep->setEnabled(false);
    imgWriteSignalParaOk->setVisible(false);
}

void TMotorSettingWizard_F::rbHallSensorClick()
{
    btnNextStep->setEnabled(false);
    imgWriteSignalParaOk->setVisible(false);
    Layout_Hall_Source();
}

bool TMotorSettingWizard_F::Collect_Feedback_Paras()
{
    try {
        MotorParaSetting& s = *pMotorPara;
        int source = -1;
        if (rbCN2->isChecked()) source = 0;
        else if (rbCN5->isChecked()) source = 1;
        else if (rbCN2_2->isChecked()) source = 2;
        // A source is required even where its buttons are locked, since the checked state is still
        // read. The exception ends in the message below, and nothing has been staged by then.
        if (source < 0) throw platform::app_error("PM.003.U is not selected!");
        s.Set_PM003_U(source);
        // isVisibleTo(this) looks at the box relative to the wizard, so the answer does not depend
        // on the wizard window itself being on screen.
        if (gbxSignalType->isVisibleTo(this)) s.Set_PM003_X(cmbSignalType->currentIndex());
        // A Vel_EP drive that offers no hall choice is always staged as having no hall sensor,
        // whatever the hidden buttons say. In the remaining cases the buttons decide.
        if (!s.Is_Vel_EP_Drive() || gbxHallSensor->isVisibleTo(this)) {
            if (rbHaveHallSensor->isChecked()) s.Set_PM003_Y(true);
            else if (rbNoHallSensor->isChecked()) s.Set_PM003_Y(false);
        } else {
            s.Set_PM003_Y(false);
        }
        if (gbxPM009_Bit5->isVisibleTo(this)) s.Set_PM009_Bit5(grpHallSource->checkedId() == 1);
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

void TMotorSettingWizard_F::btnWriteSignalParametersClick()
{
    if (!Collect_Feedback_Paras()) return;
    const std::string fail = msg(17, "Write Feedback Parameters Error!");
    if (!pMotorPara->WriteFeedbackPara()) return MyShowMessage(fail, "");
    // The hall source goes out as a second write, and only when its box was offered. If it fails,
    // the first write has already reached the drive, but the step still counts as not written.
    if (gbxPM009_Bit5->isVisibleTo(this) && !pMotorPara->WriteFeedbackPara_Opt()) return MyShowMessage(fail, "");
    bFeedbackWritten = true;
    btnNextStep->setEnabled(true);
    imgWriteSignalParaOk->setVisible(true);
}

void TMotorSettingWizard_F::Show_Resolution_Paras()
{
    MotorParaSetting& s = *pMotorPara;
    edPM_004->setText(qs(s.Get_PM004_Value_Text()));
    edPM_005->setText(qs(s.Get_PM005_Value_Text()));
    // The staged values are rounded to the nearest whole number because the unit texts are worked
    // out from integers.
    Show_Resolution_Units(std::llround(s.Get_PM004_Value()), std::llround(s.Get_PM005_Value()));
    edPM_045->setText(qs(s.Get_PM045_Value_Text()));
}

void TMotorSettingWizard_F::Layout_Resolution_Page()
{
    MotorParaSetting& s = *pMotorPara;
    const bool p4 = s.Is_PM004_Applicable(), p5 = s.Is_PM005_Applicable(), p45 = s.Is_Linear_Motor_Type();
    edPM_004->setEnabled(p4);
    palPM05->setVisible(p5);
    panPM45->setVisible(p45);
    // The linear pole pitch is typed here whatever the source of the motor data.
    edPM_045->setEnabled(true);
    btnWriteEncoderResolution->setVisible(p4 || p5 || p45);
    imgWriteEncoderResolutionOk->setVisible(false);
    // With nothing to enter, the write button is hidden and must not block the way. For example, a
    // linear motor not yet written gives p45 true and keeps btnNextStep disabled, while all three
    // flags false enable it.
    btnNextStep->setEnabled(bResolutionWritten || !(p4 || p5 || p45));
}

void TMotorSettingWizard_F::Show_Resolution_Units(int64_t a, int64_t b)
{
    // Gathers the drive and motor facts into a plain structure so that the rules in motor_wizard
    // can work out the texts without touching widgets. Only a and b come from the caller; the rest
    // is read from pMotorPara on each call.
    MotorParaSetting& s = *pMotorPara;
    motor_wizard::Resolution_Input in;
    in.vel_ep = s.Is_Vel_EP_Drive();
    in.bry = s.Is_Bry_Drive();
    in.motor_kind = s.Items[MotorParaSetting::PM_000].Get_Value_Raw();
    in.u_digit = s.Get_PM003_U();
    in.x_digit = s.Get_PM003_X();
    in.signal_selectable = s.Is_Signal_Type_Selectable();
    in.pulse_option = s.Is_Pulse_Signal_Option();
    in.sincos_option = s.Is_SinCos_Signal_Option();
    in.serial_resolution = s.Has_Serial_Resolution();
    in.a = a;
    in.b = b;
    in.single_phase = msg(75, "(single phase)");
    const motor_wizard::Resolution_Texts t = motor_wizard::Resolution_Units(in);
    lbPM_004_Unit->setText(qs(t.unit));
    edPM04_relatedValue->setText(qs(t.value));
    lbBits->setText(qs(t.bits));
}

void TMotorSettingWizard_F::edEncoderResolutionChange(QLineEdit* sender)
{
    btnNextStep->setEnabled(false);
    imgWriteEncoderResolutionOk->setVisible(false);
    if (sender != edPM_004 && sender != edPM_005) return;
    bool ok4 = false, ok5 = false;
    const qlonglong a = edPM_004->text().trimmed().toLongLong(&ok4), b = edPM_005->text().trimmed().toLongLong(&ok5);
    // Both boxes must hold whole numbers, whichever was edited, because the result depends on the
    // pair. With "2500" and an empty box, ok4 is true and ok5 false, so the placeholder replaces
    // the old result instead of leaving a stale one.
    if (!ok4 || !ok5) {
        edPM04_relatedValue->setText("---???");
        Add_Msg_Time(msg(16, "The input data is incorrect!") + ": PM.004 or PM.005 is null!");
        return;
    }
    Show_Resolution_Units(a, b);
}

// The values are staged one after another and the first refusal ends the check with a hint at its
// box. Values accepted before it are not rolled back: if PM.005 is refused, the new PM.004 stays
// staged, though nothing has been sent.
bool TMotorSettingWizard_F::Check_Resolution_Paras()
{
    try {
        MotorParaSetting& s = *pMotorPara;
        if (s.Is_PM004_Applicable()) {
            const double v = MyStrToFloat(edPM_004->text().toStdString());
            if (!s.Set_PM004_Value(v)) {
                Show_Bound_Hint(edPM_004, "");
                return false;
            }
        }
        if (s.Is_PM005_Applicable()) {
            const double v = MyStrToFloat(edPM_005->text().toStdString());
            if (!s.Set_PM005_Value(v)) {
                Show_Range_Hint(edPM_005, s.Get_PM005_Min_Text(), s.Get_PM005_Max_Text());
                return false;
            }
        }
        if (s.Is_Linear_Motor_Type()) {
            const double v = MyStrToFloat(edPM_045->text().toStdString());
            if (!s.Set_PM045_Value(v)) {
                Show_Range_Hint(edPM_045, s.Get_PM045_Min_Text(), s.Get_PM045_Max_Text());
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

void TMotorSettingWizard_F::btnWriteEncoderResolutionClick()
{
    if (!Check_Resolution_Paras()) return;
    if (!pMotorPara->WriteResolutionPara()) return MyShowMessage("Write Resoulution Parameters fail", "");
    btnNextStep->setEnabled(true);
    imgWriteEncoderResolutionOk->setVisible(true);
    bResolutionWritten = true;
}
