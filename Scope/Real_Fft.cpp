// The real forward transform of the FFT worker (see the header).
//
// Each pass is one loop over independent elements, written once as a template over the
// element type: a float, or a vector of 4 or 8 floats (the compiler's vector extension,
// lowered to the processor's vectors). The first pass (stride 1) takes four sub-transforms
// side by side and transposes their outputs; every later pass runs along the stride, whose
// elements lie side by side in both arrays.
#include "Scope/Real_Fft.h"

#include <cmath>
#include <cstring>
#include <utility>

// The vector helpers below are always inlined, never called across a compiled boundary, so
// the vectors they take and give by value change no calling convention.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace spectrum {
namespace {

typedef float v4 __attribute__((vector_size(16)));
typedef float v8 __attribute__((vector_size(32)));

template <class V> [[gnu::always_inline]] inline V load(const float* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V> [[gnu::always_inline]] inline void store(float* p, const V& v) { std::memcpy(p, &v, sizeof v); }

// One radix-4 butterfly of the forward transform on elements of type T, twiddles of type
// W (a float for every element, or one per element): outputs 1 to 3 are multiplied by w1
// to w3.
template <class T, class W>
[[gnu::always_inline]] inline void butterfly4(const T& ar, const T& ai, const T& br, const T& bi, const T& cr,
                                              const T& ci, const T& dr, const T& di, const W& w1r, const W& w1i,
                                              const W& w2r, const W& w2i, const W& w3r, const W& w3i, T* yr, T* yi)
{
    const T apcr = ar + cr, apci = ai + ci, amcr = ar - cr, amci = ai - ci;
    const T bpdr = br + dr, bpdi = bi + di, bmdr = br - dr, bmdi = bi - di;
    yr[0] = apcr + bpdr;
    yi[0] = apci + bpdi;
    // (a - c) - i (b - d), (a + c) - (b + d), (a - c) + i (b - d)
    const T t1r = amcr + bmdi, t1i = amci - bmdr;
    const T t2r = apcr - bpdr, t2i = apci - bpdi;
    const T t3r = amcr - bmdi, t3i = amci + bmdr;
    yr[1] = t1r * w1r - t1i * w1i;
    yi[1] = t1r * w1i + t1i * w1r;
    yr[2] = t2r * w2r - t2i * w2i;
    yi[2] = t2r * w2i + t2i * w2r;
    yr[3] = t3r * w3r - t3i * w3i;
    yi[3] = t3r * w3i + t3i * w3r;
}

// dst[4 e + j] = r[j][e]: the outputs j of four neighbouring sub-transforms e, in the
// order the stride-1 pass writes them.
[[gnu::always_inline]] inline void transpose_store(float* dst, const v4 (&r)[4])
{
    const v4 t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5);
    const v4 t1 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
    const v4 t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5);
    const v4 t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
    store(dst, v4(__builtin_shufflevector(t0, t2, 0, 1, 4, 5)));
    store(dst + 4, v4(__builtin_shufflevector(t0, t2, 2, 3, 6, 7)));
    store(dst + 8, v4(__builtin_shufflevector(t1, t3, 0, 1, 4, 5)));
    store(dst + 12, v4(__builtin_shufflevector(t1, t3, 2, 3, 6, 7)));
}

// The twiddle of p for four elements, then that of p + 1 for four.
[[gnu::always_inline]] inline v8 pair(const float* w, int32_t p)
{
    const float a = w[p], b = w[p + 1];
    return v8{a, a, a, a, b, b, b, b};
}

[[gnu::always_inline]] inline v4 low(const v8& v) { return __builtin_shufflevector(v, v, 0, 1, 2, 3); }
[[gnu::always_inline]] inline v4 high(const v8& v) { return __builtin_shufflevector(v, v, 4, 5, 6, 7); }

// dst[4 e + j] = r[j][e] for a vector of four or eight sub-transforms e.
[[gnu::always_inline]] inline void transpose_store(float* dst, const v8 (&r)[4])
{
    const v4 lo[4] = {low(r[0]), low(r[1]), low(r[2]), low(r[3])};
    const v4 hi[4] = {high(r[0]), high(r[1]), high(r[2]), high(r[3])};
    transpose_store(dst, lo);
    transpose_store(dst + 16, hi);
}

