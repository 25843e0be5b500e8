// The capture controller of one scope window or analysis run: the identity of the drive it
// records, the scope type, the channel items with their sample queues, the virtual
// channels, the packet decoder, the channel configuration rows, the parameter image used
// for unit conversion, the view state, the stop condition and the long-term capture state.
// It owns all of them and frees them with itself; it does not own the device, the scope
// capability record or the monitor-item sets.
//
// The worker lives on the user-interface thread and holds no lock of its own. The link's
// receive thread writes into the channel queues through the decoder or the serial
// loaders; the worker unbinds them from the link before it frees, re-sizes or empties a
// queue (see docs/ARCHITECTURE.md, "The scope binding lock").
//
// The operations are spread over several files by theme: CSCOPE_WORKER.cpp (object,
// channel array, slots and pairs), _Setup (set-up for a device, default ranges,
// capability lookup), _Layout (layout decisions), _Debug (dumps and names), _MonItems
// (monitor-item lists, unit conversion), _VCH (virtual channels, data checks, time axis),
// _HLT (configuration rows and their import), _Run (run and stop commands), _Stop
// (stop-condition examination), _HLLT (streaming run and stop, interpolation, the
// configuration export), _Stream (what the packet decoder reads of the capture), _View
// (draw range, view history, show-all, shifts, cursor and base line), _Zoom (zoom), _Cuts
// (joining and trimming the queues, cursor texts) and _Files (what the file access reads
// and writes of the capture).
#pragma once
#include "Scope/CSCP_BUFFER_SCP_DS.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/IScope_View_Rec_Menu.h"
#include "Scope/Scope_HLT_ScopeConfig.h"
#include "device/Device_base.h"
#include "param/CPARAM_BIN.h"
#include "param/IScope_File_Capture.h"
#include "platform/MessageTarget.h"
#include "stream/CScope_Decoder.h"
#include "stream/HLLT_SCOPE_INFO.h"
#include "stream/IStream_Capture.h"

#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

class Device;
struct LTSCP_Pending_Term;
class CSOPCE_SPEC;
class SCOPE_SAMPLE_DS;
namespace ScopeItemParserDLL { struct SCOPE_MONITEM_SET_DS; }

// The worker-side stop condition: once the source channel's sample meets the comparison,
// the capture goes on for nLastPoints samples and then reports the stop point.
struct SCOPE_STOP_CONDITION_DS {
    bool bEnable = false;
    int32_t nSrcCH = 0;        // channel slot examined (0 = CH1)
    double dValue = 0.0;       // compare value in display units
    int32_t nLastMs = 0;       // lasting time after the condition is met
    bool bLastMsSet = false;   // nLastMs was given (the worker starts without one)
    int32_t nOp = 0;           // 0 sample >= value, 1 ==, 2 <=
    double dRawValue = 0.0;    // compare value in the channel's raw units
    int32_t nLastPoints = 5000;
    bool bMet = false;
    bool bReached = false;
    int32_t nCount = 0;        // samples since the condition was met
    int32_t nReadPos = 0;      // next slot of the source queue to examine

    // Feeds one sample of channel c; true once the stop point has been reached.
    bool Examine(int32_t c, double x);
};

// A stop condition in the source channel's units: lasting samples = lasting_ms / hz_tms
// and raw = value / scaler + 0.5 (the value itself for a scale of 0), both toward zero.
// False, with nothing written, when the sample period is not above 0 or a result does not
// fit 32 bits.
bool Scope_Stop_Condition_To_Units(double value, int32_t lasting_ms, double hz_tms, double scaler, double& raw,
                                   int32_t& lasting_samples);

// One channel's settings on the fine-tune page.
struct DRAW_CH_FINE_TUNE_PROPERTY {
    bool bSelected = false;   // ticked in the page's channel list
    double dStartMs = 0.0;
    double dEndMs = 20000.0;
    double Max = 32767.0;
    double min = -32768.0;
};

