#include "Communication/COMM_HLLT.h"
#include "Communication/Comm_Reply_Check.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "stream/CScope_Decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace {
struct Fail_Num {
    int num;
};
std::string num(long v) { return std::to_string(v); }
} // namespace

// ---------------- raw packet queue ----------------
bool CRAW_DATA_PACK_QUEUE::push_data(const uint8_t* bytes, int n)
{
    try {
        if (n < 0 || n > RAW_QUEUE_SIZE) return false;
        if (nDataLen + n > RAW_QUEUE_SIZE) {
            nDataLen = 0;
            ErrMsg::Log_Trace("Warning!: CRAW_DATA_PACK_QUEUE queue is full! ");
        }
        if (n > 0) std::memcpy(DataBuf.data() + nDataLen, bytes, size_t(n));
        nDataLen += n;
        return true;
    } catch (...) {
        ErrMsg::Log_Trace("CRAW_DATA_PACK_QUEUE::push_data() exception! ");
        return false;
    }
}

bool CRAW_DATA_PACK_QUEUE::pop_data(int n)
{
    if (n < 1) return true;
    if (n >= nDataLen) {
        nDataLen = 0;
        return true;
    }
    std::memmove(DataBuf.data(), DataBuf.data() + n, size_t(nDataLen - n));
    nDataLen -= n;
    return true;
}

// ---------------- link life ----------------
COMM_HLLT::COMM_HLLT()
{
    RawPackQueue.nDataLen = 0;
    sServer_IP.clear();
    sLocal_IP.clear();
    ErrMsg::Log_Trace("MMCOM HLLT COMM_HLLT()");
    nComType = COM_TYPE_HLLT;
    nThreadCmd = COM_TH_CMD_STOP;
    bRTU_Mode = true;
    bWriteRequest = false;
    nRead_Cmd_Timeout = 800;
    nWrite_Cmd_Timeout = 800;
    pScopeDecoder = nullptr;
    bWriteOperationFaile = false;
    bReadOperationFail = false;
    bOpen = false;
    nMaxRetry = 3;
    bQueSet = false;
    nRead_Timeout = 1000;
    nWrite_Timeout = 1000;
}

COMM_HLLT::~COMM_HLLT()
{
    ErrMsg::Log_Trace("MMCOM HLLT ~COMM_HLLT()");
    try {
        CloseCom();
    } catch (const std::exception& e) {
        nErr_COM = 5501398;
        ErrMsg::Last_Msg_Text = "HLLT ERR#5501398 : " + std::string(e.what());
        ErrMsg::Log_Trace(ErrMsg::Last_Msg_Text.get_own());
    } catch (...) {
    }
}

bool COMM_HLLT::InitCom(int, int, int) { return false; }

bool COMM_HLLT::InitCom_TCP(const std::string& ip, int tcp_port)
{
    ErrMsg::Log_Trace("MMCOM HLLT InitCom_TCP()");
    bOpen = false;
    int number = 0;
    try {
        sLocal_IP.clear();
        sServer_IP = ip;
        nLocal_Port = 0;
        nServer_Port = tcp_port;
        hThread_End_Event = std::make_unique<platform::Event>(false, false);
        bRTU_Mode = true;
        nMaxRetry = 1;
        if (aTCP.Init(sLocal_IP.c_str(), sServer_IP.c_str(), nLocal_Port, nServer_Port, 1) == 0)
            throw Fail_Num{5511301};
        nMaxRetry = 3;
        bWriteOperationFaile = false;
        bReadOperationFail = false;
        if (!THRD_Run()) throw Fail_Num{5511351};
        return true;
    } catch (const Fail_Num& f) {
        number = f.num;
        ErrMsg::Last_Msg_Text.clear();
    } catch (const std::exception& e) {
        number = 5511397;
        ErrMsg::Last_Msg_Text = e.what();
    } catch (...) {
        number = 5511399;
        ErrMsg::Last_Msg_Text = "UNKE";
    }
    nErr_COM = number;
    ErrMsg::Log_Trace("HLLT ERR#" + num(number) + ":" + ErrMsg::Last_Msg_Text.get_own());
    return false;
}

bool COMM_HLLT::CloseCom()
{
    ErrMsg::Log_Trace("MMCOM HLLT CloseCom()");
    try {
        {
            std::lock_guard lk(hand_m_);
            bWriteRequest = false;
        }
        const bool own = On_Own_Thread();
        THRD_Free();
        aTCP.CloseTcp();
        if (bOpen && hThread_End_Event && !own) hThread_End_Event->wait(1500);
        if (!own) hThread_End_Event.reset();
        bOpen = false;
        return true;
    } catch (...) {
        nErr_COM = 5513399;
        ErrMsg::Log_Trace("HLLT ERR#5513399 : UNKE!");
        return false;
    }
}

