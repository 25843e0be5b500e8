// The parameters of one module unit of a device: the only axis of a single-axis drive, or
// one axis or station of a modular drive. Groups lie in one array by group index: the
// normal groups first (index = gid), then the negative groups -1, -2, -3 ... (index =
// nNormalNum - gid - 1), -3 being the motor group PM. Each group is a plain array of items;
// a pointer a lookup returns stays valid until the groups are freed or sized again. The
// unit never talks to the drive, and it also keeps the memo texts of the 100 PR paths.
//
// A failing operation writes an error record (code 400, "CParaM_MUnit::" and its name),
// leaves its text in the program's shared last-error text and returns false, null or 0;
// nested failures cascade, so the shared text holds the outermost one's.
#pragma once
#include "param/CParaM_Item.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

class CParaM_Worker;

class CParaM_MUnit {
public:
    // Whether the device shows a group of a station: (station, gid) -> visible.
    using Group_Visibility = std::function<bool(int32_t station, int32_t gid)>;

    static constexpr int32_t PR_MEMO_COUNT = 100;

    explicit CParaM_MUnit(CParaM_Worker* owner);
    ~CParaM_MUnit();
    CParaM_MUnit(const CParaM_MUnit&) = delete;
    CParaM_MUnit& operator=(const CParaM_MUnit&) = delete;

    // ---- building: size, then each group's capacity, then each item's record ----
    // Negative counts are refused before anything changes.
    bool Setup_Group_Size(int32_t normal, int32_t negative);
    // A negative capacity is refused; a group set up again gets a new array.
    bool Setup_Group_Capacity(int32_t gid, int32_t capacity);
    // Gives one item its configuration record. Format 2 records whose limits depend on the
    // device carry maximum and default one above the real value: the caller's words 1 and
    // 5 are lowered in place, also when the item then proves missing.
    bool Import_Config(int32_t gid, int32_t pid, int32_t format, int32_t word_count, uint16_t* words, bool keep_value);
    bool Free_All_Group();
    // A deep copy of the source's identity, content status, groups, items and memos; the
    // owner stays this unit's own.
    bool Copy_From(const CParaM_MUnit& source);
    bool Reset_All_Para_UI_OP(int32_t op);

    // ---- lookups ----
    CParaM_Item* Get_Para_By_GPID(int32_t gid, int32_t pid);
    const CParaM_Item* Get_Para_By_GPID(int32_t gid, int32_t pid) const;
    // The same lookup without a word about a miss: null for a pair the unit does not hold.
    CParaM_Item* Peek_Para(int32_t gid, int32_t pid) const;
    CParaM_Item* Get_Para_By_Index(int32_t g_index, int32_t pid);
    // A group's items in parameter order, Get_Group_Capacity_by_Index of them, for a walk
    // over every item (a save's hundreds of thousands); null, with no record, for an index
    // out of range or a group without items.
    const CParaM_Item* Group_Items(int32_t g_index) const
    {
        return g_index >= 0 && g_index < nTotalGroupNum && pParaGroupList ? pParaGroupList[size_t(g_index)].get()
                                                                          : nullptr;
    }
    // A probe through the lookup: a missing group leaves its error records.
    bool Is_Group_Existed(int32_t gid) const { return Get_Para_By_GPID(gid, 0) != nullptr; }
    // PM.000; 0 (after the lookup's records) without a motor group.
    int32_t Get_Motor_Type() const;
    void Set_Motor_Type(int32_t value);

    // ---- groups and counts ----
    int32_t Get_Total_Group_Num() const { return nTotalGroupNum; }
    int32_t Get_Normal_Group_Num() const { return nNormalNum; }
    int32_t Get_Negative_Group_Num() const { return nNegativeNum; }
    // Never fails and checks no range: index 11 of a unit with 8 normal groups is -4.
    bool Cvt_GID_from_Group_Index(int32_t g_index, int32_t& gid) const;
    bool Cvt_GIndex_from_GID(int32_t gid, int32_t& g_index) const;
    int32_t Get_Group_Capacity_by_GID(int32_t gid) const;
    int32_t Get_Group_Capacity_by_Index(int32_t g_index) const;
    int32_t Get_Total_Capacity() const;
    bool Is_DM_Unit() const { return nModuleID == 3; }
    bool Is_PM_Group_Existed() const { return nNegativeNum > 2; }
    // Each group's id (its first item's, or its index's for a group without items) that
    // the device shows for this unit's station, in group-index order.
    bool Get_Visible_GID_List(const Group_Visibility& is_visible, std::vector<int32_t>& list) const;
    // The normal groups the device shows, then -3 when the device shows the motor group
    // (whether or not the unit has one); never the hidden groups.
    bool Get_Copy_GID_List(const Group_Visibility& is_visible, std::vector<int32_t>& list) const;

