#!/usr/bin/python3
"""Reference of the ball-bar circle fit, with numpy.

Input: cases, each a line "C N" and N lines "x y" (hex floats).
Output: per case one line "rank cx cy r": the rank of the least-squares system
x*D + y*E + F = -(x^2 + y^2) and the circle numpy.linalg.lstsq gives for it
(centre -D/2, -E/2, radius sqrt(D^2 + E^2 - 4F) / 2). The points are taken about
their mean, which leaves the fitted circle the same and keeps its digits.
"""
import sys

import numpy as np


def main(src, dst):
    lines = open(src).read().split("\n")
    out = []
    pos = 0
    while pos < len(lines) and lines[pos].startswith("C"):
        n = int(lines[pos].split()[1])
        pts = np.array([[float.fromhex(v) for v in lines[pos + 1 + i].split()] for i in range(n)])
        pos += 1 + n
        mean = pts.mean(axis=0)
        x, y = pts[:, 0] - mean[0], pts[:, 1] - mean[1]
        a = np.column_stack([x, y, np.ones(n)])
        (d, e, f), _, rank, _ = np.linalg.lstsq(a, -(x * x + y * y), rcond=None)
        if rank < 3:
            out.append("%d 0 0 0" % rank)
            continue
        r = np.sqrt(d * d + e * e - 4 * f) / 2
        out.append("%d %r %r %r" % (rank, float(-d / 2 + mean[0]), float(-e / 2 + mean[1]), float(r)))
    open(dst, "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
