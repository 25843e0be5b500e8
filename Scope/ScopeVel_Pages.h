// The option and tool pages that the scope window docks into the tab sheets of its side
// panel. Every page is bound to the window, the window's device and the window's capture
// controller through the base form; the window creates each page once, owns it and frees
// it (TScopeVel_F::Open_Scope_Tool_Form, Free_Scope_Tool_Form). The links a page keeps
// are borrowed: a page never frees the window, the device or the controller.
#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>
#include <cstdint>
#include <string>

class CSCOPE_WORKER;
class DEVICE_APP;
class TScopeVel_F;
class TScopeFFT_F;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;
class Vcl_Radio_Group;
class Vcl_Timer;

// Each page is a form of its own: it owns its controls, so the window's caption walk does
// not enter it, and a page captioned from the window's section is captioned on its own.
class TScope_Page_Base_F : public QWidget {
public:
    explicit TScope_Page_Base_F(QWidget* owner);
    // Keeps the device and the window, and the window's capture controller. Cannot fail.
    virtual bool Setup_Link_Device(DEVICE_APP* device, TScopeVel_F* form);

    DEVICE_APP* pDevice = nullptr;
    CSCOPE_WORKER* pScope_Worker = nullptr;
    TScopeVel_F* pScope_Form = nullptr;
};

// The "HLLT SCOPE" page: the channel configuration file of a streaming capture as text,
// its upload to the drive, and the stop of that capture.
class TScope_Page_HLLT_F : public TScope_Page_Base_F {
public:
    explicit TScope_Page_HLLT_F(QWidget* owner);
    // Binds the page and reloads the configuration file into Memo4; false (and Memo4 as
    // it was) when the file cannot be read.
    bool Setup_Link_Device(DEVICE_APP* device, TScopeVel_F* form) override;
    // Shows the controller's configuration rows, saves them to the file of Edit4 and,
    // with "Send CSV via FTP" ticked, uploads that file to the drive. A failure is shown
    // and gives false: a capture must not run on a configuration the drive never got.
    bool UI_Show_Scope_CSV();
    // Saves Memo4 to the file of Edit4, uploads it when "Send CSV via FTP" is ticked,
    // loads it into the controller and starts the stream; false (shown) on the first step
    // that fails, the steps before it staying done.
    bool btnRunHLLTScpClick();
    // Stops the capture and shows it whole; false (shown) when the drive refused.
    bool btnStopHLLTScpClick();
    // "File": another configuration file into Edit4 and Memo4 (not while a stream runs).
    void Button8Click();
    // The controller's configuration rows to the file of Edit1.
    void Button1Click();
    void Button13Click();
    void CheckBox5Click();
    const std::string& Config_Path() const { return strCfgPath; }

    QPushButton* btnRunHLLTScp = nullptr;
    QPushButton* btnStopHLLTScp = nullptr;
    QPushButton* btnCHSetting = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPlainTextEdit* Memo4 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button13 = nullptr;
    QCheckBox* chxSendCSVFTP = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    bool Load_Memo(const std::string& path);
    bool Save_Memo(const std::string& path) const;
    std::string strCfgPath;
};

// The "SP Funct" page: the switch to the low-rate scope of an RS-485 link, its time unit
// and the choice of polling by this page's timer instead of the low-rate thread.
class TScope_Page_SP_Funt_F : public TScope_Page_Base_F {
public:
    explicit TScope_Page_SP_Funt_F(QWidget* owner);
    // The window's low-rate layout on a link that admits the low-rate scope; otherwise the
    // box is unticked again and the user told why.
    void cbxLowScpClick();
    // One poll of the drive's low-rate scope frame into the first four channel queues, in
    // timer mode (ScopeVel_Pages_Tools.cpp).
    void Timer_LOW_SCPTimer();

    QTabWidget* PageControl1 = nullptr;
    QCheckBox* cbxLowScp = nullptr;
    QGroupBox* gbxLowScp = nullptr;
    QLineEdit* edLowScp_T = nullptr;
    QCheckBox* cbxLowScpTimer = nullptr;
    Vcl_Timer* Timer_LOW_SCP = nullptr;
    QCheckBox* cbxAutoScpName = nullptr;
    QCheckBox* cbxSaveAsIniFile = nullptr;
    QCheckBox* ckbManualScopeType = nullptr;
    Vcl_Radio_Group* rdgManualScopeType = nullptr;
};

