#include "Communication/CHCT_COMM.h"
#include "Communication/Comm_Reply_Check.h"

#include "Communication/Comm_Check_Codes.h"
#include "Communication/Comm_Settings.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Num_Utils.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "stream/CQueue_Short.h"
#include "stream/SCOPE_SAMPLE_DS.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {
struct Step {
    int step;
};
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
void sleep_real(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
} // namespace

CHCT_COMM::CHCT_COMM()
{
    nComType = COM_TYPE_HCT;
    bWriteOperationFaile = false;
    bReadOperationFail = false;
    bOpen = false;
    nMaxRetry = 3;
    bWriteRequest = false;
    bQueSet = false;
    pTH = nullptr;
    wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    hCom.set_wake_fd(wake_fd_);
}

CHCT_COMM::~CHCT_COMM()
{
    bQueSet = false;
    CloseCom();
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

void CHCT_COMM::Wake_Thread()
{
    if (wake_fd_ >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(wake_fd_, &one, sizeof one);
    }
}

void CHCT_COMM::Drain_Wake()
{
    if (wake_fd_ >= 0) {
        uint64_t v;
        [[maybe_unused]] ssize_t r = ::read(wake_fd_, &v, sizeof v);
    }
}

bool CHCT_COMM::Is_Com_Failed() { return !bOpen || nFatalErrType > 0 || bWriteOperationFaile || bReadOperationFail; }

// ---- port ----
bool CHCT_COMM::InitCom(int port, int baud_idx, int ptrl_idx)
{
    ErrMsg::Log_Trace("Enter CHCT_COMM::InitCom(" + std::to_string(port) + ", " + std::to_string(baud_idx) + "," +
                      std::to_string(ptrl_idx) + ")");
    int num = 0;
    std::string text;
    int err = 0;
    try {
        if (hCom.is_open()) {
            text = IniCfg::Get_Msg("COMM", 1, "Com port already opened !");
            throw Step{2100065};
        }
        bWriteOperationFaile = true;
        bReadOperationFail = true;
        Comm_Settings::Load_Port_Map();
        bool ok = false;
        for (int i = 0; i < 6 && !ok; ++i) {
            ok = hCom.open(port);
            err = ok ? 0 : hCom.last_error();
            sleep_real(5);
            if (!ok && err > 0) {
                text = "[" + std::to_string(err) + "]:" + platform::serial_error_text(err) + " \n" +
                       IniCfg::Get_Msg("COMM", 28, "Maybe it can resolve this problem to unplug USB and plug it again!") +
                       "\nbOk=0";
                throw Step{2100062};
            }
        }
        if (!ok) {
            text = IniCfg::Get_Msg("COMM", 0, "Com port open Failed !") + " ::INVALID_HANDLE_VALUE \n[" +
                   std::to_string(err) + "]:" + platform::serial_error_text(err) + " \n" +
                   IniCfg::Get_Msg("COMM", 28, "Maybe it can resolve this problem to unplug USB and plug it again!");
            throw Step{2100063};
        }
        if (!SetupCom(baud_idx, ptrl_idx)) {
            text = ErrMsg::Last_Msg_Text.get_own() + "\n\n" + ErrMsg::Last_Err_Text.get_own();
            throw Step{2100051};
        }
        nMaxRetry = 3;
        if (!hCom.purge(true, true))
            ErrMsg::Last_Msg_Text = "CHCT_COMM::InitCom() PurgeComm() failed!  \n[" + std::to_string(hCom.last_error()) +
                                    "]:" + hCom.last_error_text();
        bWriteOperationFaile = false;
        bReadOperationFail = false;
        nFatalErrType = 0;
        THRD_Run();
        return true;
    } catch (const Step& s) {
        num = s.step;
    }
    nErr_COM = num;
    bOpen = false;
    bWriteOperationFaile = true;
    bReadOperationFail = true;
    std::string msg = Get_Err_Prefix();
    if (num == 2100062 || num == 2100063) msg += "\n" + text;
    ErrMsg::Last_Msg_Text = msg;
    std::string et = Get_Err_Code_Text(num) + ", " + text;
    if (err >= 1) et += ", [" + std::to_string(err) + "]:" + platform::serial_error_text(err);
    ErrMsg::Last_Err_Text = et;
    if (hCom.is_open() && num != 2100065) {
        hCom.close();
        sleep_real(1);
    }
    ErrMsg::Log_Trace("CHCT_COMM::InitCom() :" + text);
    return false;
}

bool CHCT_COMM::SetupCom(int baud_idx, int ptrl_idx)
{
    int baud = 9600, rconst = 35;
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
    bRTU_Mode = ptrl_idx >= 6;
    Dcb = line;
    platform::SerialTimeouts t;
    t.read_interval = 100;
    t.read_total_multiplier = 0;
    t.read_total_constant = uint32_t(rconst);
    t.write_total_multiplier = 0;
    t.write_total_constant = 800;
    Timeouts = t;
    hCom.set_timeouts(t);
    nRead_Timeout = 80 * rconst;
    nWrite_Timeout = 3 * 800;
    hCom.purge(true, true);
    if (!hCom.set_line(line)) {
        nErr_COM = 3101004;
        ErrMsg::Last_Msg_Text = Get_Err_Prefix();
        ErrMsg::Last_Err_Text = Get_Err_Code_Text(nErr_COM) + ":[" + std::to_string(hCom.last_error()) + "]:" +
                                hCom.last_error_text();
        return false;
    }
    return true;
}

bool CHCT_COMM::CloseCom()
{
    bOpen = false;
    {
        std::lock_guard lk(hand_m_);
        bWriteRequest = false;
    }
    hand_cv_.notify_all();
    THRD_Free();
    std::lock_guard lk(port_m_);
    if (hCom.is_open()) {
        hCom.purge(true, true);
        hCom.close();
        sleep_real(1);
    }
    return true;
}

bool CHCT_COMM::Close_Com_Self(int caller)
{
    ErrMsg::Log_Trace("HCTL Close_Com_Self(): caller=" + std::to_string(caller));
    bOpen = false;
    nThreadCmd = COM_TH_CMD_TERMINATE;
    {
        std::lock_guard lk(port_m_);
        if (hCom.is_open()) {
            hCom.purge(true, true);
            hCom.close();
        }
    }
    hand_cv_.notify_all();
    Notify_Disconnected(caller);
    return true;
}

// ---- link thread control ----
bool CHCT_COMM::THRD_Create()
{
    ErrMsg::Log_Trace("HCT THRD_Create()");
    try {
        pTH = new TComThrd(true);
        pTH->pCom = this;
        return true;
    } catch (...) {
        nErr_COM = 3521398;
        ErrMsg::Log_Trace("HCT ERR#3521398");
        return false;
    }
}

bool CHCT_COMM::THRD_Run()
{
    ErrMsg::Log_Trace("HCT THRD_Run()");
    if (!pTH && !THRD_Create()) {
        nErr_COM = 3523398;
        ErrMsg::Log_Trace("HCT ERR#3523398");
        return false;
    }
    {
        std::lock_guard lk(hand_m_);
        bLoopStarted_ = false;
    }
    nThreadCmd = COM_TH_CMD_START;
    pTH->resume();
    // Return once the receive loop runs (it opens the link as it begins): a busy machine
    // may start the thread late, and a link that returned before would refuse the first
    // requests. The limit is only a safety net for a thread that never runs.
    std::unique_lock lk(hand_m_);
    hand_cv_.wait_for(lk, std::chrono::seconds(10), [this] { return bLoopStarted_ || bOpen.load(); });
    return true;
}

bool CHCT_COMM::THRD_Terminate()
{
    ErrMsg::Log_Trace("HCT THRD_Terminate()");
    if (pTH) {
        nThreadCmd = COM_TH_CMD_TERMINATE;
        Wake_Thread();
        pTH->resume();
        pTH->join();
    }
    return true;
}

bool CHCT_COMM::THRD_Free()
{
    ErrMsg::Log_Trace("HCT THRD_Free()");
    if (!pTH) return true;
    char b[200];
    std::snprintf(b, sizeof b, "THRD_Free()  pTH::Suspended=%d, Started=%d,  ", pTH->suspended() ? 1 : 0,
                  pTH->thrd_status.load() != 0 ? 1 : 0);
    ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
    THRD_Terminate();
    delete pTH;
    pTH = nullptr;
    return true;
}

// ---- receive loop ----
void CHCT_COMM::Com_Thread_Start()
{
    int fp = 0, wp = 0, wanted = 2;
    bool body = false;
    int L = 0;
    auto reset = [&] {
        fp = wp = 0;
        wanted = 2;
        body = false;
        nPartial_ = 0;
    };
    // Bytes that may be (part of) a reply although no whole reply is cut from them
    // (stray bytes, a frame failing its check, a reply still incomplete) pay no owed try,
    // but the wait for owed answers goes on behind them: an answer may be arriving.
    auto line_noise = [this] {
        {
            std::lock_guard lk(hand_m_);
            heard_ = Owed_Ledger::Clock::now();
            if (bReplyWanted_) Ledger.Broken();
        }
        hand_cv_.notify_all();
    };
    nSampleCnt = 0;
    nLastDataTick = platform::tick_count();
    bComThreadRunning = true;
    Link_Opened();
    {
        std::lock_guard lk(hand_m_);
        bOpen = true;
        bLoopStarted_ = true;
        Ledger.Clear();   // nothing sent before the port (re)opened is answered on it
    }
    hand_cv_.notify_all();

    for (;;) {
        // One operation per pass of the loop: a failure reads only what this pass stored.
        Guarded_Text::Operation operation;
        const int cmd = nThreadCmd;
        if (cmd != COM_TH_CMD_START) {
            ErrMsg::Log_Trace("(244) HCTL THRD loop got nThreadCmd=" + std::to_string(cmd));
            break;
        }
        if (nFatalErrType > 0) {
            ErrMsg::Log_Trace("(444) HCTL THRD loop FatalError occurs, so break HCTL loop! ,  " +
                              std::to_string(nFatalErrType.load()));
            break;
        }
        const uint32_t now = platform::tick_count();
        if (nScopeRun == 1 && now - nLastDataTick.load() > 3000) {
            nLastDataTick = now;
            Notify_Scope_No_Data();
        }
        Drain_Wake();   // before the check, so a request raised after it still wakes the read
        {
            std::unique_lock lk(hand_m_);
            if (bWriteRequest) {
                const int n = TX_OG_Size < 0 ? 0 : TX_OG_Size > MB_FRAME_SIZE ? MB_FRAME_SIZE : TX_OG_Size;
                std::memcpy(TX_OG_Frame, TX_MB_Frame, size_t(n));
                size_t w = 0;
                bool ok;
                const auto sent_at = Owed_Ledger::Clock::now();
                {
                    std::lock_guard pl(port_m_);
                    ok = hCom.write(TX_MB_Frame, size_t(n), w) && w == size_t(n);
                }
                if (w > 0) Ledger.Sent(nWrite_Request_, sent_at, std::chrono::milliseconds(Owed_Answer_Life_Ms()), Comm_Key_RTU(TX_MB_Frame, n));
                if (!ok) {
                    const int err = hCom.last_error();
                    ErrMsg::Last_Msg_Text = "WriteFile() Failed! : \n[" + std::to_string(err) + "]: \n" +
                                            platform::serial_error_text(err);
                    bLastWriteFailed_ = true;
                    if (Comm_Is_Fatal_Port_Error(err) || bEnableTest) {
                        Set_Lost_Reason("The drive's port is gone (#3302401, error " + std::to_string(err) + ")");
                        nFatalErrType = 3302401;
                        ErrMsg::Log_Trace("(444) HCT FatalError 3302401 occurs");
                    } else {
                        ErrMsg::Log_Trace("(244) HCT WriteFile() failed!");
                    }
                }
                bWriteRequest = false;
                lk.unlock();
                hand_cv_.notify_all();
                if (nFatalErrType > 0) continue;
            }
        }
        // Between frames nothing is pending: wait longer for the first byte (a request
        // wakes the read at once), so an idle link costs next to no CPU.
        platform::SerialTimeouts to = Timeouts;
        if (wp == 0) to.read_total_constant = std::max<uint32_t>(to.read_total_constant, 100);
        hCom.set_timeouts(to);
        size_t k = 0;
        if (!hCom.read(Frame_Buff + wp, size_t(wanted), k)) {
            const int err = hCom.last_error();
            ErrMsg::Last_Msg_Text = "ReadFile() Failed: \n[" + std::to_string(err) + "]:" + platform::serial_error_text(err);
            if (Comm_Is_Fatal_Port_Error(err) || bEnableTest) {
                bEnableTest = false;
                Set_Lost_Reason("The drive's port is gone (#3303401, error " + std::to_string(err) + ")");
                nFatalErrType = 3303401;
                ErrMsg::Log_Trace("(444) FatalError 3303401 occurs");
            } else {
                ErrMsg::Log_Trace("(244) HCTL ReadFile() error! ");
                sleep_real(199);
            }
            continue;
        }
        nLine_Bytes += k;
        read_at_ = Owed_Ledger::Clock::now();
        {
            std::lock_guard lk(hand_m_);
            ++passes_;   // for the drain: what the port held before it is read now
        }
        hand_cv_.notify_all();
        wanted -= int(k);
        wp += int(k);
        nPartial_ = wp - fp;
        if (wanted > 0) {
            if (k > 0 && body && wp - fp >= 3 && Frame_Buff[fp + 2] == 0) line_noise();
            if (wp > HCT_RECV_LIMIT) reset();
            continue;
        }
        nLastDataTick = platform::tick_count();
        try {
            if (!body) {
                if (Frame_Buff[fp] != 0xFE) {
                    line_noise();
                    fp += 1;
                    wanted = 1;
                } else {
                    L = Frame_Buff[fp + 1];
                    if (L <= HCT_FRAME_MAX_LEN) {
                        body = true;
                        wanted = L;
                    } else if (L == 0xFE) {
                        fp += 1;
                        wanted = 1;
                    } else {
                        fp += 2;
                        wanted = 2;
                    }
                }
                if (wp > HCT_RECV_LIMIT) reset();
                if (body && wanted == 0) {   // L = 0: no room for a kind or check bytes
                    reset();
                }
                continue;
            }
            if (L < 2 || !Chk_HCT_Sum(Frame_Buff + fp + 2)) {
                line_noise();
                reset();
                continue;
            }
            Set_RX_OG(Frame_Buff + fp, L + 2);
            Decode_HCT_Frame(Frame_Buff[fp + 2], Frame_Buff + fp + 3, L);
            reset();
        } catch (...) {
            if (wp > HCT_RECV_LIMIT) reset();
        }
    }

    ErrMsg::Log_Trace("(244) HCT thread loop end! processing ending start..");
    bOpen = false;
    bComThreadRunning = false;
    hand_cv_.notify_all();
    ErrMsg::Log_Trace("(244) HCT thread loop end! processing ending done.. 1, nFatalErrType=" +
                      std::to_string(nFatalErrType.load()));
    if (nFatalErrType > 0) {
        const int f = nFatalErrType;
        ErrMsg::Log_Trace("(444) HCT FatalError occurs : call Close_Com_Self() enter,  nFatalErrType=" + std::to_string(f));
        Close_Com_Self(f);
        ErrMsg::Log_Trace("(444) HCT FatalError occurs : call Close_Com_Self() done,  nFatalErrType=" + std::to_string(f));
    }
    ErrMsg::Log_Trace("(244) HCT thread loop end! processing ending done.. 2");
}

void CHCT_COMM::Push_Sample(int channels, bool zero_2_4)
{
    for (int ch = 1; ch <= channels; ++ch) {
        CQueue_Short* q = pCH_Que[ch - 1];
        if (!q) continue;
        if (zero_2_4 && (ch == 2 || ch == 4)) q->Push(0.0);
        else q->Push(double(pSampleDS->Get_CH_Value(ch)));
    }
    ++nSampleCnt;
}

void CHCT_COMM::Decode_HCT_Frame(uint8_t kind, const uint8_t* payload, int L)
{
    const int P = L - 3;   // payload bytes
    const bool sample_kind = kind == 7 || kind == 8 || kind == 9 || kind == 10 || kind == 16 || kind == 17;
    if (sample_kind) {
        // The frame's samples are loaded under the binding lock, taken once per frame.
        std::lock_guard lk(Scope_Lock);
        if (!bQueSet) {
            Post_Main_Msg(COMM_MAIN_LOG_ONLY, kind);
            return;
        }
        Load_Sample_Frame(kind, payload, P);
        return;
    }
    if (kind == 0) {
        if (P < 0) return;
        if (nScopeRun == 1 && hScopeWnd) platform::post(hScopeWnd, WM_COMM_SCOPE_MSG, COMM_SCOPE_REPLY, 1);
        {
            std::lock_guard lk(hand_m_);
            const auto read = std::min(read_at_, Owed_Ledger::Clock::now());
            heard_ = read;
            const Owed_Ledger::Whose whose = Ledger.Paid(read, Comm_Key_RTU(payload, P));
            const bool own = whose == Owed_Ledger::Whose::Own || whose == Owed_Ledger::Whose::Own_Earlier;
            if (bReplyWanted_ && own && RX_MB_Size == 0) {
                std::memcpy(RX_MB_Frame, payload, size_t(P));
                RX_MB_Size = P;
                bReply_Owed_ = whose == Owed_Ledger::Whose::Own_Earlier;
            } else if (bReplyWanted_ && whose == Owed_Ledger::Whose::Other) {
                bPaid_Other_ = true;
                ErrMsg::Log_Trace("HCT reply of an earlier request's try dropped");
            }
        }
        hand_cv_.notify_all();
    }
}

void CHCT_COMM::Load_Sample_Frame(uint8_t kind, const uint8_t* payload, int P)
{
    if (!pSampleDS) return;
    // Each kind has a fixed payload; a shorter one is dropped before anything is copied.
    switch (kind) {
    case 7:
        if (P < 64) return;
        for (int s = 0; s < 2; ++s) {
            pSampleDS->Load_Bytes_32(payload + 32 * s);
            Push_Sample(8, false);
        }
        break;
    case 8:
        if (P < 64) return;
        for (int s = 0; s < 4; ++s) {
            pSampleDS->Load_Bytes_16(payload + 16 * s);
            Push_Sample(8, false);
        }
        break;
    case 9:
        if (P < 64) return;
        for (int s = 0; s < 8; ++s) {
            pSampleDS->Load_Bytes_8(payload + 8 * s);
            Push_Sample(4, false);
        }
        break;
    case 10:
        if (P < 64) return;
        for (int s = 0; s < 16; ++s) {
            // Eight bytes from the sample on, but never past the payload.
            uint8_t tmp[8] = {};
            std::memcpy(tmp, payload + 4 * s, size_t(std::min(8, P - 4 * s)));
            pSampleDS->Load_Bytes_8(tmp);
            Push_Sample(4, true);
        }
        break;
    case 16:
        if (P < 9) return;
        Post_Scope_Msg(COMM_SCOPE_PKT_KIND, 16);
        pSampleDS->Load_Bytes_9(payload);
        Push_Sample(4, false);
        break;
    case 17:
        if (P < 10) return;
        pSampleDS->Load_Tail_10(payload);
        return;
    default: return;
    }
    if (nSampleCnt >= nNotifyCnt) {
        Post_Scope_Msg(COMM_SCOPE_SAMPLES, nSampleCnt);
        nSampleCnt = 0;
    }
}

// ---- hand-over ----
void CHCT_COMM::Want_Reply(bool on)
{
    std::lock_guard lk(hand_m_);
    bReplyWanted_ = on;
}

bool CHCT_COMM::Write_Modbus(int len)
{
    if (bEnableLogTxRx) ErrMsg::Log_Trace(Get_TX_MB_Text());
    auto fail = [&](int num, const std::string& text) {
        nErr_COM = num;
        ErrMsg::Last_Msg_Text = text;
        std::lock_guard lk(hand_m_);
        bWriteRequest = false;
        return false;
    };
    if (Is_Com_Failed() || !bOpen) return fail(2121083, "2121083");
    {
        std::lock_guard lk(hand_m_);
        TX_OG_Size = TX_MB_Size = len;
        bLastWriteFailed_ = false;
        bWriteRequest = true;
        bReplyWanted_ = true;
        bReply_Owed_ = bPaid_Other_ = false;
        nWrite_Request_ = nRequest_Number;
    }
    Wake_Thread();
    ST_MYTIMER tm;
    MyTimer_Start(tm, uint32_t(nWrite_Timeout));
    std::unique_lock lk(hand_m_);
    while (bWriteRequest && !MyTimer_Is_Timeout(tm) && !bWriteOperationFaile) {
        if (Is_Com_Failed() || !bOpen) {
            lk.unlock();
            return fail(2121085, "2121085");
        }
        hand_cv_.wait_for(lk, std::chrono::milliseconds(20));
    }
    const bool still = bWriteRequest;
    const bool wfail = bLastWriteFailed_;
    lk.unlock();
    if (bWriteOperationFaile || (!still && wfail))
        return fail(2121081, "2121081 : API WriteFile() Failed! \n");
    if (still) return fail(2121082, "2121082 : " + IniCfg::Get_Msg("COMM", 41, "Communiation Tiomout!"));
    return true;
}

bool CHCT_COMM::Read_Modbus()
{
    // A drive may answer and hang up at once: the receive loop can write the request,
    // take the reply and see the port go before this thread gets here. The answer is in,
    // so the port's loss after it is no failure of this request.
    if ((Is_Com_Failed() || !bOpen) && RX_MB_Size == 0) {
        nErr_COM = 2121073;
        ErrMsg::Last_Msg_Text = "2121073";
        platform::sleep_ms(50);
        return false;
    }
    ST_MYTIMER tm;
    MyTimer_Start(tm, platform::reply_wait_ms(uint32_t(nRead_Timeout)));
    bool timeout = false;
    bool paid_other = false;   // a reply came, but it paid an earlier request's try
    {
        std::unique_lock lk(hand_m_);
        while (RX_MB_Size == 0 && !bReadOperationFail) {
            if (MyTimer_Is_Timeout(tm)) {
                timeout = true;
                break;
            }
            if (Is_Com_Failed() || !bOpen) {
                bReplyWanted_ = false;
                nErr_COM = 2121075;
                ErrMsg::Last_Msg_Text = "2121075";
                return false;
            }
            hand_cv_.wait_for(lk, std::chrono::milliseconds(20));
        }
        paid_other = bPaid_Other_;
        bReplyWanted_ = false;   // from here the frame is the caller's
    }
    if (bWriteOperationFaile) {
        nErr_COM = 2121071;
        ErrMsg::Last_Msg_Text = "2121071 : API WriteFile() Failed! \n";
        return false;
    }
    if (timeout) {
        nErr_COM = 2121072;
        if (paid_other)
            ErrMsg::Last_Msg_Text = std::string("2121072 : ") + OWED_ONLY_TEXT;
        else if (nPartial_ > 0)
            ErrMsg::Last_Msg_Text = "2121072 : " + IniCfg::Get_Msg("COMM", 43, "The size of access data is not complete!");
        else {
            ++MB_Recv_Empty_Cnt;
            ErrMsg::Last_Msg_Text = "2121072 : " + IniCfg::Get_Msg("COMM", 42, "The size of access data is 0!");
        }
        return false;
    }
    if (bEnableLogTxRx) ErrMsg::Log_Trace(RX_MB_Size == 0 ? std::string("RX= Empty") : Get_RX_MB_Text());
    return true;
}

void CHCT_COMM::Drain_Owed_Answers()
{
    std::unique_lock lk(hand_m_);
    Wait_Owed_Answers(lk, hand_cv_, heard_, passes_, [this] {
        std::lock_guard pl(port_m_);
        return hCom.input_pending() > 0;
    });
}

// ---- requests ----
void CHCT_COMM::Fail_Request(int number, const std::string& text)
{
    nErr_COM = number;
    char b[120];
    std::snprintf(b, sizeof b, "HCT #%d  MB_Funt_Err=%d :  ", number, MB_Funt_Err);
    std::string t = std::string(b) + text + ": TX=" + Get_TX_MB_Text() + ", RX=" + Get_RX_MB_Text();
    ErrMsg::Last_Msg_Text = t;
    ErrMsg::Log_Trace(t);
}

template <class Check>
bool CHCT_COMM::Run_RTU(int xxx, int frame_len, bool wait_reply, int read_fail_step, Check check)
{
    try {
        struct Done {   // the request is over: no reply comes in after it
            CHCT_COMM& link;
            ~Done() { link.Want_Reply(false); }
        } done{*this};
        Add_CRC16(frame_len);
        {
            std::lock_guard lk(hand_m_);
            RX_MB_Size = 0;
        }
        if (!Write_Modbus(frame_len + 2)) throw Step{202};
        if (!wait_reply) return true;
        if (!Read_Modbus()) throw Step{read_fail_step};
        check();
        return true;
    } catch (const Step& s) {
        Fail_Request(xxx * 1000 + s.step, "");
    } catch (const std::exception& e) {
        Fail_Request(xxx * 1000 + 298, e.what());
    } catch (...) {
        Fail_Request(xxx * 1000 + 299, "UNKE");
    }
    return false;
}

namespace {
// A reply is the request's only when its check code holds and it answers this request:
// station, function, byte count, length and a write's echo (Comm_Check_Reply). An
// exception reply of this station to this function ends the request with its code.
void hct_require_reply(CHCT_COMM& c, int req_len)
{
    const int len = c.RX_MB_Size;
    if (len == 0) throw Step{204};
    if (len < 4 || !c.Chk_CRC16(len - 2)) throw Step{212};
    uint8_t code = 0;
    const Reply_Verdict v = Comm_Check_Reply(c.TX_MB_Frame, req_len, c.RX_MB_Frame, len - 2, code, c.Reply_Was_Owed());
    if (v == Reply_Verdict::Exception) c.MB_Funt_Err = code;
    if (v != Reply_Verdict::Ok) throw Step{Comm_Reply_Step(v)};
}

// Length, exception and CRC checks shared by the read requests.
void check_read_reply(CHCT_COMM& c, int n, bool len_err_207)
{
    const int len = c.RX_MB_Size;
    const uint8_t* r = c.RX_MB_Frame;
    if (len == 5 && (r[1] & 0x80)) hct_require_reply(c, 6);
    if (len != 2 * n + 5) throw Step{len_err_207 ? 207 : 206};
    if (len == 0) throw Step{204};
    if (r[2] / 2 != n || r[2] + 5 > len) throw Step{207};
    hct_require_reply(c, 6);
}
} // namespace

bool CHCT_COMM::Read_N_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    const uint8_t f[] = {st, 0x03, uint8_t(start >> 8), uint8_t(start), uint8_t(count >> 8), uint8_t(count)};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    return Run_RTU(3003, 6, true, 203, [&] {
        check_read_reply(*this, count, false);
        for (int i = 0; i < count; ++i) out[i] = be16(RX_MB_Frame + 3 + 2 * i);
    });
}

