// The base of the curve fits: a mechanical chain of inertias joined by spring-damper
// links, driven at the first inertia, described by its mobility H(s) = N(s) / D(s)
// (polynomials in ascending powers of s), with the chain built from and recovered from its
// polynomials, the ratio evaluated at a frequency, and the first-order low-pass curve of
// the drive's P2-49 filter.
#pragma once
#include <memory>

using Fit_List = std::unique_ptr<double[]>;

// A zero-filled list of n doubles (none for a negative n).
Fit_List New_Doubles(int n);
std::unique_ptr<int[]> New_Ints(int n);
void Free_Array(Fit_List& list);

class CurveFit_Base {
public:
    CurveFit_Base() = default;
    virtual ~CurveFit_Base();
    CurveFit_Base(const CurveFit_Base&) = delete;
    CurveFit_Base& operator=(const CurveFit_Base&) = delete;

    Fit_List dModelMag;
    Fit_List dModelPhs;
    Fit_List dParams;
    int nCurveLen = 0;
    Fit_List dFilterMag;
    int nOrder = 0;
    bool bFitted = false;

    // out receives the na + nb - 1 coefficients of a·b; out may be a or b.
    static void Poly_Mul(const double* a, int na, const double* b, int nb, double* out);
    // N and D (2n + 2 coefficients each) of a chain of order n, D's highest coefficient 1.
    static void Poly_From_Ladder(const double* J, const double* K, const double* C, int n, double* N, double* D);
    // The inertias J[0..n] and stiffnesses K[0..n-1] of the undamped chain whose mobility is
    // N/D (both worked on in place). False, leaving what was found so far, when a divisor is
    // 0 or a result is not finite.
    static bool Ladder_From_Poly(double* N, double* D, int n, double* J, double* K);
    // |H(jω)| and its phase in degrees, evaluated in extended precision.
    static void GetGain(const double* N, const double* D, int n, double w, double& mag, double& phs);

    void Calc_P249_Filter_Curve(const double* frq, int count, double setting);
    void Calc_LowPass_Curve(const double* frq, int count, double* phs_out, double* mag_out, double fc);
    void Add_Filter_Curve();
    void Free_Curves();
    void Free_Filter_Curve();
    void Free_All();
};

// The cut-off frequency of the P2-49 filter setting (Hz).
double P249_Cutoff(double setting);
