#include "main/Burn_Tools.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"
#include "platform/AppPaths.h"
#include "platform/Process.h"
#include "platform/UiService.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <source_location>
#include <unistd.h>

namespace Burn_Tools {
namespace {

namespace fs = std::filesystem;

const char* const kPrefix = "Vel Burn: ";

struct Tool_Setting {
    const char* key;
    const char* def;
};
constexpr Tool_Setting kSettings[] = {
    {"VelBurn", "Burn/VelBurn/fut"},
    {"GVelBurn", "Burn/GVelBurn/Firmware_Update_Tool"},
    {"GVelBurn_NEW", "Burn/GVelBurn_NEW/Firmware_Update_Tool"},
    {"KipBurn", "Burn/KipBurn/Vadoz-Kip Firmware Upgrade Tool"},
    {"Encoder", "Burn/Encoder/encfwtool"},
};

// Why a program that could not be started did not start, in the words of the system
// (the desktop shell would have said so itself).
std::string Start_Failure_Reason(const fs::path& program)
{
    if (::access(program.c_str(), F_OK) != 0 || ::access(program.c_str(), X_OK) != 0) return std::strerror(errno);
    return "it could not be run";
}

// Starts the program, not waited for; where it cannot start, the message box names it and
// the reason. The start is logged so that a support log shows what ran when.
bool Start(const fs::path& program, const std::vector<std::string>& args, const fs::path& working_dir,
           const std::string& prefix)
{
    std::string line = "Burn tool start: " + program.string();
    for (auto& a : args) line += " " + a;
    ErrMsg::Log_Trace(line);
    if (platform::start_detached(program.string(), args, working_dir)) return true;
    const std::string reason = Start_Failure_Reason(program);
    ErrMsg::Log_Trace("Burn tool not started: " + program.string() + ": " + reason);
    MyShowMessage(prefix + program.string() + " could not be started: " + reason);
    return false;
}

void Report(const char* method, const std::string& text, const std::source_location& at)
{
    ErrMsg::Log_Err(400, text, "", std::string("TMain_F::") + method, static_cast<int>(at.line()));
    MyShowMessage(kPrefix + text);
}

void Run_Drive_Tool(const char* method, const Device_List& devices, int caller,
                    const std::function<void()>& UpdateToolBarStatus, const std::string& key,
                    const std::vector<std::string>& args,
                    const std::source_location& at = std::source_location::current())
{
    try {
        // Every device goes off line, those already off line too: the tool is about to
        // open the drives' ports.
        for (DEVICE_APP* dev : devices)
            if (dev) dev->DisConnect(caller);
        if (UpdateToolBarStatus) UpdateToolBarStatus();
        Start(Tool_Program(key), args, {}, kPrefix);
    } catch (const std::exception& e) {
        Report(method, e.what(), at);
    } catch (...) {
        Report(method, "UNKE", at);
    }
}

// The guide for the language of the user interface: index 1 Traditional Chinese, 2
// Simplified Chinese, any other the default.
void Open_Guide(const char* method, const char* cht, const char* chs, const char* other,
                const std::source_location& at = std::source_location::current())
{
    try {
        const int lang = IniCfg::LangSW.load();
        const char* rel = lang == 1 ? cht : lang == 2 ? chs : other;
        platform::ui().open_help(platform::AppPaths::program_path(rel).string());
    } catch (const std::exception& e) {
        Report(method, e.what(), at);
    } catch (...) {
        Report(method, "UNKE", at);
    }
}

} // namespace

fs::path Tool_Program(const std::string& key)
{
    std::string rel;
    for (auto& s : kSettings)
        if (key == s.key) rel = s.def;
    if (IniCfg::pAppIni) rel = IniCfg::pAppIni->ReadString("Burn", key, rel);
    return platform::AppPaths::program_path(rel);
}

void muVelBurnFunctionClick(const Device_List& devices, const std::function<void()>& UpdateToolBarStatus)
{
    Run_Drive_Tool("muVelBurnFunctionClick", devices, Caller_Vel, UpdateToolBarStatus, "VelBurn", {"-m", "Vel"});
}

void WikFirmWareUpdateTool1Click(const Device_List& devices, const std::function<void()>& UpdateToolBarStatus)
{
    Run_Drive_Tool("WikFirmWareUpdateTool1Click", devices, Caller_Wik, UpdateToolBarStatus, "VelBurn", {"-m", "Wik"});
}

void FirmwareUpdateTool1Click(const Device_List& devices, const std::function<void()>& UpdateToolBarStatus)
{
    Run_Drive_Tool("FirmwareUpdateTool1Click", devices, Caller_GVel, UpdateToolBarStatus, "GVelBurn", {});
}

void NEWFirmwareUpdateTool1Click(const Device_List& devices, const std::function<void()>& UpdateToolBarStatus)
{
    Run_Drive_Tool("NEWFirmwareUpdateTool1Click", devices, Caller_GVel_NEW, UpdateToolBarStatus, "GVelBurn_NEW", {});
}

void N17Click()
{
    try {
        Start(Tool_Program("KipBurn"), {}, {}, kPrefix);
    } catch (const std::exception& e) {
        Report("N17Click", e.what(), std::source_location::current());
    } catch (...) {
        Report("N17Click", "UNKE", std::source_location::current());
    }
}

void muEncoderUpdateToolClick()
{
    try {
        const fs::path program = Tool_Program("Encoder");
        Start(program, {}, program.parent_path(), "");
    } catch (...) {
        // Nothing else to report: a failed start has said so already.
    }
}

void VelFirmwareUpdateToolUserGuide1Click()
{
    Open_Guide("VelFirmwareUpdateToolUserGuide1Click", "Burn/VelBurn/Vel_V2_1Firmware_Update_Guide_CHT.pdf",
               "Burn/VelBurn/Vel_V2_1Firmware_Update_Guide_CHS.pdf", "Burn/VelBurn/Vel_V2_1Firmware_Update_Guide_ENG.pdf");
}

void WikFirmwareUpdateToolUserGuide1Click()
{
    Open_Guide("WikFirmwareUpdateToolUserGuide1Click", "Burn/VelBurn/Wik_V2_1Firmware_Update_Guide_CHT.pdf",
               "Burn/VelBurn/Wik_V2_1Firmware_Update_Guide_CHS.pdf", "Burn/VelBurn/Wik_V2_1Firmware_Update_Guide_ENG.pdf");
}

// The current-generation guides have no English edition: every language but Simplified
// Chinese gets the Traditional Chinese one.
void FirmwareUpdateToolUserGuide1Click()
{
    Open_Guide("FirmwareUpdateToolUserGuide1Click", "Burn/GVelBurn/Manual/V3_0Firmware_Update_Guide_CHT.pdf",
               "Burn/GVelBurn/Manual/V3_0Firmware_Update_Guide_CHS.pdf",
               "Burn/GVelBurn/Manual/V3_0Firmware_Update_Guide_CHT.pdf");
}

void NEWFirmwareUpdateToolUserGuide1Click()
{
    Open_Guide("NEWFirmwareUpdateToolUserGuide1Click", "Burn/GVelBurn_NEW/Manual/V3_0Firmware_Update_Guide_CHT.pdf",
               "Burn/GVelBurn_NEW/Manual/V3_0Firmware_Update_Guide_CHS.pdf",
               "Burn/GVelBurn_NEW/Manual/V3_0Firmware_Update_Guide_CHT.pdf");
}

// The driver guide has two editions: Traditional Chinese, and English for everyone else.
void muDriverInstallGuideClick()
{
    try {
        const char* rel = IniCfg::LangSW.load() == 1 ? "Document/Kvr-Vel USB Driver Installation Guide_TC.pdf"
                                                      : "Document/Kvr-Vel USB Driver Installation Guide_EN.pdf";
        platform::ui().open_help(platform::AppPaths::program_path(rel).string());
    } catch (...) {
        // Reports nothing, as the other documents of the Help menu.
    }
}

} // namespace Burn_Tools
