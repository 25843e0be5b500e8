// A model's tuning descriptors: the notch filter parameters and their counts, and the
// codes the tuning tools branch on. Filled by one of five fixed sets chosen from the
// drive identity, never by the model tables.
#pragma once
#include "device/ST_PARA_ID.h"

#include <vector>

class DEV_INF;

class CSPEC_TUNE {
public:
    int nTune_Spec_ID = 0;
    int nGain_Spec_ID = 0;
    bool P2_89_Hidden = false;
    int nSysDist_Spec_ID = 0;
    bool P2_47_U_Support = false;
    // Bits 0-3: notches with frequency and depth; bits 4-7: notches with a manual bit in
    // P2.047; bits 8-11: notches with a width parameter.
    int Notch_Size = 0;
    std::vector<ST_PARA_ID> Notch_HZ_DB_List;   // frequency and depth, interleaved
    std::vector<ST_PARA_ID> Notch_Q_List;       // width

    CSPEC_TUNE();

    bool Tune_Setup_by_DevInf(const DEV_INF& inf);
    bool Tune_Setup_Base();
    bool Tune_Setup_Kip();
    bool Tune_Setup_Dov();
    bool Tune_Setup_Dov_L();
    bool Tune_Setup_Cav_L();

    // Notch n + 1 (n from 0); false with the outputs untouched when n is out of range.
    bool Get_Notch_HZ_Para(int n, int& group, int& index) const;
    bool Get_Notch_DB_Para(int n, int& group, int& index) const;
    bool Get_Notch_Q_Para(int n, int& group, int& index) const;

private:
    bool Setup_Full(int tune_id, int gain_id, bool p289_hidden, int sysdist_id, int notch_size, int hz_db_count,
                    int q_count);
};
