// A newer-generation drive with a Vel-protocol encoder of the DDM variant. It shares one
// behaviour with its sibling variant class (see Vel_Variant_Members.h); neither derives
// from the other or from the ordinary Vel-protocol class.
#pragma once
#include "modbus/Vadoz_Modbus.h"
#include "protocol/Kvr_Model.h"
#include "protocol/Vel_Ops.h"
#include "settings/Encoder_Codes.h"

#include <memory>

class Kvr_Vel_VelPTCL_DDM : public virtual Kvr_Model {
#define VEL_VARIANT Kvr_Vel_VelPTCL_DDM
#include "protocol/Vel_Variant_Members.h"
#undef VEL_VARIANT
};
