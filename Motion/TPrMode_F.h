// The PR editor of one device: the category buttons (tables, global settings, homing, one
// button per PR path), the tabs with the path panels of "Pr. Mode", the whole read on the
// window's own parameter worker thread behind the wait window, and the path writes. The
// window works on the device's own parameter data set, under the data-set guard, and
// keeps its device by serial number: once the device has left the project every drive
// and data-set access is refused. The rules of the paths are core functions
// (Motion/PrMode_Rules, PrMode_Unit, PrMode_Drive); the window only moves texts and item
// indexes between its controls and them.
//
// The device's window registry keeps at most one per device (kind PrMode); the window
// frees itself when closed.
#pragma once
#include "Motion/PrMode_Drive.h"
#include "Motion/PrMode_Unit.h"
#include "param/Pr_Editor_Lists.h"
#include "param/ParaM_Action_Options.h"
#include "platform/MessageTarget.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

class CParaM_MUnit;
class CParaM_Thread;
class FatTableManager;
class DEV_INF;
class ST_PARA_CVT_OPT;
class ST_PARA_CVT_OPT_II;
class CParaM_Worker;
class DEVICE_APP;
class KvrStatements;
class Pr_Category_Buttons;
class Pr_Category_Panel;
class TPrMode_Page_ADSD_F;
class TPrMode_Page_Chart_F;
class TPrMode_Page_Global_F;
class TPrMode_Page_Home_F;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRect;
class QScrollArea;
class QTimer;
class QTabBar;
class QTableWidget;
class QGridLayout;
class QListWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class Vcl_Radio_Group;
namespace platform {
class Qt_Message_Target;
struct Message;
}

class TPrMode_F : public QWidget, public Pr_Editor_Lists {
    Q_OBJECT
public:
    // Raises platform::app_error "The device has no DM modules!" for a device without
    // axes and "Failed to initialize the form !" when the set-up fails.
    TPrMode_F(QWidget* owner, DEVICE_APP* device);
    ~TPrMode_F() override;
    static TPrMode_F* Of_Device(const DEVICE_APP* device);

    // ---- Pr_Editor_Lists ----
    std::vector<std::string> Pr_List_Items(List which) const override;

    // ---- window ----
    Q_INVOKABLE void FormActivate();
    void Load_Captions();
    bool Init_Form();
    void InitialStep();
    bool Select_Active_Unit();
    // The station selector of the Kip family: one entry per drive-module axis.
    int Show_AxisStationList();
    // The active axis or station: the Vez family's axis tab, the Kip family's selected
    // station, else 0; PR_NO_STATION (a box) when the selector's entry names none.
    int Get_AxisStation();
    void cmbAxisStaChange();
    // The Vez family's axis tabs: the shown page's entries are checked into the axis being
    // left, then the chosen axis's unit is shown.
    void tcAxisChanging();
    void tcAxisChange();
    // Reads the PR parameters of the active station from the drive into the data set.
    void Button6Click();
    bool Fetch_PrStatements();
    bool Show_Active_ParaM_Unit();
    void Process_Disassemble();
    void cbMainSelectedItemChange(int category, int item);
    void cbMainCategoryCollapase(int category);
    void pcSetChange();
    void MsgHdlr_Notify_Function(int code);
    platform::MsgHandle Handle() const;

    // ---- path type list and panels ----
    void UI_Show_PathType();
    // The monitor source list and the statement editor's two monitor choosers, from the
    // drive model's monitor items (numbers below 200), keeping the source list's choice.
    void UI_Show_Monitor_Lists();
    // The source and destination kinds of a type-8 path, in the current language.
    void UI_Show_Type8_Kinds();
    int UI_Fetch_PathType_Value() const;
    void PR_InitializeUI();
    void cbPathTypeChange();
    void Relayout_CategoryPanels();
    // Shows the statement of the shown path on the expression grid, the condition panel
    // and the statement panel; a nonzero mode makes a missing statement first. Without a
    // statement the grid holds only its empty row and the condition panel is empty.
    void DisplayStatement(int mode);
    // The category panels' collapse handlers: each opens its panel again, so the path
    // editor's panels always stay open.
    void CatePal_XCollapse();
    void CatePal_YCollapse();
    void CatePal_ZUABCollapse();
    void CatePal_CCollapse();
    void CatePal_DataCollapse();
    void CatePal_ExpressCollapse();
    void CatePal_ProcedureCollapse();
    void CatePal_StatementCollapse();
    // Height of a category panel's header (frame, margin and caption) above its controls.
    int Category_Header_Height() const;

