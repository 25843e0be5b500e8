#!/usr/bin/python3
"""Independent reference of the regenerative-resistor figures, with numpy.

calc <file>: the file holds one line "ec vmin vmax" and then, per active axis, the lines
"axis tms kt", "current samples..." and "speed samples..." (already aligned, one length).
Prints "factor <k> <value>" per axis, then "zone start end size sum" of the chosen zone or
"nozone", then "result suggest rmin rmax w_r" with the range the calculator should give.

ini <file>: reads the debug log with configparser (keys may hold ':' of the time, so only
'=' separates) and prints "section <name> <count>" and "key <suffix> <value>" per entry.
"""
import configparser
import sys

import numpy as np


def calc(path):
    lines = [l.split() for l in open(path) if l.strip()]
    ec, vmin, vmax = float(lines[0][0]), int(lines[0][1]), int(lines[0][2])
    total = None
    first_tms = None
    i = 1
    while i < len(lines):
        axis, tms, kt = int(lines[i][0]), float(lines[i][1]), float(lines[i][2])
        cur = np.array([float(x) for x in lines[i + 1]])
        spd = np.array([float(x) for x in lines[i + 2]])
        i += 3
        factor = tms * kt * 3.14156 / 60 / 1000 / 1000
        print("factor %d %.17g" % (axis, factor))
        e = cur * spd * factor
        total = e.copy() if total is None else total + e
        if first_tms is None:
            first_tms = tms
    neg = total < 0
    zones = []
    j = 0
    n = len(total)
    while j < n:
        if neg[j]:
            k = j
            while k < n and neg[k]:
                k += 1
            zones.append((j, k - 1, k - j, float(np.sum(total[j:k]))))
            j = k
        else:
            j += 1
    if not zones:
        print("nozone")
        return
    best = zones[0]
    for z in zones[1:]:
        if z[3] < best[3]:
            best = z
    print("zone %d %d %d %.17g" % best)
    e_re = -best[3]
    secs = first_tms * best[2] / 1000
    with np.errstate(divide="ignore"):
        w_r = np.float64(e_re - ec) / np.float64(secs)
        rege = np.float64(136900) / w_r
    if e_re > ec:
        rmax = float(vmax) if rege > vmax else float(rege)
        rmin = float(vmin)
        if rege < vmin:
            rmax = float(vmin)
        print("result 1 %.17g %.17g %.17g" % (rmin, rmax, w_r))
    else:
        print("result 0 0 0 %.17g" % w_r)


def ini(path):
    p = configparser.ConfigParser(delimiters=("=",), interpolation=None, strict=True)
    p.optionxform = str
    p.read(path, encoding="utf-8")
    for s in p.sections():
        print("section %s %d" % (s, len(p[s])))
        for k, v in p[s].items():
            print("key %s %s" % (k[k.index(".") :], v))


if __name__ == "__main__":
    {"calc": calc, "ini": ini}[sys.argv[1]](sys.argv[2])
