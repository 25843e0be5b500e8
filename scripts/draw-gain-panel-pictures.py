#!/usr/bin/env python3
"""Draws the inertia evaluation panel's pictures, RGBA PNG files under
data/icons/GainControl_F/, each named after the picture control that shows it:
- imgRotateMotor.png and imgLinearMotor.png, 64 x 32: the motor the panel jogs, a rotary
  motor with the turn of its shaft, or a linear motor's carriage on its rail with its
  travel both ways;
- imgStep2.png, imgStep3.png and imgStep4.png, 24 x 24: the numbers of the panel's steps
  (jog to the two points; set the speed; run between the points), white on a blue disc;
and the glyphs of its two jog buttons, 32-bit BMP files with alpha under data/icons/,
16 x 16: rotateNegetive.bmp and rotatePositive.bmp, a blue arrow turning round a shaft
against and with the clock, for a rotary motor; moveNegetive.bmp and movePositive.bmp, a
blue arrow to the left and to the right, for a linear motor.

Standard library only. Run from the source tree's top folder:
    python3 scripts/draw-gain-panel-pictures.py
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_pixels import png  # noqa: E402

CLEAR = (0, 0, 0, 0)
BLUE, BLUE_EDGE = (40, 110, 220), (10, 50, 140)
WHITE = (255, 255, 255)
BODY, BODY_LIGHT, CAP = (70, 76, 88), (110, 118, 132), (45, 48, 56)
FLANGE, METAL, OUTLINE = (150, 156, 168), (205, 208, 214), (60, 60, 66)
RAIL, MAGNET = (150, 150, 158), (105, 105, 115)

SAMPLES = 4


def paint(width, height, layers):
    """layers: (inside(x, y) -> bool, colour) from the bottom up, x and y in pixels. Each
    pixel is sampled SAMPLES x SAMPLES times; its colour is the coverage-weighted mix of the
    layers' colours, its alpha the coverage of all layers."""
    rows = []
    n = SAMPLES * SAMPLES
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px, py = x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES
                    top = None
                    for inside, colour in layers:
                        if inside(px, py):
                            top = colour
                    if top is not None:
                        covered += 1
                        for i in range(3):
                            acc[i] += top[i]
            if covered == 0:
                row.append(CLEAR)
            else:
                row.append(tuple(int(round(c / covered)) for c in acc) + (int(round(255 * covered / n)),))
        rows.append(row)
    return rows


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return inside


def rotary_motor():
    """Side view: rear cap, finned body, flange and shaft to the right, and a blue arrow
    turning round the shaft's end."""
    cx, cy, rx, ry = 55.0, 16.0, 4.5, 11.0

    def arc(x, y):
        # The front half of an ellipse round the shaft, two pixels wide, from the top to
        # below the middle; the arrow's head ends it at the bottom.
        d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        inner = ((x - cx) / (rx - 2)) ** 2 + ((y - cy) / (ry - 2)) ** 2
        return x >= cx and d <= 1 and inner >= 1 and y <= cy + 6

    fins = [rect(10 + 5 * i, 6, 11 + 5 * i, 26) for i in range(6)]
    layers = [(rounded(2, 9, 8, 23, 2), CAP), (rounded(6, 5, 40, 27, 3), BODY), (rect(8, 7, 38, 10), BODY_LIGHT)]
    layers += [(f, CAP) for f in fins]
    layers += [(rect(38, 2, 45, 30), FLANGE), (rect(38, 2, 39, 30), OUTLINE),
               (rect(45, 13, 58, 19), OUTLINE), (rect(45, 14, 57, 18), METAL),
               (arc, BLUE), (triangle((cx - 2.5, cy + 5.5), (cx + 6.5, cy + 5.5), (cx + 1.5, cy + 11.5)), BLUE)]
    return paint(64, 32, layers)


