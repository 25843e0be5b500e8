// Scope files of both versions against an independent writer and reader in Python
// (scope_file_reference.py, the struct module alone, written from the layout tables). The
// reference's files are checked here byte by byte at the offsets the tables give (the worked
// examples and the padding and alignment rules), its reader must give back every field it
// wrote and refuse damaged files, and the older version's files it writes must open with
// the program's file object field by field. Then the program's own writers must write the
// reference's bytes for the same captures (the reference reader checking their fields), and
// its readers must load the reference's files and refuse damaged copies with their texts.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CScope_File_FV2001.h"
#include "Scope/Scope_File_FV1.h"
#include "app/Version_Info.h"
#include "param/CFileObj.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Hex_Text.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testsupport::hex;

// Built from the source folder given at compile time, so the tests find the script whatever folder
// they are started in.
const std::string kScript = std::string(VADOZ_SOURCE_DIR) + "/tests/Scope/scope_file_reference.py";

// ------------------------------------------------------------------ capture descriptions

struct Chan {
    // Counts from one; worker_of takes number - 1 as the slot in the controller.
    int number = 1;
    int mon_type = 2, axis = 0, flt = 0, ds = 1001;
    int64_t mon_cmd = 5, flag = 0;
    double scaler = 1.0;
    int cvt = 0;
    std::string format = "%10.0f", name = "Speed";
    // All channels of a capture need the same number of samples, because the file stores one count
    // for them all and the reference writer refuses unequal ones.
    std::vector<double> samples;
    std::string tags; // one '0' or '1' per sample
};

struct Group {
    std::string name;
    // The six numbers stand in the order Axis, GID, PID, Value, Usage, OP, as worker_of assigns
    // them. They are held in 64 bits and cut to 32 when stored, so -3 reads back as 4294967293.
    std::vector<std::array<int64_t, 6>> items;
};

// One capture, with the fields of both versions; each version's writer takes its own.
struct Capture {
    // Picks the layout, the fields that expected() lists, and the program's writer and reader in
    // save_ours and load_ours.
    int version = 0x2001;
    // The first two numbers matter beyond identity: with 3 and 7, or 3 and 11, the older version
    // keeps a channel's float flag, and otherwise it stores zero.
    std::array<int, 3> dev = {3, 7, 1};
    std::string software = "V1.0Vadoz_Soft";
    int64_t fw_ver = 100, fw_sub = 2, motor = 0;
    int scope_type = 503, scope_sec = 6, lt_uni = -1, max_ch = 4;
    // Year, month, day, hour, minute, second, millisecond, and an eighth number that stays zero
    // because the program's date functions give seven parts.
    std::array<int, 8> start = {2026, 3, 4, 10, 20, 30, 400, 0}, stop = {2026, 3, 4, 10, 20, 36, 500, 0};
    std::string title = "A";
    std::vector<Chan> chans;
    std::vector<std::string> lines;
    std::vector<Group> groups;
    // Used by the older version alone. lt_unit is its counterpart of lt_uni, and worker_of puts
    // one or the other into the same controller field, according to the version.
    int sub_flag = 0, trig_type = 1, catch_freq = 3, catch_points = 4, hl_baud = 5, lt_unit = 6;
    int64_t trig_level = 1234;
};

// Copies the bit pattern, so that samples and scale factors are compared exactly, without rounding
// and with 0.0 and -0.0 told apart.
uint64_t bits_of(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Sixteen digits with the highest first, plus the closing zero, fill the 17 characters. This is
// the number's value order, not the byte order in the file; le_hex gives that one.
std::string hex16(double v)
{
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(bits_of(v)));
    return s;
}

// n samples of varied values and tags, different for each seed.
Chan make_chan(int number, size_t n, int seed = 0)
{
    Chan c;
    c.number = number;
    for (size_t i = 0; i < n; ++i) {
        // With seed 0 the run starts at -3.25 * 1.5 = -4.875 and with seed 1 at -3.25 * 2.5 + 1000
        // = 991.875. The fractions matter: the older version must cut them off, while the current
        // one must keep them.
        c.samples.push_back((double(i) - 3.25) * (seed + 1.5) + seed * 1000.0);
        // Seed 0 gives a '0' at samples 0, 5, 10 and so on, seed 1 at samples 2, 7, 12. A reader
        // that mixes up two channels' marks is therefore noticed.
        c.tags += ((i * 7 + size_t(seed)) % 5 == 0) ? '0' : '1';
    }
    return c;
}

// The description handed to the reference writer. Texts go as hexadecimal bytes, so that zero
// bytes, quotes and texts that are not UTF-8 pass through JSON unharmed, and doubles go as bit
// patterns, so that no decimal conversion can change them. The key names are a contract with the
// script.
std::string json(const Capture& c)
{
    std::ostringstream o;
    auto ints = [&](const auto& v) {
        o << '[';
        for (size_t i = 0; i < v.size(); ++i) o << (i ? "," : "") << v[i];
        o << ']';
    };
    // The stream keeps std::hex until it is told otherwise, so std::dec must follow at once or the
    // later numbers would come out in hexadecimal.
    o << "{\"version\":\"" << std::hex << c.version << std::dec << "\",\"dev\":";
    ints(c.dev);
    o << ",\"software\":\"" << hex(c.software) << "\",\"fw_ver\":" << c.fw_ver << ",\"fw_sub\":" << c.fw_sub
      << ",\"motor\":" << c.motor << ",\"scope_type\":" << c.scope_type << ",\"scope_sec\":" << c.scope_sec
      << ",\"lt_uni\":" << c.lt_uni << ",\"max_ch\":" << c.max_ch << ",\"start\":";
    ints(c.start);
    o << ",\"stop\":";
    ints(c.stop);
    o << ",\"title\":\"" << hex(c.title) << "\",\"sub_flag\":" << c.sub_flag << ",\"trig_type\":" << c.trig_type
      << ",\"trig_level\":" << c.trig_level << ",\"catch_freq\":" << c.catch_freq
      << ",\"catch_points\":" << c.catch_points << ",\"hl_baud\":" << c.hl_baud << ",\"lt_unit\":" << c.lt_unit
      << ",\"config_lines\":[";
    for (size_t i = 0; i < c.lines.size(); ++i) o << (i ? "," : "") << '"' << hex(c.lines[i]) << '"';
    o << "],\"groups\":[";
    for (size_t g = 0; g < c.groups.size(); ++g) {
        o << (g ? "," : "") << "{\"name\":\"" << hex(c.groups[g].name) << "\",\"items\":[";
        for (size_t i = 0; i < c.groups[g].items.size(); ++i) {
            o << (i ? "," : "");
            ints(c.groups[g].items[i]);
        }
        o << "]}";
    }
    o << "],\"channels\":[";
    for (size_t k = 0; k < c.chans.size(); ++k) {
        const Chan& h = c.chans[k];
        o << (k ? "," : "") << "{\"number\":" << h.number << ",\"mon_type\":" << h.mon_type << ",\"axis\":" << h.axis
          << ",\"float\":" << h.flt << ",\"ds\":" << h.ds << ",\"mon_cmd\":" << h.mon_cmd << ",\"flag\":" << h.flag
          << ",\"scaler\":\"" << hex16(h.scaler) << "\",\"cvt\":" << h.cvt << ",\"format\":\"" << hex(h.format)
          << "\",\"name\":\"" << hex(h.name) << "\",\"tags\":\"" << h.tags << "\",\"samples\":[";
        for (size_t i = 0; i < h.samples.size(); ++i) o << (i ? "," : "") << '"' << hex16(h.samples[i]) << '"';
        o << "]}";
    }
    o << "]}";
    return o.str();
}

using Fields = std::map<std::string, std::string>;

// The unsigned value left after storing v in 2 or 4 bytes: u(-1, 2) is "65535" and u(-7, 4) is
// "4294967289". Any width other than 2 counts as 4.
std::string u(int64_t v, int bytes) { return std::to_string(uint64_t(v) & (bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu)); }

// The scope types for which a current file carries section 23 with configuration lines. For
// another type, such as 503 or 535, the section is left out even when the capture holds lines.
bool has_lines(int t) { return (t >= 531 && t <= 534) || (t >= 820 && t <= 827) || t == 848; }

std::string join_ints(const std::array<int, 8>& v)
{
    std::string s;
    for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s;
}

