// The encoder updater's masters fed hostile replies. A master frames each request, writes
// it, reads the reply and checks and decodes it through its port; here the device under
// the port (platform::SerialPort, replaced at link time) is a drive that answers every
// request with the fuzzer's next reply, cut into chunks that come after gaps the fuzzer
// chooses, under the port's time-outs on the test clock. A reply that comes late stays
// on the line, as it would, and a read that finds nothing on the way gets the next reply
// unasked (the fixed-length frames).
//
// Input:
//   byte 0  the master: 0 the older drives' (Vadoz_Modbus_Tav), 1 the newer drives'
//           (Vadoz_Modbus_Vel), 2 the stand-alone SerialPortMaster, 3 the reply checks
//           alone (then byte 1 is the expected reply length and the rest a frame);
//   byte 1  bit 0 ASCII, bit 1 wrapped replies; bits 2 to 7 choose the stand-alone
//           master's line format;
//   byte 2  the station;
//   byte 3  1 to 8 operations, then four bytes each: which, then x, y and z, its
//           arguments;
//   then    the replies, in the order the drive sends them: a byte whose two low bits
//           + 1 are the number of chunks, then each chunk: its gap in 10 ms, its length
//           and its bytes.
// Every request a master writes must carry a valid check code; a register value it
// reports holds 16 bits; nothing may read or write past a buffer (the callers' buffers
// are made to measure).
#include "modbus/Modbus_Codec.h"
#include "modbus/Vadoz_Modbus.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

platform::ManualClock g_clock;

// The drive at the other end of the line.
struct Drive {
    struct Chunk {
        uint64_t at;   // ms on the test clock
        const uint8_t* bytes;
        size_t n;
    };
    const uint8_t* replies = nullptr;
    size_t size = 0, pos = 0;
    std::deque<Chunk> coming;   // by arrival time
    std::deque<uint8_t> line;   // arrived, not yet read

    void reset(const uint8_t* data, size_t n)
    {
        replies = data;
        size = n;
        pos = 0;
        coming.clear();
        line.clear();
    }
    static uint64_t now() { return g_clock.tick_count(); }
    static void move_to(uint64_t t)
    {
        if (t > now()) g_clock.advance(uint32_t(t - now()));
    }
    // The next reply goes out, its first chunk after its gap from now.
    void send_next()
    {
        if (pos >= size) return;   // nothing more to say
        const int chunks = 1 + (replies[pos++] & 3);
        uint64_t t = now();
        for (int i = 0; i < chunks && pos + 2 <= size; ++i) {
            t += uint64_t(replies[pos]) * 10;
            const size_t n = std::min<size_t>(replies[pos + 1], size - pos - 2);
            pos += 2;
            const Chunk c{t, replies + pos, n};
            coming.insert(std::upper_bound(coming.begin(), coming.end(), c,
                                           [](const Chunk& a, const Chunk& b) { return a.at < b.at; }),
                          c);
            pos += n;
        }
    }
    void arrive()
    {
        while (!coming.empty() && coming.front().at <= now()) {
            line.insert(line.end(), coming.front().bytes, coming.front().bytes + coming.front().n);
            coming.pop_front();
        }
    }
} g_drive;

} // namespace

