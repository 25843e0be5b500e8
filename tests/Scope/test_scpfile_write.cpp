// The version 0x2001 scope file writer on whole captures: the bytes of a small capture
// exactly, the sizes and paddings at their edges, the configuration lines of the streaming
// types, the refusals, and files written whole or not at all.
#include "app/Version_Info.h"
#include "platform/AppPaths.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "tests/Scope/scpfile_write_rig.h"
#include "tests/support/Code_Page_Scope.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

using namespace scpw;
using scope_test::read_bytes;
using scope_test::write_bytes;

namespace {

class Scp_Write : public ::testing::Test {
protected:
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;

    bool pane_has(const std::string& part)
    {
        for (const auto& l : ui.pane_lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

double date(int y, int mo, int d, int h, int mi, int s, int ms)
{
    double v = 0;
    EXPECT_TRUE(platform::Encode_DateTime(y, mo, d, h, mi, s, ms, v));
    return v;
}

} // namespace

// One used channel of 1000 samples (its ring wrapped, so the run leaves it in two
// pieces), a 1-byte title, format "%10.0f", a 5-byte name, no configuration lines, one
// parameter group with a 2-byte name and 3 items: every byte as the format's tables give.
TEST_F(Scp_Write, SmallCaptureGivesTheFormatsExampleByteForByte)
{
    auto w = capture(2, 503);
    w->asTitle = "T";
    w->dtPC_Start = date(2024, 3, 5, 14, 7, 9, 123);
    w->dtPC_End = date(2024, 3, 5, 14, 7, 19, 456);
    // Slot 1 only: the channel keeps its number 2 although slot 0 is unused.
    CSCP_CHITEM_II& ch = use(*w, 1, 1000, 1300);
    ch.asChName = "ABCDE";
    ch.asFormat = "%10.0f";
    ch.nMonType = 2;
    ch.nAxis = 1;
    ch.FloatType = true;
    ch.nDataType = 1002;
    ch.nMonCmdRaw = 0x51;
    ch.nChFlag = 4;
    ch.Scaler = 0.125;
    ch.CvtType = 7;
    ASSERT_TRUE(w->ScpUnitParaBin.Add_Para("GN", 1, 2, 10, 3));
    w->ScpUnitParaBin.vGroups[0].vItems[1].Value = -5;
    w->ScpUnitParaBin.vGroups[0].vItems[2].Usage = 1;
    w->ScpUnitParaBin.vGroups[0].vItems[2].OP = -1;

    const auto path = dir / "run.scp";
    CScope_File_FV2001 f;
    ASSERT_TRUE(f.Save_As_Scp_File_FV2001(w.get(), path.string())) << f.strLastErr;

    Bytes x;
    std::string soft = Get_App_Version() + platform::AppPaths::program_file().filename().string();
    soft.resize(32, '\0');
    x.u16(0x6630).u16(0x2001).u16(3).u16(7).u16(2).u16(0).u16(0).u16(0).zeros(112).raw(soft).zeros(64);
    ASSERT_EQ(x.s.size(), 224u);
    x.u16(0).u32(128).u16(7).zeros(8);
    const Entry dir_expected[] = {{0xFFFF, 0, 224}, {0, 224, 128},   {21, 352, 160},  {22, 512, 128},
                                  {25, 640, 8016},  {27, 8656, 144}, {28, 8800, 224}};
    for (const Entry& e : dir_expected) x.u16(uint32_t(e.sid)).u32(e.addr).u32(e.size).zeros(6);
    x.head(21, 160).u32(0x1234).u32(56789).zeros(8).u32(2).u32(0).zeros(8);
    x.u16(503).u16(1).u16(0xFFFF).u16(0).zeros(8).u16(2).u16(1).u32(1000).zeros(8);
    for (int v : {2024, 3, 5, 14, 7, 9, 123, 0}) x.u16(uint32_t(v));
    for (int v : {2024, 3, 5, 14, 7, 19, 456, 0}) x.u16(uint32_t(v));
    x.zeros(32).text("T");
    x.head(22, 128).u16(1).zeros(14).u16(2).u32(80).zeros(10);
    x.u16(2).u16(2).u16(1).u16(1).u16(1002).zeros(2).u32(1000).u32(0x51).u32(4).f64(0.125).u32(7).zeros(12);
    x.text("%10.0f").text("ABCDE");
    x.head(25, 8016);
    std::vector<uint8_t> tags;
    for (int64_t i = 300; i < 1300; ++i) {
        x.f64(value_of(1, i));
        tags.push_back(tag_of(1, i));
    }
    x.head(27, 144).raw(marks(tags));
    x.head(28, 224).u16(1).zeros(14).u16(0).u16(3).u16(2).zeros(26).raw("GN").zeros(14);
    const int32_t items[3][6] = {{1, 2, 10, 0, 0, 0}, {1, 2, 11, -5, 0, 0}, {1, 2, 12, 0, 1, -1}};
    for (const auto& it : items) {
        for (int32_t v : it) x.u32(uint32_t(v));
        x.zeros(24);
    }
    ASSERT_EQ(x.s.size(), 9024u);

    const std::string got = read_bytes(path);
    ASSERT_EQ(got.size(), 9024u);
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(uint8_t(got[i]), uint8_t(x.s[i])) << "first difference at offset " << i;
    // The read cursor ends where reading the samples one by one from the oldest leaves it.
    EXPECT_EQ(ch.DataQue->nRead, 300);
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"run.scp"});
    EXPECT_FALSE(pane_has("CSV SEC size="));
}

// The sizes and paddings at their edges: sample counts around the 8- and 16-multiples,
// texts around the 16-byte fields, group names around the 16-byte padding, rings that
// wrapped or not. Two used channels, so each run must start where the previous one ends.
TEST_F(Scp_Write, SectionSizesAndPaddingsAtTheirEdges)
{
    struct Case {
        int32_t capacity;
        int64_t pushed;   // samples held: min(pushed, capacity)
        std::string title, name, group;
        int32_t items;
        uint32_t s21, s22, s25, s27, s28;
    };
    const std::string s13(13, 'a'), s14(14, 'b'), s15(15, 'c'), s16(16, 'd'), s30(30, 'e'), s31(31, 'f');
    const Case cases[] = {
        {10, 1, "", "", "", 0, 160, 224, 48, 48, 32},          // 1 sample: 8 + 8 padding, 1 mark byte + 15
        {10, 2, s13, "x", "g", 1, 160, 224, 48, 48, 128},      // even count: no padding
        {10, 7, s14, s14, s15, 0, 160, 224, 144, 48, 80},      // odd count; text fields just full
        {8, 8, s15, s15, s16, 2, 176, 240, 144, 48, 192},      // a whole mark byte; 15-byte texts spill
        {10, 9, "", s30, "", 0, 160, 240, 176, 48, 32},        // 9 samples: 2 mark bytes + 14
        {16, 20, "", s31, "", 0, 160, 256, 272, 48, 32},       // ring wrapped: 16 held
        {200, 129, "", "", "", 0, 160, 224, 2096, 80, 32},     // 17 mark bytes: 32 per channel
        {100, 250, "", "", "", 0, 160, 224, 1616, 48, 32},     // 100 held of 250 pushed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", pushed " + std::to_string(c.pushed));
        auto w = capture(3, 1);
        w->asTitle = c.title;
        use(*w, 0, c.capacity, c.pushed).asChName = c.name;
        CSCP_CHITEM_II& ch2 = use(*w, 2, c.capacity, c.pushed, 5);
        ch2.asFormat = "%d";
        ch2.asChName.clear();
        if (!c.group.empty() || c.items) {
            ASSERT_TRUE(w->ScpUnitParaBin.Add_Para(c.group, 0, 1, 1, c.items));
        }
        const auto path = dir / "edge.scp";
        CScope_File_FV2001 f;
        ASSERT_TRUE(f.Save_As_Scp_File_FV2001(w.get(), path.string())) << f.strLastErr;
        const Layout l = parse(read_bytes(path));
        ASSERT_EQ(l.dir.size(), 7u);
        const int sids[] = {-1, 0, 21, 22, 25, 27, 28};
        for (size_t k = 0; k < 7; ++k) EXPECT_EQ(l.dir[k].sid == 0xFFFF ? -1 : l.dir[k].sid, sids[k]);
        EXPECT_EQ(l.part.at(21).size(), c.s21);
        EXPECT_EQ(l.part.at(22).size(), c.s22);
        EXPECT_EQ(l.part.at(25).size(), c.s25);
        EXPECT_EQ(l.part.at(27).size(), c.s27);
        EXPECT_EQ(l.part.at(28).size(), c.s28);

        // Runs and marks of both channels, oldest sample first, paddings zero.
        const int64_t held = std::min<int64_t>(c.pushed, c.capacity);
        const int64_t run = (held + 1) / 2 * 2 * 8, mrun = ((held + 7) / 8 + 15) / 16 * 16;
        const std::string& d25 = l.part.at(25);
        const std::string& d27 = l.part.at(27);
        int k = 0;
        for (int slot : {0, 2}) {
            const int64_t first = (slot == 2 ? 5 : 0) + c.pushed - held;
            std::vector<uint8_t> tags;
            for (int64_t i = 0; i < held; ++i) {
                ASSERT_EQ(rdf64(d25, size_t(16 + k * run + 8 * i)), value_of(slot, first + i)) << "slot " << slot << " i " << i;
                tags.push_back(tag_of(slot, first + i));
            }
            if (held % 2) {
                EXPECT_EQ(d25.substr(size_t(16 + k * run + 8 * held), 8), std::string(8, '\0'));
            }
            EXPECT_EQ(d27.substr(size_t(16 + k * mrun), size_t(mrun)), marks(tags)) << "slot " << slot;
            EXPECT_EQ(w->Get_CH(slot)->DataQue->nRead, int32_t((c.pushed) % c.capacity)) << "slot " << slot;
            ++k;
        }
        // Title and group name fields: length, bytes, zeros.
        EXPECT_EQ(rd16(l.part.at(21), 144), c.title.size());
        EXPECT_EQ(l.part.at(21).substr(146), c.title + std::string(c.s21 - 146 - c.title.size(), '\0'));
        if (!c.group.empty() || c.items) {
            const std::string& d28 = l.part.at(28);
            EXPECT_EQ(rd16(d28, 36), c.group.size());
            EXPECT_EQ(d28.substr(64, c.group.size() + 16 - c.group.size() % 16),
                      c.group + std::string(16 - c.group.size() % 16, '\0'));
        }
    }
}

// The streaming types with channel configuration rows carry section 23 between 22 and 25
// (eight table entries) and report its size in the message pane; their neighbours do not.
TEST_F(Scp_Write, ConfigurationLinesOnlyForTheStreamingTypes)
{
    struct Case {
        int16_t type;
        bool lines;
    };
    const Case cases[] = {{531, true},  {533, true},  {534, true},  {820, true},  {823, true}, {827, true},
                          {848, true},  {530, false}, {535, false}, {819, false}, {828, false},
                          {847, false}, {849, false}, {503, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ui.pane.clear();
        auto w = capture(2, c.type);
        for (int s = 0; s < 2; ++s) {
            use(*w, s, 32, 5);
            w->Get_CH(s)->nSampleHZK = 4;
        }
        for (const char* line : {"2,820,1", "2,1,0x51,int16,4", "ch2,0,\xE4\xB8\xAD,int32,4"})
            ASSERT_TRUE(w->HLT_Config.load_one_line_string(line));
        const auto path = dir / "cfg.scp";
        CScope_File_FV2001 f;
        ASSERT_TRUE(f.Save_As_Scp_File_FV2001(w.get(), path.string())) << f.strLastErr;
        const Layout l = parse(read_bytes(path));
        ASSERT_EQ(l.dir.size(), c.lines ? 8u : 7u);
        EXPECT_EQ(l.part.count(23), c.lines ? 1u : 0u);
        EXPECT_EQ(l.dir[4].sid, c.lines ? 23 : 25);
        EXPECT_EQ(pane_has("CSV SEC size="), c.lines);
        if (!c.lines) continue;
        Bytes x;
        x.head(23, 112).u16(3).zeros(14).text("2,820,1").text("2,1,0x51,int16,4").text("ch2,0,\xE4\xB8\xAD,int32,4");
        EXPECT_EQ(l.part.at(23), x.s);
        EXPECT_TRUE(pane_has("CSV SEC size=112"));
    }
}

// Texts reach the file in the one 8-bit code page, their byte counts stored.
TEST_F(Scp_Write, TextsAreStoredInTheCodePageWithTheirByteCounts)
{
    std::optional<testsupport::Code_Page_Scope> code_page(std::in_place, "CP950");
    auto w = capture(1, 1);
    w->asTitle = "\xE9\x80\x9F\xE5\xBA\xA6";   // two characters, 2 bytes each in CP950
    use(*w, 0, 8, 3).asChName = "\xE8\xBD\x89";
    CScope_File_FV2001 f;
    const bool ok = f.Save_As_Scp_File_FV2001(w.get(), (dir / "cp.scp").string());
    code_page.reset();
    ASSERT_TRUE(ok) << f.strLastErr;
    const Layout l = parse(read_bytes(dir / "cp.scp"));
    const std::string title = platform::from_utf8(w->asTitle, "CP950");
    ASSERT_EQ(title.size(), 4u);
    EXPECT_EQ(rd16(l.part.at(21), 144), 4u);
    EXPECT_EQ(l.part.at(21).substr(146, 4), title);
    const std::string& d22 = l.part.at(22);
    EXPECT_EQ(rd16(d22, 112), 2u);
    EXPECT_EQ(d22.substr(114, 2), platform::from_utf8(w->Get_CH(0)->asChName, "CP950"));
}

// Texts whose byte count the stored 16-bit length cannot carry as a positive number are
// refused before any file is made; a target already there stays as it was. 32767 bytes
// still go.
TEST_F(Scp_Write, TextsOf32768BytesOrMoreAreRefusedBeforeAnyFile)
{
    const std::string big(32768, 'z');
    struct Case {
        const char* what;
        void (*set)(CSCOPE_WORKER&, const std::string&);
    };
    const Case cases[] = {
        {"The title", [](CSCOPE_WORKER& w, const std::string& t) { w.asTitle = t; }},
        {"The name of CH1", [](CSCOPE_WORKER& w, const std::string& t) { w.Get_CH(0)->asChName = t; }},
        {"The format of CH1", [](CSCOPE_WORKER& w, const std::string& t) { w.Get_CH(0)->asFormat = t; }},
        {"CSV line 1", [](CSCOPE_WORKER& w, const std::string& t) { w.HLT_Config.load_one_line_string(t); }},
    };
    const auto path = dir / "keep.scp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(path, "an older capture");
        ui.pane.clear();
        auto w = capture(1, 820);
        use(*w, 0, 8, 3);
        w->HLT_Config.load_one_line_string("1,820,1");
        c.set(*w, big);
        CScope_File_FV2001 f;
        EXPECT_FALSE(f.Save_As_Scp_File_FV2001(w.get(), path.string()));
        EXPECT_EQ(f.strLastErr, "Preparing for saving files failed!");
        EXPECT_TRUE(pane_has(std::string(c.what) + " is too long to save: 32768 bytes (at most 32767)!"));
        EXPECT_EQ(read_bytes(path), "an older capture");
        EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"keep.scp"});

