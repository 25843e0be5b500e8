// Parameter beds: runs of up to ten consecutive parameters of one group, read and written
// as one block, and the ordered list of beds of one axis that the auto-tuning command
// layer backs up and restores (and the capture/compare items hold).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class DEVICE_CMD;

struct ST_PARA_BED {
    static constexpr int kMaxSize = 10;

    int32_t nGID = 0;
    int32_t nPID = 0;
    int32_t nSize = 0;
    // Zero until the first read: a failed read must never show leftover memory as values.
    int32_t nValue[kMaxSize] = {};

    // Refuses a size above 10 ("Max size is 10") or below 1 with platform::app_error.
    ST_PARA_BED(int group, int index, int size);
    ST_PARA_BED(const ST_PARA_BED&) = default;
    ~ST_PARA_BED() { Clear(); }

    // Takes group, index, size and the first nSize values of src; the target's other
    // values keep their content.
    ST_PARA_BED Copy_From(const ST_PARA_BED& src);
    void Clear() { nSize = 0; }
    // "Par(group, index)[size]".
    std::string Get_Text() const;
};

class C_PARA_STORAGE {
public:
    C_PARA_STORAGE() = default;
    ~C_PARA_STORAGE() { vBeds.clear(); }

    // Refuses a size above 10 ("Max size in a bed must be <=10") or below 1 ("Min size
    // in a bed must be >=1") with platform::app_error; the list is then unchanged.
    bool Add_Para_Bed(int group, int index, int size);
    // Makes this storage a copy of src: flag, axis and beds with their values.
    bool Setup_Beds(const C_PARA_STORAGE& src);
    // One block transfer per bed, in list order; the first failing bed ends the pass and
    // is named in strLastErr. A bed whose read fails keeps the values it held before.
    bool Read_Para_Bed_Values(DEVICE_CMD* device);
    bool Write_Para_Bed_Values(DEVICE_CMD* device);
    // The first bed that holds group.index answers; null when none does. Valid until
    // vBeds changes.
    int32_t* Find_Value(int group, int index);
    bool Get_Value(int group, int index, int32_t& value);
    int Get_Para_Count() const;

    bool bFlag = false;
    int nAxisStation = 0;
    std::string strLastErr;
    std::vector<ST_PARA_BED> vBeds;
};
