#!/usr/bin/python3
"""Reference of the FFT worker's magnitudes and RMS values, with numpy.

Input: cases, each a line "C N S E M" and M lines of one hex float each (the samples
as float32 gives them, index 0 first): N the transform length, S..E the RMS range.
Output: per case a line "C", N/2 lines with the magnitude of bins 0 .. N/2 - 1,
abs(rfft(x - mean(x)))[:N/2] / (N/2) over the first N samples, in double, then
one line with sqrt(mean(x**2)) over samples S..E (inclusive).
"""
import sys

import numpy as np


def main(src, dst):
    lines = open(src).read().split("\n")
    out = []
    pos = 0
    while pos < len(lines) and lines[pos].startswith("C"):
        _, n, s, e, m = lines[pos].split()
        n, s, e, m = int(n), int(s), int(e), int(m)
        x = np.array([float.fromhex(v) for v in lines[pos + 1:pos + 1 + m]], dtype=np.float64)
        pos += 1 + m
        w = x[:n]
        mag = np.abs(np.fft.rfft(w - w.mean()))[: n // 2] / (n // 2)
        out.append("C")
        out.extend(repr(float(v)) for v in mag)
        out.append(repr(float(np.sqrt(np.mean(x[s:e + 1] ** 2)))))
    open(dst, "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
