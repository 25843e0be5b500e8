// The setting pages' rules with any bytes: the first byte picks the pages, the rest is
// theirs (drive words, list positions, language texts).
#include <cstddef>
#include <cstdint>

int Fuzz_Param_Pages_A(const uint8_t* data, size_t size);   // control mode, filters, notch filters
int Fuzz_Param_Pages_B(const uint8_t* data, size_t size);   // input rows, command source, limits, general, pulse output
int Fuzz_Param_Pages_C(const uint8_t* data, size_t size);   // full-closed loop, fieldbus

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    switch (data[0] % 3) {
    case 0: return Fuzz_Param_Pages_A(data + 1, size - 1);
    case 1: return Fuzz_Param_Pages_B(data + 1, size - 1);
    default: return Fuzz_Param_Pages_C(data + 1, size - 1);
    }
}
