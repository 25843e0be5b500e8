// The system analysis window: one per device, shown by the registry's SysDist family. It
// owns the run controller, embeds the Bode chart frame and reads the user's analysis
// inputs into the controller; it keeps its device by serial number and does nothing once
// the device has left the project.
#pragma once
#include "analysis/CSysDist_Worker.h"
#include "platform/MessageTarget.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class DEVICE_APP;
class TSysDist_Chart_F;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QAction;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;
namespace platform {
class Qt_Message_Target;
struct Message;
}

class QScrollArea;

class TSysDist_F : public QWidget {
    Q_OBJECT
public:
    TSysDist_F(QWidget* owner, DEVICE_APP* device);
    ~TSysDist_F() override;
    QSize sizeHint() const override;
    static TSysDist_F* Of_Device(const DEVICE_APP* device);
    static void Register_Form();
    platform::MsgHandle Handle() const;

    void FormActivate();
    void FormClose();
    void Notify_Offline();
    static void Set_Axis(TSysDist_F* w, int axis);

    void edPowerChange();
    void UI_Show_Hz_Range();
    // Takes the typed sweep range (manual mode only); a bad or impossible one is shown
    // ("Hz Ranges' value error!"), leaves the old range and gives false.
    bool UI_Get_Hz_Range();
    bool UI_Get_Attribute_Input();
    bool UI_Get_Vibrations_Input();
    void Init_Vibration_Groups();
    void UI_Show_Paras_A(const BODE_DS& line);
    void UI_Show_Paras_B(const BODE_DS& line);

    // ---- the run ----
    // Starts a sweep of the worker's axis and shows the step dialog modally; returns when
    // that dialog closes. Every refusal is shown; nothing leaves it.
    void bbRunClick();
    // The scope notices of the run (0x81A2) and the window's own off-line notice.
    void MsgHdlr_ScopeCom(const platform::Message& m);
    bool Run_Under_Way() const;

    // ---- the result ----
    void UI_Show_Vibration_Points(const VibrationPoints& points);
    void UI_Show_SysDist_Para_Result();
    void UI_Clear_SysDist_Para_Result();
    void UI_Show_Estimate_Inertia();
    void UI_Show_Physical_Para(bool shown);
    void UI_Enable_Group_Edits(QCheckBox* box);
    // Notices of code 103 of every analysis window since the program started.
    static uint32_t nBadPackets;

    // ---- files and tool-bar commands ----
    void tbOpenClick();
    void tbSaveClick();
    // Loads a .dit file into line A or B and refreshes the window; false after a
    // failure that it has already reported.
    bool OpenSysDistFile(const std::string& file_name);
    void UI_Save_As_Dit_Files();
    void UI_Save_As_OneTouch_Files();
    void UI_Show_Line_Info(const BODE_DS& line);
    void UI_Set_View_Mode(int mode);
    void UI_Show_Type_Tabs(int type);
    void actDebugExecute();
    void cbAnaTypeSelect();
    void bbSetToBaseClick();
    void tbShowALLClick();
    void tbHelpClick();
    void bbSaveTestDataClick();
    bool Save_Test_Data_As_Text(const std::string& file_name, const BODE_DS& line);
    // The view of every analysis window since the program started: 1 normal, 2 debug.
    static int nViewMode;

    // ---- the Curve Fitting page ----
    void cbEnableCurveFitClick();
    void cbFirstGroupClick(QCheckBox* box);
    void bbSmoothLevelClick();
    void ckShowSmoothMagClick();
    void bbFindVibrationClick();
    void edHzLowAKeyUp(int key);
    void bbJtotalCurveClick();
    void cbJTotalCurveClick();
    void btnSetPM34Click();
    void UI_Show_Jm0(int32_t p137);
    void UI_Hide_JTotal_Group(bool);
    void UI_Enable_Fit_Groups(bool on);
    // Hints of the tool buttons, the snapshot rows and the chart's colour panels, and the
    // chart's margin captions; on every activation.
    void UI_Load_Hints();
    // The description of a parameter for the window's device and the worker's axis.
    std::string Get_Para_Desc_Text(int group, int index);

