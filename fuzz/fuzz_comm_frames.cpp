// Readers of drive bytes: the identification reply parser, its completeness check, the
// frame dump with its secret mask in every frame layout, the check-code routines, the
// test of whether a reply answers its request (the input split into request and reply)
// and the cutting of replies from what came, in every framing that is cut so.
#include "Communication/CMODBUS_COMM.h"
#include "Communication/Comm_Check_Codes.h"
#include "Communication/Comm_Frame_Dump.h"
#include "Communication/Comm_Reply_Check.h"
#include "Communication/MD_RTU_FRAME_2B0E.h"
#include "fuzz_temp_folders.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("frames");
    std::vector<uint8_t> copy(data, data + size);   // exact-size buffer: overreads are caught
    MD_RTU_FRAME_2B0E f;
    if (f.Parse(copy.data(), int(copy.size())))
        for (const auto& o : f.Objs) (void)f.To_String(o.nObjID);
    int end = 0;
    if (CMODBUS_COMM::Is_2B0E_Reply_Complete(copy.data(), int(copy.size()), 2, end) && copy.size() >= 2 &&
        copy[1] != 0xAB && end + 2 > int(copy.size()))
        __builtin_trap();   // complete must mean the check bytes are there
    (void)Comm_Dump_Hex(copy.data(), copy.size(), false);
    (void)Comm_Dump_Hex(copy.data(), copy.size(), true);
    // Every frame layout a link dumps: the mask covers the frame byte for byte.
    for (auto layout : {Comm_Frame_Layout::RTU, Comm_Frame_Layout::ASCII, Comm_Frame_Layout::PDU,
                        Comm_Frame_Layout::MBAP, Comm_Frame_Layout::HCT, Comm_Frame_Layout::Stream,
                        Comm_Frame_Layout::TCP_Stream}) {
        if (Comm_Secret_Mask(copy.data(), copy.size(), layout).size() != copy.size()) __builtin_trap();
        (void)Comm_Dump_Hex(copy.data(), copy.size(), layout);
    }
    (void)Comm_Dump_Text(copy.data(), copy.size());
    // A reply cut from the bytes lies within them, and the bytes are cut one reply after
    // the other to their end or to the first that is no reply.
    for (auto cut : {&Comm_Cut_MBAP, &Comm_Cut_RTU_TCP, &Comm_Cut_RTU, &Comm_Cut_ASCII}) {
        size_t at = 0;
        while (at < copy.size()) {
            const Reply_Cut c = cut(copy.data() + at, int(copy.size() - at));
            if (c.size <= 0) break;
            if (size_t(c.size) > copy.size() - at) __builtin_trap();
            at += size_t(c.size);
        }
    }
    (void)Comm_CRC16(copy.data(), copy.size());
    if (!copy.empty()) {
        const size_t req_len = std::min<size_t>(copy[0] % 16, copy.size() - 1);
        std::vector<uint8_t> req(copy.begin() + 1, copy.begin() + 1 + long(req_len));
        std::vector<uint8_t> rep(copy.begin() + 1 + long(req_len), copy.end());
        uint8_t code = 0;
        (void)Comm_Check_Reply(req.data(), int(req.size()), rep.data(), int(rep.size()), code, (size & 1) != 0);
        uint8_t bytes[64];
        if (Comm_ASCII_Bytes(rep.data(), int(rep.size()), bytes, int(sizeof bytes)) > int(sizeof bytes)) __builtin_trap();
    }
    return 0;
}
