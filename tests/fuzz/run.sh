#!/usr/bin/env bash
# Builds the libFuzzer targets natively with clang and runs each for a bounded
# time, and prints per target its executions, crashes and time.
#
#   tests/fuzz/run.sh [--minutes N] [--jobs N] [target...]
#
# Seconds per target: ZAVRO_FUZZ_SECONDS (default 15, what CI runs), or N
# minutes. Targets run all at once, or at most --jobs of them at a time; by
# default every target below. Work corpora live in the build folder, seeded
# from tests/fuzz/seeds/<target> (inputs that once found a fault stay there).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${ZAVRO_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${ZAVRO_FUZZ_SECONDS:-15}"
jobs=0

# One line per target: fuzz_<name> in cmake/CMakeLists.txt, seeds/<name>.
targets=(
  vcard
  csv
  xlsx_xml
  xlsx_chunks
  update_package
  json
  cmdline
  xls
)

names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) seconds=$(( $2 * 60 )); shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -*) echo "usage: $0 [--minutes N] [--jobs N] [target...]" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done
[ ${#names[@]} -gt 0 ] || names=("${targets[@]}")

CC=clang CXX=clang++ cmake -S "$here/cmake" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" >/dev/null

# Runs one target; its log and final figures go to $out/fuzz_<name>.log.
run_target() {
  local name="$1" corpus="$out/corpus-$1" start
  mkdir -p "$corpus"
  cp -n "$here/seeds/$name"/* "$corpus"/ 2>/dev/null || true
  rm -f "$out/crash-$name-"*
  start=$(date +%s)
  set +e
  "$out/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$out/crash-$name-" -print_final_stats=1 "$corpus" >"$out/fuzz_$name.log" 2>&1
  echo $? >"$out/fuzz_$name.rc"
  set -e
  echo "time_s: $(( $(date +%s) - start ))" >>"$out/fuzz_$name.log"
}

for name in "${names[@]}"; do
  if [ "$jobs" -gt 0 ]; then
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fi
  rm -f "$out/fuzz_$name.rc"
  run_target "$name" &
done
wait
failed=()
for name in "${names[@]}"; do
  [ "$(cat "$out/fuzz_$name.rc" 2>/dev/null)" = 0 ] || failed+=("$name")
done

printf '%-16s %14s %8s %8s\n' target executions crashes time_s
for name in "${names[@]}"; do
  log="$out/fuzz_$name.log"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  crashes=$(find "$out" -maxdepth 1 -name "crash-$name-*" | wc -l)
  printf '%-16s %14s %8s %8s\n' "$name" "${executions:-?}" "$crashes" "$(sed -n 's/^time_s: //p' "$log")"
done
for name in "${failed[@]}"; do
  echo "fuzz: $name found a fault; see $out/fuzz_$name.log" >&2
  tail -40 "$out/fuzz_$name.log" >&2
done
[ ${#failed[@]} -eq 0 ] || exit 1
echo "fuzz: ${names[*]} ran ${seconds}s each without a fault"
