#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds eolica in Release and runs every benchmark, printing the tables of
# docs/performance.md: each pair side by side, with medians and ratios
# (ours / baseline: below 1.00 means ours is faster).
#
# Usage: bash bench/run-benchmarks.sh [--quick]
#   --quick   fewer repetitions and runs (about two minutes instead of four)
# Environment: EOLICA_BENCH_BUILD_DIR (default build-bench/) is the build
# folder; logs and raw outputs go to its bench-results/ folder.
# EOLICA_BENCH_BEFORE=<commit> adds instruction counts of that commit's
# calc/ beside today's (e.g. 8a3e15c, before the performance work).
#
# Needs: g++, cmake, libbenchmark-dev, libfast-float-dev (the fast double
# baselines), qt6-base-dev (window pair), valgrind (instruction counts;
# skipped without it). libbenchmark-dev and libfast-float-dev are installed
# when missing. Timings are medians; other work on the machine disturbs
# them, so run it on a quiet machine.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${EOLICA_BENCH_BUILD_DIR:-$ROOT/build-bench}
RESULTS=$BUILD/bench-results
REPETITIONS=15      # micro-benchmark repetitions, each at least MIN_TIME s
MIN_TIME=0.1
RUNS=21             # whole-process runs of each side, after one warm-up
WINDOW_RUNS=41
LARGE_RUNS=7        # whole-process runs on 10M lines
if [ "${1:-}" = "--quick" ]; then
    REPETITIONS=3
    MIN_TIME=0.05
    RUNS=3
    WINDOW_RUNS=5
    LARGE_RUNS=3
fi

# shellcheck source=../tools/common.sh
source "$ROOT/tools/common.sh"
ensure_packages libbenchmark-dev libfast-float-dev >&2

echo "# Building in Release in $BUILD" >&2
mkdir -p "$RESULTS"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >"$RESULTS/configure.log" 2>&1 ||
    { cat "$RESULTS/configure.log" >&2; exit 1; }
targets=(number_text_bench calculation_bench eolica-bench-time eolica-plain-filter
         eolica-fast-filter eolica-floor-filter eolica-operation-loop eolica-batch)
window=no
if cmake --build "$BUILD" --target help 2>/dev/null | grep -c 'eolica-first-frame' >/dev/null; then
    window=yes
    targets+=(eolica-first-frame eolica-minimal-window)
fi
cmake --build "$BUILD" -j2 --target "${targets[@]}" >"$RESULTS/build.log" 2>&1 ||
    { tail -40 "$RESULTS/build.log" >&2; exit 1; }
B=$BUILD/bench

echo "## Machine"
echo
echo "- CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores" \
     "($(lscpu | sed -n 's/^Thread(s) per core: *//p') thread(s) per core)"
echo "- Memory: $(free -g | awk '/^Mem:/ {print $2}') GiB; kernel $(uname -r)"
echo "- Compiler: $(c++ --version | head -1); build type Release (-O3 -DNDEBUG)"
echo "- Load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC'); commit $(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo

micro_flags=(--benchmark_repetitions=$REPETITIONS --benchmark_min_time=$MIN_TIME
             --benchmark_enable_random_interleaving=true
             --benchmark_report_aggregates_only=true)

echo "## 1-2. Reading and writing numbers (median of $REPETITIONS repetitions, interleaved)"
echo
echo "ReadNumber against strtold (read/) and fast_float::from_chars, double (read-fast/);"
echo "WriteFixed(x, 2) against snprintf(\"%.2Lf\") (write/); WriteFixed(x, 2, text) into a kept string against std::to_chars(double, fixed, 2) into a kept buffer (write-fast/)."
"$B/number_text_bench" "${micro_flags[@]}" >"$RESULTS/number_text_bench.txt" 2>&1
grep '^|' "$RESULTS/number_text_bench.txt"
echo

echo "## 3. One press of \"calcola\" without a window (median of $REPETITIONS repetitions, interleaved)"
echo
echo "Button1Click on a minimal window against strtold, long double and three snprintf."
"$B/calculation_bench" "${micro_flags[@]}" >"$RESULTS/calculation_bench.txt" 2>&1
grep '^|' "$RESULTS/calculation_bench.txt"
echo

