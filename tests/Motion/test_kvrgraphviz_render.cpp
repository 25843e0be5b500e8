// The renderer's handling of the libraries, with a stand-in for Graphviz that records its
// calls: what is called in which order, what is released after each failure, that the
// program never loads a library itself (the renderer child does), and that a renderer
// that dies or fails is a failed rendering the program outlives.
#include "Motion/KvrGraphviz.h"
#include "platform/DynLib.h"
#include "tests/Motion/motion_test_util.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using motion_test::read_bytes;

const char* const kFake = "libvadoz_fake_graphviz.so";

bool mapped(const std::string& file)
{
    return read_bytes("/proc/self/maps").find("/" + file + "\n") != std::string::npos;
}

class Render_Calls : public ::testing::Test {
protected:
    void SetUp() override
    {
        motion_test::temp_root();
        KvrGraphviz::GvcLibrary = KvrGraphviz::CgraphLibrary = KvrGraphviz::CdtLibrary = kFake;
        ::setenv("VADOZ_FAKE_GV_LOG", calls_file().c_str(), 1);
        // The renderer finds the stand-in beside the test programs.
        if (const char* v = std::getenv("LD_LIBRARY_PATH")) library_path_ = v;
        ::setenv("LD_LIBRARY_PATH", VADOZ_BIN_DIR, 1);
    }
    void TearDown() override
    {
        KvrGraphviz::GvcLibrary = "libgvc.so.6";
        KvrGraphviz::CgraphLibrary = "libcgraph.so.6";
        KvrGraphviz::CdtLibrary = "libcdt.so.5";
        KvrGraphviz::RendererProgram.clear();
        ::unsetenv("VADOZ_FAKE_GV_LOG");
        ::unsetenv("VADOZ_FAKE_GV_FAIL");
        ::unsetenv("VADOZ_FAKE_GV_END");
        if (library_path_) ::setenv("LD_LIBRARY_PATH", library_path_->c_str(), 1);
        else ::unsetenv("LD_LIBRARY_PATH");
    }
    fs::path calls_file() const { return dir / "calls.txt"; }
    // The calls since the last look, and a fresh record for the next one.
    std::vector<std::string> take_calls()
    {
        std::vector<std::string> v;
        std::ifstream in(calls_file());
        for (std::string l; std::getline(in, l);) v.push_back(l);
        fs::remove(calls_file());
        return v;
    }
    // The files of the folder other than the calls record.
    std::vector<std::string> files() const
    {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path() != calls_file()) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    testsupport::Temp_Dir dir;
    std::optional<std::string> library_path_;
};

TEST_F(Render_Calls, EveryStepThenTheReleasesInOrder)
{
    {
        platform::DynLib probe(kFake);   // the check sees a loaded library
        ASSERT_TRUE(mapped(kFake)) << probe.error();
    }
    const fs::path out = dir / "chart.svg";
    ASSERT_TRUE(KvrGraphviz::RenderToFile("digraph G { a -> b; }", out));
    EXPECT_EQ(read_bytes(out), "<svg>fake</svg>\n");
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"gvContext", "agmemread", "dot", "svg", "gvFreeRenderData",
                                                      "gvFreeLayout", "agclose", "gvFreeContext"}));
    EXPECT_FALSE(mapped(kFake));
}

// Each failure releases what was obtained, in the same order, writes no file, logs nothing
// and leaves nothing loaded.
TEST_F(Render_Calls, AFailedStepReleasesWhatWasObtained)
{
    struct Case {
        const char* fail;
        std::vector<std::string> calls;
    } cases[] = {
        {"gvContext", {"gvContext"}},
        {"agmemread", {"gvContext", "agmemread", "gvFreeContext"}},
        {"gvLayout", {"gvContext", "agmemread", "dot", "agclose", "gvFreeContext"}},
        {"gvRenderData", {"gvContext", "agmemread", "dot", "svg", "gvFreeLayout", "agclose", "gvFreeContext"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fail);
        ::setenv("VADOZ_FAKE_GV_FAIL", c.fail, 1);
        const fs::path out = dir / "chart.svg";
        motion_test::Log_Capture log;
        EXPECT_FALSE(KvrGraphviz::RenderToFile("digraph G { a -> b; }", out));
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(log.entries().empty());
        EXPECT_EQ(take_calls(), c.calls);
        EXPECT_FALSE(mapped(kFake));
    }
}

// The temporary file the renderer writes into comes first: where it cannot be made,
// nothing is rendered.
TEST_F(Render_Calls, AFileThatCannotBeWrittenIsLoggedAndEverythingReleased)
{
    const fs::path blocker = dir / "blocker";
    std::ofstream(blocker) << "a file";
    motion_test::Log_Capture log;
    EXPECT_FALSE(KvrGraphviz::RenderToFile("digraph G { a -> b; }", blocker / "chart.svg"));
    EXPECT_TRUE(take_calls().empty());
    EXPECT_FALSE(mapped(kFake));
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind("KvrGraphviz::RenderImg():", 0), 0u) << entries[0];
}

