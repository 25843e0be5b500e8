#include "protocol/Nikon_Commands.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"

#include <cmath>
#include <exception>
#include <limits>
#include <vector>

namespace encfw::nikon {

using namespace encfw::tav;

namespace {
constexpr int kFirstSineWord = 163, kSineWords = 32, kSineFlagWord = 121;
constexpr int kRegister234 = 234;
constexpr int kMaxDegree = 64;

std::wstring text_of(const char* bytes)
{
    try {
        return platform::utf8_to_wide(platform::to_utf8(std::string(bytes), platform::ansi_code_page()));
    } catch (const std::exception&) {
        return {};
    }
}
} // namespace

int wait_idle(const Link& l, int budgetMs, int pauseMs)
{
    const uint32_t start = platform::tick_count();
    for (;;) {
        if (l.m().IsTimeElapsed(start, budgetMs)) return 0;
        int32_t w[2] = {};
        if (!l.rd(T_ACK, 2, w)) continue;
        if (w[0] == 0 && w[1] == 0) return 1;
        pause(pauseMs);
    }
}

int wait_ready(const Link& l, int budgetMs)
{
    const int interval = budgetMs > 0 ? budgetMs / 30 : 1;
    int32_t ack[2] = {0, 0};
    for (int pass = 0; pass < 30; ++pass) {
        l.wr(T_COMMAND, 0x0070);   // neither result is looked at: the words decide
        pause(10);
        l.rd(T_ACK, 2, ack);
        pause(interval);
        if (ack[0] == 0 && ack[1] == 0) return 1;
    }
    return 0;
}

int read_sent_twice(const Link& l, int what, int code, bool withPauses, bool bothAck)
{
    const int p = withPauses ? 1 : kNone;
    for (int k = 0; k < 2; ++k)
        if (!l.request(what, 0, code, p, p, 10)) return 0;
    int32_t ack[2] = {}, echo[2] = {};
    if (!l.rd(T_ACK, 2, ack) || ack[0] != 0 || (bothAck && ack[1] != 0)) return 0;
    if (!l.rd(T_RESULT, 2, echo) || echo[0] != (what & 0xFFFF)) return 0;
    return 1;
}

int read_word(const Link& l, int address, uint16_t* value)
{
    if (!read_sent_twice(l, address & 0xFFFF, kReadWord, false, false)) return 0;
    pause(5);
    int32_t w[2] = {};
    if (!l.rd(T_RESULT_HI, 2, w)) return 0;
    if (value) *value = uint16_t(w[0]);
    return 1;
}

int write_word(const Link& l, Kvr_Model& self, int address, int value)
{
    if (!l.request(address, value, kWriteWord)) return 0;
    pause(100);
    uint16_t back = 0;
    if (!self.Read_Encoder_Word(address, &back)) return 0;
    return back == uint16_t(value) ? 1 : 0;
}

int read_barcode(Kvr_Model& self, int first, std::wstring* text)
{
    char buf[20] = {};
    for (int i = 0; i < 9; ++i) {
        uint16_t w = 0;
        if (!self.Read_Encoder_Word(first + i, &w)) w = 0;   // not reported: the word reads 0
        buf[2 * i] = char(w >> 8);
        buf[2 * i + 1] = char(w & 0xFF);
        pause(1);
    }
    if (text) *text = text_of(buf);
    return 1;
}

int clear_table(Kvr_Model& self)
{
    auto twice = [&](int word) {
        for (int k = 0; k < 2; ++k) {
            if (!self.Write_Encoder_Word(word, 0)) return false;
            pause(10);
        }
        return true;
    };
    for (int word = kFirstSineWord; word > kFirstSineWord - kSineWords; --word)
        if (!twice(word)) return 0;
    return twice(kSineFlagWord) ? 1 : 0;
}

int write_table(Kvr_Model& self, const int32_t* values)
{
    if (!values) return 0;
    for (int i = 0; i < kSineWords; ++i)
        if (!self.Write_Encoder_Word(kFirstSineWord - i, values[i] & 0xFFFF)) return 0;
    return self.Write_Encoder_Word(kSineFlagWord, 3);
}

int read_table(Kvr_Model& self, int32_t* values)
{
    if (!values) return 0;
    for (int i = 0; i < kSineWords; ++i) {
        uint16_t w = 0;
        if (!self.Read_Encoder_Word(kFirstSineWord - i, &w)) return 0;
        values[i] = w;
    }
    return 1;
}

int read_encoder_id(const Link& l, int32_t* value)
{
    int32_t word[3] = {};   // 198, 197, 196
    for (int k = 0; k < 3; ++k) {
        const int address = 198 - k;
        if (!read_sent_twice(l, address, kReadWord, false, false)) return 0;
        int32_t w[2] = {};
        if (!l.rd(T_RESULT_HI, 2, w)) return 0;
        word[k] = w[0] & 0xFFFF;
        pause(1);
    }
    if (value) *value = int32_t(uint32_t(word[0]) * 65536u + uint32_t(word[1]) * 256u + uint32_t(word[2]));
    return 1;
}

int send_tunnel_command_0d(const Link& l)
{
    if (!l.wr(P0_17, 123)) return 0;
    pause(1);
    if (!l.wr(P0_02, -167)) return 0;
    pause(1);
    if (!l.wr(T_COMMAND, kReadWord)) return 0;
    pause(25);
    return 1;
}

int run_drive_function(const Link& l)
{
    if (!l.has(Code_Role::Drive_Function_Code)) return 0;
    if (!l.wr(P0_17, 123)) return 0;
    pause(1);
    if (!l.wr(P0_02, -167)) return 0;
    pause(1);
    if (!l.wr(P2_08, l.code(Code_Role::Drive_Function_Code))) return 0;
    pause(50);
    const uint32_t start = platform::tick_count();
    for (;;) {
        if (l.m().IsTimeElapsed(start, 2500)) return 0;
        int32_t w[4] = {};
        if (!l.rd(P0_09, 4, w)) return 0;
        if (w[0] & 0x20) return 1;
        pause(10);
    }
}

int set_register234_bit7(const Link& l)
{
    if (!read_sent_twice(l, kRegister234, kReadRegister, true, true)) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_RESULT_HI, 2, w)) return 0;
    const int wanted = (w[0] & 0x7F) | 0x80;
    if (!l.request(kRegister234, wanted, kWriteRegister, kNone, kNone, 100)) return 0;
    if (!l.ack_clear()) return 0;
    if (!read_sent_twice(l, kRegister234, kReadRegister, false, false)) return 0;
    int32_t back[2] = {};
    if (!l.rd(T_RESULT_HI, 2, back)) return 0;
    return back[0] == wanted ? 1 : 0;
}

