#include "param/CParaM_Function.h"

bool CParaM_Function::Compare_Para_MWorker(ST_PARA_CMP_OPT&, ST_PARA_CMP_OPT&, std::vector<std::string>&) { return false; }
bool CParaM_Function::Compare_Para_MUnit(DEVICE_MODULE*, CParaM_MUnit*, CParaM_MUnit*, int32_t, std::vector<std::string>&) { return false; }
bool CParaM_Function::Compare_Para_By_DS(CPARM_CMP_MA_OPT&) { return false; }
bool CParaM_Function::Copy_Paras_By_Axis_Opt(CPARAM_COPY_AXIS_OPT&) { return false; }
bool CParaM_Function::Copy_Paras_By_Munit(CPARAM_COPY_MUNIT_OPT&) { return false; }
bool CParaM_Function::Compare_Config_Files(const std::string&, const std::string&, const std::string&) { return false; }
