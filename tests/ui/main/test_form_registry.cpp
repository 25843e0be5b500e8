// The Qt window registries with small registered test windows: one live window per kind
// and device, each family shown its way, the windows closed with their device, what the
// main window asks of every window, the program-wide windows, and the access-code question
// on the screen.
#include "tests/ui/support/As_User.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "app/Qt_UI_Service.h"
#include "app/TDlg_Input_form.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "param/TParaM_PHelper_F.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/MessageTarget.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using K = Device_Form_Kind;
using Strings = std::vector<std::string>;
using as_user::click;

std::vector<std::string> g_events;   // what the test windows saw, in order

// A small tool window: it frees itself when closed, as the program's tool windows do.
class Test_Tool_F : public QWidget {
public:
    Test_Tool_F(QWidget* owner, std::string name) : QWidget(owner, Qt::Window), name_(std::move(name))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QString::fromStdString(name_));
        g_events.push_back("create " + name_);
    }
    ~Test_Tool_F() override { g_events.push_back("free " + name_); }
    void event_of(const std::string& what) { g_events.push_back(what + " " + name_); }
    platform::QueueTarget target;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        g_events.push_back("close " + name_);
        QWidget::closeEvent(e);
    }

private:
    std::string name_;
};

Form_Registration tool(const std::string& name)
{
    Form_Registration r;
    r.create = [name](DEVICE_APP&, QWidget* owner) -> QWidget* { return new Test_Tool_F(owner, name); };
    r.activate = [](QWidget* w) { static_cast<Test_Tool_F*>(w)->event_of("activate"); };
    r.link_dropped = [](QWidget* w) { static_cast<Test_Tool_F*>(w)->event_of("link dropped"); };
    r.refresh = [](QWidget* w) { static_cast<Test_Tool_F*>(w)->event_of("refresh"); };
    r.message_target = [](QWidget* w) { return static_cast<Test_Tool_F*>(w)->target.handle(); };
    return r;
}

class FormRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        Form_Host host;
        host.show_tool_form = [this](QWidget* w) {
            shown.push_back("tool " + w->objectName().toStdString());
            w->show();
        };
        host.show_mdi_child = [this](QWidget* w) {
            shown.push_back("child " + w->objectName().toStdString());
            w->show();
        };
        host.form_removed = [this](QWidget* w) { shown.push_back("removed " + w->objectName().toStdString()); };
        Qt_Form_Registry::Install(host);
        for (K k : {K::Alarm, K::Scope, K::GainControl, K::SysDist, K::GainAutoTuning}) Qt_Form_Registry::Unregister(k);
    }
    void TearDown() override
    {
        dev.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (K k : {K::Alarm, K::Scope, K::GainControl, K::SysDist, K::GainAutoTuning}) Qt_Form_Registry::Unregister(k);
        Qt_Form_Registry::Uninstall();
    }
    // Lets the close watch and the deferred frees run.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    Qt_Form_Registry& registry() { return *Qt_Form_Registry::Of(dev.get()); }

    testsupport::Temp_Dir prog;
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
    testsupport::Recording_Ui ui;
    std::vector<std::string> shown;
    std::unique_ptr<Device> dev;   // made by each test, after the factory is installed
};

} // namespace

