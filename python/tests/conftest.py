# SPDX-License-Identifier: MIT
"""Shared by the tests of the Python package: the built eolica-batch and
the speed files of its own tests, named by the build (python/CMakeLists.txt)."""
import csv
import io
import os
import pathlib
import subprocess

import pytest


def _required(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set: run the tests through ctest")
    return value


@pytest.fixture(scope="session")
def batch_data():
    return pathlib.Path(_required("EOLICA_BATCH_DATA"))


@pytest.fixture(scope="session")
def run_batch():
    """Runs eolica-batch on lines (bytes) and gives its rows as dicts."""
    command = _required("EOLICA_BATCH")

    def run(lines):
        done = subprocess.run([command, "--quiet"], input=b"".join(line + b"\n" for line in lines),
                              stdout=subprocess.PIPE, check=True)
        return list(csv.DictReader(io.StringIO(done.stdout.decode("utf-8"), newline="")))

    return run


def speed_lines(path):
    """The lines of a speed file, without their LF."""
    return path.read_bytes().split(b"\n")[:-1]
