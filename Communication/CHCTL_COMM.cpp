/*
 * Talks to a drive over a serial port on which request replies and scope samples share one stream
 * of checked frames. InitCom picks the check, opens and sets up the port and starts the receive
 * thread, which from then on writes what callers hand over and reads what arrives. Parse_Stream
 * cuts the bytes into frames: kind 0 goes to the waiting request, the scope kinds go through the
 * loaders into the channel queues. A request builds its Modbus-style frame in TX_MB_Frame and
 * passes it to Run_RTU, which writes it, waits and checks the reply. hand_m_ guards the hand-over,
 * Scope_Lock the sample path, and failures leave their number in nErr_COM.
 */
#include "Communication/CHCTL_COMM.h"
#include "Communication/Comm_Reply_Check.h"

#include "Communication/MD_RTU_FRAME_2B0E.h"
#include "Communication/SerialPortInfo.h"
#include "app/ErrMsg.h"
#include "app/Num_Utils.h"
#include "platform/Clock.h"
#include "stream/CQueue_Short.h"
#include "stream/SCOPE_SAMPLE_DS.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

namespace {
// The step at which a request failed. Run_RTU puts its base number in front: base 4003 and step
// 203 are reported as 4003203.
struct Step {
    int step;
};
// Carries a complete error number, so its catchers report it as it is, unlike a Step.
struct Fail_Num {
    int num;
};
// Modbus words come high byte first: 0x12, 0x34 gives 0x1234. Scope samples use the opposite order
// and are decoded in Load_Samples.
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
void sleep_real(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
std::string num(long v) { return std::to_string(v); }
} // namespace

// Packets that arrived while no queues were set, counted per loader in Sequence_Check. Being
// static, the counters are shared by all links of this class.
std::atomic<int> CHCTL_COMM::nNoQue_4CH{0}, CHCTL_COMM::nNoQue_8CH{0}, CHCTL_COMM::nNoQue_19{0},
    CHCTL_COMM::nNoQue_1A{0}, CHCTL_COMM::nNoQue_1B{0}, CHCTL_COMM::nNoQue_1C{0};

CHCTL_COMM::CHCTL_COMM() : Receive_Loop_Link({"CHCTL_COMM", "MMCOM ", "HCTL", 4521398, 4523394})
{
    ErrMsg::Log_Trace("MMCOM HCTL CHCTL_COMM()");
    nComType = COM_TYPE_HCT_2;
    nFatalErrType = 0;
    bOpen = false;
    nMaxRetry = 3;
    bQueSet = false;
    // Only a starting value: InitCom chooses the check again from ComInf at each call.
    pChk_crc32 = &BASE_COMM::Chk_crc32;
}

CHCTL_COMM::~CHCTL_COMM()
{
    ErrMsg::Log_Trace("MMCOM HCTL ~CHCTL_COMM()");
    // Cleared before the port closes, so that packets the loop still reads meanwhile are turned
    // away by Sequence_Check instead of being loaded.
    bQueSet = false;
    CloseCom();
}

// ---------------- port ----------------
bool CHCTL_COMM::InitCom(int port, int baud_idx, int ptrl_idx)
{
    // The order matters: the check function, the port and its line settings must be in place
    // before THRD_Run, because the receive thread uses all three from its first pass. Every
    // failure ends in the common tail below, which stores the number, raises the failure flags and
    // closes the port.
    ErrMsg::Log_Trace("MMCOM HCTL InitCom()");
    MB_Funt_Err = 0;
    int number = 0;
    std::string text;
    nLastSysErr_ = 0;
    try {
        if (ComInf.nSP_ID == 100) {
            ErrMsg::Log_Trace("HCTL USE Chk_crc32_DovL()");
            pChk_crc32 = &BASE_COMM::Chk_crc32_DovL;
        } else {
            ErrMsg::Log_Trace("HCTL USE Chk_crc32()");
            pChk_crc32 = &BASE_COMM::Chk_crc32;
        }
        // A call on a link that is already open fails, and the tail then stops the running thread
        // and closes that port as well.
        if (hCom.is_open()) throw Fail_Num{4511365};
        int err = 0;
        const Port_Open opened = Open_Port(port, err);
        if (opened == Port_Open::Refused) {
            // Kept at once, because the tail adds this system error and its text to the message.
            nLastSysErr_ = err;
            throw Fail_Num{4511362};
        }
        if (opened == Port_Open::Not_Opened) throw Fail_Num{4511363};
        // 4511351 covers both a failed set-up and a thread that did not start. The more exact
        // number SetupCom left in nErr_COM is overwritten in the tail and remains only in the
        // trace.
        if (!SetupCom(baud_idx, ptrl_idx)) throw Fail_Num{4511351};
        // Unlike the purge inside SetupCom, a failure here is only traced and the link still
        // opens.
        if (!hCom.purge(true, true)) {
            nLastSysErr_ = hCom.last_error();
            ErrMsg::Log_Trace("HCTL PurgeComm() failed!, [" + num(nLastSysErr_) + "]:" + hCom.last_error_text());
        }
        bWriteOperationFaile = false;
        bReadOperationFail = false;
        if (!THRD_Run()) throw Fail_Num{4511351};
        char b[300];
        std::snprintf(b, sizeof b, "HCTL (%d, %d, %d), R(%d, %d, %d), W(%d, %d), T(R,W)=(%d, %d)", port, baud_idx,
                      ptrl_idx, int(Timeouts.read_total_constant), int(Timeouts.read_total_multiplier),
                      int(Timeouts.read_interval), int(Timeouts.write_total_constant),
                      int(Timeouts.write_total_multiplier), nRead_Timeout, nWrite_Timeout);
        ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
        return true;
    } catch (const Fail_Num& f) {
        number = f.num;
    } catch (const std::exception& e) {
        number = 4511398;
        text = e.what();
    } catch (...) {
        number = 4511399;
        text = "UNKE";
    }
    nErr_COM = number;
    bOpen = false;
    // Write_Modbus stops waiting when it sees this flag, so a failed opening does not cost a
    // caller the full time-out.
    bWriteOperationFaile = true;
    bReadOperationFail = true;
    if (hCom.is_open()) {
        // A receive thread may still read the port: stop it before the port goes.
        THRD_Free();
        // Raw writes hold port_m_ too, so the port cannot be closed in the middle of one.
        std::lock_guard pl(port_m_);
        hCom.close();
    }
    sleep_real(10);
    std::string msg = "HCTL ERR#" + num(number) + ":" + text;
    if (nLastSysErr_ >= 1) msg += ", LastErr=" + num(nLastSysErr_) + " :" + platform::serial_error_text(nLastSysErr_);
    ErrMsg::Last_Msg_Text = msg;
    ErrMsg::Log_Trace(msg);
    return false;
}

bool CHCTL_COMM::SetupCom(int baud_idx, int ptrl_idx)
{
    ErrMsg::Log_Trace("MMCOM HCTL SetupCom()");
    try {
        int rconst = 35;
        const platform::SerialLine line = Line_Of(baud_idx, ptrl_idx, true, rconst);
        // Protocol index 5 gives false here, 6 and above give true.
        bRTU_Mode = ptrl_idx >= 6;
        platform::SerialTimeouts t;
        t.read_interval = 0;   // with a total time-out: return with what is there
        t.read_total_multiplier = 0;
        t.read_total_constant = uint32_t(rconst);
        t.write_total_multiplier = 0;
        t.write_total_constant = 400;
        Timeouts = t;
        hCom.set_timeouts(t);
        // Time a caller is given, in milliseconds, as opposed to the port's own limits above. The
        // write wait is twice the port's 400 ms, so a write that uses its whole limit still leaves
        // 400 ms for the loop to get to it.
        nRead_Timeout = 400;
        nWrite_Timeout = 2 * 400;
        if (!hCom.purge(true, true)) throw Fail_Num{4512305};
        // Kept for Parse_Stream, which works out the duration of one byte from these settings.
        Dcb = line;
        if (!hCom.set_line(line)) throw Fail_Num{4512304};
        return true;
    } catch (const Fail_Num& f) {
        nErr_COM = f.num;
        ErrMsg::Log_Trace("HCTL ERR#" + num(f.num));
    } catch (const std::exception& e) {
        nErr_COM = 4512398;
        ErrMsg::Log_Trace("HCTL ERR#4512398 : " + std::string(e.what()));
    } catch (...) {
        nErr_COM = 4512398;
        ErrMsg::Log_Trace("HCTL ERR#4512398 : UNKE");
    }
    return false;
}

bool CHCTL_COMM::CloseCom()
{
    ErrMsg::Log_Trace("MMCOM HCTL CloseCom()");
    Close_Loop_And_Port();
    // A short pause after the loop and the port have gone, before the link is marked closed.
    sleep_real(1);
    bOpen = false;
    return true;
}

// ---------------- thread control ----------------
void CHCTL_COMM::Trace_Run()
{
    ErrMsg::Log_Trace("MMCOM     nWrite_Timeout=" + num(nWrite_Timeout) + ", nRead_Timeout=" + num(nRead_Timeout));
}

void CHCTL_COMM::Reset_Scope_Stream()
{
    std::lock_guard lk(Scope_Lock);   // the gap filler is the loaders'
    nSampleCnt = 0;
    // The time without data counts from the reset, not from the last packet of the previous run.
    nLastDataTick = platform::tick_count();
    // Makes the next packet set the sequence reference instead of being compared with an old
    // number, so a restarted stream does not report a loss.
    bFirstPktSeen = false;
    nLastSeq = 0;
    nTotalLostPktNum = 0;
    Interp.Reset(8);
}

void CHCTL_COMM::Debug_Print_Msg(const std::string& tag)
{
    Print_Loop_State(tag);
    char b[300];
    std::snprintf(b, sizeof b,
                  "    nRead_Timeout=%d, nWrite_Timeout=%d, nReadN_ConsecutiveFailCnt=%d, nWriteN_ConsecutiveFailCnt=%d",
                  nRead_Timeout, nWrite_Timeout, nReadN_ConsecutiveFailCnt, nWriteN_ConsecutiveFailCnt);
    ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
    // No thread object exists before a successful start, so its line is left out then.
    if (pTH) {
        std::snprintf(b, sizeof b, "    pTH::Suspended=%d, Started=%d,   ", pTH->suspended() ? 1 : 0,
                      pTH->thrd_status.load() != 0 ? 1 : 0);
        ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
    }
}

// ---------------- receive loop ----------------
void CHCTL_COMM::Fatal_Port(int number, const char* log_text)
{
    // Records the loss but does not leave the loop: the caller continues to the next pass, where
    // Loop_Goes_On is asked again. The reason is set before the number, so whoever sees the number
    // finds the text in place.
    Set_Lost_Reason("The drive's port is gone (#" + num(number) + ")");
    nFatalErrType = number;
    ErrMsg::Log_Trace(log_text);
}

void CHCTL_COMM::Com_Thread_Start()
{
    // Body of the receive thread. Each pass writes what was handed over, reads what is there,
    // looks after the port's presence and parses, in that order. Only count and idle_since carry
    // over between passes.
    ErrMsg::Log_Trace("MMCOM HCTL Com_Thread_Start()");
    int count = 0;   // unparsed bytes at the start of Recv_Buff
    uint32_t idle_since = platform::tick_count();
    nFatalErrType = 0;
    Loop_Begins();
    ErrMsg::Log_Trace("MMCOM HCTL thread loop start!  ComInf.nPort=" + num(ComInf.nPort));

    for (;;) {
        // One operation per pass of the loop: a failure reads only what this pass stored.
        Guarded_Text::Operation operation;
        // Asked outside the try block and at the top, so each continue below comes through here
        // before the port is touched again.
        if (!Loop_Goes_On()) break;
        try {
            Drain_Wake();   // before the check, so a request raised after it still wakes the wait
            // ---- write ----
            {
                // Held during the port write itself. A caller that gives up must take the same
                // lock to withdraw its request, so its buffer cannot disappear while it is being
                // written.
                std::unique_lock lk(hand_m_);
                if (pRawOut_) {
                    Write_Raw_Handed();
                    // Released around the notify so the woken caller can go on at once, then taken
                    // again because bWriteRequest may only be read under it.
                    lk.unlock();
                    hand_cv_.notify_all();
                    lk.lock();
                }
                if (bWriteRequest) {
                    // A write the port's time-out cut short is no failure here: its
                    // request waits for the reply in vain.
                    const Handed_Write h = Write_Handed_Frame();
                    const bool ok = h.ok;
                    if (ok && h.written > 0) Handed_Try_Sent(h);
                    // Cleared after a failed write too, since Write_Modbus waits for this flag to
                    // fall.
                    bWriteRequest = false;
                    if (!ok) {
                        const int err = hCom.last_error();
                        const std::string st = platform::serial_error_text(err);
                        ErrMsg::Last_Msg_Text = "HCTL WriteFile() Failed! : , [" + num(err) + "]: , " + st;
                        ErrMsg::Log_Trace("(244) WriteFile() Failed in HCTL! : GetLastError()=(" + num(err) + "):" + st);
                        // An error that is not fatal is only traced, and the pass goes on to read.
                        if (Comm_Is_Fatal_Port_Error(err)) {
                            Fatal_Port(4302401, "(444) HCTL FatalError 4302401 occurs");
                        } else {
                            ErrMsg::Log_Trace("(244) HCTL WriteFile() failed!");
                        }
                    }
                    lk.unlock();
                    hand_cv_.notify_all();
                    // The port is gone, so the read part of this pass is skipped.
                    if (nFatalErrType > 0) continue;
                }
            }
            // ---- compaction ----
            if (count > HCTL_DROP_LIMIT) count = 0;
            // ---- read ----
            int got = 0;
            size_t waiting = 0;
            // A status failure that is not fatal leaves got at 0, so the pass counts as idle and
            // goes on to the presence check below.
            if (!hCom.bytes_waiting(waiting)) {
                const int err = hCom.last_error();
                ErrMsg::Log_Trace("(244)  HCTL ClearCommError() is 0! GetLastError()=" + num(err) + ", dwComErrors=0");
                if (Comm_Is_Fatal_Port_Error(err)) {   // the adapter is gone
                    Fatal_Port(4303401, "(444) FatalError 1022 occurs");
                    continue;
                }
            } else {
                // Room left behind the unparsed bytes. The test below only traces; the block read
                // caps itself to the room there is.
                const int free_space = RECV_BUFF_SIZE - count;
                if (waiting >= size_t(free_space) || waiting > 1000)
                    ErrMsg::Log_Trace("(244) remaind buffer size() error! bytesInBuff=" + num(count) +
                                      ", tComStat.cbInQue=" + num(long(waiting)));
                size_t k = 0;
                bool ok = true;
                if (waiting == 0) {
                    // Nothing there: wait (bounded, woken by a request) for the first byte.
                    hCom.set_timeouts({0, 0, HCTL_IDLE_WAIT_MS, 0, Timeouts.write_total_constant});
                    // Asks for a single byte, so the wait ends as soon as anything arrives rather
                    // than when a longer read is full.
                    ok = hCom.read(Recv_Buff + count, 1, k);
                    if (ok && k > 0) {
                        got += int(k);
                        // The rest of the frame may have followed the first byte. If the count
                        // cannot be read, the pass keeps that one byte and leaves the others for
                        // the next pass.
                        if (!hCom.bytes_waiting(waiting)) waiting = 0;
                    }
                }
                if (ok && waiting > 0 && count + got < RECV_BUFF_SIZE) {
                    // Takes what is waiting but not beyond the buffer's end: after a first byte
                    // with 19 more waiting and ample room, want is 19.
                    const size_t want = std::min(waiting, size_t(RECV_BUFF_SIZE - count - got));
                    // The idle wait above replaced the port's time-outs, so the normal ones are
                    // set again before each block read.
                    hCom.set_timeouts(Timeouts);
                    k = 0;
                    ok = hCom.read(Recv_Buff + count + got, want, k);
                    got += int(k);
                }
                // Added before the failure test, so bytes that came ahead of an error are kept and
                // parsed on a later pass.
                count += got;
                nLine_Bytes += uint64_t(got);
                Line_Read();
                if (!ok) {
                    const int err = hCom.last_error();
                    const std::string st = platform::serial_error_text(err);
                    ErrMsg::Last_Msg_Text = "ReadFile() Failed: ,  GetLastError()=(" + num(err) + "):" + st;
                    ErrMsg::Log_Trace("(244) HCTL ReadFile() Failed in HCTL!: GetLastError()=(" + num(err) + "): " + st);
                    if (Comm_Is_Fatal_Port_Error(err)) {
                        Fatal_Port(4303401, "(444) FatalError 1022 occurs");
                    } else {
                        ErrMsg::Log_Trace("(244) HCTL ReadFile() error! ");
                        // Slows the loop down while the error lasts; otherwise it would fill the
                        // trace without a pause.
                        sleep_real(199);
                    }
                    continue;
                }
            }
            // ---- port presence, once per second of idle time ----
            const uint32_t t = platform::tick_count();
            // With the check switched off the idle time is restarted on each pass, so the branch
            // below is not reached.
            if (got > 0 || !bPortCheck) {
                idle_since = t;
            } else if (t - idle_since >= uint32_t(HCTL_PORT_CHECK_MS)) {
                idle_since = t;
                SerialPortInfo info;
                // If the list cannot be read nothing is concluded from it, and the next look comes
                // after another idle period.
                if (info.Get_Present_Ports(MonitorDevCom)) {
                    if (MonitorDevCom.empty()) {
                        Fatal_Port(4302401, "(444) HCTL FatalError 1031 occurs");
                        continue;
                    }
                    // Other ports exist but not this one. This has a different number from the
                    // case above, where no port is left at all.
                    if (std::find(MonitorDevCom.begin(), MonitorDevCom.end(), ComInf.nPort) == MonitorDevCom.end()) {
                        Fatal_Port(4303401, "(444) HCTL FatalError 1032 occurs");
                        char b[120];
                        for (size_t i = 0; i < MonitorDevCom.size(); ++i) {
                            std::snprintf(b, sizeof b, "   HCTL MonitorDevCom.at(%d)=%d, ComInf.nPort=%d", int(i),
                                          MonitorDevCom[i], ComInf.nPort);
                            ErrMsg::Log_Trace(b);
                        }
                        continue;
                    }
                }
                MonitorDevCom.clear();
            }
            // ---- frames ----
            // Also after a read that brought nothing: a head that can no longer be a
            // frame still arriving is given up while the line is quiet.
            if (got > 0 || count > 0) {
                const int used = Parse_Stream(Recv_Buff, count);
                if (used > 0) {
                    // Source and target may overlap, hence memmove. With count 30 and used 22, the
                    // last 8 bytes move to the front and count becomes 8.
                    std::memmove(Recv_Buff, Recv_Buff + used, size_t(count - used));
                    count -= used;
                }
            }
        } catch (const std::exception& e) {
            // An exception ends this pass, not the thread. Bytes already counted stay in the
            // buffer and are parsed again.
            ErrMsg::Log_Trace(std::string("(244) HCTL while loop: exception! ") + e.what());
        } catch (...) {
            ErrMsg::Log_Trace("(244) HCTL while loop: unknown exception !");
        }
    }

    Loop_Ends();
}

// Cuts frames from the start of data and returns how many bytes are finished with; the caller must
// drop exactly that many. A frame is 0xFE, a length L, the kind, one byte S, L - 6 payload bytes
// and four check bytes, L + 2 in all. A scope packet of 16 samples of 4 bytes has 64 payload
// bytes, so L is 70 and the frame is 72 bytes long.
int CHCTL_COMM::Parse_Stream(const uint8_t* data, int n)
{
    const uint32_t now = platform::tick_count();
    // Only bytes that came in this pass are heard: a head given up on a pass that read
    // nothing was counted when its bytes came.
    const bool came = n != Cut_Times_.Held();
    // Has to follow the comparison above, which needs the number of bytes held since the last
    // pass.
    Cut_Times_.Came(n, now);
    const uint32_t us = Comm_Serial_Byte_Us(Dcb.baud, Dcb.data_bits, Dcb.parity, Dcb.stop_bits);
    int head = 0;
    bool scope_seen = false;
    // Bytes that are neither a whole good frame nor the start of a scope frame: stray
    // bytes, a frame that fails its check, the start of a reply still incomplete. They
    // pay no owed try (whose they were is not known), but the wait for owed answers goes
    // on behind them as behind a reply: an answer may be arriving.
    bool noise = false;
    // Marker and length are both needed before anything can be decided, so a single byte is left
    // for the next pass.
    while (n - head >= 2) {
        if (data[head] != 0xFE) {
            // A frame needs at least its marker and length: the last byte is kept for the
            // next pass whatever it is.
            noise = true;
            // The search stops one short of the end: with n 10 and head 0 it covers bytes 0 to 8,
            // and if none is a marker head becomes 9 and one byte is kept.
            const void* q = std::memchr(data + head, 0xFE, size_t(n - 1 - head));
            if (!q) {
                head = n - 1;
                break;
            }
            head = int(static_cast<const uint8_t*>(q) - data);
        }
        const uint8_t* f = data + head;
        const int L = f[1];
        // With L 70 and 40 bytes present, 32 are still to come.
        if (L + 2 > n - head) {
            // A frame still arriving: wait for the rest of it, and search none of its
            // bytes. Given up (only its marker, as a frame failing its check) once it
            // cannot be one any more: the bytes behind the marker are cut again.
            if (Comm_Head_Given_Up(Cut_Times_, head, L + 2, now, us, HCTL_HEAD_GAP_MS)) {
                noise = true;
                ++head;
                continue;
            }
            if (n - head >= 3 && f[2] == 0) noise = true;
            break;   // wait for the rest
        }
        // A length below 6 has no room for the kind, S and the four check bytes, and the test also
        // keeps such a length away from the check function. L of 6 is a valid frame with an empty
        // payload.
        const bool ok = L >= 6 && pChk_crc32(f, L - 2);
        if (!ok) {
            char b[160];
            // With L of 0 or 1 the bytes f[2] and f[3] may lie beyond what was received, so zeros
            // are traced in their place.
            std::snprintf(b, sizeof b, "HCTL CRC check failed : [HCTL]=(%02X, %02X,%02X,%02X,) bytesInBuff=%d", f[0],
                          f[1], L >= 2 ? f[2] : 0, L >= 2 ? f[3] : 0, n - head);
            ErrMsg::Log_Trace(b);
            noise = true;
            // Skips the marker alone, not L + 2 bytes: a 0xFE inside other data can look like a
            // head, and the real frame may begin among the bytes it claims.
            ++head;
            continue;
        }
        const uint8_t kind = f[2];
        // Stored before Dispatch hands the reply on, so a request that then rejects it can print
        // the frame.
        if (kind == 0) Set_RX_OG(f, L + 2);
        // In order: what came before this reply is not behind it.
        if (noise && kind == 0) {
            if (came) Count_Line_Noise();
            noise = false;
        }
        Frame_Cut(f, L + 2);
        // S means two things: for a reply the number of payload bytes that count, for a scope
        // packet its sequence number.
        Dispatch(kind, f + 4, L - 6, f[3]);
        scope_seen = scope_seen || kind != 0;
        head += L + 2;
    }
    // The no-data watch needs the time of the last scope frame to the millisecond: one
    // clock reading per received block does.
    if (scope_seen) nLastDataTick = platform::tick_count();
    if (noise && came) Count_Line_Noise();
    // Drops the arrival times of the same bytes the caller is about to remove; a different number
    // would pair later bytes with wrong times.
    Cut_Times_.Cut(head);
    return head;
}

// Gives the packet layout for a scope kind: kind 13 has 10 samples of 16 bytes, so 160 payload
// bytes. For any other kind the result is false, the outputs stay as they were, and Dispatch
// ignores the packet.
bool CHCTL_COMM::Scope_Kind_Size(uint8_t kind, int& samples, int& bytes)
{
    switch (kind) {
    case 11: samples = 8; bytes = 16; return true;
    case 12: samples = 16; bytes = 8; return true;
    case 13: samples = 10; bytes = 16; return true;
    case 14: samples = 20; bytes = 8; return true;
    case 15: samples = 25; bytes = 8; return true;
    case 25: samples = 8; bytes = 8; return true;
    case 26: samples = 16; bytes = 4; return true;
    case 27: samples = 8; bytes = 8; return true;
    case 28: samples = 16; bytes = 4; return true;
    default: return false;
    }
}

// Entry for a packet that has already been cut out of its frame. It sets the data time itself,
// which Parse_Stream otherwise does once per block.
void CHCTL_COMM::Dispatch_Packet(uint8_t kind, const uint8_t* payload, int plen, uint8_t S)
{
    Dispatch(kind, payload, plen, S);
    if (kind != 0) nLastDataTick = platform::tick_count();
}

// Routes one payload by kind. Exceptions are caught here so that Parse_Stream can still step past
// the frame; the loaders for kinds 25 to 28 have no handler of their own and rely on this.
void CHCTL_COMM::Dispatch(uint8_t kind, const uint8_t* payload, int plen, uint8_t S)
{
    try {
        if (kind == 0) {
            // The payload may be longer than the reply: S 5 in a payload of 8 hands on 5 bytes and
            // ignores 3.
            int n = S;
            if (n > plen) {
                // The reply cannot be longer than the frame that carries it.
                ErrMsg::Log_Trace("HCTL reply size " + num(n) + " exceeds its frame (" + num(plen) + ")");
                // Parse_Stream passes no negative length, as it demands L of at least 6, but a
                // direct call of Dispatch_Packet could.
                n = plen < 0 ? 0 : plen;
            }
            if (Take_Reply(payload, n) != Reply_Fate::Taken) ErrMsg::Log_Trace("HCTL reply without a request dropped");
            return;
        }
        int samples = 0, bytes = 0;
        if (Scope_Kind_Size(kind, samples, bytes)) {
            // The loaders read samples * bytes without checking again, so a short packet has to
            // stop here. Extra bytes at the end are ignored.
            if (plen < samples * bytes) {
                ErrMsg::Log_Trace("HCTL scope packet T=" + num(kind) + " too short: " + num(plen) + " bytes");
            } else if (ignorePktNum > 0) {
                // Packets still to be skipped are dropped before Sequence_Check, so they neither
                // set the sequence reference nor count as received. Kind 26 has no text and is
                // skipped without a trace.
                const char* t = nullptr;
                switch (kind) {
                case 11: t = "before Vel_8K ignore  ignorePktNum="; break;
                case 12: t = "before Vel_16K ignore  ignorePktNum="; break;
                case 13: t = "before Vel_10K ignore  ignorePktNum="; break;
                case 14: case 15: t = "before Vel_20K ignore  ignorePktNum="; break;
                case 25: t = "before 0X19 ignore  ignorePktNum="; break;
                case 27: t = "before 0X1B ignore  ignorePktNum="; break;
                case 28: t = "before 0X1C ignore  ignorePktNum="; break;
                default: break;
                }
                if (t) ErrMsg::Log_Trace(t + num(ignorePktNum.load()));
                --ignorePktNum;
            } else {
                switch (kind) {
                case 11: case 13: Load_Data_8CH(kind, samples, payload, S); break;
                case 12: case 14: case 15: Load_Data_4CH(kind, samples, payload, S); break;
                case 25: Load_Data_TYPE_0X19(kind, samples, payload, S); break;
                case 26: Load_Data_TYPE_0X1A(kind, samples, payload, S); break;
                case 27: Load_Data_TYPE_0X1B(kind, samples, payload, S); break;
                case 28: Load_Data_TYPE_0X1C(kind, samples, payload, S); break;
                default: break;
                }
            }
        }
    } catch (const std::exception& e) {
        nErr_COM = 45300398;
        ErrMsg::Last_Msg_Text = "HCTL ERR#45300398 : " + std::string(e.what());
    }
}

// ---------------- scope loaders ----------------
bool CHCTL_COMM::Sequence_Check(uint8_t kind, int samples, uint8_t seq, Loss_Log log, bool first_notice,
                                std::atomic<int>& noque_counter)
{
    // Decides whether a packet may be loaded and keeps the loss count on the way. The caller must
    // hold Scope_Lock, because the gap filler and the sequence state change here. The first packet
    // after a reset only sets the reference.
    if (!bFirstPktSeen) {
        bFirstPktSeen = true;
        if (first_notice) {
            Post_Scope_Msg(COMM_SCOPE_FIRST_PKT, kind);
            if (kind == 0x1A || kind == 0x1C)
                ErrMsg::Log_Err(200, "First 0X1A pack seq=" + num(seq), "",
                                kind == 0x1A ? "CHCTL_COMM::Load_Data_TYPE_0X1A" : "CHCTL_COMM::Load_Data_TYPE_0X1C",
                                __LINE__);
        }
    } else {
        // Sequence numbers run 0..254 and wrap: the modulus is 255.
        const int gap = (int(seq) - int(uint8_t(nLastSeq.load())) + 255) % 255;
        // With 250 last and 2 now, (2 - 250 + 255) % 255 is 7, so six packets are missing; from
        // 254 to 0 the gap is 1 and nothing is lost. A gap of 0, a repeated number, counts as no
        // loss either.
        if (gap > 1) {
            const int lost = gap - 1;
            nTotalLostPktNum += lost;
            // Only announces the loss: the filler samples are made later, when Load_Samples calls
            // Fill_Gap.
            Interp.Set_Lost_Pkt_Num(lost);
            Post_Scope_Msg(COMM_SCOPE_LOST, lost);
            const int total = nTotalLostPktNum;
            switch (log) {
            case Loss_Log::Four:
            case Loss_Log::Eight: {
                const std::string n = log == Loss_Log::Four ? "4CH" : "8CH";
                ErrMsg::Log_Trace("Load_Data_" + n + "() T=" + num(kind) + ", lostPktNum=" + num(gap) +
                                  " , pktSeq=" + num(seq));
                ErrMsg::Log_Trace("CHCTL_COMM::Load_Data_" + n + "() nTotalLostPktNum=" + num(total) +
                                  " , lostPktNum=" + num(gap));
                break;
            }
            case Loss_Log::Two_Slot:
                ErrMsg::Log_Trace("Load_Data_TYPE_0X1A() T=" + num(kind) + ", pktSeq=" + num(seq) + ", lost pack=" +
                                  num(gap) + " DataNumInMon=" + num(samples));
                ErrMsg::Log_Trace("CHCTL_COMM::Load_Data_TYPE_0X1A() T=0X1A, nTotalLostPktNum=" + num(total) +
                                  " , pktSeq=" + num(seq) + " , lostPktNum=" + num(gap));
                break;
            case Loss_Log::None: break;
            }
        }
    }
    // Updated even if the packet is turned away below, so that queues set later do not meet a gap
    // that was not there.
    nLastSeq = seq;
    if (!bQueSet) {
        // Posts one message per 8001 refused packets, so a stream without queues does not flood
        // the main window.
        if (++noque_counter >= 8001) {
            Post_Main_Msg(COMM_MAIN_LOG_ONLY, kind);
            noque_counter = 0;
        }
        return false;
    }
    return true;
}

// Puts one packet into the channel queues, a whole run per channel where the layout allows it.
// Queue contents and the record's final state must match what Load_Samples_One_By_One would give.
// Needs Scope_Lock, and at least samples * bytes readable at p.
void CHCTL_COMM::Load_Samples(int samples, int bytes, int channels, int fill_channels, bool two_slot,
                              const uint8_t* p)
{
    if (!pSampleDS || samples <= 0) return;
    SCOPE_SAMPLE_DS& ds = *pSampleDS;
    // The arrays below have CHANNELS entries, so a larger channel number must not get through.
    channels = std::clamp(channels, 0, SCOPE_SAMPLE_DS::CHANNELS);

    // How each channel's value comes out of a sample: read at its place in the payload,
    // the same value for the whole packet (a place beyond the bytes a sample brings, or a
    // slot sent as zero), or, for a layout the record does not describe plainly, one
    // sample at a time through the record as the samples come.
    enum class Src : uint8_t { None, I16, I32, Fixed };
    Src src[SCOPE_SAMPLE_DS::CHANNELS] = {};
    int pos[SCOPE_SAMPLE_DS::CHANNELS] = {};
    double fixed[SCOPE_SAMPLE_DS::CHANNELS] = {};
    bool plain = true;
    for (int c = 0; c < channels && plain; ++c) {
        // A channel without a queue keeps Src::None and is passed over when the runs are pushed.
        if (!pCH_Que[c]) continue;
        // c counts from 0, so these are channels 2 and 4; fixed[c] is still 0 and they receive
        // zeros.
        if (two_slot && (c == 1 || c == 3)) {
            src[c] = Src::Fixed;
            continue;
        }
        const auto g = ds.CH_Getter[c];
        // The getter tells the width of the value. Any other getter gives 0 and sends the whole
        // packet down the slower path.
        const int w = g == &SCOPE_SAMPLE_DS::Get_I16 ? 2 : g == &SCOPE_SAMPLE_DS::Get_I32 ? 4 : 0;
        const int at = ds.nCH_Pos[c];
        // Sorts by where the value lies. With 8 bytes per sample, a 16-bit value at 6 ends at 8
        // and is read from the payload; one at 8 lies outside and is constant; a 32-bit value at 6
        // would end at 10 and straddles, so the whole packet is loaded one by one.
        if (w == 0 || at < 0 || 1 + at + w > SCOPE_SAMPLE_DS::BYTES) plain = false;
        else if (at + w <= bytes) {
            src[c] = w == 2 ? Src::I16 : Src::I32;
            pos[c] = at;
        } else if (at >= bytes) {
            src[c] = Src::Fixed;   // the sample bytes do not reach it: what the record holds
            // Loading a sample does not change this part of the record, so one reading before the
            // loop serves for the whole packet. Get_CH_Value counts channels from 1.
            fixed[c] = double(ds.Get_CH_Value(c + 1));
        } else {
            plain = false;   // straddles the end of the sample bytes
        }
    }
    if (!plain) {
        Load_Samples_One_By_One(samples, bytes, channels, fill_channels, two_slot, p);
        return;
    }

    // Lost packets are filled in at the packet's first sample, or, when the gap's end is
    // only known then, just before its last one; the queues see the same order.
    int filler = Interp.Fill_Gap(0, fill_channels, samples, &ds, pCH_Que);
    // A count still above 0 means the first call could not close the gap. For 16 samples the order
    // is then 15 samples, the filler, and the last sample.
    const bool fill_before_last = samples > 1 && Interp.nLostPktNum > 0;
    const int first_run = fill_before_last ? samples - 1 : samples;
    auto push_run = [&](int from, int count) {
        for (int c = 0; c < channels; ++c) {
            CQueue_Short* q = pCH_Que[c];
            if (!q || count <= 0) continue;
            // Start of the channel's first value: from 15, 4 bytes per sample and position 2 give
            // offset 62.
            const uint8_t* s = p + from * bytes + pos[c];
            const int64_t step = bytes;
            switch (src[c]) {
            case Src::I16:
                q->Push_Generated(count, 1, [s, step](int64_t i) {
                    // Low byte first, then read as signed: FE FF becomes -2.
                    const uint8_t* v = s + i * step;
                    return double(int16_t(uint16_t(v[0] | v[1] << 8)));
                });
                break;
            case Src::I32:
                q->Push_Generated(count, 1, [s, step](int64_t i) {
                    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or
                    // more does not shift into the sign bit of an int.
                    const uint8_t* v = s + i * step;
                    return double(int32_t(uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 |
                                          uint32_t(v[3]) << 24));
                });
                break;
            case Src::Fixed: q->Push_Fill(1, fixed[c], count); break;
            case Src::None: break;
            }
        }
    };
    push_run(0, first_run);
    if (samples > 1) filler += Interp.Fill_Gap(samples - 1, fill_channels, samples, &ds, pCH_Que);
    if (fill_before_last) push_run(samples - 1, 1);
    // The record ends holding the packet's last sample, as it would sample by sample.
    if (bytes == 4) ds.Load_Bytes_4(p + (samples - 1) * bytes);
    else if (bytes == 8) ds.Load_Bytes_8(p + (samples - 1) * bytes);
    else ds.Load_Bytes_16(p + (samples - 1) * bytes);
    // Filler samples count as well, since they stand in the queues like received ones.
    Count_Samples(samples + filler);
}

// Slow path for layouts Load_Samples cannot describe as a position and a width. Each sample goes
// into the record first and every channel is then read back through its getter, so the record's
// own rules apply.
void CHCTL_COMM::Load_Samples_One_By_One(int samples, int bytes, int channels, int fill_channels, bool two_slot,
                                         const uint8_t* p)
{
    int filler = 0;
    for (int i = 0; i < samples; ++i) {
        const uint8_t* s = p + i * bytes;
        if (bytes == 4) pSampleDS->Load_Bytes_4(s);
        else if (bytes == 8) pSampleDS->Load_Bytes_8(s);
        else pSampleDS->Load_Bytes_16(s);
        // Runs after the sample is in the record and before it is pushed, so the filler lies in
        // the queues ahead of the sample that closes the gap.
        filler += Interp.Fill_Gap(i, fill_channels, samples, pSampleDS, pCH_Que);
        for (int ch = 1; ch <= channels; ++ch) {
            CQueue_Short* q = pCH_Que[ch - 1];
            if (!q) continue;
            // Channels 2 and 4 again, counted from 1 here.
            if (two_slot && (ch == 2 || ch == 4)) q->Push(0.0);
            else q->Push(double(pSampleDS->Get_CH_Value(ch)));
        }
    }
    Count_Samples(samples + filler);
}

// Tells the scope window once enough samples have gathered. With nNotifyCnt 100, 96 counted and 8
// new ones, the message carries 104 and counting starts again at 0, so the surplus is reported and
// not carried over.
void CHCTL_COMM::Count_Samples(int n)
{
    // fetch_add returns the value before the addition, hence the second + n.
    const int32_t total = nSampleCnt.fetch_add(n, std::memory_order_relaxed) + n;
    if (total >= nNotifyCnt) {
        Post_Scope_Msg(COMM_SCOPE_SAMPLES, total);
        nSampleCnt = 0;
    }
}

// Each loader holds the binding lock over one packet: its sequence check, its loading
// and its gap filling.
void CHCTL_COMM::Load_Data_4CH(uint8_t kind, int samples, const uint8_t* p, uint8_t seq)
{
    try {
        std::lock_guard lk(Scope_Lock);
        // The lock is already held here and stays held through Load_Samples, so the queues cannot
        // be rebound between the check and the loading.
        if (!Sequence_Check(kind, samples, seq, Loss_Log::Four, false, nNoQue_4CH)) return;
        Load_Samples(samples, 8, 4, 4, false, p);
    } catch (const std::exception& e) {
        // Caught here to give this loader its own number, ahead of the general handler in
        // Dispatch.
        nErr_COM = 4531398;
        ErrMsg::Last_Msg_Text = "HCTL ERR#4531398 : " + std::string(e.what());
    }
}

void CHCTL_COMM::Load_Data_8CH(uint8_t kind, int samples, const uint8_t* p, uint8_t seq)
{
    try {
        std::lock_guard lk(Scope_Lock);
        if (!Sequence_Check(kind, samples, seq, Loss_Log::Eight, false, nNoQue_8CH)) return;
        // 16 bytes per sample, eight channels, with the gap filled on all eight.
        Load_Samples(samples, 16, 8, 8, false, p);
    } catch (const std::exception& e) {
        nErr_COM = 4532398;
        ErrMsg::Last_Msg_Text = "HCTL ERR#4532398 : " + std::string(e.what());
    }
}

void CHCTL_COMM::Load_Data_TYPE_0X19(uint8_t kind, int samples, const uint8_t* p, uint8_t seq)
{
    std::lock_guard lk(Scope_Lock);
    // The first packet after a reset is announced with a message, which the 4CH and 8CH loaders do
    // not ask for; losses are counted but not traced.
    if (!Sequence_Check(kind, samples, seq, Loss_Log::None, true, nNoQue_19)) return;
    Load_Samples(samples, 8, 4, 4, false, p);
}

void CHCTL_COMM::Load_Data_TYPE_0X1B(uint8_t kind, int samples, const uint8_t* p, uint8_t seq)
{
    std::lock_guard lk(Scope_Lock);
    if (!Sequence_Check(kind, samples, seq, Loss_Log::None, true, nNoQue_1B)) return;
    Load_Samples(samples, 8, 4, 4, false, p);
}

void CHCTL_COMM::Load_Data_TYPE_0X1A(uint8_t kind, int samples, const uint8_t* p, uint8_t seq)
{
    std::lock_guard lk(Scope_Lock);
    if (!Sequence_Check(kind, samples, seq, Loss_Log::Two_Slot, true, nNoQue_1A)) return;
    // A sample has only 4 bytes here, so the two_slot flag makes channels 2 and 4 zero while 1 and
    // 3 come from the packet.
    Load_Samples(samples, 4, 4, 4, true, p);
}

void CHCTL_COMM::Load_Data_TYPE_0X1C(uint8_t kind, int samples, const uint8_t* p, uint8_t seq)
{
    std::lock_guard lk(Scope_Lock);
    if (!Sequence_Check(kind, samples, seq, Loss_Log::Two_Slot, true, nNoQue_1C)) return;
    Load_Samples(samples, 4, 4, 4, true, p);
}

// ---------------- hand-over ----------------
bool CHCTL_COMM::Write_Modbus(int n)
{
    // Hands the frame of n bytes in TX_MB_Frame to the receive loop and waits until it is written.
    // True means that it went out; the reply is left to Read_Modbus.
    try {
        if (bEnableLogTxRx) ErrMsg::Log_Trace(Get_TX_MB_Text());
        MB_Funt_Err = 0;
        if (!bOpen) {
            nErr_COM = 4304341;
            return false;
        }
        // Withdraws the request before giving up. Left set, the flag would make the loop send the
        // frame after its caller has already reported a failure.
        auto drop = [&](int number) {
            nErr_COM = number;
            std::lock_guard lk(hand_m_);
            bWriteRequest = false;
            return false;
        };
        if (Is_Com_Failed()) return drop(4304342);
        Hand_Frame(n);
        ST_MYTIMER tm;
        // Started after the hand-over, so it measures the wait for the receive loop alone.
        MyTimer_Start(tm, uint32_t(nWrite_Timeout));
        bool timeout = false;
        {
            std::unique_lock lk(hand_m_);
            while (bWriteRequest && !bWriteOperationFaile) {
                if (MyTimer_Is_Timeout(tm)) {
                    timeout = true;
                    break;
                }
                if (Is_Com_Failed()) {
                    // Cleared directly rather than through drop, which would lock hand_m_ a second
                    // time while this thread holds it.
                    bWriteRequest = false;
                    nErr_COM = 4304343;
                    return false;
                }
                // Wakes at least every 20 ms even without a notify, because a lost link or an
                // expired timer must be noticed too.
                hand_cv_.wait_for(lk, std::chrono::milliseconds(20));
            }
        }
        // A drive may answer and hang up at once (a reboot): the receive loop can write the
        // request, take the reply and see the port go before this thread wakes. The request
        // went out and its answer is in, so the port's loss after it is no failure of it.
        if (Is_Com_Failed() && (timeout || RX_MB_Size == 0)) return drop(4304344);
        if (timeout) return drop(4304345);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    } catch (...) {
    }
    return false;
}

bool CHCTL_COMM::Read_Modbus()
{
    // Waits for the reply to the frame last written and returns true when one has been stored. It
    // does not look at the contents; each request's own check does that.
    try {
        // A reply taken before the port went is still the answer (see Write_Modbus).
        const bool answered = RX_MB_Size > 0;
        if (Is_Com_Failed() && !answered) {
            nErr_COM = 4305341;
            // A caller that retries at once would otherwise run through its tries without a pause.
            sleep_real(50);
            return false;
        }
        if (!bOpen && !answered) {
            nErr_COM = 4305342;
            return false;
        }
        bool paid_other = false;   // a reply came, but it paid an earlier request's try
        const Reply_Wait wait = Wait_Reply(false, paid_other);
        if (wait == Reply_Wait::Link_Failed) {
            nErr_COM = 4305343;
            return false;
        }
        const bool timeout = wait == Reply_Wait::Timed_Out;
        // Looked at again because the link may have failed during the wait; a reply that is in
        // still counts.
        if (Is_Com_Failed() && RX_MB_Size == 0) {
            nErr_COM = 4305344;
            return false;
        }
        if (timeout) {
            nErr_COM = 4305345;
            // Says why the time ran out: replies that paid for an earlier request, replies nobody
            // asked for, or silence. Only real silence raises the empty counter.
            if (paid_other) ErrMsg::Last_Msg_Text = OWED_ONLY_TEXT;
            else if (Heard_Only_Strangers()) ErrMsg::Last_Msg_Text = UNASKED_ONLY_TEXT;
            else if (RX_MB_Size == 0) ++MB_Recv_Empty_Cnt;
            return false;
        }
        if (bEnableLogTxRx) ErrMsg::Log_Trace(RX_MB_Size <= 0 ? std::string("RX= Empty") : Get_RX_MB_Text());
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
        ErrMsg::Log_Trace("HCTL ERR :" + std::string(e.what()));
    } catch (...) {
    }
    return false;
}

// ---------------- requests ----------------
void CHCTL_COMM::Fail_Form(int number, char form, const std::string& text)
{
    // Stores the number in every case; the letter chooses where the text goes. L traces the
    // number, C traces it with both raw frames, D puts it with the frames in Last_Msg_Text, E
    // writes the exception text to both places and U marks an unknown exception.
    nErr_COM = number;
    const std::string head = "HCTL ERR#" + num(number);
    switch (form) {
    case 'L': ErrMsg::Log_Trace(head); break;
    case 'D': {
        bool paid_other = false;
        {
            // The receive side changes this flag under the same lock. It is copied out so the text
            // is built without holding up the loop.
            std::lock_guard lk(hand_m_);
            paid_other = bPaid_Other_;
        }
        ErrMsg::Last_Msg_Text = head + (paid_other ? std::string(" : ") + OWED_ONLY_TEXT : std::string()) +
                                " : OG_TX=" + Get_TX_OG_Text() + ", OG_RX=" + Get_RX_OG_Text();
        break;
    }
    case 'C': ErrMsg::Log_Trace(head + " TX:" + Get_TX_OG_Text() + ", RX:" + Get_RX_OG_Text()); break;
    case 'E':
        ErrMsg::Last_Msg_Text = head + " : " + text;
        ErrMsg::Log_Trace(head + " : " + text);
        break;
    case 'U': ErrMsg::Last_Msg_Text = head + " : UNKE"; break;
    default: break;
    }
}

// Common course of the requests: add the check code, write, wait, let check judge the reply. The
// caller must already have put frame_len bytes into TX_MB_Frame. check reports a bad reply by
// throwing a Step, and here it becomes base * 1000 + step: a wrong size for 4003 ends as 4003206.
template <class Check>
bool CHCTL_COMM::Run_RTU(int base, int frame_len, bool wait_reply, char form, Check check)
{
    try {
        // As a local of the try block it is destroyed on each return and on each throw, before a
        // catch handler writes its message.
        struct Done {   // the request is over: no reply comes in after it
            CHCTL_COMM& link;
            ~Done() { link.Want_Reply(false); }
        } done{*this};
        // The check code takes two bytes, so a frame of 6 is sent as 8.
        if (!Add_CRC16(frame_len)) throw Step{211};
        // Must be cleared before the write: the loop may store the reply before Write_Modbus has
        // returned, and clearing later would wipe it out.
        RX_MB_Size = 0;
        // Tells the hand-over that this write expects no answer. It is set back straight after, so
        // it cannot reach the next request.
        bSend_Unowed_ = !wait_reply;
        const bool written = Write_Modbus(frame_len + 2);
        bSend_Unowed_ = false;
        if (!written) {
            if (base == 4071) ErrMsg::Log_Trace("      COMM_HCT::Write_Modbus() failed! ");
            throw Step{202};
        }
        // Success here says only that the frame was written; whether the drive accepted it is not
        // known.
        if (!wait_reply) return true;
        if (!Read_Modbus()) {
            if (base == 4071) ErrMsg::Log_Trace("      COMM_HCT::Read_Modbus() failed! ");
            // Only replies no try asked came: the request fails as one of another station does.
            throw Step{Heard_Only_Strangers() ? 210 : 203};
        }
        check();
        return true;
    } catch (const Step& s) {
        Fail_Form(base * 1000 + s.step, form);
    } catch (const std::exception& e) {
        Fail_Form(base * 1000 + 298, 'E', e.what());
    } catch (...) {
        Fail_Form(base * 1000 + 299, 'U');
    }
    return false;
}

namespace {
// A reply is the request's only when its check code holds and it answers this request:
// station, function, byte count, length and a write's echo (Comm_Check_Reply). An
// exception reply of this station to this function ends the request with its code.
void hctl_require_reply(CHCTL_COMM& c, int req_len)
{
    // Stays -1 when the reply carries no exception code, and MB_Funt_Err then keeps the 0 that
    // Write_Modbus stored.
    int code = -1;
    const int step = c.Reply_Fails_At(req_len, code);
    if (code >= 0) c.MB_Funt_Err = int8_t(code);   // the code read as a signed byte
    if (step) throw Step{step};
}

// The reply checks shared by Read_N and Read_FE.
void check_read(CHCTL_COMM& c, int count)
{
    // Checks go from coarse to fine, so the step names the first thing that is wrong. The size
    // tests come before the check code, as the bytes have meaning only in a reply of the right
    // length.
    const int size = c.RX_MB_Size;
    const uint8_t* r = c.RX_MB_Frame;
    if (size == 0) throw Step{204};
    if (size == 5 && (r[1] & 0x80)) hctl_require_reply(c, 6);
    // Station, function, byte count, the words and two check bytes: 2 words make 9 bytes.
    if (size != 2 * count + 5) throw Step{206};
    // The byte count is one byte, so at most 127 words can match here.
    if (r[2] / 2 != count) throw Step{207};
    hctl_require_reply(c, 6);
}
// A multiple write takes 9 + 2 * count bytes with its check code; subtracting 10 keeps one byte
// spare.
constexpr int MAX_WORDS_IN_FRAME = (MB_FRAME_SIZE - 10) / 2;   // words a request frame can hold
} // namespace

bool CHCTL_COMM::Read_N_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    // Reads count words into out, which must have room for them. out is written only after every
    // check has passed, so a failed read leaves it alone.
    const uint8_t f[] = {st, 0x03, uint8_t(start >> 8), uint8_t(start), uint8_t(count >> 8), uint8_t(count)};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    return Run_RTU(4003, 6, true, 'D', [&] {
        check_read(*this, count);
        for (int i = 0; i < count; ++i) out[i] = be16(RX_MB_Frame + 3 + 2 * i);
    });
}

