// Captures of the kinds the scope window saves, written as version 0x2001 files and opened
// again through the file service into a controller without a device, as the window's
// file view has one: 16- and 32-bit channel pairs, streaming captures whose channels are
// rebuilt from their configuration lines, empty captures, filled-in samples, and
// long-term terms that follow one another.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CScope_File_FV2001.h"
#include "param/File_API.h"
#include "platform/DateTime.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Held {
    std::vector<double> v;
    std::vector<uint8_t> t;
};

Held held(const CQueue_Short& q)
{
    Held h;
    for (int i = 0; i < q.nCount.load(); ++i) {
        double x = 0;
        uint8_t tag = 0;
        q.Get_At(i, x, tag);
        h.v.push_back(x);
        h.t.push_back(tag);
    }
    return h;
}

void push(CSCP_CHITEM_II& ch, const std::vector<double>& v, const std::vector<uint8_t>& t)
{
    ch.DataQue->Reset();
    if (!v.empty()) ch.DataQue->Push_Array_With_Tags(v.data(), t.data(), int(v.size()));
}

class Scp_Round_Trip_Kinds : public scope_test::Scope_Test {
protected:
    // Saves the capture as dir/name and opens it again in a fresh controller.
    std::unique_ptr<CSCOPE_WORKER> round_trip(CSCOPE_WORKER& src, const std::string& name)
    {
        const std::string path = (dir / name).string();
        CScope_File_FV2001 out;
        EXPECT_TRUE(out.Save_As_Scp_File_FV2001(&src, path)) << out.strLastErr;
        return load(path);
    }
    std::unique_ptr<CSCOPE_WORKER> load(const std::string& path)
    {
        auto w = std::make_unique<CSCOPE_WORKER>();   // no device
        File_API api;
        if (!api.Load_Scope_File(w.get(), path)) {
            ADD_FAILURE() << path << ": " << api.strLastErr;
            return nullptr;
        }
        EXPECT_EQ(w->pDevice, nullptr);
        return w;
    }
    testsupport::Temp_Dir dir;
};

// A capture of scope type 503 made by the controller without a device, no slot used yet.
std::unique_ptr<CSCOPE_WORKER> capture_503()
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    w->ScpSec = 1;
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 1);
    EXPECT_TRUE(w->InitScp(inf, 503, -1)) << w->asLastErr;
    w->Set_All_CH_Used(false);
    w->asTitle = "pairs";
    return w;
}

// ------------------------------------------------------------------ channel pairs

struct Pair_Chan {
    int slot;
    bool used;        // as the capture leaves it: the high slot of a 32-bit pair unused
    int code;         // a pair of one source is one 32-bit channel
    int32_t flag;
    std::vector<double> v;
};

struct Pair_Case {
    const char* what;
    std::vector<Pair_Chan> chans;
    // What the loaded controller holds in slots 0 to 3.
    bool used[4];
    bool wide[4];
};

