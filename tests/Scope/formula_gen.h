// Random formula trees for the peer tests, each written three ways: in our syntax with only
// the parentheses precedence needs, fully parenthesised for muparser (shared operators only),
// and as a postfix token list for the Python reference ("@<k>" channel k from 0, "#<hex>" a
// number, operator names). Our lexical rules hold: negative constants only as "(-c)", no
// signed exponents, "-" never directly before a channel or "~" before "~".
#pragma once
#include <cstdio>
#include <random>
#include <string>

namespace formula_gen {

struct Tree {
    std::string ours, theirs, rpn;
    int prec = 20;   // 20 atom, 16 "~", else the binary operator's priority
    bool channel = false;   // refers to a channel
};

inline std::string hex(double v)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

inline Tree constant(double v, bool neg, bool fixed)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, fixed ? "%.0f" : "%.17g", v);
    const std::string t = buf;
    if (neg) return {"(-" + t + ")", "(-" + t + ")", "#" + hex(-v), 20, false};
    return {t, t, "#" + hex(v), 20, false};
}

inline Tree binary(const Tree& l, const Tree& r, const std::string& op, int prec, const std::string& muOp)
{
    const std::string lo = l.prec < prec ? "(" + l.ours + ")" : l.ours;
    const std::string ro = r.prec <= prec ? "(" + r.ours + ")" : r.ours;
    return {lo + op + ro, "(" + l.theirs + ")" + muOp + "(" + r.theirs + ")", l.rpn + " " + r.rpn + " " + op, prec,
            l.channel || r.channel};
}

inline Tree function(const std::string& name, const Tree& a, const std::string& theirs)
{
    return {name + "(" + a.ours + ")", theirs, a.rpn + " " + name, 20, a.channel};
}

// shared: only what muparser computes too (the trees of the muparser comparison, drawn
// from the same random sequence for a given seed); otherwise every operator, the integer
// ones and "diff" included, with constants beyond 32 bits.
inline Tree gen(std::mt19937& rng, int depth, bool shared = true)
{
    std::uniform_int_distribution<int> pick(0, depth <= 0 ? 2 : shared ? 11 : 18);
    const int k = pick(rng);
    if (k == 0) {
        if (shared) {
            const double c[] = {0, 1, 2, 3, 0.5, 10, 1000, 0.001, 45, 90, 1e3, 7.25};
            const double v = c[rng() % 12];
            const bool neg = rng() % 4 == 0;
            return constant(v, neg, false);
        }
        const double c[] = {0, 1, 2, 3, 0.5, 7.25, 45, 90, 255, 65535, 2147483648.0, 3e9, 4294967297.0, 1e300};
        const double v = c[rng() % 14];
        const bool neg = rng() % 4 == 0;
        return constant(v, neg, v > 1e17);
    }
    if (k <= 2) {
        const int ch = static_cast<int>(rng() % 3);
        const std::string name = "ch" + std::to_string(ch + 1);
        return {name, name, "@" + std::to_string(ch), 20, true};
    }
    if (k <= 6) {
        const char* ops[] = {"+", "-", "*", "/"};
        const std::string op = ops[k - 3];
        const int prec = op == "+" || op == "-" ? 13 : 14;
        const Tree l = gen(rng, depth - 1, shared), r = gen(rng, depth - 1, shared);
        return binary(l, r, op, prec, op);
    }
    if (k >= 12 && k <= 15) {
        const char* ops[] = {"%", "&", "|", "^"};
        const int precs[] = {14, 9, 7, 8};
        const Tree l = gen(rng, depth - 1, shared), r = gen(rng, depth - 1, shared);
        return binary(l, r, ops[k - 12], precs[k - 12], "?");
    }
    const Tree a = gen(rng, depth - 1, shared);
    switch (k) {
    case 7: return function("abs", a, "abs(" + a.theirs + ")");
    case 8: return function("sqrt", a, "sqrt(" + a.theirs + ")");
    case 9: {
        const Tree b = gen(rng, depth - 1, shared);
        return {"pow(" + a.ours + "," + b.ours + ")", "((" + a.theirs + ")^(" + b.theirs + "))",
                a.rpn + " " + b.rpn + " pow", 20, a.channel || b.channel};
    }
    case 10: return function("log", a, "log10(" + a.theirs + ")");
    case 11: {
        const char* f[] = {"sin", "cos", "tan"};
        const std::string n = f[rng() % 3];
        return function(n, a, n + "((" + a.theirs + ")*P/180)");
    }
    case 16: {
        const std::string operand = a.prec == 20 ? a.ours : "(" + a.ours + ")";
        return {"~" + operand, "?", a.rpn + " ~", 16, a.channel};
    }
    default: return function("diff", a, "?");
    }
}

} // namespace formula_gen
