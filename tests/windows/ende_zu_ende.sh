#!/usr/bin/env bash
# End to end under wine against the same run on Linux, on a small demo data set:
# the same demo shop database, KOLMA folder and FTP folder twice; on each, the
# autouploader's one check (KOLMASHOPAU --once: export of artikel.dbf, then
# KOLMASHOP AE_... AS with articles, categories, manufacturers, prices,
# inactive articles and pictures over FTP) and the order download
# (KOLMASHOP BK_... B). Afterwards the shops' tables, the import files, the
# export's transfer file and the pictures on the FTP server must be equal.
# Needs the Linux build (LINUX_BUILD_DIR, default build), the Windows build
# (WINDOWS_BUILD_DIR, default build-windows) and the services' environment
# (scripts/services.sh env). Prints the times of both uploads.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
LINUX=$ROOT/${LINUX_BUILD_DIR:-build}
WINDOWS=$ROOT/${WINDOWS_BUILD_DIR:-build-windows}
WINE=${WINE:-/usr/lib/wine/wine64}
export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$WINDOWS/wine}
ANZAHL=${E2E_ARTIKEL:-60}
SHOPART=osc
SHOP="Demo Shop"
ARBEIT=$(mktemp -d /tmp/kolma-e2e.XXXXXX)
[ -n "${E2E_BEHALTEN:-}" ] || trap 'rm -rf "$ARBEIT"' EXIT
DEMODATEN=$LINUX/tests/kolma_demodaten
for f in "$DEMODATEN" "$LINUX/bin/KOLMASHOP" "$LINUX/bin/KOLMASHOPAU" "$WINDOWS/bin/KOLMASHOP.exe" \
         "$WINDOWS/bin/KOLMASHOPAU.exe"; do
    [ -x "$f" ] || [ -f "$f" ] || { echo "e2e: $f is missing" >&2; exit 1; }
done

sql() {
    MYSQL_PWD=$KOLMA_TEST_DB_PASSWORD mariadb --no-defaults --default-character-set=latin1 \
        -h"$KOLMA_TEST_DB_HOST" -P"$KOLMA_TEST_DB_PORT" -u"$KOLMA_TEST_DB_USER" "$@"
}

