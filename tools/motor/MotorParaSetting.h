// The working copy of the motor parameters of one axis of one drive, for the motor setting
// wizard: read from the drive (ReadMotorPara), changed through the accessors (setters
// that check each value against its item's limits, digit and bit accessors of PM.003 and
// PM.009), and written back group by group by the writers. It also enters and leaves the
// drive's motor identification mode and builds the induction-motor parameter list in the
// list it inherits.
//
// Failure pattern of every drive operation: the reason goes to strLastError and an error
// record 400 "MotorParaSetting::<op>", and the result is false. Hidden groups that a
// sequence opens stay open as the sequences specify (later steps rely on it).
#pragma once
#include "param/CParaM_Item.h"
#include "tools/motor/ModuleParaGroup.h"

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>

class DEVICE_CMD;

#define MOTOR_REAL_ACCESSORS(CODE)                                                                                  \
    bool Set_##CODE##_Value(double value);                                                                          \
    std::string Get_##CODE##_Value_Text() const;                                                                    \
    std::string Get_##CODE##_Max_Text() const;                                                                      \
    std::string Get_##CODE##_Min_Text() const;

class MotorParaSetting : public ModuleParaGroup {
public:
    // The parameters of the set, by place in Items.
    enum Para {
        H1_020, H1_033, P1_001, P1_037, PM_000, PM_003, PM_004, PM_005, PM_009, PM_022, PM_024, PM_028, PM_029,
        PM_030, PM_031, PM_032, PM_033, PM_034, PM_040, PM_045, PM_046, PM_047, PM_048, PM_049, Para_Count
    };

    explicit MotorParaSetting(DEVICE_CMD* device);

    DEVICE_CMD* pDev;     // not owned
    int32_t nAxis = 0;
    CParaM_Item Items[Para_Count];
    int32_t nMon164_EncoderType = 0;
    int32_t nMon173_Resolution = 0;
    int32_t nMon260_SignalInfo = 0;
    std::string strLastError;

    // The wizard's step log: one call per progress line (none attached: lines dropped).
    void Set_Log_ListBox(std::function<void(const std::string&)> log) { pLogList = std::move(log); }
    void Add_Log_Text(const std::string& text);

    // ---- reading ----
    bool ReadMotorPara();
    bool ReadMotorParaConfig();

    // ---- drive models and encoder values ----
    bool Is_Vel_EP_Drive() const;
    bool Is_Bry_Drive() const;
    bool Is_Orb_Drive() const;
    bool Is_Signal_Type_Selectable() const { return nMon164_EncoderType == 4; }
    bool Has_Rotary_Resolution() const { return (nMon173_Resolution & 0x00F) != 0; }
    bool Has_Serial_Resolution() const { return (nMon173_Resolution & 0x0F0) != 0; }
    bool Has_Linear_Resolution() const { return (nMon173_Resolution & 0xF00) != 0; }
    bool Is_Pulse_Signal_Option() const { return (nMon260_SignalInfo & 0x001) != 0; }
    bool Is_SinCos_Signal_Option() const { return (nMon260_SignalInfo & 0x100) != 0; }
    bool Is_PM004_Applicable() const;
    bool Is_PM005_Applicable() const;
    bool Is_Linear_Motor_Type() const { return Items[PM_000].Get_Value_Raw() == 2; }
    bool Is_Hall_Sensor_Selectable() const;

    double Get_Servo_Rated_Current() const;
    void Get_Servo_Rated_Current_Text(std::string& text) const { text = Items[H1_020].Get_Value_Text(); }
    void Get_Servo_Max_Current_Text(std::string& text) const { text = Items[H1_033].Get_Value_Text(); }

    // ---- writers ----
    bool Write_Jog_Speed(int32_t speed);
    bool WriteMotorType();
    bool WriteIsThirdPartyMotorPara();
    bool WriteTemperatureDetecPara();
    bool WriteRotatePara();
    bool WriteLinearPara();
    bool WriteFeedbackPara();
    bool WriteFeedbackPara_Opt();
    bool WriteResolutionPara();
    bool WriteIdentifyPara(int32_t value);