// The fields the reference reader must print for a file of this capture (layout keys aside).
Fields expected(const Capture& c)
{
    Fields m;
    // The first channel speaks for all, which holds because their counts must be equal. A capture
    // without channels has a count of zero.
    const size_t n = c.chans.empty() ? 0 : c.chans[0].samples.size();
    if (c.version == 0x2001) {
        m["version"] = "2001";
        m["head.dev"] = std::to_string(c.dev[0]) + "," + std::to_string(c.dev[1]) + "," + std::to_string(c.dev[2]);
        std::string sw = c.software.substr(0, 32);
        // The reader prints the whole fixed field, so the expected text is filled with zero bytes
        // up to 32. The current version may use all 32 bytes for text.
        sw.resize(32, '\0');
        m["head.software"] = hex(sw);
        m["s21.fw_ver"] = u(c.fw_ver, 4);
        m["s21.fw_sub"] = u(c.fw_sub, 4);
        m["s21.motor"] = u(c.motor, 4);
        m["s21.scope_type"] = u(c.scope_type, 2);
        m["s21.scope_sec"] = u(c.scope_sec, 2);
        m["s21.lt_uni"] = u(c.lt_uni, 2);
        m["s21.max_ch"] = u(c.max_ch, 2);
        m["s21.used_ch"] = std::to_string(c.chans.size());
        m["s21.data_no"] = std::to_string(n);
        m["s21.start"] = join_ints(c.start);
        m["s21.stop"] = join_ints(c.stop);
        m["s21.title"] = hex(c.title);
        // "none" means the section is absent, which differs from "0", a section present with no
        // lines in it.
        m["s23.lines"] = has_lines(c.scope_type) ? std::to_string(c.lines.size()) : "none";
        if (has_lines(c.scope_type))
            for (size_t k = 0; k < c.lines.size(); ++k) m["s23." + std::to_string(k)] = hex(c.lines[k]);
        m["s28.groups"] = std::to_string(c.groups.size());
        for (size_t g = 0; g < c.groups.size(); ++g) {
            m["grp." + std::to_string(g) + ".name"] = hex(c.groups[g].name);
            std::string rows;
            for (const auto& it : c.groups[g].items) {
                // Items are joined by semicolons and their six numbers by dots, so {0, 1, 2, -3,
                // 4, 5} is expected as 0.1.2.4294967293.4.5.
                rows += rows.empty() ? "" : ";";
                for (int f = 0; f < 6; ++f) rows += (f ? "." : "") + u(it[size_t(f)], 4);
            }
            m["grp." + std::to_string(g) + ".items"] = rows;
        }
    } else {
        m["version"] = "1002";
        // Both device numbers share one 32-bit value, the first in the upper half: 3 and 7 give
        // 0x30007, printed as 196615.
        m["head.series"] = std::to_string((uint32_t(c.dev[0] & 0xFFFF) << 16) + uint32_t(c.dev[1] & 0xFFFF));
        m["head.dev2"] = u(c.dev[2], 2);
        m["head.fw_ver"] = u(c.fw_ver, 2);
        // The older field has 16 bits, and the number is first reduced modulo 100000: 123456
        // becomes 23456, which fits. A remainder above 65535 would be cut again by u().
        m["head.fw_sub"] = u(c.fw_sub % 100000, 2);
        m["head.motor"] = u(c.motor, 2);
        // One byte less than in the current version, because the older layout keeps the last of
        // the 32 bytes as a closing zero.
        std::string sw = c.software.substr(0, 31);
        sw.resize(32, '\0');
        m["head.software"] = hex(sw);
        // Bit 1 is set in every older file, whatever the capture holds, so 5 is stored as 7.
        m["s1.subflag"] = u(c.sub_flag | 2, 2);
        m["s1.ch_num"] = std::to_string(c.chans.size());
        m["s1.trig_type"] = u(c.trig_type, 2);
        m["s1.trig_level"] = u(c.trig_level, 4);
        m["s1.data_no"] = std::to_string(n);
        m["s1.catch_freq"] = u(c.catch_freq, 2);
        m["s1.catch_points"] = u(c.catch_points, 2);
        m["s1.scope_sec"] = u(c.scope_sec, 2);
        m["s1.scope_type"] = u(c.scope_type, 2);
        m["s1.hl_baud"] = u(c.hl_baud, 2);
        m["s1.lt_unit"] = u(c.lt_unit, 2);
        m["s2.title"] = hex(c.title);
    }
    const bool floats = c.dev[0] == 3 && (c.dev[1] == 7 || c.dev[1] == 11);
    for (size_t k = 0; k < c.chans.size(); ++k) {
        const Chan& h = c.chans[k];
        const std::string p = "ch." + std::to_string(k) + ".";
        m[p + "number"] = std::to_string(h.number);
        m[p + "mon_type"] = u(h.mon_type, 2);
        m[p + "axis"] = u(h.axis, 2);
        m[p + "mon_cmd"] = u(h.mon_cmd, 4);
        m[p + "flag"] = u(h.flag, 4);
        m[p + "scaler"] = hex16(h.scaler);
        m[p + "format"] = hex(h.format);
        m[p + "name"] = hex(h.name);
        m[p + "tags"] = h.tags;
        std::string s;
        for (double v : h.samples) {
            s += s.empty() ? "" : ",";
            // The older version stores 32-bit integers. The value is cut toward zero, taken as 64
            // bits and reduced to its low 32 bits, so -2147483649 becomes 2147483647. A direct
            // cast to int32_t would be undefined for a double outside that range.
            s += c.version == 0x2001 ? hex16(v) : std::to_string(int32_t(uint32_t(uint64_t(int64_t(std::trunc(v))))));
        }
        m[p + "samples"] = s;
        if (c.version == 0x2001) {
            m[p + "float"] = std::to_string(h.flt & 0xFF);
            m[p + "ds"] = u(h.ds, 2);
            m[p + "data_no"] = std::to_string(n);
            m[p + "cvt"] = u(h.cvt, 4);
        } else {
            m[p + "float"] = floats ? std::to_string(h.flt & 0xFF) : "0";
        }
    }
    return m;
}

// ------------------------------------------------------------------ running the reference

// Writes the capture with the reference writer; returns its exit status (2: refused).
int py_write(const Capture& c, const std::filesystem::path& out, std::string* err = nullptr)
{
    // The description is placed beside the output file, so both vanish with the caller's temporary
    // folder.
    const auto desc = out.string() + ".json";
    testsupport::write_bytes(desc, json(c));
    const auto r = testsupport::run_program({"/usr/bin/python3", kScript, "write", desc, out.string()});
    if (err) *err = r.err;
    // A refusal is a legitimate answer that the caller judges. Any other status means that the
    // script itself failed, and then its error text is shown.
    EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 2) << r.describe << "\n" << r.err;
    return r.exit_code;
}

struct Read_Result {
    // Stands for a reader that has not run; py_read replaces it with the real status.
    int exit_code = -1;
    std::string err;
    Fields fields;
};

// The reader prints one field a line as key, tab, value. The line is split at its first tab, lines
// without a tab are passed over, and a repeated key keeps its last value. The exit status is
// handed on unchecked, since some callers expect a refusal.
Read_Result py_read(const std::filesystem::path& file)
{
    const auto r = testsupport::run_program({"/usr/bin/python3", kScript, "read", file.string()});
    Read_Result out{r.exit_code, r.err, {}};
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) out.fields[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return out;
}

// Returns the bytes and also leaves the file in dir. Callers rely on both: they check offsets in
// the bytes and then open "ref.scp" with a reader. A second call with the same name replaces the
// file.
std::string written(const Capture& c, const testsupport::Temp_Dir& dir, const std::string& name = "ref.scp")
{
    EXPECT_EQ(py_write(c, dir / name), 0);
    return testsupport::read_bytes(dir / name);
}

// ------------------------------------------------------------------ reading bytes here

uint32_t le(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    // Goes from the highest byte down, so bytes 30 66 give 0x6630. at() throws beyond the end,
    // which turns a file that is too short into a failed test instead of a stray read.
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(b.at(at + size_t(i)));
    return v;
}

// A section's place in the file: addr counts from the start of the file, and size includes the
// section's own 16-byte head.
struct Span {
    uint32_t addr = 0, size = 0;
};

// The sections of a 0x2001 file, from its table (SID, SADDR, SSIZE per 16-byte entry).
std::map<int, Span> dir_2001(const std::string& b)
{
    std::map<int, Span> m;
    // Section 0 starts at 224 with a 16-byte head: its number in 2 bytes, its size in 4, then the
    // number of entries at 224 + 6. The entries follow at 240.
    const uint32_t count = le(b, 224 + 6, 2);
    for (uint32_t k = 0; k < count; ++k) {
        // Within an entry the address follows the 2-byte number directly, at an odd multiple of
        // two, so the fields are read byte by byte and not through a struct.
        const size_t e = 240 + 16 * k;
        m[int(le(b, e, 2))] = {le(b, e + 2, 4), le(b, e + 6, 4)};
    }
    return m;
}

