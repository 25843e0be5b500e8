/*
 * Simulates auto-tuning, jogs and two-point runs on top of another request handler, `next`. No
 * timer runs here: each request first brings the tuning progress and the motor up to the present,
 * then `next` answers it, and a write that was accepted may start, change or stop a run. As a
 * request ends, the station's motion and settings are copied under view_m_, and scope samples are
 * computed from that copy for the moment they are taken. The order matters, since a write must not
 * change motion that belongs to the time before it.
 */
#include "tests/sim/Sim_Tuning.h"

#include "platform/Clock.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Param_Table.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace sim {

namespace {

// High byte first; the caller makes sure that i + 1 is within v.
uint16_t get16(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }
// The register of group.index within an axis block (hidden groups wrap as the drive's
// address decoder does).
constexpr uint16_t reg_of(int group, int index) { return uint16_t((uint32_t(group) * 256u + 2u * uint32_t(index)) & 0x1FFFu); }
// The negative group wraps: -2 x 256 + 90, masked with 0x1FFF, is 0x1E5A.
constexpr uint16_t kTuneCmd = reg_of(-2, 45);
constexpr uint16_t kPrCmd = reg_of(5, 7);
constexpr uint16_t kMonSel = reg_of(0, 45);
constexpr uint16_t kMonValue = reg_of(0, 44);
constexpr int32_t kProgressItem = -160;
constexpr int32_t kLevelLimitItem = -127;
// The monitor selection of the status registers that the two-point jog reads.
constexpr int kShownRegisters = 3;   // P0.010..P0.012 by P0.018..P0.020
constexpr int32_t kLevelMin = 1, kLevelMax = 21;

// A value within the range the drive's record of the parameter gives (none: as it is).
int32_t within_record(const Sim_Commands& c, int group, int index, int32_t v)
{
    // The records are keyed by group x 256 + index, without the doubling of the index that
    // reg_of() does.
    const auto it = c.cfg.find(uint16_t(uint32_t(group) * 256u + uint32_t(index)));
    if (it == c.cfg.end() || it->second.size() < 7) return v;
    const std::vector<uint16_t>& r = it->second;
    const bool is_unsigned = (r[6] & 0x0080) != 0;
    const auto limit = [&](size_t k) {
        const uint32_t w = uint32_t(r[k]) << 16 | r[k + 1];
        // 64 bits hold both readings: 0xFFFFFFFF is 4294967295 as unsigned and -1 as signed.
        return is_unsigned ? int64_t(w) : int64_t(int32_t(w));
    };
    const int64_t hi = limit(0), lo = limit(2);
    // std::clamp is undefined when the lower limit is above the upper one, so such a record limits
    // nothing.
    if (lo > hi) return v;
    return int32_t(std::clamp<int64_t>(v, lo, hi));
}

// a / b rounded towards minus infinity, and what is left (b > 0).
__int128 floor_div(__int128 a, int64_t b) { return a / b - (a % b != 0 && a < 0); }
// A jog of n rpm moves the command n x kMotorPulsesPerRev x M / N PUU a minute (the gear
// P1.044 / P1.045 = N / M): in parts of 1 / (60000 x N) PUU, n x kMotorPulsesPerRev x M a
// millisecond. The command moved `ms` from `pos` and `part`: the new ones.
void jog_on(int64_t& pos, int64_t& part, int dir, int32_t rpm, int64_t ms, const Motor_Settings& s)
{
    const int64_t per_puu = 60000 * s.gear_n;
    // At a gear of 1:1, 60 rpm for 100 ms gives 6000 x kMotorPulsesPerRev parts; over 60000 that
    // is a tenth of a turn. The wide type keeps long times and large gears from overflowing.
    const __int128 parts = __int128(part) + __int128(dir) * rpm * kMotorPulsesPerRev * s.gear_m * ms;
    const __int128 whole = floor_div(parts, per_puu);
    pos += int64_t(whole);
    // The rest is carried from 0 to per_puu - 1 in both directions, so many short steps at one
    // gear end where a single long one would.
    part = int64_t(parts - whole * per_puu);
}

} // namespace

