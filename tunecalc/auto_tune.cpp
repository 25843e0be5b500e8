// The frequency auto-tune: climbs the bandwidth table level by level, placing and
// deepening notches, and proposes five sets around the last level that passed.
#include "tunecalc/tunecalc_internal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace tunecalc {

namespace {

struct Notch {
    int32_t hz = 1000;
    int32_t dB = 0;  // 0 = not in use
};

// One recorded level of the climb.
struct Slot {
    int32_t flag = 5555;  // 0 before the climb stopped, 1 after
    int32_t level = 1;
    std::array<Notch, 5> notch{};
    int32_t P2_94 = 4112;
    std::array<int32_t, 6> P1_89_94 = {4000, 4000, 10, 4000, 4000, 10};
};

// End reasons; a replaced set carries 30 + reason.
enum Reason : int32_t {
    done = 0,
    margins_after_stop = 1,
    notches_exhausted = 2,
    all_levels = 3,
    noise_limit = 4,
    notch_range = 5
};

// Start of the first noisy band of the plant phase, or a negative value when fewer
// than ten bands are noisy.
double noise_frequency(const cplx *plant, const double *f, int32_t N) {
    const double rho = std::pow(10.0, 0.05);
    bool up = false, down = false;
    int32_t noisy = 0, first_noisy = -1;
    int32_t i = 1;
    while (i < N) {
        int32_t w = round_int((f[i] * rho - f[i]) / (f[i] - f[i - 1]));
        w = std::max(w, 1);
        if (static_cast<int64_t>(i) + w > N) break;
        const int32_t end = std::min(i + w, N - 1);
        int32_t wraps = 0;
        for (int32_t k = i; k <= end; ++k) {
            const double ph = angle_deg(plant[k]);
            if (ph > 170.0) up = true;
            if (ph < -170.0) down = true;
            if (up && down) {
                ++wraps;
                up = down = false;
            }
            if (wraps >= 3) {
                ++noisy;
                if (first_noisy < 0) first_noisy = i;
                break;
            }
        }
        i += w;
    }
    return noisy >= 10 ? f[first_noisy] : -1.0;
}

}  // namespace