bool COMM_HLLT::Close_Com_Self(int caller)
{
    ErrMsg::Log_Trace("MMCOM HLLT Close_Com_Self()");
    try {
        bOpen = false;
        nThreadCmd = COM_TH_CMD_TERMINATE;
        aTCP.CloseTcp();
        hand_cv_.notify_all();
        Notify_Disconnected(caller);
        return true;
    } catch (const std::exception& e) {
        nErr_COM = 5514398;
        ErrMsg::Log_Trace("HLLT ERR#5514398 : " + std::string(e.what()));
        return false;
    }
}

void COMM_HLLT::Set_Cmd_Timeout(int read_ms, int write_ms)
{
    nRead_Cmd_Timeout = read_ms;
    nWrite_Cmd_Timeout = write_ms;
}

void COMM_HLLT::Debug_Print_Msg(const std::string& tag)
{
    CHCTL_COMM::Debug_Print_Msg("( from HLLT) ");
    ErrMsg::Log_Err(200, ("==== CHLLT_COMM :" + tag).substr(0, 299), ErrMsg::Name_At::Second);
    char b[100];
    std::snprintf(b, sizeof b, "    pScopeDecoder=%d,  ", Get_Scope_Decoder() ? 1 : 0);
    ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
}

// ---------------- receive loop ----------------
void COMM_HLLT::Com_Thread_Start()
{
    try {
        ErrMsg::Log_Trace("MMCOM HLLT Com_Thread_Start()");
        ErrMsg::Log_Err(200, "Enter", ErrMsg::Name_At::Second);
        uint32_t last_data = platform::tick_count();
        nFatalErrType = 0;
        bComThreadRunning = true;
        Link_Opened();
        {
            std::lock_guard lk(hand_m_);
            bOpen = true;
            bLoopStarted_ = true;
            Ledger.Clear();   // a new connection: nothing sent before it is answered on it
        }
        bSkipping_Scope_Frame_ = false;
        hand_cv_.notify_all();
        ErrMsg::Log_Trace("MMCOM HLLT thread loop start! ");
        for (;;) {
            // One operation per pass of the loop: a failure reads only what this pass stored.
            Guarded_Text::Operation operation;
            const int cmd = nThreadCmd;
            if (cmd != COM_TH_CMD_START) {
                ErrMsg::Log_Trace("(244) HLLT THRD loop got nThreadCmd=" + num(cmd));
                break;
            }
            if (nFatalErrType > 0) {
                ErrMsg::Log_Trace("(444) HLLT THRD loop FatalError occurs, so break HCTL loop! ,  " +
                                  num(nFatalErrType.load()));
                break;
            }
            const uint32_t now = platform::tick_count();
            if (nScopeRun == 1 && now - last_data > 3000) {
                ErrMsg::Log_Err(100, "HLLT No Scope data coming over 3 seconds! ", ErrMsg::Name_At::Second);
                last_data = now;
                Notify_Scope_No_Data();
            }
            try {
                // Recv3 waits at most 50 ms for the socket: that paces the loop.
                const int n = aTCP.Recv3(Recv_Buff, HLLT_RECV_CHUNK);
                if (!Cut_Received(n, [](COMM_HLLT& l) { return l.Decode_Raw_Data(); }, last_data)) {
                    Set_Lost_Reason(Tcp_Lost_Reason(n));
                    nFatalErrType = 5304422;
                    ErrMsg::Log_Trace("(444) HLLT FatalError 1122!");
                    break;
                }
            } catch (const std::exception&) {
                ErrMsg::Last_Msg_Text = "(244) HLLT while loop: exception!  ";
                Post_Main_Msg(COMM_MAIN_WRITE_ERROR, 14);
            } catch (...) {
                Post_Main_Msg(COMM_MAIN_WRITE_ERROR, 14);
                ErrMsg::Last_Msg_Text = "(244) HLLT while loop: exception! unknown exception  failed! ";
            }
        }
        bComThreadRunning = false;
        ErrMsg::Log_Err(100, "MMCOM   (244) HLLT thread loop end! processing ending start..", ErrMsg::Name_At::Second);
        {
            std::lock_guard lk(hand_m_);
            bOpen = false;
        }
        hand_cv_.notify_all();
        aTCP.CloseTcp();
        if (nFatalErrType > 0) {
            const int f = nFatalErrType;
            ErrMsg::Log_Trace("MMCOM   (444) HLLT FatalError occurs : call Close_Com_Self() enter,  nFatalErrType=" +
                              num(f));
            Close_Com_Self(f);
            ErrMsg::Log_Trace("MMCOM   (444) HLLT FatalError occurs : call Close_Com_Self() done,  nFatalErrType=" +
                              num(f));
        }
        ErrMsg::Log_Err(200, "MMCOM   HLLT thread over;", ErrMsg::Name_At::Second);
        if (hThread_End_Event) hThread_End_Event->set();
    } catch (const std::exception& e) {
        bOpen = false;
        bComThreadRunning = false;
        nFatalErrType = 5304401;
        ErrMsg::Log_Trace("(444) HLLT FatalError 1102!");
        Close_Com_Self(5304401);
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        Post_Main_Msg(COMM_MAIN_WRITE_ERROR, 99);
        if (hThread_End_Event) hThread_End_Event->set();
    }
}

