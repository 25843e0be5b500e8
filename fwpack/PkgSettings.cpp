#include "fwpack/PkgSettings.h"

#include <fstream>
#include <system_error>

namespace fwpack {

namespace {

std::string_view Trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

bool IsValidPassword(std::string_view password)
{
    if (password.size() != kPasswordLength) return false;
    for (char c : password)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

std::string ReadPasswordSetting(const std::filesystem::path& settingsFile)
{
    std::ifstream in(settingsFile, std::ios::binary);
    if (!in) return {};
    std::string line;
    bool inSection = false;
    std::string value;
    bool found = false;
    while (std::getline(in, line)) {
        const std::string_view text = Trim(line);
        if (text.empty() || text.front() == ';' || text.front() == '#') continue;
        if (text.front() == '[') {
            const size_t end = text.find(']');
            inSection = end != std::string_view::npos && SameName(Trim(text.substr(1, end - 1)), kPasswordSection);
            continue;
        }
        const size_t eq = text.find('=');
        if (!inSection || eq == std::string_view::npos || found) continue;
        if (SameName(Trim(text.substr(0, eq)), kPasswordKey)) {
            value = std::string(Trim(text.substr(eq + 1)));
            found = true;
        }
    }
    if (!found || !IsValidPassword(value)) return {};
    return value;
}

std::filesystem::path ProgramFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

} // namespace fwpack
