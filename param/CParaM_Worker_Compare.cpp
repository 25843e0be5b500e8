// The data set's queries, import and conversion: the configuration file name, the
// synchronised re-read of a run from the drive, sorting by station, the model-information
// import, the debug listing, the deep comparison and the PR path type conversion. These
// operations let no exception out: each failure is reported through the data set's
// failure idiom and the operation returns false.
#include "param/CParaM_Worker.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The result holds at most 255 characters; snprintf cuts a longer text and still ends it properly.
// The arguments reach a C variadic call, so each must match its conversion exactly, and a
// std::string cannot be passed for %s.
std::string format(const char* f, auto... args)
{
    char b[256];
    std::snprintf(b, sizeof b, f, args...);
    return b;
}

// Two owned parts: both absent is the same, one absent differs, both present are
// compared by `same`.
template <class T, class Same>
bool same_part(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b, Same same)
{
    // After this test a null on the next line can only mean that exactly one part is absent, so
    // `same` is called with two existing objects.
    if (!a && !b) return true;
    if (!a || !b) return false;
    return same(*a, *b);
}

} // namespace

// Runs a body of this file's operations with the data set's failure idiom around it:
// every failure is caught here.
bool CParaM_Worker::Guarded(const char* method, const std::function<bool()>& body)
{
    // The body's own false passes through without a report, so for a comparison false may simply
    // mean "different". Only an exception reaches Fail.
    try {
        return body();
    } catch (const std::exception& e) {
        // The line recorded is the one in this function, not the place of the throw; the method
        // name is what tells the operations apart in the error record.
        Fail(method, e.what(), __LINE__);
    } catch (...) {
        Fail(method, "UNKE", __LINE__);
    }
    return false;
}

// The numbers are written without padding: model text "M", nVer 2 and nSubVer 5 give
// "M-Ver2-Sub5.pcf".
std::string CParaM_Worker::Get_PCF_File_Name() const
{
    return DevInf.Get_Model_Text() + "-Ver" + std::to_string(DevInf.nVer) + "-Sub" + std::to_string(DevInf.nSubVer) +
           ".pcf";
}

bool CParaM_Worker::Read_Para_Sync_DS(DEVICE_CMD& device, bool store, int32_t station, int32_t gid, int32_t first,
                                      int32_t count, int32_t* buffer)
{
    return Guarded("Read_Para_Sync_DS", [&] {
        // Declared outside the null test because `buffer` may point into it until the store loop
        // has finished.
        std::vector<int32_t> temporary;
        if (!buffer) {
            // Without the max, a negative count would turn into a huge size_t here. The count
            // itself goes to the device call unchanged.
            temporary.assign(size_t(std::max(count, 0)), 0);
            buffer = temporary.data();
        }
        // Throwing before the store step means a failed read changes no item of the unit; Guarded
        // turns the exception into the report, with the device's own text.
        if (!device.CMD_read_para_N(station, gid, first, count, buffer)) throw platform::app_error(device.Get_Last_Error());
        if (store) {
            // A station without a unit is no failure here: nothing is stored, the values stay in
            // the caller's buffer and the result is true. With first 10 and count 3, buffer[0] to
            // buffer[2] go to parameters 10, 11 and 12, and an index the unit has no item for is
            // skipped.
            if (CParaM_MUnit* unit = Get_MUnit_By_StationID(station)) {
                for (int32_t i = 0; i < count; ++i)
                    if (CParaM_Item* item = unit->Get_Para_By_GPID(gid, first + i)) item->Set_Value_Raw(buffer[i], 0);
            }
        }
        return true;
    });
}

bool CParaM_Worker::Sort_AxisUnit()
{
    return Guarded("Sort_AxisUnit", [&] {
        if (mptr_HWC) mptr_HWC->Sort_By_Station();
        // Stability matters because lookups return the first match: units sharing a station keep
        // their order, so the same one is still found. Only the pointers move, so a kept unit
        // pointer stays valid while a kept list index may not. The comparison dereferences both
        // entries, so the list must hold no null.
        std::stable_sort(ModuleList.begin(), ModuleList.end(),
                         [](const CParaM_MUnit* a, const CParaM_MUnit* b) { return a->nStationID < b->nStationID; });
        return true;
    });
}

bool CParaM_Worker::Import_ModelInfo_V2(CModelInfo_V2::ModelItem item)
{
    return Guarded("Import_ModelInfo_V2", [&] {
        // Items are appended without a check for duplicates, and their order counts later, since
        // Is_Same_ModelInfo compares by position.
        ModelInfo.ModelItemList.push_back(std::move(item));
        return true;
    });
}

