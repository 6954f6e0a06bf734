# SPDX-License-Identifier: MIT
"""The extension's columns: the values-only call against the full one for
every kind of source, and the result texts shared between rows that repeat
them."""
import numpy as np
import pytest

from conftest import speed_lines
from eolica import _core


def sources(lines):
    """The speeds of the batch command's test files as each kind of source
    the extension reads: the texts as a list, a tuple, object, str and bytes
    arrays; numbers as float64, int64 and uint64 arrays."""
    texts = [line.decode("utf-8", "replace") for line in lines]
    numbers = np.array([float(i) * 0.37 - 50 for i in range(len(texts))])
    yield "list", _core.calculate_objects, texts
    yield "tuple", _core.calculate_objects, tuple(texts)
    yield "object array", _core.calculate_objects, np.array(texts, dtype=object)
    yield "str array", _core.calculate_array, np.array(texts)
    yield "bytes array", _core.calculate_array, np.array([line.rstrip(b"\0") for line in lines], dtype="S")
    yield "float64", _core.calculate_array, numbers
    yield "int64", _core.calculate_array, numbers.astype(np.int64)
    yield "uint64", _core.calculate_array, np.abs(numbers).astype(np.uint64)


def call(function, speeds, texts, **value):
    if function is _core.calculate_objects:
        return function(speeds, 1, None, texts=texts, **value)
    return function(speeds, 1, texts=texts, **value)


def test_values_only_gives_the_values_and_codes_of_the_full_columns(batch_data):
    lines = [line for name in ("varied.txt", "speeds.txt") for line in speed_lines(batch_data / name)]
    for name, function, speeds in sources(lines):
        full = call(function, speeds, True)
        values = call(function, speeds, False)
        assert len(values) == 4, name
        for got, expected in zip(values, full[:3] + full[6:7]):
            assert got.dtype == expected.dtype and np.array_equal(got, expected, equal_nan=True), name
        # One value alone is that value, in its place.
        for k in range(3):
            alone = call(function, speeds, False, value=k)
            assert [column is None for column in alone] == [j != k for j in range(4)], name
            assert np.array_equal(alone[k], full[k], equal_nan=True), name
        # The status words are those of the codes.
        assert full[7].tolist() == [_core.STATUSES[code] for code in full[6]], name
        assert full[8].tolist() == [_core.MESSAGES[code] for code in full[6]], name


@pytest.mark.parametrize("distinct", [0, 10_000, 200_000])
def test_repeated_result_texts_share_one_object_even_after_distinct_ones(distinct):
    # Distinct speeds first (their powers at least 0.07 kW apart), which
    # make the cache stop looking for a stretch of rows; then one speed over
    # and over, whose texts are shared again once it looks again.
    speeds = [f"{1500 + i / 1000:.3f}" for i in range(distinct)] + ["36"] * 300_000
    power = _core.calculate_objects(speeds, 1, None)[3]
    repeated = power[distinct:]
    assert set(repeated.tolist()) == {"0.50"}
    assert len({id(text) for text in repeated[100_000:]}) == 1



@pytest.mark.parametrize("value", [-2, 3, 100])
def test_a_value_that_is_no_column_is_refused(value):
    with pytest.raises(ValueError, match="value must be"):
        _core.calculate_array(np.array([36.0]), 1, texts=False, value=value)
