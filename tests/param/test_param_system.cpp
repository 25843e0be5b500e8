// The parameter system of a device builds the parameter user interface through the
// device's window registry: what it creates and in which order, the editor's first fill
// (read from the drive, the Kip default file, the editor's default configuration), a
// second opening, the calls without an editor, failures and the teardown.
#include "param/CParaM_System.h"
#include "app/IniCfg.h"
#include "para_editor_fake.h"
#include "param_test_util.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
// The device tests' fakes name their fixtures' folder by the source tree.
#ifndef VADOZ_TEST_SOURCE_DIR
#define VADOZ_TEST_SOURCE_DIR VADOZ_SOURCE_DIR
#endif
#include "tests/device/device_app_fake.h"
#include "tests/support/Setting_Scope.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

using device_test::Recording_Forms;
using device_test::Test_Device;
using param_test::Recording_Para_Editor;

namespace {

using Calls = std::vector<std::string>;

// The program settings for one test; missing keys unless given.
struct App_Ini {
    platform::IniFile ini{param_test::temp_root() / "user" / "APP_test.ini"};
    testsupport::Value_Scope<platform::IniFile*> in_use{IniCfg::pAppIni, &ini};
};

std::string kip_file()
{
    return platform::AppPaths::program_path("Data/ParaConfig/Kip/Kip_Para-DefaultCfg.par").string();
}

} // namespace

TEST(Param_System, WithoutARegistrationNothingIsCreatedAndTheSystemSucceeds)
{
    param_test::temp_root();
    Recording_Forms forms;   // the kind is not registered
    for (Device_Form_Registry* registry : {static_cast<Device_Form_Registry*>(nullptr),
                                           static_cast<Device_Form_Registry*>(&forms)}) {
        Test_Device dev;
        dev.Set_Form_Registry(registry);
        CParaM_System& sys = dev.Para_System();
        EXPECT_TRUE(sys.Create_ParaSys(&dev));
        EXPECT_EQ(sys.Get_Device(), &dev);
        EXPECT_FALSE(sys.Has_Editor() || sys.Has_Dialog() || sys.Has_Helper());
        EXPECT_EQ(dev.Get_ParaM_Worker(), nullptr);
        EXPECT_EQ(sys.Get_Para_Form_HWC(), nullptr);
        dev.Set_Form_Registry(nullptr);
    }
}

// A window's write or read of parameters ends with the editor's change notice of each one,
// through the device; without an editor it has nothing to do. The device's last error
// stays that of the access the notice follows, whatever the editor's redraw met.
TEST(Param_System, TheChangeNoticeReachesTheEditorForEachParameterAndKeepsTheAccessError)
{
    param_test::temp_root();
    App_Ini settings;
    Recording_Para_Editor editor;
    Recording_Forms forms;
    forms.para_editor = &editor;
    Test_Device dev;
    dev.link->CloseCom();
    dev.Set_Form_Registry(&forms);
    EXPECT_TRUE(dev.Notify_Para_Changed(3, 2, 0, 2));
    EXPECT_TRUE(editor.calls.empty());

    ASSERT_TRUE(dev.Para_System().Create_ParaSys(&dev));
    int32_t v = 0;
    ASSERT_FALSE(dev.CMD_read_para(0, 2, 0, v));
    const std::string access_error = dev.Get_Last_Error();
    ASSERT_FALSE(access_error.empty());
    // The redraw meets a failure of its own, with a text of its own.
    editor.on_notice = [&] { dev.CMD_read_para(0, 3, 7, v); };
    editor.on_notice();
    ASSERT_NE(dev.Get_Last_Error(), access_error);
    ASSERT_FALSE(dev.CMD_read_para(0, 2, 0, v));
    editor.calls.clear();
    EXPECT_TRUE(dev.Notify_Para_Changed(3, 2, 5, 3));
    EXPECT_EQ(editor.calls, (Calls{"Editor_Notify_Para_Changed 3 2 5", "Editor_Notify_Para_Changed 3 2 6",
                                   "Editor_Notify_Para_Changed 3 2 7"}));
    EXPECT_EQ(dev.Get_Last_Error(), access_error);

    // An editor that fails its redraw stops the notices there.
    editor.on_notice = nullptr;
    editor.raise = {"Editor_Notify_Para_Changed"};
    editor.calls.clear();
    EXPECT_FALSE(dev.Notify_Para_Changed(-1, 1, 0, 2));
    EXPECT_EQ(editor.calls.size(), 1u);
    dev.Set_Form_Registry(nullptr);
}