bool COMM_HLLT::Cut_Received(int n, int (*parse)(COMM_HLLT&), uint32_t& last)
{
    if (n < 0) return false;
    Line_Read();
    if (n > 0) RawPackQueue.push_data(Recv_Buff, n);
    // With new bytes or none: what waits in the queue may have got nothing more behind it
    // for a while, and a head that can no longer be a frame still arriving is given up.
    if ((n > 0 || RawPackQueue.nDataLen > 0) && parse(*this) > 0) last = platform::tick_count();
    return true;
}

bool COMM_HLLT::Take_Socket_Replies(int wait_ms, Reply_Cut (*cut)(const uint8_t*, int))
{
    bool came = false;
    int wait = std::max(wait_ms, 0);
    for (int pass = 0; pass < 64; ++pass) {
        if (nLine_Have_ >= int(sizeof Line_Buff_)) nLine_Have_ = 0;   // no reply is that long
        const int32_t r = aTCP.Recv3(Line_Buff_ + nLine_Have_, int32_t(sizeof Line_Buff_) - nLine_Have_, wait);
        if (r <= 0) break;   // a lost connection is the next send's or read's to tell
        came = true;
        nLine_Have_ += r;
        Pay_Line_Replies(Line_Buff_, nLine_Have_, cut, Owed_Ledger::Clock::now());
        wait = 0;
    }
    if (wait_ms == 0) nLine_Have_ = 0;
    return came;
}

