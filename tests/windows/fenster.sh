#!/usr/bin/env bash
# The windows of the Windows build under wine as a person sees them, on a
# private X server with Windows' own platform plugin (qwindows), each against
# the same on Linux (xcb on the same X server):
#  1. KOLMASHOP without arguments in an empty program folder opens the window
#     "Setup Ver. 2.2.1.0"; Enter (OK) ends it, and Webshops\Standard
#     Webshop.INI holds the same sections as on Linux;
#  2. a run on the demo shop (KOLMASHOP <run> AS "Demo Shop", after the
#     autouploader's export) shows the progress window and the result window
#     and ends with the exit code and the log of the Linux run;
#  3. KOLMASHOPAU starts and shows its tray icon (wine's tray window on X) or
#     its no-tray message; its tray menu "KOLMASHOP Autoupload beenden" ends it.
# Prints what it saw; the exit code is non-zero on any miss.
# Needs the Linux build (LINUX_BUILD_DIR, default build: KOLMASHOP,
# KOLMASHOPAU, kolma_demodaten), the Windows build with Qt (QT_BUILD_DIR,
# default build-windows-qt), Xvfb, xdotool and the services' environment
# (scripts/services.sh env). Run by scripts/windows/test.sh when the build
# with Qt exists.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
ROOT=$PWD
LINUX=$ROOT/${LINUX_BUILD_DIR:-build}
WINDOWS=$ROOT/${QT_BUILD_DIR:-build-windows-qt}
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=$(dirname "$WINE")/wineserver
export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$WINDOWS/wine}
VERSION=2.2.1.0
SHOP="Demo Shop"
SHOPART=osc
ANZAHL=${FENSTER_ARTIKEL:-20}
ARBEIT=$(mktemp -d /tmp/kolma-fenster.XXXXXX)
DEMODATEN=$LINUX/tests/kolma_demodaten
for f in "$DEMODATEN" "$LINUX/bin/KOLMASHOP" "$LINUX/bin/KOLMASHOPAU" "$WINDOWS/bin/KOLMASHOP.exe" \
         "$WINDOWS/bin/KOLMASHOPAU.exe"; do
    [ -f "$f" ] || { echo "fenster: $f is missing" >&2; exit 1; }
done
if ! command -v xdotool >/dev/null || ! command -v Xvfb >/dev/null; then
    echo "fenster: xdotool and Xvfb are needed (scripts/install-deps.sh windows)" >&2
    exit 1
fi

fehler=0
miss() {
    echo "fenster: MISS: $*"
    fehler=1
}
seen() { echo "fenster: seen: $*"; }

# A private X server; Xvfb picks a free display number itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ARBEIT/anzeige" 2>"$ARBEIT/xvfb.log" &
XVFB=$!
aufraeumen() {
    WINEPREFIX=$WINEPREFIX "$WINESERVER" -k 2>/dev/null
    kill "$XVFB" 2>/dev/null
    wait "$XVFB" 2>/dev/null
    [ -n "${FENSTER_BEHALTEN:-}" ] || rm -rf "$ARBEIT"
}
trap aufraeumen EXIT
for _ in $(seq 100); do
    [ -s "$ARBEIT/anzeige" ] && break
    sleep 0.1
done
[ -s "$ARBEIT/anzeige" ] || { echo "fenster: Xvfb did not start" >&2; cat "$ARBEIT/xvfb.log" >&2; exit 1; }
DISPLAY=:$(head -1 "$ARBEIT/anzeige")
export DISPLAY
export XDG_RUNTIME_DIR=$ARBEIT/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
source scripts/windows/wine.sh
richte_wine_ein "$WINEPREFIX"