// The butterflies p .. p + width of the stride-1 pass, one per element, their outputs
// transposed into place.
template <class V>
[[gnu::always_inline]] inline void stride1_butterflies(int32_t n1, int32_t p, const float* tw, const float* xr,
                                                       const float* xi, float* yr, float* yi)
{
    V r[4], i[4];
    butterfly4<V, V>(load<V>(xr + p), load<V>(xi + p), load<V>(xr + p + n1), load<V>(xi + p + n1),
                     load<V>(xr + p + 2 * n1), load<V>(xi + p + 2 * n1), load<V>(xr + p + 3 * n1),
                     load<V>(xi + p + 3 * n1), load<V>(tw + p), load<V>(tw + n1 + p), load<V>(tw + 2 * n1 + p),
                     load<V>(tw + 3 * n1 + p), load<V>(tw + 4 * n1 + p), load<V>(tw + 5 * n1 + p), r, i);
    transpose_store(yr + 4 * p, r);
    transpose_store(yi + 4 * p, i);
}

// Elements q .. q + width of one butterfly of a pass of stride s >= 4, twiddles of p.
template <class T>
[[gnu::always_inline]] inline void strided_butterflies(const float* const (&x)[8], float* const (&y)[8], int32_t q,
                                                       const float (&w)[6])
{
    T yr[4], yi[4];
    butterfly4<T, float>(load<T>(x[0] + q), load<T>(x[1] + q), load<T>(x[2] + q), load<T>(x[3] + q),
                         load<T>(x[4] + q), load<T>(x[5] + q), load<T>(x[6] + q), load<T>(x[7] + q), w[0], w[1], w[2],
                         w[3], w[4], w[5], yr, yi);
    for (int j = 0; j < 4; ++j) {
        store(y[2 * j] + q, yr[j]);
        store(y[2 * j + 1] + q, yi[j]);
    }
}

template <>
[[gnu::always_inline]] inline void strided_butterflies<float>(const float* const (&x)[8], float* const (&y)[8],
                                                              int32_t q, const float (&w)[6])
{
    float yr[4], yi[4];
    butterfly4<float, float>(x[0][q], x[1][q], x[2][q], x[3][q], x[4][q], x[5][q], x[6][q], x[7][q], w[0], w[1], w[2],
                             w[3], w[4], w[5], yr, yi);
    for (int j = 0; j < 4; ++j) {
        y[2 * j][q] = yr[j];
        y[2 * j + 1][q] = yi[j];
    }
}

