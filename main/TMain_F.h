// The program's main window: an MDI frame whose central area holds the device's tool
// windows, with the head panel (device list, on/off-line switch), the window tab bar over
// the shown tool windows, the project tree and the message window docked at the left, the
// message pane below the area and the status bar. Its construction opens the log, the
// settings and the language files and starts the background thread; its close frees the
// project and its destruction closes the files again.
#pragma once
#include "app/App_Closing.h"
#include "app/God_Switches.h"

#include <QList>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAPP_BG_Thread;
class DEVICE_APP;
class QAction;
class QComboBox;
class QDockWidget;
class QHeaderView;
class QLabel;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class Vcl_Timer;
class TMsg_Pane;
class Tolvo_Link;
struct Form_Host;
enum class Device_Form_Kind;
namespace platform {
class Qt_Message_Target;
struct Message;
}

class TMain_F : public QMainWindow {
    Q_OBJECT
public:
    // args: the program's command-line arguments (without the program name); any
    // argument starts the embedded mode used by the companion program.
    explicit TMain_F(const QStringList& args, QWidget* parent = nullptr);
    ~TMain_F() override;

    // ---- head panel ----
    QToolBar* panelHead = nullptr;
    QWidget* pal_Head = nullptr;
    QToolButton* imgOnOff = nullptr;
    QComboBox* cbxDevList = nullptr;
    QLabel* stSelected = nullptr;
    QToolButton* btnStatusBar = nullptr;
    QWidget* Panel1 = nullptr;
    QToolBar* ToolBar_Main = nullptr;
    // ---- function tool bar ----
    QToolBar* CoolBar_Quick = nullptr;
    QToolBar* ToolBar_Quick = nullptr;
    QToolButton *tbtScope = nullptr, *tbtParaList = nullptr, *tbtDIO = nullptr, *tbtGainTune = nullptr,
                *tbtSysDist = nullptr, *tbtPrEditor = nullptr;
    // ---- tool bars the window keeps hidden ----
    QToolBar* CoolBar4 = nullptr;
    QToolBar* ToolBar5 = nullptr;
    QToolButton *tbLastStep = nullptr, *toolBtnLabel2 = nullptr, *toolBtnDevName = nullptr;
    QToolBar* CoolBar2 = nullptr;
    QToolBar* CoolBar1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton *tbLastStep1 = nullptr, *toolBtnLabel1 = nullptr, *toolBtnDevName1 = nullptr;
    QComboBox* cmbModeSelect = nullptr;
    QToolButton *toolBtnReadFromDevice = nullptr, *toolBtnSaveToDevice = nullptr, *tbMotionPro = nullptr,
                *ToolButton11 = nullptr, *ToolButton12 = nullptr;
    QToolBar* ToolBar2 = nullptr;
    // ---- tool-window area, tabs and the message pane below it ----
    QTabBar* TabSet1 = nullptr;
    QMdiArea* MdiArea = nullptr;
    QSplitter* SplitterMsg = nullptr;
    // The message pane (paMsg is the pane itself; hcMsg and meErrMsg are its header and
    // its lines) and the pane's pop-up menu.
    TMsg_Pane* msgPane = nullptr;
    QWidget* paMsg = nullptr;
    QHeaderView* hcMsg = nullptr;
    QPlainTextEdit* meErrMsg = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QStatusBar* StatusBarApp = nullptr;
    QLabel* StatusPanel[6] = {};
    // ---- left dock site: the project tree and the message window ----
    // PanelPrj is the left dock area (its visibility and width are the docks'), DockTabSet1
    // the tabs of the docks stacked there, Splitter1 its edge; DockTabSetForm takes nothing.
    QObject* PanelPrj = nullptr;
    QObject* DockTabSet1 = nullptr;
    QObject* Splitter1 = nullptr;
    QWidget* DockTabSetForm = nullptr;
    bool PanelPrj_Visible() const;
    void Set_PanelPrj_Visible(bool on);
    // The left dock area's width (0 when collapsed).
    int PanelPrj_Width() const { return nPanelPrjWidth; }
    bool Splitter1_Shown() const { return bSplitter1Shown; }
    // ---- timers ----
    QTimer* Timer2 = nullptr;
    Vcl_Timer* Timer_Status_Scan = nullptr;

