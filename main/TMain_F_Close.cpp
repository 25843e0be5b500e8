// The main window's close and destruction: the question while a scope runs, the freeing of
// the project and the factories, and the counters and files written last.
#include "main/TMain_F.h"
#include "main/TMain_F_Local.h"

#include "app/App_Dialogs.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "device/Device.h"
#include "device/Device_spec_factory.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TProjectTree_F.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "platform/Qt_Message_Target.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_spec_factory.h"

#include <QCloseEvent>
#include <QDate>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <exception>
#include <limits>
#include <string>

using namespace tmain_local;

// ---------------- close and destroy ----------------
TMain_F::~TMain_F()
{
    FormDestroy();
    // The tool windows go while the stack they leave still exists.
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) delete sub;
    formStack.clear();
    // A window destroyed without a close still frees the project.
    delete currentProject;
    currentProject = nullptr;
    delete ProjectTree_F;
    if (auto* s = ui_service()) s->set_msg_window_sink(nullptr);
    if (DEVICE_APP::Main_Window_Handle == (pMsgTarget ? pMsgTarget->handle() : platform::NO_TARGET))
        DEVICE_APP::Main_Window_Handle = platform::NO_TARGET;
    if (Main_F == this) Main_F = nullptr;
    if (App_Owner() == this) Set_App_Owner(nullptr);
}

void TMain_F::closeEvent(QCloseEvent* e)
{
    if (FormClose())
        e->accept();
    else
        e->ignore();
}

bool TMain_F::FormClose()
{
    try {
        bAppClosing = true;
        if (currentProject)
            for (Device* dev : currentProject->DevVector) {
                if (!dev || !dev->Is_Comm_Scope_Running()) continue;
                const auto answer = prompt().message_box(
                    this, QMessageBox::Question,
                    QString::fromStdString(IniCfg::Get_Form_Msg("Main_F", 53, "Close or Not??")),
                    QString::fromStdString(IniCfg::Get_Form_Msg(
                        "Main_F", 70, "The Scope is not stopped. Would you want close the Vadoz Soft??")),
                    QMessageBox::Yes | QMessageBox::No);
                if (answer != QMessageBox::Yes) {
                    // The program goes on: link notices and tab rebuilds count again.
                    bAppClosing = false;
                    return false;
                }
                break;
            }
        Query_Close_Project();
        // The destruction stores the series of the device selected now, which the
        // freeing of the devices below clears.
        nDefDev1 = selectedDevice ? selectedDevice->DevInf.Get_Series_Type() : -1;
        if (currentProject) {
            currentProject->ClearDevices();
            delete currentProject;
            currentProject = nullptr;
        }
        formStack.clear();
        if (ProjectTree_F) {
            ProjectTree_F->close();
            delete ProjectTree_F;
        }
        IniCfg::Free_Locks();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        CPARA_FIELD_MANAGER::Free_All();
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
    return true;
}

void TMain_F::FormDestroy()
{
    if (bDestroyed) return;
    bDestroyed = true;
    bAppClosing = true;
    try {
        if (MainApp_BG_Thrd) {
            MainApp_BG_Thrd->Set_State(3);
            delete MainApp_BG_Thrd;
            MainApp_BG_Thrd = nullptr;
        }
        if (auto* ini = IniCfg::pAppIni) {
            // Counts read back from a file the user may have edited: they stop at the
            // largest number instead of overflowing.
            const auto count_up = [](int v) { return v < std::numeric_limits<int>::max() ? v + 1 : v; };
            ini->WriteInteger("RWERR", "OpenToday", count_up(ini->ReadInteger("RWERR", "OpenToday", 0)));
            const std::string today =
                QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
            if (ini->ReadString("DEBUG", "DATE", "") != today) {
                ini->WriteString("DEBUG", "DATE", today);
                ini->WriteString("DEBUG", "count", "1");
            } else {
                ini->WriteInteger("DEBUG", "count", count_up(ini->ReadInteger("DEBUG", "count", 0)));
            }
            // Without a close the selected device is still there to ask.
            const int series = nDefDev1 >= 0 ? nDefDev1 : selectedDevice ? selectedDevice->DevInf.Get_Series_Type() : -1;
            if (series >= 0) ini->WriteInteger("PREVIOUS", "DEF_DEV1", series);
            ini->UpdateFile();
        }
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
    IniCfg::Free_INI_File();
    ErrMsg::EndLog("TMain_F::FormDestroy");
    Free_Device_Spec_List();
}
