#!/usr/bin/env bash
# Builds the libFuzzer targets natively with clang and runs each for a bounded
# time, all at once. Seconds per target: ZAVRO_FUZZ_SECONDS (default 15).
# Work corpora live in the build folder, seeded from tests/fuzz/seeds.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${ZAVRO_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${ZAVRO_FUZZ_SECONDS:-15}"

CC=clang CXX=clang++ cmake -S "$here/cmake" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" >/dev/null

pids=()
names=(vcard csv xlsx_xml xlsx_chunks xls)
for name in "${names[@]}"; do
  corpus="$out/corpus-$name"
  mkdir -p "$corpus"
  cp -n "$here/seeds/$name"/* "$corpus"/ 2>/dev/null || true
  "$out/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$out/crash-$name-" -print_final_stats=0 "$corpus" >"$out/fuzz_$name.log" 2>&1 &
  pids+=($!)
done
rc=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]} found a fault; see $out/fuzz_${names[$i]}.log" >&2
    tail -40 "$out/fuzz_${names[$i]}.log" >&2
    rc=1
  fi
done
[ $rc -eq 0 ] && echo "fuzz: ${names[*]} ran ${seconds}s each without a fault"
exit $rc
