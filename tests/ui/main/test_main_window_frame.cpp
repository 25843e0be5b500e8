// The main window as a frame, on an offscreen display: its regions by name, the tool-window
// stack with its tabs and back button, the docks at the left, the activation hand-over,
// the start-up step with its notice of a missing USB driver, closing (the scope question,
// the last device kept), link notices from a drive that hangs up and the on/off-line
// switch against the simulated drive.
#include "App_Fixture.h"
#include "tests/support/Setting_Scope.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Setting_Menu.h"
#include "Ui_Waits.h"
#include "Ui_Sim_Vel.h"

#include "Communication/BASE_COMM.h"
#include "app/TAPP_Settings_F.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/God_Switches.h"
#include "app/USB_Driver.h"
#include "app/TMessage_F.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "app/Image_Lists.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TProjectTree_F.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
// The device tests' fakes name their fixtures' folder by the source tree.
#ifndef VADOZ_TEST_SOURCE_DIR
#define VADOZ_TEST_SOURCE_DIR VADOZ_SOURCE_DIR
#endif
#include "tests/device/device_app_fake.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/ui/support/As_User.h"
#include "tests/sim/Sim_Profiles.h"

#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <thread>

using testsupport::Scripted_Prompt;
using ui_test::until;

namespace {

// A small tool window that counts its activations.
class Test_Tool : public QWidget {
    Q_OBJECT
public:
    explicit Test_Tool(const QString& title, std::vector<std::string>* log = nullptr) : log_(log)
    {
        setWindowTitle(title);
    }
    Q_INVOKABLE void FormActivate()
    {
        ++activations;
        if (log_) log_->push_back(windowTitle().toStdString() + " activate");
    }
    Q_INVOKABLE void FormDeactivate()
    {
        ++deactivations;
        if (log_) log_->push_back(windowTitle().toStdString() + " deactivate");
    }
    int activations = 0, deactivations = 0;

private:
    std::vector<std::string>* log_;
};

QStringList tabs()
{
    QStringList out;
    for (int i = 0; i < Main_F->TabSet1->count(); ++i) out << Main_F->TabSet1->tabText(i);
    return out;
}

// Lets queued work run (the hand-over is queued on the event loop).
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

class MainFrame : public App_Fixture {
protected:
    // The window's pictures, as the build lays them beside the program.
    void Prepare_Files() override
    {
        std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "icons", prog / "icons",
                              std::filesystem::copy_options::recursive);
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer2->stop();   // the start-up step runs where a test asks for it
        treeChangeDone = false;
    }
    void TearDown() override
    {
        TMain_F::Add_Device_Window = {};
        nRebootReplyCode = 0;
        App_Fixture::TearDown();
        treeChangeDone = false;
    }
    Test_Tool* tool(const QString& title, std::vector<std::string>* log = nullptr)
    {
        auto* t = new Test_Tool(title, log);
        tools.push_back(t);
        return t;
    }
    std::vector<QPointer<Test_Tool>> tools;
};

TEST_F(MainFrame, EveryRegionExistsByNameAndTheHiddenOnesStayHidden)
{
    TMain_F& w = *Main_F;
    // As large as a laptop's screen (the offscreen one is smaller), where every tool
    // button has its room.
    w.setWindowState(Qt::WindowNoState);
    w.resize(1366, 740);
    w.show();
    settle();
    struct Case {
        const char* name;
        bool shown;
    };
    const Case widgets[] = {
        {"panelHead", true},    {"pal_Head", true},     {"cbxDevList", true},    {"btnStatusBar", true},
        {"CoolBar_Quick", true}, {"ToolBar_Quick", true}, {"tbtScope", true},     {"tbtSysDist", true},
        {"tbtPrEditor", false}, {"CoolBar4", false},    {"tbLastStep", false},   {"CoolBar2", false},
        {"tbLastStep1", false}, {"cmbModeSelect", false}, {"ToolButton12", false}, {"SplitterMsg", true},
        {"paMsg", true},        {"hcMsg", true},        {"meErrMsg", true},      {"StatusBarApp", true},
        {"DockTabSetForm", false},
    };
    for (const Case& c : widgets) {
        auto* x = w.findChild<QWidget*>(c.name);
        ASSERT_NE(x, nullptr) << c.name;
        EXPECT_EQ(x->isVisible(), c.shown) << c.name;
    }
    for (const char* name : {"PanelPrj", "DockTabSet1", "Splitter1", "Timer2", "Timer_Status_Scan", "stSelected"})
        EXPECT_NE(w.findChild<QObject*>(name), nullptr) << name;
    // The message pane sits below the tool-window area in its splitter.
    ASSERT_EQ(w.SplitterMsg->count(), 2);
    EXPECT_EQ(w.SplitterMsg->widget(0), w.MdiArea);
    EXPECT_EQ(w.SplitterMsg->widget(1), w.paMsg);
    EXPECT_EQ(w.hcMsg->count(), 4);
    EXPECT_EQ(w.hcMsg->model()->headerData(0, Qt::Horizontal).toString(), "Log");
    EXPECT_EQ(w.hcMsg->sectionSize(2), 28);
    EXPECT_EQ(w.hcMsg->sectionSize(3), 22);
    // Both forms dock at the left only, the tree raised over the message window.
    ASSERT_NE(ProjectTree_F, nullptr);
    for (QDockWidget* d : {static_cast<QDockWidget*>(ProjectTree_F), static_cast<QDockWidget*>(Message_F)}) {
        EXPECT_EQ(d->allowedAreas(), Qt::LeftDockWidgetArea) << d->objectName().toStdString();
        EXPECT_EQ(w.dockWidgetArea(d), Qt::LeftDockWidgetArea);
    }
    EXPECT_EQ(w.tabifiedDockWidgets(ProjectTree_F), QList<QDockWidget*>{Message_F});
    EXPECT_EQ(w.PanelPrj_Width(), 280);
    // The on/off-line pictures ship beside the program.
    EXPECT_FALSE(QPixmap(Image_Lists::On_Off_File(true)).isNull());
    EXPECT_FALSE(QPixmap(Image_Lists::On_Off_File(false)).isNull());
    // Every menu item of the frame exists by name, the hidden ones too.
    for (const char* name : {"FileAddNewDevice", "muSearchDevice", "FileOpen1", "muLagEng", "muJapanese", "muLagSet",
                             "DebugTest1", "muComparePara", "ForceSensor1", "muVelBurnFunction", "N17", "muProject",
                             "muProjectTree", "muMsgWindow", "muTopic", "muParaHelp", "muVersionChange", "HelpAbout1",
                             "actShowDeg", "actEnableDebug", "Action2"})
        EXPECT_NE(w.findChild<QAction*>(name), nullptr) << name;
    EXPECT_FALSE(w.muTopic->isVisible());
    EXPECT_FALSE(w.muLagThai->isVisible());
}

