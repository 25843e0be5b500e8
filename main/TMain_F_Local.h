// The helpers the main window's files share: the program's window service, the on-line
// test of a device, the guard of a menu handler's errors and the test for a registered
// program-wide window.
#pragma once

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "app/Qt_UI_Service.h"
#include "app/App_Form_Registry.h"
#include "device/DEVICE_APP.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <exception>
#include <source_location>

namespace tmain_local {
inline Qt_UI_Service* ui_service()
{
    return dynamic_cast<Qt_UI_Service*>(&platform::ui());
}

inline bool on_line(DEVICE_APP* dev)
{
    return dev && dev->Get_Comm() && dev->Get_Comm()->Is_Open();
}

// A menu handler's errors: logged with code 400 and shown in a message box.
template <class F> void guarded(QWidget* owner, const char* where, F f,
                                const std::source_location& at = std::source_location::current())
{
    try {
        f();
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), "", where, static_cast<int>(at.line()));
        prompt().message_box(owner, QMessageBox::NoIcon, QString(), QString::fromStdString(e.what()), QMessageBox::Ok);
    } catch (...) {
        ErrMsg::Log_Err(400, "UNKE", "", where, static_cast<int>(at.line()));
        prompt().message_box(owner, QMessageBox::NoIcon, QString(), QString::fromUtf8(where), QMessageBox::Ok);
    }
}

inline bool app_form_registered(App_Form_Kind kind)
{
    return App_Forms() && App_Forms()->Is_Registered(kind);
}
} // namespace tmain_local
