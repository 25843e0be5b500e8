// The motor setting wizard of one device: takes one axis through the set-up of a rotary or
// linear permanent-magnet motor, step by step (motor kind, motor data typed or picked from
// the motor libraries, feedback signal, encoder resolution, the drive's identification
// run, and the finish page with the before/after list, .pmc save and open, and the write
// of a file's values). Shown modally through the modal seam, at most one per device
// (kind MotorSettingWizard); closing frees it. The drive is reached through the window's
// MotorParaSetting and MotorProfile_PMC and a few commands of its own; everything runs on
// the user-interface thread, the identification polled by Timer1 (100 ms). What the steps
// decide without widgets is motor_wizard (core).
#pragma once
#include "app/Vcl_Balloon_Hint.h"
#include "device/TClearTimeoutThread.h"
#include "tools/motor/Motor_Wizard_Rules.h"
#include "tools/motor/MotorProfile_PMC.h"

#include <QDialog>
#include <QPixmap>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Declarations are enough for these types because the header uses them only through pointers,
// references and unique_ptr. A unique_ptr needs the full type where it is destroyed, which is why
// the wizard's destructor is declared here and defined in a source file that can include the real
// headers.
class DEVICE_APP;
class MotorParaSetting;
class MotorProfileManager;
class MotorProfileProviderFromXML;
class RotateMotorProfile;
class LinearMotorProfile;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QTimer;

// Each parameter page of the feedback steps follows one pattern. Changing an input disables
// btnNextStep and hides the page's OK mark; the write button checks the inputs, stages them in
// pMotorPara and sends them to the drive; a successful write shows the mark and enables
// btnNextStep again. A new input on such a page must join this pattern, or the user could move on
// with values the drive never received.
class TMotorSettingWizard_F : public QDialog {
    Q_OBJECT
public:
    TMotorSettingWizard_F(QWidget* owner, DEVICE_APP* device);
    ~TMotorSettingWizard_F() override;

    static TMotorSettingWizard_F* Of_Device(const DEVICE_APP* device);

    // ---- frame ----
    Q_INVOKABLE void FormActivate();
    // Every showing activates the wizard (captions, title, the motor kinds the drive has).
    void showEvent(QShowEvent* e) override;
    void btnNextStepClick();
    void btnPrevStepClick();
    void btnExitClick();
    void cmbAxisStaChange();
    void Show_Step();
    void Add_Step_Log(const std::string& text);
    int Get_Selected_Axis();

    // ---- step 0 and 1 ----
    void bbRotateMotorClick();
    void bbLinearMotorClick();
    void bbIMMotorClick();
    void rbMotorParameterSourceClick();
    void cmbMotorSeriesChange();
    void cmbMotorModelChange();
    void rbTemperatureDetectClick();
    void cmbRotateMotorCurrentUnitChange();
    void cmbLinearMotorCurrentUnitChange(QComboBox* sender);
    void cmbServoCurrentUnitChange(QComboBox* sender);
    void btnShowSettingsClick();
    bool Read_Motor_Paras();
    void Show_Motor_Paras();
    bool Is_Control_Mode_Allowed();
    void btnWriteRotateParametersClick();
    void btnWriteLinearParametersClick();

    // ---- steps 2 and 3 ----
    void rbSignalSourceClick();
    void cmbSignalTypeChange();
    void rbHallSensorClick();
    // Sends the page's choices to the drive and opens the way to the next step. A refusal at any
    // stage leaves btnNextStep and the OK mark as they were, so a handler that changes an input
    // has to reset both beforehand.
    void btnWriteSignalParametersClick();
    // The edited box is passed in because one handler serves several boxes. PM.004 and PM.005 also
    // refresh the derived resolution texts, while a change from another box, such as PM.045, only
    // withdraws the permission to go on.
    void edEncoderResolutionChange(QLineEdit* sender);
    void btnWriteEncoderResolutionClick();

    // ---- step 4 ----
    void btnStartIdentifyClick();
    void btnStopIdentifyClick();
    void btnAlarmResetClick();
    void Timer1Timer();

