#!/usr/bin/env bash
# Installs from Debian's packages what the builds and tests need, or with --render only what
# the renderer and the Linux plug-in module need (scripts/render.sh). A quick no-op when
# everything is already there.
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: scripts/install-deps.sh [--render]
Installs with apt-get what is missing: everything the builds and tests need, or with
--render only what the renderer and the Linux plug-in module need.
TEXT
}

render_only=false
case "${1:-}" in
  "") ;;
  --render) render_only=true ;;
  -h | --help) usage; exit 0 ;;
  *) usage >&2; exit 1 ;;
esac

# The renderer and the Linux plug-in module.
packages=(
  build-essential cmake ninja-build pkg-config
  # the system's own dependencies
  libexpat1-dev libpng-dev zlib1g-dev
  # editor text rendering on Linux
  libfreetype-dev fonts-liberation
  # command-line host
  libsndfile1-dev
)
if ! $render_only; then
  packages+=(
    # test tools
    git clang libclang-rt-14-dev clang-format
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # test oracles and benchmark peers
    libfftw3-dev libcrypto++-dev librubberband-dev libsoundtouch-dev
    # Windows cross build and its test run
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    wine wine64 xvfb xauth dpkg-dev
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
