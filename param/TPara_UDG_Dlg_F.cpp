/*
 * Edits one setup of user defined parameter groups: the user picks, names and fills its groups
 * from the device's parameter lists, and the setup goes to a file through UDG_Container or to the
 * editor behind pEditor. UDG_Setup is the working copy, but the rows of the group on show live in
 * lbxUDGParaList until Store_List parses them back into that group. Handlers that switch the
 * group, open another setup or write the setup therefore call Store_List first, and UI_Show_Setup
 * then rebuilds the widgets from UDG_Setup. Edits set bModified, which decides whether the user is
 * asked to save before another setup is opened or added. The second page imports a parameter
 * description file and switches its use on the device.
 */
#include "param/TPara_UDG_Dlg_F.h"

#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Input_form.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TPara_Wizard_Base_F.h"
#include "param/UDG_Dialog_Editor.h"
#include "param/UDG_Dialog_Rules.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Row 0 of the setup combo box. The setup names start at row 1, so the handlers take a row of 0 or
// below as "no setup picked".
const char* const Placeholder = "<User Defined Group Setup>";
const char* const Name_Null = "Unable to add a new Setup! \nThe setup name is null !";
const char* const Name_Existing = "The setup name is existing! \nPlease use another name!";
const char* const No_Group = "Please add or select a group!";
// In a Qt filter string ";;" parts the entries.
const char* const UDG_Filter = "UDG File (*.xml);;All files (*)";
// The main window's open dialog's own filter, which the description import keeps.
const char* const Open_Filter = "All files (*);;Parameter File (*.par);;Scope Data File (*.scp)";

// The parent given owns the button and deletes it. The tag puts the class and component name on
// the widget, so each name passed in has to stay that of the member it is stored in.
QPushButton* button(const char* text, const char* vcl_class, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    vcl::tag(b, vcl_class, name);
    return b;
}

QGroupBox* group_box(const char* title, const char* name, QWidget* parent)
{
    auto* g = new QGroupBox(QString::fromUtf8(title), parent);
    vcl::tag(g, "TGroupBox", name);
    return g;
}

// Without multi the list keeps Qt's single selection. With it, Ctrl and Shift pick several rows,
// which the >>> and <<< buttons and the row moves work on.
QListWidget* list_box(const char* name, bool multi, QWidget* parent)
{
    auto* l = new QListWidget(parent);
    vcl::tag(l, "TListBox", name);
    if (multi) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return l;
}

// All the bytes of a file; false with the system's error code when it cannot be read.
bool read_all(const fs::path& p, std::string& bytes, int& err)
{
    // Cleared first, so that a value left by an earlier call is not reported as this file's error.
    // When the open fails without setting errno, ENOENT is reported, so a failure never comes with
    // code 0.
    errno = 0;
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        err = errno ? errno : ENOENT;
        return false;
    }
    // Replaces what the caller's string held. An empty file is no failure: it gives an empty
    // string and true.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        err = errno ? errno : EIO;
        return false;
    }
    return true;
}

} // namespace

// The other constructor runs first and builds all the widgets, so Build must not use the data set,
// the device, the editor or the setup: they are set only after it. The widgets get their contents
// in FormActivate.
TPara_UDG_Dlg_F::TPara_UDG_Dlg_F(QWidget* owner, const CUDG_SETUP& setup, CParaM_Worker* data_set,
                                 DEVICE_MODULE* device, UDG_Dialog_Editor* editor)
    : TPara_UDG_Dlg_F(owner)
{
    pDataSet = data_set;
    pDevice = device;
    pEditor = editor;
    UDG_Setup.Assign(setup);
}

TPara_UDG_Dlg_F::TPara_UDG_Dlg_F(QWidget* owner)
    : Vcl_Dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    Build();
}

TPara_UDG_Dlg_F::~TPara_UDG_Dlg_F() = default;

