// The two-point jog: the drive side of the inertia evaluation panel. The user jogs the
// motor to two points, the drive then runs back and forth between them while it
// estimates the load-to-motor inertia ratio. This interface holds the state the panel
// reads and writes directly, the input ranges and units per motor kind, and the
// operations each drive variant supplies; the factory picks the variant by the identity.
#pragma once
#include <cstdint>
#include <memory>
#include <source_location>
#include <string>

class DEV_INF;
class DEVICE_MODULE;

// One motor kind's input settings: default, minimum and maximum of four settings, three
// suggestions and three unit texts.
struct ST_INPUT_CONFIG {
    double dJogSpd_Def = 0, dJogSpd_Min = 0, dJogSpd_Max = 0;
    double dEstiSpd_Def = 0, dEstiSpd_Min = 0, dEstiSpd_Max = 0;
    double dAccDec_Def = 0, dAccDec_Min = 0, dAccDec_Max = 0;
    double dSCurve_Def = 0, dSCurve_Min = 0, dSCurve_Max = 0;
    int32_t nEstiSpd_Suggest = 0;
    int32_t nAccDec_Suggest = 0;
    int32_t nSCurve_Suggest = 0;
    std::string sSpdUnit, sAccDecUnit, sSCurveUnit;

    // The suggestions are stored truncated toward zero.
    void Set_EstiSpd(double def, double min, double max, double suggest, const std::string& unit);
    void Set_AccDec(double def, double min, double max, const std::string& unit, double suggest);
    void Set_SCurve(double def, double min, double max, const std::string& unit, double suggest);
};

class CGAIN_JOG_2_POINT_BASE {
public:
    CGAIN_JOG_2_POINT_BASE() = default;
    virtual ~CGAIN_JOG_2_POINT_BASE() = default;
    CGAIN_JOG_2_POINT_BASE(const CGAIN_JOG_2_POINT_BASE&) = delete;
    CGAIN_JOG_2_POINT_BASE& operator=(const CGAIN_JOG_2_POINT_BASE&) = delete;

    // The variant for a drive by its Dev12 code: 0x100003 WikB, 0x180003 GTav, any other
    // GVel.
    static std::unique_ptr<CGAIN_JOG_2_POINT_BASE> Create_By_Device(const DEV_INF& inf);

    // ---- the variants' operations, in the interface's order ----
    virtual bool Enter_Gain_Jog_2_Point_Mode() = 0;
    virtual bool Leave_Gain_Jog_2_Point_Mode() = 0;
    // The run's speed settings as the PR-controlled variants download them: P5-20[2] and
    // P1-34, P1-35 := the acceleration time, P1-36 := the S-curve, P5-60[2] := the speed in
    // 0.1 rpm, between P2-30 := 5 and P2-30 := -5.
    virtual bool Write_Velocity(int speed, int accDec, int sCurve);
    // The jog while the points are taken: P3-04 := the variant's jog code, P4-05 := the
    // speed, then the direction (4998 CCW, 4999 CW); a stop writes P4-05 := 0, P3-04 := 0.
    virtual bool Write_CCW_Run(int speed);
    virtual bool Write_CCW_Stop();
    virtual bool Write_CW_Run(int speed);
    virtual bool Write_CW_Stop();
    // Both points must be set; then the motor kind's check.
    virtual bool Check_Input_Range();
    virtual bool Write_Gain_Jog_2_Point_Start(int delayMs) = 0;
    virtual bool Write_Gain_Jog_2_Point_Stop() = 0;
    virtual bool Read_Monitor_Paras() = 0;
    // P2.105 and P2.106 as the last monitor read left them; 0 for any other item.
    virtual int Get_Monitor_Value(int group, int index);
    // ---- the base's own, reading the range records ----
    bool Get_Default_Values(int* speed, int* accDec, int* sCurve) const;
    bool Get_Suggest_Values(int* speed, int* accDec, int* sCurve) const;
    bool Get_Jog_Speed_Range(int* min, int* max) const;
    bool Get_Speed_Range(int* min, int* max) const;
    bool Get_AccDec_Range(int* min, int* max) const;
    bool Get_State_Flag() const { return bHasSCurve; }
    bool Get_SCurve_Range(int* min, int* max) const;
    std::string Get_Jog_Speed_Unit_Text() const;
    std::string Get_Speed_Unit_Text() const;
    std::string Get_AccDec_Unit_Text() const;
    std::string Get_SCurve_Unit_Text() const;
    bool Is_Estimate_Complete() const { return (nEstState & 1) != 0; }
    bool Get_Aux_Flag() const { return bAuxFlag; }
    bool Has_Complete_Flag() const { return bHasCompleteFlag; }
    // ---- the variants' again ----
    virtual bool Read_Status_Paras() = 0;
    // What the PR-controlled variants keep for the leave: the servo state (P0-46 bit 1),
    // P1-01, P6-00, P4-05, P1-34[3], P5-40[4], P3-06, P6-02[6], P5-20[2], P5-60[2],
    // P0-18[3] and P3-03[2].
    virtual bool Read_Backup_Paras();
    virtual bool Restore_Bacup_Paras() = 0;
    virtual void Set_Aux_Text(const std::string& text) = 0;
    // The stroke against one turn (P1.044, P1.045), and the speed and acceleration against
    // the rotary suggestions; the failure lists every finding.
    virtual bool Check_Input_Range_Rotary();
    virtual bool Check_Input_Range_Linear() = 0;

