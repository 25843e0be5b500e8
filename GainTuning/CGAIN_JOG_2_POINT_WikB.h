// The two-point jog of the Dov-L model: the run goes through the drive's hidden group 1
// (points H1.004 and H1.005, speed H1.006, delay H1.007, state word H1.008), most digital
// inputs are switched to software control for the mode, and what the mode changes is kept
// for the leave. No S-curve.
#pragma once
#include "GainTuning/CGAIN_JOG_2_POINT_BASE.h"

#include <cstdint>
#include <string>

class CGAIN_JOG_2_POINT_WikB : public CGAIN_JOG_2_POINT_BASE {
public:
    CGAIN_JOG_2_POINT_WikB();

    bool Enter_Gain_Jog_2_Point_Mode() override;
    bool Leave_Gain_Jog_2_Point_Mode() override;
    bool Write_Velocity(int speed, int accDec, int sCurve) override;
    bool Write_Gain_Jog_2_Point_Start(int delayMs) override;
    bool Write_Gain_Jog_2_Point_Stop() override;
    bool Read_Monitor_Paras() override;
    bool Read_Status_Paras() override;
    bool Read_Backup_Paras() override;
    bool Restore_Bacup_Paras() override;
    void Set_Aux_Text(const std::string&) override {}
    bool Check_Input_Range_Rotary() override;
    bool Check_Input_Range_Linear() override;

    int32_t nBak_P1_068 = 0;
    int32_t nBak_H1_004[5] = {};

protected:
    // A failure is traced, not logged as an error, on this variant.
    bool Fail(const char* op, const std::string& text, int) override { return Fail(op, text); }

private:
    bool Fail(const char* op, const std::string& text);
    void Block(int group, int index, int count, const int32_t* values, const std::string& text);
    void Hidden_On(const char* text);

    bool bEstStale = false;   // as in the general variant: an uncleared earlier completion
};