bool CHCTL_COMM::Read_FE_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    // Same frame shape and same reply checks as Read_N_RTU, with function 0xFE; failures go to the
    // trace and not to Last_Msg_Text.
    const uint8_t f[] = {st, 0xFE, uint8_t(start >> 8), uint8_t(start), uint8_t(count >> 8), uint8_t(count)};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    return Run_RTU(4254, 6, true, 'L', [&] {
        check_read(*this, count);
        for (int i = 0; i < count; ++i) out[i] = be16(RX_MB_Frame + 3 + 2 * i);
    });
}

bool CHCTL_COMM::Write_1_RTU(uint8_t st, uint16_t reg, uint16_t value, bool wait_reply)
{
    const uint8_t f[] = {st, 0x06, uint8_t(reg >> 8), uint8_t(reg), uint8_t(value >> 8), uint8_t(value)};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    // With wait_reply false the check below is not run at all.
    return Run_RTU(4006, 6, wait_reply, 'L', [&] {
        const int size = RX_MB_Size;
        if (size == 0) throw Step{204};
        // A good reply echoes the request in 8 bytes; the other accepted form is the 5-byte
        // exception, whose function is 0x06 with the top bit set.
        if (size != 8 && !(size == 5 && RX_MB_Frame[1] == 0x86)) throw Step{206};
        hctl_require_reply(*this, 6);
    });
}

