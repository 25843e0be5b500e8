// The option records of the parameter worker thread's compare, convert and copy actions.
// A window fills a record on the user-interface thread and the worker thread reads it
// while the window waits for the action's end message; no lock. A record deletes only the
// data sets it owns: CPARA_CMP_SET's pOwn_Worker, ST_PARA_CVT_OPT's pTargetWorker, and an
// ST_PARM_CMP_OPT_DS's pWorker while bOwnWorker is set. Every other pointer belongs to the
// window or device that set it. A record that owns a data set cannot be copied (two
// copies would delete it twice); ST_PARA_CVT_OPT copies through Copy_From.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CParaM_Item;
class CParaM_MUnit;
class CParaM_Worker;
class CUDG_GROUP;
class DEVICE_MODULE;
class Device;

// A selective read of parameters from the drive (the read by option).
struct CPARAM_READ_OPT {
    // Read types: every group of GIDList for every axis of AxisList; the parameters of
    // pUDG_Group for every axis; the editor's current page (the editor replaces it by one
    // of the other two before the request). Any type other than READ_UDG reads groups.
    static constexpr int32_t READ_NOT_FILLED = -1;
    static constexpr int32_t READ_GROUPS = 1;
    static constexpr int32_t READ_UDG = 2;
    static constexpr int32_t READ_CURRENT_PAGE = 101;

    // Not filled: no device, no data set, no lists, no user-defined group.
    void Reset();

    DEVICE_MODULE* pDevice = nullptr;   // not owned
    CParaM_Worker* pWorker = nullptr;   // not owned; receives the values
    int32_t nReadType = READ_NOT_FILLED;
    std::vector<int32_t> AxisList;      // station ids
    std::vector<int32_t> GIDList;       // group ids
    std::vector<std::string> ResultList; // the read's report lines
    CUDG_GROUP* pUDG_Group = nullptr;   // not owned
};

// One side of the single-axis comparison.
struct ST_PARA_CMP_OPT {
    int32_t nSrcType = 0;             // 1 the work area, 2 the connected device, 3 the file sFileName
    int32_t nAxis = 0;                // -1 (first side): every unit by station; else the one unit's station
    int32_t nValueType = 0;           // 1 current values, 2 default values
    DEVICE_MODULE* pDevice = nullptr;
    CParaM_Worker* pWorker = nullptr; // not owned
    std::string sFileName;            // the file of source 3; a caption otherwise
};

// The parameter editor's comparison set. The second side reads or loads into the set's own
// data set, which stTarget refers to from construction on.
class CPARA_CMP_SET {
public:
    CPARA_CMP_SET();
    ~CPARA_CMP_SET();
    CPARA_CMP_SET(const CPARA_CMP_SET&) = delete;
    CPARA_CMP_SET& operator=(const CPARA_CMP_SET&) = delete;

    ST_PARA_CMP_OPT stBase;
    ST_PARA_CMP_OPT stTarget;
    CParaM_Worker* pOwn_Worker = nullptr;   // owned
    std::vector<std::string> lstResult;
};

// One side of the multi-axis comparison.
class ST_PARM_CMP_OPT_DS {
public:
    ST_PARM_CMP_OPT_DS() = default;
    ~ST_PARM_CMP_OPT_DS();
    ST_PARM_CMP_OPT_DS(const ST_PARM_CMP_OPT_DS&) = delete;
    ST_PARM_CMP_OPT_DS& operator=(const ST_PARM_CMP_OPT_DS&) = delete;

    // Gives the side a fresh, empty data set of its own; a data set it owned before is
    // deleted, one it did not own is only let go.
    bool Create_ParaM_Worker_Obj();

    bool bOwnWorker = false;
    std::vector<int32_t> AxisList;   // paired by position with the other side's list
    int32_t nSrcType = 0;            // 2 the device, 3 a file, else pWorker as it is
    int32_t nValueType = 0;          // 2 default values, else current values
    DEVICE_MODULE* pDevice = nullptr;
    CParaM_Worker* pWorker = nullptr; // owned while bOwnWorker
    std::string sFileName;
};

// The multi-axis comparison.
struct CPARM_CMP_MA_OPT {
    // Each side without axes, types or device, an owned data set deleted, no file; then no
    // report lines.
    void Reset();
    void Add_Result_Text(const std::string& text) { ResultList.push_back(text); }

    ST_PARM_CMP_OPT_DS Source;
    ST_PARM_CMP_OPT_DS Target;
    std::vector<std::string> ResultList;
};

// The conversion of a data set to another drive identity. The record makes its target
// data set; the caller puts the target identity into it before the run.
class ST_PARA_CVT_OPT {
public:
    ST_PARA_CVT_OPT();
    ~ST_PARA_CVT_OPT();
    ST_PARA_CVT_OPT(const ST_PARA_CVT_OPT&) = delete;
    ST_PARA_CVT_OPT& operator=(const ST_PARA_CVT_OPT&) = delete;

