#include "main/TMain_F.h"

#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Qt_UI_Service.h"
#include "app/USB_Driver.h"
#include "app/Version_Info.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>

TMain_F* Main_F = nullptr;
CAPP_BG_Thread* MainApp_BG_Thrd = nullptr;
QString AppTitle;
bool bAppClosing = false;
bool bShowDegErr = true;

namespace {
Qt_UI_Service* ui_service()
{
    return dynamic_cast<Qt_UI_Service*>(&platform::ui());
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

    ErrMsg::StartLog("Vadoz_Soft " + Get_App_Version_Text());
    ErrMsg::Log_Trace(std::string(__DATE__) + ":" + __TIME__);
    ErrMsg::Install_Thread_Reporter();
    MainApp_BG_Thrd = nullptr;

    bEmbedded = !args.isEmpty();
    if (bEmbedded) {
        setWindowFlag(Qt::FramelessWindowHint, true);
        setWindowState(Qt::WindowMinimized);
    } else {
        setWindowState(Qt::WindowMaximized);
    }
    hide();

    Check_USB_Driver();
    bAppClosing = false;

    IniCfg::Create_Locks();
    if (!IniCfg::Init_INI_File()) throw platform::app_error("Open INI File Fail!");
    IniCfg::LangSW = IniCfg::Get_LangSW();
    IniCfg::Load_Language();

    AppTitle = QApplication::applicationDisplayName();
    IniCfg_Caption::LoadCaption(this, "Main_F");
    setWindowTitle(AppTitle);

    bShowDegErr = IniCfg::pAppIni->ReadInteger("Global", "ShowDegErr", 0) != 0;

    const std::string version = Get_App_Version_Text();
    ErrMsg::Log_Trace(platform::AppPaths::program_file().string());
    ErrMsg::Log_Trace(windowTitle().toStdString() + ":" + version + ":" + Get_App_Build_Date());
    ErrMsg::Log_Trace("PC=" + Get_Windows_Version_Text());
    Add_Msg_Time(AppTitle.toStdString() + ":" + version + ":" + platform::AppPaths::program_file().filename().string());

    MainApp_BG_Thrd = new CAPP_BG_Thread(true);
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
}
