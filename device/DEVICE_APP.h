// The application layer of a device: owns its threads (monitor and keep-alive), its
// parameter system and, through the UI's registry, its open tool windows; wraps connect
// and disconnect so that open windows are refreshed or stopped around them.
#pragma once
#include "device/DEVICE_MODULE.h"
#include "device/Device_Form_Registry.h"
#include "param/CParaM_System.h"
#include "platform/Thread.h"

#include <functional>
#include <memory>

class TMonThread;
class TClearTimeoutThread;

// Notifications of the device's windows.
constexpr uint32_t WM_DEVICE_LINK_NOTICE = platform::WM_APP + 410;   // 0x819A to the main window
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

    // Stops the monitor and keep-alive threads; each is stopped and joined, whatever it
    // takes. True when both were idle within their time.
    bool Stop_Threads();
    void Run_Clear_Timeout_Thread(platform::MsgHandle wnd);
    void Pause_Clear_Timeout_Thread();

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

    // The UI installs its registry of this device's windows (not owned).
    void Set_Form_Registry(Device_Form_Registry* r) { pForms = r; }
    Device_Form_Registry* Get_Form_Registry() const { return pForms; }

    TClearTimeoutThread* Get_Clear_Timeout_Thread() const { return pClearTimeoutThread.get(); }
    TMonThread* Get_Mon_Thread() const { return pMonThread.get(); }
    CParaM_System& Para_System() { return ParaSystem; }

    // Installed by the main window: its message target, and the project tree's axis.
    static platform::MsgHandle Main_Window_Handle;
    static std::function<bool(int)> Tree_Set_ActiveAxis;
    static std::function<int()> Tree_Get_ActiveAxis;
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

    std::unique_ptr<TMonThread> pMonThread;
    std::unique_ptr<TClearTimeoutThread> pClearTimeoutThread;
    CParaM_System ParaSystem;
    Device_Form_Registry* pForms = nullptr;

private:
    bool Wait_Idle(const platform::Thread& t);
};

// The device whose parameter system was created last.
extern DEVICE_APP* Current_DevApp;
