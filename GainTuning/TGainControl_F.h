// The inertia evaluation panel of one device: the user picks the axis, the panel puts the
// drive into two-point jog mode, the user jogs to two points, the drive runs between them
// and estimates J/L, and the panel writes the estimate or a tuning level; leaving the mode
// puts the drive back. All drive specifics sit in the two-point jog object. A dialog so
// that a host can show it modally; otherwise an MDI child (open kind 0), or a plain child
// of the wizard's page (kind 1) or of a dashboard page (kind 4).
#pragma once
#include "app/Image_Lists.h"
#include "platform/MessageTarget.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

class CGAIN_JOG_2_POINT_BASE;
class DEVICE_APP;
class GainPanelNotify;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class Vcl_Timer;
namespace platform {
class Qt_Message_Target;
}

class TGainControl_F : public QDialog {
    Q_OBJECT
public:
    // Raises platform::app_error "The device is null!" or "The device has no DM modules!".
    TGainControl_F(QWidget* owner, int openKind, DEVICE_APP* device);
    ~TGainControl_F() override;

    // The device's open panel, or null.
    static TGainControl_F* Of_Device(const DEVICE_APP* device);
    // The registration of the device's inertia window (an MDI child).
    static void Register_Form();

    // ---- what hosts call ----
    bool Set_Panel_Mode(int mode);
    void Attach_Gain_Mode_UI(QWidget* gainWindow);
    void Set_Fixed_Axis_Opt(int station);
    bool Select_Axis_Station(int station);
    bool Fetch_AxisUnit_Station();
    void Language_Change();
    void Update_Servo_Status();
    bool Layout_Dashboard_Mode();
    void Layout_Motor_Type();
    bool Is_Panel_Active() const;
    std::string Get_JL_Text() const;
    bool Is_Estimate_Complete() const;
    // The panel's message target (the keep-alive thread notifies it).
    platform::MsgHandle Handle() const;

    // ---- handlers ----
    void FormActivate();
    void btnOKClick();
    void btnExitClick();
    void btnCancelClick();
    void bbHelpClick();
    void lbEnabelPanelClick();
    void cbxEnabelPanelClick();
    bool Disable_ControlPanel();
    void bbServoONClick();
    void bbAlmRstClick();
    void btnRestoreClick();
    void Show_Servo_State(bool on);
    void Show_Alarm(QLabel* control, int32_t code);
    void Set_Run_Controls(bool on);
    void Reset_Mode_Display();
    // The jog buttons: direction -1 counter-clockwise (bbJogNegetive), 1 clockwise.
    void Jog_Press(int dir);
    void Jog_Release(int dir);
    void bbPt1Click();
    void bbPt2Click();
    void bbPrStartClick();
    void tmrMonitorTimer();
    void ChangeSpendTime();
    void UpDownAccDecClick();
    void edAccDecExit();
    void bbDnParaClick();
    // Checks and downloads the typed estimation speed, acceleration and S-curve; false
    // (the reason shown) when refused.
    bool Download_Speed();
    void btnWriteJLClick();
    void btnWriteLevelClick();
    bool CheckInputPInteger(QLineEdit* control);
    // The close handler: false (close action none) refuses the close.
    bool FormClose();

    // ---- state (read by hosts and tests) ----
    DEVICE_APP* pDev = nullptr;
    uint64_t nDevSerial = 0;
    int32_t nOpenKind = 0;
    int32_t nLayoutMode = 0;
    std::unique_ptr<CGAIN_JOG_2_POINT_BASE> pJog;
    platform::MsgHandle hNotifyWnd = platform::NO_TARGET;
    uint32_t nNotifyMsg = 0;
    int32_t nAxis = -1;
    int32_t nDisablePanelResult = 0;
    std::string sLastErr;
    GainPanelNotify* pPanelNotify = nullptr;
    bool bSkipNextClose = false;
    int32_t nPanelMode = 0;
    QWidget* pGainModeUI = nullptr;
    // One panel's re-entrancy guards: a dialog up in one device's panel must not stop
    // another device's tick or enabling.
    bool bInEnablePanelClick = false;
    bool bTick_Busy = false;
    // Counts the ticks of every panel (shown in the hidden diagnostic only).
    static int32_t nTick_Count;
    // The jog a press started (-1, 0, 1) and whether its stop has failed: the tick then
    // sends the stop again and the jog buttons stay disabled until one succeeds.
    int nJogDir = 0;
    bool bJogStopPending = false;
    // A leave of the mode that the drive refused while a host kept the panel open: the
    // next close tries the leave again, whatever the enable box shows by then.
    bool bLeaveRefused = false;
    // The leave of the mode is on its worker.
    bool bLeaving = false;

