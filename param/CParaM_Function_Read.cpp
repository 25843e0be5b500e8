// Reading a device's whole parameter set from the drive.
#include "param/CParaM_Function.h"

#include "param/CParaM_Worker.h"

bool CParaM_Function::API_Read_Whole_Para_DS(DEVICE_MODULE*, CParaM_Worker* ds, int32_t)
{
    return Run_Operation("API_Read_Whole_Para_DS", __LINE__, ds, [] { Raise("Not yet built!"); });
}

bool CParaM_Function::Read_Para_Values_from_Drive_For_MUnit_One_Group(DEVICE_MODULE*, CParaM_MUnit*, int32_t)
{
    return Run_Operation("Read_Para_Values_from_Drive_For_MUnit_One_Group", __LINE__, nullptr, [] { Raise("Not yet built!"); });
}