// The panels never ask for more than the bar has: a bar whose minimum exceeds its width
// makes the window grow, and its resize sets the panels again, so an idle window kept
// laying itself out and painting without end.
TEST_F(MainFrame, TheStatusBarAsksForNoMoreThanItsWidth)
{
    TMain_F& w = *Main_F;
    w.show();
    QApplication::processEvents();
    w.FormResize();
    QApplication::processEvents();
    const int width = w.width();
    EXPECT_LE(w.StatusBarApp->minimumSizeHint().width(), w.StatusBarApp->width());
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(w.width(), width);
}

TEST_F(MainFrame, StatusBarPanelsFollowTheWindowWidth)
{
    TMain_F& w = *Main_F;
    struct Case {
        int width;
        int p0, p2;
    };
    // A fifth of the bar, at least 250; panel 2 takes the rest and never goes negative.
    const Case cases[] = {{2000, 400, 1150}, {1000, 250, 300}, {600, 250, 0}};
    for (const Case& c : cases) {
        w.StatusBarApp->setFixedWidth(c.width);
        w.FormResize();
        EXPECT_EQ(w.StatusPanel[0]->width(), c.p0) << c.width;
        // Panel 2 fills the rest up to that width and asks for no minimum of its own.
        EXPECT_EQ(w.StatusPanel[2]->maximumWidth(), c.p2) << c.width;
        EXPECT_EQ(w.StatusPanel[2]->minimumWidth(), 0) << c.width;
        EXPECT_EQ(w.StatusPanel[1]->width(), 150);
        EXPECT_EQ(w.StatusPanel[5]->width(), 60);
    }
}

TEST_F(MainFrame, ToolWindowsEnterTheStackOnceAndTheTabsMirrorIt)
{
    TMain_F& w = *Main_F;
    w.show();
    std::vector<std::string> log;
    Test_Tool* a = tool("Scope", &log);
    Test_Tool* b = tool("Alarm", &log);
    w.Show_Tool_Form(a);
    w.Show_Tool_Form(b);
    w.Show_Tool_Form(a);   // again: one entry, one tab, and the top one told
    EXPECT_EQ(w.formStack.size(), 2);
    EXPECT_EQ(tabs(), (QStringList{"Scope", "Alarm"}));
    EXPECT_TRUE(w.TabSet1->isVisible());
    EXPECT_EQ(w.TabSet1->currentIndex(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"Scope deactivate", "Alarm deactivate"}));
    EXPECT_TRUE(w.tbLastStep->isEnabled());

    // A minimised window is restored when shown again.
    QMdiSubWindow* frame_b = qobject_cast<QMdiSubWindow*>(b->parentWidget());
    ASSERT_NE(frame_b, nullptr);
    frame_b->showMinimized();
    w.Show_Tool_Form(b);
    EXPECT_FALSE(frame_b->isMinimized());
    EXPECT_EQ(w.TabSet1->currentIndex(), 1);

    // A click on a tab shows its window (its tab row laid out once the events ran).
    ASSERT_TRUE(as_user::wait_until([&] { return w.TabSet1->height() > 0; }));
    ASSERT_TRUE(as_user::choose_tab(w.TabSet1, w.TabSet1->tabText(0)));
    EXPECT_EQ(w.MdiArea->currentSubWindow()->widget(), a);

    // A closed window's tab goes (a closed tool window frees itself with its frame).
    QPointer<Test_Tool> gone = b;
    delete frame_b;
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(tabs(), (QStringList{"Scope"}));
    EXPECT_EQ(w.formStack.size(), 1);

    // Back: the last entry leaves the stack; with none left the button is disabled.
    // The back button sits on a tool bar the window keeps hidden: no person reaches it.
    w.tbLastStep1Click();
    EXPECT_TRUE(w.formStack.isEmpty());
    EXPECT_FALSE(w.tbLastStep->isEnabled());

    // During shutdown the tabs are left as they are.
    w.Show_Tool_Form(tool("Gain"));
    const QStringList before = tabs();
    bAppClosing = true;
    w.formStack.clear();
    EXPECT_TRUE(w.Rebuild_Window_Tabs());
    EXPECT_EQ(tabs(), before);
    bAppClosing = false;
}

TEST_F(MainFrame, ATabFollowsItsWindowsTitle)
{
    TMain_F& w = *Main_F;
    w.show();
    Test_Tool* a = tool("SysDist_F");
    Test_Tool* b = tool("Alarm");
    w.Show_Tool_Form(a);
    w.Show_Tool_Form(b);
    // The window names itself and its device once activated, after it got its tab.
    a->setWindowTitle("System Analysis [Device#01]");
    EXPECT_EQ(tabs(), (QStringList{"System Analysis [Device#01]", "Alarm"}));
    b->setWindowTitle("Alarm [Device#02]");
    EXPECT_EQ(tabs(), (QStringList{"System Analysis [Device#01]", "Alarm [Device#02]"}));
}

