#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a command once and shows the processor time of each of its threads.

Usage: python3 bench/thread-times.py INPUT OUTPUT COMMAND [ARGS...]
Standard input comes from INPUT, standard output goes to OUTPUT. The times
are sampled from /proc (Linux) every 20 ms until the command ends, so a
thread's figure is its time at its last sample. On a machine busy with other
work the wall time says little, but the threads' own times do not depend on
the load: the largest of them is about what the run would take on as many
idle cores as it has busy threads.

Example:
  python3 bench/thread-times.py speeds-1m.txt /dev/null build-bench/batch/eolica-batch
  wall 0.63 s, exit 0, 3 threads: 0.25, 0.23, 0.01 s; total 0.49 s
"""
import os
import subprocess
import sys
import time


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.split("\n\n")[1])
    tick = os.sysconf("SC_CLK_TCK")
    with open(sys.argv[1], "rb") as stdin, open(sys.argv[2], "wb") as stdout:
        start = time.monotonic()
        process = subprocess.Popen(sys.argv[3:], stdin=stdin, stdout=stdout)
        seconds = {}
        while process.poll() is None:
            try:
                tasks = os.listdir(f"/proc/{process.pid}/task")
            except OSError:
                tasks = []
            for tid in tasks:
                try:
                    with open(f"/proc/{process.pid}/task/{tid}/stat") as stat:
                        # Fields after the command name: utime and stime are the 12th and 13th.
                        fields = stat.read().rsplit(")", 1)[1].split()
                    seconds[tid] = (int(fields[11]) + int(fields[12])) / tick
                except (OSError, IndexError, ValueError):
                    pass
            time.sleep(0.02)
        wall = time.monotonic() - start
    times = sorted(seconds.values(), reverse=True)
    print(f"wall {wall:.2f} s, exit {process.returncode}, {len(times)} threads: "
          + ", ".join(f"{t:.2f}" for t in times) + f" s; total {sum(times):.2f} s")


if __name__ == "__main__":
    main()
