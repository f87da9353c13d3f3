#!/usr/bin/env bash
# Builds both builds and runs every test: native, native under AddressSanitizer and
# UndefinedBehaviorSanitizer (with bounded fuzzing), ThreadSanitizer, then the Windows
# build's tests under wine (with a virtual display for the window tests).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

"$root/scripts/install-deps.sh"

step() { printf '\n==== %s ====\n' "$*"; }

run_preset() {
  local preset=$1
  step "configure $preset"
  cmake --preset "$preset" -G Ninja >/dev/null
  step "build $preset"
  cmake --build --preset "$preset" -j"$jobs"
  step "test $preset"
  ctest --preset "$preset" -j"$jobs" --no-tests=error
}

run_preset native
run_preset native-asan
run_preset native-tsan

step "Windows dependencies"
"$root/scripts/build-mingw-deps.sh"

# One virtual display and one wineserver for the whole Windows run: wine's desktop binds
# to the display of the process that starts the server.
export WINEPREFIX="${WINEPREFIX:-${HOME}/.cache/quarvel/wineprefix}"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" >/dev/null 2>&1 || true
}
trap cleanup EXIT
export DISPLAY=$display
wineserver -k >/dev/null 2>&1 || true
(wine wineboot -i >/dev/null 2>&1 </dev/null || true) &
boot_pid=$!

step "configure windows"
cmake --preset windows -G Ninja >/dev/null
step "build windows"
cmake --build --preset windows -j"$jobs"
wait "$boot_pid" || true
step "test windows (wine)"
ctest --preset windows -j4 --no-tests=error

step "all tests passed"
