#!/usr/bin/env bash
# The check whether the private services run (scripts/dienste.sh), as
# scripts/test.sh and scripts/screenshots.sh use it, against stand-ins of
# scripts/services.sh: under pipefail, with a status long enough that a reader
# stopping at the first match kills the writer with SIGPIPE.
set -euo pipefail
hier=$(cd "$(dirname "$0")/../.." && pwd)
source "$hier/scripts/dienste.sh"
ordner=$(mktemp -d)
trap 'rm -rf "$ordner"' EXIT

# A stand-in: "status" prints the given lines, then 200,000 lines more.
attrappe() {
    local name=$1
    shift
    {
        echo '[ "$1" = status ] || exit 2'
        for zeile in "$@"; do echo "echo '$zeile'"; done
        echo 'seq 200000 | sed "s/^/info: /"'
    } >"$ordner/$name"
}
attrappe beide "db: running" "ftp: running"
attrappe ohne_ftp "db: running" "ftp: stopped"
attrappe keine "db: stopped" "ftp: stopped"
attrappe aehnlich "db: running (other)" "xftp: running"
printf 'exit 1\n' >"$ordner/kaputt"

fehler=0
pruefe() {  # <expected: ja|nein> <stand-in> <service>...
    local erwartet=$1 name=$2 ergebnis=nein
    shift 2
    if dienste_laufen "$ordner/$name" "$@"; then ergebnis=ja; fi
    if [ "$ergebnis" != "$erwartet" ]; then
        echo "FEHLER: dienste_laufen $name $* ergab $ergebnis, erwartet $erwartet" >&2
        fehler=1
    fi
}
pruefe ja beide db ftp
pruefe ja beide db
pruefe ja ohne_ftp db
pruefe nein ohne_ftp db ftp
pruefe nein keine db
pruefe nein aehnlich db ftp
pruefe nein kaputt db
exit $fehler
