#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# batch/tests/compare-with.sh REV [SIZE_MB] [SEED]: eolica-batch of the
# commit REV against the one in the working tree, on a generated input of
# about SIZE_MB megabytes (default 64) mixing every form of number, texts
# that are not numbers, hostile bytes and lines longer than the command
# holds. The outputs must be the same bytes; the working tree's, fed the
# same input as UTF-16 (either order, with its mark), must give them too.
# Both are built natively, in a temporary folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
rev=${1:?usage: batch/tests/compare-with.sh REV [SIZE_MB] [SEED]}
size=${2:-64}
seed=${3:-1}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
options=(-DCMAKE_BUILD_TYPE=Release -DEOLICA_BUILD_WINDOW=OFF -DEOLICA_BUILD_TESTS=OFF
         -DEOLICA_BUILD_BENCH=OFF -DEOLICA_BUILD_PACKAGING=OFF)
mkdir -p "$work/old"
git -C "$root" archive "$rev" | tar -x -C "$work/old"
for side in old new; do
    source=$work/old
    [ "$side" = new ] && source=$root
    cmake -S "$source" -B "$work/build-$side" "${options[@]}" >/dev/null
    cmake --build "$work/build-$side" --target eolica-batch -j2 >/dev/null
done

python3 "$here/make-mixed-input.py" "$size" "$seed" >"$work/input.txt"
"$work/build-old/batch/eolica-batch" --quiet "$work/input.txt" >"$work/old.csv" || true
"$work/build-new/batch/eolica-batch" --quiet "$work/input.txt" >"$work/new.csv" || true
status=0
if cmp "$work/old.csv" "$work/new.csv"; then
    echo "compare-with: $rev and the working tree write the same $(wc -l <"$work/new.csv") rows" \
         "($(wc -c <"$work/input.txt") bytes in, seed $seed)"
else
    status=1
fi
# The same text as UTF-16: the input's bytes that are not UTF-8 have no
# UTF-16 form, so it is taken from the rows' own text: the UTF-8 form of
# the input with every invalid byte as U+FFFD, which must give the same
# rows as that UTF-8 form.
python3 - "$work/input.txt" "$work/clean.txt" "$work/le.txt" "$work/be.txt" <<'PYTHON'
import sys
text = open(sys.argv[1], "rb").read().decode("utf-8", errors="replace")
open(sys.argv[2], "wb").write(text.encode("utf-8"))
open(sys.argv[3], "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
open(sys.argv[4], "wb").write(b"\xfe\xff" + text.encode("utf-16-be"))
PYTHON
"$work/build-new/batch/eolica-batch" --quiet "$work/clean.txt" >"$work/clean.csv" || true
for form in le be; do
    "$work/build-new/batch/eolica-batch" --quiet - <"$work/$form.txt" >"$work/$form.csv" || true
    if cmp "$work/clean.csv" "$work/$form.csv"; then
        echo "compare-with: UTF-16 ${form^^} gives the rows of its UTF-8 form"
    else
        status=1
    fi
done
exit $status
