/*
 * Stores the words of a file in rows of exactly eight; the count is checked before anything is
 * appended, so a refused call leaves the rows as they were.
 */
#include "HWconfig/ST_HWC_FILE_TABLE.h"

#include "platform/Error.h"

#include <algorithm>

bool ST_HWC_FILE_TABLE::ST_HWC_ROW::operator==(const ST_HWC_ROW& o) const
{
    return std::equal(std::begin(Val_Row), std::end(Val_Row), std::begin(o.Val_Row));
}

bool ST_HWC_FILE_TABLE::Add_Row(int count, const int16_t* words)
{
    try {
        if (count > 8) throw platform::app_error("exceeds max record of one row!");
        ST_HWC_ROW row;
        // Eight words are copied whatever the count, so a smaller count does not shorten the read.
        std::copy(words, words + 8, row.Val_Row);
        Row_List.push_back(row);
        return true;
    } catch (const platform::app_error&) {
        return false;
    }
}

bool ST_HWC_FILE_TABLE::Add_Rows(int count, const int16_t* words)
{
    try {
        if (count < 0 || count % 8 != 0) throw platform::app_error("the size must be 8*n!");
        // A count of 24 appends three rows, from words 0, 8 and 16; a count of 0 appends none and
        // succeeds.
        for (int r = 0; r < count / 8; ++r) {
            ST_HWC_ROW row;
            std::copy(words + 8 * r, words + 8 * r + 8, row.Val_Row);
            Row_List.push_back(row);
        }
        return true;
    } catch (const platform::app_error&) {
        return false;
    }
}

int32_t ST_HWC_FILE_TABLE::Get_Data_Size() const
{
    return static_cast<int32_t>(Row_List.size() * 16);
}
