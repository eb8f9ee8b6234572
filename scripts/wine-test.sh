#!/bin/sh
# Runs one test program under Wine (the loader, then the program and its
# arguments). A program that ends at launch prints nothing of its own, so a
# failure says here with which status and after how long it ended.
start=$(date +%s%N)
"$@"
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "wine-test: $2 ended with status $rc after $(( ($(date +%s%N) - start) / 1000000 )) ms" >&2
fi
exit "$rc"
