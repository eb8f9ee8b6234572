#!/usr/bin/env bash
# Writes the spreadsheet fixtures' workbooks into the folder given, as
# spreadsheet programs write them: LibreOffice Calc saves each .fods source
# here as BIFF8 .xls (the time cells also as .xlsx); LibreOffice writes no
# BIFF5, so Gnumeric saves the BIFF8 of spreadsheet-biff5 again as BIFF5.
# Each program gets a profile of its own in that folder, so runs side by
# side do not share one; neither needs a display.
set -euo pipefail
src="$(cd "$(dirname "$0")" && pwd)"
out="$1"
mkdir -p "$out/biff8" "$out/home"
export HOME="$out/home"
calc() {
  soffice --headless --norestore "-env:UserInstallation=file://$out/libreoffice-profile" \
    --convert-to "$1" --outdir "$2" "${@:3}" >"$out/soffice.log" 2>&1
}
calc 'xls:MS Excel 97' "$out" "$src/spreadsheet-biff8-formulas.fods" "$src/spreadsheet-time-cells.fods"
calc 'xlsx:Calc MS Excel 2007 XML' "$out" "$src/spreadsheet-time-cells.fods"
calc 'xls:MS Excel 97' "$out/biff8" "$src/spreadsheet-biff5.fods"
ssconvert -T Gnumeric_Excel:excel_biff7 "$out/biff8/spreadsheet-biff5.xls" "$out/spreadsheet-biff5.xls" \
  >"$out/ssconvert.log" 2>&1
for made in spreadsheet-biff8-formulas.xls spreadsheet-time-cells.xls spreadsheet-time-cells.xlsx \
            spreadsheet-biff5.xls; do
  [ -s "$out/$made" ] || { echo "make_workbooks: $made was not written" >&2; cat "$out"/*.log >&2; exit 1; }
done
