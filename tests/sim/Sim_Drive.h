// The simulated drive: the drive's side of the serial protocols, written from the
// drive's point of view and apart from the links' framing. A register model per station,
// the identification objects (private ones scrambled as the drive does), block areas,
// fault injection and a log of every request it took.
#pragma once
#include "tests/sim/Sim_Later.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// HCTL: the streaming serial link (replies in CRC-32 stream frames beside scope packets).
enum class Mode { RTU, ASCII, HCT, HCTL };

enum class Fault {
    None,
    No_Answer,      // the request is taken and nothing comes back
    Late_Answer,    // the answer comes after `delay_ms`
    // The answer is held until the next request has come in (the link gave the try up and
    // sent it again, or sent another), then goes out ahead of that request's own answer:
    // late by the link's own time-out, whatever the machine's speed. Every drive.
    Held_For_Next,
    Bad_Check,      // the check code of the answer is wrong
    Wrong_Station,  // the answer carries another station number
    Exception,      // an exception answer with `code`
    Split,          // the answer comes in two parts, `delay_ms` apart, cut after `at` bytes (0: at its half)
    Junk_Before,    // stray bytes before the answer
    Cut_Short,      // the answer stops half-way: its first half goes out, the rest never does
    Bad_Frame_Check,// the stream frame's own check (CRC-32, the TCP check bytes) is wrong
    // The answer goes out twice, back to back in one write: a drive that repeats itself,
    // and hands the link an answer nobody waits for. Every drive.
    Answered_Twice,
    // A write (function 0x06 or 0x10) that touches either register of parameter
    // `group`.`index` of axis 0 (of `station`, or of every station for -1) is refused with
    // exception `code` and not applied; every other request goes on as usual. `count` is
    // the number of such writes it refuses. The serial and the Ethernet drives alike.
    Refuse_Write,
    // The answer is held back while the drive goes on answering, and goes out right ahead
    // of its answer to the next request of the same station: a second drive on the line,
    // busy past the answer's life while the first answers, that answers in order once the
    // next request for it comes. Held answers wait in order, and all go out ahead of the
    // next answer of the station that no fault holds. Every drive.
    Held_For_Station,
    // The drive is behind by the answers its station holds (Held_For_Station): the oldest
    // of them goes out instead of this answer, which is held behind the others. A drive
    // busy with an earlier request that answers it, late, each time a try of the next one
    // has just gone out. Without held answers, an answer as any other. Every drive.
    Held_In_Turn,
    // The answer goes out, and the same bytes again `delay_ms` later, whatever the drive
    // serves meanwhile (from a thread of the drive's own, between its frames): a drive or
    // a gateway that repeats an answer. Every drive.
    Answered_Again,
    // The answer goes out behind (Before) or ahead of (Behind) a frame of its framing that
    // passes the framing's check and carries no Modbus part (no station, no function):
    // the framings that wrap a reply (HCT, HCTL, the Ethernet drives' framings); the
    // Modbus serial framings, which have no such frame, send the answer alone.
    Nameless_Before,
    Nameless_Behind,
    // A read's answer (function 0x03) first goes out carrying `words` registers more than
    // asked (fewer when negative), the answer of another read of that station and
    // function, and its own answer `delay_ms` later (from a thread of the drive's own, as
    // Answered_Again). Any other answer goes out as it is. Every drive.
    Other_Shape_First,
};

// A reply as it went out: the request PDU it answers, the reply PDU after its fault's
// change (station, function, data; no framing, no check code) and the fault it met.
struct Sent_Reply {
    std::vector<uint8_t> request;
    std::vector<uint8_t> reply;
    Fault fault = Fault::None;
};

struct Fault_Spec {
    Fault kind = Fault::None;
    int count = 1;       // how many answers it hits
    int delay_ms = 0;
    uint8_t code = 2;    // exception code
    int group = -1;      // Refuse_Write: the parameter whose writes are refused
    int index = -1;
    int station = -1;    // Refuse_Write: the station addressed (-1: any)
    int words = 0;       // Other_Shape_First: the registers the first answer has beyond those asked
    int at = 0;          // Split: the bytes of the first part (0: half of the answer)
};

