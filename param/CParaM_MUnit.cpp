#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

std::string format(const char* f, auto... args)
{
    char b[256];
    std::snprintf(b, sizeof b, f, args...);
    return b;
}

} // namespace

CParaM_MUnit::CParaM_MUnit(CParaM_Worker* owner) : pOwner(owner) {}

CParaM_MUnit::~CParaM_MUnit() { Free_All_Group(); }

void CParaM_MUnit::Fail(const std::string& text, const std::source_location& where) const
{
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    ErrMsg::Last_Msg_Text = text;
}

void CParaM_MUnit::Fail(const char* method, const std::string& text, int line) const
{
    ErrMsg::Log_Err(400, text, "", std::string("CParaM_MUnit::") + method, line);
    ErrMsg::Last_Msg_Text = text;
}

std::string CParaM_MUnit::Get_Last_Error() const { return ErrMsg::Last_Msg_Text.get_own(); }

// ---------------- building ----------------
void CParaM_MUnit::Item_Array_Free::operator()(CParaM_Item* items) const
{
    std::destroy_n(items, count);
    ::operator delete(items);
}

CParaM_MUnit::Item_Array CParaM_MUnit::Make_Items(size_t count, const CParaM_Item* from)
{
    // Every field of an item has its own initial value, so new items are made by their
    // constructor alone (no zeros written over the storage first).
    auto* items = static_cast<CParaM_Item*>(::operator new(sizeof(CParaM_Item) * count));
    if (from)
        std::uninitialized_copy_n(from, count, items);
    else
        std::uninitialized_default_construct_n(items, count);
    return Item_Array(items, Item_Array_Free{count});
}

