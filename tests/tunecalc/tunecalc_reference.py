#!/usr/bin/python3
"""Reference values for the C++ peer tests, from numpy/scipy.

  tunecalc_reference.py fft IN OUT    IN: one "re im" pair a line; OUT: numpy.fft.fft
  tunecalc_reference.py notch IN OUT  IN: first line "hz depth T", then frequencies;
                                      OUT: "re im" of the bilinear notch at each
"""
import sys

import numpy as np
from scipy import signal

mode, src, dst = sys.argv[1:4]
if mode == "fft":
    x = np.loadtxt(src, ndmin=2)
    X = np.fft.fft(x[:, 0] + 1j * x[:, 1])
elif mode == "notch":
    with open(src) as fh:
        hz, depth, T = (float(v) for v in fh.readline().split())
        f = np.array([float(line) for line in fh if line.strip()])
    # Width constants, then the analog notch with prewarped centre and edge through
    # scipy's bilinear transform.
    q = 10 ** (-depth / (10 * np.sqrt(2)))
    u, w = 1 - q, q - 10 ** (-depth / 10)
    h = w / 2
    k = np.sqrt((h - np.sqrt(h * h + w * u)) / u + 1)
    c, g = 0.5 * np.sqrt(u / w), 10 ** (-depth / 20)
    w0 = 2 * np.pi * hz
    W0 = 2 / T * np.tan(w0 * T / 2)
    W1 = 2 / T * np.tan(k * w0 * T / 2)
    zeta = (W0 / W1 - W1 / W0) * c
    b, a = signal.bilinear([1, 2 * g * zeta * W0, W0 ** 2], [1, 2 * zeta * W0, W0 ** 2], fs=1 / T)
    _, X = signal.freqz(b, a, worN=f, fs=1 / T)
else:
    sys.exit("unknown mode " + mode)
np.savetxt(dst, np.column_stack([X.real, X.imag]), fmt="%.17g")