        c.set(*w, std::string(32767, 'y'));
        if (std::string(c.what) == "CSV line 1") w->HLT_Config.vRows.erase(w->HLT_Config.vRows.begin() + 1);
        CScope_File_FV2001 g;
        EXPECT_TRUE(g.Save_As_Scp_File_FV2001(w.get(), path.string())) << g.strLastErr;
    }
}

// Used channels holding unequal counts (a capture at two rates) fail where the marks
// section finds itself misplaced; nothing is left behind and the old file stays.
TEST_F(Scp_Write, UnequalCountsFailAtTheMarksSectionLeavingNothing)
{
    const auto path = dir / "two_rates.scp";
    write_bytes(path, "previous");
    auto w = capture(2, 848);
    use(*w, 0, 64, 10).nSampleHZK = 4;
    use(*w, 1, 64, 20).nSampleHZK = 8;
    w->HLT_Config.load_one_line_string("2,848,1");
    CScope_File_FV2001 f;
    EXPECT_FALSE(f.Save_As_Scp_File_FV2001(w.get(), path.string()));
    EXPECT_EQ(f.strLastErr, "saving fake-mark block failed!");
    EXPECT_TRUE(pane_has("Checking block postion in the file is not matched!!"));
    EXPECT_TRUE(pane_has("SID=27, ftell="));
    EXPECT_EQ(read_bytes(path), "previous");
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"two_rates.scp"});
}

