/*
 * Sends Modbus requests over one TCP connection and reads each reply on the requesting thread,
 * with a six-byte header in front of every Modbus frame it builds. An operation fills TX_MB_Frame,
 * calls Send_Request, then Receive_Response, and checks RX_MB_Frame before it copies data out.
 * Requests carry no number that tells them apart, so the ledger of tries owed decides which reply
 * answers which request. Inside an operation a failure is thrown, and run_op turns it into an
 * error number, a log record and a false result. The frame buffers are shared by all operations,
 * so one request must finish before the next starts. A lost connection closes the link, and
 * InitCom_TCP must succeed before requests go out again.
 */
#include "Communication/COMM_MBTCP.h"
#include "Communication/Comm_Reply_Check.h"

#include "Communication/MD_RTU_FRAME_2B0E.h"
#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <utility>

namespace {
// A numbered failure, thrown inside an operation's body and caught in run_op, which stores num in
// nErr_COM. It does not derive from std::exception, so it needs its own catch clause there.
struct Step {
    int num;
};

std::string num(long v) { return std::to_string(v); }

// The default argument is evaluated at the call, so the record carries the caller's line. run_op
// passes on the position it received itself; otherwise every operation would be logged with a line
// inside run_op.
void log400(const std::string& where, const std::string& text,
            const std::source_location& at = std::source_location::current())
{
    ErrMsg::Log_Err(400, text, "", where, static_cast<int>(at.line()));
}

// Modbus sends the high byte first: the bytes 0x01, 0x2C give 300. The caller must have checked
// that both bytes were received.
uint16_t be16(const uint8_t* p) { return uint16_t((unsigned(p[0]) << 8) | p[1]); }

// How an operation's handler records the two kinds of exception that are not numbered
// failures: 0 leaves nErr_COM alone.
struct Handler {
    // With the defaults, only numbered failures change nErr_COM; any other exception is just
    // logged.
    Handler(const char* w, int mn = 0, std::string mp = {}, int un = 0, std::string ut = "UNKE ",
            bool as_unknown = false, bool twice = false)
        : where(w), msg_num(mn), msg_prefix(std::move(mp)), unk_num(un), unk_text(std::move(ut)),
          msg_as_unknown(as_unknown), unk_twice(twice)
    {
    }
    const char* where;
    int msg_num;             // nErr_COM for an exception with a message
    std::string msg_prefix;  // logged in front of the message
    int unk_num;             // nErr_COM for any other exception
    std::string unk_text;    // its log record
    bool msg_as_unknown;     // a message is handled as any other exception
    bool unk_twice;          // "UNKE " logged before the numbered record
};

// Runs one operation and lets no exception from its body out: true when the body returns, false
// after any throw. MB_Funt_Err is not touched here, so a body that wants to report the drive's
// exception code must set it before it throws.
bool run_op(COMM_MBTCP& c, const Handler& h, const std::function<void()>& body,
            const std::source_location& at = std::source_location::current())
{
    try {
        body();
        return true;
    } catch (const Step& s) {
        c.nErr_COM = s.num;
        log400(h.where, "MBTCP ERR#" + num(s.num), at);
        return false;
    } catch (const std::exception& e) {
        // When msg_as_unknown is set, nothing returns here: control leaves the handler and reaches
        // the shared records below, and the exception's own text is not logged.
        if (!h.msg_as_unknown) {
            if (h.msg_num) c.nErr_COM = h.msg_num;
            log400(h.where, h.msg_prefix + e.what(), at);
            return false;
        }
    } catch (...) {
    }
    if (h.unk_twice) log400(h.where, "UNKE ", at);
    if (h.unk_num) c.nErr_COM = h.unk_num;
    log400(h.where, h.unk_text, at);
    return false;
}
} // namespace

COMM_MBTCP::COMM_MBTCP()
{
    ErrMsg::Log_Err(200, "Enter ", ErrMsg::Name_At::Second);
    bOpen = false;
    nComType = COM_TYPE_TCP_MB;
    ErrMsg::Log_Err(200, "Leave ", ErrMsg::Name_At::Second);
}

