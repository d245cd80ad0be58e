#!/usr/bin/env bash
# scripts/install.sh on the programs of this build (--ohne-bau; BUILD_DIR is the
# build folder): the program folder beside KOLMA with everything that comes with
# the programs, a folder without KOLMA.EXE refused unless told, and a second
# install that keeps the owner's files.
set -euo pipefail
hier=$(cd "$(dirname "$0")/../.." && pwd)
: "${BUILD_DIR:?BUILD_DIR is the build folder}"
ordner=$(mktemp -d)
trap 'rm -rf "$ordner"' EXIT
installiere() { bash "$hier/scripts/install.sh" --ohne-bau "$@" >"$ordner/ausgabe" 2>&1; }

fehler=0
falsch() { echo "FEHLER: $*" >&2; sed 's/^/  | /' "$ordner/ausgabe" >&2; fehler=1; }

# Refused: exit code 2, nothing written.
mkdir -p "$ordner/ohne" "$ordner/datei"
touch "$ordner/datei/KOLMA.EXE.txt"
for fall in "ohne" "datei" "fehlt"; do
    rc=0
    installiere "$ordner/$fall" || rc=$?
    [ "$rc" = 2 ] || falsch "$fall: exit code $rc, expected 2"
    [ ! -e "$ordner/$fall/OSC" ] || falsch "$fall: OSC was created"
done
installiere "$ordner/ohne" || true
grep -q -- "KOLMA.EXE" "$ordner/ausgabe" && grep -q -- "--ohne-kolma-exe" "$ordner/ausgabe" ||
    falsch "the refusal names neither KOLMA.EXE nor the option"
rc=0
installiere || rc=$?
[ "$rc" = 2 ] || falsch "no folder: exit code $rc, expected 2"

# Installed: KOLMA.EXE in any case, or the option; an existing "osc" folder is used.
pruefe_installation() {  # <program folder>
    local osc=$1 d
    for d in KOLMASHOP KOLMASHOPAU; do [ -x "$osc/$d" ] || falsch "$osc/$d missing or not executable"; done
    ls "$osc"/Schriften/*.ttf >/dev/null 2>&1 || falsch "$osc/Schriften without fonts"
    [ -s "$osc/Uebersetzungen/qtbase_de.qm" ] || falsch "$osc/Uebersetzungen/qtbase_de.qm missing"
    [ -s "$osc/Etiketten/Adressetiketten.fr3" ] || falsch "$osc/Etiketten/Adressetiketten.fr3 missing"
    [ -d "$osc/Webshops" ] && [ -d "$osc/Log" ] || falsch "$osc without Webshops/ or Log/"
    [ -z "$(find "$osc" -maxdepth 1 -name '.*.neu')" ] || falsch "$osc: temporary files left"
    [ ! -e "$osc/Log/KOLMASHOP.LOG" ] || falsch "$osc/Log/KOLMASHOP.LOG written by the install"
}
mkdir -p "$ordner/gross/KOLMA" "$ordner/klein/kolma" "$ordner/leer/KOLMA"
touch "$ordner/gross/KOLMA/KOLMA.EXE" "$ordner/klein/kolma/kolma.exe"
mkdir "$ordner/klein/kolma/osc"
installiere "$ordner/gross/KOLMA" || falsch "KOLMA.EXE: install failed"
pruefe_installation "$ordner/gross/KOLMA/OSC"
installiere "$ordner/klein/kolma" || falsch "kolma.exe: install failed"
pruefe_installation "$ordner/klein/kolma/osc"
[ ! -e "$ordner/klein/kolma/OSC" ] || falsch "a second program folder OSC beside osc"
installiere --ohne-kolma-exe "$ordner/leer/KOLMA" || falsch "--ohne-kolma-exe: install failed"
pruefe_installation "$ordner/leer/KOLMA/OSC"

# A second install replaces the programs and keeps the owner's files.
osc=$ordner/gross/KOLMA/OSC
printf '[Verbindung]\r\nServer=db.example.com\r\n' >"$osc/Webshops/Mein Shop.INI"
printf 'meine Vorlage' >"$osc/Etiketten/Adressetiketten.fr3"
printf 'alt' >"$osc/KOLMASHOP"
rm "$osc/Schriften/DejaVuSans.ttf"
installiere "$ordner/gross/KOLMA" || falsch "second install failed"
cmp -s "$osc/KOLMASHOP" "$BUILD_DIR/bin/KOLMASHOP" || falsch "KOLMASHOP was not replaced"
[ -s "$osc/Schriften/DejaVuSans.ttf" ] || falsch "the fonts were not laid out again"
[ "$(cat "$osc/Etiketten/Adressetiketten.fr3")" = "meine Vorlage" ] || falsch "the label template was replaced"
grep -q "db.example.com" "$osc/Webshops/Mein Shop.INI" || falsch "the shop's settings file was changed"
exit $fehler
