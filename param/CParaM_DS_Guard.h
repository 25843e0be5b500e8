// The guard a window takes around its reads and changes of a device's data set. The
// parameter worker thread changes a set while one of its actions holds the set's
// Action_Lock (a whole read can take minutes); a window on the user-interface thread must
// neither block on that lock nor touch the set meanwhile. The guard tries the lock once,
// never waiting, and the window goes on only when it holds it:
//
//     CParaM_DS_Guard guard(device->Get_ParaM_Worker());
//     if (!guard) { refuse the command with a box, or skip this showing; return; }
//     ... read and change the set ...
//     guard.Release();                 // before a box, a connect, another window
//     answer = prompt().exec_dialog(...);
//     if (!guard.Try()) { refuse the rest; return; }   // an action may have begun meanwhile
//     ... go on with the set ...
//
// Guards nest per set and per thread: a guard on a set this thread already holds through
// another guard passes without locking again (a second try_lock by the mutex's owner would
// be undefined), and the lock is let go when the last of the thread's guards on that set
// releases it. A nested guard's Release therefore frees nothing while an outer one still
// holds the set: the handler that opens a box releases its own outermost guard.
//
// A guard is never held across anything that runs an event loop or waits for a worker
// thread: an action that waits for the lock would hold up its own window, and a window
// waiting for that action would wait for ever.
//
// A guard belongs to the thread that made it: it is tried, released and freed there.
//
// A guard of no set (null) holds nothing and passes: no worker thread can change a set
// that is not there, and the caller checks for it anyway. The worker thread's actions take
// the lock directly; no guard is made by code that runs under an action.
#pragma once

class CParaM_Worker;

class CParaM_DS_Guard {
public:
    // What a window says when it refuses a command because the guard cannot be had.
    static constexpr const char* Busy_Text =
        "The parameters are in use by a running action; please try again when it has ended.";

    // Tries the set's lock at once.
    explicit CParaM_DS_Guard(const CParaM_Worker* set);
    // Lets go of the lock when held.
    ~CParaM_DS_Guard();
    CParaM_DS_Guard(const CParaM_DS_Guard&) = delete;
    CParaM_DS_Guard& operator=(const CParaM_DS_Guard&) = delete;

    // Whether this guard holds the set (or was given none).
    bool Held() const { return bHeld; }
    explicit operator bool() const { return bHeld; }
    // Lets the set go; the lock opens when no other guard of this thread holds the set.
    // Releasing a guard that holds nothing does nothing.
    void Release();
    // Tries the lock again, never waiting; true when the guard holds the set now (also when
    // it already did).
    bool Try();

    // Whether the calling thread holds the set through a guard.
    static bool Held_By_This_Thread(const CParaM_Worker* set);

private:
    const CParaM_Worker* pSet;
    bool bHeld = false;
};
