#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test under Wine.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/setup.sh"
source "$here/env.sh"
zavro_build
zavro_plant_canaries
zavro_record_data_folder "$(zavro_data_folder "$ZAVRO_PROGRAM_PREFIX")"
# The fuzz stage: every libFuzzer target (a native clang build) for 15 s.
bash "$here/../tests/fuzz/run.sh"
zavro_ensure_display
zavro_use_test_prefix
zavro_record_data_folder "$(zavro_data_folder "$WINEPREFIX")"
cd "$ZAVRO_BUILD"
set +e
# CTest makes the prefix and runs every program under one Wine server (the
# wine_server fixture), stopped when the last one ends.
zavro_fixed_layout ctest --output-on-failure -j "$(nproc)" "$@"
rc=$?
zavro_check_canaries || rc=1
zavro_check_data_folders || rc=1
exit $rc
