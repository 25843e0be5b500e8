// The two-point jog of every drive but the two model variants: it keeps what the mode
// changes, switches the drive to PR control with a path between the two points, jogs,
// downloads the run's speed settings, checks the points before a run, starts and stops
// the run and reads the monitor values and the drive's jog result.
#pragma once
#include "GainTuning/CGAIN_JOG_2_POINT_BASE.h"

#include <cstdint>
#include <string>

class CGAIN_JOG_2_POINT_GVel : public CGAIN_JOG_2_POINT_BASE {
public:
    CGAIN_JOG_2_POINT_GVel();

    bool Enter_Gain_Jog_2_Point_Mode() override;
    bool Leave_Gain_Jog_2_Point_Mode() override;
    bool Write_Gain_Jog_2_Point_Start(int delayMs) override;
    bool Write_Gain_Jog_2_Point_Stop() override;
    bool Read_Monitor_Paras() override;
    bool Read_Status_Paras() override;
    bool Read_Backup_Paras() override;
    bool Restore_Bacup_Paras() override;
    void Set_Aux_Text(const std::string&) override {}
    bool Check_Input_Range_Linear() override;

    int32_t nP1_074 = 0;

private:
    void Private(bool on, const char* text);
    void Reset_Jog_Result();

    // A failed reset of the jog result leaves the drive's last completion in H2.081: it
    // is not taken for this run's until a read shows bit 0 clear.
    bool bEstStale = false;
};
