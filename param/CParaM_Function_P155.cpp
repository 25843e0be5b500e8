// The motor-dependent limits of P1.055.
#include "param/CParaM_Function.h"

#include "param/CParaM_Worker.h"

bool CParaM_Function::Process_P155_Config_SP(DEVICE_MODULE*, CParaM_MUnit*)
{
    return Run_Operation("Process_P155_Config_SP", __LINE__, nullptr, [] { Raise("Not yet built!"); });
}