COMM_HLLT::Socket_Reply COMM_HLLT::Read_Socket_Reply(Reply_Cut (*cut)(const uint8_t*, int), int head, int tail,
                                                     int req_len)
{
    using Clock = Owed_Ledger::Clock;
    constexpr int kCap = 2000;
    const auto until = Clock::now() + One_Try_Wait();
    Socket_Reply out;
    bool reading_on = false;   // a reply came that was not this try's: its own may still come
    std::vector<uint8_t> refused;   // the first reply its check refused
    bool refused_earlier = false;
    const auto file_refused = [&] {
        if (refused.empty()) return;
        std::memcpy(Recv_Buff, refused.data(), refused.size());
        out.have = int(refused.size());
        out.cut = cut(Recv_Buff, out.have);
        out.owed = refused_earlier;
        // Counted as answered broken: its own answer, should it still come, is waited for
        // its life before the next request, and none goes along.
        Ledger.Broken();
    };
    for (;;) {
        out.cut = cut(Recv_Buff, out.have);
        if (out.cut.size == 0) {
            // The first read; or reading on for the rest of a frame: TCP keeps no frame
            // boundaries, and a drive, a gateway or the network may hand a reply over in
            // pieces, cut anywhere (its length is its own: the MBAP length, the Ethernet
            // drive's L); or reading on behind a reply that was not this try's. Either
            // way until the try's end, which fails a frame still short. A reply that
            // comes whole is still taken in one socket read and one cut: 1,000
            // two-register reads on the simulated drive took 0.96-1.13 of libmodbus's
            // time after this (median 1.03), 0.79-1.35 before (median 0.98; bench_core_comm
            // BM_Reads_Our_Mbtcp_Link / BM_Reads_Libmodbus_Tcp, both builds in one
            // session, 14 runs each, alternating: the spread is the shared machine's).
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            const int32_t r = out.have == 0 && !reading_on
                                  ? aTCP.Recv3(Recv_Buff, kCap, int(One_Try_Wait().count()))
                                  : left > 0 && out.have < kCap ? aTCP.Recv3(Recv_Buff + out.have, kCap - out.have, int(left))
                                                                : 0;
            if (r < 0) {
                out.lost = r;
                return out;
            }
            out.have += r;
            out.cut = cut(Recv_Buff, out.have);
            if (r == 0 && reading_on) {   // its own did not come
                file_refused();
                return out;
            }
            if (out.cut.size == 0 && r > 0) continue;   // the rest of it is still to come
        }
        if (out.cut.size <= 0 || !out.cut.good) {
            if (out.have > 0) Ledger.Broken();   // bytes came, but no whole reply within the try
            return out;
        }
        const uint8_t* body = Recv_Buff + head;
        const int body_len = out.cut.size - head - tail;
        bool earlier_try = false;
        const Owed_Ledger::Whose whose = Ledger.Paid(Clock::now(), out.cut.key, nRequest_Number, [&](bool earlier) {
            earlier_try = earlier;
            return body_len < 2 || Comm_Reply_Taken(TX_MB_Frame, req_len, body, body_len, earlier);
        });
        if (whose != Owed_Ledger::Whose::Own && whose != Owed_Ledger::Whose::Own_Earlier) {
            if (whose == Owed_Ledger::Whose::Other) {
                out.paid_other = true;
                ErrMsg::Log_Trace("A reply of an earlier request's try dropped");
            } else if (whose == Owed_Ledger::Whose::Refused) {
                if (refused.empty()) {
                    refused.assign(Recv_Buff, Recv_Buff + out.cut.size);
                    refused_earlier = earlier_try;
                }
            } else {
                out.strangers = true;
                ErrMsg::Log_Trace("A reply without a request dropped");
            }
            reading_on = true;
            out.have -= out.cut.size;
            std::memmove(Recv_Buff, Recv_Buff + out.cut.size, size_t(out.have));
            continue;
        }
        out.owed = whose == Owed_Ledger::Whose::Own_Earlier;
        // What came behind it: the answers its other tries owe, or more.
        int rest = out.have - out.cut.size;
        Pay_Line_Replies(Recv_Buff + out.cut.size, rest, cut, Clock::now());
        return out;
    }
}

bool COMM_HLLT::Chk_HLLT_LRC2(const uint8_t* start, int n)
{
    if (n < 1) return false;
    uint8_t a = 0xFF, b = 0;
    for (int i = 0; i < n; ++i) {
        a = uint8_t((a ^ start[i]) >> 1);
        b = uint8_t(b + start[i]);
    }
    return start[n] == a && start[n + 1] == b;
}

void COMM_HLLT::Publish_Reply(const uint8_t* reply, int count)
{
    if (Take_Reply(reply, count) == Reply_Fate::Taken) Read_Cmd_Event.set();
    else ErrMsg::Log_Trace("HLLT reply without a request dropped");
}

