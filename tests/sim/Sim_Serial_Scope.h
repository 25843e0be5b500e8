// The serial drive's scope on its streaming framing, written from the drive's side: a
// write of one of the family's run commands to P3.008 starts the packet stream of that
// scope type, 0 stops it. Each sample word carries the monitor its selector parameter
// selects, as a known function of the selector's value and the sample count, so a test
// computes every word without a decoder.
//
// The drive's model (ours; the drive side is not documented):
// - P3.008 = the run command of a scope type of the family's lists starts that type's
//   stream; for a low-rate type P3.008 = run command + 16 × period (ms, 0 to 15) and one
//   sample goes out every period (a period of 0 samples at 1 ms). Another run command
//   starts afresh; any other value stops the stream, after `late_packets` more packets.
// - The selectors are read when the stream starts. Word w of a sample set carries the
//   monitor of selector w (the selectors in word order). When the selectors of words 2j
//   and 2j + 1 hold the same value, the two words carry one 32-bit value, low word first.
// - Sequence numbers run 0..254 from the start; samples are counted from the start,
//   skipped packets included.
// - The start and stop take effect with the answer to the P3.008 write: every packet of a
//   run goes out after that answer, and after the stop's answer only the late packets.
#pragma once
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Scope_Stream.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

class Sim_Drive;

struct Param_Ref {
    int group = 0;
    int index = 0;
};

// One scope type as the simulated drive streams it.
struct Serial_Scope_Type {
    int scope_type;
    int run_cmd;    // in P3.008 (low-rate types: plus 16 × the period)
    int rate_hz;    // low-rate types: at a period of 1 ms
    int channels;
    uint8_t kind;   // the packet kind it goes out in
    bool low_rate;
};
// The drive's own table of the scope types it streams.
const std::vector<Serial_Scope_Type>& serial_scope_types();
const Serial_Scope_Type* serial_scope_type(int scope_type);
// The scope types a family's drive offers on its streaming framing (empty for a family
// without one here): Vel and Bry 503, 504, 501, 502 and the low-rate 505; Tav 202, 203
// and the low-rate 211.
std::vector<int> serial_scope_family(Profile p);
// The selector parameters in word order: P0.004, P0.005, P0.006, P0.007, P0.065, P0.066,
// P0.067, P0.068 (a four-word set uses the first four, a two-word set the first two).
std::vector<Param_Ref> serial_scope_selectors();

// The 16-bit word of a monitor (a selector's value) at a sample count.
int16_t serial_scope_word(int32_t selector_value, int64_t sample);
// The 32-bit value of a monitor whose selector two words of a pair share.
int32_t serial_scope_long(int32_t selector_value, int64_t sample);
// The word the drive puts at word w of a sample set, given the selectors' values in word
// order (the pair rule applied; a missing selector counts as 0).
uint16_t serial_scope_set_word(const std::vector<int32_t>& selectors, int w, int64_t sample);

class Sim_Serial_Scope {
public:
    // Streams on the drive (destroy this before the drive).
    explicit Sim_Serial_Scope(Sim_Drive& drive, std::vector<int> types = serial_scope_family(Profile::Vel));
    ~Sim_Serial_Scope();
    Sim_Serial_Scope(const Sim_Serial_Scope&) = delete;
    Sim_Serial_Scope& operator=(const Sim_Serial_Scope&) = delete;

    // Settings: change them only while stopped (before start()).
    std::vector<int> types;                          // the family's scope types
    std::vector<Param_Ref> selectors = serial_scope_selectors();
    double speed = 1.0;       // packets come this many times faster than the type's rate; 0: unpaced
    int late_packets = 0;     // packets sent after P3.008 left the run command
    // A pause in the stream while P3.008 keeps the run command: after this many packets of
    // a run (-1: none) the next one comes pause_ms later.
    int64_t pause_after = -1;
    int pause_ms = 0;
    // Faults by packet of a run (from 0). Close_Mid writes half the packet and closes nothing.
    std::map<int64_t, Stream_Fault> faults;
    // The source of a pair's 32-bit value (called with the pair's selector value as the
    // item); empty, or false from it: serial_scope_long.
    Sample_Hook sample_hook;
    // The source of a single 16-bit word (called with its selector's value as the item;
    // the value is cut to 16 bits); empty, or false from it: serial_scope_word.
    Sample_Hook word_hook;
    // Asked before every packet of a run (not the late ones): false makes and sends
    // nothing for the packet's time (the run's samples and sequence numbers wait).
    // Empty: always open.
    std::function<bool()> gate;

    // Watches the drive's P3.008 from now on (a value already there starts nothing).
    void start();
    void stop();

    // The scope type of the current run (late packets included; 0: none yet), its
    // low-rate period and the selector values it took at its start.
    int scope_type() const;
    int period_ms() const;
    std::vector<int32_t> selector_values() const;
    int64_t runs() const;        // runs started
    int64_t made() const;        // packets of the current run (skipped and late ones included)
    int64_t late_sent() const;   // late packets of the current run
    bool streaming() const;      // running, or late packets still to go
    // Waits (bounded) until the current run made n packets / until it stopped streaming.
    bool wait_made(int64_t n, int timeout_ms = 5000);
    bool wait_idle(int timeout_ms = 5000);

private:
    class Source;
    enum class Phase { Idle, Running, Late };
    void taken();
    void run();
    bool send_one(uint64_t run_id);
    const Serial_Scope_Type* decode(int32_t cmd, int& period) const;

    Sim_Drive& drive_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::thread th_;
    bool stop_ = false;
    std::atomic<bool> cancel_{false};
    Phase phase_ = Phase::Idle;
    int32_t applied_cmd_ = 0;
    uint64_t run_id_ = 0;
    const Serial_Scope_Type* type_ = nullptr;
    int period_ = 0;
    std::vector<int32_t> values_;
    std::unique_ptr<Source> src_;
    int64_t late_left_ = 0;
    int64_t late_sent_ = 0;
    int64_t made_ = 0;
    std::chrono::steady_clock::time_point due_{};
};

} // namespace sim
