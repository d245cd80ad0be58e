#!/usr/bin/env bash
# What scripts/test.sh reports as left behind by the tests (scripts/rueckstaende.sh):
# only names that were not there before, each named, also with blanks and a
# leading dash; a missing folder has nothing left behind.
set -euo pipefail
hier=$(cd "$(dirname "$0")/../.." && pwd)
source "$hier/scripts/rueckstaende.sh"
ordner=$(mktemp -d)
trap 'rm -rf "$ordner"' EXIT

fehler=0
# <expected result: ok|rest> <names there before> <names created> <name expected in the message>
pruefe() {
    local erwartet=$1 vorher=$2 neu=$3 gemeldet=$4 name ergebnis=ok meldung
    rm -rf "${ordner:?}/f"
    mkdir "$ordner/f"
    while IFS= read -r name; do [ -z "$name" ] || mkdir "$ordner/f/$name"; done <<<"$vorher"
    local liste
    liste=$(rueckstaende_liste "$ordner/f")
    while IFS= read -r name; do [ -z "$name" ] || touch "$ordner/f/$name"; done <<<"$neu"
    meldung=$(rueckstaende_pruefe "$ordner/f" "$liste" "FTP home" 2>&1) || ergebnis=rest
    if [ "$ergebnis" != "$erwartet" ]; then
        echo "FEHLER: vorher '$vorher', neu '$neu': $ergebnis, erwartet $erwartet ($meldung)" >&2
        fehler=1
    fi
    if [ -n "$gemeldet" ] && [[ $meldung != *": $gemeldet"* ]]; then
        echo "FEHLER: '$gemeldet' nicht genannt: $meldung" >&2
        fehler=1
    fi
    if [ "$erwartet" = ok ] && [ -n "$meldung" ]; then
        echo "FEHLER: Meldung ohne Rest: $meldung" >&2
        fehler=1
    fi
}
pruefe ok "" "" ""
pruefe ok "kolma_demo_osc" "" ""
pruefe rest "" "kolma_test_1_2_3" "kolma_test_1_2_3"
pruefe rest "kolma_demo_osc" "kolma_demo" "kolma_demo"
pruefe rest "a b" "a" "a"
pruefe rest "" "-n" "-n"
pruefe rest "x" "mit Leerzeichen" "mit Leerzeichen"

# a folder that does not exist: nothing listed, nothing left behind
[ -z "$(rueckstaende_liste "$ordner/fehlt")" ] || { echo "FEHLER: Liste eines fehlenden Ordners" >&2; fehler=1; }
rueckstaende_pruefe "$ordner/fehlt" "" "x" || { echo "FEHLER: fehlender Ordner als Rest" >&2; fehler=1; }
exit $fehler
