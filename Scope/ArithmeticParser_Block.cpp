// The formula engine's block evaluation: the unfused program run one operator at a time
// over blocks of samples in loops the compiler vectorises, pow(x, 2) and the hypot shape
// decided a block at a time (with the processor's vector extensions where it has them),
// and the samples whose block result cannot be vouched for evaluated again one by one.
#include "Scope/ArithmeticParser.h"
#include "Scope/ArithmeticParser_Local.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace arith_local;

// ---- block evaluation ----

namespace {

// Samples per block: the slots of a short formula stay in the first-level cache.
constexpr int32_t kFormulaBlock = 256;

// 0 for a finite r, NaN for a NaN or an infinity: added to a sample's mark, which then
// stays 0 only while each of its results is finite (a sum the compiler vectorises).
inline double not_finite_mark(double r)
{
    return r - r;
}

constexpr double kMarked = std::numeric_limits<double>::quiet_NaN();

// x*x of a block and what square_of finds of it, for every sample at once: sure_not 0 for
// Square::Sure, ask 1 for Square::Ask, and for Square::Either the neighbour alt that pow may
// give instead (p plus or minus its ulp: p is no power of two there). Dekker's product
// gives the rounding error, exactly as a fused multiply-add (which the baseline
// instruction set lacks) would. The power of two at or below p (p's exponent bits) times
// 2^-52 is p's ulp; outside 2^-823 .. 2^777, at a power of two and for NaN square_of gives
// Square::Ask.
void block_square_sure(const double* __restrict x, double* __restrict d, double* __restrict sure_not,
                       double* __restrict alt, double* __restrict ask)
{
#if defined(__SSE2__)
    // In vectors of two (the compiler's own loop would branch on the masks).
    const __m128d split = _mm_set1_pd(134217729.0), one = _mm_set1_pd(1.0), twice = _mm_set1_pd(2.0);
    const __m128d expo = _mm_castsi128_pd(_mm_set1_epi64x(0x7FF0000000000000)), sign = _mm_set1_pd(-0.0);
    const __m128d low = _mm_set1_pd(0x1p-823), high = _mm_set1_pd(0x1p777), ulp_of = _mm_set1_pd(0x1p-52),
                  near = _mm_set1_pd(0.4375);
    for (int32_t i = 0; i < kFormulaBlock; i += 2) {
        const __m128d v = _mm_loadu_pd(x + i);
        const __m128d p = _mm_mul_pd(v, v);
        const __m128d c = _mm_mul_pd(split, v);
        const __m128d hi = _mm_sub_pd(c, _mm_sub_pd(c, v));
        const __m128d lo = _mm_sub_pd(v, hi);
        const __m128d e = _mm_add_pd(_mm_add_pd(_mm_sub_pd(_mm_mul_pd(hi, hi), p), _mm_mul_pd(_mm_mul_pd(twice, hi), lo)),
                                     _mm_mul_pd(lo, lo));
        const __m128d pw = _mm_and_pd(p, expo);
        const __m128d ulp = _mm_mul_pd(ulp_of, pw);
        const __m128d known = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(pw, low), _mm_cmple_pd(pw, high)), _mm_cmpneq_pd(p, pw));
        const __m128d sure = _mm_and_pd(known, _mm_cmple_pd(_mm_andnot_pd(sign, e), _mm_mul_pd(near, ulp)));
        _mm_storeu_pd(d + i, p);
        _mm_storeu_pd(sure_not + i, _mm_andnot_pd(sure, one));
        _mm_storeu_pd(alt + i, _mm_add_pd(p, _mm_or_pd(_mm_and_pd(sign, e), ulp)));   // ulp with e's sign
        _mm_storeu_pd(ask + i, _mm_andnot_pd(known, one));
    }
#else
    for (int32_t i = 0; i < kFormulaBlock; ++i) {
        const double v = x[i];
        const double p = v * v;
        const double c = 134217729.0 * v;   // 2^27 + 1
        const double hi = c - (c - v);
        const double lo = v - hi;
        const double e = ((hi * hi - p) + 2.0 * hi * lo) + lo * lo;
        // The power of two at or below p: its ulp is that times 2^-52. Outside 2^-823 ..
        // 2^777, at a power of two and for NaN square_of gives Square::Ask.
        const double pw = std::bit_cast<double>(std::bit_cast<uint64_t>(p) & 0x7FF0000000000000u);
        const double ulp = 0x1p-52 * pw;
        const bool known = pw >= 0x1p-823 && pw <= 0x1p777 && p != pw;
        d[i] = p;
        sure_not[i] = known && std::fabs(e) <= 0.4375 * ulp ? 0.0 : 1.0;
        alt[i] = p + std::copysign(ulp, e);
        ask[i] = known ? 0.0 : 1.0;
    }
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
#define FORMULA_BLOCK_FMA 1
// block_square_sure in vectors of four with the fused multiply-add's exact rounding error,
// for processors that have both.
struct Square4 {
    __m256d p, sure_not, alt, ask;
};