# The id of the first visible window whose title matches $1 (a regular
# expression), waiting at most $2 seconds; fails when none appeared.
warte_auf_fenster() {
    local ende=$((SECONDS + $2)) id
    while [ $SECONDS -lt $ende ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}

# Waits at most $2 seconds for process $1 to end; its exit code is in $RC,
# 124 when it did not end (it is then killed).
warte_auf_ende() {
    local ende=$((SECONDS + $2))
    while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $ende ]; do sleep 0.2; done
    if kill -0 "$1" 2>/dev/null; then
        kill "$1" 2>/dev/null
        wait "$1" 2>/dev/null
        RC=124
        return
    fi
    wait "$1"
    RC=$?
}

# Writes the titles of the visible windows, one per line as they first
# appear, into $2 while process $1 runs (often: a short run on Linux shows its
# windows for less than a second).
sammle_titel() {
    local name
    : >"$2"
    while kill -0 "$1" 2>/dev/null; do
        xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | while IFS= read -r name; do
            [ -n "$name" ] && ! grep -qxF -- "$name" "$2" && echo "$name" >>"$2"
        done
        sleep 0.05
    done
}

# Presses key $2 in window $1 (the window gets the focus first).
druecke() {
    xdotool windowfocus "$1" 2>/dev/null
    sleep 0.3
    xdotool key --clearmodifiers "$2"
}

# A KOLMA folder with the programs of one side: $1 linux|windows, $2 folder.
installiere() {
    local art=$1 kolma=$2
    mkdir -p "$kolma"/{WEBEXP,WEBIMP,WEBBILD,OSC}
    : >"$kolma/KOLMA.EXE"
    if [ "$art" = linux ]; then
        install -m 755 "$LINUX/bin/KOLMASHOP" "$LINUX/bin/KOLMASHOPAU" "$kolma/OSC/"
        cp -r "$LINUX/bin/Schriften" "$LINUX/bin/Uebersetzungen" "$kolma/OSC/"
    else
        cp -r "$WINDOWS/bin/." "$kolma/OSC/"
    fi
}

# Starts a program of one side in the background ($1 linux|windows, $2 program
# folder, $3 name, then its arguments); the pid is in $PID.
starte() {
    local art=$1 osc=$2 name=$3
    shift 3
    if [ "$art" = linux ]; then
        (cd "$ARBEIT" && QT_QPA_PLATFORM=xcb exec "$osc/$name" "$@") >>"$ARBEIT/$art.$name.out" 2>&1 &
    else
        (cd "$ARBEIT" && QT_QPA_PLATFORM=windows exec "$WINE" "$osc/$name.exe" "$@") >>"$ARBEIT/$art.$name.out" 2>&1 &
    fi
    PID=$!
}

# 1. the setup of a new installation
setup() {
    local art=$1 kolma=$ARBEIT/setup-$1/KOLMA
    installiere "$art" "$kolma"
    starte "$art" "$kolma/OSC" KOLMASHOP
    local id rc
    if ! id=$(warte_auf_fenster "^Setup Ver\. ${VERSION//./\\.}\$" 90); then
        miss "$art: no window \"Setup Ver. $VERSION\"; windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | paste -sd'|')"
        kill "$PID" 2>/dev/null
        return
    fi
    seen "$art: window \"$(xdotool getwindowname "$id")\" ($(xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'))"
    local ini="$kolma/OSC/Webshops/Standard Webshop.INI"
    local vorher
    vorher=$(grep -ac '^\[' "$ini" 2>/dev/null)
    seen "$art: before OK Webshops/Standard Webshop.INI holds ${vorher:-no} sections"
    druecke "$id" Return
    warte_auf_ende "$PID" 60
    rc=$RC
    if [ "$rc" = 0 ]; then
        seen "$art: Enter (OK) ended the setup with exit code 0"
    else
        miss "$art: the setup ended with exit code $rc after Enter"
    fi
    if [ -f "$ini" ]; then
        grep -ao '^\[[^]]*\]' "$ini" | sort >"$ARBEIT/$art.sektionen"
        seen "$art: Webshops/Standard Webshop.INI with $(wc -l <"$ARBEIT/$art.sektionen") sections: $(paste -sd' ' "$ARBEIT/$art.sektionen")"
    else
        miss "$art: no Webshops/Standard Webshop.INI"
        : >"$ARBEIT/$art.sektionen"
    fi
}

