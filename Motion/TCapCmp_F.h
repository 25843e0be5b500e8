// The capture/compare editor of one device: the first capture, the second capture and the
// compare pages with their settings, states and value grids, the data array page's grid,
// the tool bar (new set, save, open, load from the drive) and the status line. The
// window owns one CCAPCMP_WORKER, which holds the data and does every block transfer;
// single parameters go through the device's command layer. The device's window registry
// keeps at most one per device (kind CapCmp); the window frees itself when closed.
//
// Qt carries no exception out of a handler: every handler catches at its boundary and
// reports on the status line or in a message box.
#pragma once
#include "app/Vcl_Balloon_Hint.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class CCAPCMP_WORKER;
class DEV_INF;
class DEVICE_APP;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolBar;
class QAction;
class QTreeWidget;
class TPara_Field_Container_F;
class TPara_Field_Frame_Edit_F;
class TPara_Field_Frame_RadioGroup_F;

// A radio group of the form: its box and the buttons by item index.
struct CapCmp_Radio_Group {
    QGroupBox* box = nullptr;
    QButtonGroup* group = nullptr;
    int index() const;
    void set_index(int i);
    QString item_text(int i) const;
};

class TCapCmp_F : public QWidget {
    Q_OBJECT
public:
    TCapCmp_F(QWidget* owner, DEVICE_APP* device);
    ~TCapCmp_F() override;
    static TCapCmp_F* Of_Device(const DEVICE_APP* device);

    // ---- window and tool bar ----
    Q_INVOKABLE void FormActivate();
    void Show_Supported_Pages();
    void tbNewEditClick();
    void tbSaveClick();
    void tbOpenClick();
    void tbLoadFromDrvClick();
    bool Open_CAC_File(const std::string& path);
    bool Show_Info(int kind, bool append, const std::string& text);
    bool Show_Info(int kind, const std::string& text) { return Show_Info(kind, false, text); }
    // Asks, while on-line, whether a file made for another model than the drive's is to
    // be opened; false ends the open.
    bool Check_File_Device(const std::string& path, const DEV_INF& drive);
    void tbHelpClick();
    // Opens the drive password page of the setting dialog.
    void tbPWClick();
    // A double click on the status line: whether the upgrade timer runs.
    void stInfoDblClick();

    // ---- capture and compare pages ----
    bool ShowCAP(int flags);
    bool ShowCAP_B(int flags);
    bool ShowCMP(int flags);
    bool ShowDataArray(bool fields);
    bool Write_Para_Text(int axis, int group, int index, const std::string& text);
    bool Pause_Upgrade_Timer();
    // Reports (status line, appended) equal starts, overlapping runs of capture, compare
    // and E-CAM and runs past the array's end; changes nothing.
    bool Check_Array_Overlap(int axis);
    // Which runs an address lies in: bit 0 capture, bit 1 compare, bit 2 E-CAM.
    int Array_Run_Mark(int address) const;
    // Column 3 of the data array grid: "Overlap!" on rows in two or three runs.
    void Mark_Overlaps();
    void rgActionClick();
    void bbUpClick();
    void bbDownClick();
    void bbOkClick();
    void bbDownAryClick();
    void bbReflashAryClick();
    // "Write To Data Array": the start addresses and counts of the page's axis.
    void bbWriteAryClick();
    // The jumps to the capture, compare, E-CAM and second-capture start addresses.
    void bbGoClick(int which);
    void tcAxisChange();
    void sgDataArySelectCell(int row, int col);
    // A key released in the data array grid or its cell editor: marks the edited row.
    void sgDataAryKeyUp();
    void bbBurnToROMClick();
    void Timer2Timer();
    void bbCAPonClick();
    void bbCMPonClick();
    void cbCAPonlineClick();
    void tmrUpgradeTimer();
    void bbReadCAPClick();
    void bbReadCMPClick();
    void bbRefeshCapAryClick();
    void bbRefeshCmpAryClick();
    void bbWriteCAPClick();
    void bbWriteCMPClick();
    void bbWriteCMParyClick();
    // Clicks on the count labels show the page's held count again.
    void stP538Click();
    void stP558Click();
    void bbRefeshCapAry_BClick();
    void bbReadCAP_BClick();
    void bbWriteCAP_BClick();
    void bbCAPon_BClick();

