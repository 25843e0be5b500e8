// The Burn menu's firmware tools and their guides, and the Help menu's driver guide:
// the main window's handlers, built as functions of their own so that they run and are
// tested without a window.
//
// Each program is an APP.ini [Burn] setting, relative to the program folder (or absolute):
//   VelBurn      "Burn/VelBurn/fut"                                  (Vel and Wik tools)
//   GVelBurn     "Burn/GVelBurn/Firmware_Update_Tool"                (.Vel3 ... .Bry3)
//   GVelBurn_NEW "Burn/GVelBurn_NEW/Firmware_Update_Tool"            (.Vel6 ... .Bry6)
//   KipBurn      "Burn/KipBurn/Vadoz-Kip Firmware Upgrade Tool"
//   Encoder      "Burn/Encoder/encfwtool"                            (ours)
// Programs are started with an argument vector, never through a shell, and not waited for.
// The four drive-firmware tools first take every device of the project off line, in
// project order, with the tool's caller code, because they open the drives' ports
// themselves; the user brings the devices on line again afterwards.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class DEVICE_APP;

namespace Burn_Tools {

// The project's devices in project order (DevVector).
using Device_List = std::vector<DEVICE_APP*>;

// Caller codes the devices log when a tool takes them off line.
constexpr int Caller_Vel = 9990303;
constexpr int Caller_Wik = 9990304;
constexpr int Caller_GVel = 9990305;
constexpr int Caller_GVel_NEW = 9990306;

// A tool's program: the [Burn] setting resolved against the program folder.
std::filesystem::path Tool_Program(const std::string& key);

// Vel Firmware Update Tool: "-m", "Vel".
void muVelBurnFunctionClick(const Device_List& devices, const std::function<void()>& UpdateToolBarStatus);
// Wik FirmWare Update Tool: the same program with "-m", "Wik".
void WikFirmWareUpdateTool1Click(const Device_List& devices, const std::function<void()>& UpdateToolBarStatus);
// Firmware Update Tool for .Vel3 / .Wik3 / .Dov3 / .Bry3.
void FirmwareUpdateTool1Click(const Device_List& devices, const std::function<void()>& UpdateToolBarStatus);
// Firmware Update Tool for .Vel6 / .Wik6 / .Dov6 / .Bry6.
void NEWFirmwareUpdateTool1Click(const Device_List& devices, const std::function<void()>& UpdateToolBarStatus);
// The Kip tool: leaves the devices on line and the tool bar as it is.
void N17Click();
// encfwtool, in its own folder, without arguments; opens the drive's port itself.
void muEncoderUpdateToolClick();

// The guides, in the language of the user interface.
void VelFirmwareUpdateToolUserGuide1Click();
void WikFirmwareUpdateToolUserGuide1Click();
void FirmwareUpdateToolUserGuide1Click();
void NEWFirmwareUpdateToolUserGuide1Click();
void muDriverInstallGuideClick();

} // namespace Burn_Tools
