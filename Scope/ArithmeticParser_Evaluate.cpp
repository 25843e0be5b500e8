// The formula engine's evaluation of one sample: the program built at compile time run
// over one slot array, its straight-line shapes, and the plain token walk for inputs the
// program cannot explain, each with the same results and failure texts.
#include "Scope/ArithmeticParser.h"
#include "Scope/ArithmeticParser_Local.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace arith_local;

// ---- evaluation ----

bool ArithmeticParser::fail_evaluation(double& result, const std::string& reason)
{
    result = 0.0;
    m_errorMessage = "ArithmeticParser::calculate_formula() failed! : " + reason;
    return false;
}

// The failure paths stay out of the per-sample code: building their texts there would
// cost the hot path its registers.
__attribute__((noinline, cold)) bool ArithmeticParser::fail_operator(double& result, uint8_t op)
{
    return fail_evaluation(result, std::string("calculate operator failed!") + kTable[op == OP_POW2 ? uint8_t(OP_POW) : op].name);
}

__attribute__((noinline, cold)) bool ArithmeticParser::fail_unfinished(double& result)
{
    return fail_evaluation(result, "Calculation is not completed! more OP remained!");
}

namespace {

// The failure test of an entry whose result is not finite: a NaN is explained only by a
// NaN operand, an infinity only by an infinite one.
inline bool explained1(double r, double a)
{
    return std::isnan(r) ? std::isnan(a) : std::isinf(a);
}

inline bool explained2(double r, double a, double b)
{
    return std::isnan(r) ? std::isnan(a) || std::isnan(b) : std::isinf(a) || std::isinf(b);
}

// One operator of the program on its operand values; false when it fails. prev: the
// previous value of a "diff" operand.
inline __attribute__((always_inline)) bool run_operator(uint8_t op, double a, double b, double prev, double& r)
{
    switch (op) {
    case OP_ADD: r = b + a; return std::isfinite(r) || explained2(r, a, b);
    case OP_SUB: r = b - a; return std::isfinite(r) || explained2(r, a, b);
    case OP_MUL: r = b * a; return std::isfinite(r) || explained2(r, a, b);
    case OP_DIV:
        if (a == 0.0) return false;
        r = b / a;
        return std::isfinite(r) || explained2(r, a, b);
    case OP_ABS: r = std::fabs(a); return true;
    case OP_SQRT: r = std::sqrt(a); return true;
    case OP_POW: r = std::pow(b, a); return true;
    case OP_POW2: r = square_as_pow(b, a); return true;
    case OP_LOG: r = std::log10(a); return true;
    case OP_SIN: r = std::sin(a * kPi / 180.0); return std::isfinite(r) || explained1(r, a);
    case OP_COS: r = std::cos(a * kPi / 180.0); return std::isfinite(r) || explained1(r, a);
    case OP_TAN: r = std::tan(a * kPi / 180.0); return std::isfinite(r) || explained1(r, a);
    case OP_DIFF: r = a - prev; return std::isfinite(r) || explained2(r, a, prev);
    default: return apply_operator(op, a, b, r);
    }
}

} // namespace

inline __attribute__((always_inline)) bool ArithmeticParser::run_program(double& result, const double* values)
{
    double* const slot = m_valueStack.data();
    const size_t channels = m_slotChannel.size();
    for (size_t i = 0; i < channels; ++i) slot[i] = values[m_slotChannel[i]];
    for (const Step& s : m_program) {
        const double a = slot[s.a];
        const double b = slot[s.b];
        const double prev = s.diffOfChannel && !m_firstSample ? m_prevValues[static_cast<size_t>(s.channel)] : a;
        double r;
        if (!run_operator(s.op, a, b, prev, r))
            return fail_operator(result, s.op);
        if (s.op2 != 0xFF) {
            const double other = slot[s.c];
            const double a2 = s.chainRight ? r : other;
            const double b2 = s.chainRight ? other : r;
            if (!run_operator(s.op2, a2, b2, a2, r))
                return fail_operator(result, s.op2);
        }
        slot[s.d] = r;
    }
    result = slot[m_resultSlot];
    return true;
}