    // ---- mode-word editors and page inputs ----
    void Sync_P539_To_DS();
    void Sync_P559_To_DS();
    void Sync_P5110_To_DS();
    bool UI_Get_CAP_Settings(int axis);
    bool UI_Get_CMP_Settings(int axis);
    void Fill_Trigger_PR_Lists();
    void bbCMP_CreakeClick();
    void rgP539YClick();
    void rgP5110YClick();
    // The start-address edits (edP5_36, edP5_76, edP5_56, edP5_107, edP5_111): checked
    // against the data array on every key and on leaving; each keeps its own parameter
    // of the data set current.
    void edParaExit(QLineEdit* edit);
    void edParaKeyUp(QLineEdit* edit);
    void pcPageChange();
    // The hidden page's font test.
    void Button1Click();
    // The mode words the controls hold (bit 0 clear).
    int32_t P539_From_Controls() const;
    int32_t P559_From_Controls() const;
    int32_t P5110_From_Controls() const;

    // The axis chosen on a page's tabs.
    int Cap_Axis() const;
    int Cap2_Axis() const;
    int Cmp_Axis() const;

    // ---- controls ----
    QToolBar* ToolBar1 = nullptr;
    QAction *tbSave = nullptr, *tbOpen = nullptr, *tbNewEdit = nullptr, *tbLoadFromDrv = nullptr,
            *tbWriteToDrv = nullptr, *tbHelp = nullptr, *tbPW = nullptr;
    QLabel* stInfo = nullptr;
    QTabWidget* pcPage = nullptr;
    QWidget *tsCAC = nullptr, *tbsCMP = nullptr, *tsAry = nullptr, *tbsCAP_2 = nullptr, *TabSheet1 = nullptr;
    QTabBar *tcCAPAxis = nullptr, *tcCMPAxis = nullptr, *tcCAPAxis_B = nullptr, *tcAxis = nullptr;

    // first capture
    QLineEdit *edP5_36 = nullptr, *edP5_37 = nullptr, *edP5_38 = nullptr, *edP539U = nullptr, *edP5_76 = nullptr;
    QLabel *stP536_range = nullptr, *stP538 = nullptr, *lbP538 = nullptr, *stP539U = nullptr, *stCapStatus = nullptr;
    QGroupBox* gbP539X = nullptr;
    QCheckBox *cbP539X1 = nullptr, *cbP539X2 = nullptr, *cbP539X3 = nullptr, *cbCAPonline = nullptr;
    CapCmp_Radio_Group rgP539Y, rgP539Z;
    QPushButton *bbCAPon = nullptr, *bbReadCAP = nullptr, *bbWriteCAP = nullptr, *bbRefeshCapAry = nullptr;
    QTableWidget* sgCAP = nullptr;
    QComboBox *cmbCaptureTriggerPR = nullptr, *cmbCompareTriggerPR = nullptr, *cmbCaptureTriggerPR_B = nullptr;
    QPushButton* bbCMP_Creake = nullptr;

    // second capture
    QLineEdit *edP5_107 = nullptr, *edP5_108 = nullptr, *edP5_109 = nullptr, *edP5110U = nullptr, *edP5_111 = nullptr;
    QLabel *stP5107_range = nullptr, *stP5109 = nullptr, *stCapStatus_B = nullptr;
    QGroupBox* gbP5110X = nullptr;
    QCheckBox *cbP5110X1 = nullptr, *cbP5110X2 = nullptr, *cbP5110X3 = nullptr, *cbCAPonline_B = nullptr;
    CapCmp_Radio_Group rgP5110Y, rgP5110Z;
    QPushButton *bbCAPon_B = nullptr, *bbReadCAP_B = nullptr, *bbWriteCAP_B = nullptr, *bbRefeshCapAry_B = nullptr;
    QTableWidget* sgCAP_B = nullptr;

    // compare
    QLineEdit *edP5_56 = nullptr, *edP5_57 = nullptr, *edP5_58 = nullptr, *edP559CBA = nullptr;
    QLabel *stP556_range = nullptr, *stP558 = nullptr, *stCmpStatus = nullptr;
    QGroupBox *gbP559X = nullptr, *gbP559U = nullptr;
    QCheckBox *cbP559X1 = nullptr, *cbP559X2 = nullptr, *cbP559X3 = nullptr, *cbP559U1 = nullptr,
              *cbCMPonline = nullptr;
    CapCmp_Radio_Group rgP559Y, rgP559Z;
    QPushButton *bbCMPon = nullptr, *bbReadCMP = nullptr, *bbWriteCMP = nullptr, *bbRefeshCmpAry = nullptr,
                *bbWriteCMPary = nullptr;
    QTableWidget* sgCMP = nullptr;

