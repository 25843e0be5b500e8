/*
 * Packs a drive parameter or a monitor item into one 16-bit code, unpacks it again, and moves
 * arrays of such codes between a store and an ini-style project file. A saved project holds codes
 * but no texts, so descriptions must be looked up again after a load.
 */
#include "tools/eds/EDS_Items.h"

#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace eds {

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string key(const char* prefix, int i) { return prefix + std::to_string(i); }

void read_codes(const platform::IniFile& ini, Item_Store& store)
{
    // A key absent from the file gives code 0, which Decode reads as parameter group 0, index 0,
    // not as an empty item.
    for (int i = 0; i < Item_Count; ++i) {
        store.In_Value[size_t(i)] = uint16_t(ini.ReadInteger("IN_VALUE", key("IN_", i), 0));
        store.Out_Value[size_t(i)] = uint16_t(ini.ReadInteger("OUT_VALUE", key("OUT_", i), 0));
    }
}

} // namespace

// Group 2, index 5 gives 2 * 256 + 10 = 522 (0x020A); Decode takes 2 from bits 8-11 and 10 / 2 = 5
// from the low byte.
uint16_t Param_Code(int group, int index) { return uint16_t(group * 256 + index * 2); }
uint16_t Mon_Code(int number) { return uint16_t(number + 4096); }
bool Param_Fits(int group, int index) { return group >= 0 && group <= Max_Group && index >= 0 && index <= Max_Index; }

Item Decode(uint16_t code)
{
    Item it;
    // The empty code has to be tested first: bit 12 is set in it too, so the next test would make
    // it monitor item 4095.
    if (code == Empty_Code) {
        it.monitor = true;
        it.number = -1;
    } else if ((code & 0x1000) == 0x1000) {
        it.monitor = true;
        it.number = code & 0x0FFF;
    } else if ((code & 0x0E00) == 0x0E00) {
        it.monitor = true;
        // Mon_Code(-1) gives 4095 (0x0FFF), and 4095 - 4096 brings back -1.
        it.number = (code & 0x0FFF) - 4096;
    } else {
        it.group = (code & 0x0F00) >> 8;
        it.index = (code & 0x00FF) / 2;
    }
    return it;
}

Item_Store& Store()
{
    static Item_Store s;
    return s;
}

bool Save_Project(const std::string& path, const std::string& app_title, const Item_Store& store, std::string& error)
{
    try {
        platform::IniFile ini(path);
        ini.WriteString("INFO", "APP", app_title);
        ini.WriteString("INFO", "VER", "1");
        for (int i = 0; i < Item_Count; ++i) {
            ini.WriteString("IN_VALUE", key("IN_", i), std::to_string(store.In_Value[size_t(i)]));
            ini.WriteString("OUT_VALUE", key("OUT_", i), std::to_string(store.Out_Value[size_t(i)]));
        }
        return platform::write_whole_file(path, ini.Serialize(), &error);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool Load_Project(const std::string& path, Item_Store& store, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "The file doesn't exist!";
        return false;
    }
    platform::IniFile ini(path);
    if (!ini.loaded()) {
        error = "Unable to read " + path;
        return false;
    }
    // The store is touched only after both checks pass, so a file that is missing or unreadable
    // leaves the old codes in place.
    read_codes(ini, store);
    return true;
}

std::string Project_Path(const std::string& chosen)
{
    return lower(chosen).find(".edc") != std::string::npos ? chosen : chosen + ".edc";
}

std::string Sheet_Path(const std::string& chosen)
{
    const std::filesystem::path p(chosen);
    const std::string name = p.filename().string();
    // "Motor.EDS" becomes "motor.eds", while plain "Motor" becomes "Motor.eds" with its case kept.
    if (lower(name).find(".eds") == std::string::npos) return chosen + ".eds";
    return (p.parent_path() / lower(name)).string();
}

} // namespace eds
