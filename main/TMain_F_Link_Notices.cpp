// The main window's link notices: a device's status, off-line and disconnection notices, and
// the devices that go off line when their link lost its drive.
#include "main/TMain_F.h"
#include "main/TMain_F_Local.h"

#include "GainTuning/GainTuning_Messages.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TProjectTree_F.h"
#include "main/Tolvo_Link.h"
#include "platform/Qt_Message_Target.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <string>

using namespace tmain_local;

// ---------------- link notices ----------------
void TMain_F::MsgHdlr_InfoCome(const platform::Message& m)
{
    if (bAppClosing) return;
    try {
        const std::string wl = "Message.WParam=" + std::to_string(m.wparam) + ", LParam=" + std::to_string(m.lparam);
        ErrMsg::Log_Trace("TMain_F::MsgHdlr_InfoCome() " + wl);
        if (m.wparam == MAIN_NOTICE_STATUS) {
            if (m.lparam == 1 && ProjectTree_F) ProjectTree_F->Refresh_Selected_Device_Status(selectedDevice, true);
        } else if (m.wparam == MAIN_NOTICE_OFFLINE) {
            ErrMsg::Log_Trace("DIVOVI APP got the Off-line notice! (4) " + wl);
            if (m.lparam >= 11 && m.lparam <= 14) Do_Device_Offline(int(m.lparam));
        } else if (m.wparam == MAIN_NOTICE_DISCONNECTED) {
            ErrMsg::Log_Trace("DIVOVI APP got the Disconnection notice! (101) " + wl);
            Do_Device_Offline(int(m.lparam));
        }
    } catch (...) {
        ErrMsg::Log_Trace("TMain_F::MsgHdlr_InfoCome() unknown Exception!");
    }
}

void TMain_F::Do_Device_Offline(int code)
{
    if (!currentProject) return;
    // Only the devices whose own link lost its drive go off-line: a notice never takes
    // another device's link down with it.
    std::string detail;
    bool to_tell = false;
    for (Device* dev : currentProject->DevVector) {
        if (!dev) continue;
        Device_Form_Registry* forms = dev->Get_Form_Registry();
        auto open = [forms](Device_Form_Kind k) { return forms && forms->Is_Open(k); };
        std::string why;
        // The system analysis window hears of the drop before the link is closed, the link
        // window once it is.
        const bool lost = dev->Take_Link_Loss(why, [&] {
            if (open(Device_Form_Kind::SysDist)) {
                ErrMsg::Log_Trace(" Notify SysDist_F disconnected!");
                forms->Link_Dropped(Device_Form_Kind::SysDist);
            }
        });
        if (!lost) continue;
        const QString now = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        ErrMsg::Log_Trace(now.toStdString() + "[Main Form]The device " + dev->Get_Dev_Name() +
                          " is abnormal Disconnect\r\n");
        if (open(Device_Form_Kind::GainAutoTuning)) {
            ErrMsg::Log_Trace("     MAIN_F call GainAutoTuning_F->Close()");
            if (!dev->bGainTuning_COM_SP) forms->Close(Device_Form_Kind::GainAutoTuning);
        }
        if (open(Device_Form_Kind::GainControl) && !dev->bGainTuning_COM_SP)
            forms->Close(Device_Form_Kind::GainControl);
        if (forms) forms->Link_Dropped(Device_Form_Kind::Communication);
        if (dev->bGainTuning_COM_SP) {
            // The gain tuning on this device's link handles the drop itself.
            if (forms)
                platform::post(forms->Handle(Device_Form_Kind::GainAutoTuning), WM_GAIN_AUTOTUNING, GAIN_COM_DISCONNECT, 0);
            continue;
        }
        if (!detail.empty()) detail += "\n";
        detail += dev->Get_Dev_Name() + ": " + why;
        to_tell = true;
    }
    UpdateToolBarStatus();
    if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
    if (!to_tell) return;
    if (nRebootReplyCode != 0) {
        nRebootReplyCode = 0;
    } else {
        MyShowMessage(IniCfg::Get_Msg("Setting_F", 126, "Unable to access device!  Switch to off-line! ") + "  #" +
                          std::to_string(code),
                      detail);
    }
}

void TMain_F::Notify_Tolvo()
{
    if (tolvoLink) tolvoLink->Notify_Tolvo();
}
