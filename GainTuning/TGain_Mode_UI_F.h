// The gain window of one device: the gain-tune page on the left; on the right the user
// area (editable gains and notches) beside the drive area (the drive's values, refreshed
// once a second by the window's gain monitor thread while the window is active), and the
// status group; a second tab docks the filter setting page on first selection.
#pragma once
#include "Dashboard/TScope_Page_GainTune_F.h"
#include "app/Image_Lists.h"
#include "GainTuning/TGainMonThrd.h"
#include "platform/MessageTarget.h"

#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class DEVICE_APP;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class TFilter_F;
class Vcl_Timer;
namespace platform {
class Qt_Message_Target;
}

class TGain_Mode_UI_F : public QWidget, public Gain_Tune_Host {
public:
    // Raises platform::app_error "The device is null!", "The device has no DM modules!" or
    // the device's last error when the data set's gains cannot be taken.
    TGain_Mode_UI_F(QWidget* owner, DEVICE_APP* device);
    ~TGain_Mode_UI_F() override;

    static TGain_Mode_UI_F* Of_Device(const DEVICE_APP* device);
    static void Register_Form();

    // ---- what other windows call ----
    bool Read_Status_Paras();
    void Set_JR_Text(const QString& text);
    bool Set_Monitor_Axis(int axis);
    bool Set_Monitor_Gain_Mode(int index);
    int Get_Selected_AXID();
    platform::MsgHandle Handle() const;

    // ---- shell ----
    bool Create_GainTune_Page();
    bool Create_Filter_Page();
    void pgctlMethodChange();
    void FormActivate();
    void FormDeactivate();
    void Enable_Background_Monitor(bool on);
    void TimerServoStatusTimer();
    void Show_Thread_Mon_Gain_Data();
    intptr_t MsgHdlr_GainJog(uintptr_t wparam, intptr_t lparam);
    intptr_t MsgHdlr_Notify_Function(uintptr_t wparam);

    // ---- areas ----
    void Read_Drive_Panel_Initial_Pars();
    bool Show_Drive_Panel_Pars();
    bool Show_User_Panel_Pars(C_GAINJOG* model);
    void Show_Notch_Range_Labels();
    void Show_User_Panel_P247(int32_t value);
    void Show_User_Panel_P249(C_GAINJOG* model);
    void cbManualNFClick(int tag);
    void cbP247DropDown();
    void cbP247CloseUp();
    bool Read_Drive_Panel_Pars();
    bool Copy_Drive_Panel_Gains_To_User_Panel();
    bool Copy_Drive_Panel_Notches_To_User_Panel();
    void bbUploadDriveAreaClick();
    void bbDownloadUserAreaClick();
    bool Download_User_Panel_Pars();
    // Converts and checks the whole user area for the axis into the model's user panel:
    // 1, or 0 with nothing stored and the refusal (name and range) in sInputError.
    int CheckInput_User_Panel_Pars(C_GAINJOG* model);
    void edP2_04Change();
    void Update_User_Panel_Layout(int mode);
    // Each refresh of an area swaps the text colour of its nineteen values (the gain rows
    // and the notch values) between green and blue, so that a renewed area shows it.
    void Toggle_User_Panel_Color();
    void Toggle_Drive_Panel_Color();

    // ---- Gain_Tune_Host ----
    QWidget* Host_Window() override { return this; }
    void Show_User_Fields_Of_Mode(int index) override;
    void Take_Drive_P2_047(int32_t value) override;
    void Show_User_Panel() override;
    void Use_Monitor_Axis(int axis) override { Set_Monitor_Axis(axis); }
    void Take_Gain_Mode(int32_t mode) override { Set_Monitor_Gain_Mode(mode); }
    void Grey_Status_Shapes() override;

    // The shown overshoot in user units: trunc(overshoot x P1.045 / P1.044) from 64 bits.
    static int64_t Overshoot_PUU(int32_t overshoot, int32_t p1_045, int32_t p1_044);

    // ---- state ----
    DEVICE_APP* pDevice = nullptr;   // not owned
    TScope_Page_GainTune_F* pGainTunePage = nullptr;
    TFilter_F* pFilterPage = nullptr;
    CGainMonItem MonItem;
    std::unique_ptr<TGainMonThrd> pMonThrd;
    bool bReady = false;
    int nLastGainMode = 0;   // the mode index the page last asked the user area for
    int nStatusImage = 0;
    int nStatusImage2 = 0;
    // Shared by all gain windows; only the debug labels show them.
    static int32_t nMsg100_Count, nMsg101_Count, nShow_Count, nTick_Count;
    // The areas' current colours (green when set, else blue), shared by all gain windows.
    static bool bUserAreaGreen, bDriveAreaGreen;

    // ---- controls ----
    QWidget* Panel1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTabWidget* pgctlMethod = nullptr;
    QWidget* tabOff_Line = nullptr;
    QWidget* tabSetting = nullptr;
    QWidget* tabTuningResult = nullptr;
    QWidget* GridPanel1 = nullptr;
    QWidget* GridPanel2 = nullptr;
    QLabel* stCalRlt = nullptr;
    QLabel* stDrvArea = nullptr;
    // The gain rows in table order: P1.037, P2.000, P2.002, P2.004, P2.006, P2.025,
    // P2.026, P2.049, P2.089 (user edits and drive texts), and the bandwidth.
    static constexpr int kGainRows = 9;
    QLineEdit* edGain[kGainRows] = {};
    QLabel* stGain[kGainRows] = {};
    QLabel* stBW_P = nullptr;
    QLabel* stBW_C = nullptr;
    QWidget* Panel15 = nullptr;
    QWidget* Panel16 = nullptr;
    // The notch panels, each a frequency and a depth.
    static constexpr int kNotches = 5;
    QWidget* palNotch[kNotches] = {};
    QLineEdit* edNotch[kNotches][2] = {};
    QLabel* stNotch[kNotches][2] = {};
    QLabel* lbNotchRange[kNotches][2] = {};
    QComboBox* cbP247 = nullptr;
    QCheckBox* cbManualNF[kNotches] = {};
    QLabel* lbP247_U = nullptr;
    QComboBox* cmbxP247_U = nullptr;
    QComboBox* cbP249 = nullptr;
    QComboBox* cbCP249 = nullptr;
    QLabel* lbGain[kGainRows] = {};
    std::string sInputError;
    QPushButton* bbDownloadUserArea = nullptr;
    QPushButton* bbUploadDriveArea = nullptr;
    QPushButton* bbHelp = nullptr;
    QLabel* imgDownloadOK = nullptr;   // shown after a download the drive took
    QGroupBox* grpbxStatusMonitor = nullptr;
    QLineEdit* edSettingTime = nullptr;
    QLineEdit* edMaxOvershoot = nullptr;
    QLineEdit* edMaxMotorCurrent = nullptr;
    QProgressBar* prgBarOverloadLevel = nullptr;
    QLabel* lbBarOverloadLevel = nullptr;
    QLabel* stServoStatus = nullptr;
    // The activity pictures: ImageList3's 0..7 stepped, 8 off-line, 9 an unexpected notice.
    QToolButton* btnStatusBar = nullptr;
    QToolButton* btnStatusBar2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;
    Vcl_Timer* TimerServoStatus = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Build_Form();
    bool On_Line() const;
    void Set_Status_Image(QToolButton* button, int& index, int value);
    void Stop_Monitor_Thread();

    std::unique_ptr<platform::Qt_Message_Target> target_;
    // ImageList3, loaded once: the pictures change with every monitor notice.
    const Image_Lists::Picture_Steps imgStatus_{"ImageList3", 10};
    bool bClosed = false;
};
