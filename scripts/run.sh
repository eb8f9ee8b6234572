#!/usr/bin/env bash
# Sets up the machine, builds the program, lays it out as an installer
# would and starts it under Wine (on Xvfb when there is no display).
#   program folder: $ZAVRO_BUILD/install/ZAVRO (program, the maker's modules,
#                   product.ini; the resources are inside the program)
#   data folder:    C:\ProgramData\ZAVRO of the program's Wine prefix
#                   ($ZAVRO_BUILD/wineprefix; the tests have a prefix of
#                   their own), with config.ini
# A second run while the first one is open raises the first window.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/setup.sh"
source "$here/env.sh"
zavro_build

install="$ZAVRO_BUILD/install/ZAVRO"
zavro_lay_out_program "$install"

zavro_ensure_prefix
zavro_lay_out_data_folder
data="$(zavro_data_folder "$WINEPREFIX")"

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  zavro_ensure_display
  echo "No display: the program runs on Xvfb $DISPLAY (it ends when the program does)."
fi
echo "Program folder: $install"
echo "Data folder:    $data"
echo "Wine prefix:    $WINEPREFIX"
zavro_fixed_layout wine64 "$install/zavro.exe.so" "$@"
