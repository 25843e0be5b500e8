// The option dialog of the whole-set parameter actions ("Parameter Function Settings"):
// one per device, made by the device's parameter system and owned by the main window. The
// caller opens the page of an action (10 read, 20 write, 30 copy between axes, 40 compare,
// 50 load on going on-line), shows the dialog modally and, after OK, asks the action's
// collector for the option record it hands to the parameter worker thread. The dialog
// never talks to the drive; the copy page loads its source into a local copy data set of
// its own, and the load page saves two settings. The fill rules are core functions
// (param/ParaM_Option_Fill); the dialog gathers its controls' states for them.
#pragma once
#include "app/Vcl_Dialog.h"

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

class CPARAM_COPY_AXIS_OPT;
class CParaM_Worker;
class DEVICE_APP;
struct CPARAM_READ_OPT;
struct CPARM_CMP_MA_OPT;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

// A radio group: a titled box of radio buttons, one of them chosen. Choosing an item from
// code runs the change handler, as a user's choice does.
class Option_Radio_Group : public QWidget {
    Q_OBJECT
public:
    Option_Radio_Group(QWidget* parent, const char* name, const QString& caption, const QStringList& items, int index);
    int Item_Index() const;
    void Set_Item_Index(int index);
    QRadioButton* Item(int index) const;
    int Count() const;
    QGroupBox* Box() const { return box_; }
    std::function<void()> on_click;

private:
    QGroupBox* box_ = nullptr;
};

// A collapsible panel of a category group: a heading that opens and closes the body.
// Each panel opens and closes on its own; `on_expand` runs after it opened.
class Vcl_Category_Panel : public QWidget {
    Q_OBJECT
public:
    Vcl_Category_Panel(QWidget* parent, const char* name, const QString& caption);
    QWidget* Body() const { return body_; }
    QToolButton* Header() const { return header_; }
    bool Collapsed() const { return collapsed_; }
    void Expand();
    void Collapse();
    std::function<void()> on_expand;

protected:
    bool event(QEvent* e) override;

private:
    void Show_State();
    QToolButton* header_ = nullptr;
    QWidget* body_ = nullptr;
    bool collapsed_ = false;
};

class TParaM_Setting_F : public Vcl_Dialog {
    Q_OBJECT
public:
    enum Action { Read = 10, Write = 20, Copy = 30, Compare = 40, Load = 50 };

    explicit TParaM_Setting_F(QWidget* owner = nullptr);
    // Frees the local copy data set.
    ~TParaM_Setting_F() override;

    // Captions of section "ParaForm_F".
    void FormActivate() override;

    // Keeps the action, device and data set, then shows only the action's page with its
    // lists rebuilt; the radio choices, file names and load boxes keep their states.
    void Open_Setting_Page(int action, DEVICE_APP* device, CParaM_Worker* ds);

    // ---- the collectors: each catches its failure, logs it (404), writes it to the
    // message pane, keeps it as the calling thread's last-error text and gives false ----
    bool Get_Read_Opt(CPARAM_READ_OPT& rec);
    bool Get_Write_Opt(std::vector<int32_t>& stations, int32_t& write_kind);
    bool Get_Cmp_Opt(CPARM_CMP_MA_OPT& rec);
    // A failure also shows "Open file failed! :" and the text in a box.
    bool Get_Copy_Opt(CPARAM_COPY_AXIS_OPT& rec);
    // Writes "Auto_Load_In_OnLine" and "Auto_Load_Ask" of section "Para_Property" and saves
    // the settings file; false without one or when the write fails.
    bool Save_Load_Option();
    void Get_Load_Option(bool& auto_reload, bool& ask_every_time) const;
    // The calling thread's last-error text (empty when it has set none).
    std::string Get_Last_Error() const;

    // ---- the list builders and helpers ----
    bool Show_AxisStationList();
    bool Show_Axis_Group_To_VCL_CheckList();
    bool Get_UI_CheckListBox_DetAxisList(std::vector<int32_t>& stations);
    // The station of an axis text; -1, logged and written to the message pane, for a text
    // naming none.
    int Cvt_Ax_String_To_ID(const QString& text);
    bool Create_Local_Worker();
    bool UI_Init_Copy_Grid();

    int Action() const { return nAction; }
    DEVICE_APP* Device() const { return pDevice; }
    CParaM_Worker* Data_Set() const { return pWorker; }
    CParaM_Worker* Local_Copy() const { return pLocalWorker; }
    int Selected_Copy_Row() const { return nCopyRow; }
    // The all-groups caption (key "All_GRP" of section "General").
    static QString All_Groups_Caption();

    // ---- event handlers ----
    void ragReadOptClick();
    void cbxCpy_Sel_All_AxClick();
    void cbxCMP_MA_AllAxClick();
    void lstbxCpySrcStaClick();
    void chkbxCpyDetStaClick();
    void btnCMP_MA_File_SrcClick();
    void btnCMP_MA_File_DetClick();
    void rgbCMP_DA_TargetListClick();
    void radgrpCpySrcClick();
    void bbtnFileClick();
    void btnCpyNextClick();
    void catPalCpy_Opt2Expand();
    void strgCopyFileSelectCell(int col, int row);
    void cmbxCopyAxFileCloseUp();
    void cbxCpy_Sel_All_GrpClick();
    void chkbxCpyDetGrpClick();
    void pgcSetTypeChange();