if command -v valgrind >/dev/null; then
    echo "## Instructions per operation (callgrind; steady, whatever the load)"
    echo
    echo "| operation | ours | baseline | ratio |"
    echo "|---|---:|---:|---:|"
    # Instructions of one operation: (run of 2N - run of N) / N.
    # count PROGRAM MODE SIDE TEXT
    count() {
        local n1=2000 n2=4000 a b
        a=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" "$2" "$3" "$4" $n1 2>&1 | sed -n 's/.*I *refs: *//p' | tr -d ,)
        b=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" "$2" "$3" "$4" $n2 2>&1 | sed -n 's/.*I *refs: *//p' | tr -d ,)
        echo $(( (b - a) / (n2 - n1) ))
    }
    cases=$(cat <<'CASES'
read|36
read|72.5
read|1e2
read|100.25
read| 12.
read|12345678901234567890
read|1234567890.1234567890
write|3.14159
write|93878.6
write|1.23456789e18
write|1.6e36
read-fast|36
read-fast|72.5
read-fast|1e2
read-fast|100.25
read-fast| 12.
read-fast|12345678901234567890
read-fast|1234567890.1234567890
write-fast|3.14159
write-fast|93878.6
write-fast|1.23456789e18
write-fast|1.6e36
press|36
press|72.5
press|1e2
press| 12.
press|100.25
CASES
)
    # count_rows LOOP_A SIDE_A LOOP_B SIDE_B RATIO: a row for each case, with
    # the instructions of A and of B and the ratio a/b, or b/a when RATIO is
    # "b/a". Example: count_rows "$B/eolica-operation-loop" ours
    # "$B/eolica-operation-loop" baseline a/b.
    count_rows() {
        local mode text a b
        while IFS='|' read -r mode text; do
            a=$(count "$1" "$mode" "$2" "$text")
            b=$(count "$3" "$mode" "$4" "$text")
            awk -v m="$mode" -v t="$text" -v a="$a" -v b="$b" -v inverse="$([ "$5" = b/a ] && echo 1 || echo 0)" \
                'BEGIN { printf "| %s \"%s\" | %d | %d | %.2f |\n", m, t, a, b, inverse ? b / a : a / b }'
        done <<<"$cases"
    }
    count_rows "$B/eolica-operation-loop" ours "$B/eolica-operation-loop" baseline a/b
    echo

    # With EOLICA_BENCH_BEFORE=<commit>: the same counts for that commit's
    # calc/, built with the same compiler and flags, against today's.
    if [ -n "${EOLICA_BENCH_BEFORE:-}" ]; then
        before=$RESULTS/before
        rm -rf "$before" && mkdir -p "$before"
        git -C "$ROOT" archive "$EOLICA_BENCH_BEFORE" calc | tar -x -C "$before"
        # Both loops built by the same command, outside CMake, so that only
        # calc/ differs between them.
        fast=()
        [ -f /usr/include/fast_float/fast_float.h ] && fast=(-DEOLICA_BENCH_FAST_FLOAT=1)
        build_loop() {  # calc folder, output
            c++ -std=c++20 -O3 -DNDEBUG "${fast[@]}" -I"$1" -I"$1/include" -I"$ROOT/bench" "$ROOT/bench/OperationLoop.cpp" \
                $(find "$1" -name '*.cpp' -not -path '*/tests/*') -o "$2"
        }
        build_loop "$before/calc" "$before/eolica-operation-loop"
        build_loop "$ROOT/calc" "$before/eolica-operation-loop-now"
        echo "### Instructions per operation, calc/ of $EOLICA_BENCH_BEFORE against today's"
        echo
        echo "| operation | before | now | now / before |"
        echo "|---|---:|---:|---:|"
        count_rows "$before/eolica-operation-loop" ours "$before/eolica-operation-loop-now" ours b/a
        echo
    fi
fi

echo "## 4. eolica-batch against the fast double filter and the plain filter (median of $RUNS runs each, alternating)"
echo
# Typical speeds, deterministic: integers, one and two decimals, exponents,
# a leading blank with a trailing point.
generate() {
    awk -v n="$1" 'BEGIN {
        for (i = 0; i < n; i++) {
            k = (i * 7919) % 20000; f = i % 5
            if (f == 0) printf "%d\n", k % 200
            else if (f == 1) printf "%d.%d\n", k % 150, k % 10
            else if (f == 2) printf "%d.%02d\n", k % 180, k % 100
            else if (f == 3) printf "%de%d\n", k % 20, k % 2
            else printf " %d.\n", k % 120
        }
    }'
}
generate 100000 >"$RESULTS/speeds-100k.txt"
generate 1000000 >"$RESULTS/speeds-1m.txt"
# compare_rows NAME CSV: stops the script unless CSV, the output of the
# filter NAME on the 100k lines, has eolica-batch's header and as many rows;
# then sets differing_rows to the number of eolica-batch's rows that CSV
# writes otherwise. Example: compare_rows "the plain filter" plain-100k.csv.
compare_rows() {
    local ours=$RESULTS/batch-100k.csv
    if [ "$(head -1 "$ours")" != "$(head -1 "$2")" ] || [ "$(wc -l <"$ours")" != "$(wc -l <"$2")" ]; then
        echo "eolica-batch and $1 do not write the same columns and rows" >&2
        exit 1
    fi
    differing_rows=$(diff "$ours" "$2" | grep -c '^<' || true)
}
"$BUILD/batch/eolica-batch" <"$RESULTS/speeds-100k.txt" >"$RESULTS/batch-100k.csv"
"$B/eolica-plain-filter" <"$RESULTS/speeds-100k.txt" >"$RESULTS/plain-100k.csv"
compare_rows "the plain filter" "$RESULTS/plain-100k.csv"
echo "Both write the same header and one row per line; rows whose texts differ on the 100k lines:" \
     "$differing_rows."
