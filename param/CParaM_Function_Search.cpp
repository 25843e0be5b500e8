#include "param/CParaM_Function.h"

bool CParaM_Function::Search_Para_Desc(DEVICE_MODULE*, const std::string&, bool, CUDG_GROUP*) { return false; }
void CParaM_Function::Parse_Para_Caption(CUDG_GROUP*, std::string) {}
