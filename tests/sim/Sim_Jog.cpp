/*
 * Watches register requests on their way to the next hook, recording jog parameter writes and
 * refusing those that a test or the axis count rules out. A request is first decoded into a
 * register range and the values it writes; the axis check comes next, then the recording and the
 * planned faults, and only what survives is handed on. A refused request therefore changes no
 * register through the later hooks. The setup functions fill the registers and put the hook in
 * front of the commands.
 */
#include "tests/sim/Sim_Jog.h"

#include "tests/sim/Sim_Commands.h"

namespace sim {

namespace {

uint16_t get16(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }

struct Para {
    int group, index;
};
// The parameters a jog touches.
constexpr Para kJogParas[] = {{0, 1}, {0, 46}, {2, 30}, {3, 3}, {3, 4}, {4, 5}};
// Axes that can stand behind one station: the register address has room for four.
constexpr int kMaxAxes = 4;

} // namespace

void Sim_Jog::fail_write(int axis, int group, int index, int n)
{
    // A count below 1 is ignored, as the countdown in answer would never stop at zero for it.
    if (n >= 1) faults_.push_back({axis, group, index, n});
}

bool Sim_Jog::answer(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a)
{
    const uint8_t me = q[0] == 255 ? m.own_station : q[0];
    const uint8_t fc = q.size() > 1 ? q[1] : 0;

    // An alarm that a reset does not clear is back before anything reads it.
    for (const auto& [axis, code] : latched_alarms) set_axis_param(m, me, axis, 0, 1, code);

    // The registers [start, start + n) the request touches, and the values it writes.
    int start = -1, n = 0;
    // Stays empty for reads and for a multiple write shorter than its count claims; such requests
    // are neither recorded nor counted against faults.
    std::vector<uint16_t> values;
    if ((fc == 0x03 || fc == 0x10 || fc == 0x06) && q.size() >= 6) {
        start = get16(q, 2);
        n = fc == 0x06 ? 1 : get16(q, 4);
        if (fc == 0x06) values.push_back(get16(q, 4));
        if (fc == 0x10 && q.size() >= 7u + 2u * size_t(n))
            for (int i = 0; i < n; ++i) values.push_back(get16(q, 7 + 2 * size_t(i)));
    }
    // Other functions and requests too short to decode skip every check below.
    if (start < 0) return next && next->answer(m, q, a);

    if (axes > 0) {
        // Testing both ends catches a range that starts in a valid block and runs into a higher
        // one. With three axes, 0x5FFF belongs to axis 2 and passes, while 0x6000 belongs to axis
        // 3 and is refused.
        for (int r : {start, start + n - 1})
            if (r < 0x8000 && (r >> 13) >= axes) {
                a = Drive_Model::exception_for(me, fc, 2);
                return true;
            }
    }

    if (!values.empty()) {
        // The jog parameters this request writes whole (both registers).
        std::vector<Jog_Write> seen;
        for (int axis = 0; axis < kMaxAxes; ++axis)
            for (const Para& p : kJogParas) {
                const int lo = axis_param_reg(axis, p.group, p.index);
                // Both registers must lie in the written range. A 0x06 write carries a single
                // value, so it never gets past this line.
                if (lo < start || lo + 1 >= start + int(values.size())) continue;
                const size_t k = size_t(lo - start);
                // The low word comes first: 0xFFFB, 0xFFFF is -5.
                const int32_t v = int32_t(uint32_t(values[k]) | uint32_t(values[k + 1]) << 16);
                seen.push_back({me, axis, p.group, p.index, v, false});
            }
        bool refuse = false;
        for (const Jog_Write& w : seen)
            for (auto it = faults_.begin(); it != faults_.end();) {
                // The countdown stands last in the condition, so it moves only on a matching
                // write. There is no break: all faults waiting on one parameter count the same
                // write, and n = 1 and n = 3 set together refuse the first and the third.
                if (it->axis == w.axis && it->group == w.group && it->index == w.index && --it->left == 0) {
                    refuse = true;
                    it = faults_.erase(it);
                } else {
                    ++it;
                }
            }
        // One fault refuses the whole request, so every parameter in it is recorded as refused.
        for (Jog_Write& w : seen) {
            w.refused = refuse;
            writes.push_back(w);
        }
        if (refuse) {
            a = Drive_Model::exception_for(me, fc, 3);
            return true;
        }
    }
    return next && next->answer(m, q, a);
}

void set_jog_registers(Drive_Model& m, uint8_t st, int axis, const Jog_Registers& r)
{
    set_axis_param(m, st, axis, 0, 1, r.alarm);
    set_axis_param(m, st, axis, 0, 46, r.servo_on ? 2 : 0);
    set_axis_param(m, st, axis, 2, 30, r.safe_mode);
    set_axis_param(m, st, axis, 3, 3, r.tmo_p3_003);
    set_axis_param(m, st, axis, 3, 4, r.tmo_p3_004);
    set_axis_param(m, st, axis, 4, 5, r.jog);
}

void apply_jog_profile(Drive_Model& m, Sim_Commands& c, Sim_Jog& jog, Profile p, uint8_t station, int axes,
                       const Jog_Registers& r)
{
    apply_profile(m, c, p, station);
    const Profile_Info& info = profile_info(p);
    // A positive axes replaces the family's count, even with a smaller one; the identity loop then
    // has nothing to do.
    const int n = axes > 0 ? axes : info.axes;
    // Further axis blocks answer as the family's own do.
    for (int axis = info.axes; axis < n; ++axis) {
        set_axis_param(m, station, axis, 3, 0, station);
        set_axis_param(m, station, axis, 0, 0, info.version);
        set_axis_param(m, station, axis, 5, 0, info.sub_version);
    }
    for (int axis = 0; axis < n; ++axis) set_jog_registers(m, station, axis, r);
    // A single axis switches the block check off.
    jog.axes = n > 1 ? n : 0;
    jog.next = &c;
    // Set last, so that jog is in front whichever hook the profile call left; m, jog and c are
    // tied by bare pointers and must live equally long.
    m.hook = &jog;
}

} // namespace sim
