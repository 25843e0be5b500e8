/*
 * Makes the scope streams of a simulated drive and plays them in real time with chosen faults.
 * Unless a hook supplies it, a sample follows from its data code, channel and index, so the
 * expected value can be computed without recording what was sent. The sources lay the samples into
 * frames and count frames and sequence numbers; play() turns the next frame into writes, and
 * Stream_Player sends them from its own thread while its gate is open. Tcp_Scope ties a player to
 * the Ethernet drive, whose parameters open the gate and choose the configuration.
 */
#include "tests/sim/Sim_Scope_Stream.h"

#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Regular_File.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/sim/Sim_Tcp_Drive.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace sim {

// ---------------------------------------------------------------- sample values
int data_code_of(const std::string& name)
{
    // Surrounding blanks are ignored but case counts. A blank or unknown name gives -1, which
    // differs from "int0", a valid name for a channel without data.
    const auto b = name.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return -1;
    const std::string t = name.substr(b, name.find_last_not_of(" \t\r\n") - b + 1);
    static const std::pair<const char*, int> names[] = {
        {"int8", DC_INT8},       {"int16", DC_INT16},     {"int32", DC_INT32},   {"int64", DC_INT64},
        {"uint8", DC_UINT8},     {"uint16", DC_UINT16},   {"uint32", DC_UINT32}, {"uint64", DC_UINT64},
        {"float32", DC_FLOAT32}, {"float", DC_FLOAT32},   {"float64", DC_FLOAT64}, {"double", DC_FLOAT64},
        {"boolean", DC_BOOLEAN}, {"int0", DC_NONE},
    };
    for (const auto& [n, c] : names)
        if (t == n) return c;
    return -1;
}

// A boolean takes two bytes on the wire. DC_NONE and unknown codes give 0, which the callers read
// as "no bytes in the row".
int data_code_bytes(int code)
{
    switch (code) {
    case DC_INT8: case DC_UINT8: return 1;
    case DC_INT16: case DC_UINT16: case DC_BOOLEAN: return 2;
    case DC_INT32: case DC_UINT32: case DC_FLOAT32: return 4;
    case DC_INT64: case DC_UINT64: case DC_FLOAT64: return 8;
    default: return 0;
    }
}

// The pattern all codes are derived from. The slope differs by channel, so swapped channels show,
// and each index with remainder 1 by 3 is negated, so sign handling is exercised: channel 0 gives
// 1000, -1033, 1066 for indices 0, 1, 2.
int64_t scope_base_value(int ch, int64_t index)
{
    const int64_t v = int64_t(ch + 1) * 1000 + index * int64_t(2 * ch + 3) * 11;
    return index % 3 == 1 ? -v : v;
}

namespace {
// The sample as 64 bits, signed codes sign-extended, so that put_scope_value() can take the low
// bytes and scope_value() the number from the same result. Narrow codes wrap: 1000 is 0x3E8, so
// int8 keeps 0xE8, which is -24. Float codes give 0 here, as both callers handle them apart.
uint64_t wide_bits(int code, int ch, int64_t index)
{
    const int64_t v = scope_base_value(ch, index);
    switch (code) {
    case DC_INT8: return uint64_t(int64_t(int8_t(v)));
    case DC_UINT8: return uint8_t(v);
    case DC_INT16: return uint64_t(int64_t(int16_t(v)));
    case DC_UINT16: return uint16_t(v);
    case DC_BOOLEAN: return uint64_t(v & 1);
    // The factor spreads the value over the upper half of the word too; multiplying as unsigned
    // makes an overflow wrap instead of being undefined.
    case DC_INT32: return uint64_t(int64_t(int32_t(uint32_t(uint64_t(v) * 65599u))));
    case DC_UINT32: return uint32_t(uint64_t(v) * 65599u);
    case DC_INT64:
    case DC_UINT64: return uint64_t(v) * 1000000007u;
    default: return 0;
    }
}
// The cut to 16 bits keeps the quarter steps exact in a float's mantissa.
float float_value(int ch, int64_t index) { return float(int16_t(scope_base_value(ch, index))) * 0.25f; }
double double_value(int ch, int64_t index) { return double(scope_base_value(ch, index)) * 0.125; }
} // namespace

// The number a reader should get from the bytes put_scope_value() writes for the same arguments.
// The two must change together. 64-bit integers beyond 2^53 are rounded by the conversion to
// double.
double scope_value(int code, int ch, int64_t index)
{
    const uint64_t b = wide_bits(code, ch, index);
    switch (code) {
    case DC_INT8: case DC_INT16: case DC_INT32: case DC_INT64: return double(int64_t(b));
    case DC_UINT8: case DC_UINT16: case DC_UINT32: case DC_UINT64: case DC_BOOLEAN: return double(b);
    case DC_FLOAT32: return double(float_value(ch, index));
    case DC_FLOAT64: return double_value(ch, index);
    default: return 0.0;
    }
}

