// The core of the links whose own receive thread (TComThrd) writes each request frame
// handed to it and takes the reply: the threaded serial link (CHCT_COMM), the streaming
// serial link (CHCTL_COMM) and, through it, the TCP stream links. What it holds is what
// they do alike:
// - the thread's control (THRD_Create, THRD_Run, THRD_Terminate, THRD_Free) and the
//   close from inside the loop after a fatal error (Close_Com_Self), which only tells the
//   thread to end: a thread whose loop ended so stays the link's, finished, until CloseCom,
//   the destructor or the next open frees it (the next open starts a new one);
// - the hand-over between the requesting thread and the loop: a small lock with a
//   condition (never a polled flag), an event descriptor that wakes the loop's port wait
//   at once when a request waits, the frame handed to the loop, and the reply the loop
//   takes for the waiting request when the answer ledger finds it the request's own;
// - the serial port's opening, line settings and closing as both serial links do them.
// Each link keeps its framing, its receive loop, its texts and error numbers (given to
// this class as Loop_Link_Names) and its own lifecycle around these.
#pragma once
#include "Communication/BASE_COMM.h"
#include "Communication/TComThrd.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// How a link names itself in the traces of its thread control and loop, and numbers the
// failures of its thread control.
struct Loop_Link_Names {
    const char* cls;     // the class that error records name: "CHCT_COMM", "CHCTL_COMM"
    const char* lead;    // before the loop's traces: "" or "MMCOM "
    const char* name;    // "HCT" or "HCTL"
    int create_failed;   // THRD_Create's failure number
    int run_failed;      // THRD_Run's, when it has no thread and cannot make one
};

class Receive_Loop_Link : public BASE_COMM {
public:
    ~Receive_Loop_Link() override;

    TComThrd* pTH = nullptr;
    std::atomic<int32_t> nThreadCmd{COM_TH_CMD_STOP};
    bool bWriteRequest = false;   // guarded by the hand-over lock
    std::atomic<bool> bComThreadRunning{false};
    std::atomic<bool> bWriteOperationFaile{false};
    std::atomic<bool> bReadOperationFail{false};
    int32_t nRead_Timeout = 0;    // ms
    int32_t nWrite_Timeout = 0;   // ms

    bool Is_Open() override { return bOpen; }
    bool Is_Com_Failed() override;
    int Get_Thread_Cmd() override { return nThreadCmd; }
    TComThrd* Get_Thread() override { return pTH; }

    // From the receive loop after a fatal error: the port closed and the thread told to
    // end (it is not joined or freed here), the windows told of the disconnection.
    virtual bool Close_Com_Self(int caller);
    virtual bool THRD_Create();
    virtual bool THRD_Free();
    // Starts the receive loop (a new thread when there is none or the last one ended) and
    // returns once it runs: a busy machine may start the thread late, and a link that
    // returned before would refuse the first requests.
    virtual bool THRD_Run();
    virtual bool THRD_Terminate();
    // What THRD_Run traces of the link before it lets the thread go (nothing here).
    virtual void Trace_Run() {}

    // Whether the reply taken paid an earlier try of its request (see BASE_COMM's
    // ledger): read by the request once it has the reply.
    bool Reply_Was_Owed() const { return bReply_Owed_; }
    // Whether the reply filed for the request of req_len bytes in TX_MB_Frame is its
    // answer: its check code holds and it answers that request (Comm_Check_Reply). 0 when
    // it is; else the step that fails it (204 no reply, 212 its check code, or
    // Comm_Reply_Step's), with an exception reply's code in exception_code (else -1).
    int Reply_Fails_At(int req_len, int& exception_code);

    // A seam for tests that pull the port while the loop writes a request: when set
    // (before the request is handed over), it runs on the loop with the port's lock held
    // as each handed frame's write begins. Not for use by the program.
    std::function<void()> On_Handed_Write_Begins;

protected:
    explicit Receive_Loop_Link(const Loop_Link_Names& names);