TEST_F(MainFrame, TheControlSwitchKeepsTheBackButtonWithTheStack)
{
    TMain_F& w = *Main_F;
    w.Enable_Main_Controls(true);
    EXPECT_FALSE(w.tbLastStep->isEnabled());   // nothing to go back to
    w.Show_Tool_Form(tool("Scope"));
    w.Enable_Main_Controls(false);
    EXPECT_FALSE(w.tbLastStep->isEnabled());
    EXPECT_FALSE(w.imgOnOff->isEnabled());
    for (QAction* a : w.menuBar()->actions()) EXPECT_FALSE(a->isEnabled());
    w.Enable_Main_Controls(true);
    EXPECT_TRUE(w.tbLastStep->isEnabled());
}

TEST_F(MainFrame, DocksOpenTheEmptyLeftAreaAndCollapseItWhenTheLastOneFloats)
{
    TMain_F& w = *Main_F;
    w.show();
    settle();
    Message_F->setFloating(true);
    EXPECT_EQ(w.PanelPrj_Width(), 280);   // the tree is still there
    ProjectTree_F->setFloating(true);
    EXPECT_EQ(w.PanelPrj_Width(), 0);
    EXPECT_FALSE(w.Splitter1_Shown());
    ProjectTree_F->setFloating(false);
    EXPECT_EQ(w.PanelPrj_Width(), 250);
    EXPECT_TRUE(w.Splitter1_Shown());
    EXPECT_EQ(w.dockWidgetArea(ProjectTree_F), Qt::LeftDockWidgetArea);

    // Window -> Project hides and shows the docked forms; Message Window puts the
    // message window back below the tree.
    ASSERT_TRUE(as_user::menu(&w, "Window", "Project"));
    EXPECT_FALSE(w.PanelPrj_Visible());
    EXPECT_TRUE(ProjectTree_F->isHidden());
    ASSERT_TRUE(as_user::menu(&w, "Window", "Project"));
    EXPECT_FALSE(ProjectTree_F->isHidden());
    ASSERT_TRUE(as_user::menu(&w, "Window", "Message Window"));
    EXPECT_FALSE(Message_F->isFloating());
    EXPECT_EQ(w.dockWidgetArea(Message_F), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(Message_F->isVisible());
    EXPECT_TRUE(as_user::can_use(Message_F->MemoMSG));
    ProjectTree_F->close();   // its close box
    ASSERT_TRUE(as_user::menu(&w, "Window", "ProjectTree"));
    EXPECT_TRUE(ProjectTree_F->isVisible());
}

TEST_F(MainFrame, ActivationIsHandedOverOnceAfterTheTreesChange)
{
    TMain_F& w = *Main_F;
    w.show();
    std::vector<std::string> log;
    Test_Tool* a = tool("Scope", &log);
    // Before the tree's first change nothing is handed over.
    w.Show_Tool_Form(a);
    settle();
    EXPECT_EQ(a->activations, 0);
    EXPECT_TRUE(w.Hand_Over_Armed());
    // The end of the tree's change (a click on its root node) hands it over, once.
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    ProjectTree_F->ReconstructTreeView();
    ASSERT_GT(tree->topLevelItemCount(), 0);
    ASSERT_TRUE(as_user::tree_node(tree, {tree->topLevelItem(0)->text(0)}));
    settle();
    EXPECT_EQ(a->activations, 1);
    EXPECT_FALSE(w.Hand_Over_Armed());
    // A change that armed nothing (the root clicked again) hands nothing over.
    ASSERT_TRUE(as_user::tree_node(tree, {tree->topLevelItem(0)->text(0)}));
    settle();
    EXPECT_EQ(a->activations, 1);
    // Once the tree has changed, a shown window gets its activation after the event loop.
    Test_Tool* b = tool("Alarm", &log);
    w.Show_Tool_Form(b);
    EXPECT_EQ(b->activations, 0);
    settle();
    EXPECT_EQ(b->activations, 1);
    EXPECT_EQ(a->activations, 1);   // only the active window
    // The tree's own activation arms it too.
    ProjectTree_F->FormActivate();   // the program never runs the tree's activation: no act of a person reaches it
    settle();
    EXPECT_EQ(b->activations, 2);
}

// A window a person brings to the front (its tab, a click into its frame, the next one
// when the front one closes) is activated and the one it covers deactivated; the main
// window going inactive and active again changes nothing.
TEST_F(MainFrame, AWindowBroughtToTheFrontByAPersonIsActivated)
{
    TMain_F& w = *Main_F;
    w.show();
    std::vector<std::string> log;
    Test_Tool* a = tool("Scope", &log);
    Test_Tool* b = tool("Alarm", &log);
    a->resize(300, 200);
    b->resize(300, 200);
    w.Show_Tool_Form(a);
    w.Show_Tool_Form(b);
    settle();
    log.clear();
    ASSERT_TRUE(as_user::choose_tab(w.TabSet1, "Scope"));
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"Alarm deactivate", "Scope activate"}));
    ASSERT_TRUE(as_user::choose_tab(w.TabSet1, "Scope"));   // already in front
    settle();
    EXPECT_EQ(log.size(), 2u);
    // Another top-level window takes the activation and gives it back.
    {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        settle();
        w.activateWindow();
        settle();
    }
    EXPECT_EQ(log.size(), 2u);
    // Closing the front window brings the other one forward: it is activated.
    log.clear();
    qobject_cast<QMdiSubWindow*>(a->parentWidget())->close();
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"Alarm activate"}));
}

