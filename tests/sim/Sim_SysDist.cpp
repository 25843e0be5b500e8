#include "tests/sim/Sim_SysDist.h"

#include "tests/sim/Sim_Alarm.h"
#include "tests/sim/Sim_Regular_File.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <sstream>

namespace sim {

namespace {

uint16_t word_at(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }
// The register of group.index within an axis block (hidden groups wrap as the drive's
// address decoder does).
constexpr uint16_t sweep_reg(int group, int index) { return uint16_t((uint32_t(group) * 256u + 2u * uint32_t(index)) & 0x1FFFu); }
constexpr uint16_t kSweepCmd = sweep_reg(-2, 28);
constexpr uint16_t kServoCmd = sweep_reg(2, 30);
constexpr double kSweepPi = 3.14159265358979323846;

} // namespace

// ---------------------------------------------------------------- the plant
bool Plant_Model::load(const std::string& path)
{
    std::string why;
    return load(path, why);
}

bool Plant_Model::load(const std::string& path, std::string& why)
{
    Regular_File f(path);
    std::string text;
    if (!f.ok() || !f.read_all(text)) {
        why = f.why();
        return false;
    }
    if (!parse(text)) {
        why = path + " holds no plant: lines \"b ...\", \"a ...\" (a leading a[0] other than 0) and \"warm_periods N\"";
        return false;
    }
    return true;
}

bool Plant_Model::parse(const std::string& text)
{
    std::istringstream in(text);
    Plant_Model got;
    got.b.clear();
    got.a.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream s(line);
        std::string key;
        if (!(s >> key)) continue;
        if (key == "warm_periods") {
            if (!(s >> got.warm_periods) || got.warm_periods < 0) return false;
            continue;
        }
        std::vector<double>* to = key == "b" ? &got.b : key == "a" ? &got.a : nullptr;
        if (!to) return false;
        for (double v; s >> v;) to->push_back(v);
        if (!s.eof()) return false;
    }
    if (got.b.empty() || got.a.empty() || got.a[0] == 0) return false;
    const double a0 = got.a[0];
    for (double& v : got.b) v /= a0;
    for (double& v : got.a) v /= a0;
    *this = std::move(got);
    return true;
}

Plant_Model Plant_Model::two_mass()
{
    // G(s) = g (JL s^2 + c s + k) / (JM JL s^3 + (c (JM + JL) + bf JL) s^2 + (k (JM + JL) + bf c) s + bf k)
    // with JM = 1, JL = 2, k = JL (2 pi 250)^2, c = 0.06 sqrt(k JL), bf = 2 pi 8, g = 4800,
    // through scipy.signal.bilinear at fs 20000 Hz. Twelve periods before the first sample
    // bring every period the drive sends to the periodic steady state.
    Plant_Model p;
    p.b = {0.11892692218590867, -0.11763791617981788, -0.11819616984586709, 0.11836866851985944};
    p.a = {1.0, -2.9652705517747107, 2.9488445613497323, -0.9835587047338012};
    p.warm_periods = 12;
    return p;
}

double Plant_Model::magnitude_at(double f, int rate_hz) const
{
    if (rate_hz <= 0) return 0;
    const std::complex<double> z1 = std::polar(1.0, -2 * kSweepPi * f / rate_hz);   // z^-1
    auto poly = [&](const std::vector<double>& c) {
        std::complex<double> s = 0, zk = 1;
        for (double v : c) {
            s += v * zk;
            zk *= z1;
        }
        return s;
    };
    return std::abs(poly(b) / poly(a));
}

std::vector<double> Plant_Model::steady_response(const std::vector<double>& x) const
{
    // Direct form II transposed, as scipy.signal.lfilter.
    const size_t order = std::max(a.size(), b.size());
    std::vector<double> bb(b), aa(a), z(order, 0.0), y(x.size(), 0.0);
    bb.resize(order, 0.0);
    aa.resize(order, 0.0);
    for (int p = 0; p <= warm_periods; ++p) {
        for (size_t k = 0; k < x.size(); ++k) {
            const double out = bb[0] * x[k] + z[0];
            for (size_t i = 1; i < order; ++i) z[i - 1] = bb[i] * x[k] + z[i] - aa[i] * out;
            y[k] = out;
        }
    }
    return y;
}

