// An ".edc" project of arbitrary bytes read into the item store, then every code read back
// by the item-code rules; a parameter that reads back must encode to the same group and
// index bits (bits 0 and 13-15 are not read), a monitor number lies in -512 ... 4095.
#include "fuzz/fuzz_temp_folders.h"
#include "tools/eds/EDS_Items.h"

#include <cstdlib>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = Fuzz_Temp_Folders("eds") / "p.edc";
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    eds::Item_Store s;
    std::string err;
    if (!eds::Load_Project(file.string(), s, err)) return 0;
    for (const auto* codes : {&s.In_Value, &s.Out_Value})
        for (uint16_t c : *codes) {
            const eds::Item it = eds::Decode(c);
            if (it.monitor) {
                if (it.number < -512 || it.number > 4095) std::abort();
            } else if (!eds::Param_Fits(it.group, it.index) || eds::Param_Code(it.group, it.index) != (c & 0x0FFE)) {
                std::abort();
            }
        }
    return 0;
}
