// The threaded serial link (link type 2): a Modbus RTU master whose replies, and the
// scope samples the drive sends on its own, come back wrapped in frames of
// 0xFE, length L, kind, payload, two check bytes. The link thread runs the receive loop
// and also writes every request frame handed to it.
//
// The requesting thread and the link thread meet under a small hand-over lock: the
// requester fills TX_MB_Frame and raises bWriteRequest, then waits (bounded) on a
// condition for the write and for RX_MB_Size to become non-zero. The link thread is
// woken at once through an event descriptor when a request is waiting.
#pragma once
#include "Communication/BASE_COMM.h"
#include "Communication/TComThrd.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

constexpr int HCT_FRAME_MAX_LEN = 100;   // largest length byte of a frame
constexpr int HCT_RECV_LIMIT = 110;      // the receive buffer is rescanned beyond this

class CHCT_COMM : public BASE_COMM {
public:
    CHCT_COMM();
    ~CHCT_COMM() override;

    TComThrd* pTH = nullptr;
    std::atomic<int32_t> nThreadCmd{COM_TH_CMD_STOP};
    uint8_t Frame_Buff[RECV_BUFF_SIZE] = {};
    bool bWriteRequest = false;   // guarded by the hand-over lock
    std::atomic<bool> bComThreadRunning{false};
    std::atomic<bool> bWriteOperationFaile{false};
    std::atomic<bool> bReadOperationFail{false};
    int32_t nRead_Timeout = 0;    // ms
    int32_t nWrite_Timeout = 0;   // ms

    bool InitCom(int port, int baud_idx, int ptrl_idx) override;
    bool SetupCom(int baud_idx, int ptrl_idx) override;
    bool CloseCom() override;
    bool Is_Open() override { return bOpen; }
    bool Is_Com_Failed() override;
    int Get_Thread_Cmd() override { return nThreadCmd; }
    void Com_Thread_Start() override;
    TComThrd* Get_Thread() override { return pTH; }
    void Debug_Print_Msg(const std::string& tag) override;
    // Requests go out as bare RTU frames; replies come back wrapped (0xFE, L, kind, ...).
    Comm_Frame_Layout Frame_Layout(Comm_Frame_Buf which) override
    {
        return which == Comm_Frame_Buf::RX_OG ? Comm_Frame_Layout::HCT : Comm_Frame_Layout::RTU;
    }
    void Reset_Scope_Stream() override
    {
        std::lock_guard lk(Scope_Lock);
        nSampleCnt = 0;
    }

    bool Read_N_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool Write_1_RTU(uint8_t st, uint16_t reg, uint16_t value, bool wait_reply) override;
    bool Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values) override;
    bool Read_DeviceID_RTU(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2) override;
    bool Read_CFG_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool DownLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values) override;
    bool UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out) override;
    bool Read_FE_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool Send_Raw_Data(int n, const uint8_t* bytes) override;
    bool Recv_Raw_Data(int cap, uint8_t* buf, int& count) override;

    virtual bool Close_Com_Self(int caller);
    virtual bool THRD_Create();
    virtual bool THRD_Free();
    virtual bool THRD_Run();
    virtual bool THRD_Terminate();
    virtual bool Write_Modbus(int len);
    virtual bool Read_Modbus();

    // Unpacks one checked frame (kind, payload of L - 3 bytes); a sample frame under the
    // binding lock.
    void Decode_HCT_Frame(uint8_t kind, const uint8_t* payload, int L);

    // Whether the reply taken paid an earlier try of its request (see BASE_COMM's
    // ledger): read by the request once it has the reply.
    bool Reply_Was_Owed() const { return bReply_Owed_; }

protected:
    int Try_Timeout_Ms() override { return nRead_Timeout; }
    bool Counts_Line_Bytes() const override { return true; }   // the receive loop reads every byte
    // The receive loop pays the ledger: it is guarded by the hand-over lock too.
    void With_Ledger(const std::function<void(Owed_Ledger&)>& f) override
    {
        std::lock_guard lk(hand_m_);
        f(Ledger);
    }
    // The receive loop sees every answer: waits for exactly those still owed.
    void Drain_Owed_Answers() override;

private:
    void Wake_Thread();
    void Drain_Wake();
    // Runs one RTU request: send, wait, then the checks in check().
    template <class Check>
    bool Run_RTU(int xxx, int frame_len, bool wait_reply, int read_fail_step, Check check);
    void Fail_Request(int number, const std::string& text);
    // The two below run under the binding lock.
    void Load_Sample_Frame(uint8_t kind, const uint8_t* payload, int P);
    void Push_Sample(int channels, bool zero_2_4);

    std::mutex hand_m_;
    std::condition_variable hand_cv_;
    std::mutex port_m_;          // writes from the requesting thread against a close
    bool bLastWriteFailed_ = false;
    // A reply is copied into RX_MB_Frame only while a request waits for one and the
    // ledger finds it the request's own, so a late or repeated reply never overwrites the
    // frame while its caller checks or dumps it. Guarded by hand_m_, with the rest.
    bool bReplyWanted_ = false;
    bool bReply_Owed_ = false;    // the reply taken paid an earlier try of its request
    bool bPaid_Other_ = false;    // while this try waited, a reply paid another request's try
    uint32_t nWrite_Request_ = 0; // the request of the frame handed to the loop
    Owed_Ledger::Clock::time_point heard_{};   // when a reply or bytes like one last came
    uint64_t passes_ = 0;         // reads of the receive loop
    // When the receive loop read the bytes it cuts frames from now (the loop's own).
    Owed_Ledger::Clock::time_point read_at_ = Owed_Ledger::Clock::time_point::max();
    // Set by the receive loop as it begins (with bOpen), cleared by THRD_Run before it
    // lets the thread go; guarded by hand_m_.
    bool bLoopStarted_ = false;
    void Want_Reply(bool on);
    std::atomic<int> nPartial_{0};   // bytes of an unfinished frame in the receive buffer
    int wake_fd_ = -1;
};