__attribute__((target("avx2,fma"), always_inline)) inline Square4 square4(__m256d v)
{
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d expo = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FF0000000000000)), sign = _mm256_set1_pd(-0.0);
    const __m256d p = _mm256_mul_pd(v, v);
    const __m256d e = _mm256_fmsub_pd(v, v, p);
    const __m256d pw = _mm256_and_pd(p, expo);
    const __m256d ulp = _mm256_mul_pd(_mm256_set1_pd(0x1p-52), pw);
    const __m256d known = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(pw, _mm256_set1_pd(0x1p-823), _CMP_GE_OQ),
                                                      _mm256_cmp_pd(pw, _mm256_set1_pd(0x1p777), _CMP_LE_OQ)),
                                        _mm256_cmp_pd(p, pw, _CMP_NEQ_UQ));
    const __m256d sure = _mm256_and_pd(
        known, _mm256_cmp_pd(_mm256_andnot_pd(sign, e), _mm256_mul_pd(_mm256_set1_pd(0.4375), ulp), _CMP_LE_OQ));
    return {p, _mm256_andnot_pd(sure, one), _mm256_add_pd(p, _mm256_or_pd(_mm256_and_pd(sign, e), ulp)),
            _mm256_andnot_pd(known, one)};
}

__attribute__((target("avx2,fma"))) void block_square_sure_fma(const double* __restrict x, double* __restrict d,
                                                                double* __restrict sure_not, double* __restrict alt,
                                                                double* __restrict ask)
{
    for (int32_t i = 0; i < kFormulaBlock; i += 4) {
        const Square4 q = square4(_mm256_loadu_pd(x + i));
        _mm256_storeu_pd(d + i, q.p);
        _mm256_storeu_pd(sure_not + i, q.sure_not);
        _mm256_storeu_pd(alt + i, q.alt);
        _mm256_storeu_pd(ask + i, q.ask);
    }
}

// block_hypot's roots and marks in one pass.
__attribute__((target("avx2,fma"))) void block_hypot_fma(const double* __restrict x, const double* __restrict y,
                                                          double* __restrict d, double* __restrict bad)
{
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    for (int32_t i = 0; i < kFormulaBlock; i += 4) {
        const Square4 qx = square4(_mm256_loadu_pd(x + i));
        const Square4 qy = square4(_mm256_loadu_pd(y + i));
        const __m256d sum = _mm256_add_pd(qy.p, qx.p);
        const __m256d root = _mm256_sqrt_pd(sum);
        // One square of two candidates: decided when the root with the other one is the same.
        // Both of two: left to pow_square_sum.
        const __m256d either = _mm256_add_pd(qx.sure_not, qy.sure_not);
        const __m256d other = _mm256_add_pd(_mm256_blendv_pd(qy.p, qy.alt, _mm256_cmp_pd(qy.sure_not, zero, _CMP_NEQ_OQ)),
                                            _mm256_blendv_pd(qx.p, qx.alt, _mm256_cmp_pd(qx.sure_not, zero, _CMP_NEQ_OQ)));
        const __m256d decided = _mm256_or_pd(_mm256_cmp_pd(either, zero, _CMP_EQ_OQ),
                                             _mm256_and_pd(_mm256_cmp_pd(either, one, _CMP_EQ_OQ),
                                                           _mm256_cmp_pd(_mm256_sqrt_pd(other), root, _CMP_EQ_OQ)));
        _mm256_storeu_pd(d + i, root);
        const __m256d mark = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(qx.ask, qy.ask), _mm256_andnot_pd(decided, one)),
                                           _mm256_sub_pd(sum, sum));
        _mm256_storeu_pd(bad + i, _mm256_add_pd(_mm256_loadu_pd(bad + i), mark));
    }
}
#endif

using Square_Block = void (*)(const double*, double*, double*, double*, double*);

std::atomic<bool> g_baselineOnly{false};

Square_Block square_block()
{
#ifdef FORMULA_BLOCK_FMA
    static const Square_Block chosen =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? block_square_sure_fma : block_square_sure;
    return g_baselineOnly.load(std::memory_order_relaxed) ? block_square_sure : chosen;
#else
    return block_square_sure;
#endif
}