int COMM_HLLT::Decode_Raw_Data()
{
    try {
        const uint8_t* q = RawPackQueue.DataBuf.data();
        const int N = RawPackQueue.nDataLen;
        int p = 0, accepted = 0;
        // Bytes that may be (part of) a reply although no whole reply is cut from them
        // (stray bytes, a reply frame that fails its check or is still incomplete) keep
        // the wait for owed answers going like a reply; the bytes of a scope frame skipped
        // without a decoder do not, also where they hold a frame marker, or where the frame
        // goes on in a later read of the socket: a stream that runs unbound would else
        // keep every wait for owed answers waiting its whole bound.
        bool noise = false;
        bool& in_scope = bSkipping_Scope_Frame_;
        // A head short of its length is a frame still arriving: none of its bytes is
        // searched until it proves no frame, its check failing once its bytes came, or it
        // cannot be one any more (Comm_Head_Given_Up, HLLT_HEAD_GAP_MS).
        const uint32_t now = platform::tick_count();
        // Only bytes that came in this pass are heard: a head given up on a pass that
        // read nothing was counted when its bytes came.
        const bool came = N != Cut_Times_.Held();
        Cut_Times_.Came(N, now);
        const auto given_up = [&](int size) { return Comm_Head_Given_Up(Cut_Times_, p, size, now, 0, HLLT_HEAD_GAP_MS); };
        while (N - p >= 4) {
            if (q[p] != 0xFE) {
                // Jump to the next frame marker (the bytes before it are junk).
                // The last three bytes stay for the next pass, as a frame head needs four.
                if (!in_scope) noise = true;
                const void* m = std::memchr(q + p, 0xFE, size_t(N - 3 - p));
                p = m ? int(static_cast<const uint8_t*>(m) - q) : N - 3;
                continue;
            }
            const uint8_t S = q[p + 2], K = q[p + 3];
            if (Is_HLLT_Scope_Kind(K) && q[p + 1] == 0) {
                // Without a decoder a scope frame's end is unknown: its bytes are skipped
                // one by one like any other, so the replies behind it are still found.
                // The frame size is asked under the binding lock, apart from the frame's
                // own hold in Decode_HLT (which reads the binding again).
                int F = 0;
                {
                    std::lock_guard lk(Scope_Lock);
                    if (pScopeDecoder) F = pScopeDecoder->Get_HLT_Frame_Size();
                }
                if (F >= 6 && F <= RAW_QUEUE_SIZE) {
                    if (N - p < F) {
                        in_scope = true;   // the rest of the scope frame is still to come
                        if (!given_up(F)) break;
                        ++p;   // lost, as a frame whose tail is wrong: the bytes behind are cut again
                        continue;
                    }
                    if (q[p + F - 2] == 0xFF && q[p + F - 1] == 0x00) {
                        Frame_Cut(q + p, F);
                        int count = 0;
                        if (Decode_HLT(nComType, S, K, 0, q + p + 4, F - 6, Decode_Buff, count)) ++accepted;
                        p += F;
                        in_scope = false;
                        continue;
                    }
                }
                in_scope = true;
                ++p;
                continue;
            }
            if (K == 0) {
                const int L = 256 * q[p + 1] + q[p + 2];
                if (L > HLLT_MAX_REPLY_LEN) {
                    if (!in_scope) noise = true;
                    ++p;
                    continue;
                }
                if (N - p < L + 3) {
                    // Inside a skipped scope frame too: a reply's head there waits like any
                    // other, as the reply may be arriving behind a scope frame cut short.
                    if (!in_scope) noise = true;
                    if (!given_up(L + 3)) break;
                    ++p;   // as a reply failing its check
                    continue;
                }
                Set_RX_OG(q + p, L + 3);
                if (L < 3 || !Chk_HLLT_LRC2(q + p + 3, L - 2)) {
                    // Inside a skipped scope frame every marker looks like a reply's head:
                    // neither noise nor worth a line of the log.
                    if (!in_scope) {
                        ErrMsg::Log_Trace("HLLT Guesss MB Pack, but LRC failed!");
                        noise = true;
                    }
                    ++p;
                    continue;
                }
                in_scope = false;
                Frame_Cut(q + p, L + 3);
                // The stop of a streaming capture times the arrival of its reply.
                if (bEnableDebugPrint) ErrMsg::TT[2].store(platform::tick_count(), std::memory_order_relaxed);
                int count = 0;
                if (noise) {   // in order: what came before this reply is not behind it
                    if (came) Count_Line_Noise();
                    noise = false;
                }
                if (Decode_HLT(nComType, L, 0, 0, q + p + 4, L - 1, Decode_Buff, count)) {
                    ++accepted;
                    Publish_Reply(Decode_Buff, count);
                } else {
                    ErrMsg::Log_Trace("HLLT Decode_HLT() failed #LINE402");
                }
                p += L + 3;
                continue;
            }
            ++p;
        }
        p = std::min(p, N);
        if (p < N && !in_scope && q[p] != 0xFE) noise = true;   // stray bytes shorter than a frame head
        if (p > 0) {
            RawPackQueue.pop_data(p);
            Cut_Times_.Cut(p);
        }
        if (noise && came) Count_Line_Noise();
        return accepted;
    } catch (...) {
        nErr_COM = 5521399;
        ErrMsg::Log_Trace("HLLT ERR#5521399 : UNKE");
        return -1;
    }
}

bool COMM_HLLT::Decode_HLT(int type, int a, uint8_t kind, int extra, const uint8_t* payload,
                           int32_t payload_bytes, uint8_t* reply, int& count)
{
    try {
        // The whole frame under the binding lock: the decoder stays bound until it is done.
        std::lock_guard lk(Scope_Lock);
        CScope_Decoder* dec = pScopeDecoder;
        if (!dec) {
            if (kind == 0) {
                count = std::clamp(std::min(a - 3, payload_bytes), 0, MB_FRAME_SIZE - 1);
                if (count > 0) std::memcpy(reply, payload, size_t(count));
            }
            return true;
        }
        if (nScopeRun == 0 && kind != 0) return true;   // dropped: the scope does not run
        const bool r = dec->Decode_HLT(type, a, kind, extra, payload, payload_bytes, reply, count);
        if (!r) ErrMsg::Last_Msg_Text = "pScopeDecoder->Decode() failed! :" + dec->Get_Err_Msg();
        return r;
    } catch (const std::exception& e) {
        nErr_COM = 4540398;
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        Add_Msg_Time(e.what());
        return false;
    }
}

