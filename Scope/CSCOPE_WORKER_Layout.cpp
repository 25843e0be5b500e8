// The capture controller's channel layout: which slots a scope type uses, which slot pairs
// carry one 32-bit value (the pair scheme: slots n and n + 2 of a group of four), how the
// streaming serial link reads each slot's value from a sample, the channel counts and the
// check of power-module (PWA) channels.
#include "Scope/CSCOPE_WORKER.h"

#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/Scope_spec.h"
#include "Scope/Scoperule.h"
#include "device/Device.h"
#include "platform/Error.h"
#include "stream/SCOPE_SAMPLE_DS.h"

#include <string>

namespace {

// Pair j of the pair scheme: its low slot; the high slot lies two places higher.
int32_t Pair_Low_Slot(int32_t j) { return 4 * (j / 2) + (j % 2); }

// Where each slot's value starts in a sample packet (byte 0 is the packet's own): the words
// of slots 0, 2, 1, 3 and then 4, 6, 5, 7 follow each other, so a 32-bit value of a low
// slot spans its own word and its partner's.
constexpr int kDataPos[8] = {1, 5, 3, 7, 9, 13, 11, 15};

// The slot count of the scope type; a type not in the table cannot be laid out.
int32_t CH_Size_Of(int32_t scope_type)
{
    int32_t n = 0;
    if (!CSCOPE_MANAGER::Spec_Support_CH_Size(scope_type, n))
        throw platform::app_error("Not found the scope spec of supporting CH size!");
    return n;
}

} // namespace

