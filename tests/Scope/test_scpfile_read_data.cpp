// Whole loads of version 0x2001 scope files built from the format's tables: samples and
// their tags in the channel queues, the parameter image, the times and the settled channel
// use; and damaged data sections.
#include "Scope/CScope_File_FV2001.h"
#include "Scope/CSCOPE_WORKER.h"
#include "platform/DateTime.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/Scope/scpfile_2001_builder.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fixture for whole loads. Each put writes to the same path, so a later image takes the place of
// the earlier one; the path it returns is also what the worker should record as its file name.
class Scp_Load : public scope_test::Scope_Test {
protected:
    std::string put(const std::string& bytes)
    {
        const auto p = dir.path() / "a.scp";
        testsupport::write_bytes(p, bytes);
        return p.string();
    }
    bool pane_has(const std::string& text)
    {
        // Compares line ends, because a time stands in front of the text. It searches the whole
        // pane, so a line logged by an earlier case of the same test also counts.
        for (auto& l : ui.pane_lines())
            if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) return true;
        return false;
    }
    testsupport::Temp_Dir dir;
};

// The queue of slot holds exactly the file's run: values and tags, oldest first.
void expect_run(const CSCOPE_WORKER& w, int slot, const std::vector<double>& v, const std::vector<uint8_t>& t)
{
    const CQueue_Short& q = *w.Get_CH(slot)->DataQue;
    // The count is checked before the samples: extra ones would go unnoticed in the loop, and
    // missing ones would be read past the end. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    ASSERT_EQ(q.nCount.load(), int32_t(v.size())) << "slot " << slot;
    for (size_t i = 0; i < v.size(); ++i) {
        double x = 0;
        // Preset to 9, so a tag that Get_At does not write is compared as 9 and not as an
        // indeterminate value.
        uint8_t tag = 9;
        ASSERT_TRUE(q.Get_At(int(i), x, tag));
        ASSERT_EQ(x, v[i]) << "slot " << slot << " sample " << i;
        ASSERT_EQ(tag, t[i]) << "slot " << slot << " sample " << i;
    }
}

// The sample counts are chosen around the 16-byte padding of the mark runs, which hold one byte
// for each sample. 7 and 9 leave 9 and 7 bytes to skip, 16 leaves none, 1001 is padded to 1008,
// and 0 has no run at all. A wrong skip would shift the second channel's tags.
TEST_F(Scp_Load, SamplesTagsTimesAndImageComeBackForEverySampleCount)
{
    for (uint32_t n : {0u, 1u, 7u, 9u, 16u, 1001u}) {
        SCOPED_TRACE(n);
        scpfile::File f = scpfile::sample_file(2, n);
        // The groups cover a name with items, an empty name without items and a name of exactly 16
        // characters. The second item has a negative value and OP, so a lost sign would show.
        f.groups = {{"Gain", {{0, 1, 2, 300, 1, 1}, {1, 1, 3, -4, 0, -1}}}, {"", {}}, {std::string(16, 'g'), {}}};
        CSCOPE_WORKER w;
        CScope_File_FV2001 file;
        const std::string path = put(f.bytes());
        ASSERT_TRUE(file.Load_From_Scp_File_FV2001(&w, path)) << file.strLastErr;
        // sample_file numbers its two channels 1 and 3, which puts their runs in slots 0 and 2.
        expect_run(w, 0, f.samples[0], f.tags[0]);
        expect_run(w, 2, f.samples[1], f.tags[1]);
        EXPECT_EQ(w.asScpFileName, path);
        double start = 0, stop = 0;
        // The builder's start and stop times, down to the millisecond. Both sides go through the
        // same encoding, so the doubles can be compared exactly.
        ASSERT_TRUE(platform::Encode_DateTime(2024, 5, 6, 7, 8, 9, 10, start));
        ASSERT_TRUE(platform::Encode_DateTime(2024, 5, 6, 7, 9, 10, 11, stop));
        EXPECT_EQ(w.dtPC_Start, start);
        EXPECT_EQ(w.dtPC_End, stop);
        for (int i = 0; i < w.Get_CH_Count(); ++i) EXPECT_EQ(w.Get_CH(i)->Show, w.Get_CH(i)->Used) << i;
        ASSERT_EQ(w.ScpUnitParaBin.Get_Group_Count(), 3);
        EXPECT_EQ(w.ScpUnitParaBin.vGroups[0].strGroupName, "Gain");
        EXPECT_EQ(w.ScpUnitParaBin.vGroups[2].strGroupName, std::string(16, 'g'));
        ASSERT_EQ(w.ScpUnitParaBin.vGroups[0].vItems.size(), 2u);
        const CPARAM_BIN_ITEM& it = w.ScpUnitParaBin.vGroups[0].vItems[1];
        EXPECT_EQ(it.Axis, 1);
        EXPECT_EQ(it.PID, 3);
        EXPECT_EQ(it.Value, -4);
        EXPECT_EQ(it.OP, -1);
        // A failure in section 28 does not fail the load, so only the missing pane line shows that
        // the image was read without one.
        EXPECT_FALSE(pane_has("loading SEC28 block failed!"));
        EXPECT_EQ(file.nLoad_CH_Count, 2);
        EXPECT_EQ(file.nLoad_DataNo, int32_t(n));
    }
}

