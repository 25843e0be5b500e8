#include "Communication/CMODBUS_COMM.h"
#include "Communication/Comm_Reply_Check.h"

#include "Communication/Comm_Check_Codes.h"
#include "Communication/Comm_Settings.h"
#include "Communication/MD_RTU_FRAME_2B0E.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {
// A numbered failure of a request: the request's base number plus this step.
struct Step {
    int step;
};

// How a request reports a caught exception (the texts differ per request).
enum class Gen { Msg_Eq, Msg_Hash, Trace_Hash };

std::string hex_text(const char* fmt, unsigned a)
{
    char b[16];
    std::snprintf(b, sizeof b, fmt, a);
    return b;
}

int hex_digit(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads digits hexadecimal digits at pos of an ASCII reply; -1 when one is not a digit.
int hex_at(const uint8_t* t, int pos, int digits)
{
    int v = 0;
    for (int i = 0; i < digits; ++i) {
        int d = hex_digit(t[pos + i]);
        if (d < 0) return -1;
        v = v << 4 | d;
    }
    return v;
}

void sleep_real_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One attempt of a request: numbered failures become base + step, exceptions the
// request's ...99 number with its text.
template <class F>
bool run_request(CMODBUS_COMM& c, int base, const char* trace_prefix, Gen gen, bool purge, F body)
{
    try {
        body();
        return true;
    } catch (const Step& s) {
        c.nErr_COM = base + s.step;
        ErrMsg::Log_Trace(trace_prefix + std::to_string(c.nErr_COM));
        return false;
    } catch (const std::exception& e) {
        if (purge && c.hCom.is_open()) c.hCom.purge(true, true);
        c.nErr_COM = base + 99;
        std::string msg = e.what();
        if (gen == Gen::Msg_Eq) ErrMsg::Last_Msg_Text = "MB ERR#=" + std::to_string(c.nErr_COM) + ":" + msg;
        else if (gen == Gen::Msg_Hash) ErrMsg::Last_Msg_Text = "MB ERR#" + std::to_string(c.nErr_COM) + ":" + msg;
        else ErrMsg::Log_Trace("MB ERR#" + std::to_string(c.nErr_COM) + ":" + msg);
        return false;
    } catch (...) {
        if (purge && c.hCom.is_open()) c.hCom.purge(true, true);
        c.nErr_COM = base + 99;
        if (gen == Gen::Trace_Hash) ErrMsg::Log_Trace("MB ERR#" + std::to_string(c.nErr_COM) + ":UNKE");
        else ErrMsg::Last_Msg_Text = "MB ERR#" + std::to_string(c.nErr_COM) + ":UNKE";
        return false;
    }
}

uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// A verdict other than Ok as this link's step: 8 exception, 7 byte count or length,
// 9 function, 10 station, 13 echo.
int mb_verdict_step(Reply_Verdict v)
{
    switch (v) {
    case Reply_Verdict::Exception: return 8;
    case Reply_Verdict::Function: return 9;
    case Reply_Verdict::Station: return 10;
    case Reply_Verdict::Echo: return 13;
    default: return 7;
    }
}

// A reply is the request's only when it answers this request: station, function, byte
// count, length and a write's echo (Comm_Check_Reply), its check code holding. An
// exception reply of this station to this function ends the request with its code.
void mb_require_rtu(CMODBUS_COMM& c, int req_len)
{
    const int n = c.nRecv_Len;
    if (n < 4 || Comm_CRC16(c.RX_MB_Frame, size_t(n)) != 0) throw Step{12};
    uint8_t code = 0;
    const Reply_Verdict v = Comm_Check_Reply(c.TX_MB_Frame, req_len, c.RX_MB_Frame, n - 2, code, c.Reply_Was_Owed());
    if (v == Reply_Verdict::Exception) c.MB_Funt_Err = int8_t(code);
    if (v != Reply_Verdict::Ok) throw Step{mb_verdict_step(v)};
}

// The same over the ASCII frames (the request as sent, the reply as read; the LRC is
// checked apart).
void mb_require_ascii(CMODBUS_COMM& c)
{
    uint8_t req[MB_FRAME_SIZE / 2], rep[MB_FRAME_SIZE / 2];
    const int nq = Comm_ASCII_Bytes(c.TX_MB_Frame, c.TX_MB_Size, req, int(sizeof req));
    const int nr = Comm_ASCII_Bytes(c.RX_MB_Frame, c.nRecv_Len, rep, int(sizeof rep));
    if (nq < 3 || nr < 3) throw Step{7};
    uint8_t code = 0;
    const Reply_Verdict v = Comm_Check_Reply(req, nq - 1, rep, nr - 1, code, c.Reply_Was_Owed());
    if (v == Reply_Verdict::Exception) c.MB_Funt_Err = code;
    if (v != Reply_Verdict::Ok) throw Step{mb_verdict_step(v)};
}
} // namespace

CMODBUS_COMM::CMODBUS_COMM()
{
    nComType = COM_TYPE_MODBUS;
    bOpen = false;
    nMaxRetry = 1;
    nRecv_Len = 0;
}

CMODBUS_COMM::~CMODBUS_COMM() { CloseCom(); }

bool CMODBUS_COMM::Fatal_Or_Test(int err) const { return Comm_Is_Fatal_Port_Error(err) || bEnableTest; }

// ---- port ----
bool CMODBUS_COMM::InitCom(int port, int baud_idx, int ptrl_idx)
{
    ErrMsg::Log_Err(200, "Enter ", ErrMsg::Name_At::Second);
    int last_err = 0;
    int num = 0;
    std::string text;
    try {
        if (bOpen) throw Step{2511365};
        nErr_COM = 2511300;
        Comm_Settings::Load_Port_Map();
        if (!hCom.open(port)) {
            last_err = hCom.last_error();
            throw Step{2511301};
        }
        if (!SetupCom(baud_idx, ptrl_idx)) throw Step{2511351};
        nMaxRetry = 3;
        ErrMsg::Log_Trace("MB COMM start.");
        Ledger.Clear();   // nothing sent before the port opened is answered on it
        nLine_Have_ = 0;
        Link_Opened();
        bOpen = true;
        char b[330];
        std::snprintf(b, sizeof b, "MB (%d, %d, %d), R(%d, %d, %d), W(%d, %d), T(R,W)=(%d, %d)", port, baud_idx,
                      ptrl_idx, int(Timeouts.read_total_constant), int(Timeouts.read_total_multiplier),
                      int(Timeouts.read_interval), int(Timeouts.write_total_constant),
                      int(Timeouts.write_total_multiplier), 0, 0);
        ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
        return true;
    } catch (const Step& s) {
        num = s.step;
    } catch (const std::exception& e) {
        num = 2511398;
        text = e.what();
    } catch (...) {
        num = 2511399;
        text = "UNKE";
    }
    nErr_COM = num;
    bOpen = false;
    if (hCom.is_open()) {
        hCom.close();
        sleep_real_ms(1);
    }
    std::string msg = "MB ERR#" + std::to_string(num) + ":" + text;
    if (last_err >= 1) msg += ", LastErr=" + std::to_string(last_err) + " :" + platform::serial_error_text(last_err);
    ErrMsg::Last_Msg_Text = msg;
    ErrMsg::Log_Trace(msg);
    return false;
}