// Writes the value low byte first, whatever the host's byte order, and returns the bytes used, so
// a caller can advance its pointer by the result. A code without bytes writes nothing and returns
// 0.
int put_scope_value(int code, int ch, int64_t index, uint8_t* out)
{
    const int n = data_code_bytes(code);
    uint64_t bits = wide_bits(code, ch, index);
    if (code == DC_FLOAT32) {
        const float f = float_value(ch, index);
        uint32_t u;
        std::memcpy(&u, &f, 4);
        bits = u;
    } else if (code == DC_FLOAT64) {
        const double d = double_value(ch, index);
        std::memcpy(&bits, &d, 8);
    }
    for (int i = 0; i < n; ++i) out[i] = uint8_t(bits >> (8 * i));
    return n;
}

// ---------------------------------------------------------------- configurations
int hllt_code_rate_hz(int code)
{
    static const int rates[] = {500, 1000, 2000, 4000, 8000, 16000, 10000, 20000};
    return code >= 0x20 && code <= 0x27 ? rates[code - 0x20] : 0;
}

// With per-channel rates a row is one millisecond and a channel at 4 kHz puts four values in it;
// otherwise a row is one sampling instant with one value per channel. A negative rate counts as
// none.
int Hllt_Config::values_per_row(size_t ch) const
{
    if (ch >= channels.size() || data_code_bytes(channels[ch].code) == 0) return 0;
    if (!per_channel_rate()) return 1;
    return std::max(channels[ch].khz, 0);
}

// The span is in milliseconds: 16 at 8000 Hz makes 128 rows. The product is formed in 64 bits
// before the division, which drops a part row.
int Hllt_Config::rows_per_frame() const
{
    return per_channel_rate() ? frame_span : int(int64_t(frame_span) * rate_hz / 1000);
}

int Hllt_Config::row_bytes() const
{
    int n = 0;
    for (size_t c = 0; c < channels.size(); ++c) n += values_per_row(c) * data_code_bytes(channels[c].code);
    return n;
}

int Hllt_Config::frame_data_size() const { return rows_per_frame() * row_bytes(); }

Hllt_Config Hllt_Config::of_code(int code, std::vector<Stream_Channel> channels, int frame_span)
{
    Hllt_Config c;
    c.kind = uint8_t(code);
    c.rate_hz = hllt_code_rate_hz(code);
    c.frame_span = frame_span;
    c.channels = std::move(channels);
    return c;
}

// The kind does not tell the rate here: hllt_code_rate_hz(0x20) would say 500, so rate_hz is set
// from the command. Command 2 gives 8000 Hz and 128 rows a frame; a command outside 2 to 5 gives
// rate 0 and so no rows. The items stay 0 until Tcp_Scope::gate() fills them in.
Hllt_Config Hllt_Config::vel_ep(int run_cmd, const std::vector<int>& codes)
{
    // 2..5: 8, 16, 10 and 20 kHz (the continuous types 501..504 and their streaming twins).
    static const int rates[] = {8000, 16000, 10000, 20000};
    Hllt_Config c;
    c.kind = 0x20;   // the drive marks its frames with the first row kind
    c.rate_hz = run_cmd >= 2 && run_cmd <= 5 ? rates[run_cmd - 2] : 0;
    c.frame_span = 16;
    for (int code : codes) c.channels.push_back({code, 0});
    return c;
}

namespace {
// Empty fields are kept, so positions stay fixed: "a,,b" gives three fields and an empty line
// gives one. Dropping the carriage return lets files with Windows line ends parse alike.
std::vector<std::string> split_fields(const std::string& line)
{
    std::vector<std::string> f;
    std::string cur;
    for (char ch : line) {
        if (ch == ',') {
            f.push_back(cur);
            cur.clear();
        } else if (ch != '\r') {
            cur += ch;
        }
    }
    f.push_back(cur);
    return f;
}
// Base 0 accepts both 32 and 0x20, and reads a leading zero as octal. Text after the number is
// ignored; an empty, non-numeric or too large field makes stoi throw, which becomes false with v
// left as it was.
bool to_int(const std::string& s, int& v)
{
    try {
        size_t used = 0;
        v = std::stoi(s, &used, 0);
        return used > 0;
    } catch (...) {
        return false;
    }
}
} // namespace

