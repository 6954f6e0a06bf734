#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes varied.txt: a few thousand varied speed texts, one per line, for the
check that every build of eolica-batch prints the same bytes. Deterministic:
the same file on every run."""
import random

rng = random.Random(20261215)
lines = []
lines += [str(v) for v in range(0, 201)]
lines += ["-" + str(v) for v in range(1, 51)]
lines += ["%d.%d" % (rng.randrange(0, 300), rng.randrange(0, 1000)) for _ in range(600)]
lines += ["%.*f" % (rng.randrange(0, 25), rng.uniform(0, 500)) for _ in range(400)]
lines += ["%de%d" % (rng.randrange(1, 100), rng.randrange(-45, 45)) for _ in range(400)]
lines += ["%.3fE%+d" % (rng.uniform(-10, 10), rng.randrange(-40, 40)) for _ in range(300)]
lines += ["%.2fe13" % rng.uniform(1, 9.99) for _ in range(200)]  # around the overflow edges
lines += ["%.1fe%d" % (rng.uniform(1, 9.9), rng.randrange(4900, 5200)) for _ in range(50)]
lines += ["0e%d" % e for e in (5118, 5119, 5120, 5121)]
lines += ["".join(rng.choice("0123456789") for _ in range(rng.randrange(20, 60))) for _ in range(100)]
lines += ["0." + "0" * rng.randrange(0, 60) + str(rng.randrange(1, 10)) for _ in range(100)]
lines += [" " * rng.randrange(1, 4) + str(rng.randrange(0, 100)) for _ in range(50)]
# Malformed texts and their partial values.
junk = ["", " ", "-", "+", ".", "e5", "5e", "7,5", "abc", "10 ", "1.5x", "1e5x", "1.5e+x", "--1", "1..2",
        "\t5", "1" + "0" * 38 + "x", "1" + "0" * 39 + "x", "12,5e3", "0x10", "inf", "nan", "1e", "+.e1"]
lines += junk
for _ in range(300):
    length = rng.randrange(1, 12)
    lines.append("".join(rng.choice("0123456789.eE+- ,x") for _ in range(length)))
rng.shuffle(lines)
with open("varied.txt", "w", newline="\n") as f:
    for line in lines:
        f.write(line + "\n")
