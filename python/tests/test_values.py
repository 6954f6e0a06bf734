# SPDX-License-Identifier: MIT
"""The input's own type back: power_kw, energy_day_kwh, energy_year_kwh and
calculate(texts=False) against every kind of input, and the inputs that are
not a column of speeds refused with what to pass instead."""
import collections
import doctest
import math
import types
import tracemalloc

import numpy as np
import pandas as pd
import pytest

import eolica
from conftest import speed_lines

SPEEDS = ["36", "7.5e13", "", "abc", "-1", "1e20", "72", "4.5e13"]
INDEX = pd.Index([f"t{i}" for i in range(len(SPEEDS))][::-1], name="time")

VALUE_CALLS = {
    "power_kw": eolica.power_kw,
    "energy_day_kwh": eolica.energy_day_kwh,
    "energy_year_kwh": eolica.energy_year_kwh,
}


def reference():
    """The value columns and the statuses of the full call on the list,
    which the other tests check against eolica-batch."""
    return eolica.calculate(SPEEDS)


def same_floats(got, expected):
    """Equal to the bit, NaN equal to NaN."""
    got, expected = np.asarray(got, dtype=np.float64), np.asarray(expected, dtype=np.float64)
    return got.shape == expected.shape and got.tobytes() == expected.tobytes()


# Each kind of input that carries several speeds: how to make it, the shape
# of its result, and whether it is a Series (whose result keeps its index).
SEQUENCES = {
    "list": (lambda s: list(s), (len(SPEEDS),)),
    "tuple": (lambda s: tuple(s), (len(SPEEDS),)),
    "iterator": (lambda s: (t for t in s), (len(SPEEDS),)),
    "deque": (lambda s: collections.deque(s), (len(SPEEDS),)),
    "str array": (lambda s: np.array(s), (len(SPEEDS),)),
    "bytes array": (lambda s: np.array([t.encode() for t in s]), (len(SPEEDS),)),
    "object array 2-D": (lambda s: np.array(s, dtype=object).reshape(2, 4), (2, 4)),
    "str array 3-D": (lambda s: np.array(s).reshape(2, 2, 2), (2, 2, 2)),
    "column array": (lambda s: np.array(s).reshape(-1, 1), (len(SPEEDS), 1)),
}


@pytest.mark.parametrize("call", VALUE_CALLS)
@pytest.mark.parametrize("kind", SEQUENCES)
def test_a_value_call_gives_a_float64_array_of_the_inputs_shape(call, kind):
    make, shape = SEQUENCES[kind]
    got = VALUE_CALLS[call](make(SPEEDS))
    assert isinstance(got, np.ndarray) and got.dtype == np.float64 and got.shape == shape
    assert same_floats(got.reshape(-1), reference()[call])


@pytest.mark.parametrize("kind", SEQUENCES)
def test_values_only_gives_the_values_and_the_status_of_the_full_call(kind):
    make, shape = SEQUENCES[kind]
    got = eolica.calculate(make(SPEEDS), texts=False)
    full = reference()
    assert list(got) == [*eolica.VALUE_COLUMNS, "status"]
    for name in eolica.VALUE_COLUMNS:
        assert got[name].dtype == np.float64 and got[name].shape == shape
        assert same_floats(got[name].reshape(-1), full[name]), name
    assert got["status"].shape == shape
    assert got["status"].reshape(-1).tolist() == full["status"].tolist()


@pytest.mark.parametrize("speed", ["36", "7.5e13", "", "7,5", 36, 72.0, np.float32(10), None, b"1e20"])
def test_one_speed_gives_python_values(speed):
    full = eolica.calculate(speed)
    for call in VALUE_CALLS:
        got = VALUE_CALLS[call](speed)
        assert type(got) is float
        assert same_floats(got, full[call]), call
    values = eolica.calculate(speed, texts=False)
    assert all(type(values[name]) is float and same_floats(values[name], full[name])
               for name in eolica.VALUE_COLUMNS)
    assert list(values) == [*eolica.VALUE_COLUMNS, "status"]
    assert type(values["status"]) is str and values["status"] == full["status"]


def test_a_zero_dimensional_array_gives_a_zero_dimensional_array():
    got = eolica.power_kw(np.array("72"))
    assert isinstance(got, np.ndarray) and got.shape == () and got.item() == 4.0
    assert eolica.calculate(np.array("72"), texts=False)["status"].shape == ()


@pytest.mark.parametrize("empty", [[], (), np.array([], dtype=object), np.empty((0, 3), dtype="U4"),
                                   np.array([], dtype=float)])
def test_empty_inputs_give_empty_results_of_their_shape(empty):
    for call in VALUE_CALLS.values():
        got = call(empty)
        assert got.dtype == np.float64 and got.shape == np.shape(empty)
    got = eolica.calculate(empty, texts=False)
    assert all(got[name].shape == np.shape(empty) for name in got)


