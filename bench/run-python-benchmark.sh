#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Python module, eolica-batch and eolica-fresh-pages in Release
# and runs, on processor 0, the cost of a first write to fresh pages and
# bench/python-module.py: each kind of call against eolica-batch on a
# million speeds (mostly distinct, and typical), the peak memory of the
# values-only calls, and another thread's rate during a call.
#
# Usage: bash bench/run-python-benchmark.sh [RUNS] [ROWS]
# Environment: EOLICA_BENCH_BUILD_DIR (default build-bench/) is the build
# folder.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${EOLICA_BENCH_BUILD_DIR:-$ROOT/build-bench}
# shellcheck source=../tools/common.sh
source "$ROOT/tools/common.sh"
ensure_packages pybind11-dev python3-dev python3-numpy python3-pandas libbenchmark-dev >&2
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j2 --target eolica_python eolica-batch eolica-fresh-pages >&2
taskset -c 0 "$BUILD/bench/eolica-fresh-pages" 64 15
PYTHONPATH=$BUILD/python taskset -c 0 /usr/bin/python3 "$ROOT/bench/python-module.py" \
    "$BUILD/batch/eolica-batch" "${1:-5}" "${2:-1000000}"
