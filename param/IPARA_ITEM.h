// The interface through which the device's parameter access and the tools reach one
// parameter item. The operations keep their slot order (identity and status first, then
// value, limits, texts, attributes and the extension attributes); the first eight have
// do-nothing bodies, the rest are abstract.
//
// The destructor is protected and not virtual: an item lives in its unit's group array
// and is freed only with it, so nothing may delete an item through this interface.
#pragma once
#include <cstdint>
#include <string>

class IPARA_ITEM {
public:
    // ---- identity and batch status (slots 0-7) ----
    virtual bool Set_GPID(int32_t, int32_t) { return false; }
    virtual bool Get_GPID(int32_t&, int32_t&) const { return false; }
    virtual int32_t Get_GID() const { return 0; }
    virtual int32_t Get_PID() const { return 0; }
    virtual int32_t Get_UI_OP() const { return 0; }
    virtual void Set_UI_OP(int32_t) {}
    virtual void Add_UI_OP(int32_t) {}
    virtual std::string Get_UI_OP_Text() const { return {}; }

    // ---- value (slots 8-20) ----
    virtual int64_t Get_Value() const = 0;
    virtual int64_t Get_Value_Raw() const = 0;
    virtual int64_t Get_Value_Mod(bool& modified) const = 0;
    virtual int64_t Get_Value_Mod_Ex(int32_t ignored, bool& modified) const = 0;
    virtual long double Get_Value_Real() const = 0;
    virtual void Set_Value_Ex(int32_t value, int32_t extra) = 0;
    virtual void Set_Value(int32_t value) = 0;
    virtual void Set_Value_And_Modified(int32_t value, int32_t extra, bool modified) = 0;
    virtual void Set_Value_With_UI_OP(int32_t value, int32_t op) = 0;
    virtual int64_t Get_Value_Int() const = 0;
    virtual void Set_Value_Raw(int32_t value, int32_t extra) = 0;
    virtual void Set_Modified(bool flag) = 0;
    virtual bool Is_Modified() const = 0;

    // ---- configuration record (slots 21-25) ----
    virtual int64_t Get_Max() const = 0;
    virtual int64_t Get_Min() const = 0;
    virtual int64_t Get_Default() const = 0;
    virtual uint16_t Get_Attr_Word() const = 0;
    virtual uint16_t Get_Attr_Word2() const = 0;

    // ---- texts (slots 26-35) ----
    virtual std::string Get_Code_Text() const = 0;
    virtual std::string Get_Unit_Text() const = 0;
    virtual std::string Get_Value_Text() const = 0;
    virtual std::string Get_Value_Text_Mod(bool& modified) const = 0;
    virtual std::string Get_Value_Text_Ex(int32_t ignored) const = 0;
    virtual std::string Get_Value_Text_Mod_Ex(int32_t ignored, bool& modified) const = 0;
    virtual std::string Get_Max_Text() const = 0;
    virtual std::string Get_Min_Text() const = 0;
    virtual std::string Get_Range_Text(bool bracketed) const = 0;
    virtual std::string Get_Default_Text() const = 0;

    // ---- attributes (slots 36-54) ----
    virtual bool Is_Unsigned() const = 0;
    virtual bool Is_Effect_Bit0_Clear() const = 0;
    virtual bool Is_Effect_Bit1_Clear() const = 0;
    virtual bool Is_Read_Only() const = 0;
    virtual int32_t Get_Decimal_Places() const = 0;
    virtual bool Is_Visible() const = 0;
    virtual bool Is_WRITE_ALL_ENABLE() const = 0;
    virtual bool Is_Mapping_Para() const = 0;
    virtual bool Is_Hex_Display() const = 0;
    virtual bool Is_No_Fly() const = 0;
    virtual bool Is_Need_Reboot() const = 0;
    virtual bool Is_Volatile() const = 0;
    virtual bool Is_Volatile_Skip_Write_All() const = 0;
    virtual bool Is_32Bit() const = 0;
    virtual bool Is_Volatile_In_Write_All() const = 0;
    virtual bool Get_Attr2_Bit0() const = 0;
    virtual bool Is_Default_By_Device() const = 0;
    virtual bool Is_Batch_Writable() const = 0;
    virtual bool Has_Ext_Config() const = 0;

    // ---- extension word and its attributes (slots 55-63): -1 not given, 0 no, 1 yes ----
    virtual int32_t Get_Ext_Config() const = 0;
    virtual bool Set_Ext_Config(uint16_t word) = 0;
    virtual int32_t Get_Dynamic_Range_Type() const = 0;
    virtual int32_t Get_VPM1_Para_Type() const = 0;
    virtual int32_t Get_VPM2_Para_Type() const = 0;
    virtual int32_t Get_Real_Reserved_Type() const = 0;
    virtual int32_t Get_RD_Reserved_Type() const = 0;
    virtual bool Is_Reserved() const = 0;
    virtual bool Is_Read_Alone() const = 0;

protected:
    IPARA_ITEM() = default;
    IPARA_ITEM(const IPARA_ITEM&) = default;
    IPARA_ITEM& operator=(const IPARA_ITEM&) = default;
    ~IPARA_ITEM() = default;
};

// The number a 32-bit pattern typed into a hexadecimal item stands for: an unsigned item
// takes the pattern as it is; a signed one takes it as the signed value of the item's
// width, so "0xFFFF" on a signed 16-bit item and "-1" or "0xFFFFFFFF" on any signed item
// are -1, and the limits compare that number, not 65535 or 4294967295. A pattern wider
// than a 16-bit item is read as 32 bits and left for the limits to judge.
inline int64_t Hex_Entry_Value(const IPARA_ITEM& item, uint32_t pattern)
{
    if (item.Is_Unsigned()) return int64_t(pattern);
    if (!item.Is_32Bit() && pattern <= 0xFFFFu) return int64_t(int16_t(uint16_t(pattern)));
    return int64_t(int32_t(pattern));
}
