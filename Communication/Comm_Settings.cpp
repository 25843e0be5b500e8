#include "Communication/Comm_Settings.h"

#include "app/IniCfg.h"
#include "platform/SerialPort.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace {
const char* const kSection = "Comm_Secret";

int read_int(const char* key, int def)
{
    if (!IniCfg::pAppIni) return def;
    return IniCfg::pAppIni->ReadInteger(kSection, key, def);
}
} // namespace

Comm_Scrambler_Params Comm_Settings::Scrambler()
{
    Comm_Scrambler_Params p;
    p.nKeyRotation = read_int("KeyRotation", 5) & 15;
    p.nKeyAddend = uint16_t(read_int("KeyAddend", 0x3A5C));
    p.nByteAddend = uint8_t(read_int("ByteAddend", 0x1D));
    p.nByteShift = read_int("ByteShift", 3) & 7;
    return p;
}

uint16_t Comm_Settings::Drive_USB_VID() { return uint16_t(read_int("DriveUsbVid", 0x3A55)); }
uint16_t Comm_Settings::Drive_USB_PID() { return uint16_t(read_int("DriveUsbPid", 0x0603)); }

namespace {
// The fixed codes of the command register: queries, commands and the done answer. 501 is
// the built-in switch code: no protection or table code may take it.
constexpr uint16_t kDefaultSwitchCode = 501;
constexpr uint32_t kPublicCodes[] = {1, 5, 6, 7, 10, 12, 271, 329, 330, 331, 333, 501, 999};
// Protected access, hidden groups, PR write, burn, data array, private on, private off,
// PM write.
constexpr std::array<uint16_t, 8> kDefaultCodes = {2711, 1123, 1356, 2468, 3579, 4812, 4813, 5217};

bool usable_codes(const std::vector<uint32_t>& v)
{
    if (v.size() != kDefaultCodes.size()) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == 0 || v[i] > 0xFFFF || Comm_Settings::Is_Public_Code(v[i])) return false;
        for (size_t k = 0; k < i; ++k)
            if (v[k] == v[i]) return false;
    }
    return true;
}
} // namespace

bool Comm_Settings::Is_Public_Code(uint32_t v)
{
    return std::find(std::begin(kPublicCodes), std::end(kPublicCodes), v) != std::end(kPublicCodes);
}

std::array<uint16_t, 8> Comm_Settings::Protection_Codes()
{
    if (!IniCfg::pAppIni) return kDefaultCodes;
    const std::string text = IniCfg::pAppIni->ReadString(kSection, "ProtectCodes", "");
    if (text.empty()) return kDefaultCodes;
    std::vector<uint32_t> listed;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        int v = 0;
        if (platform::parse_int_text(item, v)) listed.push_back(uint32_t(v));
    }
    if (!usable_codes(listed)) return kDefaultCodes;
    std::array<uint16_t, 8> codes{};
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = uint16_t(listed[i]);
    return codes;
}

namespace {
// Table write mode, dead-time read mode, keep the table.
constexpr std::array<uint16_t, 3> kDefaultTableCodes = {3217, 3846, 4159};

std::vector<uint32_t> listed_codes(const char* key)
{
    std::vector<uint32_t> listed;
    if (!IniCfg::pAppIni) return listed;
    std::stringstream ss(IniCfg::pAppIni->ReadString(kSection, key, ""));
    std::string item;
    while (std::getline(ss, item, ',')) {
        int v = 0;
        if (platform::parse_int_text(item, v)) listed.push_back(uint32_t(v));
    }
    return listed;
}
} // namespace

std::array<uint16_t, 3> Comm_Settings::Table_Codes()
{
    const std::vector<uint32_t> listed = listed_codes("TableCodes");
    if (listed.size() != kDefaultTableCodes.size()) return kDefaultTableCodes;
    for (size_t i = 0; i < listed.size(); ++i) {
        const uint32_t v = listed[i];
        if (v == 0 || v > 0xFFFF || Is_Public_Code(v) || Is_Protection_Code(v)) return kDefaultTableCodes;
        for (size_t k = 0; k < i; ++k)
            if (listed[k] == v) return kDefaultTableCodes;
    }
    return {uint16_t(listed[0]), uint16_t(listed[1]), uint16_t(listed[2])};
}

bool Comm_Settings::Is_Table_Code(uint32_t v)
{
    for (uint16_t c : Table_Codes())
        if (c == v) return true;
    return false;
}

bool Comm_Settings::Is_Protection_Code(uint32_t v)
{
    for (uint16_t c : Protection_Codes())
        if (c == v) return true;
    return false;
}

