#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""eolica-batch ended by SIGINT, SIGTERM or SIGHUP at random moments.

Usage: interrupted-runs.py EOLICA_BATCH MAKE_MIXED_INPUT [RUNS] [SEED]

Each run gets one, two or three signals, sent once the test has seen the
run get to a random point: a random count of output bytes read from its
pipe, or a random count of input bytes it has taken from its standard input
(its output then a regular file, or a file named with -o that holds an
older content). The input is lines, or the same speeds as a CSV export
read with --column. Runs go on one processor (no worker threads) and on every
processor the test may use (rows spread over workers). Every run must end
by the default action of one of its signals (signals that come
together are handled in no set order); its output must be the header and
whole rows, a prefix of the uninterrupted run's output; a file named with
-o must hold its older content, with no temporary file left beside it.
The moments are random, but the checks never depend on timing.

Then a table of runs that each get their signal just as a read takes a
small input from a pipe, the moment a signal must not lose what that read
took: each output is exactly the header and the rows of the whole lines (or
CSV records) the read took."""
import fcntl
import os
import random
import signal
import subprocess
import sys
import tempfile
import threading

command = sys.argv[1]
make_input = sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 48
seed = int(sys.argv[4]) if len(sys.argv) > 4 else random.randrange(1 << 30)
rng = random.Random(seed)
print("seed %d" % seed)

SIGNALS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]
all_processors = sorted(os.sched_getaffinity(0))
placements = {"one processor": {all_processors[0]}, "every processor": set(all_processors)}
if len(all_processors) < 2:
    print("one processor only: the spread runs are left out")
    del placements["every processor"]

work = tempfile.mkdtemp()
# A mixed input of about 12 MB (larger than what is spread over workers)
# its lines longer than the command holds left out: such a line's row is
# streamed as it is read, and one cut by a signal can only be ended where
# it got to once part of it went into a pipe.
mixed = subprocess.run([sys.executable, make_input, "24", "1"], check=True,
                       stdout=subprocess.PIPE).stdout
data = b"\n".join(line for line in mixed.split(b"\n") if len(line) < 100_000)
del mixed
# The same speeds as a CSV export, for --column: a counter, then the speed
# quoted (the quotes doubled), so that commas, quotes and CRs stay in it.
csv = b"n,speed\r\n" + b"".join(b"%d,\"%s\"\r\n" % (i, line.replace(b'"', b'""'))
                                for i, line in enumerate(data.split(b"\n")))
forms = {}
for form, text, options in [("lines", data, []), ("CSV", csv, ["--column", "speed"])]:
    path = os.path.join(work, "speeds-%s.txt" % form)
    with open(path, "wb") as f:
        f.write(text)
    full = subprocess.run([command] + options + [path], check=True, stdout=subprocess.PIPE).stdout
    assert len(full) > (6 << 20), "too little output to interrupt: %d bytes" % len(full)
    forms[form] = (path, text, options, full)
del data, csv

failures = []


def check(name, status, output, signals, full):
    header_end = full.index(b"\n") + 1
    problems = []
    if -status not in signals:
        problems.append("status %r, not one of the signals" % status)
    if len(output) < header_end or output[:header_end] != full[:header_end]:
        problems.append("no header")
    if not output.endswith(b"\n"):
        problems.append("ends inside a row: %r" % output[-60:])
    if output != full[:len(output)]:
        at = next(i for i in range(min(len(output), len(full))) if output[i] != full[i]) \
            if len(output) <= len(full) else len(full)
        problems.append("not a prefix of the whole run's output: differs at byte %d: %r" %
                        (at, output[max(0, at - 40):at + 40]))
    if problems:
        failures.append("%s: %s" % (name, "; ".join(problems)))


def pipe_size(pipe):
    return fcntl.fcntl(pipe.fileno(), 1032)  # F_GETPIPE_SZ


def send(proc, signals):
    for s in signals:
        try:
            proc.send_signal(s)
        except ProcessLookupError:
            pass


def feed(proc, data, at, then):
    """Writes data to the run's standard input; once at bytes are taken,
    calls then(). The run may stop reading: a broken pipe ends the feed."""
    try:
        proc.stdin.write(data[:at])
        proc.stdin.flush()
        then()
        proc.stdin.write(data[at:])
    except (BrokenPipeError, OSError):
        pass
    finally:
        try:
            proc.stdin.close()
        except (BrokenPipeError, OSError):
            pass


for run in range(runs):
    where_name = rng.choice(sorted(placements))
    cpus = placements[where_name]
    signals = [rng.choice(SIGNALS) for _ in range(rng.choice([1, 1, 2, 3]))]
    way = rng.choice(["output pipe", "output file", "-o file"])
    form = rng.choice(sorted(forms))
    source, data, options, full = forms[form]
    name = "run %d (%s, %s, %s, signals %s)" % (run, form, where_name, way,
                                             ",".join(signal.Signals(s).name for s in signals))
    def preexec(cpus=cpus):
        os.sched_setaffinity(0, cpus)
        # As started from a terminal, whatever this test was started from.
        for s in SIGNALS:
            signal.signal(s, signal.SIG_DFL)
    if way == "output pipe":
        proc = subprocess.Popen([command, "--quiet"] + options + [source], stdout=subprocess.PIPE,
                                preexec_fn=preexec)
        # Far enough from the end that the run cannot have written the rest
        # into the pipe and ended before the signal comes.
        at = rng.randrange(1, len(full) - (4 << 20))
        got = bytearray()
        while len(got) < at:
            piece = proc.stdout.read1(at - len(got))
            if not piece:
                break
            got += piece
        send(proc, signals)
        got += proc.stdout.read()
        status = proc.wait()
        check(name, status, bytes(got), signals, full)
        continue
    target = os.path.join(work, "out.csv")
    old = b"an older content\n"
    if way == "-o file":
        with open(target, "wb") as f:
            f.write(old)
        args, out = [command, "--quiet", "-o", target] + options, subprocess.DEVNULL
    else:
        out = open(target, "wb")
        args = [command, "--quiet"] + options
    proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=out, preexec_fn=preexec)
    # More than the pipe holds: the run has taken input, so it has started
    # and catches the signals (one sent before would end it with nothing
    # written, which is right, but shows nothing).
    at = rng.randrange(pipe_size(proc.stdin) + 1, len(data))
    feeder = threading.Thread(target=feed, args=(proc, data, at, lambda: send(proc, signals)))
    feeder.start()
    status = proc.wait()
    feeder.join()
    if way == "-o file":
        with open(target, "rb") as f:
            kept = f.read()
        left = sorted(n for n in os.listdir(work) if not n.startswith("speeds-") and n != "out.csv")
        if -status not in signals:
            failures.append("%s: status %r, not one of the signals" % (name, status))
        if kept != old:
            failures.append("%s: the named file changed: %r" % (name, kept[:80]))
        if left:
            failures.append("%s: left behind: %s" % (name, left))
    else:
        out.close()
        with open(target, "rb") as f:
            check(name, status, f.read(), signals, full)
    os.unlink(target)

# The signal at a known moment: while the run's read takes the bytes of a
# small input from a pipe. The pipe's write end asks for the signal when
# the pipe is read (O_ASYNC, F_SETSIG), so it is due as that read returns,
# before the run has looked at the bytes. What that read took is the run's:
# its output is the header and the rows of every whole line (record) in it,
# what the run to its end gives for those, and nothing of the line cut off.
F_SETSIG = 10
at_read = [
    # form, options, whole lines (records), a line cut off, output way, signal
    ("CSV header alone", ["--column", "speed"], b"n,speed\r\n", b"", "file", signal.SIGHUP),
    ("CSV header, records", ["--column", "speed"], b"n,speed\r\n0,36\r\n1,\"7,2\"\r\n", b"", "file",
     signal.SIGHUP),
    ("CSV header, records, one cut", ["--column", "2"], b"t,speed\n0,36\n1,\"a\nb\"\n", b"2,\"14\n", "file",
     signal.SIGTERM),
    ("CSV header cut", ["--column", "speed"], b"", b"n,spe", "file", signal.SIGINT),
    ("CSV to a pipe", ["--column", "speed"], b"n,speed\r\n0,36\r\n", b"1,7", "pipe", signal.SIGINT),
    ("lines", [], b"36\n72\n", b"", "file", signal.SIGTERM),
    ("lines, one cut", [], b"36\n-1\n", b"12.", "pipe", signal.SIGHUP),
]
for case, options, whole, cut, way, sig in at_read:
    name = "signal %s as the read of %s returns (%s)" % (signal.Signals(sig).name, case, way)
    expected = subprocess.run([command, "--quiet"] + options, input=whole, check=True,
                              stdout=subprocess.PIPE).stdout
    target = os.path.join(work, "out.csv")
    out = open(target, "wb") if way == "file" else subprocess.PIPE
    read_end, write_end = os.pipe()
    proc = subprocess.Popen([command, "--quiet"] + options, stdin=read_end, stdout=out,
                            preexec_fn=lambda: [signal.signal(s, signal.SIG_DFL) for s in SIGNALS])
    os.close(read_end)
    fcntl.fcntl(write_end, fcntl.F_SETOWN, proc.pid)
    fcntl.fcntl(write_end, F_SETSIG, sig)
    fcntl.fcntl(write_end, fcntl.F_SETFL, fcntl.fcntl(write_end, fcntl.F_GETFL) | os.O_ASYNC)
    # Smaller than PIPE_BUF: one write, taken by one read.
    os.write(write_end, whole + cut)
    if way == "file":
        status = proc.wait()
        out.close()
        with open(target, "rb") as f:
            output = f.read()
        os.unlink(target)
    else:
        output = proc.stdout.read()
        proc.stdout.close()
        status = proc.wait()
    os.close(write_end)
    if status != -sig or output != expected:
        failures.append("%s: status %r, output %r, not %r" % (name, status, output[:200], expected[:200]))

# Started with SIGHUP ignored (nohup): the run goes on to its end.
source, data, options, full = forms["lines"]
proc = subprocess.Popen([command, "--quiet"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                        preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
feeder = threading.Thread(target=feed, args=(proc, data, len(data) // 2, lambda: send(proc, [signal.SIGHUP])))
feeder.start()
nohup_output = proc.stdout.read()
feeder.join()
if proc.wait() != 0 or nohup_output != full:
    failures.append("started with SIGHUP ignored: status %r, %d bytes of %d" %
                    (proc.returncode, len(nohup_output), len(full)))

for name in os.listdir(work):
    os.unlink(os.path.join(work, name))
os.rmdir(work)
if failures:
    print("\n".join(failures))
    print("%d of %d interrupted runs FAILED (seed %d)" % (len(failures), runs + len(at_read) + 1, seed))
    sys.exit(1)
print("%d interrupted runs: whole rows, a prefix of the whole run, ended by the signal" %
      (runs + len(at_read) + 1))
