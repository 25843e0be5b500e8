// The simulated drive's scope streams, written from the drive's side: the frames a drive
// sends while its scope runs, their samples a known function of channel and sample index
// (so a test computes every expected queue without a decoder), faults on demand, and a
// thread that plays a stream into a drive's connection.
//
// Streams:
// - the Ethernet drives' packed-row frames (0xFE, 0x00, S, K, rows, 0xFF, 0x00) from a
//   channel configuration, rows of the configured data types, S running 0..255;
// - the per-channel-rate frame (kind 48): per row, each channel's values at its own kHz;
// - the fixed 4101-byte packets (0xFE, C, T, 4096 bytes, 0xFF, 0x00) of kinds 5 to 10,
//   C running 0x80..0xFF;
// - the serial packets of the streaming serial link (CRC-32 frames with S running
//   0..254) and of the threaded serial link (check-byte frames without a sequence).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class Sim_Drive;
class Sim_Tcp_Drive;

// ---------------------------------------------------------------- sample values
// Data type codes of the stream rows (the numbers the drive's configuration uses).
enum Data_Code : int {
    DC_NONE = 0, DC_INT8 = 1, DC_INT16 = 2, DC_INT32 = 3, DC_INT64 = 4, DC_UINT8 = 5, DC_UINT16 = 6,
    DC_UINT32 = 7, DC_UINT64 = 8, DC_FLOAT32 = 9, DC_FLOAT64 = 10, DC_BOOLEAN = 11,
};
// The code of a data type name of the configuration file ("int16", "float", ...); -1 for
// an unknown name (matched exactly, blanks around it removed).
int data_code_of(const std::string& name);
// The bytes a value of a code takes in a packed row. The drive sends a boolean as a
// 16-bit 0 or 1 (the file's sample-size rule counts it 2 bytes).
int data_code_bytes(int code);

// The integer a channel (from 0) carries at a sample index (from 0, counted from the
// start of the stream, lost packets included). Every typed value below derives from it;
// it changes sign and crosses the 16-bit range so signedness and width show.
int64_t scope_base_value(int ch, int64_t index);
// A sample source in place of the streams' own known functions: given the monitor item
// that selects a channel (a serial selector's value, a configuration row's item), the
// sample index and the stream's sample rate, true with the value when it supplies that
// item's sample; false leaves the sample to the stream's own function.
using Sample_Hook = std::function<bool(int32_t item, int64_t index, int rate_hz, int64_t& value)>;
// The value of a channel at a sample index as a reader that honours the data type gets
// it, as a double (unsigned 64-bit values over their full range).
double scope_value(int code, int ch, int64_t index);
// Writes that value in the code's width, little-endian, at out; returns the bytes written.
int put_scope_value(int code, int ch, int64_t index, uint8_t* out);

// ---------------------------------------------------------------- configurations
struct Stream_Channel {
    int code = DC_INT16;
    int khz = 0;   // the channel's own rate, kind 48 only
    int32_t item = 0;   // the monitor item it carries (a configuration row's 0xITEM)
};

// What one packed-row stream carries.
struct Hllt_Config {
    uint8_t kind = 0x20;     // 0x20..0x27 (820..827), 0x30 the per-channel-rate kind
    int rate_hz = 500;       // the row rate; not used by kind 48
    int frame_span = 16;     // ms of one frame (kind 48: rows of one frame)
    std::vector<Stream_Channel> channels;

    bool per_channel_rate() const { return kind == 0x30; }
    int rows_per_frame() const;   // span × kHz, or the span for kind 48
    int row_bytes() const;        // kind 48: the bytes of one row over all channels
    int frame_data_size() const;  // rows × row bytes
    // Values of channel ch in one row (1, or its kHz for kind 48; 0 for a rate of 0).
    int values_per_row(size_t ch) const;

    // A configuration of a type code (0x20..0x27, 0x30) with the rate of its scope type.
    static Hllt_Config of_code(int code, std::vector<Stream_Channel> channels, int frame_span = 16);
    // The Vel-EP drives' stream of a run command (2..5 in P3.008 gives 531..534): 16 ms
    // frames of 16 × kHz rows; codes per channel (DC_NONE for a channel not in use).
    static Hllt_Config vel_ep(int run_cmd, const std::vector<int>& codes);
};
// The sample rate of a type code (0x20..0x27); 0 for another.
int hllt_code_rate_hz(int code);
// Reads a channel configuration text ("MyScopeConfig.csv": header
// total,count,0xCODE,span; one row a channel: no,kind,axis,0xITEM,type[,kHz]). False for
// a header or a channel row it cannot read.
bool parse_scope_config(const std::string& text, Hllt_Config& out);
// The same from a file, which must be a regular file (Sim_Regular_File); why says in
// words what kept it from being read.
bool load_scope_config_file(const std::string& path, Hllt_Config& out, std::string& why);
bool load_scope_config_file(const std::string& path, Hllt_Config& out);

