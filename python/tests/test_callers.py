# SPDX-License-Identifier: MIT
"""The module under hostile and concurrent callers: sequences changed by
other threads or by their own elements while a call reads them, text-like
buffers, strings of either byte order, a caller's own exceptions, integers
of any size, a process that may start no more threads, and Ctrl-C.

Whatever could crash the interpreter runs in a child process, so that a
crash is this test's failure, not the end of the test run."""
import array
import os
import signal
import subprocess
import sys
import textwrap
import traceback

import numpy as np
import pytest

import eolica
from eolica import _core

# The rows of "36" and "72".
POWER = {"36": 0.5, "72": 4.0}
OK, EMPTY, MALFORMED, OVERFLOW = range(4)
# A child gets this long before it counts as hung; nothing is timed.
HANG_GUARD = 60


def run_child(code, **options):
    """Runs code in a fresh interpreter with this one's module path; gives
    the finished process, its output as text."""
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True,
                          timeout=HANG_GUARD, env=dict(os.environ, OPENBLAS_NUM_THREADS="1"), **options)


def assert_child_printed(done, *expected):
    """The child ended well and printed one of the expected word lists."""
    assert done.returncode == 0, f"exit status {done.returncode}\n{done.stderr}"
    assert done.stdout.split() in expected, done.stderr


# Each child changes the sequence from another thread while the call reads
# it, at a chosen element: the element there is a numpy integer of the same
# value whose __index__, which the call runs to read it, lets the changing
# thread go and waits until that thread has made its change. So the change
# comes exactly there, however busy the machine: the rows before it and
# that element's are read from the sequence as it was, the rows after it
# from the sequence as changed. A change at an element is as hard on the
# call as one made while it computes a block without the interpreter lock:
# whatever the call took from the sequence before must still hold. The
# texts are long, each its own object: freed, their memory goes back to the
# system, so a text still used after its release is a crash. A call given a
# sequence that lost the elements it has still to read raises an error;
# otherwise each row is its element's as read; never a crash nor another
# element's row.
CONCURRENT = {
    "another thread appends to the list": """
        speeds = ["36", "72"] * 300_000
        n = len(speeds)
        hook(speeds, at(n))
        def change():
            speeds.extend(["1"] * n)  # the list's items move to a larger array
        power, day, year, codes = while_reading_the_hook(
            change, lambda: _core.calculate_objects(speeds, 2, None, texts=False))
        # The rows are those of the elements there were when the call began.
        assert len(speeds) == 2 * n and len(power) == n and (codes == 0).all()
        assert (power == np.tile([0.5, 4.0], n // 2)).all()
        print("same")
    """,
    "another thread clears the list": """
        speeds = [" " * 200_000 + str(36) for _ in range(400)]
        n = len(speeds)
        hooked = hook(speeds, at(n))
        def change():
            speeds.clear()
        try:
            raw = while_reading_the_hook(change, lambda: _core.calculate_objects(speeds, 1, None))
        except RuntimeError as error:
            assert "changed size" in str(error) and f"element {hooked + 1} " in str(error), error
            print("changed")
        else:
            assert (raw[6] == 0).all() and (raw[0] == 0.5).all() and (raw[3] == "0.50").all()
            print("read")
    """,
    "another thread sets every element of an object array to None": """
        speeds = np.array([" " * 200_000 + str(36) for _ in range(400)], dtype=object)
        n = len(speeds)
        hooked = hook(speeds, at(n))
        def change():
            speeds[:] = None
        raw = while_reading_the_hook(change, lambda: _core.calculate_objects(speeds, 2, None))
        power, codes, texts = raw[0], raw[6], raw[3]
        # "36" up to the hooked element, None after it.
        read = np.arange(n) <= hooked
        assert (codes == np.where(read, 0, 1)).all(), codes
        assert (power[read] == 0.5).all() and np.isnan(power[~read]).all()
        assert (texts[read] == "0.50").all() and (texts[~read] == "").all()
        print("read")
    """,
}
# Where the change comes: at the first element, in the first block, in a
# later block (the first block's rows computed and finished before the
# change), and at the last element, once everything has been read.
CHANGED_AT = {"first": "0", "middle": "n // 2", "late": "n - 10", "last": "n - 1"}
# What each child prints, by where the change comes.
EXPECTED = {
    "another thread appends to the list": lambda where: ["same"],
    "another thread clears the list": lambda where: ["read"] if where == "last" else ["changed"],
    "another thread sets every element of an object array to None": lambda where: ["read"],
}