// The shapes' straight-line code: the same operators in the same order as the program's
// steps, with the same failure checks.
inline __attribute__((always_inline)) bool ArithmeticParser::run_shape(double& result, const double* values)
{
    const double x = values[m_shapeX], y = values[m_shapeY];
    if (m_shape == Shape::Hypot) {
        const double sum = pow_square_sum(x, y, m_shapeTwo);
        // A sum beyond the doubles: the squares (each what pow gives, when it is not finite)
        // explain it or not.
        if (!std::isfinite(sum) && !explained2(sum, square_as_pow(y, m_shapeTwo), square_as_pow(x, m_shapeTwo)))
            return fail_operator(result, OP_ADD);
        result = std::sqrt(sum);
        return true;
    }
    double f, g, r;
    if (!run_operator(m_shapeF, x, x, x, f)) return fail_operator(result, m_shapeF);
    if (!run_operator(m_shapeG, y, y, y, g)) return fail_operator(result, m_shapeG);
    if (!run_operator(m_shapeOp, g, f, g, r)) return fail_operator(result, m_shapeOp);
    result = r;
    return true;
}

// Out of line, so that the inline one-step code stays small in the caller's loop.
__attribute__((noinline)) bool ArithmeticParser::calculate_general(double& result, int32_t n, const double* values)
{
    // The object code of a failed compile is never run.
    if (!m_programValid) return fail_unfinished(result);
    if (m_programRegular && m_channelsRegular && n > m_maxChannel && n >= 0 &&
        static_cast<size_t>(n) <= m_prevValues.size()) {
        if (m_shape != Shape::None ? !run_shape(result, values) : !run_program(result, values)) return false;
        double* const prev = m_prevValues.data();
        for (int32_t i = 0; i < n; ++i) prev[i] = values[i];   // a few values: no library call
        m_firstSample = false;
        return true;
    }
    return walk_object_code(result, n, values);
}

// ---- the token walk ----

bool ArithmeticParser::walk_object_code(double& result, int32_t n, const double* values)
{
    try {
        CTokenCodeStack stack;
        stack.create(m_objectCode.m_count + 5);
        auto channel_value = [&](const TokenCode& t) {
            const int32_t k = t.m_value.channel;
            if (k < 0 || k >= n) throw Reason{"unknown CH index! " + t.m_text};
            return values[k];
        };
        int32_t i = 0;
        const int32_t count = m_objectCode.m_count;
        for (;;) {
            while (i < count && (m_objectCode.m_items[i].m_kind == TOKEN_NUMBER ||
                                 m_objectCode.m_items[i].m_kind == TOKEN_CHANNEL)) {
                if (!stack.push(&m_objectCode.m_items[i])) throw Reason{"aMyStackTemp.push_back(pTokenCode) failed! "};
                ++i;
            }
            if (i >= count) break;
            const TokenCode& t = m_objectCode.m_items[i];
            if (t.m_kind != TOKEN_OPERATOR) throw std::logic_error("token of no kind");
            const OPERATOR_CODE* e = t.m_value.op;
            TokenCode operands[5];
            double v[5] = {};
            const int32_t taken = std::min<int32_t>(e->m_operandCount, 5);
            for (int32_t j = 0; j < taken; ++j) {
                const TokenCode* p = stack.pop();
                if (!p) throw Reason{"copy form aMyStackTemp.pop() is NULL"};
                operands[j].copyFrom(p);
                if (p->m_kind == TOKEN_NUMBER)
                    v[j] = p->m_value.number;
                else if (p->m_kind == TOKEN_CHANNEL)
                    v[j] = channel_value(operands[j]);
            }
            if (e->m_name == "diff") {
                const TokenCode& o = operands[0];
                if (o.m_kind == TOKEN_CHANNEL)
                    v[1] = m_firstSample ? v[0] : m_prevValues.at(static_cast<size_t>(o.m_value.channel));
                else if (o.m_kind == TOKEN_NUMBER)
                    v[1] = v[0];
                else
                    throw Reason{"diff operater is wrong!"};
            }
            double r = 0.0;
            if (!calculateOperator(r, e->m_name, v[0], v[1])) throw Reason{m_errorMessage};
            TokenCode made;
            made.setKind(TOKEN_NUMBER);
            made.m_value.number = r;
            stack.push(&made);
            ++i;
        }
        if (stack.getCount() != 1) throw Reason{"Calculation is not completed! more OP remained!"};
        const TokenCode* last = stack.pop();
        double value = 0.0;
        if (last->m_kind == TOKEN_NUMBER)
            value = last->m_value.number;
        else if (last->m_kind == TOKEN_CHANNEL)
            value = channel_value(*last);
        else
            throw Reason{"Calculation is not completed! final data is not number!"};
        result = value;
        if (n > 0 && static_cast<size_t>(n) > m_prevValues.size()) throw std::out_of_range("previous values");
        if (n > 0) std::copy(values, values + n, m_prevValues.begin());
        m_firstSample = false;
        return true;
    } catch (const Reason& r) {
        return fail_evaluation(result, r.text);
    } catch (...) {
        m_errorMessage = "ArithmeticParser::calculate_formula() Exception! ";
        return false;
    }
}