// The fine-tune page's settings: the shifts and the zoom act only on ticked channels and
// only along the enabled axis.
struct DRAW_FINE_TUNE_PROPERTY {
    bool bEnable = false;
    bool bOnlyZoomTime = false;
    bool bOnlyZoomValue = true;
    int32_t nMoveOffset = 200;
    int32_t nZoomMultiple = 120;   // percent
    std::vector<DRAW_CH_FINE_TUNE_PROPERTY> CH_Props;
};

// Gives the settings exactly n channel items: appends default items, or removes items from
// the end. Always true.
bool Ensure_Fine_Tune_Items(DRAW_FINE_TUNE_PROPERTY& ft, int32_t n);

// How the points that fill packet-loss gaps are drawn.
struct CSCOPE_GAP_DRAW_OPT {
    bool bGapFill = true;
    int32_t nGapDrawWay = 1;     // 0 blank, 1 in nGapColor, 2 not shown
    int32_t nGapColor = 255;     // 0x00BBGGRR: red
};

// The plot rectangle the view arithmetic draws into, in pixels.
struct SCOPE_DRAW_RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class CSCOPE_WORKER : public IStream_Capture, public IScope_File_Capture {
public:
    CSCOPE_WORKER();
    ~CSCOPE_WORKER() override;
    CSCOPE_WORKER(const CSCOPE_WORKER&) = delete;
    // Makes this worker a copy of src's capture (identity, scope type, view settings,
    // channels with their samples, virtual channels, parameter image); its own decoder,
    // device, stop condition and long-term state stay. Nothing changes while either
    // worker's capture runs.
    CSCOPE_WORKER& operator=(const CSCOPE_WORKER& src);
    // Takes what a file's load records beside the capture and the copy leaves as it is:
    // the low-rate period, the PC time record, the channel configuration rows and the
    // stream description. A capture read into a worker of its own and then copied into
    // the window's is thereby the file as read.
    void Take_Capture_Record(const CSCOPE_WORKER& src);

    // ------------------------------------------------------------------ fields
    DEV_INF DevInf_Scp;
    Device* pDevice = nullptr;             // not owned
    const CSOPCE_SPEC* pScpSpec = nullptr; // not owned
    double dtPC_Start = 0.0;               // PC date-time of the capture, 0: none
    double dtPC_End = 0.0;
    bool bShowInPCtime = false;
    double dtPC_TimeBase = 0.0;            // PC date-time of sample 0
    uint16_t nSubFlag = 0;
    int16_t ScpSec = 1;                    // queue length in units of 20 s
    int16_t ScpType = 1;
    int32_t nRateListType = 0;
    int32_t nDevRateListType = 0;
    int32_t nMDS_Role = 0;
    int32_t nLowRatePeriod = 1;            // ms; -1 when the set-up was given none
    int32_t nLowRateNotifySize = 0;
    std::string asTitle;
    std::string asScpFileName;
    std::string asCaptionNote;
    bool bFineTune = false;
    int16_t TotChNo = 0;
    int32_t nBaseCH = 0;                   // time-base channel, -1 when none
    CSCP_CHITEM_II** pCH = nullptr;        // owned array of TotChNo owned items
    bool bHas32bitCH = false;
    std::vector<CSCP_CHITEM_II*> VCH_List; // owned items
    const ScopeItemParserDLL::SCOPE_MONITEM_SET_DS* pMonItems_Type0 = nullptr;
    const ScopeItemParserDLL::SCOPE_MONITEM_SET_DS* pMonItems_Type2 = nullptr;
    const ScopeItemParserDLL::SCOPE_MONITEM_SET_DS* pMonItems_EXT = nullptr;
    const ScopeItemParserDLL::SCOPE_MONITEM_SET_DS* pMonItems_Type3 = nullptr;
    std::string asContinueScpName;
    std::string asLastErr;
    CPARAM_BIN ScpUnitParaBin;
    int32_t nGridDiv = 10;
    int32_t nViewStart = 0;
    int32_t nViewEnd = 0;
    DRAW_FINE_TUNE_PROPERTY FineTune;
    int32_t ViewRecords[21][32] = {};
    uint32_t nViewRecOldest = 0;
    uint32_t nViewRecNext = 0;
    IScope_View_Rec_Menu* pViewRecMenu = nullptr;   // the window's menu of view records, not owned
    SCOPE_STOP_CONDITION_DS StopCond;
    HLLT_SCOPE_INFO HLLT_Info;
    CScope_Decoder* pDecoder = nullptr;    // owned
    Scope_HLT_ScopeConfig HLT_Config;
    LONG_TERM_SCP_DS LTSCP;
    int16_t nTriggerType = 0;
    int32_t nTriggerLevel = 0;
    int16_t nCatchFreq = 1;
    int16_t nCatchPoints = 512;
    int16_t nScpAux = 0;
    SCOPE_DRAW_RECT rcDraw;
    CSCOPE_GAP_DRAW_OPT GapDrawOpt;

