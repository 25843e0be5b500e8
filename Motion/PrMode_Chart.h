// What the flow-chart page of the PR editor reads for one chart, as core functions: the
// chart's inputs from a parameter unit and the program image, the acceleration and
// deceleration times the nodes show, and the rule that maps a clicked link of the chart
// back to an entry of the editor's navigation list. The page only moves these between the
// data set, the renderer and its widgets.
#pragma once
#include "Motion/KvrGraphviz.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CParaM_MUnit;
class KvrStatements;

namespace pr_chart {

// The text a parameter shows for a value (the drive's own formatting of the target of a
// write path): false when it cannot be formatted.
using Value_Formatter = std::function<bool(int group, int index, int64_t value, std::string& text)>;

// The chart's inputs: the homing words, P2.052, P5.098/P5.099, and per path 1 to pathCount
// (at most 99) its words and the texts its node shows, with the trigger lists and the
// index-position flags. The program image is only read: a statement path without a
// statement shows statement number -1 and an unknown execution time. statements may be
// null (no statement is known). Raises platform::app_error naming a parameter the unit
// lacks.
void Build_Chart_Input(const CParaM_MUnit& unit, const KvrStatements* statements, int pathCount, bool detail,
                       const Value_Formatter& format, KvrGraphviz::ChartInput& out);

// The time to reach the speed, taking table entry P5.(020+n) as the time to reach 3000 rpm,
// as "100.00 ms" (two decimals, the user's decimal separator, exponent form beyond five
// integer digits). "Error" (and the "LogErr:" line in the trace log and the message pane)
// when a parameter is missing.
std::string AccDecToVelocitySecond(const CParaM_MUnit& unit, int n, double rpm);
// Speed from the speed table P5.(060+m) times the factor k.
std::string AccDecToPositionSecond(const CParaM_MUnit& unit, int n, int m, double k);
// The number formatting of both.
std::string Time_Text(double ms);

// A link of the chart: "#Pr_n" a path, "#Home_0" the homing settings, "#Event_On" and
// "#Event_Off" the event settings.
struct Chart_Link {
    enum Kind { None, Path, Home, Event };
    Kind kind = None;
    int n = 0;   // the path number of a Path link
    bool operator==(const Chart_Link&) const = default;
};
// The link of a URL the chart's view is about to open: the part after the last "." must be
// "svg" followed by "#" and the fragment; anything else (the file itself, a "Pr" without
// exactly one number) is no link.
Chart_Link Chart_Link_Of_Url(const std::string& url);

// The linked node groups of a rendered chart, as Graphviz writes them: an element
// `<g id="ID">` whose first child is `<a xlink:href="HREF"`. Ids and links are taken as
// written (at most 256 characters each); anything else in the text is skipped.
struct Svg_Link {
    std::string id, href;
    bool operator==(const Svg_Link&) const = default;
};
std::vector<Svg_Link> Svg_Links(const std::string& svg);

} // namespace pr_chart
