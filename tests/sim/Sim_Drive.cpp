/*
 * Plays a serial drive behind a pseudo-terminal, so that a client can open its path like a real
 * port. The thread in run collects bytes, cuts them into requests whose check codes hold, and
 * hands each to take, which logs it and has the model answer from its registers. reply then
 * applies the next queued fault, frames the answer and writes it. m_ covers the log, the fault
 * queues and the model's work on a request, while write_m_ keeps outgoing bytes together. start
 * opens the port before the thread exists, and stop joins the thread before it closes the
 * descriptors.
 */
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Low_Scope.h"

#include "Communication/Comm_Check_Codes.h"
#include "Communication/Comm_Settings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <utility>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

// Numbers start at 1. Relaxed order is enough for distinct numbers, but it orders no other memory
// between threads.
uint64_t Next_Request_Seq()
{
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

uint16_t crc16(const uint8_t* p, size_t n) { return Comm_CRC16(p, n); }

namespace {
// High byte first, the order of register words in the answers.
void put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
// Reads v[i] and v[i + 1] unchecked, so callers test the size of the request first.
uint16_t get16(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }

// The line setting the link gave the pseudo-terminal: the master reports the slave's.
Port_Line port_line(int master)
{
    termios t{};
    if (::tcgetattr(master, &t) != 0) return {};
    static const std::pair<speed_t, int> rates[] = {
        {B1200, 1200},     {B2400, 2400},     {B4800, 4800},     {B9600, 9600},     {B19200, 19200},
        {B38400, 38400},   {B57600, 57600},   {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
        {B921600, 921600}, {B2000000, 2000000},
    };
    Port_Line l;
    const speed_t sp = ::cfgetospeed(&t);
    // A rate that is not in the table leaves baud at the default of Port_Line.
    for (const auto& [code, rate] : rates)
        if (code == sp) l.baud = rate;
    l.stop_bits = (t.c_cflag & CSTOPB) ? 2 : 1;
    return l;
}

// Gives -1 for a byte that is no hex digit, which makes cut_ascii drop the whole line.
int hexval(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
} // namespace

// ---------------- the model ----------------
Drive_Model::Drive_Model(uint8_t own) : own_station(own)
{
    // Objects from 0x80 up are sent scrambled by the 0x2B answer, those below as plain text.
    id_objects = {{0x00, "SimVendor"}, {0x01, "SIM-DRIVE"}, {0x02, "V1.07"}, {0x80, "SERIAL-0042"}};
}

uint16_t Drive_Model::reg(uint8_t st, uint16_t addr) const
{
    // The key holds the station in its upper half and the register in the lower: station 1,
    // register 0x0310 is 0x00010310. A register never written reads as 0.
    auto it = regs_.find(uint32_t(station_of(st)) << 16 | addr);
    return it == regs_.end() ? 0 : it->second;
}

void Drive_Model::set_reg(uint8_t st, uint16_t addr, uint16_t v) { regs_[uint32_t(station_of(st)) << 16 | addr] = v; }

// A parameter fills two registers, low word first. Group 3, index 8 starts at 3 * 256 + 16 =
// 0x0310, so 70000 (0x00011170) puts 0x1170 there and 1 in 0x0311.
void Drive_Model::set_param(uint8_t st, int group, int index, int32_t v)
{
    uint16_t a = uint16_t(group * 256 + index * 2);
    set_reg(st, a, uint16_t(uint32_t(v) & 0xFFFF));
    set_reg(st, uint16_t(a + 1), uint16_t(uint32_t(v) >> 16));
}

int32_t Drive_Model::param(uint8_t st, int group, int index) const
{
    uint16_t a = uint16_t(group * 256 + index * 2);
    // The halves are joined unsigned and converted at the end, so a negative value comes back as
    // set_param was given it.
    return int32_t(uint32_t(reg(st, a)) | uint32_t(reg(st, uint16_t(a + 1))) << 16);
}

// The answer is three bytes without a check code: function 0x03 is refused as 0x83, 0xF5 as 0x75.
std::vector<uint8_t> Drive_Model::exception_for(uint8_t st, uint8_t fc, uint8_t code)
{
    // The block functions carry bit 7 already: their exception clears it.
    uint8_t efc = (fc == 0xF5 || fc == 0xF6) ? uint8_t(fc & 0x7F) : uint8_t(fc | 0x80);
    return {st, efc, code};
}

// The result is the seed, high byte first, then one byte for each character, so it is two bytes
// longer than the value. The reader needs the seed to build the same key.
std::vector<uint8_t> Drive_Model::scramble(const std::string& value, uint16_t seed)
{
    const Comm_Scrambler_Params p = Comm_Settings::Scrambler();
    const int r = p.nKeyRotation & 15;
    // The key is the seed rotated right by r bits, plus the addend: with r = 4, 0x1234 turns to
    // 0x4123 before the addition. A rotation of 0 takes the seed as it stands.
    uint16_t key = uint16_t((r ? uint16_t(seed >> r | seed << (16 - r)) : seed) + p.nKeyAddend);
    uint8_t lo = uint8_t(key), hi = uint8_t(key >> 8);
    std::vector<uint8_t> out{uint8_t(seed >> 8), uint8_t(seed)};
    for (unsigned char plain : value) {
        uint8_t t = uint8_t(plain ^ hi);   // the reader recovers plain as t ^ hi
        out.push_back(uint8_t(t ^ lo));
        // hi follows from the byte just made, so each output byte depends on the text before it;
        // lo runs on its own. The reader has to make the same two updates in the same order.
        hi = uint8_t(t + p.nByteAddend);
        lo = uint8_t(lo ^ (lo >> (p.nByteShift & 7)));
    }
    return out;
}

// Wraps answer_request with what holds for a drive as a whole: silence, unit zero and the record
// of run commands. An empty result means that nothing is sent.
std::vector<uint8_t> Drive_Model::answer(const std::vector<uint8_t>& q)
{
    if (silent) return {};
    // Unit zero is served by asking again under the drive's own station, and the answer gets
    // station 0 back. The test for a non-zero own_station keeps this from calling itself without
    // end.
    if (unit_zero_is_own && q.size() >= 2 && q[0] == 0 && own_station != 0) {
        std::vector<uint8_t> own = q;
        own[0] = own_station;
        std::vector<uint8_t> a = answer(own);
        if (!a.empty()) a[0] = 0;
        return a;
    }
    std::vector<uint8_t> a = answer_request(q);
    // The low-rate scope runs on what the master wrote to P3.008, not on what the drive
    // held before: a taken write that touches P3.008 records the value it left there.
    if (a.size() >= 2 && !(a[1] & 0x80) && q.size() >= 6 && (q[1] == 0x06 || q[1] == 0x10)) {
        // start + n is computed as int and so does not wrap. Two registers from 0x030F end on
        // 0x0310, the low word of P3.008, and count as touching it.
        const uint16_t start = get16(q, 2), n = q[1] == 0x06 ? uint16_t(1) : get16(q, 4);
        const uint16_t p308 = 3 * 256 + 8 * 2;
        if (start <= p308 + 1 && start + n > p308) {
            const uint8_t me = station_of(q[0]);
            // Read back after the write, so a write of just one half records the full 32-bit value
            // that now stands. The 0x64 case looks this up.
            run_cmd_written_[me] = param(me, 3, 8);
        }
    }
    return a;
}

// Takes a request without its check code and gives the answer the same way; reply adds the codes.
// A station not served gets no answer at all, not an exception.
std::vector<uint8_t> Drive_Model::answer_request(const std::vector<uint8_t>& q)
{
    if (q.size() < 2 || !serves(q[0])) return {};
    // The hook sees the request before the model does and may change the model. When it returns
    // false, what it put in h is dropped and the model answers.
    if (hook) {
        std::vector<uint8_t> h;
        if (hook->answer(*this, q, h)) return h;
    }
    const uint8_t st = q[0];
    const uint8_t me = station_of(st);
    const uint8_t fc = q[1];
    std::vector<uint8_t> a{me, fc};
    auto exc = [&](uint8_t code) { return exception_for(me, fc, code); };
    switch (fc) {
    case 0xFE:
        // A station with an entry in ecat answers 0xFE from that separate space. One without falls
        // through to the plain register read, still under function code 0xFE.
        if (auto sp = ecat.find(me); sp != ecat.end()) {
            if (q.size() < 6) return exc(3);
            uint16_t start = get16(q, 2), n = get16(q, 4);
            // The byte count is a single byte, and 125 registers make 250.
            if (n == 0 || n > 125) return exc(3);
            if (sp->second.refuses(start, n)) return exc(2);
            a.push_back(uint8_t(2 * n));
            for (uint16_t i = 0; i < n; ++i) {
                // A word with no entry in the space reads as 0; exception 2 comes from refuses
                // alone.
                auto r = sp->second.regs.find(uint16_t(start + i));
                put16(a, r == sp->second.regs.end() ? 0 : r->second);
            }
            return a;
        }
        [[fallthrough]];
    case 0x03: {
        if (q.size() < 6) return exc(3);
        uint16_t start = get16(q, 2), n = get16(q, 4);
        if (n == 0 || n > 125) return exc(3);
        a.push_back(uint8_t(2 * n));
        for (uint16_t i = 0; i < n; ++i) put16(a, reg(st, uint16_t(start + i)));
        return a;
    }
    case 0x06: {
        if (q.size() < 6) return exc(3);
        set_reg(st, get16(q, 2), get16(q, 4));
        // Echoes the register and the value, the four bytes after the function code.
        a.insert(a.end(), q.begin() + 2, q.begin() + 6);
        return a;
    }
    case 0x10: {
        if (q.size() < 7) return exc(3);
        uint16_t start = get16(q, 2), n = get16(q, 4);
        // Sized by the register count: the tunnel's block write gives a byte count of
        // 0x12 for its 12 data bytes, and the drives take it.
        if (n == 0 || q.size() < 7 + 2u * n) return exc(3);
        // The data starts at byte 7, behind the station, function, start, count and byte count; a
        // request for two registers therefore needs 11 bytes.
        for (uint16_t i = 0; i < n; ++i) set_reg(st, uint16_t(start + i), get16(q, 7 + 2 * i));
        put16(a, start);
        put16(a, n);
        return a;
    }
    case 0x67: {
        a.push_back(6);
        for (uint16_t w : id_words) put16(a, w);
        return a;
    }
    case 0xF0: {
        // Sends 16 registers from the start address whatever count the request names, hence the
        // fixed byte count of 32.
        if (q.size() < 6) return exc(3);
        uint16_t start = get16(q, 2);
        a.push_back(32);
        for (uint16_t i = 0; i < 16; ++i) put16(a, reg(st, uint16_t(start + i)));
        return a;
    }
    case 0xF5: {
        // q[2] counts the sub code, the address and the data: 7 means 3 + 2 * 2, two words in a
        // request of at least 10 bytes. An odd rest is refused.
        if (q.size() < 6 || q[2] < 3 || (q[2] - 3) % 2 || q.size() < 3u + q[2]) return exc(3);
        uint8_t sub = q[3];
        uint16_t addr = get16(q, 4);
        int n = (q[2] - 3) / 2;
        // blocks is keyed by sub code and address alone, so the stations of one model share it,
        // and it is apart from the registers that 0x03 reads.
        for (int i = 0; i < n; ++i) blocks[sub][uint16_t(addr + i)] = get16(q, 6 + 2 * i);
        a.push_back(sub);
        put16(a, addr);
        put16(a, uint16_t(n));
        a.resize(6);
        return a;
    }
    case 0xF6: {
        if (q.size() < 7) return exc(3);
        uint8_t sub = q[3];
        uint16_t addr = get16(q, 4);
        uint8_t n = q[6];
        a.push_back(uint8_t(2 * n + 3));
        a.push_back(sub);
        put16(a, addr);
        // Words that no 0xF5 request wrote read as 0; the lookup also creates their entries.
        for (int i = 0; i < n; ++i) put16(a, blocks[sub][uint16_t(addr + i)]);
        return a;
    }
    case 0x2B: {
        if (q.size() < 5 || q[2] != 0x0E) return exc(1);
        const uint8_t code = q[3], obj = q[4];
        std::vector<std::pair<uint8_t, std::vector<uint8_t>>> objs;
        for (const auto& [id, val] : id_objects) {
            // Code 4 asks for exactly one object; other codes list the objects from obj upwards.
            if (code == 4 ? id != obj : id < obj) continue;
            // The seed moves on with each scrambled object, so reading the same object twice gives
            // different bytes.
            if (id >= 0x80) objs.push_back({id, scramble(val, next_seed++)});
            else objs.push_back({id, std::vector<uint8_t>(val.begin(), val.end())});
        }
        // A single object that does not exist is an error, while a list that finds none is
        // answered with a count of 0.
        if (code == 4 && objs.empty()) return exc(2);
        // All objects go into one answer, so the fields for a continuation are zero.
        a.insert(a.end(), {0x0E, code, 0x83, 0x00, 0x00, uint8_t(objs.size())});
        for (const auto& [id, v] : objs) {
            a.push_back(id);
            a.push_back(uint8_t(v.size()));
            a.insert(a.end(), v.begin(), v.end());
        }
        return a;
    }
    case 0x14: {
        // Takes one sub-request of 7 bytes with reference type 6, and no group of several.
        if (q.size() < 10 || q[2] != 7 || q[3] != 6) return exc(3);
        const uint16_t file = get16(q, 4), rec = get16(q, 6), n = get16(q, 8);
        if (n == 0 || n > 120) return exc(3);
        auto f = file_records.find(file);
        if (f == file_records.end() || !f->second.count(rec)) return exc(2);
        const auto& words = f->second.at(rec);
        // The outer length counts the inner length byte, the type and the data, the inner one the
        // type and the data. For two words they are 6 and 5, followed by the type and 4 bytes.
        a.push_back(uint8_t(2 * n + 2));
        a.push_back(uint8_t(2 * n + 1));
        a.push_back(6);
        // A read past the end of a stored record is filled with zeros; a record that is absent
        // altogether was refused above.
        for (uint16_t i = 0; i < n; ++i) put16(a, i < words.size() ? words[i] : 0);
        return a;
    }
    case 0x48: {
        if (q.size() != 8 && q.size() != 10) return exc(3);
        if (q[2] != 0x01 || q[3] != 0x20) return exc(1);
        // Words here come low byte first, unlike in the register functions. In the 8-byte request
        // the third word reads as 0, so it finds the same entry as a 10-byte request that ends in
        // zero.
        auto le16 = [&](size_t i) { return i + 1 < q.size() ? uint16_t(q[i] | q[i + 1] << 8) : uint16_t(0); };
        const std::array<uint16_t, 3> words{le16(4), le16(6), le16(8)};
        Qip_4820_Answer r;
        // Words without an entry are answered with a default Qip_4820_Answer, not with an
        // exception.
        if (auto it = qip_4820.find(words); it != qip_4820.end()) r = it->second;
        a.insert(a.end(), {0x01, 0x20, uint8_t(r.flag), uint8_t(r.flag >> 8), uint8_t(r.flag >> 16),
                           uint8_t(r.flag >> 24), uint8_t(r.value), uint8_t(r.value >> 8)});
        return a;
    }
    case 0x64: {
        if (low_scope_source) {
            // Frames only while a run command written over the link stands in P3.008.
            const auto cmd = run_cmd_written_.find(me);
            // Writing zero to P3.008 ends the frames just as never having written it does. A value
            // placed with set_param does not count, because answer records only writes from
            // requests.
            if (cmd == run_cmd_written_.end() || cmd->second == 0) return exc(4);
            return low_scope_source->answer(me);
        }
        a.push_back(0x41);
        a.insert(a.end(), low_scope.begin(), low_scope.end());
        return a;
    }
    default: return exc(1);
    }
}

// Low word at addr, high word in the next one, and 0 for a word that is not there.
uint32_t Drive_Model::Ecat_Space::item(uint16_t addr) const
{
    auto word = [&](uint16_t a) {
        auto r = regs.find(a);
        return r == regs.end() ? 0u : uint32_t(r->second);
    };
    return word(addr) | word(uint16_t(addr + 1)) << 16;
}

// One refused word is enough to refuse the whole read: 16 words from 0x0030 end at 0x003F and
// touch the first two ranges. count must be at least 1, or last falls below first; the 0xFE case
// has tested that.
bool Drive_Model::Ecat_Space::refuses(uint16_t start, uint16_t count) const
{
    const unsigned first = start, last = unsigned(start) + count - 1;
    auto touches = [&](unsigned lo, unsigned hi) { return first <= hi && last >= lo; };
    return (refuse_gp0 && touches(0x0000, 0x0037)) || (refuse_sm && touches(0x0038, 0x003F)) ||
           (refuse_fmmu && touches(0x0040, 0x0057)) || (refuse_020c && touches(0x020C, 0x0211));
}

// Answers a write that take turned away. The registers and the hook are left alone, and a silent
// drive or a station not served still says nothing.
std::vector<uint8_t> Drive_Model::refuse(const std::vector<uint8_t>& q, uint8_t code) const
{
    if (silent || q.size() < 2 || !serves(q[0])) return {};
    return exception_for(station_of(q[0]), q[1], code);
}

// ---------------- the drive on a pseudo-terminal ----------------
namespace {

constexpr char kOwnNamesFolder[] = "/tmp/vadoz-sim-";

// The folder of this process's terminal names, made on first use and removed at exit.
class Own_Names {
public:
    // Gives a link to the terminal, or the terminal's own path when the folder or the link cannot
    // be made. The port works either way; drive_terminal_owner just finds no owner in such a path.
    std::string next(const char* terminal)
    {
        std::lock_guard lk(m_);
        if (dir_.empty()) {
            // The process in the name: a name left by a killed process is told from one
            // that still serves, whatever the system did with its terminal since.
            char tmpl[sizeof kOwnNamesFolder + 32];
            std::snprintf(tmpl, sizeof tmpl, "%s%ld-XXXXXX", kOwnNamesFolder, long(::getpid()));
            if (!::mkdtemp(tmpl)) return terminal;
            dir_ = tmpl;
        }
        // The number goes up and is not reused, so a path handed out earlier does not come to name
        // a different port of this process.
        std::string name = dir_ + "/tty" + std::to_string(++count_);
        if (::symlink(terminal, name.c_str()) != 0) return terminal;
        return name;
    }
    ~Own_Names()
    {
        // rmdir removes only an empty folder, so each drive has to drop its own name before the
        // process ends.
        if (!dir_.empty()) ::rmdir(dir_.c_str());
    }

private:
    std::mutex m_;
    std::string dir_;
    unsigned count_ = 0;
};

Own_Names& own_names()
{
    // Built on the first call and destroyed at exit, which is when the folder goes.
    static Own_Names names;
    return names;
}

} // namespace

// Reads the process number out of a path made by Own_Names: a folder ending in 4321-abcdef with
// /tty2 behind it gives 4321. Any other shape gives -1. It looks at the text alone and does not
// ask whether the process lives.
long drive_terminal_owner(const std::string& path)
{
    const std::string folder = kOwnNamesFolder;
    if (path.rfind(folder, 0) != 0) return -1;
    const size_t slash = path.find('/', folder.size());
    if (slash == std::string::npos || path.compare(slash, 4, "/tty") != 0 ||
        path.find('/', slash + 1) != std::string::npos)
        return -1;
    long pid = 0;
    size_t i = folder.size();
    // The bound keeps pid from overflowing. A number of ten digits stops the loop on a digit, and
    // the test for '-' below then fails.
    for (; i < slash && path[i] >= '0' && path[i] <= '9' && pid < 100000000; ++i) pid = pid * 10 + (path[i] - '0');
    return i > folder.size() && i < slash && path[i] == '-' && pid > 0 ? pid : -1;
}

// The test for /tmp/ spares the terminal itself, whose path is used when no link could be made.
// path_ keeps its text, so a second call finds nothing left to unlink.
void Sim_Drive::drop_path()
{
    // The name stays as the path a link was given: it now names no port.
    if (path_.rfind("/tmp/", 0) == 0) ::unlink(path_.c_str());
}

Sim_Drive::Sim_Drive(Mode m, uint8_t own) : mode(m), model_(own) {}

Sim_Drive::~Sim_Drive() { stop(); }

// Returns false with no thread started when no terminal can be had. The terminal starts raw, so
// bytes are neither echoed nor translated. The drive keeps slave_ open as well, so a client
// closing its end does not hang up the master.
bool Sim_Drive::start()
{
    char name[128] = {};
    termios tio{};
    ::cfmakeraw(&tio);
    if (::openpty(&master_, &slave_, name, &tio, nullptr) != 0) return false;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    path_ = own_names().next(name);
    started_ = std::chrono::steady_clock::now();
    // run never reads this descriptor, so once written it stays readable and also ends the wait of
    // Fault::Held_For_Next in reply.
    stop_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    abandon_writes_ = false;
    running_ = true;
    // Comes last because run uses the descriptors, started_ and running_ from its first moment.
    th_ = std::thread([this] { run(); });
    return true;
}

// The order matters: delayed answers end first, then a write stuck on a full port is told to give
// up, since the join would otherwise wait for it. The descriptors are closed after the thread has
// gone.
void Sim_Drive::stop()
{
    later_.stop();
    // The serving thread may be writing an answer into a full port.
    abandon_writes();
    // exchange tells whether the drive was still running, so a second stop, such as the one from
    // the destructor, neither wakes nor joins again.
    if (running_.exchange(false)) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(stop_fd_, &one, sizeof one);
        if (th_.joinable()) th_.join();
    }
    drop_path();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    if (stop_fd_ >= 0) ::close(stop_fd_);
    master_ = slave_ = stop_fd_ = -1;
}

// Takes the port away while the object lives on. stop_fd_ stays open for stop to close, and with
// master_ at -1 a later write_all sends nothing.
void Sim_Drive::hang_up()
{
    std::lock_guard wl(write_m_);
    if (running_.exchange(false)) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(stop_fd_, &one, sizeof one);
        if (th_.joinable()) th_.join();
    }
    drop_path();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    master_ = slave_ = -1;
}

// Refused writes have a queue of their own because they are decided before the model runs; the
// other faults are taken in order, once there is an answer to spoil.
void Sim_Drive::inject(const Fault_Spec& f)
{
    std::lock_guard lk(m_);
    (f.kind == Fault::Refuse_Write ? refusals_ : faults_).push_back(f);
}

void Sim_Drive::clear_faults()
{
    std::lock_guard lk(m_);
    faults_.clear();
    refusals_.clear();
}

// Tells whether a write touches a refused parameter, and uses up one count of the first entry that
// matches. take calls it with m_ held. A negative station in the entry matches any station.
bool refuses_write(std::vector<Fault_Spec>& refusals, const std::vector<uint8_t>& q, uint8_t& code)
{
    if (refusals.empty() || q.size() < 6 || (q[1] != 0x06 && q[1] != 0x10)) return false;
    const int start = get16(q, 2);
    const int n = q[1] == 0x06 ? 1 : get16(q, 4);
    for (auto it = refusals.begin(); it != refusals.end(); ++it) {
        if (it->station >= 0 && it->station != q[0]) continue;
        // The low register (a hidden group's wraps as the drive's decoder does); a + 1 the high one.
        const int a = int(uint16_t(it->group * 256 + it->index * 2));
        // The parameter covers registers a and a + 1, and touching one is enough: for group 3,
        // index 8 a single write to 0x0311 is refused as well.
        if (start > a + 1 || start + n <= a) continue;
        code = it->code;
        // Erasing invalidates the iterator, which is why the function returns right after it.
        if (--it->count <= 0) refusals.erase(it);
        return true;
    }
    return false;
}

// Makes the answer to a read of another length: words is added to the register count, and a
// negative one shortens it. An answer of two registers with words = 1 gets byte count 6 and two
// bytes of 0x5A at its end. Empty means that it cannot be done, and reply then sends the real
// answer.
std::vector<uint8_t> reshaped_read(const std::vector<uint8_t>& pdu, int words)
{
    if (pdu.size() < 3 || pdu[1] != 0x03 || pdu.size() != size_t(3 + pdu[2])) return {};
    const int count = pdu[2] / 2 + words;
    if (count < 1 || 2 * count > 250) return {};
    std::vector<uint8_t> out(pdu.begin(), pdu.begin() + 3);
    out[2] = uint8_t(2 * count);
    for (int i = 0; i < 2 * count; ++i) out.push_back(size_t(3 + i) < pdu.size() ? pdu[size_t(3 + i)] : uint8_t(0x5A));
    return out;
}

// Without a position the cut is in the middle. A given one is kept within 1 and size - 1, so both
// parts have bytes: 20 in a frame of 10 gives 9.
size_t split_point(const Fault_Spec& f, size_t size)
{
    if (f.at <= 0) return size / 2;
    return std::clamp(size_t(f.at), size_t(1), size > 1 ? size - 1 : size_t(1));
}

// Returns true when nothing is to be sent now; otherwise out holds what goes out, perhaps changed.
// The caller holds m_.
bool hold_for_station(Held_Answers& held, Fault kind, uint8_t st, std::vector<uint8_t>& out)
{
    auto it = held.find(st);
    if (kind == Fault::Held_For_Station) {
        held[st].push_back(out);
        return true;
    }
    // With nothing held for this station the answer goes out as it is, even for
    // Fault::Held_In_Turn.
    if (it == held.end()) return false;
    if (kind == Fault::Held_In_Turn) {
        // This answer joins the end of the queue and the oldest goes out in its place, so the
        // queue keeps its length and the station stays behind by as many answers.
        it->second.push_back(std::move(out));
        out = std::move(it->second.front());
        it->second.pop_front();
        return false;
    }
    // Another kind of fault, or none, ends the holding: the held answers go out oldest first, with
    // this one behind them, all in one write.
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& a : it->second) all.insert(all.end(), a.begin(), a.end());
    out.insert(out.begin(), all.begin(), all.end());
    held.erase(it);
    return false;
}

