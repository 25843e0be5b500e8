// Text-to-number conversions and a text join offered by every encoder-protocol object.
// Texts are UTF-8; results keep the 32-bit range of the drives' values even where the
// host's long is wider.
#pragma once
#include <cstdint>
#include <string>

class ConvertTool {
public:
    // The decimal number at the start of the text (leading blanks, optional sign); 0 when
    // the text starts with no number or the number is outside the 32-bit range.
    int32_t TextToLong(const std::string& text) const;
    int32_t TextToInt(const std::string& text) const;
    // The text read as hexadecimal (blanks, sign, optional 0x); 0 without digits; a value
    // beyond the 32-bit range is clamped to the range's end. A null text gives 0.
    int32_t HexTextToInt(const char* text) const;
    // The text read as decimal (blanks, sign, digits); 0 without digits; clamped.
    int32_t CStringToInt(const std::string& text) const;
    std::string JoinText(std::string first, std::string second) const;
};
