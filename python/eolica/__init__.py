# SPDX-License-Identifier: MIT
"""The wind energy calculation of eolica on texts, arrays and data frames.

``calculate(speeds)`` gives, for each speed in km/h, what one press of
"calcola" gives: the power (kW), the energy per day and per year (kWh) as
the stored values and as the texts the calculator shows, the status and the
message. Every figure is the calculator's to the bit.

>>> r = calculate("36")
>>> r["power_kw"], r["energy_year_text"], r["status"]
(0.5, '4380.00', 'ok')
"""

import sys

import numpy as np

from . import _core

__all__ = ["calculate", "speed_text", "COLUMNS", "STATUSES", "__version__"]
__version__ = _core.__version__

#: The status words, in the order of the status column's categories.
STATUSES = _core.STATUSES
#: The message of each status, in the same order ("" for "ok").
MESSAGES = _core.MESSAGES
#: The stored results, float64; NaN where the press did not get that far.
VALUE_COLUMNS = ("power_kw", "energy_day_kwh", "energy_year_kwh")
#: The result texts as the calculator's fields show them; "" where not written.
TEXT_COLUMNS = ("power_text", "energy_day_text", "energy_year_text")
#: Every column of a result, in order.
COLUMNS = VALUE_COLUMNS + TEXT_COLUMNS + ("status", "message")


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
    return _core.speed_text(speed)


def _missing_marker():
    pandas = sys.modules.get("pandas")
    return pandas.NA if pandas is not None else None


def _threads(threads):
    if threads is None:
        return 0
    if not isinstance(threads, int) or isinstance(threads, bool) or threads < 1:
        raise ValueError("threads must be a positive integer or None")
    return threads


def _flat_rows(flat, threads):
    """The raw columns of a one-dimensional array or a list."""
    if isinstance(flat, np.ndarray):
        kind = flat.dtype.kind
        if kind == "O":
            return _core.calculate_objects(np.ascontiguousarray(flat), threads, _missing_marker())
        if kind in "US":
            return _core.calculate_array(np.ascontiguousarray(flat), threads)
        if kind == "f":
            return _core.calculate_array(np.ascontiguousarray(flat, dtype=np.float64), threads)
        if kind == "i":
            return _core.calculate_array(np.ascontiguousarray(flat, dtype=np.int64), threads)
        if kind == "u":
            return _core.calculate_array(np.ascontiguousarray(flat, dtype=np.uint64), threads)
        # Other kinds (booleans, dates, ...) are neither texts nor numbers:
        # the element-wise check names the first one.
        return _core.calculate_objects(flat.astype(object), threads, _missing_marker())
    return _core.calculate_objects(flat, threads, _missing_marker())


def _columns(raw, shape):
    power, day, year, power_text, day_text, year_text, codes, status, message = raw
    columns = dict(zip(VALUE_COLUMNS, (power, day, year)))
    columns.update(zip(TEXT_COLUMNS, (power_text, day_text, year_text)))
    columns["status"] = status
    columns["message"] = message
    return {name: column.reshape(shape) for name, column in columns.items()}, codes


def _position_error(error, where):
    message, flat = error.args
    return TypeError(message.replace(f"position {flat}", f"position {where(flat)}", 1))


def _is_scalar(speeds):
    return speeds is None or isinstance(speeds, (str, bytes, float, int, np.generic))


def calculate(speeds, *, threads=None):
    """Runs the press of "calcola" on each speed, in km/h.

    speeds: one speed, a sequence of them, a numpy array of any shape, or a
    pandas Series. A speed is a text as a user would type it (str, or bytes
    in UTF-8), a number (float, int, numpy numbers), or None or NaN (the
    empty text). Numbers are read as speed_text() writes them.

    Returns, for one speed, a dict of Python values; for a sequence or an
    array, a dict of numpy arrays of the input's shape; for a Series, a
    pandas DataFrame with the Series' index. The columns are COLUMNS: the
    three stored results (float64, NaN where the press did not get that
    far), the three result texts ("" where not written), the status ("ok",
    "empty", "malformed", "overflow"; categorical in a DataFrame) and the
    message ("", a warning, or "Floating point overflow").

    threads: how many threads may compute the rows of a large input (None:
    one per processor this process may use). The results are the same, in
    the same order, whatever the count. The interpreter lock is released
    while the rows are computed.

    Raises TypeError, naming its position, for an element that is neither a
    text nor a number.

    >>> calculate(["36", "7,5"])["status"]
    array(['ok', 'malformed'], dtype=object)
    """
    threads = _threads(threads)
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(speeds, pandas.Series):
        return _calculate_series(pandas, speeds, threads)
    if not _is_scalar(speeds) and not isinstance(speeds, (np.ndarray, list, tuple)):
        try:
            speeds = list(speeds)
        except TypeError:
            pass  # not a sequence: a single speed, checked as such below
    if _is_scalar(speeds) or not isinstance(speeds, (np.ndarray, list, tuple)):
        try:
            columns, _ = _columns(_flat_rows([speeds], threads), (1,))
        except _core.SpeedTypeError:
            raise TypeError(f"speed is neither a text nor a number: {type(speeds).__name__}") from None
        return {name: column[0].item() if name in VALUE_COLUMNS else column[0]
                for name, column in columns.items()}
    shape = np.shape(speeds) if isinstance(speeds, np.ndarray) else (len(speeds),)
    flat = speeds.reshape(-1) if isinstance(speeds, np.ndarray) else speeds
    try:
        raw = _flat_rows(flat, threads)
    except _core.SpeedTypeError as error:
        if len(shape) == 1:
            raise _position_error(error, lambda p: p) from None
        raise _position_error(error, lambda p: tuple(int(i) for i in np.unravel_index(p, shape))) from None
    return _columns(raw, shape)[0]


def _calculate_series(pandas, series, threads):
    values = series.to_numpy()
    if values.dtype.kind not in "OUSfiu":
        values = series.to_numpy(dtype=object)
    try:
        raw = _flat_rows(values, threads)
    except _core.SpeedTypeError as error:
        raise _position_error(error, lambda p: f"{p} (index {series.index[p]!r})") from None
    columns, codes = _columns(raw, (len(series),))
    columns["status"] = pandas.Categorical.from_codes(codes, categories=list(STATUSES))
    return pandas.DataFrame(columns, index=series.index, columns=list(COLUMNS))
