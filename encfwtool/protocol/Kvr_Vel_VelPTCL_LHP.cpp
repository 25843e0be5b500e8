#include "protocol/Kvr_Vel_VelPTCL_LHP.h"

#define VEL_VARIANT Kvr_Vel_VelPTCL_LHP
#include "protocol/Vel_Variant_Body.h"
#undef VEL_VARIANT
