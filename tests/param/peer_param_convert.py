#!/usr/bin/python3
"""An independent reference of the generation upgrade's numeric rules, written from their
description with exact fractions (fractions) and numpy's single-precision numbers.

Prints one case a line: "RULE ARGS... = RESULT", where RESULT is the low 32 bits of the
value the target parameter receives, as an unsigned number, or USER when the result
leaves the 32-bit span (-2^31 ... 2^32 - 1) and the parameter is left to the user.

  gear hux num|den S       Hux to Wik gear (resolutions 160000 -> 16777216)
  gear tav num|den S       Tav to Vel gear (resolutions 1280000 -> 16777216)
  factor trunc|half S      trunc(S * 104.8576) or trunc(S * 104.8576 + 0.5), the factor a float
  ratio S MAXS MAXT        trunc(S / MAXS * MAXT) in double precision
  times10 S, times2 S      integer products
  p249tav V DP             trunc(1000 * (1.0 / table[V]) * 10^DP), USER outside 0..31
  p249hux V                the Wik table at V held to 0..31
  p1000tav V               the Tav re-encoding, the target default 0xABC for an unknown mode
  p1000hux V               the Hux re-encoding
"""
import math
import random
from fractions import Fraction

import numpy

SPAN = (-(2 ** 31), 2 ** 32 - 1)
FACTOR = Fraction(float(numpy.float32(104.8576)))
TAV = [2500, 2250, 2100, 2000, 1800, 1600, 1500, 1400, 1300, 1200, 1100, 1000, 950, 900, 850, 800,
       750, 700, 650, 600, 550, 500, 450, 400, 350, 300, 250, 200, 175, 150, 125, 100]
TARGET_DEFAULT_P1000 = 0xABC


def i32(v):
    return (v + 2 ** 31) % 2 ** 32 - 2 ** 31


def result(v):
    if v is None or not (SPAN[0] <= v <= SPAN[1]):
        return "USER"
    return str(v & 0xFFFFFFFF)


def gear(res_t, res_s, which, s):
    g = math.gcd(res_t, res_s)
    return s * (res_t // g if which == "num" else res_s // g)


def factor(s, half):
    x = Fraction(s) * FACTOR + (Fraction(1, 2) if half else 0)
    return math.trunc(x)


def ratio(s, max_s, max_t):
    if max_s == 0:
        return None
    x = float(s) / float(max_s) * float(max_t)
    if math.isinf(x) or math.isnan(x):
        return None
    return math.trunc(x)


def p249tav(v, dp):
    if not 0 <= v <= 31:
        return None
    return math.trunc(1000 * (1.0 / TAV[v]) * 10 ** dp)


def p249hux(v):
    i = min(max(v, 0), 31)
    return math.floor(Fraction(10000, TAV[i]) + Fraction(1, 2))


def p1000tav(v):
    hi, lo = v & 0xF0F0, v & 0x0F0F
    table = {0x0000: 0x1050, 0x0010: 0x0010, 0x0020: 0x0030, 0x0030: 0x0080, 0x0040: 0,
             0x1000: 0, 0x1010: 0x1050, 0x1020: 0x10B0, 0x1030: 0x0010, 0x1040: 0}
    return lo | table[hi] if hi in table else TARGET_DEFAULT_P1000


def p1000hux(v):
    r = v & 0xFF0F
    n = v & 0x00F0
    top = (v & 0xFFFFFFFF) >> 12 & 0xF
    if top == 0:
        return r | {0x00: 0x10, 0x10: 0x20, 0x20: 0x40, 0x30: 0x90}.get(n, 0)
    if top == 1:
        return r | {0x00: 0x10, 0x10: 0x50, 0x20: 0xB0, 0x30: 0xE0}.get(n, 0)
    return r


def edges(limit_factor):
    """Inputs whose product with the factor lies just inside and just outside the span."""
    out = set()
    for bound in SPAN:
        q = math.floor(Fraction(bound) / limit_factor) if limit_factor else 0
        out.update(q + d for d in (-1, 0, 1, 2))
    return [v for v in out if -(2 ** 31) <= v < 2 ** 31]


def main():
    rnd = random.Random(2024)
    plain = [0, 1, -1, 2, 7, 10, 100, -100, 32767, -32768, 65535, 65536, 2 ** 31 - 1, -(2 ** 31)]
    plain += [i32(rnd.getrandbits(32)) for _ in range(12)] + [rnd.randint(-5000, 5000) for _ in range(8)]
    lines = []

    resolutions = {"hux": (16777216, 160000), "tav": (16777216, 1280000)}
    for model, (res_t, res_s) in resolutions.items():
        g = math.gcd(res_t, res_s)
        for which, k in (("num", res_t // g), ("den", res_s // g)):
            for s in sorted(set(plain + edges(k))):
                lines.append("gear %s %s %d = %s" % (model, which, s, result(gear(res_t, res_s, which, s))))

    for half in (False, True):
        ins = sorted(set(plain + edges(FACTOR) + [math.floor((SPAN[1] + Fraction(1, 2)) / FACTOR) + d for d in (0, 1)]))
        for s in ins:
            lines.append("factor %s %d = %s" % ("half" if half else "trunc", s, result(factor(s, half))))

    for s in (0, 1, -1, 7, 100, 1000, 32767, -32768, 2 ** 31 - 1, -(2 ** 31), 123456789):
        for max_s in (0, 1, 3, 1000, 32767, 2 ** 31 - 1, -5):
            for max_t in (1, 3, 1000, 65535, 2 ** 31 - 1):
                lines.append("ratio %d %d %d = %s" % (s, max_s, max_t, result(ratio(s, max_s, max_t))))

    for s in sorted(set(plain + edges(10))):
        lines.append("times10 %d = %s" % (s, result(s * 10)))
    for s in sorted(set(plain + edges(2))):
        lines.append("times2 %d = %s" % (s, result(s * 2)))

    for v in list(range(-2, 35)) + [100, -(2 ** 31), 2 ** 31 - 1]:
        for dp in (0, 1, 2, 3):
            lines.append("p249tav %d %d = %s" % (v, dp, result(p249tav(v, dp))))
        lines.append("p249hux %d = %s" % (v, result(p249hux(v))))

    words = set()
    for top in (0, 1, 2, 0xF):
        for mid in (0, 1, 2, 3, 4, 5, 0xF):
            for lo in (0, 0x0102, 0x0F0F, 0x0A05):
                words.add((top << 12) | (mid << 4) | lo)
    words.update([-1, -65536, 0x12345, 0x7FFF1234])
    for v in sorted(words):
        lines.append("p1000tav %d = %s" % (v, result(p1000tav(v))))
        lines.append("p1000hux %d = %s" % (v, result(p1000hux(v))))

    print("\n".join(lines))


if __name__ == "__main__":
    main()
