#include "Scope/ArithmeticParser.h"

#include "app/IniCfg.h"
#include "app/Str_Utils.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <mutex>
#include <stdexcept>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A failure reason raised inside a stage and turned into the stage's message by its
// handler; anything else raised there is the stage's "unknown exception".
struct Reason {
    std::string text;
};

locale_t c_locale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// White space as isspace classifies it in the C locale; bytes from 0x80 are none.
bool is_space_c(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_blank_text(const std::string& s)
{
    for (char c : s)
        if (!is_space_c(c)) return false;
    return true;
}

// The number text as the program's text-to-number conversion reads it (trimmed, one
// decimal separator, an optional exponent), but without its message: a channel number
// that is no number is an ordinary answer here, not an input error.
bool read_number_quietly(const std::string& text, double& out)
{
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    const bool comma = IniCfg::Is_Decimal_Comma();
    std::string norm;
    size_t i = b;
    auto digit = [&](size_t k) { return k < e && text[k] >= '0' && text[k] <= '9'; };
    auto separator = [&](size_t k) { return k < e && (text[k] == '.' || (comma && text[k] == ',')); };
    if (i < e && (text[i] == '+' || text[i] == '-')) norm += text[i++];
    size_t digits = 0;
    while (digit(i)) { norm += text[i++]; ++digits; }
    if (separator(i)) {
        norm += '.';
        ++i;
        while (digit(i)) { norm += text[i++]; ++digits; }
    }
    if (digits == 0) return false;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        norm += 'e';
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-')) norm += text[i++];
        size_t exp_digits = 0;
        while (digit(i)) { norm += text[i++]; ++exp_digits; }
        if (exp_digits == 0) return false;
    }
    if (i != e) return false;
    const double v = strtod_l(norm.c_str(), nullptr, c_locale());
    if (std::isinf(v)) return false;
    out = v;
    return true;
}

