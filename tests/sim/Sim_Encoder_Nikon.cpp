#include "tests/sim/Sim_Encoder_Nikon.h"

namespace sim {

namespace {
constexpr uint16_t T_DATA = 0xFE24, T_INDEX = 0xFE26, T_COMMAND = 0xFE28, T_ACK = 0xFE2A, T_RESULT = 0xFE2C;
bool covers(uint16_t start, uint16_t count, uint16_t addr) { return addr >= start && addr < start + count; }
} // namespace

bool Sim_Encoder_Nikon::on_write(Sim_Encoder&, Drive_Model& m, uint8_t st, uint16_t addr, uint16_t value)
{
    if (addr != T_COMMAND) return false;
    mine_ = value == 0x0000 || value == 0x0002 || value == 0x000C || value == 0x000D || value == 0x000E;
    if (!mine_) return false;
    ++commands;
    busy_ = busy_reads;
    const uint16_t data = m.reg(st, T_DATA), index = m.reg(st, T_INDEX);
    auto answer = [&](uint16_t echo, uint16_t v) {
        if (wrong_echoes > 0) {
            --wrong_echoes;
            echo = uint16_t(echo + 1);
        }
        m.set_reg(st, T_RESULT, echo);
        m.set_reg(st, T_RESULT + 2, v);
    };
    switch (value) {
    case 0x0000: answer(data, registers.count(data) ? registers[data] : 0); break;
    case 0x0002:
        if (!unkept.count(data)) registers[data] = index;
        break;
    case 0x000C: disabled = true; break;
    case 0x000D: answer(data, words[data & 0xFF]); break;
    case 0x000E:
        if (!unkept.count(data)) words[data & 0xFF] = index;
        break;
    default: break;
    }
    return true;
}

void Sim_Encoder_Nikon::on_read(Sim_Encoder&, Drive_Model& m, uint8_t st, uint16_t start, uint16_t count)
{
    if (!mine_ || !covers(start, count, T_ACK)) return;
    const uint16_t busy = never_idle || busy_ > 0 ? 1 : 0;
    if (busy_ > 0) --busy_;
    m.set_reg(st, T_ACK, busy);
    m.set_reg(st, T_ACK + 1, busy);
}

} // namespace sim
