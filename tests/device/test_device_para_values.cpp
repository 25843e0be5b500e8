// Single parameters of the device's data set (values, bit fields, limits, defaults,
// marks), the runs of real numbers between caller, data set and drive, and the texts of
// a parameter (value, range, unit, description, station name) over fixture language files.
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CParaM_Worker.h"
#include "platform/IniFile.h"
#include "tests/device/device_ds_util.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using device_test::DS_Device;
using device_test::Log_Capture;
using M = DEVICE_MODULE;

// A record of format 2 or 3 with its attribute words and limits.
void cfg(CParaM_Item* it, int format, uint16_t aw1, uint16_t aw2, int64_t max, int64_t min, int64_t def)
{
    ASSERT_NE(it, nullptr);
    it->nConfigVer = format;
    // The limits follow the attribute words, and the maximum comes before the minimum in the call
    // below. Swapping the two would compile without complaint.
    it->sConfig[6] = aw1;
    it->sConfig[7] = aw2;
    ASSERT_TRUE(it->Update_Cofig(max, min, def));
}
// Format 3 AW1: bits 0-2 width (1: 32 bits), bit 3 unsigned, bits 4-6 decimal places;
// AW2 bit 2 read-only. Format 2 AW1: bit 13 32 bits, bit 7 unsigned, bits 0-2 decimal
// places + 1.
constexpr uint16_t S32 = 0x0001, U32 = 0x0009, U16 = 0x0008, DP2 = 0x0020, RO = 0x0004;

size_t records(const Log_Capture& log, const std::string& op)
{
    // Counts the records that name the operation followed by a space, so a longer name with the
    // same beginning is not counted.
    size_t n = 0;
    for (const auto& e : log.entries_starting({"(400)"}))
        if (e.find("DEVICE_MODULE::" + op + " ") != std::string::npos) ++n;
    return n;
}

// Holds a device with one unit at station 0 and a drive that can be told to refuse single items.
// The text tests further down derive from it.
class ParaValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Group 1 with its 20 items carries most of the cases. The second list makes the groups
        // -1, -2 and -3 with 2, 2 and 4 items.
        unit = dev.Add_Unit(0, {2, 20, 10}, {2, 2, 4});
        // Refusals are looked up first and everything else goes on to the link's command handler
        // through next.
        dev.link->model.hook = &missing;
        missing.next = &dev.link->cmds;
    }
    CParaM_Item* item(int g, int i) { return unit->Get_Para_By_GPID(g, i); }
    // The failure texts start with this name, so the expected strings are built from it and not
    // spelled out.
    std::string name(int g, int i) { return dev.Get_Para_Name_Text(g, i); }

    DS_Device dev;
    CParaM_MUnit* unit = nullptr;
    sim::Sim_Missing missing;
    testsupport::Recording_Ui ui;
};

TEST_F(ParaValues, AbsentParameterTextsAndResults)
{
    Log_Capture log;
    // Group 1 ends at item 19, so 20 is the first index that doesn't exist.
    const std::string gone = name(1, 20) + " the parameter doesn't exist!";
    int32_t v = 0;
    uint32_t u = 0;
    bool m = false;
    EXPECT_FALSE(dev.PARA_Get_Value_Field(0, 1, 20, 0, 3, u, m));
    EXPECT_EQ(dev.Get_Last_Error(), gone);
    EXPECT_FALSE(dev.PARA_Get_Value_Field_By_BitMask(0, 1, 20, 0xFF, v, m));
    EXPECT_EQ(dev.Get_Last_Error(), gone);
    // False also means "not modified" for an item that exists, so a caller can't tell the two
    // cases apart by the result.
    EXPECT_FALSE(dev.PARA_Is_Modify_Sync_DS(0, 1, 20));
    EXPECT_FALSE(dev.PARA_Is_ReadOnly_Sync_DS(0, 1, 20));
    EXPECT_FALSE(dev.PARA_Set_Modified_Sync_DS(0, 1, 20, true));
    EXPECT_EQ(dev.Get_Last_Error(), gone);
    EXPECT_TRUE(dev.PARA_Check_Value_In_Range_Sync_DS(0, 1, 20, 5));   // the write reports it
    EXPECT_EQ(dev.Get_Last_Error(), gone);
    EXPECT_FALSE(dev.PARA_Set_Value_As_Def_Sync_DS(0, 1, 20, false));
    // Setting the default has its own text for a missing item, without the parameter's name.
    EXPECT_EQ(dev.Get_Last_Error(), "The parameter is not existed!");
    EXPECT_EQ(dev.PARA_Get_Val_Text(0, 1, 20, m), "---");
    EXPECT_EQ(dev.PARA_Get_Min_Text(0, 1, 20), "---");
    EXPECT_EQ(dev.PARA_Get_Max_Text(0, 1, 20), "---");
    EXPECT_EQ(dev.PARA_Get_Value_Range_Text(0, 1, 20), "--- ~ ---");
    // Two records each: one from the direct call and one from the range text, which asks for the
    // minimum and the maximum itself.
    EXPECT_EQ(records(log, "PARA_Get_Min_Text"), 2u);
    EXPECT_EQ(records(log, "PARA_Get_Max_Text"), 2u);
    EXPECT_EQ(records(log, "PARA_Check_Value_In_Range_Sync_DS"), 1u);
    EXPECT_EQ(records(log, "PARA_Set_Value_As_Def_Sync_DS"), 1u);
}