    // ---- drive writes from the results ----
    void btnWriteViClick();
    void bbWritePhysicalParaToServoClick();
    // True when the drive reports voltage saturation; false when not or the read fails.
    bool CheckOverVoltage();
    // ---- prediction mode (TSysDist_F_Prediction.cpp) ----
    void SystemIdentificationMode(bool on);
    // The one-touch window's entry: prepares prediction mode and, with run, measures and
    // calculates; the worker's bridge after a calculation, else null.
    CSysPrediction_Bridge* Exe_PredictionMode(int rated_current, int mechanism, bool run);
    // The calculation after a prediction run; never null, throws nothing.
    CSysPrediction_Bridge* PredictionControl(int level, int mechanism);
    void Show_Prediction_Parameters(int level);
    static std::string& Get_Prediction_Error_Text(int code, std::string& text, const CSysPrediction_Bridge* bridge);
    void cmbControlLevelChange();
    void btnDownloadPredictionParameterClick();
    bool Open_SystemPredictionFile();
    bool Save_SystemPredictionFile();
    void cbSystemModelToOpenLoopClick();
    // The Disable/Enable radios of vibration setting A and B: the setting's four edits
    // follow the radio that is checked.
    void rbDisableVibrationSuppressionAClick();
    void rbDisableVibrationSuppressionBClick();
    void Button1Click();
    QWidget *ToolBar1 = nullptr, *ToolBar3 = nullptr;
    QLabel *stALine = nullptr, *stBLine = nullptr;
    QPushButton *btnDownloadPredictionParameter = nullptr, *Button1 = nullptr;
    // The notch rows shown in prediction mode only: the four name labels, then the eight values.
    QWidget* Prediction_Only[12] = {};

    // ---- state ----
    DEVICE_APP* pDev = nullptr;
    uint32_t Pack_Cnt = 0;
    uint32_t run_cnt = 0;
    uint32_t nStop_SysDist_Retry_Cnt = 0;
    std::string sLastErr;
    struct Vib_Group {
        QCheckBox* enable = nullptr;
        QLineEdit *db_high = nullptr, *db_low = nullptr, *hz_high = nullptr, *hz_low = nullptr;
    };
    Vib_Group Vib_Groups[3];
    // The run controller; made after the controls (the members below it), gone before them.
    std::unique_ptr<CSysDist_Worker> Worker;
    BODE_DS* pBodeA = nullptr;
    BODE_DS* pBodeB = nullptr;
    CSysPrediction_Bridge* pPrediction = nullptr;
    CurveFit_CurveFitting* pCurveFit = nullptr;
    CurveFit_JtotalCurve* pJtotal = nullptr;
    CurveFit_PhysicalParameterCalSpectrum* pPhysical = nullptr;

    // ---- controls ----
    QTabWidget *PageControl1 = nullptr, *PageControl2 = nullptr;
    // The chart and the lower pages, scrolled as one when the work area is smaller.
    QScrollArea* sbxPages = nullptr;
    QWidget *tsBode = nullptr, *tsDebug = nullptr, *tsDebugPara = nullptr, *tsParaData = nullptr,
            *tsCurveFit = nullptr, *tsVibElim = nullptr, *tsSysDiag = nullptr, *tbDebug2 = nullptr;
    TSysDist_Chart_F* SysDist_Chart_F1 = nullptr;
    QWidget* PanelProgress = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel[4] = {};
    QComboBox *cbAnaType = nullptr, *cmbControlLevel = nullptr;
    QLineEdit *edRatedCurrent = nullptr, *edHzS = nullptr, *edHzE = nullptr, *edHzInc = nullptr,
              *edHzOffset = nullptr, *edPower = nullptr, *edCatchPoints = nullptr, *edSmoothLevel = nullptr,
              *edHigh = nullptr, *edLow = nullptr;
    QCheckBox *cbEnableLowFreq = nullptr, *ckbMannual = nullptr, *cbAllowMoveMac = nullptr,
              *cbSystemModelToOpenLoop = nullptr, *cbFirstGroup = nullptr, *cbSecondGroup = nullptr,
              *cbThirdGroup = nullptr;
    QLineEdit *edDBHighA = nullptr, *edDBLowA = nullptr, *edHzHighA = nullptr, *edHzLowA = nullptr;
    QLineEdit *edDBHighB = nullptr, *edDBLowB = nullptr, *edHzHighB = nullptr, *edHzLowB = nullptr;
    QLineEdit *edDBHighC = nullptr, *edDBLowC = nullptr, *edHzHighC = nullptr, *edHzLowC = nullptr;
    // The parameter snapshots: line A's value labels, and line B's (the same names + "_B").
    static constexpr int kParaRows = 28;
    QLabel* stParaA[kParaRows] = {};
    QLabel* stParaB[kParaRows] = {};
    QPushButton* bbRun = nullptr;
    QLabel *stState = nullptr, *Label12 = nullptr, *Label1 = nullptr, *stGetModInf = nullptr;
    QLineEdit* edJTotalCurve = nullptr;
    QCheckBox* cbxSaveScp = nullptr;
    QLabel *lbResonance_number = nullptr, *stEstimateInertia = nullptr, *stHint_NoCurveFit = nullptr;
    QLabel* stJL[6] = {};   // stJL, stJL1..stJL5
    QLabel* stKf[5] = {};   // stKf, stKf1..stKf4
    QLabel* stCf[5] = {};
    QLabel* stP18x[7] = {};   // stP189..stP195
    QTableWidget* strdFitRlt = nullptr;

