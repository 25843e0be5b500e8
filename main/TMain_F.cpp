#include "main/TMain_F.h"

#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Qt_UI_Service.h"
#include "app/TAPP_About_F.h"
#include "app/TAPP_Settings_F.h"
#include "app/TMainGod_F.h"
#include "app/TMessage_F.h"
#include "app/Vcl_Timer.h"
#include "main/App_Start.h"
#include "app/USB_Driver.h"
#include "app/Version_Info.h"
#include "device/Device_spec_factory.h"
#include "device/SupportDevices.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

TMain_F* Main_F = nullptr;
CAPP_BG_Thread* MainApp_BG_Thrd = nullptr;
QString AppTitle;
bool bAppClosing = false;
std::function<bool()> TMain_F::God_Permitted;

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

QAction* add_item(QMenu* menu, const char* name, const char* text, bool visible)
{
    auto* a = new QAction(QString::fromUtf8(text), menu);
    vcl::tag(a, "TMenuItem", name);
    a->setVisible(visible);
    menu->addAction(a);
    return a;
}
} // namespace

TMain_F::TMain_F(const QStringList& args, QWidget* parent) : QMainWindow(parent)
{
    Main_F = this;
    vcl::tag_form(this, "TMain_F", "Main_F");

    // The message pane at the bottom; the rest of the window is built by its own parts.
    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    btnStatusBar = new QToolButton(central);
    btnStatusBar->setObjectName("btnStatusBar");
    btnStatusBar->setProperty("ImageIndex", -1);
    lay->addWidget(btnStatusBar, 0, Qt::AlignRight);
    lay->addStretch(1);
    paMsg = new QWidget(central);
    vcl::tag(paMsg, "TPanel", "paMsg");
    auto* msgLay = new QVBoxLayout(paMsg);
    msgLay->setContentsMargins(0, 0, 0, 0);
    hcMsg = new QLabel(tr("Message"), paMsg);
    hcMsg->setObjectName("hcMsg");
    meErrMsg = new QPlainTextEdit(paMsg);
    meErrMsg->setObjectName("meErrMsg");
    meErrMsg->setReadOnly(true);
    meErrMsg->setMinimumHeight(60);
    msgLay->addWidget(hcMsg);
    msgLay->addWidget(meErrMsg);
    lay->addWidget(paMsg);
    setCentralWidget(central);
    StatusBarApp = new QStatusBar(this);
    StatusBarApp->setObjectName("StatusBarApp");
    setStatusBar(StatusBarApp);
    if (auto* s = ui_service()) s->set_pane_sink([this](const std::string& l) { Append_Msg_Line(l); });

    // Menus and actions of the settings, developer options and About windows.
    auto* bar = menuBar();
    muSetting = add_menu(bar, "muSetting", "&Setting", false);
    APPSettings1 = add_item(muSetting, "APPSettings1", "APP Settings", true);
    muVUZerod = add_menu(bar, "muVUZerod", "&VUZerod", false);
    muCoggingTable = add_item(muVUZerod, "muCoggingTable", "Cogging Table", false);
    EncoderTool1 = add_item(muVUZerod, "EncoderTool1", "Encoder Tool", false);
    COMMTool1 = add_item(muVUZerod, "COMMTool1", "COMM Tool", false);
    LogTool1 = add_item(muVUZerod, "LogTool1", "Log Tool", false);
    muBurn = add_menu(bar, "muBurn", "Burn", false);
    muEncoderUpdateTool = add_item(muBurn, "muEncoderUpdateTool", "Encoder ASIC Firmware Update", false);
    muHelp = add_menu(bar, "muHelp", "&Help", true);
    HelpAbout1 = add_item(muHelp, "HelpAbout1", "&About...", true);
    actGod = new QAction("actGod", this);
    vcl::tag(actGod, "TAction", "actGod");
    actGod->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H));
    actGod2 = new QAction("actGod2", this);
    vcl::tag(actGod2, "TAction", "actGod2");
    actGod2->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    addAction(actGod);
    addAction(actGod2);
    connect(APPSettings1, &QAction::triggered, this, &TMain_F::APPSettings1Click);
    connect(HelpAbout1, &QAction::triggered, this, &TMain_F::HelpAbout1Execute);
    connect(actGod, &QAction::triggered, this, &TMain_F::actGodExecute);
    connect(actGod2, &QAction::triggered, this, &TMain_F::actGodExecute);
    Timer_Status_Scan = new Vcl_Timer(this, 1000, true);
    Timer_Status_Scan->setObjectName("Timer_Status_Scan");

    ErrMsg::StartLog("Vadoz_Soft " + Get_App_Version_Text());
    std::string build_stamp = __DATE__;
    build_stamp.append(":").append(__TIME__);
    ErrMsg::Log_Trace(build_stamp);
    ErrMsg::Install_Thread_Reporter();
    MainApp_BG_Thrd = nullptr;

    bEmbedded = !args.isEmpty();
    if (bEmbedded) {
        setWindowFlag(Qt::FramelessWindowHint, true);
        setWindowState(Qt::WindowMinimized);
    } else {
        resize(1200, 800);   // the size to fall back on where nothing maximises the window
        setWindowState(Qt::WindowMaximized);
    }
    hide();

    Check_USB_Driver();
    bAppClosing = false;

    if (!SupportDevices_Load_INI()) throw platform::app_error("Open Device INI File Fail!");

    IniCfg::Create_Locks();
    if (!IniCfg::Init_INI_File()) throw platform::app_error("Open INI File Fail!");
    IniCfg::LangSW = IniCfg::Get_LangSW();
    IniCfg::Load_Language();

    AppTitle = QApplication::applicationDisplayName();
    IniCfg_Caption::LoadCaption(this, "Main_F");
    setWindowTitle(AppTitle);

    // The debug message window, docked at the left.
    auto* msg = new TMessage_F(this);
    addDockWidget(Qt::LeftDockWidgetArea, msg);
    resizeDocks({msg}, {60}, Qt::Vertical);
    msg->FormActivate();

    bShowDegErr = IniCfg::pAppIni->ReadInteger("Global", "ShowDegErr", 0) != 0;

    const std::string version = Get_App_Version_Text();
    ErrMsg::Log_Trace(platform::AppPaths::program_file().string());
    ErrMsg::Log_Trace(windowTitle().toStdString() + ":" + version + ":" + Get_App_Build_Date());
    ErrMsg::Log_Trace("PC=" + Get_Windows_Version_Text());
    Add_Msg_Time(AppTitle.toStdString() + ":" + version + ":" + platform::AppPaths::program_file().filename().string());

    MainApp_BG_Thrd = new CAPP_BG_Thread(true);
}

