#!/usr/bin/env bash
# Lays out the program folder beside a KOLMA installation:
#
#   scripts/install.sh [--ohne-kolma-exe] [--ohne-bau] <KOLMA folder>
#
# builds the programs (scripts/build.sh) and puts into <KOLMA folder>/OSC
# KOLMASHOP and KOLMASHOPAU, the fonts of labels and log viewer (Schriften/),
# Qt's German texts (Uebersetzungen/), the folders Webshops/ and Log/ and the
# first address label template (Etiketten/, written by KOLMASHOP's first start
# when the folder is missing). An existing program folder keeps its settings
# files, shops, logs, scripts, backups and label templates; the programs, fonts
# and translations are replaced.
#
#   --ohne-kolma-exe   also a folder without KOLMA.EXE (KOLMA is installed
#                      later, or lives elsewhere: then set [Verbindung] KOLMA
#                      in OSC/KOLMASHOP.INI)
#   --ohne-bau         take the programs of BUILD_DIR as they are, without building
#   BUILD_DIR          build folder (default build)
# Exit code 0 when installed, 1 when a step failed, 2 for wrong arguments or a
# folder refused.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

ohne_kolma_exe=0
bauen=1
ziel=
for a in "$@"; do
    case "$a" in
        --ohne-kolma-exe) ohne_kolma_exe=1 ;;
        --ohne-bau) bauen=0 ;;
        -h | --help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "install: unknown option $a" >&2; exit 2 ;;
        *) [ -z "$ziel" ] || { echo "install: only one KOLMA folder, please" >&2; exit 2; }; ziel=$a ;;
    esac
done
[ -n "$ziel" ] || { echo "usage: scripts/install.sh [--ohne-kolma-exe] [--ohne-bau] <KOLMA folder>" >&2; exit 2; }
[ -d "$ziel" ] || { echo "install: $ziel is no folder" >&2; exit 2; }
KOLMA=$(cd "$ziel" && pwd)

# KOLMA's file names are matched without regard to case, as the programs do.
finde() { find "$1" -mindepth 1 -maxdepth 1 -iname "$2" -print -quit; }
if [ -z "$(finde "$KOLMA" KOLMA.EXE)" ] && [ "$ohne_kolma_exe" = 0 ]; then
    echo "install: $KOLMA holds no KOLMA.EXE: is it KOLMA's folder? Nothing was installed." >&2
    echo "install: to install there all the same, add --ohne-kolma-exe" >&2
    exit 2
fi

BUILD_DIR=${BUILD_DIR:-build}
case "$BUILD_DIR" in /*) BIN=$BUILD_DIR/bin ;; *) BIN=$ROOT/$BUILD_DIR/bin ;; esac
if [ "$bauen" = 1 ]; then
    echo "== Build ($BUILD_DIR)"
    BUILD_DIR=$BUILD_DIR bash scripts/build.sh --target KOLMASHOP KOLMASHOPAU kolma_beigaben
fi
for noetig in KOLMASHOP KOLMASHOPAU Uebersetzungen/qtbase_de.qm Schriften/DejaVuSans.ttf; do
    [ -e "$BIN/$noetig" ] || { echo "install: $BIN/$noetig is missing (build first, or leave out --ohne-bau)" >&2; exit 1; }
done

OSC=$(finde "$KOLMA" OSC)
[ -n "$OSC" ] || OSC=$KOLMA/OSC
echo "== Program folder $OSC"
mkdir -p "$OSC/Webshops" "$OSC/Log"

# Each program under a temporary name first, then renamed into place: a program
# that runs at this moment goes on with its old file.
for programm in KOLMASHOP KOLMASHOPAU; do
    install -m 755 "$BIN/$programm" "$OSC/.$programm.neu"
    mv -f "$OSC/.$programm.neu" "$OSC/$programm"
done
for beigabe in Schriften Uebersetzungen; do
    rm -rf "${OSC:?}/.$beigabe.neu"
    cp -r "$BIN/$beigabe" "$OSC/.$beigabe.neu"
    rm -rf "${OSC:?}/$beigabe"
    mv "$OSC/.$beigabe.neu" "$OSC/$beigabe"
done

# The first label template: KOLMASHOP writes it at its first start while the
# folder Etiketten is missing (without a screen it then only says that the
# setup needs one). A folder that exists keeps its templates.
if [ -z "$(finde "$OSC" Etiketten)" ]; then
    programmlog=$OSC/Log/KOLMASHOP.LOG
    [ -e "$programmlog" ] && programmlog=
    KOLMASHOP_HEADLESS=1 "$OSC/KOLMASHOP" >/dev/null 2>&1 || true
    # its line "Starte Setup" is no start of the setup by the owner
    [ -z "$programmlog" ] || rm -f "$programmlog"
    [ -n "$(finde "$OSC" Etiketten)" ] || { echo "install: KOLMASHOP did not create $OSC/Etiketten" >&2; exit 1; }
fi

echo "installed: $OSC/KOLMASHOP, $OSC/KOLMASHOPAU, Schriften/, Uebersetzungen/, Etiketten/"
if [ -z "$(finde "$OSC/Webshops" '*.INI')" ]; then
    echo "next: create your shop with the setup on a screen: cd \"$OSC\" && ./KOLMASHOP"
fi
