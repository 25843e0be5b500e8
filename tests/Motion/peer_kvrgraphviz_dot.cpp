// Debian's Graphviz as an independent reader of the flow chart's DOT text: every builder's
// text (inside a graph of its own) and whole documents must be laid out by `dot -Tsvg`
// without error. Graphviz warns about the FONT attributes it does not know (fontname,
// Style) on its error output; those warnings are expected.
#include "Motion/KvrGraphviz.h"
#include "app/IniCfg.h"
#include "motion_chart_samples.h"
#include "motion_test_util.h"

#include "../support/Peer_Process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const DOT = "/usr/bin/dot";

// Lays the document out as SVG; the result names what went wrong.
::testing::AssertionResult dot_accepts(const std::string& name, const std::string& document,
                                       std::string* svg = nullptr)
{
    const auto dir = motion_test::temp_root() / "dot";
    std::filesystem::create_directories(dir);
    const auto in = dir / (name + ".gv");
    const auto out = dir / (name + ".svg");
    std::filesystem::remove(out);
    {
        std::ofstream f(in, std::ios::binary);
        f << document;
    }
    const auto r = testsupport::run_program({DOT, "-Tsvg", "-o", out.string(), in.string()});
    if (r.exit_code != 0) return ::testing::AssertionFailure() << name << ": " << r.describe;
    const std::string text = motion_test::read_bytes(out);
    if (text.find("<svg") == std::string::npos)
        return ::testing::AssertionFailure() << name << ": no SVG written; " << r.describe;
    // Graphviz may only complain about the FONT attributes it ignores.
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);) {
        const bool font_warning = line.rfind("Warning: Illegal attribute ", 0) == 0 &&
                                  line.size() > 20 && line.compare(line.size() - 20, 20, " in <FONT> - ignored") == 0;
        if (!font_warning && line.rfind("in label of node ", 0) != 0)
            return ::testing::AssertionFailure() << name << ": unexpected message from dot: " << line;
    }
    if (svg) *svg = text;
    return ::testing::AssertionSuccess();
}

std::vector<std::pair<std::string, std::string>> builder_texts()
{
    std::vector<std::pair<std::string, std::string>> out;
    KvrGraphviz::TriggerList list{};
    list[3] = 1;
    list[7] = 0x00050001;
    list[12] = -1;
    for (bool detail : {false, true}) {
        const std::string d = detail ? "_detail" : "";
        KvrGraphviz::SetDisplayDetail(detail);
        KvrGraphviz::ResetPathRefs();
        // The three forms of the method text: red Z, a red last part, wholly red.
        for (auto [x, y] : {std::pair{2, 0}, std::pair{10, 2}, std::pair{8, 0}})
            out.emplace_back("homing" + std::to_string(x) + d,
                             KvrGraphviz::HomingNode(0x10000003, -20, "100.0", "20.0", x, y));
        out.emplace_back("speed" + d, KvrGraphviz::SpeedNode(5, 0x00203171, 3, "[2] 30", "[1] 1.00 ms", "[3] 2.00 ms", 2));
        out.emplace_back("position" + d,
                         KvrGraphviz::PositionNode(12, 0x014321F2, -123456, "[4] 200", "[3] 1500rpm", "a", "d"));
        out.emplace_back("position_next" + d,
                         KvrGraphviz::PositionNextNode(99, 0x00432163, 5, "[4] 200", "[3] 1500rpm", "a", "d"));
        out.emplace_back("jump" + d, KvrGraphviz::JumpNode(4, 0x17, 8, "[1] 5"));
        out.emplace_back("write_param" + d, KvrGraphviz::WriteNode(7, 0x00052778, 9, "0x0009", "[0] 0"));
        out.emplace_back("write_array" + d, KvrGraphviz::WriteNode(7, 0x0D0ABC08, 26, "", "[0] 0"));
        out.emplace_back("write_source" + d, KvrGraphviz::WriteNode(7, 0x04000508, 0x527, "", "[0] 0"));
        out.emplace_back("index" + d,
                         KvrGraphviz::IndexPositionNode(20, 0x040100BA, 3, "8", "[0] 0", "[1] 20rpm", "a", "d"));
        out.emplace_back("statement" + d, KvrGraphviz::StatementNode(3, 0x3B, 12.5, "6405", 2));
        out.emplace_back("statement_both" + d, KvrGraphviz::StatementNode(3, 0x3B, -1, "FF05", 0));
        out.emplace_back("events" + d, KvrGraphviz::EventNodes(0xFFFFED01, 0x102F));
        out.emplace_back("capture" + d, KvrGraphviz::CaptureNode(list));
        out.emplace_back("compare" + d, KvrGraphviz::CompareNode(list));
        out.emplace_back("ecam" + d, KvrGraphviz::ECamNode(list));
        out.emplace_back("undefined" + d, KvrGraphviz::UndefinedPathNodes());
    }
    return out;
}

TEST(KvrGraphvizDotPeer, EveryBuildersTextIsValidDot)
{
    for (const auto& [name, text] : builder_texts()) {
        ASSERT_FALSE(text.empty()) << name;
        // Inside the document's own opening: the event nodes are records by its default.
        EXPECT_TRUE(dot_accepts(name, "digraph PR_Procedure { nodesep=.05; rankdir=LR; "
                                      "node [shape=record,width=.1,height=.1];" + text + "} "));
    }
}

TEST(KvrGraphvizDotPeer, WholeDocumentsAreLaidOut)
{
    struct Doc {
        std::string name;
        std::unique_ptr<KvrGraphviz::ChartInput> input;
    };
    std::vector<Doc> docs;
    docs.push_back({"empty", motion_test::empty_program(false)});
    docs.push_back({"empty_detail", motion_test::empty_program(true)});
    docs.push_back({"full", motion_test::full_program(false)});
    docs.push_back({"full_detail", motion_test::full_program(true)});
    auto model63 = motion_test::full_program(true);
    model63->pathCount = 63;
    docs.push_back({"model63", std::move(model63)});

    const bool saved = IniCfg::bDecimalComma;
    for (const auto& d : docs) {
        std::string svg;
        ASSERT_TRUE(dot_accepts(d.name, KvrGraphviz::BuildDocument(*d.input), &svg));
        // The links by which a click selects a path survive the layout.
        EXPECT_NE(svg.find("xlink:href=\"#Home_0\""), std::string::npos) << d.name;
        EXPECT_NE(svg.find("xlink:href=\"#Event_On\""), std::string::npos) << d.name;
        if (d.name.rfind("full", 0) == 0) {
            EXPECT_NE(svg.find("xlink:href=\"#Pr_99\""), std::string::npos) << d.name;
        }
    }
    // Decimal commas stay inside the labels.
    IniCfg::bDecimalComma = true;
    EXPECT_TRUE(dot_accepts("full_comma", KvrGraphviz::BuildDocument(*motion_test::full_program(true))));
    IniCfg::bDecimalComma = saved;
}

} // namespace
