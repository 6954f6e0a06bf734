# SPDX-License-Identifier: MIT
"""eolica on Dask against eolica-batch, on one file of speeds, wall time on
the same processors: eolica-batch on the file, and a local cluster of two
worker processes reading it with the documented CSV line and computing the
values only (calculate(texts=False)) back to this process. Checks that the
statuses are eolica-batch's on every row.

    taskset -c 2,3 python3 bench/python-dask-csv.py EOLICA_BATCH [ROWS] [RUNS]

Run under taskset: eolica-batch, the workers and this process share the
processors it names. The cluster's start is not counted."""
import csv
import io
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

import dask.dataframe as dd
import numpy as np
import pandas as pd
from dask.distributed import Client, LocalCluster

import eolica

NA_WORDS = ["NA", "nan", "null", "N/A", "NaN", "NULL", "n/a", "#N/A", "<NA>", "-nan"]


def speed_file(path, rows):
    """Mostly distinct speeds as a logger writes them, with NA words, blank
    lines and junk among them."""
    rng = random.Random(20261218)
    with open(path, "w", newline="\n") as f:
        for _ in range(rows):
            draw = rng.random()
            if draw < 0.001:
                f.write(rng.choice(NA_WORDS))
            elif draw < 0.002:
                pass
            elif draw < 0.003:
                f.write(rng.choice(["7,5", "abc", "1e20", "7.5e13", " 36"]))
            else:
                f.write(f"{rng.uniform(0, 150):.{rng.randrange(1, 4)}f}")
            f.write("\n")


def batch_run(command, path):
    start = time.perf_counter()
    done = subprocess.run([command, "--quiet", path], stdout=subprocess.PIPE, check=True)
    return time.perf_counter() - start, done.stdout


def dask_run(client, path):
    start = time.perf_counter()
    speeds = dd.read_csv(path, header=None, names=["speed"], sep="\x1f", quoting=csv.QUOTE_NONE, dtype=str,
                         na_filter=False, skip_blank_lines=False, encoding_errors="replace")["speed"]
    got = client.compute(eolica.calculate(speeds, texts=False)).result()
    return time.perf_counter() - start, got


def main():
    command = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 3_000_000
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    processors = sorted(os.sched_getaffinity(0))
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "speeds.txt")
        speed_file(path, rows)
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                          dashboard_address=None) as cluster, Client(cluster) as client:
            dask_run(client, path)  # the workers import eolica and pandas once
            batch_times, dask_times = [], []
            for _ in range(runs):  # interleaved
                seconds, output = batch_run(command, path)
                batch_times.append(seconds)
                seconds, got = dask_run(client, path)
                dask_times.append(seconds)
        # The status column, last of the values-only result, is named as
        # eolica-batch's.
        status = got.columns[-1]
        expected = pd.read_csv(io.BytesIO(output), dtype=str, na_filter=False)[status]
        assert len(got) == len(expected) == rows, (len(got), len(expected), rows)
        differ = int((got[status].astype(str).to_numpy() != expected.to_numpy()).sum())
        nan_rows = int(np.isnan(got.iloc[:, 0].to_numpy()).sum())
    batch, dask = statistics.median(batch_times), statistics.median(dask_times)
    print(f"{rows} rows, processors {processors}, median of {runs} interleaved runs")
    print(f"eolica-batch --quiet:                  {batch:.3f} s wall")
    print(f"Dask, 2 workers, calculate(texts=False): {dask:.3f} s wall ({dask / batch:.2f}x)")
    print(f"statuses differing from eolica-batch: {differ}; rows without a power: {nan_rows}")


if __name__ == "__main__":
    main()
