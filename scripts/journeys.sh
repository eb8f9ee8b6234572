#!/usr/bin/env bash
# <desktop holder> <journey test program> [its arguments]: runs the journey
# tests, which start the real program and drive it by real input. They get
# what no other test may share: the program laid out as an installer would
# ($ZAVRO_BUILD/journey/ZAVRO), a Wine prefix ($ZAVRO_BUILD/journey-prefix)
# with its own Wine server, and so their own cursor, focus and foreground,
# and an Xvfb display of their own, so no window of a test running beside
# them is ever under the cursor. All three are stopped when the run ends.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
holder="$1"
journeys="$2"
shift 2

zavro_own_display || {
  echo "journeys: no display" >&2
  exit 1
}

export WINEPREFIX="$ZAVRO_BUILD/journey-prefix"
program="$ZAVRO_BUILD/journey/ZAVRO"
zavro_lay_out_program "$program"
zavro_start_wine_server "$holder"
zavro_on_exit zavro_stop_wine_server
zavro_lay_out_data_folder

# Two small drives for the output-folder questions: S: a tmpfs of 4 MiB (too
# little room: the low-space question) and R: a read-only one holding a
# folder "out" (a folder that cannot be written). Mounting needs the right to
# mount; without it the journeys that need a drive say so and are skipped.
drives="$ZAVRO_BUILD/journey-drives"
zavro_journey_drive() { # <letter> <folder> <tmpfs options>
  mkdir -p "$2"
  mountpoint -q "$2" || mount -t tmpfs -o "$3" tmpfs "$2" 2>/dev/null || return 1
  zavro_on_exit "umount -l '$2' 2>/dev/null || true"
  ln -sfn "$2" "$WINEPREFIX/dosdevices/$1:"
  zavro_on_exit "rm -f '$WINEPREFIX/dosdevices/$1:'"
}
if zavro_journey_drive s "$drives/small" size=4m; then
  export ZAVRO_JOURNEY_SMALL_DRIVE='S:'
fi
if zavro_journey_drive r "$drives/readonly" size=1m && mkdir -p "$drives/readonly/out" &&
  mount -o remount,ro "$drives/readonly" 2>/dev/null; then
  export ZAVRO_JOURNEY_READONLY_DRIVE='R:'
fi
# Each journey changes the data folder through DataFolderFixture, which puts
# it back; what it left is named here.
zavro_record_data_folder "$(zavro_data_folder "$WINEPREFIX")"

export ZAVRO_JOURNEY_PROGRAM="Z:${program//\//\\}\\zavro.exe.so"
# The drag source the drag and drop journey starts, built beside the holder.
drag_source="$(cd "$(dirname "$holder")" && pwd)/drag_source.exe.so"
export ZAVRO_JOURNEY_DRAG_SOURCE="Z:${drag_source//\//\\}"
# The scripts, for a journey that runs the README's commands itself.
export ZAVRO_JOURNEY_SCRIPTS="$here" ZAVRO_BUILD
echo "journeys: display $DISPLAY, prefix $WINEPREFIX, program $program"
set +e
zavro_fixed_layout wine64 "$journeys" "$@"
rc=$?
zavro_check_data_folders || rc=1
exit $rc
