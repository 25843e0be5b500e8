// The parameter item: attribute decoding per format, storing and limits, texts, status,
// names, copies and comparison.
#include "param/CParaM_Item.h"
#include "param_test_util.h"

#include <type_traits>

using namespace param_test;

namespace {

CParaM_Item make(int format, const Record& r, int gid = 1, int pid = 2)
{
    CParaM_Item it;
    it.Set_Config(gid, pid, format, r.data());
    return it;
}

// Every attribute in one line: the names of the true ones, then the decimal places and the
// five extension attributes (dynamic range, VPM1, VPM2, real reserved, RD reserved).
std::string profile(const IPARA_ITEM& i, const CParaM_Item& it)
{
    std::string s;
    const auto flag = [&](bool b, const char* name) {
        if (b) s += std::string(name) + " ";
    };
    flag(i.Is_Unsigned(), "U");
    flag(i.Is_32Bit(), "32");
    flag(i.Is_Hex_Display(), "HEX");
    flag(i.Is_Read_Only(), "RO");
    flag(i.Is_No_Fly(), "NOFLY");
    flag(i.Is_Need_Reboot(), "REBOOT");
    flag(i.Is_Volatile_Skip_Write_All(), "VSKIP");
    flag(i.Is_Volatile_In_Write_All(), "VIN");
    flag(i.Is_Volatile(), "VOL");
    flag(i.Is_Effect_Bit0_Clear(), "E0");
    flag(i.Is_Effect_Bit1_Clear(), "E1");
    flag(i.Is_Visible(), "VIS");
    flag(i.Is_WRITE_ALL_ENABLE(), "WAE");
    flag(i.Is_Mapping_Para(), "MAP");
    flag(i.Is_Default_By_Device(), "DEV");
    flag(i.Get_Attr2_Bit0(), "A2B0");
    flag(i.Is_Batch_Writable(), "BATCH");
    flag(i.Has_Ext_Config(), "EXT");
    flag(i.Is_Reserved(), "RSV");
    flag(i.Is_Read_Alone(), "ALONE");
    flag(it.Is_VPM_Para(), "VPM");
    s += "dp=" + std::to_string(i.Get_Decimal_Places()) + " ext=" + std::to_string(i.Get_Dynamic_Range_Type()) + "," +
         std::to_string(i.Get_VPM1_Para_Type()) + "," + std::to_string(i.Get_VPM2_Para_Type()) + "," +
         std::to_string(i.Get_Real_Reserved_Type()) + "," + std::to_string(i.Get_RD_Reserved_Type());
    return s;
}

} // namespace

TEST(Param_Item, NothingCanDeleteAnItemThroughTheInterface)
{
    EXPECT_FALSE(std::is_destructible_v<IPARA_ITEM>);
    EXPECT_TRUE(std::is_destructible_v<CParaM_Item>);
    EXPECT_TRUE(std::is_abstract_v<IPARA_ITEM>);
}

TEST(Param_Item, TheFirstEightSlotsHaveDoNothingDefaults)
{
    CParaM_Item it = make(2, record23(10, 0, 5, 0));
    it.nUI_OP = 0x2002;
    it.bModified = true;
    int32_t g = 7, p = 7;
    EXPECT_FALSE(it.IPARA_ITEM::Set_GPID(4, 5));
    EXPECT_FALSE(it.IPARA_ITEM::Get_GPID(g, p));
    EXPECT_EQ(it.IPARA_ITEM::Get_GID(), 0);
    EXPECT_EQ(it.IPARA_ITEM::Get_PID(), 0);
    EXPECT_EQ(it.IPARA_ITEM::Get_UI_OP(), 0);
    it.IPARA_ITEM::Set_UI_OP(3);
    it.IPARA_ITEM::Add_UI_OP(0x7000);
    EXPECT_EQ(it.IPARA_ITEM::Get_UI_OP_Text(), "");
    // Nothing changed; the item's own bodies answer through the interface.
    IPARA_ITEM& i = it;
    EXPECT_EQ(i.Get_GID(), 1);
    EXPECT_EQ(i.Get_PID(), 2);
    EXPECT_EQ(i.Get_UI_OP(), 0x2002);
    EXPECT_EQ(i.Get_UI_OP_Text(), "!W*");
    EXPECT_TRUE(i.Get_GPID(g, p));
    EXPECT_EQ(g * 100 + p, 102);
}