bool CParaM_Worker::Debug_Print_ParaM_Worker(std::string title)
{
    return Guarded("Debug_Print_ParaM_Worker", [&] {
        Add_Msg_Time("======ParaM_Worker Content===============: " + title);
        Add_Msg_Time("DevInf : " + DevInf.Get_Text());
        // MTID_List is shown as last built, not recalculated, so its size can lag behind
        // ModuleList until Calc_Distinct_Para_Config_Unit_Size runs.
        Add_Msg_Time(format("nParaLoadSrc=%d, Module(UNIT) Size=%d, MTID_List size=%d,", nParaLoadSrc,
                            Get_MUnit_Count(), int(MTID_List.size())));
        Add_Msg_Time(format("HWconfig_Worker exist=%d, mptr_PrStatements exist=%d, m_DeadTimeTable exist=%d, "
                            "m_CoggingTable exist=%d",
                            mptr_HWC ? 1 : 0, mptr_PrStatements ? 1 : 0, m_DeadTimeTable ? 1 : 0,
                            m_CoggingTable ? 1 : 0));
        Add_Msg_Time("------ ParaM_Unit ModuleList Content ------");
        for (const CParaM_MUnit* unit : ModuleList)
            if (unit) unit->Debug_Print_Content();
        Add_Msg_Time("------ MID/TID Table List ------");
        // The width of 4 is a minimum: module id 2 with table id 1 is stored as (2 << 16) + 1 and
        // prints in full as 0x20001.
        for (size_t i = 0; i < MTID_List.size(); ++i)
            Add_Msg_Time(format("      MTID[%d]=0x%04X, ", int(i), unsigned(MTID_List[i])));
        if (mptr_HWC) {
            Add_Msg_Time("------ HWC Content ------");
            mptr_HWC->Debug_Print_HWC_Content("");
        }
        Add_Msg_Time("=================================================");
        return true;
    });
}

bool CParaM_Worker::Check_Is_Content_Same(const CParaM_Worker& other)
{
    // An exception also gives false, and its report replaces this set's strLastErr, which is
    // itself one of the things compared the next time.
    return Guarded("Check_Is_Content_Same", [&] {
        bool same = true;
        if (nParaLoadSrc != other.nParaLoadSrc) same = false;
        // A diagnostic: two sets that differ only in their last error are not the same.
        if (strLastErr != other.strLastErr) same = false;
        if (!DevInf.Is_Equal(other.DevInf)) same = false;
        // Units are paired by position, so equal units in a different order count as a difference;
        // the sizes must agree before both lists can share one index.
        if (ModuleList.size() != other.ModuleList.size()) {
            same = false;
        } else {
            for (size_t n = 0; n < ModuleList.size(); ++n) {
                const CParaM_MUnit* a = ModuleList[n];
                const CParaM_MUnit* b = other.ModuleList[n];
                // A null entry counts as a difference even when both sides have one. The break
                // leaves only the unit loop, and the checks below still run.
                if (!a || !b || !a->Is_Same_Fully(*b)) {
                    same = false;
                    break;
                }
            }
        }
        // The stored keys are compared, so two sets with equal units differ if the list was
        // rebuilt in only one of them.
        if (MTID_List != other.MTID_List) same = false;
        if (!Is_Same_UDG_Setup(UDG_Setup, other.UDG_Setup)) same = false;
        if (!Is_Same_ModelInfo(ModelInfo, other.ModelInfo)) same = false;
        if (!same_part(mptr_HWC, other.mptr_HWC,
                       [](HWconfig_Worker& a, HWconfig_Worker& b) { return a.Is_Same_Fully(b); }))
            same = false;
        if (!same_part(mptr_PrStatements, other.mptr_PrStatements,
                       [](const KvrStatements& a, const KvrStatements& b) { return a.Compare(b); }))
            same = false;
        if (!same_part(m_DeadTimeTable, other.m_DeadTimeTable,
                       [](const IFwTableManager& a, const IFwTableManager& b) { return a.Is_Same(b); }))
            same = false;
        if (!same_part(m_CoggingTable, other.m_CoggingTable,
                       [](const IFwTableManager& a, const IFwTableManager& b) { return a.Is_Same(b); }))
            same = false;
        return same;
    });
}

bool Is_Same_UDG_Setup(const CUDG_SETUP& a, const CUDG_SETUP& b)
{
    bool same = true;
    if (a.strUDG_setup_name != b.strUDG_setup_name) same = false;
    if (a.nActiveGroupIndex != b.nActiveGroupIndex) same = false;
    if (a.bModified != b.bModified) same = false;
    // Unequal counts end the comparison here, because the loop below indexes both lists with one
    // counter.
    if (a.paraGroupList.size() != b.paraGroupList.size()) return false;
    for (size_t n = 0; n < a.paraGroupList.size(); ++n)
        if (!Is_Same_UDG_Group(a.paraGroupList[n], b.paraGroupList[n])) same = false;
    return same;
}

