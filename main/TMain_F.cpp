/*
 * Builds the main window and carries it through start-up: the controls, the menus, the settings
 * files, the docks and at last the background thread. The constructor drives it all, calling
 * Build_Layout, Build_Menus and, once settings and language are loaded, Build_Docks. Small helpers
 * make the bars, buttons and menu items, tag each with a class name and a control name, and set
 * whether it starts visible; signals then lead through short lambdas to the window's handler
 * methods. What has to wait for a running event loop hangs on Timer2, which leads to Start_Action.
 * A settings file that does not open ends the construction, while other failures inside the
 * guarded part are shown and the window is kept.
 */
#include "main/TMain_F.h"
#include "main/TMain_F_Local.h"

#include "Communication/BASE_COMM.h"
#include "device/TCommunication_F.h"
#include "GainTuning/GainTuning_Messages.h"
#include "app/App_Dialogs.h"
#include "app/CAPP_BG_Thread.h"
#include "app/Debug_Text.h"
#include "app/Drop_Down_Combo.h"
#include "app/Form_Size.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Qt_UI_Service.h"
#include "app/TAPP_About_F.h"
#include "app/TAPP_Settings_F.h"
#include "device/TMainGod_F.h"
#include "app/TMessage_F.h"
#include "app/USB_Driver.h"
#include "app/Vcl_Timer.h"
#include "app/Version_Info.h"
#include "device/Device.h"
#include "device/Device_spec_factory.h"
#include "device/SupportDevices.h"
#include "main/App_Start.h"
#include "main/Built_In_Forms.h"
#include "main/Burn_Tools.h"
#include "main/Diag_Threads.h"
#include "device/Help_Topics.h"
#include "app/Image_Lists.h"
#include "device/Qt_Form_Registry.h"
#include "main/TMsg_Pane.h"
#include "main/Tolvo_Link.h"
#include "main/Tools_Menu.h"
#include "app/App_Form_Registry.h"
#include "device/DEVICE_APP.h"
#include "device/Project.h"
#include "main/Project_Commands.h"
#include "device/Selected_Device.h"
#include "main/TProjectTree_F.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_spec_factory.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace tmain_local;

// Set by the constructor's first statement, so code that runs during the construction can already
// reach the window, though most of its controls do not exist at that point.
TMain_F* Main_F = nullptr;
// Stays null until the last step of the constructor's try block. When an earlier step threw and
// was merely reported, the window lives on with this still null, so a user of it has to test it
// first.
CAPP_BG_Thread* MainApp_BG_Thrd = nullptr;
// Empty until the constructor copies the application's display name into it; the window title and
// the first line of the message pane are made from it after that.
QString AppTitle;
// Starts as an empty function. Calling an empty std::function throws std::bad_function_call, so a
// caller tests it before the call.
std::function<bool()> TMain_F::God_Permitted;
TMain_F::Program_Window TMain_F::Add_Device_Window;

namespace {
// Visibility is set on the menu's action, because that action is the entry in the bar; hiding the
// QMenu itself would only close its popup. An "&" in the text marks the access key, so "&File"
// opens with Alt+F.
QMenu* add_menu(QMenuBar* bar, const char* name, const char* text, bool visible)
{
    auto* m = bar->addMenu(QString::fromUtf8(text));
    m->setObjectName(name);
    vcl::tag(m->menuAction(), "TMenuItem", name);
    m->menuAction()->setVisible(visible);
    return m;
}

// As with a top menu, the entry that shows or hides is the submenu's action, here one in the
// parent menu, and the parent owns the new menu.
QMenu* add_submenu(QMenu* parent, const char* name, const char* text, bool visible)
{
    auto* m = parent->addMenu(QString::fromUtf8(text));
    m->setObjectName(name);
    vcl::tag(m->menuAction(), "TMenuItem", name);
    m->menuAction()->setVisible(visible);
    return m;
}

// The action is a child of the menu and goes with it. An item made hidden still holds its place in
// the menu, so showing it later takes one setVisible(true) and needs no new connection.
QAction* add_item(QMenu* menu, const char* name, const char* text, bool visible)
{
    auto* a = new QAction(QString::fromUtf8(text), menu);
    vcl::tag(a, "TMenuItem", name);
    a->setVisible(visible);
    menu->addAction(a);
    return a;
}

void add_separator(QMenu* menu, const char* name, bool visible)
{
    QAction* s = menu->addSeparator();
    s->setObjectName(name);
    s->setVisible(visible);
}

// Adding the action to the owner is what makes its key work: an action that sits in no widget
// never receives a shortcut. With an empty key the action can still be triggered from code.
QAction* add_action(QWidget* owner, const char* name, const char* text, const QKeySequence& key)
{
    auto* a = new QAction(QString::fromUtf8(text), owner);
    vcl::tag(a, "TAction", name);
    if (!key.isEmpty()) a->setShortcut(key);
    owner->addAction(a);
    return a;
}

// A tool bar shows and hides an embedded widget through the action addWidget returns, so the
// starting visibility is set on that action and not on the button. The button is returned, and its
// action can be found again among the bar's actions.
QToolButton* add_button(QToolBar* bar, const char* name, const char* text, bool visible)
{
    auto* b = new QToolButton(bar);
    vcl::tag(b, "TToolButton", name);
    b->setText(QString::fromUtf8(text));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* at = bar->addWidget(b);
    at->setVisible(visible);
    return b;
}

// Bars are added to the top area in the order of the calls, and none can be dragged away, so the
// order of the calls in Build_Layout is the order on the screen.
QToolBar* add_toolbar(QMainWindow* w, const char* name, bool visible)
{
    auto* t = new QToolBar(w);
    vcl::tag(t, "TToolBar", name);
    t->setMovable(false);
    w->addToolBar(Qt::TopToolBarArea, t);
    t->setVisible(visible);
    return t;
}

// The error text of a construction step that failed without one of the two file texts.
std::string init_fail_text(const char* what)
{
    // errno is copied before anything else, since the string work below may allocate and change
    // it. The number after "GetLastError()=" is therefore the C errno: with errno 2 the text ends
    // in "GetLastError()=2:" and the strerror text for 2.
    const int err = errno;
    std::string t = what ? "@0-0-0:\nMain Form init fail!(1)\n" + std::string(what) + "\n"
                         : std::string("@0-0-0\nMain Form init fail!(2)\n");
    return t + "GetLastError()=" + std::to_string(err) + ":" + std::strerror(err);
}

// A file error of start-up after which the program quits.
struct Quit_Error : platform::app_error {
    using platform::app_error::app_error;
};
} // namespace