    // ---- the port ----
    enum class Port_Open { Open, Refused, Not_Opened };
    // Opens the port as both serial links do, the two failure flags set meanwhile: up to
    // six attempts 5 ms apart (each successful one waits its 5 ms too); an attempt that
    // fails with a system error ends them at once (Refused). err: the last attempt's error.
    Port_Open Open_Port(int port, int& err);
    // The line of a baud index and a protocol index, with the read time-out constant (ms)
    // of that rate; an index not in the table gives 9600 baud (35 ms), 7 data bits, no
    // parity, 2 stop bits. Index 501 (2,000,000 baud, 2 ms) only where the link offers it.
    static platform::SerialLine Line_Of(int baud_idx, int ptrl_idx, bool offers_2m, int& rconst);
    // The owner's close: the loop ended and its thread freed, then the port closed (left to
    // the owner when called on the link's own thread, where the loop may still read it).
    // True when it closed an open port.
    bool Close_Loop_And_Port();

    // ---- the receive loop ----
    // Before the loop's first pass: the link open, the loop's start told to THRD_Run, and
    // the ledger emptied (nothing sent before the port or socket opened is answered on it).
    void Loop_Begins();
    // At the top of each pass: false when the loop ends (the command is no longer START, or
    // a fatal error is set); also tells the scope window when no data came for 3 s.
    bool Loop_Goes_On();
    // After the loop's last pass: the link closed, and after a fatal error Close_Com_Self.
    void Loop_Ends();
    // On the loop with the hand-over lock held: the handed frame (TX_OG_Size bytes of
    // TX_MB_Frame, filed as the wire frame sent) written to the port. Each link decides
    // what a short write is and when the try enters the ledger.
    struct Handed_Write {
        bool ok = false;       // the port's write reported no error
        size_t size = 0;       // the frame's bytes
        size_t written = 0;    // the bytes that went
        Owed_Ledger::Clock::time_point sent_at{};
    };
    Handed_Write Write_Handed_Frame();
    // The handed frame's try enters the ledger, with what it asks (hand-over lock held).
    void Handed_Try_Sent(const Handed_Write& h);
    // A whole reply of n bytes read by the loop: pays the ledger, and is filed (the waiting
    // request woken) when it is the waiting request's own and its check takes it. A reply
    // that check refuses pays nothing and is kept: filed when the try's time is up and its
    // own answer did not come, so the request fails with what its check says of it.
    enum class Reply_Fate { Taken, Paid_Other, Dropped };
    Reply_Fate Take_Reply(const uint8_t* reply, int n);
    // Whether the waiting request takes the reply of n bytes (its own check: Comm_Reply_Taken
    // over the frame it handed, Check_Req_; hand-over lock held).
    bool Taken_By_Request(const uint8_t* reply, int n, bool earlier) const;
    // The try's time is up: the reply its check refused, if one came, is filed as its
    // answer (hand-over lock held); false when none came.
    bool File_Refused();
    // After a try whose reply did not come: it heard only replies that no try owed asked
    // (another station, another function, or none named), which are dropped. The request
    // fails then as a reply of another station fails it.
    bool Heard_Only_Strangers();
    // Bytes came that may be (part of) a reply although no whole reply was cut from them
    // (stray bytes, a frame failing its check, a reply still incomplete): they pay no owed
    // try, but the wait for owed answers goes on behind them as behind a reply.
    void Count_Line_Noise();
    // A read of the receive loop is done (with bytes or without): read_at_ is its time.
    void Line_Read();
    // Whether the port or socket holds bytes the receive loop has not read.
    virtual bool Input_Pending();
    // True when called on the link's own receive thread.
    bool On_Own_Thread() const;

