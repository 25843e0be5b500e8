// The flow chart's DOT text: each builder against a golden text put together from the
// chart's documented fragments, the reference bookkeeping, and whole documents.
#include "Motion/KvrGraphviz.h"
#include "app/IniCfg.h"
#include "motion_chart_samples.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// ---- the documented fragments --------------------------------------------------------

std::string opening(int n)
{
    // Leaves the HTML label open after `label=<`; CLOSE or undefined_node ends it. The text starts
    // at the newline and runs past the space after the number, so a search for opening(1) finds
    // neither an edge such as `\nPr_1->Pr_2;` nor path 10. The homing node cannot use it because
    // its link is `#Home_0`.
    return "\nPr_" + std::to_string(n) + " [shape=none, margin=0, fontsize=11, href=\"#Pr_" + std::to_string(n) +
           "\", label=<";
}
// Rows are appended straight after this tag. TRIGGER_TABLE looks alike but has a leading newline
// and space and two blanks before BGCOLOR, so the two are not interchangeable in an exact
// comparison.
const std::string TABLE = std::string("<TABLE BORDER=\"1\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"4\" ") +
                          "BGCOLOR=\"#474443\"" + ">";
std::string header(const std::string& nn, const std::string& marks = "")
{
    // `nn` must already be padded as PathNoText pads it; `marks` follows the number without a
    // blank, as in `PR#05(I)`.
    return std::string("\n<TR><TD ") + "BGCOLOR=\"#474443\"" + "><FONT " + "COLOR=\"#B6B6B7\"" + ">PR#" + nn + marks +
           "</FONT></TD></TR>";
}
std::string title(const std::string& colour, const std::string& font)
{
    // `colour` is the whole BGCOLOR attribute and `font` the whole FONT element, since homing uses
    // a bold title and the other types do not.
    return "\n<TR><TD " + colour + ">" + font + "</TD></TR>";
}
// F opens a text line of the ordinary path nodes and FB one of the homing node. Both leave the
// element open, so each line has to add its own `</FONT>`.
const std::string F = "<FONT fontname=\"Arial\" COLOR=\"black\">";
const std::string FB = "<FONT fontname=\"Arial\" Style=\"Bold\" COLOR=\"black\">";
std::string body(const std::string& colour, const std::string& lines)
{
    // The caller joins the lines with BR and puts none after the last one; the newline before
    // `</TD>` belongs to the row, not to the text.
    return "\n<TR><TD " + colour + ">" + lines + "\n</TD></TR>";
}
// No blank before `</TABLE>` here, while trigger and undefined nodes close with one. Mixing the
// two forms breaks the exact comparisons.
const std::string CLOSE = "\n</TABLE>>];";
const std::string BR = "\n<BR/>";

// Position and Index Position share one title colour, so only the title text tells these two kinds
// apart in the expected nodes.
const std::string SPEED_TITLE = title("BGCOLOR=\"#714588\"", "<FONT fontname=\"Arial\" COLOR=\"white\">Speed</FONT>");
const std::string POSITION_TITLE =
    title("BGCOLOR=\"#1D4497\"", "<FONT fontname=\"Arial\" COLOR=\"white\">Position</FONT>");
const std::string JUMP_TITLE = title("BGCOLOR=\"#D37128\"", "<FONT fontname=\"Arial\" COLOR=\"white\">Jump</FONT>");
const std::string WRITE_TITLE = title("BGCOLOR=\"#0883C3\"", "<FONT fontname=\"Arial\" COLOR=\"white\">Write</FONT>");
const std::string INDEX_TITLE =
    title("BGCOLOR=\"#1D4497\"", "<FONT fontname=\"Arial\" COLOR=\"white\">Index Position</FONT>");
const std::string STATEMENT_TITLE =
    title("BGCOLOR=\"#A93033\"", "<FONT fontname=\"Arial\" COLOR=\"white\">Statement</FONT>");

// The names in angle brackets are record ports: an edge written as `OnEvents:on1->` starts at that
// field. The uneven blanks around the separators are part of the compared text.
const std::string EVENTS =
    "\n OnEvents[width=1.2 color=\"#6D893D\" style=\"bold\" label=\"<on1>Event1 On|<on2>Event2 On |<on3>Event3 On "
    "|<on4>Event4 On\" , href=\"#Event_On\"];"
    "\n OffEvents[width=1.2 color=\"#036F99\" style=\"bold\" label=\"<off1>Event1 Off |<off2>Event2 Off "
    "|<off3>Event3 Off |<off4> Event4 Off\" , href=\"#Event_Off\"];";
const std::string TRIGGER_TABLE =
    "\n <TABLE BORDER=\"1\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"4\"  BGCOLOR=\"#474443\">";
std::string trigger(const std::string& name, const std::string& padded, const std::string& lists)
{
    // `lists` is either the two rows made by lists() or an empty string, which is how the node
    // looks with detail switched off.
    return "\n " + name + " [shape=none, width=1.2, margin=0, fontsize=12, style=bold, label=<" + TRIGGER_TABLE +
           "\n <TR><TD BGCOLOR=\"#B6B6B7\"><FONT COLOR=\"#474443\" fontname=\"Arial\">" + padded +
           "</FONT></TD></TR>" + lists + "\n </TABLE>>];";
}
std::string lists(const std::string& writes, const std::string& statements)
{
    // Both rows are present even when there is nothing to list; then only the headings `Write` and
    // `Statement` remain.
    return "\n <TR><TD BGCOLOR=\"#9BD3F3\">Write<BR/>" + writes + "\n </TD></TR>" +
           "\n <TR><TD BGCOLOR=\"#BC9B9C\">Statement<BR/>" + statements + "\n </TD></TR>";
}
// The blanks around the three titles are part of the expected text and differ from title to title,
// so they must not be trimmed.
const std::string CAPTURE_TITLE = "       Capture      ";
const std::string COMPARE_TITLE = "      Compare     ";
const std::string ECAM_TITLE = "       E_CAM     ";
// Capture points at path 50 and Compare at path 45 whatever the program holds. Only the capture
// edge ends with a newline, which matters when the two nodes are compared back to back in a whole
// document.
const std::string CAPTURE_EDGE = "\n Capture->Pr_50[style=dashed color=\"#474443\"];\n";
const std::string COMPARE_EDGE = "\n Compare->Pr_45[style=dashed color=\"#474443\"];";
std::string undefined_node(int k, const std::string& nn)
{
    // A path that is referred to but not defined gets the number row alone: no title, no body, and
    // the closing form with a blank.
    return opening(k) + TABLE + header(nn) + "\n </TABLE>>];";
}

