// The main window's start: the held notices and the first-open settings after the window
// is shown, then the add-device window.
#include "main/TMain_F.h"
#include "main/TMain_F_Local.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/TAPP_Settings_F.h"
#include "app/Modal_Prompt.h"
#include "app/App_Form_Registry.h"

#include <QDialog>
#include <QMenuBar>
#include <QToolBar>

#include <exception>

using namespace tmain_local;

// ---------------- start-up ----------------
void TMain_F::Start_Action()
{
    try {
        // The notices of the window's construction (a missing USB driver) come first,
        // above the window, before any dialog of the start.
        if (bEmbedded) {
            CoolBar1->hide();
            menuBar()->hide();
            show();
            if (auto* s = ui_service()) s->show_held_notices();
            return;
        }
        if (auto* s = ui_service()) s->show_held_notices();
        if (IniCfg::pAppIni && IniCfg::pAppIni->ReadInteger("Global", "FirstOpen", 1) == 0 && APP_Settings_F) {
            APP_Settings_F->Set_First_Open(1);
            prompt().exec_dialog(*APP_Settings_F);
            IniCfg::pAppIni->WriteInteger("Global", "FirstOpen", 1);
            IniCfg::pAppIni->UpdateFile();
            APP_Settings_F->Set_First_Open(0);
        }
        FileAddNewDeviceExecute();
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

void TMain_F::FileAddNewDeviceExecute()
{
    try {
        if (!Add_Device_Window.Create) {
            // The program-wide registry's dialog, when one is registered.
            if (app_form_registered(App_Form_Kind::AddDevice)) Open_App_Form(App_Form_Kind::AddDevice);
            return;
        }
        QWidget* w = Add_Device_Window.Find ? Add_Device_Window.Find() : nullptr;
        if (w) {
            if (!w->isMinimized()) return;
            w->showNormal();
        } else {
            w = Add_Device_Window.Create(this);
        }
        if (auto* d = qobject_cast<QDialog*>(w))
            prompt().exec_dialog(*d);
        else if (w)
            w->show();
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}