TEST_F(MainFrame, StartUpShowsTheFirstOpenSettingsOnceThenTheAddDeviceDialog)
{
    TMain_F& w = *Main_F;
    int created = 0;
    QPointer<QDialog> dlg;
    TMain_F::Add_Device_Window.Find = [&]() -> QWidget* { return dlg.data(); };
    TMain_F::Add_Device_Window.Create = [&](QWidget*) -> QWidget* {
        ++created;
        dlg = new QDialog;
        dlg->setObjectName("AddDevice_F");
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        return dlg.data();
    };
    auto close_it = [](QDialog& d) { d.done(mr::Cancel); };
    IniCfg::pAppIni->WriteInteger("Global", "FirstOpen", 0);
    {
        Scripted_Prompt p;
        p.expect_dialog("APP_Settings_F", [](QDialog& d) { d.done(mr::Ok); });
        p.expect_dialog("AddDevice_F", close_it);
        w.Start_Action();
    }
    EXPECT_EQ(IniCfg::pAppIni->ReadInteger("Global", "FirstOpen", 0), 1);
    EXPECT_EQ(platform::IniFile(prog / "APP.ini").ReadInteger("Global", "FirstOpen", 0), 1);
    settle();
    {
        Scripted_Prompt p;   // a later start: the dialog alone
        p.expect_dialog("AddDevice_F", close_it);
        w.Start_Action();
    }
    EXPECT_EQ(created, 2);
    // Without the dialog in the program the start shows nothing.
    TMain_F::Add_Device_Window = {};
    auto* app_forms = dynamic_cast<Qt_App_Form_Registry*>(App_Forms());
    ASSERT_NE(app_forms, nullptr);
    app_forms->Register(App_Form_Kind::AddDevice, {});
    w.Start_Action();
}

// A machine without the USB serial drivers: the main window's construction notices it.
class MainFrameWithoutUsbDrivers : public MainFrame {
protected:
    void Prepare_Files() override
    {
        MainFrame::Prepare_Files();
        std::filesystem::create_directories(prog / "kernel/sys");
        Set_USB_Driver_Roots({prog / "kernel/sys", prog / "kernel/lib"});
    }
    void TearDown() override
    {
        MainFrame::TearDown();
        // Back to the drivers every window test finds (ui_test_main.cpp).
        Set_USB_Driver_Roots(before);
    }
    USB_Driver_Roots before = Get_USB_Driver_Roots();
};

// The notice of a missing driver is a modal box above the shown main window, before the
// start's add-device dialog; nothing showed while the window was built.
TEST_F(MainFrameWithoutUsbDrivers, TheMissingDriverNoticeComesAboveTheMainWindowBeforeTheAddDeviceDialog)
{
    TMain_F& w = *Main_F;
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(top) && top->isVisible()) << top->objectName().toStdString();
    TMain_F::Add_Device_Window.Create = [](QWidget*) -> QWidget* {
        auto* dlg = new QDialog;
        dlg->setObjectName("AddDevice_F");
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        return dlg;
    };
    w.show();   // as the start-up shows it before its event loop
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::Ok);
        p.expect_dialog("AddDevice_F", [](QDialog& d) { d.done(mr::Cancel); });
        w.Start_Action();
        ASSERT_TRUE(p.all_answered());
        ASSERT_EQ(p.seen.size(), 2u);
        EXPECT_EQ(p.seen[0].kind, "message");
        EXPECT_NE(p.seen[0].text.indexOf("modprobe cdc_acm"), -1) << p.seen[0].text.toStdString();
        EXPECT_EQ(p.seen[0].parent.data(), &w);
        EXPECT_TRUE(p.seen[0].parent_shown);
        EXPECT_EQ(p.seen[1].name, "AddDevice_F");
    }
    settle();
    // Told once: a later start shows the dialog alone.
    {
        Scripted_Prompt p;
        p.expect_dialog("AddDevice_F", [](QDialog& d) { d.done(mr::Cancel); });
        w.Start_Action();
    }
    settle();
}

TEST_F(MainFrame, TheStartUpStepRunsOnceFromTheEventLoop)
{
    TMain_F& w = *Main_F;
    int runs = 0;
    TMain_F::Add_Device_Window.Create = [&](QWidget*) -> QWidget* {
        ++runs;
        return nullptr;
    };
    EXPECT_TRUE(w.Timer2->isSingleShot());
    w.Timer2->start();
    ASSERT_TRUE(until([&] { return runs == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(w.Timer2->isActive());
}

TEST(MainFrameEmbedded, AnArgumentStartsTheBareWindowWithoutTheDialog)
{
    testsupport::Temp_Dir prog;
    const std::filesystem::path bin = VADOZ_BIN_DIR;
    std::filesystem::copy(bin / "Language", prog / "Language", std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(bin / "APP.ini", prog / "APP.ini");
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
    Qt_UI_Service ui;
    testsupport::Ui_Scope ui_in_use(ui);
    bool asked = false;
    TMain_F::Add_Device_Window.Create = [&](QWidget*) -> QWidget* {
        asked = true;
        return nullptr;
    };
    {
        TMain_F w({"-embedded"});
        EXPECT_TRUE(w.Embedded());
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        w.Timer2->stop();
        w.Start_Action();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.menuBar()->isVisible());
        EXPECT_TRUE(w.CoolBar1->isHidden());
        EXPECT_FALSE(asked);
        w.close();
    }
    TMain_F::Add_Device_Window = {};
}

// ---------------- closing ----------------
class MainFrameDevices : public MainFrame {
protected:
    device_test::Test_Device* add(int series)
    {
        auto* d = new device_test::Test_Device;
        d->DevInf.nDev1 = int16_t(series);
        currentProject->DevVector.push_back(d);
        return d;
    }
};

TEST_F(MainFrameDevices, ClosingWithRunningScopesAsksOnceAndNoKeepsTheProgramRunning)
{
    TMain_F& w = *Main_F;
    w.show();
    add(7)->link->Set_Scope_Run(1);
    add(7)->link->Set_Scope_Run(1);
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::No);
        EXPECT_FALSE(w.close());
        ASSERT_EQ(p.seen.size(), 1u);
        EXPECT_EQ(p.seen[0].text, "The Scope is not stopped. Would you want close the Vadoz Soft??");
        EXPECT_EQ(p.seen[0].title, "Close or Not??");
    }
    // Still running: notices and tabs are handled again.
    EXPECT_FALSE(bAppClosing);
    ASSERT_NE(currentProject, nullptr);
    EXPECT_EQ(currentProject->DevVector.size(), 2u);
    w.Show_Tool_Form(tool("Scope"));
    EXPECT_EQ(tabs(), QStringList{"Scope"});
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::Yes);
        EXPECT_TRUE(w.close());
    }
    EXPECT_EQ(currentProject, nullptr);
    EXPECT_EQ(ProjectTree_F, nullptr);
    EXPECT_TRUE(w.formStack.isEmpty());
}

