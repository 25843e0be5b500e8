// A capture controller with its decoder set up for one scope type, the data target the
// decoder posts to, and helpers that build payloads and read the channel queues.
#pragma once
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "stream/CQueue_Short.h"
#include "stream/CScope_Decoder.h"
#include "tests/Communication/comm_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace dectest {

// Little-endian payload bytes.
struct Bytes {
    std::vector<uint8_t> b;
    template <class T>
    Bytes& put(T v)
    {
        uint8_t t[sizeof(T)];
        std::memcpy(t, &v, sizeof v);
        b.insert(b.end(), t, t + sizeof v);
        return *this;
    }
    Bytes& zeros(size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
    size_t size() const { return b.size(); }
};

// A heap copy exactly as long as the length passed with it, so a read beyond it is caught
// by the address sanitizer.
struct Exact {
    explicit Exact(const std::vector<uint8_t>& v, size_t n = SIZE_MAX)
        : len(n == SIZE_MAX ? v.size() : n), p(new uint8_t[len ? len : 1])
    {
        std::memcpy(p.get(), v.data(), std::min(len, v.size()));
    }
    size_t len;
    std::unique_ptr<uint8_t[]> p;
};

inline std::vector<double> values(const CQueue_Short& q)
{
    std::vector<double> out;
    for (int i = 0; i < q.nCount; ++i) {
        double v;
        uint8_t t;
        q.Get_At(i, v, t);
        out.push_back(v);
    }
    return out;
}

inline std::vector<int> tags(const CQueue_Short& q)
{
    std::vector<int> out;
    for (int i = 0; i < q.nCount; ++i) {
        double v;
        uint8_t t;
        q.Get_At(i, v, t);
        out.push_back(t);
    }
    return out;
}

struct Rig {
    commtest::Log_Env log;
    CSCOPE_WORKER w;
    platform::QueueTarget data;
    uint8_t reply[MB_FRAME_SIZE] = {};
    int count = 0;

    CScope_Decoder& dec() { return *w.pDecoder; }
    CQueue_Short& q(int ch) { return *w.Get_CH(ch)->DataQue; }

    // Channels with queues of `cap` samples, data type texts and rates.
    void channels(int n, int cap = 4096)
    {
        w.InitCH(int16_t(n));
        for (int i = 0; i < n; ++i) w.Get_CH(i)->DataQue->Create_Buffer(cap);
        w.Set_Data_Notify_Window(data.handle(), WM_COMM_SCOPE_MSG);
    }
    // Bytes of one value as the channel configuration counts them (a boolean two).
    static int width_of(const std::string& t)
    {
        if (t == "int8" || t == "uint8") return 1;
        if (t == "int16" || t == "uint16" || t == "boolean") return 2;
        if (t == "int32" || t == "uint32" || t == "float32" || t == "float") return 4;
        if (t == "int64" || t == "uint64" || t == "float64" || t == "double") return 8;
        return 0;
    }
    // An HLLT or T30 capture: resets the decoder as the controller does.
    bool hllt(int16_t scope_type, const std::vector<std::string>& types, const std::vector<int>& hzk, int rows,
              int span = 16, int cap = 4096)
    {
        channels(int(types.size()), cap);
        w.ScpType = scope_type;
        int row = 0;
        for (size_t i = 0; i < types.size(); ++i) {
            w.Get_CH(int(i))->m_strDataType = types[i];
            w.Get_CH(int(i))->nSampleHZK = int16_t(i < hzk.size() ? hzk[i] : 1);
            row += width_of(types[i]) * (scope_type == 848 ? w.Get_CH(int(i))->nSampleHZK : 1);
        }
        w.HLLT_Info.Clear();
        w.HLLT_Info.nFrameSpan = span;
        w.HLLT_Info.nRowsPerFrame = rows;
        w.HLLT_Info.nRowBytes = row;
        return dec().resetScpDecoder(&w);
    }
    // A decoder bound by hand with data type codes per channel (the fixed layouts).
    void bound(int16_t scope_type, const std::vector<int32_t>& codes, int cap = 4096)
    {
        channels(int(codes.size()), cap);
        w.ScpType = scope_type;
        ASSERT_TRUE(dec().Bind_CH_Que(&w));
        ASSERT_TRUE(dec().Setup_Paraer(&w));
        for (size_t i = 0; i < codes.size(); ++i) dec().Parser.pDataType[i] = codes[i];
    }
    bool hlt(int seq, uint8_t kind, const std::vector<uint8_t>& payload, size_t n = SIZE_MAX)
    {
        Exact e(payload, n);
        return dec().Decode_HLT(10, seq, kind, 0, e.p.get(), int32_t(e.len), reply, count);
    }
    bool serial(int seq, uint8_t kind, const std::vector<uint8_t>& payload)
    {
        Exact e(payload);
        return dec().Decode(4, 0, kind, seq, e.p.get(), int32_t(e.len), reply, count);
    }
    std::vector<platform::Message> msgs() { return commtest::drain(data); }
    static int count_of(const std::vector<platform::Message>& m, int wparam, long long lparam = -1)
    {
        int n = 0;
        for (const auto& x : m)
            if (int(x.wparam) == wparam && (lparam < 0 || x.lparam == lparam)) ++n;
        return n;
    }
};

} // namespace dectest
