// The drive's compensation tables.
#include "param/CParaM_Function.h"

#include "param/CParaM_Worker.h"

bool CParaM_Function::Read_DeadTime_Table(DEVICE_MODULE*, DeadTimeTableManager*)
{
    return Run_Operation("Read_DeadTime_Table", __LINE__, nullptr, [] { Raise("Not yet built!"); });
}

bool CParaM_Function::Read_Cogging_Table(DEVICE_MODULE*, CoggingTableManager*)
{
    return Run_Operation("Read_Cogging_Table", __LINE__, nullptr, [] { Raise("Not yet built!"); });
}