TEST_F(MainFrameDevices, TheSeriesOfTheDeviceSelectedAtCloseIsKeptForTheNextStart)
{
    add(7);
    selectedDevice = add(16);
    ASSERT_TRUE(Main_F->close());
    EXPECT_EQ(selectedDevice, nullptr);   // freed with the project
    App_Start::Free_Auto_Forms();
    EXPECT_EQ(platform::IniFile(prog / "APP.ini").ReadInteger("PREVIOUS", "DEF_DEV1", -1), 16);
}

// The field text cache goes after the devices: a device still finds its family's file
// while it is freed, and the closed program holds none.
TEST_F(MainFrameDevices, TheFieldTextCacheIsFreedAfterTheDevices)
{
    struct Desc_Device : device_test::Test_Device {
        size_t* seen = nullptr;
        ~Desc_Device() override
        {
            std::lock_guard lock(CPARA_FIELD_MANAGER::csLang_Files);
            *seen = CPARA_FIELD_MANAGER::Lang_File_List.size();
        }
    };
    size_t cached_while_freed = 99;
    auto* d = new Desc_Device;
    d->seen = &cached_while_freed;
    currentProject->DevVector.push_back(d);
    // The shipped English field texts, laid out by the fixture.
    ASSERT_NE(CPARA_FIELD_MANAGER::Get_Lang_File("R12KP", 0), nullptr);
    ASSERT_TRUE(Main_F->close());
    EXPECT_EQ(cached_while_freed, 1u);
    std::lock_guard lock(CPARA_FIELD_MANAGER::csLang_Files);
    EXPECT_TRUE(CPARA_FIELD_MANAGER::Lang_File_List.empty());
}

TEST_F(MainFrameDevices, WithoutASelectedDeviceNoSeriesIsKept)
{
    add(16);
    ASSERT_TRUE(Main_F->close());
    App_Start::Free_Auto_Forms();
    EXPECT_EQ(platform::IniFile(prog / "APP.ini").ReadInteger("PREVIOUS", "DEF_DEV1", -1), -1);
}

// ---------------- device selection, function buttons and the status scan ----------------
TEST_F(MainFrameDevices, WithoutASelectedDeviceTheButtonsOpenNothingAndTheModeListSaysSo)
{
    TMain_F& w = *Main_F;
    selectedDevice = nullptr;
    w.show();
    ASSERT_TRUE(as_user::wait_until([&] { return w.isVisible(); }));
    {
        Scripted_Prompt p;   // strict: any message fails the test
        for (QToolButton* b : {w.tbtScope, w.tbtParaList, w.tbtDIO, w.tbtGainTune, w.tbtSysDist})
            EXPECT_TRUE(as_user::click(b));
        // The PR button is hidden by the window: no person reaches it.
        w.tbtPrEditorClick();
        EXPECT_TRUE(as_user::press_key(&w, Qt::Key_F4));
    }
    EXPECT_TRUE(w.MdiArea->subWindowList().isEmpty());
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::Ok);
        // The mode list sits on a tool bar the window keeps hidden: no person reaches it.
        w.cmbModeSelectChange();
        ASSERT_EQ(p.seen.size(), 1u);
        EXPECT_EQ(p.seen[0].text, "Don't select any Device");
        EXPECT_TRUE(p.seen[0].title.isEmpty());
    }
}

TEST_F(MainFrameDevices, TheDeviceListSelectsItsDeviceAndAStaleEntryChangesNothing)
{
    TMain_F& w = *Main_F;
    // The status scan's tick selects the device's tree node, which refreshes the tool bar
    // and with it the list: an entry is stale only until then, and a loaded machine
    // reaches the second choice after the first tick.
    w.Timer_Status_Scan->Set_Enabled(false);
    add(7)->Set_Dev_No(1);
    Device* second = add(7);
    second->Set_Dev_No(2);   // two entries a person can tell apart
    w.UpdateToolBarStatus();
    w.show();
    ASSERT_TRUE(as_user::wait_until([&] { return w.isVisible(); }));
    ASSERT_EQ(w.cbxDevList->count(), 2);
    ASSERT_TRUE(as_user::choose(w.cbxDevList, w.cbxDevList->itemText(1)));
    EXPECT_EQ(selectedDevice, second);

    // The list and the project out of step: the framework's error box, nothing selected.
    currentProject->DevVector.pop_back();
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::Ok);
        ASSERT_TRUE(as_user::choose(w.cbxDevList, w.cbxDevList->itemText(1)));
        ASSERT_EQ(p.seen.size(), 1u);
        EXPECT_EQ(p.seen[0].text, "List index out of bounds (1)");
    }
    EXPECT_EQ(selectedDevice, second);
    currentProject->DevVector.push_back(second);
}