bool CHCTL_COMM::Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values)
{
    // Has to come before the frame is built, since the values are written straight into
    // TX_MB_Frame.
    if (count > MAX_WORDS_IN_FRAME) {
        Fail_Form(4016211, 'D');
        return false;
    }
    Put_Write_N_PDU(TX_MB_Frame, st, start, count, values);
    // Seven bytes stand before the values: station, function, start, count and byte count. Three
    // values give 13, or 15 with the check code.
    return Run_RTU(4016, 7 + 2 * count, true, 'D', [&] {
        const int size = RX_MB_Size;
        if (size == 0) throw Step{204};
        // The reply repeats start and count but not the values, so it is 8 bytes whatever the
        // count; 0x90 is function 0x10 with the exception bit.
        if (size != 8 && !(size == 5 && RX_MB_Frame[1] == 0x90)) throw Step{206};
        hctl_require_reply(*this, 7 + 2 * count);
    });
}

bool CHCTL_COMM::Read_2B0E_RTU(uint8_t st, uint8_t code, uint8_t obj, std::string& out)
{
    const uint8_t f[] = {st, 0x2B, 0x0E, code, obj};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    const int saved = nRead_Timeout;
    // Longer wait for this request alone. Run_RTU turns a failed step into a false result, so the
    // old value is put back below in that case too.
    nRead_Timeout = 2000;
    const bool r = Run_RTU(4043, 5, true, 'L', [&] {
        const int size = RX_MB_Size;
        if (size == 0) throw Step{204};
        if (RX_MB_Frame[1] & 0x80) {
            MB_Funt_Err = int8_t(RX_MB_Frame[2]);
            throw Step{208};
        }
        // The size test keeps the length given to the check from going negative.
        if (size < 2 || !Chk_CRC16(size - 2)) throw Step{212};
        MD_RTU_FRAME_2B0E frame;
        if (!frame.Parse(RX_MB_Frame, size)) throw Step{221};
        out = frame.To_String(obj);
    });
    nRead_Timeout = saved;
    return r;
}

