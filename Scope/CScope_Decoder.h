// The scope packet decoder that a scope capture attaches to a drive link (never owned by
// the link). The link's receive thread hands it every frame it cuts from its stream:
// Modbus replies are copied into the link's reply buffer, scope packets become channel
// samples once the capture has bound its channel queues. Until then a scope packet is
// refused with a notice to the data target.
#pragma once
#include "Communication/CINTERPOLATION.h"
#include "Communication/COMM_NOTIFY.h"
#include "Scope/CSCOPE_PACKET_PARSER.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CQueue_Short;

// Data notices of the decoder (WParam to the data target).
constexpr int SCP_DEC_DATA = 18;
constexpr int SCP_DEC_STOP_REACHED = 34875;
constexpr int SCP_DEC_LOST = 34878;
constexpr int SCP_DEC_KIND16 = 34884;
constexpr int SCP_DEC_REPLY_WHILE_RUN = 34885;
constexpr int SCP_DEC_NOT_READY = 34887;

class CScope_Decoder {
public:
    CScope_Decoder();
    virtual ~CScope_Decoder();
    CScope_Decoder(const CScope_Decoder&) = delete;
    CScope_Decoder& operator=(const CScope_Decoder&) = delete;

    std::atomic<bool> bReady{false};
    int32_t nPoints = 0;
    int32_t nDataSize = 300;
    int32_t nLastKind = 0;
    int32_t nCH_Count = 0;
    int32_t nDropPktNum = 0;
    std::atomic<int32_t> nScopeRun{0};
    CINTERPOLATION Interp;
    int32_t nSkipPktNum = 3;
    bool bSeqStarted = false;
    int32_t nLastPktSeq = 0;
    CSCOPE_PACKET_PARSER Parser;
    std::vector<CQueue_Short*> pCH_Que;
    std::unique_ptr<COMM_NOTIFY> pNotify;

    // The entry operations (link's receive thread). Arguments: link type, length (or
    // sequence number), kind, reply length (or sequence number), payload, reply buffer
    // of MB_FRAME_SIZE bytes, reply count out.
    virtual bool Decode(int type, int len, uint8_t kind, int rlen, const uint8_t* src, uint8_t* reply, int& count);
    virtual bool Decode_MS(int type, int len, uint8_t kind, int rlen, const uint8_t* src, uint8_t* reply, int& count);
    virtual bool Decode_HLT(int type, int len, uint8_t kind, int rlen, const uint8_t* src, uint8_t* reply, int& count);

    // Length of one scope frame of the current capture on the TCP stream links.
    int32_t Get_HLT_Frame_Size() const { return Parser.HLLT_Info.nFrameDataSize + 6; }
    void Set_Data_Size(int32_t points) { nDataSize = points; }
    void Setup_Interpolation(bool enabled, int mode, int value) { Interp.Setup(enabled, mode, value); }

    // Forgets the bound channel queues (not ready, queue table emptied) before their
    // owner frees them.
    void Unbind_CH_Que();

    // The message of the last refused scope packet (copy out).
    std::string Get_Err_Msg() const;

private:
    // The common reply path of the three entry operations.
    bool Copy_Reply(int type, int len, int rlen, const uint8_t* src, uint8_t* reply, int& count);
    // A scope packet before the queues are bound: notice, text, refusal.
    bool Refuse_Not_Ready(uint8_t kind, const char* text);
    void Set_Err_Msg(const std::string& t);

    mutable std::mutex err_m_;
    std::string strErrMsg;
};