TEST_F(Scp_Round_Trip_Kinds, PairsComeBackAsSixteenOrThirtyTwoBit)
{
    const std::vector<double> narrow = {-32768, 32767, 0, -1, 12345, 7, -300};
    const std::vector<double> wide = {65536, -65537, 2147483647.0, -2147483648.0, 100000, -70000, 32768};
    // Every slot of the two pairs is named: slots left as created share one source, and
    // two slots of one source are one 32-bit channel.
    const Pair_Case cases[] = {
        {"16-bit pairs",
         {{0, true, 11, 0, narrow}, {2, true, 12, 0, wide}, {1, true, 13, 0, narrow}, {3, true, 14, 0, narrow}},
         {true, true, true, true},
         {false, false, false, false}},
        {"32-bit pair beside a 16-bit pair",
         {{0, true, 21, SCP_CH_FLAG_32BIT, wide}, {1, true, 22, 0, narrow}, {3, true, 23, 0, wide}},
         {true, true, false, true},
         {true, false, true, false}},
        {"16-bit pair beside a 32-bit pair",
         {{1, true, 31, SCP_CH_FLAG_32BIT, wide}, {0, true, 32, 0, narrow}, {2, true, 33, 0, narrow}},
         {true, true, true, false},
         {false, true, false, true}},
        {"two 32-bit pairs",
         {{0, true, 41, SCP_CH_FLAG_32BIT, wide}, {1, true, 42, SCP_CH_FLAG_32BIT, narrow}},
         {true, true, false, false},
         {true, true, true, true}},
    };
    for (const Pair_Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = capture_503();
        for (const Pair_Chan& h : c.chans) {
            CSCP_CHITEM_II& ch = *src->Get_CH(h.slot);
            ch.Used = h.used;
            ch.Setup_Mon_Item_Short(1, 2, h.code);
            ASSERT_TRUE(ch.Set_CH_Flag(h.flag));
            if (h.flag & SCP_CH_FLAG_32BIT) {
                // The partner slot names the same source and carries the flag, unused.
                CSCP_CHITEM_II& hi = *src->Get_Pair_CH(h.slot);
                hi.Setup_Mon_Item_Short(1, 2, h.code);
                ASSERT_TRUE(hi.Set_CH_Flag(h.flag));
                hi.Used = false;
            }
            push(ch, h.v, std::vector<uint8_t>(h.v.size(), 1));
        }
        auto w = round_trip(*src, "pairs.scp");
        ASSERT_TRUE(w);
        EXPECT_EQ(w->ScpType, 503);
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(w->Get_CH(s)->Used, c.used[s]);
            EXPECT_EQ(w->Get_CH(s)->Show, c.used[s]);
            EXPECT_EQ(w->Get_CH(s)->Is_32bit(), c.wide[s]);
        }
        for (const Pair_Chan& h : c.chans) {
            SCOPED_TRACE(h.slot);
            const CSCP_CHITEM_II& ch = *w->Get_CH(h.slot);
            EXPECT_EQ(ch.nMonCmdRaw, h.code);
            EXPECT_EQ(ch.nMonType, 2);
            EXPECT_EQ(ch.nAxis, 1);
            EXPECT_EQ(ch.Get_CH_Flag(), h.flag);
            EXPECT_EQ(held(*ch.DataQue).v, h.v);
            if (h.flag & SCP_CH_FLAG_32BIT) {
                // The high slot names the low slot's source again and holds no samples.
                const CSCP_CHITEM_II& hi = *w->Get_Pair_CH(h.slot);
                EXPECT_EQ(hi.nMonCmdRaw, h.code);
                EXPECT_EQ(hi.nAxis, 1);
                EXPECT_EQ(hi.nMonType, 2);
                EXPECT_EQ(hi.DataQue->nCount.load(), 0);
            }
        }
    }
}

// ------------------------------------------------------------------ streaming captures

struct Stream_Case {
    const char* what;
    int16_t dev1;
    std::vector<std::string> lines;
    int16_t type;
};

// The channels of an HLLT or T30 capture come back as its configuration lines set them up
// (data types, word sizes, rates, the stream's frame layout), not only as section 22 has
// them; the samples, 32-bit values among them, come back into the rebuilt items.
TEST_F(Scp_Round_Trip_Kinds, StreamingCapturesRebuildTheirChannelsFromTheirLines)
{
    const Stream_Case cases[] = {
        {"HLLT of two channels", 7, {"16,2,0x25,16", "1,MON,1,0x7A,int16", "2,MON,0,0x79,int32"}, 825},
        {"HLLT of ten channels",
         7,
         {"16,10,0x20,16", "1,MON,0,1,int16", "2,MON,0,2,int32", "3,MON,0,3,int16", "4,MON,0,4,int16",
          "5,MON,0,5,int16", "6,MON,0,6,int16", "7,MON,0,7,int16", "8,MON,0,8,int16", "9,MON,0,9,int32",
          "10,MON,0,10,int16"},
         820},
        {"T30 at one rate", 0x12, {"2,2,0x30,16", "1,MON,1,0x7A,int16,2", "2,MON,1,0x79,int32,2"}, 848},
    };
    for (const Stream_Case& c : cases) {
        SCOPED_TRACE(c.what);
        DEV_INF inf;
        inf.Set_Dev_ID(3, c.dev1, 0);
        // The capture, and a reference controller set up from the same lines alone.
        CSCOPE_WORKER src, ref;
        for (CSCOPE_WORKER* w : {&src, &ref}) {
            w->ScpSec = 1;
            for (const std::string& l : c.lines) ASSERT_TRUE(w->HLT_Config.load_one_line_string(l));
            ASSERT_TRUE(w->Init_From_MyScopeConfig(&inf, &w->HLT_Config)) << w->asLastErr;
        }
        ASSERT_EQ(src.ScpType, c.type);
        src.asTitle = c.what;
        std::vector<Held> data(size_t(src.TotChNo));
        for (int s = 0; s < src.TotChNo; ++s) {
            CSCP_CHITEM_II& ch = *src.Get_CH(s);
            if (!ch.Used) continue;
            ch.asChName = "ch" + std::to_string(s);
            const bool wide = ch.nDataTypeWordSize == 2;
            for (int i = 0; i < 37; ++i) {
                data[size_t(s)].v.push_back(wide ? 70000.0 * (i - 18) + s : double(i * 100 - s));
                data[size_t(s)].t.push_back(uint8_t(i % 11 != 5));
            }
            push(ch, data[size_t(s)].v, data[size_t(s)].t);
        }

        auto w = round_trip(src, "stream.scp");
        ASSERT_TRUE(w);
        EXPECT_EQ(w->ScpType, c.type);
        EXPECT_EQ(w->asTitle, c.what);
        EXPECT_EQ(w->HLT_Config.vRows.size(), c.lines.size());
        EXPECT_EQ(w->HLLT_Info.nRateHz, ref.HLLT_Info.nRateHz);
        EXPECT_EQ(w->HLLT_Info.nRowBytes, ref.HLLT_Info.nRowBytes);
        EXPECT_EQ(w->HLLT_Info.nFrameDataSize, ref.HLLT_Info.nFrameDataSize);
        EXPECT_EQ(w->HLLT_Info.nRowsPerFrame, ref.HLLT_Info.nRowsPerFrame);
        EXPECT_EQ(w->bHas32bitCH, ref.bHas32bitCH);
        ASSERT_EQ(w->TotChNo, ref.TotChNo);
        for (int s = 0; s < ref.TotChNo; ++s) {
            SCOPED_TRACE(s);
            const CSCP_CHITEM_II& a = *ref.Get_CH(s);
            const CSCP_CHITEM_II& b = *w->Get_CH(s);
            EXPECT_EQ(b.Used, a.Used);
            EXPECT_EQ(b.Show, a.Used);
            EXPECT_EQ(b.m_strDataType, a.m_strDataType);
            EXPECT_EQ(b.nDataTypeWordSize, a.nDataTypeWordSize);
            EXPECT_EQ(b.nSampleHZK, a.nSampleHZK);
            EXPECT_EQ(b.nMonCmdRaw, a.nMonCmdRaw);
            EXPECT_EQ(b.nAxis, a.nAxis);
            if (!a.Used) continue;
            const Held h = held(*b.DataQue);
            EXPECT_EQ(h.v, data[size_t(s)].v);
            EXPECT_EQ(h.t, data[size_t(s)].t);
        }
    }
}

