// One drive parameter held in memory: its group and index, its value with a modified mark,
// the configuration record the drive reports for it and the status of the last batch
// operation. The item decodes its record itself (formats 1, 2 and 3) and never talks to
// the drive; every attribute is decoded afresh on each call, so a changed record takes
// effect at once.
#pragma once
#include <cstdint>
#include <string>

class CParaM_Item {
public:
    CParaM_Item() = default;

    // ---- identity and status ----
    bool Set_GPID(int32_t g, int32_t p);
    bool Get_GPID(int32_t& g, int32_t& p) const;
    int32_t Get_GID() const { return gid; }
    int32_t Get_PID() const { return pid; }
    int32_t Get_UI_OP() const { return nUI_OP; }
    void Set_UI_OP(int32_t op) { nUI_OP = op; }

    // ---- value ----
    int64_t Get_Value() const { return ValueRaw; }
    int64_t Get_Value_Raw() const { return ValueRaw; }
    // Callers that write a drive register take the low 32 bits.
    int64_t Get_Value_Int() const { return ValueRaw; }
    void Set_Value(int32_t value) { Set_Value_Raw(value, 0); }
    // Stores the value widened by format, width and signedness; the modified mark stays.
    void Set_Value_Raw(int32_t value, int32_t extra);
    void Set_Modified(bool flag) { bModified = flag; }
    bool Is_Modified() const { return bModified; }

    // ---- configuration record ----
    int64_t Get_Max() const;
    int64_t Get_Min() const;
    int64_t Get_Default() const;
    uint16_t Get_Attr_Word() const;
    uint16_t Get_Attr_Word2() const;
    bool Is_Unsigned() const;
    bool Is_32Bit() const;
    int Get_Decimal_Places() const;
    bool Is_Hex_Display() const;

    // The value as the item shows it: decimal places, hexadecimal display, sign.
    std::string Get_Value_Text() const;

    // Takes group, index, format and the 16 record words; the value becomes the default
    // and the item is not modified.
    bool Set_Config(int32_t g, int32_t p, int32_t format, const uint16_t* words);
    const uint16_t* Get_sConfig() const { return sConfig; }
    uint16_t* Get_sConfig() { return sConfig; }
    // Copies the modified mark, value, identity, format, record and status.
    bool CopyFrom(const CParaM_Item& other);

    bool bModified = false;
    int64_t ValueRaw = 0;
    int32_t gid = 0;
    int32_t pid = 0;
    int32_t nConfigVer = 3;
    uint16_t sConfig[16] = {};
    int32_t nUI_OP = 0;

private:
    int64_t Decode_Limit(int word) const;
};
