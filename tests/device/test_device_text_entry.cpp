// Entering a parameter value as text, over the in-process simulated drive: the text forms
// each kind of item takes (decimal places, hexadecimal, P5.019), the span a typed number
// must lie in, the limits checked on the number typed, the modified option, the DI/DO
// duplicate refusal, the warning-only limits, and the text a raw value shows.
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "tests/device/device_ds_util.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using device_test::DS_Device;
using device_test::Log_Capture;

// Format 3 record words: AW1 bits 0-2 width (1 = 32 bits), bit 3 unsigned, bits 4-6
// decimal places, bit 7 hexadecimal; AW2 bit 2 read-only, bit 3 not while the servo is on.
struct Kind {
    uint16_t aw1, aw2;
    int64_t max, min;
};
constexpr Kind U32{0x0009, 0, 4294967295LL, 0};
constexpr Kind S32{0x0001, 0, 2147483647LL, -2147483648LL};
constexpr Kind U16{0x0008, 0, 65535, 0};
constexpr Kind DP2{0x0021, 0, 100000, -100000};
constexpr Kind DP0{0x0001, 0, 100000, -100000};
constexpr Kind HEX{0x0089, 0, 4294967295LL, 0};
constexpr Kind P16DP2{0x0020, 0, 30000, -30000};
constexpr Kind RO{0x0001, 0x0004, 100, 0};

void configure(CParaM_Item* it, const Kind& k)
{
    ASSERT_NE(it, nullptr);
    it->nConfigVer = 3;
    it->sConfig[6] = k.aw1;
    it->sConfig[7] = k.aw2;
    ASSERT_TRUE(it->Update_Cofig(k.max, k.min, 0));
    ASSERT_EQ(it->Get_Max(), k.max);
    ASSERT_EQ(it->Get_Min(), k.min);
}

class TextEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        unit = dev.Add_Unit(0, {3, 90, 50, 3, 10, 80}, {3, 3, 20});
        // Items know their own address, as a data set read from a drive or file has them.
        for (int g = -3; g < 6; ++g)
            for (int i = 0; i < unit->Get_Group_Capacity_by_GID(g); ++i) item(g, i)->Set_GPID(g, i);
    }
    CParaM_Item* item(int g, int i) { return unit->Get_Para_By_GPID(g, i); }
    int32_t drive(int g, int i) { return dev.link->model.param(1, g, i); }

    DS_Device dev;
    CParaM_MUnit* unit = nullptr;
    testsupport::Recording_Ui ui;
};

