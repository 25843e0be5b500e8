// The parameter editor's window tests: the program started as for any window test, a
// recording UI service (boxes, help pages, message-pane lines), and one device of a chosen
// series with its editor, made by the test. The device is no project's and has no link.
// Or devices of the project whose editors a person opens from the project tree.
#pragma once
#include "tests/ui/support/As_User.h"
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "app/TMessage_F.h"
#include "app/Vcl_Timer.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "device/Selected_Device.h"
#include "param/TParaM_Setting_F.h"
#include "platform/SerialPort.h"
#include "param/TParaM_Setting_F_Registration.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Editor_F_Registration.h"
#include "tests/support/Recording_Ui.h"

#include <QPlainTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace editor_test {

// The Message window's lines, in order (the empty ones too unless told not).
inline std::vector<std::string> Message_Window_Lines(bool keep_empty = true)
{
    std::vector<std::string> out;
    if (!Message_F) return out;
    std::istringstream in(Message_F->MemoMSG->toPlainText().toStdString());
    std::string line;
    while (std::getline(in, line))
        if (keep_empty || !line.empty()) out.push_back(line);
    return out;
}

// The editor's axis list as the user sees it: each category, then its buttons indented.
inline std::vector<std::string> Axis_List(const TParaM_Editor_F& editor)
{
    std::vector<std::string> out;
    for (int c = 0; c < editor.catbnAxList->topLevelItemCount(); ++c) {
        QTreeWidgetItem* cat = editor.catbnAxList->topLevelItem(c);
        out.push_back(cat->text(0).toStdString());
        for (int b = 0; b < cat->childCount(); ++b) out.push_back("  " + cat->child(b)->text(0).toStdString());
    }
    return out;
}

// The device's registration as far as a command without the editor's own registration asks
// it: the device's option dialog; the editor's data set is the one a test names.
class Dialog_Only_Forms : public Para_Editor_Dialog_Forms {
public:
    bool Create_Editor(DEVICE_APP&) override { return true; }
    bool Detach_Editor() override { return true; }
    CParaM_Worker* Editor_Data_Set() override { return set; }
    CParaM_Worker* set = nullptr;
    void Editor_Activate() override {}
    void Editor_Read_All() override {}
    bool Editor_Load_Default_Config() override { return true; }
    bool Editor_Open_Parameter_File(const std::string&) override { return true; }
    void Editor_Notify_OnOff_Line(bool) override {}
    void Editor_Show_Data_Set() override {}
    void Editor_Notify_Para_Changed(int, int, int) override {}
    bool Editor_Check_Workspace_Match_Device() override { return true; }
    const platform::Thread* Editor_Thread() override { return nullptr; }
};

class Editor_Fixture : public App_Fixture {
protected:
    // The editor's pictures beside the program, as they ship.
    void Prepare_Files() override
    {
        namespace fs = std::filesystem;
        fs::copy(fs::path(VADOZ_BIN_DIR) / "icons", prog / "icons", fs::copy_options::recursive);
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
    }
    void TearDown() override
    {
        editor.reset();
        // Activating an editor made its device the selected one.
        if (selectedDevice == dev.get()) selectedDevice = nullptr;
        dev.reset();
        App_Fixture::TearDown();
    }
    // A device of the series (7 Vel, 18 Kip) and its editor, whose data set has the same
    // identity.
    void Open(int series)
    {
        editor.reset();
        if (selectedDevice == dev.get()) selectedDevice = nullptr;
        dev = std::make_unique<Device>();
        DEV_INF inf;
        inf.Set_Dev_ID(3, series, 0);
        dev->SetDevInf(inf);
        dev->Set_Dev_Name(series == 18 ? "Line 4" : "Vel");
        editor = std::make_unique<TParaM_Editor_F>(nullptr, dev.get());
        editor->ParaMWorker.DevInf = inf;
    }
    bool Pane_Has(const std::string& text) const
    {
        return std::any_of(rec.pane.begin(), rec.pane.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // The editor on the screen, as its node shows it: its tool bar is what the person uses.
    void Show()
    {
        if (editor->isVisible()) return;
        editor->resize(1000, 620);
        editor->show();
        ASSERT_TRUE(as_user::wait_until([&] { return editor->isVisible(); }));
    }

    testsupport::Recording_Ui rec;
    std::unique_ptr<Device> dev;
    std::unique_ptr<TParaM_Editor_F> editor;
};

// The editor as a person opens it: off-line devices of the project, the program's editor
// registration installed, the main window showing them in its project tree. The devices
// and their editors are the project's; they go with this, as does the registration.
class Tree_Editors {
public:
    Tree_Editors()
    {
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Para_Editor_Registration::Install();
        Main_F->show();
        EXPECT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    ~Tree_Editors()
    {
        if (currentProject) currentProject->ClearDevices();
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        Para_Editor_Registration::Uninstall();
    }
    Tree_Editors(const Tree_Editors&) = delete;
    Tree_Editors& operator=(const Tree_Editors&) = delete;

    // A device of the series (7 Vel, 18 Kip) added to the project, which the tree shows.
    Device* Add_Project_Device(int series, const std::string& name)
    {
        auto* d = new Device;
        DEV_INF inf;
        inf.Set_Dev_ID(3, series, 0);
        d->SetDevInf(inf);
        d->Set_Dev_Name(name);
        currentProject->DevVector.push_back(d);
        ProjectTree_F->ReconstructTreeView();
        return d;
    }
    static TParaM_Editor_F* Editor_Of(Device* d)
    {
        return qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(d, Device_Form_Kind::ParaEditor));
    }
    // The device's "Parameter Editor" node clicked: it opens the editor, or brings it to the
    // front again; the editor once the main window has handed the activation over, or null.
    TParaM_Editor_F* Click_Editor_Node(Device* d)
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        QTreeWidgetItem* root = tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr;
        const auto at = std::find(currentProject->DevVector.begin(), currentProject->DevVector.end(), d);
        const int i = int(at - currentProject->DevVector.begin());
        if (!root || at == currentProject->DevVector.end() || i >= root->childCount()) {
            ADD_FAILURE() << "the tree shows no node of the device";
            return nullptr;
        }
        if (!as_user::tree_node(tree, {root->text(0), root->child(i)->text(0), "Parameter Editor"})) return nullptr;
        TParaM_Editor_F* e = Editor_Of(d);
        if (!e || !as_user::wait_until([e] { return e->isVisible(); })) return nullptr;
        as_user::detail::settle();
        return e;
    }
    // The devices gone from the project, with their windows.
    void Clear_Project()
    {
        currentProject->ClearDevices();
        ProjectTree_F->ReconstructTreeView();
    }
};

// The editor of a Vel device connected over RTU to the simulated drive, whose parameter
// table is at its station; `port` is the test's own [PortMap] number.
class Editor_On_Line_Fixture : public Editor_Fixture {
protected:
    explicit Editor_On_Line_Fixture(int port) : port_(port) {}
    void SetUp() override
    {
        Editor_Fixture::SetUp();
        ASSERT_TRUE(ui_test::Start_Vel_Drive_With_Table(drive, cmds, port_));
        dev.reset(ui_test::New_Vel_Device(port_));
        ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
        editor = std::make_unique<TParaM_Editor_F>(nullptr, dev.get());
    }
    void TearDown() override
    {
        editor.reset();
        if (dev) dev->DisConnect(0);
        Editor_Fixture::TearDown();
        platform::unregister_port_path(port_);
        drive.stop();
    }
    sim::Sim_Commands cmds;   // the drive's command hook: made before it, gone after it
    sim::Sim_Drive drive;

private:
    const int port_;
};

} // namespace editor_test