// Without a time-base channel the save fails while planning, and no file appears.
TEST_F(Scp_Write, NoDataChannelFailsWhilePlanningAndMakesNoFile)
{
    auto w = capture(2, 503);
    scope_test::Log_Capture log;
    CScope_File_FV2001 f;
    EXPECT_FALSE(f.Save_As_Scp_File_FV2001(w.get(), (dir / "none.scp").string()));
    EXPECT_EQ(f.strLastErr, "Preparing for saving files failed!");
    const auto pane = ui.pane_lines();
    ASSERT_EQ(pane.size(), 2u);
    EXPECT_NE(pane[0].find("]:No data CH !"), std::string::npos);
    EXPECT_NE(pane[1].find("]:Preparing for saving files failed!"), std::string::npos);
    EXPECT_TRUE(log.has("(0): No data CH ! CScope_File_FV2001::Calc_Blocks_Info_SCP_FV2001"));
    EXPECT_TRUE(files_in(dir.path()).empty());
}

// A write that the system refuses part way (a file size limit) leaves the existing target
// as it was and no temporary file. Run in a child process, which alone gets the limit.
TEST_F(Scp_Write, AFailedWriteLeavesTheTargetUnchangedAndNoTemporaryFile)
{
    const auto path = dir / "limited.scp";
    write_bytes(path, "the capture saved before");
    auto w = capture(1, 503);
    use(*w, 0, 4000, 4000);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        CScope_File_FV2001 f;
        const bool ok = f.Save_As_Scp_File_FV2001(w.get(), path.string());
        ::_exit(ok ? 0 : f.strLastErr == "saving CH data block failed!" || f.strLastErr == "close files failed!" ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(read_bytes(path), "the capture saved before");
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"limited.scp"});
}