uint16_t Comm_Settings::Switch_Code()
{
    if (!IniCfg::pAppIni) return kDefaultSwitchCode;
    int v = 0;
    if (!platform::parse_int_text(IniCfg::pAppIni->ReadString(kSection, "SwitchCode", ""), v)) return kDefaultSwitchCode;
    if (v <= 0 || v > 0xFFFF || Is_Protection_Code(uint32_t(v)) || Is_Table_Code(uint32_t(v))) return kDefaultSwitchCode;
    if (v != kDefaultSwitchCode && Is_Public_Code(uint32_t(v))) return kDefaultSwitchCode;
    return uint16_t(v);
}

bool Comm_Settings::Is_Switch_Code(uint32_t v) { return v == Switch_Code(); }

namespace {
constexpr uint16_t kDefaultSoftInputCode = 402;
} // namespace

uint16_t Comm_Settings::Soft_Input_Code()
{
    if (!IniCfg::pAppIni) return kDefaultSoftInputCode;
    int v = 0;
    if (!platform::parse_int_text(IniCfg::pAppIni->ReadString(kSection, "SoftInputCode", ""), v))
        return kDefaultSoftInputCode;
    if (v <= 0 || v > 0xFFFF || Is_Protection_Code(uint32_t(v)) || Is_Table_Code(uint32_t(v)) ||
        Is_Switch_Code(uint32_t(v)) || Is_Public_Code(uint32_t(v)) || v == 400 || v == 406)   // the DO modes
        return kDefaultSoftInputCode;
    return uint16_t(v);
}

bool Comm_Settings::Is_Soft_Input_Code(uint32_t v) { return v == Soft_Input_Code(); }

namespace {
// Encoder-access code 1, code 2, the barcode area's unlock word, the unlock mask.
constexpr std::array<uint16_t, 4> kDefaultEncoderCodes = {6217, 6342, 0x4D3A, 0x0C30};
} // namespace

std::array<uint16_t, 4> Comm_Settings::Encoder_Codes()
{
    const std::vector<uint32_t> listed = listed_codes("EncoderCodes");
    if (listed.size() != kDefaultEncoderCodes.size()) return kDefaultEncoderCodes;
    for (size_t i = 0; i < listed.size(); ++i) {
        const uint32_t v = listed[i];
        if (v == 0 || v > 0xFFFF || Is_Public_Code(v) || Is_Protection_Code(v) || Is_Table_Code(v) ||
            Is_Switch_Code(v))
            return kDefaultEncoderCodes;
        for (size_t k = 0; k < i; ++k)
            if (listed[k] == v) return kDefaultEncoderCodes;
    }
    return {uint16_t(listed[0]), uint16_t(listed[1]), uint16_t(listed[2]), uint16_t(listed[3])};
}

bool Comm_Settings::Is_Encoder_Access_Code(uint32_t v)
{
    const auto c = Encoder_Codes();
    return v == c[0] || v == c[1];
}

bool Comm_Settings::Is_Encoder_Unlock_Word(uint32_t v) { return v == Encoder_Codes()[2]; }

namespace {
constexpr std::array<uint16_t, 2> kDefaultEepromCodes = {6511, 6522};
} // namespace

std::array<uint16_t, 2> Comm_Settings::Eeprom_Codes()
{
    const std::vector<uint32_t> listed = listed_codes("EepromCodes");
    if (listed.size() != kDefaultEepromCodes.size()) return kDefaultEepromCodes;
    const auto enc = Encoder_Codes();
    for (size_t i = 0; i < listed.size(); ++i) {
        const uint32_t v = listed[i];
        if (v == 0 || v > 0xFFFF || Is_Public_Code(v) || Is_Protection_Code(v) || Is_Table_Code(v) ||
            Is_Switch_Code(v) || std::find(enc.begin(), enc.end(), v) != enc.end())
            return kDefaultEepromCodes;
        for (size_t k = 0; k < i; ++k)
            if (listed[k] == v) return kDefaultEepromCodes;
    }
    return {uint16_t(listed[0]), uint16_t(listed[1])};
}

bool Comm_Settings::Is_Eeprom_Code(uint32_t v)
{
    const auto c = Eeprom_Codes();
    return v == c[0] || v == c[1];
}

void Comm_Settings::Load_Port_Map()
{
    // A port entered into APP.ini while the program runs is listed by the next search. The
    // file is read into a copy of this call's own: a link's thread searches the ports too,
    // while the window thread may load the settings anew (a new main window, a language
    // switch) and free the shared object under it.
    const std::filesystem::path at = IniCfg::App_Ini_Path();
    if (at.empty()) return;
    const platform::IniFile file(at);
    // The ports the program holds (its own entries not yet written too), then the file's.
    auto entries = IniCfg::App_Ini_Section_Values("PortMap");
    const auto in_file = file.ReadSectionValues("PortMap");
    entries.insert(entries.end(), in_file.begin(), in_file.end());
    for (const auto& [key, path] : entries) {
        int n = 0;
        if (platform::parse_int_text(key, n) && n > 0 && !path.empty()) platform::register_port_path(n, path);
    }
}
