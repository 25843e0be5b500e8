// The run controller of one frequency-sweep system analysis of one drive axis: it holds
// the three Bode lines, the analysis' own scope capture set-up, the curve fits, the
// one-touch prediction bridge, the drive commands and the parameters saved before the
// sweep, and the run options the analysis window sets. It runs on the user-interface
// thread; only the link's receive thread writes its scope queues while a capture runs.
//
// Error convention: an operation that talks to the drive, the scope or a file returns
// bool; a failure inside raises the program's error, which the operation catches at its
// own boundary, keeps in strErrMsg, logs with code 404 and answers false ("UNKE" for an
// exception of another type).
#pragma once
#include "Scope/CSCOPE_WORKER.h"
#include "analysis/BODE_DS.h"
#include "analysis/CSysDist_Module_Function.h"
#include "analysis/CSysPrediction_Bridge.h"
#include "analysis/CurveFit_CurveFitting.h"
#include "analysis/CurveFit_JtotalCurve.h"
#include "analysis/CurveFit_PhysicalParameterCalSpectrum.h"
#include "device/Device_base.h"

#include "platform/MessageTarget.h"

#include <cstdint>
#include <filesystem>
#include <source_location>
#include <string>

class Device;

// The settings of a system analysis that depend on the drive model.
struct SPEC_SYSDIST {
    bool bMotorParaFromPM = true;
    bool bLowFreqHalfRate = true;
    bool bVibrationElimination = true;
    int32_t nLowFreqSkip = 15;
    int32_t nRound2_H228 = 65;

    // Unlisted types (301 among them) take the settings of 300.
    bool Setup_By_Spec_Type(int spec_type);
    bool Is_Motor_Para_From_PM() const { return bMotorParaFromPM; }
};

// The sweep range.
struct ST_HZ_RANGE {
    bool bManual = false;
    int32_t nHzS = 0;
    int32_t nHzE = 0;
    int32_t nHzInc = 0;
    int32_t nHzOffset = 0;
    int32_t nPower = 0;
    int32_t nCatchPoint = 0;

    void Debug_Print_Content() const;
    // nHzE := e, nHzInc := inc, nCatchPoint := n and nPower := log2 n; false (both left
    // alone) when n is not a power of two.
    bool Set_Auto_Range(int32_t e, int32_t inc, int32_t n);
    // The highest end frequency a sweep may have: half the fastest scope rate (20 kHz).
    static constexpr int32_t kMaxHzE = 10000;
    // A sweep the drive can run: 1 Hz <= start < end <= kMaxHzE.
    static bool Is_Valid_Sweep(int32_t s, int32_t e) { return s >= 1 && s < e && e <= kMaxHzE; }
};

// The post-processing settings: smoothing, vibration search, open-loop conversion.
struct ST_FINE_ADJUST {
    bool bSystemModelToOpenLoop = false;
    int32_t nSmoothMagLevel = 3;
    int32_t nVibHigh = 9;
    int32_t nVibLow = 6;

    void Show() const;
};

// The 17 drive values an analysis changes or whose notch settings it must give back.
struct ST_SYSDIST_BACKUP {
    int32_t P1_001 = 0;
    int32_t P2_047 = 0;
    int32_t P2_023[2] = {0, 0};
    int32_t P2_043[4] = {0, 0, 0, 0};
    int32_t P2_095 = 0;
    int32_t P2_096 = 0;
    int32_t P2_097 = 0;
    int32_t P2_098[2] = {0, 0};
    int32_t P2_100 = 0;
    int32_t P2_101[2] = {0, 0};
    int32_t P2_103 = 0;
};

class CSysDist_Worker {
public:
    CSysDist_Worker();
    ~CSysDist_Worker();
    CSysDist_Worker(const CSysDist_Worker&) = delete;
    CSysDist_Worker& operator=(const CSysDist_Worker&) = delete;