// The load storage: one zeroed sample array and one mark array per channel, replaced
// whole by the next request, refused for negative counts, emptied by the free.
TEST_F(Scp_Write, LoadStorageIsReplacedWholeAndRefusesNegativeCounts)
{
    CScope_File_FV2001 f;
    ASSERT_TRUE(f.create_file_data_storage(3, 5));
    EXPECT_EQ(f.nLoad_CH_Count, 3);
    EXPECT_EQ(f.nLoad_DataNo, 5);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(f.ppLoad_Data[c][i], 0.0);
            EXPECT_EQ(f.ppLoad_Flag[c][i], 0);
            f.ppLoad_Data[c][i] = 1.0;
        }
    ASSERT_TRUE(f.create_file_data_storage(1, 0));
    EXPECT_EQ(f.nLoad_CH_Count, 1);
    EXPECT_EQ(f.nLoad_DataNo, 0);
    ASSERT_NE(f.ppLoad_Data[0], nullptr);

    for (const auto& [c, s] : {std::pair{-1, 5}, std::pair{2, -1}}) {
        EXPECT_FALSE(f.create_file_data_storage(c, s));
        EXPECT_EQ(f.strLastErr, "create buffer for loading data Error!");
        EXPECT_EQ(f.nLoad_CH_Count, 0);
        EXPECT_EQ(f.ppLoad_Data, nullptr);
        EXPECT_EQ(f.ppLoad_Flag, nullptr);
    }
    ASSERT_TRUE(f.create_file_data_storage(2, 2));
    EXPECT_TRUE(f.free_file_data_storate());
    EXPECT_EQ(f.nLoad_CH_Count, 0);
    EXPECT_EQ(f.nLoad_DataNo, 0);
    EXPECT_EQ(f.ppLoad_Data, nullptr);
    EXPECT_TRUE(f.free_file_data_storate());
}
