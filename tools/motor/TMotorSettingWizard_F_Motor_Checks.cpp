// The motor setting wizard's checks of the typed motor data and its write to the drive.
#include "tools/motor/TMotorSettingWizard_F.h"
#include "tools/motor/TMotorSettingWizard_F_Local.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "platform/UiService.h"
#include "tools/motor/MotorParaSetting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace motor_wizard_local;

// Reads one edit box as a number into v. Text that MyStrToFloat throws on is reported with the
// parameter's name in front, v keeps its old value and the result is false, so callers can give up
// without a message of their own.
bool TMotorSettingWizard_F::Parse_Real(QLineEdit* ed, const char* name, double& v)
{
    try {
        v = MyStrToFloat(ed->text().toStdString());
        return true;
    } catch (const std::exception&) {
        MyShowMessage(std::string(name) + ": " + msg(16, "The input data is incorrect!"), "");
        return false;
    }
}

// Common end of both kinds of hint: Show_Range_Hint and the drive current check supply only the
// line that tells which limit applies.
void TMotorSettingWizard_F::Show_Bound_Hint(QLineEdit* ed, const std::string& text)
{
    const std::string title = IniCfg::Get_Global_Value_Text(110, "Warning");
    BalloonHint1->setProperty("title", qs(title));
    BalloonHint1->Show_Below(ed,
                             qs(title + "\n" + IniCfg::Get_Global_Value_Text(200, "the input value is out of bound!!") +
                                "\n" + text + "\n"),
                             0, 3000);
}

// The limits arrive as ready text, so "0.1" and "5" come out as "0.1~5" behind the caption.
void TMotorSettingWizard_F::Show_Range_Hint(QLineEdit* ed, const std::string& min, const std::string& max)
{
    Show_Bound_Hint(ed, IniCfg::Get_Global_Value_Text(201, "value range :") + min + "~" + max);
}

// The setter does the range test itself: it returns false for a value it refuses, and only then
// are the limits fetched for the hint.
bool TMotorSettingWizard_F::Check_P1_037()
{
    double v = 0;
    if (!Parse_Real(edP1_037, "P1.037", v)) return false;
    if (!pMotorPara->Set_P1037_Value(v)) {
        Show_Range_Hint(edP1_037, pMotorPara->Get_P1037_Min_Text(), pMotorPara->Get_P1037_Max_Text());
        return false;
    }
    return true;
}

// Hands the chosen detector to PM.022 and, for kinds 2 to 4, also checks the PM.024 box. PM.022 is
// set first, so a refused PM.024 returns false with the new kind already passed to pMotorPara.
bool TMotorSettingWizard_F::Check_Temperature_Detect()
{
    // The comma operator drops the setter's result and returns true. Kinds 0 and 1 leave here, so
    // whatever stands in the PM.024 box is not even parsed for them.
    if (rbNoTemperatureDetect->isChecked()) return pMotorPara->Set_PM022_Value(0), true;
    if (rbNorvikNTC->isChecked()) return pMotorPara->Set_PM022_Value(1), true;
    if (rbNormalNTC->isChecked()) pMotorPara->Set_PM022_Value(2);
    if (rbNormalPTC->isChecked()) pMotorPara->Set_PM022_Value(3);
    if (rbNormalKTY->isChecked()) pMotorPara->Set_PM022_Value(4);
    // Reached for kinds 2, 3 and 4, and also when none of the five buttons is checked; PM.022 is
    // then not set here at all.
    double v = 0;
    if (!Parse_Real(edPM_024, "PM.024", v)) return false;
    if (!pMotorPara->Set_PM024_Value(v)) {
        Show_Range_Hint(edPM_024, pMotorPara->Get_PM024_Min_Text(), pMotorPara->Get_PM024_Max_Text());
        return false;
    }
    return true;
}

