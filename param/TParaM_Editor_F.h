// The parameter editor: the tool window in which the user reads, edits, writes, compares,
// converts, saves and opens the whole parameter set of one drive. One per device, made by
// the device's parameter system (through the window registry's Para_Editor_Forms) the
// first time the user opens the device's parameter list, owned by the main window and kept
// with its device: closing only hides it.
//
// The editor keeps its own data set (ParaMWorker), which its pages show and which becomes
// the device's, and its own worker thread (pParaThread), which runs the long drive
// transfers one action at a time. A command prepares an action, hands it to the thread
// (Thrd_Resume) and waits in the modal wait window; the thread posts its result to the
// editor's message target and MsgHdlr_ParaRead finishes the action.
//
// bUI_Busy is set from the resume of any action until its result has been handled, and
// while the pages are freed: the grid frames then ignore their events and draw plainly.
//
// The operations are grouped by concern; each group lives in its own source file
// (TParaM_Editor_F_<concern>.cpp).
#pragma once
#include "param/CParaM_Function.h"
#include "param/CParaM_Worker.h"
#include "param/CUDG_SETUP.h"
#include "param/ParaM_Action_Options.h"
#include "param/Para_Grid_Host.h"
#include "param/TForm_KVR.h"
#include "param/UDG_Dialog_Editor.h"
#include "platform/MessageTarget.h"

#include <QPixmap>
#include <QPointer>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

class CParaM_MUnit;
class CParaM_Thread;
class DEV_INF;
class ST_GROUP_UI;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QPlainTextEdit;
namespace platform {
class Qt_Message_Target;
}

class TParaM_Editor_F : public TForm_KVR, public Para_Grid_Host, public UDG_Dialog_Editor {
    Q_OBJECT
public:
    TParaM_Editor_F(QWidget* owner, DEVICE_APP* device);
    ~TParaM_Editor_F() override;

    // The editor activated last (null when none, or after it closed); the file progress
    // callback moves the panel of the editor that installed it, not this one.
    static TParaM_Editor_F* pActiveParaEditor;

    // ---- the window (construction, activation, language, closing) ----
    void InitialStep();
    void FormActivate();
    void FormDeactivate() {}
    void FormClose();
    void Update_Language(int force) override;
    bool FreeResource();
    void FormDestroy();
    // Hands an action to the worker thread with the editor's message target and data set;
    // false (with the thread's text as the last error) when the thread could not take it.
    bool Thrd_Resume(int32_t action);
    platform::MsgHandle Handle() const;

    // ---- thread action results ----
    void MsgHdlr_ParaRead(const platform::Message& m);
    // How long the result handler waits for its action to let the set go (tests shorten it).
    std::chrono::milliseconds nActionEndWait = std::chrono::seconds(30);

    // ---- compare ----
    void tbCmpaParaClick();
    int32_t CMP_UI_Page_Index();
    int32_t CMP_UI_Create_CMP_Page();
    bool CMP_UI_Show_CMP_Page();
    bool CMP_UI_Close_CMP_Page();

    // ---- conversion ----
    void tbCverParaClick();
    bool ParaCVT_Open_Opt_Dlg(ST_PARA_CVT_OPT* opt, DEV_INF* target);
    bool ParaCVT_Show_Result_Info(ST_PARA_CVT_OPT* opt);
    bool Cvt_Set_Value_By_User(ST_PARA_CVT_OPT_II* prompt);

    // ---- parameter files ----
    void tbOpenClick();
    // 1 when the command ended normally (also when the series is refused), 0 after an error.
    int32_t OpenParameterFiles(const std::string& file);
    void tbSaveClick();
    // The progress notes of a file operation this editor runs (a text line for the wait
    // window, an absolute percent, a step): they move this editor's progress panel.
    bool Para_File_Progress_Callback(int32_t code, int32_t value, const std::string& text);

    // ---- reading and writing all parameters ----
    void tbReadParaClick();
    void Do_Read_Whole_Para();
    void tbWriteParaClick();