bool CParaM_MUnit::Setup_Group_Size(int32_t normal, int32_t negative)
{
    try {
        // The counts come from files and drives; a negative one (or a total past the
        // 32-bit range) would size the lists wrongly, so the unit stays as it was.
        const int64_t total = int64_t(normal) + int64_t(negative);
        if (normal < 0 || negative < 0 || total > std::numeric_limits<int32_t>::max())
            raise("The group count is out of range! (normal, negative)=" + std::to_string(normal) + ", " +
                  std::to_string(negative));
        Free_All_Group();
        nNormalNum = normal;
        nNegativeNum = negative;
        nTotalGroupNum = int32_t(total);
        GroupCapacityList = std::make_unique<int32_t[]>(size_t(total));
        pParaGroupList = std::make_unique<Item_Array[]>(size_t(total));
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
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
        if (capacity < 0) raise("The group capacity is out of range! capacity=" + std::to_string(capacity));
        // A group set up again releases the array it had (pointers into it die with it).
        pParaGroupList[size_t(index)] = Make_Items(size_t(capacity));
        GroupCapacityList[size_t(index)] = capacity;
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_MUnit::Import_Config(int32_t gid, int32_t pid, int32_t format, int32_t, uint16_t* words, bool keep_value)
{
    try {
        // Format 2 records whose limits depend on the device carry maximum and default one
        // above the real value; the low words wrap alone, borrowing nothing.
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
        // The value comes back widened by the new record; the item stays not modified.
        if (keep_value) item->Set_Value_Raw(saved, 0);
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_MUnit::Free_All_Group()
{
    pParaGroupList.reset();
    GroupCapacityList.reset();
    nTotalGroupNum = nNormalNum = nNegativeNum = 0;
    Clear_PR_Axis_Words();
    return true;
}

bool CParaM_MUnit::Copy_From(const CParaM_MUnit& source)
{
    // Copying a unit onto itself would free the source first.
    if (&source == this) return true;
    try {
        Free_All_Group();
        nContentStatus = source.nContentStatus;
        nLayoutID = source.nLayoutID;
        nModuleID = source.nModuleID;
        nTableID = source.nTableID;
        nStationID = source.nStationID;
        nAddrAxisSize = source.nAddrAxisSize;
        nTotalGroupNum = source.nTotalGroupNum;
        nNormalNum = source.nNormalNum;
        nNegativeNum = source.nNegativeNum;
        if (!Setup_Group_Size(nNormalNum, nNegativeNum)) raise("call Setup_Group_Size() failed!");
        for (int32_t g = 0; g < source.nTotalGroupNum; ++g) {
            const int32_t capacity = source.Get_Group_Capacity_by_Index(g);
            const CParaM_Item* from =
                capacity > 0 && source.pParaGroupList ? source.pParaGroupList[size_t(g)].get() : nullptr;
            if (from) {
                // The group is made as copies of the source's items, every field as
                // CopyFrom copies one, in one pass over them.
                pParaGroupList[size_t(g)] = Make_Items(size_t(capacity), from);
                GroupCapacityList[size_t(g)] = capacity;
                continue;
            }
            int32_t gid = 0;
            Cvt_GID_from_Group_Index(g, gid);
            if (!Setup_Group_Capacity(gid, capacity)) raise("call Setup_Group_Capacity() failed!");
            if (capacity > 0) raise("call Copy Para failed!");
        }
        asPrMemo = source.asPrMemo;
        PR_Axis_Words = source.PR_Axis_Words;
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        ErrMsg::Log_Trace(std::string("DDLDG1 : ") + e.what());
        return false;
    }
}

bool CParaM_MUnit::Reset_All_Para_UI_OP(int32_t op)
{
    if (!pParaGroupList || !GroupCapacityList) return true;
    for (int32_t g = 0; g < nTotalGroupNum; ++g) {
        CParaM_Item* group = pParaGroupList[size_t(g)].get();
        if (!group) continue;
        for (int32_t p = 0; p < GroupCapacityList[size_t(g)]; ++p) group[p].Set_UI_OP(op);
    }
    return true;
}

// ---------------- lookups ----------------
CParaM_Item* CParaM_MUnit::Peek_Para(int32_t gid, int32_t pid) const
{
    if (pParaGroupList && GroupCapacityList && (gid < 0 || gid < nNormalNum)) {
        const int64_t index = gid < 0 ? int64_t(nNormalNum) - gid - 1 : gid;
        if (index >= 0 && index < nTotalGroupNum && pid >= 0 && pid < GroupCapacityList[size_t(index)])
            if (CParaM_Item* group = pParaGroupList[size_t(index)].get()) return &group[size_t(pid)];
    }
    return nullptr;
}

CParaM_Item* CParaM_MUnit::Find_Para(int32_t gid, int32_t pid) const
{
    // The files and the grids look up every item of a set one by one: a pair in range is
    // answered here, and only a miss takes the checked path below that records why.
    if (CParaM_Item* item = Peek_Para(gid, pid)) return item;
    try {
        int32_t index = -1;
        if (!Cvt_GIndex_from_GID(gid, index)) raise("can't find gid");
        if (pid < 0 || pid >= Get_Group_Capacity_by_Index(index) || !pParaGroupList[size_t(index)])
            raise("Para index is not in the range!");
        return &pParaGroupList[size_t(index)][size_t(pid)];
    } catch (const platform::app_error& e) {
        const std::string context =
            format("nLayoutID=%d, nModuleID=%d, nTableID=%d, nStationID=%d, nAddrAxisSize=%d, gid=%d, pid=%d, ",
                   nLayoutID, nModuleID, nTableID, nStationID, nAddrAxisSize, gid, pid);
        Fail("Get_Para_By_GPID", context + e.what(), __LINE__);
        return nullptr;
    }
}

CParaM_Item* CParaM_MUnit::Get_Para_By_GPID(int32_t gid, int32_t pid) { return Find_Para(gid, pid); }

const CParaM_Item* CParaM_MUnit::Get_Para_By_GPID(int32_t gid, int32_t pid) const { return Find_Para(gid, pid); }

CParaM_Item* CParaM_MUnit::Get_Para_By_Index(int32_t g_index, int32_t pid)
{
    try {
        if (g_index < 0 || g_index >= nTotalGroupNum || !GroupCapacityList || !pParaGroupList)
            raise("Para group index is not in the range!");
        if (pid < 0 || pid >= GroupCapacityList[size_t(g_index)] || !pParaGroupList[size_t(g_index)])
            raise("Para index is not in the range!");
        return &pParaGroupList[size_t(g_index)][size_t(pid)];
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return nullptr;
    }
}

int32_t CParaM_MUnit::Get_Motor_Type() const
{
    const CParaM_Item* item = Get_Para_By_GPID(-3, 0);
    return item ? int32_t(item->Get_Value_Int()) : 0;
}

void CParaM_MUnit::Set_Motor_Type(int32_t value)
{
    if (CParaM_Item* item = Get_Para_By_GPID(-3, 0)) item->Set_Value_Raw(value, 0);
}

// ---------------- groups ----------------
bool CParaM_MUnit::Cvt_GID_from_Group_Index(int32_t g_index, int32_t& gid) const
{
    // Computed wide and wrapped, so that no index can overflow.
    gid = g_index < nNormalNum ? g_index : int32_t(uint32_t(int64_t(nNormalNum) - g_index - 1));
    return true;
}

bool CParaM_MUnit::Cvt_GIndex_from_GID(int32_t gid, int32_t& g_index) const
{
    try {
        int64_t index = gid;
        if (gid < 0)
            index = int64_t(nNormalNum) - gid - 1;
        else if (gid >= nNormalNum)
            raise("the gid is not exist!");
        if (index < 0 || index >= nTotalGroupNum)
            raise("The group index is out of range! g_index=" + std::to_string(index));
        g_index = int32_t(index);
        return true;
    } catch (const platform::app_error& e) {
        g_index = -1;
        Fail(e.what());
        return false;
    }
}

int32_t CParaM_MUnit::Get_Group_Capacity_by_GID(int32_t gid) const
{
    try {
        int32_t index = -1;
        if (!Cvt_GIndex_from_GID(gid, index)) raise("Convert to GID failed!");
        return Get_Group_Capacity_by_Index(index);
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return 0;
    }
}

int32_t CParaM_MUnit::Get_Group_Capacity_by_Index(int32_t g_index) const
{
    try {
        if (g_index < 0 || g_index >= nTotalGroupNum || !GroupCapacityList) raise("g_index is not in the range!");
        return GroupCapacityList[size_t(g_index)];
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return 0;
    }
}

int32_t CParaM_MUnit::Get_Total_Capacity() const
{
    int64_t sum = 0;
    if (GroupCapacityList)
        for (int32_t g = 0; g < nTotalGroupNum; ++g) sum += GroupCapacityList[size_t(g)];
    return int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

bool CParaM_MUnit::Get_Visible_GID_List(const Group_Visibility& is_visible, std::vector<int32_t>& list) const
{
    list.clear();
    for (int32_t g = 0; g < nTotalGroupNum; ++g) {
        int32_t gid = 0;
        // A group without items has no first item to ask; its index names it.
        const CParaM_Item* first = pParaGroupList && GroupCapacityList[size_t(g)] > 0 ? pParaGroupList[size_t(g)].get()
                                                                                      : nullptr;
        if (first)
            gid = first->Get_GID();
        else
            Cvt_GID_from_Group_Index(g, gid);
        if (is_visible(nStationID, gid)) list.push_back(gid);
    }
    return true;
}

bool CParaM_MUnit::Get_Copy_GID_List(const Group_Visibility& is_visible, std::vector<int32_t>& list) const
{
    list.clear();
    for (int32_t gid = 0; gid < nNormalNum; ++gid)
        if (is_visible(nStationID, gid)) list.push_back(gid);
    if (is_visible(nStationID, -3)) list.push_back(-3);
    return true;
}

// ---------------- texts ----------------
std::string CParaM_MUnit::Get_Unit_Text() const
{
    if (nLayoutID != 0)
        return format("Axis[%d]: LID=0x%04X, MID=%d, TID=%d ", nStationID, unsigned(nLayoutID), nModuleID, nTableID);
    return format("Station[%d] ", nStationID);
}

std::string CParaM_MUnit::Get_Group_Caption_By_GID(int32_t gid) const
{
    if (gid >= 0) {
        const char* f = nModuleID == 1 ? "  CP%d.XXX  " : nModuleID == 2 ? "  VP%d.XXX  " : "  P%d.XXX  ";
        return format(f, gid);
    }
    if (gid == -3) return "  PM.XXX  ";
    return format("  H%lld.XXX  ", -static_cast<long long>(gid));
}

std::string CParaM_MUnit::Get_Group_Caption_By_Index(int32_t g_index) const
{
    int32_t gid = 0;
    Cvt_GID_from_Group_Index(g_index, gid);
    return Get_Group_Caption_By_GID(gid);
}

std::string CParaM_MUnit::Get_Group_Tag_By_GID(int32_t gid) const
{
    if (gid >= 0) return format("P%d", gid);
    return format("H%lld", -static_cast<long long>(gid));
}

std::string CParaM_MUnit::Get_GPID_Name(int32_t gid, int32_t pid) const
{
    if (gid == -3) return format("PM.%03d", pid);
    if (gid < 0) return format("H%lld.%03d", -static_cast<long long>(gid), pid);
    return format("P%d.%03d", gid, pid);
}

std::string CParaM_MUnit::Get_Para_Description(int32_t gid, int32_t pid) const
{
    return pOwner ? pOwner->Get_Para_Desc_Text(nStationID, gid, pid) : "";
}

const std::string& CParaM_MUnit::Get_PR_Memo(int32_t path) const
{
    static const std::string kNoPath = "--ERR--";
    if (path < 0 || path >= PR_MEMO_COUNT) return kNoPath;
    return asPrMemo[size_t(path)];
}

bool CParaM_MUnit::Set_PR_Memo(int32_t path, const std::string& text)
{
    if (path < 0 || path >= PR_MEMO_COUNT) return false;
    asPrMemo[size_t(path)] = text;
    return true;
}

bool CParaM_MUnit::Get_PR_Axis_Word(int32_t path, int32_t axis, int32_t& word) const
{
    if (path < 0 || path >= PR_MEMO_COUNT || axis < 1 || axis > 2) return false;
    const Axis_Word& w = PR_Axis_Words[size_t(path)][size_t(axis - 1)];
    if (!w.stored) return false;
    word = w.word;
    return true;
}

bool CParaM_MUnit::Set_PR_Axis_Word(int32_t path, int32_t axis, int32_t word)
{
    if (path < 0 || path >= PR_MEMO_COUNT || axis < 1 || axis > 2) return false;
    PR_Axis_Words[size_t(path)][size_t(axis - 1)] = {true, word};
    return true;
}

void CParaM_MUnit::Clear_PR_Axis_Words()
{
    for (auto& path : PR_Axis_Words) path = {};
}

// ---------------- comparison and listing ----------------
bool CParaM_MUnit::Is_Same_Fully(const CParaM_MUnit& other) const
{
    try {
        std::string diff;
        const auto field = [&](int32_t a, int32_t b, const char* name) {
            if (a != b) diff += std::string(", !") + name;
        };
        field(nContentStatus, other.nContentStatus, "nContentStatus");
        field(nLayoutID, other.nLayoutID, "nLayoutID");
        field(nModuleID, other.nModuleID, "nModuleID");
        field(nTableID, other.nTableID, "nTableID");
        field(nStationID, other.nStationID, "nStationID");
        field(nAddrAxisSize, other.nAddrAxisSize, "nAddrAxisSize");
        const bool counts_same =
            nTotalGroupNum == other.nTotalGroupNum && nNormalNum == other.nNormalNum && nNegativeNum == other.nNegativeNum;
        field(nTotalGroupNum, other.nTotalGroupNum, "nTotalGroupNum");
        field(nNormalNum, other.nNormalNum, "nNormalNum");
        field(nNegativeNum, other.nNegativeNum, "nNegativeNum");
        if (counts_same) {
            bool capacities_same = false;
            if (GroupCapacityList && other.GroupCapacityList) {
                capacities_same = true;
                for (int32_t g = 0; g < nTotalGroupNum; ++g)
                    if (GroupCapacityList[size_t(g)] != other.GroupCapacityList[size_t(g)]) {
                        diff += ", !GroupCapacityList[" + std::to_string(g) + "]";
                        capacities_same = false;
                        break;
                    }
            } else {
                diff += ", !GroupCapacityList";
            }
            if (capacities_same && pParaGroupList && other.pParaGroupList) {
                for (int32_t g = 0; g < nTotalGroupNum; ++g) {
                    const CParaM_Item* mine = pParaGroupList[size_t(g)].get();
                    const CParaM_Item* theirs = other.pParaGroupList[size_t(g)].get();
                    if (!mine || !theirs) continue;
                    // At most one item is listed per group: the first that differs.
                    for (int32_t p = 0; p < GroupCapacityList[size_t(g)]; ++p)
                        if (!mine[p].Is_Same_Fully(theirs[p])) {
                            diff += ", !pParaGroupList[" + std::to_string(g) + "][" + std::to_string(p) +
                                    "]:" + ErrMsg::Last_Msg_Text.get_own();
                            break;
                        }
                }
            } else {
                diff += ", !pParaGroupList";
            }
        }
        for (int32_t n = 0; n < PR_MEMO_COUNT; ++n)
            if (asPrMemo[size_t(n)] != other.asPrMemo[size_t(n)]) {
                diff += ", !asPrMemo[" + std::to_string(n) + "]";
                break;
            }
        ErrMsg::Last_Msg_Text = diff;
        return diff.empty();
    } catch (const platform::app_error& e) {
        Fail(e.what());
        ErrMsg::Log_Trace(std::string("DDLDG1 : ") + e.what());
        return false;
    }
}

bool CParaM_MUnit::Debug_Print_Content() const
{
    try {
        ErrMsg::Log_Trace("DDLDG1 : " + format("DNO, LID=%d(0x%04X)   MID=%d, TID=%d, Statin=%d", nLayoutID,
                                               unsigned(nLayoutID), nModuleID, nTableID, nStationID));
        ErrMsg::Log_Trace("DDLDG1 : " + format("      nTotalGroupNum=%d, nNormalNum=%d, nNegativeNum=%d, nContentStatus=%d",
                                               nTotalGroupNum, nNormalNum, nNegativeNum, nContentStatus));
        const auto capacity = [&](int32_t g) { return GroupCapacityList ? GroupCapacityList[size_t(g)] : 0; };
        std::string normal, negative;
        for (int32_t g = 0; g < nTotalGroupNum; ++g) {
            int32_t gid = 0;
            Cvt_GID_from_Group_Index(g, gid);
            (g < nNormalNum ? normal : negative) += format("      Group[%d]=%d, ", gid, capacity(g));
        }
        ErrMsg::Log_Trace("DDLDG1 : " + normal);
        ErrMsg::Log_Trace("DDLDG1 : " + negative);
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}
