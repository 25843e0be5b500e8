// The dashboard's parameter page (see the header).
#include "Dashboard/TDashboard_Page_Para_F.h"

#include "Communication/BASE_COMM.h"
#include "Dashboard/Dashboard_Page_Rules.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/CUDG_CONTAINER_T2.h"
#include "param/TParaM_Grid_FrameF.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Section of the caption file from which Lang_Update re-captions this page.
const char* const pp_kSec = "Dashboard_Page_Para_F";
const char* const pp_kShowFailed = "Failed to show the parameter group";
const char* const pp_kStationFailed = "Getting device station failed!";

// Hands back the control it tags, with its own type, so that Build_Form can create, tag and store
// a control in one expression.
template <class W>
W* pp_tag(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

// A failure the page met while it looked at the data set, apart from the set being busy.
struct pp_Busy {};

} // namespace

// Builds the controls only. The device arrives with Setup_Linked_Objects, and the grid is made by
// the first Show_Para_Group.
TDashboard_Page_Para_F::TDashboard_Page_Para_F(QWidget* owner) : QWidget(owner)
{
    vcl::tag_form(this, "TForm", "Dashboard_Page_Para_F");
    Build_Form();
}

// The grid is a child of palTin, so the QWidget destructor would delete it too, but only after
// UDG_Setup is gone. Deleting it here also takes it out of its parent's child list, so it is not
// deleted twice.
TDashboard_Page_Para_F::~TDashboard_Page_Para_F()
{
    // The grid goes first, then the setup (a member).
    delete pParaGridFrame;
    pParaGridFrame = nullptr;
}

// Creates the header row and the empty palTin, into whose layout the grid frame is put later.
void TDashboard_Page_Para_F::Build_Form()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    palHeader = pp_tag(new QWidget(this), "TPanel", "palHeader");
    auto* h = new QHBoxLayout(palHeader);
    btnRefresh = pp_tag(new QPushButton("Refresh", palHeader), "TButton", "btnRefresh");
    cbxUDG_GRP_List = pp_tag(new QComboBox(palHeader), "TComboBox", "cbxUDG_GRP_List");
    cbxUDG_GRP_List->setMinimumContentsLength(16);
    cbxAxisList = pp_tag(new QComboBox(palHeader), "TComboBox", "cbxAxisList");
    cbxSpreadAllAx = pp_tag(new QCheckBox("All Axes", palHeader), "TCheckBox", "cbxSpreadAllAx");
    cbxUDG_Setup = pp_tag(new QComboBox(palHeader), "TComboBox", "cbxUDG_Setup");
    cbxNormalGrpList = pp_tag(new QComboBox(palHeader), "TComboBox", "cbxNormalGrpList");
    rgrpGrpType = pp_tag(new QGroupBox("Group Type", palHeader), "TRadioGroup", "rgrpGrpType");
    auto* r = new QHBoxLayout(rgrpGrpType);
    rgrpGrpType0 = new QRadioButton("Normal Group", rgrpGrpType);
    rgrpGrpType1 = new QRadioButton("User Defined Group", rgrpGrpType);
    r->addWidget(rgrpGrpType0);
    r->addWidget(rgrpGrpType1);
    // Checked from the start, so Group_Kind answers 1 until cbxNormalGrpListChange selects the
    // normal kind.
    rgrpGrpType1->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{btnRefresh, cbxUDG_GRP_List, cbxAxisList, cbxSpreadAllAx,
                                                      cbxUDG_Setup, cbxNormalGrpList, rgrpGrpType})
        h->addWidget(w);
    h->addStretch(1);
    // The normal-group mode and the setup choice stay hidden: the page shows the
    // dashboard's setup.
    cbxUDG_Setup->hide();
    cbxNormalGrpList->hide();
    rgrpGrpType->hide();
    // These two stay hidden until Setup_Para_Group_List finds a Kip-family drive.
    cbxAxisList->hide();
    cbxSpreadAllAx->hide();
    top->addWidget(palHeader);

    palTin = pp_tag(new QWidget(this), "TPanel", "palTin");
    auto* t = new QVBoxLayout(palTin);
    t->setContentsMargins(0, 0, 0, 0);
    top->addWidget(palTin, 1);

    // The lists are wired to activated, which Qt emits for a choice by the user and not for
    // setCurrentIndex. Code that selects an entry therefore has to call the handler itself.
    connect(btnRefresh, &QPushButton::clicked, this, [this] { btnRefreshClick(); });
    connect(cbxUDG_Setup, &QComboBox::activated, this, [this] { cbxUDG_SetupChange(); });
    connect(cbxUDG_GRP_List, &QComboBox::activated, this, [this] { cbxUDG_GRP_ListChange(); });
    connect(cbxNormalGrpList, &QComboBox::activated, this, [this] { cbxNormalGrpListChange(); });
    // Passes the list as sender, which makes the handler redraw the grid; a null sender only
    // refills the group list.
    connect(cbxAxisList, &QComboBox::activated, this, [this] { cbxAxisListChange(cbxAxisList); });
    connect(cbxSpreadAllAx, &QCheckBox::clicked, this, [this] { cbxSpreadAllAxClick(); });
}