bool CHCT_COMM::Read_FE_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    const uint8_t f[] = {st, 0xFE, uint8_t(start >> 8), uint8_t(start), uint8_t(count >> 8), uint8_t(count)};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    return Run_RTU(3254, 6, true, 203, [&] {
        check_read_reply(*this, count, true);
        for (int i = 0; i < count; ++i) out[i] = be16(RX_MB_Frame + 3 + 2 * i);
    });
}

bool CHCT_COMM::Write_1_RTU(uint8_t st, uint16_t reg, uint16_t value, bool wait_reply)
{
    const uint8_t f[] = {st, 0x06, uint8_t(reg >> 8), uint8_t(reg), uint8_t(value >> 8), uint8_t(value)};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    return Run_RTU(3006, 6, wait_reply, 203, [&] {
        const int len = RX_MB_Size;
        if (len != 8 && !(len == 5 && (RX_MB_Frame[1] & 0x80))) throw Step{206};
        hct_require_reply(*this, 6);
    });
}

bool CHCT_COMM::Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values)
{
    if (count > 120) {   // the frame buffer bounds the request
        Fail_Request(3016298, "Write Exceeds MAX Data no. !");
        return false;
    }
    Put_Write_N_PDU(TX_MB_Frame, st, start, count, values);
    return Run_RTU(3016, 7 + 2 * count, true, 203, [&] {
        const int len = RX_MB_Size;
        if (len != 8 && !(len == 5 && (RX_MB_Frame[1] & 0x80))) throw Step{206};
        hct_require_reply(*this, 7 + 2 * count);
    });
}