    // ---- configuration and tool bar commands ----
    void tbConfigClick();
    bool Load_Default_Config();
    bool SetToolBarUsable(bool enable);
    bool UI_Set_Tool_Buttons_For_Model();
    void UI_Set_Status_Panel_Text(int32_t panel, const std::string& text);
    void tbCopyParaClick();
    void tbPWClick();
    bool UDG_Open_Setup_Dlg();
    void pgctlParaChange();
    void popmuParaPopup();
    void tbStopClick();
    void tbHelpClick();
    void muMessageViewClick();
    void CloseCmpResultPage1Click();
    void CloseFUP1Click();
    void EditFUP1Click();
    void tbUDGClick();

    // ---- user-defined group pages ----
    void UDG_Load_Setup_List();
    void cbUDG_SetupChange();
    bool UDG_Show_Default_Setup(const std::string& name);
    bool UDG_Show_Setup(const CUDG_SETUP& setup);
    bool UDG_Update_Setup_From_Dlg(const CUDG_SETUP& setup) override;
    bool UDG_Show_Group_To_StringGrid(const CUDG_GROUP* group);
    int32_t UDG_Find_Page_Index();
    ST_GROUP_UI* UDG_Find_Page_UI();
    bool UDG_Free_Page_UI();
    void Button1Click();

    // ---- group tree and parameter-source view ----
    bool Show_GroupName_To_TreeView();
    void tvGroupListDblClick();
    bool Show_ModelInf_Items();
    void Button2Click();

    // ---- group pages and page lookups ----
    ST_GROUP_UI* Get_Active_Page_Group_ST();
    ST_GROUP_UI* Get_UDG_Page_Group_ST();
    ST_GROUP_UI* Get_Page_Group_ST_By_GID(int32_t gid);
    bool UI_Free_All_ParaGrid();
    void Show_Active_Para_Group(const std::string& caption);
    void UI_Set_All_Grid_Font_Size(int32_t step);
    bool UI_Show_Msg_List(const std::vector<std::string>& texts);
    bool UI_Show_Busy_Window(bool on, const std::string& caption);
    bool UI_Set_Progress(int32_t value, int32_t mode);
    ST_PARA_DLG_OPT* Get_Para_Form_Opt();
    void tblIncreFontSizeClick();
    void tblDecreFontSizeClick();
    // A button of the axis list (null: every page freed).
    void catbnAxListButtonClicked(QTreeWidgetItem* button);
    void Action1Execute();
    void Image15Click();

    // ---- read options of the active page ----
    bool UI_Get_Current_Active_Page_Axis_Group_For_Read_Opt(CPARAM_READ_OPT& opt);
    bool UI_Flash_Para_Status_By_Read_Opt(const CPARAM_READ_OPT& opt);

    // ---- data-set display, axis list and change notices ----
    bool UI_Show_ParaM_Worker();
    // After the set was rebuilt or emptied under the pages: UI_Show_ParaM_Worker, and when
    // that fails (the set busy with another window's action) the pages are freed, so that
    // nothing of the window points into units that may be gone.
    bool Show_Rebuilt_Set();
    bool UI_Show_Para_Modue(CParaM_MUnit* unit);
    bool UI_Show_Hidden_Group_Visible();
    void UI_Update_Para_OP_Status();
    // Para_Grid_Host: every page that shows the parameter takes it again from the data set.
    void Notify_Para_Changed(int station, int group, int index) override;
    int32_t Parse_MUnit_Name_To_AxStation(const std::string& caption);
    bool UI_Show_Debug_View(bool show);
    void tbReadGroupClick();
    void btnSpreadAllAxClick();
    void cbxSpreadAllAxClick();
    void muNormalDisplayClick();
    void ComboBox1Change();
    void catbnAxListCategoryClicked(QTreeWidgetItem* category);
    void Button16Click();

