#include "Scope/CSCOPE_WORKER.h"

// Not built yet: each operation gives its failure value.

bool CSCOPE_WORKER::Exam_Stop_Condtion(int32_t)
{
    return false;
}

bool SCOPE_STOP_CONDITION_DS::Examine(int32_t, double)
{
    return false;
}
