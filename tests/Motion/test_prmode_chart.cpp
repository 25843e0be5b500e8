// The flow chart's inputs as the page reads them from a unit of the data set and the
// program image: the table texts of speed and position paths, the trigger marks of write
// and statement paths, a statement path without a statement (the image is left as it was),
// the path count, a missing parameter; and the rule that maps a clicked link to an entry of
// the editor's navigation list.
#include "Motion/PR_Path.h"
#include "Motion/PrMode_Chart.h"
#include "motion_test_util.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "PrEncode/KvrStatement.h"
#include "PrEncode/KvrStatements.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <memory>

using pr_chart::Chart_Link;

namespace {

class PrChartInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        motion_test::temp_root();
        ASSERT_TRUE(unit.Setup_Group_Size(8, 0));
        for (int g = 0; g < 8; ++g) ASSERT_TRUE(unit.Setup_Group_Capacity(g, 100));
        put(5, 22, 200);    // ACC/DEC table entry 2: 200 ms to 3000 rpm
        put(5, 23, 300);
        put(5, 44, 40);     // delay 4
        put(5, 64, 1500);   // speed table entry 4
    }
    void put(int g, int i, int64_t v) { unit.Get_Para_By_GPID(g, i)->Set_Value_And_Modified(int32_t(v), 0, false); }
    void put_path(int n, uint32_t def, int32_t data)
    {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(n, g, i);
        put(g, i, int32_t(def));
        put(g, i + 1, data);
    }
    std::unique_ptr<KvrGraphviz::ChartInput> build(const KvrStatements* st = nullptr, int count = 99)
    {
        auto in = std::make_unique<KvrGraphviz::ChartInput>();
        pr_chart::Build_Chart_Input(unit, st, count, true,
                                    [](int g, int i, int64_t v, std::string& t) {
                                        t = "P" + std::to_string(g) + "." + std::to_string(i) + "=" + std::to_string(v);
                                        return true;
                                    },
                                    *in);
        return in;
    }
    CParaM_MUnit unit{nullptr};
};

TEST_F(PrChartInput, SpeedAndPositionPathsShowTheirTableTextsAndTimes)
{
    // Speed path, ACC 2, DEC 3, DLY 4; the data word is the target in 0.1 rpm.
    put_path(1, 0x00403201, 15000);
    // The same with the unit PUU per second (bit 6): the table entries' own texts.
    put_path(2, 0x00403241, 15000);
    // Position path, ACC 2, SPD 4: 200 x 1500 / 3000; bit 24 takes a tenth of the speed.
    put_path(3, 0x00443202, 0);
    put_path(4, 0x01443202, 0);
    // Index position path: flagged for the index ring.
    put_path(5, 0x0044320A, 0);
    put(5, 4, 0x2A);    // homing method X = 10, Y = 2
    auto in = build();
    EXPECT_EQ(in->paths[1].accText, "[2] 100.00 ms");
    EXPECT_EQ(in->paths[1].decText, "[3] 150.00 ms");
    EXPECT_EQ(in->paths[1].delayText, "[4] 40");
    EXPECT_EQ(in->paths[2].accText, "[2] 200");
    EXPECT_EQ(in->paths[2].decText, "[3] 300");
    EXPECT_EQ(in->paths[3].accText, "[2] 100.00 ms");
    EXPECT_EQ(in->paths[3].speedText, "1500rpm");
    EXPECT_EQ(in->paths[4].accText, "[2] 10.00 ms");
    EXPECT_EQ(in->paths[4].decText, "[3] 15.00 ms");
    EXPECT_TRUE(in->indexPosition[5]);
    EXPECT_FALSE(in->indexPosition[3]);
    EXPECT_EQ(in->homingX, 10);
    EXPECT_EQ(in->homingY, 2);
    EXPECT_EQ(in->pathCount, 99);
}

