// The capture controller of one scope window or analysis run: the identity of the drive it
// records, the scope type, the channel items with their sample queues, the packet decoder
// and the channel configuration rows. It owns all of them and frees them with itself.
//
// This is the part of the controller that the decoder, the channel items and the low-rate
// poller rely on; the set-up for a device, the channel layout, the run and stop commands
// and the view arithmetic are further operations of the same class.
#pragma once
#include "Communication/HLLT_SCOPE_INFO.h"
#include "Scope/CSCP_BUFFER_SCP_DS.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/CScope_Decoder.h"
#include "Scope/Scope_HLT_ScopeConfig.h"
#include "device/Device_base.h"
#include "platform/MessageTarget.h"

#include <cstdint>
#include <string>

class CSCOPE_WORKER {
public:
    CSCOPE_WORKER();
    ~CSCOPE_WORKER();
    CSCOPE_WORKER(const CSCOPE_WORKER&) = delete;
    CSCOPE_WORKER& operator=(const CSCOPE_WORKER&) = delete;

    DEV_INF DevInf_Scp;
    int16_t ScpType = 1;
    int16_t TotChNo = 0;
    CSCP_CHITEM_II** pCH = nullptr;   // owned array of TotChNo owned items
    std::string asLastErr;
    HLLT_SCOPE_INFO HLLT_Info;
    CScope_Decoder* pDecoder = nullptr;   // owned
    Scope_HLT_ScopeConfig HLT_Config;
    LONG_TERM_SCP_DS LTSCP;

    // Replaces every channel item by n new ones (the decoder's queue table is unbound
    // first, since it points into the old items' queues).
    bool InitCH(int16_t n);
    bool Free_CH();
    CSCP_CHITEM_II* Get_CH(int32_t index) const;
    int32_t Get_CH_Count() const { return TotChNo; }
    bool Is_HLT_Type() const;
    bool Is_HLLT_Type() const;
    // Samples the decoder gathers between two data notices: 3 / channel 0's dx (0.04 when
    // it is 0), 1000 without a channel 0.
    int32_t Calc_Notify_Point_Size() const;
    void Set_Notify_Window(platform::MsgHandle wnd, uint32_t msg);
    void Set_Data_Notify_Window(platform::MsgHandle wnd, uint32_t msg);
};
