// The channel item's command words, flag bits and labels: what goes to the drive's
// channel-select parameter and what names the channel in files and exports.
#include "Scope/CSCP_CHITEM_II.h"
#include "app/IniCfg.h"
#include "platform/IniFile.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

namespace {

struct Word_Case {
    int32_t scope_type, kind, code, axis;
    uint32_t word;
};

TEST(Chitem_Words, ComposedByKindScopeGroupAndAxis)
{
    const Word_Case cases[] = {
        // normal, monitor and external items
        {503, 0, 0x12, 0, 0x10000012},      // any other scope type: bit 28 set
        {503, 10, 0xFFFF, 0, 0x1000FF7F},   // bit 7 of the code cleared
        {202, 2, 0xFFFF, 0, 0x1000FF7F},    // a wide-address type other than 201 is no special case
        {0, 0, 0x1234, 0, 0x1234},          // plain-code group: the code itself
        {101, 2, 0xABCD, 0, 0xABCD},
        {201, 0, 0x1234, 0, 0xE034},
        {402, 0, 0x85, 1, 0x10010005},      // axis in bits 16 to 19
        {402, 0, 0x12, -1, 0x100F0012},     // a negative axis is sign-extended, then masked
        {411, 10, 0x12, 0x7F, 0x100F0012},
        // memory addresses
        {0, 1, 0x00012345, 0, 0x003FA345},  // gains bits 15 to 21
        {203, 1, 0x0FFF0000, 0, 0x0FFF8000},
        {503, 1, 0x00012345, 0, 0x00012345},
        {0, 1, 0x10012345, 0, 0x10012345},  // bit 28 set: unchanged
        {0, 1, 0x0000FFFF, 0, 0x0000FFFF},  // nothing above bit 15: unchanged
        {0, 1, -1, 0, 0xFFFFFFFF},
        // parameters and CANopen objects add, carrying out of the low part
        {503, 3, 0xE000, 0, 0x20010000},
        {402, 3, 0x12, 2, 0x22002012},
        {402, 3, 0x12, -1, 0x1F002012},     // wraps at 32 bits
        {503, 3, 0x12, 2, 0x20002012},      // axis only in the axis-code group
        {503, 4, 0x1234, 0, 0x20001234},
        {405, 4, 0x1234, 1, 0x21001234},
        // user arrays, system variables, power-module values, unknown kinds
        {503, 5, 0x10, 0, 0xEFA0},
        {503, 5, 0x7FFFFFFF, 0, 0xEF7E},
        {503, 6, 0x52, 0, 0x30000052},
        {503, 7, 0x5, 0, 0x40000005},
        {503, 11, 0x5, 0, 0},
        {503, 30, 0x5, 0, 0},
        {503, -1, 0x5, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uint32_t(Compose_Mon_Cmd(c.scope_type, c.kind, c.code, c.axis)), c.word)
            << "type " << c.scope_type << " kind " << c.kind << " code " << c.code << " axis " << c.axis;
        CSCP_CHITEM_II ch;
        ch.nAxis = int16_t(c.axis);   // (the short set-up keeps the axis for -1)
        ch.nMonType = c.kind;
        ch.nMonCmdRaw = c.code;
        EXPECT_EQ(uint32_t(ch.Make_MonCmdRipe(c.scope_type)), c.word);
        EXPECT_EQ(uint32_t(ch.nMonCmdRipe), c.word);
        EXPECT_EQ(ch.Is_Address_CH(), c.kind == 1);
    }
}

TEST(Chitem_Words, ScopeTypeGroups)
{
    struct Case {
        int32_t type;
        bool plain, wide, axis;
    };
    const Case cases[] = {
        {0, true, false, false},    {3, true, false, false},    {101, true, false, false},
        {4, false, false, false},   {100, false, false, false}, {201, false, true, false},
        {203, false, true, false},  {211, false, true, false},  {302, false, true, false},
        {303, false, true, false},  {204, false, false, false}, {301, false, false, false},
        {402, false, false, true},  {405, false, false, true},  {411, false, false, true},
        {401, false, false, false}, {406, false, false, false}, {410, false, false, false},
        {-1, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Is_Plain_Code_Scope_Type(c.type), c.plain) << c.type;
        EXPECT_EQ(Is_Wide_Address_Scope_Type(c.type), c.wide) << c.type;
        EXPECT_EQ(Is_Axis_Code_Scope_Type(c.type), c.axis) << c.type;
    }
}

TEST(Chitem_Words, StoredWordAndFlagsStayForTypeMinusOne)
{
    CSCP_CHITEM_II ch;
    ch.Setup_Mon_Item_Short(0, 1, 0x12345);
    ch.nMonCmdRipe = 0x777;
    ch.nChFlag = 0x30004;
    EXPECT_EQ(ch.Make_MonCmdRipe(-1), 0x777);
    EXPECT_EQ(ch.nChFlag, 0x30004);
    // Any other type: bit 0 follows the kind, bits 16 to 31 go, the others stay.
    ch.Make_MonCmdRipe(503);
    EXPECT_EQ(ch.nChFlag, 0x5);
    ch.Setup_Mon_Item_Short(-1, 0, 0x12);
    ch.Make_MonCmdRipe(503);
    EXPECT_EQ(ch.nChFlag, 0x4);
}

TEST(Chitem_Flags, WritersKeepTheirOwnBitsAndKinds)
{
    CSCP_CHITEM_II ch;
    ch.nMonType = 3;
    EXPECT_TRUE(ch.Set_CH_Flag(0));
    EXPECT_EQ(ch.nMonType, 3);
    EXPECT_EQ(ch.nDataType, 1001);
    EXPECT_TRUE(ch.Set_CH_Flag(6));
    EXPECT_EQ(ch.nMonType, 10);
    EXPECT_EQ(ch.nDataType, 1002);
    EXPECT_TRUE(ch.Is_EXT());
    EXPECT_TRUE(ch.Is_32bit());
    EXPECT_FALSE(ch.Is_Address_CH());

    ch.Set_CH_Flag(0x10003);
    ch.nMonType = 2;
    ch.Set_EXT(false);
    EXPECT_EQ(ch.nChFlag, 0x1);      // bit 1 cleared, bits 16 to 31 too
    EXPECT_EQ(ch.nMonType, 10);      // still an external channel
    ch.Set_EXT(true);
    EXPECT_EQ(ch.nChFlag, 0x3);

    // Set_32bit changes the data size only for the two generic sizes as scope type.
    ch.Set_CH_Flag(0);
    ch.ScpType = 503;
    ch.Set_32bit(true);
    EXPECT_EQ(ch.nChFlag, 0x4);
    EXPECT_EQ(ch.nDataType, 1001);
    for (int32_t t : {1001, 1002}) {
        ch.ScpType = t;
        ch.Set_32bit(true);
        EXPECT_EQ(ch.nDataType, 1002);
        ch.Set_32bit(false);
        EXPECT_EQ(ch.nDataType, 1001);
        EXPECT_EQ(ch.nChFlag, 0);
    }
}

TEST(Chitem_Source, SameSourceComparesAxisKindAndCode)
{
    CSCP_CHITEM_II a, b;
    a.Setup_Mon_Item_Short(1, 3, 0x12);
    b.Setup_Mon_Item_Short(1, 3, 0x12);
    bool same = false;
    EXPECT_TRUE(a.Is_Same_Mon_Source(&b, same));
    EXPECT_TRUE(same);
    b.Setup_Mon_Item_Short(2, 3, 0x12);
    EXPECT_TRUE(a.Is_Same_Mon_Source(&b, same));
    EXPECT_FALSE(same);
    same = true;
    EXPECT_FALSE(a.Is_Same_Mon_Source(nullptr, same));
    EXPECT_TRUE(same);   // left as it was
    // The axis -1 keeps the axis.
    b.Setup_Mon_Item_Short(-1, 4, 9);
    EXPECT_EQ(b.nAxis, 2);
}

TEST(Chitem_Labels, FileAndColumnLabelsByKind)
{
    testsupport::Temp_Dir dir;
    testsupport::write_bytes(dir / "SysMessage.ini", "[Items]\n18.0=Speed\n");
    platform::IniFile ini(dir / "SysMessage.ini");
    platform::IniFile* saved = IniCfg::pSysMessageIni;
    IniCfg::pSysMessageIni = &ini;

    struct Case {
        int32_t slot, kind, code;
        bool b32;
        const char* section;
        const char* file_label;
        const char* label;
    };
    const Case cases[] = {
        {0, 0, 0x12, false, "Items", "_CH0-16B_NOR_0x0012", "_CH0-16B_NOR_0x0012Speed"},
        {0, 0, 0x13, false, "Items", "_CH0-16B_NOR_0x0013", "_CH0-16B_NOR_0x0013name"},   // default: the channel name
        {0, 0, 0x12, false, "", "_CH0-16B_NOR_0x0012", "_CH0-16B_NOR_0x0012name"},
        {2, 1, 0x12345, true, "Items", "_CH2-32B_ADR_0x12345", "_CH2-32B_ADR_0x12345"},
        {1, 2, 7, false, "", "_CH1-16B_MON_0x0007", "_CH1-16B_MON_0x0007"},
        {1, 3, 7, false, "", "_CH1-16B_PAR_0x0007", "_CH1-16B_PAR_0x0007"},
        {1, 4, 7, false, "", "_CH1-16B_CAN_0x0007", "_CH1-16B_CAN_0x0007"},
        {3, 5, 0x12345, true, "", "_CH3-32B_USR_0x12345", "_CH3-32B_USR_0x12345"},
        {1, 6, 7, false, "", "_CH1-16B_SYS_0x0007", "_CH1-16B_SYS_0x0007"},
        {1, 7, 7, false, "", "_CH1-16B_PWA_0x0007", "_CH1-16B_PWA_0x0007"},
        {1, 10, 7, false, "", "_CH1-16B_EXT_0x0007", "_CH1-16B_EXT_0x0007"},
        {0, 1, -1, false, "", "_CH0-16B_ADR_0xFFFFFFFF", "_CH0-16B_ADR_0xFFFFFFFF"},
        {0, 11, 5, false, "", "_CH0-16B11_5", "_CH0-16B11_5"},
        {7, 30, -3, true, "", "_CH7-32B30_-3", "_CH7-32B30_-3"},
    };
    for (const auto& c : cases) {
        CSCP_CHITEM_II ch;
        ch.nCH_Idx = c.slot;
        ch.Setup_Mon_Item_Short(0, c.kind, c.code);
        ch.Set_32bit(c.b32);
        ch.asChName = "name";
        ch.asMonItemSection = c.section;
        EXPECT_EQ(ch.Get_CH_File_Label(), c.file_label);
        EXPECT_EQ(ch.Get_CH_Label(), c.label);
    }
    IniCfg::pSysMessageIni = saved;
}

} // namespace
