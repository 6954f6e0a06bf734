#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes MAINICON.ico, the Windows program's icon resource, from the
window's icon picture window/icons/MAINICON.xpm: one 32 x 32 image in 16
colours (4 bits a pixel, the standard 16-colour palette), transparent
where the picture is. Run it from any folder; it writes beside itself:

    python3 win32/icons/make-mainicon-ico.py
"""

import os
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
XPM = os.path.join(HERE, "..", "..", "window", "icons", "MAINICON.xpm")

# The standard 16-colour palette, in the order of its indices.
PALETTE = ["#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#C0C0C0",
           "#808080", "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"]


def read_xpm(path):
    strings = re.findall(r'"([^"]*)"', open(path, encoding="ascii").read())
    width, height, ncolours, chars = (int(x) for x in strings[0].split())
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, value = line[:chars], line[chars:].split()[-1]
        colours[key] = None if value == "None" else value.upper()
    rows = strings[1 + ncolours:1 + ncolours + height]
    return width, height, [[colours[row[x * chars:(x + 1) * chars]] for x in range(width)] for row in rows]


def main():
    width, height, pixels = read_xpm(XPM)
    xor_rows, and_rows = [], []
    for row in reversed(pixels):  # bottom-up
        nibbles = [0 if c is None else PALETTE.index(c) for c in row]
        xor_rows.append(bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, width, 2)))
        mask = 0
        for c in row:
            mask = (mask << 1) | (1 if c is None else 0)
        and_rows.append(mask.to_bytes(width // 8, "big"))
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(bytes((int(c[5:7], 16), int(c[3:5], 16), int(c[1:3], 16), 0)) for c in PALETTE)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4,
                                                           len(image), 6 + 16)
    with open(os.path.join(HERE, "MAINICON.ico"), "wb") as out:
        out.write(directory + image)


if __name__ == "__main__":
    main()
