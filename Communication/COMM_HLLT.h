// The TCP stream link (link type 10): one TCP connection to an Ethernet drive that
// carries both the replies to Modbus requests and a continuous stream of scope frames.
// It keeps the streaming serial link's thread control and Modbus request builders,
// replaces the port with a TCP client socket and the receive loop with its own, and
// sends each request itself on the requesting thread.
//
// Stream frames, each starting with 0xFE:
//   scope frame: 0xFE, 0x00, S (sequence), K (kind), payload, 0xFF, 0x00; its length is
//                the attached scope decoder's frame size for the capture;
//   reply frame: 0xFE, L (two bytes, high first, at most 1024), 0x00, the Modbus reply,
//                two check bytes over the kind byte and the reply.
#pragma once
#include "Communication/CHCTL_COMM.h"
#include "Communication/CTCP.h"
#include "platform/Event.h"
#include "stream/HLLT_SCOPE_INFO.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

constexpr int RAW_QUEUE_SIZE = 200000;
constexpr int HLLT_RECV_CHUNK = 2000;      // bytes taken from the socket per pass
constexpr int HLLT_MAX_REPLY_LEN = 1024;   // largest L of a reply frame
// The gap of the TCP stream links, HLLT and HLT (Comm_Head_Given_Up): a head still short
// this long after its first byte came is no frame still arriving. A drive sends each
// frame in one write; on a network the rest of it stalls only while a lost segment waits
// for its retransmission, at least 200 ms on Linux (its least retransmission time-out,
// TCP_RTO_MIN) and 300 ms on Windows, behind a delayed acknowledgement of up to 40 ms.
// 300 ms covers one such loss and stays well below the 1,000 ms try, so a reply behind a
// false head still meets its try.
constexpr uint32_t HLLT_HEAD_GAP_MS = 300;

// Received bytes not yet cut into frames, oldest first.
class CRAW_DATA_PACK_QUEUE {
public:
    CRAW_DATA_PACK_QUEUE() : DataBuf(RAW_QUEUE_SIZE) {}
    int nDataLen = 0;
    std::vector<uint8_t> DataBuf;

    // Appends n bytes; a queue that would overflow is emptied first (with a warning).
    // Refuses a negative count or one larger than the whole queue.
    bool push_data(const uint8_t* bytes, int n);
    // Removes n bytes from the front (all of them when n exceeds the count).
    bool pop_data(int n);
};

struct QIP_4820_REQ_DS {
    uint16_t nReserved = 0;
    uint16_t nWord1 = 0, nWord2 = 0, nWord3 = 0;
    uint8_t bWord3 = 0;
};

struct QIP_4820_RESULT_DS {
    int32_t nFlag = 0;
    uint16_t nValue = 0;
};

class COMM_HLLT : public CHCTL_COMM {
public:
    COMM_HLLT();
    ~COMM_HLLT() override;

    CRAW_DATA_PACK_QUEUE RawPackQueue;
    std::string sServer_IP;
    std::string sLocal_IP;
    int nServer_Port = 0;
    int nLocal_Port = 0;
    platform::Event Write_Cmd_Event{false, false};
    platform::Event Read_Cmd_Event{false, false};
    std::unique_ptr<platform::Event> hThread_End_Event;
    CTCP aTCP;
    int32_t nRead_Cmd_Timeout = 800;
    int32_t nWrite_Cmd_Timeout = 800;
    std::recursive_mutex csRX_MB_Size;

    // ---- link life ----
    bool InitCom(int port, int baud_idx, int ptrl_idx) override;
    bool InitCom_TCP(const std::string& ip, int tcp_port) override;
    bool CloseCom() override;
    bool Close_Com_Self(int caller) override;
    void Com_Thread_Start() override;
    void Debug_Print_Msg(const std::string& tag) override;
    // Requests go out as bare RTU frames; replies come back in reply frames.
    Comm_Frame_Layout Frame_Layout(Comm_Frame_Buf which) override
    {
        return which == Comm_Frame_Buf::RX_OG ? Comm_Frame_Layout::TCP_Stream : Comm_Frame_Layout::RTU;
    }
    virtual void Set_Cmd_Timeout(int read_ms, int write_ms);
    // Decode_HLT drops stream frames while the scope flag is 0.
    bool Drops_Frames_While_Stopped() const override { return true; }

