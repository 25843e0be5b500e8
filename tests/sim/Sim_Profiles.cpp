#include "tests/sim/Sim_Profiles.h"

#include "tests/sim/Sim_Param_Table.h"

#include <stdexcept>

namespace sim {

namespace {
// Monitor items of the device information: scope sample-rate type, motor encoder type,
// motor resolution.
std::map<int32_t, int32_t> info_items(int32_t rate_type, int32_t encoder, int32_t resolution)
{
    return {{-143, rate_type}, {-164, encoder}, {-173, resolution}};
}

uint16_t get16(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }
} // namespace

const std::vector<Profile_Info>& profiles()
{
    // Kind 3 (servo drive), the series type and a model sub-type of each family; the
    // sub-types ending in 3 are the L variants of Dov and Cav. Tav and Hux are of the
    // second generation; Kip is the multi-axis family answering at station 200; Vez, of
    // the second generation too, has three axes behind one station; Rud is of the first
    // generation (series types 1 to 3); Quarn (series type 15) carries the Ethernet
    // communication card, with Vel's firmware words. Their motors report the encoder type
    // the held monitor items list (Sim_Param_Table). A Vel's scope samples at the 10K/20K
    // rates (sample-rate type 0, one the program names), as its scope lists assume.
    static const std::vector<Profile_Info> list = {
        {Profile::Vel, "vel", {3, 7, 1}, 1234, 20001, std::nullopt, info_items(0, kVelEncoderType, 8388608), 1, 8056, 64},
        {Profile::Kip, "kip", {3, 18, 0}, 1234, 20001, std::nullopt, {}, 1, 8056, 64},
        {Profile::Unknown, "unknown", {3, 99, 9}, 1234, 20001, std::nullopt, {}, 1, 8056, 64},
        {Profile::DovL, "dovl", {3, 16, 3}, 1310, 31002, std::nullopt, info_items(1, 17, 131072), 1, 7608, 0},
        {Profile::Tav, "tav", {3, 4, 1}, 1026, 5001, std::nullopt, {}, 1, 0, 0},
        {Profile::Hux, "hux", {3, 5, 2}, 1105, 777, std::nullopt, {}, 1, 0, 0},
        {Profile::Bry, "bry", {3, 20, 1}, 1420, 22003, 1, info_items(2, 33, 16777216), 1, 8056, 64},
        {Profile::Mox, "mox", {3, 23, 1}, 1510, 23004, 2, info_items(3, 49, 1048576), 1, 8056, 64},
        {Profile::CavL, "cavl", {3, 24, 3}, 1630, 24005, std::nullopt, info_items(1, 18, 262144), 1, 7608, 0},
        {Profile::Vez, "vez", {3, 6, 1}, 1208, 6002, std::nullopt, {}, 3, 8056, 64},
        {Profile::Rud, "rud", {3, 3, 1}, 1003, 3001, std::nullopt, {}, 1, 8056, 64},
        {Profile::Quarn, "quarn", {3, 15, 1}, 1234, 20001, std::nullopt, info_items(0, kVelEncoderType, 8388608), 1, 8056, 64},
    };
    return list;
}

const Profile_Info& profile_info(Profile p)
{
    for (const auto& i : profiles())
        if (i.profile == p) return i;
    throw std::logic_error("profile without data");
}

bool profile_by_name(const std::string& name, Profile& p)
{
    for (const auto& i : profiles())
        if (name == i.name) {
            p = i.profile;
            return true;
        }
    return false;
}

std::string profile_names()
{
    std::string s;
    for (const auto& i : profiles()) s += (s.empty() ? "" : "|") + std::string(i.name);
    return s;
}

uint16_t axis_param_reg(int axis, int group, int index)
{
    // XOR, not OR: a negative group has the axis bits set already (H1 of axis 1 is 0xDF00).
    return uint16_t(((uint32_t(axis) << 13) ^ (uint32_t(group) << 8)) + 2u * uint32_t(index));
}

void set_axis_param(Drive_Model& m, uint8_t st, int axis, int group, int index, int32_t v)
{
    const uint16_t a = axis_param_reg(axis, group, index);
    m.set_reg(st, a, uint16_t(uint32_t(v) & 0xFFFF));
    m.set_reg(st, uint16_t(a + 1), uint16_t(uint32_t(v) >> 16));
}

int32_t axis_param(const Drive_Model& m, uint8_t st, int axis, int group, int index)
{
    const uint16_t a = axis_param_reg(axis, group, index);
    return int32_t(uint32_t(m.reg(st, a)) | uint32_t(m.reg(st, uint16_t(a + 1))) << 16);
}

void apply_profile(Drive_Model& m, Profile p, uint8_t station)
{
    const Profile_Info& info = profile_info(p);
    m.own_station = station;
    for (int i = 0; i < 3; ++i) m.id_words[i] = info.id_words[i];
    if (p == Profile::Kip) m.extra_stations.insert(200);
    for (uint8_t st : {station, uint8_t(200)}) {
        for (int axis = 0; axis < info.axes; ++axis) {
            set_axis_param(m, st, axis, 3, 0, station);
            set_axis_param(m, st, axis, 0, 0, info.version);
            set_axis_param(m, st, axis, 5, 0, info.sub_version);
        }
        if (p == Profile::Kip) m.set_param(st, 0, 5, info.sub_version);
        if (info.p0_080) m.set_param(st, 0, 80, *info.p0_080);
    }
}

void apply_profile(Drive_Model& m, Sim_Commands& c, Profile p, uint8_t station)
{
    apply_profile(m, p, station);
    for (int32_t item : {-143, -164, -173}) c.monitor.erase(item);
    for (const auto& [item, value] : profile_info(p).monitor) c.monitor[item] = value;
    c.card_reset = p == Profile::Quarn;
    c.eeprom_first = profile_info(p).eeprom_first;
    c.eeprom_size = profile_info(p).eeprom_size;
}

void apply_profile(Sim_Drive& d, Sim_Commands& c, Profile p, uint8_t station)
{
    apply_profile(d.model(), c, p, station);
    if (p == Profile::DovL || p == Profile::CavL) {
        d.bzip2 = true;
        d.streaming_when = [](const Drive_Model& m) { return m.param(m.own_station, 3, 5) == 1; };
    } else {
        d.bzip2 = false;
        d.streaming_when = nullptr;
    }
}

bool Sim_Missing::answer(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a)
{
    const uint8_t me = q[0] == 255 ? m.own_station : q[0];
    const uint8_t fc = q.size() > 1 ? q[1] : 0;
    // The registers [start, start + n) the request touches, and whether it writes them.
    int start = -1, n = 0;
    bool write = false;
    if (fc == 0x03 && q.size() >= 6) {
        start = get16(q, 2);
        n = get16(q, 4);
    } else if (fc == 0x10 && q.size() >= 6) {
        start = get16(q, 2);
        n = get16(q, 4);
        write = true;
    } else if (fc == 0x06 && q.size() >= 6) {
        start = get16(q, 2);
        n = 1;
        write = true;
    }
    // Either register of the parameter: its low word or its high word.
    auto touches = [&](uint16_t reg) {
        for (int r : {int(reg), int(uint16_t(reg + 1))})
            if (r >= start && r < start + n) return true;
        return false;
    };
    if (start >= 0) {
        if (!write)
            for (const auto& [group, index] : params)
                if (touches(axis_param_reg(0, group, index))) {
                    a = Drive_Model::exception_for(me, fc, 2);
                    return true;
                }
        for (const Refusal& r : refusals) {
            if (r.station >= 0 && r.station != me) continue;
            if (!(r.access & (write ? Write : Read))) continue;
            if (touches(axis_param_reg(r.axis, r.group, r.index))) {
                a = Drive_Model::exception_for(me, fc, write ? 3 : 2);
                return true;
            }
        }
    }
    if (fc == 0x10 && q.size() >= 11 && get16(q, 2) == 0x005A && get16(q, 4) >= 2) {
        // P0.045, low word first.
        const int32_t item = int32_t(uint32_t(get16(q, 7)) | uint32_t(get16(q, 9)) << 16);
        if (monitor_items.count(item)) {
            a = Drive_Model::exception_for(me, fc, 3);
            return true;
        }
    }
    return next && next->answer(m, q, a);
}

} // namespace sim
