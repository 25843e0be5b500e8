// The parameter editor's note line, which tells at every tick of the main window's status
// timer whether the editor's parameters still match the connected drive, and the editor's
// handling of the drive coming on line again: a fresh read, or the old read marked so that
// the note warns and the pages turn purple. A Vel drive on the simulated drive over RTU; the
// editor is the one the program installs at start, opened from the device's node.
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "main/TProjectTree_F.h"
#include "Ui_Sim_Vel.h"
#include "Ui_Waits.h"

#include "app/Vcl_String_Grid.h"
#include "app/Vcl_Timer.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "param/CParaM_Thread.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Grid_FrameF.h"
#include "param/TParaM_Setting_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/support/Recording_Ui.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

namespace {

constexpr int kPort = 1061;

const QColor Yellow(255, 255, 0);
const QColor Olive(128, 128, 0);
const QColor Purple(128, 0, 128);

const char* const Model_Text = "The servo type is not the same!";
const char* const Version_Text = "Version of Workspace is NOT Equal to the Driver's !";
const char* const Motor_Text = "Motor Type is not the same!";
const char* const Not_From_Drive = "Not from Drive!!";

} // namespace

class EditorWorkspace : public App_Fixture {
protected:
    // The program's own editor registration, installed at start.
    EditorWorkspace() { keep_para_editor = true; }

    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        platform::set_ui(&rec);
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 3);
            sim::install_param_table(drive.model(), cmds, 3, sim::profile_param_table(sim::Profile::Vel));
            drive.model().hook = &cmds;
        }
        ASSERT_TRUE(drive.start());
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(kPort), drive.path());
        dev = ui_test::New_Vel_Device(kPort);
        currentProject->DevVector.push_back(dev);
        ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
        selectedDevice = dev;
        // The what's-new page was seen at an earlier start; the program shows its main
        // window and the device in its project tree.
        IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
        Main_F->show();
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kPort);
        App_Fixture::TearDown();
    }
    TParaM_Editor_F* Editor() const
    {
        return qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ParaEditor));
    }
    // The stored load choice; nullopt: the key is absent.
    void Store_Load_Choice(std::optional<bool> ask, std::optional<bool> reload)
    {
        for (auto [key, v] : {std::pair{"Auto_Load_Ask", ask}, std::pair{"Auto_Load_In_OnLine", reload}}) {
            if (v) IniCfg::pAppIni->WriteBool("Para_Property", key, *v);
            else IniCfg::pAppIni->DeleteKey("Para_Property", key);
        }
    }
    bool Stored(const char* key) const { return IniCfg::pAppIni->ReadBool("Para_Property", key, true); }
    // The wait window of a read: it closes when the editor has handled the result.
    static void Wait_For_Read(testsupport::Scripted_Prompt& p)
    {
        p.expect_dialog("MSG_F", [](QDialog& d) { ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); })); });
    }
    // Page 50 of the option dialog answered with the two boxes and OK.
    static void Answer_Load_Question(testsupport::Scripted_Prompt& p, bool reload, bool ask)
    {
        p.expect_dialog("ParaM_Setting_F", [reload, ask](QDialog& d) {
            auto& w = static_cast<TParaM_Setting_F&>(d);
            EXPECT_EQ(w.Action(), TParaM_Setting_F::Load);
            as_user::tick(w.ckbParaProp_AutoLoad, reload);
            as_user::tick(w.ckbParaProp_Ask, ask);
            as_user::click(w.btnOk);
        });
    }
    // The device's "Parameter Editor" node of the project tree, clicked.
    static void Open_Node()
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        QTreeWidgetItem* root = tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr;
        QString device;
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0).contains("Device#")) device = root->child(i)->text(0);
        ASSERT_FALSE(device.isEmpty()) << "the tree shows the device";
        ASSERT_TRUE(as_user::tree_node(tree, {root->text(0), device, "Parameter Editor"}));
    }
    // The device's node opens the editor, which reads the whole set from the drive.
    TParaM_Editor_F* Open_Editor()
    {
        Store_Load_Choice(false, true);
        {
            testsupport::Scripted_Prompt p;
            Wait_For_Read(p);
            Open_Node();
        }
        TParaM_Editor_F* e = Editor();
        if (!e) return nullptr;
        EXPECT_TRUE(e->ParaMWorker.Is_Loaded_From_Drive());
        EXPECT_FALSE(e->ParaGroupUIList.empty());
        return e;
    }
    // The main window's switch: off line, then on line again (the device's parameter
    // system is told the link state after the connect).
    void Switch_Off_And_On()
    {
        // The device is the selected one when its switch shows: its node chosen in the tree.
        if (!Main_F->imgOnOff->isVisible()) {
            QTreeWidget* tree = ProjectTree_F->projectTreeView;
            ASSERT_TRUE(as_user::tree_node(tree, {tree->topLevelItem(0)->text(0), "Device#"}));
        }
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
        ASSERT_FALSE(dev->Is_Online());
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
        ASSERT_TRUE(dev->Is_Online()) << dev->Get_Last_Error();
    }
    static std::string Caption(const TParaM_Editor_F* e) { return e->stNoteInfo->text().toStdString(); }
    static bool Shown(const TParaM_Editor_F* e) { return !e->stNoteInfo->isHidden(); }
    // The note's background, right of its text.
    static QColor Background(const TParaM_Editor_F* e)
    {
        const QImage img = e->stNoteInfo->grab().toImage();
        return img.pixelColor(img.width() - 3, img.height() / 2);
    }
    bool Pane_Has(const std::string& text) const
    {
        return std::any_of(rec.pane.begin(), rec.pane.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    Device* dev = nullptr;
};

TEST_F(EditorWorkspace, EachMismatchIsNamedInTheNoteWithTheLoadSource)
{
    TParaM_Editor_F* e = Open_Editor();
    ASSERT_NE(e, nullptr);
    const DEV_INF drive_inf = e->ParaMWorker.DevInf;
    ASSERT_TRUE(drive_inf.Is_Same_Model(dev->DevInf) && drive_inf.Is_Same_Version(dev->DevInf));
    enum Change { None = 0, Model = 1, Version = 2, Motor = 4 };
    struct Case {
        const char* name;
        int change;
        int32_t source;
        std::string caption;
        bool shown;
    };
    const Case cases[] = {
        {"matching, read from the drive", None, 1, "  :1", false},
        {"another model", Model, 1, std::string(Model_Text) + " :1", true},
        {"another version", Version, 1, std::string(Version_Text) + " :1", true},
        {"another motor kind", Motor, 1, std::string(Motor_Text) + " :1", true},
        {"model and version both differ: only the model is named", Model | Version, 1,
         std::string(Model_Text) + " :1", true},
        {"a matching file", None, 2, std::string(Not_From_Drive) + "  :2", true},
        {"a file of another version", Version, 2, std::string(Not_From_Drive) + Version_Text + " :2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->ParaMWorker.DevInf = drive_inf;
        if (c.change & Model) e->ParaMWorker.DevInf.nDev2 = int16_t(drive_inf.nDev2 + 1);
        if (c.change & Version) e->ParaMWorker.DevInf.nVer = drive_inf.nVer + 1;
        if (c.change & Motor) e->ParaMWorker.DevInf.nRL = drive_inf.nRL == 2 ? 0 : 2;
        e->ParaMWorker.nParaLoadSrc = c.source;
        EXPECT_TRUE(e->Check_Workspace_Match_Device());
        EXPECT_EQ(Caption(e), c.caption);
        EXPECT_EQ(Shown(e), c.shown);
    }
}

TEST_F(EditorWorkspace, TheNoteIsHiddenOffLineAndWhileAnActionHoldsTheSet)
{
    TParaM_Editor_F* e = Open_Editor();
    ASSERT_NE(e, nullptr);
    auto another_model = [&] { e->ParaMWorker.DevInf.nDev2 = int16_t(dev->DevInf.nDev2 + 1); };
    another_model();
    e->Check_Workspace_Match_Device();
    ASSERT_TRUE(Shown(e)) << "the mismatch shows while nothing runs";

    // The editor's own read, held inside its action.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    e->pParaThread->Action_Test_Hook = [released](int32_t) { released.wait(); };
    std::string busy_caption;
    bool busy_shown = true;
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("MSG_F", [&](QDialog& d) {
            e->Check_Workspace_Match_Device();
            busy_caption = Caption(e);
            busy_shown = Shown(e);
            release.set_value();
            ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
        });
        ASSERT_TRUE(as_user::click(e->tbReadPara));
    }
    e->pParaThread->Action_Test_Hook = nullptr;
    EXPECT_EQ(busy_caption, " :1");
    EXPECT_FALSE(busy_shown);

    // Another window's thread holds the set: the editor is not busy, but the set is in use.
    another_model();
    std::promise<void> taken, let_go;
    std::thread other([&] {
        std::lock_guard lk(e->ParaMWorker.Action_Lock());
        taken.set_value();
        let_go.get_future().wait();
    });
    taken.get_future().wait();
    ASSERT_FALSE(e->bUI_Busy);
    e->Check_Workspace_Match_Device();
    const std::string held_caption = Caption(e);
    const bool held_shown = Shown(e);
    let_go.set_value();
    other.join();
    EXPECT_EQ(held_caption, " :1");
    EXPECT_FALSE(held_shown);

    // Off line.
    dev->DisConnect(discon_caller::Main_Offline);
    e->Check_Workspace_Match_Device();
    EXPECT_EQ(Caption(e), " :1");
    EXPECT_FALSE(Shown(e));
}

TEST_F(EditorWorkspace, TheStatusTickBlinksTheSelectedDevicesNoteWithOneCountForAllEditors)
{
    TParaM_Editor_F* e = Open_Editor();
    ASSERT_NE(e, nullptr);
    e->ParaMWorker.DevInf.nVer += 1;

    // The main window's tick reaches the selected device's editor, unless a scan is at work.
    e->stNoteInfo->setText("-");   // a label spoiled to see it rewritten: no person types in it
    Main_F->bStatusScanBusy = true;
    Main_F->Timer_Status_ScanTimer();
    EXPECT_EQ(Caption(e), "-");
    Main_F->bStatusScanBusy = false;
    Main_F->Timer_Status_ScanTimer();
    EXPECT_EQ(Caption(e), std::string(Version_Text) + " :1");
    ASSERT_TRUE(Shown(e));

    // Consecutive ticks alternate between yellow and olive.
    const QColor first = Background(e);
    Main_F->Timer_Status_ScanTimer();
    const QColor second = Background(e);
    EXPECT_TRUE((first == Yellow && second == Olive) || (first == Olive && second == Yellow))
        << first.name().toStdString() << " " << second.name().toStdString();

    // Another device's editor checks in between: it takes a step of the same count, so this
    // note keeps its colour over the next tick.
    Device other;
    {
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        other.SetDevInf(inf);
    }
    TParaM_Editor_F other_editor(nullptr, &other);
    other_editor.Check_Workspace_Match_Device();
    Main_F->Timer_Status_ScanTimer();
    EXPECT_EQ(Background(e), second);
}

TEST_F(EditorWorkspace, TheOnLineNoticeReadsAgainOrMarksTheOldRead)
{
    struct Case {
        const char* name;
        std::optional<bool> ask_stored, reload_stored;
        bool question;               // page 50 is shown
        bool reload_box, ask_box;    // its answer (OK)
        int32_t source_before;
        bool read;                   // the whole set is read again
        int32_t source_after;
    };
    const Case cases[] = {
        {"nothing stored, the user reloads", std::nullopt, std::nullopt, true, true, false, 2, true, 1},
        {"nothing stored, the user keeps the old read", std::nullopt, std::nullopt, true, false, true, 1, false, 5},
        {"stored: neither ask nor reload; a file stays a file", false, false, false, false, false, 2, false, 2},
    };
    TParaM_Editor_F* e = Open_Editor();
    ASSERT_NE(e, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store_Load_Choice(c.ask_stored, c.reload_stored);
        e->ParaMWorker.nParaLoadSrc = c.source_before;
        rec.pane.clear();
        {
            testsupport::Scripted_Prompt p;
            if (c.question) Answer_Load_Question(p, c.reload_box, c.ask_box);
            if (c.read) Wait_For_Read(p);
            Switch_Off_And_On();
        }
        ASSERT_EQ(Editor(), e);
        EXPECT_TRUE(Pane_Has("Got on-off notify! bOnLineStatus=1"));
        EXPECT_EQ(e->ParaMWorker.nParaLoadSrc, c.source_after);
        if (c.question) {
            // The answer is stored.
            EXPECT_EQ(Stored("Auto_Load_In_OnLine"), c.reload_box);
            EXPECT_EQ(Stored("Auto_Load_Ask"), c.ask_box);
        }
    }
}

TEST_F(EditorWorkspace, AnOffLineNoticeOnlyWritesThePaneLine)
{
    TParaM_Editor_F* e = Open_Editor();
    ASSERT_NE(e, nullptr);
    Store_Load_Choice(std::nullopt, std::nullopt);   // an on-line notice would ask
    rec.pane.clear();
    testsupport::Scripted_Prompt p;
    e->Notify_OnOff_Line(false);
    EXPECT_TRUE(Pane_Has("Got on-off notify! bOnLineStatus=0"));
    EXPECT_EQ(e->ParaMWorker.nParaLoadSrc, 1);
}

TEST_F(EditorWorkspace, AConnectThatBuildsTheEditorAsksTheLoadQuestionOnce)
{
    Store_Load_Choice(std::nullopt, std::nullopt);
    ASSERT_EQ(Editor(), nullptr);
    testsupport::Scripted_Prompt p;
    Answer_Load_Question(p, true, true);
    Wait_For_Read(p);
    Switch_Off_And_On();
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->ParaMWorker.Is_Loaded_From_Drive());
}

