#!/usr/bin/python3
"""libtunecalc.so driven through ctypes and checked against numpy/scipy.

Usage: tunecalc_ctypes_test.py /path/to/libtunecalc.so
"""
import ctypes as C
import sys
import unittest

import numpy as np
from scipy import signal

LIB = C.CDLL(sys.argv[1] if len(sys.argv) > 1 else "libtunecalc.so")
sys.argv = sys.argv[:1]


class Cal_para(C.Structure):
    _fields_ = [("tuning_mode", C.c_int32), ("drive_type", C.c_int32), ("smooth_rank", C.c_int32),
                ("P2_49_value", C.c_int32), ("sample_frequency", C.c_int32),
                ("motor_inertia", C.c_double), ("low_length", C.c_int32), ("high_length", C.c_int32),
                ("estimate_mode", C.c_int32), ("bode_length", C.c_int32),
                ("low_bode_length", C.c_int32), ("inertia_ratio_estimate", C.c_int32),
                ("inertia_fit_quality", C.c_double)]


SPARA_FIELDS = ["set_status", "P2_00", "P2_02", "P2_04", "P2_06", "P2_25", "P2_49", "P2_31", "P2_32",
                "P2_89", "P2_90", "P2_26", "P2_23", "P2_24", "P2_43", "P2_44", "P2_45", "P2_46",
                "P2_98", "P2_99", "P2_101", "P2_102", "P2_95", "P2_96", "P2_97", "P2_100", "P2_103",
                "P2_94", "P1_89", "P1_90", "P1_91", "P1_92", "P1_93", "P1_94", "reserved_1",
                "reserved_2", "reserved_3", "reserved_4", "reserved_5"]
SPARA_DEFAULTS = dict(set_status=5555, P2_02=50, P2_31=10, P2_23=1000, P2_43=1000, P2_45=1000,
                      P2_98=1000, P2_101=1000, P2_95=5, P2_96=5, P2_97=5, P2_100=5, P2_103=5,
                      P2_94=4112, P1_89=4000, P1_90=4000, P1_91=10, P1_92=4000, P1_93=4000,
                      P1_94=10, reserved_1=1000, reserved_3=1000)


class sPara(C.Structure):
    _fields_ = [(n, C.c_int32) for n in SPARA_FIELDS]

    def __init__(self, **kw):
        super().__init__(**{**SPARA_DEFAULTS, **kw})


sParas = sPara * 5
dp = C.POINTER(C.c_double)
for name, args in {
    "info_func": [C.c_int32],
    "one_touch_initial": [C.POINTER(Cal_para)],
    "check_bode_length": [C.POINTER(Cal_para)],
    "plant_bode": [dp, dp, dp, dp, C.POINTER(Cal_para), dp, dp, dp],
    "inertia_estimate": [dp, dp, dp, dp, dp, dp, C.POINTER(Cal_para)],
    "freq_auto_tune": [dp, dp, dp, C.POINTER(Cal_para), C.POINTER(sPara)],
    "speed_open_loop_mag_phs_A_line": [dp, C.c_int32, C.POINTER(sPara), dp, dp, C.POINTER(Cal_para), dp, dp],
    "speed_open_loop_mag_phs": [dp, C.c_int32, C.POINTER(sPara), dp, dp, C.POINTER(Cal_para), dp, dp],
}.items():
    fn = getattr(LIB, name)
    fn.argtypes = args
    fn.restype = C.c_int32


def ptr(a):
    return a.ctypes.data_as(dp)


def grid_setup(kind, fs, low, high, jm=1e-4, p249=0, mode=0):
    cal = Cal_para(drive_type=kind, sample_frequency=fs, low_length=low, high_length=high,
                   motor_inertia=jm, P2_49_value=p249, estimate_mode=mode)
    assert LIB.one_touch_initial(C.byref(cal)) == 0
    assert LIB.check_bode_length(C.byref(cal)) == 0
    return cal


