// The program's log in a folder of the test's own, for fixtures that do not build on the
// program's start (App_Fixture does the same): from before the fixture's members are built
// until after they are gone, whatever they log never lands in the program folder. Make it
// the fixture's first base.
#pragma once
#include "app/ErrMsg.h"
#include "tests/support/Temp_Dir.h"

namespace testsupport {

struct Temp_Log_Dir {
    Temp_Dir dir;
    Temp_Log_Dir()
    {
        ErrMsg::EndLog("test");   // a log an earlier test left open in its folder
        ErrMsg::Set_Log_Dir(dir.path() / "Log");
    }
    ~Temp_Log_Dir()
    {
        ErrMsg::EndLog("test");
        ErrMsg::Set_Log_Dir({});
    }
    Temp_Log_Dir(const Temp_Log_Dir&) = delete;
    Temp_Log_Dir& operator=(const Temp_Log_Dir&) = delete;
};

} // namespace testsupport