bool Sim_Drive::refused_write(const std::vector<uint8_t>& q, uint8_t& code) { return refuses_write(refusals_, q, code); }

// Runs the callback while the caller holds write_m_, so no other thread's bytes reach the port
// between the callback and the answer.
void Sim_Drive::taken_with_writes_held()
{
    if (on_taken_) on_taken_();
}

// Hands out a copy, so the caller can go through it while the thread goes on logging.
std::vector<Logged_Request> Sim_Drive::requests()
{
    std::lock_guard lk(m_);
    return log_;
}

std::optional<Logged_Request> Sim_Drive::last_request()
{
    std::lock_guard lk(m_);
    if (log_.empty()) return std::nullopt;
    return log_.back();
}

void Sim_Drive::clear_log()
{
    std::lock_guard lk(m_);
    log_.clear();
}

// Counts the entries now in the log, not new arrivals: it returns at once if n are there, and
// clear_log starts the count over. A request is logged before its answer is written, so true does
// not mean that the answer has gone out.
bool Sim_Drive::wait_requests(size_t n, int timeout_ms)
{
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] { return log_.size() >= n; });
}

void Sim_Drive::write_all(const uint8_t* p, size_t n, const std::atomic<bool>* cancel)
{
    // reply already holds write_m_ when it calls here, so the mutex must allow the same thread to
    // lock it again. Holding it to the end keeps two frames from mixing.
    std::lock_guard wl(write_m_);
    size_t done = 0;
    while (done < n && master_ >= 0) {
        ssize_t k = ::write(master_, p + done, n - done);
        if (k > 0) {
            done += size_t(k);
            continue;
        }
        if (k < 0 && errno != EAGAIN && errno != EINTR) return;
        // Looked at only when the port takes no more; the wait below ends after 50 ms so that both
        // flags are seen again. Giving up leaves the part already written in the port.
        if ((cancel && *cancel) || abandon_writes_) return;
        pollfd pf{master_, POLLOUT, 0};
        ::poll(&pf, 1, 50);
    }
}

