#include "app/CAPP_BG_Thread.h"

#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "platform/UiService.h"

#include <cstring>
#include <sys/utsname.h>

std::function<bool(std::string&)> CAPP_BG_Thread::Active_Device_Info;

CAPP_BG_Thread::CAPP_BG_Thread(bool create_suspended)
{
    set_name("CAPP_BG_Thread");
    start(create_suspended);
}

CAPP_BG_Thread::~CAPP_BG_Thread()
{
    // Ending a thread that is still cycling: it sees state 3 at the start of its next
    // cycle (a suspended one at once), then it is joined before its members go.
    if (!finished()) {
        nState = 3;
        resume();
    }
    join();
}

bool CAPP_BG_Thread::Set_State(uint32_t state)
{
    nState = state;
    resume();
    return true;
}

void CAPP_BG_Thread::execute()
{
    for (;;) {
        while (nState == 2 && !terminated()) suspend_self();
        uint32_t t0 = platform::tick_count();
        if (nState == 3) break;
        Guarded_Text::Operation operation;   // one per cycle
        std::string info;
        if (Active_Device_Info && Active_Device_Info(info)) Add_Msg_Time(info);
        int32_t nWait = static_cast<int32_t>(nPeriod.load()) - static_cast<int32_t>(platform::tick_count() - t0);
        // A cycle that overran its period does not wait at all.
        uint32_t rlt = hWakeEvent.wait(nWait > 0 ? static_cast<uint32_t>(nWait) : 0);
        Add_Msg_Time("nWait=" + std::to_string(nWait) + ", rlt=" + std::to_string(static_cast<unsigned long>(rlt)));
    }
    ErrMsg::Log_Trace("CAPP_BG_Thread thread end.");
}

bool Is_Wow64()
{
    if (sizeof(void*) != 4) return false;
    utsname u{};
    if (::uname(&u) != 0) return false;
    return std::strstr(u.machine, "64") != nullptr;
}

double Get_DPI_Scale()
{
    try {
        double s = platform::ui().dpi_scale();
        return s > 0 ? s : 1.0;
    } catch (...) {
        return 1.0;
    }
}
