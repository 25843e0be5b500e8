/*
 * Collects what the flow chart shows from a drive's parameter set, and reads the links back out of
 * the SVG drawn from it. Build_Chart_Input first takes the homing and general parameters, then
 * decodes each path's definition word and fills in the texts its type needs, with Statement_Path
 * handling statement paths. A missing parameter raises an app_error: the two acceleration-time
 * functions log it and return "Error", while elsewhere it leaves Build_Chart_Input and ends the
 * build. Svg_Links and Chart_Link_Of_Url work on text alone, and nothing is kept between calls.
 */
#include "Motion/PrMode_Chart.h"

#include "Motion/PR_Path.h"
#include "PrEncode/KvrStatement.h"
#include "PrEncode/KvrStatements.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdio>

namespace pr_chart {
namespace {

// Turns a failed lookup into an exception naming the parameter, such as P5.004, so callers can use
// the result without a null check.
const CParaM_Item& Need_Para(const CParaM_MUnit& unit, int group, int index)
{
    const CParaM_Item* it = unit.Get_Para_By_GPID(group, index);
    if (!it) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "The data set has no parameter P%d.%03d for the flow chart!", group, index);
        throw platform::app_error(buf);
    }
    return *it;
}
int64_t Value(const CParaM_MUnit& unit, int group, int index)
{
    // The getter insists on reporting this flag; the chart has no use for it.
    bool modified = false;
    return Need_Para(unit, group, index).Get_Value_Mod(modified);
}
std::string Text(const CParaM_MUnit& unit, int group, int index)
{
    bool modified = false;
    return Need_Para(unit, group, index).Get_Value_Text_Mod(modified);
}
std::string Table_Text(int i, const std::string& text) { return "[" + std::to_string(i) + "] " + text; }

void Log_Line(const char* method, const std::string& text, int line)
{
    char buf[512];
    // A long text is cut to fit the buffer, so the log and the message list get the same shortened
    // line.
    std::snprintf(buf, sizeof buf, "LogErr: %s in [%s]::%s #Line%d", text.c_str(), "Motion/PrMode_Page_Chart", method,
                  line);
    ErrMsg::Log_Trace(buf);
    Add_Msg_Time(buf);
}

std::vector<std::string> Split(const std::string& s, char sep)
{
    // Starts with one empty part, so the result is never empty: "" gives one part and "a..b" gives
    // three. Callers rely on this when they take the first or last part unchecked.
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// "P5.39" (the compiler's parameter operand value): group and index.
bool Parameter_Operand(const std::string& operand, int& group, int& index)
{
    const auto at = Split(operand, '@');
    if (at.size() != 2 || at[0] != "Px.xxx") return false;
    const auto gi = Split(at[1], '.');
    if (gi.size() != 2 || gi[0].size() < 2 || (gi[0][0] != 'P' && gi[0][0] != 'p') || gi[1].empty()) return false;
    auto number = [](const std::string& t, size_t from, int& v) {
        // Four digits at most keep the number within 9999, so the sum below cannot overflow.
        if (t.size() - from > 4) return false;
        v = 0;
        for (size_t k = from; k < t.size(); ++k) {
            if (t[k] < '0' || t[k] > '9') return false;
            v = v * 10 + (t[k] - '0');
        }
        return true;
    };
    return number(gi[0], 1, group) && number(gi[1], 0, index);
}

void Statement_Path(const KvrStatements* statements, int n, int32_t data, KvrGraphviz::ChartInput& out)
{
    KvrGraphviz::ChartPath& p = out.paths[n];
    // These values mean "no statement" and stay in place on each early return below.
    p.statementNo = -1;
    p.exeTime = -1;
    p.targetText.clear();
    if (!statements || !statements->statementsList) return;
    // Looked up only: showing the chart must not change the program.
    const int index = statements->GetStatementIndex(n);
    if (index < 0 || size_t(index) >= statements->statementsList->size()) return;
    const KvrStatement* st = (*statements->statementsList)[size_t(index)].get();
    if (!st) return;
    p.statementNo = index;
    // An empty statement keeps its number but shows no time or target. The check also protects the
    // back() call below.
    if (st->items.empty()) return;
    p.exeTime = st->executeSecond * 0.001;
    const auto c = Split(st->items.back().strOpC, '@');
    // Only the last item decides the target: "if@12" gives "12".
    if (c.size() == 2 && c[0] == "if") p.targetText = c[1];
    for (const PrExpression& e : st->items) {
        int g = 0, i = 0;
        if (!Parameter_Operand(e.strOpC, g, i) || g != 5) continue;
        // A statement marks these with -1, where a write path in Build_Chart_Input marks them with
        // 1. The ecam entry carries the path's data word with its sign turned instead.
        if (i == 39) out.capture[n] = -1;
        if (i == 59) out.compare[n] = -1;
        if (i == 88) out.ecam[n] = -data;
    }
}

} // namespace

