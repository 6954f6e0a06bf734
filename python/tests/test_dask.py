# SPDX-License-Identifier: MIT
"""eolica on Dask, on a local cluster of two worker processes: the
documented example (map_partitions calling eolica.calculate), a Dask Series
given to the calls, and speed files read with the documented CSV line, each
giving the rows of eolica-batch on the same speeds."""
import csv
import os
import threading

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


def read_speed_files(paths, blocksize=None):
    """The documented line for files of one speed per line, as eolica-batch
    reads them: every line one text, NA words and blank lines included."""
    return dd.read_csv(paths, header=None, names=["speed"], sep="\x1f", quoting=csv.QUOTE_NONE, dtype=str,
                       na_filter=False, skip_blank_lines=False, encoding_errors="replace",
                       blocksize=blocksize)["speed"]


def assert_rows_of_batch(got, rows, lines):
    """Values-only results against eolica-batch's rows: the same statuses,
    NaN where it writes no figure, and the values of the full call."""
    assert got.status.astype(str).tolist() == [row["status"] for row in rows]
    full = eolica.calculate(lines)
    for name, column in zip(eolica.VALUE_COLUMNS, ("power_kw", "energy_day_kwh", "energy_year_kwh")):
        values = got[name].to_numpy()
        assert np.isnan(values).tolist() == [row[column] == "" for row in rows], name
        assert values.tobytes() == full[name].tobytes(), name


def test_the_batch_commands_speed_files_read_with_the_documented_line_give_its_rows(client, batch_data,
                                                                                     run_batch):
    paths = [batch_data / "varied.txt", batch_data / "speeds.txt"]
    lines = [line for path in paths for line in speed_lines(path)]
    # Small blocks: several partitions a file, each computed in a worker.
    speeds = read_speed_files([str(path) for path in paths], blocksize=4096)
    assert speeds.npartitions > 4
    results = eolica.calculate(speeds, texts=False)
    got = client.compute(results).result()
    assert len(got) == len(lines)
    assert_rows_of_batch(got, run_batch(lines), lines)
    # The texts the files hold, read back as they are.
    assert client.compute(speeds).result().tolist() == [line.decode("utf-8", "replace") for line in lines]


# The words pandas reads as missing by default, and a few speeds and junk
# lines about them; blank lines and bytes that are not UTF-8 too.
NA_WORDS = [b"NA", b"nan", b"null", b"N/A", b"NaN", b"-nan", b"NULL", b"n/a", b"#N/A", b"<NA>", b"#NA",
            b"-1.#IND", b"1.#QNAN", b"#N/A N/A", b"None"]
OTHERS = [b"36", b"72.5", b"", b" 1e2", b"7.5e13", b"1e20", b"-1", b"abc", b"3\xff6", b"\"36\"", b"'=1"]


@pytest.fixture(scope="module")
def na_word_file(tmp_path_factory):
    lines = [(NA_WORDS + OTHERS)[(i * 7) % len(NA_WORDS + OTHERS)] for i in range(6000)] + [b""]
    path = tmp_path_factory.mktemp("speeds") / "speeds.txt"
    path.write_bytes(b"".join(line + b"\n" for line in lines))
    return path, lines


def test_na_words_and_blank_lines_stay_texts_on_the_documented_line(client, na_word_file, run_batch):
    path, lines = na_word_file
    speeds = read_speed_files(str(path), blocksize=4096)
    assert speeds.npartitions > 2
    got = client.compute(eolica.calculate(speeds, texts=False)).result()
    rows = run_batch(lines)
    assert len(got) == len(rows) == len(lines)
    assert_rows_of_batch(got, rows, lines)
    statuses = got.status.astype(str)
    assert (statuses[[line in NA_WORDS for line in lines]] == "malformed").all()
    assert (statuses[[line == b"" for line in lines]] == "empty").all()
    # The fault the documented line avoids: by default the NA words become
    # missing values, read as empty speeds, and blank lines are dropped.
    naive = dd.read_csv(str(path), header=None, names=["speed"], sep="\x1f", dtype=str,
                        encoding_errors="replace")["speed"]
    naive_statuses = client.compute(eolica.calculate(naive, texts=False)).result().status
    assert len(naive_statuses) < len(lines) or (naive_statuses != statuses).any()