def linear_motor():
    """The carriage on its rail of magnets, and a blue arrow of its travel both ways."""
    magnets = [rect(4 + 6 * i, 23, 7 + 6 * i, 27) for i in range(10)]
    layers = [(rounded(1, 22, 63, 28, 1.5), RAIL)] + [(m, MAGNET) for m in magnets]
    layers += [(rounded(21, 11, 43, 23, 2), BODY), (rect(23, 13, 41, 15), BODY_LIGHT),
               (rect(12, 5, 52, 7), BLUE), (triangle((5, 6), (13, 1.5), (13, 10.5)), BLUE),
               (triangle((59, 6), (51, 1.5), (51, 10.5)), BLUE)]
    return paint(64, 32, layers)


DIGITS = {
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
}


def step_number(digit):
    """The digit, two pixels to a dot of its 5 x 7 pattern, white on a blue disc."""
    pattern = DIGITS[digit]

    def disc(r):
        return lambda x, y: (x - 12) ** 2 + (y - 12) ** 2 <= r * r

    def dots(x, y):
        col, row = int(math.floor((x - 7) / 2)), int(math.floor((y - 5) / 2))
        return 0 <= row < 7 and 0 <= col < 5 and x >= 7 and y >= 5 and pattern[row][col] == "#"

    return paint(24, 24, [(disc(11.5), BLUE_EDGE), (disc(10), BLUE), (dots, WHITE)])


def bmp(pixels):
    """A 32-bit BMP (a version 4 header with the alpha mask) of rows of (r, g, b, a) tuples,
    top row first; the file stores the bottom row first."""
    width, height = len(pixels[0]), len(pixels)
    data = b"".join(b"".join(struct.pack("BBBB", p[2], p[1], p[0], p[3]) for p in row) for row in reversed(pixels))
    header = struct.pack("<IiiHHIIiiII", 108, width, height, 1, 32, 3, len(data), 2835, 2835, 0, 0)
    header += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += b"BGRs" + bytes(36) + struct.pack("<III", 0, 0, 0)
    offset = 14 + len(header)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + data


def turn_arrow(clockwise):
    """A ring round the glyph's middle, open at the top, and the arrow's head at one end:
    the turn of a motor's shaft, seen from its end, against or with the clock."""
    cx, cy = 8.0, 8.5

    def ring(x, y):
        r = math.hypot(x - cx, y - cy)
        angle = math.degrees(math.atan2(x - cx, cy - y)) % 360   # 0 at the top, clockwise
        return 3.5 <= r <= 6.0 and 40 <= angle <= 320

    # The head at the ring's end at 40 degrees (clockwise) or 320 degrees (against it).
    if clockwise:
        head = triangle((8.5, 0.5), (8.5, 7.5), (13.5, 4.0))
    else:
        head = triangle((7.5, 0.5), (7.5, 7.5), (2.5, 4.0))
    return paint(16, 16, [(ring, BLUE), (head, BLUE)])


def move_arrow(right):
    """A straight arrow along the rail: a shaft and its head, to the right or the left."""
    if right:
        layers = [(rect(1, 6, 10, 10), BLUE), (triangle((9, 2), (9, 14), (15, 8)), BLUE)]
    else:
        layers = [(rect(6, 6, 15, 10), BLUE), (triangle((7, 2), (7, 14), (1, 8)), BLUE)]
    return paint(16, 16, layers)


def main():
    if not os.path.isdir(os.path.join("data", "icons")):
        print("run from the source tree's top folder", file=sys.stderr)
        return 1
    folder = os.path.join("data", "icons", "GainControl_F")
    os.makedirs(folder, exist_ok=True)
    pictures = {"imgRotateMotor": rotary_motor(), "imgLinearMotor": linear_motor()}
    for d in DIGITS:
        pictures["imgStep" + d] = step_number(d)
    for name, pixels in pictures.items():
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(png(pixels))
    glyphs = {"rotateNegetive": turn_arrow(False), "rotatePositive": turn_arrow(True),
              "moveNegetive": move_arrow(False), "movePositive": move_arrow(True)}
    for name, pixels in glyphs.items():
        with open(os.path.join("data", "icons", name + ".bmp"), "wb") as f:
            f.write(bmp(pixels))
    return 0


if __name__ == "__main__":
    sys.exit(main())