int32_t tuning_bandwidth(int32_t level, int32_t inertia_x10)
{
    const double l = std::clamp(level, kLevelMin, kLevelMax);
    const double jr = std::max(inertia_x10, 0) / 10.0;
    // Level 11 with an inertia ratio of 3.0 (30 in tenths) gives 110 / sqrt(4) = 55. The floor of
    // 1 also keeps the division in tuning_rule() from meeting 0.
    return std::max(1, int32_t(10.0 * l / std::sqrt(1.0 + jr)));
}

std::vector<Tuned_Value> tuning_rule(int32_t level, int32_t inertia_x10)
{
    // A bandwidth of 55 gives w = 345.6, so P2.004 becomes 345, P2.000 and P2.089 become 86, and
    // the filters 10000 / 440, cut to 22.
    const int32_t bw = tuning_bandwidth(level, inertia_x10);
    const double w = 2.0 * std::numbers::pi * bw;
    const int32_t kpp = int32_t(w / 4.0);
    const int32_t filter = std::clamp(int32_t(10000.0 / (8.0 * bw)), 4, 50);
    return {{2, 4, int32_t(w)}, {2, 0, kpp},    {2, 89, kpp},    {2, 6, bw},
            {2, 26, bw},        {2, 25, filter}, {2, 49, filter}, {1, 37, std::max(inertia_x10, 0)}};
}

void Sim_Tuning::advance(Drive_Model& m, uint8_t st)
{
    Run& r = runs[st];
    if (r.running) {
        // The unsigned difference stays right when the tick counter wraps.
        const uint32_t elapsed = platform::tick_count() - r.started;
        int32_t p = run_ms == 0 ? 100 : int32_t(std::min<uint64_t>(100, uint64_t(elapsed) * 100 / run_ms));
        // Tested before the end of the run, so the alarm comes even when the first request after
        // the start arrives later than the whole run would take. Progress then stays at 50.
        if (alarm_mid_run && p >= 50) {
            m.set_param(st, 0, 1, kRunAlarm);
            r.running = false;
            p = 50;
        } else if (stall_at_99 && p > 99) {
            // The run stays in progress at 99 until a tuning command stops or restarts it.
            p = 99;
        } else if (p >= 100) {
            p = jump_to_101 ? 101 : 100;
            r.running = false;
            r.finished = true;
            // Reached once for each run, because running has just been cleared.
            leave_tuned(m, st);
        }
        r.progress = p;
    }
    if (next) next->station_monitor[st][kProgressItem] = r.progress;
}

void Sim_Tuning::leave_tuned(Drive_Model& m, uint8_t st)
{
    if (tunes_plant)
        for (const Tuned_Value& t : tuning_rule(m.param(st, 2, 105), plant_inertia_x10))
            m.set_param(st, t.group, t.index, next ? within_record(*next, t.group, t.index, t.value) : t.value);
    // Written after the rule's values, so an entry here wins for a parameter that both set.
    for (const auto& [gi, v] : tuned) m.set_param(st, gi.first, gi.second, v);
}

void Sim_Tuning::watch_keepalive(Drive_Model& m, uint8_t st)
{
    Motion& mo = motions[st];
    const bool moving = mo.jog_dir != 0 || mo.running;
    const int32_t tmo = m.param(st, 3, 4);
    // `heard` keeps the first request from being measured against a time that was never set. The
    // silence is noticed by the request that ends it.
    if (moving && mo.heard && m.param(st, 3, 3) == 1 && tmo > 0 &&
        platform::tick_count() - mo.last_request > uint32_t(tmo) * keepalive_unit_ms) {
        // The motor stops where the command had brought it.
        const Motor_State n = motor_at(mo, motor_settings(m, st), platform::tick_count());
        mo.pos = n.command;
        mo.pos_part = 0;
        mo.jog_dir = 0;
        mo.running = false;
        ++mo.keepalive_stops;
        m.set_param(st, 0, 1, kKeepAliveAlarm);
        publish(m, st);
    }
}