    // ---- menus ----
    QMenu *muFile = nullptr, *muSetting = nullptr, *muLanguage = nullptr, *muTools = nullptr, *muVUZerod = nullptr,
          *muBurn = nullptr, *muWindow = nullptr, *muHelp = nullptr;
    QAction *FileAddNewDevice = nullptr, *muSearchDevice = nullptr, *FileOpen1 = nullptr, *FileClose1 = nullptr,
            *FileSave1 = nullptr, *FileSaveAs1 = nullptr, *FileExit1 = nullptr;
    QAction* APPSettings1 = nullptr;
    QAction* DebugTest1 = nullptr;
    QAction *muLagEng = nullptr, *muLagBig5 = nullptr, *muLagGB = nullptr, *muLagTurk = nullptr, *muLagKor = nullptr,
            *muLagThai = nullptr, *muGerman = nullptr, *muJapanese = nullptr, *muLagSet = nullptr;
    QAction *muComparePara = nullptr, *muCoggingTable = nullptr, *EncoderTool1 = nullptr, *COMMTool1 = nullptr,
            *LogTool1 = nullptr, *ForceSensor1 = nullptr;
    QAction *muEncoderUpdateTool = nullptr, *muVelBurnFunction = nullptr, *VelFirmwareUpdateToolUserGuide1 = nullptr,
            *WikFirmWareUpdateTool1 = nullptr, *WikFirmwareUpdateToolUserGuide1 = nullptr,
            *FirmwareUpdateTool1 = nullptr, *FirmwareUpdateToolUserGuide1 = nullptr,
            *FirmwareUpdateToolforfileextensionofVel6Wik6Dov61 = nullptr,
            *FirmwareUpdateToolforfileextensionofVel6Wik6Dov62 = nullptr, *N17 = nullptr;
    QAction *muProject = nullptr, *muProjectTree = nullptr, *muMsgWindow = nullptr, *WindowCascade1 = nullptr,
            *WindowTileHorizontal1 = nullptr, *WindowTileVertical1 = nullptr, *WindowMinimizeAll1 = nullptr,
            *WindowArrangeAll1 = nullptr;
    QAction *muTopic = nullptr, *muParaHelp = nullptr, *muDriverInstallGuide = nullptr, *muBulletin1 = nullptr,
            *CheckUpdate1 = nullptr, *muSupport = nullptr, *muVadozServoManual = nullptr,
            *muVadozSoftOprationManual = nullptr, *muVersionChange = nullptr, *HelpAbout1 = nullptr;
    QAction *actGod = nullptr, *actGod2 = nullptr, *Action1 = nullptr, *actShowDeg = nullptr, *actMotionPro = nullptr,
            *actFullScreen = nullptr, *Action2 = nullptr, *actClearMsg = nullptr, *actEnableDebug = nullptr;

    void Set_Status_Image(int index);
    int Status_Image() const;
    bool Embedded() const { return bEmbedded; }

    // ---- tool-window stack and tabs ----
    // The tool windows shown through Show_Tool_Form, each once, in the order first shown.
    QList<QPointer<QWidget>> formStack;
    // Shows a tool window (an MDI child of the area) through the stack, then hands the
    // activation over once the tree's change has run. Null: only the previous top window
    // is told it lost the top place.
    void Show_Tool_Form(QWidget* form);
    // What the window registries need of this window: the owner of the windows they make,
    // the stack for tool windows, the area for plain children, and the stack's upkeep
    // when a window goes.
    Form_Host Make_Form_Host();
    // The project's devices in project order.
    std::vector<DEVICE_APP*> Project_Devices() const;
    // Takes every occurrence of the window out of the stack and rebuilds the tabs.
    void Remove_From_Stack(QWidget* form);
    // Takes the frames whose window is gone out of the area and frees them: a frame left
    // empty would come back, blank, under the Window menu's arrangements.
    void Free_Empty_Frames();
    bool Rebuild_Window_Tabs();
    void tbLastStep1Click();
    void TabSet1Click(int index);
    // Brings a frame of the work area to the front, restored when minimised, and makes it
    // the area's active one (its window's activation follows from the area's).
    void Bring_Frame_Forward(QMdiSubWindow* sub);
    // The Window menu's list of the open child windows, made again each time the menu
    // opens: one item per window in the order they were opened, captioned with its title,
    // the active one checked; choosing one brings it to the front.
    void Update_Window_List();
    QList<QAction*> windowListItems;

    // ---- activation hand-over ----
    // Arms the hand-over (window creation, a shown tool window, the tree's activation); it
    // runs once, queued, when the tree's change has run.
    void Arm_Hand_Over();
    // The end of the tree's change handler: runs a pending hand-over.
    void Tree_Change_Done();
    bool Hand_Over_Armed() const { return bHandOverArmed; }

    // ---- start-up ----
    void Start_Action();
    void FileAddNewDeviceExecute();

    // ---- link notices and the companion ----
    void MsgHdlr_InfoCome(const platform::Message& m);
    void Do_Device_Offline(int code);
    // Tells the companion program that a drive is about to go on line; returns at once
    // when there is no companion.
    void Notify_Tolvo();
    // The companion program's link, listening from construction on.
    Tolvo_Link* tolvoLink = nullptr;
    bool Query_Close_Project() { return true; }

    // ---- head and tool bar ----
    // The on/off-line switch of the selected device.
    void imgOnOffClick();
    // The switch's two halves for a given device (a window connects its own device, not
    // whichever is selected). Connect_Device: true when the device's link is open after it.
    bool Connect_Device(DEVICE_APP* dev);
    void Disconnect_Device(DEVICE_APP* dev);
    void SetImgOnOff(bool on_line);
    void UpdateToolBarStatus();
    // Enables the items that open registered windows only (program-wide and the selected
    // device's).
    void Update_Window_Items();
    void Rebuild_Tools_Menu();
    void Enable_Main_Controls(bool enable);
    TMain_F* Get_Main_F() { return this; }
    void FormResize();