    // ---- statement editor (Motion/TPrMode_F_Statements.cpp) ----
    // Rebuilds the shown path's statement from the grid and the condition panel and
    // compiles; on failure nothing changes and the reason goes to the message pane.
    bool GuiToStatements();
    bool CompileStatementsAndMappingToPr();
    void ClearIfStatement();
    // The description line for an operand; false for a monitor number not in the list.
    bool StatementComment(const std::string& kind, const std::string& value);
    void sgOperatorExpressionGrid_Click(int row, int column);
    void cmbOperation_Change(QComboBox* sender);
    void cmbPt_Change();
    void cmbPtPv_Click();
    void cmbMonitorIndexChange();
    void txtValue_Change();
    void chkHexClick();
    void txtVariableCommentChange();
    void btnDeleteAItemClick();
    void DeleteOperatorRow(int row);
    // A row dragged by its vertical header, or moved through the "Move" submenu: the
    // statement's expression moves and the grid is shown again from the statement.
    void sgOperatorExpressionGridRowMoved(int from, int to);
    void popExpressionMenuPopup();
    void popMoveToSubItemClick(int to);
    void cmbIfOpATypeChange();
    void cmbIfPtPvChange();
    void cmbIfMonitorIndexChange();
    void StatementChange(QObject* sender);
    void btnStatementIfNextClick();
    void btnStatementIfStopClick();
    void cmbStatementIndexChange();
    // Replaces the shown statement's expressions by copies of the chosen one's and compiles.
    void btnCopyFromStatementIndexClick();
    void txtStatementCommentChange();

    // ---- statement table, user variables, forced servo-on (TPrMode_F_StatementTable.cpp) ----
    // Fills the statement table, the two copy lists and the expression overview; with
    // `select_total` the byte-code zoom chooser also selects "Total".
    void DisplayAllExpressionStatement(bool select_total);
    void gridExpressionsInformationClick();
    void chkDisplayClick();
    void chkSelectAllClick();
    void txtStatementTableCommentChange();
    void btnAddClick();
    void btnDeleteClick();
    void btnCopyClick();
    // The "Statements" and "User Variable" tabs as they are shown: column widths, the
    // editors hidden, the tables filled.
    void Show_Statements_Tab();
    void Show_User_Array_Tab();
    void tabUserArrayEnter();
    void gridUserArrayTableClick();
    void txtUserTableCommentChange();
    // Servo on or off for nAxisSta as the box asks. A refused command puts the box back to
    // what the drive last accepted; off line the box is unticked with "It's offline!".
    void ckForceSvOnClick();
    // The capacity bar and the byte-code list of the zoom choice ("This": the shown path's
    // statement, never made for it; "Total"; "S" n).
    void DisplayStatementBinary();
    // The condition panel's descriptions when an operand is entered or its chooser clicked;
    // they change no edit.
    void txtIfOpAEnter();
    void txtIfOpBEnter();
    void cmbIfMonitorIndexEnter();
    void cmbIfPtPvEnter();
    // The PR parameters of the active unit back to their defaults, not modified, in the data
    // set only: the tables P5.020-035, 040-055, 060-075, P1.044/045, P5.003-009 without
    // P5.007, P5.099 and P5.098, then every path word of groups 6 and 7. Each block's
    // failures are shown in one box.
    void PRParaInitial();

    // ---- path display ----
    void ShowPrPars(int path);
    void cbPr_ACCChange();
    void edPr_IDX1Change();
    // The write-parameter path's group and index choosers (`sender` one of cbPR_GP, cbPR_IX
    // for the destination, cbPR_GP_S, cbPR_IX_S for the source): the chosen parameter's
    // description ("Not Exist!" for none), the range of a value source, and after a group
    // change its index list.
    void cbPR_GPChange(QComboBox* sender);
    void cbPR_IXChange(QComboBox* sender);
    // "？" beside a value written to a parameter; the help it stands for shows nothing.
    void bbParaHelpClick();
    void Show_Para_Help();
    void rgOPT_INSClick();
    void bbPreClick();
    void bbNextClick();
    void SetItemChangedMark_T(int category, int item, int type);
    // A button of the tables, global or homing categories with its caption, marked " *".
    void Set_Button_Mark(int category, int item, bool marked);
    // Docks the page of the code (11 speed/time, 12 global, 13 homing, 17 the flow chart)
    // into its tab.
    bool Open_Page_Form(int code);
    // Writes the tables P5.020, P5.040 and P5.060 (16 each) of the data set to the drive.
    bool Write_ADSD(int axis);
    // Folds the shown path into its two words in the data set; false with the reason in
    // the shared last-error text.
    bool CheckInput_PRmode();

