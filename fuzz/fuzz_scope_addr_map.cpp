// The linker map reader on any bytes, then the address conversion of texts taken from the
// same input: every listed symbol converts to its own address, every listed address to a
// name, and a conversion of any line ends in true or false without touching memory it
// does not own.
#include "Scope/Scope_Addr_Map_Hash.h"
#include "fuzz_temp_folders.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Quiet_Ui ui;
    static const bool once = [] {
        Fuzz_Temp_Folders("scope_addr_map");
        platform::set_ui(&ui);
        return true;
    }();
    (void)once;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CSCP_ADDR_MAP map;
    map.Fill_From_Map_Text(text);
    if (!map.bMapLoaded) return 0;
    int32_t v = 0;
    std::string addr, name;
    for (const auto& [sym, hex] : map.pNameList->Entries()) {
        if (sym.empty() || sym.find('+') != std::string::npos) continue;
        if (map.pNameList->Value_Of(sym) != hex) continue;   // a later duplicate
        int whole = 0;
        if (platform::parse_int_text(sym, whole)) continue;  // a number is read as one
        if (map.Cvt_Map_Addr_Hex_And_Name(sym, v, addr, name)) check(addr == "0x" + hex && name == sym);
        else check(hex.empty() || !platform::parse_int_text("0x" + hex, whole));
    }
    for (const auto& [hex, sym] : map.pAddrList->Entries()) {
        const bool hex8 = hex.size() == 8 && std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); });
        const bool ok = map.Cvt_Map_Addr_Hex_And_Name("0x" + hex, v, addr, name);
        if (!hex8) continue;
        std::string lower = hex;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        check(ok && addr == "0x" + lower && !name.empty());
        (void)sym;
    }
    // Each line of the input as an item text.
    size_t pos = 0;
    for (int n = 0; n < 64 && pos < text.size(); ++n) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        map.Cvt_Map_Addr_Hex_And_Name(std::string(text.substr(pos, end - pos)), v, addr, name);
        pos = end + 1;
    }
    return 0;
}
