#!/usr/bin/env bash
# The main job: renders audio through Quarvel (see README.md). Arguments go to the
# command-line tool, relative to the caller's folder; with none it renders a short signal
# made in code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
if ! build_log=$(cd "$root" && cmake --preset native -G Ninja 2>&1 &&
                 cmake --build --preset native -j"$(nproc)" --target quarvel-render 2>&1); then
  printf '%s\n' "$build_log" >&2
  echo "render.sh: building quarvel-render failed" >&2
  exit 2
fi
exec "$root/build/native/tools/quarvel-render" "$@"