bool CHCTL_COMM::QIP_4707_Forward_RTU(uint8_t st, uint16_t len, const uint8_t* data, int& rlen, uint8_t* reply)
{
    // rlen brings the capacity of reply and takes back what was written there.
    const int capacity = rlen;
    // Set to 0 first, so a request that fails before any reply is copied reports no bytes.
    rlen = 0;
    // Six bytes in front of the data and two check bytes behind it.
    if (len + 8 > MB_FRAME_SIZE) {
        Fail_Form(4071211, 'L');
        return false;
    }
    uint8_t* t = TX_MB_Frame;
    t[0] = st;
    t[1] = 0x47;
    t[2] = 0x01;
    t[3] = 0x07;
    t[4] = uint8_t(len >> 8);
    t[5] = uint8_t(len);
    if (len) std::memcpy(t + 6, data, len);
    return Run_RTU(4071, 6 + len, true, 'L', [&] {
        const int size = RX_MB_Size;
        const uint8_t* r = RX_MB_Frame;
        if (size < 5) throw Step{204};
        if (!Chk_CRC16(size - 2)) throw Step{212};
        // 0x47 with the exception bit set. The code also goes to the caller as a one-byte reply,
        // although the request itself fails with step 208.
        if (r[1] == 0xC7) {
            if (capacity >= 1) {
                reply[0] = r[2];
                rlen = 1;
            }
            MB_Funt_Err = int8_t(r[2]);
            throw Step{208};
        }
        // The length is read as signed, so FF FF becomes -1 and fails the next test instead of
        // passing as 65535.
        const int n = int16_t(uint16_t(r[4] << 8 | r[5]));
        if (n < 1) throw Step{213};
        // Protects the caller's buffer; a reply that is too long is refused, not cut.
        if (n > capacity) throw Step{214};
        // The length field must not run past the reply that came.
        if (6 + n > size) throw Step{215};
        std::memcpy(reply, r + 6, size_t(n));
        rlen = n;
    });
}

