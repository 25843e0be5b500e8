/*
 * Carries requests to the drive through one retry loop, Dispatch, which picks the ASCII or RTU
 * variant by bRTU_Mode and repeats it until it succeeds, is refused or runs out of tries. Before
 * the first try it waits for answers that earlier requests are still owed, as listed in
 * Owed_Ledger, so that a late reply is not taken for the new request's. Link_Lock is held from
 * before that wait until the outcome is counted, while Scope_Lock, RX_OG_Lock and Lost_Lock guard
 * the scope bindings, the raw receive frame and the loss notice. Requests that end in silence are
 * counted across calls, and a long enough run of them records the drive as not answering. The
 * variants here only fail, so a link class has to supply those it supports.
 */
#include "Communication/BASE_COMM.h"

#include "Communication/Comm_Check_Codes.h"
#include "Communication/Comm_Failure_Text.h"
#include "Communication/Comm_Frame_Dump.h"
#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "stream/CScope_Decoder.h"

#include <algorithm>
#include <iterator>
#include <vector>
#include <cstdio>
#include <cstring>

namespace {
// The text quotes the same constant that Set_Base_Err stores in MB_Funt_Err, so the message and
// the field agree.
std::string fmt_base_err(int code)
{
    char b[300];
    std::snprintf(b, sizeof b, "BASE #%d  MB_Funt_Err=%d :  ", code, MB_FUNT_ERR_UNSUPPORTED);
    return b;
}

// Gives -1 for anything but a hex digit, so callers must test the sign before they combine two
// digits. 'B' gives 66 - 65 + 10 = 11.
int hex_val(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A frame larger than the caller's array is refused by an exception, never cut short. len is
// zeroed first, so it reads 0 after the throw. An empty frame counts as success with len 0.
bool copy_out(const uint8_t* src, int size, int cap, uint8_t* buf, int& len, const char* err)
{
    len = 0;
    if (size > cap) throw platform::app_error(err);
    if (size > 0) std::memcpy(buf, src, size_t(size));
    len = size;
    return true;
}

// Cuts to whole milliseconds, so 8.9 ms counts as 8; the clamp keeps a time point in the future
// from turning into a huge unsigned value.
uint32_t ms_since(std::chrono::steady_clock::time_point t)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t);
    return uint32_t(std::max<int64_t>(ms.count(), 0));
}
} // namespace

BASE_COMM::BASE_COMM()
{
    nLastDataTick = platform::tick_count();
    Interp.Reset(8);
    ComInf.tcp_ip.clear();
}

BASE_COMM::~BASE_COMM() = default;

// ---- link life (the link classes override these) ----
bool BASE_COMM::InitCom(int, int, int) { return false; }
bool BASE_COMM::InitCom_TCP(const std::string&, int) { return false; }
bool BASE_COMM::SetupCom(int, int) { return false; }
// With no link class there is nothing to close, which counts as success.
bool BASE_COMM::CloseCom() { return true; }
bool BASE_COMM::Is_Open() { return bOpen; }

bool BASE_COMM::Set_Port_Check(bool on)
{
    bPortCheck = on;
    return true;
}

bool BASE_COMM::Set_ComMgr_DS(COMMGR_Pack_Header_DS*) { return false; }

// Opens again with the three settings kept in ComInf. The TCP opening is not tried from here.
bool BASE_COMM::ReOpen() { return InitCom(ComInf.nPort, ComInf.nBaud, ComInf.nPtrl); }

// ---- frames ----
bool BASE_COMM::Get_TX_MB_Frame(int cap, uint8_t* buf, int& len)
{
    return copy_out(TX_MB_Frame, TX_MB_Size, cap, buf, len, "nMBTxLength > nArraySize");
}
bool BASE_COMM::Get_RX_MB_Frame(int cap, uint8_t* buf, int& len)
{
    return copy_out(RX_MB_Frame, RX_MB_Size, cap, buf, len, "nMBRxLength > nArraySize");
}
bool BASE_COMM::Get_TX_OG_Frame(int cap, uint8_t* buf, int& len)
{
    return copy_out(TX_OG_Frame, TX_OG_Size, cap, buf, len, "nMBTxLength > nArraySize");
}
bool BASE_COMM::Get_RX_OG_Frame(int cap, uint8_t* buf, int& len)
{
    // Frame and size are read in one hold, so they belong to the same frame; the guard also lets
    // go when copy_out throws.
    std::lock_guard lk(RX_OG_Lock);
    return copy_out(RX_OG_Frame, RX_OG_Size, cap, buf, len, "nMBRxLength > nArraySize");
}

// Stores a copy of the frame. A null pointer or a negative length leaves an empty frame, and a
// longer one is cut to OG_FRAME_SIZE.
void BASE_COMM::Set_RX_OG(const uint8_t* f, int n)
{
    n = f ? std::clamp(n, 0, OG_FRAME_SIZE) : 0;
    std::lock_guard lk(RX_OG_Lock);
    if (n > 0) std::memcpy(RX_OG_Frame, f, size_t(n));
    RX_OG_Size = n;
}

// The buffer asked about makes no difference here: the layout follows the link's mode alone.
Comm_Frame_Layout BASE_COMM::Frame_Layout(Comm_Frame_Buf)
{
    return bRTU_Mode ? Comm_Frame_Layout::RTU : Comm_Frame_Layout::ASCII;
}

// The length is clamped to the buffer size first, so a wrong size cannot make the dump read past a
// frame of MB_FRAME_SIZE bytes. ASCII frames are shown as text, others as hex bytes.
std::string BASE_COMM::MB_Dump(Comm_Frame_Buf which, const uint8_t* f, int n)
{
    if (n < 0) n = 0;
    if (n > MB_FRAME_SIZE) n = MB_FRAME_SIZE;
    const Comm_Frame_Layout layout = Frame_Layout(which);
    return layout == Comm_Frame_Layout::ASCII ? Comm_Dump_Text(f, size_t(n)) : Comm_Dump_Hex(f, size_t(n), layout);
}

std::string BASE_COMM::Get_TX_MB_Text()
{
    return "MB Tx[" + std::to_string(TX_MB_Size) + "]:" + MB_Dump(Comm_Frame_Buf::TX_MB, TX_MB_Frame, TX_MB_Size);
}

std::string BASE_COMM::Get_RX_MB_Text()
{
    // The size is atomic and read once, so the number in brackets and the dumped length agree even
    // if a frame arrives meanwhile.
    int n = RX_MB_Size;
    return "MB Rx[" + std::to_string(n) + "]:" + MB_Dump(Comm_Frame_Buf::RX_MB, RX_MB_Frame, n);
}

std::string BASE_COMM::Get_TX_OG_Text()
{
    // Only the dumped length is clamped. The number in brackets is the stored size as it stands,
    // so an odd size stays visible in the text.
    int n = TX_OG_Size < 0 ? 0 : TX_OG_Size > OG_FRAME_SIZE ? OG_FRAME_SIZE : TX_OG_Size;
    return "OG Tx[" + std::to_string(TX_OG_Size) + "]:" + Comm_Dump_Hex(TX_OG_Frame, size_t(n), Frame_Layout(Comm_Frame_Buf::TX_OG));
}

std::string BASE_COMM::Get_RX_OG_Text()
{
    // Asked before the lock is taken, so Frame_Layout does not run inside RX_OG_Lock.
    const Comm_Frame_Layout layout = Frame_Layout(Comm_Frame_Buf::RX_OG);
    std::lock_guard lk(RX_OG_Lock);
    int n = RX_OG_Size < 0 ? 0 : RX_OG_Size > OG_FRAME_SIZE ? OG_FRAME_SIZE : RX_OG_Size;
    return "OG Rx[" + std::to_string(RX_OG_Size) + "]:" + Comm_Dump_Hex(RX_OG_Frame, size_t(n), layout);
}

