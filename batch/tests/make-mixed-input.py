#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""make-mixed-input.py SIZE_MB [SEED]: writes to standard output about
SIZE_MB megabytes of lines for eolica-batch mixing every form of number
(signs, blanks, points, exponents, leading zeros, many digits, values near
the limits), texts that are not numbers (formula starts, commas, quotes),
hostile bytes (NULs, invalid UTF-8, lone CRs, byte-order marks inside) and
lines longer than the command holds (digits, exponents, rubbish).
Deterministic for a seed."""
import random
import sys

size = int(sys.argv[1]) << 20
rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
out = sys.stdout.buffer


def digits(n):
    return "".join(rng.choice("0123456789") for _ in range(n))


def number():
    sign = rng.choice(["", "", "-", "+"])
    blanks = " " * rng.choice([0, 0, 0, 1, 3])
    whole = rng.choice(["", "0", "00", digits(rng.randrange(1, 4)), digits(rng.randrange(1, 30))])
    point = rng.choice(["", ".", "." + digits(rng.randrange(0, 25))])
    if whole == "" and point in ("", "."):
        whole = "7"
    exponent = rng.choice(["", "", "e" + str(rng.randrange(-60, 60)), "E+" + str(rng.randrange(0, 40)),
                           "e-" + digits(rng.randrange(1, 6)), "e" + str(rng.randrange(4900, 5200)),
                           "e13", "E+0" + digits(3)])
    return blanks + sign + whole + point + exponent


def not_number():
    text = number()
    at = rng.randrange(0, len(text) + 1)
    return text[:at] + rng.choice(["x", ",", " ", "..", "e", "+", "\"", "'", "=", "\t"]) + text[at:]


def hostile():
    return bytes(rng.randrange(0, 256) for _ in range(rng.randrange(1, 20))).replace(b"\n", b"")


def long_line():
    kind = rng.randrange(4)
    length = rng.randrange(1 << 20, 3 << 20)
    if kind == 0:
        return ("1." + "0" * length + "5e2").encode()
    if kind == 1:
        return ("-" + digits(length)).encode()
    if kind == 2:
        return ("3e" + "0" * length + "7").encode()
    return bytes(rng.randrange(0, 256) for _ in range(1 << 16)).replace(b"\n", b"") * (length >> 16)


written = 0
forms = [lambda: number().encode()] * 6 + [lambda: not_number().encode(), hostile,
         lambda: rng.choice([b"", b" ", b"\r", b"\xef\xbb\xbf36", b"=1+1", b"-", b"@x", b"\x00", b"36\r"])]
while written < size:
    if rng.randrange(20000) == 0:
        line = long_line()
    else:
        line = rng.choice(forms)()
    end = rng.choice([b"\n", b"\n", b"\n", b"\r\n"])
    out.write(line + end)
    written += len(line) + len(end)
