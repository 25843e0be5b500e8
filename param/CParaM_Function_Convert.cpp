#include "param/CParaM_Function.h"

bool CParaM_Function::Convert_Para_MWorker(ST_PARA_CVT_OPT&) { return false; }
bool CParaM_Function::Convert_Normal_Para_MUnit(DEVICE_MODULE*, const CParaM_MUnit*, CParaM_MUnit*) { return false; }
int32_t CParaM_Function::Check_Convert_Upgrade_Type(const DEV_INF&, const DEV_INF&) { return 0; }
bool CParaM_Function::Convert_Upgrade_MWorker(ST_PARA_CVT_OPT&) { return false; }
bool CParaM_Function::Convert_Upgrade_Para_MUnit_Tav_To_Vel(DEVICE_MODULE*, const CParaM_MUnit*, CParaM_MUnit*, const DEV_INF&, const DEV_INF&) { return false; }
bool CParaM_Function::Convert_Upgrade_Para_MUnit_Hux_To_Wik(DEVICE_MODULE*, const CParaM_MUnit*, CParaM_MUnit*, const DEV_INF&, const DEV_INF&) { return false; }
bool CParaM_Function::Convert_Upgrade_Para_MUnit_Tav_To_Wik(DEVICE_MODULE*, const CParaM_MUnit*, CParaM_MUnit*, const DEV_INF&, const DEV_INF&) { return false; }
