#include "param/CParaM_MUnit.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstdio>

namespace {

[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

} // namespace

CParaM_MUnit::CParaM_MUnit(CParaM_Worker* owner) : pOwner(owner) {}

CParaM_MUnit::~CParaM_MUnit() { Free_All_Group(); }

void CParaM_MUnit::Fail(const char* method, const std::string& text, int line) const
{
    ErrMsg::Log_Err(400, text, "", std::string("CParaM_MUnit::") + method, line);
    ErrMsg::Last_Err_Text = text;
}

std::string CParaM_MUnit::Get_Last_Error() const { return ErrMsg::Last_Err_Text.get(); }

std::string CParaM_MUnit::Get_Unit_Text() const
{
    char b[128];
    if (nLayoutID != 0)
        std::snprintf(b, sizeof b, "Axis[%d]: LID=0x%04X, MID=%d, TID=%d ", nStationID, unsigned(nLayoutID), nModuleID,
                      nTableID);
    else
        std::snprintf(b, sizeof b, "Station[%d] ", nStationID);
    return b;
}

// ---------------- building ----------------
bool CParaM_MUnit::Setup_Group_Size(int32_t normal, int32_t negative)
{
    try {
        Free_All_Group();
        nNormalNum = normal;
        nNegativeNum = negative;
        nTotalGroupNum = normal + negative;
        const size_t n = size_t(std::max(nTotalGroupNum, 0));
        GroupCapacityList = std::make_unique<int32_t[]>(n);
        pParaGroupList = std::make_unique<std::unique_ptr<CParaM_Item[]>[]>(n);
        return true;
    } catch (const platform::app_error& e) {
        Fail("Setup_Group_Size", e.what(), __LINE__);
        return false;
    }
}

bool CParaM_MUnit::Setup_Group_Capacity(int32_t gid, int32_t capacity)
{
    try {
        if (!GroupCapacityList || !pParaGroupList) raise("Module is not initialized!");
        int32_t index = -1;
        // The conversion has written its own record; this one stays without text.
        if (!Cvt_GIndex_from_GID(gid, index)) raise("");
        GroupCapacityList[size_t(index)] = capacity;
        pParaGroupList[size_t(index)] = std::make_unique<CParaM_Item[]>(size_t(std::max(capacity, 0)));
        return true;
    } catch (const platform::app_error& e) {
        Fail("Setup_Group_Capacity", e.what(), __LINE__);
        return false;
    }
}

bool CParaM_MUnit::Import_Config(int32_t gid, int32_t pid, int32_t format, int32_t, uint16_t* words, bool keep_value)
{
    try {
        // Format 2 records whose limits depend on the device carry maximum and default one
        // above the real value.
        if (format == 2 && (words[6] & 0x0008) != 0) {
            words[1] = uint16_t(words[1] - 1);
            words[5] = uint16_t(words[5] - 1);
        }
        CParaM_Item* item = Get_Para_By_GPID(gid, pid);
        if (!item)
            raise("The parameter doesn't exist! (gid, pid)=" + std::to_string(gid) + ", " + std::to_string(pid) + " :" +
                  Get_Unit_Text());
        const int32_t saved = int32_t(item->Get_Value_Int());
        if (!item->Set_Config(gid, pid, format, words)) raise("The parameter load config. failed!");
        if (keep_value) item->Set_Value_Raw(saved, 0);
        return true;
    } catch (const platform::app_error& e) {
        Fail("Import_Config", e.what(), __LINE__);
        return false;
    }
}

bool CParaM_MUnit::Free_All_Group()
{
    pParaGroupList.reset();
    GroupCapacityList.reset();
    nTotalGroupNum = nNormalNum = nNegativeNum = 0;
    return true;
}

// ---------------- lookups ----------------
CParaM_Item* CParaM_MUnit::Get_Para_By_GPID(int32_t gid, int32_t pid)
{
    try {
        int32_t index = -1;
        if (!Cvt_GIndex_from_GID(gid, index)) raise("can't find gid");
        if (pid < 0 || pid >= Get_Group_Capacity_by_Index(index) || !pParaGroupList[size_t(index)])
            raise("Para index is not in the range!");
        return &pParaGroupList[size_t(index)][size_t(pid)];
    } catch (const platform::app_error& e) {
        char b[200];
        std::snprintf(b, sizeof b,
                      "nLayoutID=%d, nModuleID=%d, nTableID=%d, nStationID=%d, nAddrAxisSize=%d, gid=%d, pid=%d, ",
                      nLayoutID, nModuleID, nTableID, nStationID, nAddrAxisSize, gid, pid);
        Fail("Get_Para_By_GPID", b + std::string(e.what()), __LINE__);
        return nullptr;
    }
}

// ---------------- groups ----------------
bool CParaM_MUnit::Cvt_GID_from_Group_Index(int32_t g_index, int32_t& gid) const
{
    gid = g_index < nNormalNum ? g_index : nNormalNum - g_index - 1;
    return true;
}

bool CParaM_MUnit::Cvt_GIndex_from_GID(int32_t gid, int32_t& g_index)
{
    try {
        int32_t index = gid;
        if (gid < 0)
            index = nNormalNum - gid - 1;
        else if (gid >= nNormalNum)
            raise("the gid is not exist!");
        if (index < 0 || index >= nTotalGroupNum)
            raise("The group index is out of range! g_index=" + std::to_string(index));
        g_index = index;
        return true;
    } catch (const platform::app_error& e) {
        g_index = -1;
        Fail("Cvt_GIndex_from_GID", e.what(), __LINE__);
        return false;
    }
}

int32_t CParaM_MUnit::Get_Group_Capacity_by_GID(int32_t gid)
{
    try {
        int32_t index = -1;
        if (!Cvt_GIndex_from_GID(gid, index)) raise("Convert to GID failed!");
        return Get_Group_Capacity_by_Index(index);
    } catch (const platform::app_error& e) {
        Fail("Get_Group_Capacity_by_GID", e.what(), __LINE__);
        return 0;
    }
}

int32_t CParaM_MUnit::Get_Group_Capacity_by_Index(int32_t g_index)
{
    try {
        if (g_index < 0 || g_index >= nTotalGroupNum || !GroupCapacityList) raise("g_index is not in the range!");
        return GroupCapacityList[size_t(g_index)];
    } catch (const platform::app_error& e) {
        Fail("Get_Group_Capacity_by_Index", e.what(), __LINE__);
        return 0;
    }
}