def test_a_dask_series_gives_lazy_results_with_their_metadata(client, batch_data):
    lines = speed_lines(batch_data / "varied.txt")
    series = pd.Series([line.decode() for line in lines], index=pd.RangeIndex(5, 5 + len(lines), name="n"),
                       name="speed")
    speeds = dd.from_pandas(series, npartitions=3)
    calls = {
        "power_kw": (eolica.power_kw, {}),
        "energy_day_kwh": (eolica.energy_day_kwh, {}),
        "energy_year_kwh": (eolica.energy_year_kwh, {}),
        "values": (eolica.calculate, {"texts": False}),
        "full": (eolica.calculate, {}),
    }
    for name, (call, keywords) in calls.items():
        lazy = call(speeds, **keywords)
        expected = call(series, **keywords)
        assert isinstance(lazy, (dd.Series, dd.DataFrame)), name
        # The metadata is the result's own: no computing to learn it.
        empty = call(series.iloc[:0], **keywords)
        if isinstance(empty, pd.DataFrame):
            pd.testing.assert_frame_equal(lazy._meta, empty)
        else:
            pd.testing.assert_series_equal(lazy._meta, empty)
        got = client.compute(lazy).result()
        if isinstance(expected, pd.DataFrame):
            pd.testing.assert_frame_equal(got, expected)
        else:
            pd.testing.assert_series_equal(got, expected)
        assert got.index.equals(series.index), name


def test_a_whole_dask_data_frame_is_refused_with_what_to_pass(client):
    frame = dd.from_pandas(pd.DataFrame({"speed": ["36", "72"], "site": ["a", "b"]}), npartitions=1)
    for call in (eolica.calculate, eolica.power_kw):
        with pytest.raises(TypeError, match=r'not a Dask DataFrame: pass one column of it, e\.g\. ddf\["speed"\]'):
            call(frame)
    # map_partitions hands each partition over, a pandas DataFrame: Dask
    # reports the refusal when it learns the metadata, or the worker when
    # the metadata is given.
    with pytest.raises(ValueError, match=r'not a DataFrame: pass one column of it, e\.g\. df\["speed"\]'):
        frame.map_partitions(eolica.calculate)
    lazy = frame.map_partitions(eolica.calculate, meta=eolica.calculate(pd.Series([], dtype=object)))
    with pytest.raises(TypeError, match=r'not a DataFrame: pass one column of it, e\.g\. df\["speed"\]'):
        client.compute(lazy).result()
    # The documented way, the column, works.
    got = client.compute(frame["speed"].map_partitions(eolica.calculate, meta=lazy._meta)).result()
    assert got.status.astype(str).tolist() == ["ok", "ok"]


def threads_asked(speeds, threads=None):
    """The thread count eolica asks of its extension for a call, with
    the extension's calls wrapped to record it."""
    asked = []
    calls = {name: getattr(eolica._core, name) for name in ("calculate_array", "calculate_objects")}

    def recording(call):
        def record(*arguments, **keywords):
            asked.append(arguments[1])
            return call(*arguments, **keywords)
        return record

    try:
        for name, call in calls.items():
            setattr(eolica._core, name, recording(call))
        if threads is None:
            eolica.power_kw(speeds)
        else:
            eolica.power_kw(speeds, threads=threads)
    finally:
        for name, call in calls.items():
            setattr(eolica._core, name, call)
    return asked


def test_inside_a_worker_a_call_uses_one_thread_unless_told(client):
    # A large input may be taken in parts, one call of the extension each.
    speeds = np.array(["36"] * 100_000)
    assert set(client.submit(threads_asked, speeds, pure=False).result()) == {1}
    assert set(client.submit(threads_asked, speeds.tolist(), pure=False).result()) == {1}
    assert set(client.submit(threads_asked, speeds, 3, pure=False).result()) == {3}
    # Here, outside the workers, and in a thread of this process: every
    # processor (0).
    assert set(threads_asked(speeds)) == {0}
    outside = []
    thread = threading.Thread(target=lambda: outside.extend(threads_asked(speeds)))
    thread.start()
    thread.join()
    assert set(outside) == {0}
