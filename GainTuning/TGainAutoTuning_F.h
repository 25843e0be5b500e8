// The auto-tuning wizard of one device: the user picks who moves the motor (the drive,
// through the embedded inertia panel's two-point run, or a host controller), the wizard
// prepares the drive, starts its tuning run, shows the progress and status values, shows
// the gains before and after, and keeps the new gains or restores the old ones. Shown
// modally through the modal seam; every close runs one function that may refuse.
#pragma once
#include "GainTuning/CGAIN_TUNE_AUTO.h"
#include "GainTuning/GainPanelNotify.h"
#include "app/Cut_Text.h"
#include "app/Image_Lists.h"
#include "platform/MessageTarget.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

class CGainMonItem;
class DEVICE_APP;
class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TGainControl_F;
class TGainMonThrd;
class Vcl_Timer;
namespace platform {
class Qt_Message_Target;
}

// Paints the result grids' data cells: rows by odd/even in two greys, a 1 px frame and
// word-wrapped black text clipped to the cell, inset 2 px.
class Result_Cell_Delegate : public Cut_Text_Delegate {
public:
    using Cut_Text_Delegate::Cut_Text_Delegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
};

class TGainAutoTuning_F : public QDialog {
    Q_OBJECT
public:
    // The window's one size (it fits a 1366 x 768 screen).
    static constexpr int kFormWidth = 900;
    static constexpr int kFormHeight = 660;
    static constexpr const char* kEmergencyStopText =
        "Emergency stop: the servo is off and the tuning was stopped. Press Exit to restore the original gains.";
    enum Step { StepSelection = 0, StepSelfServoOn, StepCtrlServoOn, StepProgress, StepFinish, StepExit };

    TGainAutoTuning_F(QWidget* owner, DEVICE_APP* device);
    ~TGainAutoTuning_F() override;

    static TGainAutoTuning_F* Of_Device(const DEVICE_APP* device);
    // The registration of the device's wizard (modal through the seam).
    static void Register_Form();

    void init_form();
    void FormActivate();
    bool Show_AxisStationList();
    int Get_AxisStation();
    void Switch_Tune_Step();
    bool Do_Set_Servo_Off_SP();
    void bbSelfServoClick();
    void bbCtrlServoClick();
    void btnNextClick();
    void btnPrevClick();
    void Embed_Control_Panel();
    intptr_t MsgHdlr_AutoTuning(const platform::Message& m);
    void TimerMonitorTimer();
    void Show_Alarm_Status(int32_t code);
    void Show_Tuning_Progress();
    void ShowGainParas();
    bool Process_Finish_Action();
    bool Process_Close_Action_With_Restore_Paras();
    // The close handler: false refuses the close.
    bool FormClose();
    void btnExitClick();
    void btnEmergecyStopClick();
    void btnSetOnLineClick();
    void bbHelpClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    platform::MsgHandle Handle() const;

    DEVICE_APP* pDevice = nullptr;
    uint64_t nDevSerial = 0;
    CGAIN_TUNE_AUTO Tune;
    std::unique_ptr<CGainMonItem> MonItem;
    std::unique_ptr<TGainMonThrd> MonThrd;
    GainPanelNotify Notify;
    bool bIgnoreNextClose = false;
    bool bAlarmShown = false;
    // A tuning command went to the drive since the last restore: a close at step 0 must
    // restore as well (after Previous, or a preparation that failed half-way).
    bool bTuneCmdWritten = false;
    // The emergency stop ended the run: the window waits for Exit.
    bool bEmergencyStopped = false;
    // A tick's drive read is on its worker.
    bool bTick_Busy = false;
    // The restore of the original gains is on its worker.
    bool bRestoring = false;
    int32_t nowTuneStep = StepSelection;
    int32_t nAxisStation = 0;
    uint32_t nStartClock = 0;
    // Counts the messages of every wizard.
    static int32_t nMsgCount;

    QLabel* stAlarmStatus = nullptr;
    QLabel* imgSelCmdSrc = nullptr;
    QLabel* imgSetPath = nullptr;
    QLabel* imgTuneProcess = nullptr;
    QLabel* imgUpdateData = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* lbSelCmdSrc = nullptr;
    QLabel* lbSetPath = nullptr;
    QLabel* lbTuneProcess = nullptr;
    QLabel* lbUpdateData = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QWidget* tabSelection = nullptr;
    QWidget* tabSelfServo = nullptr;
    QWidget* tabCtrlServo = nullptr;
    QWidget* tabProgress = nullptr;
    QWidget* tabFinish = nullptr;
    QPushButton* bbCtrlServo = nullptr;
    QPushButton* bbSelfServo = nullptr;
    QWidget* palAxisStation = nullptr;
    QComboBox* cmbAxisSta = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* lbCtrlMsg = nullptr;
    QLabel* lbProcessing = nullptr;
    QProgressBar* prgBarTuning = nullptr;
    QLabel* lbPercent = nullptr;
    // The activity indicator: ImageList3's first eight pictures stepped in turn.
    QToolButton* btnStatusBar = nullptr;
    int nStatusImage = 0;
    const Image_Lists::Picture_Steps imgActivity_{"ImageList3", 8};
    QLabel* Label1 = nullptr;
    QPushButton* btnEmergecyStop = nullptr;
    QLineEdit* edSettingTime = nullptr;
    QLineEdit* edMaxOvershoot = nullptr;
    QLineEdit* edMaxMotorCurrent = nullptr;
    QProgressBar* prgBarOverloadLevel = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* imgNotchOn = nullptr;
    QLabel* lbNotchOn = nullptr;
    QLabel* imgVibrationOn = nullptr;
    QLabel* lbVibrationOn = nullptr;
    QLabel* lbGainParaGroup = nullptr;
    QTableWidget* strGridGain = nullptr;
    QLabel* lbFilterGroup = nullptr;
    QTableWidget* strGridFilter = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnPrev = nullptr;
    QPushButton* btnSetOnLine = nullptr;
    QPushButton* bbHelp = nullptr;
    QLabel* RichEdit4 = nullptr;
    // Shown while the drive does not answer the run's monitor reads.
    QLabel* lbNoAnswer = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    Vcl_Timer* TimerMonitor = nullptr;

public slots:
    void done(int r) override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Build_Form();
    bool Is_Online() const;
    void Go_Online();
    void Add_Line(const std::string& text);
    TGainControl_F* Panel() const;
    void Stage(QLabel* button, QLabel* arrow, bool reached);

    std::unique_ptr<platform::Qt_Message_Target> target_;
    QPixmap* pics_[4] = {};
    bool bClosing = false;
};
