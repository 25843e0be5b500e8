#!/usr/bin/env python3
"""Draws the explanatory pictures the analog I/O and full-closed loop setting pages load
by name, RGBA PNG files data/icons/para_settings/eng/<name>.png: line drawings of the
signal curves (analog speed and torque command over the input voltage, the analog
position command's two initial-position rules, the smoothing of the analog command) and
the full-closed loop's blocks. The pages draw their own captions beside them.

Standard library only. Run from the source tree's top folder:
    python3 scripts/draw-setting-pictures.py
"""
import os
import struct
import zlib

WHITE = (255, 255, 255, 255)
AXIS = (90, 90, 90, 255)
CURVE = (30, 90, 200, 255)
SECOND = (200, 60, 40, 255)
BLOCK = (40, 130, 70, 255)


def png(rows):
    """rows: equal-length rows of (r, g, b, a) tuples, the top row first."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.rows = [[WHITE] * width for _ in range(height)]

    def dot(self, x, y, colour, pen=2):
        for dy in range(pen):
            for dx in range(pen):
                px, py = int(x) + dx, int(y) + dy
                if 0 <= px < self.w and 0 <= py < self.h:
                    self.rows[py][px] = colour

    def line(self, x0, y0, x1, y1, colour, pen=2):
        steps = int(max(abs(x1 - x0), abs(y1 - y0), 1))
        for i in range(steps + 1):
            t = i / steps
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, colour, pen)

    def poly(self, points, colour, pen=2):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.line(x0, y0, x1, y1, colour, pen)

    def box(self, x0, y0, x1, y1, colour):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)], colour)

    def axes(self, margin=30):
        cx, cy = self.w // 2, self.h // 2
        self.line(margin, cy, self.w - margin, cy, AXIS, 1)
        self.line(cx, margin, cx, self.h - margin, AXIS, 1)
        return cx, cy


def command_curve(width, height):
    """A command over the input voltage: linear from -10 V to +10 V, the maximum at 10 V."""
    c = Canvas(width, height)
    cx, cy = c.axes()
    span_x, span_y = width // 2 - 60, height // 2 - 50
    c.line(cx - span_x, cy + span_y, cx + span_x, cy - span_y, CURVE, 3)
    for sx in (-1, 1):   # the maximum's marks at +-10 V
        c.line(cx + sx * span_x, cy - 4, cx + sx * span_x, cy + 4, AXIS, 1)
    c.line(cx - 4, cy - span_y, cx + 4, cy - span_y, AXIS, 1)
    return c


def position_curve(width, height, follows_level):
    """The analog position command: the position over time after Servo On, from the
    standing position (0 V) or from the position of the present command level."""
    c = Canvas(width, height)
    base = height - 40
    c.line(30, base, width - 20, base, AXIS, 1)
    c.line(30, 20, 30, base, AXIS, 1)
    on = width // 3
    c.line(on, base - 6, on, base + 6, AXIS, 1)   # Servo On
    start = base - (height // 3 if follows_level else 0)
    c.poly([(30, base), (on, base), (on, start), (width - 30, start - (height // 4))], CURVE, 3)
    return c


def smoothing_curve(width, height):
    """A step of the analog command and its smoothed response."""
    c = Canvas(width, height)
    base, top = height - 40, 50
    c.line(20, base, width - 10, base, AXIS, 1)
    c.line(20, 20, 20, base, AXIS, 1)
    step = 50
    c.poly([(20, base), (step, base), (step, top), (width - 15, top)], SECOND, 2)
    points, tau = [], (width - step) / 4.0
    for x in range(step, width - 14, 3):
        k = 1.0 - pow(2.718281828, -(x - step) / tau)
        points.append((x, base - (base - top) * k))
    c.poly(points, CURVE, 3)
    return c


def full_close(width, height):
    """Drive, motor and load with the linear scale; the motor encoder and the external
    encoder both return to the drive."""
    c = Canvas(width, height)
    c.box(20, 60, 140, 100, BLOCK)
    c.box(250, 60, 350, 100, BLOCK)
    c.box(460, 60, 620, 100, BLOCK)
    c.line(140, 80, 250, 80, CURVE)
    c.line(350, 80, 460, 80, CURVE)
    c.poly([(300, 100), (300, 135), (80, 135), (80, 100)], CURVE)
    c.poly([(540, 100), (540, 155), (60, 155), (60, 100)], SECOND)
    return c


def main():
    out = os.path.join("data", "icons", "para_settings", "eng")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "P1.040.png": command_curve(680, 340),
        "P1.041.png": command_curve(680, 340),
        "P1.066-Pos1.png": position_curve(440, 280, False),
        "P1.066-Pos2.png": position_curve(440, 280, True),
        "P1.065.png": smoothing_curve(230, 280),
        "Full_Close.png": full_close(722, 170),
    }
    for name, canvas in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(canvas.rows))


if __name__ == "__main__":
    main()
