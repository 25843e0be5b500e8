#!/usr/bin/env python3
"""Draws the hardware configuration workspace's module pictures, 120 pixels high and 36
pixels a backplane slot wide, RGBA PNG files: data/icons/HW_Img/Enable/
Kvr-Kip-<type>-STD-<slots>.png, one per module type and slot count the module catalogue
names.

A module is one housing however many slots it takes: one outline, one display window, one
column of status lamps and one connector, so that a person counts as many modules in the
workspace as its "Module Count" says. A backplane shows a socket for each of its slots.

Standard library only. Run from the source tree's top folder:
    python3 scripts/draw-hwc-module-pictures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_pixels import png  # noqa: E402

SLOT_WIDTH, HEIGHT = 36, 120
OUTLINE = (40, 40, 40, 255)
DISPLAY = (30, 30, 30, 255)
LAMP = (0, 200, 0, 255)
CONNECTOR = (200, 200, 200, 255)
SOCKET = (70, 70, 70, 255)

# type: body colour, status lamps, slot counts drawn
MODULES = {
    "CM": ((60, 100, 170, 255), 4, [1]),
    "PM": ((210, 130, 40, 255), 2, [2]),
    "DM": ((60, 150, 80, 255), 3, [1, 2]),
    "IOM": ((130, 80, 160, 255), 5, [1]),
    "BM": ((120, 120, 120, 255), 0, [8]),
}


def module(body, lamps, slots, sockets):
    width = SLOT_WIDTH * slots
    rows = [[body] * width for _ in range(HEIGHT)]

    def box(x0, y0, x1, y1, colour):   # x1, y1 excluded
        for y in range(y0, y1):
            for x in range(x0, x1):
                rows[y][x] = colour

    for x in range(width):
        rows[0][x] = rows[HEIGHT - 1][x] = OUTLINE
    for y in range(HEIGHT):
        rows[y][0] = rows[y][width - 1] = OUTLINE
    box(6, 8, width - 6, 22, DISPLAY)
    for k in range(lamps):
        box(8, 29 + 10 * k, 15, 36 + 10 * k, LAMP)
    if sockets:
        for s in range(slots):
            box(SLOT_WIDTH * s + 12, 30, SLOT_WIDTH * s + 24, 80, SOCKET)
    box(8, 90, width - 8, 110, CONNECTOR)
    return rows


def main():
    folder = os.path.join("data", "icons", "HW_Img", "Enable")
    for kind, (body, lamps, slot_counts) in MODULES.items():
        for slots in slot_counts:
            name = os.path.join(folder, "Kvr-Kip-%s-STD-%d.png" % (kind, slots))
            with open(name, "wb") as f:
                f.write(png(module(body, lamps, slots, kind == "BM")))
            print(name)


if __name__ == "__main__":
    main()