    // ------------------------------------------------------------------ object, channel array, slots (CSCOPE_WORKER.cpp)
    // Replaces every channel item by n new ones.
    bool InitCH(int16_t n);
    // Appends n new items behind the existing ones (the old items stay the same objects).
    bool ApeendNewCH(int16_t n);
    bool Free_CH();
    bool Set_All_CH_Used(bool used);
    CSCP_CHITEM_II* Get_CH(int32_t index) const;
    int32_t Get_CH_Count() const { return TotChNo; }
    // Views back to every held sample (end = queue size - 1) and every queue emptied;
    // Max/min back to the 16-bit range unless keep.
    bool Reset_All_CH_View(bool keep_max_min);

    uint32_t Get_VCH_Count() const;
    CSCP_CHITEM_II* Get_VCH(int32_t pos) const;
    bool Free_All_VCH();

    bool Is_32bit_By_Pair_Merge() const;
    bool Is_32bit_By_CH() const;
    int32_t Get_Pair_CH_Index(int32_t slot) const;
    CSCP_CHITEM_II* Get_Pair_CH(int32_t slot) const;
    bool Is_Pair_Low_CH(int32_t slot) const;
    bool Is_Pair_High_CH(int32_t slot) const;
    bool Is_Merged_High_CH(int32_t slot) const;
    bool Is_CH_Selectable(int32_t slot) const;

    bool SetScpType(int16_t type);
    bool Is_Std_Scope_Type() const;
    bool Is_HLT_Type() const;
    bool Is_HLLT_Type() const;
    bool Set_Low_Rate_Period(int32_t ms);
    // Samples the decoder gathers between two data notices: 3 / channel 0's dx (0.04 when
    // it is 0), 1000 without a channel 0.
    int32_t Calc_Notify_Point_Size() const;
    void Set_Scp_File_Name(const std::string& name);

    // ------------------------------------------------------------------ set-up for a device, ranges, capability (CSCOPE_WORKER_Setup.cpp)
    void Bind_Device(Device* dev);
    bool Setup_default_with_Device(Device* dev);
    bool InitScp(DEV_INF inf, int16_t scope_type, int32_t low_rate_period);
    bool Setup_Sec_Factor(int16_t factor);
    bool SetupDataQue();
    bool SetupDataQue_T30(int16_t factor);
    // The scope types the drive offers (a list held by pScpSpec; empty without one) and
    // the list type read from the drive.
    const std::vector<int32_t>& Read_Sample_Rate_List(int32_t& type);
    const std::vector<int32_t>& Get_Sample_Rate_List(int32_t type) const;
    bool Is_Scope_Running() const;

    bool SetCH_DefMaxMin(bool common);
    bool SetCH_DefStartEnd();
    bool SetCH_MaxStartEnd();

    const CSOPCE_SPEC* Find_Matched_Scope_Spec() const;
    CSCP_CHITEM_II* Find_Base_CH();
    CSCP_CHITEM_II* Find_First_Data_CH() const;

