#include "Communication/Comm_Settings.h"

#include "app/IniCfg.h"
#include "platform/SerialPort.h"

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

std::vector<uint32_t> Comm_Settings::Protection_Codes()
{
    // Protected access, hidden groups, PR write, burn, data array, private on, private
    // off, PM write.
    static const uint32_t defaults[] = {2711, 1123, 1356, 2468, 3579, 4812, 4813, 5217};
    std::vector<uint32_t> codes(std::begin(defaults), std::end(defaults));
    if (!IniCfg::pAppIni) return codes;
    std::string text = IniCfg::pAppIni->ReadString(kSection, "ProtectCodes", "");
    if (text.empty()) return codes;
    codes.clear();
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        int v = 0;
        if (platform::parse_int_text(item, v)) codes.push_back(uint32_t(v));
    }
    return codes;
}

void Comm_Settings::Load_Port_Map()
{
    if (!IniCfg::pAppIni) return;
    for (const auto& [key, path] : IniCfg::pAppIni->ReadSectionValues("PortMap")) {
        int n = 0;
        if (platform::parse_int_text(key, n) && n > 0 && !path.empty()) platform::register_port_path(n, path);
    }
}