// ---------------- requests ----------------
bool COMM_HLLT::Set_RX_MB_Size(int n)
{
    try {
        std::lock_guard lk(csRX_MB_Size);
        RX_MB_Size = n;
        return true;
    } catch (...) {
        nErr_COM = 5306399;
        return false;
    }
}

int COMM_HLLT::Get_RX_MB_Size()
{
    try {
        std::lock_guard lk(csRX_MB_Size);
        return RX_MB_Size;
    } catch (...) {
        nErr_COM = 5307399;
        return 0;
    }
}

bool COMM_HLLT::Write_Modbus(int n)
{
    int number = 0;
    try {
        Set_RX_OG(nullptr, 0);
        if (n < 0 || n > MB_FRAME_SIZE) throw Fail_Num{5303302};
        TX_OG_Size = TX_MB_Size = n;
        std::memcpy(TX_OG_Frame, TX_MB_Frame, size_t(n));
        if (Is_Com_Failed()) throw Fail_Num{5303302};
        if (n == 0) throw Fail_Num{5303302};
        Read_Cmd_Event.reset();   // only a reply that comes after this releases Read_Modbus
        {
            // In the ledger before its first byte goes out: the receive loop may cut its
            // answer before this thread is back from the send.
            std::lock_guard lk(hand_m_);
            Begin_Wait(n);
            if (bHanded_Owed_)
                Ledger.Sent(nWrite_Request_, Owed_Ledger::Clock::now(),
                            std::chrono::milliseconds(Owed_Answer_Life_Ms()), Handed_Key(n));
        }
        int sent = 0;
        for (int i = 0; i < 4 && sent < n; ++i) {
            const int r = aTCP.Send3(TX_MB_Frame + sent, n - sent);
            if (r < 0) {
                Set_Lost_Reason(Tcp_Lost_Reason(r));
                nFatalErrType = 5303401;
                {
                    std::lock_guard lk(hand_m_);
                    bWriteRequest = false;
                }
                ErrMsg::Log_Err(404, "(444) HLLT FatalError 1221!", ErrMsg::Name_At::Second);
                break;
            }
            sent += r;
        }
        if (sent == 0 && bHanded_Owed_) {
            std::lock_guard lk(hand_m_);
            Ledger.Unsent(nWrite_Request_);   // nothing went out: nothing will answer it
        }
        if (sent < n) throw Fail_Num{5303301};
        return true;
    } catch (const Fail_Num& f) {
        number = f.num;
        ErrMsg::Last_Msg_Text.clear();
        ErrMsg::Log_Trace("HLLT WM ERR#" + num(number));
    } catch (const std::exception& e) {
        number = 5303398;
        ErrMsg::Last_Msg_Text = e.what();
        ErrMsg::Log_Trace("HLLT WM ERR#5303398:" + std::string(e.what()));
    } catch (...) {
        number = 5303399;
        ErrMsg::Last_Msg_Text = "UNKE";
        ErrMsg::Log_Trace("HLLT WM ERR#5303399");
    }
    Want_Reply(false);
    nErr_COM = number;
    return false;
}

