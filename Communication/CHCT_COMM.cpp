/*
 * Runs a serial link on which replies and scope samples arrive as one byte stream of frames: 0xFE,
 * a length L, a kind, the payload and two check bytes, with L counting everything after itself.
 * Com_Thread_Start is the receive loop: it writes the request handed to it, reads as many bytes as
 * the cutter still wants, and passes them through Cut_Read and Cut_Buffered to Decode_HCT_Frame.
 * Samples go to the channel queues under Scope_Lock, replies to Take_Reply. A request method
 * builds its bytes in TX_MB_Frame and calls Run_RTU, which adds the CRC, hands the frame over,
 * waits for the reply and runs the method's own check. Requester and loop share bWriteRequest and
 * the write's outcome under hand_m_.
 */
#include "Communication/CHCT_COMM.h"
#include "Communication/Comm_Reply_Check.h"

#include "Communication/Comm_Check_Codes.h"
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
#include <thread>

namespace {
// Thrown to leave a sequence at its first failure. In InitCom it carries the whole error number;
// in a request's check it carries only the last three digits, which Run_RTU completes.
struct Step {
    int step;
};
// Words travel high byte first: 0x12, 0x34 gives 0x1234. The pointer must have two readable bytes.
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
void sleep_real(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
} // namespace

CHCT_COMM::CHCT_COMM() : Receive_Loop_Link({"CHCT_COMM", "", "HCT", 3521398, 3523398})
{
    nComType = COM_TYPE_HCT;
    bOpen = false;
    nMaxRetry = 3;
    bQueSet = false;
}

CHCT_COMM::~CHCT_COMM()
{
    // The loop runs this class's overrides and uses its members, so the link is closed here, while
    // the object is still whole.
    bQueSet = false;
    CloseCom();
}

// ---- port ----
bool CHCT_COMM::InitCom(int port, int baud_idx, int ptrl_idx)
{
    ErrMsg::Log_Trace("Enter CHCT_COMM::InitCom(" + std::to_string(port) + ", " + std::to_string(baud_idx) + "," +
                      std::to_string(ptrl_idx) + ")");
    int num = 0;
    std::string text;
    int err = 0;
    try {
        // An open port is refused with its own number, 2100065, so that the clean-up at the end
        // can tell it from a port opened by this call.
        if (hCom.is_open()) {
            text = IniCfg::Get_Msg("COMM", 1, "Com port already opened !");
            throw Step{2100065};
        }
        const Port_Open opened = Open_Port(port, err);
        if (opened == Port_Open::Refused) {
            text = "[" + std::to_string(err) + "]:" + platform::serial_error_text(err) + " \n" +
                   IniCfg::Get_Msg("COMM", 28, "Maybe it can resolve this problem to unplug USB and plug it again!") +
                   "\nbOk=0";
            throw Step{2100062};
        }
        if (opened == Port_Open::Not_Opened) {
            text = IniCfg::Get_Msg("COMM", 0, "Com port open Failed !") + " ::INVALID_HANDLE_VALUE \n[" +
                   std::to_string(err) + "]:" + platform::serial_error_text(err) + " \n" +
                   IniCfg::Get_Msg("COMM", 28, "Maybe it can resolve this problem to unplug USB and plug it again!");
            throw Step{2100063};
        }
        if (!SetupCom(baud_idx, ptrl_idx)) {
            // SetupCom's texts are copied now because the failure path below overwrites both of
            // them.
            text = ErrMsg::Last_Msg_Text.get_own() + "\n\n" + ErrMsg::Last_Err_Text.get_own();
            throw Step{2100051};
        }
        nMaxRetry = 3;
        // A failed purge leaves only a message; the link still comes up.
        if (!hCom.purge(true, true))
            ErrMsg::Last_Msg_Text = "CHCT_COMM::InitCom() PurgeComm() failed!  \n[" + std::to_string(hCom.last_error()) +
                                    "]:" + hCom.last_error_text();
        // The failure marks of an earlier connection are cleared before the loop is started, which
        // would otherwise begin with a fatal error already set.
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
    // Only a port opened by this call is closed again; one that was open before is left alone.
    if (hCom.is_open() && num != 2100065) {
        hCom.close();
        sleep_real(1);
    }
    ErrMsg::Log_Trace("CHCT_COMM::InitCom() :" + text);
    return false;
}

bool CHCT_COMM::SetupCom(int baud_idx, int ptrl_idx)
{
    // The total read time-out passed to the port, and the base of the reply time-out: with 35
    // kept, nRead_Timeout becomes 80 * 35 = 2800. Line_Of is given the variable too, so use rconst
    // after that call and not the literal.
    int rconst = 35;
    const platform::SerialLine line = Line_Of(baud_idx, ptrl_idx, false, rconst);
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
    // Three times the port's own write time-out, 2400, so that Write_Modbus outwaits a single slow
    // write by the loop.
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
    if (Close_Loop_And_Port()) sleep_real(1);
    return true;
}

// ---- the receive loop's frame cutting ----
void CHCT_COMM::Cut_Reset()
{
    // Back to the state between frames: nothing held, and the next read asks for two bytes, the
    // marker and the length. Every field of the cutter has to be reset together, or the wanted
    // count no longer fits the bytes held.
    nCut_Have_ = 0;
    nCut_Wanted_ = 2;
    bCut_Body_ = false;
    nPartial_ = 0;
    Cut_Times_.Clear();
}

void CHCT_COMM::Cut_Noise()
{
    // Only bytes that came in this pass are heard: a head given up on a pass that read
    // nothing was counted when its bytes came.
    if (bCut_Came_) Count_Line_Noise();
}

// Takes every complete frame out of Frame_Buff from fp on, then stores how many bytes the next
// read should ask for. bCut_Body_ says whether the head at fp has been accepted, so a frame that
// arrives in pieces resumes at its body. Each turn either moves fp, accepts a head or leaves the
// loop, so it ends. On leaving, nCut_Wanted_ is at least 1.
void CHCT_COMM::Cut_Buffered(int fp, uint32_t now)
{
    const int wp = nCut_Have_;
    // The time one byte takes on the line with the current settings; a long frame on a slow line
    // is thereby given longer before its head is given up.
    const uint32_t us = Comm_Serial_Byte_Us(Dcb.baud, Dcb.data_bits, Dcb.parity, Dcb.stop_bits);
    for (;;) {
        const int have = wp - fp;
        if (!bCut_Body_) {
            if (have < 2) {
                // A marker alone: its length byte is still to come, unless it is too late.
                if (have == 1 && Frame_Buff[fp] == 0xFE &&
                    Comm_Head_Given_Up(Cut_Times_, fp, 2, now, us, HCT_HEAD_GAP_MS)) {
                    fp += 1;
                    continue;
                }
                nCut_Wanted_ = 2 - have;
                break;
            }
            if (Frame_Buff[fp] != 0xFE) {
                Cut_Noise();
                fp += 1;
                continue;
            }
            nCut_L_ = Frame_Buff[fp + 1];
            if (nCut_L_ == 0) {   // no room for a kind or check bytes
                fp += 2;
            } else if (nCut_L_ <= HCT_FRAME_MAX_LEN) {
                bCut_Body_ = true;
            } else {
                // A length of 0xFE may itself be the marker of the real frame. For FE FE 43 only
                // the first byte is dropped, and the second FE then heads a frame of length 0x43 =
                // 67. Any other length over the limit is dropped with its marker.
                fp += nCut_L_ == 0xFE ? 1 : 2;
            }
            continue;
        }
        const int L = nCut_L_;
        if (have < L + 2) {
            // A frame still arriving: wait for the rest of it, and search none of its
            // bytes. Given up (only its marker) once it cannot be one any more
            // (Comm_Head_Given_Up): the bytes behind the marker are cut again.
            if (Comm_Head_Given_Up(Cut_Times_, fp, L + 2, now, us, HCT_HEAD_GAP_MS)) {
                bCut_Body_ = false;
                if (have >= 3 && Frame_Buff[fp + 2] == 0) Cut_Noise();   // a reply's head: as one failing its check
                fp += 1;
                continue;
            }
            // Exactly the rest of this frame: with L = 67 and only the head held, 69 - 2 = 67
            // bytes. Asking for no more keeps the read from waiting on bytes of a frame that may
            // not follow.
            nCut_Wanted_ = L + 2 - have;
            break;
        }
        bCut_Body_ = false;
        // An L of 1 has no room for two check bytes, so it is refused before the sum is computed.
        // Only the marker is skipped, because a real frame may start among the bytes behind it.
        if (L < 2 || !Chk_HCT_Sum(Frame_Buff + fp + 2)) {
            Cut_Noise();
            fp += 1;
            continue;
        }
        Set_RX_OG(Frame_Buff + fp, L + 2);
        const int at = fp;
        fp += L + 2;   // cut before it is decoded: a decoder that throws drops it once
        Frame_Cut(Frame_Buff + at, L + 2);
        Decode_HCT_Frame(Frame_Buff[at + 2], Frame_Buff + at + 3, L);
    }
    // What is left moves to the front, since the next read appends at nCut_Have_ and the next pass
    // starts at 0. The arrival times are cut by the same amount, or they would belong to the wrong
    // bytes.
    if (fp > 0) {
        std::memmove(Frame_Buff, Frame_Buff + fp, size_t(wp - fp));
        Cut_Times_.Cut(fp);
    }
    nCut_Have_ = wp - fp;
    nPartial_ = nCut_Have_;
}

// Books the k bytes just read behind those already held, then cuts. k may be 0 after a read that
// timed out; the pass is still needed, for the time-based giving up of heads.
void CHCT_COMM::Cut_Read(int k)
{
    nCut_Wanted_ -= k;
    nCut_Have_ += k;
    nPartial_ = nCut_Have_;
    const uint32_t now = platform::tick_count();
    bCut_Came_ = k > 0;
    // Noted before the cutting, which judges a head's age by these times.
    if (k > 0) Cut_Times_.Came(nCut_Have_, now);
    try {
        if (nCut_Wanted_ > 0) {
            // With the body begun, the frame starts at index 0 and its kind is at index 2. An
            // unfinished frame of kind 0, a reply, is counted once for each pass that brought
            // bytes to it.
            if (k > 0 && bCut_Body_ && nCut_Have_ >= 3 && Frame_Buff[2] == 0) Count_Line_Noise();
        } else {
            // Moves only when a read brought all the bytes it asked for, not for each piece.
            nLastDataTick = now;
        }
        // Every pass, with bytes or without: a head that can no longer be a frame still
        // arriving is given up even while nothing more comes.
        Cut_Buffered(0, now);
        if (nCut_Have_ > HCT_RECV_LIMIT) Cut_Reset();
    } catch (...) {
        Cut_Reset();   // what the buffer held is dropped: the next bytes are cut afresh
    }
}

// ---- receive loop ----
void CHCT_COMM::Com_Thread_Start()
{
    Cut_Reset();
    nSampleCnt = 0;
    nLastDataTick = platform::tick_count();
    Loop_Begins();

    for (;;) {
        // One operation per pass of the loop: a failure reads only what this pass stored.
        Guarded_Text::Operation operation;
        if (!Loop_Goes_On()) break;
        Drain_Wake();   // before the check, so a request raised after it still wakes the read
        {
            // hand_m_ stays held during the write, so a requester that times out cannot withdraw
            // or replace the frame while it is going out.
            std::unique_lock lk(hand_m_);
            if (bWriteRequest) {
                // A frame that went out only in part failed its write.
                const Handed_Write h = Write_Handed_Frame();
                const bool ok = h.ok && h.written == h.size;
                // Even a partly written frame is booked as sent.
                if (h.written > 0) Handed_Try_Sent(h);
                if (!ok) {
                    const int err = hCom.last_error();
                    ErrMsg::Last_Msg_Text = "WriteFile() Failed! : \n[" + std::to_string(err) + "]: \n" +
                                            platform::serial_error_text(err);
                    // Set before bWriteRequest is cleared and under the same lock, so a requester
                    // that sees its request taken also sees how the write ended.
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
                // After a fatal write error the read is skipped and the loop's own condition is
                // asked again.
                if (nFatalErrType > 0) continue;
            }
        }
        // Between frames nothing is pending: wait longer for the first byte (a request
        // wakes the read at once), so an idle link costs next to no CPU.
        platform::SerialTimeouts to = Timeouts;
        // A copy is changed, so Timeouts keeps its values. With 35 configured, an idle pass waits
        // up to 100 ms, and one inside a frame 35 ms.
        if (nCut_Have_ == 0) to.read_total_constant = std::max<uint32_t>(to.read_total_constant, 100);
        hCom.set_timeouts(to);
        size_t k = 0;
        if (!hCom.read(Frame_Buff + nCut_Have_, size_t(nCut_Wanted_), k)) {
            const int err = hCom.last_error();
            ErrMsg::Last_Msg_Text = "ReadFile() Failed: \n[" + std::to_string(err) + "]:" + platform::serial_error_text(err);
            if (Comm_Is_Fatal_Port_Error(err) || bEnableTest) {
                // The flag turns any read error into a fatal one, and is used up by the first.
                bEnableTest = false;
                Set_Lost_Reason("The drive's port is gone (#3303401, error " + std::to_string(err) + ")");
                nFatalErrType = 3303401;
                ErrMsg::Log_Trace("(444) FatalError 3303401 occurs");
            } else {
                ErrMsg::Log_Trace("(244) HCTL ReadFile() error! ");
                // Keeps a port that fails at once on every read from spinning the loop.
                sleep_real(199);
            }
            // Cut_Read is not reached, so the bytes held and the count wanted stand, and the next
            // read resumes the same frame.
            continue;
        }
        nLine_Bytes += k;
        Line_Read();
        Cut_Read(int(k));
    }

    Loop_Ends();
}

// Moves the sample now in pSampleDS to the queues of channels 1 to channels; one without a queue
// is skipped. With zero_2_4, channels 2 and 4 get 0.0 rather than nothing, which keeps their
// queues advancing with the others. The caller holds Scope_Lock.
void CHCT_COMM::Push_Sample(int channels, bool zero_2_4)
{
    for (int ch = 1; ch <= channels; ++ch) {
        CQueue_Short* q = pCH_Que[ch - 1];
        if (!q) continue;
        if (zero_2_4 && (ch == 2 || ch == 4)) q->Push(0.0);
        else q->Push(double(pSampleDS->Get_CH_Value(ch)));
    }
    // Counts sample times, not values: one of eight channels adds 1, even if no channel had a
    // queue.
    ++nSampleCnt;
}

void CHCT_COMM::Decode_HCT_Frame(uint8_t kind, const uint8_t* payload, int L)
{
    // L also counts the kind and the two check bytes: L = 67 gives 64. A frame with L = 2 passes
    // the cutter and gives -1, so every use below tests P first.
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
        const Reply_Fate fate = Take_Reply(payload, P);
        if (fate == Reply_Fate::Paid_Other) ErrMsg::Log_Trace("HCT reply of an earlier request's try dropped");
        else if (fate == Reply_Fate::Dropped) ErrMsg::Log_Trace("HCT reply without a request dropped");
    }
}

// Splits a payload into samples by kind; the 64-byte kinds hold 2 samples of 32 bytes, 4 of 16, 8
// of 8 or 16 at steps of 4. Runs under the Scope_Lock taken by Decode_HCT_Frame. A payload longer
// than its kind needs is accepted and the rest ignored.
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
            // The 8-byte window moves on by 4, so the last one would overrun: at s = 15 it starts
            // at 60 and only 64 - 60 = 4 bytes are copied, the others staying 0.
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
        // This kind completes no sample, so it returns without pushing or touching the count.
        return;
    default: return;
    }
    // Tested once a frame, so the count posted can exceed the threshold: with nNotifyCnt = 10 and
    // frames of 8 samples, the second frame posts 16.
    if (nSampleCnt >= nNotifyCnt) {
        Post_Scope_Msg(COMM_SCOPE_SAMPLES, nSampleCnt);
        nSampleCnt = 0;
    }
}