TEST(Param_System, TheFirstFillFollowsTheLinkTheSettingsAndTheAnswer)
{
    param_test::temp_root();
    struct Case {
        const char* name;
        bool on_line;
        int dev1;                                 // 18: the Kip family
        std::optional<bool> ask_key, read_key;    // missing when empty
        int answer = 1;                           // the load question's modal result
        bool read_box = true;
        Calls fill;                               // the calls after the windows were made
    };
    const Calls question{"Dialog_Ask_Load", "Dialog_Save_Load_Option", "Dialog_Get_Load_Option"};
    auto then = [](Calls a, const Calls& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"off-line drive: no question, the editor's default", false, 7, {}, {}, 1, true, {"Editor_Load_Default_Config"}},
        {"off-line Kip drive: its default file is not there", false, 18, {}, {}, 1, true, {}},
        {"on-line, no keys: the question, read", true, 7, {}, {}, 1, true, then(question, {"Editor_Read_All"})},
        {"on-line, no keys: the question, not read", true, 7, {}, {}, 1, false,
         then(question, {"Editor_Load_Default_Config"})},
        {"on-line, the question cancelled", true, 7, {}, {}, 2, true,
         {"Dialog_Ask_Load", "Editor_Load_Default_Config"}},
        {"on-line Kip drive, the question cancelled", true, 18, {}, {}, 2, true, {"Dialog_Ask_Load"}},
        {"on-line, no question, auto read", true, 7, false, true, 1, true, {"Editor_Read_All"}},
        {"on-line, no question, no auto read", true, 7, false, false, 1, true, {"Editor_Load_Default_Config"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App_Ini settings;
        if (c.ask_key) settings.ini.WriteBool("Para_Property", "Auto_Load_Ask", *c.ask_key);
        if (c.read_key) settings.ini.WriteBool("Para_Property", "Auto_Load_In_OnLine", *c.read_key);
        Recording_Para_Editor editor;
        editor.ask_result = c.answer;
        editor.read_box = c.read_box;
        Recording_Forms forms;
        forms.para_editor = &editor;
        {
            Test_Device dev;
            dev.DevInf.nDev1 = c.dev1;
            if (!c.on_line) dev.link->CloseCom();
            dev.Set_Form_Registry(&forms);
            CParaM_System& sys = dev.Para_System();
            // The Kip default file is not shipped: the device is still built.
            EXPECT_TRUE(sys.Create_ParaSys(&dev));
            EXPECT_EQ(editor.calls, then({"Create_Editor", "Create_Helper", "Create_Dialog"}, c.fill));
            EXPECT_EQ(dev.Get_ParaM_Worker(), &editor.ds);
            editor.calls.clear();
            dev.Set_Form_Registry(nullptr);
        }
        // The device's end: the editor detached by its pointer, then the helper freed.
        EXPECT_EQ(editor.calls, (Calls{"Detach_Editor", "Free_Helper"}));
    }
}

TEST(Param_System, TheKipDefaultFileIsOpenedWhenThereAndNamedWhenNot)
{
    param_test::temp_root();
    struct Case {
        const char* name;
        bool file_there, open_refused;
        bool built;
        Calls fill;
        size_t messages;   // shown by the system itself
    };
    const Calls made{"Create_Editor", "Create_Helper", "Create_Dialog"};
    const Calls opened{"Create_Editor", "Create_Helper", "Create_Dialog", "Editor_Open_Parameter_File " + kip_file()};
    const Case cases[] = {
        {"not there: one message, the editor left empty", false, false, true, made, 1},
        {"there: opened into the editor", true, false, true, opened, 0},
        {"there, but refused by the editor: the build fails", true, true, false, opened, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        std::filesystem::remove(kip_file(), ec);
        if (c.file_there) {
            std::filesystem::create_directories(std::filesystem::path(kip_file()).parent_path());
            std::ofstream(kip_file()) << "x";
        }
        App_Ini settings;
        testsupport::Recording_Ui ui;
        platform::set_ui(&ui);
        Recording_Para_Editor editor;
        if (c.open_refused) editor.refuse = {"Editor_Open_Parameter_File"};
        Recording_Forms forms;
        forms.para_editor = &editor;
        {
            Test_Device dev;
            dev.DevInf.nDev1 = 18;
            dev.link->CloseCom();
            dev.Set_Form_Registry(&forms);
            EXPECT_EQ(dev.Para_System().Create_ParaSys(&dev), c.built);
            EXPECT_EQ(editor.calls, c.fill);
            if (!c.built) {
                EXPECT_EQ(dev.Para_System().Get_Last_Error(), "Load default parameters failed!");
            }
            dev.Set_Form_Registry(nullptr);
        }
        platform::set_ui(nullptr);
        ASSERT_EQ(ui.messages.size(), c.messages);
        // The file as it lies under the program folder, not that folder's own path.
        if (c.messages) {
            EXPECT_NE(ui.messages[0].find(" Data/ParaConfig/Kip/Kip_Para-DefaultCfg.par in the program folder"),
                      std::string::npos)
                << ui.messages[0];
            EXPECT_EQ(ui.messages[0].find(kip_file()), std::string::npos) << ui.messages[0];
        }
        std::filesystem::remove(kip_file(), ec);
    }
}

TEST(Param_System, ASecondOpeningMakesNoSecondWindowAndFillsAgain)
{
    param_test::temp_root();
    App_Ini settings;
    Recording_Para_Editor editor;
    Recording_Forms forms;
    forms.para_editor = &editor;
    Test_Device dev;
    dev.link->CloseCom();
    dev.Set_Form_Registry(&forms);
    CParaM_System& sys = dev.Para_System();

    // Before the editor exists these have nothing to do.
    EXPECT_TRUE(sys.Show_ParaM_Worker());
    sys.Notify_OnOff_Line(true);
    EXPECT_TRUE(sys.Refresh_Para_Form_Caption());
    EXPECT_TRUE(sys.Check_Workspace_Match_Device());
    EXPECT_EQ(sys.Get_Editor_Thread(), nullptr);
    EXPECT_TRUE(sys.Free_Para_Form());
    EXPECT_EQ(sys.Get_Para_Form_HWC(), nullptr);
    EXPECT_TRUE(sys.SetDevInf(DEV_INF{}) && sys.StopThreads() && sys.Create_Para_DS() && sys.Free_Para_DS() &&
                sys.Create_Para_Thread() && sys.Free_Para_Thread());
    EXPECT_TRUE(editor.calls.empty());

    // A helper that cannot be made does not stop the editor.
    editor.refuse = {"Create_Helper"};
    ASSERT_TRUE(sys.Create_ParaSys(&dev));
    EXPECT_FALSE(sys.Has_Helper());
    editor.refuse.clear();
    dev.Set_ParaM_Worker(nullptr);
    editor.calls.clear();
    ASSERT_TRUE(sys.Create_ParaSys(&dev));
    EXPECT_EQ(editor.calls, (Calls{"Create_Helper", "Editor_Load_Default_Config"}));
    EXPECT_EQ(dev.Get_ParaM_Worker(), &editor.ds);

    editor.calls.clear();
    EXPECT_TRUE(sys.Show_ParaM_Worker());
    sys.Notify_OnOff_Line(false);
    EXPECT_TRUE(sys.Refresh_Para_Form_Caption());
    EXPECT_TRUE(sys.Check_Workspace_Match_Device());
    ASSERT_TRUE(editor.ds.Create_HWC());
    EXPECT_EQ(sys.Get_Para_Form_HWC(), editor.ds.mptr_HWC.get());
    EXPECT_EQ(editor.calls, (Calls{"Editor_Show_Data_Set", "Editor_Notify_OnOff_Line 0", "Editor_Activate",
                                   "Editor_Check_Workspace_Match_Device"}));

    // Detached once; the helper that could not be freed stays known.
    editor.calls.clear();
    editor.refuse = {"Free_Helper"};
    EXPECT_TRUE(sys.Free_Para_Form());
    EXPECT_TRUE(sys.Free_Para_Form());
    EXPECT_FALSE(sys.Free_Para_Helper_Form());
    EXPECT_TRUE(sys.Has_Helper());
    editor.refuse.clear();
    EXPECT_TRUE(sys.Free_Para_Helper_Form());
    EXPECT_FALSE(sys.Has_Helper());
    EXPECT_EQ(editor.calls, (Calls{"Detach_Editor", "Free_Helper", "Free_Helper"}));
    dev.Set_Form_Registry(nullptr);
}

TEST(Param_System, FailuresNameTheStepThatFailed)
{
    param_test::temp_root();
    struct Case {
        const char* name;
        std::set<std::string> refuse, raise;
        std::string text;   // Create_ParaSys's last error
        std::string logged; // the failing step's own text, in the log
    };
    const Case cases[] = {
        {"editor refused", {"Create_Editor"}, {}, "Create Para Editor Form failed!", "Create the parameter editor failed!"},
        {"editor raised", {}, {"Create_Editor"}, "Create Para Editor Form failed!", "Create_Editor raised"},
        {"dialog refused", {"Create_Dialog"}, {}, "Create Para Dialoge Form failed!", "Create the option dialog failed!"},
        {"default configuration refused", {"Editor_Load_Default_Config"}, {}, "Load default parameters failed!",
         "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App_Ini settings;
        Recording_Para_Editor editor;
        editor.refuse = c.refuse;
        editor.raise = c.raise;
        Recording_Forms forms;
        forms.para_editor = &editor;
        Test_Device dev;
        dev.link->CloseCom();
        dev.Set_Form_Registry(&forms);
        ErrMsg::Last_Msg_Text = "before";
        param_test::Log_Capture log;
        EXPECT_FALSE(dev.Para_System().Create_ParaSys(&dev));
        EXPECT_EQ(dev.Para_System().Get_Last_Error(), c.text);
        const auto errors = log.errors();
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
        EXPECT_NE(errors[1].find(c.text), std::string::npos) << errors[1];
        dev.Set_Form_Registry(nullptr);
    }
}