    Device* dev = nullptr;   // not owned
    DEV_INF DevInf;
    SPEC_SYSDIST SpecSysDist;
    int32_t nAxis = 0;
    int32_t nScpRateType = 0;
    char szBarcode[24] = {};
    int32_t nScanStep = 0;
    BODE_DS BodeA;
    BODE_DS BodeB;
    BODE_DS bode_2nd;
    BODE_DS* pBodeWork = &BodeA;
    BODE_DS* const bode_a = &BodeA;
    BODE_DS* const bode_b = &BodeB;
    CSCOPE_WORKER ScpWorker_SysDist;
    ST_SYSDIST_BACKUP Backup;
    CurveFit_CurveFitting CurveFitting;
    CurveFit_JtotalCurve JtotalCurve;
    CurveFit_PhysicalParameterCalSpectrum PhysicalParaCal;
    CSysPrediction_Bridge Prediction_Bridge;
    CSysDist_Module_Function Module_Function;
    std::string strErrMsg;
    bool bAllowMoveMac = false;
    bool bLowFreq = false;
    int32_t nType = 1;
    int32_t nRatedCurrent = 50;
    bool bRound2 = false;
    bool bEnableCurveFit = true;
    bool bPredictionMode = false;
    ST_HZ_RANGE HzRange;
    ST_FINE_ADJUST FineAdjust;
    bool bPktLost = false;
    bool bScopeRunning = false;

    // ---- binding and small accessors ----
    void Set_Device(Device* d);
    Device* Get_Device() const { return dev; }
    void Set_Axis(int32_t axis);
    int32_t Get_Axis() const { return nAxis; }
    BODE_DS* Get_Bode_A() { return &BodeA; }
    BODE_DS* Get_Bode_B() { return &BodeB; }
    BODE_DS* Get_Active_Bode() const { return pBodeWork; }
    void Set_Active_Bode(BODE_DS* line) { pBodeWork = line; }
    // Line A when ready, else line B when ready, else line A.
    BODE_DS* Select_Active_Bode();
    std::string Get_Axis_Error_Text() const;
    std::string Get_Info_Text() const;
    bool Is_CurveFit_Applicable() const;
    bool Is_Prediction_Mode() const { return bPredictionMode; }
    bool Is_Round1_Of_LowFreq() const { return bLowFreq && !bRound2; }
    bool Is_Round2_Of_LowFreq() const { return bLowFreq && bRound2; }
    // The samples per channel the running round's completion reads: the active line's
    // catch points, and in either round of a low-frequency analysis also the leading
    // samples its loads drop. The round's capture is complete once channel 0 holds them.
    int64_t Round_Capture_Samples() const;
    // How long the round may go without a new sample before the window says that no data
    // arrives: the span of the last data taken (`last_samples`; 0 before the first) and ten
    // sample periods at the capture's own rate, then one block of the stream and the time
    // a block may come late; before the first data also the time a stream takes to start.
    // Microseconds.
    int64_t No_Data_Wait_Us(int64_t last_samples) const;
    // The rate the capture samples at: its scope type's, else the active line's.
    int32_t Capture_Rate_Hz() const;
    // A drive streams in blocks of up to 16 ms (the streaming link's frames); a loaded link
    // or drive may deliver one up to 100 ms late; a stream begins within 250 ms of its
    // start (the drives' first blocks come within 40 ms).
    static constexpr int64_t kStream_Block_Us = 16000;
    static constexpr int64_t kStream_Late_Us = 100000;
    static constexpr int64_t kStream_Start_Us = 250000;
    // The samples each of the two measured channels' queues holds (the smaller of the
    // two; 0 without queues).
    int64_t Capture_Capacity() const;
    // The samples per channel the largest round of the run as set now reads: round 1's
    // range, and in a low-frequency run also round 2 with twice its range's points, each
    // with the leading samples a low-frequency load drops.
    int64_t Run_Capture_Samples() const;
    // A round that needs more samples than the queues hold never completes (the ring
    // keeps only its capacity): false, with the reason in strErrMsg, when the run as set
    // now has such a round. Needs the queues of Do_Prepare_Setup.
    bool Check_Capture_Capacity();
    // The points of round 2 of a low-frequency run with the automatic range.
    int32_t Round2_Auto_Points() const;

    bool init_obj();

    // ---- parameter backup and firmware check (CSysDist_Worker_Backup.cpp) ----
    bool Setup_Backup_Para_Stroage();
    bool Read_Backup_Paras();
    bool Read_Check_Dev_FW_Support();
    // ---- scope set-up and capture (CSysDist_Worker_Scope.cpp) ----
    int Get_Scope_Type_For_SysDist();
    bool Scope_Create_CSV_File(int rate_hz, int axis, const std::filesystem::path& file);
    bool Scope_Setup_CH_Kip(int round);
    bool Scope_Setup_CH_Vel_EP(int round);
    bool Scope_Setup_CH(int n, int m);
    bool Scope_To_Run();
    bool Scope_To_Stop();
    bool Assign_Scp_HWND_MSG(platform::MsgHandle wnd, uint32_t msg);
    bool Save_Scp_As_Files();
    // The local configuration file of a Kip-family round, in the user data folder (the
    // program folder may be read-only).
    static std::filesystem::path Kip_CSV_File(int round);
    // The folder captures are saved in while a run goes on: APP.ini [SysDist]
    // "Scp_Folder" (a relative name in the user data folder; default "SysDist"), made
    // when missing.
    static std::filesystem::path Scp_Save_Folder();
    std::string Get_Bode_Status_Text() const;

