/*
 * Compares a type number with two fixed values, keeping no state.
 */
#include "Scope/Scoperule.h"

bool Is_Scope_Type_501_Or_503(int type) { return type == 501 || type == 503; }
