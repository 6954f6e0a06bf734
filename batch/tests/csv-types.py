#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""eolica-batch's CSV as a data tool reads it: every result a plain number.

Usage: csv-types.py EOLICA_BATCH SPEEDS_FILE

Runs the command on the speeds (and a few hostile lines), reads the output
with Python's csv module and checks that every result field that is present
is a plain decimal number (float() takes it, with nothing around it), that
status and message agree, and that only rejected texts starting like a
formula carry the apostrophe."""
import csv
import io
import re
import subprocess
import sys

command, speeds_file = sys.argv[1], sys.argv[2]
with open(speeds_file, "rb") as f:
    speeds = f.read()
hostile = [b'=HYPERLINK("http://x","y")', b"+cmd|' /C calc'!A0", b"@SUM(A1)", b"-2+3", b"\t5",
           b"3\x006", b"\xff36", b"-1", b"+5", b"-1e20"]
run = subprocess.run([command], input=speeds + b"\n".join(hostile) + b"\n", capture_output=True,
                     check=True)
assert run.stderr == b"", run.stderr

rows = list(csv.reader(io.StringIO(run.stdout.decode("utf-8"), newline="")))
assert rows[0] == ["speed_kmh", "power_kw", "energy_day_kwh", "energy_year_kwh", "status", "message"]
messages = {
    "ok": "",
    "empty": "Inserire la velocità del vento in km/h",
    "malformed": "Inserire in modo corretto la velocità del vento in km/h",
    "overflow": "Floating point overflow",
}
plain = re.compile(r"-?[0-9]+\.[0-9]{2}|-?[0-9]\.[0-9]E[+-][0-9]{4}")
numbers = 0
scientific = 0
total = 0.0
for row in rows[1:]:
    assert len(row) == 6, row
    speed, results, status, message = row[0], row[1:4], row[4], row[5]
    assert messages[status] == message, row
    if status == "ok":
        assert all(results), row
    if status in ("empty", "malformed"):
        assert not any(results), row
    for field in results:
        if not field:
            continue
        assert plain.fullmatch(field), row  # no blank, no quotes: a number to every reader
        total += float(field)
        numbers += 1
        scientific += "E" in field
    if speed.startswith("'"):
        assert status in ("malformed", "overflow") and speed[1] in "=+-@\t\r", row
    elif speed[:1] in ("=", "@", "\t", "\r"):
        raise AssertionError("a formula-like text without apostrophe: %r" % row)

assert len(rows) - 1 == speeds.count(b"\n") + len(hostile), len(rows)
assert numbers > 5000 and scientific > 100, (numbers, scientific)
hostile_speeds = [row[0] for row in rows[-len(hostile):]]
assert hostile_speeds == ["'=HYPERLINK(\"http://x\",\"y\")", "'+cmd|' /C calc'!A0", "'@SUM(A1)",
                          "'-2+3", "'\t5", "3\ufffd6", "\ufffd36", "-1", "+5", "-1e20"], hostile_speeds
print("%d rows, %d results read as numbers (%d scientific), sum %.3g" %
      (len(rows) - 1, numbers, scientific, total))
