/*
 * Builds the motion side page: an axis selector, guarded servo buttons and a set of tabs whose
 * sub-pages are created on demand. Setup_Link_Device stores the device, fills the axis list and
 * hides the tabs the device does not support; from then on a tab change leads through
 * PageControl1Change to Open_Form_Page, which creates and docks the matching page. nAxis is the
 * shared state: the selector writes it, new pages start from it, and a later choice is passed on
 * to the pages that exist. The gain control panel reports its own closing by a posted message,
 * which drops the panel and marks that no tab is active. FormClose frees the sub-pages once,
 * whether the page is closed or destroyed first.
 */
#include "Dashboard/TScope_Page_Motion_F.h"

#include "Dashboard/GainTune_Rules.h"
#include "Dashboard/TDashboard_Page_GainMode_F.h"
#include "Dashboard/TDashboard_Page_Para_F.h"
#include "Dashboard/TScope_Page_GainTune_F.h"
#include "Dashboard/TScope_Page_Motion_Jog_F.h"
#include "Dashboard/TScope_Page_Motion_PR_F.h"
#include "GainTuning/GainTuning_Messages.h"
#include "GainTuning/TGainControl_F.h"
#include "app/Page_Scroll.h"
#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "app/Wrapped_Button.h"
#include "device/DEVICE_APP.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// The same section name tags the form in the constructor and selects the captions in
// Language_Change, so the two must stay equal.
const char* const mo_kSec = "Scope_Page_Motion_F";
// nAxis holds one of these codes in place of a station number when the list shows CM or PM, or
// when the station could not be found.
constexpr int32_t mo_kStationCM = 200, mo_kStationPM = 100, mo_kStationFailed = -2;

template <class W>
W* mo_named(W* w, const char* vcl_class, const char* name)
{
    // Returning the widget with its own type lets creation, tagging and assignment to a member
    // stand in one expression.
    vcl::tag(w, vcl_class, name);
    return w;
}

QWidget* mo_sheet(QTabWidget* pc, const char* name, const char* caption)
{
    auto* w = new QWidget(pc);
    vcl::tag(w, "TTabSheet", name);
    // Tabs appear in the order of the calls, but the rest of the page finds them by widget, so
    // inserting a sheet breaks no index.
    pc->addTab(w, caption);
    return w;
}

} // namespace

// ---------------- the accordion's folds ----------------
Motion_Category_Panel::Motion_Category_Panel(const QString& caption, const char* name, QWidget* parent)
    : QWidget(parent)
{
    vcl::tag(this, "TCategoryPanel", name);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    Header = new QToolButton(this);
    Header->setText(caption);
    Header->setFixedHeight(20);
    Header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    body_ = new QWidget(this);
    // The body gets its layout here, and Dock reuses it when a page is put into the fold.
    new QVBoxLayout(body_);
    body_->layout()->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Header);
    l->addWidget(body_, 1);
    body_->hide();
    // The header works as a switch: the flag, not the body's visibility, decides the direction,
    // since a body can also be invisible because its tab is hidden.
    connect(Header, &QToolButton::clicked, this, [this] { bCollapsed ? Expand() : Collapse(); });
}

void Motion_Category_Panel::Expand()
{
    // The state is set before onExpand runs. The callback collapses the other folds, and Collapse
    // calls nothing back, so opening one fold cannot start a chain of calls.
    bCollapsed = false;
    body_->show();
    if (onExpand) onExpand();
}

void Motion_Category_Panel::Collapse()
{
    bCollapsed = true;
    body_->hide();
}