void Sim_Drive::send_raw(const std::vector<uint8_t>& bytes) { write_all(bytes.data(), bytes.size()); }

void Sim_Drive::send_raw(const std::vector<uint8_t>& bytes, const std::atomic<bool>& cancel)
{
    write_all(bytes.data(), bytes.size(), &cancel);
}

std::vector<uint8_t> Sim_Drive::hct_frame(uint8_t kind, const std::vector<uint8_t>& payload, bool good_check)
{
    // The length byte counts the kind, the payload and the two check bytes, which leaves room for
    // a payload of 252 bytes.
    std::vector<uint8_t> f{0xFE, uint8_t(payload.size() + 3), kind};
    f.insert(f.end(), payload.begin(), payload.end());
    uint8_t c1 = 0xFF, c2 = 0;
    // Both checks start at the kind and leave out 0xFE and the length. An empty payload of kind 0
    // gives c1 = 0xFF >> 1 = 0x7F and c2 = 0. A bad check spoils c1 alone.
    for (size_t i = 2; i < f.size(); ++i) {
        c2 = uint8_t(c2 + f[i]);
        c1 = uint8_t((c1 ^ f[i]) >> 1);
    }
    f.push_back(good_check ? c1 : uint8_t(c1 ^ 0x5A));
    f.push_back(c2);
    return f;
}