    // The copy grid's drop-down geometry: the grid's default row height and line width.
    static constexpr int Copy_Grid_Row_Height = 24;
    static constexpr int Copy_Grid_Line_Width = 1;

    // ---- controls (component names as objectName) ----
    QStackedWidget* pgcSetType = nullptr;
    QWidget* tbsReadOpt = nullptr;
    QWidget* tbsWriteOpt = nullptr;
    QWidget* tbsCpySet = nullptr;
    QWidget* tbsCpySet2 = nullptr;
    QWidget* tbsCompareOpt = nullptr;
    QWidget* tabParaLoadOpt = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    // read
    Option_Radio_Group* ragReadOpt = nullptr;
    QWidget* palReadOpt = nullptr;
    QWidget* palAxisSelection = nullptr;
    QLabel* stCpyHeadAx_Det = nullptr;
    QCheckBox* cbxCpy_Sel_All_Ax = nullptr;
    QListWidget* chkbxCpyDetSta = nullptr;
    // write
    QLabel* lbHeadAxis = nullptr;
    QListWidget* cklstbxMUnit = nullptr;
    QLabel* lbHeadWriteSection = nullptr;
    Option_Radio_Group* rdgpOption = nullptr;
    // the unshown same-area copy page
    QWidget* palCopyAxSelection = nullptr;
    QLabel* stCpyHeadAx_Src = nullptr;
    QListWidget* lstbxCpySrcSta = nullptr;
    // copy between axes
    Vcl_Category_Panel* catPalCpy_Opt1 = nullptr;
    Vcl_Category_Panel* catPalCpy_Opt2 = nullptr;
    Vcl_Category_Panel* catPalCpy_Opt3 = nullptr;
    Option_Radio_Group* radgrpCpySrc = nullptr;
    QWidget* palCpy = nullptr;
    QPushButton* bbtnFile = nullptr;
    QLineEdit* edCpyFile = nullptr;
    QPushButton* btnCpyNext = nullptr;
    QTableWidget* strgCopyFile = nullptr;
    QComboBox* cmbxCopyAxFile = nullptr;
    QCheckBox* cbxCpy_Sel_All_Grp = nullptr;
    QListWidget* chkbxCpyDetGrp = nullptr;
    QWidget* palWirteOpt1 = nullptr;
    QWidget* palWirteOpt2 = nullptr;
    Option_Radio_Group* ragpCopyTarget = nullptr;
    // compare
    QTabWidget* pgcCompare = nullptr;
    QWidget* tabCMP_Diff_Ax = nullptr;
    QWidget* tabCMP_Multi_Ax = nullptr;
    QListWidget* lbxCMP_DA_AxList_Src = nullptr;
    Option_Radio_Group* rgpCMP_DA_SrcValTypeOpt = nullptr;
    Option_Radio_Group* rgpCMP_DA_SrcOpt = nullptr;
    QLineEdit* edCMP_DA_File_Src = nullptr;
    QListWidget* lbxCMP_DA_AxList_Det = nullptr;
    Option_Radio_Group* rgpCMP_DA_DetValTypeOpt = nullptr;
    Option_Radio_Group* rgpCMP_DA_DetOpt = nullptr;
    QPushButton* rgbCMP_DA_TargetList = nullptr;
    QLineEdit* edCMP_DA_File_Det = nullptr;
    Option_Radio_Group* rbxCMP_MA_ValType_Src = nullptr;
    Option_Radio_Group* rbxCMP_MA_Target_Src = nullptr;
    QLineEdit* edCMP_MA_File_Src = nullptr;
    QPushButton* btnCMP_MA_File_Src = nullptr;
    Option_Radio_Group* rbxCMP_MA_ValType_Det = nullptr;
    Option_Radio_Group* rbxCMP_MA_Target_Det = nullptr;
    QPushButton* btnCMP_MA_File_Det = nullptr;
    QLineEdit* edCMP_MA_File_Det = nullptr;
    QCheckBox* cbxCMP_MA_AllAx = nullptr;
    QListWidget* cklbxCMP_MA_Ax = nullptr;
    // load
    QLabel* stAskLoadPara = nullptr;
    QCheckBox* ckbParaProp_AutoLoad = nullptr;
    QCheckBox* ckbParaProp_Ask = nullptr;

private:
    void Build_Read_Page();
    void Build_Write_Page();
    void Build_Copy_Pages();
    void Build_Compare_Page();
    void Build_Load_Page();
    // Logs (404, "TParaM_Setting_F::<method>"), writes to the message pane, keeps the text
    // as the last-error text; false.
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // The dialog height for a page, scaled where the page asks for it.
    void Set_Height(int h);
    // Runs the open-file dialog and puts the choice into the edit, selecting item 2 of
    // the radio group.
    void Choose_File(QLineEdit* edit, Option_Radio_Group* group);
    // Sets every entry of a check list, the way the "all" boxes do.
    static void Check_All(QListWidget* list, bool on);
    // Puts the target-axis panel onto a parent at a place.
    void Place_Axis_Panel(QWidget* parent, int left, int top);

    DEVICE_APP* pDevice = nullptr;
    CParaM_Worker* pWorker = nullptr;        // not owned
    CParaM_Worker* pLocalWorker = nullptr;   // owned
    int nAction = -1;
    int nCopyRow = -1;
    // While set, the group list's clicks rebuild nothing (marks set from a cell).
    bool bGroupClicksDetached = false;
    // While set, unchecking "all group" leaves the group marks as they are.
    bool bAllGroupClickDetached = false;
};
