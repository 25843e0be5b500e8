/*
 * Recovers the mechanical plant's frequency response from a recorded excitation and answer. The
 * first stage divides the spectra of the two channels; the second divides the modelled drive path
 * out of that quotient point by point, either the feedback path alone (mode 2) or the complete
 * speed loop (mode 1). Run_Pipeline checks the caller's tables before either stage indexes them,
 * and passes the points between the stages as floats in tables it owns. Stage failures travel as
 * status codes, which it merges into one at the end.
 */
#include "Pipeline.h"

#include "Notch_Design.h"
#include "Response_Blocks.h"

#include <unsupported/Eigen/FFT>

#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace plantsim {

namespace {

// Writes the five cells of one response point; reports a cell that is not finite.
void write_row(PlantResponseRow& row, double f, cd h, bool& bad)
{
    // Each cell is checked on its own: a response of exactly 0 has a gain of minus infinity,
    // stored as 0 dB and flagged, while its real and imaginary cells stay valid. The flag is never
    // cleared here, so one flag serves a whole table.
    row.frequency = finite_or_zero(f, bad);
    row.gain_db = finite_or_zero(gain_db(h), bad);
    row.phase_deg = finite_or_zero(phase_deg(h), bad);
    row.real = finite_or_zero(h.real(), bad);
    row.imag = finite_or_zero(h.imag(), bad);
}

// The speed feedback path as the drive runs it, with the feedback low-pass for any structure
// other than the two estimators.
ArrayXcd feedback_path(const uint32_t* v, const ArrayXcd& zi, const ArrayXcd& acc, float T)
{
    const uint32_t fm = v[0] & 0x3000u;
    const float speed_gain = float(v[3]);
    float ts = float(0.1 * double(v[4]));
    // The floor keeps the divisions by ts finite: a filter value of 0 becomes 0.4, a corner of
    // 2500 * 2 pi rad/s.
    if (ts < 0.4)
        ts = 0.4f;

    // The values 0 and 0x3000 both fall through to the plain low-pass at the end.
    if (fm == 0x1000u || fm == 0x2000u) {
        float wr;
        if (fm == 0x1000u)
            wr = float(v[1]) / 10.0f;
        else if (0.1 * double(v[4]) > 1.0)
            wr = float(double(1000.0f / ts) * 2.0 * kPi / double(speed_gain));
        else
            wr = float(6283.185307179586 / double(speed_gain));
        // The two gains add up to speed_gain * wr^2. With v[1] = 100 and v[2] = 100 in structure
        // 0x1000, wr is 10 and beta is 1, so k2 vanishes and k1 is 100 * speed_gain.
        const double beta = (double(v[2]) / 1000.0) * double(wr);
        const float k1 = float(double(speed_gain) * (double(wr * wr) - beta + 1.0));
        const float k2 = float(double(speed_gain) * (beta - 1.0));
        const ArrayXcd gl = low_pass(zi, double(speed_gain * T));
        const ArrayXcd ed = cd(1.0) + cd(double(k1)) * gl * acc + cd(double(k2)) * acc;
        // Closed form of a loop: k1 acts through the low-pass and the accumulator, k2 through the
        // accumulator alone, and both return to the input.
        return cd(double(k1)) * gl * acc / ed;
    }
    const float a_s = float(double(1000.0f / ts) * 2.0 * kPi * double(T));
    return low_pass(zi, double(a_s));
}

} // namespace

