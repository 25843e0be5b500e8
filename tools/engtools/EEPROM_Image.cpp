#include "tools/engtools/EEPROM_Image.h"

namespace eeprom {

bool Word_At(const std::vector<int32_t>& values, size_t w, uint16_t& word)
{
    const size_t v = w / 2;
    if (v >= values.size()) return false;
    const uint32_t raw = uint32_t(values[v]);
    word = uint16_t(w % 2 == 0 ? raw & 0xFFFFu : raw >> 16);
    return true;
}

bool Is_Valid(const std::vector<int32_t>& values)
{
    return values.size() > 4 && (uint32_t(values[0]) & 0xFFFFu) == Magic;
}

std::vector<Field> Decode(const std::vector<int32_t>& values)
{
    std::vector<Field> out;
    if (!Is_Valid(values)) return out;
    auto add = [&](std::string name, size_t w) {
        Field f;
        f.name = std::move(name);
        f.value_index = int32_t(w / 2);
        f.present = Word_At(values, w, f.word);
        out.push_back(std::move(f));
    };
    static const char* const header[] = {"MAGIC", "VER_HEADER", "TYPES", "CRC_HEADER", "ID", "VER_DATA", "DATA_NUM"};
    for (size_t w = 0; w < 7; ++w) add(header[w], w);
    const size_t n = out[6].word;   // a valid image holds value 3, so DATA_NUM is present
    out.reserve(out.size() + n + 1);
    for (size_t i = 0; i < n; ++i) add("DATA[" + std::to_string(i) + "]", 7 + i);
    // The check word is always a high half: after an odd count one low half stays unused.
    if (n > 0) add("CRC_DATA", n % 2 == 0 ? 7 + n : 8 + n);
    return out;
}

} // namespace eeprom
