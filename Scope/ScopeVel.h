// The scope window of one device: its capture controller's channels in channel frames,
// the sample-rate box, Run/Stop, the time plot drawn live while the link delivers samples,
// and the side panel of tool pages. The device's window registry keeps at most one per
// device in normal mode (kind Scope) and one in contour mode (kind ScopeContour); the
// window frees itself when closed.
//
// Threads: everything here runs on the user-interface thread. The link's receive thread,
// the decoder and the low-rate poller reach the window only by posting WM_COMM_SCOPE_MSG to
// its message target; the window reads the channel queues only under a
// Scope_Queue_Read_Guard and never holds it across a drive request.
//
// The definitions are spread by theme: ScopeVel.cpp (construction, activation, closing,
// registration, the service interface), ScopeVel_Settings.cpp (channel settings, the rate
// list, frame lists), ScopeVel_Run.cpp (run and stop, the link's messages),
// ScopeVel_LowRate.cpp (the low-rate capture of an RS-485 link), ScopeVel_Draw.cpp
// (redraw, grid, colours), ScopeVel_Colors.cpp (channel colours and show flags, the
// arithmetic switch, the contour selection), ScopeVel_Navigation.cpp (mouse and tool-bar
// navigation, the cursor read-out), ScopeVel_Values.cpp (the cursor values in the frames),
// ScopeVel_Layout.cpp (the contour, compact and multi-device layouts, the panels and the
// row list of frames), ScopeVel_Popup.cpp (the plot's pop-up menu and the trim hints) and
// ScopeVel_MDS.cpp (the multi-device mode and its tool page).
#pragma once
#include "Scope/CSCP_MDS_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/IScope_View_Rec_Menu.h"
#include "Scope/Scope_Addr_Map_Hash.h"
#include "Scope/Scope_graph_scope.h"
#include "platform/MessageTarget.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BASE_COMM;
class CSCOPE_WORKER;
class CSCP_VCH_Convert;
class CParaM_Thread;
class CParaM_Worker;
class DEVICE_APP;
class Device;
class QKeyEvent;
class QAction;
class QCheckBox;
class QClipboard;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QEventLoop;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class CSCP_MDS_WORKER;
class Scope_Qt_Canvas;
class ScopeQuickSetupList;
class ScpQuickSetup;
class TCH_Frame;
class Vcl_Radio_Group;
class TLowScopeThread;
class TScope_Page_Contour_F;
class TScope_Page_FineTune_F;
class TScope_Page_HLLT_F;
class TScope_Page_Interpolation_F;
class TScope_Page_SP_Funt_F;
class IScope_Motion_Page;
class TScope_Page_StopCondition_F;
class TScope_Page_XYchart_F;
class TTScope_Page_BufferScp_F;
class TScope_MultiDeviceCH_F;
class TScope_Page_MapAdr_F;
class TScope_Page_Debug_F;
class TScopr_XY_Chart_Frame;
namespace platform {
class Qt_Message_Target;
struct Message;
}

// Codes of WM_COMM_SCOPE_MSG that no link sends but the window handles (an error report,
// a link to reopen, a stop request).
constexpr int COMM_SCOPE_ERROR = 0;
constexpr int COMM_SCOPE_REOPEN = 11;
constexpr int COMM_SCOPE_STOP_REQUEST = 104;

// Redraw flags of DrawDSPData.
constexpr int32_t DRAW_ALL = 0;
constexpr int32_t DRAW_TIME_PLOT = 0x02;
constexpr int32_t DRAW_XY_CHART = 0x04;
constexpr int32_t DRAW_VCH = 0x10;

// How a running low-rate capture is polled.
constexpr int32_t LOW_SCOPE_TIMER_MODE = 1;
constexpr int32_t LOW_SCOPE_THREAD_MODE = 2;

class TScopeVel_F : public QWidget, public IScope_UI_Form_Class, public IMDS_Scope_Form {
    Q_OBJECT
public:
    TScopeVel_F(QWidget* owner, int32_t form_mode, DEVICE_APP* device);
    explicit TScopeVel_F(QWidget* owner);
    ~TScopeVel_F() override;
    static TScopeVel_F* Of_Device(const DEVICE_APP* device, int32_t form_mode = 1);
    static void Register_Forms();

    // ---- IScope_UI_Form_Class, in the window's own order ----
    CSCOPE_WORKER* Get_Scope_Worker() override;
    CSCOPE_CONTOUR_WORKER* Get_Contour_Worker() override;
    IScope_XY_Chart_Frame* Get_XY_Chart_Frame() override;
    IScope_XY_Set_UI_Frame* Get_XY_Set_UI_Frame(int32_t n) override;
    void UI_Show_Progress(int32_t n) override;
    void UI_Show_CH_Values(int32_t n) override;
    void UI_Reserved() override;
    int32_t Get_XY_Chart_Color(int32_t n) override;
    CSCOPE_WORKER* Get_MDS_Scope_Worker(int32_t n) override;

