#!/usr/bin/env bash
# Start-up time of the program, from launch to its main window shown and
# painted: warm (the Wine server already runs) and cold (the Wine server and
# the prefix's services stopped first). Build with the rest (Release for
# figures: ZAVRO_BUILD=$PWD/build-release ZAVRO_BUILD_TYPE=Release), then:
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
data="$WINEPREFIX/drive_c/ProgramData/ZAVRO"
mkdir -p "$data"
[ -f "$data/config.ini" ] || printf '\xff\xfe' >"$data/config.ini"

wine64 "$bench" launch "Z:${program//\//\\}" "$warm_runs"

cold=()
for _ in $(seq 1 "$cold_runs"); do
  wineserver -k 2>/dev/null || true
  wineserver -w
  t0=$(( $(date +%s%N) / 1000000 ))
  wine64 "$program" &
  pid=$!
  ms=$(wine64 "$bench" watch "$t0" | tr -d '\r')
  wait "$pid" || true
  echo "cold run: $ms ms"
  cold+=("$ms")
done
printf '%s\n' "${cold[@]}" | sort -n | awk '{a[NR]=$1} END {printf "cold median: %d ms (%d runs)\n", a[int((NR+1)/2)], NR}'