// The sections of a 0x1002 file, starts from its table, sizes from each section's head.
std::map<int, Span> dir_1002(const std::string& b)
{
    std::map<int, Span> m;
    // The older table has a fixed five entries. It starts at 144, behind the 16-byte head of
    // section 0 at 128.
    for (uint32_t k = 0; k < 5; ++k) {
        const size_t e = 144 + 16 * k;
        const uint32_t a = le(b, e + 2, 4);
        // The size is fetched from offset 2 of the section that the entry points to, so a wrong
        // start address shows up as a wrong size too.
        m[int(le(b, e, 2))] = {a, le(b, a + 2, 4)};
    }
    return m;
}

// substr shortens its result at the end of the file, so missing bytes make the text shorter and
// the comparison fails. An offset beyond the end throws.
std::string bytes_hex(const std::string& b, size_t at, size_t n) { return hex(b.substr(at, n)); }

// n counts bytes, hence two digits for each.
std::string zeros(size_t n) { return std::string(2 * n, '0'); }
// The older version fills with the character '0', byte 0x30, and not with zero bytes, so the two
// fillers need separate helpers.
std::string fill30(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "30";
    return s;
}
// The lowest byte comes first, as in the file: le_hex(96, 4) is "60000000".
std::string le_hex(uint64_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i) s += hex(std::string(1, char(v >> (8 * i))));
    return s;
}

// ------------------------------------------------------------------ the worked examples

// One used channel of 1000 samples in slot 1, a 1-byte title, format "%10.0f", a 5-byte
// name, no configuration lines, one parameter group with a 2-byte name and 3 items.
Capture example(int version)
{
    Capture c;
    c.version = version;
    // Channel 1 with seed 0 carries 8000 bytes of samples in the current version, 4000 in the
    // older one, and 125 mark bytes in both.
    c.chans = {make_chan(1, 1000)};
    c.groups = {{"G1", {{{1, 2, 3, 4, 5, 6}}, {{7, 8, 9, 10, 11, 12}}, {{13, 14, 15, 16, 17, 18}}}}};
    return c;
}

// The sizes follow from the parts. Section 0 is 16 + 7 * 16 = 128, section 25 is 16 + 1000 * 8 =
// 8016, and section 27 is 16 + 125 mark bytes rounded up to 128, so 144. Section 28 is 32, then 32
// and 16 for the group with its name, then 3 * 48 for the items, so 224. It starts at 8800, and
// 8800 + 224 = 9024 is the whole file.
TEST(ScopeFileReference, WorkedExampleOfTheCurrentVersion)
{
    testsupport::Temp_Dir dir;
    const Capture c = example(0x2001);
    const std::string b = written(c, dir);
    ASSERT_EQ(b.size(), 9024u);
    EXPECT_EQ(le(b, 0, 2), 0x6630u);
    EXPECT_EQ(le(b, 2, 2), 0x2001u);
    EXPECT_EQ(le(b, 224, 2), 0u);
    EXPECT_EQ(le(b, 226, 4), 128u);
    ASSERT_EQ(le(b, 230, 2), 7u);
    const std::vector<std::array<uint32_t, 3>> want = {{0xFFFF, 0, 224},  {0, 224, 128},    {21, 352, 160},
                                                       {22, 512, 128},    {25, 640, 8016},  {27, 8656, 144},
                                                       {28, 8800, 224}};
    // The first entry, 0xFFFF, describes the 224-byte file header, so the table covers the file
    // from byte 0 without a gap: each start is the previous start plus the previous size.
    for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE("entry " + std::to_string(k));
        const size_t e = 240 + 16 * k;
        EXPECT_EQ(le(b, e, 2), want[k][0]);
        EXPECT_EQ(le(b, e + 2, 4), want[k][1]);
        EXPECT_EQ(le(b, e + 6, 4), want[k][2]);
        if (k >= 2) { // each section's head repeats its number and size
            EXPECT_EQ(le(b, want[k][1], 2), want[k][0]);
            EXPECT_EQ(le(b, want[k][1] + 2, 4), want[k][2]);
        }
    }
    // The first and last samples as little-endian f64, the first mark byte, the group's name.
    EXPECT_EQ(bytes_hex(b, 656, 8), le_hex(bits_of(c.chans[0].samples[0]), 8));
    EXPECT_EQ(bytes_hex(b, 656 + 8 * 999, 8), le_hex(bits_of(c.chans[0].samples[999]), 8));
    // Built here from the tags, lowest bit first. Seed 0 has '0' at samples 0 and 5, so the first
    // eight tags give 0xDE.
    uint8_t mark0 = 0;
    for (int i = 0; i < 8; ++i) mark0 |= uint8_t((c.chans[0].tags[size_t(i)] == '1') << i);
    EXPECT_EQ(uint8_t(b[8672]), mark0);
    EXPECT_EQ(b.substr(8800 + 64, 2), "G1");
}

// The parts add up again: 128 for the file header, 96 for section 0 with its five entries, then
// 144, 96, 4032 and 144 make 4640. Section 15 is 16 + 4000 + 16 although 4000 is already a
// multiple of 16, because the older version adds fillers even then.
TEST(ScopeFileReference, WorkedExampleOfTheOlderVersion)
{
    testsupport::Temp_Dir dir;
    const Capture c = example(0x1002);
    const std::string b = written(c, dir);
    ASSERT_EQ(b.size(), 4640u);
    EXPECT_EQ(le(b, 0, 2), 0x6630u);
    EXPECT_EQ(le(b, 2, 2), 0x1002u);
    EXPECT_EQ(le(b, 4, 4), 0x30007u);
    // Number 0 in 2 bytes, size 0x60 = 96 in 4, and 5 entries in 2.
    EXPECT_EQ(bytes_hex(b, 128, 8), "0000600000000500");
    const std::vector<std::array<uint32_t, 3>> want = {
        {0, 128, 96}, {1, 224, 144}, {2, 368, 96}, {15, 464, 4032}, {17, 4496, 144}};
    for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE("entry " + std::to_string(k));
        const size_t e = 144 + 16 * k;
        EXPECT_EQ(le(b, e, 2), want[k][0]);
        EXPECT_EQ(le(b, e + 2, 4), want[k][1]);
        EXPECT_EQ(le(b, want[k][1], 2), want[k][0]);
        EXPECT_EQ(le(b, want[k][1] + 2, 4), want[k][2]);
    }
    // Title: 1 byte and 13 fillers; the run's 4000 bytes then 16 fillers; 125 mark bytes and 3.
    EXPECT_EQ(bytes_hex(b, 384, 16), "0100" + hex("A") + fill30(13));
    // The run starts at 464 + 16 = 480, behind the head of section 15.
    EXPECT_EQ(bytes_hex(b, 480 + 4000, 16), fill30(16));
    EXPECT_EQ(bytes_hex(b, 4512 + 125, 3), fill30(3));
}

// ------------------------------------------------------------------ padding and alignment

struct Layout_Case {
    // Shown in the trace of a failure, so each name states the rule that its case checks.
    std::string name;
    // Changes a default Capture, so a case lists just what differs from it. The version is already
    // set when this runs.
    std::function<void(Capture&)> setup;
    std::map<int, uint32_t> sizes;                    // section -> SSIZE
    std::vector<std::tuple<int, size_t, std::string>> bytes; // section (-1: the file), offset, hex
};

// Writes each case with the reference writer, finds the sections through the file's own table, and
// then compares the listed sizes and bytes. Expected bytes are given relative to a section, so a
// case stays valid when an earlier section grows.
void check_layout(int version, const std::vector<Layout_Case>& cases)
{
    testsupport::Temp_Dir dir;
    for (const Layout_Case& t : cases) {
        SCOPED_TRACE(t.name);
        Capture c;
        c.version = version;
        t.setup(c);
        const std::string b = written(c, dir);
        ASSERT_FALSE(b.empty());
        const auto d = version == 0x2001 ? dir_2001(b) : dir_1002(b);
        uint64_t end = 0;
        // The greatest end is searched for, since the map is ordered by number and not by place:
        // 0xFFFF sorts last but describes the header at the start of the file.
        for (const auto& [sid, s] : d) end = std::max<uint64_t>(end, uint64_t(s.addr) + s.size);
        EXPECT_EQ(end, b.size());
        for (const auto& [sid, size] : t.sizes) {
            ASSERT_TRUE(d.count(sid)) << "section " << sid;
            EXPECT_EQ(d.at(sid).size, size) << "section " << sid;
        }
        for (const auto& [sid, at, want] : t.bytes) {
            ASSERT_TRUE(sid == -1 || d.count(sid)) << "section " << sid;
            const size_t base = sid == -1 ? 0 : d.at(sid).addr;
            // The length compared comes from the expected text, two digits a byte, so a case may
            // check as few bytes as it needs.
            EXPECT_EQ(bytes_hex(b, base + at, want.size() / 2), want) << "section " << sid << " +" << at;
        }
        // The reference reader accepts what the reference writer wrote.
        const auto r = py_read(dir / "ref.scp");
        EXPECT_EQ(r.exit_code, 0) << r.err;
    }
}