// Where a Split answer of `size` bytes is cut: after `at` bytes, at least one on either
// side, or at its half.
size_t split_point(const Fault_Spec& f, size_t size);

// A read's answer PDU (station, 0x03, byte count, data) with `words` registers more (the
// new ones 0x5A5A) or fewer; empty for any other answer, or one that would have none.
std::vector<uint8_t> reshaped_read(const std::vector<uint8_t>& pdu, int words);

// Whether the Refuse_Write faults in `refusals` refuse this request PDU (station,
// function, data); the exception code goes to `code`, and a fault that has refused its
// count of writes leaves the list.
bool refuses_write(std::vector<Fault_Spec>& refusals, const std::vector<uint8_t>& pdu, uint8_t& code);

// The framed answers each station holds back (Fault::Held_For_Station), oldest first.
using Held_Answers = std::map<uint8_t, std::deque<std::vector<uint8_t>>>;
// Applies the hold of a fault of `kind` to the framed answer `out` of station st: true
// when nothing goes out now; otherwise out is what goes out (the held answers in front of
// it, or the oldest held one instead of it).
bool hold_for_station(Held_Answers& held, Fault kind, uint8_t st, std::vector<uint8_t>& out);

// The line setting of the drive's pseudo-terminal as the link set it. A pseudo-terminal
// keeps the rate and the stop bits; it always reports 8 data bits without parity.
struct Port_Line {
    int baud = 0;        // 0: not known (TCP)
    int stop_bits = 0;
};

// The next number of the process-wide request count: every logged request of every
// simulated drive takes one, so a test orders the requests of two drives (each drive's
// rx_ms counts from its own start).
uint64_t Next_Request_Seq();

struct Logged_Request {
    uint8_t station = 0;
    uint8_t function = 0;
    std::vector<uint8_t> pdu;   // station, function, data (no check code)
    Port_Line line;             // the port's setting when the request came
    int64_t rx_ms = 0;          // when the drive read it: steady-clock ms since the drive started
    uint64_t seq = Next_Request_Seq();   // taken when the request is logged
};

class Drive_Model;
class Low_Scope_Source;

// The drive's functions beyond the plain register model (command register, protected
// groups, ...): it sees each request of a served station first; true when it answered.
struct Model_Hook {
    virtual ~Model_Hook() = default;
    virtual bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) = 0;
};

// The register model and the answers, without any framing.
class Drive_Model {
public:
    explicit Drive_Model(uint8_t own_station = 1);

    uint8_t own_station;
    std::set<uint8_t> extra_stations;   // further stations this drive answers for
    // Answers a request to any station, with its own station (a drive on a point-to-point
    // link, whose station the master may not know yet).
    bool any_station = false;
    // Answers unit identifier 0 as its own station, echoing the 0: the Modbus/TCP server
    // addressed directly rather than a unit behind it (broadcast has no meaning on TCP).
    bool unit_zero_is_own = false;
    Model_Hook* hook = nullptr;          // not owned
    // Set by a hook: the framing drops the link right after sending this answer.
    bool drop_link_after_answer = false;
    // The drive hears nothing: every request goes unanswered and reaches none of its
    // functions, while its own clock runs on (a jog still stops by its communication
    // time-out, Sim_Own_Clock). A link gone silent, without freezing the drive.
    bool silent = false;

    uint16_t reg(uint8_t st, uint16_t addr) const;
    void set_reg(uint8_t st, uint16_t addr, uint16_t v);
    // Parameter group.index: register group*256 + index*2, low word first.
    void set_param(uint8_t st, int group, int index, int32_t v);
    int32_t param(uint8_t st, int group, int index) const;