    // ---- lifecycle ----
    Q_INVOKABLE void FormActivate();
    void FormDeactivate();
    // "Scope" (or "Scope Contour") and the device's title; with the loaded file's name after " : ".
    std::string Window_Caption() const;
    std::string File_Caption() const;
    // false when the close was refused (a capture runs).
    bool FormClose();
    bool UI_Reload_Captions();
    void UI_Load_Hints();
    void Adjust_UI_Layout_Normal_Mode();
    // The clipboard of the channel frames' copy and paste (a normal window only; a
    // contour window has none and copies nothing).
    void Clipboard_Set_Text(const std::string& text);
    std::string Clipboard_Get_Text() const;
    // Ctrl+Alt+T: the engineering tabs on or off. Alt+D: every hidden tab and sheet shown.
    void actDataInfExecute();
    void actDebugFuncExecute();
    platform::MsgHandle Handle() const;
    intptr_t Dispatch(const platform::Message& m);
    // The device's link is about to be freed or replaced: the poller is parked and the
    // low-rate timer stopped.
    void Release_Link();

    // ---- channel settings and hand-over (ScopeVel_Settings.cpp) ----
    void Prop_Read_Colors();
    void Prop_Read_CH_Settings();
    void Prop_Save_CH_Settings();
    // The frames' choices into the worker under the rate box's scope type, or under
    // forced_type when it is not negative (the low-rate capture has a type of its own).
    bool UISettingToScpInf(int32_t forced_type = -1);
    bool UI_Get_Scope_Type(int32_t& type);
    // The 32-bit pairs merged in the worker (before a run: pairs whose halves watch one
    // source merge too) or, as_loaded, kept as the worker's flags have them (a loaded
    // capture or stored settings); the frames' ticks and locks follow.
    bool UI_Apply_CH_Merge(bool as_loaded = false);
    // Ends by showing all samples: on one value range for all shown channels, or with
    // own_scales (a capture opened from a file) each channel on the full scale of its own
    // width, 16 or 32 bits, as the capture showed when it was recorded and saved.
    bool UI_Show_Scope_Settings(bool own_scales = false);
    void UI_Show_Screen_Time_Buffer(int32_t factor);
    void UI_Show_Sample_Rate_Of_Type(int32_t type);
    bool UI_Show_CH_Settings_To_VCL();
    bool UI_Refresh_CH_Normal_Item_Lists();
    void UI_Setup_Sample_Rate_List();
    void ChangeUiChNo();
    void cmbSampleRateChange();
    void UI_Show_CH5_8_Page();
    void UI_Hide_CH5_8_Page();
    bool UI_Create_CH_Frame_List_Vertically();
    bool UI_Show_CH_Frame_List(const std::vector<int32_t>& channels);
    bool UI_Show_VCH_Frame_List();
    void Free_CH_UI_Frame();
    void Free_VCH_UI_Frame();
    void UI_Adjust_CH_Frame_Pos();
    // The frame bound to channel i, or null.
    TCH_Frame* Frame_Of_CH(int32_t i) const;
    void Notify_Action(int32_t type, int32_t a, int32_t b, int32_t c, int32_t d);
    // Type 1 shows the X-Y chart frame; 11 and 13 (with "Enable XY-Chart" ticked) have the
    // page fetch every set's settings and redraw the charts. A refused set throws.
    void Notify_XY_Chart_Action(int32_t a, int32_t type);
    // The X-Y chart frame in the right-hand panel, made on the first call with the given
    // mode (2 contour, else X-Y charts) and kept; each call binds and clears it again.
    bool UI_Show_XY_Chart_Frame(int32_t mode);
    // Opens the X-Y chart page, ticks its boxes on request and brings its tab forward.
    void UI_Show_XY_Chart_Page(bool enable_xy, bool enable_ballbar);
    TScope_Page_XYchart_F* XYchart_Page() const { return pPage_XYchart; }
    TScopr_XY_Chart_Frame* XY_Chart_Frame() const { return pXY_Chart_Frame; }

    // ---- channel colours and show flags (ScopeVel_Colors.cpp) ----
    // Each of these pairs channel i with the frame bound to channel i (in the used-channel
    // list the frame's place may differ), so one channel's colour never lands in another.
    bool UI_Set_CH_Color(int32_t index, int32_t color) override;
    bool UI_Apply_Device_CH_Colors(int32_t slot);
    bool UI_Sync_CH_Colors();
    bool UI_Sync_CH_Show();
    void muAll_CH_ShowClick();
    void muAll_CH_Not_ShowClick();
    void muAll_VCH_ShowClick();
    void muAll_VCH_Not_ShowClick();
    void bbtnSetCH_Def_ColorClick();
    // "Enable Arithmetic": a fixed bit field and formula converted into virtual channels.
    void Button2Click();
    void UI_Make_CH_Selected_By_Contour_Worker();
    // n >= 0 channel n, n < 0 virtual channel -(n+1); the frame's tick follows quietly.
    void UI_Make_CH_Selected(int32_t n, bool flag);
    const std::vector<TCH_Frame*>& VCH_Frames() const { return vVCH_Frame_List; }

