// The renderer against Debian's Graphviz: the SVG we write is what the dot program makes
// of the same document with the same libraries, and failures leave no file. (Graphviz
// keeps its own plugins loaded, and they hold its libraries, so whether the renderer
// releases everything is shown with a stand-in library in test_kvrgraphviz_render.cpp.)
#include "Motion/KvrGraphviz.h"
#include "tests/Motion/motion_chart_samples.h"
#include "tests/Motion/motion_test_util.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using motion_test::read_bytes;

// A document in the form of the flow chart: HTML-like table labels, links, clusters,
// record ports and styled edges.
const char* const kChart =
    "digraph PR_Procedure { nodesep=.05; rankdir=LR; node [shape=record,width=.1,height=.1];"
    " edge [color=\"#B6B6B7\"];"
    "\nPr_1 [shape=none, margin=0, fontsize=11, href=\"#Pr_1\", label=<<TABLE BORDER=\"1\" CELLBORDER=\"0\" "
    "CELLSPACING=\"0\" CELLPADDING=\"4\" BGCOLOR=\"#474443\">\n<TR><TD BGCOLOR=\"#474443\"><FONT "
    "COLOR=\"#B6B6B7\">PR#01(I)</FONT></TD></TR>\n<TR><TD BGCOLOR=\"#714588\"><FONT COLOR=\"white\">Speed"
    "</FONT></TD></TR>\n<TR><TD BGCOLOR=\"#BFA1CA\"><FONT COLOR=\"black\">DLY=[0] 0 ms</FONT>\n<BR/><FONT "
    "COLOR=\"black\">100 rpm</FONT>\n</TD></TR>\n</TABLE>>];"
    "\nPr_1->Pr_2;"
    "\nPr_2 [shape=none, margin=0, fontsize=11, href=\"#Pr_2\", label=<<TABLE BORDER=\"1\"><TR><TD>PR#02"
    "</TD></TR></TABLE>>];"
    " subgraph cluster0 {style=bold color=\"#B6B6B7\"; label=\"Trigger\" OnEvents; OffEvents;}"
    "\n OnEvents[width=1.2 color=\"#6D893D\" style=\"bold\" label=\"<on1>Event1 On|<on2>Event2 On\" , "
    "href=\"#Event_On\"];"
    "\n OffEvents[width=1.2 color=\"#036F99\" style=\"bold\" label=\"<off1>Event1 Off |<off2>Event2 Off\" , "
    "href=\"#Event_Off\"];"
    "\n OnEvents:on1->Pr_2[style=bold color=\"#6D893D\" fontcolor=\"#6D893D\" label=\"1\"];"
    " subgraph cluster1 {style=bold color=\"#B6B6B7\"; label=\"Index Position List [ 100 ]\" "
    "\n Pr_1; \n Pr_2; Pr_1 -> Pr_2[dir=both, color=\"#1D4497\"]; }} ";

// What `dot -Tsvg` of the installed Graphviz makes of the document.
std::string dot_svg(const testsupport::Temp_Dir& dir, const std::string& document)
{
    const fs::path in = dir / "ref.dot", out = dir / "ref.svg";
    std::ofstream(in, std::ios::binary) << document;
    const auto r = testsupport::run_program({"/usr/bin/dot", "-Tsvg", "-o", out.string(), in.string()});
    EXPECT_EQ(r.exit_code, 0) << r.describe << r.err;
    return read_bytes(out);
}

// An SVG text element by element: the part before the first graph element, then each
// cluster, node and edge group, sorted. Graphviz's comments (its version banner) are left
// out, and so is the order of the groups: Graphviz orders clusters by where their names
// lie in memory, which differs from one run to the next.
std::vector<std::string> svg_elements(const std::string& svg)
{
    std::vector<std::string> blocks(1);
    std::istringstream in(svg);
    bool in_comment = false;
    for (std::string l; std::getline(in, l);) {
        if (!in_comment && l.rfind("<!--", 0) == 0) in_comment = true;
        if (in_comment) {
            if (l.find("-->") != std::string::npos) in_comment = false;
            continue;
        }
        for (const char* group : {"<g id=\"clust", "<g id=\"node", "<g id=\"edge"})
            if (l.rfind(group, 0) == 0) blocks.emplace_back();
        blocks.back() += l + "\n";
    }
    std::sort(blocks.begin() + 1, blocks.end());
    return blocks;
}

class Render : public ::testing::Test {
protected:
    void SetUp() override { motion_test::temp_root(); }
    void TearDown() override
    {
        KvrGraphviz::GvcLibrary = "libgvc.so.6";
        KvrGraphviz::CgraphLibrary = "libcgraph.so.6";
        KvrGraphviz::CdtLibrary = "libcdt.so.5";
    }
    testsupport::Temp_Dir dir;
};

TEST_F(Render, WritesWhatDotWrites)
{
    for (const std::string& doc : {std::string(kChart), std::string("digraph G { a -> b; b -> c [label=\"x\"]; }")}) {
        const fs::path out = dir / "PR_FlowChart.svg";
        ASSERT_TRUE(KvrGraphviz::RenderToFile(doc, out));
        EXPECT_EQ(KvrGraphviz::DotText, doc);
        EXPECT_EQ(KvrGraphviz::OutFileName, out);
        const std::string ours = read_bytes(out);
        const std::string theirs = dot_svg(dir, doc);
        ASSERT_NE(ours.find("<svg"), std::string::npos);
        if (ours != theirs) {
            EXPECT_EQ(svg_elements(ours), svg_elements(theirs));
        }
        // No temporary file stays beside the output.
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(dir.path())) files += e.path().extension() != ".dot";
        EXPECT_EQ(files, 2u);   // ours and the reference
    }
}