bool CMODBUS_COMM::SetupCom(int baud_idx, int ptrl_idx)
{
    try {
        int baud;
        switch (baud_idx) {
        case 0: baud = 4800; break;
        case 1: baud = 9600; break;
        case 2: baud = 19200; break;
        case 3: baud = 38400; break;
        case 4: baud = 57600; break;
        case 5: case 101: case 201: baud = 115200; break;
        case 6: case 202: baud = 230400; break;
        case 7: baud = 460800; break;
        default: baud = 9600; break;
        }
        platform::SerialLine line;
        line.baud = baud;
        switch (ptrl_idx) {
        case 0: line = {baud, 7, 'N', 2}; break;
        case 1: line = {baud, 7, 'E', 1}; break;
        case 2: line = {baud, 7, 'O', 1}; break;
        case 3: line = {baud, 8, 'N', 2}; break;
        case 4: line = {baud, 8, 'E', 1}; break;
        case 5: line = {baud, 8, 'O', 1}; break;
        case 6: line = {baud, 8, 'N', 2}; break;
        case 7: line = {baud, 8, 'E', 1}; break;
        case 8: line = {baud, 8, 'O', 1}; break;
        case 9: line = {baud, 8, 'N', 1}; break;
        default: line = {baud, 7, 'N', 2}; break;
        }
        bRTU_Mode = ptrl_idx >= 6;
        Dcb = line;
        platform::SerialTimeouts t;
        t.read_interval = 130;
        t.read_total_multiplier = 0;
        t.write_total_multiplier = 0;
        t.write_total_constant = 800;
        switch (baud_idx) {
        case 0: t.read_total_constant = 170; break;
        case 1: t.read_total_constant = 120; break;
        case 2: case 3: t.read_total_constant = 50; break;
        case 4: case 5: t.read_total_constant = 15; break;
        default: t.read_total_constant = 35; break;
        }
        Timeouts = t;
        hCom.set_timeouts(t);
        hCom.purge(true, true);
        if (!hCom.set_line(line)) throw Step{2512304};
        return true;
    } catch (const Step& s) {
        nErr_COM = s.step;
        ErrMsg::Log_Trace("MB ERR#" + std::to_string(s.step));
    } catch (const std::exception& e) {
        nErr_COM = 2512398;
        ErrMsg::Log_Trace("MB ERR#2512398:" + std::string(e.what()));
    }
    return false;
}

bool CMODBUS_COMM::CloseCom()
{
    bOpen = false;
    if (hCom.is_open()) {
        hCom.purge(true, true);
        hCom.close();
    }
    ErrMsg::Log_Trace("MB COMM close.");
    return true;
}

bool CMODBUS_COMM::Close_Com_Self(int caller)
{
    try {
        ErrMsg::Log_Trace("HCTL Close_Com_Self(): caller=" + std::to_string(caller));
        bOpen = false;
        if (hCom.is_open()) {
            hCom.purge(true, true);
            hCom.close();
        }
        Notify_Disconnected(caller);
        return true;
    } catch (...) {
        nErr_COM = 2514398;
        ErrMsg::Log_Trace("MB ERR#2514398");
        return false;
    }
}

// ---- byte transfer ----
bool CMODBUS_COMM::Write_Frame(int n, bool answered)
{
    RX_MB_Size = 0;
    RX_OG_Size = 0;
    if (!bOpen) return false;
    if (n < 0 || n > MB_FRAME_SIZE) return false;
    TX_OG_Size = n;
    TX_MB_Size = n;
    std::memcpy(TX_OG_Frame, TX_MB_Frame, size_t(n));
    // A late answer to an earlier attempt pays its try or is dropped: it is never taken
    // for this request's answer.
    Take_Line_Replies(0);
    bReply_Owed_ = bReply_Paid_ = false;
    size_t w = 0;
    const auto sent_at = Owed_Ledger::Clock::now();
    bool ok = hCom.write(TX_MB_Frame, size_t(n), w);
    nWritten = uint32_t(w);
    if (answered && w > 0)
        Try_Sent(nRequest_Number, sent_at, (bRTU_Mode ? &Comm_Key_RTU : &Comm_Key_ASCII)(TX_MB_Frame, n));
    if (ok && w == size_t(n)) return true;
    int err = ok ? 1460 /* write time-out */ : hCom.last_error();
    if (Fatal_Or_Test(err)) {
        Set_Lost_Reason("The drive's port is gone (#2302301, error " + std::to_string(err) + ")");
        nFatalErrType = 2302301;
        nErr_COM = 2302301;
        Close_Com_Self(2302301);
        ErrMsg::Log_Trace("(444) HCTL FatalError 2444301 occurs");
        return false;
    }
    // Any other write error fails the request too: a frame that did not go out cannot
    // be answered.
    ErrMsg::Log_Trace("(244) MB WriteFile() failed!");
    return false;
}

bool CMODBUS_COMM::Read_Reply_Bytes(uint8_t* dst, size_t n, size_t& got, bool first)
{
    // With a reply-wait floor above the link's own wait (tests), the answer's first bytes
    // may take that long; from them on the link's own waits apply as if it had just
    // asked. Without one (the program) this is the plain read.
    got = 0;
    const uint32_t floor = platform::reply_wait_ms(Timeouts.read_total_constant);
    if (first && floor > Timeouts.read_total_constant && !hCom.wait_input(floor)) return false;
    tLast_Read_Begun_ = Owed_Ledger::Clock::now();
    const bool ok = hCom.read(dst, n, got);
    bLast_Read_Short_ = got < n;
    return ok;
}

bool CMODBUS_COMM::Read_More(int n)
{
    int pass = 0;
    int want = nRecv_Len + n;
    if (want > MB_FRAME_SIZE - 1) want = MB_FRAME_SIZE - 1;
    while (nRecv_Len < want) {
        size_t got = 0;
        if (!Read_Reply_Bytes(RX_MB_Frame + nRecv_Len, size_t(want - nRecv_Len), got, pass == 0 && nRecv_Len == 0)) {
            int err = hCom.last_error();
            if (Fatal_Or_Test(err)) {
                Set_Lost_Reason("The drive's port is gone (#2303301, error " + std::to_string(err) + ")");
                nFatalErrType = 2303301;
                nErr_COM = 2303301;
                Close_Com_Self(2303301);
                ErrMsg::Log_Trace("(444) FatalError 2444401 occurs");
                return false;
            }
            ErrMsg::Log_Trace("(244) MB ReadFile() error! ");
        }
        nRecv_Len += int(got);
        if (++pass > Effective_Max_Retry()) break;
    }
    RX_MB_Size = nRecv_Len;
    RX_OG_Size = nRecv_Len;
    std::memcpy(RX_OG_Frame, RX_MB_Frame, size_t(nRecv_Len));
    return true;
}

int CMODBUS_COMM::Try_Timeout_Ms() { return int(Timeouts.read_total_constant) * (Effective_Max_Retry() + 1); }