    // ---- drive ----
    bool Thrd_Resume(int action);
    bool Show_Wait_MSG(bool on);
    void MsgHdlr_ParaThread(intptr_t wparam, intptr_t lparam);
    void tbLoadFromDrvClick();
    // Has the drive delete its statement-type paths and statements on the worker thread
    // behind the wait window, then reads everything again.
    void btnDelPrStatementTypeClick();
    void bbDownloadClick();
    void bbDownloadAllPrClick();
    // The option record of the parameter dialog's pages: the device, its data set and the
    // layout id of the active unit.
    ST_PARA_DLG_OPT Get_ParaDlg_Opt() const;
    bool Write_Global(int axis);
    bool Write_Homing(int axis);
    // The homing buttons' marks from the data set's modified flags.
    void Fresh_Modify_Status();
    void btnReadHomeClick();
    void tbWriteToDrvClick();
    void tbPWClick();
    void bbReadPrPathClick();
    void bbP507StartClick();
    void bbP507StopClick();
    void cbEnablePrMonClick();
    void TimerMonPrTimer();
    void tbHelpClick();
    // Names the active station in the message pane and hides the progress panel.
    void tbStopClick();
    // Writes the debug tab's P2.052 entry to the active station.
    void DownP252Click();
    // The first of the dropped files; the others of the same drop are ignored.
    void OnDropFiles(const std::vector<std::string>& files);

    // ---- files and the conversion of a file of another series ----
    // Folds every page into the data set and saves the whole set; a page that does not
    // fold stops the save with its text in a box, and nothing is written.
    void tbSaveClick();
    void tbOpenClick();
    // Puts the PR settings and the statements back to their defaults.
    void tbNewEditClick();
    // Loads the file into a set of its own, converts it when it was made for another
    // series that can be converted, and only then copies it into the device's set. True
    // when taken, or when refused as of an unsupported series (the refusal was shown);
    // false after a shown error, which is the shared last-error text.
    bool OpenPrModeFile(const std::string& file);
    // The target identity from the parameter dialog's conversion page; false when none
    // was chosen.
    bool ParaCVT_Open_Opt_Dlg(int& mode, DEV_INF& target);
    // The conversion report in the message window; 1 when it ran to its end.
    int ParaCVT_Show_Result_Info(ST_PARA_CVT_OPT& opt);
    bool Cvt_Set_Value_By_User(ST_PARA_CVT_OPT_II& rec);

    // ---- index-position wizard and the write-parameter controls ----
    void bbPrIdxPosWizardClick();
    // The destination editor of a write-one-parameter path for the chosen kind (0 a
    // parameter, 1 a data array, whose ROM option is then off and locked).
    void cbDestTypeChange();
    // The source editor for the chosen kind (0 value, 1 parameter, 2 data array, 3 monitor
    // variable).
    void cbSourTypeChange();
    // The drive's G-code file table into cbFatTableFile.
    void ReadFatTableAndShow();
    void FatTableToComboBox(FatTableManager& table);
    void cbSELChange();
    void cbOVLPClick();
    void cbSourceMonDropDown();
    void cbSourceMonCloseUp();

    // ---- motor kind ----
    void UI_Show_MotorType();
    // Stores the chosen kind as the unit's motor type and relabels the units.
    void cbRLoptChange();

    // ---- progress panel ----
    void StartProgress();
    void StopProgress();
    // Mode 10 sets the value, any other mode adds to it.
    void Set_Progress(int value, int mode);
    // One progress value for every PR editor window, kept between actions.
    static int nProgress;

    // ---- list edits of the path buttons ----
    void copy1Click();
    void paste1Click();
    void delete1Click();
    void insert1Click();
    void moveup1Click();
    void movedown1Click();
    void cbMainKeyUp(int key, Qt::KeyboardModifiers modifiers);
    // Draws the flow glyph of a path button over it.
    void cbMainAfterDrawButton(class QPainter& p, const QRect& r, int category, int item);

