// For window tests that stand without the program (no App_Fixture): the program's log goes
// to the test's own folder from before the fixture's members are made (a device logs its
// construction, a frame its refusals) until after they are gone. Without it the first entry
// opens the log in the program folder of the build, which an earlier test left as the
// log folder. Derive from it before any member that logs. Temp_Program_Folders does the
// same for a window that also reads or writes the program's and the user's folders.
#pragma once
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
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

// The program's and the user's folders and the log point at one temporary folder from
// before the fixture's later members are made until after they are gone (the device and
// the drive log as they go): declare it before them.
struct Temp_Program_Folders {
    Temp_Program_Folders()
    {
        ErrMsg::EndLog("test");
        platform::AppPaths::set_program_dir(prog.path());
        platform::AppPaths::set_user_dir(prog.path());
        ErrMsg::Set_Log_Dir(prog / "Log");
    }
    ~Temp_Program_Folders()
    {
        ErrMsg::EndLog("test");
        ErrMsg::Set_Log_Dir({});
        platform::AppPaths::set_program_dir({});
        platform::AppPaths::set_user_dir({});
    }
    Temp_Program_Folders(const Temp_Program_Folders&) = delete;
    Temp_Program_Folders& operator=(const Temp_Program_Folders&) = delete;
    testsupport::Temp_Dir prog;
};

} // namespace ui_test