    // ---- workspace match check and on/off-line ----
    // The note line from the data set against the connected drive (called at every tick of
    // the main window's status timer); always true.
    bool Check_Workspace_Match_Device();
    // The device's link is open (true) or not: on line, the whole set is read again when the
    // user or the "Para_Property" settings want it, else a set read from the drive becomes
    // source 5.
    void Notify_OnOff_Line(bool on_line);

    // ---- backup parameter files of Kip-family drives ----
    // The drive writes its manual backup file (action 210 behind the wait window).
    void tbGenManualBkFClick();
    // The manual or the crisis backup file from the drive's FTP area to a file the user
    // chooses: the file handshake, then the download, both on this thread (bounded by the
    // handshake's wait and the FTP client's time-outs). A failed download leaves the chosen
    // file as it was.
    void tbDownBkFClick();
    void tbDownCrisisBkFClick();

    // ---- search, go-to and developer commands ----
    // The search box: the matches of its text (names and descriptions of the device's
    // field-language file) into UDG_Search, shown on the user-defined-group page as
    // "Search"; appended to the last result by tbnSearchAdd.
    void tbnSearchClick();
    void tbnSearchAddClick();
    // Enter (13) searches as tbnSearch does, then selects the box's whole text.
    void edSearchKeyUp(int key);
    void palSearchClick();
    // The page of the parameter the box names ("1.5", "M.3", "P1.005"), scrolled to it;
    // a refused text is noted in the message pane behind "Input error!: ".
    void tbnGoParaClick();
    // The active page's selected cell or row onto the clipboard and into the message pane.
    void N8Click();
    void Copyall1Click();
    // One message-pane line per page: its index, layout and frame name.
    void tbModelInfClick();
    // The engineering parameter tool (one window for the program, through the registry).
    void Button29Click();
    // The data set saved as a version-1 file ("save as V6 format").
    void Button3Click();
    // The data set's parameter configuration into the configuration database.
    void Button4Click();

    // ---- Para_Grid_Host ----
    bool Is_UI_Busy() const override { return bUI_Busy; }
    QPixmap Grid_Icon(int element) const override;
    QPixmap Write_All_Icon() const override;

    // ---- controls ----
    QToolBar* ToolBarPara = nullptr;
    QToolButton* tbOpen = nullptr;
    QToolButton* tbSave = nullptr;
    QToolButton* tbReadPara = nullptr;
    QToolButton* tbWritePara = nullptr;
    QToolButton* tbCmpaPara = nullptr;
    QToolButton* tbCverPara = nullptr;
    QToolButton* tbConfig = nullptr;
    QToolButton* tbCopyPara = nullptr;
    QToolButton* tbReadGroup = nullptr;
    QToolButton* tbSpreadValues = nullptr;
    QToolButton* tbParaPrint = nullptr;
    QToolButton* tbParaDif = nullptr;
    QToolButton* tbPW = nullptr;
    QToolButton* tbModelInf = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* ToolButton5 = nullptr;
    QToolButton* tbStop = nullptr;
    QToolButton* tbFUP = nullptr;
    QToolButton* tbParaSearch = nullptr;
    QToolButton* tbHelp = nullptr;
    QToolButton* tbUDG = nullptr;
    QToolButton* tblIncreFontSize = nullptr;
    QToolButton* tblDecreFontSize = nullptr;
    QToolButton* tbGenManualBkF = nullptr;
    QToolButton* tbDownBkF = nullptr;
    QToolButton* tbDownCrisisBkF = nullptr;
    QLabel* ToolButton6 = nullptr;   // the "Search" separator
    QLabel* palSearch = nullptr;
    QToolButton* tbnSearch = nullptr;
    QLineEdit* edSearch = nullptr;
    QToolButton* tbnSearchAdd = nullptr;
    QToolButton* tbnGoPara = nullptr;
    QMenu* popmuAxisLayout = nullptr;
    QAction* muNormalDisplay = nullptr;
    QAction* muSpreadDisplay = nullptr;

