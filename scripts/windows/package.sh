#!/usr/bin/env bash
# The Windows package of both programs with their windows:
#
#   scripts/windows/package.sh [--ohne-bau]
#
#   dist/KOLMA-Shop-<version>-win64.zip    the program folder OSC\ as it lies in
#                                          the KOLMA folder: unpack it there
#   dist/KOLMA-Shop-<version>-Setup.exe    the installer (NSIS, German): asks for
#                                          the KOLMA folder and installs into its OSC\
#
# The program folder holds KOLMASHOP.exe and KOLMASHOPAU.exe, the Qt and
# runtime DLLs, the plugins (platforms\qwindows.dll, qoffscreen.dll for a run
# without a screen, styles, image formats), qt.conf, the fonts (Schriften\),
# Qt's German texts (Uebersetzungen\), the first address label template
# (Etiketten\, written by KOLMASHOP.exe's first start under wine), the licences
# of what comes with the programs (Lizenzen\) and the empty folders Webshops\
# and Log\. Programs and DLLs are stripped in the package only.
#
#   --ohne-bau   take the programs of QT_BUILD_DIR as they are, without building
# Environment: QT_BUILD_DIR (default build-windows-qt), KOLMA_WINDOWS_CACHE
# (default /var/cache/kolma-windows), DIST_DIR (default dist), WINE (default
# /usr/lib/wine/wine64). The publisher is the CMake variable KOLMA_HERSTELLER of
# the build (-DKOLMA_HERSTELLER=...).
# The installer's command line: scripts/windows/installer.nsi.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD

bauen=1
for a in "$@"; do
    case "$a" in
        --ohne-bau) bauen=0 ;;
        -h | --help) sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "package: unknown argument $a" >&2; exit 2 ;;
    esac
done

export QT_BUILD_DIR=${QT_BUILD_DIR:-build-windows-qt}
export KOLMA_WINDOWS_CACHE=${KOLMA_WINDOWS_CACHE:-/var/cache/kolma-windows}
DIST_DIR=${DIST_DIR:-dist}
WINE=${WINE:-/usr/lib/wine/wine64}
qt=$KOLMA_WINDOWS_CACHE/qt6

if [ "$bauen" = 1 ]; then
    echo "== Build ($QT_BUILD_DIR)"
    # kolma_beigaben (fonts, translations) comes with the programs' windows.
    KOLMA_WINDOWS_QT=1 bash scripts/windows/build.sh --target KOLMASHOP KOLMASHOPAU
else
    bash scripts/install-deps.sh windows >/dev/null