sql() {
    MYSQL_PWD=$KOLMA_TEST_DB_PASSWORD mariadb --no-defaults --default-character-set=latin1 \
        -h"$KOLMA_TEST_DB_HOST" -P"$KOLMA_TEST_DB_PORT" -u"$KOLMA_TEST_DB_USER" "$@"
}

# The lines of a log without times and folders: "<mark> <text>" (cp1252 -> UTF-8).
logzeilen() {
    tr -d '\r' <"$1" | iconv -f cp1252 -t utf-8 |
        sed -n 's/^\(:[)|@]\)  [0-9.]*  -  [0-9:]* : \(.*\)$/\1 \2/p'
}

# 2. a run with windows on the demo shop
lauf() {
    # the same names on both sides (one after the other), so the logs compare
    local art=$1 kolma=$ARBEIT/lauf-$1/KOLMA db=kolma_fenster_$$ ftp=kolma_fenster_$$
    local osc=$kolma/OSC
    installiere "$art" "$kolma"
    sql -e "DROP DATABASE IF EXISTS \`$db\`; CREATE DATABASE \`$db\` CHARACTER SET latin1"
    sql "$db" <"tests/fixtures/$SHOPART.sql"
    "$DEMODATEN" shop "$SHOPART" "$ANZAHL" | sql "$db"
    "$DEMODATEN" kolma "$kolma" "$ANZAHL" >/dev/null
    mkdir -p "$osc/Webshops"
    "$DEMODATEN" einstellungen "$osc/Webshops/$SHOP.INI" "$SHOPART" "$db" "$ftp" >/dev/null
    rm -rf "${KOLMA_TEST_FTP_ROOT:?}/$ftp"
    # the export of artikel.dbf into the transfer file (and a first upload), without windows
    local au=("$osc/KOLMASHOPAU" --once)
    [ "$art" = windows ] && au=("$WINE" "$osc/KOLMASHOPAU.exe" --once)
    (cd "$ARBEIT" && KOLMASHOP_HEADLESS=1 timeout 600 "${au[@]}") >"$ARBEIT/$art.au.out" 2>&1
    local transfer
    transfer=$(find "$kolma/WEBEXP" -maxdepth 1 -type f -printf '%f\n' | head -1)
    if [ -z "$transfer" ]; then
        miss "$art: the autouploader's export wrote no transfer file"
        return
    fi
    local name=${transfer%.*}
    starte "$art" "$osc" KOLMASHOP "$name" AS "$SHOP"
    sammle_titel "$PID" "$ARBEIT/$art.titel" &
    local sammler=$!
    local rc
    warte_auf_ende "$PID" 600
    rc=$RC
    wait "$sammler"
    echo "$rc" >"$ARBEIT/$art.rc"
    seen "$art: KOLMASHOP $name AS \"$SHOP\" ended with exit code $rc; windows: $(paste -sd'|' "$ARBEIT/$art.titel")"
    grep -q "^Transfer Ver$VERSION" "$ARBEIT/$art.titel" || miss "$art: no progress window \"Transfer Ver$VERSION\""
    grep -q '^Fertig \.\.\.$' "$ARBEIT/$art.titel" || miss "$art: no result window \"Fertig ...\""
    local log
    log=$(find "$osc/Log" -maxdepth 1 -iname "$name.log" | head -1)
    if [ -n "$log" ]; then
        logzeilen "$log" >"$ARBEIT/$art.log"
    else
        miss "$art: no log Log/$name.LOG"
        : >"$ARBEIT/$art.log"
    fi
    sql -e "DROP DATABASE IF EXISTS \`$db\`"
    rm -rf "${KOLMA_TEST_FTP_ROOT:?}/$ftp"
}

