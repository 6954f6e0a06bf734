#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""eolica-batch's progress line, with standard error on a pseudo-terminal.

Usage: progress-on-terminal.py EOLICA_BATCH

The command reads a pipe that pauses for more than a second (the line only
appears once a run has lasted that long), then a regular file of a million
lines. The terminal must show the progress line, with the percentage while
the regular file is read, and end with it erased; with --quiet, or with
standard error not a terminal, nothing is shown. The rows are the same in
every case. With standard input a terminal, one line on standard error says
how to type the speeds and how to end; with it a pipe, none."""
import os
import pty
import re
import subprocess
import sys
import tempfile
import time

command = sys.argv[1]
PAUSE = 1.5  # longer than the quiet first second


def run(options, stderr_on_terminal=True):
    """Runs the command on the pausing pipe and the big file; gives the
    bytes written to the terminal (or to standard error) and its output."""
    master, slave = pty.openpty()
    with tempfile.TemporaryFile() as out:
        proc = subprocess.Popen([command] + options + ["-", big],
                                stdin=subprocess.PIPE, stdout=out,
                                stderr=slave if stderr_on_terminal else subprocess.PIPE)
        os.close(slave)
        proc.stdin.write(b"36\n" * 1000)
        proc.stdin.flush()
        time.sleep(PAUSE)
        proc.stdin.write(b"72\n" * 1000)
        proc.stdin.close()
        terminal = b""
        if stderr_on_terminal:
            while True:
                try:
                    data = os.read(master, 65536)
                except OSError:  # the terminal's other side has closed
                    break
                if not data:
                    break
                terminal += data
        else:
            terminal = proc.stderr.read()
        status = proc.wait()
        os.close(master)
        out.seek(0)
        return status, terminal, out.read()


# Enough lines that the file still takes a few redraws' time on eight
# workers: with 1M lines it was often done before the next redraw, and no
# percentage showed.
BIG_LINES = 8_000_000
with tempfile.NamedTemporaryFile(suffix=".txt", delete=False) as f:
    f.write(b"10\n" * BIG_LINES)
    big = f.name
try:
    status, terminal, output = run([])
    assert status == 0, status
    text = terminal.decode("ascii")
    lines = re.findall(r"\r(eolica-batch: (\d+) rows, (?:(\d+)%, )?(\d+) rows/s) *", text)
    assert lines, "no progress line: %r" % text[:200]
    # Erased at the end: blanks over the last line, back to its start.
    last = text.rsplit("\r", 2)
    assert len(last) == 3 and last[2] == "" and last[1].strip() == "" and \
        len(last[1]) >= len(lines[-1][0]), "not erased at the end: %r" % text[-80:]
    assert "\n" not in text, "more than one line: %r" % text[:200]
    rows = [int(r) for _, r, _, _ in lines]
    assert rows == sorted(rows) and rows[0] >= 1000, rows
    assert any(p for _, _, p, _ in lines), "no percentage for the regular file: %r" % text[:400]
    assert all(int(p) <= 100 for _, _, p, _ in lines if p)
    expected_rows = 1 + 2000 + BIG_LINES
    assert output.count(b"\n") == expected_rows

    quiet_status, quiet_terminal, quiet_output = run(["--quiet"])
    assert quiet_status == 0 and quiet_terminal == b"", quiet_terminal[:200]
    assert quiet_output == output

    plain_status, plain_err, plain_output = run([], stderr_on_terminal=False)
    assert plain_status == 0 and plain_err == b"", plain_err[:200]
    assert plain_output == output

    # Someone typing: the hint, then the rows of what was typed until Ctrl+D.
    master, slave = pty.openpty()
    typed = subprocess.Popen([command], stdin=slave, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    os.close(slave)
    os.write(master, b"36\n7,5\n")
    time.sleep(0.2)
    os.write(master, b"\x04")
    typed_output, typed_err = typed.communicate(timeout=30)
    os.close(master)
    assert typed.returncode == 0, typed.returncode
    assert typed_err == b"eolica-batch: type one speed in km/h per line; to end, press Ctrl+D " \
        b"at the start of a line\n", typed_err
    assert typed_output.count(b"\n") == 3 and typed_output.split(b"\n")[1].startswith(b"36,0.50,"), typed_output

    # Someone typing a CSV: the hint says to type its header first.
    master, slave = pty.openpty()
    typed = subprocess.Popen([command, "--column", "v"], stdin=slave, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    os.close(slave)
    os.write(master, b"t,v\nx,36\n\x04")
    typed_output, typed_err = typed.communicate(timeout=30)
    os.close(master)
    assert typed.returncode == 0, typed.returncode
    assert typed_err == b"eolica-batch: type the CSV header, then one record per line; to end, " \
        b"press Ctrl+D at the start of a line\n", typed_err
    assert typed_output.split(b"\n")[1].startswith(b"x,36,0.50,"), typed_output
    print("%d progress lines, last: %s" % (len(lines), lines[-1][0]))
finally:
    os.unlink(big)