// ---- hand-over ----
bool CHCT_COMM::Write_Modbus(int len)
{
    if (bEnableLogTxRx) ErrMsg::Log_Trace(Get_TX_MB_Text());
    // Withdraws the request as well, so the loop does not send a frame whose caller has already
    // been told it failed. It locks hand_m_ itself, so it must be called with that mutex released.
    auto fail = [&](int num, const std::string& text) {
        nErr_COM = num;
        ErrMsg::Last_Msg_Text = text;
        std::lock_guard lk(hand_m_);
        bWriteRequest = false;
        return false;
    };
    if (Is_Com_Failed() || !bOpen) return fail(2121083, "2121083");
    Hand_Frame(len);
    ST_MYTIMER tm;
    MyTimer_Start(tm, uint32_t(nWrite_Timeout));
    std::unique_lock lk(hand_m_);
    // Waits in slices of at most 20 ms, so a lost link or the time-out is noticed even if no
    // notification comes.
    while (bWriteRequest && !MyTimer_Is_Timeout(tm) && !bWriteOperationFaile) {
        if (Is_Com_Failed() || !bOpen) {
            lk.unlock();
            return fail(2121085, "2121085");
        }
        hand_cv_.wait_for(lk, std::chrono::milliseconds(20));
    }
    // Both values are read under one lock, so they describe the same moment: still means the loop
    // never took the frame, wfail that it took it and the write failed.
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
        // Slows down a caller that retries at once on a dead link.
        platform::sleep_ms(50);
        return false;
    }
    bool paid_other = false;   // a reply came, but it paid an earlier request's try
    const Reply_Wait wait = Wait_Reply(true, paid_other);
    if (wait == Reply_Wait::Link_Failed) {
        nErr_COM = 2121075;
        ErrMsg::Last_Msg_Text = "2121075";
        return false;
    }
    const bool timeout = wait == Reply_Wait::Timed_Out;
    if (bWriteOperationFaile) {
        nErr_COM = 2121071;
        ErrMsg::Last_Msg_Text = "2121071 : API WriteFile() Failed! \n";
        return false;
    }
    if (timeout) {
        // One number for every time-out; the text tells the causes apart, from a reply that paid
        // an earlier try down to no bytes at all. Only that last case raises MB_Recv_Empty_Cnt.
        nErr_COM = 2121072;
        if (paid_other)
            ErrMsg::Last_Msg_Text = std::string("2121072 : ") + OWED_ONLY_TEXT;
        else if (Heard_Only_Strangers())
            ErrMsg::Last_Msg_Text = std::string("2121072 : ") + UNASKED_ONLY_TEXT;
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

// The common course of a request. frame_len counts the bytes in TX_MB_Frame without the CRC, which
// is added here. The check runs only after a reply and throws a Step to refuse it. Error numbers
// are xxx * 1000 + step: a read under 3003 that gets no reply fails as 3003203. Without
// wait_reply, a completed write is the whole success.
template <class Check>
bool CHCT_COMM::Run_RTU(int xxx, int frame_len, bool wait_reply, int read_fail_step, Check check)
{
    try {
        // A destructor does this so that it happens on every way out, and before the handlers
        // below build their error text.
        struct Done {   // the request is over: no reply comes in after it
            CHCT_COMM& link;
            ~Done() { link.Want_Reply(false); }
        } done{*this};
        Add_CRC16(frame_len);
        {
            std::lock_guard lk(hand_m_);
            // Must come before the hand-over: Read_Modbus takes a size other than 0 as this
            // request's answer, and an old reply would pass for it.
            RX_MB_Size = 0;
        }
        bSend_Unowed_ = !wait_reply;
        const bool written = Write_Modbus(frame_len + 2);
        // Lowered before the result is looked at, so a failed write does not leave it set for the
        // next request.
        bSend_Unowed_ = false;
        if (!written) throw Step{202};
        if (!wait_reply) return true;
        // Only replies no try asked came: the request fails as one of another station does.
        if (!Read_Modbus()) throw Step{Heard_Only_Strangers() ? 210 : read_fail_step};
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
    int code = -1;
    const int step = c.Reply_Fails_At(req_len, code);
    if (code >= 0) c.MB_Funt_Err = code;
    if (step) throw Step{step};
}

// Length, exception and CRC checks shared by the read requests.
void check_read_reply(CHCT_COMM& c, int n, bool len_err_207)
{
    const int len = c.RX_MB_Size;
    const uint8_t* r = c.RX_MB_Frame;
    // Looked at before the length, since an exception reply is 5 bytes and would otherwise be
    // reported as a wrong size.
    if (len == 5 && (r[1] & 0x80)) hct_require_reply(c, 6);
    // Station, function and byte count, then n words and the CRC: 10 words make 25 bytes.
    if (len != 2 * n + 5) throw Step{len_err_207 ? 207 : 206};
    if (len == 0) throw Step{204};
    // The division alone would let an odd byte count through: for n = 1 and 7 bytes, a count of 3
    // gives 3 / 2 = 1, but 3 + 5 = 8 exceeds 7. As the count is one byte, an n above 127 cannot
    // pass.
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
        // Reached only after every check has passed, so a failed read leaves out untouched.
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
    // The echo of a single write has 8 bytes, an exception reply 5; other sizes are refused before
    // the contents are compared. With wait_reply false this check does not run.
    return Run_RTU(3006, 6, wait_reply, 203, [&] {
        const int len = RX_MB_Size;
        if (len != 8 && !(len == 5 && (RX_MB_Frame[1] & 0x80))) throw Step{206};
        hct_require_reply(*this, 6);
    });
}

bool CHCT_COMM::Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values)
{
    // At the limit the frame has 7 + 2 * 120 = 247 bytes, 249 with its CRC. The number is written
    // out in full because Run_RTU, which would compose it, is not reached.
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
        // Three words: 3 bytes of head, 6 of data and 2 of CRC make 11, and the CRC covers the
        // first 9.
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
    // Asks for 16 words whatever count is, so the reply has one fixed size, 3 + 32 + 2 = 37 bytes;
    // only the first count words are copied out.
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
    return Run_RTU(3245, Put_Download_PDU(TX_MB_Frame, st, sub, addr, count, values), true, 204, [&] {
        const int len = RX_MB_Size;
        if (len != 8) throw Step{206};
        // Here bit 0x80 of the function byte marks the expected answer, unlike in the register
        // reads and writes, where it marks an exception.
        if (!(RX_MB_Frame[1] & 0x80)) throw Step{206};
        if (!Chk_CRC16(6)) throw Step{212};
    });
}

bool CHCT_COMM::UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out)
{
    const uint8_t n = uint8_t(count);
    return Run_RTU(3246, Put_Upload_PDU(TX_MB_Frame, st, sub, addr, n), true, 203, [&] {
        const int len = RX_MB_Size;
        const uint8_t* r = RX_MB_Frame;
        if (len != 2 * n + 8) throw Step{207};
        if (!(r[1] & 0x80)) throw Step{206};
        // This byte counts three further head bytes as well as the words, which therefore start at
        // r + 6. For 10 words it is 23, the CRC stands at 23 + 3 = 26, and the reply has 28 bytes.
        const int c = r[2];
        if (c - 3 < 2 || ((c - 3) % 2) != 0) throw Step{205};
        const int words = (c - 3) / 2;
        if (words > n || c + 5 > len) throw Step{207};
        if (!Chk_CRC16(c + 3)) throw Step{212};
        // Copies the words the reply declares, which may be fewer than n; entries of out beyond
        // them keep their values.
        for (int i = 0; i < words; ++i) out[i] = be16(r + 6 + 2 * i);
    });
}

