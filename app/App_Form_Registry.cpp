#include "app/App_Form_Registry.h"

#include "app/ErrMsg.h"

#include <atomic>
#include <string>

namespace {
std::atomic<App_Form_Registry*> g_app_forms{nullptr};
} // namespace

const char* App_Kind_Name(App_Form_Kind kind)
{
    switch (kind) {
    case App_Form_Kind::AddDevice: return "AddDevice_F";
    case App_Form_Kind::ScanDevice: return "ScanDevice_F";
    case App_Form_Kind::Encoder_Tool: return "Encoder_Tool_F";
    case App_Form_Kind::COM_Tool: return "COM_Tool_F";
    case App_Form_Kind::Log_Tool: return "Log_Tool_F";
    case App_Form_Kind::Para_RD_Tool: return "ParaM_RD_Tool_F";
    case App_Form_Kind::Para_Tool: return "Para_Tool_F";
    case App_Form_Kind::EEPROM_Tool: return "EEPROM_Tool_F";
    }
    return "?";
}

App_Form_Registry* App_Forms() { return g_app_forms.load(); }

void Set_App_Forms(App_Form_Registry* registry) { g_app_forms.store(registry); }

bool Open_App_Form(App_Form_Kind kind)
{
    App_Form_Registry* r = App_Forms();
    if (!r || !r->Is_Registered(kind)) {
        ErrMsg::Log_Trace(std::string("No window registered for ") + App_Kind_Name(kind));
        return false;
    }
    return r->Open(kind);
}
