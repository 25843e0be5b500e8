#include "main/TMain_F.h"

#include "Communication/BASE_COMM.h"
#include "Communication/TCommunication_F.h"
#include "GainTuning/GainTuning_Messages.h"
#include "app/App_Dialogs.h"
#include "app/CAPP_BG_Thread.h"
#include "app/Debug_Text.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Qt_UI_Service.h"
#include "app/TAPP_About_F.h"
#include "app/TAPP_Settings_F.h"
#include "app/TMainGod_F.h"
#include "app/TMessage_F.h"
#include "app/USB_Driver.h"
#include "app/Vcl_Timer.h"
#include "app/Version_Info.h"
#include "device/Device.h"
#include "device/Device_spec_factory.h"
#include "device/SupportDevices.h"
#include "main/App_Start.h"
#include "main/Burn_Tools.h"
#include "main/Diag_Threads.h"
#include "device/Help_Topics.h"
#include "app/Image_Lists.h"
#include "app/Qt_Form_Registry.h"
#include "main/TMsg_Pane.h"
#include "main/Tolvo_Link.h"
#include "main/Tools_Menu.h"
#include "device/App_Form_Registry.h"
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

TMain_F* Main_F = nullptr;
CAPP_BG_Thread* MainApp_BG_Thrd = nullptr;
QString AppTitle;
std::function<bool()> TMain_F::God_Permitted;
TMain_F::Program_Window TMain_F::Add_Device_Window;

namespace {
Qt_UI_Service* ui_service()
{
    return dynamic_cast<Qt_UI_Service*>(&platform::ui());
}

QMenu* add_menu(QMenuBar* bar, const char* name, const char* text, bool visible)
{
    auto* m = bar->addMenu(QString::fromUtf8(text));
    m->setObjectName(name);
    vcl::tag(m->menuAction(), "TMenuItem", name);
    m->menuAction()->setVisible(visible);
    return m;
}

QMenu* add_submenu(QMenu* parent, const char* name, const char* text, bool visible)
{
    auto* m = parent->addMenu(QString::fromUtf8(text));
    m->setObjectName(name);
    vcl::tag(m->menuAction(), "TMenuItem", name);
    m->menuAction()->setVisible(visible);
    return m;
}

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

QAction* add_action(QWidget* owner, const char* name, const char* text, const QKeySequence& key)
{
    auto* a = new QAction(QString::fromUtf8(text), owner);
    vcl::tag(a, "TAction", name);
    if (!key.isEmpty()) a->setShortcut(key);
    owner->addAction(a);
    return a;
}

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

QToolBar* add_toolbar(QMainWindow* w, const char* name, bool visible)
{
    auto* t = new QToolBar(w);
    vcl::tag(t, "TToolBar", name);
    t->setMovable(false);
    w->addToolBar(Qt::TopToolBarArea, t);
    t->setVisible(visible);
    return t;
}

// The tool window's MDI frame in the area, or null.
QMdiSubWindow* frame_of(QMdiArea* area, QWidget* form)
{
    for (QMdiSubWindow* s : area->subWindowList())
        if (s == form || s->widget() == form) return s;
    return nullptr;
}

// A window new to the work area starts at its top left when it would reach past the area's
// edges there, so that as much of it as fits is in view; the rest is scrolled to.
// Keeps a window's frame inside the work area and at least as large as the window needs:
// a window's needs grow after it opens (its first read fills grids, names and tabs), and a
// frame left at its opening size would cut the window off.
void fit_frame(QMdiArea* area, QMdiSubWindow* sub)
{
    const QRect view = area->viewport()->rect();
    if (view.isEmpty()) return;
    const QSize least = sub->minimumSizeHint().expandedTo(sub->minimumSize());
    // Grown, never shrunk, and only where the whole window then fits the work area: a
    // window that needs more has to fold or scroll, and is left as it lays itself out.
    if (least.width() <= view.width() && least.height() <= view.height()) {
        const QSize size = sub->size().expandedTo(least);
        if (size != sub->size()) sub->resize(size);
    }
    if (view.contains(sub->geometry())) return;
    // A frame larger than the work area stays where the person scrolled the area to; one
    // that fits is brought back inside, as far to the left and up as its size asks.
    if (sub->width() > view.width() || sub->height() > view.height()) return;
    QPoint at = sub->pos();
    at.setX(std::max(0, std::min(at.x(), view.width() - sub->width())));
    at.setY(std::max(0, std::min(at.y(), view.height() - sub->height())));
    sub->move(at);
}

class Frame_Fitter : public QObject {
public:
    Frame_Fitter(QMdiArea* area, QMdiSubWindow* sub) : QObject(sub), area_(area), sub_(sub) { sub->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // After the frame's own layout has taken the request, so that its hint is new.
        if (o == sub_ && e->type() == QEvent::LayoutRequest && area_)
            QTimer::singleShot(0, this, [this] {
                if (area_ && sub_ && !sub_->isMinimized() && !sub_->isMaximized()) fit_frame(area_, sub_);
            });
        return false;
    }

private:
    QPointer<QMdiArea> area_;
    QPointer<QMdiSubWindow> sub_;
};

void fit_new_frame(QMdiArea* area, QMdiSubWindow* sub)
{
    const QRect view = area->viewport()->rect();
    if (view.isEmpty()) return;
    // A window whose content scrolls says the size it opens at (its "openSize"), since a
    // scroll area's hint is far smaller than the window it holds; the work area bounds it.
    if (QWidget* form = sub->widget(); form && form->property("openSize").isValid()) {
        const QSize chrome = sub->size() - form->size();
        sub->resize((form->property("openSize").toSize() + chrome).boundedTo(view.size()));
    }
    fit_frame(area, sub);
    if (!view.contains(sub->geometry())) sub->move(0, 0);
    new Frame_Fitter(area, sub);
}

// The error text of a construction step that failed without one of the two file texts.
std::string init_fail_text(const char* what)
{
    const int err = errno;
    std::string t = what ? "@0-0-0:\nMain Form init fail!(1)\n" + std::string(what) + "\n"
                         : std::string("@0-0-0\nMain Form init fail!(2)\n");
    return t + "GetLastError()=" + std::to_string(err) + ":" + std::strerror(err);
}

bool on_line(DEVICE_APP* dev)
{
    return dev && dev->Get_Comm() && dev->Get_Comm()->Is_Open();
}

// A menu handler's errors: logged with code 400 and shown in a message box.
template <class F> void guarded(QWidget* owner, const char* where, F f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), "", where, __LINE__);
        prompt().message_box(owner, QMessageBox::NoIcon, QString(), QString::fromStdString(e.what()), QMessageBox::Ok);
    } catch (...) {
        ErrMsg::Log_Err(400, "UNKE", "", where, __LINE__);
        prompt().message_box(owner, QMessageBox::NoIcon, QString(), QString::fromUtf8(where), QMessageBox::Ok);
    }
}

// The program-wide tool windows by the kind names of the tools menu.
bool open_program_form(const char* kind)
{
    const std::string k = kind ? kind : "";
    if (k == Tools_Menu::Kind_Encoder_Tool) return Open_App_Form(App_Form_Kind::Encoder_Tool);
    if (k == Tools_Menu::Kind_COM_Tool) return Open_App_Form(App_Form_Kind::COM_Tool);
    if (k == Tools_Menu::Kind_Log_Tool) return Open_App_Form(App_Form_Kind::Log_Tool);
    return false;
}

bool app_form_registered(App_Form_Kind kind)
{
    return App_Forms() && App_Forms()->Is_Registered(kind);
}

// A file error of start-up after which the program quits.
struct Quit_Error : platform::app_error {
    using platform::app_error::app_error;
};
} // namespace

