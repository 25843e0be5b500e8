// A small list of parameter items assembled by group and index and filled in one pass
// with each item's configuration record read from the drive (range, default, attribute
// words). The motor parameter set builds on it. A pointer to an entry stays valid only
// until the next entry is added.
#pragma once
#include "param/CParaM_Item.h"

#include <vector>

class DEVICE_CMD;

class ModuleParaGroup {
public:
    ModuleParaGroup() = default;

    void Set_Device(DEVICE_CMD* device) { pGroupDev = device; }
    // Appends an item of that group and index (defaults otherwise); the same pair twice
    // gives two entries. Always true.
    bool Add_Para(int group, int index);
    // The first entry of that group and index, or null.
    CParaM_Item* Get_Para_By_GPID(int group, int index);
    // Opens the hidden groups on axis 0, reads every entry's 16-word configuration record
    // in list order (stopping at the first failed read, false), closes them again after a
    // whole pass. No reason is kept; nothing is sent without a device.
    bool Read_Paras_From_Device();

protected:
    std::vector<CParaM_Item> GroupItems;
    DEVICE_CMD* pGroupDev = nullptr;   // not owned
};
