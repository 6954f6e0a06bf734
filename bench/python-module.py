#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Python module against eolica-batch and a plain numpy formula, on one
processor: rows per second of eolica.calculate on a million speed texts
(the whole call, with the results turned into numpy arrays), of
eolica-batch on the same million lines (the whole process, reading and
writing its CSV), and of the power, day and year in double precision with
numpy. Prints a Markdown table of median wall and processor (user and
system) times; the ratios are side / eolica-batch (below 1.00: faster).

Usage: python3 bench/python-module.py EOLICA_BATCH [RUNS] [ROWS]
with PYTHONPATH naming the built package's folder (<build>/python).
bench/run-python-benchmark.sh builds both and runs it on processor 0."""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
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


def processor_seconds():
    """User and system time of this process and its ended children."""
    own = resource.getrusage(resource.RUSAGE_SELF)
    children = resource.getrusage(resource.RUSAGE_CHILDREN)
    return own.ru_utime + own.ru_stime + children.ru_utime + children.ru_stime


def median_seconds(run, runs):
    """Median wall time and median processor time of runs of run()."""
    run()  # warm-up
    walls, cpus = [], []
    for _ in range(runs):
        cpu = processor_seconds()
        start = time.perf_counter()
        run()
        walls.append(time.perf_counter() - start)
        cpus.append(processor_seconds() - cpu)
    return statistics.median(walls), statistics.median(cpus)


def numpy_formula(speeds):
    v = speeds / 3.6
    power = 0.0005 * v * v * v
    day = power * 24
    return power, day, day * 365


def main():
    batch = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1_000_000
    texts = typical_speeds(count)
    text_array = np.array(texts)
    floats = np.array(texts, dtype=np.float64)
    series = pd.Series(texts)

    with tempfile.NamedTemporaryFile("wb", suffix=".txt") as lines:
        lines.write("".join(t + "\n" for t in texts).encode())
        lines.flush()

        def run_batch():
            with open(lines.name, "rb") as stdin:
                subprocess.run([batch, "--quiet"], stdin=stdin, stdout=subprocess.DEVNULL, check=True)

        # The module's rows are eolica-batch's rows.
        first = eolica.calculate(texts[:1000], threads=1)
        with open(lines.name, "rb") as stdin:
            out = subprocess.run([batch, "--quiet"], stdin=stdin, stdout=subprocess.PIPE, check=True).stdout
        rows = out.decode().splitlines()[1:1001]
        assert [r.split(",")[1] for r in rows] == [t.lstrip() for t in first[eolica.TEXT_COLUMNS[0]]]

        results = [
            ("eolica-batch, the whole process", median_seconds(run_batch, runs)),
            ("eolica.calculate(list of str)", median_seconds(lambda: eolica.calculate(texts, threads=1), runs)),
            ("eolica.calculate(numpy str array)", median_seconds(lambda: eolica.calculate(text_array, threads=1), runs)),
            ("eolica.calculate(Series) to DataFrame", median_seconds(lambda: eolica.calculate(series, threads=1), runs)),
            ("eolica.calculate(float64 array)", median_seconds(lambda: eolica.calculate(floats, threads=1), runs)),
            ("numpy: texts to float64, then the formula",
             median_seconds(lambda: numpy_formula(np.array(texts, dtype=np.float64)), runs)),
            ("numpy: the formula on float64", median_seconds(lambda: numpy_formula(floats), runs)),
        ]
    batch_wall, batch_cpu = results[0][1]
    print(f"{count} typical speeds, median of {runs} runs, processors allowed: "
          f"{sorted(os.sched_getaffinity(0))}\n")
    print("| side | wall s | rows/s | / eolica-batch | processor s | / eolica-batch |")
    print("|---|---:|---:|---:|---:|---:|")
    for name, (wall, cpu) in results:
        print(f"| {name} | {wall:.3f} | {count / wall / 1e6:.2f} M | {wall / batch_wall:.2f} | "
              f"{cpu:.3f} | {cpu / batch_cpu:.2f} |")

if __name__ == "__main__":
    main()