std::vector<uint8_t> Sim_Drive::hctl_frame(uint8_t kind, uint8_t S, const std::vector<uint8_t>& payload,
                                           bool good_check, bool bzip2)
{
    // The length counts the kind, S, the payload and four bytes of CRC: 8 payload bytes give 14,
    // in a frame of 16.
    std::vector<uint8_t> f{0xFE, uint8_t(payload.size() + 6), kind, S};
    f.insert(f.end(), payload.begin(), payload.end());
    // The CRC covers the frame from 0xFE on, length included, and goes out low byte first. A bad
    // check flips a single bit of it.
    uint32_t c = bzip2 ? Comm_CRC32_BZIP2(f.data(), f.size()) : Comm_CRC32(f.data(), f.size());
    if (!good_check) c ^= 0x00010000;
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(c >> (8 * i)));
    return f;
}

// Each product is samples times bytes per sample and has to agree with words_per_sample in
// hctl_scope_packet. An unknown kind gives 0 and so an empty payload there.
int Sim_Drive::hctl_payload_size(uint8_t kind)
{
    switch (kind) {
    case 11: return 8 * 16;
    case 12: return 16 * 8;
    case 13: return 10 * 16;
    case 14: return 20 * 8;
    case 15: return 25 * 8;
    case 25: case 27: return 8 * 8;
    case 26: case 28: return 16 * 4;
    default: return 0;
    }
}