// ------------------------------------------------------------------ counts and tags

// A capture of no samples opens as one: its settings back, every queue empty.
TEST_F(Scp_Round_Trip_Kinds, EmptyCaptureComesBackEmpty)
{
    auto src = capture_503();
    for (int s : {0, 2, 5}) {
        CSCP_CHITEM_II& ch = *src->Get_CH(s);
        ch.Used = true;
        ch.Setup_Mon_Item_Short(0, 2, 40 + s);
        ch.asChName = "empty" + std::to_string(s);
        ch.Scaler = 0.25 * (s + 1);
        ch.DataQue->Reset();
    }
    platform::Encode_DateTime(2025, 6, 7, 8, 9, 10, 11, src->dtPC_Start);
    src->dtPC_End = src->dtPC_Start;
    auto w = round_trip(*src, "empty.scp");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ScpType, 503);
    EXPECT_EQ(w->asTitle, "pairs");
    EXPECT_EQ(w->dtPC_Start, src->dtPC_Start);
    for (int s : {0, 2, 5}) {
        SCOPED_TRACE(s);
        const CSCP_CHITEM_II& ch = *w->Get_CH(s);
        EXPECT_TRUE(ch.Used);
        EXPECT_EQ(ch.nMonCmdRaw, 40 + s);
        EXPECT_EQ(ch.asChName, "empty" + std::to_string(s));
        EXPECT_EQ(ch.Scaler, 0.25 * (s + 1));
    }
    for (int s = 0; s < w->TotChNo; ++s) EXPECT_EQ(w->Get_CH(s)->DataQue->nCount.load(), 0) << s;
}

