// PublicTool's part-code lists and the operations on barcodes, type codes and the names
// of link settings and PLC outputs.
//
// The part codes are the product family's own. Their layout matters to the classifier:
// the single code of list 163 begins with the prefix of 162, and five of the six codes of
// list 166 begin with the prefix of 165, so those lists must be tried before the prefixes;
// no code of a list tried after the prefixes begins with one of them.
#include "public/general/PublicTool.h"

#include "platform/Clock.h"

#include <cstdlib>
#include <ctime>
#include <limits>
#include <utility>

namespace {

// Encoder type codes of the pair list, in the order of their first appearance.
#define ENC_TYPE_1 "ENC1A"
#define ENC_TYPE_2 "ENC2B"
#define ENC_TYPE_3 "ENC3C"

bool is_code_char(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z'); }

} // namespace

PublicTool::PublicTool()
    : PairList{"V146K001," ENC_TYPE_1, "V100K001," ENC_TYPE_2, "V101K001," ENC_TYPE_3, "V101K002," ENC_TYPE_3,
               "V146K002," ENC_TYPE_1, "V101K003," ENC_TYPE_3, "V101K004," ENC_TYPE_3, "V100K002," ENC_TYPE_2,
               "V101K005," ENC_TYPE_3, "V146K003," ENC_TYPE_1, "V101K006," ENC_TYPE_3, "V111K001," ENC_TYPE_3,
               "V146K004," ENC_TYPE_1, "V111K002," ENC_TYPE_3, "V111K003," ENC_TYPE_3, "V146K005," ENC_TYPE_1,
               "V111K004," ENC_TYPE_3},
      List100{"V100K001", "V100K002", "V100K003"},
      List101{"V101K001", "V101K002", "V101K003", "V101K004", "V101K005", "V101K006"},
      List110{"V110K001", "V110K002", "V110K003"},
      List111{"V111K001", "V111K002", "V111K003", "V111K004", "V111K005"},
      List230{"V230K001"},
      List231{"V231K001"},
      List240{"V240K001"},
      List241{"V241K001"},
      List102{"V102K001"},
      List103{"V103K001", "V103K002", "V103K003"},
      List112{"V112K001"},
      List113{"V113K001", "V113K002", "V113K003", "V113K004", "V113K005"},
      List122{"V122K001", "V122K002"},
      List123{"V123K001", "V123K002"},
      List132{"V132K001", "V132K002"},
      List133{"V133K001", "V133K002"},
      List163{"V162PA01"},
      List166{"V165PA01", "V165PA02", "V165PA03", "V165PA04", "V165PA05", "V166K001"},
      List140{"V140K001"},
      List142{"V142K001"},
      List146{"V146K001", "V146K002", "V146K003", "V146K004", "V146K005", "V146K006"},
      List148{"V148K001", "V148K002", "V148K003", "V148K004", "V148K005", "V148K006"},
      List147{"V147K001"},
      List200{"V200K001", "V200K002"},
      Prefix162("V162P"), Prefix165("V165P"), Prefix161("V161P"), Prefix164("V164P"), Prefix167("V167P"),
      Code210("V210K001"), Code220("V220K001")
{
}

bool PublicTool::CheckBarcodeFormat(std::string barcode) const
{
    if (barcode.size() < 17) return false;
    for (char ch : barcode)
        if (!is_code_char(ch)) return false;
    return true;
}

bool PublicTool::IsAllDigits(std::string text) const
{
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    return true;
}

bool PublicTool::IsInList(CodeList list, std::string key) const
{
    for (const auto& entry : list)
        if (entry.compare(0, 8, key) == 0) return true;
    return false;
}

bool PublicTool::GetBarcodeType(std::string barcode, int32_t& type) const
{
    if (barcode.size() < 18) return false;
    if (!CheckBarcodeFormat(barcode)) return false;
    for (size_t i = 0; i < 18; ++i)
        if (!is_code_char(barcode[i])) return false;

    type = 0;
    const std::string key8 = barcode.substr(0, 8);
    const std::string key5 = barcode.substr(0, 5);

    // The order decides: lists 166 and 163 hold codes that also begin with a prefix.
    const std::pair<const CodeList*, int32_t> lists_first[] = {
        {&List111, 111}, {&List110, 110}, {&List101, 101}, {&List100, 100}, {&List230, 230}, {&List231, 231},
        {&List240, 240}, {&List241, 241}, {&List113, 113}, {&List112, 112}, {&List103, 103}, {&List102, 102},
        {&List133, 133}, {&List132, 132}, {&List123, 123}, {&List122, 122}, {&List166, 166}, {&List163, 163}};
    for (const auto& [list, t] : lists_first)
        if (IsInList(*list, key8)) return type = t, true;

    const std::pair<const std::string*, int32_t> prefixes[] = {
        {&Prefix162, 162}, {&Prefix165, 165}, {&Prefix161, 161}, {&Prefix164, 164}, {&Prefix167, 167}};
    for (const auto& [prefix, t] : prefixes)
        if (key5 == *prefix) return type = t, true;

    if (IsInList(List200, key8)) return type = 200, true;
    if (key8 == Code210) return type = 210, true;
    if (key8 == Code220) return type = 220, true;

    const std::pair<const CodeList*, int32_t> lists_last[] = {
        {&List142, 142}, {&List140, 140}, {&List147, 147}, {&List148, 148}, {&List146, 146}};
    for (const auto& [list, t] : lists_last)
        if (IsInList(*list, key8)) return type = t, true;
    return false;
}

bool PublicTool::GetPairValue(std::string barcode, double& value) const
{
    if (barcode.size() < 8) return true;
    const std::string key = barcode.substr(0, 8);
    for (const auto& entry : PairList) {
        if (entry.compare(0, 8, key) != 0) {
            value = 15.0;
            continue;
        }
        value = entry.compare(9, 5, ENC_TYPE_1) == 0 ? 50.0 : 15.0;
        break;
    }
    return true;
}

bool PublicTool::IsPairedWithType(std::string barcode, std::string encoderType, bool& found) const
{
    found = false;
    if (barcode.size() < 8) return true;
    const std::string key = barcode.substr(0, 8);
    for (const auto& entry : PairList)
        if (entry.compare(9, std::string::npos, encoderType) == 0 && entry.compare(0, 8, key) == 0) {
            found = true;
            break;
        }
    return true;
}

bool PublicTool::GetTypeParameters(int32_t type, uint16_t selector, int32_t& q1, int32_t& q2, int32_t& q3,
                                   int32_t& q4, double& q5, int32_t& q6, int32_t& q7) const
{
    struct Row {
        int32_t q1, q2, q3, q4;
        double q5;
        int32_t q6, q7;
    };
    Row r;
    switch (type) {
    case 100: case 101: case 110: case 111: case 230: case 231: case 240: case 241:
        r = {20000, 16384, 16777216, 128, 15.0, 16, 16}; break;
    case 102: case 103: case 104: case 105: case 112: case 113: case 114: case 115:
        r = {16000, 5000, 5120000, 128, 15.0, 16, 16}; break;
    case 141: case 142: case 145: case 146:
        r = {20000, 8192, 4194304, 32, 50.0, 0, 7}; break;
    case 143: case 144: case 147: case 148:
        r = {20000, 32768, 16777216, 32, 200.0, 0, 7}; break;
    case 161: case 164:
        r = {16000, 2048, 5120000, 2048, 50.0, 0, 7}; break;
    case 162: case 163:
        r = {16000, 2048, 5120000, 256, 40.0, 0, 7}; break;
    case 165: case 166:
        r = {16000, 2048, 5120000, 256, 30.0, 0, 7}; break;
    case 167:
        r = {16000, 20000, 5120000, 256, 100.0, 0, selector >= 5 ? 3 : 15}; break;
    case 190:
        r = {16000, 40000, 5120000, 64, 200.0, 16, 16}; break;
    case 200:
        r = {20000, 16000, 16777216, 256, 500.0, 16, 16}; break;
    case 220:
        r = {16000, 213333, 5120000, 64, 600.0, 16, 21}; break;
    default:
        return false;
    }
    q1 = r.q1, q2 = r.q2, q3 = r.q3, q4 = r.q4, q5 = r.q5, q6 = r.q6, q7 = r.q7;
    return true;
}

bool PublicTool::GetTypeMask(int32_t type, uint16_t& mask) const
{
    uint16_t m;
    switch (type) {
    case 100: case 102: case 104: case 230: m = 15; break;
    case 101: case 103: case 105: case 231: m = 47; break;
    case 110: case 112: case 114: case 240: m = 31; break;
    case 111: case 113: case 115: case 241: m = 63; break;
    case 122: m = 7; break;
    case 123: m = 39; break;
    case 132: m = 23; break;
    case 133: m = 55; break;
    default: return false;
    }
    mask = m;
    platform::sleep_ms(150);
    return true;
}

bool PublicTool::CheckTypeMask(int32_t value, int32_t stage, int32_t type) const
{
    auto is = [type](std::initializer_list<int32_t> ts) {
        for (int32_t t : ts)
            if (t == type) return true;
        return false;
    };
    switch (stage) {
    case 0: return true;
    case 1: return !(type == 122 && value != 7);
    case 2: return !(is({100, 102, 104}) && value != 15);
    case 3: return !((is({110, 112, 114}) && value != 31) || (type == 132 && value != 23));
    case 4:
        return !((is({101, 103, 105}) && value != 47) || (is({111, 113, 115}) && value != 63) ||
                 (type == 123 && value != 39) || (type == 133 && value != 55));
    default: return false;
    }
}

bool PublicTool::CheckTypeMarker(int32_t type, uint8_t marker) const
{
    switch (type) {
    case 100: case 101: return marker == '1';
    case 110: case 111: return marker == '!';
    case 102: case 103: case 112: case 113: return marker != '!' && marker != '1';
    case 122: case 123: return marker != 6;
    case 132: case 133: return marker != 1;
    case 163: return marker == 4;
    case 104: case 105: case 114: case 115: case 175: case 176: case 200: case 210: case 220:
    case 230: case 231: case 240: case 241:
        return true;
    default:
        return (type >= 140 && type <= 148) || (type >= 160 && type <= 167 && type != 163);
    }
}

bool PublicTool::RemapTypeCode(int32_t& type) const
{
    RemapTypeCodeShort(type);
    if (type == 164) type = 176;
    else if (type == 167) type = 175;
    return true;
}

bool PublicTool::RemapTypeCodeShort(int32_t& type) const
{
    switch (type) {
    case 100: type = 102; break;
    case 101: type = 103; break;
    case 110: type = 112; break;
    case 111: type = 113; break;
    default: break;
    }
    return true;
}

bool PublicTool::GetModbusMode(std::string name, int32_t& mode) const
{
    static const std::pair<const char*, int32_t> kModes[] = {
        {"ASCII_7N2", 0}, {"ASCII_7E1", 1}, {"ASCII_7O1", 2}, {"ASCII_8N2", 3}, {"ASCII_8E1", 4},
        {"ASCII_8O1", 5}, {"ASCII_8N1", 6}, {"RTU_8N2", 10},  {"RTU_8E1", 11},  {"RTU_8O1", 12}};
    mode = 6;
    for (const auto& [n, m] : kModes)
        if (name == n) mode = m;
    return true;
}

bool PublicTool::GetBaudRate(std::string name, int32_t& baud) const
{
    static const std::pair<const char*, int32_t> kBauds[] = {
        {"BaudRate_4800", 4800},     {"BaudRate_9600", 9600},     {"BaudRate_38400", 38400},
        {"BaudRate_57600", 57600},   {"BaudRate_115200", 115200}, {"BaudRate_921600", 921600}};
    baud = 115200;
    for (const auto& [n, b] : kBauds)
        if (name == n) baud = b;
    return true;
}

namespace {

// The PLC's Y outputs count in octal from coil 0x0500; only these are wired.
bool y_output(const std::string& name, int32_t& address)
{
    static const std::pair<const char*, int32_t> kY[] = {
        {"Y0", 0x0500}, {"Y1", 0x0501}, {"Y2", 0x0502}, {"Y3", 0x0503}, {"Y4", 0x0504},
        {"Y5", 0x0505}, {"Y6", 0x0506}, {"Y7", 0x0507}, {"Y43", 0x0523}};
    for (const auto& [n, a] : kY)
        if (name == n) return address = a, true;
    return false;
}

constexpr int32_t kDefaultOutput = 0x0501;

} // namespace

bool PublicTool::GetYOutputAddress(std::string name, int32_t& address) const
{
    if (!y_output(name, address)) address = kDefaultOutput;
    return true;
}

bool PublicTool::GetOutputAddress(std::string name, int32_t& address) const
{
    if (y_output(name, address)) return true;
    if (name.size() >= 2 && name[0] == 'M') {
        // The number of the M relay is formed by the name's digits, others skipped; one
        // beyond the 32-bit range names no relay.
        int64_t v = 0;
        for (char ch : name) {
            if (ch < '0' || ch > '9') continue;
            v = v * 10 + (ch - '0');
            if (v > std::numeric_limits<int32_t>::max()) {
                address = kDefaultOutput;
                return true;
            }
        }
        address = static_cast<int32_t>(v);
        return true;
    }
    address = kDefaultOutput;
    return true;
}

bool PublicTool::IsWithinDays(int64_t time, int32_t limitDays) const
{
    return IsWithinDays(time, limitDays, static_cast<int64_t>(std::time(nullptr)));
}

bool PublicTool::IsWithinDays(int64_t time, int32_t limitDays, int64_t now) const
{
    std::tm a{}, b{};
    const std::time_t ta = static_cast<std::time_t>(time), tb = static_cast<std::time_t>(now);
    if (!localtime_r(&ta, &a) || !localtime_r(&tb, &b)) return false;
    const int64_t distance = std::llabs(static_cast<int64_t>(a.tm_year) - b.tm_year) * 365 +
                             std::llabs(static_cast<int64_t>(a.tm_mon) - b.tm_mon) * 30 +
                             std::llabs(static_cast<int64_t>(a.tm_mday) - b.tm_mday);
    return distance <= limitDays;
}