// Steps before the try block are unguarded, so an exception there leaves the constructor. Inside
// the block Quit_Error is passed on, and any other exception is shown and the construction goes on
// to Arm_Hand_Over. The window can then exist with the later steps of the block undone, such as
// the docks, the title or the background thread.
TMain_F::TMain_F(const QStringList& args, QWidget* parent) : QMainWindow(parent)
{
    Main_F = this;
    Set_App_Owner(this);
    vcl::tag_form(this, "TMain_F", "Main_F");
    // The layout has to come first: Build_Menus connects the window-arranging items to MdiArea,
    // and the lines below use msgPane, both made by Build_Layout.
    Build_Layout();
    Build_Menus();
    // Without a UI service the pane is simply not attached and the window works on. With one, its
    // request for the message window ends in muMsgWindowClick, the same handler the pane's own
    // click uses.
    if (auto* s = ui_service()) {
        msgPane->Attach_To(s);
        s->set_msg_window_sink([this] { muMsgWindowClick(); });
    }
    // Every device made from now on gets its window registry, whose windows this window
    // shows. The host is installed here, once, before the program's other forms are made,
    // and stays installed until the program frees its forms.
    Register_Built_In_Forms();
    Qt_Form_Registry::Install(Make_Form_Host());

    // Link notices reach the window through its message target, installed before any
    // device connects.
    pMsgTarget = std::make_unique<platform::Qt_Message_Target>([this](const platform::Message& m) -> intptr_t {
        // Just the link notice is acted on; any other message is dropped. The answer is 0 in both
        // cases, so a sender learns nothing from it.
        if (m.msg == WM_DEVICE_LINK_NOTICE) MsgHdlr_InfoCome(m);
        return 0;
    });
    DEVICE_APP::Main_Window_Handle = pMsgTarget->handle();

    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    // Fires once, 100 ms after the start in the try block at the earliest. A timeout is delivered
    // by an event loop, so Start_Action does not cut into the constructor's own statements unless
    // one of them runs a loop of its own.
    Timer2->setSingleShot(true);
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, [this] {
        Timer2->stop();
        Start_Action();
    });
    Timer_Status_Scan = new Vcl_Timer(this, 1000, true);
    Timer_Status_Scan->setObjectName("Timer_Status_Scan");
    connect(Timer_Status_Scan, &Vcl_Timer::Timer, this, &TMain_F::Timer_Status_ScanTimer);

    // The log is started ahead of the try block, so the steps in it can already write their trace
    // lines.
    ErrMsg::StartLog("Vadoz_Soft " + Get_App_Version_Text());
    // Both macros give the moment this source file was compiled, in the form "Mmm dd
    // yyyy:hh:mm:ss". A build that does not recompile this file keeps the old stamp.
    std::string build_stamp = __DATE__;
    build_stamp.append(":").append(__TIME__);
    ErrMsg::Log_Trace(build_stamp);
    ErrMsg::Install_Thread_Reporter();
    ErrMsg::Install_Ini_Reporter();
    MainApp_BG_Thrd = nullptr;

    try {
        // Any argument at all means embedded, whatever it says. The list must therefore not hold
        // the program's own name, or every start would count as embedded and come up frameless and
        // minimized.
        bEmbedded = !args.isEmpty();
        if (bEmbedded) {
            setWindowFlag(Qt::FramelessWindowHint, true);
            setWindowState(Qt::WindowMinimized);
        } else {
            resize(1200, 800);   // the size to fall back on where nothing maximises the window
            setWindowState(Qt::WindowMaximized);
        }

        formStack.clear();
        currentProject = new Project;
        hide();

        Check_USB_Driver();
        Timer2->start();
        // Cleared before the companion link listens, because the link's handler does nothing while
        // this flag is set.
        bAppClosing = false;

        if (!SupportDevices_Load_INI()) throw Quit_Error("Open Device INI File Fail!");

        IniCfg::Create_Locks();
        // The order matters here: the locks exist before the file is opened, the language switch
        // is read from the opened file, and the language is loaded for that switch. Further down
        // pAppIni is used without a test, which is why a failure has to end the construction at
        // this point.
        if (!IniCfg::Init_INI_File()) throw Quit_Error("Open INI File Fail!");
        IniCfg::LangSW = IniCfg::Get_LangSW();
        IniCfg::Load_Language();

        // The companion program may ask for the selected device to go off line, for the
        // window to come forward, show or close; it listens before any device connects.
        tolvoLink = new Tolvo_Link(tolvo::Read_Companion_Settings(IniCfg::pAppIni), this);
        // The request to go off line reuses the click of the on/off-line switch, so the state is
        // tested first. Without the test, a request that arrives when the device is already off
        // line would still work the switch.
        tolvoLink->Set_Handler(Tolvo_Window_Commands(this, [this] {
            if (bAppClosing) return;
            if (on_line(selectedDevice)) {
                ErrMsg::Log_Trace("DIVOVI call for offline from tolvo");
                imgOnOffClick();
            }
        }));
        // Listening starts after the handler is set, so that the first command already finds it.
        tolvoLink->Listen();

        AppTitle = QApplication::applicationDisplayName();
        // The captions are looked up by the form's name, after the language is loaded and after
        // the bars and menus exist. The docks are made by the next step but one and do not exist
        // yet at this call.
        IniCfg_Caption::LoadCaption(this, "Main_F");
        selectedDevice = nullptr;

        Build_Docks();
        setWindowTitle(AppTitle);

        // A missing entry reads as 0, which is off. Any other number turns it on, so 1 and -1 mean
        // the same.
        bShowDegErr = IniCfg::pAppIni->ReadInteger("Global", "ShowDegErr", 0) != 0;

        const std::string version = Get_App_Version_Text();
        ErrMsg::Log_Trace(platform::AppPaths::program_file().string());
        ErrMsg::Log_Trace(windowTitle().toStdString() + ":" + version + ":" + Get_App_Build_Date());
        ErrMsg::Log_Trace("PC=" + Get_Windows_Version_Text());
        Add_Msg_Time(AppTitle.toStdString() + ":" + version + ":" +
                     platform::AppPaths::program_file().filename().string());

        UpdateToolBarStatus();
        // At most 1200 wide, but never more than the row leaves them: a fixed width would
        // be the window's minimum and push it past a smaller screen.
        CoolBar_Quick->setMaximumWidth(1200);
        ToolBar_Quick->setMaximumWidth(1200);

        // Made as the last step of the block, when the settings, the link and the docks are all in
        // place.
        MainApp_BG_Thrd = new CAPP_BG_Thread(true);
    } catch (const Quit_Error&) {
        // Handlers are tried from the top, so this one has to stay above the general ones. Were
        // Quit_Error taken by one of them, the program would show a message and run on without its
        // settings files.
        throw;   // shown by the start-up, which then ends the program
    } catch (const std::exception& e) {
        MyShowMessage(init_fail_text(e.what()));
    } catch (...) {
        MyShowMessage(init_fail_text(nullptr));
    }
    // Window creation arms the first hand-over; it runs after the tree's first change.
    Arm_Hand_Over();
}

