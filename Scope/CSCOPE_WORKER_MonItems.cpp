// The monitor-item sets a worker offers its channels, and the unit conversion of position
// channels into millimetres from the drive's gear ratio and feedback resolution.
#include "Scope/CSCOPE_WORKER.h"

#include "Scope/Scope_MonItem_Factory.h"
#include "device/Device.h"
#include "platform/Error.h"

namespace {

// The system-message section under which channel labels look their item names up.
const char* const kContinueScpName = "Vel Scope Continue";

// A worker without a device offers the common catalogue.
constexpr int32_t kDefaultMonListCategory = 300;

// Conversion types a channel takes over from its monitor item.
constexpr int32_t kCvtPositionPUU = 1002;     // position in user units
constexpr int32_t kCvtPositionPulse = 2002;   // position in feedback pulses

constexpr int32_t kMotorGroup = -3;

} // namespace

bool CSCOPE_WORKER::Fetch_MonItem_List_Pointer()
{
    try {
        const int32_t category = pDevice ? int32_t(pDevice->Scp_MonList_CateID) : kDefaultMonListCategory;
        // The factory keeps the sets until program close; the worker only points at them.
        pMonItems_Type0 = Scope_MonItem_Factory::Fetch_MonItem_List(category, 0, 0);
        pMonItems_Type2 = Scope_MonItem_Factory::Fetch_MonItem_List(category, 0, 2);
        pMonItems_EXT = Scope_MonItem_Factory::Fetch_MonItem_List(category, 1, 0);
        pMonItems_Type3 = Scope_MonItem_Factory::Fetch_MonItem_List(category, 0, 3);
        asContinueScpName = kContinueScpName;
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Fetch_MonItem_List_Pointer", e.what());
    }
    return false;
}

const ScopeItemParserDLL::SCOPE_MONITEM_SET_DS* CSCOPE_WORKER::Get_MonItem_List_By_Type(bool ext,
                                                                                        int32_t motor_type) const
{
    if (ext) return pMonItems_EXT;
    if (motor_type == 2) return pMonItems_Type2;
    if (motor_type == 3) return pMonItems_Type3;
    return pMonItems_Type0;
}

bool CSCOPE_WORKER::Fetch_CH_MonItem_List_Pointer(int32_t index, bool ext)
{
    try {
        // -1 - k addresses virtual channel k (formed without overflow for any index).
        CSCP_CHITEM_II* item = index >= 0 ? Get_CH(index) : Get_VCH(-1 - index);
        if (!item) throw platform::app_error("Opertion on the unknown index of CH!");
        item->pMonItemList = Get_MonItem_List_By_Type(ext, item->nMotorType);
        item->asMonItemSection = kContinueScpName;
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Fetch_CH_MonItem_List_Pointer", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Process_CH_Unit_Cvt_Opt()
{
    try {
        // Only whether the parameters are in the image counts, not whether they were read.
        const bool has_gear = ScpUnitParaBin.Get_Para_Item_By_GPID(1, 44) && ScpUnitParaBin.Get_Para_Item_By_GPID(1, 45);
        const bool has_pm4 = ScpUnitParaBin.Get_Para_Item_By_GPID(kMotorGroup, 4) != nullptr;
        for (int32_t i = 0; i < TotChNo; ++i) {
            CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch || !ch->Used) continue;
            double factor = 1.0;
            std::string format = "%10.0f";
            if (ch->CvtType == kCvtPositionPUU) {
                if (has_gear && has_pm4) {
                    const int32_t p1_44 = ScpUnitParaBin.Get_Para_Value_By_GPID(1, 44);
                    const int32_t p1_45 = ScpUnitParaBin.Get_Para_Value_By_GPID(1, 45);
                    const int32_t pm_4 = ScpUnitParaBin.Get_Para_Value_By_GPID(kMotorGroup, 4);
                    // A gear-ratio denominator of 0 converts nothing, as when the
                    // parameters are missing.
                    if (p1_45 != 0) {
                        factor = double(p1_44) / double(p1_45) * double(pm_4) / 1000000.0;
                        format = "%10.3f";
                    }
                }
            } else if (ch->CvtType == kCvtPositionPulse) {
                if (has_pm4) {
                    factor = double(ScpUnitParaBin.Get_Para_Value_By_GPID(kMotorGroup, 4)) / 1000000.0;
                    format = "%10.3f";
                }
            } else {
                factor = ch->Scaler;
                format = ch->asFormat;
            }
            ch->Scaler = factor;
            ch->asFormat = format;
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Process_CH_Unit_Cvt_Opt", e.what());
    }
    return false;
}