void fit_polynomial(int count, const double* x, const double* y, int degree, double* c)
{
    if (count < 1 || degree < 0 || !x || !y || !c) return;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const size_t n = size_t(degree) + 1;
    auto all_nan = [&] {
        for (size_t i = 0; i < n; ++i) c[i] = nan;
    };
    // Fewer points than coefficients leave the normal equations singular; a very high
    // degree would build a huge matrix for nothing.
    if (degree >= count || degree > kMaxDegree) return all_nan();
    std::vector<double> S(2 * n - 1, 0.0), T(n, 0.0);
    for (int i = 0; i < count; ++i) {
        double p = 1.0, q = y[i];
        for (size_t k = 0; k < S.size(); ++k) {
            S[k] += p;
            p *= x[i];
        }
        for (size_t k = 0; k < n; ++k) {
            T[k] += q;
            q *= x[i];
        }
    }
    std::vector<double> M(n * n);
    auto at = [&](size_t r, size_t s) -> double& { return M[r * n + s]; };
    for (size_t r = 0; r < n; ++r)
        for (size_t s = 0; s < n; ++s) at(r, s) = S[r + s];
    const size_t d = n - 1;
    for (size_t j = 0; j < d; ++j) {
        // The largest diagonal entry among rows j to d - 1 (row d is never a candidate).
        size_t p = j;
        for (size_t k = j + 1; k < d; ++k)
            if (std::fabs(at(k, k)) > std::fabs(at(p, p))) p = k;
        if (p != j) {
            for (size_t s = 0; s < n; ++s) std::swap(at(j, s), at(p, s));
            std::swap(T[j], T[p]);
        }
        if (at(j, j) == 0.0) return all_nan();
        for (size_t k = j + 1; k <= d; ++k) {
            for (size_t l = j + 1; l <= d; ++l) at(k, l) -= at(k, j) * at(j, l) / at(j, j);
            T[k] -= at(k, j) * T[j] / at(j, j);
        }
    }
    std::vector<double> out(n);
    for (size_t i = n; i-- > 0;) {
        if (at(i, i) == 0.0) return all_nan();
        double sum = T[i];
        for (size_t l = i + 1; l < n; ++l) sum -= at(i, l) * out[l];
        out[i] = sum / at(i, i);
    }
    for (size_t i = 0; i < n; ++i) c[i] = out[i];
}

} // namespace encfw::nikon
