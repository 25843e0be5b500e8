#include "param/CParaM_Function.h"

bool CParaM_Function::API_Write_Para_DS(DEVICE_MODULE*, CParaM_Worker*, int32_t, const std::vector<int32_t>&) { return false; }
bool CParaM_Function::Write_Para_To_Drive_For_All_Group(DEVICE_MODULE*, CParaM_MUnit*) { return false; }
bool CParaM_Function::Write_Para_To_Drive_For_Nomal_Groups(DEVICE_MODULE*, CParaM_MUnit*) { return false; }
bool CParaM_Function::Write_Para_Values_To_Drive_For_One_Group_For_BatchWrite(DEVICE_MODULE*, CParaM_MUnit*, int32_t) { return false; }
bool CParaM_Function::Write_Para_To_Drive_For_Modified(DEVICE_MODULE*, CParaM_MUnit*) { return false; }
bool CParaM_Function::Write_Para_To_Drive_For_Hidden_Groups(DEVICE_MODULE*, CParaM_MUnit*, bool) { return false; }
bool CParaM_Function::Write_Para_To_Drive_For_PM_Group(DEVICE_MODULE*, CParaM_MUnit*) { return false; }
