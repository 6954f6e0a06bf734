#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Python module against eolica-batch on one processor: the processor
time of each kind of call on a million speeds, against eolica-batch's on the
same lines (the whole process, reading and writing its CSV); the peak memory
a values-only call adds, against its result arrays; and how often another
Python thread gets to run while a call computes.

Two inputs: a million mostly distinct texts (decimals with four places, no
two alike), and the benchmark's typical texts (integers, one and two
decimals, exponents, a leading blank with a trailing point; 20,000
distinct, repeated). Each side runs once to warm up, then RUNS times, the
sides in turns; the figures are medians of the processor time (user and
system, of this process or of the eolica-batch child).

Usage: python3 bench/python-module.py EOLICA_BATCH [RUNS] [ROWS]
with PYTHONPATH naming the built package's folder (<build>/python).
bench/run-python-benchmark.sh builds both and runs it on processor 0."""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import numpy as np
import pandas as pd

import eolica


def typical_speeds(count):
    """Deterministic typical texts: integers, one and two decimals,
    exponents, a leading blank with a trailing point."""
    texts = []
    for i in range(count):
        k, form = (i * 7919) % 20000, i % 5
        if form == 0:
            texts.append(f"{k % 200}")
        elif form == 1:
            texts.append(f"{k % 150}.{k % 10}")
        elif form == 2:
            texts.append(f"{k % 180}.{k % 100:02d}")
        elif form == 3:
            texts.append(f"{k % 20}e{k % 2}")
        else:
            texts.append(f" {k % 120}.")
    return texts


def distinct_speeds(count):
    """Deterministic texts, no two alike: i × 7919 modulo a prime above the
    count, over 5000, with four decimal places less their trailing zeros
    (0 to 200 km/h)."""
    prime = 1_000_003 if count < 1_000_003 else 10_000_019
    return [f"{(i * 7919 % prime) / 5000:.4f}".rstrip("0").rstrip(".") for i in range(count)]


def processor_seconds():
    """User and system time of this process and its ended children."""
    own = resource.getrusage(resource.RUSAGE_SELF)
    children = resource.getrusage(resource.RUSAGE_CHILDREN)
    return own.ru_utime + own.ru_stime + children.ru_utime + children.ru_stime


def interleaved_medians(sides, runs):
    """The median processor time of each side, the sides run in turns after
    one warm-up each. A side's result is dropped before the next runs."""
    for run in sides.values():
        run()
    times = {name: [] for name in sides}
    for _ in range(runs):
        for name, run in sides.items():
            before = processor_seconds()
            result = run()
            times[name].append(processor_seconds() - before)
            del result
    return {name: statistics.median(values) for name, values in times.items()}


def status_kib(field):
    with open("/proc/self/status", encoding="ascii") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"no {field} in /proc/self/status")


def peak_memory_ratio(call):
    """The peak resident memory a call adds, over the bytes of its result
    arrays (Linux: the peak is reset first through /proc/self/clear_refs)."""
    with open("/proc/self/clear_refs", "w", encoding="ascii") as clear:
        clear.write("5")
    before = status_kib("VmRSS")
    result = call()
    added = (status_kib("VmHWM") - before) * 1024
    arrays = result.values() if isinstance(result, dict) else [result]
    result_bytes = sum(np.asarray(column).nbytes for column in arrays)
    return added / result_bytes, added, result_bytes


def ticks_per_second(during=None, seconds=1.0):
    """How often a thread that sleeps a millisecond at a time gets to run:
    idle, or while during() runs on this thread."""
    ticks, stop = [0], threading.Event()

    def tick():
        while not stop.is_set():
            time.sleep(0.001)
            ticks[0] += 1

    thread = threading.Thread(target=tick)
    thread.start()
    start = time.perf_counter()
    if during is None:
        time.sleep(seconds)
    else:
        during()
    took = time.perf_counter() - start
    stop.set()
    thread.join()
    return ticks[0] / took, took


