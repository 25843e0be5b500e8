// The capture controller's set-up for a device: binding to the device and its scope
// capability, the scope-type lists the drive offers, the sizing of every channel queue for
// the scope type and the buffer length, the default view ranges, and the lookups of the
// capability and of the time-base channel.
#include "Scope/CSCOPE_WORKER.h"

#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/CSCP_BUFFER_SCP_DS.h"
#include "Scope/Scope_spec.h"
#include "Scope/Scope_spec_factory.h"
#include "Scope/TLowScopeThread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "device/Device_spec_factory.h"
#include "platform/Error.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// A queue slot holds a double, a 32-bit word and a tag byte.
constexpr int64_t kQueueSlotBytes = 13;
constexpr int32_t kDefaultMaxQueueMB = 4096;

const std::vector<int32_t>& No_Types()
{
    static const std::vector<int32_t> none;
    return none;
}

// The program's usual text of a double (up to 15 significant digits, "." as the point).
std::string Number_Text(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

// What all channel queues together may take, from [Scope] Max_Queue_MB of APP.ini; a
// missing or unusable value gives the default.
int64_t Max_Queue_Bytes()
{
    int32_t mb = kDefaultMaxQueueMB;
    if (IniCfg::pAppIni) mb = IniCfg::pAppIni->ReadInteger("Scope", "Max_Queue_MB", kDefaultMaxQueueMB);
    if (mb <= 0) mb = kDefaultMaxQueueMB;
    return int64_t(mb) * 1024 * 1024;
}

bool Queue_Size_Usable(int64_t n) { return n >= 1 && n <= std::numeric_limits<int32_t>::max(); }

// A failure that no drive request caused: its text also becomes the shared last-error
// text, so a caller that shows the shared text shows this reason and not an older one.
[[noreturn]] void Raise_Own(const std::string& text)
{
    ErrMsg::Last_Msg_Text = text;
    throw platform::app_error(text);
}

} // namespace

// ------------------------------------------------------------------ binding and set-up

void CSCOPE_WORKER::Bind_Device(Device* dev)
{
    pDevice = dev;
    pScpSpec = dev ? CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(dev->Scp_Spec_TypeID) : nullptr;
}

