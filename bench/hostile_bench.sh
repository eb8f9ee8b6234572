#!/bin/bash
# hostile_bench.sh: the cost of small hostile csv files before they are
# judged. Writes ragged files (a row of 60,001 cells among short rows, as a
# spreadsheet's stray far-right cell leaves them) and times the real load
# and conversion of each with convert_bench csv2vcf, printing its stages'
# time and peak memory. A developer tool.
#
#   bash bench/hostile_bench.sh <build folder> [<work folder>]
#
# The build folder is a Release build's (README "Benchmarks"); the work
# folder (a fresh temporary one by default) keeps the files and outputs.
set -u
build=${1:?usage: hostile_bench.sh <build folder> [<work folder>]}
work=${2:-$(mktemp -d)}
mkdir -p "$work/out"

# wide_row <cells>: one row of that many cells, the first "a", the rest empty.
wide_row() { printf 'a'; head -c $(($1 - 1)) /dev/zero | tr '\0' ','; printf '\n'; }
short_rows() { yes b | head -n "$1"; }

# 62 KB: a wide header over 1,000 short rows, within the cell limit.
{ wide_row 60001; short_rows 1000; } > "$work/ragged-62k.csv"
# 402 KB: the same header over 171,000 short rows, past the limit.
{ wide_row 60001; short_rows 171000; } > "$work/ragged-402k.csv"
# 62 KB: 1,000 short rows under a wide last row.
{ short_rows 1000; wide_row 60001; } > "$work/ragged-late-62k.csv"

bench="$build/bench/convert_bench.exe"
for file in ragged-62k.csv ragged-402k.csv ragged-late-62k.csv; do
  echo "== $file ($(stat -c %s "$work/$file") bytes)"
  "$bench" csv2vcf "$work/out" "$work/$file"
  echo "exit $?"
done
echo "files in $work"
