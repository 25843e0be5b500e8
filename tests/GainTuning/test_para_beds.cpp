// Parameter beds and storages: size limits, texts, look-ups, and whole passes over the
// drive with a bed that fails in the middle.
#include "param/C_PARA_STORAGE.h"
#include "platform/Error.h"
#include "tests/GainTuning/gaintuning_test_util.h"

#include <gtest/gtest.h>

using gaintuning_test::Tuning_Device_Test;

namespace {

// Turns a refusal into its text so that a table can compare it with equality. Another exception
// type is not caught here and fails the test.
std::string refusal(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const platform::app_error& e) {
        return e.what();
    }
    return "(accepted)";
}

} // namespace

TEST(ParaBed, SizesOneToTenAreTakenOthersRefusedWithTheirTexts)
{
    struct Case {
        int size;
        const char* bed_text;       // the bed's constructor
        const char* storage_text;   // Add_Para_Bed
    };
    // Both ends of the range 1 to 10 are tried with the value next to them. For 11 the constructor
    // and Add_Para_Bed answer with different texts, hence the two columns.
    const Case cases[] = {
        {1, "(accepted)", "(accepted)"},
        {10, "(accepted)", "(accepted)"},
        {11, "Max size is 10", "Max size in a bed must be <=10"},
        {0, "Min size in a bed must be >=1", "Min size in a bed must be >=1"},
        {-1, "Min size in a bed must be >=1", "Min size in a bed must be >=1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal([&] { ST_PARA_BED b(2, 0, c.size); }), c.bed_text) << c.size;
        C_PARA_STORAGE s;
        s.Add_Para_Bed(1, 5, 3);
        EXPECT_EQ(refusal([&] { s.Add_Para_Bed(2, 0, c.size); }), c.storage_text) << c.size;
        const bool taken = std::string(c.storage_text) == "(accepted)";
        // A refused bed must not be added: the storage starts with one bed and still holds 1
        // afterwards, or 2 when the size is taken.
        ASSERT_EQ(s.vBeds.size(), taken ? 2u : 1u) << c.size;
        EXPECT_EQ(s.vBeds[0].Get_Text(), "Par(1, 5)[3]");   // earlier beds untouched
    }
}

TEST(ParaBed, NewBedHoldsZerosAndCopyTakesOnlyItsSize)
{
    ST_PARA_BED b(2, 31, 2);
    // Runs over the whole array, not just the two values in use.
    for (int32_t v : b.nValue) EXPECT_EQ(v, 0);
    EXPECT_EQ(b.Get_Text(), "Par(2, 31)[2]");

    ST_PARA_BED src(1, 25, 2);
    src.nValue[0] = 7;
    src.nValue[1] = 8;
    src.nValue[2] = 9;   // beyond its size: not copied
    ST_PARA_BED dst(2, 0, 4);
    for (int k = 0; k < 4; ++k) dst.nValue[k] = 100 + k;
    ST_PARA_BED r = dst.Copy_From(src);
    // Group, index and size come from the source, so Par(2, 0)[4] becomes Par(1, 25)[2]; of the
    // values, 0 and 1 are overwritten.
    EXPECT_EQ(dst.Get_Text(), "Par(1, 25)[2]");
    EXPECT_EQ(r.Get_Text(), "Par(1, 25)[2]");
    EXPECT_EQ(dst.nValue[0], 7);
    EXPECT_EQ(dst.nValue[1], 8);
    EXPECT_EQ(dst.nValue[2], 102);   // the target's own value stays
}

TEST(ParaStorage, FindsTheFirstBedHoldingAParameter)
{
    C_PARA_STORAGE s;
    EXPECT_EQ(s.Get_Para_Count(), 0);
    EXPECT_EQ(s.Find_Value(2, 31), nullptr);
    s.Add_Para_Bed(2, 31, 2);
    s.Add_Para_Bed(2, 32, 3);   // overlaps the first
    s.vBeds[0].nValue[1] = 11;
    s.vBeds[1].nValue[0] = 22;
    ASSERT_NE(s.Find_Value(2, 32), nullptr);
    EXPECT_EQ(*s.Find_Value(2, 32), 11);   // the earlier bed answers
    EXPECT_EQ(s.Find_Value(2, 33), &s.vBeds[1].nValue[1]);
    // The second bed covers 2.032 to 2.034, so 2.035 is one past its end.
    EXPECT_EQ(s.Find_Value(2, 35), nullptr);
    EXPECT_EQ(s.Find_Value(1, 31), nullptr);
    // Counts bed sizes, 2 + 3; the shared 2.032 is counted twice.
    EXPECT_EQ(s.Get_Para_Count(), 5);

    int32_t v = 5;
    EXPECT_FALSE(s.Get_Value(2, 30, v));
    // A miss sets the caller's value to 0, so the old 5 does not survive.
    EXPECT_EQ(v, 0);
    EXPECT_EQ(s.strLastErr, "Not fount the GPID!");
    EXPECT_TRUE(s.Get_Value(2, 32, v));
    EXPECT_EQ(v, 11);
}

TEST(ParaStorage, SetupBedsReplacesBedsWithCopiesValuesAndAxisIncluded)
{
    C_PARA_STORAGE src, dst;
    src.nAxisStation = 3;
    src.bFlag = true;
    src.Add_Para_Bed(2, 0, 2);
    src.vBeds[0].nValue[1] = 42;
    dst.Add_Para_Bed(1, 1, 1);
    dst.Add_Para_Bed(1, 2, 1);
    ASSERT_TRUE(dst.Setup_Beds(src));
    // Both old beds are gone: 2 beds become the 1 of the source.
    ASSERT_EQ(dst.vBeds.size(), 1u);
    EXPECT_EQ(dst.vBeds[0].Get_Text(), "Par(2, 0)[2]");
    EXPECT_EQ(dst.vBeds[0].nValue[1], 42);
    EXPECT_EQ(dst.nAxisStation, 3);
    EXPECT_TRUE(dst.bFlag);
}

TEST_F(Tuning_Device_Test, EmptyStorageTransfersWithoutARequest)
{
    C_PARA_STORAGE s;
    EXPECT_TRUE(s.Read_Para_Bed_Values(&dev));
    EXPECT_TRUE(s.Write_Para_Bed_Values(&dev));
    EXPECT_TRUE(requests().empty());
}

TEST_F(Tuning_Device_Test, ReadStopsAtTheFailingBedWhichKeepsItsOldValues)
{
    C_PARA_STORAGE s;
    const int firsts[] = {0, 10, 20, 30, 40};
    for (int f : firsts) s.Add_Para_Bed(1, f, 7);   // 7 values: two requests each
    for (auto& b : s.vBeds)
        for (int k = 0; k < 7; ++k) b.nValue[k] = -1;
    for (int f : firsts)
        for (int k = 0; k < 7; ++k) set(1, f + k, f * 100 + k);
    // The second request of the third bed (its values 5 and 6) gets no answer.
    Silence(1, 25, 'R');

    EXPECT_FALSE(s.Read_Para_Bed_Values(&dev));
    EXPECT_EQ(s.strLastErr, "Read Para_Bed values failed!Par(1, 20)[7]");
    // The third bed's first request did get its five answers, yet its seven values are still -1: a
    // bed takes over its values after both requests have succeeded. Bed 1, value 3 reads 10 * 100
    // + 3 = 1003.
    for (int b = 0; b < 5; ++b)
        for (int k = 0; k < 7; ++k) EXPECT_EQ(s.vBeds[b].nValue[k], b < 2 ? firsts[b] * 100 + k : -1) << b << "/" << k;
    // Comparing strings works here because the index is padded to three digits: R 1.025 sorts
    // before R 1.030.
    for (const auto& r : requests()) EXPECT_LT(r, "R 1.030") << "nothing read after the failing bed";
}

TEST_F(Tuning_Device_Test, WriteStopsAtTheFailingBed)
{
    C_PARA_STORAGE s;
    s.Add_Para_Bed(2, 0, 1);
    s.Add_Para_Bed(2, 89, 1);
    s.Add_Para_Bed(1, 37, 1);
    for (int b = 0; b < 3; ++b) s.vBeds[b].nValue[0] = 50 + b;
    Silence(2, 89);
    EXPECT_FALSE(s.Write_Para_Bed_Values(&dev));
    EXPECT_EQ(s.strLastErr, "Write Para_Bed values failed!Par(2, 89)[1]");
    // The bed before the failure stays written; a failed pass is not rolled back, and the third
    // bed's 52 is not sent.
    EXPECT_EQ(get(2, 0), 50);
    EXPECT_EQ(requests(), (std::vector<std::string>{"W 2.000=50", "W 2.089=51"}));
}
