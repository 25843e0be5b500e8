// What a user types for a parameter: the text turned into a raw value by the parameter's
// format and back, and the whole entry of one value (conversion, DI/DO duplicate check,
// limits, the data set, and the guarded write to the drive).
//
// A typed number is checked as the number typed: the range checks compare it before it
// is cut to the 32 bits a drive register holds, and a number too large for those 32 bits
// is refused instead of reaching the drive as its low bits. A number beyond the
// parameter's limits is refused before it is stored, with or without the drive write;
// only the parameters whose limits merely warn take it (and write it). A number the
// item's width cannot hold is refused with the limits, whatever they say, also where
// they only warn.
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr double kLowest = -2147483648.0;   // -2^31
constexpr double kHighest = 4294967295.0;   // 2^32 - 1

std::string trim_text(const std::string& text)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; };
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An optional sign with decimal digits, or "0x"/"0X" with one to eight hexadecimal
// digits, as the 32-bit pattern it gives; a number outside -2^31 .. 2^32 - 1 does not
// fit 32 bits and is no integer here.
bool parse_int32_pattern(const std::string& s, uint32_t& out)
{
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        if (s.size() - 2 > 8) return false;
        uint32_t v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            const int d = hex_digit(s[i]);
            if (d < 0) return false;
            v = v << 4 | uint32_t(d);
        }
        out = v;
        return true;
    }
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return false;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        if (v > int64_t(UINT32_MAX) + 1) return false;   // stops before it can overflow
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > int64_t(UINT32_MAX)) return false;
    out = uint32_t(v);
    return true;
}

double power_of_ten(int n)
{
    double f = 1.0;
    for (int i = 0; i < n; ++i) f *= 10.0;
    return f;
}

// The product cut toward zero, when it lies in the span a drive register can be given.
int64_t truncated_in_span(double product)
{
    const double t = std::trunc(product);
    if (!std::isfinite(t) || t < kLowest || t > kHighest) throw platform::app_error("The value is out of range!");
    return int64_t(t);
}

struct Warn_Only {
    int group;
    int first;
    int last;
};

// The parameters whose limits only warn (33 in all).
constexpr Warn_Only kWarnOnly[] = {
    {1, 9, 9},   {1, 10, 10}, {1, 11, 11}, {1, 37, 37}, {1, 39, 39}, {1, 55, 55}, {1, 76, 76},
    {1, 81, 81}, {2, 34, 34}, {2, 35, 35}, {2, 46, 46}, {4, 5, 5},   {5, 5, 5},   {5, 6, 6},
    {5, 60, 75}, {-3, 4, 4},  {-3, 15, 15}, {-3, 16, 16},
};

} // namespace

