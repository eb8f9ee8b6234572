#!/usr/bin/env bash
# Start-up time of the program, from launch to its main window shown and
# painted: warm (the Wine server already runs) and cold (the Wine server and
# the prefix's services stopped first), each with the web engine's browser
# and with it missing (ZAVRO_WEB_ENGINE=/nonexistent), the two taking turns.
# Build with the rest (Release for figures:
# ZAVRO_BUILD=$PWD/build-release ZAVRO_BUILD_TYPE=Release), then:
#   bash bench/startup_bench.sh [warm runs] [cold runs]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../scripts/env.sh"
warm_runs="${1:-10}"
cold_runs="${2:-5}"
bench="$ZAVRO_BUILD/bench/startup_bench.exe.so"
program="$ZAVRO_BUILD/app/zavro.exe.so"
zavro_ensure_display
zavro_ensure_prefix
zavro_lay_out_data_folder

wine64 "$bench" launch "Z:${program//\//\\}" "$warm_runs"

# One cold start (the Wine server stopped first) in milliseconds; the
# arguments are variables for the program's environment.
cold_start() {
  wineserver -k 2>/dev/null || true
  wineserver -w
  local t0 pid ms
  t0=$(( $(date +%s%N) / 1000000 ))
  env "$@" wine64 "$program" &
  pid=$!
  ms=$(wine64 "$bench" watch "$t0" | tr -d '\r')
  wait "$pid" || true
  echo "$ms"
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

with=()
without=()
for i in $(seq 1 "$cold_runs"); do
  a=$(cold_start)
  b=$(cold_start ZAVRO_WEB_ENGINE=/nonexistent)
  echo "cold run $i: $a ms with the browser, $b ms without"
  with+=("$a")
  without+=("$b")
done
mw=$(median "${with[@]}")
mo=$(median "${without[@]}")
awk -v w="$mw" -v o="$mo" -v n="$cold_runs" \
  'BEGIN {printf "cold median: %d ms with the browser, %d ms without, ratio %.2f (%d runs)\n", w, o, w / o, n}'
