#!/usr/bin/env bash
# Checks that every C++ source the tree tracks is laid out as clang-format writes it with
# the tree's .clang-format; lists the files that are not. Run from anywhere in the tree.
#   scripts/check-format.sh [clang-format]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tool=${1:-clang-format}
command -v "$tool" >/dev/null || { echo "check-format: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
unformatted=()
for f in "${files[@]}"; do
  "$tool" --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if ((${#unformatted[@]} > 0)); then
  echo "check-format: not as clang-format writes them (clang-format -i FILE mends each):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files as clang-format writes them"