bool CHCTL_COMM::Read_DeviceID_RTU(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2)
{
    const uint8_t f[] = {st, 0x67, 0x00, 0x12, 0x00, 0x03};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    return Run_RTU(4103, 6, true, 'L', [&] {
        const int size = RX_MB_Size;
        const uint8_t* r = RX_MB_Frame;
        if (size == 0) throw Step{204};
        // Station, function, byte count, three words and two check bytes make 11. Any other size
        // is an exception if the top bit of the function is set, and a wrong size if not.
        if (size != 11) {
            if (r[1] & 0x80) {
                MB_Funt_Err = int8_t(r[2]);
                throw Step{208};
            }
            throw Step{206};
        }
        if (r[2] != 6) throw Step{207};
        if (!Chk_CRC16(9)) throw Step{212};
        // The second byte of each word is read as a signed 8-bit value.
        auto word = [](const uint8_t* p) { return uint16_t((p[0] << 8) | uint16_t(int16_t(int8_t(p[1])))); };
        w0 = word(r + 3);
        w1 = word(r + 5);
        w2 = word(r + 7);
    });
}

bool CHCTL_COMM::Send_SW_Reboot_RTU(uint8_t st, uint16_t code, uint16_t& reply)
{
    const uint8_t f[] = {st, 0x70, uint8_t(code >> 8), uint8_t(code)};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    return Run_RTU(4112, 4, true, 'L', [&] {
        const int size = RX_MB_Size;
        if (size == 0) throw Step{204};
        // Tested before the size, so that a 5-byte exception reply ends as step 208 and not as
        // 206.
        if (RX_MB_Frame[1] != 0x70) throw Step{208};
        // Station, function, one word and the check code.
        if (size != 6) throw Step{206};
        if (!Chk_CRC16(4)) throw Step{212};
        reply = be16(RX_MB_Frame + 2);
    });
}