// A folded or constant result as the shortest text that reads back to the same double.
std::string number_text(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

constexpr double kPi = 3.141592653589793;

enum OpIndex : uint8_t {
    OP_LPAREN, OP_RPAREN, OP_COMMA, OP_NOT, OP_MUL, OP_DIV, OP_MOD, OP_ADD, OP_SUB, OP_AND,
    OP_XOR, OP_OR, OP_ABS, OP_SQRT, OP_POW, OP_SIN, OP_COS, OP_TAN, OP_LOG, OP_DIFF,
    OP_COUNT,
    // Of the evaluation program only, never a table entry: "pow" whose exponent is the
    // constant 2 (see square_as_pow).
    OP_POW2 = OP_COUNT
};

struct TableRow {
    const char* name;
    int32_t priority;
    int32_t operands;
    bool function;
};

constexpr TableRow kTable[OP_COUNT] = {
    {"(", 0, 0, false},   {")", 0, 0, false},    {",", 0, 0, false},   {"~", 16, 1, false},
    {"*", 14, 2, false},  {"/", 14, 2, false},   {"%", 14, 2, false},  {"+", 13, 2, false},
    {"-", 13, 2, false},  {"&", 9, 2, false},    {"^", 8, 2, false},   {"|", 7, 2, false},
    {"abs", 0, 1, true},  {"sqrt", 0, 1, true},  {"pow", 0, 2, true},  {"sin", 0, 1, true},
    {"cos", 0, 1, true},  {"tan", 0, 1, true},   {"log", 0, 1, true},  {"diff", 0, 1, true},
};

// The arithmetic of one table entry; a is the first operand taken from the stack (the
// right one), b the second. False when the entry fails on these values: "/" by 0, "%" by
// an integer 0 or the one quotient beyond 32 bits, and, except for pow, sqrt and log
// (which return what the C library returns), a NaN from operands that hold none or an
// infinity from finite operands (overflow, infinity minus infinity, 0 times infinity).
inline bool apply_operator(uint8_t op, double a, double b, double& r)
{
    switch (op) {
    case OP_ADD: r = b + a; break;
    case OP_SUB: r = b - a; break;
    case OP_MUL: r = b * a; break;
    case OP_DIV:
        if (a == 0.0) return false;
        r = b / a;
        break;
    case OP_MOD: {
        const int32_t ia = formulaIntView(a), ib = formulaIntView(b);
        if (ia == 0 || (ia == -1 && ib == std::numeric_limits<int32_t>::min())) return false;
        r = static_cast<double>(ib % ia);
        return true;
    }
    case OP_XOR: r = static_cast<double>(formulaIntView(b) ^ formulaIntView(a)); return true;
    case OP_AND: r = static_cast<double>(formulaIntView(b) & formulaIntView(a)); return true;
    case OP_OR: r = static_cast<double>(formulaIntView(b) | formulaIntView(a)); return true;
    case OP_NOT: r = static_cast<double>(~formulaIntView(a)); return true;
    case OP_ABS: r = std::fabs(a); break;
    case OP_POW: r = std::pow(b, a); return true;
    case OP_SQRT: r = std::sqrt(a); return true;
    case OP_LOG: r = std::log10(a); return true;
    case OP_SIN: r = std::sin(a * kPi / 180.0); break;
    case OP_COS: r = std::cos(a * kPi / 180.0); break;
    case OP_TAN: r = std::tan(a * kPi / 180.0); break;
    case OP_DIFF: r = a - b; break;
    default: return false;
    }
    if (std::isfinite(r)) return true;
    const bool two = kTable[op].operands == 2 || op == OP_DIFF;
    if (std::isnan(r)) return std::isnan(a) || (two && std::isnan(b));
    return std::isinf(a) || (two && std::isinf(b));
}

// What x*x tells of pow(x, 2), the C library's pow with the exponent 2. The library's pow
// is within 0.54 units in the last place (ulp) of the exact square; p = x*x is the square
// correctly rounded. When the exact square lies within 7/16 ulp of p, every other double is
// more than 9/16 ulp away from it, so pow can only have returned p (Square::Sure). Farther
// from p (nearer to a rounding tie) pow gives p or the neighbour of p on the exact square's
// side, alt (Square::Either): the other neighbour is more than 1.4 ulp away. At a power of
// two (whose lower neighbour is half an ulp away) and outside the range where the rounding
// error is itself exact, nothing is known (Square::Ask).
enum class Square { Sure, Either, Ask };

// Fma: the rounding error of x*x by one fused multiply-add (the processor has one) instead
// of Dekker's product; both give it exactly.
template <bool Fma>
inline __attribute__((always_inline)) Square square_of_t(double x, double& p, double& alt)
{
    p = x * x;
    double e;
    if constexpr (Fma) {
        e = __builtin_fma(x, x, -p);
    } else {
        // Dekker's product: x split into two halves of 26 bits, whose products are exact.
        const double c = 134217729.0 * x;   // 2^27 + 1
        const double hi = c - (c - x);
        const double lo = x - hi;
        e = ((hi * hi - p) + 2.0 * hi * lo) + lo * lo;
    }
    const auto bits = std::bit_cast<uint64_t>(p);
    const uint64_t expo = bits & 0x7FF0000000000000u;
    constexpr uint64_t kLow = uint64_t(200) << 52, kHigh = uint64_t(1800) << 52;   // 2^-823 .. 2^777
    if ((bits & 0x000FFFFFFFFFFFFFu) == 0 || expo < kLow || expo > kHigh) return Square::Ask;
    const double ulp = std::bit_cast<double>(expo - (uint64_t(52) << 52));
    alt = std::bit_cast<double>(e > 0 ? bits + 1 : bits - 1);   // p is positive here
    return std::fabs(e) <= 0.4375 * ulp ? Square::Sure : Square::Either;
}

#ifdef __FP_FAST_FMA
constexpr bool kFmaAlways = true;
#else
constexpr bool kFmaAlways = false;
#endif

inline Square square_of(double x, double& p, double& alt)
{
    return square_of_t<kFmaAlways>(x, p, alt);
}

// pow(x, 2) + pow(y, 2) as the library's pow gives the squares (the first popped, y's,
// on the left as the program adds them). When a square is one of two doubles and the
// root of the sum comes out the same with either, pow need not be asked which.
template <bool Fma>
inline __attribute__((always_inline)) double pow_square_sum_t(double x, double y, double two)
{
    double px, ax = 0.0, py, ay = 0.0;
    const Square kx = square_of_t<Fma>(x, px, ax), ky = square_of_t<Fma>(y, py, ay);
    if ((static_cast<int>(kx) | static_cast<int>(ky)) == 0) [[likely]]
        return py + px;
    if (kx == Square::Ask) px = std::pow(x, two);
    if (ky == Square::Ask) py = std::pow(y, two);
    const bool ex = kx == Square::Either, ey = ky == Square::Either;
    if (ex || ey) {
        const double root = std::sqrt(py + px);
        const bool decided = (!ex || std::sqrt(py + ax) == root) && (!ey || std::sqrt(ay + px) == root) &&
                             (!ex || !ey || std::sqrt(ay + ax) == root);
        if (!decided) {
            if (ex) px = std::pow(x, two);
            if (ey) py = std::pow(y, two);
        }
    }
    return py + px;
}

__attribute__((target("fma"), noinline)) double pow_square_sum_fma(double x, double y, double two)
{
    return pow_square_sum_t<true>(x, y, two);
}

inline double pow_square_sum(double x, double y, double two)
{
    if constexpr (kFmaAlways) {
        return pow_square_sum_t<true>(x, y, two);
    } else {
        static const bool fma = __builtin_cpu_supports("fma");
        return fma ? pow_square_sum_fma(x, y, two) : pow_square_sum_t<false>(x, y, two);
    }
}

// pow(x, 2) exactly as the C library's pow gives it, mostly without calling it. two: the
// exponent operand, 2; pow is called with it rather than with a literal 2, which the
// compiler would turn into x*x.
inline double square_as_pow(double x, double two)
{
    double p, alt;
    if (square_of(x, p, alt) == Square::Sure) return p;
    return std::pow(x, two);
}

// The entry names as calculateOperator compares them, in its order.
constexpr OpIndex kByName[] = {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_XOR, OP_AND, OP_OR, OP_NOT,
                               OP_ABS, OP_POW, OP_SQRT, OP_SIN, OP_COS, OP_TAN, OP_LOG, OP_DIFF};

} // namespace

