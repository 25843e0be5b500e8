// The main window's diagnostics for engineers: the thread list of the process with the
// program's known worker threads named, the parameter-field manager's file list, and the
// detail-debug switch. Functions of their own, taking what they need of the main window.
//
// The thread list reads the process's tasks from procfs (platform/Proc_Threads.h); a
// worker thread is named by its kernel id (platform::Thread::native_tid), the same number
// the list shows. Base priority is the kernel's priority field less the nice value (20 for
// every ordinary thread), delta priority the nice value.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

class DEVICE_APP;
namespace platform { class Thread; }

namespace Diag_Threads {

// A message box: text and title, one OK button.
using Box = std::function<void(const std::string& text, const std::string& title)>;

struct Thread_Sources {
    const platform::Thread* MainApp_BG_Thrd = nullptr;
    DEVICE_APP* selectedDevice = nullptr;
    // Threads of the selected device that the device object does not keep itself (each
    // empty, or answering null: no line).
    std::function<const platform::Thread*(DEVICE_APP&)> gainMonThrd, autoTuneMonThrd, thrdParaM;
    // Shows the two failure boxes; empty: the message box of the UI service, the title as
    // its detail.
    Box box;
    std::filesystem::path task_dir = "/proc/self/task";
};

// The thread list, each line an error record of the log (code 600, origin
// "Debug_Funtion") and a time-stamped line of the message pane.
void Debug_Funtion(const Thread_Sources& sources);

// A click on "The selected device : ": the window tab bar is rebuilt, then the thread list.
void stSelectedClick(const std::function<void()>& Rebuild_Window_Tabs, const Thread_Sources& sources);
// A click on the status button: the parameter-field manager writes its file list to the log.
void btnStatusBarClick(const std::function<void()>& Field_Manager_Debug_Print);
// Alt+D: toggles the program-wide detail-debug switch.
void actEnableDebugExecute();

} // namespace Diag_Threads
