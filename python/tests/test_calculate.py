# SPDX-License-Identifier: MIT
"""eolica.calculate: the presses, the shapes, the number rule and bad input."""
import math
import sys
from decimal import Decimal

import numpy as np
import pandas as pd
import pytest

import eolica
from conftest import speed_lines

EMPTY = "Inserire la velocità del vento in km/h"
MALFORMED = "Inserire in modo corretto la velocità del vento in km/h"
OVERFLOW = "Floating point overflow"


def same(a, b):
    """Equal, NaN equal to NaN, and +0.0 told from -0.0."""
    if isinstance(a, float) and isinstance(b, float):
        if math.isnan(a) or math.isnan(b):
            return math.isnan(a) and math.isnan(b)
        return a == b and math.copysign(1, a) == math.copysign(1, b)
    return a == b


def assert_same_rows(got, expected):
    for name in eolica.COLUMNS:
        assert all(same(a, b) for a, b in zip(np.ravel(got[name]).tolist(),
                                              np.ravel(expected[name]).tolist())), name


@pytest.mark.parametrize("speed, texts, status, message", [
    ("36", ("0.50", "12.00", "4380.00"), "ok", ""),
    ("72", ("4.00", "96.00", "35040.00"), "ok", ""),
    ("10", ("0.01", "0.26", "93.88"), "ok", ""),
    ("-1", ("-0.00", "-0.00", "-0.09"), "ok", ""),
    (" 1e2", ("10.72", "257.20", "93878.60"), "ok", ""),
    ("", ("", "", ""), "empty", EMPTY),
    ("7,5", ("", "", ""), "malformed", MALFORMED),
    ("velocità", ("", "", ""), "malformed", MALFORMED),
    ("4.5e13", ("976562499999617872000000000000000000.00", " 2.3E+0037", ""), "overflow", OVERFLOW),
    ("7.5e13", (" 4.5E+0036", " 1.1E+0038", ""), "overflow", OVERFLOW),
    ("1e20", ("", "", ""), "overflow", OVERFLOW),
])
def test_a_press_gives_the_calculators_texts_and_its_stored_values(speed, texts, status, message):
    row = eolica.calculate(speed)
    assert (row["power_text"], row["energy_day_text"], row["energy_year_text"]) == texts
    assert (row["status"], row["message"]) == (status, message)
    previous = None
    for name, text, factor in zip(eolica.VALUE_COLUMNS, texts, (None, 24, 365)):
        value = row[name]
        assert isinstance(value, float)
        if not text:
            assert math.isnan(value)
            continue
        # A stored value: a 40-bit significand, and the figure its text shows.
        assert (math.frexp(value)[0] * 2**40).is_integer()
        if "E" in text:
            assert math.isclose(value, float(text), rel_tol=0.05)
        else:
            assert abs(value - float(text)) <= 0.005 * (1 + 1e-12) + abs(value) * 1e-17
        if factor:
            assert value == pytest.approx(previous * factor, rel=2**-39)
        previous = value
    if texts[0]:
        v = float(speed) / 3.6
        assert row["power_kw"] == pytest.approx(0.0005 * v**3, rel=2**-37)


def test_every_speed_of_the_batch_commands_tests_gives_its_row(batch_data, run_batch):
    lines = speed_lines(batch_data / "varied.txt") + speed_lines(batch_data / "speeds.txt")
    rows = run_batch(lines)
    got = eolica.calculate(lines)
    assert len(rows) == len(lines)
    for i, row in enumerate(rows):
        # The batch command writes the scientific form as a number, without
        # the leading blank that stands for its plus sign.
        texts = [got[name][i].lstrip(" ") for name in eolica.TEXT_COLUMNS]
        assert texts == [row["power_kw"], row["energy_day_kwh"], row["energy_year_kwh"]], lines[i]
        assert (got["status"][i], got["message"][i]) == (row["status"], row["message"]), lines[i]
        for name, text in zip(eolica.VALUE_COLUMNS, texts):
            assert math.isnan(got[name][i]) == (text == ""), lines[i]


