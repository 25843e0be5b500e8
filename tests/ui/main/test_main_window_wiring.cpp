// The main window with its parts wired in, on an offscreen display: the message pane the
// UI service writes to, the keys of the hidden Open and Save items, the language items, the tools menu over the program-wide window
// registry, a device's windows through its registry and the window's own tool-window
// host, the companion link, and a firmware tool started from the Burn menu.
#include "Stopped_Set_Up.h"
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Setting_Menu.h"
#include "tests/ui/support/Tree_Steps.h"

#include "app/TMessage_F.h"
#include "app/App_Form_Registry.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/Built_In_Forms.h"
#include "main/TMsg_Pane.h"
#include "main/TProjectTree_F.h"
#include "main/Tolvo_Link.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QtTest/QTest>

#include "tests/ui/support/As_User.h"
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_main_window_wiring {

using testsupport::Scripted_Prompt;

namespace {

namespace fs = std::filesystem;
using K = Device_Form_Kind;

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class Wired_Main : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer2->stop();   // no start-up dialogs
    }
    void TearDown() override
    {
        selectedDevice = nullptr;
        Qt_Form_Registry::Unregister(K::Alarm);
        // Only what the set-up made: one stopped part way may have made no project.
        if (currentProject) {
            auto& devs = currentProject->DevVector;
            devs.erase(std::remove(devs.begin(), devs.end(), dev.get()), devs.end());
        }
        dev.reset();
        Register_Built_In_Forms();
        settle();
        App_Fixture::TearDown();
    }
    Qt_App_Form_Registry* app_forms() { return dynamic_cast<Qt_App_Form_Registry*>(App_Forms()); }
    // The device, of the project and shown in its tree (its model offers the alarm node),
    // has its "Alarm Information" node clicked.
    void Click_Alarm_Node()
    {
        if (std::find(currentProject->DevVector.begin(), currentProject->DevVector.end(), dev.get()) ==
            currentProject->DevVector.end())
            currentProject->DevVector.push_back(dev.get());
        dev->SW_ALARM_NODE = true;
        ProjectTree_F->ReconstructTreeView();
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        const QStringList at = tree_steps::device_path(tree, dev.get());
        ASSERT_EQ(at.size(), 2) << "the project tree shows no node of the device";
        ASSERT_TRUE(as_user::tree_node(tree, {at[0], at[1], "Alarm Information"}));
    }

    std::unique_ptr<Device> dev;
};

} // namespace

TEST(Wired_MainFixture, ATearDownAfterASetUpThatStoppedPartWayUndoesOnlyWhatWasDone)
{
    ui_test::Tear_Down_After_A_Stopped_Set_Up<Wired_Main>();
}