TEST_F(ParaValues, BitFields)
{
    struct Case {
        uint32_t value;
        int32_t s, e;
        uint32_t expect;
    };
    // Both ends belong to the field and the result is moved down to bit 0: bits 4 to 7 of 0x1234
    // give 3. An end above 31 is cut to 31, so 28 to 40 gives 0xF. A negative start, a start above
    // 31 or reversed ends give 0. A C++ shift by 32 or more is undefined, so such positions need
    // their own handling.
    const Case cases[] = {
        {0x80000000u, 31, 31, 1},  {0x1234, 4, 7, 3},        {0x1234, 7, 4, 0},        {0xFFFFFFFFu, 0, 31, 0xFFFFFFFFu},
        {0xF0000000u, 28, 40, 0xF}, {0xFFFFFFFFu, 30, 63, 3}, {0x6, 33, 33, 0},          {0xFFFFFFFFu, 32, 40, 0},
        {0xFFFFFFFFu, -1, 3, 0},   {0xFFFFFFFFu, 40, 20, 0}, {0x00010000u, 16, 16, 1},
    };
    bool m = false;
    for (const auto& c : cases) {
        item(1, 3)->Set_Value(int32_t(c.value));
        item(1, 3)->Set_Modified(true);
        // The start value 77 proves that a result of 0 was really written.
        uint32_t out = 77;
        ASSERT_TRUE(dev.PARA_Get_Value_Field(0, 1, 3, c.s, c.e, out, m)) << c.s << ".." << c.e;
        EXPECT_EQ(out, c.expect) << std::hex << c.value << " " << std::dec << c.s << ".." << c.e;
        EXPECT_TRUE(m);
    }
    int32_t v = 0;
    item(1, 3)->Set_Value(0x1234);
    item(1, 3)->Set_Modified(false);
    ASSERT_TRUE(dev.PARA_Get_Value_Field_By_BitMask(0, 1, 3, 0x00F0, v, m));
    // Unlike the field read, the mask leaves the bits where they are: 0x1234 with 0x00F0 gives
    // 0x30, not 3.
    EXPECT_EQ(v, 0x0030);
    EXPECT_FALSE(m);
}

