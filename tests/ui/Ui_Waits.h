// What several window tests share: a bounded wait that lets the event loop run, and the
// user's answer on the shared message window.
#pragma once
#include "app/TDlg_Msg_Detail_F.h"
#include "tests/support/Scripted_Prompt.h"

#include <QApplication>
#include <QPushButton>

#include <chrono>
#include <string>
#include <thread>

namespace ui_test {

// Waits, bounded (about five seconds), until the condition holds, letting the event loop
// run.
template <class F> bool until(F f)
{
    for (int i = 0; i < 500; ++i) {
        if (f()) return true;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return f();
}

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
