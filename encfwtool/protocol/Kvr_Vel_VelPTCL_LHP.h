// A newer-generation drive with a Vel-protocol encoder of the LHP variant. Its whole
// behaviour is the one it shares with the DDM variant through their common base
// Kvr_Vel_VelPTCL_Variant; neither derives from the other or from the ordinary
// Vel-protocol class.
#pragma once
#include "protocol/Kvr_Vel_VelPTCL_Variant.h"

class Kvr_Vel_VelPTCL_LHP : public Kvr_Vel_VelPTCL_Variant {
public:
    // Builds a newer-generation master; nothing is sent and no port opened.
    Kvr_Vel_VelPTCL_LHP();
    explicit Kvr_Vel_VelPTCL_LHP(const encfw::Encoder_Codes& codes);
    ~Kvr_Vel_VelPTCL_LHP() override;
};