echo
echo "| input | eolica-batch (ms) | plain filter (ms) | time ratio | eolica-batch peak (KiB) | plain filter peak (KiB) | memory ratio |"
echo "|---|---:|---:|---:|---:|---:|---:|"
for size in 100k 1m; do
    "$B/eolica-bench-time" --runs "$RUNS" --stdin "$RESULTS/speeds-$size.txt" --label "$size lines" \
        "$BUILD/batch/eolica-batch" ::: "$B/eolica-plain-filter" 2>>"$RESULTS/process-times.txt"
done
echo
# The fast double filter writes the same columns; the floor only splits the
# lines and writes as many bytes as eolica-batch does.
"$B/eolica-fast-filter" <"$RESULTS/speeds-100k.txt" >"$RESULTS/fast-100k.csv"
compare_rows "the fast double filter" "$RESULTS/fast-100k.csv"
echo "The fast double filter: rows whose texts differ from eolica-batch's on the 100k lines:" \
     "$differing_rows."
echo
echo "| input | eolica-batch (ms) | fast double filter (ms) | time ratio | eolica-batch peak (KiB) | fast filter peak (KiB) | memory ratio |"
echo "|---|---:|---:|---:|---:|---:|---:|"
"$B/eolica-bench-time" --runs "$RUNS" --stdin "$RESULTS/speeds-1m.txt" --label "1m lines" \
    "$BUILD/batch/eolica-batch" ::: "$B/eolica-fast-filter" 2>>"$RESULTS/process-times.txt"
# The goal's pair is one thread against one: both held to one processor,
# where eolica-batch starts no worker.
if command -v taskset >/dev/null; then
    taskset -c 0 "$B/eolica-bench-time" --runs "$RUNS" --stdin "$RESULTS/speeds-1m.txt" \
        --label "1m lines, both on one core" \
        "$BUILD/batch/eolica-batch" ::: "$B/eolica-fast-filter" 2>>"$RESULTS/process-times.txt"
fi
echo
bytes=$("$BUILD/batch/eolica-batch" <"$RESULTS/speeds-1m.txt" | wc -c)
echo "| input | eolica-batch (ms) | floor (ms) | time ratio | eolica-batch peak (KiB) | floor peak (KiB) | memory ratio |"
echo "|---|---:|---:|---:|---:|---:|---:|"
"$B/eolica-bench-time" --runs "$RUNS" --stdin "$RESULTS/speeds-1m.txt" --label "1m lines, $bytes bytes out" \
    "$BUILD/batch/eolica-batch" ::: "$B/eolica-floor-filter" "$bytes" 1000000 2>>"$RESULTS/process-times.txt"
echo