bool COMM_HLLT::Read_Modbus()
{
    int number = 0;
    std::string words;   // why it failed, when the number does not say it
    try {
        struct Done {   // from here on the frame is the caller's: no reply comes in after it
            COMM_HLLT& link;
            ~Done() { link.Want_Reply(false); }
        } done{*this};
        // A drive may answer and close the connection at once (a reboot): the receive
        // loop can take the reply and see the close before this thread gets here. The
        // reply that came in is still the answer.
        if (Read_Cmd_Event.wait(0) != platform::WAIT_OBJECT_0) {
            if (nThreadCmd != COM_TH_CMD_START) throw Fail_Num{5304301};
            if (Is_Com_Failed()) throw Fail_Num{5304302};
            nRead_Cmd_Timeout = 1000;
            if (Read_Cmd_Event.wait(platform::reply_wait_ms(uint32_t(nRead_Cmd_Timeout))) != platform::WAIT_OBJECT_0) {
                bool paid_other = false, filed = false;
                {
                    std::lock_guard lk(hand_m_);
                    paid_other = bPaid_Other_;
                    // A reply the request's check refused, when its own did not come:
                    // the check fails it with its step.
                    filed = File_Refused();
                    if (filed) bReplyWanted_ = false;
                }
                if (filed) return true;
                const bool strangers = Heard_Only_Strangers();
                if (!paid_other && !strangers) ++MB_Recv_Empty_Cnt;
                if (paid_other) words = OWED_ONLY_TEXT;
                else if (strangers) words = UNASKED_ONLY_TEXT;
                throw Fail_Num{5304303};
            }
        }
        return true;
    } catch (const Fail_Num& f) {
        number = f.num;
        ErrMsg::Last_Msg_Text = words;
        ErrMsg::Log_Trace("HLLT RM ERR#" + num(number) + (words.empty() ? "" : ": " + words));
    } catch (const std::exception& e) {
        number = 5304397;
        ErrMsg::Last_Msg_Text = e.what();
        ErrMsg::Log_Trace("HLLT RM ERR#5304397" + std::string(e.what()));
    } catch (...) {
        number = 5304399;
        ErrMsg::Last_Msg_Text = "UNKE";
        ErrMsg::Log_Trace("HLLT RM ERR#5304399");
    }
    nErr_COM = number;
    return false;
}

bool COMM_HLLT::Read_File_Record_RTU(uint8_t st, uint16_t file, uint16_t rec, uint16_t count, uint16_t* out)
{
    int number = 0;
    try {
        if (count > 120) throw platform::app_error(IniCfg::Get_Msg("COMM", 4, "Read Exceeds MAX Data no. !"));
        const uint8_t f[] = {st,
                             0x14,
                             0x07,
                             0x06,
                             uint8_t(file >> 8),
                             uint8_t(file),
                             uint8_t(rec >> 8),
                             uint8_t(rec),
                             uint8_t(count >> 8),
                             uint8_t(count)};
        std::memcpy(TX_MB_Frame, f, sizeof f);
        RX_MB_Size = 0;
        if (!Write_Modbus(10)) throw Fail_Num{5020302};
        if (!Read_Modbus()) throw Fail_Num{5020303};
        const int size = Get_RX_MB_Size();
        const uint8_t* r = RX_MB_Frame;
        if (size < 5) throw Fail_Num{5020304};
        if (size == 5 && (r[1] & 0x80)) {
            MB_Funt_Err = int8_t(r[2]);
            throw Fail_Num{5020308};
        }
        // The words must lie inside the reply that came.
        if (r[3] != 2 * count + 1 || 5 + 2 * count > size) throw Fail_Num{5020306};
        if (r[4] != 6) throw Fail_Num{5020310};
        for (int i = 0; i < count; ++i) out[i] = uint16_t(r[5 + 2 * i] << 8 | r[6 + 2 * i]);
        return true;
    } catch (const Fail_Num& f) {
        number = f.num;
        ErrMsg::Last_Msg_Text.clear();
    } catch (const std::exception& e) {
        number = 5020398;
        ErrMsg::Last_Msg_Text = e.what();
    } catch (...) {
        number = 5020399;
        ErrMsg::Last_Msg_Text = "UNKE";
    }
    nErr_COM = number;
    ErrMsg::Log_Trace("nErr_COM=" + num(number) + " : " + ErrMsg::Last_Msg_Text.get_own());
    return false;
}

namespace {
// The common exchange and checks of the two function 0x48 requests.
bool qip_4820(COMM_HLLT& c, int len, int base, QIP_4820_RESULT_DS& res, bool log)
{
    int number = 0;
    try {
        c.Set_RX_MB_Size(0);
        if (!c.Write_Modbus(len)) throw Fail_Num{base + 2};
        if (!c.Read_Modbus()) throw Fail_Num{base + 3};
        const int size = c.Get_RX_MB_Size();
        const uint8_t* r = c.RX_MB_Frame;
        if (size == 0) throw Fail_Num{base + 4};
        // The function byte and the exception code must be bytes of this reply, not
        // ones left in the frame by an earlier one: a reply of 1 or 2 bytes is short.
        if (size >= 3 && (r[1] & 0x80)) {
            c.MB_Funt_Err = int8_t(r[2]);
            throw Fail_Num{base + 8};
        }
        if (size < 10) throw Fail_Num{base + 4};   // the fields lie beyond a shorter reply
        res.nFlag = (r[4] | r[5] | r[6] | r[7]) != 0 ? 1 : 0;
        res.nValue = uint16_t(r[8] + 256 * r[9]);
        return true;
    } catch (const Fail_Num& f) {
        number = f.num;
        ErrMsg::Last_Msg_Text.clear();
        if (log) ErrMsg::Log_Trace("nErr_COM=" + num(number));
    } catch (const std::exception& e) {
        number = base + 98;
        ErrMsg::Last_Msg_Text = e.what();
    } catch (...) {
        number = base + 99;
        ErrMsg::Last_Msg_Text = "UNKE";
    }
    c.nErr_COM = number;
    return false;
}
} // namespace

