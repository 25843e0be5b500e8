// A Kip drive with modules read whole from the project tree, on the drive as the standalone
// simulated drive serves it (`vadoz_drive_sim --modules`: its tuning and jog, its modules'
// HWC files, its control module's parameter file over FTP on loopback, the program's
// [Drive_FTP] Port set to it): the device connected from its node's menu, the Parameter
// Editor opened from the tree with "reload from the drive", the whole read waited for.
// The editor's set is the drive's, and the device's hardware configuration its modules:
// the tree's status panel lists the drive-module axes, and an axis window opens on them.
// Two such drives, each on a loopback address of its own with the same ports, are read
// one after the other, and each device's set holds its own drive's modules.
#include "App_Fixture.h"
#include "Kip_Link_Device.h"
#include "QString_Print.h"
#include "Scope_User_Steps.h"

#include "GainTuning/TGain_Mode_UI_F.h"
#include "app/IniCfg.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Timer.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Grid_FrameF.h"
#include "param/TParaM_Setting_F.h"
#include "platform/IniFile.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Standalone.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"

#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_kip_read_all_job {

namespace {

constexpr uint8_t kStation = 1;   // the standalone drive's own station

// The program as it starts, its data beside it, the parameter editor kept.
class Kip_Job : public App_Fixture {
protected:
    Kip_Job() { keep_para_editor = true; }
    void Prepare_Files() override
    {
        namespace fs = std::filesystem;
        fs::copy(fs::path(VADOZ_BIN_DIR) / "Data", prog / "Data", fs::copy_options::recursive);
        fs::copy(fs::path(VADOZ_BIN_DIR) / "icons", prog / "icons", fs::copy_options::recursive);
    }
    QTreeWidget* Tree() const { return ProjectTree_F->projectTreeView; }
    QString Root() const { return Tree()->topLevelItem(0)->text(0); }
    // The device's Parameter Editor from its node: "reload from the drive", the whole read
    // waited for; what the read's box said.
    QString Read_All(const QString& node)
    {
        QString said;
        prompts.expect_dialog("ParaM_Setting_F",
                              [](QDialog& d) { as_user::click(static_cast<TParaM_Setting_F&>(d).btnOk); });
        prompts.expect_dialog("MSG_F", [](QDialog& d) {
            EXPECT_TRUE(as_user::wait_until([&] { return !d.isVisible(); }, 120000));
        });
        prompts.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
            auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
            said = m.stMsgMain->text() + " / " + m.stMsgDetail->text();
            as_user::click(m.btnOK);
        });
        EXPECT_TRUE(as_user::tree_node(Tree(), Root(), node, "Parameter Editor"));
        EXPECT_TRUE(prompts.all_answered());
        return said;
    }

    testsupport::Scripted_Prompt prompts;
};

class KipReadAllJob : public Kip_Job {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        {
            std::lock_guard lk(drive.lock());
            mods.emplace(drive.model(), cmds, kStation);
            // Values of the drive's own at a drive-module axis and at the control module.
            drive.model().set_param(2, 1, 7, 4321);
            drive.model().set_param(200, 4, 3, -77);
        }
        std::string why;
        ASSERT_TRUE(mods->start_ftp(0, why)) << why;
        IniCfg::pAppIni->WriteInteger("Drive_FTP", "Port", mods->ftp_port());
        ASSERT_TRUE(drive.start());
        // A returning user: the Parameter Editor's first activation shows no news window.
        IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
        Main_F->resize(1500, 950);
        Main_F->show();
        dev = kip_test::Add_Kip_Device("Kip", drive.port(), kStation);
        dev->Set_Dev_No(1);
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        mods.reset();
        App_Fixture::TearDown();
    }
    sim::Sim_Commands cmds;
    sim::Sim_Mbtcp_Drive drive{sim::Mbtcp_Framing::MBAP, kStation};
    sim::Standalone_Hooks hooks{drive.model(), cmds, sim::Profile::Kip, kStation};
    std::optional<sim::Standalone_Modules> mods;
    Device* dev = nullptr;
};

