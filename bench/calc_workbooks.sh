#!/bin/bash
# calc_workbooks.sh: workbooks as a real spreadsheet program writes them, for
# convert_bench: make_contact_files's csv of each size opened in LibreOffice
# Calc and saved as xlsx (shared strings, rich-text runs where the fonts
# change), beside make_contact_files's own workbook. A developer tool.
#
#   bash bench/calc_workbooks.sh <build folder> <work folder> [<rows>...]
#
# The build folder is a Release build's (README "Benchmarks"); for each row
# count (100000 and 1000000 by default) <work folder>/<rows> gets the
# contact files and calc-contacts.xlsx. Then, for example:
#   convert_bench.exe xlsx2vcf --floor <out> <work folder>/100000/calc-contacts.xlsx
set -u
build=${1:?usage: calc_workbooks.sh <build folder> <work folder> [<rows>...]}
work=${2:?usage: calc_workbooks.sh <build folder> <work folder> [<rows>...]}
shift 2
[ $# -eq 0 ] && set -- 100000 1000000
# A profile of its own, so a running Calc or another run is never in the way.
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for rows in "$@"; do
  dir="$work/$rows"
  mkdir -p "$dir"
  "$build/bench/make_contact_files.exe" "$dir" "$rows" >/dev/null || exit 1
  cp "$dir/contacts.csv" "$dir/calc-contacts.csv"
  # CSV filter: comma (44), double quotes (34), UTF-8 (76), from line 1.
  (cd "$dir" && soffice -env:UserInstallation="file://$profile" --headless --infilter="CSV:44,34,76,1" \
    --convert-to xlsx calc-contacts.csv >/dev/null 2>&1) || exit 1
  rm -f "$dir/calc-contacts.csv"
  [ -s "$dir/calc-contacts.xlsx" ] || { echo "Calc wrote no workbook for $rows rows" >&2; exit 1; }
  echo "$dir/calc-contacts.xlsx ($(stat -c %s "$dir/calc-contacts.xlsx") bytes)"
done