// The parameter image is optional: whether section 28 is absent or cut short, the load succeeds
// and the samples arrive. Without the section the worker keeps the groups it had, but their usage
// is still cleared.
TEST_F(Scp_Load, ParameterImageWithoutOrWithADamagedSection)
{
    // The case without damage has to run first. pane_has looks through the whole pane, so the line
    // logged by the damaged case would otherwise be found here too.
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged);
        scpfile::File f = scpfile::sample_file(1, 3);
        f.groups = {{"New", {{0, 1, 2, 3, 1, 1}}}};
        std::string bytes;
        if (damaged) {
            bytes = f.bytes();
            // Section 28 is the last in the file, so dropping ten bytes from the end damages
            // nothing but its last item.
            bytes.resize(bytes.size() - 10);  // cut in the last item
        } else {
            f.with28 = false;
            bytes = f.bytes();
        }
        CSCOPE_WORKER w;
        w.ScpUnitParaBin.Add_Para("Old", 0, 1, 5, 2);
        // Usage is set to 1 beforehand so that the zeros checked at the end are the load's doing.
        w.ScpUnitParaBin.Set_All_Usage(1);
        const int groups = w.ScpUnitParaBin.Get_Group_Count();
        CScope_File_FV2001 file;
        ASSERT_TRUE(file.Load_From_Scp_File_FV2001(&w, put(bytes))) << file.strLastErr;
        EXPECT_EQ(pane_has("loading SEC28 block failed!"), damaged);
        expect_run(w, 0, f.samples[0], f.tags[0]);
        // With a damaged section only the cleared usage is checked, not which groups remain.
        if (!damaged) {
            ASSERT_EQ(w.ScpUnitParaBin.Get_Group_Count(), groups);
            EXPECT_EQ(w.ScpUnitParaBin.vGroups.back().strGroupName, "Old");
        }
        for (auto& g : w.ScpUnitParaBin.vGroups)
            for (auto& it : g.vItems) EXPECT_EQ(it.Usage, 0);
    }
}

// The stored code 50 turns into 9 for type 503 and stays 50 for type 820. Reading section 22 alone
// leaves 50 in the item, so the change belongs to a later step of the load.
TEST_F(Scp_Load, RawMonitorCode50BecomesNineOutsideTheStreamingTypes)
{
    struct Case {
        uint16_t type;
        int32_t code;
    };
    for (const Case& c : {Case{503, 9}, Case{820, 50}}) {
        SCOPED_TRACE(c.type);
        scpfile::File f = scpfile::sample_file(1, 3);
        f.scope_type = c.type;
        f.channels[0].mon_cmd = 50;
        CSCOPE_WORKER w;
        CScope_File_FV2001 file;
        ASSERT_TRUE(file.Load_From_Scp_File_FV2001(&w, put(f.bytes()))) << file.strLastErr;
        EXPECT_EQ(w.Get_CH(0)->nMonCmdRaw, c.code);
        EXPECT_EQ(w.ScpType, c.type);
    }
}

