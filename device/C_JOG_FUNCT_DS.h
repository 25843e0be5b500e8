// The jog helper of the digital-I/O window and the scope's jog page: it lets the user
// jog a drive's motor while a jog button is held. Before jogging it arms the drive's
// communication time-out stop (P3.003/P3.004), so that the drive stops the motor by
// itself when the link goes quiet; it writes the jog speed and direction to P4.005,
// stops the jog and puts the time-out settings back afterwards. On a Vadoz-Vez drive one
// object jogs the axes the user selected in bAxis_Sel at once; on every other drive it
// jogs the axis nAXID.
//
// A jog runs only while the window that holds it keeps the device's keep-alive with its
// heartbeat (Claim_Keep_Alive), so that a stopped user interface lets the drive's own
// time-out stop the motor.
//
// Every drive access goes through the device's command layer. An operation that fails
// logs the failure (code 400, with its own name), leaves its message in the program's
// shared last-error text (read it with Get_Err_Text right after the call) and returns
// false. The object is used on the user-interface thread only.
#pragma once
#include "platform/MessageTarget.h"

#include <cstdint>
#include <source_location>
#include <string>

class Device;

class C_JOG_FUNCT_DS {
public:
    C_JOG_FUNCT_DS() = default;
    ~C_JOG_FUNCT_DS() = default;   // the device is not owned

    Device* pDevice = nullptr;
    int32_t nAXID = 0;
    // The jog speed the windows pass to Jog_Write_Cmd_Start, in the drive's unit.
    int32_t nJogSpeed = 100;
    bool bJogINV = false;
    // Set while the object holds the kept time-out settings.
    bool bTMO_Backup_Valid = false;
    // The windows' jog watchdog counter; no operation here changes it.
    int32_t nTMO_Fail_Count = 0;
    int32_t nBackup_P3_03 = 0;
    // Read and kept, never written back: the restore writes P3.004 = 0, as the device's
    // connection sequence does.
    int32_t nBackup_P3_04 = 0;
    // The axes 0 to 3 a Vadoz-Vez drive jogs; other drives ignore them.
    bool bAxis_Sel[4] = {false, false, false, false};

    void Set_Device(Device* device) { pDevice = device; }
    void Set_AXID(int32_t axis) { nAXID = axis; }

    // Claims the device's keep-alive for the jogging window wnd, with the heartbeat the
    // window stamps while its jog button is held (stamped here first). False when the
    // keep-alive has ended (the device is going): no jog may start then, and nothing is
    // sent to the drive.
    bool Claim_Keep_Alive(platform::MsgHandle wnd);
    bool Check_Is_Servo_On(bool& servo_on);
    // direction 1: the positive jog button; any other value: the negative one.
    bool Jog_Write_Cmd_Start(int32_t direction, bool reverse, int32_t speed);
    bool Jog_Write_Cmd_Stop();
    bool TMO_Read_Backup_Paras();
    bool TMO_Write_Enable_Paras();
    bool TMO_Write_Restore_Paras();
    bool Check_Alarm_Status(bool& alarm_free);

    // A copy of the program's shared last-error text.
    std::string Get_Err_Text() const;

    // The direction command written to P4.005 to run.
    static int32_t Jog_Direction_Cmd(int32_t direction, bool reverse);

private:
    Device& Dev() const;
    void Fail(const std::string& text, const std::source_location& where = std::source_location::current()) const;
    void Write(int axis, int group, int index, int32_t value) const;
};