void TMain_F::Set_Status_Image(int index)
{
    btnStatusBar->setProperty("ImageIndex", index);
}

int TMain_F::Status_Image() const
{
    return btnStatusBar->property("ImageIndex").toInt();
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
        for (QWidget* form : App_Start::Application_Forms()) {
            if (form == this) continue;
            if (form->isVisible()) IniCfg_Caption::LoadCaption_By_Name(form);
            if (form->isVisible() && form->isActiveWindow())
                if (auto* d = qobject_cast<Vcl_Dialog*>(form)) d->FormActivate();
        }
        Activate_MDI_Children();
        if (Message_F) Message_F->FormActivate();
    } catch (...) {
        ErrMsg::Log_Trace("TMain_F::Language_Change() exception!");
    }
}

void TMain_F::Activate_MDI_Children()
{
    // The forms docked in the main window; tool windows join as they are built.
    if (Message_F && Message_F->isVisible()) Message_F->FormActivate();
}

void TMain_F::HelpAbout1Execute()
{
    if (!APP_About_F) new TAPP_About_F(this);
    prompt().exec_dialog(*APP_About_F);
}

void TMain_F::APPSettings1Click()
{
    if (APP_Settings_F) prompt().exec_dialog(*APP_Settings_F);
}

void TMain_F::actGodExecute()
{
    try {
        if (!God_Permitted || !God_Permitted() || !MainGod_F) return;
        if (prompt().exec_dialog(*MainGod_F) == mr::Ok) {
            muVUZerod->menuAction()->setVisible(true);
            bGod_Hidden = MainGod_F->ckHidden->isChecked();
            bGod_DbgScope = MainGod_F->ckDbgScope->isChecked();
            bGod_Burn = MainGod_F->ckBurn->isChecked();
            bGod_PRByteCode = MainGod_F->cbPRByteCode->isChecked();
            bGod_OneTouch = MainGod_F->cbSystemPrediction->isChecked();
        }
        if (bGod_Burn) muBurn->menuAction()->setVisible(true);
        muEncoderUpdateTool->setVisible(bGod_Burn);
        muCoggingTable->setVisible(MainGod_F->cbCoggingTable->isChecked());
    } catch (const std::exception& e) {
        prompt().message_box(this, QMessageBox::NoIcon, QString(), QString::fromStdString(e.what()), QMessageBox::Ok);
    }
}

TMain_F::~TMain_F()
{
    FormDestroy();
    if (auto* s = ui_service()) s->set_pane_sink(nullptr);
    if (Main_F == this) Main_F = nullptr;
}

void TMain_F::Append_Msg_Line(const std::string& line)
{
    if (!meErrMsg) return;
    try {
        if (!paMsg->isVisible() && isVisible()) paMsg->show();
        meErrMsg->appendPlainText(QString::fromStdString(line));
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
}

void TMain_F::closeEvent(QCloseEvent* e)
{
    FormClose();
    e->accept();
}

void TMain_F::FormClose()
{
    bAppClosing = true;
    IniCfg::Free_Locks();
}

void TMain_F::FormDestroy()
{
    if (bDestroyed) return;
    bDestroyed = true;
    bAppClosing = true;
    if (MainApp_BG_Thrd) {
        MainApp_BG_Thrd->Set_State(3);
        delete MainApp_BG_Thrd;
        MainApp_BG_Thrd = nullptr;
    }
    if (auto* ini = IniCfg::pAppIni) {
        ini->WriteInteger("RWERR", "OpenToday", ini->ReadInteger("RWERR", "OpenToday", 0) + 1);
        const std::string today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
        if (ini->ReadString("DEBUG", "DATE", "") != today) {
            ini->WriteString("DEBUG", "DATE", today);
            ini->WriteString("DEBUG", "count", "1");
        } else {
            ini->WriteInteger("DEBUG", "count", ini->ReadInteger("DEBUG", "count", 0) + 1);
        }
        ini->UpdateFile();
    }
    IniCfg::Free_INI_File();
    ErrMsg::EndLog("TMain_F::FormDestroy");
    Free_Device_Spec_List();
}