bool DEVICE_MODULE::PARA_FMT_CVT_Text_To_Value(int axis, int group, int index, int64_t& value, const std::string& text)
{
    try {
        CParaM_Item* item = PARA_Get_Para_ByGPID(axis, group, index);
        if (!item) Raise("The parameter doesn't exist!");
        if (item->Is_Read_Only()) Raise("The parameter is read-only!");
        const std::string t = trim_text(text);
        const int dp = item->Get_Decimal_Places();
        if (group == 5 && index == 19) {
            const double factor = item->Is_32Bit() ? 1e6 : power_of_ten(dp);
            value = truncated_in_span(MyStrToFloat(t) * factor);
        } else if (item->Is_Hex_Display()) {
            uint32_t pattern = 0;
            if (!parse_int32_pattern(t, pattern)) Raise("'" + t + "' is not a 32-bit integer!");
            value = Hex_Entry_Value(*item, pattern);
        } else if (dp > 0) {
            value = truncated_in_span(MyStrToFloat(t) * power_of_ten(dp));
        } else {
            value = truncated_in_span(MyStrToFloat(t));
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(Get_Para_Name_Text(group, index) + " Error: " + e.what());
    }
}

bool DEVICE_MODULE::PARA_FMT_CVT_Value_To_Text(int axis, int group, int index, int64_t value, std::string& text)
{
    try {
        CParaM_Item* item = PARA_Get_Para_ByGPID(axis, group, index);
        if (!item) Raise("The parameter doesn't exist!");
        CParaM_Item copy;
        copy.CopyFrom(*item);
        copy.Set_Value_Ex(int32_t(uint32_t(uint64_t(value))), 0);
        text = copy.Get_Value_Text_Ex(0);
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Is_Limit_Warning_Only(int group, int index) const
{
    for (const auto& w : kWarnOnly)
        if (w.group == group && index >= w.first && index <= w.last) return true;
    return false;
}

CParaM_MUnit* DEVICE_MODULE::Entry_Unit(int axis)
{
    if (!pParaM_Worker) Raise("ParaM_Module is NULL!");
    // A single-axis drive has one unit, whatever station the caller names.
    CParaM_MUnit* unit = nullptr;
    if (DevInf.Is_Single_Axis_Type())
        unit = pParaM_Worker->ModuleList.empty() ? nullptr : pParaM_Worker->ModuleList.front();
    else
        unit = pParaM_Worker->Get_MUnit_By_StationID(axis);
    if (!unit) Raise("Can't find the matched ParaM_Module of the Axis!");
    return unit;
}

void DEVICE_MODULE::Limit_Texts(const CParaM_Item& item, int group, int index, int64_t value, std::string& range,
                                std::vector<std::string>& warnings)
{
    const std::string name = item.Get_Name_Text(true, 3);
    const std::string head = IniCfg::Get_Msg("ParaList_F", 100, "Value Exceeds Min or Max Limit !");
    const bool warn_only = PARA_Is_Limit_Warning_Only(group, index);
    auto limit_message = [&](int number, const std::string& def, const std::string& limit) {
        const std::string msg =
            name + ":" + head + "<br><br>" + IniCfg::Get_Msg("ParaList_F", number, def) + ": " + limit;
        if (warn_only)
            warnings.push_back(msg);
        else
            range += msg + "<br>";
    };
    // The item's width bounds every parameter, also one whose limits only warn: a number
    // it cannot hold would reach the drive whole while the data set kept its low bits.
    if (const std::string refusal = item.Width_Refusal(value, Get_Para_Name_Text(group, index)); !refusal.empty()) {
        range = refusal;
        return;
    }
    if (item.Get_Min() > value) limit_message(16, "Min Value is ", item.Get_Min_Text());
    if (value > item.Get_Max()) limit_message(17, "Max Value is ", item.Get_Max_Text());
}

bool DEVICE_MODULE::PARA_Check_Value_By_Text(int axis, int group, int index, const std::string& text)
{
    try {
        int64_t value = 0;
        if (!PARA_FMT_CVT_Text_To_Value(axis, group, index, value, text)) return false;
        CParaM_Item* item = Entry_Unit(axis)->Get_Para_By_GPID(group, index);
        if (!item) Raise(Get_Para_Name_Text(group, index) + " the parameter doesn't exist!");
        std::string range;
        std::vector<std::string> warnings;
        Limit_Texts(*item, group, index, value, range, warnings);
        if (!range.empty()) Raise(range);
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Set_Value_By_Text(int axis, int group, int index, const std::string& text,
                                           bool write_to_drive, int32_t modified_option, ST_DIO_DUP_CHECK* check)
{
    std::string range;
    auto fail = [&](const std::string& reason) {
        return Mod_Fail("PARA_Set_Value_By_Text", reason + " " + range, __LINE__);
    };
    try {
        int64_t value = 0;
        if (!PARA_FMT_CVT_Text_To_Value(axis, group, index, value, text)) return fail(Get_Last_Error());
        const int32_t low = int32_t(uint32_t(uint64_t(value)));

        CParaM_MUnit* unit = Entry_Unit(axis);
        CParaM_Item* item = unit->Get_Para_By_GPID(group, index);
        if (!item) Raise(Get_Para_Name_Text(group, index) + " the parameter doesn't exist!");

        if (check && check->bCheck) {
            check->nResult = 0;
            check->strInfo.clear();
            bool duplicate = false;
            int32_t number = -1;
            if (DIO_Is_DI_Para(axis, group, index)) {
                if (DIO_Cvt_DI_GPID_To_DI_Idx(axis, group, index, number))
                    DIO_Check_NewDIValue_Duplicated_in_ParaSys(axis, number, low, duplicate, check->strInfo);
            } else if (DIO_Is_DO_Para(axis, group, index)) {
                if (DIO_Cvt_DO_GPID_To_DO_Idx(axis, group, index, number))
                    DIO_Check_NewDOValue_Duplicated_in_ParaSys(axis, number, low, duplicate, check->strInfo);
            }
            if (duplicate) {
                check->nResult = -1;
                return false;
            }
        }

        std::vector<std::string> warnings;
        Limit_Texts(*item, group, index, value, range, warnings);
        for (const std::string& w : warnings) Add_Msg_Time(w);
        // A refused number never reaches the data set: a window that shows the set after a
        // failed entry would otherwise show it, marked to be written by the next batch.
        if (!range.empty()) {
            Add_Msg_Time(range);
            return Mod_Fail(range);
        }

        bool modified = true;
        if (modified_option == 2)
            modified = false;
        else if (modified_option == 3)
            modified = item->Get_Value() != value;

        if (!PARA_Set_Value_Sync_DS(axis, group, index, low, modified)) Raise(Get_Last_Error());
        if (!write_to_drive) return true;

        if (!Is_Online()) Raise(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        if (item->Is_No_Fly()) {
            bool on = false;
            if (!CMD_Is_ServoON(axis, on)) Raise("Unable to check the Servo-ON status!");
            if (on)
                Raise(IniCfg::Get_Msg("ParaList_F", 256,
                                      "This parameter cannot be changed when servo is in Servo On status."));
        }
        // Left open afterwards: closing them could cut off a batch write of the parameter
        // thread on the same axis.
        if (group == -3) {
            if (!CMD_Write_PM_Writable(axis)) Raise(Get_Last_Error());
        } else if (group < 0) {
            if (!CMD_enable_hidden_par(axis)) Raise(Get_Last_Error());
        }
        if (!CMD_write_para(axis, group, index, low)) {
            item->Set_Modified(true);
            Raise("The parameter value is updated, but writing to Servo failed!! <br><br>" + Get_Last_Error());
        }
        item->Set_Modified(false);
        return true;
    } catch (const platform::app_error& e) {
        return fail(e.what());
    }
}
