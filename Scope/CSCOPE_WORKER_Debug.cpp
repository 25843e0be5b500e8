// The capture controller described in text: the long and the short dump for the log, the
// proposed file name of a capture, and the channel configuration rows' clear and check.
#include "Scope/CSCOPE_WORKER.h"

#include "Scope/CSCOPE_MANAGER.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <string>

namespace {

// Turns the controller's state into text for the log and for naming a capture. Both dumps log
// their lines while walking the channels and then the VCH_List entries, and return just the
// summary built here, so the detail is found only in the log. The file name draws on the same
// channel items but reports trouble by throwing.
std::string Summary(int32_t total, int32_t type)
{
    return "TotChNo=" + std::to_string(total) + ", ScpType=" + std::to_string(type) + ", ";
}
} // namespace

std::string CSCOPE_WORKER::Show_Debug_Info()
{
    const std::string summary = Summary(TotChNo, ScpType);
    ErrMsg::Log_Trace("===Scope_Worker INF===");
    DevInf_Scp.Debug_Print("DevInf_Scp:");
    ErrMsg::Log_Trace(summary);
    ScpUnitParaBin.Debug_List_All_Values();
    ErrMsg::Log_Trace(">>>>>>   Total CH size=" + std::to_string(TotChNo));
    for (int32_t i = 0; i < TotChNo; ++i) {
        if (const CSCP_CHITEM_II* ch = Get_CH(i)) ch->Show_Debug_Info();
        ErrMsg::Log_Trace("");
    }
    ErrMsg::Log_Trace(">>>>>>   Total VCH size=" + std::to_string(Get_VCH_Count()));
    for (const CSCP_CHITEM_II* v : VCH_List)
        if (v) v->Show_Debug_Info();
    return summary;
}

std::string CSCOPE_WORKER::Get_Debug_String_Short()
{
    const std::string summary = Summary(TotChNo, ScpType);
    // The headings go out through Log_Err under one number instead of Log_Trace, while the
    // channels describe themselves through the same Show_Debug_Info as in the long dump.
    ErrMsg::Log_Err(80001, "===Scope_Worker INF=== (Short)", ErrMsg::Name_At::First);
    ErrMsg::Log_Err(80001, summary, ErrMsg::Name_At::First);
    ScpUnitParaBin.Debug_List_All_Values();
    ErrMsg::Log_Err(80001, "Total CH size=" + std::to_string(TotChNo), ErrMsg::Name_At::First);
    for (int32_t i = 0; i < TotChNo; ++i)
        if (const CSCP_CHITEM_II* ch = Get_CH(i)) ch->Show_Debug_Info();
    ErrMsg::Log_Err(80001, "Total VCH size=" + std::to_string(Get_VCH_Count()), ErrMsg::Name_At::First);
    for (const CSCP_CHITEM_II* v : VCH_List)
        if (v) v->Show_Debug_Info();
    return summary;
}

std::string CSCOPE_WORKER::Get_Default_File_Name()
{
    std::string t = DevInf_Scp.Get_Model_Text() + "-";
    std::string rate_name;
    // Nothing here catches this, so a caller must be ready for the exception when the manager has
    // no name for the type.
    if (!CSCOPE_MANAGER::Spec_Name(ScpType, rate_name))
        throw platform::app_error("Get the scope spec type name failed!");
    t += rate_name;
    // Labels are added in index order; with only channels 0 and 2 in use, the name carries those
    // two.
    for (int32_t i = 0; i < TotChNo; ++i)
        if (const CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Used) t += ch->Get_CH_File_Label();
    return t;
}

void CSCOPE_WORKER::Clear_HLT_Config() { HLT_Config.clear(); }

// A header row alone already makes this true.
bool CSCOPE_WORKER::Is_HLT_Config_Exist() const { return !HLT_Config.vRows.empty(); }
