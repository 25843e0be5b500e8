// Shared pieces of the scope file writer's tests: a little-endian byte builder that lays
// out expected files from the format's tables, a reader of a written file's section table
// and sections, and captures built through the worker's own operations.
#pragma once
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CScope_File_FV2001.h"
#include "tests/Scope/scope_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scpw {

struct Bytes {
    std::string s;
    Bytes& u16(uint32_t v)
    {
        s += char(v & 0xFF);
        s += char((v >> 8) & 0xFF);
        return *this;
    }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& f64(double d)
    {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i) s += char((u >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& zeros(size_t n)
    {
        s.append(n, '\0');
        return *this;
    }
    Bytes& raw(const std::string& b)
    {
        s += b;
        return *this;
    }
    // A stored text: length, bytes, zeros until 2 + L + P is a multiple of 16.
    Bytes& text(const std::string& b)
    {
        u16(uint32_t(b.size())).raw(b);
        return zeros((16 - (2 + b.size()) % 16) % 16);
    }
    Bytes& head(int sid, uint32_t size) { return u16(uint32_t(sid)).u32(size).zeros(10); }
};

inline uint16_t rd16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
inline uint32_t rd32(const std::string& b, size_t at) { return rd16(b, at) | uint32_t(rd16(b, at + 2)) << 16; }
inline double rdf64(const std::string& b, size_t at)
{
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = u << 8 | uint8_t(b[at + size_t(i)]);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

struct Entry {
    int sid;
    uint32_t addr, size;
};

// The section table and each part's bytes; every check of the layout's own rules (parts
// back to back, each section's head agreeing with its entry, the file ending with the
// last part) is made here.
struct Layout {
    std::vector<Entry> dir;
    std::map<int, std::string> part;   // by SID, the file header under -1
};

inline Layout parse(const std::string& f)
{
    Layout l;
    EXPECT_GE(f.size(), 240u);
    if (f.size() < 240) return l;
    EXPECT_EQ(rd16(f, 224), 0);
    const uint16_t n = rd16(f, 230);
    EXPECT_EQ(rd32(f, 226), 16u + 16u * n);
    uint32_t next = 0;
    for (uint16_t k = 0; k < n; ++k) {
        const size_t at = 240 + 16 * size_t(k);
        Entry e{int16_t(rd16(f, at)), rd32(f, at + 2), rd32(f, at + 6)};
        EXPECT_EQ(e.addr, next) << "entry " << k;
        EXPECT_EQ(e.size % 16, 0u) << "entry " << k;
        next = e.addr + e.size;
        if (size_t(e.addr) + e.size > f.size()) {
            ADD_FAILURE() << "part " << e.sid << " beyond the file";
            return l;
        }
        l.part[e.sid] = f.substr(e.addr, e.size);
        if (e.sid > 0) {
            EXPECT_EQ(rd16(f, e.addr), uint16_t(e.sid));
            EXPECT_EQ(rd32(f, e.addr + 2), e.size);
            EXPECT_EQ(f.substr(e.addr + 6, 10), std::string(10, '\0'));
        }
        l.dir.push_back(e);
    }
    EXPECT_EQ(f.size(), next);
    return l;
}

// A capture of `slots` channel items of scope type `type`, none used yet; each used one
// gets its own queue through use().
inline std::unique_ptr<CSCOPE_WORKER> capture(int16_t slots, int16_t type)
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    EXPECT_TRUE(w->InitCH(slots));
    w->ScpType = type;
    w->ScpSec = 1;
    w->nLowRatePeriod = -1;
    w->Set_All_CH_Used(false);
    // The tests give the parameter image their own groups.
    w->ScpUnitParaBin.Free_All();
    w->DevInf_Scp.Set_Dev_ID(3, 7, 2);
    w->DevInf_Scp.nVer = 0x1234;
    w->DevInf_Scp.nSubVer = 56789;
    w->DevInf_Scp.nRL = 2;
    return w;
}

// The value and tag of sample i of channel slot c in the captures below.
inline double value_of(int c, int64_t i) { return (c + 1) * 1000.0 + double(i) * 1.5 - 77.25; }
inline uint8_t tag_of(int c, int64_t i) { return uint8_t((i * 7 + c) % 5 != 3); }

// Marks channel slot c used with a queue of `capacity` slots into which `pushed` samples
// went (a ring that wrapped when pushed > capacity).
inline CSCP_CHITEM_II& use(CSCOPE_WORKER& w, int c, int32_t capacity, int64_t pushed, int64_t first = 0)
{
    CSCP_CHITEM_II& ch = *w.Get_CH(c);
    ch.Used = true;
    EXPECT_TRUE(ch.DataQue->Create_Buffer(capacity));
    std::vector<double> v;
    std::vector<uint8_t> t;
    for (int64_t i = first; i < first + pushed; ++i) {
        v.push_back(value_of(c, i));
        t.push_back(tag_of(c, i));
    }
    ch.DataQue->Push_Array_With_Tags(v.data(), t.data(), int(v.size()));
    return ch;
}

// Reference mark bytes of the tags, bit by bit, padded to a multiple of 16.
inline std::string marks(const std::vector<uint8_t>& tags)
{
    std::string b((tags.size() + 7) / 8, '\0');
    for (size_t i = 0; i < tags.size(); ++i)
        if (tags[i]) b[i / 8] = char(uint8_t(b[i / 8]) | 1u << (i % 8));
    b.resize((b.size() + 15) / 16 * 16, '\0');
    return b;
}

// Names of the files in a folder.
inline std::vector<std::string> files_in(const std::filesystem::path& dir)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace scpw