std::vector<uint8_t> Sim_Drive::hctl_scope_packet(uint8_t kind, uint8_t seq, int base, bool good_check, bool bzip2)
{
    const int size = hctl_payload_size(kind);
    const int words_per_sample = (kind == 11 || kind == 13) ? 8 : (kind == 26 || kind == 28) ? 2 : 4;
    std::vector<uint8_t> p;
    for (int i = 0; i < size / (2 * words_per_sample); ++i)
        for (int w = 0; w < words_per_sample; ++w) {
            // Each word tells its place: with base 100 the first sample starts at 100 and the next
            // at 116. A sample has at most 8 words, so the values of neighbouring samples do not
            // overlap.
            const uint16_t v = uint16_t(base + i * 16 + w);
            p.push_back(uint8_t(v));
            p.push_back(uint8_t(v >> 8));
        }
    return hctl_frame(kind, seq, p, good_check, bzip2);
}

void Sim_Drive::send_hct_frame(uint8_t kind, const std::vector<uint8_t>& payload, bool good_check)
{
    send_raw(hct_frame(kind, payload, good_check));
}

// Expected length of an RTU request by its function code (0: unknown).
static size_t rtu_request_len(const std::vector<uint8_t>& b)
{
    // Lengths include the two CRC bytes. 0 also stands for a request too short to tell its length.
    if (b.size() < 2) return 0;
    switch (b[1]) {
    case 0x03: case 0x05: case 0x06: case 0xFE: case 0xF0: case 0x67: return 8;
    case 0x10: {
        if (b.size() < 6) return 0;
        const size_t n = size_t(b[4] << 8 | b[5]);
        // The count is limited so that stray bytes read as a block write do not make the cutter
        // wait for a huge frame. Two registers make 13 bytes.
        return n >= 1 && n <= 123 ? 9u + 2 * n : 0;
    }
    case 0x2B: return 7;
    case 0xF5: return b.size() >= 3 ? 5u + b[2] : 0;
    case 0xF6: return 9;
    case 0x64: return 5;
    case 0x70: return 6;   // the control command (reboot): code word, check code
    case 0x47: return b.size() >= 6 ? 8u + (b[4] << 8 | b[5]) : 0;
    default: return 0;
    }
}