bool CMODBUS_COMM::Take_Line_Replies(int wait_ms)
{
    if (!hCom.is_open()) return false;
    if (wait_ms <= 0 && !Ledger.Owes()) {
        // Nothing is owed: whatever came is no answer to anything asked.
        hCom.purge(true, false);
        nLine_Have_ = 0;
        return false;
    }
    const auto cut = bRTU_Mode ? &Comm_Cut_RTU : &Comm_Cut_ASCII;
    bool came = false;
    if (wait_ms > 0) hCom.wait_input(uint32_t(wait_ms));
    for (int pass = 0; pass < 64; ++pass) {
        size_t waiting = 0;
        if (!hCom.bytes_waiting(waiting) || waiting == 0) break;
        if (nLine_Have_ >= int(sizeof Line_Buff_)) nLine_Have_ = 0;   // no reply is that long
        size_t got = 0;
        hCom.read(Line_Buff_ + nLine_Have_, std::min(waiting, sizeof Line_Buff_ - size_t(nLine_Have_)), got);
        if (got == 0) break;
        came = true;
        nLine_Have_ += int(got);
        Pay_Line_Replies(Line_Buff_, nLine_Have_, cut, Owed_Ledger::Clock::now());
    }
    if (wait_ms <= 0) nLine_Have_ = 0;
    return came;
}

bool CMODBUS_COMM::Own_Reply_Paid(bool as_bytes, bool* unasked)
{
    if (bReply_Paid_) return true;   // Read_Frame took it whole and paid it
    // Read by the request's own rule of completeness: its key from its first bytes.
    const uint32_t key = (bRTU_Mode || as_bytes ? &Comm_Key_RTU : &Comm_Key_ASCII)(RX_MB_Frame, nRecv_Len);
    const Owed_Ledger::Whose whose = Ledger.Paid(Owed_Ledger::Clock::now(), key, nRequest_Number);
    bReply_Owed_ = whose == Owed_Ledger::Whose::Own_Earlier;
    bReply_Paid_ = whose == Owed_Ledger::Whose::Own || bReply_Owed_;
    if (bReply_Paid_) return true;
    if (unasked) *unasked = whose != Owed_Ledger::Whose::Other;
    ErrMsg::Last_Msg_Text = whose == Owed_Ledger::Whose::Other ? OWED_ONLY_TEXT : UNASKED_ONLY_TEXT;
    return false;
}

bool CMODBUS_COMM::Taken_By_Request(int size, bool earlier)
{
    if (bRTU_Mode) {
        const uint8_t* r = RX_MB_Frame;
        // The threaded serial link's wrapping (0xFE, L, kind 0, the reply with its CRC,
        // two check bytes): the reply inside it.
        if (size >= 5 && r[0] == 0xFE && (r[1] == 8 || r[1] == 11) && r[2] == 0x00 && size == r[1] + 2)
            return Comm_Reply_Taken(TX_MB_Frame, TX_MB_Size - 2, r + 3, size - 7, earlier);
        return Comm_Reply_Taken(TX_MB_Frame, TX_MB_Size - 2, r, size - 2, earlier);
    }
    uint8_t req[MB_FRAME_SIZE / 2], rep[MB_FRAME_SIZE / 2];
    const int nq = Comm_ASCII_Bytes(TX_MB_Frame, TX_MB_Size, req, int(sizeof req));
    const int nr = Comm_ASCII_Bytes(RX_MB_Frame, size, rep, int(sizeof rep));
    if (nq < 3 || nr < 3) return true;   // the request's checks tell what it is
    return Comm_Reply_Taken(req, nq - 1, rep, nr - 1, earlier);
}

bool CMODBUS_COMM::Read_Frame(int n)
{
    using Clock = Owed_Ledger::Clock;
    if (!bOpen) return false;
    nRecv_Len = 0;
    RX_MB_Size = 0;
    RX_OG_Size = 0;
    const auto cut = bRTU_Mode ? &Comm_Cut_RTU : &Comm_Cut_ASCII;
    const auto until = Clock::now() + One_Try_Wait();
    // While no other request's try is owed, the reply is read as the request expects it,
    // and read on only behind a reply that was not its own.
    bool read_on = Ledger.Owes_Others(nRequest_Number);
    if (!read_on && !Read_More(n)) return false;
    bool paid_other = false;   // a reply came that paid an earlier request's try
    bool strangers = false;    // a reply came that no try owed asked
    std::vector<uint8_t> refused;   // the first reply the request's check refused
    bool refused_earlier = false;
    for (;;) {
        // A whole reply pays the try it answers (this one, or an earlier one of the same
        // request); one cut short or failing its check pays nothing.
        const Reply_Cut c = cut(RX_MB_Frame, nRecv_Len);
        if (c.size > 0 && c.good) {
            bool earlier_try = false;
            const Owed_Ledger::Whose whose = Ledger.Paid(Clock::now(), c.key, nRequest_Number, [&](bool earlier) {
                earlier_try = earlier;
                return Taken_By_Request(c.size, earlier);
            });
            if (whose != Owed_Ledger::Whose::Own && whose != Owed_Ledger::Whose::Own_Earlier) {
                if (whose == Owed_Ledger::Whose::Other) {
                    paid_other = true;
                    ErrMsg::Log_Trace("MB: a reply of an earlier request's try dropped");
                } else if (whose == Owed_Ledger::Whose::Refused) {
                    if (refused.empty()) {
                        refused.assign(RX_MB_Frame, RX_MB_Frame + c.size);
                        refused_earlier = earlier_try;
                    }
                } else {
                    strangers = true;
                    ErrMsg::Log_Trace("MB: a reply without a request dropped");
                }
                nRecv_Len -= c.size;
                std::memmove(RX_MB_Frame, RX_MB_Frame + c.size, size_t(nRecv_Len));
                read_on = true;
                continue;
            }
            bReply_Owed_ = whose == Owed_Ledger::Whose::Own_Earlier;
            bReply_Paid_ = true;
        }
        if (c.size != 0) {
            // Its own reply, or bytes that are no good reply: the request's checks say which.
            if (c.size > 0 && nRecv_Len > c.size) {
                int rest = nRecv_Len - c.size;
                std::memmove(Line_Buff_, RX_MB_Frame + c.size, size_t(rest));
                Pay_Line_Replies(Line_Buff_, rest, cut, Clock::now());
                nRecv_Len = c.size;
            }
            // Bytes that start no frame, read on a few at a time: the checks read them
            // with what else the line holds of them already, as one read takes it.
            size_t waiting = 0;
            if (c.size < 0 && read_on && nRecv_Len < MB_FRAME_SIZE - 1 && hCom.bytes_waiting(waiting) && waiting > 0) {
                size_t got = 0;
                const size_t room = size_t(MB_FRAME_SIZE - 1 - nRecv_Len);
                hCom.read(RX_MB_Frame + nRecv_Len, std::min(waiting, room), got, 1);
                nRecv_Len += int(got);
            }
            break;
        }
        if (!read_on) {
            // Short of the bytes the request expects, what came is what its checks read,
            // as ever (a reply whose length the cut misreads is not waited for). A frame
            // longer than the request's own reply (the cut asks for more than the n bytes
            // it expects) is not its answer: read whole within the try, it is paid or
            // refused as whole, and the request reads on behind it for its own, as behind
            // any reply it dropped. Cut at the request's length, its rest and the answer
            // behind it were lost with the try. A reply of the request's own length is cut
            // as before: 1,000 two-register reads on the simulated drive took 0.97-1.01 of
            // libmodbus's time after this, 0.98-1.00 before (bench_core_comm BM_Reads,
            // medians of five, both builds in one run); with the try ending at its deadline
            // and reads asking only for the bytes a frame lacks, 0.81-0.95 (median 0.93 of
            // six runs on two cores of a loaded machine).
            if (nRecv_Len < n) break;
            read_on = true;
        }
        // Reading on, the try still ends at its deadline: each port read waits no longer,
        // and asks only for the bytes the frame being cut still lacks (its head tells how
        // many), so it returns as soon as they came, not a gap's time-out later.
        if (nRecv_Len >= MB_FRAME_SIZE - 1) break;
        // Whole ms, rounded up: the try lasts to its deadline, not to the ms before it.
        const auto left = [&] { return std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count(); };
        const int64_t wait_ms = left();   // once: a second look may find it past
        if (wait_ms <= 0) break;
        if (!hCom.wait_input(uint32_t(wait_ms))) break;
        // The wait ends when input came or the deadline did. (A terminal's count of bytes
        // waiting can lag behind what its wait saw: the read itself tells.)
        if (left() <= 0) break;
        const int ask = std::clamp(c.need, 1, MB_FRAME_SIZE - 1 - nRecv_Len);
        size_t got = 0;
        tLast_Read_Begun_ = Clock::now();
        const bool read_ok = hCom.read(RX_MB_Frame + nRecv_Len, size_t(ask), got, uint32_t(std::max<int64_t>(left(), 1)));
        bLast_Read_Short_ = got < size_t(ask);
        if (!read_ok) {
            const int err = hCom.last_error();
            if (Fatal_Or_Test(err)) {
                Set_Lost_Reason("The drive's port is gone (#2303301, error " + std::to_string(err) + ")");
                nFatalErrType = 2303301;
                nErr_COM = 2303301;
                Close_Com_Self(2303301);
                return false;
            }
        }
        nRecv_Len += int(got);
    }
    if (nRecv_Len == 0 && !refused.empty()) {
        // Its own did not come: the reply its check refused, which the checks fail. The
        // try is counted as answered broken: its own answer, should it still come, is
        // waited for its life before the next request, and none goes along.
        nRecv_Len = int(refused.size());
        std::memcpy(RX_MB_Frame, refused.data(), refused.size());
        bReply_Owed_ = refused_earlier;
        bReply_Paid_ = true;
        Ledger.Broken();
    }
    RX_MB_Size = nRecv_Len;
    RX_OG_Size = nRecv_Len;
    std::memcpy(RX_OG_Frame, RX_MB_Frame, size_t(nRecv_Len));
    const Reply_Cut own = cut(RX_MB_Frame, nRecv_Len);
    if (nRecv_Len > 0 && !(own.size > 0 && own.good)) Ledger.Broken();   // bytes came, but no whole reply
    if (own.size <= 0 && paid_other) {
        // The drive answered, but not this try: no value it could prove its own.
        ErrMsg::Last_Msg_Text = OWED_ONLY_TEXT;
        return false;
    }
    if (nRecv_Len == 0 && strangers) {
        // Only replies no try asked came: it fails as a reply of another station fails it.
        ErrMsg::Last_Msg_Text = UNASKED_ONLY_TEXT;
        throw Step{10};
    }
    return true;
}

