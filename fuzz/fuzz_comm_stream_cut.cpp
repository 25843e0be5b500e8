// The stream links' frame cutting against an oracle. For each stream framing (the threaded
// serial link HCT, the streaming serial link HCTL, the TCP links HLLT and HLT) the input
// describes a stream of whole frames (replies, and sample, scope frames or packets of the
// framing's sizes, their data drawn with marker bytes, lengths and runs of zeros) with
// frames cut short and stray bytes between some of them; the stream is read at random
// points as the link's receive loop reads it (one byte to all of it; the HCT loop no more
// than its head still needs, the TCP loops at most 2,000 bytes a pass), on a clock of the
// target's own: the pauses between two reads inside a whole frame add up to less than the
// link's gap; after a frame cut short, as after stray bytes, the line goes on soon or
// falls quiet for longer than the gap and the time the head's length takes on the line.
// The loop's passes that read nothing run every time its read would have timed out.
//
// What must come out (Frame_Cut, the cutting's own seam): every whole frame, once, whole,
// in order, and nothing else; each one no later than the gap, the longest frame's line
// time and one pass after its own last byte came. Bytes that are no whole frame (frames cut
// short, stray bytes) are kept from holding a whole frame of their own, in the stream as it
// is read: such a frame would be one the line really sent.
//
// Input: byte 0, the framing (low two bits); bytes 1-2, the HLLT scope frame's data size
// (high first, modulo 1,200, plus 2); byte 3, how the stream is read (0: at random points;
// 1-254: in pieces of that many bytes; 255: a first piece of bytes 4-5 (high first), then
// the rest); bytes 6-9, the random points' seed. Then the pieces of the stream, each an
// operation byte (its low two bits: 0 a reply, 1 a scope frame, 2 a frame cut short, 3 stray
// bytes) and what it draws: sizes, then data, each run of data by a mode byte (0 bytes of
// the input, 1 zeros, 2 a marker, a length byte and zeros, 3 a 32-bit value low byte first
// every `stride` bytes and zeros between, 4 bytes from {0x00, 0xFE, 0xFF, 0x0A}); on HCTL
// a run of mode 2 that holds the frame its length byte gives ends it with its CRC-32, a
// whole frame inside the data, as the marker, length and zeros of the other framings
// pass their checks.
#include "Communication/CHCTL_COMM.h"
#include "Communication/CHCT_COMM.h"
#include "Communication/COMM_HLLT.h"
#include "Communication/COMM_HLT.h"
#include "Communication/Comm_Check_Codes.h"
#include "fuzz_reader.h"
#include "fuzz_temp_folders.h"
#include "platform/Clock.h"
#include "stream/CScope_Decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Cut {
    Bytes frame;
    uint32_t at;
};

// The links with their cutting's seam recorded.
struct Hct : CHCT_COMM {
    std::vector<Cut> cuts;
    void Frame_Cut(const uint8_t* f, int n) override { cuts.push_back({Bytes(f, f + n), platform::tick_count()}); }
};
struct Hctl : CHCTL_COMM {
    std::vector<Cut> cuts;
    void Frame_Cut(const uint8_t* f, int n) override { cuts.push_back({Bytes(f, f + n), platform::tick_count()}); }
    void Clear_Times() { Cut_Times_.Clear(); }
};
struct Hllt : COMM_HLLT {
    std::vector<Cut> cuts;
    void Frame_Cut(const uint8_t* f, int n) override { cuts.push_back({Bytes(f, f + n), platform::tick_count()}); }
    void Clear_Times() { Cut_Times_.Clear(); }
};
struct Hlt : COMM_HLT {
    std::vector<Cut> cuts;
    void Frame_Cut(const uint8_t* f, int n) override { cuts.push_back({Bytes(f, f + n), platform::tick_count()}); }
    void Clear_Times() { Cut_Times_.Clear(); }
};

enum Framing { HCT, HCTL, HLLT, HLT };

constexpr int kMaxStream = 60000;
constexpr int kMaxPieces = 96;

// The reads' pseudo-random points: a small generator of the target's own, so a seed
// reads the same on every machine.
struct Rng {
    uint64_t s;
    uint32_t next()
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(s >> 33);
    }
    uint32_t below(uint32_t n) { return n ? next() % n : 0; }
};