bool CHCTL_COMM::Read_CFG_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    // The request below asks for 16 words whatever count says, so more cannot be delivered; with
    // fewer, the rest of the reply is dropped.
    if (count > 16) {
        Fail_Form(4240211, 'C');
        return false;
    }
    const uint8_t f[] = {st, 0xF0, uint8_t(start >> 8), uint8_t(start), 0x00, 0x10};
    std::memcpy(TX_MB_Frame, f, sizeof f);
    return Run_RTU(4240, 6, true, 'C', [&] {
        const int size = RX_MB_Size;
        if (size == 0) throw Step{204};
        // Five bytes can only be an exception here, since a full reply has 3 + 32 + 2 = 37.
        if (size == 5) {
            MB_Funt_Err = int8_t(RX_MB_Frame[2]);
            throw Step{208};
        }
        if (size != 37) throw Step{206};
        if (RX_MB_Frame[2] / 2 != 16) throw Step{207};
        if (!Chk_CRC16(RX_MB_Frame[2] + 3)) throw Step{212};
        for (int i = 0; i < count; ++i) out[i] = be16(RX_MB_Frame + 3 + 2 * i);
    });
}

bool CHCTL_COMM::DownLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values)
{
    if (count > MAX_WORDS_IN_FRAME) {
        Fail_Form(4245211, 'L');
        return false;
    }
    // Put_Download_PDU fills TX_MB_Frame and returns the length, so the frame is complete before
    // Run_RTU adds its check code.
    return Run_RTU(4245, Put_Download_PDU(TX_MB_Frame, st, sub, addr, count, values), true, 'L', [&] {
        const int size = RX_MB_Size;
        if (size == 0) throw Step{204};
        if (size != 8) throw Step{206};
        // The top bit means the opposite of what it does in a Modbus exception: the reply is good
        // only if it is set.
        if (!(RX_MB_Frame[1] & 0x80)) throw Step{209};
        if (!Chk_CRC16(6)) throw Step{212};
    });
}

