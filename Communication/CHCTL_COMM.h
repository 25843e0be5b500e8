// The streaming serial link (link type 4): the drive's USB port carries one byte stream
// with both the replies to Modbus requests and a continuous stream of scope packets, each
// wrapped in a stream frame of 0xFE, L, kind, S, payload and a CRC-32.
//
// One receive thread reads the port, cuts the stream into frames, checks them, hands
// replies to the waiting request and scope packets to the loaders; it also writes every
// request frame handed to it. Requester and thread meet as Receive_Loop_Link has them.
//
// The TCP stream links derive from this class and keep its thread control, accessors and
// Modbus request builders.
#pragma once
#include "Communication/Comm_Reply_Check.h"
#include "Communication/Receive_Loop_Link.h"

#include <atomic>
#include <cstdint>
#include <vector>

constexpr int HCTL_DROP_LIMIT = 28000;   // unparsed bytes beyond this are dropped
constexpr int HCTL_PORT_CHECK_MS = 1000; // idle time between two port-presence checks
constexpr int HCTL_IDLE_WAIT_MS = 50;    // longest wait for the first byte of a pass
// The gap of the streaming serial link (Comm_Head_Given_Up): a head still short this long,
// beyond the time its length takes on the line, is no frame still arriving. The drive
// writes each frame whole; what holds its bytes back on the way is the host's USB serial
// driver, which hands received bytes over at the latest every 16 ms (an FTDI-type
// adapter's default latency timer), and the loop's own idle wait of 50 ms for a byte
// (HCTL_IDLE_WAIT_MS). 100 ms is twice that wait and six latency ticks.
constexpr uint32_t HCTL_HEAD_GAP_MS = 100;

class CHCTL_COMM : public Receive_Loop_Link {
public:
    using Chk_Fn = bool (*)(const uint8_t*, int);

    CHCTL_COMM();
    ~CHCTL_COMM() override;

    std::vector<int> MonitorDevCom;
    int32_t nReadN_ConsecutiveFailCnt = 0;
    int32_t nWriteN_ConsecutiveFailCnt = 0;
    Chk_Fn pChk_crc32 = &BASE_COMM::Chk_crc32;

    // ---- link life ----
    bool InitCom(int port, int baud_idx, int ptrl_idx) override;
    bool SetupCom(int baud_idx, int ptrl_idx) override;
    bool CloseCom() override;
    void Com_Thread_Start() override;
    void Debug_Print_Msg(const std::string& tag) override;
    // Requests go out as bare RTU frames; replies come back in stream frames.
    Comm_Frame_Layout Frame_Layout(Comm_Frame_Buf which) override
    {
        return which == Comm_Frame_Buf::RX_OG ? Comm_Frame_Layout::Stream : Comm_Frame_Layout::RTU;
    }
    void Reset_Scope_Stream() override;
    bool Is_Pkt_Lost() override { return nTotalLostPktNum > 0; }
    int Get_Total_Lost_Pkt_Num() override { return nTotalLostPktNum; }
    virtual int Get_Lost_Pkt_Total() { return nTotalLostPktNum; }