// ---------------- the device under the updater's port (in place of the real one) ----------------
namespace platform {

SerialPort::~SerialPort() = default;
bool SerialPort::fail(int err)
{
    err_ = err;
    return false;
}
bool SerialPort::open(int number) { return open_path("fuzz" + std::to_string(number)); }
bool SerialPort::open_path(const std::string& path)
{
    if (fd_ >= 0) return fail(SERIAL_ERR_ACCESS_DENIED);
    path_ = path;
    fd_ = 1000;   // never used as a descriptor
    return true;
}
void SerialPort::close() { fd_ = -1; }
bool SerialPort::set_line(const SerialLine&) { return fd_ >= 0 ? true : fail(SERIAL_ERR_INVALID_HANDLE); }

bool SerialPort::write(const uint8_t* buf, size_t n, size_t& written)
{
    written = 0;
    if (fd_ < 0) return fail(SERIAL_ERR_INVALID_HANDLE);
    // The masters send only framed requests: a plain one ends in its CRC-16, an ASCII one
    // in its LRC and CR LF.
    const int len = int(n);
    check(mbcodec::Check_Rtu(buf, len) == len - 2 || mbcodec::Check_Ascii(buf, len) == len - 4);
    written = n;
    g_drive.send_next();
    return true;
}

// Reads as the real port does: until n bytes have come, the total time (multiplier x n +
// constant, or most_ms when that is less) has run out, or the gap after a byte exceeds
// the interval time-out.
bool SerialPort::read(uint8_t* buf, size_t n, size_t& got, uint32_t most_ms)
{
    got = 0;
    if (fd_ < 0) return fail(SERIAL_ERR_INVALID_HANDLE);
    if (n == 0) return true;
    g_drive.arrive();
    if (g_drive.line.empty() && g_drive.coming.empty()) g_drive.send_next();
    const uint64_t start = Drive::now();
    uint64_t total = uint64_t(to_.read_total_multiplier) * n + to_.read_total_constant;
    if (most_ms > 0 && (total == 0 || total > most_ms)) total = most_ms;
    uint64_t last = start;
    for (;;) {
        g_drive.arrive();
        if (!g_drive.line.empty() && got < n) {
            const size_t k = std::min(n - got, g_drive.line.size());
            std::copy_n(g_drive.line.begin(), k, buf + got);
            g_drive.line.erase(g_drive.line.begin(), g_drive.line.begin() + std::ptrdiff_t(k));
            got += k;
            last = Drive::now();
        }
        if (got == n) return true;
        uint64_t limit = total > 0 ? start + total : UINT64_MAX;
        if (got > 0 && to_.read_interval > 0) limit = std::min(limit, last + to_.read_interval);
        if (g_drive.coming.empty() || g_drive.coming.front().at > limit) {
            // Nothing more in time. A read without any time limit would wait for ever
            // on a silent line; the updater's ports always have one.
            check(limit != UINT64_MAX);
            Drive::move_to(limit);
            return true;
        }
        Drive::move_to(g_drive.coming.front().at);
    }
}

bool SerialPort::purge(bool rx, bool)
{
    if (fd_ < 0) return fail(SERIAL_ERR_INVALID_HANDLE);
    if (rx) {
        g_drive.arrive();
        g_drive.line.clear();
    }
    return true;
}

bool SerialPort::bytes_waiting(size_t& n)
{
    n = 0;
    if (fd_ < 0) return fail(SERIAL_ERR_INVALID_HANDLE);
    g_drive.arrive();
    n = g_drive.line.size();
    return true;
}

} // namespace platform