TMain_F::TMain_F(const QStringList& args, QWidget* parent) : QMainWindow(parent)
{
    Main_F = this;
    Set_App_Owner(this);
    vcl::tag_form(this, "TMain_F", "Main_F");
    Build_Layout();
    Build_Menus();
    if (auto* s = ui_service()) {
        msgPane->Attach_To(s);
        s->set_msg_window_sink([this] { muMsgWindowClick(); });
    }
    // Every device made from now on gets its window registry, whose windows this window
    // shows.
    Qt_Form_Registry::Register_Built_In_Forms();
    Qt_Form_Registry::Install(Make_Form_Host());

    // Link notices reach the window through its message target, installed before any
    // device connects.
    pMsgTarget = std::make_unique<platform::Qt_Message_Target>([this](const platform::Message& m) -> intptr_t {
        if (m.msg == WM_DEVICE_LINK_NOTICE) MsgHdlr_InfoCome(m);
        return 0;
    });
    DEVICE_APP::Main_Window_Handle = pMsgTarget->handle();

    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setSingleShot(true);
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, [this] {
        Timer2->stop();
        Start_Action();
    });
    Timer_Status_Scan = new Vcl_Timer(this, 1000, true);
    Timer_Status_Scan->setObjectName("Timer_Status_Scan");
    connect(Timer_Status_Scan, &Vcl_Timer::Timer, this, &TMain_F::Timer_Status_ScanTimer);

    ErrMsg::StartLog("Vadoz_Soft " + Get_App_Version_Text());
    std::string build_stamp = __DATE__;
    build_stamp.append(":").append(__TIME__);
    ErrMsg::Log_Trace(build_stamp);
    ErrMsg::Install_Thread_Reporter();
    ErrMsg::Install_Ini_Reporter();
    MainApp_BG_Thrd = nullptr;

    try {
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
        bAppClosing = false;

        if (!SupportDevices_Load_INI()) throw Quit_Error("Open Device INI File Fail!");

        IniCfg::Create_Locks();
        if (!IniCfg::Init_INI_File()) throw Quit_Error("Open INI File Fail!");
        IniCfg::LangSW = IniCfg::Get_LangSW();
        IniCfg::Load_Language();

        // The companion program may ask for the selected device to go off line, for the
        // window to come forward, show or close; it listens before any device connects.
        tolvoLink = new Tolvo_Link(tolvo::Read_Companion_Settings(IniCfg::pAppIni), this);
        tolvoLink->Set_Handler(Tolvo_Window_Commands(this, [this] {
            if (bAppClosing) return;
            if (on_line(selectedDevice)) {
                ErrMsg::Log_Trace("DIVOVI call for offline from tolvo");
                imgOnOffClick();
            }
        }));
        tolvoLink->Listen();

        AppTitle = QApplication::applicationDisplayName();
        IniCfg_Caption::LoadCaption(this, "Main_F");
        selectedDevice = nullptr;

        Build_Docks();
        setWindowTitle(AppTitle);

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

        MainApp_BG_Thrd = new CAPP_BG_Thread(true);
    } catch (const Quit_Error&) {
        throw;   // shown by the start-up, which then ends the program
    } catch (const std::exception& e) {
        MyShowMessage(init_fail_text(e.what()));
    } catch (...) {
        MyShowMessage(init_fail_text(nullptr));
    }
    // Window creation arms the first hand-over; it runs after the tree's first change.
    Arm_Hand_Over();
}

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
    cbxDevList = new QComboBox(pal_Head);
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
    connect(TabSet1, &QTabBar::tabBarClicked, this, [this](int i) { TabSet1Click(i); });
    SplitterMsg = new QSplitter(Qt::Vertical, central);
    vcl::tag(SplitterMsg, "TSplitter", "SplitterMsg");
    MdiArea = new QMdiArea(SplitterMsg);
    MdiArea->setObjectName("MdiArea");
    // A window taller or wider than the work area is scrolled into view, as in an MDI
    // client area, never left with its bottom buttons out of reach.
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    msgPane = new TMsg_Pane(SplitterMsg, [](int i) { return Image_Lists::Picture(Image_Lists::Menu, i); });
    paMsg = msgPane;
    hcMsg = msgPane->hcMsg;
    meErrMsg = msgPane->meErrMsg;
    msgPane->Msg_Window_Click = [this] { muMsgWindowClick(); };
    // Alt+C clears the pane while it is hidden too.
    actClearMsg = msgPane->actClearMsg;
    addAction(actClearMsg);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    PopupMenu2->addAction(msgPane->N19);
    SplitterMsg->addWidget(MdiArea);
    SplitterMsg->addWidget(paMsg);
    SplitterMsg->setStretchFactor(0, 1);
    SplitterMsg->setStretchFactor(1, 0);
    SplitterMsg->setSizes({600, 60});
    lay->addWidget(TabSet1);
    lay->addWidget(SplitterMsg, 1);
    setCentralWidget(central);

    StatusBarApp = new QStatusBar(this);
    vcl::tag(StatusBarApp, "TStatusBar", "StatusBarApp");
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
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
}

void TMain_F::Build_Menus()
{
    auto* bar = menuBar();
    vcl::tag(bar, "TMainMenu", "MainMenu1");
    muFile = add_menu(bar, "muFile", "&File", true);
    FileAddNewDevice = add_item(muFile, "FileAddNewDevice", "Add &New Device", true);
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
    connect(WindowCascade1, &QAction::triggered, MdiArea, &QMdiArea::cascadeSubWindows);
    connect(WindowTileHorizontal1, &QAction::triggered, MdiArea, &QMdiArea::tileSubWindows);
    connect(WindowTileVertical1, &QAction::triggered, MdiArea, &QMdiArea::tileSubWindows);
    connect(WindowArrangeAll1, &QAction::triggered, MdiArea, &QMdiArea::tileSubWindows);
    connect(WindowMinimizeAll1, &QAction::triggered, this, [this] {
        for (QMdiSubWindow* s : MdiArea->subWindowList()) s->showMinimized();
    });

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
    connect(actGod, &QAction::triggered, this, &TMain_F::actGodExecute);
    connect(actGod2, &QAction::triggered, this, &TMain_F::actGodExecute);
    connect(actShowDeg, &QAction::triggered, this, [this] { actShowDegExecute(); });
    connect(actMotionPro, &QAction::triggered, this, [this] { actMotionProExecute(); });
    connect(Action2, &QAction::triggered, this, [this] { Action2Execute(); });
    connect(actEnableDebug, &QAction::triggered, this, [this] { actEnableDebugExecute(); });
}

void TMain_F::Build_Docks()
{
    // The message window first, then the tree stacked on it and raised.
    auto* msg = Message_F ? Message_F : new TMessage_F(this);
    auto* tree = new TProjectTree_F(this);
    for (QDockWidget* d : {static_cast<QDockWidget*>(msg), static_cast<QDockWidget*>(tree)}) {
        d->setAllowedAreas(Qt::LeftDockWidgetArea);
        d->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                       QDockWidget::DockWidgetFloatable);
        connect(d, &QDockWidget::topLevelChanged, this, [this, d] { Dock_Changed(d); });
        connect(d, &QDockWidget::dockLocationChanged, this, [this, d] { Dock_Changed(d); });
    }
    addDockWidget(Qt::LeftDockWidgetArea, msg);
    msg->FormActivate();
    addDockWidget(Qt::LeftDockWidgetArea, tree);
    tabifyDockWidget(msg, tree);
    tree->show();
    tree->raise();
    bPanelPrjVisible = true;
    nPanelPrjWidth = 280;
    bSplitter1Shown = true;
    resizeDocks({tree}, {280}, Qt::Horizontal);
}

// ---------------- left dock site ----------------
QList<QDockWidget*> TMain_F::Left_Docks() const
{
    QList<QDockWidget*> out;
    for (QDockWidget* d : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!d->isFloating() && !d->isHidden() && dockWidgetArea(d) == Qt::LeftDockWidgetArea) out << d;
    return out;
}

