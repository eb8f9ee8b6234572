#!/usr/bin/env bash
# How soon the program answers a click, from the real input to the paint
# that shows the change (bench/ClickBench.cpp says what is timed), against
# a bare window repainted whole on a click, in one run. Build Release with
# the rest (ZAVRO_BUILD=$PWD/build-release ZAVRO_BUILD_TYPE=Release), then:
#   bash bench/click_bench.sh [rounds] [label=build folder]...
# Without builds it times the program of $ZAVRO_BUILD; with several (an
# older build beside this one, say) their rounds take turns. Like the
# journeys it runs on an Xvfb display, in a Wine prefix and with a Wine
# server of its own, so nothing else is under the pointer.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../scripts/env.sh"
rounds="${1:-5}"
shift || true
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("program=$ZAVRO_BUILD")
bench="$ZAVRO_BUILD/bench/click_bench.exe.so"
floor="$ZAVRO_BUILD/bench/click_floor.exe.so"
windows() { echo "Z:${1//\//\\}"; }

zavro_own_display
# As in the tests: the web engine reaches no host but this one.
export ZAVRO_WEB_LOOPBACK_ONLY=1

export WINEPREFIX="$ZAVRO_BUILD/click-prefix"
zavro_start_wine_server "$ZAVRO_BUILD/tests/desktop_holder.exe.so"
zavro_on_exit zavro_stop_wine_server
zavro_lay_out_data_folder

# The list to roll: 10,000 small csv files in one folder.
list="$ZAVRO_BUILD/click-files/list"
if [ "$(find "$list" -name '*.csv' 2>/dev/null | wc -l)" -ne 10000 ]; then
  rm -rf "$list"
  mkdir -p "$list"
  for i in $(seq -w 1 10000); do
    printf '姓,名,手机\r\n张,%s,1380000%s\r\n' "$i" "$i" >"$list/contacts_$i.csv"
  done
fi

programs=()
for entry in "${builds[@]}"; do
  label="${entry%%=*}"
  folder="$ZAVRO_BUILD/click-programs/$label/ZAVRO"
  ZAVRO_BUILD="${entry#*=}" zavro_lay_out_program "$folder"
  programs+=("$label=$(windows "$folder/zavro.exe.so")")
done
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
zavro_fixed_layout wine64 "$bench" "$rounds" "$(windows "$list")" "$(windows "$floor")" "${programs[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