    // ---- engineering view (TPrMode_F_Debug.cpp) ----
    // Alt+D: shows the debug tab and the byte-code panel for the rest of the program run.
    void actPRDebugExecute();
    void Button1Click();   // the statements as text listings, named in Edit1
    void Button2Click();   // the image's header values in the message pane
    void Button3Click();   // the drive's statement version and array bases
    void Button4Click();   // the drive's statements read into listings
    void Button7Click();   // a copy of the statements as a listing
    void Button8Click();   // clears the drive's statements by the method in Edit2
    void Button9Click();   // the drive's byte-code size
    // The folders the listings go to: settings, by default under the user data folder.
    static std::filesystem::path Listing_Folder();
    static std::filesystem::path Statement_Listing_Folder();
    QAction* actPRDebug = nullptr;
    QWidget* pnlStatementByteCode = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button7 = nullptr,
                *Button8 = nullptr, *Button9 = nullptr, *Button10 = nullptr, *Button11 = nullptr, *BitBtn3 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;

    // ---- controls (object names as the captions know them) ----
    QToolBar* ToolBar1 = nullptr;
    QToolButton *tbSave = nullptr, *tbOpen = nullptr, *tbNewEdit = nullptr, *tbLoadFromDrv = nullptr,
                *tbWriteToDrv = nullptr, *tbHelp = nullptr, *tbPW = nullptr, *tbStop = nullptr;
    QLabel* stVer = nullptr;
    QTabBar* tcAxis = nullptr;
    QComboBox* cbRLopt = nullptr;
    // Their places on the tool bar: the bar shows or hides the tabs and the list by these.
    QAction *tcAxisAction = nullptr, *cbRLoptAction = nullptr;
    QWidget* palHead = nullptr;
    QComboBox* cmbAxisSta = nullptr;
    QPushButton* Button6 = nullptr;
    Pr_Category_Buttons* cbMain = nullptr;
    QTabWidget* pcSet = nullptr;
    QWidget *tsSPD_TIME = nullptr, *tsGlobal = nullptr, *tsHome = nullptr, *tsPrMode = nullptr, *tabChart = nullptr,
            *tabStatements = nullptr, *tabUserArray = nullptr, *tabDebug = nullptr, *TabSheet1 = nullptr;
    QScrollArea* CategoryPanelGroup1 = nullptr;
    QWidget* palCategoryHost = nullptr;   // the column the category panels are placed in
    // The eight category panels of "Pr. Mode" in their order.
    Pr_Category_Panel *CatePal_X = nullptr, *CatePal_Y = nullptr, *CatePal_ZUAB = nullptr, *CatePal_C = nullptr,
                      *CatePal_Data = nullptr, *CatePal_Express = nullptr, *CatePal_Procedure = nullptr,
                      *CatePal_Statement = nullptr;
    QLabel* stNowPr = nullptr;
    QComboBox* cbPathType = nullptr;
    Vcl_Radio_Group *rgOPT_INS = nullptr, *rgOPT_AUTO = nullptr, *rgOPT_UNIT = nullptr, *rgOPT_INC = nullptr,
                    *rgOPT_INC_CAP = nullptr, *rgOPT_DIR = nullptr, *rgOPT2_SLOW = nullptr, *rgOPT2_AUTO = nullptr;
    QWidget *palACC = nullptr, *palDEC = nullptr, *palSPD = nullptr, *palDLY = nullptr;
    QLabel *lbACC = nullptr, *lbDEC = nullptr, *lbSPD = nullptr, *lbDLY = nullptr, *stAccT = nullptr, *stDecT = nullptr;
    QComboBox *cbPr_ACC = nullptr, *cbPr_DEC = nullptr, *cbPr_SPD = nullptr, *cbPr_DLY = nullptr;
    QCheckBox* ckOptBit24 = nullptr;
    QLabel *lbOVLP_C = nullptr, *lbSEL_D = nullptr;
    QComboBox *cbOVLP = nullptr, *cbSEL = nullptr, *cbFatTableFile = nullptr;
    QComboBox *cbDestType = nullptr, *cbPR_GP = nullptr, *cbPR_IX = nullptr;
    QLabel *lbDestP = nullptr, *lbDestDot = nullptr, *stParDesc_Dest = nullptr;
    QLabel *lbData = nullptr, *lbData2 = nullptr, *lbData2_2 = nullptr, *lbData3 = nullptr, *lbData4 = nullptr;
    QLabel *stRange = nullptr, *stRange2 = nullptr, *stRange3 = nullptr, *stRange4 = nullptr;
    QLineEdit *edPr_Data = nullptr, *edPr_Data2 = nullptr, *edPr_Data2_2 = nullptr, *edPr_Data3 = nullptr,
              *edPr_Data4 = nullptr;
    QComboBox* cbPr_Path = nullptr;
    QComboBox* cbSourType = nullptr;
    QWidget* palParSrc = nullptr;
    QComboBox *cbPR_GP_S = nullptr, *cbPR_IX_S = nullptr, *cbSourceMon = nullptr;
    QPushButton* bbParaHelp = nullptr;
    QPushButton *bbPre = nullptr, *bbNext = nullptr, *bbDownload = nullptr, *bbDownloadAllPr = nullptr,
                *btnReadHome = nullptr;
    QLabel* stMsg = nullptr;
    QWidget* Panel8 = nullptr;
    QPlainTextEdit* edMark = nullptr;
    QLabel* stMarkSize = nullptr;
    QCheckBox *cbEnablePrMon = nullptr, *ckForceSvOn = nullptr;
    QPushButton* bbPrIdxPosWizard = nullptr;
    QPushButton* btnDelPrStatementType = nullptr;
    TPrMode_Page_ADSD_F* pPageADSD = nullptr;
    TPrMode_Page_Global_F* pPageGlobal = nullptr;
    TPrMode_Page_Home_F* pPageHome = nullptr;
    TPrMode_Page_Chart_F* pPageChart = nullptr;
    QLineEdit* edP507 = nullptr;
    QPushButton *bbP507Start = nullptr, *bbP507Stop = nullptr, *bbReadPrPath = nullptr;
    QLabel* stNowPrId = nullptr;
    QFrame* Panel4 = nullptr;   // the running-path cursor beside the path buttons
    QTimer* TimerMonPr = nullptr;
    QWidget* panStatus = nullptr;
    QLabel* stPercent = nullptr;
    class QProgressBar* ProgressBar2 = nullptr;
    QLineEdit* edPrP252 = nullptr;
    QPushButton* DownP252 = nullptr;
    // The statement editor: the expression grid (row 0 the header) with the editors laid
    // over its cells, the condition panel and the statement panel.
    class QTableWidget* sgOperatorExpressionGrid = nullptr;
    QLabel* txtExpressionDescript = nullptr;
    QPushButton* btnDeleteAItem = nullptr;
    class QMenu *popExpressionMenu = nullptr, *popMoveToSubItem = nullptr;
    class QAction* Delete2 = nullptr;
    QComboBox *cmbOpA = nullptr, *cmbOpB = nullptr, *cmbOpC = nullptr, *cmbOperator = nullptr, *cmbPt = nullptr,
              *cmbPv = nullptr, *cmbMonitorIndex = nullptr;
    QLineEdit *txtValue = nullptr, *txtVariableComment = nullptr;
    QCheckBox* chkHex = nullptr;
    QComboBox *cmbIfOpAType = nullptr, *cmbIfOpBType = nullptr, *cmbCompareOperator = nullptr,
              *cmbIfTrueGotoPr = nullptr, *cmbIfFalseGotoPr = nullptr, *cmbIfPt = nullptr, *cmbIfPv = nullptr,
              *cmbIfMonitorIndex = nullptr;
    QLineEdit *txtIfOpA = nullptr, *txtIfOpB = nullptr;
    QPushButton *btnStatementIfNext = nullptr, *btnStatementIfStop = nullptr;
    QComboBox *cmbStatementIndex = nullptr, *cmbCopyFromStatementIndex = nullptr;
    QPushButton* btnCopyFromStatementIndex = nullptr;
    QLineEdit *txtBinaryAddress = nullptr, *txtStatementDataLength = nullptr, *txtSpendTime = nullptr,
              *txtStatementComment = nullptr;
    class QListWidget* lstPrNumList = nullptr;
    // The "Statements" and "User Variable" tabs (row 0 of the two tables is the header row).
    QTableWidget *gridExpressionsInformation = nullptr, *gridExpressionsOfStatement = nullptr,
                 *gridUserArrayTable = nullptr;
    QCheckBox *chkDisplay = nullptr, *chkSelectAll = nullptr;
    QLineEdit *txtStatementTableComment = nullptr, *txtUserTableComment = nullptr;
    QWidget* grpStatementsFunction = nullptr;
    QLabel* labStatementRowIndex = nullptr;
    QPushButton *btnAdd = nullptr, *btnDelete = nullptr, *btnCopy = nullptr;
    QComboBox *cmbStattementIdA = nullptr, *cmbStattementIdB = nullptr;
    class QProgressBar* barBinaryCount = nullptr;
    QLabel *labBinaryCount = nullptr, *labBinaryCapacity = nullptr;
    QListWidget* lstBinaryCode = nullptr;
    QComboBox* cmbBinaryCodeZoomIndex = nullptr;
    QPushButton* Button5 = nullptr;

