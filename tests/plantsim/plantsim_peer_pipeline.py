"""The pipeline recovers a known discrete H from synthetic x and y, with the drive's part divided
out by references built from scipy.signal pieces."""
import sys
import unittest

import numpy as np
from scipy import signal

import plantsim_ctypes as ps
from plantsim_notch_reference import notch_response

LIB = ps.load()
FS = 16000
N = 4096
f32 = np.float32


def freqz(b, a, f, T):
    return signal.freqz(b, a, worN=f, fs=1 / T)[1]


def lp(a, f, T):
    return freqz([a], [1, a - 1], f, T)


def synthetic_capture(seed=3):
    """A periodic excitation through a known resonant H(z), in the periodic steady state."""
    rng = np.random.default_rng(seed)
    x = rng.standard_normal(N)
    # A resonance at 900 Hz and an anti-resonance at 600 Hz, both well damped, plus a gain.
    zr = 0.97 * np.exp(2j * np.pi * 900 / FS)
    za = 0.95 * np.exp(2j * np.pi * 600 / FS)
    b = 0.6 * np.real(np.poly([za, np.conj(za)]))
    a = np.real(np.poly([zr, np.conj(zr)]))
    y = signal.lfilter(b, a, np.tile(x, 4))[-N:]
    scale = 2.0 ** 27 / max(np.max(np.abs(x)), np.max(np.abs(y)))
    xi = np.round(x * scale).astype(np.int64)
    yi = np.round(y * scale).astype(np.int64)
    return xi, yi, (b, a)


class Pipeline(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x, cls.y, (b, a) = synthetic_capture()
        cls.f = np.arange(N) / N * FS
        cls.T = float(f32(1.0) / f32(FS))
        cls.H = signal.freqz(b, a, worN=cls.f, fs=FS)[1]
        # The measured response from the integer samples themselves (quantisation included).
        cls.M = np.fft.fft(cls.y) / np.fft.fft(cls.x)

    def check(self, out, P, bins):
        np.testing.assert_array_equal(out[:, 0], self.f.astype(np.float32))
        rel = np.abs((out[bins, 3] + 1j * out[bins, 4]) - P[bins]) / np.abs(P[bins])
        self.assertLess(np.max(rel), 2e-5)
        np.testing.assert_allclose(out[bins, 1], 20 * np.log10(np.abs(P[bins])), atol=2e-4)
        self.assertLess(np.max(np.abs(ps.wrap_deg(out[bins, 2] - np.degrees(np.angle(P[bins]))))), 2e-3)

    def test_measured_response_is_the_known_H(self):
        # The periodic steady state makes Y/X equal H at every bin (up to the integer rounding).
        bins = np.arange(1, N)
        rel = np.abs(self.M[bins] - self.H[bins]) / np.abs(self.H[bins])
        self.assertLess(np.max(rel), 1e-5)

    def test_mode2_divides_out_the_feedback_low_pass(self):
        speed_filter = 25
        status, out = ps.run_pipeline(LIB, self.x, self.y, [0, 0, 0, 300, speed_filter], FS, 2)
        self.assertEqual(status, 6)
        ts = max(f32(0.1 * speed_filter), f32(0.4))
        a_s = float(f32((1000 / ts) * 2 * np.pi * self.T))
        P = 0.25 * self.H / lp(a_s, self.f, self.T)  # channel 2 scaled by 2^21 in mode 2
        self.check(out, P, np.arange(1, N))

    def test_mode1_divides_out_the_whole_speed_chain(self):
        v = dict(speed_gain=250, speed_filter=30, position_mode=0, speed_int_gain=80, speed_fb_gain=4,
                 torque_filter=120, inertia_ratio=25, torque_constant=640, motor_inertia=1800,
                 notch1_freq=1200, notch1_depth=8, notch1_width=4, notch2_freq=120, notch2_depth=5,
                 notch2_width=2, notch3_freq=3000, notch3_depth=0, notch3_width=5)
        values = [v.get(name, 0) for name in ps.DIT_FIELDS]
        status, out = ps.run_pipeline(LIB, self.x, self.y, values, FS, 1)
        # The speed integrator is infinite at 0 Hz: that bin is written as 0 and reported.
        self.assertEqual(status, 205)
        self.assertEqual(out[0, 1], 0.0)
        T, f = self.T, self.f
        ts = max(f32(0.1 * v["speed_filter"]), f32(0.4))
        fb = lp(float(f32((1000 / ts) * 2 * np.pi * T)), f, T)
        spi = v["speed_gain"] * (1 + freqz([float(f32(v["speed_int_gain"] * f32(T)))], [1, -1], f, T))
        tqf = lp(float(f32((1000 / (0.1 * v["torque_filter"])) * 2 * np.pi * T)), f, T)
        kt = f32(v["torque_constant"] * 0.001 / np.sqrt(3))
        jt = f32((v["inertia_ratio"] * 0.1 + 1) * v["motor_inertia"] * 1e-7)
        notches = (notch_response(1200, 8, 4, T, f) * notch_response(120, 5, 2, T, f)
                   * notch_response(3000, 0, 5, T, f))
        P = self.H / (notches * tqf * (float(jt) / float(kt)) * (v["speed_fb_gain"] + spi) * fb)
        self.check(out, P, np.arange(1, N))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