// ---------------- the page ----------------
TScope_Page_Motion_F::TScope_Page_Motion_F(QWidget* owner) : QWidget(owner)
{
    vcl::tag_form(this, "TScope_Page_Motion_F", mo_kSec);
    setWindowTitle("Motion");
    // Posted messages reach the page through this target. It captures this, so it must not outlive
    // the page; owning it as a member ensures that.
    target_ = std::make_unique<platform::Qt_Message_Target>([this](const platform::Message& m) -> intptr_t {
        if (m.msg == gaintuning::WM_MOTION_PAGE) MsgHdlr_Notify_Function(m.wparam);
        return 0;
    });

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    Panel1 = mo_named(new QLabel(this), "TPanel", "Panel1");
    Panel1->setFixedHeight(17);
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet("background-color: #008080");
    top->addWidget(Panel1);

    Panel2 = mo_named(new QWidget(this), "TPanel", "Panel2");
    auto* p2 = new QVBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    palAxisStation = mo_named(new QWidget(Panel2), "TPanel", "palAxisStation");
    auto* pa = new QHBoxLayout(palAxisStation);
    // The panel's caption stands as a label of its own, so the loader captions it.
    lbAxisStation = mo_named(new QLabel("   Choose the axis to operate", palAxisStation), "TLabel", "lbAxisStation");
    cmbAxisSta = mo_named(new QComboBox(palAxisStation), "TComboBox", "cmbAxisSta");
    pa->addWidget(lbAxisStation);
    pa->addWidget(cmbAxisSta, 1);
    Panel4 = mo_named(new QWidget(Panel2), "TPanel", "Panel4");
    Panel4->setAutoFillBackground(true);
    Panel4->setStyleSheet("background-color: #a6caf0");
    auto* p4 = new QVBoxLayout(Panel4);
    cbxNoteDanger = mo_named(
        new Wrapped_Check_Box("I know that switching the servo on starts the machine (tick to enable ON/OFF)", Panel4),
        "TCheckBox", "cbxNoteDanger");
    bbtSetServoON = mo_named(new QPushButton("Set Servo ON", Panel4), "TBitBtn", "bbtSetServoON");
    bbtSetServoOFF = mo_named(new QPushButton("Set Servo OFF", Panel4), "TBitBtn", "bbtSetServoOFF");
    // Both buttons start disabled to match the unticked box, because toggled is not emitted for a
    // state the box already has.
    bbtSetServoON->setEnabled(false);
    bbtSetServoOFF->setEnabled(false);
    auto* sb = new QHBoxLayout;
    sb->addWidget(bbtSetServoON);
    sb->addWidget(bbtSetServoOFF);
    p4->addWidget(cbxNoteDanger);
    p4->addLayout(sb);
    p2->addWidget(palAxisStation);
    p2->addWidget(Panel4);
    top->addWidget(Panel2);

    // The page lies in the side panel's scroll box: only the tab shown counts for its
    // height, so the box scrolls no empty space that a taller tab would fill.
    PageControl1 = mo_named(new Shown_Page_Tabs(this), "TPageControl", "PageControl1");
    tabJogControl = mo_sheet(PageControl1, "tabJogControl", "Jog Control");
    tabPRPath = mo_sheet(PageControl1, "tabPRPath", "PR path");
    tabGainTune = mo_sheet(PageControl1, "tabGainTune", "Gain tuning");
    tabPara = mo_sheet(PageControl1, "tabPara", "Parameters");
    tabFunction = mo_sheet(PageControl1, "tabFunction", "Functions");
    TabDebug = mo_sheet(PageControl1, "TabDebug", "Debug");
    tabGainPR = mo_sheet(PageControl1, "tabGainPR", "tabGainPR");
    top->addWidget(PageControl1, 1);

    CategoryPanelGroup1 = mo_named(new QWidget(tabFunction), "TCategoryPanelGroup", "CategoryPanelGroup1");
    (new QVBoxLayout(tabFunction))->addWidget(CategoryPanelGroup1);
    auto* acc = new QVBoxLayout(CategoryPanelGroup1);
    acc->setContentsMargins(0, 0, 0, 0);
    CategoryPanel1 = new Motion_Category_Panel("JOG", "CategoryPanel1", CategoryPanelGroup1);
    CategoryPanel6 = new Motion_Category_Panel("Gain Setting", "CategoryPanel6", CategoryPanelGroup1);
    CategoryPanel5 = new Motion_Category_Panel("Inertia Estimation", "CategoryPanel5", CategoryPanelGroup1);
    CategoryPanel4 = new Motion_Category_Panel("Parameter", "CategoryPanel4", CategoryPanelGroup1);
    CategoryPanel2 = new Motion_Category_Panel("PR Path", "CategoryPanel2", CategoryPanelGroup1);
    CategoryPanel3 = new Motion_Category_Panel("Gain Tune", "CategoryPanel3", CategoryPanelGroup1);
    for (Motion_Category_Panel* c :
         {CategoryPanel1, CategoryPanel6, CategoryPanel5, CategoryPanel4, CategoryPanel2, CategoryPanel3}) {
        acc->addWidget(c);
        // The pointer is captured by value: a reference to the loop variable would dangle once the
        // loop ends.
        c->onExpand = [this, c] { Collapse_Other_Panels(c); };
    }
    // The stretch takes the spare height, so collapsed folds stay together at the top.
    acc->addStretch();
    // Expanding comes after the loop because the callback must be set and all six members
    // assigned: Collapse_Other_Panels walks every one of them.
    CategoryPanel1->Expand();
    CategoryPanel3->hide();

    auto* dbg = new QHBoxLayout(TabDebug);
    Button1 = mo_named(new QPushButton("Button1", TabDebug), "TButton", "Button1");
    Button2 = mo_named(new QPushButton("Button2", TabDebug), "TButton", "Button2");
    dbg->addWidget(Button1);
    dbg->addWidget(Button2);

    // activated is emitted for a user's choice only. Filling the list from code therefore does not
    // run the handler, and Load_Axis_Station_List has to read the axis itself.
    connect(cmbAxisSta, QOverload<int>::of(&QComboBox::activated), this, [this] { cmbAxisStaChange(); });
    // toggled also fires when code changes the tick, so the servo buttons follow the box in either
    // case.
    connect(cbxNoteDanger, &QCheckBox::toggled, this, [this] { cbxNoteDangerClick(); });
    connect(bbtSetServoON, &QPushButton::clicked, this, [this] { bbtSetServoONClick(); });
    connect(bbtSetServoOFF, &QPushButton::clicked, this, [this] { bbtSetServoOFFClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // A real tab change ends the state in which no tab counts as active, then opens the page of
    // the new tab.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        bNoActivePage = false;
        PageControl1Change();
    });
    // After the inertia panel closed itself no tab is active: a click on the tab that Qt
    // still shows as current selects it again.
    connect(PageControl1->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        // Clicks on other tabs are left to currentChanged, which would otherwise open the page a
        // second time. Example: the panel on tabGainPR closed itself and the user clicks that tab
        // again; the index equals the current one, so Open_Form_Page(4) runs and builds a new
        // panel.
        if (!bNoActivePage || index != PageControl1->currentIndex()) return;
        bNoActivePage = false;
        PageControl1Change();
    });
}

