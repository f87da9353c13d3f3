#!/usr/bin/env bash
# The main job: renders audio through Quarvel (see README.md). Arguments go to the
# command-line tool; with none it renders a short signal made in code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
cmake --preset native -G Ninja >/dev/null
if ! build_log=$(cmake --build --preset native -j"$(nproc)" --target quarvel-render 2>&1); then
  printf '%s\n' "$build_log" >&2
  echo "render.sh: building quarvel-render failed" >&2
  exit 2
fi
exec "$root/build/native/tools/quarvel-render" "$@"
