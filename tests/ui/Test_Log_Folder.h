// For window tests that stand without the program (no App_Fixture): the program's log goes
// to the test's own folder from before the fixture's members are made (a device logs its
// construction, a frame its refusals) until after they are gone. Without it the first entry
// opens the log in the program folder of the build, which an earlier test left as the
// log folder. Derive from it before any member that logs.
#pragma once
#include "app/ErrMsg.h"
#include "tests/support/Temp_Dir.h"

namespace ui_test {

struct Test_Log_Folder {
    Test_Log_Folder()
    {
        ErrMsg::EndLog("test");
        ErrMsg::Set_Log_Dir(log_folder.path());
    }
    ~Test_Log_Folder()
    {
        ErrMsg::EndLog("test");
        ErrMsg::Set_Log_Dir({});
    }
    Test_Log_Folder(const Test_Log_Folder&) = delete;
    Test_Log_Folder& operator=(const Test_Log_Folder&) = delete;
    testsupport::Temp_Dir log_folder;
};

} // namespace ui_test