int CMODBUS_COMM::Build_ASCII(const std::string& body)
{
    if (body.size() + 5 > size_t(MB_FRAME_SIZE)) throw platform::app_error("Modbus ASCII frame too long!");
    std::memset(TX_MB_Frame, 0, sizeof TX_MB_Frame);
    std::memcpy(TX_MB_Frame, body.data(), body.size());
    Add_LRC();
    size_t len = strnlen(reinterpret_cast<char*>(TX_MB_Frame), MB_FRAME_SIZE);
    TX_MB_Frame[len] = '\r';
    TX_MB_Frame[len + 1] = '\n';
    return int(len + 2);
}

int CMODBUS_COMM::Build_RTU(int n)
{
    Add_CRC16(n);
    return n + 2;
}

void CMODBUS_COMM::Check_ASCII_Reply(int min_len)
{
    if (nRecv_Len == 0) {
        ++MB_Recv_Empty_Cnt;
        throw Step{4};
    }
    RX_MB_Frame[nRecv_Len] = 0;
    if (RX_MB_Frame[0] != ':') throw Step{5};
    if (nRecv_Len >= 7 && hex_digit(RX_MB_Frame[3]) >= 8) {
        if (!Chk_LRC()) throw Step{11};
        mb_require_ascii(*this);   // throws: an exception reply is never Ok
        throw Step{8};
    }
    if (nRecv_Len < min_len) throw Step{7};
}

// ---- ASCII requests ----
bool CMODBUS_COMM::Read_N_ASCII(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    const int base = 2003100;
    nErr_COM = base;
    return run_request(*this, base, "MB ERR#", Gen::Msg_Eq, true, [&] {
        std::memset(RX_MB_Frame, 0, sizeof RX_MB_Frame);
        const int want = 4 * count + 11;
        if (want > MB_FRAME_SIZE - 1) throw platform::app_error(IniCfg::Get_Msg("COMM", 4, "Read Exceeds MAX Data no. !"));
        char b[40];
        std::snprintf(b, sizeof b, ":%02X03%04X%04X", st, start, count);
        int len = Build_ASCII(b);
        if (!Write_Frame(len)) throw Step{2};
        if (!Read_Frame(want)) throw Step{3};
        Check_ASCII_Reply(7);
        if (hex_at(RX_MB_Frame, 5, 2) / 2 != count) throw Step{7};
        if (!Chk_LRC()) throw Step{11};
        if (nRecv_Len < 7 + 4 * count) throw Step{7};
        mb_require_ascii(*this);
        for (int i = 0; i < count; ++i) out[i] = uint16_t(hex_at(RX_MB_Frame, 7 + 4 * i, 4));
    });
}

bool CMODBUS_COMM::Write_1_ASCII(uint8_t st, uint16_t reg, uint16_t value)
{
    const int base = 2006100;
    nErr_COM = base;
    return run_request(*this, base, "MB ERR#=", Gen::Msg_Eq, true, [&] {
        char b[40];
        std::snprintf(b, sizeof b, ":%02X06%04X%04X", st, reg, value);
        int len = Build_ASCII(b);
        if (!Write_Frame(len)) throw Step{2};
        if (!Read_Frame(17)) throw Step{3};
        Check_ASCII_Reply(7);
        if (!Chk_LRC()) throw Step{11};
        mb_require_ascii(*this);
    });
}

bool CMODBUS_COMM::Write_N_ASCII(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values)
{
    const int base = 2016100;
    nErr_COM = base;
    return run_request(*this, base, "MB ERR#=", Gen::Msg_Hash, true, [&] {
        char b[40];
        std::snprintf(b, sizeof b, ":%02X10%04X%04X%02X", st, start, count, unsigned(uint8_t(2 * count)));
        std::string body = b;
        for (int i = 0; i < count; ++i) body += hex_text("%04hX", values[i]);
        int len = Build_ASCII(body);
        if (!Write_Frame(len)) throw Step{2};
        if (!Read_Frame(17)) throw Step{3};
        Check_ASCII_Reply(7);
        if (!Chk_LRC()) throw Step{11};
        mb_require_ascii(*this);
    });
}

