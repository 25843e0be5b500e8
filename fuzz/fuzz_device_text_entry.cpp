// Arbitrary texts through the device's text-to-value conversion of a parameter with an
// arbitrary configuration record, and the value back to text. Besides not crashing: a
// converted value lies in -2^31 .. 2^32 - 1 (0 .. 2^32 - 1 for a hexadecimal item), every
// value has a text, and neither conversion touches the data set.
//
// Input: format byte (below 0xF0: format 1 + byte % 3; else the byte as a signed number,
// an unknown format), 16 record words, a flags byte (bit 0 decimal comma, bit 1 the item
// is P5.019, bit 2 read the value for the value-to-text check from the next 8 bytes),
// then the text. Missing bytes read as zero.
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "fuzz_temp_folders.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/UiService.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {



// One device with a one-unit data set (P1.000-P1.009 and P5.000-P5.029), made once.
struct Setup {
    DEVICE_MODULE dev;
    CParaM_Worker ds;
    CParaM_MUnit* unit;
    Setup()
    {
        unit = new CParaM_MUnit(&ds);
        unit->nStationID = 0;
        unit->Setup_Group_Size(6, 0);
        for (int g = 0; g < 6; ++g) unit->Setup_Group_Capacity(g, g == 5 ? 30 : 10);
        ds.ModuleList.push_back(unit);
        dev.Set_ParaM_Worker(&ds);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("device_text");
    static Quiet_Ui quiet;
    platform::set_ui(&quiet);
    static Setup* s = new Setup;

    size_t p = 0;
    auto u8 = [&] { return p < size ? data[p++] : uint8_t(0); };
    const uint8_t f = u8();
    const int32_t format = f < 0xF0 ? 1 + f % 3 : int32_t(int8_t(f));
    uint16_t words[16];
    for (auto& w : words) w = uint16_t(u8() | u8() << 8);
    const uint8_t flags = u8();
    int64_t raw = 0;
    if (flags & 4)
        for (int i = 0; i < 8; ++i) raw |= int64_t(uint64_t(u8()) << (8 * i));
    const std::string text(reinterpret_cast<const char*>(data) + p, size - p);
    IniCfg::bDecimalComma = (flags & 1) != 0;

    const int group = (flags & 2) ? 5 : 1;
    const int index = (flags & 2) ? 19 : 3;
    CParaM_Item* it = s->unit->Get_Para_By_GPID(group, index);
    check(it != nullptr);
    it->Set_Config(group, index, format, words);
    it->Set_Modified((flags & 8) != 0);
    const int64_t stored = it->Get_Value();

    int64_t value = 0;
    if (s->dev.PARA_FMT_CVT_Text_To_Value(0, group, index, value, text)) {
        check(value >= -2147483648LL && value <= 4294967295LL);
        if (it->Is_Hex_Display() && it->Is_Unsigned() && !(group == 5 && index == 19)) check(value >= 0);
        std::string back;
        check(s->dev.PARA_FMT_CVT_Value_To_Text(0, group, index, value, back));
    }
    std::string shown;
    check(s->dev.PARA_FMT_CVT_Value_To_Text(0, group, index, raw, shown));
    check(it->Get_Value() == stored);
    check(it->Is_Modified() == ((flags & 8) != 0));
    IniCfg::bDecimalComma = false;
    return 0;
}
