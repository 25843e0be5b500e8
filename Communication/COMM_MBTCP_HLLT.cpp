#include "Communication/COMM_MBTCP_HLLT.h"

#include "Communication/Comm_Reply_Check.h"

#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>

namespace {
uint16_t be16(const uint8_t* p) { return uint16_t((unsigned(p[0]) << 8) | p[1]); }

[[noreturn]] void fail(const std::string& text) { throw platform::app_error(text); }

// Runs one attempt: a failure's text follows the operation's prefix in the last-error
// text; any other exception leaves the operation's second text.
bool run_op(const char* prefix, const char* second, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(prefix) + e.what();
    } catch (...) {
        ErrMsg::Last_Msg_Text = second;
    }
    return false;
}

const char* const SEND_FAILED = " Comm port Sending Failed !";
const char* const NO_RESPONSE = "Port no response!";
const char* const READ_N_PREFIX = "COMM_MBTCP_HLLT::Read_N_RTU() failed! : ";
const char* const READ_N_SECOND = "COMM_MBTCP_HLLT::Read_N_RTU() exception!";
const char* const STRANGER_TEXT = "Reply of another station!";
} // namespace

COMM_MBTCP_HLLT::COMM_MBTCP_HLLT()
{
    bOpen = false;
    nComType = COM_TYPE_TCP_MB;   // the drive answers like the Modbus/TCP link's
}

COMM_MBTCP_HLLT::~COMM_MBTCP_HLLT() { CloseCom(); }

bool COMM_MBTCP_HLLT::InitCom(int, int, int) { return false; }

bool COMM_MBTCP_HLLT::InitCom_TCP(const std::string& ip, int tcp_port)
{
    try {
        bOpen = false;
        sLocal_IP.clear();
        sServer_IP = ip;
        nLocal_Port = 0;
        nServer_Port = tcp_port;
        bRTU_Mode = true;
        if (aTCP.Init(sLocal_IP.c_str(), sServer_IP.c_str(), nLocal_Port, nServer_Port, 1) == 0)
            throw platform::app_error("int TCP socket failed!");
        Ledger.Clear();   // a new connection: nothing sent before it is answered on it
        nLine_Have_ = 0;
        Link_Opened();
        bOpen = true;
        return true;
    } catch (const std::exception& e) {
        CloseCom();
        ErrMsg::Last_Msg_Text = std::string("InitCom() failed! :") + e.what();
        ErrMsg::Log_Trace(std::string("DDBUG InitCom() string exception:   ") + e.what());
    } catch (...) {
        CloseCom();
        ErrMsg::Last_Msg_Text = "InitCom() unknown exception!";
        ErrMsg::Log_Trace("InitCom() unknown exception!");
    }
    return false;
}

bool COMM_MBTCP_HLLT::CloseCom()
{
    try {
        aTCP.CloseTcp();
        bOpen = false;
        return true;
    } catch (...) {
        return false;
    }
}

void COMM_MBTCP_HLLT::Connection_Lost(int caller)
{
    ErrMsg::Log_Trace("COMM_MBTCP_HLLT connection lost: caller=" + std::to_string(caller));
    aTCP.CloseTcp();
    bOpen = false;
    Notify_Disconnected(caller);
}

// ---------------- framing ----------------
bool COMM_MBTCP_HLLT::Send_Request(int n)
{
    try {
        if (!bOpen) throw platform::app_error("The link is closed!");
        if (!Add_CRC16(n)) throw platform::app_error("Request too long!");
        // Replies are matched to requests by order alone: what came before this request
        // pays the tries owed, or is dropped, and is never taken for its answer.
        Take_Line_Replies(0);
        const auto sent_at = Owed_Ledger::Clock::now();
        nRequest_Len_ = n;
        const int32_t r = aTCP.Send3(TX_MB_Frame, n + 2);
        if (r > 0) Try_Sent(nRequest_Number, sent_at, Comm_Key_RTU(TX_MB_Frame, n));
        if (r == 0 || r == n + 2) return true;
        // A lost connection (the drive reset or closed it), or a frame that went out only
        // in part (the drive would read the next request behind half of this one): the
        // link closes and tells the device once; later attempts fail until it reopens.
        Set_Lost_Reason(r < 0 ? Tcp_Lost_Reason(r) : "A request went out only in part: the connection is dropped");
        Connection_Lost(7302401);
        ErrMsg::Log_Trace("COMM_MBTCP_HLLT::Send_Request() failed:  aTCP.Send(send_buff, 6 + length) == SOCKET_ERRO");
        throw platform::app_error("Socket send error!");
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("COMM_MBTCP_HLLT::Send_Request() Exception: ") + e.what());
    } catch (...) {
        ErrMsg::Log_Trace("COMM_MBTCP_HLLT::Send_Request() Exception: unknown");
    }
    return false;
}

