// The gain and phase margins of a measured Bode line and their frequencies, from the part
// of the curve below a quarter of the sampling frequency. A fresh object per search: the
// candidates start empty (5555.0 at 0 Hz) and are not reset by a search.
#pragma once

class FindGainAndPhsMargin {
public:
    FindGainAndPhsMargin();

    double dGainMargin = 0, dGainMarginFrq = 0, dPhsMargin = 0, dPhsMarginFrq = 0;
    double dGMCand[5];
    double dGMCandFrq[5];
    double dPMCand[5];
    double dPMCandFrq[5];

    void Find_Margins(int count, int fs, const double* phase, const double* mag, const double* frq);
    void Search_Margins(int max_cand, int count, const double* phase, const double* mag, const double* frq, int fs);
    // The growing-window average with the half-width limit 150 at every sampling frequency.
    void Smooth_Curve(int fs, const double* in, double* out, int count);
    // The continuous phase (degrees) rebuilt from angles in (-180, 180] by 30° re-wrapping.
    void modify_phase(int n, const double* theta, double* out, const double* frq);
};
