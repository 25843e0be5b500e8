// A channel item from one row of the channel configuration file: kind, axis, item code,
// data type and rate texts, the monitor-item list's scale and format, and the failures.
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_spec_factory.h"
#include "Scope/Scopemonitems.h"
#include "tests/Scope/scope_test_util.h"

#include <gtest/gtest.h>

namespace {

using scope_test::Scope_Test;

// The first five fields are the texts of a row, the others what the item must hold afterwards. The
// cases fill them by position, so a new or moved field means changing each row.
struct Row_Case {
    const char* kind;
    const char* axis;
    const char* item;
    const char* data_type;
    const char* rate;
    int32_t kind_id;
    int16_t axis_value;
    int32_t code;
    int16_t data_id;
    bool b32;
    double scaler;
    const char* format;
    int16_t rate_khz;
    const char* name;
};

// Items 18 and 26 (twice: the first counts).
ScopeItemParserDLL::SCOPE_MONITEM_SET_DS item_list()
{
    // The look-up stops at the first match, so code 26 gets scale 2.0 and "%5.1f", never those of
    // "Other".
    ScopeItemParserDLL::SCOPE_MONITEM_SET_DS list;
    list.Items.push_back({18, 0.1, 0, "%8.3f", "Speed"});
    list.Items.push_back({26, 2.0, 0, "%5.1f", "Torque"});
    list.Items.push_back({26, 3.0, 0, "%6.2f", "Other"});
    return list;
}

class Chitem_Setup : public Scope_Test {};

TEST_F(Chitem_Setup, RowsGiveKindAxisCodeTypeScaleAndRate)
{
    // Kinds match in any letter case but are not trimmed, so " NOR" becomes kind 30, as the
    // unknown "xyz" does. A CPU axis is 0xA300 plus the number: 2 gives 0xA302. Item codes are
    // hexadecimal after 0x, x or $, otherwise decimal, and text without a number gives 0. Axis and
    // rate are cut to 16 bits: 70000 - 65536 = 4464. An empty rate gives -1, but "abc" gives 0.
    const Row_Case cases[] = {
        {"NOR", "0", "0x12", "int16", "", 0, 0, 18, 2, false, 0.1, "%8.3f", -1, "NOR; 0x12; int16"},
        {"nor", "0", "0x13", "int16", "", 0, 0, 19, 2, false, 1.0, "%10.0f", -1, "nor; 0x13; int16"},
        {"Nor", "1", "26", "float", "", 0, 1, 26, 9, false, 2.0, "%5.1f", -1, "Nor; 26; float"},
        {" NOR", "0", "0x12", "int16", "", 30, 0, 18, 2, false, 1.0, "%10.0f", -1, " NOR; 0x12; int16"},
        {"cpu", "2", "0x1000", "int32", "", 1, int16_t(0xA302), 4096, 3, true, 1.0, "%10.0f", -1, "cpu; 0x1000; int32"},
        {"CPU", "2", "0x1000", "int32", "", 1, int16_t(0xA302), 4096, 3, true, 1.0, "%10.0f", -1, "CPU; 0x1000; int32"},
        {"ADR", "0", "0x12345", "32bit", "", 1, 0, 0x12345, 1002, false, 1.0, "%10.0f", -1, "ADR; 0x12345; 32bit"},
        {"MON", "0", "abc", "float64", "", 2, 0, 0, 10, false, 1.0, "%10.5f", -1, "MON; abc; float64"},
        {"PAR", "1", "0x1A", " int32 ", "", 3, 1, 26, 3, true, 1.0, "%10.0f", -1, "PAR; 0x1A;  int32 "},
        {"PAR", "0", "x1A", "uint32", "", 3, 0, 26, 7, false, 1.0, "%10.0f", -1, "PAR; x1A; uint32"},
        {"PAR", "-1", "$1a", "double", "", 3, -1, 26, 10, false, 1.0, "%10.5f", -1, "PAR; $1a; double"},
        {"CAN", "3x", "-5", "uint16", "", 4, 3, -5, 6, false, 1.0, "%10.0f", -1, "CAN; -5; uint16"},
        {"USER", "", "7", "int64", "", 5, 0, 7, 4, false, 1.0, "%10.0f", -1, "USER; 7; int64"},
        {"SysVar", "70000", "7", "uint64", "", 6, 4464, 7, 8, false, 1.0, "%10.0f", -1, "SysVar; 7; uint64"},
        {"PWA", "0", "7", "boolean", " 8 ", 7, 0, 7, 11, false, 1.0, "%10.0f", 8, "PWA; 7; boolean"},
        {"EXT", "0", "7", "16bit", "abc", 10, 0, 7, 1001, false, 1.0, "%10.0f", 0, "EXT; 7; 16bit"},
        {"xyz", "0", "7", "float32", "70000", 30, 0, 7, 9, false, 1.0, "%10.5f", 4464, "xyz; 7; float32"},
    };
    const auto list = item_list();
    // The data type conversion needs no capability record: a row without one sets up alike.
    const CSOPCE_SPEC* records[] = {nullptr, CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(1)};
    for (const CSOPCE_SPEC* rec : records) {
        for (const auto& c : cases) {
            CSCP_CHITEM_II ch;
            // Only the rows of kind 0 take scale and format from this list. The PAR row with 0x1A
            // has code 26 too, yet keeps a scale of 1.0.
            ch.pMonItemList = &list;
            ch.nCH_Idx = 4;
            ch.ScpType = 827;
            SCP_HLT_CH_SETTING row{c.kind, c.axis, c.item, c.data_type, c.rate, rec};
            ASSERT_TRUE(ch.Setup_By_HLT_Setting(4, row)) << c.kind << " " << c.data_type;
            const std::string at = std::string(c.kind) + "/" + c.item + "/" + c.data_type;
            EXPECT_TRUE(ch.Used) << at;
            EXPECT_EQ(ch.nMonType, c.kind_id) << at;
            EXPECT_EQ(ch.nAxis, c.axis_value) << at;
            EXPECT_EQ(ch.nMonCmdRaw, c.code) << at;
            EXPECT_EQ(ch.nDataType, c.data_id) << at;
            // Among these rows only int32 sets the 32-bit flag; "32bit", uint32 and the float
            // types leave it clear.
            EXPECT_EQ(ch.Is_32bit(), c.b32) << at;
            EXPECT_EQ(ch.Scaler, c.scaler) << at;
            // Data types 9 and 10 start with "%10.5f" and the others with "%10.0f"; a match in the
            // list replaces it, as for the float row with item 26.
            EXPECT_EQ(ch.asFormat, c.format) << at;
            EXPECT_EQ(ch.nSampleHZK, c.rate_khz) << at;
            // The name is built from the texts as given, blanks included, so " int32 " keeps its
            // spaces here although it is recognised as int32.
            EXPECT_EQ(ch.asChName, c.name) << at;
            EXPECT_EQ(ch.m_strMonType, c.kind) << at;
            EXPECT_EQ(ch.m_strMonItem, c.item) << at;
            EXPECT_EQ(ch.nCH_Idx, 4) << at;   // left to the owner
            EXPECT_EQ(ch.ScpType, 827) << at;
        }
    }
}

TEST_F(Chitem_Setup, TextsAreStoredTrimmedWhereTheyAreRead)
{
    CSCP_CHITEM_II ch;
    auto list = item_list();
    ch.pMonItemList = &list;
    // Tabs are trimmed as well as spaces. Without the trimming "\tint32 " would not match a data
    // type name, and the set-up would fail.
    ASSERT_TRUE(ch.Setup_By_HLT_Setting(0, {"PAR", "0", "1", "\tint32 ", " 8 ", nullptr}));
    EXPECT_EQ(ch.m_strDataType, "int32");
    EXPECT_EQ(ch.m_strSampleHZK, "8");
}

TEST_F(Chitem_Setup, FailuresKeepWhatWasWrittenBefore)
{
    struct Case {
        const char* kind;
        const char* data_type;
        bool with_list;
        bool data_type_set;   // the failure came after the data type
    };
    // Data type names are matched by exact letter case, unlike kinds, so "INT32" is refused where
    // "int32" is accepted.
    const Case cases[] = {
        {"PAR", "INT32", true, false},
        {"PAR", "int8", true, false},
        {"PAR", "uint8", true, false},
        {"PAR", "int24", true, false},
        {"PAR", "", true, false},
        {"NOR", "int16", false, true},   // a normal item needs the monitor-item list
    };
    const auto list = item_list();
    for (const auto& c : cases) {
        CSCP_CHITEM_II ch;
        ch.pMonItemList = c.with_list ? &list : nullptr;
        // Values that a set-up would overwrite, so the checks below can tell which steps ran
        // before the failure.
        ch.nAxis = 5;
        ch.nMonType = 2;
        ch.asChName = "old";
        EXPECT_FALSE(ch.Setup_By_HLT_Setting(6, {c.kind, "1", "0x12", c.data_type, "", nullptr})) << c.data_type;
        // Used is set before the row is checked and is not taken back. A caller has to look at the
        // return value, since Used is true after a failure too.
        EXPECT_TRUE(ch.Used);
        EXPECT_EQ(ch.m_strMonType, c.kind);
        EXPECT_EQ(ch.m_strMonItem, "0x12");
        // The data type and item code are converted before the list is needed, so a NOR row
        // without a list already holds type 2 and code 0x12 = 18 when it fails.
        if (c.data_type_set) {
            EXPECT_EQ(ch.nDataType, 2);
            EXPECT_EQ(ch.nMonCmdRaw, 18);
        } else {
            EXPECT_EQ(ch.nDataType, 1001) << c.data_type;
            // The slot number is a first value for the code, replaced once the data type has been
            // accepted. With slot 6 a refused type leaves 6 and not 18.
            EXPECT_EQ(ch.nMonCmdRaw, 6) << c.data_type;   // the slot index
            EXPECT_EQ(ch.nAxis, 5);
            EXPECT_EQ(ch.nMonType, 2);
            EXPECT_EQ(ch.asChName, "old");
        }
    }
}

// A CPU row's number is the low byte of the channel's axis: 0 to 255. A number outside
// that byte (one past the 64-bit range included) is refused before anything of the axis
// or the kind is written.
TEST_F(Chitem_Setup, ACpuRowTakesOnlyANumberOfOneByte)
{
    struct Case {
        const char* axis;
        bool ok;
        int16_t axis_value;
    };
    // The limit keeps the high byte intact: 0xA300 + 255 is 0xA3FF, while 256 would carry into
    // 0xA400. The same "-1" is a valid axis on a PAR row, so the check belongs to CPU rows.
    const Case cases[] = {
        {"0", true, int16_t(0xA300)},
        {"255", true, int16_t(0xA3FF)},
        {"256", false, 5},
        {"-1", false, 5},
        {"1111111111111111111111118888888", false, 5},
        {"-1111111111111111111111118888888", false, 5},
    };
    for (const auto& c : cases) {
        CSCP_CHITEM_II ch;
        // Axis 5 and kind 2 match no accepted result, so finding them afterwards proves that a
        // refused row wrote neither.
        ch.nAxis = 5;
        ch.nMonType = 2;
        EXPECT_EQ(ch.Setup_By_HLT_Setting(1, {"cpu", c.axis, "0x10", "int32", "", nullptr}), c.ok) << c.axis;
        EXPECT_EQ(ch.nAxis, c.axis_value) << c.axis;
        EXPECT_EQ(ch.nMonType, c.ok ? 1 : 2) << c.axis;
    }
}

} // namespace