# Two processors against one: the same command, its threads allowed on
# CPUs 0 and 1, then on CPU 0 only (where it starts no thread).
if [ "$(nproc)" -ge 2 ] && command -v taskset >/dev/null; then
    echo "## 4b. eolica-batch on two cores against one core (median of $RUNS runs on 1M lines, $LARGE_RUNS on 10M, alternating)"
    echo
    generate 10000000 >"$RESULTS/speeds-10m.txt"
    both=(taskset -c 0,1 "$BUILD/batch/eolica-batch")
    one=(taskset -c 0 "$BUILD/batch/eolica-batch")
    "${both[@]}" <"$RESULTS/speeds-10m.txt" >"$RESULTS/both-10m.csv"
    "${one[@]}" <"$RESULTS/speeds-10m.txt" >"$RESULTS/one-10m.csv"
    if ! cmp -s "$RESULTS/both-10m.csv" "$RESULTS/one-10m.csv"; then
        echo "eolica-batch writes other bytes on two cores than on one" >&2
        exit 1
    fi
    echo "On 10M lines both write the same $(wc -c <"$RESULTS/one-10m.csv") bytes. Load average before: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    echo "| input | two cores (ms) | one core (ms) | time ratio | two cores peak (KiB) | one core peak (KiB) | memory ratio |"
    echo "|---|---:|---:|---:|---:|---:|---:|"
    "$B/eolica-bench-time" --runs "$RUNS" --stdin "$RESULTS/speeds-1m.txt" --label "1M lines, to /dev/null" \
        "${both[@]}" ::: "${one[@]}" 2>>"$RESULTS/process-times.txt"
    "$B/eolica-bench-time" --runs "$LARGE_RUNS" --stdin "$RESULTS/speeds-10m.txt" --label "10M lines, to /dev/null" \
        "${both[@]}" ::: "${one[@]}" 2>>"$RESULTS/process-times.txt"
    "$B/eolica-bench-time" --runs "$LARGE_RUNS" --stdin "$RESULTS/speeds-10m.txt" --stdout "$RESULTS/timed-10m.csv" \
        --label "10M lines, to a file" "${both[@]}" ::: "${one[@]}" 2>>"$RESULTS/process-times.txt"
    rm -f "$RESULTS/timed-10m.csv" "$RESULTS/both-10m.csv" "$RESULTS/one-10m.csv"
    echo
    echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    # The threads' own processor times do not depend on the load.
    echo "Processor time of each thread, one run each on 10M lines (bench/thread-times.py):"
    echo
    echo '```'
    python3 "$ROOT/bench/thread-times.py" "$RESULTS/speeds-10m.txt" /dev/null "${both[@]}"
    python3 "$ROOT/bench/thread-times.py" "$RESULTS/speeds-10m.txt" /dev/null "${one[@]}"
    echo '```'
    echo
else
    echo "(One processor, or no taskset: no two-core pair.)"
    echo
fi

if [ "$window" = yes ]; then
    echo "## 5. The window: start to first frame, offscreen (median of $WINDOW_RUNS runs each, alternating)"
    echo
    echo "| program | eolica window (ms) | minimal window (ms) | time ratio | eolica peak (KiB) | minimal peak (KiB) | memory ratio |"
    echo "|---|---:|---:|---:|---:|---:|---:|"
    QT_QPA_PLATFORM=offscreen "$B/eolica-bench-time" --runs "$WINDOW_RUNS" --label "start, first frame, exit" \
        "$B/eolica-first-frame" ::: "$B/eolica-minimal-window" 2>>"$RESULTS/process-times.txt"
    echo
else
    echo "(The window is not part of this build: no window pair.)"
fi
if command -v valgrind >/dev/null; then
    echo "## Instructions of whole processes (callgrind)"
    echo
    echo "| processes | ours | baseline | ratio |"
    echo "|---|---:|---:|---:|"
    # total INPUT PROGRAM: the instructions of one run, start to exit.
    total() {
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$2" <"$1" 2>&1 >/dev/null |
            sed -n 's/.*I *refs: *//p' | tr -d ,
    }
    head -20000 "$RESULTS/speeds-100k.txt" >"$RESULTS/speeds-20k.txt"
    ours=$(total "$RESULTS/speeds-20k.txt" "$BUILD/batch/eolica-batch")
    base=$(total "$RESULTS/speeds-20k.txt" "$B/eolica-plain-filter")
    awk -v o="$ours" -v b="$base" 'BEGIN { printf "| eolica-batch / plain filter, 20k lines, per line | %d | %d | %.2f |\n", o / 20000, b / 20000, o / b }'
    fast=$(total "$RESULTS/speeds-20k.txt" "$B/eolica-fast-filter")
    awk -v o="$ours" -v b="$fast" 'BEGIN { printf "| eolica-batch / fast double filter, 20k lines, per line | %d | %d | %.2f |\n", o / 20000, b / 20000, o / b }'
    if [ "$window" = yes ]; then
        ours=$(QT_QPA_PLATFORM=offscreen total /dev/null "$B/eolica-first-frame")
        base=$(QT_QPA_PLATFORM=offscreen total /dev/null "$B/eolica-minimal-window")
        awk -v o="$ours" -v b="$base" 'BEGIN { printf "| eolica window / minimal window, start to first frame | %d | %d | %.2f |\n", o, b, o / b }'
    fi
    echo
fi
echo "Raw outputs: $RESULTS"