    uint16_t id_words[3] = {0x0003, 0x0107, 0x0190};
    // Identification objects in order (id, value); ids 0x80 and above go out scrambled.
    std::vector<std::pair<uint8_t, std::string>> id_objects;
    uint16_t next_seed = 0x1234;
    // Block areas of 0xF5/0xF6, by sub-code then address.
    std::map<uint8_t, std::map<uint16_t, uint16_t>> blocks;
    // Records of function 0x14, by file then record number.
    std::map<uint16_t, std::map<uint16_t, std::vector<uint16_t>>> file_records;
    // The 65 bytes of the low-rate scope answer.
    std::vector<uint8_t> low_scope = std::vector<uint8_t>(65, 0);
    // When set, it answers function 0x64 with one frame after another instead (not owned),
    // and only while P3.008 of the station holds a non-zero value that a write over the
    // link left there (else exception 4).
    Low_Scope_Source* low_scope_source = nullptr;
    // Function 0x48 with the sub-bytes 0x01 0x20 (the Ethernet drive's). What the drive
    // computes from the three request words is not documented, only the reply the link
    // reads: station, 0x48, 0x01, 0x20, four flag bytes, a 16-bit value low byte first.
    // The model answers from this table, by the words as they come (each low byte
    // first; a request that stops after the second word has a third word of 0); words
    // not in the table give flag 0 and value 0. Other sub-bytes: exception 1.
    struct Qip_4820_Answer {
        uint32_t flag = 0;    // the four flag bytes, low byte first
        uint16_t value = 0;
    };
    std::map<std::array<uint16_t, 3>, Qip_4820_Answer> qip_4820;

    // A station's EtherCAT diagnosis space, which the F-E read (function 0xFE) answers
    // from instead of the parameter registers once the station has one: 16-bit registers,
    // 32-bit items low register first. Each block can be made to refuse its reads (a read
    // touching the block's addresses gets exception 2).
    struct Ecat_Space {
        std::map<uint16_t, uint16_t> regs;
        bool refuse_gp0 = false;     // 0x0000 ... 0x0037
        bool refuse_020c = false;    // 0x020C ... 0x0211, the optional motion values
        bool refuse_sm = false;      // 0x0038 ... 0x003F
        bool refuse_fmmu = false;    // 0x0040 ... 0x0057
        void set_item(uint16_t addr, uint32_t v)
        {
            regs[addr] = uint16_t(v);
            regs[uint16_t(addr + 1)] = uint16_t(v >> 16);
        }
        uint32_t item(uint16_t addr) const;
        bool refuses(uint16_t start, uint16_t count) const;
    };
    std::map<uint8_t, Ecat_Space> ecat;   // by station

    // The answer PDU to a request PDU (station, function, data); empty: no answer.
    std::vector<uint8_t> answer(const std::vector<uint8_t>& req);
    // The exception answer with `code` to a request, from the station that would answer
    // it; empty for a request to a station this drive does not serve.
    std::vector<uint8_t> refuse(const std::vector<uint8_t>& req, uint8_t code) const;
    // An exception answer of function fc for station st.
    static std::vector<uint8_t> exception_for(uint8_t st, uint8_t fc, uint8_t code);
    // Scrambles a private object's value the way the drive does (seed first).
    static std::vector<uint8_t> scramble(const std::string& value, uint16_t seed);

private:
    bool serves(uint8_t st) const
    {
        return any_station || st == 255 || st == own_station || extra_stations.count(st);
    }
    uint8_t station_of(uint8_t st) const
    {
        return st == 255 || (any_station && st != own_station && !extra_stations.count(st)) ? own_station : st;
    }
    std::vector<uint8_t> answer_request(const std::vector<uint8_t>& req);
    std::map<uint32_t, uint16_t> regs_;   // (station << 16) | addr
    std::map<uint8_t, int32_t> run_cmd_written_;   // P3.008 after the last write over the link, by station
};

// The drive on a pseudo-terminal: reads requests in its framing and answers them.
class Sim_Drive {
public:
    explicit Sim_Drive(Mode mode = Mode::RTU, uint8_t own_station = 1);
    ~Sim_Drive();
    Sim_Drive(const Sim_Drive&) = delete;
    Sim_Drive& operator=(const Sim_Drive&) = delete;

