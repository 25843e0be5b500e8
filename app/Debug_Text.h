// The program-wide debug error text: other windows leave debug details in it for the
// developer; the main window's F12 action shows it. Empty at start.
#pragma once
#include "app/ErrMsg.h"

extern Guarded_Text sDebugErrText;