TEST_F(PrChartInput, WritePathsMarkTheTriggerTheyStartAndShowTheWrittenValue)
{
    struct Case {
        int path;
        uint32_t def;
        int32_t data;
        int capture, compare, ecam;
    } cases[] = {
        {1, 0x00052708, 0x0009, 1, 0, 0},           // P5.039 = 9: capture
        {2, 0x00052708, 0x0001, 0, 0, 0},           // bit 3 clear: no capture
        {3, 0x00053B08, 0x1001, 0, 1, 0},           // P5.059 with bits 0 and 12: compare
        {4, 0x00053B08, 0x0001, 0, 0, 0},
        {5, 0x00055808, 0x00330001, 0, 0, 0x00330001}, // P5.088: E-CAM with the written word
        {6, 0x01052708, 0x0009, 0, 0, 0},           // a source other than a constant: no mark
    };
    for (const Case& c : cases) put_path(c.path, c.def, c.data);
    auto in = build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(in->capture[c.path], c.capture);
        EXPECT_EQ(in->compare[c.path], c.compare);
        EXPECT_EQ(in->ecam[c.path], c.ecam);
    }
    EXPECT_EQ(in->paths[1].valueText, "P5.39=9");
    EXPECT_EQ(in->paths[6].valueText, "") << "only a constant is shown as the target shows it";
}

TEST_F(PrChartInput, StatementPathsAreLookedUpWithoutChangingTheImage)
{
    KvrStatements st(60160, 1152, 64);
    ASSERT_TRUE(st.AddNewStatement());
    KvrStatement& s0 = *(*st.statementsList)[0];
    s0.strPrIndex = "7|";
    ASSERT_TRUE(s0.AddOperation("Constant@9", "Px.xxx@P5.39", false));
    ASSERT_TRUE(s0.AddOperation("Constant@1", "Px.xxx@P5.88", false));
    ASSERT_TRUE(s0.IfStatement("Constant@1", "Constant@1", "if@FF04", "=="));
    ASSERT_TRUE(st.CompileStatement());
    const std::vector<uint16_t> image = *st.StatementBinary;
    const size_t count = st.statementsList->size();
    put_path(7, 0x0000000B, 77);
    put_path(8, 0x0000000B, 0);   // no statement serves PR#8

    auto in = build(&st);
    EXPECT_EQ(in->paths[7].statementNo, 0);
    EXPECT_DOUBLE_EQ(in->paths[7].exeTime, s0.executeSecond * 0.001);
    EXPECT_EQ(in->paths[7].targetText, "FF04");
    EXPECT_EQ(in->capture[7], -1);
    EXPECT_EQ(in->ecam[7], -77);
    EXPECT_EQ(in->paths[8].statementNo, -1);
    EXPECT_EQ(in->paths[8].exeTime, -1);
    // Viewing the chart neither adds a statement nor recompiles the image.
    EXPECT_EQ(st.statementsList->size(), count);
    EXPECT_EQ(st.GetStatementIndex(8), -1);
    EXPECT_EQ(*st.StatementBinary, image);
    // The document shows the missing statement as S-1 with an unknown time.
    const std::string doc = KvrGraphviz::BuildDocument(*in);
    EXPECT_NE(doc.find("-1.00"), std::string::npos);
}

TEST_F(PrChartInput, OnlyTheModelsPathsAreReadAndAMissingParameterEndsTheBuild)
{
    put_path(64, 0x00000007, 3);
    EXPECT_EQ(build(nullptr, 63)->paths[64].def, 0u);
    EXPECT_EQ(build(nullptr, 99)->paths[64].def, 7u);
    EXPECT_EQ(build(nullptr, 150)->pathCount, 99);

    CParaM_MUnit small{nullptr};
    ASSERT_TRUE(small.Setup_Group_Size(8, 0));
    for (int g = 0; g < 8; ++g) ASSERT_TRUE(small.Setup_Group_Capacity(g, g == 5 ? 50 : 100));
    KvrGraphviz::ChartInput in;
    try {
        pr_chart::Build_Chart_Input(small, nullptr, 99, false, {}, in);
        ADD_FAILURE() << "P5.098 is missing";
    } catch (const platform::app_error& e) {
        EXPECT_NE(std::string(e.what()).find("P5.098"), std::string::npos) << e.what();
    }
    // A missing table entry makes the time "Error" instead of ending the chart.
    EXPECT_EQ(pr_chart::AccDecToPositionSecond(small, 2, 15, 1), "Error");
}