TEST_F(ParaValues, RangeDefaultAndMarks)
{
    // Item 0 takes 0 to 65535 with default 300. Item 1 is read-only, has two decimal places and
    // takes -1000 to 1000 as raw numbers.
    cfg(item(1, 0), 3, U16, 0, 65535, 0, 300);
    cfg(item(1, 1), 3, S32 | DP2, RO, 1000, -1000, -7);
    // Both limits belong to the range, and the numbers are compared raw, without regard to the
    // decimal places.
    const std::tuple<int, int32_t, bool> checks[] = {{0, 0, true},  {0, 65535, true}, {0, 65536, false},
                                                     {0, -1, false}, {1, -1000, true}, {1, -1001, false},
                                                     {1, 1000, true}, {1, 1001, false}};
    for (const auto& [i, value, in] : checks) EXPECT_EQ(dev.PARA_Check_Value_In_Range_Sync_DS(0, 1, i, value), in);

    // The number as given, beyond 2^31 too: an unsigned 32-bit parameter takes values
    // whose low 32 bits would read as negative.
    cfg(item(1, 2), 3, U32, 0, 4294967295LL, 0, 0);
    const std::tuple<int, int64_t, bool> wide[] = {{2, 3000000000LL, true},  {2, 4294967295LL, true},
                                                   {2, 4294967296LL, false}, {2, -1, false},
                                                   {1, 4294966296LL, false}};   // -1000 in its low bits
    // The check has to take 64 bits. Cut to 32 bits, 4294966296 would become -1000 and wrongly
    // pass for item 1.
    for (const auto& [i, value, in] : wide) EXPECT_EQ(dev.PARA_Check_Value_In_Range_Sync_DS(0, 1, i, value), in) << value;

    ASSERT_TRUE(dev.PARA_Set_Value_As_Def_Sync_DS(0, 1, 0, true));
    EXPECT_EQ(item(1, 0)->Get_Value_Int(), 300);
    EXPECT_TRUE(dev.PARA_Is_Modify_Sync_DS(0, 1, 0));
    // The default is stored although item 1 is read-only, as this attribute does not stop a change
    // in the data set here.
    ASSERT_TRUE(dev.PARA_Set_Value_As_Def_Sync_DS(0, 1, 1, false));
    EXPECT_EQ(item(1, 1)->Get_Value_Int(), -7);
    EXPECT_FALSE(dev.PARA_Is_Modify_Sync_DS(0, 1, 1));
    EXPECT_TRUE(dev.PARA_Is_ReadOnly_Sync_DS(0, 1, 1));
    EXPECT_FALSE(dev.PARA_Is_ReadOnly_Sync_DS(0, 1, 0));
    ASSERT_TRUE(dev.PARA_Set_Modified_Sync_DS(0, 1, 1, true));
    EXPECT_TRUE(item(1, 1)->Is_Modified());
    EXPECT_TRUE(dev.link->reqs.empty());

    bool m = false;
    // The device hands on the item's own text and reports the mark, which was set a few lines
    // above.
    EXPECT_EQ(dev.PARA_Get_Val_Text(0, 1, 1, m), item(1, 1)->Get_Value_Text());
    EXPECT_TRUE(m);
    EXPECT_EQ(dev.PARA_Get_Value_Range_Text(0, 1, 1),
              item(1, 1)->Get_Min_Text() + " ~ " + item(1, 1)->Get_Max_Text());
    EXPECT_EQ(dev.PARA_Get_Min_Text(0, 1, 1), item(1, 1)->Get_Min_Text());
}

