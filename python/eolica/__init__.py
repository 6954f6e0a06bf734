# SPDX-License-Identifier: MIT
"""The wind energy calculation of eolica on texts, arrays and data frames.

Each call gives back the type it was given: a float for one speed, a numpy
array of the same shape for an array, a pandas Series or DataFrame with the
same index for a Series, and a lazy Dask object for a Dask Series.

``power_kw(x)``, ``energy_day_kwh(x)`` and ``energy_year_kwh(x)`` give one
stored value per speed, in km/h; NaN where the press of "calcola" did not
get that far. ``calculate(x)`` gives every column of one press: the three
values, their texts as the calculator shows them, the status and the
message; ``calculate(x, texts=False)`` the three values and the status
alone. Every figure is the calculator's to the bit.

>>> power_kw("36"), energy_year_kwh(["36", "72"])
(0.5, array([ 4380., 35040.]))
>>> r = calculate("36")
>>> r["power_kw"], r["energy_year_text"], r["status"]
(0.5, '4380.00', 'ok')
"""

import collections.abc
import sys

import numpy as np

from . import _core

__all__ = [
    "calculate", "power_kw", "energy_day_kwh", "energy_year_kwh", "speed_text",
    "COLUMNS", "VALUE_COLUMNS", "TEXT_COLUMNS", "STATUSES", "MESSAGES", "__version__",
]
__version__ = _core.__version__

# The words, messages and column names are the calculation's own tables'.
#: The status words, in the order of the status column's categories.
STATUSES = _core.STATUSES
#: The message of each status, in the same order ("" for "ok").
MESSAGES = _core.MESSAGES
#: The stored results, float64; NaN where the press did not get that far.
VALUE_COLUMNS = _core.VALUE_COLUMNS
#: The result texts as the calculator's fields show them; "" where not written.
TEXT_COLUMNS = _core.TEXT_COLUMNS
#: Every column of a result, in order: the values, the texts, the status
#: and the message.
COLUMNS = _core.COLUMNS
# The status and message columns' names.
_STATUS, _MESSAGE = COLUMNS[len(VALUE_COLUMNS) + len(TEXT_COLUMNS):]

# What a call gives for each speed: every column, the values and the
# status, or one value (its position in VALUE_COLUMNS).
_ALL = "all"
_VALUES = "values"

# The status words by code, for a status column made without new objects.
_STATUS_OBJECTS = np.array(STATUSES, dtype=object)


def speed_text(speed):
    """The text a speed is read as.

    A text is itself; a float (or numpy floating value) is the shortest text
    that reads back to the same double; an integer is its decimal digits;
    None and NaN are the empty text.

    >>> speed_text(36.0), speed_text(0.1), speed_text(1e20), speed_text(10**3)
    ('36', '0.1', '1e+20', '1000')
    """
    if isinstance(speed, str):
        return speed
    try:
        return _core.speed_text(speed)
    except _core.SpeedTypeError:
        raise TypeError(f"speed_text takes one speed, a text or a number, not {_type_name(speed)}; "
                        "for many speeds: [speed_text(s) for s in speeds]") from None


def power_kw(speeds, *, threads=None):
    """The stored power, in kW, of each speed in km/h; NaN where the press
    did not get that far (empty, malformed, overflow).

    speeds: as for calculate(). One speed gives a float; a sequence or a
    numpy array a float64 array of the input's shape; a pandas Series a
    Series named "power_kw" with the Series' index; a Dask Series a lazy
    Dask Series. No text is made: use this when the figures are all you need.

    >>> power_kw("36"), power_kw(["72", "7,5"])
    (0.5, array([ 4., nan]))
    """
    return _evaluate(speeds, 0, threads)


def energy_day_kwh(speeds, *, threads=None):
    """The stored energy of one day, in kWh, of each speed in km/h; NaN
    where the press did not get that far. Given back as power_kw() does,
    the Series named "energy_day_kwh".

    >>> energy_day_kwh("36")
    12.0
    """
    return _evaluate(speeds, 1, threads)


def energy_year_kwh(speeds, *, threads=None):
    """The stored energy of one year, in kWh, of each speed in km/h; NaN
    where the press did not get that far (also for "7.5e13", whose year
    overflows). Given back as power_kw() does, the Series named
    "energy_year_kwh".

    >>> energy_year_kwh("36")
    4380.0
    """
    return _evaluate(speeds, 2, threads)