TEST(PrChartTime, TwoDecimalsUpToFiveIntegerDigitsThenExponentForm)
{
    EXPECT_EQ(pr_chart::Time_Text(100), "100.00 ms");
    EXPECT_EQ(pr_chart::Time_Text(0.125), "0.12 ms");
    EXPECT_EQ(pr_chart::Time_Text(99999.99), "99999.99 ms");
    EXPECT_EQ(pr_chart::Time_Text(123456.0), "1.2346E+05 ms");
}

TEST(PrChartLink, TheFragmentOfTheChartFileNamesTheEntry)
{
    struct Case {
        const char* url;
        Chart_Link want;
    } cases[] = {
        {"file:///home/u/.local/share/Vadoz_Soft/PR_FlowChart.svg#Pr_3", {Chart_Link::Path, 3}},
        {"file:///a.b/PR_FlowChart.svg#Pr_99", {Chart_Link::Path, 99}},
        {"file:///x/PR_FlowChart.svg#Pr_0", {Chart_Link::Path, 0}},
        {"file:///x/PR_FlowChart.svg#Home_0", {Chart_Link::Home, 0}},
        {"file:///x/PR_FlowChart.svg#Event_On", {Chart_Link::Event, 0}},
        {"file:///x/PR_FlowChart.svg#Event_Off", {Chart_Link::Event, 0}},
        // The page opening the file itself, other files, and fragments that name nothing.
        {"file:///x/PR_FlowChart.svg", {}},
        {"file:///x/PR_FlowChart.html#Pr_3", {}},
        {"PR_FlowChart", {}},
        {"file:///x/PR_FlowChart.svg#Pr_", {}},
        {"file:///x/PR_FlowChart.svg#Pr", {}},
        {"file:///x/PR_FlowChart.svg#Pr_x3", {}},
        {"file:///x/PR_FlowChart.svg#Pr_3_4", {}},
        {"file:///x/PR_FlowChart.svg#Capture", {}},
        {"file:///x/PR_FlowChart.svg#Pr_1.5", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pr_chart::Chart_Link_Of_Url(c.url), c.want) << c.url;
}

TEST(PrChartSvg, TheLinkedNodeGroupsOfTheRenderedFile)
{
    using pr_chart::Svg_Link;
    struct Case {
        const char* name;
        std::string svg;
        std::vector<Svg_Link> want;
    } cases[] = {
        {"graphviz node",
         "<g id=\"node2\" class=\"node\">\n<title>Pr_03</title>\n<g id=\"a_node2\"><a xlink:href=\"#Pr_3\" "
         "xlink:title=\"t\">\n<polygon/></a>\n</g>\n</g>",
         {{"a_node2", "#Pr_3"}}},
        {"two, whitespace before the link",
         "<g id=\"a\">\n  <a xlink:href=\"#Home_0\"></a></g><g id=\"b\"><a xlink:href=\"#Event_On\"></a></g>",
         {{"a", "#Home_0"}, {"b", "#Event_On"}}},
        {"a group without a link", "<g id=\"node1\" class=\"node\"><title>x</title></g>", {}},
        {"an unclosed id", "<g id=\"a_node1><a xlink:href=\"#Pr_1\">", {}},
        {"an unclosed link", "<g id=\"a\"><a xlink:href=\"#Pr_1", {}},
        {"an empty id", "<g id=\"\"><a xlink:href=\"#Pr_1\">", {}},
        {"an over-long id", "<g id=\"" + std::string(300, 'x') + "\"><a xlink:href=\"#Pr_1\">", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pr_chart::Svg_Links(c.svg), c.want) << c.name;
}

} // namespace