// A square root as the instruction gives it (std::sqrt keeps a test for errno around it).
inline double plain_sqrt(double v)
{
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(v)));
#else
    return std::sqrt(v);
#endif
}

// pow(x, 2) of a block as square_as_pow gives each: the library's pow where x*x may not be it.
void block_square(const double* __restrict x, double two, double* __restrict d, double* __restrict scratch)
{
    double* const ask = scratch;
    square_block()(x, d, ask, scratch + kFormulaBlock, scratch + 2 * kFormulaBlock);
    for (int32_t i = 0; i < kFormulaBlock; ++i)
        if (ask[i] != 0.0) d[i] = std::pow(x[i], two);
}

// sqrt(pow(x,2) + pow(y,2)) of a block (the Hypot shape), as run_shape gives it, with
// pow_square_sum's choice between a square's two candidates made without pow where the root
// comes out the same with either. A sample that needs pow, or whose sum is not finite,
// takes pow_square_sum alone; when its sum is not finite it stays marked in bad. scratch:
// eight blocks.
void block_hypot(const double* __restrict x, const double* __restrict y, double two, double* __restrict d,
                 double* __restrict bad, double* __restrict scratch)
{
    double* const px = scratch;
    double* const ex = scratch + kFormulaBlock;
    double* const ax = scratch + 2 * kFormulaBlock;
    double* const kx = scratch + 3 * kFormulaBlock;
    double* const py = scratch + 4 * kFormulaBlock;
    double* const ey = scratch + 5 * kFormulaBlock;
    double* const ay = scratch + 6 * kFormulaBlock;
    double* const ky = scratch + 7 * kFormulaBlock;
    // The roots of the sums of x*x and y*y, and where a square is one of two candidates the
    // root with the other: in vectors of four, or (without them) for the samples listed.
#ifdef FORMULA_BLOCK_FMA
    const bool fma = square_block() != block_square_sure;
#else
    constexpr bool fma = false;
#endif
    if (fma) {
#ifdef FORMULA_BLOCK_FMA
        block_hypot_fma(x, y, d, bad);
#endif
    } else {
        block_square_sure(x, px, ex, ax, kx);
        block_square_sure(y, py, ey, ay, ky);
#if defined(__SSE2__)
        for (int32_t i = 0; i < kFormulaBlock; i += 2) {   // a square root that may set errno stays scalar otherwise
            const __m128d sum = _mm_add_pd(_mm_loadu_pd(py + i), _mm_loadu_pd(px + i));
            _mm_storeu_pd(d + i, _mm_sqrt_pd(sum));
            const __m128d mark = _mm_add_pd(_mm_add_pd(_mm_loadu_pd(kx + i), _mm_loadu_pd(ky + i)), _mm_sub_pd(sum, sum));
            _mm_storeu_pd(bad + i, _mm_add_pd(_mm_loadu_pd(bad + i), mark));
        }
#else
        for (int32_t i = 0; i < kFormulaBlock; ++i) {
            const double sum = py[i] + px[i];
            d[i] = std::sqrt(sum);
            bad[i] += kx[i] + ky[i] + not_finite_mark(sum);
        }
#endif
        int32_t listed[kFormulaBlock];
        int32_t count = 0;
        for (int32_t i = 0; i < kFormulaBlock; ++i) {
            listed[count] = i;
            count += ex[i] + ey[i] != 0.0;
        }
        for (int32_t j = 0; j < count; ++j) {
            const int32_t i = listed[j];
            const bool both = ex[i] != 0.0 && ey[i] != 0.0;
            const double root = d[i];
            // Either square alone, or both: the sum with every candidate taken.
            bool decided = plain_sqrt((ey[i] != 0.0 ? ay[i] : py[i]) + (ex[i] != 0.0 ? ax[i] : px[i])) == root;
            if (both) [[unlikely]]
                decided = decided && plain_sqrt(py[i] + ax[i]) == root && plain_sqrt(ay[i] + px[i]) == root;
            bad[i] += decided ? 0.0 : 1.0;
        }
    }
    for (int32_t i = 0; i < kFormulaBlock; ++i) {
        if (bad[i] == 0.0) [[likely]]
            continue;
        const double sum = pow_square_sum(x[i], y[i], two);
        if (!std::isfinite(sum)) continue;   // explained or failing: the sample's own evaluation tells
        d[i] = std::sqrt(sum);
        bad[i] = 0.0;
    }
}

// d = op(a, b) for each sample of a block, marking every result that is not finite.
template <class Op>
inline __attribute__((always_inline)) void each_marked(const double* __restrict a, const double* __restrict b,
                                                       double* __restrict d, double* __restrict bad, Op op)
{
    for (int32_t i = 0; i < kFormulaBlock; ++i) {
        const double r = op(a[i], b[i]);
        d[i] = r;
        bad[i] += not_finite_mark(r);
    }
}