std::vector<double> Rigid_Body::speed(const std::vector<double>& current, int rate_hz) const
{
    std::vector<double> v(current.size(), 0.0);
    if (current.empty() || rate_hz <= 0) return v;
    // omega[k] = omega[k-1] + torque[k] / (J rate): the body's speed one sample on.
    const double per_raw = torque_constant / 524288.0 / std::sqrt(3.0) /
                           (motor_inertia * (1.0 + inertia_ratio) * double(rate_hz));
    double w = 0, sum = 0;
    for (size_t k = 0; k < current.size(); ++k) {
        w += per_raw * current[k];
        v[k] = w;
        sum += w;
    }
    const double mean = sum / double(v.size());
    for (double& x : v) x = (x - mean) * speed_divisor;
    return v;
}

std::vector<double> sweep_chirp(double f0, double f1, int n, int rate_hz, double amplitude)
{
    std::vector<double> x(size_t(std::max(n, 0)));
    if (n <= 0 || rate_hz <= 0) return x;
    const double T = double(n) / rate_hz;
    const double beta = (f1 - f0) / T;
    for (int k = 0; k < n; ++k) {
        const double t = double(k) / rate_hz;
        x[size_t(k)] = amplitude * std::cos(2 * kSweepPi * (f0 * t + 0.5 * beta * t * t));
    }
    return x;
}

// ---------------------------------------------------------------- the sweep
Sim_SysDist::Phase Sim_SysDist::phase() const
{
    std::lock_guard lk(m_);
    return phase_;
}

Sim_SysDist::Sweep Sim_SysDist::sweep() const
{
    std::lock_guard lk(m_);
    return sweep_;
}

Sample_Hook Sim_SysDist::source()
{
    return [this](int32_t item, int64_t index, int rate_hz, int64_t& value) {
        return sample(item, index, rate_hz, value);
    };
}

bool Sim_SysDist::sample(int32_t item, int64_t index, int rate_hz, int64_t& value)
{
    // A serial selector flags its 32-bit pairs in the high bits; the item is the low word.
    item &= 0xFFFF;
    if (item != excitation_item && item != response_item) return false;
    std::lock_guard lk(m_);
    if (tripped_) {
        value = 0;   // the rest of the packet under way when the drive tripped
        return true;
    }
    if (phase_ != Phase::Armed || sweep_.points <= 0 || rate_hz <= 0 || index < 0) return false;
    if (made_for_ != sweep_id_ || made_rate_ != rate_hz) {
        std::vector<double> x =
            sweep_chirp(sweep_.f0, sweep_.f1, sweep_.points, rate_hz, amplitude_per_percent * sweep_.level);
        std::vector<double> y;
        if (rigid.on()) {
            // A periodic speed needs a current of zero mean over the period.
            double mean = 0;
            for (double v : x) mean += v;
            mean /= double(std::max<size_t>(x.size(), 1));
            for (double& v : x) v -= mean;
            y = rigid.speed(x, rate_hz);
        } else {
            y = plant.steady_response(x);
        }
        x_.assign(x.size(), 0);
        y_.assign(y.size(), 0);
        for (size_t k = 0; k < x.size(); ++k) {
            x_[k] = std::llround(x[k]);
            y_[k] = std::llround(y[k]);
        }
        made_for_ = sweep_id_;
        made_rate_ = rate_hz;
    }
    if (const int64_t trip = alarm_after.load(); trip >= 0 && index >= trip) {
        // The drive trips: the sweep ends here and the alarm shows with the next request.
        phase_ = Phase::Ended;
        armed_ = false;
        alarm_due_ = true;
        tripped_ = true;
        value = 0;
        return true;
    }
    const size_t k = size_t(index % sweep_.points);
    value = item == excitation_item ? x_[k] : y_[k];
    return true;
}

