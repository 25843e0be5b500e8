// The multi-device scope's panel (see the header). Every handler catches what it raises:
// a failure is shown in the message box, never passed out of a Qt slot.
#include "Scope/Scope_UI_Page/TScope_MultiDeviceCH_F.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Helpers.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_graph_scope.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

using namespace scopevel;

namespace {
// Names both the form tag and the section the captions are loaded from. The constructor and
// Load_Caption share it so that the two stay in step.
constexpr const char* MDS_SECTION = "Scope_MultiDeviceCH_F";

// The device-list number between the first "#" and the first "]" of a title text; false
// when there are no digits alone between them.
bool Title_List_ID(const std::string& title, int& id)
{
    // For "[#12] Drive" the hash is at 1 and the bracket at 4, so the two characters from position
    // 2 are taken and id becomes 12. The test close <= hash + 1 refuses "#]" and also a bracket
    // that stands before the hash, where the length of the substring would wrap round.
    const size_t hash = title.find('#');
    const size_t close = title.find(']');
    if (hash == std::string::npos || close == std::string::npos || close <= hash + 1) return false;
    std::string digits = title.substr(hash + 1, close - hash - 1);
    // A sign or a blank counts as a non-digit, so "#-3]" and "# 3]" give false before anything is
    // parsed.
    for (const char ch : digits)
        if (ch < '0' || ch > '9') return false;
    return platform::parse_int_text(digits, id);
}

// The fixed test captures of the engineering "quick" button, as settings.
std::string Quick_File(const char* key, const char* file)
{
    // The built-in path under the user's directory is the default handed to ReadString, and it is
    // the whole answer when no settings file is open.
    const std::string def = (platform::AppPaths::user_dir() / "DevelData" / "Scope" / "Ballbar" / "E" / file).string();
    return IniCfg::pAppIni ? IniCfg::pAppIni->ReadString("Scope", key, def) : def;
}
} // namespace