bool CHCTL_COMM::UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out)
{
    const uint8_t n = uint8_t(count);
    return Run_RTU(4246, Put_Upload_PDU(TX_MB_Frame, st, sub, addr, n), true, 'L', [&] {
        const int size = RX_MB_Size;
        const uint8_t* r = RX_MB_Frame;
        if (size == 0) throw Step{204};
        // Six bytes stand before the words and two check bytes behind them: 4 words make 16 bytes.
        if (size != 2 * n + 8) throw Step{206};
        if (!(r[1] & 0x80)) throw Step{208};
        // The field counts 3 more than the bytes of the words: 11 stands for 8 bytes, or 4 words.
        // A field below 3 wraps, 2 becoming 255, and is then refused as odd or too long.
        const int m = uint8_t(r[2] - 3);
        // The words must fit the caller's count and lie inside the reply.
        if (m < 2 || (m % 2) != 0 || m / 2 > n || m + 8 > size) throw Step{207};
        // The check covers the six head bytes and the words: 14 bytes for 4 words.
        if (!Chk_CRC16(m + 6)) throw Step{212};
        for (int i = 0; i < m / 2; ++i) out[i] = be16(r + 6 + 2 * i);
    });
}

bool CHCTL_COMM::Send_Raw_Data(int n, const uint8_t* bytes)
{
    // Sends bytes as they are, without adding a check code. Once Before_MB_Funt has succeeded, a
    // good write leaves through After_MB_Funt and each failure through the unlock at the end.
    if (!Before_MB_Funt(4300010)) return false;
    try {
        // Keeps the later copy into TX_OG_Frame within its size.
        if (n < 0 || n > OG_FRAME_SIZE) throw Fail_Num{4300202};
        TX_OG_Size = TX_MB_Size = n;
        // Clears the last raw reply, so that Recv_Raw_Data cannot return an answer to an earlier
        // frame.
        Set_RX_OG(nullptr, 0);
        bool ok = false;
        int err = 0;
        {
            std::unique_lock lk(hand_m_);
            // Only the pointer is handed over, so bytes must stay valid until this call has taken
            // it back below.
            pRawOut_ = bytes;
            nRawOut_ = size_t(n);
            bRawDone_ = false;
            RX_MB_Size = 0;
            bReplyWanted_ = true;   // a caller may wait for the reply with Read_Modbus
            bReply_Owed_ = bPaid_Other_ = false;
            nWrite_Request_ = ++nRequest_Number;   // a raw frame may be answered too
        }
        Wake_Thread();
        {
            // The loop's port write is bounded by the port's write time-out.
            std::unique_lock lk(hand_m_);
            // Also ends when the receive loop stops, as nobody would then write the frame.
            hand_cv_.wait_for(lk, std::chrono::milliseconds(std::max(nWrite_Timeout, 1)),
                              [this] { return bRawDone_ || !bComThreadRunning; });
            if (bRawDone_) {
                ok = bRawOk_;
                err = nRawErr_;
            }
            pRawOut_ = nullptr;   // not taken in time: withdrawn (the loop writes under this lock)
        }
        if (ok) {
            std::memcpy(TX_OG_Frame, bytes, size_t(n));
            // The Modbus frame buffer may be smaller than the raw one, so only what fits is kept
            // there.
            std::memcpy(TX_MB_Frame, bytes, size_t(std::min(n, MB_FRAME_SIZE)));
            After_MB_Funt(4300020, true);
            return true;
        }
        // These error codes are reported as a drive that went offline. Anything else is a write
        // error, including a frame that was not taken in time, for which err is still 0.
        if (err == 22 || err == 31 || err == 995 || err == 997) Notify_Offline();
        else Post_Main_Msg(COMM_MAIN_WRITE_ERROR, 1);
        throw Fail_Num{4300202};
    } catch (const Fail_Num& f) {
        nErr_COM = f.num;
        ErrMsg::Log_Trace("HCTL ERR#" + num(f.num));
    } catch (const std::exception& e) {
        nErr_COM = 43003997;
        ErrMsg::Last_Msg_Text = "HCTL ERR#43003997 : " + std::string(e.what());
        ErrMsg::Log_Trace(ErrMsg::Last_Msg_Text.get_own());
    } catch (...) {
        nErr_COM = 4300399;
        ErrMsg::Last_Msg_Text = "HCTL ERR#4300399 : UNKE";
        ErrMsg::Log_Trace(ErrMsg::Last_Msg_Text.get_own());
    }
    Link_Lock.unlock();
    return false;
}