    // ------------------------------------------------------------------ layout decisions (CSCOPE_WORKER_Layout.cpp)
    void Decide_All_CH_Default_Used_By_Scope_Type();
    bool Decide_All_CH_32bit_By_flag();
    bool Decide_All_CH_32bit_By_MonItem_Set();
    bool Decide_Decoder_Parser(SCOPE_SAMPLE_DS& record);
    bool Process_CH_Merged();
    // The pairs as the channels' own 32-bit flags have them (a loaded capture, stored
    // settings): a pair is one 32-bit channel exactly when its low slot is flagged, its
    // high slot then taking the low slot's source. Unlike Process_CH_Merged, two 16-bit
    // slots that happen to watch one source (every channel of a first start watches
    // code 0) stay two channels.
    bool Process_CH_Pairing_As_Flagged();
    int32_t Get_Data_Column_Count() const;
    int32_t Get_Used_CH_Count() const;
    int32_t Get_Shown_CH_Count() const;
    bool Check_CH_Settings_For_PWA();
    bool Assign_CH_With_ScpType();

    // ------------------------------------------------------------------ dumps and names (CSCOPE_WORKER_Debug.cpp)
    std::string Show_Debug_Info();
    std::string Get_Debug_String_Short();
    std::string Get_Default_File_Name();
    void Clear_HLT_Config();
    bool Is_HLT_Config_Exist() const;

    // ------------------------------------------------------------------ monitor-item lists, unit conversion (CSCOPE_WORKER_MonItems.cpp)
    bool Fetch_MonItem_List_Pointer();
    const ScopeItemParserDLL::SCOPE_MONITEM_SET_DS* Get_MonItem_List_By_Type(bool ext, int32_t motor_type) const;
    // index >= 0: a channel slot; -1 - k: virtual channel k.
    bool Fetch_CH_MonItem_List_Pointer(int32_t index, bool ext);
    bool Process_CH_Unit_Cvt_Opt();

    // ------------------------------------------------------------------ virtual channels, data checks, time axis (CSCOPE_WORKER_VCH.cpp)
    bool Add_VCH(const CSCP_CHITEM_II* src);
    CSCP_CHITEM_II* Create_One_VCH();
    bool ResetTriggerInf();
    bool Is_Normal_CH_Data_Exist() const;
    bool Is_VCH_Data_Exist() const;
    bool Is_CH_Data_Exist() const;
    // The worker's device has an open link.
    bool Is_Device_Connected() const;
    void Set_Notify_Window(platform::MsgHandle wnd, uint32_t msg);
    void Set_Data_Notify_Window(platform::MsgHandle wnd, uint32_t msg);
    bool Process_PC_Time_Axis_Base();
    void Enable_Fine_Tune(bool on);

    // ------------------------------------------------------------------ configuration rows and import (CSCOPE_WORKER_HLT.cpp)
    bool SetChMonItem_HLT(HLT_CFG_ROW_ITEM row);
    bool Load_From_MyScopeConfig(const DEV_INF* inf, const std::string& file_name);
    bool Init_From_MyScopeConfig(const DEV_INF* inf, const Scope_HLT_ScopeConfig* rows);
    bool Init_From_MyScopeConfig_V1(const DEV_INF* inf, const Scope_HLT_ScopeConfig* rows);
    bool Init_From_MyScopeConfig_V2(const DEV_INF* inf, const Scope_HLT_ScopeConfig* rows);
    bool Init_From_MyScopeConfig_T30(const DEV_INF* inf, const Scope_HLT_ScopeConfig* rows);

    // ------------------------------------------------------------------ long-term capture (CSCOPE_WORKER_LTSCP.cpp)
    bool LTSCP_Enable_Long_Scp(bool enable, int32_t seconds);
    void LTSCP_Set_File_Path(const std::string& path);
    int32_t LTSCP_Calc_Data_Size_From_Freq();
    int32_t LTSCP_Get_Current_Save_Size_Of_1CH();
    int32_t LTSCP_Save_One_Term();
    // The term save in two steps: the next term written into its temporary file (reads the
    // queues: under their read guard), null when it could not be written; then flushed to
    // the disk and put in place (reads no queue: outside the guard), 1 or 0. Either step's
    // failure leaves the term's samples to the next term.
    std::unique_ptr<LTSCP_Pending_Term> LTSCP_Write_One_Term();
    int32_t LTSCP_Commit_Term(LTSCP_Pending_Term& term);