// A virtual call made from a destructor does not go below the class being destroyed, so this runs
// the CloseCom of this class while its members still exist.
COMM_MBTCP::~COMM_MBTCP()
{
    ErrMsg::Log_Err(200, "Enter ", "", "~COMM_MBTCP::COMM_MBTCP", __LINE__);
    CloseCom();
    ErrMsg::Log_Err(200, "Leave ", "", "~COMM_MBTCP::COMM_MBTCP", __LINE__);
}

// There is no serial port to open: the link is opened with InitCom_TCP alone.
bool COMM_MBTCP::InitCom(int, int, int) { return false; }

// Opens the connection and starts no receive loop, since replies are read by the requests
// themselves. bOpen is cleared first and set last, so the link counts as open only once the
// socket, the ledger and the leftover bytes are ready.
bool COMM_MBTCP::InitCom_TCP(const std::string& ip, int tcp_port)
{
    const char* where = "COMM_MBTCP::InitCom_TCP";
    try {
        ErrMsg::Log_Err(200, "Enter ", ErrMsg::Name_At::Second);
        bOpen = false;
        sLocal_IP.clear();
        sServer_IP = ip;
        nLocal_Port = 0;
        nServer_Port = tcp_port;
        bRTU_Mode = true;
        // A result of 0 from Init is the failure case; the throw leads to the CloseCom below.
        if (aTCP.Init(sLocal_IP.c_str(), sServer_IP.c_str(), nLocal_Port, nServer_Port, 1) == 0)
            throw platform::app_error("int TCP socket failed!");
        Ledger.Clear();   // a new connection: nothing sent before it is answered on it
        // Drops the part of a reply left from an earlier connection. Put in front of the new
        // stream, those bytes would shift every length field read after them.
        nLine_Have_ = 0;
        Link_Opened();
        bOpen = true;
        ErrMsg::Log_Err(200, "Leave ", ErrMsg::Name_At::Second);
        return true;
    } catch (const std::exception& e) {
        CloseCom();
        log400(where, e.what());
    } catch (...) {
        CloseCom();
        log400(where, "UNKE");
    }
    return false;
}

// Leaves the ledger and the leftover bytes as they are; InitCom_TCP resets both before the link is
// used again.
bool COMM_MBTCP::CloseCom()
{
    const char* where = "COMM_MBTCP::CloseCom";
    try {
        ErrMsg::Log_Err(200, "Enter ", ErrMsg::Name_At::Second);
        aTCP.CloseTcp();
        bOpen = false;
        ErrMsg::Log_Trace("MBTCP closed successfully!");
        ErrMsg::Log_Err(200, "Leave ", ErrMsg::Name_At::Second);
        return true;
    } catch (...) {
        log400(where, "UNKE");
        return false;
    }
}

// ---------------- framing ----------------
bool COMM_MBTCP::Send_Request(int n)
{
    const char* where = "COMM_MBTCP::Send_Request";
    if (!bOpen) return false;
    try {
        // Must come before the copies: n is the byte count of the memcpy into the local frame,
        // which has room for MB_FRAME_SIZE bytes and the header.
        if (n < 0 || n > MB_FRAME_SIZE) throw platform::app_error("Request too long!");
        uint8_t frame[MB_FRAME_SIZE + 6];
        // The Modbus/TCP header: transaction and protocol identifiers, both 0, then the length of
        // what follows, high byte first. A 6-byte register read goes out as 00 00 00 00 00 06 and
        // its 6 bytes, 12 in all. As the transaction identifier is the same in every request, it
        // cannot tell replies apart.
        frame[0] = frame[1] = frame[2] = frame[3] = 0;
        frame[4] = uint8_t(n >> 8);
        frame[5] = uint8_t(n);
        std::memcpy(frame + 6, TX_MB_Frame, size_t(n));
        TX_OG_Size = n + 6;
        TX_MB_Size = n;
        std::memcpy(TX_OG_Frame, frame, size_t(n + 6));
        // Replies are matched to requests by order alone: what came before this request
        // pays the tries owed, or is dropped, and is never taken for its answer.
        Take_Line_Replies(0);
        // Taken before the send, so the time spent waiting in Send3 belongs to the try.
        const auto sent_at = Owed_Ledger::Clock::now();
        const int32_t r = aTCP.Send3(frame, n + 6);
        // A try is entered only when bytes left. After r == 0 no reply can be owed, and an entry
        // would make a later reply pay for a request that never went out.
        if (r > 0) Try_Sent(nRequest_Number, sent_at, Comm_Key_RTU(TX_MB_Frame, n));
        // Nothing moved within the wait leaves the connection clean (the attempt then
        // fails on the reply); a frame sent only in part would put the next request
        // behind half of this one, so it counts as a lost connection.
        if (r == 0 || r == n + 6) return true;
        Set_Lost_Reason(r < 0 ? Tcp_Lost_Reason(r) : "A request went out only in part: the connection is dropped");
        Close_Com_Self(7302401);
        ErrMsg::Log_Err(404, "TCP Send failed!:  result is =" + num(r), ErrMsg::Name_At::Second);
        throw platform::app_error("Socket send error!");
    } catch (const std::exception& e) {
        log400(where, e.what());
    } catch (...) {
        log400(where, "UNKE");
    }
    return false;
}