TEST_F(FormRegistry, EveryDeviceGetsItsRegistryAndOneWindowPerKind)
{
    Qt_Form_Registry::Register(K::Alarm, tool("Alarm"));
    dev = std::make_unique<Device>();
    auto other = std::make_unique<Device>();
    ASSERT_NE(Qt_Form_Registry::Of(dev.get()), nullptr);
    ASSERT_NE(Qt_Form_Registry::Of(dev.get()), Qt_Form_Registry::Of(other.get()));

    DEVICE_APP::AlarmNodeClick(dev.get());   // the registry's own test, without main window or tree: the node's opener
    QPointer<QWidget> first = registry().Window(K::Alarm);
    ASSERT_FALSE(first.isNull());
    DEVICE_APP::AlarmNodeClick(dev.get());   // the registry's own test, without main window or tree: the node's opener
    EXPECT_EQ(registry().Window(K::Alarm), first.data());
    EXPECT_EQ(registry().Handle(K::Alarm), static_cast<Test_Tool_F*>(first.data())->target.handle());
    DEVICE_APP::AlarmNodeClick(other.get());   // another device has a window of its own (no tree here: the node's opener)
    EXPECT_NE(Qt_Form_Registry::Window_Of(other.get(), K::Alarm), first.data());
    EXPECT_EQ(g_events, (Strings{"create Alarm", "create Alarm"}));
    EXPECT_EQ(shown, (Strings{"tool Alarm", "tool Alarm", "tool Alarm"}));

    // Closed: forgotten, dropped from the stack, and the next click makes a new one.
    shown.clear();
    first->close();
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(registry().Is_Open(K::Alarm));
    EXPECT_EQ(registry().Handle(K::Alarm), platform::NO_TARGET);
    EXPECT_EQ(shown, Strings{"removed Alarm"});
    DEVICE_APP::AlarmNodeClick(dev.get());   // the registry's own test, without main window or tree: the node's opener
    EXPECT_TRUE(registry().Is_Open(K::Alarm));
    EXPECT_NE(registry().Window(K::Alarm), nullptr);
    other.reset();
}

// The setting helper goes with its device, whichever window made it, and a later device
// never finds a freed device's helper.
TEST_F(FormRegistry, TheSettingHelperGoesWithItsDevice)
{
    dev = std::make_unique<Device>();
    auto other = std::make_unique<Device>();
    QPointer<TParaM_PHelper_F> first = TParaM_PHelper_F::Of_Device(dev.get());
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(TParaM_PHelper_F::Of_Device(dev.get()), first.data());
    EXPECT_EQ(TParaM_PHelper_F::Find_Of_Device(other.get()), nullptr);
    QPointer<TParaM_PHelper_F> others = TParaM_PHelper_F::Of_Device(other.get());
    EXPECT_NE(others.data(), first.data());

    dev.reset();
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(others.isNull());
    dev = std::make_unique<Device>();
    EXPECT_EQ(TParaM_PHelper_F::Find_Of_Device(dev.get()), nullptr);
    other.reset();
    settle();
    EXPECT_TRUE(others.isNull());
}

TEST_F(FormRegistry, ARefusedCloseKeepsTheWindow)
{
    Form_Registration r = tool("Alarm");
    Qt_Form_Registry::Register(K::Alarm, r);
    dev = std::make_unique<Device>();
    DEVICE_APP::AlarmNodeClick(dev.get());   // the registry's own test, without main window or tree: the node's opener
    QWidget* w = registry().Window(K::Alarm);
    struct Refuse : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != QEvent::Close) return false;
            e->ignore();
            return true;
        }
    } refuse;
    w->installEventFilter(&refuse);
    w->close();
    settle();
    EXPECT_EQ(registry().Window(K::Alarm), w);
    w->removeEventFilter(&refuse);

    // A window that only hides when closed is no longer the live one either.
    QPointer<QWidget> kept = w;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->close();
    settle();
    EXPECT_FALSE(kept.isNull());
    EXPECT_FALSE(registry().Is_Open(K::Alarm));
    EXPECT_EQ(shown, (Strings{"tool Alarm", "removed Alarm"}));
    delete kept.data();
}

TEST_F(FormRegistry, AKindWithoutRegistrationOpensNothingAndAFailingOneIsShown)
{
    dev = std::make_unique<Device>();
    DEVICE_APP::AlarmNodeClick(dev.get());   // the registry's own test, without main window or tree: the node's opener
    EXPECT_FALSE(registry().Is_Open(K::Alarm));
    EXPECT_FALSE(DEVICE_APP::Is_Form_Available(dev.get(), K::Alarm));
    EXPECT_TRUE(shown.empty());

    Form_Registration r;
    r.create = [](DEVICE_APP&, QWidget*) -> QWidget* { throw platform::app_error("no window today"); };
    Qt_Form_Registry::Register(K::Alarm, r);
    EXPECT_TRUE(DEVICE_APP::Is_Form_Available(dev.get(), K::Alarm));
    DEVICE_APP::AlarmNodeClick(dev.get());   // the registry's own test, without main window or tree: the node's opener
    EXPECT_FALSE(registry().Is_Open(K::Alarm));
    EXPECT_EQ(ui.messages, Strings{"no window today"});
}