    // ---- state ----
    int nAxisSta = 0;
    int nPathNo = 1, nPrevPathNo = 1, nPathGID = 6, nPathPID = 2;
    int nPathType = 0, nNewPathType = 0;
    int nPathCount = 0;
    bool bUpdatingUI = false, bTypeChanging = false, bMemoEmpty = false, bStatementUIBusy = false;
    std::array<bool, 4> bCateModified{};
    int nLangIndex = -1;
    std::vector<int> pPathMap;
    std::vector<std::string> pMonItemList;
    int nHotPath = -1;
    int nCursorTop = 10000, nCursorFirst = 0;
    int nExprRow = 0;                 // the highlighted expression row
    bool bVarCommentByCode = false;   // the editor is filling txtVariableComment
    int nStatementRow = 0;            // the chosen row of the statement table
    bool bMarkByCode = false;         // the editor is setting chkDisplay's tick
    bool bCommentByCode = false;      // the editor is filling a table's comment edit
    bool bServoForced = false;        // what the drive last accepted of "Forced Srv ON"

protected:
    void closeEvent(class QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void dragEnterEvent(class QDragEnterEvent* e) override;
    void dropEvent(class QDropEvent* e) override;

private:
    // The window's device while it is in the project; null once it has left.
    DEVICE_APP* Dev() const;
    // The device, or platform::app_error with the text of a device that has gone (and
    // "Getting device station failed!" after a failed station look-up).
    DEVICE_APP& Need_Dev() const;
    CParaM_Worker* Data_Set() const;
    void Build();
    void Build_Debug_View();
    void Build_Statement_Table();
    void Build_Byte_Code_Count(QGridLayout* statement, int row);
    void Build_Byte_Code_List(QGridLayout* panel);
    // The zoom chooser: "This", "Total", then one "S" n per statement; "This" selected.
    void Fill_Zoom_Entries(int statement_count);
    QWidget* Build_Pr_Tab();
    void Build_Statement_Panels(class QGridLayout* express, QGridLayout* procedure, QGridLayout* statement);
    void Hide_Grid_Editors();
    std::vector<std::array<std::string, 10>> Grid_Texts() const;
    void Set_Grid_Texts(const std::vector<std::array<std::string, 10>>& rows);
    void Set_Cell(int row, int column, const std::string& text);
    std::string Cell(int row, int column) const;
    void Describe(const QString& text, bool warn);
    // The statement panel's lists: the statement numbers (the shown one at `position`, -1
    // none) and the paths that run the shown statement.
    void Fill_Statement_Lists(int count, int position, const std::vector<std::string>& paths);
    void Bind_Events();
    void Bind_File_Events();
    void Show_Setting_Tab(QWidget* tab);
    int Active_Setting_Category() const;
    // The panel of the shown path as the core folds it.
    struct Panel_Record;
    void Fill_Table_Combos(const CParaM_MUnit& unit);
    void Show_Type_Panel(int type);
    bool Is_Linear_Motor() const;
    // The error report under the calling function's own name and the line of the call.
    void Report(const std::string& text, const std::source_location& where = std::source_location::current()) const;
    void FormClose();

    DEVICE_APP* pDevice = nullptr;   // compared only, reached through Dev()
    uint64_t nDevSerial = 0;
    CParaM_MUnit* pParaUnit = nullptr;   // valid under a guard only
    KvrStatements* pStatements = nullptr;
    std::unique_ptr<platform::Qt_Message_Target> pMsgTarget;
    std::unique_ptr<CParaM_Thread> pParaThread;
    bool bWaitShown = false;
    bool bMonClickBusy = false;
    pr_mode::Pr_Monitor Monitor;
    pr_mode::Path_Copy CopyBuffer;
    // Runs a list edit on the active unit under the guard; false (and a box) when the path's
    // parameters are missing or the set is busy.
    bool List_Edit(const std::function<bool(CParaM_MUnit&, KvrStatements*)>& edit);
    void Report_Remap(const pr_mode::List_Edit_Result& r);
    void Select_Path_Button(int path);
    bool bClosed = false;
};
