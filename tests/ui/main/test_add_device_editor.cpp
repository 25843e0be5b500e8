// A device added as a person adds it, from the main window's File menu, on the simulated
// Vel drive over RTU with the parameter windows registered: the Add Device dialog is gone
// before the parameter editor's load question comes, the editor carries the new device's
// number from the start, and the whole set read after the question is the drive's.
#include "App_Fixture.h"
#include "Ui_Waits.h"

#include "device/TComm_Setting_F.h"
#include "app/Vcl_String_Grid.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "device/Qt_Form_Registry.h"
#include "main/TAddDevice_F.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Editor_F_Registration.h"
#include "param/TParaM_Grid_FrameF.h"
#include "param/TParaM_Setting_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "Kip_Link_Device.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kAddPort = 1073;

// In the Add Device window: a Vel on the simulated drive's serial port, as a person picks
// the series, the Modbus connector's tab and the port from its list.
void Choose_Vel_On_The_Drives_Port(TAddDevice_F& w)
{
    ASSERT_TRUE(as_user::choose(w.cmbDevSeries, "Vadoz-Vel"));
    TComm_Setting_F* f = w.Comm_Setting_F1;
    ASSERT_TRUE(as_user::choose_tab(f->pgctlCommType->tabBar(), "CN3: Modbus"));
    QString port;
    for (int i = 0; i < f->cmbComport->count(); ++i)
        if (f->cmbComport->itemText(i).startsWith(QString("[COM%1] ").arg(kAddPort))) port = f->cmbComport->itemText(i);
    ASSERT_FALSE(port.isEmpty()) << "the port list offers the drive's port";
    ASSERT_TRUE(as_user::choose(f->cmbComport, port));
}

class AddDeviceEditor : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        platform::set_ui(&rec);
        Para_Editor_Registration::Install();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 3);
            sim::Param_Table table = sim::profile_param_table(sim::Profile::Vel);
            table.special[{3, 1}].value = 3;
            table.special[{3, 2}].value = 6;
            sim::install_param_table(drive.model(), cmds, 3, table);
            drive.model().hook = &cmds;
        }
        ASSERT_TRUE(drive.start());
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(kAddPort), drive.path());
        Main_F->show();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        Para_Editor_Registration::Uninstall();
        drive.stop();
        platform::unregister_port_path(kAddPort);
        App_Fixture::TearDown();
    }
    size_t Reads()
    {
        const auto log = drive.requests();
        return size_t(std::count_if(log.begin(), log.end(), [](const sim::Logged_Request& r) { return r.function == 0x03; }));
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
};

} // namespace

TEST_F(AddDeviceEditor, TheNewDevicesEditorCarriesItsNumberAndAsksToLoadOnceTheDialogIsGone)
{
    bool add_dialog_shown_at_question = true;
    QString editor_title_at_question;
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("AddDevice_F", [this](QDialog& d) {
            auto& w = static_cast<TAddDevice_F&>(d);
            ASSERT_NO_FATAL_FAILURE(Choose_Vel_On_The_Drives_Port(w));
            drive.clear_log();
            ASSERT_TRUE(as_user::click(w.btnAdd));
        });
        p.expect_dialog("ParaM_Setting_F", [&](QDialog& d) {
            add_dialog_shown_at_question = AddDevice_F && AddDevice_F->isVisible();
            // The editor made for the new device (the project lists the device once it is built).
            for (QWidget* w : QApplication::allWidgets())
                if (auto* e = qobject_cast<TParaM_Editor_F*>(w)) editor_title_at_question = e->windowTitle();
            auto& w = static_cast<TParaM_Setting_F&>(d);
            as_user::tick(w.ckbParaProp_AutoLoad);
            as_user::tick(w.ckbParaProp_Ask, false);
            as_user::click(w.btnOk);
        });
        // The wait window of the read stays until the editor has handled the result.
        p.expect_dialog("MSG_F", [](QDialog& d) { ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); })); });
        ASSERT_TRUE(as_user::menu(Main_F, "File", "Add New Device"));
    }
    EXPECT_FALSE(add_dialog_shown_at_question) << "the Add Device dialog still stood behind the load question";
    EXPECT_TRUE(editor_title_at_question.contains("[Device#01]")) << editor_title_at_question.toStdString();

    ASSERT_EQ(currentProject->DevVector.size(), 1u);
    Device* dev = currentProject->DevVector.front();
    EXPECT_EQ(dev->Get_Dev_No(), 1);
    auto* e = qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ParaEditor));
    ASSERT_NE(e, nullptr);
    EXPECT_GT(Reads(), 0u) << "the whole set was read from the drive";
    EXPECT_NE(std::find(rec.messages.begin(), rec.messages.end(), "Read from Driver OK !"), rec.messages.end());
    EXPECT_FALSE(e->windowTitle().contains("[Device#00]")) << e->windowTitle().toStdString();
    if (e->isVisible()) {
        EXPECT_TRUE(as_user::sees(e, "[Device#01]"));
    }
}

