#!/usr/bin/env bash
# Sets up the machine, builds the program, lays it out as an installer
# would and starts it under Wine (on Xvfb when there is no display).
#   program folder: $ZAVRO_BUILD/install/ZAVRO (program, the maker's modules,
#                   product.ini; the resources are inside the program)
#   data folder:    C:\ProgramData\ZAVRO of the Wine prefix, with config.ini
# A second run while the first one is open raises the first window.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/setup.sh"
source "$here/env.sh"
zavro_build

built="$ZAVRO_BUILD/app"
install="$ZAVRO_BUILD/install/ZAVRO"
mkdir -p "$install"
cp -f "$built/zavro.exe.so" "$built/zavro.exe" "$built/product.ini" "$install/"
for module in "$built"/*.dll; do cp -f "$module" "$install/"; done

zavro_ensure_prefix
data="$WINEPREFIX/drive_c/ProgramData/ZAVRO"
mkdir -p "$data"
# The settings file starts empty (UTF-16LE, as the program writes it); a
# file the program already wrote is kept.
[ -f "$data/config.ini" ] || printf '\xff\xfe' >"$data/config.ini"

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  zavro_ensure_display
  echo "No display: the program runs on Xvfb $DISPLAY (it ends when the program does)."
fi
echo "Program folder: $install"
echo "Data folder:    $data"
echo "Wine prefix:    $WINEPREFIX"
wine64 "$install/zavro.exe.so" "$@"
