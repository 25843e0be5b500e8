#include "main/Diag_Threads.h"

#include "Communication/BASE_COMM.h"
#include "Communication/TComThrd.h"
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "device/DEVICE_APP.h"
#include "device/TClearTimeoutThread.h"
#include "platform/Proc_Threads.h"
#include "platform/Thread.h"
#include "device/TMonThread.h"

#include <exception>

namespace Diag_Threads {
namespace {

void Line(const std::string& text)
{
    ErrMsg::Log_Err(600, text, "", "Debug_Funtion", __LINE__);
    Add_Msg_Time(text);
}

void Named(const char* label, const platform::Thread* t)
{
    if (t) Line(label + std::to_string(t->native_tid()));
}

const platform::Thread* Ask(const std::function<const platform::Thread*(DEVICE_APP&)>& f, DEVICE_APP& dev)
{
    return f ? f(dev) : nullptr;
}

void Show_Box(const Thread_Sources& s, const std::string& title)
{
    if (s.box) s.box("DEG PRINT", title);
    else MyShowMessage("DEG PRINT", title);
}

} // namespace

void Debug_Funtion(const Thread_Sources& s)
{
    // The two failures keep the titles engineers know from the program's support notes.
    const platform::Task_List list = platform::read_tasks(s.task_dir);
    if (list.status == platform::Task_List_Status::No_Task_Folder) {
        Show_Box(s, "CreateToolhelp32Snapshot() error");
        return;
    }
    if (list.status == platform::Task_List_Status::No_Readable_Task) {
        Show_Box(s, "Thread32First() error");
        return;
    }
    try {
        Line("========= Thread List ===========");
        int n = 0;
        for (const auto& t : list.tasks)
            Line(std::to_string(++n) + " :THREAD ID       =" + std::to_string(t.tid) + ", base priority =" +
                 std::to_string(t.base_priority()) + ", delta priority=" + std::to_string(t.delta_priority()));
        Line(" MainThreadID=" + std::to_string(platform::current_tid()));
        if (DEVICE_APP* dev = s.selectedDevice) {
            Named(" MainApp_BG_Thrd=", s.MainApp_BG_Thrd);
            Named(" gainMonThrd=", Ask(s.gainMonThrd, *dev));
            Named(" autoTuneMonThrd=", Ask(s.autoTuneMonThrd, *dev));
            Named(" thdMon=", dev->Get_Mon_Thread());
            Named(" thdClearTimeout=", dev->Get_Clear_Timeout_Thread());
            Named(" thrdParaM=", Ask(s.thrdParaM, *dev));
            if (BASE_COMM* link = dev->Get_Comm()) Named(" ptrComThrd=", link->Get_Thread());
        }
        Line("========= Thread List END===========");
    } catch (...) {
        // The list ends where it failed; nothing more is reported.
    }
}

void stSelectedClick(const std::function<void()>& Rebuild_Window_Tabs, const Thread_Sources& sources)
{
    try {
        if (Rebuild_Window_Tabs) Rebuild_Window_Tabs();
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), "", "TMain_F::stSelectedClick", __LINE__);
    } catch (...) {
        ErrMsg::Log_Err(400, "UNKE", "", "TMain_F::stSelectedClick", __LINE__);
    }
    Debug_Funtion(sources);
}

void btnStatusBarClick(const std::function<void()>& Field_Manager_Debug_Print)
{
    try {
        if (Field_Manager_Debug_Print) Field_Manager_Debug_Print();
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), "", "TMain_F::btnStatusBarClick", __LINE__);
    } catch (...) {
        ErrMsg::Log_Err(400, "UNKE", "", "TMain_F::btnStatusBarClick", __LINE__);
    }
}

void actEnableDebugExecute() { bDetailDebug = !bDetailDebug.load(); }

} // namespace Diag_Threads
