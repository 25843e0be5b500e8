// The EEPROM image a drive gives back one 32-bit value per address: 16-bit words packed two
// to a value (word 2v is the low half of value v, word 2v + 1 its high half). A valid image
// holds more than four values and starts with the magic word; its header names the number
// of data words that follow, and a check word of the data ends it when there are any.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eeprom {

constexpr uint16_t Magic = 0x4C47;

// One field of the decoded image: its name, whether its word lies inside the values read,
// the word, and the number of the value that holds it.
struct Field {
    std::string name;
    bool present = false;
    uint16_t word = 0;
    int32_t value_index = 0;
};

// Word w of the image; false when it lies past the values.
bool Word_At(const std::vector<int32_t>& values, size_t w, uint16_t& word);

// More than four values and the magic word in the low half of value 0.
bool Is_Valid(const std::vector<int32_t>& values);

// The image's fields in order: the seven header words, the data words DATA[i] that lie
// inside the values read (at most N of them) and, when N > 0, CRC_DATA (marked not present
// when its word lies past the values). Empty when the image is not valid. A data count
// pointing past the image thus costs nothing beyond the words held and never reads outside.
std::vector<Field> Decode(const std::vector<int32_t>& values);

// Data word i and the check word after N data words, present or not.
Field Data_Field(const std::vector<int32_t>& values, size_t i);
Field Check_Field(const std::vector<int32_t>& values, size_t n);

} // namespace eeprom
