#include "tests/sim/Sim_Encoder_Vel.h"

namespace sim {

namespace {
constexpr uint16_t T_GENERATION = 0xFE20, T_DATA = 0xFE24, T_INDEX = 0xFE26, T_ACK = 0xFE2A, T_RESULT = 0xFE2C,
                   T_CHECK = 0xFE84, T_EXTRA = 0xFE86;
bool covers(uint16_t start, uint16_t count, uint16_t addr) { return addr >= start && addr < start + count; }
} // namespace

void Sim_Encoder_Vel::results(Drive_Model& m, uint8_t st, uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3)
{
    m.set_reg(st, T_RESULT, w0);
    m.set_reg(st, T_RESULT + 1, w1);
    m.set_reg(st, T_RESULT + 2, w2);
    m.set_reg(st, T_RESULT + 3, w3);
}

void Sim_Encoder_Vel::on_command(Drive_Model& m, uint8_t st, uint8_t code)
{
    commands.push_back(code);
    const uint16_t data = m.reg(st, T_DATA), index = m.reg(st, T_INDEX);
    const bool calibration = code == 0xB0 && data == keys.calibration[0] && index == keys.calibration[1];
    if (code == 0xB0 && !calibration && unkept_writes > 0) {
        --unkept_writes;
        ack_busy_ = INT_MAX;
        results(m, st, data, 0, index, 0);
        return;
    }
    if (ack_never_clears || stuck_commands > 0) {
        if (stuck_commands > 0) --stuck_commands;
        ack_busy_ = INT_MAX;
    } else if (busy_command == code) {
        ack_busy_ = busy_command_reads;
    } else {
        ack_busy_ = busy_reads;
    }
    switch (code) {
    case 0x25:
        results(m, st, position[0], 0, position[1], 0);
        m.set_reg(st, T_EXTRA, position[2]);
        break;
    case 0x28:
        results(m, st, uint16_t(temperature << 8), 0, 0, 0);
        m.set_reg(st, T_CHECK, check_after_28);
        break;
    case 0x29: results(m, st, uint16_t(temperature_29 << 8), 0, 0, 0); break;
    case 0x60: results(m, st, revision[0], 0, revision[1], 0); break;
    case 0x70: {
        auto it = parameters.find(selected_parameter_);
        results(m, st, 0, 0, it == parameters.end() ? 0 : it->second, 0);
        break;
    }
    case 0x80:
        if (index < counters.size()) counters[index] = 0;
        break;
    case 0x83:
        // The two halves land in the words read back as the encoder's id.
        words[253] = data;
        words[254] = index;
        break;
    case 0x84: write_enabled = false; break;
    case 0x85: {
        write_enabled = index == keys.memory_write_key;
        uint16_t answer = write_enabled ? keys.memory_write_answer : 0;
        if (write_enabled && wrong_write_answers > 0) {
            --wrong_write_answers;
            answer = uint16_t(~answer);
        }
        results(m, st, 0, 0, answer, 0);
        break;
    }
    case 0x86: selected_parameter_ = index; break;
    case 0x8E:
        if (index == keys.correction_reset_key) {
            ++correction_resets;
            memory[0x244C] = 0;
        } else if (index == keys.encoder_key_1) {
            ++key_1_sends;
        } else if (index == keys.encoder_key_2) {
            ++key_2_sends;
        } else {
            settings[uint8_t(index)] = uint8_t(index >> 8);
            // Setting 5 is the stored temperature correction.
            if ((index & 0xFF) == 0x05) memory[0x244C] = uint16_t((memory[0x244C] & 0xFF00) | (index >> 8));
        }
        results(m, st, 0, 0, index, 0);
        m.set_reg(st, T_CHECK, check_after_8e);
        break;
    case 0x8F: {
        const uint32_t v = counters[index & 3];
        m.set_reg(st, T_RESULT + 2, uint16_t(v));
        m.set_reg(st, T_RESULT + 3, uint16_t(v >> 16));
        break;
    }
    case 0x90:
        if (write_enabled && index < words.size() && int(index) != unkept_address) words[index] = data;
        break;
    case 0xA0: results(m, st, 0, 0, words[index & 0xFF], 0); break;
    case 0xB0:
        if (calibration) {
            ++calibrations;
            memory[0x244C] = calibrated_correction;
        } else if (write_enabled && int(index) != unkept_address) {
            memory[index] = data;
        }
        results(m, st, data, 0, index, 0);
        break;
    case 0xC0: {
        auto it = memory.find(index);
        results(m, st, it == memory.end() ? 0 : it->second, 0, index, 0);
        break;
    }
    default: break;
    }
}

void Sim_Encoder_Vel::on_read(Drive_Model& m, uint8_t st, uint16_t start, uint16_t count)
{
    if (covers(start, count, T_GENERATION)) m.set_reg(st, T_GENERATION, generation_word);
    if (covers(start, count, T_ACK)) {
        const uint16_t busy = ack_busy_ > 0 ? 1 : 0;
        if (ack_busy_ > 0 && ack_busy_ != INT_MAX) --ack_busy_;
        m.set_reg(st, T_ACK, busy);
        m.set_reg(st, T_ACK + 1, busy);
    }
}

bool Sim_Encoder_Vel::wrong_echo(uint16_t start)
{
    if (start != T_DATA || wrong_echoes <= 0) return false;
    --wrong_echoes;
    return true;
}

} // namespace sim
