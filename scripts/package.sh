#!/usr/bin/env bash
# Makes the Debian packages vux, zorvik and vux-tools (the packages' library
# dependencies are found by dpkg-shlibdeps, from dpkg-dev).
#   scripts/package.sh             optimised programs built in build-package/,
#                                  packages in build-package/packages/
#   scripts/package.sh BUILD_DIR   packs the programs of an existing build
#                                  (CI packs its test build this way)
# Prints the paths of the packages made.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-}"
if [ -z "$build" ]; then
  scripts/setup.sh package >&2
  build=build-package
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVUX_BENCH=OFF -DVUX_SOURCE_RESOURCES=OFF -DCMAKE_INSTALL_PREFIX=/usr >&2
fi
if ! command -v dpkg-shlibdeps >/dev/null; then
  echo "package.sh: dpkg-shlibdeps is missing (package dpkg-dev: scripts/setup.sh package)" >&2
  exit 1
fi
cmake --build "$build" -j "$(nproc)" --target vux zorvik vuxdb vuxprint manpages >&2
out="$build/packages"
rm -f "$out"/*.deb
(cd "$build" && cpack -G DEB -B "$PWD/packages" >&2)
ls "$out"/*.deb
