# Sourced by the build, test and run scripts: the environment the program and
# its tests run in (Wine tools on PATH, a prefix of our own, Chinese locale).
ZAVRO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ZAVRO_BUILD="${ZAVRO_BUILD:-$ZAVRO_ROOT/build}"
export PATH="/usr/lib/wine:$PATH"
# The program's prefix, where scripts/run.sh lays it out. The tests run in a
# prefix of their own (zavro_use_test_prefix), so nothing they do reaches
# the program's data.
export WINEPREFIX="${WINEPREFIX:-$ZAVRO_BUILD/wineprefix}"
ZAVRO_PROGRAM_PREFIX="$WINEPREFIX"
# Quiet unless the caller asks: the tests' environment keeps Wine's errors,
# also in the journeys' prefix.
export WINEDEBUG="${WINEDEBUG:--all}"
export LC_ALL=zh_CN.UTF-8
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# Runs a command with the address layout fixed, for it and every process it
# starts. Debian's Wine has no preloader, so nothing keeps the loader's heap,
# which the kernel puts anywhere in the gigabyte above the loader, off the
# addresses Wine then maps at fixed places: now and then a program ended at
# launch with "failed to map the shared user data". Unrandomized, the heap
# starts right after the loader, far below them.
zavro_fixed_layout() {
  setarch "$(uname -m)" --addr-no-randomize "$@"
}

# Commands run when the sourcing script ends, last added first.
ZAVRO_EXIT_ACTIONS=""
zavro_on_exit() {
  ZAVRO_EXIT_ACTIONS="$1; $ZAVRO_EXIT_ACTIONS"
  trap "$ZAVRO_EXIT_ACTIONS" EXIT
}

# Starts Xvfb on a free display when none is set; stopped when the script ends.
zavro_ensure_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  ZAVRO_XVFB_PID=$!
  export DISPLAY=":$n"
  zavro_on_exit "kill $ZAVRO_XVFB_PID 2>/dev/null"
  for _ in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "could not start Xvfb on $DISPLAY" >&2
  return 1
}

