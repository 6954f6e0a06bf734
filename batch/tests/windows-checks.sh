#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# batch/tests/windows-checks.sh EOLICA_BATCH_EXE: eolica-batch.exe under
# wine as a Windows user runs it: files named in Cyrillic and with accented
# letters open, a missing one is named right in the message, /? shows the
# help, --bom starts the output with the mark, a file written as UTF-16
# with its mark (what Windows PowerShell 5's > writes) gives the rows of its
# UTF-8 form, -o writes UTF-8 all or nothing, an input that is -o's file
# is refused, and a*.txt given to it unquoted (by cmd, as typed, and as an
# argument) processes the files it matches in name order, not folders,
# while "a*.txt" in quotes and a pattern matching nothing are missing files.
# Uses WINEPREFIX when set, else a prefix of its own.
set -euo pipefail
exe=$(realpath "${1:?usage: batch/tests/windows-checks.sh EOLICA_BATCH_EXE}")
export LC_ALL=C.UTF-8 WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${WINEPREFIX:-}" ]; then
    trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; rm -rf "$work"' EXIT
    export WINEPREFIX=$work/prefix
    wineboot --init >/dev/null 2>&1
fi
cd "$work"
failures=0
# check NAME ACTUAL_FILE EXPECTED_FILE
check() {
    if cmp -s "$2" "$3"; then
        echo "ok $1"
    else
        echo "FAILED $1:"; echo "  got:      $(od -An -c "$2" | head -3)"; echo "  expected: $(od -An -c "$3" | head -3)"
        failures=$((failures + 1))
    fi
}
header='speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,status,message'
printf '%s\n36,0.50,12.00,4380.00,ok,\n72,4.00,96.00,35040.00,ok,\n' "$header" >rows.csv
: >nothing

for name in ветер.txt velocità.txt; do
    printf '36\r\n72\r\n' >"$name"
    status=0
    wine "$exe" "$name" >out.csv 2>err.txt || status=$?
    check "$name opens" out.csv rows.csv
    check "$name: no message" err.txt nothing
    [ $status -eq 0 ] || { echo "FAILED $name: status $status"; failures=$((failures + 1)); }
done

status=0
wine "$exe" нет.txt >out.csv 2>err.txt || status=$?
printf "eolica-batch: cannot read 'нет.txt': No such file or directory\n" >expected.txt
check "a missing file is named in UTF-8" err.txt expected.txt
[ $status -eq 1 ] || { echo "FAILED missing file: status $status"; failures=$((failures + 1)); }

wine "$exe" --help >help.txt
wine "$exe" '/?' >out.txt
check "/? shows the help" out.txt help.txt
grep -q '^Usage: eolica-batch' help.txt || { echo "FAILED --help: no usage"; failures=$((failures + 1)); }

printf '36\n72\n' >speeds.txt
wine "$exe" --bom speeds.txt >out.csv
{ printf '\xEF\xBB\xBF'; cat rows.csv; } >expected.csv
check "--bom starts with the mark" out.csv expected.csv

printf '36\r\n7,5\r\nvelocità\r\n' >utf8.txt
{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE utf8.txt; } >utf16.txt
wine "$exe" utf8.txt >expected.csv
wine "$exe" utf16.txt >out.csv
check "a UTF-16 file gives the rows of its UTF-8 form" out.csv expected.csv
wine "$exe" <utf16.txt >out.csv
check "so does UTF-16 on standard input" out.csv expected.csv

