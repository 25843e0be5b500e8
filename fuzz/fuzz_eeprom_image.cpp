// The EEPROM image decoder on arbitrary values read from a drive: any count, any magic,
// any data count (pointing far past the values included). A field marked present must come
// from inside the values, and the field list must follow the data count as far as the
// values hold data words, no further.
#include "tools/engtools/EEPROM_Image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<int32_t> values(size / 4);
    if (!values.empty()) std::memcpy(values.data(), data, values.size() * 4);
    // Half the inputs get the magic word, so that the data area is reached.
    if (!values.empty() && size % 2 == 1) values[0] = int32_t((uint32_t(values[0]) & 0xFFFF0000u) | eeprom::Magic);
    const std::vector<eeprom::Field> fields = eeprom::Decode(values);
    if (!eeprom::Is_Valid(values)) {
        if (!fields.empty()) std::abort();
        return 0;
    }
    const size_t n = fields.at(6).word;
    const size_t held = std::min(n, values.size() * 2 - 7);
    if (fields.size() != 7 + held + (n > 0 ? 1 : 0)) std::abort();
    for (const eeprom::Field& f : fields)
        if (f.present != (size_t(f.value_index) < values.size())) std::abort();
    return 0;
}