    // ---- step 6 ----
    void btnSaveANewMotorProfileClick();
    // Loads a profile file into PMC and jumps to the finish page. Nothing is sent to the drive
    // here; that takes a separate press of bbtnWriteToServo.
    void btnOpenMotorParaFileClick();
    // Writes the target values held in PMC to the drive, so a profile must have been loaded or
    // read into PMC first.
    void bbtnWriteToServoClick();
    // Fills the list from the given profile and returns false after telling the user why it
    // failed. Callers therefore need no message of their own.
    bool Show_Para_List(MotorProfile_PMC& pmc);

    // ---- state (as the steps keep it) ----
    DEVICE_APP* pDevice = nullptr;
    // Passed with pDevice to the parameter look-ups, the hidden-parameter command and the profile
    // reads and writes, so it decides which axis the finish page reads and changes.
    int nAxis = 0;
    int nStep = 0;
    bool bParaSourceSelected = false;
    bool bMotorParaWritten = false;
    // Becomes true only after the feedback parameters, and the hall source where that choice is
    // shown, have been written successfully.
    bool bFeedbackWritten = false;
    // Lets Layout_Resolution_Page enable btnNextStep at once when the page is laid out again after
    // a successful write.
    bool bResolutionWritten = false;
    bool bIdentifying = false;
    bool bIdentified = false;
    // The identification request (PM.001 = 1) reached the drive: closing writes it back to 0.
    bool bIdentifyRequested = false;
    int nIdentifyProgress = 0;
    int nAlarmCode = 0;
    motor_wizard::Failed_Ticks FailedTicks;

    // Members are destroyed in reverse order of declaration: pMotorPara first, then pManager, then
    // pProvider. Keep that in mind when reordering these lines.
    std::unique_ptr<MotorProfileProviderFromXML> pProvider;
    std::unique_ptr<MotorProfileManager> pManager;
    // Holds the values being set up between the edit boxes and the drive. The Set calls stage a
    // value, several of them returning false to refuse it, and the Write calls send a group. The
    // feedback and resolution methods dereference it directly, so it must exist before they run.
    std::unique_ptr<MotorParaSetting> pMotorPara;
    // Keeps two sets of values, selected by number: 1 fills the list's Before column and 2 the
    // After column. Set 2 is the one to be written, and its parameter 0 gives the motor kind that
    // picks the linear or rotary writer.
    MotorProfile_PMC PMC;

    // ---- controls ----
    QPushButton *btnExit = nullptr, *btnNextStep = nullptr, *btnPrevStep = nullptr;
    QListWidget* ListBox1 = nullptr;
    QWidget* Panel1 = nullptr;   // the step indicator
    QLabel *imgMotorTypeSelect = nullptr, *imgMotorParameterSetting = nullptr, *imgMotorFeedbackSetting = nullptr,
           *imgMotorIdentify = nullptr, *imgMotorDirectionSetting = nullptr, *imgFlowFinsh = nullptr;
    QLabel *lbMotorTypeSelect = nullptr, *lbMotorParameterSetting = nullptr, *lbMotorFeedbackSetting = nullptr,
           *lbMotorIdentify = nullptr, *lbMotorDirectionSetting = nullptr, *lbFlowFinsh = nullptr;
    // Five arrows join the six step pictures of the indicator.
    QLabel* imgArrow[5] = {};
    QStackedWidget* pageCtrlSettingStep = nullptr;
    // Seven pages, indexes 0 to 6, one more than the indicator has pictures. Index 6 is the finish
    // page, which opening a file selects directly.
    QWidget* tabs[7] = {};
    QTimer* Timer1 = nullptr;
    Balloon_Hint* BalloonHint1 = nullptr;