// A path as the page hands it in.
KvrGraphviz::ChartPath chart_path(uint32_t def, int32_t data = 0, const std::string& delay = "[0] 0")
{
    // Sets just the fields the drawing tests vary; statement and write paths get their targetText
    // or valueText afterwards. The delay carries no unit, because the node builders add `ms`
    // themselves.
    KvrGraphviz::ChartPath p;
    p.def = def;
    p.data = data;
    p.delayText = delay;
    return p;
}

// Each test starts a document of its own, with the user's decimal point.
class KvrGraphvizDot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The decimal comma, the detail flag and the reference counters are static state that
        // outlives a test. The first is saved here and put back in TearDown; the other two are set
        // afresh before each test, so the order of tests does not matter.
        saved_comma_ = IniCfg::bDecimalComma;
        IniCfg::bDecimalComma = false;
        KvrGraphviz::SetDisplayDetail(true);
        KvrGraphviz::ResetPathRefs();
    }
    void TearDown() override { IniCfg::bDecimalComma = saved_comma_; }
    // A counter starts at -1, gains 2048 when the path's own node is drawn and 1 for each counted
    // reference. So -1 is untouched, 0 is one reference without a node, 2047 is a node nobody
    // refers to, and 2048 is a node with one reference. `k` must lie in 0 to 99.
    static int refs(int k) { return KvrGraphviz::PathRefs[k]; }
    static KvrGraphviz::TriggerList& empty_list()
    {
        // One zero-filled list is shared by all callers through a non-const reference. Tests that
        // need entries make a local list, because a value written here would stay for later tests.
        static KvrGraphviz::TriggerList list{};
        return list;
    }

private:
    bool saved_comma_ = false;
};

TEST_F(KvrGraphvizDot, PathNumbersHaveAtLeastTwoDigits)
{
    // Two digits are a minimum, not a fixed width: 7 is padded to `07`, while 100 keeps its three
    // digits.
    EXPECT_EQ(KvrGraphviz::PathNoText(0), "00");
    EXPECT_EQ(KvrGraphviz::PathNoText(7), "07");
    EXPECT_EQ(KvrGraphviz::PathNoText(42), "42");
    EXPECT_EQ(KvrGraphviz::PathNoText(100), "100");
    KvrGraphviz::ResetPathRefs();
    // There are counters for paths 0 to 99 only, which is why targets such as 100 or 150 get
    // special treatment in the tests below.
    for (int k = 0; k < 100; ++k) ASSERT_EQ(refs(k), -1);
}

TEST_F(KvrGraphvizDot, HomingNodeAndEdge)
{
    // In 0x10000007 the top digit 1 gives the mark `(B)` and the low byte 7 is the path to go on
    // to, seen both in the `PR#07` line and in the edge. The last two arguments, 2 and 0, choose
    // the method text `2:F_ORG` with a red Z.
    const std::string expected =
        "\nPr_0 [shape=none, margin=0, fontsize=11, href=\"#Home_0\", label=<" + TABLE + header("00", "(B)") +
        title("BGCOLOR=\"#38917D\"", "<FONT fontname=\"Arial\" Style=\"Bold\" COLOR=\"white\">Homing</FONT>") +
        body("BGCOLOR=\"#A1D5CD\"", FB + "2:F_ORG<FONT COLOR=\"red\">Z</FONT></FONT>" + BR + FB + "Offset=-1500</FONT>" +
                                        BR + FB + "PR#07</FONT>" + BR + FB + "Speed1=100.0</FONT>" + BR + FB +
                                        "Speed2=20.0</FONT>") +
        CLOSE + "\nPr_0->Pr_7[style=bold color=\"#38917D\"];";
    EXPECT_EQ(KvrGraphviz::HomingNode(0x10000007, -1500, "100.0", "20.0", 2, 0), expected);
    // Drawing the homing node counts path 0 as defined, and the edge counts one reference to path
    // 7, whose own node is still missing.
    EXPECT_EQ(refs(0), -1 + 2048);
    EXPECT_EQ(refs(7), 0);

    // Without detail, without the boot digit and without a next path: no detail lines, no
    // mark, no edge.
    KvrGraphviz::SetDisplayDetail(false);
    // The F in 0x0F000000 lies just below the digit that gives `(B)`, so it must not produce the
    // mark. The low byte is 0, which means no next path, and the two speeds passed in must not
    // show up.
    const std::string plain =
        "\nPr_0 [shape=none, margin=0, fontsize=11, href=\"#Home_0\", label=<" + TABLE + header("00") +
        title("BGCOLOR=\"#38917D\"", "<FONT fontname=\"Arial\" Style=\"Bold\" COLOR=\"white\">Homing</FONT>") +
        body("BGCOLOR=\"#A1D5CD\"", FB + "8:<FONT COLOR=\"red\">CUR</FONT></FONT>" + BR + FB + "Offset=0</FONT>") +
        CLOSE;
    EXPECT_EQ(KvrGraphviz::HomingNode(0x0F000000, 0, "1", "2", 8, 0), plain);
}