TEST_F(ParaValues, SetValuesConversionAndChecks)
{
    cfg(item(1, 0), 3, U32, 0, 4294967295LL, 0, 0);          // unsigned 32 bits
    cfg(item(1, 1), 3, S32, 0, 2147483647LL, -2147483648LL, 0);
    cfg(item(1, 2), 3, S32 | DP2, 0, 100000, -100000, 0);    // two decimal places
    cfg(item(1, 3), 3, U16, 0, 65535, 0, 0);
    const double inf = std::numeric_limits<double>::infinity();
    // NaN compares false with every number, so a test for "below the minimum or above the maximum"
    // alone would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Stores in the data set after checking the limits. Without ACTF_DIRECT nothing goes to the
    // drive.
    const uint8_t SR = M::ACTF_SYNC_DS | M::ACTF_CHECK_RANGE;
    struct Case {
        int index;
        double number;
        uint8_t flags;
        bool ok;
        int32_t stored;          // when ok
        const char* failure;     // appended to the name when not ok
    };
    // The number is scaled if asked, cut to a whole number and tested against what 32 bits can
    // hold, even without the range flag. That gives "out of range" for 4294967296, while
    // 3000000000 on the signed item gets as far as its maximum. Stored, 3000000000 shows as the
    // negative number with the same 32 bits. With two decimal places 1.15 becomes 114.99... in
    // floating point and is cut to 114.
    const Case cases[] = {
        {0, 3000000000.0, SR, true, int32_t(3000000000u), ""},
        {0, 4294967295.9, SR, true, -1, ""},
        {0, 4294967296.0, SR, false, 0, " is out of range!"},
        {0, 5000000000.0, M::ACTF_SYNC_DS, false, 0, " is out of range!"},
        {0, -1.0, SR, false, 0, " is < min value!"},
        {1, 3000000000.0, SR, false, 0, " is > max value!"},
        {1, -2147483648.0, SR, true, int32_t(-2147483647 - 1), ""},
        {1, -2147483649.0, M::ACTF_SYNC_DS, false, 0, " is out of range!"},
        {1, -7.9, SR, true, -7, ""},
        {1, nan, M::ACTF_SYNC_DS, false, 0, " is out of range!"},
        {1, inf, M::ACTF_SYNC_DS, false, 0, " is out of range!"},
        {1, -inf, M::ACTF_SYNC_DS, false, 0, " is out of range!"},
        {2, 1.15, SR | M::ACTF_WITH_DP, true, 114, ""},   // truncated, not rounded
        {2, 1000.02, SR | M::ACTF_WITH_DP, false, 0, " is > max value!"},
        {2, 42949672.96, M::ACTF_SYNC_DS | M::ACTF_WITH_DP, false, 0, " is out of range!"},
        {3, 65536.0, SR, false, 0, " is > max value!"},
    };
    for (const auto& c : cases) {
        // The value 12 and the mark are set anew for each case, so a refused number can be shown
        // to change neither.
        item(1, c.index)->Set_Value(12);
        item(1, c.index)->Set_Modified(true);
        const bool ok = dev.PARA_Set_Values(0, 1, c.index, 1, &c.number, c.flags);
        EXPECT_EQ(ok, c.ok) << c.index << " " << c.number << ": " << dev.Get_Last_Error();
        if (c.ok) {
            EXPECT_EQ(int32_t(item(1, c.index)->Get_Value_Int()), c.stored) << c.number;
            // A stored value clears the mark, as this call has no option to set it.
            EXPECT_FALSE(item(1, c.index)->Is_Modified());
        } else {
            EXPECT_EQ(dev.Get_Last_Error(), name(1, c.index) + c.failure) << c.number;
            EXPECT_EQ(item(1, c.index)->Get_Value_Int(), 12);
            EXPECT_TRUE(item(1, c.index)->Is_Modified());
        }
    }
    EXPECT_TRUE(dev.link->reqs.empty());

    // Only the check: every value checked, nothing changed.
    for (int i = 4; i < 7; ++i) cfg(item(1, i), 3, S32, 0, 1000, -1000, 0);
    // The check flag alone stores nothing, so item 5 still holds 0 afterwards.
    const double run[3] = {5, 6, 7};
    ASSERT_TRUE(dev.PARA_Set_Values(0, 1, 4, 3, run, M::ACTF_CHECK_RANGE));
    EXPECT_EQ(item(1, 5)->Get_Value_Int(), 0);
    // Starting at item 2, -5 is within its limits, but 70000 is above the 65535 of item 3. The
    // failure names the item at fault, not the start of the run.
    const double bad[2] = {-5, 70000};
    EXPECT_FALSE(dev.PARA_Set_Values(0, 1, 2, 2, bad, M::ACTF_CHECK_RANGE));
    EXPECT_EQ(dev.Get_Last_Error(), name(1, 3) + " is > max value!");
}