// With all tags set the mark bytes can be read off the count: 3 samples give 07, 8 give ff, 9 give
// ff 01.
Chan ones(int number, size_t n)
{
    Chan c = make_chan(number, n);
    c.tags.assign(n, '1');
    return c;
}

// In these cases a part of the current layout is filled with zero bytes up to a multiple of 16,
// and a part that fits exactly gets nothing more: two samples would need no filling, three take 24
// + 8 bytes. The group name is the exception, as the 16-byte name shows with a whole further line
// of zeros.
TEST(ScopeFileReference, PaddingAndAlignmentOfTheCurrentVersion)
{
    // The first sample, -4.875, is the same for every channel built with seed 0, so it serves for
    // channel 1 and for channel 3.
    const double s0 = make_chan(1, 1).samples[0];
    check_layout(
        0x2001,
        {
            {"configuration lines for a streaming type",
             [](Capture& c) {
                 // This type has section 23, so the table grows to eight entries. Each line takes
                 // a 2-byte length and its text, filled up to 16 bytes: with the 16-byte head and
                 // the 16-byte count, two short lines give 64.
                 c.scope_type = 825;
                 c.lines = {"a,b", "1,2,3"};
                 c.chans = {ones(1, 2)};
             },
             {{0, 16 + 16 * 8}, {23, 64}},
             {{23, 16, "0200" + zeros(14)}, {23, 32, "0300" + hex("a,b") + zeros(11)}}},
            {"a type without configuration lines ignores them",
             [](Capture& c) {
                 // Outside the types of has_lines, so the line below must leave no section behind:
                 // 128 bytes are 16 + 7 * 16.
                 c.scope_type = 535;
                 c.lines = {"a,b"};
             },
             {{0, 128}},
             {}},
            {"one sample",
             [](Capture& c) { c.chans = {ones(1, 1)}; },
             {{25, 32}, {27, 32}},
             {{25, 16, le_hex(bits_of(s0), 8) + zeros(8)}, {27, 16, "01" + zeros(15)}}},
            {"odd count, channels 1 and 3 of 4",
             [](Capture& c) { c.chans = {ones(1, 3), ones(3, 3)}; },
             {{25, 16 + 2 * 32}, {27, 16 + 2 * 16}},
             {{21, 64, "04000200"},
              {22, 16, "0200"},
              {22, 32, "0100"},
              {22, 48, "0300"},
              {25, 16 + 24, zeros(8)},
              {25, 48, le_hex(bits_of(s0), 8)},
              {27, 16, "07" + zeros(15) + "07"}}},
            {"eight samples fill one mark byte",
             [](Capture& c) { c.chans = {ones(1, 8)}; },
             {{25, 16 + 64}, {27, 32}},
             {{27, 16, "ff" + zeros(15)}}},
            {"nine samples need two mark bytes",
             [](Capture& c) { c.chans = {ones(1, 9), ones(2, 9)}; },
             {{27, 16 + 32}},
             {{27, 16, "ff01" + zeros(14) + "ff01" + zeros(14)}}},
            {"no samples",
             [](Capture& c) { c.chans = {ones(1, 0)}; },
             {{25, 16}, {27, 16}},
             {{21, 68, "00000000"}}},
            {"empty title",
             [](Capture& c) { c.title.clear(); },
             {{21, 160}},
             {{21, 144, zeros(16)}}},
            {"14-byte title fills its field",
             [](Capture& c) { c.title = std::string(14, 'T'); },
             {{21, 160}},
             {{21, 144, "0e00" + hex(std::string(14, 'T'))}}},
            {"15-byte title",
             [](Capture& c) { c.title = std::string(15, 'T'); },
             {{21, 176}},
             {{21, 144 + 17, zeros(15)}}},
            {"channel texts",
             [](Capture& c) {
                 // The record holds 48 bytes of fields, 16 for the empty format and 32 for the
                 // name, since 2 + 30 fills two lines exactly. The stored record size of 96 leaves
                 // out the record's own 16-byte head, which is why the section has 32 + 16 + 96
                 // bytes.
                 c.chans = {ones(2, 2)};
                 c.chans[0].format = "";
                 c.chans[0].name = std::string(30, 'N');
             },
             {{22, 32 + 16 + 48 + 16 + 32}},
             {{22, 32, "0200" + le_hex(48 + 16 + 32, 4)}, {22, 48 + 48, zeros(16)}, {22, 48 + 64, "1e00"}}},
            {"empty group name",
             [](Capture& c) { c.groups = {{"", {{{-1, 2, 3, 4, 5, 6}}}}}; },
             {{28, 32 + 32 + 16 + 48}},
             {{28, 16, "0100"},
              {28, 32, "000001000000" + zeros(26) + zeros(16) + "ffffffff"},
              {28, 80 + 24, zeros(24)}}},
            {"16-byte group name takes a whole padding line",
             [](Capture& c) { c.groups = {{"", {}}, {std::string(16, 'g'), {}}}; },
             {{28, 32 + 48 + 64}},
             {{28, 80, "010000001000"}, {28, 80 + 48, zeros(16)}}},
            {"software text cut at 32 bytes",
             [](Capture& c) { c.software = std::string(40, 's'); },
             {},
             {{-1, 128, hex(std::string(32, 's')) + zeros(64)}}},
        });
}

// Here the filler is 16 - length % 16 bytes, so it is never empty: a title of 14 bytes fills 16
// with its length field and is still followed by 16 fillers. The same goes for each channel's run
// of samples and for its mark bytes. Changing this to plain rounding up would break the exact fits
// alone, which is why those are listed.
TEST(ScopeFileReference, PaddingAndAlignmentOfTheOlderVersion)
{
    check_layout(
        0x1002,
        {
            {"no used channel",
             [](Capture& c) { c.chans.clear(); },
             {{1, 144}, {2, 32}, {15, 16}, {17, 16}},
             {{1, 16, "0200" "9000" "0000"}, {1, 28, "00000000"}}},
            {"14-byte title is followed by 16 fillers",
             [](Capture& c) { c.title = std::string(14, 'T'); },
             {{2, 16 + 32}},
             {{2, 16, "0e00" + hex(std::string(14, 'T')) + fill30(16)}}},
            {"empty title",
             [](Capture& c) { c.title.clear(); },
             {{2, 32}},
             {{2, 16, "0000" + fill30(14)}}},
            {"a multiple of 4 samples is followed by 16 fillers",
             [](Capture& c) { c.chans = {ones(1, 4)}; },
             {{15, 16 + 32}},
             {{15, 16 + 16, fill30(16)}}},
            {"1001 samples are followed by 12 fillers",
             [](Capture& c) { c.chans = {ones(1, 1001)}; },
             {{15, 16 + 4016}},
             {{15, 16 + 4004, fill30(12)}}},
            {"120 samples: 15 mark bytes and 1 filler",
             [](Capture& c) { c.chans = {ones(1, 120)}; },
             {{17, 32}},
             {{17, 16 + 14, "ff30"}}},
            {"121 samples: 16 mark bytes and 16 fillers",
             [](Capture& c) { c.chans = {ones(1, 121)}; },
             {{17, 16 + 32}},
             {{17, 16 + 15, "01" + fill30(16)}}},
            {"nine samples: the second mark byte holds one tag, per channel",
             [](Capture& c) { c.chans = {ones(1, 9), ones(4, 9)}; },
             {{17, 16 + 32}},
             {{17, 16, "ff01" + fill30(14) + "ff01" + fill30(14)}, {2, 32, "0100"}, {2, 32 + 64, "0400"}}},
            {"samples cut toward zero",
             [](Capture& c) {
                 // The four samples replaced below keep their four tags, as the counts must agree.
                 c.chans = {ones(1, 4)};
                 // In order: a negative fraction goes toward zero to -3, 70000.9 becomes 70000 or
                 // 0x11170, and two values beyond 32 bits keep just their low half, 0x7FFFFFFF and
                 // 1.
                 c.chans[0].samples = {-3.7, 70000.9, -2147483649.0, 4294967297.5};
             },
             {},
             {{15, 16, "fdffffff" "70110100" "ffffff7f" "01000000"}}},
            {"software text cut to 31 bytes and a zero",
             [](Capture& c) { c.software = std::string(40, 's'); },
             {},
             {{-1, 16, hex(std::string(31, 's')) + zeros(81)}}},
            {"float flag kept for the Vel series, sub-flag bit 1, sub-version mod 100000",
             [](Capture& c) {
                 c.chans = {ones(1, 1)};
                 c.chans[0].flt = 1;
                 // Stored as 7, since the writer adds bit 1 to the 5 given here.
                 c.sub_flag = 5;
                 c.fw_sub = 123456;
             },
             {},
             {{-1, 12, "a05b"}, {1, 16, "0700"}, {2, 32 + 24, "0100" + zeros(6)}}},
            {"float flag zero for another series",
             [](Capture& c) {
                 // Second number 5 instead of 7 or 11: the same flag that the previous case keeps
                 // is now stored as zero.
                 c.dev = {3, 5, 1};
                 c.chans = {ones(1, 1)};
                 c.chans[0].flt = 1;
             },
             {},
             {{2, 32 + 24, "0000"}}},
        });
}

