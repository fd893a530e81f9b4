#!/usr/bin/env bash
# Builds vux, makes a demo device folder (demo/ unless VUX_DEMO_DIR names
# another) and starts the program on it. Arguments go to the program.
# Without a display it runs under Xvfb (xvfb-run) when that is installed;
# otherwise it says how to look at the program without one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

demo="${VUX_DEMO_DIR:-$PWD/demo}"
if [ ! -d "$demo/My Documents/vux" ]; then
  build/apps/vuxdb/vuxdb demo "$demo"
fi

run=(build/apps/vux/vux --root "$demo" "$@")
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "${run[@]}"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  echo "No display: running vux under Xvfb (nothing will be visible; end it with Ctrl-C)."
  echo "To watch it, use a display, or make pictures with scripts/screenshots.sh."
  exec xvfb-run -a -s "-screen 0 480x640x24" "${run[@]}"
fi
echo "No display and no xvfb-run: install xvfb (scripts/setup.sh does), or play a scenario"
echo "headless with a scenario of your own: build/apps/vux/vux --root \"$demo\" --play FILE"
exit 1