    // ---- layouts and panels (ScopeVel_Layout.cpp) ----
    // The contour window: the X-Y chart frame beside the plot, the contour page alone in
    // the side panel, no capture or file items, the compact layout.
    void Adjust_UI_Layout_Contour_Mode();
    // Compact: the side panel alone in a narrow window; wide: plot and side panel.
    void UI_Set_Compact_Layout(bool compact);
    void hcSCP_HeadSectionClick(int32_t section);
    void hcSCP_HeadOnMouseMove(int32_t x);
    void paSCPfntResize();
    void PageControl2MouseMove();
    void bbPanelHideClick();
    void Button1Click();
    void Splitter3Moved(int32_t left);
    void paLeftResize();
    void paMainAllClick();
    // The picture number a header section shows (main window's list: 19 to 22).
    int32_t Head_Section_Image(int32_t section) const;
    bool Is_Side_Panel_Auto_Hide() const;
    // The row list: one read-only row with memo per channel of the worker.
    bool UI_Create_CH_Frame_List_Horizontally();
    // The existing frames re-laid in rows (ticked) or stacked side by side.
    void cbxCH_HoriModeClick();
    QWidget* paMainAll = nullptr;
    QWidget* paSCPfnt = nullptr;
    QWidget* Splitter2 = nullptr;
    QWidget* Splitter3 = nullptr;
    QWidget* hcSCP_Head = nullptr;
    QWidget* paButton = nullptr;
    QPushButton* bbPanelHide = nullptr;
    QLabel* lbTmrInf = nullptr;
    QCheckBox* cbxCH_HoriMode = nullptr;

    // ---- the plot's pop-up menu and the trim hints (ScopeVel_Popup.cpp) ----
    // Before popmuScope opens: the "All VCH" items only with virtual channels, the trim
    // items only in the contour window.
    void popmuScopePopup();
    // The cursor time as the trimmed start of file 1 or 2 of the contour page (nothing
    // while the window hosts no contour page).
    void muSetStartOfF1Click();
    void muSetStartOfF2Click();
    // The two balloon hints below the plot that point at the trim items.
    void UI_Show_Trim_Hints();

    // ---- plot navigation and cursor (ScopeVel_Navigation.cpp) ----
    // Nothing here acts while a capture streams or before the worker holds samples (the
    // mouse position still shows in the status bar).
    void imgScopeMouseDown(int32_t x, int32_t y);
    void imgScopeMouseMove(int32_t x, int32_t y);
    void imgScopeMouseUp();
    void imgScopeDblClick();
    void ZoomInExecute();
    void ZoomOutExecute();
    void actPriviousExecute();
    void ShiftLeftExecute();
    void ShiftRightExecute();
    void ShiftUpExecute();
    void ShiftDownExecute();
    // The relative values in the frames, the interval and frequency between the base line
    // and the cursor.
    void Refresh_Relative_Info();
    // The cursor values in the frames of all shown channels and virtual channels
    // (ScopeVel_Values.cpp).
    bool UI_Show_Cursor_Values();
    // The read-out line (time, interval, frequency) on the plot.
    void UI_Draw_Cursor_Info();
    CSCP_ADDR_MAP& Get_Addr_Map() { return Addr_Map; }
    bool Is_Mem_Map_Ticked() const;
    // Tool pages by code (3 X-Y chart, 4 contour, 5 HLLT, 7 fine tune, 8 gap patching, 9
    // stop condition, 10 low-rate scope, 11 dashboard, 12 multi-device channels, 13 buffered
    // capture): created once, docked into their tab sheet, bound to the device and this
    // window. False, with a shown message, when the page cannot be made.
    bool Open_Scope_Tool_Form(int32_t code);
    bool Free_Scope_Tool_Form();
    void PageControl2Change();
    // The X-Y chart sheet with its tab, and the "CH VCL" tab, shown or hidden; hiding
    // brings "CH VCL" to the front of the bottom panel.
    void UI_Set_XY_Chart_Tab_Visible(bool visible);
    TScope_Page_HLLT_F* HLLT_Page() const { return pPage_HLLT; }
    TScope_Page_Contour_F* Contour_Page() const { return pPage_Contour; }
    TTScope_Page_BufferScp_F* BufferScp_Page() const { return pPage_BufferScp; }
    TScope_Page_SP_Funt_F* SP_Funt_Page() const { return pPage_SP_Funt; }
    IScope_Motion_Page* Motion_Page() const { return pPage_Motion; }
    // Closes and deletes the dashboard's motion page (its sub-pages go with it).
    void Free_Motion_Page();
    // Closes and deletes the buffered-capture page (its channel frames go with it).
    void Free_BufferScp_Page();
    TScope_Page_FineTune_F* FineTune_Page() const { return pPage_FineTune; }
    TScope_Page_Interpolation_F* Interpolation_Page() const { return pPage_Interpolation; }
    TScope_Page_StopCondition_F* StopCondition_Page() const { return pPage_StopCondition; }
    TScope_Page_MapAdr_F* MapAdr_Page() const { return pPage_MapAdr; }
    TScope_Page_Debug_F* Debug_Page() const { return pPage_Debug; }
    // "Open Scope Tool" on the "Map" tab: tool page 1.
    void BitBtn1Click();
    // "XY" tool button: the X-Y chart page, then the parameter dialog's page of X-Y chart
    // files (ScopeVel_Pages_Tools.cpp).
    void tbXY_ChartClick();
    // "CH Setting" (hidden): the HLLT page, then every channel's frame in one row with its
    // memo (ScopeVel_Pages_Tools.cpp).
    void btnCHSettingsClick();
    // The low-rate layout of the "Enable Low-Rate Scope " box: the properties page in
    // front, the second channel page and the rate box hidden, the time unit shown; and
    // back (ScopeVel_Pages_Tools.cpp).
    void UI_Form_View_LowRateScope();
    void UI_Form_View_None_LowRateScope();
    // Restores the recorded view that a pmBackNext item's caption ("[k] Max=...") names.
    void Show_Draw_Record_Click(const std::string& caption);

