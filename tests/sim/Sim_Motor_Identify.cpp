#include "tests/sim/Sim_Motor_Identify.h"

#include "tests/sim/Sim_Hook_Pass.h"

#include <algorithm>

namespace sim {

namespace {

constexpr uint16_t kAxisFree = 0x1FFF;
constexpr uint16_t R_MON_VALUE = 0x0058;  // P0.044
constexpr uint16_t R_MON_SEL = 0x005A;    // P0.045
constexpr uint16_t R_SERVO = 0x023C;      // P2.030
constexpr uint16_t R_PM001 = 0x1D02;      // PM.001
constexpr int32_t kProgressItem = -160;

uint16_t get16(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }

} // namespace

bool Sim_Motor_Identify::answer(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a)
{
    const uint8_t st = q[0] == 255 ? m.own_station : q[0];
    const uint8_t fc = q.size() > 1 ? q[1] : 0;
    auto pass = [&]() { pass_on(next, m, q, a); };
    if ((fc != 0x03 && fc != 0x06 && fc != 0x10) || q.size() < 6) {
        pass();
        return true;
    }
    const uint16_t start = get16(q, 2);
    const uint16_t n = fc == 0x06 ? 1 : get16(q, 4);

    if (fc == 0x03) {
        const bool progress_read = (start & kAxisFree) <= R_MON_VALUE && (start & kAxisFree) + n > R_MON_VALUE &&
                                   selection_[st] == kProgressItem;
        if (progress_read) {
            if (refuse_progress) {
                a = Drive_Model::exception_for(st, fc, 4);
                return true;
            }
            if (running && !progress.empty()) {
                const size_t i = std::min(size_t(progress_reads), progress.size() - 1);
                m.set_param(st, 0, 44, progress[i]);
                if (progress_reads == alarm_at_read) m.set_param(st, 0, 1, alarm_code);
                ++progress_reads;
            } else {
                m.set_param(st, 0, 44, 0);
            }
            // The value register answers what was just put there, not the monitor table.
            answer_unhooked(m, q, a);
            return true;
        }
        pass();
        return true;
    }

    pass();
    if (a.size() < 2 || a[1] != q[1]) return true;   // refused: nothing taken
    std::vector<uint16_t> values;
    if (fc == 0x06) values.push_back(get16(q, 4));
    else
        for (uint16_t i = 0; i < n && 7u + 2u * i + 1 < q.size(); ++i) values.push_back(get16(q, 7 + 2 * size_t(i)));
    for (size_t k = 0; k + 1 < values.size(); k += 2) {
        const uint16_t r = uint16_t((start + k) & kAxisFree);
        const int32_t v = int32_t(uint32_t(values[k]) | uint32_t(values[k + 1]) << 16);
        if (r == R_MON_SEL) selection_[st] = v;
        else if (r == R_PM001) {
            pm001_writes.push_back(v);
            requested_ = v == 1;
        } else if (r == R_SERVO) {
            p2030_writes.push_back(v);
            if (v == 1 && requested_) {
                running = true;
                progress_reads = 0;
            } else if (v == -1) {
                running = false;
            }
        }
    }
    return true;
}

} // namespace sim
