// The parameter system of one device: the device it serves and, once created, its
// parameter editor window. Until the parameter editor exists, its data-set and thread
// operations have nothing to do and succeed.
#pragma once
#include "app/ErrMsg.h"
#include "device/Device_base.h"

class DEVICE_APP;
class BASE_COMM;

class CParaM_System {
public:
    CParaM_System() = default;
    CParaM_System(const CParaM_System&) = delete;
    CParaM_System& operator=(const CParaM_System&) = delete;

    bool Create_Para_DS() { return true; }
    bool Create_Para_Thread() { return true; }
    bool Free_Para_Thread() { return true; }
    bool StopThreads() { return true; }
    bool SetDevInf(const DEV_INF&) { return true; }

    // Stores the device; the link is not kept.
    void Set_COM_Object(DEVICE_APP* device, BASE_COMM*) { pDevice = device; }
    DEVICE_APP* Get_Device() const { return pDevice; }

    // The calling thread's last failure text (the shared text when it has set none).
    std::string Get_Last_Error() const { return ErrMsg::Last_Msg_Text.get_own(); }
    // The editor's caption refresh and redraw; nothing to do while no editor exists.
    bool Refresh_Para_Form_Caption() { return true; }
    bool Show_ParaM_Worker() { return true; }
    void Notify_OnOff_Line(bool) {}

private:
    DEVICE_APP* pDevice = nullptr;
};