    // True when the kept P1.001's low byte is 11 on a Tav model of sub-type 7: its
    // parameters come back only with a power cycle.
    bool Is_Repower_Required(uint8_t mode) const;
    // True from the first drive write of an entry whose backup is whole until a leave
    // succeeds: only then may a leave restore (a backup not taken would write zeros).
    bool Is_Drive_Switched() const { return bDriveSwitched; }

    DEVICE_MODULE* pDevice = nullptr;   // not owned
    int32_t nAxis = 0;
    int32_t nMotorType = -1;
    bool bInMode = false;
    bool bTuneLevelMode = false;
    bool bRunning = false;
    bool bHasSCurve = false;
    bool bPt1Set = false;
    bool bPt2Set = false;
    int32_t nPt1Pos = 0;
    int32_t nPt2Pos = 0;
    int32_t nEstiSpd = 0;
    int32_t nAccDec = 0;
    int32_t nSCurve = 0;
    std::string sErrText;
    ST_INPUT_CONFIG stCfgRotary;
    ST_INPUT_CONFIG stCfgLinear;
    bool bHasCompleteFlag = true;
    bool bAuxFlag = true;
    bool bServoOn = false;
    int32_t nAlarmCode = 0;
    int32_t nCurPos = 0;
    int32_t nJL_x10 = 0;
    int32_t nEstState = 0;
    int32_t nMonFlags = 0;
    int32_t nP2_105 = 0;
    int32_t nP2_106 = 0;
    // The values an entry keeps for the leave (the PR path's P5 and P6 values only where
    // a PR path is run).
    bool bBak_ServoOn = false;
    int32_t nBak_P6_000 = 0;
    int32_t nBak_P6_002[6] = {};
    int32_t nBak_P5_020[2] = {};
    int32_t nBak_P5_040[4] = {};
    int32_t nBak_P5_060[2] = {};
    int32_t nBak_P1_034[3] = {};
    int32_t nBak_P0_018[3] = {};
    int32_t nBak_P3_003[2] = {};
    int32_t nBak_P1_001 = 0;
    int32_t nBak_P4_005 = 0;
    int32_t nBak_P3_006 = 0;

protected:
    DEVICE_MODULE& Dev() const;   // throws platform::app_error without a device
    bool Is_Kip() const;
    // A failed operation: its text kept for the panel and logged with the operation's
    // name under the variant's class (sLogClass) and the line.
    virtual bool Fail(const char* op, const std::string& text, int line);
    // The same with the calling method's own name (without its class) and the line of the
    // call.
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // One drive step: the write or read, its wait, the failure text (with the device's
    // last error appended when `with_error`).
    void Write(int group, int index, int32_t value, const std::string& text, bool with_error, uint32_t wait_ms = 0);
    void Read_N(int group, int index, int count, int32_t* out, const std::string& text, bool with_error = false);
    // The jog's run and stop steps, each followed by nJogWaitMs.
    bool Jog_Run(int speed, int32_t direction, const char* op);
    bool Jog_Stop(const char* op);

