// The object through which every operation on a device's whole parameter set is carried
// out: reading it from the drive, loading and saving files, configuration work, writing,
// conversion, compare and copy. It holds no device and no data set (each operation takes
// them as arguments); it keeps where progress notes go, the list of parameters whose
// writes failed, and the write operations' bookkeeping.
//
// Every public operation returns a success flag. Inside, a failure raises an error with an
// English text; the operation's boundary (Run_Operation) catches it, resets the load source
// of the data set it was filling, stores the text as the shared last-error text, writes an
// error record (code 400, "CParaM_Function::<method>"), posts it to the message pane with
// the time, and returns false. Get_Last_Error gives the calling thread's own last text.
//
// One object is used by one thread at a time.
#pragma once
#include "param/ParaM_Messages.h"
#include "platform/MessageTarget.h"

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

class CParaM_MUnit;
struct CPARAM_READ_OPT;
struct CPARAM_COPY_MUNIT_OPT;
class CPARAM_COPY_AXIS_OPT;
struct CPARM_CMP_MA_OPT;
class CParaM_Worker;
struct ST_PARA_CMP_OPT;
class ST_PARA_CVT_OPT;
class CUDG_GROUP;
class CoggingTableManager;
class DeadTimeTableManager;
class DEVICE_CMD;
class DEVICE_MODULE;
class DEV_INF;

class CParaM_Function {
public:
    // (note kind, position, text); runs on the thread that makes the note.
    using Progress_Callback = std::function<void(int32_t kind, int32_t position, std::string text)>;

    // Note kinds: a status text naming the step that begins (position unchanged), a new
    // position, an increment.
    static constexpr int32_t NOTE_STATUS = 3;
    static constexpr int32_t NOTE_SET = 10;
    static constexpr int32_t NOTE_ADD = 11;

    CParaM_Function() = default;
    CParaM_Function(const CParaM_Function&) = delete;
    CParaM_Function& operator=(const CParaM_Function&) = delete;

    // ---- the object itself -----------------------------------------------------------
    // With a window: stores it and the message, notify mode 1; with none: clears both, mode 0.
    void Set_Notify_Window(platform::MsgHandle window, uint32_t message);
    // With a callback: stores it, mode 2; with none: clears it, mode 0.
    void Set_Progress_Callback(Progress_Callback callback);
    void Notify_Progress(int32_t kind, int32_t value, const std::string& text);
    bool Clear_Failed_List();
    // A pending header goes in first (after an empty line); then the text at the position
    // (negative or at or beyond the end: appended).
    bool Add_Failed_Item(const std::string& text, int32_t position = -1);
    // The calling thread's last failure text (empty when it has set none).
    std::string Get_Last_Error() const;

    // ---- reading from the drive ---------------------------------------------------------

    // Empties the failed list and the data set and reads the set from the drive by the road
    // that fits the device (mode 1 also reads the compensation tables, mode 2 reads no table,
    // PR statement or model information).
    bool API_Read_Whole_Para_DS(DEVICE_MODULE* device, CParaM_Worker* ds, int32_t mode);
    // The values of one group of the unit, in blocks of at most five.
    bool Read_Para_Values_from_Drive_For_MUnit_One_Group(DEVICE_MODULE* device, CParaM_MUnit* unit, int32_t gid);
    // The single-axis road: identity, configuration (database or drive), the dynamic
    // configurations, every group's values and, in mode 1, tables, PR statements and model
    // information.
    bool DO_Read_Whole_Para_For_GVel(DEVICE_MODULE* device, CParaM_Worker* ds, int32_t mode);
    // The values of every group of the unit.
    bool Read_Para_Values_from_Drive_For_MUnit(DEVICE_MODULE* device, CParaM_MUnit* unit);
    // Refreshes, from the drive, the records of the unit's parameters whose configuration
    // may differ from the one held: those marked dynamic when P0.000 carries the
    // configuration extension, else a fixed list.
    bool ReReadSomeParaConfig(DEVICE_MODULE* device, CParaM_MUnit* unit);

    // ---- end of reading from the drive ----------------------------------------------------

    // ---- configuration operations ---------------------------------------------------------

    // Rewrites P1.055's maximum, minimum and default from the motor parameter that PM.000's
    // motor type chooses; the data set alone (the device may be null).
    bool Process_P155_Config_SP(DEVICE_MODULE* device, CParaM_MUnit* unit);

