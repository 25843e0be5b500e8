// The program's main window and project tree as a person has them, for window tests whose
// fixture stands on a bench of its own (a drive rig, its own folders) and so is no
// App_Fixture: the shipped language files and settings in the test's program folder, the
// program's forms made as at its start, the main window shown at the screen's free area,
// and the test's device in the project, its nodes in the tree. A window test opens its
// window by the device's node; the main window shows it in its work area and activates it.
#pragma once
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/App_Start.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "app/Vcl_Timer.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Editor_F_Registration.h"
#include "param/TParaM_Setting_F.h"
#include "tests/support/Setting_Scope.h"
#include "tests/ui/Work_Area_Steps.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace ui_test {

class Program_Host {
public:
    // The program started with its files in `prog` (the test's program folder); `app_ini_extra`
    // is added to the shipped APP.ini, as a person's own settings there. The shipped
    // captions name the tree's nodes and the windows; the messages stay the windows' own
    // built-in texts, which these tests read, unless `all_language_files`.
    void Start(const std::filesystem::path& prog, const std::string& app_ini_extra = {},
               bool all_language_files = false)
    {
        namespace fs = std::filesystem;
        const fs::path bin = VADOZ_BIN_DIR;
        if (all_language_files) {
            if (!fs::exists(prog / "Language")) fs::copy(bin / "Language", prog / "Language", fs::copy_options::recursive);
        } else {
            fs::create_directories(prog / "Language");
            fs::copy_file(bin / "Language/Caption.ini", prog / "Language/Caption.ini", fs::copy_options::skip_existing);
        }
        fs::copy_file(bin / "SupportDevices.ini", prog / "SupportDevices.ini", fs::copy_options::overwrite_existing);
        fs::copy_file(bin / "APP.ini", prog / "APP.ini", fs::copy_options::overwrite_existing);
        if (!app_ini_extra.empty()) {
            std::ofstream out(prog / "APP.ini", std::ios::app);
            out << "\n" << app_ini_extra;
        }
        // A tree change a test before left behind must not seem just finished.
        treeChangeDone = false;
        tables.emplace();
        App_Start::Set_App_Title();
        App_Start::Create_Auto_Forms({});
        ASSERT_NE(Main_F, nullptr);
        started = true;
        // The parameter editor each connect would build asks the test's folder for a
        // database it does not hold; these windows need none.
        Para_Editor_Registration::Uninstall();
        // The start-up step (the add-device dialog) and the status polls run nowhere here.
        Main_F->Timer2->stop();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        // The main window as a person has it: the whole of the screen's free area.
        Main_F->setGeometry(Main_F->screen()->availableGeometry());
        Main_F->show();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    // The device joins the project, the tree showing it as the program shows one it has
    // added; the fixture keeps owning it.
    void Add(Device& dev)
    {
        device = &dev;
        currentProject->DevVector.push_back(&dev);
        ProjectTree_F->ReconstructTreeView();
        QApplication::processEvents();
    }
    // The device's project-tree node at `below` (the folders under the device, then the
    // node) clicked as a person clicks it; the tree's change hands over to the window.
    bool Click_Node(std::initializer_list<QString> below)
    {
        QTreeWidget* t = Tree();
        const QStringList at = tree_steps::device_path(t, device);
        if (at.size() != 2) {
            ADD_FAILURE() << "the project tree shows no node of the device";
            return false;
        }
        QStringList path = at;
        for (const QString& s : below) path << s;
        bool ok = false;
        switch (path.size()) {
        case 3: ok = as_user::tree_node(t, {path[0], path[1], path[2]}); break;
        case 4: ok = as_user::tree_node(t, {path[0], path[1], path[2], path[3]}); break;
        default: ADD_FAILURE() << "a node one or two levels under the device"; return false;
        }
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        return ok;
    }
    // A person brings another window of the work area in front of `w` (another window's
    // tab, or else the device's node `cover` opened from the tree), then `w` back by its
    // tab: the main window activates it as it comes to the front.
    void Bring_Back(QWidget* w, std::initializer_list<QString> cover)
    {
        if (!Cover_By_Tab(w)) {
            EXPECT_TRUE(Click_Node(cover));
        }
        EXPECT_FALSE(In_Front(w)) << "no other window came in front";
        EXPECT_TRUE(Choose_Window_Tab(w));
        EXPECT_TRUE(In_Front(w));
    }
    // The program closes: the device leaves the project first (the fixture frees it).
    void Stop()
    {
        if (!started) return;
        started = false;
        if (currentProject && device) {
            auto& devs = currentProject->DevVector;
            devs.erase(std::remove(devs.begin(), devs.end(), device), devs.end());
        }
        if (selectedDevice == device) selectedDevice = nullptr;
        device = nullptr;
        App_Start::Free_Auto_Forms();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tables.reset();
        treeChangeDone = false;
    }
    ~Program_Host() { Stop(); }

    static QTreeWidget* Tree() { return ProjectTree_F->projectTreeView; }

private:
    bool started = false;
    Device* device = nullptr;
    // The settings and language tables, the language and the tables' locks as they were
    // before the program started, put back once it has closed.
    std::optional<testsupport::Ini_Tables_Scope> tables;
};

} // namespace ui_test