// A radix-4 pass: the sub-transforms of n points at stride s of x (element q of point p at
// q + s p) into y, point 4 p + j of the next pass's sub-transforms (n / 4 points at stride
// 4 s) from output j of butterfly p.
[[gnu::always_inline]] inline void pass4(int32_t n, int32_t s, const float* tw, const float* xr, const float* xi,
                                         float* yr, float* yi)
{
    const int32_t n1 = n / 4;
    const float* w1r = tw;
    const float* w1i = tw + n1;
    const float* w2r = tw + 2 * n1;
    const float* w2i = tw + 3 * n1;
    const float* w3r = tw + 4 * n1;
    const float* w3i = tw + 5 * n1;
    if (s == 1) {
        int32_t p = 0;
        for (; p + 8 <= n1; p += 8) stride1_butterflies<v8>(n1, p, tw, xr, xi, yr, yi);
        for (; p + 4 <= n1; p += 4) stride1_butterflies<v4>(n1, p, tw, xr, xi, yr, yi);
        for (; p < n1; ++p) {
            float r[4], i[4];
            butterfly4<float, float>(xr[p], xi[p], xr[p + n1], xi[p + n1], xr[p + 2 * n1], xi[p + 2 * n1],
                                     xr[p + 3 * n1], xi[p + 3 * n1], w1r[p], w1i[p], w2r[p], w2i[p], w3r[p], w3i[p], r,
                                     i);
            for (int j = 0; j < 4; ++j) {
                yr[4 * p + j] = r[j];
                yi[4 * p + j] = i[j];
            }
        }
        return;
    }
    int32_t p = 0;
    if (s == 4) {
        // Two butterflies' four elements side by side (those of p + 1 follow those of p in x),
        // each with its own twiddles.
        for (; p + 2 <= n1; p += 2) {
            v8 r[4], i[4];
            butterfly4<v8, v8>(load<v8>(xr + 4 * p), load<v8>(xi + 4 * p), load<v8>(xr + 4 * (p + n1)),
                               load<v8>(xi + 4 * (p + n1)), load<v8>(xr + 4 * (p + 2 * n1)), load<v8>(xi + 4 * (p + 2 * n1)),
                               load<v8>(xr + 4 * (p + 3 * n1)), load<v8>(xi + 4 * (p + 3 * n1)), pair(w1r, p), pair(w1i, p),
                               pair(w2r, p), pair(w2i, p), pair(w3r, p), pair(w3i, p), r, i);
            for (int j = 0; j < 4; ++j) {
                store(yr + 16 * p + 4 * j, low(r[j]));
                store(yr + 16 * p + 16 + 4 * j, high(r[j]));
                store(yi + 16 * p + 4 * j, low(i[j]));
                store(yi + 16 * p + 16 + 4 * j, high(i[j]));
            }
        }
    }
    for (; p < n1; ++p) {
        const float w[6] = {w1r[p], w1i[p], w2r[p], w2i[p], w3r[p], w3i[p]};
        const float* const x[8] = {xr + s * p,        xi + s * p,        xr + s * (p + n1),     xi + s * (p + n1),
                                   xr + s * (p + 2 * n1), xi + s * (p + 2 * n1), xr + s * (p + 3 * n1), xi + s * (p + 3 * n1)};
        float* const y[8] = {yr + s * (4 * p),     yi + s * (4 * p),     yr + s * (4 * p + 1), yi + s * (4 * p + 1),
                             yr + s * (4 * p + 2), yi + s * (4 * p + 2), yr + s * (4 * p + 3), yi + s * (4 * p + 3)};
        int32_t q = 0;
        for (; q + 8 <= s; q += 8) strided_butterflies<v8>(x, y, q, w);
        for (; q + 4 <= s; q += 4) strided_butterflies<v4>(x, y, q, w);
        for (; q < s; ++q) strided_butterflies<float>(x, y, q, w);
    }
}

// The last pass of sub-transforms of 2 points at stride s, in place.
[[gnu::always_inline]] inline void pass2(int32_t s, float* xr, float* xi)
{
    int32_t q = 0;
    for (; q + 8 <= s; q += 8)
        for (float* x : {xr, xi}) {
            const v8 a = load<v8>(x + q), b = load<v8>(x + q + s);
            store(x + q, v8(a + b));
            store(x + q + s, v8(a - b));
        }
    for (; q + 4 <= s; q += 4)
        for (float* x : {xr, xi}) {
            const v4 a = load<v4>(x + q), b = load<v4>(x + q + s);
            store(x + q, v4(a + b));
            store(x + q + s, v4(a - b));
        }
    for (; q < s; ++q)
        for (float* x : {xr, xi}) {
            const float a = x[q], b = x[q + s];
            x[q] = a + b;
            x[q + s] = a - b;
        }
}

// Bins k of the real sequence from the transform Z of its even and odd samples as one
// complex sequence: with A = Z[k] and B = conj(Z[m - k]), X[k] = (A + B) / 2 - i W^k (A - B)
// / 2, W = exp(-2 pi i / n).
template <class T>
[[gnu::always_inline]] inline void split_bins(const T& ar, const T& ai, const T& br, const T& bi, const T& cs,
                                              const T& sn, T& xr, T& xi)
{
    const T er = T(0.5f * (ar + br)), ei = T(0.5f * (ai + bi));
    const T orr = T(0.5f * (ar - br)), oi = T(0.5f * (ai - bi));
    xr = er - sn * orr + cs * oi;
    xi = ei - sn * oi - cs * orr;
}