# -o writes the file itself: UTF-8 bytes whatever the shell (PowerShell's >
# would re-encode them), the mark with --bom, and no temporary file left.
# A failed run leaves the file as it was.
wine "$exe" -o out.csv speeds.txt
check "-o writes the rows as UTF-8" out.csv rows.csv
wine "$exe" --bom --output out.csv speeds.txt
{ printf '\xEF\xBB\xBF'; cat rows.csv; } >expected.csv
check "-o with --bom starts with the mark" out.csv expected.csv
wine "$exe" -o out.csv utf8.txt
wine "$exe" utf8.txt >expected.csv
check "-o replaces the file" out.csv expected.csv
status=0
wine "$exe" -o out.csv speeds.txt нет.txt 2>err.txt || status=$?
check "-o leaves the file as it was after a missing input" out.csv expected.csv
[ $status -eq 1 ] || { echo "FAILED -o with a missing input: status $status"; failures=$((failures + 1)); }
left=$(ls -A | grep '^\.out\.csv' || true)
[ -z "$left" ] || { echo "FAILED -o left temporary files: $left"; failures=$((failures + 1)); }

# An input that is the output, by the file's identity (volume serial number
# and file index): refused at once, the file unchanged. Only with -o here:
# wine gives no identity for a standard handle redirected by the shell
# (GetFileInformationByHandle fails on it), so `y.txt >> y.txt` cannot be
# caught under wine, and would run until the disk is full.
cp speeds.txt y.txt
status=0
wine "$exe" -o y.txt y.txt 2>err.txt || status=$?
printf "eolica-batch: cannot read 'y.txt': input file is output file\n" >expected.txt
check "input is output (-o): the message" err.txt expected.txt
check "input is output (-o): the file unchanged" y.txt speeds.txt
[ $status -eq 1 ] || { echo "FAILED input is output (-o): status $status"; failures=$((failures + 1)); }

# Wildcards: expanded by the program, as no Windows shell does it.
mkdir wild wild/sub wild/adir.txt
printf '36\r\n' >wild/a1.txt
printf '1\n' >wild/a10.txt
printf '72\n' >wild/A2.txt
printf '5\n' >wild/b.txt
printf '10\n' >wild/sub/c.txt
cp "$exe" wild/eolica-batch.exe
row() { wine "$exe" "$@" | tail -n +2; }
{ echo "$header"; row wild/a1.txt; row wild/a10.txt; row wild/A2.txt; } >expected.csv
(cd wild && wine eolica-batch.exe 'a*.txt' >../out.csv 2>../err.txt)
check "a*.txt gives the files it matches, in name order without regard to case" out.csv expected.csv
check "a*.txt: no message for the folder it also matches" err.txt nothing
(cd wild && wine cmd /c 'eolica-batch.exe a?.txt a1*' >../out.csv 2>../err.txt)
{ echo "$header"; row wild/a1.txt; row wild/A2.txt; row wild/a1.txt; row wild/a10.txt; } >expected.csv
check "typed in cmd, a?.txt and a1* expand in place" out.csv expected.csv
(cd wild && wine eolica-batch.exe 'sub\*.txt' 'sub/c*' >../out.csv)
{ echo "$header"; row wild/sub/c.txt; row wild/sub/c.txt; } >expected.csv
check "a pattern in a folder matches its files there" out.csv expected.csv
status=0
# Typed in a batch file, so that the quotes reach the command line as
# they are (wine's own arguments would pass them escaped).
printf '@eolica-batch.exe "a*.txt" none*.txt b.txt\r\n' >wild/quoted.bat
(cd wild && wine cmd /c quoted.bat >../out.csv 2>../err.txt) || status=$?
{ echo "$header"; row wild/b.txt; } >expected.csv
printf "eolica-batch: cannot read 'a*.txt': No such file or directory\neolica-batch: cannot read 'none*.txt': No such file or directory\n" >expected.txt
check "a quoted pattern is a name, and one matching nothing a missing file" err.txt expected.txt
check "the other files are still read" out.csv expected.csv
[ $status -eq 1 ] || { echo "FAILED missing patterns: status $status"; failures=$((failures + 1)); }

if [ $failures -ne 0 ]; then
    echo "eolica-batch.exe: $failures checks FAILED" >&2
    exit 1
fi
echo "eolica-batch.exe: Unicode names, /?, --bom, UTF-16 input, -o, input is output and wildcards under wine"