void BASE_COMM::Debug_Print_Msg(const std::string& text)
{
    char b[300];
    ErrMsg::Log_Err(200, ("==== BASE_COMM :" + text).substr(0, 299), ErrMsg::Name_At::Second);
    std::snprintf(b, sizeof b, "    nComType=%d, bRTU_Mode=%d, bOpen=%d,  ", nComType, bRTU_Mode ? 1 : 0,
                  bOpen ? 1 : 0);
    ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
    ErrMsg::Log_Err(200, ("    " + ComInf.Get_Info_Text("")).substr(0, 299), ErrMsg::Name_At::Second);
    std::snprintf(b, sizeof b, "    nNowRetry=%d, nMaxRetry=%d, MB_Recv_Empty_Cnt=%d", nNowRetry, nMaxRetry,
                  MB_Recv_Empty_Cnt);
    ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
    int rx_og = 0;
    {
        // The size is copied in a short hold, so the log calls that follow do not keep a receiver
        // waiting.
        std::lock_guard lk(RX_OG_Lock);
        rx_og = RX_OG_Size;
    }
    std::snprintf(b, sizeof b, "    TX_MB_Size=%d, RX_MB_Size=%d, TX_OG_Size=%d, RX_OG_Size=%d", TX_MB_Size,
                  RX_MB_Size.load(), TX_OG_Size, rx_og);
    ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
    std::snprintf(b, sizeof b, "    bEnableLogTxRx=%d, bEnableTest=%d, bEnableDebugPrint=%d, RX_OG_Size=%d",
                  bEnableLogTxRx ? 1 : 0, bEnableTest ? 1 : 0, bEnableDebugPrint ? 1 : 0, rx_og);
    ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
    std::snprintf(b, sizeof b, "    nErr_COM=%d, MB_Funt_Err=%d", nErr_COM.load(), MB_Funt_Err);
    ErrMsg::Log_Err(200, b, ErrMsg::Name_At::Second);
}

// ---- scope stream ----
void BASE_COMM::Set_CH_Que_1_4(CQueue_Short* q1, CQueue_Short* q2, CQueue_Short* q3, CQueue_Short* q4)
{
    CQueue_Short* const q[4] = {q1, q2, q3, q4};
    Bind_CH_Que(0, q, 4);
}

void BASE_COMM::Set_CH_Que_5_8(CQueue_Short* q5, CQueue_Short* q6, CQueue_Short* q7, CQueue_Short* q8)
{
    CQueue_Short* const q[4] = {q5, q6, q7, q8};
    Bind_CH_Que(4, q, 4);
}

void BASE_COMM::Set_CH_Que(CQueue_Short* const (&q)[8]) { Bind_CH_Que(0, q, 8); }

// Replaces the n slots from first on and leaves the others as they were: Set_CH_Que_5_8 passes 4
// and 4 and so fills slots 4 to 7. Binding either half is enough to set bQueSet.
void BASE_COMM::Bind_CH_Que(int first, CQueue_Short* const* q, int n)
{
    {
        std::lock_guard lk(Scope_Lock);
        std::copy(q, q + n, pCH_Que + first);
        bQueSet = true;
    }
    // Called after the hold has ended, so the callback may itself use the methods here that take
    // Scope_Lock.
    if (After_CH_Que_Bound) After_CH_Que_Bound();
}

void BASE_COMM::Unbind_CH_Que()
{
    std::lock_guard lk(Scope_Lock);
    std::fill(std::begin(pCH_Que), std::end(pCH_Que), nullptr);
    bQueSet = false;
}

// Keeps the pointer, not a copy, so the object must live until another pointer, or null, is set
// and nobody uses the old one any more.
void BASE_COMM::Set_Sample_DS(SCOPE_SAMPLE_DS* ds)
{
    std::lock_guard lk(Scope_Lock);
    pSampleDS = ds;
}

// The lock covers fetching the pointer only. What it points to is used after the lock is released
// and is not guarded by it.
SCOPE_SAMPLE_DS* BASE_COMM::Get_Sample_DS()
{
    std::lock_guard lk(Scope_Lock);
    return pSampleDS;
}

void BASE_COMM::Set_Scope_Decoder(CScope_Decoder* d)
{
    std::lock_guard lk(Scope_Lock);
    pScopeDecoder = d;
}

CScope_Decoder* BASE_COMM::Get_Scope_Decoder()
{
    std::lock_guard lk(Scope_Lock);
    return pScopeDecoder;
}

// The decoder is given the value in the same hold, so the link and its decoder do not disagree
// about a running capture. A value other than 0 leaves the queues bound.
void BASE_COMM::Set_Scope_Run(int value)
{
    std::lock_guard lk(Scope_Lock);
    nScopeRun = value;
    if (pScopeDecoder) pScopeDecoder->nScopeRun = value;
    // A stopped capture's queues are its owner's to read, convert and save: the link lets
    // go of them in the same hold, so packets a drive sends after the stop are loaded
    // nowhere. The next start binds the queues afresh.
    if (value == 0) {
        std::fill(std::begin(pCH_Que), std::end(pCH_Que), nullptr);
        bQueSet = false;
    }
}

// ---- request entry and exit ----
bool BASE_COMM::Set_Process_Over_Times(int caller)
{
    ErrMsg::Log_Trace("Process over times: caller=" + std::to_string(caller));
    // Set_Lost_Reason keeps the first reason it is given, so this text counts only if none is held
    // and the loss has not been told yet. Nothing is closed or posted here; the caller's number is
    // left in nFatalErrType.
    Set_Lost_Reason("The drive did not answer for the time-outs of 6 requests in a row (last failure: " +
                    Get_Err_Msg() + ")");
    nFatalErrType = caller;
    return true;
}

// Records that this link has no such request. The number goes both into nErr_COM and into the last
// message, where Get_Err_Msg picks them up.
void BASE_COMM::Set_Base_Err(int code)
{
    MB_Funt_Err = MB_FUNT_ERR_UNSUPPORTED;
    nErr_COM = code;
    std::string t = fmt_base_err(code);
    ErrMsg::Last_Msg_Text = t;
    ErrMsg::Log_Trace(t);
}

// On true, Link_Lock is held and the caller must release it, through After_MB_Funt or by hand. On
// false it is not held. The last message is cleared first, so that an older failure is not
// reported for this request; the counters are reset only under the lock.
bool BASE_COMM::Before_MB_Funt(int caller)
{
    ErrMsg::Last_Msg_Text.clear();
    if (bOpen) {
        Link_Lock.lock();
        nNowRetry = 0;
        MB_Recv_Empty_Cnt = 0;
        MB_Funt_Err = 0;
        return true;
    }
    ErrMsg::Log_Err(200, "MMTHD bOpen=0 !", ErrMsg::Name_At::Second);
    ErrMsg::Last_Msg_Text = "The COMM port is not open! caller=" + std::to_string(caller);
    return false;
}

