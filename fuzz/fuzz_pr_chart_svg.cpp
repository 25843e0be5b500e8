// The flow-chart page's readers over arbitrary bytes: the link groups of a rendered chart
// file, and the link rule over arbitrary URLs. Nothing may throw; every link found must be
// a part of the text as written, and a path link's number fits three digits.
#include "Motion/PrMode_Chart.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const pr_chart::Svg_Link& link : pr_chart::Svg_Links(text)) {
        if (link.id.empty() || link.id.size() > 256 || link.href.size() > 256) std::abort();
        if (text.find("\"" + link.id + "\"") == std::string::npos) std::abort();
        if (text.find("\"" + link.href + "\"") == std::string::npos) std::abort();
        (void)pr_chart::Chart_Link_Of_Url("file:///x/PR_FlowChart.svg" + link.href);
    }
    const pr_chart::Chart_Link l = pr_chart::Chart_Link_Of_Url(text);
    if (l.kind == pr_chart::Chart_Link::Path && (l.n < 0 || l.n > 999)) std::abort();
    return 0;
}
