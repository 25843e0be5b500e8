// The background monitor thread of a device. It is created suspended with its device and
// idles until the status monitor gives it work; state 3 ends it.
#pragma once
#include "platform/Thread.h"

#include <atomic>

class DEVICE_APP;

class TMonThread : public platform::Thread {
public:
    explicit TMonThread(DEVICE_APP* device) : pDevice(device) { start(true); }
    ~TMonThread() override
    {
        Set_Run_State(3);
        resume();
        join();
    }
    void Set_Run_State(int s) { nRunState = s; }
    int Get_Run_State() const { return nRunState; }

protected:
    void execute() override
    {
        while (nRunState != 3) suspend_self();
    }

private:
    DEVICE_APP* pDevice;
    std::atomic<int> nRunState{0};
};
