// The two-inertia equivalent of a fitted chain: its physical parameters (inertias,
// stiffness, damping) and its magnitude and phase curve.
#pragma once
#include "analysis/CurveFit_Base.h"

// The physical parameters of a reduced chain, each list owned and zero-filled when made.
class PhysicalPara {
public:
    PhysicalPara() = default;
    ~PhysicalPara() { Free_Storage(); }
    PhysicalPara(const PhysicalPara&) = delete;
    PhysicalPara& operator=(const PhysicalPara&) = delete;

    Fit_List JL;   // J[0..n]
    Fit_List Kf;   // K[0..n-1]
    Fit_List Cf;   // C[0..n-1]
    int nSize = 0; // n of the lists made by Set_Size

    void Set_Size(int n);
    void Free_Storage();
    // The value as a whole count of 0.000001, 0.1 and 0.0001 units, never below 1 (also for
    // an entry the lists do not have).
    int Get_JL_Units(int i) const;
    int Get_Kf_Units(int i) const;
    int Get_Cf_Units(int i) const;
};

class CurveFit_PhysicalParameterCalSpectrum : public CurveFit_Base {
public:
    CurveFit_PhysicalParameterCalSpectrum() = default;
    ~CurveFit_PhysicalParameterCalSpectrum() override { Para.Free_Storage(); }

    PhysicalPara Para;
    int nPhysOrder = 1;

    void Calc_Physical_Para(const double* params, int n, int count, const double* frq);
    void Reduce_Order(const double* params, int a, int b, double* cf, double* kf, double* jl);
    void Calc_Spectrum(const double* jl, const double* kf, double* phs, double* mag, int count, const double* frq, int b,
                       const double* cf);
};
