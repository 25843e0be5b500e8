// The multi-axis Ethernet drive link (link type 11): Modbus requests as RTU frames
// (station, PDU, CRC-16 low byte first) on a TCP connection, one at a time, each reply
// read on the requesting thread with one socket read. Replies come in the drive's
// Ethernet framing: 0xFE, L (two bytes, high first: the bytes from the type byte to the
// end), a type byte, the Modbus reply, two check bytes over the type byte and the reply.
//
// Failures leave no error number: their text goes into the program's last-error text.
// A lost connection (the drive's reset or close) closes the link and tells the device
// once, as every link does; later attempts fail until the device reopens it. Requests
// that need the stream link's receive loop are refused.
#pragma once
#include "Communication/COMM_HLT.h"

#include <string>

class COMM_MBTCP_HLLT : public COMM_HLT {
public:
    COMM_MBTCP_HLLT();
    ~COMM_MBTCP_HLLT() override;

    bool InitCom(int port, int baud_idx, int ptrl_idx) override;
    bool InitCom_TCP(const std::string& ip, int tcp_port) override;
    bool CloseCom() override;
    void Com_Thread_Start() override {}
    // Requests are RTU frames; replies come in the two-byte-length reply frames of the
    // TCP stream link and are taken without a CRC-16.
    Comm_Frame_Layout Frame_Layout(Comm_Frame_Buf which) override
    {
        switch (which) {
        case Comm_Frame_Buf::RX_OG: return Comm_Frame_Layout::TCP_Stream;
        case Comm_Frame_Buf::RX_MB: return Comm_Frame_Layout::PDU;
        default: return Comm_Frame_Layout::RTU;
        }
    }

    bool Read_N_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool Write_1_RTU(uint8_t st, uint16_t reg, uint16_t value, bool wait_reply) override;
    bool Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values) override;
    bool Read_File_Record_RTU(uint8_t st, uint16_t file, uint16_t rec, uint16_t count, uint16_t* out) override;
    bool Read_DeviceID_RTU(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2) override;
    bool Read_CFG_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool DownLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values) override;
    bool UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out) override;
    virtual bool IsSupportPLC_WriteBitRTU(uint8_t st);

    // The stream link's requests that send a bare frame and wait for a receive loop this
    // link does not run: refused before anything is sent.
    bool Read_2B0E_RTU(uint8_t st, uint8_t code, uint8_t obj, std::string& out) override;
    bool QIP_4707_Forward_RTU(uint8_t st, uint16_t len, const uint8_t* data, int& rlen, uint8_t* reply) override;
    bool Send_SW_Reboot_RTU(uint8_t st, uint16_t code, uint16_t& reply) override;
    bool Read_FE_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;

    // Appends the CRC to the n request bytes of the Modbus transmit frame and sends the
    // frame whole; false when it could not be sent. What came before it is paid to the
    // tries owed or dropped first.
    bool Send_Request(int n);
    // One socket read: the first reply frame, its check bytes verified, its Modbus reply
    // into the Modbus receive frame and its byte count into length. A reply that pays an
    // earlier request's try, or that no try asked, is dropped, and it reads on for its own
    // within the try; when only replies no try asked came, it fails as a reply of another
    // station does.
    bool Receive_Response(int& length);
    // Whether the reply taken paid an earlier try of its request (see BASE_COMM's ledger).
    bool Reply_Was_Owed() const { return bReply_Owed_; }
    // Whether the last Receive_Response met only replies no try asked.
    bool Only_Strangers_Came() const { return bStrangers_Only_; }

    static constexpr const char* NOT_SUPPORTED_TEXT = "Not supported on this link";

protected:
    // One try waits for its reply in one socket wait of the TCP client (50 ms).
    int Try_Timeout_Ms() override { return 50; }
    // No receive loop runs: the drain reads the connection itself.
    void Drain_Owed_Answers(int station) override { BASE_COMM::Drain_Owed_Answers(station); }
    bool Take_Line_Replies(int wait_ms) override { return Take_Socket_Replies(wait_ms, &Comm_Cut_RTU_TCP); }
    bool bReply_Owed_ = false;   // under the link lock
    int nRequest_Len_ = 0;       // the request's bytes ahead of its CRC (under the link lock)
    bool bStrangers_Only_ = false;   // the last Receive_Response met only replies no try asked

private:
    bool Refuse();
    // The drive reset or closed the connection: the link closes and tells the device.
    void Connection_Lost(int caller);
};
