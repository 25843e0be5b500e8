// The main window's device selection and function buttons: the device list, the function
// tool bar, the mode box, the status tick, and the items of the menus that hand over to the
// tools, help and firmware commands.
#include "main/TMain_F.h"
#include "main/TMain_F_Local.h"

#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "app/TAPP_Settings_F.h"
#include "app/App_Form_Registry.h"
#include "device/Device.h"
#include "device/Help_Topics.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/Burn_Tools.h"
#include "main/Diag_Threads.h"
#include "main/TProjectTree_F.h"
#include "main/Tools_Menu.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/UiService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tmain_local;

namespace {
// The program-wide tool windows by the kind names of the tools menu.
bool open_program_form(const char* kind)
{
    const std::string k = kind ? kind : "";
    if (k == Tools_Menu::Kind_Encoder_Tool) return Open_App_Form(App_Form_Kind::Encoder_Tool);
    if (k == Tools_Menu::Kind_COM_Tool) return Open_App_Form(App_Form_Kind::COM_Tool);
    if (k == Tools_Menu::Kind_Log_Tool) return Open_App_Form(App_Form_Kind::Log_Tool);
    return false;
}
} // namespace

// ---------------- device selection and function buttons ----------------
void TMain_F::Show_Error_Untitled(const std::string& text)
{
    prompt().message_box(this, QMessageBox::NoIcon, QString(), QString::fromStdString(text), QMessageBox::Ok);
}

void TMain_F::muSearchDeviceClick()
{
    guarded(this, "TMain_F::muSearchDeviceClick", [] {
        if (App_Forms() && App_Forms()->Is_Open(App_Form_Kind::ScanDevice)) return;
        Open_App_Form(App_Form_Kind::ScanDevice);
    });
}

void TMain_F::muNewProjectClick()
{
    try {
        Query_Close_Project();
        // The old project goes with its devices (each disconnected first), so nothing
        // keeps a link or a window of a device no list shows any more.
        Project* old = currentProject;
        currentProject = new Project;
        delete old;
        FileAddNewDeviceExecute();
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        Rebuild_Tools_Menu();
    } catch (const std::exception& e) {
        Show_Error_Untitled(e.what());
    }
}

void TMain_F::cbxDevListChange()
{
    try {
        const int i = cbxDevList->currentIndex();
        if (!currentProject || i < 0 || size_t(i) >= currentProject->DevVector.size())
            throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
        selectedDevice = currentProject->DevVector[size_t(i)];
        DEVICE_APP::ParaListNodeClick(selectedDevice);
    } catch (const std::exception& e) {
        // The framework's error box; the selection stays as it was.
        platform::ui().show_error_box(e.what());
    }
}

void TMain_F::tbtScopeClick()
{
    guarded(this, "TMain_F::tbtScopeClick", [] { DEVICE_APP::ScopeNodeClick(selectedDevice); });
}
void TMain_F::tbtParaListClick()
{
    guarded(this, "TMain_F::tbtParaListClick", [] { DEVICE_APP::ParaListNodeClick(selectedDevice); });
}
void TMain_F::tbtDIOClick()
{
    guarded(this, "TMain_F::tbtDIOClick", [] { DEVICE_APP::DIONodeClick(selectedDevice); });
}
void TMain_F::tbtGainTuneClick()
{
    guarded(this, "TMain_F::tbtGainTuneClick", [] { DEVICE_APP::GainNodeClick(selectedDevice); });
}
void TMain_F::tbtSysDistClick()
{
    guarded(this, "TMain_F::tbtSysDistClick", [] { DEVICE_APP::SystemAnalysisNodeClick(selectedDevice); });
}
void TMain_F::tbtPrEditorClick()
{
    guarded(this, "TMain_F::tbtPrEditorClick", [] { DEVICE_APP::PRModeNodeClick(selectedDevice); });
}

void TMain_F::cmbModeSelectChange()
{
    DEVICE_APP* dev = selectedDevice;
    if (!dev) return Show_Error_Untitled("Don't select any Device");
    try {
        int32_t v = 0;
        bool modified = false;
        if (!dev->PARA_Get_Value_Sync_DS(0, 1, 1, v, modified))
            throw platform::app_error(dev->Get_Last_Error().empty() ? "P1.001 not found!" : dev->Get_Last_Error());
        v = int32_t((uint32_t(v) & 0xFFFFFF00u) | (uint32_t(cmbModeSelect->currentIndex()) & 0xFFu));
        if (!dev->PARA_Set_Value_Sync_DS(0, 1, 1, v, true)) throw platform::app_error(dev->Get_Last_Error());
        if (dev->IsPRMode(0))
            if (Device_Form_Registry* forms = dev->Get_Form_Registry(); forms && forms->Is_Open(Device_Form_Kind::PrMode))
                forms->Close(Device_Form_Kind::PrMode);
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        Activate_MDI_Children();
    } catch (const std::exception& e) {
        Show_Error_Untitled(e.what());
    }
}

