// Shared pieces of the older scope file's tests: a little-endian byte builder written from
// the format's tables (not from the writer), and captures made through the controller's
// own set-up.
#pragma once
#include "Scope/CSCOPE_WORKER.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace scpfile_v1 {

struct Le {
    std::string b;
    Le& u16(uint32_t v)
    {
        b += char(v & 0xFF);
        b += char((v >> 8) & 0xFF);
        return *this;
    }
    Le& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
        return *this;
    }
    Le& f64(double d)
    {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        for (int i = 0; i < 8; ++i) b += char((v >> (8 * i)) & 0xFF);
        return *this;
    }
    Le& zeros(size_t n)
    {
        b.append(n, '\0');
        return *this;
    }
    Le& filler(size_t n)
    {
        b.append(n, '0');
        return *this;
    }
    Le& raw(const std::string& s)
    {
        b += s;
        return *this;
    }
    // Length word, bytes, filler up to 16 * floor((L + 2) / 16) + 16.
    Le& text(const std::string& s)
    {
        u16(uint32_t(s.size()));
        raw(s);
        return filler(16 * ((s.size() + 2) / 16) + 16 - 2 - s.size());
    }
    Le& head(uint32_t sid, uint32_t size)
    {
        u16(sid);
        u32(size);
        return zeros(10);
    }
};

inline uint16_t rd16(const std::string& s, size_t at)
{
    return uint16_t(uint8_t(s.at(at)) | uint8_t(s.at(at + 1)) << 8);
}
inline uint32_t rd32(const std::string& s, size_t at)
{
    return uint32_t(rd16(s, at)) | uint32_t(rd16(s, at + 2)) << 16;
}

// The identity every test capture is recorded from: a Vel-series drive (0x30007).
inline DEV_INF vel_identity()
{
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 1);
    inf.nVer = 0x10234;
    inf.nSubVer = 1234567;
    inf.nRL = 2;
    return inf;
}

// A capture of scope type 503 (10 kHz, 200,001 samples per queue) set up by the
// controller, with no channel used.
inline std::unique_ptr<CSCOPE_WORKER> capture(int16_t type = 503)
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    w->ScpSec = 1;
    EXPECT_TRUE(w->InitScp(vel_identity(), type, -1)) << w->asLastErr;
    w->Set_All_CH_Used(false);
    w->nSubFlag = 0x10;
    w->nTriggerType = 3;
    w->nTriggerLevel = -1;
    w->nCatchFreq = 7;
    w->nCatchPoints = 512;
    w->nScpAux = 5;
    return w;
}

// Puts samples (with their tags; all 1 when none are given) into channel `slot`, used.
inline CSCP_CHITEM_II& fill(CSCOPE_WORKER& w, int slot, const std::vector<double>& v,
                            std::vector<uint8_t> tags = {})
{
    CSCP_CHITEM_II& ch = *w.Get_CH(slot);
    if (tags.empty()) tags.assign(v.size(), 1);
    ch.Used = true;
    ch.DataQue->Reset();
    ch.DataQue->Push_Array_With_Tags(v.data(), tags.data(), int(v.size()));
    return ch;
}

inline std::vector<double> ramp(int n, double from = 0, double step = 1)
{
    std::vector<double> v(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) v[size_t(i)] = from + step * i;
    return v;
}

// The samples and tags a queue holds, oldest first.
inline void held(const CQueue_Short& q, std::vector<double>& v, std::vector<uint8_t>& t)
{
    v.clear();
    t.clear();
    const int n = q.nCount.load();
    for (int i = 0; i < n; ++i) {
        double x;
        uint8_t tag;
        q.Get_At(i, x, tag);
        v.push_back(x);
        t.push_back(tag);
    }
}

} // namespace scpfile_v1
