#!/usr/bin/env bash
# The main job: renders audio through Quarvel (see README.md). Arguments go to the
# command-line tool, relative to the caller's folder; with none it renders a short signal
# made in code. Builds the renderer and the Linux plug-in module (for --plugin) first, in a
# build tree of their own without tests or benchmarks (preset render, build/render), so
# that only what those two need gets installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/render"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

build_targets() { cmake --build --preset render -j"$jobs" 2>&1; }

# Once configured, the build itself re-runs CMake when a CMake file changed: the
# dependency check and the configure step are needed only when that fails.
if ! { [[ -f "$build/build.ninja" ]] && build_log=$(cd "$root" && build_targets); }; then
  "$root/scripts/install-deps.sh" --render
  if ! build_log=$(cd "$root" && cmake --preset render -G Ninja 2>&1 && build_targets); then
    printf '%s\n' "$build_log" >&2
    echo "render.sh: building quarvel-render failed" >&2
    exit 5  # apart from the renderer's own codes (1 to 4)
  fi
fi
exec "$build/tools/quarvel-render" "$@"