    // ---- controls ----
    QStackedWidget* PageControl1 = nullptr;
    QWidget* tabMemo = nullptr;
    QWidget* tabControl = nullptr;
    QLabel* Memo1 = nullptr;
    QWidget* palAxisUnit = nullptr;
    QComboBox* cmbxAxUnit = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* bbHelp = nullptr;
    QCheckBox* cbxEnabelPanel = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* btnExit = nullptr;
    // The activity indicator: ImageList3's first eight pictures stepped in turn.
    QToolButton* btnStatusBar = nullptr;
    int nStatusImage = 0;
    const Image_Lists::Picture_Steps imgActivity_{"ImageList3", 8};
    QGroupBox* grpStep1 = nullptr;
    QPushButton* lbEnabelPanel = nullptr;
    QPushButton* bbServoON = nullptr;
    QLabel* stServoON = nullptr;
    QPushButton* bbAlmRst = nullptr;
    QLabel* stAlarm = nullptr;
    QLabel* stInfoServoOn = nullptr;
    // Shown while the drive does not answer the tick's monitor reads.
    QLabel* lbNoAnswer = nullptr;
    QGroupBox* grpStep2 = nullptr;
    QLabel* imgRotateMotor = nullptr;
    QLabel* imgLinearMotor = nullptr;
    QLabel* lbJogSpeed = nullptr;
    QLabel* lbJogSpeedUnit = nullptr;
    QLineEdit* edJogSpd2 = nullptr;
    QPushButton* bbJogNegetive = nullptr;
    QPushButton* bbJogPositve = nullptr;
    QPushButton* bbPt1 = nullptr;
    QPushButton* bbPt2 = nullptr;
    QLabel* stRev1 = nullptr;
    QLabel* stRev2 = nullptr;
    QLabel* stNowRev = nullptr;
    QLabel* lbDiff = nullptr;
    QGroupBox* gpbxRemider = nullptr;
    QLabel* stRemiderMsg = nullptr;
    QPushButton* btnRestore = nullptr;
    QGroupBox* grpStep3 = nullptr;
    QWidget* palPrSpd = nullptr;
    QLabel* lbEstiSpeed = nullptr;
    QLineEdit* edEstiSpd = nullptr;
    QLabel* lbEstimateSpeedUnit = nullptr;
    QLabel* lbAccDec = nullptr;
    QLineEdit* edAccDec = nullptr;
    QSpinBox* UpDownAccDec = nullptr;
    QLabel* lbmsUnit = nullptr;
    QLabel* lbP1_036 = nullptr;
    QLineEdit* edSCurve = nullptr;
    QPushButton* bbDnPara = nullptr;
    QLabel* imgDnOk = nullptr;
    QLineEdit* edPrDelay = nullptr;
    QPushButton* bbPrStart = nullptr;
    QPushButton* bbExp_J = nullptr;
    QLabel* imgStep2 = nullptr;
    QLabel* imgStep3 = nullptr;
    QLabel* imgStep4 = nullptr;
    QGroupBox* gbJm = nullptr;
    QLabel* lbJL_Jm = nullptr;
    QLabel* stJL = nullptr;
    QLabel* imgInertiaOK = nullptr;
    QLabel* lbComplete = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* imgDownloadJLOK = nullptr;
    QPushButton* btnWriteJL = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* lbAutoTuningRedmine = nullptr;
    QWidget* panHint = nullptr;
    QWidget* palTuneLevel = nullptr;
    QLabel* stP2_105 = nullptr;
    QLineEdit* edP2_105 = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QLabel* stP2_106 = nullptr;
    QLineEdit* edP2_106 = nullptr;
    QPushButton* btnWriteLevel = nullptr;
    QLabel* imgOnTuneLevel = nullptr;
    QWidget* palPara = nullptr;
    QTableWidget* strdPara = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    Vcl_Timer* tmrMonitor = nullptr;

public slots:
    void done(int r) override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Build_Form();
    // The device is still in the project (a window must not outlive its device).
    bool Device_Alive() const;
    // Stops a jog a press started (release, focus loss, hide, close); false when the
    // drive refused the stop.
    bool Stop_Pressed_Jog();
    // Writes the stop of the held jog now; a refusal leaves it pending for the next tick.
    bool Send_Jog_Stop();
    bool Has_Link() const;
    void Post_Host(uintptr_t code);
    // The range check of a download: "Value out of range: " with the parameter's name
    // and range, raised when the data set holds the parameter and refuses the value.
    void Check_Range(int group, int index, int64_t value);

    std::unique_ptr<platform::Qt_Message_Target> target_;
    bool bClosing = false;
};