// The program refreshes its tool bar while a person has the device list open (a window
// activated, a link dropped): the open list keeps the entries it shows and takes the click
// on the one under the mouse; the refill comes once the list has closed.
TEST_F(MainFrameDevices, ARefreshWhileTheDeviceListIsOpenWaitsUntilTheListCloses)
{
    TMain_F& w = *Main_F;
    add(7)->Set_Dev_No(1);
    Device* second = add(7);
    second->Set_Dev_No(2);
    w.UpdateToolBarStatus();
    w.show();
    ASSERT_TRUE(as_user::wait_until([&] { return w.isVisible(); }));
    const QString second_title = w.cbxDevList->itemText(1);
    // The refresh comes as soon as the list shows: a third device joined the project.
    int shown_after_refresh = -1;
    QTimer refresh;
    refresh.setInterval(5);
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        if (!w.cbxDevList->view()->isVisible()) return;
        refresh.stop();
        add(7)->Set_Dev_No(3);
        w.UpdateToolBarStatus();
        shown_after_refresh = w.cbxDevList->view()->model()->rowCount();
    });
    refresh.start();
    ASSERT_TRUE(as_user::choose(w.cbxDevList, second_title));
    EXPECT_EQ(shown_after_refresh, 2);   // the open list did not change under the mouse
    EXPECT_EQ(selectedDevice, second);
    ASSERT_TRUE(as_user::wait_until([&] { return w.cbxDevList->count() == 3; }));
    EXPECT_EQ(w.cbxDevList->currentText(), second_title);
}

// The same refresh, the list then closed with Esc: nothing is chosen, so nothing but the
// close itself brings the refill, and the list holds the project's devices.
TEST_F(MainFrameDevices, ARefreshWhileTheDeviceListIsOpenIsShownOnceEscClosesTheList)
{
    TMain_F& w = *Main_F;
    w.Timer_Status_Scan->Set_Enabled(false);   // its tick refreshes the list by itself
    add(7)->Set_Dev_No(1);
    selectedDevice = add(7);
    selectedDevice->Set_Dev_No(2);
    w.UpdateToolBarStatus();
    w.show();
    ASSERT_TRUE(as_user::wait_until([&] { return w.isVisible(); }));
    const QString selected_title = w.cbxDevList->currentText();
    ASSERT_TRUE(as_user::click(w.cbxDevList));
    ASSERT_TRUE(as_user::wait_until([&] { return w.cbxDevList->view()->isVisible(); }));
    Device* third = add(7);
    third->Set_Dev_No(3);
    w.UpdateToolBarStatus();
    EXPECT_EQ(w.cbxDevList->count(), 2);   // the open list does not change under the mouse
    ASSERT_TRUE(as_user::press_key_in_popup(Qt::Key_Escape));
    ASSERT_FALSE(w.cbxDevList->view()->isVisible());
    ASSERT_TRUE(as_user::wait_until([&] { return w.cbxDevList->count() == 3; })) << "the closed list was not refilled";
    EXPECT_EQ(w.cbxDevList->itemText(2).toStdString(), third->Get_Dev_Title_Text());
    EXPECT_EQ(w.cbxDevList->currentText(), selected_title);
}

TEST_F(MainFrameDevices, NewProjectStartsEmptyAndOffersTheAddDeviceDialog)
{
    TMain_F& w = *Main_F;
    add(7);
    selectedDevice = add(7);
    Project* old = currentProject;
    {
        Scripted_Prompt p;
        p.expect_dialog("AddDevice_F", [](QDialog& d) { d.done(mr::Cancel); });
        // No control of the window is bound to "New project": no person reaches it.
        w.muNewProjectClick();
    }
    ASSERT_NE(currentProject, nullptr);
    EXPECT_NE(currentProject, old);
    EXPECT_TRUE(currentProject->DevVector.empty());
    // The old project's devices went with it.
    EXPECT_EQ(selectedDevice, nullptr);
    EXPECT_TRUE(w.muTools->actions().isEmpty());
}

TEST_F(MainFrameDevices, TheStatusScanAnimatesOnlyWhenItWorks)
{
    TMain_F& w = *Main_F;
    w.Timer_Status_Scan->Set_Enabled(false);
    // No selected device: the panel is blanked, the button stays.
    selectedDevice = nullptr;
    w.Set_Status_Image(8);
    w.Timer_Status_ScanTimer();
    EXPECT_EQ(w.Status_Image(), 8);
    // A selected device: 8 (monitoring had been off) steps to 1, then on.
    selectedDevice = add(7);
    w.Timer_Status_ScanTimer();
    EXPECT_EQ(w.Status_Image(), 1);
    w.Timer_Status_ScanTimer();
    EXPECT_EQ(w.Status_Image(), 2);
    // A tick that finds the last one still at work only says so.
    w.bStatusScanBusy = true;
    w.Timer_Status_ScanTimer();
    EXPECT_EQ(w.Status_Image(), 2);
    EXPECT_TRUE(w.meErrMsg->toPlainText().contains("Timer Status doing..."));
    w.bStatusScanBusy = false;
    // Without the tree window nothing happens at all.
    delete ProjectTree_F;
    w.Timer_Status_ScanTimer();
    EXPECT_EQ(w.Status_Image(), 2);
}

// ---------------- link notices and the switch against the simulated drive ----------------
class MainFrameSim : public MainFrame {
protected:
    void SetUp() override
    {
        MainFrame::SetUp();
        ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &cmds, 933));
        dev = ui_test::New_Vel_Device(933);
        currentProject->DevVector.push_back(dev);
        selectedDevice = dev;
        // The window as the program shows it, the device selected in its head.
        Main_F->UpdateToolBarStatus();
        Main_F->show();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(933);
        MainFrame::TearDown();
    }
    bool online() { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    Device* dev = nullptr;
};

namespace {
Scripted_Prompt::Dialog_Act read_text(QString& out, QString* detail = nullptr)
{
    return [&out, detail](QDialog& d) {
        auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
        out = m.stMsgMain->text();
        if (detail) *detail = m.stMsgDetail->text();
        testsupport::click(m.btnOK);
    };
}
} // namespace

