#include "tools/motor/Encoder_Barcode_Access.h"

#include "app/ErrMsg.h"
#include "platform/Guarded.h"


namespace {

platform::Guarded<Encoder_Barcode_Hooks> g_hooks;

Encoder_Barcode_Hooks current() { return g_hooks.get(); }

} // namespace

Encoder_Barcode_Hooks Set_Encoder_Barcode_Hooks(Encoder_Barcode_Hooks hooks) { return g_hooks.exchange(std::move(hooks)); }

// The hooks are called outside the lock: a read talks to the drive for a while, and an
// exception it raises belongs to the caller's boundary.
bool Read_Encoder_Company(DEVICE_CMD* device, int axis, int32_t& company)
{
    if (auto fn = current().read_company) return fn(device, axis, company);
    ErrMsg::Last_Err_Text = "Encoder brand reads are not available.";
    return false;
}

bool Read_Motor_Barcode(DEVICE_CMD* device, int axis, int32_t& company, char* buffer)
{
    if (auto fn = current().read_barcode) return fn(device, axis, company, buffer);
    ErrMsg::Last_Err_Text = "Motor barcode reads are not available.";
    return false;
}

bool Get_Encoder_Company_Name(int32_t company, std::string& name)
{
    if (auto fn = current().company_name) return fn(company, name);
    switch (company) {
    case enc_company::None: name = "NONE"; break;
    case enc_company::Tav: name = "ENC_NORVIK_TAV"; break;
    case enc_company::Vel: name = "ENC_NORVIK_VEL"; break;
    case enc_company::Nikon: name = "ENC_NIKON"; break;
    default: name = "unknown"; break;
    }
    return true;
}
