# SPDX-License-Identifier: MIT
# The types of the package eolica, by the kind of input: one speed gives
# Python values, a sequence or a numpy array gives numpy arrays, a pandas
# Series gives pandas objects, a Dask Series gives lazy Dask objects.
# Where pandas has no types of its own (Debian's pandas has none), its
# Series and DataFrame are Any.
# The overloads are tried in order: one speed first (a str is also a
# sequence of str), then the kinds whose types are known, pandas' Series,
# and any other iterable last; mypy's warnings that an earlier overload
# covers a later one are silenced where that order is meant.
from collections.abc import Iterable
from typing import Any, Final, Literal, Protocol, TypedDict, overload

import numpy as np
import numpy.typing as npt
import pandas as pd  # type: ignore[import]
from dask.dataframe.core import DataFrame as _DaskFrame, Series as _DaskSeries

__all__ = [
    "calculate", "power_kw", "energy_day_kwh", "energy_year_kwh", "speed_text",
    "COLUMNS", "VALUE_COLUMNS", "TEXT_COLUMNS", "STATUSES", "MESSAGES", "__version__",
]
__version__: Final[str]

STATUSES: Final[tuple[str, ...]]
MESSAGES: Final[tuple[str, ...]]
VALUE_COLUMNS: Final[tuple[str, str, str]]
TEXT_COLUMNS: Final[tuple[str, str, str]]
COLUMNS: Final[tuple[str, ...]]

# One speed: a text (bytes-like objects in UTF-8), a number, or None.
_Speed = str | bytes | bytearray | memoryview | float | int | np.generic | None
# Several speeds whose kind is known without pandas' types.
_Speeds = list[Any] | tuple[Any, ...] | npt.NDArray[Any]
_Floats = npt.NDArray[np.float64]
_Objects = npt.NDArray[np.object_]
_Threads = int | None

# A pandas Series, told by what a Series has and an array has not; what a
# call gives for it is pandas' own type, Any where pandas has no types.
class _Series(Protocol):
    @property
    def index(self) -> Any: ...
    @property
    def name(self) -> Any: ...

class _Row(TypedDict):
    power_kw: float
    energy_day_kwh: float
    energy_year_kwh: float
    power_text: str
    energy_day_text: str
    energy_year_text: str
    status: str
    message: str

class _ValuesRow(TypedDict):
    power_kw: float
    energy_day_kwh: float
    energy_year_kwh: float
    status: str

class _Columns(TypedDict):
    power_kw: _Floats
    energy_day_kwh: _Floats
    energy_year_kwh: _Floats
    power_text: _Objects
    energy_day_text: _Objects
    energy_year_text: _Objects
    status: _Objects
    message: _Objects

class _ValueColumns(TypedDict):
    power_kw: _Floats
    energy_day_kwh: _Floats
    energy_year_kwh: _Floats
    status: _Objects

def speed_text(speed: _Speed) -> str: ...

# The three value calls share one shape of signature.
@overload
def power_kw(speeds: _Speed, *, threads: _Threads = ...) -> float: ...  # type: ignore[misc]
@overload
def power_kw(speeds: _DaskSeries, *, threads: _Threads = ...) -> _DaskSeries: ...  # type: ignore[misc]
@overload
def power_kw(speeds: _Speeds, *, threads: _Threads = ...) -> _Floats: ...
@overload
def power_kw(speeds: _Series, *, threads: _Threads = ...) -> pd.Series: ...
@overload
def power_kw(speeds: Iterable[_Speed], *, threads: _Threads = ...) -> _Floats: ...
@overload
def energy_day_kwh(speeds: _Speed, *, threads: _Threads = ...) -> float: ...  # type: ignore[misc]
@overload
def energy_day_kwh(speeds: _DaskSeries, *, threads: _Threads = ...) -> _DaskSeries: ...  # type: ignore[misc]
@overload
def energy_day_kwh(speeds: _Speeds, *, threads: _Threads = ...) -> _Floats: ...
@overload
def energy_day_kwh(speeds: _Series, *, threads: _Threads = ...) -> pd.Series: ...
@overload
def energy_day_kwh(speeds: Iterable[_Speed], *, threads: _Threads = ...) -> _Floats: ...
@overload
def energy_year_kwh(speeds: _Speed, *, threads: _Threads = ...) -> float: ...  # type: ignore[misc]
@overload
def energy_year_kwh(speeds: _DaskSeries, *, threads: _Threads = ...) -> _DaskSeries: ...  # type: ignore[misc]
@overload
def energy_year_kwh(speeds: _Speeds, *, threads: _Threads = ...) -> _Floats: ...
@overload
def energy_year_kwh(speeds: _Series, *, threads: _Threads = ...) -> pd.Series: ...
@overload
def energy_year_kwh(speeds: Iterable[_Speed], *, threads: _Threads = ...) -> _Floats: ...

# calculate: every column (texts=True, the default) or the values and the
# status alone (texts=False), for each kind of input.
@overload
def calculate(speeds: _Speed, *, texts: Literal[True] = ..., threads: _Threads = ...) -> _Row: ...  # type: ignore[misc]
@overload
def calculate(speeds: _Speed, *, texts: Literal[False], threads: _Threads = ...) -> _ValuesRow: ...  # type: ignore[misc]
@overload
def calculate(speeds: _Speed, *, texts: bool, threads: _Threads = ...) -> _Row | _ValuesRow: ...  # type: ignore[misc]
@overload
def calculate(speeds: _DaskSeries, *, texts: bool = ..., threads: _Threads = ...) -> _DaskFrame: ...  # type: ignore[misc]
@overload
def calculate(speeds: _Speeds, *, texts: Literal[True] = ..., threads: _Threads = ...) -> _Columns: ...
@overload
def calculate(speeds: _Speeds, *, texts: Literal[False], threads: _Threads = ...) -> _ValueColumns: ...
@overload
def calculate(speeds: _Speeds, *, texts: bool, threads: _Threads = ...) -> _Columns | _ValueColumns: ...  # type: ignore[misc]
@overload
def calculate(speeds: _Series, *, texts: bool = ..., threads: _Threads = ...) -> pd.DataFrame: ...
@overload
def calculate(speeds: Iterable[_Speed], *, texts: Literal[True] = ...,
              threads: _Threads = ...) -> _Columns: ...
@overload
def calculate(speeds: Iterable[_Speed], *, texts: Literal[False],
              threads: _Threads = ...) -> _ValueColumns: ...
@overload
def calculate(speeds: Iterable[_Speed], *, texts: bool,
              threads: _Threads = ...) -> _Columns | _ValueColumns: ...