int32_t Timeseries_To_Sys(int mode, RowTable<const SampleRow> samples, uint32_t sampling_frequency, uint32_t n,
                          uint16_t drive_type, PlantResponseRow* rows)
{
    try {
        const double x_scale = std::pow(2.0, 19);
        // The scales matter only through their ratio: equal raw amplitudes give |H| = 1 in mode 1,
        // 0.25 in mode 2, and 0.0025 in mode 2 with drive type 2.
        const double y_scale = mode == 1 ? std::pow(2.0, 19) : std::pow(2.0, 21);
        const double s = (mode == 2 && drive_type == 2) ? 0.01 : 1.0;

        Eigen::VectorXd x(n), y(n);
        for (uint32_t i = 0; i < n; ++i) {
            const SampleRow& r = samples[i];
            x[i] = double(r.column0) / x_scale;
            y[i] = mode == 1 ? double(r.column1) / y_scale : double(r.column1) / y_scale * s;
        }

        // Full spectrum of both channels, unscaled, with any n (mixed radix).
        Eigen::FFT<double> fft;
        Eigen::VectorXcd X, Y;
        fft.fwd(X, x);
        fft.fwd(Y, y);
        // A bin without excitation divides by zero; this raises no exception and surfaces through
        // the finite check in write_row.
        const ArrayXcd H = Y.array() / X.array();

        bool bad = false;
        for (uint32_t k = 0; k < n; ++k) {
            // Bins run over the full circle, so the last one lies one step below the sampling
            // frequency and the upper half mirrors the lower. At 16000 Hz and 32768 points the
            // step is about 0.488 Hz.
            const double f = (double(k) / double(n)) * double(sampling_frequency);
            write_row(rows[k], f, H[k], bad);
        }
        return bad ? kStage1NotFinite : kStage1Done;
    } catch (const std::exception& e) {
        report_exception(e);
        return kStage1Failed;
    }
}

int32_t Sys_To_Plant(int mode, const StagePoint* points, const uint32_t* v, uint32_t n, uint16_t drive_type, float T,
                     PlantResponseRow* rows)
{
    try {
        ArrayXd f(n);
        ArrayXcd M(n);
        for (uint32_t i = 0; i < n; ++i) {
            f[i] = double(points[i].frequency);
            M[i] = cd(double(points[i].real), double(points[i].imag));
        }
        // The first point from stage 1 is 0 Hz, where 1 - z^-1 is 0, so the accumulator and the
        // integral term below have no finite value there.
        const ArrayXcd zi = delay(f, T);
        const ArrayXcd acc = accumulator(zi, T);
        const ArrayXcd fb_path = feedback_path(v, zi, acc, T);

        ArrayXcd P;
        // This branch reads nothing beyond v[4], which is why five drive values are enough for
        // mode 2.
        if (mode == 2) {
            P = M / fb_path;
        } else {
            const uint32_t pm = v[5] & 0xF000u;
            // Any structure bit set in v[5] drops the parallel feedback gain.
            const float fb = pm != 0 ? 0.0f : float(v[7]);
            const double sqrt3 = std::pow(3.0, 0.5);
            float Kt, Jt;
            if (drive_type == 2) {
                Kt = float(double(v[10]) * 0.01 / sqrt3);
                Jt = float(double(v[9]) * 0.1);
            } else {
                Kt = float(double(v[10]) * 0.001 / sqrt3);
                // The ratio is load to motor inertia in tenths, so 1 is added for the motor
                // itself: v[9] = 10 and v[11] = 50 give 2 * 50e-7 = 1e-5.
                Jt = float((double(v[9]) * 0.1 + 1.0) * double(v[11]) * std::pow(10.0, -7));
            }
            const double JK = double(Jt) / double(Kt);

            const float speed_gain = float(v[3]);
            const float int_T = float(v[6]) * T;
            // The integral part is multiplied by the speed gain too; v[6] = 100 at 16 kHz adds
            // 0.00625 / (1 - z^-1) inside the bracket.
            const ArrayXcd spi = cd(double(speed_gain)) * (cd(1.0) + cd(double(int_T)) / (cd(1.0) - zi));
            const float a_t = float((1000.0 / (0.1 * double(v[8]))) * 2.0 * kPi * double(T));
            const ArrayXcd tqf = low_pass(zi, double(a_t));

            // All five sections are designed before any fails the stage.
            static constexpr int kNotchFields[5][3] = {{12, 13, 14}, {15, 16, 17}, {18, 19, 20}, {21, 22, 23}, {24, 25, 26}};
            NotchSection sections[5];
            bool notch_failed = false;
            for (int k = 0; k < 5; ++k) {
                const int* fld = kNotchFields[k];
                if (Notch_Design(v[fld[0]], v[fld[1]], v[fld[2]], T, &sections[k]) == kNotchFailed)
                    notch_failed = true;
            }
            // Returns before any row is written, so the caller's zero-filled table stays as it
            // was.
            if (notch_failed)
                return kStage2NotchFailed;
            ArrayXcd notch_prod = Notch_Response(sections[0], zi);
            for (int k = 1; k < 5; ++k)
                notch_prod *= Notch_Response(sections[k], zi);

            P = M / (notch_prod * tqf * cd(JK) * (cd(double(fb)) + spi) * fb_path);
        }

        bool bad = false;
        for (uint32_t i = 0; i < n; ++i)
            write_row(rows[i], f[i], P[i], bad);
        return bad ? kStage2NotFinite : kStage2Done;
    } catch (const std::exception& e) {
        report_exception(e);
        return kStage2Failed;
    }
}

