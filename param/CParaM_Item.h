// One drive parameter held in memory: its group and index, its value with a modified mark,
// the configuration record the drive reports for it and the status of the last batch
// operation. The item decodes its record itself (formats 1, 2 and 3) and never talks to
// the drive; every attribute is decoded afresh on each call, so a changed record takes
// effect at once. A format other than 1, 2 or 3 makes every attribute false (but
// Is_Visible), the attribute words and limits 0 and the extension attributes -1.
//
// Record words: format 1 is max, min, default, AW1, AW2 (16 bits each); formats 2 and 3
// are max, min and default as high/low word pairs (words 0-5), AW1 (6), AW2 (7) and, in
// format 2 only, the extension word (8).
#pragma once
#include "param/IPARA_ITEM.h"

#include <cstdint>
#include <string>

class CParaM_Item final : public IPARA_ITEM {
public:
    CParaM_Item() = default;
    CParaM_Item(const CParaM_Item&) = default;
    CParaM_Item& operator=(const CParaM_Item&) = default;
    ~CParaM_Item() = default;

    // ---- identity and batch status ----
    bool Set_GPID(int32_t g, int32_t p) override;
    bool Get_GPID(int32_t& g, int32_t& p) const override;
    int32_t Get_GID() const override { return gid; }
    int32_t Get_PID() const override { return pid; }
    int32_t Get_UI_OP() const override { return nUI_OP; }
    void Set_UI_OP(int32_t op) override { nUI_OP = op; }
    // 0x7000 (converted) replaces the status; any other op is OR-ed into it.
    void Add_UI_OP(int32_t op) override;
    std::string Get_UI_OP_Text() const override;

    // ---- value ----
    int64_t Get_Value() const override { return ValueRaw; }
    int64_t Get_Value_Raw() const override { return ValueRaw; }
    int64_t Get_Value_Mod(bool& modified) const override;
    int64_t Get_Value_Mod_Ex(int32_t ignored, bool& modified) const override;
    // The value divided by 10 to the power of the decimal places.
    long double Get_Value_Real() const override;
    void Set_Value_Ex(int32_t value, int32_t extra) override { Set_Value_Raw(value, extra); }
    void Set_Value(int32_t value) override { Set_Value_Raw(value, 0); }
    void Set_Value_And_Modified(int32_t value, int32_t extra, bool modified) override;
    // A result status (any of bits 12-14) is added as Add_UI_OP adds it; any other op
    // replaces the status. The modified mark stays.
    void Set_Value_With_UI_OP(int32_t value, int32_t op) override;
    // Callers that write a drive register take the low 32 bits.
    int64_t Get_Value_Int() const override { return ValueRaw; }
    // Stores the value widened by format, width and signedness; the modified mark stays.
    void Set_Value_Raw(int32_t value, int32_t extra) override;
    void Set_Modified(bool flag) override { bModified = flag; }
    bool Is_Modified() const override { return bModified; }

    // ---- configuration record ----
    int64_t Get_Max() const override;
    int64_t Get_Min() const override;
    int64_t Get_Default() const override;
    uint16_t Get_Attr_Word() const override;
    uint16_t Get_Attr_Word2() const override;

    // ---- texts ----
    std::string Get_Code_Text() const override { return {}; }
    // Units come from the unit file, not from the item.
    std::string Get_Unit_Text() const override { return "-"; }
    // The value as the item shows it: decimal places, hexadecimal display, sign.
    std::string Get_Value_Text() const override;
    std::string Get_Value_Text_Mod(bool& modified) const override;
    std::string Get_Value_Text_Ex(int32_t) const override { return Get_Value_Text(); }
    std::string Get_Value_Text_Mod_Ex(int32_t ignored, bool& modified) const override;
    std::string Get_Max_Text() const override;
    std::string Get_Min_Text() const override;
    // Minimum "~" maximum, in brackets when asked.
    std::string Get_Range_Text(bool bracketed) const override;
    // "#" and the language's "Depend on Devices" text for a device-dependent default.
    std::string Get_Default_Text() const override;

