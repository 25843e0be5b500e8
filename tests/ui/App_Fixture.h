// The program as it starts, for window tests: the shipped runtime data in a temporary
// program folder, the Qt UI service, the application title and the auto-created forms.
// Tests that switch language write their own caption file for language 3 first.
#pragma once
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Qt_UI_Service.h"
#include "main/App_Start.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Editor_F_Registration.h"
#include "param/TParaM_Setting_F.h"
#include "platform/AppPaths.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class App_Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path bin = VADOZ_BIN_DIR;
        fs::copy(bin / "Language", prog / "Language", fs::copy_options::recursive);
        fs::copy_file(bin / "APP.ini", prog / "APP.ini");
        // The supported-device list: the add-device window made at start offers its series.
        fs::copy_file(bin / "SupportDevices.ini", prog / "SupportDevices.ini");
        Prepare_Files();
        // The tree's selection-change flag is the program's global: a test that clicked the
        // tree must not leave the next test's program thinking a change has just finished.
        treeChangeDone = false;
        // So is the language the device nodes were last captioned in: the program starts
        // with none, and its first refresh captions the new tree's nodes in the language.
        nCaptionLangSW = -1;
        ui_in_use.emplace(ui);
        App_Start::Set_App_Title();
        App_Start::Create_Auto_Forms({});
        // Thrown, not asserted: an assertion would end only this function, and the derived
        // fixture's set-up would go on to use the forms that are not there.
        if (!Main_F) throw std::runtime_error("the program's forms were not made");
        // The program's parameter editor would be built by every connect and make its first
        // fill: the load question, or a default configuration from a database that the
        // test's folder does not hold (three error boxes). The editor's tests keep it or
        // install it themselves.
        if (!keep_para_editor) Para_Editor_Registration::Uninstall();
        // The start-up step (the add-device dialog) runs where a test calls it, never from
        // a test's event loop by chance.
        Main_F->Timer2->stop();
    }
    void TearDown() override
    {
        App_Start::Free_Auto_Forms();
        ui_in_use.reset();
        treeChangeDone = false;
        nCaptionLangSW = -1;
    }
    // Runs before the program starts, with the shipped files in place.
    virtual void Prepare_Files() {}

    // Switches the program to language 3, whose captions the test wrote to Caption_3.ini.
    void Write_Language_3(const std::string& captions)
    {
        testsupport::write_bytes(prog / "Language/Caption_3.ini", captions);
    }

    // A test's own sections of a language file in place of the shipped ones of the same
    // names (the others stay): the sections of `text` are its lines "[Name]".
    void Replace_Language_Sections(const std::string& file_name, const std::string& text)
    {
        std::set<std::string> names;
        {
            std::istringstream in(text);
            std::string line;
            while (std::getline(in, line))
                if (!line.empty() && line[0] == '[') names.insert(line.substr(0, line.find(']') + 1));
        }
        const auto file = prog / "Language" / file_name;
        std::string kept;
        {
            std::ifstream in(file);
            std::string line;
            bool skipping = false;
            while (std::getline(in, line)) {
                if (!line.empty() && line[0] == '[') skipping = names.count(line.substr(0, line.find(']') + 1)) != 0;
                if (!skipping) kept += line + "\n";
            }
        }
        testsupport::write_bytes(file, kept + "\n" + text);
    }

    testsupport::Temp_Dir prog;
    // The program's folders and its log point at the test's folder from before a derived
    // fixture builds its members (a device, a simulated drive) until after they are gone:
    // whatever they log lands there too, never in the program folder of the build. The
    // log an earlier test left open in its own folder is closed first, and the one opened
    // again after the forms were freed at the end.
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
    // The settings and language tables the program loads, the language the tests switch
    // to and the tables' locks' bookkeeping are put back after the test.
    testsupport::Ini_Tables_Scope tables;
    Qt_UI_Service ui;
    std::optional<testsupport::Ui_Scope> ui_in_use;
    // Set by a derived fixture's constructor: the editor registration the program installs
    // at start stays.
    bool keep_para_editor = false;
};
