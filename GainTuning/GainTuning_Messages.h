// The window messages of gain tuning (posted unless said otherwise) and their codes.
#pragma once
#include "platform/MessageTarget.h"

#include <cstdint>

namespace gaintuning {

constexpr uint32_t WM_GAIN_JOG = platform::WM_APP + 422;      // gain window
constexpr uint32_t WM_AUTO_TUNING = platform::WM_APP + 423;   // auto-tuning wizard
constexpr uint32_t WM_MOTION_PAGE = platform::WM_APP + 426;   // dashboard motion host page

constexpr uintptr_t kMonCycleDone = 100;   // a gain monitor cycle is complete
constexpr uintptr_t kMonPaused = 0;        // the gain monitor thread pauses
constexpr uintptr_t kJogStarted = 200;     // the gain control panel's two-point motion
constexpr uintptr_t kJogStopped = 201;
constexpr uintptr_t kLinkLost = 202;
constexpr uintptr_t kPanelClosed = 203;

} // namespace gaintuning
