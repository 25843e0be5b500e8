/*
 * Turns a help address into a file path by text work alone. Nothing here looks at the disk, so the
 * result can name a file that does not exist, and the caller has to check.
 */
#include "app/Help_Address.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

bool ends_with_nocase(const std::string& s, const std::string& tail)
{
    if (s.size() < tail.size()) return false;
    // The size test above keeps s.end() - tail.size() inside s. The cast to uint8_t matters
    // because std::tolower is undefined for a negative char.
    return std::equal(tail.begin(), tail.end(), s.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

bool starts_with_nocase(const std::string& s, const std::string& head)
{
    if (s.size() < head.size()) return false;
    return std::equal(head.begin(), head.end(), s.begin(),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

} // namespace

std::string Help_File_Folder(const std::string& chm)
{
    std::string folder = chm;
    if (ends_with_nocase(folder, ".chm")) folder.resize(folder.size() - 4);
    return folder;
}

std::string Help_Address_To_File(const std::string& address)
{
    std::string a = address;
    if (starts_with_nocase(a, Help_Store_Prefix)) a.erase(0, std::char_traits<char>::length(Help_Store_Prefix));
    // Runs before the split because the loop that strips leading separators looks for '/' alone:
    // "X.chm::\a.html" becomes "X.chm::/a.html", is cut into "X" and "a.html", and ends as
    // "X/a.html".
    std::replace(a.begin(), a.end(), '\\', '/');
    const size_t sep = a.find("::");
    // A help file named without a page opens at the start page of its folder.
    if (sep == std::string::npos) {
        if (!ends_with_nocase(a, ".chm")) return a;
        return Help_File_Folder(a) + "/index.html";
    }
    const std::string file = Help_File_Folder(a.substr(0, sep));
    std::string inner = a.substr(sep + 2);
    while (!inner.empty() && inner.front() == '/') inner.erase(0, 1);
    if (inner.empty()) inner = "index.html";
    return file + "/" + inner;
}
