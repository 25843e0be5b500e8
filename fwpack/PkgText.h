// Text helpers of the package library: UTF-8 <-> UTF-16 and the console lines of the build.
#pragma once

#include <string>
#include <string_view>

namespace fwpack {

// Invalid UTF-8 sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Writes one console message to standard output as UTF-8 and flushes it, so the caller's own
// output and ours keep their order.
void PrintMessage(std::string_view text);

// Upper-cases ASCII letters only; every other UTF-16 unit stays as it is.
std::u16string AsciiUpper(std::u16string_view text);

} // namespace fwpack
