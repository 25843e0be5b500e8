#!/usr/bin/env python3
"""Draws the parameter editor's tool bar and grid pictures, 16 x 16 RGBA PNG files
data/icons/ParaList_F/<index>.png: a rounded tile in the command's colour with a short
label in a small pixel font (the grid's marks are the indices 18 to 23, 2 and 3).

Standard library only. Run from the source tree's top folder:
    python3 scripts/draw-editor-pictures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_pixels import png  # noqa: E402

SIZE = 16

# A 3 x 5 pixel font: each glyph five rows of three bits, the top row first.
FONT = {
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "C": ["011", "100", "100", "100", "011"], "D": ["110", "101", "101", "101", "110"],
    "F": ["111", "100", "110", "100", "100"], "G": ["011", "100", "101", "101", "011"],
    "I": ["111", "010", "010", "010", "111"], "K": ["101", "110", "100", "110", "101"],
    "L": ["100", "100", "100", "100", "111"], "N": ["101", "111", "111", "111", "101"],
    "O": ["010", "101", "101", "101", "010"], "P": ["110", "101", "110", "100", "100"],
    "Q": ["010", "101", "101", "111", "011"], "R": ["110", "101", "110", "101", "101"],
    "S": ["011", "100", "010", "001", "110"], "U": ["101", "101", "101", "101", "111"],
    "V": ["101", "101", "101", "101", "010"], "W": ["101", "101", "111", "111", "101"],
    "X": ["101", "101", "010", "101", "101"], "?": ["110", "001", "010", "000", "010"],
    "!": ["010", "010", "010", "000", "010"], "+": ["000", "010", "111", "010", "000"],
    "-": ["000", "000", "111", "000", "000"], ">": ["100", "010", "001", "010", "100"],
    "=": ["000", "111", "000", "111", "000"], "*": ["101", "010", "111", "010", "101"],
}

# index: (label, tile colour)
PICTURES = {
    0: ("S", (40, 90, 200)), 1: ("O", (220, 170, 30)), 2: ("R", (30, 150, 60)),
    3: ("W", (200, 50, 40)), 4: ("C", (20, 140, 150)), 5: ("V", (130, 60, 170)),
    6: ("G", (110, 110, 110)), 7: ("P", (110, 110, 110)), 8: ("I", (40, 90, 200)),
    9: ("D", (110, 110, 110)), 10: ("?", (40, 90, 200)), 11: ("X", (200, 50, 40)),
    12: ("K", (230, 130, 20)), 13: ("F", (110, 110, 110)), 14: ("U", (20, 140, 150)),
    16: ("A+", (60, 60, 60)), 17: ("A-", (60, 60, 60)), 18: ("L", (120, 120, 120)),
    19: ("V", (230, 130, 20)), 20: ("N", (200, 50, 40)), 21: ("B", (130, 60, 170)),
    22: ("*", (120, 120, 120)), 23: ("!", (200, 50, 40)), 24: ("C", (30, 150, 60)),
    25: ("R", (20, 140, 150)), 26: ("=", (40, 90, 200)), 27: ("W>", (200, 50, 40)),
    28: ("Q", (40, 90, 200)), 29: ("Q", (30, 150, 60)), 30: ("Q+", (30, 150, 60)),
    31: (">", (40, 90, 200)),
}


def picture(label, colour):
    """A tile with rounded corners, a darker rim, and the label in white."""
    rim = tuple(max(0, c - 60) for c in colour)
    rows = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(1, SIZE - 1):
        for x in range(1, SIZE - 1):
            corner = (x in (1, SIZE - 2)) and (y in (1, SIZE - 2))
            if corner:
                continue
            edge = x in (1, SIZE - 2) or y in (1, SIZE - 2)
            rows[y][x] = (*(rim if edge else colour), 255)
    # One glyph drawn twice as large; two glyphs at their own size side by side.
    scale = 2 if len(label) == 1 else 1
    width = len(label) * 3 * scale + (len(label) - 1)
    left = (SIZE - width) // 2
    top = (SIZE - 5 * scale) // 2
    for n, ch in enumerate(label):
        glyph = FONT[ch]
        x0 = left + n * (3 * scale + 1)
        for gy, bits in enumerate(glyph):
            for gx, bit in enumerate(bits):
                if bit != "1":
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        rows[top + gy * scale + sy][x0 + gx * scale + sx] = (255, 255, 255, 255)
    return rows


def main():
    out = os.path.join("data", "icons", "ParaList_F")
    os.makedirs(out, exist_ok=True)
    for index, (label, colour) in sorted(PICTURES.items()):
        with open(os.path.join(out, f"{index}.png"), "wb") as f:
            f.write(png(picture(label, colour)))


if __name__ == "__main__":
    main()