bool COMM_MBTCP_HLLT::Receive_Response(int& length)
{
    bStrangers_Only_ = false;
    try {
        if (!bOpen) throw platform::app_error("The link is closed!");
        const Socket_Reply got = Read_Socket_Reply(&Comm_Cut_RTU_TCP, 4, 2, nRequest_Len_);
        if (got.lost < 0) {
            Set_Lost_Reason(Tcp_Lost_Reason(got.lost));
            Connection_Lost(7303401);
            throw platform::app_error("Socket received size is 0!");
        }
        if (got.cut.size <= 0 && got.paid_other) {
            ErrMsg::Last_Msg_Text = OWED_ONLY_TEXT;
            throw platform::app_error(OWED_ONLY_TEXT);
        }
        // Only replies no try asked came: the request fails as a reply of another station fails it.
        bStrangers_Only_ = got.cut.size <= 0 && got.strangers;
        if (bStrangers_Only_) throw platform::app_error(UNASKED_ONLY_TEXT);
        if (got.cut.size <= 0 && got.have < 6) {
            ErrMsg::Log_Trace("Receive_Response() failed: aTCP.Recv2() size<6 nRecvSize=" + std::to_string(got.have));
            throw platform::app_error("Socket received size is 0!");
        }
        // The frame (L + 3 bytes) must lie within what was received, carry at least its
        // type byte, and its reply must fit the Modbus receive frame.
        if (got.cut.size <= 0) throw platform::app_error("Reply length error!");
        if (!got.cut.good) throw platform::app_error("LRC2 checking failed!");
        length = got.cut.size - 6;
        bReply_Owed_ = got.owed;
        std::memcpy(RX_MB_Frame, Recv_Buff + 4, size_t(length));
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("COMM_MBTCP_HLLT::Receive_Response() Exception: ") + e.what());
    } catch (...) {
        ErrMsg::Log_Trace("COMM_MBTCP_HLLT::Receive_Response() Exception: unknown");
    }
    return false;
}

namespace {
bool bit7_set(const uint8_t* r) { return (r[1] & 0x80) != 0; }
bool bit7_clear(const uint8_t* r) { return (r[1] & 0x80) == 0; }

// The drive's exception reply to a request whose function has bit 7 clear: this
// station, the function with bit 7 set, the code. It ends the request as a failure with
// its code in MB_Funt_Err (no retry), as on the other links: the drive did answer.
void fail_on_exception(COMM_MBTCP_HLLT& c, int len, const std::function<bool(const uint8_t*)>& is_exc)
{
    const uint8_t* q = c.TX_MB_Frame;
    const uint8_t* r = c.RX_MB_Frame;
    if (len != 3 || !is_exc(r) || (q[1] & 0x80) || r[0] != q[0] || r[1] != uint8_t(q[1] | 0x80)) return;
    c.MB_Funt_Err = int8_t(r[2]);
    fail("Exception reply, code " + std::to_string(r[2]) + "!");
}

// Send, receive, the drive's exception reply, too short, then the operation's exception
// test (an empty text).
int exchange(COMM_MBTCP_HLLT& c, int n, const std::function<bool(const uint8_t*)>& is_exc,
             const char* recv_fail = SEND_FAILED)
{
    if (!c.Send_Request(n)) fail(SEND_FAILED);
    int len = 0;
    if (!c.Receive_Response(len)) fail(c.Only_Strangers_Came() ? STRANGER_TEXT : recv_fail);
    fail_on_exception(c, len, is_exc);
    if (len < 5) fail(NO_RESPONSE);
    if (is_exc(c.RX_MB_Frame)) fail("");
    return len;
}

// exchange for the register requests, whose reply must answer the request in full:
// station, function, byte count, length and a write's echo (Comm_Check_Reply).
int exchange_checked(COMM_MBTCP_HLLT& c, int n)
{
    const int len = exchange(c, n, bit7_set);
    uint8_t code = 0;
    switch (Comm_Check_Reply(c.TX_MB_Frame, n, c.RX_MB_Frame, len, code, c.Reply_Was_Owed())) {
    case Reply_Verdict::Ok: return len;
    case Reply_Verdict::Station: fail(STRANGER_TEXT);
    case Reply_Verdict::Function: fail("Reply to another function!");
    case Reply_Verdict::Echo: fail("Reply to another request!");
    default: fail("Read Data no. Error !");
    }
}
} // namespace

