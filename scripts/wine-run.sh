#!/bin/sh
# Runs one Windows executable under wine for ctest:
#   wine-run.sh --session DIR program.exe [arguments]
# The build tree's wine session (scripts/wine-session.sh) gives the prefix ($WINEPREFIX
# when set, else DIR/prefix) and, while it runs, the display. wine's helper processes must
# not inherit ctest's pipes (ctest would wait for them), so its output goes to a file that
# is printed once the test process has ended. Without --session it runs a program in the
# prefix and display of the environment (scripts/wine-session.sh starts wineboot so).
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
# Quiet, but for the one error that tells a failed start of wine itself (below).
export WINEDEBUG="${WINEDEBUG:--all,err+virtual}"
export WINEDLLOVERRIDES="mscoree,mshtml="
log=$(mktemp)
# Now and then wine itself fails, and the status it ends with is not the program's:
# - before the program starts: the fixed address of the shared user data was taken by the
#   time it got there (status 1 and nothing else);
# - after the program has ended: the dynamic loader's assertion in its exit handlers
#   (status 127), which loses the program's own status.
# Such a run does not count and the program is started again.
attempt=1
while :; do
  wine "$@" >"$log" 2>&1 </dev/null
  rc=$?
  [ "$rc" -ne 0 ] && [ "$attempt" -lt 3 ] &&
    grep -q -e "failed to map the shared user data" -e "^Inconsistency detected by ld.so" "$log" || break
  echo "wine-run.sh: wine failed around $1 (attempt $attempt), starting it again" >&2
  attempt=$((attempt + 1))
done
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
