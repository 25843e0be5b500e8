// The parameters of one module unit of a device: the only axis of a single-axis drive, or
// one axis or station of a modular drive. Groups lie in one array by group index: the
// normal groups first (index = gid), then the negative groups -1, -2, -3 ... (index =
// nNormalNum - gid - 1). Each group is a plain array of items; a pointer a lookup returns
// stays valid until the groups are freed or sized again. The unit never talks to the drive.
#pragma once
#include "param/CParaM_Item.h"

#include <cstdint>
#include <memory>
#include <string>

class CParaM_Worker;

class CParaM_MUnit {
public:
    explicit CParaM_MUnit(CParaM_Worker* owner);
    ~CParaM_MUnit();
    CParaM_MUnit(const CParaM_MUnit&) = delete;
    CParaM_MUnit& operator=(const CParaM_MUnit&) = delete;

    // ---- building ----
    bool Setup_Group_Size(int32_t normal, int32_t negative);
    bool Setup_Group_Capacity(int32_t gid, int32_t capacity);
    // Gives one item its configuration record (16 words, changed in place for format 2
    // items whose limits depend on the device).
    bool Import_Config(int32_t gid, int32_t pid, int32_t format, int32_t word_count, uint16_t* words, bool keep_value);
    bool Free_All_Group();

    // ---- lookups ----
    CParaM_Item* Get_Para_By_GPID(int32_t gid, int32_t pid);

    // ---- groups and counts ----
    int32_t Get_Total_Group_Num() const { return nTotalGroupNum; }
    int32_t Get_Normal_Group_Num() const { return nNormalNum; }
    int32_t Get_Negative_Group_Num() const { return nNegativeNum; }
    bool Cvt_GID_from_Group_Index(int32_t g_index, int32_t& gid) const;
    bool Cvt_GIndex_from_GID(int32_t gid, int32_t& g_index);
    int32_t Get_Group_Capacity_by_GID(int32_t gid);
    int32_t Get_Group_Capacity_by_Index(int32_t g_index);
    bool Is_DM_Unit() const { return nModuleID == 3; }

    std::string Get_Unit_Text() const;
    std::string Get_Last_Error() const;

    int32_t nContentStatus = 0;
    int32_t nLayoutID = 0;
    int32_t nModuleID = 3;
    int32_t nTableID = 0;
    int32_t nStationID = 0;
    int32_t nAddrAxisSize = 1;

private:
    // The failure idiom of the unit: an error record and the shared last-error text.
    void Fail(const char* method, const std::string& text, int line) const;

    CParaM_Worker* pOwner = nullptr;
    int32_t nTotalGroupNum = 0;
    int32_t nNormalNum = 0;
    int32_t nNegativeNum = 0;
    std::unique_ptr<int32_t[]> GroupCapacityList;
    std::unique_ptr<std::unique_ptr<CParaM_Item[]>[]> pParaGroupList;
};
