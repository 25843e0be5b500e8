// The two-point jog of the Cav-L model: PR control with two paths to the two points, no
// hidden or private parameters, no completion status from the drive (an estimate counts
// as complete at once), and no run passes the check for a linear motor.
#pragma once
#include "GainTuning/CGAIN_JOG_2_POINT_BASE.h"

#include <cstdint>
#include <string>

class CGAIN_JOG_2_POINT_GTav : public CGAIN_JOG_2_POINT_BASE {
public:
    CGAIN_JOG_2_POINT_GTav();

    bool Enter_Gain_Jog_2_Point_Mode() override;
    bool Leave_Gain_Jog_2_Point_Mode() override;
    bool Write_Gain_Jog_2_Point_Start(int delayMs) override;
    bool Write_Gain_Jog_2_Point_Stop() override;
    bool Read_Monitor_Paras() override;
    bool Read_Status_Paras() override;
    bool Restore_Bacup_Paras() override;
    void Set_Aux_Text(const std::string&) override {}
    bool Check_Input_Range_Linear() override;

    int32_t nP1_074 = 0;

private:
    // P5.001 after the 0 of the control-mode switch: 12 from firmware 1038 on.
    int32_t Switch_Value() const;
};