TScope_Page_Motion_F::~TScope_Page_Motion_F()
{
    // A page freed without its close (its owner going first) still frees its sub-pages,
    // so a held jog stops before the device can go.
    if (!bClosed) FormClose();
}

platform::MsgHandle TScope_Page_Motion_F::Handle() const
{
    // Gives NO_TARGET while no target exists, so callers get a defined value rather than a null
    // access.
    return target_ ? target_->handle() : platform::NO_TARGET;
}

// Qt keeps a current tab as long as the control has a visible one, so "none active" needs its own
// flag and is reported as -1.
int TScope_Page_Motion_F::Active_Page_Index() const { return bNoActivePage ? -1 : PageControl1->currentIndex(); }

void TScope_Page_Motion_F::Report(const std::string& text, const std::source_location& where)
{
    // The text goes both to the error log and to the message list; where supplies the place that
    // is logged.
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    Add_Msg_Time(text);
}

void TScope_Page_Motion_F::Trace(const std::source_location& where)
{
    const std::string name(ErrMsg::Function_Name(where.function_name()));
    const int line = static_cast<int>(where.line());
    Add_Msg_Time("Enter " + name + "():#L" + std::to_string(line));
    ErrMsg::Log_Err(200, "Enter ", name, "", line);
}

bool TScope_Page_Motion_F::Setup_Link_Device(DEVICE_APP* device)
{
    try {
        // The device must be stored before the list is loaded, and the list before any page is
        // opened: loading reads pDevice and sets the nAxis that new pages receive.
        pDevice = device;
        Load_Axis_Station_List();
        const bool kip = pDevice && pDevice->DevInf.Is_Kip_Family();
        palAxisStation->setVisible(kip);
        // Without a device both flags are false, so the jog and PR tabs are hidden as for a device
        // that lacks these functions.
        const bool jog = pDevice && pDevice->SW_DIO_JOG_PANEL;
        const bool pr = pDevice && pDevice->SW_PR_MODE_NODE;
        {
            // Hiding a tab moves Qt's current tab: no sub-page is made by the layout.
            const QSignalBlocker block(PageControl1);
            PageControl1->setTabVisible(PageControl1->indexOf(tabJogControl), jog);
            PageControl1->setTabVisible(PageControl1->indexOf(tabPRPath), pr);
        }
        // The servo buttons share the jog flag: a device without the jog panel shows neither.
        Panel4->setVisible(jog);
        return Open_Form_Page_M1();
    } catch (const std::exception& e) {
        Report(e.what());
    }
    return false;
}