bool CHCT_COMM::Read_DeviceID_RTU(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2)
{
    const uint8_t f[] = {st, 0x67, 0x00, 0x12, 0x00, 0x03};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    return Run_RTU(3103, 6, true, 203, [&] {
        const int len = RX_MB_Size;
        if (len != 11 && (RX_MB_Frame[1] & 0x80)) {
            MB_Funt_Err = RX_MB_Frame[2];
            throw Step{208};
        }
        if (len != 11) throw Step{206};
        if (RX_MB_Frame[2] != 6) throw Step{207};
        if (!Chk_CRC16(9)) throw Step{212};
        w0 = be16(RX_MB_Frame + 3);
        w1 = be16(RX_MB_Frame + 5);
        w2 = be16(RX_MB_Frame + 7);
    });
}

bool CHCT_COMM::Read_CFG_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    if (count > 16) {
        Fail_Request(3240298, IniCfg::Get_Msg("COMM", 14, "Read CFG Exceeds MAX no. !"));
        return false;
    }
    const uint8_t f[] = {st, 0xF0, uint8_t(start >> 8), uint8_t(start), 0x00, 0x10};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    return Run_RTU(3240, 6, true, 203, [&] {
        const int len = RX_MB_Size;
        if (len == 5) {
            MB_Funt_Err = RX_MB_Frame[2];
            throw Step{208};
        }
        if (len != 37) throw Step{206};
        if (RX_MB_Frame[2] / 2 != 16 || RX_MB_Frame[2] + 5 > len) throw Step{207};
        if (!Chk_CRC16(RX_MB_Frame[2] + 3)) throw Step{212};
        for (int i = 0; i < count; ++i) out[i] = be16(RX_MB_Frame + 3 + 2 * i);
    });
}