void Sim_Tuning::move(Drive_Model& m, uint8_t st)
{
    watch_keepalive(m, st);
    Motion& mo = motions[st];
    const uint32_t now = platform::tick_count();
    const Motor_Settings s = motor_settings(m, st);
    // The jog is booked up to now at the speed and direction it had. answer() does this before a
    // write is acted on, so a new speed counts from this request on.
    if (mo.jog_dir != 0) jog_on(mo.pos, mo.pos_part, mo.jog_dir, mo.jog_speed, int64_t(now - mo.last_update), s);
    if (mo.running) {
        const Motor_State n = motor_at(mo, s, now);
        mo.pos = n.command;
        mo.pos_part = 0;
        const uint32_t leg = pass_ms + uint32_t(std::max(mo.dwell, 0));
        // With a pass of 400 ms and a dwell of 100 ms, 1200 ms make two full passes. A leg of 0
        // counts none and avoids the division.
        const uint32_t passes = leg ? (now - mo.run_started) / leg : 0;
        if (int(passes) >= passes_to_estimate) {
            m.set_param(st, -2, 81, m.param(st, -2, 81) | 1);
            mo.jl_x10 = estimate_x10;
            mo.estimated = true;
        }
    }
    // Set after watch_keepalive() has measured the silence; set earlier, it would hide each one.
    mo.last_update = now;
    mo.last_request = now;
    mo.heard = true;
    show_motion(m, st, mo);
}

Motor_State Sim_Tuning::motor_at(const Motion& mo, const Motor_Settings& s, uint32_t now) const
{
    int64_t command = mo.pos;
    double pulses_per_s = 0;
    if (mo.jog_dir != 0) {
        // The jog goes on from where the last request left it.
        int64_t part = mo.pos_part;
        // The signed difference turns a `now` slightly before last_update into a small step back,
        // not a jump of weeks.
        jog_on(command, part, mo.jog_dir, mo.jog_speed, int64_t(int32_t(now - mo.last_update)), s);
        pulses_per_s = double(mo.jog_dir) * mo.jog_speed * double(kMotorPulsesPerRev) / 60.0;
    } else if (mo.running) {
        // A run's pass moves the command from one point to the other in pass_ms (from the
        // first point on even passes), then dwells there.
        const uint32_t leg = pass_ms + uint32_t(std::max(mo.dwell, 0));
        const uint32_t elapsed = now - mo.run_started;
        const uint32_t passes = leg ? elapsed / leg : 0;
        const uint32_t into = leg ? elapsed % leg : 0;
        const int64_t from = passes % 2 ? mo.pt2 : mo.pt1;
        const int64_t to = passes % 2 ? mo.pt1 : mo.pt2;
        if (pass_ms > 0 && into < pass_ms) {
            // From 0 to 1000 with a pass of 400 ms and a dwell of 100 ms, 600 ms is 100 ms into
            // the way back: 1000 - 1000 x 100 / 400 = 750.
            command = from + (to - from) * int64_t(into) / int64_t(pass_ms);
            pulses_per_s = double(puu_to_pulses(to - from, s)) * 1000.0 / pass_ms;
        } else {
            command = to;
        }
    }
    return motor_state(command, pulses_per_s, s);
}

void Sim_Tuning::show_motion(Drive_Model& m, uint8_t st, Motion& mo)
{
    const Motor_Settings s = motor_settings(m, st);
    const Motor_State n = motor_at(mo, s, platform::tick_count());
    mo.peak_load = std::max<int64_t>(mo.peak_load, std::abs(n.torque));
    // The outputs: P0.046 shows the functions (its servo-on bit as the servo switch left
    // it), P4.009 each output by its function, unless the forced-output mode holds them.
    const uint32_t functions = output_functions(n, s);
    const int32_t p0_046 = m.param(st, 0, 46);
    // Bits above the low byte and bit 1 keep their old values: 0x102 with functions 0x05 becomes
    // 0x107.
    m.set_param(st, 0, 46, int32_t((uint32_t(p0_046) & ~0xFFu) | (functions & ~0x2u & 0xFFu) | (uint32_t(p0_046) & 0x2u)));
    if (!next || !next->forced_outputs.forced(st, 0)) {
        std::vector<int32_t> settings;
        for (const auto& [g, i] : vel_dio_functions().do_params) settings.push_back(m.param(st, g, i));
        m.set_param(st, 4, 9, output_states(functions, settings));
    }
    const Motor_Memory mem{mo.peak_load, mo.estimated, mo.jl_x10};
    // Read after P4.009 was set above, so the monitor items show the new outputs.
    const Motor_Words words{m.param(st, 4, 7), m.param(st, 4, 9)};
    if (next) {
        std::map<int32_t, int32_t>& items = next->station_monitor[st];
        for (const Motor_Item& it : motor_items()) {
            int32_t v = 0;
            if (motor_item_value(it.item, n, s, mem, words, v)) items[it.item] = v;
        }
    }
    // What the monitor registers show, by their selections.
    for (int k = 0; k < kShownRegisters; ++k) {
        int32_t v = 0;
        // A selection the motor does not model leaves its register as it was.
        if (motor_item_value(m.param(st, 0, 18 + k), n, s, mem, words, v)) m.set_param(st, 0, 10 + k, v);
    }
}