// ---------------- requests ----------------
bool COMM_MBTCP_HLLT::Read_N_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    return run_op(READ_N_PREFIX, READ_N_SECOND, [&] {
        if (count > 10) fail("Read Exceeds MAX Data no. !");
        const uint8_t q[] = {st, 0x03, uint8_t(start >> 8), uint8_t(start), uint8_t(count >> 8), uint8_t(count)};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        const int len = exchange_checked(*this, 6);
        const uint8_t* r = RX_MB_Frame;
        if (count != int8_t(r[2]) / 2 || len < 3 + 2 * count) fail("Read Data no. Error !");
        for (int i = 0; i < count; ++i) out[i] = be16(r + 3 + 2 * i);
    });
}

bool COMM_MBTCP_HLLT::Write_1_RTU(uint8_t st, uint16_t reg, uint16_t value, bool)
{
    return run_op("COMM_MBTCP_HLLT::Write_1_RTU() failed! : ", "COMM_MBTCP_HLLT::Write_1_RTU() exception! ", [&] {
        const uint8_t q[] = {st, 0x06, uint8_t(reg >> 8), uint8_t(reg), uint8_t(value >> 8), uint8_t(value)};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        exchange_checked(*this, 6);
    });
}

bool COMM_MBTCP_HLLT::Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values)
{
    return run_op("COMM_MBTCP_HLLT::Write_N_RTU() failed! : ", "COMM_MBTCP_HLLT::Write_N_RTU() exception!", [&] {
        // The byte-count field holds 2 x count in 8 bits.
        if (count > 127) fail("Write Exceeds MAX Data no. !");
        Put_Write_N_PDU(TX_MB_Frame, st, start, count, values);
        exchange_checked(*this, 7 + 2 * count);
    });
}

bool COMM_MBTCP_HLLT::Read_File_Record_RTU(uint8_t st, uint16_t file, uint16_t rec, uint16_t count, uint16_t* out)
{
    return run_op(READ_N_PREFIX, READ_N_SECOND, [&] {
        const int n = int16_t(count);
        if (n > 120) fail("Read Exceeds MAX Data no. !");
        const uint8_t q[] = {st, 0x14, 0x07, 0x06, uint8_t(file >> 8), uint8_t(file), uint8_t(rec >> 8), uint8_t(rec),
                             uint8_t(count >> 8), uint8_t(count)};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        const int len = exchange(*this, 10, bit7_set);
        const uint8_t* r = RX_MB_Frame;
        if (r[3] != 2 * n + 1 || len < 5 + 2 * n) fail("Read Data no. Error !");
        if (r[4] != 6) fail("Reference Type Error !");
        for (int i = 0; i < n; ++i) out[i] = be16(r + 5 + 2 * i);
    });
}

bool COMM_MBTCP_HLLT::Read_DeviceID_RTU(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2)
{
    const char* p = "COMM_MBTCP_HLLT::Read_DeviceID_RTU() failed! : ";
    return run_op(p, p, [&] {
        const uint8_t q[] = {st, 0x67, 0x00, 0x12, 0x00, 0x03};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        const int len = exchange(*this, 6, bit7_set, " Comm port Receiving Failed !");
        const uint8_t* r = RX_MB_Frame;
        if (int8_t(r[2]) != 6 || len < 9) fail("Read Data no. Error !");
        w0 = be16(r + 3);
        w1 = be16(r + 5);
        w2 = be16(r + 7);
    });
}

