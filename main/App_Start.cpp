#include "main/App_Start.h"
#include "main/Device_Hooks.h"

#include "app/App_Dialogs.h"
#include "app/Modal_Prompt.h"
#include "app/TAPP_About_F.h"
#include "app/TAPP_Settings_F.h"
#include "app/TMSG_F.h"
#include "app/TMainGod_F.h"
#include "app/TWelcomeForm_F.h"
#include "app/Version_Info.h"
#include "main/TMain_F.h"

#include <QApplication>

#include <chrono>
#include <thread>

namespace App_Start {

namespace {
QList<QPointer<QWidget>> g_forms;
} // namespace

void Show_Splash(const std::function<void()>& wait)
{
    auto* splash = new TWelcomeForm_F(nullptr);
    splash->show();
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);   // let the window appear
    if (wait) wait();
    delete splash;
}

QString Title_Text()
{
    return QString::fromStdString("Norvik Vadoz-Soft(V7)-" + Get_App_Version());
}

void Set_App_Title()
{
    QApplication::setApplicationDisplayName(Title_Text());
}

const std::vector<Auto_Form>& Auto_Forms()
{
    // Forms of subsystems built later join this list in their place.
    static const std::vector<Auto_Form> forms = {
        {"TMain_F", [](const QStringList& a) -> QWidget* { return new TMain_F(a); }},
        {"TMainGod_F", [](const QStringList&) -> QWidget* { return new TMainGod_F(nullptr); }},
        {"TAPP_Settings_F", [](const QStringList&) -> QWidget* { return new TAPP_Settings_F(nullptr); }},
        {"TMSG_F", [](const QStringList&) -> QWidget* { return new TMSG_F(nullptr); }},
        {"TAPP_About_F", [](const QStringList&) -> QWidget* { return new TAPP_About_F(nullptr); }},
    };
    return forms;
}

void Create_Auto_Forms(const QStringList& args, const std::function<void(QWidget*)>& on_created)
{
    Install_Device_Hooks();
    for (const Auto_Form& f : Auto_Forms()) {
        QWidget* w = f.create(args);
        g_forms << QPointer<QWidget>(w);
        if (on_created) on_created(w);
    }
}

QList<QWidget*> Application_Forms()
{
    QList<QWidget*> out;
    for (const auto& p : g_forms)
        if (p) out << p.data();
    return out;
}

void Free_Auto_Forms()
{
    while (!g_forms.isEmpty()) {
        QPointer<QWidget> p = g_forms.takeLast();
        delete p.data();
    }
}

int Run(const QStringList& args)
{
    try {
        Show_Splash([] { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); });
        Set_App_Title();
        Create_Auto_Forms(args);
        Main_F->show();
        QApplication::exec();
    } catch (const std::exception& e) {
        prompt().message_box(nullptr, QMessageBox::Critical, App_Title(), QString::fromStdString(e.what()),
                             QMessageBox::Ok);
    } catch (...) {
        prompt().message_box(nullptr, QMessageBox::Critical, App_Title(), QString(), QMessageBox::Ok);
    }
    Free_Auto_Forms();
    return 0;
}

} // namespace App_Start
