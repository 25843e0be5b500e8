#include "Scope/CSCOPE_WORKER.h"

// Not built yet: each operation gives its failure value.

bool CSCOPE_WORKER::SetChMonItem_HLT(HLT_CFG_ROW_ITEM)
{
    return false;
}

bool CSCOPE_WORKER::Load_From_MyScopeConfig(const DEV_INF*, const std::string&)
{
    return false;
}

bool CSCOPE_WORKER::Init_From_MyScopeConfig(const DEV_INF*, const Scope_HLT_ScopeConfig*)
{
    return false;
}

bool CSCOPE_WORKER::Init_From_MyScopeConfig_V1(const DEV_INF*, const Scope_HLT_ScopeConfig*)
{
    return false;
}

bool CSCOPE_WORKER::Init_From_MyScopeConfig_V2(const DEV_INF*, const Scope_HLT_ScopeConfig*)
{
    return false;
}

bool CSCOPE_WORKER::Init_From_MyScopeConfig_T30(const DEV_INF*, const Scope_HLT_ScopeConfig*)
{
    return false;
}
