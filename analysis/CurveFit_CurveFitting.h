// The fit of a mechanical chain to the vibration points of a Bode line: each anti-
// resonance, resonance and the height of each resonance above its anti-resonance, with the
// model's magnitude and phase on the line's axis and the P2-49 filter curve added.
#pragma once
#include "analysis/CurveFit_Base.h"

#include <cstdint>

class CurveFit_CurveFitting : public CurveFit_Base {
public:
    // The fit itself with the motor-side inertia x: parameter vector (3n + 1) and the model
    // curve (points 1..count-1) into the given lists.
    void curve_fitting(int motor_kind, int p137, double* params, double* phs, double* mag, int count, const double* frq,
                       int n, const double* peak_mag, const double* peak_frq, const double* valley_mag,
                       const double* valley_frq, double x);
    // One fit with a given motor-side inertia, for the window.
    void Do_Curve_Fitting(int motor_kind, int p137, int count, const double* frq, int n, const double* peak_mag,
                          const double* peak_frq, const double* valley_mag, const double* valley_frq, double x,
                          double p249);
    // The automatic fit: inertia search, refinement of the peaks above 100 Hz (written into
    // the given lists) and the final fit.
    void CurveFitting_Iteration(int motor_kind, int p137, int upper_hz, int32_t* peak_idx, const int32_t* valley_idx,
                                const double* measured, int count, const double* frq, int n, double* peak_mag,
                                double* peak_frq, double* valley_mag, double* valley_frq, double jb, double p249);
};
