#include "Communication/TComThrd.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"

#include <chrono>
#include <thread>

TComThrd::TComThrd(bool create_suspended)
{
    set_name("TComThrd");
    start(create_suspended);
}

TComThrd::~TComThrd()
{
    terminate();
    join();
}

void TComThrd::execute()
{
    ErrMsg::Log_Trace("DCG24_TT.10 Enter TComThrd::Execute() ");
    thrd_status = 1000;
    ErrMsg::Log_Trace("DCG24_TT.10   TComThrd thrd_status=" + std::to_string(1000));
    // The command alone ends the thread; terminated() only guards the destruction of a
    // thread whose link never sent TERMINATE.
    while (!terminated() && pCom) {
        const int cmd = pCom->Get_Thread_Cmd();
        if (cmd == COM_TH_CMD_STOP) {
            ErrMsg::Log_Trace("DCG24_TT.13\t\tTComThrd()=[COM_TH_CMD_STOP]:   call Suspend();");
            suspend_self();
        } else if (cmd == COM_TH_CMD_START) {
            ErrMsg::Log_Trace("DCG24_TT.12\t\tTComThrd()=[COM_TH_CMD_START]:  call pCom->Com_Thread_Start();");
            pCom->Com_Thread_Start();
        } else if (cmd == COM_TH_CMD_TERMINATE) {
            ErrMsg::Log_Trace("DCG24_TT.14\t\tTComThrd()=[COM_TH_CMD_TERMINATE]:   return");
            break;
        } else {
            ErrMsg::Log_Trace("DCG24_TT.15\t\tTComThrd()=[default]:   break");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));   // no spinning on a stray value
        }
    }
    thrd_status = 2000;
    ErrMsg::Log_Trace("DCG24_TT.16   Leave TComThrd::Execute() thrd_status=" + std::to_string(2000));
}