// The first line holds the channel count, the code and the frame span in fields 1 to 3, then comes
// one line per channel. A head of "x,2,0x22,16" asks for two channels at 2000 Hz with 32 rows a
// frame. `out` is written only when everything has parsed, so a failure leaves the caller's
// configuration as it was.
bool parse_scope_config(const std::string& text, Hllt_Config& out)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) return false;
    const auto head = split_fields(line);
    int count = 0, code = 0, span = 0;
    if (head.size() < 4 || !to_int(head[1], count) || !to_int(head[2], code) || !to_int(head[3], span)) return false;
    // Code 0x30 has no common rate, so it must be let through by name.
    if (count < 0 || count > 64 || !(code == 0x30 || hllt_code_rate_hz(code) > 0)) return false;
    Hllt_Config c = Hllt_Config::of_code(code, {}, span);
    for (int i = 0; i < count; ++i) {
        if (!std::getline(in, line)) return false;
        const auto f = split_fields(line);
        if (f.size() < 5) return false;
        Stream_Channel ch;
        ch.code = data_code_of(f[4]);
        if (ch.code < 0) return false;
        // An item that is not a number is taken as 0, whereas a sixth field that is present must
        // be a number.
        if (!to_int(f[3], ch.item)) ch.item = 0;
        if (f.size() >= 6 && !to_int(f[5], ch.khz)) return false;
        c.channels.push_back(ch);
    }
    out = c;
    return true;
}

bool load_scope_config_file(const std::string& path, Hllt_Config& out, std::string& why)
{
    // No check of ok() is needed: read_all() fails on a file that was not opened, and why() then
    // holds the reason from the constructor.
    Regular_File f(path);
    std::string text;
    if (!f.read_all(text)) {
        why = f.why();
        return false;
    }
    if (!parse_scope_config(text, out)) {
        why = path + " is not a channel configuration";
        return false;
    }
    return true;
}

bool load_scope_config_file(const std::string& path, Hllt_Config& out)
{
    std::string why;
    return load_scope_config_file(path, out, why);
}

// ---------------------------------------------------------------- serial kinds
const std::vector<Serial_Kind>& serial_kinds()
{
    // Each row's samples per packet fit its rate to one millisecond, such as 25 at 25000 Hz. The
    // bytes of a set must hold the channels carried: eight 2-byte channels take 16, while a
    // two-slot set has 4 bytes for its two.
    static const std::vector<Serial_Kind> k = {
        // the streaming serial link
        {11, false, 8, 16, 8, 8000, 501, false, 2},
        {13, false, 10, 16, 8, 10000, 503, false, 2},
        {12, false, 16, 8, 4, 16000, 502, false, 2},
        {14, false, 20, 8, 4, 20000, 504, false, 2},
        {15, false, 25, 8, 4, 25000, 507, false, 2},
        {25, false, 8, 8, 4, 8000, 561, false, 2},
        {27, false, 8, 8, 4, 8000, 202, false, 2},
        {26, false, 16, 4, 4, 16000, 562, true, 2},
        {28, false, 16, 4, 4, 16000, 203, true, 2},
        // the threaded serial link
        {7, true, 2, 32, 8, 2000, 302, false, 4},
        {8, true, 4, 16, 8, 4000, 404, false, 2},
        {9, true, 8, 8, 4, 8000, 402, false, 2},
        {10, true, 16, 4, 4, 16000, 403, true, 2},
    };
    return k;
}

// Both the number and the link must match. The pointer is into the static table and stays valid;
// nullptr means no such kind.
const Serial_Kind* serial_kind(uint8_t kind, bool threaded)
{
    for (const auto& k : serial_kinds())
        if (k.kind == kind && k.threaded == threaded) return &k;
    return nullptr;
}

// Byte offset of channel c in a set. The middle two of each four words are swapped, so with 2-byte
// words channel 1 lies at byte 4 and channel 2 at byte 2. Out of range gives 0, which is also
// channel 0's place, so ask serial_carries() first.
int serial_place(const Serial_Kind& k, int c)
{
    static const int word[8] = {0, 2, 1, 3, 4, 6, 5, 7};
    return c >= 0 && c < 8 ? word[c] * k.width : 0;
}

// A two-slot set has words 0 and 1 only, and by serial_place() those belong to channels 0 and 2.
bool serial_carries(const Serial_Kind& k, int c)
{
    if (c < 0 || c >= k.channels) return false;
    return !k.two_slot || c == 0 || c == 2;
}

