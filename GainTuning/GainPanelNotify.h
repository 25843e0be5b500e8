// How the close of the embedded gain control panel went, carried from the panel's close
// handler to the wizard that waits for it: three auto-reset signals, the latest one
// pending, the lowest number winning a wait, and a 20,000 ms limit on the program's clock.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

class GainPanelNotify {
public:
    enum Signal : int32_t { PANEL_FORM_CLOSE_FAIL = 0, PANEL_FORM_CLOSE_SUCCESS = 1, COM_DISCONNECT = 2 };
    // Wait results beyond the signal numbers.
    static constexpr int kWaitTimeout = 3;
    static constexpr int kWaitFailed = 4;
    static constexpr uint32_t kWaitLimitMs = 20000;

    GainPanelNotify() { Create_Events(); }
    ~GainPanelNotify() { Close_Events(); }
    GainPanelNotify(const GainPanelNotify&) = delete;
    GainPanelNotify& operator=(const GainPanelNotify&) = delete;

    bool Create_Events();
    // After this a wait fails (result 4) until the signals are created again.
    bool Close_Events();
    bool Reset_Events();
    // Clears every signal, then raises the given one (none for a number other than 0..2).
    void Signal_Event(int32_t signal);
    // 0..2: the signal taken (lowest first); 3: none within 20,000 ms; 4: no signals.
    int Wait_Event();

protected:
    // Signal_Event leaves one pending at most; the wait still takes the lowest of several
    // (as a wait on all three events would), which a test reaches through these.
    std::mutex m_;
    std::condition_variable cv_;
    bool created_ = false;
    bool set_[3] = {false, false, false};
};