void TMain_F::Dock_Changed(QDockWidget*)
{
    try {
        if (bAppClosing) return;
        const QList<QDockWidget*> docked = Left_Docks();
        if (docked.isEmpty()) {
            nPanelPrjWidth = 0;
            bSplitter1Shown = false;
            return;
        }
        if (nPanelPrjWidth == 0) {
            nPanelPrjWidth = 250;
            bSplitter1Shown = true;
            resizeDocks({docked.first()}, {250}, Qt::Horizontal);
        }
    } catch (...) {
    }
}

bool TMain_F::PanelPrj_Visible() const
{
    return bPanelPrjVisible;
}

void TMain_F::Set_PanelPrj_Visible(bool on)
{
    bPanelPrjVisible = on;
    for (QDockWidget* d : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (d->isFloating() || dockWidgetArea(d) != Qt::LeftDockWidgetArea) continue;
        if (!on && !d->isHidden()) {
            d->setProperty("HiddenWithPanel", true);
            d->hide();
        } else if (on && d->property("HiddenWithPanel").toBool()) {
            d->setProperty("HiddenWithPanel", false);
            d->show();
        }
    }
}

void TMain_F::muProjectClick()
{
    Set_PanelPrj_Visible(!PanelPrj_Visible());
}

void TMain_F::muProjectTreeClick()
{
    if (!PanelPrj_Visible()) Set_PanelPrj_Visible(true);
    if (ProjectTree_F && !ProjectTree_F->isVisible()) {
        ProjectTree_F->setFloating(false);
        addDockWidget(Qt::LeftDockWidgetArea, ProjectTree_F);
        ProjectTree_F->show();
        Dock_Changed(ProjectTree_F);
    }
}

void TMain_F::muMsgWindowClick()
{
    if (!Message_F) return;
    if (!PanelPrj_Visible()) {
        Set_PanelPrj_Visible(true);
        nPanelPrjWidth = 200;
    }
    Message_F->FormActivate();
    Message_F->setFloating(false);
    // Below the tree when the tree is docked, else alone at the left. Stacked on the tree
    // as a tab (as the program starts) it would stay behind the tree's tab, out of view:
    // it leaves the stack first.
    if (ProjectTree_F && !ProjectTree_F->isFloating() && !ProjectTree_F->isHidden()) {
        if (tabifiedDockWidgets(ProjectTree_F).contains(Message_F)) {
            // Splitting into the tree's tab stack would make it a tab again.
            removeDockWidget(Message_F);
            addDockWidget(Qt::LeftDockWidgetArea, Message_F, Qt::Vertical);
        } else {
            splitDockWidget(ProjectTree_F, Message_F, Qt::Vertical);
        }
    } else {
        addDockWidget(Qt::LeftDockWidgetArea, Message_F, Qt::Vertical);
    }
    Message_F->show();
    Dock_Changed(Message_F);
}

// ---------------- tool-window stack and tabs ----------------
namespace {
// Makes the frame the area's active one. While another window (a modal dialog) is
// active, the area activates the frame, but the main window goes on remembering the
// focus it last had, in the frame before, and hands the focus back when it is activated
// again: that frame would then come back on top over the new one. So the focus moves
// to the new frame as well.
void activate_frame(QMdiArea* area, QMdiSubWindow* sub)
{
    area->setActiveSubWindow(sub);
    if (!area->window()->isActiveWindow()) sub->setFocus(Qt::OtherFocusReason);
}
}   // namespace

void TMain_F::Fire(QObject* form, const char* handler)
{
    if (!form) return;
    // A device's window activates as its registration says.
    if (std::strcmp(handler, "FormActivate") == 0 && form->isWidgetType() &&
        Qt_Form_Registry::Activate_Window(static_cast<QWidget*>(form)))
        return;
    const QByteArray sig = QByteArray(handler) + "()";
    if (form->metaObject()->indexOfMethod(sig.constData()) >= 0)
        QMetaObject::invokeMethod(form, handler, Qt::DirectConnection);
}

void TMain_F::Show_Tool_Form(QWidget* form)
{
    if (!formStack.isEmpty()) Fire(formStack.last().data(), "FormDeactivate");
    if (!form) return;
    try {
        if (!formStack.contains(form)) {
            formStack.append(form);
            connect(form, &QObject::destroyed, this, [this, form] { Remove_From_Stack(form); });
            // A window names itself and its device when it is activated, after it entered
            // the stack: its tab follows the title.
            connect(form, &QWidget::windowTitleChanged, this, [this, form](const QString& title) {
                if (bAppClosing) return;
                for (int i = 0; i < formStack.size() && i < TabSet1->count(); ++i)
                    if (formStack[i].data() == form) TabSet1->setTabText(i, title);
            });
        }
        if (!formStack.isEmpty()) tbLastStep->setEnabled(true);
        QMdiSubWindow* sub = frame_of(MdiArea, form);
        if (!sub) {
            sub = MdiArea->addSubWindow(form);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            // Queued: the window is still being destroyed inside its frame.
            connect(form, &QObject::destroyed, this, &TMain_F::Free_Empty_Frames, Qt::QueuedConnection);
        }
        const bool new_frame = !sub->property("fitted").toBool();
        if (sub->isMinimized()) sub->showNormal();
        form->show();
        sub->show();
        if (new_frame) {
            sub->setProperty("fitted", true);
            fit_new_frame(MdiArea, sub);
        }
        activate_frame(MdiArea, sub);
        Rebuild_Window_Tabs();
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
    Arm_Hand_Over();
}

Form_Host TMain_F::Make_Form_Host()
{
    Form_Host h;
    h.owner = this;
    QPointer<TMain_F> self(this);
    h.show_tool_form = [self](QWidget* w) {
        if (self) self->Show_Tool_Form(w);
        else if (w) w->show();
    };
    h.show_mdi_child = [self](QWidget* w) {
        if (!w) return;
        if (!self) return w->show();
        QMdiSubWindow* sub = frame_of(self->MdiArea, w);
        if (!sub) {
            sub = self->MdiArea->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(w, &QObject::destroyed, self.data(), &TMain_F::Free_Empty_Frames, Qt::QueuedConnection);
        }
        const bool new_frame = !sub->property("fitted").toBool();
        // A child minimised by its close box comes back as it was.
        if (sub->isMinimized()) sub->showNormal();
        w->show();
        sub->show();
        if (new_frame) {
            sub->setProperty("fitted", true);
            fit_new_frame(self->MdiArea, sub);
        }
        activate_frame(self->MdiArea, sub);
    };
    h.form_removed = [self](QWidget* w) {
        if (self) self->Remove_From_Stack(w);
    };
    h.update_tool_bar = [self] {
        if (self) self->UpdateToolBarStatus();
    };
    h.notify_companion = [self] {
        if (self) self->Notify_Tolvo();
    };
    h.reconstruct_tree = [] {
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
    };
    h.hide_sp_tool_panel = [](DEVICE_APP* d) {
        if (ProjectTree_F) ProjectTree_F->Hide_SP_Tool_Panel(d);
    };
    h.connect_device = [self](DEVICE_APP* d) { return self && self->Connect_Device(d); };
    h.disconnect_device = [self](DEVICE_APP* d) {
        if (self) self->Disconnect_Device(d);
    };
    h.switch_on_off = [self] {
        if (self) self->imgOnOffClick();
    };
    h.add_new_device = [self] {
        if (self) self->FileAddNewDeviceExecute();
    };
    h.status_scan = [self]() -> Vcl_Timer* { return self ? self->Timer_Status_Scan : nullptr; };
    h.set_status_image = [self](int index) {
        if (self) self->Set_Status_Image(index);
    };
    h.set_status_text = [self](int panel, const QString& text) {
        if (!self || panel < 0 || panel >= int(std::size(self->StatusPanel))) return;
        if (QLabel* p = self->StatusPanel[panel]) p->setText(text);
    };
    h.refresh_device_status = [](DEVICE_APP* d, bool refresh) {
        if (ProjectTree_F) ProjectTree_F->Refresh_Selected_Device_Status(d, refresh);
    };
    h.enable_main_controls = [self](bool enable) {
        if (self) self->Enable_Main_Controls(enable);
    };
    h.toggle_project_panel = [self] {
        if (self) self->muProjectClick();
    };
    h.show_msg_window = [self] {
        if (self) self->muMsgWindowClick();
    };
    h.language_change = [self] {
        if (self) self->Language_Change();
    };
    h.activate_children = [self] {
        if (self) self->Activate_MDI_Children();
    };
    h.show_item = [self](Form_Host::Item item, bool on) {
        if (!self) return;
        auto show = [on](QAction* a) {
            if (a) a->setVisible(on);
        };
        switch (item) {
        case Form_Host::Item::Encoder_Tool: show(self->EncoderTool1); break;
        case Form_Host::Item::App_Settings: show(self->APPSettings1); break;
        case Form_Host::Item::Comm_Tool: show(self->COMMTool1); break;
        case Form_Host::Item::Log_Tool: show(self->LogTool1); break;
        case Form_Host::Item::Zero_Menu:
            show(self->muVUZerod->menuAction());
            for (QAction* a : self->muVUZerod->actions()) a->setVisible(on);
            break;
        case Form_Host::Item::Setting_Menu: show(self->muSetting->menuAction()); break;
        }
    };
    return h;
}

std::vector<DEVICE_APP*> TMain_F::Project_Devices() const
{
    std::vector<DEVICE_APP*> out;
    if (currentProject)
        for (Device* d : currentProject->DevVector) out.push_back(d);
    return out;
}

void TMain_F::Update_Window_Items()
{
    FileAddNewDevice->setEnabled(Add_Device_Window.Create || app_form_registered(App_Form_Kind::AddDevice));
    EncoderTool1->setEnabled(app_form_registered(App_Form_Kind::Encoder_Tool));
    COMMTool1->setEnabled(app_form_registered(App_Form_Kind::COM_Tool));
    ToolButton12->setEnabled(app_form_registered(App_Form_Kind::COM_Tool));
    LogTool1->setEnabled(app_form_registered(App_Form_Kind::Log_Tool));
    muCoggingTable->setEnabled(DEVICE_APP::Is_Form_Available(selectedDevice, Device_Form_Kind::CoggingTable));
}

void TMain_F::Remove_From_Stack(QWidget* form)
{
    // Every occurrence, and the entries of windows already gone.
    formStack.removeIf([form](const QPointer<QWidget>& p) { return !p || p.data() == form; });
    Rebuild_Window_Tabs();
}

void TMain_F::Free_Empty_Frames()
{
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        if (sub->widget()) continue;
        MdiArea->removeSubWindow(sub);
        sub->deleteLater();
    }
}