// ---------------------------------------------------------------- sources
int Hllt_Source::put_value(size_t ch, int64_t index, uint8_t* out) const
{
    const Stream_Channel& c = cfg.channels[ch];
    int64_t v = 0;
    // The hook is asked by item, the pattern by channel position. Float channels bypass the hook,
    // since its answer is an integer, and a hook that returns false leaves the value to the
    // pattern.
    if (hook && c.code != DC_FLOAT32 && c.code != DC_FLOAT64 && hook(c.item, index, cfg.rate_hz, v)) {
        const int n = data_code_bytes(c.code);
        for (int i = 0; i < n; ++i) out[i] = uint8_t(uint64_t(v) >> (8 * i));
        return n;
    }
    return put_scope_value(c.code, int(ch), index, out);
}

// Four head bytes, the rows, then 0xFF 0x00. Within a row each channel's values lie together. Two
// int16 channels at 8000 Hz over 16 ms give 128 rows of 4 bytes, so 512 data bytes in a frame of
// 518.
std::vector<uint8_t> Hllt_Source::frame(uint8_t s, int64_t first_row) const
{
    const int rows = cfg.rows_per_frame();
    std::vector<uint8_t> f{0xFE, 0x00, s, cfg.kind};
    // The buffer is sized once from the configuration, so the loop below must write exactly
    // values_per_row() times data_code_bytes() for each channel.
    f.resize(4 + size_t(std::max(cfg.frame_data_size(), 0)));
    uint8_t* p = f.data() + 4;
    for (int r = 0; r < rows; ++r)
        for (size_t c = 0; c < cfg.channels.size(); ++c)
            for (int j = 0, n = cfg.values_per_row(c); j < n; ++j)
                p += put_value(c, index_of(c, first_row + r, j), p);
    f.push_back(0xFF);
    f.push_back(0x00);
    return f;
}

std::vector<uint8_t> Hllt_Source::next()
{
    // The row index comes from the frame count, not the sequence byte, so the samples go on rising
    // after the byte wraps.
    auto f = frame(seq, frames * cfg.rows_per_frame());
    seq = uint8_t(seq + 1);   // 0..255, then 0
    ++frames;
    return f;
}

void Hllt_Source::corrupt(std::vector<uint8_t>& f) const
{
    // Spoils the 0xFF of the closing pair and leaves length and data as they were.
    if (f.size() >= 2) f[f.size() - 2] = 0xFD;
}

// Sampling instants per channel in the 4096 data bytes: 32 rows of 128 bytes, 64 rows of 64, 16
// blocks of 8 samples for kind 9 and 16 blocks of 16 for kind 10.
int hlt_samples_per_packet(uint8_t kind)
{
    switch (kind) {
    case 5: case 6: case 7: return 32;
    case 8: return 64;
    case 9: return 128;
    case 10: return 256;
    default: return 0;
    }
}