bool TScope_Page_Motion_F::Open_Form_Page_M1()
{
    try {
        {
            const QSignalBlocker block(PageControl1);
            PageControl1->setTabVisible(PageControl1->indexOf(TabDebug), false);
            PageControl1->setTabVisible(PageControl1->indexOf(tabFunction), false);
            // This runs under the signal blocker, so choosing the tab does not reach
            // PageControl1Change and creates no jog page here.
            PageControl1->setCurrentWidget(tabJogControl);
        }
        // Type 5 is the parameter page. With no device it is not created, yet the result is still
        // true, because only an exception counts as failure.
        return Open_Form_Page(5);
    } catch (const std::exception& e) {
        Report(e.what());
    }
    return false;
}

bool TScope_Page_Motion_F::Load_Axis_Station_List()
{
    // The old entries and axis go first, so an early return leaves an empty list with axis 0
    // rather than the stations of the previous device.
    cmbAxisSta->clear();
    nAxis = 0;
    if (!pDevice || !pDevice->DevInf.Is_Kip_Family()) return true;
    try {
        std::vector<std::string> texts;
        // A device without a hardware configuration logs its own error and gives no texts.
        pDevice->HWC_Get_All_DM_Axis_Text_List(texts, false, true);
        for (const std::string& t : texts) cmbAxisSta->addItem(QString::fromStdString(t));
        // An empty list is not an error: nAxis stays 0 and no message is shown.
        if (cmbAxisSta->count() == 0) return true;
        // The second entry is preferred when there is one: three texts select index 1, a single
        // text selects index 0.
        cmbAxisSta->setCurrentIndex(cmbAxisSta->count() > 1 ? 1 : 0);
        // The sub-pages address the entry the list shows, from the start.
        return Get_Active_AXID() != mo_kStationFailed;
    } catch (const std::exception&) {
        // The failure code is stored as well as reported, so pages created later receive -2 and
        // not an axis left from before.
        nAxis = mo_kStationFailed;
        MyShowMessage("Getting device station failed!", "");
    }
    return false;
}

int32_t TScope_Page_Motion_F::Get_Active_AXID()
{
    try {
        // Devices outside the Kip family have no axis selection here, so the list text is ignored
        // and the axis is 0. Otherwise the displayed text, not its index, decides the station.
        if (!pDevice || pDevice->DevInf.Is_Vez_Family() || !pDevice->DevInf.Is_Kip_Family()) {
            nAxis = 0;
            return nAxis;
        }
        const std::string text = cmbAxisSta->currentText().toStdString();
        // The two fixed texts are tested before the general rule: "CM" gives 200 and "PM" gives
        // 100, and any other text is handed to Station_Of_Axis_Text.
        if (text == "CM") nAxis = mo_kStationCM;
        else if (text == "PM") nAxis = mo_kStationPM;
        else {
            const auto st = gaintune::Station_Of_Axis_Text(text);
            // A text without a station is thrown into the catch below, so it ends like any other
            // failure: nAxis becomes -2 and one message appears.
            if (!st) throw platform::app_error("no station in '" + text + "'");
            nAxis = *st;
        }
    } catch (const std::exception&) {
        nAxis = mo_kStationFailed;
        MyShowMessage("Getting device station failed!", "");
    }
    return nAxis;
}

