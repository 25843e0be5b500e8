// Captures saved by the version 0x2001 writer and loaded back into a fresh controller
// without a device: identity, scope type, title, times, channel settings, samples and
// their tags come back.
#include "Scope/CScope_File_FV2001.h"
#include "Scope/CSCOPE_WORKER.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Code_Page_Scope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Saves a prepared capture into a scratch directory, loads it with a second file object into a
// second controller, and compares the two controllers field by field. The source controller has to
// outlive the comparison, because its channels and queues are the expected values.
class Scp_Round_Trip : public scope_test::Scope_Test {
protected:
    testsupport::Temp_Dir dir;
};

using Code_Page = testsupport::Code_Page_Scope;

// One row of the round trip. The texts are held as UTF-8 whatever cp says; cp is the code page in
// force while the file is written and read. The period goes to InitScp and must come back as
// nLowRatePeriod.
struct Capture_Case {
    const char* what;
    int16_t type;
    int32_t period;
    int n;
    const char* cp;
    std::string title;
    std::string name;
    std::string format;
};

// A capture of the type with n samples in every used channel: sample i of slot k is
// k * 100 + i * 0.25 - 3, tag 0 for every seventh sample.
std::unique_ptr<CSCOPE_WORKER> capture(const Capture_Case& c)
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    w->InitCH(8);
    w->ScpSec = 1;
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 1);
    inf.nVer = 321;
    inf.nSubVer = 4567;
    inf.nRL = 2;
    // ASSERT_ macros need a function returning void, so a refused set-up is passed on as null and
    // the test stops at its own ASSERT_TRUE(src).
    if (!w->InitScp(inf, c.type, c.period)) return nullptr;
    w->asTitle = c.title;
    platform::Encode_DateTime(2025, 2, 3, 4, 5, 6, 789, w->dtPC_Start);
    platform::Encode_DateTime(2025, 2, 3, 4, 6, 7, 1, w->dtPC_End);
    for (int k = 0; k < w->Get_CH_Count(); ++k) {
        CSCP_CHITEM_II* ch = w->Get_CH(k);
        if (!ch->Used) continue;
        // A different monitor code in each slot keeps two slots from naming one source, which
        // would make them a single 32-bit channel.
        ch->Setup_Mon_Item_Short(int16_t(k % 2), 2, 20 + k);
        ch->Scaler = 0.5 + k;
        ch->CvtType = k;
        ch->FloatType = k == 1;
        ch->asFormat = c.format;
        ch->asChName = c.name + std::to_string(k);
        std::vector<double> v(size_t(c.n));
        std::vector<uint8_t> t(size_t(c.n));
        for (int i = 0; i < c.n; ++i) {
            // Quarter steps are exact in binary, so the samples can be compared with == later.
            // Slot 1, sample 2 is 100 + 0.5 - 3 = 97.5.
            v[size_t(i)] = k * 100 + i * 0.25 - 3;
            t[size_t(i)] = i % 7 == 6 ? 0 : 1;
        }
        ch->DataQue->Reset();
        if (c.n) ch->DataQue->Push_Array_With_Tags(v.data(), t.data(), c.n);
    }
    return w;
}

TEST_F(Scp_Round_Trip, WriterFilesLoadBackWhole)
{
    const Capture_Case cases[] = {
        {"one sample", 503, -1, 1, "UTF-8", "T", "CH", "%10.0f"},
        {"odd count", 503, -1, 9, "UTF-8", "", "", ""},
        {"many", 504, -1, 4001, "UTF-8", "\xe9\x80\x9f\xe5\xba\xa6 run", "\xe9\x80\x9f", "%8.3f"},
        {"low rate", 505, 3, 16, "UTF-8", std::string(14, 't'), "n", "%10.2f"},
        {"legacy code page", 503, -1, 7, "CP950", "\xe9\x80\x9f\xe5\xba\xa6", "\xe9\x80\x9f\xe5\xba\xa6", "%5.1f"},
    };
    for (const Capture_Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must span both the save and the load: text written under CP950 is only readable again
        // under the same code page.
        Code_Page cp(c.cp);
        auto src = capture(c);
        ASSERT_TRUE(src);
        const std::string path = (dir.path() / "rt.scp").string();
        {
            CScope_File_FV2001 out;
            ASSERT_TRUE(out.Save_As_Scp_File_FV2001(src.get(), path)) << out.strLastErr;
        }
        CSCOPE_WORKER w;
        CScope_File_FV2001 in;
        ASSERT_TRUE(in.Load_From_Scp_File_FV2001(&w, path)) << in.strLastErr;
        EXPECT_TRUE(w.DevInf_Scp.Is_Equal(src->DevInf_Scp));
        EXPECT_EQ(w.DevInf_Scp.nVer, 321);
        EXPECT_EQ(w.DevInf_Scp.nSubVer, 4567);
        EXPECT_EQ(w.DevInf_Scp.nRL, 2);
        EXPECT_EQ(w.ScpType, c.type);
        EXPECT_EQ(w.nLowRatePeriod, c.period);
        EXPECT_EQ(w.ScpSec, 1);
        EXPECT_EQ(w.asTitle, c.title);
        EXPECT_EQ(w.dtPC_Start, src->dtPC_Start);
        EXPECT_EQ(w.dtPC_End, src->dtPC_End);
        // ASSERT rather than EXPECT, since the loop below fetches slots 0 to 7 by index.
        ASSERT_EQ(w.Get_CH_Count(), 8);
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            const CSCP_CHITEM_II* a = src->Get_CH(k);
            const CSCP_CHITEM_II* b = w.Get_CH(k);
            EXPECT_EQ(b->Used, a->Used);
            // Compared with the loaded Used flag, not with the source's Show: a loaded capture
            // shows exactly its used channels.
            EXPECT_EQ(b->Show, b->Used);
            if (!a->Used) continue;
            EXPECT_EQ(b->nAxis, a->nAxis);
            EXPECT_EQ(b->nMonType, a->nMonType);
            EXPECT_EQ(b->nMonCmdRaw, a->nMonCmdRaw);
            EXPECT_EQ(b->Scaler, a->Scaler);
            EXPECT_EQ(b->CvtType, a->CvtType);
            EXPECT_EQ(b->FloatType, a->FloatType);
            EXPECT_EQ(b->asFormat, a->asFormat);
            EXPECT_EQ(b->asChName, a->asChName);
            // A wrong count ends the test here, before the loop reads samples by index.
            ASSERT_EQ(b->DataQue->nCount.load(), c.n);
            for (int i = 0; i < c.n; ++i) {
                double x = 0, y = 0;
                uint8_t s = 0, t = 0;
                a->DataQue->Get_At(i, x, s);
                b->DataQue->Get_At(i, y, t);
                ASSERT_EQ(y, x) << i;
                ASSERT_EQ(t, s) << i;
            }
        }
    }
}

} // namespace