// Files what was received as the raw frame, size and bytes under one lock so that they change
// together. A negative n, the socket's result for a lost connection, is stored as the size and
// copies nothing.
void COMM_MBTCP::File_RX_OG(int32_t n)
{
    std::lock_guard lk(RX_OG_Lock);
    RX_OG_Size = n;
    if (n > 0) std::memcpy(RX_OG_Frame, Recv_Buff, size_t(std::min(n, OG_FRAME_SIZE)));
}

// Valid only straight after a failed Receive_Response, which sets the flag it reads. Callers throw
// the result as their Step.
int COMM_MBTCP::Receive_Failed(int step) const
{
    // xxx203 becomes xxx210, the step of a reply of another station.
    return bStrangers_Only_ ? step + 7 : step;
}

// Reads the reply to the request just sent and puts its Modbus part into RX_MB_Frame. length is
// written on success only. Must follow Send_Request, because TX_MB_Frame and TX_MB_Size tell which
// reply is wanted.
bool COMM_MBTCP::Receive_Response(int& length)
{
    const char* where = "COMM_MBTCP::Receive_Response";
    bStrangers_Only_ = false;
    if (!bOpen) return false;
    try {
        // The head is 6 bytes and the tail 0: the Modbus part starts at the station byte, and
        // Modbus/TCP has no check bytes behind it.
        const Socket_Reply got = Read_Socket_Reply(&Comm_Cut_MBAP, 6, 0, TX_MB_Size);
        // True only when replies that nobody asked for were all that came. One that paid another
        // request's try, or a whole reply, rules it out.
        bStrangers_Only_ = got.strangers && !got.paid_other && got.cut.size <= 0;
        if (got.lost < 0) {
            File_RX_OG(got.lost);
            RX_MB_Size = 0;
            Set_Lost_Reason(Tcp_Lost_Reason(got.lost));
            Close_Com_Self(7303401);
            ErrMsg::Log_Err(404, "TCP Recv failed!:  result is Error! " + num(got.lost), ErrMsg::Name_At::Second);
            throw platform::app_error("Socket received size is 0!");
        }
        // Without a whole reply, the bytes that did come are filed, so the raw frame still shows
        // what was received.
        File_RX_OG(got.cut.size > 0 ? got.cut.size : got.have);
        // The causes are told apart from the most specific to the least: a reply to another
        // request, replies nobody asked for, too few bytes for a header, and last a length field
        // that the received bytes do not fill.
        if (got.cut.size <= 0) {
            RX_MB_Size = 0;
            if (got.paid_other) {
                ErrMsg::Last_Msg_Text = OWED_ONLY_TEXT;
                throw platform::app_error(OWED_ONLY_TEXT);
            }
            if (bStrangers_Only_) {
                ErrMsg::Last_Msg_Text = UNASKED_ONLY_TEXT;
                throw platform::app_error(UNASKED_ONLY_TEXT);
            }
            // Below 6 bytes the length field in bytes 4 and 5 is not complete, so the message
            // further down must not quote it.
            if (got.have < 6) {
                ErrMsg::Log_Trace("Receive_Response() failed: aTCP.Recv3() size<6 RX_OG_Size=" + num(got.have));
                throw platform::app_error("Socket received size is 0!");
            }
            // The length field indexes the frame: it must lie within the bytes received
            // and the Modbus receive frame.
            throw platform::app_error("Reply length field beyond the received bytes: " +
                                      num(Recv_Buff[4] * 256 + Recv_Buff[5]));
        }
        // The size of the cut includes the header: the reply to a one-register read is 11 bytes on
        // the line and gives a length of 5.
        length = got.cut.size - 6;
        RX_MB_Size = length;
        bReply_Owed_ = got.owed;
        std::memcpy(RX_MB_Frame, Recv_Buff + 6, size_t(length));
        return true;
    } catch (const std::exception& e) {
        log400(where, e.what());
    } catch (...) {
        log400(where, "UNKE");
    }
    return false;
}