int32_t Run_Pipeline(RowTable<const SampleRow> samples, const int32_t* drive_values, const PipelineInfo& info,
                     RowTable<PlantResponseRow> result)
{
    const uint32_t fs = info.sampling_frequency;
    const uint32_t n = info.point_count;
    // Upper bits are dropped before any comparison: 0x10001 counts as mode 1.
    const uint16_t drive_type = uint16_t(info.drive_type & 0xFFFFu);
    const uint16_t mode = uint16_t(info.pipeline_mode & 0xFFFFu);

    // An empty capture has no spectrum; the transform takes its length as an int.
    if (n == 0)
        throw std::invalid_argument("pipeline: no samples");
    if (n > uint32_t(INT_MAX))
        throw std::length_error("pipeline: too many samples");
    samples.require(n, "pipeline samples");
    result.require(n, "pipeline result");
    if ((mode == 1 || mode == 2) && !drive_values)
        throw std::invalid_argument("pipeline: no drive values");

    // Zero-filled because these rows are read even when a stage fails or never runs. Allocating
    // all tables before the first write keeps the caller's rows untouched if memory runs out.
    std::vector<PlantResponseRow> measured(n, PlantResponseRow{});
    std::vector<StagePoint> points(n);
    std::vector<PlantResponseRow> plant(n, PlantResponseRow{});

    // With a mode other than 1 or 2 neither stage runs, and these presets make the result a
    // failure.
    int32_t stage1 = kStage1Failed;
    if (mode == 1 || mode == 2)
        stage1 = Timeseries_To_Sys(mode, samples, fs, n, drive_type, measured.data());

    const float T = float(1.0 / double(float(fs)));
    for (uint32_t i = 0; i < n; ++i)
        points[i] = StagePoint{measured[i].frequency, measured[i].real, measured[i].imag};

    int32_t stage2 = kStage2Failed;
    if (mode == 1 || mode == 2) {
        // The stages work on their own copy of the drive values, read as unsigned.
        uint32_t values[27] = {};
        // Reading more than five values in mode 2 could run past the caller's array. Negative
        // values wrap: -1 becomes 4294967295.
        const int count = mode == 1 ? 27 : 5;
        for (int i = 0; i < count; ++i)
            values[i] = uint32_t(drive_values[i]);
        stage2 = Sys_To_Plant(mode, points.data(), values, n, drive_type, T, plant.data());
    }

    // Copied whatever the statuses are, so a failed second stage leaves zeros in the caller's
    // rows, not their old contents.
    for (uint32_t i = 0; i < n; ++i)
        result[i] = plant[i];

    // Failure outranks non-finite cells: 201 from stage 1 with 104 from stage 2 returns 109. A
    // failed stage 1 is caught here as well, although stage 2 still ran on its zero rows.
    if (stage1 == kStage1Failed || stage2 == kStage2Failed || stage2 == kStage2NotchFailed)
        return kPipelineFailed;
    if (stage1 == kStage1NotFinite || stage2 == kStage2NotFinite)
        return kPipelineNotFinite;
    return kPipelineDone;
}

} // namespace plantsim