// The timer poll's state: one record for the whole program, kept between ticks and
// between captures.
struct LOW_SCOPE_TIMER_STATE {
    bool bBusy = false;
    bool bStamped = false;
    uint32_t nFirstTick = 0;
    uint32_t nSecondTick = 0;
    uint8_t nPrevLabel = 255;   // a first frame labelled 0 follows it
    int64_t nRecvCount = 0;
    int32_t nSampleCount = 0;
    bool bDataStarted = false;
};
extern LOW_SCOPE_TIMER_STATE Low_Scope_Timer_State;

// Tool page 11, the "Dashboard" tab's motion page. Its class lives with the dashboard's
// pages, which install its maker at start-up; the window reaches it only through this
// interface, so the scope builds without them (no maker: page 11 cannot be made).
class IScope_Motion_Page {
public:
    virtual ~IScope_Motion_Page() = default;
    virtual QWidget* Page_Widget() = 0;
    // Binds the page to the window's device and opens its first tabs.
    virtual bool Setup_Link_Device(DEVICE_APP* device) = 0;
    virtual void Language_Change() = 0;
    // Whether the sub-page of a type exists (4: the inertia-evaluation panel).
    virtual bool Has_Sub_Page(int type) = 0;
    // The page's close: frees its sub-pages; the window deletes the page afterwards.
    virtual void FormClose() = 0;

    using Maker = std::function<IScope_Motion_Page*(QWidget* owner)>;
    static void Install_Maker(Maker make);
    static const Maker& Installed_Maker();
};
// The "Fine Tunning" page: whether zoom and shift act on single channels, which ones, and
// a grid of every channel's view range. The settings live in the worker's fine-tune
// record; the page writes only the ticks of its items.
class TScope_Page_FineTune_F : public TScope_Page_Base_F {
public:
    explicit TScope_Page_FineTune_F(QWidget* owner);
    // The worker's fine-tune switch and ckByValue follow the tick; the channel choice and
    // the by-time/by-value boxes are usable exactly while it is ticked.
    void cbFineTuneClick();
    // One entry "CH" n per channel of the worker; false without a worker.
    bool UI_Show_Fine_Tune_CH_CheckBox_Items();
    // The record as the page shows it, its items made as many as the worker's channels,
    // and the grid of view ranges (ms and display units).
    bool UI_Show_Fine_Tune_Settings();
    // The page into the worker's fine-tune record (ScopeVel_Pages_Tools.cpp): the switch
    // and the move offset, and with fine tuning on the zoom multiple, the only-ticks and
    // the ticks of the channels. A text that is no integer throws.
    bool UI_Get_Fine_Tune_Settings();
    // The move offset, 200 when the box holds no integer.
    int32_t UI_Get_Shift_Offset() const;
    // "match Time by this CH": every channel takes the first ticked channel's time window.
    void btTimeTuneClick();
    // "OK" of "Assign Range": the grid's ranges (ms, display units) into the channels, in
    // channel order; a refused cell stops there, the channels before it keep theirs.
    void btnAssignRange1Click();

    QCheckBox* cbFineTune = nullptr;
    QLineEdit* edShiftOffset = nullptr;
    QLineEdit* edZoomMultiple = nullptr;
    QCheckBox* ckByTime = nullptr;
    QCheckBox* ckByValue = nullptr;
    QListWidget* chklistFineTune = nullptr;
    QPushButton* btTimeTune = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QTableWidget* strgFineTune = nullptr;
    QPushButton* btnAssignRange1 = nullptr;
};

// The gap-patching page ("補差點設定"): how the decoder fills the samples of lost packets
// and how the plot shows them.
class TScope_Page_Interpolation_F : public TScope_Page_Base_F {
public:
    explicit TScope_Page_Interpolation_F(QWidget* owner);
    // The page into the worker's gap-draw record and the decoder's interpolation: 1 once
    // handed over, 0 after an error (logged).
    int32_t UI_Get_Gap_Draw_Info();
    // The draw way handed over and the window redrawn at once.
    void rgRepDrawWayClick();
    // The filled-in points of the shown channels 1 to 4, listed in Memo3.
    void bbFindRepPointClick();
    // Each used channel's samples replaced by their forward differences; nothing while a
    // capture runs (the receive thread writes those queues).
    void bbMinusPointClick();
    void bbShowPointsClick();

    Vcl_Radio_Group* rgRepDrawWay = nullptr;
    QCheckBox* cbEnableRep = nullptr;
    Vcl_Radio_Group* rgRep = nullptr;
    QLineEdit* edRepV = nullptr;
    QLabel* paClRep = nullptr;        // its colour (0x00BBGGRR) in the property "color"
    QLabel* lbLostPacket = nullptr;
    QPushButton* bbFindRepPoint = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
    QPushButton* bbMinusPoint = nullptr;
    QLabel* stMinusInf = nullptr;
    QPushButton* bbShowPoints = nullptr;
    QCheckBox* cbNotSendP308 = nullptr;
};