bool CSCOPE_WORKER::Setup_default_with_Device(Device* dev)
{
    try {
        ErrMsg::Log_Err_Src(210, "Enter", "CSCOPE_WORKER_Setup.cpp", "CSCOPE_WORKER::Setup_default_with_Device",
                            __LINE__);
        if (!dev) Raise_Own("Device is NULL!");
        Bind_Device(dev);
        DevInf_Scp = dev->DevInf;
        int32_t type = 0;
        const std::vector<int32_t>& list = Read_Sample_Rate_List(type);
        if (!list.empty()) {
            ScpType = int16_t(list.front());
        } else {
            ScpType = 501;
            ErrMsg::Log_Trace("Warning! Setup_default_with_Device() can't find a Scope type item!");
        }
        if (InitScp(dev->DevInf, ScpType, -1)) return true;
        throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

bool CSCOPE_WORKER::InitScp(DEV_INF inf, int16_t scope_type, int32_t low_rate_period)
{
    try {
        // The low-rate poller reads the channels' use as well as their queues: it waits
        // until both are set up again.
        auto parked = TLowScopeThread::Park_Pollers_Of(this);
        DevInf_Scp = inf;
        ScpType = scope_type;
        nLowRatePeriod = low_rate_period;
        if (!SetupDataQue()) Raise_Own("Failed to setup Data Queue !");
        if (Is_HLLT_Type() || Is_HLT_Type()) {
            for (int32_t i = 0; i < TotChNo; ++i) {
                if (CSCP_CHITEM_II* ch = Get_CH(i)) {
                    ch->Used = true;
                    ch->ScpType = ScpType;
                }
            }
        } else {
            Decide_All_CH_Default_Used_By_Scope_Type();
        }
        // The monitor-item lists are a convenience of the channel frames; a capture can
        // be set up without them.
        Fetch_MonItem_List_Pointer();
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Setup_Sec_Factor(int16_t factor)
{
    ScpSec = factor;
    return SetupDataQue();
}

// ------------------------------------------------------------------ queue sizing

bool CSCOPE_WORKER::SetupDataQue()
{
    try {
        int32_t rate = 0;
        if (!CSCOPE_MANAGER::Spec_Rate_HZ(ScpType, rate)) Raise_Own("Get scope rate HZ failed!");

        // Every size is formed in 64 bits and checked, for all channels, before any queue
        // is touched: a scope file or a configuration may ask for anything.
        struct Plan {
            int64_t n = 0;       // slots; 0: the channel gets no queue
            int16_t khz = 0;
            double ts = 0.0;
        };
        std::vector<Plan> plans(size_t(TotChNo > 0 ? TotChNo : 0));
        const bool per_channel_rate = Is_HLLT_T30_Scope_Type(ScpType);
        if (per_channel_rate) {
            // The table's rate of this type is a placeholder: each channel streams at its
            // own rate. A channel not configured yet gets no queue.
            for (int32_t i = 0; i < TotChNo; ++i) {
                const CSCP_CHITEM_II* ch = Get_CH(i);
                if (!ch || ch->nSampleHZK <= 0) continue;
                Plan& p = plans[size_t(i)];
                p.n = int64_t(ch->nSampleHZK) * ScpSec * 20000 + 1;
                p.khz = ch->nSampleHZK;
                p.ts = 1.0 / ch->nSampleHZK;
                if (!Queue_Size_Usable(p.n)) Raise_Own("Data queue size out of range!");
            }
        } else {
            Plan common;
            common.khz = int16_t(rate / 1000);
            common.ts = 1000.0 / rate;
            common.n = int64_t(ScpSec) * rate * 20 + 1;
            if (Is_Low_Rate_Scope_Type(ScpType)) {
                if (nLowRatePeriod <= 0) Raise_Own("Low rate period out of range!");
                common.ts = double(nLowRatePeriod);
                const int64_t q = 1000 / nLowRatePeriod + (1000 % nLowRatePeriod ? 1 : 0);
                common.n = q * ScpSec * 20;
            }
            if (!Queue_Size_Usable(common.n)) Raise_Own("Data queue size out of range!");
            for (Plan& p : plans) p = common;
            ErrMsg::Log_Trace("   nScopeType=" + std::to_string(ScpType) + ", nQueSize=" + std::to_string(common.n) +
                              ", dDSP_Data_Ts=" + Number_Text(common.ts));
        }
        int64_t total = 0;
        for (const Plan& p : plans) total += p.n * kQueueSlotBytes;
        if (total > Max_Queue_Bytes()) Raise_Own("Data queue size out of range!");

        // Whatever fills the queues lets go of them before they are re-sized.
        auto parked = TLowScopeThread::Park_Pollers_Of(this);
        Unbind_Link_Queues();
        if (pDecoder) pDecoder->Unbind_CH_Que();
        for (int32_t i = 0; i < TotChNo; ++i) {
            CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch) continue;
            const Plan& p = plans[size_t(i)];
            if (per_channel_rate) {
                ErrMsg::Log_Trace("   nScopeType=" + std::to_string(ScpType) + ", nQueSize=" + std::to_string(p.n) +
                                  ", dDSP_Data_Ts=" + Number_Text(p.ts));
            }
            if (p.n == 0) {
                ch->DataQue->Free_Buffer();
                ch->nQueSize = 0;
                ch->start = 0;
                ch->end = 0;
                continue;
            }
            if (!ch->DataQue->Create_Buffer(int32_t(p.n))) Raise_Own("Failed to allocate the data queue!");
            ch->nQueSize = int32_t(p.n);
            ch->nSampleHZK = p.khz;
            ch->dHZ_Tms = p.ts;
            ch->start = 0;
            ch->end = int32_t(p.n);
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

bool CSCOPE_WORKER::SetupDataQue_T30(int16_t factor)
{
    try {
        ScpSec = factor;
        std::vector<int64_t> sizes(size_t(TotChNo > 0 ? TotChNo : 0), 0);
        int64_t total = 0;
        for (int32_t i = 0; i < TotChNo; ++i) {
            const CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch) continue;
            if (ch->nSampleHZK <= 0) Raise_Own("CH" + std::to_string(i + 1) + " has no sample rate!");
            const int64_t n = int64_t(ch->nSampleHZK) * factor * 20000 + 1;
            if (!Queue_Size_Usable(n)) Raise_Own("Data queue size out of range!");
            sizes[size_t(i)] = n;
            total += n * kQueueSlotBytes;
        }
        if (total > Max_Queue_Bytes()) Raise_Own("Data queue size out of range!");

        auto parked = TLowScopeThread::Park_Pollers_Of(this);
        Unbind_Link_Queues();
        if (pDecoder) pDecoder->Unbind_CH_Que();
        for (int32_t i = 0; i < TotChNo; ++i) {
            CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch) continue;
            const int64_t n = sizes[size_t(i)];
            ch->nQueSize = int32_t(n);
            ch->dHZ_Tms = 1.0 / ch->nSampleHZK;
            if (!ch->DataQue->Create_Buffer(int32_t(n))) Raise_Own("Failed to allocate the data queue!");
            ch->start = 0;
            ch->end = int32_t(n - 1);
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

// ------------------------------------------------------------------ scope-type lists

const std::vector<int32_t>& CSCOPE_WORKER::Read_Sample_Rate_List(int32_t& type)
{
    nDevRateListType = 0;
    if (!pScpSpec) {
        type = 0;
        return No_Types();
    }
    if (!pScpSpec->bAltScpTypeList) {
        type = 0;
        return pScpSpec->vScpType;
    }
    try {
        BASE_COMM* link = pDevice ? pDevice->Get_Comm() : nullptr;
        if (link && link->Is_Open()) {
            if (!pDevice->Read_Scope_Sample_Rate_Type(0, nDevRateListType)) nDevRateListType = 0;
        } else {
            nDevRateListType = 1;
        }
        type = nDevRateListType;
        return nDevRateListType == 1 ? pScpSpec->vScpTypeAlt : pScpSpec->vScpType;
    } catch (const platform::app_error&) {
        return pScpSpec->vScpType;
    }
}

const std::vector<int32_t>& CSCOPE_WORKER::Get_Sample_Rate_List(int32_t type) const
{
    if (!pScpSpec) return No_Types();
    if (type == 1 && !pScpSpec->vScpTypeAlt.empty()) return pScpSpec->vScpTypeAlt;
    return pScpSpec->vScpType;
}

bool CSCOPE_WORKER::Is_Scope_Running() const { return pDevice && pDevice->Is_Comm_Scope_Running(); }

// ------------------------------------------------------------------ default ranges

namespace {
void Set_Full_Scale(CSCP_CHITEM_II* ch, bool wide)
{
    ch->Max = wide ? double(INT32_MAX) : 32767.0;
    ch->min = wide ? -2147483648.0 : -32768.0;
}
} // namespace

bool CSCOPE_WORKER::SetCH_DefMaxMin(bool common)
{
    try {
        const bool all_wide = ScpType == 405;
        if (!common) {
            for (int32_t i = 0; i < TotChNo; ++i)
                if (CSCP_CHITEM_II* ch = Get_CH(i)) Set_Full_Scale(ch, all_wide || ch->Is_32bit());
            return true;
        }
        bool wide = all_wide;
        for (int32_t i = 0; i < TotChNo; ++i) {
            const CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch) continue;
            // Slots 2 and 3 then hold the high halves of 32-bit pairs.
            if (!all_wide && (i == 2 || i == 3) && ch->Is_32bit()) continue;
            if (ch->Used && ch->Show && ch->Is_32bit()) wide = true;
        }
        for (int32_t i = 0; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i)) Set_Full_Scale(ch, wide);
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

bool CSCOPE_WORKER::SetCH_DefStartEnd()
{
    try {
        for (int32_t i = 0; i < TotChNo; ++i) {
            if (CSCP_CHITEM_II* ch = Get_CH(i)) {
                ch->start = 0;
                ch->end = ch->nQueSize;
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

bool CSCOPE_WORKER::SetCH_MaxStartEnd()
{
    try {
        for (int32_t i = 0; i < TotChNo; ++i) {
            CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch) continue;
            if (ScpType == 1) throw platform::app_error("Don't support A_CONTINUE_SCP!");
            ch->start = 0;
            ch->end = ch->DataQue->nCount.load(std::memory_order_acquire) - 1;
        }
        for (uint32_t k = 0; k < Get_VCH_Count(); ++k) {
            CSCP_CHITEM_II* v = Get_VCH(int32_t(k));
            if (!v || !v->DataQue) continue;
            v->start = 0;
            v->end = v->DataQue->nCount.load(std::memory_order_acquire) - 1;
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

// ------------------------------------------------------------------ capability and base channel

const CSOPCE_SPEC* CSCOPE_WORKER::Find_Matched_Scope_Spec() const
{
    // A const operation: the failure is logged; callers that fail on it keep the text.
    try {
        const DEVICE_SPEC* spec = Get_Device_Spec_By_DevInf(DevInf_Scp);
        if (!spec) throw platform::app_error("Not found the device spec!");
        return CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(spec->Scp_Spec_TypeID);
    } catch (const platform::app_error& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    }
    return nullptr;
}

CSCP_CHITEM_II* CSCOPE_WORKER::Find_Base_CH()
{
    nBaseCH = -1;
    const bool t30 = Is_HLLT_T30_Scope_Type(ScpType);
    for (int32_t i = 0; i < TotChNo; ++i) {
        CSCP_CHITEM_II* ch = Get_CH(i);
        if (!ch || !ch->Used || !ch->DataQue || ch->DataQue->nSize <= 0) continue;
        if (t30 && ch->nSampleHZK <= 0) continue;
        nBaseCH = i;
        return ch;
    }
    for (CSCP_CHITEM_II* v : VCH_List)
        if (v && v->Used) return v;
    return nullptr;
}

CSCP_CHITEM_II* CSCOPE_WORKER::Find_First_Data_CH() const
{
    if (!pCH) return nullptr;
    for (int32_t i = 0; i < TotChNo; ++i) {
        CSCP_CHITEM_II* ch = Get_CH(i);
        if (ch && ch->Is_Data_Exist()) return ch;
    }
    return nullptr;
}
