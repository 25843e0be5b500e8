// The application layer of a device: owns its threads (monitor and keep-alive), its
// parameter system and, through the UI's registry, its open tool windows; wraps connect
// and disconnect so that open windows are refreshed or stopped around them.
#pragma once
#include "device/DEVICE_MODULE.h"
#include "device/Device_Form_Registry.h"
#include "device/Device_Status_Reader.h"
#include "device/TClearTimeoutThread.h"
#include "param/CParaM_System.h"
#include "platform/Thread.h"

#include <functional>
#include <memory>
#include <vector>

class TMonThread;

// Notifications of the device's windows.
constexpr uint32_t WM_DEVICE_LINK_NOTICE = platform::WM_APP + 410;   // 0x819A to the main window
// Notice codes of the main-window message (WParam).
constexpr int MAIN_NOTICE_OFFLINE = 4;
constexpr int MAIN_NOTICE_STATUS = 100;
constexpr int MAIN_NOTICE_DISCONNECTED = 101;
constexpr uint32_t WM_TOOL_FORMS_NOTIFY = platform::WM_APP + 428;    // 0x81AC to the tool windows
constexpr int NOTIFY_SCOPE_CAPTURE_STARTED = 801;

class DEVICE_APP : public DEVICE_MODULE {
public:
    DEVICE_APP();
    ~DEVICE_APP() override;

    bool CreateComm(int type) override;
    bool FreeComm() override;
    void FormupCom() override;
    void SetDevInf(DEV_INF inf) override;
    bool Connect() override;
    bool DisConnect(int caller) override;

    bool Connect_Via_App();
    // Ends a connection sequence: builds the parameter system (bParaSysBuilding meanwhile),
    // makes the device the current and the selected one and ends its connecting state;
    // for every mode but 2 it passes the link's open state on to the parameter editor.
    // A failure raises "Create Parameter System failed! :" with the device's last error.
    bool Create_Para_System(int mode);

    // Stops the monitor, keep-alive and status threads; each is stopped and joined,
    // whatever it takes. True when the first two were idle within their time.
    bool Stop_Threads();
    // The thread that reads the status panel's state (started at the first call, after
    // Stop_Threads anew). User-interface thread only.
    Device_Status_Reader& Status_Reader();
    // The thread that reads a jog's watch (the alarm code a jogging window looks at once a
    // second), so that a silent link holds that thread for its time-outs and the other
    // readers' turns, never the window's. Started at the first call, after Stop_Threads
    // anew; one jogging window at a time. User-interface thread only.
    Device_Status_Reader& Jog_Watch_Reader();
    // Ends the status and jog watch threads after their reads under way (Stop_Threads does
    // it too).
    void Stop_Status_Reader()
    {
        pStatusReader.reset();
        pJogWatchReader.reset();
    }
    // Claims the keep-alive for wnd (TClearTimeoutThread::Start_Run): a claim on an idle
    // keep-alive starts it, one during a run joins it; a claim that comes after a pause
    // the thread has not taken yet cancels that pause, with the new window. False when
    // there is no keep-alive to claim (it is ending).
    bool Run_Clear_Timeout_Thread(platform::MsgHandle wnd);
    // The same with the keep-alive's heartbeat: its reads go on only while a window
    // stamps it (Stamp_Clear_Timeout_Heartbeat) at least every 300 ms, also when another
    // window's claim started it without one.
    bool Run_Clear_Timeout_Thread_Heartbeat(platform::MsgHandle wnd);
    void Stamp_Clear_Timeout_Heartbeat();
    // Gives back wnd's claim: the keep-alive goes on for the other windows that hold one.
    void Pause_Clear_Timeout_Thread(platform::MsgHandle wnd);
    // Ends the keep-alive for every window (one that needs the link to itself) and
    // returns the claims it took, for Resume_Clear_Timeout_Thread.
    std::vector<TClearTimeoutThread::Claim> Pause_Clear_Timeout_Thread();
    void Resume_Clear_Timeout_Thread(const std::vector<TClearTimeoutThread::Claim>& claims);