    // ------------------------------------------------------------------ run and stop (CSCOPE_WORKER_Run.cpp)
    bool Set_Scope_Run(int32_t plot_width);
    bool Reset_Decoder();
    bool Write_CH_Cmd();
    bool Write_ScpCmd(int32_t plot_width);
    bool Close_ScpCmd();
    bool Setup_CH_Setting(int32_t slot, int32_t axis, int32_t mon_type, int32_t raw_code, bool is_32bit, bool ext);

    // ------------------------------------------------------------------ stop condition (CSCOPE_WORKER_Stop.cpp)
    bool Exam_Stop_Condtion(int32_t n);

    // ------------------------------------------------------------------ streaming run and stop, export (CSCOPE_WORKER_HLLT.cpp)
    // The caller has bound this worker's decoder to the device's link.
    bool Run_Scope_HLLT();
    bool Stop_Scope_HLLT();
    // fill_kind 0: a fixed value, 1: the straight line between the gap's ends.
    void Setup_Interpolation(bool enable, int32_t fill_kind, double value);
    bool Convert_Setting_To_CSV_Standard();
    bool Convert_Setting_To_CSV();

    // ------------------------------------------------------------------ what the packet decoder reads (CSCOPE_WORKER_Stream.cpp)
    bool Stream_Rate_HZ(int32_t& hz) const override;
    int32_t Stream_Notify_Points() const override;
    int32_t Stream_Channel_Count() const override;
    bool Stream_Channel(int32_t i, Stream_Channel_Info& out) const override;
    Stream_Layout_Kind Stream_Layout() const override;
    const HLLT_SCOPE_INFO& Stream_Info() const override;
    int32_t Stream_Device_Code() const override;

    // ------------------------------------------------------------------ what the file access reads and writes (CSCOPE_WORKER_Files.cpp)
    bool Scope_File_Read(uint16_t version, const std::string& path, std::string& why) override;
    bool Scope_File_Write_Text(const std::string& name, std::string& why) override;
    bool Scope_File_Write_Workbook(const std::string& name, std::string& why) override;
    void Scope_File_Name(const std::string& text) override;
    void Scope_File_Assign_Types() override;

    // ------------------------------------------------------------------ draw range, history, show-all, shifts, cursor (CSCOPE_WORKER_View.cpp)
    bool Calc_Draw_Range(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Calculate_d_X_d_Y(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height);
    void Calculate_VCH_d_X_d_Y(int32_t width, int32_t height);
    bool Adjust_Max_Min_Border();
    bool Setup_All_CH_Full_Scale_MaxMin(bool wide);

    bool Push_View_Record();
    bool Setup_Show_Previous_Record();
    void Update_Draw_Record_Menu();
    bool Setup_Show_All();
    bool Setup_Show_All_Adjust();
    bool Setup_Show_All_CurrentRage();
    bool Setup_Show_All_But_Keep_MaxMin();
    int32_t Setup_Show_Shift_Left(int32_t mode);
    int32_t Setup_Show_Shift_Right();
    int32_t Setup_Show_Shift_Up();
    int32_t Setup_Show_Shift_Down();

    int32_t Convert_TMS_To_Point_Index(int32_t slot, double ms);
    double Convert_Point_Index_To_TMS(int32_t slot, int32_t index);
    // A negative slot: the time-base channel.
    double Get_CH_Time_Length(int32_t slot);
    bool Calc_Current_Pos(int32_t x);
    bool Record_Base_Line_Value();
    void Backup_Base_Line_Property();
    void Restore_Base_Line_Property();

    // ------------------------------------------------------------------ zoom (CSCOPE_WORKER_Zoom.cpp)
    bool Calc_Zoom_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool analysis);
    bool Calc_Zoom_Start_End(CSCP_CHITEM_II* ch, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool analysis);
    bool Calc_Zoom_Max_Min(CSCP_CHITEM_II* ch, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool analysis);
    bool Calc_Zoom_For_DblClick(int32_t x, int32_t y);
    bool Calc_Zoom_For_CH_DblClick(CSCP_CHITEM_II* ch, int32_t x, int32_t y);
    bool Calc_Zoom_In();
    bool Calc_Zoom_Out();
    bool CheckNew_start_end(int32_t slot, int32_t& start, int32_t& end);
    bool CheckNew_Max_Min(bool is32, double& Max, double& min);
    void Check_start_end_range();

