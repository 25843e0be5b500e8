// Readers of the stream links' drive bytes: the streaming serial link's frame cutting,
// check and scope loaders, the threaded serial link's frame cutting (the rest of the
// input read in pieces of at most 1 + the first byte's high nibble bytes), and the TCP
// stream links' raw packet queues and parsers. The first input byte picks the reader
// (bit 3: the threaded serial link; else its value modulo 4); the rest is the stream.
#include "Communication/CHCTL_COMM.h"
#include "Communication/CHCT_COMM.h"
#include "Communication/COMM_HLLT.h"
#include "Communication/COMM_HLT.h"
#include "fuzz_temp_folders.h"
#include "stream/CQueue_Short.h"
#include "stream/CScope_Decoder.h"
#include "stream/SCOPE_SAMPLE_DS.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
struct Links {
    Links()
    {
        for (auto& q : queues) q.Create_Buffer(512);
        hctl.pSampleDS = &ds;
        hctl.Set_CH_Que_1_4(&queues[0], &queues[1], &queues[2], &queues[3]);
        hctl.Set_CH_Que_5_8(&queues[4], &queues[5], &queues[6], &queues[7]);
        hctl.ignorePktNum = 0;
        dec.Parser.StreamInfo.nFrameDataSize = 26;
    }
    CHCTL_COMM hctl;
    CHCT_COMM hct;
    COMM_HLLT hllt;
    COMM_HLT hlt;
    SCOPE_SAMPLE_DS ds;
    CQueue_Short queues[8];
    CScope_Decoder dec;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("stream");
    static Links l;
    if (size < 1) return 0;
    std::vector<uint8_t> copy(data + 1, data + size);   // exact-size buffer: overreads are caught
    const int n = int(copy.size());
    if (data[0] & 8) {
        // The receive loop reads no more than the head in the buffer still needs.
        const int piece = 1 + (data[0] >> 4);
        l.hct.Cut_Reset();
        for (int at = 0; at < n;) {
            const int k = std::min({l.hct.Cut_Wanted(), piece, n - at});
            if (k <= 0 || l.hct.Cut_Have() + k > int(sizeof l.hct.Frame_Buff)) __builtin_trap();
            std::memcpy(l.hct.Frame_Buff + l.hct.Cut_Have(), copy.data() + at, size_t(k));
            l.hct.Cut_Read(k);
            at += k;
            if (l.hct.Cut_Have() < 0 || l.hct.Cut_Wanted() <= 0 || l.hct.Cut_Have() > HCT_RECV_LIMIT) __builtin_trap();
        }
        return 0;
    }
    switch (data[0] % 4) {
    case 0: {
        l.hctl.pChk_crc32 = (data[0] & 4) ? &BASE_COMM::Chk_crc32_DovL : &BASE_COMM::Chk_crc32;
        const int used = l.hctl.Parse_Stream(copy.data(), n);
        if (used < 0 || used > n) __builtin_trap();
        break;
    }
    case 1:
    case 2:
        l.hllt.Set_Scope_Decoder(data[0] % 4 == 2 ? &l.dec : nullptr);
        l.hllt.Set_Scope_Run(data[0] & 4 ? 1 : 0);
        l.hllt.RawPackQueue.nDataLen = 0;
        if (!l.hllt.RawPackQueue.push_data(copy.data(), n) && n <= RAW_QUEUE_SIZE) __builtin_trap();
        l.hllt.Decode_Raw_Data();
        if (l.hllt.RawPackQueue.nDataLen > n || l.hllt.Get_RX_MB_Size() >= MB_FRAME_SIZE) __builtin_trap();
        break;
    default:
        l.hlt.RawPackQueue.nDataLen = 0;
        l.hlt.RawPackQueue.push_data(copy.data(), n);
        l.hlt.Parse_HLT_Packet_V2();
        if (l.hlt.RawPackQueue.nDataLen > n) __builtin_trap();
        break;
    }
    return 0;
}
