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

    // Sends the first n bytes of TX_MB_Frame; every write error is a failure.
    bool Write_Frame(int n);
    // Collects up to n bytes into RX_MB_Frame (at most nMaxRetry + 1 reads).
    bool Read_Frame(int n);

    // Whether the first n bytes of a 0x2B/0x0E reply hold every announced object and the
    // check bytes behind them (check_bytes: 2 for RTU, 1 for ASCII). end: where the
    // objects end.
    static bool Is_2B0E_Reply_Complete(const uint8_t* b, int n, int check_bytes, int& end);

protected:
    // One read of the port for an answer; `first`: nothing of it has come yet.
    bool Read_Reply_Bytes(uint8_t* dst, size_t n, size_t& got, bool first);
    // One try waits for its answer in up to nMaxRetry + 1 reads of the read time-out.
    int Try_Timeout_Ms() override;
    bool Wait_Line_Quiet(int quiet_ms) override;
    // What the drain leaves owed is taken for lost, and may yet come.
    void Drain_Owed_Answers() override
    {
        if (bAnswer_Owed) bLost_May_Come = true;
        BASE_COMM::Drain_Owed_Answers();
    }
    // Answers taken for lost may still come: a drive that held its answer to a request
    // given up sends it when the next request comes, ahead of that one's own, in the same
    // shape when the reads go on alike. While set, a reply is taken only when nothing
    // comes behind it for a try (Read_Frame). Under the link lock.
    bool bLost_May_Come = false;
    // Appends up to n more bytes to RX_MB_Frame behind nRecv_Len; fewer than n when
    // the time-out came first, and the rest of that answer is then owed (Owe_Answer).
    bool Read_More(int n);
    // Formats an ASCII request into TX_MB_Frame, appends LRC and CR LF; returns its length.
    int Build_ASCII(const std::string& body);
    int Build_RTU(int n);
    // The common ASCII reply checks: received, ':' first, exception; steps as failures.
    void Check_ASCII_Reply(int min_len);
    bool Fatal_Or_Test(int err) const;
};