    // ---- controls of the commands, the Curve Fitting page and the drive writes ----
    QWidget* ToolBar2 = nullptr;
    QPushButton *tbOpen = nullptr, *tbSave = nullptr, *tbShowALL = nullptr, *tbHelp = nullptr;
    QAction* actDebug = nullptr;
    QPushButton *bbSetToBase = nullptr, *bbSaveTestData = nullptr;
    QLabel* stMaxMag[3] = {};   // stMaxMag1..stMaxMag3
    QLabel* stDB[3] = {};       // stDB1..stDB3
    QWidget* gbResonancePeaks = nullptr;
    QLabel* stPos = nullptr;
    QCheckBox* cbEnableCurveFit = nullptr;
    QPushButton *bbSmoothLevel = nullptr, *bbFindVibration = nullptr, *bbJtotalCurve = nullptr, *btnSetPM34 = nullptr;
    QWidget *gbJTotalCurve = nullptr, *GroupBox9 = nullptr;
    QLineEdit* edPM34 = nullptr;
    QRadioButton *rbEnableVibrationSuppressionA = nullptr, *rbDisableVibrationSuppressionA = nullptr;
    QRadioButton *rbEnableVibrationSuppressionB = nullptr, *rbDisableVibrationSuppressionB = nullptr;
    QPushButton *btnWriteVi = nullptr, *bbWritePhysicalParaToServo = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The completion bench times the completion of a round directly.
    friend struct SysDist_Completion_Probe;
    void Build();
    bool Device_Alive() const;
    void Fail(const std::string& where, const std::string& text);
    void Show_Paras(const BODE_DS& line, QLabel* const* to);
    void On_Message(const platform::Message& m);
    void Build_Results();
    void Show_Fit_Results();
    void Run_Failed(const std::string& text);
    // Clears the step dialog's run flag of this window's run.
    void Mark_Run_Failed();
    void Offline_Cancel();
    void Data_Path(int32_t n);
    void Complete_Round2();
    void Complete_Normal();
    void Show_Margins_Of_A();
    void Close_Step_Dialog();
    // Controls and bindings of the commands, the Curve Fitting page and the drive writes.
    void Build_Commands();
    void Refresh_From_Line(BODE_DS& line);
    void Redraw_A();
    // One vibration-elimination setting: its three values when valid and written.
    bool Write_Vibration_Setting(int which, bool enabled, int group, int index, std::string& why);
    void Build_Prediction();
    void Reset_Prediction_View();
    // Gives line A or B the bridge's frequency grid before a curve is copied into it.
    void Fit_Line_To_Bridge(BODE_DS& line);
    // The run start and the notice handler nest modal loops; the window is freed only
    // once the outermost of them has returned.
    struct Busy {
        explicit Busy(TSysDist_F* w);
        ~Busy();
        TSysDist_F* w;
    };
    int nBusy = 0;
    bool bFreePending = false;
    bool bCompleting = false;   // a completion runs once, also when a nested loop re-enters

    uint64_t nDevSerial = 0;
    bool bClosed = false;
    bool bShowingRange = false;   // the edits show the controller's range, no user input
    std::unique_ptr<platform::Qt_Message_Target> target_;
};
