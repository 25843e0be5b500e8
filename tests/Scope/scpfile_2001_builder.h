// A small builder of version 0x2001 scope files, written from the format's tables (file
// header, section table, sections 21, 22, 23, 25, 27 and 28), independent of the program's
// writer, so the reader and the listing can be tried on exact bytes, whole or damaged.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace scpfile {

// Appends the low byte first whatever the host's byte order, so 0x2001 is stored as 01 20. The
// wider writers below are built on this one and inherit that order.
inline void u16(std::string& s, uint16_t v)
{
    s += char(v & 0xFF);
    s += char(v >> 8);
}
inline void u32(std::string& s, uint32_t v)
{
    u16(s, uint16_t(v));
    u16(s, uint16_t(v >> 16));
}
// Stores the exact bit pattern of the double, low word first, so a value read back can be compared
// without a tolerance.
inline void f64(std::string& s, double v)
{
    const uint64_t u = std::bit_cast<uint64_t>(v);
    u32(s, uint32_t(u));
    u32(s, uint32_t(u >> 32));
}
inline void zeros(std::string& s, size_t n) { s.append(n, '\0'); }
// Length word, bytes, zeros up to a multiple of 16 counted from the length word.
inline void text(std::string& s, const std::string& t)
{
    // The length word holds the unpadded length. With the text "T", 2 + 1 = 3 bytes are followed
    // by 13 zeros; an empty text still takes 16 bytes.
    u16(s, uint16_t(t.size()));
    s += t;
    const size_t r = (2 + t.size()) % 16;
    if (r) zeros(s, 16 - r);
}
// A section head is 2 + 4 + 10 = 16 bytes. The size is stored as given, and bytes() passes one
// that already includes these 16 bytes.
inline std::string head(int sid, size_t size)
{
    std::string s;
    u16(s, uint16_t(sid));
    u32(s, uint32_t(size));
    zeros(s, 10);
    return s;
}

// One channel's index entry and record in section 22. Its data_no is written as it stands and is
// not derived from File::samples, so a test has to set both to agree, or leave them apart on
// purpose.
struct Channel {
    uint16_t number = 1;       // index entry's channel number
    int record_idx = -1;       // the record's CH_IDX; -1: the same as number
    uint16_t mon_type = 0;
    uint16_t axis = 0;
    uint16_t float_flag = 0;
    uint16_t data_type = 1001;
    uint32_t data_no = 0;
    uint32_t mon_cmd = 0;
    uint32_t flag = 0;
    double scaler = 1.0;
    uint32_t cvt = 0;
    std::string format = "%10.0f";
    std::string name = "CH";
    int size_delta = 0;        // added to the record size in the index
};

struct Group {
    std::string name;
    std::vector<std::array<int32_t, 6>> items;
};

// Describes a whole file as plain fields; bytes() lays it out without changing the object, so one
// File can be edited and built again. Counts left at -1 follow the channels vector, while the
// other overrides change single stored numbers and leave the surrounding bytes where they were.
struct File {
    uint16_t code = 0x6630, ver = 0x2001, dev0 = 3, dev1 = 7, dev2 = 1;
    std::string memo = "V1.0.0.0vadoz";
    uint32_t fw_m = 1234, fw_s = 5678, motor = 0;
    uint16_t scope_type = 503, scope_sec = 1, low_rate = 0xFFFF, max_ch = 8;
    int used_ch = -1;          // -1: the number of channels
    uint32_t data_no = 0;
    std::array<uint16_t, 8> start{2024, 5, 6, 7, 8, 9, 10, 0}, stop{2024, 5, 6, 7, 9, 10, 11, 0};
    std::string title = "T";
    std::vector<Channel> channels;
    int records = -1;          // channel index entries written; -1: all channels
    bool with23 = false;
    std::vector<std::string> lines;
    std::vector<std::vector<double>> samples;  // per channel, data_no each
    std::vector<std::vector<uint8_t>> tags;    // per channel, one per sample (0/1)
    bool with28 = true;
    std::vector<Group> groups;
    // Section table edits: SID -> SADDR moved by this much; SIDs left out of the table.
    std::map<int, int64_t> move;
    std::vector<int> omit;
    std::map<int, int32_t> ssize_override;     // a section head's SSIZE as stored