// The serial scope packet kinds and the scope types the simulator streams with them (by
// channel count and rate; the drive documents no pairing). Each packet carries
// `samples` sets of `set_bytes`; channel c of a set lies at `place(c)` as a 16-bit value
// (32-bit for kind 7). The two-slot kinds (10, 26, 28) carry channels 1 and 3 only.
struct Serial_Kind {
    uint8_t kind;
    bool threaded;      // the threaded serial link's frame (no sequence byte)
    int samples;        // sets per packet
    int set_bytes;
    int channels;       // channels the loader fills
    int rate_hz;
    int scope_type;
    bool two_slot;
    int width;          // bytes of one channel value
};
const std::vector<Serial_Kind>& serial_kinds();
const Serial_Kind* serial_kind(uint8_t kind, bool threaded);
// The byte offset of channel c (from 0) in a set: the capture's word layout (channel 1
// at word 0, 3 at 1, 2 at 2, 4 at 3, the same for 5..8), doubled for 32-bit values.
int serial_place(const Serial_Kind& k, int c);
// True when channel c carries samples (two-slot kinds: channels 0 and 2 only).
bool serial_carries(const Serial_Kind& k, int c);

// ---------------------------------------------------------------- frame sources
// One stream of frames; next() makes the next good frame and moves on.
class Frame_Source {
public:
    virtual ~Frame_Source() = default;
    virtual std::vector<uint8_t> next() = 0;
    // Breaks the frame's own check (CRC-32 of the serial stream, the 0xFF 0x00 end of the
    // TCP streams, the check bytes of the threaded serial frame).
    virtual void corrupt(std::vector<uint8_t>& frame) const = 0;
    // Back to the first frame (a new start of the scope).
    virtual void restart() = 0;
    int64_t frames = 0;   // frames made (skipped ones included)
};

class Hllt_Source : public Frame_Source {
public:
    explicit Hllt_Source(Hllt_Config c) : cfg(std::move(c)) {}
    Hllt_Config cfg;
    // Asked for each value of a channel with an item (the stream's rate as the rate);
    // empty, or false from it: scope_base_value of the channel.
    Sample_Hook hook;
    uint8_t seq = 0;   // of the next frame
    // The frame of a sequence number whose first row has a row index.
    std::vector<uint8_t> frame(uint8_t s, int64_t first_row) const;
    std::vector<uint8_t> next() override;
    void corrupt(std::vector<uint8_t>& f) const override;
    void restart() override { seq = 0; frames = 0; }
    // Writes the value of channel ch at a sample index in its code's width; the bytes.
    int put_value(size_t ch, int64_t index, uint8_t* out) const;
    // The sample index of value j of channel ch in row r.
    int64_t index_of(size_t ch, int64_t row, int j) const { return row * cfg.values_per_row(ch) + j; }
};

class Hlt_Source : public Frame_Source {
public:
    // kind 5..10, codes of the sixteen channel positions (the kind's layout decides
    // which are read; see hlt_samples_per_packet).
    Hlt_Source(uint8_t kind, std::vector<int> codes);
    uint8_t kind;
    std::vector<int> codes;
    // When set and true for a channel and sample index: the value it carries there
    // instead of its own function's (written in its code's width).
    std::function<bool(int ch, int64_t index, int64_t& value)> value_at;
    uint8_t seq = 0x80;
    std::vector<uint8_t> frame(uint8_t s, int64_t packet) const;
    std::vector<uint8_t> next() override;
    void corrupt(std::vector<uint8_t>& f) const override;
    void restart() override { seq = 0x80; frames = 0; }
    static uint8_t next_seq(uint8_t s) { return s >= 0xFF ? 0x80 : uint8_t(s + 1); }
};
// Samples per channel in one packet of an HLT kind (32, 32, 32, 64, 128, 256).
int hlt_samples_per_packet(uint8_t kind);
// What a reader of the kind's fixed layout gets for channel ch at sample index i given
// the channel codes: has=false when the channel gets no sample from the kind.
double hlt_expected(uint8_t kind, const std::vector<int>& codes, int ch, int64_t index, bool& has);

class Serial_Source : public Frame_Source {
public:
    explicit Serial_Source(const Serial_Kind& k, bool bzip2 = false) : kind(k), bzip2(bzip2) {}
    Serial_Kind kind;
    bool bzip2;
    uint8_t seq = 0;
    std::vector<uint8_t> frame(uint8_t s, int64_t packet) const;
    std::vector<uint8_t> next() override;
    void corrupt(std::vector<uint8_t>& f) const override;
    void restart() override { seq = 0; frames = 0; }
};

// ---------------------------------------------------------------- faults and playing
enum class Stream_Fault {
    None,
    Skip,         // the frame is not sent (its sequence number is lost)
    Repeat,       // the frame goes out twice
    Corrupt,      // its check is broken
    Junk_Before,  // stray bytes before it
    Split,        // written in two parts
    Close_Mid,    // half of it is written, then the connection is closed
    // Its first kStall_Bytes (a TCP segment's payload), then the rest kStall_Ms later: the
    // wait of a lost segment for its retransmission, past the TCP stream links' gap.
    Stall,
};
constexpr size_t kStall_Bytes = 1460;
constexpr int kStall_Ms = 400;