bool Is_Same_UDG_Group(const CUDG_GROUP& a, const CUDG_GROUP& b)
{
    bool same = true;
    if (a.strGroupCaption != b.strGroupCaption) same = false;
    if (a.strErr != b.strErr) same = false;
    if (a.paraList.size() != b.paraList.size()) return false;
    for (size_t n = 0; n < a.paraList.size(); ++n) {
        const CUDG_PARA_DS& x = a.paraList[n];
        const CUDG_PARA_DS& y = b.paraList[n];
        // Order matters: entries (2, 10), (2, 11) differ from (2, 11), (2, 10).
        if (x.gid != y.gid || x.pid != y.pid || x.strCap != y.strCap) return false;
    }
    return same;
}

bool Is_Same_ModelInfo(const CModelInfo_V2& a, const CModelInfo_V2& b)
{
    bool same = true;
    // The source is part of the comparison, so identical items read from different sources are not
    // the same.
    if (a.nParaReadSource != b.nParaReadSource) same = false;
    if (a.strMemo != b.strMemo) same = false;
    if (a.ModelItemList.size() != b.ModelItemList.size()) return false;
    for (size_t n = 0; n < a.ModelItemList.size(); ++n) {
        const auto& x = a.ModelItemList[n];
        const auto& y = b.ModelItemList[n];
        if (x.Title != y.Title || x.Content != y.Content) return false;
    }
    return same;
}

bool CParaM_Worker::PR_Convert_Path_B_Type(int32_t nTypeBVer, int32_t path_count, bool list_only)
{
    return Guarded("PR_Convert_Path_B_Type", [&] {
        Add_Msg_Time("Enter DEVICE_MODULE::PR_Convert_Path_B_Type() nTypeBVer=" + std::to_string(nTypeBVer));
        Add_Msg_Time("The following paths would be converted for type B/1B:");
        // Never reset between units, so the closing line of each unit shows a running total: 3
        // conversions in the first unit and 2 in the second print 3, then 5.
        int32_t converted = 0;
        // This count and Get_DM_MUnit_By_Index use the same filter, drive modules with a table id
        // of 0 or more, so u must not be used as an index into ModuleList.
        const int32_t units = Get_ParaUnit_DM_Size();
        for (int32_t u = 0; u < units; ++u) {
            CParaM_MUnit* unit = Get_DM_MUnit_By_Index(u);
            if (!unit) continue;
            for (int32_t axis = 0; axis < Get_Axis_Num(); ++axis) {
                for (int32_t n = 1; n <= path_count; ++n) {
                    // PATH#1 to PATH#49 are P6.002 to P6.098; PATH#50 on are P7.000 on.
                    const int32_t gid = n < 50 ? 6 : 7;
                    // Each path takes two indexes and its type word is the even one: path 49 gives
                    // 98 in group 6, path 50 gives 0 in group 7 and path 51 gives 2.
                    const int32_t pid = n < 50 ? 2 * n : 2 * n - 100;
                    CParaM_Item* item = unit->Get_Para_By_GPID(gid, pid);
                    if (!item) continue;
                    uint32_t v = uint32_t(item->Get_Value());
                    // Built before any write, so the line shows the value as it was before the
                    // conversion.
                    const std::string head = "      PATH#" + std::to_string(n) + ": Para(" + std::to_string(gid) +
                                             ", " + std::to_string(pid) + "):" + item->Get_Value_Text();
                    // The whole word becomes the type: any bits above it are cleared.
                    if (nTypeBVer == 1 && (v & 0xF) == 0xB) {
                        // Only the low four bits are tested, so a word that is already 0x1B
                        // matches too and is counted again, though its value stays 0x1B. A word
                        // 0x120B also becomes 0x1B.
                        ++converted;
                        v = 0x1B;
                        Add_Msg_Time(head + "   convert to 0x001B");
                    } else if (nTypeBVer != 1 && (v & 0xFF) == 0x1B) {
                        // Here the low eight bits must match: 0x1B becomes 0x0B, while 0x0B and
                        // 0x2B are left alone and not counted.
                        ++converted;
                        v = 0x0B;
                        Add_Msg_Time(head + "  convert to 0x000B");
                    }
                    // Placed after the counting and the messages, so a listing reports what a real
                    // run would.
                    if (list_only) continue;
                    // The PR editor writes every path after converting: each is marked.
                    item->Set_Value_Ex(int32_t(v), axis);
                    item->Set_Modified(true);
                }
            }
            Add_Msg_Time("MUnit=" + std::to_string(unit->nStationID) +
                         "   Total converted PATH :" + std::to_string(converted));
        }
        return true;
    });
}