TEST_F(KvrGraphvizDot, HomingMethodTextMarksTheSearchInRed)
{
    // The red part depends on both numbers, so `y` alone says little: 1 adds a red Z to method 8
    // but turns BUMP itself red for method 9, where 0 adds the Z instead. Method 10 is shown as
    // the hex digit A.
    const struct {
        int x, y;
        const char* text;
    } rows[] = {
        {0, 0, "0:PL<FONT COLOR=\"red\">Z</FONT>"},
        {1, 2, "1:<FONT COLOR=\"red\">NL</FONT>"},
        {2, 0, "2:F_ORG<FONT COLOR=\"red\">Z</FONT>"},
        {2, 2, "2:F_<FONT COLOR=\"red\">ORG</FONT>"},
        {3, 1, "3:R_ORG<FONT COLOR=\"red\">Z</FONT>"},
        {4, 0, "4:F_<FONT COLOR=\"red\">Z</FONT>"},
        {4, 1, "4:F_Z<FONT COLOR=\"red\">Z</FONT>"},
        {5, 0, "5:R_<FONT COLOR=\"red\">Z</FONT>"},
        {6, 2, "6:F_<FONT COLOR=\"red\">ORG</FONT>"},
        {7, 0, "7:R_ORG<FONT COLOR=\"red\">Z</FONT>"},
        {8, 0, "8:<FONT COLOR=\"red\">CUR</FONT>"},
        {8, 1, "8:CUR<FONT COLOR=\"red\">Z</FONT>"},
        {9, 0, "9:F_BUMP<FONT COLOR=\"red\">Z</FONT>"},
        {9, 1, "9:F_<FONT COLOR=\"red\">BUMP</FONT>"},
        {10, 1, "A:R_<FONT COLOR=\"red\">BUMP</FONT>"},
    };
    KvrGraphviz::SetDisplayDetail(false);
    for (const auto& r : rows) {
        const std::string node = KvrGraphviz::HomingNode(0, 0, "", "", r.x, r.y);
        // The search text runs from the body colour to the line break, so it pins the first body
        // line completely. A missing or extra Z would fail, not just a wrong method name.
        EXPECT_NE(node.find("\"#A1D5CD\">" + FB + r.text + "</FONT>" + BR), std::string::npos)
            << r.x << "/" << r.y << ": " << node;
    }
    // A method above 10: no node, no edge, nothing counted.
    KvrGraphviz::ResetPathRefs();
    // The low byte 5 would count a reference to path 5 if the node were drawn. Both counters
    // staying at -1 shows that the method is checked before anything is counted.
    EXPECT_EQ(KvrGraphviz::HomingNode(0x05, 0, "", "", 11, 0), "");
    EXPECT_EQ(refs(0), -1);
    EXPECT_EQ(refs(5), -1);
}

TEST_F(KvrGraphvizDot, SpeedNode)
{
    // 3 x 0.1 shows as 0.3, not as its round-trip text.
    const std::string expected = "\nPr_5 [shape=none, margin=0, fontsize=11, href=\"#Pr_5\", label=<"
                                 "<TABLE BORDER=\"1\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"4\" BGCOLOR=\"#474443\">"
                                 "\n<TR><TD BGCOLOR=\"#474443\"><FONT COLOR=\"#B6B6B7\">PR#05(I)</FONT></TD></TR>"
                                 "\n<TR><TD BGCOLOR=\"#714588\"><FONT fontname=\"Arial\" COLOR=\"white\">Speed</FONT></TD></TR>"
                                 "\n<TR><TD BGCOLOR=\"#BFA1CA\"><FONT fontname=\"Arial\" COLOR=\"black\">DLY=[2] 30 ms</FONT>"
                                 "\n<BR/><FONT fontname=\"Arial\" COLOR=\"black\">0.3 rpm</FONT>"
                                 "\n<BR/><FONT fontname=\"Arial\" COLOR=\"black\">Acc=[1] 100.00 ms</FONT>"
                                 "\n<BR/><FONT fontname=\"Arial\" COLOR=\"black\">Dec=[3] 50.00 ms</FONT>"
                                 "\n</TD></TR>"
                                 "\n</TABLE>>];"
                                 "\nPr_5->Pr_6;";
    // In the low byte 0x31 the digit 1 is the type, bit 4 gives `(I)` and bit 5 the edge to the
    // next path. Bit 6 is clear, so the data counts in tenths: 3 becomes 0.3 rpm. The expected
    // text is written out without the fragment helpers, so a slip in a helper cannot hide here.
    EXPECT_EQ(KvrGraphviz::SpeedNode(5, 0x00203131, 3, "[2] 30", "[1] 100.00 ms", "[3] 50.00 ms", 0), expected);
    EXPECT_EQ(refs(5), 2047);
    EXPECT_EQ(refs(6), 0);

    // The speed and its unit: PPS (bit 6) shows the data itself, a linear motor um/s.
    const struct {
        // Without bit 6 the data is divided by ten: 1234 gives 123.4, and -600000 gives -60000
        // with no trailing `.0`. Bit 6 takes precedence over the motor type, as 0x41 with motor 2
        // shows PPS and not um/s.
        uint32_t def;
        int32_t data;
        int motor;
        const char* line;
    } rows[] = {
        {0x01, 1234, 0, "123.4 rpm"},   {0x01, -600000, 1, "-60000 rpm"}, {0x01, 15, 2, "1.5 um/s"},
        {0x41, 1234, 2, "1234 PPS"},    {0x41, -7, 0, "-7 PPS"},          {0x01, 1, 0, "0.1 rpm"},
    };
    KvrGraphviz::SetDisplayDetail(false);
    for (const auto& r : rows) {
        const std::string s = KvrGraphviz::SpeedNode(9, r.def, r.data, "[0] 0", "a", "d", r.motor);
        // Comparing the whole text also proves what is absent: with bit 5 clear there is no edge,
        // and with detail off the texts `a` and `d` are left out.
        EXPECT_EQ(s, opening(9) + TABLE + header("09") + SPEED_TITLE +
                         body("BGCOLOR=\"#BFA1CA\"", F + "DLY=[0] 0 ms</FONT>" + BR + F + r.line + "</FONT>") + CLOSE)
            << r.line;
    }
    // The user's decimal comma.
    IniCfg::bDecimalComma = true;
    EXPECT_NE(KvrGraphviz::SpeedNode(9, 0x01, 3, "[0] 0", "a", "d", 0).find(F + "0,3 rpm</FONT>"), std::string::npos);
}