namespace {

constexpr int kPort = 1;

struct Op {
    uint8_t which, x, y, z;
    int address() const { return x << 8 | y; }
    int count() const { return z % 64; }   // above the masters' limits too
    uint16_t value() const { return uint16_t(z << 8 | x); }
};

void read_checked(int count, const std::function<int(int32_t*)>& read)
{
    std::vector<int32_t> values(size_t(std::max(count, 1)));
    if (read(values.data()))
        for (int i = 0; i < count; ++i) check(values[size_t(i)] >= 0 && values[size_t(i)] <= 0xFFFF);
}

template <size_t N> void receive(const std::function<int(uint8_t*)>& get)
{
    std::vector<uint8_t> out(N);
    (void)get(out.data());
}

void transact(bool ascii, uint8_t station, const Op& op, const std::function<int(const uint8_t*, uint8_t*, int, int)>& t)
{
    uint8_t q[16];
    const int len = mbcodec::Build_Six(ascii, station, op.x, op.y, op.z, q);
    std::vector<uint8_t> reply(static_cast<size_t>(mbcodec::kMaxFrame));   // the size the interface asks for
    (void)t(q, reply.data(), len, 1 + op.z);
}

// One of the two drive generations' masters through its whole interface.
template <class M> void run_master(uint8_t framing, uint8_t station, const std::vector<Op>& ops)
{
    M m;
    bool ascii = framing & 1;
    m.SetAsciiMode(ascii);
    m.SetHctReply(framing >> 1 & 1);
    m.SetStation(station);
    if (!m.Open(kPort, 9600, ascii ? 7 : 8, ascii ? 2 : 0, ascii ? 0 : 2)) return;
    for (const Op& op : ops) {
        switch (op.which % 12) {
        case 0: read_checked(op.count(), [&](int32_t* v) { return m.ReadRegisters(op.address(), op.count(), v); }); break;
        case 1: read_checked(op.count(), [&](int32_t* v) { return m.ReadRegistersLite(op.address(), op.count(), v); }); break;
        case 2: (void)m.WriteRegister(op.address(), op.value()); break;
        case 3: (void)m.WriteTriple(op.address(), op.z, op.x, op.y); break;
        case 4: (void)m.WriteLong(op.address(), int32_t(uint32_t(op.value()) << 16 | op.y)); break;
        case 5: (void)m.WriteLongTo(op.z, op.address(), int32_t(uint32_t(op.value()) << 16 | op.y)); break;
        case 6: receive<164>([&](uint8_t* out) { return m.ReceiveFrame168(station, out); }); break;
        case 7: receive<132>([&](uint8_t* out) { return m.ReceiveFrame136(station, out); }); break;
        case 8: receive<64>([&](uint8_t* out) { return m.ReceiveFrame69(station, out); }); break;
        case 9:
            transact(ascii, station, op, [&](const uint8_t* q, uint8_t* r, int n, int e) { return m.Transact(q, r, n, e); });
            break;
        case 10:   // the framing changes between requests, as the protocol classes change it
            ascii = op.x & 1;
            m.SetAsciiMode(ascii);
            m.SetHctReply(op.y & 1);
            m.SetStation(op.z);
            station = op.z;
            break;
        default: (void)m.Purge(); break;
        }
    }
    (void)m.Close();
}

void run_stand_alone(uint8_t framing, uint8_t station, const std::vector<Op>& ops)
{
    SerialPortMaster m;
    const bool ascii = framing & 1;
    const int mode = ascii ? (framing >> 2) % 7 : 10 + (framing >> 2) % 3;
    if (!m.OpenByMode(station, kPort, mode, 9600, framing >> 1 & 1)) return;
    for (const Op& op : ops) {
        switch (op.which % 3) {
        case 0: read_checked(op.count(), [&](int32_t* v) { return m.ReadRegisters(op.address(), op.count(), v); }); break;
        case 1: (void)m.ForceCoil(op.address(), op.z & 1); break;
        default:
            transact(ascii, station, op, [&](const uint8_t* q, uint8_t* r, int n, int e) { return m.Transact(q, r, n, e); });
            break;
        }
    }
    (void)m.Close();
}

// The reply checks on their own, over any bytes and any expected length.
void run_checks(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 + size_t(mbcodec::kMaxFrame)) return;
    const int expected = data[0] % 200 + 1;
    std::vector<uint8_t> frame(data + 1, data + size);   // exact size: overreads are caught
    const int n = int(frame.size());
    uint8_t out[mbcodec::kMaxFrame];
    for (bool ascii : {false, true})
        for (bool wrapped : {false, true}) {
            const int a = mbcodec::Tav_Reply(ascii, wrapped, expected, frame.data(), n, out);
            const int b = mbcodec::Vel_Reply(ascii, wrapped, frame.data(), n, out);
            check(a <= n && b <= n);
        }
    for (int length : {168, 136, 69}) {
        (void)mbcodec::Tav_Receive_Frame(length, frame.data(), n, out);
        (void)mbcodec::Vel_Receive_Frame(length, frame.data(), n, out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    const int master = data[0] % 4;
    if (master == 3) {
        run_checks(data + 1, size - 1);
        return 0;
    }
    if (size < 4) return 0;
    const uint8_t framing = data[1], station = data[2];
    const size_t opCount = 1 + data[3] % 8;
    const size_t repliesAt = 4 + 4 * opCount;
    if (size < repliesAt) return 0;
    std::vector<Op> ops;
    for (size_t i = 0; i < opCount; ++i) {
        const uint8_t* o = data + 4 + 4 * i;
        ops.push_back(Op{o[0], o[1], o[2], o[3]});
    }
    platform::set_clock(&g_clock);
    g_clock.set(0);
    g_drive.reset(data + repliesAt, size - repliesAt);
    switch (master) {
    case 0: run_master<Vadoz_Modbus_Tav>(framing, station, ops); break;
    case 1: run_master<Vadoz_Modbus_Vel>(framing, station, ops); break;
    default: run_stand_alone(framing, station, ops); break;
    }
    platform::set_clock(nullptr);
    return 0;
}