// The shared reply checks of a request: too short, then the operation's own exception
// test. A reply of 3 or 4 bytes that passes the exception test is the standard exception
// reply and is reported as one; any other reply below 5 bytes is no reply.
namespace {
// Throws base plus a step number: base 7020000 with exc_step 508 gives 7020508 for an exception
// reply, and 7020204 for one that is too short. The exception test needs 3 bytes because the code
// is in r[2], and it runs first so that a short exception is not reported as no reply. After a
// normal return, r[0] to r[4] may be read.
void check_reply(COMM_MBTCP& c, int len, int base, int exc_step, const std::function<bool(const uint8_t*)>& is_exc,
                 bool set_code = true)
{
    const uint8_t* r = c.RX_MB_Frame;
    if (len >= 3 && is_exc(r)) {
        if (set_code) c.MB_Funt_Err = int8_t(r[2]);
        throw Step{base + exc_step};
    }
    if (len < 5) throw Step{base + 204};
}
// For function codes below 0x80, where an exception reply is the code with bit 7 added: 0x14
// becomes 0x94.
bool bit7_set(const uint8_t* r) { return (r[1] & 0x80) != 0; }
// For function codes that have bit 7 set themselves, such as 0xF5 and 0xF6.
bool bit7_clear(const uint8_t* r) { return (r[1] & 0x80) == 0; }

// The register requests' replies must answer the request in full: station, function
// (or its exception form), byte count, length and a write's echo (Comm_Check_Reply).
void check_register_reply(COMM_MBTCP& c, int req_len, int len, int base)
{
    // The exception reply of this station to this function; the length field may give
    // it a tail (the long form), which is not looked at.
    const uint8_t* q = c.TX_MB_Frame;
    const uint8_t* r = c.RX_MB_Frame;
    // A read with function 0x03 is refused with 0x83. This is settled before the length test, as
    // an exception reply may have only 3 bytes.
    if (len >= 3 && r[1] == uint8_t(q[1] | 0x80)) {
        // A request to station 255 takes the exception from whichever station sent it. For other
        // stations a mismatch gives step 210, the same step Receive_Failed gives for strangers.
        if (q[0] != 255 && r[0] != q[0]) throw Step{base + 210};
        c.MB_Funt_Err = int8_t(r[2]);
        throw Step{base + 208};
    }
    if (len < 5) throw Step{base + 204};
    uint8_t code = 0;
    // The request is passed along with the reply because the reply is judged against it. The
    // verdict is then turned into a step and added to base, so each operation reports its failures
    // in its own number range.
    const Reply_Verdict v = Comm_Check_Reply(c.TX_MB_Frame, req_len, c.RX_MB_Frame, len, code, c.Reply_Was_Owed());
    if (v == Reply_Verdict::Exception) c.MB_Funt_Err = int8_t(code);
    if (v != Reply_Verdict::Ok) throw Step{base + Comm_Reply_Step(v)};
}
} // namespace

