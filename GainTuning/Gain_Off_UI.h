// Drive work of the tuning windows that can wait on a link's time-outs (a silent drive
// holds each request for its whole wait and its repeats) runs on a worker thread while
// the user-interface thread keeps handling its timers, paints and posted messages. The
// user's input waits until the work is done, so no handler of the window can reach the
// objects the worker uses meanwhile; the windows' own timers and posted messages ask
// `Busy()` and skip or defer their drive work while it is true.
// User-interface thread only.
#pragma once
#include <functional>
#include <string>

namespace gain_off_ui {

// Runs `work` on a worker thread and returns when it ends. With a wait text, the
// program's wait window shows it while the work runs.
void Run(const std::function<void()>& work, const std::string& wait_text = {});

// True while a Run is in progress (on the user-interface thread's view).
bool Busy();

// The text a tuning window shows while its drive does not answer.
inline const char* No_Answer_Text() { return "The drive does not answer!"; }

} // namespace gain_off_ui