bool CMODBUS_COMM::Write_N_No_Reply_ASCII(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values)
{
    const int base = 2016300;
    nErr_COM = base;
    return run_request(*this, base, "MB ERR#=", Gen::Msg_Hash, true, [&] {
        char b[40];
        std::snprintf(b, sizeof b, ":%02X10%04X%04X%02X", st, start, count, unsigned(uint8_t(2 * count)));
        std::string body = b;
        for (int i = 0; i < count; ++i) body += hex_text("%04hX", values[i]);
        int len = Build_ASCII(body);
        if (!Write_Frame(len, false)) throw Step{2};
    });
}

bool CMODBUS_COMM::Read_DeviceID_ASCII(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2)
{
    const int base = 2103100;
    nErr_COM = base;
    return run_request(*this, base, "MB ERR#=", Gen::Trace_Hash, true, [&] {
        char b[40];
        std::snprintf(b, sizeof b, ":%02X6700120003", st);
        int len = Build_ASCII(b);
        if (!Write_Frame(len)) throw Step{2};
        if (!Read_Frame(23)) throw Step{3};
        Check_ASCII_Reply(7);
        if (hex_at(RX_MB_Frame, 5, 2) != 6) throw Step{7};
        if (!Chk_LRC()) throw Step{11};
        if (nRecv_Len < 19) throw Step{7};
        w0 = uint16_t(hex_at(RX_MB_Frame, 7, 4));
        w1 = uint16_t(hex_at(RX_MB_Frame, 11, 4));
        w2 = uint16_t(hex_at(RX_MB_Frame, 15, 4));
    });
}

bool CMODBUS_COMM::Read_CFG_ASCII(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    const int base = 2240100;
    nErr_COM = base;
    return run_request(*this, base, "nErr_COM=", Gen::Trace_Hash, true, [&] {
        if (count > 16) throw platform::app_error(IniCfg::Get_Msg("COMM", 14, "Read CFG Exceeds MAX no. !"));
        char b[40];
        std::snprintf(b, sizeof b, ":%02XF0%04X0010", st, start);
        int len = Build_ASCII(b);
        if (!Write_Frame(len)) throw Step{2};
        if (!Read_Frame(75)) throw Step{3};
        if (nRecv_Len == 0) {
            ++MB_Recv_Empty_Cnt;
            throw Step{4};
        }
        RX_MB_Frame[nRecv_Len] = 0;
        if (RX_MB_Frame[0] != ':') throw Step{5};
        if (nRecv_Len < 7 || hex_at(RX_MB_Frame, 5, 2) / 2 != 16) throw Step{7};
        if (!Chk_LRC()) throw Step{11};
        if (nRecv_Len < 7 + 4 * 16) throw Step{7};
        for (int i = 0; i < count; ++i) out[i] = uint16_t(hex_at(RX_MB_Frame, 7 + 4 * i, 4));
    });
}

bool CMODBUS_COMM::DownLoad_ASCII(uint8_t, uint8_t, uint16_t, uint16_t, const uint16_t*) { return false; }
bool CMODBUS_COMM::UpLoad_ASCII(uint8_t, uint8_t, uint16_t, uint16_t, uint16_t*) { return false; }

// ---- RTU requests ----
bool CMODBUS_COMM::Read_N_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    const int base = 2003200;
    nErr_COM = base;
    return run_request(*this, base, "MB ERR#=", Gen::Msg_Eq, true, [&] {
        if (count > 10) throw platform::app_error(IniCfg::Get_Msg("COMM", 4, "Read Exceeds MAX Data no. !"));
        uint8_t* t = TX_MB_Frame;
        t[0] = st;
        t[1] = 0x03;
        t[2] = uint8_t(start >> 8);
        t[3] = uint8_t(start);
        t[4] = uint8_t(count >> 8);
        t[5] = uint8_t(count);
        int len = Build_RTU(6);
        std::memset(RX_MB_Frame, 0, sizeof RX_MB_Frame);
        if (!Write_Frame(len)) throw Step{2};
        if (!Read_Frame(2 * count + 5)) throw Step{3};
        if (nRecv_Len == 0) {
            ++MB_Recv_Empty_Cnt;
            throw Step{4};
        }
        const uint8_t* r = RX_MB_Frame;
        if (nRecv_Len >= 3 && (r[1] & 0x80)) mb_require_rtu(*this, 6);
        if (int8_t(r[2]) / 2 != count) throw Step{7};
        if (nRecv_Len < r[2] + 5) throw Step{7};
        if (!Chk_CRC16(r[2] + 3)) throw Step{12};
        mb_require_rtu(*this, 6);
        for (int i = 0; i < count; ++i) out[i] = be16(r + 3 + 2 * i);
    });
}

bool CMODBUS_COMM::Write_1_RTU(uint8_t st, uint16_t reg, uint16_t value, bool wait_reply)
{
    std::lock_guard lk(Link_Lock);
    const int base = 2006200;
    nErr_COM = base;
    return run_request(*this, base, "MB ERR#", Gen::Msg_Hash, true, [&] {
        uint8_t* t = TX_MB_Frame;
        t[0] = st;
        t[1] = 0x06;
        t[2] = uint8_t(reg >> 8);
        t[3] = uint8_t(reg);
        t[4] = uint8_t(value >> 8);
        t[5] = uint8_t(value);
        int len = Build_RTU(6);
        if (!Write_Frame(len, wait_reply)) throw Step{2};
        if (!wait_reply) return;
        if (!Read_Frame(8)) throw Step{3};
        if (nRecv_Len == 0) {
            ++MB_Recv_Empty_Cnt;
            throw Step{4};
        }
        if (nRecv_Len >= 3 && (RX_MB_Frame[1] & 0x80)) mb_require_rtu(*this, 6);
        if (nRecv_Len < 8) throw Step{7};
        if (!Chk_CRC16(6)) throw Step{12};
        mb_require_rtu(*this, 6);
    });
}

