// Least-squares fit of y = c0 + c1 x + c2 x^2 to up to 2,400 integer sample pairs through
// the normal equations. The work arrays are allocated once, at their largest size, so a
// fit allocates nothing.
#pragma once
#include <cstdint>
#include <vector>

class CEncAnalysis {
public:
    static constexpr int kMaxSamples = 2400;

    CEncAnalysis();
    virtual ~CEncAnalysis();

    // Writes c[0..2]. An n outside 1 to kMaxSamples or a null array writes nothing; a
    // singular normal matrix (fewer than three distinct x) gives NaN coefficients.
    void QuadraticFit(const int32_t* x, const int32_t* y, int n, double* c);

private:
    std::vector<double> X_;   // design matrix, n rows of (1, x, x^2)
    std::vector<double> P_;   // (X^T X)^-1 X^T, 3 rows of n
};