// ---------------- register requests ----------------
bool COMM_MBTCP::Read_N_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    Handler h{"COMM_MBTCP::Read_N_RTU", 7003298, "", 7003299, "UNKE #7003299"};
    return run_op(*this, h, [&] {
        // Refused before anything is sent; nErr_COM becomes 7003298 through the handler.
        if (count > 10) throw platform::app_error("Read Exceeds MAX Data no. !");
        const uint8_t q[] = {st, 0x03, uint8_t(start >> 8), uint8_t(start), uint8_t(count >> 8), uint8_t(count)};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        if (!Send_Request(6)) throw Step{7003202};
        int len = 0;
        if (!Receive_Response(len)) throw Step{Receive_Failed(7003203)};
        check_register_reply(*this, 6, len, 7003000);
        const uint8_t* r = RX_MB_Frame;
        // The byte count must match the words asked for, and all of them must have come: for 10
        // registers r[2] is 20 and len at least 23.
        if (count != int8_t(r[2]) / 2 || len < 3 + 2 * count) throw Step{7003206};
        // Reached only after every check, so a failed read leaves out unchanged.
        for (int i = 0; i < count; ++i) out[i] = be16(r + 3 + 2 * i);
    });
}

// The last parameter is ignored. Success means that the drive's reply passed the check against the
// request still in TX_MB_Frame.
bool COMM_MBTCP::Write_1_RTU(uint8_t st, uint16_t reg, uint16_t value, bool)
{
    Handler h{"COMM_MBTCP::Write_1_RTU"};
    return run_op(*this, h, [&] {
        const uint8_t q[] = {st, 0x06, uint8_t(reg >> 8), uint8_t(reg), uint8_t(value >> 8), uint8_t(value)};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        if (!Send_Request(6)) throw Step{7006202};
        int len = 0;
        if (!Receive_Response(len)) throw Step{Receive_Failed(7006203)};
        check_register_reply(*this, 6, len, 7006000);
    });
}

bool COMM_MBTCP::Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values)
{
    Handler h{"COMM_MBTCP::Write_N_RTU"};
    return run_op(*this, h, [&] {
        // The byte-count field holds 2 x count in 8 bits.
        if (count > 127) throw platform::app_error("Write Exceeds MAX Data no. !");
        Put_Write_N_PDU(TX_MB_Frame, st, start, count, values);
        // Seven bytes come before the values: station, function, start (2), count (2) and byte
        // count. Three registers make a request of 13 bytes, and the same length goes to the reply
        // check.
        if (!Send_Request(7 + 2 * count)) throw Step{7016202};
        int len = 0;
        if (!Receive_Response(len)) throw Step{Receive_Failed(7016203)};
        check_register_reply(*this, 7 + 2 * count, len, 7016000);
    });
}

bool COMM_MBTCP::Read_File_Record_RTU(uint8_t st, uint16_t file, uint16_t rec, uint16_t count, uint16_t* out)
{
    Handler h{"COMM_MBTCP::Read_File_Record_RTU", 7103598, "MBTCP #7103598", 7103599, "UNKE #7103599"};
    return run_op(*this, h, [&] {
        const int n = int16_t(count);
        if (n > 120) throw platform::app_error("Read Exceeds MAX Data no. !");
        // The 7 is the number of bytes behind it, one record request: reference type 6, file,
        // record and word count.
        const uint8_t q[] = {st, 0x14, 7, 6, uint8_t(file >> 8), uint8_t(file), uint8_t(rec >> 8), uint8_t(rec),
                             uint8_t(count >> 8), uint8_t(count)};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        if (!Send_Request(10)) throw Step{7020202};
        int len = 0;
        if (!Receive_Response(len)) throw Step{Receive_Failed(7020203)};
        check_reply(*this, len, 7020000, 508, bit7_set);
        const uint8_t* r = RX_MB_Frame;
        // r[3] counts the reference type byte and the data: for 4 words it is 9, and len must be
        // at least 13. At the limit of 120 words it is 241, which still fits in the byte.
        if (r[3] != 2 * n + 1 || len < 5 + 2 * n) throw platform::app_error("Read Data no. Error !");
        if (int8_t(r[4]) != 6) throw platform::app_error("Reference Type Error !");
        for (int i = 0; i < n; ++i) out[i] = be16(r + 5 + 2 * i);
    });
}