TEST_F(KvrGraphvizDot, PositionNodes)
{
    // Builds the node without an edge, so the same helper serves both builders; the test appends
    // the edge where one is expected.
    auto node = [](int n, const std::string& nn, const std::string& marks, const std::string& lines) {
        return opening(n) + TABLE + header(nn, marks) + POSITION_TITLE + body("BGCOLOR=\"#A5B9DF\"", lines) + CLOSE;
    };
    // The six lines shown with detail on. The data word is printed as it is, sign included, and
    // the speed text already brings its own unit.
    const std::string lines = F + "DLY=[4] 200 ms</FONT>" + BR + F + "-123456 PUU</FONT>" + BR + F + "REL</FONT>" + BR +
                              F + "[3] 1500.0rpm</FONT>" + BR + F + "Acc=[1] 10.00 ms</FONT>" + BR + F +
                              "Dec=[2] 20.00 ms</FONT>";
    // Type 2 stops: no edge.
    EXPECT_EQ(KvrGraphviz::PositionNode(12, 0x00432172, -123456, "[4] 200", "[3] 1500.0rpm", "[1] 10.00 ms",
                                        "[2] 20.00 ms"),
              node(12, "12", "(I)(O)", lines));
    // Bit 5 is set in 0x72 but means `(O)` for a position path, not "go on" as in a speed path.
    // The untouched counter of path 13 confirms that no edge was counted.
    EXPECT_EQ(refs(13), -1);
    // Type 3 goes on to the next path.
    EXPECT_EQ(KvrGraphviz::PositionNextNode(12, 0x00432163, -123456, "[4] 200", "[3] 1500.0rpm", "[1] 10.00 ms",
                                            "[2] 20.00 ms"),
              node(12, "12", "(O)", lines) + "\nPr_12->Pr_13;");
    EXPECT_EQ(refs(13), 0);

    const char* kinds[4] = {"ABS", "REL", "INC", "CAP"};
    KvrGraphviz::SetDisplayDetail(false);
    // The command sits in bits 6 and 7, so the definitions tried are 0x02, 0x42, 0x82 and 0xC2.
    // With detail off the speed line stays and only Acc and Dec disappear.
    for (uint32_t cmd = 0; cmd < 4; ++cmd) {
        EXPECT_EQ(KvrGraphviz::PositionNode(3, 0x02 | (cmd << 6), 7, "[0] 0", "s", "a", "d"),
                  node(3, "03", "",
                       F + "DLY=[0] 0 ms</FONT>" + BR + F + "7 PUU</FONT>" + BR + F + kinds[cmd] + "</FONT>" + BR + F +
                           "s</FONT>"));
    }
}

TEST_F(KvrGraphvizDot, JumpNodeCountsItsTarget)
{
    const std::string expected = opening(4) + TABLE + header("04", "(I)") + JUMP_TITLE +
                                 body("BGCOLOR=\"#ECBF9E\"", F + "DLY=[1] 5 ms</FONT>" + BR + F + "PR#08</FONT>") +
                                 CLOSE + "\nPr_4->Pr_8;";
    // The target comes from the data argument, not from path 4 plus one, and the edge is written
    // although bit 5 is clear in 0x17. Bit 4 gives the `(I)`.
    EXPECT_EQ(KvrGraphviz::JumpNode(4, 0x00100017, 8, "[1] 5"), expected);
    EXPECT_EQ(refs(8), 0);
    // A second jump to the same path raises its counter from 0 to 1. The comparison covers just
    // the start of the node, since the count is what matters here.
    EXPECT_EQ(KvrGraphviz::JumpNode(5, 0x07, 8, "[0] 0").substr(0, opening(5).size()), opening(5));
    EXPECT_EQ(refs(8), 1);
    // A target beyond the counters is written, never counted.
    const std::string far = KvrGraphviz::JumpNode(6, 0x07, 150, "[0] 0");
    // Compares the tail of the text, so the edge also has to be the last thing in it. Path 150 has
    // no counter, and counting it would go outside the array.
    EXPECT_EQ(far.substr(far.size() - std::string("\nPr_6->Pr_150;").size()), "\nPr_6->Pr_150;");
}

TEST_F(KvrGraphvizDot, WriteNodeDestinationAndSource)
{
    // P5.039 = 9 into ROM, auto: the capture write.
    const std::string expected = opening(7) + TABLE + header("07", "(I)(R)") + WRITE_TITLE +
                                 body("BGCOLOR=\"#9BD3F3\"", F + "DLY=[0] 0 ms</FONT>" + BR + F + "P5.039=0x0009</FONT>") +
                                 CLOSE + "\nPr_7->Pr_8;";
    // 0x00052778 read from the right: type 8, then 7 for bits 4 to 6, which give `(I)`, the edge
    // to the next path and `(R)`. The next byte 0x27 is parameter number 39 and the digit 5 its
    // group, hence `P5.039`.
    EXPECT_EQ(KvrGraphviz::WriteNode(7, 0x00052778, 9, "0x0009", "[0] 0"), expected);
    EXPECT_EQ(refs(8), 0);

    // The second hex digit of the definition holds two fields. Its lower two bits choose the
    // destination: 0 a parameter, 1 the array, where 0xABC is index 2748. Its upper two bits
    // choose the source: 0 a constant, 4 a parameter, 8 the array, C a monitor variable. For a
    // parameter source, data 0x0527 reads as group 5, number 0x27 = 39, and 0x7F0527 gives the
    // same because the higher bits are ignored.
    const struct {
        uint32_t def;
        int32_t data;
        const char* value;
        const char* line;
    } rows[] = {
        {0x00052708, 9, "9", "P5.039=9"},                  // constant into a parameter: the page's text
        {0x010ABC08, -5, "ignored", "Arr[2748]=-5"},       // constant into the array: the data word
        {0x04000508, 0x0527, "", "P0.005=P5.039"},         // parameter source: data bits 8-11 and 0-7
        {0x04000508, 0x7F0527, "", "P0.005=P5.039"},
        {0x08000508, 4095, "", "P0.005=Arr[4095]"},
        {0x0C000508, 0x1A, "", "P0.005=Mon[26]"},
        {0x0210FF08, 3, "", "=3"},                         // destination kinds 2 and 3 show nothing
        {0x0310FF08, 3, "", "=3"},
    };
    for (const auto& r : rows) {
        // The value text is used only for a constant going into a parameter; the array row passes
        // `ignored` to show that the data word is printed instead.
        const std::string s = KvrGraphviz::WriteNode(2, r.def, r.data, r.value, "[0] 0");
        EXPECT_EQ(s, opening(2) + TABLE + header("02") + WRITE_TITLE +
                         body("BGCOLOR=\"#9BD3F3\"", F + "DLY=[0] 0 ms</FONT>" + BR + F + r.line + "</FONT>") + CLOSE)
            << r.line;
    }
}

