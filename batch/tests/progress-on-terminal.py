#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""eolica-batch's progress line, with standard error on a pseudo-terminal.

Usage: progress-on-terminal.py EOLICA_BATCH

Each run reads a pipe, then a regular file of a million lines. The pipe is
held open, after its first thousand lines, until the run has lasted longer
than the quiet first second: for the run on the terminal, it gets one line
more each time the row of the one before has arrived, until the progress
line appears; the run with --quiet and the one with standard error not a
terminal wait until they have written their first rows and a run started
after them has shown its line. Every wait is for an event; the only timeout
is a generous guard against a hang.

The terminal must show the progress line and end with it erased; with
--quiet, or with standard error not a terminal, nothing is shown. The rows
are the same in every case. (How the line is timed and what percentage it
shows are checked with a test clock in the unit tests.) With standard input
a terminal, one line on standard error says how to type the speeds and how
to end; with it a pipe, none."""
import os
import pty
import re
import select
import subprocess
import sys
import tempfile
import threading

command = sys.argv[1]
HANG_GUARD = 120  # seconds; only a run that hangs gets anywhere near it
PROGRESS = re.compile(r"\r(eolica-batch: (\d+) rows, (?:(\d+)%, )?(\d+) rows/s) *")


class Collector(threading.Thread):
    """Reads a stream to its end; wait_for() blocks until a condition on
    what has arrived holds."""

    def __init__(self, read):
        super().__init__(daemon=True)
        self.read = read
        self.data = b""
        self.lines = 0
        self.ended = False
        self.changed = threading.Condition()
        self.start()

    def run(self):
        while True:
            try:
                chunk = self.read()
            except OSError:  # a terminal whose other side has closed
                chunk = b""
            with self.changed:
                if chunk:
                    self.data += chunk
                    self.lines += chunk.count(b"\n")
                else:
                    self.ended = True
                self.changed.notify_all()
            if not chunk:
                return

    def wait_for(self, condition, what):
        with self.changed:
            if not self.changed.wait_for(lambda: condition(self.data) or self.ended, timeout=HANG_GUARD):
                raise AssertionError("hang: no %s after %d s: %r" % (what, HANG_GUARD, self.data[-200:]))
            assert condition(self.data), "ended with no %s: %r" % (what, self.data[-200:])

    def wait_for_lines(self, count, what):
        with self.changed:
            if not self.changed.wait_for(lambda: self.lines >= count or self.ended, timeout=HANG_GUARD):
                raise AssertionError("hang: no %s after %d s" % (what, HANG_GUARD))
            assert self.lines >= count, "ended with no %s" % what

    def snapshot(self):
        with self.changed:
            return self.data

    def result(self):
        self.join(HANG_GUARD)
        assert not self.is_alive(), "hang: the stream did not end"
        return self.data


class Run:
    """eolica-batch OPTIONS - BIG, standard input a pipe; standard error on
    a pseudo-terminal or a pipe."""

    def __init__(self, options, stderr_on_terminal):
        self.master = None
        if stderr_on_terminal:
            self.master, slave = pty.openpty()
        self.proc = subprocess.Popen([command] + options + ["-", big], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE,
                                     stderr=slave if stderr_on_terminal else subprocess.PIPE)
        if stderr_on_terminal:
            os.close(slave)
            self.err = Collector(lambda: os.read(self.master, 65536))
        else:
            self.err = Collector(lambda: self.proc.stderr.read1(65536))
        self.out = Collector(lambda: self.proc.stdout.read1(1 << 20))
        self.lines = 0
        self.add_lines(1000)

    def wait_for_rows(self):
        # The header and the rows of the first thousand lines: the run has
        # started its clock.
        self.out.wait_for_lines(1 + self.lines, "first rows")

    def trickle_until_progress_line(self):
        """Writes one more line at a time, each once the row of the one
        before has arrived, until the progress line is on the terminal (the
        line is redrawn as input comes in, once the quiet second is over).
        Gives how many lines were added."""
        added = 0
        while not PROGRESS.search(self.err.snapshot().decode("ascii")):
            self.add_lines(1)
            added += 1
            self.wait_for_rows()
        return added

    def add_lines(self, count):
        self.proc.stdin.write(b"36\n" * count)
        self.proc.stdin.flush()
        self.lines += count

    def finish(self):
        self.proc.stdin.write(b"72\n" * 1000)
        self.proc.stdin.close()
        output = self.out.result()
        terminal = self.err.result()
        status = self.proc.wait(HANG_GUARD)
        if self.master is not None:
            os.close(self.master)
        return status, terminal, output


with tempfile.NamedTemporaryFile(suffix=".txt", delete=False) as f:
    f.write(b"10\n" * 1_000_000)
    big = f.name
try:
    quiet = Run(["--quiet"], stderr_on_terminal=True)
    plain = Run([], stderr_on_terminal=False)
    quiet.wait_for_rows()
    plain.wait_for_rows()
    shown = Run([], stderr_on_terminal=True)
    # Shown after the quiet first second: the two other runs, started
    # before this one, are past theirs too.
    added = shown.trickle_until_progress_line()
    quiet.add_lines(added)
    plain.add_lines(added)

    status, terminal, output = shown.finish()
    assert status == 0, status
    text = terminal.decode("ascii")
    lines = PROGRESS.findall(text)
    assert lines, "no progress line: %r" % text[:200]
    # Erased at the end: blanks over the last line, back to its start.
    last = text.rsplit("\r", 2)
    assert len(last) == 3 and last[2] == "" and last[1].strip() == "" and \
        len(last[1]) >= len(lines[-1][0]), "not erased at the end: %r" % text[-80:]
    assert "\n" not in text, "more than one line: %r" % text[:200]
    # Every redraw is a whole progress line.
    assert "".join(re.findall(r"\r[^\r]*", text)[:-2]) == "".join(m.group(0) for m in PROGRESS.finditer(text)), \
        "not only progress lines: %r" % text[:400]
    rows = [int(r) for _, r, _, _ in lines]
    assert rows == sorted(rows) and rows[0] >= 1000, rows
    assert all(int(p) <= 100 for _, _, p, _ in lines if p)
    expected_rows = 1 + 2000 + added + 1_000_000
    assert output.count(b"\n") == expected_rows

    quiet_status, quiet_terminal, quiet_output = quiet.finish()
    assert quiet_status == 0 and quiet_terminal == b"", quiet_terminal[:200]
    assert quiet_output == output

    plain_status, plain_err, plain_output = plain.finish()
    assert plain_status == 0 and plain_err == b"", plain_err[:200]
    assert plain_output == output

    # Someone typing: the hint, then the rows of what was typed until Ctrl+D.
    master, slave = pty.openpty()
    typed = subprocess.Popen([command], stdin=slave, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    os.close(slave)
    hint = Collector(lambda: typed.stderr.read1(4096))
    hint.wait_for(lambda data: b"\n" in data, "typing hint")
    # Ctrl+D at the start of a line ends the input, after the lines before it.
    os.write(master, b"36\n7,5\n\x04")
    typed_output = typed.stdout.read()
    typed_err = hint.result()
    assert typed.wait(HANG_GUARD) == 0, typed.returncode
    os.close(master)
    assert typed_err == b"eolica-batch: type one speed in km/h per line; to end, press Ctrl+D " \
        b"at the start of a line\n", typed_err
    assert typed_output.count(b"\n") == 3 and typed_output.split(b"\n")[1].startswith(b"36,0.50,"), typed_output

    # Someone typing a CSV: the hint says to type its header first.
    master, slave = pty.openpty()
    typed = subprocess.Popen([command, "--column", "v"], stdin=slave, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    os.close(slave)
    os.write(master, b"t,v\nx,36\n\x04")
    typed_output, typed_err = typed.communicate(timeout=HANG_GUARD)
    os.close(master)
    assert typed.returncode == 0, typed.returncode
    assert typed_err == b"eolica-batch: type the CSV header, then one record per line; to end, " \
        b"press Ctrl+D at the start of a line\n", typed_err
    assert typed_output.split(b"\n")[1].startswith(b"x,36,0.50,"), typed_output
    print("%d progress lines, last: %s" % (len(lines), lines[-1][0]))
finally:
    os.unlink(big)
