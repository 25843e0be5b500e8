#include "tools/motor/Motor_Barcode_RW_Rules.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/IniFile.h"
#include "device/Encoder_Barcode_Access.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace barcode_rw {

namespace {

std::string trimmed(const std::string& s)
{
    const char* blanks = " \t\r\n";
    const size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

std::string not_an_integer(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

std::atomic<int> g_company_shown{0};

} // namespace

std::string Cell_Text(uint8_t b)
{
    char t[4];
    std::snprintf(t, sizeof t, "%01X", unsigned(b));
    return t;
}

std::string Pane_Line(const uint8_t* bytes, int count)
{
    std::string line;
    for (int k = 0; k < count; ++k) line += Cell_Text(bytes[k]) + ",";
    return line;
}

std::string Barcode_Text(const uint8_t* bytes, int size)
{
    if (!bytes || size <= 0) return {};   // an empty buffer may have no storage at all
    const void* zero = std::memchr(bytes, 0, size_t(size));
    const size_t n = zero ? size_t(static_cast<const uint8_t*>(zero) - bytes) : size_t(size);
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

std::string Byte_Size_Text(int chars, int32_t company)
{
    return std::to_string(chars) + "/" + std::to_string(Get_Barcode_Max_Size(company));
}

bool Shows_Axis_Tabs(int32_t dev01_code) { return dev01_code == Three_Axis_Dev01_Code; }

bool Write_Interval(bool ticked, const std::string& typed, int& interval_ms, std::string& error)
{
    if (!ticked) {
        interval_ms = 1;
        return true;
    }
    const std::string t = trimmed(typed);
    int v = 0;
    if (!platform::parse_int_text(t, v)) {
        error = not_an_integer(t);
        return false;
    }
    interval_ms = v;
    return true;
}

std::string M2_Hex_Text(uint8_t b)
{
    char t[4];
    std::snprintf(t, sizeof t, "%02X", unsigned(b));
    return t;
}

bool Collect_M2_Bytes(const std::vector<std::string>& hex_cells, std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    for (const std::string& cell : hex_cells) {
        const std::string t = trimmed(cell);
        if (t.empty()) break;
        const std::string text = "0x" + t;
        int v = 0;
        if (!platform::parse_int_text(text, v)) {
            error = not_an_integer(text);
            bytes.clear();
            return false;
        }
        bytes.push_back(uint8_t(v & 0xFF));
    }
    return true;
}

std::string M2_Pane_Line(const std::vector<uint8_t>& bytes)
{
    // The bytes as the zero-terminated text they form.
    return "New size=" + std::to_string(bytes.size()) + ", BarCode=" +
           Barcode_Text(bytes.data(), int(bytes.size()));
}

int Next_Company_Shown() { return ++g_company_shown; }

bool Write_Barcode_For_Company(DEVICE_CMD* device, int axis, int32_t company, const std::vector<uint8_t>& bytes,
                               int interval_ms, bool set_scmd)
{
    // The writers take at least their terminating zero's room.
    std::vector<char> data(bytes.begin(), bytes.end());
    data.push_back(0);
    const int length = int(bytes.size());
    switch (company) {
    case enc_company::Tav: return Write_Barcode_Tav(device, axis, data.data(), interval_ms, set_scmd, length);
    case enc_company::Nikon: return Write_Barcode_Nikon(device, axis, data.data(), length);
    case enc_company::Vel: return Write_Barcode_Vel(device, axis, data.data(), set_scmd, length);
    default:
        ErrMsg::Last_Err_Text = std::string("Don't support this type of encoder!");
        return false;
    }
}

std::string Write_Ok_Text(int barcode_rule_type)
{
    std::string t = "Write BarCode OK!  ";
    if (barcode_rule_type == 3)
        t += IniCfg::Get_Msg("MotorBarCodeRW_F", 1, "Please reboot the Device!! (驅動器請重新上電)");
    return t;
}

} // namespace barcode_rw