    // ---- requests ----
    virtual bool Read_Modbus();
    virtual bool Write_Modbus(int n);
    bool Read_N_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool Write_1_RTU(uint8_t st, uint16_t reg, uint16_t value, bool wait_reply) override;
    bool Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values) override;
    bool Read_2B0E_RTU(uint8_t st, uint8_t code, uint8_t obj, std::string& out) override;
    bool QIP_4707_Forward_RTU(uint8_t st, uint16_t len, const uint8_t* data, int& rlen, uint8_t* reply) override;
    bool Read_DeviceID_RTU(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2) override;
    bool Send_SW_Reboot_RTU(uint8_t st, uint16_t code, uint16_t& reply) override;
    bool Read_CFG_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool DownLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values) override;
    bool UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out) override;
    bool Read_FE_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool Send_Raw_Data(int n, const uint8_t* bytes) override;
    bool Recv_Raw_Data(int cap, uint8_t* buf, int& count) override;

    // ---- stream ----
    // Cuts the stream frames out of n received bytes and dispatches every good one;
    // returns the bytes consumed (an incomplete frame at the end is left). The receive
    // loop calls it with the bytes it holds after every read, with new bytes or none: the
    // bytes past what the last call left came at this call's platform::tick_count(). A
    // head short of its length is a frame still arriving: none of its bytes is searched
    // until it proves no frame (Comm_Head_Given_Up).
    int Parse_Stream(const uint8_t* data, int n);
    // Every frame the cutting of the stream links takes whole, its check passed, before
    // it is handled (the fuzz target's oracle watches here).
    virtual void Frame_Cut(const uint8_t* frame, int size)
    {
        (void)frame;
        (void)size;
    }
    // One checked frame: kind, payload (plen bytes there), S.
    void Dispatch_Packet(uint8_t kind, const uint8_t* payload, int plen, uint8_t S);

    // The scope loaders: kind, samples, payload, sequence number. Each takes the binding
    // lock for its packet.
    void Load_Data_4CH(uint8_t kind, int samples, const uint8_t* p, uint8_t seq);
    void Load_Data_8CH(uint8_t kind, int samples, const uint8_t* p, uint8_t seq);
    void Load_Data_TYPE_0X19(uint8_t kind, int samples, const uint8_t* p, uint8_t seq);
    void Load_Data_TYPE_0X1A(uint8_t kind, int samples, const uint8_t* p, uint8_t seq);
    void Load_Data_TYPE_0X1B(uint8_t kind, int samples, const uint8_t* p, uint8_t seq);
    void Load_Data_TYPE_0X1C(uint8_t kind, int samples, const uint8_t* p, uint8_t seq);

    // Packets without attached queues, per loader and shared by all links; the notice
    // goes out on every 8001st.
    static std::atomic<int> nNoQue_4CH, nNoQue_8CH, nNoQue_19, nNoQue_1A, nNoQue_1B, nNoQue_1C;

    // The sample count and bytes per sample of a scope kind; false for other kinds.
    static bool Scope_Kind_Size(uint8_t kind, int& samples, int& bytes);

protected:
    // Lost packets of a scope packet (sequence check); false when the loader stops
    // there (no queues attached). This and the two below run under the binding lock.
    enum class Loss_Log { Four, Eight, Two_Slot, None };
    bool Sequence_Check(uint8_t kind, int samples, uint8_t seq, Loss_Log log, bool first_notice,
                        std::atomic<int>& noque_counter);
    // A packet's samples into the channel queues: one run a channel, published once.
    void Load_Samples(int samples, int bytes, int channels, int fill_channels, bool two_slot, const uint8_t* p);
    void Load_Samples_One_By_One(int samples, int bytes, int channels, int fill_channels, bool two_slot,
                                 const uint8_t* p);
    void Count_Samples(int n);

    // The request time-outs are the caller's: traced as the loop starts, never read by it.
    void Trace_Run() override;

    // When the bytes the stream links' cutting holds came (each link's loop its own).
    Comm_Byte_Times Cut_Times_;

private:
    // Dispatch_Packet without the clock reading (Parse_Stream reads it once a block).
    void Dispatch(uint8_t kind, const uint8_t* payload, int plen, uint8_t S);
    // While the receive loop runs it is the only user of the port (its time-outs and last
    // error are the port object's state): a raw write is handed to it like a request
    // frame. Under hand_m_: the bytes, then the outcome.
    const uint8_t* pRawOut_ = nullptr;
    size_t nRawOut_ = 0;
    bool bRawDone_ = false;
    bool bRawOk_ = false;
    int nRawErr_ = 0;
    // On the loop: writes a handed raw block (hand_m_ held).
    void Write_Raw_Handed();

private:
    template <class Check>
    bool Run_RTU(int base, int frame_len, bool wait_reply, char form, Check check);
    void Fail_Form(int number, char form, const std::string& text = {});
    void Fatal_Port(int number, const char* log_text);

    int nLastSysErr_ = 0;
};