namespace {
// These codes get no value, yet still use up their place in the frame, unlike DC_NONE, which takes
// none and lets later channels move up.
bool hlt_skip_code(int c) { return c == DC_INT8 || c == DC_UINT8 || c > DC_BOOLEAN || c < 0; }
bool hlt_wide(int c) { return c == DC_INT64 || c == DC_UINT64 || c == DC_FLOAT64; }
bool hlt_32(int c) { return c == DC_INT32 || c == DC_UINT32 || c == DC_FLOAT32; }

// Where each channel's value of one unit lies (a row of kinds 5 to 8, a group sample of
// kind 9, a pair sample of kind 10): offset within the unit, the code it is written and
// read with, or a channel that gets 0.0 without bytes of its own.
struct Place {
    int ch;
    int offset;
    int code;
    bool zero;
};
struct Plan {
    std::vector<Place> places;
};

int code_at(const std::vector<int>& codes, int ch) { return ch < int(codes.size()) ? codes[size_t(ch)] : DC_NONE; }

// Kinds 5 to 8: one row of sixteen slots.
Plan row_plan(uint8_t kind, const std::vector<int>& codes)
{
    Plan p;
    const int slot = kind == 8 ? 4 : 8;
    int s = 0;
    for (int ch = 0; ch < 16; ++ch) {
        const int c = code_at(codes, ch);
        if (c == DC_NONE) continue;
        if (s >= 16) break;
        if (hlt_skip_code(c)) {
            ++s;
            continue;
        }
        if (kind == 8 && hlt_wide(c)) {
            if (s + 2 > 16) break;
            p.places.push_back({ch, s * 4, c, false});
            if (ch + 1 < 16) p.places.push_back({ch + 1, 0, DC_NONE, true});
            ++ch;
            s += 2;
            continue;
        }
        p.places.push_back({ch, s * slot, c, false});
        ++s;
    }
    return p;
}

// Kind 9: one 8-byte sample of group g (four 2-byte slots).
Plan group_plan(int g, const std::vector<int>& codes)
{
    Plan p;
    int s = 0;
    for (int j = 0; j < 4; ++j) {
        const int ch = 4 * g + j;
        const int c = code_at(codes, ch);
        if (c == DC_NONE) continue;
        if (s >= 4) break;
        if (hlt_skip_code(c)) {
            ++s;
            continue;
        }
        const int slots = hlt_wide(c) ? 4 : hlt_32(c) ? 2 : 1;
        // A value that no longer fits ends the group: after an int16, an int64 would need five
        // slots, so it and the channels behind it get no place.
        if (s + slots > 4) break;
        p.places.push_back({ch, s * 2, c, false});
        for (int k = 1; k < slots && j + k < 4; ++k) p.places.push_back({ch + k, 0, DC_NONE, true});
        j += slots - 1;
        s += slots;
    }
    return p;
}

// Kind 10: the four pairs of one block; bytes per pair sample (0: no bytes), and whether
// the pair's 64 bytes are skipped.
struct Pair_Plan {
    Plan plan;
    int sample_bytes = 0;
    int skipped_bytes = 0;
};
// The even channel's code decides for the whole pair; the odd one's is not looked at. A 64-bit
// code needs 16 x 8 = 128 bytes, the room of two pairs, so the following pair becomes zeros
// without bytes. Int32, int64, any, int16 thus take 64 + 128 + 0 + 64 = 256 bytes a block.
std::vector<Pair_Plan> pair_plans(const std::vector<int>& codes)
{
    std::vector<Pair_Plan> out(4);
    bool next_taken = false;
    for (int pr = 0; pr < 4; ++pr) {
        auto& pp = out[size_t(pr)];
        const int a = 2 * pr, b = a + 1;
        if (next_taken) {
            pp.plan.places = {{a, 0, DC_NONE, true}, {b, 0, DC_NONE, true}};
            next_taken = false;
            continue;
        }
        const int c = code_at(codes, a);
        if (c == DC_NONE) continue;
        if (hlt_skip_code(c)) {
            pp.skipped_bytes = 64;
            continue;
        }
        if (hlt_wide(c)) {
            pp.sample_bytes = 8;
            pp.plan.places = {{a, 0, c, false}, {b, 0, DC_NONE, true}};
            next_taken = pr < 3;
        } else if (hlt_32(c)) {
            pp.sample_bytes = 4;
            pp.plan.places = {{a, 0, c, false}, {b, 0, DC_NONE, true}};
        } else {
            pp.sample_bytes = 4;
            pp.plan.places = {{a, 0, c, false}, {b, 2, c, false}};
        }
    }
    return out;
}
} // namespace

Hlt_Source::Hlt_Source(uint8_t k, std::vector<int> c) : kind(k), codes(std::move(c)) {}

// A frame is 3 head bytes, 4096 data bytes and the closing 0xFF 0x00. Slots without a value stay
// zero from the initial fill, and a kind outside 5 to 10 leaves all the data zero.
std::vector<uint8_t> Hlt_Source::frame(uint8_t s, int64_t packet) const
{
    std::vector<uint8_t> f(4101, 0);
    f[0] = 0xFE;
    f[1] = s;
    f[2] = kind;
    uint8_t* p = f.data() + 3;
    const int64_t base = packet * hlt_samples_per_packet(kind);
    auto put = [&](const Plan& plan, uint8_t* unit, int64_t index) {
        for (const auto& pl : plan.places) {
            // A zero place has offset 0 and no bytes of its own; writing it would overwrite the
            // first value of the unit.
            if (pl.zero) continue;
            int64_t v = 0;
            if (value_at && value_at(pl.ch, index, v)) {
                for (int i = 0, n = data_code_bytes(pl.code); i < n; ++i) unit[pl.offset + i] = uint8_t(uint64_t(v) >> (8 * i));
            } else {
                put_scope_value(pl.code, pl.ch, index, unit + pl.offset);
            }
        }
    };
    if (kind >= 5 && kind <= 8) {
        const Plan plan = row_plan(kind, codes);
        const int rows = hlt_samples_per_packet(kind);
        const int row_bytes = kind == 8 ? 64 : 128;
        for (int r = 0; r < rows; ++r) put(plan, p + r * row_bytes, base + r);
    } else if (kind == 9) {
        for (int b = 0; b < 16; ++b)
            for (int g = 0; g < 4; ++g) {
                const Plan plan = group_plan(g, codes);
                // A block of 256 bytes holds four groups of 64, each with eight samples in a row.
                // All groups of a block cover the same eight instants, hence an index without g.
                for (int k = 0; k < 8; ++k) put(plan, p + b * 256 + g * 64 + k * 8, base + b * 8 + k);
            }
    } else if (kind == 10) {
        const auto pairs = pair_plans(codes);
        // The offset runs on rather than being computed from b, because a pair without a code
        // takes no bytes and shortens its block.
        int off = 0;
        for (int b = 0; b < 16; ++b)
            for (const auto& pp : pairs) {
                for (int k = 0; k < 16 && pp.sample_bytes > 0; ++k)
                    put(pp.plan, p + off + k * pp.sample_bytes, base + b * 16 + k);
                off += 16 * pp.sample_bytes + pp.skipped_bytes;
            }
    }
    f[4099] = 0xFF;
    f[4100] = 0x00;
    return f;
}

