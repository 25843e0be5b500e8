#!/usr/bin/python3
# Reference of the off-line gain proposal: the same formulas in float64 with numpy.trunc.
# Each argument is "variant,bandwidth,JR,rigidity,2D" (variant rm, lm or tav; 2D 0 or 1);
# each output line holds P1.037 P2.000 P2.002 P2.004 P2.006 P2.025 P2.026 P2.049 P2.089
# ("-" where the variant leaves P2.089 alone).
import sys

import numpy as np

TAV_HZ = [2500, 2250, 2100, 2000, 1800, 1600, 1500, 1400, 1300, 1200, 1100, 1000, 950, 900, 850, 800,
          750, 700, 650, 600, 550, 500, 450, 400, 350, 300, 250, 200, 175, 150, 125, 100]


def t(x):
    return int(np.trunc(np.float64(x)))


for arg in sys.argv[1:]:
    variant, bw, jr, r, two_dim = arg.split(",")
    bw = np.float64(int(bw))
    jr = np.float64(jr)
    r = np.float64(r)
    two_dim = two_dim == "1"
    k = bw * r
    lim = np.float64(1023)
    p1037 = t(jr * np.float64(10))
    p2000 = t(bw * np.float64(1.57))
    p2004 = t(bw * np.float64(6.28))
    if k <= lim:
        p2006, p2026 = t(bw * r), t(k)
    else:
        p2006, p2026 = t(bw * r * lim / k), 1023
    if variant == "rm":
        p2002 = 0 if two_dim else 50
        p2025 = min(max(t(np.float64(10000) / (np.float64(8) * bw)), 4), 50)
    elif variant == "lm":
        p2002 = 100
        p2025 = max(t(np.float64(10000) / (np.float64(6.5) * bw)), 30)
    else:
        p2002 = 50
        p2025 = t(np.float64(10000) / (np.float64(6) * bw))
    if variant == "tav":
        f = 7 * int(bw)
        idx = next((i - 1 for i, hz in enumerate(TAV_HZ) if hz < f), 31)
        p2049 = min(max(idx, 0), 15)
        p2089 = "-"
    else:
        p2049 = p2025
        p2089 = str(p2000)
        if two_dim:
            p2026 = 0
    print(p1037, p2000, p2002, p2004, p2006, p2025, p2026, p2049, p2089)