TEST_F(MainFrameSim, TheSwitchTakesTheSelectedDeviceOnAndOffLine)
{
    TMain_F& w = *Main_F;
    ASSERT_TRUE(as_user::click(w.imgOnOff));   // no message: the strict prompt fails the test on any
    ASSERT_TRUE(online()) << dev->Get_Last_Error();
    EXPECT_EQ(selectedDevice, dev);
    EXPECT_EQ(Current_DevApp, dev);
    EXPECT_FALSE(dev->bConnecting);
    EXPECT_EQ(w.imgOnOff->property("Picture").toString(), "ON.png");
    EXPECT_TRUE(w.toolBtnReadFromDevice->isEnabled());
    EXPECT_EQ(w.cbxDevList->count(), 1);
    EXPECT_EQ(w.cbxDevList->currentIndex(), 0);

    ASSERT_TRUE(as_user::press_key(&w, Qt::Key_F4));   // F4 does the same: off line
    EXPECT_FALSE(online());
    ASSERT_NE(dev->Get_Comm(), nullptr);   // the link stays, closed
    EXPECT_EQ(w.imgOnOff->property("Picture").toString(), "OFF.png");
    EXPECT_FALSE(w.toolBtnReadFromDevice->isEnabled());
}

TEST_F(MainFrameSim, AWindowConnectsItsOwnDeviceNotTheSelectedOne)
{
    // Another device is selected: the host's halves of the switch act on the device they
    // are given, and the selected one stays off line.
    Device other;
    selectedDevice = &other;
    const Form_Host& host = Qt_Form_Registry::Host();
    ASSERT_TRUE(host.connect_device && host.disconnect_device);
    EXPECT_TRUE(host.connect_device(dev)) << dev->Get_Last_Error();
    EXPECT_TRUE(online());
    EXPECT_EQ(other.Get_Comm(), nullptr);
    host.disconnect_device(dev);
    EXPECT_FALSE(online());
    selectedDevice = dev;
}

TEST_F(MainFrameSim, AnotherSeriesAnsweringRenamesTheDeviceAfterSayingSo)
{
    DEV_INF other;
    other.Set_Dev_ID(3, 16, 3);   // the device was set up for another series
    dev->SetDevInf(other);
    QString said;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", read_text(said));
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
    }
    ASSERT_TRUE(online()) << dev->Get_Last_Error();
    EXPECT_EQ(said, "The selected device is different with connected device. It will switch to the connected device type!");
    EXPECT_EQ(dev->Get_Dev_Name(), dev->DevInf.Get_Model_Text());
    EXPECT_EQ(dev->DevInf.Get_Series_Type(), 7);
}

TEST_F(MainFrameSim, AFailedConnectionSaysSoAndOpensTheLinkWindow)
{
    drive.stop();
    dev->ComInf.nPort = 934;   // nothing there
    device_test::Recording_Forms forms;
    dev->Set_Form_Registry(&forms);
    QString said;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", read_text(said));
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
    }
    EXPECT_FALSE(online());
    EXPECT_EQ(said, "Disconnected! Please check the communication setting.!!");
    EXPECT_THAT(forms.calls, ::testing::Contains("open TCommunication_F"));
    dev->Set_Form_Registry(nullptr);
}

TEST_F(MainFrameSim, ADriveThatHangsUpIsReportedAndTakenOffLine)
{
    ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
    ASSERT_TRUE(online()) << dev->Get_Last_Error();
    drive.hang_up();
    int32_t v = 0;
    QString said;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", read_text(said));
        dev->CMD_read_para(0, 1, 0, v);   // the next request finds the port gone
        ASSERT_TRUE(until([&] { return !said.isEmpty(); }));
    }
    // The link reports the lost port with its own code after the message's text.
    EXPECT_TRUE(said.startsWith("Unable to access device!  Switch to off-line!   #")) << said.toStdString();
    EXPECT_FALSE(online());
}

TEST_F(MainFrameSim, NoticesThatTheWizardOrARebootOwnAreSilent)
{
    ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
    ASSERT_TRUE(online());
    // An off-line notice outside 11..14 is only logged.
    platform::post(DEVICE_APP::Main_Window_Handle, WM_DEVICE_LINK_NOTICE, MAIN_NOTICE_OFFLINE, 10);
    settle();
    EXPECT_TRUE(online());
    // A notice whose device's link lost nothing takes nobody off-line.
    platform::post(DEVICE_APP::Main_Window_Handle, WM_DEVICE_LINK_NOTICE, MAIN_NOTICE_DISCONNECTED, 9990111);
    settle();
    EXPECT_TRUE(online());

    // The wizard owning the reconnection gets 0x81A7/202 and no box is shown.
    device_test::Recording_Forms forms;
    forms.Open(Device_Form_Kind::GainAutoTuning);
    dev->Set_Form_Registry(&forms);
    dev->bGainTuning_COM_SP = true;
    auto closes = [&] {
        std::vector<std::string> out;
        for (const std::string& c : forms.calls)
            if (c.rfind("close ", 0) == 0) out.push_back(c);
        return out;
    };
    // The link's own notice of a lost drive, as its receive path raises it.
    dev->Get_Comm()->Notify_Disconnected(9990111);
    settle();
    EXPECT_FALSE(online());
    platform::Message m;
    ASSERT_TRUE(forms.Queue(Device_Form_Kind::GainAutoTuning).take(m));
    EXPECT_EQ(m.msg, 0x81A7u);
    EXPECT_EQ(m.wparam, 202u);
    EXPECT_TRUE(closes().empty());   // the wizard stays open
    dev->bGainTuning_COM_SP = false;

    // After a reboot request: the next drop is silent and clears the code; the one after shows.
    ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
    ASSERT_TRUE(online());
    nRebootReplyCode = 0x1234;
    dev->Get_Comm()->Notify_Offline();
    settle();
    EXPECT_EQ(nRebootReplyCode, 0);
    EXPECT_EQ(closes(), std::vector<std::string>{"close TGainAutoTuning_F"});
    ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
    ASSERT_TRUE(online());
    QString said, detail;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", read_text(said, &detail));
        dev->Get_Comm()->Notify_Disconnected(13);
        settle();
    }
    EXPECT_EQ(said.toStdString(), "Unable to access device!  Switch to off-line!   #13");
    EXPECT_EQ(detail.toStdString(), "Vel: The link to the drive was lost (#13)");
    dev->Set_Form_Registry(nullptr);
}