    // ------------------------------------------------------------------ joining and trimming queues, cursor texts (CSCOPE_WORKER_Cuts.cpp)
    bool Sew_All_CH_Queue(int32_t first, int32_t n);
    bool Trim_Front();
    bool Sew_All_CH_Data_Queue(int32_t skip);
    bool Copy_Draw_Dx_Dy(CSCOPE_WORKER& other);
    double Get_Cursor_Time_ms();
    std::string Get_Time_Text_At_Pos(bool as_index);

private:
    // Logs a caught failure (code 404, class text "CSCOPE_WORKER::" + op) and keeps its
    // text in asLastErr.
    void Log_Failure(const std::string& op, const std::string& text);

    // Private helpers of each file are declared in that file's block below, so engineers
    // working on different files never edit the same lines.

    // --- CSCOPE_WORKER.cpp
    // The same under the calling method's own name, with the line of the call.
    void Log_Failure(const std::string& text, const std::source_location& where = std::source_location::current());
    // The bound device's link, or null.
    class BASE_COMM* Bound_Link() const;
    // Before a queue is freed, re-sized or emptied: the bound device's link lets go of
    // its queues when they are this worker's (once it returns, no receive thread is
    // inside a frame that loads them). Pollers are parked separately (TLowScopeThread).
    void Unbind_Link_Queues();

    // --- CSCOPE_WORKER_Setup.cpp

    // --- CSCOPE_WORKER_Layout.cpp

    // --- CSCOPE_WORKER_Debug.cpp

    // --- CSCOPE_WORKER_MonItems.cpp

    // --- CSCOPE_WORKER_VCH.cpp

    // --- CSCOPE_WORKER_HLT.cpp
    // Logs the missing identity (code 700, message pane, the line of the call) and raises
    // "Device is NULL!".
    [[noreturn]] void Refuse_Missing_Identity(const char* op,
                                              const std::source_location& where = std::source_location::current());
    // Lets the decoder drop the channel queues before an import empties or replaces them.
    void Unbind_Queues_For_Import();

    // --- CSCOPE_WORKER_Run.cpp

    // --- CSCOPE_WORKER_Stop.cpp

    // --- CSCOPE_WORKER_HLLT.cpp
    // Before the queues are emptied under a capture that may still feed them: the pollers
    // parked (for the call), the link and the decoder let go of them.
    void Release_Queues_For_Change();

    // --- CSCOPE_WORKER_View.cpp
    // Whether channel slot i moves with a shift or a zoom step along the axis (the
    // fine-tune ticks; a slot without a fine-tune item counts as not ticked).
    bool Fine_Tune_Allows(int32_t slot, bool time_axis) const;

    // --- CSCOPE_WORKER_Zoom.cpp
    bool Zoom_Step(bool zoom_in, const char* op);

    // --- CSCOPE_WORKER_Cuts.cpp
    // Cuts every channel queue to n samples from first (n and first below 0 count as 0);
    // when set_view, every view becomes 0..n-1 (0..0 for n 0).
    void Cut_All_Queues(int32_t first, int32_t n, bool set_view);
};

// The default place of the channel configuration file "MyScopeConfig.csv", in the user
// data folder ("Data/ScopeMonItems/"), its folder made when missing.
std::string Get_MyScopeConfig_Path();
