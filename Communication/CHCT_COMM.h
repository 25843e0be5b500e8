// The threaded serial link (link type 2): a Modbus RTU master whose replies, and the
// scope samples the drive sends on its own, come back wrapped in frames of
// 0xFE, length L, kind, payload, two check bytes. The link thread runs the receive loop
// and also writes every request frame handed to it.
//
// The requesting thread and the link thread meet as Receive_Loop_Link has them: the
// requester fills TX_MB_Frame and hands it to the loop, then waits (bounded) on a
// condition for the write and for RX_MB_Size to become non-zero.
#pragma once
#include "Communication/Comm_Reply_Check.h"
#include "Communication/Receive_Loop_Link.h"

#include <atomic>
#include <cstdint>
#include <mutex>

constexpr int HCT_FRAME_MAX_LEN = 100;   // largest length byte of a frame
constexpr int HCT_RECV_LIMIT = 110;      // the receive buffer is rescanned beyond this
// The gap of the threaded serial link (Comm_Head_Given_Up): a head still short this long,
// beyond the time its length takes on the line, is no frame still arriving. The drive
// sends a frame without a pause; the port itself ends a read after 100 ms without a byte
// (SetupCom's read interval), and a USB serial adapter hands its bytes over at the
// latest every 16 ms (an FTDI-type adapter's default latency timer), so a frame's bytes
// never stall that long on a working line.
constexpr uint32_t HCT_HEAD_GAP_MS = 100;

class CHCT_COMM : public Receive_Loop_Link {
public:
    CHCT_COMM();
    ~CHCT_COMM() override;

    uint8_t Frame_Buff[RECV_BUFF_SIZE] = {};

    bool InitCom(int port, int baud_idx, int ptrl_idx) override;
    bool SetupCom(int baud_idx, int ptrl_idx) override;
    bool CloseCom() override;
    void Com_Thread_Start() override;
    void Debug_Print_Msg(const std::string& tag) override;
    // Requests go out as bare RTU frames; replies come back wrapped (0xFE, L, kind, ...).
    Comm_Frame_Layout Frame_Layout(Comm_Frame_Buf which) override
    {
        return which == Comm_Frame_Buf::RX_OG ? Comm_Frame_Layout::HCT : Comm_Frame_Layout::RTU;
    }
    void Reset_Scope_Stream() override
    {
        std::lock_guard lk(Scope_Lock);
        nSampleCnt = 0;
    }

    bool Read_N_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool Write_1_RTU(uint8_t st, uint16_t reg, uint16_t value, bool wait_reply) override;
    bool Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values) override;
    bool Read_DeviceID_RTU(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2) override;
    bool Read_CFG_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool DownLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values) override;
    bool UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out) override;
    bool Read_FE_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override;
    bool Send_Raw_Data(int n, const uint8_t* bytes) override;
    bool Recv_Raw_Data(int cap, uint8_t* buf, int& count) override;

    virtual bool Write_Modbus(int len);
    virtual bool Read_Modbus();

    // Unpacks one checked frame (kind, payload of L - 3 bytes); a sample frame under the
    // binding lock.
    void Decode_HCT_Frame(uint8_t kind, const uint8_t* payload, int L);

    // ---- the receive loop's frame cutting ----
    // The bytes read and not cut yet lie at the start of Frame_Buff (Cut_Have of them);
    // the loop reads no more than the head there still needs (Cut_Wanted) at a time.
    int Cut_Have() const { return nCut_Have_; }
    int Cut_Wanted() const { return nCut_Wanted_; }
    // k bytes were read into Frame_Buff at Cut_Have() (k = 0: a read that timed out),
    // at platform::tick_count(): the frames they complete are cut and decoded. A head
    // short of its length is a frame still arriving, and none of its bytes is searched;
    // a head that proves no frame (its check fails once its bytes came, or it cannot be a
    // frame still arriving any more, Comm_Head_Given_Up) gives up only its marker, and the
    // bytes behind it are cut again, never dropped with it.
    void Cut_Read(int k);
    void Cut_Reset();
    // Every frame the cutting takes whole, its check passed, before it is handled (the
    // fuzz target's oracle watches here).
    virtual void Frame_Cut(const uint8_t* frame, int size)
    {
        (void)frame;
        (void)size;
    }

private:
    // Runs one RTU request: send, wait, then the checks in check().
    template <class Check>
    bool Run_RTU(int xxx, int frame_len, bool wait_reply, int read_fail_step, Check check);
    void Fail_Request(int number, const std::string& text);
    // The two below run under the binding lock.
    void Load_Sample_Frame(uint8_t kind, const uint8_t* payload, int P);
    void Push_Sample(int channels, bool zero_2_4);

    std::atomic<int> nPartial_{0};   // bytes of an unfinished frame in the receive buffer
    // Cuts the bytes from fp on at `now`; what is left moves to the front.
    void Cut_Buffered(int fp, uint32_t now);
    void Cut_Noise();
    Comm_Byte_Times Cut_Times_;   // when the bytes in Frame_Buff came
    bool bCut_Came_ = false;      // this pass read bytes
    int nCut_Have_ = 0;
    int nCut_Wanted_ = 2;
    int nCut_L_ = 0;          // the length byte of the head at the front
    bool bCut_Body_ = false;  // the head's length is read: its body is wanted
};