    bool start();   // opens the pseudo-terminal and starts serving
    void stop();
    // From now on a write that finds no room in the port gives up, the rest unsent, instead
    // of waiting for a reader that may be gone: the first step of stopping a drive whose
    // answers and stream fill a port nobody reads, so the threads writing there end and
    // can be joined. stop() does it too; start() serves with waiting writes again.
    void abandon_writes() { abandon_writes_ = true; }
    // The path a link opens: a name of this drive's own for its pseudo-terminal, gone
    // once the drive stops, so a stale path never reaches the terminal another drive
    // got when the system gave the freed terminal's number out again.
    const std::string& path() const { return path_; }

    Mode mode;
    // Access to the model while the drive runs (take the lock).
    Drive_Model& model() { return model_; }
    std::mutex& lock() { return m_; }

    // Faults hit the next answers in turn; a Refuse_Write waits for its parameter's writes.
    void inject(const Fault_Spec& f);
    void clear_faults();
    // Runs after the drive has taken each request (its model updated) and before the
    // answer goes out, with the drive's writes held: nothing the drive sends can come
    // between the two. Also for a request that gets no answer. Empty: none.
    void set_on_taken(std::function<void()> fn)
    {
        std::lock_guard wl(write_m_);
        on_taken_ = std::move(fn);
    }
    // Runs with the drive's writes held once a reply's last byte is in the link's port:
    // the link may have taken it from then on. Not for a request left unanswered.
    void set_on_reply(std::function<void(const Sent_Reply&)> fn)
    {
        std::lock_guard wl(write_m_);
        on_reply_ = std::move(fn);
    }
    std::vector<Logged_Request> requests();
    // The request taken last, without copying the whole log (none before the first).
    std::optional<Logged_Request> last_request();
    void clear_log();
    // Waits until at least n requests were taken (bounded); false on time-out.
    bool wait_requests(size_t n, int timeout_ms = 2000);

    // Sends bytes to the link as they are (scope frames, junk).
    void send_raw(const std::vector<uint8_t>& bytes);
    // The same, giving up (the rest unsent) once `cancel` is set while the port has no
    // room: a stream nobody reads no longer blocks the one who stops it.
    void send_raw(const std::vector<uint8_t>& bytes, const std::atomic<bool>& cancel);
    // Runs fn with the drive's writes held, so no answer goes out between the writes fn
    // makes (the parts of one frame sent apart in time).
    void with_writes_held(const std::function<void()>& fn)
    {
        std::lock_guard wl(write_m_);
        fn();
    }
    // Sends a frame of the threaded serial link: 0xFE, L, kind, payload, check bytes.
    void send_hct_frame(uint8_t kind, const std::vector<uint8_t>& payload, bool good_check = true);
    static std::vector<uint8_t> hct_frame(uint8_t kind, const std::vector<uint8_t>& payload, bool good_check = true);
    // Closes the drive's end: the link sees its port vanish.
    void hang_up();
    // The drive stops taking bytes (a stalled adapter): what the link writes fills the
    // port's buffers, and then its writes wait.
    std::atomic<bool> stall_reads{false};

    // Both are read under lock(): change them under it while the drive serves.
    // What the drive hears: when set, bytes that come while the port runs at a setting
    // it rejects are lost, as noise at a wrong rate is to a real drive.
    std::function<bool(const Port_Line&)> hears;
    // The streaming switch of drives that serve both framings on one port: while it
    // answers true the drive takes RTU requests and answers in the streaming framing
    // (HCTL), otherwise in `mode`. Asked before each request.
    std::function<bool(const Drive_Model&)> streaming_when;

