// Bytes as lower-case hexadecimal text and numbers as a comma list: how the peer tests
// hand binary fields to and from the Python peers.
#pragma once
#include <string>

namespace testsupport {

inline std::string hex(const std::string& bytes)
{
    static const char* d = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

template <class T> std::string comma_list(const T& v)
{
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s;
}

} // namespace testsupport
