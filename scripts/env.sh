# Sourced by the build, test and run scripts: the environment the program and
# its tests run in (Wine tools on PATH, a prefix of our own, Chinese locale).
ZAVRO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ZAVRO_BUILD="${ZAVRO_BUILD:-$ZAVRO_ROOT/build}"
export PATH="/usr/lib/wine:$PATH"
export WINEPREFIX="${WINEPREFIX:-$ZAVRO_BUILD/wineprefix}"
export WINEDEBUG=-all
export LC_ALL=zh_CN.UTF-8
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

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
  trap 'kill $ZAVRO_XVFB_PID 2>/dev/null' EXIT
  for _ in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "could not start Xvfb on $DISPLAY" >&2
  return 1
}

# Creates and boots the Wine prefix once; later runs reuse it.
zavro_ensure_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine64 wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
  # Xvfb has no window manager: windows Wine hands to one wait seconds for
  # it on every hide, so Wine keeps all windows unmanaged.
  if [ ! -f "$WINEPREFIX/.zavro-unmanaged" ]; then
    wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.zavro-unmanaged"
  fi
}

zavro_build() {
  cmake -S "$ZAVRO_ROOT" -B "$ZAVRO_BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${ZAVRO_BUILD_TYPE:-Debug}" >/dev/null
  # The load limit keeps several builds on one machine from swamping it.
  cmake --build "$ZAVRO_BUILD" -j "$(nproc)" -- -l "$(( $(nproc) + 2 ))"
}
