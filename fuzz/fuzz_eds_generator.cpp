// The EDS generator's entry points with arbitrary list sizes, texts, codes and buffer
// sizes: the reported length never passes the buffer, nothing is written past it, and a
// refusal reports length 0.
#include "edsgen/Mk7_EDS_Generator.h"
#include "fuzz/fuzz_reader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Reader in(data, size);
    Reset_String_Array_Size(int32_t(in.small(-2, 20)));
    const int texts = in.small(0, 40);
    for (int k = 0; k < texts; ++k) {
        const int32_t list = in.small(-1, 2), index = in.small(-1, 20);
        const std::string t = in.text();
        Set_String(list, index, t.c_str(), int32_t(t.size()) - in.small(0, 1) * int32_t(in.small(0, 3)));
    }
    const int n_in = in.small(0, 20), n_out = in.small(0, 20);
    std::vector<uint16_t> a(size_t(n_in) + 1), b(size_t(n_out) + 1);
    for (auto& v : a) v = uint16_t(in.u32());
    for (auto& v : b) v = uint16_t(in.u32());
    const int32_t cap = int32_t(in.u32() % 20000);
    std::vector<char> buf(size_t(cap) + 16, '\x5A');
    int32_t len = -7;
    const uint8_t r = CreateEDS(a.data(), n_in, b.data(), n_out, buf.data(), cap, &len);
    if (r == 0 && (len < 0 || len > cap)) std::abort();
    if (r != 0 && len != 0) std::abort();
    for (size_t k = size_t(cap); k < buf.size(); ++k)
        if (buf[k] != '\x5A') std::abort();
    return 0;
}
