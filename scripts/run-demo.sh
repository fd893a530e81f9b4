#!/usr/bin/env bash
# Builds vux and vuxdb (no tests), makes a demo device folder (demo/ unless
# VUX_DEMO_DIR names another) and starts the program on it. Arguments go to
# the program.
# Without a display it plays a headless tour of the program on the demo
# device and prints each screen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh vux vuxdb

demo="${VUX_DEMO_DIR:-$PWD/demo}"
if [ ! -d "$demo/My Documents/vux" ]; then
  build/apps/vuxdb/vuxdb demo "$demo"
fi

run=(build/apps/vux/vux --root "$demo" "$@")
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "${run[@]}"
fi
# No screen here: play a short tour of the program on the demo device headless
# and print what each screen shows. Pictures of the screens: scripts/screenshots.sh.
echo "No display: playing the demo tour (docs/demo/tour.scn) headless."
echo "On a desktop the same command opens the program's window (sign in as janez / 1234)."
exec build/apps/vux/vux --root "$demo" --play docs/demo/tour.scn
