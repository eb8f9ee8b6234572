#!/usr/bin/env bash
# start <desktop holder> | stop: the one Wine server of a test run, in the
# prefix WINEPREFIX names (CTest's wine_server fixture runs it; see
# zavro_start_wine_server).
set -euo pipefail
source "$(dirname "$0")/env.sh"
case "${1:-}" in
  start) zavro_start_wine_server "${2:?the desktop holder program}" ;;
  stop) zavro_stop_wine_server ;;
  *)
    echo "usage: $0 start <desktop holder>|stop" >&2
    exit 2
    ;;
esac
