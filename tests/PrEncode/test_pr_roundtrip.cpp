// Generated programs over every operand kind, operator, comparison and jump target:
// compiling, disassembling and compiling again gives the same words, and the rebuilt
// statements read as the originals.
#include "tests/PrEncode/prencode_test_util.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using prencode_test::Program;

struct Generator {
    std::mt19937 rng;
    explicit Generator(unsigned seed) : rng(seed) {}
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    template <class T, size_t N>
    const T& one(const T (&a)[N]) { return a[size_t(pick(0, int(N) - 1))]; }

    std::string constant()
    {
        const int32_t edges[] = {0, 1, -1, 65535, 65536, INT32_MIN, INT32_MAX};
        return "Constant@" + std::to_string(pick(0, 3) == 0 ? one(edges) : int32_t(rng()));
    }
    std::string element()
    {
        return pick(0, 1) ? "Arr[*]@" + std::to_string(pick(0, 799)) : "User[*]@" + std::to_string(pick(0, 63));
    }
    std::string parameter() { return "Px.xxx@P" + std::to_string(pick(0, 255)) + "." + std::to_string(pick(0, 255)); }
    std::string a()
    {
        switch (pick(0, 3)) {
        case 0: return constant();
        case 1: return element();
        case 2: return "Mon[*]@" + std::to_string(pick(0, 65535));
        default: return parameter();
        }
    }
    std::string b() { return pick(0, 2) == 0 ? constant() : element(); }
    std::string c() { return pick(0, 2) == 0 ? parameter() : element(); }
    int target()
    {
        const int special[] = {100, 255};
        return pick(0, 3) == 0 ? one(special) : pick(0, 99);
    }
    std::string jump()
    {
        char t[16];
        std::snprintf(t, sizeof t, "if@%02X%02X", target(), target());
        return t;
    }
};

TEST(PrRoundTrip, CompileDisassembleCompileGivesTheSameWords)
{
    const char* operators[] = {"+", "-", "*", "/", "%", "&", "|"};
    const char* comparisons[] = {">", ">=", "<", "<=", "==", "!="};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        Generator g(seed);
        Program p;
        const int statements = g.pick(0, 12);
        for (int s = 0; s < statements; ++s) {
            KvrStatement& st = p.add();
            const int expressions = g.pick(0, 5);
            for (int e = 0; e < expressions; ++e) {
                switch (g.pick(0, 3)) {
                case 0: st.AddOperation(g.a(), g.c(), false); break;
                case 1: st.AddOperation(g.a(), g.b(), g.c(), g.one(operators), false); break;
                case 2: st.IfStatement(g.a(), g.b(), g.jump(), g.one(comparisons)); break;
                default: st.IfStatement(g.a(), "", g.jump(), g.one(comparisons)); break;
                }
            }
        }
        ASSERT_TRUE(p.CompileStatement()) << "seed " << seed;
        const auto words = p.used();

        Program back;
        back.load(words);
        ASSERT_TRUE(back.Disassemble()) << "seed " << seed;
        ASSERT_TRUE(back.CompileStatement()) << "seed " << seed;
        EXPECT_EQ(back.used(), words) << "seed " << seed;

        ASSERT_EQ(back.count(), p.count()) << "seed " << seed;
        for (size_t s = 0; s < p.count(); ++s) {
            const auto& want = p.at(s).items;
            const auto& got = back.at(s).items;
            ASSERT_EQ(got.size(), want.size()) << "seed " << seed << " statement " << s;
            for (size_t e = 0; e < want.size(); ++e) {
                EXPECT_EQ(got[e].strOpA, want[e].strOpA) << "seed " << seed;
                EXPECT_EQ(got[e].strOpB, want[e].strOpB) << "seed " << seed;
                EXPECT_EQ(got[e].strOpC, want[e].strOpC) << "seed " << seed;
                EXPECT_EQ(got[e].strSymbol, want[e].strSymbol) << "seed " << seed;
            }
            EXPECT_EQ(back.at(s).headerAddress, p.at(s).headerAddress);
            EXPECT_EQ(back.at(s).executeSecond, p.at(s).executeSecond);
        }
    }
}

} // namespace