// Text lengths are limited to what a signed 16-bit number holds, so 32767 bytes are still written
// and 32768 are refused. The accepted case beside the refused one fixes the limit exactly.
TEST(ScopeFileReference, WriterRefusesWhatTheFormatCannotHold)
{
    testsupport::Temp_Dir dir;
    struct Case {
        std::string name;
        int version;
        std::function<void(Capture&)> setup;
        int status;
    };
    const std::vector<Case> cases = {
        {"text of 32767 bytes", 0x2001, [](Capture& c) { c.title = std::string(32767, 't'); }, 0},
        {"text of 32768 bytes", 0x2001, [](Capture& c) { c.title = std::string(32768, 't'); }, 2},
        {"channels of unequal counts", 0x2001, [](Capture& c) { c.chans = {ones(1, 3), ones(2, 4)}; }, 2},
        {"older version, scope type 1", 0x1002, [](Capture& c) { c.scope_type = 1; }, 2},
        {"older version, channels of unequal counts", 0x1002,
         [](Capture& c) { c.chans = {ones(1, 3), ones(2, 4)}; }, 2},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        Capture c;
        c.version = t.version;
        t.setup(c);
        // The cases share one file name, so an earlier output must go first; otherwise the
        // existence check below could find the file of another case.
        std::filesystem::remove(dir / "out.scp");
        EXPECT_EQ(py_write(c, dir / "out.scp"), t.status);
        // A refusal must leave nothing behind, not even a part of a file.
        EXPECT_EQ(std::filesystem::exists(dir / "out.scp"), t.status == 0);
    }
}

// ------------------------------------------------------------------ the reference reader

// Captures that reach every field: gaps in channel numbers, 16- and 32-bit channels,
// configuration lines, 0, 1, 9 and odd counts, empty and multi-byte texts.
std::vector<std::pair<std::string, Capture>> varied_captures()
{
    std::vector<std::pair<std::string, Capture>> v;
    for (int version : {0x2001, 0x1002}) {
        const std::string tag = version == 0x2001 ? "current: " : "older: ";
        Capture a;
        a.version = version;
        a.title = "\xe9\x80\x9f\xe5\xba\xa6 run"; // UTF-8
        // Numbers 2, 5 and 6 leave gaps, so a reader that takes the position in the file for the
        // channel number fails. Different seeds make swapped runs visible.
        a.chans = {make_chan(2, 9, 1), make_chan(5, 9, 2), make_chan(6, 9, 3)};
        a.chans[1].ds = 1002;
        a.chans[1].flag = 4;
        // A negative command must survive storage in 32 bits; the reader prints it as 4294967289.
        a.chans[1].mon_cmd = -7;
        a.chans[1].scaler = -0.001;
        a.chans[1].name = "\xb3\x74\xab\xd7"; // two two-byte characters of a legacy code page
        // The default device is 3, 7, so the older version keeps this flag as well.
        a.chans[2].flt = 1;
        a.chans[2].cvt = 3;
        a.chans[2].axis = 1;
        a.max_ch = 8;
        // The second group has neither a name nor items, so its place must be found from the
        // stored sizes alone.
        a.groups = {{"Motor", {{{0, 1, 2, -3, 4, 5}}}}, {"", {}}};
        v.push_back({tag + "three channels with gaps", a});
        Capture b;
        b.version = version;
        b.scope_type = 848;
        b.lt_uni = 3;
        b.title.clear();
        // The last line is empty and must still be counted, so three lines are expected back. Type
        // 848 is one of those with section 23.
        b.lines = {"CH,Type,Cmd", "1,2,50", ""};
        b.chans = {make_chan(1, 1, 4)};
        v.push_back({tag + "one sample, configuration lines, empty title", b});
        Capture e;
        e.version = version;
        // Two channels are used but hold nothing: the channel records must come back although
        // there are no runs to read.
        e.chans = {make_chan(1, 0), make_chan(2, 0)};
        v.push_back({tag + "no samples", e});
        Capture f;
        f.version = version;
        f.chans = {make_chan(3, 1001, 5)};
        v.push_back({tag + "odd count", f});
    }
    return v;
}

TEST(ScopeFileReference, ReaderGivesBackEveryFieldWritten)
{
    testsupport::Temp_Dir dir;
    for (const auto& [name, c] : varied_captures()) {
        SCOPED_TRACE(name);
        written(c, dir);
        const auto r = py_read(dir / "ref.scp");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // Goes through the expected fields and not the ones printed, so the reader may report
        // layout details besides them.
        for (const auto& [k, v] : expected(c)) {
            const auto it = r.fields.find(k);
            ASSERT_NE(it, r.fields.end()) << k;
            EXPECT_EQ(it->second, v) << k;
        }
    }
}