void CSCOPE_WORKER::Decide_All_CH_Default_Used_By_Scope_Type()
{
    try {
        const int32_t pairs = CH_Size_Of(ScpType) / 2;
        for (int32_t j = 0; j < pairs; ++j) {
            const int32_t lo = Pair_Low_Slot(j);
            if (CSCP_CHITEM_II* ch = Get_CH(lo)) ch->Used = true;
            if (CSCP_CHITEM_II* ch = Get_CH(lo + 2)) ch->Used = true;
        }
        for (int32_t j = pairs; j < 4; ++j) {
            const int32_t lo = Pair_Low_Slot(j);
            if (CSCP_CHITEM_II* ch = Get_CH(lo)) ch->Used = false;
            if (CSCP_CHITEM_II* ch = Get_CH(lo + 2)) ch->Used = false;
        }
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
}

bool CSCOPE_WORKER::Decide_All_CH_32bit_By_flag()
{
    try {
        const CSOPCE_SPEC* spec = Find_Matched_Scope_Spec();
        if (!spec) {
            // The lookup has logged the failure; its text is this operation's reason.
            asLastErr = "Not found the device spec!";
            return false;
        }
        if (spec->n32BitMode == 2) {
            Set_All_CH_Used(true);
            return true;
        }
        bHas32bitCH = false;
        const int32_t pairs = CH_Size_Of(ScpType) / 2;
        for (int32_t j = 0; j < pairs; ++j) {
            CSCP_CHITEM_II* lo = Get_CH(Pair_Low_Slot(j));
            CSCP_CHITEM_II* hi = Get_CH(Pair_Low_Slot(j) + 2);
            if (lo && lo->Is_32bit()) {
                bHas32bitCH = true;
                lo->Used = true;
                if (hi) {
                    hi->Used = false;
                    hi->Setup_Mon_Item_Short(lo->nAxis, lo->nMonType, lo->nMonCmdRaw);
                }
            } else {
                if (lo) lo->Used = true;
                if (hi) hi->Used = true;
            }
        }
        for (int32_t j = pairs; j < 4; ++j) {
            if (CSCP_CHITEM_II* ch = Get_CH(Pair_Low_Slot(j))) ch->Used = false;
            if (CSCP_CHITEM_II* ch = Get_CH(Pair_Low_Slot(j) + 2)) ch->Used = false;
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Decide_All_CH_32bit_By_MonItem_Set()
{
    // Raises its failure to the caller (the merge logs it as its own).
    bHas32bitCH = false;
    const int32_t pairs = CH_Size_Of(ScpType) / 2;
    for (int32_t j = 0; j < pairs; ++j) {
        CSCP_CHITEM_II* lo = Get_CH(Pair_Low_Slot(j));
        CSCP_CHITEM_II* hi = Get_CH(Pair_Low_Slot(j) + 2);
        if (!lo || !hi) {
            if (lo) lo->Used = true;
            if (hi) hi->Used = true;
            continue;
        }
        bool same = false;
        lo->Is_Same_Mon_Source(hi, same);
        if (same) {
            bHas32bitCH = true;
            lo->Set_32bit(true);
            hi->Set_32bit(true);
            lo->Used = true;
            hi->Used = false;
        } else {
            lo->Set_32bit(false);
            hi->Set_32bit(false);
            lo->Used = true;
            hi->Used = true;
        }
    }
    for (int32_t j = pairs; j < 4; ++j) {
        if (CSCP_CHITEM_II* ch = Get_CH(Pair_Low_Slot(j))) ch->Used = false;
        if (CSCP_CHITEM_II* ch = Get_CH(Pair_Low_Slot(j) + 2)) ch->Used = false;
    }
    return true;
}

bool CSCOPE_WORKER::Decide_Decoder_Parser(SCOPE_SAMPLE_DS& record)
{
    try {
        // Types 501 and 503 fill all eight slots of a packet; the others leave slots 4 to
        // 7 as they were.
        const int32_t slots = Is_Scope_Type_501_Or_503(ScpType) ? 8 : 4;
        auto write = [&] {
            for (int32_t slot = 0; slot < slots; ++slot) {
                const CSCP_CHITEM_II* ch = Get_CH(slot);
                record.Set_Channel(slot + 1, kDataPos[slot] - 1, ch && ch->Is_32bit());
            }
        };
        // The link of the bound device loads every sample into the record it holds: the
        // layout of that record changes only under the link's binding lock.
        bool done = false;
        if (BASE_COMM* link = pDevice ? pDevice->Get_Comm() : nullptr) {
            link->With_Scope_Lock([&] {
                if (link->pSampleDS != &record) return;
                write();
                done = true;
            });
        }
        if (!done) write();
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Process_CH_Merged()
{
    try {
        if (!Is_32bit_By_Pair_Merge()) return true;
        Decide_All_CH_32bit_By_flag();
        Decide_All_CH_32bit_By_MonItem_Set();
        if (pDevice) Decide_Decoder_Parser(pDevice->Scope_Sample_DS());
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Process_CH_Pairing_As_Flagged()
{
    try {
        if (!Is_32bit_By_Pair_Merge()) return true;
        if (!Decide_All_CH_32bit_By_flag()) throw platform::app_error(asLastErr);
        const int32_t pairs = CH_Size_Of(ScpType) / 2;
        for (int32_t j = 0; j < pairs; ++j) {
            const CSCP_CHITEM_II* lo = Get_CH(Pair_Low_Slot(j));
            if (CSCP_CHITEM_II* hi = Get_CH(Pair_Low_Slot(j) + 2)) hi->Set_32bit(lo && lo->Is_32bit());
        }
        if (pDevice) Decide_Decoder_Parser(pDevice->Scope_Sample_DS());
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

int32_t CSCOPE_WORKER::Get_Data_Column_Count() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < TotChNo; ++i) {
        const CSCP_CHITEM_II* ch = Get_CH(i);
        if (!ch || !ch->Used) continue;
        if (Is_Pair_High_CH(i) && ch->Is_32bit()) continue;
        ++n;
    }
    return n;
}

int32_t CSCOPE_WORKER::Get_Used_CH_Count() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < TotChNo; ++i)
        if (const CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Used) ++n;
    return n;
}

int32_t CSCOPE_WORKER::Get_Shown_CH_Count() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < TotChNo; ++i)
        if (const CSCP_CHITEM_II* ch = Get_CH(i); ch && ch->Used && ch->Show) ++n;
    return n;
}

bool CSCOPE_WORKER::Check_CH_Settings_For_PWA()
{
    try {
        asLastErr.clear();
        int32_t count = 0;
        for (int32_t s = 0; s < TotChNo; ++s) {
            const CSCP_CHITEM_II* ch = Get_CH(s);
            if (!ch || !ch->Used || ch->nMonType != SCP_MON_PWA) continue;
            ++count;
            if (ch->Is_32bit()) asLastErr += "CH" + std::to_string(s + 1) + " is PWA type, 16-bit data only!  <br>";
        }
        if (count > 2) asLastErr += "Max 2 CH can be set as PWA type!<br>";
        if (asLastErr.empty()) return true;
        throw platform::app_error(asLastErr);
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Assign_CH_With_ScpType()
{
    try {
        for (int32_t i = 0; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i)) ch->ScpType = ScpType;
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}