// A missing device or a missing link counts as off line.
bool TDashboard_Page_Para_F::On_Line() const
{
    BASE_COMM* link = pDevice ? pDevice->Get_Comm() : nullptr;
    return link && link->Is_Open();
}

CParaM_Worker* TDashboard_Page_Para_F::Worker() const { return pDevice ? pDevice->Get_ParaM_Worker() : nullptr; }

// The default argument is evaluated at the call, so name and line are those of the handler that
// reports, not of this method.
void TDashboard_Page_Para_F::Report(const std::string& text, const std::source_location& where)
{
    const std::string name(ErrMsg::Function_Name(where.function_name()));
    const int line = static_cast<int>(where.line());
    ErrMsg::Log_Err(400, text, "", name, line);
    Add_Msg_Time(text + name + "():#L" + std::to_string(line));
}

int TDashboard_Page_Para_F::Group_Kind() const
{
    if (rgrpGrpType0->isChecked()) return 0;
    if (rgrpGrpType1->isChecked()) return 1;
    return -1;
}

// Any kind other than 0 selects the user-defined button. No handler is wired to the two buttons,
// so the caller has to redraw.
void TDashboard_Page_Para_F::Set_Group_Kind(int kind)
{
    (kind == 0 ? rgrpGrpType0 : rgrpGrpType1)->setChecked(true);
}

// ---------------- what the motion page calls ----------------
bool TDashboard_Page_Para_F::Setup_Linked_Objects(DEVICE_APP* device, CParaM_Worker* worker)
{
    try {
        // The device is set before anything else because the axis list, the station and the data
        // set are all obtained through it.
        pDevice = device;
        // The set is looked up again from the device at each use; this one only names it.
        pParaWorker = worker;
        Setup_Para_Group_List();
        pParaWorker = nullptr;
        for (int i = 0; i < cbxUDG_Setup->count(); ++i)
            if (cbxUDG_Setup->itemText(i) == QLatin1String(dashpage::Dashboard_Setup_Name)) {
                // If no entry has the dashboard's name, entry 0 stays selected and
                // cbxUDG_SetupChange returns without loading a setup.
                cbxUDG_Setup->setCurrentIndex(i);
                break;
            }
        cbxUDG_SetupChange();
        // Index 1 is the second group. The choice has to follow cbxUDG_SetupChange, which clears
        // and refills this list.
        cbxUDG_GRP_List->setCurrentIndex(1);
        cbxUDG_GRP_ListChange();
        Lang_Update();
        // Comes last because a refresh returns at once while there is no grid, and the grid is
        // made by the redraw above.
        btnRefreshClick();
        // The steps report their own failures and their results are not looked at, so true means
        // only that no exception came through to here.
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
    }
    return false;
}