void CHCTL_COMM::Write_Raw_Handed()
{
    // Called by the receive loop with hand_m_ held; port_m_ is taken inside it, and the loop
    // notifies the caller afterwards. The time is noted before the write, so the life of an
    // expected answer counts from the start of sending.
    size_t w = 0;
    const auto sent_at = Owed_Ledger::Clock::now();
    {
        std::lock_guard pl(port_m_);
        // Success needs every byte written; a write cut short by the time-out is a failure here.
        bRawOk_ = hCom.write(pRawOut_, nRawOut_, w) && w == nRawOut_;
        // Entered even after a partial write, because some bytes went out and may still draw an
        // answer.
        if (w > 0) Ledger.Sent(nWrite_Request_, sent_at, std::chrono::milliseconds(Owed_Answer_Life_Ms()));
        nRawErr_ = bRawOk_ ? 0 : hCom.last_error();
    }
    // Dropped as soon as the write is over, since the caller may release its buffer once bRawDone_
    // is set.
    pRawOut_ = nullptr;
    bRawDone_ = true;
}

bool CHCTL_COMM::Recv_Raw_Data(int cap, uint8_t* buf, int& count)
{
    // Copies out the last raw reply under the lock that guards it. The result is true even when
    // nothing came, so the caller must look at count.
    std::lock_guard lk(RX_OG_Lock);
    count = RX_OG_Size;
    if (count > 0) {
        // count keeps the full size when the reply does not fit: 30 bytes with cap 20 give a
        // zeroed buffer and count 30, so count has to be compared with cap before buf is used.
        if (count <= cap) std::memcpy(buf, RX_OG_Frame, size_t(count));
        else if (cap > 0) std::memset(buf, 0, size_t(cap));
    }
    return true;
}