fi
case "$QT_BUILD_DIR" in /*) BAU=$QT_BUILD_DIR ;; *) BAU=$ROOT/$QT_BUILD_DIR ;; esac
for noetig in bin/KOLMASHOP.exe bin/KOLMASHOPAU.exe bin/Uebersetzungen/qtbase_de.qm bin/Schriften/DejaVuSans.ttf \
              CMakeCache.txt; do
    [ -e "$BAU/$noetig" ] || { echo "package: $BAU/$noetig is missing (build first, or leave out --ohne-bau)" >&2; exit 1; }
done
aus_cache() { sed -n "s/^$1:[A-Z]*=//p" "$BAU/CMakeCache.txt"; }
version=$(aus_cache CMAKE_PROJECT_VERSION)
hersteller=$(aus_cache KOLMA_HERSTELLER)
[ -n "$version" ] && [ -n "$hersteller" ] || { echo "package: no version or publisher in $BAU/CMakeCache.txt" >&2; exit 1; }

arbeit=$BAU/paket
osc=$arbeit/KOLMA/OSC
rm -rf "$arbeit"
mkdir -p "$osc"
echo "== Program folder ($osc)"
cp "$BAU/bin/KOLMASHOP.exe" "$BAU/bin/KOLMASHOPAU.exe" "$osc/"
cp -r "$BAU/bin/Schriften" "$BAU/bin/Uebersetzungen" "$osc/"
source scripts/windows/laufzeit.sh
lege_laufzeit_bei "$qt" "$osc"
find "$osc" -iname '*.exe' -o -iname '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

# Licences of what comes beside the programs (the fonts keep theirs in Schriften\).
lizenzen=$osc/Lizenzen
mkdir -p "$lizenzen"
cp /usr/share/common-licenses/LGPL-3 "$lizenzen/Qt-LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$lizenzen/GPL-3.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$lizenzen/GCC-Laufzeit.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$lizenzen/mingw-w64-winpthreads.txt"
# the texts of the versions built into the programs (scripts/windows/abhaengigkeiten.sh)
cp "$KOLMA_WINDOWS_CACHE/openssl/LICENSE.txt" "$lizenzen/OpenSSL-Apache-2.0.txt"
cp "$KOLMA_WINDOWS_CACHE/libssh2/COPYING" "$lizenzen/libssh2-BSD.txt"
{
    printf 'Mit KOLMASHOP %s ausgeliefert:\r\n\r\n' "$version"
    printf -- '- Qt 6 (Qt6*.dll, platforms, styles, imageformats, Uebersetzungen): LGPL-3 (Qt-LGPL-3.txt, GPL-3.txt)\r\n'
    printf -- '- GCC-Laufzeit (libstdc++-6.dll, libgcc_s_seh-1.dll): GPL-3 mit GCC Runtime Library Exception (GCC-Laufzeit.txt)\r\n'
    printf -- '- winpthreads (libwinpthread-1.dll): MIT-Lizenz (mingw-w64-winpthreads.txt)\r\n'
    printf -- '- DejaVu-Schriften (Schriften): Schriften\\LIZENZ-DejaVu.txt\r\n'
    printf -- '- OpenSSL 3.0 (in die Programme eingebaut): Apache-Lizenz 2.0 (OpenSSL-Apache-2.0.txt)\r\n'
    printf -- '- libssh2 1.10 (in die Programme eingebaut): BSD-Lizenz (libssh2-BSD.txt)\r\n'
} >"$lizenzen/LIESMICH.txt"
for t in "$lizenzen"/*.txt; do sed -i 's/\r\{0,1\}$/\r/' "$t"; done

# The first label template, as KOLMASHOP writes it at its first start while the
# folder Etiketten is missing (without a screen it only says that the setup
# needs one); its log of that start is no start of the setup by the owner.
export WINEDEBUG=-all WINEPREFIX=$BAU/wine-paket
mkdir -p "$WINEPREFIX"
vorher=$(cd "$osc" && find . | sort)
(cd "$osc" && KOLMASHOP_HEADLESS=1 QT_QPA_PLATFORM=offscreen "$WINE" ./KOLMASHOP.exe) >/dev/null 2>&1 || true
[ -n "$(find "$osc/Etiketten" -maxdepth 1 -type f 2>/dev/null)" ] ||
    { echo "package: KOLMASHOP.exe did not create $osc/Etiketten" >&2; exit 1; }
rm -rf "${osc:?}/Log"
# nothing else of that start (settings, locks) goes into the package
unerwartet=$(cd "$osc" && find . | sort | comm -13 <(echo "$vorher") - | grep -v '^\./Etiketten' || true)
[ -z "$unerwartet" ] || { echo "package: the first start left in the package: $unerwartet" >&2; exit 1; }
mkdir -p "$osc/Webshops" "$osc/Log"

mkdir -p "$DIST_DIR"
case "$DIST_DIR" in /*) ;; *) DIST_DIR=$ROOT/$DIST_DIR ;; esac
zip=$DIST_DIR/KOLMA-Shop-$version-win64.zip
setup=$DIST_DIR/KOLMA-Shop-$version-Setup.exe
echo "== $zip"
rm -f "$zip"
(cd "$arbeit/KOLMA" && find OSC -exec touch -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" {} + &&
    zip -q -r -X -9 "$zip" OSC)

# The installer's file lists: what it installs and what its uninstaller
# removes, every file by name (settings, logs, templates and import files that
# the programs write are never in them).
echo "== $setup"
liste_installieren=$arbeit/installieren.nsh
liste_entfernen=$arbeit/entfernen.nsh
windows_pfad() { printf '%s' "${1//\//\\}"; }
# Targets are Windows paths below the program folder ($INSTDIR of the install
# section and of the uninstaller), sources the Linux paths makensis reads.
{
    echo "; generated by scripts/windows/package.sh"
    (cd "$osc" && find . -mindepth 1 -type d ! -name Etiketten ! -name Webshops ! -name Log | sort) | while read -r d; do
        d=${d#./}
        echo "SetOutPath \"\$INSTDIR\\$(windows_pfad "$d")\""
        (cd "$osc/$d" && find . -maxdepth 1 -type f | sort) | while read -r f; do
            echo "File \"$osc/$d/${f#./}\""
        done
    done
    echo "SetOutPath \"\$INSTDIR\""
    (cd "$osc" && find . -maxdepth 1 -type f | sort) | while read -r f; do
        echo "File \"$osc/${f#./}\""
    done
} >"$liste_installieren"
{
    echo "; generated by scripts/windows/package.sh"
    (cd "$osc" && find . -type f ! -path './Etiketten/*' | sort) | while read -r f; do
        echo "Delete \"\$INSTDIR\\$(windows_pfad "${f#./}")\""
    done
    # folders from the deepest; a folder that holds anything else stays
    (cd "$osc" && find . -mindepth 1 -type d ! -name Etiketten ! -name Webshops ! -name Log | sort -r) | while read -r d; do
        echo "RMDir \"\$INSTDIR\\$(windows_pfad "${d#./}")\""
    done
} >"$liste_entfernen"
etikett=$(cd "$osc/Etiketten" && find . -maxdepth 1 -type f | head -n 1)
groesse_kb=$(du -sk "$osc" | cut -f1)
rm -f "$setup"
makensis -V2 -INPUTCHARSET UTF8 \
    -DVERSION="$version" -DHERSTELLER="$hersteller" -DJAHR="$(date -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" +%Y)" \
    -DAUSGABE="$setup" -DSYMBOL="$ROOT/app/Programmsymbol.ico" \
    -DPROGRAMMORDNER="$osc" -DETIKETT="${etikett#./}" -DGROESSE_KB="$groesse_kb" \
    -DLISTE_INSTALLIEREN="$liste_installieren" -DLISTE_ENTFERNEN="$liste_entfernen" \
    scripts/windows/installer.nsi

echo "== Package"
for datei in "$zip" "$setup"; do
    printf '%s  %s\n' "$(du -h "$datei" | cut -f1)" "${datei#"$ROOT"/}"
done
printf '%s  installed program folder\n' "$(du -sh "$osc" | cut -f1)"
