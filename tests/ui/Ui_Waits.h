// What several window tests share: a bounded wait that lets the event loop run, and the
// user's answer on the shared message window.
#pragma once
#include "app/TDlg_Msg_Detail_F.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QPushButton>

#include <string>

namespace ui_test {

// Waits, bounded (about five seconds), until the condition holds, letting the event loop
// run (as_user::wait_until).
template <class F> bool until(F f) { return as_user::wait_until(f, 5000); }

// Plays the user on the shared message window: keeps its main and detail texts and
// presses the named button ("YES", "NO", else OK).
inline testsupport::Scripted_Prompt::Dialog_Act answer(QString& main, QString& detail, const char* button)
{
    return [&main, &detail, button](QDialog& d) {
        auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
        main = m.stMsgMain->text();
        detail = m.stMsgDetail->text();
        QPushButton* b = std::string(button) == "YES" ? m.btnYES : std::string(button) == "NO" ? m.btnNO : m.btnOK;
        testsupport::click(b);
    };
}

} // namespace ui_test
