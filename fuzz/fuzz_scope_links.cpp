// The TCP stream links' cutting with a scope decoder attached and running, the decoder's
// frame size varied: the HLLT link (type 10) and the HLT link (type 9).
// Input: [link, frame size lo, frame size hi, channel count, codes...], then the stream.
#include "Communication/COMM_HLLT.h"
#include "Communication/COMM_HLT.h"
#include "Scope/CSCOPE_WORKER.h"
#include "fuzz_temp_folders.h"
#include "stream/CScope_Decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("scope_links");
    static COMM_HLLT hllt;
    static COMM_HLT hlt;
    if (size < 4) return 0;
    CSCOPE_WORKER w;
    const int n = 1 + data[3] % 16;
    w.InitCH(int16_t(n));
    w.ScpType = 908;
    for (int i = 0; i < n; ++i) w.Get_CH(i)->DataQue->Create_Buffer(700);
    CScope_Decoder& dec = *w.pDecoder;
    dec.Bind_CH_Que(&w);
    dec.Setup_Paraer(&w);
    size_t p = 4;
    for (int i = 0; i < n && p < size; ++i, ++p) dec.Parser.pDataType[size_t(i)] = int32_t(data[p] % 14);
    for (int i = 0; i < n; ++i) dec.Parser.pSampleHZK[size_t(i)] = 1 + i % 3;
    dec.Parser.StreamInfo.nFrameDataSize = int32_t(data[1] | (data[2] << 8)) - 6;
    dec.Parser.StreamInfo.nRowsPerFrame = 1 + data[1] % 64;
    std::vector<uint8_t> stream(data + p, data + size);
    const int len = int(stream.size());
    if (data[0] & 1) {
        hllt.Set_Scope_Decoder(&dec);
        hllt.Set_Scope_Run(1);
        hllt.RawPackQueue.nDataLen = 0;
        hllt.RawPackQueue.push_data(stream.data(), len);
        hllt.Decode_Raw_Data();
        if (hllt.RawPackQueue.nDataLen > len) __builtin_trap();
        hllt.Set_Scope_Decoder(nullptr);
    } else {
        hlt.Set_Scope_Decoder(&dec);
        hlt.Set_Scope_Run(1);
        hlt.RawPackQueue.nDataLen = 0;
        hlt.RawPackQueue.push_data(stream.data(), len);
        hlt.Parse_HLT_Packet_V2();
        if (hlt.RawPackQueue.nDataLen > len) __builtin_trap();
        hlt.Set_Scope_Decoder(nullptr);
    }
    return 0;
}