// One operator over a block: a and b the operand columns (a the first popped), d the
// result's. bad gains every sample whose result may differ from run_operator's or whose
// operator may fail there: the operators that fail only on a result that is not finite
// mark every such result, the others their failures. prev0: the previous value of a
// "diff" channel operand for the block's first sample (the column holds the others).
void block_operator(uint8_t op, bool diffOfChannel, double prev0, const double* __restrict a,
                    const double* __restrict b, double* __restrict d, double* __restrict bad, double* __restrict scratch)
{
    switch (op) {
    case OP_ADD:
        each_marked(a, b, d, bad, [](double x, double y) { return y + x; });
        return;
    case OP_SUB:
        each_marked(a, b, d, bad, [](double x, double y) { return y - x; });
        return;
    case OP_MUL:
        each_marked(a, b, d, bad, [](double x, double y) { return y * x; });
        return;
    case OP_DIV:   // by 0: an infinity, or NaN for 0/0
        each_marked(a, b, d, bad, [](double x, double y) { return y / x; });
        return;
    case OP_ABS:
        for (int32_t i = 0; i < kFormulaBlock; ++i) d[i] = std::fabs(a[i]);
        return;
    case OP_SQRT:
        for (int32_t i = 0; i < kFormulaBlock; ++i) d[i] = std::sqrt(a[i]);
        return;
    case OP_LOG:
        for (int32_t i = 0; i < kFormulaBlock; ++i) d[i] = std::log10(a[i]);
        return;
    case OP_POW:
        for (int32_t i = 0; i < kFormulaBlock; ++i) d[i] = std::pow(b[i], a[i]);
        return;
    case OP_POW2:
        block_square(b, a[0], d, scratch);
        return;
    case OP_SIN:
        each_marked(a, b, d, bad, [](double x, double) { return std::sin(x * kPi / 180.0); });
        return;
    case OP_COS:
        each_marked(a, b, d, bad, [](double x, double) { return std::cos(x * kPi / 180.0); });
        return;
    case OP_TAN:
        each_marked(a, b, d, bad, [](double x, double) { return std::tan(x * kPi / 180.0); });
        return;
    case OP_DIFF:
        for (int32_t i = 0; i < kFormulaBlock; ++i) {
            const double r = a[i] - (!diffOfChannel ? a[i] : i > 0 ? a[i - 1] : prev0);
            d[i] = r;
            bad[i] += not_finite_mark(r);
        }
        return;
    default:   // the integer operators: each sample as the program runs it
        for (int32_t i = 0; i < kFormulaBlock; ++i) {
            double r = 0.0;
            const bool ok = apply_operator(op, a[i], b[i], r);
            d[i] = r;
            bad[i] += ok ? 0.0 : kMarked;
        }
        return;
    }
}

// Unmarked samples have a mark of +0.0, all bits clear.
bool any_marked(const double* __restrict bad)
{
#if defined(__SSE2__)
    __m128d any = _mm_setzero_pd();
    for (int32_t i = 0; i < kFormulaBlock; i += 2) any = _mm_or_pd(any, _mm_loadu_pd(bad + i));
    const __m128i bits = _mm_castpd_si128(any);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(bits, _mm_setzero_si128())) != 0xFFFF;
#else
    uint64_t any = 0;
    for (int32_t i = 0; i < kFormulaBlock; ++i) any |= std::bit_cast<uint64_t>(bad[i]);
    return any != 0;
#endif
}

} // namespace

void formulaBlockBaselineOnly(bool on)
{
    g_baselineOnly.store(on, std::memory_order_relaxed);
}

