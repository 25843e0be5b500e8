// The parameter editor on line as the user opens it: a Vel device of the project on the
// simulated drive over RTU (its parameter table at station 3, a register fault in front of
// its commands), the editor's registration installed, the device's "Parameter Editor" node
// clicked, the load question (page 50 of the option dialog) answered with "reload" and the
// whole read waited for in the wait window, which only the result handler closes.
#pragma once
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"
#include "Ui_Waits.h"

#include "app/Vcl_Timer.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Editor_F_Registration.h"
#include "param/TParaM_Setting_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/support/As_User.h"

#include <mutex>
#include <string>

namespace editor_test {

class Editor_Drive_Fixture : public App_Fixture {
protected:
    // The [PortMap] number of the drive.
    virtual int Port() const { return 1060; }

    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        platform::set_ui(&rec);
        Para_Editor_Registration::Install();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 3);
            // Each value the parameter's number, so a value on the drive tells which write
            // brought it; the drive's own serial settings as the device's link uses them, so
            // a write of every group keeps the link as it is.
            sim::Param_Table table = sim::numbered_values(sim::profile_param_table(sim::Profile::Vel));
            table.special[{3, 1}].value = 3;
            table.special[{3, 2}].value = 6;
            sim::install_param_table(drive.model(), cmds, 3, table);
            drive.model().hook = &fault;
        }
        ASSERT_TRUE(drive.start());
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(Port()), drive.path());
        dev = ui_test::New_Vel_Device(Port());
        currentProject->DevVector.push_back(dev);
        ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
        // The what's-new page was seen at an earlier start: the editor's first activation
        // opens no help of its own.
        IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
        // The program's start shows its main window and the device in its project tree.
        Main_F->show();
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        Para_Editor_Registration::Uninstall();
        drive.stop();
        platform::unregister_port_path(Port());
        App_Fixture::TearDown();
    }
    TParaM_Editor_F* Editor() const
    {
        return qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ParaEditor));
    }
    // Page 50 answered: reload now, ask no more.
    void Answer_Load_Question(testsupport::Scripted_Prompt& p)
    {
        p.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
            auto& w = static_cast<TParaM_Setting_F&>(d);
            EXPECT_EQ(w.Action(), TParaM_Setting_F::Load);
            as_user::tick(w.ckbParaProp_AutoLoad);
            as_user::tick(w.ckbParaProp_Ask, false);
            as_user::click(w.btnOk);
        });
    }
    // The wait window stays until the editor has handled the action's result.
    void Wait_For_Result(testsupport::Scripted_Prompt& p, bool* busy_seen)
    {
        p.expect_dialog("MSG_F", [this, busy_seen](QDialog& d) {
            if (busy_seen) *busy_seen = Editor() && Editor()->bUI_Busy;
            // Its close box and Esc do nothing while the action runs.
            d.close();
            d.reject();
            EXPECT_TRUE(d.isVisible());
            ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
        });
    }
    // The device's "Parameter Editor" node of the project tree opens the editor, which
    // reads the whole set; the editor, or null.
    TParaM_Editor_F* Open_And_Read()
    {
        {
            testsupport::Scripted_Prompt p;
            Answer_Load_Question(p);
            Wait_For_Result(p, nullptr);
            QTreeWidget* tree = ProjectTree_F->projectTreeView;
            QTreeWidgetItem* root = tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr;
            QString device;
            for (int i = 0; root && i < root->childCount(); ++i)
                if (root->child(i)->text(0).contains("Device#")) device = root->child(i)->text(0);
            EXPECT_FALSE(device.isEmpty()) << "the tree shows the device";
            if (device.isEmpty()) return nullptr;
            EXPECT_TRUE(as_user::tree_node(tree, {root->text(0), device, "Parameter Editor"}));
        }
        return Editor();
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    // Fails a chosen request of the drive (fail_at under drive.lock()), then asks cmds.
    sim::Sim_Register_Fault fault{&cmds};
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    Device* dev = nullptr;
};

} // namespace editor_test
