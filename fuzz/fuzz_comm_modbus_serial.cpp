// The Modbus serial link's reading of replies (CMODBUS_COMM::Read_Frame and the requests'
// checks behind it) in RTU and ASCII framing, on a pseudo-terminal.
//
// Input: byte 0 picks the request (bit 7: ASCII), byte 1 is its count, byte 2 splits the
// reply in two writes at that byte (0: one write), byte 3 is the pause between the two in
// ms (low two bits); the rest is what the drive sends back once the request is on the
// line. A thread on the terminal's other end answers each request with those bytes, so
// every call makes one exchange (the requests are called directly, without the
// dispatcher's retries). Each input starts with nothing owed and nothing on the line.
//
// Checks beyond the sanitizers: a request that succeeds took one of the whole frames that
// came (cut one behind the other as the link cuts them, each passing its check code), and
// that frame answers it: the request's station, and its function or that function's
// exception form. The frames ahead of it are ones the link drops: replies that answer no
// try, or that the request's check refuses (a read's answer of another length among
// them, read whole however much longer than the request's own it is). And a read whose
// own answer came whole behind only such frames (in one write or two) does not fail when
// the drive wrote that answer's last byte before the try's deadline less one port read's
// time. A failure is excused only when the drive's thread wrote late (past that time),
// or the link's thread was held: within a read (the answer's last byte went out after the
// link's last port read of the try began, and that read's time-out came before the bytes
// it asked; bytes written reach the terminal's other end a moment later), or past its
// deadline (the link ran to it and left bytes of the answer unread). Nothing else does,
// however long the read took: a link that lost the answer and then waited out its try is
// caught, and so is one that stopped reading, its last read whole, with the answer still
// to come.
#include "Communication/CMODBUS_COMM.h"
#include "Communication/Comm_Reply_Check.h"
#include "platform/SerialPort.h"
#include "fuzz_answer_peer.h"
#include "fuzz_own_answer.h"
#include "fuzz_temp_folders.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxReply = 600;

// The link with tries of a few ms: a reply that is not the request's own is dropped and
// the request reads on for its own to the end of its try, which the drive here, answering
// once, never sends; its one answer comes within a millisecond or two.
struct Quick_Link : CMODBUS_COMM {
    void Fresh()
    {
        Ledger.Clear();
        nLine_Have_ = 0;
        hCom.purge(true, true);
    }
    std::chrono::milliseconds try_wait() { return One_Try_Wait(); }
    Owed_Ledger::Clock::time_point last_read_begun() const { return tLast_Read_Begun_; }
    bool last_read_short() const { return bLast_Read_Short_; }
};

struct Wired {
    Wired(int port, int ptrl)
    {
        int master = -1, slave = -1;
        char name[128] = {};
        termios tio{};
        ::cfmakeraw(&tio);
        if (::openpty(&master, &slave, name, &tio, nullptr) != 0) std::abort();
        platform::register_port_path(port, name);
        link.Set_Port_Check(false);
        if (!link.InitCom(port, 5, ptrl)) std::abort();
        platform::SerialTimeouts t = link.Timeouts;
        t.read_total_constant = 3;
        t.read_interval = 2;
        link.Timeouts = t;
        link.hCom.set_timeouts(t);
        link.Set_Max_Retry(1);
        peer = new Fuzz_Answer_Peer(master, false);   // lives as long as the process, as its terminal
        keep_slave = slave;
    }
    Quick_Link link;
    Fuzz_Answer_Peer* peer = nullptr;
    int keep_slave = -1;
};

struct Env {
    Env() : dir(Fuzz_Temp_Folders("modbus_serial")) {}
    std::filesystem::path dir;
};

// The whole frames the reply holds, one behind the other, as the link cuts them: those
// that pass their check code (the link reads on behind each, and stops at bytes that start
// no frame).
std::vector<std::vector<uint8_t>> whole_frames(const std::vector<uint8_t>& r, bool ascii)
{
    std::vector<std::vector<uint8_t>> out;
    for (size_t at = 0; at < r.size();) {
        const Reply_Cut c = (ascii ? &Comm_Cut_ASCII : &Comm_Cut_RTU)(r.data() + at, int(r.size() - at));
        if (c.size <= 0) break;
        if (c.good) out.emplace_back(r.begin() + long(at), r.begin() + long(at) + c.size);
        at += size_t(c.size);
    }
    return out;
}

// The station and function a frame names (the RTU wrapping of the threaded serial link's
// drive: the reply inside it).
bool names(const std::vector<uint8_t>& f, bool ascii, uint8_t& st, uint8_t& fn)
{
    if (ascii) {
        uint8_t bytes[300];
        const int k = Comm_ASCII_Bytes(f.data(), int(f.size()), bytes, int(sizeof bytes));
        if (k < 2) return false;
        st = bytes[0];
        fn = bytes[1];
        return true;
    }
    if (f.size() >= 5 && f[0] == 0xFE && (f[1] == 8 || f[1] == 11) && f[2] == 0x00 && f.size() == size_t(f[1]) + 2) {
        st = f[3];
        fn = f[4];
        return true;
    }
    if (f.size() < 2) return false;
    st = f[0];
    fn = f[1];
    return true;
}