    // ---- run and stop, link messages (ScopeVel_Run.cpp) ----
    void bbRunClick();
    bool Run_Scope() override;
    bool Stop_Scope() override;
    bool Switch_To_Scope_Run();
    bool Switch_To_Scope_Run_HLLT();
    bool Switch_To_Scope_Stop();
    // The low-rate capture of an RS-485 link (ScopeVel_LowRate.cpp).
    bool Switch_To_Scope_Run_RS485_Low_SCP();
    bool Switch_To_Scope_Stop_RS485_Low_SCP();
    bool StopScope();
    bool UISettingToLTSCP();
    void UI_Show_Warn_Panel(bool show, const std::string& text);
    void MsgHdlr_ScopeCom(int32_t code, int32_t value);
    bool Is_MDS_Mode() const { return pMDS_Worker != nullptr; }
    CSCP_MDS_WORKER* MDS_Worker() const { return pMDS_Worker; }

    // ---- multi-device mode (ScopeVel_MDS.cpp) ----
    // The coordinator anchors the window as master (1) or client (2): Run stays disabled
    // (the multi-device page runs the captures); a client greys its plot, disables its
    // "Multi-Scope" tab, takes colour set 1 and shows "Slave mode". Both always true.
    bool Set_MDS_Mode(CSCP_MDS_WORKER* worker, int32_t role) override;
    bool Clear_MDS_Mode() override;
    CSCOPE_GRAPH_SCOPE* Get_Time_Plot() override { return &Graph_Scope; }
    void Set_Form_Pos(int32_t left, int32_t top) override;
    TScope_MultiDeviceCH_F* MultiDeviceCH_Page() const { return pPage_MultiDeviceCH; }
    // This window drives the other devices (multi-device mode, role 1).
    bool Is_MDS_Master() const;
    bool Is_XY_Chart_Enabled() const;
    bool Is_Ballbar_Enabled() const;
    bool Is_Scope_Running() const;
    void Button4Click();
    void cbxEnableCommCBClick();
    void btnLTSCP_DIrClick();
    void muMonitorSecClick(int32_t tag);
    bool Clear_Scope(bool keep_max_min);
    void tbShowALLClick();
    void tbShowALLAdjustClick();
    void tbAdjustYScaleClick();
    // The virtual-channel editor on this window's list (ScopeVel_VCH_Editor.cpp); after
    // "OK" the list is converted and the frames are shown again.
    void tbCHSettingClick();
    CSCP_VCH_Convert* Get_VCH_Convert() const { return VCH_Convert.get(); }

    // ---- the device's ball-bar window (ScopeVel_BallBar.cpp); nothing without one ----
    // Marker lines on the time plot at these capture samples (the ball-bar hover).
    void Draw_BallBar_Markers(const std::vector<int32_t>& samples);
    void Close_BallBar_Form();
    void BallBar_Clear_Data();
    // The n newest samples on the ball-bar plot (inside the queue read guard).
    void BallBar_Online(int32_t n);
    // The ball-bar point of the cursor's sample; a sample outside the evaluated range
    // shows nothing.
    void BallBar_Show_Point(int32_t sample);
    void BallBar_Show_Debug_Tabs();