TEST(Param_Item, AttributesAreDecodedPerFormatFromTheAttributeWords)
{
    struct Case {
        int format;
        uint16_t aw1, aw2, ext;
        const char* expected;
    };
    const Case cases[] = {
        // Format 1: AW1 word 3, AW2 word 4; most attributes are "bit clear".
        {1, 0x0000, 0x0000, 0, "U HEX RO E0 E1 VIS WAE MAP dp=0 ext=-1,-1,-1,-1,-1"},
        {1, 0x0020, 0x0000, 0, "U HEX NOFLY E0 E1 VIS WAE MAP dp=0 ext=-1,-1,-1,-1,-1"},
        {1, 0x0032, 0x2000, 0, "E0 E1 VIS WAE MAP dp=0 ext=-1,-1,-1,-1,-1"},
        {1, 0x0024, 0x0000, 0, "U HEX NOFLY REBOOT E1 VIS WAE MAP dp=0 ext=-1,-1,-1,-1,-1"},
        {1, 0x0004, 0x0000, 0, "U HEX RO E1 VIS WAE MAP dp=0 ext=-1,-1,-1,-1,-1"},
        {1, 0x0028, 0x0000, 0, "U HEX NOFLY VSKIP VOL E0 VIS WAE MAP dp=0 ext=-1,-1,-1,-1,-1"},
        {1, 0x0008, 0x0000, 0, "U HEX RO E0 VIS WAE MAP dp=0 ext=-1,-1,-1,-1,-1"},
        {1, 0x002C, 0x0000, 0, "U HEX NOFLY VIS WAE MAP dp=0 ext=-1,-1,-1,-1,-1"},
        {1, 0x7020, 0x0000, 0, "U HEX NOFLY E0 E1 dp=0 ext=-1,-1,-1,-1,-1"},
        {1, 0x0B20, 0xFFFF, 3, "U NOFLY E0 E1 VIS WAE MAP dp=11 ext=-1,-1,-1,-1,-1"},
        // Format 2: AW1 word 6, AW2 word 7, extension word 8.
        {2, 0x0000, 0x0000, 0, "VIS WAE BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x0080, 0x0000, 0, "U VIS WAE BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x4000, 0x0000, 0, "U HEX VIS WAE BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x8000, 0x0000, 0, "U HEX VIS WAE BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x2000, 0x0000, 0, "32 VIS WAE BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x0400, 0x0000, 0, "RO VIS WAE dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x0100, 0x0000, 0, "NOFLY VIS WAE BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x0200, 0x0000, 0, "REBOOT VIS WAE BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x0800, 0x0000, 0, "VSKIP VOL VIS WAE dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x0020, 0x0000, 0, "VIN VOL VIS WAE BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x0010, 0x0000, 0, "VIS dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x0040, 0x0000, 0, "VIS WAE MAP BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x0008, 0x0000, 0, "VIS WAE DEV BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x0001, 0x0000, 0, "VIS WAE BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x0002, 0x0000, 0, "VIS WAE BATCH dp=1 ext=-1,-1,-1,-1,-1"},
        {2, 0x0007, 0x0000, 0, "VIS WAE BATCH dp=6 ext=-1,-1,-1,-1,-1"},
        {2, 0x0000, 0x0001, 0, "VIS WAE A2B0 BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        // Without the extension the AW2 bits of the extension attributes mean nothing.
        {2, 0x0000, 0x1F20, 0x0004, "VIS WAE BATCH dp=0 ext=-1,-1,-1,-1,-1"},
        {2, 0x0000, 0x0000, 0x0001, "VIS WAE BATCH EXT dp=0 ext=0,0,0,0,0"},
        {2, 0x0000, 0x0020, 0x0002, "VIS WAE BATCH EXT dp=0 ext=1,0,0,0,0"},
        {2, 0x0000, 0x0100, 0x0003, "VIS WAE BATCH EXT ALONE VPM dp=0 ext=0,1,0,0,0"},
        {2, 0x0000, 0x0200, 0x0001, "VIS WAE BATCH EXT ALONE VPM dp=0 ext=0,0,1,0,0"},
        {2, 0x0000, 0x0400, 0x0001, "VIS WAE BATCH EXT RSV dp=0 ext=0,0,0,1,0"},
        {2, 0x0000, 0x0800, 0x0001, "VIS WAE BATCH EXT RSV dp=0 ext=0,0,0,0,1"},
        {2, 0x0000, 0x1000, 0x0001, "VIS WAE BATCH EXT ALONE dp=0 ext=0,0,0,0,0"},
        // Format 3: AW1 word 6, AW2 word 7; no extension, its own reserved bits.
        {3, 0x0000, 0x0000, 0, "VIS BATCH dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0008, 0x0000, 0, "U VIS BATCH dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0001, 0x0000, 0, "32 VIS BATCH dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0002, 0x0000, 0, "VIS BATCH dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0007, 0x0000, 0, "VIS BATCH dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0070, 0x0000, 0, "VIS BATCH dp=7 ext=0,-1,-1,0,0"},
        {3, 0x0080, 0x0000, 0, "HEX VIS BATCH dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0200, 0x0000, 0, "VOL VIS BATCH dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0400, 0x0000, 0, "VIS DEV BATCH dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0000, 0x0004, 0, "RO VIS dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0000, 0x0008, 0, "NOFLY VIS BATCH dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0000, 0x0010, 0, "REBOOT VIS BATCH dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0000, 0x0040, 0, "VIS dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0000, 0x0001, 0, "VIS BATCH RSV dp=0 ext=0,-1,-1,0,1"},
        {3, 0x0000, 0x0002, 0, "VIS BATCH RSV dp=0 ext=0,-1,-1,1,0"},
        {3, 0x0000, 0x0003, 0, "VIS BATCH dp=0 ext=0,-1,-1,0,0"},
        {3, 0x0000, 0x0020, 0x0003, "VIS BATCH dp=0 ext=0,-1,-1,0,0"},
        // Any other format: nothing but visible.
        {0, 0xFFFF, 0xFFFF, 0xFFFF, "VIS dp=0 ext=-1,-1,-1,-1,-1"},
        {4, 0xFFFF, 0xFFFF, 0xFFFF, "VIS dp=0 ext=-1,-1,-1,-1,-1"},
        {-1, 0xFFFF, 0xFFFF, 0xFFFF, "VIS dp=0 ext=-1,-1,-1,-1,-1"},
    };
    for (const auto& c : cases) {
        const Record r = c.format == 1 ? record1(0, 0, 0, c.aw1, c.aw2) : record23(0, 0, 0, c.aw1, c.aw2, c.ext);
        CParaM_Item it = make(c.format, r);
        if (c.format == 1) it.sConfig[8] = c.ext;
        SCOPED_TRACE(testing::Message() << "format " << c.format << std::hex << " aw1 0x" << c.aw1 << " aw2 0x" << c.aw2
                                        << " ext 0x" << c.ext);
        EXPECT_EQ(profile(it, it), c.expected);
        const bool known = c.format >= 1 && c.format <= 3;
        EXPECT_EQ(it.Get_Attr_Word(), known ? c.aw1 : 0);
        EXPECT_EQ(it.Get_Attr_Word2(), known ? c.aw2 : 0);
        EXPECT_EQ(it.Get_Radix_Text(), it.Is_Hex_Display() ? "HEX" : "DEC");
        EXPECT_EQ(it.Get_Sign_Text(), it.Is_Unsigned() ? "Unsigned" : "Signed");
    }
}

TEST(Param_Item, AChangedRecordTakesEffectAtOnce)
{
    CParaM_Item it = make(2, record23(0, 0, 0, 0x0000));
    EXPECT_FALSE(it.Is_Read_Only());
    it.sConfig[6] = 0x0400;
    EXPECT_TRUE(it.Is_Read_Only());
    it.nConfigVer = 3;
    EXPECT_FALSE(it.Is_Read_Only());
    it.sConfig[7] = 0x0004;
    EXPECT_TRUE(it.Is_Read_Only());
}

TEST(Param_Item, ANewItemIsFormatThreeWithZeroesEverywhere)
{
    CParaM_Item it;
    EXPECT_EQ(it.nConfigVer, 3);
    EXPECT_FALSE(it.Is_Modified());
    EXPECT_EQ(it.Get_Value(), 0);
    EXPECT_EQ(it.Get_Max(), 0);
    EXPECT_EQ(it.Get_Min(), 0);
    EXPECT_EQ(it.Get_Default(), 0);
    EXPECT_EQ(it.Get_Value_Text(), "0");
    EXPECT_EQ(it.Get_UI_OP_Text(), "");
    EXPECT_TRUE(it.Is_Visible());
    EXPECT_EQ(it.Get_VPM1_Para_Type(), -1);
    EXPECT_EQ(it.Get_VPM2_Para_Type(), -1);
    EXPECT_EQ(it.Get_Dynamic_Range_Type(), 0);
    EXPECT_EQ(it.Get_Code_Text(), "");
    EXPECT_EQ(it.Get_Unit_Text(), "-");
}

TEST(Param_Item, LimitsAreDecodedByFormatWidthAndSign)
{
    struct Case {
        const char* name;
        int format;
        Record r;
        int64_t max, min, def;
    };
    const Case cases[] = {
        {"f1 unsigned", 1, record1(0xFFFF, 0x0000, 0x8000, 0x0000, 0), 65535, 0, 32768},
        {"f1 signed", 1, record1(0xFFFF, 0x0000, 0x8000, 0x0002, 0), -1, 0, -32768},
        {"f2 32 signed", 2, record23(0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0x2000), 2147483647, -2147483648LL, -2},
        {"f2 32 unsigned", 2, record23(0xFFFFFFFF, 0x00000000, 0x80000000, 0x2080), 4294967295LL, 0, 2147483648LL},
        {"f2 16 unsigned takes the low word", 2, record23(0x1234FFFF, 0x56780001, 0xFFFF8000, 0x0080), 65535, 1, 32768},
        {"f2 16 signed", 2, record23(0x00000064, 0xFFFFFF9C, 0x0000FFFF, 0x0000), 100, -100, 65535},
        {"f3 32 signed", 3, record23(0x7FFFFFFF, 0xFFFFFFFF, 0x00010000, 0x0001), 2147483647, -1, 65536},
        {"f3 16 unsigned", 3, record23(0x00010002, 0x00000000, 0xFFFF0003, 0x0008), 2, 0, 3},
        {"unknown format", 5, record23(0x00010002, 0x00000003, 0x00000004, 0x0008), 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CParaM_Item it = make(c.format, c.r);
        EXPECT_EQ(it.Get_Max(), c.max);
        EXPECT_EQ(it.Get_Min(), c.min);
        EXPECT_EQ(it.Get_Default(), c.def);
        // Set_Config starts the item at its default, not modified.
        EXPECT_EQ(it.Get_Value(), c.def);
        EXPECT_FALSE(it.Is_Modified());
    }
}

TEST(Param_Item, StoredValuesAreWidenedByFormatWidthAndSign)
{
    struct Case {
        const char* name;
        int format;
        uint16_t aw1;
        int32_t value;
        int64_t stored;
    };
    const Case cases[] = {
        {"f1 unsigned keeps 16 bits", 1, 0x0000, 0x1ABCD, 0xABCD},
        {"f1 signed", 1, 0x0002, 0xFFFF, -1},
        {"f2 16 signed", 2, 0x0000, 0x0000FFFF, -1},
        {"f2 16 unsigned", 2, 0x0080, 0x0000FFFF, 65535},
        {"f2 16 unsigned masks", 2, 0x0080, 0x1ABCD, 0xABCD},
        {"f2 32 unsigned", 2, 0x2080, -1, 4294967295LL},
        {"f2 32 signed", 2, 0x2000, int32_t(0x80000000), -2147483648LL},
        {"f3 16 unsigned keeps 32 bits", 3, 0x0008, 0x1ABCD, 0x1ABCD},
        {"f3 unsigned", 3, 0x0008, -1, 4294967295LL},
        {"f3 signed", 3, 0x0000, -5, -5},
        {"unknown format stores nothing", 7, 0x0000, 5, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CParaM_Item it = make(c.format, c.format == 1 ? record1(0, 0, 0, c.aw1, 0) : record23(0, 0, 0, c.aw1));
        it.ValueRaw = 77;
        it.Set_Modified(true);
        it.Set_Value_Raw(c.value, 0);
        EXPECT_EQ(it.Get_Value_Raw(), c.stored);
        EXPECT_TRUE(it.Is_Modified());
        // Every set operation goes through the same widening.
        CParaM_Item other = make(c.format, c.format == 1 ? record1(0, 0, 0, c.aw1, 0) : record23(0, 0, 0, c.aw1));
        other.ValueRaw = 77;
        other.Set_Value(c.value);
        EXPECT_EQ(other.Get_Value_Int(), c.stored);
        other.ValueRaw = 77;
        other.Set_Value_Ex(c.value, 9);
        EXPECT_EQ(other.Get_Value(), c.stored);
    }
}

TEST(Param_Item, SetOperationsTouchTheMarkAndStatusAsDocumented)
{
    CParaM_Item it = make(3, record23(0, 0, 0, 0x0008));
    it.Set_Value_And_Modified(12, 0, true);
    bool modified = false;
    EXPECT_EQ(it.Get_Value_Mod(modified), 12);
    EXPECT_TRUE(modified);
    it.Set_Value_And_Modified(13, 0, false);
    EXPECT_EQ(it.Get_Value_Mod_Ex(99, modified), 13);
    EXPECT_FALSE(modified);

    // A result status is added, anything else replaces the status.
    it.Set_UI_OP(0x0001);
    it.Set_Value_With_UI_OP(20, 0x1002);
    EXPECT_EQ(it.Get_UI_OP(), 0x1003);
    EXPECT_EQ(it.Get_Value(), 20);
    it.Set_Value_With_UI_OP(21, 3);
    EXPECT_EQ(it.Get_UI_OP(), 3);
    EXPECT_FALSE(it.Is_Modified());

    it.Set_UI_OP(0x7010);
    it.Add_UI_OP(0x7000);
    EXPECT_EQ(it.Get_UI_OP(), 0x7000);
    it.Add_UI_OP(0x7004);
    EXPECT_EQ(it.Get_UI_OP(), 0x7004);
    it.Add_UI_OP(0x0020);
    EXPECT_EQ(it.Get_UI_OP(), 0x7024);
}

TEST(Param_Item, LimitsWrittenBackAreCutToTheRecordsWidth)
{
    struct Case {
        const char* name;
        int format;
        uint16_t aw1;
        int64_t max, min, def;
        std::array<uint16_t, 6> words;
    };
    const Case cases[] = {
        {"f1", 1, 0x0000, 70000, -1, 5, {4464, 0xFFFF, 5, 0x0000, 0, 0}},
        {"f2 16 unsigned", 2, 0x0080, 70000, -1, 0x12345, {0, 4464, 0, 0xFFFF, 0, 0x2345}},
        {"f2 16 signed", 2, 0x0000, -2, 70000, 7, {0xFFFF, 0xFFFE, 0x0001, 0x1170, 0, 7}},
        {"f2 32", 2, 0x2000, 0x12345678, -1, 0, {0x1234, 0x5678, 0xFFFF, 0xFFFF, 0, 0}},
        {"f3 32 unsigned uses the low 32 bits", 3, 0x0009, 0x100000005LL, 0, 1, {0, 5, 0, 0, 0, 1}},
        {"f3 16 unsigned", 3, 0x0008, 70000, 0, 1, {0, 4464, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CParaM_Item it = make(c.format, c.format == 1 ? record1(1, 2, 3, c.aw1, 0) : record23(1, 2, 3, c.aw1));
        it.Set_Value_And_Modified(3, 0, true);
        EXPECT_TRUE(it.Update_Cofig(c.max, c.min, c.def));
        for (int n = 0; n < 6; ++n) EXPECT_EQ(it.sConfig[n], c.words[size_t(n)]) << "word " << n;
        EXPECT_EQ(it.Get_Attr_Word(), c.aw1);
        EXPECT_EQ(it.Get_Value(), 3);
        EXPECT_TRUE(it.Is_Modified());
    }
}

TEST(Param_Item, AnUnknownFormatRefusesTheLimitsWithAReport)
{
    testsupport::Recording_Ui ui;
    Log_Capture log;
    CParaM_Item it = make(4, record23(1, 2, 3, 0x0000));
    const Record before = [&] {
        Record r{};
        std::copy(it.sConfig, it.sConfig + 16, r.begin());
        return r;
    }();
    EXPECT_FALSE(it.Update_Cofig(100, 0, 50));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), it.sConfig));
    EXPECT_EQ(log.errors(), std::vector<std::string>{"(500): Unknown CFG format ver ::CParaM_Item::Update_Cofig"});
    EXPECT_EQ(pane_texts(ui), std::vector<std::string>{"Unknown CFG format ver"});
}

TEST(Param_Item, ValueTextsFollowPlacesDisplayAndTheDecimalComma)
{
    struct Case {
        const char* name;
        int format;
        uint16_t aw1, aw2;
        int gid, pid;
        int32_t value;
        const char* dot;
        const char* comma;
    };
    const Case cases[] = {
        {"two places", 3, 0x0020, 0, 1, 2, 31416, "314.16", "314,16"},
        {"negative, one place", 2, 0x0002, 0, 1, 2, -15, "-1.5", "-1,5"},
        {"six places", 2, 0x2007, 0, 1, 2, 1234567, "1.234567", "1,234567"},
        {"integer", 2, 0x0000, 0, 1, 2, -42, "-42", "-42"},
        {"f2 hex 32", 2, 0x6000, 0, 1, 2, 0x1A2B, "0x00001A2B", "0x00001A2B"},
        {"f2 hex 16", 2, 0x4000, 0, 1, 2, 0x1A2B, "0x1A2B", "0x1A2B"},
        {"f3 hex 32", 3, 0x0081, 0, 1, 2, -1, "0xFFFFFFFF", "0xFFFFFFFF"},
        {"f3 hex 16 keeps the low word", 3, 0x0088, 0, 1, 2, 0x1ABCD, "0xABCD", "0xABCD"},
        {"f1 hex", 1, 0x0000, 0x0000, 1, 2, 0x1A2B, "0x1A2B", "0x1A2B"},
        {"f1 decimal signed", 1, 0x0002, 0x2000, 1, 2, -5, "-5", "-5"},
        {"f1 places", 1, 0x0200, 0x2000, 1, 2, 1234, "12.34", "12,34"},
        {"a fraction below one keeps its sign", 2, 0x0004, 0, 1, 2, -5, "-0.005", "-0,005"},
        {"zero with places", 3, 0x0020, 0, 1, 2, 0, "0.00", "0,00"},
        {"the lowest 32-bit value at seven places", 3, 0x0071, 0, 1, 2, INT32_MIN, "-214.7483648", "-214,7483648"},
        {"the highest 32-bit value at seven places", 3, 0x0071, 0, 1, 2, INT32_MAX, "214.7483647", "214,7483647"},
        {"six places below one, negative", 2, 0x2007, 0, 1, 2, -1, "-0.000001", "-0,000001"},
        {"f1 fifteen places", 1, 0x0F00, 0x2000, 1, 2, 32767, "0.000000000032767", "0,000000000032767"},
        {"P5.019 32-bit unsigned", 2, 0x6000, 0, 5, 19, -7, "4294.967289", "4294,967289"},
        {"P5.019 32-bit is always decimal", 2, 0x6000, 0, 5, 19, 2500000, "2.500000", "2,500000"},
        {"P5.019 16-bit", 3, 0x0020, 0, 5, 19, 1234, "12.34", "12,34"},
        {"P5.019 16-bit no places", 3, 0x0000, 0, 5, 19, 1234, "1234", "1234"},
        {"P5.018 is not special", 2, 0x6000, 0, 5, 18, 2500000, "0x002625A0", "0x002625A0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CParaM_Item it =
            make(c.format, c.format == 1 ? record1(0, 0, 0, c.aw1, c.aw2) : record23(0, 0, 0, c.aw1, c.aw2), c.gid, c.pid);
        it.Set_Value(c.value);
        it.Set_Modified(true);
        {
            Decimal_Comma dc(false);
            EXPECT_EQ(it.Get_Value_Text(), c.dot);
            bool m = false;
            EXPECT_EQ(it.Get_Value_Text_Mod(m), c.dot);
            EXPECT_TRUE(m);
            EXPECT_EQ(it.Get_Value_Text_Ex(5), c.dot);
            m = false;
            EXPECT_EQ(it.Get_Value_Text_Mod_Ex(5, m), c.dot);
            EXPECT_TRUE(m);
        }
        Decimal_Comma dc(true);
        EXPECT_EQ(it.Get_Value_Text(), c.comma);
    }
    // Unknown formats show no hexadecimal and no places: the plain number.
    CParaM_Item it = make(9, record23(0, 0, 0, 0xFFFF, 0xFFFF));
    it.ValueRaw = 31;
    EXPECT_EQ(it.Get_Value_Text(), "31");
}

TEST(Param_Item, RealValueIsScaledByTheDecimalPlaces)
{
    CParaM_Item it = make(3, record23(0, 0, 0, 0x0020));
    it.Set_Value(31416);
    EXPECT_NEAR(double(it.Get_Value_Real()), 314.16, 1e-9);
    CParaM_Item plain = make(3, record23(0, 0, 0, 0x0000));
    plain.Set_Value(-7);
    EXPECT_EQ(plain.Get_Value_Real(), -7.0L);
}

TEST(Param_Item, LimitTextsRangeAndDefault)
{
    struct Case {
        const char* name;
        int format;
        Record r;
        bool comma;
        const char *max, *min, *def, *range;
    };
    const Case cases[] = {
        {"f1 hex from the record words", 1, record1(0xFFFF, 0x0000, 0x0010, 0x0002, 0x0000), false, "0xFFFF", "0x0000",
         "0x0010", "0x0000~0xFFFF"},
        {"f2 places", 2, record23(10000, uint32_t(-10000), 150, 0x0003), false, "100.00", "-100.00", "1.50",
         "-100.00~100.00"},
        {"f2 places, comma", 2, record23(10000, uint32_t(-10000), 150, 0x0003), true, "100,00", "-100,00", "1,50",
         "-100,00~100,00"},
        {"f3 32 hex", 3, record23(0x7FFFFFFF, 0, 0x10, 0x0081), true, "0x7FFFFFFF", "0x00000000", "0x00000010",
         "0x00000000~0x7FFFFFFF"},
        {"f2 16 hex", 2, record23(0xFFFF, 0, 0x10, 0x4000), false, "0xFFFF", "0x0000", "0x0010", "0x0000~0xFFFF"},
        {"integers", 3, record23(500, uint32_t(-500), 0, 0x0001), false, "500", "-500", "0", "-500~500"},
        // The P5.019 rule is the value's only.
        {"unknown format", 6, record23(500, 1, 2, 0x0001), false, "0", "0", "0", "0~0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Decimal_Comma dc(c.comma);
        CParaM_Item it = make(c.format, c.r);
        EXPECT_EQ(it.Get_Max_Text(), c.max);
        EXPECT_EQ(it.Get_Min_Text(), c.min);
        EXPECT_EQ(it.Get_Default_Text(), c.def);
        EXPECT_EQ(it.Get_Range_Text(false), c.range);
        EXPECT_EQ(it.Get_Range_Text(true), std::string("(") + c.range + ")");
    }
}

TEST(Param_Item, ADeviceDependentDefaultShowsHashAndTheLanguageText)
{
    CParaM_Item f2 = make(2, record23(100, 0, 7, 0x0008));
    CParaM_Item f3 = make(3, record23(100, 0, 7, 0x0400));
    EXPECT_EQ(f2.Get_Default_Text(), "#Depend on Devices");
    EXPECT_EQ(f3.Get_Default_Text(), "#Depend on Devices");
    // The limits themselves still show.
    EXPECT_EQ(f2.Get_Max_Text(), "100");

    // The text comes from the language's global values when it has one.
    testsupport::Temp_Dir dir;
    testsupport::write_bytes(dir / "SysMessage.ini", "[Global value]\n45.0=By drive\n");
    platform::IniFile ini(dir / "SysMessage.ini");
    platform::IniFile* saved = IniCfg::pSysMessageIni;
    IniCfg::pSysMessageIni = &ini;
    EXPECT_EQ(f3.Get_Default_Text(), "#By drive");
    IniCfg::pSysMessageIni = saved;
}

TEST(Param_Item, NamesByGroupKindDotsAndModule)
{
    struct Case {
        int gid, pid;
        bool dotted;
        int module;
        const char* name;
    };
    const Case cases[] = {
        {1, 23, true, 3, "P1.023"},     {1, 23, false, 3, "P1 - 23"},   {-3, 5, true, 3, "PM.005"},
        {-3, 5, false, 3, "H3 - 05"},   {-2, 5, true, 3, "H2.005"},     {-2, 5, false, 1, "H2 - 05"},
        {1, 23, true, 2, "VP1.023"},    {1, 23, false, 2, "P1 - 23"},   {1, 23, true, 1, "CP1.023"},
        {-1, 123, false, 3, "H1 - 123"}, {-3, 5, true, 1, "PM.005"},    {-1, 7, true, 2, "H1.007"},
    };
    for (const auto& c : cases) {
        CParaM_Item it;
        it.Set_GPID(c.gid, c.pid);
        EXPECT_EQ(it.Get_Name_Text(c.dotted, c.module), c.name) << c.gid << "," << c.pid;
    }
}

TEST(Param_Item, StatusTexts)
{
    struct Case {
        int32_t op;
        bool modified;
        const char* text;
    };
    const Case cases[] = {
        {0, false, ""},         {0, true, "*"},         {3, false, "-C"},          {0x2002, true, "!W*"},
        {0x2003, false, "!C"},  {0x3002, false, "/"},   {0x1002, false, ""},       {0x1003, true, "*"},
        {0x7000, false, "0x7000"}, {0x7010, true, "0x7010"}, {0x7040, false, "0x7040"}, {0x6002, false, ""},
    };
    for (const auto& c : cases) {
        CParaM_Item it;
        it.Set_UI_OP(c.op);
        it.Set_Modified(c.modified);
        EXPECT_EQ(it.Get_UI_OP_Text(), c.text) << std::hex << c.op;
    }
}

TEST(Param_Item, ExtensionWordIsStoredInEveryFormatAndReadInFormatTwo)
{
    for (int format : {1, 2, 3, 8}) {
        CParaM_Item it = make(format, record23(0, 0, 0, 0));
        EXPECT_TRUE(it.Set_Ext_Config(0xFFFF));
        EXPECT_EQ(it.sConfig[8], 0xFFFF);
        EXPECT_EQ(it.Get_Ext_Config(), format == 2 ? -1 : 0) << format;
    }
}

TEST(Param_Item, CopiesAndReset)
{
    CParaM_Item src = make(2, record23(100, 0, 7, 0x2000, 0x0101, 0x0001), -3, 4);
    src.Set_Value_And_Modified(55, 0, true);
    src.Set_UI_OP(0x2002);
    src.sConfig[15] = 0xBEEF;

    CParaM_Item copy;
    ASSERT_TRUE(copy.CopyFrom(src));
    EXPECT_TRUE(copy.Is_Same_Fully(src)) << ErrMsg::Last_Msg_Text.get();

    CParaM_Item other = make(3, record23(9, 0, 3, 0x0008));
    other.Set_Modified(true);
    ASSERT_TRUE(other.Copy_Value(src));
    EXPECT_EQ(other.Get_Value(), 55);
    EXPECT_EQ(other.nConfigVer, 3);
    ASSERT_TRUE(other.Reset_To_Default());
    EXPECT_EQ(other.Get_Value(), 3);
    EXPECT_TRUE(other.Is_Modified());
}

TEST(Param_Item, ComparisonListsEveryDifferingFieldInOrder)
{
    CParaM_Item a = make(2, record23(100, 0, 7, 0x2000));
    CParaM_Item b;
    b.CopyFrom(a);
    ErrMsg::Last_Msg_Text = "stale";
    EXPECT_TRUE(a.Is_Same_Fully(b));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "");

    b.pid = 3;
    b.sConfig[3] = 1;
    EXPECT_FALSE(a.Is_Same_Fully(b));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), ", !pid, !sConfig[3]");

    CParaM_Item c;
    c.bModified = true;
    c.ValueRaw = 1;
    c.gid = 1;
    c.nConfigVer = 2;
    c.nUI_OP = 3;
    c.sConfig[0] = c.sConfig[15] = 1;
    EXPECT_FALSE(a.Is_Same_Fully(c));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(),
              ", !bModified, !ValueRaw, !pid, !nUI_OP, !sConfig[0], !sConfig[1], !sConfig[5], !sConfig[6], "
              "!sConfig[15]");
}
