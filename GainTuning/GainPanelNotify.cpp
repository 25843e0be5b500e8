#include "GainTuning/GainPanelNotify.h"

#include "app/ErrMsg.h"
#include "platform/Clock.h"

#include <string>

bool GainPanelNotify::Create_Events()
{
    std::lock_guard lk(m_);
    created_ = true;
    for (bool& s : set_) s = false;
    return true;
}

bool GainPanelNotify::Close_Events()
{
    std::lock_guard lk(m_);
    created_ = false;
    for (bool& s : set_) s = false;
    return true;
}

bool GainPanelNotify::Reset_Events()
{
    std::lock_guard lk(m_);
    for (bool& s : set_) s = false;
    return true;
}

void GainPanelNotify::Signal_Event(int32_t signal)
{
    ErrMsg::Log_Trace("    GainPanelNotify::Signal_Event() get signal=" + std::to_string(signal));
    {
        std::lock_guard lk(m_);
        for (bool& s : set_) s = false;
        if (created_ && signal >= 0 && signal <= 2) set_[signal] = true;
    }
    cv_.notify_all();
}

int GainPanelNotify::Wait_Event()
{
    std::unique_lock lk(m_);
    if (!created_) return kWaitFailed;
    auto any = [this] { return set_[0] || set_[1] || set_[2]; };
    if (!platform::clock().wait_until_done(cv_, lk, kWaitLimitMs, any)) return kWaitTimeout;
    if (!created_) return kWaitFailed;
    for (int i = 0; i < 3; ++i)
        if (set_[i]) {
            set_[i] = false;
            return i;
        }
    return PANEL_FORM_CLOSE_FAIL;
}
