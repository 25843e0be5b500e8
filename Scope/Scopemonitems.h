// The monitor items a scope channel can record, in lists read from the XML catalogue
// files under the program folder ("Data/ScopeMonItems/") or, for EXT channels, built in.
//
// A catalogue: root element / "UserDefine" / "ScopeMonItem" / one "OrigVersion" per list
// (attributes "FWVer", "InherVer", "Type", "MotorType") / "Items" / one element per item
// (attributes "MonIndex", "Scaler", "Format", "Name", optional "CVT"). Elements are found
// by exact name among direct children, the first one counting; other nodes (comments) are
// passed over. "Name" is taken in the encoding the document's XML declaration names,
// UTF-8 when it names none, so a catalogue in a legacy code page must say so in its
// declaration.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ScopeItemParserDLL {

struct MonItem {
    int32_t MonIndex = 0;
    double Scaler = 1.0;
    int32_t CVT = 0;
    // A printf-style text with one floating conversion, kept as the file gives it: it is
    // only ever used through a checked formatter, never handed to printf as it stands.
    std::string Format;
    std::string Name;   // UTF-8

    bool operator==(const MonItem&) const = default;
};

// One cached list, keyed by catalogue code, EXT flag and motor type.
struct SCOPE_MONITEM_SET_DS {
    int32_t Catalog_Code = 0;
    int32_t EXT_Flag = 0;
    int32_t Mon_Type = 0;
    std::vector<MonItem> Items;
};

} // namespace ScopeItemParserDLL

class ScopeMonItems {
public:
    // Fills items for the motor type from the catalogue file the device code chooses
    // ("Scope_Dov_L.xml" for 0x100003, "Scope_Kip.xml" for 0x30012, 0x3001C and 0x3001A,
    // "Scope.xml" for any other code and for every code when common_file is not 0).
    // EXT flag 1 hands the request to Create_EXT_MonItem_List instead. True when the list
    // was filled or the file holds no list for the motor type (the list then unchanged);
    // false after a failure, which is logged (code 411) and put into the message pane.
    // Items completed before a failure stay in the list.
    static bool Load_ScopeMonItems_XML(int32_t ext_flag, int32_t mon_type, int32_t common_file,
                                       uint32_t device_code, std::vector<ScopeItemParserDLL::MonItem>& items);

    // The same walk over a catalogue document held in memory, with the same reporting.
    static bool Load_ScopeMonItems_Text(const char* data, size_t size, int32_t mon_type,
                                        std::vector<ScopeItemParserDLL::MonItem>& items);

    // Empties items, then, for device code 0x30007 with common_file 0, appends the 255
    // numbered items n = 1..255: index n * 256 + 0x7F, name "n". Always true.
    static bool Create_EXT_MonItem_List(int32_t mon_type, std::vector<ScopeItemParserDLL::MonItem>& items,
                                        int32_t common_file, uint32_t device_code);
};