    void Notify_Tool_Forms(int code);
    void Refresh_All_Form_Caption();
    int LANG_Changed_ID(int lang_id);

    bool Is_GainControl_Panel_Open();
    bool Is_DIO_Form_Open() const;
    bool Is_GainControl_Form_Open() const;
    bool Is_Scope_Inertia_Page_Open();
    bool Is_GainControl_Paused();
    bool Select_Axis_In_Tree(int axis);
    int Get_Selected_Tree_Axis();

    // The registry of this device's windows: made at construction by the factory the
    // user interface installs (owned); a test may put another in its place (not owned).
    void Set_Form_Registry(Device_Form_Registry* r)
    {
        pForms = r;
        Set_Para_Notice_Target(r ? r->Para_Notice_Target() : platform::NO_TARGET);
    }
    Device_Form_Registry* Get_Form_Registry() const { return pForms; }
    static std::function<std::unique_ptr<Device_Form_Registry>(DEVICE_APP&)> Form_Registry_Factory;
    // A window of the kind has closed: the registry forgets it, the main window drops it
    // from its tool-window stack and rebuilds its tabs.
    void Remove_Form(Device_Form_Kind kind);

    // ---- tool windows: each opener checks its guards, then opens or shows its window ----
    // The tree's nodes, the tool bar and the menus call them with their device; a null
    // device does nothing.
    static void CommNodeClick(DEVICE_APP* dev);
    static void ModeSettingNodeClick(DEVICE_APP* dev);
    static void HWconfigNodeClick(DEVICE_APP* dev);
    static void ScopeNodeClick(DEVICE_APP* dev);
    static void ScopeContourNodeClick(DEVICE_APP* dev);
    static void BallbarNodeClick(DEVICE_APP* dev);
    static void DIONodeClick(DEVICE_APP* dev);
    static void GainNodeClick(DEVICE_APP* dev);
    static void AlarmNodeClick(DEVICE_APP* dev);
    static void MonitorNodeClick(DEVICE_APP* dev);
    static void EDSNodeClick(DEVICE_APP* dev);
    static void PRModeNodeClick(DEVICE_APP* dev);
    static void EcamNodeClick(DEVICE_APP* dev);
    static void CapCmpNodeClick(DEVICE_APP* dev);
    static void PositionLoopNodeClick(DEVICE_APP* dev);
    static void VelocityLoopNodeClick(DEVICE_APP* dev);
    static void DevTreeNodeClick(DEVICE_APP* dev);
    static void GeneralSettingNodeClick(DEVICE_APP* dev);
    static void GearRatioNodeClick(DEVICE_APP* dev);
    static void FilterNodeClick(DEVICE_APP* dev);
    static void NotchFilterNodeClick(DEVICE_APP* dev);
    static void LimitNodeClick(DEVICE_APP* dev);
    static void AioNodeClick(DEVICE_APP* dev);
    static void FieldBusNodeClick(DEVICE_APP* dev);
    static void CurrentLoopNodeClick(DEVICE_APP* dev);
    static void CommandSourceNodeClick(DEVICE_APP* dev);
    static void FullClosedLoopNodeClick(DEVICE_APP* dev);
    static void PulseOutputNodeClick(DEVICE_APP* dev);
    static void EncoderBurnNodeClick(DEVICE_APP* dev);
    static void EtherCATDiagnosisNodeClick(DEVICE_APP* dev);
    static void RegeCalcNodeClick(DEVICE_APP* dev);
    // dialogs shown modally
    static void AutoTuningNodeClick(DEVICE_APP* dev);
    static void SystemPredictionNodeClick(DEVICE_APP* dev);
    static void MotorParameterIdentificationWizardNodeClick(DEVICE_APP* dev);
    static void Open_CoggingTable_Form(DEVICE_APP* dev);
    // the inertia evaluation window, the parameter editor and the system analysis window
    static void InertiaEvaluationNodeClick(DEVICE_APP* dev);
    static void ParaListNodeClick(DEVICE_APP* dev);
    static void SystemAnalysisNodeClick(DEVICE_APP* dev);
    // The kind has a registration in the device's registry (menu items of a kind without
    // one are disabled).
    static bool Is_Form_Available(const DEVICE_APP* dev, Device_Form_Kind kind);
    // Opens or shows the kind through the registry, guards aside; a kind without a
    // registration opens nothing, leaves a trace line and gives false.
    bool Open_Form(Device_Form_Kind kind, int display = 0);

