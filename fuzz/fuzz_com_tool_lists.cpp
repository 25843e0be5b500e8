// The communication tool's readers of what the engineer types, on arbitrary texts: the
// comma-separated list and each of its items as a number. The list must account for every
// character that is neither a comma nor a blank, in order, with no item holding either,
// and at least one item per comma plus one; a number read must come back the same from its
// own decimal text, and nothing but std::invalid_argument may leave the reader.
#include "tools/comtool/Com_Tool_Lists.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> items = com_tool::Split_List(text);
    std::string kept, joined;
    size_t commas = 0;
    for (char c : text) {
        if (c == ',') ++commas;
        else if (!std::isspace(static_cast<unsigned char>(c))) kept.push_back(c);
    }
    if (items.size() < commas + 1) std::abort();
    for (const std::string& item : items) {
        for (char c : item)
            if (c == ',' || std::isspace(static_cast<unsigned char>(c))) std::abort();
        joined += item;
        try {
            const long long v = com_tool::Parse_Number(item);
            if (v > (1LL << 45) || v < -(1LL << 45)) std::abort();
            if (com_tool::Parse_Number(std::to_string(v)) != v) std::abort();
        } catch (const std::invalid_argument&) {
            // Not a number: the tool shows the text and sends nothing.
        }
    }
    if (joined != kept) std::abort();
    return 0;
}