// Makes the widgets, lays them out and connects them. No data is read here, so the lists and combo
// boxes stay empty until FormActivate. The names given to the tags are those of the members.
void TPara_UDG_Dlg_F::Build()
{
    vcl::tag_form(this, "TPara_UDG_Dlg_F", "Para_UDG_Dlg_F");
    setWindowTitle("User Defined Group");
    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    // Made without a parent: addTab below hands both pages to the tab widget, which owns them from
    // then on.
    tabUDG = new QWidget;
    vcl::tag(tabUDG, "TTabSheet", "tabUDG");
    tabUDPD = new QWidget;
    vcl::tag(tabUDPD, "TTabSheet", "tabUDPD");
    PageControl1->addTab(tabUDG, "UDG Setting");
    PageControl1->addTab(tabUDPD, "UDG Parameter description");

    // The setup box and the group box side by side above the two lists.
    auto* page = new QGridLayout(tabUDG);
    gbUDGSetup = group_box("[Setup] Setup Name Edit", "gbUDGSetup", tabUDG);
    auto* setup_lay = new QGridLayout(gbUDGSetup);
    cbUDG_setup_list = new QComboBox(gbUDGSetup);
    vcl::tag(cbUDG_setup_list, "TComboBox", "cbUDG_setup_list");
    btUDG_setup_add = button("Add", "TButton", "btUDG_setup_add", gbUDGSetup);
    btUDG_setup_del = button("delete", "TButton", "btUDG_setup_del", gbUDGSetup);
    btUDG_setup_modify = button("Rename ", "TButton", "btUDG_setup_modify", gbUDGSetup);
    bbtExportUDG = button("export UDG setup", "TBitBtn", "bbtExportUDG", gbUDGSetup);
    bbtImportUDG = button("import UDG setup", "TBitBtn", "bbtImportUDG", gbUDGSetup);
    setup_lay->addWidget(cbUDG_setup_list, 0, 0, 1, 3);
    setup_lay->addWidget(btUDG_setup_add, 1, 0);
    setup_lay->addWidget(btUDG_setup_del, 1, 1);
    setup_lay->addWidget(btUDG_setup_modify, 1, 2);
    setup_lay->addWidget(bbtExportUDG, 2, 0, 1, 2);
    setup_lay->addWidget(bbtImportUDG, 2, 2);

    gbUserGroupNameEdit = group_box("[Group] User Defined Group Name Editor", "gbUserGroupNameEdit", tabUDG);
    auto* group_lay = new QGridLayout(gbUserGroupNameEdit);
    cbUDG_Group_List = new QComboBox(gbUserGroupNameEdit);
    vcl::tag(cbUDG_Group_List, "TComboBox", "cbUDG_Group_List");
    btAddUserGroup = button("Add", "TButton", "btAddUserGroup", gbUserGroupNameEdit);
    btDeleteUserGroup = button("delete", "TButton", "btDeleteUserGroup", gbUserGroupNameEdit);
    btModifyUserGroup = button("Rename", "TButton", "btModifyUserGroup", gbUserGroupNameEdit);
    btUDG_Save_Worker = button("Save ", "TButton", "btUDG_Save_Worker", gbUserGroupNameEdit);
    group_lay->addWidget(cbUDG_Group_List, 0, 0, 1, 4);
    group_lay->addWidget(btAddUserGroup, 1, 0);
    group_lay->addWidget(btDeleteUserGroup, 1, 1);
    group_lay->addWidget(btModifyUserGroup, 1, 2);
    group_lay->addWidget(btUDG_Save_Worker, 1, 3);

    GroupBox9 = group_box("Parameter List", "GroupBox9", tabUDG);
    auto* para_lay = new QHBoxLayout(GroupBox9);
    lbGP = list_box("lbGP", false, GroupBox9);
    lbPN = list_box("lbPN", true, GroupBox9);
    para_lay->addWidget(lbGP, 1);
    para_lay->addWidget(lbPN, 2);

    auto* middle = new QVBoxLayout;
    BitBtn10 = button(">>>", "TBitBtn", "BitBtn10", tabUDG);
    BitBtn9 = button("<<<", "TBitBtn", "BitBtn9", tabUDG);
    middle->addStretch(1);
    middle->addWidget(BitBtn10);
    middle->addWidget(BitBtn9);
    middle->addStretch(1);

    GroupBox8 = group_box("User Defined Group Parameter Editor", "GroupBox8", tabUDG);
    auto* udg_lay = new QGridLayout(GroupBox8);
    lbxUDGParaList = list_box("lbxUDGParaList", true, GroupBox8);
    btnUp = button("Up", "TButton", "btnUp", GroupBox8);
    btnDown = button("Down", "TButton", "btnDown", GroupBox8);
    // Nothing is selected in the list yet. A click on one of its rows enables both buttons.
    btnUp->setEnabled(false);
    btnDown->setEnabled(false);
    udg_lay->addWidget(lbxUDGParaList, 0, 0, 1, 2);
    udg_lay->addWidget(btnUp, 1, 0);
    udg_lay->addWidget(btnDown, 1, 1);

    stParName = new QLabel(tabUDG);
    vcl::tag(stParName, "TStaticText", "stParName");
    stParName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    stParName->setWordWrap(true);
    BitBtn8 = button("OK", "TBitBtn", "BitBtn8", tabUDG);

    // The grid has three columns: the parameter side in column 0, the >>> and <<< buttons in
    // column 1 and the user's group in column 2. Only row 1, with the lists, takes up extra
    // height.
    page->addWidget(gbUDGSetup, 0, 0);
    page->addWidget(gbUserGroupNameEdit, 0, 2);
    page->addWidget(GroupBox9, 1, 0);
    page->addLayout(middle, 1, 1);
    page->addWidget(GroupBox8, 1, 2);
    page->addWidget(stParName, 2, 0, 1, 2);
    page->addWidget(BitBtn8, 2, 2, Qt::AlignRight);
    page->setRowStretch(1, 1);

    auto* udpd_page = new QVBoxLayout(tabUDPD);
    grpbxUDPD = group_box("User defined parameter descriptions", "grpbxUDPD", tabUDPD);
    auto* udpd_lay = new QVBoxLayout(grpbxUDPD);
    cbxEnableUDPD = new QCheckBox("enable user defined parameter description", grpbxUDPD);
    vcl::tag(cbxEnableUDPD, "TCheckBox", "cbxEnableUDPD");
    bbtImportUDPD = button("import user defined parameter description files", "TBitBtn", "bbtImportUDPD", grpbxUDPD);
    btnUDPDOK = button("Set", "TButton", "btnUDPDOK", grpbxUDPD);
    udpd_lay->addWidget(cbxEnableUDPD);
    udpd_lay->addWidget(bbtImportUDPD);
    udpd_lay->addWidget(btnUDPDOK, 0, Qt::AlignLeft);
    udpd_page->addWidget(grpbxUDPD);
    udpd_page->addStretch(1);

    auto* bottom = new QHBoxLayout;
    BitBtn6 = button("Cancel", "TBitBtn", "BitBtn6", this);
    BitBtn4 = button("Close", "TBitBtn", "BitBtn4", this);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn6);
    bottom->addWidget(BitBtn4);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(bottom);

    // The lambdas drop the signals' arguments: the handlers read rows and selections from the
    // widgets, so a handler can also be called directly once the widgets are set.
    connect(lbGP, &QListWidget::itemClicked, this, [this] { lbGPClick(); });
    connect(lbPN, &QListWidget::itemClicked, this, [this] { lbPNClick(); });
    connect(lbPN, &QListWidget::itemDoubleClicked, this, [this] { lbPNDblClick(); });
    connect(lbxUDGParaList, &QListWidget::itemClicked, this, [this] { lbxUDGParaListClick(); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { BitBtn10Click(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
    // activated comes only from the user's choice, unlike currentIndexChanged. UI_Show_Setup and
    // UI_Show_Setup_List can thus refill the combo boxes and set their rows without setting off
    // the change handlers, which would store a half-filled list. The group combo box below relies
    // on the same.
    connect(cbUDG_setup_list, &QComboBox::activated, this, [this] { cbUDG_setup_listChange(); });
    connect(btUDG_setup_add, &QPushButton::clicked, this, [this] { btUDG_setup_addClick(); });
    connect(btUDG_setup_del, &QPushButton::clicked, this, [this] { btUDG_setup_delClick(); });
    connect(btUDG_setup_modify, &QPushButton::clicked, this, [this] { btUDG_setup_modifyClick(); });
    connect(cbUDG_Group_List, &QComboBox::activated, this, [this] { cbUDG_Group_ListChange(); });
    connect(btAddUserGroup, &QPushButton::clicked, this, [this] { btAddUserGroupClick(); });
    connect(btDeleteUserGroup, &QPushButton::clicked, this, [this] { btDeleteUserGroupClick(); });
    connect(btModifyUserGroup, &QPushButton::clicked, this, [this] { btModifyUserGroupClick(); });
    connect(btUDG_Save_Worker, &QPushButton::clicked, this, [this] { btUDG_Save_WorkerClick(); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
    connect(bbtExportUDG, &QPushButton::clicked, this, [this] { bbtExportUDGClick(); });
    connect(bbtImportUDG, &QPushButton::clicked, this, [this] { bbtImportUDGClick(); });
    connect(bbtImportUDPD, &QPushButton::clicked, this, [this] { bbtImportUDPDClick(); });
    // A state set by the activation counts as a click, as the user's does.
    connect(cbxEnableUDPD, &QCheckBox::toggled, this, [this] { cbxEnableUDPDClick(); });
    connect(btnUDPDOK, &QPushButton::clicked, this, [this] { btnUDPDOKClick(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { done(Close_Result); });
    resize(760, 520);
}

// The setup names must be listed before UI_Show_Setup, which looks for the name of UDG_Setup among
// those rows.
void TPara_UDG_Dlg_F::FormActivate()
{
    UI_Show_Para_Groups();
    UI_Show_Setup_List();
    UI_Show_Setup();
    IniCfg_Caption::LoadCaption(this, "Para_UDG_Dlg_F");
    // If this changes the box, toggled fires and cbxEnableUDPDClick writes the value just read
    // back to the device, which leaves it as it was.
    if (pDevice) cbxEnableUDPD->setChecked(pDevice->Is_UDPD_Enabled());
}

// ---------------- the parameter lists ----------------

int TPara_UDG_Dlg_F::Group_Of_Row(int row) const
{
    // Translates a row of lbGP into the group number the data layer is asked for. Normal groups
    // stand in order from row 0, so row and number agree; the PM row is known by its text and has
    // the number -3. With three normal groups, rows 0 to 2 give 0 to 2, and the PM row 3 gives -3.
    // A row that does not exist comes back unchanged.
    const QListWidgetItem* it = lbGP->item(row);
    if (it && it->text().contains("PM")) return -3;
    return row;
}

void TPara_UDG_Dlg_F::Fill_Para_Names(int group)
{
    // Cleared before the data set is asked for, so that a busy or absent data set leaves an empty
    // list and not the names of the group shown before.
    lbPN->clear();
    // Held to the end of the method, since the unit is read up to the last name. When the guard is
    // not got, the message box opens with nothing held.
    CParaM_DS_Guard guard(pDataSet);
    if (!guard) {
        MyShowMessage(TPara_Wizard_Base_F::Data_Set_Busy_Text());
        return;
    }
    const CParaM_MUnit* unit = pDataSet ? pDataSet->Get_First_DM_MUnit() : nullptr;
    if (!unit) return;
    const int32_t count = unit->Get_Group_Capacity_by_GID(group);
    QStringList names;
    // One row for each index from 0 up, without gaps: lbPNClick takes the row number as the
    // parameter's index, so a name must not be skipped or sorted here.
    for (int32_t i = 0; i < count; ++i) names << QString::fromStdString(unit->Get_GPID_Name(group, i));
    lbPN->addItems(names);
}

void TPara_UDG_Dlg_F::UI_Show_Para_Groups()
{
    // Without a data set the method ends before the lists are cleared, and they stay as they are.
    if (!pDataSet) {
        MyShowMessage("Unable to get parameter information!");
        return;
    }
    lbGP->clear();
    lbPN->clear();
    {
        // The inner block gives the guard back before Fill_Para_Names, which takes one of its own.
        CParaM_DS_Guard guard(pDataSet);
        if (!guard) {
            MyShowMessage(TPara_Wizard_Base_F::Data_Set_Busy_Text());
            return;
        }
        const CParaM_MUnit* unit = pDataSet->Get_First_DM_MUnit();
        if (!unit) {
            MyShowMessage("Unable to get parameter information!");
            return;
        }
        for (int32_t g = 0; g < unit->Get_Normal_Group_Num(); ++g) lbGP->addItem("Group " + QString::number(g));
        // Group_Of_Row finds this row by the "PM" in its text. A caption without these letters
        // would be taken for the normal group after the last one.
        if (pDevice && pDevice->Is_PM_Group_Display()) lbGP->addItem("Group PM");
    }
    // Setting the row from code does not send itemClicked, so lbGPClick does not run and the names
    // of group 0 are filled in by the next call.
    lbGP->setCurrentRow(0);
    Fill_Para_Names(0);
    btnUp->setEnabled(false);
    btnDown->setEnabled(false);
}

void TPara_UDG_Dlg_F::lbGPClick()
{
    const int row = lbGP->currentRow();
    if (row < 0) return;
    Fill_Para_Names(Group_Of_Row(row));
}

// Shows the identifier and description of the parameter clicked, joined by a colon. The row in
// lbPN is the parameter's index in its group, while the group's row first goes through
// Group_Of_Row. Without a device the label keeps its text.
void TPara_UDG_Dlg_F::lbPNClick()
{
    const int index = lbPN->currentRow();
    if (!pDevice || index < 0 || lbGP->currentRow() < 0) return;
    const int group = Group_Of_Row(lbGP->currentRow());
    const int station = pDevice->DevInf.Is_Kip_Family() ? 1 : 0;
    const std::string text = pDevice->Get_Para_ID_Text(station, group, index) + ":" +
                             pDevice->PARA_Get_Desc_Text(station, group, index);
    stParName->setText(QString::fromStdString(text));
}

// ---------------- the setup shown ----------------

void TPara_UDG_Dlg_F::UI_Show_Setup_List()
{
    // Scans the files again, so setups written or deleted since then are taken in. Row n of the
    // combo box is then entry n - 1 of SetupNameList. Clearing loses the row chosen, which is why
    // the callers follow with UI_Show_Setup.
    UDG_Container.Scan_UDG_Files();
    cbUDG_setup_list->clear();
    cbUDG_setup_list->addItem(Placeholder);
    for (const std::string& n : UDG_Container.SetupNameList) cbUDG_setup_list->addItem(QString::fromStdString(n));
}

// Shows UDG_Setup in all the widgets of the setup: its row, its groups and the rows of its active
// group. The list box is refilled from the group, so rows that Store_List has not taken over
// before this call are lost.
void TPara_UDG_Dlg_F::UI_Show_Setup()
{
    const QString name = QString::fromStdString(UDG_Setup.strUDG_setup_name);
    // Stays -1 when no file bears the setup's name, for example after its file was deleted; the
    // combo box then shows no row at all, not the placeholder.
    int row = -1;
    for (int i = 0; i < cbUDG_setup_list->count(); ++i)
        if (cbUDG_setup_list->itemText(i) == name) row = i;
    cbUDG_setup_list->setCurrentIndex(row);

    cbUDG_Group_List->clear();
    for (const CUDG_GROUP& g : UDG_Setup.paraGroupList)
        cbUDG_Group_List->addItem(QString::fromStdString(g.strGroupCaption));
    const int32_t count = int32_t(UDG_Setup.paraGroupList.size());
    // Brings the index into range before it is used. With two groups an index of 5 becomes 0. With
    // no group it ends as -1, for which Current_Group gives null and the list box is left empty.
    if (UDG_Setup.nActiveGroupIndex < 0 || UDG_Setup.nActiveGroupIndex >= count) UDG_Setup.nActiveGroupIndex = 0;
    cbUDG_Group_List->setCurrentIndex(count ? UDG_Setup.nActiveGroupIndex : -1);
    if (count == 0) UDG_Setup.nActiveGroupIndex = -1;
    UI_Show_Group_Paras(Current_Group());
}

void TPara_UDG_Dlg_F::UI_Show_Group_Paras(const CUDG_GROUP* group)
{
    // Cleared before the null test, so that "no group" shows an empty list and not the last
    // group's rows.
    lbxUDGParaList->clear();
    if (!group) return;
    QStringList captions;
    for (const CUDG_PARA_DS& p : group->paraList) captions << QString::fromStdString(p.strCap);
    lbxUDGParaList->addItems(captions);
}

// The way back from the list box to the group. The group's parameters are thrown away and parsed
// anew from the captions in row order, so what was added, removed or moved on screen reaches the
// group only here. A row carries nothing but its caption, which must therefore hold all that
// Parse_Para_Caption needs.
void TPara_UDG_Dlg_F::UI_Update_Group_Paras(CUDG_GROUP* group)
{
    if (!group) return;
    group->paraList.clear();
    for (int i = 0; i < lbxUDGParaList->count(); ++i)
        CParaM_Function::Parse_Para_Caption(group, lbxUDGParaList->item(i)->text().toStdString());
}

void TPara_UDG_Dlg_F::Clamp()
{
    UDG_Setup.nActiveGroupIndex = udg_rules::Clamp_Group_Index(UDG_Setup.nActiveGroupIndex, UDG_Setup.paraGroupList.size());
}

// Null when there is no active group. The pointer leads into paraGroupList, so adding or erasing a
// group can make it invalid: fetch it again after such a change instead of keeping it.
CUDG_GROUP* TPara_UDG_Dlg_F::Current_Group()
{
    const int32_t i = UDG_Setup.nActiveGroupIndex;
    if (i < 0 || size_t(i) >= UDG_Setup.paraGroupList.size()) return nullptr;
    return &UDG_Setup.paraGroupList[size_t(i)];
}

// Takes the rows shown into the active group. It must run while nActiveGroupIndex still names the
// group on screen; once the index has moved, the rows would overwrite another group. Without a
// group it stores nothing.
void TPara_UDG_Dlg_F::Store_List()
{
    Clamp();
    UI_Update_Group_Paras(Current_Group());
}

// Writes UDG_Setup as it stands, so callers run Store_List first to include the rows on screen. A
// failure has already been shown to the user when false comes back, so the callers here need not
// report it.
bool TPara_UDG_Dlg_F::Save_Setup_File(bool replace_and_rescan)
{
    // A setup without a name would be written as a file named ".xml" that no list shows.
    if (CUDG_CONTAINER_T2::Trim_Name(UDG_Setup.strUDG_setup_name).empty()) {
        MyShowMessage(Name_Null);
        return false;
    }
    const bool ok = replace_and_rescan ? UDG_Container.Save_Setup(UDG_Setup) : UDG_Container.Write_Setup_File(UDG_Setup);
    if (!ok) MyShowMessage(UDG_Container.Get_Last_Error());
    return ok;
}

// Saves only on Yes; with any other answer the caller simply goes on. Both callers run Store_List
// before, so that the file gets the rows on screen.
void TPara_UDG_Dlg_F::Ask_Save_Modified_Setup()
{
    if (!UDG_Setup.bModified) return;
    if (Dlg_YesNo_Box("The Setup is modified! \n\nDo you want to save the setup?") == mr::Yes) Save_Setup_File(true);
}

// Gives the name to use, or an empty string after telling the user why the typed one is refused.
// Empty can stand for "refused" because an empty name is itself refused. Since an existing name is
// turned down, adding does not overwrite a listed setup, and renaming a listed setup to its own
// name does not get as far as deleting the file just written.
std::string TPara_UDG_Dlg_F::Checked_New_Setup_Name(const std::string& typed)
{
    const std::string name = CUDG_CONTAINER_T2::Trim_Name(typed);
    if (name.empty()) {
        MyShowMessage(Name_Null);
        return {};
    }
    if (!CUDG_CONTAINER_T2::Is_Name_Allowed(name)) {
        MyShowMessage(CUDG_CONTAINER_T2::Name_Refused_Text);
        return {};
    }
    if (UDG_Container.Is_Setup_Exist(name)) {
        MyShowMessage(Name_Existing);
        return {};
    }
    return name;
}

// ---------------- setups ----------------

void TPara_UDG_Dlg_F::cbUDG_setup_listChange()
{
    try {
        // The rows on screen still belong to the setup being left, so they are stored, and saved
        // if wanted, before the new one replaces it.
        Store_List();
        Ask_Save_Modified_Setup();
        if (cbUDG_setup_list->currentIndex() <= 0) return;   // the placeholder keeps the setup
        // A save above may rescan the container's names, but the combo box is not refilled, so its
        // current text is still the name the user picked.
        const std::string name = CUDG_CONTAINER_T2::Trim_Name(cbUDG_setup_list->currentText().toStdString());
        CUDG_SETUP fresh;
        if (!UDG_Container.Open_UDG_Setup(name, fresh)) {
            // The partly read setup is dropped; the dialog's stays.
            MyShowMessage("Unable to find the Setup : " + name + " \n" + UDG_Container.Get_Last_Error());
            return;
        }
        UDG_Setup.Assign(fresh);
        // A setup opens at its first group; UI_Show_Setup turns this into -1 when it has none.
        UDG_Setup.nActiveGroupIndex = 0;
        UI_Show_Setup();
        // The setup now matches the file it was read from, so the next change of setup does not
        // ask to save it.
        UDG_Setup.bModified = false;
    } catch (const std::exception& e) {
        // Qt does not support exceptions that leave a slot, so an error while reading or saving
        // ends here as a message.
        MyShowMessage(e.what());
    }
}

void TPara_UDG_Dlg_F::btUDG_setup_addClick()
{
    Store_List();
    Ask_Save_Modified_Setup();
    std::string typed;
    if (Dlg_Input_Text("Please Enter Setup Name", "", typed) != mr::Ok) return;
    const std::string name = Checked_New_Setup_Name(typed);
    if (name.empty()) return;
    // The new setup is written to its file before the dialog takes it. If the write fails, the
    // dialog keeps the setup it had.
    CUDG_SETUP fresh;
    fresh.Set_Name(name);
    if (!UDG_Container.Write_Setup_File(fresh)) {
        MyShowMessage("Save a new Setup unsuccessfully! :" + name + " \n" + UDG_Container.Get_Last_Error());
        return;
    }
    UDG_Setup.Assign(fresh);
    // The rescan comes first: it puts the new name among the rows, where UI_Show_Setup then
    // selects it.
    UI_Show_Setup_List();
    UI_Show_Setup();
}

void TPara_UDG_Dlg_F::btUDG_setup_delClick()
{
    if (Dlg_YesNo_Box("Do you want to delete the Setup of User Defined Groups?") != mr::Yes) return;
    // The row the user sees names the file: the store's list may have been rescanned since
    // the rows were filled (a save rescans it), so a position in it could name another
    // setup. The placeholder row deletes nothing.
    const int row = cbUDG_setup_list->currentIndex();
    if (row > 0 && !UDG_Container.Delete_Setup_File(cbUDG_setup_list->itemText(row).toStdString())) {
        MyShowMessage("Unable to delete the Setup! : " + UDG_Container.Get_Last_Error());
        return;
    }
    UI_Show_Setup_List();
    UI_Show_Setup();
}

void TPara_UDG_Dlg_F::btUDG_setup_modifyClick()
{
    try {
        const std::string old_name = UDG_Setup.strUDG_setup_name;
        std::string typed;
        if (Dlg_Input_Text("Please Enter the Setup's new name", "", typed) != mr::Ok) return;
        // Checked before anything is stored, so a cancelled or refused rename leaves UDG_Setup
        // untouched.
        const std::string name = Checked_New_Setup_Name(typed);
        if (name.empty()) return;
        Store_List();
        // The new file first: only once it exists is the old one deleted, so a failed
        // write leaves the setup under its old name and file.
        CUDG_SETUP renamed;
        // The new name goes on a second setup, so UDG_Setup keeps the old one until the new file
        // is written.
        renamed.Assign(UDG_Setup);
        renamed.Set_Name(name);
        if (!UDG_Container.Write_Setup_File(renamed)) {
            MyShowMessage("Unable to save as a new file! : " + UDG_Container.Get_Last_Error());
            return;
        }
        UDG_Setup.Set_Name(name);
        // A setup that had no name has no old file to delete. If the deletion fails, the user is
        // told, but the new name stands and both files remain.
        if (!old_name.empty() && !UDG_Container.Delete_Setup_File(old_name))
            MyShowMessage("Unable to delete the old name file! : " + UDG_Container.Get_Last_Error());
        UI_Show_Setup_List();
        UI_Show_Setup();
    } catch (const std::exception&) {
        // Ends the action; what was written stays.
    }
}

// ---------------- groups ----------------

void TPara_UDG_Dlg_F::cbUDG_Group_ListChange()
{
    // The combo box already shows the new row, but nActiveGroupIndex is still the old group's. If
    // group 0 was shown and the user picks row 2, the list box is stored into group 0, and only
    // then does the index become 2. In the other order, group 2 would get the rows of group 0.
    Store_List();
    const int row = cbUDG_Group_List->currentIndex();
    UDG_Setup.nActiveGroupIndex = row < 0 ? 0 : row;
    UI_Show_Group_Paras(Current_Group());
}

void TPara_UDG_Dlg_F::btAddUserGroupClick()
{
    // Stored before the new group becomes the active one, while the rows still belong to the group
    // on screen.
    Store_List();
    std::string name;
    if (Dlg_Input_Text("Please Enter the new Group Name", "", name) != mr::Ok) return;
    if (CUDG_CONTAINER_T2::Trim_Name(name).empty()) {
        MyShowMessage("Unable to add a new group! \nThe group name is null !");
        return;
    }
    CUDG_GROUP g;
    // The name is trimmed only for the empty test; the caption keeps what was typed.
    g.strGroupCaption = name;
    UDG_Setup.Add_Group(g);
    // The new group is the last and becomes the active one: after adding to two groups the index
    // is 2.
    UDG_Setup.nActiveGroupIndex = int32_t(UDG_Setup.paraGroupList.size()) - 1;
    UI_Show_Setup();
}

// Store_List is not needed: the rows on screen are those of the group that goes. The index rule
// gets the list's size after the erase, and UI_Show_Setup then shows the group the index names.
void TPara_UDG_Dlg_F::btDeleteUserGroupClick()
{
    UDG_Setup.bModified = true;
    const int row = cbUDG_Group_List->currentIndex();
    if (row >= 0 && size_t(row) < UDG_Setup.paraGroupList.size())
        UDG_Setup.paraGroupList.erase(UDG_Setup.paraGroupList.begin() + row);
    UDG_Setup.nActiveGroupIndex =
        udg_rules::Group_Index_After_Delete(row, UDG_Setup.nActiveGroupIndex, UDG_Setup.paraGroupList.size());
    UI_Show_Setup();
}

void TPara_UDG_Dlg_F::btModifyUserGroupClick()
{
    // Tested before the name is asked for, so the user does not type one for a group that is not
    // there.
    const int row = cbUDG_Group_List->currentIndex();
    if (row < 0 || size_t(row) >= UDG_Setup.paraGroupList.size()) {
        MyShowMessage(No_Group);
        return;
    }
    std::string name;
    if (Dlg_Input_Text("Please Enter the new Group Name", "", name) != mr::Ok) return;
    if (CUDG_CONTAINER_T2::Trim_Name(name).empty()) {
        MyShowMessage("Unable to modify the group name! \nThe group name is null !");
        return;
    }
    // UI_Show_Setup below refills the list box from the group, so the unsaved rows have to be
    // stored first. This does not change the number of groups, so row stays valid.
    Store_List();
    UDG_Setup.paraGroupList[size_t(row)].strGroupCaption = name;
    UDG_Setup.nActiveGroupIndex = row;
    UDG_Setup.bModified = true;
    UI_Show_Setup();
}

// A caption stands once in a group. The comparison covers only the rows on screen, so the same
// parameter may also be in other groups. False means nothing was added, and the callers then leave
// bModified alone.
bool TPara_UDG_Dlg_F::UI_Add_Para_Caption(const QString& caption)
{
    for (int i = 0; i < lbxUDGParaList->count(); ++i)
        if (lbxUDGParaList->item(i)->text() == caption) return false;
    lbxUDGParaList->addItem(caption);
    return true;
}

void TPara_UDG_Dlg_F::BitBtn10Click()
{
    Clamp();
    // The rows added belong to the active group. Without one, Store_List would have nowhere to put
    // them and they would be lost.
    if (!Current_Group()) {
        MyShowMessage(No_Group);
        return;
    }
    bool changed = false;
    // The |= calls UI_Add_Para_Caption for each selected row, whatever came before; a || could
    // stop after the first row added. With three rows selected and one of them already listed, two
    // are added and the setup counts as modified.
    for (int i = 0; i < lbPN->count(); ++i)
        if (lbPN->item(i)->isSelected()) changed |= UI_Add_Para_Caption(lbPN->item(i)->text());
    if (changed) UDG_Setup.bModified = true;
}

void TPara_UDG_Dlg_F::lbPNDblClick()
{
    const QListWidgetItem* it = lbPN->currentItem();
    if (it && UI_Add_Para_Caption(it->text())) UDG_Setup.bModified = true;
}

void TPara_UDG_Dlg_F::BitBtn9Click()
{
    bool changed = false;
    // Goes from the last row to the first, because taking a row moves those below it up by one.
    // With rows 1 and 2 selected, row 2 goes and then row 1; going upwards, the old row 2 would
    // slip into place 1 and be passed over.
    for (int i = lbxUDGParaList->count(); i-- > 0;)
        if (lbxUDGParaList->item(i)->isSelected()) {
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete lbxUDGParaList->takeItem(i);
            changed = true;
        }
    if (changed) UDG_Setup.bModified = true;
}

// Once enabled, the two buttons stay so until the parameter groups are shown again. With nothing
// left to move, the move rule returns false and the click does nothing.
void TPara_UDG_Dlg_F::lbxUDGParaListClick()
{
    btnUp->setEnabled(true);
    btnDown->setEnabled(true);
}

namespace {

// Copies the texts and selection marks out of the widget, so that the move rules in udg_rules work
// on plain rows; show_rows puts the result back.
std::vector<udg_rules::Row> list_rows(const QListWidget* l)
{
    std::vector<udg_rules::Row> rows;
    for (int i = 0; i < l->count(); ++i) rows.push_back({l->item(i)->text().toStdString(), l->item(i)->isSelected()});
    return rows;
}

// Writes over the items in place and adds none, so rows must not be longer than the list: item()
// gives null past the end. Setting the selection along with the text keeps the moved rows
// selected, so the button can be pressed again to move them on.
void show_rows(QListWidget* l, const std::vector<udg_rules::Row>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        QListWidgetItem* it = l->item(int(i));
        it->setText(QString::fromStdString(rows[i].text));
        it->setSelected(rows[i].selected);
    }
}

} // namespace

// Only the list box changes here; the new order reaches the group with the next Store_List. A move
// that changes nothing leaves bModified as it was.
void TPara_UDG_Dlg_F::btnUpClick()
{
    std::vector<udg_rules::Row> rows = list_rows(lbxUDGParaList);
    if (!udg_rules::Move_Selected_Up(rows)) return;
    show_rows(lbxUDGParaList, rows);
    UDG_Setup.bModified = true;
}

void TPara_UDG_Dlg_F::btnDownClick()
{
    std::vector<udg_rules::Row> rows = list_rows(lbxUDGParaList);
    if (!udg_rules::Move_Selected_Down(rows)) return;
    show_rows(lbxUDGParaList, rows);
    UDG_Setup.bModified = true;
}

// ---------------- Save and OK ----------------

void TPara_UDG_Dlg_F::btUDG_Save_WorkerClick()
{
    // The file is written from UDG_Setup, so the rows on screen have to be in it first.
    Store_List();
    Save_Setup_File(false);
}

void TPara_UDG_Dlg_F::BitBtn8Click()
{
    Store_List();
    // The editor takes the setup also when its file could not be written (the reason was
    // shown); a setup without a name is refused whole.
    if (CUDG_CONTAINER_T2::Trim_Name(UDG_Setup.strUDG_setup_name).empty()) {
        MyShowMessage(Name_Null);
        return;
    }
    Save_Setup_File(true);
    // The editor is handed the setup after Store_List, so it gets the rows as shown. The dialog
    // stays open, and without an editor only the file is written.
    if (pEditor) pEditor->UDG_Update_Setup_From_Dlg(*Get_UDG_Setup());
}

// ---------------- export and import ----------------

void TPara_UDG_Dlg_F::bbtExportUDGClick()
{
    // What is exported is the file of the setup picked in the combo box, not UDG_Setup: changes
    // not yet saved are not in the copy.
    const std::string shown = cbUDG_setup_list->currentText().toStdString();
    if (CUDG_CONTAINER_T2::Trim_Name(shown).empty()) {
        MyShowMessage("Please select a setup to export!");
        return;
    }
    const QString target = prompt().save_file_name(this, "SaveDialog1", QString(), UDG_Filter);
    if (target.isEmpty()) return;
    fs::path source;
    if (!UDG_Container.Setup_File_Path(shown, source)) {
        std::string text = "Export the UDG setup file unsuccessfully! ";
        text += CUDG_CONTAINER_T2::Name_Refused_Text;
        MyShowMessage(text);
        return;
    }
    Add_Msg_Time(source.string());
    Add_Msg_Time(target.toStdString());
    std::string bytes;
    int err = 0;
    if (!read_all(source, bytes, err)) {
        MyShowMessage("Export the UDG setup file unsuccessfully! ERR=" + std::to_string(unsigned(err)));
        return;
    }
    std::string why;
    // Cleared so that the number in the message cannot come from an earlier call; it is 0 when the
    // write fails without setting errno.
    errno = 0;
    if (!platform::write_whole_file(target.toStdString(), bytes, &why)) {
        MyShowMessage("Export the UDG setup file unsuccessfully! ERR=" + std::to_string(unsigned(errno)) + " \n" + why);
        return;
    }
    MyShowMessage("Export the UDG setup file successfully!");
}

void TPara_UDG_Dlg_F::bbtImportUDGClick()
{
    const QString chosen = prompt().open_file_name(this, "OpenDialog", QString(), UDG_Filter);
    if (chosen.isEmpty()) return;
    const std::string fail = "Import the UDG setup file unsuccessfully! \n";
    const fs::path source = chosen.toStdString();
    // The file keeps its name in the folder: it must be one the setup list shows back.
    const std::string file_name = source.filename().string();
    const std::string ext = ".xml";
    // The size test comes first: it keeps the subtraction from wrapping on short names and refuses
    // a bare ".xml", which would leave an empty setup name. For "Axis.xml" the size is 8, the last
    // 4 characters are compared and the name is "Axis". The comparison heeds case, so "Axis.XML"
    // is refused.
    if (file_name.size() <= ext.size() || file_name.compare(file_name.size() - ext.size(), ext.size(), ext) != 0) {
        MyShowMessage(fail + "The file name does not end with \".xml\"!");
        return;
    }
    const std::string name = file_name.substr(0, file_name.size() - ext.size());
    fs::path target;
    if (!UDG_Container.Setup_File_Path(name, target)) {
        MyShowMessage(fail + CUDG_CONTAINER_T2::Name_Refused_Text);
        return;
    }
    // The bytes checked are the bytes copied.
    std::string bytes;
    int err = 0;
    if (!read_all(source, bytes, err)) {
        MyShowMessage(fail + std::strerror(err));
        return;
    }
    CUDG_XML_FILE_DS file;
    CUDG_SETUP check;
    // The file must open as a setup file and its first setup must be readable before anything is
    // written. The setup read into check is only a test and is dropped; the dialog goes on with
    // its own.
    if (!file.Open_UDG_Bytes(bytes, source.string()) || !file.Read_UDG_Setup(0, check)) {
        MyShowMessage(fail + file.Get_Last_Error());
        return;
    }
    // Asked only once the new file has passed the check, so the user is not asked to replace a
    // setup with a file that would then be refused.
    if (UDG_Container.Is_Setup_Exist(name) &&
        Dlg_YesNo_Box("The setup name is existing! \nDo you want to replace the setup?") != mr::Yes)
        return;
    std::string why;
    if (!platform::write_whole_file(target.string(), bytes, &why)) {
        MyShowMessage(fail + why);
        return;
    }
    MyShowMessage("Import the UDG setup file successfully!");
}

void TPara_UDG_Dlg_F::bbtImportUDPDClick()
{
    const QString chosen = prompt().open_file_name(this, "OpenDialog", QString(), Open_Filter);
    if (chosen.isEmpty()) return;
    std::string bytes;
    int err = 0;
    // The target is fixed, so the chosen file may have any name and replaces the descriptions
    // imported before.
    const fs::path target = platform::AppPaths::user_path("Language/UD_PARA_DESC.ini");
    std::error_code ec;
    // An error here is not reported by itself: without the folder the write below fails and gives
    // the message. A folder that already exists is no error.
    fs::create_directories(target.parent_path(), ec);
    // The write is tried only after the whole file was read, so an unreadable source leaves the
    // earlier descriptions in place.
    if (!read_all(chosen.toStdString(), bytes, err) || !platform::write_whole_file(target.string(), bytes)) {
        MyShowMessage("Import the user defined description file unsuccessfully!");
        return;
    }
    MyShowMessage("Import the user defined description file successfully!");
}

// Takes effect on the device at once, without waiting for the Set button.
void TPara_UDG_Dlg_F::cbxEnableUDPDClick()
{
    if (pDevice) pDevice->Set_UDPD_Enabled(cbxEnableUDPD->isChecked());
}

// The device already has the state of the check box, so all that is left is to have the editor
// update its texts.
void TPara_UDG_Dlg_F::btnUDPDOKClick()
{
    if (pEditor) pEditor->Update_Language(1);
}