// Two such drives at once, as a person runs two vadoz_drive_sim --modules: each on an
// address of its own (127.0.0.2 and 127.0.0.3), both with the same Modbus/TCP and FTP
// ports, the program's one [Drive_FTP] Port set to that port. The second drive has other
// modules: a one-axis drive module at station 5 in place of the first's two drive modules.
class TwoKipsReadAllJob : public Kip_Job {
protected:
    static sim::Kip_HWC_Profile Small_Modules()
    {
        sim::Kip_HWC_Profile p;
        p.modules = {{2, 0x200, "0x0002002000000000", {{100, 0x201, 0}}},
                     {1, 0x100, "0x0001002000080000", {{200, 0x101, 0}}},
                     {3, 0x300, "0x0003004000000000", {{5, 0x301, 0}}}};
        return p;
    }
    struct Kip {
        Kip(const char* n, const char* a) : node(n), address(a) {}
        const char* node;      // the device's node in the tree, by its number
        const char* address;
        sim::Sim_Commands cmds;
        sim::Sim_Mbtcp_Drive drive{sim::Mbtcp_Framing::MBAP, kStation};
        sim::Standalone_Hooks hooks{drive.model(), cmds, sim::Profile::Kip, kStation};
        std::optional<sim::Standalone_Modules> mods;
        Device* dev = nullptr;
    };
    void SetUp() override
    {
        App_Fixture::SetUp();
        uint16_t tcp_port = 0, ftp_port = 0;
        for (Kip* k : {&a, &b}) {
            uint32_t address = 0;
            ASSERT_TRUE(sim::parse_address(k->address, address));
            {
                std::lock_guard lk(k->drive.lock());
                k->mods.emplace(k->drive.model(), k->cmds, kStation,
                                k == &a ? sim::Standalone_Modules::Modules() : Small_Modules());
            }
            std::string why;
            ASSERT_TRUE(k->mods->start_ftp(ftp_port, why, address)) << why;
            ASSERT_TRUE(k->drive.start(tcp_port, address)) << k->address;
            ftp_port = k->mods->ftp_port();
            tcp_port = k->drive.port();
        }
        IniCfg::pAppIni->WriteInteger("Drive_FTP", "Port", ftp_port);
        IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
        Main_F->resize(1500, 950);
        Main_F->show();
        for (Kip* k : {&a, &b}) {
            k->dev = kip_test::Add_Kip_Device(k == &a ? "Kip A" : "Kip B", tcp_port, kStation);
            k->dev->ComInf.tcp_ip = k->address;
            k->dev->Set_Dev_No(k == &a ? 1 : 2);
        }
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        for (Kip* k : {&a, &b}) {
            k->drive.stop();
            k->mods.reset();
        }
        App_Fixture::TearDown();
    }
    static std::vector<int> Stations(const CParaM_Worker* set)
    {
        std::vector<int> out;
        if (set)
            for (const CParaM_MUnit* u : set->ModuleList) out.push_back(u->nStationID);
        std::sort(out.begin(), out.end());
        return out;
    }

    Kip a{"[Device#01]", "127.0.0.2"}, b{"[Device#02]", "127.0.0.3"};
};

} // namespace

