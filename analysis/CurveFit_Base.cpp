// The chain model's polynomials, their evaluation and the P2-49 low-pass curve.
#include "analysis/CurveFit_Base.h"

#include "app/ErrMsg.h"
#include "app/Num_Utils.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kTwoPi = 6.28318530717959;

constexpr double kP249_Table[32] = {2500, 2250, 2100, 2000, 1800, 1600, 1500, 1400, 1300, 1200, 1100,
                                    1000, 950,  900,  850,  800,  750,  700,  650,  600,  550,  500,
                                    450,  400,  350,  300,  250,  200,  175,  150,  125,  100};

} // namespace

Fit_List New_Doubles(int n)
{
    return Fit_List(new double[size_t(n > 0 ? n : 0)]());
}

std::unique_ptr<int[]> New_Ints(int n)
{
    return std::unique_ptr<int[]>(new int[size_t(n > 0 ? n : 0)]());
}

void Free_Array(Fit_List& list)
{
    list.reset();
}

double P249_Cutoff(double setting)
{
    int index = 0;
    if (setting >= 32)
        index = 31;
    else if (setting > 0)   // a negative setting (and NaN) has no entry: the first one
        index = int(std::trunc(setting));
    return kP249_Table[index];
}

CurveFit_Base::~CurveFit_Base()
{
    Free_All();
}

void CurveFit_Base::Poly_Mul(const double* a, int na, const double* b, int nb, double* out)
{
    if (na <= 0 || nb <= 0) return;
    std::vector<double> work(static_cast<size_t>(na + nb - 1));
    for (int i = 0; i < na + nb - 1; ++i) {
        double s = 0;
        for (int j = std::max(0, i - nb + 1); j <= std::min(i, na - 1); ++j) s += a[j] * b[i - j];
        work[i] = s;
    }
    for (size_t i = 0; i < work.size(); ++i) out[i] = work[i];
}

void CurveFit_Base::Poly_From_Ladder(const double* J, const double* K, const double* C, int n, double* N, double* D)
{
    const int len = 2 * n + 2;
    std::vector<double> n_cur(static_cast<size_t>(len), 0.0), d_cur(static_cast<size_t>(len), 0.0), t1(static_cast<size_t>(len)), t2(static_cast<size_t>(len));
    n_cur[0] = 1;
    d_cur[1] = J[n];
    int cur = 2;
    for (int k = n - 1; k >= 0; --k) {
        const double z[3] = {K[k], C[k], J[k]};            // K + C·s + J·s²
        const double jz[3] = {0, J[k] * K[k], J[k] * C[k]};  // J·s·(K + C·s)
        const double kc[3] = {K[k], C[k], 0};               // K + C·s
        const double s1[3] = {0, 1, 0};                     // s
        // D' = z·D + jz·N
        Poly_Mul(z, 3, d_cur.data(), cur, t1.data());
        Poly_Mul(jz, 3, n_cur.data(), cur, t2.data());
        std::vector<double> d_new(static_cast<size_t>(cur + 2));
        for (int t = 0; t < cur + 2; ++t) d_new[t] = t1[t] + t2[t];
        // N' = s·D + kc·N
        Poly_Mul(s1, 3, d_cur.data(), cur, t1.data());
        Poly_Mul(kc, 3, n_cur.data(), cur, t2.data());
        for (int t = 0; t < cur + 2; ++t) n_cur[t] = t1[t] + t2[t];
        for (int t = 0; t < cur + 2; ++t) d_cur[t] = d_new[t];
        cur += 2;
    }
    const double top = d_cur[len - 1];
    for (int t = 0; t < len; ++t) N[t] = top == 0 ? 0 : n_cur[t] / top;
    for (int t = 0; t < len; ++t) D[t] = top == 0 ? 0 : d_cur[t] / top;
}

