// The program's log in a temporary folder for a window test that does not start the
// program (no App_Fixture): a window test that ran before it in the same program left the
// log started, and the log's default folder is the program's. A fixture declares it before
// the members that log (a device), so the log is moved before they are made and moved back
// after they are gone.
#pragma once
#include "app/ErrMsg.h"
#include "tests/support/Temp_Dir.h"

namespace ui_test {

class Log_In_Test_Folder {
public:
    Log_In_Test_Folder()
    {
        ErrMsg::EndLog("test");
        ErrMsg::Set_Log_Dir(dir / "Log");
    }
    ~Log_In_Test_Folder()
    {
        ErrMsg::EndLog("test");
        ErrMsg::Set_Log_Dir({});
    }
    Log_In_Test_Folder(const Log_In_Test_Folder&) = delete;
    Log_In_Test_Folder& operator=(const Log_In_Test_Folder&) = delete;

private:
    testsupport::Temp_Dir dir;
};

} // namespace ui_test
