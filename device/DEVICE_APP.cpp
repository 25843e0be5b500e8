#include "device/DEVICE_APP.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/Num_Utils.h"
#include "device/TClearTimeoutThread.h"
#include "device/Selected_Device.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "device/TMonThread.h"

DEVICE_APP* Current_DevApp = nullptr;
platform::MsgHandle DEVICE_APP::Main_Window_Handle = platform::NO_TARGET;
std::function<bool(int)> DEVICE_APP::Tree_Set_ActiveAxis;
std::function<int()> DEVICE_APP::Tree_Get_ActiveAxis;
std::function<void(DEVICE_APP*)> DEVICE_APP::Tree_Refresh_AxisStation;
std::function<std::unique_ptr<Device_Form_Registry>(DEVICE_APP&)> DEVICE_APP::Form_Registry_Factory;

DEVICE_APP::DEVICE_APP()
{
    ParaSystem.Create_Para_DS();
    ParaSystem.Create_Para_Thread();
    pMonThread = std::make_unique<TMonThread>(this);
    pClearTimeoutThread = std::make_unique<TClearTimeoutThread>();
    if (Form_Registry_Factory) {
        ownForms = Form_Registry_Factory(*this);
        Set_Form_Registry(ownForms.get());
    }
}

DEVICE_APP::~DEVICE_APP()
{
    try {
        if (pForms) pForms->Close_All();
        if (ownForms && ownForms.get() != pForms) ownForms->Close_All();
        Stop_Threads();
        ParaSystem.Free_Para_Thread();
        pMonThread.reset();
        pClearTimeoutThread.reset();
    } catch (const platform::app_error& e) {
        ErrMsg::Log_Trace(std::string("DEVICE_APP::~DEVICE_APP() Exception! :") + e.what());
    } catch (...) {
        ErrMsg::Log_Trace("DEVICE_APP::~DEVICE_APP() Exception!");
    }
    // The registry goes while the device is whole: a window it still held may call back,
    // and the parameter system lets go of the editor registration it holds first.
    if (ownForms) {
        ParaSystem.Free_Para_Form();
        ParaSystem.Free_Para_Helper_Form();
    }
    Set_Form_Registry(nullptr);
    ownForms.reset();
    if (Current_DevApp == this) Current_DevApp = nullptr;
    if (selectedDevice == this) selectedDevice = nullptr;
}

// ---------------- threads ----------------
bool DEVICE_APP::Wait_Idle(const platform::Thread& t)
{
    return t.wait_idle(Thread_Idle_Wait_Ms);
}

bool DEVICE_APP::Stop_Threads()
{
    bool idle = true;
    if (pForms && pForms->Is_Open(Device_Form_Kind::GainControl)) {
        if (pForms->Gain_Control_Panel_Active()) pForms->Stop_Gain_Control_Panel();
        platform::sleep_ms(20);
    }
    if (pMonThread && !pMonThread->finished()) {
        if (!pMonThread->suspended() && !Wait_Idle(*pMonThread)) {
            ErrMsg::Log_Trace("Monitor Thread not Response!");
            idle = false;
        }
        // Ended and joined even when it did not become idle: it is never freed running.
        pMonThread->Set_Run_State(3);
        pMonThread->resume();
        pMonThread->join();
    }
    ParaSystem.StopThreads();
    if (pClearTimeoutThread && !pClearTimeoutThread->finished()) {
        if (!pClearTimeoutThread->suspended() && !Wait_Idle(*pClearTimeoutThread)) {
            ErrMsg::Log_Trace("Clear Timeout Thread not Response!");
            idle = false;
        }
        pClearTimeoutThread->Set_State(2);
        pClearTimeoutThread->join();
    }
    // Their reads under way end within the link's waits; the device is never freed under them.
    Stop_Status_Reader();
    return idle;
}

Device_Status_Reader& DEVICE_APP::Status_Reader()
{
    if (!pStatusReader) pStatusReader = std::make_unique<Device_Status_Reader>(*this);
    return *pStatusReader;
}

Device_Status_Reader& DEVICE_APP::Jog_Watch_Reader()
{
    if (!pJogWatchReader) pJogWatchReader = std::make_unique<Device_Status_Reader>(*this);
    return *pJogWatchReader;
}

