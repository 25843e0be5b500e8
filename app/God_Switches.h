// The developer switches: program-wide flags that the developer options window shows and
// the main window sets, read across the program (hidden parameters, the scope's debug
// buffer, burn menus, PR debugging, extra debug output). Atomic, so that a worker thread
// may read them while the user-interface thread sets them.
#pragma once
#include <atomic>

extern std::atomic<bool> bGod_Hidden;      // hidden parameter groups visible and accessible
extern std::atomic<bool> bGod_DbgScope;    // the scope's debug buffer
extern std::atomic<bool> bGod_Burn;        // firmware burning menus
extern std::atomic<bool> bGod_PRByteCode;  // PR debug mode
extern std::atomic<bool> bGod_OneTouch;    // one touch tuning
extern std::atomic<bool> bShowDegErr;      // show the debug error text; APP.ini [Global] ShowDegErr
extern std::atomic<bool> bDetailDebug;     // extra debug output of many windows
// The developer options window was confirmed with OK in this run: only then does the
// status scan's test loop (servo on and off twice a second) write to a drive.
extern std::atomic<bool> bGod_Confirmed;
