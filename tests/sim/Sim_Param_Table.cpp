#include "tests/sim/Sim_Param_Table.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace sim {

namespace {
uint16_t get16(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }

// index + 100 * group within the parameter's range.
int32_t index_value(int gid, int index, const Param_Desc& d)
{
    return int32_t(std::clamp<int64_t>(index + 100 * gid, d.lowest(), d.highest()));
}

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

int64_t Param_Desc::lowest() const
{
    if (ranged) return min;
    if (is_unsigned) return 0;
    return wide ? INT32_MIN : INT16_MIN;
}

int64_t Param_Desc::highest() const
{
    if (ranged) return max;
    if (is_unsigned) return wide ? int64_t(UINT32_MAX) : int64_t(UINT16_MAX);
    return wide ? INT32_MAX : INT16_MAX;
}

Param_Desc Param_Table::desc(int gid, int index) const
{
    auto it = special.find({gid, index});
    if (it != special.end()) return it->second;
    return Param_Desc{};
}

Param_Desc& Param_Table::at(int gid, int index)
{
    auto it = special.find({gid, index});
    if (it == special.end()) it = special.emplace(std::pair{gid, index}, desc(gid, index)).first;
    return it->second;
}

std::array<uint16_t, 16> Param_Table::record_of(int gid, int index) const
{
    const Param_Desc d = desc(gid, index);
    const int64_t bump = d.device_default ? 1 : 0;
    // Each limit as its pair of words (high, low): the whole 32 bits for a 32-bit or a
    // signed item (the high word of a signed 16-bit one carries the sign), the low word
    // alone for an unsigned 16-bit one.
    const int64_t v[3] = {d.highest() + bump, d.lowest(), int64_t(d.value) + bump};
    std::array<uint16_t, 16> r{};
    for (int n = 0; n < 3; ++n) {
        const uint32_t w = uint32_t(v[n]);
        const bool low_only = !d.wide && d.is_unsigned;
        r[size_t(2 * n)] = low_only ? 0 : uint16_t(w >> 16);
        r[size_t(2 * n + 1)] = uint16_t(w);
    }
    uint16_t aw1 = 0;
    if (d.wide) aw1 |= 0x2000;
    if (d.is_unsigned) aw1 |= 0x0080;
    if (d.device_default) aw1 |= 0x0008;
    r[6] = aw1;
    uint16_t aw2 = 0;
    if (d.dynamic) aw2 |= 0x0020;
    if (d.read_alone) aw2 |= 0x1000;
    if (d.pm_bit == 8 || d.pm_bit == 9) aw2 |= uint16_t(1u << d.pm_bit);
    r[7] = aw2;
    r[8] = extension && !d.no_extension ? 0x0001 : 0x0000;
    return r;
}

namespace {
// The widths, signs and ranges of the Vel model's parameters that are not plain signed
// 16-bit ones of the whole 16-bit range.
void vel_widths(Param_Table& t)
{
    auto wide = [&](int g, int first, int last) {
        for (int i = first; i <= last; ++i) t.at(g, i).wide = true;
    };
    auto range = [&](int g, int i, int64_t lo, int64_t hi) {
        Param_Desc& d = t.at(g, i);
        d.ranged = true;
        d.min = lo;
        d.max = hi;
    };
    wide(0, 9, 13);     // the status monitor registers
    wide(0, 25, 32);    // the mapping parameters
    wide(0, 35, 42);    // their target words
    wide(0, 44, 45);    // the monitor value and its selection
    wide(1, 37, 37);    // inertia ratio
    range(1, 37, 0, 100000);
    wide(1, 44, 45);    // the electronic gear
    range(1, 44, 1, 536870911);
    range(1, 45, 1, 2147483647);
    wide(2, 8, 8);      // the command register
    wide(2, 52, 52);    // the index position
    wide(2, 60, 62);    // the further gear numerators
    for (int i = 60; i <= 62; ++i) range(2, i, 1, 536870911);
    wide(2, 105, 106);
    wide(5, 3, 3);
    wide(5, 8, 8);
    wide(5, 10, 13);    // the data array: size, address and window
    range(2, 105, 1, 21);   // the tuning level
    wide(5, 19, 19);
    wide(5, 61, 61);
    wide(6, 0, 99);     // PR paths: definitions and data words
    wide(7, 0, 99);
    wide(9, 53, 55);    // the IP address words
    // Unsigned: the firmware versions and the station address.
    for (auto [g, i] : {std::pair{0, 0}, {5, 0}, {3, 0}}) t.at(g, i).is_unsigned = true;
    range(3, 0, 1, 254);
}

void name(Param_Table& t, int g, int i, int32_t v)
{
    Param_Desc& d = t.at(g, i);
    d.value = v;
    d.named = true;
}

// Every value within its record's range: a default below the minimum (the gears' 0) is
// the minimum.
void within_ranges(Param_Table& t)
{
    for (auto& [gi, d] : t.special) d.value = int32_t(std::clamp<int64_t>(d.value, d.lowest(), d.highest()));
}
} // namespace

const std::vector<Held_Value>& vel_held_values()
{
    // The loop gains are the drive's own tuning rule (tuning_rule in Sim_Tuning) at the
    // factory's tuning level 11 and inertia ratio 1.0: a bandwidth of 77 Hz. The notches
    // stand off at 1000 Hz, 0 dB deep.
    static const char* const kLibrarySet =
        "the defaults of a parameter set of the program's tuning library (tunecalc.h, sPara)";
    static const std::vector<Held_Value> t = {
        {1, 37, 10, "inertia ratio, 1.0 times",
         "our own: a drive fresh from the factory assumes a load as heavy as its motor"},
        {1, 55, 3000, "maximum speed, rpm", "our own: below the motor's maximum speed PM.032"},
        {2, 0, 120, "position loop gain, rad/s", "the drive's tuning rule at level 11 and inertia ratio 1.0"},
        {2, 1, 100, "position loop gain switching rate, %", "our own: 100 % leaves the gain as it is"},
        {2, 2, 50, "position feed forward gain, %",
         "the program's off-line gain computation for a rotary motor (C_GAINJOG::OffLineCompute_GVel_RM)"},
        {2, 3, 5, "position feed forward smoothing constant, ms", "our own: a short smoothing of the feed forward"},
        {2, 4, 483, "speed loop gain, rad/s", "the drive's tuning rule at level 11 and inertia ratio 1.0"},
        {2, 5, 100, "speed loop gain switching rate, %", "our own: 100 % leaves the gain as it is"},
        {2, 6, 77, "speed integral compensation, rad/s", "the drive's tuning rule at level 11 and inertia ratio 1.0"},
        {2, 7, 0, "speed feed forward gain, %", "our own: off, the position loop's feed forward P2.002 carries the command"},
        {2, 23, 1000, "notch filter 1 frequency, Hz", kLibrarySet},
        {2, 31, 10, "response level", kLibrarySet},
        {2, 43, 1000, "notch filter 2 frequency, Hz", kLibrarySet},
        {2, 45, 1000, "notch filter 3 frequency, Hz", kLibrarySet},
        {2, 95, 5, "notch filter 1 width", kLibrarySet},
        {2, 96, 5, "notch filter 2 width", kLibrarySet},
        {2, 97, 5, "notch filter 3 width", kLibrarySet},
        {2, 98, 1000, "notch filter 4 frequency, Hz", kLibrarySet},
        {2, 100, 5, "notch filter 4 width", kLibrarySet},
        {2, 101, 1000, "notch filter 5 frequency, Hz", kLibrarySet},
        {2, 103, 5, "notch filter 5 width", kLibrarySet},
        {2, 105, 11, "tuning level, 1 to 21",
         "the level the program's tuning panel starts from (TGainControl_F, its up-down at 11 of 1 to 21)"},
        {5, 10, 800, "data array size, values", "the model's array size in the program's record of it (FW_DATA_ARRAY_SIZE)"},
        {-3, 0, 1, "motor type (1: IPM motor)", "our own: a motor whose maximum speed PM.032 bounds P1.055"},
        {-3, 32, 3200, "maximum speed of a rotary motor, rpm", "our own: a motor a little faster than P1.055"},
        {-3, 48, 4800, "maximum speed of a linear motor", "our own: apart from PM.032, so a test sees which bounds P1.055"},
        {-3, 72, 7200, "maximum speed of an IM motor", "our own: apart from PM.032, so a test sees which bounds P1.055"},
    };
    return t;
}

const std::vector<Held_Item>& held_monitor_items()
{
    static const std::vector<Held_Item> t = {
        {kDcBusItem, 311, "DC bus voltage, V", "our own: the rectified bus of a 220 V mains, 220 V times the root of 2"},
        {kIgbtTemperatureItem, 35, "IGBT temperature, degrees C",
         "our own: a power stage idling about 10 degrees above a 25 degree cabinet"},
        {kMotorEncoderTypeItem, kVelEncoderType,
         "motor encoder type (1: the maker's own encoder of the Vel type, named \"Encoder3\")",
         "the program's names of the item's values (DEVICE_MODULE::Get_Encoder_Type_Text: 0 and 1 \"Encoder3\") "
         "and of the encoder's maker (Read_Encoder_Company_By_Monitor: 0 and 1 the Vel type); 1, not 0, since a "
         "positive value tells a motor connected (DEV_Motor_Connected_Status)"},
    };
    return t;
}

void hold_monitor_items(Sim_Commands& c)
{
    for (const Held_Item& h : held_monitor_items()) c.monitor[h.item] = h.value;
}

const Dio_Defaults& vel_dio_functions()
{
    static const Dio_Defaults d = [] {
        Dio_Defaults x;
        for (int i = 10; i <= 17; ++i) x.di_params.push_back({2, i});
        for (int i = 36; i <= 40; ++i) x.di_params.push_back({2, i});
        for (int i = 18; i <= 22; ++i) x.do_params.push_back({2, i});
        x.do_params.push_back({2, 41});
        constexpr int32_t A = 0x100;
        x.di = {A | 0x01, A | 0x02, A | 0x09, A | 0x10, A | 0x14, A | 0x15, A | 0x16, A | 0x45, A | 0x43, A | 0x44, 0, 0, 0};
        x.dos = {A | 0x01, A | 0x02, A | 0x03, A | 0x08, A | 0x07, 0};
        return x;
    }();
    return d;
}

Param_Table numbered_values(Param_Table t)
{
    for (auto [gid, cap] : t.groups)
        for (int i = 0; i < cap; ++i) {
            Param_Desc& d = t.at(gid, i);
            if (!d.named) d.value = index_value(gid, i, d);
        }
    return t;
}

bool profile_has_param_table(Profile p)
{
    switch (p) {
    case Profile::Vel:
    case Profile::Quarn:
    case Profile::Bry:
    case Profile::Mox:
    case Profile::DovL:
    case Profile::CavL:
    case Profile::Rud:
        return true;
    default:
        return false;
    }
}

Param_Table profile_param_table(Profile p, bool with_pm, bool extension)
{
    Param_Table t;
    t.extension = extension;
    if (p == Profile::Rud) {
        t.first_generation = true;
        t.groups = {{0, 6}, {1, 12}, {2, 10}, {3, 4}, {4, 6}, {5, 8}, {6, 3}, {7, 4}, {-1, 3}, {-2, 2}};
        t.special[{1, 3}].read_alone = true;
        name(t, 7, 2, 0);   // the capacity selector
        return t;
    }
    // Every parameter the program's windows read or write on this model.
    t.groups = {{0, 102}, {1, 112}, {2, 127}, {3, 70}, {4, 11}, {5, 112}, {6, 100}, {7, 100}, {8, 30}, {9, 64},
                {-1, 34}, {-2, 82}};
    if (with_pm) t.groups.push_back({-3, 73});
    // Registers the drive answers itself: the monitor value, the command register, the
    // data-array window and the capacity selector hold 0. So does the E-CAM command word
    // P5.088: a drive starts with its cam disengaged.
    for (auto [g, i] : {std::pair{0, 10}, {0, 44}, {2, 8}, {5, 11}, {5, 12}, {5, 13}, {5, 88}, {-2, 2}, {-2, 3}})
        name(t, g, i, 0);
    t.special[{1, 4}].read_alone = true;          // alone in the middle of a block
    t.special[{1, 10}].read_alone = true;         // first of its block
    t.special[{4, 2}].pm_bit = 8;
    t.special[{4, 3}].pm_bit = 9;
    t.special[{1, 9}].dynamic = true;
    t.special[{2, 34}].dynamic = true;
    t.special[{6, 1}].dynamic = true;             // dynamic, not listed
    t.special[{1, 37}].device_default = true;
    t.special[{1, 37}].dynamic = true;
    name(t, 1, 1, 0);                             // the control mode: PT
    name(t, 1, 74, 0);                            // no full-closed loop
    for (const Held_Value& h : vel_held_values())
        if (h.group != -3 || with_pm) name(t, h.group, h.index, h.value);
    // A mapping target word names the parameter its mapping presents: each here names its
    // own mapping parameter in both halves, so the mapping reads what its registers hold.
    for (int k = 0; k < 8; ++k) name(t, 0, 35 + k, int32_t((uint32_t(25 + k) << 16) | uint32_t(25 + k)));
    const Dio_Defaults& dio = vel_dio_functions();
    for (size_t k = 0; k < dio.di_params.size(); ++k) name(t, dio.di_params[k].first, dio.di_params[k].second, dio.di[k]);
    for (size_t k = 0; k < dio.do_params.size(); ++k) name(t, dio.do_params[k].first, dio.do_params[k].second, dio.dos[k]);
    vel_widths(t);
    within_ranges(t);
    return t;
}

void install_param_table(Drive_Model& m, Sim_Commands& c, uint8_t station, const Param_Table& t)
{
    c.cfg.clear();
    c.group_capacity.clear();
    // The group-size word: the visible groups in its low byte, the hidden ones above.
    const std::pair<int, int> size_word = t.first_generation ? std::pair{7, 1} : std::pair{-2, 1};
    const int32_t sizes = (t.negative_count() << 8) | t.normal_count();
    for (auto [gid, cap] : t.groups) {
        c.group_capacity[gid] = cap;
        for (int i = 0; i < cap; ++i) {
            auto rec = t.record_of(gid, i);
            int32_t value = t.desc(gid, i).value;
            const bool drives_own = kept_by_profile(gid, i) || std::pair{gid, i} == size_word;
            if (drives_own) {
                // The profile's value, and the group sizes, are the defaults of their records too.
                value = std::pair{gid, i} == size_word ? sizes : axis_param(m, station, 0, gid, i);
                const uint32_t v = uint32_t(value);
                rec[4] = uint16_t(v >> 16);
                rec[5] = uint16_t(v);
            }
            c.cfg[uint16_t(uint32_t(gid) * 256u + uint32_t(i))] =
                std::vector<uint16_t>(rec.begin(), rec.end());
            set_axis_param(m, station, 0, gid, i, value);
        }
    }
    // A single-axis drive's P2.001 and P2.002 are parameters of its own.
    c.file_handshake = false;
    c.capacity_window = t.first_generation ? Sim_Commands::Capacity_Window::P7 : Sim_Commands::Capacity_Window::H2;
    set_axis_param(m, station, 0, size_word.first, size_word.second, sizes);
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