void Sim_Tuning::publish(const Drive_Model& m, uint8_t st)
{
    Published p;
    p.motion = motions[st];
    p.settings = motor_settings(m, st);
    if (next) {
        // The station's own DC bus value goes before the one shared by all stations; with neither,
        // the default of Published stays.
        const auto own = next->station_monitor.find(st);
        const auto any = next->monitor.find(kDcBusItem);
        if (own != next->station_monitor.end() && own->second.count(kDcBusItem)) p.dc_bus = own->second.at(kDcBusItem);
        else if (any != next->monitor.end()) p.dc_bus = any->second;
    }
    std::lock_guard lk(view_m_);
    view_[st] = p;
}

bool Sim_Tuning::motor_sample(uint8_t st, int32_t code, int64_t& value) const
{
    value = 0;
    int32_t item = -1;
    // Keeps the low 16 bits without bit 7: 0x10000085 gives item 5. Codes of neither form leave
    // item at -1.
    if ((uint32_t(code) >> 28) == 1) item = code & 0xFF7F;
    else if ((uint32_t(code) >> 16) == 0) item = code;
    Published p;
    {
        std::lock_guard lk(view_m_);
        const auto it = view_.find(st);
        if (it != view_.end()) p = it->second;
    }
    const Motor_State n = motor_at(p.motion, p.settings, platform::tick_count());
    scope_item_value(item, n, p.settings, p.dc_bus, value);   // what the drive does not model reads 0
    return true;
}

Sample_Hook Sim_Tuning::motor_source(uint8_t station)
{
    // The hook holds a pointer to this object, which must outlive it.
    return [this, station](int32_t item, int64_t, int, int64_t& value) { return motor_sample(station, item, value); };
}

void Sim_Tuning::on_motion_write(Drive_Model& m, uint8_t st, uint16_t reg, int32_t v)
{
    Motion& mo = motions[st];
    const uint32_t now = platform::tick_count();
    auto start_run = [&](int32_t a, int32_t b, int32_t dwell) {
        mo.running = true;
        mo.run_started = now;
        mo.pt1 = a;
        mo.pt2 = b;
        mo.dwell = dwell;
    };
    if (reg == reg_of(1, 1)) {
        mo.pending_mode = v;
        mo.switch_step = 0;
    } else if (reg == reg_of(2, 8)) {
        // A mode switch needs its writes in order: P1.001 with the mode, P2.008 with switch_code,
        // P5.001 with 0, then P5.001 with 1 or 12. Another value in P2.008 or P5.001 breaks the
        // sequence, and a new P1.001 starts it over; writes elsewhere do not disturb it.
        mo.switch_step = v == switch_code ? 1 : 0;
    } else if (reg == reg_of(5, 1)) {
        if (v == 0 && mo.switch_step == 1) {
            mo.switch_step = 2;
        } else if ((v == 1 || v == 12) && mo.switch_step == 2) {
            mo.mode = mo.pending_mode;
            mo.switch_step = 0;
        } else {
            mo.switch_step = 0;
        }
    } else if (reg == reg_of(4, 5)) {
        // 4998 runs in the positive sense, 4999 in the negative one.
        if (v == 4998 || v == 4999) mo.jog_dir = v == 4998 ? 1 : -1;
        else if (v == 0) mo.jog_dir = 0;
        else mo.jog_speed = v;
    } else if (reg == reg_of(5, 7)) {
        // Stopping needs no position here, because move() has already stored where this request
        // found the command.
        if (v == 1) start_run(m.param(st, 6, 3), m.param(st, 6, 5), m.param(st, 5, 41));
        else if (v == 1000) mo.running = false;
    } else if (reg == reg_of(-1, 8)) {
        if (v == 3) start_run(m.param(st, -1, 4), m.param(st, -1, 5), m.param(st, -1, 7));
        else mo.running = false;
    }
}

