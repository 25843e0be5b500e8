// Text encodings at the boundary of files and wires. Inside the program text is UTF-8.
#pragma once
#include <string>

namespace platform {

// The code page that stands for "the system's ANSI code page" (an iconv name; "UTF-8"
// unless the settings name a legacy one such as "CP950").
std::string ansi_code_page();
void set_ansi_code_page(const std::string& name);

// Converts bytes in the named code page to UTF-8. A byte sequence the code page does not
// define becomes U+FFFD. Throws std::runtime_error for an unknown code page name.
std::string to_utf8(const std::string& bytes, const std::string& code_page);
// Converts UTF-8 text to the named code page; a character the code page cannot hold
// becomes '?', its default character.
std::string from_utf8(const std::string& text, const std::string& code_page);
// from_utf8, cut to at most max_bytes at a character boundary of the code page: a
// character whose bytes would not all fit is left out with everything after it.
std::string from_utf8_cut(const std::string& text, const std::string& code_page, size_t max_bytes);

std::u16string utf8_to_utf16(const std::string& text);
std::string utf16_to_utf8(const std::u16string& text);
std::wstring utf8_to_wide(const std::string& text);
std::string wide_to_utf8(const std::wstring& text);

// UTF-16LE bytes (no BOM) <-> UTF-8.
std::string utf16le_bytes_to_utf8(const std::string& bytes);
std::string utf8_to_utf16le_bytes(const std::string& text);

} // namespace platform
