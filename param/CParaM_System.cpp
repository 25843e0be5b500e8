#include "param/CParaM_System.h"

#include "Communication/BASE_COMM.h"
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"
#include "device/Device_Form_Registry.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <filesystem>
#include <system_error>

namespace {
// The modal result of a confirmed dialog.
constexpr int MODAL_OK = 1;
} // namespace

CParaM_System::~CParaM_System()
{
    Free_Para_DS();
    Free_Para_Thread();
    Free_Para_Form();
    Free_Para_Helper_Form();
}

Para_Editor_Forms* CParaM_System::Registration(DEVICE_APP* device)
{
    Device_Form_Registry* registry = device ? device->Get_Form_Registry() : nullptr;
    return registry ? registry->Para_Editor() : nullptr;
}

void CParaM_System::Fail(const std::string& text, const std::source_location& where)
{
    ErrMsg::Last_Msg_Text = text;
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
}

bool CParaM_System::Create_ParaSys(DEVICE_APP* device)
{
    try {
        pDevice = device;
        // No user interface registered: nothing to build.
        if (!Registration(device)) return true;
        if (!Create_Para_Form(device)) throw platform::app_error("Create Para Editor Form failed!");
        if (!Create_Para_Dlg_Form(device)) throw platform::app_error("Create Para Dialoge Form failed!");
        if (!Load_Default_Para_Cfg(device)) throw platform::app_error("Load default parameters failed!");
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
    } catch (...) {
        Fail("UNKE");
    }
    return false;
}

bool CParaM_System::Create_Para_Form(DEVICE_APP* device)
{
    try {
        Para_Editor_Forms* forms = Registration(device);
        if (!forms) return true;
        // The windows stay with the registration they were made through.
        if (pForms && pForms != forms) throw platform::app_error("The parameter windows belong to another registry!");
        if (!bEditor) {
            if (!device || !forms->Create_Editor(*device)) throw platform::app_error("Create the parameter editor failed!");
            pForms = forms;
            bEditor = true;
        }
        device->Set_ParaM_Worker(forms->Editor_Data_Set());
        Create_Para_Helper_Form(device);
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_System::Free_Para_Form()
{
    try {
        if (bEditor && pForms) {
            pForms->Detach_Editor();
            bEditor = false;
        }
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_System::Create_Para_Dlg_Form(DEVICE_APP* device)
{
    try {
        Para_Editor_Forms* forms = pForms ? pForms : Registration(device);
        if (!forms || bDialog) return true;
        if (!device || !forms->Create_Dialog(*device)) throw platform::app_error("Create the option dialog failed!");
        pForms = forms;
        bDialog = true;
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_System::Create_Para_Helper_Form(DEVICE_APP* device)
{
    try {
        Para_Editor_Forms* forms = pForms ? pForms : Registration(device);
        if (!forms || bHelper) return true;
        if (!device || !forms->Create_Helper(*device)) throw platform::app_error("Create the setting helper failed!");
        pForms = forms;
        bHelper = true;
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_System::Free_Para_Helper_Form()
{
    try {
        if (bHelper && pForms) {
            // A helper that could not be freed stays known.
            if (!pForms->Free_Helper()) throw platform::app_error("Free the setting helper failed!");
            bHelper = false;
        }
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_System::Load_Default_Para_Cfg(DEVICE_APP* device)
{
    try {
        if (!bEditor || !pForms || !device) return true;
        BASE_COMM* link = device->Get_Comm();
        const bool on_line = link && link->Is_Open();
        if (on_line) {
            bool ask = true, read_now = true;
            if (platform::IniFile* ini = IniCfg::pAppIni) {
                ask = ini->ReadBool("Para_Property", "Auto_Load_Ask", true);
                read_now = ini->ReadBool("Para_Property", "Auto_Load_In_OnLine", true);
            }
            if (ask) {
                read_now = false;
                if (bDialog && pForms->Dialog_Ask_Load(*device, device->Get_ParaM_Worker()) == MODAL_OK) {
                    pForms->Dialog_Save_Load_Option();
                    bool ask_again = true;
                    pForms->Dialog_Get_Load_Option(read_now, ask_again);
                }
            }
            if (read_now) {
                pForms->Editor_Read_All();
                return true;
            }
        }
        // A refused fill fails with the text the editor's operation left.
        if (device->DevInf.Is_Kip_Family()) {
            const std::filesystem::path file = platform::AppPaths::program_path(Kip_Default_Cfg_File);
            std::error_code ec;
            // The default file is not shipped with every installation: without it the
            // editor stays empty and the device is still usable (read, open a file).
            if (!std::filesystem::is_regular_file(file, ec)) {
                MyShowMessage(Missing_Default_File_Text());
                return true;
            }
            if (!pForms->Editor_Open_Parameter_File(file.string())) throw platform::app_error(Get_Last_Error());
        } else if (!pForms->Editor_Load_Default_Config()) {
            throw platform::app_error(Get_Last_Error());
        }
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

std::string CParaM_System::Missing_Default_File_Text()
{
    return std::string("The default parameter file is missing: ") + Kip_Default_Cfg_File +
           " in the program folder.\nThe parameter editor stays empty; read the parameters from the drive or open a "
           "parameter file.";
}

std::string CParaM_System::Missing_Default_Config_Text(const std::string& model, const std::string& database)
{
    return "The configuration database holds no parameter configuration of " + model + ": " + database +
           "\nThe parameter editor stays empty; connect the drive and read its parameters, or open a parameter file.";
}

bool CParaM_System::Refresh_Para_Form_Caption()
{
    if (bEditor && pForms) pForms->Editor_Activate();
    return true;
}

bool CParaM_System::Show_ParaM_Worker()
{
    if (bEditor && pForms) pForms->Editor_Show_Data_Set();
    return true;
}

bool CParaM_System::Notify_Para_Changed(int station, int group, int index, int count)
{
    if (!bEditor || !pForms) return true;
    try {
        for (int i = 0; i < count; ++i) pForms->Editor_Notify_Para_Changed(station, group, index + i);
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
        return false;
    }
}

void CParaM_System::Notify_OnOff_Line(bool on_line)
{
    if (bEditor && pForms) pForms->Editor_Notify_OnOff_Line(on_line);
}

bool CParaM_System::Check_Workspace_Match_Device()
{
    if (bEditor && pForms) return pForms->Editor_Check_Workspace_Match_Device();
    return true;
}

const platform::Thread* CParaM_System::Get_Editor_Thread() const
{
    return bEditor && pForms ? pForms->Editor_Thread() : nullptr;
}

HWconfig_Worker* CParaM_System::Get_Para_Form_HWC() const
{
    if (!bEditor || !pForms) return nullptr;
    CParaM_Worker* ds = pForms->Editor_Data_Set();
    return ds ? ds->mptr_HWC.get() : nullptr;
}