// Makes the controls from top to bottom: head and quick bars, the hidden bars, the centre, the
// status bar and the dock objects. Each widget gets a parent, so Qt frees it and the members are
// plain pointers that must not be deleted twice. Each connection names the window as its context
// and so ends with it.
void TMain_F::Build_Layout()
{
    // Head panel: the device list and the on/off-line switch, then the function tool bar.
    panelHead = add_toolbar(this, "panelHead", true);
    pal_Head = new QWidget(panelHead);
    vcl::tag(pal_Head, "TPanel", "pal_Head");
    auto* head = new QHBoxLayout(pal_Head);
    head->setContentsMargins(2, 0, 2, 0);
    imgOnOff = new QToolButton(pal_Head);
    vcl::tag(imgOnOff, "TImage", "imgOnOff");
    imgOnOff->setCursor(Qt::PointingHandCursor);
    imgOnOff->setAutoRaise(true);
    imgOnOff->setIconSize(QSize(32, 32));
    imgOnOff->setToolTip("On line / off line");
    stSelected = new QLabel("The selected device : ", pal_Head);
    vcl::tag(stSelected, "TStaticText", "stSelected");
    stSelected->hide();
    auto* dev_list = new Drop_Down_Combo(pal_Head);
    // Queued: a chosen entry is activated after the list closed, on the entries it was
    // chosen from.
    dev_list->on_close = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The flags are read when the queued call runs, not when the list closes, so a
                // destruction begun in between stops the refill. As the call is bound to the
                // window, Qt drops it altogether if the window is gone by then.
                if (bDevListRefillPending && !bDestroyed) Fill_Dev_List();
            },
            Qt::QueuedConnection);
    };
    cbxDevList = dev_list;
    vcl::tag(cbxDevList, "TComboBox", "cbxDevList");
    cbxDevList->setMinimumWidth(220);
    btnStatusBar = new QToolButton(pal_Head);
    vcl::tag(btnStatusBar, "TSpeedButton", "btnStatusBar");
    Image_Lists::Set_Picture(btnStatusBar, Image_Lists::Status, -1);
    // Until a status picture is set the button shows a plain mark, never an empty square.
    btnStatusBar->setText("...");
    btnStatusBar->setToolTip("Status");
    head->addWidget(imgOnOff);
    head->addWidget(stSelected);
    head->addWidget(cbxDevList);
    head->addWidget(btnStatusBar);
    panelHead->addWidget(pal_Head);
    Panel1 = new QWidget(panelHead);
    vcl::tag(Panel1, "TPanel", "Panel1");
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    ToolBar_Main = new QToolBar(Panel1);
    vcl::tag(ToolBar_Main, "TToolBar", "ToolBar_Main");
    p1->addWidget(ToolBar_Main);
    panelHead->addWidget(Panel1);
    connect(imgOnOff, &QToolButton::clicked, this, [this] { imgOnOffClick(); });
    // The activated signal comes from the user's choice alone, also when the entry already shown
    // is chosen again. Filling the list or setting its index in code does not call
    // cbxDevListChange; with currentIndexChanged a refill would.
    connect(cbxDevList, &QComboBox::activated, this, [this] { cbxDevListChange(); });
    connect(btnStatusBar, &QToolButton::clicked, this, [this] { btnStatusBarClick(); });

    CoolBar_Quick = add_toolbar(this, "CoolBar_Quick", true);
    ToolBar_Quick = new QToolBar(CoolBar_Quick);
    vcl::tag(ToolBar_Quick, "TToolBar", "ToolBar_Quick");
    ToolBar_Quick->setToolTip("Function Toolbar ");
    CoolBar_Quick->addWidget(ToolBar_Quick);
    tbtScope = add_button(ToolBar_Quick, "tbtScope", "Scope", true);
    tbtParaList = add_button(ToolBar_Quick, "tbtParaList", "Parameter Editor", true);
    tbtDIO = add_button(ToolBar_Quick, "tbtDIO", "Digital IO / Jog Control", true);
    tbtGainTune = add_button(ToolBar_Quick, "tbtGainTune", "Gain Tuning", true);
    tbtSysDist = add_button(ToolBar_Quick, "tbtSysDist", "System Analysis", true);
    tbtPrEditor = add_button(ToolBar_Quick, "tbtPrEditor", "PR Mode Setting", false);
    tbtPrEditor->hide();
    connect(tbtScope, &QToolButton::clicked, this, [this] { tbtScopeClick(); });
    connect(tbtParaList, &QToolButton::clicked, this, [this] { tbtParaListClick(); });
    connect(tbtDIO, &QToolButton::clicked, this, [this] { tbtDIOClick(); });
    connect(tbtGainTune, &QToolButton::clicked, this, [this] { tbtGainTuneClick(); });
    connect(tbtSysDist, &QToolButton::clicked, this, [this] { tbtSysDistClick(); });
    connect(tbtPrEditor, &QToolButton::clicked, this, [this] { tbtPrEditorClick(); });

    // Tool bars the window keeps hidden; code still sets their buttons.
    CoolBar4 = add_toolbar(this, "CoolBar4", false);
    ToolBar5 = new QToolBar(CoolBar4);
    vcl::tag(ToolBar5, "TToolBar", "ToolBar5");
    CoolBar4->addWidget(ToolBar5);
    tbLastStep = add_button(ToolBar5, "tbLastStep", "Back", true);
    tbLastStep->setEnabled(false);
    toolBtnLabel2 = add_button(ToolBar5, "toolBtnLabel2", "", true);
    toolBtnDevName = add_button(ToolBar5, "toolBtnDevName", "", true);
    CoolBar2 = add_toolbar(this, "CoolBar2", false);
    CoolBar1 = new QToolBar(CoolBar2);
    vcl::tag(CoolBar1, "TCoolBar", "CoolBar1");
    CoolBar2->addWidget(CoolBar1);
    ToolBar1 = new QToolBar(CoolBar1);
    vcl::tag(ToolBar1, "TToolBar", "ToolBar1");
    CoolBar1->addWidget(ToolBar1);
    tbLastStep1 = add_button(ToolBar1, "tbLastStep1", "Back", true);
    tbLastStep1->setEnabled(false);
    toolBtnLabel1 = add_button(ToolBar1, "toolBtnLabel1", "", true);
    toolBtnDevName1 = add_button(ToolBar1, "toolBtnDevName1", "", true);
    cmbModeSelect = new QComboBox(ToolBar1);
    vcl::tag(cmbModeSelect, "TComboBox", "cmbModeSelect");
    ToolBar1->addWidget(cmbModeSelect);
    toolBtnReadFromDevice = add_button(ToolBar1, "toolBtnReadFromDevice", "Read", true);
    toolBtnSaveToDevice = add_button(ToolBar1, "toolBtnSaveToDevice", "Save", true);
    tbMotionPro = add_button(ToolBar1, "tbMotionPro", "MotionPro", true);
    tbMotionPro->hide();
    ToolButton11 = add_button(ToolBar1, "ToolButton11", "ToolButton11", false);
    ToolButton12 = add_button(ToolBar1, "ToolButton12", "COMM Tool", false);
    ToolButton12->setToolTip("COMM Tool");
    ToolBar2 = new QToolBar(CoolBar2);
    vcl::tag(ToolBar2, "TToolBar", "ToolBar2");
    CoolBar2->addWidget(ToolBar2);
    connect(tbLastStep1, &QToolButton::clicked, this, [this] { tbLastStep1Click(); });
    // As with the device list, entries set by code do not reach the handler, just those the user
    // picks.
    connect(cmbModeSelect, &QComboBox::activated, this, [this] { cmbModeSelectChange(); });
    connect(ToolButton11, &QToolButton::clicked, this, [this] { ToolButton11Click(); });
    connect(ToolButton12, &QToolButton::clicked, this, [this] { ToolButton12Click(); });

    // The centre: the window tab bar over the tool-window area, the message pane below
    // it (hiding the pane hides its splitter handle too).
    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    TabSet1 = new QTabBar(central);
    vcl::tag(TabSet1, "TTabSet", "TabSet1");
    TabSet1->setDocumentMode(true);
    TabSet1->setExpanding(false);
    TabSet1->hide();
    // A click reaches the handler even on the tab that is already current, while a tab changed by
    // code does not. Qt reports a click beside the tabs as index -1, so TabSet1Click can be called
    // with that value.
    connect(TabSet1, &QTabBar::tabBarClicked, this, [this](int i) { TabSet1Click(i); });
    SplitterMsg = new QSplitter(Qt::Vertical, central);
    vcl::tag(SplitterMsg, "TSplitter", "SplitterMsg");
    MdiArea = new QMdiArea(SplitterMsg);
    MdiArea->setObjectName("MdiArea");
    // The argument is null when the area has no active window left, for instance after the last
    // one closed, so Frame_Activated is called with null too.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { Frame_Activated(sub); });
    // A window taller or wider than the work area is scrolled into view, as in an MDI
    // client area, never left with its bottom buttons out of reach.
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every window that can be held at its least size is kept inside the area's view, so
    // the bars show only for a window larger than that.
    Keep_Frames_In_Area(MdiArea);
    msgPane = new TMsg_Pane(SplitterMsg, [](int i) { return Image_Lists::Picture(Image_Lists::Menu, i); });
    // These members are second names for the pane and for widgets it made itself; they are valid
    // just as long as the pane is.
    paMsg = msgPane;
    hcMsg = msgPane->hcMsg;
    meErrMsg = msgPane->meErrMsg;
    msgPane->Msg_Window_Click = [this] { muMsgWindowClick(); };
    // Alt+C clears the pane while it is hidden too.
    actClearMsg = msgPane->actClearMsg;
    addAction(actClearMsg);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    // The very same action that the pane holds, not a copy: its text, its enabled state and its
    // handler are shared by both places.
    PopupMenu2->addAction(msgPane->N19);
    // Both widgets were made with the splitter as parent and are in it already; adding them again
    // in turn fixes the order. The stretch factors and sizes below go by that order, index 0 for
    // the area and index 1 for the pane.
    SplitterMsg->addWidget(MdiArea);
    SplitterMsg->addWidget(paMsg);
    // With factors 1 and 0 the tool-window area takes the height gained when the main window
    // grows, and the message pane keeps its own.
    SplitterMsg->setStretchFactor(0, 1);
    SplitterMsg->setStretchFactor(1, 0);
    // The numbers act as weights of 10 to 1. Where the splitter's height is not their sum, Qt
    // shares out the difference: of 1100 pixels, about 1000 go to the area and 100 to the pane.
    SplitterMsg->setSizes({600, 60});
    lay->addWidget(TabSet1);
    // The stretch of 1 gives the splitter all the height the tab bar does not need, which is the
    // whole of it while TabSet1 is hidden.
    lay->addWidget(SplitterMsg, 1);
    setCentralWidget(central);

    StatusBarApp = new QStatusBar(this);
    vcl::tag(StatusBarApp, "TStatusBar", "StatusBarApp");
    // The loop fills StatusPanel[0] to StatusPanel[5], so the array must hold at least six. The
    // labels are normal status bar items, not permanent ones, so a temporary message shown in the
    // bar can cover them.
    for (int i = 0; i < 6; ++i) {
        StatusPanel[i] = new QLabel(StatusBarApp);
        StatusPanel[i]->setObjectName(QString("StatusBarApp_Panel%1").arg(i));
        // Panel 2 takes what the others leave (see FormResize).
        StatusBarApp->addWidget(StatusPanel[i], i == 2 ? 1 : 0);
    }
    setStatusBar(StatusBarApp);

    // The left dock site and its tab set; the right tab set takes nothing.
    PanelPrj = new QObject(this);
    PanelPrj->setObjectName("PanelPrj");
    DockTabSet1 = new QObject(this);
    DockTabSet1->setObjectName("DockTabSet1");
    Splitter1 = new QObject(this);
    Splitter1->setObjectName("Splitter1");
    DockTabSetForm = new QWidget(this);
    vcl::tag(DockTabSetForm, "TDockTabSet", "DockTabSetForm");
    DockTabSetForm->hide();
    setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks);
    // The bottom left corner goes to the left area, so the docks there run the full height and a
    // dock at the bottom would begin to their right.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
}