    QSplitter* Splitter1 = nullptr;   // the left column | the main area
    QWidget* Panel2 = nullptr;        // the left column
    QSplitter* Splitter2 = nullptr;
    QSplitter* Splitter3 = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* btnSpreadAllAx = nullptr;
    QCheckBox* cbxSpreadAllAx = nullptr;
    // The axis list: categories are top-level items, buttons their children.
    QTreeWidget* catbnAxList = nullptr;
    QWidget* Panel4 = nullptr;
    QComboBox* cbUDG_Setup = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* tabInfoTree = nullptr;
    QTreeWidget* tvGroupList = nullptr;
    QWidget* tabDebug = nullptr;
    QWidget* palDebHead = nullptr;
    QPushButton* Button1 = nullptr;    // "Show Setup List"
    QPushButton* Button2 = nullptr;    // "Show Model Info"
    QPushButton* Button16 = nullptr;   // "Show Info"
    QPushButton* Button29 = nullptr;   // "Open Para Tool"
    QPushButton* Button4 = nullptr;    // "save cofig"
    QWidget* tabAdvance = nullptr;
    QPushButton* Button3 = nullptr;    // "save as V6 format"

    QWidget* Panel6 = nullptr;   // the main area
    QWidget* Panel7 = nullptr;   // the module pictures (never shown)
    QLabel* Image15 = nullptr;
    QLabel* Shape6 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* stNoteInfo = nullptr;
    QTabWidget* pgctlPara = nullptr;
    QMenu* popmuPara = nullptr;
    QAction* muOpenParaFile = nullptr;
    QAction* muSaveParaFile = nullptr;
    QAction* muCompare = nullptr;
    QAction* muInfo = nullptr;
    QAction* muPrint = nullptr;
    QAction* muMessageView = nullptr;
    QAction* muReadfromDev = nullptr;
    QAction* muWritetoDev = nullptr;
    QAction* muConvertVersion = nullptr;
    QAction* muConfig = nullptr;
    QAction* OpenFUP1 = nullptr;
    QAction* CloseFUP1 = nullptr;
    QAction* CloseCmpResultPage1 = nullptr;
    QAction* EditFUP1 = nullptr;
    QAction* N8 = nullptr;         // "Copy this cell"
    QAction* Copyall1 = nullptr;   // "Copy this row"
    QWidget* palProgress = nullptr;
    QLabel* stStatusInfo = nullptr;
    QLabel* stPercent = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* stTime = nullptr;
    QWidget* Panel1 = nullptr;
    std::array<QLabel*, 5> StaticText{};
    QStatusBar* StatusBar_Para = nullptr;
    std::array<QLabel*, 3> StatusPanel{};   // the status bar's three panels
    QPlainTextEdit* Memo2 = nullptr;
    QAction* Action1 = nullptr;   // "Show Debug", Alt+D
    QTimer* Timer1 = nullptr;

    // ---- fields ----
    std::array<QPixmap, Grid_Icon_Count> bmpGridIcon{};
    QPixmap bmpWriteAll;   // the write-all button's picture, loaded with the grid icons
    DEVICE_APP* pDev = nullptr;
    std::vector<ST_GROUP_UI*> ParaGroupUIList;
    CParaM_Function ParaFun;
    CParaM_Worker ParaMWorker;
    CParaM_MUnit* pActiveMUnit = nullptr;
    // The set's units generation the shown unit was taken in; the unit is used on the
    // editor's own (activation) paths only while it is the same, since another window's
    // thread may rebuild the set before anything draws the pages again.
    uint64_t nShownUnitsGeneration = 0;
    bool Shown_Unit_Current() const
    {
        return pActiveMUnit && nShownUnitsGeneration == ParaMWorker.Units_Generation();
    }
    std::unique_ptr<CParaM_Thread> pParaThread;
    int32_t nLastPageIndex = 0;
    int32_t nFontSizeFactor = 0;
    QTreeWidgetItem* pSelAxisItem = nullptr;
    int32_t nSelAxis = 1;
    int32_t nLangSW = 0;
    CUDG_GROUP UDG_Search;
    CPARA_CMP_SET CmpSet;
    ST_PARA_CVT_OPT CvtOpt;
    bool bUI_Busy = false;
    // The device asked for a redraw while an action ran: done once its result is handled,
    // or once a stuck action has let the set go.
    bool bShowAfterAction = false;

private:
    // An action whose result came but which did not let the set go within the wait: the
    // editor stays busy, its tool bar off and further actions refused, until the thread's
    // end message of that action (End_Stuck_Action).
    void Hold_Stuck_Action(int32_t action, uint64_t serial);
    void End_Stuck_Action();
    // A command that ends without an action: the editor is no longer busy, unless a stuck
    // action still holds the set.
    void Busy_Ends() { bUI_Busy = nStuckSerial != 0; }
    int32_t nStuckAction = 0;
    uint64_t nStuckSerial = 0;   // 0: no action is stuck