// ---- vocabulary ----

OPERATOR_CODE::OPERATOR_CODE(const std::string& name, int32_t priority, int32_t operandCount, bool isFunction)
    : m_name(name), m_priority(priority), m_operandCount(operandCount), m_isFunction(isFunction),
      m_isOperator(!isFunction)
{
    if (name == "(") {
        m_isLeftParen = true;
        m_isRightParen = m_isFunction = m_isOperator = false;
    }
    if (name == ")") {
        m_isRightParen = true;
        m_isLeftParen = m_isFunction = m_isOperator = false;
    }
    if (name == ",") {
        m_isComma = true;
        m_isOperator = false;
    }
}

std::vector<OPERATOR_CODE>& getOperatorTable()
{
    static std::vector<OPERATOR_CODE> table;
    return table;
}

int32_t formulaIntView(double v)
{
    if (!(std::fabs(v) < 9223372036854775808.0)) return 0;   // NaN too
    const auto wide = static_cast<int64_t>(v);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

bool isNumber(const std::string& text)
{
    if (text.empty()) return false;
    // Only decimal forms: no infinity or NaN words, no hexadecimal.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-' || is_space_c(c)))
            return false;
    char* end = nullptr;
    const double v = strtod_l(text.c_str(), &end, c_locale());
    if (end != text.c_str() + text.size()) return false;
    return !std::isinf(v);   // beyond the range of a double
}

bool TokenCode::copyFrom(const TokenCode* src)
{
    if (!src) return false;
    if (src == this) return true;
    m_kind = src->m_kind;
    m_text = src->m_text;
    std::memcpy(&m_value, &src->m_value, sizeof m_value);
    return true;
}

bool CTokenCodeContainer::create(int32_t n)
{
    if (n < 0) return false;
    m_items.reset();
    m_count = 0;
    m_items = std::make_unique<TokenCode[]>(static_cast<size_t>(n));
    m_count = n;
    return true;
}

bool CTokenCodeContainer::setAt(int32_t i, TokenCode token)
{
    if (i < 0 || i >= m_count) return false;
    return m_items[i].copyFrom(&token);
}

TokenCode* CTokenCodeContainer::getAt(int32_t i)
{
    if (i < 0 || i >= m_count) return nullptr;
    return &m_items[i];
}

bool CTokenCodeStack::create(int32_t n)
{
    if (n < 0) return false;
    m_count = 0;
    m_items.reset();
    m_capacity = 0;
    m_items = std::make_unique<TokenCode[]>(static_cast<size_t>(n));
    m_capacity = n;
    return true;
}

bool CTokenCodeStack::push(const TokenCode* token)
{
    if (m_count >= m_capacity || !token) return false;
    m_items[m_count].copyFrom(token);
    ++m_count;
    return true;
}

TokenCode* CTokenCodeStack::pop()
{
    if (m_count <= 0) return nullptr;
    --m_count;
    return &m_items[m_count];
}

// ---- parser object ----

ArithmeticParser::ArithmeticParser()
{
    static std::once_flag filled;
    std::call_once(filled, [] {
        auto& table = getOperatorTable();
        if (!table.empty()) return;
        table.reserve(OP_COUNT);
        for (const TableRow& row : kTable) table.emplace_back(row.name, row.priority, row.operands, row.function);
    });
}

void ArithmeticParser::setChCount(int32_t n)
{
    m_chCount = n;
    if (n > 0) m_prevValues.reserve(m_prevValues.size() + static_cast<size_t>(n));
    m_firstSample = true;
    if (n > 0) m_prevValues.insert(m_prevValues.end(), static_cast<size_t>(n), 0.0);
}

// ---- operand tests and arithmetic ----

bool ArithmeticParser::calculateOperator(double& result, std::string name, double a, double b)
{
    try {
        for (OpIndex op : kByName) {
            if (name != kTable[op].name) continue;
            double r = 0.0;
            if (!apply_operator(op, a, b, r)) throw Reason{};
            result = r;
            return true;
        }
        m_errorMessage = "unknown operator!" + name;
        return false;
    } catch (...) {
        m_errorMessage = "calculate operator failed!" + name;
        return false;
    }
}

bool ArithmeticParser::isChannelRef(std::string text, int32_t& number)
{
    number = 0;
    try {
        if (text.size() < 2 || text[0] != 'c' || text[1] != 'h') {
            m_errorMessage = "start without 'ch'! ";
            return false;
        }
        double d = 0.0;
        if (!read_number_quietly(text.substr(2), d)) {
            m_errorMessage = "transfer ch index failed! ";
            return false;
        }
        if (d - static_cast<double>(formulaIntView(d)) != 0.0) {
            m_errorMessage = "ch index is not Integer! ";
            return false;
        }
        if (m_chCount >= 1 && (d < 1.0 || d > static_cast<double>(m_chCount))) {
            m_errorMessage = "ch index is out of range! ";
            return false;
        }
        number = formulaIntView(d);
        return true;
    } catch (...) {
        m_errorMessage = "unknown exception! ";
        return false;
    }
}

bool ArithmeticParser::isOperand(std::string text)
{
    if (isNumber(text)) return true;
    int32_t number = 0;
    return isChannelRef(text, number);
}

OPERATOR_CODE ArithmeticParser::getOperator(std::string name) const
{
    for (const OPERATOR_CODE& e : getOperatorTable())
        if (e.m_name == name) return e;
    return OPERATOR_CODE();
}

// ---- tokenizer ----

bool ArithmeticParser::isDelimiter(char c)
{
    switch (c) {
    case ' ': case '!': case '%': case '&': case '(': case ')': case '*':
    case '+': case ',': case '-': case '/': case '^': case '|': case '~':
        return true;
    default:
        return false;
    }
}

bool ArithmeticParser::tokenize(const char* text)
{
    try {
        int64_t opening = 0, closing = 0;
        bool afterParen = false;
        const char* p = text ? text : "";
        for (;;) {
            const char* start = p;
            bool atDelimiter = false;
            while (*p) {
                const char c = *p;
                if (c == '(') ++opening;
                if (c == ')') ++closing;
                if (c == '-' && afterParen) {   // the sign of the operand after "("
                    afterParen = false;
                    ++p;
                    continue;
                }
                afterParen = c == '(';
                if (isDelimiter(c)) {
                    atDelimiter = true;
                    break;
                }
                ++p;
            }
            std::string operand(start, p);
            if (!is_blank_text(operand)) m_tokens.push_back(operand);
            if (!atDelimiter) break;
            if (*p != ' ') m_tokens.emplace_back(1, *p);
            ++p;
        }
        if (closing > opening) throw Reason{"lack of '('"};
        if (closing < opening) throw Reason{"lack of ')'"};
        return true;
    } catch (const Reason& r) {
        m_errorMessage = "tokenize() error! : " + r.text;
        return false;
    } catch (...) {
        m_errorMessage = "tokenize() error! unknown exception!   ";
        return false;
    }
}

bool ArithmeticParser::isOperatorName(const std::string& text) const
{
    for (const OPERATOR_CODE& e : getOperatorTable())
        if (e.m_name == text) return true;
    return false;
}

int ArithmeticParser::checkToken()
{
    int count = 0;
    for (const std::string& t : m_tokens) {
        if (isOperatorName(t)) continue;
        if (isNumber(t)) continue;
        int32_t number = 0;
        if (isChannelRef(t, number)) {
            ++count;
            continue;
        }
        m_errorMessage = "checkToken() error ! :don't support '" + t + "' !";
        return -1;
    }
    return count;
}

// ---- postfix conversion and balance ----

bool ArithmeticParser::isFunctionName(const std::string& text) const
{
    for (const OPERATOR_CODE& e : getOperatorTable())
        if (e.m_name == text) return e.m_isFunction;
    return false;
}

bool ArithmeticParser::to_postfix()
{
    try {
        m_postfix.clear();
        std::vector<std::string> stack;
        for (const std::string& t : m_tokens) {
            const OPERATOR_CODE e = getOperator(t);
            if (e.m_isLeftParen || e.m_isFunction) {
                stack.push_back(t);
            } else if (e.m_isRightParen) {
                bool found = false;
                while (!stack.empty()) {
                    std::string top = stack.back();
                    stack.pop_back();
                    if (top == "(") {
                        found = true;
                        break;
                    }
                    m_postfix.push_back(top);
                }
                if (!found) throw Reason{"Not found '(' "};
                if (!stack.empty() && isFunctionName(stack.back())) {
                    m_postfix.push_back(stack.back());
                    stack.pop_back();
                }
            } else if (e.m_isOperator) {
                while (!stack.empty() && getOperator(stack.back()).m_priority >= e.m_priority) {
                    m_postfix.push_back(stack.back());
                    stack.pop_back();
                }
                stack.push_back(t);
            } else if (e.m_isComma) {
                while (!stack.empty() && getOperator(stack.back()).m_isOperator) {
                    m_postfix.push_back(stack.back());
                    stack.pop_back();
                }
            } else {
                m_postfix.push_back(t);
            }
        }
        while (!stack.empty()) {
            m_postfix.push_back(stack.back());
            stack.pop_back();
        }
        return true;
    } catch (const Reason& r) {
        m_errorMessage = "to_postfix() error! : " + r.text;
        return false;
    } catch (...) {
        m_errorMessage = "to_postfix() error! unknown exception!  ";
        return false;
    }
}

bool ArithmeticParser::checkPostixBalance()
{
    try {
        std::vector<std::string> stack;
        size_t i = 0;
        const size_t n = m_postfix.size();
        while (i < n) {
            while (i < n && isOperand(m_postfix[i])) stack.push_back(m_postfix[i++]);
            if (i >= n) break;
            const std::string& item = m_postfix[i];
            const OPERATOR_CODE e = getOperator(item);
            if (e.m_operandCount > 0 && static_cast<size_t>(e.m_operandCount) > stack.size())
                throw Reason{"wrong operand : " + item};
            if (e.m_name.empty()) throw Reason{"unknown operand : " + item};
            if (!stack.empty()) stack.pop_back();
            if (e.m_operandCount == 2) stack.pop_back();
            stack.emplace_back("0");
            ++i;
        }
        if (stack.size() == 1) return true;
        if (stack.empty()) throw Reason{"input formula error! "};
        throw Reason{"input formula error! " + stack.back()};
    } catch (const Reason& r) {
        m_errorMessage = "checkPostixBalance() error! : " + r.text;
        return false;
    } catch (...) {
        m_errorMessage = "checkPostixBalance() error! unknown exception!  ";
        return false;
    }
}

// ---- constant folding ----

bool ArithmeticParser::to_simplifyPostfix()
{
    try {
        std::vector<std::string> stack;
        for (const std::string& item : m_postfix) {
            if (isOperand(item)) {
                stack.push_back(item);
                continue;
            }
            const OPERATOR_CODE e = getOperator(item);
            if (e.m_name.empty() || e.m_operandCount == 0) {
                stack.push_back(item);
                continue;
            }
            const int n = e.m_operandCount;
            if (static_cast<size_t>(n) > stack.size()) throw std::logic_error("operands missing");
            std::string texts[5];
            double values[5] = {};
            bool numeric = true;
            for (int j = 0; j < n; ++j) {
                texts[j] = stack.back();
                stack.pop_back();
                if (isNumber(texts[j]))
                    values[j] = MyStrToFloat(texts[j]);
                else
                    numeric = false;
            }
            if (numeric) {
                if (e.m_name == "diff") values[1] = values[0];
                double r = 0.0;
                if (!calculateOperator(r, item, values[0], values[1])) throw Reason{m_errorMessage};
                // A result beyond the doubles stays unfolded, to be computed per sample.
                if (std::isfinite(r)) {
                    stack.push_back(number_text(r));
                    continue;
                }
            }
            for (int j = n - 1; j >= 0; --j) stack.push_back(texts[j]);
            stack.push_back(item);
        }
        m_postfix = std::move(stack);
        return true;
    } catch (const Reason& r) {
        m_errorMessage = "to_simplifyPostfix() error! : " + r.text;
        return false;
    } catch (...) {
        m_errorMessage = "to_simplifyPostfix() error! unknown exception!  ";
        return false;
    }
}

// ---- object code ----

bool ArithmeticParser::to_objectCode()
{
    try {
        std::vector<TokenCode> work;
        work.reserve(m_postfix.size());
        const auto& table = getOperatorTable();
        for (const std::string& item : m_postfix) {
            TokenCode t;
            t.m_text = item;
            int32_t number = 0;
            if (isNumber(item)) {
                t.setKind(TOKEN_NUMBER);
                t.m_value.number = MyStrToFloat(item);
            } else if (isChannelRef(item, number)) {
                t.setKind(TOKEN_CHANNEL);
                t.m_value.channel = static_cast<int32_t>(static_cast<uint32_t>(number) - 1u);
            } else {
                const OPERATOR_CODE* entry = nullptr;
                for (const OPERATOR_CODE& e : table)
                    if (e.m_name == item) {
                        entry = &e;
                        break;
                    }
                if (!entry) throw Reason{"unknown token! : " + item};
                t.setKind(TOKEN_OPERATOR);
                t.m_value.op = entry;
            }
            work.push_back(std::move(t));
        }
        if (!work.empty()) {
            m_objectCode.create(static_cast<int32_t>(work.size()));
            for (size_t i = 0; i < work.size(); ++i) {
                const TokenCode& t = work[i];
                if (t.m_kind == TOKEN_CHANNEL && m_chCount > 0 && (t.m_value.channel < 0 || t.m_value.channel >= m_chCount))
                    throw Reason{"CH index is out of range!"};
                m_objectCode.setAt(static_cast<int32_t>(i), t);
            }
        }
        build_program();
        m_programValid = true;
        m_fastFloor = m_fastKind != Fast_Kind::None ? std::max(m_maxChannel + 1, 0) : kNoFastFloor;
        return true;
    } catch (const Reason& r) {
        m_programValid = false;
        m_fastFloor = kNoFastFloor;
        m_errorMessage = "ArithmeticParser::to_objectCode() failed! : " + r.text;
        return false;
    } catch (...) {
        m_programValid = false;
        m_fastFloor = kNoFastFloor;
        m_errorMessage = "ArithmeticParser::to_objectCode() Exception! ";
        return false;
    }
}

void ArithmeticParser::build_program()
{
    m_program.clear();
    m_slotChannel.clear();
    m_maxChannel = -1;
    m_channelsRegular = true;
    m_programRegular = true;
    m_resultSlot = 0;
    const auto* table = getOperatorTable().data();
    const int32_t count = m_objectCode.m_count;

    // Slots: channels first, then constants, then the value-stack depths.
    std::vector<double> constants;
    std::vector<uint32_t> tokenSlot(static_cast<size_t>(count), 0);
    for (int32_t i = 0; i < count; ++i) {
        const TokenCode& t = m_objectCode.m_items[i];
        if (t.m_kind != TOKEN_CHANNEL) continue;
        const int32_t k = t.m_value.channel;
        if (k < 0) m_channelsRegular = false;
        m_maxChannel = std::max(m_maxChannel, k);
        const auto it = std::find(m_slotChannel.begin(), m_slotChannel.end(), k);
        tokenSlot[i] = static_cast<uint32_t>(it - m_slotChannel.begin());
        if (it == m_slotChannel.end()) m_slotChannel.push_back(k);
    }
    const auto channels = static_cast<uint32_t>(m_slotChannel.size());
    for (int32_t i = 0; i < count; ++i) {
        const TokenCode& t = m_objectCode.m_items[i];
        if (t.m_kind != TOKEN_NUMBER) continue;
        tokenSlot[i] = channels + static_cast<uint32_t>(constants.size());
        constants.push_back(t.m_value.number);
    }
    const uint32_t depthBase = channels + static_cast<uint32_t>(constants.size());

    // The value stack of the object code, holding slots instead of values.
    std::vector<uint32_t> stack;
    stack.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && m_programRegular; ++i) {
        const TokenCode& t = m_objectCode.m_items[i];
        if (t.m_kind == TOKEN_NUMBER || t.m_kind == TOKEN_CHANNEL) {
            stack.push_back(tokenSlot[i]);
            continue;
        }
        if (t.m_kind != TOKEN_OPERATOR) {
            m_programRegular = false;
            break;
        }
        Step s;
        s.op = static_cast<uint8_t>(t.m_value.op - table);
        const int32_t operands = t.m_value.op->m_operandCount;
        if (operands < 1 || operands > 2 || stack.size() < static_cast<size_t>(operands)) {
            m_programRegular = false;
            break;
        }
        s.a = stack.back();
        stack.pop_back();
        s.b = s.a;   // read, never used, by one-operand entries
        if (operands == 2) {
            s.b = stack.back();
            stack.pop_back();
        }
        if (s.op == OP_POW && s.a >= channels && s.a < depthBase && constants[s.a - channels] == 2.0) s.op = OP_POW2;
        if (s.op == OP_DIFF && s.a < channels) {
            s.diffOfChannel = true;
            s.channel = m_slotChannel[s.a];
        }
        s.d = depthBase + static_cast<uint32_t>(stack.size());
        stack.push_back(s.d);
        m_program.push_back(s);
    }
    if (stack.size() != 1) m_programRegular = false;
    if (m_programRegular) m_resultSlot = stack.back();

    // Fuse an operator with the next one when that one takes its result (in the same
    // order, so each operator's failure is still checked before the next one runs).
    find_shape(channels);
    m_blockProgram = m_program;
    std::vector<Step> fused;
    for (size_t j = 0; j < m_program.size(); ++j) {
        Step s = m_program[j];
        if (j + 1 < m_program.size()) {
            const Step& next = m_program[j + 1];
            if (next.op != OP_DIFF && (next.a == s.d || next.b == s.d)) {
                s.op2 = next.op;
                s.chainRight = next.a == s.d;
                s.c = s.chainRight ? next.b : next.a;
                s.d = next.d;
                ++j;
            }
        }
        fused.push_back(s);
    }
    m_program = std::move(fused);
    // One step of + - * only (with a fused second one): "ch1*1000+300", "ch2-ch1",
    // "(ch1+ch2)*0.5". Such a program runs inline in the caller, without the operator
    // dispatch of the general one, its operands read straight from the sample or the constants.
    const auto fast_code = [](uint8_t op) -> int { return op == OP_ADD ? 0 : op == OP_SUB ? 1 : op == OP_MUL ? 2 : -1; };
    m_fastKind = Fast_Kind::None;
    bool fast = m_programRegular && m_channelsRegular && m_program.size() == 1 && fast_code(m_program[0].op) >= 0 &&
                !m_program[0].diffOfChannel && (m_program[0].op2 == 0xFF || fast_code(m_program[0].op2) >= 0) &&
                m_resultSlot == m_program[0].d;
    const auto operand = [&](uint32_t slot, Fast_Operand& o) {
        if (slot < channels) o = {m_slotChannel[slot], 0.0};
        else if (slot < depthBase) o = {-1, constants[slot - channels]};
        else fast = false;
    };
    if (fast) {
        const Step& s = m_program[0];
        operand(s.a, m_fastA);
        operand(s.b, m_fastB);
        if (s.op2 != 0xFF) operand(s.c, m_fastC);
        m_fastOp = static_cast<uint8_t>(fast_code(s.op));
        m_fastOp2 = s.op2 == 0xFF ? 0 : static_cast<uint8_t>(fast_code(s.op2));
    }
    if (fast)
        m_fastKind = m_program[0].op2 == 0xFF ? Fast_Kind::Single
                     : m_program[0].chainRight ? Fast_Kind::Chain_Right
                                               : Fast_Kind::Chain_Left;
    m_valueStack.assign(static_cast<size_t>(depthBase) + static_cast<size_t>(count) + 1, 0.0);
    std::copy(constants.begin(), constants.end(), m_valueStack.begin() + channels);
    m_blockSlots.clear();   // made by the first block evaluation
}

