#include "Communication/Receive_Loop_Link.h"

#include "Communication/Comm_Check_Codes.h"
#include "Communication/Comm_Reply_Check.h"
#include "Communication/Comm_Settings.h"
#include "app/ErrMsg.h"
#include "app/Num_Utils.h"
#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {
void loop_link_sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
} // namespace

Receive_Loop_Link::Receive_Loop_Link(const Loop_Link_Names& names) : names_(names)
{
    wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    hCom.set_wake_fd(wake_fd_);
}

Receive_Loop_Link::~Receive_Loop_Link()
{
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

void Receive_Loop_Link::Wake_Thread()
{
    if (wake_fd_ >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(wake_fd_, &one, sizeof one);
    }
}

void Receive_Loop_Link::Drain_Wake()
{
    if (wake_fd_ >= 0) {
        uint64_t v;
        [[maybe_unused]] ssize_t r = ::read(wake_fd_, &v, sizeof v);
    }
}

bool Receive_Loop_Link::On_Own_Thread() const { return pTH && pTH->id() == std::this_thread::get_id(); }

bool Receive_Loop_Link::Is_Com_Failed()
{
    return !bOpen || nFatalErrType > 0 || bWriteOperationFaile || bReadOperationFail;
}

// ---- the port ----
Receive_Loop_Link::Port_Open Receive_Loop_Link::Open_Port(int port, int& err)
{
    bWriteOperationFaile = true;
    bReadOperationFail = true;
    Comm_Settings::Load_Port_Map();
    err = 0;
    for (int i = 0; i < 6; ++i) {
        const bool ok = hCom.open(port);
        err = ok ? 0 : hCom.last_error();
        loop_link_sleep(5);
        if (ok) return Port_Open::Open;
        if (err > 0) return Port_Open::Refused;
    }
    return Port_Open::Not_Opened;
}

platform::SerialLine Receive_Loop_Link::Line_Of(int baud_idx, int ptrl_idx, bool offers_2m, int& rconst)
{
    int baud = 9600;
    rconst = 35;
    switch (baud_idx) {
    case 0: baud = 4800; rconst = 85; break;
    case 1: baud = 9600; rconst = 35; break;
    case 2: baud = 19200; rconst = 22; break;
    case 3: baud = 38400; rconst = 22; break;
    case 4: baud = 57600; rconst = 5; break;
    case 5: baud = 115200; rconst = 5; break;
    case 6: baud = 230400; rconst = 5; break;
    case 7: baud = 460800; rconst = 6; break;
    case 401: baud = 921600; rconst = 5; break;
    case 501:
        if (offers_2m) {
            baud = 2000000;
            rconst = 2;
        }
        break;
    default: break;
    }
    platform::SerialLine line{baud, 7, 'N', 2};
    switch (ptrl_idx) {
    case 1: line = {baud, 7, 'E', 1}; break;
    case 2: line = {baud, 7, 'O', 1}; break;
    case 3: case 6: line = {baud, 8, 'N', 2}; break;
    case 4: case 7: line = {baud, 8, 'E', 1}; break;
    case 5: case 8: line = {baud, 8, 'O', 1}; break;
    default: break;
    }
    return line;
}

bool Receive_Loop_Link::Close_Loop_And_Port()
{
    bOpen = false;
    {
        std::lock_guard lk(hand_m_);
        bWriteRequest = false;
    }
    hand_cv_.notify_all();
    THRD_Free();
    // On the link's own thread (a close from inside the loop) the port is left to the
    // loop's end and the owner's close: the loop may still be reading it.
    if (On_Own_Thread()) return false;
    std::lock_guard pl(port_m_);
    if (!hCom.is_open()) return false;
    hCom.purge(true, true);
    hCom.close();
    return true;
}

bool Receive_Loop_Link::Close_Com_Self(int caller)
{
    // Both serial links trace it under the streaming link's name.
    ErrMsg::Log_Trace(std::string(names_.lead) + "HCTL Close_Com_Self(): caller=" + std::to_string(caller));
    bOpen = false;
    nThreadCmd = COM_TH_CMD_TERMINATE;
    {
        std::lock_guard pl(port_m_);
        if (hCom.is_open()) {
            hCom.purge(true, true);
            hCom.close();
        }
    }
    hand_cv_.notify_all();
    Notify_Disconnected(caller);
    return true;
}

// ---- thread control ----
bool Receive_Loop_Link::THRD_Create()
{
    ErrMsg::Log_Trace(std::string(names_.lead) + names_.name + " THRD_Create()");
    try {
        pTH = new TComThrd(true);
        pTH->pCom = this;
        return true;
    } catch (...) {
        nErr_COM = names_.create_failed;
        ErrMsg::Log_Trace(std::string(names_.name) + " ERR#" + std::to_string(names_.create_failed));
        return false;
    }
}

bool Receive_Loop_Link::THRD_Run()
{
    ErrMsg::Log_Trace(std::string(names_.lead) + names_.name + " THRD_Run()");
    if (pTH && pTH->finished()) {
        // The thread of an earlier connection ended after a fatal error: it runs no loop
        // again, so it is freed and a new one runs the loop.
        delete pTH;
        pTH = nullptr;
    }
    if (!pTH && !THRD_Create()) {
        nErr_COM = names_.run_failed;
        ErrMsg::Log_Trace(std::string(names_.name) + " ERR#" + std::to_string(names_.run_failed));
        return false;
    }
    Trace_Run();
    {
        std::lock_guard lk(hand_m_);
        bLoopStarted_ = false;
    }
    nThreadCmd = COM_TH_CMD_START;
    pTH->resume();
    // Return once the receive loop runs (it opens the link as it begins). The limit is
    // only a safety net for a thread that never runs.
    std::unique_lock lk(hand_m_);
    hand_cv_.wait_for(lk, std::chrono::seconds(10), [this] { return bLoopStarted_ || bOpen.load(); });
    return true;
}

bool Receive_Loop_Link::THRD_Terminate()
{
    ErrMsg::Log_Trace(std::string(names_.lead) + names_.name + " THRD_Terminate()");
    if (pTH) {
        nThreadCmd = COM_TH_CMD_TERMINATE;
        if (On_Own_Thread()) return true;   // the thread ends when its loop returns
        Wake_Thread();
        pTH->resume();
        pTH->join();
    }
    return true;
}

bool Receive_Loop_Link::THRD_Free()
{
    ErrMsg::Log_Trace(std::string(names_.lead) + names_.name + " THRD_Free()");
    if (!pTH) return true;
    if (On_Own_Thread()) {
        // A thread never joins or frees itself: it is told to end, the owner's close
        // frees it.
        nThreadCmd = COM_TH_CMD_TERMINATE;
        return true;
    }
    char b[200];
    std::snprintf(b, sizeof b, "THRD_Free()  pTH::Suspended=%d, Started=%d,  ", pTH->suspended() ? 1 : 0,
                  pTH->thrd_status.load() != 0 ? 1 : 0);
    ErrMsg::Log_Err(200, b, "", std::string(names_.cls) + "::THRD_Free", __LINE__);
    THRD_Terminate();
    delete pTH;
    pTH = nullptr;
    return true;
}

// ---- the receive loop ----
void Receive_Loop_Link::Loop_Begins()
{
    bComThreadRunning = true;
    Link_Opened();
    {
        std::lock_guard lk(hand_m_);
        bOpen = true;
        bLoopStarted_ = true;
        Ledger.Clear();
    }
    hand_cv_.notify_all();
}

bool Receive_Loop_Link::Loop_Goes_On()
{
    const int cmd = nThreadCmd;
    if (cmd != COM_TH_CMD_START) {
        ErrMsg::Log_Trace("(244) HCTL THRD loop got nThreadCmd=" + std::to_string(cmd));
        return false;
    }
    if (nFatalErrType > 0) {
        ErrMsg::Log_Trace("(444) HCTL THRD loop FatalError occurs, so break HCTL loop! ,  " +
                          std::to_string(nFatalErrType.load()));
        return false;
    }
    const uint32_t now = platform::tick_count();
    if (nScopeRun == 1 && now - nLastDataTick.load() > 3000) {
        nLastDataTick = now;
        Notify_Scope_No_Data();
    }
    return true;
}

void Receive_Loop_Link::Loop_Ends()
{
    const std::string end = std::string(names_.lead) + "(244) " + names_.name + " thread loop end! processing ending ";
    ErrMsg::Log_Trace(end + "start..");
    {
        std::lock_guard lk(hand_m_);
        bOpen = false;
        bComThreadRunning = false;
    }
    hand_cv_.notify_all();
    ErrMsg::Log_Trace(end + "done.. 1, nFatalErrType=" + std::to_string(nFatalErrType.load()));
    if (nFatalErrType > 0) {
        const int f = nFatalErrType;
        const std::string fatal =
            std::string(names_.lead) + "(444) " + names_.name + " FatalError occurs : call Close_Com_Self() ";
        ErrMsg::Log_Trace(fatal + "enter,  nFatalErrType=" + std::to_string(f));
        Close_Com_Self(f);
        ErrMsg::Log_Trace(fatal + "done,  nFatalErrType=" + std::to_string(f));
    }
    ErrMsg::Log_Trace(end + "done.. 2");
}

Receive_Loop_Link::Handed_Write Receive_Loop_Link::Write_Handed_Frame()
{
    Handed_Write h;
    h.size = size_t(std::clamp<int>(TX_OG_Size, 0, MB_FRAME_SIZE));
    std::memcpy(TX_OG_Frame, TX_MB_Frame, h.size);
    h.sent_at = Owed_Ledger::Clock::now();
    std::lock_guard pl(port_m_);
    if (On_Handed_Write_Begins) On_Handed_Write_Begins();
    h.ok = hCom.write(TX_MB_Frame, h.size, h.written);
    return h;
}

void Receive_Loop_Link::Handed_Try_Sent(const Handed_Write& h)
{
    if (!bHanded_Owed_) return;   // sent with no reply wanted: nothing owes it
    Ledger.Sent(nWrite_Request_, h.sent_at, std::chrono::milliseconds(Owed_Answer_Life_Ms()), Handed_Key(int(h.size)));
}

bool Receive_Loop_Link::Taken_By_Request(const uint8_t* reply, int n, bool earlier) const
{
    // A reply whose own check code fails is the try's broken answer: the request's check
    // tells so, as it always did.
    if (Check_Req_.size() < 4 || n < 4 || Comm_CRC16(reply, size_t(n)) != 0) return true;
    return Comm_Reply_Taken(Check_Req_.data(), int(Check_Req_.size()) - 2, reply, n - 2, earlier);
}

Receive_Loop_Link::Reply_Fate Receive_Loop_Link::Take_Reply(const uint8_t* reply, int n)
{
    Reply_Fate fate = Reply_Fate::Dropped;
    {
        std::lock_guard lk(hand_m_);
        const auto read = std::min(read_at_, Owed_Ledger::Clock::now());
        heard_ = read;
        const bool waits = bReplyWanted_ && RX_MB_Size == 0;
        bool earlier_try = false;
        const auto takes = [&](bool earlier) {
            earlier_try = earlier;
            return !waits || Taken_By_Request(reply, n, earlier);
        };
        const Owed_Ledger::Whose whose = Ledger.Paid(read, Comm_Key_RTU(reply, n), waits ? nWrite_Request_ : 0, takes);
        n = std::clamp(n, 0, MB_FRAME_SIZE);
        switch (whose) {
        case Owed_Ledger::Whose::Own:
        case Owed_Ledger::Whose::Own_Earlier:
            if (!waits) break;
            if (n > 0) std::memcpy(RX_MB_Frame, reply, size_t(n));
            RX_MB_Size = n;
            bReply_Owed_ = whose == Owed_Ledger::Whose::Own_Earlier;
            fate = Reply_Fate::Taken;
            break;
        case Owed_Ledger::Whose::Other:
            if (!bReplyWanted_) break;
            bPaid_Other_ = true;
            fate = Reply_Fate::Paid_Other;
            break;
        case Owed_Ledger::Whose::Refused:
            // Kept: the request fails with what its check says of it when nothing else comes.
            if (Refused_.empty()) {
                Refused_.assign(reply, reply + n);
                bRefused_Earlier_ = earlier_try;
            }
            break;
        case Owed_Ledger::Whose::Unasked:
        case Owed_Ledger::Whose::Nobody:
            if (bReplyWanted_) bStrangers_ = true;
            break;
        }
    }
    hand_cv_.notify_all();
    return fate;
}

bool Receive_Loop_Link::Heard_Only_Strangers()
{
    std::lock_guard lk(hand_m_);
    return bStrangers_ && !bPaid_Other_ && RX_MB_Size == 0;
}

bool Receive_Loop_Link::File_Refused()
{
    if (Refused_.empty() || RX_MB_Size != 0) return false;
    const int n = int(std::min(Refused_.size(), size_t(MB_FRAME_SIZE)));
    std::memcpy(RX_MB_Frame, Refused_.data(), size_t(n));
    RX_MB_Size = n;
    bReply_Owed_ = bRefused_Earlier_;
    Refused_.clear();
    // Counted as answered broken: its own answer, should it still come, is waited for its
    // life before the next request, and none goes along.
    Ledger.Broken();
    return true;
}

void Receive_Loop_Link::Line_Read()
{
    read_at_ = Owed_Ledger::Clock::now();
    {
        std::lock_guard lk(hand_m_);
        ++passes_;   // for the drain: what the port held before it is read now
    }
    hand_cv_.notify_all();
}

void Receive_Loop_Link::Count_Line_Noise()
{
    {
        std::lock_guard lk(hand_m_);
        heard_ = Owed_Ledger::Clock::now();
        if (bReplyWanted_) Ledger.Broken();
    }
    hand_cv_.notify_all();
}

bool Receive_Loop_Link::Input_Pending()
{
    std::lock_guard pl(port_m_);
    return hCom.input_pending() > 0;
}

void Receive_Loop_Link::Drain_Owed_Answers(int station)
{
    std::unique_lock lk(hand_m_);
    Wait_Owed_Answers(lk, hand_cv_, heard_, passes_, [this] { return Input_Pending(); }, station);
}

// ---- the hand-over ----
void Receive_Loop_Link::Hand_Frame(int n)
{
    {
        std::lock_guard lk(hand_m_);
        TX_OG_Size = TX_MB_Size = n;
        bLastWriteFailed_ = false;
        bWriteRequest = true;
        Begin_Wait(n);
    }
    Wake_Thread();
}

void Receive_Loop_Link::Begin_Wait(int n)
{
    const bool owed = !bSend_Unowed_;
    bReplyWanted_ = owed;
    bHanded_Owed_ = owed;
    bReply_Owed_ = bPaid_Other_ = bStrangers_ = false;
    Refused_.clear();
    if (owed && !bAny_Station_) Check_Req_.assign(TX_MB_Frame, TX_MB_Frame + std::clamp(n, 0, MB_FRAME_SIZE));
    else Check_Req_.clear();
    nWrite_Request_ = nRequest_Number;
}

uint32_t Receive_Loop_Link::Handed_Key(int n) const
{
    const uint32_t key = Comm_Key_RTU(TX_MB_Frame, n);
    return bAny_Station_ && n >= 2 ? Comm_Key(255, TX_MB_Frame[1]) : key;
}

void Receive_Loop_Link::Want_Reply(bool on)
{
    std::lock_guard lk(hand_m_);
    bReplyWanted_ = on;
}

Receive_Loop_Link::Reply_Wait Receive_Loop_Link::Wait_Reply(bool ends_on_read_fail, bool& paid_other)
{
    ST_MYTIMER tm;
    MyTimer_Start(tm, platform::reply_wait_ms(uint32_t(nRead_Timeout)));
    Reply_Wait how = Reply_Wait::Filed;
    std::unique_lock lk(hand_m_);
    while (RX_MB_Size == 0) {
        if (ends_on_read_fail && bReadOperationFail) {
            how = Reply_Wait::Read_Failed;
            break;
        }
        if (MyTimer_Is_Timeout(tm)) {
            // A reply the request's check refused, when its own did not come: the check
            // fails it with its step.
            how = File_Refused() ? Reply_Wait::Filed : Reply_Wait::Timed_Out;
            break;
        }
        if (Is_Com_Failed()) {
            bReplyWanted_ = false;
            return Reply_Wait::Link_Failed;
        }
        hand_cv_.wait_for(lk, std::chrono::milliseconds(20));
    }
    paid_other = bPaid_Other_;
    bReplyWanted_ = false;   // from here the frame is the caller's
    return how;
}

int Receive_Loop_Link::Reply_Fails_At(int req_len, int& exception_code)
{
    exception_code = -1;
    const int len = RX_MB_Size;
    if (len == 0) return 204;
    if (len < 4 || !Chk_CRC16(len - 2)) return 212;
    uint8_t code = 0;
    const Reply_Verdict v = Comm_Check_Reply(TX_MB_Frame, req_len, RX_MB_Frame, len - 2, code, Reply_Was_Owed());
    if (v == Reply_Verdict::Exception) exception_code = code;
    return Comm_Reply_Step(v);
}

void Receive_Loop_Link::Print_Loop_State(const std::string& tag)
{
    BASE_COMM::Debug_Print_Msg(std::string("( from ") + names_.name + ") ");
    const std::string where = std::string(names_.cls) + "::Debug_Print_Msg";
    ErrMsg::Log_Err(200, ("==== " + std::string(names_.cls) + " :" + tag).substr(0, 299), "", where, __LINE__);
    char b[300];
    std::snprintf(b, sizeof b,
                  "    pTH=%d, nThreadCmd=%d, bComThreadRunning=%d, bWriteOperationFaile=%d, bReadOperationFail=%d",
                  pTH ? 1 : 0, nThreadCmd.load(), bComThreadRunning ? 1 : 0, bWriteOperationFaile ? 1 : 0,
                  bReadOperationFail ? 1 : 0);
    ErrMsg::Log_Err(200, b, "", where, __LINE__);
}