    void Build_Layout();
    void Bind_Events();
    QToolButton* Tool_Button(const char* name, int image, const QString& hint);
    // Shows or hides a button of the tool bar: a widget on a tool bar is shown and hidden
    // through its action there, its own setVisible has no effect.
    void Show_Tool_Button(QToolButton* button, bool shown);
    // The standard error report: last error, log record (code 400) and the message pane
    // line with the calling method and the line of the call.
    void Report(const std::string& text, const std::source_location& where = std::source_location::current());
    // The same for a caller that names the method itself (a shared step, a lambda).
    void Report(const char* method, const std::string& text, int line);
    // A box of the display: shown at once, or after the outermost display step has let the
    // data set go (a box runs an event loop, which the set must not be held across).
    void Box(const std::string& text);
    void Show_Pending_Boxes();
    // The axis list from the data set's hardware configuration (last module first) and the
    // choice of the button to show (the station shown last, else the first button).
    void Build_Axis_List();
    void Choose_Axis();
    // The device's option dialog and helper registration (null without a registry).
    class Para_Editor_Dialog_Forms* Dialogs() const;

    // The write's conversion of the data set to the drive's version (the user said Yes):
    // the converted set replaces the editor's and is shown; raises on a failure.
    void Convert_Before_Write();
    // Whether the work area holds parameters, read under the data-set guard; raises the
    // guard's refusal text while another thread holds the set.
    bool Work_Area_Loaded();
    // The file types a parameter file is saved as.
    static const QString& Save_Filter();
    // Whether `file` may be written: true when it does not exist or the user agrees to
    // replace it ("File Existed, Overwrite it ?").
    bool Confirm_Overwrite(const std::string& file);
    // The save dialog of a parameter file, which leaves the overwrite question to this
    // command: the chosen name (".par" added to a name typed without an extension) once
    // Confirm_Overwrite agreed; empty when cancelled or not to be replaced.
    std::string Choose_Save_File();

    std::vector<std::string> vPendingBoxes;
    // The data set's load source the note line read last under the data-set guard: shown
    // while an action holds the set.
    int32_t nNoteLoadSrc = 0;

    std::unique_ptr<platform::Qt_Message_Target> pMsgTarget;
    bool bBuilt = false;       // construction ran to its end
    bool bDestroyed = false;   // FormDestroy has run

    // ---- backup parameter files of Kip-family drives ----
    // One download: the save dialog (cancelled: nothing), the file command (only "ready"
    // goes on), the drive file fetched to the chosen path; failures in the detail dialog.
    void Download_Backup_File(const char* method, int32_t command, const char* drive_file, const char* done_text,
                              const char* failed_text);

    // ---- user-defined group pages, group tree and configuration ----
    // Takes the page out of the page list and frees it (a failed free is noted in the pane).
    void Drop_Page(ST_GROUP_UI* page);
    // A file's configuration into the configuration database, only when it holds none for
    // that model and version; the message pane says which.
    void Store_File_Config(CParaM_Worker& local);
    // The page shown before the last page change (its edit box is put away on leaving).
    QPointer<QWidget> pLeftPage;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
};
