#!/usr/bin/env bash
# Installs what the builds and tests need from Debian's packages. A quick no-op when
# everything is already there.
set -euo pipefail

packages=(
  # native toolchain and test tools
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the system's own dependencies
  libexpat1-dev libpng-dev zlib1g-dev
  # editor text rendering on Linux
  libfreetype-dev fonts-liberation
  # command-line host
  libsndfile1-dev
  # test oracles and benchmark peers
  libfftw3-dev libcrypto++-dev libaubio-dev librubberband-dev libsoundtouch-dev
  # Windows cross build and its test run
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  wine wine64 xvfb xauth dpkg-dev
)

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
