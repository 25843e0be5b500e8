#include "Bodeplot_Tunning.h"

#include "Notch_Design.h"
#include "Response_Blocks.h"

#include <cmath>

namespace plantsim {

namespace {

// Scalars enter the complex expressions as doubles.
inline cd c(double v) { return cd(v); }

void write_pair(float& gain, float& phase, cd x, bool& bad)
{
    gain = finite_or_zero(gain_db(x), bad);
    phase = finite_or_zero(phase_deg(x), bad);
}

// The command filter A or B: unity at zero frequency, a zero pair at its centre, r^2 above it.
ArrayXcd command_filter(const ArrayXcd& zi, float T, float kx, uint32_t ratio)
{
    if (ratio == 0)
        return ArrayXcd::Constant(zi.size(), cd(1.0));
    const ArrayXcd u = cd(1.0) / (cd(1.0) - zi);
    const double h = double(T * kx);
    const double r = double(ratio);
    const ArrayXcd hu2 = c(h * h) * u * u;
    return (hu2 + c(r * r)) / (cd(1.0) + c(2.0 * h) * u * zi + hu2 * zi);
}

} // namespace

int32_t Bodeplot_Compute(RowTable<const PlantPoint> plant, const LoopTuningParams& p, const LoopDriveInfo& d,
                         uint32_t n, uint16_t drive_type, RowTable<LoopResponseRow> out)
{
    plant.require(n, "plant table");
    out.require(n, "result table");

    // Step 1: scalars, in single precision as the drive holds them.
    const float T = float(1.0 / double(float(d.sampling_frequency)));
    const double sqrt3 = std::pow(3.0, 0.5);
    float Kt, Jt;
    if (drive_type == 2) {
        Kt = float(double(d.torque_constant) * 0.01 / sqrt3);
        Jt = float(double(p.inertia_ratio) * 0.1);
    } else {
        Kt = float(double(d.torque_constant) * 0.001 / sqrt3);
        Jt = float(double(d.motor_inertia) * std::pow(10.0, -7) * (double(p.inertia_ratio) * 0.1 + 1.0));
    }
    const float JK = Jt / Kt;

    const float wa = float(double(p.filter_a_freq) * 0.1 * 2.0 * kPi);
    const float ka = wa * float(p.filter_a_ratio);
    const float wb = float(double(p.filter_b_freq) * 0.1 * 2.0 * kPi);
    const float kb = wb * float(p.filter_b_ratio);
    const int32_t ns = int32_t(16u * p.smoothing_length - 1u);

    const uint32_t pm = p.position_mode & 0xF000u;
    const float fb = pm != 0 ? 0.0f : float(p.speed_fb_gain);
    const float m = pm != 0 ? 0.0f : 1.0f;

    float ts = float(0.1 * double(p.speed_filter));
    if (ts < 0.4)
        ts = 0.4f;
    const float a_s = float(double(1000.0f / ts) * 2.0 * kPi * double(T));

    // The five notches are all designed before a failure of any stops the computation.
    const uint32_t notch_fields[5][3] = {{p.notch1_freq, p.notch1_depth, p.notch1_width},
                                         {p.notch2_freq, p.notch2_depth, p.notch2_width},
                                         {p.notch3_freq, p.notch3_depth, p.notch3_width},
                                         {p.notch4_freq, p.notch4_depth, p.notch4_width},
                                         {p.notch5_freq, p.notch5_depth, p.notch5_width}};
    NotchSection sections[5];
    bool notch_failed = false;
    for (int k = 0; k < 5; ++k)
        if (Notch_Design(notch_fields[k][0], notch_fields[k][1], notch_fields[k][2], T, &sections[k]) == kNotchFailed)
            notch_failed = true;
    if (notch_failed)
        return kBodeNotchFailed;

    const float a_t = float((1000.0 / (0.1 * double(p.torque_filter))) * 2.0 * kPi * double(T));

    ArrayXd f(n);
    ArrayXcd P(n);
    for (uint32_t i = 0; i < n; ++i) {
        const PlantPoint& r = plant[i];
        f[i] = double(r.frequency);
        P[i] = cd(double(r.real), double(r.imag));
    }
    const ArrayXcd zi = delay(f, T);
    const ArrayXcd acc = accumulator(zi, T);

    // Step 2: speed loop.
    const float speed_gain = float(p.speed_gain);
    const ArrayXcd spi = c(speed_gain) * (cd(1.0) + c(float(p.speed_int_gain)) * acc);
    const ArrayXcd tqf = low_pass(zi, double(a_t));
    const ArrayXcd fbf = low_pass(zi, double(a_s));
    ArrayXcd notch_prod = Notch_Response(sections[0], zi);
    for (int k = 1; k < 5; ++k)
        notch_prod *= Notch_Response(sections[k], zi);

    const uint32_t fm = p.feedback_mode & 0x3000u;
    float wr;
    if (fm == 0x1000u)
        wr = float(p.feedback_ratio) / 10.0f;
    else if (fm == 0x2000u)
        wr = 0.1 * double(p.speed_filter) > 1.0 ? float((2.0 * kPi * 1000.0 / double(ts)) / double(speed_gain))
                                                : float(6283.185307179586 / double(speed_gain));
    else
        wr = 4.0f;
    const float beta = float((double(p.feedback_factor) / 1000.0) * double(wr));
    const float k1 = speed_gain * (wr * wr - beta + 1.0f);
    const float k2 = speed_gain * (beta - 1.0f);
    const ArrayXcd gl = low_pass(zi, double(speed_gain * T));
    const ArrayXcd ed = cd(1.0) + c(k1) * gl * acc + c(k2) * acc;
    const ArrayXcd est = c(k1) * gl * acc / ed;
    const ArrayXcd est_in = gl * (cd(1.0) + c(k2) * acc) / ed;

    const ArrayXcd fb_path = fm != 0 ? est : fbf;
    const ArrayXcd ein = fm != 0 ? est_in : ArrayXcd::Zero(n).eval();

    // The drive's own chain from speed controller output to the plant.
    const ArrayXcd chain = c(JK) * tqf * notch_prod;
    const ArrayXcd sp_open = P * fb_path * (c(fb) + spi) * chain;
    const ArrayXcd acc_ff = rolled_differentiator(zi, T, double(p.accel_ff_gain) / 100.0, 1884.9555921538758);
    const ArrayXcd sp_closed = (spi + c(m) * acc_ff - ein * (c(fb) + spi)) * chain * P / (cd(1.0) + sp_open);

    // Step 3: command path and position loop.
    const ArrayXcd pp = c(float(p.pos_gain)) * (cd(1.0) + c(float(p.pos_int_gain)) * acc);
    const ArrayXcd pos_open = pp * sp_closed * acc;
    const double wv = (1000.0 / (0.1 * double(p.vel_ff_filter))) * 2.0 * kPi;
    const ArrayXcd vel_ff = rolled_differentiator(zi, T, double(p.vel_ff_gain) / 100.0, wv);
    const ArrayXcd filt_a = command_filter(zi, T, ka, p.filter_a_ratio);
    const ArrayXcd filt_b = command_filter(zi, T, kb, p.filter_b_ratio);
    ArrayXcd smooth;
    if (ns == -1) {
        smooth = ArrayXcd::Constant(n, cd(1.0));
    } else {
        // A moving average of ns + 1 samples whose numerator holds ns delays (gain ns/(ns+1) at 0 Hz).
        const int e = ns;
        const ArrayXcd zin = zi.unaryExpr([e](cd z) { return std::pow(z, e); });
        smooth = (cd(1.0) - zin) / ((cd(1.0) - zi) * c(double(ns) + 1.0));
    }

    int32_t status = kBodePlainLoop;
    bool pos_closed_computed = true;
    ArrayXcd pos_num, pos_den;
    if (pm == 0) {
        pos_num = (pp + vel_ff) * sp_closed * acc;
        pos_den = cd(1.0) + pp * sp_closed * acc;
    } else if (pm == 0x1000u || pm == 0x2000u) {
        const ArrayXcd um = p.vel_ff_gain != 0 ? zi : ArrayXcd::Constant(n, cd(1.0));
        ArrayXcd vm;
        if (pm == 0x1000u) {
            const float c0 = 5.0f * float(p.model_gain);
            const float dmp = float(double(p.model_damping) / 1000.0);
            const float a_m = dmp * 2.0f * c0 * T;
            vm = c(c0 / (2.0f * dmp)) * low_pass(zi, double(a_m));
        } else {
            const float c0 = 4.0f * float(p.model_gain);
            vm = c(c0) * (cd(1.0) + c(double(c0 / 2.0f) / kPi) * acc);
        }
        const ArrayXcd ym = rolled_differentiator(zi, T, double(p.accel_ff_gain) / 100.0, 7539.822368615503);
        const double mg = double(p.model_gain);
        const ArrayXcd bm = c(mg) * um * vm + vel_ff * vm + vel_ff * ym;
        const ArrayXcd md = cd(1.0) + c(mg) * vm * acc * acc + vm * acc;
        const ArrayXcd m_pos = acc * acc * bm / md;
        const ArrayXcd m_vel = c(double(p.model_vel_ff) / 1000.0) * acc * bm / md;
        const ArrayXcd m_tq = c(JK) * c(double(p.model_torque_ff) / 1000.0) * bm / md;
        const ArrayXcd drive_to_plant = tqf * notch_prod * P;
        pos_num = (pp * m_pos + m_vel) * (cd(1.0) - ein) * spi * c(JK) * drive_to_plant * acc + m_tq * drive_to_plant * acc;
        pos_den = cd(1.0) + pp * (cd(1.0) - ein) * spi * c(JK) * drive_to_plant * acc + spi * c(JK) * drive_to_plant * fb_path;
        status = kBodeModelLoop;
    } else {
        status = kBodeUnsupportedStructure;
        pos_closed_computed = false;
    }
    ArrayXcd pos_closed;
    if (pos_closed_computed)
        pos_closed = (pos_num / pos_den) * filt_a * filt_b * smooth;

    if ((p.position_mode & 0x0F00u) != 0)
        status = kBodeUnsupportedOption;

    // Step 4: one row per point; a cell that is not finite is written as 0.
    bool bad = false;
    for (uint32_t i = 0; i < n; ++i) {
        LoopResponseRow& row = out[i];
        row.frequency = finite_or_zero(f[i], bad);
        write_pair(row.speed_open_gain, row.speed_open_phase, sp_open[i], bad);
        write_pair(row.speed_closed_gain, row.speed_closed_phase, sp_closed[i], bad);
        write_pair(row.pos_open_gain, row.pos_open_phase, pos_open[i], bad);
        if (pos_closed_computed) {
            write_pair(row.pos_closed_gain, row.pos_closed_phase, pos_closed[i], bad);
        } else {
            // No closed position loop for this structure: a defined 0 dB, 0 degrees.
            row.pos_closed_gain = 0.0f;
            row.pos_closed_phase = 0.0f;
        }
    }
    if (bad)
        status = kBodeNotFinite;
    return status;
}

} // namespace plantsim
