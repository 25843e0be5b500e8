#include "tools/engtools/EEPROM_Image.h"

#include <algorithm>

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

namespace {

Field Field_At(const std::vector<int32_t>& values, std::string name, size_t w)
{
    Field f;
    f.name = std::move(name);
    f.value_index = int32_t(w / 2);
    f.present = Word_At(values, w, f.word);
    return f;
}

} // namespace

Field Data_Field(const std::vector<int32_t>& values, size_t i)
{
    return Field_At(values, "DATA[" + std::to_string(i) + "]", 7 + i);
}

Field Check_Field(const std::vector<int32_t>& values, size_t n)
{
    // The check word is always a high half: after an odd count one low half stays unused.
    return Field_At(values, "CRC_DATA", n % 2 == 0 ? 7 + n : 8 + n);
}

std::vector<Field> Decode(const std::vector<int32_t>& values)
{
    std::vector<Field> out;
    if (!Is_Valid(values)) return out;
    static const char* const header[] = {"MAGIC", "VER_HEADER", "TYPES", "CRC_HEADER", "ID", "VER_DATA", "DATA_NUM"};
    for (size_t w = 0; w < 7; ++w) out.push_back(Field_At(values, header[w], w));
    const size_t n = out[6].word;   // a valid image holds value 3, so DATA_NUM is present
    // The count may claim far more words than were read: only the words held are listed.
    const size_t words = values.size() * 2;
    const size_t held = std::min(n, words > 7 ? words - 7 : 0);
    out.reserve(out.size() + held + 1);
    for (size_t i = 0; i < held; ++i) out.push_back(Data_Field(values, i));
    if (n > 0) out.push_back(Check_Field(values, n));
    return out;
}

} // namespace eeprom