// Byte changes that break a layout rule; the reader must refuse each with its reason.
TEST(ScopeFileReference, ReaderRefusesDamagedFiles)
{
    testsupport::Temp_Dir dir;
    struct Case {
        std::string name;
        int version;
        std::function<void(std::string&, const std::map<int, Span>&)> damage;
        std::string reason;
    };
    // Overwrites two bytes, low byte first, and leaves the length of the file alone.
    auto put16 = [](std::string& b, size_t at, uint16_t v) {
        b[at] = char(v);
        b[at + 1] = char(v >> 8);
    };
    const std::vector<Case> cases = {
        {"cut short", 0x2001, [](std::string& b, auto&) { b.resize(b.size() - 300); }, "end"},
        {"cut after the header", 0x2001, [](std::string& b, auto&) { b.resize(230); }, "section table"},
        {"sections 25 and 27 swapped in the table", 0x2001,
         [&](std::string& b, auto&) {
             // Entries count from zero, and without section 23 the numbers 25 and 27 stand in
             // entries 4 and 5. Just the numbers are exchanged, so the addresses then lead to the
             // wrong sections.
             put16(b, 240 + 16 * 4, 27);
             put16(b, 240 + 16 * 5, 25);
         },
         "order"},
        {"section head disagrees with the table", 0x2001,
         [&](std::string& b, const auto& d) { put16(b, d.at(25).addr, 24); }, "head names section 24"},
        {"more samples than the sections hold", 0x2001,
         [&](std::string& b, const auto& d) { put16(b, d.at(21).addr + 68, 60000); }, "samples"},
        {"mark bit beyond the last sample", 0x2001,
         [](std::string& b, const auto& d) { b[d.at(27).addr + 16 + 1] |= 2; }, "beyond the last sample"},
        {"reserved byte set", 0x2001, [](std::string& b, const auto& d) { b[d.at(21).addr + 30] = 1; }, "not zero"},
        {"older: cut inside the runs", 0x1002, [](std::string& b, auto&) { b.resize(600); }, "past the file"},
        {"older: filler not \"0\"", 0x1002,
         [](std::string& b, const auto& d) { b[d.at(15).addr + 16 + 9 * 4] = 0; }, "filler"},
        {"older: channel count beyond the records", 0x1002,
         [&](std::string& b, const auto& d) { put16(b, d.at(1).addr + 20, 9); }, "section 2"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Nine samples are needed by two cases: the second mark byte then uses bit 0 alone, so
        // setting bit 1 marks a tenth sample, and the older run of 36 bytes has fillers to damage.
        Capture c;
        c.version = t.version;
        c.chans = {make_chan(1, 9), make_chan(2, 9)};
        std::string b = written(c, dir);
        // Read before the damage, since several cases alter the table or cut the file and the
        // offsets must be those of the whole file.
        const auto d = t.version == 0x2001 ? dir_2001(b) : dir_1002(b);
        t.damage(b, d);
        testsupport::write_bytes(dir / "bad.scp", b);
        const auto r = py_read(dir / "bad.scp");
        EXPECT_EQ(r.exit_code, 1);
        // The status alone would not tell the intended refusal from another failure of the script,
        // so the reason must appear in its error text as well.
        EXPECT_NE(r.err.find(t.reason), std::string::npos) << r.err;
    }
}

// ------------------------------------------------------------------ the program's file object

TEST(ScopeFileReference, OlderVersionOpensWithTheFileObject)
{
    testsupport::Temp_Dir dir;
    for (const auto& [name, c] : varied_captures()) {
        if (c.version != 0x1002) continue;
        SCOPED_TRACE(name);
        written(c, dir);
        CFileObj f((dir / "ref.scp").string());
        ASSERT_TRUE(f.bOpened) << f.strLastErr;
        EXPECT_EQ(f.nDeviceID, (uint32_t(c.dev[0]) << 16) + uint32_t(c.dev[1]));
        // The file object shows the stored value, with bit 1 added by the writer.
        EXPECT_EQ(int(f.sSubFlag), c.sub_flag | 2);
        EXPECT_EQ(size_t(f.sChNo), c.chans.size());
        EXPECT_EQ(f.nTriggerLevel, uint32_t(c.trig_level));
        EXPECT_EQ(int(f.sScpSec[0]), c.scope_sec);
        // The array holds neighbouring 16-bit fields of section 1: the capture length at 0, the
        // scope type at 1 and the low-rate unit at 3.
        EXPECT_EQ(int(f.sScpSec[1]), c.scope_type);
        EXPECT_EQ(int(f.sScpSec[3]), c.lt_unit);
        // Compared as hexadecimal so that a failure shows the exact bytes of a text that may not
        // be printable.
        EXPECT_EQ(hex(f.pTitle), hex(c.title));
        ASSERT_EQ(f.pChInfo.size(), c.chans.size());
        ASSERT_EQ(f.pData.size(), c.chans.size());
        ASSERT_EQ(f.pBoolMark.size(), c.chans.size());
        for (size_t k = 0; k < c.chans.size(); ++k) {
            const Chan& h = c.chans[k];
            EXPECT_EQ(int(f.pChInfo[k].CH_N), h.number);
            EXPECT_EQ(f.pChInfo[k].ChFlag, uint32_t(h.flag));
            EXPECT_EQ(f.pChInfo[k].nIdx_32bit, int32_t(h.mon_cmd));
            EXPECT_EQ(int(f.pChInfo[k].nIdx_Ex), h.mon_type);
            EXPECT_EQ(int(f.pChInfo[k].nAxis), h.axis);
            EXPECT_EQ(f.pChInfo[k].isShowInFloat, h.flt != 0);
            EXPECT_EQ(hex(f.pChInfo[k].FormatText), hex(h.format));
            EXPECT_EQ(size_t(f.pChInfo[k].nItemNameLen), h.name.size());
            // The eight bytes of CH_Flag hold the scale factor as a double, so they are compared
            // as raw memory.
            EXPECT_EQ(std::memcmp(f.pChInfo[k].CH_Flag, &h.scaler, 8), 0);
            ASSERT_EQ(f.pData[k].size(), h.samples.size());
            ASSERT_EQ(f.pBoolMark[k].size(), h.samples.size());
            for (size_t i = 0; i < h.samples.size(); ++i) {
                EXPECT_EQ(f.pData[k][i], int32_t(uint32_t(int64_t(std::trunc(h.samples[i]))))) << i;
                EXPECT_EQ(f.pBoolMark[k][i], h.tags[i] == '1') << i;
            }
        }
    }
}

// ------------------------------------------------------------------ the program's writers

std::string program_software() { return Get_App_Version() + platform::AppPaths::program_file().filename().string(); }

// The capture held by a controller without a device, as a finished capture leaves it. With
// `lead` > 0 each queue first takes that many samples more than it holds, so that its
// oldest sample sits inside the ring and the run wraps at the ring's end.
std::unique_ptr<CSCOPE_WORKER> worker_of(const Capture& c, int lead = 0)
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    w->DevInf_Scp.Set_Dev_ID(int16_t(c.dev[0]), int16_t(c.dev[1]), int16_t(c.dev[2]));
    w->DevInf_Scp.nVer = int32_t(c.fw_ver);
    w->DevInf_Scp.nSubVer = int32_t(c.fw_sub);
    w->DevInf_Scp.nRL = int32_t(c.motor);
    w->ScpType = int16_t(c.scope_type);
    w->ScpSec = int16_t(c.scope_sec);
    // One controller field feeds both versions, each of which has its own field in the capture.
    w->nLowRatePeriod = c.version == 0x2001 ? c.lt_uni : c.lt_unit;
    w->asTitle = c.title;
    EXPECT_TRUE(platform::Encode_DateTime(c.start[0], c.start[1], c.start[2], c.start[3], c.start[4], c.start[5],
                                          c.start[6], w->dtPC_Start));
    EXPECT_TRUE(platform::Encode_DateTime(c.stop[0], c.stop[1], c.stop[2], c.stop[3], c.stop[4], c.stop[5],
                                          c.stop[6], w->dtPC_End));
    w->nSubFlag = uint16_t(c.sub_flag);
    w->nTriggerType = int16_t(c.trig_type);
    w->nTriggerLevel = int32_t(c.trig_level);
    w->nCatchFreq = int16_t(c.catch_freq);
    w->nCatchPoints = int16_t(c.catch_points);
    w->nScpAux = int16_t(c.hl_baud);
    EXPECT_TRUE(w->InitCH(int16_t(c.max_ch)));
    for (const Chan& h : c.chans) {
        // InitCH above must have made the channels first, and number must lie between 1 and
        // max_ch, since the pointer is used without a check.
        CSCP_CHITEM_II* ch = w->Get_CH(h.number - 1);
        ch->Used = true;
        ch->nSampleHZK = 10; // one rate for all, which a capture of the T30 type needs
        ch->nMonType = h.mon_type;
        ch->nAxis = int16_t(h.axis);
        ch->FloatType = h.flt != 0;
        ch->nDataType = int16_t(h.ds);
        ch->nMonCmdRaw = int32_t(h.mon_cmd);
        ch->nChFlag = int32_t(h.flag);
        ch->Scaler = h.scaler;
        ch->CvtType = h.cvt;
        ch->asFormat = h.format;
        ch->asChName = h.name;
        const int n = int(h.samples.size());
        const int before = n > 0 ? lead : 0;
        // With a lead the ring has room for exactly n samples, so the run pushes out all the
        // leading ones and ends up wrapped: 5 + 9 pushes into 9 places leave the oldest sample
        // inside the ring. Without a lead, 8 spare places keep the run in one piece and give an
        // empty channel a buffer as well.
        EXPECT_TRUE(ch->DataQue->Create_Buffer(before > 0 ? n : n + 8));
        // Far outside the range of make_chan, so a leading sample that reached the file would
        // stand out at once.
        for (int i = 0; i < before; ++i) ch->DataQue->Push_With_Tag(1, -1e9 - i);
        for (int i = 0; i < n; ++i) ch->DataQue->Push_With_Tag(uint8_t(h.tags[size_t(i)] == '1'), h.samples[size_t(i)]);
    }
    w->ScpUnitParaBin.vGroups.clear();
    for (const Group& g : c.groups) {
        CPARAM_BIN_GROUP grp;
        grp.strGroupName = g.name;
        for (const auto& it : g.items) {
            CPARAM_BIN_ITEM item;
            item.Axis = int32_t(it[0]);
            item.GID = int32_t(it[1]);
            item.PID = int32_t(it[2]);
            item.Value = int32_t(it[3]);
            item.Usage = int32_t(it[4]);
            item.OP = int32_t(it[5]);
            grp.vItems.push_back(item);
        }
        w->ScpUnitParaBin.vGroups.push_back(grp);
    }
    for (const std::string& line : c.lines) w->HLT_Config.load_one_line_string(line);
    return w;
}

