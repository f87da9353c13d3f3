#!/usr/bin/env bash
# Cross-builds zlib, libpng and Expat for 64-bit Windows as static libraries from Debian's
# own source packages (the same versions as the native ones), into a cached prefix.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cache="${HOME}/.cache/quarvel"
prefix="${QUARVEL_MINGW_PREFIX:-${cache}/mingw-deps}"

versions="zlib=$(dpkg-query -W -f='${Version}' zlib1g-dev) libpng=$(dpkg-query -W -f='${Version}' libpng-dev) expat=$(dpkg-query -W -f='${Version}' libexpat1-dev)"
stamp="${prefix}/.versions"
if [[ -f "$stamp" && "$(cat "$stamp")" == "$versions" ]]; then
  exit 0
fi

echo "Building Windows dependencies ($versions) into $prefix"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A private apt configuration for the source packages; the system's stays untouched.
apt_dir="${work}/apt"
mkdir -p "${apt_dir}/sources" "${apt_dir}/lists/partial" "${apt_dir}/cache/archives/partial"
mirror=$( (sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null || true) \
           | tr ' ' '\n' | grep -v security | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
cat >"${apt_dir}/sources/debian-src.sources" <<SRC
Types: deb-src
URIs: ${mirror}
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
cat >"${apt_dir}/apt.conf" <<CONF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "${apt_dir}/sources";
Dir::State::Lists "${apt_dir}/lists";
Dir::Cache "${apt_dir}/cache";
APT::Sandbox::User "root";
CONF
export APT_CONFIG="${apt_dir}/apt.conf"
apt-get update -qq
cd "$work"
apt-get source -qq expat libpng1.6 zlib >/dev/null

rm -rf "$prefix"
mkdir -p "$prefix"
toolchain="${root}/cmake/toolchain-mingw64.cmake"
export QUARVEL_MINGW_PREFIX="$prefix"
jobs=$(nproc)

# zlib: its dfsg tarball has no win32 makefile, so its own configure script.
(cd "$work"/zlib-*/ &&
  CHOST=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar \
  RANLIB=x86_64-w64-mingw32-ranlib ./configure --static --prefix="$prefix" >/dev/null &&
  make -s -j"$jobs" libz.a >/dev/null && make -s install >/dev/null)

# libpng
cmake -S "$work"/libpng1.6-*/ -B "$work/build-png" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -Dld-version-script=OFF \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" >/dev/null
cmake --build "$work/build-png" -j"$jobs" >/dev/null
cmake --install "$work/build-png" >/dev/null

# Expat: Debian's patches test "#if XML_DTD == 1", which needs the value defined.
expat_src=$(echo "$work"/expat-*/expat)
sed -i 's/#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$expat_src/expat_config.h.cmake"
cmake -S "$expat_src" -B "$work/build-expat" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DEXPAT_SHARED_LIBS=OFF \
  -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
  -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF >/dev/null
cmake --build "$work/build-expat" -j"$jobs" >/dev/null
cmake --install "$work/build-expat" >/dev/null

echo "$versions" >"$stamp"
