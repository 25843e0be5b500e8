#include "param/UDG_Dialog_Rules.h"

#include <utility>

namespace udg_rules {

bool Move_Selected_Up(std::vector<Row>& rows)
{
    bool moved = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].selected) continue;
        if (i == 0) break;
        std::swap(rows[i], rows[i - 1]);
        moved = true;
    }
    return moved;
}

bool Move_Selected_Down(std::vector<Row>& rows)
{
    bool moved = false;
    for (size_t i = rows.size(); i-- > 0;) {
        if (!rows[i].selected) continue;
        if (i + 1 == rows.size()) break;
        std::swap(rows[i], rows[i + 1]);
        moved = true;
    }
    return moved;
}

int32_t Clamp_Group_Index(int32_t index, size_t count)
{
    if (index >= 0 && size_t(index) >= count) return int32_t(count) - 1;
    return index;
}

int32_t Group_Index_After_Delete(int32_t row, int32_t previous, size_t count)
{
    int32_t next = row >= 0 && size_t(row) < count ? row : previous - 1;
    return next < 0 ? 0 : next;
}

} // namespace udg_rules
