#include "protocol/Kvr_Vel_VelPTCL_DDM.h"

Kvr_Vel_VelPTCL_DDM::Kvr_Vel_VelPTCL_DDM() = default;
Kvr_Vel_VelPTCL_DDM::Kvr_Vel_VelPTCL_DDM(const encfw::Encoder_Codes& codes) : Kvr_Vel_VelPTCL_Variant(codes) {}
Kvr_Vel_VelPTCL_DDM::~Kvr_Vel_VelPTCL_DDM() = default;