bool COMM_HLLT::QIP_4820_Read_RTU(uint8_t st, const QIP_4820_REQ_DS& req, QIP_4820_RESULT_DS& res)
{
    const uint8_t f[] = {st,
                         0x48,
                         0x01,
                         0x20,
                         uint8_t(req.nWord1),
                         uint8_t(req.nWord1 >> 8),
                         uint8_t(req.nWord2),
                         uint8_t(req.nWord2 >> 8),
                         uint8_t(req.nWord3),
                         uint8_t(req.nWord3 >> 8)};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    Add_CRC16(10);
    // The reply's station and check code are not looked at: its try takes the function's
    // answer from any station.
    bAny_Station_ = true;
    const bool r = qip_4820(*this, 12, 5072200, res, false);
    bAny_Station_ = false;
    return r;
}

bool COMM_HLLT::QIP_4820_Read(const QIP_4820_REQ_DS& req, QIP_4820_RESULT_DS& res)
{
    const uint8_t f[] = {0x01,
                         0x48,
                         0x01,
                         0x20,
                         uint8_t(req.nWord1),
                         uint8_t(req.nWord1 >> 8),
                         uint8_t(req.nWord2 >> 8),
                         uint8_t(req.nWord2),
                         uint8_t(req.nWord3),
                         uint8_t(req.nWord3 >> 8)};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    // The reply's station and check code are not looked at: its try takes the function's
    // answer from any station.
    bAny_Station_ = true;
    const bool r = qip_4820(*this, req.bWord3 ? 10 : 8, 5072500, res, true);
    bAny_Station_ = false;
    return r;
}

bool COMM_HLLT::Send_Raw_Data(int n, const uint8_t* bytes)
{
    std::lock_guard lk(Link_Lock);
    int number = 0;
    try {
        if (!bComThreadRunning) throw Fail_Num{4300201};
        if (n < 0 || n > OG_FRAME_SIZE) throw Fail_Num{5300302};
        TX_OG_Size = TX_MB_Size = n;
        {
            // A caller may wait for the reply with Read_Modbus: a raw frame may be answered too.
            std::lock_guard lk(hand_m_);
            RX_MB_Size = 0;
            ++nRequest_Number;
            Begin_Wait(0);   // no frame of its own to check a reply against
            bReplyWanted_ = true;
            Ledger.Sent(nWrite_Request_, Owed_Ledger::Clock::now(), std::chrono::milliseconds(Owed_Answer_Life_Ms()));
        }
        const int r = aTCP.Send3(bytes, n);
        if (r <= 0) {
            std::lock_guard lk(hand_m_);
            Ledger.Unsent(nWrite_Request_);
        }
        if (r < 0) {
            Set_Lost_Reason(Tcp_Lost_Reason(r));
            nFatalErrType = 5300401;
            throw Fail_Num{5300302};
        }
        // Bytes that did not go out are a failure, not a success.
        if (r < n) throw Fail_Num{5300302};
        std::memcpy(TX_OG_Frame, bytes, size_t(n));
        std::memcpy(TX_MB_Frame, bytes, size_t(std::min(n, MB_FRAME_SIZE)));
        return true;
    } catch (const Fail_Num& f) {
        number = f.num;
        ErrMsg::Log_Trace("HLLT ERR#" + num(number));
    } catch (const std::exception& e) {
        number = 5300397;
        ErrMsg::Log_Trace("HLLT ERR#5300397:" + std::string(e.what()));
    } catch (...) {
        number = 5300399;
        ErrMsg::Log_Trace("HLLT ERR#5300399: UNKE");
    }
    nErr_COM = number;
    return false;
}

bool COMM_HLLT::Recv_Raw_Data(int cap, uint8_t* buf, int& count)
{
    std::lock_guard lk(RX_OG_Lock);
    count = RX_OG_Size;
    if (count > 0 && count <= cap) std::memcpy(buf, RX_OG_Frame, size_t(count));
    return true;
}