std::vector<uint8_t> Hlt_Source::next()
{
    auto f = frame(seq, frames);
    seq = next_seq(seq);
    ++frames;
    return f;
}

void Hlt_Source::corrupt(std::vector<uint8_t>& f) const
{
    if (f.size() >= 1) f.back() = 0x01;
}

// Looks the channel up in the same plans frame() writes from, so layout and expectation agree.
// `has` tells a channel that reads as 0.0 beside a wide neighbour (true) from one that gets no
// value at all (false). The value is the pattern's; value_at is not consulted.
double hlt_expected(uint8_t kind, const std::vector<int>& codes, int ch, int64_t index, bool& has)
{
    has = false;
    std::vector<Place> places;
    if (kind >= 5 && kind <= 8) places = row_plan(kind, codes).places;
    else if (kind == 9) {
        if (ch < 0 || ch >= 16) return 0.0;
        places = group_plan(ch / 4, codes).places;
    } else if (kind == 10) {
        for (const auto& pp : pair_plans(codes))
            places.insert(places.end(), pp.plan.places.begin(), pp.plan.places.end());
    }
    for (const auto& pl : places)
        if (pl.ch == ch) {
            has = true;
            return pl.zero ? 0.0 : scope_value(pl.code, ch, index);
        }
    return 0.0;
}

std::vector<uint8_t> Serial_Source::frame(uint8_t s, int64_t packet) const
{
    std::vector<uint8_t> payload(size_t(kind.samples * kind.set_bytes), 0);
    const int code = kind.width == 4 ? DC_INT32 : DC_INT16;
    for (int i = 0; i < kind.samples; ++i) {
        uint8_t* set = payload.data() + i * kind.set_bytes;
        const int64_t index = packet * kind.samples + i;
        for (int c = 0; c < kind.channels; ++c)
            if (serial_carries(kind, c)) put_scope_value(code, c, index, set + serial_place(kind, c));
    }
    // The threaded frame is built without the sequence number, so a lost one shows in the sample
    // values alone.
    if (kind.threaded) return Sim_Drive::hct_frame(kind.kind, payload);
    return Sim_Drive::hctl_frame(kind.kind, s, payload, true, bzip2);
}

std::vector<uint8_t> Serial_Source::next()
{
    auto f = frame(seq, frames);
    seq = Sim_Drive::next_seq(seq);
    ++frames;
    return f;
}

void Serial_Source::corrupt(std::vector<uint8_t>& f) const
{
    if (f.size() >= 2) f[f.size() - 2] ^= 0x5A;   // a check byte (CRC-32 or the threaded pair)
}

// ---------------------------------------------------------------- playing
Stream_Writes play(Frame_Source& src, Stream_Fault fault)
{
    Stream_Writes w;
    auto f = src.next();
    switch (fault) {
    case Stream_Fault::None: w.parts.push_back(std::move(f)); break;
    case Stream_Fault::Skip: break;
    case Stream_Fault::Repeat:
        w.parts.push_back(f);
        w.parts.push_back(std::move(f));
        break;
    case Stream_Fault::Corrupt:
        src.corrupt(f);
        w.parts.push_back(std::move(f));
        break;
    case Stream_Fault::Junk_Before: {
        std::vector<uint8_t> j{0x00, 0x55, 0x13, 0x7F, 0xFF, 0x00};
        j.insert(j.end(), f.begin(), f.end());
        w.parts.push_back(std::move(j));
        break;
    }
    case Stream_Fault::Split: {
        const size_t half = f.size() / 2;
        w.parts.emplace_back(f.begin(), f.begin() + long(half));
        w.parts.emplace_back(f.begin() + long(half), f.end());
        break;
    }
    case Stream_Fault::Close_Mid:
        w.parts.emplace_back(f.begin(), f.begin() + long(f.size() / 2));
        w.close = true;
        break;
    case Stream_Fault::Stall: {
        // The smaller of the two sizes keeps the first part shorter than the frame, so something
        // is left to send after the stall.
        const size_t first = std::min(kStall_Bytes, f.size() / 2);
        w.parts.emplace_back(f.begin(), f.begin() + long(first));
        w.parts.emplace_back(f.begin() + long(first), f.end());
        break;
    }
    }
    return w;
}

