# SPDX-License-Identifier: MIT
"""The wheel of the Python package eolica, built offline with what Debian
provides (python3-setuptools, python3-wheel, pip): tools/python-wheel.

The extension module is built by the project's CMake, in the folder named
by EOLICA_PYTHON_BUILD_DIR (an existing build is reused) or else in
build-wheel/ of the source tree, and copied into the wheel. The sources
are those of EOLICA_SOURCE_DIR, or the folder above this file's."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
ROOT = pathlib.Path(os.environ.get("EOLICA_SOURCE_DIR") or HERE.parent).resolve()


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(eolica VERSION (\S+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(os.environ.get("EOLICA_PYTHON_BUILD_DIR") or ROOT / "build-wheel")
        if not (build / "CMakeCache.txt").exists():
            subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build),
                            "-DCMAKE_BUILD_TYPE=Release", f"-DPython3_EXECUTABLE={sys.executable}",
                            "-DEOLICA_BUILD_WINDOW=OFF", "-DEOLICA_BUILD_TESTS=OFF",
                            "-DEOLICA_BUILD_BENCH=OFF", "-DEOLICA_BUILD_PACKAGING=OFF"], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "eolica_python", "-j2"], check=True)
        built = sorted((build / "python" / "eolica").glob("_core.*"))
        if len(built) != 1:
            raise RuntimeError(f"expected one built module in {build}/python/eolica, found {built}")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


setup(
    name="eolica",
    version=project_version(),
    description="Wind generator energy: the eolica calculation on arrays and data frames",
    license="MIT",
    packages=["eolica"],
    package_dir={"eolica": str(ROOT / "python" / "eolica")},
    # The typing stubs and their marker.
    package_data={"eolica": ["*.pyi", "py.typed"]},
    ext_modules=[Extension("eolica._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    install_requires=["numpy"],
    extras_require={"pandas": ["pandas"], "dask": ["pandas", "dask", "distributed"]},
    zip_safe=False,
)