TEST_F(TwoKipsReadAllJob, EachOfTwoDrivesOnAddressesOfTheirOwnIsReadWithItsOwnModules)
{
    struct Want {
        Kip* kip;
        std::vector<int> stations, axes;
    };
    for (const Want& w : {Want{&a, {1, 2, 3, 100, 200}, {1, 2, 3}}, Want{&b, {5, 100, 200}, {5}}}) {
        SCOPED_TRACE(w.kip->node);
        ASSERT_TRUE(tree_steps::connect_device(Tree(), w.kip == &a ? 0 : 1, w.kip->dev)) << w.kip->dev->Get_Last_Error();
        const QString said = Read_All(w.kip->node);
        EXPECT_TRUE(said.startsWith("Read from Driver OK !")) << said.toStdString();
        CParaM_Worker* set = w.kip->dev->Get_ParaM_Worker();
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(set->Is_Loaded_From_Drive());
        EXPECT_EQ(Stations(set), w.stations);
        std::vector<int> axes;
        ASSERT_TRUE(w.kip->dev->HWC_Get_All_DM_Axis_ID_List(axes));
        std::sort(axes.begin(), axes.end());
        EXPECT_EQ(axes, w.axes);
    }
}

TEST_F(KipReadAllJob, ReadingTheWholeDriveFromTheTreeFillsTheParametersAndTheHardwareConfiguration)
{
    ASSERT_TRUE(tree_steps::connect_first_device(Tree(), dev)) << dev->Get_Last_Error();
    const QString said = Read_All("Kip");
    EXPECT_TRUE(said.startsWith("Read from Driver OK !")) << said.toStdString();

    // The parameters: a unit per station of the drive's modules, with the drive's values.
    CParaM_Worker* set = dev->Get_ParaM_Worker();
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->Is_Loaded_From_Drive());
    std::vector<int> stations;
    for (CParaM_MUnit* u : set->ModuleList) stations.push_back(u->nStationID);
    std::sort(stations.begin(), stations.end());
    EXPECT_EQ(stations, (std::vector<int>{1, 2, 3, 100, 200}));
    ASSERT_NE(set->Get_MUnit_By_StationID(2), nullptr);
    EXPECT_EQ(set->Get_MUnit_By_StationID(2)->Get_Para_By_GPID(1, 7)->Get_Value(), 4321);
    EXPECT_EQ(set->Get_MUnit_By_StationID(200)->Get_Para_By_GPID(4, 3)->Get_Value(), -77);
    // The hardware configuration: the drive-module axes, which the tree's panel lists.
    EXPECT_TRUE(dev->Has_Axis());
    std::vector<int> axes;
    ASSERT_TRUE(dev->HWC_Get_All_DM_Axis_ID_List(axes));
    std::sort(axes.begin(), axes.end());
    EXPECT_EQ(axes, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(as_user::wait_until([&] { return ProjectTree_F->stServoOnStatus->text() != "No DM module exists!"; }))
        << ProjectTree_F->stServoOnStatus->text().toStdString();
}

// After the read, the person shows Axis[1]'s motor group (its last tab) and then the
// control module, which hides that group: the editor shows the module's first group, its
// tab chosen and its rows in view, not the hidden motor group under a tab bar with no tab
// chosen.
TEST_F(KipReadAllJob, AModuleThatHidesTheShownGroupShowsItsFirstGroupWithItsTabChosen)
{
    ASSERT_TRUE(tree_steps::connect_first_device(Tree(), dev)) << dev->Get_Last_Error();
    const QString said = Read_All("Kip");
    ASSERT_TRUE(said.startsWith("Read from Driver OK !")) << said.toStdString();
    auto* editor = qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ParaEditor));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return editor->isVisible(); }));
    // An axis button of the axis list, by the start of its caption, under its module.
    const auto click_axis = [&](const QString& start) {
        for (int c = 0; c < editor->catbnAxList->topLevelItemCount(); ++c) {
            QTreeWidgetItem* cat = editor->catbnAxList->topLevelItem(c);
            for (int b = 0; b < cat->childCount(); ++b)
                if (cat->child(b)->text(0).startsWith(start))
                    return as_user::tree_node(editor->catbnAxList, {cat->text(0), cat->child(b)->text(0)});
        }
        ADD_FAILURE() << "the axis list shows no " << start.toStdString();
        return false;
    };
    QTabBar* tabs = editor->pgctlPara->tabBar();
    const auto chosen_tab = [&] {
        const int i = tabs->currentIndex();
        return i >= 0 && tabs->isTabVisible(i) ? tabs->tabText(i).trimmed() : QString("(none shown)");
    };
    ASSERT_TRUE(click_axis("Axis[1]"));
    ASSERT_TRUE(ui_test::choose_scrolled_tab(tabs, "PM.XXX"));   // the last tab, past the bar's end
    ASSERT_EQ(chosen_tab(), "PM.XXX");
    ASSERT_TRUE(click_axis("CM"));
    ASSERT_EQ(editor->pActiveMUnit ? editor->pActiveMUnit->nStationID : -1, 200);
    EXPECT_EQ(chosen_tab(), "CP0.XXX");
    EXPECT_TRUE(as_user::sees(editor, "CP0.XXX"));
    // The page on show is the chosen tab's, and its rows are the module's group 0.
    auto* frame = editor->pgctlPara->currentWidget()->findChild<TParaM_Grid_FrameF*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(as_user::sees(frame, "P0.000"));
    EXPECT_FALSE(as_user::sees(frame, "PM.000"));
}