TEST_F(TextEntry, TextToValueByKind)
{
    struct Case {
        Kind kind;
        int group, index;
        const char* text;
        std::optional<int64_t> value;   // none: refused with `error` after the name
        const char* error;
    };
    const std::string range = "The value is out of range!";
    const Case cases[] = {
        {U32, 0, 0, "3000000000", 3000000000LL, ""},
        {U32, 0, 0, " 4294967295\t", 4294967295LL, ""},
        {U32, 0, 0, "5000000000", {}, "The value is out of range!"},
        {U32, 0, 0, "4294967296", {}, "The value is out of range!"},
        {S32, 0, 0, "3000000000", 3000000000LL, ""},   // the number typed; the limits judge it
        {S32, 0, 0, "-2147483648", -2147483648LL, ""},
        {S32, 0, 0, "-2147483649", {}, "The value is out of range!"},
        {S32, 0, 0, "1e10", {}, "The value is out of range!"},
        {DP2, 0, 0, "1e308", {}, "The value is out of range!"},   // the product is not finite
        {U16, 0, 0, "-1", -1, ""},
        {DP2, 0, 0, "1.26", 126, ""},
        {DP2, 0, 0, "0.57", 56, ""},   // cut, not rounded
        {DP2, 0, 0, "-0.019", -1, ""},
        {DP0, 0, 0, "-0.5", 0, ""},
        {DP0, 0, 0, "12abc", {}, "Input error! 12abc"},
        {HEX, 0, 0, "0x1F", 31, ""},
        {HEX, 0, 0, "0X1f", 31, ""},
        {HEX, 0, 0, "31", 31, ""},
        {HEX, 0, 0, "+31", 31, ""},
        {HEX, 0, 0, "0xFFFFFFFF", 4294967295LL, ""},
        {HEX, 0, 0, "-1", 4294967295LL, ""},   // the 32-bit pattern
        {HEX, 0, 0, "-2147483648", 2147483648LL, ""},
        {HEX, 0, 0, "4294967295", 4294967295LL, ""},
        {HEX, 0, 0, "4294967296", {}, "'4294967296' is not a 32-bit integer!"},
        {HEX, 0, 0, "-2147483649", {}, "'-2147483649' is not a 32-bit integer!"},
        {HEX, 0, 0, "0x123456789", {}, "'0x123456789' is not a 32-bit integer!"},
        {HEX, 0, 0, "0x", {}, "'0x' is not a 32-bit integer!"},
        {HEX, 0, 0, "0x-1", {}, "'0x-1' is not a 32-bit integer!"},
        {HEX, 0, 0, "$1F", {}, "'$1F' is not a 32-bit integer!"},
        {HEX, 0, 0, "x1F", {}, "'x1F' is not a 32-bit integer!"},
        {HEX, 0, 0, "1.5", {}, "'1.5' is not a 32-bit integer!"},
        {HEX, 0, 0, "-", {}, "'-' is not a 32-bit integer!"},
        {HEX, 0, 0, "", {}, "'' is not a 32-bit integer!"},
        {DP2, 5, 19, "1.5", 1500000, ""},   // P5.019, 32 bits: millionths whatever its places
        {P16DP2, 5, 19, "1.5", 150, ""},
        {RO, 0, 0, "1", {}, "The parameter is read-only!"},
    };
    for (const auto& c : cases) {
        configure(item(c.group, c.index), c.kind);
        int64_t v = -77;
        const bool ok = dev.PARA_FMT_CVT_Text_To_Value(0, c.group, c.index, v, c.text);
        if (c.value) {
            EXPECT_TRUE(ok) << c.text << ": " << dev.Get_Last_Error();
            EXPECT_EQ(v, *c.value) << c.text;
        } else {
            EXPECT_FALSE(ok) << c.text << " gave " << v;
            EXPECT_EQ(dev.Get_Last_Error(), dev.Get_Para_Name_Text(c.group, c.index) + " Error: " + c.error);
        }
    }
    int64_t v = 0;
    Log_Capture log;
    EXPECT_FALSE(dev.PARA_FMT_CVT_Text_To_Value(0, 1, 99, v, "1"));
    EXPECT_EQ(dev.Get_Last_Error(), "P1.099 Error: The parameter doesn't exist!");
    bool logged = false;
    for (const auto& e : log.entries_starting({"(400)"}))
        logged |= e.find("DEVICE_MODULE::PARA_FMT_CVT_Text_To_Value ") != std::string::npos;
    EXPECT_TRUE(logged);

    // A decimal-comma locale reads "1.5" as one and a half.
    configure(item(0, 0), DP2);
    IniCfg::bDecimalComma = true;
    EXPECT_TRUE(dev.PARA_FMT_CVT_Text_To_Value(0, 0, 0, v, "1.5"));
    IniCfg::bDecimalComma = false;
    EXPECT_EQ(v, 150);
}

