#include "param/Fieldbus_Page_Rules.h"

#include "param/Helper_Page_Rules.h"

#include <cstdio>

namespace fieldbus_page {

namespace {
uint32_t digit(uint32_t value, int index, int shift)
{
    if (index < 0 || index > 15) return value;
    return (value & ~(0xFu << shift)) | (uint32_t(index) << shift);
}
} // namespace

uint32_t Compose_P3001(uint32_t value, int x, int z, bool canopen)
{
    // The masks keep digits Y and U (and Z without CANopen) and clear bits 16-31.
    uint32_t v = value & 0xFFFFu;
    v = digit(v, x, 0);
    if (canopen) v = digit(v, z, 8);
    return v;
}

uint32_t Compose_P5003_B(uint32_t value, int b) { return digit(value, b, 20); }

std::optional<int32_t> Whole_Value(int index)
{
    if (index < 0) return std::nullopt;
    return index;
}

std::string No_Choice_Text(const char* para) { return std::string(para) + " : no item is chosen"; }

int Shown_Item(uint32_t value, int shift, int count)
{
    const int d = int((value >> shift) & 0xF);
    return d < count ? d : -1;
}

bool Shows_Stop(uint32_t p3003) { return (p3003 & 0xF) != 0; }

std::string P5003_Item_Text(int i, const std::string& value_text, const std::string& name_text)
{
    char head[16];
    std::snprintf(head, sizeof head, "AC%.2d : ", i);
    return head + value_text + "(" + name_text + ")";
}

std::string Card_Status_Text(int32_t code)
{
    switch (code) {
    case 0: return "[0] No error!";
    case 75: return "[75][ECFF] Incorrect factory parameters default setting";
    case 76: return "[76][ECiF] Serious internal error";
    case 80: return "[80][ECEF] Ethernet connection error";
    case 81: return "[81][ECto] Communication timeout between Mk7-CM and Mk7";
    case 83: return "[83][ECrF] Reset Mk7-CM to default setting ";
    case 84: return "[84][ECo0] Exceeds max. number of communications in Modbus TCP";
    case 85: return "[85][ECo1] Exceeds max. number of communications ini EtherNet/IP";
    case 86:
        return "[86][ECiP] IP configuration error:\t- Default Gateway address must match subnet of IP address or be "
               "set to 0.0.0.0\t- no IP or IP duplicate.";
    case 89: return "[89][Eccb] Loss of communication between Communication Card and Servo";
    default: return "[" + std::to_string(code) + "] unknown code!";
    }
}

bool Card_Status_Is_Error(int32_t code) { return code != 0; }

Octet_Check Check_Octets(const std::array<std::string, 12>& texts)
{
    static const char* const group_error[3] = {"IP Address range : 0~255", "Net Mask range : 0~255",
                                               "Gateway range : 0~255"};
    Octet_Check c;
    std::array<int32_t, 12> v{};
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::optional<int64_t> n = helper_page::Parse_Number(texts[i]);
        if (!n) {
            c.error = helper_page::Not_Integer_Text(texts[i]);
            return c;
        }
        if (*n < 0 || *n > 255) {
            c.error = group_error[i / 4];
            return c;
        }
        v[i] = int32_t(*n);
    }
    c.values = v;
    return c;
}

Int_Check Check_Int(std::string_view text, int64_t min, int64_t max, const char* para)
{
    Int_Check c;
    const std::optional<int64_t> n = helper_page::Parse_Number(text);
    if (!n) {
        c.error = std::string(para) + " : " + helper_page::Not_Integer_Text(text);
        return c;
    }
    if (*n < min || *n > max) {
        c.error = std::string(para) + " : Out of range! (" + std::to_string(min) + " ~ " + std::to_string(max) + ")";
        return c;
    }
    c.value = int32_t(*n);
    return c;
}

} // namespace fieldbus_page
