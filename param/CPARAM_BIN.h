// A small table of drive parameter values kept apart from the device's full parameter set:
// named groups of items addressed by axis, group and index. The scope capture keeps one per
// set-up for its unit conversion, reads it from the drive when a capture starts and stores
// it in its scope file (section 28), so a reopened capture converts with the values of the
// drive it came from.
//
// Groups and items are held by value; a pointer an operation returns stays valid only until
// the next addition to, or clearing of, that same sequence. Group names need not be unique
// (lookups find the first). The table takes no lock; drive access goes through the command
// layer, which serialises each transaction by itself.
//
// Failures are logged (code 400, the operation's full name as the class part) and reported
// through the result; nothing is raised to the caller, except by the three section-28
// functions at the end, which raise their failure texts for the scope file to catch.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class DEVICE_CMD;
class CKvr_FILE_Block_Base;
class Kvr_Stream;

class CPARAM_BIN_ITEM {
public:
    // "<axis>(gid.pid)=value (Usage=u, OP=op)", the index with three digits.
    std::string Get_Info_Text() const;

    int32_t Axis = 0;
    int32_t GID = 0;
    int32_t PID = 0;
    int32_t Value = 0;
    int32_t Usage = 0;
    int32_t OP = 0;   // 0 never read, 1 read, -1 the last read failed
};

class CPARAM_BIN_GROUP {
public:
    bool Add_Para(int32_t axis, int32_t gid, int32_t first_pid, int32_t count);
    // The first item with this group and index, or null.
    CPARAM_BIN_ITEM* Get_Para_Item_By_GPID(int32_t gid, int32_t pid);
    bool Set_All_Usage(int32_t usage);
    // Reads every item; a failed item is marked, reported and passed. True when none failed.
    bool Read_all_paras(DEVICE_CMD& dev, std::vector<std::string>* errors);
    // This group becomes a copy of the source with every Usage 0.
    bool Copy_Group(const CPARAM_BIN_GROUP& source);

    std::string strGroupName;
    std::vector<CPARAM_BIN_ITEM> vItems;
};

class CPARAM_BIN {
public:
    CPARAM_BIN() = default;
    ~CPARAM_BIN() = default;

    bool Free_All();
    // Exact, case-sensitive name comparison; the first match or null.
    CPARAM_BIN_GROUP* Find_Group(const std::string& name);
    // Appends a group of this name, then returns the first group of the name (which is an
    // older one when the name was already taken).
    CPARAM_BIN_GROUP* Add_Group(const std::string& name);
    bool Add_Para(const std::string& group_name, int32_t axis, int32_t gid, int32_t first_pid, int32_t count);
    CPARAM_BIN_GROUP* Get_Group_By_Index(int32_t index);
    const CPARAM_BIN_GROUP* Get_Group_By_Index(int32_t index) const;
    int32_t Get_Group_Count() const { return int32_t(vGroups.size()); }
    int32_t Get_Total_Size() const;
    // The item lookup takes the first group holding the parameter ...
    CPARAM_BIN_ITEM* Get_Para_Item_By_GPID(int32_t gid, int32_t pid);
    // ... the value lookup the last; 0 when no group holds it.
    int32_t Get_Para_Value_By_GPID(int32_t gid, int32_t pid);
    bool Set_All_Usage(int32_t usage);
    // Every group in turn, also after a failed one. True when no group failed.
    bool Read_all_paras(DEVICE_CMD& dev, std::vector<std::string>* errors);
    bool Copy_ParaBin(const CPARAM_BIN& source);
    void Debug_List_All_Values();

    std::vector<CPARAM_BIN_GROUP> vGroups;
    std::string strName;
};

// ---- section 28 of scope files: the table's stored form ----
// Counts and name lengths are stored as 16-bit words that are read back as signed numbers,
// so a table is stored only while each stays at or below this.
constexpr int64_t PARAM_BIN_S28_MAX_COUNT = 32767;

// The section's size, head included (32 for a table without groups). Raises "Err #S28-B1!"
// for more groups, or "Err #S28-C1-1!" for a group with more items or a longer name, than
// the stored words hold.
int64_t ParaBin_Section28_Size(const CPARAM_BIN& bin);
// Writes the section at the file's position, which must be its planned SADDR. The limits
// are checked before anything is written (the texts of ParaBin_Section28_Size); a short
// write raises its field's text, a failed blank run or position check the container's.
void ParaBin_Write_Section28(CKvr_FILE_Block_Base& file, const CPARAM_BIN& bin);
// Reads the section from the stream's position into the table, which is emptied first and
// keeps its own name. A short read or skip raises its field's text; the groups complete
// before the failure stay in the table, the one being read is dropped.
void ParaBin_Read_Section28(Kvr_Stream& s, CPARAM_BIN& bin);