[[gnu::always_inline]] inline v8 reversed(const v8& v) { return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0); }
[[gnu::always_inline]] inline v4 reversed(const v4& v) { return __builtin_shufflevector(v, v, 3, 2, 1, 0); }

[[gnu::always_inline]] inline void post(int32_t m, const float* zr, const float* zi, const float* cs, const float* sn,
                                        float* out)
{
    out[0] = zr[0] + zi[0];
    out[1] = 0.0f;
    out[2 * m] = zr[0] - zi[0];
    out[2 * m + 1] = 0.0f;
    int32_t k = 1;
    for (; k + 7 <= m - 1; k += 8) {
        v8 xr, xi;
        split_bins<v8>(load<v8>(zr + k), load<v8>(zi + k), reversed(load<v8>(zr + m - k - 7)),
                       -reversed(load<v8>(zi + m - k - 7)), load<v8>(cs + k), load<v8>(sn + k), xr, xi);
        store(out + 2 * k, v8(__builtin_shufflevector(xr, xi, 0, 8, 1, 9, 2, 10, 3, 11)));
        store(out + 2 * k + 8, v8(__builtin_shufflevector(xr, xi, 4, 12, 5, 13, 6, 14, 7, 15)));
    }
    for (; k + 3 <= m - 1; k += 4) {
        v4 xr, xi;
        split_bins<v4>(load<v4>(zr + k), load<v4>(zi + k), reversed(load<v4>(zr + m - k - 3)),
                       -reversed(load<v4>(zi + m - k - 3)), load<v4>(cs + k), load<v4>(sn + k), xr, xi);
        store(out + 2 * k, v4(__builtin_shufflevector(xr, xi, 0, 4, 1, 5)));
        store(out + 2 * k + 4, v4(__builtin_shufflevector(xr, xi, 2, 6, 3, 7)));
    }
    for (; k < m; ++k) split_bins<float>(zr[k], zi[k], zr[m - k], -zi[m - k], cs[k], sn[k], out[2 * k], out[2 * k + 1]);
}

// The even and odd samples as the real and imaginary parts of m points.
[[gnu::always_inline]] inline void deinterleave(const float* in, int32_t m, float* zr, float* zi)
{
    int32_t k = 0;
    for (; k + 8 <= m; k += 8) {
        const v8 a = load<v8>(in + 2 * k), b = load<v8>(in + 2 * k + 8);
        store(zr + k, v8(__builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14)));
        store(zi + k, v8(__builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15)));
    }
    for (; k < m; ++k) {
        zr[k] = in[2 * k];
        zi[k] = in[2 * k + 1];
    }
}

// The passes of m points (m = 1 or 8) as the general run makes them: a radix-4 pass of
// stride 1 for m = 8, then a radix-2 pass.
template <int32_t M>
[[gnu::always_inline]] inline void run_small(const float* in, float* out, const float* tw, const float* cs,
                                             const float* sn, float* xr, float* xi, float* yr, float* yi)
{
    deinterleave(in, M, xr, xi);
    if constexpr (M >= 4) {
        pass4(M, 1, tw, xr, xi, yr, yi);
        std::swap(xr, yr);
        std::swap(xi, yi);
    }
    if constexpr (M == 2 || M == 8) pass2(M / 2, xr, xi);
    post(M, xr, xi, cs, sn, out);
}

} // namespace

void Real_Fft_Run(const float* in, float* out, int32_t m, const Real_Fft::Pass* passes, size_t count, bool radix2,
                  const float* tw, const float* cs, const float* sn, float* xr, float* xi, float* yr, float* yi);

