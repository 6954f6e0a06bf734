# SPDX-License-Identifier: MIT
"""The documented Dask example: a data frame of speeds in several
partitions, map_partitions calling eolica.calculate on a local cluster of
worker processes, gives the rows of eolica-batch on the same speeds."""
import os

import dask.dataframe as dd
import numpy as np
import pandas as pd
import pytest
from dask.distributed import Client, LocalCluster

import eolica
from conftest import speed_lines


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        yield client


def test_partitions_on_worker_processes_give_the_batch_commands_rows(client, batch_data, run_batch):
    lines = speed_lines(batch_data / "varied.txt") + speed_lines(batch_data / "speeds.txt")
    speeds = pd.Series(lines, index=pd.RangeIndex(1000, 1000 + len(lines), name="line"))
    frame = dd.from_pandas(speeds, npartitions=4)
    results = frame.map_partitions(eolica.calculate, meta=eolica.calculate(speeds.iloc[:0]))
    got = client.compute(results).result()

    # Computed in the workers' processes, not here.
    workers = client.run(os.getpid)
    assert len(workers) == 2 and os.getpid() not in workers.values()

    assert got.index.equals(speeds.index)
    rows = run_batch(lines)
    expected = pd.DataFrame(rows, index=speeds.index)
    for text, batch_column in zip(eolica.TEXT_COLUMNS, ("power_kw", "energy_day_kwh", "energy_year_kwh")):
        # The batch command writes the scientific form without its leading blank.
        pd.testing.assert_series_equal(got[text].str.lstrip(" "), expected[batch_column], check_names=False)
    pd.testing.assert_series_equal(got.status.astype(str), expected.status, check_names=False)
    pd.testing.assert_series_equal(got.message, expected.message, check_names=False)
    # The values travel back from the workers to the bit.
    pd.testing.assert_frame_equal(got, eolica.calculate(speeds))
    assert np.isfinite(got.power_kw).sum() == (expected.power_kw != "").sum()
