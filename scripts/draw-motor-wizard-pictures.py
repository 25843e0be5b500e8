#!/usr/bin/env python3
"""Draws the step pictures of the step panels (the motor setting wizard's, the auto-tuning
wizard's and the one-touch window's), 24-bit bitmaps:
- data/icons/blueButton.bmp and grayButton.bmp, 24 x 24: the box of a reached step
  (blue) and of a step still to come (grey);
- data/icons/blueArrow.bmp and grayArrow.bmp, 24 x 16: the arrow down into a reached
  step and into a step still to come.

Standard library only. Run from the source tree's top folder:
    python3 scripts/draw-motor-wizard-pictures.py
"""
import os
import struct
import sys

FACE = (240, 240, 240)
BLUE, BLUE_EDGE = (40, 110, 220), (10, 50, 140)
GREY, GREY_EDGE = (200, 200, 200), (130, 130, 130)


def bmp(pix):
    """A 24-bit bitmap of the rows (top first), bottom-up rows padded to 4 bytes."""
    h, w = len(pix), len(pix[0])
    row_bytes = (w * 3 + 3) // 4 * 4
    data = b""
    for y in reversed(range(h)):
        row = b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in pix[y])
        data += row + b"\0" * (row_bytes - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def box(fill, edge):
    """A rounded square: a dark edge two pixels wide around the fill."""
    n = 24
    pix = [[FACE] * n for _ in range(n)]
    for y in range(1, n - 1):
        for x in range(1, n - 1):
            corner = (x in (1, n - 2)) and (y in (1, n - 2))
            if corner:
                continue
            border = x < 3 or y < 3 or x > n - 4 or y > n - 4
            pix[y][x] = edge if border else fill
    return pix


def arrow(ink):
    """A shaft and a head pointing down."""
    w, h = 24, 16
    pix = [[FACE] * w for _ in range(h)]
    for y in range(0, 8):
        for x in range(10, 14):
            pix[y][x] = ink
    for i in range(8):
        for x in range(4 + i, 20 - i):
            pix[8 + i][x] = ink
    return pix


def main():
    icons = os.path.join("data", "icons")
    if not os.path.isdir(icons):
        print("run from the source tree's top folder", file=sys.stderr)
        return 1
    for name, pix in (("blueButton.bmp", box(BLUE, BLUE_EDGE)), ("grayButton.bmp", box(GREY, GREY_EDGE)),
                      ("blueArrow.bmp", arrow(BLUE)), ("grayArrow.bmp", arrow(GREY_EDGE))):
        with open(os.path.join(icons, name), "wb") as f:
            f.write(bmp(pix))
    return 0


if __name__ == "__main__":
    sys.exit(main())