    // The fixed fields fill 128 bytes, so the title's length word starts at offset 128 of the
    // body, or 144 counted from the section head.
    std::string sec21() const
    {
        std::string b;
        u32(b, fw_m), u32(b, fw_s), zeros(b, 8), u32(b, motor), u32(b, 0), zeros(b, 8);
        u16(b, scope_type), u16(b, scope_sec), u16(b, low_rate), u16(b, 0), zeros(b, 8);
        u16(b, max_ch), u16(b, uint16_t(used_ch < 0 ? channels.size() : size_t(used_ch))), u32(b, data_no), zeros(b, 8);
        for (uint16_t v : start) u16(b, v);
        for (uint16_t v : stop) u16(b, v);
        zeros(b, 32);
        text(b, title);
        return b;
    }
    std::string sec22() const
    {
        // A count set here must not exceed channels.size(), because both loops index channels with
        // it. A smaller one drops the last channels from the index and the records alike.
        const size_t n = records < 0 ? channels.size() : size_t(records);
        std::vector<std::string> recs;
        for (size_t k = 0; k < n; ++k) {
            // Records are built before the index because each index entry needs its record's
            // finished size. The fixed part is 48 bytes; the default format and name add 16 each,
            // giving 80.
            const Channel& c = channels[k];
            std::string r;
            u16(r, uint16_t(c.record_idx < 0 ? c.number : c.record_idx));
            u16(r, c.mon_type), u16(r, c.axis), u16(r, c.float_flag), u16(r, c.data_type), u16(r, 0);
            u32(r, c.data_no), u32(r, c.mon_cmd), u32(r, c.flag);
            f64(r, c.scaler);
            u32(r, c.cvt);
            zeros(r, 12);
            text(r, c.format);
            text(r, c.name);
            recs.push_back(r);
        }
        std::string b;
        u16(b, uint16_t(n));
        zeros(b, 14);
        for (size_t k = 0; k < n; ++k) {
            u16(b, channels[k].number);
            // Only the stored size is shifted by size_delta. The record keeps its real length, so
            // a reader that adds up the stored sizes lands off the next record.
            u32(b, uint32_t(int64_t(recs[k].size()) + channels[k].size_delta));
            zeros(b, 10);
        }
        for (auto& r : recs) b += r;
        return b;
    }
    std::string sec23() const
    {
        std::string b;
        u16(b, uint16_t(lines.size()));
        zeros(b, 14);
        for (auto& l : lines) text(b, l);
        return b;
    }
    std::string sec25() const
    {
        std::string b;
        for (auto& run : samples) {
            for (double v : run) f64(b, v);
            // Each run is padded on its own to a multiple of 16: three samples take 24 bytes and 8
            // zeros. An even count needs none.
            if (run.size() % 2) zeros(b, 8);
        }
        return b;
    }
    std::string sec27() const
    {
        std::string b;
        for (auto& t : tags) {
            // One bit per sample, lowest bit first, rounded up to whole bytes. Ten tags with
            // samples 4 and 9 clear give EF 01, then 14 zeros.
            std::string m((t.size() + 7) / 8, '\0');
            for (size_t i = 0; i < t.size(); ++i)
                if (t[i]) m[i / 8] = char(m[i / 8] | 1 << (i % 8));
            b += m;
            if (m.size() % 16) zeros(b, 16 - m.size() % 16);
        }
        return b;
    }
    std::string sec28() const
    {
        std::string b;
        u16(b, uint16_t(groups.size()));
        zeros(b, 14);
        for (size_t g = 0; g < groups.size(); ++g) {
            u16(b, uint16_t(g)), u16(b, uint16_t(groups[g].items.size())), u16(b, uint16_t(groups[g].name.size()));
            zeros(b, 26);
            b += groups[g].name;
            // Unlike text(), this leaves at least one zero after the name: a 16-byte name gets 16
            // more, and an empty one gets 16 as well.
            zeros(b, 16 - groups[g].name.size() % 16);
            for (auto& it : groups[g].items) {
                for (int32_t v : it) u32(b, uint32_t(v));
                zeros(b, 24);
            }
        }
        return b;
    }

