#include "tests/sim/Sim_Param_Table.h"

namespace sim {

namespace {
uint16_t get16(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }

// Parameters the profile itself sets (identity, firmware, station): their values stay.
bool kept_by_profile(int gid, int index)
{
    return (gid == 0 && index == 0) || (gid == 5 && index == 0) || (gid == 3 && index == 0) ||
           (gid == 0 && index == 80);
}
} // namespace

int Param_Table::normal_count() const
{
    int n = 0;
    for (auto& g : groups) n += g.first >= 0;
    return n;
}

int Param_Table::negative_count() const { return int(groups.size()) - normal_count(); }

int Param_Table::capacity(int gid) const
{
    for (auto& g : groups)
        if (g.first == gid) return g.second;
    return 0;
}

int Param_Table::total() const
{
    int n = 0;
    for (auto& g : groups) n += g.second;
    return n;
}

Param_Desc Param_Table::desc(int gid, int index) const
{
    auto it = special.find({gid, index});
    if (it != special.end()) return it->second;
    Param_Desc d;
    d.value = index + 100 * gid;
    return d;
}

std::array<uint16_t, 16> Param_Table::record_of(int gid, int index) const
{
    const Param_Desc d = desc(gid, index);
    const int32_t bump = d.device_default ? 1 : 0;
    const uint32_t v[3] = {uint32_t(100000 + bump), uint32_t(-100000), uint32_t(d.value + bump)};
    std::array<uint16_t, 16> r{};
    for (int n = 0; n < 3; ++n) {
        r[size_t(2 * n)] = uint16_t(v[n] >> 16);
        r[size_t(2 * n + 1)] = uint16_t(v[n]);
    }
    r[6] = uint16_t(0x0100 | (d.device_default ? 0x0008 : 0));   // 32-bit, signed
    uint16_t aw2 = 0;
    if (d.dynamic) aw2 |= 0x0020;
    if (d.read_alone) aw2 |= 0x1000;
    if (d.pm_bit == 8 || d.pm_bit == 9) aw2 |= uint16_t(1u << d.pm_bit);
    r[7] = aw2;
    r[8] = extension && !d.no_extension ? 0x0001 : 0x0000;
    return r;
}

Param_Table profile_param_table(Profile p, bool with_pm, bool extension)
{
    Param_Table t;
    t.extension = extension;
    if (p == Profile::Rud) {
        t.first_generation = true;
        t.groups = {{0, 6}, {1, 12}, {2, 10}, {3, 4}, {4, 6}, {5, 8}, {6, 3}, {7, 4}, {-1, 3}, {-2, 2}};
        t.special[{1, 3}].read_alone = true;
        t.special[{7, 2}].value = 0;   // the capacity selector
        return t;
    }
    // The listed parameters reach P1.081, P2.046, P5.075 and PM.072.
    t.groups = {{0, 12}, {1, 82}, {2, 47}, {3, 4}, {4, 6}, {5, 76}, {6, 3}, {7, 5}, {8, 2}, {9, 1},
                {-1, 4}, {-2, 4}};
    if (with_pm) t.groups.push_back({-3, 73});
    // Registers the drive answers itself: the monitor value, the file handshake, the
    // command register, the data-array window and the capacity selector hold 0.
    for (auto [g, i] : {std::pair{0, 10}, {2, 1}, {2, 2}, {2, 8}, {5, 11}, {5, 12}, {5, 13}, {-2, 2}, {-2, 3}})
        t.special[{g, i}].value = 0;
    t.special[{1, 4}].read_alone = true;          // alone in the middle of a block
    t.special[{1, 10}].read_alone = true;         // first of its block
    t.special[{4, 2}].pm_bit = 8;
    t.special[{4, 3}].pm_bit = 9;
    t.special[{1, 9}].dynamic = true;
    t.special[{2, 34}].dynamic = true;
    t.special[{6, 1}].dynamic = true;             // dynamic, not listed
    t.special[{1, 37}].device_default = true;
    t.special[{1, 37}].dynamic = true;
    t.special[{1, 55}].value = 3000;              // P1.055
    if (with_pm) {
        t.special[{-3, 0}].value = 1;             // PM.000: motor type
        t.special[{-3, 32}].value = 3200;
        t.special[{-3, 48}].value = 4800;
        t.special[{-3, 72}].value = 7200;
    }
    return t;
}

void install_param_table(Drive_Model& m, Sim_Commands& c, uint8_t station, const Param_Table& t)
{
    c.cfg.clear();
    c.group_capacity.clear();
    for (auto [gid, cap] : t.groups) {
        c.group_capacity[gid] = cap;
        for (int i = 0; i < cap; ++i) {
            auto rec = t.record_of(gid, i);
            int32_t value = t.desc(gid, i).value;
            if (kept_by_profile(gid, i)) {
                // The profile's value is the default of its record too.
                value = axis_param(m, station, 0, gid, i);
                const uint32_t v = uint32_t(value);
                rec[4] = uint16_t(v >> 16);
                rec[5] = uint16_t(v);
            }
            c.cfg[uint16_t(uint32_t(gid) * 256u + uint32_t(i))] =
                std::vector<uint16_t>(rec.begin(), rec.end());
            set_axis_param(m, station, 0, gid, i, value);
        }
    }
    const int32_t sizes = (t.negative_count() << 8) | t.normal_count();
    if (t.first_generation)
        set_axis_param(m, station, 0, 7, 1, sizes);
    else
        set_axis_param(m, station, 0, -2, 1, sizes);
}

bool Sim_Register_Fault::answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans)
{
    if (left_ > 0 && req.size() >= 4 && (fn_ == 0 || fn_ == req[1])) {
        const uint8_t fc = req[1];
        const uint16_t start = get16(req, 2);
        uint16_t n = 1;
        if ((fc == 0x03 || fc == 0x10) && req.size() >= 6) n = get16(req, 4);
        bool hit = false;
        if (fc == 0xF0)
            hit = start == reg_;
        else if (fc == 0x03 || fc == 0x06 || fc == 0x10)
            hit = uint16_t(reg_ - start) < n;
        if (hit && left_ > 1) --left_;
        else if (hit) {
            ++hits;
            ans = Drive_Model::exception_for(req[0], fc, code_);
            return true;
        }
    }
    return next && next->answer(m, req, ans);
}

} // namespace sim
