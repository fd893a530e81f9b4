#!/usr/bin/env bash
# Makes the pictures of docs/screenshots at 240 x 320 and 480 x 640 from
# docs/screenshots/screenshots.scn and demo.scn, offscreen (no display needed).
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
# demo.scn shows the demo device's own long names: a fresh demo device.
demo="$(mktemp -d)"
trap 'rm -rf "$demo"' EXIT
"$build/apps/vuxdb/vuxdb" demo "$demo/device" >/dev/null
for scale in 1 2; do
  QT_QPA_PLATFORM=offscreen VUX_UI_SCALE=$scale "$build/apps/vux/vux" \
    --play docs/screenshots/screenshots.scn --screenshots docs/screenshots --delay 20
  QT_QPA_PLATFORM=offscreen VUX_UI_SCALE=$scale "$build/apps/vux/vux" --root "$demo/device" \
    --keep-root --play docs/screenshots/demo.scn --screenshots docs/screenshots --delay 20
done
