// What the packet decoder reads of the capture when a run is set up (IStream_Capture).
#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/CSCOPE_WORKER.h"

bool CSCOPE_WORKER::Stream_Rate_HZ(int32_t& hz) const { return CSCOPE_MANAGER::Spec_Rate_HZ(ScpType, hz); }

int32_t CSCOPE_WORKER::Stream_Notify_Points() const { return Calc_Notify_Point_Size(); }

int32_t CSCOPE_WORKER::Stream_Channel_Count() const { return Get_CH_Count(); }

bool CSCOPE_WORKER::Stream_Channel(int32_t i, Stream_Channel_Info& out) const
{
    const CSCP_CHITEM_II* ch = Get_CH(i);
    if (!ch) return false;
    out.queue = ch->DataQue.get();
    out.is_32bit = ch->Is_32bit();
    out.sample_hzk = ch->nSampleHZK;
    out.data_type = ch->m_strDataType;
    return true;
}

// Type 405 is asked first: its layout is its own whatever family it belongs to.
IStream_Capture::Stream_Layout_Kind CSCOPE_WORKER::Stream_Layout() const
{
    if (ScpType == 405) return Stream_Layout_Kind::Type_405;
    if (Is_HLT_Type()) return Stream_Layout_Kind::HLT;
    if (Is_HLLT_Type()) return Stream_Layout_Kind::HLLT;
    return Stream_Layout_Kind::Serial;
}

const HLLT_SCOPE_INFO& CSCOPE_WORKER::Stream_Info() const { return HLLT_Info; }

int32_t CSCOPE_WORKER::Stream_Device_Code() const { return DevInf_Scp.Get_Dev12_Code(); }