    // The monitor part every variant reads alike: the alarm code, the servo state and
    // whether P0-18..P0-20 still select the items the panel shows. Each failed read
    // leaves its flag in nMonFlags (cleared first) and its line in w; none stops the rest.
    void Read_Monitor_Status(DEVICE_MODULE& d, std::string& w);
    // The P3-06 software-DI mask with the bits of DI1~DI8 and DI9~DI13 cleared whose
    // settings a run must leave to the wiring.
    static uint32_t Free_DI_Mask(uint32_t mask, const int32_t (&di)[8], const int32_t (&di_hi)[5]);
    // The end every leave shares once the run is stopped: a model that takes its parameters
    // back only with a power cycle says so, any other gets its backup restored. Either
    // failure throws platform::app_error with the notes gathered so far (w) in front.
    void Finish_Leave(uint8_t mode, const std::string& w);
    const ST_INPUT_CONFIG& Cfg() const { return nMotorType == 2 ? stCfgLinear : stCfgRotary; }

    // ---- steps the variants share ----
    // The range records a variant starts from; it changes only what is its own.
    void Set_Default_Ranges();
    // The start of every entry: the mode marked entered, the points cleared, the
    // full-closed loop refused (when `refuse_closed_loop`), the motor type read, the
    // backup taken (a second entry keeps the first one's) and the status parameters read.
    // Throws platform::app_error.
    void Begin_Entry(DEVICE_MODULE& d, bool refuse_closed_loop);
    // The jog speed's limits from P4.005's configuration record; the record's version.
    int Read_Jog_Speed_Range(DEVICE_MODULE& d);
    // The PR path between the two points, as the PR-controlled variants set it up once
    // the drive is in PR control: the free software DIs in P3-06, the two paths in
    // P6-02..P6-07, the monitor items P0-18..P0-20, P3-03 := 1, then P2-30 := -5.
    void Set_Up_PR_Path(DEVICE_MODULE& d, int version);
    // The alarm, servo and monitor-item status, then the position and the inertia ratio
    // (P0-10, P0-11); a failed read leaves its line in w.
    void Read_Monitor_Position(DEVICE_MODULE& d, std::string& w);
    // While a run goes on (not in tune-level mode), the drive's jog result from H2-81
    // through the hidden groups; until a read shows bit 0 clear once, a result that may be
    // an earlier run's (`stale`) is not taken. A failed step leaves its line in w.
    void Read_Jog_Result(DEVICE_MODULE& d, bool& stale, std::string& w);
    // The start of a PR-controlled variant's leave: the servo off unless it was on before
    // the entry, two seconds for the motor to stop, the PR path stopped. Failures are
    // gathered in w.
    void Stop_PR_Path_For_Leave(DEVICE_MODULE& d, bool servo_was_on, std::string& w);
    // The kept values from P3-06 on written back as the PR-controlled variants restore
    // them (P3-06, P6-00, P6-02[6], P5-20[2], P5-60[2], P0-18[3], P4-05, P1-34[3],
    // P5-40[4]), then the stop settings as below and P3-03 := 0 once more.
    void Restore_PR_Values();
    // The time-out stop (P3-03) and the jog code (P3-04) written 0, then P3-03 read back
    // into the kept value: whatever was kept, the program keeps the time-out stop off.
    void Keep_Stop_Settings_Off(int32_t& kept_p3_003);

    bool bDriveSwitched = false;
    const char* sLogClass = "CGAIN_JOG_2_POINT_BASE";   // the variant's name in the log
    int32_t nJogCode = 1;                               // P3-04 while jogging
    uint32_t nJogWaitMs = 0;                            // the pause after each jog step
};
