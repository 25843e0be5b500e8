// Virtual channels made from a scope window's settings: the settings list, the bit mask,
// and the conversion into a worker's virtual-channel items (bit ranges and formulas over
// the capture's samples).
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_VCH_Convert.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Source channels count from 0, while the item names asserted below count from 1. The end bit is
// included: 4 to 7 covers four bits. Fields not set here keep their defaults.
SVIRTUALCH bits(int src, int start, int end, int color = 0x123456)
{
    SVIRTUALCH s;
    s.nType = 1;
    s.nSrcCH = src;
    s.nBitStart = start;
    s.nBitEnd = end;
    s.nColor = color;
    return s;
}

// Leaves the source channel and the bit range at their defaults, since the text alone describes
// the calculation.
SVIRTUALCH formula(const std::string& text, int color = 0xFF00)
{
    SVIRTUALCH s;
    s.nType = 2;
    s.strFormula = text;
    s.nColor = color;
    return s;
}

// A used channel holding `samples` in a buffer of `capacity`.
void fill(CSCOPE_WORKER& w, int ch, std::initializer_list<double> samples, int capacity = 16, double scaler = 1.0)
{
    // A failed ASSERT here returns from the helper, not from the test that called it. Samples are
    // pushed raw; the scaler is only stored beside them for the conversion to apply.
    CSCP_CHITEM_II* c = w.Get_CH(ch);
    ASSERT_NE(c, nullptr);
    c->Used = true;
    c->Scaler = scaler;
    ASSERT_TRUE(c->DataQue->Create_Buffer(capacity));
    for (double v : samples) c->DataQue->Push(v);
}

// Reads by index and leaves the samples in the queue, so a test can look at the same item more
// than once. An item that has taken no samples gives an empty list.
std::vector<double> samples_of(const CSCP_CHITEM_II* v)
{
    std::vector<double> out;
    const int n = v->DataQue->nCount.load();
    for (int i = 0; i < n; ++i) {
        double x = 0;
        uint8_t tag = 0;
        EXPECT_TRUE(v->DataQue->Get_At(i, x, tag));
        out.push_back(x);
    }
    return out;
}

using Samples = std::vector<double>;

} // namespace

TEST(VCH_Settings, ListAddsDeletesAndGivesSettingsByIndex)
{
    CSCP_VCH_Convert cvt;
    EXPECT_EQ(cvt.Get_VCH_Setting_Count(), 0);
    EXPECT_TRUE(cvt.Add_VCH_Setting(bits(0, 1, 2)));
    EXPECT_TRUE(cvt.Add_VCH_Setting(formula("ch1")));
    EXPECT_TRUE(cvt.Add_VCH_Setting(bits(3, 4, 5)));
    ASSERT_EQ(cvt.Get_VCH_Setting_Count(), 3);

    // The editor changes a colour in place.
    cvt.Get_VCH_Setting(1).nColor = 77;
    // Reading the member directly proves that the getter returned a reference into the list and
    // not a copy.
    EXPECT_EQ(cvt.m_settings[1].nColor, 77);

    // The two calls treat a bad index differently: deleting reports success and changes nothing,
    // while getting raises an error. 3 is the first index past the end.
    for (int n : {-1, 3, INT_MIN, INT_MAX}) {
        EXPECT_TRUE(cvt.Delete_VCH_Setting(n));
        EXPECT_EQ(cvt.Get_VCH_Setting_Count(), 3) << n;
        try {
            cvt.Get_VCH_Setting(n);
            ADD_FAILURE() << "index " << n << " did not raise";
        } catch (const platform::app_error& e) {
            EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
        }
    }
    EXPECT_TRUE(cvt.Delete_VCH_Setting(0));
    ASSERT_EQ(cvt.Get_VCH_Setting_Count(), 2);
    EXPECT_EQ(cvt.Get_VCH_Setting(0).strFormula, "ch1");   // later settings move up
    EXPECT_EQ(cvt.Get_VCH_Setting(1).nSrcCH, 3);
}

