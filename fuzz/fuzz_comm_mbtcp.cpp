// Readers of the Modbus/TCP links' replies: the MBAP header and its length field
// (COMM_MBTCP::Receive_Response), the reply checks and decoders of every request of
// COMM_MBTCP and its raw receive, and beside them the RTU-over-TCP reply frame of
// COMM_MBTCP_HLLT (length field, check bytes) with its requests' decoders.
//
// Input: byte 0 picks the request (bit 7: the RTU-over-TCP link), byte 1 is its count or
// capacity, byte 2 splits the reply in two writes at that byte (0: one write), byte 3 is
// the gap between the two in ms (low two bits); the rest is what the drive sends back
// once the request is on the wire (1 to 2000 bytes; an empty reply would only wait out
// the link's try). TCP keeps no frame boundaries: a gateway or a network may hand a reply
// over in pieces. Each link talks over one end of a socket pair; a thread on the other
// end answers each request with the input's reply, so every call makes exactly one
// exchange, as on a real connection (the requests are called directly, without the
// dispatcher's retries).
//
// Checks beyond the sanitizers: no request succeeds on a reply that a Modbus/TCP frame
// cannot hold (a length field beyond the bytes received or the 1,024-byte frame, or a
// reply below 5 bytes), and one that succeeds took one of the whole frames that came (a
// frame that answers no try the request asked, or that its check refuses, is dropped and
// the one behind it may be taken); in AddressSanitizer builds the receive frame's bytes
// beyond the longest of those frames are poisoned while a request runs, so a decoder that
// reads past the reply it was given (into bytes left by an earlier one) is caught; every
// output buffer has exactly the size the caller gives; the link never closes the
// connection of a live peer. And a read whose own answer came whole behind only frames it
// drops (in one write or two) does not fail when the drive wrote that answer's last byte
// before the try's deadline less a millisecond: excused only when the drive's thread wrote
// late, or the link's thread was held (it ran to its deadline and left bytes of the
// answer unread on the connection). A link that read a reply in pieces as one, or lost
// the answer and then waited out its try, is caught.
#include "Communication/COMM_MBTCP.h"
#include "Communication/COMM_MBTCP_HLLT.h"
#include "Communication/Comm_Reply_Check.h"
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "fuzz_answer_peer.h"
#include "fuzz_own_answer.h"
#include "fuzz_temp_folders.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VADOZ_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VADOZ_FUZZ_ASAN 1
#endif
#ifdef VADOZ_FUZZ_ASAN
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(a, n) ((void)(a), (void)(n))
#define ASAN_UNPOISON_MEMORY_REGION(a, n) ((void)(a), (void)(n))
#endif

namespace {

constexpr size_t kMaxReply = 2000;   // what one receive of the links takes

template <class Link>
struct Wired {
    Wired()
    {
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) std::abort();
        link.aTCP.m_hSocket = sv[0];
        link.bOpen = true;
        socket = sv[0];
        peer = new Fuzz_Answer_Peer(sv[1], true);   // lives as long as the process
    }
    // The link never closes a connection whose peer is alive and reading.
    void check_alive()
    {
        if (!link.bOpen || link.aTCP.m_hSocket != socket) __builtin_trap();
    }
    Link link;
    int socket = -1;
    Fuzz_Answer_Peer* peer = nullptr;
};

// The links with a try of 10 ms instead of 50: a reply that answers nothing the request
// asked is dropped and the request reads on for its own to the end of its try, which the
// peer here, answering once, never sends; the peer's one answer comes within microseconds.
template <class L>
struct Quick : L {
    std::chrono::milliseconds try_wait() { return this->One_Try_Wait(); }

protected:
    int Try_Timeout_Ms() override { return 10; }
};

struct Env {
    // The links log every failure: into a folder of their own, removed at the end.
    Env() : dir(Fuzz_Temp_Folders("mbtcp")) {}
    std::filesystem::path dir;
};

// Where a reply of these bytes would end in the Modbus receive frame when the link's
// reader takes it: the MBAP length field (COMM_MBTCP), or L - 3 of the 0xFE frame
// (COMM_MBTCP_HLLT). 0 when the reader refuses the reply.
// The Modbus parts of the whole frames the reply holds, one behind the other (the link
// drops a frame that answers no try its request asked, or that the request's check
// refuses, and may take one behind it); 0 when the first frame is not whole.
std::vector<size_t> mbap_parts(const std::vector<uint8_t>& r)
{
    std::vector<size_t> out;
    for (size_t at = 0; r.size() - at >= 6;) {
        const size_t len = size_t(r[at + 4]) * 256 + r[at + 5];
        if (len > r.size() - at - 6 || len > size_t(MB_FRAME_SIZE)) break;
        out.push_back(len);
        at += 6 + len;
    }
    if (out.empty()) out.push_back(0);
    return out;
}

