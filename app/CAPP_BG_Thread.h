// The application's background thread: a diagnostic heartbeat that, while running, puts
// the active device's size information and its own timing into the message pane once a
// period. It is created suspended and steered by its state: 1 run, 2 suspend, 3 end.
#pragma once
#include "platform/Event.h"
#include "platform/Thread.h"

#include <atomic>
#include <functional>
#include <string>

class CAPP_BG_Thread : public platform::Thread {
public:
    explicit CAPP_BG_Thread(bool create_suspended);
    ~CAPP_BG_Thread() override;

    bool Set_State(uint32_t state);

    std::atomic<uint32_t> nPeriod{1500};
    std::atomic<uint32_t> nState{2};

    // The active device's diagnostic text; false when there is no active device. The
    // device layer installs it; until then there is never an active device.
    static std::function<bool(std::string&)> Active_Device_Info;

protected:
    void execute() override;

private:
    platform::Event hWakeEvent{false, false};
};

// True when the process is a 32-bit process on a 64-bit kernel.
bool Is_Wow64();
// The scale the program's own layouts should apply: 1.0 where the toolkit already scales.
double Get_DPI_Scale();
