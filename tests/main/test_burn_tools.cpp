// The Burn menu's launchers start small scripts in a temporary program folder that record
// their working folder and arguments; the devices' disconnects are read from the log.
#include "main/Burn_Tools.h"

#include "app/IniCfg.h"
#include "platform/IniFile.h"
#include "tests/app/Log_Fixture.h"
#include "tests/main/tools_test_device.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using main_test::Tool_Device;

// The script's record: its working folder, then one line per argument.
struct Record {
    std::string cwd;
    std::vector<std::string> args;
};

class Burn_Tools_Test : public Log_Fixture {
protected:
    void SetUp() override
    {
        Log_Fixture::SetUp();
        ErrMsg::StartLog("test");
    }
    testsupport::Value_Scope<std::atomic<int>> language_kept{IniCfg::LangSW};

    // An executable script at the tool's place that records how it was started.
    fs::path Install_Tool(const std::string& rel)
    {
        const fs::path p = prog / rel;
        fs::create_directories(p.parent_path());
        testsupport::write_bytes(p, "#!/bin/sh\n"
                                    "d=$(dirname \"$0\")\n"
                                    "{ pwd -P; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$d/rec.tmp\"\n"
                                    "mv \"$d/rec.tmp\" \"$d/record.txt\"\n");
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }

    // Waits for the started script's record (the script is not our child; the limit is
    // only a safety net).
    static Record Wait_Record(const fs::path& tool)
    {
        const fs::path rec = tool.parent_path() / "record.txt";
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(rec) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Record r;
        std::istringstream in(testsupport::read_bytes(rec));
        std::getline(in, r.cwd);
        for (std::string l; std::getline(in, l);) r.args.push_back(l);
        return r;
    }

    // The log entries written by the launchers, the devices' disconnects and the tool-bar
    // refresh, in order.
    std::vector<std::string> Tool_Log() const
    {
        std::vector<std::string> v;
        for (auto& l : log_values())
            if (l.rfind("test device ", 0) == 0 || l.rfind("MMCONN enter DEVICE_APP::DisConnect", 0) == 0 ||
                l.rfind("Burn tool ", 0) == 0 || l == "tool bar refreshed")
                v.push_back(l);
        return v;
    }

    static std::string Here() { return fs::canonical(fs::current_path()).string(); }
};

using Drive_Tool = void (*)(const Burn_Tools::Device_List&, const std::function<void()>&);

struct Drive_Tool_Case {
    const char* name;
    Drive_Tool click;
    const char* program;
    std::vector<std::string> args;
    int caller;
};