TEST_F(KvrGraphvizDot, IndexPositionNode)
{
    const std::string expected =
        opening(20) + TABLE + header("20", "(I)(O)") + INDEX_TITLE +
        body("BGCOLOR=\"#A5B9DF\"", F + "DLY=[0] 0 ms</FONT>" + BR + F + "3 / 8 PUU</FONT>" + BR + F +
                                        "Dir=[2]Shortest</FONT>" + BR + F + "Speed=[1] 20.0rpm</FONT>" + BR + F +
                                        "Acc=[0] 1.00 ms</FONT>" + BR + F + "Dec=[0] 2.00 ms</FONT>") +
        CLOSE + "\n Pr_20->Pr_21;";
    // The low byte 0xBA is type A with bits 4 and 5 set for `(I)(O)` and 2 in bits 6 and 7 for
    // `Shortest`. The position comes from the data and the 8 after the slash from the range text.
    // Unlike the other path edges, this one has a blank after the newline.
    EXPECT_EQ(KvrGraphviz::IndexPositionNode(20, 0x040100BA, 3, "8", "[0] 0", "[1] 20.0rpm", "[0] 1.00 ms",
                                             "[0] 2.00 ms"),
              expected);
    // The edge counts as a reference to path 21 even though it is written in a different form.
    EXPECT_EQ(refs(21), 0);

    // Direction 3 has no name, so the line ends right after `Dir=`. With detail off the speed line
    // goes too, whereas a position node keeps it.
    const char* dirs[4] = {"[0]Forward", "[1]Reverse", "[2]Shortest", ""};
    KvrGraphviz::SetDisplayDetail(false);
    for (uint32_t d = 0; d < 4; ++d) {
        EXPECT_EQ(KvrGraphviz::IndexPositionNode(1, 0x0A | (d << 6), 0, "8", "[0] 0", "s", "a", "d"),
                  opening(1) + TABLE + header("01") + INDEX_TITLE +
                      body("BGCOLOR=\"#A5B9DF\"", F + "DLY=[0] 0 ms</FONT>" + BR + F + "0 / 8 PUU</FONT>" + BR + F +
                                                      "Dir=" + dirs[d] + "</FONT>") +
                      CLOSE);
    }
}

TEST_F(KvrGraphvizDot, StatementNodeBranches)
{
    auto node = [](int n, const std::string& nn, const std::string& marks, const std::string& s,
                   const std::string& time) {
        // Edges are left out here because they depend on the branch targets; each row of the table
        // lists its own.
        return opening(n) + TABLE + header(nn, marks) + STATEMENT_TITLE +
               body("BGCOLOR=\"#BC9B9C\"", F + s + "</FONT>" + BR + F + "Exe.Time=" + time + "us</FONT>") + CLOSE;
    };
    // The target text is hexadecimal: the low byte is the path for true and the high byte the one
    // for false. In `FF05` true is 5, and FF means the path after this one. In `6405` the 0x64 is
    // 100, which stops. In `0A63` true is 0x63 = 99 and false is 10, the path itself. An empty
    // text means no condition. The times keep five significant digits before two decimals are
    // shown: 1234.567 becomes 1234.60, and 123456 falls into exponent form.
    const struct {
        int n;
        uint32_t def;
        double time;
        const char* target;
        const char* timeText;
        const char* edges;
    } rows[] = {
        // true to PR#5, false to the next path: both written, so no "next" even with bit 5
        {3, 0x3B, 12.5, "FF05", "12.50", "\nPr_3->Pr_5[label=true];\nPr_3->Pr_4[style=dashed, label=false];"},
        // false target 100 (stop) is not written: "next" follows
        {3, 0x2B, 0.004, "6405", "0.00", "\nPr_3->Pr_5[label=true];\nPr_3->Pr_4[label=next];"},
        {3, 0x1B, -1, "6405", "-1.00", "\nPr_3->Pr_5[label=true];"},
        // no condition
        {8, 0x2B, 1234.567, "", "1234.60", "\nPr_8->Pr_9[label=next];"},
        {8, 0x0B, 99999.4, "", "99999.00", ""},
        {8, 0x0B, 123456.0, "", "1.2346e+05", ""},
        // 255 on the last path is path 100: beyond the counters, not written
        {99, 0x2B, 1, "FFFF", "1.00", "\nPr_99->Pr_100[label=next];"},
        {99, 0x0B, 1, "ff00", "1.00", "\nPr_99->Pr_0[label=true];"},
        {10, 0x0B, 1, "0A63", "1.00", "\nPr_10->Pr_99[label=true];\nPr_10->Pr_10[style=dashed, label=false];"},
    };
    for (const auto& r : rows) {
        const std::string nn = KvrGraphviz::PathNoText(r.n);
        // The last argument is the statement number, shown as `S2`. The expected mark is worked
        // out from bit 4 because the table mixes definitions with and without it.
        EXPECT_EQ(KvrGraphviz::StatementNode(r.n, r.def, r.time, r.target, 2),
                  node(r.n, nn, (r.def & 0x10) ? "(I)" : "", "S2", r.timeText) + r.edges)
            << r.target << " on " << r.n;
    }
    IniCfg::bDecimalComma = true;
    // Statement number -1 is printed as it is, and the decimal comma reaches the execution time:
    // -1 becomes `-1,00`.
    EXPECT_NE(KvrGraphviz::StatementNode(1, 0x0B, -1, "", -1).find(F + "S-1</FONT>" + BR + F + "Exe.Time=-1,00us</FONT>"),
              std::string::npos);
}

TEST_F(KvrGraphvizDot, StatementTargetThatIsNoHexNumberIsRaised)
{
    // Each text breaks the format in its own way: a letter beyond F, a `0x` prefix, a blank before
    // or after, a sign, and nine digits, which exceed 32 bits.
    for (const char* bad : {"G1", "0x12", " 12", "-1", "12 ", "123456789"}) {
        // The counters are reset on every pass so that the check after the catch speaks for this
        // text alone.
        KvrGraphviz::ResetPathRefs();
        try {
            KvrGraphviz::StatementNode(4, 0x0B, 1, bad, 0);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const platform::app_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + bad + "' is not a valid integer value");
        }
        // The target must be converted before the node is counted; otherwise a failed call would
        // leave path 4 marked as drawn.
        EXPECT_EQ(refs(4), -1) << bad;
    }
    auto in = motion_test::empty_program(false);
    in->paths[4].def = 0x0B;
    in->paths[4].targetText = "zz";
    // BuildDocument lets the error through to its caller instead of skipping the path or returning
    // a partial chart.
    EXPECT_THROW(KvrGraphviz::BuildDocument(*in), platform::app_error);
}

