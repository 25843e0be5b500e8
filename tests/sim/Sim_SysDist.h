// The drive's side of the frequency-sweep analysis, installed as a register model's hook
// in front of the others (Sim_Tuning, Sim_Commands): the sweep command H2.028 and what
// the scope streams while a sweep runs.
//
// The drive's model (ours; the drive side is not documented):
// - H2.028 takes the first command 1 (or 65, the low-frequency round) while no sweep is
//   set; then 3 or 7 arm the sweep (7: the machine may move), which the drive takes only
//   with its servo on; 8 ends a sweep and 0 clears it, both from any state. Any other
//   value, or a command out of this order, is refused (exception 3) and not applied.
// - Arming reads the sweep's settings: H2.029 the excitation level (percent of the
//   rated current), H2.031 and H2.032 the start and end frequency (Hz), H2.033 the
//   points of one sweep period. The sweep repeats every H2.033 samples of the stream.
// - While armed, the scope's paired 32-bit channels of the analysis' two monitor items
//   carry: the excitation item a linear chirp from H2.031 to H2.032 Hz over one period at
//   the stream's rate (amplitude `amplitude_per_percent` × level), the response item that
//   chirp through the plant's discrete model (periodic steady state: the model runs
//   `warm_periods` periods before the first sample), both rounded to integers. Samples
//   are counted from the start of the scope's run. While no sweep is armed the scope
//   sends nothing.
// - P2.030 = 5 puts the drive's parameter writes to RAM only, -5 ends that; -7 (emergency
//   stop) ends the sweep.
// - With a rigid body set (the one-touch prediction's captures), the excitation item is the
//   drive's current (the chirp less its mean) and the response item the speed of a rigid
//   body of motor inertia times (1 + inertia ratio) driven by that current, in the units
//   the prediction scales them from: torque = K (current / 2^19) / sqrt 3, speed = omega
//   times the speed divisor. The speed is the periodic integral (its mean removed), made
//   at the stream's rate, so a round at half the rate sees the same body.
// - Fault on demand: after `alarm_after` samples of a sweep the drive raises
//   `alarm_code` in P0.001 (taken with its next request) and ends the sweep.
//
// answer() runs on the drive's thread under the drive's lock; the sample source runs on
// the scope's thread: the sweep it reads is guarded by a lock of its own.
#pragma once
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Scope_Stream.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// A discrete linear model y = lfilter(b, a, x) (a[0] normalised to 1).
struct Plant_Model {
    std::vector<double> b{1.0};
    std::vector<double> a{1.0};
    int warm_periods = 0;
    // Reads "b ...", "a ..." and "warm_periods N" lines ('#' starts a comment) of a
    // regular file; false, the model left as it was, for a file it cannot read or a model
    // without a leading a[0] != 0 (why says which).
    bool load(const std::string& path);
    bool load(const std::string& path, std::string& why);
    bool parse(const std::string& text);
    // The plant the standalone drive sweeps unless told otherwise: a two-mass machine
    // (motor and load on an elastic shaft, load inertia twice the motor's), made by the
    // bilinear transform at 20 kHz, anti-resonance 250 Hz and resonance about 433 Hz
    // there; streamed at another rate the same coefficients put both at that rate's share
    // (at 16 kHz: 200 and about 346 Hz).
    static Plant_Model two_mass();
    // The magnitude of its response at f Hz when sampled at rate_hz.
    double magnitude_at(double f, int rate_hz) const;
    // The response of one period of a periodic input, in its periodic steady state
    // (the input run warm_periods + 1 times from rest, the last period kept).
    std::vector<double> steady_response(const std::vector<double>& x) const;
};

// A rigid body in place of the plant model.
struct Rigid_Body {
    double inertia_ratio = -1;        // load over motor inertia; below 0 the plant model answers
    double motor_inertia = 1e-4;      // kg m^2
    double torque_constant = 1.0;     // Nm per unit of rated current
    double speed_divisor = 2097152.0; // raw speed per rad/s
    bool on() const { return inertia_ratio >= 0; }
    // One period of the speed (raw) of the body under one period of current (raw, zero
    // mean) sampled at rate_hz.
    std::vector<double> speed(const std::vector<double>& current, int rate_hz) const;
};

// One period of the sweep's excitation: cos(2 pi (f0 t + (f1 - f0) t^2 / (2 T))) times
// amplitude, t = k / rate, T = n / rate (scipy.signal.chirp's linear method).
std::vector<double> sweep_chirp(double f0, double f1, int n, int rate_hz, double amplitude);

class Sim_SysDist : public Model_Hook {
public:
    explicit Sim_SysDist(Model_Hook* next_hook = nullptr) : next(next_hook) {}

    Model_Hook* next;   // not owned; the hook behind this one

    // ---- how the drive sweeps (set before the scope starts; alarm_after at any time) ----
    Plant_Model plant;
    Rigid_Body rigid;   // when on, answers in place of the plant
    double amplitude_per_percent = 10000.0;
    int32_t excitation_item = 0x79;   // the monitor items of the two channels
    int32_t response_item = 0x7A;
    std::atomic<int64_t> alarm_after{-1};   // samples of a sweep before the alarm; -1: none
    int32_t alarm_code = 0x22;

    enum class Phase { Idle, Set, Armed, Ended };
    struct Sweep {
        int32_t first_cmd = 0;
        int32_t arm_cmd = 0;
        int32_t level = 0, f0 = 0, f1 = 0, points = 0;
    };

    // ---- what the drive saw (under the drive's lock) ----
    std::vector<int32_t> commands;   // every value H2.028 took
    int refused = 0;                 // H2.028 writes refused
    bool ram_only = false;
    int sweeps = 0;                  // sweeps armed

    Phase phase() const;
    Sweep sweep() const;   // the last armed sweep
    bool armed() const { return armed_.load(); }

    // The scope's sample source (for Sim_Serial_Scope::sample_hook and Tcp_Scope): the
    // two items while a sweep is armed; everything else is left to the stream.
    Sample_Hook source();

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;

private:
    bool take_command(Drive_Model& m, uint8_t st, int32_t v);
    bool sample(int32_t item, int64_t index, int rate_hz, int64_t& value);

    mutable std::mutex m_;   // the sweep and its period, read by the scope's thread
    Phase phase_ = Phase::Idle;
    Sweep sweep_;
    uint64_t sweep_id_ = 0;
    // One period of both signals, made for a sweep at a rate on first use.
    uint64_t made_for_ = 0;
    int made_rate_ = 0;
    std::vector<int64_t> x_, y_;
    bool tripped_ = false;   // the alarm ended the sweep (until the next command)
    std::atomic<bool> armed_{false};
    std::atomic<bool> alarm_due_{false};
};

} // namespace sim