void TScope_Page_Motion_F::Dock(QWidget* page, QWidget* target)
{
    // A widget can hold only one layout. Fold bodies already have theirs, and a tab keeps the one
    // from an earlier docking, so a new layout is made only when none exists.
    auto* l = target->layout() ? target->layout() : new QVBoxLayout(target);
    l->setContentsMargins(0, 0, 0, 0);
    // Qt::Widget clears window flags, so a page made as a window becomes an embedded child owned
    // by the target. Changing the parent also hides the widget, which is why callers call show()
    // after docking.
    page->setParent(target, Qt::Widget);
    l->addWidget(page);
    page->move(0, 0);
}

bool TScope_Page_Motion_F::Open_Form_Page(int type)
{
    try {
        // The null tests make repeated calls harmless: a page that exists is kept with its
        // contents, and a type with no case does nothing and returns true.
        switch (type) {
        case 1:
            if (!pJogPage) {
                pJogPage = new TScope_Page_Motion_Jog_F(this, pDevice);
                // The page is given the current axis at creation because cmbAxisStaChange reaches
                // only pages that already exist.
                pJogPage->Set_Acive_AXID(nAxis);
                Dock(pJogPage, tabJogControl);
                pJogPage->show();
            }
            break;
        case 2:
            if (!pPrPage) {
                pPrPage = new TScope_Page_Motion_PR_F(this, pDevice);
                pPrPage->Set_Acive_AXID(nAxis);
                Dock(pPrPage, tabPRPath);
                pPrPage->show();
            }
            break;
        case 3:
            if (!pGainModePage) {
                pGainModePage = new TDashboard_Page_GainMode_F(this);
                Dock(pGainModePage, tabGainTune);
                // The device is set before the axis, so the page already has its device when the
                // axis arrives.
                pGainModePage->Set_Device(pDevice);
                pGainModePage->Set_Acive_AXID(nAxis);
                pGainModePage->show();
            }
            break;
        case 4:
            if (!pGainControl) {
                auto* panel = new TGainControl_F(this, 4, pDevice);
                pGainControl = panel;
                Dock(panel, tabGainPR);
                CategoryPanel5->setFixedHeight(350);
                panel->Select_Axis_Station(nAxis);
                // The panel posts its notices to this page's own target. MsgHdlr_Notify_Function
                // depends on both fields, the handle and the message number, to learn that the
                // panel closed.
                panel->hNotifyWnd = Handle();
                panel->nNotifyMsg = gaintuning::WM_MOTION_PAGE;
                panel->show();
            }
            // Runs for a new and for an existing panel, so returning to the tab also schedules a
            // repaint.
            pGainControl->update();
            break;
        case 5:
            // This page needs a device; without one nothing is created and a later call can try
            // again.
            if (!pParaPage && pDevice) {
                pParaPage = new TDashboard_Page_Para_F(this);
                Dock(pParaPage, tabPara);
                pParaPage->show();
                pParaPage->Setup_Linked_Objects(pDevice, pDevice->Get_ParaM_Worker());
                pParaPage->Set_Acive_AXID(nAxis);
            }
            break;
        case 6:
            if (!pGainTunePage && pDevice) {
                pGainTunePage = new TScope_Page_GainTune_F(this, pDevice);
                Dock(pGainTunePage, CategoryPanel3->Body());
                pGainTunePage->Setup_Link_Device(nullptr, pDevice, -1);
                pGainTunePage->Hide_Axis_Selector();
                pGainTunePage->Set_Acive_AXID(nAxis);
                pGainTunePage->show();
            }
            break;
        default:
            break;
        }
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Create the dashboard page failed! \n\n") + e.what(), "");
    }
    return false;
}

