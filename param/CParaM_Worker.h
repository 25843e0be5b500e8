// One device's whole parameter data set: the identity it belongs to, a module unit for
// every axis or station, the distinct configurations among them, the user-defined group
// setup, the model information, and the owned parts of a drive that travel with its
// parameters: the hardware configuration, the PR statement image and the two
// compensation tables (each may be absent). The data set owns its units; each unit's owner
// is the data set that holds it. Lookups walk ModuleList from its first entry and return
// the first match; none creates, reorders or deletes a unit. The fields are public: the
// file readers and writers, the parameter operations and the editor work on them
// directly. One data set is used by one thread at a time.
//
// A failing operation leaves its text in the program's shared last-error text and in
// strLastErr, writes an error record (code 400, "CParaM_Worker::" and its name), shows the
// text in the message pane and returns false, null or -1.
#pragma once
#include "HWconfig/HWconfig_Worker.h"
#include "PrEncode/KvrStatements.h"
#include "device/Device_base.h"
#include "param/CModelInfo_V2.h"
#include "param/CParaM_MUnit.h"
#include "param/CUDG_SETUP.h"
#include "param/FwTableManager.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>
#include <vector>

class DEVICE_CMD;

class CParaM_Worker {
public:
    // The PR statement image a data set is made with: statement address header, image
    // capacity in words, user array size.
    static constexpr int kPrStatementHeader = 60160;
    static constexpr int kPrImageWords = 1152;
    static constexpr int kPrUserArraySize = 64;

    // An empty hardware configuration and an allocated PR statement image; no tables.
    CParaM_Worker();
    ~CParaM_Worker();
    CParaM_Worker(const CParaM_Worker&) = delete;
    CParaM_Worker& operator=(const CParaM_Worker&) = delete;

    // ---- clearing and copying ----
    // Drops the loaded content: units, configuration keys, model information and the
    // hardware configuration itself. The identity, the user-defined groups, the PR image
    // and the tables stay as they are.
    bool Free_All();
    // Empties every part in place: the owned parts stay, emptied; the user-defined groups
    // keep their places, emptied, and the setup is marked modified.
    bool Clear_Content();
    // Makes this set a deep copy of the source; a part the source lacks is kept here,
    // except the hardware configuration, which goes. strLastErr is not copied. A set
    // given itself changes nothing.
    bool Copy_Whole(const CParaM_Worker& source);

    // ---- load source: 0 none, 1 drive, 2 file, 3 configuration only, 4 converted ----
    bool Set_Para_Load_Src(int32_t source);
    bool Is_Para_Loaded() const { return nParaLoadSrc > 0; }
    bool Is_Loaded_From_Drive() const { return nParaLoadSrc == 1; }
    bool Has_No_Values() const { return nParaLoadSrc == 0 || nParaLoadSrc == 3; }
    std::string Get_Para_Load_Src_Text() const;

    // ---- units ----
    bool Free_MUnit_List();
    // Deletes every unit that did not receive values (status other than 2), keeping the
    // order of the others: after a file load this removes the configuration templates.
    bool Free_Not_Ready_Unit_Module();
    bool Create_Para_MUnit_For_Singleton();
    int32_t Get_MUnit_Count() const { return int32_t(ModuleList.size()); }
    // Drive-module units with a table id of 0 or more.
    int32_t Get_ParaUnit_DM_Size();
    // Rebuilds MTID_List, the keys (module id << 16) + table id in order of first
    // appearance, and returns its length.
    int32_t Calc_Distinct_Para_Config_Unit_Size();
    int32_t Get_Distinct_Config_Unit_Size() { return Calc_Distinct_Para_Config_Unit_Size(); }
    CParaM_MUnit* Get_MUnit_By_Index(int32_t index) const;
    CParaM_MUnit* Get_MUnit_By_MID_TID(int32_t mid, int32_t tid) const;
    // The configuration template (layout id -1) of a module id and table id.
    CParaM_MUnit* Get_Config_MUnit_By_MID_TID(int32_t mid, int32_t tid) const;
    CParaM_MUnit* Get_MUnit_By_LID(int32_t lid) const;
    CParaM_MUnit* Get_MUnit_By_StationID(int32_t station) const;
    // The first drive-module unit, whatever its table id.
    CParaM_MUnit* Get_First_DM_MUnit() const;
    // The n-th (from 0) drive-module unit with a table id of 0 or more; null for n < 0.
    CParaM_MUnit* Get_DM_MUnit_By_Index(int32_t n) const;

    // The item of the station's unit; null (after a report) for a station without unit.
    CParaM_Item* Get_Para_By_GPID(int32_t station, int32_t gid, int32_t pid);
    // The description text of a parameter (CParaM_Worker_Desc.cpp): reserved items, PR
    // path words and the language file's texts; a single blank for the control and power
    // modules.
    std::string Get_Para_Desc_Text(int32_t station, int32_t gid, int32_t pid);