// Whether a read of n registers of station 1 finds its own answer, whole, in the reply
// (Own_Answer_Behind_Dropped); a reply in the threaded serial link's wrapping is none.
bool own_behind_dropped(const std::vector<uint8_t>& r, bool ascii, int n, size_t& own_end)
{
    return Own_Answer_Behind_Dropped(r, ascii ? &Comm_Cut_ASCII : &Comm_Cut_RTU, r.size(), n,
                                     [ascii](const uint8_t* f, int size, uint8_t* b) {
                                         if (ascii) return Comm_ASCII_Bytes(f, size, b, 300) - 1;   // without the LRC
                                         if (f[0] == 0xFE && (f[1] == 8 || f[1] == 11) && f[2] == 0x00) return 0;
                                         std::copy(f, f + std::min(size, 300), b);
                                         return size - 2;   // without the CRC
                                     },
                                     &own_end);
}

// One request of station 1; true when it succeeded. Its function goes to fn.
bool request(Quick_Link& c, bool ascii, uint8_t op, uint8_t arg, uint8_t& fn)
{
    const uint16_t words[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint16_t out[128] = {};
    const uint16_t n = uint16_t(1 + arg % 10);
    switch ((op & 0x7F) % 6) {
    case 0: fn = 0x03; return ascii ? c.Read_N_ASCII(1, 0x0100, n, out) : c.Read_N_RTU(1, 0x0100, n, out);
    case 1: fn = 0x06; return ascii ? c.Write_1_ASCII(1, 0x0100, 0x1234) : c.Write_1_RTU(1, 0x0100, 0x1234, true);
    case 2:
        fn = 0x10;
        return ascii ? c.Write_N_ASCII(1, 0x0100, uint16_t(n % 16 + 1), words)
                     : c.Write_N_RTU(1, 0x0100, uint16_t(n % 16 + 1), words);
    case 3: {
        fn = 0x67;
        uint16_t a = 0, b = 0, d = 0;
        return ascii ? c.Read_DeviceID_ASCII(1, a, b, d) : c.Read_DeviceID_RTU(1, a, b, d);
    }
    case 4:
        fn = 0xF0;
        return ascii ? c.Read_CFG_ASCII(1, 0x0200, uint16_t(arg % 17), out) : c.Read_CFG_RTU(1, 0x0200, uint16_t(arg % 17), out);
    default:
        fn = 0xF6;
        if (ascii) return false;
        return c.UpLoad_RTU(1, 0x6E, 0x0010, uint16_t(arg % 120), out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Env env;
    static auto* rtu = new Wired(961, 6);     // never freed: their peers run on
    static auto* ascii_link = new Wired(962, 1);
    if (size < 5) return 0;
    const uint8_t op = data[0], arg = data[1];
    const bool ascii = (op & 0x80) != 0;
    if (ascii && (op & 0x7F) % 6 == 5) return 0;   // no ASCII upload
    const std::vector<uint8_t> reply(data + 4, data + std::min(size, kMaxReply + 4));
    Wired& w = ascii ? *ascii_link : *rtu;
    const std::vector<std::vector<uint8_t>> frames = whole_frames(reply, ascii);
    const bool read = (op & 0x7F) % 6 == 0;
    // A read whose own answer came, in one write or two, behind frames it drops.
    size_t own_end = 0;
    const bool must_take = read && own_behind_dropped(reply, ascii, 1 + arg % 10, own_end);
    uint8_t fn = 0;
    w.link.Fresh();
    w.peer->arm(reply, data[2], data[3] & 3);
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = request(w.link, ascii, op, arg, fn);
    const auto t1 = std::chrono::steady_clock::now();
    w.peer->settle();
    if (!ok) {
        if (!must_take) return 0;
        // The try's deadline as the link set it, no earlier than t0 + its wait; an answer
        // whole one port read before it is in time for the try's last read.
        const auto deadline = t0 + w.link.try_wait();
        const auto in_time = deadline - std::chrono::milliseconds(w.link.Timeouts.read_total_constant);
        const auto last_byte = w.peer->answered_at();
        const auto last_read = w.link.last_read_begun();
        const bool drive_late = last_byte >= in_time;
        // Held within a read: its time-out came before the bytes it asked.
        const bool read_held = last_read >= t0 && last_byte > last_read && w.link.last_read_short();
        // Held past the deadline: the link ran to it and left bytes of the answer unread
        // (they may still be reaching the terminal's other end: a moment is given them).
        bool left_unread = false;
        if (t1 >= deadline) {
            w.link.hCom.wait_input(50);
            size_t waiting = 0;
            left_unread = w.link.hCom.bytes_waiting(waiting) && waiting > reply.size() - own_end;
        }
        if (!drive_late && !read_held && !left_unread) __builtin_trap();
        return 0;
    }
    // It took a whole frame that came, and that frame answers it.
    const int n = w.link.nRecv_Len;
    const auto taken = std::find_if(frames.begin(), frames.end(), [&](const std::vector<uint8_t>& f) {
        return int(f.size()) == n && std::equal(f.begin(), f.end(), w.link.RX_MB_Frame);
    });
    if (taken == frames.end()) __builtin_trap();
    uint8_t st = 0, got_fn = 0;
    if (!names(*taken, ascii, st, got_fn) || st != 1 || (got_fn & 0x7F) != (fn & 0x7F)) __builtin_trap();
    return 0;
}