// Two 16-bit channels with the same monitor code, 10 and 10, are joined: the first becomes the
// 32-bit channel and the second goes out of use and out of view. With codes 10 and 11, flag 0 and
// data type 1001 both stay separate and visible.
TEST_F(Scp_Load, PairsOfOneSourceComeBackAsOne32BitChannel)
{
    struct Case {
        const char* what;
        uint32_t cmd_hi;
        bool is_32bit;
    };
    for (const Case& c : {Case{"same source", 10, true}, Case{"two sources", 11, false}}) {
        SCOPED_TRACE(c.what);
        scpfile::File f = scpfile::sample_file(2, 5);  // channel numbers 1 and 3: slots 0 and 2
        for (auto& ch : f.channels) ch.flag = c.is_32bit ? 4 : 0, ch.data_type = c.is_32bit ? 1002 : 1001;
        f.channels[0].mon_cmd = 10;
        f.channels[1].mon_cmd = c.cmd_hi;
        CSCOPE_WORKER w;
        CScope_File_FV2001 file;
        ASSERT_TRUE(file.Load_From_Scp_File_FV2001(&w, put(f.bytes()))) << file.strLastErr;
        EXPECT_EQ(w.Get_CH(0)->Is_32bit(), c.is_32bit);
        EXPECT_TRUE(w.Get_CH(0)->Used);
        EXPECT_EQ(w.Get_CH(2)->Used, !c.is_32bit);
        EXPECT_EQ(w.Get_CH(2)->Show, !c.is_32bit);
        // Joining must not touch the samples of the first slot; its queue still holds its own run.
        expect_run(w, 0, f.samples[0], f.tags[0]);
    }
}