bool DEVICE_APP::Run_Clear_Timeout_Thread(platform::MsgHandle wnd)
{
    auto* t = pClearTimeoutThread.get();
    return t && t->Start_Run(wnd, false);
}

bool DEVICE_APP::Run_Clear_Timeout_Thread_Heartbeat(platform::MsgHandle wnd)
{
    auto* t = pClearTimeoutThread.get();
    return t && t->Start_Run(wnd, true);
}

void DEVICE_APP::Stamp_Clear_Timeout_Heartbeat()
{
    if (auto* t = pClearTimeoutThread.get()) t->Stamp_Heartbeat();
}

void DEVICE_APP::Pause_Clear_Timeout_Thread(platform::MsgHandle wnd)
{
    if (auto* t = pClearTimeoutThread.get()) t->Pause_Run(wnd);
}

std::vector<TClearTimeoutThread::Claim> DEVICE_APP::Pause_Clear_Timeout_Thread()
{
    if (auto* t = pClearTimeoutThread.get()) return t->Pause_Run();
    return {};
}

void DEVICE_APP::Resume_Clear_Timeout_Thread(const std::vector<TClearTimeoutThread::Claim>& claims)
{
    if (auto* t = pClearTimeoutThread.get()) t->Restore_Claims(claims);
}

// ---------------- the chain ----------------
bool DEVICE_APP::CreateComm(int type)
{
    // The new link reaches the keep-alive thread within the same hold of the lock.
    std::lock_guard hold(csCMD);
    try {
        if (!DEVICE_CMD::CreateComm(type)) return false;
        FormupCom();
        return true;
    } catch (const platform::app_error&) {
        return false;
    }
}

bool DEVICE_APP::FreeComm()
{
    try {
        // The keep-alive thread lets go of the link first (Release_Link_Users).
        return DEVICE_CMD::FreeComm();
    } catch (const platform::app_error&) {
        return false;
    }
}

void DEVICE_APP::Release_Link_Users()
{
    if (pClearTimeoutThread) pClearTimeoutThread->Set_Link(nullptr);
    // The scope windows' low-rate pollers read the link on every poll.
    if (pForms)
        for (auto k : {Device_Form_Kind::Scope, Device_Form_Kind::ScopeContour})
            if (pForms->Is_Open(k)) pForms->Request(k, Form_Request::Scope_Release_Link);
}

void DEVICE_APP::FormupCom()
{
    try {
        DEVICE_MODULE::FormupCom();
        if (!pCOMM) ErrMsg::Log_Trace("COM is NULL!");
        ParaSystem.Set_COM_Object(this, pCOMM);
        if (pClearTimeoutThread) pClearTimeoutThread->Set_Link(pCOMM);
    } catch (const platform::app_error& e) {
        ErrMsg::Log_Trace(std::string("DEVICE_APP::FormupCom() err:") + e.what());
    }
}

void DEVICE_APP::SetDevInf(DEV_INF inf)
{
    DEVICE_MODULE::SetDevInf(inf);
    ParaSystem.SetDevInf(DevInf);
}

bool DEVICE_APP::Connect()
{
    try {
        ErrMsg::Log_Trace("MMCONN enter DEVICE_APP::Connect");
        // A connect that replaces the link has the keep-alive thread let go of the old one
        // first (Release_Link_Users); a connect on an open link leaves it reading.
        if (!DEVICE_MODULE::Connect()) Raise(Get_Last_Error());
        if (pForms && pForms->Is_Open(Device_Form_Kind::Scope)) pForms->Scope_Setup_Sample_Rate_List();
        if (pForms && pForms->Is_Open(Device_Form_Kind::Gain_Mode_UI)) pForms->Gain_Read_Status_Paras();
        FormupCom();
        ErrMsg::Log_Trace("MMCONN leave DEVICE_APP::Connect");
        return true;
    } catch (const platform::app_error& e) {
        if (pCOMM) pCOMM->CloseCom();
        Set_Last_Error(e.what());
        ErrMsg::Log_Trace(std::string("DEVICE_APP::Connect() EXC:") + e.what());
        FormupCom();
        return false;
    }
}

