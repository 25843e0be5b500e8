// A channel frame's choice resolved into a channel item without the frame: each monitor
// type's raw code, scale, format and name, the refusals with their texts, what a refusal
// leaves written, the channel keys of the settings file read back with bad values, and the
// linker map's conversion of an address channel's text.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_Addr_Map_Hash.h"
#include "Scope/Scope_CH_Choice.h"
#include "Scope/Scope_CH_Settings.h"
#include "Scope/Scope_spec.h"
#include "Scope/Scopemonitems.h"
#include "platform/IniFile.h"
#include "tests/Scope/scope_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ScopeItemParserDLL::MonItem;
using ScopeItemParserDLL::SCOPE_MONITEM_SET_DS;

// Fixture that resolves choices against three small item sets. The worker gets raw pointers to
// these sets and to the spec, so they are declared ahead of it and are destroyed after it.
class CH_Choice : public scope_test::Scope_Test {
protected:
    void SetUp() override
    {
        Scope_Test::SetUp();
        // Code 0x07 stands twice on purpose, with scales 1.0 and 0.5: a pick by position must tell
        // the two apart, while a lookup by code has to settle on the first.
        type0.Items = {{0x0B, 2.0, 0, "%8.2f", "Speed"}, {0x07, 1.0, 0, "%10.0f", "Position"}, {0x07, 0.5, 3, "%6.1f", "Pos CVT"}};
        type2.Items = {{0x11, 0.1, 2, "%5.1f", "Linear speed"}};
        ext.Items = {{0x0312, 4.0, 9, "%3.0f", "Ext item"}};
        w.pMonItems_Type0 = &type0;
        w.pMonItems_Type2 = &type2;
        w.pMonItems_EXT = &ext;
        // Tests start on vel, where tick_32 sets the sample width; a test that needs the data type
        // text instead switches the pointer to kip.
        w.pScpSpec = &vel;
    }
    // Gives a choice valid in its common fields; the item, group or parameter text is left for the
    // test, since each monitor type reads different ones.
    Scope_CH_Choice choice(const std::string& type) const
    {
        Scope_CH_Choice c;
        c.ch_name = "CH2";
        c.mon_type_text = type;
        c.show = true;
        c.color = 0x123456;
        return c;
    }
    // Clears both outputs so that a text seen afterwards comes from this call. The item ch is not
    // reset: it carries over between calls, which lets tests check what a refusal leaves in it.
    // Without a map argument, address texts are parsed as plain integers.
    bool resolve(const Scope_CH_Choice& c, const Scope_Addr_Lookup& map = {})
    {
        err.clear();
        pane.clear();
        return Scope_Resolve_CH_Choice(c, w, map, ch, err, pane);
    }
    SCOPE_MONITEM_SET_DS type0, type2, ext;
    CSOPCE_SPEC vel{4};
    CSOPCE_SPEC kip{8};
    CSCOPE_WORKER w;
    CSCP_CHITEM_II ch;
    std::string err;
    std::vector<std::string> pane;
};

// The bracketed mark decides the id, in either letter case and at any place in the text: "x [PAR]
// Parameters" gives 3. The extended flag turns the normal type from 0 into 10, but a text without
// a mark stays -1 even with the flag set.
TEST(ChChoiceMarks, MonitorTypeTextsGiveTheirIds)
{
    const struct {
        const char* text;
        bool ext;
        int32_t id;
    } rows[] = {
        {"[NOR] Normal", false, 0},   {"[NOR] Normal", true, 10}, {"[adr] Address", false, 1},
        {"[MON] Vairables", false, 2}, {"x [PAR] Parameters", false, 3}, {"[CAN] CANopen", false, 4},
        {"[USER] User Array", false, 5}, {"[SVAR] System", false, 6}, {"[PWA]Power Module", false, 7},
        {"Normal", false, -1},        {"", true, -1},
    };
    for (const auto& r : rows) EXPECT_EQ(Scope_Mon_Type_ID(r.text, r.ext), r.id) << r.text;
    // With 3 as first argument the text is parsed, blanks around it included; with 1 even a good
    // number gives 0. Unreadable text gives 0 as well, so the result alone cannot tell a typed
    // zero from a bad entry.
    EXPECT_EQ(Scope_Axis_Value(3, " 0xA301 "), 0xA301);
    EXPECT_EQ(Scope_Axis_Value(3, "two"), 0);
    EXPECT_EQ(Scope_Axis_Value(1, "5"), 0);
}