// ---------------- identification and configuration ----------------
bool COMM_MBTCP::Read_2B0E_RTU(uint8_t st, uint8_t code, uint8_t obj, std::string& out)
{
    Handler h{"COMM_MBTCP::Read_2B0E_RTU"};
    return run_op(*this, h, [&] {
        const uint8_t q[] = {st, 0x2B, 0x0E, code, obj};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        if (!Send_Request(5)) throw Step{7043202};
        int len = 0;
        if (!Receive_Response(len)) throw Step{Receive_Failed(7043203)};
        check_reply(*this, len, 7043000, 208, bit7_set);
        MD_RTU_FRAME_2B0E f;
        f.Clear();
        // The parser gets the received length along with the frame. out is assigned only after it
        // accepts the reply, so a failed read keeps the caller's text.
        if (!f.Parse(RX_MB_Frame, len)) throw platform::app_error("check 2B0E frame error!" + f.ErrText);
        out = f.To_String(obj);
        f.Clear();
    });
}

bool COMM_MBTCP::QIP_4707_Forward_RTU(uint8_t st, uint16_t dlen, const uint8_t* data, int& rlen, uint8_t* reply)
{
    // The last argument makes exceptions with a message count as unknown: data that is too long is
    // reported as 7071299 and its text is not logged.
    Handler h{"COMM_MBTCP::QIP_4707_Forward_RTU", 0, "", 7071299, "UNKE #7071299", true};
    // rlen brings the capacity of reply and takes back what was written there.
    const int capacity = rlen;
    // Cleared before anything can fail, so the caller never takes the capacity for a reply length
    // after a failure.
    rlen = 0;
    return run_op(*this, h, [&] {
        // Six bytes go ahead of the data in TX_MB_Frame; the test must precede the copy.
        if (dlen + 6 > MB_FRAME_SIZE) throw platform::app_error("QIP data too long!");
        uint8_t* t = TX_MB_Frame;
        t[0] = st;
        t[1] = 0x47;
        t[2] = 0x01;
        t[3] = 0x07;
        t[4] = uint8_t(dlen >> 8);
        t[5] = uint8_t(dlen);
        if (dlen) std::memcpy(t + 6, data, dlen);
        if (!Send_Request(dlen + 6)) throw Step{7071202};
        int len = 0;
        if (!Receive_Response(len)) throw Step{Receive_Failed(7071203)};
        if (len < 3) throw Step{7071204};
        const uint8_t* r = RX_MB_Frame;
        // 0xC7 is 0x47 with bit 7 set, the exception reply. Its code is also handed out in
        // reply[0] with rlen 1, though the call returns false, so rlen can be 1 after a failure.
        if (r[1] == 0xC7) {
            if (capacity >= 1) {
                reply[0] = r[2];
                rlen = 1;
            }
            MB_Funt_Err = int8_t(r[2]);
            throw Step{7071208};
        }
        if (len < 6) throw Step{7071204};
        // Read as signed: an announced length of 0x8000 or more turns negative and is refused by
        // the next test, before it could reach memcpy as a huge size.
        const int n = int16_t(be16(r + 4));
        if (n < 1) throw Step{7071213};
        // The announced length must fit the caller's buffer and also lie within the reply: 4 data
        // bytes need a len of at least 10. Each case has its own step.
        if (n > capacity) throw Step{7071214};
        if (n > len - 6) throw Step{7071206};   // announced beyond the bytes received
        std::memcpy(reply, r + 6, size_t(n));
        rlen = n;
    });
}

bool COMM_MBTCP::Read_DeviceID_RTU(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2)
{
    Handler h{"COMM_MBTCP::Read_DeviceID_RTU", 7103298, "", 7103299, "MBTCP UNKE #7103299"};
    return run_op(*this, h, [&] {
        const uint8_t q[] = {st, 0x67, 0x00, 0x12, 0x00, 0x03};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        if (!Send_Request(6)) throw Step{7103202};
        int len = 0;
        if (!Receive_Response(len)) throw Step{Receive_Failed(7103203)};
        check_reply(*this, len, 7103000, 208, bit7_set);
        const uint8_t* r = RX_MB_Frame;
        // Three words are 6 data bytes behind the 3 leading ones, hence 9.
        if (int8_t(r[2]) != 6 || len < 9) throw Step{7103206};
        w0 = be16(r + 3);
        w1 = be16(r + 5);
        w2 = be16(r + 7);
    });
}

