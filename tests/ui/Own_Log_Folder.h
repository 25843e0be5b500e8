// For window tests without the program's start-up (a frame on a plain window): what they
// log (the failures they provoke, the device's trace) goes to a folder of their own from
// before the fixture's members are made until after they are gone. An earlier window test
// of the same program leaves the log on, pointed at the build's program folder.
#pragma once
#include "app/ErrMsg.h"
#include "tests/support/Temp_Dir.h"

struct Own_Log_Folder {
    Own_Log_Folder()
    {
        ErrMsg::EndLog("test");
        ErrMsg::Set_Log_Dir(logs / "Log");
    }
    ~Own_Log_Folder()
    {
        ErrMsg::EndLog("test");
        ErrMsg::Set_Log_Dir({});
    }
    testsupport::Temp_Dir logs;
};