// Takes the next request out of in_ and gives it without its CRC. False means that more bytes are
// needed; what is left stays in in_ for the next read.
bool Sim_Drive::cut_rtu(std::vector<uint8_t>& frame)
{
    while (in_.size() >= 2) {
        size_t need = rtu_request_len(in_);
        if (need == 0) {
            if (in_.size() < 6 && in_[1] == 0x10) return false;   // length not known yet
            in_.erase(in_.begin());   // not a request start: resynchronise
            continue;
        }
        if (in_.size() < need) return false;
        // The CRC taken over a frame together with its own CRC is zero when the frame is intact.
        if (crc16(in_.data(), need) == 0) {
            frame.assign(in_.begin(), in_.begin() + long(need - 2));
            in_.erase(in_.begin(), in_.begin() + long(need));
            return true;
        }
        // Only one byte goes, because a real request may begin inside the bytes that failed the
        // check.
        in_.erase(in_.begin());
    }
    return false;
}

bool Sim_Drive::cut_ascii(std::vector<uint8_t>& frame)
{
    for (;;) {
        auto colon = std::find(in_.begin(), in_.end(), uint8_t(':'));
        // Bytes before the colon are noise; with no colon at all everything goes.
        in_.erase(in_.begin(), colon);
        if (in_.empty()) return false;
        auto lf = std::find(in_.begin(), in_.end(), uint8_t('\n'));
        if (lf == in_.end()) return false;
        std::vector<uint8_t> text(in_.begin(), lf + 1);
        // The line leaves in_ before it is checked, so a bad one is skipped whole and the loop
        // tries the next.
        in_.erase(in_.begin(), lf + 1);
        if (text.size() < 5 || text[text.size() - 2] != '\r') continue;
        std::vector<uint8_t> bytes;
        bool ok = true;
        for (size_t i = 1; i + 1 < text.size() - 2; i += 2) {
            int h = hexval(text[i]), l = hexval(text[i + 1]);
            if (h < 0 || l < 0) {
                ok = false;
                break;
            }
            bytes.push_back(uint8_t(h << 4 | l));
        }
        // The least that counts is a station, a function and the LRC.
        if (!ok || bytes.size() < 3) continue;
        uint8_t sum = 0;
        for (uint8_t b : bytes) sum = uint8_t(sum + b);
        if (sum != 0) continue;   // the LRC makes the byte sum zero
        bytes.pop_back();
        frame = bytes;
        return true;
    }
}

