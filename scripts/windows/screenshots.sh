#!/usr/bin/env bash
# Renders the windows of the Windows build under wine into PNG files, the same
# set as scripts/screenshots.sh on Linux (kolma_bildschirmfotos.exe of the
# build with Qt): with Windows' own platform plugin (qwindows) on a private X
# server, so the pictures show what a person sees on Windows: wine's fonts
# (fonts-wine), the Windows style, paths with backslashes.
# Environment: QT_BUILD_DIR (default build-windows-qt), SCREENSHOT_DIR (default
# $QT_BUILD_DIR/screenshots), SCREENSHOT_SCREEN (default 1920x1080),
# SCREENSHOT_PLATFORM (default windows; offscreen when the windows cannot be
# drawn on the X server), WINE (default /usr/lib/wine/wine64).
set -euo pipefail
cd "$(dirname "$0")/../.."
export QT_BUILD_DIR=${QT_BUILD_DIR:-build-windows-qt}
KOLMA_WINDOWS_NUR_QT=1 bash scripts/windows/build.sh --target kolma_bildschirmfotos
programm=$PWD/$QT_BUILD_DIR/tests/kolma_bildschirmfotos.exe
[ -f "$programm" ] || {
    echo "windows-screenshots: $programm is missing (no Qt for Windows: scripts/windows/qt.sh)" >&2
    exit 1
}

arbeit=$(mktemp -d /tmp/kolma-winfotos.XXXXXX)
dienste_gestartet=0
aufraeumen() {
    rm -rf "$arbeit"
    if [ $dienste_gestartet = 1 ]; then bash scripts/services.sh stop; fi
}
trap aufraeumen EXIT
# Services that already run are used and left running; otherwise they are started and stopped here.
source scripts/dienste.sh
if dienste_laufen scripts/services.sh db; then
    echo "windows-screenshots: using the running database server" >&2
else
    dienste_gestartet=1
    bash scripts/services.sh start
fi
eval "$(bash scripts/services.sh env)"

bildschirm=${SCREENSHOT_SCREEN:-1920x1080}
if ! [[ $bildschirm =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "windows-screenshots: SCREENSHOT_SCREEN must look like 1366x768, not '$bildschirm'" >&2
    exit 2
fi
ziel=$PWD/${SCREENSHOT_DIR:-$QT_BUILD_DIR/screenshots}
[[ ${SCREENSHOT_DIR:-} == /* ]] && ziel=$SCREENSHOT_DIR
mkdir -p "$ziel"
rm -f "$ziel"/*.png

WINE=${WINE:-/usr/lib/wine/wine64}
export WINEDEBUG=-all WINEPREFIX=$PWD/$QT_BUILD_DIR/wine
source scripts/windows/wine.sh
richte_wine_ein "$WINEPREFIX"
plattform=${SCREENSHOT_PLATFORM:-windows}
# wine takes the folder as Z:\...; the program writes there
ziel_windows=$("$WINE" winepath -w "$ziel" 2>/dev/null | tr -d '\r')
# A private X server (xvfb-run -a takes a free display number); wine's
# server of this prefix is ended with it, so nothing stays behind.
lauf() {
    # shellcheck disable=SC2016 # the inner script takes its values as arguments
    xvfb-run -a -s "-screen 0 ${bildschirm}x24 -nolisten tcp" bash -c '
        cd "$1" && QT_QPA_PLATFORM=$2 timeout 300 "$3" "$4" "$5"; rc=$?
        "$(dirname "$3")/wineserver" -k 2>/dev/null || true
        exit $rc' lauf "$arbeit" "$1" "$WINE" "$programm" "$ziel_windows"
}
if ! lauf "$plattform" >"$arbeit/ausgabe.txt" 2>&1 && [ "$plattform" = windows ]; then
    echo "windows-screenshots: the windows could not be drawn with qwindows, now offscreen:" >&2
    tail -5 "$arbeit/ausgabe.txt" >&2
    lauf offscreen >"$arbeit/ausgabe.txt" 2>&1 || {
        cat "$arbeit/ausgabe.txt" >&2
        exit 1
    }
fi
grep -v '\.png' "$arbeit/ausgabe.txt" >&2 || true
echo "windows-screenshots: $(find "$ziel" -maxdepth 1 -name '*.png' | wc -l) pictures in $ziel"
