#!/usr/bin/env bash
# Tries the Debian packages in DIR without installing anything: each is
# unpacked into a temporary folder (dpkg-deb -x) and its programs are run
# from there: the command-line conventions (--help, --version, exit 64),
# and `vuxdb demo` with the resources unpacked beside it.
#   scripts/check-packages.sh DIR
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"
version=$(sed -n 's/^project(vux VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export VUX_NO_RESTART=1 QT_QPA_PLATFORM=offscreen
failed=0
fail() { echo "check-packages: $*" >&2; failed=1; }

declare -A programs=([vux]="vux" [zorvik]="zorvik" [vux-tools]="vuxdb vuxprint")
for package in vux zorvik vux-tools; do
  deb=$(ls "$dir/${package}_${version}_"*.deb 2>/dev/null | head -n1)
  if [ -z "$deb" ]; then
    fail "no package $package in $dir"
    continue
  fi
  root="$tmp/$package"
  dpkg-deb -x "$deb" "$root"
  [ -s "$root/usr/share/doc/$package/copyright" ] || fail "$package has no copyright file"
  for program in ${programs[$package]}; do
    [ -x "$root/usr/bin/$program" ] || { fail "$package lacks $program"; continue; }
    gzip -t "$root/usr/share/man/man1/$program.1.gz" 2>/dev/null || fail "$package lacks the manual page of $program"
    scripts/check-program.sh "$version" "$root/usr/bin/$program" || failed=1
  done
  # Desktop entries as the desktop reads them (desktop-file-utils, when
  # installed: the set-up script does not need it for anything else).
  for entry in "$root"/usr/share/applications/*.desktop; do
    [ -e "$entry" ] || continue
    if command -v desktop-file-validate >/dev/null; then
      desktop-file-validate "$entry" || fail "$package: $(basename "$entry") is not a valid desktop entry"
    elif [ -z "${noted_validate:-}" ]; then
      echo "check-packages: desktop-file-validate not installed, desktop entries not validated"
      noted_validate=1
    fi
  done
  # The packages share no file: every path belongs to exactly one of them.
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' >>"$tmp/files"
done
dupes=$(sort "$tmp/files" | uniq -d)
[ -z "$dupes" ] || fail "files in more than one package: $dupes"

# vuxdb demo from the unpacked tools, with the resources of the vux package
# unpacked beside it as an installation would place them.
if [ -x "$tmp/vux-tools/usr/bin/vuxdb" ] && [ -d "$tmp/vux/usr/share/vux" ]; then
  both="$tmp/both"
  mkdir -p "$both"
  dpkg-deb -x "$(ls "$dir/vux_${version}_"*.deb)" "$both"
  dpkg-deb -x "$(ls "$dir/vux-tools_${version}_"*.deb)" "$both"
  if "$both/usr/bin/vuxdb" demo "$tmp/device" >"$tmp/demo.log" 2>&1; then
    grep -q "from $both/usr/share/vux/demo" "$tmp/demo.log" ||
      fail "vuxdb demo did not take the unpacked resources: $(cat "$tmp/demo.log")"
    [ -f "$tmp/device/My Documents/vux/tisk/printer.ini" ] || fail "vuxdb demo made no printer definitions"
    [ -f "$tmp/device/My Documents/vux/artikli.dbf" ] || fail "vuxdb demo made no tables"
  else
    fail "vuxdb demo failed: $(cat "$tmp/demo.log")"
  fi
fi

[ $failed -eq 0 ] && echo "check-packages: vux, zorvik and vux-tools unpack and run"
exit $failed