    // ---- scope files (ScopeVel_Files.cpp) ----
    // The channels' look kept across a file load.
    struct ST_CH_VIEW_BACKUP {
        std::vector<bool> vShow;
        std::vector<int32_t> vColor;
    };
    void tbOpenClick();
    // Loads a ".scp" file or ".parscp" archive into the worker and shows it; false after
    // the error has been shown (the channels then emptied).
    bool Load_Scope_File(const std::string& name) override;
    bool Keep_CH_Show_Colors(CSCOPE_WORKER* worker, ST_CH_VIEW_BACKUP& backup);
    bool Restore_CH_Show_Colors(CSCOPE_WORKER* worker, const ST_CH_VIEW_BACKUP& backup);
    // Saves the capture as a scope file of the older version (0x1002).
    void btSaveFV1Click();
    void cbScopeSaveOptionFlagClick();
    QPushButton* btSaveFV1 = nullptr;

    // ---- saving (ScopeVel_Save.cpp) ----
    // Asks for the save preference when the settings say so, then saves the capture under
    // the chosen name: ".bmp" the plot, ".parscp" with the drive's parameters, anything
    // else a scope file of the current version.
    void tbSaveClick();
    // The combined archive: the drive's whole parameter set is read on the worker thread
    // behind the wait window, then both parts are written and packed. False when it ended
    // with a message of its own; other failures throw.
    bool Save_As_ParScp(const std::string& name);
    // Reads the device's whole parameter set into ds on the parameter thread while the
    // wait window shows; false with the reason.
    bool Read_Para_Behind_Wait(CParaM_Worker* ds, std::string& why);

    // ---- printing and exports (ScopeVel_Print.cpp) ----
    void tbPrinterClick();
    void Print_Scope();
    void actSaveBMPExecute();
    void actSaveDataTxtExecute();
    void acSaveDataOnlyNowClick();
    void SaveasExcel1Click();
    QAction* pmSaveBMP = nullptr;
    QAction* mpDataTxt = nullptr;
    QAction* acSaveDataOnlyNow = nullptr;
    QAction* SaveasExcel1 = nullptr;

    // ---- quick setups (ScopeVel_QuickSetup.cpp); nothing while the list is null ----
    void UI_Show_Quick_Setup_List();
    void Apply_Quick_Setup(ScpQuickSetup* setup);
    // A new user setup of the window's channels, or null when it cannot be built.
    ScpQuickSetup* Create_Quick_Setup_From_UI(const std::string& name);
    void UI_Select_Quick_Setup(const std::string& text);
    void cmbQuickSetupChange();
    void btnNewQuickSetupClick();
    void btnUpdateQuickSetupClick();
    void btnDeleteQuickSetupClick();
    void btImportSetupClick();
    void btExportSetupClick() {}
    ScopeQuickSetupList* Quick_Setup_List() const { return pQuickSetupList.get(); }
    QWidget* palQuickSetup = nullptr;
    QComboBox* cmbQuickSetup = nullptr;
    QPushButton* btnNewQuickSetup = nullptr;
    QPushButton* btnUpdateQuickSetup = nullptr;
    QPushButton* btnDeleteQuickSetup = nullptr;
    QPushButton* btImportSetup = nullptr;
    QPushButton* btExportSetup = nullptr;

    // ---- drawing (ScopeVel_Draw.cpp) ----
    void DrawDSPData(int32_t flags) override;
    void UI_Adjust_Draw_Area();
    void UI_Resize_Draw_Area();
    bool DrawBackGridLine();
    bool Draw_Grid_Overlay();
    void Apply_Panel_Color(QLabel* panel);
    // paBKclrClick, paIMGclrClick and paGridLineClick: the colour dialog for the panel.
    void paColorClick(QLabel* panel);
    void cbShowGridLineClick();
    // RadioGroup1: the dark or the light colour set for the three colour panels.
    void RadioGroup1Click();
    void cbImgRamgeClick();
    void paImgResize();
    void rdgrpValueAxisOptClick();
    void ckbShowInPCtimeClick();
    void cbSCPClick();
    // The plot's picture as shown.
    const QImage& Plot_Image() const;
    const QImage& Grid_Image() const { return grid_img_; }

