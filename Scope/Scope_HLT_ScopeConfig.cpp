#include "Scope/Scope_HLT_ScopeConfig.h"

#include "app/ErrMsg.h"
#include "app/Num_Utils.h"
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// C atol: leading white space, an optional sign, decimal digits up to the first other
// character, 0 without digits; the value stops at the ends of the 32-bit range.
int32_t atol32(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && is_c_space(s[i])) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (v <= 1LL << 32) v = v * 10 + (s[i] - '0');
    return Clamp_To_Int32(neg ? -v : v);
}

// C strtol with base 0 (a "0x" prefix hexadecimal, a leading 0 octal), stopping at the
// ends of the 32-bit range. The text ends at its first zero byte, as in C.
int32_t strtol0_32(const std::string& s)
{
    errno = 0;
    const long long v = std::strtoll(s.c_str(), nullptr, 0);
    return Clamp_To_Int32(v);
}

int32_t sample_size_of(const std::string& field)
{
    size_t b = 0, e = field.size();
    while (b < e && is_c_space(field[b])) ++b;
    while (e > b && is_c_space(field[e - 1])) --e;
    const std::string name = field.substr(b, e - b);
    if (name == "int8" || name == "uint8") return 1;
    // A boolean sample takes a 16-bit word in the stream.
    if (name == "int16" || name == "uint16" || name == "boolean") return 2;
    if (name == "int32" || name == "uint32" || name == "float32" || name == "float") return 4;
    if (name == "int64" || name == "uint64" || name == "float64" || name == "double") return 8;
    return 0;
}

} // namespace

bool Scope_HLT_ScopeConfig::load_one_line_string(std::string line)
{
    try {
        HLT_CFG_ROW_ITEM row;
        size_t pos = 0;
        while (pos < line.size()) {
            const size_t comma = line.find(',', pos);
            if (comma == std::string::npos) {
                row.vFields.push_back(line.substr(pos));
                pos = line.size();
            } else {
                row.vFields.push_back(line.substr(pos, comma - pos));
                pos = comma + 1;
            }
        }
        if (line.empty() || line.back() == ',') row.vFields.emplace_back();
        vRows.push_back(std::move(row));
        return true;
    } catch (...) {
        return false;
    }
}

std::string Scope_HLT_ScopeConfig::make_one_line_string(int32_t row) const
{
    if (row < 0 || size_t(row) >= vRows.size()) return {};
    std::string s;
    const auto& f = vRows[size_t(row)].vFields;
    for (size_t i = 0; i < f.size(); ++i) {
        if (i) s += ',';
        s += f[i];
    }
    return s;
}

void Scope_HLT_ScopeConfig::readNextRow(std::istream& in)
{
    try {
        std::string line;
        std::getline(in, line);
        // A CR just before the LF belongs to the line end.
        if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
        load_one_line_string(std::move(line));
    } catch (...) {
        // the line is dropped
    }
}

bool Scope_HLT_ScopeConfig::load_file(const std::filesystem::path& path)
{
    try {
        vRows.clear();
        // A folder opens for reading here, but holds no lines.
        if (std::filesystem::is_directory(path)) return false;
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) return false;
        // The remainder after the last line end is read as one more line, so a file
        // ending in a line end gives one more row holding an empty field.
        int32_t line = 0;
        do {
            readNextRow(in);
            Add_Msg_Time("B:" + make_one_line_string(line++));
        } while (in.good());
        return true;
    } catch (...) {
        return false;
    }
}

bool Scope_HLT_ScopeConfig::save_as_csv_file(const std::filesystem::path& path) const
{
    // Written whole into a new file beside the target and renamed over it, so that a
    // failure at any step leaves the target as it was.
    try {
        std::string data;
        for (size_t i = 0; i < vRows.size(); ++i) data += make_one_line_string(int32_t(i)) + "\r\n";
        if (path.filename().empty()) return false;
        return platform::write_whole_file(path.string(), data);
    } catch (...) {
        return false;
    }
}

int32_t Scope_HLT_ScopeConfig::get_ch_count() const { return atol32(vRows.at(0).vFields.at(1)); }

int32_t Scope_HLT_ScopeConfig::get_scope_type() const
{
    if (vRows.empty()) return 0;
    const std::string& f = vRows[0].vFields.at(2);
    return f.find("0x") != std::string::npos ? strtol0_32(f) : atol32(f);
}

int32_t Scope_HLT_ScopeConfig::get_header_value() const
{
    const auto& h = vRows.at(0).vFields;
    return h.size() < 4 ? 0 : atol32(h[3]);
}

int32_t Scope_HLT_ScopeConfig::convert_type_to_scp_type(int32_t code)
{
    if (code >= 5 && code <= 10) return 920 + (code - 5);
    if (code >= 32 && code <= 39) return 820 + (code - 32);
    if (code == 48) return 848;
    return -1;
}

bool Scope_HLT_ScopeConfig::is_hllt_type() const { return get_scope_type() >= 32; }

bool Scope_HLT_ScopeConfig::is_t30_type() const { return get_scope_type() == 48; }

int32_t Scope_HLT_ScopeConfig::get_sample_byte_size() const
{
    try {
        const int32_t n = get_ch_count();
        if (!is_hllt_type()) return 4096;
        if (n <= 0) return 0;
        if (size_t(n) >= vRows.size()) return 0;   // fewer than n channel rows
        int64_t sum = 0;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t b = sample_size_of(vRows[size_t(k) + 1].vFields.at(4));
            if (b == 0) return 0;
            sum += b;
        }
        return sum > INT32_MAX ? 0 : int32_t(sum);
    } catch (...) {
        return 0;
    }
}

int32_t Scope_HLT_ScopeConfig::calc_data_size(int32_t frame_span, int32_t rate_hz) const
{
    try {
        if (!is_hllt_type()) return 4096;
        // Formed wide enough for any arguments; a size beyond the 32-bit range is no size.
        const __int128 bytes = __int128(get_sample_byte_size()) * frame_span * rate_hz / 1000;
        if (bytes > INT32_MAX || bytes < INT32_MIN) return 0;
        return int32_t(bytes);
    } catch (...) {
        return 0;
    }
}

bool Scope_HLT_ScopeConfig::get_ch_setup(uint32_t ch, HLT_CFG_ROW_ITEM& row) const
{
    if (uint64_t(ch) + 1 >= vRows.size()) return false;
    row = vRows[size_t(ch) + 1];
    return true;
}