    // ---- owned parts ----
    bool Create_Pr_Statements();
    bool Free_Pr_Statements();
    // Always a new, empty configuration: the old one is discarded.
    bool Create_HWC();
    bool Free_HWC();
    bool Is_HWC_Existed();
    // The axis captions of the hardware configuration, modules from the last to the
    // first; drive modules only unless `all`. Units with a negative table id are left out.
    bool HWC_Get_All_Axis_Text_List(std::vector<std::string>& list, bool all);
    // An existing table stays, with its contents.
    bool Create_Cogging_Table();
    bool Free_Cogging_Table();
    bool Create_DeadTime_Table();
    bool Free_DeadTime_Table();

    // ---- queries, import and conversion (CParaM_Worker_Compare.cpp) ----
    // "<model>-Ver<nVer>-Sub<nSubVer>.pcf", no folder.
    std::string Get_PCF_File_Name() const;
    int32_t Get_Axis_Num() const { return 1; }
    // Reads `count` consecutive parameters of a station from the drive into `buffer` (a
    // temporary one when null) and, with `store`, into the items the station's unit has;
    // modified marks stay as they are.
    bool Read_Para_Sync_DS(DEVICE_CMD& device, bool store, int32_t station, int32_t gid, int32_t first,
                           int32_t count, int32_t* buffer = nullptr);
    // Orders the hardware configuration's modules and ModuleList by station.
    bool Sort_AxisUnit();
    CUDG_SETUP& Get_UDG_Setup() { return UDG_Setup; }
    bool Import_ModelInfo_V2(CModelInfo_V2::ModelItem item);
    // The listing of the whole set to the message pane, headed by `title`.
    bool Debug_Print_ParaM_Worker(std::string title);
    // Deep comparison; every check runs. Differing strLastErr texts count as a difference.
    bool Check_Is_Content_Same(const CParaM_Worker& other);
    // Rewrites the type word of every PR path definition (P6.002 ... P6.098, then P7.000
    // ...) of every drive-module unit towards 0x1B (nTypeBVer 1) or 0x0B (any other), and
    // marks each definition found modified. With `list_only` it sends the same pane lines
    // and counts and changes no value and no mark.
    bool PR_Convert_Path_B_Type(int32_t nTypeBVer, int32_t path_count, bool list_only = false);

    // ---- the set's lock ----
    // Held by a parameter worker thread's action for its whole run on this set, so that the
    // threads of two windows working on one set take turns. The windows try it on the
    // user-interface thread through CParaM_DS_Guard, never waiting. A copy of the set has
    // a lock of its own, and Copy_Whole leaves both locks as they are.
    std::mutex& Action_Lock() const { return m_ActionLock.m; }

    // ---- the units' generation ----
    // Counts every freeing of units. A window that keeps a pointer to a unit (the editor's
    // shown unit) notes the generation it took it in, and uses the pointer only while the
    // generation is the same: any thread's rebuild of the set (a read-all of another
    // window, a failed one that left the set half filled) makes such a pointer stale.
    uint64_t Units_Generation() const { return nUnitsGeneration.load(std::memory_order_acquire); }

    int32_t nParaLoadSrc = 0;
    DEV_INF DevInf;
    std::vector<CParaM_MUnit*> ModuleList;   // owned; never a null entry between operations
    std::vector<int32_t> MTID_List;
    CUDG_SETUP UDG_Setup;
    CModelInfo_V2 ModelInfo;                  // which drive and motor the values came from
    std::unique_ptr<HWconfig_Worker> mptr_HWC;
    std::unique_ptr<KvrStatements> mptr_PrStatements;
    std::unique_ptr<DeadTimeTableManager> m_DeadTimeTable;
    std::unique_ptr<CoggingTableManager> m_CoggingTable;
    std::string strLastErr;

private:
    // Copying or assigning it makes or keeps a lock of one's own, never shares one.
    struct Own_Lock {
        std::mutex m;
        Own_Lock() = default;
        Own_Lock(const Own_Lock&) {}
        Own_Lock& operator=(const Own_Lock&) { return *this; }
    };
    mutable Own_Lock m_ActionLock;
    std::atomic<uint64_t> nUnitsGeneration{0};

    // The failure idiom under the calling method's own name and the line of the call.
    void Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // The same for a caller that names the method itself (a shared step, a lambda).
    void Fail(const char* method, const std::string& text, int line);
    // The body's result; false after the failure idiom when it raised anything.
    bool Guarded(const char* method, const std::function<bool()>& body);
};

// The comparisons of the records a data set embeds: exact texts, lists by count first,
// then pairwise by position. True when the same.
bool Is_Same_UDG_Setup(const CUDG_SETUP& a, const CUDG_SETUP& b);
// Caption, error text and entries (gid, pid, strCap); nothing else of a group.
bool Is_Same_UDG_Group(const CUDG_GROUP& a, const CUDG_GROUP& b);
bool Is_Same_ModelInfo(const CModelInfo_V2& a, const CModelInfo_V2& b);