# The values-only calls whose peak memory is measured, by name.
PEAK_CALLS = {
    "power_kw(float64 array)": lambda texts, floats: eolica.power_kw(floats, threads=1),
    "calculate(float64 array, texts=False)": lambda texts, floats: eolica.calculate(floats, texts=False,
                                                                                   threads=1),
    "power_kw(list of str)": lambda texts, floats: eolica.power_kw(texts, threads=1),
    "calculate(list of str, texts=False)": lambda texts, floats: eolica.calculate(texts, texts=False,
                                                                                 threads=1),
}


def main():
    if sys.argv[1] == "--peak":
        texts = distinct_speeds(int(sys.argv[3]))
        floats = np.array([float(t) for t in texts])
        ratio, added, result_bytes = peak_memory_ratio(lambda: PEAK_CALLS[sys.argv[2]](texts, floats))
        print(ratio, added, result_bytes)
        return
    batch = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1_000_000
    print(f"{count} rows a call, median of {runs} interleaved runs, processors allowed: "
          f"{sorted(os.sched_getaffinity(0))}, load average {os.getloadavg()[0]:.1f}\n")
    print("| input | side | processor s | / eolica-batch |")
    print("|---|---|---:|---:|")
    for label, texts in (("mostly distinct", distinct_speeds(count)), ("typical", typical_speeds(count))):
        floats = np.array([float(t) for t in texts])
        series = pd.Series(texts)
        with tempfile.NamedTemporaryFile("wb", suffix=".txt") as lines:
            lines.write("".join(t + "\n" for t in texts).encode())
            lines.flush()

            def run_batch():
                with open(lines.name, "rb") as stdin:
                    subprocess.run([batch, "--quiet"], stdin=stdin, stdout=subprocess.DEVNULL, check=True)

            # The module's rows are eolica-batch's rows.
            with open(lines.name, "rb") as stdin:
                out = subprocess.run([batch, "--quiet"], stdin=stdin, stdout=subprocess.PIPE,
                                     check=True).stdout.decode().splitlines()[1:1001]
            first = eolica.calculate(texts[:1000], threads=1)
            assert [r.split(",")[1] for r in out] == [t.lstrip() for t in first[eolica.TEXT_COLUMNS[0]]]

            sides = {
                "eolica-batch, the whole process": run_batch,
                "power_kw(float64 array)": lambda: eolica.power_kw(floats, threads=1),
                "calculate(float64 array, texts=False)": lambda: eolica.calculate(floats, texts=False, threads=1),
                "power_kw(list of str)": lambda: eolica.power_kw(texts, threads=1),
                "calculate(list of str, texts=False)": lambda: eolica.calculate(texts, texts=False, threads=1),
                "calculate(list of str), every column": lambda: eolica.calculate(texts, threads=1),
                "calculate(Series) to a DataFrame": lambda: eolica.calculate(series, threads=1),
            }
            medians = interleaved_medians(sides, runs)
        base = medians["eolica-batch, the whole process"]
        for name, seconds in medians.items():
            print(f"| {label} | {name} | {seconds:.3f} | {seconds / base:.2f} |")

    print("\n| values-only call, mostly distinct | added peak / result arrays | added MiB | result MiB |")
    print("|---|---:|---:|---:|")
    for name in PEAK_CALLS:
        # Each in a fresh process, whose memory no earlier call has left free.
        done = subprocess.run([sys.executable, __file__, "--peak", name, str(count)], check=True,
                              stdout=subprocess.PIPE, text=True)
        ratio, added, result_bytes = (float(x) for x in done.stdout.split())
        print(f"| {name} | {ratio:.2f} | {added / 2**20:.1f} | {result_bytes / 2**20:.1f} |")

    texts = distinct_speeds(count)
    floats = np.array([float(t) for t in texts])
    idle, _ = ticks_per_second()
    big = np.tile(floats, 20)
    during, took = ticks_per_second(lambda: eolica.power_kw(big, threads=1))
    print(f"\nAnother thread sleeping 1 ms at a time: {idle:.0f} ticks/s idle, {during:.0f} ticks/s "
          f"during a {took:.1f} s power_kw call on {len(big):,} float64 ({during / idle:.2f} of idle)")


if __name__ == "__main__":
    main()