Bytes fill(Fuzz_Reader& r, int n, Framing fr)
{
    Bytes d;
    d.reserve(size_t(n));
    while (int(d.size()) < n) {
        const int run = std::min(n - int(d.size()), 1 + int(r.byte()) * 4);
        switch (r.byte() % 5) {
        case 0:
            for (int i = 0; i < run; ++i) d.push_back(r.byte());
            break;
        case 1: d.insert(d.end(), size_t(run), 0); break;
        case 2: {
            const uint8_t len = r.byte();
            const size_t at = d.size();
            for (int i = 0; i < run; ++i) d.push_back(i == 0 ? 0xFE : i == 1 ? len : 0);
            // On HCTL the zeros pass no check: the run ends the frame it starts with its
            // CRC-32 where it holds one, a whole frame inside the data.
            if (fr == HCTL && len >= 6 && len + 2 <= run) {
                const uint32_t c = Comm_CRC32(d.data() + at, size_t(len - 2));
                for (int i = 0; i < 4; ++i) d[at + size_t(len - 2 + i)] = uint8_t(c >> (8 * i));
            }
            break;
        }
        case 3: {
            const uint32_t v = r.byte() | uint32_t(r.byte()) << 8 | uint32_t(r.byte()) << 16 | uint32_t(r.byte()) << 24;
            const int stride = 1 + r.byte();
            for (int i = 0; i < run; ++i) d.push_back(i % stride < 4 ? uint8_t(v >> (8 * (i % stride))) : 0);
            break;
        }
        default: {
            static const uint8_t kSet[] = {0x00, 0xFE, 0xFF, 0x0A};
            for (int i = 0; i < run; ++i) d.push_back(kSet[r.byte() % 4]);
            break;
        }
        }
    }
    return d;
}

void put_hct_sum(Bytes& f, size_t from)
{
    uint8_t c1 = 0, c2 = 0;
    Comm_HCT_Sum(f.data() + from, f.size() - from, c1, c2);
    f.push_back(c1);
    f.push_back(c2);
}

// A whole frame of the framing: a reply (scope false) or a scope frame.
Bytes whole_frame(Framing fr, bool scope, Fuzz_Reader& r, int hllt_size)
{
    Bytes f;
    switch (fr) {
    case HCT: {
        static const uint8_t kKinds[] = {7, 8, 9, 10, 16, 17};
        static const int kPayload[] = {64, 64, 64, 64, 9, 10};
        const int k = r.byte() % 6;
        const uint8_t kind = scope ? kKinds[k] : 0;
        const int P = scope ? kPayload[k] : r.small(1, HCT_FRAME_MAX_LEN - 3);
        f = {0xFE, uint8_t(P + 3), kind};
        const Bytes d = fill(r, P, fr);
        f.insert(f.end(), d.begin(), d.end());
        put_hct_sum(f, 2);
        break;
    }
    case HCTL: {
        static const uint8_t kKinds[] = {11, 12, 13, 14, 15, 25, 26, 27, 28};
        uint8_t kind = 0;
        int n = r.small(0, 249);
        if (scope) {
            kind = kKinds[r.byte() % 9];
            int samples = 0, bytes = 0;
            CHCTL_COMM::Scope_Kind_Size(kind, samples, bytes);
            n = samples * bytes;
        }
        f = {0xFE, uint8_t(n + 6), kind, r.byte()};
        const Bytes d = fill(r, n, fr);
        f.insert(f.end(), d.begin(), d.end());
        const uint32_t c = Comm_CRC32(f.data(), f.size());
        for (int i = 0; i < 4; ++i) f.push_back(uint8_t(c >> (8 * i)));
        break;
    }
    case HLLT: {
        if (scope) {
            static const uint8_t kKinds[] = {5, 6, 7, 8, 9, 10, 0x20, 0x23, 0x27, 0x30};
            f = {0xFE, 0x00, r.byte(), kKinds[r.byte() % 10]};
            const Bytes d = fill(r, hllt_size - 6, fr);
            f.insert(f.end(), d.begin(), d.end());
            f.push_back(0xFF);
            f.push_back(0x00);
        } else {
            const int n = r.small(0, 255) * 4 % (HLLT_MAX_REPLY_LEN - 2);
            const int L = n + 3;
            f = {0xFE, uint8_t(L >> 8), uint8_t(L), 0x00};
            const Bytes d = fill(r, n, fr);
            f.insert(f.end(), d.begin(), d.end());
            put_hct_sum(f, 3);   // the HLLT check: the same two bytes over kind and reply
        }
        break;
    }
    case HLT: {
        if (scope) {
            f = {0xFE, uint8_t(0x80 | r.byte()), uint8_t(5 + r.byte() % 6)};
            const Bytes d = fill(r, HLT_SCOPE_PACKET_SIZE - 5, fr);
            f.insert(f.end(), d.begin(), d.end());
            f.push_back(0xFF);
            f.push_back(0x00);
        } else {
            const int n = r.small(0, 0x7F - 3);
            f = {0xFE, uint8_t(n + 3), 0x00};
            const Bytes d = fill(r, n, fr);
            f.insert(f.end(), d.begin(), d.end());
            put_hct_sum(f, 2);
        }
        break;
    }
    }
    return f;
}