// A second device on line beside the Vel: a Kip on the Ethernet stream link. Whichever drive
// goes away, only its own device goes off-line, and the message's detail says why.
TEST_F(MainFrameSim, OneDrivesLostLinkTakesOnlyItsOwnDeviceOffLine)
{
    for (bool vel_dies : {true, false}) {
        SCOPED_TRACE(vel_dies ? "the Vel's port hangs up" : "the Kip closes its connection");
        sim::Sim_Commands kip_cmds;
        sim::Sim_Tcp_Drive kip_drive(sim::Tcp_Framing::HLLT, 5);
        kip_drive.model().hook = &kip_cmds;
        {
            std::lock_guard lk(kip_drive.lock());
            sim::apply_profile(kip_drive.model(), sim::Profile::Kip, 5);
        }
        ASSERT_TRUE(kip_drive.start());
        auto* kip = new Device;
        DEV_INF inf;
        inf.Set_Dev_ID(3, 18, 0);
        kip->SetDevInf(inf);
        kip->Set_Dev_Name("Kip");
        kip->ComInf.nCOMM_Type = COM_TYPE_HLLT;
        kip->ComInf.tcp_ip = "127.0.0.1";
        kip->ComInf.nPort = kip_drive.port();
        currentProject->DevVector.push_back(kip);
        selectedDevice = dev;
        Main_F->UpdateToolBarStatus();
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
        ASSERT_TRUE(online()) << dev->Get_Last_Error();
        // Through the switch the Kip would need its parameter module, which this window
        // test does not load: it connects as the switch's connect step does.
        ASSERT_TRUE(kip->Connect_Via_App()) << kip->Get_Last_Error();
        ASSERT_TRUE(kip->Get_Comm() && kip->Get_Comm()->Is_Open()) << kip->Get_Last_Error();

        Device* dying = vel_dies ? dev : kip;
        Device* living = vel_dies ? kip : dev;
        if (vel_dies) drive.hang_up();
        else kip_drive.close_client();
        QString said, detail;
        {
            Scripted_Prompt p;
            p.expect_dialog("Dlg_Msg_Detail_F", read_text(said, &detail));
            int32_t v = 0;
            dying->CMD_read_para(0, 1, 0, v);   // the next request finds the link gone
            ASSERT_TRUE(until([&] { return !said.isEmpty(); }));
        }
        EXPECT_TRUE(said.startsWith("Unable to access device!  Switch to off-line!   #")) << said.toStdString();
        EXPECT_TRUE(detail.startsWith(QString::fromStdString(dying->Get_Dev_Name()) + ": ")) << detail.toStdString();
        EXPECT_FALSE(dying->Get_Comm() && dying->Get_Comm()->Is_Open());
        ASSERT_TRUE(living->Get_Comm() && living->Get_Comm()->Is_Open());
        uint16_t w[2] = {};
        EXPECT_TRUE(living->Get_Comm()->Read_N(255, 0x0300, 2, w)) << living->Get_Comm()->Get_Err_Msg();

        // Both off again for the next row, the Kip out of the project.
        if (living == dev) {
            ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
        }
        currentProject->DevVector.erase(std::find(currentProject->DevVector.begin(), currentProject->DevVector.end(), kip));
        kip->FreeComm();
        delete kip;
        kip_drive.stop();
        if (vel_dies) {
            drive.stop();
            ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &cmds, 933));
        }
    }
}

namespace {
// The values the drive received for P2.030 (servo on), in order.
std::vector<int> servo_writes(sim::Sim_Drive& drive)
{
    constexpr uint16_t p2_030 = 2 * 256 + 30 * 2;
    std::vector<int> out;
    for (const sim::Logged_Request& r : drive.requests()) {
        const auto& q = r.pdu;
        if (q.size() < 6 || uint16_t(q[2] << 8 | q[3]) != p2_030) continue;
        if (r.function == 0x06) out.push_back(q[4] << 8 | q[5]);
        else if (r.function == 0x10 && q.size() >= 9) out.push_back(q[7] << 8 | q[8]);
    }
    return out;
}
} // namespace

TEST_F(MainFrameSim, TheTestLoopTogglesTheServoOnlyAfterTheDeveloperWindowWasConfirmed)
{
    TMain_F& w = *Main_F;
    w.Timer_Status_Scan->Set_Enabled(false);
    ASSERT_TRUE(as_user::click(w.imgOnOff));
    ASSERT_TRUE(online()) << dev->Get_Last_Error();
    {
        Scripted_Prompt p;
        p.expect_dialog("APP_Settings_F", [](QDialog& d) {
            auto& f = static_cast<TAPP_Settings_F&>(d);
            ASSERT_TRUE(as_user::choose_tab(f.PageControl1->tabBar(), "Main APP"));
            ASSERT_TRUE(as_user::tick(f.cbxRunTestLoop));
            f.close();
        });
        ASSERT_TRUE(as_user::setting_menu("APP Settings"));
    }
    bGod_Confirmed = false;   // program-wide: an earlier window may have been confirmed
    platform::ManualClock clock(1000);
    testsupport::Clock_Scope clock_in_use(clock);
    struct Restore {
        ~Restore() { bGod_Confirmed = false; }
    } restore;

    for (int i = 0; i < 3; ++i) {
        w.Timer_Status_ScanTimer();
        clock.advance(1000);
    }
    EXPECT_TRUE(servo_writes(drive).empty());

    bGod_Confirmed = true;
    w.Timer_Status_ScanTimer();   // starts the loop, writes nothing
    EXPECT_TRUE(servo_writes(drive).empty());
    // 300 ms apart: a write at most every second tick.
    for (int i = 0; i < 6; ++i) {
        clock.advance(300);
        w.Timer_Status_ScanTimer();
    }
    EXPECT_EQ(servo_writes(drive), (std::vector<int>{0, 1, 0}));
}

#include "test_main_window_frame.moc"
