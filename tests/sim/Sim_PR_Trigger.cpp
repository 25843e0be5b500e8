#include "tests/sim/Sim_PR_Trigger.h"

namespace sim {

namespace {

uint16_t get16(const std::vector<uint8_t>& r, size_t at) { return uint16_t(r[at] << 8 | r[at + 1]); }

constexpr uint16_t kTrigger = 5 * 256 + 7 * 2;
constexpr uint16_t kGearFirst = 1 * 256 + 44 * 2;   // P1.044 and P1.045: four registers

// Whether a request of function fc from `start` over `n` registers covers register r.
bool covers(uint16_t start, uint16_t n, uint16_t r) { return uint16_t(r - start) < n; }

} // namespace

bool Sim_PR_Trigger::answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans)
{
    if (req.size() < 6) return next && next->answer(m, req, ans);
    const uint8_t st = req[0], fc = req[1];
    const uint16_t start = get16(req, 2);
    const uint16_t n = fc == 0x06 ? 1 : get16(req, 4);
    const bool servo_on = (m.param(st, 0, 46) & 2) != 0;
    if (fc == 0x03 && covers(start, n, kTrigger)) {
        // The register shows 10000 + n while the run is busy, then n.
        auto it = busy_.find(st);
        if (it != busy_.end()) {
            if (it->second > 0) {
                --it->second;
            } else {
                const int32_t v = m.param(st, 5, 7);
                if (v > 10000) m.set_param(st, 5, 7, v - 10000);
                busy_.erase(it);
            }
        }
    }
    const bool write = fc == 0x06 || fc == 0x10;
    if (write && servo_on && start < kGearFirst + 4 && start + n > kGearFirst) {
        ++refused;
        ans = Drive_Model::exception_for(st, fc, 4);
        return true;
    }
    if (!write || !covers(start, n, kTrigger)) return next && next->answer(m, req, ans);
    if (!(next && next->answer(m, req, ans))) {
        // The plain register write and its answer.
        if (fc == 0x06) {
            m.set_reg(st, start, get16(req, 4));
        } else {
            if (req.size() < 7 + size_t(n) * 2) return false;
            for (uint16_t k = 0; k < n; ++k) m.set_reg(st, uint16_t(start + k), get16(req, 7 + size_t(k) * 2));
        }
        ans.assign(req.begin(), req.begin() + 6);
    }
    const int32_t v = m.param(st, 5, 7);
    triggers[st].push_back(v);
    busy_.erase(st);
    if (v > 0 && v < 10000 && v != 1000 && servo_on) {
        m.set_param(st, 5, 7, 10000 + v);
        busy_[st] = busy_reads;
    }
    return true;
}

} // namespace sim
