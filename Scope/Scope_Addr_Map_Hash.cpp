// The linker map's symbol lists and the address conversion (see the header).
#include "Scope/Scope_Addr_Map_Hash.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <source_location>

namespace {
// The unsigned char parameter matters: passing a negative char to toupper is undefined behaviour.
std::string map_upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}
// Always eight lower-case digits without a prefix, so 255 gives "000000ff". This is the form in
// which addresses are looked up in pAddrList.
std::string map_hex8(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", unsigned(v));
    return buf;
}
// A whole integer: decimal, or hexadecimal after "0x" or "$".
bool map_whole_int(const std::string& t, int& v)
{
    // Text that starts with x is refused here, so a symbol such as "xA" goes to the name lookup
    // instead of being tried as a number.
    if (t.empty() || t[0] == 'x' || t[0] == 'X') return false;
    return platform::parse_int_text(t, v) && t.find_first_of(" \t") == std::string::npos;
}
} // namespace

void Scope_Hashed_List::Add(const std::string& key, const std::string& value)
{
    // Must run before the entry is appended, while the size is still the new entry's index.
    // try_emplace keeps an existing key, so the first of several equal names wins, whatever their
    // case.
    first_.try_emplace(map_upper(key), entries_.size());
    entries_.emplace_back(key, value);
}

std::string Scope_Hashed_List::Value_Of(const std::string& key) const
{
    const auto it = first_.find(map_upper(key));
    // An unknown key gives an empty string, which callers take as not found.
    return it == first_.end() ? std::string() : entries_[it->second].second;
}

void Scope_Hashed_List::Clear()
{
    // Both go together, since first_ holds indexes into entries_.
    entries_.clear();
    first_.clear();
}

// Accepts a number, a symbol or symbol+offset. The outputs are written only on success; false
// leaves them as they were.
bool CSCP_ADDR_MAP::Cvt_Map_Addr_Hex_And_Name(const std::string& text, int32_t& value, std::string& addr_text,
                                              std::string& name)
{
    try {
        int v = 0;
        if (map_whole_int(text, v)) {
            value = v;
            // 4096 gives "0x00001000", and -1 wraps to "0xffffffff".
            addr_text = "0x" + map_hex8(uint32_t(v));
            const std::string sym = pAddrList ? pAddrList->Value_Of(map_hex8(uint32_t(v))) : std::string();
            name = sym.empty() ? addr_text : sym;
            return true;
        }
        const size_t plus = text.find('+');
        const std::string symbol = plus == std::string::npos ? text : text.substr(0, plus);
        const std::string addr = pNameList ? pNameList->Value_Of(symbol) : std::string();
        if (addr.empty()) return false;
        int base = 0;
        if (!platform::parse_int_text("0x" + addr, base)) throw platform::app_error("Bad map address " + addr);
        if (plus == std::string::npos) {
            addr_text = "0x" + addr;
        } else {
            int offset = 0;
            const std::string off = text.substr(plus + 1);
            if (!platform::parse_int_text(off, offset)) throw platform::app_error("'" + off + "' is not a valid integer value");
            // The address is 32 bits wide: a sum outside it names no word of the drive.
            const int64_t sum = int64_t(uint32_t(base)) + offset;
            if (sum < 0 || sum > 0xFFFFFFFFll) throw platform::app_error("Address out of range: " + text);
            addr_text = "0x" + map_hex8(uint32_t(sum));
        }
        name = text;
        value = base;
        // Replaces the base with the final address: a symbol at 00001000 with "+4" gives
        // "0x00001004" and 4100.
        platform::parse_int_text(addr_text, value);
        return true;
    } catch (const std::exception& e) {
        char line[512];
        const std::source_location here = std::source_location::current();
        const std::string method(ErrMsg::Function_Name(here.function_name()));
        std::snprintf(line, sizeof line, "LogErr: %s in [%s]::%s #Line%d", e.what(), "Scope_Addr_Map_Hash.cpp",
                      method.c_str(), static_cast<int>(here.line()));
        ErrMsg::Log_Trace(line);
        Add_Msg_Time(line);
    }
    return false;
}
