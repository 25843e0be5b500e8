// The digital I/O and jog window of one device: the DI and DO rows of the chosen axis
// (functions, states, hardware levels), inputs put under software control and switched,
// outputs forced, DI/DO functions assigned with duplicate checks, the motor jogged under
// the drive's communication time-out stop, the servo switched on and off, and on
// Kip-family drives the table of which axes use each physical terminal. The device's
// window registry keeps at most one per device (kind DIO).
//
// Jogging and the user interface: while a jog button is held the device's keep-alive
// thread reads the drive so that its one-second time-out does not stop the motor, but
// only while this window stamps its heartbeat (every 100 ms from a UI timer): a window
// that stops running lets the drive's own time-out stop the motor. The jog also ends
// when the button is released, loses the mouse or the focus, the window is deactivated
// or closed. The jog's watch of the drive's time-out alarm reads on the device's jog
// watch thread and is told of the result, so a silent link never holds this window's
// thread while the button is held.
//
// Every handler catches at its boundary: logged with code 400 under "TDIO_F::<name>" and
// shown in the message pane (or a box, as each says).
#pragma once
#include "app/Vcl_Balloon_Hint.h"
#include "device/C_DIO_DS.h"
#include "device/C_JOG_FUNCT_DS.h"
#include "platform/MessageTarget.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DEVICE_APP;
class Device;
class QCheckBox;
class QComboBox;
class QHeaderView;
class QLabel;
class QScrollArea;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class Vcl_Timer;
class QToolButton;
class TDIO_Item_Frame_Frame;
namespace platform {
class Qt_Message_Target;
}

class TDIO_F : public QWidget {
    Q_OBJECT
public:
    TDIO_F(QWidget* owner, DEVICE_APP* device);
    ~TDIO_F() override;
    static TDIO_F* Of_Device(const DEVICE_APP* device);
    platform::MsgHandle Handle() const;

    // ---- window, rows ----
    bool Init_Form();
    bool UI_Load_Captions();
    bool Init_DIOVCL();
    bool Free_DIOVCL();
    bool UI_Init_DI_VCL();
    bool UI_Init_DO_VCL();
    bool UI_Free_DI_VCL();
    bool UI_Free_DO_VCL();
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormDeactivate();
    void tcDIO_ValueAxisChange();
    void MsgHdlr_Jog_Link_Lost(uintptr_t wparam);
    void MsgHdlr_Notify_Function(uintptr_t wparam);

    // ---- switching and monitoring ----
    void ckDIClick(TDIO_Item_Frame_Frame* row);
    void bbDIClick(TDIO_Item_Frame_Frame* row);
    void bbDOClick(TDIO_Item_Frame_Frame* row);
    void bbStartClick();
    bool Start_DIO_Monitoring();
    bool Stop_DIO_Monitoring();
    bool UI_Fresh_VCL_Caption();
    // Test seam of the texts' refresh failure path: when set, it runs first in
    // UI_Fresh_VCL_Caption, and what it throws fails the refresh as a failure of the
    // refresh itself would. Not for use by the program.
    static void (*Fresh_Caption_Fault)();

    // ---- refresh, jog, servo ----
    void tmr1Timer();
    void jogTimeoutTimerTimer();
    // The watch's read of the alarm code is done (WParam its number).
    void Jog_Watch_Read_Done(uint64_t seq);
    static constexpr uint32_t WM_JOG_WATCH_READ_DONE = platform::WM_APP + 433;
    void correctedToStoptTimerTimer();
    bool edJogSpd_NOExit();
    void bbJogMouseDown(int direction);
    void bbJogMouseUp();
    void bbtSetServoONClick();
    void bbtSetServoOFFClick();
    bool Check_PW_Status();
    bool UI_MAA_Get_All_Axis_Checked_Status();
    bool UI_MAA_Is_Checked(int axis, bool& ticked);
    bool Jog_Enter_Mode();
    bool Jog_Leave_Mode();
    bool Jog_End_Watch();
    bool Is_Jogging() const { return bJogHeld; }

    // ---- function assignment ----
    void cbEditDIOClick();
    void cbDIOItemChange();
    void bbWriteClick();
    void cbEnableDOClick();
    void cbKeepDIOClick();
    void UI_Fill_DI_Axis_List();
    void UI_Reset_DI_Axis_List();
    void UI_Fresh_DI_VCL();
    void UI_Fresh_DO_VCL();
    void CopyDiValueFromPara();
    void UI_Init_Axis_VCL();
    void UI_Enable_Jog_VCL(bool enable);

    // ---- control status, editor, station ----
    bool UI_Show_DIO_Control_Status();
    void UI_DIO_Item_OnClick(TDIO_Item_Frame_Frame* row);
    bool UI_Show_Device_Station();
    int32_t Get_Device_Station();
    void cmbAxisStaChange();
    void btnUpdateAxesClick();

    // ---- physical DI/DO table (Kip family) ----
    void btnFreshPhyDIOClick();
    void Clear_Physical_Selection();