bool TMain_F::Rebuild_Window_Tabs()
{
    if (bAppClosing) return true;
    const QSignalBlocker quiet(TabSet1);
    while (TabSet1->count() > 0) TabSet1->removeTab(0);
    TabSet1->show();
    QMdiSubWindow* current = MdiArea->currentSubWindow();
    int selected = -1;
    for (int i = 0; i < formStack.size(); ++i) {
        QWidget* f = formStack[i].data();
        TabSet1->addTab(Image_Lists::Picture(Image_Lists::Status, 0), f ? f->windowTitle() : QString());
        if (f && current && (current == f || current->widget() == f)) selected = i;
    }
    if (selected >= 0) TabSet1->setCurrentIndex(selected);
    TabSet1->setProperty("SelectedTab", selected);
    return true;
}

void TMain_F::TabSet1Click(int index)
{
    if (index < 0 || index >= formStack.size()) return;
    QWidget* f = formStack[index].data();
    if (!f) return;
    QMdiSubWindow* sub = frame_of(MdiArea, f);
    if (sub) {
        if (sub->isMinimized()) sub->showNormal();
        sub->show();
        activate_frame(MdiArea, sub);
    }
    f->show();
}

void TMain_F::tbLastStep1Click()
{
    if (formStack.isEmpty()) {
        tbLastStep->setEnabled(false);
        return;
    }
    QPointer<QWidget> f = formStack.takeLast();
    if (f) {
        if (QMdiSubWindow* sub = frame_of(MdiArea, f)) {
            sub->show();
            activate_frame(MdiArea, sub);
        }
        f->show();
        f->setFocus();
    }
    if (formStack.isEmpty()) tbLastStep->setEnabled(false);
}

// ---------------- activation hand-over ----------------
void TMain_F::Arm_Hand_Over()
{
    bHandOverArmed = true;
    if (treeChangeDone) Tree_Change_Done();
}

void TMain_F::Tree_Change_Done()
{
    if (!bHandOverArmed || bHandOverQueued) return;
    bHandOverQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            bHandOverQueued = false;
            Run_Hand_Over();
        },
        Qt::QueuedConnection);
}

void TMain_F::Run_Hand_Over()
{
    if (!bHandOverArmed || !treeChangeDone) return;
    try {
        Fire(ProjectTree_F, "FormDeactivate");
        bHandOverArmed = false;
        Fire(this, "FormActivate");
        QMdiSubWindow* current = MdiArea->currentSubWindow();
        for (QMdiSubWindow* s : MdiArea->subWindowList(QMdiArea::CreationOrder))
            if (s == current) Fire(s->widget(), "FormActivate");
    } catch (...) {
    }
}

void TMain_F::Activate_MDI_Children()
{
    if (QMdiSubWindow* s = MdiArea->currentSubWindow()) Fire(s->widget(), "FormActivate");
    if (Message_F && Message_F->isVisible()) Message_F->FormActivate();
}