// Runs once, after Build_Layout. Items that start hidden are made and connected like the others,
// so code that wants one needs only to make it visible. The texts given here are the English ones,
// set before the language is loaded.
void TMain_F::Build_Menus()
{
    auto* bar = menuBar();
    vcl::tag(bar, "TMainMenu", "MainMenu1");
    muFile = add_menu(bar, "muFile", "&File", true);
    FileAddNewDevice = add_item(muFile, "FileAddNewDevice", "Add &New Device", true);
    // add_item has already tagged this one as a TMenuItem; the second tag, under the same name,
    // makes it a TAction.
    vcl::tag(FileAddNewDevice, "TAction", "FileAddNewDevice");
    FileAddNewDevice->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    muSearchDevice = add_item(muFile, "muSearchDevice", "Search Device", true);
    add_separator(muFile, "N1", true);
    FileOpen1 = add_item(muFile, "FileOpen1", "&Open", false);
    FileOpen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    FileSave1 = add_item(muFile, "FileSave1", "&Save", false);
    FileSave1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSaveAs1 = add_item(muFile, "FileSaveAs1", "Save &As...", false);
    FileClose1 = add_item(muFile, "FileClose1", "&Close", false);
    FileExit1 = add_item(muFile, "FileExit1", "E&xit", false);
    addAction(FileAddNewDevice);
    // A hidden action is disabled and Qt does not trigger its key, so the keys of the
    // hidden project items are the window's own, triggering the items while the File
    // menu is enabled.
    for (QAction* item : {FileOpen1, FileSave1}) {
        // The window's shortcut takes the key from the item, so changing the item's key above
        // changes both. If the item were shown, two holders of Ctrl+O would be live; Qt treats
        // that as ambiguous and does not emit activated.
        auto* key = new QShortcut(item->shortcut(), this);
        key->setObjectName(item->objectName() + "_Key");
        connect(key, &QShortcut::activated, this, [this, item] {
            if (muFile->menuAction()->isEnabled()) item->trigger();
        });
    }
    connect(FileAddNewDevice, &QAction::triggered, this, [this] { FileAddNewDeviceExecute(); });
    connect(muSearchDevice, &QAction::triggered, this, [this] { muSearchDeviceClick(); });
    connect(FileOpen1, &QAction::triggered, this, [this] { FileOpen1Execute(); });
    connect(FileSave1, &QAction::triggered, this, [this] { FileSave1Execute(); });
    connect(FileSaveAs1, &QAction::triggered, this, [this] { FileSaveAs1Execute(); });
    connect(FileClose1, &QAction::triggered, this, [this] { MdiArea->closeActiveSubWindow(); });
    connect(FileExit1, &QAction::triggered, this, [this] { FileExit1Execute(); });

    // The menu is hidden as a whole while its items keep flags of their own. Showing its action
    // brings up Language and APP Settings at once, and DebugTest1 still stays hidden.
    muSetting = add_menu(bar, "muSetting", "&Setting", false);
    muLanguage = add_submenu(muSetting, "muLanguage", "Language", true);
    muLagEng = add_item(muLanguage, "muLagEng", "English", true);
    muLagBig5 = add_item(muLanguage, "muLagBig5", "Traditional Chinese", true);
    muLagGB = add_item(muLanguage, "muLagGB", "Simplified Chinese", true);
    muLagTurk = add_item(muLanguage, "muLagTurk", "Turkish", true);
    muLagKor = add_item(muLanguage, "muLagKor", "Korean", true);
    muLagThai = add_item(muLanguage, "muLagThai", "Thai", false);
    muGerman = add_item(muLanguage, "muGerman", "German", false);
    muJapanese = add_item(muLanguage, "muJapanese", "Japanese", true);
    muLagSet = add_item(muLanguage, "muLagSet", "Language Set", false);
    APPSettings1 = add_item(muSetting, "APPSettings1", "APP Settings", true);
    DebugTest1 = add_item(muSetting, "DebugTest1", "Debug Test", false);
    connect(muLagEng, &QAction::triggered, this, [this] { muLagEngClick(); });
    connect(muLagBig5, &QAction::triggered, this, [this] { muLagBig5Click(); });
    connect(muLagGB, &QAction::triggered, this, [this] { muLagGBClick(); });
    connect(muLagTurk, &QAction::triggered, this, [this] { muLagTurkClick(); });
    connect(muLagKor, &QAction::triggered, this, [this] { muLagKorClick(); });
    connect(muLagThai, &QAction::triggered, this, [this] { muLagThaiClick(); });
    connect(muGerman, &QAction::triggered, this, [this] { muGermanClick(); });
    connect(muJapanese, &QAction::triggered, this, [this] { muJapaneseClick(); });
    connect(muLagSet, &QAction::triggered, this, [this] { muLagSetClick(); });
    connect(APPSettings1, &QAction::triggered, this, &TMain_F::APPSettings1Click);
    connect(DebugTest1, &QAction::triggered, this, [this] { DebugTest1Click(); });

    // The menu gets no items in this method; it starts as an empty entry in the bar.
    muTools = add_menu(bar, "muTools", "&Tools", true);

    muVUZerod = add_menu(bar, "muVUZerod", "&VUZerod", false);
    muComparePara = add_item(muVUZerod, "muComparePara", "Parameter Compare", false);
    muCoggingTable = add_item(muVUZerod, "muCoggingTable", "Cogging Table", false);
    EncoderTool1 = add_item(muVUZerod, "EncoderTool1", "Encoder Tool", false);
    COMMTool1 = add_item(muVUZerod, "COMMTool1", "COMM Tool", false);
    LogTool1 = add_item(muVUZerod, "LogTool1", "Log Tool", false);
    ForceSensor1 = add_item(muVUZerod, "ForceSensor1", "Force Sensor ", true);
    connect(muComparePara, &QAction::triggered, this, [this] { muCompareParaClick(); });
    connect(muCoggingTable, &QAction::triggered, this, [this] { muCoggingTableClick(); });
    connect(EncoderTool1, &QAction::triggered, this, [this] { EncoderTool1Click(); });
    connect(COMMTool1, &QAction::triggered, this, [this] { COMMTool1Click(); });
    connect(LogTool1, &QAction::triggered, this, [this] { LogTool1Click(); });
    connect(ForceSensor1, &QAction::triggered, this, [this] { ForceSensor1Click(); });

    // The registries are installed after the window is made: their items are checked
    // each time the menus open.
    for (QMenu* m : {muFile, muVUZerod})
        connect(m, &QMenu::aboutToShow, this, [this] { Update_Window_Items(); });

    muBurn = add_menu(bar, "muBurn", "Burn", false);
    muEncoderUpdateTool = add_item(muBurn, "muEncoderUpdateTool", "Encoder ASIC Firmware Update", false);
    // A menu draws no separator at its beginning or end and joins neighbouring ones. With the
    // items above and just below hidden, N4 is not seen although it is visible by its flag; it
    // appears once an item on each side of it is shown.
    add_separator(muBurn, "N4", true);
    muVelBurnFunction = add_item(muBurn, "muVelBurnFunction", "Vel Firmware Update Tool", false);
    VelFirmwareUpdateToolUserGuide1 =
        add_item(muBurn, "VelFirmwareUpdateToolUserGuide1", "Vel Firmware Update Tool User Guide", false);
    add_separator(muBurn, "N5", false);
    WikFirmWareUpdateTool1 = add_item(muBurn, "WikFirmWareUpdateTool1", "Wik FirmWare Update Tool", false);
    WikFirmwareUpdateToolUserGuide1 =
        add_item(muBurn, "WikFirmwareUpdateToolUserGuide1", "Wik Firmware Update Tool User Guide", false);
    add_separator(muBurn, "N14", false);
    FirmwareUpdateTool1 = add_item(muBurn, "FirmwareUpdateTool1",
                                   "Firmware Update Tool (for file extension of .Vel3 / .Wik3 / .Dov3 / .Bry3)", true);
    FirmwareUpdateToolUserGuide1 =
        add_item(muBurn, "FirmwareUpdateToolUserGuide1", "Firmware Update Tool User Guide", true);
    add_separator(muBurn, "N15", true);
    FirmwareUpdateToolforfileextensionofVel6Wik6Dov61 =
        add_item(muBurn, "FirmwareUpdateToolforfileextensionofVel6Wik6Dov61",
                 "Firmware Update Tool (for file extension of .Vel6 / .Wik6 / .Dov6 / .Bry6)", true);
    // The names of this item and the one above differ in the last digit alone: the one ending in
    // 61 starts the tool, this one ending in 62 opens its user guide.
    FirmwareUpdateToolforfileextensionofVel6Wik6Dov62 = add_item(
        muBurn, "FirmwareUpdateToolforfileextensionofVel6Wik6Dov62", "Firmware Update Tool User Guide", true);
    add_separator(muBurn, "N16", true);
    N17 = add_item(muBurn, "N17", "Firmware Update Too (for Kip)", true);
    connect(muEncoderUpdateTool, &QAction::triggered, this, [this] { muEncoderUpdateToolClick(); });
    connect(muVelBurnFunction, &QAction::triggered, this, [this] { muVelBurnFunctionClick(); });
    connect(VelFirmwareUpdateToolUserGuide1, &QAction::triggered, this,
            [this] { VelFirmwareUpdateToolUserGuide1Click(); });
    connect(WikFirmWareUpdateTool1, &QAction::triggered, this, [this] { WikFirmWareUpdateTool1Click(); });
    connect(WikFirmwareUpdateToolUserGuide1, &QAction::triggered, this,
            [this] { WikFirmwareUpdateToolUserGuide1Click(); });
    connect(FirmwareUpdateTool1, &QAction::triggered, this, [this] { FirmwareUpdateTool1Click(); });
    connect(FirmwareUpdateToolUserGuide1, &QAction::triggered, this, [this] { FirmwareUpdateToolUserGuide1Click(); });
    connect(FirmwareUpdateToolforfileextensionofVel6Wik6Dov61, &QAction::triggered, this,
            [this] { NEWFirmwareUpdateTool1Click(); });
    connect(FirmwareUpdateToolforfileextensionofVel6Wik6Dov62, &QAction::triggered, this,
            [this] { NEWFirmwareUpdateToolUserGuide1Click(); });
    connect(N17, &QAction::triggered, this, [this] { N17Click(); });

    muWindow = add_menu(bar, "muWindow", "&Window", true);
    muProject = add_item(muWindow, "muProject", "Project", true);
    muProjectTree = add_item(muWindow, "muProjectTree", "ProjectTree", true);
    muMsgWindow = add_item(muWindow, "muMsgWindow", "Message Window", true);
    add_separator(muWindow, "N2", true);
    WindowCascade1 = add_item(muWindow, "WindowCascade1", "&Cascade", true);
    WindowTileHorizontal1 = add_item(muWindow, "WindowTileHorizontal1", "Tile &Horizontally", true);
    WindowTileVertical1 = add_item(muWindow, "WindowTileVertical1", "&Tile Vertically", true);
    WindowMinimizeAll1 = add_item(muWindow, "WindowMinimizeAll1", "&Minimize All", true);
    WindowArrangeAll1 = add_item(muWindow, "WindowArrangeAll1", "&Arrange All", true);
    connect(muProject, &QAction::triggered, this, [this] { muProjectClick(); });
    connect(muProjectTree, &QAction::triggered, this, [this] { muProjectTreeClick(); });
    connect(muMsgWindow, &QAction::triggered, this, [this] { muMsgWindowClick(); });
    // These connections have to stay ahead of the fitting connected to the same actions below. Qt
    // calls the slots of a signal in the order they were connected, so Fit_Frames_Into_Area finds
    // the windows already arranged.
    connect(WindowCascade1, &QAction::triggered, MdiArea, &QMdiArea::cascadeSubWindows);
    connect(WindowTileHorizontal1, &QAction::triggered, MdiArea, &QMdiArea::tileSubWindows);
    connect(WindowTileVertical1, &QAction::triggered, MdiArea, &QMdiArea::tileSubWindows);
    connect(WindowArrangeAll1, &QAction::triggered, MdiArea, &QMdiArea::tileSubWindows);
    // The arranged windows, each then fitted into the area: grown to what its window needs,
    // none left reaching past the area.
    for (QAction* arrange : {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1, WindowArrangeAll1})
        connect(arrange, &QAction::triggered, MdiArea, [this] { Fit_Frames_Into_Area(MdiArea); });
    connect(WindowMinimizeAll1, &QAction::triggered, this, [this] {
        for (QMdiSubWindow* s : MdiArea->subWindowList()) s->showMinimized();
    });
    connect(muWindow, &QMenu::aboutToShow, this, [this] { Update_Window_List(); });

    muHelp = add_menu(bar, "muHelp", "&Help", true);
    muTopic = add_item(muHelp, "muTopic", "Topic", false);
    muParaHelp = add_item(muHelp, "muParaHelp", "Parameter ", true);
    muDriverInstallGuide = add_item(muHelp, "muDriverInstallGuide", "Driver Install Guide", true);
    add_separator(muHelp, "N6", true);
    muBulletin1 = add_item(muHelp, "muBulletin1", "Bulletin", false);
    CheckUpdate1 = add_item(muHelp, "CheckUpdate1", "Check Update", false);
    muSupport = add_item(muHelp, "muSupport", "Support", true);
    muVadozServoManual = add_item(muHelp, "muVadozServoManual", "VadozServoManual", false);
    muVadozSoftOprationManual = add_item(muHelp, "muVadozSoftOprationManual", "Vadoz-SoftOprationManual", false);
    add_separator(muHelp, "N7", true);
    muVersionChange = add_item(muHelp, "muVersionChange", "VersionChange", true);
    HelpAbout1 = add_item(muHelp, "HelpAbout1", "&About...", true);
    connect(muTopic, &QAction::triggered, this, [this] { muTopicClick(); });
    connect(muParaHelp, &QAction::triggered, this, [this] { muParaHelpClick(); });
    connect(muDriverInstallGuide, &QAction::triggered, this, [this] { muDriverInstallGuideClick(); });
    connect(muBulletin1, &QAction::triggered, this, [this] { muBulletin1Click(); });
    connect(CheckUpdate1, &QAction::triggered, this, [this] { CheckUpdate1Click(); });
    connect(muSupport, &QAction::triggered, this, [this] { muSupportClick(); });
    connect(muVadozServoManual, &QAction::triggered, this, [this] { muVadozServoManualClick(); });
    connect(muVadozSoftOprationManual, &QAction::triggered, this, [this] { muVadozSoftOprationManualClick(); });
    connect(muVersionChange, &QAction::triggered, this, [this] { muVersionChangeClick(); });
    connect(HelpAbout1, &QAction::triggered, this, &TMain_F::HelpAbout1Execute);

    // Actions without a menu place, each with its keys.
    actGod = add_action(this, "actGod", "actGod", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H));
    actGod2 = add_action(this, "actGod2", "actGod2", QKeySequence(Qt::ALT | Qt::Key_G));
    Action1 = add_action(this, "Action1", "actOpenCfgTool", QKeySequence(Qt::CTRL | Qt::Key_T));
    actShowDeg = add_action(this, "actShowDeg", "actShowDeg", QKeySequence(Qt::Key_F12));
    actMotionPro = add_action(this, "actMotionPro", "actMotionPro", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    actFullScreen = add_action(this, "actFullScreen", "actFullScreen", QKeySequence(Qt::ALT | Qt::Key_Return));
    Action2 = add_action(this, "Action2", "Connect", QKeySequence(Qt::Key_F4));
    actEnableDebug = add_action(this, "actEnableDebug", "actEnableDebug", QKeySequence(Qt::ALT | Qt::Key_D));
    // Two keys, Ctrl+Alt+H and Alt+G, lead to this one slot through two actions.
    connect(actGod, &QAction::triggered, this, &TMain_F::actGodExecute);
    connect(actGod2, &QAction::triggered, this, &TMain_F::actGodExecute);
    connect(actShowDeg, &QAction::triggered, this, [this] { actShowDegExecute(); });
    connect(actMotionPro, &QAction::triggered, this, [this] { actMotionProExecute(); });
    connect(Action2, &QAction::triggered, this, [this] { Action2Execute(); });
    connect(actEnableDebug, &QAction::triggered, this, [this] { actEnableDebugExecute(); });
}

