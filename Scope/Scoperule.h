// Rules on scope type numbers shared by the capture and its windows.
#pragma once

// True for the scope types 501 and 503, and for no other.
bool Is_Scope_Type_501_Or_503(int type);
