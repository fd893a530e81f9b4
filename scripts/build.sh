#!/usr/bin/env bash
# Makes an optimised build of the programs in build/ (no tests, benchmarks
# or GoogleTest needed). Arguments name the programs to build; none: all.
#   scripts/build.sh [vux] [vuxdb] [vuxprint] [zorvik]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVUX_BENCH=OFF >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "$(nproc)" "${targets[@]}"
