#!/usr/bin/env bash
# Builds vux, makes a demo device folder (demo/ unless VUX_DEMO_DIR names
# another) and runs the program on it. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

demo="${VUX_DEMO_DIR:-$PWD/demo}"
if [ ! -d "$demo/My Documents/vux" ]; then
  build/apps/vuxdb/vuxdb demo "$demo"
fi

if [ -x build/apps/vux/vux ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting vux under Xvfb is possible with xvfb-run; showing a demo table instead."
  else
    exec build/apps/vux/vux --root "$demo" "$@"
  fi
fi
build/apps/vuxdb/vuxdb dump "$demo/My Documents/vux/artikli" --limit 20
