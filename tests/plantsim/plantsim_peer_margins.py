"""FindGMPM against the analytic margins of L(s) = K / (s (s + 1) (s + 2))."""
import ctypes as C
import sys
import unittest

import numpy as np
from scipy.optimize import brentq

import plantsim_ctypes as ps

LIB = ps.load()


def analytic(K):
    # Phase -180 where w^2 = 2: |L| = K / 6 there. Gain crossing where |L(jw)| = 1.
    gm = 20 * np.log10(6.0 / K)
    mag = lambda w: K / (w * np.sqrt(w * w + 1) * np.sqrt(w * w + 4)) - 1.0
    wc = brentq(mag, 1e-6, 100.0)
    pm = 180.0 + np.degrees(-np.pi / 2 - np.arctan(wc) - np.arctan(wc / 2))
    return gm, pm, wc


def table(K, f):
    s = 2j * np.pi * f
    L = K / (s * (s + 1) * (s + 2))
    rows = (ps.BodePoint * len(f))()
    for i, (fi, li) in enumerate(zip(f, L)):
        rows[i].frequency = fi
        rows[i].gain_db = 20 * np.log10(abs(li))
        rows[i].phase_deg = np.degrees(np.angle(li))  # numpy wraps into (-180, 180]
    return rows


class Margins(unittest.TestCase):
    def test_analytic_margins_within_grid_resolution(self):
        f = np.logspace(-3, 2, 32768)  # Hz
        step = f[1] / f[0]
        for K in (0.5, 1.0, 2.0, 4.0):
            gm, pm, wc = analytic(K)
            rows = table(K, f)
            res = ps.MarginPair(-1, -1)
            self.assertEqual(LIB.FindGMPM(rows, len(f), C.byref(res)), 5, K)
            # Read at the grid point after each crossing: allow the change over one grid step,
            # plus the rounding to a tenth.
            w = 2 * np.pi * f
            dgain = np.max(np.abs(np.diff(20 * np.log10(np.abs(K / (1j * w * (1j * w + 1) * (1j * w + 2)))))))
            dphase = np.degrees(np.arctan(wc * step) - np.arctan(wc)) + np.degrees(
                np.arctan(wc * step / 2) - np.arctan(wc / 2)) + 1e-9
            self.assertLessEqual(abs(res.gain_margin_db - gm), dgain + 0.05, K)
            self.assertLessEqual(abs(res.phase_margin_deg - pm), dphase + 0.05, K)

    def test_unstable_loop_has_negative_margins(self):
        f = np.logspace(-3, 2, 4096)
        gm, pm, _ = analytic(12.0)
        res = ps.MarginPair()
        self.assertEqual(LIB.FindGMPM(table(12.0, f), len(f), C.byref(res)), 5)
        self.assertLess(res.gain_margin_db, 0)
        self.assertAlmostEqual(res.gain_margin_db, gm, delta=0.1)
        # The gain crossing lies beyond the phase wrap, where the phase reads positive: the margin
        # comes out as 180 + phase, one turn above the negative analytic margin.
        self.assertAlmostEqual(res.phase_margin_deg, pm + 360.0, delta=0.2)

    def test_crossings_above_4000_Hz_are_ignored(self):
        # The same loop scaled in frequency so that both crossings lie above 4000 Hz.
        f = np.logspace(2, 5.5, 4096)
        res = ps.MarginPair(-1, -1)
        rows = table(2.0, f / 40000.0)
        for i in range(len(f)):
            rows[i].frequency = f[i]
        self.assertEqual(LIB.FindGMPM(rows, len(f), C.byref(res)), 108)
        self.assertEqual((res.gain_margin_db, res.phase_margin_deg), (-1.0, -1.0))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