// One block of len <= kFormulaBlock samples from columns (a shorter one is read through a copy
// padded with zeros, so that every loop runs the whole block). follows: the block's first
// sample follows the one before it in columns, which this call evaluated. True when
// m_blockBad marks any sample (of the padding too).
bool ArithmeticParser::run_block(int32_t len, const double* const* columns, bool follows, double* results)
{
    const size_t channels = m_slotChannel.size();
    const size_t slots = m_valueStack.size();
    if (m_blockSlots.empty()) {
        // The slots, then the channels' padded copies, then one result per step: a step
        // never writes the block it reads (the program's stack slots are reused).
        m_blockSlots.assign((slots + channels + m_blockProgram.size()) * kFormulaBlock, 0.0);
        for (size_t k = channels; k < slots; ++k)
            std::fill_n(m_blockSlots.begin() + static_cast<ptrdiff_t>(k * kFormulaBlock), kFormulaBlock, m_valueStack[k]);
        m_blockSlotPtr.assign(slots, nullptr);
        m_blockBad.assign(9 * kFormulaBlock, 0.0);   // the marks and the operators' scratch
    }
    double* const store = m_blockSlots.data();
    for (size_t k = 0; k < channels; ++k) {
        const double* column = columns[m_slotChannel[k]];
        if (len < kFormulaBlock) {   // the padding: the slots of the channels, unused otherwise
            double* copy = store + (slots + k) * kFormulaBlock;
            std::copy_n(column, len, copy);
            std::fill(copy + len, copy + kFormulaBlock, 0.0);
            column = copy;
        }
        m_blockSlotPtr[k] = column;
    }
    for (size_t k = channels; k < slots; ++k) m_blockSlotPtr[k] = store + k * kFormulaBlock;
    double* const bad = m_blockBad.data();
    std::fill_n(bad, kFormulaBlock, 0.0);
    if (m_shape == Shape::Hypot) {
        const Step& sx = m_blockProgram[0];
        const Step& sy = m_blockProgram[1];
        block_hypot(m_blockSlotPtr[sx.b], m_blockSlotPtr[sy.b], m_shapeTwo, store + m_resultSlot * kFormulaBlock, bad,
                    bad + kFormulaBlock);
    } else {
        double* step_result = store + (slots + channels) * kFormulaBlock;
        for (const Step& s : m_blockProgram) {
            // The previous sample's value of a "diff" channel: the one before the block's first
            // in the caller's column, or before the call the memory of the sample before.
            double prev0 = m_blockSlotPtr[s.a][0];
            if (s.diffOfChannel) {
                if (follows) prev0 = columns[s.channel][-1];
                else if (!m_firstSample) prev0 = m_prevValues[static_cast<size_t>(s.channel)];
            }
            block_operator(s.op, s.diffOfChannel, prev0, m_blockSlotPtr[s.a], m_blockSlotPtr[s.b], step_result, bad,
                           bad + kFormulaBlock);
            m_blockSlotPtr[s.d] = step_result;
            step_result += kFormulaBlock;
        }
    }
    std::copy_n(m_blockSlotPtr[m_resultSlot], len, results);
    return any_marked(bad);
}

// Samples [from, from + count) one by one, each from a row of its channels' values.
int32_t ArithmeticParser::calculate_rows(double* results, int32_t from, int32_t count, int32_t n,
                                         const double* const* columns)
{
    m_blockRow.resize(static_cast<size_t>(std::max(n, 0)));
    for (int32_t i = from; i < from + count; ++i) {
        for (int32_t c = 0; c < n; ++c) m_blockRow[static_cast<size_t>(c)] = columns[c][i];
        if (!calculate_formula(results[i], n, m_blockRow.data())) return i;
    }
    return from + count;
}

int32_t ArithmeticParser::calculate_block(double* results, int32_t count, int32_t n, const double* const* columns)
{
    if (count <= 0) return 0;
    // What the program cannot explain, calculate_formula takes the token walk for.
    if (!(m_programValid && m_programRegular && m_channelsRegular && n > m_maxChannel && n >= 0 &&
          static_cast<size_t>(n) <= m_prevValues.size()))
        return calculate_rows(results, 0, count, n, columns);
    std::vector<const double*>& at = m_blockColumns;
    at.resize(static_cast<size_t>(n));
    for (int32_t start = 0; start < count; start += kFormulaBlock) {
        const int32_t len = std::min(kFormulaBlock, count - start);
        for (int32_t c = 0; c < n; ++c) at[static_cast<size_t>(c)] = columns[c] + start;
        if (!run_block(len, at.data(), start > 0, results + start)) [[likely]]
            continue;
        // A marked sample is evaluated as calculate_formula would find it in the sequence:
        // after the sample before it, which succeeded.
        const double* const bad = m_blockBad.data();
        for (int32_t i = 0; i < len; ++i) {
            if (bad[i] == 0.0) [[likely]]
                continue;
            const int32_t k = start + i;
            if (k > 0) {
                for (int32_t c = 0; c < n; ++c) m_prevValues[static_cast<size_t>(c)] = columns[c][k - 1];
                m_firstSample = false;
            }
            if (calculate_rows(results, k, 1, n, columns) == k) return k;
        }
    }
    // The memory of "diff" as the last sample leaves it (read once: the columns of channels
    // the formula does not read are not in the cache).
    for (int32_t c = 0; c < n; ++c) m_prevValues[static_cast<size_t>(c)] = columns[c][count - 1];
    m_firstSample = false;
    return count;
}
