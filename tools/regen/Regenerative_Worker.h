// One regenerative-resistor calculation over recorded parameter-and-scope archives of the
// axes of one drive: the recordings are loaded, each axis's command, motor-current and
// motor-speed channels are found, the drive's VP0.052 range, motor constants and module
// EC values are read from the archives' parameter parts, the axes are aligned on their
// first command change, and the regenerated energy gives a suggested resistance range and
// power. Every step traces into the calculator's debug log (Rege_Debug_Log) and records a
// failure the same way: sLastError, an "ERR: " line in RltInfList and a trace line.
// The worker runs on the user-interface thread, one calculation at a time.
#pragma once
#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

class CSCOPE_WORKER;
class CSCP_CHITEM_II;
class Device;

// One channel of an axis: the archive, the channel in that archive's recording and the
// aligned sample range.
struct REGE_CH_LINK_DS {
    int32_t nFile_idx = -1;
    int32_t nCH_idx = -1;
    CSCP_CHITEM_II* plkCH = nullptr;   // owned by the archive's scope worker
    int32_t nAlignPos_S = -1;
    int32_t nAlignPos_E = -1;
};

// One axis of the calculation.
class REGE_SCP_AXIS_INFO_DS {
public:
    REGE_SCP_AXIS_INFO_DS();
    ~REGE_SCP_AXIS_INFO_DS();
    REGE_SCP_AXIS_INFO_DS(const REGE_SCP_AXIS_INFO_DS&) = delete;
    REGE_SCP_AXIS_INFO_DS& operator=(const REGE_SCP_AXIS_INFO_DS&) = delete;

    bool bSetupOK = false;
    bool bActived = false;
    int32_t nAxis_idx = -1;
    REGE_CH_LINK_DS CH_Cmd;
    REGE_CH_LINK_DS CH_Volt;
    REGE_CH_LINK_DS CH_Spd;
    double dKT = 0.0;
    double dEC = 0.0;
    double dFreq_tms = 0.0;
    int32_t DataRangeSize = 0;
    double* pDataRange = nullptr;   // owned, DataRangeSize doubles (a platform zeroed block)

    bool Reset_Info();
    bool Alloc_Data_Range(int32_t n);
    bool Free_Data_Range();
    // The three links complete and in one archive; sets bActived.
    bool Check_CH_Ready();
    // Ready, every range ordered and no constant negative; sets bSetupOK.
    bool Check_Setup_OK();
    void Dump_Info(const std::string& prefix) const;
};

// One archive's command channels and sample period, while the channels are discovered.
struct REGE_SCP_FILE_INFO_DS {
    int32_t nFile_idx = -1;
    int32_t nCmdPos_CH_idx = -1;
    int32_t nCmdPos_Axis = -1;
    int32_t nCmdSpd_CH_idx = -1;
    int32_t nCmdSpd_Axis = -1;
    double dFreq_tms = 0.0;
};

// One run of negative summed energy.
struct REGE_J_SUM_ZONE_DS {
    int32_t nStartP = -1;
    int32_t nEndP = -1;
    int32_t nSize = 0;
    double dSumVal = 0.0;
};

void Log_CH_Link(const REGE_CH_LINK_DS& link, const std::string& prefix);
void Log_Sum_Zone(const REGE_J_SUM_ZONE_DS& zone, const std::string& prefix);
// One line into the calculator's debug log. A log that cannot be written never stops the
// calculation: its error is reported once in the message pane per run of the log.
void Rege_Trace(const std::string& text);

class Regenerative_Worker {
public:
    Regenerative_Worker();
    ~Regenerative_Worker();
    Regenerative_Worker(const Regenerative_Worker&) = delete;
    Regenerative_Worker& operator=(const Regenerative_Worker&) = delete;

    Device* pDevice = nullptr;   // not owned
    std::vector<std::string> FileList;
    std::vector<CSCOPE_WORKER*> ScpList;                  // owned
    std::vector<REGE_SCP_AXIS_INFO_DS*> RegeScpAxisInfList;   // owned
    int32_t VP0052_Min = -1;
    int32_t VP0052_Max = -1;
    int32_t VP0052_Val = -1;
    double dSum_Of_DM_EC = -1.0;
    double* pSum_Joules = nullptr;   // owned (a platform zeroed block)
    bool bCalc_OK = false;
    bool bFinalSuggest = false;
    double dSuggest_R_Max = 0.0;
    double dSuggest_R_Min = 0.0;
    double dW_R = 0.0;
    std::vector<std::string> RltInfList;
    std::string sLastError;

    bool Reset_Worker();
    bool Add_File(const std::string& path);
    bool Start_Calc_Action();

    // The six steps, in the order Start_Calc_Action runs them.
    bool Create_Scope_Worker();
    bool Parse_Scope_CH();
    bool Parse_Device_Attributes();
    bool Align_CH_Data();
    bool Check_Setup_Ready_Before_Calc();
    int Calc_Regenerative();

    // The sum array of the first active axis's range size (one of that size already there
    // is kept: the energy pass writes every point of it); that size, or -1.
    int32_t Create_Sum_Joules_Array();
    bool Free_Sum_Joules_Array();

    // The record of axis n (from 1), made with the records of every missing axis below
    // it; none for n below 1.
    REGE_SCP_AXIS_INFO_DS* Get_Axis_Info(int32_t n);
    void Add_Rlt_Info(const std::string& text);
    void Dump_Worker_Info(const std::string& prefix) const;
    bool Free_Scope_Workers();
    bool Free_Axis_Infos();
    void Clear_File_List();

    // The highest axis number a recording may carry: a larger one (from a damaged archive)
    // is skipped instead of making records up to it.
    static constexpr int32_t kMaxAxisNumber = 99;

private:
    // The common failure record of every step, naming the calling method and the line of
    // the call.
    void Record_Failure(const std::string& message,
                        const std::source_location& where = std::source_location::current());
    int32_t nSum_Joules_Size = 0;   // the points of pSum_Joules
};
