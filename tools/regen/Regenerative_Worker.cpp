// The worker's data model, its flow over the six steps, the common failure record and the
// trace lines the steps share. The steps live in Regenerative_Worker_Steps.cpp.
#include "tools/regen/Regenerative_Worker.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "param/File_API.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/UiService.h"
#include "platform/ZeroedBlock.h"
#include "tools/regen/CLOG_DEGUB.h"

#include <memory>
#include <new>

namespace {

// The log run whose write error has already been shown, so a log that cannot be written
// is reported once per run and not once per line.
std::string g_reported_section;
std::string g_reported_path;

} // namespace

// Writes one line to the shared log and keeps a std::exception from the log away from the
// calculation, so a full disk or a bad path does not fail a step. While no log is started,
// Write_Log returns at once and the line is dropped.
void Rege_Trace(const std::string& text)
{
    CLOG_DEGUB& log = Rege_Debug_Log();
    try {
        log.Write_Log(text);
    } catch (const std::exception& e) {
        // Section and path must both match to stay quiet: a new run, or the same section name in
        // another file, is reported again.
        if (g_reported_section == log.Section_Name() && g_reported_path == log.File_Path()) return;
        g_reported_section = log.Section_Name();
        g_reported_path = log.File_Path();
        platform::ui().add_msg(std::string("Regenerative resistor calculator debug log: ") + e.what());
    }
}

void Log_CH_Link(const REGE_CH_LINK_DS& link, const std::string& prefix)
{
    Rege_Trace(prefix + Str_Printf("nFile_idx=%d, nCH_idx=%d, nAlignPos_S=%d, nAlignPos_E=%d, plkCH->channelIndex=%d ",
                                   link.nFile_idx, link.nCH_idx, link.nAlignPos_S, link.nAlignPos_E,
                                   link.plkCH ? link.plkCH->nCH_Idx : -1));
}

void Log_Sum_Zone(const REGE_J_SUM_ZONE_DS& zone, const std::string& prefix)
{
    Rege_Trace(prefix + Str_Printf("sum zone : nStartP=%d, nEndP=%d, nSize=%d, dSumVal=%f,  ", zone.nStartP,
                                   zone.nEndP, zone.nSize, zone.dSumVal));
}

// ---------------- axis record ----------------
REGE_SCP_AXIS_INFO_DS::REGE_SCP_AXIS_INFO_DS() { Reset_Info(); }

REGE_SCP_AXIS_INFO_DS::~REGE_SCP_AXIS_INFO_DS() { Free_Data_Range(); }

// Returns the record to its unassigned state: index -1, no channels, no data block. The channel
// links are only cleared, while the data block belongs to the record and is freed.
bool REGE_SCP_AXIS_INFO_DS::Reset_Info()
{
    // The constructor comes through here too, so pDataRange and DataRangeSize must already hold
    // valid initial values by then.
    Free_Data_Range();
    bSetupOK = false;
    bActived = false;
    nAxis_idx = -1;
    CH_Cmd = {};
    CH_Volt = {};
    CH_Spd = {};
    dKT = 0.0;
    dEC = 0.0;
    dFreq_tms = 0.0;
    return true;
}

// Replaces any earlier block with n doubles, all zero. Zero or a negative n just leaves the record
// without a block.
bool REGE_SCP_AXIS_INFO_DS::Alloc_Data_Range(int32_t n)
{
    Free_Data_Range();
    if (n > 0) {
        // A mapped zero block (in huge pages from 2 MB on): the energy pass that fills it
        // right after takes a page fault per 2 MB instead of one per 4 KB.
        pDataRange = static_cast<double*>(platform::alloc_zeroed(sizeof(double) * size_t(n)));
        // Free_Data_Range has already set the pointer to null and the size to 0, so the record
        // stays consistent when this throws.
        if (!pDataRange) throw std::bad_alloc();
    }
    DataRangeSize = n > 0 ? n : 0;
    return true;
}

bool REGE_SCP_AXIS_INFO_DS::Free_Data_Range()
{
    // The byte count is worked out again from DataRangeSize, 8000 bytes for 1000 doubles of 8
    // bytes, so the size may be cleared only after this call and must not be changed elsewhere
    // while the block lives.
    platform::free_zeroed(pDataRange, sizeof(double) * size_t(DataRangeSize));
    pDataRange = nullptr;
    DataRangeSize = 0;
    return true;
}

