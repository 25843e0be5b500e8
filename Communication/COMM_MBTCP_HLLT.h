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
    // frame whole; false when it could not be sent.
    bool Send_Request(int n);
    // One socket read: the first reply frame, its check bytes verified, its Modbus reply
    // into the Modbus receive frame and its byte count into length.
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
    // the shape of the reads that go on. While set, a reply is taken only when nothing
    // comes behind it for a try; else it may be one of those, ahead of the try's own, and
    // the try fails (the next one gets its answer). Under the link lock.
    bool bLost_May_Come = false;

private:
    bool Refuse();
    // The drive reset or closed the connection: the link closes and tells the device.
    void Connection_Lost(int caller);
};
