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

zavro_run_program "$ZAVRO_BUILD/install/ZAVRO" "$@"