std::vector<size_t> rtu_tcp_parts(const std::vector<uint8_t>& r)
{
    std::vector<size_t> out;
    for (size_t at = 0; r.size() - at >= 6;) {
        const size_t L = size_t(r[at + 1]) * 256 + r[at + 2];
        if (L < 3 || L + 3 > r.size() - at || L - 3 > size_t(MB_FRAME_SIZE)) break;
        out.push_back(L - 3);
        at += L + 3;
    }
    if (out.empty()) out.push_back(0);
    return out;
}

// Whether a read of n registers of station 1 (1 to 10) finds its own answer, whole, in the
// reply: behind only whole frames that are not its answer (of another unit or station, of
// another function, or a read's answer of another length, which its check refuses). The
// Modbus part of each frame starts `head` bytes in and ends `tail` bytes before its end.
bool own_behind_dropped(const std::vector<uint8_t>& r, Reply_Cut (*cut)(const uint8_t*, int), int head, int tail, int n,
                        size_t& own_end)
{
    if (n < 1 || n > 10) return false;
    return Own_Answer_Behind_Dropped(
        r, cut, kMaxReply, n,
        [head, tail](const uint8_t* f, int size, uint8_t* b) {
            std::copy(f + head, f + std::max(head, std::min(size - tail, head + 300)), b);
            return size - head - tail;
        },
        &own_end);
}

// A read that failed although its own answer was written whole in time (see above): a
// fault of the link.
template <class W>
void check_in_time(W& w, bool must_take, size_t unread_behind, bool ok, std::chrono::steady_clock::time_point t0,
                   std::chrono::steady_clock::time_point t1)
{
    if (ok || !must_take) return;
    const auto deadline = t0 + w.link.try_wait();
    const auto last_byte = w.peer->answered_at();
    const bool drive_late = last_byte >= deadline - std::chrono::milliseconds(1);
    // Held past the deadline: bytes of the answer itself left unread (more than the
    // reply holds behind it).
    const bool link_held = t1 >= deadline && size_t(std::max(w.link.aTCP.Pending(), 0)) > unread_behind;
    if (!drive_late && !link_held) __builtin_trap();
}

// The raw receive files as much of a Modbus/TCP reply as the bytes it took carry.
int raw_capacity(uint8_t arg) { return 1 + arg * 8; }

size_t raw_end(const std::vector<uint8_t>& r, int cap)
{
    const size_t got = std::min({r.size(), size_t(cap), kMaxReply});
    if (got < 6) return 0;
    const size_t len = size_t(r[4]) * 256 + r[5];
    return std::min({len, size_t(MB_FRAME_SIZE), got - 6});
}

void poison_after(BASE_COMM& c, size_t end)
{
    ASAN_UNPOISON_MEMORY_REGION(c.RX_MB_Frame, MB_FRAME_SIZE);
    ASAN_POISON_MEMORY_REGION(c.RX_MB_Frame + end, MB_FRAME_SIZE - end);
}

void unpoison(BASE_COMM& c) { ASAN_UNPOISON_MEMORY_REGION(c.RX_MB_Frame, MB_FRAME_SIZE); }

// One request of COMM_MBTCP; true when it succeeded. `raw` marks the raw receive, which
// sends nothing and is no Modbus request.
bool mbtcp_request(COMM_MBTCP& c, uint8_t op, uint8_t arg, bool& raw)
{
    raw = false;
    const uint16_t words[127] = {};
    switch (op % 13) {
    case 0: {
        const uint16_t n = arg % 12;   // up to 10 allowed
        std::vector<uint16_t> out(n);
        return c.Read_N_RTU(1, 0x0100, n, out.data());
    }
    case 1: return c.Write_1_RTU(1, 0x0100, 0x1234, true);
    case 2: return c.Write_N_RTU(1, 0x0100, uint16_t(arg % 128), words);
    case 3: {
        const uint16_t n = arg % 122;   // up to 120 allowed
        std::vector<uint16_t> out(n);
        return c.Read_File_Record_RTU(1, 3, 2, n, out.data());
    }
    case 4: {
        std::string text;
        return c.Read_2B0E_RTU(1, uint8_t(1 + arg % 4), uint8_t(arg >> 2), text);
    }
    case 5: {
        // The reply buffer holds exactly the capacity the caller names.
        int rlen = arg;
        std::vector<uint8_t> reply(size_t(std::max(rlen, 1)));
        const uint8_t data[4] = {1, 2, 3, 4};
        return c.QIP_4707_Forward_RTU(1, 4, data, rlen, reply.data());
    }
    case 6: {
        uint16_t a, b, d;
        return c.Read_DeviceID_RTU(1, a, b, d);
    }
    case 7: return c.IsSupportPLC_WriteBitRTU(1);
    case 8: {
        const uint16_t n = arg % 18;   // up to 16 allowed
        std::vector<uint16_t> out(std::max<uint16_t>(n, 1));
        return c.Read_CFG_RTU(1, 0x0200, n, out.data());
    }
    case 9: return c.DownLoad_RTU(1, 0x6E, 0x0010, uint16_t(arg % 128), words);
    case 10: {
        const uint16_t n = arg;
        std::vector<uint16_t> out(std::max<uint16_t>(n, 1));
        return c.UpLoad_RTU(1, 0x6E, 0x0010, n, out.data());
    }
    case 11: {
        uint16_t reply = 0;
        return c.Send_SW_Reboot_RTU(1, 1, reply);   // refused before sending
    }
    default: {
        raw = true;
        const int cap = raw_capacity(arg);
        std::vector<uint8_t> buf(static_cast<size_t>(cap));
        int count = -1;
        const bool ok = c.Recv_Raw_Data(cap, buf.data(), count);
        if (ok && (count < 0 || count > cap)) __builtin_trap();
        return ok;
    }
    }
}