TEST_F(KvrGraphvizDot, EmptyBuildersOfTheUndrawnTypes)
{
    // All bits above the type digit are set, including those that give other types their marks and
    // next-path edge. The builders must still return nothing and leave the path uncounted, so that
    // a reference to it produces an undefined node.
    for (int n : {1, 50, 99}) {
        EXPECT_EQ(KvrGraphviz::LinearNode(n, 0xFFFFFFF4, 1), "");
        EXPECT_EQ(KvrGraphviz::FeedRateNode(n, 0xFFFFFFF5, 1), "");
        EXPECT_EQ(KvrGraphviz::GCodeNode(n, 0xFFFFFFFD, 1), "");
        EXPECT_EQ(KvrGraphviz::HelicalNode(n, 0xFFFFFFFE, 1), "");
        EXPECT_EQ(KvrGraphviz::CircularNode(n, 0xFFFFFFFF, 1), "");
        EXPECT_EQ(refs(n), -1);
    }
}

TEST_F(KvrGraphvizDot, EventNodesAndTheirEdges)
{
    // Digits from the lowest: P5.098 1, 0, 13, 14; P5.099 15, 2, 0, 1.
    const std::string expected =
        EVENTS +
        "\n OnEvents:on1->Pr_51[style=bold color=\"#6D893D\" fontcolor=\"#6D893D\" label=\"1\"];"
        "\n OffEvents:off2->Pr_52[style=bold color=\"#036F99\" fontcolor=\"#036F99\" label=\"2\"];"
        "\n OnEvents:on3->Pr_63[style=bold color=\"#6D893D\" fontcolor=\"#6D893D\" label=\"3\"];"
        "\n OffEvents:off4->Pr_51[style=bold color=\"#036F99\" fontcolor=\"#036F99\" label=\"4\"];";
    // A digit from 1 to 13 leads to path 50 plus the digit: 1 to 51, 2 to 52, 13 to 63. The digits
    // 0, 14 and 15 draw no edge. Only the four lowest digits are read, so the FFFF above them has
    // no effect. For each event the on edge comes before the off edge.
    EXPECT_EQ(KvrGraphviz::EventNodes(0xFFFFED01, 0x102F), expected);
    // Two events lead to path 51, which takes its counter from -1 to 1.
    EXPECT_EQ(refs(51), 1);
    EXPECT_EQ(refs(52), 0);
    EXPECT_EQ(refs(63), 0);
    // Digit 0 means no path; it must not be taken as 50 + 0.
    EXPECT_EQ(refs(50), -1);
    EXPECT_EQ(KvrGraphviz::EventNodes(0, 0), EVENTS);
    // On before off for the same event.
    EXPECT_EQ(KvrGraphviz::EventNodes(0x1, 0x1),
              EVENTS + "\n OnEvents:on1->Pr_51[style=bold color=\"#6D893D\" fontcolor=\"#6D893D\" label=\"1\"];"
                       "\n OffEvents:off1->Pr_51[style=bold color=\"#036F99\" fontcolor=\"#036F99\" label=\"1\"];");
}

TEST_F(KvrGraphvizDot, TriggerListsTwoPathsALine)
{
    // The index is the path number and the sign decides the list: positive for a write, negative
    // for a statement, 0 for neither. The size of the value does not matter here, as 5 is listed
    // just like 1.
    KvrGraphviz::TriggerList list{};
    list[3] = 1;
    list[7] = 5;
    list[12] = 1;
    list[20] = -1;
    list[0] = 1;  // entry 0 is never read
    // A break follows every second path and each path keeps its trailing comma. Three paths
    // therefore end without a break.
    EXPECT_EQ(KvrGraphviz::PathListText(list, "<BR/>", true), "PR#03, PR#07, <BR/>PR#12, ");
    EXPECT_EQ(KvrGraphviz::PathListText(list, "<BR/>", false), "PR#20, ");
    list[99] = -3;
    // Path 99 is the last entry read. With exactly two paths the text ends in the separator, which
    // a caller must expect.
    EXPECT_EQ(KvrGraphviz::PathListText(list, "|", false), "PR#20, PR#99, |");
    EXPECT_EQ(KvrGraphviz::PathListText(empty_list(), "<BR/>", true), "");
}

TEST_F(KvrGraphvizDot, CaptureAndCompareNodes)
{
    KvrGraphviz::TriggerList list{};
    list[3] = 1;
    list[4] = -1;
    EXPECT_EQ(KvrGraphviz::CaptureNode(list),
              trigger("Capture", CAPTURE_TITLE, lists("PR#03, ", "PR#04, ")) + CAPTURE_EDGE);
    EXPECT_EQ(KvrGraphviz::CompareNode(list),
              trigger("Compare", COMPARE_TITLE, lists("PR#03, ", "PR#04, ")) + COMPARE_EDGE);
    // The fixed edges count as references, so a chart in which paths 50 and 45 are not defined
    // still gets nodes for them.
    EXPECT_EQ(refs(50), 0);
    EXPECT_EQ(refs(45), 0);
    // Without detail only the title row.
    KvrGraphviz::SetDisplayDetail(false);
    // The edge remains when the lists go; detail affects the node's content only.
    EXPECT_EQ(KvrGraphviz::CaptureNode(list), trigger("Capture", CAPTURE_TITLE, "") + CAPTURE_EDGE);
    EXPECT_EQ(KvrGraphviz::CompareNode(list), trigger("Compare", COMPARE_TITLE, "") + COMPARE_EDGE);
}

TEST_F(KvrGraphvizDot, ECamNodeGathersWritePathsByTarget)
{
    KvrGraphviz::TriggerList ecam{};
    // The part above the low 16 bits is the target path: 0x00050001 leads to path 5, 0x0063 to 99
    // and 0x0064 to 100. Targets from 1 to 99 get an edge, and a negative entry goes to the
    // statement list without one.
    ecam[2] = 0x00050001;
    ecam[9] = 0x00050001;
    ecam[4] = 0x00630001;   // target 99
    ecam[6] = 0x00000001;   // target 0: listed, no edge
    ecam[8] = 0x00640001;   // target 100: listed, no edge
    ecam[11] = -5;          // a statement
    const std::string expected =
        trigger("ECam", ECAM_TITLE, lists("PR#02, PR#04, <BR/>PR#06, PR#08, <BR/>PR#09, ", "PR#11, ")) +
        "\n ECam->Pr_5[style=dashed color=\"#474443\" fontcolor=\"#474443\" label=\"PR#02, PR#09\"];"
        "\n ECam->Pr_99[style=dashed color=\"#474443\" fontcolor=\"#474443\" label=\"PR#04\"];";
    // Paths 2 and 9 share target 5, so they are merged into one edge labelled `PR#02, PR#09`,
    // without the trailing comma that the lists keep. Edges follow the order of their targets.
    EXPECT_EQ(KvrGraphviz::ECamNode(ecam), expected);
    // E-CAM edges are no references.
    EXPECT_EQ(refs(5), -1);
    EXPECT_EQ(refs(99), -1);
    KvrGraphviz::SetDisplayDetail(false);
    EXPECT_EQ(KvrGraphviz::ECamNode(empty_list()), trigger("ECam", ECAM_TITLE, ""));
}

