// The Modbus serial link (link type 1): a Modbus ASCII or RTU master on one serial
// port. It has no thread: every request runs in the calling thread under the link lock
// that the request entry takes.
#pragma once
#include "Communication/BASE_COMM.h"

#include <cstdint>
#include <string>

class CMODBUS_COMM : public virtual BASE_COMM {
public:
    CMODBUS_COMM();
    ~CMODBUS_COMM() override;

    uint32_t nWritten = 0;
    int32_t nRecv_Len = 0;

    bool InitCom(int port, int baud_idx, int ptrl_idx) override;
    bool SetupCom(int baud_idx, int ptrl_idx) override;
    bool CloseCom() override;
    virtual bool Close_Com_Self(int caller);

    bool Read_N_ASCII(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool Read_N_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool Write_1_ASCII(uint8_t st, uint16_t reg, uint16_t value) override;
    bool Write_1_RTU(uint8_t st, uint16_t reg, uint16_t value, bool wait_reply) override;
    bool Write_N_ASCII(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values) override;
    bool Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values) override;
    bool Write_N_No_Reply(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values) override;
    bool Write_N_No_Reply_ASCII(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values) override;
    bool Write_N_No_Reply_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values) override;
    bool Read_2B0E_ASCII(uint8_t st, uint8_t code, uint8_t obj, std::string& out) override;
    bool Read_2B0E_RTU(uint8_t st, uint8_t code, uint8_t obj, std::string& out) override;
    bool QIP_4707_Forward_RTU(uint8_t st, uint16_t len, const uint8_t* data, int& rlen, uint8_t* reply) override;
    bool Read_Low_Scope(uint8_t st, uint8_t unused, uint8_t len, uint8_t* out) override;
    bool Read_Low_Scope_RTU(uint8_t st, uint8_t unused, uint8_t len, uint8_t* out) override;
    bool Read_DeviceID_ASCII(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2) override;
    bool Read_DeviceID_RTU(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2) override;
    bool Read_CFG_ASCII(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool Read_CFG_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool DownLoad_ASCII(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values) override;
    bool DownLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values) override;
    bool UpLoad_ASCII(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out) override;
    bool UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out) override;
    bool Send_Raw_Data(int n, const uint8_t* bytes) override;
    bool Recv_Raw_Data(int cap, uint8_t* buf, int& count) override;

    // Sends the first n bytes of TX_MB_Frame; every write error is a failure. What came
    // before it is paid to the tries owed or dropped first; answered: a reply is awaited
    // (the try is owed until it comes).
    bool Write_Frame(int n, bool answered = true);
    // Collects up to n bytes into RX_MB_Frame (at most nMaxRetry + 1 reads), and a frame
    // longer than n (its cut asks for more) whole within the try, which ends at its
    // deadline; reading on, each port read asks only for what the frame being cut still
    // lacks. The replies
    // that pay other requests' tries, that no try owed asked, or that the request's check
    // refuses (Taken_By_Request) are dropped and it reads on for its own within the try;
    // false when its own did not come after a reply of an earlier request's try. When
    // only replies no try asked came, the request fails at the step of a reply of another
    // station (10); when a refused one came, that one is what the request's checks read.
    bool Read_Frame(int n);
    // Whether the reply taken paid an earlier try of its request (see BASE_COMM's ledger).
    bool Reply_Was_Owed() const { return bReply_Owed_; }

    // Whether the first n bytes of a 0x2B/0x0E reply hold every announced object and the
    // check bytes behind them (check_bytes: 2 for RTU, 1 for ASCII). end: where the
    // objects end.
    static bool Is_2B0E_Reply_Complete(const uint8_t* b, int n, int check_bytes, int& end);

protected:
    // One read of the port for an answer; `first`: nothing of it has come yet.
    bool Read_Reply_Bytes(uint8_t* dst, size_t n, size_t& got, bool first);
    // One try waits for its answer in up to nMaxRetry + 1 reads of the read time-out.
    int Try_Timeout_Ms() override;
    bool Take_Line_Replies(int wait_ms) override;
    // A reply read by a request's own rule of completeness (identification, forward, low
    // scope): pays the try it answers; false (in words) when that was another request's,
    // or no try owed asked it (then *unasked, when given, is set). as_bytes: RX_MB_Frame
    // holds an ASCII reply decoded to bytes.
    bool Own_Reply_Paid(bool as_bytes = false, bool* unasked = nullptr);
    // Whether the request whose frame is in TX_MB_Frame takes the whole reply of `size`
    // bytes at the start of RX_MB_Frame, its check code holding (Comm_Reply_Taken).
    bool Taken_By_Request(int size, bool earlier);
    // Appends up to n more bytes to RX_MB_Frame behind nRecv_Len; fewer than n when
    // the time-out came first.
    bool Read_More(int n);
    bool bReply_Owed_ = false;   // under the link lock
    bool bReply_Paid_ = false;   // the reply in RX_MB_Frame paid its try (under the link lock)
    // When the last port read for a reply began, and whether it came back short of the
    // bytes it asked (its time-out came first), under the link lock: a reply whose last
    // byte came after such a read began came too late for it.
    Owed_Ledger::Clock::time_point tLast_Read_Begun_{};
    bool bLast_Read_Short_ = false;
    // What the line brought that is no whole reply yet (Take_Line_Replies).
    uint8_t Line_Buff_[MB_FRAME_SIZE] = {};
    int nLine_Have_ = 0;
    // Formats an ASCII request into TX_MB_Frame, appends LRC and CR LF; returns its length.
    int Build_ASCII(const std::string& body);
    int Build_RTU(int n);
    // The common ASCII reply checks: received, ':' first, exception; steps as failures.
    void Check_ASCII_Reply(int min_len);
    bool Fatal_Or_Test(int err) const;
};