bool DEVICE_APP::Connect_Via_App()
{
    ErrMsg::Log_Err(200, "[DevCon]", ErrMsg::Name_At::Second);
    ErrMsg::Log_Trace("MMCONN Connect_Via_App enter");
    bConnecting = true;
    const bool ok = Connect();
    if (pCOMM) {
        pCOMM->hMainWnd = Main_Window_Handle;
        pCOMM->nMainMsg = WM_DEVICE_LINK_NOTICE;
    }
    if (ok && !ComInf.Save_To_Properties()) ErrMsg::Log_Trace("Saveing COMM settings to properties failed!");
    ErrMsg::Log_Err(200, "[/DevCon]", ErrMsg::Name_At::Second);
    Refresh_All_Form_Caption();
    return ok;
}

bool DEVICE_APP::DisConnect(int caller)
{
    try {
        ErrMsg::Log_Err(200, "[DevDisCon]", ErrMsg::Name_At::Second);
        ErrMsg::Log_Trace("MMCONN enter DEVICE_APP::DisConnect caller=" + std::to_string(caller));
        if (!pCOMM) return true;
        if (pCOMM->Is_Scope_Run()) {
            if (pForms && pForms->Is_Open(Device_Form_Kind::Scope)) pForms->Scope_Run_Stop_Click();
            pCOMM->Set_Scope_Run(0);
        }
        DEVICE_MODULE::DisConnect(caller);
        ErrMsg::Log_Trace("MMCONN leave DEVICE_APP::DisConnect");
        ErrMsg::Log_Err(200, "[/DevDisCon]", ErrMsg::Name_At::Second);
        return true;
    } catch (const platform::app_error& e) {
        Set_Last_Error(e.what());
        ErrMsg::Log_Trace(std::string("DEVICE_APP::DisConnect() EXC:") + e.what());
        Add_Msg_Time(e.what());
        return false;
    }
}

// ---------------- windows ----------------
void DEVICE_APP::Notify_Tool_Forms(int code)
{
    if (!pForms) return;
    for (auto k : {Device_Form_Kind::DIO, Device_Form_Kind::MonState, Device_Form_Kind::Gain_Mode_UI,
                   Device_Form_Kind::PrMode})
        if (pForms->Is_Open(k)) platform::post(pForms->Handle(k), WM_TOOL_FORMS_NOTIFY, platform::WPARAM(code), 0);
}

void DEVICE_APP::Refresh_All_Form_Caption()
{
    try {
        if (pForms) pForms->Activate_All();
        ParaSystem.Refresh_Para_Form_Caption();
    } catch (...) {
        Add_Msg_Time("DEVICE_APP::Refresh_All_Form_Caption() Exception!");
    }
}

int DEVICE_APP::LANG_Changed_ID(int lang_id)
{
    // Only a worker that exists follows: one is created in the current language anyway.
    if (pParaFieldWorker) pParaFieldWorker->Chang_Lang_ID(lang_id);
    return 0;
}

bool DEVICE_APP::Is_GainControl_Panel_Open()
{
    return pForms && pForms->Is_Open(Device_Form_Kind::GainControl) && pForms->Gain_Control_Panel_Active();
}

bool DEVICE_APP::Is_DIO_Form_Open() const { return pForms && pForms->Is_Open(Device_Form_Kind::DIO); }

bool DEVICE_APP::Is_GainControl_Form_Open() const
{
    return pForms && pForms->Is_Open(Device_Form_Kind::GainControl);
}

bool DEVICE_APP::Is_Scope_Inertia_Page_Open()
{
    return pForms && pForms->Is_Open(Device_Form_Kind::Scope) && pForms->Scope_Inertia_Page_Open();
}

bool DEVICE_APP::Is_GainControl_Paused()
{
    if (!pForms) return false;
    try {
        if (pForms->Is_Open(Device_Form_Kind::GainControl) && pForms->Gain_Control_Panel_Active()) return true;
    } catch (...) {
        return false;
    }
    return pForms->Is_Open(Device_Form_Kind::GainAutoTuning) || pForms->Is_Open(Device_Form_Kind::SystemPrediction);
}

bool DEVICE_APP::Select_Axis_In_Tree(int axis)
{
    try {
        return Tree_Set_ActiveAxis ? Tree_Set_ActiveAxis(axis) : false;
    } catch (...) {
        return false;
    }
}

int DEVICE_APP::Get_Selected_Tree_Axis() { return Tree_Get_ActiveAxis ? Tree_Get_ActiveAxis() : 0; }