    // The configuration database is opened for each of these and closed when it ends.
    // A missing or unreadable database reads as an identity that is not stored.
    bool Config_Check_Exist_In_DB(const DEV_INF& identity, bool& exists);
    bool Config_Save_To_DB(CParaM_Worker* ds);
    // The stored configuration of the set's identity into its first unit (load source 3).
    bool Config_Load_From_DB(CParaM_Worker* ds);
    // The newest stored firmware of the set's model, without a drive (load source 3).
    bool Config_Load_Default_From_DB(CParaM_Worker* ds);
    // Identity and configuration of a connected single-axis drive, then stored.
    bool Config_Read_From_Drive(CParaM_Worker* ds, DEVICE_MODULE* device);
    // Group sizes, capacities and every parameter's record, read from the drive.
    bool Config_Read_From_Drive_for_MUnit(CParaM_MUnit* unit, DEVICE_MODULE* device);

    // ---- end of configuration operations ----------------------------------------------------

    // ---- files and archives ---------------------------------------------------------------

    bool API_Load_Para_From_File(CParaM_Worker* ds, const std::string& path);
    // The device is used by the text listing only.
    bool Save_Para_Files(DEVICE_MODULE* device, CParaM_Worker* ds, const std::string& path);
    bool Save_As_ParScp_Files(const std::string& par_file, const std::string& scp_file, const std::string& final_path);

    // ---- end of files and archives ----------------------------------------------------------

    // ---- multi-axis download ----------------------------------------------------------------

    // Has the drive prepare its parameter file, fetches it by FTP and loads it into the set.
    bool Download_Para_File_Via_FTP(DEVICE_MODULE* device, CParaM_Worker* ds);

    // ---- end of multi-axis download -----------------------------------------------------------

    // ---- compensation tables ----------------------------------------------------------------

    bool Read_DeadTime_Table(DEVICE_MODULE* device, DeadTimeTableManager* table);
    bool Read_Cogging_Table(DEVICE_MODULE* device, CoggingTableManager* table);

    // ---- end of compensation tables -----------------------------------------------------------

    // ---- read by option ---------------------------------------------------------------------

    // The current values of the record's groups (or, with read type 2, of its user-defined
    // group's parameters) on each of its axes, each line of the account appended to its
    // result list. A failed group or parameter is only reported there; false when the
    // record is not filled.
    bool Read_Para_Values_By_Option(CPARAM_READ_OPT* opt);

    // ---- end of read by option ----------------------------------------------------------------

    // ---- writing to the drive -----------------------------------------------------------------

    // Kinds of a whole write: the modified parameters, every group (private parameters
    // opened around it), the motor group, the normal groups.
    static constexpr int32_t WRITE_MODIFIED = 0;
    static constexpr int32_t WRITE_ALL = 1;
    static constexpr int32_t WRITE_PM = 2;
    static constexpr int32_t WRITE_NORMAL = 3;

    // Writes the units of the listed stations; true when no parameter failed.
    bool API_Write_Para_DS(DEVICE_MODULE* device, CParaM_Worker* ds, int32_t kind, const std::vector<int32_t>& stations);
    bool Write_Para_To_Drive_For_All_Group(DEVICE_MODULE* device, CParaM_MUnit* unit);
    bool Write_Para_To_Drive_For_Nomal_Groups(DEVICE_MODULE* device, CParaM_MUnit* unit);
    bool Write_Para_Values_To_Drive_For_One_Group_For_BatchWrite(DEVICE_MODULE* device, CParaM_MUnit* unit, int32_t gid);
    bool Write_Para_To_Drive_For_Modified(DEVICE_MODULE* device, CParaM_MUnit* unit);
    bool Write_Para_To_Drive_For_Hidden_Groups(DEVICE_MODULE* device, CParaM_MUnit* unit, bool pm_group);
    bool Write_Para_To_Drive_For_PM_Group(DEVICE_MODULE* device, CParaM_MUnit* unit);

    // Status marks a write leaves on each parameter it handles (a modified write clears
    // the mark of every parameter it does not send to 0).
    static constexpr int32_t UI_OP_WRITTEN = 0x1002;
    static constexpr int32_t UI_OP_WRITE_FAILED = 0x2002;
    static constexpr int32_t UI_OP_WRITE_SKIPPED = 0x3002;
    static constexpr int32_t UI_OP_WRITTEN_AHEAD = 0x3003;