# Series of each kind of element, each with an index of its own that is
# neither sorted nor a range, and a name of its own.
SERIES = {
    "str": lambda: pd.Series(SPEEDS, index=INDEX, name="speed"),
    "string dtype": lambda: pd.Series(SPEEDS, index=INDEX, name="speed", dtype="string"),
    "category": lambda: pd.Series(SPEEDS, index=INDEX, name="speed", dtype="category"),
    "float": lambda: pd.Series([36.0, 7.5e13, np.nan, -1.0], index=[40, 10, 30, 20], name="v"),
    "int": lambda: pd.Series([36, 72, -1], index=pd.MultiIndex.from_tuples([("a", 2), ("a", 1), ("b", 1)])),
    "datetime index": lambda: pd.Series(SPEEDS, index=pd.date_range("2026-01-01", periods=len(SPEEDS),
                                                                    freq="10min")),
}


def series_reference(series):
    return eolica.calculate(series.astype(object).to_numpy())


@pytest.mark.parametrize("call", VALUE_CALLS)
@pytest.mark.parametrize("kind", SERIES)
def test_a_series_gives_a_series_with_its_index_and_the_values_name(call, kind):
    series = SERIES[kind]()
    got = VALUE_CALLS[call](series)
    assert isinstance(got, pd.Series)
    assert got.index.equals(series.index) and got.index.names == series.index.names
    assert got.name == call and got.dtype == np.float64
    assert same_floats(got.to_numpy(), series_reference(series)[call])


@pytest.mark.parametrize("kind", SERIES)
def test_a_series_gives_a_data_frame_of_the_values_and_a_categorical_status(kind):
    series = SERIES[kind]()
    got = eolica.calculate(series, texts=False)
    expected = series_reference(series)
    assert isinstance(got, pd.DataFrame) and got.index.equals(series.index)
    assert list(got.columns) == [*eolica.VALUE_COLUMNS, "status"]
    for name in eolica.VALUE_COLUMNS:
        assert got[name].dtype == np.float64 and same_floats(got[name].to_numpy(), expected[name])
    assert got.status.dtype == "category"
    assert list(got.status.cat.categories) == list(eolica.STATUSES)
    assert got.status.astype(str).tolist() == expected["status"].tolist()
    # The full call gives the same values beside its texts.
    full = eolica.calculate(series)
    pd.testing.assert_frame_equal(got, full[got.columns])


def test_nan_where_the_press_did_not_get_that_far():
    got = eolica.calculate(SPEEDS, texts=False)
    full = reference()
    for name, text in zip(eolica.VALUE_COLUMNS, eolica.TEXT_COLUMNS):
        assert (np.isnan(got[name]) == (full[text] == "")).all(), name
    # "7.5e13" has a power and a day but its year overflows.
    row = SPEEDS.index("7.5e13")
    assert [math.isnan(got[name][row]) for name in eolica.VALUE_COLUMNS] == [False, False, True]


def test_the_values_of_the_batch_commands_speeds_are_those_of_the_full_call(batch_data, run_batch):
    lines = speed_lines(batch_data / "varied.txt") + speed_lines(batch_data / "speeds.txt")
    rows = run_batch(lines)
    got = eolica.calculate(lines, texts=False)
    full = eolica.calculate(lines)
    assert got["status"].tolist() == [row["status"] for row in rows]
    for name, column in zip(eolica.VALUE_COLUMNS, ("power_kw", "energy_day_kwh", "energy_year_kwh")):
        assert same_floats(got[name], full[name]), name
        assert same_floats(VALUE_CALLS[name](lines), full[name]), name
        assert np.isnan(got[name]).tolist() == [row[column] == "" for row in rows], name


@pytest.mark.parametrize("make", [list, pd.Series], ids=["list to arrays", "Series to DataFrame"])
def test_values_only_makes_no_text_objects(make):
    # The texts are what cost: without them the call's memory is its
    # result arrays and little more, also for a DataFrame.
    speeds = make([f"{i % 997}.{i % 89}" for i in range(200_000)])
    tracemalloc.start()
    try:
        tracemalloc.reset_peak()
        got = eolica.calculate(speeds, texts=False)
        _, peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    if isinstance(got, pd.DataFrame):
        results = got.memory_usage(index=False).sum()
    else:
        results = sum(column.nbytes for column in got.values())
    assert peak <= 1.2 * results, (peak, results)



@pytest.mark.parametrize("call", VALUE_CALLS)
def test_one_value_of_a_large_input_costs_little_beside_its_result(call):
    speeds = ["36.5", "7,5", "72", "", "1e20", "0.25"] * 400_000
    tracemalloc.start()
    try:
        tracemalloc.reset_peak()
        got = VALUE_CALLS[call](speeds, threads=1)
        _, peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    assert got.nbytes == 8 * len(speeds)
    assert peak <= 1.2 * got.nbytes, (peak, got.nbytes)


