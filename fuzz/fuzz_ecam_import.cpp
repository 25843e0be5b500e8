// The E-CAM editor's position-list import from any bytes, with every separator choice and
// any range: no token holds a separator, the tokens joined again hold every other byte in
// order, and no text is placed beyond the table's last point.
#include "Motion/Ecam_Edit_Rules.h"
#include "fuzz_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Reader r(data, size);
    static const char* const items[] = {"Tab", "New Line", "Space", "|", ",", "#x", ""};
    const int item = r.small(0, 6);
    const char sep = ecam_edit::Import_Separator(item, items[item]);
    const int points = r.small(0, 40);
    const int from = int(int8_t(r.byte()));
    const int to = int(int8_t(r.byte()));
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> tokens = ecam_edit::Import_Tokens(bytes, sep);
    std::string joined, kept;
    for (const std::string& t : tokens) {
        if (t.empty()) std::abort();
        for (char c : t)
            if (c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == sep) std::abort();
        joined += t;
    }
    for (char c : bytes)
        if (!(c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == sep)) kept.push_back(c);
    if (joined != kept) std::abort();
    std::vector<std::string> row(size_t(points), "x");
    ecam_edit::Place_Tokens(row, tokens, from, to);
    if (row.size() != size_t(points)) std::abort();
    return 0;
}