// Stores the station and draws nothing. Show_Para_Group takes the station from the axis list again
// before it draws.
bool TDashboard_Page_Para_F::Set_Acive_AXID(int32_t station)
{
    nStation = station;
    return true;
}

bool TDashboard_Page_Para_F::Lang_Update()
{
    IniCfg_Caption::LoadCaption(this, pp_kSec);
    return true;
}

// ---------------- the page's steps ----------------
bool TDashboard_Page_Para_F::Load_Para_Grid_Form()
{
    try {
        // The frame is made once and then refilled by each redraw. If its constructor throws, the
        // pointer stays null and the next call tries again.
        if (!pParaGridFrame) {
            pParaGridFrame = new TParaM_Grid_FrameF(palTin);
            palTin->layout()->addWidget(pParaGridFrame);
            pParaGridFrame->move(0, 0);
            pParaGridFrame->show();
        }
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
    }
    return false;
}

bool TDashboard_Page_Para_F::Setup_Para_Group_List()
{
    try {
        cbxNormalGrpList->clear();
        cbxUDG_Setup->clear();
        cbxUDG_GRP_List->clear();
        const bool kip = pDevice && pDevice->DevInf.Is_Kip_Family();
        cbxSpreadAllAx->setVisible(kip);
        cbxAxisList->setVisible(kip);
        // The axis list is filled first because the station is parsed from its selected entry. The
        // station in turn picks the unit whose captions fill the normal-group list; the null
        // sender keeps the grid from being drawn yet.
        Setup_Axis_List();
        Get_Selected_Station();
        cbxAxisListChange(nullptr);

        // Has to run before the scan, which lists the setups it finds at that moment.
        dashpage::Seed_Dashboard_Setup();
        CUDG_CONTAINER_T2 store;
        store.Scan_UDG_Files();   // a missing folder lists nothing
        // Entry 0 is a prompt and not a setup, so the setup names start at index 1 and
        // cbxUDG_SetupChange ignores index 0.
        cbxUDG_Setup->addItem(QString::fromStdString(
            IniCfg::Get_Caption("ParaList_F", "cbUDG_Setup.0.Cap", "<User Defined Group Setup>")));
        for (const std::string& name : store.SetupNameList) cbxUDG_Setup->addItem(QString::fromStdString(name));
        cbxUDG_Setup->setCurrentIndex(0);
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
    }
    return false;
}

bool TDashboard_Page_Para_F::Setup_Axis_List()
{
    cbxAxisList->clear();
    nStation = 0;
    // Outside the Kip family an empty list and station 0 are the normal result, hence true.
    if (!pDevice || !pDevice->DevInf.Is_Kip_Family()) return true;
    try {
        std::vector<std::string> texts;
        pDevice->HWC_Get_All_DM_Axis_Text_List(texts, false, true);
        for (const std::string& t : texts) cbxAxisList->addItem(QString::fromStdString(t));
        cbxAxisList->setCurrentIndex(1);
        return true;
    } catch (const std::exception&) {
        // The value -2 marks a station that could not be determined; Get_Selected_Station uses the
        // same mark.
        nStation = -2;
        MyShowMessage(pp_kStationFailed, "");
    }
    return false;
}

// Sets nStation as well as returning it. When the selected text yields no station it shows a
// message and leaves -2, with which the callers go on to their unit lookup, so they have to test
// the unit they get.
int32_t TDashboard_Page_Para_F::Get_Selected_Station()
{
    if (!pDevice || !pDevice->DevInf.Is_Kip_Family()) {
        nStation = 0;
        return nStation;
    }
    if (const auto st = dashpage::Station_Of_Axis_Entry(cbxAxisList->currentText().toStdString())) {
        nStation = *st;
        return nStation;
    }
    nStation = -2;
    MyShowMessage(pp_kStationFailed, "");
    return nStation;
}

