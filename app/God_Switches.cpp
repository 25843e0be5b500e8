/*
 * Holds the flags' single definitions, constant-initialised before any static constructor runs.
 */
#include "app/God_Switches.h"

std::atomic<bool> bGod_Hidden{false};
std::atomic<bool> bGod_DbgScope{false};
std::atomic<bool> bGod_Burn{false};
std::atomic<bool> bGod_PRByteCode{false};
std::atomic<bool> bGod_OneTouch{false};
// The only one that starts on.
std::atomic<bool> bShowDegErr{true};
std::atomic<bool> bDetailDebug{false};
std::atomic<bool> bGod_Confirmed{false};