    // ---- requests ----
    bool Read_Modbus() override;
    bool Write_Modbus(int n) override;
    bool Send_Raw_Data(int n, const uint8_t* bytes) override;
    bool Recv_Raw_Data(int cap, uint8_t* buf, int& count) override;
    virtual bool Set_RX_MB_Size(int n);
    virtual int Get_RX_MB_Size();
    bool Read_File_Record_RTU(uint8_t st, uint16_t file, uint16_t rec, uint16_t count, uint16_t* out) override;
    virtual bool QIP_4820_Read_RTU(uint8_t st, const QIP_4820_REQ_DS& req, QIP_4820_RESULT_DS& res);
    virtual bool QIP_4820_Read(const QIP_4820_REQ_DS& req, QIP_4820_RESULT_DS& res);

    // ---- stream ----
    // Cuts the raw packet queue into frames and handles them; the frames accepted, -1 on
    // an exception. The receive loop calls it after every read, with new bytes or none:
    // the bytes past what the last call left came at this call's platform::tick_count().
    // A head short of its length is a frame still arriving: none of its bytes is searched
    // until it proves no frame (Comm_Head_Given_Up).
    int Decode_Raw_Data();
    // One read of a TCP stream loop, n bytes in Recv_Buff (Recv3's result): queued and cut
    // by `parse` (the link's own cutting, the frames it took), also after a read that
    // brought nothing, so a head that can no longer be a frame still arriving is given up
    // while the line is quiet; `last` is when frames were last taken. False, nothing
    // read, when the connection is lost (n < 0): the caller tells why, in its own words.
    bool Cut_Received(int n, int (*parse)(COMM_HLLT&), uint32_t& last);
    // Decode_Raw_Data is inside a scope frame whose end it does not know (no decoder is
    // bound): from one read of the socket to the next, until a whole frame is cut. The
    // receive thread's alone.
    bool bSkipping_Scope_Frame_ = false;
    // Hands one frame to the scope decoder (or copies a reply when none is attached),
    // under the binding lock; payload_bytes: the bytes of the cut frame behind its
    // header, the most read.
    virtual bool Decode_HLT(int type, int a, uint8_t kind, int extra, const uint8_t* payload, int32_t payload_bytes,
                            uint8_t* reply, int& count);
    // The reply-frame check over n bytes from start; the two check bytes follow them.
    virtual bool Chk_HLLT_LRC2(const uint8_t* start, int n);
    static bool Is_HLLT_Scope_Kind(uint8_t k) { return (k >= 5 && k <= 10) || (k >= 0x20 && k <= 0x27) || k == 0x30; }

protected:
    int Try_Timeout_Ms() override { return nRead_Cmd_Timeout; }
    bool Input_Pending() override { return aTCP.Pending() > 0; }
    // For the Modbus/TCP links derived from this class, which read each reply on the
    // requesting thread: Take_Line_Replies over the socket, the replies cut by `cut`.
    bool Take_Socket_Replies(int wait_ms, Reply_Cut (*cut)(const uint8_t*, int));
    // Their read of the waiting try's reply into Recv_Buff within the try, a frame that
    // comes in pieces read on until it is whole by its own length: the replies
    // ahead of it that pay earlier requests' tries are dropped, as are those no try asked,
    // and those behind it pay what they answer. A reply that pays this request's try but
    // that its check refuses (Comm_Reply_Taken over the request's req_len bytes in
    // TX_MB_Frame and the reply's Modbus part, behind the frame's `head` bytes and ahead of
    // its `tail`) pays nothing: the read goes on within the try, and gives that reply as
    // the one that came when its own does not come.
    struct Socket_Reply {
        int have = 0;              // the bytes in Recv_Buff
        Reply_Cut cut;             // the reply at its start: its size 0 when none came whole
        bool owed = false;         // it paid an earlier try of its request
        bool paid_other = false;   // a reply came that paid another request's try
        bool strangers = false;    // a reply came that no try owed asked (dropped)
        int32_t lost = 0;          // the socket's result when the connection was lost
    };
    Socket_Reply Read_Socket_Reply(Reply_Cut (*cut)(const uint8_t*, int), int head, int tail, int req_len);
    // What they read there that is no whole reply yet (their own, under the link lock).
    uint8_t Line_Buff_[HLLT_RECV_CHUNK] = {};
    int nLine_Have_ = 0;
    // TCP: each frame arrives apart from the others (in however many pieces), so a request
    // waits only for the answers it could take (Drain_Owed_Answers).
    bool Stations_Share_Line() const override { return false; }
    // Publishes a reply taken from the stream when a request waits for one: the reply
    // under the hand-over lock, then the event.
    void Publish_Reply(const uint8_t* reply, int count);
    // Where the receive loop decodes a frame before it is published (the loop's own).
    uint8_t Decode_Buff[MB_FRAME_SIZE] = {};
};