// Captures our writers and the reference must store alike: texts in the program's own
// (UTF-8) code page, equal counts, the software text the program builds.
std::vector<std::pair<std::string, Capture>> program_captures()
{
    std::vector<std::pair<std::string, Capture>> v;
    // Taken as copies, since the fields below are changed to suit the program's own writers.
    for (auto [name, c] : varied_captures()) {
        for (Chan& h : c.chans)
            if (h.name == "\xb3\x74\xab\xd7") h.name = "\xe9\x80\x9f";
        // Both versions get the same period, in the 16 bits that the file keeps: -1 becomes 65535.
        c.lt_unit = c.lt_uni & 0xFFFF;
        // The program writes its own version and file name here, so the reference has to be given
        // the same text or the headers would differ.
        c.software = program_software();
        v.push_back({name, c});
    }
    return v;
}

// Where two byte strings first differ, for a readable failure.
std::string first_difference(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return "first difference at byte " + std::to_string(i) + ": " + hex(a.substr(i, 16)) + " against " +
                   hex(b.substr(i, 16));
    // Reached when one string is the beginning of the other. An empty result means that they are
    // equal, which is what callers compare with.
    return a.size() == b.size() ? "" : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// Calls the writer that belongs to the capture's version. The error text is copied out because the
// file object ends with this function.
bool save_ours(const Capture& c, CSCOPE_WORKER* w, const std::filesystem::path& file, std::string& error)
{
    if (c.version == 0x2001) {
        CScope_File_FV2001 f;
        const bool ok = f.Save_As_Scp_File_FV2001(w, file.string());
        error = f.strLastErr;
        return ok;
    }
    Scope_File_FV1 f;
    const bool ok = f.Save_Scope_Data_V1002(w, file.string());
    error = f.strLastErr;
    return ok;
}

// Our writer of one version against the reference: the same bytes for the same capture, and
// every field as the reference reader finds it.
void check_writer_matches(int version)
{
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    // A lead of 0 stores from unbroken queues and 5 from wrapped ones. The reference bytes are the
    // same for both, so the writer must put the samples in order of age and not of their place in
    // the ring.
    for (int lead : {0, 5}) {
        for (const auto& [name, c] : program_captures()) {
            if (c.version != version) continue;
            SCOPED_TRACE(name + (lead ? ", wrapped queues" : ""));
            auto w = worker_of(c, lead);
            std::string error;
            ASSERT_TRUE(save_ours(c, w.get(), dir / "ours.scp", error)) << error << "\n" << ::testing::PrintToString(ui.pane_lines());
            const std::string ours = testsupport::read_bytes(dir / "ours.scp");
            EXPECT_EQ(first_difference(ours, written(c, dir)), "");
            // written() above has replaced "ref.scp" and not "ours.scp", so this still reads the
            // program's file. The bytes already match; the field check ties them to the capture
            // itself.
            const auto r = py_read(dir / "ours.scp");
            ASSERT_EQ(r.exit_code, 0) << r.err;
            for (const auto& [k, v] : expected(c)) {
                const auto it = r.fields.find(k);
                ASSERT_NE(it, r.fields.end()) << k;
                EXPECT_EQ(it->second, v) << k;
            }
        }
    }
}

// The worked example and the padding cases, saved by our writer of one version from the
// same captures.
void check_writer_layout_cases(int version)
{
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    std::vector<Capture> cases = {example(version)};
    // Counts on both sides of the layout's steps: 3 and 4 around a full line of 4-byte samples, 8
    // and 9 around one mark byte, and 120 and 121, where 15 and 16 mark bytes need 1 and 16
    // fillers in the older version.
    for (size_t n : {0u, 1u, 3u, 4u, 8u, 9u, 120u, 121u, 1001u}) {
        Capture c;
        c.version = version;
        // Channels 1 and 3 with different seeds, so that the second run has to start at the right
        // place and the gap at channel 2 is kept.
        c.chans = {make_chan(1, n, 1), make_chan(3, n, 2)};
        cases.push_back(c);
    }
    for (Capture c : cases) {
        c.software = program_software();
        c.lt_unit = c.lt_uni & 0xFFFF;
        SCOPED_TRACE(std::to_string(c.chans.size()) + " channels of " + std::to_string(c.chans[0].samples.size()) +
                     (c.version == 0x2001 ? ", current version" : ", older version"));
        auto w = worker_of(c);
        std::string error;
        ASSERT_TRUE(save_ours(c, w.get(), dir / "ours.scp", error)) << error;
        EXPECT_EQ(first_difference(testsupport::read_bytes(dir / "ours.scp"), written(c, dir)), "");
    }
}

// ------------------------------------------------------------------ the program's readers

// A capture of a streaming type without configuration rows, so that loading it rebuilds no
// channels and settles no 32-bit pairs: what comes back is what the file holds.
Capture streaming_capture(int version, size_t n)
{
    Capture c;
    c.version = version;
    c.scope_type = 531;
    c.lt_uni = -1;
    // The same 16 bits as the -1 above, in the older version's unsigned field.
    c.lt_unit = 0xFFFF;
    c.max_ch = 4;
    c.title = "\xe9\x80\x9f run";
    c.chans = {make_chan(1, n, 1), make_chan(3, n, 2)};
    c.chans[1].name = "\xe9\x80\x9f";
    // The fraction is exact in binary and the sign is negative, and the check compares the bits,
    // so a detour through text or a narrower type that changed the value would show.
    c.chans[1].scaler = -0.125;
    c.chans[1].format = "";
    c.chans[1].axis = 1;
    c.chans[1].flt = 1;
    c.chans[1].cvt = 2;
    // One group with one item, whose negative value has to come back with its sign.
    c.groups = {{"Motor", {{{0, 1, 2, -3, 1, 1}}}}};
    return c;
}

// The counterpart of save_ours: it opens the file with the reader of the capture's version and
// hands back that reader's last error text.
bool load_ours(const Capture& c, CSCOPE_WORKER& w, const std::filesystem::path& file, std::string& error)
{
    if (c.version == 0x2001) {
        CScope_File_FV2001 f;
        const bool ok = f.Load_From_Scp_File_FV2001(&w, file.string());
        error = f.strLastErr;
        return ok;
    }
    Scope_File_FV1 f;
    const bool ok = f.Load_Scope_Data_Scp_V1002(&w, file.string());
    error = f.strLastErr;
    return ok;
}

// Our reader of one version on the reference writer's files: every value comes back.
void check_reader_opens(int version)
{
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    for (size_t n : {0u, 1u, 9u, 1001u}) {
        const Capture c = streaming_capture(version, n);
        SCOPED_TRACE(std::to_string(n) + (version == 0x2001 ? " samples, current version" : " samples, older version"));
        written(c, dir);
        // A fresh controller for each file, without a device and without channels set up here, so
        // what is checked below comes from the load.
        CSCOPE_WORKER w;
        std::string error;
        ASSERT_TRUE(load_ours(c, w, dir / "ref.scp", error)) << error;
        EXPECT_EQ(w.DevInf_Scp.nDev0, c.dev[0]);
        EXPECT_EQ(w.DevInf_Scp.nDev1, c.dev[1]);
        EXPECT_EQ(w.DevInf_Scp.nDev2, c.dev[2]);
        EXPECT_EQ(w.ScpType, c.scope_type);
        EXPECT_EQ(w.ScpSec, c.scope_sec);
        EXPECT_EQ(w.asTitle, c.title);
        // Each version is asked for fields that it stores: firmware numbers, start time and
        // parameter groups here, trigger and catch settings in the other branch.
        if (version == 0x2001) {
            EXPECT_EQ(w.DevInf_Scp.nVer, c.fw_ver);
            EXPECT_EQ(w.DevInf_Scp.nSubVer, c.fw_sub);
            int y, mo, d, h, mi, s, ms;
            ASSERT_TRUE(platform::Decode_DateTime(w.dtPC_Start, y, mo, d, h, mi, s, ms));
            EXPECT_EQ((std::array<int, 8>{y, mo, d, h, mi, s, ms, 0}), c.start);
            ASSERT_EQ(w.ScpUnitParaBin.vGroups.size(), c.groups.size());
            EXPECT_EQ(w.ScpUnitParaBin.vGroups[0].strGroupName, c.groups[0].name);
            ASSERT_EQ(w.ScpUnitParaBin.vGroups[0].vItems.size(), 1u);
            EXPECT_EQ(w.ScpUnitParaBin.vGroups[0].vItems[0].Value, -3);
        } else {
            EXPECT_EQ(w.nTriggerLevel, c.trig_level);
            EXPECT_EQ(w.nCatchPoints, c.catch_points);
            EXPECT_EQ(w.nScpAux, c.hl_baud);
        }
        for (const Chan& h : c.chans) {
            SCOPED_TRACE("channel " + std::to_string(h.number));
            CSCP_CHITEM_II* ch = w.Get_CH(h.number - 1);
            ASSERT_NE(ch, nullptr);
            EXPECT_TRUE(ch->Used);
            EXPECT_EQ(bits_of(ch->Scaler), bits_of(h.scaler));
            EXPECT_EQ(ch->asFormat, h.format);
            EXPECT_EQ(ch->asChName, h.name);
            EXPECT_EQ(ch->nAxis, h.axis);
            EXPECT_EQ(ch->FloatType, h.flt != 0);
            if (version == 0x2001) {
                EXPECT_EQ(ch->CvtType, h.cvt);
            }
            // Checked before the loop, because Get_At below is called for every index up to n - 1.
            ASSERT_EQ(size_t(ch->DataQue->nCount.load()), n);
            for (size_t i = 0; i < n; ++i) {
                double v;
                uint8_t tag;
                ch->DataQue->Get_At(int(i), v, tag);
                // The older file holds whole numbers, so 991.875 comes back as 991, while the
                // current version must return the same bits.
                const double want = version == 0x2001 ? h.samples[i] : double(int32_t(std::trunc(h.samples[i])));
                EXPECT_EQ(bits_of(v), bits_of(want)) << i;
                EXPECT_EQ(tag, h.tags[i] == '1' ? 1 : 0) << i;
            }
        }
    }
}

// Damaged copies of a reference file: each must fail with the step's text and the cause's.
void check_reader_refuses(int version)
{
    testsupport::Temp_Dir dir;
    // Writes the lowest `bytes` bytes of v, low byte first, over the existing ones, so the file
    // keeps its length.
    auto put = [](std::string& b, size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = char(v >> (8 * i));
    };
    struct Case {
        std::string name;
        int version;
        size_t samples; // 0 where the cut must come before the storage's size check
        std::function<void(std::string&, const std::map<int, Span>&)> damage;
        std::string error, cause; // the last error text contains error; the message pane, cause
    };
    const std::vector<Case> cases = {
        {"file version", 0x2001, 9, [&](std::string& b, auto&) { put(b, 2, 0x2002, 2); },
         "loading main header block failed!", "File version error !"},
        {"cut in section 21", 0x2001, 0, [](std::string& b, const auto& d) { b.resize(d.at(21).addr + 100); },
         "loading Sub-header block failed!", "Read"},
        {"cut in section 22", 0x2001, 0, [](std::string& b, const auto& d) { b.resize(d.at(22).addr + 52); },
         "loading CH info block failed!", "Read CH size Failed !"},
        {"cut in section 23", 0x2001, 0, [](std::string& b, const auto& d) { b.resize(d.at(23).addr + 17); },
         "loading CSV block failed!", "Read CSV line size Failed !"},
        {"cut in section 25", 0x2001, 9, [](std::string& b, const auto& d) { b.resize(d.at(25).addr + 40); },
         "loading CH data block failed!", ""},
        {"cut in section 27", 0x2001, 9, [](std::string& b, const auto& d) { b.resize(d.at(27).addr + 17); },
         "loading fake-mark block failed!", "Read data Failed !"},
        {"sections 25 and 27 swapped in the table", 0x2001, 9,
         [&](std::string& b, auto&) {
             // streaming_capture has type 531, so section 23 is present even without lines and
             // takes entry 4. That moves 25 and 27 to entries 5 and 6.
             put(b, 240 + 16 * 5, 27, 2);
             put(b, 240 + 16 * 6, 25, 2);
         },
         "loading CH data block failed!", "SID=25, ftell="},
        {"section 22 missing from the table", 0x2001, 9, [&](std::string& b, auto&) { put(b, 240 + 16 * 3, 24, 2); },
         "loading CH info block failed!", "Find Block Info failed!"},
        {"absurd sample count", 0x2001, 9,
         [&](std::string& b, const auto& d) { put(b, d.at(21).addr + 68, 0x7FFFFFFF, 4); },
         "loading Sub-header block failed!", "create buffer for loading data Error!"},
        {"negative used channel count", 0x2001, 9,
         [&](std::string& b, const auto& d) { put(b, d.at(21).addr + 66, 0xFFFF, 2); },
         "loading Sub-header block failed!", "create buffer for loading data Error!"},
        {"more channel records than used channels", 0x2001, 9,
         [&](std::string& b, const auto& d) { put(b, d.at(22).addr + 16, 3, 2); },
         "loading CH info block failed!", ""},
        {"channel number naming no channel", 0x2001, 9,
         [&](std::string& b, const auto& d) {
             // Both records are given the number 40, which a capture of four channels does not
             // have. The first record's fields lie at 32 + 16. The second's lie one record further
             // on: past a second 16-byte head and the size that the first record states at offset
             // 2, 80 bytes here, so at 32 + 32 + 80 = 144.
             put(b, d.at(22).addr + 48, 40, 2);
             put(b, d.at(22).addr + 32 + 16 * 2 + le(b, d.at(22).addr + 32 + 2, 4), 40, 2);
         },
         "loading CH info block failed!", "The CH is not found!"},
        {"absurd capture length", 0x2001, 9,
         [&](std::string& b, const auto& d) { put(b, d.at(21).addr + 50, 0x7FFF, 2); },
         "loading Sub-header block failed!", "set Scope Type Error!"},
        {"older: cut in section 15", 0x1002, 9, [](std::string& b, const auto& d) { b.resize(d.at(15).addr + 40); },
         "Load Scope Data File Error !\n\n", "Read Channel"},
        {"older: cut in section 17", 0x1002, 9, [](std::string& b, const auto& d) { b.resize(d.at(17).addr + 20); },
         "Load Scope Data File Error !\n\n", "Mark"},
        {"older: section ids disordered", 0x1002, 9, [&](std::string& b, auto&) { put(b, 144 + 16 * 3, 17, 2); },
         "Load Scope Data File Error !\n\n", "Section ID is not the same!"},
        {"older: absurd sample count", 0x1002, 9,
         [&](std::string& b, const auto& d) { put(b, d.at(1).addr + 28, 0x7FFFFFFF, 4); },
         "Load Scope Data File Error !\n\n", "Read Channel 1 Data Error !"},
    };
    for (const Case& t : cases) {
        if (t.version != version) continue;
        SCOPED_TRACE(t.name);
        // Made anew for each case, so the lines searched below come from this load and not from an
        // earlier one.
        testsupport::Recording_Ui ui;
        Capture c = streaming_capture(t.version, t.samples);
        std::string b = written(c, dir);
        // The table is read while the file is still whole; the damage functions use these offsets
        // for cutting and overwriting.
        const auto d = t.version == 0x2001 ? dir_2001(b) : dir_1002(b);
        t.damage(b, d);
        testsupport::write_bytes(dir / "bad.scp", b);
        CSCOPE_WORKER w;
        std::string error;
        EXPECT_FALSE(load_ours(c, w, dir / "bad.scp", error));
        EXPECT_NE(error.find(t.error), std::string::npos) << error;
        // An empty cause means that only the step's text is fixed for the case.
        if (!t.cause.empty()) {
            std::string pane;
            for (const auto& line : ui.pane_lines()) pane += line + "\n";
            // The cause is looked for in the message pane and the last error text together, since
            // it may stand in either.
            EXPECT_NE((pane + error).find(t.cause), std::string::npos) << pane;
        }
    }
}

// The checks take the version as an argument and each version has its own tests, so the name of a
// failing test already tells the version and whether writing or reading is at fault.
TEST(ScopeFileReference, CurrentWriterMatchesTheReference) { check_writer_matches(0x2001); }
TEST(ScopeFileReference, CurrentWriterKeepsTheLayoutCases) { check_writer_layout_cases(0x2001); }
TEST(ScopeFileReference, CurrentReaderReadsTheReferenceFiles) { check_reader_opens(0x2001); }
TEST(ScopeFileReference, CurrentReaderRefusesDamagedFiles) { check_reader_refuses(0x2001); }
TEST(ScopeFileReference, OlderWriterMatchesTheReference) { check_writer_matches(0x1002); }
TEST(ScopeFileReference, OlderWriterKeepsTheLayoutCases) { check_writer_layout_cases(0x1002); }
// The expected samples are cut to whole numbers here, and firmware, times and groups are not
// compared for this version.
TEST(ScopeFileReference, OlderOpenerReadsTheReferenceFiles) { check_reader_opens(0x1002); }
TEST(ScopeFileReference, OlderOpenerRefusesDamagedFiles) { check_reader_refuses(0x1002); }

} // namespace