@pytest.mark.parametrize("threads", [1, 2, None])
@pytest.mark.parametrize("make", [list, np.array, lambda s: pd.Series(s, index=range(10, 10 + len(s)))],
                         ids=["list", "str array", "Series"])
def test_one_value_of_a_large_input_is_the_value_column_of_the_values_call(threads, make):
    # Distinct texts of every kind on several threads, so that rows put in
    # the wrong place or computed twice show.
    speeds = [SPEEDS[i % len(SPEEDS)] + ("" if i % 3 else str(i % 1000)) for i in range(300_000)]
    whole = eolica.calculate(speeds, texts=False, threads=threads)
    for name, call in VALUE_CALLS.items():
        got = call(make(speeds), threads=threads)
        assert same_floats(np.asarray(got), whole[name]), name


@pytest.mark.parametrize("position", [0, 32_767, 32_768, 150_001, 299_999])
def test_a_bad_element_of_a_large_input_is_named_by_its_own_position(position):
    speeds = ["36"] * 300_000
    speeds[position] = {}
    with pytest.raises(TypeError, match=rf"^speed at position {position} is neither a text nor a number: dict"):
        eolica.power_kw(speeds, threads=1)
    series = pd.Series(speeds, index=range(7, 300_007))
    with pytest.raises(TypeError, match=rf"^speed at position {position} \(index {position + 7}\) is neither"):
        eolica.energy_year_kwh(series, threads=1)


class Speeds(collections.abc.Mapping):
    def __init__(self, **speeds):
        self._speeds = speeds

    def __getitem__(self, key):
        return self._speeds[key]

    def __iter__(self):
        return iter(self._speeds)

    def __len__(self):
        return len(self._speeds)


# What is not a column of speeds, and what its refusal tells to pass.
NOT_COLUMNS = [
    (lambda: pd.DataFrame({"speed": ["36", "72"]}), r'a DataFrame: pass one column of it, e\.g\. df\["speed"\]'),
    (lambda: pd.DataFrame({"a": [36]}).T, "a DataFrame"),
    (lambda: {"a": 36}, r"a dict: pass its speeds as a list, an array or a Series, e\.g\. list"),
    (lambda: {}, "a dict"),
    (lambda: collections.OrderedDict(a="36"), r"a mapping \(collections\.OrderedDict\): pass its speeds"),
    (lambda: types.MappingProxyType({"a": "36"}), r"a mapping \(mappingproxy\)"),
    (lambda: Speeds(a="36"), r"a mapping \(test_values\.Speeds\)"),
    (lambda: {"36", "72"}, "a set, which has no order of its own: pass a list, an array or a Series"),
    (lambda: frozenset({36}), "a frozenset, which has no order"),
]


@pytest.mark.parametrize("call", [*VALUE_CALLS, "calculate", "calculate(texts=False)"])
@pytest.mark.parametrize("make, message", NOT_COLUMNS)
def test_what_is_not_a_column_of_speeds_is_refused_with_what_to_pass(call, make, message):
    function = {"calculate": eolica.calculate,
                "calculate(texts=False)": lambda x: eolica.calculate(x, texts=False)}.get(call)
    function = function or VALUE_CALLS[call]
    name = call.split("(")[0]
    with pytest.raises(TypeError, match=rf"^{name} takes a column of speeds, not {message}"):
        function(make())


@pytest.mark.parametrize("speed", [[1.0], ["36"], np.array(["36"]), (36,), {"a": 1}, object()])
def test_speed_text_of_what_is_not_one_speed_is_a_clear_type_error(speed):
    with pytest.raises(TypeError, match=r"^speed_text takes one speed, a text or a number, not ") as caught:
        eolica.speed_text(speed)
    assert type(caught.value) is TypeError


def test_an_iterators_own_error_reaches_the_caller_with_its_traceback():
    def speeds():
        yield "36"
        raise LookupError("the logger's file is gone")

    for call in (eolica.calculate, eolica.power_kw):
        with pytest.raises(LookupError, match="the logger's file is gone") as caught:
            call(speeds())
        assert caught.traceback[-1].name == "speeds"


def test_a_bad_element_is_a_plain_type_error_naming_its_position():
    for call in (eolica.power_kw, lambda x: eolica.calculate(x, texts=False)):
        with pytest.raises(TypeError, match=r"^speed at position 1 is neither a text nor a number: dict") as caught:
            call(["36", {}])
        assert type(caught.value) is TypeError
        with pytest.raises(TypeError, match=r"^speed at position 1 \(index 'b'\) ") as caught:
            call(pd.Series(["36", 3j], index=["a", "b"]))
        assert type(caught.value) is TypeError


def test_the_examples_of_the_packages_documentation_hold():
    results = doctest.testmod(eolica)
    assert results.attempted >= 5 and results.failed == 0
