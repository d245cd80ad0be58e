#!/usr/bin/env bash
# The Windows package under wine, in a fresh private wine prefix with a KOLMA
# folder C:\KOLMA (its KOLMA.EXE a small file):
#  1. a silent installation into a folder without KOLMA.EXE stops and installs nothing;
#  2. the silent installation (no autostart entry by default) lays out the same
#     files as the zip, the uninstaller, the Start-menu entries and the entry
#     of "Apps & Features"; version and publisher read back by Windows from the
#     installed programs and the installer;
#  3. KOLMASHOP.exe --help runs from the installed folder, a start without
#     arguments writes its log; while KOLMASHOPAU.exe runs, neither the
#     installer nor the uninstaller touches the programs;
#  4. installed again with /AUTOSTART over it: the autostart entry is the one
#     the setup writes and recognises (name, target, working folder), and
#     settings, shops, log and a changed label template are kept; /OHNEAUTOSTART
#     removes the entry again;
#  5. the silent uninstallation removes programs, DLLs, plugins, fonts,
#     translations, Start-menu and autostart entries and itself, and leaves
#     settings, shops, logs and label templates in OSC.
# The last line is "<n> passed, <n> failed".
# Environment: QT_BUILD_DIR (default build-windows-qt), DIST_DIR (default dist),
# WINE (default /usr/lib/wine/wine64); --ohne-paket takes the package in
# DIST_DIR as it is (else scripts/windows/package.sh --ohne-bau makes it).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
QT_BUILD_DIR=${QT_BUILD_DIR:-build-windows-qt}
DIST_DIR=${DIST_DIR:-dist}
case "$DIST_DIR" in /*) ;; *) DIST_DIR=$ROOT/$DIST_DIR ;; esac
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-$(dirname "$WINE")/wineserver}

bash scripts/install-deps.sh windows >/dev/null
[ "${1:-}" = --ohne-paket ] || DIST_DIR=$DIST_DIR bash scripts/windows/package.sh --ohne-bau >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$QT_BUILD_DIR/CMakeCache.txt")
hersteller=$(sed -n 's/^KOLMA_HERSTELLER:[A-Z]*=//p' "$QT_BUILD_DIR/CMakeCache.txt")
setup=$DIST_DIR/KOLMA-Shop-$version-Setup.exe
zip=$DIST_DIR/KOLMA-Shop-$version-win64.zip
[ -f "$setup" ] && [ -f "$zip" ] || { echo "paket: $setup or $zip is missing" >&2; exit 1; }

arbeit=$(mktemp -d /tmp/kolma-paket.XXXXXX)
trap 'WINEPREFIX=$arbeit/wine "$WINESERVER" -k >/dev/null 2>&1 || true; rm -rf "$arbeit"' EXIT
export WINEDEBUG=-all WINEPREFIX=$arbeit/wine
# no window and no dialog of wine's own
unset DISPLAY WAYLAND_DISPLAY
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
"$WINE" cmd /c exit >/dev/null 2>&1 || true
"$WINESERVER" -w

x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$arbeit/dateiangaben.exe" tests/windows/dateiangaben.c -lversion -lole32 -luuid -lshell32
angaben() { "$WINE" "$arbeit/dateiangaben.exe" "$@" 2>&1 | tr -d '\r'; }
wine_still() { "$WINE" "$@"; local rc=$?; "$WINESERVER" -w; return $rc; }

bestanden=0
gescheitert=0
pruefe() {  # <description> <command>...
    local was=$1
    shift
    if "$@"; then
        bestanden=$((bestanden + 1))
    else
        gescheitert=$((gescheitert + 1))
        echo "paket: FAILED: $was" >&2
    fi
}
enthaelt() { grep -qxF -- "$2" <<<"$1"; }

c=$WINEPREFIX/drive_c
kolma=$c/KOLMA
osc=$kolma/OSC
# the folders as wine names them (the user's Startup folder appears with its first entry)
unix_pfad() { "$WINE" winepath -u "$("$WINE" cmd /c echo "$1" | tr -d '"\r')" 2>/dev/null | tr -d '\r'; }
startmenue=$(unix_pfad '%ProgramData%\Microsoft\Windows\Start Menu\Programs')
autostart=$(unix_pfad '%APPDATA%\Microsoft\Windows\Start Menu\Programs\Startup')
[ -d "$startmenue" ] && [ -n "$autostart" ] || { echo "paket: no Start menu in the wine prefix" >&2; exit 1; }
link="$autostart/KOLMASHOP Autoupload.lnk"
regschluessel='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KOLMASHOP'
registriert() { "$WINE" reg query "$regschluessel" /v "$1" 2>/dev/null | tr -d '\r' | grep -q "REG_[A-Z]*[[:space:]]*$2\$"; }

# 1. No KOLMA.EXE: nothing happens.
mkdir -p "$c/Leer"
set +e
wine_still "$setup" /S /D=C:\\Leer
rc=$?
set -e
pruefe "a silent installation into a folder without KOLMA.EXE ends with exit code 2 (was $rc)" test "$rc" = 2
pruefe "... and installs nothing" test -z "$(ls -A "$c/Leer")"

# 2. The silent installation.
mkdir -p "$kolma"
printf 'MZ' >"$kolma/KOLMA.EXE"
set +e
wine_still "$setup" /S /D=C:\\KOLMA
rc=$?
set -e
pruefe "the silent installation ends with exit code 0 (was $rc)" test "$rc" = 0
mkdir -p "$arbeit/zip"
(cd "$arbeit/zip" && unzip -q "$zip")
# the uninstaller beside what the zip holds; nothing else, nothing different
pruefe "the installed folder holds what the zip holds" \
    diff -r -x KOLMASHOP-Deinstallation.exe "$arbeit/zip/OSC" "$osc"
for datei in KOLMASHOP.exe KOLMASHOPAU.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll \
             Qt6Network.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll qt.conf \
             platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
             Schriften/DejaVuSans.ttf Uebersetzungen/qtbase_de.qm KOLMASHOP-Deinstallation.exe; do
    pruefe "installed: OSC/$datei" test -f "$osc/$datei"
done
pruefe "installed: a label template in OSC/Etiketten" test -n "$(find "$osc/Etiketten" -type f)"
pruefe "installed: empty OSC/Webshops and OSC/Log" test -d "$osc/Webshops" -a -d "$osc/Log"
pruefe "the programs are stripped" \
    bash -c "! x86_64-w64-mingw32-objdump -h '$osc/KOLMASHOP.exe' | grep -q debug_info"
for eintrag in "KOLMASHOP Setup" "KOLMASHOP Autoupload" "KOLMASHOP Protokolle"; do
    pruefe "Start menu: $eintrag" test -f "$startmenue/KOLMASHOP/$eintrag.lnk"
done
setup_link=$(angaben verknuepfung "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\KOLMASHOP\\KOLMASHOP Setup.lnk")
pruefe "Start menu: the setup is KOLMASHOP.exe without arguments" \
    bash -c "grep -qxF 'Target=C:\\KOLMA\\OSC\\KOLMASHOP.exe' <<<'$setup_link' && grep -qx 'Arguments=' <<<'$setup_link'"
pruefe "no autostart entry without /AUTOSTART" test ! -e "$link"
pruefe "Apps & Features: version" registriert DisplayVersion "$version"
pruefe "Apps & Features: publisher" registriert Publisher "$hersteller"
pruefe "Apps & Features: uninstaller" registriert UninstallString '"C:\\KOLMA\\OSC\\KOLMASHOP-Deinstallation.exe"'

for paar in "KOLMASHOP.exe:KOLMASHOP Shop-Schnittstelle" "KOLMASHOPAU.exe:KOLMASHOP Autoupload"; do
    exe=${paar%%:*}
    a=$(angaben version "C:\\KOLMA\\OSC\\$exe")
    pruefe "$exe: FileVersion $version" enthaelt "$a" "FileVersion=$version"
    pruefe "$exe: fixed file version $version" enthaelt "$a" "FileVersionNumber=$version"
    pruefe "$exe: ProductVersion $version" enthaelt "$a" "ProductVersion=$version"
    pruefe "$exe: CompanyName $hersteller" enthaelt "$a" "CompanyName=$hersteller"
    pruefe "$exe: FileDescription ${paar#*:}" enthaelt "$a" "FileDescription=${paar#*:}"
    pruefe "$exe: OriginalFilename" enthaelt "$a" "OriginalFilename=$exe"
    pruefe "$exe: the program icon" enthaelt "$a" "Icons=1"
done
a=$(angaben version "Z:${setup//\//\\}")
pruefe "the installer: version $version" enthaelt "$a" "FileVersionNumber=$version"
pruefe "the installer: publisher $hersteller" enthaelt "$a" "CompanyName=$hersteller"

echo "paket: installed program folder $(du -sk "$osc" | cut -f1) KiB in $(find "$osc" -type f | wc -l) files"

# 3. The installed programs run.
hilfe=$(cd "$osc" && "$WINE" ./KOLMASHOP.exe --help 2>&1 | tr -d '\r') || true
"$WINESERVER" -w
pruefe "KOLMASHOP.exe --help from the installed folder" grep -q '^Exitcodes:' <<<"$hilfe"
(cd "$osc" && KOLMASHOP_HEADLESS=1 "$WINE" ./KOLMASHOP.exe >/dev/null 2>&1) || true
"$WINESERVER" -w
pruefe "KOLMASHOP.exe without arguments and without a screen writes its log" grep -q 'Starte Setup' "$osc/Log/KOLMASHOP.LOG"

# A running autouploader keeps installer and uninstaller from replacing it.
(cd "$osc" && "$WINE" ./KOLMASHOPAU.exe --headless >/dev/null 2>&1 &)
for _ in $(seq 1 100); do
    [ -e "$osc/.KOLMASHOPAU.lock" ] && break
    sleep 0.2
done
sleep 1
md5_vorher=$(md5sum <"$osc/KOLMASHOPAU.exe")
set +e
"$WINE" "$setup" /S /D=C:\\KOLMA
rc=$?
set -e
pruefe "installing while KOLMASHOPAU.exe runs ends with exit code 2 (was $rc)" test "$rc" = 2
"$WINE" "$osc/KOLMASHOP-Deinstallation.exe" /S || true
sleep 5
pruefe "... and the uninstaller leaves the programs alone while it runs" test -f "$osc/KOLMASHOP.exe" -a -f "$osc/Qt6Core.dll"
pruefe "... the autouploader's program is unchanged" test "$(md5sum <"$osc/KOLMASHOPAU.exe")" = "$md5_vorher"
"$WINESERVER" -k
"$WINESERVER" -w

# 4. Installed again, with the autostart entry; what the owner has stays.
printf '[Verbindung]\r\nSperre warten=60\r\n' >"$osc/KOLMASHOP.INI"
printf '[Zeiten]\r\n' >"$osc/KOLMASHOPAU.INI"
printf '[Datenbank]\r\nServer=127.0.0.1\r\n' >"$osc/Webshops/Mein Shop.INI"
vorlage=$(find "$osc/Etiketten" -type f | head -n 1)
printf 'geaendert\r\n' >>"$vorlage"
printf 'eigene Vorlage\r\n' >"$osc/Etiketten/Eigene.fr3"
mkdir -p "$kolma/WEBIMP"
printf 'Auftrag\r\n' >"$kolma/WEBIMP/ae_1.BES"
vorher=$(cd "$kolma" && find . -type f \( -iname '*.INI' -o -iname '*.LOG' -o -path './OSC/Etiketten/*' -o -path './WEBIMP/*' \) \
    -exec md5sum {} + | sort)
set +e
wine_still "$setup" /S /AUTOSTART /D=C:\\KOLMA
rc=$?
set -e
pruefe "installed again with /AUTOSTART: exit code 0 (was $rc)" test "$rc" = 0
pruefe "the autostart entry is there" test -f "$link"
l=$(angaben verknuepfung "$(printf 'Z:%s' "${link//\//\\}")")
pruefe "autostart: target KOLMASHOPAU.exe" enthaelt "$l" 'Target=C:\KOLMA\OSC\KOLMASHOPAU.exe'
pruefe "autostart: no arguments" enthaelt "$l" 'Arguments='
pruefe "autostart: working folder the program folder" enthaelt "$l" 'WorkingDirectory=C:\KOLMA\OSC'
pruefe "autostart: the setup's description" enthaelt "$l" 'Description=KOLMA2osCommerce-Autouploader'
nachher=$(cd "$kolma" && find . -type f \( -iname '*.INI' -o -iname '*.LOG' -o -path './OSC/Etiketten/*' -o -path './WEBIMP/*' \) \
    -exec md5sum {} + | sort)
pruefe "settings, shops, log, label templates and import files are kept" test "$vorher" = "$nachher"
set +e
wine_still "$setup" /S /D=C:\\KOLMA
rc1=$?
set -e
pruefe "installed again without a switch: the autostart entry stays" test "$rc1" = 0 -a -f "$link"
set +e
wine_still "$setup" /S /OHNEAUTOSTART /D=C:\\KOLMA
rc1=$?
set -e
pruefe "installed again with /OHNEAUTOSTART: the autostart entry is gone" test "$rc1" = 0 -a ! -e "$link"
wine_still "$setup" /S /AUTOSTART /D=C:\\KOLMA || true

# 5. The silent uninstallation (it runs on as a copy of itself: wineserver -w waits).
set +e
wine_still "$osc/KOLMASHOP-Deinstallation.exe" /S
rc=$?
set -e
pruefe "the uninstallation ends with exit code 0 (was $rc)" test "$rc" = 0
rest=$(cd "$osc" && find . -type f | sort | tr '\n' ' ')
pruefe "left in OSC: only settings, shops, log and label templates (left: $rest)" test \
    "$rest" = "./Etiketten/$(basename "$vorlage") ./Etiketten/Eigene.fr3 ./KOLMASHOP.INI ./KOLMASHOPAU.INI ./Log/KOLMASHOP.LOG ./Webshops/Mein Shop.INI "
nachher=$(cd "$kolma" && find . -type f \( -iname '*.INI' -o -iname '*.LOG' -o -path './OSC/Etiketten/*' -o -path './WEBIMP/*' \) \
    -exec md5sum {} + | sort)
pruefe "settings, shops, log, label templates and import files are unchanged" test "$vorher" = "$nachher"
for ordner in platforms styles imageformats Schriften Uebersetzungen Lizenzen; do
    pruefe "removed: OSC/$ordner" test ! -e "$osc/$ordner"
done
pruefe "removed: the Start-menu entries" test ! -e "$startmenue/KOLMASHOP"
pruefe "removed: the autostart entry" test ! -e "$link"
pruefe "removed: the entry of Apps & Features" bash -c "! '$WINE' reg query '$regschluessel' >/dev/null 2>&1"
pruefe "KOLMA itself is untouched" test -f "$kolma/KOLMA.EXE"

echo "$bestanden passed, $gescheitert failed"
[ "$gescheitert" = 0 ]