// Whether a whole frame passing its check starts at b[at], of the n bytes of the stream,
// as the framing cuts it: such a frame in bytes that are no whole frame is taken out.
bool good_frame_at(Framing fr, const uint8_t* b, int at, int n, int hllt_size)
{
    const uint8_t* f = b + at;
    const int avail = n - at;
    if (avail < 2 || f[0] != 0xFE) return false;
    uint8_t c1 = 0, c2 = 0;
    switch (fr) {
    case HCT: {
        const int L = f[1];
        if (L < 2 || L > HCT_FRAME_MAX_LEN || L + 2 > avail) return false;
        Comm_HCT_Sum(f + 2, size_t(L - 2), c1, c2);
        return f[L] == c1 && f[L + 1] == c2;
    }
    case HCTL: {
        const int L = f[1];
        return L >= 6 && L + 2 <= avail && BASE_COMM::Chk_crc32(f, L - 2);
    }
    case HLLT: {
        if (avail < 4) return false;
        if (COMM_HLLT::Is_HLLT_Scope_Kind(f[3]) && f[1] == 0)
            return hllt_size <= avail && f[hllt_size - 2] == 0xFF && f[hllt_size - 1] == 0x00;
        if (f[3] != 0) return false;
        const int L = 256 * f[1] + f[2];
        if (L < 3 || L > HLLT_MAX_REPLY_LEN || L + 3 > avail) return false;
        Comm_HCT_Sum(f + 3, size_t(L - 2), c1, c2);
        return f[L + 1] == c1 && f[L + 2] == c2;
    }
    case HLT: {
        if (avail < 3) return false;
        const uint8_t C = f[1], T = f[2];
        if (T >= 5 && T <= 10 && C >= 0x80)
            return avail >= HLT_SCOPE_PACKET_SIZE && f[4099] == 0xFF && f[4100] == 0x00;
        if (T != 0 || C < 3 || C >= 0x80 || C + 2 > avail) return false;
        Comm_HCT_Sum(f + 2, size_t(C - 2), c1, c2);
        return f[C] == c1 && f[C + 1] == c2;
    }
    }
    return false;
}

struct Piece {
    Bytes bytes;
    enum Kind { Whole, Short, Stray } kind;
};

struct Links {
    Links()
    {
        platform::set_clock(&clock);
        hllt.Set_Scope_Decoder(&hllt_dec);
    }
    platform::ManualClock clock;
    Hct hct;
    Hctl hctl;
    Hllt hllt;
    Hlt hlt;
    CScope_Decoder hllt_dec;
};

