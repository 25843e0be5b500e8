// Whether the program is closing: the main window sets it when its close begins (and
// clears it again when the user keeps the program running), so that windows skip the
// tool-bar and tab updates a closing program no longer needs. User-interface thread.
#pragma once

extern bool bAppClosing;