// Parses one box, converts the typed unit to the stored one and offers the result to the setter
// whose name is built from CODE. The return statements leave the function that uses the macro,
// which must return bool and have the MotorParaSetting in scope as s. A null CONV_BOX stands for
// unit index 0. The do/while (0) makes it one statement, so it can follow the bare if before
// PM.040.
#define CHECK_REAL(ED, NAME, CODE, CONV_BOX, KIND)                                                                  \
    do {                                                                                                            \
        double v = 0;                                                                                               \
        if (!Parse_Real(ED, NAME, v)) return false;                                                                 \
        v = motor_wizard::To_Stored(v, CONV_BOX ? CONV_BOX->currentIndex() : 0, motor_wizard::Unit_Kind::KIND);     \
        if (!s.Set_##CODE##_Value(v)) {                                                                             \
            Show_Range_Hint(ED, s.Get_##CODE##_Min_Text(), s.Get_##CODE##_Max_Text());                              \
            return false;                                                                                           \
        }                                                                                                           \
    } while (0)

// A current the motor is rated for: besides its own range, it may not pass the drive's.
#define CHECK_RATED_CURRENT(ED, NAME, CODE, CONV_BOX)                                                               \
    do {                                                                                                            \
        double v = 0;                                                                                               \
        if (!Parse_Real(ED, NAME, v)) return false;                                                                 \
        v = motor_wizard::To_Stored(v, CONV_BOX->currentIndex(), motor_wizard::Unit_Kind::Current);                 \
        if (!motor_wizard::Within_Drive_Current(v, s.Get_Servo_Rated_Current())) {                                  \
            Show_Bound_Hint(ED, motor_wizard::Drive_Current_Bound_Text(lbServoRatedCurrent->text().toStdString())); \
            return false;                                                                                           \
        }                                                                                                           \
        if (!s.Set_##CODE##_Value(v)) {                                                                             \
            Show_Range_Hint(ED, s.Get_##CODE##_Min_Text(), s.Get_##CODE##_Max_Text());                              \
            return false;                                                                                           \
        }                                                                                                           \
    } while (0)

// Checks the rotary motor's boxes in order and stops at the first one refused, so the user gets
// one complaint at a time. Values accepted before that have already gone to their setters: when
// PM.033 is refused, PM.028 to PM.032 have been set.
bool TMotorSettingWizard_F::Check_Rotate_Paras()
{
    try {
        MotorParaSetting& s = *pMotorPara;
        bool ok = false;
        // A whole number is required: " 8 " gives 8, while "8.5" or an empty box leaves ok false.
        const int poles = edPM_028->text().trimmed().toInt(&ok);
        if (!ok) {
            MyShowMessage("PM.028: " + msg(16, "The input data is incorrect!"), "");
            return false;
        }
        if (!s.Set_PM028_Value(poles)) {
            Show_Range_Hint(edPM_028, s.Get_PM028_Min_Text(), s.Get_PM028_Max_Text());
            return false;
        }
        // The drive limit is tested on the converted value and before the setter sees it, so a
        // current above the drive's is turned down even where the parameter's own range would
        // allow it.
        CHECK_RATED_CURRENT(edPM_029, "PM.029", PM029, cmbPM_029_Unit);
        // A typed null pointer, because the macro spells out CONV_BOX->currentIndex() and a
        // literal nullptr would not compile there.
        QComboBox* none = nullptr;
        CHECK_REAL(edPM_030, "PM.030", PM030, cmbPM_030_Unit, Current);
        CHECK_REAL(edPM_031, "PM.031", PM031, none, Current);
        CHECK_REAL(edPM_032, "PM.032", PM032, none, Current);
        CHECK_REAL(edPM_033, "PM.033", PM033, cmbPM_033_Unit, Constant);
        CHECK_REAL(edPM_034, "PM.034", PM034, cmbPM_034_Unit, Inertia);
        // While PM.040 is not writable its box is skipped unread, so text left in it cannot hold
        // up the write.
        if (s.Is_PM040_Writable()) CHECK_REAL(edPM_040, "PM.040", PM040, cmbPM_040_Unit, Current);
        return true;
    } catch (const std::exception& e) {
        // Unreadable numbers were already dealt with in Parse_Real; what arrives here was thrown
        // by another call in the block, such as the conversion or a setter, and counts as a failed
        // check.
        MyShowMessage(e.what(), "");
        return false;
    }
}

// Linear counterpart of Check_Rotate_Paras, with the same stop at the first refused box and the
// same need for a local named s. Only PM.048 goes without a unit box here.
bool TMotorSettingWizard_F::Check_Linear_Paras()
{
    try {
        MotorParaSetting& s = *pMotorPara;
        CHECK_RATED_CURRENT(edPM_046, "PM.046", PM046, cmbPM_046_Unit);
        QComboBox* none = nullptr;
        CHECK_REAL(edPM_047, "PM.047", PM047, cmbPM_047_Unit, Current);
        CHECK_REAL(edPM_048, "PM.048", PM048, none, Current);
        CHECK_REAL(edPM_049, "PM.049", PM049, cmbPM_049_Unit, Constant);
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

#undef CHECK_REAL
#undef CHECK_RATED_CURRENT

// Runs the three checks, then the writes in a fixed sequence. A failed check has shown its own
// message, so the handler just returns, before the first Write call. The next step is enabled here
// only once the sequence has got through WriteRotatePara.
void TMotorSettingWizard_F::btnWriteRotateParametersClick()
{
    try {
        if (!Check_Temperature_Detect() || !Check_Rotate_Paras() || !Check_P1_037()) return;
        MotorParaSetting& s = *pMotorPara;
        const bool asked = s.WriteIdentifyPara(1);
        // Even a failed write may have reached the drive: it is put back at close.
        bIdentifyRequested = true;
        // From here on a failure ends the sequence without undoing the writes before it;
        // bIdentifyRequested stays set.
        if (!asked) return MyShowMessage(s.strLastError, s.strLastError);
        if (!s.WriteMotorType()) return MyShowMessage(msg(10, "Write Motor Type Error!!"), s.strLastError);
        if (!s.WriteIsThirdPartyMotorPara()) return MyShowMessage(s.strLastError, s.strLastError);
        // Unlike the other writes, a failure here is only reported and the sequence goes on to the
        // motor parameters.
        if (!s.WriteTemperatureDetecPara())
            MyShowMessage(msg(11, "Write Temperature Detected Parameters Error!!"), s.strLastError);
        if (!s.WriteRotatePara()) return MyShowMessage(msg(15, "Write Rotate Motor Parameters Error!!"), s.strLastError);
        s.Read_PM004_Config();
        bMotorParaWritten = true;
        btnNextStep->setEnabled(true);
        imgWriteRotateParaOk->setVisible(true);
    } catch (const std::exception& e) {
        platform::ui().show_error_box(e.what());
    }
}

// Follows the sequence of btnWriteRotateParametersClick with the linear checks and
// WriteLinearPara. Its messages pass an empty second text where the rotary handler passes
// strLastError.
void TMotorSettingWizard_F::btnWriteLinearParametersClick()
{
    try {
        if (!Check_Temperature_Detect() || !Check_Linear_Paras() || !Check_P1_037()) return;
        MotorParaSetting& s = *pMotorPara;
        const bool asked = s.WriteIdentifyPara(1);
        // Has to stay ahead of the return below, or a failed request would leave the flag unset.
        bIdentifyRequested = true;
        if (!asked) return MyShowMessage(s.strLastError, "");
        if (!s.WriteMotorType()) return MyShowMessage(msg(10, "Write Motor Type Error!!"), "");
        if (!s.WriteIsThirdPartyMotorPara()) return MyShowMessage(s.strLastError, "");
        if (!s.WriteTemperatureDetecPara()) MyShowMessage(msg(11, "Write Temperature Detected Parameters Error!!"), "");
        if (!s.WriteLinearPara()) return MyShowMessage(msg(13, "Write Linear Motor Parameters Error!!"), "");
        s.Read_PM004_Config();
        bMotorParaWritten = true;
        btnNextStep->setEnabled(true);
        imgWriteLinearParaOk->setVisible(true);
    } catch (const std::exception& e) {
        platform::ui().show_error_box(e.what());
    }
}