namespace {

// A Vel added over RTU with its editor open, then a Kip on its own simulated drive over
// loopback Modbus/TCP (a control module at station 200, one drive-module axis at station
// 1); the Kip's default parameter
// file is not in the program folder.
class AddSecondDeviceEditor : public AddDeviceEditor {
protected:
    void Prepare_Files() override { kip_test::Copy_Module_Spec(prog); }
    void SetUp() override
    {
        AddDeviceEditor::SetUp();
        if (HasFatalFailure()) return;
        {
            std::lock_guard lk(kip.lock());
            sim::Kip_HWC_Profile modules;
            modules.modules = {{1, 0x100, "0x0001002000080000", {{kKipStation, 0x101, 0}}},
                               {3, 0x300, "0x0003004000000000", {{1, 0x301, 0}}}};
            sim::apply_kip_hwc_profile(kip.model(), kip_hwc, modules, kKipStation);
            sim::apply_profile(kip.model(), kip_cmds, sim::Profile::Kip, kKipStation);
            // The drive module's axis answers the status reads of the new device's tree node.
            kip.model().extra_stations.insert(1);
            kip_hwc.next = &kip_cmds;
            kip.model().hook = &kip_hwc;
        }
        ASSERT_TRUE(kip.start());
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        kip.stop();
        AddDeviceEditor::TearDown();
    }

    static constexpr uint8_t kKipStation = 200;
    sim::Sim_Commands kip_cmds;
    sim::Sim_HWC_Files kip_hwc;
    sim::Link_Drive kip{5, kKipStation};
};

} // namespace

