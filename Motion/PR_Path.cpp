#include "Motion/PR_Path.h"