TEST_F(TextEntry, EntryChecksTheNumberTypedAgainstTheLimits)
{
    struct Case {
        Kind kind;
        const char* text;
        bool accepted;
        int32_t on_drive;   // the register after an accepted write
        int64_t in_data_set;   // after an accepted entry
        const char* limit;   // "min" or "max" for a range refusal, "span" when out of span
    };
    const Case cases[] = {
        {U32, "3000000000", true, int32_t(-1294967296), 3000000000LL, ""},
        {U32, "4294967295", true, -1, 4294967295LL, ""},
        {S32, "3000000000", false, 0, 0, "max"},
        {S32, "-5", true, -5, -5, ""},
        {U32, "5000000000", false, 0, 0, "span"},
        {S32, "-3000000000", false, 0, 0, "span"},
        {U16, "-1", false, 0, 0, "min"},   // format 3 keeps all 32 bits
        {U16, "65535", true, 65535, 65535, ""},
        {U16, "65536", false, 0, 0, "max"},
        {HEX, "0xFFFFFFFF", true, -1, 4294967295LL, ""},
        {DP2, "1000.01", false, 0, 0, "max"},
        {DP2, "-1000.01", false, 0, 0, "min"},
        {DP2, "-1000", true, -100000, -100000, ""},
    };
    // A refusal leaves the data set as it was, value and mark, whether the drive write was
    // asked for or not.
    for (const bool write : {true, false})
        for (const bool was_modified : {false, true})
            for (const auto& c : cases) {
                const std::string where = std::string(c.text) + (write ? " written" : " stored") +
                                          (was_modified ? ", was modified" : "");
                CParaM_Item* it = item(1, 20);
                configure(it, c.kind);
                it->Set_Value(7);
                it->Set_Modified(was_modified);
                dev.link->model.set_param(1, 1, 20, 0);
                dev.link->reqs.clear();
                {
                    std::lock_guard lk(ui.m);
                    ui.pane.clear();
                }
                const bool ok = dev.PARA_Set_Value_By_Text(0, 1, 20, c.text, write, 1);
                EXPECT_EQ(ok, c.accepted) << where << ": " << dev.Get_Last_Error();
                EXPECT_EQ(drive(1, 20), c.accepted && write ? c.on_drive : 0) << where;
                EXPECT_EQ(it->Get_Value(), c.accepted ? c.in_data_set : 7) << where;
                const std::string limit = c.limit;
                if (!c.accepted) {
                    EXPECT_EQ(it->Is_Modified(), was_modified) << where;
                    EXPECT_TRUE(dev.link->of_kind('W').empty()) << where;
                } else {
                    EXPECT_EQ(it->Is_Modified(), !write) << where;
                }
                if (limit == "span") {
                    EXPECT_EQ(dev.Get_Last_Error(), "P1.020 Error: The value is out of range! ") << where;
                    EXPECT_TRUE(ui.pane_lines().empty()) << where;
                } else if (!limit.empty()) {
                    const std::string expect =
                        "P1.020:Value Exceeds Min or Max Limit !<br><br>" +
                        (limit == "min" ? "Min Value is : " + it->Get_Min_Text()
                                        : "Max Value is : " + it->Get_Max_Text()) +
                        "<br>";
                    EXPECT_EQ(dev.Get_Last_Error(), expect) << where;
                    ASSERT_EQ(ui.pane_lines().size(), 1u) << where;
                    EXPECT_NE(ui.pane_lines()[0].find("]:" + expect), std::string::npos) << ui.pane_lines()[0];
                }
            }
}

