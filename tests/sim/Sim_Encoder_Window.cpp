#include "tests/sim/Sim_Encoder_Window.h"

#include "device/DEVICE_CMD_Settings.h"
#include "platform/Clock.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Hook_Pass.h"
#include "tests/sim/Sim_Profiles.h"

namespace sim {

namespace {

constexpr uint16_t kAxisFree = 0x1FFF;
constexpr uint16_t R_CMD = 0x0210;    // P2.008
constexpr uint16_t R_WIN = 0x1E24;    // H2.018; six parameters of two registers each

uint16_t get16(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }

int first_address(Sim_Encoder_Window::Kind k) { return k == Sim_Encoder_Window::Kind::Nikon ? 13 : 10; }

bool is_exception(const std::vector<uint8_t>& req, const std::vector<uint8_t>& ans)
{
    return ans.size() < 2 || ans[1] != req[1];
}

int32_t window(const Drive_Model& m, uint8_t st, int axis, int index) { return axis_param(m, st, axis, -2, index); }
void set_window(Drive_Model& m, uint8_t st, int axis, int index, int32_t v) { set_axis_param(m, st, axis, -2, index, v); }

} // namespace

void Sim_Encoder_Window::set_barcode(uint8_t st, int axis, Kind kind, const std::vector<uint8_t>& bytes)
{
    Encoder& e = encoder(st, axis);
    e.kind = kind;
    const int first = first_address(kind);
    for (size_t k = 0; 2 * k < bytes.size(); ++k) {
        const uint16_t lo = 2 * k + 1 < bytes.size() ? bytes[2 * k + 1] : 0;
        e.memory[first + int(k)] = uint16_t(bytes[2 * k] << 8 | lo);
    }
}

std::vector<uint8_t> Sim_Encoder_Window::barcode(uint8_t st, int axis, int words)
{
    Encoder& e = encoder(st, axis);
    std::vector<uint8_t> out;
    for (int k = 0; k < words; ++k) {
        const uint16_t w = e.memory[first_address(e.kind) + k];
        out.push_back(uint8_t(w >> 8));
        out.push_back(uint8_t(w));
    }
    return out;
}

void Sim_Encoder_Window::run(Drive_Model& m, uint8_t st, int axis, int32_t cmd)
{
    commands.push_back(cmd);
    any_command_ = true;
    Encoder& e = encoder(st, axis);
    const Encoder_Reg_Codes codes = DEVICE_CMD_Settings::Encoder_Codes();
    const int32_t op1 = window(m, st, axis, 18), op2 = window(m, st, axis, 19);
    const int level = access_[st].level;
    // The Vel-type barcode commands and the memory-map reads need only access code 1.
    const bool vel_command = cmd == 0x85 || cmd == 0x90 || cmd == 0x86 || cmd == 0x70;
    int32_t status = 0;
    auto store = [&](int addr, int32_t w) {
        if (!not_sticking.count(addr)) e.memory[addr] = uint16_t(w);
    };
    if (refused.count(cmd) || level < (vel_command ? 1 : 2)) {
        status = refuse_status;
    } else {
        switch (cmd) {
        case 0x99:
            set_window(m, st, axis, 22,
                       e.kind == Kind::Tav ? 0x1111 : (e.kind == Kind::Nikon ? 0x2222 : vel_company_id));
            break;
        case 8:
            e.scmd_open = op1 == 101 && op2 == codes.SCMD_Unlock;
            break;
        case 9:
        case 14:
            if (e.scmd_open) store(op1, op2);
            else status = refuse_status;
            break;
        case 10: set_window(m, st, axis, 22, e.memory[op1]); break;
        case 13: set_window(m, st, axis, 23, e.memory[op1]); break;
        case 0x85:
            e.vel_unlocked = op2 == codes.SCMD_Unlock;
            set_window(m, st, axis, 23, e.vel_unlocked ? int32_t(codes.Unlock_Ack_Mask & ack_bits) : 0);
            break;
        case 0x90:
            if (!e.vel_unlocked) {
                status = refuse_status;
                break;
            }
            store(op2 & 0xFF, op1);
            // The address comes back in the low byte; the high byte is the drive's own.
            set_window(m, st, axis, 22, 0x5A00 | (op2 & 0xFF));
            set_window(m, st, axis, 23, e.memory[op2 & 0xFF] ^ (wrong_echo ? 0x0001 : 0));
            break;
        case 0x86: e.map_address = op2; break;
        case 0x70:
            set_window(m, st, axis, 22, e.memory[e.map_address]);
            set_window(m, st, axis, 23, e.memory[e.map_address + 1]);
            break;
        default: status = refuse_status; break;
        }
    }
    status_after_ = status;
    busy_until_ = platform::tick_count() + busy_ms;
    set_window(m, st, axis, 21, (busy_forever || busy_ms > 0) ? 0xFFFF : status);
}

bool Sim_Encoder_Window::answer(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a)
{
    const uint8_t st = q[0] == 255 ? m.own_station : q[0];
    const uint8_t fc = q.size() > 1 ? q[1] : 0;
    // The request as the drive's other functions (or the plain register model) answer it.
    auto pass = [&]() { pass_on(next, m, q, a); };
    if ((fc != 0x03 && fc != 0x06 && fc != 0x10) || q.size() < 6) {
        pass();
        return true;
    }
    const uint16_t start = get16(q, 2);
    const uint16_t n = fc == 0x06 ? 1 : get16(q, 4);

    // A read of the status: busy until the scripted time has passed on the clock.
    if (fc == 0x03) {
        for (uint16_t i = 0; i < n; ++i) {
            const uint16_t r = uint16_t(start + i);
            if ((r & kAxisFree) != R_WIN + 6) continue;
            const int ax = ((r >> 13) ^ 7) & 7;
            if (!any_command_) set_window(m, st, ax, 21, initial_status);
            else if (!busy_forever && platform::tick_count() >= busy_until_) set_window(m, st, ax, 21, status_after_);
        }
        pass();
        return true;
    }

    pass();
    if (is_exception(q, a)) return true;
    // The writes as the drive took them: the values of each whole parameter written.
    std::vector<uint16_t> values;
    if (fc == 0x06) values.push_back(get16(q, 4));
    else
        for (uint16_t i = 0; i < n && 7u + 2u * i + 1 < q.size(); ++i) values.push_back(get16(q, 7 + 2 * size_t(i)));
    const Encoder_Reg_Codes codes = DEVICE_CMD_Settings::Encoder_Codes();
    for (size_t k = 0; k + 1 < values.size(); k += 2) {
        const uint16_t r = uint16_t(start + k);
        const int32_t v = int32_t(uint32_t(values[k]) | uint32_t(values[k + 1]) << 16);
        if ((r & kAxisFree) == R_CMD) {
            Access& acc = access_[st];
            if (v == codes.Access_1) acc.level = 1;
            else if (v == codes.Access_2 && acc.level >= 1) acc.level = 2;
        } else if ((r & kAxisFree) == R_WIN + 4) {
            run(m, st, ((r >> 13) ^ 7) & 7, v);
        }
    }
    return true;
}

void set_barcode_monitor(Sim_Commands& c, uint8_t st, const std::vector<uint8_t>& bytes)
{
    auto at = [&](size_t i) -> uint32_t { return i < bytes.size() ? bytes[i] : 0; };
    for (int i = 0; i < 6; ++i) {
        const size_t b = 4 * size_t(i);
        const uint32_t lo = at(b) << 8 | at(b + 1), hi = at(b + 2) << 8 | at(b + 3);
        c.station_monitor[st][-137 - i] = int32_t(hi << 16 | lo);
    }
}

} // namespace sim
