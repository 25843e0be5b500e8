#include "Notch_Design.h"

#include <cmath>

namespace plantsim {

namespace {

// The bilinear (Tustin) image of (s^2 + 2 k wc s + wc^2) / (s^2 + 2 zeta wc s + wc^2), written
// so that the response needs only the products q0*q2 .. q0*q5. Single precision throughout,
// as the drive computes it; tan and the second root use double.
void design(uint32_t a, uint32_t b, uint32_t c, float T, NotchSection& out)
{
    float* q = out.q;
    if (b == 0) {
        // Switched off: numerator and denominator coincide, so the response is 1 everywhere.
        const float w = float(2.0 * kPi * double(a));
        const float e = (T * w) * (T * w) + 4.0f;
        q[0] = w * T / e;
        q[1] = e / e;
        q[2] = 0.0f;
        q[3] = 0.0f;
        q[4] = 4.0f * T * w;
        q[5] = q[4];
        return;
    }

    const float zeta0 = float(1.1 - 0.1 * double(c)); // a larger code, a narrower notch
    const float wn = float(double(2u * a) * kPi);
    const float two_over_T = 2.0f / T;
    const float wp = float(double(two_over_T) * std::tan(double(wn * T / 2.0f))); // pre-warped centre

    const float g = float(std::pow(10.0, -0.07071067812 * double(b)));
    const float o = 1.0f - g;
    const float diff = float(double(g) - std::pow(10.0, -double(b) / 10.0));
    const float s = std::sqrt((zeta0 * diff) * (zeta0 * diff) + o * diff);
    const float rho = float(std::sqrt(double(1.0f + 2.0f * zeta0 * (zeta0 * diff - s) / o)));
    const float w2 = float(double(two_over_T) * std::tan(double(rho * wn * T / 2.0f)));
    // Damping recomputed from the warped band edges so that the warped notch keeps its width.
    const float zeta_w = float(0.5 * double(std::sqrt(o / diff)) * double(wp / w2 - w2 / wp));

    float wc = wn;
    float zeta = zeta0;
    if (a >= 200) {
        wc = wp;
        zeta = zeta_w;
    }
    const float k = float(double(zeta) / std::pow(10.0, double(b) / 20.0));

    const float y = T * wc;
    const float B = y * y + 4.0f + 4.0f * zeta * y;
    q[0] = y / B;
    q[1] = (y * y + 4.0f + 4.0f * k * y) / B;
    q[2] = 8.0f * zeta;
    q[3] = 8.0f * k;
    q[4] = 4.0f * y;
    q[5] = q[4];

    if (a < 150) {
        // Low centres store a rescaled section; the products with q0 stay the same.
        q[0] *= 0.5f;
        q[2] *= 2.0f;
        q[3] *= 2.0f;
        q[4] *= 2.0f;
        q[5] = q[4];
    }
}

} // namespace

int32_t Notch_Design(uint32_t frequency_hz, uint32_t depth_db, uint32_t width_code, float T, NotchSection* out)
{
    try {
        design(frequency_hz, depth_db, width_code, T, *out);
        return kNotchDone;
    } catch (const std::exception& e) {
        report_exception(e);
        return kNotchFailed;
    }
}

ArrayXcd Notch_Response(const NotchSection& s, const ArrayXcd& zi)
{
    const double q0 = s.q[0];
    const double q1 = s.q[1];
    const double n1 = q0 * double(s.q[3]);
    const double n0 = q0 * double(s.q[5]);
    const double d1 = q0 * double(s.q[2]);
    const double d0 = q0 * double(s.q[4]);
    if (q1 == 1.0 && n1 == d1 && n0 == d0) {
        // Numerator and denominator are the same polynomial (a notch switched off, or a centre
        // of 0 Hz): the response is exactly 1, not a quotient that rounds near it.
        return ArrayXcd::Constant(zi.size(), cd(1.0));
    }
    const ArrayXcd d = cd(1.0) - zi;
    const ArrayXcd dd = d * d;
    return (cd(q1) * dd + cd(n1) * d * zi + cd(n0) * zi) / (dd + cd(d1) * d * zi + cd(d0) * zi);
}

} // namespace plantsim