def periods(cal):
    t_low = (2.0 if cal.drive_type == 1 else 0.5) / cal.sample_frequency
    t_high = (1.0 if cal.drive_type == 1 else 0.5) / cal.sample_frequency
    t = np.full(cal.bode_length, t_high)
    t[:cal.low_bode_length] = t_low
    return t


def freqz_on_grid(b, a, f, T):
    """Response of the digital filter b/a at frequencies f, each with its period T."""
    out = np.empty(len(f), complex)
    for period in np.unique(T):
        m = T == period
        _, h = signal.freqz(b(period) if callable(b) else b, a(period) if callable(a) else a,
                            worN=f[m], fs=1.0 / period)
        out[m] = h
    return out


def lowpass(fc, f, T):
    return freqz_on_grid(lambda t: [2 * np.pi * fc * t], lambda t: [1.0, 2 * np.pi * fc * t - 1.0], f, T)


def notch(hz, depth, f, T):
    d = float(depth)
    q = 10 ** (-d / (10 * np.sqrt(2)))
    u, w = 1 - q, q - 10 ** (-d / 10)
    h = w / 2
    k = np.sqrt((h - np.sqrt(h * h + w * u)) / u + 1)
    c, g = 0.5 * np.sqrt(u / w), 10 ** (-d / 20)
    w0 = 2 * np.pi * hz
    out = np.empty(len(f), complex)
    for period in np.unique(T):
        W0 = 2 / period * np.tan(w0 * period / 2)
        W1 = 2 / period * np.tan(k * w0 * period / 2)
        zeta = (W0 / W1 - W1 / W0) * c
        bz, az = signal.bilinear([1, 2 * g * zeta * W0, W0 * W0], [1, 2 * zeta * W0, W0 * W0], fs=1 / period)
        m = T == period
        _, out[m] = signal.freqz(bz, az, worN=f[m], fs=1 / period)
    return out


def smooth(x, rank):
    n, half = len(x), (rank - 1) // 2
    ext = np.concatenate([x, np.full(half, x[-1])])
    out = np.empty(n)
    for i in range(n):
        v = (i + 1) / n * half
        wdt = int(np.floor(v + 0.5))
        out[i] = ext[i - wdt:i + wdt + 1].mean()
    return out


def motion(J, f0, fs, decim, n_high, n_low, V=100.0):
    def sample(rate, n):
        t = np.arange(-1, n) / rate
        v = V * (np.sin(2 * np.pi * f0 * t) - 0.5 * np.sin(4 * np.pi * f0 * t))
        return J * np.diff(v) * rate, v[1:].copy()
    th, sh = sample(fs, n_high)
    tl, sl = sample(fs / decim, n_low)
    return th, sh, tl, sl


class Records(unittest.TestCase):
    def test_layout_and_info(self):
        self.assertEqual(C.sizeof(Cal_para), 64)
        self.assertEqual(Cal_para.inertia_fit_quality.offset, 56)
        self.assertEqual(C.sizeof(sPara), 156)
        self.assertEqual(LIB.info_func(0), 0x1031)
        self.assertEqual(LIB.info_func(1), 5)

    def test_grid_lengths(self):
        for kind, n, low in [(1, 32564, 205), (2, 16078, 103)]:
            cal = grid_setup(kind, 16000, 16384, 65536)
            self.assertEqual((cal.bode_length, cal.low_bode_length), (n, low))