std::string Time_Text(double ms)
{
    char buf[64];
    // From 99999.995 on, two decimals would round up to 100000.00, so the exponent form takes
    // over: 99999.99 stays as it is and 100000 becomes 1.0000E+05.
    if (std::isfinite(ms) && std::fabs(ms) >= 99999.995)
        std::snprintf(buf, sizeof buf, "%.4E", ms);
    else
        std::snprintf(buf, sizeof buf, "%.2f", ms);
    std::string s = buf;
    if (IniCfg::Is_Decimal_Comma())
        for (char& c : s)
            if (c == '.') c = ',';
    return s + " ms";
}

std::string AccDecToVelocitySecond(const CParaM_MUnit& unit, int n, double rpm)
{
    try {
        // The parameter is taken as the time for 3000 rpm and scaled in proportion: 200 at 1500
        // rpm gives 100.00 ms.
        return Time_Text(double(Value(unit, 5, 20 + n)) * rpm / 3000.0);
    } catch (const std::exception& e) {
        // Caught here so that one missing parameter spoils one label, not the whole chart.
        Log_Line("TPrMode_Page_Chart_F::AccDecToVelocitySecond", e.what(), __LINE__);
        return "Error";
    }
}

std::string AccDecToPositionSecond(const CParaM_MUnit& unit, int n, int m, double k)
{
    try {
        const int64_t speed = Value(unit, 5, 60 + m);
        // With a ramp of 200, a speed of 1500 and k = 0.1, this is 200 x 150 / 3000 = 10.00 ms.
        return Time_Text(double(Value(unit, 5, 20 + n)) * (double(speed) * k / 3000.0));
    } catch (const std::exception& e) {
        Log_Line("TPrMode_Page_Chart_F::AccDecToPositionSecond", e.what(), __LINE__);
        return "Error";
    }
}

void Build_Chart_Input(const CParaM_MUnit& unit, const KvrStatements* statements, int pathCount, bool detail,
                       const Value_Formatter& format, KvrGraphviz::ChartInput& out)
{
    // Cleared first so that nothing from an earlier chart remains. If a lookup throws later, the
    // caller is left with a partly filled result.
    out = KvrGraphviz::ChartInput{};
    out.detail = detail;
    // Path 99 is the last whose two words fit below index 100 (P7.98 and P7.99); -5 becomes 0 and
    // 120 becomes 99.
    out.pathCount = pathCount < 0 ? 0 : pathCount > 99 ? 99 : pathCount;
    const int64_t p5_004 = Value(unit, 5, 4);
    out.homingX = int(p5_004 & 0xF);
    out.homingY = int((p5_004 >> 4) & 0xF);
    out.homingDef = uint32_t(Value(unit, 6, 0));
    out.homingOrigin = int32_t(Value(unit, 6, 1));
    out.homingSpeed1Text = Text(unit, 5, 5);
    out.homingSpeed2Text = Text(unit, 5, 6);
    out.indexRangeText = Text(unit, 2, 52);
    out.motorType = unit.Get_Motor_Type();

    // Starts at 1 because path 0's words, P6.0 and P6.1, were read above as the homing definition
    // and origin.
    for (int n = 1; n <= out.pathCount; ++n) {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(n, g, i);
        const uint32_t d = uint32_t(Value(unit, g, i));
        const int32_t data = int32_t(Value(unit, g, i + 1));
        KvrGraphviz::ChartPath& p = out.paths[n];
        p.def = d;
        p.data = data;
        const int acc = int((d >> 8) & 0xF), dec = int((d >> 12) & 0xF), spd = int((d >> 16) & 0xF),
                  dly = int((d >> 20) & 0xF);
        // Called only by the types that show a delay, so the others do not fail over a missing
        // delay parameter. With dly 3 it reads P5.43 and puts "[3] " before its text.
        auto delay = [&] { return Table_Text(dly, Text(unit, 5, 40 + dly)); };
        switch (d & 0xF) {
        case 1:
            p.delayText = delay();
            // With bit 6 set the speed is not in rpm, so no time can be scaled from it and the
            // parameters' own texts are shown. Otherwise data counts tenths of an rpm: 30000 is
            // 3000 rpm.
            if (d & 0x40) {
                p.accText = Table_Text(acc, Text(unit, 5, 20 + acc));
                p.decText = Table_Text(dec, Text(unit, 5, 20 + dec));
            } else {
                p.accText = Table_Text(acc, AccDecToVelocitySecond(unit, acc, data * 0.1));
                p.decText = Table_Text(dec, AccDecToVelocitySecond(unit, dec, data * 0.1));
            }
            break;
        case 2:
        case 3:
        case 10: {
            // Bit 24 cuts the speed used for the two times to a tenth; speedText keeps the
            // parameter's own text.
            const double k = (d & 0x01000000) ? 0.1 : 1.0;
            p.delayText = delay();
            p.accText = Table_Text(acc, AccDecToPositionSecond(unit, acc, spd, k));
            p.decText = Table_Text(dec, AccDecToPositionSecond(unit, dec, spd, k));
            p.speedText = Text(unit, 5, 60 + spd) + (out.motorType == 2 ? " um/s" : "rpm");
            if ((d & 0xF) == 10) out.indexPosition[n] = true;
            break;
        }
        case 7:
            p.delayText = delay();
            break;
        case 8:
            p.delayText = delay();
            // The whole nibble must be zero, meaning a parameter destination and a constant
            // source. Only then is data the value written, and not the address of one.
            if (((d >> 24) & 0xF) == 0) {
                const int tg = int((d >> 16) & 0xF), ti = int((d >> 8) & 0xFF);
                std::string text;
                // The formatter may be empty or may decline the parameter; valueText is then left
                // as the reset made it.
                if (format && format(tg, ti, data, text)) p.valueText = text;
                const uint32_t target = (d >> 8) & 0xFFF, u = uint32_t(data);
                // Targets are group x 256 + index: 0x527 is P5.39, 0x53B is P5.59 and 0x558 is
                // P5.88, the three that Statement_Path looks for. The write counts only if it sets
                // the tested bits, so 0x9 to P5.39 marks a capture and 0x1 does not.
                if (target == 0x527 && (u & 0x1) && (u & 0x8))
                    out.capture[n] = 1;
                else if (target == 0x53B && (u & 0x1) && (u & 0x1000))
                    out.compare[n] = 1;
                else if (target == 0x558 && (u & 0x1))
                    out.ecam[n] = data;
            }
            break;
        case 11:
            Statement_Path(statements, n, data, out);
            break;
        // Other types keep only the def and data stored above.
        default:
            break;
        }
    }
    out.p5_098 = uint32_t(Value(unit, 5, 98));
    out.p5_099 = uint32_t(Value(unit, 5, 99));
}

