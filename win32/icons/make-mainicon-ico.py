#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes MAINICON.ico, the Windows program's icon resource, from the
window's icon picture window/icons/MAINICON.xpm, transparent where the
picture is. It holds the picture itself, 32 x 32, and the same picture at
16, 24, 48 and 256 pixels for the places where Windows shows the icon
smaller or larger (the Start menu, the title bar, high densities), every
image in 16 colours (4 bits a pixel, the standard 16-colour palette).

The other sizes are scaled by whole pixels, never by mixing colours, so
they stay sharp:

- larger (48, 256): each pixel of an image of size n takes the colour of
  the design pixel under its centre, column floor((x + 1/2) * 32 / n) and
  row likewise (nearest neighbour). At 256 that is each design pixel as an
  8 x 8 square; at 48 (not a whole multiple of 32) each design pixel
  becomes 1 or 2 pixels wide and high, alternately.
- smaller (16, 24): a pixel covers several design pixels (2 x 2 at 16,
  1 or 2 each way at 24), of which it takes the one that carries the most
  detail, in the order of DETAIL: the outline before the hub, the blades,
  the tower, the ground and the sky, the sky before transparency. Taking
  the pixel under the centre instead would drop every other row and column
  and with them parts of the one-pixel outline and the hub.

Run it from any folder; it writes beside itself. With --check it writes
nothing and fails when MAINICON.ico is not what it would write:

    python3 win32/icons/make-mainicon-ico.py [--check]
"""

import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
XPM = os.path.join(HERE, "..", "..", "window", "icons", "MAINICON.xpm")
ICO = os.path.join(HERE, "MAINICON.ico")
SIZES = [16, 24, 32, 48, 256]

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


# The picture's colours, the most detail first (None: transparent).
DETAIL = ["#000080", "#FF0000", "#FFFFFF", "#808080", "#C0C0C0", "#008000", "#00FF00", "#00FFFF", None]


def covered(x, length, size):
    """The design columns (or rows) pixel x of size covers: from
    floor(x * length / size) to ceil((x + 1) * length / size), at least one."""
    first = x * length // size
    return range(first, max(first + 1, -(-(x + 1) * length // size)))


def scaled(pixels, width, height, size):
    """The picture at size x size, by whole pixels (see above)."""
    if size >= width:
        column = [(2 * x + 1) * width // (2 * size) for x in range(size)]
        row = [(2 * y + 1) * height // (2 * size) for y in range(size)]
        return [[pixels[row[y]][column[x]] for x in range(size)] for y in range(size)]
    return [[min((pixels[sy][sx] for sy in covered(y, height, size) for sx in covered(x, width, size)),
                 key=DETAIL.index) for x in range(size)] for y in range(size)]


def bitmap(pixels, size):
    """The image as an icon holds it: header, palette, colour indices and
    the transparency mask, rows bottom-up, each padded to 32 bits."""
    xor_rows, and_rows = [], []
    for row in reversed(pixels):
        nibbles = [0 if c is None else PALETTE.index(c) for c in row]
        line = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        xor_rows.append(line + bytes(-len(line) % 4))
        mask = 0
        for c in row:
            mask = (mask << 1) | (1 if c is None else 0)
        line = mask.to_bytes((size + 7) // 8, "big")
        and_rows.append(line + bytes(-len(line) % 4))
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(bytes((int(c[5:7], 16), int(c[3:5], 16), int(c[1:3], 16), 0)) for c in PALETTE)
    return header + palette + b"".join(xor_rows) + b"".join(and_rows)


def icon_file():
    width, height, pixels = read_xpm(XPM)
    assert (width, height) == (32, 32), "the design picture is 32 x 32"
    images = [bitmap(pixels if size == 32 else scaled(pixels, width, height, size), size) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        # 256 is written as 0 in the directory's byte.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


def main():
    data = icon_file()
    if sys.argv[1:] == ["--check"]:
        if open(ICO, "rb").read() != data:
            sys.exit(f"{ICO} is not what {os.path.basename(__file__)} makes of {XPM}: run it")
        return
    with open(ICO, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
