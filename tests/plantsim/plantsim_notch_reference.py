"""Reference notch: the continuous notch (s^2 + 2 k wc s + wc^2) / (s^2 + 2 zeta wc s + wc^2) with
the drive's pre-warped centre and recomputed damping from 200 Hz up, discretised by
scipy.signal.bilinear and evaluated by scipy.signal.freqz."""
import numpy as np
from scipy import signal


def notch_response(a, b, c, T, f):
    f = np.asarray(f, dtype=float)
    if b == 0:
        return np.ones(len(f), dtype=complex)
    zeta0 = 1.1 - 0.1 * c
    wn = 2 * a * np.pi
    wp = (2 / T) * np.tan(wn * T / 2)
    g = 10 ** (-0.07071067812 * b)
    o = 1 - g
    diff = g - 10 ** (-b / 10)
    s = np.sqrt((zeta0 * diff) ** 2 + o * diff)
    rho = np.sqrt(1 + 2 * zeta0 * (zeta0 * diff - s) / o)
    w2 = (2 / T) * np.tan(rho * wn * T / 2)
    zeta_w = 0.5 * np.sqrt(o / diff) * (wp / w2 - w2 / wp)
    wc, zeta = (wn, zeta0) if a < 200 else (wp, zeta_w)
    k = zeta / 10 ** (b / 20)
    bz, az = signal.bilinear([1, 2 * k * wc, wc * wc], [1, 2 * zeta * wc, wc * wc], fs=1 / T)
    return signal.freqz(bz, az, worN=f, fs=1 / T)[1]