bool CHCT_COMM::DownLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values)
{
    if (count > 120) {
        Fail_Request(3245298, "Write Exceeds MAX Data no. !");
        return false;
    }
    uint8_t* t = TX_MB_Frame;
    t[0] = st;
    t[1] = 0xF5;
    t[2] = uint8_t(2 * count + 3);
    t[3] = sub;
    t[4] = uint8_t(addr >> 8);
    t[5] = uint8_t(addr);
    for (int i = 0; i < count; ++i) {
        t[6 + 2 * i] = uint8_t(values[i] >> 8);
        t[7 + 2 * i] = uint8_t(values[i]);
    }
    return Run_RTU(3245, 6 + 2 * count, true, 204, [&] {
        const int len = RX_MB_Size;
        if (len != 8) throw Step{206};
        if (!(RX_MB_Frame[1] & 0x80)) throw Step{206};
        if (!Chk_CRC16(6)) throw Step{212};
    });
}

bool CHCT_COMM::UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out)
{
    const uint8_t n = uint8_t(count);
    const uint8_t f[] = {st, 0xF6, 0x04, sub, uint8_t(addr >> 8), uint8_t(addr), n};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    return Run_RTU(3246, 7, true, 203, [&] {
        const int len = RX_MB_Size;
        const uint8_t* r = RX_MB_Frame;
        if (len != 2 * n + 8) throw Step{207};
        if (!(r[1] & 0x80)) throw Step{206};
        const int c = r[2];
        if (c - 3 < 2 || ((c - 3) % 2) != 0) throw Step{205};
        const int words = (c - 3) / 2;
        if (words > n || c + 5 > len) throw Step{207};
        if (!Chk_CRC16(c + 3)) throw Step{212};
        for (int i = 0; i < words; ++i) out[i] = be16(r + 6 + 2 * i);
    });
}

