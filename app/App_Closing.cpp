#include "app/App_Closing.h"

bool bAppClosing = false;