// A message window that exists already is taken over instead of making a second one. The method
// relies on the settings and the language being loaded, so the constructor calls it late in its
// try block.
void TMain_F::Build_Docks()
{
    // The message window first, then the tree stacked on it and raised.
    auto* msg = Message_F ? Message_F : new TMessage_F(this);
    // Made without looking for an earlier one, so a second call would add a second tree; the
    // method is meant to run once for the window.
    auto* tree = new TProjectTree_F(this);
    for (QDockWidget* d : {static_cast<QDockWidget*>(msg), static_cast<QDockWidget*>(tree)}) {
        d->setAllowedAreas(Qt::LeftDockWidgetArea);
        d->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                       QDockWidget::DockWidgetFloatable);
        // One signal tells that a dock was torn off or put back, the other that it landed in an
        // area. Both are connected before the docks are added, so Dock_Changed can already run
        // while they are being placed, ahead of the fields set at the end.
        connect(d, &QDockWidget::topLevelChanged, this, [this, d] { Dock_Changed(d); });
        connect(d, &QDockWidget::dockLocationChanged, this, [this, d] { Dock_Changed(d); });
    }
    addDockWidget(Qt::LeftDockWidgetArea, msg);
    msg->FormActivate();
    addDockWidget(Qt::LeftDockWidgetArea, tree);
    // Stacks the second dock on the first as tabs, which needs the message window to be in the
    // layout already. The raise below then puts the tree's tab in front.
    tabifyDockWidget(msg, tree);
    tree->show();
    tree->raise();
    // These fields record the state the layout is brought to: site visible, 280 wide, splitter
    // shown. The width is repeated in resizeDocks, so the two numbers have to be changed together;
    // the message window shares the width as the other tab.
    bPanelPrjVisible = true;
    nPanelPrjWidth = 280;
    bSplitter1Shown = true;
    resizeDocks({tree}, {280}, Qt::Horizontal);
}