    // The positions (group id, index) the running normal-group write sent ahead of their
    // groups; its group pass sends none of them again. Emptied when that write starts and
    // when it ends.
    std::vector<std::pair<int32_t, int32_t>> vSentAhead;
    // Whether the last group write ended by an error it reported itself (rather than by
    // single failed parameters).
    bool bGroupWriteRaised = false;

    // ---- end of writing to the drive ----------------------------------------------------------

    // ---- conversion ---------------------------------------------------------------------------

    // Converts the record's source set into its target set.
    bool Convert_Para_MWorker(ST_PARA_CVT_OPT& opt);
    bool Convert_Normal_Para_MUnit(DEVICE_MODULE* device, const CParaM_MUnit* source, CParaM_MUnit* target);
    // The upgrade type of a source and target identity; 0 when none applies.
    static int32_t Check_Convert_Upgrade_Type(const DEV_INF& source, const DEV_INF& target);
    bool Convert_Upgrade_MWorker(ST_PARA_CVT_OPT& opt);
    bool Convert_Upgrade_Para_MUnit_Tav_To_Vel(DEVICE_MODULE* device, const CParaM_MUnit* source, CParaM_MUnit* target,
                                               const DEV_INF& target_inf, const DEV_INF& source_inf);
    bool Convert_Upgrade_Para_MUnit_Hux_To_Wik(DEVICE_MODULE* device, const CParaM_MUnit* source, CParaM_MUnit* target,
                                               const DEV_INF& target_inf, const DEV_INF& source_inf);
    bool Convert_Upgrade_Para_MUnit_Tav_To_Wik(DEVICE_MODULE* device, const CParaM_MUnit* source, CParaM_MUnit* target,
                                               const DEV_INF& target_inf, const DEV_INF& source_inf);

    // ---- end of conversion --------------------------------------------------------------------

    // ---- compare, copy and the configuration compare report -------------------------------------

    bool Compare_Para_MWorker(ST_PARA_CMP_OPT& base, ST_PARA_CMP_OPT& target, std::vector<std::string>& lines);
    // Kind 1 to 4; the target unit may be null.
    bool Compare_Para_MUnit(DEVICE_MODULE* device, CParaM_MUnit* base, CParaM_MUnit* target, int32_t kind,
                            std::vector<std::string>& lines);
    bool Compare_Para_By_DS(CPARM_CMP_MA_OPT& opt);
    bool Copy_Paras_By_Axis_Opt(CPARAM_COPY_AXIS_OPT& opt);
    bool Copy_Paras_By_Munit(CPARAM_COPY_MUNIT_OPT& opt);
    // Compares two parameter files' configurations into an INI report; true when the
    // comparison ran to its end, whether or not they differ.
    bool Compare_Config_Files(const std::string& file_a, const std::string& file_b, const std::string& report_path);

    // ---- end of compare, copy and the configuration compare report -------------------------------

    // ---- search and caption parsing ---------------------------------------------------------

    bool Search_Para_Desc(DEVICE_MODULE* device, const std::string& text, bool append, CUDG_GROUP* group);
    // Appends the caption's entry to the group, or leaves the failure in its error text.
    static void Parse_Para_Caption(CUDG_GROUP* group, std::string caption);

    // ---- end of search and caption parsing ----------------------------------------------------

    platform::MsgHandle hNotifyWindow = platform::NO_TARGET;
    uint32_t nNotifyMessage = 0;
    int32_t nFailLimit = 5;
    int32_t nFailCount = 0;
    int32_t nNotifyMode = 0;
    int32_t nProgressPos = 0;
    int32_t nUnitCount = 0;
    int32_t nGroupCount = 0;
    int32_t nUnitShare = 0;
    int32_t nGroupShare = 0;
    Progress_Callback fnProgress;
    std::vector<std::string> FailedList;
    std::string strFailedHeader;

protected:
    // The error convention of every public operation: runs the body; an error it raises
    // ends the operation as the class comment says. `filling`, when given, is the data
    // set whose load source is reset to 0 on failure. The error record names the calling
    // method and the line of the call.
    bool Run_Operation(CParaM_Worker* filling, const std::function<void()>& body,
                       const std::source_location& where = std::source_location::current());
    // The same for a caller that names the method and line itself (a shared step, a lambda).
    bool Run_Operation(const char* method, int line, CParaM_Worker* filling, const std::function<void()>& body);
    // Raises the text as the failure of the running operation.
    [[noreturn]] static void Raise(const std::string& text);
};
