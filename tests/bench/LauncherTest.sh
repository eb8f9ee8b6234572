#!/bin/sh
# The programs' launcher scripts: one runs its program under Wine (a bad
# command line gives the program's own status 2), and one whose loader is
# missing fails loudly instead of exiting 0.
launcher="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$launcher" >/dev/null 2>&1
rc=$?
[ "$rc" -eq 2 ] || fail "the launcher did not run the program (status $rc, want its usage status 2)"

err=$(WINELOADER=/nonexistent/wine64 "$launcher" 2>&1 >/dev/null)
rc=$?
[ "$rc" -ne 0 ] || fail "a missing loader gave status 0"
case "$err" in
  *"no Wine loader"*) ;;
  *) fail "a missing loader printed no reason: $err" ;;
esac
echo "launcher: ok"