// The writes that carry one frame with a fault.
struct Stream_Writes {
    std::vector<std::vector<uint8_t>> parts;
    bool close = false;   // close the connection after the parts
};
Stream_Writes play(Frame_Source& src, Stream_Fault fault);

// Plays a frame source into a connection on a thread of its own: while gate() answers
// true (asked before every frame; the source restarts each time it opens), one frame
// every period, kept as a cadence (0: as fast as the connection takes them), until `limit` frames were
// made (-1: no limit). Faults by frame number (counted from the start, from 0).
class Stream_Player {
public:
    using Writer = std::function<void(const std::vector<uint8_t>&)>;
    Stream_Player(Frame_Source& src, Writer write, std::function<void()> close);
    ~Stream_Player();
    Stream_Player(const Stream_Player&) = delete;
    Stream_Player& operator=(const Stream_Player&) = delete;

    std::function<bool()> gate;   // empty: always open
    // Runs its argument with the drive's writes held (the drive's with_writes_held), so a
    // frame sent in parts is never cut by an answer; empty: parts go out as they come.
    std::function<void(const std::function<void()>&)> hold_writes;
    int period_us = 0;
    int64_t limit = -1;
    // A pause while the gate stays open: after this many frames since it opened (-1: none)
    // the next one comes pause_ms later.
    int64_t pause_after = -1;
    int pause_ms = 0;
    std::map<int64_t, Stream_Fault> faults;

    void start();
    void stop();
    // Frames made so far (skipped ones included).
    int64_t made() const { return made_; }
    // Waits until `n` frames were made (bounded); false on time-out.
    bool wait_made(int64_t n, int timeout_ms = 5000);

private:
    void run();
    Frame_Source& src_;
    Writer write_;
    std::function<void()> close_;
    std::thread th_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::atomic<int64_t> made_{0};
};

// The Ethernet drive's scope: a player on the drive's connection that streams `kip`
// while P3.008 (of the drive's station or of station 200) holds 0xFFFF, and, under a
// Vel-EP identity (identity words 3, 7, 5), the stream of `vel_ep_codes` while P3.008
// holds a run command 2..5. 0 stops either; each start begins at frame 0.
class Tcp_Scope {
public:
    explicit Tcp_Scope(Sim_Tcp_Drive& drive);
    ~Tcp_Scope();
    Hllt_Config kip;
    // When set, each Kip start streams the configuration of this file instead (what was
    // uploaded to the drive as "/lua/MyScopeConfig.csv"); an unreadable file streams nothing.
    std::string kip_config_file;
    // Without kip_config_file: the places where an upload of the configuration lands on
    // the drive's file service. Each Kip start streams the one of them written last, and
    // `kip` while none is there (the configuration the drive holds from the factory); one
    // that cannot be read streams nothing.
    std::vector<std::string> kip_uploads;
    std::vector<int> vel_ep_codes;
    std::vector<int32_t> vel_ep_items;   // the monitor item of each Vel-EP column (optional)
    // Each Vel-EP run's columns carry the items their selectors hold at its start, column
    // c the c-th of P0.004, P0.005, P0.006, P0.007, P0.065 .. P0.068 (as word c of the
    // serial scope's sets), as the drive a person runs does; the program writes them
    // before the run command.
    bool vel_ep_selected = false;
    // Settings of the stream's source and gate (set while stopped): the values of items
    // (Hllt_Source::hook), and a further condition of streaming (empty: none).
    Sample_Hook sample_hook;
    std::function<bool()> also_gate;
    std::map<int64_t, Stream_Fault> faults;
    int period_us = 1000;   // from one frame to the next (the drive's 16 ms frames, made faster)
    int64_t limit = -1;     // frames of one run (-1: until stopped)
    // A pause in the stream while P3.008 keeps the run command: after this many frames of
    // a run (-1: none) the next one comes pause_ms later.
    int64_t pause_after = -1;
    int pause_ms = 0;
    void start();
    void stop();
    int64_t made() const;
    bool wait_made(int64_t n, int timeout_ms = 5000);
    // The configuration streamed now (valid while a stream runs).
    Hllt_Config current() const;

private:
    bool gate();
    // The file a Kip start streams (empty: `kip`).
    std::string kip_config_file_now() const;
    Sim_Tcp_Drive& drive_;
    Hllt_Source src_{Hllt_Config{}};
    mutable std::mutex cfg_m_;   // src_.cfg: written on the player's thread, read by current()
    int running_cmd_ = 0;        // the P3.008 value the stream runs on (player's thread)
    std::unique_ptr<Stream_Player> player_;
};

} // namespace sim