// A value beyond a 16-bit item's width is refused before any write even where the
// item's recorded limits would take it; a 32-bit item takes it whole.
TEST_F(ParaValues, SetValuesRefusesWhatTheItemsWidthCannotHold)
{
    // In format 2 bit 13 stands for 32 bits and bit 7 for unsigned, so a word of 0 means 16 bits
    // signed.
    constexpr uint16_t F2_S32 = 0x2000, F2_U16 = 0x0080;
    cfg(item(1, 0), 2, 0, 0, 100000, -100000, 0);        // 16-bit signed, limits beyond 16 bits
    cfg(item(1, 1), 2, F2_U16, 0, 65535, 0, 0);          // 16-bit unsigned
    cfg(item(1, 2), 2, F2_S32, 0, 100000, -100000, 0);   // 32-bit signed
    // Stores and sends, but leaves out the range check. The width test has to work without that
    // flag.
    const uint8_t direct = M::ACTF_SYNC_DS | M::ACTF_DIRECT;
    struct Case {
        int index;
        double number;
        uint8_t flags;
        bool ok;
        std::string failure;
    };
    // The added sentence explains a refusal that the recorded limits alone would not, since 70000
    // lies inside -100000 to 100000.
    const std::string s16 = " A 16-bit signed parameter holds -32768 ~ 32767.";
    const std::string u16 = " A 16-bit unsigned parameter holds 0 ~ 65535.";
    // The same 70000 fails on the 16-bit item 0 and passes on the 32-bit item 2. Cut to 16 bits it
    // would have become 4464. The ends of each width, such as -32768 and 65535, are still
    // accepted.
    const Case cases[] = {
        {0, 70000, direct | M::ACTF_CHECK_RANGE, false, " is > max value!" + s16},
        {0, 70000, direct, false, " is > max value!" + s16},
        {0, -40000, direct, false, " is < min value!" + s16},
        {0, 32767, direct, true, ""},
        {0, -32768, direct, true, ""},
        {1, 65535, direct, true, ""},
        {1, 65536, direct, false, " is > max value!" + u16},
        {1, -1, direct, false, " is < min value!" + u16},
        {2, 70000, direct | M::ACTF_CHECK_RANGE, true, ""},
        {2, -99997, direct | M::ACTF_CHECK_RANGE, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P1." << c.index << " = " << c.number);
        item(1, c.index)->Set_Value(12);
        // Clearing the requests in each pass lets the check below prove that this one number sent
        // no write.
        dev.link->reqs.clear();
        const bool ok = dev.PARA_Set_Values(0, 1, c.index, 1, &c.number, c.flags);
        EXPECT_EQ(ok, c.ok) << dev.Get_Last_Error();
        if (c.ok) {
            EXPECT_EQ(item(1, c.index)->Get_Value_Int(), int64_t(c.number));
            EXPECT_EQ(dev.link->model.param(1, 1, c.index), int32_t(c.number));
        } else {
            EXPECT_EQ(dev.Get_Last_Error(), name(1, c.index) + c.failure);
            EXPECT_EQ(item(1, c.index)->Get_Value_Int(), 12);
            EXPECT_TRUE(dev.link->of_kind('W').empty());
        }
    }
}

TEST_F(ParaValues, SetValuesReadOnlyDriveAndPartialFailure)
{
    // Read-only, with a range of 0 to 10, so 99999 would fail for two reasons.
    cfg(item(1, 6), 3, S32, RO, 10, 0, 0);
    const double run[3] = {101, 99999, 103};
    EXPECT_FALSE(dev.PARA_Set_Values(0, 1, 5, 3, run, M::ACTF_SYNC_DS));
    EXPECT_EQ(dev.Get_Last_Error(), name(1, 6) + " is read-only!");
    // The values are handled one after another, and what was stored before the failure at item 6
    // stays. Nothing is rolled back.
    EXPECT_EQ(item(1, 5)->Get_Value_Int(), 101);
    // With the skip flag the read-only item is no error: the run goes on to item 7, and the
    // out-of-range 99999 is not looked at.
    ASSERT_TRUE(dev.PARA_Set_Values(0, 1, 5, 3, run, M::ACTF_SYNC_DS | M::ACTF_SKIP_READONLY | M::ACTF_DIRECT));
    EXPECT_EQ(item(1, 6)->Get_Value_Int(), 0);   // passed over, also out of its range
    EXPECT_EQ(item(1, 7)->Get_Value_Int(), 103);
    EXPECT_EQ(dev.link->of_kind('W').size(), 2u);   // value by value
    EXPECT_EQ(dev.link->model.param(1, 1, 7), 103);

    // The third of five refused: the first two written and stored, the rest untouched.
    dev.link->reqs.clear();
    missing.refuse(-1, 1, 12, sim::Sim_Missing::Write);
    // Marked beforehand, so that the cleared marks show how far the run got.
    for (int i = 10; i < 15; ++i) item(1, i)->Set_Modified(true);
    const double five[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(dev.PARA_Set_Values(0, 1, 10, 5, five, M::ACTF_SYNC_DS | M::ACTF_DIRECT));
    EXPECT_NE(dev.Get_Last_Error().find("exception 3"), std::string::npos) << dev.Get_Last_Error();
    // Two accepted writes and the refused one. The items 13 and 14 are not tried.
    EXPECT_EQ(dev.link->of_kind('W').size(), 3u);
    for (int i = 10; i < 15; ++i) {
        // The items 10 and 11 hold 1 and 2 and lose their marks. From 12 on the old 0 and the mark
        // remain, so the data set matches what the drive accepted.
        EXPECT_EQ(item(1, i)->Get_Value_Int(), i < 12 ? i - 9 : 0) << i;
        EXPECT_EQ(item(1, i)->Is_Modified(), i >= 12) << i;
    }

    // Empty and negative runs: true at once, also off-line towards the drive.
    dev.Go_Offline();
    dev.link->reqs.clear();
    // The count is looked at before the connection, so an empty run succeeds even off-line, while
    // a single value below fails.
    for (int n : {0, -1}) {
        EXPECT_TRUE(dev.PARA_Set_Values(0, 1, 0, n, five, M::ACTF_DIRECT | M::ACTF_SYNC_DS));
        double out[1] = {0};
        EXPECT_TRUE(dev.PARA_Get_Values(0, 1, 0, n, out, nullptr, M::ACTF_DIRECT));
    }
    EXPECT_TRUE(dev.link->reqs.empty());
    EXPECT_FALSE(dev.PARA_Set_Values(0, 1, 0, 1, five, M::ACTF_DIRECT));
    EXPECT_EQ(dev.Get_Last_Error(), "It's offline!");
    double out[1] = {0};
    EXPECT_FALSE(dev.PARA_Get_Values(0, 1, 0, 1, out, nullptr, M::ACTF_DIRECT));
    EXPECT_EQ(dev.Get_Last_Error(), "It's offline!");
}

TEST_F(ParaValues, GetValuesFromDataSetAndDrive)
{
    // A 16-bit signed item with two decimal places (format 2) and two 32-bit ones.
    cfg(item(1, 0), 2, 0x0003, 0, 30000, -30000, 0);
    item(1, 0)->Set_Value(-150);
    item(1, 1)->Set_Value(70000);
    item(1, 1)->Set_Modified(true);
    double out[3] = {};
    bool m[3] = {};
    // Without flags the raw numbers come from the data set: -150 and not -1.5.
    ASSERT_TRUE(dev.PARA_Get_Values(0, 1, 0, 3, out, m, 0));
    EXPECT_EQ(out[0], -150.0);
    EXPECT_EQ(out[1], 70000.0);
    EXPECT_FALSE(m[0]);
    EXPECT_TRUE(m[1]);
    ASSERT_TRUE(dev.PARA_Get_Values(0, 1, 0, 1, out, nullptr, M::ACTF_WITH_DP));
    EXPECT_DOUBLE_EQ(out[0], -1.5);
    // Item 19 is the last one, so 19 plus 2 gives 21, more than the 20 of the group.
    EXPECT_FALSE(dev.PARA_Get_Values(0, 1, 19, 2, out, nullptr, 0));
    EXPECT_EQ(dev.Get_Last_Error(), "The size is out of the group capacity!");

    // From the drive without storing: the values read, widened and scaled by the item.
    dev.link->model.set_param(1, 1, 0, 0x0001FFFF);   // 16 bits: -1
    dev.link->model.set_param(1, 1, 1, 123456);
    dev.link->model.set_param(1, 1, 2, -9);
    ASSERT_TRUE(dev.PARA_Get_Values(0, 1, 0, 3, out, nullptr, M::ACTF_DIRECT)) << dev.Get_Last_Error();
    EXPECT_EQ(out[0], -1.0);
    EXPECT_EQ(out[1], 123456.0);
    EXPECT_EQ(out[2], -9.0);
    ASSERT_TRUE(dev.PARA_Get_Values(0, 1, 0, 1, out, nullptr, M::ACTF_DIRECT | M::ACTF_WITH_DP));
    // The raw -1 from the drive is scaled by the item's two decimal places.
    EXPECT_DOUBLE_EQ(out[0], -0.01);
    // Reading from the drive without ACTF_SYNC_DS leaves both the values and the marks alone.
    EXPECT_EQ(item(1, 0)->Get_Value_Int(), -150);   // the data set stays
    EXPECT_EQ(item(1, 1)->Get_Value_Int(), 70000);
    EXPECT_TRUE(item(1, 1)->Is_Modified());
    EXPECT_EQ(dev.link->of_kind('R').size(), 2u);   // one block read each

    // Stored: the data set takes them, not modified.
    ASSERT_TRUE(dev.PARA_Get_Values(0, 1, 0, 3, out, nullptr, M::ACTF_DIRECT | M::ACTF_SYNC_DS));
    EXPECT_EQ(out[1], 123456.0);
    EXPECT_EQ(item(1, 1)->Get_Value_Int(), 123456);
    EXPECT_FALSE(item(1, 1)->Is_Modified());
    // The narrowed -1 is stored, not the 0x0001FFFF that the drive model holds.
    EXPECT_EQ(item(1, 0)->Get_Value_Int(), -1);
}

// ---------------- texts from the language files ----------------

class ParaTexts : public ParaValues {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as it builds the unit and the link that the tests here use
        // too.
        ParaValues::SetUp();
        // These pointers are shared by the whole program, so they are kept and put back at the
        // end.
        saved_unit = IniCfg::pUnitIni;
        saved_app = IniCfg::pAppIni;
        units = std::make_unique<platform::IniFile>(device_test::fixture("para_texts/Unit.ini"));
        IniCfg::pUnitIni = units.get();
        // This file is in the temporary folder, so nothing written to it can reach the fixtures.
        app_path = device_test::temp_root() / "user" / "APP_para_texts.ini";
        app = std::make_unique<platform::IniFile>(app_path);
        IniCfg::pAppIni = app.get();
        // The name picks the folder under PFDD_LANG from which the field texts are read.
        dev.strPFDD_Name = "R88PT";
    }
    void TearDown() override
    {
        // The shared pointers are put back first, because the files they point to are destroyed
        // together with this object.
        IniCfg::pUnitIni = saved_unit;
        IniCfg::pAppIni = saved_app;
        // The user descriptions are closed before their file is removed, so the next test doesn't
        // find them still loaded.
        IniCfg::Close_UD_Para_Desc();
        // With an error code the remove calls don't throw, so a test that never installed these
        // files still ends normally.
        std::error_code ec;
        fs::remove(user / "UD_PARA_DESC.ini", ec);
        fs::remove_all(prog / "PFDD_LANG" / "R88PT", ec);
        fs::remove(app_path, ec);
        // Frees what the field manager holds, so that texts loaded here don't carry over to other
        // tests.
        CPARA_FIELD_MANAGER::Free_All();
    }
    void install(const std::string& fixture, const fs::path& to)
    {
        fs::create_directories(to.parent_path());
        fs::copy_file(device_test::fixture("para_texts/" + fixture), to, fs::copy_options::overwrite_existing);
    }
    void enable_udpd()
    {
        // The file has to be in place before the switch is turned on, as turning it on is expected
        // to succeed.
        install("UD_PARA_DESC.ini", user / "UD_PARA_DESC.ini");
        ASSERT_TRUE(dev.Set_UDPD_Enabled(true));
    }

    fs::path prog = device_test::temp_root() / "prog" / "Language";
    fs::path user = device_test::temp_root() / "user" / "Language";
    fs::path app_path;
    // These own the two files, while IniCfg holds plain pointers to them.
    std::unique_ptr<platform::IniFile> units, app;
    platform::IniFile* saved_unit = nullptr;
    platform::IniFile* saved_app = nullptr;
};

TEST_F(ParaTexts, UnitsBySectionKeyAndStation)
{
    struct Case {
        int series;
        int motor;   // nRL of a single-axis drive
        int axis, group, index;
        const char* unit;
    };
    // The series chooses the section of the unit file. Series 7 and 8 change from rpm to mm/s when
    // nRL is 2, series 4 doesn't. For series 7 the stations 100 and 200 have no unit, and a
    // missing key gives an empty text.
    const Case cases[] = {
        {4, 2, 0, 1, 2, "tav-rpm"},  {6, 0, 0, -3, 5, "tav-pm"},   {9, 0, 200, 1, 2, "tav-rpm"},
        {5, 0, 100, 1, 2, "hux-rpm"}, {8, 0, 0, 1, 2, "jor-rpm"},   {8, 2, 0, 1, 2, "jor-mm/s"},
        {7, 0, 0, 1, 2, "vel-rpm"},  {7, 2, 0, 1, 2, "vel-mm/s"},  {7, 0, 0, -1, 12, "vel-hidden"},
        {7, 0, 0, -3, 5, "vel-pm"},  {7, 0, 0, 1, 3, ""},          {7, 0, 200, 1, 2, ""},
        {7, 0, 100, 1, 2, ""},       {7, 2, 0, -3, 5, ""},
    };
    for (const auto& c : cases) {
        dev.DevInf.nDev1 = int16_t(c.series);
        dev.ReadDevInf.nRL = c.motor;
        EXPECT_EQ(dev.PARA_Get_Unit(c.axis, c.group, c.index), c.unit)
            << c.series << " " << c.motor << " " << c.axis << " " << c.group << "." << c.index;
    }
    // Kip family (0x30012): the motor kind is PM.000 of the axis; the modules have none.
    dev.DevInf.nDev1 = 18;
    CParaM_MUnit* axis2 = dev.Add_Unit(2, {1}, {1, 1, 1});
    // A value of 2 in PM.000 makes this axis linear, which selects the mm/s entry.
    device_test::set_ds(axis2, -3, 0, 2);
    EXPECT_EQ(dev.PARA_Get_Unit(2, 1, 2), "vel-mm/s");
    EXPECT_EQ(dev.PARA_Get_Unit(200, 1, 2), "");
    // Without a unit file the text is empty and no failure. TearDown puts the saved pointer back.
    IniCfg::pUnitIni = nullptr;
    EXPECT_EQ(dev.PARA_Get_Unit(2, 1, 2), "");
}

TEST_F(ParaTexts, DescriptionSourcesInOrder)
{
    // Neither a user-defined entry nor a field language file: a single blank.
    EXPECT_EQ(dev.PARA_Get_Desc_Text(0, 1, 2), " ");
    // The text is found right after the file appears, so the failed look before it is not
    // remembered.
    install("ParaField_0.ini", prog / "PFDD_LANG" / "R88PT" / "ParaField_0.ini");
    EXPECT_EQ(dev.PARA_Get_Desc_Text(0, 1, 2), "Speed command");
    // With the field file present, a missing entry gives an empty text instead of the single
    // blank.
    EXPECT_EQ(dev.PARA_Get_Desc_Text(0, 1, 9), "");
    // Station 200 has entries of its own, apart from those of the axes.
    EXPECT_EQ(dev.PARA_Get_Desc_Text(200, 2, 3), "Control module text");
    EXPECT_EQ(dev.PARA_Get_Desc_Text(0, -3, 1), "Motor rating");

    // From here the user's entry wins over the field file and is marked with "(UDPD) ".
    enable_udpd();
    EXPECT_EQ(dev.PARA_Get_Desc_Text(0, 1, 2), "(UDPD) my speed");
    EXPECT_EQ(dev.PARA_Get_Desc_Text(200, 2, 3), "(UDPD) my module text");
    EXPECT_EQ(dev.PARA_Get_Desc_Text(0, 1, 4), "(UDPD) ");          // an empty entry counts
    EXPECT_EQ(dev.PARA_Get_Desc_Text(0, 1, 5), "Torque limit");     // missing: the field file

    // From the data set: no other source is asked.
    dev.Para_Desc_From_Module = true;
    EXPECT_EQ(dev.PARA_Get_Desc_Text(0, 1, 2), dev.DS().Get_Para_Desc_Text(0, 1, 2));
    DS_Device bare;
    bare.Para_Desc_From_Module = true;
    // Without a data set the text is empty, and the other sources are not tried instead.
    EXPECT_EQ(bare.PARA_Get_Desc_Text(0, 1, 2), "");
}

TEST(ParaStationText, StationPrefixOnOrdinaryGroupsOnly)
{
    DS_Device dev;
    // Station 200 adds "C" and 100 adds "V", while the axes 0 and 3 have no prefix. The groups -1,
    // -2 and -3 are written H1, H2 and PM and drop the prefix at every station. The index is
    // filled up to three digits, so item 1 becomes 001.
    const std::tuple<int, int, int, const char*> cases[] = {
        {200, 1, 1, "CP1.001"}, {100, 4, 12, "VP4.012"}, {0, 1, 1, "P1.001"}, {3, 0, 0, "P0.000"},
        {200, -1, 1, "H1.001"}, {0, -3, 2, "PM.002"},    {100, -3, 7, "PM.007"}, {0, -2, 45, "H2.045"},
    };
    for (const auto& [axis, group, index, text] : cases) EXPECT_EQ(dev.PARA_Get_Station_ID_Text(axis, group, index), text);
}

} // namespace