    // ---- preparation, round set-up, analysis mode and sweep start (CSysDist_Worker_Run.cpp) ----
    bool Do_Prepare_Setup();
    bool Setup_Round1();
    bool Read_Paras(BODE_DS& line);
    bool Copy_Hz_Range_To_Bode(BODE_DS& line);
    bool Do_Enter_SysDist_Mode();
    bool Do_Start_SysDist_Scan(int32_t first_cmd);
    bool Do_Second_Run();
    // Samples per channel queue of a set-up (6,400,000: a whole sweep at the highest
    // rate); tests of the run steps lower it.
    int32_t nQueue_Samples = 6400000;

    // How many of the widths P2-95, -96, -97, -100, -103 the last backup read, and which
    // of P2-95..P2-103 it read at all: the recovery writes the nine back as one block only
    // when all nine came from the drive, else each read one alone.
    int nBackup_Widths_Read = 0;
    bool bBackup_Block3_Read[9] = {};

    // ---- completion of a round and the band merge (CSysDist_Worker_Done.cpp) ----
    bool CaleFFT(BODE_DS& line);
    bool Process_Dist_Normal_Done();
    bool Process_Round1_Done_of_LowFreq();
    bool Process_Round2_Done_of_LowFreq();
    // Joins the low-frequency round (below and at 100 Hz) and the normal round (from
    // 100 Hz) into target. False, with target unchanged and the reason in strErrMsg, when
    // the joined rows cannot be made.
    bool MergeData(BODE_DS& target, const BODE_DS& low);
    std::string Get_Bode_Size_Text() const { return Get_Bode_Status_Text(); }

    // ---- analysis files (CSysDist_Worker_Files.cpp); line 2 is line B, any other line A ----
    bool Open_SysDist(const std::string& file_name, int line_no);
    bool Save_SysDist(const std::string& file_name, int line_no);
    bool Save_SysDist_As_Text(const std::string& file_name, int line_no);
    bool Save_SystemPredictionFile(const std::string& file_name);

    // ---- final prediction control (CSysDist_Worker_Files.cpp) ----
    // Fills the bridge from line A and runs the plant and inertia calculation; returns the
    // bridge whatever happened (its nResult tells: -1 preset and after a failure here).
    CSysPrediction_Bridge& Process_Final_PredictionControl(int level, int mechanism);
    // The calculation's own result of the "Plant2Speed" case, whose bridge code stays -1
    // (the window must not go on to copy a prediction into line B there); -1 until a
    // calculation ran.
    int32_t nPlant2Speed_Result = -1;

    // ---- one-touch download (CSysDist_Worker_Files.cpp) ----
    // Writes the proposed set of a level (0..4) and the P1-37 estimate in the fixed order;
    // a level outside 0..4 is refused before any write.
    bool Download_Parameters_For_OneTouch(int level);

    // ---- stop, emergency stop and recovery (CSysDist_Worker_Stop.cpp) ----
    bool Do_Stop_SysDist_Scan();
    bool Emergecy_Stop();
    bool Do_Recover_From_SysDist();

private:
    // Smoothing, vibration search and the fits on line A; raises on a failure.
    void Run_Curve_Analysis();
    // Refuses a load of skip + count samples from queues that hold fewer (the ring would
    // be read round).
    void Check_Capture(int count, int skip) const;
    // Raises when a round of `need` samples per channel does not fit the queues.
    void Require_Capacity(int64_t need) const;
    // The capture runs: bScopeRunning and the channels' monitor codes on the active line
    // (throws platform::app_error without channels or a line).
    bool Scope_Started();
    // The worker's error convention at an operation's boundary, under the calling
    // method's own name and the line of the call.
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    void Trace(const std::string& text, const std::source_location& where = std::source_location::current()) const;
    // The same for a caller that names the method itself (a lambda).
    void Trace(const char* method, const std::string& text, int line) const;
};
