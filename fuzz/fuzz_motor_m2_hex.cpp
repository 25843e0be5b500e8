// The motor barcode window's byte editor: whatever its hexadecimal cells hold, the bytes
// it collects are the cells' values up to the first empty cell, or nothing with the
// conversion's text. Input: the cells' texts separated by newlines (22 at most).
#include "platform/IniFile.h"
#include "tools/motor/Motor_Barcode_RW_Rules.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> cells(1);
    for (size_t i = 0; i < size && cells.size() <= size_t(barcode_rw::Edit_Max_Chars); ++i) {
        if (data[i] == '\n') cells.emplace_back();
        else cells.back().push_back(char(data[i]));
    }
    if (cells.size() > size_t(barcode_rw::Edit_Max_Chars)) cells.resize(size_t(barcode_rw::Edit_Max_Chars));
    std::vector<uint8_t> bytes;
    std::string error;
    const bool ok = barcode_rw::Collect_M2_Bytes(cells, bytes, error);
    if (bytes.size() > cells.size()) __builtin_trap();
    if (!ok) {
        if (!bytes.empty() || error.rfind("'0x", 0) != 0) __builtin_trap();
        return 0;
    }
    // Every byte collected is its cell's value, and a cell past them is empty (or none).
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string t = cells[i];
        const size_t b = t.find_first_not_of(" \t\r\n");
        t = t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
        int v = 0;
        if (!platform::parse_int_text("0x" + t, v) || uint8_t(v & 0xFF) != bytes[i]) __builtin_trap();
    }
    if (bytes.size() < cells.size() && cells[bytes.size()].find_first_not_of(" \t\r\n") != std::string::npos)
        __builtin_trap();
    const std::string line = barcode_rw::M2_Pane_Line(bytes);
    if (line.rfind("New size=" + std::to_string(bytes.size()) + ", BarCode=", 0) != 0) __builtin_trap();
    return 0;
}