bool COMM_MBTCP_HLLT::IsSupportPLC_WriteBitRTU(uint8_t st)
{
    const char* p = "COMM_MBTCP_HLLT::IsSupportPLC_WriteBitRTU() failed! : ";
    return run_op(p, p, [&] {
        const uint8_t q[] = {st, 0x67, 0x00, 0x97, 0x00, 0xF7};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        exchange(*this, 6, bit7_set);
        if (RX_MB_Frame[3] != 0x97) fail("Read Data no. Error !");
    });
}

bool COMM_MBTCP_HLLT::Read_CFG_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    return run_op("COMM_MBTCP_HLLT::Read_CFG_RTU() failed! : ", "COMM_MBTCP_HLLT::Read_CFG_RTU() exception! ", [&] {
        if (count > 16) fail("Read CFG Exceeds MAX no. !");
        const uint8_t q[] = {st, 0xF0, uint8_t(start >> 8), uint8_t(start), 0x00, 0x10};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        const int len = exchange(*this, 6, [](const uint8_t* r) { return r[1] != 0xF0; });
        const uint8_t* r = RX_MB_Frame;
        if (int8_t(r[2]) / 2 != 16 || len < 3 + 32) fail("Read Data no. Error !");
        for (int i = 0; i < count; ++i) out[i] = be16(r + 3 + 2 * i);
    });
}

bool COMM_MBTCP_HLLT::DownLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values)
{
    return run_op("COMM_MBTCP_HLLT::DownLoad_RTU() failed! :", "COMM_MBTCP_HLLT::DownLoad_RTU() exception:", [&] {
        // The byte-count field holds 3 + 2 x count in 8 bits.
        if (count > 126) fail("Write Exceeds MAX Data no. !");
        exchange(*this, Put_Download_PDU(TX_MB_Frame, st, sub, addr, count, values), bit7_clear);
    });
}

bool COMM_MBTCP_HLLT::UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out)
{
    const char* p = "COMM_MBTCP_HLLT::UpLoad_RTU() string:";
    return run_op(p, p, [&] {
        const uint8_t q[] = {st, 0xF6, 0x04, sub, uint8_t(addr >> 8), uint8_t(addr), uint8_t(count)};
        std::memcpy(TX_MB_Frame, q, sizeof q);
        const int len = exchange(*this, 7, bit7_clear);
        const uint8_t* r = RX_MB_Frame;
        const int N = r[2];
        if (N < 5 || N % 2 == 0) fail("Upload Err ! Data Length Error !");
        const int words = (N - 3) / 2;
        // The caller's destination holds count words, and every word must be there.
        if (words > uint8_t(count) || len < 6 + 2 * words) fail("Upload Err ! Data Length Error !");
        for (int i = 0; i < words; ++i) out[i] = be16(r + 6 + 2 * i);
    });
}

// ---------------- refused ----------------
bool COMM_MBTCP_HLLT::Refuse()
{
    MB_Funt_Err = MB_FUNT_ERR_UNSUPPORTED;   // ends the dispatcher's attempts
    ErrMsg::Last_Msg_Text = NOT_SUPPORTED_TEXT;
    return false;
}

bool COMM_MBTCP_HLLT::Read_2B0E_RTU(uint8_t, uint8_t, uint8_t, std::string&) { return Refuse(); }
bool COMM_MBTCP_HLLT::QIP_4707_Forward_RTU(uint8_t, uint16_t, const uint8_t*, int&, uint8_t*) { return Refuse(); }
bool COMM_MBTCP_HLLT::Send_SW_Reboot_RTU(uint8_t, uint16_t, uint16_t&) { return Refuse(); }
bool COMM_MBTCP_HLLT::Read_FE_RTU(uint8_t, uint16_t, uint16_t, uint16_t*) { return Refuse(); }
