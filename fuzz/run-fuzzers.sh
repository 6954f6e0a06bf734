#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzzers with clang and runs each one for a while.
#
# Usage: fuzz/run-fuzzers.sh [SECONDS]      (default 60 seconds a target)
#
# The build goes to build-fuzz/ in the repository (the "fuzz" preset). Each
# fuzzer starts from a copy of its committed corpus in a temporary folder, so the
# repository's corpus is not flooded with generated inputs; inputs that
# break a property (crash-*, timeout-*, oom-*, leak-*) are written to
# build-fuzz/findings/<target>/. Add each finding that matters to
# fuzz/corpus/<target>/ under a name that says what it is.
#
# Exits non-zero when any fuzzer found something or failed to run.
set -euo pipefail

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: $0 [SECONDS]" >&2
    exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz

# target:max_len:dictionary. read_number may go past 4933 digits, where
# the folded digits alone leave the extended range.
targets=(
    "read_number:6000:$root/fuzz/read_number.dict"
    "write_fixed:18:"
    "six_byte_real:16:"
    "arithmetic:21:"
    "calculation:4096:$root/fuzz/read_number.dict"
)

(cd "$root" && cmake --preset fuzz >/dev/null)
names=()
for t in "${targets[@]}"; do names+=("${t%%:*}_fuzzer"); done
cmake --build --preset fuzz --target "${names[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
summary=()
for t in "${targets[@]}"; do
    IFS=: read -r name max_len dict <<<"$t"
    corpus=$work/corpus/$name
    findings=$build/findings/$name
    mkdir -p "$corpus" "$findings"
    cp "$root/fuzz/corpus/$name"/* "$corpus"/
    args=(-max_total_time="$seconds" -max_len="$max_len" -timeout=30 -rss_limit_mb=2048
          -print_final_stats=1 -artifact_prefix="$findings/")
    [ -n "$dict" ] && args+=(-dict="$dict")
    log=$build/findings/$name.log
    echo "=== $name: ${seconds}s, max_len $max_len"
    set +e
    "$build/fuzz/${name}_fuzzer" "${args[@]}" "$corpus" >"$log" 2>&1
    rc=$?
    set -e
    runs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
    if [ "$rc" -eq 0 ]; then
        result="no finding"
    else
        result="FINDING (exit $rc), see $log and $findings/"
        status=1
        grep -aE '^\*\*\* property broken|^    [^#]|ERROR: |SUMMARY: |Test unit written' "$log" | head -20 || true
    fi
    summary+=("$(printf '%-14s %6ss %12s runs  %s' "$name" "$seconds" "${runs:-?}" "$result")")
done

echo
echo "=== summary"
printf '%s\n' "${summary[@]}"
exit "$status"
