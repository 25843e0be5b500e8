// Virtual channels (formula results and channels copied in from a second file), the checks
// whether any channel holds samples, the trigger information of the capture sub-header,
// the PC time of the first sample and the fine-tune switch.
#include "Scope/CSCOPE_WORKER.h"
#include "device/Device.h"

#include "platform/DateTime.h"
#include "platform/Error.h"

#include <memory>

bool CSCOPE_WORKER::Add_VCH(const CSCP_CHITEM_II* src)
{
    try {
        if (!src) throw platform::app_error("The source CH is NULL!");
        auto item = std::make_unique<CSCP_CHITEM_II>();
        *item = *src;   // settings and samples
        VCH_List.push_back(item.get());
        item.release();
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Add_VCH", e.what());
    }
    return false;
}

CSCP_CHITEM_II* CSCOPE_WORKER::Create_One_VCH()
{
    try {
        auto item = std::make_unique<CSCP_CHITEM_II>();
        VCH_List.push_back(item.get());
        return item.release();
    } catch (const platform::app_error& e) {
        Log_Failure("Create_One_VCH", e.what());
    }
    return nullptr;
}

bool CSCOPE_WORKER::ResetTriggerInf()
{
    nSubFlag = 0;
    nTriggerType = 0;
    nTriggerLevel = 0;
    nCatchFreq = 0;
    nCatchPoints = 0;
    return true;
}

// The data checks only read counts: the receive thread may be filling the queues, and
// one sample is all they ask for.
bool CSCOPE_WORKER::Is_Normal_CH_Data_Exist() const
{
    if (!pCH || TotChNo <= 0) return false;
    for (int32_t i = 0; i < TotChNo; ++i) {
        const CSCP_CHITEM_II* ch = pCH[i];
        if (ch && ch->Used && ch->Is_Data_Exist()) return true;
    }
    return false;
}

bool CSCOPE_WORKER::Is_VCH_Data_Exist() const
{
    for (const CSCP_CHITEM_II* v : VCH_List)
        if (v && v->Used && v->Is_Data_Exist()) return true;
    return false;
}

bool CSCOPE_WORKER::Is_CH_Data_Exist() const
{
    return Is_Normal_CH_Data_Exist() || Is_VCH_Data_Exist();
}

bool CSCOPE_WORKER::Is_Device_Connected() const { return pDevice && pDevice->Is_Online(); }

bool CSCOPE_WORKER::Process_PC_Time_Axis_Base()
{
    try {
        if (dtPC_Start == 0.0) {
            bShowInPCtime = false;
            return true;
        }
        CSCP_CHITEM_II* base = Find_Base_CH();
        if (!base) {
            bShowInPCtime = false;
            return true;
        }
        // The capture's duration in ms: from the first sample to the last. A rate below
        // 1 kHz has no whole kHz, so such a channel measures by its sample period.
        const int32_t samples = base->DataQue->nCount.load(std::memory_order_acquire);
        double d = base->nSampleHZK != 0 ? double(samples - 1) / double(base->nSampleHZK)
                                         : double(samples - 1) * base->dHZ_Tms;
        if (!(d >= 0.0)) d = 0.0;   // an empty queue, and no period
        // Past the calendar's whole range a move means nothing more.
        constexpr double kMaxMs = 1e15;
        if (d > kMaxMs) d = kMaxMs;
        dtPC_TimeBase = platform::Inc_Milli_Second(dtPC_End, -int64_t(d));
        return true;
    } catch (const platform::app_error& e) {
        bShowInPCtime = false;
        Log_Failure("Process_PC_Time_Axis_Base", e.what());
    }
    return false;
}

void CSCOPE_WORKER::Enable_Fine_Tune(bool on)
{
    bFineTune = on;
}
