// For window tests that stand without the program (no App_Fixture): the program's log goes
// to the test's own folder from before the fixture's members are made (a device logs its
// construction, a frame its refusals) until after they are gone. Without it the first entry
// opens the log in the program folder of the build, which an earlier test left as the
// log folder. Derive from it before any member that logs; the folders before are put back
// after the members are gone. Temp_Program_Folders does the same for a window that also
// reads or writes the program's and the user's folders.
#pragma once
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

namespace ui_test {

struct Test_Log_Folder {
    testsupport::Temp_Dir log_folder;
    testsupport::Folder_Scope folders{{.log = log_folder.path()}};
};

// The program's and the user's folders and the log point at one temporary folder from
// before the fixture's later members are made until after they are gone (the device and
// the drive log as they go): declare it before them.
struct Temp_Program_Folders {
    testsupport::Temp_Dir prog;
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
};

} // namespace ui_test