    // ---- the hand-over ----
    // The request frame of n bytes in TX_MB_Frame handed to the loop, which is woken.
    void Hand_Frame(int n);
    // A request's wait for the reply to its frame of n bytes in TX_MB_Frame begins (hand-over
    // lock held): nothing taken, refused or heard yet; its try owed unless it goes out with
    // no reply wanted.
    void Begin_Wait(int n);
    // Set by a request around the hand-over of a frame it sends with no reply wanted
    // (Write_1_RTU without its wait): no try of it is owed, and no reply is waited for.
    bool bSend_Unowed_ = false;
    // Set by a request around the hand-over of a frame whose reply it takes from any
    // station, unchecked (the TCP stream link's function 0x48): its try asks station 255.
    bool bAny_Station_ = false;
    // The key the try of the handed frame of n bytes asks.
    uint32_t Handed_Key(int n) const;
    // The request stops (true) or starts (false) waiting for a reply.
    void Want_Reply(bool on);
    enum class Reply_Wait { Filed, Timed_Out, Link_Failed, Read_Failed };
    // Waits, bounded by the reply wait of nRead_Timeout, until the loop filed the request's
    // reply, or the link failed (then it waits no more); from its end the frame is the
    // caller's. paid_other: meanwhile a reply paid another request's try. A wait that
    // ends_on_read_fail also ends (Read_Failed) when the read failure flag is set.
    Reply_Wait Wait_Reply(bool ends_on_read_fail, bool& paid_other);
    void Wake_Thread();
    void Drain_Wake();

    int Try_Timeout_Ms() override { return nRead_Timeout; }
    bool Counts_Line_Bytes() const override { return true; }   // the receive loop reads every byte
    // The receive loop pays the ledger: it is guarded by the hand-over lock too.
    void With_Ledger(const std::function<void(Owed_Ledger&)>& f) override
    {
        std::lock_guard lk(hand_m_);
        f(Ledger);
    }
    // The receive loop sees every answer: waits for exactly those still owed.
    void Drain_Owed_Answers(int station) override;

    // What Debug_Print_Msg shows first: the base's records, then the link's head record
    // with the tag and its thread's flags.
    void Print_Loop_State(const std::string& tag);

    const Loop_Link_Names names_;
    std::mutex hand_m_;
    std::condition_variable hand_cv_;
    std::mutex port_m_;   // writes from the requesting thread against a close
    // The reply hand-over, guarded by hand_m_ with the ledger: the loop copies a reply into
    // RX_MB_Frame only while a request waits for one and the ledger finds it the request's
    // own, and the request stops waiting (under hand_m_) when it takes the reply or gives
    // up, so a reply that comes late or twice never overwrites the frame while its caller
    // checks or dumps it.
    bool bReplyWanted_ = false;
    bool bReply_Owed_ = false;    // the reply taken paid an earlier try of its request
    bool bPaid_Other_ = false;    // while this try waited, a reply paid another request's try
    bool bStrangers_ = false;     // while this try waited, a reply came that no try owed asked
    bool bHanded_Owed_ = true;    // the frame handed (or sent) waits for a reply: its try is owed
    bool bRefused_Earlier_ = false;   // the refused reply kept paid an earlier try of the request
    // The reply the waiting request's check refused, kept until its time is up, and the
    // request frame that check reads (the frame handed, with its check code); on the heap,
    // apart from the links' buffers behind these members.
    std::vector<uint8_t> Refused_;
    std::vector<uint8_t> Check_Req_;
    bool bLastWriteFailed_ = false;   // the loop's write of the handed frame failed
    uint32_t nWrite_Request_ = 0; // the request of the frame handed to the loop (or sent)
    Owed_Ledger::Clock::time_point heard_{};   // when a reply or bytes like one last came
    uint64_t passes_ = 0;         // reads of the receive loop
    // When the receive loop read the bytes it cuts frames from now (the loop's own; as if
    // just read for a caller that feeds the parsers itself).
    Owed_Ledger::Clock::time_point read_at_ = Owed_Ledger::Clock::time_point::max();
    // Set by the receive loop as it begins (with bOpen), cleared by THRD_Run before it
    // lets the thread go; guarded by hand_m_.
    bool bLoopStarted_ = false;

private:
    int wake_fd_ = -1;
};
