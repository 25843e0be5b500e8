// One hardware-configuration (HWC) file of a modular drive, kept unchanged as rows of
// eight 16-bit words.
#pragma once
#include <cstdint>
#include <vector>

class ST_HWC_FILE_TABLE {
public:
    struct ST_HWC_ROW {
        int16_t Val_Row[8] = {};
        bool operator==(const ST_HWC_ROW& o) const;
    };

    int32_t FileID = 0;
    std::vector<ST_HWC_ROW> Row_List;

    // Appends one row of the first eight words (the source holds at least eight); false
    // and nothing appended for a count above 8.
    bool Add_Row(int count, const int16_t* words);
    // Appends count words as count / 8 rows; false and nothing appended when the count is
    // not a non-negative multiple of 8.
    bool Add_Rows(int count, const int16_t* words);
    // The row data in bytes: 16 a row.
    int32_t Get_Data_Size() const;

    bool operator==(const ST_HWC_FILE_TABLE& o) const { return FileID == o.FileID && Row_List == o.Row_List; }
};