// The stop-condition page ("Condition"): a capture stops some time after a channel's
// value meets a comparison. It also carries the capture statistics the window writes and
// two hidden test aids.
class TScope_Page_StopCondition_F : public TScope_Page_Base_F {
public:
    explicit TScope_Page_StopCondition_F(QWidget* owner);
    // Closes the page's on-line FFT window: it reads the worker the page goes with.
    ~TScope_Page_StopCondition_F() override;
    // Shows the page's on-line FFT window, made on the first click (an MDI child of the
    // main window, which owns it).
    void Button1Click();
    TScopeFFT_F* Online_FFT_Form() const;
    void cbEnableStopModeClick();
    void btnCondiSetClick();
    // The page into the worker's stop-condition record and the decoder's stop condition.
    // A refused input is shown ("Stop Condition Input Error! :") and leaves the condition
    // off in both, so no run stops on values that were never accepted.
    bool UI_Get_Stop_Condition();
    // The record as the page shows it; the lasting time stays the box's until a
    // condition was set.
    bool UI_Show_Stop_Condition();
    // "B3B": the worker's scope type 552 for "4K", else 551.
    void rgbB3BClick();
    // "lost pack": the decoder drops its next data packet.
    void btnLostPackClick();

    QCheckBox* cbEnableStopMode = nullptr;
    QComboBox* cbCH_List = nullptr;
    Vcl_Radio_Group* rdgpOperation = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* edStopCheckVal = nullptr;
    QLineEdit* edLastingTime = nullptr;
    QPushButton* btnCondiSet = nullptr;
    QPushButton* btnCondiReset = nullptr;
    QLineEdit* edValue = nullptr;
    QLabel* lbValue = nullptr;
    QCheckBox* ckFFT = nullptr;
    QCheckBox* ckRMS = nullptr;
    Vcl_Radio_Group* rgbB3B = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;     // "Info"
    QWidget* TabSheet3 = nullptr;     // "Pack Info"
    QWidget* TabSheet2 = nullptr;     // "Force"
    QPushButton* Button1 = nullptr;
    QPushButton* btnLostPack = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lbDynamicInf = nullptr;
    QLabel* lbScpDataComInf = nullptr;
    QLabel* lbDataSize = nullptr;
    QLabel* lbDynamicInf2 = nullptr;
    QLineEdit* edForce[4] = {};

private:
    QPointer<TScopeFFT_F> pFFT_F;   // clears itself when the window is freed
};

// Tool page 1, the "Map" tab's page: the firmware linker map's symbols by name and by
// address. It lists the window's map (bound in Setup_Link_Device on every opening).
class CSCP_ADDR_MAP;
class TScope_Page_MapAdr_F : public TScope_Page_Base_F {
public:
    explicit TScope_Page_MapAdr_F(QWidget* owner);
    bool Setup_Link_Device(DEVICE_APP* device, TScopeVel_F* form) override;
    // "Show": both grids from the map's two lists; "Not exist the MAP!" without a map.
    void Button14Click();

    CSCP_ADDR_MAP* pAddr_Map = nullptr;   // the window's, borrowed
    QPushButton* Button14 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTableWidget* strgListByName = nullptr;
    QTableWidget* strgListByAddr = nullptr;
    QTableWidget* StrGridPara = nullptr;
};

// Tool page 6, the "Debug" tab's developer tools: the capture's dump and configuration,
// clearing the virtual channels, and text dumps of scope files.
class TScope_Page_Debug_F : public TScope_Page_Base_F {
public:
    explicit TScope_Page_Debug_F(QWidget* owner);
    void Button9Click();    // "Show CH List"
    void Button12Click();   // "clear all VCH"
    void Button1Click();    // scope files of version 0x2001 to text
    void Button3Click();    // scope files of version 0x1002 to text

    QPushButton* Button9 = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* Button15 = nullptr;
    QPushButton* Button16 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button3 = nullptr;
    QLineEdit* Edit5 = nullptr;
};

// The copies the program makes at its start (each clears itself when freed); the scope
// windows make and own pages of their own.
extern QPointer<TScope_Page_FineTune_F> Scope_Page_FineTune_F;
extern QPointer<TScope_Page_Interpolation_F> Scope_Page_Interpolation_F;
extern QPointer<TScope_Page_StopCondition_F> Scope_Page_StopCondition_F;
extern QPointer<TScope_Page_SP_Funt_F> Scope_Page_SP_Funt_F;