TEST_F(KvrGraphvizDot, UndefinedNodesForPathsReferredToButNotDefined)
{
    KvrGraphviz::JumpNode(3, 0x07, 0, "[0] 0");    // refers to 0 (undefined)
    KvrGraphviz::JumpNode(4, 0x07, 3, "[0] 0");    // refers to 3 (defined)
    KvrGraphviz::JumpNode(5, 0x07, 42, "[0] 0");   // refers to 42 twice
    KvrGraphviz::JumpNode(6, 0x07, 42, "[0] 0");
    KvrGraphviz::JumpNode(7, 0x07, 420, "[0] 0");  // beyond the counters
    // The counters now stand at 0 for path 0, 1 for path 42 and 2048 for path 3. Only paths with a
    // reference but no node appear, each once however often it is named, in rising order. Path 420
    // leaves no trace.
    EXPECT_EQ(KvrGraphviz::UndefinedPathNodes(), undefined_node(0, "00") + undefined_node(42, "42"));
}

// The first documented edge case: nothing defined, a homing method up to 10.
TEST_F(KvrGraphvizDot, DocumentOfAProgramWithoutPaths)
{
    // The expected text fixes the order of the parts: homing, trigger cluster, events, capture,
    // compare, E-CAM, undefined paths, index cluster. Paths 45 and 50 appear as undefined although
    // the program is empty, because the compare and capture edges refer to them.
    auto in = motion_test::empty_program(false);
    const std::string expected =
        "digraph PR_Procedure { nodesep=.05; rankdir=LR; node [shape=record,width=.1,height=.1];"
        " edge [color=\"#B6B6B7\"];"
        "\nPr_0 [shape=none, margin=0, fontsize=11, href=\"#Home_0\", label=<" +
        TABLE + header("00") +
        title("BGCOLOR=\"#38917D\"", "<FONT fontname=\"Arial\" Style=\"Bold\" COLOR=\"white\">Homing</FONT>") +
        body("BGCOLOR=\"#A1D5CD\"", FB + "2:F_ORG<FONT COLOR=\"red\">Z</FONT></FONT>" + BR + FB + "Offset=0</FONT>") +
        CLOSE + " edge [color=black]; " +
        " subgraph cluster0 {style=bold color=\"#B6B6B7\"; label=\"Trigger\" OnEvents; OffEvents; Capture; Compare; "
        "ECam;}" +
        EVENTS + trigger("Capture", CAPTURE_TITLE, "") + CAPTURE_EDGE + trigger("Compare", COMPARE_TITLE, "") +
        COMPARE_EDGE + trigger("ECam", ECAM_TITLE, "") + undefined_node(45, "45") + undefined_node(50, "50") +
        " subgraph cluster1 {style=bold color=\"#B6B6B7\"; label=\"Index Position List [ 100000 ]\" " + "}" + "} ";
    // Set to the opposite of the program's own flag, so the comparison fails if BuildDocument uses
    // the earlier setting instead of the one it is given.
    KvrGraphviz::SetDisplayDetail(true);
    EXPECT_EQ(KvrGraphviz::BuildDocument(*in), expected);
    EXPECT_FALSE(KvrGraphviz::DisplayDetail) << "the document's own detail flag";

    // The same with detail: the homing detail lines and the empty trigger lists.
    in->detail = true;
    const std::string detailed = KvrGraphviz::BuildDocument(*in);
    EXPECT_NE(detailed.find(FB + "Speed2=20.0</FONT>"), std::string::npos);
    // Empty lists still show both headings with detail on, unlike the bare title row above.
    EXPECT_NE(detailed.find(trigger("Capture", CAPTURE_TITLE, lists("", ""))), std::string::npos);
}

TEST_F(KvrGraphvizDot, DocumentPathsByTypeAndReferences)
{
    auto in = motion_test::empty_program(false);
    in->pathCount = 99;
    in->paths[1] = chart_path(0x21, 100);           // speed, auto: to PR#2
    in->paths[2] = chart_path(0x07, 60);            // jump to PR#60 (undefined)
    in->paths[3] = chart_path(0x07, 1);             // jump to PR#1 (defined)
    in->paths[4] = chart_path(0x04, 1);                      // types without a node
    in->paths[5] = chart_path(0x05, 1);
    in->paths[6] = chart_path(0x06, 1);
    in->paths[9] = chart_path(0x09, 1);
    in->paths[12] = chart_path(0x0C, 1);
    in->paths[13] = chart_path(0x0D, 1);
    in->paths[14] = chart_path(0x0E, 1);
    in->paths[15] = chart_path(0x0F, 1);
    in->paths[99] = chart_path(0x21, 5);            // speed, auto on the last path: to Pr_100
    // Path 99 goes on to path 100, which has no counter: the edge is written, but no node is made
    // for its target.
    const std::string doc = KvrGraphviz::BuildDocument(*in);
    for (int n : {1, 2, 3, 99}) EXPECT_NE(doc.find(opening(n)), std::string::npos) << n;
    // An undefined node begins with the same text, so this rules out both a drawn node and a
    // placeholder for these paths.
    for (int n : {4, 5, 6, 9, 12, 13, 14, 15}) EXPECT_EQ(doc.find(opening(n)), std::string::npos) << n;
    EXPECT_NE(doc.find("\nPr_99->Pr_100;"), std::string::npos);
    EXPECT_NE(doc.find(undefined_node(60, "60")), std::string::npos);
    EXPECT_EQ(doc.find(undefined_node(1, "01")), std::string::npos);
    EXPECT_EQ(doc.find(undefined_node(2, "02")), std::string::npos);
    EXPECT_EQ(doc.find("Pr_100 ["), std::string::npos);
    // -1 + 2048 for the node + 1 for the jump from path 3.
    EXPECT_EQ(refs(1), 2048);  // own node + one jump
    EXPECT_EQ(refs(60), 0);

    // A model of 63 paths draws paths 1 to 63 only; references beyond still make nodes.
    in->pathCount = 63;
    // The path count limits which paths are drawn, not which can be referred to: path 80 lies
    // beyond 63 but still gets its placeholder. Path 99 is still filled in, yet neither its node
    // nor its edge to path 100 may appear.
    in->paths[10] = chart_path(0x07, 80);
    const std::string doc63 = KvrGraphviz::BuildDocument(*in);
    EXPECT_EQ(doc63.find(opening(99)), std::string::npos);
    EXPECT_NE(doc63.find(undefined_node(80, "80")), std::string::npos);
    EXPECT_EQ(doc63.find("Pr_100"), std::string::npos);
}

