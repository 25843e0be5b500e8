#include "Scope/CSCOPE_WORKER.h"

// Not built yet: each operation gives its failure value.

void CSCOPE_WORKER::Bind_Device(Device*)
{
}

bool CSCOPE_WORKER::Setup_default_with_Device(Device*)
{
    return false;
}

bool CSCOPE_WORKER::InitScp(DEV_INF, int16_t, int32_t)
{
    return false;
}

bool CSCOPE_WORKER::Setup_Sec_Factor(int16_t)
{
    return false;
}

bool CSCOPE_WORKER::SetupDataQue()
{
    return false;
}

bool CSCOPE_WORKER::SetupDataQue_T30(int16_t)
{
    return false;
}

const std::vector<int32_t>& CSCOPE_WORKER::Read_Sample_Rate_List(int32_t&)
{
    static const std::vector<int32_t> none; return none;
}

const std::vector<int32_t>& CSCOPE_WORKER::Get_Sample_Rate_List(int32_t) const
{
    static const std::vector<int32_t> none; return none;
}

bool CSCOPE_WORKER::Is_Scope_Running() const
{
    return false;
}

bool CSCOPE_WORKER::SetCH_DefMaxMin(bool)
{
    return false;
}

bool CSCOPE_WORKER::SetCH_DefStartEnd()
{
    return false;
}

bool CSCOPE_WORKER::SetCH_MaxStartEnd()
{
    return false;
}

const CSOPCE_SPEC* CSCOPE_WORKER::Find_Matched_Scope_Spec() const
{
    return nullptr;
}

CSCP_CHITEM_II* CSCOPE_WORKER::Find_Base_CH()
{
    return nullptr;
}

CSCP_CHITEM_II* CSCOPE_WORKER::Find_First_Data_CH() const
{
    return nullptr;
}
