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
#include "Communication/Link_Mutex.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "stream/CINTERPOLATION.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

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

    // The most answers a quiet wait drops before it gives up waiting for the quiet.
    static constexpr int QUIET_WAIT_PASSES = 16;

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
    bool Dispatch(int entry, int exit, Attempts mode, bool stop_on_exception, const char* name,
                  const std::function<bool()>& ascii, const std::function<bool()>& rtu);

    // ---- answers still on their way ----
    // A try that ends without its whole answer (a time-out) calls Owe_Answer: the drive
    // may still send that answer later, and nothing in these framings tells it from the
    // answer to a later request of the same shape (two one-word read replies of one
    // station differ only in the value). A quiet line behind an answer proves nothing
    // either: the drive may be slow twice in a row. So the answers earlier requests still
    // owe are let in and dropped before the next request is sent (Drain_Owed_Answers);
    // an answer owed to an earlier try of the same request is as good as its own.
    void Owe_Answer()
    {
        if (!bAnswer_Owed) nOwed_Since_Request = nRequest_Number;
        bAnswer_Owed = true;
    }
    // The link's time-out of one try, in ms.
    virtual int Try_Timeout_Ms() { return 0; }
    // Drops the answers (or bytes) that come until nothing has come for quiet_ms, at most
    // QUIET_WAIT_PASSES of them; true when nothing came behind the answer taken.
    virtual bool Wait_Line_Quiet(int /*quiet_ms*/) { return true; }
    // The quiet wait of a link whose receive loop counts every reply it takes in: `seen`
    // (guarded by the mutex lk holds, its changes notified on cv) and `taken`, the count
    // when the last wanted reply came.
    bool Wait_Replies_Quiet(std::unique_lock<std::mutex>& lk, std::condition_variable& cv, const int& seen, int taken,
                            int quiet_ms);
    // Before a request's first try (under the link lock): lets in and drops the answers
    // that earlier requests' tries still owe. Here, where the link cannot count the
    // answers, until the line has been quiet for an owed answer's life.
    virtual void Drain_Owed_Answers();
    // How long an answer is still waited for after its try went out: four tries, and no
    // less than the least reply wait (platform::reply_wait_ms). One later than that is
    // taken for lost.
    int Owed_Answer_Life_Ms();

    // Tries sent and whole answers received, kept by a link whose receive loop cuts every
    // answer from the line (under the mutex that guards its hand-over). A drive answers
    // in order and each try at most once, so while fewer answers came than tries went
    // out, the next answer is an earlier try's.
    struct Answer_Tally {
        uint32_t sent = 0, answered = 0;
        std::chrono::steady_clock::time_point last_sent{}, last_heard{};
        void Sent()
        {
            ++sent;
            last_sent = std::chrono::steady_clock::now();
        }
        // An answer (whole) or bytes that may be one, mangled (not whole).
        void Heard(bool whole)
        {
            if (whole) {
                // One answer more than tries owed: one of those taken for lost came after
                // all, and the next answer may be its successor's rather than its own.
                if (Owed()) ++answered;
                else ++lost;
            }
            last_heard = std::chrono::steady_clock::now();
        }
        // A read of the receive loop that found nothing waiting on the line: everything
        // the line held before it has been read and cut.
        void Idle()
        {
            ++idle_passes;
            counts_idle = true;
        }
        bool Owed() const { return int32_t(sent - answered) > 0; }
        // Nothing sent so far is answered any more (a port or connection opened anew).
        void Reset()
        {
            answered = sent;
            lost = 0;
        }
        // What is still owed is taken for lost; it may yet come, ahead of later answers.
        void Give_Up()
        {
            if (Owed()) lost += sent - answered;
            answered = sent;
        }
        // Answers taken for lost that may still come; a link that finds some takes a
        // request's answer only once the line has stayed quiet behind it.
        uint32_t lost = 0;
        uint64_t idle_passes = 0;
        bool counts_idle = false;   // the link's receive loop tells its idle reads
    };
    // The drain of such a link: waits until every try sent has its answer, or until the
    // newest try's answer is past its life, nothing came for one try and the receive loop
    // has since found the line empty; what is still owed then is taken for lost. A line
    // that never falls quiet ends the wait after three lives and a try at the most. lk
    // holds the tally's mutex; cv is notified on its changes.
    void Wait_Owed_Answers(std::unique_lock<std::mutex>& lk, std::condition_variable& cv, Answer_Tally& t);
    // After a request's reply came while answers taken for lost may still come (t.lost):
    // the reply may be one of those, ahead of the request's own. Waits while replies keep
    // coming (`seen` counts them; each replaces the one taken while the request still
    // wants one, and `taken` is `seen` when the last wanted one came) until the line stays
    // quiet for try_ms, or three of the owed answers' lives and a try have passed (a line
    // that never falls quiet); what did not come is lost indeed.
    // False when the last to come was not a whole reply (bytes that fail their check, a
    // reply cut short): those may have been the request's own answer, and the reply taken
    // one owed to an earlier request, so the try has not had its answer. The tally then
    // counts the reply taken as one of the lost and the try's own as still owed.
    // lk holds the tally's mutex; cv is notified on its changes.
    bool Wait_Behind_Lost_Answers(std::unique_lock<std::mutex>& lk, std::condition_variable& cv, const int& seen,
                                  const int& taken, Answer_Tally& t, int try_ms);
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
    // Under the link lock.
    bool bAnswer_Owed = false;
    uint32_t nRequest_Number = 0;       // counts the dispatched requests
    uint32_t nOwed_Since_Request = 0;   // the request whose try first went unanswered
    // The dump of a Modbus frame by its layout (an ASCII frame as text, others in
    // hexadecimal).
    std::string MB_Dump(Comm_Frame_Buf which, const uint8_t* f, int n);

    int nRetryOverride = 0;   // set by Request_With_Retry under the link lock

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
