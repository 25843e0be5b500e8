// A channel item from one channel row of the channel configuration file (kind, axis, item
// code, data type and optional rate, all texts as the row holds them).
#include "Scope/CSCP_CHITEM_II.h"

#include "Scope/Scope_spec_factory.h"
#include "Scope/Scopemonitems.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

namespace {

bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string trim_c_space(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && is_c_space(s[b])) ++b;
    while (e > b && is_c_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Leading white space, an optional sign, decimal digits up to the first other character;
// 0 without digits. Beyond the 64-bit range the value stops at its ends (callers keep the
// low bits they need).
int64_t atol_text(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && is_c_space(s[i])) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    uint64_t v = 0;
    bool over = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (v > (UINT64_MAX - 9) / 10) over = true;
        if (!over) v = v * 10 + uint64_t(s[i] - '0');
    }
    if (over || v > uint64_t(INT64_MAX)) return neg ? INT64_MIN : INT64_MAX;
    return neg ? -int64_t(v) : int64_t(v);
}

} // namespace

bool CSCP_CHITEM_II::Setup_By_HLT_Setting(int32_t slot, SCP_HLT_CH_SETTING row)
{
    try {
        Used = true;
        nMonCmdRaw = slot;
        m_strMonType = row.strMonType;
        m_strMonItem = row.strMonItem;
        m_strDataType = row.strDataType;
        m_strSampleHZK = trim_c_space(row.strSampleHZK);
        m_strDataType = trim_c_space(m_strDataType);

        int64_t axis = atol_text(row.strAxis);
        // The display name keeps the row's texts as they stand, blanks included.
        const std::string name =
            StdStr_To_UStr(row.strMonType + "; " + row.strMonItem + "; " + row.strDataType);

        int32_t kind = SCP_MON_UNKNOWN;
        if (!CSCOPE_SPEC_FACTORY::Convert_MonType_From_String_To_ID(m_strMonType, kind))
            throw platform::app_error("Unknown Mon Type!");
        // A CPU channel reads memory of the CPU named by the axis field. The number goes
        // into the low byte of an axis whose high byte 0xA3 marks the CPU, so it lies in
        // 0..255: any other value would name no CPU (and read as another axis).
        if (StdStr_To_Upper(row.strMonType) == "CPU") {
            if (axis < 0 || axis > 0xFF) throw platform::app_error("CPU number out of range!");
            axis += 0xA300;
            kind = SCP_MON_ADR;
        }

        // The conversion needs no capability record, so a row without one converts too.
        int32_t ds = 0;
        if (!CSOPCE_SPEC::Convert_DS_From_String_To_ID(m_strDataType, ds)) throw platform::app_error("Unknown Data Type!");
        nDataType = int16_t(ds);

        const bool is_float = m_strDataType == "float32" || m_strDataType == "float" || m_strDataType == "float64" ||
                              m_strDataType == "double";
        Scaler = 1.0;
        asFormat = is_float ? "%10.5f" : "%10.0f";
        Set_32bit(m_strDataType == "int32");

        int code = 0;
        if (!platform::parse_int_text(m_strMonItem, code)) code = 0;

        SCP_MON_ITEM_DESC item;
        item.nAxis = int16_t(uint16_t(uint64_t(axis) & 0xFFFF));
        item.nMonType = kind;
        item.nMonCmdRaw = code;
        item.asName = name;
        Setup_Mon_Item(std::move(item));

        if (kind == SCP_MON_NOR) {
            if (!pMonItemList) throw platform::app_error("No monitor-item list!");
            for (const auto& it : pMonItemList->Items)
                if (it.MonIndex == code) {
                    Scaler = it.Scaler;
                    asFormat = it.Format;
                    break;
                }
        }

        nSampleHZK = m_strSampleHZK.empty() ? int16_t(-1)
                                            : int16_t(uint16_t(uint64_t(atol_text(m_strSampleHZK)) & 0xFFFF));
        return true;
    } catch (...) {
        return false;
    }
}