// The straight-line shapes, told from the program's steps before any are fused.
void ArithmeticParser::find_shape(uint32_t channels)
{
    m_shape = Shape::None;
    if (!m_programRegular || !m_channelsRegular) return;
    const auto& p = m_program;
    const auto on_channel = [&](const Step& s, uint32_t slot) { return !s.diffOfChannel && slot < channels; };
    const auto unary = [](uint8_t op) { return op < OP_COUNT && op != OP_DIFF && kTable[op].operands == 1; };
    const auto binary = [](uint8_t op) { return op < OP_COUNT && !kTable[op].function && kTable[op].operands == 2; };
    if (p.size() == 4 && p[0].op == OP_POW2 && p[1].op == OP_POW2 && on_channel(p[0], p[0].b) &&
        on_channel(p[1], p[1].b) && p[2].op == OP_ADD && p[2].a == p[1].d && p[2].b == p[0].d && p[3].op == OP_SQRT &&
        p[3].a == p[2].d && m_resultSlot == p[3].d) {
        m_shape = Shape::Hypot;
        m_shapeX = m_slotChannel[p[0].b];
        m_shapeY = m_slotChannel[p[1].b];
        return;
    }
    if (p.size() == 3 && unary(p[0].op) && unary(p[1].op) && on_channel(p[0], p[0].a) && on_channel(p[1], p[1].a) &&
        binary(p[2].op) && p[2].a == p[1].d && p[2].b == p[0].d && m_resultSlot == p[2].d) {
        m_shape = Shape::Unary_Pair;
        m_shapeF = p[0].op;
        m_shapeG = p[1].op;
        m_shapeOp = p[2].op;
        m_shapeX = m_slotChannel[p[0].a];
        m_shapeY = m_slotChannel[p[1].a];
    }
}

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