// Damage in sections 25 and 27 does fail the load, unlike damage in section 28. The worker is then
// left without a file name.
TEST_F(Scp_Load, DamagedDataSectionsFailWithTheirSummaries)
{
    scpfile::File good = scpfile::sample_file(2, 9);
    std::map<int, size_t> at;
    const std::string whole = good.bytes(&at);
    struct Case {
        const char* what;
        std::string bytes;
        const char* summary;
        const char* detail;  // null: the section only logs
    };
    auto edited = [&](auto edit) {
        scpfile::File f = good;
        edit(f);
        return f.bytes();
    };
    // Nine samples give mark runs of 9 bytes plus 7 of padding. After the 16-byte section header,
    // 17 bytes are one whole run and the first byte of the second, so the data read fails; 10
    // bytes are the nine marks and one byte of padding, so the skip fails.
    const Case cases[] = {
        {"cut in the samples", whole.substr(0, at[25] + 16 + 100), "loading CH data block failed!", nullptr},
        {"cut in the marks", whole.substr(0, at[27] + 16 + 17), "loading fake-mark block failed!", "Read data Failed !"},
        {"cut in a mark run's padding", whole.substr(0, at[27] + 16 + 10), "loading fake-mark block failed!",
         "Skip blank error !"},
        {"no section 25", edited([](scpfile::File& f) { f.omit = {25}; }), "loading CH data block failed!", nullptr},
        {"no section 27", edited([](scpfile::File& f) { f.omit = {27}; }), "loading fake-mark block failed!",
         "Checking block postion in the file is not matched!!"},
        {"27 out of place", edited([](scpfile::File& f) { f.move = {{27, 16}}; }), "loading fake-mark block failed!",
         "Checking block postion in the file is not matched!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSCOPE_WORKER w;
        CScope_File_FV2001 file;
        EXPECT_FALSE(file.Load_From_Scp_File_FV2001(&w, put(c.bytes)));
        EXPECT_EQ(file.strLastErr, c.summary);
        auto pane = ui.pane_lines();
        ASSERT_GE(pane.size(), 2u);
        EXPECT_TRUE(pane_has(c.summary));
        if (c.detail) {
            // The detail is logged just before the summary, which makes it the last line but one.
            EXPECT_NE(pane[pane.size() - 2].find(c.detail), std::string::npos) << pane[pane.size() - 2];
        }
        EXPECT_EQ(w.asScpFileName, "");
    }
}

// A queue that the file's own scope type and length size too small keeps only the last of
// its samples, or none: the load fails and names the channel.
TEST_F(Scp_Load, AChannelThatCannotKeepTheFilesSamplesFailsTheLoad)
{
    struct Case {
        const char* what;
        uint16_t type, sec;
        const char* text;
    };
    // A length of 0 still gives a queue of one slot, 0 times the rate plus one, so 1 of 101
    // samples is left. Type 848 takes its rates from the configuration lines and without them
    // keeps none.
    const Case cases[] = {
        {"a length of 0 s", 503, 0, "CH1 keeps 1 of the file's 101 samples!"},
        {"a per-channel-rate type without its configuration lines", 848, 1, "CH1 keeps 0 of the file's 101 samples!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scpfile::File f = scpfile::sample_file(2, 101);
        f.scope_type = c.type;
        f.scope_sec = c.sec;
        CSCOPE_WORKER w;
        CScope_File_FV2001 file;
        EXPECT_FALSE(file.Load_From_Scp_File_FV2001(&w, put(f.bytes())));
        // The text naming the channel is itself the final error; no block summary replaces it.
        EXPECT_EQ(file.strLastErr, c.text);
        EXPECT_TRUE(pane_has(c.text));
        EXPECT_EQ(w.asScpFileName, "");
    }
    // With a length that holds its samples the file loads whole.
    scpfile::File f = scpfile::sample_file(2, 101);
    CSCOPE_WORKER w;
    CScope_File_FV2001 file;
    ASSERT_TRUE(file.Load_From_Scp_File_FV2001(&w, put(f.bytes()))) << file.strLastErr;
    expect_run(w, 0, f.samples[0], f.tags[0]);
    expect_run(w, 2, f.samples[1], f.tags[1]);
}

// A file holding fewer channels than its scope type has: the channels it does not hold
// open in use but empty, and the capture saves again and opens as it was.
TEST_F(Scp_Load, AFileWithFewerChannelsThanItsTypeSavesAndOpensAgainAsItWas)
{
    // One and four channels both stay below the channel count of the type, which the assertion on
    // TotChNo confirms.
    for (const int used : {1, 4}) {
        SCOPED_TRACE(std::to_string(used) + " channels");
        scpfile::File f = scpfile::sample_file(used, 101);
        // Replaces the builder's numbers 1, 3, ... with 1, 2, ..., so the file fills the first
        // slots and the empty ones follow from index used onward.
        for (int k = 0; k < used; ++k) f.channels[size_t(k)].number = uint16_t(k + 1);
        CSCOPE_WORKER first;
        CScope_File_FV2001 in;
        ASSERT_TRUE(in.Load_From_Scp_File_FV2001(&first, put(f.bytes()))) << in.strLastErr;
        ASSERT_GT(first.TotChNo, used);
        // Guards the premise of the test. If no slot were in use and empty, saving and opening
        // again would pass without trying the case it is meant for.
        bool empty_in_use = false;
        for (int32_t i = used; i < first.TotChNo; ++i)
            if (first.Get_CH(i)->Used && first.Get_CH(i)->DataQue->nCount.load() == 0) empty_in_use = true;
        ASSERT_TRUE(empty_in_use) << "the file leaves no channel of its type empty";

        const std::string again = (dir.path() / "again.scp").string();
        CScope_File_FV2001 out;
        ASSERT_TRUE(out.Save_As_Scp_File_FV2001(&first, again)) << out.strLastErr;
        // A second worker, so what is compared below can only come from the saved file.
        CSCOPE_WORKER second;
        CScope_File_FV2001 back;
        ASSERT_TRUE(back.Load_From_Scp_File_FV2001(&second, again)) << back.strLastErr;
        ASSERT_EQ(second.TotChNo, first.TotChNo);
        EXPECT_EQ(second.ScpType, first.ScpType);
        for (int32_t i = 0; i < first.TotChNo; ++i) {
            SCOPED_TRACE("slot " + std::to_string(i));
            const CSCP_CHITEM_II& a = *first.Get_CH(i);
            const CSCP_CHITEM_II& b = *second.Get_CH(i);
            EXPECT_EQ(b.Used, a.Used);
            EXPECT_EQ(b.asChName, a.asChName);
            EXPECT_EQ(b.nMonCmdRaw, a.nMonCmdRaw);
            EXPECT_EQ(b.DataQue->nCount.load(), a.DataQue->nCount.load());
        }
        // Compared with the builder's samples and not with the first load, so an error that both
        // loads share would still be seen.
        for (int k = 0; k < used; ++k) expect_run(second, k, f.samples[size_t(k)], f.tags[size_t(k)]);
    }
}

// For the streaming types the configuration lines have the last word over the channel records. The
// records store codes 5 and 6, but the items end up with 0x7A and 0x79 from the lines, while the
// samples still come from the file's runs.
TEST_F(Scp_Load, StreamingCapturesRebuildTheirChannelsFromTheConfigurationLines)
{
    struct Case {
        const char* what;
        uint16_t type;
        std::vector<std::string> lines;
        int16_t data_type1;
    };
    // The first line describes the capture, with the channel count as its second field, and one
    // line for each channel follows.
    const Case cases[] = {
        {"HLLT", 825, {"16, 2, 0x25, 16", "1,nor,1,0x7A,int32", "2,nor,1,0x79,int32"}, 3},
        {"T30 at one rate", 848, {"2,2,0x30,16", "1,MON,1,0x7A,int16,2", "2,MON,1,0x79,int32,2"}, 3},
    };
    // The configuration's monitor rows take their items from the shipped catalogues.
    for (const char* cat : {"Scope.xml", "Scope_Kip.xml", "Scope_Dov_L.xml"})
        scope_test::put_catalogue(
            cat, scope_test::read_bytes(scope_test::source_dir() / "data" / "Data" / "ScopeMonItems" / cat));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scpfile::File f = scpfile::sample_file(2, 9);
        f.scope_type = c.type;
        f.max_ch = 8;
        f.channels[0].number = 1, f.channels[1].number = 2;
        f.channels[0].mon_cmd = 5, f.channels[1].mon_cmd = 6;  // the lines decide
        f.with23 = true;
        f.lines = c.lines;
        CSCOPE_WORKER w;
        CScope_File_FV2001 file;
        ASSERT_TRUE(file.Load_From_Scp_File_FV2001(&w, put(f.bytes()))) << file.strLastErr;
        // The first line is kept as a row as well, so three lines give three rows for two
        // channels.
        EXPECT_EQ(w.HLT_Config.vRows.size(), c.lines.size());
        ASSERT_GE(w.Get_CH_Count(), 2);
        EXPECT_EQ(w.ScpType, c.type);
        EXPECT_EQ(w.Get_CH(0)->nMonCmdRaw, 0x7A);
        EXPECT_EQ(w.Get_CH(1)->nMonCmdRaw, 0x79);
        EXPECT_EQ(w.Get_CH(1)->nDataType, c.data_type1);
        EXPECT_TRUE(w.Get_CH(0)->Show);
        // Items beyond the two configured channels have to be hidden.
        for (int i = 2; i < w.Get_CH_Count(); ++i) EXPECT_FALSE(w.Get_CH(i)->Show) << i;
        expect_run(w, 0, f.samples[0], f.tags[0]);
        expect_run(w, 1, f.samples[1], f.tags[1]);
    }

    // Lines the rebuild refuses: its own text stands, without a summary of the reader.
    scpfile::File f = scpfile::sample_file(1, 3);
    f.scope_type = 825;
    f.with23 = true;
    // The second field is the channel count, here 0, so the rebuild has nothing to make and
    // refuses.
    f.lines = {"2,0,0x30,16"};
    {
        CSCOPE_WORKER w;
        CScope_File_FV2001 file;
        EXPECT_FALSE(file.Load_From_Scp_File_FV2001(&w, put(f.bytes())));
        EXPECT_EQ(file.strLastErr, "CH size is 0!");
    }
}

} // namespace