TEST_F(Render, AnExistingFileIsReplacedNotAppended)
{
    const fs::path out = dir / "chart.svg";
    std::ofstream(out, std::ios::binary) << std::string(100000, 'x');
    ASSERT_TRUE(KvrGraphviz::RenderToFile("digraph G { a -> b; }", out));
    const std::string svg = read_bytes(out);
    EXPECT_EQ(svg.find('x' + std::string(10, 'x')), std::string::npos);
    EXPECT_EQ(svg_elements(svg), svg_elements(dot_svg(dir, "digraph G { a -> b; }")));
}

TEST_F(Render, DocumentsGraphvizRefusesWriteNoFileAndNoLog)
{
    for (const std::string& doc : {std::string(), std::string("digraph G { a -> ; }"), std::string("not a graph")}) {
        SCOPED_TRACE(doc);
        const fs::path out = dir / "chart.svg";
        motion_test::Log_Capture log;
        EXPECT_FALSE(KvrGraphviz::RenderToFile(doc, out));
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(log.entries().empty());
    }
}

TEST_F(Render, AMissingLibraryFailsWithOneTraceLine)
{
    struct Case {
        std::string* name;
        const char* replacement;
    } cases[] = {
        {&KvrGraphviz::GvcLibrary, "libgvc-not-installed.so.6"},
        {&KvrGraphviz::CgraphLibrary, "libcgraph-not-installed.so.6"},
        {&KvrGraphviz::CdtLibrary, "libcdt-not-installed.so.5"},
        // A library that loads but is not Graphviz: its entry points are missing.
        {&KvrGraphviz::GvcLibrary, "libm.so.6"},
        // A name with a folder is not a soname and is never loaded.
        {&KvrGraphviz::GvcLibrary, "./libgvc.so.6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replacement);
        TearDown();
        *c.name = c.replacement;
        const fs::path out = dir / "chart.svg";
        motion_test::Log_Capture log;
        EXPECT_FALSE(KvrGraphviz::RenderToFile("digraph G { a -> b; }", out));
        EXPECT_FALSE(fs::exists(out));
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].rfind("KvrGraphviz::RenderImg():", 0), 0u) << entries[0];
    }
}

TEST_F(Render, AnUnwritableOutputKeepsTheOldFile)
{
    // A folder that is a regular file: permissions would not stop the root user.
    const fs::path blocker = dir / "blocker";
    std::ofstream(blocker) << "a file";
    motion_test::Log_Capture log;
    EXPECT_FALSE(KvrGraphviz::RenderToFile("digraph G { a -> b; }", blocker / "chart.svg"));
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind("KvrGraphviz::RenderImg():", 0), 0u) << entries[0];
    EXPECT_NE(entries[0].find("blocker"), std::string::npos) << entries[0];

    // A name that is a folder: the rename fails, the old folder stays, no temporary file.
    const fs::path folder = dir / "chart.svg";
    fs::create_directory(folder);
    EXPECT_FALSE(KvrGraphviz::RenderToFile("digraph G { a -> b; }", folder));
    EXPECT_TRUE(fs::is_directory(folder));
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) files += e.path() != blocker && e.path() != folder;
    EXPECT_EQ(files, 0u);
}

TEST_F(Render, AHundredRenderingsInARow)
{
    const fs::path out = dir / "chart.svg";
    std::string first;
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(KvrGraphviz::RenderToFile(kChart, out)) << i;
        if (i == 0) first = read_bytes(out);
    }
    EXPECT_EQ(svg_elements(read_bytes(out)), svg_elements(first));
}

// Graphviz 2.42 frees memory twice when it releases this chart's layout, after writing
// the chart. The fault stays inside the renderer: the program goes on and renders the next
// chart. The renderer of the sanitizer build (where the peer tests run) catches the second
// free and ends, so the rendering is reported failed, the old chart kept; a renderer
// without a heap checker may pass over the fault unseen.
TEST_F(Render, AChartThatMakesGraphvizFreeMemoryTwiceFailsAndTheProgramGoesOn)
{
    const std::string doc = KvrGraphviz::BuildDocument(*motion_test::trigger_into_index_program());
    // dot accepts the document.
    const std::string reference = dot_svg(dir, doc);
    ASSERT_NE(reference.find("<svg"), std::string::npos);

    const fs::path out = dir / "PR_FlowChart.svg";
    std::ofstream(out, std::ios::binary) << "the old chart";
    motion_test::Log_Capture log;
    const bool rendered = KvrGraphviz::RenderToFile(doc, out);
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kHeapChecked = true;
#elif defined(__has_feature)
    constexpr bool kHeapChecked = __has_feature(address_sanitizer);
#else
    constexpr bool kHeapChecked = false;
#endif
    if (kHeapChecked) {
        EXPECT_FALSE(rendered);
    }
    if (!rendered) {
        EXPECT_EQ(read_bytes(out), "the old chart");
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].rfind("KvrGraphviz::RenderImg(): the renderer ", 0), 0u) << entries[0];
        EXPECT_NE(entries[0].find("the chart was not written"), std::string::npos) << entries[0];
    }
    // No temporary file stays beside the output.
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir.path())) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"PR_FlowChart.svg", "ref.dot", "ref.svg"}));

    ASSERT_TRUE(KvrGraphviz::RenderToFile(kChart, out));
    EXPECT_EQ(svg_elements(read_bytes(out)), svg_elements(dot_svg(dir, kChart)));
}

} // namespace
