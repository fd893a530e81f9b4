#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running vux need,
# only those that are missing. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-serialport-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  libdbd-xbase-perl python3-dbf python3-dbfread
  xvfb xauth imagemagick locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so the tests prove that numbers in tables,
# settings and printouts never follow the user's locale.
if ! locale -a 2>/dev/null | grep -qi '^sl_SI\.utf-\?8$'; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  if [ -f /etc/locale.gen ]; then
    $sudo_cmd sed -i 's/^# *\(sl_SI.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^sl_SI.UTF-8 UTF-8' /etc/locale.gen || echo 'sl_SI.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
    $sudo_cmd locale-gen >/dev/null || echo "locale-gen failed: the decimal-comma tests will be skipped"
  fi
fi
