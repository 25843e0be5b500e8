// The scope packet decoder that a scope capture attaches to a drive link (never owned by
// the link). The link's receive thread hands it every frame it cuts from its stream,
// with the number of bytes of that frame behind its header: Modbus replies are copied
// into the link's reply buffer, scope packets become channel samples once the capture
// has bound its channel queues. No read goes past the bytes the link cut.
//
// Threads: the entry operations run on the link's receive thread; reset, set-up, unbind
// and the interpolation set-up on the window thread. Both sides take the decoder's lock
// (one uncontended lock per packet), so a reset during a running capture never frees a
// table a packet is being read into.
#pragma once
#include "stream/CINTERPOLATION.h"
#include "stream/COMM_NOTIFY.h"
#include "stream/CSCOPE_PACKET_PARSER.h"
#include "stream/CSCOPE_STOP_CONDITION_V2.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CQueue_Short;
class IStream_Capture;

// Data notices of the decoder (WParam to the data target).
constexpr int SCP_DEC_DATA = 18;
constexpr int SCP_DEC_STOP_REACHED = 34875;
constexpr int SCP_DEC_LOST = 34878;
constexpr int SCP_DEC_KIND16 = 34884;
constexpr int SCP_DEC_REPLY_WHILE_RUN = 34885;
constexpr int SCP_DEC_NOT_READY = 34887;

// Per channel: zero samples a T30 channel receives for each lost packet.
struct SCP_FILL_INFO {
    int64_t nFillPerLostPkt = 0;
};

class CScope_Decoder {
public:
    CScope_Decoder();
    virtual ~CScope_Decoder();
    CScope_Decoder(const CScope_Decoder&) = delete;
    CScope_Decoder& operator=(const CScope_Decoder&) = delete;

    std::atomic<bool> bReady{false};
    int32_t nPoints = 0;
    std::atomic<int32_t> nDataSize{300};
    int32_t nLastKind = 0;
    int32_t nCH_Count = 0;
    std::atomic<int32_t> nDropPktNum{0};
    std::atomic<int32_t> nScopeRun{0};
    CSCOPE_STOP_CONDITION_V2 StopCond;
    CINTERPOLATION Interp;
    int32_t nSkipPktNum = 3;
    bool bSeqStarted = false;
    int32_t nLastPktSeq = 0;
    CSCOPE_PACKET_PARSER Parser;
    std::vector<CQueue_Short*> pCH_Que;
    std::vector<SCP_FILL_INFO> pFillInfo;
    std::unique_ptr<COMM_NOTIFY> pNotify;

    // The entry operations (link's receive thread). Arguments: link type, length (or
    // sequence number), kind (0 a Modbus reply), reply length (or sequence number),
    // source, the bytes at the source that belong to the frame, reply buffer of
    // MB_FRAME_SIZE bytes, reply count out.
    virtual bool Decode(int type, int len, uint8_t kind, int rlen, const uint8_t* src, int32_t src_bytes,
                        uint8_t* reply, int& count);
    virtual bool Decode_MS(int type, int len, uint8_t kind, int rlen, const uint8_t* src, int32_t src_bytes,
                           uint8_t* reply, int& count);
    virtual bool Decode_HLT(int type, int len, uint8_t kind, int rlen, const uint8_t* src, int32_t src_bytes,
                            uint8_t* reply, int& count);

    // Set-up for a run (window thread), from what the capture tells of itself.
    bool resetScpDecoder(const IStream_Capture* w);
    bool Bind_CH_Que(const IStream_Capture* w);
    bool Setup_Paraer(const IStream_Capture* w);
    // Forgets the bound channel queues (not ready, queue table emptied) before their
    // owner frees them.
    void Unbind_CH_Que();

    // Length of one scope frame of the current capture on the TCP stream links.
    int32_t Get_HLT_Frame_Size() const;
    void Set_Data_Size(int32_t points) { nDataSize = points; }
    void Setup_Interpolation(bool enabled, int mode, int value);
    // The page that sets the stop condition writes its set-up fields through this
    // reference; they apply from the next sample on.
    CSCOPE_STOP_CONDITION_V2& Get_Stop_Condition() { return StopCond; }

    // The message of the last refused scope packet or failed reset (copy out).
    std::string Get_Err_Msg() const;

    // One value reader of a column of a layout (public for the layout tables).
    struct Column {
        int32_t ch;        // channel the values go to
        int32_t code;      // data type code; -1: a 0.0 per unit without bytes
        int64_t off;       // byte of the first value within a unit
        int32_t inner;     // values per unit
        int32_t istride;   // bytes between them
    };

private:
    bool Copy_Reply(int type, int len, int rlen, const uint8_t* src, int32_t src_bytes, uint8_t* reply,
                    int& count);
    bool Refuse_Not_Ready(uint8_t kind, const char* text);
    void Set_Err_Msg(const std::string& t);
    void Finish_Packet(uint8_t kind);
    void Add_Points(int64_t n);
    bool Bind_Locked(const IStream_Capture* w);
    bool Setup_Locked(const IStream_Capture* w);
    void Release_Tables();
    // The lost packets before sequence seq (modulus m), the sequence stored.
    int64_t Lost_Packets(int64_t seq, int m);
    bool Lost_Refused(int64_t lost, int64_t seq);
    bool Patch_Lost_HLT(int64_t seq, int64_t per_packet);
    void Fill_Zeros(int64_t per_queue, int channels);
    // Writes every column over `units` units of `ostride` bytes from src.
    void Run_Columns(const uint8_t* src, int64_t units, int64_t ostride);

    // Loaders.
    bool Load_Data_Dynamic_HLLT(uint8_t kind, int64_t seq, const uint8_t* src, int64_t n);
    bool Load_Data_Dynamic_HLLT_T30_By_CH(uint8_t kind, int64_t seq, const uint8_t* src, int64_t n);
    bool Load_Fixed_HLT(uint8_t kind, int64_t seq, const uint8_t* src, int64_t n, const char* method);
    bool Load_Data_16CH_MS(int64_t seq, const uint8_t* src, int64_t n);
    bool Load_Data_8CH_MS(int64_t seq, const uint8_t* src, int64_t n);
    struct Serial_Kind;
    bool Load_Serial(const Serial_Kind& k, int64_t seq, const uint8_t* src, int64_t n);

    mutable std::mutex dec_m_;
    mutable std::mutex err_m_;
    std::string strErrMsg;
    std::vector<Column> cols_;   // reserved at set-up: no allocation per packet
};
