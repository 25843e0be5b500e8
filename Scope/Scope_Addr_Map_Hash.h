// The firmware linker map's global symbols in two hashed lists, name to address and address
// to name, and the conversion of what the user types into an address channel's item box (a
// number, a symbol, or a symbol plus an offset) into its address, address text and name.
// The scope window embeds one and reads the map file named by [Scope] Addr_Map_File of
// APP.ini in its set-up.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Entries "key=value" in file order, duplicates kept; a lookup ignores letter case and the
// first entry of a key wins; a missing key gives an empty text.
class Scope_Hashed_List {
public:
    void Add(const std::string& key, const std::string& value);
    std::string Value_Of(const std::string& key) const;
    size_t Count() const { return entries_.size(); }
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }
    void Clear();

private:
    std::vector<std::pair<std::string, std::string>> entries_;
    std::unordered_map<std::string, size_t> first_;   // upper-cased key -> entry
};

class CSCP_ADDR_MAP {
public:
    CSCP_ADDR_MAP() = default;
    CSCP_ADDR_MAP(const CSCP_ADDR_MAP&) = delete;
    CSCP_ADDR_MAP& operator=(const CSCP_ADDR_MAP&) = delete;

    bool bMapLoaded = false;
    std::unique_ptr<Scope_Hashed_List> pNameList;   // symbol = eight hex digits
    std::unique_ptr<Scope_Hashed_List> pAddrList;   // eight hex digits = symbol
    std::array<std::string, 8> Reserved1{};
    std::array<std::string, 8> Reserved2{};

    // Reads the map file. True also when the file is missing (then nothing is loaded);
    // false only after an error (an unreadable file), with the error line in the log and
    // the message pane.
    bool Construct_Map_Hash();
    // Fills both lists from the text of a map: the global-symbol listings under their two
    // headings. A text lacking either heading leaves the map unloaded.
    void Fill_From_Map_Text(std::string_view text);
    // The map file: [Scope] Addr_Map_File of APP.ini, relative names (the default
    // "map/cpu2.map" among them) in the user data folder.
    static std::filesystem::path Map_File_Path();

    // The item text as an address: value, "0x%08x" text and the name to show. False for a
    // symbol the map lacks, an offset that is no number, or a symbol plus offset outside
    // 0 to 0xFFFFFFFF (with the error line in the log and the message pane).
    bool Cvt_Map_Addr_Hex_And_Name(const std::string& text, int32_t& value, std::string& addr_text, std::string& name);
};
