#include "tests/sim/Sim_Encoder_Open.h"

namespace sim {

namespace {
constexpr uint16_t T_DATA = 0xFE24, T_INDEX = 0xFE26, T_COMMAND = 0xFE28, T_ACK = 0xFE2A, T_RESULT = 0xFE2C;
bool covers(uint16_t start, uint16_t count, uint16_t addr) { return addr >= start && addr < start + count; }
} // namespace

bool Sim_Encoder_Open::on_write(Sim_Encoder&, Drive_Model& m, uint8_t st, uint16_t addr, uint16_t value)
{
    if (addr != T_COMMAND) return false;
    const uint16_t data = m.reg(st, T_DATA), index = m.reg(st, T_INDEX);
    auto results = [&](uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        m.set_reg(st, T_RESULT, a);
        m.set_reg(st, T_RESULT + 1, b);
        m.set_reg(st, T_RESULT + 2, c);
        m.set_reg(st, T_RESULT + 3, d);
    };
    int busyKey = value;
    mine_ = true;
    switch (value) {
    case 6: results(revision[0], revision[1], revision[2], revision[3]); break;
    case 7: {
        const uint32_t v = parameter >= 0 && parameters.count(uint16_t(parameter)) ? parameters[uint16_t(parameter)] : 0;
        results(uint16_t(v >> 16), 0, uint16_t(v), 0);
        break;
    }
    case 8:
        busyKey = 0x100 + data;
        switch (data) {
        case 0x56: bank = index; break;
        case 0xB5: write_enabled = index == keys.memory_write; break;
        case 0x64: write_enabled = false; break;
        case 0x4F: settings[index & 0xFF] = index >> 8; break;
        case 0xD1:
            if (index == keys.store) ++stores;
            break;
        case 0x19:
            counter = index - 0x1D;
            if (counter >= 0 && counter < 4) results(uint16_t(counters[size_t(counter)]), uint16_t(counters[size_t(counter)] >> 16), 0, 0);
            break;
        case 0x87: parameter = index; break;
        case 0xFF:
            if (index == keys.tav_reset) ++correction_resets;
            break;
        default: break;
        }
        break;
    case 9:
        if (!unkept.count(data)) words[data & 0xFF] = index;
        break;
    case 10: results(words[data & 0xFF], 0, 0, 0); break;
    case 11:
        if (data == keys.tav_calibration[0] && index == keys.tav_calibration[1]) ++calibrations;
        break;
    case 12: {
        std::pair<uint16_t, uint16_t> w{0, 0};
        if (auto b = banks.find(bank); b != banks.end())
            if (auto k = b->second.find(data & 0xFF); k != b->second.end()) w = k->second;
        results(w.first, 0, w.second, 0);
        break;
    }
    case 0xE3: results(position_b, 0, 0, 0); break;
    // The newer protocol's calibration words, as the AM3 variant sends them.
    case 0xB0:
        if (data == keys.calibration[0] && index == keys.calibration[1]) ++calibrations;
        break;
    case 0xC0: results(memory.count(index) ? memory[index] : 0, 0, index, 0); break;
    case 0x8E:
        if (index == keys.correction_reset) {
            ++correction_resets;
            memory[0x244C] = 0;
        }
        break;
    default: mine_ = false; return false;
    }
    auto b = busy_after.find(busyKey);
    busy_ = b != busy_after.end() ? b->second : busy_reads;
    return true;
}

void Sim_Encoder_Open::on_read(Sim_Encoder&, Drive_Model& m, uint8_t st, uint16_t start, uint16_t count)
{
    if (!mine_ || !covers(start, count, T_ACK)) return;
    const uint16_t busy = never_idle || busy_ > 0 ? 1 : 0;
    if (busy_ > 0) --busy_;
    m.set_reg(st, T_ACK, busy);
    m.set_reg(st, T_ACK + 1, busy);
}

} // namespace sim
