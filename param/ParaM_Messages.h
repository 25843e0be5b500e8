// The messages through which parameter actions report to their window: the worker thread
// announces each action and its end, the action its result, and the function object its
// progress.
#pragma once
#include "platform/MessageTarget.h"

#include <cstdint>

// Before each action: wParam PARA_MSG_ACTION, lParam the action code.
constexpr uint32_t WM_PARA_THREAD_START = platform::WM_APP + 411;    // 0x819B
// The action's result (wParam PARA_MSG_SUCCESS or PARA_MSG_FAILURE, lParam the action
// code), the thread's end of the action (wParam PARA_MSG_ACTION) and progress notes
// (wParam PARA_MSG_PROGRESS, lParam the position in percent).
constexpr uint32_t WM_PARA_THREAD_NOTIFY = platform::WM_APP + 427;   // 0x81AB

constexpr platform::WPARAM PARA_MSG_ACTION = 201;
constexpr platform::WPARAM PARA_MSG_SUCCESS = 100;
constexpr platform::WPARAM PARA_MSG_FAILURE = 400;
constexpr platform::WPARAM PARA_MSG_PROGRESS = 2000;