[[noreturn]] void fail(const char* what, size_t i)
{
    std::fprintf(stderr, "stream cut oracle: %s (frame %zu)\n", what, i);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("stream_cut");
    static Links l;
    if (size < 10) return 0;
    Fuzz_Reader r(data, size);
    const Framing fr = Framing(r.byte() % 4);
    const int hllt_data = (r.byte() << 8 | r.byte()) % 1200 + 2;
    const int hllt_size = hllt_data + 6;
    const uint8_t split = r.byte();
    const int first_piece = r.byte() << 8 | r.byte();
    Rng rng{r.u32() | uint64_t(1) << 40};

    // ---- the stream ----
    std::vector<Piece> pieces;
    int total = 0;
    while (r.left() > 0 && int(pieces.size()) < kMaxPieces && total < kMaxStream) {
        const uint8_t op = r.byte();
        Piece p;
        switch (op % 4) {
        case 0: p = {whole_frame(fr, false, r, hllt_size), Piece::Whole}; break;
        case 1: p = {whole_frame(fr, true, r, hllt_size), Piece::Whole}; break;
        case 2: {
            p = {whole_frame(fr, (op & 4) != 0, r, hllt_size), Piece::Short};
            const int keep = 1 + int((uint32_t(r.byte()) << 8 | r.byte()) % uint32_t(p.bytes.size() - 1));
            p.bytes.resize(size_t(keep));
            break;
        }
        default: p = {fill(r, r.small(1, 24), fr), Piece::Stray}; break;
        }
        total += int(p.bytes.size());
        pieces.push_back(std::move(p));
    }
    if (pieces.empty()) return 0;
    Bytes stream;
    std::vector<int> piece_of;   // the piece of each byte
    std::vector<size_t> frame_end;   // where each whole frame ends (one past), in order
    std::vector<Bytes> want;
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (uint8_t b : pieces[i].bytes) {
            stream.push_back(b);
            piece_of.push_back(int(i));
        }
        if (pieces[i].kind == Piece::Whole) {
            frame_end.push_back(stream.size());
            want.push_back(pieces[i].bytes);
        }
    }
    const int n = int(stream.size());
    // No whole good frame starts in the bytes that are no whole frame.
    for (int pass = 0; pass < 8; ++pass) {
        bool changed = false;
        for (int at = n - 1; at >= 0; --at) {
            if (pieces[size_t(piece_of[size_t(at)])].kind == Piece::Whole) continue;
            if (stream[size_t(at)] == 0xFE && good_frame_at(fr, stream.data(), at, n, hllt_size)) {
                stream[size_t(at)] = 0x00;
                changed = true;
            }
        }
        if (!changed) break;
    }

    // ---- the link ----
    const uint32_t gap = fr == HCT ? HCT_HEAD_GAP_MS : fr == HCTL ? HCTL_HEAD_GAP_MS : HLLT_HEAD_GAP_MS;
    const uint32_t poll = fr == HCT ? 35 : 50;   // a read that times out: a pass without bytes
    const int most = fr == HCT ? HCT_FRAME_MAX_LEN + 2 : fr == HCTL ? 257 : fr == HLLT ? std::max(hllt_size, HLLT_MAX_REPLY_LEN + 3) : HLT_SCOPE_PACKET_SIZE;
    uint32_t us = 0;
    std::vector<Cut>* cuts = nullptr;
    switch (fr) {
    case HCT:
        l.hct.Cut_Reset();
        l.hct.cuts.clear();
        us = Comm_Serial_Byte_Us(l.hct.Dcb.baud, l.hct.Dcb.data_bits, l.hct.Dcb.parity, l.hct.Dcb.stop_bits);
        cuts = &l.hct.cuts;
        break;
    case HCTL:
        l.hctl.Clear_Times();
        l.hctl.cuts.clear();
        us = Comm_Serial_Byte_Us(l.hctl.Dcb.baud, l.hctl.Dcb.data_bits, l.hctl.Dcb.parity, l.hctl.Dcb.stop_bits);
        cuts = &l.hctl.cuts;
        break;
    case HLLT:
        l.hllt_dec.Parser.StreamInfo.nFrameDataSize = hllt_data;
        l.hllt.RawPackQueue.nDataLen = 0;
        l.hllt.bSkipping_Scope_Frame_ = false;
        l.hllt.Clear_Times();
        l.hllt.cuts.clear();
        cuts = &l.hllt.cuts;
        break;
    case HLT:
        l.hlt.RawPackQueue.nDataLen = 0;
        l.hlt.Clear_Times();
        l.hlt.cuts.clear();
        cuts = &l.hlt.cuts;
        break;
    }
    const uint32_t line_most = uint32_t((uint64_t(most) * us + 999) / 1000);
    Bytes hctl_buf;
    // One pass of the receive loop: k bytes from `at` (0: a read that timed out).
    auto pass = [&](int at, int k) {
        switch (fr) {
        case HCT:
            if (k == 0) {
                l.hct.Cut_Read(0);
                break;
            }
            for (int done = 0; done < k;) {
                const int w = std::min(l.hct.Cut_Wanted(), k - done);
                if (w <= 0 || l.hct.Cut_Have() + w > int(sizeof l.hct.Frame_Buff)) __builtin_trap();
                std::memcpy(l.hct.Frame_Buff + l.hct.Cut_Have(), stream.data() + at + done, size_t(w));
                l.hct.Cut_Read(w);
                done += w;
            }
            break;
        case HCTL: {
            hctl_buf.insert(hctl_buf.end(), stream.begin() + at, stream.begin() + at + k);
            if (hctl_buf.empty()) break;
            const int used = l.hctl.Parse_Stream(hctl_buf.data(), int(hctl_buf.size()));
            if (used < 0 || used > int(hctl_buf.size())) __builtin_trap();
            hctl_buf.erase(hctl_buf.begin(), hctl_buf.begin() + used);
            break;
        }
        case HLLT:
        case HLT: {
            // As the loops: at most 2,000 bytes a pass, each read cut by the loops' own
            // step (Cut_Received); a pass without bytes cuts what waits.
            COMM_HLLT& link = fr == HLLT ? static_cast<COMM_HLLT&>(l.hllt) : l.hlt;
            int (*parse)(COMM_HLLT&) = [](COMM_HLLT& h) { return h.Decode_Raw_Data(); };
            if (fr == HLT) parse = [](COMM_HLLT& h) { return static_cast<Hlt&>(h).Parse_HLT_Packet_V2(); };
            uint32_t last = 0;
            if (k == 0) {
                link.Cut_Received(0, parse, last);
                break;
            }
            for (int done = 0; done < k;) {
                const int w = std::min(HLLT_RECV_CHUNK, k - done);
                std::memcpy(link.Recv_Buff, stream.data() + at + done, size_t(w));
                if (!link.Cut_Received(w, parse, last)) __builtin_trap();
                done += w;
            }
            break;
        }
        }
    };
    // The line quiet for ms: a pass without bytes each time a read would time out.
    auto quiet = [&](uint32_t ms) {
        while (ms > 0) {
            const uint32_t step = std::min(ms, poll);
            l.clock.advance(step);
            ms -= step;
            if (step == poll || ms == 0) pass(0, 0);
        }
    };

    l.clock.set(0xFFFFF000u + (rng.next() & 0xFFF));   // the count wraps during some runs
    std::vector<uint32_t> last_byte(want.size(), 0);
    std::vector<uint32_t> spent(pieces.size(), 0);   // pause inside each whole frame so far
    size_t next_frame = 0;
    int at = 0;
    bool first_read = true;
    while (at < n) {
        int k;
        if (split == 0) k = 1 + int(rng.below(rng.below(4) == 0 ? uint32_t(n - at) : 64u));
        else if (split == 255) k = first_read ? std::max(1, first_piece) : n - at;
        else k = split;
        first_read = false;
        k = std::min(k, n - at);
        // A frame cut short ends a read: the line is quiet behind it.
        for (int i = at; i < at + k; ++i) {
            const Piece& p = pieces[size_t(piece_of[size_t(i)])];
            const bool short_end = p.kind == Piece::Short &&
                                   (i + 1 == n || piece_of[size_t(i + 1)] != piece_of[size_t(i)]);
            if (short_end) {
                k = i + 1 - at;
                break;
            }
        }
        pass(at, k);
        at += k;
        while (next_frame < frame_end.size() && frame_end[next_frame] <= size_t(at))
            last_byte[next_frame++] = l.clock.tick_count();
        if (at >= n) break;
        // The pause before the next read.
        const int prev = piece_of[size_t(at - 1)], nxt = piece_of[size_t(at)];
        const Piece& pp = pieces[size_t(prev)];
        uint32_t pause = rng.below(4) == 0 ? 0 : rng.below(2 * gap);
        if (prev == nxt && pp.kind == Piece::Whole) {
            // Inside a whole frame: all its pauses together stay below the gap.
            const uint32_t left = gap - 1 - spent[size_t(prev)];
            pause = std::min(pause, rng.below(left + 1));
            spent[size_t(prev)] += pause;
        } else if (pp.kind == Piece::Short && prev != nxt && rng.below(2) == 0) {
            // Behind a frame cut short the line falls quiet past the give-up, or, as
            // behind stray bytes, goes on sooner: a whole frame right behind it (the fault
            // soak's case) is held to its deadline all the same.
            pause = gap + line_most + 1 + rng.below(gap);
        }
        quiet(pause);
    }
    quiet(gap + line_most + 2 * poll);

    // ---- the oracle ----
    const std::vector<Cut>& got = *cuts;
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
        if (got[i].frame != want[i]) fail("a frame came out that is not the next whole frame", i);
        if (uint32_t(got[i].at - last_byte[i]) > gap + line_most + poll) fail("a whole frame was cut late", i);
    }
    if (got.size() > want.size()) fail("more came out than the whole frames", want.size());
    if (got.size() < want.size()) fail("a whole frame never came out", got.size());
    return 0;
}
