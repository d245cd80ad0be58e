#!/usr/bin/env bash
# Renders the windows of KOLMASHOP into docs/screenshots/*.png: every page of
# the setup dialog on a demo shop (its database on the private MariaDB server,
# so the pages that read the shop database can be entered), the new-shop
# dialog, the shop selection, the result window (during and after a run), the
# progress window, the log viewer, the label designer, the time dialog of page
# "Auto", the SQL editor, and the autouploader's progress window and list of
# runs. Offscreen (QWidget::grab), no screen needed.
# Options through the environment: BUILD_DIR (default build), SCREENSHOT_DIR,
# SCREENSHOT_SCALE (the scale of the display, for example 1.5 for 150 %;
# default 1) and SCREENSHOT_SCREEN (the screen in pixels, default 1920x1080;
# windows larger than its free area are made to fit it, as on such a screen).
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh --target kolma_bildschirmfotos

# Services that already run are used and left running; otherwise they are started and stopped here.
source scripts/dienste.sh
if dienste_laufen scripts/services.sh db; then
    echo "screenshots: using the running database server" >&2
else
    trap 'bash scripts/services.sh stop' EXIT
    bash scripts/services.sh start
fi
eval "$(bash scripts/services.sh env)"

XDG_RUNTIME_DIR=$(mktemp -d /tmp/kolma-xdg.XXXXXX)
export XDG_RUNTIME_DIR
bildschirm=${SCREENSHOT_SCREEN:-1920x1080}
if ! [[ $bildschirm =~ ^([0-9]+)x([0-9]+)$ ]]; then
    echo "screenshots: SCREENSHOT_SCREEN must look like 1366x768, not '$bildschirm'" >&2
    exit 2
fi
# the offscreen platform takes its screen from a file
cat >"$XDG_RUNTIME_DIR/bildschirm.json" <<EOF
{"screens": [{"name": "schirm", "x": 0, "y": 0, "width": ${BASH_REMATCH[1]}, "height": ${BASH_REMATCH[2]},
  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
EOF
export QT_QPA_PLATFORM="offscreen:configfile=$XDG_RUNTIME_DIR/bildschirm.json"
export QT_SCALE_FACTOR=${SCREENSHOT_SCALE:-1}
ziel=${SCREENSHOT_DIR:-docs/screenshots}
mkdir -p "$ziel"
"$BUILD_DIR/tests/kolma_bildschirmfotos" "$ziel"
rm -rf "$XDG_RUNTIME_DIR"
echo "screenshots: $(ls "$ziel"/*.png | wc -l) pictures in $ziel"