bool ArithmeticParser::calculate()
{
    try {
        struct Item {
            double value;
            bool numeric;
        };
        std::vector<Item> stack;
        for (const std::string& item : m_postfix) {
            if (isNumber(item)) {
                stack.push_back({MyStrToFloat(item), true});
                continue;
            }
            const OPERATOR_CODE e = getOperator(item);
            double v[5] = {};
            for (int j = 0; j < e.m_operandCount && j < 5; ++j) {
                if (stack.empty() || !stack.back().numeric) throw std::logic_error("operand missing");
                v[j] = stack.back().value;
                stack.pop_back();
            }
            if (e.m_name == "diff") v[1] = v[0];
            double r = 0.0;
            if (!calculateOperator(r, item, v[0], v[1])) throw Reason{m_errorMessage};
            stack.push_back({r, true});   // carried as a value, non-finite ones included
        }
        if (stack.size() != 1) throw Reason{"more remained operand!"};
        m_constResult = stack.back().value;
        return true;
    } catch (const Reason& r) {
        m_errorMessage = "calculate() error! : " + r.text;
        return false;
    } catch (...) {
        m_errorMessage = "calculate() error! unknown exception!  ";
        return false;
    }
}

// ---- compilation entry ----

bool ArithmeticParser::SetFormula(std::string formula)
{
    m_programValid = false;
    m_fastFloor = kNoFastFloor;
    try {
        m_formula = formula;
        m_tokens.clear();
        std::string lower = formula;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!tokenize(lower.c_str())) {
            m_errorMessage = "SetFormula() error! : " + m_errorMessage;
            return false;
        }
        m_chRefCount = checkToken();
        if (m_chRefCount < 0) {
            m_errorMessage = "SetFormula() error! : " + m_errorMessage;
            return false;
        }
        if (!to_postfix()) {
            m_errorMessage = "SetFormula() error! : " + m_errorMessage;
            return false;
        }
        if (!checkPostixBalance()) return false;
        if (!to_simplifyPostfix()) std::printf("%s \n", m_errorMessage.c_str());
        if (!to_objectCode()) {
            m_errorMessage = "SetFormula() error! : " + m_errorMessage;
            return false;
        }
        if (m_chRefCount > 0) return true;
        if (!calculate()) {
            m_programValid = false;
            m_fastFloor = kNoFastFloor;
            return false;
        }
        return true;
    } catch (...) {
        m_programValid = false;
        m_fastFloor = kNoFastFloor;
        m_errorMessage = "SetFormula() error! unknown exception! : " + formula;
        return false;
    }
}
