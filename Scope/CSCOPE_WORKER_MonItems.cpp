#include "Scope/CSCOPE_WORKER.h"

// Not built yet: each operation gives its failure value.

bool CSCOPE_WORKER::Fetch_MonItem_List_Pointer()
{
    return false;
}

const ScopeItemParserDLL::SCOPE_MONITEM_SET_DS* CSCOPE_WORKER::Get_MonItem_List_By_Type(bool, int32_t) const
{
    return nullptr;
}

bool CSCOPE_WORKER::Fetch_CH_MonItem_List_Pointer(int32_t, bool)
{
    return false;
}

bool CSCOPE_WORKER::Process_CH_Unit_Cvt_Opt()
{
    return false;
}
