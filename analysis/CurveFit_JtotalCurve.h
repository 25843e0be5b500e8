// The reference curve of a rigid body of a chosen total inertia, 1/(J·s), with the P2-49
// filter curve added.
#pragma once
#include "analysis/CurveFit_Base.h"

class CurveFit_JtotalCurve : public CurveFit_Base {
public:
    void Calc_Jtotal_Curve(int p249, const double* frq, int count, double factor, double inertia);
    void Calc_Rigid_Curve(const double* frq, int count, double* phs, double* mag, double factor, double inertia);
};