// Finds each group whose opening tag is directly followed by a link, white space aside. Values are
// returned as they stand in the SVG, with XML entities left undecoded.
std::vector<Svg_Link> Svg_Links(const std::string& svg)
{
    std::vector<Svg_Link> out;
    constexpr size_t kMax = 256;
    // The quoted value starting at `from`, up to its closing quote; npos when there is none
    // within kMax characters.
    auto quoted = [&](size_t from, std::string& value) -> size_t {
        const size_t end = svg.find('"', from);
        if (end == std::string::npos || end - from > kMax) return std::string::npos;
        value = svg.substr(from, end - from);
        return end + 1;
    };
    static const std::string open_g = "<g id=\"", open_a = "<a xlink:href=\"";
    // The search resumes one character after the last match, not after its link, so a group that
    // fails a test cannot hide one nested inside it.
    for (size_t at = svg.find(open_g); at != std::string::npos; at = svg.find(open_g, at + 1)) {
        Svg_Link link;
        size_t p = quoted(at + open_g.size(), link.id);
        if (p == std::string::npos || p >= svg.size() || svg[p] != '>') continue;
        ++p;
        while (p < svg.size() && (svg[p] == ' ' || svg[p] == '\n' || svg[p] == '\r' || svg[p] == '\t')) ++p;
        if (svg.compare(p, open_a.size(), open_a) != 0) continue;
        if (quoted(p + open_a.size(), link.href) == std::string::npos || link.id.empty()) continue;
        out.push_back(std::move(link));
    }
    return out;
}

// "chart.svg#Pr_12" is split at its last dot into "svg#Pr_12", then into "Pr" and "12", giving
// path 12. Dots earlier in the address do no harm.
Chart_Link Chart_Link_Of_Url(const std::string& url)
{
    const auto dots = Split(url, '.');
    if (dots.size() < 2) return {};
    const auto hash = Split(dots.back(), '#');
    if (hash.size() < 2 || hash.front() != "svg") return {};
    const auto parts = Split(hash.back(), '_');
    if (parts[0] == "Pr") {
        // Three digits at most keep n within 999. It is not compared with the chart's path count,
        // which is left to the caller.
        if (parts.size() != 2 || parts[1].empty() || parts[1].size() > 3) return {};
        int n = 0;
        for (char c : parts[1]) {
            if (c < '0' || c > '9') return {};
            n = n * 10 + (c - '0');
        }
        return {Chart_Link::Path, n};
    }
    // Only the first word is compared here, so anything after an underscore is ignored.
    if (parts[0] == "Home") return {Chart_Link::Home, 0};
    if (parts[0] == "Event") return {Chart_Link::Event, 0};
    return {};
}

} // namespace pr_chart