    // step 0
    QWidget* palHead = nullptr;
    QComboBox* cmbAxisSta = nullptr;
    QPushButton *bbRotateMotor = nullptr, *bbLinearMotor = nullptr, *bbIMMotor = nullptr, *btnOpenFromFile = nullptr;
    // step 1
    QRadioButton *rbManualSetting = nullptr, *rbMotorParameterFromDB = nullptr, *rbFromFile = nullptr;
    QButtonGroup* grpSource = nullptr;
    QWidget *pnlFromDB = nullptr, *pnlFromFile = nullptr;
    QComboBox *cmbMotorSeries = nullptr, *cmbMotorModel = nullptr;
    QPushButton *btnNewMotor = nullptr, *btnOpenMotorParaFile = nullptr, *btnShowSettings = nullptr;
    QLineEdit* edFilePath = nullptr;
    QLabel* lbServoRatedCurrent = nullptr;
    QLineEdit *edServoRatedCurrent = nullptr, *edServoMaxCurrent = nullptr, *edP1_037 = nullptr;
    QComboBox *cmbServoRatedCurrent = nullptr, *cmbServoMaxCurrent = nullptr;
    QGroupBox *gbxInertia = nullptr, *gbxMotorTemperatureDetect = nullptr, *gbxRotatedPara = nullptr,
              *gbxLinearPara = nullptr;
    QRadioButton *rbNoTemperatureDetect = nullptr, *rbNorvikNTC = nullptr, *rbNormalNTC = nullptr,
                 *rbNormalPTC = nullptr, *rbNormalKTY = nullptr;
    QButtonGroup* grpTemperature = nullptr;
    QLabel *lbPM_024 = nullptr, *lbPM_024_Unit = nullptr, *lbPM_040 = nullptr;
    QLineEdit* edPM_024 = nullptr;
    QStackedWidget* pageCtrlMotorParaGroup = nullptr;
    QWidget *tabRotateParameter = nullptr, *tabLinearParameter = nullptr, *tabIMParameter = nullptr;
    QLineEdit *edPM_028 = nullptr, *edPM_029 = nullptr, *edPM_030 = nullptr, *edPM_031 = nullptr, *edPM_032 = nullptr,
              *edPM_033 = nullptr, *edPM_034 = nullptr, *edPM_040 = nullptr;
    QComboBox *cmbPM_029_Unit = nullptr, *cmbPM_030_Unit = nullptr, *cmbPM_033_Unit = nullptr,
              *cmbPM_034_Unit = nullptr, *cmbPM_040_Unit = nullptr;
    QWidget *palPM040 = nullptr, *palPM035 = nullptr, *palPM036 = nullptr, *palPM050 = nullptr, *palPM051 = nullptr;
    QLineEdit *edPM_046 = nullptr, *edPM_047 = nullptr, *edPM_048 = nullptr, *edPM_049 = nullptr;
    QComboBox *cmbPM_046_Unit = nullptr, *cmbPM_047_Unit = nullptr, *cmbPM_049_Unit = nullptr;
    QPushButton *btnWriteRotateParameters = nullptr, *btnWriteLinearParameters = nullptr;
    QLabel *imgWriteRotateParaOk = nullptr, *imgWriteLinearParaOk = nullptr;
    QTableWidget* strgIM_Paras = nullptr;
    // step 2
    QRadioButton *rbCN2 = nullptr, *rbCN5 = nullptr, *rbCN2_2 = nullptr;
    QButtonGroup* grpSignalSource = nullptr;
    QLabel* imgCN2_2 = nullptr;
    // The visibility of these boxes is more than layout: Collect_Feedback_Paras reads it to decide
    // which choices count, and btnWriteSignalParametersClick reads it to decide whether the
    // optional write is sent. Hiding or showing one changes what reaches the drive.
    QGroupBox *gbxSignalType = nullptr, *gbxHallSensor = nullptr, *gbxPM009_Bit5 = nullptr;
    // The item index itself is stored as PM.003.X, and index 1 brings up the sine picture, so the
    // order of the items must not change.
    QComboBox* cmbSignalType = nullptr;
    QLabel *imgSquareWave = nullptr, *imgSineWave = nullptr;
    QRadioButton *rbHaveHallSensor = nullptr, *rbNoHallSensor = nullptr, *rbHallCN2 = nullptr, *rbHallCN5 = nullptr;
    QButtonGroup* grpHall = nullptr;
    // The button ids carry meaning: id 1 sets bit 5 of PM.009, and a different id clears it.
    QButtonGroup* grpHallSource = nullptr;
    QPushButton* btnWriteSignalParameters = nullptr;
    QLabel* imgWriteSignalParaOk = nullptr;
    // step 3
    QLineEdit *edPM_004 = nullptr, *edPM_005 = nullptr, *edPM_045 = nullptr, *edPM04_relatedValue = nullptr;
    QLabel *lbPM_004_Unit = nullptr, *lbBits = nullptr;
    // Shown according to the motor and drive: palPM05 when PM.005 applies, panPM45 for a linear
    // motor.
    QWidget *palPM05 = nullptr, *panPM45 = nullptr;
    QPushButton* btnWriteEncoderResolution = nullptr;
    QLabel* imgWriteEncoderResolutionOk = nullptr;
    // step 4
    QPushButton *btnStartIdentify = nullptr, *btnStopIdentify = nullptr, *btnAlarmReset = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel *lbIdentifiedStatus = nullptr, *lbProcessingStr = nullptr;
    QPlainTextEdit* RichEdit1 = nullptr;
    QWidget *pnlElectricOK = nullptr, *pnlUvwPhase = nullptr, *pnlHallSensorPhaseSequence = nullptr,
            *pnlHallSensorPara = nullptr, *pnlIdentifySuccess = nullptr;
    // step 5
    QPushButton *bbPositive = nullptr, *bbNegetive = nullptr, *btnApproveDirection = nullptr;
    QCheckBox* cbInverseDirection = nullptr;
    QPlainTextEdit* meDirection = nullptr;
    // step 6
    QPushButton *btnSaveANewMotorProfile = nullptr, *btnOpen = nullptr, *bbtnWriteToServo = nullptr;
    QWidget *palFileOP = nullptr, *palFile = nullptr;
    // Four columns: name, value before, value after and description. Row 0 carries the Before and
    // After headings, so the parameters start at row 1.
    QTableWidget* strgParaList = nullptr;

