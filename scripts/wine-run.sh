#!/bin/sh
# Runs one Windows executable under wine for ctest:
#   wine-run.sh --session DIR program.exe [arguments]
# The build tree's wine session (scripts/wine-session.sh) gives the prefix ($WINEPREFIX
# when set, else DIR/prefix) and, while it runs, the display. wine's helper processes must
# not inherit ctest's pipes (ctest would wait for them), so its output goes to a file that
# is printed once the test process has ended.
if [ "$1" = "--session" ]; then
  session=$2
  shift 2
  : "${WINEPREFIX:=$session/prefix}"
  export WINEPREFIX
  mkdir -p "$WINEPREFIX"
  if [ -s "$session/display" ]; then
    DISPLAY=$(cat "$session/display")
    export DISPLAY
  fi
fi
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
log=$(mktemp)
wine "$@" >"$log" 2>&1 </dev/null
rc=$?
cat "$log"
rm -f "$log"
# A test that dies before it prints anything would otherwise fail without a word.
if [ "$rc" -ne 0 ]; then
  if [ "$rc" -gt 128 ]; then
    echo "wine-run.sh: $1 ended by signal $((rc - 128))" >&2
  else
    echo "wine-run.sh: $1 ended with status $rc" >&2
  fi
fi
exit $rc