bool CMODBUS_COMM::Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values)
{
    const int base = 2016200;
    nErr_COM = base;
    return run_request(*this, base, "MB ERR#=", Gen::Msg_Hash, true, [&] {
        if (7 + 2 * count + 2 > MB_FRAME_SIZE || count > 127)
            throw platform::app_error(IniCfg::Get_Msg("COMM", 4, "Read Exceeds MAX Data no. !"));
        Put_Write_N_PDU(TX_MB_Frame, st, start, count, values);
        int len = Build_RTU(7 + 2 * count);
        if (!Write_Frame(len)) throw Step{2};
        if (!Read_Frame(8)) throw Step{3};
        if (nRecv_Len == 0) {
            ++MB_Recv_Empty_Cnt;
            throw Step{4};
        }
        const uint8_t* r = RX_MB_Frame;
        // A reply wrapped the way the threaded serial link's drive sends it: 0xFE, length
        // L, kind 0, the Modbus reply, two check bytes. Taken only when it has that
        // layout and checks out; anything else that starts with 0xFE is a bad reply.
        if (nRecv_Len >= 3 && r[0] == 0xFE && r[2] == 0x00 && (r[1] == 11 || r[1] == 8)) {
            const int L = r[1];
            if (nRecv_Len < L + 2) Read_More(L + 2 - nRecv_Len);
            if (nRecv_Len < L + 2) throw Step{7};
            if (!Chk_HCT_Sum(r + 2)) throw Step{12};
            // Read on past Read_Frame: paid here; another station's fails as its check would.
            bool unasked = false;
            if (!Own_Reply_Paid(false, &unasked)) throw Step{unasked ? 10 : 3};
            const int inner = L - 3;
            if (r[4] & 0x80) {
                MB_Funt_Err = r[5];
                throw Step{8};
            }
            if (r[3] != st) throw Step{10};
            if (Comm_CRC16(r + 3, size_t(inner)) != 0) throw Step{12};
            return;
        }
        if (nRecv_Len >= 3 && (r[1] & 0x80)) mb_require_rtu(*this, 7 + 2 * count);
        if (nRecv_Len < 8) throw Step{7};
        if (!Chk_CRC16(6)) throw Step{12};
        mb_require_rtu(*this, 7 + 2 * count);
    });
}

bool CMODBUS_COMM::Write_N_No_Reply_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values)
{
    const int base = 2016400;
    nErr_COM = base;
    return run_request(*this, base, "MB ERR#=", Gen::Msg_Hash, true, [&] {
        if (7 + 2 * count + 2 > MB_FRAME_SIZE || count > 127)
            throw platform::app_error(IniCfg::Get_Msg("COMM", 4, "Read Exceeds MAX Data no. !"));
        Put_Write_N_PDU(TX_MB_Frame, st, start, count, values);
        int len = Build_RTU(7 + 2 * count);
        if (!Write_Frame(len, false)) throw Step{2};
    });
}

bool CMODBUS_COMM::Write_N_No_Reply(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values)
{
    std::lock_guard lk(Link_Lock);
    nNowRetry = 0;
    bool r = false;
    do {
        r = bRTU_Mode ? Write_N_No_Reply_RTU(st, start, count, values)
                      : Write_N_No_Reply_ASCII(st, start, count, values);
        ++nNowRetry;
    } while (!r && nNowRetry < Effective_Max_Retry());
    return r;
}

bool CMODBUS_COMM::Read_DeviceID_RTU(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2)
{
    const int base = 2103200;
    nErr_COM = base;
    return run_request(*this, base, "nErr_COM=", Gen::Trace_Hash, true, [&] {
        const uint8_t req[] = {st, 0x67, 0x00, 0x12, 0x00, 0x03};
        std::memcpy(TX_MB_Frame, req, sizeof req);
        int len = Build_RTU(6);
        if (!Write_Frame(len)) throw Step{2};
        if (!Read_Frame(11)) throw Step{3};
        if (nRecv_Len == 0) {
            ++MB_Recv_Empty_Cnt;
            throw Step{4};
        }
        const uint8_t* r = RX_MB_Frame;
        if (nRecv_Len >= 3 && (r[1] & 0x80)) {
            MB_Funt_Err = int8_t(r[2]);
            throw Step{8};
        }
        if (r[2] != 6 || nRecv_Len < 11) throw Step{7};
        if (!Chk_CRC16(9)) throw Step{12};
        // The low byte is taken as a signed byte (the drives' identity words rely on it).
        auto word = [&](int i) { return uint16_t((r[3 + 2 * i] << 8) | uint16_t(int16_t(int8_t(r[4 + 2 * i])))); };
        w0 = word(0);
        w1 = word(1);
        w2 = word(2);
    });
}

bool CMODBUS_COMM::Read_CFG_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    const int base = 2240200;
    nErr_COM = base;
    try {
        if (count > 16) throw platform::app_error(IniCfg::Get_Msg("COMM", 14, "Read CFG Exceeds MAX no. !"));
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = Get_Err_Prefix();
        ErrMsg::Last_Err_Text = std::string(":") + e.what();
        return false;
    }
    return run_request(*this, base, "nErr_COM=", Gen::Trace_Hash, true, [&] {
        const uint8_t req[] = {st, 0xF0, uint8_t(start >> 8), uint8_t(start), 0x00, 0x10};
        std::memcpy(TX_MB_Frame, req, sizeof req);
        int len = Build_RTU(6);
        if (!Write_Frame(len)) throw Step{2};
        if (!Read_Frame(37)) throw Step{3};
        if (nRecv_Len == 0) {
            ++MB_Recv_Empty_Cnt;
            throw Step{4};
        }
        const uint8_t* r = RX_MB_Frame;
        if (r[2] / 2 != 16 || nRecv_Len < r[2] + 5) throw Step{7};
        if (!Chk_CRC16(r[2] + 3)) throw Step{12};
        for (int i = 0; i < count; ++i) out[i] = be16(r + 3 + 2 * i);
    });
}

bool CMODBUS_COMM::DownLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values)
{
    const int base = 2245200;
    return run_request(*this, base, "nErr_COM=", Gen::Trace_Hash, true, [&] {
        if (count > 126) throw platform::app_error(IniCfg::Get_Msg("COMM", 4, "Read Exceeds MAX Data no. !"));
        int len = Build_RTU(Put_Download_PDU(TX_MB_Frame, st, sub, addr, count, values));
        std::memset(RX_MB_Frame, 0, sizeof RX_MB_Frame);
        if (!Write_Frame(len)) throw Step{2};
        if (!Read_Frame(8)) throw Step{3};
        if (nRecv_Len == 0) {
            ++MB_Recv_Empty_Cnt;
            throw Step{4};
        }
        const uint8_t* r = RX_MB_Frame;
        // 0xF5 carries bit 7 by nature: the normal reply repeats it, the drive's
        // exception answers with bit 7 clear (0x75).
        if (nRecv_Len >= 3 && r[1] == 0x75) {
            MB_Funt_Err = r[2];
            throw Step{8};
        }
        if (nRecv_Len != 8 || r[1] != 0xF5) throw Step{7};
        if (!Chk_CRC16(6)) throw Step{12};
    });
}

bool CMODBUS_COMM::UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out)
{
    const int base = 2246200;
    bool ok = run_request(*this, base, "MB ERR#=", Gen::Trace_Hash, true, [&] {
        const uint8_t n = uint8_t(count);
        const uint8_t req[] = {st, 0xF6, 0x04, sub, uint8_t(addr >> 8), uint8_t(addr), n};
        std::memcpy(TX_MB_Frame, req, sizeof req);
        int len = Build_RTU(7);
        std::memset(RX_MB_Frame, 0, sizeof RX_MB_Frame);
        if (!Write_Frame(len)) throw Step{2};
        if (!Read_Frame(2 * n + 8)) throw Step{3};
        const uint8_t* r = RX_MB_Frame;
        if (nRecv_Len == 0) ++MB_Recv_Empty_Cnt;
        if (nRecv_Len >= 3 && r[1] == 0x76) {   // the drive's exception (bit 7 clear)
            MB_Funt_Err = r[2];
            throw Step{8};
        }
        if (nRecv_Len == 0 || nRecv_Len != 2 * n + 8 || r[1] != 0xF6) throw Step{7};
        const uint8_t c = r[2];
        const uint8_t data = uint8_t(c - 3);
        if (data <= 1 || (c % 2) == 0) throw Step{7};
        const int words = data / 2;
        if (words > n || words * 2 + 8 > nRecv_Len) throw Step{7};
        if (!Chk_CRC16(words * 2 + 6)) throw Step{12};
        for (int i = 0; i < words; ++i) out[i] = be16(r + 6 + 2 * i);
    });
    ErrMsg::Log_Trace(std::string(ok ? " V TX: " : " X TX: ") + Get_TX_OG_Text());
    ErrMsg::Log_Trace(std::string(ok ? " V RX: " : " X RX: ") + Get_RX_OG_Text());
    return ok;
}