bool CHCT_COMM::Send_Raw_Data(int n, const uint8_t* bytes)
{
    if (!Before_MB_Funt(3300010)) return false;
    int num = 0;
    std::string text;
    try {
        if (n < 0 || n > OG_FRAME_SIZE) throw platform::app_error("Raw data too long!");
        TX_OG_Size = TX_MB_Size = n;
        size_t w = 0;
        bool ok;
        const auto sent_at = Owed_Ledger::Clock::now();
        {
            std::lock_guard pl(port_m_);
            ok = hCom.write(bytes, size_t(n), w) && w == size_t(n);
        }
        if (w > 0) Try_Sent(++nRequest_Number, sent_at);   // a raw frame may be answered too
        if (ok) {
            std::memcpy(TX_OG_Frame, bytes, size_t(n));
            std::memcpy(TX_MB_Frame, bytes, size_t(std::min(n, MB_FRAME_SIZE)));
            After_MB_Funt(3300020, true);
            return true;
        }
        const int err = hCom.last_error();
        if (err == 22 || err == 31 || err == 995 || err == 997) Notify_Offline();
        else Post_Main_Msg(COMM_MAIN_WRITE_ERROR, 1);
        nErr_COM = 3300202;
        ErrMsg::Log_Trace("HCTL ERR#3300202");
        Link_Lock.unlock();
        return false;
    } catch (const std::exception& e) {
        num = 3300398;
        text = e.what();
    } catch (...) {
        num = 3300399;
        text = "UNKE";
    }
    nErr_COM = num;
    ErrMsg::Last_Msg_Text = text;
    ErrMsg::Last_Err_Text = text;
    Link_Lock.unlock();
    return false;
}