    // Takes other's fields; the target's content is copied into this record's own target
    // data set (the two stay separate). The result is that copy's.
    bool Copy_From(const ST_PARA_CVT_OPT& other);

    int32_t nCfgSrc = 0;                    // 1 database, 2 database else drive, other: target as it is
    int32_t bUpgrade = 0;                   // 1: the upgrade conversion runs as well
    CParaM_Worker* pSourceWorker = nullptr; // not owned
    CParaM_Worker* pTargetWorker = nullptr; // owned
    DEVICE_MODULE* pDevice = nullptr;
    int32_t nUpgradeType = 0;               // written by the upgrade
};

// The conversion record that the value prompt of a conversion receives: the conversion's
// fields, then the parameter as the source version defines it (the old item) and as the
// target version defines it (the new item, the only one the prompt changes). Neither item
// is owned.
class ST_PARA_CVT_OPT_II : public ST_PARA_CVT_OPT {
public:
    int32_t nResult = 0;
    CParaM_Item* pSrcItem = nullptr;
    CParaM_Item* pDstItem = nullptr;
};

// The conversion record of one parameter at a time, as a conversion's report and its value
// prompts hand it on: the conversion's fields, referring to its source and target data
// sets without owning them. The target set the base record makes for itself is put aside
// and given back before the record goes, so destroying it leaves the conversion's sets.
class Para_Cvt_Item_Record {
public:
    explicit Para_Cvt_Item_Record(const ST_PARA_CVT_OPT& opt);
    ~Para_Cvt_Item_Record();
    Para_Cvt_Item_Record(const Para_Cvt_Item_Record&) = delete;
    Para_Cvt_Item_Record& operator=(const Para_Cvt_Item_Record&) = delete;

    // The record for a parameter as the source and the target version define it.
    ST_PARA_CVT_OPT_II& For(CParaM_Item* old_item, CParaM_Item* new_item);

private:
    ST_PARA_CVT_OPT_II rec;
    CParaM_Worker* own = nullptr;
};

// The general option record with which a tool opens the generic setting dialog: the
// device and the data set it works on (either may be absent) and the layout id of the
// module unit it shows (0 for none). Nothing is owned.
struct ST_PARA_DLG_OPT {
    Device* pDevice = nullptr;
    CParaM_Worker* pParaMWorker = nullptr;
    int32_t nLayoutID = 0;
};

// A copy of parameters between axes.
class CPARAM_COPY_AXIS_OPT {
public:
    struct CPY_PAIR_ST {
        int32_t nSourceStation = 0;   // -3: the pair is left out
        int32_t nTargetStation = 0;   // -3: the pair is left out
        std::vector<int32_t> GIDList;

        // Replaces the list by a copy of the pair's groups; always true.
        bool Get_GID_List(std::vector<int32_t>& list) const;
    };

    // The unit of the source (target) data set at pair n's source (target) station; null
    // for n outside the pairs, a missing data set or a station without unit.
    CParaM_MUnit* Get_Source_MUnit(int32_t n) const;
    CParaM_MUnit* Get_Target_MUnit(int32_t n) const;
    // No pairs, no device, no data sets.
    void Reset();

    bool bWriteToDrive = false;
    DEVICE_MODULE* pDevice = nullptr;
    CParaM_Worker* pSourceWorker = nullptr; // not owned
    CParaM_Worker* pTargetWorker = nullptr; // not owned
    std::vector<CPY_PAIR_ST> PairList;
};

// A copy between two units, one pair of an axis copy.
struct CPARAM_COPY_MUNIT_OPT {
    // False without both units, without groups, or when writing without a device.
    bool Is_Ready() const;

    bool bWriteToDrive = false;
    DEVICE_MODULE* pDevice = nullptr;
    CParaM_MUnit* pSourceMUnit = nullptr;   // not owned
    CParaM_MUnit* pTargetMUnit = nullptr;   // not owned
    std::vector<int32_t> GIDList;
};

// A run of consecutive parameters of one group.
struct stGPID {
    int32_t nGID = 0;
    int32_t nPID = 0;     // the run's first index
    int32_t nCount = 0;   // indexes nPID to nPID + nCount - 1
    bool Covers(int32_t gid, int32_t pid) const
    {
        return gid == nGID && pid >= nPID && int64_t(pid) < int64_t(nPID) + nCount;
    }
};

// The copy grid's cells, as the option dialog fills a pair from them.
// The source cell names its axis between "[" and "]"; -3 (the pair is left out) without
// a "[" or without a number there.
int32_t Copy_Source_Station_From_Cell(const std::string& cell);
// A cell containing "All", or equal to the all-groups caption (however translated), gives
// every copy group of the target unit (target_gids); otherwise the cell lists group names
// separated by commas: a name containing "PM" is the motor group -3, any other name the
// whole number after its first "P" ("P10-XX" is group 10). A name without one is left out.
std::vector<int32_t> Copy_GID_List_From_Cell(const std::string& cell, const std::vector<int32_t>& target_gids,
                                             const std::string& all_groups_caption);