bool CurveFit_Base::Ladder_From_Poly(double* N, double* D, int n, double* J, double* K)
{
    int top = 2 * n + 1;
    std::vector<double> A(static_cast<size_t>(2 * n + 2)), B(static_cast<size_t>(2 * n + 2)), P(static_cast<size_t>(2 * n + 3));
    auto finite = [](double v) { return std::isfinite(v); };
    for (int c = 0; c < n; ++c) {
        if (D[top] == 0) return false;
        for (int t = 0; t <= top; ++t) {
            A[t] = N[t] / D[top];
            B[t] = D[t] / D[top];
        }
        if (A[top - 1] == 0) return false;
        const double q = 1 / A[top - 1];
        if (!finite(q)) return false;
        J[c] = q;
        P[0] = 0;
        for (int t = 1; t <= top + 1; ++t) P[t] = q * A[t - 1];
        for (int t = 0; t <= top - 2; ++t) D[t] = B[t] - P[t];
        const double r = D[top - 2] / A[top - 1];
        if (r == 0 || !finite(r)) return false;
        K[c] = r;
        top -= 2;
        P[0] = 0;
        for (int t = 1; t <= top; ++t) P[t] = D[t - 1];
        for (int t = 0; t <= top - 1; ++t) N[t] = A[t] - P[t] / r;
    }
    if (N[0] == 0) return false;
    J[n] = D[1] / N[0];
    return finite(J[n]);
}

void CurveFit_Base::GetGain(const double* N, const double* D, int n, double w, double& mag, double& phs)
{
    try {
        if (w == 0) {
            mag = 1;
            phs = 0;
            return;
        }
        long double p = 1, n_re = 0, n_im = 0, d_re = 0, d_im = 0;
        const long double lw = w;
        for (int k = 0; k <= 2 * n + 1; ++k) {
            if (k & 2) p = -p;
            if (k % 2 == 0) {
                n_re += p * N[k];
                d_re += p * D[k];
            } else {
                n_im += p * N[k];
                d_im += p * D[k];
            }
            p = std::fabs(p) * lw;
        }
        const long double m = d_re * d_re + d_im * d_im;
        if (m == 0) {
            mag = 0;
            phs = 0;
            return;
        }
        const long double h_re = (n_re * d_re + n_im * d_im) / m;
        const long double h_im = (n_im * d_re - n_re * d_im) / m;
        mag = double(std::sqrt(h_re * h_re + h_im * h_im));
        phs = Safe_Atan2(double(h_im), double(h_re)) / kTwoPi * 360;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::Split);
        throw;
    } catch (...) {
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::Split);
        throw;
    }
}

void CurveFit_Base::Calc_P249_Filter_Curve(const double* frq, int count, double setting)
{
    Free_Filter_Curve();
    const double fc = P249_Cutoff(setting);
    dFilterMag = New_Doubles(count);
    Fit_List phs = New_Doubles(count);
    Calc_LowPass_Curve(frq, count, phs.get(), dFilterMag.get(), fc);
}

void CurveFit_Base::Calc_LowPass_Curve(const double* frq, int count, double* phs_out, double* mag_out, double fc)
{
    const double wc = kTwoPi * fc;
    const double N[2] = {wc, 0}, D[2] = {wc, 1};
    for (int i = 0; i < count; ++i) {
        double m = 0, p = 0;
        GetGain(N, D, 0, kTwoPi * frq[i], m, p);
        mag_out[i] = 20 * std::log10(m);
        phs_out[i] = p;
    }
    nCurveLen = count;
}

void CurveFit_Base::Add_Filter_Curve()
{
    if (!dModelMag || !dFilterMag) return;
    for (int i = 0; i < nCurveLen; ++i) dModelMag[i] += dFilterMag[i];
}

void CurveFit_Base::Free_Curves()
{
    Free_Array(dModelMag);
    Free_Array(dModelPhs);
    Free_Array(dParams);
}

void CurveFit_Base::Free_Filter_Curve()
{
    Free_Array(dFilterMag);
}

void CurveFit_Base::Free_All()
{
    Free_Curves();
    Free_Filter_Curve();
}