// ---------------- start-up ----------------
void TMain_F::Start_Action()
{
    try {
        // The notices of the window's construction (a missing USB driver) come first,
        // above the window, before any dialog of the start.
        if (bEmbedded) {
            CoolBar1->hide();
            menuBar()->hide();
            show();
            if (auto* s = ui_service()) s->show_held_notices();
            return;
        }
        if (auto* s = ui_service()) s->show_held_notices();
        if (IniCfg::pAppIni && IniCfg::pAppIni->ReadInteger("Global", "FirstOpen", 1) == 0 && APP_Settings_F) {
            APP_Settings_F->Set_First_Open(1);
            prompt().exec_dialog(*APP_Settings_F);
            IniCfg::pAppIni->WriteInteger("Global", "FirstOpen", 1);
            IniCfg::pAppIni->UpdateFile();
            APP_Settings_F->Set_First_Open(0);
        }
        FileAddNewDeviceExecute();
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

void TMain_F::FileAddNewDeviceExecute()
{
    try {
        if (!Add_Device_Window.Create) {
            // The program-wide registry's dialog, when one is registered.
            if (app_form_registered(App_Form_Kind::AddDevice)) Open_App_Form(App_Form_Kind::AddDevice);
            return;
        }
        QWidget* w = Add_Device_Window.Find ? Add_Device_Window.Find() : nullptr;
        if (w) {
            if (!w->isMinimized()) return;
            w->showNormal();
        } else {
            w = Add_Device_Window.Create(this);
        }
        if (auto* d = qobject_cast<QDialog*>(w))
            prompt().exec_dialog(*d);
        else if (w)
            w->show();
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

// ---------------- link notices ----------------
void TMain_F::MsgHdlr_InfoCome(const platform::Message& m)
{
    if (bAppClosing) return;
    try {
        const std::string wl = "Message.WParam=" + std::to_string(m.wparam) + ", LParam=" + std::to_string(m.lparam);
        ErrMsg::Log_Trace("TMain_F::MsgHdlr_InfoCome() " + wl);
        if (m.wparam == MAIN_NOTICE_STATUS) {
            if (m.lparam == 1 && ProjectTree_F) ProjectTree_F->Refresh_Selected_Device_Status(selectedDevice, true);
        } else if (m.wparam == MAIN_NOTICE_OFFLINE) {
            ErrMsg::Log_Trace("DIVOVI APP got the Off-line notice! (4) " + wl);
            if (m.lparam >= 11 && m.lparam <= 14) Do_Device_Offline(int(m.lparam));
        } else if (m.wparam == MAIN_NOTICE_DISCONNECTED) {
            ErrMsg::Log_Trace("DIVOVI APP got the Disconnection notice! (101) " + wl);
            Do_Device_Offline(int(m.lparam));
        }
    } catch (...) {
        ErrMsg::Log_Trace("TMain_F::MsgHdlr_InfoCome() unknown Exception!");
    }
}

void TMain_F::Do_Device_Offline(int code)
{
    if (!currentProject) return;
    // Only the devices whose own link lost its drive go off-line: a notice never takes
    // another device's link down with it.
    std::string detail;
    bool to_tell = false;
    for (Device* dev : currentProject->DevVector) {
        if (!dev) continue;
        Device_Form_Registry* forms = dev->Get_Form_Registry();
        auto open = [forms](Device_Form_Kind k) { return forms && forms->Is_Open(k); };
        std::string why;
        // The system analysis window hears of the drop before the link is closed, the link
        // window once it is.
        const bool lost = dev->Take_Link_Loss(why, [&] {
            if (open(Device_Form_Kind::SysDist)) {
                ErrMsg::Log_Trace(" Notify SysDist_F disconnected!");
                forms->Link_Dropped(Device_Form_Kind::SysDist);
            }
        });
        if (!lost) continue;
        const QString now = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        ErrMsg::Log_Trace(now.toStdString() + "[Main Form]The device " + dev->Get_Dev_Name() +
                          " is abnormal Disconnect\r\n");
        if (open(Device_Form_Kind::GainAutoTuning)) {
            ErrMsg::Log_Trace("     MAIN_F call GainAutoTuning_F->Close()");
            if (!dev->bGainTuning_COM_SP) forms->Close(Device_Form_Kind::GainAutoTuning);
        }
        if (open(Device_Form_Kind::GainControl) && !dev->bGainTuning_COM_SP)
            forms->Close(Device_Form_Kind::GainControl);
        if (forms) forms->Link_Dropped(Device_Form_Kind::Communication);
        if (dev->bGainTuning_COM_SP) {
            // The gain tuning on this device's link handles the drop itself.
            if (forms)
                platform::post(forms->Handle(Device_Form_Kind::GainAutoTuning), WM_GAIN_AUTOTUNING, GAIN_COM_DISCONNECT, 0);
            continue;
        }
        if (!detail.empty()) detail += "\n";
        detail += dev->Get_Dev_Name() + ": " + why;
        to_tell = true;
    }
    UpdateToolBarStatus();
    if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
    if (!to_tell) return;
    if (nRebootReplyCode != 0) {
        nRebootReplyCode = 0;
    } else {
        MyShowMessage(IniCfg::Get_Msg("Setting_F", 126, "Unable to access device!  Switch to off-line! ") + "  #" +
                          std::to_string(code),
                      detail);
    }
}

void TMain_F::Notify_Tolvo()
{
    if (tolvoLink) tolvoLink->Notify_Tolvo();
}

// ---------------- head, tool bar and switch ----------------
void TMain_F::imgOnOffClick()
{
    ErrMsg::Log_Trace("DIVOVI ON/OFF <clk> enter");
    DEVICE_APP* dev = selectedDevice;
    if (!dev) return;
    if (on_line(dev)) Disconnect_Device(dev);
    else Connect_Device(dev);
}

bool TMain_F::Connect_Device(DEVICE_APP* dev)
{
    if (!dev) return false;
    try {
        Notify_Tolvo();
        platform::sleep_ms(1);
        const DEV_INF kept = dev->DevInf;
        if (!dev->Connect_Via_App()) {
            dev->DisConnect(discon_caller::Main_Online);
            DEVICE_APP::CommNodeClick(dev);
            MyShowMessage(
                IniCfg::Get_Form_Msg("Main_F", 60, "Disconnected! Please check the communication setting.!!"));
            return false;
        }
        const bool changed = dev->DevInf.Get_Dev01_Code() != kept.Get_Dev01_Code();
        if (changed) {
            MyShowMessage(IniCfg::Get_SysMsg("Global value", 202,
                                             "The selected device is different with connected device. It "
                                             "will switch to the connected device type!"));
            dev->Set_Dev_Name(dev->DevInf.Get_Model_Text());
        }
        dev->Create_Para_System(changed ? 1 : 0);
        Activate_MDI_Children();
    } catch (const std::exception& e) {
        // What the parameter system or a window raised ends the connect here, shown.
        MyShowMessage(e.what());
        return false;
    }
    After_Switch(dev);
    return on_line(dev);
}

void TMain_F::Disconnect_Device(DEVICE_APP* dev)
{
    if (!dev) return;
    try {
        dev->DisConnect(discon_caller::Main_Offline);
        if (Device_Form_Registry* forms = dev->Get_Form_Registry())
            forms->Link_Dropped(Device_Form_Kind::Communication);
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
        return;
    }
    After_Switch(dev);
}

void TMain_F::After_Switch(DEVICE_APP* dev)
{
    if (ProjectTree_F) ProjectTree_F->Hide_SP_Tool_Panel(dev);
    UpdateToolBarStatus();
    if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
}

void TMain_F::SetImgOnOff(bool on)
{
    const QString file = Image_Lists::On_Off_File(on);
    QPixmap pic(file);
    if (pic.isNull()) {
        if (Message_F) Message_F->Add_Msg("TMain_F::SetImgOnOff(bool bOnLine) unknown exception!");
        return;
    }
    imgOnOff->setIcon(QIcon(pic));
    imgOnOff->setProperty("Picture", QFileInfo(file).fileName());
}

void TMain_F::UpdateToolBarStatus()
{
    try {
        const QSignalBlocker quiet(cbxDevList);
        cbxDevList->clear();
        int selected = -1;
        if (currentProject)
            for (size_t i = 0; i < currentProject->DevVector.size(); ++i) {
                Device* d = currentProject->DevVector[i];
                cbxDevList->addItem(d ? QString::fromStdString(d->Get_Dev_Title_Text()) : QString());
                if (d && d == selectedDevice) selected = int(i);
            }
        cbxDevList->setCurrentIndex(selected);
        DEVICE_APP* dev = selectedDevice;
        if (dev) {
            toolBtnDevName->setText(QString::fromStdString(dev->Get_Dev_Name()));
            toolBtnDevName->show();
            const bool on = on_line(dev);
            SetImgOnOff(on);
            imgOnOff->show();
            toolBtnReadFromDevice->setEnabled(on);
            toolBtnSaveToDevice->setEnabled(on);
            muBurn->menuAction()->setVisible(dev->SW_TOOL_FW_BURNER);
            if (ProjectTree_F) ProjectTree_F->Refresh_Selected_Device_Status(dev, true);
            if (Device_Form_Registry* forms = dev->Get_Form_Registry()) forms->Refresh(Device_Form_Kind::DeviceInfo);
        } else {
            imgOnOff->hide();
            toolBtnSaveToDevice->hide();
            toolBtnReadFromDevice->hide();
            toolBtnDevName->hide();
            muBurn->menuAction()->setVisible(false);
        }
        stSelected->show();
        if (dev)
            tbtDIO->setText(QString::fromStdString(
                dev->SW_DIO_JOG_PANEL ? IniCfg::Get_Caption("ProjectTreeNode", "DIONode", "Digital IO / Jog")
                                      : IniCfg::Get_Caption("ProjectTreeNode", "DIONode_A", "Digital IO")));
        if (ProjectTree_F) ProjectTree_F->Select_Device_Node(dev);
        Update_Window_Items();
        Rebuild_Window_Tabs();
    } catch (const std::exception& e) {
        ErrMsg::Log_Msg_Flush(std::string("TMain_F::UpdateToolBarStatus() Exception! :") + e.what());
    } catch (...) {
        ErrMsg::Log_Msg_Flush("TMain_F::UpdateToolBarStatus() Exception!");
    }
}

void TMain_F::Rebuild_Tools_Menu()
{
    muTools->clear();
    const size_t n = currentProject ? currentProject->DevVector.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        Device* d = currentProject->DevVector[i];
        if (!d) continue;
        auto* sub = new QMenu(QString::fromStdString(d->Get_Dev_Name()), muTools);
        for (int id : {50, 51}) {
            QAction* a = sub->addAction(QString::fromStdString(
                IniCfg::Get_Form_Msg("Main_F", id, id == 50 ? "Save Parameter" : "Load Parameter")));
            a->setData(QVariant::fromValue(static_cast<void*>(d)));
            // The items do nothing: shown greyed, so that nobody takes one for done.
            a->setEnabled(false);
        }
        muTools->addMenu(sub);
    }
    muComparePara->setEnabled(n > 0);
}

void TMain_F::Enable_Main_Controls(bool enable)
{
    try {
        tbLastStep->setEnabled(enable && !formStack.isEmpty());
        for (QWidget* w : std::initializer_list<QWidget*>{imgOnOff, toolBtnSaveToDevice, toolBtnReadFromDevice,
                                                         cmbModeSelect})
            w->setEnabled(enable);
        for (QAction* a : menuBar()->actions()) a->setEnabled(enable);
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

void TMain_F::FormResize()
{
    const int bar = StatusBarApp->width();
    const int p0 = std::max(250, int(bar * 0.2));
    const int widths[6] = {p0, 150, std::max(0, bar - p0 - 450), 120, 120, 60};
    for (int i = 0; i < 6; ++i) {
        if (i == 2) continue;
        StatusPanel[i]->setFixedWidth(widths[i]);
    }
    // Panel 2 fills the rest of the bar up to its width but sets no minimum: fixed widths
    // summing to the whole bar, with the bar's own spacing on top, would ask for a wider
    // window, whose resize would ask for a wider bar again, without end.
    StatusPanel[2]->setMinimumWidth(0);
    StatusPanel[2]->setMaximumWidth(widths[2]);
}

void TMain_F::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

void TMain_F::Set_Status_Image(int index)
{
    Image_Lists::Set_Picture(btnStatusBar, Image_Lists::Status, index);
}

int TMain_F::Status_Image() const
{
    return Image_Lists::Picture_Index(btnStatusBar);
}

void TMain_F::Show_Setting_Menu()
{
    muSetting->menuAction()->setVisible(true);
}

void TMain_F::Language_Change()
{
    try {
        IniCfg::Load_Language();
        IniCfg::Set_LangSW(IniCfg::LangSW);
        IniCfg_Caption::LoadCaption(this, "Main_F");
        setWindowTitle(AppTitle);
        if (currentProject) currentProject->Notify_Lang_Changed(IniCfg::LangSW);
        Rebuild_Tools_Menu();
        for (QWidget* form : App_Start::Application_Forms()) {
            if (form == this) continue;
            if (form->isVisible()) IniCfg_Caption::LoadCaption_By_Name(form);
            if (form->isVisible() && form->isActiveWindow())
                if (auto* d = qobject_cast<Vcl_Dialog*>(form)) d->FormActivate();
        }
        Activate_MDI_Children();
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        if (Message_F) Message_F->FormActivate();
        Rebuild_Window_Tabs();
    } catch (...) {
        ErrMsg::Log_Trace("TMain_F::Language_Change() exception!");
    }
}

void TMain_F::HelpAbout1Execute()
{
    if (!APP_About_F) new TAPP_About_F(this);
    prompt().exec_dialog(*APP_About_F);
}

void TMain_F::APPSettings1Click()
{
    Tools_Menu::APPSettings1Click([] {
        if (APP_Settings_F) prompt().exec_dialog(*APP_Settings_F);
    });
}

void TMain_F::actGodExecute()
{
    try {
        if (!God_Permitted || !God_Permitted() || !MainGod_F) return;
        if (prompt().exec_dialog(*MainGod_F) == mr::Ok) {
            bGod_Confirmed = true;
            if (ProjectTree_F) ProjectTree_F->Show_SP_Tool_Panel();
            muVUZerod->menuAction()->setVisible(true);
            bGod_Hidden = MainGod_F->ckHidden->isChecked();
            bGod_DbgScope = MainGod_F->ckDbgScope->isChecked();
            bGod_Burn = MainGod_F->ckBurn->isChecked();
            bGod_PRByteCode = MainGod_F->cbPRByteCode->isChecked();
            bGod_OneTouch = MainGod_F->cbSystemPrediction->isChecked();
        }
        if (bGod_Burn) muBurn->menuAction()->setVisible(true);
        if (selectedDevice) selectedDevice->Para_System().Refresh_Para_Form_Caption();
        muEncoderUpdateTool->setVisible(bGod_Burn);
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        muCoggingTable->setVisible(MainGod_F->cbCoggingTable->isChecked());
    } catch (const std::exception& e) {
        prompt().message_box(this, QMessageBox::NoIcon, QString(), QString::fromStdString(e.what()), QMessageBox::Ok);
    }
}

void TMain_F::actShowDegExecute()
{
    MyShowMessage(sDebugErrText.get());
}

void TMain_F::actMotionProExecute()
{
    tbMotionPro->setVisible(!tbMotionPro->isVisible());
}

void TMain_F::Action2Execute()
{
    if (selectedDevice) imgOnOffClick();
}

void TMain_F::btnStatusBarClick()
{
    Diag_Threads::btnStatusBarClick([] { CPARA_FIELD_MANAGER::Debug_Print(); });
}

// ---------------- handlers other parts fill in ----------------
// ---------------- the project commands ----------------
void TMain_F::FileOpen1Execute()
{
    guarded(this, "TMain_F::FileOpen1Execute", [this] {
        Query_Close_Project();
        if (!Project_File_Open(this)) return;
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        Rebuild_Tools_Menu();
    });
}

void TMain_F::FileSave1Execute()
{
    guarded(this, "TMain_F::FileSave1Execute", [this] { Project_File_Save(this); });
}

void TMain_F::FileSaveAs1Execute()
{
    guarded(this, "TMain_F::FileSaveAs1Execute", [this] { Project_File_Save_As(this); });
}

// ---------------- device selection and function buttons ----------------
void TMain_F::Show_Error_Untitled(const std::string& text)
{
    prompt().message_box(this, QMessageBox::NoIcon, QString(), QString::fromStdString(text), QMessageBox::Ok);
}

void TMain_F::muSearchDeviceClick()
{
    guarded(this, "TMain_F::muSearchDeviceClick", [] {
        if (App_Forms() && App_Forms()->Is_Open(App_Form_Kind::ScanDevice)) return;
        Open_App_Form(App_Form_Kind::ScanDevice);
    });
}

void TMain_F::muNewProjectClick()
{
    try {
        Query_Close_Project();
        // The old project goes with its devices (each disconnected first), so nothing
        // keeps a link or a window of a device no list shows any more.
        Project* old = currentProject;
        currentProject = new Project;
        delete old;
        FileAddNewDeviceExecute();
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        Rebuild_Tools_Menu();
    } catch (const std::exception& e) {
        Show_Error_Untitled(e.what());
    }
}

void TMain_F::cbxDevListChange()
{
    try {
        const int i = cbxDevList->currentIndex();
        if (!currentProject || i < 0 || size_t(i) >= currentProject->DevVector.size())
            throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
        selectedDevice = currentProject->DevVector[size_t(i)];
        DEVICE_APP::ParaListNodeClick(selectedDevice);
    } catch (const std::exception& e) {
        // The framework's error box; the selection stays as it was.
        platform::ui().show_error_box(e.what());
    }
}

void TMain_F::tbtScopeClick()
{
    guarded(this, "TMain_F::tbtScopeClick", [] { DEVICE_APP::ScopeNodeClick(selectedDevice); });
}
void TMain_F::tbtParaListClick()
{
    guarded(this, "TMain_F::tbtParaListClick", [] { DEVICE_APP::ParaListNodeClick(selectedDevice); });
}
void TMain_F::tbtDIOClick()
{
    guarded(this, "TMain_F::tbtDIOClick", [] { DEVICE_APP::DIONodeClick(selectedDevice); });
}
void TMain_F::tbtGainTuneClick()
{
    guarded(this, "TMain_F::tbtGainTuneClick", [] { DEVICE_APP::GainNodeClick(selectedDevice); });
}
void TMain_F::tbtSysDistClick()
{
    guarded(this, "TMain_F::tbtSysDistClick", [] { DEVICE_APP::SystemAnalysisNodeClick(selectedDevice); });
}
void TMain_F::tbtPrEditorClick()
{
    guarded(this, "TMain_F::tbtPrEditorClick", [] { DEVICE_APP::PRModeNodeClick(selectedDevice); });
}

void TMain_F::cmbModeSelectChange()
{
    DEVICE_APP* dev = selectedDevice;
    if (!dev) return Show_Error_Untitled("Don't select any Device");
    try {
        int32_t v = 0;
        bool modified = false;
        if (!dev->PARA_Get_Value_Sync_DS(0, 1, 1, v, modified))
            throw platform::app_error(dev->Get_Last_Error().empty() ? "P1.001 not found!" : dev->Get_Last_Error());
        v = int32_t((uint32_t(v) & 0xFFFFFF00u) | (uint32_t(cmbModeSelect->currentIndex()) & 0xFFu));
        if (!dev->PARA_Set_Value_Sync_DS(0, 1, 1, v, true)) throw platform::app_error(dev->Get_Last_Error());
        if (dev->IsPRMode(0))
            if (Device_Form_Registry* forms = dev->Get_Form_Registry(); forms && forms->Is_Open(Device_Form_Kind::PrMode))
                forms->Close(Device_Form_Kind::PrMode);
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        Activate_MDI_Children();
    } catch (const std::exception& e) {
        Show_Error_Untitled(e.what());
    }
}

void TMain_F::Timer_Status_ScanTimer()
{
    if (!ProjectTree_F) return;
    try {
        ProjectTree_F->Refresh_All_Basic_Status();
        DEVICE_APP* dev = selectedDevice;
        if (!dev) {
            ProjectTree_F->Refresh_Selected_Device_Status(nullptr, false);
            return;
        }
        if (bStatusScanBusy) {
            Add_Msg_Time("Timer Status doing...");
            return;
        }
        const int index = Status_Image();
        Set_Status_Image(index < 0 ? 0 : (index + 1) % 8);
        bStatusScanBusy = true;
        ProjectTree_F->Refresh_Selected_Device_Status(dev, true);
        // The editor's note line tells whether its parameters still match this drive.
        if (dev->Para_System().Has_Editor()) dev->Para_System().Check_Workspace_Match_Device();
        // The test loop toggles the servo of the selected drive; it runs only after the
        // developer options window was confirmed in this run.
        if (APP_Settings_F && APP_Settings_F->cbxRunTestLoop->isChecked() && bGod_Confirmed) {
            if (!bTestLoopStarted) {
                bTestLoopStarted = true;
                nTestLoopLast = platform::tick_count();
            } else {
                const uint32_t now = platform::tick_count();
                if (uint32_t(now - nTestLoopLast) > 500) {
                    dev->CMD_write_para(0, 2, 30, (nTestLoopCount % 2) ? 1 : 0);
                    ++nTestLoopCount;
                    nTestLoopLast = platform::tick_count();
                }
            }
        }
        ProjectTree_F->Select_Device_Node(selectedDevice);
    } catch (...) {
    }
    bStatusScanBusy = false;
}
void TMain_F::stSelectedClick()
{
    Diag_Threads::Thread_Sources src;
    src.MainApp_BG_Thrd = MainApp_BG_Thrd;
    src.selectedDevice = selectedDevice;
    src.thrdParaM = [](DEVICE_APP& d) { return d.Para_System().Get_Editor_Thread(); };
    src.box = [this](const std::string& text, const std::string& title) {
        prompt().message_box(this, QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                             QMessageBox::Ok);
    };
    Diag_Threads::stSelectedClick([this] { Rebuild_Window_Tabs(); }, src);
}
void TMain_F::actEnableDebugExecute()
{
    Diag_Threads::actEnableDebugExecute();
}
void TMain_F::DebugTest1Click()
{
    std::vector<Tools_Menu::Stack_Entry> entries;
    for (const QPointer<QWidget>& f : formStack)
        if (f) entries.push_back({f->metaObject()->className(), f->objectName().toStdString()});
    Tools_Menu::DebugTest1Click(&entries);
}
void TMain_F::muLagEngClick()
{
    guarded(this, "TMain_F::muLagEngClick", [&] { Help_Menu::muLagEngClick([this] { Language_Change(); }); });
}
void TMain_F::muLagBig5Click()
{
    guarded(this, "TMain_F::muLagBig5Click", [&] { Help_Menu::muLagBig5Click([this] { Language_Change(); }); });
}
void TMain_F::muLagGBClick()
{
    guarded(this, "TMain_F::muLagGBClick", [&] { Help_Menu::muLagGBClick([this] { Language_Change(); }); });
}
void TMain_F::muLagTurkClick()
{
    guarded(this, "TMain_F::muLagTurkClick", [&] { Help_Menu::muLagTurkClick([this] { Language_Change(); }); });
}
void TMain_F::muLagKorClick()
{
    guarded(this, "TMain_F::muLagKorClick", [&] { Help_Menu::muLagKorClick([this] { Language_Change(); }); });
}
void TMain_F::muLagThaiClick()
{
    guarded(this, "TMain_F::muLagThaiClick", [&] { Help_Menu::muLagThaiClick([this] { Language_Change(); }); });
}
void TMain_F::muGermanClick()
{
    guarded(this, "TMain_F::muGermanClick", [&] { Help_Menu::muGermanClick([this] { Language_Change(); }); });
}
void TMain_F::muJapaneseClick()
{
    guarded(this, "TMain_F::muJapaneseClick", [&] { Help_Menu::muJapaneseClick([this] { Language_Change(); }); });
}
void TMain_F::muLagSetClick()
{
    guarded(this, "TMain_F::muLagSetClick", [&] { Help_Menu::muLagSetClick([this] { Language_Change(); }); });
}
void TMain_F::muTopicClick()
{
    guarded(this, "TMain_F::muTopicClick", [&] { Help_Menu::muTopicClick(); });
}
void TMain_F::muParaHelpClick()
{
    guarded(this, "TMain_F::muParaHelpClick", [&] { Help_Menu::muParaHelpClick(selectedDevice ? &selectedDevice->DevInf : nullptr); });
}
void TMain_F::muDriverInstallGuideClick()
{
    guarded(this, "TMain_F::muDriverInstallGuideClick", [&] { Burn_Tools::muDriverInstallGuideClick(); });
}
void TMain_F::muBulletin1Click()
{
    Tools_Menu::muBulletin1Click();
}
void TMain_F::CheckUpdate1Click()
{
    Tools_Menu::CheckUpdate1Click();
}
void TMain_F::muSupportClick()
{
    guarded(this, "TMain_F::muSupportClick", [&] { Help_Menu::muSupportClick(); });
}
void TMain_F::muVadozServoManualClick()
{
    guarded(this, "TMain_F::muVadozServoManualClick", [&] { Help_Menu::muVadozServoManualClick(); });
}
void TMain_F::muVadozSoftOprationManualClick()
{
    guarded(this, "TMain_F::muVadozSoftOprationManualClick", [&] { Help_Menu::muVadozSoftOprationManualClick(); });
}
void TMain_F::muVersionChangeClick()
{
    guarded(this, "TMain_F::muVersionChangeClick", [&] { Help_Menu::muVersionChangeClick(); });
}
void TMain_F::muCompareParaClick()
{
    Tools_Menu::muCompareParaClick();
}
void TMain_F::muCoggingTableClick()
{
    guarded(this, "TMain_F::muCoggingTableClick", [&] { DEVICE_APP::Open_CoggingTable_Form(selectedDevice); });
}
void TMain_F::EncoderTool1Click()
{
    Tools_Menu::EncoderTool1Click(open_program_form);
}
void TMain_F::COMMTool1Click()
{
    Tools_Menu::COMMTool1Click(open_program_form);
}
void TMain_F::LogTool1Click()
{
    Tools_Menu::LogTool1Click(open_program_form);
}
void TMain_F::ForceSensor1Click()
{
    Tools_Menu::ForceSensor1Click();
}
void TMain_F::muEncoderUpdateToolClick()
{
    guarded(this, "TMain_F::muEncoderUpdateToolClick", [&] { Burn_Tools::muEncoderUpdateToolClick(); });
}
void TMain_F::muVelBurnFunctionClick()
{
    guarded(this, "TMain_F::muVelBurnFunctionClick", [&] { Burn_Tools::muVelBurnFunctionClick(Project_Devices(), [this] { UpdateToolBarStatus(); }); });
}
void TMain_F::VelFirmwareUpdateToolUserGuide1Click()
{
    guarded(this, "TMain_F::VelFirmwareUpdateToolUserGuide1Click", [&] { Burn_Tools::VelFirmwareUpdateToolUserGuide1Click(); });
}
void TMain_F::WikFirmWareUpdateTool1Click()
{
    guarded(this, "TMain_F::WikFirmWareUpdateTool1Click", [&] { Burn_Tools::WikFirmWareUpdateTool1Click(Project_Devices(), [this] { UpdateToolBarStatus(); }); });
}
void TMain_F::WikFirmwareUpdateToolUserGuide1Click()
{
    guarded(this, "TMain_F::WikFirmwareUpdateToolUserGuide1Click", [&] { Burn_Tools::WikFirmwareUpdateToolUserGuide1Click(); });
}
void TMain_F::FirmwareUpdateTool1Click()
{
    guarded(this, "TMain_F::FirmwareUpdateTool1Click", [&] { Burn_Tools::FirmwareUpdateTool1Click(Project_Devices(), [this] { UpdateToolBarStatus(); }); });
}
void TMain_F::FirmwareUpdateToolUserGuide1Click()
{
    guarded(this, "TMain_F::FirmwareUpdateToolUserGuide1Click", [&] { Burn_Tools::FirmwareUpdateToolUserGuide1Click(); });
}
void TMain_F::NEWFirmwareUpdateTool1Click()
{
    guarded(this, "TMain_F::NEWFirmwareUpdateTool1Click", [&] { Burn_Tools::NEWFirmwareUpdateTool1Click(Project_Devices(), [this] { UpdateToolBarStatus(); }); });
}
void TMain_F::NEWFirmwareUpdateToolUserGuide1Click()
{
    guarded(this, "TMain_F::NEWFirmwareUpdateToolUserGuide1Click", [&] { Burn_Tools::NEWFirmwareUpdateToolUserGuide1Click(); });
}
void TMain_F::N17Click()
{
    guarded(this, "TMain_F::N17Click", [&] { Burn_Tools::N17Click(); });
}
void TMain_F::ToolButton11Click()
{
    Tools_Menu::ToolButton11Click();
}
void TMain_F::ToolButton12Click()
{
    Tools_Menu::ToolButton12Click(open_program_form);
}

// ---------------- close and destroy ----------------
TMain_F::~TMain_F()
{
    FormDestroy();
    // The tool windows go while the stack they leave still exists.
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) delete sub;
    formStack.clear();
    // A window destroyed without a close still frees the project.
    delete currentProject;
    currentProject = nullptr;
    delete ProjectTree_F;
    if (auto* s = ui_service()) s->set_msg_window_sink(nullptr);
    if (DEVICE_APP::Main_Window_Handle == (pMsgTarget ? pMsgTarget->handle() : platform::NO_TARGET))
        DEVICE_APP::Main_Window_Handle = platform::NO_TARGET;
    if (Main_F == this) Main_F = nullptr;
    if (App_Owner() == this) Set_App_Owner(nullptr);
}

void TMain_F::closeEvent(QCloseEvent* e)
{
    if (FormClose())
        e->accept();
    else
        e->ignore();
}

bool TMain_F::FormClose()
{
    try {
        bAppClosing = true;
        if (currentProject)
            for (Device* dev : currentProject->DevVector) {
                if (!dev || !dev->Is_Comm_Scope_Running()) continue;
                const auto answer = prompt().message_box(
                    this, QMessageBox::Question,
                    QString::fromStdString(IniCfg::Get_Form_Msg("Main_F", 53, "Close or Not??")),
                    QString::fromStdString(IniCfg::Get_Form_Msg(
                        "Main_F", 70, "The Scope is not stopped. Would you want close the Vadoz Soft??")),
                    QMessageBox::Yes | QMessageBox::No);
                if (answer != QMessageBox::Yes) {
                    // The program goes on: link notices and tab rebuilds count again.
                    bAppClosing = false;
                    return false;
                }
                break;
            }
        Query_Close_Project();
        // The destruction stores the series of the device selected now, which the
        // freeing of the devices below clears.
        nDefDev1 = selectedDevice ? selectedDevice->DevInf.Get_Series_Type() : -1;
        if (currentProject) {
            currentProject->ClearDevices();
            delete currentProject;
            currentProject = nullptr;
        }
        formStack.clear();
        if (ProjectTree_F) {
            ProjectTree_F->close();
            delete ProjectTree_F;
        }
        IniCfg::Free_Locks();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        CPARA_FIELD_MANAGER::Free_All();
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
    return true;
}

void TMain_F::FormDestroy()
{
    if (bDestroyed) return;
    bDestroyed = true;
    bAppClosing = true;
    try {
        if (MainApp_BG_Thrd) {
            MainApp_BG_Thrd->Set_State(3);
            delete MainApp_BG_Thrd;
            MainApp_BG_Thrd = nullptr;
        }
        if (auto* ini = IniCfg::pAppIni) {
            ini->WriteInteger("RWERR", "OpenToday", ini->ReadInteger("RWERR", "OpenToday", 0) + 1);
            const std::string today =
                QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
            if (ini->ReadString("DEBUG", "DATE", "") != today) {
                ini->WriteString("DEBUG", "DATE", today);
                ini->WriteString("DEBUG", "count", "1");
            } else {
                ini->WriteInteger("DEBUG", "count", ini->ReadInteger("DEBUG", "count", 0) + 1);
            }
            // Without a close the selected device is still there to ask.
            const int series = nDefDev1 >= 0 ? nDefDev1 : selectedDevice ? selectedDevice->DevInf.Get_Series_Type() : -1;
            if (series >= 0) ini->WriteInteger("PREVIOUS", "DEF_DEV1", series);
            ini->UpdateFile();
        }
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
    IniCfg::Free_INI_File();
    ErrMsg::EndLog("TMain_F::FormDestroy");
    Free_Device_Spec_List();
}
