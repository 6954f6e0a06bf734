#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Python module and eolica-batch in Release and runs
# bench/python-module.py on processor 0: the module against eolica-batch
# and a plain numpy formula, a million typical speeds, one core each.
#
# Usage: bash bench/run-python-benchmark.sh [RUNS] [ROWS]
# Environment: EOLICA_BENCH_BUILD_DIR (default build-bench/) is the build
# folder.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${EOLICA_BENCH_BUILD_DIR:-$ROOT/build-bench}
# shellcheck source=../tools/common.sh
source "$ROOT/tools/common.sh"
ensure_packages pybind11-dev python3-dev python3-numpy python3-pandas >&2
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j2 --target eolica_python eolica-batch >&2
PYTHONPATH=$BUILD/python taskset -c 0 /usr/bin/python3 "$ROOT/bench/python-module.py" \
    "$BUILD/batch/eolica-batch" "${1:-7}" "${2:-1000000}"
