// The flow chart's DOT document: the node and edge builders and the writer of the whole
// document from what the flow-chart page reads. Numbers are formatted with std::to_chars,
// so no C locale setting can change a digit or a separator; only the user's decimal-comma
// setting does, for floating-point values.
#include "Motion/KvrGraphviz.h"

#include "app/IniCfg.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <vector>

// Turns the values read for a PR program into the text of one DOT document. BuildDocument sets the
// detail switch, resets PathRefs and appends the builders' texts in order; the path builders share
// path_node for the table and edge for arrows. These two helpers also keep PathRefs, so
// UndefinedPathNodes can tell at the end which paths were pointed at but never drawn. It must
// therefore run after the path and trigger builders. The counters and the detail switch are
// static, so two documents must not be built at the same time.
bool KvrGraphviz::DisplayDetail = false;
// The zeros hold only until the first ResetPathRefs. A counter of 0 already reads as "referred to,
// not defined", so builders called outside BuildDocument need that reset first, or
// UndefinedPathNodes draws a grey node for each untouched path.
int32_t KvrGraphviz::PathRefs[100] = {};

namespace {

std::string int_text(long long v)
{
    // The longest 64-bit value takes 20 characters with its sign. to_chars writes no terminating
    // zero, so the string is built from the end pointer it returns.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// At least `digits` digits, zero-padded after the sign (the "%.2d" / "%.3d" forms).
std::string padded_text(long long v, size_t digits)
{
    // The sign is taken off first so that the zeros go between it and the digits: -5 with two
    // digits gives -05. The argument is wider than the int values passed in, so negating the
    // lowest int does not overflow.
    std::string s = int_text(v < 0 ? -v : v);
    if (s.size() < digits) s.insert(0, digits - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

// Replaces every point, so it takes a single formatted number and not a whole line of text. It
// comes last in the formatters, because fixed2_text still searches for the point.
std::string with_decimal_separator(std::string s)
{
    if (IniCfg::Is_Decimal_Comma()) std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// General format, 15 significant digits: 3 x 0.1 shows as 0.3.
std::string float_text(double v)
{
    // With 15 digits the rounding error of a product stays hidden: 3 * 0.1 is stored as
    // 0.30000000000000004 and comes out as 0.3.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return with_decimal_separator(std::string(buf, r.ptr));
}

// Fixed with two decimals, but never more than five significant digits (1234.567 shows as
// 1234.60); a value with more than five integer digits comes out in exponent form.
std::string fixed2_text(double v)
{
    // Large enough for the fixed form of any double, which can have 309 digits before the point.
    char buf[400];
    // Infinity and NaN have no digits to count, so they leave before the steps that look for a
    // point and append zeros.
    if (!std::isfinite(v)) {
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    }
    const double a = std::fabs(v);
    // The number of decimals shrinks as the integer part grows: 12.345 keeps two, 1234.567 one
    // (1234.6), 12345.6 none (12346). The zeros added further down bring the text back to two
    // decimals.
    const int decimals = a < 1000 ? 2 : a < 10000 ? 1 : 0;
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string s(buf, r.ptr);
    const size_t point = s.find('.');
    // Counted on the rounded text and not on the value, because rounding can add a digit: 99999.7
    // becomes 100000, has six digits and takes the exponent form, 1e+05. The minus sign is not a
    // digit.
    const size_t intDigits = (point == std::string::npos ? s.size() : point) - (s[0] == '-' ? 1 : 0);
    if (intDigits > 5) {
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 5);
        return with_decimal_separator(std::string(buf, r.ptr));
    }
    // Padding comes before the separator is exchanged, so the appended point of .00 also becomes a
    // comma when the user has chosen one.
    if (decimals == 1) s += "0";
    if (decimals == 0) s += ".00";
    return with_decimal_separator(s);
}

bool def_bit(uint32_t def, unsigned b) { return (def >> b) & 1u; }

// Adds 2048 to a counter that starts at -1, which lifts a drawn path to 2047 or more. That is
// beyond the 0 to 255 range of undefined paths, however the node and the edges to it are ordered.
void add_own_node(int n)
{
    if (n >= 0 && n <= 99) KvrGraphviz::PathRefs[n] += 2048;
}

// The range check is needed because targets come straight from data words: a jump can name any
// 32-bit number, and the path after 99 is 100. Such a target is not counted and so gets no grey
// node.
void add_reference(long long k)
{
    if (k >= 0 && k <= 99) KvrGraphviz::PathRefs[k] += 1;
}

// "\nPr_<from>->Pr_<to>" and the tail; counts a reference to `to`.
std::string edge(int from, long long to, const char* tail, const char* lead = "\nPr_")
{
    add_reference(to);
    return lead + int_text(from) + "->Pr_" + int_text(to) + tail;
}

const char* const TABLE_OPEN =
    "<TABLE BORDER=\"1\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"4\" BGCOLOR=\"#474443\">";
const char* const BODY_FONT = "<FONT fontname=\"Arial\" COLOR=\"black\">";
const char* const HOMING_BODY_FONT = "<FONT fontname=\"Arial\" Style=\"Bold\" COLOR=\"black\">";

// Leaves the HTML label open after "label=<". Whoever uses it must add the table and close both
// with "</TABLE>>];", as path_node and UndefinedPathNodes do.
std::string node_opening(int n)
{
    return "\nPr_" + int_text(n) + " [shape=none, margin=0, fontsize=11, href=\"#Pr_" + int_text(n) + "\", label=<";
}

std::string header_row(int n, const std::string& marks)
{
    return "\n<TR><TD BGCOLOR=\"#474443\"><FONT COLOR=\"#B6B6B7\">PR#" + KvrGraphviz::PathNoText(n) + marks +
           "</FONT></TD></TR>";
}

// The colours are whole BGCOLOR attributes, placed inside a TD tag; the title is the finished
// content of its cell. All three point to string literals, so a style owns nothing and can be
// copied freely.
struct Node_Style {
    const char* titleColour;
    const char* titleFont;
    const char* bodyColour;
};

const Node_Style SPEED_STYLE{"BGCOLOR=\"#714588\"", "<FONT fontname=\"Arial\" COLOR=\"white\">Speed</FONT>",
                             "BGCOLOR=\"#BFA1CA\""};
const Node_Style POSITION_STYLE{"BGCOLOR=\"#1D4497\"", "<FONT fontname=\"Arial\" COLOR=\"white\">Position</FONT>",
                                "BGCOLOR=\"#A5B9DF\""};
const Node_Style JUMP_STYLE{"BGCOLOR=\"#D37128\"", "<FONT fontname=\"Arial\" COLOR=\"white\">Jump</FONT>",
                            "BGCOLOR=\"#ECBF9E\""};
const Node_Style WRITE_STYLE{"BGCOLOR=\"#0883C3\"", "<FONT fontname=\"Arial\" COLOR=\"white\">Write</FONT>",
                             "BGCOLOR=\"#9BD3F3\""};
const Node_Style INDEX_STYLE{"BGCOLOR=\"#1D4497\"",
                             "<FONT fontname=\"Arial\" COLOR=\"white\">Index Position</FONT>", "BGCOLOR=\"#A5B9DF\""};
const Node_Style STATEMENT_STYLE{"BGCOLOR=\"#A93033\"",
                                 "<FONT fontname=\"Arial\" COLOR=\"white\">Statement</FONT>", "BGCOLOR=\"#BC9B9C\""};
const Node_Style HOMING_STYLE{"BGCOLOR=\"#38917D\"",
                              "<FONT fontname=\"Arial\" Style=\"Bold\" COLOR=\"white\">Homing</FONT>",
                              "BGCOLOR=\"#A1D5CD\""};

// A path node from its opening, header marks and complete body lines; counts the node.
std::string path_node(const std::string& opening, int n, const std::string& marks, const Node_Style& style,
                      const std::vector<std::string>& lines)
{
    add_own_node(n);
    std::string s = opening + TABLE_OPEN + header_row(n, marks);
    s += "\n<TR><TD ";
    s += style.titleColour;
    s += ">";
    s += style.titleFont;
    s += "</TD></TR>";
    s += "\n<TR><TD ";
    s += style.bodyColour;
    s += ">";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) s += "\n<BR/>";
        s += lines[i];
    }
    s += "\n</TD></TR>";
    s += "\n</TABLE>>];";
    return s;
}

std::string line(const std::string& text) { return BODY_FONT + text + "</FONT>"; }
// The inner parentheses make a std::string first; without them two character pointers would be
// added, which does not compile. The same grouping recurs in the other lines that start with a
// font constant.
std::string delay_line(const std::string& delayText) { return BODY_FONT + ("DLY=" + delayText) + " ms</FONT>"; }

std::string ins_mark(uint32_t def) { return def_bit(def, 4) ? "(I)" : ""; }
// Bit 5 is the (O) mark only for position and index-position paths. Speed, write and statement
// paths use the same bit for the edge to the next path and therefore take ins_mark alone.
std::string ins_ovlp_marks(uint32_t def) { return ins_mark(def) + (def_bit(def, 5) ? "(O)" : ""); }

// Shared by types 2 and 3, which differ only in the edge that PositionNextNode adds.
std::string position_node(int n, uint32_t def, int32_t data, const std::string& delayText,
                          const std::string& speedText, const std::string& accText, const std::string& decText)
{
    static const char* const cmd[4] = {"ABS", "REL", "INC", "CAP"};
    std::vector<std::string> lines{delay_line(delayText), BODY_FONT + int_text(data) + " PUU</FONT>",
                                   line(cmd[(def >> 6) & 3]), line(speedText)};
    if (KvrGraphviz::DisplayDetail) {
        lines.push_back(line("Acc=" + accText));
        lines.push_back(line("Dec=" + decText));
    }
    return path_node(node_opening(n), n, ins_ovlp_marks(def), POSITION_STYLE, lines);
}

// Needs x from 0 to 10, which HomingNode checks before it calls; both the name table and the digit
// string are indexed with it. The red part of the text shows what y selects.
std::string homing_method_text(int x, int y)
{
    static const char* const names[11] = {"PL",  "NL",  "F_ORG", "R_ORG",  "F_Z",   "R_Z",
                                          "F_ORG", "R_ORG", "CUR",  "F_BUMP", "R_BUMP"};
    const std::string name = names[x];
    std::string s(1, "0123456789A"[x]);
    s += ":";
    // Here the whole name stays black and a red Z follows it: x = 2, y = 0 gives "2:F_ORG" and Z.
    // In the remaining cases the last part of the name itself turns red.
    if ((y == 0 && x != 4 && x != 5 && x != 8) || (y == 1 && x != 9 && x != 10))
        return s + name + "<FONT COLOR=\"red\">Z</FONT>";
    const size_t cut = name.rfind('_');
    // Without an underscore the cut is at 0 and the whole name is red, as for CUR with y = 0. For
    // x = 2, y = 2 the text splits into "F_" in black and "ORG" in red.
    const size_t last = cut == std::string::npos ? 0 : cut + 1;
    return s + name.substr(0, last) + "<FONT COLOR=\"red\">" + name.substr(last) + "</FONT>";
}

// A trigger node: its opening, title row and, with detail, the write and statement lists.
std::string trigger_node(const char* opening, const char* titleRow, const KvrGraphviz::TriggerList& list)
{
    std::string s = opening;
    s += "\n <TABLE BORDER=\"1\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"4\"  BGCOLOR=\"#474443\">";
    s += titleRow;
    if (KvrGraphviz::DisplayDetail) {
        s += "\n <TR><TD BGCOLOR=\"#9BD3F3\">Write<BR/>" + KvrGraphviz::PathListText(list, "<BR/>", true) +
             "\n </TD></TR>";
        s += "\n <TR><TD BGCOLOR=\"#BC9B9C\">Statement<BR/>" + KvrGraphviz::PathListText(list, "<BR/>", false) +
             "\n </TD></TR>";
    }
    s += "\n </TABLE>>];";
    return s;
}

// The jump word of a condition, read as a hexadecimal number.
int jump_word(const std::string& text)
{
    int v = 0;
    // The digits are checked before the prefix is put on, so a sign, a space or a second 0x in the
    // text is refused here and does not depend on how the parser treats it.
    const bool hex_digits_only = std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    if (!hex_digits_only || !platform::parse_int_text("0x" + text, v))
        throw platform::app_error("'" + text + "' is not a valid integer value");
    return v;
}

} // namespace

void KvrGraphviz::SetDisplayDetail(bool detail) { DisplayDetail = detail; }

// -1 and not 0, so that a path nobody mentions stays negative while a single reference brings its
// counter to 0.
void KvrGraphviz::ResetPathRefs() { std::fill(std::begin(PathRefs), std::end(PathRefs), -1); }

std::string KvrGraphviz::PathNoText(int n) { return padded_text(n, 2); }

std::string KvrGraphviz::HomingNode(uint32_t def, int32_t origin, const std::string& speed1Text,
                                    const std::string& speed2Text, int x, int y)
{
    // Returning here also leaves PathRefs alone. Path 0 then counts as not defined, and a path
    // that jumps to it makes UndefinedPathNodes draw a grey PR#00.
    if (x < 0 || x > 10) return {};
    const int next = static_cast<int>(def & 0xFF);
    std::vector<std::string> lines{HOMING_BODY_FONT + homing_method_text(x, y) + "</FONT>",
                                   HOMING_BODY_FONT + ("Offset=" + int_text(origin)) + "</FONT>"};
    if (DisplayDetail) {
        lines.push_back(HOMING_BODY_FONT + ("PR#" + PathNoText(next)) + "</FONT>");
        lines.push_back(HOMING_BODY_FONT + ("Speed1=" + speed1Text) + "</FONT>");
        lines.push_back(HOMING_BODY_FONT + ("Speed2=" + speed2Text) + "</FONT>");
    }
    std::string s = path_node("\nPr_0 [shape=none, margin=0, fontsize=11, href=\"#Home_0\", label=<", 0,
                              def_bit(def, 28) ? "(B)" : "", HOMING_STYLE, lines);
    // A low byte of 0 means that no path follows homing. With def 0x10000005 the node carries the
    // (B) mark and the edge runs from Pr_0 to Pr_5.
    if (next > 0) s += edge(0, next, "[style=bold color=\"#38917D\"];");
    return s;
}

std::string KvrGraphviz::SpeedNode(int n, uint32_t def, int32_t data, const std::string& delayText,
                                   const std::string& accText, const std::string& decText, int motorType)
{
    const bool pps = def_bit(def, 6);
    // Without bit 6 the data word counts tenths: 15005 shows as 1500.5 rpm, or um/s for a linear
    // motor. With bit 6 it is shown unscaled in PPS, whatever the motor type.
    const double speed = pps ? static_cast<double>(data) : data * 0.1;
    const char* unit = pps ? " PPS" : (motorType == 2 ? " um/s" : " rpm");
    std::vector<std::string> lines{delay_line(delayText), line(float_text(speed) + unit)};
    if (DisplayDetail) {
        lines.push_back(line("Acc=" + accText));
        lines.push_back(line("Dec=" + decText));
    }
    std::string s = path_node(node_opening(n), n, ins_mark(def), SPEED_STYLE, lines);
    if (def_bit(def, 5)) s += edge(n, n + 1LL, ";");
    return s;
}

std::string KvrGraphviz::PositionNode(int n, uint32_t def, int32_t data, const std::string& delayText,
                                      const std::string& speedText, const std::string& accText,
                                      const std::string& decText)
{
    return position_node(n, def, data, delayText, speedText, accText, decText);
}

std::string KvrGraphviz::PositionNextNode(int n, uint32_t def, int32_t data, const std::string& delayText,
                                          const std::string& speedText, const std::string& accText,
                                          const std::string& decText)
{
    std::string s = position_node(n, def, data, delayText, speedText, accText, decText);
    // The edge does not depend on a bit: for this type the step to the next path is part of the
    // type, and bit 5 is already the (O) mark.
    return s + edge(n, n + 1LL, ";");
}

std::string KvrGraphviz::JumpNode(int n, uint32_t def, int32_t data, const std::string& delayText)
{
    std::string s = path_node(node_opening(n), n, ins_mark(def), JUMP_STYLE,
                              {delay_line(delayText), line("PR#" + PathNoText(data))});
    // The target is the whole data word. The edge is written whatever its value, but only targets
    // from 0 to 99 are counted as references.
    return s + edge(n, data, ";");
}

std::string KvrGraphviz::WriteNode(int n, uint32_t def, int32_t data, const std::string& valueText,
                                   const std::string& delayText)
{
    // Bits 24 and 25 choose the destination. For a parameter the group is in bits 16 to 19 and the
    // number in bits 8 to 15: 0x00052708 gives P5.039, since 0x27 is 39. For the array, bits 8 to
    // 19 form one index.
    const unsigned destKind = (def >> 24) & 3;
    std::string dest;
    if (destKind == 0)
        dest = "P" + int_text((def >> 16) & 0xF) + "." + padded_text((def >> 8) & 0xFF, 3);
    else if (destKind == 1)
        dest = "Arr[" + int_text((def >> 8) & 0xFFF) + "]";
    std::string source;
    // Bits 26 and 27 choose the source. A source parameter is packed differently from a
    // destination: its group is in bits 8 to 11 of the data word and its number in the low byte,
    // so 0x0527 gives P5.039.
    switch ((def >> 26) & 3) {
    case 1:
        source = "P" + int_text((static_cast<uint32_t>(data) >> 8) & 0xF) + "." + padded_text(data & 0xFF, 3);
        break;
    case 2:
        source = "Arr[" + int_text(data) + "]";
        break;
    case 3:
        source = "Mon[" + int_text(data) + "]";
        break;
    default:
        // A constant for a parameter uses the text prepared by the caller, because how it reads
        // depends on that parameter; an array element has no such format and takes the plain
        // integer.
        source = destKind == 0 ? valueText : int_text(data);
        break;
    }
    std::string s = path_node(node_opening(n), n, ins_mark(def) + (def_bit(def, 6) ? "(R)" : ""), WRITE_STYLE,
                              {delay_line(delayText), line(dest + "=" + source)});
    if (def_bit(def, 5)) s += edge(n, n + 1LL, ";");
    return s;
}

std::string KvrGraphviz::IndexPositionNode(int n, uint32_t def, int32_t data, const std::string& rangeText,
                                           const std::string& delayText, const std::string& speedText,
                                           const std::string& accText, const std::string& decText)
{
    static const char* const dir[4] = {"[0]Forward", "[1]Reverse", "[2]Shortest", ""};
    std::vector<std::string> lines{delay_line(delayText), BODY_FONT + (int_text(data) + " / " + rangeText) + " PUU</FONT>",
                                   line(std::string("Dir=") + dir[(def >> 6) & 3])};
    if (DisplayDetail) {
        lines.push_back(line("Speed=" + speedText));
        lines.push_back(line("Acc=" + accText));
        lines.push_back(line("Dec=" + decText));
    }
    std::string s = path_node(node_opening(n), n, ins_ovlp_marks(def), INDEX_STYLE, lines);
    // The step to the next path is bit 26 here, because bit 5 already stands for the (O) mark of
    // this type.
    if (def_bit(def, 26)) s += edge(n, n + 1LL, ";", "\n Pr_");
    return s;
}

std::string KvrGraphviz::StatementNode(int n, uint32_t def, double exeTime, const std::string& targetText,
                                       int statementNo)
{
    // Read the target before anything is counted: a bad text abandons the document.
    const bool hasTarget = !targetText.empty();
    const int v = hasTarget ? jump_word(targetText) : 0;
    std::string s = path_node(node_opening(n), n, ins_mark(def), STATEMENT_STYLE,
                              {line("S" + int_text(statementNo)), BODY_FONT + ("Exe.Time=" + fixed2_text(exeTime)) + "us</FONT>"});
    bool trueWritten = false, falseWritten = false;
    if (hasTarget) {
        // The low byte is the target when the condition is true, the next byte when it is false,
        // and 255 means the following path. On path 7 the text FF0C gives the true edge to Pr_12
        // and the false edge to Pr_8.
        auto target = [n](int b) { return b == 255 ? n + 1LL : static_cast<long long>(b); };
        const long long t = target(v & 0xFF);
        const long long f = target((v >> 8) & 0xFF);
        // Targets from 100 to 254 draw no edge, nor does 255 on path 99, which becomes 100. The
        // flag stays false, so the "next" edge can still be drawn.
        if (t <= 99) {
            s += edge(n, t, "[label=true];");
            trueWritten = true;
        }
        if (f <= 99) {
            s += edge(n, f, "[style=dashed, label=false];");
            falseWritten = true;
        }
    }
    // Once both outcomes have an edge, nothing is left to fall through and the "next" edge is
    // dropped. If one outcome or both have none, or there is no condition, bit 5 decides.
    if (def_bit(def, 5) && !(trueWritten && falseWritten)) s += edge(n, n + 1LL, "[label=next];");
    return s;
}

std::string KvrGraphviz::LinearNode(int, uint32_t, int32_t) { return {}; }
std::string KvrGraphviz::FeedRateNode(int, uint32_t, int32_t) { return {}; }
std::string KvrGraphviz::GCodeNode(int, uint32_t, int32_t) { return {}; }
std::string KvrGraphviz::HelicalNode(int, uint32_t, int32_t) { return {}; }
std::string KvrGraphviz::CircularNode(int, uint32_t, int32_t) { return {}; }

// The nodes give no shape and rely on the record default that BuildDocument writes at the head;
// only a record label turns on1 to on4 and off1 to off4 into ports that the edges can start from.
std::string KvrGraphviz::EventNodes(uint32_t p5_098, uint32_t p5_099)
{
    std::string s =
        "\n OnEvents[width=1.2 color=\"#6D893D\" style=\"bold\" label=\"<on1>Event1 On|<on2>Event2 On |<on3>Event3 "
        "On |<on4>Event4 On\" , href=\"#Event_On\"];"
        "\n OffEvents[width=1.2 color=\"#036F99\" style=\"bold\" label=\"<off1>Event1 Off |<off2>Event2 Off "
        "|<off3>Event3 Off |<off4> Event4 Off\" , href=\"#Event_Off\"];";
    for (int k = 1; k <= 4; ++k) {
        // Event k owns the hexadecimal digit k, counted from the lowest. Digits 1 to 13 stand for
        // paths 51 to 63; 0, 14 and 15 draw nothing. For 0x0031 event 1 goes to Pr_51 and event 2
        // to Pr_53.
        const unsigned shift = 4u * static_cast<unsigned>(k - 1);
        const int on = static_cast<int>((p5_098 >> shift) & 0xF);
        const int off = static_cast<int>((p5_099 >> shift) & 0xF);
        if (on >= 1 && on <= 13)
            s += edge(k, on + 50, ("[style=bold color=\"#6D893D\" fontcolor=\"#6D893D\" label=\"" + int_text(k) + "\"];").c_str(),
                      "\n OnEvents:on");
        if (off >= 1 && off <= 13)
            s += edge(k, off + 50,
                      ("[style=bold color=\"#036F99\" fontcolor=\"#036F99\" label=\"" + int_text(k) + "\"];").c_str(),
                      "\n OffEvents:off");
    }
    return s;
}

std::string KvrGraphviz::CaptureNode(const TriggerList& capture)
{
    std::string s = trigger_node(
        "\n Capture [shape=none, width=1.2, margin=0, fontsize=12, style=bold, label=<",
        "\n <TR><TD BGCOLOR=\"#B6B6B7\"><FONT COLOR=\"#474443\" fontname=\"Arial\">       Capture      </FONT></TD></TR>",
        capture);
    // The edge is written by hand because its source has no number, so the reference has to be
    // counted separately. Without this, an undefined path 50 would miss its grey node.
    add_reference(50);
    return s + "\n Capture->Pr_50[style=dashed color=\"#474443\"];\n";
}

std::string KvrGraphviz::CompareNode(const TriggerList& compare)
{
    std::string s = trigger_node(
        "\n Compare [shape=none, width=1.2, margin=0, fontsize=12, style=bold, label=<",
        "\n <TR><TD BGCOLOR=\"#B6B6B7\"><FONT COLOR=\"#474443\" fontname=\"Arial\">      Compare     </FONT></TD></TR>",
        compare);
    add_reference(45);
    return s + "\n Compare->Pr_45[style=dashed color=\"#474443\"];";
}

std::string KvrGraphviz::ECamNode(const TriggerList& ecam)
{
    std::string s = trigger_node(
        "\n ECam [shape=none, width=1.2, margin=0, fontsize=12, style=bold, label=<",
        "\n <TR><TD BGCOLOR=\"#B6B6B7\"><FONT COLOR=\"#474443\" fontname=\"Arial\">       E_CAM     </FONT></TD></TR>",
        ecam);
    std::map<int, std::string> labels;
    for (int i = 1; i <= 99; ++i) {
        if (ecam[i] <= 0) continue;
        // The path that is started sits in bits 16 to 23 of the written value. Write paths with
        // the same target share one edge: if entries 5 and 9 both hold 0x000C0000, a single edge
        // to Pr_12 is labelled "PR#05, PR#09".
        const int t = static_cast<int>((static_cast<uint32_t>(ecam[i]) >> 16) & 0xFF);
        std::string& label = labels[t];
        label += (label.empty() ? "PR#" : ", PR#") + PathNoText(i);
    }
    // E-CAM edges are not references: the cam table starts those paths, no path does.
    for (int t = 1; t <= 99; ++t) {
        auto it = labels.find(t);
        if (it == labels.end()) continue;
        s += "\n ECam->Pr_" + int_text(t) + "[style=dashed color=\"#474443\" fontcolor=\"#474443\" label=\"" +
             it->second + "\"];";
    }
    return s;
}

std::string KvrGraphviz::PathListText(const TriggerList& list, const std::string& separator, bool writePaths)
{
    std::string s;
    int added = 0;
    for (int i = 1; i <= 99; ++i) {
        // An entry of 0 fails both tests and appears in neither list. Write entries 3, 7 and 12
        // give "PR#03, PR#07, ", the separator, then "PR#12, ".
        if (writePaths ? list[i] <= 0 : list[i] >= 0) continue;
        s += "PR#" + PathNoText(i) + ", ";
        if (++added % 2 == 0) s += separator;
    }
    return s;
}

std::string KvrGraphviz::UndefinedPathNodes()
{
    std::string s;
    for (int k = 0; k <= 99; ++k) {
        // Untouched paths are at -1 and drawn ones at 2047 or more. Two references to an undefined
        // path leave 1. A document from BuildDocument counts at most 209 references, two per path
        // plus homing, events, capture and compare, so an undefined path cannot pass 255.
        if (PathRefs[k] < 0 || PathRefs[k] > 255) continue;
        s += node_opening(k) + TABLE_OPEN + header_row(k, "") + "\n </TABLE>>];";
    }
    return s;
}

std::string KvrGraphviz::BuildDocument(const ChartInput& in)
{
    // Both come before the first builder, since the builders read the switch and change the
    // counters. A document abandoned by an exception leaves its counts behind, and this reset is
    // what clears them for the next one.
    SetDisplayDetail(in.detail);
    ResetPathRefs();
    std::string doc = "digraph PR_Procedure { nodesep=.05; rankdir=LR; node [shape=record,width=.1,height=.1];";
    doc += " edge [color=\"#B6B6B7\"];";
    doc += HomingNode(in.homingDef, in.homingOrigin, in.homingSpeed1Text, in.homingSpeed2Text, in.homingX,
                      in.homingY);
    doc += " edge [color=black]; ";
    // Keeps n inside the 100 entries of the input and the counters; a negative count draws no
    // paths.
    const int count = std::clamp(in.pathCount, 0, 99);
    for (int n = 1; n <= count; ++n) {
        const ChartPath& p = in.paths[n];
        // Types whose builder returns the empty text, like the numbers without a case, count no
        // node of their own. If another path refers to one of them, it appears as a grey node.
        switch (p.def & 0xF) {
        case 1:
            doc += SpeedNode(n, p.def, p.data, p.delayText, p.accText, p.decText, in.motorType);
            break;
        case 2:
            doc += PositionNode(n, p.def, p.data, p.delayText, p.speedText, p.accText, p.decText);
            break;
        case 3:
            doc += PositionNextNode(n, p.def, p.data, p.delayText, p.speedText, p.accText, p.decText);
            break;
        case 4:
            doc += LinearNode(n, p.def, p.data);
            break;
        case 5:
            doc += FeedRateNode(n, p.def, p.data);
            break;
        case 7:
            doc += JumpNode(n, p.def, p.data, p.delayText);
            break;
        case 8:
            doc += WriteNode(n, p.def, p.data, p.valueText, p.delayText);
            break;
        case 10:
            doc += IndexPositionNode(n, p.def, p.data, in.indexRangeText, p.delayText, p.speedText, p.accText,
                                     p.decText);
            break;
        case 11:
            doc += StatementNode(n, p.def, p.exeTime, p.targetText, p.statementNo);
            break;
        case 13:
            doc += GCodeNode(n, p.def, p.data);
            break;
        case 14:
            doc += HelicalNode(n, p.def, p.data);
            break;
        case 15:
            doc += CircularNode(n, p.def, p.data);
            break;
        default: // 0, 6, 9, 12: nothing
            break;
        }
    }
    doc += " subgraph cluster0 {style=bold color=\"#B6B6B7\"; label=\"Trigger\" OnEvents; OffEvents; Capture; "
           "Compare; ECam;}";
    doc += EventNodes(in.p5_098, in.p5_099);
    doc += CaptureNode(in.capture);
    doc += CompareNode(in.compare);
    doc += ECamNode(in.ecam);
    // Placed after the last builder that counts references; any earlier, a path reached only by a
    // later edge would lack its node. The index cluster below does not touch the counters.
    doc += UndefinedPathNodes();
    doc += " subgraph cluster1 {style=bold color=\"#B6B6B7\"; label=\"Index Position List [ " + in.indexRangeText +
           " ]\" ";
    // Links the index-position paths into a ring in ascending order: 3, 7 and 9 give 3 to 7, 7 to
    // 9 and finally 9 to 3.
    int first = -1, previous = -1;
    for (int j = 1; j <= 99; ++j) {
        if (!in.indexPosition[j]) continue;
        doc += "\n Pr_" + int_text(j) + "; ";
        if (previous >= 0)
            doc += "Pr_" + int_text(previous) + " -> Pr_" + int_text(j) + "[dir=both, color=\"#1D4497\"]; ";
        else
            first = j;
        previous = j;
    }
    // With a single path, first and previous are equal and no edge is written, which keeps the
    // node from pointing at itself.
    if (first >= 0 && previous != first)
        doc += "Pr_" + int_text(previous) + " -> Pr_" + int_text(first) + "[dir=both, color=\"#1D4497\"];";
    doc += "}";
    doc += "} ";
    return doc;
}