TEST_F(AddSecondDeviceEditor, ACancelledLoadOfTheSecondDeviceLeavesTheFirstDevicesEditorAsItWas)
{
    // The Vel: added from the File menu, its whole set read at the load question.
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("AddDevice_F", [](QDialog& d) {
            auto& w = static_cast<TAddDevice_F&>(d);
            ASSERT_NO_FATAL_FAILURE(Choose_Vel_On_The_Drives_Port(w));
            ASSERT_TRUE(as_user::click(w.btnAdd));
        });
        p.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
            auto& w = static_cast<TParaM_Setting_F&>(d);
            // Read now, and ask again at the next device.
            as_user::tick(w.ckbParaProp_AutoLoad);
            as_user::tick(w.ckbParaProp_Ask);
            as_user::click(w.btnOk);
        });
        p.expect_dialog("MSG_F", [](QDialog& d) { ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); })); });
        ASSERT_TRUE(as_user::menu(Main_F, "File", "Add New Device"));
    }
    ASSERT_EQ(currentProject->DevVector.size(), 1u);
    Device* vel = currentProject->DevVector.front();
    auto* vel_editor = qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(vel, Device_Form_Kind::ParaEditor));
    ASSERT_NE(vel_editor, nullptr);
    const std::string vel_source = vel_editor->ParaMWorker.Get_Para_Load_Src_Text();
    const QString vel_title = vel_editor->windowTitle();
    const QString vel_note = vel_editor->stNoteInfo->text();
    CParaM_Item* p3_1 = vel_editor->ParaMWorker.Get_MUnit_By_Index(0)->Get_Para_By_GPID(3, 1);
    ASSERT_NE(p3_1, nullptr);
    ASSERT_EQ(p3_1->Get_Value(), 3) << "the Vel's set is the drive's";
    rec.messages.clear();

    // The Kip: added the same way over Modbus/TCP, its load question cancelled.
    bool asked = false;
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("AddDevice_F", [this](QDialog& d) {
            auto& w = static_cast<TAddDevice_F&>(d);
            ASSERT_TRUE(as_user::choose(w.cmbDevSeries, "Vadoz-Kip"));
            TComm_Setting_F* f = w.Comm_Setting_F1;
            ASSERT_TRUE(as_user::choose_tab(f->pgctlCommType->tabBar(), "CN12: TCP"));
            ASSERT_TRUE(as_user::type_into(f->edTcpIP, "127.0.0.1"));
            ASSERT_TRUE(as_user::type_into(f->edTcpPort, QString::number(kip.port())));
            ASSERT_TRUE(as_user::click(w.btnAdd));
        });
        p.expect_dialog("ParaM_Setting_F", [&](QDialog& d) {
            asked = true;
            as_user::click(static_cast<TParaM_Setting_F&>(d).btnCancel);
        });
        ASSERT_TRUE(as_user::menu(Main_F, "File", "Add New Device"));
    }
    EXPECT_TRUE(asked);

    // The Kip is added, with one message naming the file that is not there, and its
    // editor stays empty.
    ASSERT_EQ(currentProject->DevVector.size(), 2u) << testing::PrintToString(rec.messages);
    ASSERT_EQ(rec.messages.size(), 1u) << testing::PrintToString(rec.messages);
    // The file as it lies under the program folder, whichever folder that is.
    EXPECT_NE(rec.messages[0].find("missing"), std::string::npos) << rec.messages[0];
    EXPECT_NE(rec.messages[0].find(" Data/ParaConfig/Kip/Kip_Para-DefaultCfg.par in the program folder"), std::string::npos)
        << rec.messages[0];
    EXPECT_EQ(rec.messages[0].find(prog.path().string()), std::string::npos) << rec.messages[0];
    EXPECT_FALSE(AddDevice_F && AddDevice_F->isVisible());
    Device* kip_dev = currentProject->DevVector.back();
    EXPECT_TRUE(kip_dev->DevInf.Is_Kip_Family());
    EXPECT_TRUE(kip_dev->Is_Online());
    auto* kip_editor = qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(kip_dev, Device_Form_Kind::ParaEditor));
    ASSERT_NE(kip_editor, nullptr);
    EXPECT_NE(kip_editor, vel_editor);
    EXPECT_EQ(kip_editor->ParaMWorker.Get_Para_Load_Src_Text(), "None");

    // The Vel's editor is as it was: its set, its source, its title.
    ASSERT_EQ(qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(vel, Device_Form_Kind::ParaEditor)), vel_editor);
    EXPECT_EQ(vel_editor->ParaMWorker.Get_Para_Load_Src_Text(), vel_source);
    CParaM_Item* after = vel_editor->ParaMWorker.Get_MUnit_By_Index(0)->Get_Para_By_GPID(3, 1);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Get_Value(), 3);
    EXPECT_EQ(vel_editor->windowTitle(), vel_title);
    EXPECT_EQ(vel_editor->stNoteInfo->text(), vel_note);
}

// The same two adds as a person makes them in the running program: the main window's
// status scan runs all along (it checks the selected device's editor against its drive at
// every tick), and the configuration database holds what the Vel's read stored in it.
class AddSecondDeviceScanning : public AddSecondDeviceEditor {
protected:
    // The colour each page of the editor draws its values in ("#rrggbb").
    static std::vector<std::string> Value_Colours(TParaM_Editor_F* e)
    {
        std::vector<std::string> colours;
        for (ST_GROUP_UI* page : e->ParaGroupUIList)
            if (page && page->pGridFrame && page->pGridFrame->strgPara)
                colours.push_back(page->pGridFrame->strgPara->Font_Color().name().toStdString());
        return colours;
    }