// ---------------------------------------------------------------- category panel
MDS_Category_Panel::MDS_Category_Panel(const char* name, const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
{
    // A checkable group box plays the part of a collapsible panel: its check box is the fold mark,
    // and folding hides one inner widget that holds all the children, so the title stays on the
    // screen.
    named(this, "TCategoryPanel", name);
    setCheckable(true);
    setChecked(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    content_ = new QWidget(this);
    layout_ = new QVBoxLayout(content_);
    layout_->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content_);
    // Qt sends clicked for the user's action but not for setChecked, so Expand and Collapse called
    // from code never run OnExpand. The callers rely on this: a handler may expand or collapse
    // panels without starting itself again.
    connect(this, &QGroupBox::clicked, this, [this](bool on) {
        if (on) {
            Expand();
            // OnExpand is optional, and calling an empty std::function would throw. It runs after
            // the panel is open, so the handler sees the new state and may fold the panel again.
            if (OnExpand) OnExpand();
        } else {
            Collapse();
        }
    });
}

void MDS_Category_Panel::Expand()
{
    // The flag, the check mark and the content's visibility are three copies of one state. Change
    // them through Expand and Collapse so that they agree.
    bCollapsed = false;
    setChecked(true);
    content_->show();
}

void MDS_Category_Panel::Collapse()
{
    bCollapsed = true;
    setChecked(false);
    content_->hide();
}

// ---------------------------------------------------------------- the page
TScope_MultiDeviceCH_F::TScope_MultiDeviceCH_F(TScopeVel_F* owner, QWidget* parent) : QWidget(parent), pOwner(owner)
{
    vcl::tag_form(this, "TScope_MultiDeviceCH_F", MDS_SECTION);
    setWindowTitle("Scope Multi-Device ");
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    catPalGrpMain = named(new QWidget(this), "TCategoryPanelGroup", "catPalGrpMain");
    auto* grp = new QVBoxLayout(catPalGrpMain);
    grp->setContentsMargins(0, 0, 0, 0);
    top->addWidget(catPalGrpMain);

    // Builds a push button with its parent, its class tag and its object name in one step.
    auto button = [](QWidget* p, const char* name, const char* text) {
        return named(new QPushButton(text, p), "TButton", name);
    };
    catePalSink = new MDS_Category_Panel("catePalSink", QString::fromUtf8("裝置連結與設定"), catPalGrpMain);
    grp->addWidget(catePalSink);
    // Steps 1 to 3 have the connection panel's content as their parent, so folding catePalSink
    // hides them together without changing their own folded state.
    CategoryPanel1 = new MDS_Category_Panel("CategoryPanel1", QString::fromUtf8("Step1：選定裝置"), catePalSink->Content());
    CategoryPanel2 = new MDS_Category_Panel("CategoryPanel2", QString::fromUtf8("Step2：開啟示波器視窗"), catePalSink->Content());
    CategoryPanel3 = new MDS_Category_Panel("CategoryPanel3", QString::fromUtf8("Step3：連結裝置"), catePalSink->Content());
    for (MDS_Category_Panel* p : {CategoryPanel1, CategoryPanel2, CategoryPanel3}) catePalSink->Content_Layout()->addWidget(p);
    {
        // This grid starts without a parent and is hung into the panel's layout at the end of the
        // block. The widgets therefore get the content widget as their parent explicitly.
        auto* g = new QGridLayout;
        QWidget* c = CategoryPanel1->Content();
        g->addWidget(named(new QLabel("Device A", c), "TLabel", "Label1"), 0, 0);
        cbxDevList1 = named(new QComboBox(c), "TComboBox", "cbxDevList1");
        g->addWidget(cbxDevList1, 0, 1);
        g->addWidget(named(new QLabel("Device B", c), "TLabel", "Label2"), 1, 0);
        cbxDevList2 = named(new QComboBox(c), "TComboBox", "cbxDevList2");
        g->addWidget(cbxDevList2, 1, 1);
        btnShowDeviceList = button(c, "btnShowDeviceList", "Update devices list");
        btnAddDevice = button(c, "btnAddDevice", "Add device");
        g->addWidget(btnShowDeviceList, 2, 0);
        g->addWidget(btnAddDevice, 2, 1);
        CategoryPanel1->Content_Layout()->addLayout(g);
    }
    {
        QWidget* c = CategoryPanel2->Content();
        btnOpenDeviceForm_A = button(c, "btnOpenDeviceForm_A", "open  Device A Scope Form");
        btnOpenDeviceForm_B = button(c, "btnOpenDeviceForm_B", "open Device B Scope Form");
        stDev2_Hint = named(new QLabel(QString::fromUtf8("CH設定請到裝置B的畫面設定"), c), "TStaticText", "stDev2_Hint");
        for (QWidget* w : {static_cast<QWidget*>(btnOpenDeviceForm_A), static_cast<QWidget*>(btnOpenDeviceForm_B),
                           static_cast<QWidget*>(stDev2_Hint)})
            CategoryPanel2->Content_Layout()->addWidget(w);
    }
    btnSinkDevice = button(CategoryPanel3->Content(), "btnSinkDevice", "Sink");
    CategoryPanel3->Content_Layout()->addWidget(btnSinkDevice);

    catePalOp = new MDS_Category_Panel("catePalOp", QString::fromUtf8("操作版"), catPalGrpMain);
    grp->addWidget(catePalOp);
    CategoryPanel4 = new MDS_Category_Panel("CategoryPanel4", QString::fromUtf8("Step4：啟動示波器 (離線操作可跳過)"), catePalOp->Content());
    CategoryPanel5 = new MDS_Category_Panel("CategoryPanel5", QString::fromUtf8("Step5：關閉功能 (若不使用，務必關閉)"), catePalOp->Content());
    CategoryPanel6 = new MDS_Category_Panel("CategoryPanel6", QString::fromUtf8("位置對準"), catePalOp->Content());
    CategoryPanel7 = new MDS_Category_Panel("CategoryPanel7", "CH List", catePalOp->Content());
    for (MDS_Category_Panel* p : {CategoryPanel4, CategoryPanel5, CategoryPanel6, CategoryPanel7})
        catePalOp->Content_Layout()->addWidget(p);
    {
        auto* row = new QHBoxLayout;
        btnRun_MDS = button(CategoryPanel4->Content(), "btnRun_MDS", "Run");
        btnStop_MDS = button(CategoryPanel4->Content(), "btnStop_MDS", "Stop");
        row->addWidget(btnRun_MDS);
        row->addWidget(btnStop_MDS);
        CategoryPanel4->Content_Layout()->addLayout(row);
        btnUnSink = button(CategoryPanel5->Content(), "btnUnSink", "Close function");
        CategoryPanel5->Content_Layout()->addWidget(btnUnSink);
    }
    {
        QWidget* c = CategoryPanel6->Content();
        grbxAlign = named(new QGroupBox(QString::fromUtf8("位置對準 (針對Device B)"), c), "TGroupBox", "grbxAlign");
        auto* g = new QGridLayout(grbxAlign);
        g->addWidget(named(new QLabel(QString::fromUtf8("移動量"), grbxAlign), "TLabel", "Label3"), 0, 0);
        // The text is read by Move_Offset when a move button is pressed, and the debug button uses
        // the same number to pick a set of colours.
        edMoveOffset = named(new QLineEdit("5", grbxAlign), "TEdit", "edMoveOffset");
        g->addWidget(edMoveOffset, 0, 1);
        btnMoveLeft = button(grbxAlign, "btnMoveLeft", "left");
        btnMoveRight = button(grbxAlign, "btnMoveRight", "right");
        btnMoveUp = button(grbxAlign, "btnMoveUp", "up");
        btnMoveDown = button(grbxAlign, "btnMoveDown", "down");
        g->addWidget(btnMoveLeft, 1, 0);
        g->addWidget(btnMoveRight, 1, 1);
        g->addWidget(btnMoveUp, 2, 0);
        g->addWidget(btnMoveDown, 2, 1);
        // The item order matters: item 0 is Device A and item 1 is Device B, and Chosen_DIDX
        // passes the item's index on unchanged as the device index.
        ragrpSel = new Vcl_Radio_Group("ragrpSel", "Select Device", {"Device A", "Device B"}, grbxAlign);
        g->addWidget(ragrpSel, 3, 0, 1, 2);
        btnTrimFront = button(grbxAlign, "btnTrimFront", "Trim");
        btnMDS_File = button(grbxAlign, "btnMDS_File", "file...");
        g->addWidget(btnTrimFront, 4, 0);
        g->addWidget(btnMDS_File, 4, 1);
        chbxMDSCheckAll = named(new QCheckBox("Select all CH", grbxAlign), "TCheckBox", "chbxMDSCheckAll");
        g->addWidget(chbxMDSCheckAll, 5, 0, 1, 2);
        Button1 = button(grbxAlign, "Button1", "quick");
        Button2 = button(grbxAlign, "Button2", "debug");
        g->addWidget(Button1, 6, 0);
        g->addWidget(Button2, 6, 1);
        CategoryPanel6->Content_Layout()->addWidget(grbxAlign);
    }
    // The channel frames are placed by hand in the list's content.
    CategoryPanel7->Content()->setMinimumHeight(0);
    grp->addStretch(1);

    connect(btnShowDeviceList, &QPushButton::clicked, this, [this] { btnShowDeviceListClick(); });
    connect(btnAddDevice, &QPushButton::clicked, this, [this] { btnAddDeviceClick(); });
    connect(btnOpenDeviceForm_B, &QPushButton::clicked, this, [this] { btnOpenDeviceForm_BClick(); });
    connect(btnRun_MDS, &QPushButton::clicked, this, [this] { btnRun_MDSClick(); });
    connect(btnStop_MDS, &QPushButton::clicked, this, [this] { btnStop_MDSClick(); });
    connect(btnUnSink, &QPushButton::clicked, this, [this] { btnUnSinkClick(); });
    connect(btnMoveLeft, &QPushButton::clicked, this, [this] { btnMoveLeftClick(); });
    connect(btnMoveRight, &QPushButton::clicked, this, [this] { btnMoveRightClick(); });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { btnMoveUpClick(); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { btnMoveDownClick(); });
    connect(btnTrimFront, &QPushButton::clicked, this, [this] { btnTrimFrontClick(); });
    connect(btnMDS_File, &QPushButton::clicked, this, [this] { btnMDS_FileClick(); });
    connect(chbxMDSCheckAll, &QCheckBox::clicked, this, [this] { chbxMDSCheckAllClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // This signal also comes while Update_Device_List clears and refills the list, so the panels
    // may be refreshed in the middle of that. The connection is made after all the panels exist
    // because the refresh goes through their pointers.
    connect(cbxDevList2, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { UI_Refresh_Panels(); });
    // These two handlers run when the user opens a panel, not for the Expand and Collapse calls
    // below, so building the page never raises the "not assigned" message of catePalOpExpand.
    catePalOp->OnExpand = [this] { catePalOpExpand(); };
    catePalSink->OnExpand = [this] { catePalSinkExpand(); };

    catePalSink->Expand();
    catePalOp->Collapse();
}

TScope_MultiDeviceCH_F::~TScope_MultiDeviceCH_F()
{
    // The windows must not keep a coordinator that goes with this page.
    try {
        // An exception that left a destructor would end the program, so a failed release is
        // swallowed here and the frames are still freed after it.
        MDS_Worker.Release_Device_Scope();
    } catch (const std::exception&) {
    }
    UI_Free_CH_Frames();
}

void TScope_MultiDeviceCH_F::Say(const std::string& text, const std::string& detail) { MyShowMessage(text, detail); }

void TScope_MultiDeviceCH_F::Load_Caption() { IniCfg_Caption::LoadCaption(this, MDS_SECTION); }

void TScope_MultiDeviceCH_F::FormActivate() { Load_Caption(); }

void TScope_MultiDeviceCH_F::Set_Device(DEVICE_APP* device)
{
    // This device is the master (Device A) when the scope forms are opened, and it is left out of
    // the Device B list when that list is next filled.
    pDevice = device;
    UI_Refresh_Panels();
}

bool TScope_MultiDeviceCH_F::UI_Show_CH_Values()
{
    // Each frame shows its channel's value at the cursor: the value, its hex text and
    // the bit lamps, as the window's own frames do.
    try {
        // A failing frame does not stop the loop: the frames after it still show their values, and
        // the result is false if one or more failed. With no frames the result is true.
        bool ok = true;
        for (TCH_Frame* f : vCH_Frames)
            if (f && !f->Show_Value(0)) ok = false;
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

bool TScope_MultiDeviceCH_F::UI_Sync_CH_Colors()
{
    // Index 1 is Device B, whose channels the frames show. Frame i belongs to channel i because
    // UI_Create_CH_Frames builds them in channel order. The colour goes from the channel to the
    // frame, and a channel that is null leaves its frame as it was.
    CSCOPE_WORKER* w = MDS_Worker.Get_Scope_Worker(1);
    if (!w) return false;
    for (size_t i = 0; i < vCH_Frames.size(); ++i)
        if (CSCP_CHITEM_II* ch = w->Get_CH(int32_t(i))) vCH_Frames[i]->UI_Set_CH_Color(ch->nColor);
    return true;
}

bool TScope_MultiDeviceCH_F::UI_Sync_CH_Show()
{
    // Works like UI_Sync_CH_Colors, but carries the channel's Show flag to its frame. False means
    // that Device B has no scope worker, and then no frame is touched.
    CSCOPE_WORKER* w = MDS_Worker.Get_Scope_Worker(1);
    if (!w) return false;
    for (size_t i = 0; i < vCH_Frames.size(); ++i)
        if (CSCP_CHITEM_II* ch = w->Get_CH(int32_t(i))) vCH_Frames[i]->UI_Set_CH_Show_With_Trig_Redraw(ch->Show, false);
    return true;
}

void TScope_MultiDeviceCH_F::Update_Device_List()
{
    try {
        // The rows are read before clear(), which resets them. The choice is restored by row
        // number, not by device.
        const int i1 = cbxDevList1->currentIndex(), i2 = cbxDevList2->currentIndex();
        cbxDevList1->clear();
        cbxDevList2->clear();
        // Without a project both lists stay empty, and the restoring lines below then have nothing
        // to select.
        if (currentProject)
            for (Device* d : currentProject->DevVector) {
                if (!d) continue;
                const QString title = qs(d->Get_Dev_Title_Text());
                cbxDevList1->addItem(title);
                // Device B cannot be the page's own device, so the rows of the two lists can
                // differ: with devices X, Y and Z, and Y the page's device, Z is row 2 in the
                // first list and row 1 here. The serial number goes along as item data, but
                // btnOpenDeviceForm_BClick finds the device from the title text.
                if (d != pDevice) cbxDevList2->addItem(title, QVariant::fromValue<qulonglong>(d->Get_Serial_No()));
            }
        // The old row is restored when it still exists; in a list that became shorter, the row
        // chosen during filling stays.
        if (i1 < cbxDevList1->count()) cbxDevList1->setCurrentIndex(i1);
        if (i2 < cbxDevList2->count()) cbxDevList2->setCurrentIndex(i2);
        // If the list was empty before, i2 is -1, and setCurrentIndex(-1) has just dropped the row
        // that the first addItem had selected. This line puts row 0 back, so a list with entries
        // always ends with a Device B chosen.
        if (cbxDevList2->currentIndex() < 0 && cbxDevList2->count() > 0) cbxDevList2->setCurrentIndex(0);
    } catch (const std::exception&) {
    }
}

void TScope_MultiDeviceCH_F::btnShowDeviceListClick()
{
    Update_Device_List();
    UI_Refresh_Panels();
}

void TScope_MultiDeviceCH_F::btnAddDeviceClick()
{
    try {
        // The hook for adding a device belongs to the host program and may be unset; the button
        // then just rebuilds the lists. The rebuild comes after the hook so that a new device can
        // appear in them.
        if (const auto& f = Qt_Form_Registry::Host().add_new_device) f();
        Update_Device_List();
        DEVICE_APP::ScopeNodeClick(pDevice);
        UI_Refresh_Panels();
    } catch (const std::exception& e) {
        Say("Setting error \n" + std::string(e.what()));
    }
}

void TScope_MultiDeviceCH_F::btnOpenDeviceForm_BClick()
{
    try {
        // The master is set before Device B is looked up, so it stays set even when the lookup
        // fails.
        MDS_Worker.Set_Master(pDevice);
        int id = 0;
        Device* b = nullptr;
        // The device is found by the number in its title: a title with "#12]" asks the project for
        // device 12. An empty list gives an empty text, no number and so the message below.
        if (Title_List_ID(ss(cbxDevList2->currentText()), id) && currentProject) b = currentProject->Get_Device_By_Dev_No(id);
        if (!b) {
            Say("Device B is NULL!");
        } else {
            // The order counts: the client must be assigned and the forms opened before the frames
            // are made, since UI_Create_CH_Frames asks for Device B's readiness and its scope
            // worker.
            MDS_Worker.Set_Client(b);
            MDS_Worker.Open_Form(CSCP_MDS_WORKER::DIDX_CLIENTS);
            MDS_Worker.Open_Form(0);
            UI_Create_CH_Frames();
            // The frames already exist at this point, so a failed anchoring still leaves them in
            // the list. On success the page moves on from the connection panel to the operation
            // panel; as these are direct calls, catePalOpExpand does not check the devices again.
            if (MDS_Worker.Anchor_Device_Scope()) {
                catePalSink->Collapse();
                catePalOp->Expand();
            } else {
                Say("Anchor devices failed! \n\n" + MDS_Worker.asErrMsg);
            }
            Recompute_Op_Height();
        }
        UI_Refresh_Panels();
    } catch (const std::exception& e) {
        Say("Setting error \n" + std::string(e.what()));
    }
}

void TScope_MultiDeviceCH_F::UI_Free_CH_Frames()
{
    try {
        // The vector holds plain pointers to frames whose Qt parent is the channel list. Deleting
        // a frame also takes it off its parent, so it is not deleted a second time with the page.
        // The vector ends empty, which lets FormClose and the destructor both call this.
        while (!vCH_Frames.empty()) {
            delete vCH_Frames.back();
            vCH_Frames.pop_back();
        }
    } catch (const std::exception&) {
    }
}

bool TScope_MultiDeviceCH_F::UI_Create_CH_Frames()
{
    // The old frames go before the readiness check, so after a false return the list holds no
    // frames of an earlier Device B.
    UI_Free_CH_Frames();
    if (!MDS_Worker.Is_Device_Ready_By_DIDX(1)) {
        Say("Device B is not assigned!");
        return false;
    }
    // The worker is tested again in the loop condition: if it is null, no frame is made and the
    // panel shrinks to its empty height.
    CSCOPE_WORKER* w = MDS_Worker.Get_Scope_Worker(1);
    QWidget* list = CategoryPanel7->Content();
    int h = 0;
    for (int32_t n = 0; w && n < w->Get_CH_Count(); ++n) {
        auto* f = new TCH_Frame(list);
        f->setObjectName(QString("CH_UI_%1").arg(n));
        f->UI_Show_Scope_CH_Spec(w->pScpSpec);
        f->Setup_CH(pOwner, w, n);
        f->Layout_MDS_Type();
        // The height is read after Layout_MDS_Type, when the frame has its layout for this page.
        // Frames are stacked by hand at n * h, so with a height of 40 the third frame (n = 2) sits
        // at 80. This needs frames of equal height.
        h = f->height();
        f->move(0, n * h);
        // Device B's colours start at entry 8 of the colour settings: channel 0 takes 8 and
        // channel 3 takes 11.
        f->UI_Set_CH_Color(IniCfg::Get_Color(n + 8));
        f->show();
        vCH_Frames.push_back(f);
    }
    // Without channels the list keeps its 30 pixels of frame.
    const int content = h * int(vCH_Frames.size());
    // No layout measures the hand-placed frames, so the height has to be set here. Three frames of
    // 40 give a list of 120 and a panel of 150.
    list->setFixedHeight(content);
    CategoryPanel7->setFixedHeight(content + 30);
    // The operation panel has a fixed height of its own and would not follow the new height of the
    // channel panel, so it is computed again.
    Recompute_Op_Height();
    CategoryPanel7->Collapse();
    CategoryPanel7->Expand();
    return true;
}

void TScope_MultiDeviceCH_F::Recompute_Op_Height()
{
    // setFixedHeight also sets the maximum height, so a maximum below QWIDGETSIZE_MAX marks a
    // panel of fixed height, as UI_Create_CH_Frames makes CategoryPanel7; other panels count with
    // their size hint. With hints of 60, 50 and 300 and a channel panel fixed at 150, the sum is
    // 560 and the operation panel gets 590.
    int sum = 0;
    for (MDS_Category_Panel* p : {CategoryPanel4, CategoryPanel5, CategoryPanel6, CategoryPanel7})
        sum += p->maximumHeight() < QWIDGETSIZE_MAX ? p->maximumHeight() : p->sizeHint().height();
    catePalOp->setFixedHeight(sum + 30);
}

void TScope_MultiDeviceCH_F::UI_Refresh_Panels()
{
    try {
        // Hiding and showing a panel makes Qt lay it out again. CategoryPanel3 is left out of both
        // loops.
        for (MDS_Category_Panel* p : {CategoryPanel1, CategoryPanel2, CategoryPanel4, CategoryPanel5, CategoryPanel6,
                                      CategoryPanel7}) {
            p->hide();
            p->show();
        }
        // These four come out expanded even if the user had folded them, while CategoryPanel5 and
        // CategoryPanel6 keep their folded state.
        for (MDS_Category_Panel* p : {CategoryPanel1, CategoryPanel2, CategoryPanel4, CategoryPanel7}) {
            p->Collapse();
            p->Expand();
        }
    } catch (const std::exception&) {
    }
}

void TScope_MultiDeviceCH_F::catePalOpExpand()
{
    // Runs when the user opens the operation panel, which is already expanded by then. Unless both
    // devices are ready it is folded again and the user is led back to the connection panel.
    // Neither call runs an OnExpand handler, so the two panels cannot set each other off.
    if (!MDS_Worker.Is_Device_Ready_By_DIDX(CSCP_MDS_WORKER::DIDX_ALL)) {
        Say("Device A/B is not assigned!");
        catePalSink->Expand();
        catePalOp->Collapse();
    }
    UI_Refresh_Panels();
}

void TScope_MultiDeviceCH_F::catePalSinkExpand() { UI_Refresh_Panels(); }

void TScope_MultiDeviceCH_F::btnRun_MDSClick()
{
    try {
        // One running scope is enough to refuse the start, so a run is never started over a
        // capture in progress.
        if (MDS_Worker.Is_Any_Scope_Running()) {
            Say("Scope is running!");
            return;
        }
        if (!MDS_Worker.Start_Run()) Say("Start failed! \n\n" + MDS_Worker.asErrMsg);
    } catch (const std::exception& e) {
        Say("Setting error \n" + std::string(e.what()));
    }
}

void TScope_MultiDeviceCH_F::btnStop_MDSClick()
{
    try {
        // Stop is passed on without asking whether a scope runs; a false result is shown with the
        // coordinator's own message.
        if (!MDS_Worker.Stop_Run()) Say("Stop failed! \n\n" + MDS_Worker.asErrMsg);
    } catch (const std::exception&) {
    }
}

void TScope_MultiDeviceCH_F::btnUnSinkClick()
{
    try {
        // The release can come more than once: from this button, from FormClose and again from the
        // destructor. Release_Device_Scope has to bear repeated calls.
        MDS_Worker.Release_Device_Scope();
    } catch (const std::exception&) {
    }
}

void TScope_MultiDeviceCH_F::FormClose()
{
    // Same order as in the destructor: the windows are released first, and then the frames are
    // deleted.
    btnUnSinkClick();
    UI_Free_CH_Frames();
}

int32_t TScope_MultiDeviceCH_F::Chosen_DIDX() const
{
    // Any index other than 0 or 1, such as -1 for no choice, means both devices.
    const int i = ragrpSel->ItemIndex();
    return i == 0 || i == 1 ? i : CSCP_MDS_WORKER::DIDX_ALL;
}

int32_t TScope_MultiDeviceCH_F::Move_Offset() const
{
    int v = 0;
    // Blanks around the number are accepted, so " 5 " gives 5, while the message quotes the text
    // as it was typed. Call this inside a try block, as Shift and Button2Click do, so that the
    // failure ends in the message box.
    if (!platform::parse_int_text(ss(edMoveOffset->text().trimmed()), v))
        fail_with("'" + ss(edMoveOffset->text()) + "' is not a valid integer value");
    return v;
}

void TScope_MultiDeviceCH_F::Shift(int32_t kind)
{
    try {
        // Device and offset are both read before the coordinator is called, so an offset that is
        // not a number moves nothing.
        const int32_t didx = Chosen_DIDX();
        const int32_t off = Move_Offset();
        // Kind 0 is left, 1 right, 2 up, and any other value down; the four click handlers pass 0
        // to 3.
        switch (kind) {
        case 0: MDS_Worker.Sync_Shift_Left(didx, off, 1); break;
        case 1: MDS_Worker.Sync_Shift_Right(didx, off, 0); break;
        case 2: MDS_Worker.Sync_Shift_Up(didx, off); break;
        default: MDS_Worker.Sync_Shift_Down(didx, off); break;
        }
        // The master is redrawn whichever device was moved.
        MDS_Worker.Redraw_Master();
    } catch (const std::exception& e) {
        Say(e.what());
    }
}

void TScope_MultiDeviceCH_F::btnMoveLeftClick() { Shift(0); }
void TScope_MultiDeviceCH_F::btnMoveRightClick() { Shift(1); }
void TScope_MultiDeviceCH_F::btnMoveUpClick() { Shift(2); }
void TScope_MultiDeviceCH_F::btnMoveDownClick() { Shift(3); }

void TScope_MultiDeviceCH_F::btnTrimFrontClick()
{
    try {
        // Trimming takes in both devices and ignores the choice in ragrpSel, unlike the move and
        // file buttons.
        MDS_Worker.Trim_Front(CSCP_MDS_WORKER::DIDX_ALL);
        MDS_Worker.Redraw_Master();
    } catch (const std::exception& e) {
        Say(e.what());
    }
}

void TScope_MultiDeviceCH_F::btnMDS_FileClick()
{
    try {
        // The owner window is the dialog's parent and shows the loaded curves afterwards, so
        // without it the button does nothing.
        if (!pOwner) return;
        const QString file = prompt().open_file_name(
            pOwner, QString(), QString(),
            "Scope File [ *.scp;*.parscp ] (*.scp *.parscp);;Scope File [ *.scp ] (*.scp);;Scope Par File [ *.parscp ] (*.parscp)");
        // An empty name means that the user cancelled the dialog; the loaded captures stay as they
        // are.
        if (file.isEmpty()) return;
        // The file goes to the device chosen in ragrpSel, or to both when none is chosen.
        MDS_Worker.Open_Files(Chosen_DIDX(), ss(file));
        pOwner->tbShowALLClick();
    } catch (const std::exception& e) {
        Say(e.what());
    }
}

void TScope_MultiDeviceCH_F::chbxMDSCheckAllClick()
{
    try {
        // The check box acts on Device B's channels alone. It writes the Show flags first and then
        // has the owner window take them over.
        if (CSCOPE_WORKER* w = MDS_Worker.Get_Scope_Worker(1))
            for (int32_t i = 0; i < w->Get_CH_Count(); ++i)
                if (CSCP_CHITEM_II* ch = w->Get_CH(i)) ch->Show = chbxMDSCheckAll->isChecked();
        if (pOwner) pOwner->UI_Sync_CH_Show();
    } catch (const std::exception& e) {
        Say(e.what());
    }
}

void TScope_MultiDeviceCH_F::Button1Click()
{
    try {
        // The device entry and its scope form may each be null, and that device is then skipped.
        // The two devices are handled apart, so a missing master form does not keep Device B's
        // file from loading.
        if (IMDS_Scope_Form* m = MDS_Worker.Get_Device_DS(0) ? MDS_Worker.Get_Device_DS(0)->Get_Scope_Form() : nullptr)
            m->Load_Scope_File(Quick_File("MDS_Quick_File_X", "02_X_BW(100)_AC.scp"));
        if (CMDS_DS* c = MDS_Worker.Get_Device_DS(1))
            if (IMDS_Scope_Form* f = c->Get_Scope_Form()) f->Load_Scope_File(Quick_File("MDS_Quick_File_Y", "02_Y_BW(100)_AC.scp"));
        // The owner's colours and settings are brought up to date after both files have been
        // loaded, so that they match the new captures.
        if (pOwner) {
            pOwner->UI_Apply_Device_CH_Colors(1);
            pOwner->UI_Show_Scope_Settings();
        }
    } catch (const std::exception& e) {
        Say(e.what());
    }
}

void TScope_MultiDeviceCH_F::Button2Click()
{
    try {
        if (pOwner) {
            const Scope_Rect& r = pOwner->Get_Time_Plot()->SCRLOC;
            char b[160];
            // The fixed text and four numbers of at most 11 characters need 81 bytes with the
            // closing zero, so the line fits the buffer. The casts make the arguments match %d.
            std::snprintf(b, sizeof b, "graphScp.SCRLOC(L, R, T, B)=(%d, %d, %d, %d)", int(r.L), int(r.R), int(r.T), int(r.B));
            Add_Msg_Time(b);
        }
        Add_Msg_Time("=========Master================");
        // The dumps for master and client are independent: a device without a worker leaves just
        // its heading in the log.
        if (CSCOPE_WORKER* m = MDS_Worker.Get_Scope_Worker(0)) m->Show_Debug_Info();
        Add_Msg_Time("=========Client================");
        if (CSCOPE_WORKER* c = MDS_Worker.Get_Scope_Worker(1)) c->Show_Debug_Info();
        // Here the move offset picks a block of eight colours: 5 gives frame 2 the colour 5 * 8 +
        // 2 = 42, and 1 gives back the colours that UI_Create_CH_Frames sets. It is read after the
        // dumps, so a bad number still leaves them in the log and changes no colour.
        const int32_t s = Move_Offset();
        for (size_t i = 0; i < vCH_Frames.size(); ++i) vCH_Frames[i]->UI_Set_CH_Color(IniCfg::Get_Color(s * 8 + int32_t(i)));
        Recompute_Op_Height();
    } catch (const std::exception& e) {
        Say(e.what());
    }
}