    // data array
    QTableWidget* sgDataAry = nullptr;
    // The page's field list: one category whose items carry the edits and the Go buttons.
    QTreeWidget* cbAry = nullptr;
    QLineEdit *edPP510 = nullptr, *edPP511 = nullptr, *edPP512 = nullptr, *edPP513 = nullptr, *edPP536 = nullptr,
              *edPP538 = nullptr, *edPP556 = nullptr, *edPP558 = nullptr, *edPP581 = nullptr, *edPP582 = nullptr,
              *edPP5107 = nullptr, *edPP5109 = nullptr;
    QPushButton *bbGo1 = nullptr, *bbGo2 = nullptr, *bbGo3 = nullptr, *bbGo4 = nullptr, *bbWriteAry = nullptr;

    // data array page: the move/copy/swap tool, the array write and the burn
    CapCmp_Radio_Group rgAction;
    QLineEdit *edSrcS = nullptr, *edSrcE = nullptr, *edDetS = nullptr, *edDetE = nullptr, *edN = nullptr;
    QGroupBox* gbDet = nullptr;
    QPushButton *bbUp = nullptr, *bbDown = nullptr, *bbOk = nullptr, *bbDownAry = nullptr, *bbBurnToROM = nullptr,
                *bbReflashAry = nullptr, *bbReadAry = nullptr;
    class QProgressBar* ProgressBar1 = nullptr;

    QTimer* tmrUpgrade = nullptr;
    QTimer* Timer2 = nullptr;
    Balloon_Hint* BalloonHint1 = nullptr;

    // The hidden page: the field frames of the data array's parameters, P5-59's field
    // container and the font test.
    TPara_Field_Frame_Edit_F *pfedP5_10 = nullptr, *pfedP5_11 = nullptr, *pfedP5_12 = nullptr, *pfedP5_13 = nullptr,
                             *pfedP5_36 = nullptr, *pfedP5_38 = nullptr, *pfedP5_56 = nullptr, *pfedP5_58 = nullptr,
                             *pfedP5_81 = nullptr, *pfedP5_82 = nullptr, *pfedP5_107 = nullptr, *pfedP5_109 = nullptr;
    TPara_Field_Container_F* pfFP5_59 = nullptr;
    TPara_Field_Frame_RadioGroup_F* pfrgP5_59_Y = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QPushButton* Button1 = nullptr;

    // ---- state ----
    bool bResumeUpgrade = false;
    bool bBurnDone = false;
    uint32_t dwBurnStartTick = 0;
    uint32_t tmBurnStart = 0;   // the burn's time-out record: start tick, 15000 ms
    int16_t nCapAutoOnline = 0;
    int16_t nCmpAutoOnline = 0;
    std::unique_ptr<CCAPCMP_WORKER> pWorker;
    // The data set's axis of the settings shown (the worker's axis 0), kept for the edits
    // that a close still leaves after the worker has gone.
    int32_t nDsAxis = 0;
    DEVICE_APP* pDev = nullptr;
    uint64_t nDevSerial = 0;
    int nPrevCapAxis = 0, nPrevCmpAxis = 0;   // the tab being left when a page's axis changes
    int32_t nEditRow = 1, nEditCol = 1;           // the value cell of the data array grid chosen last
    bool bEditCell = false;
    bool bGridMouseDown = false;

protected:
    void closeEvent(class QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Leaving the window hides the balloon.
    void changeEvent(QEvent* e) override;

private:
    void Build();
    void Build_Array_Page(class QGridLayout* grid);
    void Build_Array_Fields(class QGridLayout* grid);
    void Setup_Para_Field_Frames();
    // The item of the field list's category (0..16).
    class QTreeWidgetItem* Ary_Item(int i) const;
    // The data-set index a start-address edit keeps current (0 for another edit).
    int Start_Address_Index(const QLineEdit* edit) const;
    void Show_Balloon(QLineEdit* edit, const std::string& text);
    // Marks a start address outside the drive's data array (red, the range as its hint);
    // false when it is outside.
    bool Mark_Start_Address(QLineEdit* edit);
    // Refuses a value outside the range the data set gives the parameter.
    void Check_Para_Range(int axis, int index, int64_t value) const;
    // Moves the value texts of the data array grid; false when an address leaves the array.
    std::string Cell_Text(int address) const;
    void Set_Cell_Text(int address, const std::string& text);
    int Array_Size() const;
    void Init_Form();
    void Axis_Tab_Rule();
    bool Is_On_Line() const;
    // Runs the main window's on/off-line switch when the device is off-line.
    void Go_On_Line();
    void Show_Cap_State(bool enabled, QPushButton* button, QLabel* status, QCheckBox* online, const char* head);
    // Bits 1..3 of a capture or compare options word, from its X1..X3 boxes.
    static int32_t X_Option_Bits(const QCheckBox* x1, const QCheckBox* x2, const QCheckBox* x3);
    void Lock_Page_Controls();
    void FormClose();
    bool bClosed = false;
};
