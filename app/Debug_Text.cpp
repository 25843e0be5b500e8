/*
 * Gives the shared debug text its one definition.
 */
#include "app/Debug_Text.h"

// Assigning it also keeps a per-thread copy.
Guarded_Text sDebugErrText;
