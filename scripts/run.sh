#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it under Wine.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/setup.sh"
source "$here/env.sh"
zavro_build
program="$ZAVRO_BUILD/app/zavro.exe.so"
if [ ! -f "$program" ]; then
  echo "Built. The program has no start-up yet: nothing to start."
  exit 0
fi
zavro_ensure_display
zavro_ensure_prefix
exec wine64 "$program" "$@"
