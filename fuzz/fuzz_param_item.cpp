// The parameter item with any configuration record: a format, 16 record words, group and
// index, values and limits, all taken from the input, through every attribute, limit,
// text, store, limit write-back, copy and comparison. Besides not crashing, the decodes
// keep their documented ranges: limits and stored values fit the record's width and sign,
// limits written back decode to the value cut to that width, and a copy compares equal.
//
// Input: format byte (below 0xF0: format 1 + byte % 3; else the byte as a signed number,
// an unknown format), 16 record words, gid and pid (16-bit signed), then value, maximum,
// minimum and default (32-bit), a status word, an extension word and a flags byte. Missing
// bytes read as zero.
#include "app/IniCfg.h"
#include "fuzz_temp_folders.h"
#include "param/CParaM_Item.h"
#include "platform/UiService.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class Bytes {
public:
    Bytes(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    uint8_t u8() { return p_ < n_ ? d_[p_++] : 0; }
    uint16_t u16() { return uint16_t(u8() | u8() << 8); }
    uint32_t u32() { return uint32_t(u16()) | uint32_t(u16()) << 16; }

private:
    const uint8_t* d_;
    size_t n_;
    size_t p_ = 0;
};


bool fits(int64_t v, bool is_unsigned, bool wide)
{
    if (is_unsigned) return v >= 0 && v <= (wide ? int64_t(UINT32_MAX) : int64_t(UINT16_MAX));
    return wide ? v >= INT32_MIN && v <= INT32_MAX : v >= INT16_MIN && v <= INT16_MAX;
}

// What a limit decodes to after it has been written back.
int64_t cut_limit(const CParaM_Item& it, int64_t v)
{
    const uint32_t low = uint32_t(v);
    switch (it.nConfigVer) {
    case 1: return it.Is_Unsigned() ? int64_t(uint16_t(low)) : int64_t(int16_t(uint16_t(low)));
    case 2:
    case 3:
        if (it.Is_32Bit() || !it.Is_Unsigned()) return it.Is_Unsigned() ? int64_t(low) : int64_t(int32_t(low));
        return int64_t(uint16_t(low));
    default: return 0;
    }
}

void read_everything(const CParaM_Item& it)
{
    const bool known = it.nConfigVer >= 1 && it.nConfigVer <= 3;
    const bool u = it.Is_Unsigned();
    // Format 1 and 16-bit unsigned limits fit 16 bits; the rest 32 bits.
    const bool wide_limits = it.nConfigVer != 1 && !(u && !it.Is_32Bit());
    for (int64_t v : {it.Get_Max(), it.Get_Min(), it.Get_Default()}) {
        check(fits(v, u, wide_limits));
        if (!known) check(v == 0);
    }
    const int dp = it.Get_Decimal_Places();
    check(dp >= 0 && dp <= 15);
    for (int32_t e : {it.Get_Dynamic_Range_Type(), it.Get_VPM1_Para_Type(), it.Get_VPM2_Para_Type(),
                      it.Get_Real_Reserved_Type(), it.Get_RD_Reserved_Type()})
        check(e >= -1 && e <= 1);
    check(!it.Is_Batch_Writable() || !it.Is_Read_Only());
    check(it.Is_Volatile() || (!it.Is_Volatile_Skip_Write_All() && !it.Is_Volatile_In_Write_All()));
    check(!it.Is_Read_Alone() || it.Has_Ext_Config() || it.Is_VPM_Para());
    check(known || (it.Is_Visible() && it.Get_Attr_Word() == 0 && it.Get_Attr_Word2() == 0));
    (void)it.Is_No_Fly();
    (void)it.Is_Need_Reboot();
    (void)it.Is_Effect_Bit0_Clear();
    (void)it.Is_Effect_Bit1_Clear();
    (void)it.Is_WRITE_ALL_ENABLE();
    (void)it.Is_Mapping_Para();
    (void)it.Get_Attr2_Bit0();
    (void)it.Is_Default_By_Device();
    (void)it.Is_Reserved();
    (void)it.Get_Ext_Config();
    (void)it.Get_Value_Real();

    const std::string texts[] = {it.Get_Value_Text(), it.Get_Max_Text(),        it.Get_Min_Text(),
                                 it.Get_Default_Text(), it.Get_Range_Text(true), it.Get_UI_OP_Text(),
                                 it.Get_Name_Text(true, 1), it.Get_Name_Text(false, 2), it.Get_Radix_Text(),
                                 it.Get_Sign_Text()};
    for (const auto& t : texts) check(t.size() < 400);
    if (it.Is_Hex_Display() && !(it.gid == 5 && it.pid == 19)) {
        const size_t n = it.Get_Value_Text().size();
        check(n == 0 || n == 6 || n == 10);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("param_item");
    static Quiet_Ui quiet;
    platform::set_ui(&quiet);

    Bytes in(data, size);
    const uint8_t f = in.u8();
    const int32_t format = f < 0xF0 ? 1 + f % 3 : int32_t(int8_t(f));
    uint16_t words[16];
    for (auto& w : words) w = in.u16();
    const int32_t gid = int16_t(in.u16());
    const int32_t pid = int16_t(in.u16());
    const int32_t value = int32_t(in.u32());
    const int64_t limits[3] = {int32_t(in.u32()), int32_t(in.u32()), int32_t(in.u32())};
    const int32_t op = int32_t(in.u16());
    const uint16_t ext = in.u16();
    const uint8_t flags = in.u8();
    IniCfg::bDecimalComma = (flags & 1) != 0;

    CParaM_Item it;
    it.Set_Config(gid, pid, format, words);
    check(it.Get_Value() == it.Get_Default());
    read_everything(it);

    it.Set_Modified((flags & 2) != 0);
    it.Set_Value_With_UI_OP(value, op);
    const bool u = it.Is_Unsigned();
    const bool wide_values = it.nConfigVer == 3 || (it.nConfigVer == 2 && it.Is_32Bit());
    if (it.nConfigVer >= 1 && it.nConfigVer <= 3) check(fits(it.Get_Value(), u, wide_values));
    check(it.Is_Modified() == ((flags & 2) != 0));
    it.Add_UI_OP(op ^ 0x7000);
    read_everything(it);

    // Limits written back decode to the value cut to the record's width; the value stays.
    const int64_t before = it.Get_Value();
    const bool known = it.Update_Cofig(limits[0], limits[1], limits[2]);
    check(known == (it.nConfigVer >= 1 && it.nConfigVer <= 3));
    check(it.Get_Value() == before);
    check(it.Get_Max() == cut_limit(it, limits[0]));
    check(it.Get_Min() == cut_limit(it, limits[1]));
    check(it.Get_Default() == cut_limit(it, limits[2]));
    read_everything(it);

    if (flags & 4) {
        it.Set_Ext_Config(ext);
        read_everything(it);
    }

    CParaM_Item copy;
    check(copy.CopyFrom(it));
    check(copy.Is_Same_Fully(it));
    copy.Reset_To_Default();
    check(copy.Get_Value() == copy.Get_Default());
    IniCfg::bDecimalComma = false;
    return 0;
}