    // ---- controls (names of the form) ----
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QAction* tbOpen = nullptr;
    QAction* tbSave = nullptr;
    QAction* tbZoomIn = nullptr;
    QAction* tbZoomOut = nullptr;
    QAction* tbShiftUp = nullptr;
    QAction* tbShiftDown = nullptr;
    QAction* tbShiftLeft = nullptr;
    QAction* tbShiftRight = nullptr;
    QAction* tbPrivous = nullptr;
    QAction* tbShowALL = nullptr;
    QAction* tbShowALLAdjust = nullptr;
    QAction* tbAdjustYScale = nullptr;
    QAction* tbClear = nullptr;
    QAction* tbPrinter = nullptr;
    QAction* tbHelp = nullptr;
    QToolButton* tbSecBuff = nullptr;
    QAction* tbXY_Chart = nullptr;
    QAction* tbCHSetting = nullptr;
    QComboBox* cmbSampleRate = nullptr;
    QToolButton* bbRun = nullptr;
    QAction* actDataInf = nullptr;
    QAction* actDebugFunc = nullptr;
    QMenu* pmBackNext = nullptr;
    QMenu* popmuMonitorSec = nullptr;
    QMenu* popmuScope = nullptr;
    QAction* muAll_CH_Show = nullptr;
    QAction* muAll_CH_Not_Show = nullptr;
    QAction* muAll_VCH_Show = nullptr;
    QAction* muAll_VCH_Not_Show = nullptr;
    QAction* muSetStartOfF1 = nullptr;
    QAction* muSetStartOfF2 = nullptr;
    QLabel* BalloonHint1 = nullptr;
    QLabel* BalloonHint2 = nullptr;
    QPushButton* bbtnSetCH_Def_Color = nullptr;
    QPushButton* Button2 = nullptr;
    QWidget* gpbxInfo = nullptr;
    QLabel* lbTime = nullptr;
    QLabel* stTime = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lbInterval = nullptr;
    QLabel* stInterval = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lbFrequency = nullptr;
    QLabel* stFrequency = nullptr;
    QLabel* Label12 = nullptr;
    QCheckBox* cbShowInPoint = nullptr;
    QWidget* paScreen = nullptr;
    QWidget* paLeft = nullptr;
    QWidget* paImg = nullptr;
    QLabel* imgScope = nullptr;
    QLabel* imgGrid = nullptr;
    QCheckBox* cbSCP = nullptr;
    QWidget* paRight = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* ProgressBar1 = nullptr;   // the bar's position in its text
    QTabWidget* PageControl3 = nullptr;
    QWidget* tbsCH_UI_List = nullptr;
    QWidget* tbsCH_F1 = nullptr;
    QWidget* tbsVCH_UI_List = nullptr;
    QScrollArea* ScrollBox_CH_Frame_P1 = nullptr;
    QScrollArea* ScrollBox_VCH_Frame_P1 = nullptr;
    QCheckBox* cbMemMap = nullptr;
    QPushButton* btnCHSettings = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* tsCH5_8 = nullptr;
    QTabWidget* PageControl4 = nullptr;
    QWidget* TabSheet6 = nullptr;
    QScrollArea* ScrollBox_CH_Frame_P2 = nullptr;
    QWidget* tbTrigSetting = nullptr;
    QWidget* tsRep = nullptr;
    QWidget* tbMsg = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QWidget* tbFineTune = nullptr;
    QWidget* tbProper = nullptr;
    QWidget* tbsContour = nullptr;
    QWidget* tsXYChart = nullptr;
    QWidget* tabMap = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "Open Scope Tool"
    QWidget* Panel7 = nullptr;        // "Container of Scope_UI_Tool_Page"
    QWidget* tabDebug = nullptr;
    QWidget* tbsHLLT = nullptr;
    QWidget* tabSPFunt = nullptr;
    QWidget* tabDashboard = nullptr;
    QWidget* tabSCPMDS = nullptr;
    QWidget* tabBufferScp = nullptr;
    QCheckBox* cbKeepSameSize = nullptr;
    QCheckBox* cbImgRamge = nullptr;
    QCheckBox* cbScopeSaveOptionFlag = nullptr;
    Vcl_Radio_Group* rdgrpValueAxisOpt = nullptr;
    QCheckBox* ckbShowInPCtime = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tabLongBuffer = nullptr;
    QLineEdit* edScpQueFactor = nullptr;
    QPushButton* Button4 = nullptr;
    QCheckBox* cbxEnableCommCB = nullptr;
    QWidget* tabLTScp = nullptr;
    QCheckBox* cbxEnableLTSCP = nullptr;
    QLineEdit* edLTSCP_Time = nullptr;
    QLineEdit* edLTSCP_Dir = nullptr;
    QPushButton* btnLTSCP_DIr = nullptr;
    QWidget* tabProp2 = nullptr;
    QCheckBox* cbxUse25K = nullptr;
    QLabel* stState = nullptr;
    QLineEdit* edTitle = nullptr;
    QWidget* TabSheet1 = nullptr;
    QLabel* paBKclr = nullptr;
    QLabel* paIMGclr = nullptr;
    QLabel* paGridLine = nullptr;
    QCheckBox* cbShowGridLine = nullptr;
    Vcl_Radio_Group* RadioGroup1 = nullptr;
    QStatusBar* StatusBar_Scope = nullptr;
    QLabel* StatusPanel[3] = {};
    QFrame* panWarn = nullptr;
    QLabel* panWarnText = nullptr;
    QLabel* lbNoDataTime = nullptr;
    QPushButton* Button1 = nullptr;