// Filled-in samples (tag 0) come back as filled in, wherever they fall against the mark
// bytes, and their values with them.
TEST_F(Scp_Round_Trip_Kinds, FilledInSamplesComeBackWithTagZero)
{
    struct Gap_Case {
        const char* what;
        int n;
        std::vector<int> gaps;   // sample indexes with tag 0; all others tag 1
        bool all = false;        // every sample tag 0
    };
    const Gap_Case cases[] = {
        {"first and last", 9, {0, 8}},
        {"around mark byte edges", 33, {7, 8, 15, 16, 23, 24, 31, 32}},
        {"one run across two bytes", 20, {5, 6, 7, 8, 9, 10, 11, 12}},
        {"every sample", 17, {}, true},
        {"none", 16, {}},
        {"the last of a full mark row", 129, {127, 128}},
    };
    for (const Gap_Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = capture_503();
        std::vector<Held> data(2);
        for (int k = 0; k < 2; ++k) {
            const int s = k * 3;   // slots 0 and 3
            CSCP_CHITEM_II& ch = *src->Get_CH(s);
            ch.Used = true;
            ch.Setup_Mon_Item_Short(0, 2, 50 + s);
            for (int i = 0; i < c.n; ++i) {
                const bool gap = c.all || std::find(c.gaps.begin(), c.gaps.end(), i) != c.gaps.end();
                // A filled-in sample repeats the one before it, as the decoder fills gaps.
                data[size_t(k)].v.push_back(gap && i > 0 ? data[size_t(k)].v.back() : double(i * 3 + s));
                data[size_t(k)].t.push_back(uint8_t(gap ? 0 : 1));
            }
            push(ch, data[size_t(k)].v, data[size_t(k)].t);
        }
        auto w = round_trip(*src, "gaps.scp");
        ASSERT_TRUE(w);
        for (int k = 0; k < 2; ++k) {
            const Held h = held(*w->Get_CH(k * 3)->DataQue);
            EXPECT_EQ(h.v, data[size_t(k)].v) << "slot " << k * 3;
            EXPECT_EQ(h.t, data[size_t(k)].t) << "slot " << k * 3;
        }
    }
}

// ------------------------------------------------------------------ long-term terms

double term_value(int c, int64_t k) { return double(c * 1000000 + k * 3 - 500); }
uint8_t term_tag(int c, int64_t k) { return uint8_t((k + c) % 13 != 4); }

// Two terms cut one after the other each open as a capture of their own; the second starts
// at the sample after the first one's last, in every used channel.
TEST_F(Scp_Round_Trip_Kinds, ConsecutiveTermsOpenAndContinueEachOther)
{
    CSCOPE_WORKER src;
    src.ScpType = 551;
    ASSERT_TRUE(src.LTSCP_Enable_Long_Scp(true, 1));
    src.LTSCP_Set_File_Path((dir / "run.scp").string());
    const int32_t term = src.LTSCP_Calc_Data_Size_From_Freq();
    ASSERT_GT(term, 0) << src.asLastErr;
    std::vector<int> used;
    for (int s = 0; s < src.TotChNo; ++s)
        if (src.Get_CH(s)->Used) used.push_back(s);
    ASSERT_GE(used.size(), 2u);
    const int64_t total = int64_t(term) + term / 2 + 1;   // a whole term and an odd rest
    for (int c : used) {
        src.Get_CH(c)->Setup_Mon_Item_Short(0, 2, 60 + c);
        std::vector<double> v;
        std::vector<uint8_t> t;
        for (int64_t k = 0; k < total; ++k) {
            v.push_back(term_value(c, k));
            t.push_back(term_tag(c, k));
        }
        src.Get_CH(c)->DataQue->Push_Array_With_Tags(v.data(), t.data(), int(v.size()));
    }
    ASSERT_EQ(src.LTSCP_Save_One_Term(), 1) << src.asLastErr;
    ASSERT_EQ(src.LTSCP_Save_One_Term(), 1) << src.asLastErr;

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir.path())) files.push_back(e.path());
    std::sort(files.begin(), files.end());   // the term number leads the varying part
    ASSERT_EQ(files.size(), 2u);

    const int64_t counts[2] = {term, total - term};
    std::vector<int64_t> next(used.size(), 0);
    for (size_t f = 0; f < 2; ++f) {
        SCOPED_TRACE(files[f].filename().string());
        auto w = load(files[f].string());
        ASSERT_TRUE(w);
        EXPECT_EQ(w->ScpType, 551);
        for (size_t u = 0; u < used.size(); ++u) {
            const int c = used[u];
            SCOPED_TRACE(c);
            const CSCP_CHITEM_II& ch = *w->Get_CH(c);
            EXPECT_TRUE(ch.Used);
            EXPECT_EQ(ch.nMonCmdRaw, 60 + c);
            const Held h = held(*ch.DataQue);
            ASSERT_EQ(int64_t(h.v.size()), counts[f]);
            for (size_t i = 0; i < h.v.size(); ++i, ++next[u]) {
                ASSERT_EQ(h.v[i], term_value(c, next[u])) << i;
                ASSERT_EQ(h.t[i], term_tag(c, next[u])) << i;
            }
        }
    }
    for (size_t u = 0; u < used.size(); ++u) EXPECT_EQ(next[u], total);
}

} // namespace
