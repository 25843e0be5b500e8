// The drive link as the rest of the program sees it: one object per connected device.
//
// Each kind of request is a triple: a dispatcher shared by all links, which takes the
// link lock for the whole request, chooses the ASCII or RTU variant and retries it, and
// the two variants, which each link class provides as far as it supports them (the base
// variants report the request as unsupported). The class also keeps the frame buffers
// with their dump texts, the window notification targets and the scope-stream hooks.
//
// Link operations raise nothing to their callers: they return false and leave an error
// number in nErr_COM and their texts in ErrMsg::Last_Msg_Text.
#pragma once
#include "Communication/CCOMINF.h"
#include "Communication/Comm_Defs.h"
#include "Communication/Comm_Frame_Dump.h"
#include "Communication/Comm_Records.h"
#include "Communication/Comm_Reply_Check.h"
#include "Communication/Link_Mutex.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "stream/CINTERPOLATION.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CQueue_Short;
class CScope_Decoder;
class SCOPE_SAMPLE_DS;
class TComThrd;

constexpr int MB_FRAME_SIZE = 1024;
constexpr int OG_FRAME_SIZE = 32768;
constexpr int RECV_BUFF_SIZE = 32768;
constexpr int MB_FUNT_ERR_UNSUPPORTED = 454;

// The four frame buffers a link keeps: the Modbus frames as built and as taken from the
// reply, and the frames as they went over the wire and came back.
enum class Comm_Frame_Buf { TX_MB, RX_MB, TX_OG, RX_OG };

class BASE_COMM {
public:
    BASE_COMM();
    virtual ~BASE_COMM();
    BASE_COMM(const BASE_COMM&) = delete;
    BASE_COMM& operator=(const BASE_COMM&) = delete;

    // ---- data ----
    CCOMINF ComInf;
    platform::SerialPort hCom;          // the serial port; closed while no port is open
    platform::SerialLine Dcb;           // line settings as the serial links set them
    platform::SerialTimeouts Timeouts;  // time-outs as the serial links set them
    // One request at a time (re-entrant); it also counts the threads inside or waiting,
    // which Free_Comm waits out.
    Link_Mutex Link_Lock;
    // How long a caller that must not sit behind a request to a silent drive waits for its
    // turn on the link (Link_Lock.try_lock_for): about one answered request, by the rule
    // below from the time the last answered request held the link; the rule's floor until
    // a request is answered. Read without the link lock.
    uint32_t Turn_Wait_Ms() const { return nTurn_Wait_Ms.load(); }
    // Twice the answered request's time on the link (it and a waiter ahead of the caller),
    // no less than kTurn_Wait_Floor_Ms (a busy machine's delay in waking the caller), no
    // more than half a try as the link waits it (a drive that answers nothing for a try
    // holds nobody so long) and never more than kTurn_Wait_Cap_Ms (a window's thread held
    // a tenth of a second at the most).
    static uint32_t Turn_Wait_Rule(uint32_t answered_ms, uint32_t try_ms);
    static constexpr uint32_t kTurn_Wait_Floor_Ms = 10;
    static constexpr uint32_t kTurn_Wait_Cap_Ms = 100;
    platform::MsgHandle hMainWnd = platform::NO_TARGET;
    uint32_t nMainMsg = 0;
    platform::MsgHandle hScopeWnd = platform::NO_TARGET;
    uint32_t nScopeMsg = 0;
    int32_t nComType = 0;
    std::atomic<int32_t> nFatalErrType{0};
    std::atomic<bool> bRTU_Mode{false};
    std::atomic<bool> bOpen{false};
    int32_t nNowRetry = 0;
    int32_t nMaxRetry = 1;
    int32_t MB_Recv_Empty_Cnt = 0;
    bool bPortCheck = true;
    uint8_t RX_MB_Frame[MB_FRAME_SIZE] = {};
    uint8_t TX_MB_Frame[MB_FRAME_SIZE] = {};
    uint8_t TX_OG_Frame[OG_FRAME_SIZE] = {};
    uint8_t RX_OG_Frame[OG_FRAME_SIZE] = {};
    uint8_t Recv_Buff[RECV_BUFF_SIZE] = {};
    int32_t TX_MB_Size = 0;
    std::atomic<int32_t> RX_MB_Size{0};
    int32_t TX_OG_Size = 0;
    int32_t RX_OG_Size = 0;
    // A receive thread files the frames it takes in RX_OG_Frame/RX_OG_Size while callers
    // copy or dump them: the threaded links write both through Set_RX_OG and read them
    // under this lock.
    std::mutex RX_OG_Lock;
    // The last failure's number: written by whichever thread's request failed (a command,
    // the keep-alive), read by the command that reports it.
    std::atomic<int32_t> nErr_COM{0};
    int32_t MB_Funt_Err = 0;
    // The scope bindings: what a receive thread loads scope samples into. Guarded by
    // Scope_Lock (below), with the gap filler Interp of the serial stream.
    CINTERPOLATION Interp;
    CScope_Decoder* pScopeDecoder = nullptr;
    SCOPE_SAMPLE_DS* pSampleDS = nullptr;
    std::atomic<int32_t> nScopeRun{0};
    std::atomic<int32_t> nSampleCnt{0};
    std::atomic<int32_t> nNotifyCnt{0};
    std::atomic<bool> bQueSet{false};
    CQueue_Short* pCH_Que[8] = {};
    // The binding lock, apart from the request lock. A receive path reads the bindings
    // only while it holds it, for one frame at most, and keeps no copy of them after; every
    // change of a binding takes it. So once a setter (or Unbind_CH_Que) returns, no receive
    // thread is inside a frame that uses what was bound before, and its owner may free it.
    // Order: Scope_Lock, then the decoder's own lock. Nobody takes Link_Lock while holding
    // it (a request waits for the receive thread, which may be waiting for this lock).
    std::mutex Scope_Lock;
    std::atomic<int32_t> ignorePktNum{3};
    std::atomic<uint32_t> nLastDataTick{0};
    std::atomic<bool> bFirstPktSeen{false};
    std::atomic<int32_t> nLastSeq{0};
    std::atomic<int32_t> nTotalLostPktNum{0};
    std::atomic<bool> bEnableLogTxRx{false};
    std::atomic<bool> bEnableTest{false};
    std::atomic<bool> bEnableDebugPrint{false};