    // The Vel added and read, then the Kip added with its load question cancelled, then the
    // Vel chosen again, the status scan running throughout; the Vel's editor is checked.
    void Add_Both_And_Check_The_Vel(size_t devices_after)
    {
        int scans = 0;
        // Counted only while this function's count lives.
        struct Counting {
            QMetaObject::Connection c;
            ~Counting() { QObject::disconnect(c); }
        } counting{QObject::connect(Main_F->Timer_Status_Scan, &Vcl_Timer::Timer, Main_F, [&scans] { ++scans; })};
        // A short interval only spares the test the scan's second.
        Main_F->Timer_Status_Scan->Set_Interval(30);
        Main_F->Timer_Status_Scan->Set_Enabled(true);
        const auto scans_pass = [&scans](int n) {
            const int until = scans + n;
            return as_user::wait_until([&] { return scans >= until; }, 60000);
        };
        {
            testsupport::Scripted_Prompt p;
            p.expect_dialog("AddDevice_F", [](QDialog& d) {
                auto& w = static_cast<TAddDevice_F&>(d);
                ASSERT_NO_FATAL_FAILURE(Choose_Vel_On_The_Drives_Port(w));
                ASSERT_TRUE(as_user::click(w.btnAdd));
            });
            p.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
                auto& w = static_cast<TParaM_Setting_F&>(d);
                as_user::tick(w.ckbParaProp_AutoLoad);
                as_user::tick(w.ckbParaProp_Ask);
                as_user::click(w.btnOk);
            });
            p.expect_dialog("MSG_F", [](QDialog& d) { ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); })); });
            ASSERT_TRUE(as_user::menu(Main_F, "File", "Add New Device"));
            ASSERT_TRUE(scans_pass(3));
        }
        ASSERT_EQ(currentProject->DevVector.size(), 1u);
        Device* vel = currentProject->DevVector.front();
        auto* vel_editor = qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(vel, Device_Form_Kind::ParaEditor));
        ASSERT_NE(vel_editor, nullptr);
        ASSERT_TRUE(std::filesystem::exists(prog / "CfgAll.cfi")) << "the read stored the Vel's configuration";
        // The Vel's editor open in front, from its "Parameter Editor" node of the tree.
        {
            QTreeWidget* tree = ProjectTree_F->projectTreeView;
            QTreeWidgetItem* root = tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr;
            ASSERT_NE(root, nullptr);
            QString node;
            for (int i = 0; i < root->childCount(); ++i)
                if (root->child(i)->text(0).contains("[Device#01]")) node = root->child(i)->text(0);
            ASSERT_FALSE(node.isEmpty()) << "the tree shows the Vel";
            ASSERT_TRUE(as_user::tree_node(tree, {root->text(0), node, "Parameter Editor"}));
            ASSERT_TRUE(as_user::wait_until([&] { return vel_editor->isVisible(); }));
            ASSERT_TRUE(scans_pass(3));
        }
        const std::string vel_source = vel_editor->ParaMWorker.Get_Para_Load_Src_Text();
        ASSERT_EQ(vel_source, "from drive");
        const QString vel_title = vel_editor->windowTitle();
        const QString vel_note = vel_editor->stNoteInfo->text();
        const bool vel_note_shown = vel_editor->stNoteInfo->isVisibleTo(vel_editor);
        const std::vector<std::string> vel_colours = Value_Colours(vel_editor);
        ASSERT_FALSE(vel_colours.empty()) << "the editor shows the Vel's pages";
        for (const std::string& c : vel_colours) ASSERT_EQ(c, "#000000") << "values read from the drive";

        {
            testsupport::Scripted_Prompt p;
            p.expect_dialog("AddDevice_F", [this](QDialog& d) {
                auto& w = static_cast<TAddDevice_F&>(d);
                ASSERT_TRUE(as_user::choose(w.cmbDevSeries, "Vadoz-Kip"));
                TComm_Setting_F* f = w.Comm_Setting_F1;
                ASSERT_TRUE(as_user::choose_tab(f->pgctlCommType->tabBar(), "CN12: TCP"));
                ASSERT_TRUE(as_user::type_into(f->edTcpIP, "127.0.0.1"));
                ASSERT_TRUE(as_user::type_into(f->edTcpPort, QString::number(kip.port())));
                ASSERT_TRUE(as_user::click(w.btnAdd));
            });
            // The person reads the question a while before cancelling: the scan goes on meanwhile.
            p.expect_dialog("ParaM_Setting_F", [&](QDialog& d) {
                ASSERT_TRUE(scans_pass(3));
                as_user::click(static_cast<TParaM_Setting_F&>(d).btnCancel);
            });
            ASSERT_TRUE(as_user::menu(Main_F, "File", "Add New Device"));
            ASSERT_TRUE(scans_pass(3));
            ASSERT_EQ(currentProject->DevVector.size(), devices_after);
            // An add that did not go through leaves the Vel chosen, as it was before.
            if (devices_after == 1u) {
                EXPECT_EQ(selectedDevice, static_cast<DEVICE_APP*>(vel));
            }
            // The person goes back to the Vel: its device chosen in the main window's list.
            if (devices_after == 2u) {
                ASSERT_TRUE(as_user::choose(Main_F->cbxDevList, Main_F->cbxDevList->itemText(0)));
            }
            ASSERT_TRUE(scans_pass(3));
        }
        Main_F->Timer_Status_Scan->Set_Enabled(false);

        ASSERT_EQ(qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(vel, Device_Form_Kind::ParaEditor)),
                  vel_editor);
        EXPECT_EQ(vel_editor->ParaMWorker.Get_Para_Load_Src_Text(), vel_source);
        CParaM_Item* after = vel_editor->ParaMWorker.Get_MUnit_By_Index(0)->Get_Para_By_GPID(3, 1);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->Get_Value(), 3);
        EXPECT_FALSE(after->Is_Modified());
        const std::string note = vel_editor->stNoteInfo->text().toStdString();
        EXPECT_EQ(vel_editor->stNoteInfo->isVisibleTo(vel_editor), vel_note_shown) << note;
        EXPECT_EQ(note.find("Not from Drive"), std::string::npos) << note;
        EXPECT_EQ(vel_editor->stNoteInfo->text().right(2), vel_note.right(2)) << note;
        EXPECT_EQ(vel_editor->windowTitle(), vel_title);
        EXPECT_EQ(Value_Colours(vel_editor), vel_colours);
    }

    // Ticks of the status scan as the program runs it, and the read they asked shown.
    static void Scan()
    {
        int scans = 0;
        const QMetaObject::Connection counted =
            QObject::connect(Main_F->Timer_Status_Scan, &Vcl_Timer::Timer, Main_F, [&scans] { ++scans; });
        Main_F->Timer_Status_Scan->Set_Interval(30);
        Main_F->Timer_Status_Scan->Set_Enabled(true);
        const bool ticked = as_user::wait_until([&] { return scans >= 2; }, 60000);
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        QObject::disconnect(counted);
        ASSERT_TRUE(ticked);
        ASSERT_TRUE(as_user::wait_until([] { return !ProjectTree_F->Status_Read_Pending(); }, 60000));
    }
    // The status panel of a modular drive lists its axes under these heads.
    static bool Axis_Grid_Seen()
    {
        return as_user::sees(Main_F, "ALARM") || as_user::sees(Main_F, "SERVO");
    }
    // After both adds: the Vel chosen shows its own panel, not an axis grid; the Kip, when
    // it is there and chosen, its axis grid; every device deleted from the tree, the panel
    // shows nothing of any.
    void Check_The_Panel_Then_Delete_All()
    {
        ASSERT_NO_FATAL_FAILURE(Scan());
        ASSERT_EQ(selectedDevice, static_cast<DEVICE_APP*>(currentProject->DevVector.front()));
        EXPECT_TRUE(as_user::sees(Main_F, "Servo O")) << "the Vel's servo state";
        EXPECT_FALSE(Axis_Grid_Seen());
        if (currentProject->DevVector.size() == 2u) {
            ASSERT_TRUE(as_user::choose(Main_F->cbxDevList, Main_F->cbxDevList->itemText(1)));
            ASSERT_NO_FATAL_FAILURE(Scan());
            ASSERT_EQ(selectedDevice, static_cast<DEVICE_APP*>(currentProject->DevVector.back()));
            EXPECT_TRUE(Axis_Grid_Seen()) << "the Kip's axis grid";
        }
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        while (!currentProject->DevVector.empty()) {
            QTreeWidgetItem* root = tree->topLevelItem(0);
            ASSERT_TRUE(root && root->childCount() > 0);
            // The person scrolls the tree to the device's node with the wheel.
            QWidget* vp = tree->viewport();
            for (int i = 0; i < 100 && !vp->rect().contains(tree->visualItemRect(root->child(0)).center()); ++i)
                ASSERT_TRUE(as_user::wheel(vp, vp->rect().center(), tree->visualItemRect(root->child(0)).top() < 0 ? 1 : -1));
            const QRect at = tree->visualItemRect(root->child(0));
            const size_t before = currentProject->DevVector.size();
            ASSERT_TRUE(as_user::context_menu(tree->viewport(), QPoint(at.left() + 5, at.center().y()), "Delete Device"));
            ASSERT_EQ(currentProject->DevVector.size(), before - 1);
        }
        ASSERT_NO_FATAL_FAILURE(Scan());
        EXPECT_FALSE(Axis_Grid_Seen());
        for (const char* text : {"AL0", "AX0", "Servo O"}) EXPECT_FALSE(as_user::sees(Main_F, text)) << text;
    }
};

