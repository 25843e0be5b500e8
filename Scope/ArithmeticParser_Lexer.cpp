// The formula engine's lexer: the formula's text cut into tokens, and each token told
// apart as an operator, a number or a channel reference ("ch1"); numbers are read in the
// C locale whatever the process locale is.
#include "Scope/ArithmeticParser.h"
#include "Scope/ArithmeticParser_Local.h"

#include "app/IniCfg.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>

using namespace arith_local;

namespace {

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

} // namespace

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

// ---- operands ----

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