int32_t TDashboard_Page_Para_F::Get_Normal_Group_ID()
{
    // The group number is read out of the caption text, not taken from the list index. The
    // captions that cbxAxisListChange puts in the list must therefore stay readable for
    // Normal_Group_Of_Caption.
    const auto gid = dashpage::Normal_Group_Of_Caption(cbxNormalGrpList->currentText().toStdString());
    if (!gid) {
        MyShowMessage(pp_kShowFailed, "");
        return 0;
    }
    Add_Msg_Time("gid=" + std::to_string(*gid));
    return *gid;
}

// Every redraw of the grid goes through here. It settles station, group kind and layout, looks the
// unit up under the guard, and fills the grid after the guard is released. False means that the
// user has been shown a refusal or a failure.
bool TDashboard_Page_Para_F::Show_Para_Group()
{
    try {
        Get_Selected_Station();
        Load_Para_Grid_Form();
        const int kind = Group_Kind();
        const dashpage::Grid_Layout layout = dashpage::Layout_For(kind, cbxSpreadAllAx->isChecked(), nStation);
        CUDG_GROUP group;
        int32_t gid = 0;
        if (kind == 1) {
            // A negative index means that there is no group to show, for instance after a setup
            // failed to load and its groups were cleared.
            const int idx = dashpage::Group_Index_For(cbxUDG_GRP_List->currentIndex(), int(UDG_Setup.paraGroupList.size()));
            if (idx < 0) throw platform::app_error("UDG group is null!");
            UDG_Setup.nActiveGroupIndex = idx;
            // A copy of the group, so the entry in UDG_Setup is not what the grid call receives.
            group = UDG_Setup.paraGroupList[size_t(idx)];
        } else {
            gid = Get_Normal_Group_ID();
        }
        // These two layouts show a single unit and so need one for the station; the all-axes
        // layouts go on without it, with a layout id of 0.
        const bool one_unit = layout == dashpage::Grid_Layout::Dashboard || layout == dashpage::Grid_Layout::Group_One_Axis;
        CParaM_Worker* set = Worker();
        int32_t lid = 0;
        {
            // The unit is found again now: a read-all may have replaced it since the last use.
            CParaM_DS_Guard guard(set);
            // pp_Busy has no base class, so it passes by the std::exception handler and the user
            // reads the busy text instead of the general failure.
            if (!guard) throw pp_Busy{};
            pParaWorker = set;
            pMUnit = set ? set->Get_MUnit_By_StationID(nStation) : nullptr;
            // The layout id is the one thing taken from the unit. It is copied out because the
            // unit may be replaced as soon as the guard is gone.
            if (pMUnit) lid = pMUnit->nLayoutID;
            const bool found = pMUnit != nullptr;
            pParaWorker = nullptr;
            pMUnit = nullptr;
            if (one_unit && !found) throw platform::app_error("No unit of station " + std::to_string(nStation));
        }
        bool ok = false;
        // Runs outside the guard's block; the grid is given the set and the layout id, not the
        // unit pointer.
        switch (layout) {
        case dashpage::Grid_Layout::UDG_All_Axes:
            ok = pParaGridFrame->Setup_Grid_UDG_1GAA(nullptr, pDevice, set, group);
            if (!ok) throw platform::app_error("Setup_Para_Frame_UDG_1GAA() failed!");
            break;
        case dashpage::Grid_Layout::Dashboard:
            ok = pParaGridFrame->Setup_Grid_Dashboard(nullptr, pDevice, set, lid, group);
            if (!ok) throw platform::app_error("Setup_Para_Frame_Dashboard_1G1A() failed!");
            break;
        case dashpage::Grid_Layout::Group_All_Axes: pParaGridFrame->Setup_Grid_1GAA(nullptr, pDevice, set, gid); break;
        case dashpage::Grid_Layout::Group_One_Axis:
            pParaGridFrame->Setup_Grid_1G1A(nullptr, pDevice, set, lid, gid);
            break;
        }
        pParaGridFrame->Set_Font_Size(8, Get_DPI_Scale());
        return true;
    } catch (const pp_Busy&) {
        MyShowMessage(CParaM_DS_Guard::Busy_Text, "");
    } catch (const std::exception&) {
        MyShowMessage(pp_kShowFailed, "");
    }
    return false;
}