// One request of COMM_MBTCP_HLLT.
bool rtu_tcp_request(COMM_MBTCP_HLLT& c, uint8_t op, uint8_t arg)
{
    const uint16_t words[127] = {};
    switch (op % 8) {
    case 0: {
        const uint16_t n = arg % 12;
        std::vector<uint16_t> out(std::max<uint16_t>(n, 1));
        return c.Read_N_RTU(1, 0x0100, n, out.data());
    }
    case 1: return c.Write_1_RTU(1, 0x0100, 0x1234, true);
    case 2: return c.Write_N_RTU(1, 0x0100, uint16_t(arg % 128), words);
    case 3: {
        const uint16_t n = arg % 122;
        std::vector<uint16_t> out(std::max<uint16_t>(n, 1));
        return c.Read_File_Record_RTU(1, 3, 2, n, out.data());
    }
    case 4: {
        uint16_t a, b, d;
        return c.Read_DeviceID_RTU(1, a, b, d);
    }
    case 5: {
        const uint16_t n = arg % 18;
        std::vector<uint16_t> out(std::max<uint16_t>(n, 1));
        return c.Read_CFG_RTU(1, 0x0200, n, out.data());
    }
    case 6: return c.DownLoad_RTU(1, 0x6E, 0x0010, uint16_t(arg % 128), words);
    default: {
        const uint16_t n = arg;
        std::vector<uint16_t> out(std::max<uint16_t>(n, 1));
        return c.UpLoad_RTU(1, 0x6E, 0x0010, n, out.data());
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Env env;
    static auto* mbtcp = new Wired<Quick<COMM_MBTCP>>;          // never freed: their peers run on
    static auto* rtu_tcp = new Wired<Quick<COMM_MBTCP_HLLT>>;
    // No reply at all only costs the link's wait of a try: not worth a run.
    if (size < 5) return 0;
    const uint8_t op = data[0], arg = data[1];
    const size_t split = data[2];
    const int gap_ms = data[3] & 3;
    const std::vector<uint8_t> reply(data + 4, data + std::min(size, kMaxReply + 4));

    if (!(op & 0x80)) {
        auto& w = *mbtcp;
        w.check_alive();
        (void)w.link.aTCP.Discard_Pending();   // nothing from an earlier input is left
        const bool raw_receive = op % 13 == 12;
        // The raw receive sends nothing: its bytes are there before it reads.
        if (raw_receive) w.peer->push(reply);
        else w.peer->arm(reply, split, gap_ms);
        const std::vector<size_t> parts = mbap_parts(reply);
        const size_t longest = *std::max_element(parts.begin(), parts.end());
        poison_after(w.link, raw_receive ? raw_end(reply, raw_capacity(arg)) : longest);
        size_t own_end = 0;
        const bool must_take = op % 13 == 0 && own_behind_dropped(reply, &Comm_Cut_MBAP, 6, 0, arg % 12, own_end);
        bool raw = false;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = mbtcp_request(w.link, op, arg, raw);
        const auto t1 = std::chrono::steady_clock::now();
        unpoison(w.link);
        if (!raw_receive) w.peer->settle();
        check_in_time(w, must_take, reply.size() - own_end, ok, t0, t1);
        const int size_field = w.link.RX_MB_Size;
        if (size_field < 0 || size_field > MB_FRAME_SIZE) __builtin_trap();
        // A request that went through had a framed reply of at least 5 bytes, whole: one
        // of the frames that came.
        if (ok && !raw && (size_field < 5 || std::find(parts.begin(), parts.end(), size_t(size_field)) == parts.end()))
            __builtin_trap();
        w.check_alive();
    } else {
        auto& w = *rtu_tcp;
        w.check_alive();
        (void)w.link.aTCP.Discard_Pending();
        const std::vector<size_t> parts = rtu_tcp_parts(reply);
        const size_t longest = *std::max_element(parts.begin(), parts.end());
        poison_after(w.link, longest);
        w.peer->arm(reply, split, gap_ms);
        size_t own_end = 0;
        const bool must_take = op % 8 == 0 && own_behind_dropped(reply, &Comm_Cut_RTU_TCP, 4, 2, arg % 12, own_end);
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = rtu_tcp_request(w.link, op, arg);
        const auto t1 = std::chrono::steady_clock::now();
        w.peer->settle();
        unpoison(w.link);
        check_in_time(w, must_take, reply.size() - own_end, ok, t0, t1);
        if (ok && longest < 5) __builtin_trap();
        w.check_alive();
    }
    return 0;
}
