// The Modbus/TCP link (link type 5): a Modbus/TCP client talking to one drive over one
// TCP connection. Each request goes out behind a 6-byte MBAP header (transaction and
// protocol identifiers 0, the length of what follows) and its reply is read on the
// requesting thread with one socket read; no receive loop runs for this link.
//
// Of a reply's header only the length is used: the transaction and protocol identifiers
// are not compared. The unit identifier must be the station asked (any for station 255:
// a drive asked so answers as its own unit), as every link checks a reply's station, and
// that for every request: the ledger of answers owed pays a reply only to a try that
// asked its unit and function. Replies are matched to requests by order and by what they
// answer (BASE_COMM's ledger): a reply that pays an earlier request's try, or that no try
// asked, is dropped and the request reads on for its own; one that only replies no try
// asked met fails as a reply of another station does (xxx210).
// Every length is checked against the 1,024-byte Modbus frame and the bytes received.
//
// Error numbers: 7FFFSSS, FFF the function code in decimal (or 300..303 for the raw and
// framing operations), SSS the step: 202 send, 203 receive, 204 short reply, 206 data
// count or length, 207 byte count, 208 exception reply, 209 another function, 210 another
// station, 213 another write echoed, 298/299 exceptions, 401 a socket error closing the link.
#pragma once
#include "Communication/COMM_HLLT.h"

#include <string>

class COMM_MBTCP : public COMM_HLLT {
public:
    COMM_MBTCP();
    ~COMM_MBTCP() override;

    bool InitCom(int port, int baud_idx, int ptrl_idx) override;
    bool InitCom_TCP(const std::string& ip, int tcp_port) override;
    bool CloseCom() override;
    void Com_Thread_Start() override {}

    bool Read_N_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool Write_1_RTU(uint8_t st, uint16_t reg, uint16_t value, bool wait_reply) override;
    bool Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values) override;
    bool Read_File_Record_RTU(uint8_t st, uint16_t file, uint16_t rec, uint16_t count, uint16_t* out) override;
    bool Read_2B0E_RTU(uint8_t st, uint8_t code, uint8_t obj, std::string& out) override;
    bool QIP_4707_Forward_RTU(uint8_t st, uint16_t len, const uint8_t* data, int& rlen, uint8_t* reply) override;
    bool Read_DeviceID_RTU(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2) override;
    bool Read_CFG_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool DownLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values) override;
    bool UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out) override;
    bool Send_Raw_Data(int n, const uint8_t* bytes) override;
    bool Recv_Raw_Data(int cap, uint8_t* buf, int& count) override;
    // The wire frames carry the MBAP header; no frame has a check code.
    Comm_Frame_Layout Frame_Layout(Comm_Frame_Buf which) override
    {
        return which == Comm_Frame_Buf::TX_OG || which == Comm_Frame_Buf::RX_OG ? Comm_Frame_Layout::MBAP
                                                                                : Comm_Frame_Layout::PDU;
    }
    // The stream link's reboot and 0xFE read send a bare frame and wait for a receive
    // loop this link does not run: refused before anything is sent.
    bool Send_SW_Reboot_RTU(uint8_t st, uint16_t code, uint16_t& reply) override;
    bool Read_FE_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;

    // Whether the drive supports the PLC bit-write request (function 0x67 probe).
    virtual bool IsSupportPLC_WriteBitRTU(uint8_t st);

    // Puts the MBAP header in front of the n request bytes of the Modbus transmit frame
    // and sends the frame whole; false when the link is closed or the connection was lost.
    // What came before it is paid to the tries owed or dropped first.
    bool Send_Request(int n);
    // One socket read: the unit identifier and PDU of the reply into the Modbus receive
    // frame, their count into length. False on no reply, a short one, a length field
    // beyond the bytes received or the frame, or a lost connection. A reply that pays an
    // earlier request's try is dropped, and it reads on for its own within the try.
    bool Receive_Response(int& length);

    static constexpr const char* NOT_SUPPORTED_TEXT = "Not supported on this link";

    // Whether the reply taken paid an earlier try of its request (see BASE_COMM's ledger).
    bool Reply_Was_Owed() const { return bReply_Owed_; }

protected:
    // One try waits for its reply in one socket wait of the TCP client (50 ms).
    int Try_Timeout_Ms() override { return 50; }
    // No receive loop runs: the drain reads the connection itself.
    void Drain_Owed_Answers(int station) override { BASE_COMM::Drain_Owed_Answers(station); }
    bool Take_Line_Replies(int wait_ms) override { return Take_Socket_Replies(wait_ms, &Comm_Cut_MBAP); }
    bool bReply_Owed_ = false;   // under the link lock
    // The last Receive_Response met only replies no try asked (under the link lock).
    bool bStrangers_Only_ = false;
    // A request's step when Receive_Response failed: `step` (xxx203), or the step of a
    // reply of another station when only replies no try asked came.
    int Receive_Failed(int step) const;

private:
    // Files the first n bytes of the receive buffer as the received wire frame, with n as
    // its size (a failed read's result included), under RX_OG_Lock: other threads copy
    // and dump that frame while a request runs.
    void File_RX_OG(int32_t n);
};