SPEEDS = ["36", "7.5e13", "", "abc", "-1", "1e20"]


@pytest.mark.parametrize("make", [
    lambda s: s,
    lambda s: tuple(s),
    lambda s: np.array(s, dtype=object),
    lambda s: np.array(s),
    lambda s: np.array([t.encode() for t in s]),
    lambda s: (t for t in s),
], ids=["list", "tuple", "object array", "str array", "bytes array", "iterator"])
def test_every_kind_of_sequence_gives_the_rows_of_its_texts_in_order(make):
    got = eolica.calculate(make(SPEEDS))
    for i, speed in enumerate(SPEEDS):
        one = eolica.calculate(speed)
        assert all(same(got[name][i].item() if name in eolica.VALUE_COLUMNS else got[name][i], one[name])
                   for name in eolica.COLUMNS), speed
    assert set(got) == set(eolica.COLUMNS)
    assert got["power_kw"].dtype == np.float64


@pytest.mark.parametrize("shape", [(2, 3), (3, 1, 2), (6,), (1, 6)])
def test_an_array_keeps_its_shape(shape):
    speeds = np.array(SPEEDS).reshape(shape)
    got = eolica.calculate(speeds)
    flat = eolica.calculate(SPEEDS)
    for name in eolica.COLUMNS:
        assert got[name].shape == shape
    assert_same_rows(got, flat)


def test_a_zero_dimensional_array_and_empty_inputs():
    got = eolica.calculate(np.array("72"))
    assert got["power_text"].shape == () and got["power_text"].item() == "4.00"
    for empty in ([], np.array([], dtype=object), np.array([], dtype=float), np.empty((0, 3), dtype="U4")):
        got = eolica.calculate(empty)
        assert all(got[name].size == 0 for name in eolica.COLUMNS)
        assert got["power_kw"].shape == np.shape(empty)


def test_a_series_gives_a_data_frame_with_its_index():
    index = pd.Index(["b", "a", "c", "z", "y", "x"], name="site")
    frame = eolica.calculate(pd.Series(SPEEDS, index=index))
    assert list(frame.columns) == list(eolica.COLUMNS)
    assert frame.index.equals(index)
    assert frame.status.dtype == "category"
    assert list(frame.status.cat.categories) == ["ok", "empty", "malformed", "overflow"]
    for name in eolica.VALUE_COLUMNS:
        assert frame[name].dtype == np.float64
    assert_same_rows({name: frame[name].astype(object).to_numpy() for name in eolica.COLUMNS},
                     eolica.calculate(SPEEDS))
    empty = eolica.calculate(pd.Series([], dtype=object))
    assert len(empty) == 0 and dict(empty.dtypes) == dict(frame.dtypes)


@pytest.mark.parametrize("number, text", [
    (36.0, "36"),
    (36, "36"),
    (0.1, "0.1"),
    (-1.0, "-1"),
    (-0.0, "-0"),
    (7.5e13, "7.5e+13"),
    (1e20, "1e+20"),
    (1e-7, "1e-07"),
    (123456789.125, "123456789.125"),
    (np.float64(72.5), "72.5"),
    (np.float32(0.1), "0.10000000149011612"),
    (np.int64(-10), "-10"),
    (np.uint64(2**64 - 1), "18446744073709551615"),
    (10**40, "1" + "0" * 40),
    (float("inf"), "inf"),
])
def test_a_number_is_read_as_its_shortest_round_trip_text(number, text):
    assert eolica.speed_text(number) == text
    assert_same_rows({k: np.array([v]) for k, v in eolica.calculate(number).items()},
                     {k: np.array([v]) for k, v in eolica.calculate(text).items()})
    # The same in a numpy array of that type, where the rows are turned into
    # texts without Python objects.
    if isinstance(number, (float, np.floating, np.integer)) or abs(number) < 2**63:
        assert_same_rows(eolica.calculate(np.array([number])), eolica.calculate([text]))


