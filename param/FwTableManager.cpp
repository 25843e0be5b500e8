#include "param/FwTableManager.h"

#include "platform/Error.h"

#include <algorithm>

void IFwTableManager::Set_Index_Range(int32_t first, int32_t last)
{
    startIndex = std::min(first, last);
    endIndex = std::max(first, last);
}

int64_t IFwTableManager::Get_Table_Size() const
{
    // In 64 bits: a range from -2^31 to 2^31 - 1 has 2^32 indexes.
    const int64_t size = int64_t(endIndex) - int64_t(startIndex) + 1;
    return size < 0 ? 0 : size;
}

int32_t IFwTableManager::Entry_At(int64_t pos) const
{
    return pos >= 0 && pos < int64_t(table.size()) ? table[size_t(pos)] : 0;
}

int32_t IFwTableManager::Get_Value(int32_t index) const
{
    if (index < startIndex || index > endIndex) throw platform::app_error("The index is out of range!");
    return Entry_At(int64_t(index) - startIndex);
}

void IFwTableManager::Set_Value(int32_t index, int32_t value)
{
    if (index < startIndex || index > endIndex) throw platform::app_error("The index is out of range!");
    const int64_t pos = int64_t(index) - startIndex;
    if (pos >= int64_t(table.size())) throw platform::app_error("The Table is null!");
    table[size_t(pos)] = value;
}

void IFwTableManager::Alloc_Table()
{
    Free_Table();
    const int64_t size = Get_Table_Size();
    if (size == 0) throw platform::app_error("The Size of Table is zero!");
    if (size > kMaxTableSize) throw platform::app_error("The Size of Table is too large!");
    table.assign(size_t(size), 0);
}

void IFwTableManager::Free_Table()
{
    table.clear();
    table.shrink_to_fit();
}

void IFwTableManager::Clear_Table()
{
    startIndex = 0;
    endIndex = 0;
    if (!table.empty()) table[0] = 0;
}

void IFwTableManager::Copy_From(const IFwTableManager& other)
{
    if (&other == this) return;
    Free_Table();
    startIndex = other.startIndex;
    endIndex = other.endIndex;
    if (!other.Has_Table() || Get_Table_Size() == 0) return;
    try {
        Alloc_Table();
    } catch (const platform::app_error&) {
        return;   // the copied range stays, without entries
    }
    for (size_t pos = 0; pos < table.size(); ++pos) table[pos] = other.Entry_At(int64_t(pos));
}

bool IFwTableManager::Is_Same(const IFwTableManager& other) const
{
    if (startIndex != other.startIndex || endIndex != other.endIndex) return false;
    if (Has_Table() != other.Has_Table()) return false;
    if (!Has_Table()) return true;
    // Entries past either array count as 0, as Get_Value reads them; no array is longer
    // than the allocation bound, so neither is this walk.
    const int64_t n = std::min(Get_Table_Size(), int64_t(std::max(table.size(), other.table.size())));
    for (int64_t pos = 0; pos < n; ++pos)
        if (Entry_At(pos) != other.Entry_At(pos)) return false;
    return true;
}