// Closes a request's books and, with lock_taken, releases Link_Lock. Only a failure that used up
// its tries, all of them empty, adds to the silent run. One that used them up but heard something
// leaves the run as it is, while a success, or a failure that stopped early, ends it.
bool BASE_COMM::After_MB_Funt(int caller, bool result, bool lock_taken)
{
    const int max = Effective_Max_Retry();
    // Any byte starts the silence afresh, also one heard by a request that failed for
    // another cause than silence (a late or broken answer): such a request leaves the run
    // of silent requests as it was, but the line was not dead during its tries.
    if (bLast_Tries_Heard) nLine_Dead_Ms = 0;
    if (!result && nNowRetry == max) {
        if (MB_Recv_Empty_Cnt >= max) {
            int n = ++Silent_Fail_Count;
            // The first silent request of a run starts both sums from zero, so nothing measured
            // before the run counts.
            if (n == 1) nSilent_Tries_Ms = nLine_Dead_Ms = 0;
            nSilent_Tries_Ms += nLast_Tries_Ms;
            nLine_Dead_Ms = bLast_Tries_Heard ? 0 : nLine_Dead_Ms + nLast_Tries_Ms;
            // The sixth silent request in a row decides by count. The time test can decide sooner,
            // since waits for owed answers add to nLine_Dead_Ms but not to nSilent_Tries_Ms.
            if (n > 5 || Line_Dead_For_Six_Requests()) {
                Set_Process_Over_Times(caller);
                Silent_Fail_Count = 0;
            }
        }
    } else {
        Silent_Fail_Count = 0;
    }
    // Used up here, so that the times of one request cannot be counted again for a later one whose
    // tries threw before they were measured.
    nLast_Tries_Ms = 0;
    bLast_Tries_Heard = false;
    if (lock_taken) Link_Lock.unlock();
    return true;
}

// Tells whether the line has been dead for six times the average duration of a silent request.
// With 3 silent requests of 300 ms each, the sum is 900 and 1800 ms of dead line are needed: 1800
// * 3 = 6 * 900.
bool BASE_COMM::Line_Dead_For_Six_Requests() const
{
    const int32_t n = Silent_Fail_Count;
    // Tries that took no time (a link that fails them at once) measure nothing: the count
    // alone decides, as it does on a link that cannot tell whether bytes came.
    if (n <= 0 || nSilent_Tries_Ms == 0 || !Counts_Line_Bytes()) return false;
    // Multiplied out instead of divided, so no remainder is lost, and in 64 bits, so the products
    // do not wrap.
    return uint64_t(nLine_Dead_Ms) * uint64_t(n) >= 6 * uint64_t(nSilent_Tries_Ms);
}

// Adds a wait for owed answers to the dead time and tests it again. Take 300 ms per silent request
// and waits at least as long: dead time is 300 after the first, 600 after the wait, then 900,
// 1200, 1500, and 1800 after the wait before the fourth. 1800 * 3 reaches 6 * 900, so the fourth
// request is not sent.
bool BASE_COMM::Owed_Wait_Finds_Drive_Frozen(uint64_t bytes_before, std::chrono::steady_clock::time_point begun)
{
    const int32_t silent = Silent_Fail_Count;
    if (silent <= 0 || !Counts_Line_Bytes()) return false;
    // Even one byte, whatever it meant, proves that the line is alive.
    if (nLine_Bytes.load() != bytes_before) {
        nLine_Dead_Ms = 0;
        return false;
    }
    // A wait counts for no more than one average silent request. With 3 requests and 900 ms in
    // all, a wait of 2000 ms adds only 300.
    nLine_Dead_Ms += std::min(ms_since(begun), nSilent_Tries_Ms / uint32_t(silent));
    return Line_Dead_For_Six_Requests();
}

// Twice the time of an answered request, raised to the floor and then cut to half a try and to the
// cap. The cuts come last and so win over the floor: 100 ms answered with tries of 300 ms gives
// 200, cut to 150 or to the cap if that is lower. Doubling in 64 bits cannot wrap.
uint32_t BASE_COMM::Turn_Wait_Rule(uint32_t answered_ms, uint32_t try_ms)
{
    const uint64_t twice = 2 * uint64_t(answered_ms);
    const uint64_t wait = std::max<uint64_t>(twice, kTurn_Wait_Floor_Ms);
    return uint32_t(std::min<uint64_t>({wait, try_ms / 2, kTurn_Wait_Cap_Ms}));
}

// Runs fn with its own retry limit, at least 1, and turns any exception into false. The lock is
// held throughout, so no other thread's request runs under this limit. A request that fn makes
// through Dispatch takes Link_Lock again on the same thread, so it has to be a lock one thread can
// take twice.
bool BASE_COMM::Request_With_Retry(int retries, const std::function<bool()>& fn)
{
    std::lock_guard lk(Link_Lock);
    // The former value is put back, not a fixed one, so calls may be nested.
    const int saved = nRetryOverride;
    nRetryOverride = retries > 0 ? retries : 1;
    bool r = false;
    try {
        r = fn();
    } catch (...) {
        r = false;
    }
    nRetryOverride = saved;
    return r;
}

