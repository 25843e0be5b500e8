// The reduced two-inertia chain with its parameters and curve, and the rigid-body curve.
#include "analysis/Checked_Math.h"
#include "analysis/CurveFit_JtotalCurve.h"
#include "analysis/CurveFit_PhysicalParameterCalSpectrum.h"

#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.28318530717959;

int to_units(const Fit_List& list, int size, int i, double scale)
{
    if (!list || i < 0 || i >= size) return 1;
    const int d = int(float(std::log10(scale)));
    const double b = std::trunc(checked_pow(10, d));
    const double v = std::trunc(b * list[i] + 0.5) / b;
    const double y = scale * v;
    if (!(y >= 1)) return 1;   // below 1, or not a number
    if (y >= double(INT_MAX)) return INT_MAX;
    return int(y);
}

} // namespace

void PhysicalPara::Set_Size(int n)
{
    Free_Storage();
    if (n < 0) n = 0;
    JL = New_Doubles(n + 1);
    Kf = New_Doubles(n);
    Cf = New_Doubles(n);
    nSize = n;
}

void PhysicalPara::Free_Storage()
{
    Free_Array(JL);
    Free_Array(Kf);
    Free_Array(Cf);
    nSize = 0;
}

int PhysicalPara::Get_JL_Units(int i) const { return to_units(JL, nSize + 1, i, 1000000); }
int PhysicalPara::Get_Kf_Units(int i) const { return to_units(Kf, nSize, i, 10); }
int PhysicalPara::Get_Cf_Units(int i) const { return to_units(Cf, nSize, i, 10000); }

void CurveFit_PhysicalParameterCalSpectrum::Calc_Physical_Para(const double* params, int n, int count, const double* frq)
{
    if (n < nPhysOrder || !params) return;
    Free_Curves();
    dModelMag = New_Doubles(count);
    dModelPhs = New_Doubles(count);
    dParams = New_Doubles(3 * n + 1);
    for (int i = 0; i < 3 * n + 1; ++i) dParams[i] = params[i];
    nOrder = n;
    Para.Set_Size(nPhysOrder);
    Reduce_Order(dParams.get(), n, nPhysOrder, Para.Cf.get(), Para.Kf.get(), Para.JL.get());
    Calc_Spectrum(Para.JL.get(), Para.Kf.get(), dModelPhs.get(), dModelMag.get(), count, frq, nPhysOrder, Para.Cf.get());
    bFitted = true;
}

void CurveFit_PhysicalParameterCalSpectrum::Reduce_Order(const double* params, int a, int b, double* cf, double* kf,
                                                        double* jl)
{
    const double* J = params;
    const double* K = params + a + 1;
    const double* C = params + 2 * a + 1;
    if (b > a) return;
    if (b == a) {
        for (int i = 0; i <= a; ++i) jl[i] = J[i];
        for (int i = 0; i < a; ++i) kf[i] = K[i], cf[i] = C[i];
        return;
    }
    double s = 0;
    for (int i = 0; i <= a - b; ++i) s += J[i];
    jl[0] = s;
    for (int i = 1; i <= b; ++i) jl[i] = J[a - b + i];
    for (int i = 0; i < b; ++i) {
        kf[i] = K[a - b + i];
        cf[i] = C[a - b + i];
    }
}

void CurveFit_PhysicalParameterCalSpectrum::Calc_Spectrum(const double* jl, const double* kf, double* phs, double* mag,
                                                         int count, const double* frq, int b, const double* cf)
{
    std::vector<double> N(static_cast<size_t>(2 * b + 2)), D(static_cast<size_t>(2 * b + 2));
    Poly_From_Ladder(jl, kf, cf, b, N.data(), D.data());
    for (int i = 0; i < count; ++i) {
        double m = 0, p = 0;
        GetGain(N.data(), D.data(), b, kTwoPi * frq[i], m, p);
        mag[i] = 20 * std::log10(m);
        phs[i] = p;
    }
    nCurveLen = count;
}

void CurveFit_JtotalCurve::Calc_Jtotal_Curve(int p249, const double* frq, int count, double factor, double inertia)
{
    Calc_P249_Filter_Curve(frq, count, p249);
    Free_Curves();
    dModelMag = New_Doubles(count);
    dModelPhs = New_Doubles(count);
    Calc_Rigid_Curve(frq, count, dModelPhs.get(), dModelMag.get(), factor, inertia);
    Add_Filter_Curve();
}

void CurveFit_JtotalCurve::Calc_Rigid_Curve(const double* frq, int count, double* phs, double* mag, double factor,
                                            double inertia)
{
    const double N[2] = {1, 0}, D[2] = {0, factor * inertia};
    for (int i = 0; i < count; ++i) {
        double m = 0, p = 0;
        GetGain(N, D, 0, kTwoPi * frq[i], m, p);
        mag[i] = 20 * std::log10(m);
        phs[i] = p;
    }
}
