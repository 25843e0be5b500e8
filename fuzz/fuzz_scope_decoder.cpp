// The scope decoder's three entry operations over arbitrary packet kinds, sequence
// numbers, channel set-ups and stream records. Every packet is a heap buffer exactly as
// long as the length passed with it, so any read beyond the cut is caught.
//
// Input: a set-up head, then records of [entry, kind, seq lo, seq hi, len lo, len hi,
// payload of len bytes].
#include "Scope/CSCOPE_WORKER.h"
#include "fuzz_temp_folders.h"
#include "stream/CQueue_Short.h"
#include "stream/CScope_Decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {
struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t u8() { return n ? (--n, *p++) : 0; }
    int32_t i32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(u8()) << (8 * i);
        return int32_t(v);
    }
};
const int16_t kTypes[] = {827, 848, 908, 505, 405, 503, 820, 531};
const char* const kTexts[] = {"int8",   "int16",  "int32",   "int64", "uint8",   "uint16", "uint32",
                              "uint64", "float32", "double", "boolean", "Float32", ""};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("scope_decoder");
    Reader in{data, size};
    CSCOPE_WORKER w;
    const int n = in.u8() % 17;
    const uint8_t mode = in.u8();
    w.InitCH(int16_t(n));
    w.ScpType = kTypes[mode % 8];
    if (mode & 8) {
        w.DevInf_Scp.nDev1 = 7;
        w.DevInf_Scp.nDev2 = 5;
    }
    for (int i = 0; i < n; ++i) {
        CSCP_CHITEM_II* ch = w.Get_CH(i);
        ch->DataQue->Create_Buffer(1 + in.u8() * 4);
        ch->m_strDataType = kTexts[in.u8() % 13];
        ch->nSampleHZK = int16_t(int8_t(in.u8()));
        ch->Set_32bit(in.u8() & 1);
    }
    w.HLLT_Info.nFrameSpan = in.i32();
    w.HLLT_Info.nFrameDataSize = in.i32();
    w.HLLT_Info.nRowBytes = in.i32();
    w.HLLT_Info.nRowsPerFrame = int32_t(in.u8()) * (mode & 16 ? 1 : 4) - 8;
    CScope_Decoder& dec = *w.pDecoder;
    if (!dec.resetScpDecoder(&w)) {
        // Scope types without a rate: bound by hand as the fixed layouts' users do.
        dec.Bind_CH_Que(&w);
        dec.Setup_Paraer(&w);
    }
    if (mode & 32)
        for (int i = 0; i < dec.Parser.nCount; ++i) dec.Parser.pDataType[size_t(i)] = int32_t(in.u8() % 14);
    dec.Setup_Interpolation(true, in.u8() % 3, in.i32());
    dec.Get_Stop_Condition().Setup(true, in.u8() % 9, in.u8() % 4, double(int8_t(in.u8())), in.u8());
    dec.Set_Data_Size(in.u8());
    dec.nScopeRun = 1;

    uint8_t reply[1024];
    while (in.n > 0) {
        const uint8_t entry = in.u8();
        const uint8_t kind = in.u8();
        const int32_t seq = int16_t(in.u8() | (in.u8() << 8));
        size_t len = size_t(in.u8() | (in.u8() << 8));
        if (len > in.n) len = in.n;
        std::unique_ptr<uint8_t[]> buf(new uint8_t[len ? len : 1]);
        if (len) std::memcpy(buf.get(), in.p, len);
        in.p += len;
        in.n -= len;
        int count = -1;
        const int type = (entry >> 2) % 12;
        switch (entry % 3) {
        case 0: dec.Decode_HLT(type, seq, kind, seq, buf.get(), int32_t(len), reply, count); break;
        case 1: dec.Decode(type, seq, kind, seq, buf.get(), int32_t(len), reply, count); break;
        default: dec.Decode_MS(type, seq, kind, seq, buf.get(), int32_t(len), reply, count); break;
        }
        if (count < 0 || count > int(len)) __builtin_trap();
        for (int i = 0; i < n; ++i) {
            const CQueue_Short& q = *w.Get_CH(i)->DataQue;
            if (q.nCount < 0 || q.nCount > q.nSize) __builtin_trap();
        }
    }
    return 0;
}
