#!/usr/bin/env python3
"""Draws the scope window's panel pictures:
- data/icons/ImageList1/19.png to 22.png, 16 x 16 RGBA: the side panel header's
  "Maximize" (arrows out to the left), "Minimize" (arrows in to the right), "Hide" (a pin
  lying down: auto-hide is off) and "Fixed" (a pin standing: auto-hide is on);
- data/icons/DownUp1.bmp and DownUp2.bmp, 16 x 16, 24-bit: the bottom panel button's
  arrow down (the panel is high; a click lowers it) and arrow up.

Standard library only. Run from the source tree's top folder:
    python3 scripts/draw-scope-panel-pictures.py
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_pixels import png  # noqa: E402

SIZE = 16
CLEAR = (0, 0, 0, 0)
INK = (32, 64, 128, 255)
PIN = (200, 40, 40, 255)
STEEL = (96, 96, 96, 255)


def blank():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def chevrons(left):
    """Two chevrons pointing left (left=True) or right."""
    rows = blank()
    for start in (3, 8):
        for i in range(5):
            for y in (7 - i, 8 + i):
                x = start + i if left else start + 4 - i
                rows[y][x] = INK
                rows[y][x + 1] = INK
    return rows


def pin(standing):
    """A push pin: a round red head and a steel needle, standing or lying."""
    rows = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            cx, cy = (8, 5) if standing else (5, 8)
            if (x - cx) ** 2 + (y - cy) ** 2 <= 10:
                rows[y][x] = PIN
    if standing:
        for y in range(9, 15):
            rows[y][8] = STEEL
    else:
        for x in range(9, 15):
            rows[8][x] = STEEL
    return rows


def arrow_bmp(down):
    """A 24-bit bitmap: a grey face with a dark arrow, bottom-up rows padded to 4 bytes."""
    face, dark = (212, 208, 200), (0, 0, 0)
    pix = [[face] * SIZE for _ in range(SIZE)]
    for i in range(6):
        y = 5 + i if down else 10 - i
        for x in range(2 + i, 14 - i):
            pix[y][x] = dark
    row_bytes = (SIZE * 3 + 3) // 4 * 4
    data = b""
    for y in reversed(range(SIZE)):
        row = b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in pix[y])
        data += row + b"\0" * (row_bytes - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def main():
    icons = os.path.join("data", "icons")
    if not os.path.isdir(icons):
        print("run from the source tree's top folder", file=sys.stderr)
        return 2
    pictures = {"19.png": chevrons(True), "20.png": chevrons(False), "21.png": pin(False), "22.png": pin(True)}
    for name, pixels in pictures.items():
        with open(os.path.join(icons, "ImageList1", name), "wb") as f:
            f.write(png(pixels))
    for name, down in (("DownUp1.bmp", True), ("DownUp2.bmp", False)):
        with open(os.path.join(icons, name), "wb") as f:
            f.write(arrow_bmp(down))
    return 0


if __name__ == "__main__":
    sys.exit(main())
