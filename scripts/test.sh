#!/usr/bin/env bash
# Builds both builds and runs every test: native, native under AddressSanitizer and
# UndefinedBehaviorSanitizer (with bounded fuzzing), ThreadSanitizer, then the Windows
# build's tests under wine. The Windows tests run in the build tree's own wine session (its
# own prefix, a virtual display of its own; see scripts/wine-session.sh), which ctest starts
# and stops.
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: scripts/test.sh
Installs what the builds need (apt-get, a no-op when all is there), then configures,
builds and tests the presets native, native-asan (with bounded fuzzing) and native-tsan,
cross-builds the Windows DLL (preset windows) and runs its tests under wine on a private
virtual display. Build trees: build/<preset>; the Windows tests' wine prefix:
build/windows/wine/prefix (or $WINEPREFIX when set). Exits non-zero at the first failure.
TEXT
}
case "${1:-}" in
  "") ;;
  -h | --help) usage; exit 0 ;;
  *) usage >&2; exit 1 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Builds as wide as CMake's own variable says, else one job per processor.
build_jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
test_jobs=$(nproc)

"$root/scripts/install-deps.sh"

step() { printf '\n==== %s ====\n' "$*"; }

run_preset() {
  local preset=$1 test_jobs=$2
  step "configure $preset"
  cmake --preset "$preset" -G Ninja >/dev/null
  step "build $preset"
  cmake --build --preset "$preset" -j"$build_jobs"
  step "test $preset"
  ctest --preset "$preset" -j"$test_jobs" --no-tests=error
}

run_preset native "$test_jobs"
run_preset native-asan "$test_jobs"
run_preset native-tsan "$test_jobs"

step "Windows dependencies"
"$root/scripts/build-mingw-deps.sh"
run_preset windows 4

step "all tests passed"