// Sets bActived only when the record has an axis index and all three channels are linked, so each
// early return leaves it false.
bool REGE_SCP_AXIS_INFO_DS::Check_CH_Ready()
{
    bActived = false;
    if (nAxis_idx < 0) return false;
    for (const REGE_CH_LINK_DS* l : {&CH_Cmd, &CH_Volt, &CH_Spd})
        if (l->nFile_idx < 0 || l->nCH_idx < 0 || !l->plkCH) return false;
    // The three channels must come from the same recording file.
    if (CH_Cmd.nFile_idx != CH_Volt.nFile_idx || CH_Cmd.nFile_idx != CH_Spd.nFile_idx) return false;
    bActived = true;
    return true;
}

// Starts from true and lets each failed test clear the flag. Check_CH_Ready runs first and
// refreshes bActived as well. An aligned span may start and end on the same position, so 5 to 5
// passes and 5 to 4 does not; dKT, dEC and dFreq_tms are refused only when negative.
bool REGE_SCP_AXIS_INFO_DS::Check_Setup_OK()
{
    bSetupOK = true;
    if (!Check_CH_Ready()) bSetupOK = false;
    for (const REGE_CH_LINK_DS* l : {&CH_Cmd, &CH_Volt, &CH_Spd})
        if (l->nAlignPos_S < 0 || l->nAlignPos_E < 0 || l->nAlignPos_E < l->nAlignPos_S) bSetupOK = false;
    if (dKT < 0 || dEC < 0 || dFreq_tms < 0) bSetupOK = false;
    return bSetupOK;
}

void REGE_SCP_AXIS_INFO_DS::Dump_Info(const std::string& prefix) const
{
    Rege_Trace(prefix + "  :  " +
               Str_Printf("bSetupOK=%d, bActived=%d,  nAxis_idx=%d, dKT=%f, dEC=%f, dFreq_tms=%f, DataRangeSize=%d",
                          bSetupOK ? 1 : 0, bActived ? 1 : 0, nAxis_idx, dKT, dEC, dFreq_tms, DataRangeSize));
    Log_CH_Link(CH_Cmd, "    CH_Cmd info :");
    Log_CH_Link(CH_Volt, "    CH_Volt info :");
    Log_CH_Link(CH_Spd, "    CH_Spd info :");
}

// ---------------- worker ----------------
Regenerative_Worker::Regenerative_Worker() = default;

Regenerative_Worker::~Regenerative_Worker() { Reset_Worker(); }

// Frees what the worker owns and marks the VP0052 values and the sum as unset with -1. The device
// is only forgotten, not deleted. Files and device have to be given again before the next
// Start_Calc_Action, which fails without a device.
bool Regenerative_Worker::Reset_Worker()
{
    Clear_File_List();
    Free_Scope_Workers();
    Free_Axis_Infos();
    Free_Sum_Joules_Array();
    RltInfList.clear();
    pDevice = nullptr;
    VP0052_Min = VP0052_Max = VP0052_Val = -1;
    dSum_Of_DM_EC = -1.0;
    bCalc_OK = false;
    bFinalSuggest = false;
    dSuggest_R_Max = dSuggest_R_Min = 0.0;
    dW_R = 0.0;
    return true;
}

bool Regenerative_Worker::Add_File(const std::string& path)
{
    FileList.push_back(path);
    return true;
}

void Regenerative_Worker::Clear_File_List() { FileList.clear(); }

// The list owns its workers; clearing it right after the deletes keeps a later call, such as the
// one from the destructor, from deleting them twice.
bool Regenerative_Worker::Free_Scope_Workers()
{
    for (CSCOPE_WORKER* w : ScpList) delete w;
    ScpList.clear();
    return true;
}

bool Regenerative_Worker::Free_Axis_Infos()
{
    for (REGE_SCP_AXIS_INFO_DS* a : RegeScpAxisInfList) delete a;
    RegeScpAxisInfList.clear();
    return true;
}

// Finds the record of axis n, counted from 1, or creates it together with the missing lower ones.
// With only axis 1 in the list, asking for 3 adds 2 and 3 and returns 3. The list keeps ownership,
// so the pointer is good until Free_Axis_Infos. An index below 1 gives null.
REGE_SCP_AXIS_INFO_DS* Regenerative_Worker::Get_Axis_Info(int32_t n)
{
    if (n < 1) return nullptr;
    for (REGE_SCP_AXIS_INFO_DS* a : RegeScpAxisInfList)
        if (a->nAxis_idx == n) return a;
    REGE_SCP_AXIS_INFO_DS* made = nullptr;
    for (int32_t j = 1; j <= n; ++j) {
        bool have = false;
        for (REGE_SCP_AXIS_INFO_DS* a : RegeScpAxisInfList)
            if (a->nAxis_idx == j) {
                have = true;
                break;
            }
        if (have) continue;
        auto* rec = new REGE_SCP_AXIS_INFO_DS;
        rec->nAxis_idx = j;
        RegeScpAxisInfList.push_back(rec);
        if (j == n) made = rec;
    }
    // Not null here: the first search found no record n, so the loop's last round has made it.
    return made;
}

