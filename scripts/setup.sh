#!/usr/bin/env bash
# Installs the Debian packages a command needs, only those that are missing.
# Safe to run again.
#   scripts/setup.sh run       build and run the programs (the run command)
#   scripts/setup.sh package   the above and the Debian packaging tools
#   scripts/setup.sh test      the above and what the tests need (the test command)
#   scripts/setup.sh bench     the above and the benchmarks' libraries
#   scripts/setup.sh fuzz      the above and clang's libFuzzer
set -euo pipefail

mode="${1:-test}"
run=(cmake ninja-build g++ qt6-base-dev)
package=("${run[@]}" dpkg-dev)
# Interop tests read tables through independent readers; a decimal-comma
# locale proves numbers never follow the user's locale.
# clang-format: the test command checks the format of changed lines.
test=("${package[@]}" libgtest-dev libgmock-dev libdbd-xbase-perl python3-dbf python3-dbfread locales
      clang-format)
bench=("${test[@]}" libbenchmark-dev libsqlite3-dev)
fuzz=("${test[@]}" clang libclang-rt-14-dev)
case "$mode" in
  run) packages=("${run[@]}") ;;
  package) packages=("${package[@]}") ;;
  test) packages=("${test[@]}") ;;
  bench) packages=("${bench[@]}") ;;
  fuzz) packages=("${fuzz[@]}") ;;
  *) echo "usage: scripts/setup.sh run|package|test|bench|fuzz" >&2; exit 64 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so the tests prove that numbers in tables,
# settings and printouts never follow the user's locale.
if [ "$mode" != run ] && [ "$mode" != package ] &&
   ! locale -a 2>/dev/null | grep -qi '^sl_SI\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    $sudo_cmd sed -i 's/^# *\(sl_SI.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^sl_SI.UTF-8 UTF-8' /etc/locale.gen || echo 'sl_SI.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
    $sudo_cmd locale-gen >/dev/null || echo "locale-gen failed: the decimal-comma tests will be skipped"
  fi
fi