TEST_F(KvrGraphvizDot, DocumentStatementBranchesToDefinedPaths)
{
    auto in = motion_test::empty_program(false);
    in->paths[1] = chart_path(0x02, 0);
    in->paths[2] = chart_path(0x02, 0);
    in->paths[3] = chart_path(0x2B);
    in->paths[3].targetText = "0102";  // true PR#2, false PR#1: both defined
    in->paths[4] = chart_path(0x2B);
    in->paths[4].targetText = "FA02";  // false target 250: stop
    const std::string doc = KvrGraphviz::BuildDocument(*in);
    // Ending the search text with the opening of path 4 proves that nothing, in particular no
    // `next` edge, stands between the false edge and the following node.
    EXPECT_NE(doc.find("\nPr_3->Pr_2[label=true];\nPr_3->Pr_1[style=dashed, label=false];" + opening(4)),
              std::string::npos);
    // 0xFA is 250, not a path, so the false edge is missing and bit 5 supplies the `next` edge
    // instead.
    EXPECT_NE(doc.find("\nPr_4->Pr_2[label=true];\nPr_4->Pr_5[label=next];"), std::string::npos);
    EXPECT_EQ(doc.find("\nPr_3->Pr_4[label=next]"), std::string::npos);
    // Path 5 is named only by that `next` edge, so its placeholder shows that such an edge is
    // counted as well.
    EXPECT_NE(doc.find(undefined_node(5, "05")), std::string::npos);
}

TEST_F(KvrGraphvizDot, IndexPositionCluster)
{
    const std::string head = " subgraph cluster1 {style=bold color=\"#B6B6B7\"; label=\"Index Position List [ 8 ]\" ";
    auto in = motion_test::empty_program(false);
    in->indexRangeText = "8";
    // The flag alone puts a path into the cluster; this test gives no path a definition. A single
    // member gets no edge, since there is nothing to link it to.
    in->indexPosition[7] = true;
    std::string doc = KvrGraphviz::BuildDocument(*in);
    // Compares everything from the cluster to the end of the document, closing braces included. If
    // the cluster were missing, substr would throw rather than compare an empty text.
    EXPECT_EQ(doc.substr(doc.find(" subgraph cluster1")), head + "\n Pr_7; " + "}" + "} ");

    // From the second member on, each is linked to the one before it, and a last edge leads back
    // to the first. With two members that gives both 7 to 30 and 30 to 7.
    in->indexPosition[30] = true;
    doc = KvrGraphviz::BuildDocument(*in);
    EXPECT_EQ(doc.substr(doc.find(" subgraph cluster1")),
              head + "\n Pr_7; " + "\n Pr_30; Pr_7 -> Pr_30[dir=both, color=\"#1D4497\"]; " +
                  "Pr_30 -> Pr_7[dir=both, color=\"#1D4497\"];" + "}" + "} ");

    // A third member moves the closing edge: the ring now runs 7, 30, 99 and back to 7, with no
    // edge left from 30 to 7.
    in->indexPosition[99] = true;
    doc = KvrGraphviz::BuildDocument(*in);
    EXPECT_EQ(doc.substr(doc.find(" subgraph cluster1")),
              head + "\n Pr_7; " + "\n Pr_30; Pr_7 -> Pr_30[dir=both, color=\"#1D4497\"]; " +
                  "\n Pr_99; Pr_30 -> Pr_99[dir=both, color=\"#1D4497\"]; " +
                  "Pr_99 -> Pr_7[dir=both, color=\"#1D4497\"];" + "}" + "} ");
}

TEST_F(KvrGraphvizDot, DetailChangesNodesButNotEdges)
{
    // Collects, for every arrow, the text from the start of its line to the next semicolon.
    // Attributes and labels are therefore compared too, not just the two ends, and so is the order
    // of the edges.
    auto edges_of = [](const std::string& doc) {
        std::string out;
        for (size_t p = doc.find("->"); p != std::string::npos; p = doc.find("->", p + 2)) {
            const size_t start = doc.rfind('\n', p);
            out += doc.substr(start, doc.find(';', p) - start) + "|";
        }
        return out;
    };
    const std::string on = KvrGraphviz::BuildDocument(*motion_test::full_program(true));
    const std::string off = KvrGraphviz::BuildDocument(*motion_test::full_program(false));
    // The documents must differ as a whole; otherwise equal edges would prove nothing about the
    // detail flag.
    EXPECT_NE(on, off);
    EXPECT_EQ(edges_of(on), edges_of(off));
    EXPECT_EQ(off.find("Acc="), std::string::npos);
    EXPECT_EQ(off.find(">Write<BR/>"), std::string::npos);
    EXPECT_NE(on.find("Acc="), std::string::npos);
    EXPECT_NE(on.find(">Write<BR/>"), std::string::npos);
}

// A write of P5.088 whose value has target byte 0 is listed but draws no E-CAM edge.
TEST_F(KvrGraphvizDot, ECamWriteWithoutTargetIsListedOnly)
{
    // Detail has to be on, because the list that the test looks for is left out without it.
    auto in = motion_test::empty_program(true);
    // 0x55808 is type 8 with parameter number 0x58 = 88 in group 5. The E-CAM entry is filled in
    // separately below, as the node is drawn from that list.
    in->paths[6] = chart_path(0x55808, 0x0001);
    in->paths[6].valueText = "1";
    in->ecam[6] = 0x0001;
    const std::string doc = KvrGraphviz::BuildDocument(*in);
    // The value 0x0001 is positive, which lists path 6 as a write, but its upper half is 0, which
    // names no target.
    EXPECT_NE(doc.find(lists("PR#06, ", "")), std::string::npos);
    EXPECT_EQ(doc.find("ECam->"), std::string::npos);
}

} // namespace