// entry and exit are the numbers reported for a failure at the start and at the end. On a closed
// link Raising returns without a try, While_Open goes through the bookkeeping but makes no try,
// and At_Least_One still makes one. With stop_on_exception a refusal kept in MB_Funt_Err ends the
// tries.
bool BASE_COMM::Dispatch(int entry, int exit, Attempts mode, bool stop_on_exception, const char* name, uint8_t station,
                         const std::function<bool()>& ascii, const std::function<bool()>& rtu)
{
    // The name is more than a label: Read_N gets extra log lines and Read_File_Record lets
    // exceptions out, so changing either string changes behaviour.
    const bool is_read_n = std::strcmp(name, "Read_N") == 0;
    // The request holds a reference from here to its return, so that a Free_Comm that
    // comes meanwhile waits for it; a link being freed takes no new request.
    Link_Use use(Link_Lock);
    if (!use) {
        ErrMsg::Last_Msg_Text = "The COMM port is not open! caller=" + std::to_string(entry);
        return false;
    }
    const bool open = Before_MB_Funt(entry);   // takes the link lock when the link is open
    // Before_MB_Funt did not take the lock on this path, so there is none to release.
    if (mode == Attempts::Raising && !open) {
        ErrMsg::Log_Trace("ERR=" + std::to_string(entry) + " Last nErr_COM=" + std::to_string(nErr_COM));
        return false;
    }
    // On a closed link the attempts (and, for the others, the counters the request resets
    // and reads) are the link's state all the same: under the lock.
    if (!open) Link_Lock.lock();
    // The lock is held on both paths by now, and each way out below has to release it exactly
    // once. The time is taken before the wait for owed answers, so the turn wait worked out from
    // it includes that wait.
    const auto held_since = std::chrono::steady_clock::now();
    // Tries are entered in the ledger under a request number, so a new number is what sets this
    // request's tries apart from those still owed to earlier ones.
    ++nRequest_Number;
    // Before_MB_Funt resets this only when the link is open; a request on a closed link needs it
    // too.
    nNowRetry = 0;
    bool r = false;
    try {
        // No answer an earlier request still owes may be taken for this one's.
        const uint64_t bytes_before_wait = nLine_Bytes;
        const auto wait_begun = std::chrono::steady_clock::now();
        // Where stations share the line, a late answer from any of them could get in the way, so
        // the wait is not narrowed to this request's station.
        Drain_Owed_Answers(Stations_Share_Line() ? -1 : station);
        if (Owed_Wait_Finds_Drive_Frozen(bytes_before_wait, wait_begun)) {
            // The link's time-outs of six requests have passed without a byte: this
            // request would only add its own.
            Set_Process_Over_Times(exit);
            // Starts a new run, so the next request is sent again instead of being refused for the
            // same silence. After_MB_Funt is not reached on this path, which is why the lock is
            // released by hand.
            Silent_Fail_Count = 0;
            ErrMsg::Last_Msg_Text = "The drive has not answered for the time-outs of 6 requests!";
            Link_Lock.unlock();
            return false;
        }
        const uint64_t bytes_before_tries = nLine_Bytes;
        const auto tries_begun = std::chrono::steady_clock::now();
        for (;;) {
            // Looked at before each try, because the link can be closed between two of them.
            if (mode == Attempts::While_Open && !bOpen) {
                if (is_read_n) ErrMsg::Log_Err(200, "MMTHD 2 bOpen=0!", "", "BASE_COMM::Read_N", __LINE__);
                break;
            }
            r = bRTU_Mode ? rtu() : ascii();
            // Counted before the result is looked at, so it holds the number of tries made, which
            // After_MB_Funt compares with the maximum.
            ++nNowRetry;
            if (r) {
                // The answers its other tries still owe come behind the one taken, or
                // never: the next request's drain waits for them, and none goes along.
                if (nNowRetry > 1) With_Ledger([&](Owed_Ledger& l) { l.Answered(nRequest_Number); });
                // An answer ends a loss already told, so that the next loss is told again.
                Link_Answered();
                break;
            }
            // The drive's refusal would not change with another try. With 3 tries allowed, a
            // refusal on the first leaves nNowRetry at 1, and After_MB_Funt then ends the silent
            // run.
            if (stop_on_exception && MB_Funt_Err > 0) {
                if (mode == Attempts::Raising) ErrMsg::Log_Trace("MMTTDD 002 MB_Funt_Err=" + std::to_string(MB_Funt_Err));
                break;
            }
            // Tested after the try, so a limit of 0 or less still allows one.
            if (nNowRetry >= Effective_Max_Retry()) break;
        }
        nLast_Tries_Ms = ms_since(tries_begun);
        bLast_Tries_Heard = nLine_Bytes.load() != bytes_before_tries;
        // A failed request says nothing about how fast the drive answers, so the last turn wait
        // stays.
        if (r) {
            // Rounded up: a request of 8.9 ms counts as 9.
            const auto held = std::chrono::steady_clock::now() - held_since;
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(held).count();
            nTurn_Wait_Ms = Turn_Wait_Rule(uint32_t(std::max<int64_t>(us + 999, 0) / 1000),
                                           uint32_t(One_Try_Wait().count()));
        }
    } catch (const std::exception& e) {
        if (mode == Attempts::Raising) ErrMsg::Log_Trace(std::string("MMTTDD EXC=") + e.what());
        if (is_read_n) ErrMsg::Log_Err(200, "MMTHD Read_N UNKE!", "", "BASE_COMM::Read_N", __LINE__);
        // After_MB_Funt is skipped, so an exception neither adds to the silent run nor ends it,
        // and the lock must be released here, before any rethrow.
        Link_Lock.unlock();
        if (std::strcmp(name, "Read_File_Record") == 0) throw;
        return false;
    } catch (...) {
        if (mode == Attempts::Raising) ErrMsg::Log_Trace("MMTTDD UNKE");
        if (is_read_n) ErrMsg::Log_Err(200, "MMTHD Read_N UNKE!", "", "BASE_COMM::Read_N", __LINE__);
        Link_Lock.unlock();
        if (std::strcmp(name, "Read_File_Record") == 0) throw;
        return false;
    }
    After_MB_Funt(exit, r, true);
    if (!r && mode == Attempts::Raising)
        ErrMsg::Log_Trace("ERR=" + std::to_string(exit) + " Last nErr_COM=" + std::to_string(nErr_COM));
    return r;
}

// ---- the ledger of answers owed ----
void BASE_COMM::Owed_Ledger::Sent(uint32_t request, Clock::time_point sent, Clock::duration life, uint32_t key)
{
    // Tries are appended as they are sent, and the other methods count on that order: front is the
    // oldest, back the newest. The third field is when this answer's life ends; answered and
    // broken start as false.
    tries.push_back({request, sent, sent + life, false, false, key});
}

void BASE_COMM::Owed_Ledger::Unsent(uint32_t request)
{
    // Takes back the newest try only, and only if it is this request's, so a failed send cannot
    // remove what another request is owed.
    if (!tries.empty() && tries.back().request == request) tries.pop_back();
}

void BASE_COMM::Owed_Ledger::Broken()
{
    if (tries.empty()) return;   // bytes no try can have asked for: heard for nobody
    // Bytes that make no whole reply are put down to the newest try. From then on Newest_Silent
    // passes it over, and Give_Up needs no silence to let it go.
    tries.back().broken = true;
    stations[Station_Of(tries.back().key)].heard = Clock::now();
}

BASE_COMM::Owed_Ledger::Clock::time_point BASE_COMM::Owed_Ledger::Heard_For(const Try& t) const
{
    // A key that names no single station cannot say who would answer, so the latest sign from any
    // station counts. If none was ever heard, the default time point comes back.
    const size_t s = Station_Of(t.key);
    if (s != 0xFF && s != kUnknown_Station) return stations[s].heard;
    Clock::time_point h{};
    for (const Station& st : stations) h = std::max(h, st.heard);
    return h;
}

// Notes when a station last sent something. The time is capped at now and never moves back, so
// reads reported late or out of order do no harm.
void BASE_COMM::Owed_Ledger::Hear(Clock::time_point read, uint32_t key, uint32_t waiting)
{
    const Clock::time_point heard = std::min(read, Clock::now());
    size_t s = Station_Of(key);
    if (key == 0) {
        // Names no station: heard for the try it may answer, the one waiting, alone (as
        // bytes that are no whole reply are), and for none while no try waits.
        if (waiting == 0 || tries.empty() || tries.back().request != waiting || tries.back().sent > read) return;
        s = Station_Of(tries.back().key);
    }
    stations[s].heard = std::max(stations[s].heard, heard);
}

// Finds the oldest try, sent before the bytes were read, that the reply answers. With tries of
// requests 7, 8 and 8 under one key, and each match paid in turn, the first reply is Other, the
// second Own_Earlier and the third Own.
BASE_COMM::Owed_Ledger::Match BASE_COMM::Owed_Ledger::Find(Clock::time_point read, uint32_t key) const
{
    // If even the oldest try went out after the bytes were read, nobody had asked for them.
    if (tries.empty() || tries.front().sent > read) return {Whose::Nobody, 0};
    // A reply that names no station answers no try it could be told to: not even the
    // waiting one, whose answer it would spend.
    if (key == 0) return {Whose::Unasked, 0};
    size_t at = 0;
    while (at < tries.size() && tries[at].sent <= read && !Comm_Key_Answers(tries[at].key, key)) ++at;
    if (at == tries.size() || tries[at].sent > read) return {Whose::Unasked, 0};
    if (at + 1 == tries.size()) return {Whose::Own, at};
    // The newest try is the one waiting (or the last one's).
    return {tries[at].request == tries.back().request ? Whose::Own_Earlier : Whose::Other, at};
}

// Strikes the matched try from the ledger. m.at is a position, so m must come from Find with no
// change to the ledger in between. A match that belongs to no try is handed back and changes
// nothing.
BASE_COMM::Owed_Ledger::Whose BASE_COMM::Owed_Ledger::Pay(const Match& m)
{
    if (m.whose != Whose::Own && m.whose != Whose::Own_Earlier && m.whose != Whose::Other) return m.whose;
    // A copy, because the loop below moves other tries over its place.
    const Try paid = tries[m.at];
    // Those of its station ahead of it the drive dropped (it answers in order).
    const uint32_t station = paid.key >> 8 & 0xFF;
    // Moves the kept tries forward in their order. The station is in bits 8 to 15 of the key, so
    // 0x0203 is station 2. With stations 1, 2, 1 and the last one paid, the first is dropped as
    // well and only station 2's try stays.
    size_t k = 0;
    for (size_t i = 0; i < tries.size(); ++i) {
        const bool dropped = i < m.at && paid.key != 0 && tries[i].key != 0 && (tries[i].key >> 8 & 0xFF) == station;
        if (i != m.at && !dropped) tries[k++] = tries[i];
    }
    tries.resize(k);
    return m.whose;
}