def test_a_typed_text_and_the_float_of_it_can_differ():
    # The text lies just below the half-way point between two stored
    # speeds and rounds down; the double nearest to it is that half-way
    # point, 1 + 2**-40, whose shortest text rounds up.
    typed = "1.000000000000909494"
    assert float(typed) == 1 + 2**-40
    by_text, by_float = eolica.calculate(typed), eolica.calculate(float(typed))
    assert by_text["power_text"] == by_float["power_text"] == "0.00"
    assert by_text["power_kw"] != by_float["power_kw"]
    assert by_text["power_kw"] == eolica.calculate("1")["power_kw"]


@pytest.mark.parametrize("missing", [None, float("nan"), np.nan, np.float32("nan"), pd.NA])
def test_missing_speeds_are_empty(missing):
    got = eolica.calculate(["36", missing])
    assert list(got["status"]) == ["ok", "empty"]
    assert got["message"][1] == EMPTY


def test_missing_speeds_in_series_of_each_kind_are_empty():
    for series in (pd.Series([36.0, None]), pd.Series(["36", None]),
                   pd.Series(["36", None], dtype="string")):
        assert list(eolica.calculate(series).status) == ["ok", "empty"]


@pytest.mark.parametrize("speeds, position", [
    (["36", {}], "position 1 "),
    (["36", "72", [36]], "position 2 "),
    ([True], "position 0 "),
    ([Decimal("36")], "position 0 "),
    (np.array([["36", "72"], ["1", object()]], dtype=object), "position (1, 1) "),
    (np.array([False]), "position 0 "),
    (pd.Series(["36", b"72", 3j], index=[10, 20, 30]), "position 2 (index 30) "),
])
def test_an_element_neither_text_nor_number_raises_type_error_naming_its_position(speeds, position):
    with pytest.raises(TypeError, match=r"^speed at " + position.replace("(", r"\(").replace(")", r"\)")):
        eolica.calculate(speeds)


@pytest.mark.parametrize("speed", [object(), True, Decimal(1), 3j])
def test_a_single_speed_neither_text_nor_number_raises_type_error(speed):
    with pytest.raises(TypeError, match="neither a text nor a number"):
        eolica.calculate(speed)


@pytest.mark.parametrize("speed, status, power", [
    ("9" * 1_000_000, "overflow", ""),
    ("0." + "0" * 999_998 + "1", "ok", "0.00"),
    (" " * 1_000_000 + "36", "ok", "0.50"),
    ("36" + " " * 1_000_000, "malformed", ""),
    (b"3\xff6", "malformed", ""),
    (b"\xc3\xa0", "malformed", ""),
    ("\ud800", "malformed", ""),
    ("3\x006", "malformed", ""),
    (b"36", "ok", "0.50"),
])
def test_hostile_texts_get_a_clear_answer(speed, status, power):
    for got in (eolica.calculate(speed), eolica.calculate(np.array([speed]))):
        assert np.asarray(got["status"]).ravel()[0] == status
        assert np.asarray(got["power_text"]).ravel()[0] == power


def test_the_inputs_are_left_as_they_were():
    speeds = ["36" + str(i) for i in range(5)] + [b"72", 10**30]
    counts = [sys.getrefcount(s) for s in speeds]
    for _ in range(3):
        eolica.calculate(speeds)
    assert [sys.getrefcount(s) for s in speeds] == counts


def test_threads_give_the_same_rows_in_the_same_order(batch_data):
    lines = [line.decode("utf-8", "replace") for line in speed_lines(batch_data / "varied.txt")]
    # Enough rows for several threads, each part different from the others.
    speeds = np.array([lines[(i * 7919) % len(lines)] for i in range(100_000)], dtype=object)
    one = eolica.calculate(speeds, threads=1)
    for threads in (2, 3, None):
        assert_same_rows(eolica.calculate(speeds, threads=threads), one)
    assert_same_rows({k: v[:50] for k, v in one.items()}, eolica.calculate(list(speeds[:50])))


@pytest.mark.parametrize("threads", [0, -1, 1.5, True])
def test_a_thread_count_must_be_a_positive_integer(threads):
    with pytest.raises(ValueError):
        eolica.calculate(["36"], threads=threads)
