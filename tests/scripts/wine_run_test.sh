#!/usr/bin/env bash
# How scripts/wine-run.sh starts a program: wine is stood in by a command first on PATH
# that plays one scripted outcome per start and records every start.
#   wine_run_test.sh <source folder>
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
# Each start takes the next line of $FAKE_PLAN: "nostart" (wine's own failed start),
# "lostexit" (the program passed, then wine's exit failed), "fail" (the program ran and
# failed) or "pass".
cat >"$work/bin/wine" <<'FAKE'
#!/usr/bin/env bash
n=$(($(wc -l <"$FAKE_LOG" 2>/dev/null || echo 0) + 1))
echo "$WINEDEBUG $*" >>"$FAKE_LOG"
case "$(sed -n "${n}p" "$FAKE_PLAN")" in
  nostart) echo "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018" >&2; exit 1 ;;
  lostexit) echo "[  PASSED  ] 1 test"; echo "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion \`ns != LM_ID_BASE || i == nloaded' failed!" >&2; exit 127 ;;
  fail) echo "[  FAILED  ] 1 test"; exit 1 ;;
  *) echo "[  PASSED  ] 1 test"; exit 0 ;;
esac
FAKE
chmod +x "$work/bin/wine"

failures=0
# case <plan, comma-separated> <wanted status> <wanted starts>
case_() {
  local plan=$1 want_rc=$2 want_starts=$3 rc=0 starts
  tr ',' '\n' <<<"$plan" >"$work/plan"
  rm -f "$work/log"
  env -u WINEDEBUG PATH="$work/bin:$PATH" FAKE_PLAN="$work/plan" FAKE_LOG="$work/log" \
    WINEPREFIX="$work/prefix" sh "$source_dir/scripts/wine-run.sh" program.exe >"$work/out" 2>&1 || rc=$?
  starts=$(wc -l <"$work/log")
  if [[ $rc != "$want_rc" || $starts != "$want_starts" ]]; then
    echo "FAIL: plan $plan: status $rc after $starts starts, wanted $want_rc after $want_starts" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}
case_ pass 0 1
case_ fail 1 1                      # a failing program is never started again
case_ nostart,pass 0 2              # wine's own failed start is
case_ nostart,nostart,pass 0 3
case_ nostart,nostart,nostart 1 3   # but not without end
case_ nostart,fail 1 2
case_ lostexit,pass 0 2             # as is one whose exit failed after the program
case_ nostart,lostexit,lostexit 127 3

# Quiet but for that one error, and the program's output passes through.
case_ pass 0 1
grep -qx -- "-all,err+virtual program.exe" "$work/log" || { echo "FAIL: WINEDEBUG was $(cat "$work/log")" >&2; failures=$((failures + 1)); }
grep -q "PASSED" "$work/out" || { echo "FAIL: the program's output is missing" >&2; failures=$((failures + 1)); }

((failures == 0)) && echo "all cases passed"
exit $((failures > 0))
