#!/usr/bin/env python3
"""Draws the status grid's on and off pictures, 16 x 16 RGBA PNG files:
data/icons/ImageList1/66.png (on: a green lamp) and 67.png (off: a grey lamp).

Standard library only. Run from the source tree's top folder:
    python3 scripts/draw-status-pictures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_pixels import png  # noqa: E402

SIZE = 16


def lamp(fill, light, rim):
    """A round lamp: a rim, a body in the fill colour and a light spot at its upper left.
    Each pixel's coverage of the circle is sampled 4 x 4 times for smooth edges."""
    centre, radius = SIZE / 2, 6.5
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            inside = body = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    d = ((px - centre) ** 2 + (py - centre) ** 2) ** 0.5
                    inside += d <= radius
                    body += d <= radius - 1.2
            if not inside:
                row.append((0, 0, 0, 0))
                continue
            spot = ((x + 0.5 - 6) ** 2 + (y + 0.5 - 6) ** 2) ** 0.5 <= 2.2
            colour = light if spot else fill
            share = body / inside
            rgb = tuple(round(colour[i] * share + rim[i] * (1 - share)) for i in range(3))
            row.append(rgb + (round(255 * inside / 16),))
        rows.append(row)
    return rows


def main():
    folder = os.path.join("data", "icons", "ImageList1")
    if not os.path.isdir(folder):
        print("run from the source tree's top folder", file=sys.stderr)
        return 2
    pictures = {
        "66.png": lamp(fill=(0, 176, 64), light=(160, 255, 180), rim=(0, 96, 32)),
        "67.png": lamp(fill=(176, 176, 176), light=(232, 232, 232), rim=(104, 104, 104)),
    }
    for name, pixels in pictures.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(pixels))
    return 0


if __name__ == "__main__":
    sys.exit(main())
