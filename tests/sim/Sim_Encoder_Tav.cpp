#include "tests/sim/Sim_Encoder_Tav.h"

#include <algorithm>

namespace sim {

namespace {
constexpr uint16_t P0_02 = 0x0004, P0_09 = 0x0012, P0_17 = 0x0022, P3_08 = 0x0310;
constexpr uint16_t T_FIRST = 0xFE20, T_LAST = 0xFE2F, T_DATA = 0xFE24, T_INDEX = 0xFE26, T_COMMAND = 0xFE28,
                   T_ACK = 0xFE2A, T_RESULT = 0xFE2C, T_CHECK = 0xFE84, T_EXTRA = 0xFE86;
constexpr int kNever = 1 << 30;

uint16_t get16(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }
bool tunnel(uint16_t a) { return (a >= T_FIRST && a <= T_LAST) || a == T_CHECK || a == T_EXTRA; }
bool touches_tunnel(uint16_t start, uint16_t count)
{
    for (uint32_t a = start; a < uint32_t(start) + count; ++a)
        if (tunnel(uint16_t(a))) return true;
    return false;
}
} // namespace

Sim_Encoder_Tav::Sim_Encoder_Tav(Sim_Encoder& d, Tav_Variant v, const Tav_Keys& k)
    : drive_side(d), variant(v), keys(k), pages(256)
{
    for (auto& p : pages) p.fill(0xFFFF);
}

void Sim_Encoder_Tav::results(Drive_Model& m, uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3)
{
    m.set_reg(station_, T_RESULT, w0);
    m.set_reg(station_, T_RESULT + 1, w1);
    m.set_reg(station_, T_RESULT + 2, w2);
    m.set_reg(station_, T_RESULT + 3, w3);
}

uint16_t Sim_Encoder_Tav::asic_word(uint16_t address) const
{
    const bool on = write_enabled && !asic_zero;
    switch (address) {
    case kRecvEN: return on ? 0x0001 : 0;
    case kRecv55: return on ? 0x0055 : 0;
    case kRecvAA: return on ? 0x00AA : 0;
    case kRecvPage: return uint16_t(selected_page + (wrong_asic_page ? 1 : 0));
    default: return 0;
    }
}

void Sim_Encoder_Tav::write_page_word(int word, uint16_t value)
{
    if (!write_enabled) return;
    if (selected_page == unkept_page && word == unkept_word) return;
    pages[size_t(selected_page)][size_t(word)] = value;
}

void Sim_Encoder_Tav::on_command(Drive_Model& m, uint16_t code)
{
    const uint16_t data = m.reg(station_, T_DATA), index = m.reg(station_, T_INDEX);
    int busy = busy_reads;
    const int key = code == 8 ? (0x800 | (data & 0xFF)) : code;
    if (auto it = busy_for.find(key); it != busy_for.end()) busy = it->second < 0 ? kNever : it->second;
    busy_ = busy;
    auto echo = [&](uint16_t arg, uint16_t byte) {
        uint16_t first = arg;
        if (wrong_echoes > 0) {
            --wrong_echoes;
            first = uint16_t(arg + 1);
        }
        results(m, first, 0, byte, 0);
    };
    switch (code) {
    case 3: results(m, uint16_t(reading), 0, ready_status, 0); return;
    case 6: results(m, revision[0], 0, revision[1], 0); return;
    case 7:
        if (asic_selected) {
            results(m, asic_word(asic_address), 0, 0, 0);
        } else {
            auto it = parameters.find(selected_parameter);
            const std::array<uint16_t, 2> p = it == parameters.end() ? std::array<uint16_t, 2>{} : it->second;
            results(m, p[0], 0, p[1], 0);
        }
        return;
    case 8:
        switch (data & 0xFF) {
        case 0x46:
            selected_page = index & 0xFF;
            echo(index, 0x46);
            return;
        case 0x65:
            if (index == keys.memory_write) write_enabled = true;
            return;
        case 0xF4: write_enabled = false; return;
        case 0xAF:
            settings.push_back(index);
            echo(index, 0xAF);
            return;
        case 0x91:
            if (index == keys.store) ++stores;
            results(m, wrong_store_answer ? uint16_t(keys.store_answer ^ 0xFFFF) : keys.store_answer, 0, 0, 0);
            return;
        case 0xE9: {
            auto it = items.find(index);
            const uint32_t v = it == items.end() ? 0 : it->second;
            results(m, uint16_t(v), uint16_t(v >> 16), 0, 0);
            return;
        }
        case 0xD7:
            selected_parameter = index;
            asic_selected = false;
            return;
        case 0x78:
            if (variant == Tav_Variant::NH4) {
                asic_address = index;
                asic_selected = true;
            }
            return;
        case 0xFF:
            if (index == keys.tav_correction_reset) {
                correction() = 0;
                ++correction_resets;
            }
            return;
        default: return;
        }
    case 9: words[data & 0xFF] = index; return;
    case 10: results(m, words[data & 0xFF], 0, 0, 0); return;
    case 11:
        if (page_write_busy > 0 && variant != Tav_Variant::Plain) {
            --page_write_busy;
            busy_ = std::max(busy_, 1);
        }
        if (variant == Tav_Variant::Plain) {
            if (data == keys.tav_calibration[0] && index == keys.tav_calibration[1]) {
                ++calibrations;
                calibrating_ = calibration_busy_reads;
            }
        } else if (data == 0 && index == 0xFFFF) {
            if (write_enabled) {
                pages[size_t(selected_page)].fill(0xFFFF);
                ++blanks;
            }
        } else if (variant != Tav_Variant::AM3) {
            write_page_word(data & 0xFF, index);
        }
        return;
    case 12: {
        if (selected_page == stuck_page && (data & 0xFF) == stuck_word) busy_ = kNever;
        const uint16_t w = pages[size_t(selected_page)][data & 0xFF];
        const uint16_t hi = w >> 8, lo = w & 0xFF;
        results(m, uint16_t(lo << 8 | hi), 0, uint16_t(lo << 8), 0);
        return;
    }
    case 0xE3:
        if (variant == Tav_Variant::NH4 || variant == Tav_Variant::RHM) results(m, uint16_t(reading), 0, 0, 0);
        return;
    case 0xB0:
        if (newer_words() && data == keys.calibration[0] && index == keys.calibration[1]) {
            ++calibrations;
            calibrating_ = calibration_busy_reads;
        }
        return;
    case 0xC0:
        if (newer_words() && index == 0x244C) results(m, correction(), 0, index, 0);
        return;
    case 0x8E:
        if (newer_words() && index == keys.correction_reset) {
            correction() = 0;
            ++correction_resets;
        }
        return;
    default: return;
    }
}

bool Sim_Encoder_Tav::answer(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& ans)
{
    ++exchanges;
    if (q.size() < 6) return false;
    station_ = m.own_station;
    const uint8_t fc = q[1];
    const uint16_t start = get16(q, 2);
    const uint16_t count = fc == 0x06 ? 1 : get16(q, 4);
    if (!(fc == 0x03 || fc == 0x06 || fc == 0x10) || !touches_tunnel(start, count)) {
        const bool answered = drive_side.answer(m, q, ans);
        // The drive keeps its monitor value current: an item chosen after the monitor
        // request shows at once too.
        if (!answered && fc == 0x06 && start == P0_02 && m.reg(station_, P0_17) == 123) {
            auto it = drive_side.monitor_items.find(int16_t(get16(q, 4)));
            const uint32_t v = it == drive_side.monitor_items.end() ? 0 : it->second;
            m.set_reg(station_, P0_02, get16(q, 4));
            m.set_reg(station_, P0_09, uint16_t(v));
            m.set_reg(station_, P0_09 + 1, uint16_t(v >> 16));
        }
        return answered;
    }
    if (fc == 0x03) {
        if (start <= T_ACK + 1 && uint32_t(start) + count > T_ACK) {
            const bool busy = busy_ > 0 || calibrating_ > 0;
            if (busy_ > 0 && busy_ < kNever) --busy_;
            if (calibrating_ > 0) --calibrating_;
            m.set_reg(station_, T_ACK, busy ? 1 : 0);
            m.set_reg(station_, T_ACK + 1, busy ? 1 : 0);
        }
        return false;
    }
    if (fc == 0x06) {
        m.set_reg(station_, start, get16(q, 4));
        if (start == T_COMMAND) on_command(m, get16(q, 4));
        return false;
    }
    if (q.size() < 7 + 2u * count) return false;
    for (uint16_t i = 0; i < count; ++i) m.set_reg(station_, uint16_t(start + i), get16(q, 7 + 2 * i));
    if (start <= T_COMMAND && uint32_t(start) + count > T_COMMAND)
        on_command(m, get16(q, 7 + 2 * size_t(T_COMMAND - start)));
    return false;   // the register model answers
}

std::vector<uint8_t> Sim_Encoder_Tav::scope_frame(const Drive_Model& m, bool newer, int length) const
{
    if (m.reg(m.own_station, P3_08) == 0) return {};
    return Sim_Drive::receive_frame(newer, length, scope_payload);
}

} // namespace sim
