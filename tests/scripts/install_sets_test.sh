#!/usr/bin/env bash
# What scripts/render.sh and scripts/test.sh install on a fresh machine, and how wide they
# build. apt-get, dpkg-query, sudo, cmake and ctest are stood in by commands first on PATH
# that record what they are asked (dpkg-query reports nothing installed, or everything),
# in a copy of the scripts where nothing is built yet.
#   install_sets_test.sh <source folder>
set -euo pipefail
source_dir=$1
real_cmake=$(command -v cmake)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
processors=$(nproc)

# What the renderer and the Linux plug-in module need, and what only the tests and the
# Windows build need.
render_set=(build-essential cmake ninja-build pkg-config libexpat1-dev libpng-dev zlib1g-dev
            libfreetype-dev fonts-liberation libsndfile1-dev)
test_only=(clang libclang-rt-14-dev clang-format googletest libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev libcrypto++-dev
           librubberband-dev libsoundtouch-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
           wine wine64 xvfb xauth)

mkdir -p "$work/bin"
fake() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
fake dpkg-query 'if [[ $FAKE_INSTALLED == all ]]; then printf "install ok installed"; exit 0; fi
echo "dpkg-query: no packages found matching ${!#}" >&2; exit 1'
fake apt-get 'echo "$*" >>"$FAKE_LOG/apt-get"'
fake sudo 'exec "$@"'
fake cmake 'echo "$*" >>"$FAKE_LOG/cmake"'
fake ctest 'echo "$*" >>"$FAKE_LOG/ctest"'

failures=0
check() {  # check <what> <command...>
  local what=$1
  shift
  if ! "$@"; then
    echo "FAIL: $what" >&2
    failures=$((failures + 1))
  fi
}
sorted() { printf '%s\n' "$@" | sort -u; }
# The packages of the apt-get install calls, one a line, sorted.
installed_packages() {
  [[ -f "$1/apt-get" ]] || return 0
  grep '^install' "$1/apt-get" | tr ' ' '\n' | grep -v -e '^-' -e '^install$' -e '^$' | sort -u
}
# The -j value of every cmake --build call, one a line.
build_widths() { grep -e '--build' "$1/cmake" | grep -o -e '-j[^ ]*' | sed 's/^-j//'; }
every_line_is() { local want=$1 line seen=0; while read -r line; do [[ $line == "$want" ]] || return 1; seen=1; done; ((seen)); }

# run <script> <installed: none|all> <CMAKE_BUILD_PARALLEL_LEVEL or -> <arguments...>: a fresh copy each time.
run() {
  local script=$1 installed=$2 level=$3
  shift 3
  run_dir=$(mktemp -d "$work/run.XXXX")
  mkdir -p "$run_dir/checkout/scripts" "$run_dir/log"
  cp "$source_dir/scripts/render.sh" "$source_dir/scripts/test.sh" "$source_dir/scripts/install-deps.sh" \
    "$run_dir/checkout/scripts/"
  printf '#!/usr/bin/env bash\necho mingw >>"$FAKE_LOG/mingw"\n' >"$run_dir/checkout/scripts/build-mingw-deps.sh"
  chmod +x "$run_dir/checkout/scripts/build-mingw-deps.sh"
  # The renderer the build would have made: it records what it is given.
  mkdir -p "$run_dir/checkout/build/render/tools"
  printf '#!/usr/bin/env bash\necho "$*" >"$FAKE_LOG/renderer"\n' >"$run_dir/checkout/build/render/tools/quarvel-render"
  chmod +x "$run_dir/checkout/build/render/tools/quarvel-render"
  local environment=(-u CMAKE_BUILD_PARALLEL_LEVEL PATH="$work/bin:$PATH" FAKE_LOG="$run_dir/log"
                     FAKE_INSTALLED="$installed")
  [[ $level == - ]] || environment+=(CMAKE_BUILD_PARALLEL_LEVEL="$level")
  run_status=0
  env "${environment[@]}" "$run_dir/checkout/scripts/$script" "$@" >"$run_dir/output" 2>&1 || run_status=$?
  log=$run_dir/log
}

# The render path on a fresh machine: the render set and nothing else, configured without
# tests or benchmarks, built one job per processor, then the renderer with the arguments.
run render.sh none - in.wav -p 3
check "render.sh exits as the renderer does ($run_status)" test "$run_status" -eq 0
check "render.sh installs the render set only: $(installed_packages "$log" | tr '\n' ' ')" \
  test "$(installed_packages "$log")" == "$(sorted "${render_set[@]}")"
check "render.sh updates the package lists first" grep -q '^update' "$log/apt-get"
preset=$(grep -o -e '--preset [^ ]*' "$log/cmake" | head -1 | cut -d' ' -f2)
check "render.sh configures a preset of its own, not native ($preset)" test -n "$preset" -a "$preset" != native
preset_variables=$(cd "$source_dir" && "$real_cmake" --preset "$preset" -N 2>&1)
check "the render preset builds no tests" grep -q 'QUARVEL_BUILD_TESTS="OFF"' <<<"$preset_variables"
check "the render preset builds no benchmarks" grep -q 'QUARVEL_BUILD_BENCH="OFF"' <<<"$preset_variables"
check "render.sh builds with one job per processor" every_line_is "$processors" < <(build_widths "$log")
check "render.sh runs the renderer with the arguments" test "$(cat "$log/renderer" 2>/dev/null)" == "in.wav -p 3"

# Its build width follows CMake's variable when that is set.
run render.sh none 3
check "render.sh builds with CMAKE_BUILD_PARALLEL_LEVEL jobs" every_line_is 3 < <(build_widths "$log")

# Everything there: nothing asked of apt-get.
run render.sh all -
check "render.sh asks apt-get nothing when all is there" test ! -e "$log/apt-get"

# The test path on a fresh machine: everything, every preset built one job per processor.
run test.sh none -
check "test.sh runs to the end with its commands stood in ($run_status)" test "$run_status" -eq 0
missing=$(comm -23 <(sorted "${render_set[@]}" "${test_only[@]}") <(installed_packages "$log"))
check "test.sh installs everything; missing: $missing" test -z "$missing"
check "test.sh builds with one job per processor" every_line_is "$processors" < <(build_widths "$log")
check "test.sh builds every preset" test "$(build_widths "$log" | wc -l)" -eq 4

run test.sh none 3
check "test.sh builds with CMAKE_BUILD_PARALLEL_LEVEL jobs" every_line_is 3 < <(build_widths "$log")

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