    // ---- attributes ----
    bool Is_Unsigned() const override;
    bool Is_Effect_Bit0_Clear() const override;
    bool Is_Effect_Bit1_Clear() const override;
    bool Is_Read_Only() const override;
    int32_t Get_Decimal_Places() const override;
    bool Is_Visible() const override;
    bool Is_WRITE_ALL_ENABLE() const override;
    bool Is_Mapping_Para() const override;
    bool Is_Hex_Display() const override;
    bool Is_No_Fly() const override;
    bool Is_Need_Reboot() const override;
    bool Is_Volatile() const override;
    bool Is_Volatile_Skip_Write_All() const override;
    bool Is_32Bit() const override;
    bool Is_Volatile_In_Write_All() const override;
    bool Get_Attr2_Bit0() const override;
    bool Is_Default_By_Device() const override;
    bool Is_Batch_Writable() const override;
    bool Has_Ext_Config() const override;

    // ---- extension word and its attributes: -1 not given, 0 no, 1 yes ----
    int32_t Get_Ext_Config() const override;
    bool Set_Ext_Config(uint16_t word) override;
    int32_t Get_Dynamic_Range_Type() const override;
    int32_t Get_VPM1_Para_Type() const override;
    int32_t Get_VPM2_Para_Type() const override;
    int32_t Get_Real_Reserved_Type() const override;
    int32_t Get_RD_Reserved_Type() const override;
    bool Is_Reserved() const override;
    bool Is_Read_Alone() const override;
    // A parameter of the power module (a failed write names the module).
    virtual bool Is_VPM_Para() const;

    // ---- record, copies, comparison and names ----
    // Takes group, index, format and the 16 record words; the value becomes the default
    // and the item is not modified.
    bool Set_Config(int32_t g, int32_t p, int32_t format, const uint16_t* words);
    // Writes maximum, minimum and default back into the record, cut to its width; the
    // value stays. An unknown format is reported and changes nothing (false).
    bool Update_Cofig(int64_t maximum, int64_t minimum, int64_t def);
    const uint16_t* Get_sConfig() const { return sConfig; }
    uint16_t* Get_sConfig() { return sConfig; }
    // Copies the modified mark, value, identity, format, record and status.
    bool CopyFrom(const CParaM_Item& other);
    bool Copy_Value(const CParaM_Item& other);
    // The value becomes the default; the modified mark stays.
    bool Reset_To_Default();
    // True when every field is equal; otherwise the differing fields (", !name" each) are
    // the shared last-error text, which is replaced in both cases.
    bool Is_Same_Fully(const CParaM_Item& other) const;
    // "P1.023" dotted, "P1 - 23" not; module id 1 and 2 give the dotted CP and VP names.
    std::string Get_Name_Text(bool dotted, int32_t module_id) const;
    std::string Get_Radix_Text() const { return Is_Hex_Display() ? "HEX" : "DEC"; }
    std::string Get_Sign_Text() const { return Is_Unsigned() ? "Unsigned" : "Signed"; }

    // ---- the numbers the item's width holds ----
    // A compact record's item and a 16-bit item of format 2 keep only the low 16 bits of a
    // value (sign- or zero-extended), so a larger number would reach the drive whole while
    // the item kept another: lo .. hi is the 16-bit range and the result true. Format 3
    // keeps all 32 bits whatever its width bit, as a 32-bit item does: false.
    bool Get_Width_Range(int64_t& lo, int64_t& hi) const;
    // Empty when the item keeps the number as it is; otherwise the refusal of it, `subject`
    // followed by " is > max value!" or " is < min value!" and the width's range, the one
    // text of every path that takes a typed number.
    std::string Width_Refusal(int64_t number, const std::string& subject) const;

    bool bModified = false;
    int64_t ValueRaw = 0;
    int32_t gid = 0;
    int32_t pid = 0;
    int32_t nConfigVer = 3;
    uint16_t sConfig[16] = {};
    int32_t nUI_OP = 0;

private:
    int64_t Decode_Limit(int which) const;
    std::string Limit_Text(int which) const;
    // An extension attribute: the AW2 bit with the extension, else -1 (format 3 is
    // answered by the callers).
    int32_t Ext_Bit(int bit) const;
};
