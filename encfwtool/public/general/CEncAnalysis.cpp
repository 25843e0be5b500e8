// The quadratic fit. X^T is never stored: it is X read by columns.
#include "public/general/CEncAnalysis.h"

#include <cstddef>
#include <limits>

CEncAnalysis::CEncAnalysis() : X_(static_cast<std::size_t>(kMaxSamples) * 3), P_(static_cast<std::size_t>(kMaxSamples) * 3) {}

CEncAnalysis::~CEncAnalysis() = default;

void CEncAnalysis::QuadraticFit(const int32_t* x, const int32_t* y, int n, double* c)
{
    if (!x || !y || !c || n < 1 || n > kMaxSamples) return;

    for (int i = 0; i < n; ++i) {
        const double xi = static_cast<double>(x[i]);   // the square in double: 50,000^2 overflows 32 bits
        X_[i * 3 + 0] = 1.0;
        X_[i * 3 + 1] = xi;
        X_[i * 3 + 2] = xi * xi;
    }

    double dot[3][3];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            double s = 0.0;
            for (int i = 0; i < n; ++i) s += X_[i * 3 + k] * X_[i * 3 + j];
            dot[k][j] = s;
        }
    double dot_T[3][3];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) dot_T[k][j] = dot[j][k];

    const double (&a)[3][3] = dot_T;
    const double det = a[0][0] * a[1][1] * a[2][2] + a[0][1] * a[1][2] * a[2][0] + a[0][2] * a[1][0] * a[2][1]
                     - a[0][2] * a[1][1] * a[2][0] - a[0][0] * a[1][2] * a[2][1] - a[0][1] * a[1][0] * a[2][2];
    if (det == 0.0) {
        // No unique fit; dividing by the determinant would give infinities or NaN by
        // chance of the data, so the result says it plainly.
        c[0] = c[1] = c[2] = std::numeric_limits<double>::quiet_NaN();
        return;
    }

    // The matrix is symmetric, so its cofactor matrix is its adjugate.
    double inv_dot[3][3];
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, s1 = (s + 1) % 3, s2 = (s + 2) % 3;
            inv_dot[r][s] = (a[r1][s1] * a[r2][s2] - a[r1][s2] * a[r2][s1]) / det;
        }

    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < n; ++i) {
            double s = 0.0;
            for (int j = 0; j < 3; ++j) s += inv_dot[k][j] * X_[i * 3 + j];
            P_[k * kMaxSamples + i] = s;
        }

    for (int k = 0; k < 3; ++k) {
        double s = 0.0;
        for (int i = 0; i < n; ++i) s += static_cast<double>(y[i]) * P_[k * kMaxSamples + i];
        c[k] = s;
    }
}