// The whole transform in one function, made twice by the compiler where it can choose
// among them at run time: for processors with 256-bit vectors and for every other x86-64
// one (the same operations on each element, so the same bins).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void Real_Fft_Run(const float* in, float* out, int32_t m, const Real_Fft::Pass* passes, size_t count, bool radix2,
                  const float* tw, const float* cs, const float* sn, float* xr, float* xi, float* yr, float* yi)
{
    deinterleave(in, m, xr, xi);
    for (size_t i = 0; i < count; ++i) {
        pass4(passes[i].n, passes[i].s, tw + passes[i].tw, xr, xi, yr, yi);
        std::swap(xr, yr);
        std::swap(xi, yi);
    }
    if (radix2) pass2(m / 2, xr, xi);
    post(m, xr, xi, cs, sn, out);
}

Real_Fft::Real_Fft(int32_t n) : n_(n), m_(n / 2)
{
    if (m_ < 1) return;
    const double two_pi = 2.0 * 3.14159265358979323846;
    int32_t len = m_, stride = 1;
    while (len >= 4) {
        const int32_t n1 = len / 4;
        passes_.push_back({len, stride, tw_.size()});
        tw_.resize(tw_.size() + 6 * size_t(n1));
        float* t = tw_.data() + passes_.back().tw;
        for (int32_t p = 0; p < n1; ++p)
            for (int j = 1; j <= 3; ++j) {
                const double a = -two_pi * double(j * int64_t(p)) / double(len);
                t[(2 * (j - 1)) * n1 + p] = float(std::cos(a));
                t[(2 * (j - 1) + 1) * n1 + p] = float(std::sin(a));
            }
        len /= 4;
        stride *= 4;
    }
    radix2_ = len == 2;
    cos_.resize(size_t(m_));
    sin_.resize(size_t(m_));
    for (int32_t k = 0; k < m_; ++k) {
        const double a = two_pi * double(k) / double(n_);
        cos_[size_t(k)] = float(std::cos(a));
        sin_[size_t(k)] = float(std::sin(a));
    }
    for (auto* v : {&xr_, &xi_, &yr_, &yi_}) v->assign(size_t(m_), 0.0f);
}

void Real_Fft::Forward(const float* in, std::complex<float>* out)
{
    if (n_ < 1) return;
    if (m_ < 1) {
        out[0] = {in[0], 0.0f};
        return;
    }
    // A complex<float> is laid out as its real and imaginary float, one after the other.
    float* const o = reinterpret_cast<float*>(out);
    // The shortest transforms here, their sizes known to the compiler: straight-line code,
    // without the call into the passes and the loops' set-up, which would cost them more
    // than their arithmetic.
    switch (m_) {
    case 1: return run_small<1>(in, o, tw_.data(), cos_.data(), sin_.data(), xr_.data(), xi_.data(), yr_.data(), yi_.data());
    case 2: {
        // Four samples: the butterfly itself (bin 1 without the product by cos(pi / 2),
        // which float holds as 6e-17 rather than 0).
        const float a = in[0] + in[2], b = in[1] + in[3];
        out[0] = {a + b, 0.0f};
        out[1] = {in[0] - in[2], in[3] - in[1]};
        out[2] = {a - b, 0.0f};
        return;
    }
    case 4: {
        // Eight samples: the one radix-4 butterfly and the split, on values in registers.
        const float* w = tw_.data();
        float yr[4], yi[4];
        butterfly4<float, float>(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], w[0], w[1], w[2], w[3], w[4],
                                 w[5], yr, yi);
        o[0] = yr[0] + yi[0];
        o[1] = 0.0f;
        o[8] = yr[0] - yi[0];
        o[9] = 0.0f;
        for (int k = 1; k < 4; ++k) split_bins<float>(yr[k], yi[k], yr[4 - k], -yi[4 - k], cos_[size_t(k)], sin_[size_t(k)], o[2 * k], o[2 * k + 1]);
        return;
    }
    case 8: return run_small<8>(in, o, tw_.data(), cos_.data(), sin_.data(), xr_.data(), xi_.data(), yr_.data(), yi_.data());
    default: break;
    }
    Real_Fft_Run(in, o, m_, passes_.data(), passes_.size(), radix2_, tw_.data(),
                 cos_.data(), sin_.data(), xr_.data(), xi_.data(), yr_.data(), yi_.data());
}

} // namespace spectrum
