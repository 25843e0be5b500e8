#include "Scope/CSCOPE_WORKER.h"

// Not built yet: each operation gives its failure value.

bool CSCOPE_WORKER::Add_VCH(const CSCP_CHITEM_II*)
{
    return false;
}

CSCP_CHITEM_II* CSCOPE_WORKER::Create_One_VCH()
{
    return nullptr;
}

bool CSCOPE_WORKER::ResetTriggerInf()
{
    return false;
}

bool CSCOPE_WORKER::Is_Normal_CH_Data_Exist() const
{
    return false;
}

bool CSCOPE_WORKER::Is_VCH_Data_Exist() const
{
    return false;
}

bool CSCOPE_WORKER::Is_CH_Data_Exist() const
{
    return false;
}

bool CSCOPE_WORKER::Process_PC_Time_Axis_Base()
{
    return false;
}

void CSCOPE_WORKER::Enable_Fine_Tune(bool)
{
}
