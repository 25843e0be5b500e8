#include "main/App_Start.h"
#include "main/Device_Hooks.h"

#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_ui_vch_editor.h"
#include "Scope/TScopeFFT_F.h"

#include "app/App_Dialogs.h"
#include "app/Modal_Prompt.h"
#include "app/TAPP_About_F.h"
#include "app/TAPP_Settings_F.h"
#include "app/TMSG_F.h"
#include "device/TMainGod_F.h"
#include "app/TWelcomeForm_F.h"
#include "app/Version_Info.h"
#include "device/Qt_Form_Registry.h"
#include "main/TAddDevice_F.h"
#include "main/TAddDevice_F_Registration.h"
#include "main/TMain_F.h"
#include "main/TScanDevice_F_Registration.h"
#include "param/CPARAM_STORAGE.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Editor_F_Registration.h"
#include "param/TParaM_Setting_F.h"
#include "param/TParaM_RD_Tool_F_Registration.h"
#include "param/TPara_Field_UI_SP_Page_F.h"
#include "param/TPara_Field_View_F.h"
#include "param/TParaM_Form_F.h"
#include "param/TPara_Wizard_Base_F.h"
#include "tools/comtool/TCOM_Tool_F_Registration.h"
#include "tools/logtool/TLog_Tool_F_Registration.h"
#include "tools/engtools/TEEPROM_Tool_F_Registration.h"
#include "tools/engtools/TPara_Tool_F_Registration.h"
#include "tools/motor/TEncoder_Tool_F_Registration.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace App_Start {

namespace {
QList<QPointer<QWidget>> g_forms;
std::unique_ptr<Qt_App_Form_Registry> g_app_forms;

// The program's registry of once-per-program windows and each device's parameter editor.
// The main form, made first, has already registered the device's window kinds and
// installed its host (its tool-window stack and window area), which the program-wide
// registry shows its windows through too.
void Install_Form_Registries()
{
    // Each device's parameter editor with its option dialog and setting helper.
    Para_Editor_Registration::Install();
    // The once-per-program windows, each registered beside its window, in this order.
    g_app_forms = std::make_unique<Qt_App_Form_Registry>(Installed_Form_Host());
    Register_ScanDevice_Form(*g_app_forms);
    Register_AddDevice_Form(*g_app_forms);
    Register_Para_RD_Tool_Form(*g_app_forms);
    Register_Encoder_Tool_Form(*g_app_forms);
    Register_Log_Tool_Form(*g_app_forms);
    Register_Para_Tool_Form(*g_app_forms);
    Register_COM_Tool_Form(*g_app_forms);
    Register_EEPROM_Tool_Form(*g_app_forms);
}

// Ends the event loop once the main form has closed, whatever other windows still show:
// Qt's own rule waits for the last window, and a notice or a tool window left open must
// not keep the program running without its main form. Checked after the close event has
// been handled, so a close the form refuses ends nothing.
class Quit_On_Main_Form_Close : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Close) {
            QPointer<QWidget> form = static_cast<QWidget*>(o);
            QTimer::singleShot(0, this, [form] {
                if (!form || !form->isVisible()) QApplication::quit();
            });
        }
        return false;
    }
};

