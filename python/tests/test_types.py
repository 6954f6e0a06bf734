# SPDX-License-Identifier: MIT
"""The package's types: the stubs beside the package say what each call
takes and gives, for mypy, and agree with the calls as they are."""
import os
import pathlib
import subprocess
import sys

import eolica

PACKAGE = pathlib.Path(eolica.__file__).resolve().parent
EXAMPLE = pathlib.Path(__file__).resolve().parent / "typed_example.py"


def run_mypy(tmp_path, *arguments):
    """mypy of the interpreter that runs the tests (Debian's python3-mypy),
    finding the package's stubs where the package is; its cache in
    tmp_path, where it runs."""
    environment = dict(os.environ, MYPYPATH=str(PACKAGE.parent))
    done = subprocess.run([sys.executable, "-m", *arguments],
                          env=environment, cwd=tmp_path, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
    return done.returncode, done.stdout


def test_the_package_is_marked_typed_and_has_its_stubs():
    assert (PACKAGE / "py.typed").is_file()
    assert (PACKAGE / "__init__.pyi").is_file()


def test_mypy_passes_on_an_example_of_every_call(tmp_path):
    # Strict, with the refusals of the example made errors when the types
    # let them through. Dask's own functions are partly untyped and its
    # package re-exports implicitly: that is Dask's part, allowed here.
    status, output = run_mypy(tmp_path, "mypy", "--strict", "--warn-unused-ignores", "--implicit-reexport",
                              "--allow-untyped-calls", str(EXAMPLE))
    assert status == 0, output


def test_the_stubs_agree_with_the_calls(tmp_path):
    # Every public name and every parameter of the stubs is the package's.
    status, output = run_mypy(tmp_path, "mypy.stubtest", "eolica")
    assert status == 0, output


def test_the_example_runs_as_its_types_say():
    done = subprocess.run([sys.executable, str(EXAMPLE)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
    assert done.returncode == 0, done.stdout


def test_all_names_every_public_name():
    public = {name for name in vars(eolica) if not name.startswith("_")
              and not isinstance(getattr(eolica, name), type(sys))}
    assert public == set(eolica.__all__) - {"__version__"}