bool CHCT_COMM::Send_Raw_Data(int n, const uint8_t* bytes)
{
    // Once this has returned true, Link_Lock is held, and each failure exit below has to unlock
    // it.
    if (!Before_MB_Funt(3300010)) return false;
    int num = 0;
    std::string text;
    try {
        if (n < 0 || n > OG_FRAME_SIZE) throw platform::app_error("Raw data too long!");
        TX_OG_Size = TX_MB_Size = n;
        size_t w = 0;
        bool ok;
        // Taken before the write, so the time noted is not later than an answer that comes back at
        // once.
        const auto sent_at = Owed_Ledger::Clock::now();
        {
            // The bytes are written on the caller's thread and not handed to the loop, so port_m_
            // guards the write.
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

// Copies out the stored raw frame without clearing it, so a second call can return the same bytes.
// An empty store is a success with count below 1 and buf untouched.
bool CHCT_COMM::Recv_Raw_Data(int cap, uint8_t* buf, int& count)
{
    std::lock_guard lk(RX_OG_Lock);
    count = RX_OG_Size;
    if (count < 1) return true;
    // A negative cap counts as 0. With 40 bytes stored and a cap of 16, 16 are copied and count
    // becomes 16; the caller is not told that more were there.
    std::memcpy(buf, RX_OG_Frame, size_t(std::min(count, std::max(cap, 0))));
    if (count > cap) count = std::max(cap, 0);
    return true;
}

void CHCT_COMM::Debug_Print_Msg(const std::string& tag)
{
    Print_Loop_State(tag);
    char b[300];
    std::snprintf(b, sizeof b, "    nRead_Timeout=%d, nWrite_Timeout=%d ", nRead_Timeout, nWrite_Timeout);
    ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
}
