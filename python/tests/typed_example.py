# SPDX-License-Identifier: MIT
"""Every call of eolica as a typed program uses it: checked by mypy against
the package's types (test_types.py), and run, so that the types it states
are the ones the calls give.

The uses the types must refuse are in refused(), never run: each has a
"type: ignore" that mypy's warn_unused_ignores turns into an error when the
types let it through, for example when a call's result has become Any."""
from typing import Any

import dask
import dask.dataframe as dd
import numpy as np
import numpy.typing as npt
import pandas as pd  # type: ignore[import]

import eolica

# One speed: Python values.
power: float = eolica.power_kw("36")
day: float = eolica.energy_day_kwh(36.0)
year: float = eolica.energy_year_kwh(b"36")
assert (power, day, year) == (0.5, 12.0, 4380.0)

row = eolica.calculate("7.5e13")
text: str = row["power_text"]
status: str = row["status"]
stored: float = row["energy_day_kwh"]
assert (text, status) == (" 4.5E+0036", "overflow")

values = eolica.calculate(72, texts=False)
assert values["power_kw"] == 4.0 and values["status"] == "ok"

texts_or_not: bool = len(row) > 3
either = eolica.calculate(None, texts=texts_or_not)
assert either["status"] == "empty"

spoken: str = eolica.speed_text(0.1)
assert spoken == "0.1"

# Sequences and arrays: numpy arrays of the input's shape.
grid: npt.NDArray[np.float64] = eolica.power_kw(np.array([["36", "72"], ["", "7,5"]]))
assert grid.shape == (2, 2)
listed: npt.NDArray[np.float64] = eolica.energy_year_kwh(["36", "72"])
assert listed.tolist() == [4380.0, 35040.0]
from_tuple: npt.NDArray[np.float64] = eolica.energy_day_kwh(("36",))
from_iterator: npt.NDArray[np.float64] = eolica.power_kw(iter(["36"]))

columns = eolica.calculate(["36", "1e20"])
statuses: npt.NDArray[np.object_] = columns["status"]
texts: npt.NDArray[np.object_] = columns["energy_year_text"]
assert statuses.tolist() == ["ok", "overflow"] and texts.tolist() == ["4380.00", ""]
value_columns = eolica.calculate(np.array([36.0, 72.0]), texts=False)
years: npt.NDArray[np.float64] = value_columns["energy_year_kwh"]
assert years.tolist() == [4380.0, 35040.0]
threads: npt.NDArray[np.float64] = eolica.power_kw(["36"] * 10, threads=2)

# pandas: Series and DataFrames with the Series' index.
speeds = pd.Series(["36", "72", "7,5"], index=["a", "b", "c"], name="speed")
series = eolica.power_kw(speeds)
assert series.name == "power_kw" and list(series.index) == ["a", "b", "c"]
frame = eolica.calculate(speeds, texts=False)
assert list(frame.columns) == [*eolica.VALUE_COLUMNS, "status"]
full_frame = eolica.calculate(speeds)
assert list(full_frame.columns) == list(eolica.COLUMNS)

# Dask: lazy objects with their metadata, computed here on one thread.
lazy_speeds: dd.Series = dd.from_pandas(speeds.to_frame(), npartitions=2)["speed"]
lazy_power: dd.Series = eolica.energy_day_kwh(lazy_speeds)
lazy_frame: dd.DataFrame = eolica.calculate(lazy_speeds, texts=False)
with dask.config.set(scheduler="sync"):
    computed: Any = lazy_power.compute()
    assert computed.tolist()[:2] == [12.0, 96.0]
    assert lazy_frame.compute().status.astype(str).tolist() == ["ok", "ok", "malformed"]

# The names of the package.
names: tuple[str, ...] = eolica.COLUMNS
words: tuple[str, ...] = eolica.STATUSES + eolica.MESSAGES
first_value: str = eolica.VALUE_COLUMNS[0]
first_text: str = eolica.TEXT_COLUMNS[0]
version: str = eolica.__version__
assert set(eolica.__all__) >= {"calculate", "power_kw", "MESSAGES", "VALUE_COLUMNS", "TEXT_COLUMNS"}


def refused() -> None:
    """What the types refuse; never run."""
    row = eolica.calculate("7.5e13")
    values = eolica.calculate(72, texts=False)
    value_columns = eolica.calculate(np.array([36.0]), texts=False)
    lazy_speeds: dd.Series = dd.from_pandas(pd.DataFrame({"speed": ["36"]}), npartitions=1)["speed"]
    wrong_power: str = eolica.power_kw("36")  # type: ignore[assignment]
    row["power"]  # type: ignore[typeddict-item]
    values["power_text"]  # type: ignore[typeddict-item]
    eolica.speed_text(["36"])  # type: ignore[arg-type]
    wrong_grid: float = eolica.power_kw(["36"])  # type: ignore[assignment]
    value_columns["message"]  # type: ignore[typeddict-item]
    eolica.power_kw(["36"], threads="2")  # type: ignore[call-overload]
    wrong_lazy: dd.DataFrame = eolica.power_kw(lazy_speeds)  # type: ignore[assignment]
    eolica.STATUSES = ()  # type: ignore[misc]