class PlantAndInertia(unittest.TestCase):
    def test_plant_is_the_spectrum_ratio_without_p2_49(self):
        cal = grid_setup(1, 16000, 4096, 16384, p249=20)
        rng = np.random.default_rng(1)
        th, tl = rng.normal(size=16384), rng.normal(size=4096)
        sh = np.convolve(th, [0.3, 0.2, 0.1])[:16384]
        sl = np.convolve(tl, [0.3, 0.2, 0.1])[:4096]
        n = cal.bode_length
        plant, z, f = np.zeros(2 * n), np.zeros(2 * n), np.zeros(n)
        self.assertEqual(LIB.plant_bode(ptr(th), ptr(sh), ptr(tl), ptr(sl), C.byref(cal), ptr(plant),
                                        ptr(z), ptr(f)), 0)
        lo = cal.low_bode_length
        ratio_low = np.fft.fft(sl) / np.fft.fft(tl)
        ratio_high = np.fft.fft(sh) / np.fft.fft(th)
        fs_low, fs_high = 8000.0, 16000.0
        expected = np.concatenate([ratio_low[np.round(f[:lo] / (fs_low / 4096)).astype(int)],
                                   ratio_high[np.round(f[lo:] / (fs_high / 16384)).astype(int)]])
        T = periods(cal)
        expected /= lowpass(500.0, f, T)
        got = plant[0::2] + 1j * plant[1::2]
        np.testing.assert_allclose(got, expected, rtol=1e-9, atol=1e-12)
        np.testing.assert_allclose(z[0::2] + 1j * z[1::2], np.exp(-2j * np.pi * f * T), atol=1e-12)

    def run_estimate(self, ratio, mode=0):
        jm = 2e-4
        J = ratio if mode == 2 else (ratio + 1) * jm
        cal = grid_setup(1, 16000, 16384, 65536, jm=jm, mode=mode)
        th, sh, tl, sl = motion(J, 2.0, 16000, 2, 65536, 16384)
        n = cal.bode_length
        plant, z, f = np.zeros(2 * n), np.zeros(2 * n), np.zeros(n)
        self.assertEqual(LIB.plant_bode(ptr(th), ptr(sh), ptr(tl), ptr(sl), C.byref(cal), ptr(plant),
                                        ptr(z), ptr(f)), 0)
        status = LIB.inertia_estimate(ptr(th), ptr(sh), ptr(tl), ptr(sl), ptr(plant), ptr(f), C.byref(cal))
        return status, cal

    def test_inertia_estimate_recovers_known_ratios(self):
        for ratio, mode in [(3.0, 0), (0.7, 0), (25.0, 0), (2.5, 2)]:
            status, cal = self.run_estimate(ratio, mode)
            self.assertEqual(status, 0, ratio)
            self.assertAlmostEqual(cal.inertia_ratio_estimate / 10, ratio, delta=0.1 + 0.01 * ratio)
            self.assertGreater(cal.inertia_fit_quality, 0.99)


