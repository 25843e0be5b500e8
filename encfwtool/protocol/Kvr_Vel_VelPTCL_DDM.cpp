#include "protocol/Kvr_Vel_VelPTCL_DDM.h"

#define VEL_VARIANT Kvr_Vel_VelPTCL_DDM
#include "protocol/Vel_Variant_Body.h"
#undef VEL_VARIANT