void Regenerative_Worker::Add_Rlt_Info(const std::string& text)
{
    RltInfList.push_back(text);
    Rege_Trace(text);
}

void Regenerative_Worker::Dump_Worker_Info(const std::string& prefix) const
{
    Rege_Trace(prefix + Str_Printf(": pDevice=%d, FileList.size=%d, ScpList.size()=%d, RegeScpAxisInfList.size()=%d, "
                                   "VP0052_Val=%d, VP0052_Min=%d, VP0052_Max=%d",
                                   pDevice ? 0 : 1, int(FileList.size()), int(ScpList.size()),
                                   int(RegeScpAxisInfList.size()), VP0052_Val, VP0052_Min, VP0052_Max));
    for (size_t i = 0; i < RegeScpAxisInfList.size(); ++i)
        RegeScpAxisInfList[i]->Dump_Info("  RegeAx." + std::to_string(i) + " ===>:");
}

// Keeps the message in three places: sLastError for the caller, the result list with "ERR: " in
// front, and the trace, which alone also carries the function and line taken from where.
void Regenerative_Worker::Record_Failure(const std::string& message, const std::source_location& where)
{
    sLastError = message;
    RltInfList.push_back("ERR: " + message);
    Rege_Trace("ERR: " + message + ":" + std::string(ErrMsg::Function_Name(where.function_name())) + "():#L" +
               std::to_string(where.line()));
}

// Runs the steps in order, each working on what the earlier ones left in the worker. Only
// app_error is turned into a false result; other exceptions, such as a failed allocation, pass on
// to the caller, with bCalc_OK still false.
bool Regenerative_Worker::Start_Calc_Action()
{
    static const char* const kName = "Regenerative_Worker::Start_Calc_Action";
    try {
        Rege_Trace(std::string("Enter:") + kName);
        bCalc_OK = false;
        Rege_Trace("File size=" + std::to_string(FileList.size()));
        for (size_t i = 0; i < FileList.size(); ++i)
            Rege_Trace("File #" + std::to_string(i + 1) + " :" + FileList[i]);
        const uint32_t started = platform::tick_count();
        dSum_Of_DM_EC = 0.0;
        // Without a device the recordings could not be bound to the drive they came from.
        if (!pDevice) {
            Record_Failure("No device is set!");
            throw platform::app_error(sLastError);
        }
        // The && chain stops at the first step that fails, so no step runs on unfinished data.
        bool ok = Create_Scope_Worker() && Parse_Scope_CH() && Parse_Device_Attributes();
        // Kept out of the chain so that a failed alignment dumps the worker's state to the trace.
        if (ok && !Align_CH_Data()) {
            Rege_Trace(std::string("Rege ifo (Align_CH_Data() failed)======================:") + kName);
            Dump_Worker_Info("Rege worker info:    ");
            ok = false;
        }
        ok = ok && Check_Setup_Ready_Before_Calc() && Calc_Regenerative() == 1;
        // Relies on the failed step having left its reason in sLastError; the catch below then
        // records it under this function too.
        if (!ok) throw platform::app_error(sLastError);
        Rege_Trace("  now value:" + std::to_string(VP0052_Val) + ", range :" + std::to_string(VP0052_Min) + " ~ " +
                   std::to_string(VP0052_Max));
        bCalc_OK = true;
        Rege_Trace("Total cost time=" + std::to_string(platform::tick_count() - started));
        Rege_Trace(std::string("Leave:") + kName);
        return true;
    } catch (const platform::app_error& e) {
        Record_Failure(e.what());
        return false;
    }
}

// Loads one CSCOPE_WORKER per file, so ScpList follows the order of FileList. Earlier workers are
// freed first, or a second run would add to them. An empty file list succeeds with an empty
// ScpList.
bool Regenerative_Worker::Create_Scope_Worker()
{
    static const char* const kName = "Regenerative_Worker::Create_Scope_Worker";
    try {
        Rege_Trace(std::string("Enter:") + kName);
        Free_Scope_Workers();
        File_API files;
        for (const std::string& path : FileList) {
            // Until release() hands it to the list, the unique_ptr deletes the worker when loading
            // fails. Files loaded before the failing one stay in ScpList until the next call or
            // Reset_Worker.
            auto w = std::make_unique<CSCOPE_WORKER>();
            w->Bind_Device(pDevice);
            if (!files.Load_Scope_File(w.get(), path))
                throw platform::app_error("Loading SCP files failed! :" + files.strLastErr);
            ScpList.push_back(w.release());
        }
        Rege_Trace(std::string("Leave:") + kName);
        return true;
    } catch (const platform::app_error& e) {
        Record_Failure(e.what());
        return false;
    }
}
