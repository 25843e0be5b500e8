// Conversions of ConvertTool. The decimal readers go through a string stream, as the
// stored texts were always read; the range check is ours so a 64-bit host reads the same
// numbers as the 32-bit drives' tools did.
#include "public/general/ConvertTool.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace {

constexpr long long kMin = std::numeric_limits<int32_t>::min();
constexpr long long kMax = std::numeric_limits<int32_t>::max();

int32_t clamp32(long long v) { return static_cast<int32_t>(v < kMin ? kMin : v > kMax ? kMax : v); }

// One integer extracted in the stream's default format; 0 for a failed extraction or a
// number outside the 32-bit range.
template <class T>
int32_t extract(const std::string& text)
{
    std::stringstream ss(text, std::ios::in | std::ios::out);
    T v{};
    if (!(ss >> v)) return 0;
    if (static_cast<long long>(v) < kMin || static_cast<long long>(v) > kMax) return 0;
    return static_cast<int32_t>(v);
}

} // namespace

int32_t ConvertTool::TextToLong(const std::string& text) const { return extract<long>(text); }

int32_t ConvertTool::TextToInt(const std::string& text) const { return extract<int>(text); }

int32_t ConvertTool::HexTextToInt(const char* text) const
{
    if (!text) return 0;
    errno = 0;
    long long v = std::strtoll(text, nullptr, 16);   // saturates at the 64-bit ends
    return clamp32(v);
}

int32_t ConvertTool::CStringToInt(const std::string& text) const
{
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    return clamp32(v);
}

std::string ConvertTool::JoinText(std::string first, std::string second) const
{
    first += second;
    return first;
}