    // ---- identification mode ----
    // Servo on by software (P2.030 = 1); a Vel-EP drive is switched to PR mode first. When
    // the servo-on write fails after that switch, the saved control mode is switched back
    // before the failure is reported.
    bool Enable_Motor_IdentifyTuning();
    // Servo off (P2.030 = -1); a Vel-EP drive then gets its saved control mode back.
    bool Disable_Motor_IdentifyTuning();

    // ---- accessors ----
    MOTOR_REAL_ACCESSORS(P1037)
    MOTOR_REAL_ACCESSORS(PM005)
    MOTOR_REAL_ACCESSORS(PM024)
    MOTOR_REAL_ACCESSORS(PM029)
    MOTOR_REAL_ACCESSORS(PM030)
    MOTOR_REAL_ACCESSORS(PM031)
    MOTOR_REAL_ACCESSORS(PM032)
    MOTOR_REAL_ACCESSORS(PM033)
    MOTOR_REAL_ACCESSORS(PM034)
    MOTOR_REAL_ACCESSORS(PM045)
    MOTOR_REAL_ACCESSORS(PM046)
    MOTOR_REAL_ACCESSORS(PM047)
    MOTOR_REAL_ACCESSORS(PM048)
    MOTOR_REAL_ACCESSORS(PM049)
    bool Set_PM004_Value(double value);
    std::string Get_PM004_Value_Text() const { return Items[PM_004].Get_Value_Text(); }
    double Get_PM004_Value() const { return double(Items[PM_004].Get_Value_Raw()); }
    double Get_PM005_Value() const { return double(Items[PM_005].Get_Value_Raw()); }
    bool Set_PM022_Value(int32_t value);
    int64_t Get_PM022_Value() const { return Items[PM_022].Get_Value_Raw(); }
    bool Set_PM028_Value(int32_t value);
    std::string Get_PM028_Value_Text() const { return Items[PM_028].Get_Value_Text(); }
    std::string Get_PM028_Max_Text() const { return Items[PM_028].Get_Max_Text(); }
    std::string Get_PM028_Min_Text() const { return Items[PM_028].Get_Min_Text(); }
    bool Set_PM040_Value(double value);
    std::string Get_PM040_Value_Text() const { return Items[PM_040].Get_Value_Text(); }
    std::string Get_PM040_Max_Text() const { return Items[PM_040].Get_Max_Text(); }
    std::string Get_PM040_Min_Text() const { return Items[PM_040].Get_Min_Text(); }
    bool Is_PM040_Writable() const;
    void Set_PM003_X(int digit);
    int Get_PM003_X() const;
    void Set_PM003_Y(bool set);
    bool Is_PM003_Y_Set() const;
    void Set_PM003_U(int digit);
    int Get_PM003_U() const;
    void Set_PM009_Bit5(bool set);
    int Get_PM009_Bit5() const;
    // Raise the program's error (platform::app_error) with the device's text on failure.
    void Read_PM004_Config();
    void Read_PM004_Value();
    // Digit Y of the drive's own PM.003 (read, changed, written back); the item stays.
    bool SetAndWriteHallSenser(bool has_hall_sensor);

    // ---- induction motors ----
    bool Setup_IM_Motor_Para_List();
    bool ReadIMPara();

    // The real-value setter's rule on one item (limits scaled by its decimal places, the
    // rounding offset added after scaling, then truncated toward zero).
    static bool Set_Real(CParaM_Item& item, double value);

private:
    bool Is_Online() const;
    int Config_Format() const;
    // The failure idiom under the calling method's own name and the line of the call.
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // The PM-group write-enable command: the shared PM write code to P2.008.
    void Enable_PM_Write();

    std::function<void(const std::string&)> pLogList;
};

#undef MOTOR_REAL_ACCESSORS