    // Reloads the language files for the present index, stores it and re-captions the
    // main window and every showing form.
    void Language_Change();
    // Runs the activation handler of the active tool window and of the docked forms.
    void Activate_MDI_Children();
    void Show_Setting_Menu();

    void HelpAbout1Execute();
    void APPSettings1Click();
    void actGodExecute();
    void actShowDegExecute();
    void actMotionProExecute();
    void FileExit1Execute() { close(); }
    void muExitClick() { close(); }
    void muProjectClick();
    void muProjectTreeClick();
    void muMsgWindowClick();
    void Action2Execute();
    void btnStatusBarClick();

    // ---- handlers other parts of the program fill in (each does nothing yet) ----
    void FileOpen1Execute();
    void FileSave1Execute();
    void FileSaveAs1Execute();
    void muSearchDeviceClick();
    void muNewProjectClick();
    void cbxDevListChange();
    void tbtScopeClick();
    void tbtParaListClick();
    void tbtDIOClick();
    void tbtGainTuneClick();
    void tbtSysDistClick();
    void tbtPrEditorClick();
    void cmbModeSelectChange();
    // A message box with the text under an empty title.
    void Show_Error_Untitled(const std::string& text);
    void Timer_Status_ScanTimer();
    // The status scan's state for the run: a tick at work, and the test loop's start,
    // last write (program clock) and toggle count.
    bool bStatusScanBusy = false;
    bool bTestLoopStarted = false;
    uint32_t nTestLoopLast = 0;
    int32_t nTestLoopCount = 0;
    void stSelectedClick();
    void actEnableDebugExecute();
    void DebugTest1Click();
    void muLagEngClick();
    void muLagBig5Click();
    void muLagGBClick();
    void muLagTurkClick();
    void muLagKorClick();
    void muLagThaiClick();
    void muGermanClick();
    void muJapaneseClick();
    void muLagSetClick();
    void muTopicClick();
    void muParaHelpClick();
    void muDriverInstallGuideClick();
    void muBulletin1Click();
    void CheckUpdate1Click();
    void muSupportClick();
    void muVadozServoManualClick();
    void muVadozSoftOprationManualClick();
    void muVersionChangeClick();
    void muCompareParaClick();
    void muCoggingTableClick();
    void EncoderTool1Click();
    void COMMTool1Click();
    void LogTool1Click();
    void ForceSensor1Click();
    void muEncoderUpdateToolClick();
    void muVelBurnFunctionClick();
    void VelFirmwareUpdateToolUserGuide1Click();
    void WikFirmWareUpdateTool1Click();
    void WikFirmwareUpdateToolUserGuide1Click();
    void FirmwareUpdateTool1Click();
    void FirmwareUpdateToolUserGuide1Click();
    void NEWFirmwareUpdateTool1Click();
    void NEWFirmwareUpdateToolUserGuide1Click();
    void N17Click();
    void ToolButton11Click();
    void ToolButton12Click();

    // Whether the developer options may open: there is a selected device whose
    // DEVICE_SPEC permits it. The device layer installs it; until then never.
    static std::function<bool()> God_Permitted;

    // The add-device dialog, a once-per-program window; the program-wide window registry
    // installs these. Find: the open dialog or null; Create: a new one owned by the main
    // window. While Create is empty, "New" and the start-up dialog are skipped.
    struct Program_Window {
        std::function<QWidget*()> Find;
        std::function<QWidget*(QWidget* owner)> Create;
    };
    static Program_Window Add_Device_Window;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The tree and tool bar after either half of the switch.
    void After_Switch(DEVICE_APP* dev);
    void Build_Layout();
    void Build_Menus();
    void Build_Docks();
    bool FormClose();
    void FormDestroy();
    void Run_Hand_Over();
    void Dock_Changed(QDockWidget* dock);
    QList<QDockWidget*> Left_Docks() const;
    static void Fire(QObject* form, const char* handler);

    std::unique_ptr<platform::Qt_Message_Target> pMsgTarget;
    bool bEmbedded = false;
    bool bDestroyed = false;
    bool bHandOverArmed = false;
    bool bHandOverQueued = false;
    // The work area's frame a person last brought to the front, and whether the program is
    // showing a window itself (its activation then comes with the hand-over).
    QPointer<QMdiSubWindow> lastActiveFrame;
    bool bShowingToolForm = false;
    void Frame_Activated(QMdiSubWindow* sub);
    // The device list, filled from the project. A refill while its list is open waits until
    // the list has closed: entries cleared and laid again under the mouse would make the
    // open list jump, or take a click meant for another entry.
    void Fill_Dev_List();
    bool bDevListRefillPending = false;
    int nPanelPrjWidth = 0;
    bool bSplitter1Shown = false;
    bool bPanelPrjVisible = false;
    // The series type of the device selected when the project was freed (-1: none).
    int nDefDev1 = -1;
};

// The one main window (null before it is created and after it is destroyed).
extern TMain_F* Main_F;
extern CAPP_BG_Thread* MainApp_BG_Thrd;
extern QString AppTitle;
