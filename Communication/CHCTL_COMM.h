// The streaming serial link (link type 4): the drive's USB port carries one byte stream
// with both the replies to Modbus requests and a continuous stream of scope packets, each
// wrapped in a stream frame of 0xFE, L, kind, S, payload and a CRC-32.
//
// One receive thread reads the port, cuts the stream into frames, checks them, hands
// replies to the waiting request and scope packets to the loaders; it also writes every
// request frame handed to it. Requester and thread meet under a small hand-over lock with
// a condition (never a polled flag); an event descriptor wakes the thread's port wait at
// once when a request is waiting.
//
// The TCP stream links derive from this class and keep its thread control, accessors and
// Modbus request builders.
#pragma once
#include "Communication/BASE_COMM.h"
#include "Communication/TComThrd.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

constexpr int HCTL_DROP_LIMIT = 28000;   // unparsed bytes beyond this are dropped
constexpr int HCTL_PORT_CHECK_MS = 1000; // idle time between two port-presence checks
constexpr int HCTL_IDLE_WAIT_MS = 50;    // longest wait for the first byte of a pass

class CHCTL_COMM : public BASE_COMM {
public:
    using Chk_Fn = bool (*)(const uint8_t*, int);

    CHCTL_COMM();
    ~CHCTL_COMM() override;

    TComThrd* pTH = nullptr;
    std::atomic<int32_t> nThreadCmd{COM_TH_CMD_STOP};
    bool bWriteRequest = false;   // guarded by the hand-over lock
    std::atomic<bool> bWriteOperationFaile{false};
    std::atomic<bool> bReadOperationFail{false};
    int32_t nRead_Timeout = 0;    // ms
    int32_t nWrite_Timeout = 0;   // ms
    std::atomic<bool> bComThreadRunning{false};
    std::vector<int> MonitorDevCom;
    int32_t nReadN_ConsecutiveFailCnt = 0;
    int32_t nWriteN_ConsecutiveFailCnt = 0;
    Chk_Fn pChk_crc32 = &BASE_COMM::Chk_crc32;
    // Whether the reply taken paid an earlier try of its request (see BASE_COMM's
    // ledger): read by the request once it has the reply.
    bool Reply_Was_Owed() const { return bReply_Owed_; }

    // ---- link life ----
    bool InitCom(int port, int baud_idx, int ptrl_idx) override;
    bool SetupCom(int baud_idx, int ptrl_idx) override;
    bool CloseCom() override;
    virtual bool Close_Com_Self(int caller);
    bool Is_Open() override { return bOpen; }
    bool Is_Com_Failed() override;
    int Get_Thread_Cmd() override { return nThreadCmd; }
    virtual bool THRD_Create();
    virtual bool THRD_Free();
    virtual bool THRD_Run();
    virtual bool THRD_Terminate();
    void Com_Thread_Start() override;
    TComThrd* Get_Thread() override { return pTH; }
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
    // returns the bytes consumed (an incomplete frame at the end is left).
    int Parse_Stream(const uint8_t* data, int n);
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

    // The hand-over between the requesting thread and the receive thread.
    std::mutex hand_m_;
    std::condition_variable hand_cv_;
    std::mutex port_m_;   // writes from the requesting thread against a close
    void Wake_Thread();
    void Drain_Wake();
    // True when called on the link's own receive thread.
    bool On_Own_Thread() const;
    // The reply hand-over: the receive thread copies a reply into RX_MB_Frame only while
    // a request waits for one and the ledger finds it the request's own; the request stops
    // waiting (under hand_m_) when it takes the reply or gives up, so a reply that comes
    // late or twice never overwrites the frame while its caller checks or dumps it.
    void Want_Reply(bool on);
    // A whole reply of n bytes: pays the ledger, and is filed (the waiting request woken)
    // when it is the waiting request's own; false when it is dropped.
    bool Take_Reply(const uint8_t* reply, int n);
    // Guarded by hand_m_, with the ledger.
    bool bReplyWanted_ = false;
    bool bReply_Owed_ = false;   // the reply taken paid an earlier try of its request
    bool bPaid_Other_ = false;   // while this try waited, a reply paid another request's try
    uint32_t nWrite_Request_ = 0; // the request of the frame handed to the loop (or sent)
    Owed_Ledger::Clock::time_point heard_{};   // when a reply or bytes like one last came
    uint64_t passes_ = 0;        // reads of the receive loop
    // When the receive loop read the bytes it cuts frames from now (the loop's own; as if
    // just read for a caller that feeds the parsers itself).
    Owed_Ledger::Clock::time_point read_at_ = Owed_Ledger::Clock::time_point::max();
    // The receive loop sees every answer: waits for exactly those still owed.
    void Drain_Owed_Answers() override;
    // Whether the port or socket holds bytes the receive loop has not read (hand_m_ held).
    virtual bool Input_Pending();
    // Bytes came that may be (part of) a reply although no whole reply was cut from
    // them: the drain waits on behind them as behind a reply.
    void Count_Line_Noise();
    // A read of the receive loop is done (with bytes or without): read_at_ is its time.
    void Line_Read();
    int Try_Timeout_Ms() override { return nRead_Timeout; }
    bool Counts_Line_Bytes() const override { return true; }   // the receive loop reads every byte
    // The receive loop pays the ledger: it is guarded by the hand-over lock too.
    void With_Ledger(const std::function<void(Owed_Ledger&)>& f) override
    {
        std::lock_guard lk(hand_m_);
        f(Ledger);
    }
    // Set by the receive loop as it begins (with bOpen), cleared by THRD_Run before it
    // lets the thread go; guarded by hand_m_.
    bool bLoopStarted_ = false;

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

    int wake_fd_ = -1;
    int nLastSysErr_ = 0;
};