// Switched on line from the head as a person does (the device's node, then the on/off
// switch), the drive read whole at the connect's load question: the status panel names the
// read drive's first drive-module axis and shows that axis's state before the status scan
// has ticked twice after the read's box. Ticks are counted, not timed.
TEST_F(KipReadAllJob, AfterTheConnectsWholeReadThePanelShowsTheReadAxisWithinOneTick)
{
    ASSERT_TRUE(tree_steps::choose_first_device(Tree()));
    prompts.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
        auto& w = static_cast<TParaM_Setting_F&>(d);
        ASSERT_TRUE(as_user::wait_until([&] { return bool(as_user::can_use(w.ckbParaProp_AutoLoad)); }));
        ASSERT_TRUE(as_user::tick(w.ckbParaProp_AutoLoad));
        ASSERT_TRUE(as_user::tick(w.ckbParaProp_Ask, false));
        ASSERT_TRUE(as_user::click(w.btnOk));
    });
    prompts.expect_dialog("MSG_F", [](QDialog& d) {
        EXPECT_TRUE(as_user::wait_until([&] { return !d.isVisible(); }, 120000));
    });
    int ticks_after_box = -1;   // counting from the box's OK
    const auto counter = QObject::connect(Main_F->Timer_Status_Scan, &Vcl_Timer::Timer, Main_F, [&] {
        if (ticks_after_box >= 0) ++ticks_after_box;
    });
    QString said;
    prompts.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
        auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
        said = m.stMsgMain->text();
        ASSERT_TRUE(as_user::click(m.btnOK));
        ticks_after_box = 0;
    });
    ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
    ASSERT_TRUE(as_user::wait_until([&] { return prompts.all_answered(); }, 120000));
    EXPECT_EQ(said, "Read from Driver OK !");

    const auto panel_shows_axis = [&] {
        const QString title = ProjectTree_F->CategoryButtons1->topLevelItem(0)->child(0)->text(0);
        const QString servo = ProjectTree_F->stServoOnStatus->text();
        return title.endsWith("Axis[1]") && ProjectTree_F->cmbAxisSta->currentText().startsWith("Axis[1]") &&
               (servo == "Servo ON" || servo == "Servo Off");
    };
    ASSERT_TRUE(as_user::wait_until([&] { return panel_shows_axis() || ticks_after_box >= 2; }, 20000));
    QObject::disconnect(counter);
    EXPECT_TRUE(panel_shows_axis()) << "after " << ticks_after_box << " ticks the panel shows '"
                                    << ProjectTree_F->CategoryButtons1->topLevelItem(0)->child(0)->text(0).toStdString()
                                    << "' and '" << ProjectTree_F->stServoOnStatus->text().toStdString() << "'";
}

} // namespace test_kip_read_all_job