void freq_auto_tune_impl(const cplx *plant, const double *bode_frequency, const cplx *z_inv,
                         const Cal_para &cal, const Dev_define &dev, sParas *P) {
    const int32_t N = cal.bode_length;
    const double *f = bode_frequency;
    const bool ratio_mode = cal.estimate_mode == 2;
    const int32_t notch_count = std::clamp(dev.notch_count, 0, 5);

    int32_t h = 0;
    for (int32_t i = 0; i < N; ++i)
        if (f[i] >= dev.notch_max_freq) {
            h = i;
            break;
        }
    const double f_noise = noise_frequency(plant, f, N);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const Resonance_list res = Wa_Wr_search(plant, f, cal, dev);
    const int32_t nr = res.resonance_number;
    const double GM_min = cal.tuning_mode == 0 ? 9.0 : 12.0;
    const double PM_min = cal.tuning_mode == 0 ? 30.0 : 40.0;

    const int32_t E = cal.inertia_ratio_estimate;
    sPara S;
    gain_assignment(BW_LOOKUP_TABLE(0.1 * E, 1, cal), &S, cal);
    int32_t level = 1;
    int32_t last_slot = 0;
    int32_t g = -1, good_level = 0;
    bool stopped = false, all_in_use = false;
    int32_t reason = done;
    std::array<Slot, 9> ring{};
    std::array<Notch, 5> work{};
    std::array<int32_t, 5> nf{}, nd{};
    std::vector<cplx> L(N);

    for (int32_t step = 0; step < 100; ++step) {
        const double B = S.P2_06;
        for (int32_t k = 0; k < 5; ++k) nf[k] = work[k].hz, nd[k] = work[k].dB;
        speed_open_loop_bode(f, B, nf.data(), nd.data(), plant, z_inv, cal, dev, L.data());
        const Stability_result st = stability_check(L.data(), f, res.Wr_index.data(),
                                                    res.Wr_Hz.data(), nr, cal, dev);
        const int32_t r0 = st.resonance_search_index;
        const double PM = *std::min_element(st.phase_margine.begin(), st.phase_margine.end());
        const double GM = *std::min_element(st.gain_margine.begin(), st.gain_margine.end());
        const double lim = st.resonance_Hz >= 1000.0 ? 15.0 : 10.0;
        const bool above_line = st.resonance_dB > -lim;

        if (!stopped) {
            bool stop = false;
            if (h != 0)
                for (int32_t k = h; k < N && !stop; ++k) stop = mag_dB(L[k]) >= -10.0;
            if (nr >= 1 && res.Wr_Hz[0] < 400.0 && res.Wr_index[0] < r0 && B > 3.0 * res.Wa_Hz[0] &&
                res.Wr_Hz[0] < B)
                stop = true;
            if (nr >= 2 && res.Wr_Hz[1] < 400.0 && res.Wr_index[1] < r0 && B > res.Wa_Hz[1] &&
                res.Wr_Hz[1] < B)
                stop = true;
            if (level > 35) stop = true;
            if ((PM < PM_min || GM < GM_min) && st.resonance_dB < -lim) stop = true;
            if (stop) {
                stopped = true;
                g = last_slot;
                good_level = ring[g].level;
            }
        }
        if (stopped && (PM < 25.0 || GM < 8.0) && st.resonance_dB < -lim) {
            reason = margins_after_stop;
            break;
        }
        const int32_t deepen_step = level <= 5 ? 2 : 1;
        if (r0 != 0 && above_line) {
            if (all_in_use) {
                reason = notches_exhausted;
                break;
            }
            if (st.resonance_Hz >= dev.notch_max_freq || st.resonance_Hz <= dev.notch_min_freq) {
                reason = notch_range;
                break;
            }
            auto free = std::find_if(work.begin(), work.begin() + notch_count,
                                     [](const Notch &n) { return n.dB == 0; });
            if (free == work.begin() + notch_count) {
                all_in_use = true;
            } else {
                free->hz = to_int(std::floor(st.resonance_Hz + 0.5));
                free->dB = to_int(std::ceil(lim + st.resonance_dB)) + deepen_step;
            }
            continue;
        }

        // Record the level.
        const int32_t s = level % 9;
        Slot &slot = ring[s];
        slot.flag = stopped ? 1 : 0;
        slot.level = level;
        if (cal.drive_type == 1) {
            for (int32_t k = 0; k < 5; ++k) slot.notch[k] = work[k];
        } else if (cal.drive_type == 2) {
            slot.notch[1] = work[0];
            slot.notch[2] = work[1];
        }
        int32_t counted = 0;
        for (int32_t k = 0; k < nr && res.Wr_Hz[k] < 400.0 && res.Wr_index[k] < r0; ++k) {
            if (!(res.Wa_Hz[k] < 3.0 * B)) continue;
            if (counted == 0) slot.P2_94 |= 0x100;
            if (counted < 2) {
                int32_t *v = slot.P1_89_94.data() + 3 * counted;
                v[0] = round_int(10.0 * res.Wa_Hz[k]);
                v[1] = round_int(10.0 * res.Wr_Hz[k]);
                v[2] = round_int(10.0 * (res.Wr_dB[k] - res.Wa_dB[k]));
            }
            if (++counted == 2) break;
        }
        last_slot = s;
        if (!stopped) {
            g = s;
            good_level = level;
        } else if (level == good_level + 4) {
            reason = done;
            break;
        }

        ++level;
        if (level == 51) {
            reason = all_levels;
            break;
        }
        gain_assignment(BW_LOOKUP_TABLE(0.1 * E, level, cal), &S, cal);
        const double B_new = S.P2_06;
        if (f_noise >= 0.0 && 2.0 * B_new > f_noise) {
            reason = noise_limit;
            break;
        }

        // Deepen the notches in use; depth past the limit spills into the next free notch
        // at the same frequency, which is not deepened again in this step.
        const int32_t step_dB = level <= 5 ? 2 : 1;
        std::array<bool, 5> active{};
        for (int32_t k = 0; k < notch_count; ++k)
            active[k] = work[k].dB != 0 && work[k].dB != dev.notch_max_depth;
        for (int32_t k = 0; k < notch_count; ++k) {
            if (!active[k]) continue;
            work[k].dB += step_dB + filter_2dB(B_new, work[k].hz, cal);
            if (work[k].dB > dev.notch_max_depth) {
                for (int32_t j = k + 1; j < notch_count; ++j)
                    if (work[j].dB == 0) {
                        work[j].hz = work[k].hz;
                        work[j].dB = work[k].dB - dev.notch_max_depth;
                        break;
                    }
                work[k].dB = dev.notch_max_depth;
            }
        }
    }

    if (!ratio_mode) {
        int32_t r = E < 5 ? 0 : E < 10 ? 1 : E < 20 ? 2 : E < 50 ? 3 : 4;
        if (ring[0].level <= 20) r = 0;
        for (Slot &s : ring) s.level -= r;
    }

    const int32_t replaced_status = reason != done ? 30 + reason : 0;
    for (int32_t k = 0; k < 5; ++k) {
        sPara &out = P->para[k];
        Slot slot;  // the ring's initial content when no level was ever recorded
        out.set_status = 0;
        if (g < 0) {
            out.set_status = replaced_status;
        } else {
            slot = ring[(g + 5 + 2 * k) % 9];
            const bool keep = k <= 2 ? slot.flag == 0 : slot.flag == 1;
            if (!keep) {
                slot = ring[g];
                out.set_status = replaced_status;
            }
        }
        gain_assignment(BW_LOOKUP_TABLE(0.1 * E, slot.level, cal), &out, cal);
        out.P2_31 = slot.level;
        out.P2_32 = 3;
        out.P2_23 = slot.notch[0].hz, out.P2_24 = slot.notch[0].dB;
        out.P2_43 = slot.notch[1].hz, out.P2_44 = slot.notch[1].dB;
        out.P2_45 = slot.notch[2].hz, out.P2_46 = slot.notch[2].dB;
        out.P2_98 = slot.notch[3].hz, out.P2_99 = slot.notch[3].dB;
        out.P2_101 = slot.notch[4].hz, out.P2_102 = slot.notch[4].dB;
        out.P2_95 = out.P2_96 = out.P2_97 = out.P2_100 = out.P2_103 = 5;
        out.P2_94 = slot.P2_94;
        out.P1_89 = slot.P1_89_94[0], out.P1_90 = slot.P1_89_94[1], out.P1_91 = slot.P1_89_94[2];
        out.P1_92 = slot.P1_89_94[3], out.P1_93 = slot.P1_89_94[4], out.P1_94 = slot.P1_89_94[5];
    }
}

}  // namespace tunecalc
