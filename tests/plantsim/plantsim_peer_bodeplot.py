"""Bodeplot_Tunning against loops assembled from scipy.signal.freqz pieces, and its notch
sections against scipy's bilinear transform of the continuous notch."""
import sys
import unittest

import numpy as np
from scipy import signal

import plantsim_ctypes as ps
from plantsim_notch_reference import notch_response

LIB = ps.load()
FS = 16000
f32 = np.float32


def freqz(b, a, f, T):
    return signal.freqz(b, a, worN=f, fs=1 / T)[1]


def two_mass(f):
    s = 2j * np.pi * f
    wr, wa = 2 * np.pi * 700, 2 * np.pi * 450
    return (s * s / wa ** 2 + 0.05 * s / wa + 1) / (s * 0.0004 * (s * s / wr ** 2 + 0.04 * s / wr + 1))


def to_complex(gain_db, phase_deg):
    return 10 ** (np.asarray(gain_db) / 20) * np.exp(1j * np.radians(phase_deg))


BASE = dict(inertia_ratio=30, pos_gain=35, pos_int_gain=2, vel_ff_gain=50, vel_ff_filter=50, speed_gain=400,
            speed_int_gain=60, accel_ff_gain=20, torque_filter=80, speed_fb_gain=5, speed_filter=25,
            notch1_freq=1000, notch1_depth=10, notch1_width=5, notch2_freq=150, notch2_depth=6, notch2_width=3,
            filter_a_freq=2500, filter_a_ratio=2, smoothing_length=1)
DRIVE = (FS, 1500, 2000)


class Bodeplot(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.f = np.logspace(0, np.log10(7900), 1500).astype(np.float32).astype(float)
        plant = two_mass(cls.f)
        cls.P = plant.real.astype(np.float32) + 1j * plant.imag.astype(np.float32)
        cls.T = float(f32(1.0) / f32(FS))

    def reference(self, t):
        f, T, P = self.f, self.T, self.P
        acc = freqz([T], [1, -1], f, T)

        def lp(a):
            return freqz([a], [1, a - 1], f, T)

        def dd(g, wc):
            return freqz([g * wc, -g * wc], [1, wc * T - 1], f, T)

        kt = float(f32(DRIVE[1] * 0.001 / np.sqrt(3)))
        jt = float(f32(DRIVE[2] * 1e-7 * (t["inertia_ratio"] * 0.1 + 1)))
        jk = jt / kt
        spi = t["speed_gain"] * (1 + t["speed_int_gain"] * acc)
        tqf = lp(float(f32((1000 / (0.1 * t["torque_filter"])) * 2 * np.pi * T)))
        ts = max(f32(0.1 * t["speed_filter"]), f32(0.4))
        fbf = lp(float(f32((1000 / ts) * 2 * np.pi * T)))
        notch = notch_response(t["notch1_freq"], t["notch1_depth"], t["notch1_width"], T, f) * notch_response(
            t["notch2_freq"], t["notch2_depth"], t["notch2_width"], T, f)
        fb = t["speed_fb_gain"]
        sp_open = P * fbf * (fb + spi) * jk * tqf * notch
        acc_ff = dd(t["accel_ff_gain"] / 100, 2 * np.pi * 300)
        sp_closed = (spi + acc_ff) * jk * tqf * notch * P / (1 + sp_open)
        pp = t["pos_gain"] * (1 + t["pos_int_gain"] * acc)
        pos_open = pp * sp_closed * acc
        vel_ff = dd(t["vel_ff_gain"] / 100, (1000 / (0.1 * t["vel_ff_filter"])) * 2 * np.pi)
        # Command filter A as a second-order polynomial in z^-1; smoothing as a moving average.
        r = t["filter_a_ratio"]
        h = float(f32(T) * (f32(f32(t["filter_a_freq"] * 0.1 * 2 * np.pi) * f32(r))))
        filt_a = freqz([h * h + r * r, -2 * r * r, r * r], [1, h * h + 2 * h - 2, 1 - 2 * h], f, T)
        ns = 16 * t["smoothing_length"] - 1
        smooth = freqz(np.ones(ns) / (ns + 1), [1], f, T)
        pos_closed = (pp + vel_ff) * sp_closed * acc / (1 + pp * sp_closed * acc) * filt_a * smooth
        return sp_open, sp_closed, pos_open, pos_closed

    def test_plain_position_loop_matches_the_assembled_loops(self):
        t = dict(BASE)
        status, out = ps.run_bodeplot(LIB, self.f, self.P, t, DRIVE)
        self.assertEqual(status, 0)
        np.testing.assert_array_equal(out[:, 0], self.f)
        for col, ref in zip((1, 3, 5, 7), self.reference(t)):
            got = to_complex(out[:, col], out[:, col + 1])
            rel = np.abs(got - ref) / np.abs(ref)
            self.assertLess(np.max(rel), 2e-5, "column %d" % col)
            np.testing.assert_allclose(out[:, col], 20 * np.log10(np.abs(ref)), atol=2e-4)

    def test_notch_sections_are_the_bilinear_notch(self):
        # The notch enters the speed open loop as a factor: divide the run without it out.
        off = dict(BASE, notch1_depth=0, notch2_depth=0)
        _, ref_out = ps.run_bodeplot(LIB, self.f, self.P, off, DRIVE)
        base = to_complex(ref_out[:, 1], ref_out[:, 2])
        for a, b, c in ((1000, 10, 5), (100, 10, 5), (149, 20, 2), (150, 20, 2), (199, 6, 8), (200, 6, 8),
                        (3500, 15, 0), (60, 3, 10)):
            t = dict(off, notch1_freq=a, notch1_depth=b, notch1_width=c)
            status, out = ps.run_bodeplot(LIB, self.f, self.P, t, DRIVE)
            self.assertEqual(status, 0)
            got = to_complex(out[:, 1], out[:, 2]) / base
            ref = notch_response(a, b, c, self.T, self.f)
            np.testing.assert_allclose(20 * np.log10(np.abs(got)), 20 * np.log10(np.abs(ref)), atol=2e-3,
                                       err_msg="notch %d Hz" % a)
            self.assertLess(np.max(np.abs(ps.wrap_deg(np.degrees(np.angle(got) - np.angle(ref))))), 0.02)
            # And the depth is met at the centre itself.
            centre = np.array([float(a)])
            self.assertAlmostEqual(20 * np.log10(abs(notch_response(a, b, c, self.T, centre)[0])), -b, places=3)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
