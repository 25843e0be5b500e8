// The Modbus/TCP link (link type 5): a Modbus/TCP client talking to one drive over one
// TCP connection. Each request goes out behind a 6-byte MBAP header (transaction and
// protocol identifiers 0, the length of what follows) and its reply is read on the
// requesting thread with one socket read; no receive loop runs for this link.
//
// Of a reply's header only the length is used: the transaction and protocol identifiers
// are not compared. The unit identifier must be the station asked (any for station 255:
// a drive asked so answers as its own unit), as every link checks a reply's station.
// Replies are matched to requests by order alone: after a try that went without its
// reply, the dispatcher takes a reply only once the connection stays quiet behind it.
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
    bool Send_Request(int n);
    // One socket read: the unit identifier and PDU of the reply into the Modbus receive
    // frame, their count into length. False on no reply, a short one, a length field
    // beyond the bytes received or the frame, or a lost connection.
    bool Receive_Response(int& length);

    static constexpr const char* NOT_SUPPORTED_TEXT = "Not supported on this link";

protected:
    // One try waits for its reply in one socket wait of the TCP client (50 ms).
    int Try_Timeout_Ms() override { return 50; }
    // Quiet: nothing came behind the reply, in the socket read that took it or after.
    bool Wait_Line_Quiet(int quiet_ms) override { return Reply_Tail.Quiet(aTCP, quiet_ms, QUIET_WAIT_PASSES); }
    // Each reply is read on the requesting thread, so no loop counts the answers: the
    // drain waits for a quiet line. What is still owed after it is taken for lost, and
    // may yet come.
    void Drain_Owed_Answers() override
    {
        if (bAnswer_Owed) bLost_May_Come = true;
        BASE_COMM::Drain_Owed_Answers();
    }
    Tcp_Reply_Tail Reply_Tail;
    // Answers taken for lost may still come (the drain gave some up, bytes were waiting
    // before a send, or a reply came with another behind it): a drive slow for longer
    // than an answer's life answers every try it took meanwhile, one after the other, in
    // the shape of the reads that go on, and the identifiers that would tell them apart
    // are not compared. While set, a reply is taken only when nothing comes behind it for
    // a try; else it may be one of those, ahead of the try's own, and the try fails (the
    // next one gets its answer). Under the link lock.
    bool bLost_May_Come = false;

private:
    // Files the first n bytes of the receive buffer as the received wire frame, with n as
    // its size (a failed read's result included), under RX_OG_Lock: other threads copy
    // and dump that frame while a request runs.
    void File_RX_OG(int32_t n);
};