bool CHCT_COMM::Recv_Raw_Data(int cap, uint8_t* buf, int& count)
{
    std::lock_guard lk(RX_OG_Lock);
    count = RX_OG_Size;
    if (count < 1) return true;
    std::memcpy(buf, RX_OG_Frame, size_t(std::min(count, std::max(cap, 0))));
    if (count > cap) count = std::max(cap, 0);
    return true;
}

void CHCT_COMM::Debug_Print_Msg(const std::string& tag)
{
    BASE_COMM::Debug_Print_Msg("( from HCT) ");
    char b[300];
    ErrMsg::Log_Err(200, ("==== CHCT_COMM :" + tag).substr(0, 299), ErrMsg::Name_At::Second);
    std::snprintf(b, sizeof b,
                  "    pTH=%d, nThreadCmd=%d, bComThreadRunning=%d, bWriteOperationFaile=%d, bReadOperationFail=%d",
                  pTH ? 1 : 0, nThreadCmd.load(), bComThreadRunning ? 1 : 0, bWriteOperationFaile ? 1 : 0,
                  bReadOperationFail ? 1 : 0);
    ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
    std::snprintf(b, sizeof b, "    nRead_Timeout=%d, nWrite_Timeout=%d ", nRead_Timeout, nWrite_Timeout);
    ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
}