class OpenLoop(unittest.TestCase):
    def setUp(self):
        self.cal = grid_setup(1, 16000, 4096, 16384, jm=1e-4)
        self.cal.inertia_ratio_estimate = 15
        n = self.cal.bode_length
        self.f = np.zeros(n)
        plant, z = np.zeros(2 * n), np.zeros(2 * n)
        rng = np.random.default_rng(2)
        th, tl = rng.normal(size=16384), rng.normal(size=4096)
        sh = np.cumsum(th) * 1e-3
        sl = np.cumsum(tl) * 2e-3
        self.assertEqual(LIB.plant_bode(ptr(th), ptr(sh), ptr(tl), ptr(sl), C.byref(self.cal), ptr(plant),
                                        ptr(z), ptr(self.f)), 0)
        self.plant, self.z = plant, z
        self.P = plant[0::2] + 1j * plant[1::2]

    def reference(self, p):
        f, T = self.f, periods(self.cal)
        Kv, Ki = float(p.P2_04), float(p.P2_06)
        Cc = freqz_on_grid(lambda t: [Kv * (1 + Ki * t), -Kv], [1.0, -1.0], f[1:], T[1:])
        Cc = np.concatenate([[Cc[0]], Cc])
        F25 = lowpass(10000.0 / p.P2_25, f, T) if 1 <= p.P2_25 <= 1000 else 1.0
        F49 = lowpass(10000.0 / p.P2_49, f, T) if 1 <= p.P2_49 <= 1000 else 1.0
        N = np.ones(len(f), complex)
        for hz, db in [(p.P2_23, p.P2_24), (p.P2_43, p.P2_44), (p.P2_45, p.P2_46), (p.P2_98, p.P2_99),
                       (p.P2_101, p.P2_102)]:
            if db:
                N = N * notch(hz, db, f, T)
        J = (0.1 * self.cal.inertia_ratio_estimate + 1) * self.cal.motor_inertia
        L = (Cc + p.P2_26) * J * F25 * N * self.P * F49
        return smooth(20 * np.log10(np.abs(L)), 3), smooth(np.degrees(np.angle(L)), 3), L

    def check(self, mag, phs, p):
        ref_mag, ref_phs, L = self.reference(p)
        np.testing.assert_allclose(mag, ref_mag, atol=1e-7)
        # The phase is the plain angle: compare away from the +-180 cut.
        ang = np.degrees(np.angle(L))
        near_cut = np.abs(np.abs(ang) - 180) < 1e-6
        safe = ~(near_cut | np.roll(near_cut, 1) | np.roll(near_cut, -1))
        np.testing.assert_allclose(phs[safe], ref_phs[safe], atol=1e-7)

    def test_one_set_against_freqz_composition(self):
        n = self.cal.bode_length
        p = sPara(P2_04=600, P2_06=95, P2_25=8, P2_49=13, P2_26=40, P2_23=700, P2_24=12,
                  P2_45=1500, P2_46=20, P2_101=60, P2_102=6)
        mag, phs = np.zeros(n), np.zeros(n)
        self.assertEqual(LIB.speed_open_loop_mag_phs_A_line(ptr(self.f), 0, C.byref(p), ptr(self.plant),
                                                            ptr(self.z), C.byref(self.cal), ptr(mag),
                                                            ptr(phs)), 0)
        self.check(mag, phs, p)
        # The P1-37 argument is not used.
        mag2, phs2 = np.zeros(n), np.zeros(n)
        LIB.speed_open_loop_mag_phs_A_line(ptr(self.f), 777, C.byref(p), ptr(self.plant), ptr(self.z),
                                           C.byref(self.cal), ptr(mag2), ptr(phs2))
        np.testing.assert_array_equal(mag, mag2)
        np.testing.assert_array_equal(phs, phs2)

    def test_five_sets_fill_their_blocks(self):
        n = self.cal.bode_length
        sets = sParas(*[sPara(P2_04=300 + 100 * k, P2_06=50 + 10 * k, P2_25=8, P2_49=10 + k,
                              P2_43=400 + 50 * k, P2_44=k * 4) for k in range(5)])
        mag, phs = np.zeros(5 * n), np.zeros(5 * n)
        self.assertEqual(LIB.speed_open_loop_mag_phs(ptr(self.f), 0, sets, ptr(self.plant), ptr(self.z),
                                                     C.byref(self.cal), ptr(mag), ptr(phs)), 0)
        for k in range(5):
            self.check(mag[k * n:(k + 1) * n], phs[k * n:(k + 1) * n], sets[k])

    def test_auto_tune_sets_round_trip(self):
        sets = sParas(*[sPara() for _ in range(5)])
        cal = grid_setup(1, 16000, 4096, 16384, jm=1e-4)
        n = cal.bode_length
        f = self.f
        s = 2j * np.pi * np.where(f > 0, f, f[1])
        P = 0.1 / (1e-4 * s)
        plant = np.empty(2 * n)
        plant[0::2], plant[1::2] = P.real, P.imag
        self.assertEqual(LIB.freq_auto_tune(ptr(plant), ptr(f), ptr(self.z), C.byref(cal), sets), 0)
        self.assertEqual([p.P2_31 for p in sets], [31, 33, 35, 37, 39])
        self.assertEqual([p.set_status for p in sets], [0] * 5)


if __name__ == "__main__":
    unittest.main(verbosity=2)