    // Consecutive requests of this link that used all their attempts without receiving
    // anything (kept per link, so one device's silence never counts against another).
    // Six of them lose the link; so does, sooner, a run of them during which the line has
    // carried nothing at all for as long as six of them take (Line_Dead_For_Six_Requests).
    std::atomic<int32_t> Silent_Fail_Count{0};

    // ---- link life ----
    virtual bool InitCom(int port, int baud_idx, int ptrl_idx);
    virtual bool InitCom_TCP(const std::string& ip, int tcp_port);
    virtual bool SetupCom(int baud_idx, int ptrl_idx);
    virtual bool CloseCom();
    virtual bool Is_Open();
    virtual void Set_Max_Retry(int n) { nMaxRetry = n; }
    virtual int Get_Max_Retry() { return nMaxRetry; }
    virtual bool Is_Com_Failed() { return false; }
    virtual bool Set_Port_Check(bool on);
    virtual int Get_Thread_Cmd() { return 0; }
    virtual void Com_Thread_Start() {}
    virtual TComThrd* Get_Thread() { return nullptr; }
    virtual bool Set_ComMgr_DS(COMMGR_Pack_Header_DS* ds);

    // ---- frames (copies and dumps) ----
    virtual bool Get_TX_MB_Frame(int cap, uint8_t* buf, int& len);
    virtual bool Get_RX_MB_Frame(int cap, uint8_t* buf, int& len);
    virtual bool Get_TX_OG_Frame(int cap, uint8_t* buf, int& len);
    virtual bool Get_RX_OG_Frame(int cap, uint8_t* buf, int& len);
    virtual std::string Get_TX_MB_Text();
    virtual std::string Get_RX_MB_Text();
    virtual std::string Get_TX_OG_Text();
    virtual std::string Get_RX_OG_Text();
    // How a buffer's frame is laid out, so that its dump hides the secrets where they
    // sit: RTU or ASCII by mode unless the link frames its bytes otherwise.
    virtual Comm_Frame_Layout Frame_Layout(Comm_Frame_Buf which);
    virtual void Debug_Print_Msg(const std::string& text);

    // ---- scope stream ----
    virtual void Set_CH_Que_1_4(CQueue_Short* q1, CQueue_Short* q2, CQueue_Short* q3, CQueue_Short* q4);
    virtual void Set_CH_Que_5_8(CQueue_Short* q5, CQueue_Short* q6, CQueue_Short* q7, CQueue_Short* q8);
    // All eight in one hold of the binding lock: a packet that comes while a capture binds
    // its queues loads into all of them or into none, so its channels start alike.
    void Set_CH_Que(CQueue_Short* const (&q)[8]);
    // Called by each of the three setters above once it has bound its queues and let go of
    // the binding lock; empty but in tests, which let the drive's next packet in there.
    std::function<void()> After_CH_Que_Bound;
    // All eight queues null and bQueSet false: the receive paths drop samples from here on.
    void Unbind_CH_Que();
    // The sample record the serial links load each sample into (null: none is loaded).
    void Set_Sample_DS(SCOPE_SAMPLE_DS* ds);
    SCOPE_SAMPLE_DS* Get_Sample_DS();
    // Runs f under the binding lock: for writes to the bound sample record (its byte
    // layout, positions and getters) while the link may be loading into it. f must not
    // call the link's setters or requests.
    template <class F>
    void With_Scope_Lock(F&& f)
    {
        std::lock_guard lk(Scope_Lock);
        f();
    }
    virtual void Reset_Scope_Stream() {}
    virtual bool Is_Pkt_Lost() { return false; }
    virtual int Get_Total_Lost_Pkt_Num() { return 0; }
    virtual void Set_Scope_Decoder(CScope_Decoder* d);
    // The decoder bound now; only for comparing or for the caller's own decoder (a
    // receive thread may stop using it as soon as this returns).
    virtual CScope_Decoder* Get_Scope_Decoder();