// A termination request (the session ending, a supervising program) closes the main form
// as the user would, so that the run ends the normal way: the settings written, the log
// closed with its end records. The signal handler only writes to a pipe; the request
// waits there until the event loop runs with the main form shown. Outside the run a
// request has its default effect.
class Close_On_Termination_Request {
public:
    Close_On_Termination_Request()
    {
        if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) {
            fds_[0] = fds_[1] = -1;
            return;
        }
        write_fd_ = fds_[1];
        notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read);
        notifier_->setEnabled(false);
        QObject::connect(notifier_, &QSocketNotifier::activated, [fd = fds_[0]] {
            char b;
            while (::read(fd, &b, 1) > 0) {
            }
            if (Main_F) Main_F->close();
        });
        struct sigaction sa {};
        sa.sa_handler = &On_Signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &sa, &previous_);
    }
    ~Close_On_Termination_Request()
    {
        if (fds_[0] < 0) return;
        ::sigaction(SIGTERM, &previous_, nullptr);
        write_fd_ = -1;
        delete notifier_;
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    Close_On_Termination_Request(const Close_On_Termination_Request&) = delete;
    Close_On_Termination_Request& operator=(const Close_On_Termination_Request&) = delete;

    // The main form shows: requests are handled from now on.
    void Start()
    {
        if (notifier_) notifier_->setEnabled(true);
    }

private:
    static void On_Signal(int)
    {
        const char b = 1;
        (void)!::write(write_fd_, &b, 1);
    }
    static inline volatile std::sig_atomic_t write_fd_ = -1;
    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_ {};
};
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
        {"TAddDevice_F", [](const QStringList&) -> QWidget* { return new TAddDevice_F(Main_F); }},
        // The FFT window the scope windows show modally after a dragged analysis range.
        {"TScopeFFT_F", [](const QStringList&) -> QWidget* { return ScopeFFT_F = new TScopeFFT_F(Main_F); }},
        // Nothing uses the setting pages' base form made here.
        {"TPara_Wizard_Base_F",
         [](const QStringList&) -> QWidget* { return Para_Wizard_Base_F = new TPara_Wizard_Base_F(nullptr); }},
        // The scope's capture pages; every scope window makes pages of its own.
        {"TScope_Page_FineTune_F",
         [](const QStringList&) -> QWidget* { return Scope_Page_FineTune_F = new TScope_Page_FineTune_F(nullptr); }},
        {"TScope_Page_Interpolation_F",
         [](const QStringList&) -> QWidget* {
             return Scope_Page_Interpolation_F = new TScope_Page_Interpolation_F(nullptr);
         }},
        {"TScope_Page_StopCondition_F",
         [](const QStringList&) -> QWidget* {
             return Scope_Page_StopCondition_F = new TScope_Page_StopCondition_F(nullptr);
         }},
        {"TScope_Page_SP_Funt_F",
         [](const QStringList&) -> QWidget* { return Scope_Page_SP_Funt_F = new TScope_Page_SP_Funt_F(nullptr); }},
        {"TMainGod_F", [](const QStringList&) -> QWidget* { return new TMainGod_F(nullptr); }},
        {"TAPP_Settings_F", [](const QStringList&) -> QWidget* { return new TAPP_Settings_F(nullptr); }},
        {"TMSG_F", [](const QStringList&) -> QWidget* { return new TMSG_F(nullptr); }},
        // The virtual-channel editor every scope window shares.
        {"TScope_UI_VCH_Editor_F",
         [](const QStringList&) -> QWidget* { return new TScope_UI_VCH_Editor_F(nullptr); }},
        {"TAPP_About_F", [](const QStringList&) -> QWidget* { return new TAPP_About_F(nullptr); }},
        // The generic setting dialog every tool shares.
        {"TParaM_Form_F", [](const QStringList&) -> QWidget* { return new TParaM_Form_F(nullptr); }},
        {"TPara_Field_UI_SP_Page_F", [](const QStringList&) -> QWidget* { return new TPara_Field_UI_SP_Page_F(nullptr); }},
        // The Parameter Helper the parameter editor shows modally.
        {"TPara_Field_View_F",
         [](const QStringList&) -> QWidget* { return Para_Field_View_F = new TPara_Field_View_F(nullptr); }},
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
    Install_Form_Registries();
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
    g_app_forms.reset();
    Para_Editor_Registration::Uninstall();
    Qt_Form_Registry::Uninstall();
    while (!g_forms.isEmpty()) {
        QPointer<QWidget> p = g_forms.takeLast();
        delete p.data();
    }
}

int Run(const QStringList& args)
{
    try {
        Close_On_Termination_Request on_terminate;
        Show_Splash([] { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); });
        Set_App_Title();
        Program_Param_Storage::Create();
        Create_Auto_Forms(args);
        Quit_On_Main_Form_Close quit_on_close;
        Main_F->installEventFilter(&quit_on_close);
        Main_F->show();
        on_terminate.Start();
        QApplication::exec();
    } catch (const std::exception& e) {
        prompt().message_box(nullptr, QMessageBox::Critical, App_Title(), QString::fromStdString(e.what()),
                             QMessageBox::Ok);
    } catch (...) {
        prompt().message_box(nullptr, QMessageBox::Critical, App_Title(), QString(), QMessageBox::Ok);
    }
    Free_Auto_Forms();
    Program_Param_Storage::Free();
    return 0;
}

} // namespace App_Start