bool COMM_MBTCP::IsSupportPLC_WriteBitRTU(uint8_t st)
{
    // The last argument logs an unknown exception twice, first plain and then with its number.
    Handler h{"COMM_MBTCP::IsSupportPLC_WriteBitRTU", 7103598, "", 7103599, "UNKE #7103599", false, true};
    return run_op(*this, h, [&] {
        const uint8_t q[] = {st, 0x67, 0x00, 0x97, 0x00, 0xF7};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        if (!Send_Request(6)) throw Step{7103502};
        int len = 0;
        if (!Receive_Response(len)) throw Step{Receive_Failed(7103503)};
        // With set_code false, an exception reply makes the result false and leaves MB_Funt_Err as
        // it was.
        check_reply(*this, len, 7103000, 508, bit7_set, false);
        // The reply must repeat 0x97, the low address byte of the request. Index 3 exists because
        // check_reply has refused replies under 5 bytes.
        if (RX_MB_Frame[3] != 0x97) throw Step{7103513};
    });
}

bool COMM_MBTCP::Read_CFG_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    Handler h{"COMM_MBTCP::Read_CFG_RTU"};
    return run_op(*this, h, [&] {
        if (count > 16) throw platform::app_error("Read CFG Exceeds MAX no. !");
        // The request is always for 16 words (0x0010); count only limits how many of them are
        // copied to out. The reply must therefore hold all 16, 35 bytes, even when the caller
        // wants one.
        const uint8_t q[] = {st, 0xF0, uint8_t(start >> 8), uint8_t(start), 0x00, 0x10};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        if (!Send_Request(6)) throw Step{7240202};
        int len = 0;
        if (!Receive_Response(len)) throw Step{Receive_Failed(7240203)};
        // 0xF0 carries bit 7 by nature: any other function code is the exception reply.
        check_reply(*this, len, 7240000, 208, [](const uint8_t* r) { return r[1] != 0xF0; });
        const uint8_t* r = RX_MB_Frame;
        if (int8_t(r[2]) / 2 != 16 || len < 3 + 32) throw Step{7240206};
        for (int i = 0; i < count; ++i) out[i] = be16(r + 3 + 2 * i);
    });
}

// ---------------- block transfers ----------------
bool COMM_MBTCP::DownLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values)
{
    Handler h{"COMM_MBTCP::DownLoad_RTU"};
    return run_op(*this, h, [&] {
        // The byte-count field holds 3 + 2 x count in 8 bits.
        if (count > 126) throw platform::app_error("Write Exceeds MAX Data no. !");
        // Put_Download_PDU builds the request in TX_MB_Frame and returns its length, which goes
        // straight to Send_Request.
        if (!Send_Request(Put_Download_PDU(TX_MB_Frame, st, sub, addr, count, values))) throw Step{7245202};
        int len = 0;
        if (!Receive_Response(len)) throw Step{Receive_Failed(7245203)};
        // 0xF5 carries bit 7: the drive's exception answers with it clear.
        check_reply(*this, len, 7245000, 208, bit7_clear);
    });
}

bool COMM_MBTCP::UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out)
{
    Handler h{"COMM_MBTCP::UpLoad_RTU"};
    return run_op(*this, h, [&] {
        // The count travels in one byte, so only its low 8 bits are sent; the check on the reply
        // compares with the same 8 bits.
        const uint8_t q[] = {st, 0xF6, 0x04, sub, uint8_t(addr >> 8), uint8_t(addr), uint8_t(count)};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        if (!Send_Request(7)) throw Step{7246202};
        int len = 0;
        if (!Receive_Response(len)) throw Step{Receive_Failed(7246203)};
        check_reply(*this, len, 7246000, 208, bit7_clear);
        const uint8_t* r = RX_MB_Frame;
        const int N = r[2];
        // N counts 3 bytes and the data words, so it is odd and at least 5: 23 means 10 words and
        // needs a len of 26. An even N would leave half a word.
        if (N < 5 || N % 2 == 0) throw Step{7246206};
        const int words = (N - 3) / 2;
        // The caller's destination holds count words, and every word must be there.
        if (words > uint8_t(count) || len < 6 + 2 * words) throw Step{7246206};
        for (int i = 0; i < words; ++i) out[i] = be16(r + 6 + 2 * i);
    });
}

