#include "tests/sim/Sim_Forced_Outputs.h"

namespace sim {

namespace {
constexpr uint16_t R_FORCED = 0x040C;   // P4.006
constexpr uint16_t R_DO_STATE = 0x0412; // P4.009
constexpr uint32_t kForcible = 0xFFFF;  // DO1..DO16

int32_t word(const Drive_Model& m, uint8_t st, uint16_t a)
{
    return int32_t(uint32_t(m.reg(st, a)) | uint32_t(m.reg(st, uint16_t(a + 1))) << 16);
}
void set_word(Drive_Model& m, uint8_t st, uint16_t a, int32_t v)
{
    m.set_reg(st, a, uint16_t(uint32_t(v) & 0xFFFF));
    m.set_reg(st, uint16_t(a + 1), uint16_t(uint32_t(v) >> 16));
}
} // namespace

void Forced_Outputs::show(Drive_Model& m, uint8_t st, uint16_t axis_bits, const Axis& a) const
{
    const uint32_t forced = uint32_t(word(m, st, uint16_t(axis_bits | R_FORCED)));
    set_word(m, st, uint16_t(axis_bits | R_DO_STATE), int32_t((uint32_t(a.own) & ~kForcible) | (forced & kForcible)));
}

void Forced_Outputs::command_written(Drive_Model& m, uint8_t st, uint16_t axis_bits, int32_t code)
{
    Axis& a = axes_[{st, axis_bits}];
    if (code == Forced_Mode && !a.on) {
        a.on = true;
        a.own = word(m, st, uint16_t(axis_bits | R_DO_STATE));
        show(m, st, axis_bits, a);
    } else if (code == Normal_Mode && a.on) {
        a.on = false;
        set_word(m, st, uint16_t(axis_bits | R_DO_STATE), a.own);
    }
}

void Forced_Outputs::forced_word_written(Drive_Model& m, uint8_t st, uint16_t axis_bits)
{
    const auto it = axes_.find({st, axis_bits});
    if (it != axes_.end() && it->second.on) show(m, st, axis_bits, it->second);
}

bool Forced_Outputs::forced(uint8_t st, uint16_t axis_bits) const
{
    const auto it = axes_.find({st, axis_bits});
    return it != axes_.end() && it->second.on;
}

} // namespace sim
