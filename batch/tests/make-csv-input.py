#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""make-csv-input.py ROWS [SEED]: writes to standard output a CSV export of
ROWS records for eolica-batch --column speed_kmh, as a mast logger or a
spreadsheet writes one: a header timestamp,speed_kmh,direction,note; CR LF
line ends; speeds of every form, some quoted, some malformed or empty;
notes quoted with commas, doubled quotes and line breaks (so that records
straddle every block the command cuts), some starting like formulas; and
now and then a short or a long record. Deterministic for a seed."""
import random
import sys

rows = int(sys.argv[1])
rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
out = sys.stdout.buffer

SPEEDS = ["36", "72", "0", "12.5", " 40", "1e2", "-3", "7,5", "", "x", "7.5e13", "=1+1", "+5", "1e9999"]
NOTES = ["", "ok", "gusty, from the sea", "\"calm\" at dawn", "two\r\nlines", "=SUM(A1:A9)",
         "@x", "-", "a\nb\nc", " blank around ", "velocità"]


def quoted(text):
    return "\"" + text.replace("\"", "\"\"") + "\""


def field(text):
    if any(c in text for c in ",\"\r\n") or rng.random() < 0.1:
        return quoted(text)
    return text


lines = ["timestamp,speed_kmh,direction,note\r\n"]
for i in range(rows):
    timestamp = "2024-%02d-%02d %02d:%02d" % (1 + i % 12, 1 + i % 28, i % 24, i % 60)
    speed = rng.choice(SPEEDS) if rng.random() < 0.3 else "%d.%d" % (rng.randrange(0, 150), rng.randrange(10))
    record = [timestamp, field(speed), rng.choice(["N", "NE", "E", "S", "SW", "W"]), field(rng.choice(NOTES))]
    shape = rng.random()
    if shape < 0.001:
        record = record[:1]  # a short record
    elif shape < 0.002:
        record.append("extra")
    lines.append(",".join(record) + "\r\n")
    if len(lines) >= 10000:
        out.write("".join(lines).encode("utf-8"))
        lines = []
out.write("".join(lines).encode("utf-8"))