    // ---- controls ----
    QCheckBox* cbEditDIO = nullptr;
    QLabel* stServoOnStatus = nullptr;
    QPushButton *bbStart = nullptr, *BitBtn1 = nullptr, *bbOK = nullptr;
    QToolButton* btnStatusBar = nullptr;
    QWidget *Panel2 = nullptr, *Panel11 = nullptr;
    QTabBar* tcDIO_ValueAxis = nullptr;
    QComboBox* cmbAxisSta = nullptr;
    QPushButton* btnUpdateAxes = nullptr;
    QTabWidget* pgcMainDIO = nullptr;
    QWidget *tabDIO = nullptr, *tabPhysical = nullptr;
    QWidget *palDI = nullptr, *palDO = nullptr, *palJog = nullptr, *palEditor = nullptr, *palHiWord = nullptr,
            *grpbxJog = nullptr;
    QLabel *lbEditName = nullptr, *stDI7Mask = nullptr, *stDO4Mask = nullptr, *lbJogSpd = nullptr,
           *lbJogUnit = nullptr, *stPWStatus = nullptr, *lbHintAB = nullptr;
    QRadioButton *rbA = nullptr, *rbB = nullptr;
    QPushButton* bbWrite = nullptr;
    QComboBox *cbxDIO_DC = nullptr, *cbxDIO_BA = nullptr, *cbDIOItem = nullptr, *cbDIaxis = nullptr;
    QLineEdit* edJogSpd = nullptr;
    QCheckBox *ckJogINV = nullptr, *cbCH1 = nullptr, *cbCH2 = nullptr, *cbCH3 = nullptr, *cbCH4 = nullptr;
    QPushButton *bbJogP = nullptr, *bbJogN = nullptr, *bbtSetServoOFF = nullptr, *bbtSetServoON = nullptr;
    QCheckBox *cbKeepDIO = nullptr, *cbEnableDO = nullptr;
    QLabel *StatusBar1[3] = {nullptr, nullptr, nullptr};
    QTableWidget *strdPhysicalDI_List = nullptr, *strdPhysicalDO_List = nullptr;
    QPushButton* btnFreshPhyDIO = nullptr;
    // The refresh is a form timer: the window gallery waits for its first tick before the picture.
    Vcl_Timer* tmr1 = nullptr;
    QTimer *jogTimeoutTimer = nullptr, *correctedToStoptTimer = nullptr, *heartbeatTimer = nullptr;
    // Hidden, as in the form: its section 3 carries the device and control-mode caption
    // that the refresh sets once per start.
    QHeaderView* HeaderControlDI = nullptr;
    // The DIO page's scroll area; its range reaches 20 pixels below the jog group.
    QScrollArea* sbDIO = nullptr;
    QWidget* palDIOBody = nullptr;
    // The password notice shown over the Edit box.
    Balloon_Hint* BalloonHint1 = nullptr;

    // ---- state ----
    DEVICE_APP* pDev = nullptr;
    Device* pDevice = nullptr;   // the same object, for the jog helper
    uint64_t nDevSerial = 0;
    int32_t nStation = 0;
    int32_t nTmr1_Cnt = 0;
    int32_t nCOMM_Err_Cnt = 0;
    C_DIO_DS DIO_DS;
    C_DIO_DS* pDIO_DS = nullptr;
    std::vector<TDIO_Item_Frame_Frame*> vDI_Frames, vDO_Frames;
    TDIO_Item_Frame_Frame *pEditFrame = nullptr, *pDI_Header = nullptr, *pDO_Header = nullptr;
    bool bSWClickBusy = false;
    bool bStatusShown = false;
    bool bCaptionReady = false;
    bool bMonitoring = false;
    bool bStoppedByUser = false;
    std::string strSharedDISection;
    int16_t nReadCnt = 0;
    std::array<bool, 16> bDOEnabled{};
    C_JOG_FUNCT_DS JogDS;
    int nImageIndex = 8;
    bool bJogHeld = false;

protected:
    void closeEvent(class QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Build();
    QWidget* Build_DIO_Page();
    QWidget* Build_Physical_Page();
    void FormClose();
    bool Is_On_Line() const;
    bool Device_Alive() const;
    int Row_Height() const;
    int Axis_Tab() const;
    void Set_Images(int index);
    // Runs a handler: logs a failure under "TDIO_F::<where>" and puts it in the pane.
    template <class F>
    bool guarded(const char* where, F&& f);
    // Ends a held jog (release, lost grab or focus, deactivation, a box, close).
    void End_Jog(const char* why);

    std::unique_ptr<platform::Qt_Message_Target> target_;
    uint64_t nJogWatchSeq = 0;   // the watch's read this jog waits for; 0 none
    bool bClosed = false;
    bool bEditGuard = true;
    std::string strLastFailure;   // the text of the last handler that failed
    // The refresh tick holds the device's command lock and the link: no box may stand
    // then (every other thread's request to the drive would wait until the person closed
    // it), so a box asked for meanwhile waits here until the hold has ended.
    bool bTickHolds = false;
    std::string strBoxAfterHold;
};
