/*
 * Plays the drive's side of each request: answer tests the refusals first, then builds a read from
 * read_word or stores a write in the model, and last runs after_read or after_write for the side
 * effects. Whole parameters written go on to on_param, which follows the command register, the
 * password, the EEPROM mode and the file handshake. What a command does often depends on the one
 * before it, kept per station in stations. The data arrays, the EEPROM and the monitor values lie
 * outside the model's registers and are seen through windows whose index moves after an access.
 */
#include "tests/sim/Sim_Commands.h"

#include "device/DEVICE_CMD_Settings.h"
#include "tests/sim/Sim_Servo_Monitor.h"

#include <algorithm>

namespace sim {

namespace {
// Registers by their place within an axis (the top three address bits carry the axis).
constexpr uint16_t kAxisFree = 0x1FFF;
// A place is group x 256 + 2 x index, two registers to a parameter: P5.012 is 5 x 256 + 24 =
// 0x0518.
constexpr uint16_t R_MON_VALUE = 0x0058;   // P0.044
constexpr uint16_t R_MON_SEL = 0x005A;     // P0.045
constexpr uint16_t R_STATUS_FIRST = 0x0012;   // P0.009..P0.013
constexpr uint16_t R_STATUS_SEL = 0x0022;     // P0.017..P0.021
constexpr uint16_t R_MAP_FIRST = 0x0032;      // P0.025..P0.032
constexpr uint16_t R_MAP_TARGET = 0x0046;     // P0.035..P0.042
constexpr uint16_t R_FILE_CMD = 0x0202;    // P2.001
constexpr uint16_t R_FILE_ANS = 0x0204;    // P2.002
constexpr uint16_t R_CMD = 0x0210;         // P2.008
constexpr uint16_t R_SERVO = 0x023C;       // P2.030
constexpr uint16_t R_ABS_HOME = 0x028E;    // P2.071
constexpr uint16_t R_BAUD = 0x0302;        // P3.001
constexpr uint16_t R_PTRL = 0x0304;        // P3.002
constexpr uint16_t R_FORCED_DO = 0x040C;   // P4.006
constexpr uint16_t R_CTRL = 0x0502;        // P5.001
constexpr uint16_t R_PW_STATE = 0x050A;    // the password state word
constexpr uint16_t R_DA_SIZE = 0x0514;     // P5.010
constexpr uint16_t R_DA_START = 0x0516;    // P5.011
constexpr uint16_t R_DA_WIN = 0x0518;      // P5.012, P5.013 (four registers)
constexpr uint16_t R_CAP1 = 0x0548;       // P5.036 (start), P5.038 (count), P5.039 (set-up word)
constexpr uint16_t R_CAP2 = 0x05D6;       // P5.107 (start), P5.109 (count), P5.110 (set-up word)
constexpr uint16_t R_PW_LEVEL1 = 0x05BA;   // P5.093
constexpr uint16_t R_PW = 0x05BE;          // P5.095
constexpr uint16_t R_PW2 = 0x05C0;         // P5.096
constexpr uint16_t R_PW_CMD = 0x05C2;      // P5.097
constexpr uint16_t R_IP = 0x096A;          // P9.053
constexpr uint16_t R_H2_SEL = 0x1E04;      // H2.002
constexpr uint16_t R_H2_CAP = 0x1E06;      // H2.003
constexpr uint16_t R_P7_SEL = 0x0704;      // P7.002
constexpr uint16_t R_P7_CAP = 0x0706;      // P7.003

void put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
uint16_t get16(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }

// The low word comes first: 0x0005 at a and 0x0001 at a + 1 make 0x00010005. Within each word the
// bytes travel high first (put16, get16).
int32_t pair(Drive_Model& m, uint8_t st, uint16_t a)
{
    return int32_t(uint32_t(m.reg(st, a)) | uint32_t(m.reg(st, uint16_t(a + 1))) << 16);
}
void set_pair(Drive_Model& m, uint8_t st, uint16_t a, int32_t v)
{
    m.set_reg(st, a, uint16_t(uint32_t(v) & 0xFFFF));
    m.set_reg(st, uint16_t(a + 1), uint16_t(uint32_t(v) >> 16));
}
// What a protected drive still takes: the command register and the password registers
// P5.093..P5.097 (two registers each).
bool open_while_protected(uint16_t addr)
{
    const uint16_t r = addr & kAxisFree;
    return r == R_CMD || r == R_CMD + 1 || (r >= R_PW_LEVEL1 && r <= R_PW_CMD + 1);
}

// True when the n registers from start touch low13 in whichever axis they lie; 0x2210 matches
// 0x0210.
bool covers(uint16_t start, uint16_t n, uint16_t low13)
{
    for (uint16_t i = 0; i < n; ++i)
        if ((uint16_t(start + i) & kAxisFree) == low13) return true;
    return false;
}
} // namespace

std::vector<int32_t>& Sim_Commands::array_of(int axis)
{
    if (axis == 0) return data_array;
    return axis_data_arrays[axis];
}

int32_t& Sim_Commands::window_index(uint8_t st, int axis)
{
    Station_State& s = stations[st];
    return axis == 0 ? s.da_index : s.da_axis_index[axis & 7];
}

void Sim_Commands::set_eeprom_image(int32_t first, const std::vector<int32_t>& values)
{
    for (size_t k = 0; k < values.size(); ++k) eeprom[first + int32_t(k)] = values[k];
}

bool Sim_Commands::eeprom_address_refused(int32_t addr) const
{
    // A negative eeprom_size means no limits, while 0 refuses every address. The end is summed in
    // 64 bits so that it cannot overflow.
    if (eeprom_size >= 0 && (addr < eeprom_first || int64_t(addr) >= int64_t(eeprom_first) + eeprom_size)) return true;
    return std::find(eeprom_refused.begin(), eeprom_refused.end(), addr) != eeprom_refused.end();
}

// In the EEPROM mode only P5.012 shows the EEPROM; an access to P5.013 alone still goes to the
// data array.
bool Sim_Commands::eeprom_window(uint8_t st, uint16_t start, uint16_t n)
{
    if (!stations[st].eeprom_mode) return false;
    for (uint16_t i = 0; i < n; ++i) {
        const uint16_t r = uint16_t(start + i) & kAxisFree;
        if (r == R_DA_WIN || r == R_DA_WIN + 1) return true;
    }
    return false;
}

// Counts the 32-bit values touched, not the registers: two registers from 0x0519 touch the high
// half of the first value and the low half of the second, which gives 2. The index later moves by
// this count.
int Sim_Commands::window_values(uint16_t start, uint16_t n)
{
    int lo = 4, hi = -1;
    for (uint16_t i = 0; i < n; ++i) {
        const int r = int(uint16_t(start + i) & kAxisFree) - R_DA_WIN;
        if (r >= 0 && r < 4) {
            lo = std::min(lo, r / 2);
            hi = std::max(hi, r / 2);
        }
    }
    return hi < 0 ? 0 : hi - lo + 1;
}

// Gives the exception code, or 0 to go on. Accesses are counted from 1 and the failing one counts
// too, so the same request sent again gets past window_fault_at. EEPROM accesses are not counted.
uint8_t Sim_Commands::window_check(uint8_t st, uint16_t start, uint16_t n)
{
    if (eeprom_window(st, start, n)) {
        return eeprom_address_refused(stations[st].eeprom_addr) ? 2 : 0;
    }
    const int values = window_values(start, n);
    if (values == 0) return 0;
    ++window_accesses;
    if (window_fault_at > 0 && window_accesses == window_fault_at) return 4;
    if (!window_bounds_checked) return 0;
    const int axis = start >> 13;
    const int64_t i = window_index(st, axis);
    // The whole request must fit: at index 9 of a 10-value array, one value passes and two are
    // refused, with nothing transferred.
    if (i < 0 || i + values > int64_t(array_of(axis).size())) return 2;
    return 0;
}

bool Sim_Commands::write_refused(uint16_t start, uint16_t n) const
{
    // One closed register is enough to refuse the whole request, even when the others in it are
    // open.
    if (!pw_protected) return false;
    for (uint16_t i = 0; i < n; ++i)
        if (!open_while_protected(uint16_t(start + i))) return true;
    return false;
}

bool Sim_Commands::refused(uint8_t st, uint16_t addr)
{
    if (!lock_hidden) return false;
    const unsigned g = (addr >> 8) & 0x1F;   // group bits within the axis: 0x18.. are groups -8..-1
    if (g < 0x18) return false;
    const Station_State& s = stations[st];
    // This one group opens by either way, its own command or the hidden groups' command; the other
    // hidden groups need the latter.
    if (g == 0x1D) return !(s.pm_open || s.hidden_open);   // PM
    return !s.hidden_open;
}

int32_t Sim_Commands::file_answer(uint8_t st)
{
    Station_State& s = stations[st];
    if (s.file_cmd == 0 || file_statuses.empty()) return 0;
    // Past the end of the list the last status is repeated. The low 16 bits echo the command
    // unless file_echo sets others: status 0x00010000 for command 0x1234 reads 0x00011234.
    const int32_t status = file_statuses[std::min(s.file_pos, file_statuses.size() - 1)];
    const int32_t low = file_echo >= 0 ? (file_echo & 0xFFFF) : (s.file_cmd & 0xFFFF);
    return status | low;
}

// The narrowest setting wins: station and axis, then station, then the common table. False with v
// at 0 means that none was set, which read_word needs to tell from a value set to 0.
bool Sim_Commands::monitor_value(uint8_t st, int axis, int32_t item, int32_t& v) const
{
    if (auto a = axis_monitor.find({st, axis}); a != axis_monitor.end())
        if (auto it = a->second.find(item); it != a->second.end()) return v = it->second, true;
    if (auto s = station_monitor.find(st); s != station_monitor.end())
        if (auto it = s->second.find(item); it != s->second.end()) return v = it->second, true;
    if (auto it = monitor.find(item); it != monitor.end()) return v = it->second, true;
    v = 0;
    return false;
}

uint16_t Sim_Commands::read_word(Drive_Model& m, uint8_t st, uint16_t addr)
{
    const uint16_t r = addr & kAxisFree;
    Station_State& s = stations[st];
    auto half = [](int32_t v, bool high) { return uint16_t(high ? uint32_t(v) >> 16 : uint32_t(v) & 0xFFFF); };
    const int axis = addr >> 13;
    if (r == R_MON_VALUE || r == R_MON_VALUE + 1) {
        int32_t v = 0;
        monitor_value(st, axis, s.monitor_sel, v);
        return half(v, r != R_MON_VALUE);
    }
    if (r >= R_MAP_FIRST && r < R_MAP_FIRST + 16) {
        // A mapping parameter presents what its target word names.
        const uint16_t base = addr & ~kAxisFree;
        const int k = (r - R_MAP_FIRST) / 2;
        // Each half of the target names a parameter by a group byte and an index byte: 0x0205 is
        // group 2, index 5, at register 0x020A. Equal halves present that parameter's full 32
        // bits; different ones present the low 16 bits of each, side by side. Both come straight
        // from the model, so a target's own special reading does not apply.
        const uint32_t target = uint32_t(pair(m, st, uint16_t(base | (R_MAP_TARGET + 2 * k))));
        auto para = [&](uint32_t gi) {
            return pair(m, st, uint16_t(base | (((gi >> 8) & 0x1F) * 256 + 2 * (gi & 0xFF))));
        };
        const uint32_t hi = target >> 16, lo = target & 0xFFFF;
        const int32_t v = hi == lo ? para(hi) : int32_t((uint32_t(para(hi)) << 16) | (uint32_t(para(lo)) & 0xFFFF));
        return half(v, (r - R_MAP_FIRST) % 2 != 0);
    }
    if (r >= R_STATUS_FIRST && r < R_STATUS_FIRST + 10) {
        // A status monitor register presents the item its selection names.
        const int k = (r - R_STATUS_FIRST) / 2;
        const int32_t sel = pair(m, st, uint16_t((addr & ~kAxisFree) | (R_STATUS_SEL + 2 * k)));
        int32_t v = 0;
        // With no value set for the item, the read falls through to the model's own register at
        // the end.
        if (monitor_value(st, axis, sel, v)) return half(v, (r - R_STATUS_FIRST) % 2 != 0);
    }
    if (handshake_at(st) && (r == R_FILE_ANS || r == R_FILE_ANS + 1)) return half(file_answer(st), r != R_FILE_ANS);
    const bool h2_cap = (r == R_H2_CAP || r == R_H2_CAP + 1) && capacity_window != Capacity_Window::P7;
    const bool p7_cap = (r == R_P7_CAP || r == R_P7_CAP + 1) && capacity_window != Capacity_Window::H2;
    if (h2_cap || p7_cap) {
        const uint16_t cap = (r & 0xFFFE) == R_H2_CAP ? R_H2_SEL : R_P7_SEL;
        auto it = group_capacity.find(pair(m, st, uint16_t((addr & ~kAxisFree) | cap)));
        return half(it == group_capacity.end() ? 0 : it->second, (r & 1) != 0);
    }
    // Must come before the array window, which covers the same registers. An address without a
    // value reads -1, 0xFFFF in both halves.
    if (s.eeprom_mode && (r == R_DA_WIN || r == R_DA_WIN + 1)) {
        auto it = eeprom.find(s.eeprom_addr);
        return half(it == eeprom.end() ? -1 : it->second, r != R_DA_WIN);
    }
    if (r >= R_DA_WIN && r < R_DA_WIN + 4) {
        const std::vector<int32_t>& arr = array_of(axis);
        const int32_t i = window_index(st, axis) + (r - R_DA_WIN) / 2;
        // An index outside the array reads 0; such a read gets here when window_bounds_checked is
        // off.
        const int32_t v = (i >= 0 && size_t(i) < arr.size()) ? arr[size_t(i)] : 0;
        return half(v, (r - R_DA_WIN) % 2 != 0);
    }
    if (array_size_in_p5_010 && r == R_DA_SIZE) return uint16_t(array_of(axis).size() & 0xFFFF);
    if (array_size_in_p5_010 && r == R_DA_SIZE + 1) return 0;
    if (pw_state_in_p5_005 && r == R_PW_STATE) return pw_protected ? 0 : pw_state_word;
    (void)s;
    return m.reg(st, addr);
}

void Sim_Commands::after_read(Drive_Model& m, uint8_t st, uint16_t start, uint16_t n)
{
    Station_State& s = stations[st];
    // Moves on after the answer was built, so each status is seen once and the last one stays:
    // three statuses read as first, second, third, third.
    if (handshake_at(st) && covers(start, n, R_FILE_ANS) && s.file_cmd != 0 && s.file_pos + 1 < file_statuses.size())
        ++s.file_pos;
    // With burn_wait 2, two reads of the command register still get 0 and the third gets 999,
    // because the register changes after the second was answered.
    if (s.burn_wait > 0 && covers(start, n, R_CMD) && --s.burn_wait == 0)
        set_pair(m, st, uint16_t((start & ~kAxisFree) | R_CMD), 999);
    if (eeprom_window(st, start, n)) {
        ++eeprom_reads;
    } else if (const int values = window_values(start, n)) {
        // A read of four registers at index 10 leaves the index at 12, and P5.011 is kept equal to
        // it so that the next read continues there.
        int32_t& i = window_index(st, start >> 13);
        i += values;
        set_pair(m, st, uint16_t((start & ~kAxisFree) | R_DA_START), i);
    }
    const uint16_t axis_bits = start & ~kAxisFree;
    for (auto [script, base] : {std::pair{&capture1, R_CAP1}, std::pair{&capture2, R_CAP2}}) {
        const uint16_t word = uint16_t(base + 6);
        // Only reads that cover the set-up word count down. The capture happens on the read that
        // reaches 0, which itself was answered with the word as it stood; the next read finds bit
        // 0 clear.
        if (script->after_reads <= 0 || !covers(start, n, word) || --script->after_reads > 0) continue;
        script->after_reads = -1;
        const int32_t first = pair(m, st, uint16_t(axis_bits | base));
        const int32_t count = pair(m, st, uint16_t(axis_bits | (base + 4)));
        std::vector<int32_t>& arr = array_of(start >> 13);
        // The count comes from the registers, not from the script: places beyond the scripted
        // values become 0, and those outside the array are dropped.
        for (int32_t k = 0; k < count; ++k) {
            const int64_t at = int64_t(first) + k;
            if (at >= 0 && at < int64_t(arr.size()))
                arr[size_t(at)] = size_t(k) < script->values.size() ? script->values[size_t(k)] : 0;
        }
        set_pair(m, st, uint16_t(axis_bits | word), pair(m, st, uint16_t(axis_bits | word)) & ~1);
    }
}

void Sim_Commands::after_write(Drive_Model& m, uint8_t st, uint16_t start, uint16_t n)
{
    // The EEPROM is read only: a write of P5.012 in the EEPROM mode changes nothing.
    const int values = eeprom_window(st, start, n) ? 0 : window_values(start, n);
    const int axis = start >> 13;
    for (uint16_t i = 0; i < n; ++i) {
        const uint16_t a = uint16_t(start + i);
        const uint16_t r = a & kAxisFree;
        // A value is stored only when the request holds both its halves, low one first. The index
        // has not moved yet: two values written at index 4 land in 4 and 5, and the index then
        // becomes 6.
        if (values && r >= R_DA_WIN && r < R_DA_WIN + 4 && (r - R_DA_WIN) % 2 == 0 && i + 1 < n) {
            std::vector<int32_t>& arr = array_of(axis);
            const int32_t k = window_index(st, axis) + (r - R_DA_WIN) / 2;
            if (k >= 0 && size_t(k) < arr.size()) arr[size_t(k)] = pair(m, st, a);
        }
    }
    // Whole parameters (two registers, the first at an even place) take effect.
    for (uint16_t i = 0; i + 1 < n; ++i) {
        // A single register written alone changes the model's word but does not reach on_param.
        const uint16_t a = uint16_t(start + i);
        if ((a & 1) == 0) on_param(m, st, a, pair(m, st, a));
    }
    if (values) {
        int32_t& i = window_index(st, axis);
        i += values;
        set_pair(m, st, uint16_t((start & ~kAxisFree) | R_DA_START), i);
    }
}

// The keys are indices within group 3, so 49 stands for register 3 x 256 + 98 = 0x0362.
const std::vector<std::pair<int, int32_t>>& Sim_Commands::Card_Factory()
{
    // Static 169.254.0.10/16 through 169.254.0.1, a 3000 ms time-out, detection on, coast
    // to stop.
    static const std::vector<std::pair<int, int32_t>> values = {
        {49, 0},  {50, 169}, {51, 254}, {52, 0}, {53, 10}, {54, 255}, {55, 255}, {56, 0},
        {57, 0},  {58, 169}, {59, 254}, {60, 0}, {61, 1},  {67, 3000}, {68, 1},  {69, 2}};
    return values;
}

void Sim_Commands::on_param(Drive_Model& m, uint8_t st, uint16_t a, int32_t v)
{
    Station_State& s = stations[st];
    const uint16_t r = a & kAxisFree;
    const uint16_t axis_bits = a & ~kAxisFree;
    // Writing 1 to P3.064 restores the card's values. They are set in the model directly, without
    // on_param for each, and the parameter itself goes back to 0.
    if (card_reset && r == 3 * 256 + 2 * 64 && v == 1) {
        for (const auto& [index, value] : Card_Factory()) set_pair(m, st, uint16_t(axis_bits | (3 * 256 + 2 * index)), value);
        set_pair(m, st, a, 0);
        ++card_resets;
        return;
    }
    switch (r) {
    case R_MON_SEL: s.monitor_sel = v; return;
    case R_SERVO: servo_switch_written(m, st, a, v); return;
    case R_DA_START:
        // P5.011 serves both stores: in the EEPROM mode it sets the address there and leaves the
        // data array's index alone.
        if (s.eeprom_mode) s.eeprom_addr = v;
        else window_index(st, a >> 13) = v;
        return;
    case R_CTRL: control_writes.push_back(v); return;
    case R_FORCED_DO: forced_outputs.forced_word_written(m, st, axis_bits); return;
    case R_BAUD: serial_writes.push_back({1, v}); return;
    case R_PTRL: serial_writes.push_back({2, v}); return;
    case R_ABS_HOME:
        if (v == 1 && s.last_code == 271) ++abs_home_resets;
        return;
    case R_FILE_CMD:
        if (!handshake_at(st)) return;
        // Repeating the command in force does not restart its statuses; a different one, or 0,
        // does.
        if (v == s.file_cmd && v != 0) {
            ++file_rewrites;
        } else {
            s.file_cmd = v;
            s.file_pos = 0;
        }
        return;
    // The result replaces the command in its own register, where the other side reads it. The two
    // password parameters may come in the same request, since all registers are stored before
    // on_param runs. Setting needs an unprotected drive and equal values, clearing a protected one
    // and the stored value; otherwise the configured error is answered.
    case R_PW_CMD: {
        const int32_t pw = pair(m, st, uint16_t(axis_bits | R_PW));
        const int32_t pw2 = pair(m, st, uint16_t(axis_bits | R_PW2));
        int32_t result = v;
        if (v == 3) {
            result = set_pw_error;
            if (!pw_protected && pw == pw2) {
                pw_protected = true;
                password = pw;
                result = 0x1003;
            }
        } else if (v == 4) {
            result = clear_pw_error;
            if (pw_protected && pw2 == password) {
                pw_protected = false;
                result = 0x1004;
            }
        }
        set_pair(m, st, a, result);
        return;
    }
    case R_CMD: break;
    default: return;
    }

    // The command register.
    cmd_writes.push_back(v);
    // A new command drops the wait for a store still under way, so its late 999 cannot overwrite
    // the new answer.
    s.burn_wait = 0;
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    // Taken before last_code is replaced: the sequences below are recognised by this command
    // together with the one just before it.
    const int32_t prev = s.last_code;
    s.last_code = v;
    forced_outputs.command_written(m, st, axis_bits, v);
    auto answer_with = [&](int32_t x) { set_pair(m, st, a, x); };
    const Eeprom_Reg_Codes e = DEVICE_CMD_Settings::Eeprom_Codes();
    // Worked out anew at every command, so the mode holds only from the access pair to the next
    // command, and a 0 ends it too.
    s.eeprom_mode = v == e.Access_2 && prev == e.Access_1;
    if (v == 0 || v == e.Access_1 || v == e.Access_2) return;
    // Answers set by the test come first and replace the built-in handling of that code, its state
    // changes included.
    if (auto q = query_answers.find(v); q != query_answers.end()) {
        answer_with(q->second);
        return;
    }
    if (v == c.Hidden_Groups) {
        // After the access command this opens the groups, and after a 0 it closes them; after
        // others it leaves them as they were.
        if (prev == c.Protected_Access) s.hidden_open = true;
        else if (prev == 0) s.hidden_open = false;
    } else if (v == c.PR_Write) {
        if (prev == c.Protected_Access) s.pr_write = true;
        else if (prev == c.Burn) {
            ++pr_burns;
            s.burn_wait = burn_busy_polls;
            answer_with(burn_busy_polls > 0 ? 0 : 999);   // 999: the store has finished
        }
    } else if (v == c.Data_Array) {
        if (prev == c.Burn) {
            ++data_array_burns;
            // The array store answers 999 when it has finished (after n polls, or never).
            if (array_burn_polls < 0) {
                // burn_wait is still 0 from above, so no number of reads turns this answer into
                // 999.
                answer_with(0);
            } else {
                s.burn_wait = array_burn_polls;
                answer_with(array_burn_polls > 0 ? 0 : 999);
            }
        }
    } else if (v == c.Private_On) {
        s.private_on = true;
    } else if (v == c.Private_Off) {
        s.private_on = false;
    } else if (v == c.PM_Write) {
        s.pm_open = true;
    } else {
        // Codes without a case here keep the written value in the register, so it reads back as
        // the command itself.
        switch (v) {
        case 1: answer_with(function_bits); break;
        case 6: answer_with(pw_version << 8); break;
        case 7: answer_with(pw_protected ? 0 : 0xFF00); break;
        case 12: answer_with(pw_protected ? 0 : 1); break;
        case 329: answer_with(alias_length); break;
        case 330: answer_with(0); break;
        case 331:
            // The address in P9.053 becomes the active one only when the command is answered with
            // 0; a failing answer leaves the old one.
            if (profinet_answer == 0) active_ip = pair(m, st, uint16_t(axis_bits | R_IP));
            answer_with(profinet_answer);
            break;
        case 333: answer_with(alias_support); break;
        default: break;
        }
    }
}

// The request must hold at least the station and function bytes, which are read before the size
// checks. Station 255 stands for the drive's own station, and the answer carries that number.
// False means that no answer was made here.
bool Sim_Commands::answer(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a)
{
    const uint8_t me = q[0] == 255 ? m.own_station : q[0];
    const uint8_t fc = q[1];
    auto exc = [&](uint8_t code) {
        a = Drive_Model::exception_for(me, fc, code);
        return true;
    };
    switch (fc) {
    case 0x03: {
        if (q.size() < 6) return false;
        const uint16_t start = get16(q, 2), n = get16(q, 4);
        // At most 125 registers, whose 250 bytes still fit the one-byte count in the answer.
        if (n == 0 || n > 125) return false;
        for (uint16_t i = 0; i < n; ++i)
            if (refused(me, uint16_t(start + i))) return exc(2);
        if (const uint8_t e = window_check(me, start, n)) return exc(e);
        a = {me, fc, uint8_t(2 * n)};
        for (uint16_t i = 0; i < n; ++i) put16(a, read_word(m, me, uint16_t(start + i)));
        // Only after the words are read: it moves the window index and the statuses, which would
        // otherwise change this very answer.
        after_read(m, me, start, n);
        return true;
    }
    case 0x06: {
        if (q.size() < 6) return false;
        const uint16_t reg = get16(q, 2);
        if (write_refused(reg, 1)) return exc(kProtectedException);
        if (monitor_select_only && (reg & kAxisFree) == R_MON_SEL) return exc(2);
        if (refused(me, reg)) return exc(2);
        if (const uint8_t e = window_check(me, reg, 1)) return exc(e);
        if (servo_on_in_alarm(m, me, reg, {get16(q, 4)})) return exc(kServoOnInAlarmException);
        m.set_reg(me, reg, get16(q, 4));
        after_write(m, me, reg, 1);
        a = {me, fc};
        a.insert(a.end(), q.begin() + 2, q.begin() + 6);
        return true;
    }
    case 0x10: {
        if (q.size() < 7) return false;
        const uint16_t start = get16(q, 2), n = get16(q, 4);
        // Comparing with the one-byte count also bounds n: 128 registers would need 256 and cannot
        // match.
        if (q[6] != 2 * n || q.size() < 7 + 2u * n) return false;
        if (write_refused(start, n)) return exc(kProtectedException);
        if (monitor_select_only && covers(start, n, R_MON_SEL)) return exc(2);
        for (uint16_t i = 0; i < n; ++i)
            if (refused(me, uint16_t(start + i))) return exc(2);
        if (const uint8_t e = window_check(me, start, n)) return exc(e);
        // All values are decoded before the first is stored, so the alarm check sees the whole
        // write and can refuse it with the registers untouched.
        std::vector<uint16_t> values(n);
        for (uint16_t i = 0; i < n; ++i) values[i] = get16(q, 7 + 2 * i);
        if (servo_on_in_alarm(m, me, start, values)) return exc(kServoOnInAlarmException);
        for (uint16_t i = 0; i < n; ++i) m.set_reg(me, uint16_t(start + i), values[i]);
        after_write(m, me, start, n);
        a = {me, fc};
        put16(a, start);
        put16(a, n);
        return true;
    }
    case 0xF0: {
        if (q.size() < 6) return false;
        const uint16_t addr = get16(q, 2);
        if (std::find(cfg_refused.begin(), cfg_refused.end(), addr) != cfg_refused.end()) return exc(2);
        a = {me, fc, 32};
        auto it = cfg.find(addr);
        // The answer has 16 words whatever is set for the address; missing ones are sent as 0.
        for (size_t i = 0; i < 16; ++i) put16(a, it != cfg.end() && i < it->second.size() ? it->second[i] : 0);
        return true;
    }
    case 0x70: {
        if (q.size() < 4) return exc(3);
        // Each reboot request is counted, even one answered with a refusal; the link drops only
        // when the answer is 1, and after that answer.
        if (get16(q, 2) == 1) ++reboots;
        a = {me, fc};
        put16(a, reboot_answer);
        if (get16(q, 2) == 1 && reboot_answer == 1 && reboot_drops_link) m.drop_link_after_answer = true;
        return true;
    }
    default: return false;
    }
}

} // namespace sim