void Sim_Tuning::on_write(Drive_Model& m, uint8_t st, uint16_t reg, int32_t v)
{
    if (motion) on_motion_write(m, st, reg, v);
    Run& r = runs[st];
    if (reg == kTuneCmd) {
        tune_cmds.push_back(v);
        switch (v) {
        case 8:
        case 2: r.armed = true; break;
        case 1:
            // A start that was not armed by 8 or 2 is ignored. Arming outlasts the run, so another
            // 1 starts afresh until 4 or 0 disarms.
            if (r.armed) {
                r.running = true;
                r.finished = false;
                r.started = platform::tick_count();
                r.progress = 0;
            }
            break;
        case 4:
        case 0:
            r.running = false;
            r.armed = false;
            break;
        default: break;
        }
    } else if (reg == kPrCmd && v == 1000) {
        ++pr_stops;
    }
}

bool Sim_Tuning::answer(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a)
{
    const uint8_t st = q.empty() || q[0] == 255 ? m.own_station : q[0];
    // Whatever the request did, the scope sees the motor as it left it.
    struct Publish_On_Return {
        Sim_Tuning& t;
        uint8_t st;
        Drive_Model& m;
        // A destructor does this because the function returns from several places.
        ~Publish_On_Return() { t.publish(m, st); }
    } publish_on_return{*this, st, m};
    const uint8_t fc = q.size() > 1 ? q[1] : 0;
    advance(m, st);
    if (motion) move(m, st);

    int start = -1, n = 0;
    std::vector<uint16_t> values;
    if ((fc == 0x03 || fc == 0x10 || fc == 0x06) && q.size() >= 6) {
        start = get16(q, 2);
        n = fc == 0x06 ? 1 : get16(q, 4);
        if (fc == 0x06) values.push_back(get16(q, 4));
        // A write that is shorter than its register count says leaves `values` empty, so nothing
        // below acts on it.
        if (fc == 0x10 && q.size() >= 7u + 2u * size_t(n))
            for (int i = 0; i < n; ++i) values.push_back(get16(q, 7 + 2 * size_t(i)));
    }
    if (start < 0 || !next) return next && next->answer(m, q, a);
    // Without the axis block bits the address can be compared with what reg_of() gives.
    const uint16_t reg = uint16_t(start) & 0x1FFF;

    // A read that merely spans the value is refused too: four registers from 0x0056 include
    // 0x0058.
    if (fc == 0x03 && refuse_level_limit && reg <= kMonValue && kMonValue < reg + n &&
        next->stations[st].monitor_sel == kLevelLimitItem) {
        a = Drive_Model::exception_for(st, fc, 4);
        return true;
    }
    // Refused before `next` sees the request, so the parameter keeps its value. The group is in
    // bits 8 to 12: 0x050E is group 5.
    if (!values.empty() && p5_p6_need_private && !next->stations[st].private_on) {
        const unsigned group = (reg >> 8) & 0x1F;
        if (group == 5 || group == 6) {
            ++refused_private;
            a = Drive_Model::exception_for(st, fc, 4);
            return true;
        }
    }
    if (!next->answer(m, q, a)) return false;
    // An exception reply carries the function code with its top bit set, so it does not match and
    // a refused write starts nothing.
    const bool accepted = a.size() >= 2 && a[1] == fc;
    if (accepted && values.size() >= 2) {
        for (size_t k = 0; k + 1 < values.size(); k += 2) {
            const uint16_t r = uint16_t(reg + k);
            // Low word first: 0x03E8, 0x0000 is 1000. A single register or an odd last one forms
            // no pair and is not acted on.
            const int32_t v = int32_t(uint32_t(values[k]) | uint32_t(values[k + 1]) << 16);
            on_write(m, st, r, v);
        }
    }
    (void)kMonSel;
    return true;
}

} // namespace sim
