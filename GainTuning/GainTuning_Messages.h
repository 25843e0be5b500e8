// The window messages of gain tuning (posted unless said otherwise) and their codes. The
// keep-alive thread's failure (WM_CLEAR_TIMEOUT_FAILED, device/TClearTimeoutThread.h) is
// defined where its sender lives; the codes below are what the auto-tuning wizard's
// message carries.
#pragma once
#include "platform/MessageTarget.h"

#include <cstdint>

// To the auto-tuning wizard, from the gain threads and from the main window, which tells
// it of a link drop with GAIN_COM_DISCONNECT.
constexpr uint32_t WM_GAIN_AUTOTUNING = platform::WM_APP + 423;   // 0x81A7
constexpr int GAIN_COM_DISCONNECT = 202;

namespace gaintuning {

// To the gain window: sent (not posted) by the inertia panel as it closes, with
// kPanelJLText and the J/L estimate x 10.
constexpr uint32_t WM_GAIN_JOG = platform::WM_APP + 422;      // 0x81A6
// To the dashboard's motion page hosting an inertia panel.
constexpr uint32_t WM_MOTION_PAGE = platform::WM_APP + 426;   // 0x81AA

constexpr uintptr_t kPanelJLText = 101;    // WM_GAIN_JOG: the panel's estimate, x 10
constexpr uintptr_t kMonCycleDone = 100;   // a gain monitor cycle is complete
constexpr uintptr_t kMonPaused = 0;        // the gain monitor thread pauses
constexpr uintptr_t kJogStarted = 200;     // the gain control panel's two-point motion
constexpr uintptr_t kJogStopped = 201;
constexpr uintptr_t kLinkLost = 202;
constexpr uintptr_t kPanelClosed = 203;

} // namespace gaintuning