// An output that is no regular file (a FIFO, a device node) is refused and stays what it
// was: the chart is never renamed over it, and nothing is left beside it.
TEST_F(Render_Calls, AnOutputThatIsNoRegularFileIsRefusedAndLeftAlone)
{
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;
        fs::file_type type;
    };
    const Case cases[] = {
        {"chart.fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }, fs::file_type::fifo},
        // The null device's numbers; a system that lets nobody make device nodes skips it.
        {"chart.dev", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; },
         fs::file_type::character},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir / c.name;
        if (!c.make(out.string())) {
            ASSERT_STREQ(c.name, "chart.dev") << "cannot make " << c.name;
            continue;
        }
        motion_test::Log_Capture log;
        EXPECT_FALSE(KvrGraphviz::RenderToFile("digraph G { a -> b; }", out));
        EXPECT_EQ(fs::symlink_status(out).type(), c.type);
        size_t others = 0;
        for (const auto& e : fs::directory_iterator(dir.path())) others += e.path() != out && e.path() != calls_file();
        EXPECT_EQ(others, 0u);
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_NE(entries[0].find("not a regular file"), std::string::npos) << entries[0];
        fs::remove(out);
        take_calls();
    }
}

// A library without the entry points: one trace line and nothing called or kept.
TEST_F(Render_Calls, AMissingEntryPointIsTracedAndTheLibrariesUnloaded)
{
    KvrGraphviz::CgraphLibrary = "libm.so.6";
    motion_test::Log_Capture log;
    EXPECT_FALSE(KvrGraphviz::RenderToFile("digraph G { a -> b; }", dir / "chart.svg"));
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind("KvrGraphviz::RenderImg():", 0), 0u) << entries[0];
    EXPECT_NE(entries[0].find("agmemread"), std::string::npos) << entries[0];
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"gvContext", "gvFreeContext"}));
    EXPECT_FALSE(mapped(kFake));
}

// A fault inside Graphviz ends the renderer, not the program: a renderer that is killed,
// aborts or exits with an unexpected status is a failed rendering with a trace line that
// says how it ended; the old chart stays, no temporary file is left, and the next
// rendering works.
TEST_F(Render_Calls, ARendererThatDiesIsAFailedRenderingTheProgramOutlives)
{
    struct Case {
        const char* end;    // where and how the stand-in ends the renderer
        const char* said;   // in the trace line
        std::vector<std::string> calls;
    } cases[] = {
        {"gvFreeLayout:abort", "was ended by signal 6 (SIGABRT)",
         {"gvContext", "agmemread", "dot", "svg", "gvFreeRenderData", "gvFreeLayout"}},
        {"dot:kill", "was ended by signal 9 (SIGKILL)", {"gvContext", "agmemread", "dot"}},
        {"svg:exit", "ended with status 1", {"gvContext", "agmemread", "dot", "svg"}},
    };
    const fs::path out = dir / "chart.svg";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        std::ofstream(out, std::ios::binary) << "the old chart";
        ::setenv("VADOZ_FAKE_GV_END", c.end, 1);
        motion_test::Log_Capture log;
        EXPECT_FALSE(KvrGraphviz::RenderToFile("digraph G { a -> b; }", out));
        EXPECT_EQ(read_bytes(out), "the old chart");
        EXPECT_EQ(files(), std::vector<std::string>{"chart.svg"});
        EXPECT_EQ(take_calls(), c.calls);
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].rfind("KvrGraphviz::RenderImg(): the renderer ", 0), 0u) << entries[0];
        EXPECT_NE(entries[0].find(c.said), std::string::npos) << entries[0];
        EXPECT_NE(entries[0].find("the chart was not written"), std::string::npos) << entries[0];
    }
    ::unsetenv("VADOZ_FAKE_GV_END");
    ASSERT_TRUE(KvrGraphviz::RenderToFile("digraph G { a -> b; }", out));
    EXPECT_EQ(read_bytes(out), "<svg>fake</svg>\n");
}

TEST_F(Render_Calls, ARendererThatCannotStartIsTraced)
{
    KvrGraphviz::RendererProgram = dir / "no-such-renderer";
    motion_test::Log_Capture log;
    EXPECT_FALSE(KvrGraphviz::RenderToFile("digraph G { a -> b; }", dir / "chart.svg"));
    EXPECT_TRUE(take_calls().empty());
    EXPECT_TRUE(files().empty());
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("cannot start the renderer"), std::string::npos) << entries[0];
    EXPECT_NE(entries[0].find("no-such-renderer"), std::string::npos) << entries[0];
}

} // namespace