    bool Open_ParaList_Form(bool show);
    // Display type 2 shows it as a plain window, 3 keeps it hidden; any other puts it in
    // system identification mode and hands it to the tool-window stack.
    bool Open_SysDist_Form(int type);
    bool HWC_Apply_To_Para_System();
    bool Refresh_Para_System();
    // The editor's change notice of `count` parameters from (group, index) of a station,
    // by which its cells show them from the data set again (no drive read): sent for
    // every parameter a drive access changed in the data set (Para_Set_Changed). The
    // device's last error stays that of the access the notice follows.
    bool Notify_Para_Changed(int station, int group, int index, int count = 1);

    // ---- the DEVICE_SPEC switches behind the tree's nodes ----
    static bool Is_SW_Node_On(int value) { return value == 1; }
    bool Chk_SW_PAR_GENERAL() const;
    bool Chk_SW_PAR_CMD_SRC();
    bool Chk_SW_PAR_PULSE() const;
    bool Chk_SW_PAR_GEAR() const;
    bool Chk_SW_PAR_FILTER() const;
    bool Chk_SW_PAR_Notch() const;
    bool Chk_SW_PAR_LIMIT() const;
    bool Chk_SW_PAR_AIO() const;
    bool Chk_SW_PAR_FIELD_BUS() const;
    bool Chk_SW_PAR_POS_LOOP();
    bool Chk_SW_PAR_VEL_LOOP() const;
    bool Chk_SW_PAR_CUR_LOOP() const;
    bool Chk_SW_PAR_FULL_CLOSED_LOOP() const;
    bool Is_Hidden_Para_Allowed() const;

    TClearTimeoutThread* Get_Clear_Timeout_Thread() const { return pClearTimeoutThread.get(); }
    TMonThread* Get_Mon_Thread() const { return pMonThread.get(); }
    CParaM_System& Para_System() { return ParaSystem; }

    // Installed by the main window: its message target, and the project tree's axis.
    static platform::MsgHandle Main_Window_Handle;
    static std::function<bool(int)> Tree_Set_ActiveAxis;
    static std::function<int()> Tree_Get_ActiveAxis;
    // The project tree rebuilds and re-reads the device's axis and station list.
    static std::function<void(DEVICE_APP*)> Tree_Refresh_AxisStation;
    // How long Stop_Threads lets a thread become idle before it ends it anyway.
    static constexpr uint32_t Thread_Idle_Wait_Ms = 3000;

    bool bGainTuning_COM_SP = false;
    // Set by the auto-tuning wizard while it owns the reconnection after a link drop.
    bool bAutoTuning_Reconnect = false;
    // Set while Create_Para_System builds the parameter system.
    bool bParaSysBuilding = false;
    // Whether the device's node of the project tree is expanded.
    bool bTreeExpanded = true;

protected:
    // The keep-alive thread lets go of the link (after its pass under way).
    void Release_Link_Users() override;
    // The parameter editor's notice of each parameter, then every open window's.
    void Para_Set_Changed(const std::vector<Para_Ref>& changed) override;

    std::unique_ptr<TMonThread> pMonThread;
    std::unique_ptr<TClearTimeoutThread> pClearTimeoutThread;
    std::unique_ptr<Device_Status_Reader> pStatusReader;
    std::unique_ptr<Device_Status_Reader> pJogWatchReader;
    CParaM_System ParaSystem;
    Device_Form_Registry* pForms = nullptr;
    std::unique_ptr<Device_Form_Registry> ownForms;

private:
    bool Wait_Idle(const platform::Thread& t);
};

// The device whose parameter system was created last.
extern DEVICE_APP* Current_DevApp;