Stream_Player::Stream_Player(Frame_Source& src, Writer write, std::function<void()> close)
    : src_(src), write_(std::move(write)), close_(std::move(close))
{
}

Stream_Player::~Stream_Player() { stop(); }

void Stream_Player::start()
{
    // Assigning to a thread that is still joinable would end the program, so an earlier run is
    // joined first.
    stop();
    {
        std::lock_guard lk(m_);
        stop_ = false;
    }
    th_ = std::thread([this] { run(); });
}

// May be called repeatedly or without a start. The join happens outside the lock, since run()
// needs m_ to see the flag and leave. It must not be called from the gate or write callbacks, as
// the thread would then join itself.
void Stream_Player::stop()
{
    {
        std::lock_guard lk(m_);
        stop_ = true;
    }
    cv_.notify_all();
    if (th_.joinable()) th_.join();
}

// Counts frames since the gate last opened, skipped ones included. False means the time ran out
// first.
bool Stream_Player::wait_made(int64_t n, int timeout_ms)
{
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] { return made_ >= n; });
}

void Stream_Player::run()
{
    bool was_open = false;
    // When the next frame is due: one period after the last one was due, so the time a
    // frame takes to make and write does not slow the stream below its rate.
    auto due = std::chrono::steady_clock::now();
    std::unique_lock lk(m_);
    while (!stop_) {
        // The gate runs without m_, because it may take other locks or read a file, and stop() and
        // wait_made() should not wait for that.
        lk.unlock();
        const bool open = !gate || gate();
        lk.lock();
        if (!open || (limit >= 0 && src_.frames >= limit)) {
            // Reaching the limit with the gate open does not count as closing, so the stream is
            // not begun again; a closed gate clears the flag and makes the next opening start
            // afresh.
            was_open = was_open && open;
            cv_.wait_for(lk, std::chrono::milliseconds(2));
            continue;
        }
        if (!was_open) {
            src_.restart();
            made_ = 0;
            was_open = true;
            due = std::chrono::steady_clock::now();
        }
        // Faults are keyed by the number the coming frame has since the restart, counted from 0,
        // so they strike again after each restart.
        const auto it = faults.find(src_.frames);
        const Stream_Fault fault = it == faults.end() ? Stream_Fault::None : it->second;
        lk.unlock();
        const Stream_Writes w = play(src_, fault);
        const auto write_parts = [&] {
            for (size_t i = 0; i < w.parts.size(); ++i) {
                // Parts of one frame apart in time, so the link reads them in separate passes.
                if (i > 0 && fault == Stream_Fault::Split) std::this_thread::sleep_for(std::chrono::milliseconds(3));
                if (i > 0 && fault == Stream_Fault::Stall)
                    std::this_thread::sleep_for(std::chrono::milliseconds(kStall_Ms));
                write_(w.parts[i]);
            }
        };
        // A frame in several parts is sent under the hold, pauses included, so that no other write
        // of the drive falls between its parts.
        if (hold_writes && w.parts.size() > 1) hold_writes(write_parts);
        else write_parts();
        if (w.close && close_) close_();
        lk.lock();
        // Set after the write, so a waiter woken by it knows the frame has been handed over.
        made_ = src_.frames;
        cv_.notify_all();
        if (pause_after >= 0 && made_ == pause_after) {
            // Moving the due time to the end of the pause makes the next frame leave right then,
            // with no catching up on the time paused.
            due = std::chrono::steady_clock::now() + std::chrono::milliseconds(pause_ms);
            cv_.wait_until(lk, due, [&] { return stop_; });
        } else if (period_us > 0) {
            const auto period = std::chrono::microseconds(period_us);
            const auto now = std::chrono::steady_clock::now();
            // With a 16 ms period and a frame due at 100 ms, the next is due at 116. Finishing at
            // 125 keeps 116, so one frame follows at once and the grid holds; finishing at 140 is
            // past 132, so the grid starts anew at 140.
            due += period;
            // More than a period late (a slow write, a split frame): the rate goes on from
            // now, without a burst of frames to catch up.
            if (due + period < now) due = now;
            cv_.wait_until(lk, due, [&] { return stop_; });
        }
    }
}