    // The pictures of the step indicator (each null when its file is missing).
    QPixmap picCurrent, picNext, picArrowReached, picArrowNext;

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Build();
    void Build_Step0(QWidget* page);
    void Build_Step1(QWidget* page);
    void Build_Step2(QWidget* page);
    void Build_Step3(QWidget* page);
    void Build_Step4(QWidget* page);
    void Build_Step5(QWidget* page);
    void Build_Step6(QWidget* page);
    void FormClose();
    void Fill_Axis_List();
    void Motor_Kind_Click(bool linear);
    void Enable_Motor_Para_Edits(bool on);
    void Show_Motor_Para_Groups(bool on);
    void Fill_Motor_Series();
    void Show_Rotate_Profile(const RotateMotorProfile& p);
    void Show_Linear_Profile(const LinearMotorProfile& p);
    void Show_Servo_Currents(int index);
    void Enable_Temperature_Options();
    void Fill_Direction_Texts();
    void Fill_IM_Grid();
    bool Check_P1_037();
    bool Check_Temperature_Detect();
    bool Check_Rotate_Paras();
    bool Check_Linear_Paras();
    void Show_Range_Hint(QLineEdit* ed, const std::string& min, const std::string& max);
    void Show_Bound_Hint(QLineEdit* ed, const std::string& text);
    void Layout_Feedback_Page();
    void Layout_Hall_Source();
    // Stages the page's choices in pMotorPara without writing to the drive. False means the user
    // has already been told the reason.
    bool Collect_Feedback_Paras();
    void Show_Resolution_Paras();
    void Layout_Resolution_Page();
    // Takes the PM.004 value as a and the PM.005 value as b, as whole numbers, so it can show
    // typed values that have not been staged yet.
    void Show_Resolution_Units(int64_t a, int64_t b);
    // Checks and stages in one pass, so a true result means pMotorPara is ready for
    // WriteResolutionPara.
    bool Check_Resolution_Paras();
    void Read_Alarm();
    std::string Alarm_Line(int32_t code);
    void Show_Alarm_Text(int32_t code);
    void Hide_Identify_Marks();
    void Complete_Identification();
    void Set_Indicator(QLabel* box, QLabel* arrow, bool reached);
    void Mark_Current_Step();
    void Written_Marks_Hidden();
    bool Parse_Real(QLineEdit* ed, const char* name, double& v);

    bool bClosed = false;
    // The keep-alive claims the wizard took at its opening, given back at its close.
    std::vector<TClearTimeoutThread::Claim> vKeepAliveClaims;
};
