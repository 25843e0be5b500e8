#!/usr/bin/python3
"""Reference of the contour error on straight reference paths, with numpy.

Input: cases, each a line "C S k N" and N lines "ax bx ay by" (hex floats).
Output: per case, for every evaluated point j = 2k - 1, 3k - 1, ... one line
"j ec ex ey": the signed perpendicular distance of B[j] from the straight line
through all points of A (positive above it; for a vertical line, positive right
of it) and the measured point moved by S times its offset from the line.
"""
import sys

import numpy as np


def main(src, dst):
    lines = open(src).read().split("\n")
    out = []
    pos = 0
    while pos < len(lines) and lines[pos].startswith("C"):
        _, s, k, n = lines[pos].split()
        s, k, n = float.fromhex(s), int(k), int(n)
        rows = np.array([[float.fromhex(v) for v in lines[pos + 1 + i].split()] for i in range(n)])
        pos += 1 + n
        ax, bx, ay, by = rows[:, 0], rows[:, 1], rows[:, 2], rows[:, 3]
        vertical = np.ptp(ax) == 0
        if not vertical:
            # y = a x + b through every reference point, by least squares.
            (a, b), *_ = np.linalg.lstsq(np.column_stack([ax, np.ones(n)]), ay, rcond=None)
        out.append("C")
        for j in range(2 * k - 1, n, k):
            if vertical:
                ec = bx[j] - ax[0]
                ex, ey = bx[j] - ec * s, by[j]
            else:
                normal = np.array([-a, 1.0]) / np.hypot(a, 1.0)   # points upward
                ec = float(np.dot([bx[j], by[j] - b], normal))
                ex, ey = np.array([bx[j], by[j]]) + s * ec * normal
            out.append("%d %r %r %r" % (j, float(ec), float(ex), float(ey)))
    open(dst, "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