PROLOGUE = """
    import threading
    import numpy as np
    from eolica import _core

    reached = threading.Event()
    changed = threading.Event()

    class Hooked(np.int64):
        # A numpy integer: the call reads it by its __index__, which lets
        # the changing thread go and waits for its change (the wait lets
        # the interpreter lock go, so that thread can run).
        def __index__(self):
            reached.set()
            changed.wait()
            return int(np.int64(self))

    def hook(speeds, position):
        speeds[position] = Hooked(int(speeds[position]))
        return position

    def while_reading_the_hook(change, call):
        # call()'s result, with change() run on another thread when the
        # call reads the hooked element.
        finished = threading.Event()
        def run():
            reached.wait()
            try:
                if not finished.is_set():
                    change()
            finally:
                changed.set()
        thread = threading.Thread(target=run)
        thread.start()
        try:
            return call()
        finally:
            hook_was_read = reached.is_set()
            finished.set()
            reached.set()
            thread.join()
            if not hook_was_read:
                print("the call did not read the hooked element")
"""


@pytest.mark.parametrize("where", list(CHANGED_AT))
@pytest.mark.parametrize("name", list(CONCURRENT))
def test_a_sequence_changed_while_it_is_read_gives_its_rows_or_an_error(name, where):
    code = (textwrap.dedent(PROLOGUE) + f"def at(n):\n    return {CHANGED_AT[where]}\n" +
            textwrap.dedent(CONCURRENT[name]))
    assert_child_printed(run_child(code), EXPECTED[name](where))


def test_an_elements_class_property_is_not_run_by_the_call():
    # The call asks each element's real type, so that no Python code runs
    # while it reads: the property that would empty the list never runs,
    # and the element is refused by its position.
    done = run_child("""
        import eolica
        speeds = [" " * 200_000 + str(36) for _ in range(100)]
        class Emptying:
            @property
            def __class__(self):
                speeds.clear()
                return float
        speeds += [Emptying()] + ["72"] * 400_000
        try:
            eolica.calculate(speeds)
        except TypeError as error:
            assert "position 100" in str(error), error
        print("refused", len(speeds))
    """)
    assert_child_printed(done, ["refused", "400101"])


# A user of this test run's own, with no other process: the limit counts
# every process and thread of the user, and root is not held to it.
OWN_USER = 200_000 + os.getpid() % 100_000


def _with_few_threads():
    """In the child: no more than a few processes and threads for its user
    (a user of its own when run by root)."""
    import resource
    if os.geteuid() == 0:
        os.setgroups([])
        os.setgid(OWN_USER)
        os.setuid(OWN_USER)
    resource.setrlimit(resource.RLIMIT_NPROC, (4, 4))


@pytest.mark.parametrize("threads", [64, 0])
def test_threads_beyond_the_process_limit_give_the_same_rows(threads):
    done = run_child(f"""
        import numpy as np
        from eolica import _core
        speeds = np.linspace(-200.0, 2e13, 2_000_003)
        for texts in (False, True):
            many = _core.calculate_array(speeds, {threads}, texts=texts)
            one = _core.calculate_array(speeds, 1, texts=texts)
            assert all(np.array_equal(a, b, equal_nan=a.dtype.kind == "f") for a, b in zip(many, one))
        print("same")
    """, preexec_fn=_with_few_threads)
    # (numpy's own threads are not asked for: the limit is for the module's.)
    assert_child_printed(done, ["same"])


@pytest.mark.parametrize("dtype", ["<U2", ">U2", "=U4", ">U4", "<U4", "S2", ">f8", "<f8", ">i8", ">u8"])
@pytest.mark.parametrize("texts", [True, False])
def test_arrays_of_either_byte_order_are_read_by_their_values(dtype, texts):
    values = ["36", "72"] if dtype[-2] in "US" else [36, 72]
    speeds = np.array(values, dtype=dtype)
    raw = _core.calculate_array(speeds, 1, texts=texts)
    power, codes = raw[0], raw[-3 if texts else -1]
    assert power.tolist() == [0.5, 4.0]
    assert codes.tolist() == [OK, OK]
    if texts:
        assert raw[3].tolist() == ["0.50", "4.00"]


@pytest.mark.parametrize("speed, status, power", [
    (bytearray(b"36"), "ok", 0.5),
    (memoryview(b"72"), "ok", 4.0),
    (memoryview(bytearray(b" 36")), "ok", 0.5),
    (np.bytes_(b"72"), "ok", 4.0),
    (bytearray(b""), "empty", None),
    (bytearray(b"7,5"), "malformed", None),
    (memoryview(b"velocit\xc3\xa0"), "malformed", None),
    (memoryview(b"x36")[1:], "ok", 0.5),
])
def test_a_text_like_buffer_is_one_text(speed, status, power):
    alone = eolica.calculate(speed)
    in_a_list = {name: column[1] for name, column in eolica.calculate(["72", speed]).items()}
    for row in (alone, in_a_list):
        assert row["status"] == status
        if power is None:
            assert np.isnan(row["power_kw"])
        else:
            assert row["power_kw"] == power