// All rows resolve into the same item, so each one also shows that the values of the row before
// are overwritten. The extended row expects CVT 0 although its entry holds 9 and the previous row
// left 2.
TEST_F(CH_Choice, EachMonitorTypeGivesItsCodeScaleFormatAndName)
{
    struct Row {
        const char* what;
        Scope_CH_Choice c;
        int32_t type, code;
        double scaler;
        const char* format;
        const char* name;
        int32_t cvt;
    };
    auto c = [&](const char* type) { return choice(type); };
    // Takes the choice by value and returns the changed copy, so no row can alter another.
    auto with = [](Scope_CH_Choice x, auto f) { f(x); return x; };
    // Two-part codes are packed by shifting. Parameter: group 1 and number 255 give 1 * 0x100 +
    // 0xFF = 0x1FF. CANopen: sub-index 0x100 above index 0x6800 gives 0x1006800. Power module: 3
    // above 0xFFFF gives 0x3FFFF. A variable whose code is in the normal set borrows that entry's
    // scale and format, so 0x0B gets 2.0 and "%8.2f".
    const Row rows[] = {
        {"normal, the third entry", with(c("[NOR] Normal"), [](auto& x) { x.item_pos = 2; }), 0, 0x07, 0.5, "%6.1f", "Pos CVT", 3},
        {"normal of motor type 2", with(c("[NOR] Normal"), [](auto& x) { x.item_pos = 0; x.motor_type = 2; }), 0, 0x11, 0.1, "%5.1f", "Linear speed", 2},
        {"extended keeps CVT 0", with(c("[NOR] Normal"), [](auto& x) { x.item_pos = 0; x.ext = true; }), 10, 0x0312, 4.0, "%3.0f", "Ext item", 0},
        {"address in hex", with(c("[ADR] Address"), [](auto& x) { x.item_text = " 0x1A2B "; }), 1, 0x1A2B, 1.0, "%10.0f", "before", 0},
        {"variable takes the first item's scale", with(c("[MON] x"), [](auto& x) { x.item_text = "7"; }), 2, 7, 1.0, "%10.0f", "Variable:", 0},
        {"variable 0x0B", with(c("[MON] x"), [](auto& x) { x.item_text = "$B"; }), 2, 0x0B, 2.0, "%8.2f", "Variable:", 0},
        {"parameter", with(c("[PAR] P"), [](auto& x) { x.gid_text = "1"; x.pid_text = "255"; }), 3, 0x1FF, 1.0, "%10.0f", "Parameter:", 0},
        {"canopen unbounded", with(c("[CAN] C"), [](auto& x) { x.gid_text = "0x6800"; x.pid_text = "0x100"; }), 4, 0x1006800, 1.0, "%10.0f", "CANopen object:", 0},
        {"user array 63", with(c("[USER] U"), [](auto& x) { x.item_text = "63"; }), 5, 63, 1.0, "%10.0f", "User Array:", 0},
        {"power module", with(c("[PWA] P"), [](auto& x) { x.gid_text = "3"; x.pid_text = "0xFFFF"; }), 7, 0x3FFFF, 1.0, "%10.0f", "Power Module:", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A marker name: the address row expects it back, because that type writes no name of its
        // own, while the other rows must replace it.
        ch.asChName = "before";
        // Starts from the opposite of what the choice asks for, so the later check proves that
        // Show was written.
        ch.Show = false;
        ASSERT_TRUE(resolve(r.c)) << err;
        EXPECT_EQ(ch.nMonType, r.type);
        EXPECT_EQ(ch.nMonCmdRaw, r.code);
        EXPECT_EQ(ch.Scaler, r.scaler);
        EXPECT_EQ(ch.asFormat, r.format);
        EXPECT_EQ(ch.asChName, r.name);
        EXPECT_EQ(ch.CvtType, r.cvt);
        EXPECT_EQ(ch.nColor, 0x123456);
        EXPECT_TRUE(ch.Show);
        EXPECT_EQ(ch.nDataType, SCP_DS_16BIT);
    }
}

// A refusal must leave type, code, axis and Show as they were. The name is not part of this
// promise: it can already be written when a later check fails.
TEST_F(CH_Choice, RefusalsGiveTheirTextsAndLeaveTheSourceAlone)
{
    struct Row {
        Scope_CH_Choice c;
        std::string text;
    };
    auto with = [&](const char* type, auto f) { Scope_CH_Choice x = choice(type); f(x); return x; };
    // The bad values sit just past the limits where possible: position 3 in a set of three, group
    // 256, user array index 64 and module number 0x10000. Motor type 3 fails differently, as the
    // fixture binds no item set for it.
    const std::vector<Row> rows = {
        {with("Normal", [](auto&) {}), "Unknown CH type!"},
        {with("[NOR] Normal", [](auto&) {}), "CH2 : Select one channel item!"},
        {with("[NOR] Normal", [](auto& x) { x.item_pos = 3; }), "CH2 Unknown item list! "},
        {with("[NOR] Normal", [](auto& x) { x.item_pos = 0; x.motor_type = 3; }), "The CH Normal item list is null!"},
        {with("[ADR] A", [](auto& x) { x.item_text = "motor_speed"; }), "'motor_speed' is not a valid integer value"},
        {with("[MON] V", [](auto& x) { x.item_text = ""; }), "'' is not a valid integer value"},
        {with("[PAR] P", [](auto& x) { x.gid_text = "256"; x.pid_text = "1"; }), "CH2 Group Num out of Index!"},
        {with("[PAR] P", [](auto& x) { x.gid_text = "1"; x.pid_text = "300"; }), "CH2 Para. Num out of Index!"},
        {with("[PAR] P", [](auto& x) { x.gid_text = "-1"; x.pid_text = "1"; }), "CH2 Group Num out of Index!"},
        {with("[PAR] P", [](auto& x) { x.gid_text = "1"; x.pid_text = "-1"; }), "CH2 Para. Num out of Index!"},
        {with("[USER] U", [](auto& x) { x.item_text = "64"; }), "User Array Index is Out of Bound"},
        {with("[USER] U", [](auto& x) { x.item_text = "-1"; }), "User Array Index is Out of Bound"},
        {with("[SVAR] S", [](auto&) {}), "Unkonw Scope Item"},
        {with("[PWA] P", [](auto& x) { x.gid_text = "0x10000"; x.pid_text = "0"; }), "Power Module number out of range!"},
        {with("[PWA] P", [](auto& x) { x.gid_text = "0"; x.pid_text = "-1"; }), "Power Module number out of range!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Puts known values back before each row: axis 5, type 2, code 77. They are compared after
        // the refusal, so a partial write would show.
        ch.Setup_Mon_Item_Short(5, 2, 77);
        ch.Show = false;
        EXPECT_FALSE(resolve(r.c));
        EXPECT_EQ(err, r.text);
        EXPECT_EQ(ch.nMonType, 2);
        EXPECT_EQ(ch.nMonCmdRaw, 77);
        EXPECT_EQ(ch.nAxis, 5);
        EXPECT_FALSE(ch.Show);
    }
    // The position past the set writes its pane line first.
    Scope_CH_Choice c = choice("[NOR] Normal");
    c.item_pos = 3;
    EXPECT_FALSE(resolve(c));
    EXPECT_EQ(pane, std::vector<std::string>{"CH2 CHNOR index=3, size3"});
}

// The same CANopen index 0x6800 that the vel spec accepts is refused here, because this spec
// limits the index to 0x67FF and the sub-index to 0xFF.
TEST_F(CH_Choice, KipChannelsTakeTheirDataTypeAxisAndCanopenBounds)
{
    w.pScpSpec = &kip;
    Scope_CH_Choice c = choice("[CAN] C");
    c.gid_text = "0x6800";
    c.pid_text = "1";
    EXPECT_FALSE(resolve(c));
    EXPECT_EQ(err, "CANopen type index range:0x0 ~ 0x67FF");
    EXPECT_EQ(ch.asChName, "CANopen object:");   // written before the check
    c.gid_text = "0x6000";
    c.pid_text = "0x100";
    EXPECT_FALSE(resolve(c));
    EXPECT_EQ(err, "CANopen type Sub range:0x0 ~ 0xFF");

    const struct {
        const char* ds;
        int16_t id;
    } types[] = {{"int16", 2}, {"u int16", 6}, {"int32", 3}, {"uint32", 7}, {"float", 9}, {"double", 10}};
    // Starts from a fresh choice to drop the CANopen texts. The same object then serves the type
    // loop and the axis checks, so its later fields build on the earlier ones.
    c = choice("[MON] V");
    c.item_text = "1";
    c.tick_32 = true;   // hidden on these models: no 32-bit flag
    c.axis = 0xA301;
    for (const auto& t : types) {
        c.ds_text = t.ds;
        ASSERT_TRUE(resolve(c)) << err;
        EXPECT_EQ(ch.nDataType, t.id) << t.ds;
        EXPECT_FALSE(ch.Is_32bit());
        // The axis field is a signed 16-bit value: 0xA301 (41729) reads back as -23807, hence the
        // cast before comparing.
        EXPECT_EQ(uint16_t(ch.nAxis), 0xA301);
    }
    c.ds_text = "int8x";
    EXPECT_FALSE(resolve(c));
    EXPECT_EQ(err, "Mon Item DS type Error!");
    // A typed axis the item's 16-bit field cannot hold, or no number at all, is refused in
    // words and the item keeps the axis it had.
    c.ds_text = "int16";
    // The number and the typed text are judged together. 0x10000 is refused by range with an empty
    // text, while "two" comes with axis 0, which is in range, so there the text alone causes the
    // refusal.
    const struct {
        int32_t axis;
        const char* text;
        const char* err;
    } refused[] = {
        {0x10000, "", "The axis 65536 is out of range (0 ~ 65534)!"},
        {70000, "70000", "The axis 70000 is out of range (0 ~ 65534)!"},
        {0xFFFF, " 0xFFFF ", "The axis 65535 is out of range (0 ~ 65534)!"},
        {-1, "-1", "The axis -1 is out of range (0 ~ 65534)!"},
        {0, "two", "The axis 'two' is not a number!"},
    };
    for (const auto& r : refused) {
        c.axis = r.axis;
        c.axis_text = r.text;
        EXPECT_FALSE(resolve(c)) << r.text;
        EXPECT_EQ(err, r.err);
        EXPECT_EQ(uint16_t(ch.nAxis), 0xA301) << r.text;
    }
    // 65534 is the highest axis accepted. It is stored as -2 in the signed field and comes back
    // whole through the cast.
    c.axis = 0xFFFE;
    c.axis_text = "65534";
    ASSERT_TRUE(resolve(c)) << err;
    EXPECT_EQ(uint16_t(ch.nAxis), 0xFFFE);
}

// With a lookup given, the text goes to it as a name, and a miss has its own error text instead of
// the integer one.
TEST_F(CH_Choice, AddressChannelsGoThroughTheMapWhenOneIsLoaded)
{
    Scope_CH_Choice c = choice("[ADR] A");
    c.item_text = " motor_speed ";
    // Compares exactly, so the blanks round " motor_speed " must be trimmed before the lookup is
    // called. The address it returns is wider than 16 bits and must reach the raw code uncut.
    const Scope_Addr_Lookup map = [](const std::string& t, int64_t& a) {
        if (t != "motor_speed") return false;
        a = 0x2000F00;
        return true;
    };
    ASSERT_TRUE(resolve(c, map)) << err;
    EXPECT_EQ(ch.nMonCmdRaw, 0x2000F00);
    c.item_text = "nothing";
    EXPECT_FALSE(resolve(c, map));
    EXPECT_EQ(err, "Map addr with var name failed!");
}

TEST_F(CH_Choice, TheVelModelsPairTheirWidthByTheTick)
{
    Scope_CH_Choice c = choice("[MON] V");
    c.item_text = "1";
    c.tick_32 = true;
    ASSERT_TRUE(resolve(c));
    EXPECT_TRUE(ch.Is_32bit());
    EXPECT_EQ(ch.nDataType, SCP_DS_32BIT);
    // The top byte is set to show that it is dropped: 0xFF00FF00 is stored as 0x00FF00.
    c.color = int32_t(0xFF00FF00u);
    // Resolves into the item that was just made 32-bit, so clearing the tick must also clear the
    // flag and set the data type back.
    c.tick_32 = false;
    ASSERT_TRUE(resolve(c));
    EXPECT_FALSE(ch.Is_32bit());
    EXPECT_EQ(ch.nDataType, SCP_DS_16BIT);
    EXPECT_EQ(ch.nColor, 0x00FF00);
}

// Keys count channels from 1 and Get_CH from 0, so "CH1_" belongs to Get_CH(0). A bad type falls
// back to 0, whereas a bad axis or colour keeps the value the item already had.
TEST_F(CH_Choice, StoredChannelKeysReadBackWithTheirDefaultsForBadValues)
{
    ASSERT_TRUE(w.InitCH(3));
    for (int i = 0; i < 3; ++i) {
        // Gives each channel its own axis and colour, so a kept value can be recognised as that
        // channel's.
        w.Get_CH(i)->nAxis = int16_t(10 + i);
        w.Get_CH(i)->nColor = 0x1000 + i;
    }
    platform::IniFile ini{""};
    ini.WriteString("ScopePVel", "CH1_Type", "3");
    ini.WriteString("ScopePVel", "CH1_Index", "0x105");
    ini.WriteString("ScopePVel", "CH1_Is32bits", "1");
    ini.WriteString("ScopePVel", "CH1_Axis", "0xA301");
    ini.WriteString("ScopePVel", "CH1_Color", "0x7F123456");
    ini.WriteString("ScopePVel", "CH1_DataType", "float");
    ini.WriteString("ScopePVel", "CH2_Type", "two");
    // Too large for 16 bits. Cut down it would become 70000 - 65536 = 4464; the expected 11 shows
    // that it is rejected, not wrapped. The negative axis of CH3 tests the other end.
    ini.WriteString("ScopePVel", "CH2_Axis", "70000");
    ini.WriteString("ScopePVel", "CH2_Color", "red");
    ini.WriteString("ScopePVel", "CH3_Axis", "-70000");
    Scope_Read_CH_Settings(ini, "ScopePVel", w);
    const CSCP_CHITEM_II& a = *w.Get_CH(0);
    EXPECT_EQ(a.nMonType, 3);
    EXPECT_EQ(a.nMonCmdRaw, 0x105);
    EXPECT_TRUE(a.Is_32bit());
    EXPECT_EQ(uint16_t(a.nAxis), 0xA301);
    EXPECT_EQ(a.nColor, 0x123456);
    EXPECT_EQ(a.m_strDataType, "float");
    const CSCP_CHITEM_II& b = *w.Get_CH(1);
    EXPECT_EQ(b.nMonType, 0);
    EXPECT_EQ(b.nAxis, 11);
    EXPECT_EQ(b.nColor, 0x1001);
    EXPECT_EQ(b.m_strDataType, "int16");
    EXPECT_EQ(w.Get_CH(2)->nAxis, 12);

    // Written back: the alias only for an address channel and only when asked.
    w.Get_CH(1)->Setup_Mon_Item_Short(0, 1, 0x40);
    w.Get_CH(1)->asAddrAlias = "motor_speed";
    platform::IniFile out{""};
    Scope_Save_CH_Settings(out, "ScopePKip", w, false);
    EXPECT_FALSE(out.ValueExists("ScopePKip", "CH2Alias"));
    // Six keys for each of the three channels, with no alias among them.
    EXPECT_EQ(out.ReadSection("ScopePKip").size(), 18u);
    Scope_Save_CH_Settings(out, "ScopePKip", w, true);
    EXPECT_EQ(out.ReadString("ScopePKip", "CH2Alias", ""), "motor_speed");
    EXPECT_FALSE(out.ValueExists("ScopePKip", "CH1Alias"));
    EXPECT_EQ(out.ReadInteger("ScopePKip", "CH1_Index", 0), 0x105);
    // A multi-device role leaves the file alone.
    platform::IniFile mds{""};
    w.nMDS_Role = 2;
    Scope_Save_CH_Settings(mds, "ScopePVel", w, true);
    EXPECT_TRUE(mds.ReadSections().empty());
}

} // namespace

namespace {

// The linker map's conversion of an item text: numbers, symbols in any letter case, a
// symbol plus an offset, and the refusals (an unknown symbol, a sum outside 32 bits).
TEST(ScopeAddrMap, ItemTextsBecomeAddressesAndNames)
{
    testsupport::Recording_Ui ui;
    // The lists are filled by hand and the loaded flag is set directly, so no map file is read.
    // One list leads from symbol to hex text, the other from an eight-digit lower-case address to
    // its symbol.
    CSCP_ADDR_MAP map;
    map.pNameList = std::make_unique<Scope_Hashed_List>();
    map.pAddrList = std::make_unique<Scope_Hashed_List>();
    map.pNameList->Add("motor_speed", "0000c000");
    map.pNameList->Add("Motor_Speed", "0000d000");   // a duplicate: the first wins
    // Two below the end of the 32-bit range: adding 1 still fits and reads as -1 in the signed
    // result, while adding 2 gives 0x100000000 and is refused.
    map.pNameList->Add("top_word", "fffffffe");
    map.pAddrList->Add("00001234", "g_counter");
    map.bMapLoaded = true;
    // A number is named by the symbol at its address, or by the address itself when none is
    // listed: 4660 is 0x1234 and gives "g_counter". A symbol text keeps its typed spelling as the
    // name. Offsets may be negative: 49152 - 49152 gives 0, and one less falls below the range.
    const struct {
        const char* text;
        bool ok;
        int32_t value;
        const char* addr;
        const char* name;
    } rows[] = {
        {"4660", true, 4660, "0x00001234", "g_counter"},
        {"$1A2B", true, 6699, "0x00001a2b", "0x00001a2b"},
        {"0x1234", true, 4660, "0x00001234", "g_counter"},
        {"MOTOR_SPEED", true, 49152, "0x0000c000", "MOTOR_SPEED"},
        {"motor_speed+4", true, 49156, "0x0000c004", "motor_speed+4"},
        {"motor_speed+-49152", true, 0, "0x00000000", "motor_speed+-49152"},
        {"top_word+1", true, -1, "0xffffffff", "top_word+1"},
        {"top_word+2", false, 0, "", ""},
        {"motor_speed+-49153", false, 0, "", ""},
        {"motor_speed+four", false, 0, "", ""},
        {"nothing", false, 0, "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        int32_t v = 0;
        std::string addr, name;
        EXPECT_EQ(map.Cvt_Map_Addr_Hex_And_Name(r.text, v, addr, name), r.ok);
        if (!r.ok) {
            // A refusal must leave the address text empty; the number and the name are not checked
            // in that case.
            EXPECT_EQ(addr, "");
            continue;
        }
        EXPECT_EQ(v, r.value);
        EXPECT_EQ(addr, r.addr);
        EXPECT_EQ(name, r.name);
    }
}

} // namespace
