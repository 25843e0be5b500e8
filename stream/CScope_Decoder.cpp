/*
 * Turns scope packets into samples in the channel queues. resetScpDecoder binds the queues and
 * sets up the parser; then Decode, Decode_HLT or Decode_MS takes each packet under dec_m_ and
 * picks a loader by the kind byte, with kind 0 being a plain reply that is copied out. The serial
 * and MS loaders read value by value through the parser's set buffer, while the HLT and HLLT
 * loaders describe the packet as columns for Run_Columns. Where packets are numbered, the gap is
 * settled before their own samples are queued. Loaders raise nPoints, from which Finish_Packet
 * makes the data notice.
 */
#include "stream/CScope_Decoder.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"
#include "stream/CQueue_Short.h"
#include "stream/IStream_Capture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <type_traits>

namespace {
constexpr int MAX_IN_BUFF_SIZE = 1024;   // the link's reply buffer
constexpr int32_t SEQ_MOD_HLT = 127;
constexpr int32_t SEQ_MOD_SERIAL = 255;
constexpr int32_t DEV12_SWAPPED_PAIRS = 0x70005;

// Values lie at arbitrary byte offsets in a packet, and memcpy reads them without needing
// alignment. The caller must make sure that sizeof(T) bytes are there.
template <class T>
inline T Load(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Bytes one value of a code takes in the packed rows. A boolean travels as two bytes
// (read as a signed 16-bit value), as the channel configuration counts it.
int Packed_Width(int32_t code)
{
    switch (code) {
    case CDT_INT8:
    case CDT_UINT8: return 1;
    case CDT_INT16:
    case CDT_UINT16:
    case CDT_BOOLEAN: return 2;
    case CDT_INT32:
    case CDT_UINT32:
    case CDT_FLOAT32: return 4;
    case CDT_INT64:
    case CDT_UINT64:
    case CDT_FLOAT64: return 8;
    default: return 0;
    }
}

// The code a value is read with: a boolean reads as a signed 16-bit value.
int32_t Read_Code(int32_t code) { return code == CDT_BOOLEAN ? CDT_INT16 : code; }

// An integer column's values are always finite, so its queue keeps the block extremes as
// it writes them; a floating-point one may hold a NaN or an infinity and takes the check.
template <class T, class ValueAt>
void Push_Values(CQueue_Short* q, int64_t n, ValueAt value_at)
{
    if constexpr (std::is_integral_v<T>) q->Push_Finite_Generated(n, 1, value_at);
    else q->Push_Generated(n, 1, value_at);
}

// Reads units rows that lie ostride bytes apart, each with inner values istride bytes apart. With
// inner 2, istride 2 and ostride 12, value 5 is item 1 of row 2 and comes from base + 26.
template <class T>
void Push_Column(CQueue_Short* q, const uint8_t* base, int64_t units, int64_t ostride, int32_t inner, int32_t istride)
{
    if (inner == 1) {
        Push_Values<T>(q, units, [=](int64_t j) { return double(Load<T>(base + j * ostride)); });
    } else {
        Push_Values<T>(q, units * inner, [=](int64_t j) {
            const int64_t u = j / inner, i = j % inner;
            return double(Load<T>(base + u * ostride + i * istride));
        });
    }
}

std::string Fmt(const char* f, long long a, long long b)
{
    char t[160];
    std::snprintf(t, sizeof t, f, a, b);
    return t;
}

std::string Fmt3(const char* f, long long a, long long b, long long c)
{
    char t[160];
    std::snprintf(t, sizeof t, f, a, b, c);
    return t;
}

// The text must match exactly, case included. Unknown text gives CDT_NONE, whose width is 0, so
// the row loaders make no column for the channel and count no bytes for it.
int32_t Code_Of_Text(const std::string& s)
{
    static const struct {
        const char* t;
        int32_t c;
    } tab[] = {{"int8", CDT_INT8},       {"int16", CDT_INT16},     {"int32", CDT_INT32},   {"int64", CDT_INT64},
               {"uint8", CDT_UINT8},     {"uint16", CDT_UINT16},   {"uint32", CDT_UINT32}, {"uint64", CDT_UINT64},
               {"float32", CDT_FLOAT32}, {"float", CDT_FLOAT32},   {"float64", CDT_FLOAT64},
               {"double", CDT_FLOAT64},  {"boolean", CDT_BOOLEAN}};
    for (const auto& e : tab)
        if (s == e.t) return e.c;
    ErrMsg::Log_Trace("CScope_Decoder::Setup_Paraer() Alert CH Type is CDT_NONE!");
    return CDT_NONE;
}

void Log_Unke(const char* method, int line)
{
    ErrMsg::Last_Err_Text = "UNKE";
    ErrMsg::Log_Err(400, "UNKE", "", method, line);
}

// The same under the calling method's own name and the line of the call.
void Log_Unke(const std::source_location& where = std::source_location::current())
{
    ErrMsg::Last_Err_Text = "UNKE";
    ErrMsg::Log_Err(400, "UNKE", ErrMsg::Name_At::Second, where);
}
} // namespace

// ---------------------------------------------------------------- life and set-up
CScope_Decoder::CScope_Decoder() : pNotify(std::make_unique<COMM_NOTIFY>()) {}

CScope_Decoder::~CScope_Decoder() = default;

// The queues are borrowed: clearing the table drops the pointers and leaves the queues themselves
// alone.
void CScope_Decoder::Release_Tables()
{
    pCH_Que.clear();
    pFillInfo.clear();
    nCH_Count = 0;
}

// Taking dec_m_ waits for a packet that is being decoded. Once this returns, the tables hold no
// queue pointer and scope packets are refused until the next bind.
void CScope_Decoder::Unbind_CH_Que()
{
    std::lock_guard lk(dec_m_);
    bReady = false;
    Release_Tables();
}

int32_t CScope_Decoder::Get_HLT_Frame_Size() const
{
    std::lock_guard lk(dec_m_);
    return int32_t(std::clamp<int64_t>(int64_t(Parser.StreamInfo.nFrameDataSize) + 6, INT32_MIN, INT32_MAX));
}

void CScope_Decoder::Setup_Interpolation(bool enabled, int mode, int value)
{
    std::lock_guard lk(dec_m_);
    Interp.Setup(enabled, mode, value);
}

// The text has a lock of its own, so that it can be read while a packet is being decoded and set
// by code that already holds dec_m_.
std::string CScope_Decoder::Get_Err_Msg() const
{
    std::lock_guard lk(err_m_);
    return strErrMsg;
}

void CScope_Decoder::Set_Err_Msg(const std::string& t)
{
    std::lock_guard lk(err_m_);
    strErrMsg = t;
}

// Starts a new run. A null capture, an unknown rate or a failed bind leaves bReady false, and
// scope packets are then refused.
bool CScope_Decoder::resetScpDecoder(const IStream_Capture* w)
{
    std::lock_guard lk(dec_m_);
    try {
        if (!w) throw platform::app_error("SetCH() failed!");
        bReady = true;
        nPoints = 0;
        int32_t hz = 0;
        if (!w->Stream_Rate_HZ(hz)) throw platform::app_error("Get scope rate HZ failed!");
        nDataSize = w->Stream_Notify_Points();
        nLastKind = 0;
        // Decode passes over the first three packets of kinds 11 to 14 and 25 to 28 after a reset.
        nSkipPktNum = 3;
        // Makes the next numbered packet the new reference, so that the jump from the previous
        // run's number is not taken for a loss.
        bSeqStarted = false;
        nLastPktSeq = 0;
        StopCond.Set_Rate(double(hz) / 1000.0);
        Interp.Reset(w->Stream_Channel_Count());
        // Binding has to come before the parser set-up, which writes into pFillInfo and swaps
        // entries of pCH_Que.
        if (!Bind_Locked(w)) throw platform::app_error("SetCH() failed!");
        Setup_Locked(w);
        nPoints = 0;
        return true;
    } catch (const std::exception& e) {
        bReady = false;
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        Set_Err_Msg(e.what());
    } catch (...) {
        bReady = false;
        Log_Unke();
        Set_Err_Msg("UNKE");
    }
    return false;
}

bool CScope_Decoder::Bind_CH_Que(const IStream_Capture* w)
{
    std::lock_guard lk(dec_m_);
    return Bind_Locked(w);
}

bool CScope_Decoder::Setup_Paraer(const IStream_Capture* w)
{
    std::lock_guard lk(dec_m_);
    return Setup_Locked(w);
}

// The caller holds dec_m_. It is all or nothing: one channel that the capture cannot describe
// empties the tables and clears bReady. A described channel with a null queue is accepted, and the
// loaders then write nothing for it.
bool CScope_Decoder::Bind_Locked(const IStream_Capture* w)
{
    try {
        Release_Tables();
        const int32_t n = w ? std::max<int32_t>(w->Stream_Channel_Count(), 0) : 0;
        pCH_Que.assign(size_t(n), nullptr);
        IStream_Capture::Stream_Channel_Info ch;
        for (int32_t i = 0; i < n; ++i) {
            if (!w->Stream_Channel(i, ch)) {
                ErrMsg::Log_Trace("Bind_CH_Que() alert: CH is NULL");
                throw platform::app_error("CH is NULL in Bind_CH_Que()!");
            }
            pCH_Que[size_t(i)] = ch.queue;
        }
        pFillInfo.assign(size_t(n), SCP_FILL_INFO{});
        nCH_Count = n;
        // cols_ is rebuilt for each packet that uses columns; room reserved here spares most of
        // those rebuilds an allocation.
        cols_.reserve(size_t(n) + 16);
        bReady = true;
        return true;
    } catch (...) {
        Release_Tables();
        bReady = false;
        Log_Unke("CScope_Decoder::Bind_CH_Que", __LINE__);
        return false;
    }
}

// The caller holds dec_m_ and passes a capture that is not null. The layout decides what is filled
// in: readers for the set buffer, or type codes and rates for the column loaders.
bool CScope_Decoder::Setup_Locked(const IStream_Capture* w)
{
    try {
        using Layout = IStream_Capture::Stream_Layout_Kind;
        const int32_t n = w->Stream_Channel_Count();
        if (!Parser.initAllocation(n)) throw std::bad_alloc();
        Parser.Clear_Buffer();
        IStream_Capture::Stream_Channel_Info ch;
        const Layout layout = w->Stream_Layout();
        if (layout == Layout::Type_405) {
            Parser.Setup_Type_405();
        } else if (layout == Layout::HLT) {
            for (int32_t i = 0; i < n; ++i)
                if (w->Stream_Channel(i, ch)) Parser.Decide_CH_Get_Func_HLT(i, ch.is_32bit);
        } else if (layout == Layout::HLLT) {
            Parser.StreamInfo = w->Stream_Info();
            const int64_t span = Parser.StreamInfo.nFrameSpan;
            for (int32_t i = 0; i < n; ++i) {
                if (!w->Stream_Channel(i, ch)) continue;
                // The zeros that one lost T30 packet stands for on this channel: a sample_hzk of 4
                // and a span of 10 give 40.
                const int64_t fill = int64_t(ch.sample_hzk) * span;
                if (size_t(i) < pFillInfo.size()) pFillInfo[size_t(i)].nFillPerLostPkt = fill < 0 ? 0 : fill;
                Parser.pSampleHZK[size_t(i)] = ch.sample_hzk;
                Parser.pDataType[size_t(i)] = Code_Of_Text(ch.data_type);
            }
        } else {
            for (int32_t i = 0; i < n; ++i)
                if (w->Stream_Channel(i, ch)) Parser.Decide_CH_Get_Func(i, ch.is_32bit);
        }
        if (w->Stream_Device_Code() == DEV12_SWAPPED_PAIRS) {
            // Each pair only when both channels exist in the queue table and the parser.
            const int32_t lim = std::min<int32_t>(nCH_Count, Parser.nCount);
            // Exchanges queues and type codes but leaves readers and positions where they are, so
            // what is read at position 1 goes to channel 2's queue and the other way round. The
            // queue table is changed in place: a second set-up without a new bind would swap the
            // queues back.
            const auto swap_pair = [&](int a, int b) {
                if (a >= lim || b >= lim) return;
                std::swap(pCH_Que[size_t(a)], pCH_Que[size_t(b)]);
                std::swap(Parser.pDataType[size_t(a)], Parser.pDataType[size_t(b)]);
            };
            swap_pair(1, 2);
            if (n > 4) swap_pair(5, 6);
        }
        return true;
    } catch (...) {
        Log_Unke("CScope_Decoder::Setup_Paraer", __LINE__);
        return false;
    }
}

// ---------------------------------------------------------------- entry operations
bool CScope_Decoder::Copy_Reply(int type, int len, int rlen, const uint8_t* src, int32_t src_bytes, uint8_t* reply,
                                int& count)
{
    // During a run, a reply of type 2 or 6 is booked as one lost packet, which the interpolation
    // fills in later, unless the last scope packet was of kind 16.
    if (nScopeRun == 1 && (type == 2 || type == 6)) {
        pNotify->Post_Data(SCP_DEC_REPLY_WHILE_RUN, 1);
        if (nLastKind != 16) Interp.Set_Lost_Pkt_Num(1);
    }
    // Types 4 and 7 give the byte count in rlen; for the others it is len less 3, so a len of 10
    // copies 7 bytes.
    int n = (type == 4 || type == 7) ? rlen : len - 3;
    if (n < 0) n = 0;
    // A count equal to the buffer size is refused as well: 1023 bytes pass, 1024 do not, and count
    // stays 0.
    if (n >= MAX_IN_BUFF_SIZE) {
        ErrMsg::Log_Trace("Fatal Error! Modbus size exceeds MAX_IN_BUFF_SIZE!");
        return false;
    }
    // Never past the frame the link cut.
    n = std::min(n, std::max(src_bytes, 0));
    if (n > 0) std::memcpy(reply, src, size_t(n));
    count = n;
    return true;
}

bool CScope_Decoder::Refuse_Not_Ready(uint8_t kind, const char* text)
{
    pNotify->Post_Data(SCP_DEC_NOT_READY, kind);
    Set_Err_Msg(text);
    return false;
}

void CScope_Decoder::Add_Points(int64_t n)
{
    // Added in 64 bits and clamped, so a huge fill cannot wrap nPoints to a negative number.
    const int64_t v = int64_t(nPoints) + n;
    nPoints = int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Points gather over several packets, and one notice carries the whole total. With a size of 100
// and 32 points per packet, the fourth packet posts 128, and counting starts again at 0 rather
// than at the 28 left over.
void CScope_Decoder::Finish_Packet(uint8_t kind)
{
    nLastKind = kind;
    if (nPoints >= nDataSize.load(std::memory_order_relaxed)) {
        pNotify->Post_Data(SCP_DEC_DATA, nPoints);
        nPoints = 0;
    }
}

// For scope kinds len carries the sequence number; it is a length for kind 0 alone. The loaders'
// results are not looked at, so a refused packet or an unknown kind still passes through
// Finish_Packet and returns true.
bool CScope_Decoder::Decode_HLT(int type, int len, uint8_t kind, int rlen, const uint8_t* src, int32_t src_bytes,
                                uint8_t* reply, int& count)
{
    count = 0;
    std::lock_guard lk(dec_m_);
    try {
        if (kind == 0) return Copy_Reply(type, len, rlen, src, src_bytes, reply, count);
        if (!bReady)
            return Refuse_Not_Ready(kind, "Data Queue is not setup!  Got SCP packet but CH queue is not read! ");
        const int64_t n = std::max<int32_t>(src_bytes, 0);
        switch (kind) {
        case 5: Load_Fixed_HLT(kind, len, src, n, "CScope_Decoder::Load_Data_05K_HLT"); break;
        case 6: Load_Fixed_HLT(kind, len, src, n, "CScope_Decoder::Load_Data_1K_HLT"); break;
        case 7: Load_Fixed_HLT(kind, len, src, n, "CScope_Decoder::Load_Data_2K_HLT"); break;
        case 8: Load_Fixed_HLT(kind, len, src, n, "CScope_Decoder::Load_Data_4K_HLT"); break;
        case 9: Load_Fixed_HLT(kind, len, src, n, "CScope_Decoder::Load_Data_8K_HLT"); break;
        case 10: Load_Fixed_HLT(kind, len, src, n, "CScope_Decoder::Load_Data_16K_HLT"); break;
        case 48: Load_Data_Dynamic_HLLT_T30_By_CH(kind, len, src, n); break;
        default:
            if (kind >= 32 && kind <= 39) Load_Data_Dynamic_HLLT(kind, len, src, n);
            break;
        }
        Finish_Packet(kind);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = std::string("EXCP C : ") + e.what();
        ErrMsg::Log_Err(400, ErrMsg::Last_Err_Text.get_own(), ErrMsg::Name_At::Second);
    } catch (...) {
        ErrMsg::Last_Err_Text = "UNKE C";
        ErrMsg::Log_Err(400, "UNKE C", ErrMsg::Name_At::Second);
    }
    return false;
}

// As in Decode_HLT, len is the sequence number of a scope packet. Kinds other than 9 and 10 load
// nothing but still become nLastKind.
bool CScope_Decoder::Decode_MS(int type, int len, uint8_t kind, int rlen, const uint8_t* src, int32_t src_bytes,
                               uint8_t* reply, int& count)
{
    count = 0;
    std::lock_guard lk(dec_m_);
    try {
        if (kind == 0) return Copy_Reply(type, len, rlen, src, src_bytes, reply, count);
        if (!bReady) return Refuse_Not_Ready(kind, "Data Queue is not setup!");
        const int64_t n = std::max<int32_t>(src_bytes, 0);
        if (kind == 9) Load_Data_16CH_MS(len, src, n);
        else if (kind == 10) Load_Data_8CH_MS(len, src, n);
        Finish_Packet(kind);
        return true;
    } catch (...) {
        Log_Unke();
    }
    return false;
}

// ---------------------------------------------------------------- lost packets
int64_t CScope_Decoder::Lost_Packets(int64_t seq, int m)
{
    // The first number after a reset has nothing to be compared with and counts as no loss.
    if (!bSeqStarted) {
        bSeqStarted = true;
        nLastPktSeq = int32_t(seq);
        return 0;
    }
    const int64_t last = nLastPktSeq;
    nLastPktSeq = int32_t(seq);
    if (seq == last) return 0;
    // Works for numbers that run from 0 to m inclusive. With m = 255, 250 to 253 gives 3 - 1 = 2
    // lost. After a wrap nothing is subtracted: 255 to 0 gives 0, and 254 to 1 gives 2, for 255
    // and 0. A step up by exactly m, such as 0 to 255, gives -1.
    int64_t d = std::llabs(seq - last + m) % m;
    if (seq > last) d -= 1;
    return d;
}

bool CScope_Decoder::Lost_Refused(int64_t lost, int64_t seq)
{
    // By now Lost_Packets has stored the refused packet's number, so the next packet is measured
    // from it.
    if (lost >= 0) return false;
    ErrMsg::Log_Trace(Fmt("lostPktNum=%lld pktSeq=%lld  same pagckage sequence", lost, seq));
    return true;
}

// Each bound queue gets the same number of zeros, which keeps a sample index at the same moment in
// all of them. Tag 0 marks them as filled in.
void CScope_Decoder::Fill_Zeros(int64_t per_queue, int channels)
{
    if (per_queue <= 0) return;
    const int c = std::min(channels, nCH_Count);
    for (int i = 0; i < c; ++i)
        if (CQueue_Short* q = pCH_Que[size_t(i)]) q->Push_Fill(0, 0.0, per_queue);
}

// ---------------------------------------------------------------- column runner
void CScope_Decoder::Run_Columns(const uint8_t* src, int64_t units, int64_t ostride)
{
    // Goes column by column, so each queue gets its values in one bulk append that is published
    // once. No length is checked here: the caller must have limited units so that units * ostride
    // fits into the packet.
    if (units <= 0) return;
    for (const Column& c : cols_) {
        if (c.ch < 0 || c.ch >= nCH_Count) continue;   // no queue: bytes consumed, nothing written
        CQueue_Short* q = pCH_Que[size_t(c.ch)];
        if (!q) continue;
        const uint8_t* b = src + c.off;
        switch (Read_Code(c.code)) {
        // Code -1 stands for a channel whose room is taken by a wider neighbour. Its zeros keep
        // the sample counts equal and carry tag 1, unlike the tag 0 zeros of a lost packet.
        case -1: q->Push_Fill(1, 0.0, units * c.inner); break;
        case CDT_INT8: Push_Column<int8_t>(q, b, units, ostride, c.inner, c.istride); break;
        case CDT_UINT8: Push_Column<uint8_t>(q, b, units, ostride, c.inner, c.istride); break;
        case CDT_INT16: Push_Column<int16_t>(q, b, units, ostride, c.inner, c.istride); break;
        case CDT_UINT16: Push_Column<uint16_t>(q, b, units, ostride, c.inner, c.istride); break;
        case CDT_INT32: Push_Column<int32_t>(q, b, units, ostride, c.inner, c.istride); break;
        case CDT_UINT32: Push_Column<uint32_t>(q, b, units, ostride, c.inner, c.istride); break;
        case CDT_INT64: Push_Column<int64_t>(q, b, units, ostride, c.inner, c.istride); break;
        case CDT_UINT64: Push_Column<uint64_t>(q, b, units, ostride, c.inner, c.istride); break;
        case CDT_FLOAT32: Push_Column<float>(q, b, units, ostride, c.inner, c.istride); break;
        case CDT_FLOAT64: Push_Column<double>(q, b, units, ostride, c.inner, c.istride); break;
        default: break;
        }
    }
}

// ---------------------------------------------------------------- HLLT and T30
bool CScope_Decoder::Load_Data_Dynamic_HLLT(uint8_t, int64_t seq, const uint8_t* src, int64_t n)
{
    try {
        const int64_t lost = Lost_Packets(seq, SEQ_MOD_SERIAL);
        if (Lost_Refused(lost, seq)) return false;
        const int64_t rows_per_frame = std::max<int32_t>(Parser.StreamInfo.nRowsPerFrame, 0);
        if (lost > 0) {
            ErrMsg::Log_Trace(Fmt("lostPktNum=%lld pktSeq=%lld ", lost, seq));
            // A lost frame stands for a full frame of rows: 3 lost frames of 20 rows give 60 zeros
            // per queue and 60 points.
            const int64_t patch = lost * rows_per_frame;
            Fill_Zeros(patch, nCH_Count);
            Add_Points(patch);
            ErrMsg::Log_Trace(Fmt3("lostPktNum=%lld pktSeq=%lld, nPatchSize=%lld ", lost, seq, patch));
        }
        cols_.clear();
        int64_t row = 0;
        int illegal = 0;
        const int32_t chs = std::min(nCH_Count, Parser.nCount);
        for (int32_t i = 0; i < chs; ++i) {
            const int32_t code = Parser.pDataType[size_t(i)];
            if (code > CDT_BOOLEAN || code < CDT_NONE) {
                ++illegal;
                continue;
            }
            const int w = Packed_Width(code);
            if (w == 0) continue;
            // row is both the offset of this column and the running row size. INT16, FLOAT32 and
            // INT8 start at 0, 2 and 6 and make a row of 7 bytes; a channel that was passed over
            // above adds nothing.
            cols_.push_back({i, code, row, 1, 0});
            row += w;
        }
        // Whole rows only, so that every channel receives the same count.
        int64_t rows = rows_per_frame;
        // With a row of 7 bytes, 100 bytes received and 20 rows expected, 14 rows are read and the
        // last 2 bytes are left. With no columns at all row is 0, and the division has to be
        // avoided.
        if (row > 0) rows = std::min(rows, n / row);
        for (int64_t r = 0; r < rows * illegal; ++r)
            ErrMsg::Log_Trace("Alert! CScope_Decoder::Load_Data_Dynamic_HLLT() CH data type is illegal");
        Run_Columns(src, rows, row);
        const int64_t expected = int64_t(Parser.StreamInfo.nRowBytes) * rows_per_frame;
        const int64_t taken = rows * row;
        if (taken != expected)
            ErrMsg::Log_Trace(Fmt("Parse one frame size error! real FrameSize=%lld, acc_bytes=%lld", expected, taken));
        Add_Points(rows);
        return true;
    } catch (...) {
        Log_Unke();
        return false;
    }
}

// In this layout a row holds a run of pSampleHZK values for each channel in turn. Channels may
// therefore receive different numbers of samples, and a loss is filled from each channel's own
// nFillPerLostPkt.
bool CScope_Decoder::Load_Data_Dynamic_HLLT_T30_By_CH(uint8_t, int64_t seq, const uint8_t* src, int64_t n)
{
    try {
        const int64_t lost = Lost_Packets(seq, SEQ_MOD_SERIAL);
        if (Lost_Refused(lost, seq)) return false;
        if (lost > 0) {
            ErrMsg::Log_Trace(Fmt("lostPktNum=%lld pktSeq=%lld ", lost, seq));
            for (int32_t i = 0; i < nCH_Count; ++i) {
                const int64_t per = pFillInfo[size_t(i)].nFillPerLostPkt * lost;
                if (CQueue_Short* q = pCH_Que[size_t(i)]; q && per > 0) q->Push_Fill(0, 0.0, per);
            }
            if (nCH_Count > 0) Add_Points(pFillInfo[0].nFillPerLostPkt * lost);
        }
        cols_.clear();
        int64_t row = 0;
        int illegal = 0;
        int64_t ch0_per_row = 0;
        const int32_t chs = std::min(nCH_Count, Parser.nCount);
        for (int32_t i = 0; i < chs; ++i) {
            const int32_t code = Parser.pDataType[size_t(i)];
            const int32_t hzk = Parser.pSampleHZK[size_t(i)];
            if (hzk <= 0) continue;
            if (code > CDT_BOOLEAN || code < CDT_NONE) {
                illegal += hzk;
                continue;
            }
            const int w = Packed_Width(code);
            if (w == 0) continue;
            // With 4 INT16 values for channel 0 and 1 INT32 value for channel 1, the runs start at
            // 0 and 8 and the row takes 12 bytes. Five rows then give 20 and 5 samples.
            cols_.push_back({i, code, row, hzk, w});
            if (i == 0) ch0_per_row = hzk;
            row += int64_t(hzk) * w;
        }
        const int64_t rows_per_frame = std::max<int32_t>(Parser.StreamInfo.nRowsPerFrame, 0);
        int64_t rows = rows_per_frame;
        if (row > 0) rows = std::min(rows, n / row);
        if (rows < rows_per_frame)
            ErrMsg::Log_Trace(Fmt("Parse one frame size error! real FrameSize=%lld, acc_bytes=%lld",
                                  row * rows_per_frame, row * rows));
        for (int64_t r = 0; r < rows * illegal; ++r)
            ErrMsg::Log_Trace("Alert! CScope_Decoder::Load_Data_Dynamic_HLLT() CH data type is illegal");
        Run_Columns(src, rows, row);
        // Points are counted in samples of channel 0, so a packet in which channel 0 has no column
        // adds none.
        Add_Points(rows * ch0_per_row);
        return true;
    } catch (...) {
        Log_Unke();
        return false;
    }
}

// ---------------------------------------------------------------- fixed HLT layouts
namespace {
// The code at a channel position of a fixed layout; a position without a channel keeps
// its room in the layout (as a skipped code does) and gets nothing.
constexpr int32_t POS_ABSENT = 1;

// The 8-bit codes pass none of these three tests, and POS_ABSENT has the same value as CDT_INT8.
// All of them end in the last branch of the loader, which keeps the room but makes no column.
bool Is_16(int32_t c) { return c == CDT_INT16 || c == CDT_BOOLEAN || c == CDT_UINT16; }
bool Is_32(int32_t c) { return c == CDT_INT32 || c == CDT_UINT32 || c == CDT_FLOAT32; }
bool Is_64(int32_t c) { return c == CDT_INT64 || c == CDT_UINT64 || c == CDT_FLOAT64; }
// Code as the fixed layouts read it: every 16-bit code reads by its own signedness, a
// boolean as signed 16 bits.
int32_t Fixed_Read_Code(int32_t c) { return c == CDT_BOOLEAN ? CDT_INT16 : c; }
} // namespace

// The lost-packet step of the HLT and MS kinds (sequence modulo 127): false when the
// packet is refused; else each of the sixteen queues gets per_packet zeros per lost packet.
bool CScope_Decoder::Patch_Lost_HLT(int64_t seq, int64_t per_packet)
{
    // The filled zeros are not added to nPoints here, unlike in the HLLT loaders, so they do not
    // bring the next data notice forward.
    const int64_t lost = Lost_Packets(seq, SEQ_MOD_HLT);
    if (Lost_Refused(lost, seq)) return false;
    if (lost > 0) {
        Fill_Zeros(lost * per_packet, 16);
        ErrMsg::Log_Trace(Fmt3("lostPktNum=%lld pktSeq=%lld, nPatchSize=%lld ", lost, seq, lost * per_packet));
    }
    return true;
}

// Describes one repeat of the layout as columns, then cuts the repeats down to what was received
// and runs them. units counts the repeats, stride is the bytes of one, and per_unit the samples
// each channel gets from it.
bool CScope_Decoder::Load_Fixed_HLT(uint8_t kind, int64_t seq, const uint8_t* src, int64_t n, const char* method)
{
    try {
        const int64_t per_packet = kind <= 7 ? 32 : kind == 8 ? 64 : kind == 9 ? 128 : 256;
        if (!Patch_Lost_HLT(seq, per_packet)) return false;
        const int32_t chs = std::min(nCH_Count, Parser.nCount);
        const auto code_at = [&](int j) { return j < chs ? Parser.pDataType[size_t(j)] : POS_ABSENT; };
        cols_.clear();
        int64_t units = 0, stride = 0, per_unit = 1;
        if (kind <= 8) {
            const int slot = kind <= 7 ? 8 : 4;
            int64_t off = 0;
            for (int j = 0; j < 16; ++j) {
                const int32_t c = code_at(j);
                // A CDT_NONE channel gives up its room, while a position past the last channel
                // keeps it. In kind 7 with INT16, NONE and FLOAT32, the columns start at 0 and 8,
                // and the 13 absent positions bring the stride to 120 bytes.
                if (c == CDT_NONE) continue;
                if (Is_16(c) || Is_32(c)) {
                    cols_.push_back({j, Fixed_Read_Code(c), off, 1, 0});
                    off += slot;
                } else if (Is_64(c)) {
                    cols_.push_back({j, c, off, 1, 0});
                    if (kind == 8) {
                        // A 64-bit value covers two of the 4-byte slots, so the next channel has
                        // no bytes of its own: it gets zeros, and ++j steps over it.
                        cols_.push_back({j + 1, -1, 0, 1, 0});
                        ++j;
                        off += 2 * slot;
                    } else {
                        off += slot;
                    }
                } else {
                    off += slot;
                }
            }
            stride = off;
            units = per_packet;
        } else if (kind == 9) {
            int64_t block = 0;
            for (int g = 0; g < 4; ++g) {
                const size_t first = cols_.size();
                int64_t in = 0;
                for (int j = 4 * g; j < 4 * g + 4; ++j) {
                    const int32_t c = code_at(j);
                    if (c == CDT_NONE) continue;
                    // Counts the following channels whose room a wide value takes up, with 2 bytes
                    // per channel: one for 32 bits, three for 64.
                    int zeros = 0;
                    if (Is_16(c)) {
                        cols_.push_back({j, Fixed_Read_Code(c), in, 8, 0});
                        in += 2;
                    } else if (Is_32(c)) {
                        cols_.push_back({j, c, in, 8, 0});
                        in += 4;
                        zeros = 1;
                    } else if (Is_64(c)) {
                        cols_.push_back({j, c, in, 8, 0});
                        in += 8;
                        zeros = 3;
                    } else {
                        in += 2;
                    }
                    // Zeros only into the group's own, existing channels.
                    for (int z = 1; z <= zeros && j + 1 < 4 * g + 4; ++z) cols_.push_back({++j, -1, 0, 8, 0});
                }
                // The size of one repeat is known only after the whole group was scanned, so
                // stride and block offset are entered afterwards. INT16, INT16 and INT32 in group
                // 0 lie at 0, 2 and 4 with a repeat of 8 bytes; channel 3 gets zeros, and eight
                // repeats put the start of group 1 at 64.
                for (size_t k = first; k < cols_.size(); ++k) {
                    cols_[k].istride = int32_t(in);
                    if (cols_[k].code != -1) cols_[k].off += block;
                }
                block += 8 * in;
            }
            stride = block;
            per_unit = 8;
            units = 16;
        } else {   // kind 10
            int64_t block = 0;
            for (int p = 0; p < 4; ++p) {
                const int a = 2 * p, b = 2 * p + 1;
                // The code of the pair's first channel decides for both, and the second one's code
                // is not looked at. CDT_NONE there removes the pair from the layout, room
                // included.
                const int32_t c = code_at(a);
                if (c == CDT_NONE) continue;
                if (Is_16(c)) {
                    const int32_t rc = (c == CDT_UINT16) ? CDT_UINT16 : CDT_INT16;
                    cols_.push_back({a, rc, block, 16, 4});
                    cols_.push_back({b, rc, block + 2, 16, 4});
                    block += 64;
                } else if (Is_32(c)) {
                    cols_.push_back({a, c, block, 16, 4});
                    cols_.push_back({b, -1, 0, 16, 0});
                    block += 64;
                } else if (Is_64(c)) {
                    // Sixteen 64-bit values take 128 bytes, the room of two pairs. The other three
                    // channels get zeros and ++p passes over the next pair; the last pair has none
                    // after it.
                    cols_.push_back({a, c, block, 16, 8});
                    cols_.push_back({b, -1, 0, 16, 0});
                    if (p < 3) {
                        cols_.push_back({a + 2, -1, 0, 16, 0});
                        cols_.push_back({b + 2, -1, 0, 16, 0});
                        ++p;
                    }
                    block += 128;
                } else {
                    block += 64;
                }
            }
            stride = block;
            per_unit = 16;
            units = 16;
        }
        // Whole rows (or blocks) only, so every channel gets the same count.
        if (stride > 0 && units * stride > n) {
            // For kind 10 with a stride of 256, 1000 bytes hold 3 of the 16 blocks, so each
            // channel gets 48 samples instead of 256.
            const int64_t fit = n / stride;
            ErrMsg::Log_Trace(Fmt("Parse one frame size error! real FrameSize=%lld, acc_bytes=%lld", units * stride,
                                  fit * stride));
            units = fit;
        }
        Run_Columns(src, units, stride);
        Add_Points(units * per_unit);
        return true;
    } catch (...) {
        Log_Unke(method, __LINE__);
        return false;
    }
}

// ---------------------------------------------------------------- MS kinds
bool CScope_Decoder::Load_Data_16CH_MS(int64_t seq, const uint8_t* src, int64_t n)
{
    try {
        if (!Patch_Lost_HLT(seq, 16)) return false;
        // A block is 4 groups of 8 chunks of 8 bytes, 256 bytes in all. Sixteen blocks give each
        // channel 128 samples.
        const int64_t blocks = std::min<int64_t>(16, n / 256);
        const int32_t chs = std::min(nCH_Count, 16);
        int ch0 = 0;
        for (int64_t b = 0; b < blocks; ++b)
            for (int g = 0; g < 4; ++g)
                for (int s = 0; s < 8; ++s) {
                    Parser.Copy_Packet_8(src + b * 256 + g * 64 + s * 8);
                    // A chunk holds one sample for each of the group's four channels. This relies
                    // on readers whose positions repeat every four channels, as
                    // Decide_CH_Get_Func_HLT sets them; otherwise group 1 and later would read
                    // outside the 8 bytes just copied.
                    for (int j = 4 * g; j < 4 * g + 4 && j < chs; ++j) {
                        if (CQueue_Short* q = pCH_Que[size_t(j)]) q->Push(double(Parser.Get_CH_Value(j)));
                        if (j == 0) ++ch0;
                    }
                }
        Add_Points(128);
        if (ch0 != 128) ErrMsg::Log_Trace("nNum_Of_CH1=" + std::to_string(ch0) + " != 128");
        return true;
    } catch (...) {
        Log_Unke();
        return false;
    }
}

// Each 8-byte chunk carries two samples of the group's channel pair 2g, 2g + 1: the chunk
// is read through their readers, then its second half (moved to the set's start) again.
bool CScope_Decoder::Load_Data_8CH_MS(int64_t seq, const uint8_t* src, int64_t n)
{
    try {
        if (!Patch_Lost_HLT(seq, 16)) return false;
        // Sixteen blocks with 8 chunks per channel pair, each read twice, make 256 samples per
        // channel.
        const int64_t blocks = std::min<int64_t>(16, n / 256);
        const int32_t chs = std::min(nCH_Count, 8);
        int ch0 = 0;
        const auto read_pair = [&](int g) {
            for (int j = 2 * g; j < 2 * g + 2 && j < chs; ++j) {
                if (CQueue_Short* q = pCH_Que[size_t(j)]) q->Push(double(Parser.Get_CH_Value(j)));
                if (j == 0) ++ch0;
            }
        };
        for (int64_t b = 0; b < blocks; ++b)
            for (int g = 0; g < 4; ++g)
                for (int s = 0; s < 8; ++s) {
                    const uint8_t* chunk = src + b * 256 + g * 64 + s * 8;
                    Parser.Copy_Packet_8(chunk);
                    read_pair(g);
                    Parser.Copy_Packet_4(chunk + 4);
                    read_pair(g);
                }
        Add_Points(256);
        if (ch0 != 256) ErrMsg::Log_Trace("nNum_Of_CH1=" + std::to_string(ch0) + " != 256");
        return true;
    } catch (...) {
        Log_Unke();
        return false;
    }
}

// ---------------------------------------------------------------- serial kinds
struct CScope_Decoder::Serial_Kind {
    const char* method;
    int sets;           // sample sets per packet
    int set_bytes;      // bytes of one set in the packet
    // Must not exceed set_bytes, since the packet is checked in whole sets only. Load_Serial tells
    // 4, 8 and 9 apart and copies 16 bytes for any other number, so a new size needs its own case.
    int copy_bytes;     // bytes copied into the parser's set
    int channels;       // 4 or 8
    bool two_live;      // only channels 0 and 2 carry values; 1 and 3 get 0.0
    bool has_seq;       // sequence number (modulus 255)
    bool lost_notice;   // post the lost count
    bool fill;          // interpolation before each set
    bool stop;          // stop-condition test
    bool points_at_end; // nPoints raised after the last set instead of per set
};

// One loop serves the serial kinds: for each set it fills a pending gap, copies the bytes, then
// reads, queues and tests the channels. The flags in k switch the optional steps on.
bool CScope_Decoder::Load_Serial(const Serial_Kind& k, int64_t seq, const uint8_t* src, int64_t n)
{
    try {
        if (k.has_seq) {
            const int64_t lost = Lost_Packets(seq, SEQ_MOD_SERIAL);
            if (lost < 0) return false;
            if (lost > 0) {
                // Only books the loss. The samples are written by Fill_Gap_Samples in the loop
                // below, ahead of a received set.
                Interp.Set_Lost_Pkt_Num(int(std::min<int64_t>(lost, INT32_MAX)));
                if (k.lost_notice) pNotify->Post_Data(SCP_DEC_LOST, platform::LPARAM(lost));
            }
        }
        // Limits the loop to whole sets that were received: 100 bytes of 16-byte sets give 6, even
        // if the kind has 8.
        const int64_t sets = std::min<int64_t>(k.sets, k.set_bytes > 0 ? n / k.set_bytes : 0);
        const int fill_ch = std::min(k.channels, nCH_Count);
        const int chs = std::min(k.channels, nCH_Count);
        for (int64_t i = 0; i < sets; ++i) {
            // Must run before this set is pushed, or the filled samples would land behind it. The
            // nominal k.sets is passed rather than sets, because a lost packet stands for a full
            // one: two lost packets of 8 sets make 16 samples per channel.
            if (k.fill) Add_Points(Interp.Fill_Gap_Samples(int(i), fill_ch, k.sets, &Parser, pCH_Que.data()));
            const uint8_t* set = src + i * k.set_bytes;
            switch (k.copy_bytes) {
            case 4: Parser.Copy_Packet_4(set); break;
            case 8: Parser.Copy_Packet_8(set); break;
            case 9: Parser.Copy_Packet_9(set); break;
            default: Parser.Copy_Packet_16(set); break;
            }
            bool stopped_here = false;
            for (int c = 0; c < chs; ++c) {
                // A set of these kinds has 4 bytes, and channels 0 and 2 start at bytes 0 and 2 of
                // it. Channels 1 and 3 would start at 4 and 6, past the copied bytes, so they get
                // 0.0 to keep the counts equal.
                const bool live = !k.two_live || c == 0 || c == 2;
                const double v = live ? double(Parser.Get_CH_Value(c)) : 0.0;
                if (CQueue_Short* q = pCH_Que[size_t(c)]) q->Push(v);
                if (k.stop && live && !stopped_here && StopCond.Check_Stop(c, v)) {
                    // The notice does not end the loop: the rest of the packet is still queued.
                    pNotify->Post_Data(SCP_DEC_STOP_REACHED, 0);
                    // With two live channels, channel 2 is not tested in the set whose
                    // channel 0 reported the stop.
                    if (k.two_live) stopped_here = true;
                }
            }
            if (!k.points_at_end) Add_Points(1);
        }
        if (k.points_at_end) Add_Points(sets);
        return true;
    } catch (...) {
        Log_Unke(k.method, __LINE__);
        return false;
    }
}

// For kinds 11 to 14 and 25 to 28 rlen is the sequence number, and kind 16 carries its own in the
// data. Kinds 7 to 10 have none, so no loss is worked out for them.
bool CScope_Decoder::Decode(int type, int len, uint8_t kind, int rlen, const uint8_t* src, int32_t src_bytes,
                            uint8_t* reply, int& count)
{
    count = 0;
    std::lock_guard lk(dec_m_);
    try {
        if (kind == 0) return Copy_Reply(type, len, rlen, src, src_bytes, reply, count);
        if (!bReady) return Refuse_Not_Ready(kind, "Data Queue is not setup!");
        // A dropped packet returns before Finish_Packet, so it changes neither nLastKind nor the
        // points, and its sequence number is not seen.
        if (nDropPktNum.load() > 0) {
            --nDropPktNum;
            return true;
        }
        const int64_t n = std::max<int32_t>(src_bytes, 0);
        // Unlike a dropped packet, a skipped one still reaches Finish_Packet. Its number does not
        // reach Lost_Packets, so the skipped packets themselves are not compared with each other.
        const bool skipping = ((kind >= 11 && kind <= 14) || (kind >= 25 && kind <= 28)) && nSkipPktNum > 0;
        if (skipping) {
            --nSkipPktNum;
        } else {
            // method, sets, set bytes, copied, channels, two live, seq, notice, fill, stop, points at end
            static const Serial_Kind k7{"CScope_Decoder::Load_Data_2K", 2, 32, 16, 8, false, false, false, false, false, false};
            // Sets times set bytes give the payload: 64 bytes for kinds 7 to 10 and 25 to 28, 128
            // for 11 and 12, 160 for 13 and 14. Fewer channels thus mean more samples from the
            // same bytes.
            static const Serial_Kind k8{"CScope_Decoder::Load_Data_8CH", 4, 16, 16, 8, false, false, false, true, true, false};
            static const Serial_Kind k9{"CScope_Decoder::Load_Data_4CH", 8, 8, 8, 4, false, false, false, true, true, false};
            static const Serial_Kind k10{"CScope_Decoder::Load_Data_2CH", 16, 4, 4, 4, true, false, false, true, true, false};
            static const Serial_Kind k11{"CScope_Decoder::Load_Data_8CH_Vel", 8, 16, 16, 8, false, true, true, true, true, false};
            static const Serial_Kind k12{"CScope_Decoder::Load_Data_4CH_Vel", 16, 8, 8, 4, false, true, true, true, true, false};
            static const Serial_Kind k13{"CScope_Decoder::Load_Data_8CH_Vel", 10, 16, 16, 8, false, true, true, true, true, false};
            static const Serial_Kind k14{"CScope_Decoder::Load_Data_4CH_Vel", 20, 8, 8, 4, false, true, true, true, true, false};
            static const Serial_Kind k16{"CScope_Decoder::Load_Data_LSCP", 1, 9, 9, 4, false, true, false, true, true, false};
            static const Serial_Kind k25{"CScope_Decoder::Load_Data_TYPE_0X19", 8, 8, 8, 4, false, true, true, true, true, true};
            static const Serial_Kind k26{"CScope_Decoder::Load_Data_TYPE_0X1A", 16, 4, 4, 4, true, true, true, true, true, true};
            static const Serial_Kind k27{"CScope_Decoder::Load_Data_TYPE_0X1B", 8, 8, 8, 4, false, true, true, true, true, true};
            static const Serial_Kind k28{"CScope_Decoder::Load_Data_TYPE_0X1C", 16, 4, 4, 4, true, true, true, true, true, true};
            switch (kind) {
            case 7: Load_Serial(k7, 0, src, n); break;
            case 8: Load_Serial(k8, 0, src, n); break;
            case 9: Load_Serial(k9, 0, src, n); break;
            case 10: Load_Serial(k10, 0, src, n); break;
            case 11: Load_Serial(k11, rlen, src, n); break;
            case 12: Load_Serial(k12, rlen, src, n); break;
            case 13: Load_Serial(k13, rlen, src, n); break;
            case 14: Load_Serial(k14, rlen, src, n); break;
            case 16:
                pNotify->Post_Data(SCP_DEC_KIND16, 16);
                // The label after the eight value bytes is the sequence number.
                if (n >= 9) Load_Serial(k16, src[8], src, n);
                break;
            case 17:
                // The status goes to PktBuf from index 40 on, clear of the at most 16 bytes that
                // Load_Serial copies to index 1, so neither overwrites the other.
                if (n >= 10) Parser.Copy_Status_10(src);
                break;
            case 25: Load_Serial(k25, rlen, src, n); break;
            case 26: Load_Serial(k26, rlen, src, n); break;
            case 27: Load_Serial(k27, rlen, src, n); break;
            case 28: Load_Serial(k28, rlen, src, n); break;
            default: break;
            }
        }
        Finish_Packet(kind);
        return true;
    } catch (...) {
        Log_Unke();
    }
    return false;
}