void TScope_Page_Motion_F::PageControl1Change()
{
    // Comparing widgets instead of indexes keeps the mapping right when tabs are hidden or moved.
    // Tabs not named here open no page.
    QWidget* tab = PageControl1->currentWidget();
    if (tab == tabJogControl) Open_Form_Page(1);
    else if (tab == tabPRPath) Open_Form_Page(2);
    else if (tab == tabGainTune) Open_Form_Page(3);
    else if (tab == tabPara) Open_Form_Page(5);
    else if (tab == tabGainPR) Open_Form_Page(4);
}

void TScope_Page_Motion_F::cmbAxisStaChange()
{
    try {
        // The axis is read once and the same value goes to every open page, so they cannot differ
        // and a failure shows one message. After a failure the pages receive -2.
        const int32_t axis = Get_Active_AXID();
        if (pJogPage) pJogPage->Set_Acive_AXID(axis);
        if (pPrPage) pPrPage->Set_Acive_AXID(axis);
        if (pGainTunePage) pGainTunePage->Set_Acive_AXID(axis);
        if (pParaPage) pParaPage->Set_Acive_AXID(axis);
        if (pGainControl) pGainControl->Select_Axis_Station(axis);
        if (pGainModePage) pGainModePage->Set_Acive_AXID(axis);
    } catch (const std::exception&) {
        MyShowMessage("Error!", "");
    }
}

void TScope_Page_Motion_F::cbxNoteDangerClick()
{
    // The servo can be switched only while the user acknowledges that it moves the machine.
    const bool ticked = cbxNoteDanger->isChecked();
    // Removing the tick disables both buttons again, including the one that switches the servo
    // off.
    bbtSetServoON->setEnabled(ticked);
    bbtSetServoOFF->setEnabled(ticked);
}

void TScope_Page_Motion_F::bbtSetServoONClick()
{
    if (!pDevice) return;
    try {
        // A refused command is turned into an exception, so it takes the same path as an error
        // thrown by the device layer, and the status notice is posted only after success.
        if (!pDevice->CMD_set_servo_on(nAxis))
            throw platform::app_error("Set Servo-On failed! :" + pDevice->Get_Last_Error());
        platform::post(DEVICE_APP::Main_Window_Handle, WM_DEVICE_LINK_NOTICE, MAIN_NOTICE_STATUS, 1);
        if (pGainControl) pGainControl->Update_Servo_Status();
    } catch (const std::exception& e) {
        Add_Msg_Time(std::string("Set Servo-On failed! :") + e.what());
    }
}