TEST_F(EditorWorkspace, AfterTheOldReadIsMarkedTheNextTickWarnsAndEveryPageIsPurple)
{
    TParaM_Editor_F* e = Open_Editor();
    ASSERT_NE(e, nullptr);
    Store_Load_Choice(false, false);
    e->Notify_OnOff_Line(true);
    ASSERT_EQ(e->ParaMWorker.nParaLoadSrc, 5);

    TParaM_Grid_FrameF* shown = e->ParaGroupUIList[0]->pGridFrame;
    ASSERT_NE(shown, nullptr);
    shown->resize(800, 400);
    // Any pixel of the value cell of the first row in (anti-aliased) purple.
    auto purple_text = [&] {
        Vcl_String_Grid* g = shown->strgPara;
        const QImage img = g->viewport()->grab().toImage();
        const QRect r = g->visualRect(g->model()->index(1, shown->nColName)) & img.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() > 60 && c.blue() > 60 && std::abs(c.red() - c.blue()) < 40 && c.green() < c.red() - 40)
                    return true;
            }
        return false;
    };
    ASSERT_FALSE(shown->strgPara->Cells(shown->nColName, 1).isEmpty());
    EXPECT_FALSE(purple_text());

    Main_F->Timer_Status_ScanTimer();
    EXPECT_EQ(Caption(e), std::string(Not_From_Drive) + "  :5");
    EXPECT_TRUE(Shown(e));
    for (ST_GROUP_UI* page : e->ParaGroupUIList) {
        ASSERT_NE(page->pGridFrame, nullptr);
        EXPECT_EQ(page->pGridFrame->strgPara->Font_Color(), Purple) << page->nGID;
    }
    EXPECT_TRUE(purple_text());
}

TEST_F(EditorWorkspace, TheThreadListNamesTheEditorsWorkerThread)
{
    TParaM_Editor_F* e = Open_Editor();
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->pParaThread, nullptr);
    selectedDevice = dev;
    // The thread list is a developer command of the selected-device caption that no click
    // of a person reaches: its handler is called.
    Main_F->stSelectedClick();   // a developer command no click reaches, as said above
    EXPECT_TRUE(Pane_Has(" thrdParaM=" + std::to_string(e->pParaThread->native_tid())));
}