    // ---- texts ----
    std::string Get_Unit_Text() const;
    std::string Get_Group_Caption_By_GID(int32_t gid) const;
    std::string Get_Group_Caption_By_Index(int32_t g_index) const;
    // "P%d" or "H%d": the motor group gets the tag of a hidden group 3.
    std::string Get_Group_Tag_By_GID(int32_t gid) const;
    std::string Get_GPID_Name(int32_t gid, int32_t pid) const;
    // The owning data set's description of the parameter at this unit's station; a unit
    // without owner has none.
    std::string Get_Para_Description(int32_t gid, int32_t pid) const;
    // "--ERR--" for a path outside 0 to 99.
    const std::string& Get_PR_Memo(int32_t path) const;
    bool Set_PR_Memo(int32_t path, const std::string& text);
    // The data words of axes 1 and 2 of a three-axis path (types 4, 0xE, 0xF on a
    // three-axis drive), whose item holds one value, that of axis 0. Kept beside the items
    // for paths 0 to 99, copied and cleared with the unit, never saved or loaded. Get is
    // false for another axis or path, or when nothing was stored for the path and axis.
    bool Get_PR_Axis_Word(int32_t path, int32_t axis, int32_t& word) const;
    bool Set_PR_Axis_Word(int32_t path, int32_t axis, int32_t word);
    void Clear_PR_Axis_Words();
    // The axis to address through the command layer: 0 on a single-axis device.
    int32_t Get_StationID(bool single_axis) const { return single_axis ? 0 : nStationID; }
    std::string Get_Last_Error() const;
    // True when everything but the owner is equal; otherwise the differing fields are the
    // shared last-error text (empty when the same).
    bool Is_Same_Fully(const CParaM_MUnit& other) const;
    // The identity, counts and capacities as four trace lines.
    bool Debug_Print_Content() const;

    CParaM_Worker* Get_Owner() const { return pOwner; }

    int32_t nContentStatus = 0;
    int32_t nLayoutID = 0;
    int32_t nModuleID = 3;
    int32_t nTableID = 0;
    int32_t nStationID = 0;
    int32_t nAddrAxisSize = 1;

private:
    // The failure idiom of the unit: an error record under the calling method's own name
    // and the line of the call, and the shared last-error text.
    void Fail(const std::string& text, const std::source_location& where = std::source_location::current()) const;
    // The same for a caller that names the method itself.
    void Fail(const char* method, const std::string& text, int line) const;
    CParaM_Item* Find_Para(int32_t gid, int32_t pid) const;

    // A group's items in storage of their own, so that a copied group is made as copies
    // of the source's items in one pass rather than made and then overwritten.
    struct Item_Array_Free {
        size_t count = 0;
        void operator()(CParaM_Item* items) const;
    };
    using Item_Array = std::unique_ptr<CParaM_Item[], Item_Array_Free>;
    // `count` items, each as its constructor makes it, or copies of from[0 .. count).
    static Item_Array Make_Items(size_t count, const CParaM_Item* from = nullptr);

    CParaM_Worker* pOwner = nullptr;
    int32_t nTotalGroupNum = 0;
    int32_t nNormalNum = 0;
    int32_t nNegativeNum = 0;
    std::unique_ptr<int32_t[]> GroupCapacityList;
    std::unique_ptr<Item_Array[]> pParaGroupList;
    std::vector<std::string> asPrMemo = std::vector<std::string>(PR_MEMO_COUNT);
    struct Axis_Word {
        bool stored = false;
        int32_t word = 0;
    };
    // PR_Axis_Words: [path][axis - 1].
    std::vector<std::array<Axis_Word, 2>> PR_Axis_Words = std::vector<std::array<Axis_Word, 2>>(PR_MEMO_COUNT);
};
