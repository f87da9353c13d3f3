#!/usr/bin/env bash
# The main job: renders audio through Quarvel (see README.md). Arguments go to the
# command-line tool; with none it renders a short signal made in code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
cmake --preset native -G Ninja >/dev/null
if ! cmake --build --preset native -j"$(nproc)" --target quarvel-render 2>/dev/null; then
  echo "quarvel-render: the pitch engine is not built yet, so there is nothing to render with." >&2
  exit 2
fi
exec "$root/build/native/tools/quarvel-render" "$@"
