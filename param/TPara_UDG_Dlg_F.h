// The user-defined group dialog: the user builds named setups of parameter groups, each
// setup one file of the setup folder (CUDG_CONTAINER_T2), and exports, imports and
// switches the user-defined parameter descriptions. The parameter editor makes it for one
// modal showing with its data set's setup, its data set, its device and itself, and frees
// it afterwards. The dialog edits a copy of the setup; files change only through the
// store, and the editor's setup only through OK.
//
// Names typed for setups are trimmed and must name a file the setup list shows back
// (CUDG_CONTAINER_T2::Is_Name_Allowed). Every edit of a group's list or of a group's name
// marks the setup modified, so choosing another setup asks the save question. A rename
// writes the new file first and deletes the old one only once the new one exists.
//
// User-interface thread only. The device and the data set are the editor's (not owned);
// the dialog is modal over the editor, which keeps both while it shows. Reads of the data
// set take the data set's guard and give way while a parameter action holds it.
#pragma once
#include "app/Vcl_Dialog.h"
#include "param/CUDG_CONTAINER_T2.h"
#include "param/CUDG_SETUP.h"

#include <string>

class CParaM_Worker;
class DEVICE_MODULE;
class UDG_Dialog_Editor;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

class TPara_UDG_Dlg_F : public Vcl_Dialog {
    Q_OBJECT
public:
    // The editor's dialog: a copy of its setup, its data set, device and itself.
    TPara_UDG_Dlg_F(QWidget* owner, const CUDG_SETUP& setup, CParaM_Worker* data_set, DEVICE_MODULE* device,
                    UDG_Dialog_Editor* editor);
    // Without device, data set or editor: the parameter lists stay empty and OK and "Set"
    // call no editor.
    explicit TPara_UDG_Dlg_F(QWidget* owner);
    ~TPara_UDG_Dlg_F() override;

    void FormActivate() override;
    CUDG_SETUP* Get_UDG_Setup() { return &UDG_Setup; }

    // The modal result of the "Close" button.
    static constexpr int Close_Result = 11;

    // ---- "UDG Setting" ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* tabUDG = nullptr;
    QWidget* tabUDPD = nullptr;
    QGroupBox* gbUDGSetup = nullptr;
    QComboBox* cbUDG_setup_list = nullptr;
    QPushButton* btUDG_setup_add = nullptr;
    QPushButton* btUDG_setup_del = nullptr;
    QPushButton* btUDG_setup_modify = nullptr;
    QPushButton* bbtExportUDG = nullptr;
    QPushButton* bbtImportUDG = nullptr;
    QGroupBox* gbUserGroupNameEdit = nullptr;
    QComboBox* cbUDG_Group_List = nullptr;
    QPushButton* btAddUserGroup = nullptr;
    QPushButton* btDeleteUserGroup = nullptr;
    QPushButton* btModifyUserGroup = nullptr;
    QPushButton* btUDG_Save_Worker = nullptr;
    QGroupBox* GroupBox9 = nullptr;
    QListWidget* lbGP = nullptr;
    QListWidget* lbPN = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    QListWidget* lbxUDGParaList = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QPushButton* BitBtn10 = nullptr;   // ">>>"
    QPushButton* BitBtn9 = nullptr;    // "<<<"
    QLabel* stParName = nullptr;
    QPushButton* BitBtn8 = nullptr;    // OK: saves and hands the setup to the editor
    // ---- "UDG Parameter description" ----
    QGroupBox* grpbxUDPD = nullptr;
    QCheckBox* cbxEnableUDPD = nullptr;
    QPushButton* bbtImportUDPD = nullptr;
    QPushButton* btnUDPDOK = nullptr;
    // ---- on the form ----
    QPushButton* BitBtn6 = nullptr;   // Cancel
    QPushButton* BitBtn4 = nullptr;   // Close

    // Handlers (the controls' signals call them; list and combo choices are the user's).
    void lbGPClick();
    void lbPNClick();
    void lbPNDblClick();
    void BitBtn10Click();
    void BitBtn9Click();
    void btnUpClick();
    void btnDownClick();
    void lbxUDGParaListClick();
    void cbUDG_setup_listChange();
    void btUDG_setup_addClick();
    void btUDG_setup_delClick();
    void btUDG_setup_modifyClick();
    void cbUDG_Group_ListChange();
    void btAddUserGroupClick();
    void btDeleteUserGroupClick();
    void btModifyUserGroupClick();
    void btUDG_Save_WorkerClick();
    void BitBtn8Click();
    void bbtExportUDGClick();
    void bbtImportUDGClick();
    void bbtImportUDPDClick();
    void cbxEnableUDPDClick();
    void btnUDPDOKClick();

private:
    void Build();
    void UI_Show_Para_Groups();
    void UI_Show_Setup_List();
    void UI_Show_Setup();
    void UI_Show_Group_Paras(const CUDG_GROUP* group);
    void UI_Update_Group_Paras(CUDG_GROUP* group);
    bool UI_Add_Para_Caption(const QString& caption);
    void Ask_Save_Modified_Setup();
    // Stores the setup's file; false (message shown) for a setup without a name or a
    // failed write.
    bool Save_Setup_File(bool replace_and_rescan);
    void Clamp();
    CUDG_GROUP* Current_Group();
    // Stores the shown list into the current group (after the clamp).
    void Store_List();
    // The group number of an lbGP row: its index, -3 for the motor group's row.
    int Group_Of_Row(int row) const;
    void Fill_Para_Names(int group);
    // A trimmed setup name typed by the user, or a refusal shown (empty result).
    std::string Checked_New_Setup_Name(const std::string& typed);

    CUDG_SETUP UDG_Setup;
    CUDG_CONTAINER_T2 UDG_Container;
    CParaM_Worker* pDataSet = nullptr;
    DEVICE_MODULE* pDevice = nullptr;
    UDG_Dialog_Editor* pEditor = nullptr;
};
