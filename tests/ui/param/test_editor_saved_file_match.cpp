// A parameter file saved from a drive, opened again in the parameter editor on line to
// that drive: the workspace note names no mismatch of the motor kind; with the drive's
// motor kind changed since, it does.
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "app/Vcl_Timer.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "param/TParaM_Editor_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "main/TProjectTree_F.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"

#include <QDialog>
#include <QLabel>

#include <string>

namespace {

constexpr int kSavedFilePort = 1153;
const char* const kSavedFileMotorText = "Motor Type is not the same!";

class EditorSavedFile : public App_Fixture {
protected:
    EditorSavedFile() { keep_para_editor = true; }

    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Main_F->show();
        platform::set_ui(&rec);
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 3);
            sim::install_param_table(drive.model(), cmds, 3, sim::profile_param_table(sim::Profile::Vel));
            drive.model().hook = &cmds;
        }
        ASSERT_TRUE(drive.start());
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(kSavedFilePort), drive.path());
        dev = ui_test::New_Vel_Device(kSavedFilePort);
        currentProject->DevVector.push_back(dev);
        ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
        selectedDevice = dev;
        // The program shows the device in its project tree.
        ProjectTree_F->ReconstructTreeView();
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kSavedFilePort);
        App_Fixture::TearDown();
    }
    // The device's "Parameter Editor" node in the project tree opens the editor, which
    // reads the whole set from the drive.
    TParaM_Editor_F* Open_Editor()
    {
        IniCfg::pAppIni->WriteBool("Para_Property", "Auto_Load_Ask", false);
        IniCfg::pAppIni->WriteBool("Para_Property", "Auto_Load_In_OnLine", true);
        {
            testsupport::Scripted_Prompt p;
            p.expect_dialog("MSG_F", [](QDialog& d) { ASSERT_TRUE(as_user::wait_until([&] { return !d.isVisible(); })); });
            QTreeWidget* tree = ProjectTree_F->projectTreeView;
            const QStringList at = tree_steps::device_path(tree, dev);
            EXPECT_EQ(at.size(), 2) << "the project tree shows no node of the device";
            if (at.size() != 2) return nullptr;
            EXPECT_TRUE(as_user::tree_node(tree, {at[0], at[1], "Parameter Editor"}));
        }
        return qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ParaEditor));
    }
    // The note after the main window's status timer has checked the workspace (the timer
    // is off in these tests, so the check is called as the timer would).
    static std::string Note(TParaM_Editor_F* e)
    {
        e->Check_Workspace_Match_Device();
        return e->stNoteInfo->text().toStdString();
    }
    void Open_File(TParaM_Editor_F* e, const std::string& file)
    {
        testsupport::Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(file));
        EXPECT_TRUE(as_user::click(e->tbOpen));
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    Device* dev = nullptr;
    testsupport::Temp_Dir dir;
};

} // namespace

TEST_F(EditorSavedFile, AFileSavedFromTheDriveMatchesItsMotorKind)
{
    TParaM_Editor_F* e = Open_Editor();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->ParaMWorker.Is_Loaded_From_Drive());
    e->show();
    const std::string file = (dir / "saved.par").string();
    {
        testsupport::Scripted_Prompt script;
        script.expect_save_file(QString::fromStdString(file));
        EXPECT_TRUE(as_user::click(e->tbSave));
    }
    ASSERT_EQ(rec.messages.back(), "Save as files successfully!");

    Open_File(e, file);
    EXPECT_EQ(e->ParaMWorker.DevInf.nRL, dev->DevInf.nRL);
    EXPECT_EQ(Note(e).find(kSavedFileMotorText), std::string::npos) << Note(e);

    // The drive's motor kind changed since the save: the file no longer matches it.
    dev->DevInf.nRL = dev->DevInf.nRL == 2 ? 0 : 2;
    Open_File(e, file);
    EXPECT_NE(Note(e).find(kSavedFileMotorText), std::string::npos) << Note(e);
}
