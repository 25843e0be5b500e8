// The drive's compensation tables.
#include "param/CParaM_Function.h"

#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "param/FwTableManager.h"

bool CParaM_Function::Read_DeadTime_Table(DEVICE_MODULE* device, DeadTimeTableManager* table)
{
    if (!table) return false;
    return Run_Operation(nullptr, [&] { table->Read_Table_Range(device, 0, 32); });
}

bool CParaM_Function::Read_Cogging_Table(DEVICE_MODULE* device, CoggingTableManager* table)
{
    if (!table) return false;
    return Run_Operation(nullptr, [&] { table->Read_Table_Range(device, 0, 127); });
}