TEST_F(TextEntry, SignedItemsTakeNegativeNumbersInHexAndDecimal)
{
    // Range -100 .. 100 for the signed kinds; the unsigned ones span their whole width.
    constexpr Kind SH16{0x0080, 0, 100, -100}, SH32{0x0081, 0, 100, -100};
    constexpr Kind SD16{0x0000, 0, 100, -100}, SD32{0x0001, 0, 100, -100};
    constexpr Kind UH16{0x0088, 0, 65535, 0}, UH32{0x0089, 0, 4294967295LL, 0};
    struct Case {
        Kind kind;
        const char* text;
        std::optional<int64_t> stored;   // none: refused by the limit named in `limit`
        const char* limit;
    };
    const Case cases[] = {
        {SH16, "0xFFFF", -1, ""},
        {SH16, "-1", -1, ""},
        {SH16, "0xFFFFFFFF", -1, ""},
        {SH16, "0xFF9C", -100, ""},
        {SH16, "0x0064", 100, ""},
        {SH16, "0xFF9B", {}, "Min"},
        {SH16, "0x65", {}, "Max"},
        {SH32, "-1", -1, ""},
        {SH32, "0xFFFFFFFF", -1, ""},
        {SH32, "0xFFFFFF9C", -100, ""},
        {SH32, "0xFFFF", {}, "Max"},   // 65535 on a 32-bit item
        {SH32, "0xFFFFFF9B", {}, "Min"},
        {SD16, "-1", -1, ""},
        {SD16, "-101", {}, "Min"},
        {SD32, "-100", -100, ""},
        {SD32, "101", {}, "Max"},
        {UH16, "0xFFFF", 65535, ""},
        {UH16, "-1", {}, "Max"},   // an unsigned item reads the 32-bit pattern
        {UH32, "-1", 4294967295LL, ""},
        {UH32, "0xFFFFFFFF", 4294967295LL, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on aw1 " + std::to_string(c.kind.aw1));
        CParaM_Item* it = item(1, 20);
        configure(it, c.kind);
        it->Set_Value(7);
        it->Set_Modified(false);
        dev.link->model.set_param(1, 1, 20, 0);
        const bool checked = dev.PARA_Check_Value_By_Text(0, 1, 20, c.text);
        const bool ok = dev.PARA_Set_Value_By_Text(0, 1, 20, c.text, true, 1);
        EXPECT_EQ(checked, ok);
        EXPECT_EQ(ok, c.stored.has_value()) << dev.Get_Last_Error();
        if (c.stored) {
            EXPECT_EQ(it->Get_Value(), *c.stored);
            EXPECT_EQ(drive(1, 20), int32_t(uint32_t(uint64_t(*c.stored))));
        } else {
            EXPECT_EQ(it->Get_Value(), 7);
            EXPECT_EQ(drive(1, 20), 0);
            EXPECT_NE(dev.Get_Last_Error().find(std::string(c.limit) + " Value is"), std::string::npos)
                << dev.Get_Last_Error();
        }
    }
}

TEST_F(TextEntry, CheckTakesWhatTheEntryTakesAndStoresNothing)
{
    struct Case {
        Kind kind;
        int group, index;
        const char* text;
        const char* error;   // empty: taken; otherwise the start of the last error
    };
    const Case cases[] = {
        {U16, 1, 20, "65535", ""},
        {U16, 1, 20, "65536", "P1.020:Value Exceeds Min or Max Limit !<br><br>Max Value is : 65535<br>"},
        {DP2, 1, 20, "-1000.01", "P1.020:Value Exceeds Min or Max Limit !<br><br>Min Value is : "},
        {U32, 1, 20, "5000000000", "P1.020 Error: The value is out of range!"},
        {DP0, 1, 20, "abc", "P1.020 Error: Input error! abc"},
        {RO, 1, 20, "5", "P1.020 Error: The parameter is read-only!"},
        // A warning-only parameter takes a number beyond its limits, as the entry does.
        {DP0, 1, 9, "200000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CParaM_Item* it = item(c.group, c.index);
        configure(it, c.kind);
        it->Set_Value(7);
        it->Set_Modified(false);
        dev.link->reqs.clear();
        {
            std::lock_guard lk(ui.m);
            ui.pane.clear();
        }
        const bool ok = dev.PARA_Check_Value_By_Text(0, c.group, c.index, c.text);
        const std::string error = c.error;
        EXPECT_EQ(ok, error.empty()) << dev.Get_Last_Error();
        if (!error.empty()) {
            EXPECT_EQ(dev.Get_Last_Error().rfind(error, 0), 0u) << dev.Get_Last_Error();
        }
        // Nothing stored, marked or written; no limit text in the pane (a text that is no
        // number is reported there by the conversion itself).
        EXPECT_EQ(it->Get_Value(), 7);
        EXPECT_FALSE(it->Is_Modified());
        EXPECT_TRUE(dev.link->reqs.empty());
        for (const std::string& line : ui.pane_lines()) EXPECT_EQ(line.find("Limit"), std::string::npos) << line;
        // The entry agrees with the check.
        EXPECT_EQ(dev.PARA_Set_Value_By_Text(0, c.group, c.index, c.text, false, 1), ok);
    }
    DS_Device bare;
    EXPECT_FALSE(bare.PARA_Check_Value_By_Text(0, 1, 20, "1"));
}

// A format-2 item of 16 bits, and a compact record's item, keep only the low 16 bits of a
// value: a number their width cannot hold is refused by the entry, its check and the range
// check of the pages that convert the text themselves, whatever the recorded limits
// allow, with the width's range; also where the limits only warn. A 32-bit item and a
// format-3 item (all 32 bits kept whatever its width bit) take it.
TEST_F(TextEntry, EveryEntryRefusesWhatTheItemsWidthCannotHold)
{
    struct Record {
        int format;
        uint16_t aw1, aw2;
        int64_t max, min;
    };
    // Format 2: AW1 bit 13 32 bits, bit 7 unsigned, bit 14 hexadecimal (and unsigned).
    // Format 1: AW1 bit 1 clear unsigned, bit 5 clear read-only, bit 4 clear not while the
    // servo is on; AW2 bit 13 clear hexadecimal.
    constexpr Record F2_S16{2, 0x0000, 0, 100000, -100000};
    constexpr Record F2_U16{2, 0x0080, 0, 65535, 0};
    constexpr Record F2_U16_HEX{2, 0x4000, 0, 65535, 0};
    constexpr Record F2_S32{2, 0x2000, 0, 100000, -100000};
    constexpr Record F2_U32_HEX{2, 0x6000, 0, 4294967295LL, 0};
    constexpr Record F1_S16_HEX{1, 0x0032, 0x0000, 32767, -32768};
    constexpr Record F3_S16{3, 0x0000, 0, 100000, -100000};
    constexpr Record F3_S16_HEX{3, 0x0080, 0, 100000, -100000};
    const std::string s16 = " A 16-bit signed parameter holds -32768 ~ 32767.";
    const std::string u16 = " A 16-bit unsigned parameter holds 0 ~ 65535.";
    struct Case {
        Record record;
        const char* text;
        std::optional<int64_t> stored;   // none: refused with `refusal` after the name
        std::string refusal;
        int index = 20;   // P1.0xx; the limits of P1.009 only warn
    };
    const Case cases[] = {
        {F2_S16, "70000", {}, " is > max value!" + s16},
        {F2_S16, "-40000", {}, " is < min value!" + s16},
        {F2_S16, "32767", 32767, ""},
        {F2_S16, "-32768", -32768, ""},
        {F2_U16, "65536", {}, " is > max value!" + u16},
        {F2_U16, "-1", {}, " is < min value!" + u16},
        {F2_U16, "65535", 65535, ""},
        {F2_U16_HEX, "0x10000", {}, " is > max value!" + u16},
        {F2_U16_HEX, "0xFFFF", 65535, ""},
        {F2_S32, "70000", 70000, ""},
        {F2_S32, "-70000", -70000, ""},
        {F2_U32_HEX, "0x10000", 65536, ""},
        {F1_S16_HEX, "0x10000", {}, " is > max value!" + s16},
        {F1_S16_HEX, "0xFFFF", -1, ""},
        {F3_S16, "70000", 70000, ""},
        {F3_S16_HEX, "0x10000", 65536, ""},
        {F2_S16, "70000", {}, " is > max value!" + s16, 9},
        {F2_S16, "-32768", -32768, "", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.record.format << " aw1 " << c.record.aw1 << " P1."
                                        << c.index << ": " << c.text);
        CParaM_Item* it = item(1, c.index);
        it->nConfigVer = c.record.format;
        std::fill(std::begin(it->sConfig), std::end(it->sConfig), uint16_t(0));
        it->sConfig[c.record.format == 1 ? 3 : 6] = c.record.aw1;
        it->sConfig[c.record.format == 1 ? 4 : 7] = c.record.aw2;
        ASSERT_TRUE(it->Update_Cofig(c.record.max, c.record.min, 0));
        ASSERT_EQ(it->Get_Max(), c.record.max);
        ASSERT_EQ(it->Get_Min(), c.record.min);
        it->Set_Value(7);
        it->Set_Modified(false);
        dev.link->model.set_param(1, 1, c.index, 0);
        dev.link->reqs.clear();
        {
            std::lock_guard lk(ui.m);
            ui.pane.clear();
        }
        const std::string name = dev.Get_Para_Name_Text(1, c.index);

        // The pages that convert the text themselves and then ask the range check.
        int64_t value = 0;
        ASSERT_TRUE(dev.PARA_FMT_CVT_Text_To_Value(0, 1, c.index, value, c.text)) << dev.Get_Last_Error();
        EXPECT_EQ(dev.PARA_Check_Value_In_Range_Sync_DS(0, 1, c.index, value), c.stored.has_value());

        EXPECT_EQ(dev.PARA_Check_Value_By_Text(0, 1, c.index, c.text), c.stored.has_value()) << dev.Get_Last_Error();
        if (!c.stored) EXPECT_EQ(dev.Get_Last_Error(), name + c.refusal);

        EXPECT_EQ(dev.PARA_Set_Value_By_Text(0, 1, c.index, c.text, true, 1), c.stored.has_value())
            << dev.Get_Last_Error();
        if (c.stored) {
            EXPECT_EQ(it->Get_Value(), *c.stored);
            EXPECT_EQ(drive(1, c.index), int32_t(uint32_t(uint64_t(*c.stored))));
        } else {
            EXPECT_EQ(dev.Get_Last_Error(), name + c.refusal);
            ASSERT_EQ(ui.pane_lines().size(), 1u);
            EXPECT_NE(ui.pane_lines()[0].find(name + c.refusal), std::string::npos) << ui.pane_lines()[0];
            EXPECT_EQ(it->Get_Value(), 7);
            EXPECT_FALSE(it->Is_Modified());
            EXPECT_TRUE(dev.link->of_kind('W').empty());
            EXPECT_EQ(drive(1, c.index), 0);
        }
    }
}

TEST_F(TextEntry, ModifiedOptionAndStoringWithoutTheDrive)
{
    configure(item(1, 20), DP0);
    struct Case {
        int32_t option;
        const char* text;   // the stored value is 5
        bool modified;
    };
    const Case cases[] = {{1, "5", true}, {2, "6", false}, {3, "5", false}, {3, "6", true}, {7, "5", true}, {0, "5", true}};
    for (const auto& c : cases) {
        item(1, 20)->Set_Value(5);
        item(1, 20)->Set_Modified(!c.modified);
        ASSERT_TRUE(dev.PARA_Set_Value_By_Text(0, 1, 20, c.text, false, c.option)) << dev.Get_Last_Error();
        EXPECT_EQ(item(1, 20)->Is_Modified(), c.modified) << c.option << " " << c.text;
    }
    EXPECT_TRUE(dev.link->of_kind('W').empty());

    // Conversion failures store nothing and carry the conversion's text and a blank.
    item(1, 20)->Set_Value(-100);
    ASSERT_FALSE(dev.PARA_Set_Value_By_Text(0, 1, 20, "abc", true, 1));
    EXPECT_EQ(dev.Get_Last_Error(), "P1.020 Error: Input error! abc ");
    EXPECT_EQ(item(1, 20)->Get_Value(), -100);
    DS_Device bare;
    ASSERT_FALSE(bare.PARA_Set_Value_By_Text(0, 1, 20, "1", false, 1));
    EXPECT_EQ(bare.Get_Last_Error(), "P1.020 Error: The parameter doesn't exist! ");
}

TEST_F(TextEntry, WarningOnlyLimitsAreWrittenAndShownInThePane)
{
    int members = 0;
    for (int g = -3; g <= 9; ++g)
        for (int i = 0; i < 100; ++i) members += dev.PARA_Is_Limit_Warning_Only(g, i);
    EXPECT_EQ(members, 33);
    for (auto [g, i] : std::vector<std::pair<int, int>>{{1, 9}, {1, 81}, {2, 46}, {4, 5}, {5, 60}, {5, 75}, {-3, 16}})
        EXPECT_TRUE(dev.PARA_Is_Limit_Warning_Only(g, i)) << g << "." << i;
    for (auto [g, i] : std::vector<std::pair<int, int>>{{1, 8}, {5, 59}, {5, 76}, {-3, 5}, {-2, 4}, {3, 5}})
        EXPECT_FALSE(dev.PARA_Is_Limit_Warning_Only(g, i)) << g << "." << i;

    // Beyond either limit, with and without the drive write: stored (and written), the
    // range message in the pane only.
    struct Case {
        int group, index;
        const char* text;
        bool write;
        int32_t value;
        const char* pane;
    };
    const Case cases[] = {
        {1, 9, "200000", true, 200000, "]:P1.009:Value Exceeds Min or Max Limit !<br><br>Max Value is : 100000"},
        {5, 60, "-100001", false, -100001, "]:P5.060:Value Exceeds Min or Max Limit !<br><br>Min Value is : -100000"},
        {2, 46, "-100001", true, -100001, "]:P2.046:Value Exceeds Min or Max Limit !<br><br>Min Value is : -100000"},
    };
    for (const auto& c : cases) {
        configure(item(c.group, c.index), DP0);
        {
            std::lock_guard lk(ui.m);
            ui.pane.clear();
        }
        ASSERT_TRUE(dev.PARA_Set_Value_By_Text(0, c.group, c.index, c.text, c.write, 1)) << dev.Get_Last_Error();
        EXPECT_EQ(item(c.group, c.index)->Get_Value(), c.value) << c.text;
        EXPECT_EQ(item(c.group, c.index)->Is_Modified(), !c.write) << c.text;
        EXPECT_EQ(drive(c.group, c.index), c.write ? c.value : 0) << c.text;
        const auto pane = ui.pane_lines();
        ASSERT_EQ(pane.size(), 1u) << c.text;
        EXPECT_NE(pane[0].find(c.pane), std::string::npos) << pane[0];
        EXPECT_EQ(pane[0].find("<br><br>Max Value is : 100000<br>"), std::string::npos) << pane[0];
    }
}

TEST_F(TextEntry, DuplicateDiFunctionIsRefusedOnlyWhenChecked)
{
    dev.DI_Para_List = {{0, 2, 10, "DI1"}, {1, 2, 11, "DI2"}};
    dev.DO_Para_List = {{0, 2, 20, "DO1"}, {1, 2, 21, "DO2"}};
    configure(item(2, 10), HEX);
    configure(item(2, 11), HEX);
    configure(item(2, 20), HEX);
    configure(item(2, 21), HEX);
    item(2, 10)->Set_Value(0x0114);
    item(2, 20)->Set_Value(0x0003);
    dev.PARA_Get_Group_Capacity(9, 0);   // leaves a known last error

    ST_DIO_DUP_CHECK check;
    check.bCheck = true;
    check.nResult = 5;
    EXPECT_FALSE(dev.PARA_Set_Value_By_Text(0, 2, 11, "0x0014", true, 1, &check));
    EXPECT_EQ(check.nResult, -1);
    EXPECT_EQ(check.strInfo, "DI#2 and DI#1 are the same settings. <br>");
    EXPECT_EQ(item(2, 11)->Get_Value(), 0);
    EXPECT_EQ(dev.Get_Last_Error(), "The Parameter Unit is NULL!");
    EXPECT_TRUE(dev.link->of_kind('W').empty());

    EXPECT_FALSE(dev.PARA_Set_Value_By_Text(0, 2, 21, "0x0103", true, 1, &check));
    EXPECT_EQ(check.strInfo, "DO#2 and DO#1 are the same settings. <br>");

    // Another code passes the check; a cleared check lets the duplicate through.
    ASSERT_TRUE(dev.PARA_Set_Value_By_Text(0, 2, 11, "0x0015", true, 1, &check)) << dev.Get_Last_Error();
    EXPECT_EQ(check.nResult, 0);
    EXPECT_EQ(check.strInfo, "");
    check.bCheck = false;
    ASSERT_TRUE(dev.PARA_Set_Value_By_Text(0, 2, 11, "0x0014", true, 1, &check)) << dev.Get_Last_Error();
    EXPECT_EQ(drive(2, 11), 0x0014);
}

TEST_F(TextEntry, ValueToTextLeavesTheDataSetAlone)
{
    struct Case {
        Kind kind;
        int group, index;
        int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {DP2, 1, 20, 126, "1.26"},      {DP0, 1, 20, -7, "-7"},
        {U32, 1, 20, 3000000000LL, "3000000000"},
        {HEX, 1, 20, 31, "0x0000001F"}, {DP2, 5, 19, 1500000, "1.500000"},
    };
    for (const auto& c : cases) {
        CParaM_Item* it = item(c.group, c.index);
        configure(it, c.kind);
        it->Set_Value(3);
        std::string text;
        ASSERT_TRUE(dev.PARA_FMT_CVT_Value_To_Text(0, c.group, c.index, c.value, text));
        EXPECT_EQ(text, c.text) << c.value;
        EXPECT_EQ(it->Get_Value(), 3);
    }
    std::string text;
    EXPECT_FALSE(dev.PARA_FMT_CVT_Value_To_Text(0, 1, 99, 1, text));
    EXPECT_EQ(dev.Get_Last_Error(), "The parameter doesn't exist!");
}

} // namespace
