// The device's open tool windows, as the device layer sees them. The user-interface layer
// implements it (one registry per device) and installs it on the device; the core never
// touches a window. Without a registry the device holds no windows.
#pragma once
#include "platform/MessageTarget.h"

#include <cstdint>

enum class Device_Form_Kind {
    Scope, ScopeContour, BallBar, DIO, MonState, Alarm, EDS, Gain_Mode_UI, GainAutoTuning,
    GainControl, SysDist, SystemPrediction, PrMode, ECAM, CapCmp, MotorSettingWizard,
    MotorBarCodeRW, DeviceInfo, Communication, EtherCAT_Diagnosis, CoggingTable,
    Regenerative_Resistor, HWconfig
};

class Device_Form_Registry {
public:
    virtual ~Device_Form_Registry() = default;
    // The window of that kind is open for the device.
    virtual bool Is_Open(Device_Form_Kind kind) const = 0;
    // Its message target (NO_TARGET when not open).
    virtual platform::MsgHandle Handle(Device_Form_Kind kind) const = 0;
    // Closes and frees every open window, the latest first; each removes itself.
    virtual void Close_All() = 0;
    // Runs every open window's activation in opening order (re-captions them).
    virtual void Activate_All() = 0;
    // The inertia evaluation window's control panel.
    virtual bool Gain_Control_Panel_Active() = 0;
    virtual void Stop_Gain_Control_Panel() = 0;
    // The scope window shows its dashboard's inertia-estimation page.
    virtual bool Scope_Inertia_Page_Open() = 0;
    // The scope window refills its sample-rate list; the gain window reads its status.
    virtual void Scope_Setup_Sample_Rate_List() = 0;
    virtual void Gain_Read_Status_Paras() = 0;
    // Presses the scope window's Run/Stop button (stops a running capture).
    virtual void Scope_Run_Stop_Click() = 0;
};
