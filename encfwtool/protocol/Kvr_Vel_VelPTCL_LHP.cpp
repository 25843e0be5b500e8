#include "protocol/Kvr_Vel_VelPTCL_LHP.h"

Kvr_Vel_VelPTCL_LHP::Kvr_Vel_VelPTCL_LHP() = default;
Kvr_Vel_VelPTCL_LHP::Kvr_Vel_VelPTCL_LHP(const encfw::Encoder_Codes& codes) : Kvr_Vel_VelPTCL_Variant(codes) {}
Kvr_Vel_VelPTCL_LHP::~Kvr_Vel_VelPTCL_LHP() = default;