TEST(VCH_Settings, BitMaskEqualsTheBitByBitMaskTakenModulo32)
{
    // Starts on both sides of zero and ends from start - 2 to start + 36 cover empty ranges,
    // single bits and ranges longer than 32 bits that wrap fully.
    for (int start = -40; start <= 40; ++start) {
        for (int end = start - 2; end <= start + 36; ++end) {
            uint32_t want = 0;
            // The bit number is reduced before shifting, because a shift by 32 or more is
            // undefined. Bit -1 becomes 31, and bit 33 becomes 1.
            for (int b = start; b <= end; ++b) want |= uint32_t(1) << (unsigned(b) & 31u);
            ASSERT_EQ(CSCP_VCH_Convert::Get_Bit_Mask(bits(0, start, end)), want) << start << ".." << end;
        }
    }
    struct Case {
        int start, end;
        uint32_t mask;
    };
    // These ranges are written out because the bit-by-bit loop would be far too long for some, and
    // its counter would overflow when the end is INT_MAX. INT_MAX - 1 and INT_MAX reduce to bits
    // 30 and 31, giving 0xC0000000; INT_MIN reduces to bit 0.
    const Case cases[] = {
        {4, 7, 0xF0u},           {0, 15, 0xFFFFu},         {0, 31, 0xFFFFFFFFu},
        {30, 33, 0xC0000003u},   {7, 4, 0u},               {0, 2000000000, 0xFFFFFFFFu},
        {INT_MIN, INT_MAX, 0xFFFFFFFFu},                   {INT_MAX, INT_MIN, 0u},
        {INT_MAX - 1, INT_MAX, 0xC0000000u},               {INT_MIN, INT_MIN, 1u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSCP_VCH_Convert::Get_Bit_Mask(bits(0, c.start, c.end)), c.mask) << c.start << ".." << c.end;
}

TEST(VCH_Convert, BitRangesMaskTheTruncatedRawSample)
{
    struct Case {
        int start, end;
        std::initializer_list<double> raw;
        Samples want;
    };
    // 4660 is 0x1234, so bits 4 to 7 hold 3, and -1 has every bit set and gives 15. -3.7 is cut to
    // -3, whose low byte is 253. A reversed range still gives one sample for each input, all 0.
    const Case cases[] = {
        {4, 7, {4660, -1}, {3, 15}},
        {0, 15, {-1}, {65535}},
        {0, 31, {-1}, {4294967295.0}},
        {7, 4, {4660, -1, 255}, {0, 0, 0}},
        {0, 7, {3.7, -3.7}, {3, 253}},
        {30, 33, {-1, 0x40000001}, {3, 1}},   // wraps to bits 0 and 1, which the shift drops
        {0, 2000000000, {-2, 12.9}, {4294967294.0, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        CSCOPE_WORKER w;
        // CH1 holds five samples while the source holds at most three, so comparing whole lists
        // also shows that a bit item takes its sample count from its source channel.
        fill(w, 0, {1, 2, 3, 4, 5}, 32);
        fill(w, 1, c.raw, 32, 0.5);   // the raw sample, not scaled
        CSCP_VCH_Convert cvt;
        cvt.Add_VCH_Setting(bits(1, c.start, c.end, 0xABCDEF));
        ASSERT_TRUE(cvt.ConvertDataToVCH(&w)) << cvt.Last_Failure();
        ASSERT_EQ(w.Get_VCH_Count(), 1u);
        const CSCP_CHITEM_II* v = w.Get_VCH(0);
        EXPECT_EQ(samples_of(v), c.want);
        EXPECT_TRUE(v->Used);
        EXPECT_TRUE(v->Show);
        EXPECT_EQ(v->nColor, 0xABCDEF);
        EXPECT_EQ(v->Scaler, 1.0);
        EXPECT_EQ(v->asFormat, "%10.0f");
        EXPECT_EQ(v->asChName, "CH[2] Bit" + std::to_string(c.start) + "~Bit" + std::to_string(c.end));
        EXPECT_EQ(v->DataQue->nSize, 32);   // the base channel's capacity
    }
}

TEST(VCH_Convert, FormulasWorkOnScaledValuesAndStoreThousandths)
{
    for (double scaler : {1.0, 0.1}) {
        CSCOPE_WORKER w;
        fill(w, 0, {1.5, 2}, 16, scaler);
        CSCP_VCH_Convert cvt;
        cvt.Add_VCH_Setting(formula("ch1*2", 0x00FF00));
        ASSERT_TRUE(cvt.ConvertDataToVCH(&w)) << cvt.Last_Failure();
        const CSCP_CHITEM_II* v = w.Get_VCH(0);
        ASSERT_NE(v, nullptr);
        // With scaler 0.1 the first sample is 1.5 * 0.1 * 2 = 0.3, stored as 300; the item's own
        // scaler of 0.001 turns that back into 0.3.
        const Samples want = scaler == 1.0 ? Samples{3000, 4000} : Samples{300, 400};
        const Samples got = samples_of(v);
        ASSERT_EQ(got.size(), 2u);
        // 0.1 has no exact binary form, so the products may differ from whole thousandths in the
        // last bits.
        for (size_t i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(got[i], want[i]);
        EXPECT_EQ(v->Scaler, 0.001);
        EXPECT_EQ(v->asFormat, "%10.3f");
        EXPECT_EQ(v->asChName, "ch1*2");
        EXPECT_EQ(v->nColor, 0x00FF00);
        EXPECT_TRUE(v->Used && v->Show);
    }
}

TEST(VCH_Convert, TheFormulaTextDecidesTheMethodAndTheKindOnlyTheName)
{
    CSCOPE_WORKER w;
    fill(w, 0, {5, 6, 7});
    fill(w, 1, {10, 20, 30});
    CSCP_VCH_Convert cvt;
    // The kind says bit range but a formula text is present, so the item keeps the bit-range name
    // while its samples come from the formula: 10 + 1 is stored as 11000.
    SVIRTUALCH as_bits = bits(1, 0, 3);
    as_bits.strFormula = "ch2+1";
    cvt.Add_VCH_Setting(as_bits);
    // Without a formula text the conversion takes the bit route with source 0 and bits 0 to 0, so
    // 5, 6, 7 give 1, 0, 1, although the kind asks for a formula.
    SVIRTUALCH empty_formula;   // as the editor makes it without a formula: all zero
    empty_formula.nType = 2;
    cvt.Add_VCH_Setting(empty_formula);
    SVIRTUALCH no_method;
    no_method.strFormula = "ch1-ch2";
    cvt.Add_VCH_Setting(no_method);
    ASSERT_TRUE(cvt.ConvertDataToVCH(&w)) << cvt.Last_Failure();
    ASSERT_EQ(w.Get_VCH_Count(), 3u);

    EXPECT_EQ(w.Get_VCH(0)->asChName, "CH[2] Bit0~Bit3");
    EXPECT_EQ(samples_of(w.Get_VCH(0)), (Samples{11000, 21000, 31000}));
    EXPECT_EQ(w.Get_VCH(0)->Scaler, 0.001);

    EXPECT_EQ(w.Get_VCH(1)->asChName, "");
    EXPECT_EQ(samples_of(w.Get_VCH(1)), (Samples{1, 0, 1}));   // bit 0 of CH1
    EXPECT_EQ(w.Get_VCH(1)->Scaler, 1.0);

    EXPECT_EQ(w.Get_VCH(2)->asChName, "ch1-ch2");
    EXPECT_EQ(samples_of(w.Get_VCH(2)), (Samples{-5000, -14000, -23000}));
}

TEST(VCH_Convert, AnUnusedSourceGivesAnEmptyHiddenItemAndTheRunGoesOn)
{
    CSCOPE_WORKER w;
    fill(w, 0, {1, 2});
    // The channel gets a buffer and a sample, so the empty item can only come from its Used flag
    // being off, not from a lack of data.
    w.Get_CH(3)->DataQue->Create_Buffer(16);
    w.Get_CH(3)->DataQue->Push(9);   // samples, but not used
    CSCP_VCH_Convert cvt;
    cvt.Add_VCH_Setting(bits(3, 0, 7));
    cvt.Add_VCH_Setting(bits(0, 0, 7));
    // An unused source is not a failure, unlike a source index out of range, which ends the run.
    ASSERT_TRUE(cvt.ConvertDataToVCH(&w)) << cvt.Last_Failure();
    ASSERT_EQ(w.Get_VCH_Count(), 2u);
    EXPECT_FALSE(w.Get_VCH(0)->Used);
    EXPECT_FALSE(w.Get_VCH(0)->Show);
    EXPECT_EQ(w.Get_VCH(0)->DataQue->nCount.load(), 0);
    EXPECT_EQ(w.Get_VCH(0)->asChName, "CH[4] Bit0~Bit7");
    EXPECT_EQ(samples_of(w.Get_VCH(1)), (Samples{1, 2}));
}

TEST(VCH_Convert, AFailureEndsTheRunAndKeepsWhatWasMade)
{
    struct Case {
        SVIRTUALCH failing;
        size_t kept;                 // samples of the failing setting's item
        std::string failure_start;   // how the kept reason begins
    };
    // The division keeps 1/1 and 2/2 and stops at the third sample, where CH2 is 0. The other
    // three settings fail before any sample is made, so they keep none.
    const Case cases[] = {
        {formula("ch1/ch2"), 2, "ArithmeticParser::calculate_formula() failed! : calculate operator failed!/"},
        {formula("ch1+ch9"), 0, "SetFormula() error! : "},
        {bits(8, 0, 3), 0, "The source CH of a bit range is out of range!"},
        {bits(-1, 0, 3), 0, "The source CH of a bit range is out of range!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure_start);
        CSCOPE_WORKER w;
        fill(w, 0, {1, 2, 3, 4});
        fill(w, 1, {1, 2, 0, 4});
        w.Create_One_VCH();   // an item of an earlier run
        w.Create_One_VCH();
        CSCP_VCH_Convert cvt;
        cvt.Add_VCH_Setting(bits(0, 0, 1));
        cvt.Add_VCH_Setting(c.failing);
        cvt.Add_VCH_Setting(formula("ch1"));
        EXPECT_FALSE(cvt.ConvertDataToVCH(&w));
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test; the rest of the message is left open.
        EXPECT_EQ(cvt.Last_Failure().rfind(c.failure_start, 0), 0u) << cvt.Last_Failure();
        // The old items are gone, the first setting's item is whole, the failing one has
        // its flags and what it pushed, and the third has none.
        ASSERT_EQ(w.Get_VCH_Count(), 2u);
        // Bits 0 to 1 of 1, 2, 3, 4: the 4 has only bit 2 set and gives 0.
        EXPECT_EQ(samples_of(w.Get_VCH(0)), (Samples{1, 2, 3, 0}));
        EXPECT_TRUE(w.Get_VCH(1)->Used);
        EXPECT_EQ(size_t(w.Get_VCH(1)->DataQue->nCount.load()), c.kept);
        EXPECT_EQ(w.Get_VCH(1)->nColor, c.failing.nColor);
    }
}

TEST(VCH_Convert, EmptyListRemovesTheItemsAndASecondRunReplacesThem)
{
    CSCOPE_WORKER w;
    fill(w, 0, {1, 2, 3});
    CSCP_VCH_Convert cvt;
    cvt.Add_VCH_Setting(formula("ch1*10"));
    cvt.Add_VCH_Setting(bits(0, 1, 1));
    ASSERT_TRUE(cvt.ConvertDataToVCH(&w));
    // The second run must read the channel from its first sample again, not go on from where the
    // first run stopped, and must replace the two items instead of adding two more.
    w.Get_CH(0)->DataQue->Push(4);
    ASSERT_TRUE(cvt.ConvertDataToVCH(&w));
    ASSERT_EQ(w.Get_VCH_Count(), 2u);
    EXPECT_EQ(samples_of(w.Get_VCH(0)), (Samples{10000, 20000, 30000, 40000}));
    // Bit 1 is shifted down to bit 0, so 2 and 3 give 1 and not 2.
    EXPECT_EQ(samples_of(w.Get_VCH(1)), (Samples{0, 1, 1, 0}));

    // An empty list counts as success, and the run still clears the worker's items.
    CSCP_VCH_Convert none;
    EXPECT_TRUE(none.ConvertDataToVCH(&w));
    EXPECT_EQ(w.Get_VCH_Count(), 0u);
}

TEST(VCH_Convert, ChannelsAreReadInStepAndShortOnesReadOnThroughTheirBuffer)
{
    CSCOPE_WORKER w;
    // CH1 has four samples and CH2 two, both in buffers of eight, so the formulas read CH2 at two
    // positions that were never pushed.
    fill(w, 0, {1, 2, 3, 4}, 8);
    fill(w, 1, {10, 20}, 8);
    // CH3 is used but was never given a buffer: it reads as 0.
    w.Get_CH(2)->Used = true;
    CSCP_VCH_Convert cvt;
    cvt.Add_VCH_Setting(formula("ch1+ch2+ch3"));
    cvt.Add_VCH_Setting(formula("diff(ch1)+diff(ch2)"));
    cvt.Add_VCH_Setting(formula("7"));
    cvt.Add_VCH_Setting(bits(2, 0, 3));   // a source without a buffer: no samples
    cvt.Add_VCH_Setting(bits(0, 0, 3));
    ASSERT_TRUE(cvt.ConvertDataToVCH(&w)) << cvt.Last_Failure();
    ASSERT_EQ(w.Get_VCH_Count(), 5u);
    // Past its two samples CH2 reads as 0, so the third sum is 3 + 0 + 0, stored as 3000.
    EXPECT_EQ(samples_of(w.Get_VCH(0)), (Samples{11000, 22000, 3000, 4000}));
    // The first difference is 0. Then come 1 + 10 = 11, 1 + (0 - 20) = -19 where CH2 runs out, and
    // 1 + 0 = 1, each stored times 1000.
    EXPECT_EQ(samples_of(w.Get_VCH(1)), (Samples{0, 11000, -19000, 1000}));
    EXPECT_EQ(samples_of(w.Get_VCH(2)), (Samples{7000, 7000, 7000, 7000}));   // N samples
    // A used source without a buffer gives an empty item that stays marked as used; an unused
    // source leaves the flag off.
    EXPECT_EQ(w.Get_VCH(3)->DataQue->nCount.load(), 0);
    EXPECT_TRUE(w.Get_VCH(3)->Used);
    EXPECT_EQ(samples_of(w.Get_VCH(4)), (Samples{1, 2, 3, 4}));
}

TEST(VCH_Convert, AVirtualChannelOfAnEarlierRunCanBeTheBaseAndIsFreed)
{
    CSCOPE_WORKER w;
    CSCP_CHITEM_II* old = w.Create_One_VCH();
    old->Used = true;
    ASSERT_TRUE(old->DataQue->Create_Buffer(6));
    for (double v : {1, 2, 3}) old->DataQue->Push(v);
    // With no real channel in use, the search for the base falls back to the virtual items.
    ASSERT_EQ(w.Find_Base_CH(), old);

    CSCP_VCH_Convert cvt;
    cvt.Add_VCH_Setting(formula("1+2"));
    // The run replaces the earlier items, including its own base, so the base's sample count and
    // capacity must be taken before the old item goes. The pointer held here must not be used
    // after this call.
    ASSERT_TRUE(cvt.ConvertDataToVCH(&w)) << cvt.Last_Failure();
    ASSERT_EQ(w.Get_VCH_Count(), 1u);
    // The constant formula yields one sample for each of the old item's three, each 3 stored as
    // 3000.
    EXPECT_EQ(samples_of(w.Get_VCH(0)), (Samples{3000, 3000, 3000}));
    EXPECT_EQ(w.Get_VCH(0)->DataQue->nSize, 6);

    // A base without a buffer gives items without one: they take no samples.
    CSCOPE_WORKER bare;
    bare.Create_One_VCH()->Used = true;
    CSCP_VCH_Convert two;
    two.Add_VCH_Setting(formula("ch1+1"));
    two.Add_VCH_Setting(bits(0, 0, 7));
    ASSERT_TRUE(two.ConvertDataToVCH(&bare)) << two.Last_Failure();
    ASSERT_EQ(bare.Get_VCH_Count(), 2u);
    EXPECT_FALSE(bare.Get_VCH(0)->DataQue->bAllocated);
    EXPECT_EQ(bare.Get_VCH(0)->DataQue->nCount.load(), 0);
}

TEST(VCH_Convert, NoBaseChannelOrNoWorkerFails)
{
    CSCOPE_WORKER w;   // no channel used, no virtual channel
    CSCP_VCH_Convert cvt;
    // The formula reads no channel, yet the run must still fail: the base channel is what sets the
    // number of samples and the capacity.
    cvt.Add_VCH_Setting(formula("1"));
    EXPECT_FALSE(cvt.ConvertDataToVCH(&w));
    EXPECT_EQ(cvt.Last_Failure(), "Can't find the base CH!");
    EXPECT_EQ(w.Get_VCH_Count(), 0u);
    // A null worker is reported through the return value, not by an exception.
    EXPECT_FALSE(cvt.ConvertDataToVCH(nullptr));
}

// A capture longer than the conversion's runs of samples: every sample is converted, and a
// failure in a later run keeps exactly the samples before it.
TEST(VCH_Convert, LongCapturesAreConvertedWholeAndAFailureKeepsTheSamplesBeforeIt)
{
    // -1 matches no sample, so that run succeeds. 0 fails on the first sample and must leave an
    // empty item; 4095 and 4096 lie on either side of a multiple of 4096, and 9000 lies well
    // inside a later stretch.
    for (int fail_at : {-1, 0, 4095, 4096, 9000}) {
        SCOPED_TRACE(fail_at);
        constexpr int kSamples = 10000;
        CSCOPE_WORKER w;
        for (int ch = 0; ch < 2; ++ch) {
            CSCP_CHITEM_II* c = w.Get_CH(ch);
            c->Used = true;
            c->Scaler = ch ? 0.5 : 1.0;
            ASSERT_TRUE(c->DataQue->Create_Buffer(kSamples));
            // CH2's raw 4 scales to 2, so every quotient is i / 2. The single raw 0 at fail_at
            // makes that one division fail.
            for (int i = 0; i < kSamples; ++i) c->DataQue->Push(ch ? (i == fail_at ? 0.0 : 4.0) : double(i));
        }
        CSCP_VCH_Convert cvt;
        cvt.Add_VCH_Setting(formula("ch1/ch2"));
        EXPECT_EQ(cvt.ConvertDataToVCH(&w), fail_at < 0) << cvt.Last_Failure();
        ASSERT_EQ(w.Get_VCH_Count(), 1u);
        const Samples got = samples_of(w.Get_VCH(0));
        // The failing index equals the number of samples kept: a failure at 4096 leaves indices 0
        // to 4095.
        ASSERT_EQ(got.size(), size_t(fail_at < 0 ? kSamples : fail_at));
        // Exact comparison is possible because each expected value is a whole number, i * 500;
        // sample 3 is 1.5, stored as 1500.
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], double(i) / 2.0 * 1000.0) << i;
    }
}