    // ---- request entry and exit ----
    virtual bool Set_Process_Over_Times(int caller);
    virtual void Set_Base_Err(int code);
    // Takes the link lock when the link is open (true); false leaves it free.
    virtual bool Before_MB_Funt(int caller);
    // The silent-failure watch, then releases the lock when the entry took it.
    virtual bool After_MB_Funt(int caller, bool result, bool lock_taken = true);
    virtual void Unlock_MB_Funt() { Link_Lock.unlock(); }

    // ---- requests: dispatcher, ASCII variant, RTU variant ----
    virtual bool Read_N(uint8_t st, uint16_t start, uint16_t count, uint16_t* out);
    virtual bool Read_N_ASCII(uint8_t st, uint16_t start, uint16_t count, uint16_t* out);
    virtual bool Read_N_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out);
    virtual bool Write_1(uint8_t st, uint16_t reg, uint16_t value);
    virtual bool Write_1_ASCII(uint8_t st, uint16_t reg, uint16_t value);
    virtual bool Write_1_RTU(uint8_t st, uint16_t reg, uint16_t value, bool wait_reply);
    virtual bool Write_1_No_Reply(uint8_t st, uint16_t reg, uint16_t value);
    virtual bool Write_N(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values);
    virtual bool Write_N_ASCII(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values);
    virtual bool Write_N_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values);
    virtual bool Write_N_No_Reply(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values);
    virtual bool Write_N_No_Reply_ASCII(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values);
    virtual bool Write_N_No_Reply_RTU(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values);
    virtual bool Read_File_Record(uint8_t st, uint16_t file, uint16_t rec, uint16_t count, uint16_t* out);
    virtual bool Read_File_Record_ASCII(uint8_t st, uint16_t file, uint16_t rec, uint16_t count, uint16_t* out);
    virtual bool Read_File_Record_RTU(uint8_t st, uint16_t file, uint16_t rec, uint16_t count, uint16_t* out);
    virtual bool Read_2B0E(uint8_t st, uint8_t code, uint8_t obj, std::string& out);
    virtual bool Read_2B0E_ASCII(uint8_t st, uint8_t code, uint8_t obj, std::string& out);
    virtual bool Read_2B0E_RTU(uint8_t st, uint8_t code, uint8_t obj, std::string& out);
    // reply: a buffer of 512 bytes. rlen: in, the buffer's capacity (every attempt gets
    // it); out, the bytes written to reply (1 for an exception code, 0 for none).
    virtual bool QIP_4707_Forward(uint8_t st, uint16_t len, const uint8_t* data, int& rlen, uint8_t* reply);
    virtual bool QIP_4707_Forward_ASCII(uint8_t st, uint16_t len, const uint8_t* data, int& rlen, uint8_t* reply);
    virtual bool QIP_4707_Forward_RTU(uint8_t st, uint16_t len, const uint8_t* data, int& rlen, uint8_t* reply);
    virtual bool Read_Low_Scope(uint8_t st, uint8_t unused, uint8_t len, uint8_t* out);
    virtual bool Read_Low_Scope_ASCII(uint8_t st, uint8_t unused, uint8_t len, uint8_t* out);
    virtual bool Read_Low_Scope_RTU(uint8_t st, uint8_t unused, uint8_t len, uint8_t* out);
    virtual bool Read_DeviceID(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2);
    virtual bool Read_DeviceID_ASCII(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2);
    virtual bool Read_DeviceID_RTU(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2);
    virtual bool Send_SW_Reboot(uint8_t st, uint16_t code, uint16_t& reply);
    virtual bool Send_SW_Reboot_ASCII(uint8_t st, uint16_t code, uint16_t& reply);
    virtual bool Send_SW_Reboot_RTU(uint8_t st, uint16_t code, uint16_t& reply);
    virtual bool Read_CFG(uint8_t st, uint16_t start, uint16_t count, uint16_t* out);
    virtual bool Read_CFG_ASCII(uint8_t st, uint16_t start, uint16_t count, uint16_t* out);
    virtual bool Read_CFG_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out);
    virtual bool DownLoad(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values);
    virtual bool DownLoad_ASCII(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values);
    virtual bool DownLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values);
    virtual bool UpLoad(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out);
    virtual bool UpLoad_ASCII(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out);
    virtual bool UpLoad_RTU(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out);
    virtual bool Read_FE(uint8_t st, uint16_t start, uint16_t count, uint16_t* out);
    virtual bool Read_FE_ASCII(uint8_t st, uint16_t start, uint16_t count, uint16_t* out);
    virtual bool Read_FE_RTU(uint8_t st, uint16_t start, uint16_t count, uint16_t* out);
    virtual bool Send_Raw_Data(int n, const uint8_t* bytes);
    virtual bool Recv_Raw_Data(int cap, uint8_t* buf, int& count);

    // ---- notices ----
    // A link that loses its drive (its port gone, the drive silent request after request,
    // the peer's reset or close of the connection) says so once: Notify_Offline and
    // Notify_Disconnected post their notice for the first loss since the link last
    // answered a request, and mark the link for the main window, which takes off-line
    // only the devices whose own link is marked (Take_Link_Lost), the reason as the
    // notice's detail.
    virtual void Notify_Offline();
    virtual void Notify_Disconnected(int caller);
    // The reason of the loss in words; the first one given for a loss stays.
    void Set_Lost_Reason(const std::string& why);
    // True once after each loss that was noticed; why: its reason.
    bool Take_Link_Lost(std::string& why);
    virtual void Notify_Scope_No_Data();
    virtual void Post_Main_Msg(platform::WPARAM w, platform::LPARAM l);
    virtual void Post_Scope_Msg(platform::WPARAM w, platform::LPARAM l);

    // ---- non-virtual ----
    bool ReOpen();
    // Runs one request (any dispatcher call inside fn) with its own attempt count,
    // leaving the link's setting untouched; the silent-failure watch and the read loops
    // count with it. Holds the link lock across fn.
    bool Request_With_Retry(int retries, const std::function<bool()>& fn);
    // The attempt count of the request under way.
    int Effective_Max_Retry() const { return nRetryOverride > 0 ? nRetryOverride : nMaxRetry; }
    std::string Get_Err_Msg();
    // The last failure as a person is told it: what happened in words, the number in
    // brackets after them, then the link's own text ("The drive did not answer.
    // (CERR#2003204) ..."); a closed link says so.
    std::string Get_Err_Words();
    std::string Get_Err_Prefix();
    std::string Get_Err_Detail() { return {}; }
    std::string Get_Err_Code_Text(int) { return {}; }
    // The scope-running flag (and the bound decoder's). A stop (0) also lets go of the
    // bound channel queues, as Unbind_CH_Que does.
    void Set_Scope_Run(int value);
    int Is_Scope_Run() const { return nScopeRun.load(); }
    // True for a link that drops the stream frames arriving while the flag is 0. A drive
    // streams as soon as it takes the run command, often ahead of its answer, so on such
    // a link the flag goes up before the command goes out, or a capture loses its first
    // frames (all of them, when the answer is read late enough).
    virtual bool Drops_Frames_While_Stopped() const { return false; }

    // Files n bytes (none for null) as the received wire frame, under RX_OG_Lock.
    void Set_RX_OG(const uint8_t* f, int n);

    // Check codes over the frame buffers.
    bool Add_CRC16(int n);
    bool Chk_CRC16(int n);
    bool Add_LRC();
    bool Chk_LRC();
    static bool Chk_HCT_Sum(const uint8_t* kind);
    static bool Chk_crc32(const uint8_t* bytes, int n);
    static bool Chk_crc32_DovL(const uint8_t* bytes, int n);