bool BASE_COMM::Owed_Ledger::Owes_Others(uint32_t request) const
{
    return std::any_of(tries.begin(), tries.end(), [request](const Try& t) { return t.request != request; });
}

// Marks the tries but keeps them, since answers to the repeats may still be on their way.
void BASE_COMM::Owed_Ledger::Answered(uint32_t request)
{
    for (Try& t : tries)
        if (t.request == request) t.answered = true;
}

// Marks, for each station, its newest try that is neither answered nor broken. Silent tries for
// stations 1, 2, 1 give false, true, true. The result goes by position and is good only until the
// ledger changes.
std::vector<bool> BASE_COMM::Owed_Ledger::Newest_Silent() const
{
    std::vector<bool> newest(tries.size(), false);
    std::vector<size_t> seen;   // the stations met, newest first
    for (size_t i = tries.size(); i-- > 0;) {
        const Try& t = tries[i];
        if (t.answered || t.broken) continue;
        const size_t s = Station_Of(t.key);
        if (std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
        seen.push_back(s);
        newest[i] = true;
    }
    return newest;
}

// The latest moment up to which a try waited for could still be answered. With no such try the
// default time point comes back, and the callers' other limits decide.
BASE_COMM::Owed_Ledger::Clock::time_point BASE_COMM::Owed_Ledger::Drain_End(Clock::duration one_try,
                                                                            Clock::duration life, int station) const
{
    Clock::time_point end{};
    const std::vector<bool> newest = Newest_Silent();
    for (size_t i = 0; i < tries.size(); ++i) {
        const Try& t = tries[i];
        if (!Waited_For(t, station)) continue;
        const Clock::time_point heard = Heard_For(t);
        // A life includes one try's wait on top of the drain time, so taking it off here leaves
        // the drain time counted from the sending.
        end = std::max(end, t.until - one_try);
        // Left behind an answer without its own: given up only after a life of silence.
        if (!t.answered && !t.broken && !newest[i] && heard > t.sent) end = std::max(end, heard + life);
    }
    return end;
}

// Removes tries whose answer is no longer expected and returns how many. A silent try goes only if
// its station was heard after it was sent and has then been quiet for a life: with a life of 1500
// ms, sent at 0 and heard at 400, it stays until 1900. If nothing was heard since, it stays owed.
int BASE_COMM::Owed_Ledger::Give_Up(Clock::time_point now, Clock::duration one_try, Clock::duration life)
{
    const size_t before = tries.size();
    // Decided for every try before any is moved: the newest silent ones are known by their place.
    const std::vector<bool> newest = Newest_Silent();
    std::vector<bool> gone;
    gone.reserve(tries.size());
    for (size_t i = 0; i < tries.size(); ++i) {
        const Try& t = tries[i];
        const Clock::time_point heard = Heard_For(t);
        if (t.answered || t.broken) gone.push_back(t.until - one_try <= now);
        else gone.push_back(heard > t.sent && heard + life <= now && (newest[i] ? t.until : t.until - one_try) <= now);
    }
    // k never runs ahead of i, so moving tries within the same vector overwrites none still to be
    // looked at, and gone still matches the old positions.
    size_t k = 0, i = 0;
    for (Try& t : tries)
        if (!gone[i++]) tries[k++] = t;
    tries.resize(k);
    return int(before - tries.size());
}

std::chrono::milliseconds BASE_COMM::One_Try_Wait()
{
    // The time-out is raised to at least 1 ms, so zero or a negative setting never reaches the
    // unsigned conversion.
    return std::chrono::milliseconds(platform::reply_wait_ms(uint32_t(std::max(Try_Timeout_Ms(), 1))));
}

// The greater of four time-outs and the platform's reply wait, plus one try's wait. With a
// time-out of 300 ms and a platform wait of 300, that is 1200 + 300 = 1500.
int BASE_COMM::Owed_Answer_Life_Ms()
{
    const int own = std::max(Try_Timeout_Ms(), 0);
    const int drain = std::max(4 * own, int(platform::reply_wait_ms(uint32_t(own))));
    return drain + int(One_Try_Wait().count());
}

void BASE_COMM::Try_Sent(uint32_t request, Owed_Ledger::Clock::time_point sent, uint32_t key)
{
    // Worked out anew for each try, so a changed time-out applies to later tries and leaves those
    // in the ledger alone.
    const auto life = std::chrono::milliseconds(Owed_Answer_Life_Ms());
    With_Ledger([&](Owed_Ledger& l) { l.Sent(request, sent, life, key); });
}

void BASE_COMM::Pay_Line_Replies(uint8_t* buf, int& have, Reply_Cut (*cut)(const uint8_t*, int),
                                 Owed_Ledger::Clock::time_point read)
{
    // Cuts the bytes into replies and pays for the good ones. A size of 0 means an unfinished
    // reply, kept for the next read; a negative size drops all that is left. With 20 bytes holding
    // two replies of 8, at reaches 16 and the last 4 move to the front.
    int at = 0;
    while (at < have) {
        const Reply_Cut c = cut(buf + at, have - at);
        if (c.size == 0) break;
        if (c.size < 0) {
            at = have;
            break;
        }
        if (c.good) Ledger.Paid(read, c.key);
        at += c.size;
    }
    if (at > 0 && at < have) std::memmove(buf, buf + at, size_t(have - at));
    have -= at;
}

void BASE_COMM::Drain_Owed_Answers(int station)
{
    using Clock = Owed_Ledger::Clock;
    // With nothing owed there is nothing to wait for: what came meanwhile is dropped as
    // the request goes out (Take_Line_Replies before each send).
    if (!bOpen || !Ledger.Owes_For(station)) return;
    const auto one = One_Try_Wait();
    const auto life = std::chrono::milliseconds(Owed_Answer_Life_Ms());
    // Each arrival extends the wait, so this sets its end for a line that never falls quiet. With
    // a life of 1500 and a try of 300 it is 4800 ms.
    const auto last_chance = Clock::now() + 3 * life + one;
    const size_t owed = Ledger.tries.size();
    auto heard = Clock::time_point{};
    for (;;) {
        const auto now = Clock::now();
        // Waits as long as the ledger asks, and at least one try's time after the last bytes, in
        // case more follow. Worked out again on each pass, because paid answers shorten it.
        const auto until = std::min(std::max(Ledger.Drain_End(one, life, station), heard + one), last_chance);
        if (!Ledger.Owes_For(station) || !bOpen || now >= until) break;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        // The cast cuts to whole milliseconds, so the last 0.4 ms would become 0 and the loop
        // would spin; hence at least 1.
        if (Take_Line_Replies(int(std::max<int64_t>(wait, 1)))) heard = Clock::now();
    }
    // A last look without waiting, for what arrived as the loop ended.
    if (bOpen) Take_Line_Replies(0);
    // Counted before Give_Up runs, so that answers paid and answers given up are reported apart.
    if (const size_t paid = owed - Ledger.tries.size(); paid > 0)
        ErrMsg::Log_Trace("Answers owed to an earlier request were paid and dropped before request " +
                          std::to_string(nRequest_Number) + ": " + std::to_string(paid));
    if (const int n = Ledger.Give_Up(Clock::now(), one, life); n > 0)
        ErrMsg::Log_Trace("Answers given up on before request " + std::to_string(nRequest_Number) + ": " +
                          std::to_string(n));
}

// The same wait for a link whose own loop does the reading. The caller holds lk, which each wait
// gives up meanwhile; heard and passes are references because the loop changes them during those
// waits.
void BASE_COMM::Wait_Owed_Answers(std::unique_lock<std::mutex>& lk, std::condition_variable& cv,
                                  const Owed_Ledger::Clock::time_point& heard, const uint64_t& passes,
                                  const std::function<bool()>& pending, int station)
{
    using Clock = Owed_Ledger::Clock;
    const auto one = One_Try_Wait();
    const auto life = std::chrono::milliseconds(Owed_Answer_Life_Ms());
    const auto last_chance = Clock::now() + 3 * life + one;
    // Reads of the loop waited for, to let it take what the port holds: a few, since a
    // scope stream keeps bytes coming for ever.
    constexpr int kLooks = 4;
    int looks = 0;
    for (;;) {
        if (!bOpen) break;
        const auto now = Clock::now();
        if (now >= last_chance) break;
        if (Ledger.Owes_For(station)) {
            const auto until = std::min(std::max(Ledger.Drain_End(one, life, station), heard + one), last_chance);
            if (now < until) {
                // Whatever ends the wait, the state is judged again from the top, so a needless
                // wake-up does no harm.
                cv.wait_until(lk, until);
                continue;
            }
        }
        // Bytes on the line that the receive loop has not read yet came before this
        // request: it reads them (and pays or drops what they hold) before the request is
        // sent. A loop behind on a busy machine gets a try's time for each read.
        if (looks < kLooks && pending()) {
            ++looks;
            // A changed count shows that the loop has finished a read since this look; closing the
            // link ends the wait as well.
            const uint64_t before = passes;
            cv.wait_until(lk, std::min(now + one, last_chance), [&] { return passes != before || !bOpen; });
            continue;
        }
        break;
    }
    if (const int n = Ledger.Give_Up(Clock::now(), one, life); n > 0)
        ErrMsg::Log_Trace("Answers given up on before request " + std::to_string(nRequest_Number) + ": " +
                          std::to_string(n));
}

// ---- dispatchers ----
bool BASE_COMM::Read_N(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    // The lambdas capture by reference, which holds because Dispatch runs them before it returns.
    // The same goes for the requests below.
    return Dispatch(1003010, 1003020, Attempts::While_Open, true, "Read_N", st,
                    [&] { return Read_N_ASCII(st, start, count, out); },
                    [&] { return Read_N_RTU(st, start, count, out); });
}

bool BASE_COMM::Write_1(uint8_t st, uint16_t reg, uint16_t value)
{
    return Dispatch(1006010, 1006020, Attempts::At_Least_One, true, "Write_1", st,
                    [&] { return Write_1_ASCII(st, reg, value); },
                    [&] { return Write_1_RTU(st, reg, value, true); });
}

// Goes straight to the RTU variant, whatever the mode, with the last argument false. It passes by
// Dispatch, so there is one try, no wait for owed answers and no effect on the silent run.
bool BASE_COMM::Write_1_No_Reply(uint8_t st, uint16_t reg, uint16_t value) { return Write_1_RTU(st, reg, value, false); }

bool BASE_COMM::Write_N(uint8_t st, uint16_t start, uint16_t count, const uint16_t* values)
{
    return Dispatch(1016010, 1016020, Attempts::While_Open, true, "Write_N", st,
                    [&] { return Write_N_ASCII(st, start, count, values); },
                    [&] { return Write_N_RTU(st, start, count, values); });
}

// Refused outright, whatever the mode; the two No_Reply variants further down are not called from
// here.
bool BASE_COMM::Write_N_No_Reply(uint8_t, uint16_t, uint16_t, const uint16_t*)
{
    Set_Base_Err(1006544);
    return false;
}

bool BASE_COMM::Read_File_Record(uint8_t st, uint16_t file, uint16_t rec, uint16_t count, uint16_t* out)
{
    return Dispatch(1020010, 1020020, Attempts::While_Open, true, "Read_File_Record", st,
                    [&] { return Read_File_Record_ASCII(st, file, rec, count, out); },
                    [&] { return Read_File_Record_RTU(st, file, rec, count, out); });
}

bool BASE_COMM::Read_2B0E(uint8_t st, uint8_t code, uint8_t obj, std::string& out)
{
    return Dispatch(1043010, 1043020, Attempts::While_Open, true, "Read_2B0E", st,
                    [&] { return Read_2B0E_ASCII(st, code, obj, out); },
                    [&] { return Read_2B0E_RTU(st, code, obj, out); });
}

// rlen comes in as the size of reply and goes out as the length received, never negative or above
// that size. With room for 64 and a reported 80 it gives 64, and the next attempt is offered 64
// again. Refusals do not end the tries here, as stop_on_exception is false.
bool BASE_COMM::QIP_4707_Forward(uint8_t st, uint16_t len, const uint8_t* data, int& rlen, uint8_t* reply)
{
    // The capacity is the caller's alone: whatever length an attempt reports (a reply's
    // own, refused or not) is its result and never the next attempt's capacity.
    const int capacity = rlen > 0 ? rlen : 0;
    rlen = 0;
    // Takes the variant as a member pointer, so both modes share the length handling. Calling a
    // virtual method through such a pointer still reaches the link class's override.
    auto attempt = [&](auto variant) {
        int n = capacity;
        const bool r = (this->*variant)(st, len, data, n, reply);
        rlen = n < 0 ? 0 : n > capacity ? capacity : n;
        return r;
    };
    return Dispatch(1071010, 1071020, Attempts::At_Least_One, false, "QIP_4707_Forward", st,
                    [&] { return attempt(&BASE_COMM::QIP_4707_Forward_ASCII); },
                    [&] { return attempt(&BASE_COMM::QIP_4707_Forward_RTU); });
}

bool BASE_COMM::Read_Low_Scope(uint8_t, uint8_t, uint8_t, uint8_t*) { return false; }

bool BASE_COMM::Read_DeviceID(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2)
{
    return Dispatch(1103010, 1103020, Attempts::At_Least_One, true, "Read_DeviceID", st,
                    [&] { return Read_DeviceID_ASCII(st, w0, w1, w2); },
                    [&] { return Read_DeviceID_RTU(st, w0, w1, w2); });
}

bool BASE_COMM::Send_SW_Reboot(uint8_t st, uint16_t code, uint16_t& reply)
{
    // Raising: on a closed link nothing is tried, and a failure is logged with its nErr_COM.
    return Dispatch(1112010, 1112020, Attempts::Raising, true, "Send_SW_Reboot", st,
                    [&] { return Send_SW_Reboot_ASCII(st, code, reply); },
                    [&] { return Send_SW_Reboot_RTU(st, code, reply); });
}

bool BASE_COMM::Read_CFG(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    return Dispatch(1240010, 1240020, Attempts::Raising, true, "Read_CFG", st,
                    [&] { return Read_CFG_ASCII(st, start, count, out); },
                    [&] { return Read_CFG_RTU(st, start, count, out); });
}

bool BASE_COMM::DownLoad(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values)
{
    return Dispatch(1245010, 1245020, Attempts::At_Least_One, true, "DownLoad", st,
                    [&] { return DownLoad_ASCII(st, sub, addr, count, values); },
                    [&] { return DownLoad_RTU(st, sub, addr, count, values); });
}

bool BASE_COMM::UpLoad(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out)
{
    return Dispatch(1246010, 1246020, Attempts::At_Least_One, true, "UpLoad", st,
                    [&] { return UpLoad_ASCII(st, sub, addr, count, out); },
                    [&] { return UpLoad_RTU(st, sub, addr, count, out); });
}

bool BASE_COMM::Read_FE(uint8_t st, uint16_t start, uint16_t count, uint16_t* out)
{
    return Dispatch(1254010, 1254020, Attempts::While_Open, true, "Read_FE", st,
                    [&] { return Read_FE_ASCII(st, start, count, out); },
                    [&] { return Read_FE_RTU(st, start, count, out); });
}

// ---- base variants: the link class does not provide the request ----
#define BASE_VARIANT(sig, code) \
    bool BASE_COMM::sig        \
    {                          \
        Set_Base_Err(code);    \
        return false;          \
    }
// Each of these records its own number before it fails, so the number in the log tells which
// request and which of the two modes the link class lacks.
BASE_VARIANT(Read_N_ASCII(uint8_t, uint16_t, uint16_t, uint16_t*), 1003144)
BASE_VARIANT(Read_N_RTU(uint8_t, uint16_t, uint16_t, uint16_t*), 1003244)
BASE_VARIANT(Write_1_ASCII(uint8_t, uint16_t, uint16_t), 1006144)
BASE_VARIANT(Write_1_RTU(uint8_t, uint16_t, uint16_t, bool), 1006244)
BASE_VARIANT(Write_N_ASCII(uint8_t, uint16_t, uint16_t, const uint16_t*), 1016144)
BASE_VARIANT(Write_N_RTU(uint8_t, uint16_t, uint16_t, const uint16_t*), 1016244)
BASE_VARIANT(Write_N_No_Reply_ASCII(uint8_t, uint16_t, uint16_t, const uint16_t*), 1006644)
BASE_VARIANT(Write_N_No_Reply_RTU(uint8_t, uint16_t, uint16_t, const uint16_t*), 1006744)
BASE_VARIANT(Read_2B0E_ASCII(uint8_t, uint8_t, uint8_t, std::string&), 1043144)
BASE_VARIANT(Read_2B0E_RTU(uint8_t, uint8_t, uint8_t, std::string&), 1043244)
BASE_VARIANT(Read_DeviceID_ASCII(uint8_t, uint16_t&, uint16_t&, uint16_t&), 1103144)
BASE_VARIANT(Read_DeviceID_RTU(uint8_t, uint16_t&, uint16_t&, uint16_t&), 1103244)
BASE_VARIANT(Read_CFG_ASCII(uint8_t, uint16_t, uint16_t, uint16_t*), 1240144)
BASE_VARIANT(Read_CFG_RTU(uint8_t, uint16_t, uint16_t, uint16_t*), 1240244)
BASE_VARIANT(DownLoad_ASCII(uint8_t, uint8_t, uint16_t, uint16_t, const uint16_t*), 1245144)
BASE_VARIANT(DownLoad_RTU(uint8_t, uint8_t, uint16_t, uint16_t, const uint16_t*), 1245244)
BASE_VARIANT(UpLoad_ASCII(uint8_t, uint8_t, uint16_t, uint16_t, uint16_t*), 1246144)
BASE_VARIANT(UpLoad_RTU(uint8_t, uint8_t, uint16_t, uint16_t, uint16_t*), 1246244)
BASE_VARIANT(Read_FE_ASCII(uint8_t, uint16_t, uint16_t, uint16_t*), 1254144)
BASE_VARIANT(Read_FE_RTU(uint8_t, uint16_t, uint16_t, uint16_t*), 1254244)
#undef BASE_VARIANT

bool BASE_COMM::Read_File_Record_ASCII(uint8_t, uint16_t, uint16_t, uint16_t, uint16_t*) { return false; }
// Unlike the variants above, this one and those below record no error number, so nErr_COM keeps
// what was there before.
bool BASE_COMM::Read_File_Record_RTU(uint8_t, uint16_t, uint16_t, uint16_t, uint16_t*) { return false; }
bool BASE_COMM::QIP_4707_Forward_ASCII(uint8_t, uint16_t, const uint8_t*, int&, uint8_t*) { return false; }
bool BASE_COMM::QIP_4707_Forward_RTU(uint8_t, uint16_t, const uint8_t*, int&, uint8_t*) { return false; }
bool BASE_COMM::Read_Low_Scope_ASCII(uint8_t, uint8_t, uint8_t, uint8_t*) { return false; }
bool BASE_COMM::Read_Low_Scope_RTU(uint8_t, uint8_t, uint8_t, uint8_t*) { return false; }
bool BASE_COMM::Send_SW_Reboot_ASCII(uint8_t, uint16_t, uint16_t&) { return false; }
bool BASE_COMM::Send_SW_Reboot_RTU(uint8_t, uint16_t, uint16_t&) { return false; }
bool BASE_COMM::Send_Raw_Data(int, const uint8_t*) { return false; }
bool BASE_COMM::Recv_Raw_Data(int, uint8_t*, int& count)
{
    // Zeroed so that the caller does not take its buffer for received data.
    count = 0;
    return false;
}

// ---- notices ----
void BASE_COMM::Set_Lost_Reason(const std::string& why)
{
    // The first reason stands: later failures are often only consequences, and a loss already told
    // keeps its text.
    std::lock_guard lk(Lost_Lock);
    if (sLost_Reason_.empty() && !bLost_Noticed_) sLost_Reason_ = why;
}

// True only for the first report of a loss, which is the one to be posted. bLost_Noticed_ holds
// until the link answers or is opened, bLost_Pending_ until Take_Link_Lost fetches the reason.
// Without a recorded reason a general one is made from the caller's number.
bool BASE_COMM::Mark_Link_Lost(int caller)
{
    std::lock_guard lk(Lost_Lock);
    if (bLost_Noticed_) return false;
    bLost_Noticed_ = bLost_Pending_ = true;
    if (sLost_Reason_.empty()) sLost_Reason_ = "The link to the drive was lost (#" + std::to_string(caller) + ")";
    return true;
}

// Lets the next loss be told. A reason not fetched yet is kept, so that a short loss can still be
// explained.
void BASE_COMM::Link_Answered()
{
    std::lock_guard lk(Lost_Lock);
    bLost_Noticed_ = false;
    if (!bLost_Pending_) sLost_Reason_.clear();
}

// A fresh opening drops even a notice nobody has fetched, since it belongs to the former
// connection.
void BASE_COMM::Link_Opened()
{
    std::lock_guard lk(Lost_Lock);
    bLost_Noticed_ = bLost_Pending_ = false;
    sLost_Reason_.clear();
}

// Hands out each notice once. If the link has answered meanwhile, the reason is cleared with it;
// otherwise it stays until the link answers or is opened.
bool BASE_COMM::Take_Link_Lost(std::string& why)
{
    std::lock_guard lk(Lost_Lock);
    if (!bLost_Pending_) return false;
    bLost_Pending_ = false;
    why = sLost_Reason_;
    if (!bLost_Noticed_) sLost_Reason_.clear();
    return true;
}

void BASE_COMM::Notify_Offline()
{
    ErrMsg::Log_Trace("COMM Trace: Notify_Offline ");
    // Closed before anything is posted, so a window that acts on the message finds the closing
    // done. It happens also when the loss was told already.
    CloseCom();
    if (!Mark_Link_Lost(12)) return;   // this loss was told already
    if (hMainWnd) {
        ErrMsg::Log_Trace("COMM Trace: PM Main offline ");
        platform::post(hMainWnd, nMainMsg, COMM_MAIN_OFFLINE, 12);
    }
    if (hScopeWnd) {
        ErrMsg::Log_Trace("COMM Trace: PM SCP offline ");
        platform::post(hScopeWnd, nScopeMsg, COMM_SCOPE_OFFLINE, 0);
    }
}

// Shares the once-only mark with Notify_Offline, so whichever comes first tells the loss. This one
// leaves the link as it is and passes the caller's number to the main window.
void BASE_COMM::Notify_Disconnected(int caller)
{
    ErrMsg::Log_Trace("MMCOM Notify_Disconnected caller=" + std::to_string(caller));
    if (!Mark_Link_Lost(caller)) return;   // this loss was told already
    if (hMainWnd) platform::post(hMainWnd, nMainMsg, COMM_MAIN_DISCONNECTED, caller);
    if (hScopeWnd) platform::post(hScopeWnd, nScopeMsg, COMM_SCOPE_OFFLINE, 0);
}

// Not tied to the loss mark: every call posts again while a scope window is set.
void BASE_COMM::Notify_Scope_No_Data()
{
    if (hScopeWnd) platform::post(hScopeWnd, nScopeMsg, COMM_SCOPE_NO_DATA, 0);
}

void BASE_COMM::Post_Main_Msg(platform::WPARAM w, platform::LPARAM l)
{
    if (hMainWnd) platform::post(hMainWnd, nMainMsg, w, l);
}

void BASE_COMM::Post_Scope_Msg(platform::WPARAM w, platform::LPARAM l)
{
    if (hScopeWnd) platform::post(hScopeWnd, nScopeMsg, w, l);
}

// ---- errors ----
std::string BASE_COMM::Get_Err_Msg()
{
    // An int takes at most 11 characters, so the text fits with room to spare.
    char b[40];
    std::snprintf(b, sizeof b, "CERR#%d ", nErr_COM.load());
    return b + ErrMsg::Last_Msg_Text.get_own();
}

std::string BASE_COMM::Get_Err_Words()
{
    return Comm_Failure_Words(nErr_COM.load(), Is_Open(), ErrMsg::Last_Msg_Text.get_own());
}

std::string BASE_COMM::Get_Err_Prefix()
{
    char b[40];
    std::snprintf(b, sizeof b, "CERR#%d, ", nErr_COM.load());
    return b + Get_Err_Detail();
}

// ---- check codes ----
bool BASE_COMM::Add_CRC16(int n)
{
    // n is the length without the check code, and two more bytes must fit behind it.
    if (n < 0 || n + 2 > MB_FRAME_SIZE) return false;
    uint16_t c = Comm_CRC16(TX_MB_Frame, size_t(n));
    // Low byte first, as Modbus RTU sends it: 0x1234 is stored as 34 12. TX_MB_Size is not changed
    // here.
    TX_MB_Frame[n] = uint8_t(c & 0xFF);
    TX_MB_Frame[n + 1] = uint8_t(c >> 8);
    return true;
}

// n leaves out the two check bytes: for a frame of 8 bytes pass 6, and bytes 6 and 7 are compared.
bool BASE_COMM::Chk_CRC16(int n)
{
    if (n < 0 || n + 2 > MB_FRAME_SIZE) return false;
    uint16_t c = Comm_CRC16(RX_MB_Frame, size_t(n));
    return RX_MB_Frame[n] == uint8_t(c & 0xFF) && RX_MB_Frame[n + 1] == uint8_t(c >> 8);
}

// Expects zero-terminated text whose first character is the start mark, which is not summed.
// ":0103" has length 5, so two pairs: 1 + 3 = 4, whose negative as a byte is FC, giving ":0103FC".
// A character that is no hex digit fails the call before anything is written.
bool BASE_COMM::Add_LRC()
{
    size_t len = strnlen(reinterpret_cast<const char*>(TX_MB_Frame), MB_FRAME_SIZE);
    // Room for two digits and the terminator that snprintf writes.
    if (len < 1 || len + 3 > size_t(MB_FRAME_SIZE)) return false;
    uint8_t sum = 0;
    for (size_t i = 0; i < (len - 1) / 2; ++i) {
        int a = hex_val(TX_MB_Frame[1 + 2 * i]), b = hex_val(TX_MB_Frame[2 + 2 * i]);
        if (a < 0 || b < 0) return false;
        sum = uint8_t(sum + (a << 4 | b));
    }
    std::snprintf(reinterpret_cast<char*>(TX_MB_Frame) + len, 3, "%2.2X", unsigned(uint8_t(-sum)));
    return true;
}

// Five characters are not data: the start mark, two check digits and two for the line end.
// ":0103FC" with its line end has length 9, so (9 - 5) / 2 = 2 pairs are summed, and FC is looked
// for at places 5 and 6.
bool BASE_COMM::Chk_LRC()
{
    size_t len = strnlen(reinterpret_cast<const char*>(RX_MB_Frame), MB_FRAME_SIZE);
    if (len < 5) return false;
    uint8_t sum = 0;
    for (size_t i = 0; i < (len - 5) / 2; ++i) {
        int a = hex_val(RX_MB_Frame[1 + 2 * i]), b = hex_val(RX_MB_Frame[2 + 2 * i]);
        if (a < 0 || b < 0) return false;
        sum = uint8_t(sum + (a << 4 | b));
    }
    char want[3];
    std::snprintf(want, sizeof want, "%2.2X", unsigned(uint8_t(-sum)));
    return RX_MB_Frame[len - 4] == uint8_t(want[0]) && RX_MB_Frame[len - 3] == uint8_t(want[1]);
}

// kind must point just behind a length byte, which counts the two sum bytes as well. A length of
// 10 means 8 bytes summed and the sums at kind[8] and kind[9].
bool BASE_COMM::Chk_HCT_Sum(const uint8_t* kind)
{
    const uint8_t L = kind[-1];
    const uint8_t n = uint8_t(L - 2);
    uint8_t c1, c2;
    Comm_HCT_Sum(kind, n, c1, c2);
    return kind[n] == c1 && kind[n + 1] == c2;
}

// The four bytes behind the n data bytes hold the code, lowest first, so n + 4 bytes must be
// readable: 0x11223344 is expected as 44 33 22 11. A negative n counts as 0.
bool BASE_COMM::Chk_crc32(const uint8_t* bytes, int n)
{
    size_t k = n > 0 ? size_t(n) : 0;
    uint32_t c = Comm_CRC32(bytes, k);
    const uint8_t* p = bytes + k;
    return p[0] == uint8_t(c) && p[1] == uint8_t(c >> 8) && p[2] == uint8_t(c >> 16) && p[3] == uint8_t(c >> 24);
}

// Same layout as Chk_crc32 but with the BZIP2 form of the code, and a negative size is refused and
// logged. A mismatch is logged with the received bytes and the computed code.
bool BASE_COMM::Chk_crc32_DovL(const uint8_t* bytes, int n)
{
    try {
        if (n < 0) {
            ErrMsg::Log_Trace("Chk_crc32_DovL() Err! size=" + std::to_string(n));
            return false;
        }
        uint32_t c = Comm_CRC32_BZIP2(bytes, size_t(n));
        const uint8_t* p = bytes + n;
        bool ok = p[0] == uint8_t(c) && p[1] == uint8_t(c >> 8) && p[2] == uint8_t(c >> 16) && p[3] == uint8_t(c >> 24);
        if (!ok) {
            char b[200];
            std::string t = "Chk_crc32_DovL() CRC code of RX   =";
            for (int i = 0; i < 4; ++i) {
                std::snprintf(b, sizeof b, "%02X,", p[i]);
                t += b;
            }
            std::snprintf(b, sizeof b, ", size=%d  CRC code of calc =0x%X (%ul), result=%d", n, c, c, 0);
            ErrMsg::Log_Trace(t + b);
        }
        // Building the log text can throw; the handlers below turn that into false, so the caller
        // sees a failed check and no exception.
        return ok;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("(244) Chk_crc32_DovL() Exc:") + e.what());
    } catch (...) {
        ErrMsg::Log_Trace("(244) Chk_crc32_DovL() UNKE!");
    }
    return false;
}