TEST_F(Wired_Main, TheServiceWritesToThePaneAndAltCClearsItWhileHidden)
{
    TMain_F& w = *Main_F;
    ASSERT_NE(w.msgPane, nullptr);
    EXPECT_EQ(w.paMsg, w.msgPane);
    EXPECT_EQ(w.meErrMsg, w.msgPane->meErrMsg);
    EXPECT_EQ(w.hcMsg, w.msgPane->hcMsg);
    EXPECT_EQ(w.SplitterMsg->widget(1), w.msgPane);
    EXPECT_TRUE(w.PopupMenu2->actions().contains(w.msgPane->N19));

    Add_Msg_Time("wired pane line");
    EXPECT_TRUE(w.meErrMsg->toPlainText().endsWith("]:wired pane line"));

    // Alt+C is one of the window's own actions, so it works while the pane is hidden.
    w.msgPane->hide();
    ASSERT_TRUE(w.actions().contains(w.msgPane->actClearMsg));
    EXPECT_EQ(w.msgPane->actClearMsg->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    w.show();
    ASSERT_TRUE(as_user::wait_until([&] { return w.isVisible(); }));
    ASSERT_TRUE(as_user::press_key(&w, Qt::Key_C, Qt::AltModifier));
    EXPECT_TRUE(w.meErrMsg->toPlainText().isEmpty());
    EXPECT_TRUE(w.msgPane->isHidden());

    // The core's request for the message window reaches the window's menu handler.
    Message_F->hide();
    platform::ui().show_msg_window();
    settle();
    EXPECT_FALSE(Message_F->isHidden());
}

// Open and Save are hidden menu items; their keys still open and save the project, as
// long as the File menu is enabled.
TEST_F(Wired_Main, CtrlOAndCtrlSOpenAndSaveTheProjectThoughTheirItemsAreHidden)
{
    TMain_F& w = *Main_F;
    ASSERT_FALSE(w.FileOpen1->isVisible());
    ASSERT_FALSE(w.FileSave1->isVisible());
    EXPECT_EQ(w.FileOpen1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(w.FileSave1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    {
        Scripted_Prompt p;
        p.expect_open_file({});   // the Open dialog, cancelled
        p.expect_dialog("Project_F", [](QDialog& d) { d.done(mr::Cancel); });   // Save's new-project dialog
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(p.all_answered());
        ASSERT_EQ(p.seen.size(), 2u);
        EXPECT_EQ(p.seen[0].kind, "open_file");
        EXPECT_EQ(p.seen[1].name, "Project_F");
    }
    // While the main controls are disabled the keys do nothing (the strict prompt would
    // fail on any window).
    w.Enable_Main_Controls(false);
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    w.Enable_Main_Controls(true);
}

TEST_F(Wired_Main, ALanguageItemSwitchesTheLanguageAndRecaptionsTheWindow)
{
    Write_Language_3("[Main_F]\nHelpAbout1.Cap.3=&Hakkinda...\n");
    ASSERT_EQ(Main_F->HelpAbout1->text(), "&About...");
    ASSERT_TRUE(as_user::choose_language("Turkish"));
    EXPECT_EQ(IniCfg::LangSW.load(), 3);
    EXPECT_EQ(Main_F->HelpAbout1->text(), "&Hakkinda...");
    ASSERT_TRUE(as_user::choose_language(Main_F->muLagEng->text()));   // the English item, in Turkish captions
    EXPECT_EQ(IniCfg::LangSW.load(), 0);
}

TEST_F(Wired_Main, ALanguageSwitchReachesTheToolsMenuAndTheWindowTabs)
{
    TMain_F& w = *Main_F;
    Write_Language_3("[Alarm_Test]\nCap.3=Alarm Deneme\n");
    Form_Registration reg;
    reg.create = [](DEVICE_APP&, QWidget* owner) -> QWidget* {
        auto* t = new QWidget(owner);
        t->setWindowTitle("Alarm Test");
        return t;
    };
    reg.activate = [](QWidget* t) {
        t->setWindowTitle(QString::fromStdString(IniCfg::Get_Caption("Alarm_Test", "Cap", "Alarm Test")));
    };
    Qt_Form_Registry::Register(K::Alarm, std::move(reg));
    dev = std::make_unique<Device>();
    dev->Set_Dev_Name("Axis A");
    w.show();
    // The device joins the project after the Tools menu was last built.
    Click_Alarm_Node();
    settle();
    ASSERT_EQ(w.TabSet1->count(), 1);
    EXPECT_EQ(w.TabSet1->tabText(0), "Alarm Test");
    auto tools_menu = [&] {
        QStringList names;
        for (QAction* a : w.muTools->actions()) names << a->text();
        return names;
    };
    EXPECT_FALSE(tools_menu().contains("Axis A"));

    ASSERT_TRUE(as_user::choose_language("Turkish"));
    settle();
    EXPECT_EQ(w.TabSet1->tabText(0), "Alarm Deneme");
    EXPECT_TRUE(tools_menu().contains("Axis A"));
    currentProject->DevVector.clear();
}

// Each device's "Save Parameter" and "Load Parameter" items of the Tools menu do nothing:
// a person finds them greyed, never an item that seems to work and does nothing.
TEST_F(Wired_Main, TheToolsMenusParameterItemsAreShownGreyed)
{
    TMain_F& w = *Main_F;
    dev = std::make_unique<Device>();
    dev->Set_Dev_Name("Axis A");
    currentProject->DevVector.push_back(dev.get());
    w.Rebuild_Tools_Menu();
    w.show();
    ASSERT_TRUE(as_user::wait_until([&] { return w.isVisible(); }));
    EXPECT_NONFATAL_FAILURE(as_user::menu(&w, "Tools", "Axis A", "Save Parameter"), "'Save Parameter' is disabled");
    EXPECT_NONFATAL_FAILURE(as_user::menu(&w, "Tools", "Axis A", "Load Parameter"), "'Load Parameter' is disabled");
    currentProject->DevVector.clear();
}

TEST_F(Wired_Main, TheCommToolOpensThroughTheProgramWideRegistryOnce)
{
    TMain_F& w = *Main_F;
    ASSERT_NE(app_forms(), nullptr);
    // The developer options show the items; hidden items read as disabled.
    w.COMMTool1->setVisible(true);
    w.LogTool1->setVisible(true);
    w.ToolButton12->setVisible(true);
    w.Update_Window_Items();
    // The communication tool is registered at start, like the log tool.
    EXPECT_TRUE(w.COMMTool1->isEnabled());
    EXPECT_TRUE(w.ToolButton12->isEnabled());

    // A stand-in in its place: the menu reaches whatever the registry holds, once.
    int made = 0;
    QWidget* owner = nullptr;
    app_forms()->Register(App_Form_Kind::COM_Tool, [&](QWidget* o) -> QWidget* {
        ++made;
        owner = o;
        auto* t = new QWidget(o, Qt::Window);
        t->setObjectName("COM_Tool_F");
        return t;
    });
    w.Update_Window_Items();
    EXPECT_TRUE(w.COMMTool1->isEnabled());
    EXPECT_TRUE(w.LogTool1->isEnabled());   // the log tool is registered at start
    // The menu and its item as the developer options' switches show them.
    w.show();
    w.muVUZerod->menuAction()->setVisible(true);
    w.COMMTool1->setVisible(true);
    ASSERT_TRUE(as_user::menu(&w, "VUZerod", "COMM Tool"));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(owner, &w);
    ASSERT_NE(app_forms()->Window(App_Form_Kind::COM_Tool), nullptr);
    // The COMM Tool button sits on a tool bar the window keeps hidden: no person reaches it.
    w.ToolButton12Click();   // the open window comes forward, no second one
    EXPECT_EQ(made, 1);
}

TEST_F(Wired_Main, CoggingTableGoesToTheSelectedDevicesOpener)
{
    // A stand-in for the table window (the real one needs a drive on line), registered as
    // its kind: the menu item must reach it through the selected device's registry.
    Form_Registration reg;
    reg.create = [](DEVICE_APP&, QWidget* owner) -> QWidget* {
        auto* d = new QDialog(owner);
        d->setObjectName("CoggingTable_F");
        return d;
    };
    Qt_Form_Registry::Register(K::CoggingTable, std::move(reg));
    dev = std::make_unique<Device>();
    ASSERT_NE(Qt_Form_Registry::Of(dev.get()), nullptr);
    Main_F->muCoggingTable->setVisible(true);
    Main_F->Update_Window_Items();
    EXPECT_FALSE(Main_F->muCoggingTable->isEnabled());   // no selected device
    selectedDevice = dev.get();
    Main_F->Update_Window_Items();
    EXPECT_TRUE(Main_F->muCoggingTable->isEnabled());

    // The device's opener answers for an off-line device: it says so and opens nothing.
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) { d.done(0); });
        // The menu and its item as the developer options' switches show them.
        Main_F->show();
        Main_F->muVUZerod->menuAction()->setVisible(true);
        Main_F->muCoggingTable->setVisible(true);
        ASSERT_TRUE(as_user::menu(Main_F, "VUZerod", "Cogging Table"));
    }
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev.get(), K::CoggingTable), nullptr);
}

