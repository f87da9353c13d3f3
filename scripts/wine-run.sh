#!/bin/sh
# Runs one Windows executable under wine for ctest. wine's helper processes must not
# inherit ctest's pipes (ctest would wait for them), so its output goes to a file that
# is printed once the test process has ended.
: "${WINEPREFIX:=${HOME}/.cache/quarvel/wineprefix}"
export WINEPREFIX
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
log=$(mktemp)
wine "$@" >"$log" 2>&1 </dev/null
rc=$?
cat "$log"
rm -f "$log"
exit $rc