bool CMODBUS_COMM::Read_Low_Scope(uint8_t st, uint8_t unused, uint8_t len, uint8_t* out)
{
    if (!bRTU_Mode) return false;
    std::lock_guard lk(Link_Lock);
    ++nRequest_Number;   // a request of its own for the ledger
    return Read_Low_Scope_RTU(st, unused, len, out);
}

bool CMODBUS_COMM::Read_Low_Scope_RTU(uint8_t st, uint8_t, uint8_t len, uint8_t* out)
{
    const int base = 2100200;
    nErr_COM = base;
    return run_request(*this, base, "MB ERR#=", Gen::Trace_Hash, true, [&] {
        if (len > 65) throw platform::app_error(IniCfg::Get_Msg("COMM", 4, "Read Exceeds MAX Data no. !"));
        TX_MB_Frame[0] = st;
        TX_MB_Frame[1] = 0x64;
        TX_MB_Frame[2] = 0x00;
        int n = Build_RTU(3);
        if (!Write_Frame(n)) throw Step{2};
        nRecv_Len = 0;
        size_t got = 0;
        if (!Read_Reply_Bytes(RX_MB_Frame, 70, got, true)) throw Step{3};
        nRecv_Len = int(got);
        RX_MB_Size = RX_OG_Size = nRecv_Len;
        std::memcpy(RX_OG_Frame, RX_MB_Frame, got);
        if (nRecv_Len < 5) {
            if (nRecv_Len == 0) ++MB_Recv_Empty_Cnt;
            throw Step{4};
        }
        if (!Chk_CRC16(nRecv_Len - 2)) throw Step{12};
        if (!Own_Reply_Paid()) throw Step{3};
        if (RX_MB_Frame[1] & 0x80) {
            MB_Funt_Err = int8_t(RX_MB_Frame[2]);
            throw Step{8};
        }
        if (nRecv_Len != 70) throw Step{7};
        if (RX_MB_Frame[2] != 0x41) throw Step{31};
        std::memcpy(out, RX_MB_Frame + 3, len);
    });
}

bool CMODBUS_COMM::QIP_4707_Forward_RTU(uint8_t st, uint16_t len, const uint8_t* data, int& rlen, uint8_t* reply)
{
    int num = 0;
    std::string text;
    // rlen brings the capacity of reply and takes back what was written there.
    const int capacity = rlen;
    rlen = 0;
    try {
        if (len + 8 > MB_FRAME_SIZE) throw platform::app_error("QIP data too long!");
        uint8_t* t = TX_MB_Frame;
        t[0] = st;
        t[1] = 0x47;
        t[2] = 0x01;
        t[3] = 0x07;
        t[4] = uint8_t(len >> 8);
        t[5] = uint8_t(len);
        std::memcpy(t + 6, data, len);
        int n = Build_RTU(6 + len);
        std::memset(RX_MB_Frame, 0, sizeof RX_MB_Frame);
        if (!Write_Frame(n)) throw Step{2071202};
        nRecv_Len = 0;
        const uint32_t t0 = platform::tick_count();
        do {
            size_t got = 0;
            if (!Read_Reply_Bytes(RX_MB_Frame + nRecv_Len, size_t(512 - nRecv_Len), got, nRecv_Len == 0)) throw Step{2071203};
            nRecv_Len += int(got);
        } while (nRecv_Len < 512 && platform::tick_count() - t0 <= 10);
        RX_MB_Size = RX_OG_Size = nRecv_Len;
        std::memcpy(RX_OG_Frame, RX_MB_Frame, size_t(nRecv_Len));
        if (nRecv_Len == 0) {
            ++MB_Recv_Empty_Cnt;
            throw Step{2071204};
        }
        if (nRecv_Len < 3 || Comm_CRC16(RX_MB_Frame, size_t(nRecv_Len)) != 0) throw Step{2071212};
        if (!Own_Reply_Paid()) throw Step{2071203};
        if (nRecv_Len > capacity) throw Step{2071214};
        std::memcpy(reply, RX_MB_Frame, size_t(nRecv_Len));
        rlen = nRecv_Len;
        return true;
    } catch (const Step& s) {
        num = s.step;
    } catch (const std::exception& e) {
        num = 2071297;
        text = e.what();
        ErrMsg::Last_Msg_Text = "MB ERR#" + std::to_string(num) + " : " + text;
    } catch (...) {
        num = 2071299;
        ErrMsg::Last_Msg_Text = "MB ERR#" + std::to_string(num) + " : UNKE";
    }
    nErr_COM = num;
    if (hCom.is_open()) hCom.purge(true, true);
    return false;
}

bool CMODBUS_COMM::Is_2B0E_Reply_Complete(const uint8_t* b, int n, int check_bytes, int& end)
{
    try {
        if (n >= 3 && b[1] == 0xAB) return true;
        if (n < 8) return false;
        const int count = b[7];
        if (count == 0) {
            end = 8;
            return n >= end + check_bytes;
        }
        int p = 9;
        int present = 0;
        for (int i = 0; i < count; ++i) {
            if (n < p + 1) break;
            if (n >= p + b[p] + 1) {
                ++present;
                if (i == count - 1) end = p + b[p] + 1;
            }
            p += b[p] + 2;
        }
        return present == count && n >= end + check_bytes;
    } catch (...) {
        ErrMsg::Log_Trace("MB ERR#2601399");
        return false;
    }
}