    // The whole file, and where each part starts.
    std::string bytes(std::map<int, size_t>* starts = nullptr) const
    {
        // Bodies are built first, since the table in front of them needs their sizes and
        // positions. Their order here is also their order in the file.
        std::vector<std::pair<int, std::string>> parts;
        parts.push_back({21, sec21()});
        parts.push_back({22, sec22()});
        if (with23) parts.push_back({23, sec23()});
        parts.push_back({25, sec25()});
        parts.push_back({27, sec27()});
        if (with28) parts.push_back({28, sec28()});
        // The file header (-1) and the table itself (0) have entries too, and omit does not reach
        // them.
        std::vector<int> listed{-1, 0};
        for (auto& p : parts)
            if (std::find(omit.begin(), omit.end(), p.first) == omit.end()) listed.push_back(p.first);
        // Depends on the number of listed entries, so omitting a section moves all sections 16
        // bytes forward. With the default five sections there are 7 entries, the table is 16 + 112
        // = 128 bytes and section 21 starts at 224 + 128 = 352.
        const size_t table = 16 + 16 * listed.size();
        std::map<int, size_t> at{{-1, 0}, {0, 224}};
        std::map<int, size_t> size{{-1, 224}, {0, table}};
        size_t pos = 224 + table;
        // Runs over omitted sections as well: their bytes stay in the file and only their table
        // entry is missing.
        for (auto& p : parts) {
            at[p.first] = pos;
            size[p.first] = 16 + p.second.size();
            pos += size[p.first];
        }
        std::string f;
        // The header adds up to 16 + 112 + 32 + 64 = 224 bytes, the figure used for the positions
        // above; a change to one needs the other.
        u16(f, code), u16(f, ver), u16(f, dev0), u16(f, dev1), u16(f, dev2), u16(f, 0), u16(f, 0), u16(f, 0);
        zeros(f, 112);
        std::string m = memo.substr(0, 32);
        m.resize(32, '\0');
        f += m;
        zeros(f, 64);
        u16(f, 0), u32(f, uint32_t(table)), u16(f, uint16_t(listed.size())), zeros(f, 8);
        for (int sid : listed) {
            u16(f, uint16_t(sid));
            const auto mv = move.find(sid);
            // The shift alters the stored address alone, not the place of the section, and it also
            // works for entries -1 and 0.
            u32(f, uint32_t(int64_t(at[sid]) + (mv == move.end() ? 0 : mv->second)));
            u32(f, uint32_t(size[sid]));
            zeros(f, 6);
        }
        for (auto& p : parts) {
            const auto o = ssize_override.find(p.first);
            // The override goes into the section's own head, while the table entry keeps the true
            // size, so the two disagree. An override of -1 is stored as FFFFFFFF.
            f += head(p.first, o == ssize_override.end() ? size[p.first] : size_t(uint32_t(o->second)));
            f += p.second;
        }
        // These are the real positions, without the shifts from move and with omitted sections
        // included, so a test can find the bytes it wants to damage.
        if (starts) *starts = at;
        return f;
    }
};

// A file of `used` channels (numbers 1, 3, 5, ...) of n samples each: sample i of channel k
// is k * 1000 + i + 0.5, tag 0 for every fifth sample.
inline File sample_file(int used, uint32_t n)
{
    File f;
    f.data_no = n;
    for (int k = 0; k < used; ++k) {
        Channel c;
        // Numbers with gaps keep a channel's number apart from its place in the vectors: k = 2 has
        // number 5.
        c.number = uint16_t(1 + 2 * k);
        c.data_no = n;
        c.mon_cmd = uint32_t(10 + k);
        c.name = "Ch" + std::to_string(k);
        f.channels.push_back(c);
        std::vector<double> v;
        std::vector<uint8_t> t;
        for (uint32_t i = 0; i < n; ++i) {
            // Halves are exact in a double. Sample 2 of channel 1 is 1002.5, and values stay
            // distinct between channels up to 1000 samples each.
            v.push_back(k * 1000 + i + 0.5);
            t.push_back(i % 5 == 4 ? 0 : 1);
        }
        f.samples.push_back(v);
        f.tags.push_back(t);
    }
    return f;
}

} // namespace scpfile
