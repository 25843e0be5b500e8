// The parameter grid's text readers with any bytes: a row's name read back into group and
// index, an axis column's header into its station, an all-axes cell into its value, and the
// editor's axis-list and group captions into a station and a page, and the search box's
// go-to texts into a group and an index.
// Besides not crashing and letting no exception out: a refused text leaves the outputs as
// they were and gives a reason; an accepted name's numbers are the 32-bit numbers written
// in it (a text holding more digits than a 32-bit number has is never accepted with a
// wrapped value), and a name the items write reads back to its group and index.
#include "param/CParaM_Item.h"
#include "param/ParaM_Editor_Rules.h"
#include "param/ParaM_Grid_Rules.h"

#include <cstddef>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Whether the text holds a run of digits (leading zeros skipped) that no 32-bit number
// has: 11 digits or more, or 10 above 2147483648.
bool Has_Too_Long_Number(const std::string& t)
{
    size_t i = 0;
    while (i < t.size()) {
        if (t[i] < '0' || t[i] > '9') {
            ++i;
            continue;
        }
        while (i < t.size() && t[i] == '0') ++i;
        const size_t b = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        const std::string run = t.substr(b, i - b);
        if (run.size() > 10 || (run.size() == 10 && run > "2147483648")) return true;
    }
    return false;
}

void Names(const std::string& t)
{
    int32_t g = 11, i = 22;
    std::string reason;
    const bool ok = para_grid::Parse_Para_Name_To_GPID(t, g, i, &reason);
    if (!ok && (g != 11 || i != 22 || reason.empty())) std::abort();
    // The numbers converted: a motor-group name's index only, otherwise every digit run
    // of the name lies in its group or index text.
    size_t sep = t.find('.');
    if (sep == std::string::npos) sep = t.find('-');
    const bool motor = t.find("PM") != std::string::npos;
    if (ok && Has_Too_Long_Number(motor ? t.substr(sep + 1) : t)) std::abort();
    if (ok && motor && g != -3) std::abort();
    // The lowest group has no hidden-group name to come back from.
    if (ok && g != INT32_MIN) {
        // What the item of that group and index writes reads back the same.
        CParaM_Item it;
        it.Set_GPID(g, i);
        for (bool dotted : {true, false}) {
            int32_t g2 = 0, i2 = 0;
            const std::string name = it.Get_Name_Text(dotted, 3);
            if (g == -3 || name.find("PM") != std::string::npos) continue;
            if (!para_grid::Parse_Para_Name_To_GPID(name, g2, i2) || g2 != g || i2 != i) std::abort();
        }
    }
}

void Headers(const std::string& t)
{
    int32_t s = -77;
    std::string reason;
    const bool ok = para_grid::Parse_Axis_Station(t, s, &reason);
    if (!ok && (s != -77 || reason.empty())) std::abort();
    if (ok && Has_Too_Long_Number(t.substr(t.find('['), t.find(']', t.find('[')) - t.find('['))))
        std::abort();
    if (ok && para_grid::Axis_Header_Text(s) != "Axis[" + std::to_string(s) + "]") std::abort();
    for (int mode : {0, 1, 3, 6, 7}) {
        const int32_t col = para_grid::Get_AxisStation_By_Col(mode, 5, t, 9, &reason);
        if (!para_grid::Is_All_Axes(mode) && col != 9) std::abort();
        if (para_grid::Is_All_Axes(mode) && col != (ok ? s : -1)) std::abort();
    }
    // A cell's value read back has no brackets left at its ends and reads back unchanged
    // from the cell the frame writes for it.
    const std::string v = para_grid::Axes_Cell_Value(t);
    if (v.find('[') == std::string::npos && v.find(']') == std::string::npos &&
        para_grid::Axes_Cell_Value(para_grid::Axes_Value_Text(v, true)) != v)
        std::abort();
}

// The editor's axis-list captions and group captions.
void Editor_Captions(const std::string& t)
{
    int32_t s = -77;
    std::string reason;
    const bool ok = para_editor::Parse_MUnit_Station(t, s, &reason);
    if (!ok && (s != -77 || reason.empty())) std::abort();
    const bool module = t.find("CM") != std::string::npos || t.find("PM") != std::string::npos;
    if (ok && !module && Has_Too_Long_Number(t.substr(t.find('['), t.find(']', t.find('[')) - t.find('['))))
        std::abort();
    for (std::optional<int32_t> normal : {std::optional<int32_t>(), std::optional<int32_t>(10),
                                          std::optional<int32_t>(INT32_MAX)}) {
        int32_t page = -55;
        reason.clear();
        const bool got = para_editor::Group_Caption_Page(t, normal, page, &reason);
        if (!got && (page != -55 || reason.empty())) std::abort();
        if (got && !normal && t.find("PM") != std::string::npos) std::abort();
        if (got && normal && t.find("PM") != std::string::npos && int64_t(page) != int64_t(*normal) + 2) std::abort();
    }
}

// The search box's go-to texts: a refused text leaves group and index as they were and
// gives a reason; an accepted index is the 32-bit number written after the first ".".
void Goto_Texts(const std::string& t)
{
    int32_t g = 11, i = 22;
    std::string reason;
    const bool ok = para_editor::Parse_Goto_Text(t, g, i, &reason);
    if (!ok && (g != 11 || i != 22 || reason.empty())) std::abort();
    if (!ok) return;
    const size_t dot = t.find('.');
    const std::string index_text = dot == std::string::npos ? t : t.substr(dot + 1);
    if (Has_Too_Long_Number(index_text)) std::abort();
    if (index_text.find_first_of("0123456789") == std::string::npos) std::abort();
    const bool motor = t.find_first_of("Mm") != std::string::npos;
    if (motor && g != -3) std::abort();
    if (!motor && dot != std::string::npos && Has_Too_Long_Number(t.substr(0, dot))) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string t(reinterpret_cast<const char*>(data), size);
    try {
        Names(t);
        Headers(t);
        Editor_Captions(t);
        Goto_Texts(t);
    } catch (...) {
        std::abort();   // no exception may leave the readers
    }
    return 0;
}