// Serves until stop_fd_ is signalled, running_ falls or master_ turns -1. The last is how
// drop_from_own_thread ends the loop.
void Sim_Drive::run()
{
    uint8_t buf[512];
    while (running_ && master_ >= 0) {
        // While reads are stalled the bytes are left in the terminal, so its buffer can fill up on
        // the client. The shorter timeout notices sooner when the stall ends.
        pollfd p[2] = {{master_, short(stall_reads ? 0 : POLLIN), 0}, {stop_fd_, POLLIN, 0}};
        int r = ::poll(p, 2, stall_reads ? 20 : 100);
        if (r <= 0) continue;
        if (p[1].revents & POLLIN) break;
        if (stall_reads) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (!(p[0].revents & POLLIN)) {
            // poll reports a hang-up at once each time, so the pause keeps the loop from spinning.
            if (p[0].revents & (POLLHUP | POLLERR)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        ssize_t k = ::read(master_, buf, sizeof buf);
        if (k <= 0) continue;
        rx_ms_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
        // Read anew with each chunk, because the client can change its settings between requests;
        // the log keeps the line as it was for each request.
        line_ = port_line(master_);
        {
            std::lock_guard lk(m_);
            if (hears && !hears(line_)) continue;   // lost at a setting the drive rejects
        }
        in_.insert(in_.end(), buf, buf + k);
        std::vector<uint8_t> frame;
        for (;;) {
            // Asked again before each frame, since the request just served may have changed what
            // streaming_when sees in the model. Requests in Mode::HCT and Mode::HCTL arrive in
            // plain RTU framing; only the answers are wrapped.
            serving_ = serving_mode();
            if (!(serving_ == Mode::ASCII ? cut_ascii(frame) : cut_rtu(frame))) break;
            take(frame);
        }
    }
}

Mode Sim_Drive::serving_mode()
{
    std::lock_guard lk(m_);
    return streaming_when && streaming_when(model_) ? Mode::HCTL : mode;
}

void Sim_Drive::take(const std::vector<uint8_t>& pdu)
{
    std::vector<uint8_t> ans;
    {
        // One lock covers the log entry and the model's work, so a thread that sees the request in
        // the log also finds its effect on the model.
        std::lock_guard lk(m_);
        log_.push_back({pdu[0], pdu.size() > 1 ? pdu[1] : uint8_t(0), pdu, line_, rx_ms_});
        uint8_t code = 0;
        ans = refused_write(pdu, code) ? model_.refuse(pdu, code) : model_.answer(pdu);
    }
    cv_.notify_all();
    reply(std::move(ans), pdu);
    bool drop = false;
    {
        std::lock_guard lk(m_);
        // Reading the flag clears it, so one order drops the link once, and only after reply has
        // returned.
        drop = std::exchange(model_.drop_link_after_answer, false);
    }
    if (drop) drop_from_own_thread();
}

// A hang-up from the serving thread itself: the ports close and the loop ends; the
// owner's stop or hang_up still joins the thread.
void Sim_Drive::drop_from_own_thread()
{
    // The link takes the answer first: a hang-up throws away what it has not read yet.
    // The written bytes reach the port's input queue a moment later, so first wait for
    // them to show (a reader may be quicker), then for the queue to empty.
    using clk = std::chrono::steady_clock;
    // Counts what the client has not read yet. A closed port or a failed query counts as 0.
    auto queued = [this] {
        int n = 0;
        return slave_ >= 0 && ::ioctl(slave_, TIOCINQ, &n) == 0 ? n : 0;
    };
    // Both waits have a limit, 50 ms for the bytes to show and 2 s for them to be read, so a
    // client that never reads cannot hold the thread.
    const auto arrive = clk::now() + std::chrono::milliseconds(50);
    while (queued() == 0 && clk::now() < arrive) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto taken = clk::now() + std::chrono::seconds(2);
    while (queued() > 0 && clk::now() < taken) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Taken only after the waits, so other senders are not blocked meanwhile. stop_fd_ stays open
    // for stop.
    std::lock_guard wl(write_m_);
    drop_path();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    master_ = slave_ = -1;
}

void Sim_Drive::reply(std::vector<uint8_t> pdu, const std::vector<uint8_t>& req)
{
    const auto taken_only = [this] {
        std::lock_guard wl(write_m_);
        taken_with_writes_held();
    };
    // Returns before the fault queue is touched, so a request without an answer uses up no fault.
    if (pdu.empty()) {
        taken_only();
        return;
    }
    Fault_Spec f;
    {
        std::lock_guard lk(m_);
        if (!faults_.empty()) {
            // Copied before the count goes down, as the entry may be erased on the next line. A
            // count of 3 spoils three answers.
            f = faults_.front();
            if (--faults_.front().count <= 0) faults_.erase(faults_.begin());
        }
    }
    switch (f.kind) {
    case Fault::No_Answer: taken_only(); return;
    // These faults change the answer before it is framed, so its check codes still fit the changed
    // bytes.
    case Fault::Wrong_Station: pdu[0] = uint8_t(pdu[0] + 1); break;
    case Fault::Exception: pdu = Drive_Model::exception_for(pdu[0], pdu[1], f.code); break;
    default: break;
    }
    // What on_reply_ is told: the request and the answer before framing. Later faults alter only
    // the bytes on the wire.
    const Sent_Reply sent{req, pdu, f.kind};
    // The answer in the framing served, its check codes as the fault has them.
    // The answer in the framing served, its check codes as the fault has them.
    const auto framed = [&](std::vector<uint8_t> p) {
        std::vector<uint8_t> framed_out;
        if (serving_ == Mode::ASCII) {
            // The LRC is the negated byte sum: 01 and 03 give FC. Adding one to the sum first
            // makes it wrong by one.
            uint8_t sum = 0;
            for (uint8_t b : p) sum = uint8_t(sum + b);
            if (f.kind == Fault::Bad_Check) sum = uint8_t(sum + 1);
            p.push_back(uint8_t(-sum));
            static const char* hx = "0123456789ABCDEF";
            framed_out.push_back(':');
            for (uint8_t b : p) {
                framed_out.push_back(uint8_t(hx[b >> 4]));
                framed_out.push_back(uint8_t(hx[b & 15]));
            }
            framed_out.push_back('\r');
            framed_out.push_back('\n');
            return framed_out;
        }
        // CRC low byte first. Both wrapped modes carry this complete RTU frame inside, so
        // Fault::Bad_Check spoils the inner code and Fault::Bad_Frame_Check the outer one.
        uint16_t c = crc16(p.data(), p.size());
        if (f.kind == Fault::Bad_Check) c ^= 0x0101;
        p.push_back(uint8_t(c));
        p.push_back(uint8_t(c >> 8));
        if (serving_ == Mode::HCT)
            return hct_reply_check ? hct_reply_frame(p, f.kind != Fault::Bad_Frame_Check)
                                   : hct_frame(0, p, f.kind != Fault::Bad_Frame_Check);
        if (serving_ == Mode::HCTL) {
            // S is the length before padding, so a reader can tell the frame from the zeros: 7
            // bytes are padded to 8 while S stays 7.
            const uint8_t S = uint8_t(p.size());
            if (hctl_pad) p.resize((p.size() + 3) / 4 * 4, 0);
            return hctl_frame(0, S, p, f.kind != Fault::Bad_Frame_Check, bzip2);
        }
        return p;
    };
    std::vector<uint8_t> out = framed(pdu);
    // Fault::Other_Shape_First: another read's answer goes out first, this one's own later.
    std::vector<uint8_t> own_later;
    if (f.kind == Fault::Other_Shape_First) {
        const std::vector<uint8_t> other = reshaped_read(pdu, f.words);
        // The answer of the other shape takes the place in out, and the real one is kept for
        // later. If no other shape is possible, out goes as usual and nothing follows.
        if (!other.empty()) own_later = std::exchange(out, framed(other));
    }
    if (f.kind == Fault::Junk_Before) {
        const uint8_t junk[] = {0x00, 0x55, 0x13};
        out.insert(out.begin(), junk, junk + sizeof junk);
    }
    if ((f.kind == Fault::Nameless_Before || f.kind == Fault::Nameless_Behind) &&
        (serving_ == Mode::HCT || serving_ == Mode::HCTL)) {
        // A frame with no payload exists only where answers are wrapped, hence the test for the
        // two modes.
        const std::vector<uint8_t> none = serving_ == Mode::HCT ? hct_frame(0, {}) : hctl_frame(0, 0, {}, true, bzip2);
        out.insert(f.kind == Fault::Nameless_Before ? out.begin() : out.end(), none.begin(), none.end());
    }
    if (f.kind == Fault::Cut_Short) out.resize(out.size() / 2);
    if (f.kind == Fault::Answered_Twice) {
        // Copied first, because a vector must not be given its own range to insert.
        const std::vector<uint8_t> once = out;
        out.insert(out.end(), once.begin(), once.end());
    }
    bool held = false;
    {
        std::lock_guard lk(m_);
        held = hold_for_station(held_by_station_, f.kind, sent.reply[0], out);
    }
    // A held answer still counts as a taken request, but on_reply_ is not called for it.
    if (held) {
        taken_only();
        return;
    }
    // Sleeps without write_m_, so send_raw from another thread can go out first.
    if (f.kind == Fault::Late_Answer) std::this_thread::sleep_for(std::chrono::milliseconds(f.delay_ms));
    if (f.kind == Fault::Held_For_Next) {
        // The serving thread is here, so the next request's bytes wait in the terminal
        // unread: their arrival ends the hold (or the drive's stop; at most a minute).
        pollfd p[2] = {{master_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        ::poll(p, 2, 60000);
    }
    if (f.kind == Fault::Split && out.size() > 2) {
        // The lock is let go between the two parts, so bytes from send_raw can land in the gap.
        // on_reply_ runs once the second part is written.
        const size_t first = split_point(f, out.size());
        {
            std::lock_guard wl(write_m_);
            taken_with_writes_held();
            write_all(out.data(), first);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(f.delay_ms));
        std::lock_guard wl(write_m_);
        write_all(out.data() + first, out.size() - first);
        if (on_reply_) on_reply_(sent);
        return;
    }
    // One lock spans the callback, the write and on_reply_, so no other thread's bytes come
    // between them.
    std::lock_guard wl(write_m_);
    taken_with_writes_held();
    write_all(out.data(), out.size());
    if (on_reply_) on_reply_(sent);
    // The lambdas hold copies of the bytes because they run after reply has returned. stop ends
    // later_ before it closes the port.
    if (f.kind == Fault::Answered_Again) later_.after(f.delay_ms, [this, out] { write_all(out.data(), out.size()); });
    if (!own_later.empty())
        later_.after(f.delay_ms, [this, own_later] { write_all(own_later.data(), own_later.size()); });
}

// Gives a listening socket that the caller must close, or -1 with bound left as it was. address is
// in host byte order.
int open_loopback_listener(uint16_t port, uint16_t& bound, uint32_t address)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // Port 0 lets the system choose one, so the real number is read back from the socket.
    bound = ntohs(a.sin_port);
    return fd;
}

// Takes host byte order, top byte first: 0x7F000001 starts with 127.
std::string address_text(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// The reverse of address_text. Only the dotted form with four numbers is taken, not a host name;
// on failure address keeps its value.
bool parse_address(const std::string& text, uint32_t& address)
{
    in_addr a{};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    address = ntohl(a.s_addr);
    return true;
}

} // namespace sim