# 3. the autouploader with its tray icon
autouploader() {
    local kolma=$ARBEIT/au/KOLMA
    installiere windows "$kolma"
    starte windows "$kolma/OSC" KOLMASHOPAU
    local pid=$PID id name
    # wine shows the icons of the notification area in a window of its own
    # when the X server has no tray; the no-tray message is a message box
    if ! id=$(warte_auf_fenster "^(Wine System Tray|KOLMASHOP Autoupload)\$" 60); then
        miss "KOLMASHOPAU showed neither a tray icon nor its no-tray message; windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | paste -sd'|')"
        kill "$pid" 2>/dev/null
        return
    fi
    name=$(xdotool getwindowname "$id")
    seen "windows: KOLMASHOPAU shows \"$name\""
    if [ "$name" = "KOLMASHOP Autoupload" ]; then
        druecke "$id" Return  # the message box
    else
        # the tray menu: a right click on the icon opens it, its last entry
        # is "KOLMASHOP Autoupload beenden"
        xdotool mousemove --window "$id" 8 8 click 3
        if id=$(warte_auf_fenster "^KOLMASHOP Autoupload\$" 10); then
            seen "windows: the tray menu ($(xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'))"
            sleep 0.3
            xdotool key --clearmodifiers Up Return
        else
            miss "the tray icon opened no menu"
        fi
    fi
    local rc
    warte_auf_ende "$pid" 60
    rc=$RC
    if [ "$rc" = 0 ]; then
        seen "windows: KOLMASHOPAU ended through \"KOLMASHOP Autoupload beenden\" with exit code 0"
    else
        miss "KOLMASHOPAU did not end cleanly (exit code $rc)"
    fi
}

beginn=$SECONDS
setup linux
setup windows
if cmp -s "$ARBEIT/linux.sektionen" "$ARBEIT/windows.sektionen" && [ -s "$ARBEIT/linux.sektionen" ]; then
    seen "the sections of Standard Webshop.INI are the same on both ($(wc -l <"$ARBEIT/linux.sektionen"))"
else
    miss "the sections of Standard Webshop.INI differ:"
    diff "$ARBEIT/linux.sektionen" "$ARBEIT/windows.sektionen"
fi
echo "fenster: setup: $((SECONDS - beginn)) s"

beginn=$SECONDS
lauf linux
lauf windows
if [ -f "$ARBEIT/linux.rc" ] && [ -f "$ARBEIT/windows.rc" ]; then
    if [ "$(cat "$ARBEIT/linux.rc")" = "$(cat "$ARBEIT/windows.rc")" ]; then
        seen "the same exit code on both ($(cat "$ARBEIT/linux.rc"))"
    else
        miss "exit codes differ: Linux $(cat "$ARBEIT/linux.rc"), wine $(cat "$ARBEIT/windows.rc")"
    fi
    # the logs alike but for durations and folders
    for art in linux windows; do
        sed -e 's/[0-9][0-9,.]* \(s\|ms\|Sekunden\)\b/<Zeit>/g' -e 's/[A-Z]:\\[^ ]*\|\/[^ ]*\/KOLMA[^ ]*/<Ordner>/g' \
            "$ARBEIT/$art.log" >"$ARBEIT/$art.log.vergleich"
    done
    if cmp -s "$ARBEIT/linux.log.vergleich" "$ARBEIT/windows.log.vergleich" && [ -s "$ARBEIT/linux.log.vergleich" ]; then
        seen "the same log on both ($(wc -l <"$ARBEIT/linux.log.vergleich") lines; last: $(tail -1 "$ARBEIT/linux.log.vergleich"))"
    else
        miss "the logs differ:"
        diff "$ARBEIT/linux.log.vergleich" "$ARBEIT/windows.log.vergleich" | head -20
    fi
fi
echo "fenster: run with windows: $((SECONDS - beginn)) s"

beginn=$SECONDS
autouploader
echo "fenster: autouploader: $((SECONDS - beginn)) s"

if [ $fehler -ne 0 ]; then
    for f in "$ARBEIT"/*.out; do
        echo "--- $f" >&2
        tail -15 "$f" >&2
    done
    echo "fenster: FAILED"
    exit 1
fi
echo "fenster: all windows seen"