    // ---- the streaming serial framing ----
    // CRC-32/BZIP2 instead of CRC-32/ISO-HDLC (the drives of one family).
    std::atomic<bool> bzip2{false};
    // A stream frame: 0xFE, L, kind, S, payload, CRC-32 of all before it (low byte first).
    static std::vector<uint8_t> hctl_frame(uint8_t kind, uint8_t S, const std::vector<uint8_t>& payload,
                                           bool good_check = true, bool bzip2 = false);
    // A scope packet of a kind with its documented sample count and size; sample i of
    // the packet carries the 16-bit words base + i*16 + w (w = word index).
    static std::vector<uint8_t> hctl_scope_packet(uint8_t kind, uint8_t seq, int base = 0, bool good_check = true,
                                                  bool bzip2 = false);
    static int hctl_payload_size(uint8_t kind);
    // Replies in the streaming framing padded to a multiple of four bytes before the
    // CRC-32 (the newer drives' serial replies); S still gives the reply's own length.
    std::atomic<bool> hctl_pad{false};
    // The older drives' wrapped reply: 0xFE, N, 0x00, the RTU reply, X and S of the check
    // over the reply alone (the threaded serial link's frame checks from its kind byte).
    std::atomic<bool> hct_reply_check{false};
    static std::vector<uint8_t> hct_reply_frame(const std::vector<uint8_t>& rtu_reply, bool good_check = true);
    // The fixed-length frames the drive sends unasked: 168, 136 or 69 bytes, with the
    // payload (160, 128 or 64 bytes, zero-filled when shorter) behind the head. newer: the
    // CRC-32 form (168 and 136 only), else the HCT-checked one.
    static std::vector<uint8_t> receive_frame(bool newer, int length, const std::vector<uint8_t>& payload,
                                              bool good_check = true);
    // The drive's sequence numbers run 0..254.
    static uint8_t next_seq(uint8_t s) { return s >= 254 ? 0 : uint8_t(s + 1); }

private:
    void run();
    Mode serving_mode();
    void take(const std::vector<uint8_t>& pdu);
    void reply(std::vector<uint8_t> pdu, const std::vector<uint8_t>& req);
    void write_all(const uint8_t* p, size_t n, const std::atomic<bool>* cancel = nullptr);
    bool cut_rtu(std::vector<uint8_t>& frame);
    bool cut_ascii(std::vector<uint8_t>& frame);
    void drop_from_own_thread();
    bool refused_write(const std::vector<uint8_t>& pdu, uint8_t& code);   // under m_
    void taken_with_writes_held();

    Drive_Model model_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Fault_Spec> faults_;
    std::vector<Fault_Spec> refusals_;   // the Refuse_Write faults
    Held_Answers held_by_station_;   // Fault::Held_For_Station, under m_
    std::vector<Logged_Request> log_;
    std::vector<uint8_t> in_;
    Mode serving_ = Mode::RTU;   // the framing of the request being answered (drive thread)
    Port_Line line_;             // the port's setting at the last read (drive thread)
    int64_t rx_ms_ = 0;          // when the last read came (drive thread)
    std::chrono::steady_clock::time_point started_{};
    std::function<void()> on_taken_;   // under write_m_
    std::function<void(const Sent_Reply&)> on_reply_;   // under write_m_
    std::string path_;
    void drop_path();
    int master_ = -1;
    int slave_ = -1;
    int stop_fd_ = -1;
    std::thread th_;
    std::atomic<bool> running_{false};
    std::atomic<bool> abandon_writes_{false};
    std::recursive_mutex write_m_;   // recursive: with_writes_held, then the writes inside it
    Later_Work later_;               // Fault::Answered_Again's copies
};

// The process whose drive named its terminal by a path, or -1 when the path is none of the
// names the drives of this program give their terminals (Sim_Drive::path(): a folder
// /tmp/vadoz-sim-<process>-* of the process, a name tty<n> in it).
long drive_terminal_owner(const std::string& path);

// Modbus RTU check code from the drive's side (the documented CRC-16/MODBUS).
uint16_t crc16(const uint8_t* p, size_t n);

// 127.0.0.1 in host byte order. Linux answers on every address of 127.0.0.0/8, so
// several drives can each take the same ports on an address of its own.
constexpr uint32_t kLoopback = 0x7F000001u;
// A listening TCP socket on `address` (host byte order; port 0: any free port); the port
// it got goes to bound. -1 when it cannot listen.
int open_loopback_listener(uint16_t port, uint16_t& bound, uint32_t address = kLoopback);
// "a.b.c.d" of an address in host byte order, and back (false when the text is none).
std::string address_text(uint32_t address);
bool parse_address(const std::string& text, uint32_t& address);

} // namespace sim