# Every row of every table of the shop but the modification times: product,
# category, manufacturer, price, order and customer tables alike.
pruefsumme() {
    local db=$1 t spalten
    for t in $(sql -N -e "SELECT table_name FROM information_schema.tables WHERE table_schema='$db' ORDER BY table_name"); do
        spalten=$(sql -N -e "SET SESSION group_concat_max_len = 1000000; SELECT GROUP_CONCAT(CONCAT('COALESCE(\`', column_name, '\`, \"\")') ORDER BY ordinal_position)
            FROM information_schema.columns WHERE table_schema='$db' AND table_name='$t'
            AND column_name NOT LIKE '%date_added' AND column_name NOT LIKE '%last_modified'
            AND column_name NOT LIKE '%date_status_change' AND column_name NOT LIKE 'last_%modified%'")
        [ -n "$spalten" ] || continue
        echo "$t $(sql -N "$db" -e "SELECT CONCAT(COUNT(*), ' ', COALESCE(SUM(CRC32(CONCAT_WS(0x1F, $spalten))), 0)) FROM \`$t\`")"
    done
}

# A file with every `$2` replaced by "<WEBBILD>/"; fails when there is none.
ohne_ordner() {
    python3 - "$1" "$2" <<'PY'
import sys
daten = open(sys.argv[1], "rb").read()
ordner = sys.argv[2].encode("cp1252")
if ordner not in daten:
    sys.exit("e2e: no picture path below %s in %s" % (sys.argv[2], sys.argv[1]))
sys.stdout.buffer.write(daten.replace(ordner, b"<WEBBILD>/"))
PY
}

# One side: database, KOLMA folder, FTP folder, programs, settings; then the two runs.
# $1 linux|windows
seite() {
    local art=$1 db=kolma_e2e_$1_$$ ftp=kolma_e2e_$1_$$ kolma=$ARBEIT/$1/KOLMA
    local osc=$kolma/OSC
    sql -e "DROP DATABASE IF EXISTS \`$db\`; CREATE DATABASE \`$db\` CHARACTER SET latin1"
    sql "$db" <"tests/fixtures/$SHOPART.sql"
    "$DEMODATEN" shop "$SHOPART" "$ANZAHL" | sql "$db"
    "$DEMODATEN" kolma "$kolma" "$ANZAHL" >/dev/null
    mkdir -p "$osc/Webshops"
    "$DEMODATEN" einstellungen "$osc/Webshops/$SHOP.INI" "$SHOPART" "$db" "$ftp" >/dev/null
    rm -rf "${KOLMA_TEST_FTP_ROOT:?}/$ftp"
    local au=() bk=()
    if [ "$art" = linux ]; then
        install -m 755 "$LINUX/bin/KOLMASHOP" "$LINUX/bin/KOLMASHOPAU" "$osc/"
        au=("$osc/KOLMASHOPAU" --once)
        bk=("$osc/KOLMASHOP" BK_E2E B "$SHOP")
    else
        cp "$WINDOWS/bin/KOLMASHOP.exe" "$WINDOWS/bin/KOLMASHOPAU.exe" "$osc/"
        au=("$WINE" "$osc/KOLMASHOPAU.exe" --once)
        bk=("$WINE" "$osc/KOLMASHOP.exe" BK_E2E B "$SHOP")
    fi
    local beginn ende
    beginn=$(date +%s%N)
    (cd "$ARBEIT" && KOLMASHOP_HEADLESS=1 "${au[@]}") >"$ARBEIT/$art.au.out" 2>&1 || echo "e2e: $art: KOLMASHOPAU --once ended with $?" >&2
    ende=$(date +%s%N)
    echo $(((ende - beginn) / 1000000)) >"$ARBEIT/$art.au.ms"
    (cd "$ARBEIT" && KOLMASHOP_HEADLESS=1 "${bk[@]}") >"$ARBEIT/$art.bk.out" 2>&1 || echo "e2e: $art: KOLMASHOP B ended with $?" >&2
    pruefsumme "$db" >"$ARBEIT/$art.tabellen"
    (cd "$kolma/WEBIMP" && for f in *; do [ -f "$f" ] && echo "$f $(md5sum <"$f" | cut -c1-32)"; done) >"$ARBEIT/$art.import"
    # the transfer file of the export (its name carries the minute of the run),
    # with the pictures' folder, which differs between the two sides, as <WEBBILD>
    local webbild=$kolma/WEBBILD/
    [ "$art" = windows ] && webbild="Z:${kolma//\//\\}\\WEBBILD\\"
    for f in "$kolma"/WEBEXP/*; do
        ohne_ordner "$f" "$webbild" | md5sum | cut -c1-32
    done | sort >"$ARBEIT/$art.export"
    (cd "$KOLMA_TEST_FTP_ROOT/$ftp" && find . -type f -exec md5sum {} + | sort -k2) >"$ARBEIT/$art.ftp"
    cp -r "$osc/Log" "$ARBEIT/$art.log"
    sql -e "DROP DATABASE IF EXISTS \`$db\`"
    rm -rf "${KOLMA_TEST_FTP_ROOT:?}/$ftp"
}

seite linux
seite windows

fehler=0
vergleiche() {  # label, file
    if cmp -s "$ARBEIT/linux.$2" "$ARBEIT/windows.$2"; then
        echo "e2e: $1 equal ($(wc -l <"$ARBEIT/linux.$2") entries)"
    else
        echo "e2e: $1 DIFFER:" >&2
        diff "$ARBEIT/linux.$2" "$ARBEIT/windows.$2" | head -20 >&2 || true
        fehler=1
    fi
}
[ -s "$ARBEIT/linux.import" ] || { echo "e2e: the Linux run wrote no import files" >&2; fehler=1; }
[ -s "$ARBEIT/linux.ftp" ] || { echo "e2e: the Linux run uploaded no pictures" >&2; fehler=1; }
grep -q '^products [1-9]' "$ARBEIT/linux.tabellen" || { echo "e2e: the Linux run uploaded no articles" >&2; fehler=1; }
vergleiche "shop tables (checksums)" tabellen
vergleiche "import files (bytes)" import
vergleiche "transfer file of the export (bytes)" export
vergleiche "pictures on the FTP server (bytes)" ftp
echo "e2e: upload of $ANZAHL articles (KOLMASHOPAU --once): Linux $(cat "$ARBEIT/linux.au.ms") ms, wine $(cat "$ARBEIT/windows.au.ms") ms"
if [ $fehler -ne 0 ]; then
    for art in linux windows; do
        echo "--- $art: KOLMASHOPAU --once" >&2; tail -20 "$ARBEIT/$art.au.out" >&2
        echo "--- $art: KOLMASHOP B" >&2; tail -20 "$ARBEIT/$art.bk.out" >&2
        for l in "$ARBEIT/$art.log"/*; do echo "--- $l" >&2; tr -d '\r' <"$l" | iconv -f cp1252 -t utf-8 | tail -15 >&2; done
    done
fi
exit $fehler
