#!/usr/bin/env bash
# Builds everything with AddressSanitizer + UndefinedBehaviorSanitizer, runs
# every test, then packs the programs of this build into the three Debian
# packages and tries them unpacked (nothing is installed).
# Usage: scripts/test.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test

build=build-test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVUX_SANITIZE=ON -DVUX_BENCH=OFF -DVUX_WERROR=ON
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# Under test the reset utility must never reach the real restart.
export VUX_NO_RESTART=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 "$@"

# The test build's programs are packed as they are: no second build.
scripts/package.sh "$build" >/dev/null
scripts/check-packages.sh "$build/packages"