TEST_F(Burn_Tools_Test, DriveToolsTakeEveryDeviceOffLineInProjectOrderThenStartTheirProgram)
{
    const Drive_Tool_Case cases[] = {
        {"Vel", Burn_Tools::muVelBurnFunctionClick, "Burn/VelBurn/fut", {"-m", "Vel"}, 9990303},
        {"Wik", Burn_Tools::WikFirmWareUpdateTool1Click, "Burn/VelBurn/fut", {"-m", "Wik"}, 9990304},
        {"3", Burn_Tools::FirmwareUpdateTool1Click, "Burn/GVelBurn/Firmware_Update_Tool", {}, 9990305},
        {"6", Burn_Tools::NEWFirmwareUpdateTool1Click, "Burn/GVelBurn_NEW/Firmware_Update_Tool", {}, 9990306},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ErrMsg::EndLog("test");
        fs::remove(ErrMsg::Log_File_Path());
        ErrMsg::StartLog("test");
        const fs::path tool = Install_Tool(c.program);
        fs::remove(tool.parent_path() / "record.txt");

        // The first device is on line, the second never was: both are passed to the
        // disconnect, in project order.
        Tool_Device first("first"), second("second");
        first.Connect_Link();
        c.click({&first, &second}, [] { ErrMsg::Log_Trace("tool bar refreshed"); });

        const Record r = Wait_Record(tool);
        EXPECT_EQ(r.cwd, Here());
        EXPECT_EQ(r.args, c.args);
        EXPECT_FALSE(first.On_Line());
        std::string start = "Burn tool start: " + tool.string();
        for (auto& a : c.args) start += " " + a;
        const std::string dis = "MMCONN enter DEVICE_APP::DisConnect caller=" + std::to_string(c.caller);
        EXPECT_EQ(Tool_Log(), (std::vector<std::string>{"test device first", dis, "test device second", dis,
                                                         "tool bar refreshed", start}));
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(Burn_Tools_Test, WithAnEmptyProjectTheToolStartsAfterTheToolBarRefresh)
{
    const fs::path tool = Install_Tool("Burn/GVelBurn/Firmware_Update_Tool");
    Burn_Tools::FirmwareUpdateTool1Click({}, [] { ErrMsg::Log_Trace("tool bar refreshed"); });
    EXPECT_TRUE(Wait_Record(tool).args.empty());
    EXPECT_EQ(Tool_Log(), (std::vector<std::string>{"tool bar refreshed", "Burn tool start: " + tool.string()}));
}

TEST_F(Burn_Tools_Test, KipToolLeavesTheDevicesOnLine)
{
    const fs::path tool = Install_Tool("Burn/KipBurn/Vadoz-Kip Firmware Upgrade Tool");
    Tool_Device dev("kip");
    dev.Connect_Link();
    Burn_Tools::N17Click();
    const Record r = Wait_Record(tool);
    EXPECT_EQ(r.cwd, Here());
    EXPECT_TRUE(r.args.empty());
    EXPECT_TRUE(dev.On_Line());
    EXPECT_EQ(Tool_Log(), (std::vector<std::string>{"Burn tool start: " + tool.string()}));
}

TEST_F(Burn_Tools_Test, EncoderToolRunsInItsOwnFolderWithoutArguments)
{
    const fs::path tool = Install_Tool("Burn/Encoder/encfwtool");
    Burn_Tools::muEncoderUpdateToolClick();
    const Record r = Wait_Record(tool);
    EXPECT_EQ(r.cwd, fs::canonical(prog / "Burn/Encoder").string());
    EXPECT_TRUE(r.args.empty());
}

TEST_F(Burn_Tools_Test, ProgramsComeFromTheBurnSettings)
{
    platform::IniFile ini(user / "APP.ini");
    const fs::path elsewhere = user / "tools/my fut";
    ini.WriteString("Burn", "VelBurn", elsewhere.string());
    ini.WriteString("Burn", "Encoder", "Other/enc");
    platform::IniFile* saved = IniCfg::pAppIni;
    IniCfg::pAppIni = &ini;
    const fs::path enc = Install_Tool("Other/enc");
    fs::create_directories(elsewhere.parent_path());
    testsupport::write_bytes(elsewhere, testsupport::read_bytes(enc));
    fs::permissions(elsewhere, fs::perms::owner_all);

    Burn_Tools::WikFirmWareUpdateTool1Click({}, {});
    Burn_Tools::muEncoderUpdateToolClick();
    IniCfg::pAppIni = saved;
    EXPECT_EQ(Wait_Record(elsewhere).args, (std::vector<std::string>{"-m", "Wik"}));
    EXPECT_EQ(Wait_Record(enc).cwd, fs::canonical(prog / "Other").string());
}

TEST_F(Burn_Tools_Test, AProgramThatCannotStartIsNamedWithTheReason)
{
    // Not there at all, and there but not executable.
    const fs::path plain = prog / "Burn/GVelBurn_NEW/Firmware_Update_Tool";
    fs::create_directories(plain.parent_path());
    testsupport::write_bytes(plain, "not a program");
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);

    Tool_Device dev("dev");
    dev.Connect_Link();
    Burn_Tools::muVelBurnFunctionClick({&dev}, {});
    Burn_Tools::NEWFirmwareUpdateTool1Click({}, {});
    Burn_Tools::muEncoderUpdateToolClick();
    EXPECT_EQ(ui.messages,
              (std::vector<std::string>{
                  "Vel Burn: " + (prog / "Burn/VelBurn/fut").string() + " could not be started: No such file or directory",
                  "Vel Burn: " + plain.string() + " could not be started: Permission denied",
                  (prog / "Burn/Encoder/encfwtool").string() + " could not be started: No such file or directory"}));
    EXPECT_FALSE(dev.On_Line());   // the devices went off line before the start was tried
}

TEST_F(Burn_Tools_Test, AnErrorOfADisconnectEndsTheHandlerBeforeAnythingStarts)
{
    const fs::path tool = Install_Tool("Burn/VelBurn/fut");
    Tool_Device first("first"), second("second");
    second.Connect_Link();
    first.throw_on_disconnect = true;
    Burn_Tools::muVelBurnFunctionClick({&first, &second}, [] { ErrMsg::Log_Trace("tool bar refreshed"); });
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Vel Burn: port vanished"}));
    EXPECT_TRUE(second.On_Line());
    EXPECT_EQ(Tool_Log(), (std::vector<std::string>{"test device first"}));
}

TEST_F(Burn_Tools_Test, GuidesOpenInTheLanguageOfTheUserInterface)
{
    using Click = void (*)();
    struct Row {
        Click click;
        const char* cht;   // language 1
        const char* chs;   // language 2
        const char* rest;  // English (0) and every index above 2
    };
    const Row rows[] = {
        {Burn_Tools::VelFirmwareUpdateToolUserGuide1Click, "Burn/VelBurn/Vel_V2_1Firmware_Update_Guide_CHT.pdf",
         "Burn/VelBurn/Vel_V2_1Firmware_Update_Guide_CHS.pdf", "Burn/VelBurn/Vel_V2_1Firmware_Update_Guide_ENG.pdf"},
        {Burn_Tools::WikFirmwareUpdateToolUserGuide1Click, "Burn/VelBurn/Wik_V2_1Firmware_Update_Guide_CHT.pdf",
         "Burn/VelBurn/Wik_V2_1Firmware_Update_Guide_CHS.pdf", "Burn/VelBurn/Wik_V2_1Firmware_Update_Guide_ENG.pdf"},
        // The current-generation guides exist in the two Chinese editions only.
        {Burn_Tools::FirmwareUpdateToolUserGuide1Click, "Burn/GVelBurn/Manual/V3_0Firmware_Update_Guide_CHT.pdf",
         "Burn/GVelBurn/Manual/V3_0Firmware_Update_Guide_CHS.pdf",
         "Burn/GVelBurn/Manual/V3_0Firmware_Update_Guide_CHT.pdf"},
        {Burn_Tools::NEWFirmwareUpdateToolUserGuide1Click, "Burn/GVelBurn_NEW/Manual/V3_0Firmware_Update_Guide_CHT.pdf",
         "Burn/GVelBurn_NEW/Manual/V3_0Firmware_Update_Guide_CHS.pdf",
         "Burn/GVelBurn_NEW/Manual/V3_0Firmware_Update_Guide_CHT.pdf"},
        // The driver guide: Traditional Chinese, else English (Simplified Chinese too).
        {Burn_Tools::muDriverInstallGuideClick, "Document/Kvr-Vel USB Driver Installation Guide_TC.pdf",
         "Document/Kvr-Vel USB Driver Installation Guide_EN.pdf", "Document/Kvr-Vel USB Driver Installation Guide_EN.pdf"},
    };
    for (const auto& row : rows) {
        for (int lang : {0, 1, 2, 3, 7}) {
            SCOPED_TRACE(std::string(row.cht) + " language " + std::to_string(lang));
            IniCfg::LangSW = lang;
            ui.helps.clear();
            row.click();
            const char* want = lang == 1 ? row.cht : lang == 2 ? row.chs : row.rest;
            EXPECT_EQ(ui.helps, (std::vector<std::string>{(prog / want).string()}));
        }
    }
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
