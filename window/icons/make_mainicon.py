#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws MAINICON.xpm, the program's 32 x 32 icon: a three-bladed wind
turbine on a grassy hill in front of a round patch of sky.

Only the 16 colours of the standard 16-colour palette are used; pixels
outside the sky disc are transparent. Run it from any folder; it writes
MAINICON.xpm beside itself:

    python3 window/icons/make_mainicon.py
"""

import math
import os

SIZE = 32

# The standard 16-colour palette: XPM key -> RGB.
PALETTE = {
    "k": "#000000", "n": "#000080", "g": "#008000", "t": "#008080",
    "m": "#800000", "p": "#800080", "o": "#808000", "s": "#C0C0C0",
    "d": "#808080", "b": "#0000FF", "l": "#00FF00", "a": "#00FFFF",
    "r": "#FF0000", "f": "#FF00FF", "y": "#FFFF00", "w": "#FFFFFF",
}
TRANSPARENT = " "

HUB = (16.0, 12.0)
BLADE_LENGTH = 9.0
BLADE_ANGLES = (90.0, 210.0, 330.0)  # degrees, counter-clockwise from +x


def inside_disc(x, y):
    return (x + 0.5 - 16) ** 2 + (y + 0.5 - 16) ** 2 <= 15.6 ** 2


def on_blade(x, y):
    """A blade is a narrow wedge: widest (about 3 px) near the hub."""
    cx, cy = x + 0.5, y + 0.5
    for angle in BLADE_ANGLES:
        ux, uy = math.cos(math.radians(angle)), -math.sin(math.radians(angle))
        along = (cx - HUB[0]) * ux + (cy - HUB[1]) * uy
        across = abs((cx - HUB[0]) * -uy + (cy - HUB[1]) * ux)
        if 0.0 <= along <= BLADE_LENGTH:
            half_width = 1.6 * (1.0 - along / (BLADE_LENGTH + 2.0)) + 0.2
            if across <= half_width:
                return True
    return False


def on_tower(x, y):
    """The tower tapers from 2 px under the hub to 4 px at the ground."""
    if y < 13 or y > 27:
        return False
    half = 1.0 + (y - 13) / 14.0
    return abs(x + 0.5 - 16.0) <= half


def hill_top(x):
    return 23.5 + 0.015 * (x + 0.5 - 16.0) ** 2


def draw():
    pixels = [[TRANSPARENT] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if not inside_disc(x, y):
                continue
            if y + 0.5 >= hill_top(x):
                pixels[y][x] = "l" if y + 0.5 < hill_top(x) + 1.5 else "g"
            else:
                pixels[y][x] = "a"
    for y in range(SIZE):
        for x in range(SIZE):
            if on_tower(x, y):
                pixels[y][x] = "s" if x < 16 else "d"
    blade = [[on_blade(x, y) for x in range(SIZE)] for y in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if blade[y][x]:
                pixels[y][x] = "w"
            elif any(
                0 <= y + dy < SIZE and 0 <= x + dx < SIZE and blade[y + dy][x + dx]
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
            ) and pixels[y][x] != TRANSPARENT:
                pixels[y][x] = "d"
    # Nacelle behind the hub, then the red hub itself.
    for x, y in ((15, 11), (16, 11), (17, 11), (15, 12), (16, 12), (17, 12), (15, 13), (16, 13), (17, 13)):
        pixels[y][x] = "d"
    for x, y in ((16, 12), (16, 11), (15, 12)):
        pixels[y][x] = "r"
    # The disc's rim, so the sky reads as a round badge on any background.
    for y in range(SIZE):
        for x in range(SIZE):
            if pixels[y][x] == TRANSPARENT:
                continue
            if any(
                not (0 <= y + dy < SIZE and 0 <= x + dx < SIZE) or not inside_disc(x + dx, y + dy)
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
            ):
                pixels[y][x] = "n"
    return pixels


def write_xpm(pixels, path):
    used = sorted({c for row in pixels for c in row if c != TRANSPARENT})
    lines = ["/* XPM */", "static const char *MAINICON[] = {",
             '"%d %d %d 1",' % (SIZE, SIZE, len(used) + 1),
             '"%s c None",' % TRANSPARENT]
    lines += ['"%s c %s",' % (key, PALETTE[key]) for key in used]
    lines += ['"%s"%s' % ("".join(row), "," if i + 1 < SIZE else "")
              for i, row in enumerate(pixels)]
    lines.append("};")
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    write_xpm(draw(), os.path.join(os.path.dirname(os.path.abspath(__file__)), "MAINICON.xpm"))