    // ---- state the tests and the pages read ----
    int32_t Form_Mode() const { return nForm_Mode; }
    const std::vector<TCH_Frame*>& CH_Frames() const { return vCH_Frame_List; }
    int32_t Lost_Size() const { return nPckLostSize; }
    int32_t Got_Data_Size() const { return nGotDataSize; }
    int32_t Got_Pack_Size() const { return nGotPackSize; }
    std::string Caption_Text() const { return strCaption; }
    DEVICE_APP* Get_Device() const { return pDevice; }
    // The run button's picture index (data/icons/ScopeVel_ImageList1).
    int32_t Run_Image_Index() const { return nRunImage; }
    uint32_t State_Color() const { return nStateColor; }
    int32_t Low_Scope_Mode() const { return nLow_Scope_Mode; }
    const TLowScopeThread* Low_Scope_Thread() const { return pLowScopeThread; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    bool event(QEvent* e) override;
    // Alt+D, the engineering key, in a key event; and the key taken from a control of this
    // window before the control reads it.
    static bool Is_Debug_Key(const QKeyEvent* k);
    bool Take_Debug_Key(QObject* o, QEvent* e);

private:
    friend class TScope_Page_HLLT_F;
    // The contour page holds the plot still while it rebuilds the window's channels.
    friend class TScope_Page_Contour_F;
    // The colours and show flags passed on to the multi-device page and the other device's
    // window (nothing outside the multi-device mode).
    void MDS_Pass_On_Colors();
    void MDS_Pass_On_Show();
    friend class TScope_Page_Debug_F;
    class Rec_Menu;
    void Build_Form();
    void Build_Quick_Setup_Panel(QWidget* parent);
    void Enable_Quick_Setup_Edit(bool on);
    std::unique_ptr<ScopeQuickSetupList> pQuickSetupList;
    QWidget* Build_Properties_Page();
    // The plot's pop-up menu and the colour and arithmetic buttons of the properties page.
    void Build_Color_Controls();
    void Set_All_VCH_Show(bool flag);
    void Set_All_CH_Show(bool flag);
    TCH_Frame* Frame_Of_VCH(int32_t j) const;
    void Build_Navigation_Controls(QWidget* side);
    void Build_Popup_Items();
    // The plot menu's export items and the tool bar's save and print buttons.
    void Build_Save_Print_Items();
    // The parameter thread's notices while the combined save waits for its read.
    void Para_Thread_Notice(intptr_t wparam, intptr_t lparam);
    // The save dialog's choice (dlgSave): a name with the default extension added when it
    // has none; empty when cancelled. The dialog offers `offered` as its file name.
    std::string Ask_Save_Name(const std::string& filter, const std::string& def_ext,
                              const std::string& offered = std::string());
    // "File already Existed ! Overwrite ?" for an existing file; true to go on.
    bool Confirm_Overwrite(const std::string& name);
    // The text exports' dialog (SaveDialog1), preset with its last name cut at its first ".".
    std::string Ask_Text_Name();
    // The bitmap of the plot into the file, whole or not at all; throws on failure.
    void Save_Plot_Bitmap(const std::string& name);
    // After a failed read of the drive's parameters for an archive: the capture alone as a
    // scope file beside the archive's name, when the user agrees; false when nothing was
    // written and nothing needs telling, throws (the read's failure) when refused.
    bool Save_Capture_Without_Parameters(const std::string& name, const std::string& why);
    QWidget* Build_Main_Panels(QWidget* parent);
    QWidget* Build_Screen_Splitter();
    void Build_Bottom_Controls(QWidget* bottom);
    void Set_Head_Image(int32_t section, int32_t image);
    // The side panel's width, its resize handler run as the form's panel runs it.
    void Set_Side_Width(int w);
    // A mouse move over the plot with the side panel in auto-hide state.
    void Collapse_Side_Panel_On_Plot();
    // The panels' resizes, clicks and mouse moves (from the window's event filter).
    void Layout_Event(QObject* o, QEvent* e);
    // Shows a balloon hint 10 ms from now at a screen point and hides it 10 s later.
    void Show_Balloon(QLabel* hint, QTimer* hide_timer, QPoint at);
    QTimer* trim_hint_timer_[2] = {};
    // A mouse event of imgScope handed to the handlers above; true when it was taken.
    bool Plot_Mouse_Event(QEvent* e);
    bool Navigation_Allowed() const;
    // Each shown used channel's relative text into its own frame, each virtual channel's
    // into its frame; false when a virtual channel has no frame.
    bool Refresh_Relative_Values();
    // The fine-tune page's zoom and shift settings into the worker (defaults without it).
    // The fine-tune page into the worker before a zoom or shift; a shift takes its step
    // first. A box that holds no integer throws.
    void Read_Fine_Tune_Page(bool shift);
    // One tool-bar navigation step with its guard, failure text and error box (kind: the
    // order of the declarations above, zoom in first).
    void Navigate(int32_t kind);
    bool cbFineTuneTicked() const;
    // A zoom area is for the stop-condition page's spectrum or RMS analysis.
    bool Stop_Page_Wants_Analysis() const;
    // The program's FFT window on the zoom area's samples, shown modally; raises "Setup FFT
    // failed!" when it cannot take them.
    void Open_FFT_Analysis();
    void Init_Members();
    void Init_Scope_Form();
    void Init_Graph();
    void Init_UI_Layout();
    void Set_Run_Caption(bool running);
    void Set_Run_Image(int32_t index);
    void Set_State_Color(uint32_t color);
    void Show_Plot();
    // Stops the low-rate timer and parks the poller: returns once the poller has
    // suspended itself (it touches neither the link nor the queues from then on).
    void Park_Low_Scope_Poller();
    BASE_COMM* Link() const;
    std::string Section() const;
    Device* Dev() const;

    bool bDashboard_First_Show = true;
    bool bEnable_Draw = true;
    bool bDrawing = false;   // DrawDSPData is under way
    int32_t nLoaded_LangSW = -1;
    int32_t nForm_Mode = 1;
    int32_t nDraw_Flags = 0;
    uint32_t nRun_Click_Tick = 0;
    std::string strCaption;
    DEVICE_APP* pDevice = nullptr;
    uint64_t nDevSerial = 0;
    std::unique_ptr<CSCOPE_WORKER> pScope_Worker;
    CSCP_MDS_WORKER* pMDS_Worker = nullptr;   // not owned
    TScope_MultiDeviceCH_F* pPage_MultiDeviceCH = nullptr;
    TLowScopeThread* pLowScopeThread = nullptr;
    QClipboard* pClipboard = nullptr;   // the application's, not owned
    CSCOPE_GRAPH_SCOPE Graph_Scope;
    std::unique_ptr<CSCP_VCH_Convert> VCH_Convert;
    CSCP_ADDR_MAP Addr_Map;
    std::vector<TCH_Frame*> vCH_Frame_List;
    TScope_Page_HLLT_F* pPage_HLLT = nullptr;
    TScope_Page_FineTune_F* pPage_FineTune = nullptr;
    TScope_Page_Interpolation_F* pPage_Interpolation = nullptr;
    TScope_Page_StopCondition_F* pPage_StopCondition = nullptr;
    TScope_Page_SP_Funt_F* pPage_SP_Funt = nullptr;
    TScope_Page_XYchart_F* pPage_XYchart = nullptr;
    TScope_Page_Contour_F* pPage_Contour = nullptr;
    TTScope_Page_BufferScp_F* pPage_BufferScp = nullptr;
    TScope_Page_MapAdr_F* pPage_MapAdr = nullptr;
    TScope_Page_Debug_F* pPage_Debug = nullptr;
    TScopr_XY_Chart_Frame* pXY_Chart_Frame = nullptr;
    IScope_Motion_Page* pPage_Motion = nullptr;
    std::vector<TCH_Frame*> vVCH_Frame_List;
    int32_t nPckLostSize = 0;
    int32_t nRun_Counter = 0;
    int32_t nGotDataSize = 0;
    int32_t nGotPackSize = 0;
    uint32_t nScope_Run_Tick = 0;
    int32_t nLow_Scope_Mode = LOW_SCOPE_THREAD_MODE;
    int32_t nRunImage = 8;
    uint32_t nStateColor = 0;
    int32_t nProgress = 0;
    int32_t nProgressMax = 100;
    std::unique_ptr<Scope_Qt_Canvas> canvas_;
    QImage grid_img_;
    std::unique_ptr<Rec_Menu> rec_menu_;
    std::unique_ptr<platform::Qt_Message_Target> target_;
    QTimer* hint_timer_ = nullptr;
    QLabel* hint_ = nullptr;
    // The save dialog keeps its filter and default extension from one use to the next;
    // the text exports' dialog keeps its last name.
    std::string dlgSave_Filter = "Scope File [ *.scp ] (*.scp);;Text File [*.txt] (*.txt);;Bmp File [*.bmp] (*.bmp);;ALL [*.*] (*)";
    std::string dlgSave_DefExt = "scp";
    std::string SaveDialog1_FileName;
    // The combined save's parameter read: the thread (made on first use) and its outcome.
    std::unique_ptr<CParaM_Thread> pParaThread;
    bool bParaRead_Done = false;
    bool bParaRead_Ok = false;
    bool bParaRead_Released = true;   // the thread has let go of the data set it read into
    bool bParaWait_Shown = false;
    std::string strParaRead_Err;
    QEventLoop* para_wait_loop_ = nullptr;
};