// ---------------- handlers ----------------
void TDashboard_Page_Para_F::btnRefreshClick()
{
    // Without a grid there are no shown values to refresh, so this returns silently, before the
    // off-line message.
    if (!pParaGridFrame) return;
    if (!On_Line()) {
        MyShowMessage(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"), "");
        return;
    }
    try {
        pParaGridFrame->Flash_All_Par_From_Drive_For_UDG_1G1A();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Refresh parameters failed! \n\n") + e.what(), "");
    }
}

void TDashboard_Page_Para_F::cbxUDG_SetupChange()
{
    if (cbxUDG_Setup->currentIndex() <= 0) return;   // the caption entry
    try {
        // Starts from an empty setup so that no group of the former one remains beside the loaded
        // ones.
        UDG_Setup = CUDG_SETUP{};
        UDG_Setup.bModified = true;
        CUDG_CONTAINER_T2 store;
        if (!store.Open_UDG_Setup(cbxUDG_Setup->currentText().trimmed().toStdString(), UDG_Setup)) {
            // A failed read leaves a partial setup: no group of it is offered.
            UDG_Setup.paraGroupList.clear();
            cbxUDG_GRP_List->clear();
            throw platform::app_error(store.Get_Last_Error());
        }
        cbxUDG_GRP_List->clear();
        // One entry for each group in the setup's order, with no prompt entry in front, unlike the
        // setup list.
        for (const CUDG_GROUP& g : UDG_Setup.paraGroupList)
            cbxUDG_GRP_List->addItem(QString::fromStdString(g.strGroupCaption));
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

void TDashboard_Page_Para_F::cbxUDG_GRP_ListChange()
{
    try {
        // The kind is set first because Show_Para_Group reads it back from the radio buttons.
        Set_Group_Kind(1);
        Show_Para_Group();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TDashboard_Page_Para_F::cbxNormalGrpListChange()
{
    try {
        Set_Group_Kind(0);
        Show_Para_Group();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TDashboard_Page_Para_F::cbxAxisListChange(QObject* sender)
{
    try {
        Get_Selected_Station();
        QStringList captions;
        // The outcome is carried out of the guarded block in these flags and the captions, so the
        // busy message and the control updates run after the guard is released.
        bool busy = false, found = false;
        {
            CParaM_Worker* set = Worker();
            CParaM_DS_Guard guard(set);
            if (!guard) {
                busy = true;
            } else {
                pParaWorker = set;
                pMUnit = set ? set->Get_MUnit_By_StationID(nStation) : nullptr;
                found = pMUnit != nullptr;
                if (found)
                    for (int32_t i = 0; i < pMUnit->Get_Total_Group_Num(); ++i)
                        captions << QString::fromStdString(pMUnit->Get_Group_Caption_By_Index(i));
                pParaWorker = nullptr;
                pMUnit = nullptr;
            }
        }
        if (busy) {
            MyShowMessage(CParaM_DS_Guard::Busy_Text, "");
            return;
        }
        // When the station has no unit, the normal-group list keeps its former entries.
        if (found) {
            // Keeps the chosen position across the refill if it still exists: index 3 stays in a
            // list of five entries and becomes 0 in a list of three.
            const int keep = cbxNormalGrpList->currentIndex();
            cbxNormalGrpList->clear();
            cbxNormalGrpList->addItems(captions);
            cbxNormalGrpList->setCurrentIndex(keep >= 0 && keep < cbxNormalGrpList->count() ? keep : 0);
        }
        if (sender) Show_Para_Group();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

// The state of the box is not passed on: Show_Para_Group reads it when it chooses the layout.
void TDashboard_Page_Para_F::cbxSpreadAllAxClick() { Show_Para_Group(); }