// ---------------------------------------------------------------- the Ethernet drive's scope
Tcp_Scope::Tcp_Scope(Sim_Tcp_Drive& drive) : drive_(drive) {}

Tcp_Scope::~Tcp_Scope() { stop(); }

// Runs on the player's thread before each frame. It copies what it needs under the drive's lock
// and lets go before calling also_gate or reading a file. A configuration is built once per
// command, and a change from 2 to 3 without a stop in between restarts the source here.
bool Tcp_Scope::gate()
{
    int32_t cmd = 0;
    bool vel_ep = false;
    std::vector<int32_t> selected;
    {
        std::lock_guard lk(drive_.lock());
        auto& m = drive_.model();
        cmd = m.param(m.own_station, 3, 8);
        if (cmd == 0) cmd = m.param(200, 3, 8);
        vel_ep = m.id_words[0] == 3 && m.id_words[1] == 7 && m.id_words[2] == 5;
        // Column c carries the monitor of the c-th selector in word order, as word c of
        // the serial scope's sets does.
        if (vel_ep_selected)
            for (const Param_Ref& p : serial_scope_selectors()) selected.push_back(m.param(m.own_station, p.group, p.index));
    }
    // Comparing the low 16 bits accepts the command both as 0xFFFF and as -1.
    const bool kip_run = (cmd & 0xFFFF) == 0xFFFF;
    const bool vel_run = !kip_run && vel_ep && cmd >= 2 && cmd <= 5;
    if ((!kip_run && !vel_run) || (also_gate && !also_gate())) {
        // No running command is 0, so the same command given again later builds its configuration
        // anew, with a file uploaded meanwhile.
        running_cmd_ = 0;
        return false;
    }
    if (cmd != running_cmd_) {
        Hllt_Config want = kip_run ? kip : Hllt_Config::vel_ep(cmd, vel_ep_codes);
        const std::string file = kip_run ? kip_config_file_now() : std::string();
        // The command is not noted as running, so the file is tried again at the next poll.
        if (!file.empty() && !load_scope_config_file(file, want)) return false;
        if (vel_run) {
            const std::vector<int32_t>& items = vel_ep_selected ? selected : vel_ep_items;
            for (size_t c = 0; c < want.channels.size() && c < items.size(); ++c) want.channels[c].item = items[c];
        }
        // Guards against current() on another thread. Frames are made on this same thread, so they
        // can read the configuration without the lock.
        std::lock_guard lk(cfg_m_);
        src_.cfg = want;
        src_.restart();
        running_cmd_ = cmd;
    }
    return true;
}

// A fixed file name wins; otherwise the upload written last, the earlier in the list on a tie.
// Files whose time cannot be read are passed over, and an empty result makes gate() use the
// built-in `kip`.
std::string Tcp_Scope::kip_config_file_now() const
{
    if (!kip_config_file.empty()) return kip_config_file;
    std::string last;
    std::filesystem::file_time_type last_time{};
    for (const std::string& f : kip_uploads) {
        std::error_code ec;
        const auto t = std::filesystem::last_write_time(f, ec);
        // The first readable file counts whatever its time, since the default time_point need not
        // lie before real file times.
        if (ec || (!last.empty() && t <= last_time)) continue;
        last = f;
        last_time = t;
    }
    return last;
}

// The settings are copied into a new player before its thread begins, so changing them during a
// run has no effect until the next start.
void Tcp_Scope::start()
{
    stop();
    running_cmd_ = 0;
    src_.hook = sample_hook;
    player_ = std::make_unique<Stream_Player>(
        src_, [this](const std::vector<uint8_t>& b) { drive_.send_raw(b); }, [this] { drive_.close_client(); });
    player_->gate = [this] { return gate(); };
    player_->hold_writes = [this](const std::function<void()>& fn) { drive_.with_writes_held(fn); };
    player_->period_us = period_us;
    player_->limit = limit;
    player_->pause_after = pause_after;
    player_->pause_ms = pause_ms;
    player_->faults = faults;
    player_->start();
}

// Do not call this while holding the drive's lock: the player's thread may be waiting for it in
// gate(), and the join would then not return.
void Tcp_Scope::stop()
{
    if (player_) player_->stop();
    player_.reset();
}

// The count goes with the player, so read it before stop(); afterwards it is 0 and wait_made()
// returns false at once.
int64_t Tcp_Scope::made() const { return player_ ? player_->made() : 0; }

bool Tcp_Scope::wait_made(int64_t n, int timeout_ms) { return player_ && player_->wait_made(n, timeout_ms); }

Hllt_Config Tcp_Scope::current() const
{
    std::lock_guard lk(cfg_m_);
    return src_.cfg;
}

} // namespace sim