void TMain_F::Timer_Status_ScanTimer()
{
    if (!ProjectTree_F) return;
    try {
        ProjectTree_F->Refresh_All_Basic_Status();
        DEVICE_APP* dev = selectedDevice;
        if (!dev) {
            ProjectTree_F->Refresh_Selected_Device_Status(nullptr, false);
            return;
        }
        if (bStatusScanBusy) {
            Add_Msg_Time("Timer Status doing...");
            return;
        }
        const int index = Status_Image();
        Set_Status_Image(index < 0 ? 0 : (index + 1) % 8);
        bStatusScanBusy = true;
        ProjectTree_F->Refresh_Selected_Device_Status(dev, true);
        // The editor's note line tells whether its parameters still match this drive.
        if (dev->Para_System().Has_Editor()) dev->Para_System().Check_Workspace_Match_Device();
        // The test loop toggles the servo of the selected drive; it runs only after the
        // developer options window was confirmed in this run.
        if (APP_Settings_F && APP_Settings_F->cbxRunTestLoop->isChecked() && bGod_Confirmed) {
            if (!bTestLoopStarted) {
                bTestLoopStarted = true;
                nTestLoopLast = platform::tick_count();
            } else {
                const uint32_t now = platform::tick_count();
                if (uint32_t(now - nTestLoopLast) > 500) {
                    dev->CMD_write_para(0, 2, 30, (nTestLoopCount % 2) ? 1 : 0);
                    ++nTestLoopCount;
                    nTestLoopLast = platform::tick_count();
                }
            }
        }
        ProjectTree_F->Select_Device_Node(selectedDevice);
    } catch (...) {
    }
    bStatusScanBusy = false;
}
void TMain_F::stSelectedClick()
{
    Diag_Threads::Thread_Sources src;
    src.MainApp_BG_Thrd = MainApp_BG_Thrd;
    src.selectedDevice = selectedDevice;
    src.thrdParaM = [](DEVICE_APP& d) { return d.Para_System().Get_Editor_Thread(); };
    src.box = [this](const std::string& text, const std::string& title) {
        prompt().message_box(this, QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                             QMessageBox::Ok);
    };
    Diag_Threads::stSelectedClick([this] { Rebuild_Window_Tabs(); }, src);
}
void TMain_F::actEnableDebugExecute()
{
    Diag_Threads::actEnableDebugExecute();
}
void TMain_F::DebugTest1Click()
{
    std::vector<Tools_Menu::Stack_Entry> entries;
    for (const QPointer<QWidget>& f : formStack)
        if (f) entries.push_back({f->metaObject()->className(), f->objectName().toStdString()});
    Tools_Menu::DebugTest1Click(&entries);
}
void TMain_F::muLagEngClick()
{
    guarded(this, "TMain_F::muLagEngClick", [&] { Help_Menu::muLagEngClick([this] { Language_Change(); }); });
}
void TMain_F::muLagBig5Click()
{
    guarded(this, "TMain_F::muLagBig5Click", [&] { Help_Menu::muLagBig5Click([this] { Language_Change(); }); });
}
void TMain_F::muLagGBClick()
{
    guarded(this, "TMain_F::muLagGBClick", [&] { Help_Menu::muLagGBClick([this] { Language_Change(); }); });
}
void TMain_F::muLagTurkClick()
{
    guarded(this, "TMain_F::muLagTurkClick", [&] { Help_Menu::muLagTurkClick([this] { Language_Change(); }); });
}
void TMain_F::muLagKorClick()
{
    guarded(this, "TMain_F::muLagKorClick", [&] { Help_Menu::muLagKorClick([this] { Language_Change(); }); });
}
void TMain_F::muLagThaiClick()
{
    guarded(this, "TMain_F::muLagThaiClick", [&] { Help_Menu::muLagThaiClick([this] { Language_Change(); }); });
}
void TMain_F::muGermanClick()
{
    guarded(this, "TMain_F::muGermanClick", [&] { Help_Menu::muGermanClick([this] { Language_Change(); }); });
}
void TMain_F::muJapaneseClick()
{
    guarded(this, "TMain_F::muJapaneseClick", [&] { Help_Menu::muJapaneseClick([this] { Language_Change(); }); });
}
void TMain_F::muLagSetClick()
{
    guarded(this, "TMain_F::muLagSetClick", [&] { Help_Menu::muLagSetClick([this] { Language_Change(); }); });
}
void TMain_F::muTopicClick()
{
    guarded(this, "TMain_F::muTopicClick", [&] { Help_Menu::muTopicClick(); });
}
void TMain_F::muParaHelpClick()
{
    guarded(this, "TMain_F::muParaHelpClick", [&] { Help_Menu::muParaHelpClick(selectedDevice ? &selectedDevice->DevInf : nullptr); });
}
void TMain_F::muDriverInstallGuideClick()
{
    guarded(this, "TMain_F::muDriverInstallGuideClick", [&] { Burn_Tools::muDriverInstallGuideClick(); });
}
void TMain_F::muBulletin1Click()
{
    Tools_Menu::muBulletin1Click();
}
void TMain_F::CheckUpdate1Click()
{
    Tools_Menu::CheckUpdate1Click();
}
void TMain_F::muSupportClick()
{
    guarded(this, "TMain_F::muSupportClick", [&] { Help_Menu::muSupportClick(); });
}
void TMain_F::muVadozServoManualClick()
{
    guarded(this, "TMain_F::muVadozServoManualClick", [&] { Help_Menu::muVadozServoManualClick(); });
}
void TMain_F::muVadozSoftOprationManualClick()
{
    guarded(this, "TMain_F::muVadozSoftOprationManualClick", [&] { Help_Menu::muVadozSoftOprationManualClick(); });
}
void TMain_F::muVersionChangeClick()
{
    guarded(this, "TMain_F::muVersionChangeClick", [&] { Help_Menu::muVersionChangeClick(); });
}
void TMain_F::muCompareParaClick()
{
    Tools_Menu::muCompareParaClick();
}
void TMain_F::muCoggingTableClick()
{
    guarded(this, "TMain_F::muCoggingTableClick", [&] { DEVICE_APP::Open_CoggingTable_Form(selectedDevice); });
}
void TMain_F::EncoderTool1Click()
{
    Tools_Menu::EncoderTool1Click(open_program_form);
}
void TMain_F::COMMTool1Click()
{
    Tools_Menu::COMMTool1Click(open_program_form);
}
void TMain_F::LogTool1Click()
{
    Tools_Menu::LogTool1Click(open_program_form);
}
void TMain_F::ForceSensor1Click()
{
    Tools_Menu::ForceSensor1Click();
}
void TMain_F::muEncoderUpdateToolClick()
{
    guarded(this, "TMain_F::muEncoderUpdateToolClick", [&] { Burn_Tools::muEncoderUpdateToolClick(); });
}
void TMain_F::muVelBurnFunctionClick()
{
    guarded(this, "TMain_F::muVelBurnFunctionClick", [&] { Burn_Tools::muVelBurnFunctionClick(Project_Devices(), [this] { UpdateToolBarStatus(); }); });
}
void TMain_F::VelFirmwareUpdateToolUserGuide1Click()
{
    guarded(this, "TMain_F::VelFirmwareUpdateToolUserGuide1Click", [&] { Burn_Tools::VelFirmwareUpdateToolUserGuide1Click(); });
}
void TMain_F::WikFirmWareUpdateTool1Click()
{
    guarded(this, "TMain_F::WikFirmWareUpdateTool1Click", [&] { Burn_Tools::WikFirmWareUpdateTool1Click(Project_Devices(), [this] { UpdateToolBarStatus(); }); });
}
void TMain_F::WikFirmwareUpdateToolUserGuide1Click()
{
    guarded(this, "TMain_F::WikFirmwareUpdateToolUserGuide1Click", [&] { Burn_Tools::WikFirmwareUpdateToolUserGuide1Click(); });
}
void TMain_F::FirmwareUpdateTool1Click()
{
    guarded(this, "TMain_F::FirmwareUpdateTool1Click", [&] { Burn_Tools::FirmwareUpdateTool1Click(Project_Devices(), [this] { UpdateToolBarStatus(); }); });
}
void TMain_F::FirmwareUpdateToolUserGuide1Click()
{
    guarded(this, "TMain_F::FirmwareUpdateToolUserGuide1Click", [&] { Burn_Tools::FirmwareUpdateToolUserGuide1Click(); });
}
void TMain_F::NEWFirmwareUpdateTool1Click()
{
    guarded(this, "TMain_F::NEWFirmwareUpdateTool1Click", [&] { Burn_Tools::NEWFirmwareUpdateTool1Click(Project_Devices(), [this] { UpdateToolBarStatus(); }); });
}
void TMain_F::NEWFirmwareUpdateToolUserGuide1Click()
{
    guarded(this, "TMain_F::NEWFirmwareUpdateToolUserGuide1Click", [&] { Burn_Tools::NEWFirmwareUpdateToolUserGuide1Click(); });
}
void TMain_F::N17Click()
{
    guarded(this, "TMain_F::N17Click", [&] { Burn_Tools::N17Click(); });
}
void TMain_F::ToolButton11Click()
{
    Tools_Menu::ToolButton11Click();
}
void TMain_F::ToolButton12Click()
{
    Tools_Menu::ToolButton12Click(open_program_form);
}
