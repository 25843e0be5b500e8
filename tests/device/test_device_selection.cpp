// The end of a connection sequence (the parameter system built, the device made current
// and selected, the on-line state passed on), the device's own flags, freeing a selected
// device, and the project that owns the devices.
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "tests/device/device_app_fake.h"
#include "tests/device/device_test_util.h"
#include "tests/param/para_editor_fake.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using device_test::Recording_Forms;
using device_test::Test_Device;
using Calls = std::vector<std::string>;

// An editor registration that also notes whether the device said it was building.
class Building_Editor : public param_test::Recording_Para_Editor {
public:
    DEVICE_APP* dev = nullptr;
    bool building_seen = false;
    bool Create_Editor(DEVICE_APP& d) override
    {
        building_seen = d.bParaSysBuilding;
        return Recording_Para_Editor::Create_Editor(d);
    }
};

struct App_Ini {
    platform::IniFile ini{device_test::temp_root() / "user" / "APP_selection.ini"};
    testsupport::Value_Scope<platform::IniFile*> in_use{IniCfg::pAppIni, &ini};
};

} // namespace

TEST(DeviceSelection, ANewDeviceHasItsFlagsAtRest)
{
    device_test::temp_root();
    Test_Device dev;
    EXPECT_FALSE(dev.bGainTuning_COM_SP);
    EXPECT_FALSE(dev.bParaSysBuilding);
    EXPECT_TRUE(dev.bTreeExpanded);
}

TEST(DeviceSelection, BuildingTheParameterSystemEndsTheConnectionAndPassesTheLinkStateOn)
{
    device_test::temp_root();
    App_Ini app;
    struct Case {
        int mode;
        bool open;
        const char* notice;   // the on-line notice the editor gets last, or none
    };
    // The editor made here has had its first fill: on line, that asked the load question
    // already, so no on-line notice asks it again.
    const Case cases[] = {
        {0, true, nullptr},
        {1, false, "Editor_Notify_OnOff_Line 0"},
        {2, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Recording_Forms forms;
        Building_Editor editor;
        forms.para_editor = &editor;
        Test_Device dev;
        dev.Set_Form_Registry(&forms);
        dev.link->bOpen = c.open;
        dev.bConnecting = false;
        selectedDevice = nullptr;
        Current_DevApp = nullptr;

        EXPECT_TRUE(dev.Create_Para_System(c.mode));
        EXPECT_TRUE(editor.building_seen);
        EXPECT_FALSE(dev.bParaSysBuilding);
        EXPECT_FALSE(dev.bConnecting);
        EXPECT_EQ(selectedDevice, &dev);
        EXPECT_EQ(Current_DevApp, &dev);
        ASSERT_FALSE(editor.calls.empty());
        EXPECT_EQ(editor.calls.front(), "Create_Editor");
        const bool noticed = editor.calls.back().rfind("Editor_Notify_OnOff_Line", 0) == 0;
        if (c.notice)
            EXPECT_EQ(editor.calls.back(), c.notice);
        else
            EXPECT_FALSE(noticed) << editor.calls.back();
        dev.Set_Form_Registry(nullptr);
    }
}

TEST(DeviceSelection, AParameterSystemThatCannotBeBuiltRaisesAndSelectsNothing)
{
    device_test::temp_root();
    Recording_Forms forms;
    Building_Editor editor;
    editor.refuse = {"Create_Editor"};
    forms.para_editor = &editor;
    Test_Device dev;
    dev.Set_Form_Registry(&forms);
    selectedDevice = nullptr;
    Current_DevApp = nullptr;
    try {
        dev.Create_Para_System(0);
        ADD_FAILURE() << "no error";
    } catch (const platform::app_error& e) {
        EXPECT_EQ(std::string(e.what()), "Create Parameter System failed! :Create Para Editor Form failed!");
    }
    EXPECT_FALSE(dev.bParaSysBuilding);
    EXPECT_TRUE(dev.bConnecting);   // the sequence did not end
    EXPECT_EQ(selectedDevice, nullptr);
    EXPECT_EQ(Current_DevApp, nullptr);
    dev.Set_Form_Registry(nullptr);
}

TEST(DeviceSelection, FreeingTheSelectedDeviceClearsBothReferences)
{
    device_test::temp_root();
    auto dev = std::make_unique<Test_Device>();
    dev->Create_Para_System(0);   // no registry: nothing to build
    ASSERT_EQ(selectedDevice, dev.get());
    ASSERT_EQ(Current_DevApp, dev.get());
    dev.reset();
    EXPECT_EQ(selectedDevice, nullptr);
    EXPECT_EQ(Current_DevApp, nullptr);
}

namespace {
// A device that writes what happens to it into the test's list.
class Listed_Device : public Test_Device {
public:
    Listed_Device(std::string n, Calls& log, Project& p) : name(std::move(n)), log_(log), project_(p) {}
    ~Listed_Device() override { log_.push_back(name + " freed"); }
    bool DisConnect(int caller) override
    {
        bool listed = false;
        for (Device* d : project_.DevVector) listed |= d == this;
        log_.push_back(name + " disconnect " + std::to_string(caller) + (listed ? " (still listed)" : ""));
        return Test_Device::DisConnect(caller);
    }
    int lang = -1;
    std::string name;

private:
    Calls& log_;
    Project& project_;
};
} // namespace

TEST(ProjectList, ClearingDisconnectsAndFreesEachDeviceInOrderAfterTakingItOut)
{
    device_test::temp_root();
    Calls log;
    auto project = std::make_unique<Project>();
    EXPECT_EQ(project->sProjectName, "Device List");
    EXPECT_FALSE(project->bSaved);
    for (const char* n : {"first", "second"}) project->DevVector.push_back(new Listed_Device(n, log, *project));
    project->DevVector.insert(project->DevVector.begin() + 1, nullptr);   // passed over
    selectedDevice = project->DevVector.back();

    project->ClearDevices();
    EXPECT_TRUE(project->DevVector.empty());
    EXPECT_EQ(log, (Calls{"first disconnect 9990101", "first freed", "second disconnect 9990101", "second freed"}));
    EXPECT_EQ(selectedDevice, nullptr);

    // Destroying the project frees what it still holds.
    log.clear();
    project->DevVector.push_back(new Listed_Device("third", log, *project));
    project.reset();
    EXPECT_EQ(log, (Calls{"third disconnect 9990101", "third freed"}));
}

TEST(FieldManager, DebugPrintListsTheCachedFilesInOrder)
{
    device_test::temp_root();
    ErrMsg::StartLog("field manager test");
    CPARA_FIELD_MANAGER::Free_All();
    CPARA_FIELD_MANAGER::Lang_File_List.push_back({"Fam_A\\ParaField_0.ini", nullptr});
    CPARA_FIELD_MANAGER::Lang_File_List.push_back({"Fam_B\\ParaField_1.ini", nullptr});
    testsupport::Log_Capture cap;
    CPARA_FIELD_MANAGER::Debug_Print();
    EXPECT_EQ(cap.entries_starting({"=====", "["}),
              (Calls{"====== CPARA_FIELD_MANAGER::Debug_Print ======", "[0] file=Fam_A\\ParaField_0.ini",
                     "[1] file=Fam_B\\ParaField_1.ini"}));
    CPARA_FIELD_MANAGER::Free_All();
    ErrMsg::EndLog("field manager test");
}