protected:
    enum class Attempts { While_Open, At_Least_One, Raising };
    // The shared request loop: entry, attempts by mode, exit.
    // station: the station the request asks (the wait before it reads the tries whose
    // answers it could meet, Drain_Owed_Answers).
    bool Dispatch(int entry, int exit, Attempts mode, bool stop_on_exception, const char* name, uint8_t station,
                  const std::function<bool()>& ascii, const std::function<bool()>& rtu);

    // ---- the ledger of answers owed ----
    // No framing tags an answer with its request: the Modbus/TCP transaction identifier is
    // always 0, and two one-word read replies of one station differ only in their value.
    // A drive answers the tries it took in the order they came, each at most once, and may
    // answer one late (busy), or hold it until it hears the next request, or never (the
    // request did not reach it, the answer was lost), or say one answer twice. So the link
    // keeps one account of the tries whose answers may still come, oldest first, and holds
    // to this:
    //
    //   Every try that went out waiting for a reply stays in the ledger until a whole reply
    //   has paid it or it has been given up; a whole reply pays the oldest try in it that
    //   went out before the reply was read and asked what the reply answers (its station
    //   and function, Comm_Key_Answers, the key read alike from the request and the reply),
    //   and is taken for a request only when that try is the request's own (the try
    //   waiting, or an earlier try of the same request, which asks the same) and the
    //   request's own check takes it. A reply that pays another request's try is dropped,
    //   and the request waits on for its own within its try's time-out. A reply that no try
    //   in the ledger asked (another station, another function) pays nothing: it is heard
    //   for the station it names and dropped, and so is one too short to name a station,
    //   heard for the station of the newest try (the one waiting) and for no other. A reply
    //   that the waiting request's check refuses (its byte count or length are not this
    //   request's: the answer of an earlier request of the same station and function; its
    //   echo, only for a reply that pays an earlier try of the request, as no echo is
    //   compared otherwise) spends nothing either: the try stays owed, and the request
    //   waits on within it for an answer its check takes. A reply longer than the request's
    //   own is read whole within the try to be refused so, on every link (the Modbus serial
    //   link reads on past the bytes its request expects when its cut asks for more).
    //   Tries are given up only before a request is sent, never while one waits; a try
    //   sent with no reply wanted never enters the ledger.
    //
    // So no reply spends a try it does not answer: a copy of one station's answer, a frame
    // that names no station and the re-cut bytes of a frame given up never hand another
    // request's try an answer, which would leave that try's own answer for the next
    // request of its shape. What the rule cannot tell, the known limit, is a copy with the
    // key and the length of the waiting request's own answer, in three forms: a copy of a
    // read's answer of the same station, function and length while that station's next
    // such read waits; a copy of the same station's exception reply to the same function
    // (of any length: an exception reply is the request's answer whatever it asked); and
    // a copy of the same station's earlier write echo while its next write of the same
    // function waits, which reports that write done whatever the drive answers to it (the
    // echo is compared only for a reply that pays an earlier try, Comm_Check_Reply's
    // `owed`). Nothing on the line tells any of them from the answer itself.
    //
    // A drive answers its tries in order, so a reply that pays a later try of its station
    // tells that the drive dropped the earlier ones of that station it did not answer
    // (a function it does not know, a request it did not hear): they are given up then,
    // and wait no life for an answer that cannot come. Tries of other stations stay: two
    // drives on one line answer apart.
    //
    // A broken reply or bytes that fail their check pay nothing: whose they were is not
    // known, and a try counted as owed once too often costs a later request one try, while
    // one counted as answered too soon would let its answer be taken for another's.
    //
    // What the line tells of a try is what its own station said: two drives on one line
    // answer apart, and one answering says nothing of the other, busy or not. So the
    // ledger keeps for each station when it was last heard, and the wait before a request
    // reads for each try only that of the try's station (a try to station 255, or one
    // whose station is not known, any station's). A reply is heard for the station it
    // names; bytes that are no whole reply, and a reply that names none, for the station
    // of the try they may answer and for no other.
    //
    // A reply's timing says nothing of whose it is. A drive that answers each try as it
    // comes sends its answer at once after the try; so does a drive busy with an earlier
    // request that is done just as a try of the next one went out. Read X's three tries go
    // unanswered (the drive busy with the first past the wait), X1's answer comes within
    // half a try after read Y's first try, and the drive, busy again with X2 for about a
    // try, sends X2's within half a try after Y's second, the station quiet before each:
    // two tries of Y in a row answered at once, as by a drive that answers as the tries
    // come, and both answers X's. So a reply pays the oldest try owed whatever its timing,
    // and tries during which the station said nothing stay owed (Owed_Answer_Life_Ms): a
    // link that took the second of two such answers for Y's own handed Y X's value. The
    // cost, measured with the simulated drive on all eight links with three tries: after
    // a request the drive left unanswered on a silent line, the next request's own answers
    // pay those tries and it fails, reported as failed; the nine after it succeed. That
    // first read takes 6.0 s on HLLT and HLT, 2.4 s on HCT and HCTL, 1.35 s on RTU and
    // ASCII at 38400 baud, 0.3 s on MBAP and RTU over TCP. Likewise the read during which a
    // power-cycled drive comes back fails, and the first good value comes 6.0 s, 2.4 s,
    // 1.25 s and 0.3 s after the drive's first answer. Taking the second of two answers
    // that came at once for the request's own spared that read (10 of 10 good, the first
    // after 4.0 s on HLT, 0.85 s on RTU) and handed read Y the value of read X, as above.
    struct Owed_Ledger {
        using Clock = std::chrono::steady_clock;
        struct Try {
            uint32_t request = 0;   // the request it belongs to (nRequest_Number)
            Clock::time_point sent{};   // taken before its first byte went out
            Clock::time_point until{};  // the end of its life (Owed_Answer_Life_Ms)
            bool answered = false;      // its request took an answer on another try
            bool broken = false;        // bytes came for it that were no whole reply
            uint32_t key = 0;           // the station and function it asked (Comm_Key), 0: not known
        };
        // What the line said of one station.
        struct Station {
            Clock::time_point heard{};   // when it was last heard, whole reply or broken bytes
        };
        // Whose answer a whole reply is.
        enum class Whose {
            Own,           // the waiting try's
            Own_Earlier,   // an earlier try's of the same request: as good as its own
            Other,         // a try of another request: dropped
            Unasked,       // no try owed asked what it answers, or it names no station: dropped
            Refused,       // a try of the waiting request's, whose own check refuses it: nothing paid
            Nobody,        // nothing owed went out before it: dropped
        };
        // A try of `request` went out at `sent`, asking `key`; it is owed for `life`.
        void Sent(uint32_t request, Clock::time_point sent, Clock::duration life, uint32_t key = 0);
        // The newest try did not go out after all (its send failed): nothing owes it.
        void Unsent(uint32_t request);
        // Bytes came while the newest try waited that were no whole reply (cut short,
        // failing their check): its answer may have come broken.
        void Broken();
        // Which try a whole reply read at `read`, answering `key` (0: it names no
        // station), would pay: the oldest that went out before it and asked what it
        // answers, its place in `at`.
        struct Match {
            Whose whose = Whose::Nobody;
            size_t at = 0;
        };
        Match Find(Clock::time_point read, uint32_t key) const;
        // The reply is heard: for the station it names, or one that names none, while
        // request `waiting` waits (0: none does), for the station of its newest try when
        // that try is the newest one, and for no other.
        void Hear(Clock::time_point read, uint32_t key, uint32_t waiting);
        // Pays the try found (with those of its station ahead of it, which the drive
        // dropped); a match that pays none leaves the tries as they are.
        Whose Pay(const Match& m);
        // A whole reply read at `read`, answering `key`, while request `waiting` waits for
        // its answer (0: none does): heard, and the try it answers paid.
        Whose Paid(Clock::time_point read, uint32_t key = 0, uint32_t waiting = 0)
        {
            Hear(read, key, waiting);
            return Pay(Find(read, key));
        }
        // The same, where the try found is the waiting request's: `takes(earlier)`, the
        // request's own check of the reply (earlier: it pays an earlier try of the
        // request), decides whether it is paid; a reply it refuses pays nothing (Refused).
        template <class Takes>
        Whose Paid(Clock::time_point read, uint32_t key, uint32_t waiting, Takes&& takes)
        {
            Hear(read, key, waiting);
            const Match m = Find(read, key);
            if ((m.whose == Whose::Own || m.whose == Whose::Own_Earlier) && !takes(m.whose == Whose::Own_Earlier))
                return Whose::Refused;
            return Pay(m);
        }
        bool Owes() const { return !tries.empty(); }
        // Whether the wait before a request to `station` waits for try t (station < 0:
        // for every try, as on a line the stations share, where that request would meet
        // the answers still owed): a try whose answer that request could take, of its
        // station, of station 255 or of one not known; every try for a request to 255.
        static bool Waited_For(const Try& t, int station)
        {
            if (station < 0 || station == 0xFF) return true;
            const size_t s = Station_Of(t.key);
            return s == kUnknown_Station || s == 0xFF || s == size_t(station);
        }
        bool Owes_For(int station) const
        {
            return std::any_of(tries.begin(), tries.end(), [station](const Try& t) { return Waited_For(t, station); });
        }
        // Tries of requests other than `request` are owed.
        bool Owes_Others(uint32_t request) const;
        // `request` took an answer: the answers its other tries still owe come behind it
        // (a drive slow on one try answers those it took meanwhile after it), or never
        // (the drive dropped the try whose answer it took for another's).
        void Answered(uint32_t request);
        // When the wait before the next request, to `station`, may end (see
        // Drain_Owed_Answers and Waited_For).
        Clock::time_point Drain_End(Clock::duration one_try, Clock::duration life, int station = -1) const;
        // At the end of that wait: gives up the tries it waited for, but those that stay
        // owed (see Owed_Answer_Life_Ms); returns how many.
        int Give_Up(Clock::time_point now, Clock::duration one_try, Clock::duration life);
        void Clear()
        {
            tries.clear();
            std::fill(stations.begin(), stations.end(), Station{});
        }
        // The station a key names: its station byte, or kUnknown_Station when not known.
        static constexpr size_t kUnknown_Station = 256;
        static size_t Station_Of(uint32_t key) { return key == 0 ? kUnknown_Station : size_t(key >> 8 & 0xFF); }
        // When the line was last heard for try t: its station's time (any station's for a
        // try to station 255 or one whose station is not known).
        Clock::time_point Heard_For(const Try& t) const;
        // For each try, whether it is the newest of its station that heard nothing and
        // whose request took no answer.
        std::vector<bool> Newest_Silent() const;
        std::deque<Try> tries;   // oldest first
        // Apart from the link (2 KB): inside it, the table moved the buffers of the links
        // behind it and cost the HLT packet cutting about a tenth of its speed.
        std::vector<Station> stations = std::vector<Station>(kUnknown_Station + 1);
    };
    // Under the link lock; a link whose receive loop pays the tries also under the lock of
    // its hand-over. A link opened anew clears it: nothing sent before is answered there.
    Owed_Ledger Ledger;

    // The link's time-out of one try, in ms (before the reply-wait floor).
    virtual int Try_Timeout_Ms() { return 0; }
    // One try as the link waits it (platform::reply_wait_ms), at least 1 ms.
    std::chrono::milliseconds One_Try_Wait();
    // Runs f on the ledger under the lock that guards it (the link lock is held already;
    // a link whose receive loop pays the ledger adds the lock of its hand-over).
    virtual void With_Ledger(const std::function<void(Owed_Ledger&)>& f) { f(Ledger); }
    // A try of request `request` went out (sent: taken before its first byte), under the
    // ledger's lock.
    void Try_Sent(uint32_t request, Owed_Ledger::Clock::time_point sent, uint32_t key = 0);
    // The drain of a link that reads its replies on the requesting thread: takes in what
    // the line brings for up to wait_ms (0: only what is there already, and what is no
    // whole reply then is dropped), pays the ledger with every whole reply; true when any
    // byte came.
    virtual bool Take_Line_Replies(int /*wait_ms*/) { return false; }
    // Pays the ledger with the whole replies at the start of the `have` bytes of buf read
    // at `read` (cut by `cut`), moving what is left to the front: a reply that fails its
    // check pays nothing, and bytes that start no reply are dropped with all behind them.
    void Pay_Line_Replies(uint8_t* buf, int& have, Reply_Cut (*cut)(const uint8_t*, int),
                          Owed_Ledger::Clock::time_point read);
    // How long an answer is owed after its try went out, at the least: the wait before the
    // next request (four tries, no less than the reply wait floor) and that request's
    // first try. Tries are given up only at the end of that wait (Give_Up), never while a
    // request waits, and a try that heard nothing
    //   - only once the drive has answered since it went out, and then said nothing for a
    //     life: a drive busy with one request takes the next ones and answers every one of
    //     them, in order, once it is done, however long that takes, one after the other
    //     (a busy machine may hold its answers up between them); until it answers, nothing
    //     tells a try it dropped from one it is still working on. So the replies of a drive
    //     slow for many lives still pay their own tries, and the wait goes on for that
    //     life when such a try is left behind an answer;
    //   - the newest one only a try later: a drive may hold an answer
    //     until it hears the next request (it took the end of one request for the start of
    //     the next) and then send it at once, ahead of that request's own. That answer must
    //     find its try still owed, or it would be taken for the next request's own. So the
    //     newest such try goes out owed with the next request; a drive whose answer comes
    //     4.6 tries late (4,600 ms on the TCP stream links' tries of 1 s) pays its own try,
    //     wherever the next request stands;
    //   - no more than that one: a drive that dropped requests (frozen for a moment) never
    //     answers them, and every try still owed for it makes one of the next request's own
    //     answers pay it instead. One try carried along costs the next request at most its
    //     first try. A try whose answer came broken goes along with none (the drive did
    //     answer it, and does not send it again), nor does one of a request that took an
    //     answer: its answer comes right behind the one taken, or never (the drive dropped
    //     the try whose answer was taken for another's). They are waited for as long as
    //     they live, however soon the answer taken came: a drive that answers a request's
    //     first try at once after its second went out may be busy with the second for
    //     longer than a try, and that answer, its try given up a try after the first one,
    //     would be taken for the next request's own. The cost: the request after one
    //     answered on a later try waits for the earlier tries' answers up to their life,
    //     four tries after the request's end (measured: 4.0 s on HLLT and HLT, 1.6 s on
    //     HCT and HCTL, 0.8 s on RTU and ASCII at 38400 baud, 0.2 s on MBAP and RTU over
    //     TCP). A wait of one try (1.0 s on HLT) gave the answer the drive sent a try and
    //     a half behind the first one to the next request as its own.
    //   Tries during which the drive said nothing at all stay owed, however long: nothing
    //   tells a drive that dropped them (off, or deaf for a moment) from one busy with the
    //   first of them, nor the next request's answers that come at once from theirs (see
    //   Owed_Ledger). The next request pays them with its own answers, and fails when they
    //   are as many as its tries; before the ledger it took the first answer, whoever's it
    //   was.
    int Owed_Answer_Life_Ms();
    // Before a request's first try (under the link lock): waits for the answers that
    // earlier requests' tries still owe, until every one of them has come or each has no
    // more than a try of its life left, and gives up those it may (Owed_Answer_Life_Ms).
    // Bytes that keep coming push the wait on (an answer may be arriving), for three lives
    // and a try at the most. Bytes that came while no request waited are dropped before
    // the request is sent, never taken for it. station: the station the request asks, or
    // -1 on a line the stations share (see Stations_Share_Line): the wait reads only the
    // tries whose answers that request could take (Owed_Ledger::Waited_For).
    virtual void Drain_Owed_Answers(int station);
    // Whether the link's stations share one line, where a request sent while another
    // station may still be answering meets its answer (two drives on an RS-485 line): the
    // wait before a request then reads every station's tries. On a TCP link each frame
    // arrives apart from the others (in however many pieces), and a reply of another
    // station pays no try of this request, so the request waits only for what it could
    // take: a station that does not answer costs the others nothing.
    virtual bool Stations_Share_Line() const { return true; }
    // For a link whose receive loop pays the ledger: the wait of Drain_Owed_Answers under
    // the hand-over lock lk (its changes notified on cv). `heard` is when the line last
    // carried a byte, `passes` counts the receive loop's reads; pending() says the port or
    // socket holds bytes the loop has not read yet (lk held).
    void Wait_Owed_Answers(std::unique_lock<std::mutex>& lk, std::condition_variable& cv,
                           const Owed_Ledger::Clock::time_point& heard, const uint64_t& passes,
                           const std::function<bool()>& pending, int station);
    // The words of a try whose reply paid another request's try and whose own answer did
    // not come within its time-out.
    static constexpr const char* OWED_ONLY_TEXT =
        "The drive's answer came for an earlier request; this request's own did not come.";
    // The words of a try that heard only replies no request asked (another station's,
    // another function's, or one naming none), and whose own answer did not come.
    static constexpr const char* UNASKED_ONLY_TEXT =
        "A reply came that answers no request asked; this request's own did not come.";
    // ---- a drive that has frozen ----
    // Every byte the receive loop read from the line: answers whole, late, broken or cut
    // short, scope frames, noise. A link whose loop counts them says so.
    std::atomic<uint64_t> nLine_Bytes{0};
    virtual bool Counts_Line_Bytes() const { return false; }
    // A frozen drive sends nothing, neither during a silent request's tries nor during
    // the wait before the next request for the answers those tries owe; a drive under
    // faults does send (late, held or cut-short answers), and its link must ride them
    // out. So the wait counts as silence only when not a byte came during it, as long as
    // one request's tries at the most (answers that live long would otherwise lose the
    // link after a single request), and any byte starts the silence afresh. Under the
    // link lock, for the run of Silent_Fail_Count: the time its requests' tries took, the
    // time since the line last carried a byte, the current request's tries and whether
    // bytes came during them.
    uint32_t nSilent_Tries_Ms = 0;
    uint32_t nLine_Dead_Ms = 0;
    uint32_t nLast_Tries_Ms = 0;
    bool bLast_Tries_Heard = false;
    // The line has been dead as long as six of the run's requests take on average: the
    // link's own time-outs for six requests are spent. Without waits for owed answers
    // between them that is the sixth request, with them the third or the fourth.
    bool Line_Dead_For_Six_Requests() const;
    // After the wait for owed answers before a request of a silent run: counts it as
    // silence or starts the silence afresh; true when the drive is taken for frozen.
    bool Owed_Wait_Finds_Drive_Frozen(uint64_t bytes_before, std::chrono::steady_clock::time_point begun);
    // Under the link lock: counts the dispatched requests (and the raw frames sent).
    uint32_t nRequest_Number = 0;
    // The dump of a Modbus frame by its layout (an ASCII frame as text, others in
    // hexadecimal).
    std::string MB_Dump(Comm_Frame_Buf which, const uint8_t* f, int n);

    int nRetryOverride = 0;   // set by Request_With_Retry under the link lock
    // Set under the link lock as a request is answered (Turn_Wait_Ms).
    std::atomic<uint32_t> nTurn_Wait_Ms{kTurn_Wait_Floor_Ms};

    // True for the first loss since the link last answered (and marks it for the main
    // window); false for a repeat of a loss already noticed.
    bool Mark_Link_Lost(int caller);
    void Link_Answered();   // a request was answered: the next loss is a new one
    void Link_Opened();     // the link (re)opened: what was lost before is over

private:
    // Binds slots first .. first + n - 1 to q[0 .. n - 1] in one hold of the binding lock,
    // then calls After_CH_Que_Bound.
    void Bind_CH_Que(int first, CQueue_Short* const* q, int n);

    std::mutex Lost_Lock;            // the three below
    bool bLost_Noticed_ = false;     // a loss was noticed and nothing answered since
    bool bLost_Pending_ = false;     // the main window has not taken it yet
    std::string sLost_Reason_;
};