TEST_F(FormRegistry, EachFamilyIsShownItsWay)
{
    Qt_Form_Registry::Register(K::GainControl, tool("GainControl"));
    Form_Registration sysdist = tool("SysDist");
    sysdist.requests[Form_Request::SysDist_Identification_Mode] = [](QWidget* w) {
        static_cast<Test_Tool_F*>(w)->event_of("identification");
        return true;
    };
    Qt_Form_Registry::Register(K::SysDist, sysdist);
    dev = std::make_unique<Device>();

    dev->Open_Form(K::GainControl);
    EXPECT_EQ(shown, Strings{"child GainControl"});

    struct Case {
        int type;
        Strings shown;
        bool visible;
        Strings events;
    };
    const Case cases[] = {
        {1, {"tool SysDist"}, true, {"create SysDist", "identification SysDist"}},
        {2, {}, true, {}},
        {3, {}, false, {}},
        {0, {"tool SysDist"}, true, {"identification SysDist"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        shown.clear();
        g_events.clear();
        EXPECT_TRUE(dev->Open_SysDist_Form(c.type));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(registry().Window(K::SysDist)->isVisible(), c.visible);
        EXPECT_EQ(g_events, c.events);
    }
}

TEST_F(FormRegistry, AModalDialogIsShownThroughTheSeamAndKeptUntilItCloses)
{
    Form_Registration r;
    r.create = [](DEVICE_APP&, QWidget* owner) -> QWidget* {
        auto* d = new QDialog(owner);
        d->setObjectName("Test_Dialog");
        return d;
    };
    Qt_Form_Registry::Register(K::GainAutoTuning, r);
    dev = std::make_unique<Device>();
    QPointer<QDialog> seen;
    {
        testsupport::Scripted_Prompt script;
        auto answer = [&](QDialog& d) {
            seen = &d;
            d.done(mr::Ok);
        };
        script.expect_dialog("Test_Dialog", answer);
        script.expect_dialog("Test_Dialog", answer);
        dev->Open_Form(K::GainAutoTuning);
        QDialog* first = seen;
        dev->Open_Form(K::GainAutoTuning);   // the same dialog, modally again
        EXPECT_EQ(seen.data(), first);
    }
    EXPECT_TRUE(shown.empty());   // never in the tool-window stack
    EXPECT_TRUE(registry().Is_Open(K::GainAutoTuning));
    delete seen.data();
    EXPECT_FALSE(registry().Is_Open(K::GainAutoTuning));
}

TEST_F(FormRegistry, TheMainWindowsAsksReachTheWindowsTheyName)
{
    Form_Registration scope = tool("Scope");
    scope.requests[Form_Request::Scope_Inertia_Page_Open] = [](QWidget*) { return true; };
    Qt_Form_Registry::Register(K::Scope, scope);
    Form_Registration alarm = tool("Alarm");
    // A registration's own close runs instead of a plain one.
    alarm.close = [](QWidget* w) {
        static_cast<Test_Tool_F*>(w)->event_of("own close");
        w->close();
    };
    Qt_Form_Registry::Register(K::Alarm, alarm);
    Qt_Form_Registry::Register(K::DIO, tool("DIO"));
    dev = std::make_unique<Device>();
    dev->Open_Form(K::Scope);
    dev->Open_Form(K::Alarm);
    dev->Open_Form(K::DIO);
    g_events.clear();
    registry().Activate_All();
    registry().Link_Dropped(K::Alarm);
    registry().Refresh(K::Scope);
    registry().Link_Dropped(K::GainControl);   // not open: nothing
    registry().Refresh(K::GainControl);
    registry().Close(K::DIO);
    registry().Close(K::Alarm);
    registry().Close(K::GainControl);
    EXPECT_EQ(g_events, (Strings{"activate Scope", "activate Alarm", "activate DIO", "link dropped Alarm",
                                 "refresh Scope", "close DIO", "own close Alarm", "close Alarm"}));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(registry().Is_Open(K::DIO));
    EXPECT_FALSE(registry().Is_Open(K::Alarm));
    dev->Open_Form(K::Alarm);
    // Requests: answered by the registration, false where none answers.
    EXPECT_TRUE(dev->Is_Scope_Inertia_Page_Open());
    EXPECT_FALSE(registry().Request(K::Alarm, Form_Request::Scope_Inertia_Page_Open));
    EXPECT_FALSE(registry().Request(K::DIO, Form_Request::Show));

    // The device goes: its windows close, the latest first, and leave the stack.
    g_events.clear();
    shown.clear();
    dev.reset();
    settle();
    EXPECT_EQ(g_events, (Strings{"own close Alarm", "close Alarm", "free Alarm", "close Scope", "free Scope"}));
    EXPECT_EQ(shown, (Strings{"removed Alarm", "removed Scope"}));
}

TEST_F(FormRegistry, ProgramWideWindowsAreMadeOnceAndForgottenWhenClosed)
{
    Form_Host host;
    {
        Qt_App_Form_Registry app(host);
        EXPECT_EQ(App_Forms(), &app);
        EXPECT_FALSE(Open_App_Form(App_Form_Kind::ScanDevice));   // not registered
        int made = 0;
        app.Register(App_Form_Kind::AddDevice, [&](QWidget* owner) -> QWidget* {
            ++made;
            auto* w = new QWidget(owner, Qt::Window);
            return w;
        });
        EXPECT_TRUE(Open_App_Form(App_Form_Kind::AddDevice));
        QPointer<QWidget> w = app.Window(App_Form_Kind::AddDevice);
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(Open_App_Form(App_Form_Kind::AddDevice));
        EXPECT_EQ(made, 1);
        w->close();   // hidden, not freed: its reference is cleared all the same
        EXPECT_FALSE(app.Is_Open(App_Form_Kind::AddDevice));
        EXPECT_TRUE(Open_App_Form(App_Form_Kind::AddDevice));
        EXPECT_EQ(made, 2);
        EXPECT_TRUE(w.isNull());   // the closed one went before its successor came
        app.Close_All();
        EXPECT_FALSE(app.Is_Open(App_Form_Kind::AddDevice));
    }
    EXPECT_EQ(App_Forms(), nullptr);
}

TEST(QtUiService, TheTextQuestionHidesWhatIsTypedWhenAsked)
{
    Qt_UI_Service service;
    struct Case {
        bool secret;
        bool ok;
        int result;
        std::string text;
    };
    const Case cases[] = {{true, true, mr::Ok, "vkrg"}, {false, true, mr::Ok, "vkrg"}, {true, false, mr::Cancel, ""}};
    for (const auto& c : cases) {
        testsupport::Scripted_Prompt script;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QString title;
        script.expect_dialog("Dlg_Input_form", [&](QDialog& d) {
            auto& f = static_cast<TDlg_Input_form&>(d);
            echo = f.edInput->echoMode();
            title = f.lbTitle->text();
            ASSERT_TRUE(as_user::type_into(f.edInput, "vkrg"));
            click(c.ok ? f.btnOK : f.btnCancel);
        });
        std::string typed = "left over";
        EXPECT_EQ(service.input_text("Please enter password to open :", "", c.secret, typed), c.result);
        EXPECT_EQ(typed, c.text);
        EXPECT_EQ(echo, c.secret ? QLineEdit::Password : QLineEdit::Normal);
        EXPECT_EQ(title, "Please enter password to open :");
    }
}