bool CMODBUS_COMM::Read_2B0E_RTU(uint8_t st, uint8_t code, uint8_t obj, std::string& out)
{
    int num = 0;
    std::string text;
    try {
        const uint8_t req[] = {st, 0x2B, 0x0E, code, obj};
        std::memcpy(TX_MB_Frame, req, sizeof req);
        int n = Build_RTU(5);
        std::memset(RX_MB_Frame, 0, sizeof RX_MB_Frame);
        if (!Write_Frame(n)) throw Step{2043202};
        bool complete = false;
        int end = 0;
        int budget = 255;
        int pass = 0;
        nRecv_Len = 0;
        const uint32_t t0 = platform::tick_count();
        do {
            size_t got = 0;
            if (!Read_Reply_Bytes(RX_MB_Frame + nRecv_Len, size_t(budget), got, pass == 0)) throw Step{2043203};
            nRecv_Len += int(got);
            budget -= int(got);
            ++pass;
            complete = Is_2B0E_Reply_Complete(RX_MB_Frame, nRecv_Len, 2, end);
        } while (!complete && platform::tick_count() - t0 <= 1000 && budget > 0 && pass < 21);
        RX_MB_Size = RX_OG_Size = nRecv_Len;
        std::memcpy(RX_OG_Frame, RX_MB_Frame, size_t(nRecv_Len));
        if (!complete) {
            if (nRecv_Len == 0) ++MB_Recv_Empty_Cnt;
            throw Step{2043204};
        }
        if (RX_MB_Frame[1] & 0x80) {
            if (!Own_Reply_Paid()) throw Step{2043203};
            MB_Funt_Err = int8_t(RX_MB_Frame[2]);
            throw Step{2043208};
        }
        if (!Chk_CRC16(end)) throw Step{2043212};
        if (!Own_Reply_Paid()) throw Step{2043203};
        MD_RTU_FRAME_2B0E f;
        f.Clear();
        if (!f.Parse(RX_MB_Frame, end)) throw Step{2043221};
        out = f.To_String(obj);
        return true;
    } catch (const Step& s) {
        num = s.step;
    } catch (const platform::app_error& e) {
        num = 2043297;
        text = e.what();
    } catch (const std::exception& e) {
        num = 2043298;
        text = e.what();
    } catch (...) {
        num = 2043299;
        text = "UNKE";
    }
    nErr_COM = num;
    ErrMsg::Last_Msg_Text = "MB ERR#=" + std::to_string(num) + ":" + text;
    return false;
}

bool CMODBUS_COMM::Read_2B0E_ASCII(uint8_t st, uint8_t code, uint8_t obj, std::string& out)
{
    nErr_COM = 2043100;
    try {
        char b[40];
        std::snprintf(b, sizeof b, ":%02X2B0E%02X%02X", st, code, obj);
        int n = Build_ASCII(b);
        if (!Write_Frame(n)) throw Step{2043102};
        // The reply's characters are joined across reads and decoded as one text.
        uint8_t text[256] = {};
        int chars = 0;
        bool complete = false;
        int end = 0;
        int pass = 0;
        nRecv_Len = 0;
        const uint32_t t0 = platform::tick_count();
        do {
            size_t got = 0;
            if (!Read_Reply_Bytes(text + chars, size_t(255 - chars), got, pass == 0)) throw Step{2043103};
            chars += int(got);
            ++pass;
            int s = 0;
            while (s < chars && text[s] != ':') ++s;
            nRecv_Len = 0;
            for (int p = s + 1; p + 1 < chars && nRecv_Len < MB_FRAME_SIZE; p += 2) {
                int v = hex_at(text, p, 2);
                if (v < 0) break;
                RX_MB_Frame[nRecv_Len++] = uint8_t(v);
            }
            complete = Is_2B0E_Reply_Complete(RX_MB_Frame, nRecv_Len, 1, end);
        } while (!complete && platform::tick_count() - t0 <= 1000 && chars < 255 && pass < 21);
        RX_MB_Size = nRecv_Len;
        RX_OG_Size = chars;
        std::memcpy(RX_OG_Frame, text, size_t(chars));
        if (!complete) {
            if (chars == 0) ++MB_Recv_Empty_Cnt;
            throw Step{2043104};
        }
        if (RX_MB_Frame[1] & 0x80) {
            if (!Own_Reply_Paid(true)) throw Step{2043103};
            MB_Funt_Err = nRecv_Len >= 3 ? RX_MB_Frame[2] : 0;
            throw Step{2043108};
        }
        // The LRC behind the objects must match, as for every other ASCII reply.
        if (Comm_LRC(RX_MB_Frame, size_t(end)) != RX_MB_Frame[end]) throw Step{2043111};
        if (!Own_Reply_Paid(true)) throw Step{2043103};
        MD_RTU_FRAME_2B0E f;
        if (!f.Parse(RX_MB_Frame, end)) throw Step{2043121};
        out = f.To_String(obj);
        return true;
    } catch (const Step& s) {
        nErr_COM = s.step;
        ErrMsg::Log_Trace("MB ERR#=" + std::to_string(s.step));
    } catch (const std::exception& e) {
        if (hCom.is_open()) hCom.purge(true, true);
        nErr_COM = 2043199;
        ErrMsg::Last_Msg_Text = "MB ERR#2043199:" + std::string(e.what());
    }
    return false;
}

// ---- raw data ----
bool CMODBUS_COMM::Send_Raw_Data(int n, const uint8_t* bytes)
{
    if (!Before_MB_Funt(2300010)) return false;
    int num = 0;
    std::string text;
    try {
        RX_MB_Size = 0;
        TX_OG_Size = 0;
        if (n < 0 || n > OG_FRAME_SIZE) throw platform::app_error("Raw data too long!");
        size_t w = 0;
        bool ok = hCom.write(bytes, size_t(n), w);
        if (ok && w == size_t(n)) {
            TX_OG_Size = int(w);
            TX_MB_Size = n;
            std::memcpy(TX_OG_Frame, bytes, w);
            if (n <= MB_FRAME_SIZE) std::memcpy(TX_MB_Frame, bytes, size_t(n));
            After_MB_Funt(2300020, true);
            return true;
        }
        int err = ok ? 1460 : hCom.last_error();
        if (Comm_Is_Fatal_Port_Error(err) && err != 998) Notify_Offline();
        else Post_Main_Msg(COMM_MAIN_WRITE_ERROR, 1);
        throw Step{2230302};
    } catch (const Step& s) {
        num = s.step;
    } catch (const std::exception& e) {
        num = 2230397;
        text = e.what();
    } catch (...) {
        num = 2230399;
        text = "UNKE";
    }
    nErr_COM = num;
    ErrMsg::Last_Msg_Text = "MB ERR#" + std::to_string(num) + ":" + text;
    ErrMsg::Log_Trace(ErrMsg::Last_Msg_Text.get_own());
    Link_Lock.unlock();
    return false;
}

bool CMODBUS_COMM::Recv_Raw_Data(int cap, uint8_t* buf, int& count)
{
    count = 0;
    if (!Before_MB_Funt(2301010)) return false;
    int num = 0;
    std::string text;
    try {
        size_t got = 0;
        if (cap < 0) cap = 0;
        if (Read_Reply_Bytes(buf, size_t(cap), got, true)) {
            count = int(got);
            RX_OG_Size = RX_MB_Size = count;
            std::memcpy(RX_OG_Frame, buf, std::min<size_t>(got, OG_FRAME_SIZE));
            std::memcpy(RX_MB_Frame, buf, std::min<size_t>(got, MB_FRAME_SIZE));
            After_MB_Funt(2301020, true);
            return true;
        }
        int err = hCom.last_error();
        if (Comm_Is_Fatal_Port_Error(err) && err != 998) Notify_Offline();
        else Post_Main_Msg(COMM_MAIN_WRITE_ERROR, 2);
        throw Step{2301302};
    } catch (const Step& s) {
        num = s.step;
    } catch (const std::exception& e) {
        num = 2301397;
        text = e.what();
    } catch (...) {
        num = 2301399;
        text = "UNKE";
    }
    nErr_COM = num;
    ErrMsg::Last_Msg_Text = "MB ERR#" + std::to_string(num) + ":" + text;
    ErrMsg::Log_Trace(ErrMsg::Last_Msg_Text.get_own());
    Link_Lock.unlock();
    return false;
}