bool Sim_SysDist::take_command(Drive_Model& m, uint8_t st, int32_t v)
{
    std::lock_guard lk(m_);
    tripped_ = false;
    switch (v) {
    case 0:
        phase_ = Phase::Idle;
        break;
    case 8:
        phase_ = phase_ == Phase::Idle ? Phase::Idle : Phase::Ended;
        break;
    case 1:
    case 65:
        if (phase_ == Phase::Armed) return false;
        phase_ = Phase::Set;
        sweep_ = {};
        sweep_.first_cmd = v;
        break;
    case 3:
    case 7: {
        const bool servo_on = (m.param(st, 0, 46) & 2) != 0;
        if (phase_ != Phase::Set || !servo_on) return false;
        sweep_.arm_cmd = v;
        sweep_.level = m.param(st, -2, 29);
        sweep_.f0 = m.param(st, -2, 31);
        sweep_.f1 = m.param(st, -2, 32);
        sweep_.points = m.param(st, -2, 33);
        phase_ = Phase::Armed;
        ++sweep_id_;
        ++sweeps;
        break;
    }
    default:
        return false;
    }
    armed_ = phase_ == Phase::Armed;
    return true;
}

bool Sim_SysDist::answer(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a)
{
    const uint8_t st = q.empty() || q[0] == 255 ? m.own_station : q[0];
    const uint8_t fc = q.size() > 1 ? q[1] : 0;
    // The trip is an alarm as any other: its code held in P0.001 and the servo switched off.
    if (alarm_due_.exchange(false)) hold_alarm(m, st, alarm_code);

    // A write of the sweep command or of the servo register (either register of it).
    int start = -1, n = 0;   // the first register written, and how many
    std::vector<uint16_t> values;
    if ((fc == 0x10 || fc == 0x06) && q.size() >= 6) {
        start = word_at(q, 2) & 0x1FFF;
        n = fc == 0x06 ? 1 : word_at(q, 4);
        if (fc == 0x06) values.push_back(word_at(q, 4));
        if (fc == 0x10 && q.size() >= 7u + 2u * size_t(n))
            for (int i = 0; i < n; ++i) values.push_back(word_at(q, 7 + 2 * size_t(i)));
    }
    // The 32-bit value a write leaves in the parameter at reg (its low word, and the high
    // word when the write carries it).
    auto written = [&](uint16_t reg, int32_t& v) {
        if (values.empty() || reg < start || reg >= start + int(values.size())) return false;
        const size_t k = size_t(reg - start);
        uint32_t hi = k + 1 < values.size() ? values[k + 1] : 0;
        v = int32_t(uint32_t(values[k]) | hi << 16);
        return true;
    };
    int32_t cmd = 0, servo = 0;
    const bool is_cmd = written(kSweepCmd, cmd);
    const bool is_servo = written(kServoCmd, servo);
    if (is_cmd) {
        // A command out of order is refused here and goes no further; one the hooks
        // behind refuse (a closed hidden group) leaves the sweep as it was.
        std::vector<uint8_t> probe;
        const Phase before = phase();
        if (!take_command(m, st, cmd)) {
            ++refused;
            a = Drive_Model::exception_for(st, fc, 3);
            return true;
        }
        const bool answered = next && next->answer(m, q, probe);
        if (answered && (probe.size() < 2 || probe[1] != fc)) {
            std::lock_guard lk(m_);
            phase_ = before;   // the register stayed as it was
            armed_ = phase_ == Phase::Armed;
            a = std::move(probe);
            return true;
        }
        commands.push_back(cmd);
        if (!answered) return false;   // the plain register model takes it
        a = std::move(probe);
        return true;
    }
    if (!next) return false;
    if (!next->answer(m, q, a)) return false;
    if (is_servo && a.size() >= 2 && a[1] == fc) {
        if (servo == 5) ram_only = true;
        else if (servo == -5) ram_only = false;
        else if (servo == -7) {
            std::lock_guard lk(m_);
            if (phase_ == Phase::Armed) phase_ = Phase::Ended;
            armed_ = false;
        }
    }
    return true;
}

} // namespace sim
