#include "param/CParaM_Worker.h"

std::string CParaM_Worker::Get_Para_Desc_Text(int32_t, int32_t, int32_t) { return " "; }