TEST_F(AddSecondDeviceScanning, AKipWithoutItsDefaultFileIsAddedAndTheVelsEditorStaysAsItWas)
{
    Add_Both_And_Check_The_Vel(2u);
}

// A default file that is there but refused still ends the Kip's add: the failure, and the
// Kip's windows going with it, leave the Vel's editor as it was too.
TEST_F(AddSecondDeviceScanning, AKipWhoseDefaultFileIsRefusedIsNotAddedAndTheVelsEditorStaysAsItWas)
{
    std::filesystem::create_directories(prog / "Data/ParaConfig/Kip");
    testsupport::write_bytes(prog / "Data/ParaConfig/Kip/Kip_Para-DefaultCfg.par", "not a parameter file");
    Add_Both_And_Check_The_Vel(1u);
}

// The status panel shows the selected device's own status: the Vel its panel, the Kip its
// axis grid, whether the Kip's add went through or failed; nothing once every device is gone.
TEST_F(AddSecondDeviceScanning, AfterAKipIsAddedThePanelShowsTheChosenDevicesOwnStatusAndNothingOnceAllAreDeleted)
{
    ASSERT_NO_FATAL_FAILURE(Add_Both_And_Check_The_Vel(2u));
    Check_The_Panel_Then_Delete_All();
}

TEST_F(AddSecondDeviceScanning, AfterAKipsAddFailedThePanelShowsTheVelsOwnStatusAndNothingOnceItIsDeleted)
{
    std::filesystem::create_directories(prog / "Data/ParaConfig/Kip");
    testsupport::write_bytes(prog / "Data/ParaConfig/Kip/Kip_Para-DefaultCfg.par", "not a parameter file");
    ASSERT_NO_FATAL_FAILURE(Add_Both_And_Check_The_Vel(1u));
    Check_The_Panel_Then_Delete_All();
}