# Starts an Xvfb display of the caller's own, whatever DISPLAY says, so no
# other program's window is ever under its pointer (Xvfb picks a free
# display itself and says which); stopped when the script ends.
zavro_own_display() {
  local display_file
  display_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  zavro_on_exit "kill $! 2>/dev/null"
  for _ in $(seq 1 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(tr -d '\n' <"$display_file")"
  rm -f "$display_file"
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "could not start Xvfb" >&2
    return 1
  fi
}

# Switches to the tests' prefix, the one the build hands CTest's tests.
zavro_use_test_prefix() {
  WINEPREFIX="$(sed -n 's/^ZAVRO_TEST_PREFIX:PATH=//p' "$ZAVRO_BUILD/CMakeCache.txt" 2>/dev/null)"
  if [ -z "$WINEPREFIX" ]; then
    echo "no ZAVRO_TEST_PREFIX in $ZAVRO_BUILD/CMakeCache.txt: build first" >&2
    return 1
  fi
  export WINEPREFIX
}

# The program's data folder (C:\ProgramData\ZAVRO) in the prefix $1.
zavro_data_folder() {
  echo "$1/drive_c/ProgramData/ZAVRO"
}

# Puts the file $1 into the folder $2 without ever writing into the file
# there: a running program has it mapped, and a mapped file rewritten in
# place ends that program (a bus error, or a window that takes no input).
# An unchanged file is left alone; a changed one is written beside it and
# renamed into place, so a running program keeps the file it mapped.
zavro_place_file() {
  local target
  target="$2/$(basename "$1")"
  cmp -s "$1" "$target" && return 0
  cp -p "$1" "$target.new.$$" && mv -f "$target.new.$$" "$target"
}

# Lays out the built program in the folder $1 as an installer would: the
# program (its resources inside), the maker's modules as name.dll and
# product.ini. The program may be running from there.
zavro_lay_out_program() {
  local built="$ZAVRO_BUILD/app" file
  mkdir -p "$1"
  for file in "$built/zavro.exe.so" "$built/zavro.exe" "$built/product.ini" "$built"/*.dll; do
    zavro_place_file "$file" "$1"
  done
}

# Lays the built program out in the folder $1, the data folder in the
# current prefix, and starts the program there with the arguments after $1
# (on Xvfb when there is no display); returns when it ends. With the program
# already running from there, the new one brings its window to the front
# and ends at once.
zavro_run_program() {
  local install="$1" data
  shift
  zavro_lay_out_program "$install"
  zavro_ensure_prefix
  zavro_lay_out_data_folder
  data="$(zavro_data_folder "$WINEPREFIX")"
  if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    zavro_ensure_display
    echo "No display: the program runs on Xvfb $DISPLAY (it ends when the program does)."
  fi
  echo "Program folder: $install"
  echo "Data folder:    $data"
  echo "Wine prefix:    $WINEPREFIX"
  zavro_fixed_layout wine64 "$install/zavro.exe.so" "$@"
}

# Lays out the data folder in the current prefix as an installer would: its
# settings file starts empty (UTF-16LE, as the program writes it); a file the
# program already wrote is kept.
zavro_lay_out_data_folder() {
  local data
  data="$(zavro_data_folder "$WINEPREFIX")"
  mkdir -p "$data"
  [ -f "$data/config.ini" ] || printf '\xff\xfe' >"$data/config.ini"
}

# Creates and boots the Wine prefix once; later runs reuse it.
zavro_ensure_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    zavro_fixed_layout wine64 wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
  # Xvfb has no window manager: windows Wine hands to one wait seconds for
  # it on every hide, so Wine keeps all windows unmanaged.
  if [ ! -f "$WINEPREFIX/.zavro-unmanaged" ]; then
    zavro_fixed_layout wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.zavro-unmanaged"
  fi
}

# One Wine server for a whole test run. Debian's wineserver ends the moment
# its last program does (its wrapper passes -p0), so wherever two test
# programs do not overlap the server shuts down, and a program starting then
# loses it: it ends at once with no output, or hangs. The run's server is
# started persistent before the first test program and stopped after the
# last (CTest's wine_server fixture, scripts/wine-server.sh).
#
# Its desktop is held the same way, by the program $1 (tests/support/
# DesktopHolder.cpp), started first and waited for: a desktop first asked
# for by a program that ends before its explorer is up (on a busy machine)
# has no display driver for as long as anything holds it, and every window
# of every test program after it fails.
zavro_start_wine_server() {
  local holder="$1" answer
  # A server already running would still end with its last program.
  wineserver -k 2>/dev/null || true
  wineserver -w
  zavro_ensure_prefix
  # Nothing of the run's output is handed on: CTest waits for every holder
  # of a test's output pipe, and the server and the prefix's own processes
  # (services, devices, the desktop) outlive the test that would start them.
  wineserver -p >/dev/null 2>&1 </dev/null
  answer="$(mktemp -u)"
  zavro_fixed_layout wine64 "$holder" "Z:${answer//\//\\}" >/dev/null 2>&1 </dev/null &
  for _ in $(seq 1 1200); do
    [ -e "$answer" ] && break
    sleep 0.1
  done
  if [ "$(cat "$answer" 2>/dev/null)" != ready ]; then
    echo "wine: the desktop of $WINEPREFIX did not come up: $(cat "$answer" 2>/dev/null || echo "no answer within 120 s")" >&2
    rm -f "$answer"
    return 1
  fi
  rm -f "$answer"
}

zavro_stop_wine_server() {
  wineserver -k 2>/dev/null || true
  wineserver -w
}

zavro_build() {
  cmake -S "$ZAVRO_ROOT" -B "$ZAVRO_BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${ZAVRO_BUILD_TYPE:-Debug}" >/dev/null
  # The load limit keeps several builds on one machine from swamping it.
  cmake --build "$ZAVRO_BUILD" -j "$(nproc)" -- -l "$(( $(nproc) + 2 ))"
}

# Canaries outside the build tree: a folder at "/" (when it can be written)
# and one beside the checkout, each holding a file of random bytes. A test
# that deletes or rewrites anything outside its own temporary folders shows
# up here, whatever path it took.
ZAVRO_CANARIES=()
zavro_plant_canaries() {
  local parent where dir
  parent="$(dirname "$ZAVRO_ROOT")"
  for where in / "$parent"; do
    [ -w "$where" ] || continue
    dir="$(mktemp -d "${where%/}/zavro-canary.XXXXXX")" || continue
    head -c 64 /dev/urandom | od -An -tx1 >"$dir/canary"
    sha256sum "$dir/canary" >"$dir.sum"
    ZAVRO_CANARIES+=("$dir")
    zavro_on_exit "rm -rf '$dir' '$dir.sum'"
  done
  if [ ${#ZAVRO_CANARIES[@]} -eq 0 ]; then
    echo "canary: neither / nor $parent can be written; nothing guards them" >&2
  fi
}

# Fails, naming each canary a test removed or changed, also through the Wine
# prefix's Z: drive, which shows the Unix root.
zavro_check_canaries() {
  local dir zview rc=0
  for dir in "${ZAVRO_CANARIES[@]}"; do
    zview="$WINEPREFIX/dosdevices/z:$dir/canary"
    if [ ! -f "$dir/canary" ] || ! sha256sum --status -c "$dir.sum" 2>/dev/null; then
      echo "canary: $dir was removed or changed by the tests" >&2
      rc=1
    elif [ -d "$WINEPREFIX/dosdevices" ] && ! cmp -s "$dir/canary" "$zview"; then
      echo "canary: $dir is not the same seen through Wine's Z: drive ($zview)" >&2
      rc=1
    fi
  done
  [ $rc -eq 0 ] && [ ${#ZAVRO_CANARIES[@]} -gt 0 ] && echo "canary: ${ZAVRO_CANARIES[*]} untouched"
  return $rc
}

# Data folders that must come out of the tests as they went in: the
# program's (nothing a test does may reach it) and the tests' own (every test
# that changes it puts it back). Each is listed before the run, with its
# ZAVRO.keep-* siblings (the fixture's parking place), and compared after.
ZAVRO_DATA_FOLDERS=()
ZAVRO_DATA_LISTS=()
zavro_record_data_folder() {
  local list
  list="$(mktemp)"
  zavro_on_exit "rm -f '$list'"
  zavro_list_data_folder "$1" >"$list"
  ZAVRO_DATA_FOLDERS+=("$1")
  ZAVRO_DATA_LISTS+=("$list")
}

# One line an entry: path, kind and, for a file, its digest.
zavro_list_data_folder() {
  local parent kind path
  parent="$(dirname "$1")"
  [ -d "$parent" ] || return 0
  find "$parent" -mindepth 1 -path "$1*" -printf '%y %p\n' | LC_ALL=C sort -k2 |
    while read -r kind path; do
      if [ "$kind" = f ]; then
        printf '%s\t%s %s\n' "$path" "$kind" "$(sha256sum <"$path" | cut -c1-64)"
      else
        printf '%s\t%s\n' "$path" "$kind"
      fi
    done
}

# Fails naming every entry of a recorded data folder the run added, removed
# or changed.
zavro_check_data_folders() {
  local i changes rc=0
  for i in "${!ZAVRO_DATA_FOLDERS[@]}"; do
    changes="$(zavro_list_data_folder "${ZAVRO_DATA_FOLDERS[$i]}" | awk -F '\t' -v before_list="${ZAVRO_DATA_LISTS[$i]}" '
      FILENAME == before_list { before[$1] = $2; next }
      { after[$1] = $2 }
      END {
        for (p in before) if (!(p in after)) print p " was removed"; else if (after[p] != before[p]) print p " was changed"
        for (p in after) if (!(p in before)) print p " was added"
      }' "${ZAVRO_DATA_LISTS[$i]}" - | LC_ALL=C sort)"
    if [ -n "$changes" ]; then
      sed 's/^/data folder: /; s/$/ by the tests/' <<<"$changes" >&2
      rc=1
    fi
  done
  [ $rc -eq 0 ] && echo "data folder: ${ZAVRO_DATA_FOLDERS[*]} as before"
  return $rc
}