TEST_F(Wired_Main, ADevicesToolWindowLandsInTheStackAndTabsAndLeavesThemOnClose)
{
    TMain_F& w = *Main_F;
    Form_Registration reg;
    reg.create = [](DEVICE_APP&, QWidget* owner) -> QWidget* {
        auto* t = new QWidget(owner);
        t->setObjectName("Alarm_Test");
        t->setWindowTitle("Alarm Test");
        return t;
    };
    Qt_Form_Registry::Register(K::Alarm, std::move(reg));
    // The host the program's start installed is the main window's own.
    dev = std::make_unique<Device>();
    w.show();
    Click_Alarm_Node();
    settle();
    QPointer<QWidget> tool = Qt_Form_Registry::Window_Of(dev.get(), K::Alarm);
    ASSERT_FALSE(tool.isNull());
    ASSERT_EQ(w.formStack.size(), 1);
    EXPECT_EQ(w.formStack[0].data(), tool.data());
    ASSERT_EQ(w.TabSet1->count(), 1);
    EXPECT_EQ(w.TabSet1->tabText(0), "Alarm Test");
    ASSERT_EQ(w.MdiArea->subWindowList().size(), 1);
    EXPECT_EQ(w.MdiArea->subWindowList()[0]->widget(), tool.data());

    // Closing the frame closes the window: the registry forgets it, the stack drops it.
    w.MdiArea->subWindowList()[0]->close();
    settle();
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev.get(), K::Alarm), nullptr);
    EXPECT_TRUE(w.formStack.isEmpty());
    EXPECT_EQ(w.TabSet1->count(), 0);
}

TEST_F(Wired_Main, TheCompanionLinkListensAndANotifyWithoutCompanionReturns)
{
    ASSERT_NE(Main_F->tolvoLink, nullptr);
    EXPECT_TRUE(Main_F->tolvoLink->Endpoint().Is_Listening());
    EXPECT_EQ(Main_F->tolvoLink->Notify_Tolvo(), tolvo::Tolvo_Endpoint::Notify_Result::No_Companion);
    Main_F->Notify_Tolvo();   // the window's own call comes back too
}

class Wired_Main_Burn : public Wired_Main {
protected:
    // A firmware tool at its shipped place that records its arguments.
    void Prepare_Files() override
    {
        tool = prog / "Burn/VelBurn/fut";
        fs::create_directories(tool.parent_path());
        testsupport::write_bytes(tool, "#!/bin/sh\n"
                                       "d=$(dirname \"$0\")\n"
                                       "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$d/rec.tmp\"\n"
                                       "mv \"$d/rec.tmp\" \"$d/record.txt\"\n");
        fs::permissions(tool, fs::perms::owner_all);
    }
    fs::path tool;
};

TEST_F(Wired_Main_Burn, TheVelItemStartsTheFirmwareTool)
{
    // The menu and its item as the developer options' burn switch shows them.
    Main_F->show();
    Main_F->muBurn->menuAction()->setVisible(true);
    Main_F->muVelBurnFunction->setVisible(true);
    ASSERT_TRUE(as_user::menu(Main_F, "Burn", "Vel Firmware Update Tool"));
    const fs::path rec = tool.parent_path() / "record.txt";
    // The tool is not our child; the limit is only a safety net.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(rec) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(testsupport::read_bytes(rec), "-m\nVel\n");
}

} // namespace test_main_window_wiring