def calculate(speeds, *, texts=True, threads=None):
    """Runs the press of "calcola" on each speed, in km/h.

    speeds: one speed, a sequence of them, a numpy array of any shape, a
    pandas Series, or a Dask Series. A speed is a text as a user would type
    it (str, or bytes in UTF-8), a number (float, int, numpy numbers), or
    None or NaN (the empty text). Numbers are read as speed_text() writes
    them. A DataFrame, a dict or another mapping, or a set is not a column
    of speeds and raises TypeError: pass one column, e.g. df["speed"].

    Returns, for one speed, a dict of Python values; for a sequence or an
    array, a dict of numpy arrays of the input's shape; for a Series, a
    pandas DataFrame with the Series' index; for a Dask Series, a lazy Dask
    DataFrame. The columns are COLUMNS: the three stored results (float64,
    NaN where the press did not get that far), the three result texts (""
    where not written), the status ("ok", "empty", "malformed", "overflow";
    categorical in a DataFrame) and the message ("", a warning, or
    "Floating point overflow").

    texts: False gives the three stored results and the status alone,
    without making a text or a message per row: far less memory and time.

    threads: how many threads may compute the rows of a large input (None:
    one per processor this process may use, or one inside a Dask worker,
    whose partitions are already computed side by side). The results are
    the same, in the same order, whatever the count. The interpreter lock
    is released while the rows are computed.

    Raises TypeError, naming its position, for an element that is neither a
    text nor a number.

    >>> calculate(["36", "7,5"])["status"]
    array(['ok', 'malformed'], dtype=object)
    >>> calculate("72", texts=False)
    {'power_kw': 4.0, 'energy_day_kwh': 96.0, 'energy_year_kwh': 35040.0, 'status': 'ok'}
    """
    return _evaluate(speeds, _ALL if texts else _VALUES, threads, "calculate")


def _type_name(value):
    kind = type(value)
    return kind.__name__ if kind.__module__ == "builtins" else f"{kind.__module__}.{kind.__qualname__}"


def _threads(threads):
    """The thread count for the extension: 0 for every processor."""
    if threads is None:
        return 1 if _in_dask_worker() else 0
    if not isinstance(threads, int) or isinstance(threads, bool) or threads < 1:
        raise ValueError("threads must be a positive integer or None")
    return threads


def _in_dask_worker():
    """Whether this thread runs a task of a Dask worker, which runs other
    tasks on its other threads at the same time."""
    worker = sys.modules.get("distributed.worker")
    state = getattr(worker, "thread_state", None)
    return getattr(state, "execution_state", None) is not None


def _refuse_what_is_not_a_column(speeds, caller):
    """Raises TypeError for the inputs that would otherwise be read as
    speeds by their names or keys: data frames, mappings, sets."""
    what = None
    pandas = sys.modules.get("pandas")
    dask_frame = sys.modules.get("dask.dataframe")
    dask_array = sys.modules.get("dask.array")
    if pandas is not None and isinstance(speeds, pandas.DataFrame):
        what = 'a DataFrame: pass one column of it, e.g. df["speed"]'
    elif dask_frame is not None and isinstance(speeds, dask_frame.DataFrame):
        what = 'a Dask DataFrame: pass one column of it, e.g. ddf["speed"]'
    elif dask_array is not None and isinstance(speeds, dask_array.Array):
        what = "a Dask array: pass a Dask Series, e.g. dask.dataframe.from_dask_array(x)"
    elif isinstance(speeds, collections.abc.Mapping):
        what = ("a dict" if type(speeds) is dict else f"a mapping ({_type_name(speeds)})") + (
            ": pass its speeds as a list, an array or a Series, e.g. list(speeds.values())")
    elif isinstance(speeds, collections.abc.Set) and not isinstance(speeds, collections.abc.KeysView):
        what = (f"a {_type_name(speeds)}" if isinstance(speeds, (set, frozenset))
                else f"a set ({_type_name(speeds)})") + (
            ", which has no order of its own: pass a list, an array or a Series")
    if what is not None:
        raise TypeError(f"{caller} takes a column of speeds, not {what}")


def _is_scalar(speeds):
    # bytes-like objects are one text each, as bytes are; never a
    # sequence of small integers.
    return speeds is None or isinstance(speeds, (str, bytes, bytearray, memoryview, float, int,
                                                 np.generic))


def _missing_marker():
    pandas = sys.modules.get("pandas")
    return pandas.NA if pandas is not None else None


def _raw(flat, threads, texts, value=-1):
    """The raw columns of a one-dimensional array or a list: with texts,
    (power, day, year, power_text, day_text, year_text, codes, status,
    message); without, (power, day, year, codes), or with value 0, 1 or 2
    that value's column alone, in its place, None in the others'."""
    if isinstance(flat, np.ndarray):
        kind = flat.dtype.kind
        if kind == "O":
            return _objects(np.ascontiguousarray(flat), threads, texts, value)
        if kind in "US":
            return _array(np.ascontiguousarray(flat), threads, texts, value)
        if kind == "f":
            return _array(np.ascontiguousarray(flat, dtype=np.float64), threads, texts, value)
        if kind == "i":
            return _array(np.ascontiguousarray(flat, dtype=np.int64), threads, texts, value)
        if kind == "u":
            return _array(np.ascontiguousarray(flat, dtype=np.uint64), threads, texts, value)
        # Other kinds (booleans, dates, ...) are neither texts nor numbers:
        # the element-wise check names the first one.
        return _objects(flat.astype(object), threads, texts, value)
    return _objects(flat, threads, texts, value)