@pytest.mark.parametrize("speed", [
    memoryview(array.array("i", [36])),
    memoryview(b"3636")[::2],
    memoryview(np.zeros((2, 2), dtype=np.uint8)),
])
def test_a_buffer_that_is_not_a_run_of_bytes_is_refused(speed):
    with pytest.raises(TypeError, match="position 1"):
        eolica.calculate(["36", speed])


def test_a_released_memoryview_raises_its_own_error():
    view = memoryview(b"36")
    view.release()
    with pytest.raises(ValueError, match="released"):
        _core.calculate_objects([view], 1, None)


def _raising(error):
    yield "36"
    yield "72"
    raise error


@pytest.mark.parametrize("call, error", [
    ("calculate_objects", TypeError("the caller's own")),
    ("calculate_objects", ValueError("the caller's own")),
    ("calculate_objects", MemoryError("the caller's own")),
    ("calculate", TypeError("the caller's own")),
    ("calculate", ValueError("the caller's own")),
    ("calculate", MemoryError("the caller's own")),
])
def test_a_callers_exception_propagates_with_its_traceback(call, error):
    with pytest.raises(type(error), match="the caller's own") as raised:
        if call == "calculate":
            eolica.calculate(_raising(error))
        else:
            _core.calculate_objects(_raising(error), 1, None)
    assert "_raising" in [frame.name for frame in traceback.extract_tb(raised.value.__traceback__)]


def decimal_digits(integer):
    """str() of the integer, past Python's own limit on its digits."""
    limit = getattr(sys, "get_int_max_str_digits", None)
    if limit is None:
        return str(integer)
    before = limit()
    sys.set_int_max_str_digits(0)
    try:
        return str(integer)
    finally:
        sys.set_int_max_str_digits(before)


@pytest.mark.parametrize("speed", [
    2**63, -2**63 - 1, 2**64, 10**30, -10**38, 2**4095, -2**4096, 10**4000, 10**5000, -10**5000, 3**20000,
], ids=lambda n: f"{'-' if n < 0 else ''}{n.bit_length()}-bits")
def test_an_integer_of_any_size_is_read_by_its_digits(speed):
    digits = decimal_digits(speed)
    assert eolica.speed_text(speed) == digits
    got = eolica.calculate([speed, 7])
    expected = eolica.calculate([digits, "7"])
    for name in eolica.COLUMNS:
        assert np.array_equal(got[name], expected[name], equal_nan=name in eolica.VALUE_COLUMNS), name


@pytest.mark.parametrize("speed", [10**20000, -(10**20000), 2**70000],
                         ids=lambda n: f"{'-' if n < 0 else ''}{n.bit_length()}-bits")
def test_an_integer_too_wide_for_its_digits_overflows_as_its_digits_would(speed):
    row = eolica.calculate(speed)
    assert row["status"] == "overflow"
    assert (row["power_text"], row["energy_day_text"], row["energy_year_text"]) == ("", "", "")
    with pytest.raises(ValueError, match="too wide"):
        eolica.speed_text(speed)


@pytest.mark.parametrize("threads, texts", [(1, False), (1, True), (4, False), (4, True)])
def test_ctrl_c_stops_a_long_call_with_keyboard_interrupt(threads, texts):
    # The same long text a million times: without a look at the signals
    # between blocks the call would go on far past the hang guard. The
    # child says it has started from a second thread, which gets the
    # interpreter lock only once the call has let it go (the switch
    # interval is too long for it to get it sooner).
    child = subprocess.Popen([sys.executable, "-c", textwrap.dedent(f"""
        import signal, sys, threading
        from eolica import _core
        # Python's own handler, even where Ctrl-C was ignored when it started.
        signal.signal(signal.SIGINT, signal.default_int_handler)
        speeds = ["1" * 1_000_000] * 1_000_000
        go = threading.Event()
        def announce():
            go.wait()
            print("started", flush=True)
        sys.setswitchinterval(1000)
        threading.Thread(target=announce, daemon=True).start()
        go.set()
        try:
            result = _core.calculate_objects(speeds, {threads}, None, texts={texts})
        except KeyboardInterrupt:
            print("interrupted", flush=True)
            sys.exit(0)
        print("finished")
    """)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=dict(os.environ))
    try:
        assert child.stdout.readline() == "started\n"
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=HANG_GUARD)
    finally:
        if child.poll() is None:
            child.kill()
            child.communicate()
    assert (child.returncode, out) == (0, "interrupted\n"), err