// ---------------- raw data ----------------
bool COMM_MBTCP::Send_Raw_Data(int n, const uint8_t* bytes)
{
    // Sends the caller's bytes as they are: no header is added and no try is entered in the
    // ledger, unlike Send_Request.
    const char* where = "COMM_MBTCP::Send_Raw_Data";
    if (!bOpen) return false;
    std::lock_guard lk(Link_Lock);
    try {
        if (n < 0 || n > MB_FRAME_SIZE) {
            nErr_COM = 7300398;
            log400(where, "MBTCP ERR#7300398 : Raw data too long!");
            return false;
        }
        TX_OG_Size = n;
        TX_MB_Size = n;
        const int32_t r = aTCP.Send3(bytes, n);
        // As in Send_Request, 0 means that nothing moved and the connection is still whole, so it
        // counts as success.
        if (r == 0 || r == n) {
            std::memcpy(TX_OG_Frame, bytes, size_t(n));
            std::memcpy(TX_MB_Frame, bytes, size_t(n));
            return true;
        }
        // A negative result, or bytes sent only in part: the connection is lost.
        Close_Com_Self(7300401);
        ErrMsg::Log_Err(404, "TCP Send failed!:  result is =" + num(r), ErrMsg::Name_At::Second);
        nErr_COM = 73003997;
        log400(where, "MBTCP ERR#73003997 : Sending raw data failed!");
        return false;
    } catch (...) {
        nErr_COM = 7300399;
        log400(where, "UNKE #7300399");
        return false;
    }
}

// Hands out whatever one read of the socket brings, without cutting it into replies. True with
// count 0 means that nothing came; false means that the link is closed, was lost or an exception
// occurred.
bool COMM_MBTCP::Recv_Raw_Data(int cap, uint8_t* buf, int& count)
{
    const char* where = "COMM_MBTCP::Recv_Raw_Data";
    if (!bOpen) return false;
    std::lock_guard lk(Link_Lock);
    try {
        count = 0;
        // Never more than the caller can take: what is left stays on the connection.
        const int want = std::min(cap, 2000);
        if (want < 1) return true;
        const int32_t r = aTCP.Recv3(Recv_Buff, want);
        if (r < 0) {
            File_RX_OG(0);
            RX_MB_Size = 0;
            Close_Com_Self(7301401);
            ErrMsg::Log_Trace("TCP Recv failed!:  result is Error! " + num(r));
            nErr_COM = 7301397;
            log400(where, "UNKE #7301397 Sending raw data failed!");
            return false;
        }
        count = r;
        // Filed as a Modbus/TCP reply as far as the bytes received carry one.
        int mb = r >= 6 ? Recv_Buff[4] * 256 + Recv_Buff[5] : 0;
        // The length field is not taken at its word: with 20 bytes received and a field of 30, mb
        // is 14, the bytes really behind the header. With fewer than 6 bytes it is 0 and
        // RX_MB_Frame is left alone.
        mb = std::clamp(mb, 0, std::min(MB_FRAME_SIZE, std::max(r - 6, 0)));
        RX_MB_Size = mb;
        std::memcpy(buf, Recv_Buff, size_t(r));
        File_RX_OG(r);
        if (mb > 0) std::memcpy(RX_MB_Frame, Recv_Buff + 6, size_t(mb));
        return true;
    } catch (...) {
        nErr_COM = 7301399;
        log400(where, "UNKE #7301399");
        return false;
    }
}

// ---------------- refused ----------------
bool COMM_MBTCP::Send_SW_Reboot_RTU(uint8_t, uint16_t, uint16_t&)
{
    // Nothing is sent. The request is refused with its own error number, even when the link is
    // closed.
    MB_Funt_Err = MB_FUNT_ERR_UNSUPPORTED;   // ends the dispatcher's attempts
    nErr_COM = 7112454;
    ErrMsg::Last_Msg_Text = NOT_SUPPORTED_TEXT;
    return false;
}

bool COMM_MBTCP::Read_FE_RTU(uint8_t, uint16_t, uint16_t, uint16_t*)
{
    // Refused in the same way, so out is never written.
    MB_Funt_Err = MB_FUNT_ERR_UNSUPPORTED;
    nErr_COM = 7254454;
    ErrMsg::Last_Msg_Text = NOT_SUPPORTED_TEXT;
    return false;
}