void TScope_Page_Motion_F::bbtSetServoOFFClick()
{
    if (!pDevice) return;
    try {
        if (!pDevice->CMD_set_servo_off(nAxis))
            throw platform::app_error("Set Servo-Off failed! :" + pDevice->Get_Last_Error());
        // The notice is posted, not sent, so the main window handles it from its event loop after
        // this handler has returned.
        platform::post(DEVICE_APP::Main_Window_Handle, WM_DEVICE_LINK_NOTICE, MAIN_NOTICE_STATUS, 1);
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TScope_Page_Motion_F::Collapse_Other_Panels(Motion_Category_Panel* panel)
{
    // The fold being opened is skipped; collapsing it here would undo the Expand that is still
    // running.
    for (Motion_Category_Panel* c :
         {CategoryPanel1, CategoryPanel6, CategoryPanel5, CategoryPanel4, CategoryPanel2, CategoryPanel3})
        if (c != panel) c->Collapse();
}

void TScope_Page_Motion_F::MsgHdlr_Notify_Function(uintptr_t wparam)
{
    // 200 and 201 (the panel's two-point motion) need nothing here.
    if (wparam != gaintuning::kPanelClosed || !pGainControl) return;
    // The notice arrives after the panel's close handler returned; it is deleted once
    // the event loop is back, outside any of its own handlers.
    pGainControl->deleteLater();
    // Cleared at once although deletion is deferred: axis and language changes must not reach the
    // closing panel, and the tab may build a new one before the old one is gone.
    pGainControl = nullptr;
    CategoryPanel5->Collapse();
    Add_Msg_Time("Get MSG: Gain PR form closed!");
    // From here Active_Page_Index gives -1 until the user changes the tab or clicks the current
    // one.
    bNoActivePage = true;
}

void TScope_Page_Motion_F::FormActivate() { Trace(); }

void TScope_Page_Motion_F::Button1Click()
{
    try {
        // The folds serve as a second place for the same pages. The shared pointers decide: a page
        // already docked in its tab is not created again or moved here.
        if (!pJogPage) {
            pJogPage = new TScope_Page_Motion_Jog_F(this, pDevice);
            pJogPage->Set_Acive_AXID(nAxis);
            Dock(pJogPage, CategoryPanel1->Body());
            pJogPage->show();
        }
        if (!pPrPage) {
            pPrPage = new TScope_Page_Motion_PR_F(this, pDevice);
            pPrPage->Set_Acive_AXID(nAxis);
            Dock(pPrPage, CategoryPanel2->Body());
            pPrPage->show();
        }
        if (!pGainTunePage && pDevice) {
            pGainTunePage = new TScope_Page_GainTune_F(this, pDevice);
            Dock(pGainTunePage, CategoryPanel3->Body());
            pGainTunePage->Setup_Link_Device(nullptr, pDevice, -1);
            pGainTunePage->Set_Acive_AXID(nAxis);
            pGainTunePage->show();
        }
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TScope_Page_Motion_F::Button2Click()
{
    // Docked in a layout, the page has no alignment of its own: the switch is kept as a
    // property for the debug tab only.
    setProperty("alignRight", !property("alignRight").toBool());
}

void TScope_Page_Motion_F::Language_Change()
{
    IniCfg_Caption::LoadCaption(this, mo_kSec);
    // Only pages that exist are told of the change; the others are skipped without being created.
    if (pJogPage) pJogPage->Lang_Update();
    if (pPrPage) pPrPage->Lang_Update();
    if (pGainTunePage) pGainTunePage->Lang_Update();
    if (pParaPage) pParaPage->Lang_Update();
    if (pGainControl) pGainControl->Language_Change();
    if (pGainModePage) pGainModePage->Lang_Update();
}

bool TScope_Page_Motion_F::Has_Sub_Page(int type)
{
    // Uses the type numbers of Open_Form_Page but creates nothing, so it can be asked at any time.
    switch (type) {
    case 1: return pJogPage != nullptr;
    case 2: return pPrPage != nullptr;
    case 3: return pGainModePage != nullptr;
    case 4: return pGainControl != nullptr;
    case 5: return pParaPage != nullptr;
    default: return false;
    }
}

void TScope_Page_Motion_F::FormClose()
{
    if (bClosed) return;
    // Set before the work starts, so a second call, from the destructor or during the panel's
    // close, returns at once.
    bClosed = true;
    Trace();
    // The pages are deleted here rather than left to Qt's parent, which would free them only after
    // this page's own members are gone. Deleting a child also removes it from its parent, so it is
    // not freed twice.
    delete pJogPage;
    pJogPage = nullptr;
    delete pPrPage;
    pPrPage = nullptr;
    delete pGainTunePage;
    pGainTunePage = nullptr;
    delete pParaPage;
    pParaPage = nullptr;
    if (pGainControl) {
        // Its own close leaves the drive's two-point mode; the notice it posts finds no
        // panel any more.
        TGainControl_F* panel = pGainControl;
        pGainControl = nullptr;
        panel->close();
        // The panel is deleted directly because the page may itself be about to go, and a deferred
        // deletion could come too late for that order.
        delete panel;
    }
    delete pGainModePage;
    pGainModePage = nullptr;
}

void TScope_Page_Motion_F::closeEvent(QCloseEvent* e)
{
    // Closing frees the sub-pages at once; the destructor then finds bClosed set and does nothing
    // more.
    FormClose();
    e->accept();
}