def _objects(items, threads, texts, value):
    return _core.calculate_objects(items, threads, _missing_marker(), texts=texts, value=value)


def _array(array, threads, texts, value):
    return _core.calculate_array(array, threads, texts=texts, value=value)


def _flat_columns(flat, want, threads, words=True):
    """Every column, or the values and the status (want), one-dimensional,
    and the status codes. words: whether the values' status column is
    wanted as words (a data frame makes its own of the codes)."""
    raw = _raw(flat, threads, texts=want == _ALL)
    if want == _ALL:
        power, day, year, power_text, day_text, year_text, codes, status, message = raw
        return dict(zip(COLUMNS, (power, day, year, power_text, day_text, year_text, status, message))), codes
    power, day, year, codes = raw
    columns = dict(zip(VALUE_COLUMNS, (power, day, year)))
    if words:
        columns[_STATUS] = _STATUS_OBJECTS[codes]
    return columns, codes


def _flat_value(flat, want, threads):
    """One value column of a one-dimensional array or a list, made alone by
    the extension: 8 bytes a row."""
    return _raw(flat, threads, texts=False, value=want)[want]


def _position_error(error, where):
    message, flat = error.args
    return TypeError(message.replace(f"position {flat}", f"position {where(flat)}", 1))


def _evaluate(speeds, want, threads, caller=None):
    """The results of what is wanted for the speeds, in their own type.
    caller: the call's name in messages; a value call's is its column's."""
    if caller is None:
        caller = VALUE_COLUMNS[want]
    threads_given = threads
    threads = _threads(threads)
    dask_frame = sys.modules.get("dask.dataframe")
    if dask_frame is not None and isinstance(speeds, dask_frame.Series):
        return _lazy(speeds, want, threads_given, caller)
    _refuse_what_is_not_a_column(speeds, caller)
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(speeds, pandas.Series):
        return _of_series(pandas, speeds, want, threads)
    if not _is_scalar(speeds) and not isinstance(speeds, (np.ndarray, list, tuple)):
        try:
            iterator = iter(speeds)
        except TypeError:
            iterator = None  # not a sequence: a single speed, checked as such below
        if iterator is not None:
            # Outside the check above, so that an iterator's own error
            # reaches the caller as it was raised.
            speeds = list(iterator)
    if not isinstance(speeds, (np.ndarray, list, tuple)):
        return _of_scalar(speeds, want, threads)
    shape = np.shape(speeds) if isinstance(speeds, np.ndarray) else (len(speeds),)
    flat = speeds.reshape(-1) if isinstance(speeds, np.ndarray) else speeds
    try:
        if isinstance(want, int):
            return _flat_value(flat, want, threads).reshape(shape)
        columns, _ = _flat_columns(flat, want, threads)
    except _core.SpeedTypeError as error:
        if len(shape) == 1:
            raise _position_error(error, lambda p: p) from None
        raise _position_error(error, lambda p: tuple(int(i) for i in np.unravel_index(p, shape))) from None
    return {name: column.reshape(shape) for name, column in columns.items()}


def _of_scalar(speed, want, threads):
    try:
        if isinstance(want, int):
            return _flat_value([speed], want, threads)[0].item()
        columns, _ = _flat_columns([speed], want, threads)
    except _core.SpeedTypeError:
        raise TypeError(f"speed is neither a text nor a number: {_type_name(speed)}") from None
    return {name: column[0].item() if name in VALUE_COLUMNS else column[0]
            for name, column in columns.items()}


def _of_series(pandas, series, want, threads):
    values = series.to_numpy()
    if values.dtype.kind not in "OUSfiu":
        values = series.to_numpy(dtype=object)
    try:
        if isinstance(want, int):
            name = VALUE_COLUMNS[want]
            return pandas.Series(_flat_value(values, want, threads), index=series.index, name=name, copy=False)
        columns, codes = _flat_columns(values, want, threads, words=False)
    except _core.SpeedTypeError as error:
        raise _position_error(error, lambda p: f"{p} (index {series.index[p]!r})") from None
    columns[_STATUS] = pandas.Categorical.from_codes(codes, categories=list(STATUSES))
    # Given no separate list of columns, pandas keeps the arrays as they
    # are, without copying them (the dict holds them in order).
    return pandas.DataFrame(columns, index=series.index, copy=False)


def _lazy(series, want, threads, caller):
    """A Dask Series: the same call on each partition, lazily, with the
    result's metadata (the result of the empty partition). Dask computes
    the partitions side by side, so each uses one thread unless told."""
    threads = 1 if threads is None else threads
    meta = _evaluate(series._meta, want, threads, caller)
    return series.map_partitions(_partition, want=want, threads=threads, meta=meta,
                                 token=f"eolica-{caller.replace('_', '-')}")


def _partition(part, want, threads):
    return _evaluate(part, want, threads, "calculate" if isinstance(want, str) else None)
